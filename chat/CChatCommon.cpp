/*
 * Turns chat content into formatted runs, pictures and voice objects in rich edit boxes, and files
 * messages as rows of the record store. Content is split by CChatMarkup into pieces, which
 * WriteMarkup sends to the text, picture and media writers. A message goes in as a header, then
 * the pieces, then CloseMessage. For received content a map from each media source to its local
 * file is filled on the way, and the row is stored only after the sources have been replaced from
 * it. With no view box bound nothing is drawn, but messages are still stored.
 */
#include "chat/CChatCommon.h"

#include <algorithm>

#include "WebserverMsg.pb.h"
#include "chat/CChatMarkup.h"
#include "chat/CFaceSelDlg.h"
#include "chat/CFaceTable.h"
#include "chat/ChatMessageText.h"
#include "chat/MarkupRenderer.h"
#include "chat/RichEditOperations.h"
#include "core/config/CClientConfig.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "foundation/CommonHelper.h"
#include "foundation/FileHelper.h"
#include "foundation/FileSystemHelper.h"
#include "foundation/TextConvert.h"
#include "win32/utf8.h"
#include "foundation/TimeText.h"
#include "recordstore/RecordStore.h"

namespace {

// Keeps the font attributes as raw numbers for the record store, including the family number,
// which FontOf turns into a face name only for display.
st_TextFormat StoredFont(const ChatMsgPack::TxtFontAttr& font) {
    st_TextFormat format;
    format.FontFam = font.fontfam();
    format.FontSz = font.fontsz();
    format.FontWei = font.fontwei();
    format.FontLine = font.fontline();
    format.FontItalic = font.fontitalic();
    format.FontColor = static_cast<int>(font.fontcolor());
    return format;
}

}  // namespace

// Returns a borrowed pointer: the reference GetTextServices adds is given back at once, so callers
// must neither release it nor keep it longer than the box lives. Null for a null box, which the
// writers below use as their test for an unbound box.
ITextServices* CChatCommon::ServicesOf(DuiLib::CRichEditUI* box) {
    if (box == nullptr) {
        return nullptr;
    }
    ITextServices* ts = box->GetTextServices();
    if (ts != nullptr) {
        ts->Release();  // the box keeps its text services alive
    }
    return ts;
}

// Borrowed in the same way as the text services: the added reference is dropped here, so the
// result must not be released by the caller.
ITextHost* CChatCommon::HostOf(DuiLib::CRichEditUI* box) {
    if (box == nullptr) {
        return nullptr;
    }
    ITextHost* host = box->GetTextHost();
    if (host != nullptr) {
        host->Release();
    }
    return host;
}

CChatCommon::CChatCommon(CSessionData& session, COperatorApp& sender)
    : m_session(session), m_sender(sender) {}

// The picker is held by a raw pointer that this window owns, so it is deleted here; a null one is
// harmless. The closed picker and the link records go with their unique pointers. The destructor
// belongs in this source, where CFaceSelDlg is a complete type, because the header only declares
// it.
CChatCommon::~CChatCommon() {
    delete m_facePicker;
}

// Only the pointers are kept, not ownership. They also tell the other methods which box they were
// given: the input box takes plain text, and only the view and history boxes get indents and link
// records.
void CChatCommon::BindBoxes(DuiLib::CRichEditUI* view, DuiLib::CRichEditUI* input,
                            DuiLib::CRichEditUI* history) {
    m_viewBox = view;
    m_inputBox = input;
    m_historyBox = history;
}

const CFaceTable& CChatCommon::Faces() const {
    return m_faces != nullptr ? *m_faces : CFaceTable::Instance();
}

// The null tests matter because an unbound member is null too: without them a null box would match
// an unbound view and get its list. The input box has no list, so it gives null.
std::vector<std::unique_ptr<CChatLink>>* CChatCommon::LinksOf(DuiLib::CRichEditUI* box) {
    if (box != nullptr && box == m_viewBox) {
        return &m_viewLinks;
    }
    if (box != nullptr && box == m_historyBox) {
        return &m_historyLinks;
    }
    return nullptr;
}

int CChatCommon::OwnId() const {
    return m_session.GetMyUserInfo().memid();
}

// Prefers the name in the member data and falls back to the user name of the own user information,
// which is UTF-8 and has to be widened, when there is no member entry.
std::wstring CChatCommon::OwnName() const {
    if (const COrgMemData* me = m_session.GetMyMember()) {
        return me->GetName();
    }
    std::wstring name;
    Utf8ToWide(m_session.GetMyUserInfo().username().c_str(), name);
    return name;
}

// ---- Writing into the boxes

void CChatCommon::WriteRun(DuiLib::CRichEditUI* box, const std::wstring& text, const wchar_t* face,
                           int sizePt, COLORREF colour, bool bold, bool italic, bool underline, bool link,
                           LONG indentTwips) {
    // Unbound boxes and empty texts end here, so callers can pass both without testing first.
    ITextServices* ts = ServicesOf(box);
    if (ts == nullptr || text.empty()) {
        return;
    }
    RichEditTextRun run;
    run.textServices = ts;
    run.text = text;
    run.faceName = face;
    run.sizePoints = sizePt;
    run.colour = colour;
    run.bold = bold;
    run.italic = italic;
    run.underline = underline;
    run.link = link;
    run.startIndentTwips = indentTwips;
    RichEditInsertText(run);
}

// The input box branch must come before WriteRun: there the font and the indent are ignored, so
// pasted text takes on the look of what the user is typing.
void CChatCommon::InsertTextRun(DuiLib::CRichEditUI* box, const std::wstring& text, const ChatFont& font,
                                LONG indentTwips) {
    ITextServices* ts = ServicesOf(box);
    if (ts == nullptr || text.empty()) {
        return;
    }
    if (box == m_inputBox) {
        RichEditReplaceSel(ts, text.c_str(), FALSE);  // the input box keeps its own default format
        return;
    }
    WriteRun(box, text, font.face.c_str(), font.sizePoints, font.colour, font.bold, font.italic,
             font.underline, false, indentTwips);
}

// Weight, italic and underline are stored as numbers; any value other than 0 switches the style
// on. The family number becomes a face name through FontFaceName.
ChatFont CChatCommon::FontOf(const ChatMsgPack::TxtFontAttr& font) {
    ChatFont out;
    out.face = FontFaceName(font.fontfam());
    out.sizePoints = font.fontsz();
    out.colour = font.fontcolor();
    out.bold = font.fontwei() != 0;
    out.italic = font.fontitalic() != 0;
    out.underline = font.fontline() != 0;
    return out;
}

void CChatCommon::CloseMessage(DuiLib::CRichEditUI* box) {
    ITextServices* ts = ServicesOf(box);
    if (ts == nullptr) {
        return;
    }
    // The line break goes first so that the indent is reset on the new empty paragraph. In the
    // other order the last paragraph of the message would lose its indent, and the next header
    // could start indented.
    RichEditReplaceSel(ts, L"\r\n", FALSE);
    RichEditSetStartIndent(ts, 0);
    LRESULT ignored = 0;
    // The scroll message is handed straight to the text services, as the box is a windowless
    // control without a window of its own to send it to.
    ts->TxSendMessage(WM_VSCROLL, SB_BOTTOM, 0, &ignored);
}

bool CChatCommon::InsertPicture(DuiLib::CRichEditUI* box, const std::wstring& source, int userValue,
                                int faceIndex) {
    ITextServices* ts = ServicesOf(box);
    if (ts == nullptr) {
        return false;
    }
    // An image sits in the paragraph at the insertion point, so the indent is set before the
    // insertion to line it up with the message text. The input box keeps its paragraphs
    // unindented.
    if (box == m_viewBox || box == m_historyBox) {
        RichEditSetStartIndent(ts, kMessageIndentTwips);
    }
    return RichEditInsertImage(ts, HostOf(box), source.c_str(), userValue, faceIndex, kPictureBackColour,
                               TRUE, kPictureMarginPx);
}

bool CChatCommon::InsertMediaObject(DuiLib::CRichEditUI* box, const std::wstring& source, int userValue,
                                    int faceIndex, const std::wstring& localPath, bool voice) {
    ITextServices* ts = ServicesOf(box);
    if (ts == nullptr) {
        return false;
    }
    if (box == m_viewBox || box == m_historyBox) {
        RichEditSetStartIndent(ts, kMessageIndentTwips);
    }
    return RichEditInsertMediaObject(ts, HostOf(box), source.c_str(), userValue, faceIndex,
                                     kPictureBackColour, TRUE, kPictureMarginPx, localPath.c_str(),
                                     voice ? TRUE : FALSE);
}

void CChatCommon::WriteMarkup(DuiLib::CRichEditUI* box, const std::wstring& text, const ChatFont& font,
                              LONG lastRunIndent, std::map<std::wstring, std::wstring>* files) {
    if (ServicesOf(box) == nullptr) {
        return;
    }
    // The map does double duty: when given, it collects the local files and also marks the text as
    // received; null means the pictures and voices are taken as local sources.
    const CChatMarkup::Source source =
        files != nullptr ? CChatMarkup::Source::Received : CChatMarkup::Source::Local;
    std::vector<MarkupPiece> pieces = CChatMarkup::Read(text, Faces(), source);
    // Has to run before the search for the last text piece, since an index found earlier could be
    // wrong once the list has been limited.
    LimitShownObjects(pieces);
    // Finds the last piece that writes text; voices count because their seconds are written after
    // them. For Text, Face, Text, Picture the result is 2. Without such a piece it stays at the
    // list's size, which no index reaches, so no piece takes lastRunIndent.
    size_t lastText = pieces.size();
    for (size_t i = pieces.size(); i-- > 0;) {
        if (pieces[i].kind == MarkupPiece::Text || pieces[i].kind == MarkupPiece::Voice) {
            lastText = i;
            break;
        }
    }
    const ChatFont plain = FontOf(CClientConfig::Instance().plainFont);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const MarkupPiece& piece = pieces[i];
        const LONG indent = i == lastText ? lastRunIndent : kMessageIndentTwips;
        switch (piece.kind) {
            case MarkupPiece::Text:
                InsertTextRun(box, piece.text, font, indent);
                break;
            case MarkupPiece::Face:
                InsertPicture(box, piece.text, piece.faceId, piece.faceNumber);
                break;
            case MarkupPiece::Picture:
                if (files != nullptr) {
                    // A source already in the map reuses its file, so a picture that appears twice
                    // in a message gets one path; the emplace below then leaves the existing entry
                    // alone.
                    auto known = files->find(piece.text);
                    std::wstring local = known != files->end() ? known->second : UniqueImagePath(piece.text);
                    files->emplace(piece.text, local);
                    InsertMediaObject(box, piece.text, -1, -1, local, false);
                } else {
                    InsertPicture(box, piece.text, -1, -1);
                }
                break;
            case MarkupPiece::Voice: {
                // For local content the source is itself the file, so it serves as both source and
                // local path. Received voices get a path of their own, shared by repeats as for
                // pictures.
                std::wstring local = piece.text;
                if (files != nullptr) {
                    auto known = files->find(piece.text);
                    local = known != files->end() ? known->second : UniqueVoicePath(piece.text);
                    files->emplace(piece.text, local);
                }
                InsertMediaObject(box, piece.text, -1, -1, local, true);
                // The seconds are a label and not part of what was written, so they use the plain
                // font instead of the message's.
                InsertTextRun(box, VoiceSecondsText(piece), plain, indent);
                break;
            }
        }
    }
}

void CChatCommon::RenderMarkup(DuiLib::CRichEditUI* box, const std::wstring& text,
                               const ChatMsgPack::TxtFontAttr& font) {
    WriteMarkup(box, text, FontOf(font), kMessageIndentTwips, nullptr);
}

void CChatCommon::RenderReceivedMarkup(DuiLib::CRichEditUI* box, const std::wstring& text,
                                       const ChatMsgPack::TxtFontAttr& font,
                                       std::map<std::wstring, std::wstring>& files) {
    WriteMarkup(box, text, FontOf(font), kMessageIndentTwips, &files);
}

// Inserts at the current selection and neither moves it nor ends with CloseMessage, because the
// pasted pieces are part of a draft and must not bring a line break with them.
void CChatCommon::PasteMarkup(const std::wstring& text) {
    ITextServices* ts = ServicesOf(m_inputBox);
    if (ts == nullptr) {
        return;
    }
    RenderMarkup(m_inputBox, text, CClientConfig::Instance().chatFont);
    LRESULT ignored = 0;
    ts->TxSendMessage(WM_VSCROLL, SB_BOTTOM, 0, &ignored);
}

// Appends to the list without clearing it, so sources from several texts can be gathered in one
// list.
void CChatCommon::CollectPicturePaths(const std::wstring& text, std::vector<std::wstring>& list) {
    std::vector<std::wstring> sources = CChatMarkup::PictureSources(text, Faces());
    list.insert(list.end(), sources.begin(), sources.end());
}

// ---- Messages

void CChatCommon::ShowSentMessage(const std::wstring& content, int peerId, int kind,
                                  const std::string& visitorMsgId) {
    // Read once, so that the time in the header and the time in the stored row are the same.
    const int64_t now = SyncedClockNow();
    if (ITextServices* ts = ServicesOf(m_viewBox)) {
        // Drops whatever the user has selected in the view; the runs are written at the selection
        // and would otherwise replace it.
        RichEditSetSel(ts, -1, -1);
        const std::wstring name = OwnName();
        WriteRun(m_viewBox, ChatMessageText::MessageHeader(&name, OwnId(), ChatMessageText::OwnTimeText(now)),
                 kHeaderFace, kHeaderSizePt, kOwnHeaderColour, false, false, false, false, 0);
        RenderMarkup(m_viewBox, content, CClientConfig::Instance().chatFont);
        CloseMessage(m_viewBox);
    }
    StoreSentMessage(peerId, kind, content, now, L"", 0, visitorMsgId);
}

// The peer id names the conversation, while the own name and id go in as the sender. The file path
// and type reach only member rows, and the visitor message id only web visitor rows, which take no
// font. An unknown kind stores nothing.
void CChatCommon::StoreSentMessage(int peerId, int kind, const std::wstring& content, int64_t time,
                                   const std::wstring& filePath, int type, const std::string& visitorMsgId) {
    const std::string text = win32::WideToUtf8Text(content);
    const std::string name = win32::WideToUtf8Text(OwnName());
    const int ownId = OwnId();
    // The store takes a 32-bit int, so only the low 32 bits of the time are kept. 1700000000
    // passes unchanged, while 3000000000 would be stored as -1294967296 and has to be read back as
    // unsigned.
    const int stamp = static_cast<int>(static_cast<uint32_t>(time));
    st_TextFormat font = StoredFont(CClientConfig::Instance().chatFont);
    switch (kind) {
        case kKindMember:
            AddMemberMsgToTabel(peerId, name, ownId, text, stamp, win32::WideToUtf8Text(filePath), type,
                                &font);
            break;
        case kKindCommunity:
            AddCommMsgToTabel(peerId, name, ownId, text, stamp, &font);
            break;
        case kKindDiscGroup:
            AddGroupMsgToTabel(peerId, name, ownId, text, stamp, &font);
            break;
        case kKindWebVisitor:
            AddTempUserMsgToTabel(peerId, visitorMsgId, name, ownId, text, stamp, 0);
            break;
        default:
            break;
    }
}

// Reads the text as received content, as the renderer does, so the map's keys are the same sources
// that ReplaceMediaSources gets to look up. For a repeated source the first path stays.
void CChatCommon::MapMediaFiles(const std::wstring& content, std::map<std::wstring, std::wstring>& files) {
    // Nothing to show in, but the stored row must still name the files the sources go to.
    for (const MarkupPiece& piece : CChatMarkup::Read(content, Faces(), CChatMarkup::Source::Received)) {
        if (piece.kind == MarkupPiece::Picture) {
            files.emplace(piece.text, UniqueImagePath(piece.text));
        } else if (piece.kind == MarkupPiece::Voice) {
            files.emplace(piece.text, UniqueVoicePath(piece.text));
        }
    }
}

void CChatCommon::ShowChatMessage(const ChatMsgPack::ChatMessageInfo& msg) {
    std::wstring content;
    // A body that can't be read, or is empty once read, is dropped whole: it is neither shown nor
    // stored.
    if (!CChatMarkup::FromBody(msg.msgctn(), msg.msgiscomp() == 1, content) || content.empty()) {
        return;
    }
    const int64_t now = SyncedClockNow();
    const std::wstring time = ChatMessageText::ReceivedTimeText(msg.msgtime(), now);
    const CSessionData& session = m_session;
    std::wstring name;
    bool named = false;
    if (const COrgMemData* member = session.FindMember(msg.sendid())) {
        name = member->GetName();
        named = true;
    } else if (const CUserBriefData* person = session.FindUserBrief(msg.sendid())) {
        name = person->RealName.value_or(std::wstring());
        named = true;
    }
    // The header is given a null name for an unknown sender, but the row needs some text, so the
    // id stands in: sender 1042 is stored as "1042". A person found without a real name counts as
    // named and is stored with an empty name.
    const std::wstring storedName = named ? name : std::to_wstring(msg.sendid());
    const ChatMsgPack::TxtFontAttr font =
        msg.has_txtattr() ? msg.txtattr() : CClientConfig::Instance().plainFont;

    std::map<std::wstring, std::wstring> files;
    if (ITextServices* ts = ServicesOf(m_viewBox)) {
        RichEditSetSel(ts, -1, -1);
        WriteRun(m_viewBox, ChatMessageText::MessageHeader(named ? &name : nullptr, msg.sendid(), time),
                 kHeaderFace, kHeaderSizePt, kPeerHeaderColour, false, false, false, false, 0);
        RenderReceivedMarkup(m_viewBox, content, font, files);
    } else {
        MapMediaFiles(content, files);
    }
    // Must follow the branch above, which fills the map. The row then names the local files, so
    // the history can show the media without the original sources.
    content = ChatMessageText::ReplaceMediaSources(content, Faces(), files);
    StoreReceivedMessage(msg, content, storedName);
    // Needs no test for a bound view, as CloseMessage makes it itself.
    CloseMessage(m_viewBox);
}

void CChatCommon::StoreReceivedMessage(const ChatMsgPack::ChatMessageInfo& msg, const std::wstring& content,
                                       const std::wstring& senderName) {
    // The font the view showed, so that the history shows the message alike.
    st_TextFormat font = StoredFont(msg.has_txtattr() ? msg.txtattr() : CClientConfig::Instance().plainFont);
    // The row carries the message's own time, not the local clock, cut to 32 bits as for sent
    // messages.
    const int time = static_cast<int>(static_cast<uint32_t>(msg.msgtime()));
    const std::string text = win32::WideToUtf8Text(content);
    const std::string name = win32::WideToUtf8Text(senderName);
    // The conversation key depends on the type. A personal message from 7 is filed under 7, the
    // other party; a message from 7 to group 30 is filed under 30 with 7 as its sender. Other
    // types are not stored.
    switch (msg.msgtype()) {
        case Msg::Chat_Personal:
            AddMemberMsgToTabel(msg.sendid(), name, msg.sendid(), text, time, "", 0, &font);
            break;
        case Msg::Chat_Disc_Group:
            AddGroupMsgToTabel(msg.recvid(), name, msg.sendid(), text, time, &font);
            break;
        case Msg::Chat_Community:
            AddCommMsgToTabel(msg.recvid(), name, msg.sendid(), text, time, &font);
            break;
        default:
            break;
    }
}

void CChatCommon::ShowTempMessage(const WebserverMsgPack::TempMessageW2c& msg) {
    std::wstring content;
    if (!CChatMarkup::FromBody(msg.msgctn(), false, content) || content.empty()) {
        return;
    }
    const int64_t now = SyncedClockNow();
    const CTempUserData* visitor = m_session.FindTempUser(msg.sendtempid());
    const std::wstring name = visitor != nullptr ? visitor->Name.value_or(std::wstring()) : std::wstring();
    std::map<std::wstring, std::wstring> files;
    if (ITextServices* ts = ServicesOf(m_viewBox)) {
        RichEditSetSel(ts, -1, -1);
        // A visitor who is not in the session gets no header line, but the text is still shown,
        // and stored with an empty name.
        if (visitor != nullptr) {
            WriteRun(m_viewBox,
                     ChatMessageText::MessageHeader(&name, msg.sendtempid(),
                                                    ChatMessageText::ReceivedTimeText(msg.msgtime(), now)),
                     kHeaderFace, kHeaderSizePt, kPeerHeaderColour, false, false, false, false, 0);
        }
        RenderReceivedMarkup(m_viewBox, content, CClientConfig::Instance().plainFont, files);
    } else {
        MapMediaFiles(content, files);
    }
    content = ChatMessageText::ReplaceMediaSources(content, Faces(), files);
    // The visitor's id is both the conversation and the sender, and the message id is stored along
    // with the row.
    AddTempUserMsgToTabel(msg.sendtempid(), msg.msgid(), win32::WideToUtf8Text(name), msg.sendtempid(),
                          win32::WideToUtf8Text(content),
                          static_cast<int>(static_cast<uint32_t>(msg.msgtime())), 0);
    CloseMessage(m_viewBox);
}

// Notices are only shown, never stored. The line break is part of the run, so the indent reset
// after it applies to the next paragraph.
void CChatCommon::AppendNotice(const std::wstring& text) {
    ITextServices* ts = ServicesOf(m_viewBox);
    if (ts == nullptr) {
        return;
    }
    RichEditSetSel(ts, -1, -1);
    WriteRun(m_viewBox, text + L"\r\n", kNoticeFace, kNoticeSizePt, kNoticeColour, false, false, false, false,
             0);
    RichEditSetStartIndent(ts, 0);
    LRESULT ignored = 0;
    ts->TxSendMessage(WM_VSCROLL, SB_BOTTOM, 0, &ignored);
}

// Expects a bound box, which ShowReceivedFile has checked. The link's start is read from the box
// rather than summed from text lengths, since a rich edit may count a line break differently from
// the string.
void CChatCommon::WriteLink(DuiLib::CRichEditUI* box, const std::wstring& text, const std::wstring& path,
                            int kind) {
    ITextServices* ts = ServicesOf(box);
    LONG first = 0, end = 0;
    RichEditGetSel(ts, first, end);
    WriteRun(box, text, kFileFace, kFileSizePt, kLinkColour, false, false, false, true, 0);
    if (std::vector<std::unique_ptr<CChatLink>>* links = LinksOf(box)) {
        auto link = std::make_unique<CChatLink>();
        link->path = path;
        link->kind = kind;
        link->first = static_cast<int>(first);
        // The range is half open and relies on link texts without line breaks: "打开文件" written at
        // 120 gives 120 to 124. A click is matched against exactly this range.
        link->end = static_cast<int>(first + static_cast<LONG>(text.size()));
        links->push_back(std::move(link));
    }
}

void CChatCommon::ShowReceivedFile(DuiLib::CRichEditUI* box, const std::wstring& path) {
    ITextServices* ts = ServicesOf(box);
    if (ts == nullptr) {
        return;
    }
    RichEditSetSel(ts, -1, -1);
    WriteRun(box, L"成功接收文件“" + LastComponent(path) + L"”\r\n", kFileFace, kFileSizePt, kFileColour,
             false, false, false, false, 0);
    WriteRun(box, L"保存在：“" + path + L"”\r\n", kFileFace, kFileSizePt, kFileColour, false, false, false,
             false, 0);
    WriteLink(box, L"打开文件", path, CChatLink::kOpenFile);
    // The two spaces are not a link and keep the neighbouring ranges apart, so that a click
    // reports only one of them. With the first link at 120 to 124, the second runs from 126 to
    // 131.
    WriteRun(box, L"  ", kFileFace, kFileSizePt, kLinkColour, false, false, false, false, 0);
    WriteLink(box, L"打开文件夹", path, CChatLink::kShowInFolder);
    RichEditReplaceSel(ts, L"\r\n", FALSE);
}

// Stored through the path for sent messages as a member row with empty text, the file path and
// type 1, so the row carries the own name and id as its sender.
void CChatCommon::StoreReceivedFile(int peerId, const std::wstring& path) {
    StoreSentMessage(peerId, kKindMember, L"", SyncedClockNow(), path, 1, std::string());
}
