// The message manager's tree and its member, community and discussion-group pages.
#include <list>
#include <vector>

#include "core/session/CSessionData.h"
#include "foundation/CMultiFunctionList.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "history/CPellithDialog.h"
#include "history/PellithRules.h"
#include "recordstore/RecordStore.h"

namespace {

using Node = CMultiFunctionNode;

// One row skin serves the member, community and discussion-group lists; AddListRow fills its three
// named parts.
constexpr const wchar_t* kRowSkin = L"pellithdepmemele.xml";
// Recent-contact types of the store.
constexpr int kRecentPerson = 1;
constexpr int kRecentDiscGroup = 2;
constexpr int kRecentCommunity = 3;
constexpr int kRecentVisitor = 4;

// The tree shows node texts as text (it escapes them itself).
DuiLib::CDuiString Shown(const std::wstring& text) {
    return DuiLib::CDuiString(text.c_str());
}

// Zero means male and every other value female, the same rule ShowMemberList uses to pick its
// pictures.
int PersonKind(int sex) {
    return sex != 0 ? Node::kFemale : Node::kMale;
}

// The request of message 1225 that finds a node of the kind again, or -1.
int RequestOfKind(int kind) {
    struct KindRequest {
        int kind;
        int request;
    };
    // Persons and web visitors share request 0, so a request cannot be turned back into one node
    // kind. Kinds without a row, such as contact groups and the plain folders, give -1 and cannot
    // be found again after a rebuild.
    static const KindRequest kRequests[] = {
        {Node::kMale, 0},
        {Node::kFemale, 0},
        {Node::kWebVisitor, 0},
        {Node::kDepartment, 1},
        {Node::kCompany, 1},
        {Node::kCommunity, 4},
        {Node::kDiscGroup, 5},
        {Node::kMyInquiryFolder, 8},
        {Node::kTerminalInquiryFolder, 9},
        {Node::kQqInquiryFolder, 11},
    };
    for (const KindRequest& row : kRequests) {
        if (row.kind == kind) {
            return row.request;
        }
    }
    return -1;
}

}  // namespace

// Organisation members win over brief user data when both know the id. An empty result means
// either an unknown person or one without a stored name; callers cannot tell the two apart.
std::wstring CPellithDialog::PersonName(int id) const {
    if (const COrgMemData* member = Session().FindMember(id)) {
        return member->GetName();
    }
    if (const CUserBriefData* person = Session().FindUserBrief(id)) {
        return person->RealName.value_or(std::wstring());
    }
    return std::wstring();
}

// Rebuilds the whole tree from the session and the recent contacts. The order of the AddNode calls
// with a null parent is the order of the top entries, and those all carry id 0, so only their kind
// tells them apart.
void CPellithDialog::BuildTree() {
    if (m_tree == nullptr) {
        return;
    }
    m_tree->RemoveAll();
    AddRecentContacts();
    CMultiFunctionNode* org = m_tree->AddNode(0, Node::kTopFolder, L"组织结构", true, nullptr);
    if (const COrgDepData* company = Session().GetRootDepartment()) {
        AddOrgSubtree(company->DepId, org);
        // AddOrgSubtree returns nothing, so the company's node is looked up by id once the subtree
        // stands, and is then opened.
        if (CMultiFunctionNode* top = m_tree->FindDepartmentNode(company->DepId)) {
            m_tree->ExpandNode(top, true);
        }
    }
    CMultiFunctionNode* contacts = m_tree->AddNode(0, Node::kTopFolder, L"联系人", true, nullptr);
    CMultiFunctionNode* internal = m_tree->AddNode(0, Node::kInternalFolder, L"内部联系人", true, contacts);
    CMultiFunctionNode* external = m_tree->AddNode(0, Node::kExternalFolder, L"外部联系人", true, contacts);
    AddContactGroups(internal, external);
    const auto& groups = Session().GetDiscGroups();
    // The fourth argument marks a node as a folder. An empty group list passes false here, while
    // the contact folders above pass true whatever they hold.
    CMultiFunctionNode* groupFolder =
        m_tree->AddNode(0, Node::kDiscGroupFolder, L"讨论组", !groups.empty(), nullptr);
    for (const CDiscGroupData* group : groups) {
        m_tree->AddNode(group->DId, Node::kDiscGroup, Shown(group->GetName()), false, groupFolder);
    }
    const auto& communities = Session().GetCommunities();
    CMultiFunctionNode* commFolder =
        m_tree->AddNode(0, Node::kCommunityFolder, L"群", !communities.empty(), nullptr);
    for (const CCommunityData* community : communities) {
        m_tree->AddNode(community->CId, Node::kCommunity, Shown(community->Name), false, commFolder);
    }
    m_tree->AddNode(0, Node::kSystemMessages, L"系统消息", true, nullptr);
    m_tree->AddNode(0, Node::kMyInquiryFolder, L"我的询价", true, nullptr);
    m_tree->AddNode(0, Node::kTerminalInquiryFolder, L"终端询价", true, nullptr);
    m_tree->AddNode(0, Node::kQqInquiryFolder, L"Ravelto", true, nullptr);
}

// The selection is carried over the rebuild as id and kind, since BuildTree removes the nodes
// themselves. With community 12 selected, kind kCommunity gives request 4, and LocateItem(4, 12)
// finds its new node.
void CPellithDialog::RebuildTree() {
    int id = 0;
    int kind = -1;
    // Without a tree this is false, which leaves the request at -1 and keeps the LocateItem call
    // below from touching a null pointer.
    const bool selected = m_tree != nullptr && m_tree->GetSelectedNode(&id, &kind);
    BuildTree();
    const int request = selected ? RequestOfKind(kind) : -1;
    // Request 0 is a real one (persons and visitors), so the test must include zero.
    if (request >= 0) {
        m_tree->LocateItem(request, id);
    }
}

// The entries that GetRecentContact puts in the list belong to this method, which deletes each of
// them whether or not it became a node.
void CPellithDialog::AddRecentContacts() {
    std::list<st_RecentMsg*> recent;
    // Read before the folder is made, because the folder flag depends on whether there is an
    // entry.
    GetRecentContact(recent);
    CMultiFunctionNode* folder =
        m_tree->AddNode(0, Node::kRecentFolder, L"最近联系人", !recent.empty(), nullptr);
    int added = 0;
    for (st_RecentMsg* entry : recent) {
        // Past the limit the loop goes on without adding nodes; leaving it early would leak the
        // entries that remain.
        if (added < kRecentLimit) {
            // For persons the stored name is only the last resort after the session's data; for
            // groups and communities it is the one used.
            const std::wstring stored = Utf8ToWideString(entry->CName);
            switch (entry->CType) {
                case kRecentPerson:
                    if (const COrgMemData* member = Session().FindMember(entry->CId)) {
                        m_tree->AddNode(entry->CId, PersonKind(member->Sex), Shown(member->GetName()), false,
                                        folder);
                    } else if (const CUserBriefData* person = Session().FindUserBrief(entry->CId)) {
                        m_tree->AddNode(entry->CId, PersonKind(person->Sex),
                                        Shown(person->RealName.value_or(std::wstring())), false, folder);
                    } else {
                        m_tree->AddNode(entry->CId, Node::kMale, Shown(stored), false, folder);
                    }
                    break;
                case kRecentVisitor:
                    // A visitor the session no longer knows gets no node, unlike a person, who
                    // falls back to the stored name.
                    if (const CTempUserData* visitor = Session().FindTempUser(entry->CId)) {
                        m_tree->AddNode(entry->CId, Node::kWebVisitor,
                                        Shown(visitor->Name.value_or(std::wstring())), false, folder);
                    }
                    break;
                case kRecentDiscGroup:
                    m_tree->AddNode(entry->CId, Node::kDiscGroup, Shown(stored), false, folder);
                    break;
                case kRecentCommunity:
                    m_tree->AddNode(entry->CId, Node::kCommunity, Shown(stored), false, folder);
                    break;
                default:
                    break;
            }
            // The limit counts entries, not nodes: a visitor without session data or an entry of
            // another type uses up a place too.
            ++added;
        }
        delete entry;
    }
}

// Take a department with children B and C and member m. Its first turn makes the node and pushes
// the members' turn, then C, then B. B and its subtree are popped first, then C with its own, and
// m is added last, so the tree reads B, C, m.
void CPellithDialog::AddOrgSubtree(int depId, CMultiFunctionNode* parent) {
    // Departments nest as deep as the server sends them: walked with an explicit stack, not recursion.
    // A department's node is made first; its child departments follow, each with its subtree, and its
    // members come last (the entry with the node is popped after the children's).
    struct Pending {
        const COrgDepData* department;
        CMultiFunctionNode* node;  // null until made; set for the members' turn
    };
    const COrgDepData* top = Session().FindDepartment(depId);
    if (top == nullptr) {
        return;
    }
    std::vector<Pending> stack{{top, nullptr}};
    // Runs in step with the stack: its last element is the parent for the stack's last item. Every
    // push or pop on one needs the same on the other, or nodes land under the wrong department.
    std::vector<CMultiFunctionNode*> parents{parent};
    while (!stack.empty()) {
        const Pending item = stack.back();
        stack.pop_back();
        // The members' turn has no use for this value, but it must still be popped to keep both
        // vectors the same length.
        CMultiFunctionNode* under = parents.back();
        parents.pop_back();
        const COrgDepData* dep = item.department;
        std::list<COrgMemData*> members;
        // Fetched on both turns: the first needs to know whether there are members for the folder
        // flag, the second adds them.
        Session().GetDepartmentMembers(dep->DepId, members);
        if (item.node != nullptr) {
            for (const COrgMemData* member : members) {
                m_tree->AddNode(member->MemId, PersonKind(member->Sex), Shown(member->GetName()), false,
                                item.node);
            }
            continue;
        }
        std::list<COrgDepData*> children;
        Session().GetChildDepartments(dep->DepId, children);
        const bool folder = !children.empty() || !members.empty();
        // A department with parent id 0 is the root and gets the company kind, which
        // ShowMemberList treats differently from a department.
        CMultiFunctionNode* node =
            m_tree->AddNode(dep->DepId, dep->ParentId == 0 ? Node::kCompany : Node::kDepartment,
                            Shown(dep->GetName()), folder, under);
        // Nothing has been pushed yet for this department, so a node that could not be made drops
        // its whole subtree and the rest of the walk continues.
        if (node == nullptr) {
            continue;
        }
        stack.push_back({dep, node});
        parents.push_back(node);
        // Pushed in reverse, so that the children are popped, and so shown, in the order the
        // session gave them.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back({*it, nullptr});
            parents.push_back(node);
        }
    }
}

// Group type 0 goes under the internal folder and its ids are looked up among the organisation's
// members; every other type goes under the external folder and uses the brief user data. Ids that
// the lookup does not find get no node.
void CPellithDialog::AddContactGroups(CMultiFunctionNode* internal, CMultiFunctionNode* external) {
    for (const CContactGroupData* group : Session().GetContactGroups()) {
        const bool outside = group->GroupType != 0;
        CMultiFunctionNode* node =
            m_tree->AddNode(group->GroupId, Node::kContactGroup, Shown(group->GetGroupName()),
                            !group->MemberIds.empty(), outside ? external : internal);
        if (node == nullptr) {
            continue;
        }
        for (int id : group->MemberIds) {
            if (outside) {
                if (const CUserBriefData* person = Session().FindUserBrief(id)) {
                    m_tree->AddNode(id, PersonKind(person->Sex),
                                    Shown(person->RealName.value_or(std::wstring())), false, node);
                }
            } else if (const COrgMemData* member = Session().FindMember(id)) {
                m_tree->AddNode(id, PersonKind(member->Sex), Shown(member->GetName()), false, node);
            }
        }
    }
}

// The class name alone is not enough, since a row of the same class may sit in another list; the
// walk up the parents proves that it belongs to this tree. It starts at the parent, so the tree
// control itself is no row.
bool CPellithDialog::IsTreeRow(DuiLib::CControlUI* control) const {
    if (m_tree == nullptr || control == nullptr ||
        std::wcscmp(control->GetClass(), L"ListLabelElementUI") != 0) {
        return false;
    }
    for (DuiLib::CControlUI* up = control->GetParent(); up != nullptr; up = up->GetParent()) {
        if (up == m_tree) {
            return true;
        }
    }
    return false;
}

// The sender must be a tree row, as IsTreeRow tests: its tag is read as a node pointer, whereas
// rows made by AddListRow keep a plain id there, which would be dereferenced as an address.
void CPellithDialog::OnTreeEvent(DuiLib::TNotifyUI& msg) {
    auto* node = reinterpret_cast<CMultiFunctionNode*>(msg.pSender->GetTag());
    if (node == nullptr) {
        return;
    }
    const bool folderLike = m_tree->IsNotMemberNode(node);
    // Activation only opens or closes folders. Showing a node's page is left to the click message
    // below.
    if (msg.sType == DUI_MSGTYPE_ITEMACTIVATE) {
        if (folderLike) {
            m_tree->ExpandNode(node, !node->IsExpanded());
        }
        return;
    }
    if (msg.sType != DUI_MSGTYPE_ITEMCLICK) {
        return;
    }
    // Mouse and row positions share the window's coordinates, so the difference is the offset
    // inside the row. With the row's left edge at 10 and the mouse at 34, x is 24, and an expander
    // range of 20 to 36 counts as hit; both ends belong to it.
    const int x = msg.ptMouse.x - msg.pSender->GetPos().left;
    const std::pair<int, int> expander = m_tree->GetExpanderRange(node);
    if (folderLike && x >= expander.first && x <= expander.second) {
        // A click on the expander only toggles the folder and leaves the page as it is; a click
        // elsewhere on the same row goes on to ShowNode.
        m_tree->ExpandNode(node, !node->IsExpanded());
        return;
    }
    ShowNode(node->GetId(), node->GetKind());
}

void CPellithDialog::OnLocateRequest(int id, int requestKind) {
    if (m_tree == nullptr) {
        return;
    }
    m_tree->LocateItem(requestKind, id);
    int shownId = 0;
    int kind = -1;
    // The page follows from the node now selected, not from the request, because one request kind
    // covers several node kinds. With no node selected the page stays.
    if (m_tree->GetSelectedNode(&shownId, &kind)) {
        ShowNode(shownId, kind);
    }
}

// Nodes with a conversation go to the chat; the rest choose a page and fill it. A department has
// conversation -1 and the members page, so its id and kind reach ShowMemberList.
void CPellithDialog::ShowNode(int id, int kind) {
    const int conversation = PellithRules::ConversationOfNode(kind);
    const int page = PellithRules::PageOfNode(kind);
    // Conversation 0 is the one with a person, so only negative values mean that there is none.
    if (conversation >= 0) {
        ShowConversation(id, conversation);
        return;
    }
    ShowPage(page);
    switch (page) {
        case PellithRules::kChatPage:  // system messages: no history is kept
            ResetHistory();
            ShowViewOrTip();
            SetSearchEnabled(false);
            UpdateBar();
            break;
        case PellithRules::kCommunitiesPage:
            SetSearchEnabled(false);
            ShowCommunityList();
            UpdateBar();
            break;
        case PellithRules::kDiscGroupsPage:
            SetSearchEnabled(false);
            ShowDiscGroupList();
            UpdateBar();
            break;
        case PellithRules::kMembersPage:
            SetSearchEnabled(false);
            ShowMemberList(id, kind);
            UpdateBar();
            break;
        // Only the three inquiry folders' pages get here, as each other page that PageOfNode can
        // give has its own case.
        default:
            ShowInquiryTab(page);
            break;
    }
}

void CPellithDialog::AddListRow(DuiLib::CListUI* list, int tag, const std::wstring& name,
                                const wchar_t* picture, const std::wstring& account) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row = builder.Create(kRowSkin, nullptr, nullptr, &m_PaintManager);
    if (row == nullptr) {
        return;
    }
    // The id in the tag is what ties the row to its person, community or group.
    row->SetTag(static_cast<UINT_PTR>(tag));
    // The list takes the row over here, so nothing below deletes it. The lookups that follow each
    // allow for a skin without that part.
    list->Add(row);
    if (DuiLib::CControlUI* label = m_PaintManager.FindSubControlByName(row, L"lbmembername")) {
        label->SetText(name.c_str());
    }
    if (DuiLib::CControlUI* img = m_PaintManager.FindSubControlByName(row, L"memberimg")) {
        img->SetBkImage(picture);
    }
    if (DuiLib::CControlUI* label = m_PaintManager.FindSubControlByName(row, L"lbmemberaccount")) {
        label->SetText(account.c_str());
    }
}

// Fills the list for departments and contact groups. Other kinds that lead to this page, such as
// the company or a top folder, leave it empty, because it is cleared before the kind is looked at.
void CPellithDialog::ShowMemberList(int id, int kind) {
    auto* list = m_PaintManager.FindControl<DuiLib::CListUI>(L"userlist");
    if (list == nullptr) {
        return;
    }
    list->RemoveAll();
    auto addPerson = [&](int memId, const std::wstring& name, int sex, const std::wstring& account) {
        AddListRow(list, memId, name, sex != 0 ? L"women_online.png" : L"man_online.png", account);
    };
    if (kind == Node::kDepartment) {
        std::list<COrgMemData*> members;
        Session().GetDepartmentMembers(id, members);
        for (const COrgMemData* member : members) {
            addPerson(member->MemId, member->GetName(), member->Sex,
                      member->UserName.value_or(std::wstring()));
        }
    } else if (kind == Node::kContactGroup) {
        if (const CContactGroupData* group = Session().FindContactGroup(id)) {
            for (int memId : group->MemberIds) {
                // Both sources are tried whatever the group's type, unlike in AddContactGroups,
                // which picks one by type. An id that neither knows gets no row.
                if (const COrgMemData* member = Session().FindMember(memId)) {
                    addPerson(memId, member->GetName(), member->Sex,
                              member->UserName.value_or(std::wstring()));
                } else if (const CUserBriefData* person = Session().FindUserBrief(memId)) {
                    addPerson(memId, person->RealName.value_or(std::wstring()), person->Sex,
                              person->UserName.value_or(std::wstring()));
                }
            }
        }
    }
}

void CPellithDialog::ShowCommunityList() {
    auto* list = m_PaintManager.FindControl<DuiLib::CListUI>(L"commlist");
    if (list == nullptr) {
        return;
    }
    list->RemoveAll();
    for (const CCommunityData* community : Session().GetCommunities()) {
        // The id stands in the account column: community 57 shows "57" there. ShowDiscGroupList
        // does the same.
        AddListRow(list, community->CId, community->Name, L"Community.png", std::to_wstring(community->CId));
    }
}

void CPellithDialog::ShowDiscGroupList() {
    auto* list = m_PaintManager.FindControl<DuiLib::CListUI>(L"grouplist");
    if (list == nullptr) {
        return;
    }
    list->RemoveAll();
    for (const CDiscGroupData* group : Session().GetDiscGroups()) {
        AddListRow(list, group->DId, group->GetName(), L"QGroup.png", std::to_wstring(group->DId));
    }
}
