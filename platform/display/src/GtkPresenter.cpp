// Opening the display, the one wait of the UI thread, and keeping the real windows in step with the
// model's window table.
#include "GtkPresenter.h"

#include "WideText.h"

#include "win32/gdi.h"
#include "win32/message.h"
#include "win32/testing.h"

#include <gdk/gdkx.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace display {

namespace {

// Windows far larger than any screen would exhaust the server; nothing is smaller than a pixel.
constexpr int kMinWindowSide = 1;
constexpr int kMaxWindowSide = 16384;

int ClampSide(LONG side) {
    return std::max(kMinWindowSide, std::min<int>(int(side), kMaxWindowSide));
}

std::atomic<void (*)()> g_lostHandler{nullptr};
std::atomic<bool> g_lost{false};

int OnDisplayLost(Display*) {
    // Each connection of the process reports it; it is said once.
    static std::atomic<bool> said{false};
    if (!said.exchange(true)) {
        std::fputs("Korvane: the connection to the display was lost; closing.\n", stderr);
        std::fflush(stderr);
    }
    // Without anyone to close the program in order, nothing can go on without the display.
    if (!g_lostHandler.load())
        _exit(1);
    return 0;
}

}  // namespace

// Xlib's last word on a lost connection, instead of ending the process. It may come in the middle of
// any call into Xlib, the model's lock held: the UI thread's loop is only woken, and hands the model to
// the headless presenter when it next comes round (TakeDisplayLoss).
void GtkPresenter::OnDisplayLostExit(Display*, void* self) {
    if (!g_lost.exchange(true))
        static_cast<GtkPresenter*>(self)->Wake();
}

bool GtkPresenter::TakeDisplayLoss() {
    if (!g_lost.load())
        return false;
    if (!lossTaken_) {
        lossTaken_ = true;
        win32::InstallPresenter(nullptr);
        win32::SetDialogPresenter(nullptr);
        if (void (*handler)() = g_lostHandler.load())
            handler();
    }
    return true;
}

namespace {

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

GtkPresenter::GtkPresenter() = default;

GtkPresenter::~GtkPresenter() {
    if (spareSource_)
        g_source_remove(spareSource_);
    if (observer_)
        win32::model::RemoveWindowObserver(observer_);
    if (wakeFd_ >= 0)
        close(wakeFd_);
}

bool GtkPresenter::Open(std::string* why) {
    // Only X11: the window placement, global hot keys and idle time the program relies on need it. On
    // a Wayland session that is XWayland, whatever backend the session asks GTK programs for; the
    // programs this one starts still get the session's choice.
    gdk_set_allowed_backends("x11");
    const gchar* asked = g_getenv("GDK_BACKEND");
    const std::string sessionBackend = asked ? asked : "";
    g_unsetenv("GDK_BACKEND");
    // No window here draws with GL (the browser's pages are drawn without its compositor), yet GDK
    // sets up GLX as it opens the screen, to choose its visuals: without a GPU that maps the software
    // renderer and its compiler, some 50 MB. The programs this one starts keep the session's choice.
    const gchar* askedGl = g_getenv("GDK_GL");
    const std::string sessionGl = askedGl ? askedGl : "";
    g_setenv("GDK_GL", "disable", TRUE);
    const bool opened = gtk_init_check(nullptr, nullptr);
    if (asked)
        g_setenv("GDK_BACKEND", sessionBackend.c_str(), TRUE);
    if (askedGl)
        g_setenv("GDK_GL", sessionGl.c_str(), TRUE);
    else
        g_unsetenv("GDK_GL");
    if (!opened) {
        const char* name = std::getenv("DISPLAY");
        *why = std::string("cannot open the display ") + (name && *name ? name : "(DISPLAY is not set)");
        return false;
    }
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) {
        *why = "the display is not an X11 display";
        return false;
    }
    xdisplay_ = GDK_DISPLAY_XDISPLAY(display);
    XSetIOErrorHandler(OnDisplayLost);
    XSetIOErrorExitHandler(xdisplay_, OnDisplayLostExit, this);
    composited_ = gdk_screen_is_composited(gdk_screen_get_default());

    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) {
        *why = "cannot make the wake-up descriptor";
        return false;
    }
    wakeSource_ = g_unix_fd_add(wakeFd_, G_IO_IN, OnWake, this);
    uiThread_ = GetCurrentThreadId();
    gdk_window_add_filter(nullptr, OnXEvent, this);
    // The window manager's coming and going is heard of on the root window.
    GdkWindow* root = gdk_get_default_root_window();
    gdk_window_set_events(root, GdkEventMask(gdk_window_get_events(root) | GDK_PROPERTY_CHANGE_MASK));
    windowManager_ = std::make_unique<WindowManagerWatch>(xdisplay_);
    gdk_window_add_filter(
        nullptr,
        +[](GdkXEvent* xevent, GdkEvent*, gpointer self) {
            static_cast<GtkPresenter*>(self)->windowManager_->Take(*static_cast<XEvent*>(xevent));
            return GDK_FILTER_CONTINUE;
        },
        this);
    TakeScreenGeometry();
    // Double clicks take the desktop's interval.
    gint doubleClickMs = 0;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &doubleClickMs, nullptr);
    if (doubleClickMs > 0)
        SetDoubleClickTime(UINT(doubleClickMs));
    // Monitors plugged in or rearranged: the virtual screen follows.
    g_signal_connect(gdk_screen_get_default(), "monitors-changed", G_CALLBACK(+[](GdkScreen*, gpointer self) {
                         static_cast<GtkPresenter*>(self)->TakeScreenGeometry();
                     }),
                     this);

    observer_ = win32::model::AddWindowObserver(
        [this](win32::model::WindowEvent event, HWND hwnd) { OnModelEvent(event, hwnd); });
    // Windows that existed before the presenter started.
    for (const win32::testing::WindowInfo& info : win32::testing::Windows())
        OnModelEvent(win32::model::WindowEvent::Shown, info.hwnd);
    return true;
}

void GtkPresenter::Install() {
    win32::InstallPresenter(this);
    win32::SetDialogPresenter(this);
    InstallSoundPlayer();
}

void GtkPresenter::TakeScreenGeometry() {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    if (!primary)
        primary = gdk_display_get_monitor(display, 0);
    if (!primary)
        return;
    GdkRectangle geometry, work;
    monitors_.clear();
    for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        gdk_monitor_get_geometry(monitor, &geometry);
        gdk_monitor_get_workarea(monitor, &work);
        monitors_.push_back(
            {RECT{geometry.x, geometry.y, geometry.x + geometry.width, geometry.y + geometry.height},
             RECT{work.x, work.y, work.x + work.width, work.y + work.height}});
    }
    gdk_monitor_get_geometry(primary, &geometry);
    gdk_monitor_get_workarea(primary, &work);
    win32::testing::SetScreenSize(geometry.x + geometry.width, geometry.y + geometry.height);
    RECT area{work.x, work.y, work.x + work.width, work.y + work.height};
    SystemParametersInfoW(SPI_SETWORKAREA, 0, &area, 0);
}

// ---- The message loop ----

gboolean GtkPresenter::OnWake(gint fd, GIOCondition, gpointer) {
    uint64_t count;
    while (read(fd, &count, sizeof count) > 0) {
    }
    return G_SOURCE_CONTINUE;
}

void GtkPresenter::Wake() {
    const uint64_t one = 1;
    if (wakeFd_ >= 0) {
        ssize_t written = write(wakeFd_, &one, sizeof one);
        (void)written;  // a full counter already wakes the loop
    }
}

void GtkPresenter::DispatchPending() {
    Sync();
    if (TakeDisplayLoss())
        return;
    // Bounded, so a flood of events cannot keep a peek from returning.
    for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    Sync();
}

gboolean StopWaiting(gpointer flag) {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
}

void GtkPresenter::WaitForEvents(int64_t timeoutMs) {
    Sync();
    // The display is gone: the model waits in the headless presenter from now on.
    if (TakeDisplayLoss())
        return;
    bool timedOut = false;
    guint timer = 0;
    if (timeoutMs >= 0)
        timer = g_timeout_add(guint(std::min<int64_t>(timeoutMs, G_MAXINT)), StopWaiting, &timedOut);
    g_main_context_iteration(nullptr, TRUE);
    if (timer && !timedOut)
        g_source_remove(timer);
    Sync();
}

bool GtkPresenter::WaitUntil(const bool& done, int timeoutMs) {
    bool timedOut = false;
    guint timer = g_timeout_add(guint(timeoutMs), StopWaiting, &timedOut);
    while (!done && !timedOut)
        g_main_context_iteration(nullptr, TRUE);
    if (!timedOut)
        g_source_remove(timer);
    return done;
}

// ---- Model events ----

void GtkPresenter::OnModelEvent(win32::model::WindowEvent event, HWND hwnd) {
    using win32::model::WindowEvent;
    // Painting shows only what was invalidated; what changes the window's place, size or looks shows
    // it whole.
    const bool invalidated = event == WindowEvent::Invalidated;
    const bool whole = !invalidated && event != WindowEvent::Text && event != WindowEvent::Flashed &&
                       event != WindowEvent::ZOrder && event != WindowEvent::Enabled;
    Damage damage{hwnd, invalidated ? GetAncestor(hwnd, GA_ROOT) : nullptr, RECT{}};
    RECT update;
    // The same event reports validation: with nothing waiting to be painted there is nothing to show.
    if (damage.root && win32::testing::PendingPaint(hwnd, &update)) {
        POINT origin{update.left, update.top};
        ClientToScreen(hwnd, &origin);
        RECT rootRect;
        GetWindowRect(damage.root, &rootRect);
        OffsetRect(&update, origin.x - update.left - rootRect.left, origin.y - update.top - rootRect.top);
        damage.rect = update;
    } else {
        damage.root = nullptr;
    }
    {
        std::lock_guard<std::mutex> guard(pendingLock_);
        if (event == WindowEvent::ZOrder || event == WindowEvent::Shown)
            zorderDirty_ = true;
        if (!invalidated)
            dirty_[hwnd] = dirty_[hwnd] || whole;
        if (damage.root)
            damage_.push_back(damage);
    }
    if (GetCurrentThreadId() != uiThread_)
        Wake();
}

void SetDisplayLostHandler(void (*handler)()) {
    g_lostHandler.store(handler);
}

bool DisplayWasLost() {
    return g_lost.load();
}

void GtkPresenter::Sync() {
    // A connection that is gone takes no more requests.
    if (TakeDisplayLoss())
        return;
    std::map<HWND, bool> dirty;
    bool zorder;
    bool publish;
    std::vector<win32::ClipboardItem> items;
    {
        std::lock_guard<std::mutex> guard(pendingLock_);
        dirty.swap(dirty_);
        zorder = zorderDirty_;
        zorderDirty_ = false;
        publish = clipboardPending_;
        clipboardPending_ = false;
        items.swap(pendingClipboard_);
    }
    for (const auto& entry : dirty)
        SyncWindow(entry.first, entry.second);
    {
        // A window that waited for its first paint takes its place among the others as it is mapped.
        std::lock_guard<std::mutex> guard(pendingLock_);
        zorder = zorder || zorderDirty_;
        zorderDirty_ = false;
    }
    if (zorder)
        SyncZOrder();
    if (publish)
        PublishNow(items);
    FollowFocusLeaving();
    FollowMenuGrab();
    FollowFrameSync();
    // A new activation of the model brings the real window to the front and gives it the keyboard;
    // one the server told us of is there already. A window about to be shown is presented once mapped.
    // While an earlier request is unanswered the latest activation waits its turn.
    HWND active = win32::testing::ActiveWindow();
    if (active != lastActive_) {
        auto it = shown_.find(active);
        if (it != shown_.end() && it->second.mapped) {
            const bool presentable =
                !it->second.popup && !(GetWindowLongW(active, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
            if (!presentable) {
                lastActive_ = active;
            } else if (focus_.MayAsk(g_get_monotonic_time() / 1000)) {
                lastActive_ = active;
                Present(it->second);
            }
        } else if (!active || !IsWindowVisible(active)) {
            lastActive_ = active;
        }
    }
    FlushDamage();
}

void GtkPresenter::Present(Shown& shown) {
    focus_.Asked(shown.hwnd, NextRequest(xdisplay_), g_get_monotonic_time() / 1000);
    // The window manager gives the focus to a request made on behalf of the person's latest input,
    // and keeps it from a request without a time. While the program has the keyboard, handing it from
    // one of its windows to another is the program's own business: now is the time.
    guint32 time = gdk_x11_display_get_user_time(gdk_display_get_default());
    bool ours = false;
    for (const auto& entry : shown_)
        ours = ours || (entry.second.mapped && gtk_window_is_active(GTK_WINDOW(entry.second.window)));
    if (ours)
        time = gdk_x11_get_server_time(gtk_widget_get_window(shown.window));
    gtk_window_present_with_time(GTK_WINDOW(shown.window), time ? time : GDK_CURRENT_TIME);
    // Presenting raises the window over everything, the windows it owns too; without a window manager
    // to keep them above it (a modal dialog's cropper, its pickers), the model's order is put back.
    if (!WindowManagerRuns())
        SyncZOrder();
    // Unanswered, the request lapses: the loop comes round then to send what waits.
    g_timeout_add(
        guint(FocusRequests::kAnswerMs + 1), [](gpointer) { return gboolean(G_SOURCE_REMOVE); }, nullptr);
}

void GtkPresenter::SyncWindow(HWND hwnd, bool whole) {
    win32::testing::WindowInfo info;
    if (!win32::testing::GetWindowInfo(hwnd, &info)) {
        Destroy(hwnd);
        return;
    }
    if (info.parent) {
        // A child's changes show through its top-level window.
        if (whole)
            RedrawWhenPainted(hwnd, GetAncestor(hwnd, GA_ROOT));
        return;
    }
    auto it = shown_.find(hwnd);
    // A click-through layered window can only be a shadow or a glow: without a compositor it would
    // show as a dark block, so it is not shown at all.
    const bool decorationOnly =
        (info.exStyle & WS_EX_LAYERED) && (info.exStyle & WS_EX_TRANSPARENT) && !composited_;
    // Without a window manager nobody takes a minimised window off the screen: it is hidden until it
    // is restored.
    const bool minimisedAlone = info.iconic && !WindowManagerRuns();
    if (!info.visible || decorationOnly || minimisedAlone) {
        if (it != shown_.end())
            it->second.iconic = minimisedAlone;
        if (it != shown_.end() && it->second.mapped) {
            gtk_widget_hide(it->second.window);
            it->second.mapped = false;
        }
        return;
    }
    Shown* shown = it != shown_.end() ? &it->second : Create(hwnd, info);
    if (!shown)
        return;
    if (shown->title != info.text) {
        shown->title = info.text;
        gtk_window_set_title(GTK_WINDOW(shown->window), ToUtf8(info.text).c_str());
    }
    if (shown->owner != info.owner) {
        shown->owner = info.owner;
        GtkWidget* owner = RealWindow(info.owner);
        gtk_window_set_transient_for(GTK_WINDOW(shown->window), owner ? GTK_WINDOW(owner) : nullptr);
    }
    if (shown->topmost != info.topmost) {
        shown->topmost = info.topmost;
        gtk_window_set_keep_above(GTK_WINDOW(shown->window), info.topmost);
    }
    RECT rect = OnWorkArea(*shown, info);
    if (!info.iconic && !info.zoomed && !SameRect(rect, shown->rect)) {
        const bool resized = rect.right - rect.left != shown->rect.right - shown->rect.left ||
                             rect.bottom - rect.top != shown->rect.bottom - shown->rect.top;
        shown->rect = rect;
        gtk_window_move(GTK_WINDOW(shown->window), rect.left, rect.top);
        gtk_window_resize(GTK_WINDOW(shown->window), rect.right - rect.left, rect.bottom - rect.top);
        if (resized)
            ApplyShape(*shown);
    }
    if (!shown->mapped && WaitsForFirstPaint(*shown, whole))
        return;
    if (!shown->mapped) {
        shown->mapped = true;
        // Mapped, it stands over every other window; one that waited for its paint while the model put
        // windows over it takes its place under them.
        if (shown->firstPaintBy != 0 && ShownUnderAnother(hwnd)) {
            std::lock_guard<std::mutex> guard(pendingLock_);
            zorderDirty_ = true;
        }
        shown->firstPaintBy = 0;
        gtk_widget_show(shown->window);
        ApplyShape(*shown);
    }
    if (shown->iconic != info.iconic) {
        shown->iconic = info.iconic;
        if (info.iconic)
            gtk_window_iconify(GTK_WINDOW(shown->window));
        else
            gtk_window_deiconify(GTK_WINDOW(shown->window));
    }
    if (shown->zoomed != info.zoomed) {
        shown->zoomed = info.zoomed;
        if (info.zoomed)
            gtk_window_maximize(GTK_WINDOW(shown->window));
        else
            gtk_window_unmaximize(GTK_WINDOW(shown->window));
    }
    // FlashWindowEx: the urgency hint until the window is active or the flash is stopped.
    bool urgent = false;
    for (const win32::testing::FlashRecord& flash : win32::testing::Flashes()) {
        if (flash.hwnd == hwnd)
            urgent = flash.flags != FLASHW_STOP;
    }
    if (urgent && win32::testing::ActiveWindow() == hwnd)
        urgent = false;
    if (shown->urgent != urgent) {
        shown->urgent = urgent;
        gtk_window_set_urgency_hint(GTK_WINDOW(shown->window), urgent);
    }
    if (whole)
        RedrawWhenPainted(hwnd, hwnd);
}

bool GtkPresenter::ShownUnderAnother(HWND hwnd) const {
    for (HWND above : win32::testing::TopLevelZOrder()) {
        if (above == hwnd)
            return false;
        auto it = shown_.find(above);
        if (it != shown_.end() && it->second.mapped)
            return true;
    }
    return false;
}

// Mapped before the model has painted it, a window's first frame would be an empty picture, drawn again
// a moment later: the work of a frame for nothing, and a flash. It waits for its paint, a little at most.
// The windows a window manager manages are mapped at once: it frames, places and stacks them in its own
// time, and draws none of them before.
bool GtkPresenter::WaitsForFirstPaint(Shown& shown, bool whole) {
    if ((!shown.popup && WindowManagerRuns()) || !win32::testing::PendingPaint(shown.hwnd))
        return false;
    const int64_t now = g_get_monotonic_time() / 1000;
    if (shown.firstPaintBy == 0) {
        shown.firstPaintBy = now + kFirstPaintWaitMs;
        // A loop asleep by then wakes to put it on the screen.
        g_timeout_add(
            guint(kFirstPaintWaitMs + 1), [](gpointer) { return gboolean(G_SOURCE_REMOVE); }, nullptr);
    }
    if (now >= shown.firstPaintBy)
        return false;
    std::lock_guard<std::mutex> guard(pendingLock_);
    dirty_[shown.hwnd] = dirty_[shown.hwnd] || whole;
    return true;
}

RECT GtkPresenter::OnWorkArea(Shown& shown, const win32::testing::WindowInfo& info) {
    RECT rect = info.rect;
    rect.right = rect.left + ClampSide(rect.right - rect.left);
    rect.bottom = rect.top + ClampSide(rect.bottom - rect.top);
    // Shadows and glows follow their window wherever it is; minimised and maximised windows are the
    // window manager's to place.
    if (info.iconic || info.zoomed || (info.exStyle & WS_EX_TRANSPARENT))
        return rect;
    const RECT onScreen = WorkAreaPlacement::Clamp(rect, monitors_);
    if (SameRect(onScreen, rect))
        return rect;
    // The model hears of it as of any move. Asked once per place: a window that insists on its place is
    // still shown on the screen, without the two sides moving it back and forth.
    if (!SameRect(shown.movedFrom, info.rect) && info.threadId == GetCurrentThreadId()) {
        shown.movedFrom = info.rect;
        SetWindowPos(info.hwnd, nullptr, onScreen.left, onScreen.top, onScreen.right - onScreen.left,
                     onScreen.bottom - onScreen.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return onScreen;
}

// Showing and sizing invalidate the window inside the model: it is drawn again once it has painted.
void GtkPresenter::RedrawWhenPainted(HWND hwnd, HWND root) {
    std::lock_guard<std::mutex> guard(pendingLock_);
    damage_.push_back(Damage{hwnd, root, RECT{0, 0, kMaxWindowSide, kMaxWindowSide}});
}

bool GtkPresenter::WindowManagerRuns() const {
    return windowManager_ && windowManager_->Runs();
}

void GtkPresenter::SetFrameSync(const Shown& shown, bool managed) {
    if (GdkWindow* gdk = gtk_widget_get_window(shown.window))
        gdk_x11_window_set_frame_sync_enabled(gdk, managed && !shown.popup);
}

void GtkPresenter::FollowFrameSync() {
    const bool managed = WindowManagerRuns();
    if (managed == frameSyncManaged_)
        return;
    frameSyncManaged_ = managed;
    for (const auto& entry : shown_)
        SetFrameSync(entry.second, managed);
}

void GtkPresenter::SyncZOrder() {
    // A window manager stacks the windows it manages itself, raising the one it gives the focus to, and
    // refuses raise requests that would put a window over the focused one: asking for each of them
    // would leave the order to chance. Menus, tips and the like are ours to stack wherever we are.
    const bool managed = WindowManagerRuns();
    // The top one over everything, each of the others right under the one before it: a window already
    // in its place is not moved, so nothing is uncovered and drawn again for nothing.
    GdkWindow* above = nullptr;
    for (HWND hwnd : win32::testing::TopLevelZOrder()) {
        auto found = shown_.find(hwnd);
        if (found == shown_.end() || !found->second.mapped || (managed && !found->second.popup))
            continue;
        GdkWindow* gdk = gtk_widget_get_window(found->second.window);
        if (!gdk)
            continue;
        if (above)
            gdk_window_restack(gdk, above, FALSE);
        else
            gdk_window_raise(gdk);
        above = gdk;
    }
}

void GtkPresenter::FlushDamage() {
    std::vector<Damage> waiting;
    {
        std::lock_guard<std::mutex> guard(pendingLock_);
        waiting.swap(damage_);
    }
    std::vector<Damage> later;
    for (const Damage& d : waiting) {
        // Shown once the window has painted what was invalidated.
        if (IsWindow(d.hwnd) && win32::testing::PendingPaint(d.hwnd)) {
            // One waiting entry per window, however often a hidden one is invalidated.
            auto same =
                std::find_if(later.begin(), later.end(), [&](const Damage& l) { return l.hwnd == d.hwnd; });
            if (same == later.end())
                later.push_back(d);
            else
                UnionRect(&same->rect, &same->rect, &d.rect);
            continue;
        }
        auto it = shown_.find(d.root);
        if (it == shown_.end() || !it->second.window)
            continue;
        const RECT& r = d.rect;
        gtk_widget_queue_draw_area(it->second.window, r.left, r.top,
                                   std::min<LONG>(r.right - r.left, kMaxWindowSide),
                                   std::min<LONG>(r.bottom - r.top, kMaxWindowSide));
    }
    std::lock_guard<std::mutex> guard(pendingLock_);
    damage_.insert(damage_.end(), later.begin(), later.end());
}

GtkWidget* GtkPresenter::RealWindow(HWND hwnd) const {
    auto it = shown_.find(hwnd);
    return it == shown_.end() ? nullptr : it->second.window;
}

HWND GtkPresenter::ShownFor(GtkWidget* widget) const {
    auto it = byWidget_.find(widget);
    return it == byWidget_.end() ? nullptr : it->second;
}

}  // namespace display
