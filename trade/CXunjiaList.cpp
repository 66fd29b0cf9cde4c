/*
 * Builds one row for a stored quotation and inserts it at the given place. AddItem fills whichever
 * named controls the built row has, so a missing label is skipped, and only a failed build or
 * insert makes it return false.
 */
#include "trade/CXunjiaList.h"

#include <set>

#include "foundation/ShowHtmlEscape.h"
#include "foundation/TextConvert.h"
#include "foundation/TextSplit.h"
#include "trade/TradeRowTexts.h"

CXunjiaList::CXunjiaList(DuiLib::CPaintManagerUI* manager) : CTradeRowList(manager, L"XunjiaListItem.xml") {}

bool CXunjiaList::AddItem(const st_Baojia& record, int index) {
    DuiLib::CControlUI* row = BuildRow();
    if (row == nullptr)
        return false;
    // The row carries the inquiry's id, while the company label below carries the id of the
    // company that answered.
    row->SetTag(static_cast<UINT_PTR>(record.XunjiaId));
    if (DuiLib::CControlUI* company = Sub(row, L"baojiaComp")) {
        company->SetText(EscapeShowHtml(Utf8ToWideString(record.CompName)).c_str());
        company->SetTag(static_cast<UINT_PTR>(record.RespCompId));
    }
    SetSubText(row, L"baojiamore", TradeRowTexts::QuotationMore(record));
    if (DuiLib::CControlUI* vip = Sub(row, L"VipType"); vip != nullptr && record.VipType > 0) {
        // Grades 1 to 4 pick v1.gif to v4.gif; a higher grade shows the badge with the image it
        // already has.
        if (record.VipType <= kHighestVipGrade)
            vip->SetBkImage((L"v" + std::to_wstring(record.VipType) + L".gif").c_str());
        vip->SetVisible(true);
    }
    if (DuiLib::CControlUI* authorised = Sub(row, L"ctAuth"))
        authorised->SetVisible(record.Auth != 0);
    SetSubText(row, L"txtbaojiactn", TradeRowTexts::QuotationLine(record));
    DuiLib::CControlUI* first = Sub(row, L"baojiaqq1");
    DuiLib::CControlUI* second = Sub(row, L"baojiaqq2");
    if (second != nullptr) {
        second->SetVisible(false);
        if (first != nullptr)
            first->SetVisible(false);
    }
    if (!record.QQ.empty() && first != nullptr && second != nullptr) {
        // The set drops duplicates and sorts as text: "300,200,300" puts 200 on the first button
        // and 300 on the second, and a third distinct number would get none.
        std::set<std::string> numbers;
        SplitByCommas(record.QQ, numbers);
        DuiLib::CControlUI* buttons[] = {first, second};
        int shown = 0;
        for (const std::string& number : numbers) {
            if (shown == 2)
                break;
            buttons[shown]->SetVisible(true);
            buttons[shown++]->SetToolTip(Utf8ToWideString(number).c_str());
        }
    }
    row->SetFixedHeight(kRowHeightPx);
    return InsertRow(row, index);
}
