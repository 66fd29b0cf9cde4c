// The member list at the side of a discussion-group chat window: one row per member with a presence
// picture and the real name, the initiator marked, on-line members first. Its sorting and its selected
// member serve the community window's list too, whose rows have the same parts (a row's tag is the
// member id; "memhead" holds the picture, "memname" the name). UI thread only.
#pragma once

#include <UIlib.h>

#include <string>

#include "foundation/CInertialListUI.h"

class CMemberList : public CInertialListUI {
public:
    static constexpr const wchar_t* kRowTemplate = L"GroupMemberListItem.xml";
    static constexpr const wchar_t* kInitiatorMark = L"【发起人】";
    static constexpr int kRowHeight = 28;

    explicit CMemberList(DuiLib::CPaintManagerUI* manager);
    ~CMemberList() override;

    // A row for the member at the index; false (and no row) for a person neither list knows, or when
    // the row cannot be made or inserted.
    bool AddMember(int memId, int index, bool initiator);
    // The first row of the member gets the member's current presence picture.
    void UpdateMemberIcon(int memId);

    // Rows ordered on-line first, then by ascending id; a person nobody knows compares by id alone.
    // The selected row stays selected.
    static void SortByState(DuiLib::CListUI* list);
    // The selected row's member id, 0 when no row is selected.
    static int GetSelectedMemberId(DuiLib::CListUI* list);

    // Only rows of the template's kind are taken; the rest are refused.
    bool Add(DuiLib::CControlUI* control) override;
    bool AddAt(DuiLib::CControlUI* control, int index) override;
    bool Remove(DuiLib::CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    // A person's presence picture and real name: the organisation's member first, else the outside
    // person. False when neither list knows the id.
    static bool DescribePerson(int memId, std::wstring& picture, std::wstring& realName);
    // The first row whose tag is the id, or null.
    static DuiLib::CControlUI* FindRow(DuiLib::CListUI* list, int memId);

protected:
    // A new row from the template file (parsed at the first row, then built from the kept mark-up),
    // with "memname" passing its presses on to the row; null when it cannot be built.
    DuiLib::CListContainerElementUI* BuildRow(const wchar_t* templateFile);
    // Inserts the finished row; a refused row is destroyed.
    bool InsertRow(DuiLib::CListContainerElementUI* row, int memId, int index);

private:
    DuiLib::CPaintManagerUI* m_manager;
    DuiLib::CDialogBuilder m_builder;
    bool m_parsed = false;
};
