// What the user does in the chat boxes: faces and pictures, screenshots, opening and saving pictures,
// voice playback, the edit menus, links, the paste path, the own font, the send key, the search popups
// and the message hook.
#include <windows.h>

#include <ScreenShot.h>

#include "chat/CChatCommon.h"
#include "chat/CChatMarkup.h"
#include "chat/CFaceSelDlg.h"
#include "chat/ChatMessageText.h"
#include "core/interfaces/IChatSearchPopup.h"
#include "chat/RichEditOperations.h"
#include "core/interfaces/IChatHost.h"
#include "core/config/CClientConfig.h"
#include "foundation/CCommonFileDialog.h"
#include "foundation/ClipboardPicture.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/menus/CRecvEditMenuWnd.h"
#include "foundation/menus/CSendEditMenuWnd.h"
#include "foundation/CommonHelper.h"
#include "foundation/FileHelper.h"
#include "foundation/FileSystemHelper.h"
#include "foundation/PictureCodecs.h"
#include "foundation/TextConvert.h"
#include "foundation/TimeText.h"
#include "imageole/IRichEditOleCallback2.h"
#include "recordstore/RecordStore.h"
#include "foundation/ProgramMessages.h"

namespace {

// Turns mouse, keyboard and notification messages in the chat boxes into actions on the text,
// pictures, voice objects and links under the pointer. HandleChatWindowMessage is the entry: BoxAt
// finds the box, ImageAt the object in it, and the matching action runs. Voice plays in a separate
// program that is found by its window title and watched by a timer through m_voiceDecoderPid and
// m_voiceWatchMisses. Face picking, screen capture and menu commands finish in later calls, so
// their state waits in members or, for the capture, in a shared static.
constexpr wchar_t kViewerProgram[] = L"Ostrel.exe";
// The picker stands at a screen position and closes when it loses activation, so it is a top-level
// popup: the child bit that usually goes with it here would make it a child of the chat window.
constexpr DWORD kPickerStyle = WS_POPUP;
constexpr DWORD kPickerExStyle = 0x80;  // tool window
constexpr DWORD kSaveDialogFlags = 0x40E;   // overwrite prompt, hide read-only, keep folder, other extension
constexpr UINT kPasteAsText = 1;            // CF_TEXT: the callback decides what goes in
constexpr int kShellSuccessAbove = 32;
constexpr WPARAM kVirtualKeyV = 86;
constexpr UINT kVoiceWatchPeriodMs = 1000;
// At one check per second, a player whose window never appears loses its playing mark after about
// two seconds.
constexpr int kVoiceWatchMissesToEnd = 2;

// Takes over the string: the text is copied and the BSTR freed, so the caller must not use it
// again. Null gives an empty string.
std::wstring TakeBstr(BSTR text) {
    std::wstring out = text != nullptr ? std::wstring(text) : std::wstring();
    if (text != nullptr) {
        SysFreeString(text);
    }
    return out;
}

// Null and a failed query both count as "not voice", so the result of ImageAt can be passed in
// directly. The reference stays with the caller.
bool IsVoiceObject(IImageOle* image) {
    LONG voice = 0;
    return image != nullptr && image->IsVoice(&voice) == S_OK && voice != 0;
}

INT_PTR ShellOpen(HWND owner, const std::wstring& file, const std::wstring& parameters,
                  const wchar_t* directory, int show) {
    return reinterpret_cast<INT_PTR>(ShellExecuteW(
        owner, L"open", file.c_str(), parameters.empty() ? nullptr : parameters.c_str(), directory, show));
}

HWND MainWindowHandle() {
    IChatHost* host = IChatHost::Installed();
    return host != nullptr ? host->MainWindowHandle() : nullptr;
}

}  // namespace

// ---- Faces and pictures

void CChatCommon::InsertPictureFile(HWND owner) {
    CCommonFileDialog dialog;
    dialog.SetOwner(owner);
    // The filter is a list of label and pattern pairs separated by null characters and closed by
    // an empty entry, so code that stops at the first null would lose the patterns.
    dialog.SetFilter(L"图像文件(*.bmp;*.jpg;*.jpeg;*.gif;*.png)\0*.bmp;*.jpg;*.jpeg;*.gif;*.png\0\0");
    if (!dialog.ShowOpen()) {
        return;
    }
    // -1 and -1 fill the places where the face picker passes a face's id and number: this is an
    // ordinary picture.
    InsertPicture(m_inputBox, dialog.GetFilePath(), -1, -1);
    if (m_inputBox != nullptr) {
        m_inputBox->SetFocus();
    }
}

void CChatCommon::ShowFacePicker(DuiLib::CControlUI* faceButton, HWND owner) {
    // m_facePicker is non-null from creation until OnFacePickerClosed, which keeps a second picker
    // from opening over the first.
    if (m_facePicker != nullptr || faceButton == nullptr) {
        return;
    }
    // The picker closed last time was kept because its window was still shutting down; it can be
    // destroyed now.
    m_closedPicker.reset();
    RECT button = faceButton->GetPos();
    // The button's position is relative to the chat window, while a top-level popup is placed in
    // screen coordinates.
    POINT corner{button.left, button.top};
    ::ClientToScreen(m_hWnd, &corner);
    m_facePicker = new CFaceSelDlg();
    if (m_facePicker->Create(owner, L"", kPickerStyle, kPickerExStyle, corner.x + kPickerOffsetXPx,
                             corner.y + kPickerOffsetYPx, kPickerWidthPx, kPickerHeightPx) == nullptr) {
        delete m_facePicker;
        m_facePicker = nullptr;
        return;
    }
    m_facePicker->ShowWindow(true, true);
}

void CChatCommon::OnFacePickerClosed() {
    if (m_facePicker == nullptr) {
        return;
    }
    // An empty path means that the picker was closed without a choice.
    if (!m_facePicker->GetFacePath().empty()) {
        InsertPicture(m_inputBox, m_facePicker->GetFacePath(), m_facePicker->GetFaceId(),
                      m_facePicker->GetFaceNumber());
        if (m_inputBox != nullptr) {
            m_inputBox->SetFocus();
        }
    }
    // The picker's window is still closing (it reports from its own close): the object goes later.
    m_closedPicker.reset(m_facePicker);
    m_facePicker = nullptr;
}

// The handle is static and therefore shared by all chat windows of the process: while one capture
// runs, no other can start. It is returned by reference so that callers can also set it.
HWND& CChatCommon::ScreenShotWindow() {
    static HWND capture = nullptr;
    return capture;
}

static_assert(kScreenShotDoneMessage == ProgramMessage::kScreenShotDone, "the capture library's end message");

HWND CChatCommon::CreateCaptureWindow(HWND owner) {
    return CreateScreenShotDlg(owner);
}

void CChatCommon::StartScreenShot() {
    const bool hide = CClientConfig::Instance().captureHidesWindow != 0;
    if (hide) {
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
    HWND started = nullptr;
    // When a capture is already running, started stays null, and the check below brings this
    // window back.
    if (ScreenShotWindow() == nullptr) {
        started = CreateCaptureWindow(m_hWnd);
        ScreenShotWindow() = started;
    }
    if (started == nullptr && hide) {
        // Only a capture of this window's reports back to it: without one it must not stay hidden.
        ::ShowWindow(m_hWnd, SW_SHOW);
    }
}

void CChatCommon::OnScreenShotDone(bool ok) {
    ::ShowWindow(m_hWnd, SW_SHOW);
    // Cleared before the early returns, so a cancelled or failed capture does not block the next
    // one.
    ScreenShotWindow() = nullptr;
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (!ok) {
        return;
    }
    // The captured picture is taken from the clipboard and written to a file first, because
    // InsertPicture works from a path.
    const std::wstring path =
        ClipboardPicture::SaveBitmapAsPng(m_hWnd, CClientConfig::Instance().picturesFolder);
    if (path.empty()) {
        return;
    }
    InsertPicture(m_inputBox, path, -1, -1);
    if (m_inputBox != nullptr) {
        m_inputBox->SetFocus();
    }
}

// FindControl may return a part inside a box, so the walk goes up through the parents until it
// meets one of the three boxes. A point outside them gives null.
DuiLib::CRichEditUI* CChatCommon::BoxAt(POINT pt) const {
    DuiLib::CControlUI* control = const_cast<DuiLib::CPaintManagerUI&>(m_PaintManager).FindControl(pt);
    for (; control != nullptr; control = control->GetParent()) {
        for (DuiLib::CRichEditUI* box : {m_viewBox, m_inputBox, m_historyBox}) {
            if (box != nullptr && control == box) {
                return box;
            }
        }
    }
    return nullptr;
}

// The caller receives a reference to the object and must release it on every path.
IImageOle* CChatCommon::ImageAt(DuiLib::CRichEditUI* box, POINT pt) const {
    IImageOle* image = nullptr;
    ITextServices* ts = ServicesOf(box);
    if (ts == nullptr || !RichEditHitTestImage(ts, pt.x, pt.y, &image)) {
        return nullptr;
    }
    return image;
}

// Returns true whenever an object lies under the point, even if nothing gets opened, so that the
// double click goes no further. Voice objects are claimed this way too, since they play on a
// single click.
bool CChatCommon::OpenPictureAt(LPARAM lParam) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    IImageOle* image = ImageAt(BoxAt(pt), pt);
    if (image == nullptr) {
        return false;
    }
    if (IsVoiceObject(image)) {
        image->Release();
        return true;
    }
    BSTR raw = nullptr;
    image->GetDownloadPath(&raw);
    image->Release();
    const std::wstring path = TakeBstr(raw);
    if (path.empty()) {
        return true;
    }
    // The viewer gets the picture as its one parameter; a path no parameter can carry skips it.
    const std::wstring parameter = ChatMessageText::ShellParameter(path);
    if (parameter.empty() || ShellOpen(m_hWnd, GetModuleDir() + kViewerProgram, parameter, nullptr,
                                       SW_SHOWNORMAL) <= kShellSuccessAbove - 1) {
        // The fallback leaves the picture to whichever program the system associates with its file
        // type.
        ShellOpen(m_hWnd, path, L"", nullptr, SW_SHOWNORMAL);
    }
    return true;
}

// Works on the point stored by ShowEditMenu. The image reference is held until the end because the
// save dialog runs its own message loop, during which the box's content may change.
void CChatCommon::SavePictureAs(DuiLib::CRichEditUI* box) {
    IImageOle* image = ImageAt(box, POINT{m_contextX, m_contextY});
    if (image == nullptr) {
        return;
    }
    BSTR raw = nullptr;
    image->GetDownloadPath(&raw);
    const std::wstring source = TakeBstr(raw);
    GUID format{};
    // The picture's own format decides the default extension and the choices offered: a PNG can be
    // saved only as PNG, a GIF also as JPG or BMP, and everything else as JPG or BMP.
    image->GetRawFormat(&format);
    CCommonFileDialog dialog;
    dialog.SetOwner(m_hWnd);
    if (IsEqualGUID(format, Gdiplus::ImageFormatPNG)) {
        dialog.SetDefExt(L"png");
        dialog.SetFilter(L"图像文件(*.png)\0*.png\0\0");
    } else if (IsEqualGUID(format, Gdiplus::ImageFormatGIF)) {
        dialog.SetDefExt(L"gif");
        dialog.SetFilter(L"图像文件(*.gif)\0*.gif\0图像文件(*.jpg)\0*.jpg\0图像文件(*.bmp)\0*.bmp\0\0");
    } else {
        dialog.SetDefExt(L"jpg");
        dialog.SetFilter(L"图像文件(*.jpg)\0*.jpg\0图像文件(*.bmp)\0*.bmp\0\0");
    }
    dialog.SetFileName(L"未命名");
    dialog.SetTitle(L"保存图片");
    dialog.SetFlags(kSaveDialogFlags);
    if (dialog.ShowSave()) {
        const std::wstring target = dialog.GetFilePath();
        const std::wstring extension = L"." + GetFileExtension(target.c_str());
        // If the chosen extension means the format the picture already has, the file is copied
        // byte for byte, which keeps a GIF's animation and avoids a second lossy JPG encoding. A
        // GIF saved as "a.jpg" differs in format and goes through SaveAs instead.
        if (!source.empty() && IsEqualGUID(GetEncoderFormatByExt(extension.c_str()), format)) {
            ::CopyFileW(source.c_str(), target.c_str(), FALSE);
        } else {
            image->SaveAs(target.c_str());
        }
    }
    image->Release();
}

// ---- Voice

void CChatCommon::StopVoicePlayer() {
    HWND decoder = ::FindWindowW(nullptr, kVoiceDecoderWindowName);
    if (decoder == nullptr) {
        return;
    }
    // The command is carried by dwData alone, so there is no payload. The message is sent rather
    // than posted: the call returns after the player's window has processed it.
    COPYDATASTRUCT stop{};
    stop.dwData = kVoiceStopCode;
    stop.cbData = 0;
    stop.lpData = nullptr;
    ::SendMessageW(decoder, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&stop));
}

// Runs on each tick of the voice timer. The first player window seen has its process id adopted;
// from then on, only that process counts. If 500 was adopted and the window found belongs to 700,
// the tick is a miss. A sighting sets the misses back to zero, so they must come in a row to end
// the watch.
void CChatCommon::WatchVoiceDecoder() {
    DWORD pid = 0;
    HWND decoder = ::FindWindowW(nullptr, kVoiceDecoderWindowName);
    const bool ours = decoder != nullptr && ::GetWindowThreadProcessId(decoder, &pid) != 0 &&
                      (m_voiceDecoderPid == 0 || pid == m_voiceDecoderPid);
    if (ours) {
        m_voiceDecoderPid = pid;
        m_voiceWatchMisses = 0;
        return;
    }
    // A decoder just started may not show its window yet: only a second miss counts.
    if (++m_voiceWatchMisses >= kVoiceWatchMissesToEnd) {
        ClearVoiceMarks();
    }
}

// Puts playback tracking back to its idle state: no timer, no known process, no misses, and no
// object marked as playing. The input box is left out because OnVoiceClick does not play voice
// there.
void CChatCommon::ClearVoiceMarks() {
    ::KillTimer(m_hWnd, ProgramTimer::kVoiceWatch);
    m_voiceDecoderPid = 0;
    m_voiceWatchMisses = 0;
    for (DuiLib::CRichEditUI* box : {m_viewBox, m_historyBox}) {
        if (ITextServices* ts = ServicesOf(box)) {
            StopAllVoiceObjects(ts);
        }
    }
}

// Acts as a toggle: a click on the playing voice stops it, and a click on another stops the
// current one and starts the new one. Returns false if the click was not on a voice object, and
// the caller then passes it on as a normal click.
bool CChatCommon::OnVoiceClick(LPARAM lParam) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    DuiLib::CRichEditUI* box = BoxAt(pt);
    if (box == nullptr || box == m_inputBox) {
        return false;
    }
    IImageOle* image = ImageAt(box, pt);
    if (!IsVoiceObject(image)) {
        if (image != nullptr) {
            image->Release();
        }
        return false;
    }
    LONG playing = 0;
    // Read before anything is stopped, so the click is judged by what was playing when it came.
    image->IsVoicePlaying(&playing);
    StopVoicePlayer();
    if (playing != 0) {
        image->SetVoicePlaying(0);
        ::KillTimer(m_hWnd, ProgramTimer::kVoiceWatch);
    } else {
        // Removes the mark from a voice that was playing before and sets the known process id back
        // to 0, so that the watch can adopt the new player.
        ClearVoiceMarks();
        BSTR raw = nullptr;
        image->GetVoiceFile(&raw);
        const std::wstring file = TakeBstr(raw);
        const std::wstring parameter = ChatMessageText::ShellParameter(file);
        // A file name that cannot be passed as a parameter starts no player, so the object is not
        // marked and no timer runs.
        if (!parameter.empty()) {
            ShellOpen(m_hWnd, GetModuleDir() + voice_decoder::kProgram, parameter, L"", SW_HIDE);
            image->SetVoicePlaying(1);
            ::SetTimer(m_hWnd, ProgramTimer::kVoiceWatch, kVoiceWatchPeriodMs, nullptr);
        }
    }
    image->Release();
    return true;
}

// ---- Menus

void CChatCommon::ShowEditMenu(LPARAM lParam) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The point is kept in window coordinates because the menu command arrives later and has to
    // find the same box and picture again.
    m_contextX = pt.x;
    m_contextY = pt.y;
    DuiLib::CRichEditUI* box = BoxAt(pt);
    if (box == nullptr) {
        return;
    }
    long first = 0, end = 0;
    box->GetSel(first, end);
    const bool selection = end > first;
    IImageOle* image = ImageAt(box, pt);
    const bool canSave = image != nullptr && !IsVoiceObject(image);
    if (image != nullptr) {
        // Only the answer for the menu is needed here; SavePictureAs looks the picture up again
        // from the stored point.
        image->Release();
    }
    POINT screen = pt;
    ::ClientToScreen(m_hWnd, &screen);
    if (box == m_inputBox) {
        auto* menu = new CSendEditMenuWnd();
        menu->Show(this, screen.x, screen.y, selection, canSave, box->CanPaste());
    } else {
        auto* menu = new CRecvEditMenuWnd();
        menu->Show(this, screen.x, screen.y, selection, canSave, box == m_viewBox);
    }
}

void CChatCommon::OnEditMenuCommand(int command) {
    // The box is looked up again from the stored point. If no box lies there any more, the command
    // is dropped.
    DuiLib::CRichEditUI* box = BoxAt(POINT{m_contextX, m_contextY});
    if (box == nullptr) {
        return;
    }
    LRESULT ignored = 0;
    switch (command) {
        case kCmdCut:
            box->TxSendMessage(WM_CUT, 0, 0, &ignored);
            break;
        case kCmdCopy:
            box->TxSendMessage(WM_COPY, 0, 0, &ignored);
            break;
        case kCmdPaste:
            // This is the same message that Ctrl+V sends in HandleChatWindowMessage, so both ways
            // of pasting behave alike.
            box->TxSendMessage(EM_PASTESPECIAL, kPasteAsText, 0, &ignored);
            break;
        case kCmdSelectAll:
            box->SetSelAll();
            break;
        case kCmdSavePictureAs:
            SavePictureAs(box);
            break;
        case kCmdClear:
            box->SetText(L"");
            // The links' ranges named text that is gone.
            if (std::vector<std::unique_ptr<CChatLink>>* links = LinksOf(box)) {
                links->clear();
            }
            break;
        default:
            break;
    }
}

// ---- Links

void CChatCommon::OpenFileWithShell(const std::wstring& path) {
    OpenFileAsUser(m_hWnd, path);
}

// A link matches only if both ends of its range equal the clicked range. For a link at 10 to 14, a
// click reported as 10 to 15 opens nothing.
void CChatCommon::OpenFileLink(LONG first, LONG end, const std::vector<std::unique_ptr<CChatLink>>& links) {
    // Copied first: a message box below runs a message loop in which the list may change.
    std::vector<CChatLink> hits;
    for (const std::unique_ptr<CChatLink>& link : links) {
        if (link->first == first && link->end == end) {
            hits.push_back(*link);
        }
    }
    for (const CChatLink& link : hits) {
        if (link.kind == CChatLink::kShowInFolder) {
            ShowInExplorer(m_hWnd, GetFileFolder(link.path.c_str()), LastComponent(link.path));
        } else {
            OpenFileWithShell(link.path);
        }
    }
}

// The clicked text decides the kind of action. An address is its own target, while the text of a
// file link is just a label, so its path is looked up in the box's link list by range.
void CChatCommon::OnLinkClick(DuiLib::CRichEditUI* box, const CHARRANGE& range) {
    std::vector<std::unique_ptr<CChatLink>>* links = LinksOf(box);
    ITextServices* ts = ServicesOf(box);
    if (links == nullptr || ts == nullptr) {
        return;
    }
    std::wstring text;
    RichEditGetTextRange(ts, &range, text);
    switch (ChatMessageText::ClassifyLinkText(text)) {
        case ChatMessageText::LinkText::Address:
            ShellOpen(m_hWnd, text, L"", nullptr, SW_SHOWNORMAL);
            break;
        case ChatMessageText::LinkText::OpenFile:
        case ChatMessageText::LinkText::OpenFolder:
            OpenFileLink(range.cpMin, range.cpMax, *links);
            break;
        default:
            break;
    }
}

// ---- Font, send key, search

void CChatCommon::ApplyOwnFont(bool focus) {
    const ChatMsgPack::TxtFontAttr& font = CClientConfig::Instance().chatFont;
    if (ITextServices* ts = ServicesOf(m_inputBox)) {
        RichEditSetDefaultCharFormat(ts, FontFaceName(font.fontfam()).c_str(), font.fontsz(),
                                     font.fontcolor(), font.fontwei() != 0, font.fontitalic() != 0,
                                     font.fontline() != 0, false);
    }
    // The font is also stored under the user's own id, besides being set as the input box's
    // default format above.
    UpdateMyFontInfo(OwnId(), font.fontfam(), font.fontsz(), font.fontwei(), font.fontline(),
                     font.fontitalic(), static_cast<int>(font.fontcolor()));
    if (focus && m_inputBox != nullptr && !m_inputBox->IsFocused()) {
        m_inputBox->SetFocus();
    }
}

// The two keys trade places: when Enter sends, the box takes only Ctrl+Enter as a line break;
// otherwise it takes plain Enter. Every setting other than 1 counts as the second case.
void CChatCommon::ApplySendKey() {
    if (m_inputBox == nullptr) {
        return;
    }
    const bool enterSends = CClientConfig::Instance().enterSends == 1;
    m_inputBox->SetWantReturn(!enterSends);
    m_inputBox->SetWantCtrlReturn(enterSends);
}

// The coordinates are those of the search field within this window. A popup that is already open
// is not moved; it just gets the new text.
void CChatCommon::ShowSearchPopup(const std::wstring& text, int left, int top, int right, int bottom) {
    IChatSearchPopup* popup = IChatSearchPopup::Installed();
    if (popup == nullptr) {
        return;
    }
    if (!popup->IsOpen()) {
        POINT topLeft{left, top};
        POINT bottomRight{right, bottom};
        ::ClientToScreen(m_hWnd, &topLeft);
        ::ClientToScreen(m_hWnd, &bottomRight);
        // The popup flips above the field when it would reach the bottom of the screen. On a
        // screen 1080 pixels high with the field ending at 900, a height of 180 or more flips it.
        const bool upward = bottomRight.y + kSearchPopupHeightPx >= ::GetSystemMetrics(SM_CYSCREEN);
        RECT rc;
        rc.left = topLeft.x;
        rc.top = upward ? topLeft.y - kSearchPopupHeightPx - 1 : bottomRight.y + 1;
        rc.right = rc.left + (right - left) + kSearchPopupExtraWidthPx;
        rc.bottom = rc.top + kSearchPopupHeightPx;
        // If the popup did not open, there is nothing to search in.
        if (!popup->Open(m_hWnd, MainWindowHandle(), rc, upward, true)) {
            return;
        }
    }
    popup->Search(0, text, m_hWnd);
}

// Unlike ShowSearchPopup, this one opens downwards in every case and is limited by the chat
// window's bottom edge instead of the screen's.
void CChatCommon::ShowMemberSearchPopup(int communityId, const std::wstring& text, int left, int right,
                                        int bottom) {
    IChatSearchPopup* popup = IChatSearchPopup::Installed();
    if (popup == nullptr) {
        return;
    }
    if (!popup->IsOpen()) {
        POINT corner{left, bottom};
        ::ClientToScreen(m_hWnd, &corner);
        RECT window{0, 0, 0, 0};
        ::GetWindowRect(m_hWnd, &window);
        RECT rc;
        rc.left = corner.x;
        rc.top = corner.y + 1;
        rc.right = rc.left + (right - left) + kSearchPopupExtraWidthPx;
        // Keeps the rectangle from turning upside down when the field is near the window's edge:
        // with top at 901 and the window ending at 850, the bottom becomes 901, not 848.
        rc.bottom = std::max<LONG>(rc.top, window.bottom - 2);
        // A chosen member is picked out in this window's member list, so the choice comes back here.
        if (!popup->Open(m_hWnd, m_hWnd, rc, false, true)) {
            return;
        }
    }
    popup->Search(communityId, text, m_hWnd);
}

// ---- Message hook

LRESULT CChatCommon::HandleChatWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) {
    // The return value counts only when handled ends up true; otherwise the caller passes the
    // message on to the dialog.
    handled = false;
    switch (uMsg) {
        case WM_LBUTTONDBLCLK:
            if (OpenPictureAt(lParam)) {
                handled = true;
            }
            return 0;
        case WM_LBUTTONDOWN:
            // Set in both cases, because an ordinary click is given to the base class right here
            // and must not reach it a second time through the caller.
            handled = true;
            if (!OnVoiceClick(lParam)) {
                WindowImplBase::HandleMessage(uMsg, wParam, lParam);
            }
            return 0;
        case WM_RBUTTONUP:
            handled = true;
            // The base class sees the button release first, and the caption is drawn as active
            // before the menu opens.
            WindowImplBase::HandleMessage(uMsg, wParam, lParam);
            ::SendMessageW(m_hWnd, WM_NCACTIVATE, 1, 0);
            ShowEditMenu(lParam);
            return 0;
        case WM_KEYDOWN:
            // The high bit of GetKeyState tells that Ctrl is held down. The shortcut is taken over
            // only while the input box has the focus; elsewhere it goes its normal way.
            if (wParam == kVirtualKeyV && (::GetKeyState(VK_CONTROL) & 0x8000) != 0 &&
                m_inputBox != nullptr && m_PaintManager.GetFocus() == m_inputBox) {
                LRESULT ignored = 0;
                m_inputBox->TxSendMessage(EM_PASTESPECIAL, kPasteAsText, 0, &ignored);
                handled = true;
                return 1;
            }
            return 0;
        case WM_SETCURSOR: {
            // This message carries no pointer position, so it is asked for and converted to window
            // coordinates.
            POINT pt{0, 0};
            ::GetCursorPos(&pt);
            ::ScreenToClient(m_hWnd, &pt);
            DuiLib::CRichEditUI* box = BoxAt(pt);
            // The input box is skipped because a click on voice there does not play it, so a hand
            // cursor would mislead.
            IImageOle* image = box != nullptr && box != m_inputBox ? ImageAt(box, pt) : nullptr;
            const bool voice = IsVoiceObject(image);
            if (image != nullptr) {
                image->Release();
            }
            if (voice) {
                ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
                handled = true;
                return 1;
            }
            return 0;
        }
        case WM_NOTIFY: {
            const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header == nullptr) {
                return 0;
            }
            if (header->code == kPasteNotifyCode) {
                ITextServices* input = ServicesOf(m_inputBox);
                // The sender's id is the address of the text services object, which ties the
                // notification to this window's own input box. Others stay unhandled.
                if (input != nullptr && header->idFrom == reinterpret_cast<UINT_PTR>(input)) {
                    const auto* paste = reinterpret_cast<const NMPASTEMARKUP*>(lParam);
                    if (paste->markup != nullptr) {
                        PasteMarkup(paste->markup);
                    }
                    handled = true;
                }
                return 0;
            }
            if (header->code == EN_LINK) {
                const auto* link = reinterpret_cast<const ENLINK*>(lParam);
                // Link notifications also come for other mouse messages, such as moves. Acting on
                // the button press alone keeps a mere hover from opening the link.
                if (link->msg == WM_LBUTTONDOWN) {
                    POINT pt{0, 0};
                    ::GetCursorPos(&pt);
                    ::ScreenToClient(m_hWnd, &pt);
                    // The notification gives the link's range, and the pointer position supplies
                    // the box it belongs to.
                    OnLinkClick(BoxAt(pt), link->chrg);
                    handled = true;
                }
                return 0;
            }
            return 0;
        }
        case ProgramMessage::kVoiceEnded:
            // Other windows of the chain may answer it too.
            ClearVoiceMarks();
            return 0;
        case WM_TIMER:
            // Other timers stay unhandled, so the dialog's own handler still gets them.
            if (wParam == ProgramTimer::kVoiceWatch) {
                WatchVoiceDecoder();
                handled = true;
            }
            return 0;
        default:
            return 0;
    }
}

LRESULT CChatCommon::HandleChatWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    LRESULT result = HandleChatWindowMessage(uMsg, wParam, lParam, handled);
    return handled ? result : DialogHandleMessage(uMsg, wParam, lParam);
}

// The second way in for link clicks: the interface library's own link notification, which names
// the box as its sender. Links in the input box are ignored here.
bool CChatCommon::HandleChatNotify(DuiLib::TNotifyUI& msg) {
    if (msg.sType != DUI_MSGTYPE_LINK || msg.pSender == nullptr) {
        return false;
    }
    DuiLib::CRichEditUI* box = nullptr;
    if (msg.pSender == m_viewBox || msg.pSender == m_historyBox) {
        box = static_cast<DuiLib::CRichEditUI*>(msg.pSender);
    }
    const auto* link = reinterpret_cast<const ENLINK*>(msg.lParam);
    if (box == nullptr || link == nullptr) {
        return false;
    }
    OnLinkClick(box, link->chrg);
    return true;
}

// Emoticon files of the program's face folder travel as face tokens, not as pictures to upload.
bool CChatCommon::ReplaceFaceFiles(std::wstring& markup, std::list<std::wstring>& pictures) const {
    const std::wstring faceFolder = DuiLib::CPaintManagerUI::GetInstancePath().str() + L"face";
    // Erasing returns the next element, so the iterator is advanced by hand only for pictures that
    // stay in the list.
    for (auto it = pictures.begin(); it != pictures.end();) {
        if (it->find(faceFolder) == std::wstring::npos) {
            ++it;
            continue;
        }
        // The token in the text and the list entry have to change together: a picture left in the
        // list would still be uploaded although the text no longer refers to it.
        ReplaceAllW(markup, CChatMarkup::PictureToken(*it), CChatMarkup::FaceFileToken(GetFileTitle(it->c_str())));
        it = pictures.erase(it);
    }
    // True means that real pictures remain to be uploaded; false means that the text can go as it
    // is.
    return !pictures.empty();
}

// A message for a window that is not in front: its taskbar entry and caption flash five times.
void CChatCommon::FlashIfNotInFront() {
    constexpr UINT kFlashCount = 5;
    constexpr DWORD kFlashPeriodMs = 500;
    if (::GetForegroundWindow() == m_hWnd) {
        return;
    }
    FLASHWINFO info{};
    info.cbSize = sizeof(info);
    info.hwnd = m_hWnd;
    info.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
    info.uCount = kFlashCount;
    info.dwTimeout = kFlashPeriodMs;
    ::FlashWindowEx(&info);
}
