// The latest urgent purchases ("最新急购"): the web site's buyer page, the user's sent inquiries with
// the quotations received, and the inquiries received from others with the user's own quotations, the
// last two read from the record store page by page and filtered by a model text.
#pragma once

#include <string>

#include "core/dialogs/CSkinnedDialog.h"
#include "duilib/UICommon.h"
#include "trade/InquiryRecords.h"

class CXunjiaRootList;
class CBaojiaRootList;

class CBuyIcDialog : public CSkinnedDialog, public DuiLib::CWebBrowserEventHandler {
public:
    static constexpr int kPageSize = 20;

    CBuyIcDialog();
    ~CBuyIcDialog() override;

    static CBuyIcDialog* Current();
    static CBuyIcDialog* Show();

protected:
    bool OnClick(const DuiLib::CDuiString& name) override;
    void OnWindowInit() override;
    void OnGone() override;
    void InitWindow() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    void NavigateComplete2(IDispatch* pDisp, LPCTSTR url) override;

private:
    enum class Step { First, Next, Previous, Last };
    struct Tab {
        InquiryRecords::Kind kind;
        const wchar_t* search;
        const wchar_t* first;
        const wchar_t* down;
        const wchar_t* up;
        const wchar_t* tail;
        InquiryRecords::Filter filter;
        int count = 0;
        int page = -1;
    };
    void Count(Tab& tab);
    void Page(Tab& tab, Step step);
    void Search(Tab& tab);
    void UpdateButtons(const Tab& tab);
    void Quote(int xunjiaId);
    // A BOM row's model opens the buyer's file, when its address is a web address.
    void OpenBomFile(DuiLib::CControlUI* row);
    void SelectTab(int index, Tab* tab);

    Tab m_sentTab;
    Tab m_receivedTab;
    std::wstring m_pageAddress;
    CXunjiaRootList* m_sentList = nullptr;
    CBaojiaRootList* m_receivedList = nullptr;
};
