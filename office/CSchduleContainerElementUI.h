// A row of the schedule lists: it shows its edit and delete buttons ("vlSchduleOper") while the mouse is
// over it, and keeps them while it is the selected row.
#pragma once

#include <UIlib.h>

#include <functional>

namespace DuiLib {

class CSchduleContainerElementUI : public CListContainerElementUI {
public:
    static constexpr const wchar_t* kOperations = L"vlSchduleOper";
    using Filler = std::function<void(CSchduleContainerElementUI&)>;

    LPVOID GetInterface(LPCTSTR pstrName) override;
    void DoEvent(TEventUI& event) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    // Shows or hides the row's buttons.
    void ShowOperations(bool show);

    // A list of thousands of rows makes each row empty and has it filled with its parts only when it
    // is first laid out in view or its list hands it out: a person sees the same, and a long list
    // fills at once.
    void DeferContent(Filler fill) { m_fill = std::move(fill); }
    void EnsureContent();

private:
    Filler m_fill;
};

}  // namespace DuiLib
