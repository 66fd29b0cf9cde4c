// The people picker as the chat windows use it to invite: one check box per colleague and per known
// outside person, the signed-in user left out. On OK the two result sets hold the chosen colleagues
// and the chosen outside persons and the dialog closes with 1.
#pragma once

#include <set>
#include <string>

#include "contacts/CGroupFormDialog.h"

class CMulSelectDialog : public CGroupFormDialog {
public:
    static constexpr const wchar_t* kSkinFile = L"mulselect.xml";
    // Each person's check box is named this prefix followed by the member id.
    static constexpr const wchar_t* kPickPrefix = L"pick_";

    CMulSelectDialog(std::set<int>& members, std::set<int>& outsiders);

    void SetTitle(const std::wstring& title) { m_title = title; }

protected:
    void OnInit() override;
    void Apply() override;

private:
    void AddPerson(int memId, const std::wstring& name);

    std::set<int>& m_members;
    std::set<int>& m_outsiders;
    std::wstring m_title;
};
