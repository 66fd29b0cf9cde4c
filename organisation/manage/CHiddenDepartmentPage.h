// The management centre's hidden-departments page ("DepartHide.xml"): a member or department chosen
// in the source tree, the departments hidden from them marked in the department tree, and the save.
// It works on the centre's controls and queues its request in the centre's request list.
#pragma once

#include "organisation/manage/CManagePageHost.h"
#include "organisation/manage/CManageTreeFill.h"

class CDepartHideList;
class CListTreeNode;
class CMultiFunctionList;

class CHiddenDepartmentPage {
public:
    explicit CHiddenDepartmentPage(CManagePageHost host) : m_host(std::move(host)) {}

    // Rebuilds both trees, the source tree a slice at a time: Step until it returns true. Until it is
    // whole the source tree's rows take no pointer.
    void BeginRebuild();
    bool StepRebuild();
    void StopRebuild();
    bool Notify(DuiLib::TNotifyUI& msg);
    void OnSaved(bool success);

    void ShowHiddenFor();
    void OnDepartmentClick(DuiLib::CControlUI* row, int xInRow);
    void Save();

private:
    DuiLib::CControlUI* Find(const wchar_t* name) { return m_host.manager.FindControl(name); }
    CMultiFunctionList* Sources();
    CDepartHideList* Departments();
    void Tell(const std::wstring& text);
    // The chosen source row and both trees; false when a tree is missing or nothing is chosen.
    bool Chosen(CMultiFunctionList** sources, CDepartHideList** departments, int* id, int* kind);

    CManagePageHost m_host;
    CManageTreeFill m_sourceFill;
};
