/*
 * Turns row mark-up into list rows and offers static setters that look a part up by name on each
 * call. Only Build uses the object's state. The setters work on a row alone, and a missing part is
 * skipped because Part answers null for it; ShowOperation is the one that needs a non-null row.
 * Presses on a row's labels come back to the row through a delegate that finds it in the label's
 * tag.
 */
#include "organisation/COrgRowTemplate.h"

#include "foundation/ShowHtmlEscape.h"

using namespace DuiLib;

namespace {

const wchar_t* const kButtons[] = {L"btnOrgeleSendMsg", L"btnOrgeleSendEmail", L"btnOrgeleSendFile",
                                   L"btnOrgelePellith"};

// A press or right-click on a label of the row acts on the row (the label carries the row as tag).
bool ForwardEventToRow(void* param) {
    auto* event = static_cast<TEventUI*>(param);
    if ((event->Type == UIEVENT_BUTTONDOWN || event->Type == UIEVENT_CONTEXTMENU) && event->pSender) {
        if (auto* row = reinterpret_cast<CControlUI*>(event->pSender->GetTag())) {
            // The row gets a copy with itself as sender, so it handles the press as its own and
            // the label's event stays unchanged.
            TEventUI forwarded = *event;
            forwarded.pSender = row;
            row->DoEvent(forwarded);
            // False keeps the label from handling the event as well; true below lets it go on as
            // usual.
            return false;
        }
    }
    return true;
}

}  // namespace

CListContainerElementUI* COrgRowTemplate::Build() {
    CControlUI* control = m_parsed ? m_builder.Create(nullptr, m_manager)
                                   : m_builder.Create(m_skinFile, (LPCTSTR) nullptr, nullptr, m_manager);
    if (!control) {
        return nullptr;
    }
    // Set only after a successful build, so a failed first attempt reads the skin file again next
    // time.
    m_parsed = true;
    auto* row = static_cast<CListContainerElementUI*>(control->GetInterface(L"ListContainerElement"));
    if (!row) {
        // Nothing owns the control yet, so a root element of another kind has to be deleted here.
        delete control;
        return nullptr;
    }
    for (const wchar_t* name : {L"logo", L"nickname", L"linecount"}) {
        ForwardToRow(Part(row, name), row);
    }
    row->SetFixedHeight(kRowHeight);
    return row;
}

void COrgRowTemplate::ForwardToRow(CControlUI* part, CControlUI* row) {
    if (part != nullptr) {
        // The tag is a plain pointer to the row. The label is part of that row, so the two go
        // together; giving the tag another value would break the forwarding.
        part->SetTag(UINT_PTR(row));
        part->OnEvent += MakeDelegate(&ForwardEventToRow);
    }
}

CControlUI* COrgRowTemplate::Part(CControlUI* row, const wchar_t* name) {
    auto* container = row ? static_cast<CContainerUI*>(row->GetInterface(L"Container")) : nullptr;
    return container ? container->FindSubControl(name) : nullptr;
}

void COrgRowTemplate::SetIndent(CControlUI* row, int width) {
    if (CControlUI* indent = Part(row, L"list_item_ctn")) {
        indent->SetFixedWidth(width);
    }
}

int COrgRowTemplate::IndentOf(CControlUI* row) {
    CControlUI* indent = Part(row, L"list_item_ctn");
    return indent ? indent->GetFixedWidth() : -1;
}

std::pair<int, int> COrgRowTemplate::ExpanderRange(CControlUI* row) {
    const int width = IndentOf(row);
    if (width < 0) {
        return {0, 0};
    }
    // An indent of 15 gives 11 to 31, a span 20 wide.
    return {width - 4, width + 16};
}

void COrgRowTemplate::SetExpander(CControlUI* row, const wchar_t* markup) {
    if (CControlUI* expander = Part(row, L"orgexpante")) {
        expander->SetText(markup);
    }
}

void COrgRowTemplate::SetLogo(CControlUI* row, const std::wstring& picture) {
    if (CControlUI* logo = Part(row, L"logo")) {
        logo->SetBkImage(picture.c_str());
        logo->SetVisible(true);
    }
}

void COrgRowTemplate::HideLogo(CControlUI* row) {
    if (CControlUI* logo = Part(row, L"logo")) {
        logo->SetVisible(false);
    }
}

void COrgRowTemplate::SetName(CControlUI* row, const std::wstring& name) {
    if (CControlUI* label = Part(row, L"nickname")) {
        label->SetText(EscapeShowHtml(name).c_str());
    }
}

// Unlike a name, the text goes in as mark-up, so the caller escapes whatever in it came from
// outside.
void COrgRowTemplate::SetCount(CControlUI* row, const std::wstring& markup) {
    if (CControlUI* label = Part(row, L"linecount")) {
        label->SetText(markup.c_str());
    }
}

void COrgRowTemplate::SetButtonsTag(CControlUI* row, int memId) {
    for (const wchar_t* name : kButtons) {
        if (CControlUI* button = Part(row, name)) {
            // A button's tag is the member id, not the row pointer that the labels carry.
            button->SetTag(UINT_PTR(memId));
        }
    }
}

void COrgRowTemplate::ShowOperation(CControlUI* row, bool show) {
    row->SetFixedHeight(show ? kSelectedPersonHeight : kRowHeight);
    if (CControlUI* operation = Part(row, L"operation")) {
        operation->SetVisible(show);
    }
}
