// The rich-edit control as windowless text services: messages, notifications, format records, the OLE
// callback a container installs, and the factory a host calls.
#pragma once

#include <windows.h>

#include "com.h"
#include "com/richole.h"
#include "com/textserv.h"

// C linkage keeps the exported name unmangled, and default visibility keeps it exported even in a
// library built with hidden symbols.
#define RICHEDIT_API extern "C" __attribute__((visibility("default")))

// Edit messages.
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_SCROLL 0x00B5
#define EM_LINESCROLL 0x00B6
#define EM_SCROLLCARET 0x00B7
#define EM_GETLINECOUNT 0x00BA
#define EM_REPLACESEL 0x00C2
#define EM_LIMITTEXT 0x00C5
#define EM_CANUNDO 0x00C6
#define EM_UNDO 0x00C7
#define EM_EMPTYUNDOBUFFER 0x00CD
#define EM_SETREADONLY 0x00CF
#define EM_POSFROMCHAR 0x00D6
// From here on the numbers count from WM_USER (0x0400), so EM_CANPASTE is 0x0432. That range is
// private to a window class: the same number sent to another kind of control means something else.
#define EM_CANPASTE (WM_USER + 50)
#define EM_EXLIMITTEXT (WM_USER + 53)
#define EM_EXSETSEL (WM_USER + 55)
#define EM_GETCHARFORMAT (WM_USER + 58)
#define EM_GETEVENTMASK (WM_USER + 59)
#define EM_GETPARAFORMAT (WM_USER + 61)
#define EM_PASTESPECIAL (WM_USER + 64)
#define EM_SELECTIONTYPE (WM_USER + 66)
#define EM_SETBKGNDCOLOR (WM_USER + 67)
#define EM_SETCHARFORMAT (WM_USER + 68)
#define EM_SETEVENTMASK (WM_USER + 69)
#define EM_SETOLECALLBACK (WM_USER + 70)
#define EM_SETPARAFORMAT (WM_USER + 71)
#define EM_GETTEXTRANGE (WM_USER + 75)
#define EM_REDO (WM_USER + 84)
#define EM_CANREDO (WM_USER + 85)
#define EM_AUTOURLDETECT (WM_USER + 91)
#define EM_SETZOOM (WM_USER + 225)
#ifndef WM_CUT
// WM_CUT answers for the whole group: a header that defines it is taken to define WM_PASTE and
// WM_CLEAR too.
#define WM_CUT 0x0300
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#endif

// Scroll bars and their requests.
#ifndef SB_VERT
#define SB_HORZ 0
// SB_HORZ and SB_VERT choose the bar, the others are requests. The two sets overlap (1 is both
// SB_VERT and SB_LINEDOWN), so a value has meaning only by the parameter it arrives in.
#define SB_VERT 1
#define SB_LINEUP 0
#define SB_LINEDOWN 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_BOTTOM 7
#define SB_ENDSCROLL 8
#endif

// Notifications (TxNotify codes) and the event mask bits that enable them.
#define EN_CHANGE 0x0300
#define EN_MAXTEXT 0x0501
#define EN_REQUESTRESIZE 0x0701
#define EN_SELCHANGE 0x0702
#define EN_LINK 0x070B
// The mask bits are separate from the EN_ codes: EN_LINK is 0x070B but is enabled by ENM_LINK,
// 0x04000000. Bits are combined with OR, and ENM_NONE silences them all.
#define ENM_NONE 0x00000000
#define ENM_CHANGE 0x00000001
#define ENM_UPDATE 0x00000002
#define ENM_SCROLL 0x00000004
#define ENM_SCROLLEVENTS 0x00000008
#define ENM_KEYEVENTS 0x00010000
#define ENM_MOUSEEVENTS 0x00020000
#define ENM_REQUESTRESIZE 0x00040000
#define ENM_SELCHANGE 0x00080000
#define ENM_LINK 0x04000000

// Selection types.
#define SEL_EMPTY 0x0000
// These are bits: several characters of text give SEL_TEXT | SEL_MULTICHAR, which is 5, so test
// with & and not with ==.
#define SEL_TEXT 0x0001
#define SEL_OBJECT 0x0002
#define SEL_MULTICHAR 0x0004
#define SEL_MULTIOBJECT 0x0008

// Character formats.
#define SCF_DEFAULT 0x0000
#define SCF_SELECTION 0x0001
// SCF_WORD only refines SCF_SELECTION and is passed together with it, as 3.
#define SCF_WORD 0x0002
#define SCF_ALL 0x0004
// A CFM_ bit in dwMask says that a field or effect counts; the CFE_ bit of the same value in
// dwEffects gives its state. Mask CFM_BOLD with effects 0 therefore turns bold off, while a mask
// without CFM_BOLD leaves it as it was.
#define CFM_BOLD 0x00000001
#define CFM_ITALIC 0x00000002
#define CFM_UNDERLINE 0x00000004
#define CFM_STRIKEOUT 0x00000008
#define CFM_PROTECTED 0x00000010
#define CFM_LINK 0x00000020
#define CFM_CHARSET 0x08000000
#define CFM_OFFSET 0x10000000
#define CFM_FACE 0x20000000
#define CFM_COLOR 0x40000000
#define CFM_SIZE 0x80000000
#define CFM_BACKCOLOR 0x04000000
#define CFE_BOLD 0x00000001
#define CFE_ITALIC 0x00000002
#define CFE_UNDERLINE 0x00000004
#define CFE_STRIKEOUT 0x00000008
#define CFE_PROTECTED 0x00000010
#define CFE_LINK 0x00000020
// The two automatic colours reuse the bits of CFM_BACKCOLOR and CFM_COLOR. When mask and effect
// both have the bit, the system colour applies and the colour field is ignored.
#define CFE_AUTOBACKCOLOR 0x04000000
#define CFE_AUTOCOLOR 0x40000000
// The count includes the closing NUL, so a face name has at most 31 characters.
#define LF_FACESIZE 32

// The caller fills in cbSize before the call; it tells the receiver which of the two character
// records the pointer leads to.
typedef struct _charformatw {
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;  // twips
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    WCHAR szFaceName[LF_FACESIZE];
} CHARFORMATW;

// Extends the shorter record at its end, so a pointer to either can be read as CHARFORMATW. The
// added fields may be touched only once cbSize has shown the longer record.
struct CHARFORMAT2W : CHARFORMATW {
    WORD wWeight;
    SHORT sSpacing;
    COLORREF crBackColor;
    LCID lcid;
    DWORD dwReserved;
    SHORT sStyle;
    WORD wKerning;
    BYTE bUnderlineType;
    BYTE bAnimation;
    BYTE bRevAuthor;
    BYTE bReserved1;
};

// The record sizes callers write into cbSize (the original layouts' sizes).
inline constexpr UINT kCharFormatSize = 92;
// The 24 bytes added to 92. The 92 are six four-byte fields, two single bytes and 32 two-byte
// characters, padded from 90; sizeof gives another number where WCHAR is wider than two bytes.
inline constexpr UINT kCharFormat2Size = 116;
inline constexpr UINT kParaFormatSize = 156;
// 156 plus three LONGs, a SHORT, two BYTEs and eight WORDs: 12 + 2 + 2 + 16 = 32.
inline constexpr UINT kParaFormat2Size = 188;

// Paragraph formats.
#define PFM_STARTINDENT 0x00000001
#define PFM_RIGHTINDENT 0x00000002
#define PFM_OFFSET 0x00000004
#define PFM_ALIGNMENT 0x00000008
// Takes dxStartIndent as an amount to add to the present indent, where PFM_STARTINDENT sets it
// outright.
#define PFM_OFFSETINDENT 0x80000000
// Alignments are plain numbers and not bits: PFA_CENTER is 3 but does not mean left and right
// together.
#define PFA_LEFT 1
#define PFA_RIGHT 2
#define PFA_CENTER 3
#define MAX_TAB_STOPS 32

typedef struct _paraformat {
    UINT cbSize;
    DWORD dwMask;
    WORD wNumbering;
    WORD wEffects;
    LONG dxStartIndent;  // twips
    LONG dxRightIndent;
    // Indent of the second and later lines, measured from the first line.
    LONG dxOffset;
    WORD wAlignment;
    // Says how many entries of rgxTabs are in use, so it must not exceed MAX_TAB_STOPS.
    SHORT cTabCount;
    LONG rgxTabs[MAX_TAB_STOPS];
} PARAFORMAT;

struct PARAFORMAT2 : PARAFORMAT {
    LONG dySpaceBefore;
    LONG dySpaceAfter;
    LONG dyLineSpacing;
    SHORT sStyle;
    BYTE bLineSpacingRule;
    BYTE bOutlineLevel;
    WORD wShadingWeight;
    WORD wShadingStyle;
    WORD wNumberingStart;
    WORD wNumberingStyle;
    WORD wNumberingTab;
    WORD wBorderSpace;
    WORD wBorderWidth;
    WORD wBorders;
};

// No buffer size travels with the request, so the caller must provide the room: the range 5 to 9
// needs five WCHARs, the NUL included.
typedef struct _textrangew {
    CHARRANGE chrg;
    LPWSTR lpstrText;  // receives cpMax - cpMin characters and a NUL
} TEXTRANGEW;

// msg, wParam and lParam repeat the input message that met the link, and chrg is the range of the
// link itself. NMHDR stands first so that a receiver can read the code before it knows the full
// type.
typedef struct _enlink {
    NMHDR nmhdr;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    CHARRANGE chrg;
} ENLINK;

typedef struct _selchange {
    NMHDR nmhdr;
    CHARRANGE chrg;
    WORD seltyp;
} SELCHANGE;

// Clipboard operations the OLE callback is asked about.
#define RECO_PASTE 0x00000000L
// Numbers, not bits: RECO_CUT is 3 and must be compared with ==.
#define RECO_DROP 0x00000001L
#define RECO_COPY 0x00000002L
#define RECO_CUT 0x00000003L
#define RECO_DRAG 0x00000004L

// QueryInterface compares these bytes, so they must stay equal to the published identifier.
COM_GUID(IID_IRichEditOleCallback, 0x00020D03, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
         0x46);

// Implemented by the container and called by the control. The order of the methods is the binary
// contract, so none may be moved or inserted between the others. In QueryAcceptData, fReally tells
// a real paste or drop from a mere question.
interface IRichEditOleCallback : public IUnknown {
    STDMETHOD(GetNewStorage)(LPSTORAGE* lplpstg) PURE;
    STDMETHOD(GetInPlaceContext)
    (IOleInPlaceFrame** lplpFrame, IOleInPlaceUIWindow** lplpDoc, LPOLEINPLACEFRAMEINFO lpFrameInfo) PURE;
    STDMETHOD(ShowContainerUI)(BOOL fShow) PURE;
    STDMETHOD(QueryInsertObject)(CLSID* lpclsid, LPSTORAGE lpstg, LONG cp) PURE;
    STDMETHOD(DeleteObject)(LPOLEOBJECT lpoleobj) PURE;
    STDMETHOD(QueryAcceptData)
    (LPDATAOBJECT lpdataobj, CLIPFORMAT* lpcfFormat, DWORD reco, BOOL fReally, HGLOBAL hMetaPict) PURE;
    STDMETHOD(ContextSensitiveHelp)(BOOL fEnterMode) PURE;
    STDMETHOD(GetClipboardData)(CHARRANGE* lpchrg, DWORD reco, LPDATAOBJECT* lplpdataobj) PURE;
    STDMETHOD(GetDragDropEffect)(BOOL fDrag, DWORD grfKeyState, LPDWORD pdwEffect) PURE;
    STDMETHOD(GetContextMenu)(WORD seltype, LPOLEOBJECT lpoleobj, CHARRANGE* lpchrg, HMENU* lphmenu) PURE;
};
typedef IRichEditOleCallback* LPRICHEDITOLECALLBACK;

// The character an embedded object occupies in the text.
inline constexpr WCHAR kObjectChar = 0xFFFC;

// Creates windowless text services for a host. The host is not referenced (it owns the services). The
// text starts empty, in the host's default character format.
RICHEDIT_API HRESULT CreateTextServices(IUnknown* punkOuter, ITextHost* pITextHost, IUnknown** ppUnk);
