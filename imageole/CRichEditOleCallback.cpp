/*
 * Handles copy, cut and paste for a rich edit box that holds picture objects. On copy,
 * GetClipboardData picks builders by the kind of selection and gathers their global blocks in one
 * data object. On paste, QueryAcceptData tries HTML and then a bitmap, and the result goes to the
 * owner window as markup, so nothing is inserted here. The box is reached through its text
 * services or its window, so one of these must be set before a copy, and the owner window before a
 * paste.
 */
#include "imageole/CRichEditOleCallback.h"
#include "com/ComPtr.h"

#include <cstring>
#include <vector>

#include <windows.h>
#include "foundation/CGifImage.h"
#include "foundation/Md5.h"
#include "gdiplus.h"
#include "imageole/CDataObject.h"
#include "imageole/ClipboardFormats.h"
#include "imageole/ImageOleRoutines.h"
#include "imageole/VendrelModule.h"

namespace {

constexpr size_t kTagChars = 2048;

// Used both for the formats offered on copy and for those asked for on paste, so the two sides
// describe a block in the same way.
FORMATETC GlobalFormat(CLIPFORMAT format) {
    return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// The block is movable, so it has an address only between lock and unlock. The caller owns the
// returned handle.
HGLOBAL BytesToGlobal(const void* bytes, size_t size, UINT flags = GMEM_MOVEABLE | GMEM_ZEROINIT) {
    HGLOBAL block = GlobalAlloc(flags, size);
    if (block == nullptr) {
        return nullptr;
    }
    if (void* p = GlobalLock(block)) {
        std::memcpy(p, bytes, size);
        GlobalUnlock(block);
    }
    return block;
}

// The class id is filled in by GetObject even without interfaces, so objects of other classes are
// told apart before they are asked for IImageOle.
bool IsImageObject(const REOBJECT& reo) {
    return std::memcmp(&reo.clsid, &CLSID_ImageOle, sizeof(CLSID)) == 0;
}

// Judges by content, not by extension: the file must decode and have a width. PasteHtml passes
// this function on as the test for pictures named in HTML.
bool IsPictureFile(const std::wstring& path) {
    if (!vendrel::FileExists(path)) {
        return false;
    }
    Gdiplus::Image picture(path.c_str());
    return picture.GetLastStatus() == Gdiplus::Ok && picture.GetWidth() > 0;
}

// GlobalSize may be larger than the size first asked for, so the string can carry extra bytes at
// its end. Whoever parses it must find the real end of the data.
std::string GlobalBytes(HGLOBAL block) {
    std::string bytes;
    const char* p = static_cast<const char*>(GlobalLock(block));
    if (p != nullptr) {
        bytes.assign(p, GlobalSize(block));
        GlobalUnlock(block);
    }
    return bytes;
}

// The data of one format, when the object offers it as a global block.
bool DataOf(IDataObject* data, CLIPFORMAT format, std::string* bytes) {
    FORMATETC fe = GlobalFormat(format);
    STGMEDIUM medium{};
    // QueryGetData can answer S_FALSE for a format it lacks, which SUCCEEDED would take as a yes,
    // so it is compared with S_OK.
    if (data->QueryGetData(&fe) != S_OK || FAILED(data->GetData(&fe, &medium))) {
        return false;
    }
    bool ok = medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr;
    if (ok) {
        *bytes = GlobalBytes(medium.hGlobal);
    }
    // After GetData the medium belongs to this function. It is released whatever its type, and
    // only once the bytes have been copied.
    ReleaseStgMedium(&medium);
    return ok;
}

// Registering a name again returns the same number, so the repeated calls on copy and paste agree.
CLIPFORMAT HtmlFormat() {
    return static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"HTML Format"));
}

}  // namespace

CRichEditOleCallback::CRichEditOleCallback() {
    vendrel::ObjectCreated();
}

CRichEditOleCallback::~CRichEditOleCallback() {
    vendrel::ObjectDestroyed();
}

STDMETHODIMP CRichEditOleCallback::GetNewStorage(LPSTORAGE* lplpstg) {
    if (lplpstg != nullptr) {
        *lplpstg = nullptr;
    }
    return S_OK;
}

STDMETHODIMP CRichEditOleCallback::GetInPlaceContext(IOleInPlaceFrame**, IOleInPlaceUIWindow**,
                                                     LPOLEINPLACEFRAMEINFO) {
    return E_NOTIMPL;
}

STDMETHODIMP CRichEditOleCallback::ShowContainerUI(BOOL) {
    return E_NOTIMPL;
}

// Success lets the insertion go ahead, whatever the class of the object.
STDMETHODIMP CRichEditOleCallback::QueryInsertObject(CLSID*, LPSTORAGE, LONG) {
    return S_OK;
}

STDMETHODIMP CRichEditOleCallback::DeleteObject(LPOLEOBJECT) {
    return E_NOTIMPL;
}

STDMETHODIMP CRichEditOleCallback::ContextSensitiveHelp(BOOL) {
    return S_OK;
}

STDMETHODIMP CRichEditOleCallback::GetDragDropEffect(BOOL, DWORD, LPDWORD) {
    return S_OK;
}

STDMETHODIMP CRichEditOleCallback::GetContextMenu(WORD, LPOLEOBJECT, CHARRANGE*, HMENU* lphmenu) {
    if (lphmenu != nullptr) {
        *lphmenu = nullptr;
    }
    return S_OK;
}

STDMETHODIMP CRichEditOleCallback::SetWindow(HWND hWnd) {
    m_owner = hWnd;
    return S_OK;
}

STDMETHODIMP CRichEditOleCallback::SetSecondWindow(HWND hWnd) {
    m_box = hWnd;
    return S_OK;
}

// Null is refused, so text services can be replaced but not cleared here, and from then on
// SendToBox prefers them to the window.
STDMETHODIMP CRichEditOleCallback::SetTextServices(ITextServices* textServices) {
    if (textServices == nullptr) {
        return E_POINTER;
    }
    m_textServices = textServices;
    return S_OK;
}

// With no box at all the answer 0 reads as an empty selection, an empty text and no OLE interface,
// so callers need no separate test.
LRESULT CRichEditOleCallback::SendToBox(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_textServices != nullptr) {
        LRESULT result = 0;
        m_textServices->TxSendMessage(message, wParam, lParam, &result);
        return result;
    }
    return m_box != nullptr ? SendMessageW(m_box, message, wParam, lParam) : 0;
}

ComPtr<IRichEditOle> CRichEditOleCallback::BoxOle() {
    ComPtr<IRichEditOle> ole;
    SendToBox(EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(ole.Put()));
    return ole;
}

// Character i of the result stands for position cpMin + i, which the builders use to find objects.
// A negative start or an empty range gives an empty string.
std::wstring CRichEditOleCallback::RangeText(const CHARRANGE& range) {
    if (range.cpMin < 0 || range.cpMax <= range.cpMin) {
        return std::wstring();
    }
    // The extra element holds the terminator that EM_GETTEXTRANGE writes: a range from 3 to 8
    // needs 6.
    std::vector<wchar_t> buffer(static_cast<size_t>(range.cpMax - range.cpMin) + 1, 0);
    TEXTRANGEW tr{range, buffer.data()};
    LRESULT n = SendToBox(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr));
    return std::wstring(buffer.data(), static_cast<size_t>(n > 0 ? n : 0));
}

// ---- copy

STDMETHODIMP CRichEditOleCallback::GetClipboardData(CHARRANGE* lpchrg, DWORD reco,
                                                    LPDATAOBJECT* lplpdataobj) {
    if (lplpdataobj == nullptr || lpchrg == nullptr) {
        return E_INVALIDARG;
    }
    *lplpdataobj = nullptr;
    // E_NOTIMPL leaves the box to make its own data object, so every such return in this method
    // falls back to its normal copying.
    if (reco != RECO_COPY && reco != RECO_CUT) {
        return E_NOTIMPL;
    }
    LRESULT type = SendToBox(EM_SELECTIONTYPE, 0, 0);
    if (type == SEL_EMPTY) {
        return E_NOTIMPL;
    }
    enum Builder { Dib, Drop, Html, Text };
    // The type is a set of flags. SEL_OBJECT alone means a single object, the one case where a
    // bitmap and a file fit. Text with an object is 1 | 2 = 3, which is neither text only nor
    // equal to SEL_OBJECT, so it gets HTML and text.
    const bool textOnly = (type & (SEL_TEXT | SEL_MULTICHAR)) && !(type & (SEL_OBJECT | SEL_MULTIOBJECT));
    const std::vector<Builder> builders = textOnly             ? std::vector<Builder>{Text}
                                          : type == SEL_OBJECT ? std::vector<Builder>{Dib, Drop, Html, Text}
                                                               : std::vector<Builder>{Html, Text};
    std::vector<FORMATETC> formats;
    std::vector<STGMEDIUM> media;
    bool ok = true;
    for (Builder b : builders) {
        HGLOBAL block = nullptr;
        CLIPFORMAT format = 0;
        switch (b) {
            case Dib:
                ok = BuildDib(*lpchrg, &block), format = CF_DIB;
                break;
            case Drop:
                ok = BuildDrop(*lpchrg, &block), format = CF_HDROP;
                break;
            case Html:
                ok = BuildHtml(*lpchrg, &block), format = HtmlFormat();
                break;
            case Text:
                ok = BuildUnicodeText(*lpchrg, &block), format = CF_UNICODETEXT;
                break;
        }
        // One failed builder cancels the whole copy. A single object without a usable picture file
        // fails at the bitmap, and the later formats are not tried.
        if (!ok) {
            break;
        }
        formats.push_back(GlobalFormat(format));
        STGMEDIUM m{};
        m.tymed = TYMED_HGLOBAL;
        m.hGlobal = block;
        media.push_back(m);
    }
    // The blocks made so far still belong to this method and have no other owner, so they must be
    // freed here.
    if (!ok) {
        for (STGMEDIUM& m : media) {
            ReleaseStgMedium(&m);
        }
        return E_NOTIMPL;
    }
    *lplpdataobj =
        MakeComObject<CDataObject>(formats.data(), media.data(), static_cast<int>(formats.size())).Detach();
    return *lplpdataobj != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Objects have no text of their own, so a position where the box finds an object is skipped and
// the text around it closes up.
bool CRichEditOleCallback::BuildUnicodeText(const CHARRANGE& range, HGLOBAL* block) {
    std::wstring text = RangeText(range);
    ComPtr<IRichEditOle> ole = BoxOle();
    std::u16string utf16;
    for (size_t i = 0; i < text.size(); ++i) {
        if (ole) {
            REOBJECT reo{};
            reo.cbStruct = kReObjectSize;
            reo.cp = range.cpMin + static_cast<LONG>(i);
            // No interface is requested, so there is no reference to release in this loop.
            if (SUCCEEDED(
                    ole->GetObject(static_cast<LONG>(REO_IOB_USE_CP), &reo, REO_GETOBJ_NO_INTERFACES))) {
                continue;
            }
        }
        uint32_t u = static_cast<uint32_t>(text[i]);
        if (u >= 0x10000) {
            u -= 0x10000;
            utf16 += static_cast<char16_t>(0xD800 + (u >> 10));
            utf16 += static_cast<char16_t>(0xDC00 + (u & 0x3FF));
        } else {
            utf16 += static_cast<char16_t>(u);
        }
    }
    // The clipboard model keeps text in the platform's wide characters: the block holds them, with the
    // four zero bytes of slack the format expects.
    std::wstring wide;
    for (size_t i = 0; i < utf16.size(); ++i) {
        char16_t c = utf16[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size()) {
            wide += static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else {
            wide += static_cast<wchar_t>(c);
        }
    }
    *block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, wide.size() * sizeof(wchar_t) + 4);
    if (*block == nullptr) {
        return false;
    }
    if (void* p = GlobalLock(*block)) {
        std::memcpy(p, wide.data(), wide.size() * sizeof(wchar_t));
        GlobalUnlock(*block);
    }
    return true;
}

// Plain characters gather in run, which is escaped when an object or the end is reached; the tags
// go in between unescaped. For a<b, a picture and c, the fragment is the escaped a<b, the tag,
// then c. An object of another class ends the run but adds nothing.
bool CRichEditOleCallback::BuildHtml(const CHARRANGE& range, HGLOBAL* block) {
    std::wstring text = RangeText(range);
    ComPtr<IRichEditOle> ole = BoxOle();
    std::wstring fragment;
    std::wstring run;
    for (size_t i = 0; i < text.size(); ++i) {
        REOBJECT reo{};
        reo.cbStruct = kReObjectSize;
        reo.cp = range.cpMin + static_cast<LONG>(i);
        // Failure here means an ordinary character at this position. Without an OLE interface,
        // everything counts as text.
        if (!ole || FAILED(ole->GetObject(static_cast<LONG>(REO_IOB_USE_CP), &reo, REO_GETOBJ_POLEOBJ))) {
            run += text[i];
            continue;
        }
        fragment += clipformats::EscapeHtml(run);
        run.clear();
        // The reference is taken over at once, so it is released at the end of each round,
        // whichever branch follows.
        ComPtr<IOleObject> object = ComPtr<IOleObject>::Adopt(reo.poleobj);
        ComPtr<IImageOle> image;
        if (object && IsImageObject(reo) &&
            SUCCEEDED(object->QueryInterface(IID_IImageOle, image.PutVoid()))) {
            BSTR path = nullptr;
            image->GetDownloadPath(&path);
            // Starting at -1 means the sysface attribute is written only when the object reports
            // an index.
            LONG face = -1;
            image->GetFaceIndex(&face);
            wchar_t tag[kTagChars];
            if (face != -1) {
                swprintf(tag, kTagChars, L"<IMG src=\"file:///%ls\" sysface=%d>",
                         path != nullptr ? path : L"", static_cast<int>(face));
            } else {
                swprintf(tag, kTagChars, L"<IMG src=\"file:///%ls\">", path != nullptr ? path : L"");
            }
            fragment += tag;
            // The string is owned here and must outlive the formatting of the tag. Freeing null is
            // allowed.
            SysFreeString(path);
        }
    }
    fragment += clipformats::EscapeHtml(run);
    // The box ends paragraphs with a single carriage return. The replacement comes after the
    // escaping, or the line break tags would be escaped too.
    fragment = vendrel::ReplaceAll(fragment, L"\r", L"<br>");
    std::string html = clipformats::BuildHtmlFormat(clipformats::WideToUtf8(fragment));
    *block = vendrel::CopyToGlobal(html.data(), static_cast<int>(html.size()));
    return *block != nullptr;
}

// False covers no box, no object at cp, an object of another class and an empty download path. The
// caller's string is changed only on success.
bool CRichEditOleCallback::ObjectPath(LONG cp, std::wstring* path) {
    ComPtr<IRichEditOle> ole = BoxOle();
    if (!ole) {
        return false;
    }
    REOBJECT reo{};
    reo.cbStruct = kReObjectSize;
    reo.cp = cp;
    bool found = false;
    if (SUCCEEDED(ole->GetObject(static_cast<LONG>(REO_IOB_USE_CP), &reo, REO_GETOBJ_POLEOBJ)) &&
        reo.poleobj != nullptr) {
        ComPtr<IOleObject> object = ComPtr<IOleObject>::Adopt(reo.poleobj);
        ComPtr<IImageOle> image;
        if (IsImageObject(reo) && SUCCEEDED(object->QueryInterface(IID_IImageOle, image.PutVoid()))) {
            BSTR p = nullptr;
            image->GetDownloadPath(&p);
            if (p != nullptr && p[0] != 0) {
                *path = p;
                found = true;
            }
            SysFreeString(p);
        }
    }
    return found;
}

// Runs only for a single selected object, so cpMin is the position of that object. The picture is
// decoded again from its file, not taken from the shared cache.
bool CRichEditOleCallback::BuildDib(const CHARRANGE& range, HGLOBAL* block) {
    std::wstring path;
    if (!ObjectPath(range.cpMin, &path)) {
        return false;
    }
    Gdiplus::Bitmap bitmap(path.c_str());
    if (bitmap.GetLastStatus() != Gdiplus::Ok || bitmap.GetWidth() == 0) {
        return false;
    }
    clipformats::Pixels pixels;
    pixels.width = static_cast<int>(bitmap.GetWidth());
    pixels.height = static_cast<int>(bitmap.GetHeight());
    pixels.bgra.resize(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height));
    Gdiplus::Rect all(0, 0, pixels.width, pixels.height);
    Gdiplus::BitmapData data{};
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data) !=
        Gdiplus::Ok) {
        return false;
    }
    // Rows are copied one at a time because Stride, the distance between locked rows, can differ
    // from the packed width and can be negative. On the packed side, row 2 of a picture 10 pixels
    // wide starts at element 20.
    for (int y = 0; y < pixels.height; ++y) {
        std::memcpy(&pixels.bgra[static_cast<size_t>(y) * static_cast<size_t>(pixels.width)],
                    static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                    static_cast<size_t>(pixels.width) * 4);
    }
    // Scan0 is valid only until this call, so the copying must be finished by now.
    bitmap.UnlockBits(&data);
    std::vector<uint8_t> dib = clipformats::PackDib(pixels);
    *block = BytesToGlobal(dib.data(), dib.size());
    return *block != nullptr;
}

// The block names the file and does not hold its content, so the file must still exist when the
// receiver reads it.
bool CRichEditOleCallback::BuildDrop(const CHARRANGE& range, HGLOBAL* block) {
    std::wstring path;
    if (!ObjectPath(range.cpMin, &path)) {
        return false;
    }
    std::vector<uint8_t> drop = clipformats::DropFilesBlock(path);
    *block = BytesToGlobal(drop.data(), drop.size(), GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE);
    return *block != nullptr;
}

// ---- paste

STDMETHODIMP CRichEditOleCallback::QueryAcceptData(LPDATAOBJECT data, CLIPFORMAT*, DWORD reco, BOOL fReally,
                                                   HGLOBAL) {
    // This call only asks whether a paste would be possible. The answer is yes without a look at
    // the data, and nothing may be changed yet.
    if (!fReally) {
        return S_OK;
    }
    // RECO_PASTE is 0 and RECO_DROP is 1, so both pass, while copy, cut and drag, from 2 upward,
    // are turned away.
    if (reco >= RECO_COPY || data == nullptr) {
        return E_NOTIMPL;
    }
    // S_FALSE tells the box that the data has been dealt with here, so it does not insert it a
    // second time.
    if (PasteHtml(data)) {
        return S_FALSE;
    }
    if (PasteDib(data)) {
        return S_FALSE;
    }
    return E_NOTIMPL;
}

bool CRichEditOleCallback::PasteHtml(IDataObject* data) {
    std::string block;
    if (!DataOf(data, HtmlFormat(), &block)) {
        return false;
    }
    std::string fragmentUtf8;
    if (!clipformats::ExtractHtmlFragment(block.data(), block.size(), fragmentUtf8)) {
        return false;
    }
    std::wstring fragment = clipformats::Utf8ToWide(fragmentUtf8);
    if (fragment.empty()) {
        return false;
    }
    // Plain text offered beside HTML without a picture is not handled here. HTML is taken only if
    // it has an image tag or if no plain text is available.
    if ((IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT)) &&
        !clipformats::ContainsImageTag(fragment)) {
        return false;
    }
    std::wstring markup = clipformats::HtmlFragmentToMarkup(fragment, IsPictureFile);
    if (!markup.empty()) {
        Notify(markup);
    }
    // True even when the markup came out empty: the owner hears nothing, but PasteDib is not tried
    // either.
    return true;
}

// The name is the MD5 digest of the encoded bytes as 32 hex digits, so equal bytes give the same
// path and PasteDib can reuse the file. A byte 0x3F is written as 3, then f.
std::wstring CRichEditOleCallback::PastedPictureName(const std::string& jpeg) {
    MD5_CTX context;
    Md5Init(&context);
    Md5Update(&context, jpeg.data(), static_cast<unsigned>(jpeg.size()));
    unsigned char digest[16];
    Md5Final(digest, &context);
    static const wchar_t kHex[] = L"0123456789abcdef";
    std::wstring name = vendrel::TemporaryFolder();
    for (unsigned char b : digest) {
        name += kHex[b >> 4];
        name += kHex[b & 15];
    }
    return name + L".jpg";
}

bool CRichEditOleCallback::PasteDib(IDataObject* data) {
    std::string dib;
    if (!DataOf(data, CF_DIB, &dib)) {
        return false;
    }
    clipformats::Pixels pixels;
    if (!clipformats::UnpackDib(reinterpret_cast<const uint8_t*>(dib.data()), dib.size(), pixels)) {
        return false;
    }
    // The bitmap works directly on the pixel buffer and does not copy it, so pixels must outlive
    // it and must not be resized meanwhile.
    Gdiplus::Bitmap bitmap(pixels.width, pixels.height, pixels.width * 4, Gdiplus::PixelFormat32bppARGB,
                           reinterpret_cast<BYTE*>(pixels.bgra.data()));
    CLSID jpeg;
    if (bitmap.GetLastStatus() != Gdiplus::Ok || !CGifImage::FindEncoderClsid(L".jpg", &jpeg)) {
        return false;
    }
    // Encoded through a scratch file in the temporary folder; its bytes name the picture.
    static unsigned pasteCount = 0;
    // The process id separates processes that share the temporary folder, and the counter
    // separates pastes within one process.
    std::wstring scratchPath = vendrel::TemporaryFolder() + L"paste-" +
                               std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++pasteCount) +
                               L".jpg";
    const wchar_t* scratch = scratchPath.c_str();
    std::string bytes;
    if (bitmap.Save(scratch, &jpeg, nullptr) == Gdiplus::Ok) {
        HANDLE in = CreateFileW(scratch, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (in != INVALID_HANDLE_VALUE) {
            char chunk[65536];
            DWORD got = 0;
            // At the end of the file ReadFile succeeds with 0 bytes, so both conditions are needed
            // to stop.
            while (ReadFile(in, chunk, sizeof chunk, &got, nullptr) && got > 0) {
                bytes.append(chunk, got);
            }
            CloseHandle(in);
        }
    }
    if (bytes.empty()) {
        DeleteFileW(scratch);
        return false;
    }
    std::wstring path = PastedPictureName(bytes);
    // An equal picture pasted before has left its file: it is reused.
    if (vendrel::FileExists(path) || !MoveFileW(scratch, path.c_str())) {
        // The scratch file is left over when the picture already exists or the move failed.
        DeleteFileW(scratch);
    }
    // The move may fail because another process has just made the same file. What counts is that
    // the file is there, so this is tested and not the result of the move.
    if (!vendrel::FileExists(path)) {
        return false;
    }
    Notify(L"/c[\"" + path + L"\"]");
    return true;
}

// SendMessageW returns only after the owner has handled the notification, so the markup pointer is
// valid just that long. The owner must copy the text to keep it.
void CRichEditOleCallback::Notify(const std::wstring& markup) {
    if (m_owner == nullptr) {
        return;
    }
    NMPASTEMARKUP block{};
    if (m_textServices != nullptr) {
        // A box without a window has no handle or control id, so the text services pointer fills
        // both fields. The owner must not use hwndFrom as a window in that case.
        block.hdr.hwndFrom = reinterpret_cast<HWND>(m_textServices);
        block.hdr.idFrom = reinterpret_cast<UINT_PTR>(m_textServices);
    } else {
        block.hdr.hwndFrom = m_box;
        block.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(m_box));
    }
    block.hdr.code = kPasteNotifyCode;
    block.markup = markup.c_str();
    SendMessageW(m_owner, WM_NOTIFY, block.hdr.idFrom, reinterpret_cast<LPARAM>(&block));
}
