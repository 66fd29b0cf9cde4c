// The address book at 100,000 entries: importing a sheet of that many rows into a real store file,
// and one keystroke's search over the loaded book; the main search box's search over an organisation
// of 60,000 members (their forms made beforehand, as the program makes them when it loads).
// Goals: import <= 2 s; a search <= 10 ms. The organisation search is the search alone, without the
// popup; the program's keystroke is measured by bench/company.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cwchar>
#include <filesystem>
#include <list>
#include <string>
#include <unordered_set>

#include "contacts/ContactBookCsv.h"
#include "contacts/CPinyinNameCache.h"
#include "contacts/ContactBookOrder.h"
#include "contacts/SearchQuery.h"
#include "core/session/CSessionData.h"
#include "recordstore/RecordStore.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 100000;
const char* const kSurnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴"};

std::string Sheet() {
    std::string text = "姓名,电子邮箱,手机号码\r\n";
    for (int i = 0; i < kEntries; ++i) {
        text += kSurnames[i % 10];
        text += "客户" + std::to_string(i) + ",c" + std::to_string(i) + "@example.com,138" +
                std::to_string(i) + "\r\n";
    }
    return text;
}

void BM_ImportSheet(benchmark::State& state) {
    const std::string sheet = Sheet();
    std::string pattern = (fs::temp_directory_path() / "book-bench-XXXXXX").string();
    const fs::path dir = mkdtemp(pattern.data()) ? pattern : fs::temp_directory_path().string();
    std::string file = (dir / "plugs.dll").string();
    OpenRecordTabel(file);
    for (auto _ : state) {
        state.PauseTiming();
        RemoveAllContactBookInfo();
        state.ResumeTiming();
        std::unordered_set<std::string> present;
        ContactBookCsv::Result parsed = ContactBookCsv::Parse(sheet, present);
        std::list<st_ContactBook*> fresh;
        for (ContactBookCsv::Entry& row : parsed.entries) {
            auto* entry = new st_ContactBook;
            entry->ContName = std::move(row.name);
            entry->ContEmail = std::move(row.email);
            entry->ContTel = std::move(row.phone);
            entry->Sex = 1;
            fresh.push_back(entry);
        }
        if (!AddContactBookList(fresh))
            state.SkipWithError("store refused the import");
        for (st_ContactBook* entry : fresh)
            delete entry;
    }
    CloseRecordTabel();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}
BENCHMARK(BM_ImportSheet)->Unit(benchmark::kMillisecond)->Iterations(3);

// A first keystroke over a loaded book (whose forms the window's first search made), then the
// keystrokes that go on typing it.
void BM_SearchKeystroke(benchmark::State& state) {
    std::list<st_ContactBook*> book;
    for (int i = 0; i < kEntries; ++i) {
        auto* entry = new st_ContactBook;
        entry->Id = i + 1;
        entry->ContName = std::string(kSurnames[i % 10]) + "客户" + std::to_string(i);
        book.push_back(entry);
    }
    ContactBookOrder::Sort(book);
    const CSessionData session;
    {
        search_query::Hits warm;
        search_query::Run(session, {search_query::Search::AddressBook, L"\u4e00", 0, &book}, warm);
    }
    static const wchar_t* const kTyped[][4] = {
        {L"z", L"zk", L"zkh", L"zkh1"},
        {L"客", L"客户", L"客户9", L"客户99"},
        {L"赵", L"赵客", L"赵客户", L"赵客户1"},
    };
    const auto& typed = kTyped[state.range(1)];
    const int keystroke = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The keystrokes before the measured one, as the user typed them.
        state.PauseTiming();
        search_query::Hits before;
        search_query::Run(
            session, {search_query::Search::AddressBook, keystroke == 0 ? L"x" : typed[keystroke - 1], 0, &book},
            before);
        state.ResumeTiming();
        search_query::Hits hits;
        search_query::Run(session, {search_query::Search::AddressBook, typed[keystroke], 0, &book}, hits);
        benchmark::DoNotOptimize(hits.size());
    }
    for (st_ContactBook* entry : book)
        delete entry;
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}});

constexpr int kOrgMembers = 60000;

// The generated company of the test server: "Member <N>", accounts "user<N>", 50 to a department.
const CSessionData& Organisation() {
    static CSessionData* session = [] {
        auto* made = new CSessionData();
        for (int d = 0; d <= kOrgMembers / 50; ++d) {
            auto* department = new COrgDepData();
            department->DepId = d + 1;
            department->ParentId = d == 0 ? 0 : 1;
            department->Name = d == 0 ? L"Head office" : L"Department " + std::to_wstring(d + 1);
            made->AddDepartment(department);
        }
        for (int i = 0; i < kOrgMembers; ++i) {
            auto* member = new COrgMemData();
            member->MemId = 1000 + i;
            member->DepId = 2 + i / 50;
            member->RealName = L"Member " + std::to_wstring(i);
            member->UserName = L"user" + std::to_wstring(i);
            made->AddMember(member);
        }
        CPinyinNameCache::Instance().PrepareOrganisation(*made);
        return made;
    }();
    return *session;
}

void BM_OrganisationKeystroke(benchmark::State& state) {
    static const wchar_t* const kTyped[] = {L"M", L"Me", L"Mem", L"4", L"43", L"432", L"4321", L"mem"};
    const CSessionData& session = Organisation();
    const wchar_t* query = kTyped[state.range(0)];
    for (auto _ : state) {
        search_query::Hits hits;
        search_query::Run(session, {search_query::Search::WithWeb, query, 0, nullptr}, hits);
        benchmark::DoNotOptimize(hits.size());
    }
    state.SetLabel(std::string(query, query + std::wcslen(query)));
}
BENCHMARK(BM_OrganisationKeystroke)->Unit(benchmark::kMillisecond)->DenseRange(0, 7);

}  // namespace

BENCHMARK_MAIN();
