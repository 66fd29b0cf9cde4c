// What the add-department and add-member windows share: the parent department shown on "btnParDep" and
// chosen with the department picker, the busy sign while their request is out, and the answer, which
// closes the window unless "addnext" is ticked. An answer counts only while this window waits for one
// and only when it is about what this window asked for: every signed-in client hears of every addition,
// so another administrator's addition must not close this window or be taken for its own.
#pragma once

#include "organisation/manage/CManageChildDialog.h"

class CAddOrgItemDialog : public CManageChildDialog {
public:
    CAddOrgItemDialog(const std::wstring& background, DWORD colour, const wchar_t* skinFile,
                      UINT answerMessage, const wchar_t* pickerTitle, const wchar_t* failureText);

    ~CAddOrgItemDialog() override;

    void SetParentDepartment(int depId);
    int ParentDepartment() const { return m_parentDep; }
    // Whether this window waits for the addition of that record; the opener reads it before the
    // answer is passed on, to select what its own window added.
    bool Awaits(int id) const { return m_waiting && IsOwnAnswer(id); }
    // The opener's pointer to this window, cleared when the window goes.
    void TrackIn(CAddOrgItemDialog** slot) { m_slot = slot; }

protected:
    void Notify(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // Checks the form and sends; true when a request went out.
    virtual bool Submit() = 0;
    // Whether the added record (the answer's id, already in the session data) is the one asked for.
    virtual bool IsOwnAnswer(int id) const = 0;
    void InitParent();

private:
    void ChooseParent();

    UINT m_answerMessage;
    const wchar_t* m_pickerTitle;
    const wchar_t* m_failureText;
    int m_parentDep = 0;
    bool m_waiting = false;
    CAddOrgItemDialog** m_slot = nullptr;
};
