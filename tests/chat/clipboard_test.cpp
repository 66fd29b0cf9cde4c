// The rich-edit callback and its clipboard formats: HTML Format bytes, the data object and enumerator,
// HTML and bitmap paste, and copy and paste through a real box and the clipboard model.
#include <set>

#include "ChatFixtures.h"
#include "chat/CChatMarkup.h"
#include "chat/RichEditOperations.h"
#include "com/ComPtr.h"
#include "imageole/CDataObject.h"
#include "imageole/CEnumFormatEtc.h"
#include "imageole/ClipboardFormats.h"
#include "imageole/IRichEditOleCallback2.h"
#include "win32/clipboard.h"

namespace {

using fixtures::ChatTest;

// These tests check the clipboard code from the byte level up to a real box. The first ones call
// the format functions and the data object directly; the later ones send WM_COPY and WM_PASTE to a
// CallbackBox and read the result from the clipboard or from Owner. Bytes and Global turn memory
// blocks into strings and back for both kinds. Owner's paste list is shared by the whole process
// and emptied when an Owner is built, so a test must build its Owner before it pastes.
std::string Bytes(HGLOBAL block) {
    const char* p = static_cast<const char*>(GlobalLock(block));
    std::string s(p, GlobalSize(block));
    GlobalUnlock(block);
    return s;
}

// The block holds just the given bytes with no terminator added. It is not freed here: whoever
// receives the handle takes it over.
HGLOBAL Global(const std::string& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
    memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

TEST(ClipboardFormats, HtmlFormatBytesAndOffsets) {
    // The five header lines take 97 bytes and the page starts at 112. "<html>", a line break and
    // "<body>" are 14 bytes, so the fragment starts at 126. Its marker and a line break take 22,
    // which puts the content at 148. Ten digits and a line break lead to 160, and the closing 36
    // bytes end at 196.
    std::string html = clipformats::BuildHtmlFormat("0123456789");
    EXPECT_EQ(html.size(), 196u);
    EXPECT_EQ(html.substr(0, 97),
              "Version:0.9\r\nStartHTML:00000112\r\nEndHTML:00000196\r\nStartFragment:00000126\r\n"
              "EndFragment:00000160\r\n");
    EXPECT_EQ(html.substr(112, 6), "<html>");
    EXPECT_EQ(html.substr(126, 20), "<!--StartFragment-->");
    EXPECT_EQ(html.substr(148, 10), "0123456789");
    EXPECT_EQ(html.substr(160), "<!--EndFragment-->\r\n</body>\r\n</html>");
    EXPECT_EQ(clipformats::EscapeHtml(L"x < y&'\""), L"x&nbsp;&lt;&nbsp;y&amp;&#39;&quot;");
}

TEST(ClipboardFormats, MalformedHtmlBlocksAreRefused) {
    std::string good = clipformats::BuildHtmlFormat("abc");
    std::string fragment;
    ASSERT_TRUE(clipformats::ExtractHtmlFragment(good.data(), good.size(), fragment));
    // The start offset points at the marker comment, so the fragment includes that marker and the
    // line breaks around the content.
    EXPECT_EQ(fragment, "<!--StartFragment-->\r\nabc\r\n");
    // Overwrites the eight digits after a label in place, so the block keeps its length and the
    // other offsets stay true.
    auto patched = [&](const char* label, const char* digits) {
        std::string s = good;
        s.replace(s.find(label) + strlen(label), 8, digits);
        return s;
    };
    // With "abc" the fragment runs from 126 to 153, so a start of 170 lies behind its end and an
    // end of 126 leaves nothing. The last three have letters for digits, no fragment offsets, and
    // no bytes.
    const std::string bad[] = {
        patched("EndFragment:", "99999999"),    // past the block
        patched("StartFragment:", "00000170"),  // after the end
        patched("EndFragment:", "00000126"),    // empty
        patched("StartFragment:", "xxxxxxxx"), "Version:0.9\r\nStartHTML:0\r\n", "",
    };
    for (const std::string& b : bad) {
        EXPECT_FALSE(clipformats::ExtractHtmlFragment(b.data(), b.size(), fragment)) << b.substr(0, 80);
    }
    EXPECT_FALSE(clipformats::ExtractHtmlFragment(nullptr, 10, fragment));
}

// The two predicates stand for the caller's decision on whether a local file named by the page may
// become a picture.
bool AcceptAll(const std::wstring&) {
    return true;
}
bool AcceptNone(const std::wstring&) {
    return false;
}

TEST(ClipboardFormats, HtmlFragmentToMarkupTable) {
    // Closing a paragraph gives two line breaks, a div, table row or br one, and a table cell a
    // tab. Entities are decoded once, so "&amp;lt;" becomes "&lt;" and not "<", and an unknown one
    // such as "&copy;" stays as written. Line breaks and tabs in the source vanish, and a tag or
    // comment that is never closed swallows the rest.
    struct Case {
        const wchar_t* html;
        const wchar_t* markup;
    } cases[] = {
        {L"<p>a/b</p><p>c</p>", L"a//b\r\n\r\nc\r\n\r\n"},
        {L"<table><tr><td>1</td><td>2</td></tr></table>", L"1\t2\t\r\n"},
        {L"x<br>y", L"x\r\ny"},
        {L"<IMG src=\"file:////tmp/a.png\" sysface=3>", L"/c[\"/tmp/a.png\"]"},
        {L"<img src=\"http://h/a.png\">", L"/c[\"http://h/a.png\"]"},
        {L"a<script>alert(1)</script>b<style>p{}</style>c", L"abc"},
        {L"<!-- note -->x&lt;&amp;lt;&gt;&nbsp;&quot;&#39;&copy;", L"x<&lt;> \"'&copy;"},
        {L"<div>one</div><div>two</div>", L"one\r\ntwo\r\n"},
        {L"a\r\n\tb", L"ab"},
        {L"<img src=\"no-close", L""},
        {L"text<b", L"text"},
        {L"<!-- never closed", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clipformats::HtmlFragmentToMarkup(c.html, AcceptAll), c.markup) << c.html;
    }
    // A local file the page names becomes a picture only when it is a picture the user has.
    EXPECT_EQ(clipformats::HtmlFragmentToMarkup(L"<img src=\"file:///etc/passwd\">x", AcceptNone), L"x");
    // The predicate has no say over web addresses: even when it refuses everything, the http
    // picture stays.
    EXPECT_EQ(clipformats::HtmlFragmentToMarkup(L"<img src=\"http://h/a.png\">", AcceptNone),
              L"/c[\"http://h/a.png\"]");
}

TEST(ClipboardFormats, DibRoundTripAndDamagedDibs) {
    clipformats::Pixels p;
    p.width = 3;
    p.height = 2;
    p.bgra = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF111111u, 0xFF222222u, 0xFF333333u};
    std::vector<uint8_t> dib = clipformats::PackDib(p);
    // A 40-byte header, then 3 * 2 pixels of 4 bytes each.
    EXPECT_EQ(dib.size(), 40u + 24u);
    clipformats::Pixels back;
    ASSERT_TRUE(clipformats::UnpackDib(dib.data(), dib.size(), back));
    EXPECT_EQ(back.bgra, p.bgra);
    // One byte short of the pixels, then too short even for the header.
    EXPECT_FALSE(clipformats::UnpackDib(dib.data(), dib.size() - 1, back));
    EXPECT_FALSE(clipformats::UnpackDib(dib.data(), 11, back));
    std::vector<uint8_t> huge = dib;
    // Bytes 4 to 7 hold the width, low byte first, which makes it 0x7FFFFFFF. The size computed
    // from it must neither wrap round nor be believed.
    huge[4] = 0xFF, huge[5] = 0xFF, huge[6] = 0xFF, huge[7] = 0x7F;
    EXPECT_FALSE(clipformats::UnpackDib(huge.data(), huge.size(), back));
    std::vector<uint8_t> drop = clipformats::DropFilesBlock(L"/tmp/a");
    EXPECT_EQ(drop.size(), 6u * 2 + 28);
    // The first field is the offset of the names, which follow the 20-byte DROPFILES header.
    EXPECT_EQ(drop[0], 20);
    EXPECT_EQ(drop[16], 1);  // wide names
}

TEST(ClipboardData, DataObjectAndEnumerator) {
    FORMATETC formats[2] = {{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
                            {CF_DIB, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}};
    STGMEDIUM media[2] = {};
    media[0].tymed = media[1].tymed = TYMED_HGLOBAL;
    media[0].hGlobal = Global("text");
    media[1].hGlobal = Global("dib!");
    // Detach hands the single reference to the test, which gives it up with the last Release.
    IDataObject* data = MakeComObject<CDataObject>(formats, media, 2).Detach();
    FORMATETC ask = formats[1];
    STGMEDIUM got{};
    ASSERT_EQ(data->GetData(&ask, &got), S_OK);
    EXPECT_EQ(Bytes(got.hGlobal), "dib!");
    // The medium returned by GetData belongs to the caller.
    ReleaseStgMedium(&got);
    // A format matches only as a whole: the right clipboard format with another aspect, or below
    // with another medium type, is refused.
    ask.dwAspect = DVASPECT_ICON;
    EXPECT_EQ(data->GetData(&ask, &got), DV_E_FORMATETC);
    EXPECT_EQ(data->QueryGetData(&ask), DV_E_FORMATETC);
    ask = formats[0];
    ask.tymed = TYMED_ISTREAM;
    EXPECT_EQ(data->QueryGetData(&ask), DV_E_FORMATETC);
    EXPECT_EQ(data->GetDataHere(&ask, &got), DV_E_FORMATETC);
    EXPECT_EQ(data->SetData(&ask, &got, FALSE), E_NOTIMPL);
    EXPECT_EQ(data->DAdvise(&ask, 0, nullptr, nullptr), OLE_E_ADVISENOTSUPPORTED);
    IEnumFORMATETC* e = nullptr;
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &e), E_NOTIMPL);
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &e), S_OK);
    FORMATETC out[3];
    ULONG fetched = 9;
    EXPECT_EQ(e->Next(0, out, &fetched), E_INVALIDARG);
    EXPECT_EQ(e->Next(1, nullptr, &fetched), E_INVALIDARG);
    EXPECT_EQ(e->Next(1, out, &fetched), S_OK);
    EXPECT_EQ(out[0].cfFormat, CF_UNICODETEXT);
    IEnumFORMATETC* clone = nullptr;
    // The clone starts at the original's position, after the first format, and then moves on its
    // own. The original asks for three and gets the one left, hence S_FALSE and a count of 1,
    // while the clone still delivers CF_DIB.
    ASSERT_EQ(e->Clone(&clone), S_OK);
    EXPECT_EQ(e->Next(3, out, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    // A null count is accepted when one element is asked for.
    EXPECT_EQ(clone->Next(1, out, nullptr), S_OK);
    EXPECT_EQ(out[0].cfFormat, CF_DIB);
    // Skipping past the end reports S_FALSE; Reset then makes both formats available again.
    EXPECT_EQ(clone->Skip(5), S_FALSE);
    clone->Reset();
    EXPECT_EQ(clone->Next(2, out, &fetched), S_OK);
    clone->Release();
    e->Release();
    data->Release();
}

// A chat window stand-in that keeps the mark-up of each paste notification.
struct Owner {
    HWND hwnd = nullptr;
    // The list is static because the window procedure is static too and has no way to its Owner.
    static std::vector<std::wstring>& Pastes() {
        static std::vector<std::wstring> pastes;
        return pastes;
    }
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_NOTIFY) {
            auto* block = reinterpret_cast<NMPASTEMARKUP*>(l);
            if (block->hdr.code == kPasteNotifyCode) {
                Pastes().push_back(block->markup);
            }
            return 0;
        }
        return DefWindowProcW(h, m, w, l);
    }
    Owner() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = L"PasteOwner";
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(0, L"PasteOwner", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        Pastes().clear();
    }
    ~Owner() { DestroyWindow(hwnd); }
};

struct CallbackBox : fixtures::Box {
    IRichEditOleCallback2* callback = nullptr;
    explicit CallbackBox(HWND owner) {
        EXPECT_EQ(CoCreateInstance(CLSID_ImageOle, nullptr, CLSCTX_INPROC_SERVER, IID_IRichEditOleCallback2,
                                   reinterpret_cast<void**>(&callback)),
                  S_OK);
        callback->SetWindow(owner);
        callback->SetTextServices(ts);
        Send(EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(static_cast<IRichEditOleCallback*>(callback)));
    }
    // The box must let go of the callback while it still exists; this destructor runs before that
    // of the base Box.
    ~CallbackBox() {
        Send(EM_SETOLECALLBACK, 0, 0);
        callback->Release();
    }
    // Lists the formats in the order the clipboard enumerates them, which the tests compare as
    // well. Zero starts the enumeration and each format leads to the next, so the clipboard must
    // stay open throughout.
    std::vector<UINT> Formats() {
        std::vector<UINT> out;
        OpenClipboard(nullptr);
        for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) {
            if (f != CF_TEXT && f != CF_OEMTEXT) {  // synthesised by the clipboard from the wide text
                out.push_back(f);
            }
        }
        CloseClipboard();
        return out;
    }
    std::string ClipboardBytes(UINT format) {
        OpenClipboard(nullptr);
        // The handle remains the clipboard's: its bytes are copied before closing, and it is not
        // freed.
        std::string s = Bytes(GetClipboardData(format));
        CloseClipboard();
        return s;
    }
};

TEST_F(ChatTest, CopyFormatsBySelection) {
    win32::testing::ResetClipboard();
    Owner owner;
    CallbackBox box(owner.hwnd);
    const UINT html = RegisterClipboardFormatW(L"HTML Format");
    box.Replace(L"x < y");
    box.Select(0, 5);
    box.Send(WM_COPY);
    EXPECT_EQ(box.Formats(), std::vector<UINT>{CF_UNICODETEXT});
    const CFaceItem* face = faces.FindById(12);
    // Moves the caret to the end, so that the face is added at position 5 instead of replacing the
    // selected text.
    box.Select(-1, -1);
    ASSERT_TRUE(RichEditInsertImage(box.ts, &box.host, face->path.c_str(), 12, 3, 0xFFFFFF, TRUE, 40));
    box.Select(5, 6);
    box.Send(WM_COPY);
    EXPECT_EQ(box.Formats(), (std::vector<UINT>{CF_DIB, CF_HDROP, html, CF_UNICODETEXT}));
    // The face was inserted with id 12 and number 3, and the tag carries the number.
    std::string tag = clipformats::WideToUtf8(L"<IMG src=\"file:///" + face->path + L"\" sysface=3>");
    std::string block = box.ClipboardBytes(html);
    // Content starts at byte 148 whatever its length, as the parts before it have a fixed size.
    EXPECT_EQ(block.substr(148, tag.size()), tag);
    EXPECT_EQ(block.substr(148 + tag.size(), 4), "\r\n<!");
    clipformats::Pixels pixels;
    std::string dib = box.ClipboardBytes(CF_DIB);
    ASSERT_TRUE(clipformats::UnpackDib(reinterpret_cast<const uint8_t*>(dib.data()), dib.size(), pixels));
    EXPECT_EQ(pixels.width, 20);
    // Text and a picture: HTML and the text without the picture.
    box.Select(0, 6);
    box.Send(WM_COPY);
    // Once text is selected too, the bitmap and the file list are no longer offered.
    EXPECT_EQ(box.Formats(), (std::vector<UINT>{html, CF_UNICODETEXT}));
    std::string text = box.ClipboardBytes(CF_UNICODETEXT);
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(text.data())), L"x < y");
    EXPECT_NE(box.ClipboardBytes(html).find("x&nbsp;&lt;&nbsp;y<IMG"), std::string::npos);
    win32::testing::ResetClipboard();
}

TEST_F(ChatTest, PasteHtmlAndBitmapsNotifyTheOwner) {
    win32::testing::ResetClipboard();
    Owner owner;
    CallbackBox box(owner.hwnd);
    const UINT html = RegisterClipboardFormatW(L"HTML Format");
    // Empties the clipboard first so that no earlier format can answer the paste. SetClipboardData
    // takes over the block, which is therefore not freed here.
    auto put = [](UINT format, const std::string& bytes) {
        OpenClipboard(nullptr);
        EmptyClipboard();
        SetClipboardData(format, Global(bytes));
        CloseClipboard();
    };
    std::string pic = clipformats::WideToUtf8(picture_.wstring());
    // Both images are local files, but only the first is a picture, so /etc/hosts leaves no trace
    // in the mark-up.
    put(html,
        clipformats::BuildHtmlFormat("a/b<img src=\"file:///" + pic + "\"><img src=\"file:///etc/hosts\">"));
    box.Send(WM_PASTE);
    ASSERT_EQ(Owner::Pastes().size(), 1u);
    EXPECT_EQ(Owner::Pastes()[0], L"a//b/c[\"" + picture_.wstring() + L"\"]");
    EXPECT_EQ(box.Text(), L"");  // the box itself inserted nothing

    // A damaged block is not pasted by the callback; with no text either, nothing happens.
    std::string damaged = clipformats::BuildHtmlFormat("abc");
    // The label is 12 characters long, so its eight digits are replaced by an offset far beyond
    // the block.
    damaged.replace(damaged.find("EndFragment:") + 12, 8, "99999999");
    put(html, damaged);
    box.Send(WM_PASTE);
    EXPECT_EQ(Owner::Pastes().size(), 1u);

    // The same bitmap twice: one file named by its picture's MD5, two notifications.
    clipformats::Pixels pixels;
    pixels.width = 8;
    pixels.height = 8;
    pixels.bgra.assign(64, 0xFF3366CCu);
    std::vector<uint8_t> dib = clipformats::PackDib(pixels);
    put(CF_DIB, std::string(dib.begin(), dib.end()));
    EXPECT_NE(box.Send(EM_CANPASTE), 0);  // a picture alone can be pasted
    box.Send(WM_PASTE);
    box.Send(WM_PASTE);
    // One notification from the HTML paste and two from the bitmap.
    ASSERT_EQ(Owner::Pastes().size(), 3u);
    EXPECT_EQ(Owner::Pastes()[1], Owner::Pastes()[2]);
    std::set<std::string> jpegs;
    for (auto& entry : fixtures::fs::directory_iterator(folder_ / "tmp")) {
        jpegs.insert(entry.path().filename().string());
    }
    ASSERT_EQ(jpegs.size(), 1u);
    // 32 hexadecimal digits of the MD5 and a four-character extension.
    EXPECT_EQ(jpegs.begin()->size(), 32u + 4u);
    EXPECT_NE(Owner::Pastes()[1].find(std::wstring(jpegs.begin()->begin(), jpegs.begin()->end())),
              std::wstring::npos);

    // Plain text is left to the box.
    OpenClipboard(nullptr);
    EmptyClipboard();
    std::wstring plain = L"typed";
    // The box reads the text up to its terminator, so room for one more character is needed.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (plain.size() + 1) * sizeof(wchar_t));
    wmemcpy(static_cast<wchar_t*>(GlobalLock(block)), plain.c_str(), plain.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
    box.Send(WM_PASTE);
    EXPECT_EQ(box.Text(), L"typed");
    // The count is still 3: the text went into the box without a notification.
    EXPECT_EQ(Owner::Pastes().size(), 3u);
    win32::testing::ResetClipboard();
}

}  // namespace
