// Pictures written for the tests (GIFs with chosen frames and delays, PNGs of one colour, damaged
// files), a fake text host that counts repaints, and the fixture that gives each test its own
// configuration and temporary folders with the server registered.
#pragma once

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <windows.h>
#include "com.h"
#include "com/textserv.h"
#include "foundation/CGifImage.h"
#include "foundation/FileSystemHelper.h"
#include "gdiplus.h"
#include "imageole/IImageOle.h"
#include "win32/registry.h"

namespace fixtures {

namespace fs = std::filesystem;

// frames: one RGB colour each (the whole frame); delaysCs: hundredths per frame, -1 for a frame without
// a graphic control block.
inline void WriteGif(const fs::path& path, int width, int height, const std::vector<uint32_t>& frames,
                     const std::vector<int>& delaysCs) {
    // The assertion below only leaves this function; the calling test goes on unless it checks for
    // a fatal failure itself.
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ASSERT_NE(gif, nullptr);
    // Graphic control blocks, which carry the delays, belong to GIF89a, so that version is chosen
    // before anything is written.
    EGifSetGifVersion(gif, true);
    // Frame i is painted with palette entry i, so up to 256 frames have a colour of their own. For
    // 0xFF8000 the shifts and casts give red 255, green 128 and blue 0.
    std::vector<GifColorType> colours(256);
    for (size_t i = 0; i < frames.size() && i < 256; ++i) {
        colours[i].Red = static_cast<GifByteType>(frames[i] >> 16);
        colours[i].Green = static_cast<GifByteType>(frames[i] >> 8);
        colours[i].Blue = static_cast<GifByteType>(frames[i]);
    }
    // giflib wants a power of two as the palette size, hence a full 256 entries even for two
    // frames. The map object is a copy and is freed separately below.
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    EGifPutScreenDesc(gif, width, height, 8, 0, map);
    std::vector<GifByteType> row(static_cast<size_t>(width));
    for (size_t f = 0; f < frames.size(); ++f) {
        // A frame beyond the end of the delay list gets no control block either, just like one
        // with -1. A delay of 0 does write a block, so the two cases can be tested apart.
        if (f < delaysCs.size() && delaysCs[f] >= 0) {
            GraphicsControlBlock control{};
            control.DelayTime = delaysCs[f];
            control.TransparentColor = NO_TRANSPARENT_COLOR;
            GifByteType extension[4];
            size_t n = EGifGCBToExtension(&control, extension);
            // The extension applies to the image that follows it, so it must be written before the
            // image descriptor.
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), extension);
        }
        // Each frame covers the whole screen and has no palette of its own, so its indices refer
        // to the global one.
        EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
        std::fill(row.begin(), row.end(), static_cast<GifByteType>(f));
        // giflib expects exactly height rows before the next image may begin.
        for (int y = 0; y < height; ++y) {
            EGifPutLine(gif, row.data(), width);
        }
    }
    GifFreeMapObject(map);
    EGifCloseFile(gif, &error);
}

// A picture of one colour in the format the extension names.
inline void WriteSolid(const fs::path& path, int width, int height, Gdiplus::ARGB colour) {
    Gdiplus::Bitmap bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    {
        // The inner block ends the Graphics object before Save, so that the drawing is finished
        // and the bitmap is no longer in use.
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(colour));
    }
    CLSID encoder;
    // ".png" selects the PNG encoder, for example. An extension without an encoder fails here and
    // no file is written.
    ASSERT_TRUE(CGifImage::FindEncoderClsid(path.extension().wstring().c_str(), &encoder));
    ASSERT_EQ(bitmap.Save(path.wstring().c_str(), &encoder, nullptr), Gdiplus::Ok);
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
    // Replaces an existing file. Binary mode and the string's own length keep zero bytes and line
    // ends as they are.
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const fs::path& path, size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(&bytes[0], static_cast<std::streamsize>(count));
    // Cut to what was really read: asking for 6 bytes of a 3-byte file returns 3, and a missing
    // file returns an empty string.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

// The colour at (x, y) after drawing the object into a fresh picture of the given size.
inline COLORREF DrawnPixel(IViewObject* view, int width, int height, int x, int y) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's context, because a new memory context holds a one-pixel monochrome
    // bitmap and would give a monochrome picture.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    // The white ground makes the result defined where the object draws nothing: transparent parts
    // read as white. The result of Draw is not checked, so a draw that paints nothing also reads
    // as white.
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);
    RECTL bounds{0, 0, width, height};
    view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
    COLORREF pixel = GetPixel(dc, x, y);
    // A bitmap must not be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixel;
}

// A windowless box's host as far as the image object uses it: the client rectangle and repaints.
class FakeTextHost : public ITextHost {
public:
    // Handed out by TxGetClientRect at each call, so a test can change it to act as a resized box.
    RECT client{0, 0, 400, 300};
    // Counts calls whatever rectangle they name; a test can note the value and look for a rise.
    int invalidations = 0;

    STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The host is not reference counted. The test owns it and must keep it alive for as long as an
    // image object may call it.
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP_(HDC) TxGetDC() override { return nullptr; }
    STDMETHODIMP_(INT) TxReleaseDC(HDC) override { return 0; }
    STDMETHODIMP_(BOOL) TxShowScrollBar(INT, BOOL) override { return FALSE; }
    STDMETHODIMP_(BOOL) TxEnableScrollBar(INT, INT) override { return FALSE; }
    STDMETHODIMP_(BOOL) TxSetScrollRange(INT, LONG, INT, BOOL) override { return FALSE; }
    STDMETHODIMP_(BOOL) TxSetScrollPos(INT, INT, BOOL) override { return FALSE; }
    STDMETHODIMP_(void) TxInvalidateRect(LPCRECT, BOOL) override { ++invalidations; }
    STDMETHODIMP_(void) TxViewChange(BOOL) override {}
    STDMETHODIMP_(BOOL) TxCreateCaret(HBITMAP, INT, INT) override { return FALSE; }
    STDMETHODIMP_(BOOL) TxShowCaret(BOOL) override { return FALSE; }
    STDMETHODIMP_(BOOL) TxSetCaretPos(INT, INT) override { return FALSE; }
    STDMETHODIMP_(BOOL) TxSetTimer(UINT, UINT) override { return FALSE; }
    STDMETHODIMP_(void) TxKillTimer(UINT) override {}
    STDMETHODIMP_(void) TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) override {}
    STDMETHODIMP_(void) TxSetCapture(BOOL) override {}
    STDMETHODIMP_(void) TxSetFocus() override {}
    STDMETHODIMP_(void) TxSetCursor(HCURSOR, BOOL) override {}
    STDMETHODIMP_(BOOL) TxScreenToClient(LPPOINT) override { return FALSE; }
    STDMETHODIMP_(BOOL) TxClientToScreen(LPPOINT) override { return FALSE; }
    // The calls from here on that the image object is not expected to need answer E_NOTIMPL, and
    // leave their output arguments untouched.
    STDMETHODIMP TxActivate(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP TxDeactivate(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP TxGetClientRect(LPRECT prc) override {
        *prc = client;
        return S_OK;
    }
    STDMETHODIMP TxGetViewInset(LPRECT) override { return E_NOTIMPL; }
    STDMETHODIMP TxGetCharFormat(const CHARFORMATW**) override { return E_NOTIMPL; }
    STDMETHODIMP TxGetParaFormat(const PARAFORMAT**) override { return E_NOTIMPL; }
    STDMETHODIMP_(COLORREF) TxGetSysColor(int) override { return 0; }
    STDMETHODIMP TxGetBackStyle(TXTBACKSTYLE*) override { return E_NOTIMPL; }
    STDMETHODIMP TxGetMaxLength(DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP TxGetScrollBars(DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP TxGetPasswordChar(TCHAR*) override { return E_NOTIMPL; }
    STDMETHODIMP TxGetAcceleratorPos(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP TxGetExtent(LPSIZEL) override { return E_NOTIMPL; }
    STDMETHODIMP OnTxCharFormatChange(const CHARFORMATW*) override { return E_NOTIMPL; }
    STDMETHODIMP OnTxParaFormatChange(const PARAFORMAT*) override { return E_NOTIMPL; }
    STDMETHODIMP TxGetPropertyBits(DWORD, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP TxNotify(DWORD, void*) override { return E_NOTIMPL; }
    STDMETHODIMP_(HIMC) TxImmGetContext() override { return nullptr; }
    STDMETHODIMP_(void) TxImmReleaseContext(HIMC) override {}
    STDMETHODIMP TxGetSelectionBarWidth(LONG*) override { return E_NOTIMPL; }
};

// The server's own answer to whether it could be unloaded now (every object gone).
inline HRESULT DllCanUnloadNowOfServer() {
    // Loading adds a reference to the module, which FreeLibrary gives back, so asking does not
    // change how long the server stays loaded.
    HMODULE module = LoadLibraryW(L"Vendrel.dll");
    auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(module, "DllCanUnloadNow"));
    // By COM's convention S_OK means that the server can go and S_FALSE that objects or locks
    // remain. E_FAIL for a missing export keeps that case apart from both.
    HRESULT hr = canUnload != nullptr ? canUnload() : E_FAIL;
    FreeLibrary(module);
    return hr;
}

// Each test: its own registry hives and temporary folder, COM and GDI+ started, the server registered
// the way the program registers it at start-up.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The array must be writable, since mkdtemp puts the chosen name into it.
        char pattern[] = "/tmp/korvane-imageole-XXXXXX";
        folder_ = mkdtemp(pattern);
        fs::create_directories(folder_ / "config");
        fs::create_directories(folder_ / "tmp");
        // The environment is changed before the reload, so that the registry is read again with
        // this test's folders in place; registering the server comes after it and goes into the
        // new state.
        setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
        setenv("TMPDIR", (folder_ / "tmp").c_str(), 1);
        win32::testing::RegistryReload();
        // S_OK is required and not just success: S_FALSE would mean that COM was already started
        // on this thread, for instance by a test that did not end it.
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&gdiplusToken_, &input, nullptr), Gdiplus::Ok);
        ASSERT_TRUE(RegisterComServer(L"Vendrel.dll"));
    }
    void TearDown() override {
        // COM goes first, so that the server can still let go of its pictures while GDI+ is
        // running. Tests must have released their image objects by now.
        CoUninitialize();
        Gdiplus::GdiplusShutdown(gdiplusToken_);
        // Takes back a write failure that a test may have arranged, so that it does not reach the
        // next test.
        win32::testing::RegistryFailWriteAfter(-1);
        win32::testing::RegistryReload();
        // The environment variables still name this folder afterwards, until the next SetUp points
        // them to a new one.
        fs::remove_all(folder_);
    }

    IImageOle* NewImage() {
        // The caller owns the one reference returned and must release it before TearDown. If
        // creation fails, the expectation is recorded and the test goes on with the pointer as the
        // call left it.
        IImageOle* image = nullptr;
        EXPECT_EQ(CoCreateInstance(CLSID_ImageOle, nullptr, CLSCTX_INPROC_SERVER, IID_IImageOle,
                                   reinterpret_cast<void**>(&image)),
                  S_OK);
        return image;
    }

    static IViewObject2* ViewOf(IImageOle* image) {
        // The returned pointer is borrowed: callers must not release it, and must not use it after
        // the last reference to the image is gone.
        IViewObject2* view = nullptr;
        image->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&view));
        view->Release();  // the object stays alive through `image`
        return view;
    }

    static std::wstring DownloadPath(IImageOle* image) {
        // The string belongs to the caller and is freed once copied. A null BSTR is a valid empty
        // string in COM, so it becomes L"".
        BSTR path = nullptr;
        image->GetDownloadPath(&path);
        std::wstring text = path != nullptr ? path : L"";
        SysFreeString(path);
        return text;
    }

    static std::wstring ProgramFolder() {
        wchar_t buffer[MAX_PATH * 4] = {};
        GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
        // parent_path drops the program's name together with the separator, so the slash is put
        // back for callers that append a file name.
        return fs::path(buffer).parent_path().wstring() + L"/";
    }

    fs::path folder_;
    // Filled in by GdiplusStartup and handed back to GdiplusShutdown in TearDown.
    ULONG_PTR gdiplusToken_ = 0;
};

}  // namespace fixtures
