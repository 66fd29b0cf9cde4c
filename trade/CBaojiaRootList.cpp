/*
 * Builds and refreshes the rows of received inquiries. AddItem fills a row from its record and
 * leaves the lower part to FillOwnQuotations, which shows either the user's quotations or the
 * button to quote and returns the count that sets the row's height. RefreshMyBaojia runs that same
 * step again on an existing row. Rows are found by the inquiry id kept as text in their user data,
 * while the row's tag holds the record's own Id.
 */
#include "trade/CBaojiaRootList.h"

#include <map>
#include <set>

#include "Msg.pb.h"
#include "core/session/CSessionData.h"
#include "foundation/TextConvert.h"
#include "foundation/TextSplit.h"
#include "foundation/TimeText.h"
#include "recordstore/RecordStore.h"
#include "trade/TradeRowTexts.h"

namespace {

// Controls whose tag is set to their row, so a click handler can get from the control to the row,
// as CBuyIcDialog does for xunjiamodel. The button btnbaojia is not among them because its tag
// carries the inquiry id.
constexpr const wchar_t* kTaggedFields[] = {L"xunjiamodel", L"btn_unread", L"buymore",    L"contact",
                                            L"compname",    L"btn_terqq1", L"btn_terqq2", L"txt_qq1",
                                            L"txt_qq2",     L"lbQqTip1",   L"lbQqTip2"};

}  // namespace

CBaojiaRootList::CBaojiaRootList(DuiLib::CPaintManagerUI* manager)
    : CTradeRowList(manager, L"BaojiaRootListItem.xml") {}

// Gives 0 for a null row and for user data that does not start with a number.
int CBaojiaRootList::InquiryOf(DuiLib::CControlUI* row) {
    return row != nullptr ? static_cast<int>(wcstol(row->GetUserData().GetData(), nullptr, 10)) : 0;
}

bool CBaojiaRootList::AddItem(const st_RecvXunjia& record, int index) {
    DuiLib::CControlUI* row = BuildRow();
    if (row == nullptr)
        return false;
    // Two different keys: the tag finds the record by its Id, the user data names the inquiry.
    // Mixing them up would look up the wrong record.
    row->SetTag(static_cast<UINT_PTR>(record.Id));
    row->SetUserData(std::to_wstring(record.XunjiaId).c_str());
    for (const wchar_t* name : kTaggedFields)
        if (DuiLib::CControlUI* field = Sub(row, name))
            field->SetTag(reinterpret_cast<UINT_PTR>(row));
    SetSubText(row, L"xunjiamodel", TradeRowTexts::ReceivedModel(record));
    if (DuiLib::CControlUI* unread = Sub(row, L"btn_unread"))
        unread->SetVisible(record.IsRead != 1);
    SetSubText(row, L"buymore", TradeRowTexts::ReceivedMore(record));
    SetSubText(row, L"xunjiatime", RelativeTimeText(record.XunjiaTime));
    if (DuiLib::CControlUI* source = Sub(row, L"ctterminal")) {
        const wchar_t* picture = TradeRowTexts::SourcePicture(record);
        source->SetVisible(picture != nullptr);
        if (picture != nullptr)
            source->SetBkImage(picture);
    }
    const std::wstring contact = TradeRowTexts::ReceivedContact(record);
    if (DuiLib::CControlUI* field = Sub(row, L"contact")) {
        field->SetText(contact.c_str());
        field->SetToolTip(contact.c_str());
    }
    const std::wstring company = TradeRowTexts::ReceivedCompany(record);
    if (DuiLib::CControlUI* field = Sub(row, L"compname")) {
        field->SetText(company.c_str());
        field->SetToolTip(company.c_str());
    }
    // The line is hidden only when both the company name and the Wechat entry are empty.
    if (record.CompName.empty() && record.Wechat.empty())
        if (DuiLib::CControlUI* line = Sub(row, L"hlcomp"))
            line->SetVisible(false);
    const wchar_t* const kQq[2][3] = {{L"btn_terqq1", L"txt_qq1", L"lbQqTip1"},
                                      {L"btn_terqq2", L"txt_qq2", L"lbQqTip2"}};
    // Both QQ places are hidden first, so the loop below only has to show those it fills.
    for (const auto& set : kQq)
        for (const wchar_t* name : set)
            if (DuiLib::CControlUI* control = Sub(row, name))
                control->SetVisible(false);
    if (!record.QQ.empty()) {
        // The set drops duplicates and sorts as text, not by value or by the order given. From
        // "300,100,200,100" it holds 100, 200, 300, and the row shows 100 and 200.
        std::set<std::string> numbers;
        SplitByCommas(record.QQ, numbers);
        int shown = 0;
        for (const std::string& number : numbers) {
            // The row has two places, and kQq[shown] would run past its end for a third number.
            if (shown == 2)
                break;
            const std::wstring text = Utf8ToWideString(number);
            if (DuiLib::CControlUI* button = Sub(row, kQq[shown][0])) {
                button->SetVisible(true);
                button->SetToolTip(text.c_str());
            }
            if (DuiLib::CControlUI* label = Sub(row, kQq[shown][1])) {
                label->SetVisible(true);
                label->SetText(text.c_str());
            }
            if (DuiLib::CControlUI* tip = Sub(row, kQq[shown][2]))
                tip->SetVisible(true);
            ++shown;
        }
    }
    // Must come before the height is set, since the height depends on how many quotations were
    // found.
    const int quotations = FillOwnQuotations(row, record.XunjiaId, TradeRowTexts::OffersQuote(record));
    row->SetFixedHeight(TradeRowTexts::ReceivedRowHeight(quotations));
    return InsertRow(row, index);
}

// Reads the user's quotations afresh from the record store. With none, the tip appears and
// quotable decides whether the button does; with at least one, both are hidden, whatever quotable
// says.
int CBaojiaRootList::FillOwnQuotations(DuiLib::CControlUI* row, int xunjiaId, bool quotable) {
    std::map<int, std::string> own;
    GetMyBaojia(xunjiaId, own, CSessionData::Instance().GetMyUserInfo().memid());
    auto* lines = dynamic_cast<DuiLib::CContainerUI*>(Sub(row, L"lybaojiactn"));
    DuiLib::CControlUI* none = Sub(row, L"nobaojiatip");
    DuiLib::CControlUI* quote = Sub(row, L"btnbaojia");
    if (own.empty()) {
        if (none != nullptr)
            none->SetVisible(true);
        if (quote != nullptr) {
            quote->SetVisible(quotable);
            // CBuyIcDialog::Notify reads this tag as the inquiry id and ignores values that are
            // not above 0.
            quote->SetTag(static_cast<UINT_PTR>(xunjiaId));
        }
        return 0;
    }
    if (lines != nullptr) {
        // Without this a refresh would append the same quotations below those already shown.
        lines->RemoveAll();
        for (const auto& quotation : own) {
            auto* line = new DuiLib::CTextUI;
            line->SetShowHtml(true);
            line->SetFixedHeight(TradeRowTexts::kQuotationLinePx);
            line->SetAttribute(L"valign", L"vcenter");
            line->SetText(TradeRowTexts::OwnQuotationLine(quotation.first, quotation.second).c_str());
            // The container takes over the line and deletes it with its other items.
            lines->Add(line);
        }
    }
    if (none != nullptr)
        none->SetVisible(false);
    if (quote != nullptr)
        quote->SetVisible(false);
    return static_cast<int>(own.size());
}

// Walks all rows, so its cost grows with the list.
bool CBaojiaRootList::ContainsItem(int xunjiaId) const {
    for (int i = 0; i < GetCount(); ++i)
        if (InquiryOf(GetItemAt(i)) == xunjiaId)
            return true;
    return false;
}

void CBaojiaRootList::ResetItemColors() {
    ResetColors({L"xunjiamodel", L"buymore"}, {L"contact", L"compname", L"txt_qq1", L"txt_qq2"});
}

// Updates only the first match from the end of the list. It passes quotable as true, which matters
// only if the store still has no quotation for this inquiry. The height is set anew because the
// number of lines may have changed.
void CBaojiaRootList::RefreshMyBaojia(int xunjiaId) {
    for (int i = GetCount() - 1; i >= 0; --i) {
        DuiLib::CControlUI* row = GetItemAt(i);
        if (InquiryOf(row) != xunjiaId)
            continue;
        row->SetFixedHeight(TradeRowTexts::ReceivedRowHeight(FillOwnQuotations(row, xunjiaId, true)));
        return;
    }
}
