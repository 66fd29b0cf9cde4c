// The main window's side of the trade: the inquiry-record button's picture and the trade windows,
// which the trade subsystem opens and checks itself.
#include "core/interfaces/ITradeDesk.h"
#include "core/mainwindow/MainFrame.h"
#include "win32/ui_thread.h"

void MainFrame::SetXunbaoRecUnread(bool unread) {
    KORVANE_DCHECK_UI_THREAD();
    if (m_btnXunbaoRec != nullptr)
        m_btnXunbaoRec->SetAttribute(L"normalimage", unread ? L"file='xunbaorec_red.png' dest='0,0,20,20'"
                                                            : L"file='xunbaorec.png' dest='0,0,20,20'");
}

void MainFrame::ShowXunjiaDialog() {
    KORVANE_DCHECK_UI_THREAD();
    if (!m_signedIn)
        return;
    if (ITradeDesk* desk = ITradeDesk::Installed())
        desk->ShowXunjiaDialog(std::wstring(), std::wstring(), std::wstring(), std::wstring());
}

void MainFrame::ShowBuyIcDialog() {
    KORVANE_DCHECK_UI_THREAD();
    if (!m_signedIn)
        return;
    if (ITradeDesk* desk = ITradeDesk::Installed())
        desk->ShowBuyIcDialog();
}

void MainFrame::ShowBaojiaDialog(const PushPack::XunjiaInfo_s2c& inquiry) {
    KORVANE_DCHECK_UI_THREAD();
    if (ITradeDesk* desk = ITradeDesk::Installed())
        desk->ShowBaojiaDialog(inquiry);
}
