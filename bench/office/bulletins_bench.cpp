// The bulletin window at scale:
//   - opening it over 10,000 stored received bulletins, which it lists at once, and closing it;
//   - the receipt viewer applying an answer of 1,000 receipts for a bulletin to 2,000 colleagues.
// Goals: the list at most 150 ms, the receipts at most 100 ms (printed after the run, beside the time
// of the same number of plain label rows).
#include <UIlib.h>
#include <duilib/UITesting.h>
#include <gdiplus.h>
#include <stdlib.h>
#include <win32/testing.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "bench/BenchTempFolder.h"
#include "ChatMsg.pb.h"
#include "core/session/CSessionData.h"
#include "foundation/CWindowRegistry.h"
#include "office/CShowReceiptDialog.h"
#include "office/CWebNotifyDialog.h"
#include "recordstore/RecordStore.h"
#include "bench/BenchTimes.h"
#include "bench/BenchToolkit.h"

namespace {

constexpr int kBulletins = 10000;
constexpr int kReceivers = 2000;
constexpr int kReceipts = 1000;
// Colleagues have ids 5000 to 6999, which serve both as senders of the bulletins and as receivers
// of the receipts.
constexpr int kFirstMember = 5000;

using benchtimes::Record;
using benchtimes::Report;
using benchtimes::Times;

void StoreBulletins() {
    // Two benchmarks call this, and the library may repeat each of them; a second filling would
    // store the bulletins and add the members again.
    static bool stored = false;
    if (stored) {
        return;
    }
    stored = true;
    const std::string folder = bench::MakeTempFolder("bulletins_bench");
    // The folders must exist before the record file is opened below them.
    std::filesystem::create_directories(folder + "/UserData/1");
    InitRecordDb();
    std::string path = folder + "/UserData/1/plugs.dll";
    OpenRecordTabel(path);
    for (int i = 0; i < kBulletins; ++i) {
        std::string recver = "销售部,赵六";
        std::string title = "季度盘点通知 " + std::to_string(i);
        std::string content = "<p>周五下午盘点仓库，请各部门准备。</p>";
        // Just the even-numbered bulletins carry a receipt id, 5,000 of them; the number at its
        // end keeps the ids distinct.
        std::string receipt = i % 2 == 0 ? "10042024030209050" + std::to_string(i) : "";
        // Senders repeat after 2,000, so each one has five bulletins. The times are one second
        // apart, which gives every bulletin its own place in time.
        InsertRecvWebNotify(kFirstMember + i % kReceivers, recver, title, 1709341507 + i, content, receipt, 0,
                            0, i % 3 == 0 ? 1 : 0, nullptr);
    }
    // Adds a member for every sender id used above, so that the ids can be resolved to names.
    for (int i = 0; i < kReceivers; ++i) {
        auto* member = new COrgMemData;
        member->MemId = kFirstMember + i;
        member->SetRealName(L"同事" + std::to_wstring(i));
        CSessionData::Instance().AddMember(member);
    }
}

// A pass covers opening, the messages that follow, and closing. Storing the bulletins is done
// before the clock starts.
void OpenBulletinWindow(benchmark::State& state) {
    StoreBulletins();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        CWebNotifyDialog* window = CWebNotifyDialog::Show(0, CWebNotifyDialog::kNoPreset, nullptr);
        DuiLib::testing::Pump();
        benchmark::DoNotOptimize(window);
        ::DestroyWindow(window->GetHWND());
        // Handles what the closing has queued, so that it does not run into the next pass. The
        // window pointer must not be used after the destruction above.
        DuiLib::testing::Pump();
    }
    Record("list", state, start);
}
BENCHMARK(OpenBulletinWindow)->Unit(benchmark::kMillisecond);

class PlainHost : public DuiLib::WindowImplBase {
public:
    LPCTSTR GetWindowClassName() const override { return L"BulletinBench"; }
    DuiLib::CDuiString GetSkinFolder() override {
        return DuiLib::CPaintManagerUI::GetInstancePath() + L"skin/";
    }
    DuiLib::CDuiString GetSkinFile() override {
        // The skin is given as XML text in place of a file name, so this window needs no skin
        // file.
        return L"<Window size=\"800,500\"><Font name=\"Noto Sans CJK SC\" size=\"12\" default=\"true\" />"
               L"<VerticalLayout><List name=\"list\" vscrollbar=\"true\" /></VerticalLayout></Window>";
    }
    // The host is a local object of PlainRows, so the end of its window must not delete it.
    void OnFinalMessage(HWND) override {}
};

void PlainRows(benchmark::State& state) {
    PlainHost host;
    HWND hwnd = host.Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 800, 500);
    // The cast relies on the skin above naming a List element "list".
    auto* list = static_cast<DuiLib::CListUI*>(DuiLib::testing::FindControl(hwnd, L"list"));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        list->RemoveAll();
        for (int i = 0; i < kBulletins; ++i) {
            auto* row = new DuiLib::CListLabelElementUI();
            row->SetFixedHeight(52);
            row->SetText(std::to_wstring(i).c_str());
            list->Add(row);
        }
        // Messages queued by the new rows are handled inside the timed pass, as they are for the
        // bulletin window.
        DuiLib::testing::Pump();
    }
    Record("plain", state, start);
    // Emptied after Record, so the last clearing is not counted.
    list->RemoveAll();
    ::DestroyWindow(hwnd);
    DuiLib::testing::Pump();
}
BENCHMARK(PlainRows)->Unit(benchmark::kMillisecond);

void ApplyReceipts(benchmark::State& state) {
    StoreBulletins();
    st_SendNotify record;
    record.Id = 1;
    record.Title = "季度盘点通知";
    record.ReceiptId = "100420240302090507";
    std::string confirmed;
    for (int i = 0; i < kReceivers; ++i) {
        record.MemStr += std::to_string(kFirstMember + i) + ",";
        // Every second receiver has confirmed: 5000, 5002 and so on to 6998, which makes 1,000 of
        // the 2,000. Both strings end in a comma.
        if (i % 2 == 0) {
            confirmed += std::to_string(kFirstMember + i) + ",";
        }
    }
    ChatMsgPack::GetNotifyReceiptResp answer;
    // The answer carries the receipt id of the record the viewer shows, so the two belong
    // together.
    answer.set_receiptstr(record.ReceiptId);
    answer.set_memstr(confirmed);
    auto* viewer = new CShowReceiptDialog;
    // The record is set before the window is created, so it is there while the window is being
    // built.
    viewer->SetRecord(record);
    viewer->Create(nullptr, L"查看回执", CShowReceiptDialog::kDialogStyle, 0, 0, 0, 0, 0);
    // Lets the opening finish before the clock starts.
    DuiLib::testing::Pump();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Called directly and without pumping, so messages it queues are not timed. Passes after
        // the first apply the same answer to a viewer that has already taken it.
        viewer->ShowReceiptState(answer);
    }
    Record("receipts", state, start);
    ::DestroyWindow(viewer->GetHWND());
    DuiLib::testing::Pump();
}
BENCHMARK(ApplyReceipts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchtoolkit::RunBenchmarks(&argc, argv);
    // The last argument is the goal in milliseconds. The recorded times exist only once the
    // benchmarks have run.
    Report("the bulletin window over 10,000 received bulletins", "list", 150);
    std::printf("(the same number of plain label rows: %.3f ms)\n", Times()["plain"] / 1e6);
    Report("1,000 receipts of 2,000 receivers applied", "receipts", 100);
    return 0;
}
