// A full repaint of a 360 x 660 skinned window with 40 controls (pictures and Chinese text), against
// drawing the same pictures and text straight with cairo and pango. Goal: at most 4 ms a repaint and at
// most twice the direct drawing (the ratio is printed after the run).
#include <UIlib.h>
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include "bench/BenchTimes.h"

using namespace DuiLib;

namespace {

// Times two ways of painting the same window and compares their means. main first writes the
// pictures and the skin into a temporary folder, since both benchmarks read from it, and removes
// the folder last. The toolkit side loads the skin through Host and repaints a window; the direct
// side repeats the layout's arithmetic by hand. Each leaves its nanoseconds per pass in Times for
// main to read. The sizes here are also spelled out in the skin's XML, so the two have to change
// together.
constexpr int kWidth = 360, kHeight = 660, kRows = 20, kRowHeight = 30;
const char* const kLabels[] = {"联系人列表", "最近会话", "订单号 2026-0042", "库存查询", "报价单"};

using benchtimes::Times;

// The folder is made on the first call, and later calls return the same path. mkdtemp writes the
// final name into its argument, hence the local char array. The trailing slash lets callers append
// a bare file name.
std::string Folder() {
    static std::string folder = [] {
        char tmpl[] = "/tmp/korvane-bench-XXXXXX";
        std::string f = mkdtemp(tmpl);
        return f + "/";
    }();
    return folder;
}

void WritePictures() {
    // Fills a w x h picture with inner and gives it a two-pixel frame of edge. The frame is
    // narrower than the corners the skin declares (6 for bk.png, 3 for btn.png), so stretching
    // leaves its corners undistorted.
    auto picture = [](const char* name, int w, int h, uint32_t inner, uint32_t edge) {
        std::vector<uint32_t> px(size_t(w) * size_t(h));
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                px[size_t(y * w + x)] = (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) ? edge : inner;
        std::string path = Folder() + name;
        DuiLib::testing::WritePng(px, w, h, std::wstring(path.begin(), path.end()));
    };
    picture("bk.png", 400, 200, 0xFFFFFFFF, 0xFF5C7899);
    picture("btn.png", 72, 26, 0xFFE8EEF6, 0xFF9AA6B5);
    picture("icon.png", 24, 24, 0xFF2F74C8, 0xFF1B4F8F);
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><Window size=\"360,660\">"
        "<Font name=\"Noto Sans CJK SC\" size=\"12\" default=\"true\"/>"
        "<VerticalLayout bkimage=\"file='bk.png' corner='6,6,6,6'\" inset=\"0,15,0,15\">";
    for (int i = 0; i < kRows; i++) {
        xml += "<HorizontalLayout height=\"30\" inset=\"10,3,10,3\">";
        xml += "<Label text=\"" + std::string(kLabels[i % 5]) + "\" textcolor=\"#FF333333\"/>";
        xml += "<Button width=\"72\" text=\"打开\" normalimage=\"file='btn.png' corner='3,3,3,3'\"/>";
        xml += "</HorizontalLayout>";
    }
    xml += "</VerticalLayout></Window>";
    // The temporary stream dies at the end of this statement, which flushes and closes the file
    // before a window loads it.
    std::ofstream(Folder() + "bench.xml") << xml;
}

class Host : public WindowImplBase {
protected:
    CDuiString GetSkinFolder() override {
        std::string f = Folder();
        return std::wstring(f.begin(), f.end()).c_str();
    }
    CDuiString GetSkinFile() override { return L"bench.xml"; }
    LPCTSTR GetWindowClassName() const override { return L"BenchHost"; }
    // Host lives on the benchmark's stack, so the window's last message must not delete it.
    void OnFinalMessage(HWND) override {}
};

void BM_ToolkitFullRepaint(benchmark::State& state) {
    Host host;
    HWND hwnd = host.Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 0, kWidth, kHeight);
    ::SetWindowPos(hwnd, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
    // Handles the messages left by creating and sizing the window; the one Paint that follows
    // keeps first-time work out of the measured loop.
    DuiLib::testing::Pump();
    CPaintManagerUI* manager = DuiLib::testing::ManagerOf(hwnd);
    manager->Paint();
    auto start = std::chrono::steady_clock::now();
    // The whole client area is invalidated before each Paint, so every pass has the full window to
    // redraw.
    for (auto _ : state) {
        ::InvalidateRect(hwnd, nullptr, FALSE);
        manager->Paint();
    }
    auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    Times()["toolkit"] = ns / double(state.iterations());
    ::DestroyWindow(hwnd);
    DuiLib::testing::Pump();
}

// The same pictures and text drawn by hand: nine pieces of the background, a stretched button face
// per row, and a pango layout per text.
void BM_DirectCairoPango(benchmark::State& state) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_surface_t* bk = cairo_image_surface_create_from_png((Folder() + "bk.png").c_str());
    cairo_surface_t* btn = cairo_image_surface_create_from_png((Folder() + "btn.png").c_str());
    cairo_t* cr = cairo_create(target);
    PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC");
    pango_font_description_set_absolute_size(font, 12 * PANGO_SCALE);
    // Stretches the source rectangle (sx, sy, sw, sh) onto (dx, dy, dw, dh). The source offset is
    // set after the scale and so counts in source pixels. For the top middle piece of the
    // background, sw is 388 and dw 348, a horizontal scale of about 0.897. Save and restore stop
    // clips and scales from piling up over the calls.
    auto piece = [&](cairo_surface_t* src, double sx, double sy, double sw, double sh, double dx, double dy,
                     double dw, double dh) {
        cairo_save(cr);
        cairo_rectangle(cr, dx, dy, dw, dh);
        cairo_clip(cr);
        cairo_translate(cr, dx, dy);
        cairo_scale(cr, dw / sw, dh / sh);
        cairo_set_source_surface(cr, src, -sx, -sy);
        cairo_paint(cr);
        cairo_restore(cr);
    };
    auto text = [&](const char* s, double x, double y, double w, double h, bool centre) {
        PangoLayout* layout = pango_cairo_create_layout(cr);
        pango_layout_set_font_description(layout, font);
        pango_layout_set_text(layout, s, -1);
        int lw, lh;
        pango_layout_get_pixel_size(layout, &lw, &lh);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_move_to(cr, centre ? x + (w - lw) / 2 : x, y + (h - lh) / 2);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
    };
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The surface is reused, so each pass wipes the pixels of the last one. OVER must be set
        // again, or the pieces would clear instead of draw.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        const double c = 6, W = kWidth, H = kHeight;
        // Cut lines of the nine pieces: source columns 0, 6, 394, 400 go to 0, 6, 354, 360, and
        // rows 0, 6, 194, 200 to 0, 6, 654, 660. Corners keep their size; only the edges and the
        // middle stretch.
        const double xs[4] = {0, c, 400 - c, 400}, ys[4] = {0, c, 200 - c, 200};
        const double xd[4] = {0, c, W - c, W}, yd[4] = {0, c, H - c, H};
        for (int r = 0; r < 3; r++)
            for (int k = 0; k < 3; k++)
                piece(bk, xs[k], ys[r], xs[k + 1] - xs[k], ys[r + 1] - ys[r], xd[k], yd[r], xd[k + 1] - xd[k],
                      yd[r + 1] - yd[r]);
        for (int i = 0; i < kRows; i++) {
            // The skin's insets, 15 above the rows and 3 inside each: row 0 starts at 18 and row
            // 19 at 588, each 24 high. The button starts at x = 278, which leaves 268 for the
            // label.
            const double y = 15 + i * kRowHeight + 3, h = kRowHeight - 6;
            text(kLabels[i % 5], 10, y, W - 20 - 72, h, false);
            piece(btn, 0, 0, 72, 26, W - 10 - 72, y, 72, h);
            text("打开", W - 10 - 72, y, 72, h, true);
        }
        cairo_surface_flush(target);
    }
    auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    Times()["direct"] = ns / double(state.iterations());
    pango_font_description_free(font);
    cairo_destroy(cr);
    cairo_surface_destroy(btn);
    cairo_surface_destroy(bk);
    cairo_surface_destroy(target);
}

BENCHMARK(BM_ToolkitFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectCairoPango)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    WritePictures();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double toolkit = Times()["toolkit"], direct = Times()["direct"];
    if (toolkit > 0 && direct > 0) {
        std::printf(
            "full repaint: toolkit %.3f ms, direct cairo/pango %.3f ms, ratio %.2f (goal <= 2.00, <= 4 ms)\n",
            toolkit / 1e6, direct / 1e6, toolkit / direct);
    }
    std::system(("rm -rf '" + Folder() + "'").c_str());
    return 0;
}
