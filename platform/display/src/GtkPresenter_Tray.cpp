// Tray icons on the desktop's tray (the XEmbed system tray), telling the program of clicks with the
// callback message it asked for. Without a tray the recorded model is all there is.
#include "GtkPresenter.h"

#include "WideText.h"

#include "win32/message.h"

namespace display {

namespace {

// The tray API is old but is the one every X11 tray host still speaks.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

struct TrayKey {
    HWND hwnd;
    UINT id;
};

void Post(const win32::TrayIcon& icon, UINT mouseMessage) {
    if (icon.callbackMessage)
        PostMessageW(icon.hwnd, icon.callbackMessage, WPARAM(icon.id), LPARAM(mouseMessage));
}

}  // namespace

bool GtkPresenter::ShowTrayIcon(const win32::TrayIcon& icon) {
    if (GetCurrentThreadId() != uiThread_)
        return false;
    auto key = std::make_pair(icon.hwnd, icon.id);
    GtkStatusIcon*& status = trayIcons_[key];
    if (!status) {
        status = gtk_status_icon_new_from_icon_name("mail-message-new");
        g_object_set_data_full(G_OBJECT(status), "korvane-tray", new TrayKey{icon.hwnd, icon.id},
                               [](gpointer p) { delete static_cast<TrayKey*>(p); });
        g_signal_connect(status, "button-press-event", G_CALLBACK(OnTrayButton), this);
        g_signal_connect(status, "button-release-event", G_CALLBACK(OnTrayButton), this);
    }
    gtk_status_icon_set_tooltip_text(status, ToUtf8(icon.tip).c_str());
    gtk_status_icon_set_visible(status, !icon.hidden);
    return gtk_status_icon_is_embedded(status);
}

void GtkPresenter::RemoveTrayIcon(HWND hwnd, UINT id) {
    if (GetCurrentThreadId() != uiThread_)
        return;
    auto it = trayIcons_.find(std::make_pair(hwnd, id));
    if (it == trayIcons_.end())
        return;
    gtk_status_icon_set_visible(it->second, FALSE);
    g_object_unref(it->second);
    trayIcons_.erase(it);
}

gboolean GtkPresenter::OnTrayButton(GtkStatusIcon* status, GdkEventButton* event, gpointer) {
    auto* key = static_cast<TrayKey*>(g_object_get_data(G_OBJECT(status), "korvane-tray"));
    if (!key)
        return FALSE;
    for (const win32::TrayIcon& icon : win32::testing::TrayIcons()) {
        if (icon.hwnd != key->hwnd || icon.id != key->id)
            continue;
        // The program puts its tray menu at the cursor.
        SetCursorPos(int(event->x_root), int(event->y_root));
        const bool left = event->button == 1, right = event->button == 3;
        if (!left && !right)
            return TRUE;
        if (event->type == GDK_BUTTON_PRESS)
            Post(icon, left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN);
        else if (event->type == GDK_2BUTTON_PRESS)
            Post(icon, left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK);
        else if (event->type == GDK_BUTTON_RELEASE)
            Post(icon, left ? WM_LBUTTONUP : WM_RBUTTONUP);
        return TRUE;
    }
    return FALSE;
}

G_GNUC_END_IGNORE_DEPRECATIONS

}  // namespace display
