// The image object with real pictures: the shared cache, animation on the injected clock, extents,
// drawing, save-as, voice icons and damaged pictures.
#include <sys/stat.h>

#include "ImageFixtures.h"
#include "imageole/ImageOleGeometry.h"
#include "win32/clock.h"
#include "win32/testing.h"

namespace {

using fixtures::FakeTextHost;
using fixtures::fs::path;

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;

class ImageTest : public fixtures::ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        win32::clock::SetManual(1767225600);
    }
    void TearDown() override {
        win32::testing::PumpMessages();
        win32::clock::ResetToReal();
        ServerTest::TearDown();
    }
    path Picture(const char* name) const { return folder_ / name; }

    // One tick of the shared timer.
    static void Tick() {
        win32::clock::Advance(100);
        win32::testing::PumpMessages();
    }

    static SIZEL Extent(IImageOle* image) {
        SIZEL size{-1, -1};
        ViewOf(image)->GetExtent(DVASPECT_CONTENT, -1, nullptr, &size);
        return size;
    }
};

LONG Himetric(LONG pixels) {
    return MulDiv(pixels, 2540, 96);
}

TEST_F(ImageTest, TwoObjectsShareOneDecodedPictureFreedAfterTheLast) {
    path file = Picture("shared.png");
    fixtures::WriteSolid(file, 30, 20, 0xFF336699);
    IImageOle* first = NewImage();
    IImageOle* second = NewImage();
    ASSERT_EQ(first->LoadImage(file.wstring().c_str()), S_OK);
    // The file changes on disk; the second object still gets the picture decoded once.
    fixtures::WriteSolid(file, 50, 10, 0xFF336699);
    ASSERT_EQ(second->LoadImage(file.wstring().c_str()), S_OK);
    EXPECT_EQ(Extent(second).cx, Himetric(32));
    first->Release();
    IImageOle* third = NewImage();
    ASSERT_EQ(third->LoadImage(file.wstring().c_str()), S_OK);
    EXPECT_EQ(Extent(third).cx, Himetric(32));  // still shared with the second
    second->Release();
    third->Release();
    // After the last user the entry is gone: a new load decodes the file as it is now.
    IImageOle* fourth = NewImage();
    ASSERT_EQ(fourth->LoadImage(file.wstring().c_str()), S_OK);
    EXPECT_EQ(Extent(fourth).cx, Himetric(52));
    EXPECT_EQ(Extent(fourth).cy, Himetric(12));
    fourth->Release();
}

TEST_F(ImageTest, AnimatesOnTheInjectedClockAndDrawsEachFrame) {
    path gif = Picture("three.gif");
    // Delays of 0, 5 and 15 hundredths: 100, 100 and 150 ms, which is one, one and two ticks.
    fixtures::WriteGif(gif, 16, 16, {kRed, kGreen, kBlue}, {0, 5, 15});
    FakeTextHost host;
    IImageOle* image = NewImage();
    image->SetTextHost(&host);
    ASSERT_EQ(image->LoadImage(gif.wstring().c_str()), S_OK);
    IViewObject2* view = ViewOf(image);
    EXPECT_EQ(fixtures::DrawnPixel(view, 18, 18, 9, 9), RGB(255, 0, 0));

    std::vector<COLORREF> shown;
    std::vector<int> repaints;
    for (int tick = 0; tick < 5; ++tick) {
        Tick();
        repaints.push_back(host.invalidations);
        shown.push_back(fixtures::DrawnPixel(view, 18, 18, 9, 9));
    }
    EXPECT_EQ(shown, (std::vector<COLORREF>{RGB(0, 255, 0), RGB(0, 0, 255), RGB(0, 0, 255), RGB(255, 0, 0),
                                            RGB(0, 255, 0)}));
    // A frame is repainted only when its delay has run out: not on the blue frame's second tick.
    EXPECT_EQ(repaints, (std::vector<int>{1, 2, 2, 3, 4}));

    // Unload leaves the animation: no more repaints; the next draw loads the picture again.
    ASSERT_EQ(image->Unload(), S_OK);
    Tick();
    EXPECT_EQ(host.invalidations, 4);
    EXPECT_EQ(fixtures::DrawnPixel(view, 18, 18, 9, 9), RGB(255, 0, 0));
    image->Release();
    Tick();  // the timer has stopped with the last animated object
}

TEST(ImageGeometry, TicksRoundHalfUp) {
    struct Case {
        int delayMs;
        int ticks;
    } cases[] = {{0, 0}, {100, 1}, {140, 1}, {150, 2}, {149, 1}, {250, 3}, {1000, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(vendrel::TicksForDelay(c.delayMs), c.ticks) << c.delayMs;
    }
}

TEST_F(ImageTest, AnAnimationWithoutDelaysStillPlays) {
    path gif = Picture("nodelay.gif");
    fixtures::WriteGif(gif, 8, 8, {kRed, kGreen}, {-1, -1});
    FakeTextHost host;
    IImageOle* image = NewImage();
    image->SetTextHost(&host);
    ASSERT_EQ(image->LoadImage(gif.wstring().c_str()), S_OK);
    Tick();
    EXPECT_EQ(host.invalidations, 1);
    EXPECT_EQ(fixtures::DrawnPixel(ViewOf(image), 10, 10, 5, 5), RGB(0, 255, 0));
    image->Release();
}

TEST_F(ImageTest, FitToWidthExtents) {
    struct Case {
        SIZE picture;
        LONG available;
        SIZE fitted;
    } cases[] = {
        {{800, 600}, 400, {400, 300}},
        {{400, 300}, 400, {400, 300}},
        {{1000, 333}, 300, {300, 99}},  // 99.9 truncated
        {{10, 10}, 400, {10, 10}},
    };
    for (const Case& c : cases) {
        SIZE fitted = vendrel::FitToWidth(c.picture, c.available);
        EXPECT_EQ(fitted.cx, c.fitted.cx);
        EXPECT_EQ(fitted.cy, c.fitted.cy);
    }

    path file = Picture("wide.png");
    fixtures::WriteSolid(file, 800, 600, 0xFF808080);
    FakeTextHost host;
    host.client = RECT{10, 0, 410, 300};
    IImageOle* image = NewImage();
    image->SetTextHost(&host);
    ASSERT_EQ(image->LoadImage(file.wstring().c_str()), S_OK);
    EXPECT_EQ(Extent(image).cx, Himetric(802));
    image->SetFitWidth(1, 0);
    EXPECT_EQ(Extent(image).cx, Himetric(402));
    EXPECT_EQ(Extent(image).cy, Himetric(302));
    image->SetFitWidth(1, 100);
    EXPECT_EQ(Extent(image).cx, Himetric(302));
    EXPECT_EQ(Extent(image).cy, Himetric(227));
    image->Release();

    IImageOle* empty = NewImage();
    EXPECT_EQ(Extent(empty).cx, Himetric(2));
    empty->Release();
}

TEST_F(ImageTest, SaveAsPicksTheEncoderByExtension) {
    path file = Picture("source.png");
    fixtures::WriteSolid(file, 12, 12, 0xFFCC0000);
    IImageOle* image = NewImage();
    EXPECT_EQ(image->SaveAs(Picture("none.png").wstring().c_str()), S_FALSE);  // nothing loaded
    ASSERT_EQ(image->LoadImage(file.wstring().c_str()), S_OK);
    struct Case {
        const char* name;
        HRESULT expected;
        std::string magic;
    } cases[] = {
        {"out.png", S_OK, "\x89PNG"},  {"out.JPG", S_OK, "\xFF\xD8"}, {"out.jpeg", S_OK, "\xFF\xD8"},
        {"out.bmp", S_OK, "BM"},       {"out.gif", S_OK, "GIF8"},     {"out.xyz", S_FALSE, ""},
        {"no_extension", S_FALSE, ""},
    };
    for (const Case& c : cases) {
        path target = Picture(c.name);
        EXPECT_EQ(image->SaveAs(target.wstring().c_str()), c.expected) << c.name;
        EXPECT_EQ(fixtures::ReadBytes(target, c.magic.size()), c.magic) << c.name;
    }
    EXPECT_EQ(image->SaveAs(nullptr), E_POINTER);
    GUID format;
    ASSERT_EQ(image->GetRawFormat(&format), S_OK);
    EXPECT_TRUE(IsEqualGUID(format, Gdiplus::ImageFormatPNG));
    image->Release();
}

TEST_F(ImageTest, FailedLoadsKeepTheLastPictureForTheNextDraw) {
    path file = Picture("good.png");
    fixtures::WriteSolid(file, 10, 10, 0xFF0000FF);
    IImageOle* image = NewImage();
    ASSERT_EQ(image->LoadImage(file.wstring().c_str()), S_OK);
    EXPECT_EQ(image->LoadImage(Picture("missing.png").wstring().c_str()), S_FALSE);
    EXPECT_EQ(Extent(image).cx, Himetric(2));                                      // no picture now
    EXPECT_EQ(fixtures::DrawnPixel(ViewOf(image), 12, 12, 6, 6), RGB(0, 0, 255));  // reloaded for the draw
    EXPECT_EQ(Extent(image).cx, Himetric(12));
    EXPECT_EQ(image->LoadImage(L""), S_FALSE);
    EXPECT_EQ(image->LoadImage(nullptr), S_FALSE);
    // A secure address is not fetched: it is taken as a local path, which does not exist.
    EXPECT_EQ(image->LoadImage(L"https://127.0.0.1/picture.png"), S_FALSE);
    RECTL bounds{0, 0, 10, 10};
    EXPECT_EQ(ViewOf(image)->Draw(DVASPECT_CONTENT, 0, nullptr, nullptr, nullptr, nullptr, &bounds, nullptr,
                                  nullptr, 0),
              S_FALSE);
    image->Release();
}

TEST_F(ImageTest, DamagedAndHugePicturesAreRefused) {
    fixtures::WriteSolid(Picture("whole.png"), 40, 40, 0xFF00FF00);
    std::string whole = fixtures::ReadBytes(Picture("whole.png"), 100000);  // cut inside its header
    fixtures::WriteBytes(Picture("truncated.png"), whole.substr(0, 30));
    fixtures::WriteBytes(Picture("text.png"), "<html>not a picture</html>");
    fixtures::WriteBytes(Picture("empty.gif"), "");
    // A GIF header that claims 20,000 x 20,000 pixels with one tiny frame.
    std::string huge = std::string("GIF89a") + "\x20\x4e\x20\x4e" + std::string("\x80\x00\x00", 3) +
                       std::string(6, '\0') + "\x2c" + std::string(4, '\0') + "\x01\x00\x01\x00" +
                       std::string("\x00\x02\x02\x44\x01\x00\x3b", 7);
    fixtures::WriteBytes(Picture("huge.gif"), huge);
    fixtures::WriteGif(Picture("zero.gif"), 0, 0, {kRed}, {0});
    // Without a writer, opening the FIFO to read would block for ever.
    ASSERT_EQ(mkfifo(Picture("stream.png").c_str(), 0600), 0);
    IImageOle* image = NewImage();
    for (const char* name :
         {"truncated.png", "text.png", "empty.gif", "huge.gif", "zero.gif", "stream.png"}) {
        EXPECT_EQ(image->LoadImage(Picture(name).wstring().c_str()), S_FALSE) << name;
        CGifImage helper;
        EXPECT_EQ(helper.LoadFromFile(Picture(name).wstring().c_str()), 0) << name;
        EXPECT_EQ(helper.GetWidth(), 0u) << name;
        helper.Clear();
    }
    image->Release();
    // A voice object shows any other local file as a picture: never a FIFO either.
    IImageOle* voice = NewImage();
    voice->SetVoice(1);
    EXPECT_EQ(voice->LoadImage(Picture("stream.png").wstring().c_str()), S_FALSE);
    voice->Release();
}

TEST_F(ImageTest, VoiceIconsAtRestAndPlaying) {
    FakeTextHost host;
    IImageOle* voice = NewImage();
    voice->SetTextHost(&host);
    ASSERT_EQ(voice->SetVoice(1), S_OK);
    path spx = Picture("note.spx");
    fixtures::WriteBytes(spx, "Speex   ");
    ASSERT_EQ(voice->SetVoiceFile(spx.wstring().c_str()), S_OK);
    ASSERT_EQ(voice->LoadImage(spx.wstring().c_str()), S_OK);
    EXPECT_EQ(Extent(voice).cx, Himetric(26));  // the 24-pixel icon
    // Only the lower-case extension marks a voice file.
    path upper = Picture("NOTE.SPX");
    fixtures::WriteBytes(upper, "Speex   ");
    EXPECT_EQ(voice->LoadImage(upper.wstring().c_str()), S_FALSE);

    ASSERT_EQ(voice->LoadImage(spx.wstring().c_str()), S_OK);
    int before = host.invalidations;
    ASSERT_EQ(voice->SetVoicePlaying(1), S_OK);
    EXPECT_EQ(host.invalidations, before + 1);
    LONG playing = 0;
    voice->IsVoicePlaying(&playing);
    EXPECT_EQ(playing, 1);
    fixtures::DrawnPixel(ViewOf(voice), 26, 26, 0, 0);  // the next draw switches to the playing icon
    int afterDraw = host.invalidations;
    for (int i = 0; i < 10; ++i) {
        Tick();
    }
    EXPECT_GT(host.invalidations, afterDraw);  // it animates
    BSTR file = nullptr;
    voice->GetVoiceFile(&file);
    EXPECT_EQ(std::wstring(file), spx.wstring());
    SysFreeString(file);
    voice->SetVoicePlaying(0);
    voice->Release();
}

TEST_F(ImageTest, CGifImageFramesDelaysAndSaving) {
    path gif = Picture("anim.gif");
    fixtures::WriteGif(gif, 20, 10, {kRed, kGreen, kBlue}, {0, 5, 30});
    CGifImage picture;
    ASSERT_EQ(picture.LoadFromFile(gif.wstring().c_str()), 1);
    EXPECT_TRUE(picture.IsAnimated());
    EXPECT_EQ(picture.GetFrameCount(), 3u);
    EXPECT_EQ(picture.GetFrameDelay(0), 100);
    EXPECT_EQ(picture.GetFrameDelay(1), 100);
    EXPECT_EQ(picture.GetFrameDelay(2), 300);
    EXPECT_EQ(picture.GetFrameDelay(3), 0);
    EXPECT_EQ(picture.GetFrameDelay(-2), 0);
    picture.SelectFrame(2);
    EXPECT_EQ(picture.GetFrameDelay(-1), 300);
    picture.SelectFrame(3);  // equal to the frame count: nothing changes
    EXPECT_EQ(picture.GetCurrentFrame(), 2);

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 10);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT rect{0, 0, 20, 10};
    EXPECT_EQ(picture.Draw(dc, &rect, -1), 1);  // the current frame, blue
    EXPECT_EQ(GetPixel(dc, 10, 5), RGB(0, 0, 255));
    EXPECT_EQ(picture.Draw(dc, &rect, 1), 1);
    EXPECT_EQ(GetPixel(dc, 10, 5), RGB(0, 255, 0));
    EXPECT_EQ(picture.GetCurrentFrame(), 1);

    // Saving: the extension in capitals still finds its encoder; a dot in a folder name is no extension.
    EXPECT_EQ(picture.SaveToFile(Picture("copy.PNG").wstring().c_str()), 1);
    EXPECT_EQ(fixtures::ReadBytes(Picture("copy.PNG"), 4), "\x89PNG");
    fixtures::fs::create_directories(Picture("folder.v2"));
    EXPECT_EQ(picture.SaveToFile(Picture("folder.v2/file").wstring().c_str()), 0);
    EXPECT_EQ(picture.SaveToFile(nullptr), 0);

    // A still picture, and one made from a GDI bitmap.
    fixtures::WriteSolid(Picture("still.png"), 7, 5, 0xFF123456);
    ASSERT_EQ(picture.LoadFromFile(Picture("still.png").wstring().c_str()), 1);
    EXPECT_EQ(picture.GetFrameCount(), 1u);
    EXPECT_FALSE(picture.IsAnimated());
    EXPECT_EQ(picture.GetFrameDelay(0), 0);
    EXPECT_EQ(picture.GetWidth(), 7u);
    ASSERT_EQ(picture.FromHBitmap(bitmap), 1);
    EXPECT_EQ(picture.GetWidth(), 20u);
    EXPECT_EQ(picture.GetFrameCount(), 0u);
    picture.Clear();
    EXPECT_EQ(picture.GetWidth(), 0u);
    EXPECT_EQ(picture.Draw(dc, &rect, -1), 0);
    EXPECT_EQ(picture.LoadFromFile(L""), 0);

    // A GIF whose frames carry no delays plays at the minimum.
    fixtures::WriteGif(Picture("bare.gif"), 4, 4, {kRed, kGreen}, {-1, -1});
    ASSERT_EQ(picture.LoadFromFile(Picture("bare.gif").wstring().c_str()), 1);
    EXPECT_EQ(picture.GetFrameDelay(1), CGifImage::kMinFrameDelayMs);
    picture.Clear();

    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

}  // namespace
