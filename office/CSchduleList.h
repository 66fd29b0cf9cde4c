// The schedule list of the schedule window and of today's schedules: schedule rows, optionally under
// date heads that open and close. Every row carries its tree node as tag; a schedule row's node holds
// the schedule's id, a head's node 0. The list owns the nodes; a node goes with its row. UI thread only.
#pragma once

#include <UIlib.h>

#include <string>
#include <vector>

#include "core/session/CListTreeNode.h"
#include "foundation/CInertialListUI.h"
#include "recordstore/RecordTypes.h"

namespace DuiLib {

class CSchduleList : public CInertialListUI {
public:
    static constexpr int kScheduleRowHeight = 44;
    static constexpr int kHeaderRowHeight = 22;
    static constexpr int kTitleHeightWithNote = 20;
    static constexpr const wchar_t* kItemSkin = L"SchduleListItem.xml";
    static constexpr const wchar_t* kExpandedText = L"<i list_expand.png>";
    static constexpr const wchar_t* kCollapsedText = L"<i list_collapse.png>";

    explicit CSchduleList(CPaintManagerUI* manager);
    ~CSchduleList() override;

    CListTreeNode* Root() const { return m_root; }
    // A schedule row under the parent (the root for none), after the parent's last row; null when the
    // row cannot be made or inserted.
    CListTreeNode* AddScheduleRow(const st_Schedule& schedule, CListTreeNode* parent,
                                  IDialogBuilderCallback* owner);
    // A date head, closed.
    CListTreeNode* AddDateHeader(const std::wstring& timeText, const std::wstring& dateText,
                                 CListTreeNode* parent, IDialogBuilderCallback* owner);
    void SetNodeExpanded(CListTreeNode* node, bool expanded);
    bool RemoveNode(CListTreeNode* node);
    // Every row of the schedule, then every head left without rows.
    void RemoveScheduleRows(int scheduleId);

    // Orders schedules for display: by hour, minute, then id.
    static void SortForDisplay(std::vector<st_Schedule*>& schedules);
    // Adds the schedules in display order as rows under the parent (the root for none).
    void AddSchedules(std::vector<st_Schedule*> schedules, CListTreeNode* parent,
                      IDialogBuilderCallback* owner);

    static CListTreeNode* NodeOf(CControlUI* row);
    static int ScheduleIdOf(const CListTreeNode* node);
    static bool IsNodeShown(const CListTreeNode* node);

    bool Remove(CControlUI* pControl) override;
    bool RemoveAt(int iIndex) override;
    void RemoveAll() override;
    bool SelectItem(int iIndex, bool bTakeFocus = false) override;
    // The row with its parts: a row not yet shown is filled first.
    CControlUI* GetItemAt(int iIndex) const override;

private:
    // What a row shows, kept until the row is filled.
    struct RowContent {
        bool header = false;
        std::wstring timeText;  // a head's two texts
        std::wstring dateText;
        st_Schedule schedule;  // a schedule row's
    };
    // A row of the item skin: the first one whole, the others empty and filled when first shown.
    CControlUI* NewRow(const RowContent& content, IDialogBuilderCallback* owner);
    CControlUI* BuildRow(IDialogBuilderCallback* owner);
    void FillRow(CContainerUI& row, const RowContent& content, IDialogBuilderCallback* owner);
    static void ShowContent(CControlUI* row, const RowContent& content);
    CListTreeNode* Insert(CControlUI* row, void* payload, CListTreeNode* parent);
    // The row as it stands, filled or not, for walks over the rows.
    CControlUI* RowAt(int iIndex) const { return CInertialListUI::GetItemAt(iIndex); }
    static int RowIndex(CControlUI* row);

    CPaintManagerUI* m_manager;
    CDialogBuilder m_builder;
    bool m_builderLoaded = false;
    CListTreeNode* m_root;
};

}  // namespace DuiLib
