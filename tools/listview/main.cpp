// korvane-listview FIXTURE OUTDIR [--resources DIR]
//
// Fills each of the people and conversation lists from a company fixture of the test server, signed
// in as its first member, and writes one PNG per list into OUTDIR, headless, so that a person can
// look at the lists without the main window: organize.png, contacts.png, communities.png,
// groups.png, recent.png, multifunction.png, and the search popup for "张" and "zs" (search-zhang.png,
// search-zs.png).
#include <UIlib.h>
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>
#include <win32/testing.h>

#include <clocale>
#include <cstdio>
#include <functional>
#include <string>

#include "contacts/CCommunityGroupList.h"
#include "contacts/CContactList.h"
#include "contacts/CRowList.h"
#include "contacts/CSearchDialog.h"
#include "contacts/ListControlFactory.h"
#include "core/session/CSessionData.h"
#include "foundation/CMultiFunctionList.h"
#include "foundation/TextConvert.h"
#include "organisation/COrganizeList.h"
#include "tools/listview/DemoSession.h"

namespace {

std::wstring Wide(const std::string& s) {
    std::wstring out;
    Utf8ToWide(s.c_str(), out);
    return out;
}

// A panel with a title line over one list, as the main panel places them.
class ListHost : public DuiLib::WindowImplBase {
public:
    // listClass has to be a name that CreateListControl knows. It and title go into the skin's XML
    // as they stand, so neither may hold quotes, ampersands or angle brackets.
    ListHost(std::wstring folder, std::wstring listClass, std::wstring title)
        : m_folder(std::move(folder)), m_class(std::move(listClass)), m_title(std::move(title)) {}
    LPCTSTR GetWindowClassName() const override { return L"KorvaneListView"; }
    DuiLib::CDuiString GetSkinFolder() override { return m_folder.c_str(); }
    // The skin is built in memory: DuiLib's builder takes a string that starts with an angle
    // bracket as XML text, not as a file name. c_str() points into a temporary, but the returned
    // CDuiString has its own copy before that ends.
    DuiLib::CDuiString GetSkinFile() override {
        return (L"<Window size=\"280,440\">"
                L"<Font name=\"Noto Sans CJK SC\" size=\"12\" bold=\"false\" default=\"true\" />"
                L"<Font name=\"Noto Sans CJK SC\" size=\"13\" bold=\"true\" />"
                L"<VerticalLayout bkcolor=\"#FFFFFFFF\" bordersize=\"1\" bordercolor=\"#FFC9D3DE\">"
                L"<Label text=\"" +
                m_title +
                L"\" height=\"34\" font=\"1\" textcolor=\"#FFFFFFFF\" bkcolor=\"#FF2973C7\" "
                L"textpadding=\"12,0,0,0\" />"
                L"<" +
                m_class +
                L" name=\"list\" vscrollbar=\"true\" itemhotbkcolor=\"#FFEAF2FC\" "
                L"itemselectedbkcolor=\"#FFD3E5F8\" "
                L"itemtextcolor=\"#FF222222\" />"
                L"</VerticalLayout></Window>")
            .c_str();
    }
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override {
        return CreateListControl(pstrClass, &m_PaintManager);
    }
    // Nothing is freed when the window ends, because the host is a local object of Snap or
    // SnapSearch and goes with their scope.
    void OnFinalMessage(HWND) override {}

private:
    std::wstring m_folder;
    std::wstring m_class;
    std::wstring m_title;
};

// Builds one window, lets fill load its list, saves the picture and takes the window down. fill
// casts the control without a check, so listClass and the cast in the caller's lambda have to name
// the same kind of list.
bool Snap(const std::wstring& folder, const std::wstring& listClass, const std::wstring& title,
          const std::function<void(DuiLib::CControlUI*)>& fill, const std::string& out) {
    ListHost host(folder, listClass, title);
    HWND hwnd = host.Create(nullptr, L"listview", WS_POPUP | WS_VISIBLE, 0, 0, 280, 440);
    if (!hwnd) {
        std::fprintf(stderr, "korvane-listview: cannot build the %ls panel\n", listClass.c_str());
        return false;
    }
    DuiLib::CControlUI* list = DuiLib::testing::FindControl(hwnd, L"list");
    fill(list);
    DuiLib::testing::Pump();
    const bool ok = DuiLib::testing::SaveWindowPng(hwnd, Wide(out));
    ::DestroyWindow(hwnd);
    // This runs while host is still in scope, so messages that the destroyed window leaves behind
    // meet a live object.
    DuiLib::testing::Pump();
    if (!ok) {
        std::fprintf(stderr, "korvane-listview: cannot write %s\n", out.c_str());
    }
    return ok;
}

// The popup needs an owner window, and a panel with an empty RowList serves as one; only the popup
// itself is saved.
bool SnapSearch(const std::wstring& folder, const std::wstring& query, const std::string& out) {
    ListHost host(folder, L"RowList", L"查找");
    HWND owner = host.Create(nullptr, L"listview", WS_POPUP | WS_VISIBLE, 0, 0, 280, 440);
    auto* popup = new CSearchDialog(owner, owner);
    // Set before Create, so code that reaches the dialog through Instance() while it is being
    // built already finds this one.
    CSearchDialog::Instance() = popup;
    HWND hwnd = popup->Create(owner, L"search_dlg", WS_OVERLAPPEDWINDOW,
                              WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME, 0, 0, 260, 320);
    // Stays false when the popup isn't created, so that case and a failed save end in the same
    // message, and owner is destroyed in both.
    bool ok = false;
    if (hwnd) {
        popup->SetAutoHeight(true);
        popup->SearchWithWeb(query, nullptr);
        ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        DuiLib::testing::Pump();
        ok = DuiLib::testing::SaveWindowPng(hwnd, Wide(out));
        ::DestroyWindow(hwnd);
    }
    ::DestroyWindow(owner);
    DuiLib::testing::Pump();
    if (!ok) {
        std::fprintf(stderr, "korvane-listview: cannot show the search popup for %s\n", out.c_str());
    }
    return ok;
}

}  // namespace

// Returns 2 for missing arguments, 1 when the fixture can't be loaded or at least one picture
// fails, and 0 when all are written.
int main(int argc, char** argv) {
    setlocale(LC_ALL, "C.UTF-8");
    if (argc < 3) {
        std::fprintf(stderr, "usage: korvane-listview FIXTURE OUTDIR [--resources DIR]\n");
        return 2;
    }
    const std::string fixture = argv[1];
    const std::string outDir = std::string(argv[2]) + "/";
    win32::testing::SetScreenSize(1920, 1080);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    DuiLib::CPaintManagerUI::SetInstance(instance);
    std::wstring folder = std::wstring(DuiLib::CPaintManagerUI::GetInstancePath().GetData()) + L"skin/";
    // The option counts only as the third argument with exactly one value after it; any other tail
    // is ignored and the skin folder beside the program is used. A value such as res becomes res/.
    if (argc == 5 && std::string(argv[3]) == "--resources") {
        folder = Wide(argv[4]);
        if (folder.back() != L'/') {
            folder += L'/';
        }
    }
    std::string error;
    const int own = 1001;
    // The fills below read the session, so it has to be loaded before the first Snap.
    if (!LoadDemoSession(fixture, own, &error)) {
        std::fprintf(stderr, "korvane-listview: %s\n", error.c_str());
        return 1;
    }
    CSessionData& session = CSessionData::Instance();
    // &= on a bool evaluates its right side even after a failure, unlike &&, so one picture that
    // fails does not keep the later ones from being made.
    bool ok = true;
    ok &= Snap(
        folder, L"OrganizeList", L"组织架构",
        [](DuiLib::CControlUI* c) {
            auto* list = static_cast<COrganizeList*>(c);
            list->Rebuild();
            // GetCount is asked again on each pass, so rows that an expanded node adds below it
            // are reached and expanded in turn. With the count taken once, deeper levels could
            // stay closed.
            for (int i = 0; i < list->GetCount(); ++i) {
                list->ExpandNode(list->NodeAt(i), true);
            }
            list->LocateMember(1002);
        },
        outDir + "organize.png");
    ok &= Snap(
        folder, L"ContactList", L"联系人",
        [](DuiLib::CControlUI* c) {
            auto* list = static_cast<CContactList*>(c);
            list->Rebuild();
            for (int i = 0; i < list->GetCount(); ++i) {
                list->ExpandNode(list->NodeAt(i), true);
            }
            list->LocateNode(2001);
        },
        outDir + "contacts.png");
    // CommunityList and GroupList share one class: both fills cast to CCommunityGroupList, and the
    // flag given to Rebuild decides, true here for communities and false below for discussion
    // groups.
    ok &= Snap(
        folder, L"CommunityList", L"群",
        [](DuiLib::CControlUI* c) { static_cast<CCommunityGroupList*>(c)->Rebuild(true); },
        outDir + "communities.png");
    ok &= Snap(
        folder, L"GroupList", L"讨论组",
        [](DuiLib::CControlUI* c) { static_cast<CCommunityGroupList*>(c)->Rebuild(false); },
        outDir + "groups.png");
    // The visitor joins the session before the recent list names 880001 in one of its rows, and is
    // still there for the pictures after it.
    auto* visitor = new CTempUserData(880001);
    visitor->SetName(L"网站访客 北京");
    visitor->SetState(0);
    session.AddTempUser(visitor);
    ok &= Snap(
        folder, L"RecentList", L"最近联系人",
        [](DuiLib::CControlUI* c) {
            auto* list = static_cast<CRowList*>(c);
            int index = 0;
            list->AddRow(1002, CRowList::kPerson, L"李四", index++);
            list->AddRow(5001, CRowList::kCommunity, L"现货交流群", index++);
            list->AddRow(880001, CRowList::kWebVisitor, L"网站访客 北京", index++);
            list->AddRow(2001, CRowList::kPerson, L"陈七", index++);
            list->AddRow(6001, CRowList::kDiscGroup, L"报价讨论", index++);
            list->AddRow(3101, CRowList::kOtherCompanyUser, L"深圳某电子 周经理", index++);
            list->AddRow(1003, CRowList::kPerson, L"王五", index++);
            // index has numbered the rows 0 to 6, with 2001 at 3. It moves up before
            // SelectItem(0), so that it is the row selected; the other way round, 1002 would be.
            list->MoveToTop(2001, CRowList::kPerson, L"陈七");
            list->SelectItem(0);
        },
        outDir + "recent.png");
    ok &= Snap(
        folder, L"MultiFunctionList", L"消息管理器",
        [&session](DuiLib::CControlUI* c) {
            auto* list = static_cast<CMultiFunctionList*>(c);
            CMultiFunctionNode* org =
                list->AddNode(0, CMultiFunctionNode::kTopFolder, L"组织架构", true, nullptr);
            // A std::function, because the lambda has to call itself and so captures its own
            // variable by reference. Each call adds one department under parent, then its
            // sub-departments, then its members, so folders stand above people. The recursion ends
            // only if no department is its own ancestor.
            std::function<void(const COrgDepData*, CMultiFunctionNode*)> add =
                [&](const COrgDepData* d, CMultiFunctionNode* parent) {
                    // A department without a parent gets the company kind. The new node becomes
                    // the parent of all that this call adds below.
                    CMultiFunctionNode* node = list->AddNode(
                        d->DepId,
                        d->ParentId == 0 ? CMultiFunctionNode::kCompany : CMultiFunctionNode::kDepartment,
                        d->GetName().c_str(), true, parent);
                    std::list<COrgDepData*> children;
                    session.GetChildDepartments(d->DepId, children);
                    for (const COrgDepData* child : children) {
                        add(child, node);
                    }
                    std::list<COrgMemData*> members;
                    session.GetDepartmentMembers(d->DepId, members);
                    for (const COrgMemData* m : members) {
                        list->AddNode(m->MemId,
                                      m->Sex ? CMultiFunctionNode::kFemale : CMultiFunctionNode::kMale,
                                      m->GetName().c_str(), false, node);
                    }
                };
            if (const COrgDepData* top = session.GetRootDepartment()) {
                add(top, org);
            }
            CMultiFunctionNode* communities =
                list->AddNode(0, CMultiFunctionNode::kCommunityFolder, L"我的群", true, nullptr);
            for (const CCommunityData* community : session.GetCommunities()) {
                list->AddNode(community->CId, CMultiFunctionNode::kCommunity, community->Name.c_str(), false,
                              communities);
            }
            list->AddNode(0, CMultiFunctionNode::kSystemMessages, L"系统消息", false, nullptr);
            list->AddNode(0, CMultiFunctionNode::kMyInquiryFolder, L"我的询价", false, nullptr);
            // Both folders are opened after they are filled and before a row inside is located.
            list->ExpandNode(org, true);
            list->ExpandNode(communities, true);
            list->LocateItem(0, 1003);
        },
        outDir + "multifunction.png");
    ok &= SnapSearch(folder, L"张", outDir + "search-zhang.png");
    ok &= SnapSearch(folder, L"zs", outDir + "search-zs.png");
    return ok ? 0 : 1;
}
