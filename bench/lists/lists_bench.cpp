// The organisation lists at company size: 10,000 members in 500 departments.
//   - rebuilding the organisation tree from the session data (the fill after every change), against
//     building the same tree with its counts and member order from plain vectors;
//   - one keystroke's search over the company (the main search box's search), against the same
//     matcher run over a plain vector of the names;
//   - one wheel step of the filled tree in a window, scrolled and repainted, against the same step
//     of a plain list holding the same row texts;
//   - one keystroke in the main panel's search popup as the program runs it: the search, the rows
//     replaced and the popup repainted, for one letter that every account holds, at 10,000 members
//     and at 60,000 (the same company six times as large).
//   - the people picker's check-box tree: opening it on the company, checking the company (every
//     member) with the choice read again, and one keystroke in the picker's search box.
// Goals: rebuild at most 30 ms, a keystroke's matching at most 5 ms, a wheel step's repaint at most
// 4 ms, and each at most 3 times its plain baseline; the popup's keystroke at most 5 ms at 10,000
// members and 10 ms at 60,000, growing no faster than the company; the picker's tree opens in at most
// 150 ms, the company is checked in at most 50 ms and a picker keystroke takes at most 10 ms (all
// printed after the run).
#include <UIlib.h>
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>
#include <win32/testing.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <functional>
#include <cstdio>
#include <list>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "contacts/CChatSearchPopup.h"
#include "contacts/CPinyinNameCache.h"
#include "contacts/CSearchDialog.h"
#include "contacts/CSearchList.h"
#include "contacts/ListControlFactory.h"
#include "contacts/MemberChoiceRules.h"
#include "contacts/SearchQuery.h"
#include "core/session/CSessionData.h"
#include "organisation/CCheckRowList.h"
#include "organisation/COrganizeList.h"
#include "bench/BenchTimes.h"

namespace {

constexpr int kMembers = 10000;
constexpr int kLargeMembers = 60000;
constexpr int kMembersPerDepartment = 20;
int g_companyMembers = 0;

using benchtimes::Record;
using benchtimes::Times;

struct PlainDep {
    int id, parent, sort;
    std::wstring name;
};
struct PlainMem {
    int id, dep, sort;
    bool online;
    std::wstring name;
};
std::vector<PlainDep> g_deps;
std::vector<PlainMem> g_mems;

// The same company in the session data and in plain vectors: a top department, 20 divisions, and
// the rest of the departments spread under the divisions; members spread evenly. Made again only
// when a benchmark asks for another size.
void MakeCompany(int members) {
    if (g_companyMembers == members) {
        return;
    }
    g_companyMembers = members;
    const int departments = members / kMembersPerDepartment;
    g_deps.clear();
    g_mems.clear();
    CSessionData::Instance().ClearOrganization();
    CPinyinNameCache::Instance().Clear();
    const wchar_t surnames[] = L"张王李赵陈刘杨黄周吴徐孙马朱胡郭何高林罗";
    const wchar_t given[] = L"伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华";
    std::mt19937 random(7);
    CSessionData& session = CSessionData::Instance();
    for (int i = 0; i < departments; ++i) {
        const int id = i + 1;
        const int parent = i == 0 ? 0 : i <= 20 ? 1 : 2 + int(random() % 20);
        const std::wstring name = i == 0 ? L"华芯电子有限公司" : L"部门" + std::to_wstring(id);
        g_deps.push_back({id, parent, int(random() % 50), name});
        auto* d = new COrgDepData();
        d->DepId = id;
        d->ParentId = parent;
        d->SortId = g_deps.back().sort;
        d->SetName(name.c_str());
        session.AddDepartment(d);
    }
    for (int i = 0; i < members; ++i) {
        std::wstring name;
        name += surnames[random() % 20];
        name += given[random() % 24];
        if (random() % 2) {
            name += given[random() % 24];
        }
        const int dep = 1 + i % departments;
        const bool online = random() % 3 == 0;
        g_mems.push_back({100000 + i, dep, int(random() % 100), online, name});
        auto* m = new COrgMemData();
        m->MemId = 100000 + i;
        m->DepId = dep;
        m->SortId = g_mems.back().sort;
        m->SetRealName(name);
        m->SetUserName(L"user" + std::to_wstring(i) + L"@1");
        m->DeskState = online ? 0 : 3;
        session.AddMember(m);
    }
}

void BM_RebuildOrganizeList(benchmark::State& state) {
    MakeCompany(kMembers);
    COrganizeList list(nullptr);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        list.Rebuild();
        benchmark::DoNotOptimize(list.GetCount());
    }
    Record("rebuild", state, start);
}

void BM_BuildOrgTreeModel(benchmark::State& state) {
    MakeCompany(kMembers);
    COrgTree tree;
    for (auto _ : state) {
        tree.Build(CSessionData::Instance());
        benchmark::DoNotOptimize(tree.Top());
    }
}

// The plain baseline: the same tree (children by sort key, members on line first, subtree counts)
// from vectors, with its nodes in a vector.
void BM_RebuildPlainVectors(benchmark::State& state) {
    struct Node {
        int id;
        bool department;
        int level;
        int total = 0, online = 0;
        std::vector<int> children;
    };
    MakeCompany(kMembers);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::unordered_map<int, std::vector<const PlainDep*>> childDeps;
        std::unordered_map<int, std::vector<const PlainMem*>> depMems;
        for (const PlainDep& d : g_deps) {
            childDeps[d.parent].push_back(&d);
        }
        for (const PlainMem& m : g_mems) {
            depMems[m.dep].push_back(&m);
        }
        std::vector<Node> nodes;
        nodes.reserve(g_deps.size() + g_mems.size());
        std::function<int(const PlainDep*, int)> build = [&](const PlainDep* d, int level) {
            const int index = int(nodes.size());
            nodes.push_back({d->id, true, level, 0, 0, {}});
            auto& kids = childDeps[d->id];
            std::sort(kids.begin(), kids.end(), [](const PlainDep* a, const PlainDep* b) {
                return a->sort != b->sort ? a->sort < b->sort : a->id < b->id;
            });
            for (const PlainDep* k : kids) {
                const int child = build(k, level + 1);
                nodes[index].children.push_back(child);
                nodes[index].total += nodes[child].total;
                nodes[index].online += nodes[child].online;
            }
            auto& mems = depMems[d->id];
            std::sort(mems.begin(), mems.end(), [](const PlainMem* a, const PlainMem* b) {
                if (a->online != b->online) {
                    return a->online;
                }
                return a->sort != b->sort ? a->sort < b->sort : a->id < b->id;
            });
            for (const PlainMem* m : mems) {
                nodes[index].children.push_back(int(nodes.size()));
                nodes.push_back({m->id, false, level + 1, 0, 0, {}});
                nodes[index].total += 1;
                nodes[index].online += m->online ? 1 : 0;
            }
            return index;
        };
        build(&g_deps[0], 0);
        benchmark::DoNotOptimize(nodes.data());
    }
    Record("rebuild plain", state, start);
}

void BM_SearchKeystroke(benchmark::State& state) {
    MakeCompany(kMembers);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto results = search_query::Results(CSessionData::Instance(),
                                                   {search_query::Search::WithWeb, L"zw", 0, nullptr});
        benchmark::DoNotOptimize(results.size());
    }
    Record("search", state, start);
}

// The plain baseline keeps the names' pinyin forms the same way, in a cache of its own.
void BM_SearchPlainVectors(benchmark::State& state) {
    MakeCompany(kMembers);
    CPinyinNameCache cache;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::vector<CSearchResult> hits;
        for (const PlainMem& m : g_mems) {
            CSearchResult hit;
            if (cache.Match(&m, m.name, L"zw", hit)) {
                hit.Id = m.id;
                hits.push_back(std::move(hit));
            }
        }
        for (const PlainDep& d : g_deps) {
            CSearchResult hit;
            if (cache.Match(&d, d.name, L"zw", hit)) {
                hits.push_back(std::move(hit));
            }
        }
        benchmark::DoNotOptimize(hits.data());
    }
    Record("search plain", state, start);
}

class Host : public DuiLib::WindowImplBase {
public:
    explicit Host(const wchar_t* listClass) : m_class(listClass) {}
    LPCTSTR GetWindowClassName() const override { return L"ListsBench"; }
    DuiLib::CDuiString GetSkinFolder() override {
        return DuiLib::CPaintManagerUI::GetInstancePath() + L"skin/";
    }
    DuiLib::CDuiString GetSkinFile() override {
        return (L"<Window size=\"280,600\"><Font name=\"Noto Sans CJK SC\" size=\"12\" default=\"true\" />"
                L"<VerticalLayout bkcolor=\"#FFFFFFFF\"><" +
                m_class +
                L" name=\"list\" vscrollbar=\"true\" itemhotbkcolor=\"#FFEAF2FC\" "
                L"/></VerticalLayout></Window>")
            .c_str();
    }
    DuiLib::CControlUI* CreateControl(LPCTSTR name) override {
        if (std::wstring(name) == L"PlainList") {
            return new DuiLib::CListUI();
        }
        return CreateListControl(name, &m_PaintManager);
    }
    void OnFinalMessage(HWND) override {}

private:
    std::wstring m_class;
};

// One wheel step: the view moves by the first step of a glide and the window repaints the list.
void WheelStep(benchmark::State& state, const wchar_t* listClass, const char* name) {
    MakeCompany(kMembers);
    Host host(listClass);
    HWND hwnd = host.Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 280, 600);
    auto* list = static_cast<DuiLib::CListUI*>(DuiLib::testing::FindControl(hwnd, L"list"));
    if (auto* tree = dynamic_cast<COrganizeList*>(list)) {
        tree->Rebuild();
        for (int i = 0; i < 40 && i < tree->GetCount(); ++i) {
            tree->ExpandNode(tree->NodeAt(i), true);
        }
    } else {
        // The plain list: label rows with the same kind of text.
        for (int i = 0; i < 400; ++i) {
            auto* row = new DuiLib::CListLabelElementUI();
            row->SetFixedHeight(28);
            row->SetText((L"<x 16><i Department.png><x 4>" + g_mems[size_t(i)].name).c_str());
            list->Add(row);
        }
        list->SetItemShowHtml(true);
    }
    DuiLib::testing::Pump();
    DuiLib::testing::PaintNow(hwnd);
    int direction = 6;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        SIZE pos = list->GetScrollPos();
        if (pos.cy + direction > list->GetScrollRange().cy || pos.cy + direction < 0) {
            direction = -direction;
        }
        // The step invalidates the list; the window repaints that part, as on a real wheel tick.
        list->SetScrollPos(SIZE{pos.cx, pos.cy + direction});
        list->Invalidate();
        ::UpdateWindow(hwnd);
    }
    Record(name, state, start);
    ::DestroyWindow(hwnd);
    DuiLib::testing::Pump();
}

void BM_WheelStepOrganizeList(benchmark::State& state) {
    WheelStep(state, L"OrganizeList", "wheel");
}
void BM_WheelStepPlainList(benchmark::State& state) {
    WheelStep(state, L"PlainList", "wheel plain");
}

// One keystroke in the search popup of the main panel, opened as the main window opens it: the
// search runs, the popup's rows are replaced and the popup repaints. The two letters alternate so
// that every keystroke replaces a full list; both are in every account ("user<N>@1").
void PopupKeystroke(benchmark::State& state, int members, bool picker) {
    MakeCompany(members);
    Host owner(L"PlainList");
    HWND ownerWindow = owner.Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 280, 600);
    IChatSearchPopup& popups = CChatSearchPopup::Instance();
    // Where the main window puts it: under the search box, down to near the window's bottom.
    if (!popups.Open(ownerWindow, ownerWindow, RECT{10, 90, 294, 560}, false, false)) {
        state.SkipWithError("the popup did not open");
        return;
    }
    HWND popup = popups.Window();
    const wchar_t* const letters[] = {L"u", L"e"};
    // The first search makes the names' pinyin forms; the keystrokes after it are the ones timed.
    popups.Search(0, letters[1], nullptr);
    DuiLib::testing::Pump();
    ::UpdateWindow(popup);
    size_t keystroke = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const wchar_t* letter = letters[keystroke++ % 2];
        if (picker) {
            // The organisation box of the picker: people and departments only.
            popups.SearchIn(IChatSearchPopup::Scope::kPeople, member_choice::SearchText(letter), nullptr, 0);
        } else {
            popups.Search(0, letter, nullptr);
        }
        ::UpdateWindow(popup);
    }
    Record(picker ? "picker keystroke" : members == kMembers ? "popup" : "popup large", state, start);
    state.counters["rows_built"] = double(CSearchDialog::Instance()->List()->GetCount());
    ::DestroyWindow(popup);
    ::DestroyWindow(ownerWindow);
    DuiLib::testing::Pump();
}

void BM_PopupKeystroke(benchmark::State& state) {
    PopupKeystroke(state, int(state.range(0)), false);
}

void BM_PickerKeystroke(benchmark::State& state) {
    PopupKeystroke(state, kMembers, true);
}

void BM_OpenCheckTree(benchmark::State& state) {
    MakeCompany(kMembers);
    CCheckRowList list(nullptr);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        list.FillOrganisation(CSessionData::Instance());
        benchmark::DoNotOptimize(list.GetCount());
    }
    Record("check tree", state, start);
}

// The company's box clicked on and off in turn, as the picker applies it: the subtree, the way up,
// and the choice read again.
void BM_CheckCompany(benchmark::State& state) {
    MakeCompany(kMembers);
    CCheckRowList list(nullptr);
    list.FillOrganisation(CSessionData::Instance());
    if (!list.GetRoot()->HasChildren()) {
        state.SkipWithError("no rows: the skin's row file was not found");
        return;
    }
    CListTreeNode* company = list.GetRoot()->GetChild(0);
    bool checked = false;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        checked = !checked;
        list.SetNodeChecked(company, checked);
        list.UpdateCheckUpward(company->GetParent());
        int chosen = 0;
        list.ForEachChosen([&](CListTreeNode*, bool) { ++chosen; });
        benchmark::DoNotOptimize(chosen);
    }
    Record("check company", state, start);
}

BENCHMARK(BM_RebuildOrganizeList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildOrgTreeModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildPlainVectors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchPlainVectors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelStepOrganizeList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelStepPlainList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopupKeystroke)->Arg(kMembers)->Arg(kLargeMembers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCheckTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckCompany)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerKeystroke)->Unit(benchmark::kMillisecond);

void Report(const char* what, const char* mine, const char* plain, double goalMs) {
    const double a = Times()[mine], b = Times()[plain];
    if (a > 0 && b > 0) {
        std::printf("%s: lists %.3f ms, plain %.3f ms, ratio %.2f (goal <= 3.00, <= %.0f ms)\n", what,
                    a / 1e6, b / 1e6, a / b, goalMs);
    }
}

}  // namespace

int main(int argc, char** argv) {
    setlocale(LC_ALL, "C.UTF-8");
    win32::testing::SetScreenSize(1920, 1080);
    DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    // The trees build their rows from the program folder's skin files, as the program does.
    DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::CPaintManagerUI::GetInstancePath() + L"skin/");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Report("rebuild of the organisation tree", "rebuild", "rebuild plain", 30);
    Report("one keystroke's search", "search", "search plain", 5);
    Report("one wheel step's repaint", "wheel", "wheel plain", 4);
    const double popup = Times()["popup"], large = Times()["popup large"];
    if (popup > 0 && large > 0) {
        std::printf(
            "one keystroke in the search popup: %.3f ms at %d members (goal <= 5 ms), %.3f ms at %d "
            "(goal <= 10 ms), %.2f times for %.0f times the company (goal: no more)\n",
            popup / 1e6, kMembers, large / 1e6, kLargeMembers, large / popup,
            double(kLargeMembers) / kMembers);
    }
    std::printf(
        "the picker's tree: opens in %.3f ms (goal <= 150 ms), the company checked in %.3f ms (goal <= "
        "50 ms), one keystroke in its search box %.3f ms (goal <= 10 ms)\n",
        Times()["check tree"] / 1e6, Times()["check company"] / 1e6, Times()["picker keystroke"] / 1e6);
    return 0;
}
