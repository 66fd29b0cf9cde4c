// The company administrator's management centre ("管理后台"): the company information page, the
// organisation page (the tree with the department and member forms, adding, moving, removing,
// passwords), the push settings page, and the page buttons of the hidden departments and authorities
// pages, which come later and stay greyed. Every change is one request; the receive handlers change the
// session data and announce the result, and the centre rebuilds from the session data. Only one centre is
// open at a time.
#pragma once

#include <string>

#include "foundation/CWndShadowEx.h"
#include "organisation/manage/CAuthorityPage.h"
#include "organisation/manage/CCompanyInfoPage.h"
#include "organisation/manage/CHiddenDepartmentPage.h"
#include "organisation/manage/CManageRequests.h"
#include "organisation/manage/CManageTreeFill.h"
#include "organisation/manage/CPushSetPage.h"
#include "organisation/manage/IManagePageHost.h"

class CAddOrgItemDialog;
class CMultiFunctionList;

class CManageDialog : public CWndShadowEx,
                      public ReceiverImpl<int, SkinChangedParam>,
                      public IManagePageHost {
public:
    // Brings the open centre to the front, or makes one registered with the opener's broadcaster.
    static CManageDialog* Open(ObserverImpl<int, SkinChangedParam>& mainObserver,
                               const std::wstring& background, DWORD colour);
    static CManageDialog* Current();

    CManageDialog(const std::wstring& background, DWORD colour);
    ~CManageDialog() override;

    int Receive(SkinChangedParam param) override;
    void OnNotify(UINT msg, WPARAM wParam, LPARAM lParam) override;
    HWND GetNotifyWnd() override { return m_hWnd; }

    // The parts the tests and the handlers below share. The rebuild goes a slice at a time; the row
    // chosen now is chosen again once both trees are whole.
    void RebuildOrgTree();
    void LocateInTree(int id, int kind);
    bool IsBusy() const;

    // What the pages use of the centre.
    DuiLib::CControlUI* FindControl(const wchar_t* name) override { return Find(name); }
    DuiLib::CPaintManagerUI& PaintManager() override { return m_PaintManager; }
    HWND Window() const override { return m_hWnd; }
    bool Answered(UINT answer, int id) override;
    ObserverImpl<int, SkinChangedParam>& DialogObserver() override { return m_observer; }
    bool StillOpen() const override { return Current() == this; }
    const CPushSetPage& PushPage() const { return m_pushPage; }

protected:
    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFolder() override;
    DuiLib::CDuiString GetSkinFile() override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(DuiLib::TNotifyUI& msg) override;

private:
    struct NotifyRow;
    struct AnswerRow;
    // What the organisation tree shows once its slices are whole: the newest of the load's own member,
    // a search choice, or the row an organisation change leaves chosen.
    struct AfterFill {
        enum class What { kNothing, kLocate, kSelect };
        What what = What::kNothing;
        int id = 0;
        int locateKind = 0;
        bool department = false;
        bool fillForm = false;
        bool clearIfGone = false;  // the forms showed a row before the rebuild: empty them if it went

        static AfterFill Locate(int id, int kind) { return {What::kLocate, id, kind, false, false, false}; }
        static AfterFill Select(int id, bool department, bool fillForm, bool clearIfGone) {
            return {What::kSelect, id, 0, department, fillForm, clearIfGone};
        }
    };

    DuiLib::CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }
    CMultiFunctionList* Tree();
    void Tell(const wchar_t* text) override;
    void Expect(UINT answer, int id) override;
    void ShowBusy();
    void LoadPages();
    void KeepSelection();
    void StartFill();
    void ContinueFill();
    void EndFill();
    void StopFill();
    void OnTreeSelect();
    void OnRowClick(DuiLib::TNotifyUI& msg, bool activate);
    void EnableRowActions(bool enable);
    void ShowSelected();
    void ClearForms();
    void FillDepartmentForm(int depId);
    void FillMemberForm(int memId);
    void SaveDepartment();
    void SaveMember();
    void OpenAddDialog(CAddOrgItemDialog* dialog, const wchar_t* title);
    void AddDepartment();
    void AddMember();
    void MoveSelected();
    void RemoveSelected();
    void ResetMemberPassword();
    void OnAnswer(UINT message, WPARAM wParam, LPARAM lParam);
    void ShowPageOf(const DuiLib::CDuiString& option);
    void ShowSearchPopup(const std::wstring& text);
    void CloseSearch();
    HWND SearchPopup() const;
    bool ChosenNode(int* id, int* kind);
    bool SelectedItem(int* id, int* kind);
    int PresetDepartment();
    template <class Dialog>
    UINT RunChild(Dialog* dialog, const wchar_t* title);

    std::wstring m_background;
    DWORD m_colour;
    ObserverImpl<int, SkinChangedParam> m_observer;
    CManageRequests m_requests;
    CAuthorityPage m_authorities;
    CHiddenDepartmentPage m_hiddenDepartments;
    CManageTreeFill m_treeFill;
    // The trees' slices are not all made yet; one step at most waits in the queue.
    bool m_filling = false;
    bool m_stepPosted = false;
    AfterFill m_afterFill;
    CAddOrgItemDialog* m_adding = nullptr;  // the open add window, cleared when it goes
    bool m_loading = false;
    bool m_quietSelection = false;  // set while the tree is rebuilt and its selection restored
    bool m_restricted = false;
    CCompanyInfoPage m_companyPage{*this};
    CPushSetPage m_pushPage{*this};
};
