/*
 * Wraps the messages and OLE interface of a windowless rich-edit control: inserting text and image
 * objects, formatting, reading the content back as mark-up and finding embedded images. Most calls
 * work on the current selection, so inserting text moves it deliberately and leaves a bare caret
 * behind. Image objects carry a user value that tells faces from pictures; InsertObject stores it
 * and RichEditToMessageText reads it. Interface pointers obtained here are counted references,
 * released on the way out unless handed to the caller.
 */
#include "chat/RichEditOperations.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <map>

#include <sys/stat.h>
#include <vector>

#include "chat/CChatMarkup.h"
#include "com.h"
#include "foundation/CGifImage.h"
#include "foundation/FileHelper.h"
#include "foundation/TextConvert.h"

namespace {

// With null services the result is 0. The HRESULT of TxSendMessage is not passed on, so callers
// see only the message's own result.
LRESULT Send(ITextServices* ts, UINT msg, WPARAM wparam, LPARAM lparam) {
    LRESULT result = 0;
    if (ts != nullptr) {
        ts->TxSendMessage(msg, wparam, lparam, &result);
    }
    return result;
}

bool IsHttp(const wchar_t* source) {
    static const wchar_t kHttp[] = L"http://";
    for (int i = 0; i < 7; ++i) {
        if (source[i] == 0 || towlower(static_cast<wint_t>(source[i])) != static_cast<wint_t>(kHttp[i])) {
            return false;
        }
    }
    return true;
}

// Whether the file decodes as a picture. Faces are inserted again and again: the answer is kept per
// file and asked again only when the file's size or time changes.
bool DecodesAsPicture(const wchar_t* path) {
    struct Known {
        off_t size;
        time_t modified;
        bool decodes;
    };
    // Lives as long as the program and has no lock, so calls must stay on one thread.
    static std::map<std::wstring, Known> known;
    std::string narrow;
    if (!WideToUtf8(path, narrow)) {
        return false;
    }
    struct stat st {};
    // A missing file or a folder is refused without being remembered, so a file that appears later
    // is examined then.
    if (stat(narrow.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    auto it = known.find(path);
    if (it != known.end() && it->second.size == st.st_size && it->second.modified == st.st_mtime) {
        return it->second.decodes;
    }
    CGifImage picture;
    bool loaded = picture.LoadFromFile(path) == 1;
    picture.Clear();  // the picture holds its frames until cleared
    // Failures are kept too: a broken file is not decoded again until its size or time changes.
    known[path] = Known{st.st_size, st.st_mtime, loaded};
    return loaded;
}

// Other kinds of OLE object can sit in the box; this check comes before they are asked for
// IImageOle.
bool IsImageObject(const REOBJECT& reo) {
    return std::memcmp(&reo.clsid, &CLSID_ImageOle, sizeof(CLSID)) == 0;
}

// Shared by the image and media insertion. True means the box accepted the object; whether
// LoadImage succeeded is not looked at. A media object needs localPath, which is stored as the
// voice file or the download path depending on voice.
bool InsertObject(ITextServices* ts, ITextHost* host, const wchar_t* source, int userValue, int faceIndex,
                  COLORREF backColour, BOOL fitWidth, int margin, const wchar_t* localPath, bool media,
                  BOOL voice) {
    if (ts == nullptr || host == nullptr || source == nullptr || source[0] == 0) {
        return false;
    }
    if (media && localPath == nullptr) {
        return false;
    }
    // Web sources skip the file checks, as there is no local file to examine yet. For a voice
    // object it is enough that the icon file exists; other local sources must decode.
    if (!IsHttp(source)) {
        // A picture that exists but does not decode would show as an empty object and later be sent as a
        // file: it is refused here.
        if (media && voice ? !FileExists(source) : !DecodesAsPicture(source)) {
            return false;
        }
    }
    // From here on the returns have to release what was obtained so far.
    IRichEditOle* ole = RichEditGetOle(ts);
    if (ole == nullptr) {
        return false;
    }
    IImageOle* image = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ImageOle, nullptr, CLSCTX_INPROC_SERVER, IID_IImageOle,
                                reinterpret_cast<void**>(&image))) ||
        image == nullptr) {
        ole->Release();
        return false;
    }
    IOleObject* object = nullptr;
    // The results of this call and of GetClientSite are not tested; the null checks below stand in
    // for that.
    image->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object));
    IOleClientSite* site = nullptr;
    ole->GetClientSite(&site);
    bool inserted = false;
    if (object != nullptr && site != nullptr) {
        // The object needs its site before insertion. If the box then refuses it, the site is
        // taken away again so that the object does not keep a link to the box.
        object->SetClientSite(site);
        if (media) {
            image->SetVoice(voice);
            if (voice) {
                image->SetVoiceFile(localPath);
            } else {
                image->SetDownloadPath(localPath);
            }
        }
        image->SetTextServices(ts);
        image->SetTextHost(host);
        image->SetUserValue(userValue);
        image->SetFaceIndex(faceIndex);
        image->SetBackColor(backColour);
        image->SetFitWidth(fitWidth, margin);
        image->LoadImage(source);
        OleSetContainedObject(object, TRUE);
        REOBJECT reo{};
        reo.cbStruct = kReObjectSize;
        // The object goes where the selection is and replaces selected text; with a bare caret it
        // is simply inserted.
        reo.cp = static_cast<LONG>(REO_CP_SELECTION);
        reo.clsid = CLSID_ImageOle;
        reo.poleobj = object;
        reo.polesite = site;
        reo.dvaspect = DVASPECT_CONTENT;
        reo.dwFlags = REO_BELOWBASELINE;
        inserted = SUCCEEDED(ole->InsertObject(&reo));
        if (!inserted) {
            object->SetClientSite(nullptr);
        }
    }
    // These are only the local references. After a successful insertion the box holds its own, so
    // the object lives on; after a failure the object can go.
    if (site != nullptr) {
        site->Release();
    }
    if (object != nullptr) {
        object->Release();
    }
    image->Release();
    ole->Release();
    return inserted;
}

// Changes only what is given: an empty face or a size of 0 or less leaves the values already in
// cf. Colour and the four effects are always set, so false switches an effect off.
void FillCharFormat(CHARFORMATW& cf, const wchar_t* face, int sizePoints, COLORREF colour, bool bold,
                    bool italic, bool underline, bool link) {
    if (face != nullptr && face[0] != 0) {
        cf.dwMask |= CFM_FACE;
        // Leaves room for the closing zero: a face name longer than 31 characters is cut.
        size_t n = std::min<size_t>(wcslen(face), LF_FACESIZE - 1);
        std::wmemcpy(cf.szFaceName, face, n);
        cf.szFaceName[n] = 0;
    }
    if (sizePoints > 0) {
        cf.dwMask |= CFM_SIZE;
        // Heights are in twips, 20 to the point: 10 points become 200.
        cf.yHeight = sizePoints * 20;
    }
    cf.dwMask |= CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_LINK;
    cf.crTextColor = colour;
    // CFE_AUTOCOLOR has to go as well, since with it set the control ignores crTextColor.
    cf.dwEffects &= ~static_cast<DWORD>(CFE_AUTOCOLOR | CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_LINK);
    cf.dwEffects |= (bold ? CFE_BOLD : 0) | (italic ? CFE_ITALIC : 0) | (underline ? CFE_UNDERLINE : 0) |
                    (link ? CFE_LINK : 0);
}

// Reads the present format first, so attributes FillCharFormat does not touch keep their values
// when the structure is written back. The same which must serve both messages.
LRESULT SetCharFormat(ITextServices* ts, WPARAM which, const wchar_t* face, int sizePoints, COLORREF colour,
                      bool bold, bool italic, bool underline, bool link) {
    CHARFORMATW cf{};
    cf.cbSize = kCharFormatSize;
    Send(ts, EM_GETCHARFORMAT, which, reinterpret_cast<LPARAM>(&cf));
    FillCharFormat(cf, face, sizePoints, colour, bold, italic, underline, link);
    return Send(ts, EM_SETCHARFORMAT, which, reinterpret_cast<LPARAM>(&cf));
}

}  // namespace

// With media false the missing local path is accepted and no voice or download path is set.
bool RichEditInsertImage(ITextServices* textServices, ITextHost* textHost, const wchar_t* source,
                         int userValue, int faceIndex, COLORREF backColour, BOOL fitWidth, int margin) {
    return InsertObject(textServices, textHost, source, userValue, faceIndex, backColour, fitWidth, margin,
                        nullptr, false, FALSE);
}

bool RichEditInsertMediaObject(ITextServices* textServices, ITextHost* textHost, const wchar_t* source,
                               int userValue, int faceIndex, COLORREF backColour, BOOL fitWidth, int margin,
                               const wchar_t* localPath, BOOL voice) {
    return InsertObject(textServices, textHost, source, userValue, faceIndex, backColour, fitWidth, margin,
                        localPath, true, voice);
}

// The caller owns the returned reference and must release it. The result is null when there are no
// services or the control gives no interface.
IRichEditOle* RichEditGetOle(ITextServices* textServices) {
    IRichEditOle* ole = nullptr;
    Send(textServices, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole));
    return ole;
}

// Returns the caller's own text, emptied first, so a bad range gives an empty string. A cpMax of
// -1 does not mean the whole text here: it fails the check like an empty range.
const std::wstring& RichEditGetTextRange(ITextServices* textServices, const CHARRANGE* range,
                                         std::wstring& text) {
    text.clear();
    if (range == nullptr || range->cpMin >= range->cpMax || range->cpMin < 0) {
        return text;
    }
    // One extra place holds the closing zero: the range 3 to 8 needs 6. The text is then cut to
    // the count the control reports, which may be smaller.
    std::vector<wchar_t> buffer(static_cast<size_t>(range->cpMax - range->cpMin) + 1, 0);
    TEXTRANGEW tr{*range, buffer.data()};
    LRESULT got = Send(textServices, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr));
    text.assign(buffer.data(), static_cast<size_t>(std::max<LRESULT>(got, 0)));
    return text;
}

LRESULT RichEditReplaceSel(ITextServices* textServices, const wchar_t* text, BOOL canUndo) {
    return Send(textServices, EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
}

void RichEditGetSel(ITextServices* textServices, LONG& first, LONG& end) {
    // The zeros are what callers get when there are no services.
    CHARRANGE r{0, 0};
    Send(textServices, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
    first = r.cpMin;
    end = r.cpMax;
}

LRESULT RichEditSetSel(ITextServices* textServices, LONG first, LONG end) {
    CHARRANGE r{first, end};
    return Send(textServices, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
}

LRESULT RichEditSetDefaultCharFormat(ITextServices* textServices, const wchar_t* face, int sizePoints,
                                     COLORREF colour, bool bold, bool italic, bool underline, bool link) {
    return SetCharFormat(textServices, SCF_DEFAULT, face, sizePoints, colour, bold, italic, underline, link);
}

LRESULT RichEditSetSelCharFormat(ITextServices* textServices, const wchar_t* face, int sizePoints,
                                 COLORREF colour, bool bold, bool italic, bool underline, bool link) {
    return SetCharFormat(textServices, SCF_SELECTION, face, sizePoints, colour, bold, italic, underline,
                         link);
}

// The mask names the start indent alone, so other paragraph settings stay. It applies to whole
// paragraphs touched by the selection, not just to the selected characters.
LRESULT RichEditSetStartIndent(ITextServices* textServices, LONG indentTwips) {
    PARAFORMAT2 pf{};
    pf.cbSize = kParaFormat2Size;
    pf.dwMask = PFM_STARTINDENT;
    pf.dxStartIndent = indentTwips;
    return Send(textServices, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
}

// Inserts first and formats afterwards, by selecting what was just written. Text selected
// beforehand is replaced, and first still marks where the new text begins.
LRESULT RichEditInsertText(const RichEditTextRun& run) {
    LONG first = 0;
    LONG end = 0;
    RichEditGetSel(run.textServices, first, end);
    RichEditReplaceSel(run.textServices, run.text.c_str(), run.canUndo);
    // The box may turn "\r\n" into one mark: the run ends where the caret now stands.
    LONG last = 0;
    LONG caret = 0;
    RichEditGetSel(run.textServices, last, caret);
    // With first at 5, "ab\r\nc" has five characters but ends at 9 if the box keeps one mark for
    // the line break. Adding the length would give 10 and format a character too many.
    RichEditSetSel(run.textServices, first, caret);
    RichEditSetSelCharFormat(run.textServices, run.faceName.c_str(), run.sizePoints, run.colour, run.bold,
                             run.italic, run.underline, run.link);
    RichEditSetStartIndent(run.textServices, run.startIndentTwips);
    // Collapses the selection to the end, so that the next run follows this one instead of
    // replacing it.
    return RichEditSetSel(run.textServices, caret, caret);
}

// Appends to out without clearing it. The text between objects is escaped and each image object
// becomes a token: "hi", a face with the value 3 and "!" give the escaped "hi", the code of face 3
// and the escaped "!". last is the start of the text not yet written.
void RichEditToMessageText(ITextServices* textServices, std::wstring& out) {
    IRichEditOle* ole = RichEditGetOle(textServices);
    if (ole == nullptr) {
        return;
    }
    LONG n = static_cast<LONG>(Send(textServices, WM_GETTEXTLENGTH, 0, 0));
    CHARRANGE all{0, n};
    std::wstring text;
    RichEditGetTextRange(textServices, &all, text);
    // The loop is bound by the text received, not by n, because the two may differ in length.
    const LONG length = static_cast<LONG>(text.size());
    LONG last = 0;
    for (LONG a = 0; a < length; ++a) {
        if (text[static_cast<size_t>(a)] != kObjectChar) {
            continue;  // only an object character can hold an object
        }
        REOBJECT reo{};
        reo.cbStruct = kReObjectSize;
        reo.cp = a;
        // When no object is found here, last stays put and the character goes out as ordinary
        // text.
        if (FAILED(ole->GetObject(static_cast<LONG>(REO_IOB_USE_CP), &reo, REO_GETOBJ_POLEOBJ))) {
            continue;
        }
        LONG p = reo.cp;
        // Two objects side by side leave last equal to p, so nothing is written between them.
        if (p > 0 && last < p) {
            out += CChatMarkup::EscapeText(
                text.substr(static_cast<size_t>(last), static_cast<size_t>(p - last)));
        }
        // Steps over the object character even when the object is not an image; such an object
        // leaves nothing in the message.
        last = p + 1;
        if (reo.poleobj != nullptr) {
            IImageOle* image = nullptr;
            if (IsImageObject(reo) &&
                SUCCEEDED(reo.poleobj->QueryInterface(IID_IImageOle, reinterpret_cast<void**>(&image))) &&
                image != nullptr) {
                // Starting at -1 means that a failed read is treated as a picture, not as a face.
                LONG value = -1;
                image->GetUserValue(&value);
                if (value != -1) {
                    out += CChatMarkup::FaceToken(value);
                } else {
                    BSTR path = nullptr;
                    image->GetDownloadPath(&path);
                    out += CChatMarkup::PictureToken(path != nullptr ? std::wstring(path) : std::wstring());
                    // SysFreeString accepts null, so the case without a path, which gives a token
                    // for an empty path, needs no test.
                    SysFreeString(path);
                }
                image->Release();
            }
            reo.poleobj->Release();
        }
    }
    // Writes what follows the last object, or the whole text when there was none.
    if (last < length) {
        out += CChatMarkup::EscapeText(text.substr(static_cast<size_t>(last)));
    }
    ole->Release();
}

namespace {

// Calls visit(image) for each embedded image object in order until it returns true; the reference is
// the visitor's to keep (returning true) or is released here.
template <typename Visit>
bool VisitImageObjects(ITextServices* textServices, Visit visit) {
    IRichEditOle* ole = RichEditGetOle(textServices);
    if (ole == nullptr) {
        return false;
    }
    bool stopped = false;
    // The count is taken once, so a visitor must not add or remove objects during the walk.
    LONG count = ole->GetObjectCount();
    for (LONG i = 0; i < count && !stopped; ++i) {
        REOBJECT reo{};
        reo.cbStruct = kReObjectSize;
        if (FAILED(ole->GetObject(i, &reo, REO_GETOBJ_POLEOBJ)) || reo.poleobj == nullptr) {
            continue;
        }
        IImageOle* image = nullptr;
        if (IsImageObject(reo) &&
            SUCCEEDED(reo.poleobj->QueryInterface(IID_IImageOle, reinterpret_cast<void**>(&image))) &&
            image != nullptr) {
            // A true result passes the image reference to the visitor and ends the walk; the
            // reference to the OLE object is released below in both cases.
            stopped = visit(image);
            if (!stopped) {
                image->Release();
            }
        }
        reo.poleobj->Release();
    }
    ole->Release();
    return stopped;
}

}  // namespace

// Gives the first image whose rectangle holds the point. On true the caller must release
// *imageOle; on false it is null, provided imageOle itself was given.
bool RichEditHitTestImage(ITextServices* textServices, int x, int y, IImageOle** imageOle) {
    if (imageOle == nullptr) {
        return false;
    }
    *imageOle = nullptr;
    return VisitImageObjects(textServices, [&](IImageOle* image) {
        RECT r{0, 0, 0, 0};
        POINT pt{x, y};
        // Only S_OK counts, so an image that answers with another success code is passed over.
        // PtInRect leaves out the right and bottom edges: in a rectangle from 10 to 50, x = 49
        // hits and x = 50 does not.
        if (image->GetObjectRect(&r) == S_OK && PtInRect(&r, pt)) {
            *imageOle = image;
            return true;
        }
        return false;
    });
}

// The visitor returns false even after stopping a voice, so the walk goes on to the remaining
// images and VisitImageObjects releases them.
void StopAllVoiceObjects(ITextServices* textServices) {
    VisitImageObjects(textServices, [](IImageOle* image) {
        LONG playing = 0;
        if (image->IsVoicePlaying(&playing) == S_OK && playing != 0) {
            image->SetVoicePlaying(0);
        }
        return false;
    });
}
