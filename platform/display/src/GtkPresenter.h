// The gtk presenter: every visible top-level window of the model becomes an undecorated GTK window
// showing the model's surface; X input goes back into the model's queues; the UI thread's message
// loop waits in the GLib main context, which also watches the model's wake-up descriptor.
#pragma once

#include <windows.h>

#include "display/FocusRequests.h"
#include "display/WindowManagerWatch.h"
#include "display/WorkAreaPlacement.h"

#include "win32/dialogs.h"
#include "win32/presenter.h"
#include "win32/testing.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace display {

class GtkPresenter : public win32::Presenter, public win32::DialogPresenter {
public:
    GtkPresenter();
    ~GtkPresenter() override;

    // Opens the display and becomes the presenter of the calling thread; false with the reason when the
    // display cannot be opened.
    bool Open(std::string* why);
    // Makes this the presenter of the model, its choosers and its sound.
    void Install();

    // win32::Presenter
    const char* Name() const override { return "gtk"; }
    bool WaitsFor(DWORD threadId) const override { return threadId == uiThread_; }
    void DispatchPending() override;
    void WaitForEvents(int64_t timeoutMs) override;
    void Wake() override;
    bool ShowMessageBox(const win32::MessageBoxRequest& request, int* answer) override;
    void PublishClipboard(const std::vector<win32::ClipboardItem>& items) override;
    bool FetchClipboard(std::vector<win32::ClipboardItem>* items) override;
    bool GrabHotKey(UINT modifiers, UINT vk) override;
    void UngrabHotKey(UINT modifiers, UINT vk) override;
    int64_t IdleMs() override;
    void CursorChanged(HCURSOR cursor) override;
    bool CaptureScreen(std::vector<uint32_t>* pixels, int* width, int* height) override;
    bool ShowTrayIcon(const win32::TrayIcon& icon) override;
    void RemoveTrayIcon(HWND hwnd, UINT id) override;
    bool FileTypeIcon(const std::wstring& fileName, int sizePx, std::vector<uint32_t>* pixels) override;

    // win32::DialogPresenter
    bool ChooseFile(const win32::FileDialogRequest& request, std::wstring* path, DWORD* filterIndex) override;
    bool ChooseFolder(const win32::FolderDialogRequest& request, std::wstring* path) override;
    bool ChooseColour(const win32::ColorDialogRequest& request, COLORREF* colour) override;

    // The real window showing a top-level window of the model, or NULL.
    GtkWidget* RealWindow(HWND hwnd) const;
    // Brings the real windows in step with the model now (the message loop does it before waiting).
    void Sync();

private:
    struct Shown {
        HWND hwnd = nullptr;
        GtkWidget* window = nullptr;
        GtkIMContext* im = nullptr;
        bool popup = false;  // override-redirect: menus, drop lists, tips, shadows
        bool rgba = false;
        bool mapped = false;
        RECT rect{};       // where the real window is, as last told to or heard from the window manager
        RECT movedFrom{};  // the model's place last moved onto the work area, asked once
        std::wstring title;
        HWND owner = nullptr;
        bool topmost = false;
        bool iconic = false;
        bool zoomed = false;
        bool urgent = false;
        bool composing = false;  // the input method shows pre-edit text in the window
        GdkCursor* cursor = nullptr;
        int64_t firstPaintBy = 0;  // shown in the model, it goes on the screen once painted or then (ms)
    };
    struct Damage {
        HWND hwnd;  // the window that was invalidated (drawn once it has painted)
        HWND root;  // the top-level window showing it
        RECT rect;  // in the root's window coordinates
    };
    struct Grab {
        UINT modifiers;
        UINT vk;
        int keycode;
        unsigned int mask;
    };

    void OnModelEvent(win32::model::WindowEvent event, HWND hwnd);
    void SyncWindow(HWND hwnd, bool whole);
    void SyncZOrder();
    // Whether a window manager runs on the screen (it may come and go).
    bool WindowManagerRuns() const;
    mutable std::unique_ptr<WindowManagerWatch> windowManager_;
    // Frame sync waits for a window manager's word that a frame was shown. Without one nobody answers,
    // and GDK asks the server at every frame whether one has come: a round trip per paint. It is on for
    // the windows a window manager manages, while one runs.
    void FollowFrameSync();
    void SetFrameSync(const Shown& shown, bool managed);
    bool frameSyncManaged_ = false;
    void FlushDamage();
    void RedrawWhenPainted(HWND hwnd, HWND root);
    Shown* Create(HWND hwnd, const win32::testing::WindowInfo& info);
    // A real window with what every one of them has, realised, not shown.
    GtkWidget* NewRealWindow(bool popup, bool rgba);
    // Real windows of the common kinds, made at idle for the next windows' first shows: signing in
    // shows three windows at once, the search box's popup follows at the first key, and menus.
    static constexpr int kSpareToplevel = 0;
    static constexpr int kSparePopup = 1;
    static constexpr int kSpareKinds = 2;
    static constexpr size_t kSpareCounts[kSpareKinds] = {3, 2};
    static constexpr guint kSpareDelayMs = 250;
    static constexpr int kOffScreen = -20000;
    // How long a window shown in the model may take to paint before it goes on the screen unpainted.
    static constexpr int64_t kFirstPaintWaitMs = 100;
    bool WaitsForFirstPaint(Shown& shown, bool whole);
    // Whether a window of ours on the screen stands over this one in the model's order.
    bool ShownUnderAnother(HWND hwnd) const;
    std::vector<GtkWidget*> spares_[kSpareKinds];
    guint spareSource_ = 0;
    void MakeSpares();
    void MakeSparesSoon();
    void Destroy(HWND hwnd);
    void ApplyShape(Shown& shown);
    void TakeScreenGeometry();
    void PublishNow(const std::vector<win32::ClipboardItem>& items);
    void InstallSoundPlayer();

    // GTK and X callbacks.
    static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
    static gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer self);
    static gboolean OnWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
    static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, gpointer self);
    static gboolean OnFocusIn(GtkWidget* widget, GdkEventFocus* event, gpointer self);
    static gboolean OnFocusOut(GtkWidget* widget, GdkEventFocus* event, gpointer self);
    // The keyboard went to another program: the model's active window loses activation, as on the
    // original system, so open menus close.
    void FollowFocusLeaving();
    bool focusLeft_ = false;
    // Without a window manager nobody tells us of a click on the bare desktop: while a menu or a drop
    // list holds the model's activation, the pointer is grabbed on its window (our other windows still
    // get their own clicks), and a press outside all of them ends the activation, so the menu closes.
    void FollowMenuGrab();
    bool PressedOutsideMenu(HWND root, POINT screen, bool press);
    HWND grabbed_ = nullptr;
    static gboolean OnButton(GtkWidget* widget, GdkEventButton* event, gpointer self);
    static gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer self);
    static gboolean OnScroll(GtkWidget* widget, GdkEventScroll* event, gpointer self);
    static gboolean OnLeave(GtkWidget* widget, GdkEventCrossing* event, gpointer self);
    static gboolean OnKey(GtkWidget* widget, GdkEventKey* event, gpointer self);
    static void OnCommit(GtkIMContext* im, const gchar* text, gpointer self);
    static void OnPreeditChanged(GtkIMContext* im, gpointer self);
    static void OnPreeditEnd(GtkIMContext* im, gpointer self);
    // The top-level window whose input method this is, or null.
    HWND RootForIm(GtkIMContext* im) const;
    // Ends a pre-edit shown in the window: its text goes, and the committed text comes as typed text.
    void EndComposition(HWND root);
    static void OnDropData(GtkWidget* widget, GdkDragContext* context, gint x, gint y, GtkSelectionData* data,
                           guint info, guint time, gpointer self);
    static gboolean OnWake(gint fd, GIOCondition condition, gpointer self);
    static GdkFilterReturn OnXEvent(GdkXEvent* xevent, GdkEvent* event, gpointer self);
    static void OnDisplayLostExit(Display* display, void* self);
    // True once the display is gone; the first time, gives the model to the headless presenter and
    // tells the program.
    bool TakeDisplayLoss();
    bool lossTaken_ = false;
    // Idle time asked from other threads goes over a connection of theirs: GDK's is the UI thread's.
    Display* idleDisplay_ = nullptr;
    std::mutex idleLock_;

    HWND ShownFor(GtkWidget* widget) const;
    // The deepest enabled, visible window of `root` under a screen point.
    HWND TargetAt(HWND root, POINT screen) const;
    void PlaceImeWindow(Shown& shown);
    // Brings the window to the front with the keyboard, on behalf of the person's last input.
    void Present(Shown& shown);
    // Runs a GTK dialog as a modal loop of the model, so posts and timers go on meanwhile.
    int RunModal(GtkWidget* dialog, HWND owner);
    // Waits in the main context until `done` or the time is up.
    bool WaitUntil(const bool& done, int timeoutMs);

    // The model's place for a window, kept on the work area; tells the model when it moves it.
    RECT OnWorkArea(Shown& shown, const win32::testing::WindowInfo& info);

    std::vector<WorkAreaPlacement::Monitor> monitors_;
    DWORD uiThread_ = 0;
    int wakeFd_ = -1;
    guint wakeSource_ = 0;
    int observer_ = 0;
    Display* xdisplay_ = nullptr;
    bool composited_ = false;
    std::map<HWND, Shown> shown_;
    std::map<GtkWidget*, HWND> byWidget_;
    std::vector<Damage> damage_;
    std::vector<Grab> grabs_;

    std::mutex pendingLock_;      // model events may come from any thread
    std::map<HWND, bool> dirty_;  // true: show the window whole again
    bool zorderDirty_ = false;
    bool clipboardPending_ = false;
    std::vector<win32::ClipboardItem> pendingClipboard_;

    // Key handling across the input method.
    bool inFilter_ = false;
    std::string committed_;
    HCURSOR cursor_ = nullptr;
    HWND lastActive_ = nullptr;  // the model's activation the X server was last told of or told us
    FocusRequests focus_;
    unsigned long lastSerial_ = 0;  // of the X event GDK is handling now

    // The tray icons shown on the desktop's tray, by window and id.
    std::map<std::pair<HWND, UINT>, GtkStatusIcon*> trayIcons_;
    std::map<std::pair<HWND, UINT>, GObject*> indicators_;
    static gboolean OnTrayButton(GtkStatusIcon* status, GdkEventButton* event, gpointer self);
    // The picture of one of the model's icons, read once and kept for the process.
    GdkPixbuf* TrayPicture(HICON icon);
    std::map<std::string, GdkPixbuf*> trayPictures_;  // by picture file; "" is the clear one

    // The desktop clipboard while this process owns it.
    bool clipboardOwned_ = false;
    std::vector<win32::ClipboardItem> clipboardItems_;
    static void OnClipboardGet(GtkClipboard* clipboard, GtkSelectionData* data, guint info, gpointer self);
    static void OnClipboardClear(GtkClipboard* clipboard, gpointer self);
};

}  // namespace display
