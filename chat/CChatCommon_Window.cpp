// What every chat window does with its boxes and its people search box: the image control's callbacks,
// the input box as drop target, and the search box's events.
#include <com.h>
#include <win32/dialogs.h>

#include <cwchar>

#include "chat/CChatCommon.h"
#include "core/interfaces/IChatHost.h"
#include "chat/ChatDialogRules.h"
#include "chat/RichEditOperations.h"
#include "core/config/CClientConfig.h"
#include "core/interfaces/IChatSearchPopup.h"
#include "imageole/IRichEditOleCallback2.h"
#include "foundation/NotifyKind.h"

namespace {

// PrepareBoxes adds these bits to the two boxes that show messages. The link bit works together
// with the automatic link detection switched on there: detection marks an address as a link, and
// the mask lets its events through.
constexpr DWORD kViewEventMask = 0x4030008;  // link, mouse, key and scroll events

// These three values travel as the WPARAM of ProgramMessage::kSearchKey, so the window that
// receives the message must use the same numbers.
constexpr WPARAM kSearchKeyUp = 1;
constexpr WPARAM kSearchKeyDown = 2;
constexpr WPARAM kSearchKeyReturn = 3;

// Null stands both for no installed popup and for a popup that has no window yet, so callers need
// to test only one handle before posting.
HWND SearchPopupWindow() {
    IChatSearchPopup* popup = IChatSearchPopup::Installed();
    return popup != nullptr ? popup->Window() : nullptr;
}

}  // namespace

// Each box gets the image control's callback, which carries pictures through the clipboard and tells
// this window of pastes. Without the image control the boxes work without it.
void CChatCommon::InstallOleCallbacks() {
    // Each box gets a callback object of its own, because a callback is tied to one box's text
    // services. A missing box or a failed creation skips only that box, and the loop goes on to
    // the next.
    for (DuiLib::CRichEditUI* box : {m_viewBox, m_inputBox, m_historyBox}) {
        if (box == nullptr) {
            continue;
        }
        IRichEditOleCallback2* callback = nullptr;
        if (FAILED(CoCreateInstance(CLSID_ImageOle, nullptr, CLSCTX_INPROC_SERVER, IID_IRichEditOleCallback2,
                                    reinterpret_cast<void**>(&callback))) ||
            callback == nullptr) {
            continue;
        }
        callback->SetWindow(m_hWnd);
        // GetTextServices hands out a counted reference here, so it is released as soon as the
        // callback has been given the pointer.
        if (ITextServices* services = box->GetTextServices()) {
            callback->SetTextServices(services);
            services->Release();
        }
        LRESULT ignored = 0;
        // The rich edit takes its own reference on the callback during EM_SETOLECALLBACK. The
        // Release below therefore drops only the creation reference, and the object lives on with
        // the box.
        box->TxSendMessage(EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(callback), &ignored);
        callback->Release();
    }
}

// Things dragged onto the window land in the input box (files go to the transfer step by
// WM_DROPFILES). Text services without a drop target leave the window without one.
void CChatCommon::RegisterInputDropTarget() {
    ITextServices* services = m_inputBox != nullptr ? m_inputBox->GetTextServices() : nullptr;
    if (services == nullptr) {
        return;
    }
    IDropTarget* target = nullptr;
    if (SUCCEEDED(services->TxGetDropTarget(&target)) && target != nullptr) {
        // The drop target belongs to the text services, but it is registered for the whole window,
        // so a drop anywhere on it reaches the input box. OLE keeps its own reference to the
        // target, which is why the local one can be released straight away. The calling thread
        // must have been set up with OleInitialize.
        RegisterDragDrop(m_hWnd, target);
        target->Release();
    }
    services->Release();
}

// Passes Return and the arrow keys from the search box to the popup, so the list can be steered
// while the edit keeps the focus. Both events count as handled even with no popup open; any other
// event returns false and stays with the caller.
bool CChatCommon::SteerSearchPopup(const DuiLib::TNotifyUI& msg) {
    if (Is(msg, DUI_MSGTYPE_RETURN)) {
        if (HWND popup = SearchPopupWindow()) {
            ::PostMessageW(popup, ProgramMessage::kSearchKey, kSearchKeyReturn, 0);
        }
        return true;
    }
    if (Is(msg, DUI_MSGTYPE_KEYUPDOWN)) {
        if (HWND popup = SearchPopupWindow()) {
            // The notification is not asked which arrow it was; the key state is read instead,
            // where the high bit means the key is down. With both arrows held, up wins. With
            // neither held, nothing is posted, yet the event still counts as handled.
            if ((::GetKeyState(VK_UP) & 0x8000) != 0) {
                ::PostMessageW(popup, ProgramMessage::kSearchKey, kSearchKeyUp, 0);
            } else if ((::GetKeyState(VK_DOWN) & 0x8000) != 0) {
                ::PostMessageW(popup, ProgramMessage::kSearchKey, kSearchKeyDown, 0);
            }
        }
        return true;
    }
    return false;
}

// The close is posted, not sent, so the popup still exists when this returns and goes away once
// its message is processed.
void CChatCommon::CloseSearchPopup() {
    if (HWND popup = SearchPopupWindow()) {
        ::PostMessageW(popup, WM_CLOSE, 0, 0);
    }
}

// Puts the search area back to its resting look: prompt and OK button shown, close button hidden.
// The edit itself is not touched here; the focus-loss branch of HandleSearchBoxEvent hides it
// before calling this.
void CChatCommon::ShowSearchTip(const SearchBoxControls& box) {
    if (box.tip != nullptr) {
        box.tip->SetText(ChatDialogRules::kSearchPrompt);
        box.tip->SetVisible(true);
    }
    if (box.ok != nullptr) {
        box.ok->SetVisible(true);
    }
    if (box.close != nullptr) {
        box.close->SetVisible(false);
    }
}

// Returns true when the event belonged to the search box and needs no further handling. Events of
// the edit are sorted out first, then clicks on the prompt and on the close button.
bool CChatCommon::HandleSearchBoxEvent(DuiLib::TNotifyUI& msg, const SearchBoxControls& box) {
    DuiLib::CControlUI* const m_searchEdit = box.edit;
    DuiLib::CControlUI* const m_searchTip = box.tip;
    DuiLib::CControlUI* const m_searchOkBtn = box.ok;
    DuiLib::CControlUI* const m_searchClose = box.close;
    if (msg.pSender == m_searchEdit) {
        if (Is(msg, DUI_MSGTYPE_TEXTCHANGED)) {
            const std::wstring text = m_searchEdit->GetText().str();
            // Empty text neither reopens the popup nor replaces the remembered search. That
            // matters because a click on the prompt empties the edit: the last search must survive
            // it to be offered again.
            if (!text.empty()) {
                // The popup is given the edit's own rectangle, so it can be placed relative to the
                // box being typed in.
                const RECT rc = m_searchEdit->GetPos();
                ShowSearchPopup(text, rc.left, rc.top, rc.right, rc.bottom);
                CClientConfig::Instance().lastSearchText = text;
            }
        } else if (Is(msg, DUI_MSGTYPE_KILLFOCUS)) {
            // Losing the focus ends the search: the edit gives way to the prompt and the popup is
            // told to close. The remembered text stays in the configuration for the next click on
            // the prompt.
            m_searchEdit->SetVisible(false);
            ShowSearchTip(box);
            CloseSearchPopup();
        } else if (!SteerSearchPopup(msg)) {
            return false;
        }
        return true;
    }
    if (Is(msg, DUI_MSGTYPE_CLICK) && msg.pSender == m_searchTip) {
        // The prompt and the edit take turns being visible. The edit is emptied first, then shown,
        // and only then given the focus.
        m_searchTip->SetVisible(false);
        if (m_searchEdit != nullptr) {
            m_searchEdit->SetText(L"");
            m_searchEdit->SetVisible(true);
            m_searchEdit->SetFocus();
            const std::wstring& last = CClientConfig::Instance().lastSearchText;
            // The last search opens the popup again although the edit itself is empty, so earlier
            // results come back without typing. On the first use nothing is remembered and no
            // popup appears.
            if (!last.empty()) {
                const RECT rc = m_searchEdit->GetPos();
                ShowSearchPopup(last, rc.left, rc.top, rc.right, rc.bottom);
            }
        }
        if (m_searchClose != nullptr) {
            m_searchClose->SetVisible(true);
        }
        if (m_searchOkBtn != nullptr) {
            m_searchOkBtn->SetVisible(false);
        }
        return true;
    }
    // This branch only swaps the prompt and the buttons; hiding the edit and closing the popup are
    // the work of the focus-loss branch above.
    if (Is(msg, DUI_MSGTYPE_CLICK) && msg.pSender == m_searchClose) {
        ShowSearchTip(box);
        return true;
    }
    return false;
}

// Fills markup and sources from the input box and returns true only when CheckSend allows sending.
// Both are filled even when the message is then refused, so the caller must look at the result
// before using them.
bool CChatCommon::TakeSendableInput(bool signedIn, int kind, std::wstring& markup,
                                    std::vector<std::wstring>& sources) {
    if (m_inputBox == nullptr) {
        return false;
    }
    // While signed out the box is not read at all, and the check below then works with whatever
    // markup the caller passed in.
    if (signedIn) {
        if (ITextServices* services = m_inputBox->GetTextServices()) {
            RichEditToMessageText(services, markup);
            services->Release();
        }
    }
    // The pictures have to be collected before the check, since CheckSend is given their number.
    if (signedIn && !markup.empty()) {
        CollectPicturePaths(markup, sources);
    }
    const ChatDialogRules::SendCheck check =
        ChatDialogRules::CheckSend(signedIn, kind, markup, sources.size());
    // A null notice means there is nothing to tell the user; otherwise the reason is written into
    // the chat.
    if (const wchar_t* notice = ChatDialogRules::RefusalNotice(check)) {
        AppendNotice(notice);
    }
    if (check == ChatDialogRules::SendCheck::kSend) {
        return true;
    }
    // After a refusal the focus returns to the input box so that the text can be corrected. Being
    // offline is the exception, as editing would not help there.
    if (check != ChatDialogRules::SendCheck::kOffline) {
        m_inputBox->SetFocus();
    }
    return false;
}

void CChatCommon::PrepareBoxes() {
    for (DuiLib::CRichEditUI* box : {m_viewBox, m_inputBox, m_historyBox}) {
        if (box != nullptr) {
            box->SetLimitText(-1);
        }
    }
    // The input box is left out: link detection and the extra events are only for the boxes that
    // show messages.
    for (DuiLib::CRichEditUI* box : {m_viewBox, m_historyBox}) {
        if (box != nullptr) {
            // The new bits are added to the current mask, because setting kViewEventMask alone
            // would switch off events the box already reports.
            box->SetEventMask(box->GetEventMask() | kViewEventMask);
            LRESULT ignored = 0;
            box->TxSendMessage(EM_AUTOURLDETECT, TRUE, 0, &ignored);
        }
    }
}

// Returns the host's background colour, or 0 when no host is installed or it has none to give; in
// that case only the image is set. The caller must pass a control that exists.
DWORD CChatCommon::ShowChatBackground(DuiLib::CControlUI* bg) {
    bg->SetBkImage(L"file='chatbg.png' corner='400,300,6,6'");
    DWORD colour = 0;
    IChatHost* main = IChatHost::Installed();
    if (main != nullptr && main->MainBackgroundColor(colour)) {
        bg->SetBkColor(colour);
    }
    return colour;
}

// ---- Font bar --------------------------------------------------------------------------------------

void CChatCommon::LoadFontBar(const FontBarControls& bar) {
    const ChatMsgPack::TxtFontAttr& font = CClientConfig::Instance().chatFont;
    // Filling the controls can raise the same events as a user's choice. While this flag is set,
    // HandleFontBarEvent claims those events without acting on them, so loading does not store the
    // font again or mark it as changed.
    m_loadingFontBar = true;
    if (bar.bold != nullptr && font.fontwei() != 0) {
        bar.bold->Selected(true, false);
    }
    if (bar.underline != nullptr && font.fontline() != 0) {
        bar.underline->Selected(true, false);
    }
    if (bar.italic != nullptr && font.fontitalic() != 0) {
        bar.italic->Selected(true, false);
    }
    if (bar.type != nullptr) {
        // The stored family number is used directly as the list position, and HandleFontBarEvent
        // turns the position back into a family. The entries in the skin must therefore stand in
        // the order of the FontFamily values.
        bar.type->SelectItem(static_cast<int>(font.fontfam()));
    }
    if (bar.size != nullptr) {
        // Unlike the family, a size is not a list position, so FontSizeEntry looks up its entry;
        // the event handler goes the other way by reading the number from the item's text.
        bar.size->SelectItem(ChatDialogRules::FontSizeEntry(static_cast<int>(font.fontsz())));
    }
    m_loadingFontBar = false;
}

// Each accepted change is written to the shared configuration, marked in changedBits and then
// applied. Bits are only added, so a caller can gather several changes in one variable, which must
// not be null.
bool CChatCommon::HandleFontBarEvent(DuiLib::TNotifyUI& msg, const FontBarControls& bar, int* changedBits) {
    if (m_loadingFontBar) {
        return msg.pSender == bar.type || msg.pSender == bar.size || msg.pSender == bar.bold ||
               msg.pSender == bar.italic || msg.pSender == bar.underline;
    }
    ChatMsgPack::TxtFontAttr& font = CClientConfig::Instance().chatFont;
    if (Is(msg, DUI_MSGTYPE_ITEMSELECT) && msg.pSender == bar.type) {
        const int face = bar.type->GetCurSel();
        // A list with nothing selected gives a negative index, and the number must also be a known
        // family before it is cast.
        if (face >= 0 && Msg::FontFamily_IsValid(face)) {
            font.set_fontfam(static_cast<Msg::FontFamily>(face));
            *changedBits |= ChatDialogRules::kFontFaceBit;
            ApplyOwnFont(false);  // which also stores it
        }
        return true;
    }
    if (Is(msg, DUI_MSGTYPE_ITEMSELECT) && msg.pSender == bar.size) {
        // The size is read from the entry's text, so an entry "12" gives 12. No selected item, or
        // text without leading digits, gives 0. The validity test decides before anything is
        // stored.
        DuiLib::CControlUI* item = bar.size->GetItemAt(bar.size->GetCurSel());
        const int size =
            item != nullptr ? static_cast<int>(std::wcstol(item->GetText().GetData(), nullptr, 10)) : 0;
        if (Msg::FontSize_IsValid(size)) {
            font.set_fontsz(static_cast<Msg::FontSize>(size));
            *changedBits |= ChatDialogRules::kFontSizeBit;
            ApplyOwnFont(false);  // which also stores it
        }
        return true;
    }
    if (Is(msg, DUI_MSGTYPE_SELECTCHANGED) && msg.pSender == bar.bold) {
        font.set_fontwei(static_cast<Msg::FontWeight>(bar.bold->IsSelected() ? 1 : 0));
        *changedBits |= ChatDialogRules::kBoldBit;
        ApplyOwnFont(true);  // which also stores it
        return true;
    }
    if (Is(msg, DUI_MSGTYPE_SELECTCHANGED) && msg.pSender == bar.underline) {
        font.set_fontline(static_cast<Msg::FontUnderLine>(bar.underline->IsSelected() ? 1 : 0));
        *changedBits |= ChatDialogRules::kUnderlineBit;
        ApplyOwnFont(true);  // which also stores it
        return true;
    }
    if (Is(msg, DUI_MSGTYPE_SELECTCHANGED) && msg.pSender == bar.italic) {
        font.set_fontitalic(static_cast<Msg::FontItalic>(bar.italic->IsSelected() ? 1 : 0));
        *changedBits |= ChatDialogRules::kItalicBit;
        ApplyOwnFont(true);  // which also stores it
        return true;
    }
    if (Is(msg, DUI_MSGTYPE_CLICK) && msg.pSender == bar.colour) {
        // Static, so the user's custom colours last until the program ends and are shared by all
        // chat windows.
        static COLORREF customColours[16] = {};
        CHOOSECOLORW choose{};
        choose.lStructSize = CHOOSECOLORW_STRUCT_SIZE;
        choose.hwndOwner = m_hWnd;
        choose.rgbResult = font.fontcolor();
        choose.lpCustColors = customColours;
        // CC_RGBINIT makes the dialog start at the current font colour; without it rgbResult would
        // be ignored on opening. Cancelling returns FALSE and leaves font and bits unchanged, but
        // the click still counts as handled.
        choose.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
        if (ChooseColorW(&choose)) {
            font.set_fontcolor(choose.rgbResult);
            *changedBits |= ChatDialogRules::kColourBit;
            ApplyOwnFont(true);  // which also stores it
        }
        return true;
    }
    return false;
}

DuiLib::CDuiString CChatCommon::GetSkinFolder() {
    return DialogSkinFolder();
}

void CChatCommon::InitWindow() {
    InitShadow();
}

LRESULT CChatCommon::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The base class has to run first, because it carries out the maximise or restore; only then
    // does IsZoomed tell the new state.
    const LRESULT result = WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
    const bool zoomed = ::IsZoomed(m_hWnd) != FALSE;
    if (m_maxBtn != nullptr && m_restoreBtn != nullptr) {
        m_maxBtn->SetVisible(!zoomed);
        m_restoreBtn->SetVisible(zoomed);
    }
    return result;
}

// FindControl is not a const method, hence the cast. The result is null when the loaded skin has
// no control of that name.
DuiLib::CControlUI* CChatCommon::Find(const wchar_t* name) const {
    return const_cast<DuiLib::CPaintManagerUI&>(m_PaintManager).FindControl(name);
}

// Must run after the skin is loaded and before the methods that use these members. A name the skin
// lacks leaves its member null, so users of a control have to test it.
void CChatCommon::BindCommonControls() {
    auto& pm = m_PaintManager;
    m_view = pm.FindControl<DuiLib::CRichEditUI>(L"view_richedit");
    m_input = pm.FindControl<DuiLib::CRichEditUI>(L"input_richedit");
    m_historyView = pm.FindControl<DuiLib::CRichEditUI>(L"rechatrecord");
    m_fontBar = Find(L"fontbar");
    m_fontType = pm.FindControl<DuiLib::CComboUI>(L"font_type");
    m_fontSize = pm.FindControl<DuiLib::CComboUI>(L"font_size");
    m_bold = pm.FindControl<DuiLib::COptionUI>(L"boldbtn");
    m_italic = pm.FindControl<DuiLib::COptionUI>(L"italicbtn");
    m_underline = pm.FindControl<DuiLib::COptionUI>(L"underlinebtn");
    m_colorBtn = Find(L"colorbtn");
    m_emotionBtn = pm.FindControl<DuiLib::COptionUI>(L"emotionbtn");
    m_sendBtn = Find(L"sendbtn");
    m_maxBtn = Find(L"maxbtn");
    m_restoreBtn = Find(L"restorebtn");
    m_recordBtn = pm.FindControl<DuiLib::COptionUI>(L"recordbtn");
    m_chatRecord = Find(L"chatrecord");
    m_chatSearch = Find(L"chatsearch");
    m_rightPart = Find(L"right_part");
    m_rigContact = Find(L"rigcontact");
    m_rigSetBox = Find(L"rigsetbox");
    m_hideRigBtn = Find(L"hiderigbtn");
    m_showRigBtn = Find(L"showrigbtn");
    m_searchEdit = Find(L"search_edit");
    m_searchTip = Find(L"search_tip");
    m_searchOkBtn = Find(L"searchokbtn");
    m_searchClose = Find(L"searchclose");
    m_serContact = Find(L"sercontact");
    m_bg = Find(L"bg");
    // Comes after the lookups because it passes on the three pointers they have just set.
    BindBoxes(m_view, m_input, m_historyView);
}

// Needs BindCommonControls to have run. The chat record starts hidden.
void CChatCommon::PrepareCommonWindow() {
    ApplySendKey();
    if (m_chatRecord != nullptr) {
        m_chatRecord->SetVisible(false);
    }
    BindHistoryControls();
    InstallOleCallbacks();
}

// m_bgColor is set only when the skin has a background control, and it becomes 0 when the host
// gives no colour.
void CChatCommon::ShowBoxesAndBackground() {
    PrepareBoxes();
    ApplyOwnFont(true);
    if (m_bg != nullptr) {
        m_bgColor = ShowChatBackground(m_bg);
    }
}
