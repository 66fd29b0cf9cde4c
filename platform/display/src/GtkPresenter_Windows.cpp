// The real windows: made for the model's top-level windows, painted from the model's surfaces, and
// telling the model when the window manager or the person moves, sizes, minimises or closes them.
#include "GtkPresenter.h"

#include "win32/gdi.h"
#include "win32/message.h"
#include "win32/testing.h"

#include <gdk/gdkx.h>

#include <algorithm>

namespace display {

namespace {

void PaintView(cairo_t* cr, const win32::gdi::PixelView& view, cairo_format_t format, int x, int y) {
    if (!view.bits || view.width <= 0 || view.height <= 0)
        return;
    // Layered pixels are premultiplied 0xAARRGGBB, as cairo's ARGB32 is.
    cairo_surface_t* surface = nullptr;
    if (!view.bottomUp) {
        surface =
            cairo_image_surface_create_for_data(view.bits, format, view.width, view.height, view.stride);
    } else {
        // Bottom-up: copy the lines in screen order.
        surface = cairo_image_surface_create(format, view.width, view.height);
        unsigned char* dst = cairo_image_surface_get_data(surface);
        const int dstStride = cairo_image_surface_get_stride(surface);
        cairo_surface_flush(surface);
        for (int row = 0; row < view.height; ++row) {
            std::copy_n(reinterpret_cast<unsigned char*>(view.At(0, row)), size_t(view.width) * 4,
                        dst + size_t(row) * size_t(dstStride));
        }
        cairo_surface_mark_dirty(surface);
    }
    cairo_set_source_surface(cr, surface, x, y);
    cairo_paint(cr);
    cairo_surface_destroy(surface);
}

// Children are drawn over their parent, bottom of the z-order first.
void PaintChildren(cairo_t* cr, HWND parent, POINT rootOrigin) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        HWND child = *it;
        if (!IsWindowVisible(child))
            continue;
        POINT origin{0, 0};
        ClientToScreen(child, &origin);
        RECT client;
        GetClientRect(child, &client);
        cairo_save(cr);
        cairo_rectangle(cr, origin.x - rootOrigin.x, origin.y - rootOrigin.y, client.right, client.bottom);
        cairo_clip(cr);
        win32::gdi::PixelView view;
        if (win32::gdi::GetWindowSurface(child, &view))
            PaintView(cr, view, CAIRO_FORMAT_RGB24, origin.x - rootOrigin.x, origin.y - rootOrigin.y);
        cairo_restore(cr);
        PaintChildren(cr, child, rootOrigin);
    }
}

bool IsColourKeyed(const win32::gdi::LayeredState& state) {
    return (state.attributesSet && (state.attributeFlags & LWA_COLORKEY)) ||
           (state.updated && (state.updateFlags & ULW_COLORKEY));
}

COLORREF KeyOf(const win32::gdi::LayeredState& state) {
    return state.updated && (state.updateFlags & ULW_COLORKEY) ? state.updateKey : state.key;
}

uint32_t KeyPixel(COLORREF key) {
    return (uint32_t(GetRValue(key)) << 16) | (uint32_t(GetGValue(key)) << 8) | uint32_t(GetBValue(key));
}

}  // namespace

GtkWidget* GtkPresenter::NewRealWindow(bool popup, bool rgba) {
    GtkWidget* window = gtk_window_new(popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_widget_set_app_paintable(window, TRUE);
    gtk_widget_set_size_request(window, 1, 1);
    gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
    if (rgba)
        gtk_widget_set_visual(window, gdk_screen_get_rgba_visual(gtk_widget_get_screen(window)));
    gtk_widget_add_events(window, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                      GDK_SCROLL_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_ENTER_NOTIFY_MASK |
                                      GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK |
                                      GDK_STRUCTURE_MASK);
    g_signal_connect(window, "draw", G_CALLBACK(OnDraw), this);
    g_signal_connect(window, "configure-event", G_CALLBACK(OnConfigure), this);
    g_signal_connect(window, "window-state-event", G_CALLBACK(OnWindowState), this);
    g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(window, "focus-in-event", G_CALLBACK(OnFocusIn), this);
    g_signal_connect(window, "focus-out-event", G_CALLBACK(OnFocusOut), this);
    g_signal_connect(window, "button-press-event", G_CALLBACK(OnButton), this);
    g_signal_connect(window, "button-release-event", G_CALLBACK(OnButton), this);
    g_signal_connect(window, "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(window, "scroll-event", G_CALLBACK(OnScroll), this);
    g_signal_connect(window, "leave-notify-event", G_CALLBACK(OnLeave), this);
    g_signal_connect(window, "key-press-event", G_CALLBACK(OnKey), this);
    g_signal_connect(window, "key-release-event", G_CALLBACK(OnKey), this);
    gtk_widget_realize(window);
    return window;
}

void GtkPresenter::MakeSpares() {
    for (int kind = 0; kind < kSpareKinds; ++kind) {
        while (spares_[kind].size() < kSpareCounts[kind]) {
            GtkWidget* w = NewRealWindow(kind == kSparePopup, false);
            // A real window's first show costs GTK most of a millisecond of round trips and set-up that
            // later shows skip. A popup is nobody's business but ours: it goes through its first show
            // here, off the screen, unseen.
            if (kind == kSparePopup) {
                gtk_window_move(GTK_WINDOW(w), kOffScreen, kOffScreen);
                gtk_widget_show(w);
                gtk_widget_hide(w);
            }
            spares_[kind].push_back(w);
        }
    }
}

void GtkPresenter::MakeSparesSoon() {
    if (spareSource_ != 0)
        return;
    // Once the burst of work that made a window is over, so the spare costs nobody a wait.
    spareSource_ = g_timeout_add_full(
        G_PRIORITY_LOW, kSpareDelayMs,
        [](gpointer self) {
            auto* presenter = static_cast<GtkPresenter*>(self);
            presenter->spareSource_ = 0;
            if (!presenter->TakeDisplayLoss())
                presenter->MakeSpares();
            return gboolean(G_SOURCE_REMOVE);
        },
        this, nullptr);
}

GtkPresenter::Shown* GtkPresenter::Create(HWND hwnd, const win32::testing::WindowInfo& info) {
    Shown shown;
    shown.hwnd = hwnd;
    const bool tool = info.exStyle & WS_EX_TOOLWINDOW;
    // Menus, drop lists, tips and shadows sit exactly where the program puts them, above everything; so
    // does a tool window that never takes the keyboard, as a search's drop-down under its box: a window
    // manager would only take the time to frame, place and focus what wants none of it.
    shown.popup = tool && (info.topmost || (info.exStyle & WS_EX_NOACTIVATE));
    shown.rgba = (info.exStyle & WS_EX_LAYERED) && composited_ &&
                 gdk_screen_get_rgba_visual(gdk_screen_get_default()) != nullptr;
    // The real window of a window's first show was made and realised ahead, at idle, when one of its
    // kind waits: making it here would cost the show a millisecond or two.
    std::vector<GtkWidget*>& spares = spares_[shown.popup ? kSparePopup : kSpareToplevel];
    if (!shown.rgba && !spares.empty()) {
        shown.window = spares.back();
        spares.pop_back();
    } else {
        shown.window = NewRealWindow(shown.popup, shown.rgba);
    }
    MakeSparesSoon();
    GtkWidget* window = shown.window;
    // A tool window stays off the task bar, and is otherwise an ordinary window: the program's main
    // panel is one. Typed as a utility window, window managers would keep it above all the program's
    // other windows, its chat windows behind it.
    if (tool) {
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
        gtk_window_set_skip_pager_hint(GTK_WINDOW(window), TRUE);
    }
    if (info.exStyle & WS_EX_NOACTIVATE)
        gtk_window_set_accept_focus(GTK_WINDOW(window), FALSE);
    if (info.exStyle & WS_EX_ACCEPTFILES) {
        static GtkTargetEntry uris = {const_cast<gchar*>("text/uri-list"), 0, 0};
        gtk_drag_dest_set(window, GTK_DEST_DEFAULT_ALL, &uris, 1, GDK_ACTION_COPY);
        g_signal_connect(window, "drag-data-received", G_CALLBACK(OnDropData), this);
    }
    shown.im = gtk_im_multicontext_new();
    g_signal_connect(shown.im, "commit", G_CALLBACK(OnCommit), this);
    g_signal_connect(shown.im, "preedit-changed", G_CALLBACK(OnPreeditChanged), this);
    g_signal_connect(shown.im, "preedit-end", G_CALLBACK(OnPreeditEnd), this);
    if (info.exStyle & WS_EX_TRANSPARENT) {
        // Clicks go through to whatever is below, as they do through a transparent window.
        cairo_region_t* none = cairo_region_create();
        gdk_window_input_shape_combine_region(gtk_widget_get_window(window), none, 0, 0);
        cairo_region_destroy(none);
    }
    gtk_im_context_set_client_window(shown.im, gtk_widget_get_window(window));
    SetFrameSync(shown, frameSyncManaged_);
    // The model's small icon becomes the window's icon once the drawing layer can give its pixels.
    byWidget_[window] = hwnd;
    auto placed = shown_.emplace(hwnd, shown);
    return &placed.first->second;
}

void GtkPresenter::Destroy(HWND hwnd) {
    auto it = shown_.find(hwnd);
    if (it == shown_.end())
        return;
    Shown& shown = it->second;
    focus_.Forget(hwnd);
    byWidget_.erase(shown.window);
    if (shown.im) {
        gtk_im_context_set_client_window(shown.im, nullptr);
        g_object_unref(shown.im);
    }
    if (shown.cursor)
        g_object_unref(shown.cursor);
    gtk_widget_destroy(shown.window);
    shown_.erase(it);
}

// Without a compositor, colour-keyed windows and layered windows with per-pixel alpha are cut to the
// shape of their visible pixels instead.
void GtkPresenter::ApplyShape(Shown& shown) {
    win32::gdi::LayeredState state;
    if (!win32::gdi::GetLayeredState(shown.hwnd, &state))
        return;
    const bool keyed = IsColourKeyed(state);
    const bool alpha = state.updated && (state.updateFlags & ULW_ALPHA);
    if (shown.rgba && !keyed)
        return;
    if (!keyed && !alpha)
        return;
    GdkWindow* gdk = gtk_widget_get_window(shown.window);
    if (!gdk)
        return;
    cairo_region_t* region = cairo_region_create();
    const uint32_t key = KeyPixel(KeyOf(state));
    auto addRuns = [&](int width, int height, auto pixelAt) {
        for (int y = 0; y < height; ++y) {
            int x = 0;
            while (x < width) {
                while (x < width && !pixelAt(x, y))
                    ++x;
                int start = x;
                while (x < width && pixelAt(x, y))
                    ++x;
                if (x > start) {
                    cairo_rectangle_int_t run{start, y, x - start, 1};
                    cairo_region_union_rectangle(region, &run);
                }
            }
        }
    };
    if (state.updated) {
        addRuns(state.width, state.height, [&](int x, int y) {
            uint32_t p = state.pixels[size_t(y) * size_t(state.width) + size_t(x)];
            return keyed ? (p & 0xFFFFFF) != key : (p >> 24) >= 0x80;
        });
    } else {
        win32::gdi::PixelView view;
        if (!win32::gdi::GetWindowSurface(shown.hwnd, &view)) {
            cairo_region_destroy(region);
            return;
        }
        addRuns(view.width, view.height, [&](int x, int y) { return (*view.At(x, y) & 0xFFFFFF) != key; });
    }
    gdk_window_shape_combine_region(gdk, region, 0, 0);
    gdk_window_input_shape_combine_region(gdk, region, 0, 0);
    cairo_region_destroy(region);
}

gboolean GtkPresenter::OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    auto* self = static_cast<GtkPresenter*>(data);
    HWND hwnd = self->ShownFor(widget);
    if (!hwnd || !IsWindow(hwnd))
        return TRUE;
    Shown& shown = self->shown_[hwnd];
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (shown.rgba) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_paint(cr);
    }
    win32::gdi::LayeredState state;
    const bool layered = win32::gdi::GetLayeredState(hwnd, &state);
    RECT windowRect;
    GetWindowRect(hwnd, &windowRect);
    POINT clientOrigin{0, 0};
    ClientToScreen(hwnd, &clientOrigin);
    POINT rootOrigin{windowRect.left, windowRect.top};
    if (layered && state.updated) {
        std::vector<uint32_t> pixels = state.pixels;
        if (IsColourKeyed(state)) {
            const uint32_t key = KeyPixel(KeyOf(state));
            for (uint32_t& p : pixels)
                p = (p & 0xFFFFFF) == key ? 0 : (p | 0xFF000000u);
        } else if (!(state.updateFlags & ULW_ALPHA) || !shown.rgba) {
            for (uint32_t& p : pixels)
                p |= 0xFF000000u;
        }
        win32::gdi::PixelView view;
        view.bits = reinterpret_cast<BYTE*>(pixels.data());
        view.width = state.width;
        view.height = state.height;
        view.stride = state.width * 4;
        PaintView(cr, view, shown.rgba ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, 0, 0);
    } else {
        win32::gdi::PixelView view;
        if (win32::gdi::GetWindowSurface(hwnd, &view)) {
            PaintView(cr, view, CAIRO_FORMAT_RGB24, clientOrigin.x - rootOrigin.x,
                      clientOrigin.y - rootOrigin.y);
        }
        PaintChildren(cr, hwnd, rootOrigin);
    }
    cairo_restore(cr);
    if (layered && (state.attributeFlags & LWA_ALPHA))
        gtk_widget_set_opacity(widget, state.alpha / 255.0);
    // Embedded views (a web page) are real widgets inside the window, drawn over the model's picture.
    if (GtkWidget* embedded = gtk_bin_get_child(GTK_BIN(widget)))
        gtk_container_propagate_draw(GTK_CONTAINER(widget), embedded, cr);
    return TRUE;
}

gboolean GtkPresenter::OnConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
    auto* self = static_cast<GtkPresenter*>(data);
    HWND hwnd = self->ShownFor(widget);
    if (!hwnd)
        return FALSE;
    Shown& shown = self->shown_[hwnd];
    // Under a window manager a move of the frame comes as its own sent event; one from the server that
    // sizes nothing comes of putting the window into its frame, while a new window is still being
    // placed (the frame at the screen's corner first). Taken as a move, the model would stand where
    // the window is not, and clicks aimed by it would land beside it.
    const bool managed = !shown.popup && self->WindowManagerRuns();
    const bool sized = event->width != shown.rect.right - shown.rect.left ||
                       event->height != shown.rect.bottom - shown.rect.top;
    int x = event->x, y = event->y;
    if (!event->send_event && !sized && self->WindowManagerRuns()) {
        x = shown.rect.left;
        y = shown.rect.top;
    } else if (managed) {
        // The event has the window's own place on the screen; the model's place is that of the frame a
        // reparenting window manager puts round it, however far the frame's border reaches. Asking the
        // server where the frame is takes round trips, made only when the answer is used. Without a
        // window manager, and for the windows it leaves alone, there is no frame to ask about.
        GdkWindow* gdk = gtk_widget_get_window(widget);
        int frameX = 0, frameY = 0, ownX = 0, ownY = 0;
        gdk_window_get_root_origin(gdk, &frameX, &frameY);
        gdk_window_get_origin(gdk, &ownX, &ownY);
        x -= ownX - frameX;
        y -= ownY - frameY;
    }
    RECT now{x, y, x + event->width, y + event->height};
    if (shown.iconic || shown.zoomed ||
        (now.left == shown.rect.left && now.top == shown.rect.top && now.right == shown.rect.right &&
         now.bottom == shown.rect.bottom))
        return FALSE;
    shown.rect = now;
    RECT model;
    GetWindowRect(hwnd, &model);
    if (model.left != now.left || model.top != now.top || model.right != now.right ||
        model.bottom != now.bottom) {
        // The person or the window manager moved it: the model hears WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE.
        SetWindowPos(hwnd, nullptr, now.left, now.top, now.right - now.left, now.bottom - now.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return FALSE;
}

gboolean GtkPresenter::OnWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer data) {
    auto* self = static_cast<GtkPresenter*>(data);
    HWND hwnd = self->ShownFor(widget);
    if (!hwnd)
        return FALSE;
    Shown& shown = self->shown_[hwnd];
    // A window we took off the screen (hidden, or minimised without a window manager) reports itself
    // withdrawn: that is no restore.
    if (!shown.mapped)
        return FALSE;
    const bool iconic = event->new_window_state & GDK_WINDOW_STATE_ICONIFIED;
    const bool zoomed = event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED;
    if (iconic != shown.iconic && iconic != bool(IsIconic(hwnd))) {
        shown.iconic = iconic;
        ShowWindow(hwnd, iconic ? SW_SHOWMINNOACTIVE : SW_RESTORE);
    }
    if (!iconic && zoomed != shown.zoomed && zoomed != bool(IsZoomed(hwnd))) {
        shown.zoomed = zoomed;
        ShowWindow(hwnd, zoomed ? SW_MAXIMIZE : SW_RESTORE);
    }
    return FALSE;
}

gboolean GtkPresenter::OnDelete(GtkWidget* widget, GdkEvent*, gpointer data) {
    auto* self = static_cast<GtkPresenter*>(data);
    // Closing from the task bar or the window manager is the system menu's Close: the program decides.
    if (HWND hwnd = self->ShownFor(widget))
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
}

gboolean GtkPresenter::OnFocusIn(GtkWidget* widget, GdkEventFocus*, gpointer data) {
    auto* self = static_cast<GtkPresenter*>(data);
    HWND hwnd = self->ShownFor(widget);
    if (!hwnd)
        return FALSE;
    Shown& shown = self->shown_[hwnd];
    gtk_im_context_focus_in(shown.im);
    self->PlaceImeWindow(shown);
    {
        // Coming to the front ends a flash that waits for it.
        std::lock_guard<std::mutex> guard(self->pendingLock_);
        self->dirty_.emplace(hwnd, false);
    }
    // Our own request coming back, or news older than it, would start the two sides chasing each
    // other's stale focus.
    if (!self->focus_.ShouldFollow(hwnd, self->lastSerial_, g_get_monotonic_time() / 1000))
        return FALSE;
    if (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE)
        return FALSE;
    self->lastActive_ = hwnd;
    if (win32::testing::ActiveWindow() != hwnd)
        SetActiveWindow(hwnd);
    return FALSE;
}

gboolean GtkPresenter::OnFocusOut(GtkWidget* widget, GdkEventFocus*, gpointer data) {
    auto* self = static_cast<GtkPresenter*>(data);
    HWND hwnd = self->ShownFor(widget);
    if (!hwnd)
        return FALSE;
    gtk_im_context_focus_out(self->shown_[hwnd].im);
    // Where it went is known once the events in hand are handled.
    self->focusLeft_ = true;
    return FALSE;
}

void GtkPresenter::FollowFocusLeaving() {
    if (!focusLeft_)
        return;
    focusLeft_ = false;
    // Without a window manager the keyboard follows the pointer about, in and out of our windows; and
    // while our own request is under way the keyboard passes between them.
    if (!WindowManagerRuns() || !focus_.MayAsk(g_get_monotonic_time() / 1000))
        return;
    for (const auto& entry : shown_) {
        if (entry.second.mapped && gtk_window_is_active(GTK_WINDOW(entry.second.window)))
            return;
    }
    if (!win32::testing::ActiveWindow())
        return;
    lastActive_ = nullptr;
    SetActiveWindow(nullptr);
}

}  // namespace display
