// The base of the chat windows (one-to-one and web visitor, community, discussion group): the three
// boxes (message view, input, history page), the rendering and storing of sent, received and stored
// messages, notice lines, received-file blocks with their links, history paging and search, pictures,
// faces, screenshots, voice playback, the edit menus, the paste path, the own font and the send key,
// and the controls every chat skin has with the first and last steps of their initialisation.
// The derived window owns the skin and binds the boxes and history controls in its initialisation;
// every operation is safe while a box is not bound. Its HandleMessage passes every message to
// HandleChatWindowMessage first, and its Notify passes control notifications to HandleChatNotify.
#pragma once

#include <UIlib.h>

#include "foundation/VoiceDecoderContract.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ChatMsg.pb.h"
#include "chat/CChatLink.h"
#include "chat/MarkupRenderer.h"
#include "foundation/CWndShadowEx.h"
#include "imageole/IImageOle.h"
#include "recordstore/RecordTypes.h"
#include "richedit.h"
#include "foundation/ProgramMessages.h"

namespace WebserverMsgPack {
class TempMessageW2c;
}  // namespace WebserverMsgPack

class CFaceSelDlg;
class COperatorApp;
class CSessionData;
class CFaceTable;

class CChatCommon : public CWndShadowEx {
public:
    // Conversation kinds of the history and store operations.
    static constexpr int kKindMember = 0;
    static constexpr int kKindCommunity = 1;
    static constexpr int kKindDiscGroup = 2;
    static constexpr int kKindWebVisitor = 3;

    // Fonts and colours (COLORREF: red in the low byte; sizes in points).
    static constexpr const wchar_t* kHeaderFace = L"微软雅黑";
    static constexpr int kHeaderSizePt = 9;
    static constexpr COLORREF kOwnHeaderColour = 0x408000;
    static constexpr COLORREF kPeerHeaderColour = 0xFF0000;
    static constexpr const wchar_t* kNoticeFace = L"微软雅黑";
    static constexpr int kNoticeSizePt = 10;
    static constexpr COLORREF kNoticeColour = 0x408000;
    static constexpr LONG kMessageIndentTwips = 250;
    static constexpr COLORREF kSearchMatchColour = 255;
    static constexpr const wchar_t* kFileFace = L"宋体";
    static constexpr int kFileSizePt = 10;
    static constexpr COLORREF kFileColour = 0xEB8416;
    static constexpr COLORREF kLinkColour = 0xFF0000;
    // Pictures in the boxes: a white back, fitted to the box less a margin.
    static constexpr COLORREF kPictureBackColour = 0xFFFFFF;
    static constexpr int kPictureMarginPx = 40;

    // The edit menus' commands (message 1140).
    static constexpr int kCmdCut = 0;
    static constexpr int kCmdCopy = 1;
    static constexpr int kCmdPaste = 2;
    static constexpr int kCmdSelectAll = 3;
    static constexpr int kCmdSavePictureAs = 4;
    static constexpr int kCmdClear = 5;

    // The face picker's place relative to the face button, and its size.
    static constexpr int kPickerOffsetXPx = -217;
    static constexpr int kPickerOffsetYPx = -210;
    static constexpr int kPickerWidthPx = 434;
    static constexpr int kPickerHeightPx = 210;

    // The search popup.
    static constexpr int kSearchPopupHeightPx = 320;
    static constexpr int kSearchPopupExtraWidthPx = 23;

    // The decoder program's window, asked to stop by WM_COPYDATA with this code.
    static constexpr const wchar_t* kVoiceDecoderWindowName = voice_decoder::kWindowName;
    static constexpr ULONG_PTR kVoiceStopCode = voice_decoder::kStopCode;

    // The window reads the session and sends through the sender it is given; both outlive it.
    CChatCommon(CSessionData& session, COperatorApp& sender);
    ~CChatCommon() override;
    CChatCommon(const CChatCommon&) = delete;
    CChatCommon& operator=(const CChatCommon&) = delete;

    // ---- Rendering and storing ----
    // An own message (mark-up) into the view, stored as one row of the conversation's kind.
    void ShowSentMessage(const std::wstring& content, int peerId, int kind, const std::string& visitorMsgId);
    void ShowChatMessage(const ChatMsgPack::ChatMessageInfo& msg);
    void ShowTempMessage(const WebserverMsgPack::TempMessageW2c& msg);
    void AppendNotice(const std::wstring& text);
    // The received-file block with its "打开文件" and "打开文件夹" links (view or history box).
    void ShowReceivedFile(DuiLib::CRichEditUI* box, const std::wstring& path);
    void StoreReceivedFile(int peerId, const std::wstring& path);
    void RenderMarkup(DuiLib::CRichEditUI* box, const std::wstring& text,
                      const ChatMsgPack::TxtFontAttr& font);
    // The reader for received content: pictures and voices are fetched into the user's folders; every
    // source and its local file are added to the map (a source seen again keeps its first file).
    void RenderReceivedMarkup(DuiLib::CRichEditUI* box, const std::wstring& text,
                              const ChatMsgPack::TxtFontAttr& font,
                              std::map<std::wstring, std::wstring>& files);
    void PasteMarkup(const std::wstring& text);
    // The sources of the message's picture tokens, for the upload.
    void CollectPicturePaths(const std::wstring& text, std::vector<std::wstring>& list);

    // ---- Pictures, faces, screenshots ----
    bool InsertPicture(DuiLib::CRichEditUI* box, const std::wstring& source, int userValue, int faceIndex);
    bool InsertMediaObject(DuiLib::CRichEditUI* box, const std::wstring& source, int userValue, int faceIndex,
                           const std::wstring& localPath, bool voice);
    void InsertPictureFile(HWND owner);
    void ShowFacePicker(DuiLib::CControlUI* faceButton, HWND owner);
    void OnFacePickerClosed();
    void StartScreenShot();
    void OnScreenShotDone(bool ok);
    void SavePictureAs(DuiLib::CRichEditUI* box);
    // Double click: the picture under the point opens in the viewer. True when the click was taken.
    bool OpenPictureAt(LPARAM lParam);

    // ---- Voice ----
    bool OnVoiceClick(LPARAM lParam);
    void ClearVoiceMarks();
    void WatchVoiceDecoder();
    // Asks a running decoder to stop; shared with the history window.
    static void StopVoicePlayer();

    // ---- History ----
    void BindHistoryControls();
    void CountHistory(int peerId, int kind);
    void CountHistorySearch(int peerId, int kind, const std::wstring& text, int startTime);
    void ResetHistory();
    void ShowFirstHistoryPage(int peerId, int kind);
    void ShowNextHistoryPage(int peerId, int kind);
    void ShowPreviousHistoryPage(int peerId, int kind);
    void ShowLastHistoryPage(int peerId, int kind);
    void ClearAllHistory(int peerId, int kind);
    void UpdatePageButtons();
    int GetHistoryCount() const { return m_historyCount; }
    int GetHistoryPage() const { return m_historyPage; }

    // ---- Input and menus ----
    void ApplyOwnFont(bool focus);
    void ApplySendKey();
    void OnEditMenuCommand(int command);
    void ShowEditMenu(LPARAM lParam);
    void ShowSearchPopup(const std::wstring& text, int left, int top, int right, int bottom);
    void ShowMemberSearchPopup(int communityId, const std::wstring& text, int left, int right, int bottom);
    // Runs every link of the list whose range is exactly [first, end).
    void OpenFileLink(LONG first, LONG end, const std::vector<std::unique_ptr<CChatLink>>& links);
    // A click on a link of the view or history box: addresses open in the shell, file links run.
    void OnLinkClick(DuiLib::CRichEditUI* box, const CHARRANGE& range);

    // ---- Message hook ----
    // Before the window's own handling; `handled` says whether the result stands.
    LRESULT HandleChatWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    // The same, falling back to the dialog's default handling.
    LRESULT HandleChatWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Control notifications the base answers ("link" from the view or history box). True when taken.
    bool HandleChatNotify(DuiLib::TNotifyUI& msg);

    DuiLib::CRichEditUI* GetViewBox() const { return m_viewBox; }
    DuiLib::CRichEditUI* GetInputBox() const { return m_inputBox; }
    DuiLib::CRichEditUI* GetHistoryBox() const { return m_historyBox; }
    const std::vector<std::unique_ptr<CChatLink>>& GetViewLinks() const { return m_viewLinks; }
    const std::vector<std::unique_ptr<CChatLink>>& GetHistoryLinks() const { return m_historyLinks; }
    CFaceSelDlg* GetFacePicker() const { return m_facePicker; }
    // The capture window of the process, null when none runs.
    static HWND& ScreenShotWindow();

protected:
    // After a maximise or restore, the caption shows the button that undoes it.
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // The people search box of a window's tool bar: the edit, its tip, and the search and close buttons.
    struct SearchBoxControls {
        DuiLib::CControlUI* edit;
        DuiLib::CControlUI* tip;
        DuiLib::CControlUI* ok;
        DuiLib::CControlUI* close;
    };
    // The search box at rest: the tip with its prompt and the search button, no close button.
    void ShowSearchTip(const SearchBoxControls& box);
    // The search box's events (typing opens the search popup, keys steer it); true when taken.
    bool HandleSearchBoxEvent(DuiLib::TNotifyUI& msg, const SearchBoxControls& box);
    // Enter, Up and Down in a search edit steer the open search popup; true for those events.
    bool SteerSearchPopup(const DuiLib::TNotifyUI& msg);
    void CloseSearchPopup();
    // Each bound box gets the image control's callback, which carries pictures through the clipboard
    // and tells the window of pastes; without the image control the boxes work without it.
    void InstallOleCallbacks();
    // The font bar of a window's conversation: face, size, bold, italic, underline and colour.
    struct FontBarControls {
        DuiLib::CComboUI* type;
        DuiLib::CComboUI* size;
        DuiLib::COptionUI* bold;
        DuiLib::COptionUI* italic;
        DuiLib::COptionUI* underline;
        DuiLib::CControlUI* colour;
    };
    // The bar shows the user's chat font (options are only ever selected here, never cleared).
    void LoadFontBar(const FontBarControls& bar);
    // A change on the bar becomes the user's chat font and is applied; the change's bit is added to
    // changedBits. True when the event was the bar's.
    bool HandleFontBarEvent(DuiLib::TNotifyUI& msg, const FontBarControls& bar, int* changedBits);

    // ---- What every chat window's skin has ----
    DuiLib::CDuiString GetSkinFolder() override;
    void InitWindow() override;
    DuiLib::CControlUI* Find(const wchar_t* name) const;
    // The controls all chat skins have, and the three boxes; the derived window binds its own after.
    void BindCommonControls();
    // "windowinit" after the binding: the send key, the history record hidden, the history controls
    // and the boxes' callbacks.
    void PrepareCommonWindow();
    // The boxes' events, the user's font and the background in the main window's colour.
    void ShowBoxesAndBackground();
    FontBarControls FontBar() const {
        return {m_fontType, m_fontSize, m_bold, m_italic, m_underline, m_colorBtn};
    }
    SearchBoxControls SearchBox() const { return {m_searchEdit, m_searchTip, m_searchOkBtn, m_searchClose}; }

    DuiLib::CRichEditUI* m_view = nullptr;
    DuiLib::CRichEditUI* m_input = nullptr;
    DuiLib::CRichEditUI* m_historyView = nullptr;
    DuiLib::CControlUI* m_fontBar = nullptr;
    DuiLib::CComboUI* m_fontType = nullptr;
    DuiLib::CComboUI* m_fontSize = nullptr;
    DuiLib::COptionUI* m_bold = nullptr;
    DuiLib::COptionUI* m_italic = nullptr;
    DuiLib::COptionUI* m_underline = nullptr;
    DuiLib::CControlUI* m_colorBtn = nullptr;
    DuiLib::COptionUI* m_emotionBtn = nullptr;
    DuiLib::CControlUI* m_sendBtn = nullptr;
    DuiLib::CControlUI* m_maxBtn = nullptr;
    DuiLib::CControlUI* m_restoreBtn = nullptr;
    DuiLib::COptionUI* m_recordBtn = nullptr;
    DuiLib::CControlUI* m_chatRecord = nullptr;
    DuiLib::CControlUI* m_chatSearch = nullptr;
    DuiLib::CControlUI* m_rightPart = nullptr;
    DuiLib::CControlUI* m_rigContact = nullptr;
    DuiLib::CControlUI* m_rigSetBox = nullptr;
    DuiLib::CControlUI* m_hideRigBtn = nullptr;
    DuiLib::CControlUI* m_showRigBtn = nullptr;
    DuiLib::CControlUI* m_searchEdit = nullptr;
    DuiLib::CControlUI* m_searchTip = nullptr;
    DuiLib::CControlUI* m_searchOkBtn = nullptr;
    DuiLib::CControlUI* m_searchClose = nullptr;
    DuiLib::CControlUI* m_serContact = nullptr;
    DuiLib::CControlUI* m_bg = nullptr;
    // Font bar changes since it was opened, as HandleFontBarEvent counts them.
    int m_fontChangedBits = 0;
    // Whether the history panel shows the result of a search.
    bool m_searchTextActive = false;
    // The last skin change the main window broadcast, and the background colour shown.
    DuiLib::CDuiString m_bgImage;
    DWORD m_bgColor = 0;
    // Things dragged onto the window land in the input box.
    void RegisterInputDropTarget();
    // No text limit on the bound boxes; links, mouse, key and scroll events and link detection in the
    // view and history boxes.
    void PrepareBoxes();
    // The chat window's background picture on "bg" in the main window's colour; the colour it took.
    static DWORD ShowChatBackground(DuiLib::CControlUI* bg);
    // The input box as chat mark-up with the pictures it holds, checked against the limits of the
    // conversation kind. A refusal is written as a notice line and the input keeps its text (and the
    // focus, unless the user is off line); true when the message may go.
    bool TakeSendableInput(bool signedIn, int kind, std::wstring& markup, std::vector<std::wstring>& sources);

    // The derived window's initialisation binds the boxes (any may stay null).
    void BindBoxes(DuiLib::CRichEditUI* view, DuiLib::CRichEditUI* input, DuiLib::CRichEditUI* history);
    void SetViewBox(DuiLib::CRichEditUI* box) { m_viewBox = box; }
    void SetInputBox(DuiLib::CRichEditUI* box) { m_inputBox = box; }
    void SetHistoryBox(DuiLib::CRichEditUI* box) { m_historyBox = box; }
    // Tests use their own table; the process-wide one otherwise.
    void SetFaceTable(const CFaceTable* faces) { m_faces = faces; }
    const CFaceTable& Faces() const;

    // One run of pending text: formatted in the view and history boxes, plain in the input box.
    void InsertTextRun(DuiLib::CRichEditUI* box, const std::wstring& text, const ChatFont& font,
                       LONG indentTwips);
    static ChatFont FontOf(const ChatMsgPack::TxtFontAttr& font);
    // "\r\n", start indent 0, scrolled to the end.
    void CloseMessage(DuiLib::CRichEditUI* box);
    // Emoticon files of the program's face folder travel as face tokens, not as pictures to upload:
    // their tokens are replaced and they leave the list. True when pictures to upload remain.
    bool ReplaceFaceFiles(std::wstring& markup, std::list<std::wstring>& pictures) const;
    void FlashIfNotInFront();
    void ShowHistoryRecord(const st_MsgContent& row);
    // The box under a client point of this window, or null when it is none of the three.
    DuiLib::CRichEditUI* BoxAt(POINT pt) const;
    std::vector<std::unique_ptr<CChatLink>>* LinksOf(DuiLib::CRichEditUI* box);

    CSessionData& Session() const { return m_session; }
    COperatorApp& Sender() const { return m_sender; }

private:
    CSessionData& m_session;
    COperatorApp& m_sender;
    // The box's text services and host, kept alive by the box; null for an unbound box.
    static ITextServices* ServicesOf(DuiLib::CRichEditUI* box);
    static ITextHost* HostOf(DuiLib::CRichEditUI* box);
    void MapMediaFiles(const std::wstring& content, std::map<std::wstring, std::wstring>& files);
    void StoreSentMessage(int peerId, int kind, const std::wstring& content, int64_t time,
                          const std::wstring& filePath, int type, const std::string& visitorMsgId);
    void StoreReceivedMessage(const ChatMsgPack::ChatMessageInfo& msg, const std::wstring& content,
                              const std::wstring& senderName);
    // Writes the pieces of the mark-up; with `files` the received form (sources fetched to local files).
    void WriteMarkup(DuiLib::CRichEditUI* box, const std::wstring& text, const ChatFont& font,
                     LONG lastRunIndent, std::map<std::wstring, std::wstring>* files);
    void WriteRun(DuiLib::CRichEditUI* box, const std::wstring& text, const wchar_t* face, int sizePt,
                  COLORREF colour, bool bold, bool italic, bool underline, bool link, LONG indentTwips);
    void WriteLink(DuiLib::CRichEditUI* box, const std::wstring& text, const std::wstring& path, int kind);
    bool ShowHistoryPage(int peerId, int kind, int first, int end);
    void ClearHistoryBox();
    // The capture library's window for this owner, or null when none could be made.
    static HWND CreateCaptureWindow(HWND owner);
    IImageOle* ImageAt(DuiLib::CRichEditUI* box, POINT pt) const;
    void OpenFileWithShell(const std::wstring& path);
    std::wstring OwnName() const;
    int OwnId() const;

    DuiLib::CRichEditUI* m_viewBox = nullptr;
    DuiLib::CRichEditUI* m_inputBox = nullptr;
    DuiLib::CRichEditUI* m_historyBox = nullptr;
    CFaceSelDlg* m_facePicker = nullptr;
    std::unique_ptr<CFaceSelDlg> m_closedPicker;  // a picker whose window was closing when it reported
    std::vector<std::unique_ptr<CChatLink>> m_viewLinks;
    std::vector<std::unique_ptr<CChatLink>> m_historyLinks;
    int m_contextX = 0;
    int m_contextY = 0;
    // The decoder this window started, watched so a decoder that dies unheard does not leave a voice
    // showing as playing: its process once seen, and the ticks it has been missed.
    DWORD m_voiceDecoderPid = 0;
    int m_voiceWatchMisses = 0;
    DuiLib::CControlUI* m_btnPageUp = nullptr;
    DuiLib::CControlUI* m_btnPageDown = nullptr;
    DuiLib::CControlUI* m_btnPageFirst = nullptr;
    DuiLib::CControlUI* m_btnPageTail = nullptr;
    DuiLib::CControlUI* m_btnDeleteAll = nullptr;
    DuiLib::CControlUI* m_btnHistoryManager = nullptr;
    DuiLib::CControlUI* m_btnSearchOk = nullptr;
    DuiLib::CControlUI* m_searchTextEdit = nullptr;
    DuiLib::CControlUI* m_searchDateCombo = nullptr;
    bool m_loadingFontBar = false;
    int m_historyCount = 0;
    int m_historyPage = -1;
    std::string m_searchText;
    std::wstring m_searchTextW;
    int m_searchStartTime = 0;
    const CFaceTable* m_faces = nullptr;
};
