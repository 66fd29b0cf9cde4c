// The purchases gathered from the outside chat service, one row each with model, quantity and request,
// time, contact, QQ number, telephone, the text as posted and an unread mark. The message manager's
// purchase page hosts it (custom control "RaveltoRootList").
#pragma once

#include "recordstore/RecordTypes.h"
#include "trade/CTradeRowList.h"

class CRaveltoRootList : public CTradeRowList {
public:
    static constexpr int kRowWithTextPx = 76;
    static constexpr int kRowPx = 58;

    explicit CRaveltoRootList(DuiLib::CPaintManagerUI* manager);

    bool AddItem(const st_QqXunjiaInfo& record, int index);
    void ResetItemColors();
};
