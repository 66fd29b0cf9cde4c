// The quotations received for one sent inquiry, nested in its row of the sent-inquiry list.
#pragma once

#include "recordstore/RecordTypes.h"
#include "trade/CTradeRowList.h"

class CXunjiaList : public CTradeRowList {
public:
    static constexpr int kRowHeightPx = 68;
    static constexpr int kHighestVipGrade = 4;

    explicit CXunjiaList(DuiLib::CPaintManagerUI* manager);

    bool AddItem(const st_Baojia& record, int index);
};
