/*
 * Turns purchase records into list rows: AddItem builds a row from the layout, fills its named
 * controls with widened and escaped text, hides the chat and telephone controls when their data is
 * empty, and passes the row to InsertRow. Tags hold two different things here: the row's own tag
 * is the record id, while the tags of the controls in kTaggedFields point back to the row.
 */
#include "trade/CRaveltoRootList.h"

#include "foundation/ShowHtmlEscape.h"
#include "foundation/TextConvert.h"
#include "foundation/TimeText.h"

namespace {

constexpr const wchar_t* kTaggedFields[] = {L"rvtxunjiamodel", L"btn_unread",    L"rvtxunjiamore",
                                            L"contact",        L"txt_qq",        L"btn_rvtqq",
                                            L"cont_tel",       L"lbrvtxunjiactn"};

std::wstring Shown(const std::string& utf8) {
    return EscapeShowHtml(Utf8ToWideString(utf8));
}

}  // namespace

CRaveltoRootList::CRaveltoRootList(DuiLib::CPaintManagerUI* manager)
    : CTradeRowList(manager, L"RaveltoRootListItem.xml") {}

bool CRaveltoRootList::AddItem(const st_QqXunjiaInfo& record, int index) {
    DuiLib::CControlUI* row = BuildRow();
    if (row == nullptr)
        return false;
    row->SetTag(static_cast<UINT_PTR>(record.Id));
    // With the row pointer in its tag, a control named in an event leads to its row, and the row's
    // tag then leads to the record.
    for (const wchar_t* name : kTaggedFields)
        if (DuiLib::CControlUI* field = Sub(row, name))
            field->SetTag(reinterpret_cast<UINT_PTR>(row));
    SetSubText(row, L"rvtxunjiamodel", Shown(record.IcModel));
    // The unread mark stays visible for each IsRead value other than 1.
    if (DuiLib::CControlUI* unread = Sub(row, L"btn_unread"))
        unread->SetVisible(record.IsRead != 1);
    std::wstring more;
    // A count of 100 and a request of "new" give "数量：100  new"; with both empty the line is blank.
    if (!record.Count.empty())
        more = L"数量：" + Shown(record.Count);
    if (!record.Request.empty())
        more += L"  " + Shown(record.Request);
    SetSubText(row, L"rvtxunjiamore", more);
    SetSubText(row, L"xunjiatime", FormatLocalTime(record.reqTime, L"%Y-%m-%d %H:%M:%S"));
    if (!record.Contact.empty())
        SetSubText(row, L"contact", Shown(record.Contact));
    if (!record.qq.empty())
        SetSubText(row, L"txt_qq", Shown(record.qq));
    if (DuiLib::CControlUI* chat = Sub(row, L"btn_rvtqq")) {
        chat->SetVisible(!record.qq.empty());
        if (!record.qq.empty())
            chat->SetToolTip((L"QQ:" + Utf8ToWideString(record.qq)).c_str());
    }
    if (DuiLib::CControlUI* tel = Sub(row, L"cont_tel")) {
        tel->SetVisible(!record.Tel.empty());
        if (!record.Tel.empty())
            tel->SetText((L"联系电话：" + Shown(record.Tel)).c_str());
    }
    const std::wstring posted = Shown(record.Pubctn);
    if (DuiLib::CControlUI* text = Sub(row, L"lbrvtxunjiactn")) {
        text->SetText(posted.c_str());
        text->SetToolTip(posted.c_str());
    }
    // The height follows the posted text: 58 without it, 76 with it.
    row->SetFixedHeight(record.Pubctn.empty() ? kRowPx : kRowWithTextPx);
    return InsertRow(row, index);
}

void CRaveltoRootList::ResetItemColors() {
    ResetColors({L"rvtxunjiamodel", L"rvtxunjiamore"}, {L"contact", L"txt_qq", L"cont_tel"});
}
