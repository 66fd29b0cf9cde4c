// The drawing calls a window repaint is made of, through the stand-ins, against the same drawing done
// straight with cairo and pango in the same run: 40 Chinese and Latin labels through DrawTextW, and 40
// pictures scaled through GDI+ DrawImage, on a 360 x 660 surface. Goal: each at most 1.5 times the
// direct drawing, so that a toolkit repaint built on them can stay within twice the direct drawing.
// The ratios are printed after the run.
#include <gdiplus.h>
#include <windows.h>

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include "bench/BenchTimes.h"

namespace {

// Measures four drawing loops and prints two ratios between them. Each benchmark does its setup,
// then hands one pass of 40 items to Timed, which stores the mean time per pass in Times under a
// name; main looks up the same names afterwards, so the strings must agree. Text and pictures come
// in pairs that share labels, positions and pixels, so a change to one side of a pair needs the
// same change on the other.
constexpr int kWidth = 360, kHeight = 660, kItems = 40, kRowHeight = 16;
constexpr int kPictureSize = 48, kDrawnSize = 14;
const wchar_t* const kLabels[] = {L"联系人列表 Contacts", L"最近会话", L"订单号 2026-0042", L"库存查询 Stock",
                                  L"报价单 Quote"};

using benchtimes::Times;

// Stores the mean nanoseconds of one call of body, so setup belongs outside body. Google Benchmark
// may call a benchmark function several times while it looks for an iteration count; each call
// overwrites the entry, and the last one stays.
template <class Body>
void Timed(benchmark::State& state, const char* name, Body body) {
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    Times()[name] = ns / double(state.iterations());
}

// Encodes each character in one, two or three bytes, which covers code points up to U+FFFF, as the
// labels need. U+8054, for example, splits into the bit groups 8, 1 and 0x14 and gives E8 81 94.
std::string Utf8(const wchar_t* text) {
    std::string out;
    for (; *text; text++) {
        uint32_t c = uint32_t(*text);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

struct Surface {
    Surface() {
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateCompatibleBitmap(dc, kWidth, kHeight);
        old = SelectObject(dc, bmp);
    }
    ~Surface() {
        // A bitmap has to leave its DC before it can be deleted, so the DC gets back the one it
        // started with.
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
};

void BM_DrawTextW(benchmark::State& state) {
    Surface s;
    // A negative height asks for a character height, here 12 pixels, the counterpart of the
    // absolute size 12 in the pango benchmark.
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"宋体");
    SelectObject(s.dc, font);
    SetBkMode(s.dc, TRANSPARENT);
    SetTextColor(s.dc, RGB(51, 51, 51));
    Timed(state, "gdi_text", [&] {
        for (int i = 0; i < kItems; i++) {
            RECT rc{10, 10 + i * kRowHeight, 200, 10 + (i + 1) * kRowHeight};
            DrawTextW(s.dc, kLabels[i % 5], -1, &rc,
                      DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        }
    });
    // The font must no longer be selected into the DC when it is deleted, so a stock font takes
    // its place.
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

void BM_PangoText(benchmark::State& state) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC");
    pango_font_description_set_absolute_size(font, 12 * PANGO_SCALE);
    // Converted ahead of the timing, so that only layout and drawing are compared.
    std::string labels[5];
    for (int i = 0; i < 5; i++)
        labels[i] = Utf8(kLabels[i]);
    Timed(state, "direct_text", [&] {
        cairo_t* cr = cairo_create(target);
        for (int i = 0; i < kItems; i++) {
            PangoLayout* layout = pango_cairo_create_layout(cr);
            pango_layout_set_font_description(layout, font);
            pango_layout_set_text(layout, labels[i % 5].c_str(), -1);
            // Ellipsizing needs a width, given in pango units; 190 is the width of the DrawTextW
            // rectangle, from 10 to 200.
            pango_layout_set_width(layout, 190 * PANGO_SCALE);
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
            int lw, lh;
            pango_layout_get_pixel_size(layout, &lw, &lh);
            // Clips intersect, so without save and restore the second label, at y 26 to 42, would
            // have nothing left of the first one's 10 to 26.
            cairo_save(cr);
            cairo_rectangle(cr, 10, 10 + i * kRowHeight, 190, kRowHeight);
            cairo_clip(cr);
            cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
            cairo_move_to(cr, 10, 10 + i * kRowHeight + (kRowHeight - lh) / 2);
            pango_cairo_show_layout(cr, layout);
            cairo_restore(cr);
            g_object_unref(layout);
        }
        cairo_destroy(cr);
    });
    pango_font_description_free(font);
    cairo_surface_destroy(target);
}

// A picture with alpha at its edge, as skin pictures have.
std::vector<uint32_t> PicturePixels() {
    // The pixels are premultiplied, as both PixelFormat32bppPARGB and CAIRO_FORMAT_ARGB32 expect:
    // at the edge, two pixels at the left and top, alpha is 0x80, so no colour value may exceed
    // 0x80.
    std::vector<uint32_t> px(size_t(kPictureSize) * kPictureSize);
    for (int y = 0; y < kPictureSize; y++)
        for (int x = 0; x < kPictureSize; x++)
            px[size_t(y * kPictureSize + x)] = (x < 2 || y < 2) ? 0x80404040u : 0xFF2F74C8u;
    return px;
}

void BM_GdipDrawImage(benchmark::State& state) {
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    std::vector<uint32_t> px = PicturePixels();
    {
        // The bitmap uses px in place, at 48 * 4 = 192 bytes a row, so px has to outlive it. The
        // inner block destroys the bitmap and the surface before GdiplusShutdown, after which no
        // GDI+ object may be used.
        Gdiplus::Bitmap picture(kPictureSize, kPictureSize, kPictureSize * 4, PixelFormat32bppPARGB,
                                reinterpret_cast<BYTE*>(px.data()));
        Surface s;
        Timed(state, "gdiplus_image", [&] {
            Gdiplus::Graphics g(s.dc);
            for (int i = 0; i < kItems; i++)
                g.DrawImage(&picture, 220, 10 + i * kRowHeight, kDrawnSize, kDrawnSize);
        });
    }
    Gdiplus::GdiplusShutdown(token);
}

void BM_CairoImage(benchmark::State& state) {
    std::vector<uint32_t> px = PicturePixels();
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    // This surface also uses px without copying it, and is destroyed below while px still exists.
    cairo_surface_t* picture =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.data()), CAIRO_FORMAT_ARGB32,
                                            kPictureSize, kPictureSize, kPictureSize * 4);
    Timed(state, "direct_image", [&] {
        cairo_t* cr = cairo_create(target);
        for (int i = 0; i < kItems; i++) {
            cairo_save(cr);
            cairo_rectangle(cr, 220, 10 + i * kRowHeight, kDrawnSize, kDrawnSize);
            cairo_clip(cr);
            cairo_translate(cr, 220, 10 + i * kRowHeight);
            // 14 / 48 is about 0.29, so the picture, placed at the translated origin, exactly
            // fills the 14 x 14 clip.
            cairo_scale(cr, double(kDrawnSize) / kPictureSize, double(kDrawnSize) / kPictureSize);
            cairo_set_source_surface(cr, picture, 0, 0);
            // Padding repeats the border pixels, so samples that fall outside the picture do not
            // blend transparency into its edges.
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            // The filter DrawImage uses in its default interpolation mode.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_destroy(cr);
    });
    cairo_surface_destroy(picture);
    cairo_surface_destroy(target);
}

BENCHMARK(BM_DrawTextW)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PangoText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GdipDrawImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CairoImage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto& t = Times();
    // Asks with count, since reading a missing name with [] would add it. A filtered run that
    // lacks one of the four prints no ratios.
    if (t.count("gdi_text") && t.count("direct_text") && t.count("gdiplus_image") &&
        t.count("direct_image")) {
        std::printf("text: DrawTextW %.1f us, pango %.1f us, ratio %.2f (goal <= 1.5)\n",
                    t["gdi_text"] / 1000, t["direct_text"] / 1000, t["gdi_text"] / t["direct_text"]);
        std::printf("pictures: DrawImage %.1f us, cairo %.1f us, ratio %.2f (goal <= 1.5)\n",
                    t["gdiplus_image"] / 1000, t["direct_image"] / 1000,
                    t["gdiplus_image"] / t["direct_image"]);
    }
    return 0;
}
