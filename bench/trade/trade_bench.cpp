// The trade at volume, over a store of 100,000 received inquiries:
//   - opening the received-inquiry list: counting the inquiries and showing the first page of 20 rows;
//   - showing a page: the last page, read at the far end of the store;
//   - 1,000 inquiry pushes handled one after another as the UI thread gets them: each stored,
//     announced, marked and added to the business reminder; the longest single push is what the UI
//     thread waits at most.
// Goals: the list at most 200 ms, a page at most 30 ms, the longest push at most 50 ms (printed after
// the run, beside the plain store read of the same page as the baseline).
#include <UIlib.h>
#include <duilib/UITesting.h>
#include <gdiplus.h>
#include <stdlib.h>
#include <win32/testing.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <list>
#include <map>
#include <string>

#include "bench/BenchTempFolder.h"
#include "Msg.pb.h"
#include "PushMsg.pb.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "core/wire/ReceiveHandlers.h"
#include "recordstore/RecordStore.h"
#include "trade/CBaojiaRootList.h"
#include "trade/CTradeDesk.h"
#include "bench/BenchTimes.h"
#include "bench/BenchToolkit.h"

namespace {

constexpr int kStored = 100000;
constexpr int kPageSize = 20;
constexpr int kPushes = 1000;

using benchtimes::Record;
using benchtimes::Report;
using benchtimes::Times;

void StoreInquiries() {
    static bool stored = false;
    if (stored)
        return;
    stored = true;
    const std::string folder = bench::MakeTempFolder("trade_bench");
    std::filesystem::create_directories(folder + "/UserData/1004");
    InitRecordDb();
    std::string path = folder + "/UserData/1004/plugs.dll";
    OpenRecordTabel(path);
    std::string model, brand = "TI", batch = "2024+", package = "SOP8", count = "1000", other = "原装",
                       contact = "王先生", email = "buyer@example.com", qq = "123456", tel = "0755-12345678",
                       ze, city = "深圳", url, company = "某电子有限公司", wechat;
    for (int i = 0; i < kStored; ++i) {
        model = "LM" + std::to_string(1000 + i % 9000);
        InsertRecvXunjiaInfo(model, 1700000000 + i, brand, batch, package, count, other, i % 2, 100000 + i,
                             contact, email, qq, tel, ze, 1, 2002, city, i % 3 == 0 ? 1 : 0, 0, 0, url,
                             company, wechat);
    }
}

class Host : public DuiLib::WindowImplBase {
public:
    LPCTSTR GetWindowClassName() const override { return L"TradeBench"; }
    DuiLib::CDuiString GetSkinFolder() override {
        return DuiLib::CPaintManagerUI::GetInstancePath() + L"skin/";
    }
    DuiLib::CDuiString GetSkinFile() override {
        return L"<Window size=\"800,600\"><Font name=\"Noto Sans CJK SC\" size=\"12\" default=\"true\" />"
               L"<VerticalLayout><BaojiaRootList name=\"list\" vscrollbar=\"true\" "
               L"/></VerticalLayout></Window>";
    }
    DuiLib::CControlUI* CreateControl(LPCTSTR name) override {
        return std::wstring(name) == L"BaojiaRootList" ? new CBaojiaRootList(&m_PaintManager) : nullptr;
    }
    void OnFinalMessage(HWND) override {}
};

// Shows the rows [first, end) of the store in the list, as the window's paging does.
void ShowRows(CBaojiaRootList* list, int first, int end) {
    std::list<st_RecvXunjia*> rows;
    GetRecvXunjiaInfo(first, end, rows, std::string(), 0, -1, 0);
    list->RemoveAll();
    int index = 0;
    for (st_RecvXunjia* row : rows) {
        list->AddItem(*row, index++);
        delete row;
    }
    DuiLib::testing::Pump();
}

// Shows pages in a list window: the first page after counting (opening the list) or the last one.
void ShowPages(benchmark::State& state, bool opening) {
    StoreInquiries();
    Host host;
    HWND hwnd = host.Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600);
    auto* list = static_cast<CBaojiaRootList*>(DuiLib::testing::FindControl(hwnd, L"list"));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (opening)
            ShowRows(list, 0, std::min(GetRecvXunjiaCount(std::string(), 0, -1, 0), kPageSize));
        else
            ShowRows(list, kStored - kPageSize, kStored);
    }
    Record(opening ? "open" : "page", state, start);
    ::DestroyWindow(hwnd);
    DuiLib::testing::Pump();
}
void OpenList(benchmark::State& state) {
    ShowPages(state, true);
}
void LastPage(benchmark::State& state) {
    ShowPages(state, false);
}
BENCHMARK(OpenList)->Unit(benchmark::kMillisecond);
BENCHMARK(LastPage)->Unit(benchmark::kMillisecond);

// The baseline: the store read of the same last page alone.
void LastPageRead(benchmark::State& state) {
    StoreInquiries();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::list<st_RecvXunjia*> rows;
        GetRecvXunjiaInfo(kStored - kPageSize, kStored, rows, std::string(), 0, -1, 0);
        for (st_RecvXunjia* row : rows)
            delete row;
    }
    Record("read", state, start);
}
BENCHMARK(LastPageRead)->Unit(benchmark::kMillisecond);

void Pushes(benchmark::State& state) {
    StoreInquiries();
    COperatorApp sender;
    CSessionData session;
    Msg::UserInfo me;
    me.set_memid(1004);
    me.set_compid(1);
    session.SetMyUserInfo(me);
    ITradeDesk::Install(&CTradeDesk::Instance());
    ReceiveContext context{sender, session, nullptr, nullptr};
    PushPack::XunjiaInfo_s2c push;
    push.mutable_ic()->set_icmodel("STM32F103C8T6");
    push.mutable_ic()->set_count("500");
    push.set_contact("王先生");
    push.set_tertype(0);
    push.set_reqtime(1700000000);
    push.set_reqmemid(1001);
    int id = 900000;
    double longest = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPushes; ++i) {
            push.set_id(++id);
            const std::string body = push.SerializeAsString();
            const auto one = std::chrono::steady_clock::now();
            OnXunjiaInfoS2c(context, body);
            DuiLib::testing::Pump();
            longest = std::max(
                longest,
                std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - one).count());
        }
    }
    Times()["push"] = longest;
    ITradeDesk::Install(nullptr);
}
BENCHMARK(Pushes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchtoolkit::RunBenchmarks(&argc, argv);
    Report("opening the received-inquiry list over 100,000 inquiries", "open", 200);
    Report("showing its last page", "page", 30);
    std::printf("(the store read of that page alone: %.3f ms)\n", Times()["read"] / 1e6);
    Report("the longest of 1,000 inquiry pushes on the UI thread", "push", 50);
    return 0;
}
