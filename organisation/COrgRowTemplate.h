// The rows of the person trees (organisation and contacts), built from "OrgListItem.xml" (the pickers'
// check-box trees from their own row file): the file is
// parsed at the first row and every later row is built from the kept mark-up. The setters write the
// row's named parts; every text that comes from outside is escaped first.
#pragma once

#include <UIlib.h>

#include <string>
#include <utility>

class COrgRowTemplate {
public:
    static constexpr int kRowHeight = 28;
    static constexpr int kSelectedPersonHeight = 50;

    static constexpr const wchar_t* kDefaultSkin = L"OrgListItem.xml";

    explicit COrgRowTemplate(DuiLib::CPaintManagerUI* manager, const wchar_t* skinFile = kDefaultSkin)
        : m_manager(manager), m_skinFile(skinFile) {}

    // A new row, or null when the template cannot be built.
    DuiLib::CListContainerElementUI* Build();

    static void SetIndent(DuiLib::CControlUI* row, int width);
    // The fixed width of "list_item_ctn", or -1 when the row has none.
    static int IndentOf(DuiLib::CControlUI* row);
    // The expander span of a row: (w - 4, w + 16) from the indent w; (0, 0) without the indent part.
    static std::pair<int, int> ExpanderRange(DuiLib::CControlUI* row);
    static void SetExpander(DuiLib::CControlUI* row, const wchar_t* markup);
    static void SetLogo(DuiLib::CControlUI* row, const std::wstring& picture);
    static void HideLogo(DuiLib::CControlUI* row);
    static void SetName(DuiLib::CControlUI* row, const std::wstring& name);
    static void SetCount(DuiLib::CControlUI* row, const std::wstring& markup);
    static void SetButtonsTag(DuiLib::CControlUI* row, int memId);
    // Selected person rows grow and show their buttons; every other row is one line.
    static void ShowOperation(DuiLib::CControlUI* row, bool show);
    static DuiLib::CControlUI* Part(DuiLib::CControlUI* row, const wchar_t* name);
    // A press or right-click on the part acts on the row (the part carries the row as tag).
    static void ForwardToRow(DuiLib::CControlUI* part, DuiLib::CControlUI* row);

private:
    DuiLib::CPaintManagerUI* m_manager;
    const wchar_t* m_skinFile;
    DuiLib::CDialogBuilder m_builder;
    bool m_parsed = false;
};
