/*
 * Builds a row for each sent inquiry and fills the list nested in it with the quotations stored
 * under that inquiry's id. The list passes itself to its base as builder callback, so
 * CreateControl can supply the nested list that AddItem then looks up by name.
 */
#include "trade/CXunjiaRootList.h"

#include <cwchar>
#include <list>

#include "foundation/ShowHtmlEscape.h"
#include "foundation/TextConvert.h"
#include "foundation/TimeText.h"
#include "recordstore/RecordStore.h"
#include "trade/CXunjiaList.h"
#include "trade/TradeRowTexts.h"

CXunjiaRootList::CXunjiaRootList(DuiLib::CPaintManagerUI* manager)
    : CTradeRowList(manager, L"XunjiaRootListItem.xml", this) {}

DuiLib::CControlUI* CXunjiaRootList::CreateControl(LPCTSTR pstrClass) {
    if (pstrClass != nullptr && std::wcscmp(pstrClass, L"XunjiaList") == 0)
        return new CXunjiaList(m_manager);
    // Null tells the builder that this class name is not handled here.
    return nullptr;
}

bool CXunjiaRootList::RemoveAt(int index) {
    DuiLib::CControlUI* row = GetItemAt(index);
    if (!IsRow(row))
        return false;
    // The nested rows go first, while the row that holds their list still exists.
    if (auto* nested = dynamic_cast<CXunjiaList*>(Sub(row, L"xunjialist")))
        nested->RemoveAll();
    return CTradeRowList::RemoveAt(index);
}

bool CXunjiaRootList::AddItem(const st_SendXunjia& record, int index) {
    DuiLib::CControlUI* row = BuildRow();
    if (row == nullptr)
        return false;
    row->SetTag(static_cast<UINT_PTR>(record.XunjiaId));
    SetSubText(row, L"xunjiamodel", EscapeShowHtml(Utf8ToWideString(record.IcModel)));
    SetSubText(row, L"xunjiamore", TradeRowTexts::SentMore(record));
    SetSubText(row, L"xunjiatime", FormatLocalTime(record.XunjiaTime, L"%Y-%m-%d %H:%M"));
    auto* nested = dynamic_cast<CXunjiaList*>(Sub(row, L"xunjialist"));
    std::list<st_Baojia*> quotations;
    if (nested != nullptr)
        GetBaojiaInfoById(record.XunjiaId, quotations);
    // Counts only the rows really inserted, so a failed one leaves no gap in the nested indexes
    // and the height below fits what is shown.
    int shown = 0;
    for (st_Baojia* quotation : quotations) {
        if (nested->AddItem(*quotation, shown))
            ++shown;
        // The store hands over allocated records, so each is freed here whether or not its row was
        // added.
        delete quotation;
    }
    if (shown == 0) {
        if (DuiLib::CControlUI* tip = Sub(row, L"nobaojiatip"))
            tip->SetVisible(true);
        if (nested != nullptr)
            nested->SetVisible(false);
    }
    row->SetFixedHeight(TradeRowTexts::SentRowHeight(shown));
    return InsertRow(row, index);
}
