// The user's sent inquiries, one row each, with the quotations received for it nested below.
#pragma once

#include "recordstore/RecordTypes.h"
#include "trade/CTradeRowList.h"

class CXunjiaRootList : public CTradeRowList, public DuiLib::IDialogBuilderCallback {
public:
    explicit CXunjiaRootList(DuiLib::CPaintManagerUI* manager);

    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    bool RemoveAt(int index) override;
    bool AddItem(const st_SendXunjia& record, int index);
};
