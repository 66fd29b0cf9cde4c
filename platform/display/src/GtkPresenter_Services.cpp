// The system services behind the model's calls: the message box, the desktop clipboard, global hot
// keys, idle time, sound and the file, folder and colour choosers.
#include "GtkPresenter.h"

#include "display/Presenters.h"

#include "KeyMap.h"
#include "WideText.h"

#include "win32/message.h"
#include "win32/sound.h"
#include "win32/testing.h"

#include <canberra.h>
#include <gdk/gdkx.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <algorithm>
#include <cstring>

namespace display {

namespace {

// Another program that owns the clipboard but never answers is given up on after this long.
constexpr int kClipboardTimeoutMs = 2000;

// One button of a message box. The answer is handed to GTK as the response id, and since the Win32
// ids are positive while GTK's own responses are negative, the sign alone later tells a pressed
// button from a closed box.
struct BoxButton {
    const char* label;
    int answer;
};

// Gives the buttons in the order they are added to the box. An underscore marks the letter that
// works as the keyboard shortcut. Types that are not listed fall back to a lone OK, so the result
// is never empty.
std::vector<BoxButton> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{"OK", IDOK}, {"Cancel", IDCANCEL}};
        case MB_ABORTRETRYIGNORE:
            return {{"_Abort", IDABORT}, {"_Retry", IDRETRY}, {"_Ignore", IDIGNORE}};
        case MB_YESNOCANCEL:
            return {{"_Yes", IDYES}, {"_No", IDNO}, {"Cancel", IDCANCEL}};
        case MB_YESNO:
            return {{"_Yes", IDYES}, {"_No", IDNO}};
        case MB_RETRYCANCEL:
            return {{"_Retry", IDRETRY}, {"Cancel", IDCANCEL}};
        default:
            return {{"OK", IDOK}};
    }
}

// What closing the box or Escape answers: Cancel where there is one, OK for a lone OK. A box of Yes and
// No (or Abort, Retry and Ignore) cannot be closed that way: no answer.
int DismissAnswer(UINT type) {
    // Only the button bits of the type count here, as in ButtonsOf. Zero is free to mean "no
    // answer" because the Win32 button ids start at 1.
    switch (type & MB_TYPEMASK) {
        case MB_OK:
            return IDOK;
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
        case MB_RETRYCANCEL:
            return IDCANCEL;
        default:
            return 0;
    }
}

// Picks the GTK message kind from the icon bits of the type, which are the second hex digit: 0x34
// (Yes and No with a warning icon) masks to 0x30, MB_ICONEXCLAMATION. A type without an icon gives
// GTK_MESSAGE_OTHER.
GtkMessageType MessageTypeOf(UINT type) {
    switch (type & 0xF0u) {
        case MB_ICONHAND:
            return GTK_MESSAGE_ERROR;
        case MB_ICONQUESTION:
            return GTK_MESSAGE_QUESTION;
        case MB_ICONEXCLAMATION:
            return GTK_MESSAGE_WARNING;
        case MB_ICONASTERISK:
            return GTK_MESSAGE_INFO;
        default:
            return GTK_MESSAGE_OTHER;
    }
}

// What RunModal and its response handler share. It lives on RunModal's stack, which holds because
// RunModal destroys the dialog before it returns. The response stays GTK_RESPONSE_NONE when the
// loop ends without anyone answering.
struct ModalRun {
    bool done = false;
    int response = GTK_RESPONSE_NONE;
    DWORD thread = 0;
};

// Only records the answer and leaves the dialog alive. RunModal destroys it after its loop has
// ended, so other handlers of the same signal, such as the choosers' readers, can still query the
// dialog.
void OnModalResponse(GtkDialog*, gint response, gpointer data) {
    auto* run = static_cast<ModalRun*>(data);
    run->done = true;
    run->response = response;
    // Wakes the model's loop so it sees the box has ended.
    PostThreadMessageW(run->thread, WM_NULL, 0, 0);
}

// ---- Clipboard formats ----

const char* const kTextTargets[] = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING",
                                    "TEXT"};

// A packed 32-bit DIB to a pixbuf and back.
GdkPixbuf* PixbufFromDib(const std::vector<BYTE>& dib) {
    // The size is checked before the header is copied, and memcpy is used because the byte vector
    // promises no alignment for the struct.
    if (dib.size() < sizeof(BITMAPINFOHEADER))
        return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib.data(), sizeof header);
    const int width = header.biWidth;
    // A negative height marks a DIB stored top row first, so the sign gives the row order and the
    // absolute value gives the size.
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    const int bits = header.biBitCount;
    // Only 24 and 32 bits per pixel are taken, as the copy below reads whole blue, green and red
    // bytes. The cap on each side also keeps the size sums that follow within range.
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768 || (bits != 32 && bits != 24))
        return nullptr;
    // DIB rows are padded to a multiple of four bytes. A 24-bit row of 3 pixels has 72 bits: (72 +
    // 31) / 32 is 3, times 4 gives 12 bytes for 9 bytes of colour.
    const size_t rowBytes = ((size_t(width) * size_t(bits) + 31) / 32) * 4;
    // With BI_BITFIELDS three colour masks of four bytes each sit between the header and the
    // pixels, so they are stepped over.
    const size_t offset = header.biSize + (header.biCompression == BI_BITFIELDS ? 12 : 0);
    if (dib.size() < offset + rowBytes * size_t(height))
        return nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    guchar* out = gdk_pixbuf_get_pixels(pixbuf);
    const int outStride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < height; ++y) {
        // A positive height means the bottom row comes first. With a height of 3, output row 0
        // reads source row 2 and output row 2 reads source row 0.
        const int srcRow = header.biHeight < 0 ? y : height - 1 - y;
        const BYTE* src = dib.data() + offset + rowBytes * size_t(srcRow);
        guchar* dst = out + size_t(y) * size_t(outStride);
        for (int x = 0; x < width; ++x) {
            const BYTE* p = src + size_t(x) * size_t(bits / 8);
            // A DIB pixel is stored blue, green, red, and a pixbuf wants red, green, blue. The
            // fourth byte of a 32-bit pixel is not carried over, since the pixbuf has no alpha
            // channel.
            dst[x * 3 + 0] = p[2];
            dst[x * 3 + 1] = p[1];
            dst[x * 3 + 2] = p[0];
        }
    }
    // The caller owns the pixbuf and must unref it.
    return pixbuf;
}

// Builds a header followed directly by the pixels, always 32 bits and bottom row first. At four
// bytes a pixel a row is already a multiple of four, so no padding is needed. The pixbuf is only
// read and stays the caller's.
std::vector<BYTE> DibFromPixbuf(GdkPixbuf* pixbuf) {
    const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    std::vector<BYTE> dib(sizeof header + size_t(width) * size_t(height) * 4);
    std::memcpy(dib.data(), &header, sizeof header);
    for (int y = 0; y < height; ++y) {
        // The height in the header is positive, so the first row written has to be the picture's
        // last one. The pixbuf's stride is used because its rows may carry padding.
        const guchar* src = pixels + size_t(height - 1 - y) * size_t(stride);
        BYTE* dst = dib.data() + sizeof header + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            const guchar* p = src + size_t(x) * size_t(channels);
            dst[x * 4 + 0] = p[2];
            dst[x * 4 + 1] = p[1];
            dst[x * 4 + 2] = p[0];
            // A pixbuf without alpha has three channels, so there is no fourth byte to read and
            // the pixel is made opaque.
            dst[x * 4 + 3] = channels == 4 ? p[3] : 0xFF;
        }
    }
    return dib;
}

// The number GTK hands back to OnClipboardGet with a request. It names the kind of data, so the
// several text target names share one value and are answered by one branch.
enum TargetInfo : guint { kInfoText = 1, kInfoImage = 2, kInfoUris = 3 };

// Another program's picture is decoded only up to this many pixels (a 64 MB bitmap): a small PNG can
// claim a size that would take all the memory there is.
constexpr uint64_t kMaxPastedPixels = 4096ull * 4096ull;

// The size a PNG says it has, from its header; false for what is not a PNG.
bool PngSize(const guchar* data, gint length, uint64_t* pixels) {
    static const guchar kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The first chunk of a PNG is IHDR: its name stands at byte 12, the width at 16 and the height
    // at 20, so 24 bytes are enough. The length is signed, and a negative one from a failed
    // transfer is turned away here too.
    if (!data || length < 24 || std::memcmp(data, kSignature, 8) != 0 ||
        std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    // PNG numbers have the highest byte first. The bytes 00 00 01 00 give 256. Each byte is
    // widened to 32 bits before the shift so that a high byte cannot overflow a signed int.
    auto be32 = [&](int at) {
        return (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) | (uint32_t(data[at + 2]) << 8) |
               uint32_t(data[at + 3]);
    };
    *pixels = uint64_t(be32(16)) * uint64_t(be32(20));
    return true;
}

// ---- Sound ----

ca_context* g_sound = nullptr;
// Every sound is played under this one id, which is what lets a cancel by id stop the sound before
// it.
constexpr uint32_t kSoundId = 1;

// The player that InstallSoundPlayer registers. Canberra plays in the background, so the call does
// not wait for the sound to end, and the result of the play call is not reported.
void PlayWaveFile(const wchar_t* path, DWORD) {
    if (!g_sound)
        return;
    // One sound at a time, as SND_ASYNC: a new one stops the one playing.
    ca_context_cancel(g_sound, kSoundId);
    // The property list ends at the null pointer. The UTF-8 path is a temporary that lives until
    // this whole call has returned.
    ca_context_play(g_sound, kSoundId, CA_PROP_MEDIA_FILENAME, ToUtf8(path).c_str(), nullptr);
}

}  // namespace

// The player is registered only once a context exists. A later call finds g_sound set and does
// nothing, so there is one context for the whole process.
void GtkPresenter::InstallSoundPlayer() {
    if (!g_sound && ca_context_create(&g_sound) == CA_SUCCESS) {
        ca_context_change_props(g_sound, CA_PROP_APPLICATION_NAME, "Korvane", nullptr);
        SoundSetPlayer(PlayWaveFile);
    }
}

// ---- Modal dialogs ----

int GtkPresenter::RunModal(GtkWidget* dialog, HWND owner) {
    // Shows the dialog and runs messages until it is answered. It takes over the dialog and
    // destroys it on each way out, so callers must not touch the pointer afterwards and have to
    // read what they need in a response handler connected before the call.
    ModalRun run;
    run.thread = uiThread_;
    g_signal_connect(dialog, "response", G_CALLBACK(OnModalResponse), &run);
    // The owner may be a child window, so its root ancestor is looked up first. Without a real
    // window for it the dialog is shown with no parent.
    if (GtkWidget* real = RealWindow(owner ? GetAncestor(owner, GA_ROOT) : nullptr))
        gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(real));
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    // An owner that was disabled already, for instance by an outer dialog, is left alone. Enabling
    // it at the end would open it to input while that outer dialog still shows.
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner)
        EnableWindow(owner, FALSE);
    gtk_widget_show_all(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
    // The model's own loop, so posts, timers and other windows go on while the box shows.
    MSG msg;
    int quitCode = 0;
    bool quit = false;
    // The flag is tested before each wait. The handler posts a message after setting it, because
    // GetMessageW could otherwise go on waiting with the answer already there.
    while (!run.done) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // Zero means WM_QUIT, which has now been taken off the queue. Its code is kept so that the
        // quit can be posted again once the dialog is gone.
        if (got == 0) {
            quit = true;
            quitCode = int(msg.wParam);
            break;
        }
        // A failed GetMessageW ends the box too, rather than spinning on the error. The response
        // is then still GTK_RESPONSE_NONE.
        if (got < 0)
            break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The owner is enabled again before the dialog goes, so that it can take input by the time the
    // dialog disappears.
    if (disableOwner)
        EnableWindow(owner, TRUE);
    gtk_widget_destroy(dialog);
    // A quit ends the box and goes on to the loop outside, as on the original system.
    if (quit)
        PostQuitMessage(quitCode);
    return run.response;
}

// Builds the GTK dialog, runs it through RunModal and turns the response into a Win32 button id.
// It returns false, leaving the answer untouched, when called off the UI thread, where GTK must
// not be used.
bool GtkPresenter::ShowMessageBox(const win32::MessageBoxRequest& request, int* answer) {
    if (GetCurrentThreadId() != uiThread_)
        return false;
    // The text goes in through "%s" because GTK treats this argument as a printf format. A message
    // such as "100% done" would otherwise be read as a conversion.
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GtkDialogFlags(0), MessageTypeOf(request.type),
                                               GTK_BUTTONS_NONE, "%s", ToUtf8(request.text).c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), ToUtf8(request.caption).c_str());
    std::vector<BoxButton> buttons = ButtonsOf(request.type);
    for (const BoxButton& b : buttons)
        gtk_dialog_add_button(GTK_DIALOG(dialog), b.label, b.answer);
    // The default button is what Enter presses. The index is checked against the list since a lone
    // OK has no second button.
    const size_t def = (request.type & MB_DEFBUTTON2) ? 1 : 0;
    if (def < buttons.size())
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), buttons[def].answer);
    if (request.type & (MB_TOPMOST | MB_SYSTEMMODAL))
        gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    const int dismissed = DismissAnswer(request.type);
    // A box that cannot be dismissed is also asked to show no close button. Window managers may
    // ignore that hint, and Escape still arrives, so the loop below handles the negative response
    // as well.
    gtk_window_set_deletable(GTK_WINDOW(dialog), dismissed != 0);
    int response;
    do {
        response = RunModal(dialog, request.owner);
        // A negative response is a dismissal and not a button. GTK_RESPONSE_NONE is let through,
        // because it means the loop itself ended, as on a quit, and showing the box again would
        // hold up the exit. The dialog is built anew since RunModal has destroyed the last one.
        if (response < 0 && dismissed == 0 && response != GTK_RESPONSE_NONE) {
            // Escape on a Yes/No box does nothing there; show it again.
            dialog = gtk_message_dialog_new(nullptr, GtkDialogFlags(0), MessageTypeOf(request.type),
                                            GTK_BUTTONS_NONE, "%s", ToUtf8(request.text).c_str());
            gtk_window_set_title(GTK_WINDOW(dialog), ToUtf8(request.caption).c_str());
            for (const BoxButton& b : buttons)
                gtk_dialog_add_button(GTK_DIALOG(dialog), b.label, b.answer);
            gtk_window_set_deletable(GTK_WINDOW(dialog), FALSE);
            continue;
        }
        break;
    } while (true);
    *answer = response > 0 ? response : (dismissed ? dismissed : IDCANCEL);
    // A button's id is passed on as it is, and a dismissal gives DismissAnswer's value. IDCANCEL
    // remains for a Yes/No box whose loop ended unanswered.
    return true;
}

// ---- Choosers ----

bool GtkPresenter::ChooseFile(const win32::FileDialogRequest& request, std::wstring* path,
                              DWORD* filterIndex) {
    // GTK is used from the UI thread only. Other threads get false at once, with the outputs
    // untouched.
    if (GetCurrentThreadId() != uiThread_)
        return false;
    const bool save = request.kind == win32::FileDialogKind::kSave;
    // Both ToUtf8 temporaries and the literals stay valid until the call ends, which is all GTK
    // needs for the title. The buttons follow as pairs of label and response, closed by a null
    // pointer.
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        request.title.empty() ? (save ? "Save As" : "Open") : ToUtf8(request.title).c_str(), nullptr,
        save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL,
        save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, (request.flags & OFN_OVERWRITEPROMPT) != 0);
    // Kept in the order of the request, so that a position here plus one is the filter index. The
    // chooser owns the filters, so these pointers hold only while the dialog lives.
    std::vector<GtkFileFilter*> filters;
    for (const auto& entry : request.filter) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, ToUtf8(entry.first).c_str());
        std::wstring patterns = entry.second;
        size_t start = 0;
        // Splits the patterns at semicolons: "*.txt;*.log" gives two. A trailing semicolon leaves
        // an empty piece that is skipped, as GTK would take it for a pattern of its own. Moving
        // start past the end stops the loop.
        while (start <= patterns.size()) {
            size_t end = patterns.find(L';', start);
            if (end == std::wstring::npos)
                end = patterns.size();
            std::wstring one = patterns.substr(start, end - start);
            if (!one.empty())
                gtk_file_filter_add_pattern(filter, ToUtf8(one).c_str());
            start = end + 1;
        }
        gtk_file_chooser_add_filter(chooser, filter);
        filters.push_back(filter);
    }
    // The index counts from 1, and zero or a number beyond the list leaves the chooser's own
    // selection.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        gtk_file_chooser_set_filter(chooser, filters[request.filterIndex - 1]);
    if (!request.initialDir.empty())
        gtk_file_chooser_set_current_folder(chooser, ToUtf8(request.initialDir).c_str());
    // GTK takes a suggested name only in save mode, where the file need not exist yet.
    if (save && !request.initialFile.empty())
        gtk_file_chooser_set_current_name(chooser, ToUtf8(request.initialFile).c_str());
    // RunModal destroys the dialog: read the answer inside the response.
    std::string chosen;
    DWORD chosenFilter = 0;
    // Carries three pointers through the single data argument of the signal. They point at locals,
    // which outlive the dialog because RunModal destroys it before returning.
    struct Reader {
        std::string* chosen;
        DWORD* filter;
        std::vector<GtkFileFilter*>* filters;
    } reader{&chosen, &chosenFilter, &filters};
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                         auto* r = static_cast<Reader*>(data);
                         if (response != GTK_RESPONSE_ACCEPT)
                             return;
                         // The name is a fresh string that must be freed, and it is null when the
                         // selection has no local path. In that case chosen stays empty and the
                         // whole call reports false.
                         if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d))) {
                             *r->chosen = name;
                             g_free(name);
                         }
                         GtkFileFilter* f = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(d));
                         // Turns the selected filter back into its number: the second in the list
                         // is at distance 1 and gives 2. When no filter is selected the search
                         // fails and the value stays 0.
                         auto it = std::find(r->filters->begin(), r->filters->end(), f);
                         if (it != r->filters->end())
                             *r->filter = DWORD(it - r->filters->begin()) + 1;
                     }),
                     &reader);
    const int response = RunModal(dialog, request.owner);
    if (response != GTK_RESPONSE_ACCEPT || chosen.empty())
        return false;
    *path = FromUtf8(chosen.c_str());
    // Zero means no filter was matched, and the caller's index is then kept.
    if (chosenFilter)
        *filterIndex = chosenFilter;
    return true;
}

// Works as ChooseFile does, without filters: the handler copies the folder's path while the dialog
// still exists. A cancel, a quit or a selection without a local path returns false and leaves path
// untouched.
bool GtkPresenter::ChooseFolder(const win32::FolderDialogRequest& request, std::wstring* path) {
    if (GetCurrentThreadId() != uiThread_)
        return false;
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new(request.title.empty() ? "Choose a folder" : ToUtf8(request.title).c_str(),
                                    nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel",
                                    GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
    std::string chosen;
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                         if (response != GTK_RESPONSE_ACCEPT)
                             return;
                         if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d))) {
                             *static_cast<std::string*>(data) = name;
                             g_free(name);
                         }
                     }),
                     &chosen);
    const int response = RunModal(dialog, request.owner);
    if (response != GTK_RESPONSE_ACCEPT || chosen.empty())
        return false;
    *path = FromUtf8(chosen.c_str());
    return true;
}

// Converts between COLORREF's bytes and GTK's fractions from 0 to 1. The colour is written only
// when the dialog ends with its OK response.
bool GtkPresenter::ChooseColour(const win32::ColorDialogRequest& request, COLORREF* colour) {
    if (GetCurrentThreadId() != uiThread_)
        return false;
    GtkWidget* dialog = gtk_color_chooser_dialog_new("Colour", nullptr);
    gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(dialog), FALSE);
    if (request.flags & CC_RGBINIT) {
        GdkRGBA initial{GetRValue(request.initial) / 255.0, GetGValue(request.initial) / 255.0,
                        GetBValue(request.initial) / 255.0, 1.0};
        gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog), &initial);
    }
    GdkRGBA chosen{0, 0, 0, 1};
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                         if (response == GTK_RESPONSE_OK)
                             gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(d), static_cast<GdkRGBA*>(data));
                     }),
                     &chosen);
    // Adding 0.5 rounds to the nearest byte instead of cutting off. A starting value of 128
    // becomes 128 / 255, about 0.502, and comes back as 128.5, cut to 128, so an unchanged colour
    // survives the round trip. Full intensity gives 255.5, cut to 255.
    if (RunModal(dialog, request.owner) != GTK_RESPONSE_OK)
        return false;
    *colour =
        RGB(BYTE(chosen.red * 255 + 0.5), BYTE(chosen.green * 255 + 0.5), BYTE(chosen.blue * 255 + 0.5));
    return true;
}

// ---- Clipboard ----

void GtkPresenter::PublishClipboard(const std::vector<win32::ClipboardItem>& items) {
    {
        // Items from any thread are parked under the lock, as GTK may be called only on the UI
        // thread. A second publish before the first is handled replaces it, so the last one wins.
        // The lock is released before Sync or Wake is called.
        std::lock_guard<std::mutex> guard(pendingLock_);
        clipboardPending_ = true;
        pendingClipboard_ = items;
    }
    if (GetCurrentThreadId() == uiThread_)
        Sync();
    else
        Wake();
}

// Claims the desktop clipboard by naming the formats on offer. No data is converted here:
// OnClipboardGet does that from clipboardItems_ when another program asks.
void GtkPresenter::PublishNow(const std::vector<win32::ClipboardItem>& items) {
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    for (const win32::ClipboardItem& item : items) {
        if (item.format == CF_UNICODETEXT) {
            // Programs ask for text under different names, so one text item is offered under each
            // of them.
            for (const char* target : kTextTargets)
                gtk_target_list_add(list, gdk_atom_intern_static_string(target), 0, kInfoText);
        } else if (item.format == CF_DIB) {
            gtk_target_list_add(list, gdk_atom_intern_static_string("image/png"), 0, kInfoImage);
        } else if (item.format == CF_HDROP) {
            gtk_target_list_add(list, gdk_atom_intern_static_string("text/uri-list"), 0, kInfoUris);
        }
    }
    int count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    gtk_target_list_unref(list);
    if (count == 0) {
        // Only the program's own formats: the desktop's clipboard is left to whoever had it.
        gtk_target_table_free(targets, count);
        // Our earlier data would otherwise still be offered although the program has replaced it.
        // Clearing runs OnClipboardClear, which resets the flag and the items.
        if (clipboardOwned_)
            gtk_clipboard_clear(clipboard);
        return;
    }
    // Setting new data clears our old data first, which must not forget the new items.
    gtk_clipboard_set_with_data(clipboard, targets, guint(count), OnClipboardGet, OnClipboardClear, this);
    gtk_target_table_free(targets, count);
    clipboardItems_ = items;
    clipboardOwned_ = true;
    // A null list lets a clipboard manager store every format offered, so the data can outlive the
    // program.
    gtk_clipboard_set_can_store(clipboard, nullptr, 0);
}

// Answers one request from another program. If no item fits or its conversion fails, the selection
// data is left unset, which the asking side sees as a refusal.
void GtkPresenter::OnClipboardGet(GtkClipboard*, GtkSelectionData* data, guint info, gpointer presenter) {
    auto* self = static_cast<GtkPresenter*>(presenter);
    for (const win32::ClipboardItem& item : self->clipboardItems_) {
        if (info == kInfoText && item.format == CF_UNICODETEXT) {
            std::string text = ToUtf8(item.text);
            // GTK encodes the text for the target that was asked for, so one call serves all the
            // text names.
            gtk_selection_data_set_text(data, text.c_str(), int(text.size()));
        } else if (info == kInfoImage && item.format == CF_DIB) {
            if (GdkPixbuf* pixbuf = PixbufFromDib(item.bytes)) {
                gtk_selection_data_set_pixbuf(data, pixbuf);
                g_object_unref(pixbuf);
            }
        } else if (info == kInfoUris && item.format == CF_HDROP) {
            std::vector<std::string> uris;
            size_t start = 0;
            // The paths are separated by line breaks, and empty pieces are dropped. "/a\n/b\n"
            // gives /a and /b, and the loop ends when start reaches the size, 6.
            while (start < item.text.size()) {
                size_t end = item.text.find(L'\n', start);
                if (end == std::wstring::npos)
                    end = item.text.size();
                if (end > start) {
                    gchar* uri = g_filename_to_uri(ToUtf8(item.text.substr(start, end - start)).c_str(),
                                                   nullptr, nullptr);
                    if (uri) {
                        uris.push_back(uri);
                        g_free(uri);
                    }
                }
                start = end + 1;
            }
            // GTK wants a null-terminated array of pointers. They are gathered only after uris is
            // complete, because a growing vector could move its strings and leave earlier pointers
            // dangling.
            std::vector<gchar*> list;
            for (std::string& uri : uris)
                list.push_back(&uri[0]);
            list.push_back(nullptr);
            gtk_selection_data_set_uris(data, list.data());
        }
    }
}

// GTK calls this when another program takes the clipboard, when it is cleared and when new data
// replaces the old, so the items are held no longer than they are on offer.
void GtkPresenter::OnClipboardClear(GtkClipboard*, gpointer presenter) {
    auto* self = static_cast<GtkPresenter*>(presenter);
    self->clipboardOwned_ = false;
    self->clipboardItems_.clear();
}

// Reads another program's clipboard into items. False means there is nothing to take from outside:
// the clipboard is ours, a publish is waiting, the thread is wrong or the owner did not answer.
// True can still come with no items added.
bool GtkPresenter::FetchClipboard(std::vector<win32::ClipboardItem>* items) {
    if (GetCurrentThreadId() != uiThread_)
        return false;
    {
        std::lock_guard<std::mutex> guard(pendingLock_);
        // Items waiting to be published are newer than what the desktop holds, so reading now
        // would bring back old data.
        if (clipboardPending_)
            return false;
    }
    // Still ours unless another program took it (the news of that may not have been read yet).
    if (clipboardOwned_ && gdk_selection_owner_get(GDK_SELECTION_CLIPBOARD))
        return false;
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    // What the owner offers, then each format we carry; each wait is bounded.
    struct Targets {
        bool done = false;
        bool abandoned = false;
        std::vector<GdkAtom> atoms;
    };
    // On the heap because the callback may run after this function has given up, when a local
    // would be gone. Exactly one side frees it: this function after an answer in time, or the
    // callback once abandoned is set.
    auto* pending = new Targets;
    gtk_clipboard_request_targets(
        clipboard,
        [](GtkClipboard*, GdkAtom* atoms, gint count, gpointer data) {
            auto* t = static_cast<Targets*>(data);
            if (t->abandoned) {
                delete t;  // given up on already
                return;
            }
            // A count of zero or less adds nothing, so an owner with no formats still completes
            // the wait, with an empty list.
            for (gint i = 0; i < count; ++i)
                t->atoms.push_back(atoms[i]);
            t->done = true;
        },
        pending);
    if (!WaitUntil(pending->done, kClipboardTimeoutMs)) {
        pending->abandoned = true;  // the late answer frees it
        return false;
    }
    Targets targets = *pending;
    delete pending;
    auto offers = [&](const char* name) {
        GdkAtom atom = gdk_atom_intern(name, FALSE);
        return std::find(targets.atoms.begin(), targets.atoms.end(), atom) != targets.atoms.end();
    };
    struct Received {
        bool done = false;
        bool abandoned = false;
        GtkSelectionData* data = nullptr;
    };
    // Asks for one format and waits for it, with the same ownership rule as the target list. The
    // caller frees the result, which is null after a timeout. The limit applies to each request,
    // so several slow formats add up.
    auto request = [&](const char* name) -> GtkSelectionData* {
        auto* received = new Received;
        gtk_clipboard_request_contents(
            clipboard, gdk_atom_intern(name, FALSE),
            [](GtkClipboard*, GtkSelectionData* data, gpointer p) {
                auto* r = static_cast<Received*>(p);
                if (r->abandoned) {
                    delete r;  // given up on already
                    return;
                }
                // The selection data belongs to GTK and is valid only during the callback, so a
                // copy is taken for use after the wait.
                r->data = gtk_selection_data_copy(data);
                r->done = true;
            },
            received);
        if (!WaitUntil(received->done, kClipboardTimeoutMs)) {
            received->abandoned = true;  // the late answer frees it
            return nullptr;
        }
        GtkSelectionData* data = received->data;
        delete received;
        return data;
    };
    if (offers("text/uri-list")) {
        if (GtkSelectionData* data = request("text/uri-list")) {
            gchar** uris = gtk_selection_data_get_uris(data);
            win32::ClipboardItem item;
            item.format = CF_HDROP;
            for (gchar** uri = uris; uris && *uri; ++uri) {
                // Only file URIs name a local path. Others, such as web links, give null and are
                // left out, and a list with nothing else adds no item. The paths are stored one
                // per line, the form OnClipboardGet splits.
                if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
                    item.text += FromUtf8(path) + L"\n";
                    g_free(path);
                }
            }
            g_strfreev(uris);
            gtk_selection_data_free(data);
            if (!item.text.empty())
                items->push_back(item);
        }
    }
    // The names stand in order of preference, UTF-8 first. Only the first one offered is
    // requested, so the text is added at most once even when the owner offers it under all the
    // names.
    for (const char* target : kTextTargets) {
        if (!offers(target))
            continue;
        if (GtkSelectionData* data = request(target)) {
            guchar* text = gtk_selection_data_get_text(data);
            if (text) {
                items->push_back(
                    win32::ClipboardItem{CF_UNICODETEXT, FromUtf8(reinterpret_cast<char*>(text)), {}});
                g_free(text);
            }
            gtk_selection_data_free(data);
        }
        break;
    }
    if (offers("image/png")) {
        if (GtkSelectionData* data = request("image/png")) {
            uint64_t pixels = 0;
            // The header is checked before the picture is decoded, as decoding is what takes the
            // memory. Data that is not a PNG counts as unbounded and is skipped.
            const bool bounded =
                PngSize(gtk_selection_data_get_data(data), gtk_selection_data_get_length(data), &pixels) &&
                pixels <= kMaxPastedPixels;
            if (GdkPixbuf* pixbuf = bounded ? gtk_selection_data_get_pixbuf(data) : nullptr) {
                items->push_back(win32::ClipboardItem{CF_DIB, L"", DibFromPixbuf(pixbuf)});
                g_object_unref(pixbuf);
            }
            gtk_selection_data_free(data);
        }
    }
    return true;
}

// ---- Hot keys ----

namespace {

// Translates the Win32 modifier bits to X ones. Alt is taken as Mod1 and the Windows key as Mod4,
// the usual X layout.
unsigned int MaskOf(UINT modifiers) {
    unsigned int mask = 0;
    if (modifiers & MOD_ALT)
        mask |= Mod1Mask;
    if (modifiers & MOD_CONTROL)
        mask |= ControlMask;
    if (modifiers & MOD_SHIFT)
        mask |= ShiftMask;
    if (modifiers & MOD_WIN)
        mask |= Mod4Mask;
    return mask;
}

// Caps Lock and Num Lock must not stop a hot key: each combination is grabbed with and without them.
const unsigned int kLockMasks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

}  // namespace

// Claims a key for the whole desktop by grabbing it on the root window. True without an X display
// means only that there was nothing to grab. A key that is not on the keyboard has no keycode and
// gives false.
bool GtkPresenter::GrabHotKey(UINT modifiers, UINT vk) {
    if (!xdisplay_)
        return true;
    const unsigned int keysym = KeyMap::KeySymbol(vk);
    const int keycode = keysym ? XKeysymToKeycode(xdisplay_, keysym) : 0;
    if (keycode == 0)
        return false;
    const unsigned int mask = MaskOf(modifiers);
    Window root = DefaultRootWindow(xdisplay_);
    GdkDisplay* display = gdk_display_get_default();
    gdk_x11_display_error_trap_push(display);
    for (unsigned int lock : kLockMasks)
        XGrabKey(xdisplay_, keycode, mask | lock, root, False, GrabModeAsync, GrabModeAsync);
    // XGrabKey reports a refusal later, as an error event. Waiting for the server here brings the
    // errors in while the trap is still set. Without the trap GDK's handler would end the program.
    XSync(xdisplay_, False);
    if (gdk_x11_display_error_trap_pop(display) != 0) {
        // Another program holds it: let go of whatever part was ours.
        gdk_x11_display_error_trap_push(display);
        for (unsigned int lock : kLockMasks)
            XUngrabKey(xdisplay_, keycode, mask | lock, root);
        gdk_x11_display_error_trap_pop_ignored(display);
        return false;
    }
    // Keycode and mask are stored so that OnXEvent can compare events with them and UngrabHotKey
    // releases just what was grabbed, even if the keyboard layout changes in between.
    grabs_.push_back(Grab{modifiers, vk, keycode, mask});
    return true;
}

// Looks the key up by the same modifiers and key code given to GrabHotKey. A pair that was never
// grabbed is ignored.
void GtkPresenter::UngrabHotKey(UINT modifiers, UINT vk) {
    if (!xdisplay_)
        return;
    auto it = std::find_if(grabs_.begin(), grabs_.end(),
                           [&](const Grab& g) { return g.modifiers == modifiers && g.vk == vk; });
    if (it == grabs_.end())
        return;
    GdkDisplay* display = gdk_display_get_default();
    gdk_x11_display_error_trap_push(display);
    for (unsigned int lock : kLockMasks)
        XUngrabKey(xdisplay_, it->keycode, it->mask | lock, DefaultRootWindow(xdisplay_));
    XFlush(xdisplay_);
    gdk_x11_display_error_trap_pop_ignored(display);
    grabs_.erase(it);
}

// Sees the X events before GDK handles them. A key press that matches a grab is passed on as a hot
// key and removed, so no window gets it as typing. Everything else continues to GDK.
GdkFilterReturn GtkPresenter::OnXEvent(GdkXEvent* xevent, GdkEvent*, gpointer presenter) {
    auto* self = static_cast<GtkPresenter*>(presenter);
    auto* ev = static_cast<XEvent*>(xevent);
    // GDK makes at most one event of each X event before handling it: this is the one in hand.
    self->lastSerial_ = ev->xany.serial;
    if (ev->type != KeyPress || ev->xkey.window != DefaultRootWindow(self->xdisplay_))
        return GDK_FILTER_CONTINUE;
    // Lock keys and mouse buttons are dropped from the state, which is then compared exactly.
    // Ctrl+K with Num Lock on still matches a Ctrl+K grab, while Ctrl+Shift+K does not.
    const unsigned int state = ev->xkey.state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
    for (const Grab& g : self->grabs_) {
        if (g.keycode == int(ev->xkey.keycode) && g.mask == state) {
            win32::testing::PressHotKey(g.modifiers, g.vk);
            return GDK_FILTER_REMOVE;
        }
    }
    return GDK_FILTER_CONTINUE;
}

// ---- The screen's picture ----

bool GtkPresenter::CaptureScreen(std::vector<uint32_t>* pixels, int* width, int* height) {
    // The real windows as the model has them now, on the server before its pixels are read.
    Sync();
    // Requests to the X server are queued. This waits until they have been carried out, so the
    // picture shows what Sync has just sent.
    gdk_display_sync(gdk_display_get_default());
    GdkWindow* root = gdk_get_default_root_window();
    if (root == nullptr) {
        return false;
    }
    const int w = gdk_window_get_width(root);
    const int h = gdk_window_get_height(root);
    GdkPixbuf* shot = w > 0 && h > 0 ? gdk_pixbuf_get_from_window(root, 0, 0, w, h) : nullptr;
    if (shot == nullptr) {
        return false;
    }
    // The picture may have three or four channels and padded rows, so both steps are taken from
    // the pixbuf and not assumed.
    const int channels = gdk_pixbuf_get_n_channels(shot);
    const int stride = gdk_pixbuf_get_rowstride(shot);
    const guchar* bytes = gdk_pixbuf_read_pixels(shot);
    pixels->resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const guchar* in = bytes + size_t(y) * size_t(stride);
        uint32_t* out = pixels->data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x, in += channels) {
            // Packs a pixel as 0xAARRGGBB with full alpha. Red 0x10, green 0x20 and blue 0x30 give
            // 0xFF102030.
            out[x] = 0xFF000000u | (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | uint32_t(in[2]);
        }
    }
    g_object_unref(shot);
    *width = w;
    *height = h;
    return true;
}

// ---- Idle time ----

int64_t GtkPresenter::IdleMs() {
    // Milliseconds since the last input, or -1 when that cannot be told: no display, a lost
    // connection or a server without the screen saver extension.
    if (!xdisplay_ || DisplayWasLost())
        return -1;
    // Xlib's connections are not shared between threads here: the workers that watch for the person
    // being away ask over one of their own.
    std::unique_lock<std::mutex> guard(idleLock_, std::defer_lock);
    // The UI thread uses the main connection and never takes the lock. A worker holds it until the
    // function returns, so the query itself is covered and workers take turns on their shared
    // connection.
    Display* display = xdisplay_;
    if (GetCurrentThreadId() != uiThread_) {
        guard.lock();
        // Opened at the first request from a worker and then kept. After a failure the pointer
        // stays null, so the next call tries again.
        if (!idleDisplay_) {
            idleDisplay_ = XOpenDisplay(DisplayString(xdisplay_));
            if (!idleDisplay_)
                return -1;
            // When a connection breaks, Xlib ends the process unless an exit handler is set, and
            // the setting belongs to one connection. So this second one needs its own.
            XSetIOErrorExitHandler(idleDisplay_, OnDisplayLostExit, this);
        }
        display = idleDisplay_;
    }
    int eventBase, errorBase;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase))
        return -1;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info)
        return -1;
    int64_t idle = -1;
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
        idle = int64_t(info->idle);
    XFree(info);
    return idle;
}

// The kind comes from the name as the desktop's content types read it, the icon from the icon theme.
// A name the desktop cannot place, or a theme without the kind's icon, gives none.
bool GtkPresenter::FileTypeIcon(const std::wstring& fileName, int sizePx, std::vector<uint32_t>* pixels) {
    // Output is written only on success, so a caller's pixels stay as they were when false is
    // returned.
    if (pixels == nullptr || sizePx <= 0 || fileName.empty())
        return false;
    gboolean uncertain = FALSE;
    // ".pdf" alone is a hidden file's name to some readers: a base name goes before it.
    const std::string name = (fileName[0] == L'.' ? "file" : "") + ToUtf8(fileName);
    // Only the name is given, no contents, so the guess rests on the name's pattern, chiefly the
    // extension. An uncertain guess is treated as no icon.
    gchar* type = g_content_type_guess(name.c_str(), nullptr, 0, &uncertain);
    if (type == nullptr)
        return false;
    GIcon* icon = uncertain ? nullptr : g_content_type_get_icon(type);
    g_free(type);
    if (icon == nullptr)
        return false;
    GtkIconInfo* info = gtk_icon_theme_lookup_by_gicon(gtk_icon_theme_get_default(), icon, sizePx,
                                                       GTK_ICON_LOOKUP_FORCE_SIZE);
    g_object_unref(icon);
    if (info == nullptr)
        return false;
    GdkPixbuf* picture = gtk_icon_info_load_icon(info, nullptr);
    g_object_unref(info);
    if (picture == nullptr)
        return false;
    // The new surface is fully transparent, so any margin around a smaller picture stays clear. A
    // 24-pixel picture in a 32-pixel square is drawn at (32 - 24) / 2 = 4 on each axis.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sizePx, sizePx);
    cairo_t* cr = cairo_create(surface);
    // Centred when the theme's picture is not quite the size asked for.
    gdk_cairo_set_source_pixbuf(cr, picture, (sizePx - gdk_pixbuf_get_width(picture)) / 2.0,
                                (sizePx - gdk_pixbuf_get_height(picture)) / 2.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    g_object_unref(picture);
    // Cairo may hold back drawing, so the surface is flushed before its memory is read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    pixels->assign(size_t(sizePx) * size_t(sizePx), 0);
    // Copied row by row because cairo's stride may be longer than the row. The pixels keep cairo's
    // form: 32-bit values with alpha on top and the colours already multiplied by it.
    for (int y = 0; y < sizePx; ++y)
        std::copy_n(reinterpret_cast<const uint32_t*>(data + size_t(y) * stride), sizePx,
                    pixels->data() + size_t(y) * sizePx);
    cairo_surface_destroy(surface);
    return true;
}

}  // namespace display
