/*
 * Keeps two check-box trees and the list of chosen rows in step. The trees hold the truth: a click
 * on a box changes its node and its parents, and the chosen list is then rebuilt from both trees,
 * while removing a chosen row unchecks its node. Entries, and with it Expand and NamesText, reads
 * the chosen list. The search boxes swap a tip for an edit and send what is typed to the shared
 * search popup, whose choice comes back as a window message that scrolls a tree to it. Init must
 * run first, as it looks up the controls.
 */
#include "contacts/CMemberChoicePage.h"

#include "contacts/CChatSearchPopup.h"
#include "contacts/CRowList.h"
#include "core/session/CSessionData.h"
#include "foundation/ProgramMessages.h"
#include "organisation/CCheckRowList.h"

using namespace DuiLib;

namespace {

constexpr int kPopupExtraWidthPx = 23;
constexpr UINT kNcLeftButtonDown = 161;

bool Is(const TNotifyUI& msg, const wchar_t* type) {
    return msg.sType.CompareNoCase(type) == 0;
}

// Leads from a node to the tree it belongs to, since each tree can be told by its root. Null stays
// null.
CListTreeNode* RootOf(CListTreeNode* node) {
    while (node && node->GetParent()) {
        node = node->GetParent();
    }
    return node;
}

}  // namespace

// The last field tells the boxes apart: false searches people, true the contact groups. The values
// follow the field order of SearchBox, so the two must change together.
const CMemberChoicePage::SearchBox CMemberChoicePage::kBoxes[2] = {
    {L"ser_org_edit", L"ser_org_tip", L"sear_org_btn", L"close_org_btn",
     L"查找分支或同事(支持简拼,拼音首字母)", false},
    {L"ser_contact_edit", L"ser_contact_tip", L"sear_contact_btn", L"close_contact_btn",
     L"查找联系人(支持简拼,拼音首字母)", true},
};

CControlUI* CMemberChoicePage::Find(const wchar_t* name) const {
    return m_manager ? m_manager->FindControl(name) : nullptr;
}

void CMemberChoicePage::Init(CPaintManagerUI& manager, HWND window, const Trees& trees) {
    m_manager = &manager;
    m_window = window;
    // A control that the skin lacks, or that has another class, leaves a null pointer; the methods
    // below test for that before each use.
    m_org = dynamic_cast<CCheckRowList*>(manager.FindControl(L"listfindOrg"));
    m_contacts = dynamic_cast<CCheckRowList*>(manager.FindControl(L"listfindContact"));
    m_chosen = dynamic_cast<CRowList*>(manager.FindControl(L"selectMemList"));
    m_switch = manager.FindControl<CTabLayoutUI>(L"selectswitch");
    const CSessionData& session = CSessionData::Instance();
    if (m_org) {
        // Emptied even when the tree is not offered, so a second Init neither doubles rows nor
        // leaves old ones.
        m_org->RemoveAll();
        if (trees.organisation) {
            m_org->FillOrganisation(session, trees.top);
        }
    }
    if (m_contacts) {
        m_contacts->RemoveAll();
        if (trees.contacts) {
            m_contacts->FillContacts(session);
        }
    }
    auto* optOrg = manager.FindControl<COptionUI>(L"optorginaze");
    auto* optContact = manager.FindControl<COptionUI>(L"optcontact");
    // With a single tree its tab is brought up, the other tab's option is hidden and the remaining
    // one is marked. If neither is offered, this first branch wins and the page shows an empty
    // contact tab.
    if (!trees.organisation) {
        if (m_switch) {
            m_switch->SelectItem(1);
        }
        if (optOrg) {
            optOrg->SetVisible(false);
        }
        if (optContact) {
            optContact->Selected(true, false);
        }
    } else if (!trees.contacts) {
        if (m_switch) {
            m_switch->SelectItem(0);
        }
        if (optContact) {
            optContact->SetVisible(false);
        }
        if (optOrg) {
            optOrg->Selected(true, false);
        }
    }
}

CCheckRowList* CMemberChoicePage::CurrentTree() const {
    // Tab 1 is the contacts; any other index, or a missing switch, means the organisation. The
    // result can be null.
    return m_switch && m_switch->GetCurSel() == 1 ? m_contacts : m_org;
}

std::vector<member_choice::Entry> CMemberChoicePage::Entries() const {
    std::vector<member_choice::Entry> entries;
    // The null test sits in the loop condition, so a page without a chosen list yields no entries.
    // Rows without a CRowListItem are skipped.
    for (int i = 0; m_chosen && i < m_chosen->GetCount(); ++i) {
        if (const CRowListItem* item = CRowList::ItemOf(m_chosen->GetItemAt(i))) {
            entries.push_back({item->GetKind(), item->GetId()});
        }
    }
    return entries;
}

void CMemberChoicePage::Expand(std::set<int>& inside, std::set<int>& outside) const {
    member_choice::Expand(CSessionData::Instance(), Entries(), inside, outside);
}

std::wstring CMemberChoicePage::NamesText() const {
    std::wstring names;
    for (const member_choice::Entry& entry : Entries()) {
        names += member_choice::EntryName(CSessionData::Instance(), entry) + L",";
    }
    return names;
}

void CMemberChoicePage::RebuildChosen() {
    if (!m_chosen) {
        return;
    }
    m_chosen->RemoveAll();
    const CSessionData& session = CSessionData::Instance();
    int index = 0;
    // The order of the trees is the order of the rows: organisation first, then contacts.
    for (CCheckRowList* tree : {m_org, m_contacts}) {
        if (!tree) {
            continue;
        }
        tree->ForEachChosen([&](CListTreeNode* node, bool top) {
            const int id = CCheckRowList::IdOf(node);
            const COrgDepData* department = CCheckRowList::KindOf(node) == CCheckRowList::kDepartment
                                                ? session.FindDepartment(id)
                                                : nullptr;
            // The lookup above serves only to tell whether a department has parent 0, which can
            // change the row kind. A department missing from the session counts as not being at
            // the top.
            const int kind = member_choice::RowKindOfNode(CCheckRowList::KindOf(node), top,
                                                          department && department->ParentId == 0);
            // The index moves on only after a row was added, so there are no gaps: if the second
            // of three nodes is refused, the third takes index 1. A negative kind means that the
            // node gets no row.
            if (kind >= 0 && m_chosen->AddPickerRow(id, kind, index)) {
                ++index;
            }
        });
    }
}

void CMemberChoicePage::Uncheck(int id, int nodeKind) {
    // Both trees are searched by id and node kind together, as the id alone would not say what
    // sort of node is meant.
    for (CCheckRowList* tree : {m_org, m_contacts}) {
        if (CListTreeNode* node = tree ? tree->FindNode(id, nodeKind) : nullptr) {
            tree->SetNodeChecked(node, false);
            // The parents' boxes depend on their children, so they are brought up to date after
            // the node itself has changed.
            tree->UpdateCheckUpward(node->GetParent());
        }
    }
}

void CMemberChoicePage::Preselect(const std::set<int>& ids) {
    if (ids.empty()) {
        return;
    }
    if (m_org) {
        m_org->CheckIds(ids, CCheckRowList::kMember);
    }
    if (m_contacts) {
        m_contacts->CheckIds(ids, CCheckRowList::kExternalContact);
    }
    // One rebuild after both trees are checked, instead of one for each id.
    RebuildChosen();
}

void CMemberChoicePage::RemoveChosen(bool all) {
    if (!m_chosen) {
        return;
    }
    if (all) {
        // List and trees are cleared together; otherwise the next rebuild would bring the rows
        // back from boxes still checked.
        m_chosen->RemoveAll();
        for (CCheckRowList* tree : {m_org, m_contacts}) {
            if (tree) {
                tree->UncheckAll();
            }
        }
        return;
    }
    const int selected = m_chosen->GetCurSel();
    CControlUI* row = selected >= 0 ? m_chosen->GetItemAt(selected) : nullptr;
    const CRowListItem* item = CRowList::ItemOf(row);
    if (!item) {
        return;
    }
    const int nodeKind = member_choice::NodeKindOfRow(item->GetKind());
    // A row whose kind matches no tree node stays in the list.
    if (nodeKind < 0) {
        return;
    }
    // The item belongs to the row, so its id is read before the row is removed.
    Uncheck(item->GetId(), nodeKind);
    m_chosen->Remove(row);
}

const CMemberChoicePage::SearchBox* CMemberChoicePage::BoxOf(CControlUI* control, bool byTip,
                                                             bool byClose) const {
    if (!control) {
        return nullptr;
    }
    const CDuiString& name = control->GetName();
    for (const SearchBox& box : kBoxes) {
        // byTip goes before byClose, and with both false the edit is meant.
        const wchar_t* wanted = byTip ? box.tip : byClose ? box.closeButton : box.edit;
        if (name.CompareNoCase(wanted) == 0) {
            return &box;
        }
    }
    return nullptr;
}

void CMemberChoicePage::OpenBox(const SearchBox& box) {
    if (CControlUI* tip = Find(box.tip)) {
        tip->SetVisible(false);
    }
    if (CControlUI* edit = Find(box.edit)) {
        edit->SetText(L"");
        edit->SetVisible(true);
        edit->SetFocus();
    }
    if (CControlUI* close = Find(box.closeButton)) {
        close->SetVisible(true);
    }
    if (CControlUI* search = Find(box.searchButton)) {
        search->SetVisible(false);
    }
}

void CMemberChoicePage::CloseBox(const SearchBox& box) {
    // The edit is not hidden here: the focus-loss branch of Notify does that before it calls this.
    if (CControlUI* tip = Find(box.tip)) {
        tip->SetText(box.tipText);
        tip->SetVisible(true);
    }
    if (CControlUI* close = Find(box.closeButton)) {
        close->SetVisible(false);
    }
    if (CControlUI* search = Find(box.searchButton)) {
        search->SetVisible(true);
    }
}

void CMemberChoicePage::OpenSearch(const SearchBox& box, const std::wstring& typed) {
    const std::wstring text = member_choice::SearchText(typed);
    if (text.empty()) {
        return;
    }
    CChatSearchPopup& popup = CChatSearchPopup::Instance();
    const IChatSearchPopup::Scope scope =
        box.contacts ? IChatSearchPopup::Scope::kContactGroups : IChatSearchPopup::Scope::kPeople;
    // An open popup keeps its place and only gets the new text, so typing on does not open it
    // again.
    if (popup.IsOpen()) {
        popup.SearchIn(scope, text, nullptr, 0);
        return;
    }
    CControlUI* edit = Find(box.edit);
    if (!edit) {
        return;
    }
    RECT place = edit->GetPos();
    POINT corner{place.left, place.bottom + 1};
    ::ClientToScreen(m_window, &corner);
    // The popup hangs one pixel below the edit, in screen coordinates. An edit from 10 to 210
    // gives a width of 200 + 23 = 223, and an organisation tree from 100 to 400 a height of 298;
    // without that tree the height is 200.
    const int width = (place.right - place.left) + kPopupExtraWidthPx;
    const int height = m_org ? (m_org->GetPos().bottom - m_org->GetPos().top) - 2 : 200;
    const RECT screen{corner.x, corner.y, corner.x + width, corner.y + height};
    if (popup.Open(m_window, m_window, screen, false, false)) {
        popup.SearchIn(scope, text, m_window, 0);
    }
}

bool CMemberChoicePage::Notify(TNotifyUI& msg) {
    CControlUI* sender = msg.pSender;
    if (!sender) {
        return false;
    }
    const CDuiString& name = sender->GetName();
    if (Is(msg, DUI_MSGTYPE_CLICK)) {
        // A click on a check box comes before its "selectchanged".
        if (name.CompareNoCase(L"ckselect") == 0) {
            // Remembers that the user caused the change that follows. Nothing is checked yet at
            // this point.
            m_pendingCheck = true;
            return true;
        }
        if (name.CompareNoCase(L"delbtn") == 0 || name.CompareNoCase(L"delallbtn") == 0) {
            RemoveChosen(name.CompareNoCase(L"delallbtn") == 0);
            return true;
        }
        if (const SearchBox* box = BoxOf(sender, true, false)) {
            OpenBox(*box);
            return true;
        }
        if (const SearchBox* box = BoxOf(sender, false, true)) {
            CloseBox(*box);
            return true;
        }
        return false;
    }
    if (Is(msg, DUI_MSGTYPE_SELECTCHANGED)) {
        if (name.CompareNoCase(L"optorginaze") == 0 || name.CompareNoCase(L"optcontact") == 0) {
            if (m_switch) {
                // The indexes must agree with CurrentTree, which reads 1 as the contacts.
                m_switch->SelectItem(name.CompareNoCase(L"optcontact") == 0 ? 1 : 0);
            }
            return true;
        }
        if (name.CompareNoCase(L"ckselect") == 0 && m_pendingCheck) {
            // Cleared before the tree is touched, so that a "selectchanged" raised by setting
            // other boxes is not taken for a click and does not start another round.
            m_pendingCheck = false;
            // The check box carries its tree node in its tag. Comparing roots then finds the tree
            // to update, so the other one is left alone.
            auto* node = reinterpret_cast<CListTreeNode*>(sender->GetTag());
            auto* box = static_cast<CCheckBoxUI*>(sender->GetInterface(L"CheckBox"));
            CListTreeNode* root = RootOf(node);
            for (CCheckRowList* tree : {m_org, m_contacts}) {
                if (tree && node && box && tree->GetRoot() == root) {
                    tree->SetNodeChecked(node, box->GetCheck());
                    tree->UpdateCheckUpward(node->GetParent());
                    RebuildChosen();
                }
            }
            return true;
        }
        return false;
    }
    if (Is(msg, DUI_MSGTYPE_ITEMACTIVATE) || Is(msg, DUI_MSGTYPE_ITEMCLICK)) {
        CCheckRowList* tree = CurrentTree();
        // Only a row of the tree in front counts; items of other lists are left to the window.
        if (!tree || tree->GetItemIndex(sender) < 0) {
            return false;
        }
        if (Is(msg, DUI_MSGTYPE_ITEMACTIVATE)) {
            tree->OnRowActivated(sender);
        } else {
            // The tree expects x from the row's left edge: a click at 57 on a row starting at 12
            // is passed as 45.
            tree->OnRowClicked(sender, msg.ptMouse.x - sender->GetPos().left);
        }
        return true;
    }
    if (const SearchBox* box = BoxOf(sender, false, false)) {
        CChatSearchPopup& popup = CChatSearchPopup::Instance();
        // Every way of leaving the edit ends here: the edit is hidden, the tip returns and the
        // popup goes. The close is posted, so it happens after this notification has been dealt
        // with.
        if (Is(msg, DUI_MSGTYPE_KILLFOCUS)) {
            sender->SetVisible(false);
            CloseBox(*box);
            if (popup.IsOpen()) {
                ::PostMessageW(popup.Window(), WM_CLOSE, 0, 0);
            }
            return true;
        }
        if (Is(msg, DUI_MSGTYPE_TEXTCHANGED)) {
            OpenSearch(*box, sender->GetText().GetData());
            return true;
        }
        // The popup takes its keys as numbers: 1 is up, 2 is down and 3 is Return. With no popup
        // open, Return and the arrows are not taken.
        if (Is(msg, DUI_MSGTYPE_RETURN) && popup.IsOpen()) {
            ::PostMessageW(popup.Window(), ProgramMessage::kSearchKey, 3, 0);
            return true;
        }
        if (Is(msg, DUI_MSGTYPE_KEYUPDOWN) && popup.IsOpen()) {
            // A negative key state means that the key is down.
            if (::GetKeyState(VK_UP) < 0) {
                ::PostMessageW(popup.Window(), ProgramMessage::kSearchKey, 1, 0);
            } else if (::GetKeyState(VK_DOWN) < 0) {
                ::PostMessageW(popup.Window(), ProgramMessage::kSearchKey, 2, 0);
            }
            return true;
        }
    }
    return false;
}

void CMemberChoicePage::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (!m_manager) {
        return;
    }
    if (uMsg == kNcLeftButtonDown) {
        for (const SearchBox& box : kBoxes) {
            CControlUI* edit = Find(box.edit);
            CControlUI* close = Find(box.closeButton);
            // A press on the title bar or frame does not move the focus between controls. Giving
            // it to the close button makes the edit lose it, which ends the search as a click
            // elsewhere in the window would.
            if (edit && close && edit->IsVisible() && m_manager->GetFocus() == edit) {
                close->SetFocus();
            }
        }
    } else if (uMsg == ProgramMessage::kFocusSearchEdit) {
        for (const SearchBox& box : kBoxes) {
            if (auto* edit = m_manager->FindControl<CEditUI>(box.edit); edit && edit->IsVisible()) {
                edit->SetFocus();
                // A start of -1 drops any selection, so the next key adds to the text instead of
                // replacing it.
                edit->SetSel(-1, -1);
            }
        }
    } else if (uMsg == ProgramMessage::kPeerChosen) {
        // The message carries the id in wParam and the node kind in lParam. Members and
        // departments are located in the organisation tree, other kinds in the contact tree.
        const int id = static_cast<int>(wParam);
        const int kind = static_cast<int>(lParam);
        if (kind == CCheckRowList::kMember && m_org) {
            m_org->LocateMember(id);
        } else if (kind == CCheckRowList::kDepartment && m_org) {
            m_org->LocateDepartment(id);
        } else if (m_contacts) {
            m_contacts->LocateContact(id);
        }
    } else if (uMsg == ProgramMessage::kSearchPopupClosed) {
        // Moving the focus here takes it from a search edit that still has it, and that edit's
        // focus loss then puts its box back.
        if (CControlUI* close = Find(L"close_org_btn")) {
            close->SetFocus();
        }
    }
}
