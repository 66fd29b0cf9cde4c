/*
 * Shows who confirmed a sent bulletin and who did not, as two rich text lists of clickable names.
 * ShowFor registers the one dialog, creates it hidden and runs it modal; its window initialisation
 * asks the server for the receipts. The answer arrives through ShowReceiptState, which splits the
 * receivers and has FillNames write each list and remember the character range of each name. A
 * later click is matched against those ranges to find the person and open a chat.
 */
#include "office/CShowReceiptDialog.h"

#include <richedit.h>

#include <cstdlib>
#include <cwchar>
#include <new>

#include "ChatMsg.pb.h"
#include "core/interfaces/IChatHost.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "foundation/CWindowRegistry.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "office/CBulletinRules.h"

namespace {

constexpr int kLinkSizePoints = 10;
constexpr const wchar_t* kLinkFace = L"宋体";
constexpr const wchar_t* kSeparator = L"，";

CSingleWindow<CShowReceiptDialog>& Single() {
    return CWindowRegistry::Instance().showReceiptDialog;
}

bool IsNamed(const DuiLib::TNotifyUI& msg, const wchar_t* name) {
    return msg.pSender != nullptr && msg.pSender->GetName().CompareNoCase(name) == 0;
}

// The name of a colleague, else of an outside person; empty when the id is neither.
std::wstring NameOf(int id) {
    const CSessionData& session = CSessionData::Instance();
    if (const COrgMemData* member = session.FindMember(id)) {
        return member->GetName();
    }
    if (const CUserBriefData* person = session.FindUserBrief(id)) {
        return person->RealName ? *person->RealName : std::wstring();
    }
    return std::wstring();
}

// The names' look (face, size, colour) over the whole text, and the link effect on one range of it.
void FormatRange(DuiLib::CRichEditUI* edit, long first, long end, bool link) {
    // Works on the current selection, so it leaves the selection on the range; FillNames resets it
    // at the end. With link set, the mask holds CFM_LINK alone, so the face, size and colour
    // filled in below are ignored for that call.
    edit->SetSel(first, end);
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof(CHARFORMAT2W);
    cf.dwMask = link ? CFM_LINK : (CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_LINK);
    std::wcsncpy(cf.szFaceName, kLinkFace, LF_FACESIZE - 1);
    // Rich edit heights are in twips, a twentieth of a point: 10 points give 200.
    cf.yHeight = kLinkSizePoints * 20;
    cf.crTextColor = CShowReceiptDialog::kLinkColour;
    cf.dwEffects = link ? CFE_LINK : 0;
    LRESULT ignored = 0;
    edit->TxSendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf), &ignored);
}

}  // namespace

CShowReceiptDialog* CShowReceiptDialog::Current() {
    return Single().Get();
}

void CShowReceiptDialog::ShowFor(HWND owner, const st_SendNotify& record,
                                 ObserverImpl<int, SkinChangedParam>* observer) {
    if (Current() != nullptr) {
        return;
    }
    auto* dialog = new (std::nothrow) CShowReceiptDialog;
    if (dialog == nullptr) {
        return;
    }
    dialog->SetRecord(record);
    // Set before the window exists, so that an answer arriving at once finds it.
    Single().Set(dialog);
    // Created without WS_VISIBLE so that the window is centred before it is first seen. If
    // creation fails, the registration made above is taken back, or Current would go on naming a
    // dialog without a window.
    if (dialog->Create(owner, L"查看回执", kDialogStyle & ~WS_VISIBLE, 0, 0, 0, 0, 0) == nullptr) {
        Single().Clear();
        return;
    }
    if (observer != nullptr) {
        observer->AddReceiver(dialog);
    }
    dialog->CenterWindow();
    dialog->ShowModal();
}

void CShowReceiptDialog::OnGone() {
    if (Single().Get() == this) {
        Single().Clear();
    }
}

void CShowReceiptDialog::OnWindowInit() {
    if (DuiLib::CControlUI* bg = m_PaintManager.FindControl(L"bg")) {
        bg->SetBkImage(L"file='dlgbk0.png' corner='200,100,6,6'");
    }
    if (DuiLib::CControlUI* title = m_PaintManager.FindControl(L"lbTitle")) {
        title->SetText(Utf8ToWideString(m_record.Title).c_str());
    }
    if (DuiLib::CControlUI* time = m_PaintManager.FindControl(L"lbsendtime")) {
        time->SetText(CBulletinRules::ShortTime(m_record.SendTime).c_str());
    }
    for (const wchar_t* name : {L"rerecvmember", L"renorecvmember"}) {
        if (auto* edit = m_PaintManager.FindControl<DuiLib::CRichEditUI>(name)) {
            edit->SetLimitText(-1);
            // A rich edit sends EN_LINK only when ENM_LINK is in its event mask; without it a
            // click on a name would never reach HandleMessage.
            edit->SetEventMask(edit->GetEventMask() | ENM_LINK | ENM_MOUSEEVENTS | ENM_KEYEVENTS |
                               ENM_SCROLLEVENTS);
        }
    }
    COperatorApp::Instance().SendGetNotifyReceipt(m_record.ReceiptId);
}

void CShowReceiptDialog::FillNames(const wchar_t* editName, const std::vector<std::string>& ids,
                                   std::vector<ReceiptLink>& links) {
    auto* edit = m_PaintManager.FindControl<DuiLib::CRichEditUI>(editName);
    if (edit == nullptr) {
        return;
    }
    // The whole text at once, then the link ranges: a thousand names stay one layout, not a thousand.
    links.clear();
    std::wstring text;
    for (const std::string& idText : ids) {
        const int id = std::atoi(idText.c_str());
        const std::wstring name = NameOf(id);
        if (name.empty()) {
            continue;
        }
        // Ranges are character offsets with the end excluded. Two names of two characters give 0
        // to 2 and 3 to 5, the separator taking position 2. Ids without a name are skipped and get
        // no range.
        const long first = static_cast<long>(text.size());
        text += name;
        links.push_back({id, first, static_cast<long>(text.size())});
        text += kSeparator;
    }
    edit->SetText(text.c_str());
    // The plain format goes first because its mask also clears the link effect; applied after the
    // loop it would wipe out the links.
    FormatRange(edit, 0, static_cast<long>(text.size()), false);
    for (const ReceiptLink& link : links) {
        FormatRange(edit, link.first, link.end, true);
    }
    edit->SetSel(0, 0);
}

void CShowReceiptDialog::ShowReceiptState(const ChatMsgPack::GetNotifyReceiptResp& answer) {
    // An answer for another bulletin leaves the lists as they are.
    if (answer.receiptstr() == m_record.ReceiptId) {
        const CBulletinRules::Tally tally = CBulletinRules::CountReceipts(m_record.MemStr, answer.memstr());
        if (DuiLib::CControlUI* count = m_PaintManager.FindControl(L"lbrecv")) {
            count->SetText(tally.countText.c_str());
        }
        FillNames(L"rerecvmember", tally.confirmed, m_confirmed);
        FillNames(L"renorecvmember", tally.unconfirmed, m_unconfirmed);
    }
    if (DuiLib::CControlUI* loading = m_PaintManager.FindControl(L"verLoading")) {
        loading->SetVisible(false);
    }
}

void CShowReceiptDialog::OpenLink(const ENLINK& link) {
    const std::vector<ReceiptLink>* links = nullptr;
    for (const auto& [name, list] :
         {std::pair{L"rerecvmember", &m_confirmed}, std::pair{L"renorecvmember", &m_unconfirmed}}) {
        auto* box = m_PaintManager.FindControl<DuiLib::CRichEditUI>(name);
        // Both boxes are windowless and report through the same window, so the window handle
        // cannot tell them apart; the text services pointer in idFrom does.
        if (box != nullptr && reinterpret_cast<UINT_PTR>(box->GetTextServices()) == link.nmhdr.idFrom)
            links = list;
    }
    if (links == nullptr) {
        return;
    }
    for (const ReceiptLink& entry : *links) {
        // The control reports the whole run of linked characters. The unlinked separator keeps
        // neighbouring names in separate runs, so a run equals one stored range exactly.
        if (entry.first == link.chrg.cpMin && entry.end == link.chrg.cpMax) {
            const int own = static_cast<int>(CSessionData::Instance().GetMyUserInfo().memid());
            IChatHost* host = IChatHost::Installed();
            if (entry.personId != own && host != nullptr) {
                host->OpenChatDialog(entry.personId);
            }
            return;
        }
    }
}

LRESULT CShowReceiptDialog::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Swallows a double click on the caption, which would otherwise maximise the dialog.
    if (uMsg == WM_NCLBUTTONDBLCLK) {
        return 0;
    }
    if (uMsg == WM_NOTIFY && lParam != 0) {
        const auto* link = reinterpret_cast<const ENLINK*>(lParam);
        // The code is tested before msg is read: other notifications carry smaller structures, and
        // the fields after the header exist only for EN_LINK.
        if (link->nmhdr.code == EN_LINK && link->msg == WM_LBUTTONDOWN && link->nmhdr.hwndFrom == m_hWnd) {
            OpenLink(*link);
        }
    }
    return CWndShadowEx::HandleMessage(uMsg, wParam, lParam);
}

void CShowReceiptDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_WINDOWINIT) {
        OnWindowInit();
    } else if (msg.sType == DUI_MSGTYPE_CLICK && IsNamed(msg, L"closebtn")) {
        Close();
    } else if (msg.sType == DUI_MSGTYPE_SELECTCHANGED &&
               (IsNamed(msg, L"optrevc") || IsNamed(msg, L"optnorecv"))) {
        if (auto* tabs = m_PaintManager.FindControl<DuiLib::CTabLayoutUI>(L"tabrecepet")) {
            const int page = IsNamed(msg, L"optrevc") ? 0 : 1;
            if (tabs->GetCurSel() != page) {
                tabs->SelectItem(page);
            }
        }
    }
}
