/*
 * Keeps a single reminder window for visitor clicks and adds each new click to its queue.
 * ShowClickQQInfo creates and places the window when none is open, then copies the click in; the
 * base class works with the queue through the overrides for counting, titles, display and
 * dropping.
 */
#include "trade/CXunjiaTipDialog.h"

#include <new>

#include "PushMsg.pb.h"
#include "foundation/CCopyDialog.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "trade/CSysTipDialog.h"
#include "trade/InquiryRules.h"

namespace {
CXunjiaTipDialog* g_xunjiaTip = nullptr;
}  // namespace

CXunjiaTipDialog::CXunjiaTipDialog() : CTradeTipBase(L"XunjiaTipDialog", L"xunjiatip.xml") {}

CXunjiaTipDialog::~CXunjiaTipDialog() = default;

CXunjiaTipDialog* CXunjiaTipDialog::Current() {
    return g_xunjiaTip;
}

CXunjiaTipDialog* CXunjiaTipDialog::ShowClickQQInfo(const PushPack::ClickQQInfo_s2c& click) {
    if (g_xunjiaTip == nullptr) {
        auto* tip = new (std::nothrow) CXunjiaTipDialog();
        if (!CreateTip(tip, L"xunjiatip"))
            return nullptr;
        // Stored only after creation succeeded, so a failed attempt leaves the pointer null and
        // the next click tries again.
        g_xunjiaTip = tip;
        // Between 0 and 2 system reminders may be open; their number tells Place how many are
        // already stacked.
        int stacked = 0;
        for (int instance : {CSysTipDialog::kPurchaseInstance, CSysTipDialog::kTradeInstance})
            stacked += CSysTipDialog::Current(instance) != nullptr ? 1 : 0;
        tip->Place(stacked);
    }
    g_xunjiaTip->AddClickQQInfo(click);
    return g_xunjiaTip;
}

void CXunjiaTipDialog::OnGone() {
    if (g_xunjiaTip == this)
        g_xunjiaTip = nullptr;
}

void CXunjiaTipDialog::AddClickQQInfo(const PushPack::ClickQQInfo_s2c& click) {
    // Room is made before the push, and the base is told of the item only once it is in the queue.
    MakeRoom();
    m_items.push_back(std::make_unique<PushPack::ClickQQInfo_s2c>(click));
    OnItemAdded();
}

void CXunjiaTipDialog::DropOldest() {
    if (!m_items.empty())
        m_items.pop_front();
}

void CXunjiaTipDialog::ShowItem(int position) {
    SelectPage(0);
    // Positions count from 1, as in the title "(2/5)", so position 2 reads m_items[1].
    Navigate(L"html/xunjiatip.html?" + Utf8ToWideString(InquiryRules::ClickQuery(*m_items[position - 1])));
}

std::wstring CXunjiaTipDialog::TitleOf(int position) const {
    wchar_t title[64];
    swprintf(title, sizeof title / sizeof title[0], L"访客点击提醒 (%d/%d)", position, ItemCount());
    return title;
}

bool CXunjiaTipDialog::OnTipClick(DuiLib::TNotifyUI&) {
    return false;
}

LRESULT CXunjiaTipDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    // Messages other than the copy notice stay unhandled and can be processed further.
    bHandled = FALSE;
    if (uMsg == ProgramMessage::kCardCopied) {
        CCopyDialog::ShowFor(m_hWnd, reinterpret_cast<DuiLib::CControlUI*>(wParam));
        bHandled = TRUE;
    }
    return 0;
}
