// The object inside a windowed box: locating itself through its site and the box's OLE face, and
// painting its own frames into the box on animation ticks.
#include "ImageFixtures.h"
#include "com/richole.h"
#include "win32/clock.h"
#include "win32/testing.h"

namespace {

// The box's OLE face: one embedded object at one character position.
class FakeRichEditOle : public IRichEditOle {
public:
    // Borrowed pointer: the test stores it without taking a reference. While it is null, GetObject
    // refuses every lookup.
    IOleObject* object = nullptr;
    LONG cp = 0;

    // Refuses every interface, even IUnknown, so this face is usable only through the IRichEditOle
    // pointer that BoxProc hands out.
    STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The count is constant because the fixture owns this object as a member; no Release can end
    // its life.
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetClientSite(LPOLECLIENTSITE*) override { return E_NOTIMPL; }
    STDMETHODIMP_(LONG) GetObjectCount() override { return 1; }
    STDMETHODIMP_(LONG) GetLinkCount() override { return 0; }
    // Answers a lookup by character position only: the caller passes REO_IOB_USE_CP and fills in
    // reobject->cp beforehand. Of the output fields, only poleobj is ever written, and only on
    // request.
    STDMETHODIMP GetObject(LONG iob, REOBJECT* reobject, DWORD flags) override {
        if (iob != static_cast<LONG>(REO_IOB_USE_CP) || reobject->cp != cp || object == nullptr) {
            return E_INVALIDARG;
        }
        if (flags & REO_GETOBJ_POLEOBJ) {
            reobject->poleobj = object;
            // The caller receives its own reference. Without this, its Release would use up the
            // one the test holds.
            object->AddRef();
        }
        return S_OK;
    }
    STDMETHODIMP InsertObject(REOBJECT*) override { return E_NOTIMPL; }
    STDMETHODIMP ConvertObject(LONG, REFCLSID, LPCSTR) override { return E_NOTIMPL; }
    STDMETHODIMP ActivateAs(REFCLSID, REFCLSID) override { return E_NOTIMPL; }
    STDMETHODIMP SetHostNames(LPCSTR, LPCSTR) override { return E_NOTIMPL; }
    STDMETHODIMP SetLinkAvailable(LONG, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP SetDvaspect(LONG, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP HandsOffStorage(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP SaveCompleted(LONG, LPSTORAGE) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override { return E_NOTIMPL; }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(CHARRANGE*, DWORD, LPDATAOBJECT*) override { return E_NOTIMPL; }
    STDMETHODIMP ImportDataObject(LPDATAOBJECT, CLIPFORMAT, HGLOBAL) override { return E_NOTIMPL; }
};

// The object's site in the box: its position rectangle.
class FakeSite : public IOleClientSite, public IOleInPlaceSite {
public:
    // 18 by 18 pixels: the 16-pixel picture of the test plus one pixel on each side.
    RECT position{10, 10, 28, 28};
    // Starts at 1 for the fixture itself, so a return to 1 shows that each reference taken has
    // been given back.
    ULONG refs = 1;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        // Both bases derive from IUnknown, so each answer needs its own cast. IUnknown goes
        // through IOleClientSite every time, which keeps the object's COM identity to one pointer.
        if (IsEqualIID(riid, IID_IOleInPlaceSite)) {
            *ppv = static_cast<IOleInPlaceSite*>(this);
        } else if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite)) {
            *ppv = static_cast<IOleClientSite*>(this);
        } else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        ++refs;
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    // Nothing is deleted at zero, as the site is a member of the fixture.
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP GetContainer(IOleContainer**) override { return E_NOTIMPL; }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }
    STDMETHODIMP GetWindow(HWND*) override { return E_NOTIMPL; }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    // Succeeds with no frame or document window, and gives the same rectangle as position and
    // clip, so nothing of the object is cut off.
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT pos,
                                  LPRECT clip, LPOLEINPLACEFRAMEINFO) override {
        *frame = nullptr;
        *document = nullptr;
        *pos = position;
        *clip = position;
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnPosRectChange(LPCRECT) override { return E_NOTIMPL; }
};

// BoxProc is a plain function without access to the fixture, so SetUp leaves the OLE face here and
// TearDown takes it away.
FakeRichEditOle* g_boxOle = nullptr;

// A windowed box answering the messages the object sends.
LRESULT CALLBACK BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case EM_GETOLEINTERFACE:
            *reinterpret_cast<IRichEditOle**>(lParam) = g_boxOle;
            return 1;
        // Only the exact top left corner of the site's rectangle, (10, 10), maps to character 7;
        // any other point gives 0. A lookup from a wrong corner therefore misses the object once
        // the test has put it at 7.
        case EM_CHARFROMPOS: {
            auto* point = reinterpret_cast<POINTL*>(lParam);
            return point->x == 10 && point->y == 10 ? 7 : 0;
        }
        case EM_GETRECT:
            *reinterpret_cast<RECT*>(lParam) = RECT{0, 0, 200, 100};
            return 0;
        // Zero over zero is how a rich edit control reports that zoom is off.
        case EM_GETZOOM:
            *reinterpret_cast<int*>(wParam) = 0;
            *reinterpret_cast<int*>(lParam) = 0;
            return 1;
        // An empty selection at the start, so the object at character 7 is not selected.
        case EM_EXGETSEL:
            *reinterpret_cast<CHARRANGE*>(lParam) = CHARRANGE{0, 0};
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

class BoxTest : public fixtures::ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // Time now moves only when the test advances it, which makes the animation tick
        // repeatable.
        win32::clock::SetManual(1767225600);
        WNDCLASSW wc{};
        wc.lpfnWndProc = BoxProc;
        wc.lpszClassName = L"FakeRichEditBox";
        RegisterClassW(&wc);
        box_ = CreateWindowExW(0, L"FakeRichEditBox", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
        g_boxOle = &ole_;
    }
    void TearDown() override {
        // The window goes first, since a class cannot be unregistered while a window of it exists.
        // Messages still queued are then pumped before the real clock returns.
        DestroyWindow(box_);
        UnregisterClassW(L"FakeRichEditBox", nullptr);
        g_boxOle = nullptr;
        win32::testing::PumpMessages();
        win32::clock::ResetToReal();
        ServerTest::TearDown();
    }

    HWND box_ = nullptr;
    FakeRichEditOle ole_;
    FakeSite site_;
};

TEST_F(BoxTest, FindsItselfAndPaintsItsFramesIntoTheBox) {
    // Delays are in hundredths of a second: 10 is 100 ms, so a single advance of 100 brings up the
    // second, green frame.
    fixtures::WriteGif(folder_ / "blink.gif", 16, 16, {0xFF0000, 0x00FF00}, {10, 10});
    IImageOle* image = NewImage();
    IOleObject* object = nullptr;
    image->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object));
    object->SetClientSite(&site_);
    image->SetOwnerWindow(box_);
    image->SetBackColor(RGB(255, 255, 255));
    ASSERT_EQ(image->LoadImage((folder_ / "blink.gif").wstring().c_str()), S_OK);

    RECT rect{};
    EXPECT_EQ(image->GetObjectRect(&rect), S_FALSE);  // the box holds another object at that place
    // 7 is what BoxProc answers for the site's corner, so position, character and object now agree
    // and the lookup succeeds.
    ole_.cp = 7;
    ole_.object = object;
    ASSERT_EQ(image->GetObjectRect(&rect), S_OK);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.bottom, 28);

    // A tick without a text host: the object paints its next frame into the box itself.
    win32::clock::Advance(100);
    win32::testing::PumpMessages();
    HDC dc = GetDC(box_);
    // (19, 19) lies 9 pixels inside the rectangle that starts at 10, well within the picture.
    EXPECT_EQ(GetPixel(dc, 19, 19), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 10, 19), GetPixel(dc, 5, 5));  // the first column is left to the box
    ReleaseDC(box_, dc);

    // Detaching makes the object drop its site references, which the count then confirms while the
    // object is still alive.
    object->SetClientSite(nullptr);
    EXPECT_EQ(site_.refs, 1u);
    // QueryInterface gave this pointer its own reference, separate from the one behind image, so
    // both are released.
    object->Release();
    image->Release();
}

}  // namespace
