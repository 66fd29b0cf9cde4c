// An embedded object of a chosen extent that paints itself one colour, and a box over the recording
// host, for the rich-edit tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "richedit.h"
#include "TestTextHost.h"
#include "win32/testing.h"

namespace fixtures {

// An object whose extent is chosen in pixels and which fills its bounds with one colour.
class BoxObject : public IOleObject, public IViewObject2 {
public:
    // Sizes are in pixels at 96 per inch; GetExtent converts them to the units OLE expects.
    BoxObject(int widthPx, int heightPx, COLORREF colour) : m_w(widthPx), m_h(heightPx), m_colour(colour) {}
    // Starts at 1 for the test's own reference. Release only counts down and never deletes, so a
    // test can still read the count after the control has let go.
    ULONG refs = 1;
    IOleClientSite* site = nullptr;
    // Bounds handed to the latest Draw call; with the draw count they show where and how often the
    // control painted the object.
    RECTL lastBounds{0, 0, 0, 0};
    int draws = 0;

    // The casts matter: each base has its own vtable, so the pointer must be adjusted to the
    // interface asked for. IUnknown is answered through IOleObject each time, because COM compares
    // that pointer to establish identity. A reference is added on success only.
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleObject)) {
            *ppv = static_cast<IOleObject*>(this);
        } else if (IsEqualIID(riid, IID_IViewObject) || IsEqualIID(riid, IID_IViewObject2)) {
            *ppv = static_cast<IViewObject2*>(this);
        } else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        ++refs;
        return S_OK;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
    STDMETHOD_(ULONG, Release)() override { return --refs; }  // owned by the test
    STDMETHOD(SetClientSite)(IOleClientSite* s) override {
        site = s;
        return S_OK;
    }
    STDMETHOD(GetClientSite)(IOleClientSite** s) override {
        *s = site;
        return S_OK;
    }
    STDMETHOD(SetHostNames)(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHOD(Close)(DWORD) override { return S_OK; }
    STDMETHOD(SetMoniker)(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHOD(InitFromData)(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetClipboardData)(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHOD(DoVerb)(LONG, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) override { return S_OK; }
    STDMETHOD(EnumVerbs)(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHOD(Update)() override { return S_OK; }
    STDMETHOD(IsUpToDate)() override { return S_OK; }
    STDMETHOD(GetUserClassID)(CLSID*) override { return E_NOTIMPL; }
    STDMETHOD(GetUserType)(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHOD(SetExtent)(DWORD, SIZEL*) override { return E_NOTIMPL; }
    // Forwards to the IViewObject2 version, so both interfaces report the same size.
    STDMETHOD(GetExtent)(DWORD, SIZEL* s) override { return GetExtent(DVASPECT_CONTENT, -1, nullptr, s); }
    STDMETHOD(Advise)(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHOD(Unadvise)(DWORD) override { return E_NOTIMPL; }
    STDMETHOD(EnumAdvise)(IEnumSTATDATA**) override { return E_NOTIMPL; }
    STDMETHOD(GetMiscStatus)(DWORD, DWORD*) override { return E_NOTIMPL; }
    STDMETHOD(SetColorScheme)(LOGPALETTE*) override { return E_NOTIMPL; }

    STDMETHOD(Draw)
    (DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC hdc, LPCRECTL b, LPCRECTL, ViewObjectContinueProc,
     ULONG_PTR) override {
        // Bounds and count are recorded before painting. The aspect is ignored, and the whole of
        // the bounds is filled rather than the object's own extent, so a wrong rectangle shows up
        // in the pixels.
        ++draws;
        lastBounds = *b;
        RECT r{b->left, b->top, b->right, b->bottom};
        HBRUSH brush = CreateSolidBrush(m_colour);
        FillRect(hdc, &r, brush);
        DeleteObject(brush);
        return S_OK;
    }
    STDMETHOD(GetColorSet)(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override {
        return E_NOTIMPL;
    }
    STDMETHOD(Freeze)(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    STDMETHOD(Unfreeze)(DWORD) override { return E_NOTIMPL; }
    STDMETHOD(SetAdvise)(DWORD, DWORD, IAdviseSink*) override { return S_OK; }
    STDMETHOD(GetAdvise)(DWORD*, DWORD*, IAdviseSink**) override { return E_NOTIMPL; }
    STDMETHOD(GetExtent)(DWORD, LONG, DVTARGETDEVICE*, LPSIZEL s) override {
        // OLE extents are in hundredths of a millimetre, 2540 to the inch. A width of 96 pixels
        // gives 2540 and 48 gives 1270; MulDiv rounds to the nearest, so 10 pixels give 265.
        s->cx = MulDiv(m_w, 2540, 96);
        s->cy = MulDiv(m_h, 2540, 96);
        return S_OK;
    }

private:
    int m_w;
    int m_h;
    COLORREF m_colour;
};

// Text services over a test host, released at the end.
struct Box {
    // The host must outlive the services, which call back into it. The destructor body releases
    // them before this member is destroyed.
    TestHost host;
    ITextServices* ts = nullptr;
    IRichEditOle* ole = nullptr;
    // Creation yields a plain IUnknown. Once ts holds its own reference, that first one is
    // released. The OLE interface is fetched last because Send goes through ts.
    Box() {
        IUnknown* unk = nullptr;
        EXPECT_EQ(CreateTextServices(nullptr, &host, &unk), S_OK);
        unk->QueryInterface(IID_ITextServices, reinterpret_cast<void**>(&ts));
        unk->Release();
        Send(EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole));
    }
    ~Box() {
        ole->Release();
        ts->Release();
    }
    // Returns the message's result and drops the HRESULT of the call. The result stays 0 if the
    // services don't write one.
    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) {
        LRESULT r = 0;
        ts->TxSendMessage(msg, w, l, &r);
        return r;
    }
    void SetText(const std::wstring& t) { Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str())); }
    // The undo flag travels as the WPARAM, where EM_REPLACESEL expects it; by default the
    // replacement can't be undone.
    void Replace(const std::wstring& t, bool undo = false) {
        Send(EM_REPLACESEL, undo, reinterpret_cast<LPARAM>(t.c_str()));
    }
    void Select(LONG a, LONG b) {
        CHARRANGE r{a, b};
        Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    }
    CHARRANGE Sel() {
        // No real selection holds -9, so a message that was not handled is easy to spot.
        CHARRANGE r{-9, -9};
        Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    std::wstring Text() {
        LONG n = static_cast<LONG>(Send(WM_GETTEXTLENGTH));
        // EM_GETTEXTRANGE also writes a terminating null, hence the extra element, which the
        // resize below removes. For "abc" the buffer has 4 elements and the result 3.
        std::wstring buf(static_cast<size_t>(n) + 1, L'\0');
        TEXTRANGEW tr{{0, n}, buf.data()};
        Send(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr));
        buf.resize(static_cast<size_t>(n));
        return buf;
    }
    // The object gets its site before insertion, and the same site goes into the REOBJECT. By
    // default it lands at the selection; any other cp is a character position. The caller keeps
    // its own reference to the object.
    HRESULT Insert(IOleObject* object, LONG cp = static_cast<LONG>(REO_CP_SELECTION)) {
        IOleClientSite* site = nullptr;
        ole->GetClientSite(&site);
        object->SetClientSite(site);
        REOBJECT reo{};
        reo.cbStruct = kReObjectSize;
        reo.cp = cp;
        reo.poleobj = object;
        reo.polesite = site;
        reo.dvaspect = DVASPECT_CONTENT;
        reo.dwFlags = REO_BELOWBASELINE;
        HRESULT hr = ole->InsertObject(&reo);
        // Gives back the reference obtained from GetClientSite above, on failure as well as on
        // success.
        site->Release();
        return hr;
    }
    // The size field must be filled in before the call, because the control uses it to tell which
    // version of the structure it was given.
    CHARFORMATW Format(WPARAM which = SCF_SELECTION) {
        CHARFORMATW cf{};
        cf.cbSize = kCharFormatSize;
        Send(EM_GETCHARFORMAT, which, reinterpret_cast<LPARAM>(&cf));
        return cf;
    }
    // Only attributes named in the mask are applied: the colour needs CFM_COLOR and the height
    // CFM_SIZE. Height is in twips, so 200 is 10 points.
    void SetFormat(DWORD mask, DWORD effects, COLORREF colour = 0, LONG height = 0) {
        CHARFORMATW cf{};
        cf.cbSize = kCharFormatSize;
        cf.dwMask = mask;
        cf.dwEffects = effects;
        cf.crTextColor = colour;
        cf.yHeight = height;
        Send(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    }
};

// A white bitmap a box paints into (its host's client rectangle from the origin), read back by pixel.
struct Canvas {
    int width;
    int height;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    explicit Canvas(int w = 300, int h = 200) : width(w), height(h) {
        // The bitmap is made from the screen's context because a new memory context holds a
        // one-by-one monochrome bitmap, and a bitmap compatible with that would have no colour.
        HDC screen = GetDC(nullptr);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        // A new bitmap's contents are undefined. The white fill is the background that InkedRows
        // compares against.
        RECT all{0, 0, width, height};
        HBRUSH white = CreateSolidBrush(0xFFFFFF);
        FillRect(dc, &all, white);
        DeleteObject(white);
    }
    // The order matters: a bitmap can't be deleted while it is selected into a context, so the old
    // one goes back first.
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // A copy would delete the same handles a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    // Draws over whatever is already there; nothing is cleared between calls.
    void Paint(Box& box) {
        RECTL bounds{0, 0, width, height};
        box.ts->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc, nullptr, &bounds, nullptr, nullptr, nullptr,
                       0, 0);
    }
    // Pixels come row by row, so (x, y) is at y * width + x: on the default canvas (5, 2) is
    // element 605 of 60000.
    std::vector<COLORREF> Pixels() const {
        std::vector<COLORREF> out;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                out.push_back(GetPixel(dc, x, y));
            }
        }
        return out;
    }
    // Counts rows from top up to but not including bottom that hold at least one pixel not purely
    // white, so faint antialiased edges count too. Keep the range inside the bitmap: GetPixel
    // returns CLR_INVALID outside it, which would count as ink.
    int InkedRows(int top, int bottom) const {
        int rows = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < width; ++x) {
                if (GetPixel(dc, x, y) != 0xFFFFFFu) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    }
};

}  // namespace fixtures
