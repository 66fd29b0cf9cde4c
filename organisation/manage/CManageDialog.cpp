/*
 * Runs the management centre window: a tree of departments and members, the forms that edit the
 * chosen row, and the settings pages beside them. Open makes or shows the single window, and
 * InitWindow fills it from CSessionData, at once or after the data has been requested and has
 * arrived. The tree is refilled in slices driven by posted messages, and m_afterFill remembers
 * which row to choose at the end. Notify leads from the controls to handlers that send requests
 * through COperatorApp and record them with Expect. Answers return through HandleCustomMessage,
 * and a successful change starts a new fill.
 */
#include "organisation/manage/CManageDialog.h"

#include <iterator>
#include <new>
#include <utility>

#include "Msg.pb.h"
#include "core/interfaces/IChatSearchPopup.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CMultiFunctionList.h"
#include "foundation/CMultiFunctionNode.h"
#include "foundation/CWindowRegistry.h"
#include "foundation/Md5.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "organisation/manage/CAddDepartDialog.h"
#include "organisation/manage/CAddAuthDialog.h"
#include "organisation/manage/CAddMemberDialog.h"
#include "organisation/manage/CDepartHideList.h"
#include "organisation/manage/CAdminModifyPwdDialog.h"
#include "organisation/manage/CManageFormRules.h"
#include "organisation/manage/CManageTreeFill.h"
#include "organisation/manage/CSelectDepartDialog.h"

using Node = CMultiFunctionNode;

namespace {

constexpr unsigned kRightManageCompany = 6;
constexpr DWORD kCentreStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// Taken off both the left and the right edge of the window, so the width shrinks by twice this.
constexpr int kRestrictedInsetPx = 50;
// Indexes of the two forms in the "tabsctn" tab layout; they have to follow the order of its pages
// in the skin.
constexpr int kDepartmentForm = 0;
constexpr int kMemberForm = 1;
constexpr int kLocateMember = 0;
constexpr int kLocateDepartment = 1;
const wchar_t kDialogBackground[] = L"file='dlgbk0.png' corner='200,100,6,6'";
const wchar_t kSearchHint[] = L"查找分支或成员(支持简拼)";
constexpr int kPopupExtraWidthPx = 23;
constexpr int kPopupHeightInsetPx = 2;
// Sent as the wParam of kSearchKey, so the search popup has to read the same three values.
constexpr WPARAM kSearchKeyUp = 1;
constexpr WPARAM kSearchKeyDown = 2;
constexpr WPARAM kSearchKeyReturn = 3;

bool IsDepartmentKind(int kind) {
    return kind == Node::kCompany || kind == Node::kDepartment;
}

std::wstring Text(DuiLib::CControlUI* control) {
    return control != nullptr ? std::wstring(control->GetText().GetData()) : std::wstring();
}

std::string Utf8(const std::wstring& text) {
    std::string utf8;
    WideToUtf8(text.c_str(), utf8);
    return utf8;
}

// Returns a reference into the optional itself, or to a static empty string that outlives the
// call. The result must not be kept longer than the record it came from.
const std::wstring& Or(const std::optional<std::wstring>& value) {
    static const std::wstring kEmpty;
    return value ? *value : kEmpty;
}

}  // namespace

// Null when no centre is listed. Methods that wait in a modal loop compare it with their own
// pointer afterwards: when it differs, the centre may be gone and its members must not be used.
CManageDialog* CManageDialog::Current() {
    return CWindowRegistry::Instance().manageDialog.Get();
}

CManageDialog* CManageDialog::Open(ObserverImpl<int, SkinChangedParam>& mainObserver,
                                   const std::wstring& background, DWORD colour) {
    // There is one centre at a time, so a second call brings the open one forward and ignores the
    // background and colour passed in.
    if (CManageDialog* open = Current()) {
        open->ShowAndActivate();
        return open;
    }
    auto* centre = new (std::nothrow) CManageDialog(background, colour);
    if (centre == nullptr)
        return nullptr;
    if (centre->Create(nullptr, L"管理后台", kCentreStyle, 0, 0, 0, 0, 0) == nullptr)
        return nullptr;  // it has ended itself
    // Listed, so that logout and exit close it with the other single windows.
    CWindowRegistry::Instance().manageDialog.Set(centre);
    // Registered only now, because a window that failed to be created must not stay behind in the
    // main window's list of receivers.
    mainObserver.AddReceiver(centre);
    centre->CenterWindow();
    centre->ShowWindow(true);
    return centre;
}

// The pages get the window handle through a callback, since m_hWnd is not set until Create runs,
// long after this constructor. Both record their requests in the centre's m_requests and report
// through ShowBusy, so one busy mark covers the centre and these two pages.
CManageDialog::CManageDialog(const std::wstring& background, DWORD colour)
    : m_background(background),
      m_colour(colour),
      m_authorities({m_PaintManager, m_requests, [this] { return m_hWnd; }, [this] { ShowBusy(); }},
                    [this] {
                        std::wstring look;
                        DWORD tint = 0;
                        CManageChildDialog::LookOf(m_PaintManager, &look, &tint);
                        RunChild(new (std::nothrow) CAddAuthDialog(look, tint), L"添加身份");
                    }),
      m_hiddenDepartments({m_PaintManager, m_requests, [this] { return m_hWnd; }, [this] { ShowBusy(); }}) {}

CManageDialog::~CManageDialog() = default;

LPCTSTR CManageDialog::GetWindowClassName() const {
    return L"ManageDialog";
}

DuiLib::CDuiString CManageDialog::GetSkinFolder() {
    return DialogSkinFolder();
}

DuiLib::CDuiString CManageDialog::GetSkinFile() {
    return L"managecenter.xml";
}

void CManageDialog::OnFinalMessage(HWND hWnd) {
    // A centre whose creation failed was never listed; the comparison keeps it from clearing the
    // entry of another one. The entry is cleared first because the object may not be used after
    // DialogFinalMessage.
    if (Current() == this)
        CWindowRegistry::Instance().manageDialog.Clear();
    DialogFinalMessage(hWnd, this);
}

LRESULT CManageDialog::ResponseDefaultKeyEvent(WPARAM wParam) {
    return DialogResponseDefaultKeyEvent(wParam);
}

LRESULT CManageDialog::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // A window that goes mid-fill leaves no slice behind to run on its controls.
    if (uMsg == WM_DESTROY)
        StopFill();
    return DialogHandleMessage(uMsg, wParam, lParam);
}

int CManageDialog::Receive(SkinChangedParam param) {
    return ApplySkinChange(m_PaintManager, param);
}

void CManageDialog::OnNotify(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Every dialog the centre opened hears what the centre hears.
    m_observer.NotifyAll(msg, wParam, lParam);
}

// Also called for the controls inside the pages: the nested builder gets this window as its
// callback, so a custom list in a page's skin is made here as well.
DuiLib::CControlUI* CManageDialog::CreateControl(LPCTSTR pstrClass) {
    const DuiLib::CDuiString name(pstrClass != nullptr ? pstrClass : L"");
    if (name.CompareNoCase(L"MultiFunctionList") == 0)
        return new CMultiFunctionList(&m_PaintManager);
    // The pages, each built from its own skin with the centre building their custom controls.
    static const std::pair<const wchar_t*, const wchar_t*> kPages[] = {
        {L"OrganizeInfoLayout", L"OrganizeInfo.xml"}, {L"OrganizeSetLayout", L"OrganizeSet.xml"},
        {L"PushSetLayout", L"PushSet.xml"},           {L"AuthoSetLayout", L"AuthoSet.xml"},
        {L"DepartHideLayout", L"DepartHide.xml"},
    };
    for (const auto& page : kPages) {
        if (name.CompareNoCase(page.first) == 0) {
            DuiLib::CDialogBuilder builder;
            return builder.Create(page.second, (LPCTSTR) nullptr, this, &m_PaintManager);
        }
    }
    if (name.CompareNoCase(L"DepartHideList") == 0)
        return new CDepartHideList(&m_PaintManager);
    return nullptr;
}

// Null both when the skin has no "allinfolist" and when it is of another type, so callers have one
// case to check.
CMultiFunctionList* CManageDialog::Tree() {
    return dynamic_cast<CMultiFunctionList*>(Find(L"allinfolist"));
}

void CManageDialog::Tell(const wchar_t* text) {
    ShowMessageBox(m_hWnd, 0, text, kNoticeCaption);
}

// Three independent reasons: the first load, a tree fill, and requests still waiting for an
// answer. The mark goes out only when none is left, so a save answered during a fill leaves it
// showing.
bool CManageDialog::IsBusy() const {
    return m_loading || m_filling || m_requests.Busy();
}

void CManageDialog::ShowBusy() {
    if (DuiLib::CControlUI* loading = Find(L"verLoading"))
        loading->SetVisible(IsBusy());
}

// To be called only after the send reported success. An entry whose request never went out would
// get no answer and would keep the busy mark on.
void CManageDialog::Expect(UINT answer, int id) {
    m_requests.Expect(answer, id);
    ShowBusy();
}

// True when the answer belongs to a request recorded by Expect with the same message and id. The
// mark is refreshed either way, because this may have been the last thing waited for.
bool CManageDialog::Answered(UINT answer, int id) {
    const bool own = m_requests.Answered(answer, id);
    ShowBusy();
    return own;
}

void CManageDialog::InitWindow() {
    InitShadow();
    if (DuiLib::CControlUI* bg = Find(L"bg")) {
        bg->SetBkImage(kDialogBackground);
        bg->SetBkColor(m_colour);
    }
    if (auto* detail = dynamic_cast<DuiLib::CRichEditUI*>(Find(L"reDepDetail")))
        detail->SetLimitText(static_cast<int>(CManageFormRules::kDepartmentDetailChars));
    if (auto* detail = dynamic_cast<DuiLib::CRichEditUI*>(Find(L"edtDetail")))
        detail->SetLimitText(static_cast<int>(CManageFormRules::kMemberDetailChars));
    CSessionData& session = CSessionData::Instance();
    // Without this right the administrator gets a single page: the search box and the left-hand
    // part are hidden, and the window is made narrower to match.
    m_restricted = !session.HasRight(kRightManageCompany);
    if (m_restricted) {
        // Selecting the option raises a selection change, and ShowPageOf then turns to the page
        // that belongs to it.
        if (auto* page = dynamic_cast<DuiLib::COptionUI*>(Find(L"organizeset")))
            page->Selected(true);
        for (const wchar_t* name : {L"search_area", L"sear_area_top_line", L"pageleft"})
            if (DuiLib::CControlUI* control = Find(name))
                control->SetVisible(false);
        // Both sides move in by the same amount, so the centre line stays. A window from 100 to
        // 1100 becomes 150 to 1050: left 100 + 50, width 1000 - 100 = 900.
        RECT at{};
        ::GetWindowRect(m_hWnd, &at);
        ::MoveWindow(m_hWnd, at.left + kRestrictedInsetPx, at.top,
                     at.right - at.left - 2 * kRestrictedInsetPx, at.bottom - at.top, TRUE);
    }
    // Authority records in the session mean the data is already here. Otherwise the pages stay
    // empty until kAdminMembersLoaded arrives with wParam 1 and calls LoadPages.
    if (session.HasAuthRecords()) {
        LoadPages();
    } else {
        // The mark shows whether or not the request could be queued: only its answer clears it.
        COperatorApp::Instance().SendGetAllMemberByAdmin();
        m_loading = true;
        ShowBusy();
    }
}

// The row to show is set before StartFill, because StartFill runs the first slice itself and, with
// a small company, may reach EndFill before it returns. The authority box is filled first for the
// same reason: the member form looks up its entry there.
void CManageDialog::LoadPages() {
    // The signed-in member is shown once both trees are whole.
    m_afterFill = AfterFill::Locate(CSessionData::Instance().GetMyUserInfo().memid(), kLocateMember);
    if (auto* combo = dynamic_cast<DuiLib::CComboUI*>(Find(L"edtAuth")))
        CAddMemberDialog::FillAuthorities(*combo);
    m_pushPage.Fill();
    m_companyPage.Fill();
    m_authorities.Fill();
    StartFill();
}

// Remembers the chosen row by id and not by position, since the rows are made anew. It asks for
// the row to be chosen again without refilling the form, and for the forms to be cleared if the
// row is gone. With nothing chosen, m_afterFill stays as it was.
void CManageDialog::KeepSelection() {
    // While a rebuild is under way what it will choose stays: the rows left are the old tree's.
    CMultiFunctionList* list = Tree();
    int id = 0;
    int kind = 0;
    if (m_filling || list == nullptr || !list->GetSelectedNode(&id, &kind))
        return;
    m_afterFill = AfterFill::Select(id, !CManageTreeFill::IsMemberKind(kind), false, true);
}

void CManageDialog::StartFill() {
    // A company's worth of rows: both trees fill a slice at a time, the window answering between slices.
    // A fill under way starts over from the session data, so a change it had already passed is not lost.
    CSessionData& session = CSessionData::Instance();
    // The previous fill is stopped before a new one begins on the same list, so the two never add
    // rows side by side.
    m_treeFill.Stop();
    if (CMultiFunctionList* list = Tree()) {
        m_treeFill.Begin(*list, session);
        // Until the tree is whole its rows take no pointer: what is made so far is no place to act on.
        list->SetMouseChildEnabled(false);
    }
    m_hiddenDepartments.BeginRebuild();
    // Set before ContinueFill, which does nothing without it, and before ShowBusy, which reads it.
    m_filling = true;
    ShowBusy();
    ContinueFill();
}

// Does one slice of work and then either posts a message to itself for the next or finishes.
// StartFill calls it directly for the first slice; kTreeFillStep brings it back for the others.
void CManageDialog::ContinueFill() {
    if (!m_filling)
        return;
    const CSessionData& session = CSessionData::Instance();
    // The second fill takes a step only once the first reports that it is whole. If the centre's
    // tree needs three steps and the other page two, calls one and two stop at the first test,
    // call three also does the page's first step, and call four completes both and goes on to
    // EndFill.
    if (!m_treeFill.Step(session) || !m_hiddenDepartments.StepRebuild()) {
        // At most one step message is in the queue. A fill restarted while one is waiting uses
        // that message instead of adding a second chain of steps.
        if (!m_stepPosted)
            m_stepPosted = ::PostMessageW(m_hWnd, ProgramMessage::kTreeFillStep, 0, 0) != FALSE;
        return;
    }
    EndFill();
}

void CManageDialog::EndFill() {
    // Cleared first: LocateInTree below would otherwise take the fill as still running and merely
    // store the request again.
    m_filling = false;
    ShowBusy();
    CMultiFunctionList* list = Tree();
    if (list != nullptr) {
        list->SetMouseChildEnabled(true);
        // The company row is no target of the forms.
        if (DuiLib::CControlUI* first = list->GetItemAt(0))
            first->SetMouseEnabled(false);
    }
    // Taken out and reset in one go, so the next rebuild doesn't repeat an old choice.
    const AfterFill after = std::exchange(m_afterFill, AfterFill{});
    if (after.what == AfterFill::What::kLocate) {
        LocateInTree(after.id, after.locateKind);
        return;
    }
    // With no choice recorded, the fresh tree is left without a selection and the forms as they
    // are.
    if (after.what != AfterFill::What::kSelect || list == nullptr)
        return;
    // Selecting again must not refill the forms: what is typed there stays.
    m_quietSelection = true;
    if (after.department)
        list->SelectDepartment(after.id);
    else
        list->SelectMember(after.id);
    // The flag covers only the two calls above, whose selection notifications end in OnTreeSelect.
    // Left set, it would make the tree ignore the user's own choices.
    m_quietSelection = false;
    int id = 0;
    int kind = 0;
    // A row that went with the change (removed here or by another administrator) leaves nothing for the
    // form to show or save.
    if (!list->GetSelectedNode(&id, &kind)) {
        // False when our own change was recorded while no row was being kept; the forms then stay
        // untouched.
        if (after.clearIfGone) {
            ClearForms();
            EnableRowActions(false);
        }
        return;
    }
    // Called directly because the selection above was made quietly and did not fill the form.
    if (after.fillForm)
        ShowSelected();
}

// Drops the fill together with what it was to choose. It runs on WM_DESTROY, before the default
// handling, while m_hWnd can still be used to clear the queue.
void CManageDialog::StopFill() {
    m_treeFill.Stop();
    m_hiddenDepartments.StopRebuild();
    m_filling = false;
    m_afterFill = AfterFill{};
    // A step message already queued is taken out as well, so that m_stepPosted, reset below,
    // agrees with the queue.
    MSG queued{};
    if (m_stepPosted)
        ::PeekMessageW(&queued, m_hWnd, ProgramMessage::kTreeFillStep, ProgramMessage::kTreeFillStep,
                       PM_REMOVE);
    m_stepPosted = false;
}

// The order matters: the selection has to be read from the old rows before the fill replaces them.
void CManageDialog::RebuildOrgTree() {
    KeepSelection();
    StartFill();
}

void CManageDialog::LocateInTree(int id, int kind) {
    if (m_filling) {
        // A choice made while the trees refill is shown once they are whole; it is newer than any other.
        m_afterFill = AfterFill::Locate(id, kind);
        return;
    }
    CMultiFunctionList* list = Tree();
    if (list == nullptr || kind == Node::kCompany || kind == Node::kDepartment)
        return;
    // The top department stands for the company, whose row takes no part in the forms, so a search
    // hit on it changes nothing.
    if (const COrgDepData* top = CSessionData::Instance().GetRootDepartment())
        if (kind == kLocateDepartment && id == top->DepId)
            return;
    list->LocateItem(kind, id);
    ShowSelected();
}

// Answers "which row is meant" in both states of the tree. With a whole tree it asks the list;
// during a fill it uses the choice kept in m_afterFill and looks its kind up in the session. A
// waiting Locate counts as no choice, because the forms don't show that row yet. The outputs may
// be written even when the result is false, so callers must test the result first.
bool CManageDialog::ChosenNode(int* id, int* kind) {
    CMultiFunctionList* list = Tree();
    if (!m_filling)
        return list != nullptr && list->GetSelectedNode(id, kind);
    // While the trees refill, the row they will choose again: the one the forms show.
    if (m_afterFill.what != AfterFill::What::kSelect)
        return false;
    const CSessionData& session = CSessionData::Instance();
    *id = m_afterFill.id;
    if (m_afterFill.department) {
        // The kind follows from the parent: a department with ParentId 12 is a kDepartment, one
        // with ParentId 0 the kCompany. A department no longer in the session gives 0 and a false
        // result.
        const COrgDepData* dep = session.FindDepartment(*id);
        *kind = dep == nullptr ? 0 : dep->ParentId != 0 ? Node::kDepartment : Node::kCompany;
        return dep != nullptr;
    }
    const COrgMemData* member = session.FindMember(*id);
    *kind = member != nullptr ? CManageTreeFill::MemberKind(*member) : Node::kMale;
    return member != nullptr;
}

// The test of kind is reached only when ChosenNode succeeded, so it never reads a kind that was
// not set.
bool CManageDialog::SelectedItem(int* id, int* kind) {
    // The company row (the list's first) is no target of the forms.
    return ChosenNode(id, kind) && *kind != Node::kCompany;
}

void CManageDialog::EnableRowActions(bool enable) {
    for (const wchar_t* name : {L"btnmovedep", L"btndel"})
        if (DuiLib::CControlUI* button = Find(name))
            button->SetEnabled(enable);
}

// Brings the form and the buttons in line with the selected row. It reads the list directly and
// not through ChosenNode, so it is meant for a tree that is whole; during a fill the callers store
// the choice instead.
void CManageDialog::ShowSelected() {
    CMultiFunctionList* list = Tree();
    int id = 0;
    int kind = 0;
    if (list == nullptr || !list->GetSelectedNode(&id, &kind))
        return;
    // A row whose department or member went before the tree heard of it is nothing to show or act on.
    const CSessionData& session = CSessionData::Instance();
    // Members and departments are looked up separately, so the kind decides which lookup the id is
    // meant for.
    if (CManageTreeFill::IsMemberKind(kind) ? session.FindMember(id) == nullptr
                                            : session.FindDepartment(id) == nullptr) {
        ClearForms();
        EnableRowActions(false);
        return;
    }
    auto* forms = dynamic_cast<DuiLib::CTabLayoutUI*>(Find(L"tabsctn"));
    if (CManageTreeFill::IsMemberKind(kind)) {
        if (forms != nullptr)
            forms->SelectItem(kMemberForm);
        FillMemberForm(id);
    } else {
        if (forms != nullptr)
            forms->SelectItem(kDepartmentForm);
        FillDepartmentForm(id);
    }
    // Row 0 is the company and -1 means no selection; both leave the move and delete buttons
    // disabled.
    EnableRowActions(list->GetCurSel() > 0);
}

void CManageDialog::OnTreeSelect() {
    // EndFill is choosing the old row again; refilling here would overwrite what the administrator
    // has typed.
    if (m_quietSelection)
        return;
    if (!m_filling) {
        ShowSelected();
        return;
    }
    // Chosen with the keyboard while the tree refills: shown once it is whole, the rows now being the old
    // tree's or a part of the new one.
    CMultiFunctionList* list = Tree();
    int id = 0;
    int kind = 0;
    if (list == nullptr || !list->GetSelectedNode(&id, &kind))
        return;
    // Replaces whatever was to be chosen, as the latest choice counts. Unlike KeepSelection it
    // asks for the form to be filled, because the form still shows the previous row.
    m_afterFill = AfterFill::Select(id, !CManageTreeFill::IsMemberKind(kind), true, true);
}

// Serves a click and an activation of a row alike. Both can open or close a branch, but only a
// click fills the form. The notifications come from any sender, so the first checks sort out those
// that are not rows of a tree.
void CManageDialog::OnRowClick(DuiLib::TNotifyUI& msg, bool activate) {
    CMultiFunctionList* list = Tree();
    if (m_filling || list == nullptr || msg.pSender == nullptr || msg.pSender->GetParent() == nullptr)
        return;
    auto* node = reinterpret_cast<Node*>(msg.pSender->GetTag());
    // The tag is followed as a node only after the class name has been checked.
    if (node == nullptr || std::wcscmp(msg.pSender->GetClass(), L"ListLabelElementUI") != 0)
        return;
    if (list->IsNotMemberNode(node) && node->HasChildren()) {
        // The expander's range is measured from the row's left edge, so the mouse position is made
        // relative first. The end is exclusive: with a range of 20 to 36 and a row starting at
        // 200, a click at 220 toggles the branch and one at 236 does not. An activation toggles it
        // anywhere on the row.
        const std::pair<int, int> range = list->GetExpanderRange(node);
        const int x = msg.ptMouse.x - msg.pSender->GetPos().left;
        if (activate || (x >= range.first && x < range.second))
            list->ExpandNode(node, !node->IsExpanded());
    }
    // An activation leaves the form alone, so text typed there is kept; only the buttons are
    // brought up to date.
    if (!activate)
        ShowSelected();
    else
        EnableRowActions(list->GetCurSel() > 0);
}

// Empties both forms, whichever is showing. A control added to either form has to be added here
// too, or it would keep the value of a row that is gone.
void CManageDialog::ClearForms() {
    for (const wchar_t* name : {L"edtDepName", L"edtDepAddr", L"edtDepTel", L"edtDepWeb", L"edtDepFax",
                                L"reDepDetail", L"edtRealName", L"edtMemAccount", L"edtJob", L"edtBirthday",
                                L"edtTel", L"edtPhone", L"edtEmail", L"edtDetail"})
        if (DuiLib::CControlUI* control = Find(name))
            control->SetText(L"");
    // Index -1 takes the selection away, so neither box goes on showing the previous member's
    // value.
    for (const wchar_t* name : {L"cmbsex", L"edtAuth"})
        if (auto* combo = dynamic_cast<DuiLib::CComboUI*>(Find(name)))
            combo->SelectItem(-1);
}

void CManageDialog::FillDepartmentForm(int depId) {
    const COrgDepData* dep = CSessionData::Instance().FindDepartment(depId);
    if (dep == nullptr)
        return;
    // SaveDepartment reads the same controls back into the same fields, edtDepFax with Phone
    // included. If the two pairings differed, an untouched form would count as changed and put a
    // value in the wrong field.
    const std::pair<const wchar_t*, const std::optional<std::wstring>*> fields[] = {
        {L"edtDepName", &dep->Name},   {L"edtDepAddr", &dep->Address}, {L"edtDepTel", &dep->Tel},
        {L"edtDepWeb", &dep->WebSite}, {L"edtDepFax", &dep->Phone},    {L"reDepDetail", &dep->Detail}};
    for (const auto& field : fields)
        if (DuiLib::CControlUI* control = Find(field.first))
            control->SetText(Or(*field.second).c_str());
}

// Draws on two records: the name and sex come from the organisation's member data, the rest from
// the administrator's view of the user. The view may be missing; its text fields are then blanked,
// and SaveMember sends nothing for such a member.
void CManageDialog::FillMemberForm(int memId) {
    CSessionData& session = CSessionData::Instance();
    const COrgMemData* member = session.FindMember(memId);
    if (member == nullptr)
        return;
    if (DuiLib::CControlUI* name = Find(L"edtRealName"))
        name->SetText(Or(member->RealName).c_str());
    // Any value other than 1 shows as the first entry, so the box always gets a valid index.
    if (auto* sex = dynamic_cast<DuiLib::CComboUI*>(Find(L"cmbsex")))
        sex->SelectItem(member->Sex == 1 ? 1 : 0);
    const CUserInfoByAdmin* view = session.FindUserInfoByAdmin(memId);
    // Two pairs are easily mixed up: edtTel holds WorkTel and edtPhone holds Tel. SaveMember
    // relies on the same pairing.
    const std::pair<const wchar_t*, const std::optional<std::wstring>*> fields[] = {
        {L"edtMemAccount", view ? &view->UserName : nullptr}, {L"edtJob", view ? &view->Job : nullptr},
        {L"edtBirthday", view ? &view->Birthday : nullptr},   {L"edtTel", view ? &view->WorkTel : nullptr},
        {L"edtPhone", view ? &view->Tel : nullptr},           {L"edtEmail", view ? &view->Email : nullptr},
        {L"edtDetail", view ? &view->Introduce : nullptr}};
    for (const auto& field : fields)
        if (DuiLib::CControlUI* control = Find(field.first))
            control->SetText(field.second != nullptr ? Or(*field.second).c_str() : L"");
    auto* auth = dynamic_cast<DuiLib::CComboUI*>(Find(L"edtAuth"));
    if (auth == nullptr || view == nullptr)
        return;
    // An authority this administrator may not hand out is not offered; the previous member's choice
    // must not stand in for it, or saving would hand that one out instead.
    int shown = -1;
    // Entries are matched by the authority id in their tag, not by position. With tags 3, 5 and 9,
    // AuthId 5 gives index 1, while AuthId 7 runs through the list and leaves -1, no selection.
    for (int i = 0; i < auth->GetCount() && shown < 0; ++i)
        if (static_cast<int>(auth->GetItemAt(i)->GetTag()) == view->AuthId)
            shown = i;
    auth->SelectItem(shown);
    // Nobody changes the own authority.
    auth->SetMouseEnabled(memId != session.GetMyUserInfo().memid());
}

// Checks the name, compares the form with the session's record and sends the whole set of fields
// if anything differs. The record itself is not changed here; the form is compared with the old
// values until the session is updated.
void CManageDialog::SaveDepartment() {
    int id = 0;
    int kind = 0;
    if (!SelectedItem(&id, &kind) || !IsDepartmentKind(kind))
        return;
    const COrgDepData* dep = CSessionData::Instance().FindDepartment(id);
    if (dep == nullptr)
        return;
    const std::wstring name = Text(Find(L"edtDepName"));
    // An empty refusal means the name is accepted; otherwise it is the text to show.
    const std::wstring refusal = CManageFormRules::DepartmentNameRefusal(name);
    if (!refusal.empty()) {
        Tell(refusal.c_str());
        return;
    }
    const std::wstring address = Text(Find(L"edtDepAddr"));
    const std::wstring tel = Text(Find(L"edtDepTel"));
    const std::wstring web = Text(Find(L"edtDepWeb"));
    const std::wstring phone = Text(Find(L"edtDepFax"));
    const std::wstring detail = Text(Find(L"reDepDetail"));
    // The name is compared with a missing one read as empty. The optional fields go through
    // OptionalChanged, which gets the optional itself and can therefore take "not set" into
    // account.
    const bool changed = name != Or(dep->Name) || CManageFormRules::OptionalChanged(dep->Address, address) ||
                         CManageFormRules::OptionalChanged(dep->Tel, tel) ||
                         CManageFormRules::OptionalChanged(dep->WebSite, web) ||
                         CManageFormRules::OptionalChanged(dep->Phone, phone) ||
                         CManageFormRules::OptionalChanged(dep->Detail, detail);
    if (!changed)
        return;
    // The id recorded here is the one OnAnswer compares with the lParam of kDepartmentModified.
    if (COperatorApp::Instance().SendModifyDepartmentInfo(id, Utf8(name), Utf8(address), Utf8(tel), Utf8(web),
                                                          Utf8(phone), Utf8(detail)))
        Expect(ProgramMessage::kDepartmentModified, id);
}

// Works like SaveDepartment but needs both records of the member, because the values to compare
// are spread over them. Without either one nothing is sent.
void CManageDialog::SaveMember() {
    int id = 0;
    int kind = 0;
    if (!SelectedItem(&id, &kind) || !CManageTreeFill::IsMemberKind(kind))
        return;
    CSessionData& session = CSessionData::Instance();
    const COrgMemData* member = session.FindMember(id);
    const CUserInfoByAdmin* view = session.FindUserInfoByAdmin(id);
    if (member == nullptr || view == nullptr)
        return;
    const std::wstring name = Text(Find(L"edtRealName"));
    const std::wstring job = Text(Find(L"edtJob"));
    const std::wstring workTel = Text(Find(L"edtTel"));
    const std::wstring birthday = Text(Find(L"edtBirthday"));
    const std::wstring tel = Text(Find(L"edtPhone"));
    const std::wstring introduce = Text(Find(L"edtDetail"));
    const std::wstring email = Text(Find(L"edtEmail"));
    auto* sexBox = dynamic_cast<DuiLib::CComboUI*>(Find(L"cmbsex"));
    // The reverse of FillMemberForm: index 1 becomes 1 and index 0 becomes 0. A missing box also
    // gives 0.
    const int sex = sexBox != nullptr && sexBox->GetCurSel() != 0 ? 1 : 0;
    auto* auth = dynamic_cast<DuiLib::CComboUI*>(Find(L"edtAuth"));
    // Null when the box is missing or no authority is chosen. It is tested only after the name, so
    // a bad name is the first thing reported.
    const CAuthRecord* record = auth != nullptr ? CAddMemberDialog::SelectedAuthority(*auth) : nullptr;
    const std::wstring refusal = CManageFormRules::RealNameRefusal(name);
    if (!refusal.empty()) {
        Tell(refusal.c_str());
        return;
    }
    if (record == nullptr) {
        Tell(CManageFormRules::kNoAuthority);
        return;
    }
    // The authority is compared by its id. The list of authorities can be refilled while a member
    // is shown, so an index in the box would say nothing about a change.
    const bool changed = name != Or(member->RealName) || sex != member->Sex ||
                         record->AuthId != view->AuthId ||
                         CManageFormRules::OptionalChanged(view->Job, job) ||
                         CManageFormRules::OptionalChanged(view->WorkTel, workTel) ||
                         CManageFormRules::OptionalChanged(view->Birthday, birthday) ||
                         CManageFormRules::OptionalChanged(view->Tel, tel) ||
                         CManageFormRules::OptionalChanged(view->Email, email) ||
                         CManageFormRules::OptionalChanged(view->Introduce, introduce);
    if (!changed)
        return;
    // The text arguments share one type, so two swapped ones would still compile. The order is
    // name, job, work telephone, birthday, telephone, introduction, mail, which differs from the
    // order of the controls in FillMemberForm.
    if (COperatorApp::Instance().SendModifyMemberInfo(id, Utf8(name), Utf8(job), Utf8(workTel),
                                                      Utf8(birthday), Utf8(tel), Utf8(introduce), Utf8(email),
                                                      record->AuthId, sex))
        Expect(ProgramMessage::kMemberModified, id);
}

// Accepts a null dialog from a failed allocation: RunModal answers 0 for it, which is not kOk, so
// callers need no separate check. m_observer passes the centre's own broadcasts on to the dialog.
template <class Dialog>
UINT CManageDialog::RunChild(Dialog* dialog, const wchar_t* title) {
    return CManageChildDialog::RunModal(dialog, m_hWnd, title, m_observer);
}

// The department an add window starts with: the chosen department itself, or the one the chosen
// member belongs to. 0 means no preset, which is the case with no choice and on the company row.
int CManageDialog::PresetDepartment() {
    int id = 0;
    int kind = 0;
    if (!ChosenNode(&id, &kind))
        return 0;
    if (kind == Node::kDepartment)
        return id;
    return CManageTreeFill::IsMemberKind(kind) ? CSessionData::Instance().GetMemberDepId(id) : 0;
}

// Doesn't use RunModal, because the parent department and the tracking have to be set between
// making the window and showing it. The preset is read first, from the selection as it was when
// the button was pressed.
void CManageDialog::OpenAddDialog(CAddOrgItemDialog* dialog, const wchar_t* title) {
    const int preset = PresetDepartment();
    if (dialog == nullptr || dialog->Create(m_hWnd, title, kCentreStyle, 0, 0, 0, 0, 0) == nullptr)
        return;
    // Set after Create, when the window exists, and before ShowModal, so the dialog opens with the
    // department already in place.
    if (preset != 0)
        dialog->SetParentDepartment(preset);
    m_observer.AddReceiver(dialog);
    dialog->CenterWindow();
    // The answer to an addition arrives while the dialog's modal loop runs, and OnAnswer asks
    // m_adding whether that answer was awaited. The pointer therefore has to be set before
    // ShowModal, and the dialog is told where it is kept.
    m_adding = dialog;
    dialog->TrackIn(&m_adding);
    // Last on purpose: the centre may have been closed during the modal loop, so no member is used
    // after it.
    dialog->ShowModal();
}

void CManageDialog::AddDepartment() {
    std::wstring background;
    DWORD colour = 0;
    CManageChildDialog::LookOf(m_PaintManager, &background, &colour);
    OpenAddDialog(new (std::nothrow) CAddDepartDialog(background, colour), L"添加分支");
}

void CManageDialog::AddMember() {
    std::wstring background;
    DWORD colour = 0;
    CManageChildDialog::LookOf(m_PaintManager, &background, &colour);
    OpenAddDialog(new (std::nothrow) CAddMemberDialog(background, colour), L"添加成员");
}

// Id and kind are copied before the picker opens, so a tree rebuilt behind it doesn't change what
// is moved. The target is then checked against the session as it stands after the picker closed.
void CManageDialog::MoveSelected() {
    int id = 0;
    int kind = 0;
    if (!ChosenNode(&id, &kind)) {
        Tell(L"请选择要移动的分支或成员!");
        return;
    }
    std::wstring background;
    DWORD colour = 0;
    CManageChildDialog::LookOf(m_PaintManager, &background, &colour);
    auto* picker = new (std::nothrow) CSelectDepartDialog(background, colour);
    // The picker writes its choice through this pointer. The local outlives it because RunChild
    // returns only when the picker has ended; 0 stays when nothing was picked.
    int target = 0;
    if (picker != nullptr)
        picker->SetResult(&target);
    // Logout may close the centre while the picker runs.
    if (RunChild(picker, L"选择分支") != CManageChildDialog::kOk || target == 0 || Current() != this)
        return;
    CSessionData& session = CSessionData::Instance();
    const bool department = IsDepartmentKind(kind);
    // Nothing would change in two cases: a department dropped on itself, or a member whose
    // department is already the target.
    if ((department && target == id) || (!department && session.GetMemberDepId(id) == target)) {
        Tell(CManageFormRules::kAlreadyThere);
        return;
    }
    // Under itself or one of its own departments it would leave the company.
    if (department && session.IsDepartmentInTree(target, id)) {
        // With A over B over C, A can be put neither under B nor under C: its whole branch would
        // hang from itself.
        Tell(L"不能移动到该分支自己的下级分支!");
        return;
    }
    COperatorApp& sender = COperatorApp::Instance();
    // The moved item goes to the end of its new siblings. If the highest sort id under the target
    // is 7, it gets 8. Departments and members are numbered separately, hence the two lookups.
    if (department
            ? sender.SendMoveDepartmentToOther(id, target, session.GetMaxChildDepartmentSortId(target) + 1)
            : sender.SendMoveMemberToOther(id, target, session.GetMaxMemberSortId(target) + 1))
        Expect(department ? ProgramMessage::kDepartmentMoved : ProgramMessage::kMemberMoved, id);
}

void CManageDialog::RemoveSelected() {
    int id = 0;
    int kind = 0;
    if (!SelectedItem(&id, &kind))
        return;
    CSessionData& session = CSessionData::Instance();
    const int me = session.GetMyUserInfo().memid();
    const bool department = IsDepartmentKind(kind);
    // Covers the administrator's own row and also a department with the administrator anywhere
    // below it, since removing that would take the own account with it.
    if ((!department && id == me) || (department && session.IsMemberInDepartmentTree(id, me))) {
        Tell(CManageFormRules::kNotYourself);
        return;
    }
    // The name as the session holds it: the row may not be made again yet.
    const COrgDepData* dep = department ? session.FindDepartment(id) : nullptr;
    const COrgMemData* member = department ? nullptr : session.FindMember(id);
    if (dep == nullptr && member == nullptr)
        return;
    // The text is built before the message box opens. The box runs a modal loop in which the
    // session may change, so neither record pointer is used after it.
    const std::wstring text =
        CManageFormRules::RemoveConfirmation(department, dep != nullptr ? dep->GetName() : member->GetName());
    // The box is answered first and Current is asked second. If the centre was closed meanwhile,
    // the method leaves without using a member.
    if (ShowMessageBox(m_hWnd, 1, text.c_str(), kNoticeCaption) != CMessageBoxEx::kResultOk ||
        Current() != this)
        return;
    COperatorApp& sender = COperatorApp::Instance();
    if (department ? sender.SendRemoveDepartment(id) : sender.SendRemoveMember(id))
        Expect(department ? ProgramMessage::kDepartmentRemoved : ProgramMessage::kMemberRemoved, id);
}

// Asks for a new password and sends only its digest. The password passes through four forms here:
// the dialog's buffer, a wide copy, its UTF-8 text and the digest. Each is wiped as soon as the
// next has been made from it, on the early return too.
void CManageDialog::ResetMemberPassword() {
    int id = 0;
    int kind = 0;
    if (!SelectedItem(&id, &kind) || !CManageTreeFill::IsMemberKind(kind) ||
        CSessionData::Instance().FindMember(id) == nullptr)
        return;
    std::wstring background;
    DWORD colour = 0;
    CManageChildDialog::LookOf(m_PaintManager, &background, &colour);
    auto* dialog = new (std::nothrow) CAdminModifyPwdDialog(background, colour);
    // Belongs to this method and not to the dialog, because the dialog has deleted itself by the
    // time the result is read.
    wchar_t buffer[CAdminModifyPwdDialog::kResultChars] = {};
    if (dialog != nullptr)
        dialog->SetResultBuffer(buffer);
    const UINT result = RunChild(dialog, L"修改密码");
    std::wstring password = buffer;
    // Done before the result is even looked at, so that a cancelled dialog leaves nothing in the
    // buffer either.
    explicit_bzero(buffer, sizeof buffer);
    // Whatever the reason for stopping, the copy is wiped first. Only locals are used on this
    // path, as the centre may no longer exist.
    if (result != CManageChildDialog::kOk || password.empty() || Current() != this) {
        CManageFormRules::Wipe(password);
        return;
    }
    std::string utf8 = Utf8(password);
    CManageFormRules::Wipe(password);
    std::string digest = Md5HexUpper(utf8.c_str());
    CManageFormRules::Wipe(utf8);
    // The digest is still needed for this call, so its wipe comes after it, whether or not the
    // request was queued.
    if (COperatorApp::Instance().SendModifyMemberPassword(id, digest))
        Expect(ProgramMessage::kMemberPasswordModified, id);
    CManageFormRules::Wipe(digest);
}

// Called on each change of the search text. The popup is placed only when it is opened; while it
// stays open, it just gets the new text to search for.
void CManageDialog::ShowSearchPopup(const std::wstring& text) {
    IChatSearchPopup* popup = IChatSearchPopup::Installed();
    DuiLib::CControlUI* edit = Find(L"search_edit");
    DuiLib::CControlUI* list = Find(L"allinfolist");
    if (popup == nullptr || edit == nullptr || list == nullptr)
        return;
    if (!popup->IsOpen()) {
        // Below the box, as wide as the box and its buttons, as tall as the tree.
        const RECT& box = edit->GetPos();
        // The popup is given screen coordinates, while the controls know only positions within the
        // window.
        POINT at{box.left, box.bottom};
        ::ClientToScreen(m_hWnd, &at);
        // With the tree from 60 to 562 the popup is 502 - 2 = 500 high.
        const int height = list->GetPos().bottom - list->GetPos().top - kPopupHeightInsetPx;
        // It starts one pixel below the box. A box from 10 to 170 gives a width of 160 + 23 = 183.
        const RECT rect{at.x, at.y + 1, at.x + (box.right - box.left) + kPopupExtraWidthPx,
                        at.y + 1 + height};
        if (!popup->Open(m_hWnd, m_hWnd, rect, false, false))
            return;
    }
    popup->SearchIn(IChatSearchPopup::Scope::kPeople, text, m_hWnd, 0);
}

// Puts the search box back to its resting state, with the hint and the search button showing, and
// closes the popup. It runs whenever the edit loses the focus.
void CManageDialog::CloseSearch() {
    if (DuiLib::CControlUI* edit = Find(L"search_edit"))
        edit->SetVisible(false);
    if (DuiLib::CControlUI* tip = Find(L"search_tip")) {
        tip->SetText(kSearchHint);
        tip->SetVisible(true);
    }
    if (DuiLib::CControlUI* close = Find(L"searchclose"))
        close->SetVisible(false);
    if (DuiLib::CControlUI* ok = Find(L"searchokbtn"))
        ok->SetVisible(true);
    // Posted and not sent, so the popup closes after the notification that led here has been dealt
    // with.
    if (HWND popup = SearchPopup())
        ::PostMessageW(popup, WM_CLOSE, 0, 0);
}

// Null unless a popup is installed and open, so one test of the result is enough before posting to
// it.
HWND CManageDialog::SearchPopup() const {
    IChatSearchPopup* popup = IChatSearchPopup::Installed();
    return popup != nullptr && popup->IsOpen() ? popup->Window() : nullptr;
}

// What to do for one kind of answer. The initialisers in OnAnswer go by position, so the order of
// these members is part of that table.
struct CManageDialog::AnswerRow {
    UINT message;
    const wchar_t* failure;  // shown when our own request failed; null: nothing
    bool selectDepartment;   // after the rebuild, select the department (else the member) of lParam
    bool fillForm;
};

// Handles the outcome of changes to departments and members, our own and those of other
// administrators. wParam 1 means success and lParam carries the id. A failure shows at most a
// message, and only for our own request; a success rebuilds the trees from the session.
void CManageDialog::OnAnswer(UINT message, WPARAM wParam, LPARAM lParam) {
    static const AnswerRow kRows[] = {
        {ProgramMessage::kDepartmentAdded, nullptr, true, true},
        {ProgramMessage::kMemberAdded, nullptr, false, true},
        {ProgramMessage::kDepartmentRemoved, L"删除部门失败!", false, false},
        {ProgramMessage::kMemberRemoved, nullptr, false, false},
        {ProgramMessage::kDepartmentMoved, L"移动部门失败!", true, false},
        {ProgramMessage::kMemberMoved, L"移动成员失败!", false, true},
        {ProgramMessage::kDepartmentModified, L"修改分支失败!", true, false},
        {ProgramMessage::kMemberModified, L"修改成员失败!", false, false},
    };
    const int id = static_cast<int>(lParam);
    // Our own request's answer clears its part of the busy mark; another administrator's change only
    // rebuilds what is shown. Additions are sent by the add windows, which wait for them themselves.
    const bool adds = message == ProgramMessage::kDepartmentAdded || message == ProgramMessage::kMemberAdded;
    // Answered is called for failures as well, because a failed request is over too and must give
    // up its part of the busy mark. Additions are not in m_requests, so the add window is asked
    // instead.
    const bool own =
        adds ? m_adding != nullptr && wParam == 1 && m_adding->Awaits(id) : m_requests.Answered(message, id);
    ShowBusy();
    for (const AnswerRow& row : kRows) {
        if (row.message != message)
            continue;
        if (wParam != 1) {
            if (own && row.failure != nullptr)
                Tell(row.failure);
            return;
        }
        // Somebody else's change keeps the administrator where they were, when it still exists; our own
        // shows what it changed.
        KeepSelection();
        // Replaces the choice KeepSelection has just made but takes over its clearIfGone. If
        // member 30 was chosen and our move of department 12 succeeds, the first choice is (30,
        // member, clear) and the second (12, department, clear).
        if (own)
            m_afterFill =
                AfterFill::Select(id, row.selectDepartment, row.fillForm,
                                  m_afterFill.what == AfterFill::What::kSelect && m_afterFill.clearIfGone);
        StartFill();
        return;
    }
}

// Takes the program's messages to this window. Most cases set bHandled, which ends the matter;
// what no case takes goes on to the default handling, apart from the range of change answers
// tested after the switch.
LRESULT CManageDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bHandled = FALSE;
    switch (uMsg) {
        case ProgramMessage::kTreeFillStep:
            // Reset before the step runs, or ContinueFill would believe a message was still
            // queued, post none, and the fill would stop here.
            m_stepPosted = false;
            ContinueFill();
            bHandled = TRUE;
            return 0;
        case ProgramMessage::kAdminMembersLoaded:
            if (wParam == 1) {
                LoadPages();
                // Cleared only after LoadPages has started the fill. If that needs more slices,
                // m_filling already holds the mark, and it passes from one reason to the other
                // without going out.
                m_loading = false;
                ShowBusy();
            } else if (DuiLib::CControlUI* tip = Find(L"loadtip")) {
                tip->SetVisible(true);
            }
            bHandled = TRUE;
            return 0;
        case ProgramMessage::kMemberPasswordModified:
            // The same message answers the user's own password change: only ours is reported here.
            if (m_requests.Answered(uMsg, static_cast<int>(lParam))) {
                ShowBusy();
                if (wParam != 1)
                    Tell(L"修改成员密码失败!");
            }
            bHandled = TRUE;
            return 0;
        case ProgramMessage::kAuthorityAdded:
        case ProgramMessage::kAuthorityModified:
        case ProgramMessage::kAuthorityDeleted:
            // The form's authorities follow the list; the shown member keeps its own.
            if (auto* combo = dynamic_cast<DuiLib::CComboUI*>(Find(L"edtAuth"))) {
                // The entries may have shifted, for example from index 2 to 1 when an earlier
                // authority was deleted. FillMemberForm therefore finds the shown member's entry
                // again by its id.
                CAddMemberDialog::FillAuthorities(*combo);
                int id = 0;
                int kind = 0;
                if (SelectedItem(&id, &kind) && CManageTreeFill::IsMemberKind(kind))
                    FillMemberForm(id);
            }
            m_authorities.OnAnswer(uMsg, wParam, lParam);
            return 0;
        case ProgramMessage::kHiddenDepartmentsSaved:
            m_hiddenDepartments.OnSaved(wParam != 0);
            bHandled = TRUE;
            return 0;
        case ProgramMessage::kFocusSearchEdit:
            if (auto* edit = dynamic_cast<DuiLib::CEditUI*>(Find(L"search_edit"))) {
                edit->SetFocus();
                // Start and end are equal, so nothing is selected and the caret stands behind the
                // text: with three characters it is SetSel(3, 3), and typing goes on at the end.
                edit->SetSel(edit->GetText().GetLength(), edit->GetText().GetLength());
            }
            bHandled = TRUE;
            return 0;
        case ProgramMessage::kSearchPopupClosed:
            // If the edit still has the focus, moving it away makes the edit report its loss, and
            // CloseSearch then resets the search box.
            if (DuiLib::CControlUI* close = Find(L"searchclose"))
                close->SetFocus();
            bHandled = TRUE;
            return 0;
        case ProgramMessage::kPeerChosen:
            // The search popup's choice: wParam is the id, lParam the kind to locate. During a
            // fill it is stored and shown afterwards.
            LocateInTree(static_cast<int>(wParam), static_cast<int>(lParam));
            bHandled = TRUE;
            return 0;
        case ProgramMessage::kPushSettingsResult:
            m_pushPage.OnSaved(wParam == 1);
            bHandled = TRUE;
            return 0;
        case ProgramMessage::kCompanyInfoChanged:
            // The company row of the tree carries the new name.
            if (wParam == 1)
                RebuildOrgTree();
            // Told about failures too, whereas the tree is rebuilt only after a success.
            m_companyPage.OnSaved(wParam == 1);
            bHandled = TRUE;
            return 0;
        case ProgramMessage::kHttpDownloadDone:
            // The page decides whether the download was its own. Any other one stays unhandled
            // here and goes on to the default handling.
            bHandled = m_companyPage.OnLogoDownloaded(wParam, lParam) ? TRUE : FALSE;
            return 0;
        case ProgramMessage::kCompanyLogoChanged:
            m_companyPage.OnLogoChanged();
            bHandled = TRUE;
            return 0;
        default:
            break;
    }
    // Relies on the numeric order of the message constants: one newly placed in this range ends up
    // in OnAnswer unless the switch takes it first. There, a message without a row in the table
    // causes no rebuild.
    if (uMsg >= ProgramMessage::kDepartmentAdded && uMsg <= ProgramMessage::kMemberModified &&
        uMsg != ProgramMessage::kAdminMembersLoaded) {
        OnAnswer(uMsg, wParam, lParam);
        bHandled = TRUE;
    }
    return 0;
}

// The position of a name in the table is the index of its page in "setswitch", so "departhide"
// turns to page 2. Reordering either one alone would open the wrong page.
void CManageDialog::ShowPageOf(const DuiLib::CDuiString& option) {
    static const wchar_t* const kPageButtons[] = {L"organizeinfo", L"organizeset", L"departhide", L"authoset",
                                                  L"pushset"};
    auto* pages = dynamic_cast<DuiLib::CTabLayoutUI*>(Find(L"setswitch"));
    auto* button = dynamic_cast<DuiLib::COptionUI*>(Find(option.GetData()));
    // Selection changes arrive from any option or combo box. A name that is no option, or an
    // option that is not selected, is left alone.
    if (pages == nullptr || button == nullptr || !button->IsSelected())
        return;
    for (int index = 0; index < static_cast<int>(std::size(kPageButtons)); ++index)
        if (option == kPageButtons[index] && pages->GetCurSel() != index)
            pages->SelectItem(index);
}

// One entry of the dispatch table in Notify. The handlers capture nothing and get the dialog as an
// argument, so they fit a plain function pointer and the table can be static.
struct CManageDialog::NotifyRow {
    const wchar_t* type;
    const wchar_t* name;  // null: any sender
    void (*handle)(CManageDialog&, DuiLib::TNotifyUI&);
};

// The two pages with their own handlers are asked first, and a notification either of them takes
// goes no further. The table is then searched from the top and the first match ends the search, so
// a row without a name has to stand below the named rows of the same type.
void CManageDialog::Notify(DuiLib::TNotifyUI& msg) {
    using D = CManageDialog;
    using N = DuiLib::TNotifyUI;
    // clang-format off
    static const NotifyRow kRows[] = {
        {DUI_MSGTYPE_CLICK, L"closebtn", [](D& d, N&) { d.Close(2); }},
        {DUI_MSGTYPE_CLICK, L"cancelbtn", [](D& d, N&) { d.Close(2); }},
        {DUI_MSGTYPE_CLICK, L"minbtn", [](D& d, N&) { d.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
        {DUI_MSGTYPE_CLICK, L"search_tip", [](D& d, N& m) {
            m.pSender->SetVisible(false);
            if (DuiLib::CControlUI* edit = d.Find(L"search_edit")) {
                // Emptying the edit may itself report a text change; the handler for that ignores
                // empty text, so no popup opens yet.
                edit->SetText(L"");
                edit->SetVisible(true);
                edit->SetFocus();
            }
            if (DuiLib::CControlUI* close = d.Find(L"searchclose")) close->SetVisible(true);
            if (DuiLib::CControlUI* ok = d.Find(L"searchokbtn")) ok->SetVisible(false); }},
        {DUI_MSGTYPE_CLICK, L"searchclose", [](D& d, N& m) {
            if (DuiLib::CControlUI* tip = d.Find(L"search_tip")) { tip->SetText(kSearchHint); tip->SetVisible(true); }
            if (DuiLib::CControlUI* edit = d.Find(L"search_edit")) edit->SetVisible(false);
            m.pSender->SetVisible(false);
            if (DuiLib::CControlUI* ok = d.Find(L"searchokbtn")) ok->SetVisible(true); }},
        {DUI_MSGTYPE_KILLFOCUS, L"search_edit", [](D& d, N&) { d.CloseSearch(); }},
        {DUI_MSGTYPE_TEXTCHANGED, L"search_edit", [](D& d, N& m) {
            const std::wstring text = m.pSender->GetText().GetData();
            if (!text.empty()) d.ShowSearchPopup(text); }},
        {DUI_MSGTYPE_KEYUPDOWN, L"search_edit", [](D& d, N&) {
            // The notification doesn't say which key it was, so the keyboard state is read: a
            // negative value means the key is down. The key is passed on by message, which leaves
            // the focus in the edit.
            HWND popup = d.SearchPopup();
            if (popup != nullptr && ::GetKeyState(VK_UP) < 0)
                ::PostMessageW(popup, ProgramMessage::kSearchKey, kSearchKeyUp, 0);
            else if (popup != nullptr && ::GetKeyState(VK_DOWN) < 0)
                ::PostMessageW(popup, ProgramMessage::kSearchKey, kSearchKeyDown, 0); }},
        {DUI_MSGTYPE_RETURN, L"search_edit", [](D& d, N&) {
            if (HWND popup = d.SearchPopup())
                ::PostMessageW(popup, ProgramMessage::kSearchKey, kSearchKeyReturn, 0); }},
        {DUI_MSGTYPE_CLICK, L"btnsavedep", [](D& d, N&) { d.SaveDepartment(); }},
        {DUI_MSGTYPE_CLICK, L"btnsavemem", [](D& d, N&) { d.SaveMember(); }},
        {DUI_MSGTYPE_CLICK, L"btnadddepart", [](D& d, N&) { d.AddDepartment(); }},
        {DUI_MSGTYPE_CLICK, L"btnaddmember", [](D& d, N&) { d.AddMember(); }},
        {DUI_MSGTYPE_CLICK, L"btnmovedep", [](D& d, N&) { d.MoveSelected(); }},
        {DUI_MSGTYPE_CLICK, L"btndel", [](D& d, N&) { d.RemoveSelected(); }},
        {DUI_MSGTYPE_CLICK, L"btnresetpwd", [](D& d, N&) { d.ResetMemberPassword(); }},
        {DUI_MSGTYPE_ITEMCLICK, nullptr, [](D& d, N& m) { d.OnRowClick(m, false); }},
        // A row chosen with the keyboard (or the search) shows its form as a click does.
        {DUI_MSGTYPE_ITEMSELECT, L"allinfolist", [](D& d, N&) { d.OnTreeSelect(); }},
        {DUI_MSGTYPE_ITEMACTIVATE, nullptr, [](D& d, N& m) { d.OnRowClick(m, true); }},
        {DUI_MSGTYPE_SELECTCHANGED, nullptr, [](D& d, N& m) { d.ShowPageOf(m.pSender->GetName()); }},
        {DUI_MSGTYPE_CLICK, nullptr, [](D& d, N& m) {
            // Reached only by clicks that no named row took. The company page is asked first, and
            // the push page only if that one did not know the button.
            if (!d.m_companyPage.OnClick(m.pSender->GetName())) d.m_pushPage.OnClick(m.pSender->GetName()); }},
    };
    // clang-format on
    if (msg.pSender == nullptr || m_authorities.Notify(msg) || m_hiddenDepartments.Notify(msg))
        return;
    const DuiLib::CDuiString& name = msg.pSender->GetName();
    for (const NotifyRow& row : kRows) {
        if (msg.sType == row.type && (row.name == nullptr || name == row.name)) {
            row.handle(*this, msg);
            return;
        }
    }
}
