// A message view receiving 1,000 messages of 200 characters with two emoticons each, kept scrolled to
// the end, and a 4,500-character mark-up read into an input box. Goals (Release): an append costs at
// most 0.5 ms on average, the last appends cost at most twice the early ones (counter growth, the
// 990th-1000th against the 6th-15th, in the same run), and reading the mark-up takes at most 2 ms.
// The largest messages a peer can send (2 MiB of text in one line without a blank, and 200,000 face
// codes), read into a view, scrolled to their end and drawn: each at most 200 ms, and the time per
// character against a 20,000-character line in the same run (counter growth_per_char) at most 2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>
#include "chat/CChatMarkup.h"
#include "chat/MarkupRenderer.h"
#include "chat/RichEditOperations.h"
#include "com.h"
#include "foundation/FileSystemHelper.h"
#include "gdiplus.h"
#include "tests/richedit/TestTextHost.h"
#include "win32/gdi.h"

namespace {

// The view's host: a 480 x 400 box.
struct Box {
    fixtures::TestHost host;
    ITextServices* ts = nullptr;
    Box() {
        host.client = RECT{0, 0, 480, 400};
        host.inset = RECT{4, 4, 4, 4};
        wcscpy(host.format.szFaceName, L"宋体");
        IUnknown* unknown = nullptr;
        CreateTextServices(nullptr, &host, &unknown);
        unknown->QueryInterface(IID_ITextServices, reinterpret_cast<void**>(&ts));
        unknown->Release();
    }
    ~Box() { ts->Release(); }
};

// The settings folder of the run, removed when the run ends.
std::filesystem::path BenchFolder() {
    return std::filesystem::temp_directory_path() / "korvane-richedit-bench";
}

// COM, GDI+, the server and the shipped emoticon table, once.
void Environment() {
    static bool ready = [] {
        std::string folder = BenchFolder().string();
        std::filesystem::create_directories(folder);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        CoInitialize(nullptr);
        static ULONG_PTR token = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
        RegisterComServer(L"Vendrel.dll");
        CFaceTable::Instance().LoadConfig(L"Face/FaceConfig.xml");
        return true;
    }();
    (void)ready;
}

// 200 characters of text and two faces: a received chat line.
std::wstring Message(int n) {
    std::wstring text =
        L"报价 " + std::to_wstring(n) + L": STM32F103C8T6 ×2000, 交期两周, 含税单价 6.85 元. ";
    while (text.size() < 190) {
        text += L"库存充足，可以先发一部分。";
    }
    text.resize(190);
    return text.substr(0, 95) + L"[!5]" + text.substr(95) + L"[!21]\r";
}

void BM_AppendMessages(benchmark::State& state) {
    Environment();
    constexpr int kMessages = 1000;
    std::vector<std::wstring> messages;
    for (int i = 0; i < kMessages; ++i) {
        messages.push_back(Message(i));
    }
    MarkupRenderOptions options;
    double earlyMs = 0, lateMs = 0, totalMs = 0;
    for (auto _ : state) {
        Box view;
        LRESULT ignored = 0;
        view.ts->TxSendMessage(EM_SETREADONLY, TRUE, 0, &ignored);
        for (int i = 0; i < kMessages; ++i) {
            auto start = std::chrono::steady_clock::now();
            RichEditSetSel(view.ts, -1, -1);
            RenderMarkup(view.ts, &view.host, messages[static_cast<size_t>(i)], CFaceTable::Instance(),
                         options);
            view.ts->TxSendMessage(EM_SCROLLCARET, 0, 0, &ignored);
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            totalMs += ms;
            if (i >= 5 && i < 15) {
                earlyMs += ms;
            } else if (i >= kMessages - 10) {
                lateMs += ms;
            }
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["append_ms"] = totalMs / runs / kMessages;
    state.counters["growth"] = earlyMs > 0 ? lateMs / earlyMs : 0;
}

void BM_ReadMarkup4500(benchmark::State& state) {
    Environment();
    std::wstring markup;
    while (markup.size() < CChatMarkup::kMaxSendChars - 60) {
        markup += L"请确认 1//2 批次的数量 [!12] 和价格, ";
    }
    // A local picture: an address would start a download that outlives the run.
    const CFaceItem* failed = CFaceTable::Instance().FindById(CChatMarkup::kFailedPictureFaceId);
    markup += CChatMarkup::PictureToken(failed != nullptr ? failed->path : L"face/1000.png");
    markup.resize(std::min(markup.size(), CChatMarkup::kMaxSendChars));
    MarkupRenderOptions options;
    for (auto _ : state) {
        Box input;
        RenderMarkup(input.ts, &input.host, markup, CFaceTable::Instance(), options);
        benchmark::DoNotOptimize(input.ts);
    }
    state.counters["chars"] = static_cast<double>(markup.size());
}

// Reads the mark-up into a fresh view, scrolls to its end and paints the view: what the chat window
// does with a received message. Milliseconds.
double ShowMessage(const std::wstring& markup) {
    Box view;
    LRESULT ignored = 0;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 480, 400);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    auto start = std::chrono::steady_clock::now();
    view.ts->TxSendMessage(EM_SETREADONLY, TRUE, 0, &ignored);
    MarkupRenderOptions options;
    options.source = CChatMarkup::Source::Received;
    RenderMarkup(view.ts, &view.host, markup, CFaceTable::Instance(), options);
    view.ts->TxSendMessage(EM_SCROLLCARET, 0, 0, &ignored);
    RECTL bounds{0, 0, 480, 400};
    view.ts->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc, nullptr, &bounds, nullptr, nullptr, nullptr, 0,
                    0);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return ms;
}

std::wstring HugeLine(size_t chars) {
    std::wstring text;
    text.reserve(chars);
    while (text.size() < chars) {
        text += L"STM32F103C8T6现货";
    }
    text.resize(chars);
    return text;
}

void BM_HugeMessages(benchmark::State& state) {
    Environment();
    constexpr size_t kSmall = 20000;
    constexpr size_t kLarge = 2 * 1024 * 1024;
    const std::wstring small = HugeLine(kSmall);
    const std::wstring large = HugeLine(kLarge);
    std::wstring faces;
    for (int i = 0; i < 200000; ++i) {
        faces += CChatMarkup::FaceToken(5 + i % 20);
    }
    double smallMs = 0, largeMs = 0, facesMs = 0;
    ShowMessage(small);  // fonts and faces loaded once, outside the figures
    for (auto _ : state) {
        smallMs += ShowMessage(small);
        largeMs += ShowMessage(large);
        facesMs += ShowMessage(faces);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["small_ms"] = smallMs / runs;
    state.counters["line_2MiB_ms"] = largeMs / runs;
    state.counters["faces_200k_ms"] = facesMs / runs;
    state.counters["growth_per_char"] =
        smallMs > 0 ? (largeMs / static_cast<double>(kLarge)) / (smallMs / static_cast<double>(kSmall)) : 0;
}

BENCHMARK(BM_AppendMessages)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadMarkup4500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeMessages)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(BenchFolder(), ignored);
    return 0;
}
