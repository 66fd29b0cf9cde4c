// The department card: a small window beside the organisation tree with a department's name, address,
// telephones, web site and introduction from the session data. It shares the business card's place and
// timing; one at a time.
#pragma once

#include "foundation/CCardDialog.h"

class CDepCardDialog : public CCardDialog {
public:
    explicit CDepCardDialog(HWND owner);
    ~CDepCardDialog() override;

    // The card on screen, or null.
    static CDepCardDialog* Current();

    // Fills the labels from the department's record; a department no longer known leaves them as they
    // are.
    void SetDepartment(int depId);
    int DepartmentId() const { return m_depId; }

protected:
    void InitWindow() override;
    void OnGone() override;

private:
    int m_depId = 0;
};
