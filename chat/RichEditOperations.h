// The few calls every chat box is driven by: image objects of the image control, formatted runs,
// character and paragraph formats, text ranges and the selection, the image object under a point, and
// the box's content as chat mark-up. Every message goes through ITextServices::TxSendMessage.
#pragma once

#include <string>

#include "imageole/IImageOle.h"
#include "richedit.h"

struct RichEditTextRun {
    ITextServices* textServices = nullptr;
    std::wstring text;
    std::wstring faceName;
    int sizePoints = 0;
    COLORREF colour = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool link = false;
    LONG startIndentTwips = 0;
    bool canUndo = false;
};

// A picture object at the caret. A source that is not an "http://" address (any case) must be an
// existing file that decodes as a picture; otherwise nothing is inserted and the result is false.
bool RichEditInsertImage(ITextServices* textServices, ITextHost* textHost, const wchar_t* source,
                         int userValue, int faceIndex, COLORREF backColour, BOOL fitWidth, int margin);
// The same for a picture or voice object whose file stays at the local path.
bool RichEditInsertMediaObject(ITextServices* textServices, ITextHost* textHost, const wchar_t* source,
                               int userValue, int faceIndex, COLORREF backColour, BOOL fitWidth, int margin,
                               const wchar_t* localPath, BOOL voice);
// With a reference the caller releases, or null.
IRichEditOle* RichEditGetOle(ITextServices* textServices);
const std::wstring& RichEditGetTextRange(ITextServices* textServices, const CHARRANGE* range,
                                         std::wstring& text);
LRESULT RichEditReplaceSel(ITextServices* textServices, const wchar_t* text, BOOL canUndo);
void RichEditGetSel(ITextServices* textServices, LONG& first, LONG& end);
// (-1, -1) puts the caret at the end.
LRESULT RichEditSetSel(ITextServices* textServices, LONG first, LONG end);
LRESULT RichEditSetDefaultCharFormat(ITextServices* textServices, const wchar_t* face, int sizePoints,
                                     COLORREF colour, bool bold, bool italic, bool underline, bool link);
LRESULT RichEditSetSelCharFormat(ITextServices* textServices, const wchar_t* face, int sizePoints,
                                 COLORREF colour, bool bold, bool italic, bool underline, bool link);
LRESULT RichEditSetStartIndent(ITextServices* textServices, LONG indentTwips);
LRESULT RichEditInsertText(const RichEditTextRun& run);
// Appends the box's content as mark-up: typed "/" doubled, faces as "[!id]", pictures as picture tokens.
void RichEditToMessageText(ITextServices* textServices, std::wstring& text);
// The image object whose rectangle in the box holds (x, y), with a reference the caller releases.
bool RichEditHitTestImage(ITextServices* textServices, int x, int y, IImageOle** imageOle);
// Every embedded image object whose playing mark is on gets it switched off.
void StopAllVoiceObjects(ITextServices* textServices);
