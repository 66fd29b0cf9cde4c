// Mouse, keyboard and input-method events of the real windows, fed into the model's input queue the
// way the system would: hit test first, then the client or non-client message.
#include "GtkPresenter.h"

#include "KeyMap.h"
#include "WideText.h"

#include "win32/imm.h"
#include "win32/message.h"
#include "win32/shell.h"
#include "win32/testing.h"

#include <gdk/gdkx.h>

#include <cstring>

namespace display {

namespace {

using win32::testing::Button;

bool ButtonOf(guint number, Button* button) {
    switch (number) {
        case 1:
            *button = Button::Left;
            return true;
        case 2:
            *button = Button::Middle;
            return true;
        case 3:
            *button = Button::Right;
            return true;
        default:
            return false;
    }
}

// The window manager's edge for a sizing hit-test code; false for codes that do not size.
bool EdgeOf(LRESULT hit, GdkWindowEdge* edge) {
    switch (hit) {
        case HTLEFT:
            *edge = GDK_WINDOW_EDGE_WEST;
            return true;
        case HTRIGHT:
            *edge = GDK_WINDOW_EDGE_EAST;
            return true;
        case HTTOP:
            *edge = GDK_WINDOW_EDGE_NORTH;
            return true;
        case HTBOTTOM:
            *edge = GDK_WINDOW_EDGE_SOUTH;
            return true;
        case HTTOPLEFT:
            *edge = GDK_WINDOW_EDGE_NORTH_WEST;
            return true;
        case HTTOPRIGHT:
            *edge = GDK_WINDOW_EDGE_NORTH_EAST;
            return true;
        case HTBOTTOMLEFT:
            *edge = GDK_WINDOW_EDGE_SOUTH_WEST;
            return true;
        case HTBOTTOMRIGHT:
            *edge = GDK_WINDOW_EDGE_SOUTH_EAST;
            return true;
        default:
            return false;
    }
}

POINT ClientPoint(HWND hwnd, POINT screen) {
    POINT p = screen;
    ScreenToClient(hwnd, &p);
    return p;
}

POINT ScreenPoint(double xRoot, double yRoot) {
    return POINT{LONG(xRoot), LONG(yRoot)};
}

void TypeCharacters(const std::string& utf8) {
    std::wstring text = FromUtf8(utf8.c_str());
    if (!text.empty())
        win32::testing::TypeText(nullptr, text);
}

}  // namespace

HWND GtkPresenter::TargetAt(HWND root, POINT screen) const {
    HWND target = root;
    for (;;) {
        POINT client = ClientPoint(target, screen);
        HWND child = ChildWindowFromPoint(target, client);
        if (!child || child == target || !IsWindowVisible(child))
            return target;
        target = child;
    }
}

void GtkPresenter::FollowMenuGrab() {
    HWND wanted = nullptr;
    if (!WindowManagerRuns()) {
        HWND active = win32::testing::ActiveWindow();
        auto it = shown_.find(active);
        if (it != shown_.end() && it->second.popup && it->second.mapped)
            wanted = active;
    }
    if (wanted == grabbed_)
        return;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (grabbed_ != nullptr) {
        grabbed_ = nullptr;
        if (seat != nullptr)
            gdk_seat_ungrab(seat);
    }
    if (wanted == nullptr || seat == nullptr)
        return;
    GdkWindow* window = gtk_widget_get_window(shown_[wanted].window);
    // Not on the screen yet: asked again once it is.
    if (window == nullptr || !gdk_window_is_viewable(window))
        return;
    if (gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr, nullptr, nullptr,
                      nullptr) == GDK_GRAB_SUCCESS)
        grabbed_ = wanted;
}

bool GtkPresenter::PressedOutsideMenu(HWND root, POINT screen, bool press) {
    RECT menu{};
    if (root == nullptr || root != grabbed_ || !GetWindowRect(root, &menu) || PtInRect(&menu, screen))
        return false;
    if (press) {
        lastActive_ = nullptr;
        SetActiveWindow(nullptr);
    }
    return true;
}

gboolean GtkPresenter::OnButton(GtkWidget* widget, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<GtkPresenter*>(data);
    HWND root = self->ShownFor(widget);
    if (self->PressedOutsideMenu(root, ScreenPoint(event->x_root, event->y_root),
                                 event->type == GDK_BUTTON_PRESS))
        return TRUE;
    Button button;
    // The model makes its own double clicks from two presses; GTK's extra events would be a third.
    if (!root || !ButtonOf(event->button, &button) || event->type == GDK_2BUTTON_PRESS ||
        event->type == GDK_3BUTTON_PRESS)
        return TRUE;
    self->focus_.PersonActed();
    // A click on the window itself (a page's web view takes its own) gives the keyboard back to the
    // window's controls.
    if (event->type == GDK_BUTTON_PRESS && GTK_IS_WINDOW(widget))
        gtk_window_set_focus(GTK_WINDOW(widget), nullptr);
    const POINT screen = ScreenPoint(event->x_root, event->y_root);
    HWND target = GetCapture() ? GetCapture() : self->TargetAt(root, screen);
    const POINT client = ClientPoint(target, screen);
    if (event->type == GDK_BUTTON_RELEASE) {
        win32::testing::MouseUp(target, client.x, client.y, button);
        return TRUE;
    }
    // A click brings a window of the program to the front, as the window manager would where there is
    // one; the model's order is what the real windows follow.
    // Another client may have restacked the real windows: they are put in the model's order again.
    auto shown = self->shown_.find(root);
    if (shown != self->shown_.end() && !shown->second.popup) {
        SetWindowPos(root, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        std::lock_guard<std::mutex> guard(self->pendingLock_);
        self->zorderDirty_ = true;
    }
    win32::testing::MouseDown(target, client.x, client.y, button);
    if (button != Button::Left || GetCapture())
        return TRUE;
    // The skins draw caption and frame: their hit-test codes move and size the real window.
    LRESULT hit = SendMessageW(root, WM_NCHITTEST, 0, MAKELPARAM(WORD(screen.x), WORD(screen.y)));
    GdkWindowEdge edge;
    const bool sizable = GetWindowLongW(root, GWL_STYLE) & WS_THICKFRAME;
    if (hit == HTCAPTION) {
        win32::testing::MouseUp(target, client.x, client.y, button);
        gtk_window_begin_move_drag(GTK_WINDOW(widget), int(event->button), int(event->x_root),
                                   int(event->y_root), event->time);
    } else if (sizable && EdgeOf(hit, &edge)) {
        win32::testing::MouseUp(target, client.x, client.y, button);
        gtk_window_begin_resize_drag(GTK_WINDOW(widget), edge, int(event->button), int(event->x_root),
                                     int(event->y_root), event->time);
    }
    return TRUE;
}

gboolean GtkPresenter::OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer data) {
    auto* self = static_cast<GtkPresenter*>(data);
    HWND root = self->ShownFor(widget);
    if (!root)
        return TRUE;
    const POINT screen = ScreenPoint(event->x_root, event->y_root);
    HWND target = GetCapture() ? GetCapture() : self->TargetAt(root, screen);
    const POINT client = ClientPoint(target, screen);
    win32::testing::MouseMove(target, client.x, client.y);
    // Ask for the next motion only once this one is read, so a slow window is not flooded.
    gdk_event_request_motions(event);
    return TRUE;
}

gboolean GtkPresenter::OnScroll(GtkWidget* widget, GdkEventScroll* event, gpointer data) {
    auto* self = static_cast<GtkPresenter*>(data);
    HWND root = self->ShownFor(widget);
    if (!root)
        return TRUE;
    int delta = 0;
    if (event->direction == GDK_SCROLL_UP)
        delta = WHEEL_DELTA;
    else if (event->direction == GDK_SCROLL_DOWN)
        delta = -WHEEL_DELTA;
    else if (event->direction == GDK_SCROLL_SMOOTH)
        delta = int(-event->delta_y * WHEEL_DELTA);
    if (delta == 0)
        return TRUE;
    const POINT screen = ScreenPoint(event->x_root, event->y_root);
    // The wheel goes to the focus window, as on the original system.
    HWND target = win32::testing::Focus() ? win32::testing::Focus() : self->TargetAt(root, screen);
    const POINT client = ClientPoint(target, screen);
    win32::testing::MouseWheel(target, client.x, client.y, delta);
    return TRUE;
}

gboolean GtkPresenter::OnLeave(GtkWidget* widget, GdkEventCrossing* event, gpointer data) {
    auto* self = static_cast<GtkPresenter*>(data);
    HWND root = self->ShownFor(widget);
    // Leaving into a child GDK window, or during a grab, is not leaving the window.
    if (!root || event->detail == GDK_NOTIFY_INFERIOR || event->mode != GDK_CROSSING_NORMAL)
        return FALSE;
    TRACKMOUSEEVENT query{};
    query.cbSize = sizeof query;
    query.dwFlags = TME_QUERY;
    TrackMouseEvent(&query);
    if ((query.dwFlags & TME_LEAVE) && query.hwndTrack && GetAncestor(query.hwndTrack, GA_ROOT) == root) {
        TRACKMOUSEEVENT cancel{};
        cancel.cbSize = sizeof cancel;
        cancel.dwFlags = TME_CANCEL | TME_LEAVE;
        cancel.hwndTrack = query.hwndTrack;
        TrackMouseEvent(&cancel);
        PostMessageW(query.hwndTrack, WM_MOUSELEAVE, 0, 0);
    }
    return FALSE;
}

void GtkPresenter::PlaceImeWindow(Shown& shown) {
    HWND focus = win32::testing::Focus();
    POINT spot;
    int height;
    if (!focus || !win32::model::ImeSpot(focus, &spot, &height))
        return;
    RECT rect;
    GetWindowRect(shown.hwnd, &rect);
    GdkRectangle area{int(spot.x - rect.left), int(spot.y - rect.top), 1, height};
    gtk_im_context_set_cursor_location(shown.im, &area);
}

gboolean GtkPresenter::OnKey(GtkWidget* widget, GdkEventKey* event, gpointer data) {
    auto* self = static_cast<GtkPresenter*>(data);
    HWND root = self->ShownFor(widget);
    if (!root)
        return TRUE;
    // A page's web view that the person clicked into has the keyboard: GTK hands it the key.
    GtkWidget* focused = GTK_IS_WINDOW(widget) ? gtk_window_get_focus(GTK_WINDOW(widget)) : nullptr;
    if (focused != nullptr && focused != widget)
        return FALSE;
    Shown& shown = self->shown_[root];
    self->PlaceImeWindow(shown);
    const bool press = event->type == GDK_KEY_PRESS;
    if (press)
        self->focus_.PersonActed();
    const UINT vk = KeyMap::VirtualKey(event->keyval);
    self->inFilter_ = true;
    self->committed_.clear();
    const bool filtered = gtk_im_context_filter_keypress(shown.im, event);
    self->inFilter_ = false;
    std::string committed;
    committed.swap(self->committed_);
    const gunichar own = gdk_keyval_to_unicode(event->keyval);
    char ownUtf8[8] = {0};
    if (own)
        ownUtf8[g_unichar_to_utf8(own, ownUtf8)] = '\0';
    const bool ctrlOrAlt = event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK);
    // The plain input method commits an ordinary key's own character: that is still a key press.
    const bool plainKey = vk && !committed.empty() && committed == ownUtf8;
    if (filtered && !plainKey) {
        // The input method took the key: a composition, or text it made.
        if (!committed.empty())
            TypeCharacters(committed);
        return TRUE;
    }
    if (vk) {
        // A plain key: the model's TranslateMessage makes its character, as on the original system.
        if (press)
            win32::testing::KeyDown(nullptr, vk);
        else
            win32::testing::KeyUp(nullptr, vk);
    } else if (press && own && !ctrlOrAlt) {
        // A key the program has no code for still types its character.
        TypeCharacters(ownUtf8);
    }
    return TRUE;
}

HWND GtkPresenter::RootForIm(GtkIMContext* im) const {
    for (const auto& entry : shown_)
        if (entry.second.im == im)
            return entry.first;
    return nullptr;
}

// The pre-edit text goes to the window as the original system's input method hands it over; the
// focused rich-edit box shows it underlined at its caret, other controls leave it alone and take
// only the committed text, which always arrives as typed characters.
void GtkPresenter::OnPreeditChanged(GtkIMContext* im, gpointer data) {
    auto* self = static_cast<GtkPresenter*>(data);
    HWND root = self->RootForIm(im);
    if (!root)
        return;
    gchar* preedit = nullptr;
    gint cursor = 0;
    gtk_im_context_get_preedit_string(im, &preedit, nullptr, &cursor);
    const std::wstring text = preedit ? FromUtf8(preedit) : std::wstring();
    g_free(preedit);
    if (text.empty()) {
        self->EndComposition(root);
        return;
    }
    Shown& shown = self->shown_[root];
    if (!shown.composing) {
        shown.composing = true;
        SendMessageW(root, WM_IME_STARTCOMPOSITION, 0, 0);
    }
    win32::model::SetCompositionText(root, text, cursor);
    SendMessageW(root, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS);
}

void GtkPresenter::OnPreeditEnd(GtkIMContext* im, gpointer data) {
    auto* self = static_cast<GtkPresenter*>(data);
    if (HWND root = self->RootForIm(im))
        self->EndComposition(root);
}

void GtkPresenter::EndComposition(HWND root) {
    auto it = shown_.find(root);
    if (it == shown_.end() || !it->second.composing)
        return;
    it->second.composing = false;
    win32::model::SetCompositionText(root, std::wstring(), 0);
    SendMessageW(root, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS);
    SendMessageW(root, WM_IME_ENDCOMPOSITION, 0, 0);
}

void GtkPresenter::OnCommit(GtkIMContext* im, const gchar* text, gpointer data) {
    auto* self = static_cast<GtkPresenter*>(data);
    if (HWND root = self->RootForIm(im))
        self->EndComposition(root);
    if (self->inFilter_) {
        self->committed_ += text;
        return;
    }
    TypeCharacters(text);
}

void GtkPresenter::OnDropData(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                              GtkSelectionData* data, guint, guint time, gpointer presenter) {
    auto* self = static_cast<GtkPresenter*>(presenter);
    HWND root = self->ShownFor(widget);
    gchar** uris = gtk_selection_data_get_uris(data);
    if (!root || !uris) {
        g_strfreev(uris);
        gtk_drag_finish(context, FALSE, FALSE, time);
        return;
    }
    RECT rect;
    GetWindowRect(root, &rect);
    const POINT screen{rect.left + x, rect.top + y};
    // The innermost window under the drop that takes files gets them.
    HWND target = self->TargetAt(root, screen);
    while (target && !(GetWindowLongW(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
        target = GetParent(target);
    std::wstring names;
    for (gchar** uri = uris; *uri; ++uri) {
        gchar* path = g_filename_from_uri(*uri, nullptr, nullptr);
        if (path) {
            names += FromUtf8(path);
            names += L'\0';
            g_free(path);
        }
    }
    g_strfreev(uris);
    if (!target || names.empty()) {
        gtk_drag_finish(context, FALSE, FALSE, time);
        return;
    }
    names += L'\0';
    const size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (block) {
        auto* header = static_cast<DROPFILES*>(GlobalLock(block));
        header->pFiles = DWORD(sizeof(DROPFILES));
        header->pt = ClientPoint(target, screen);
        header->fWide = TRUE;
        std::memcpy(reinterpret_cast<BYTE*>(header) + sizeof(DROPFILES), names.data(),
                    names.size() * sizeof(wchar_t));
        GlobalUnlock(block);
        // The window frees it with DragFinish.
        if (!PostMessageW(target, WM_DROPFILES, WPARAM(block), 0))
            GlobalFree(block);
    }
    gtk_drag_finish(context, block != nullptr, FALSE, time);
}

void GtkPresenter::CursorChanged(HCURSOR cursor) {
    if (GetCurrentThreadId() != uiThread_)
        return;
    cursor_ = cursor;
    // The model's system cursors are their resource numbers over a base; unknown ones show the arrow.
    const uintptr_t id = reinterpret_cast<uintptr_t>(cursor) & 0xFFFF;
    const char* name = "default";
    switch (id) {
        case 32513:
            name = "text";
            break;
        case 32514:
            name = "wait";
            break;
        case 32515:
            name = "crosshair";
            break;
        case 32642:
            name = "nwse-resize";
            break;
        case 32643:
            name = "nesw-resize";
            break;
        case 32644:
            name = "ew-resize";
            break;
        case 32645:
            name = "ns-resize";
            break;
        case 32646:
            name = "move";
            break;
        case 32648:
            name = "not-allowed";
            break;
        case 32649:
            name = "pointer";
            break;
        case 32650:
            name = "progress";
            break;
        case 32651:
            name = "help";
            break;
        default:
            break;
    }
    if (!cursor)
        name = "none";
    GdkCursor* shape = gdk_cursor_new_from_name(gdk_display_get_default(), name);
    for (auto& entry : shown_) {
        if (GdkWindow* gdk = gtk_widget_get_window(entry.second.window))
            gdk_window_set_cursor(gdk, shape);
    }
    if (shape)
        g_object_unref(shape);
}

}  // namespace display
