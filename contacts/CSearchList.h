// The result list of the search popup ("SearchList"): one show-html row per hit, the hit as the row's
// tag, owned by the list and freed with its row.
#pragma once

#include "foundation/CInertialListUI.h"
#include "foundation/CSearchResult.h"

class CSearchList : public CInertialListUI {
public:
    static constexpr int kRowHeight = 28;

    CSearchList();
    ~CSearchList() override;

    // Takes the result; false (and the result freed) when the list refuses the row.
    bool AddResult(CSearchResult* result, int index);
    static CSearchResult* ResultOf(DuiLib::CControlUI* row);

    bool Add(DuiLib::CControlUI* control) override;
    bool AddAt(DuiLib::CControlUI* control, int index) override;
    bool Remove(DuiLib::CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;
};
