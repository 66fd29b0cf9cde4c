// The inquiries others sent to the user, one row each with its unread mark, the inquirer's contact
// data and source, and under it the user's own quotations or the button to quote.
#pragma once

#include "recordstore/RecordTypes.h"
#include "trade/CTradeRowList.h"

class CBaojiaRootList : public CTradeRowList {
public:
    explicit CBaojiaRootList(DuiLib::CPaintManagerUI* manager);

    bool AddItem(const st_RecvXunjia& record, int index);
    bool ContainsItem(int xunjiaId) const;
    void ResetItemColors();
    void RefreshMyBaojia(int xunjiaId);

    // The inquiry a row shows.
    static int InquiryOf(DuiLib::CControlUI* row);

private:
    // Fills the row's own-quotation part; the number of quotations shown.
    int FillOwnQuotations(DuiLib::CControlUI* row, int xunjiaId, bool quotable);
};
