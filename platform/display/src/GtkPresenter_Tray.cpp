// Tray icons on the desktop's tray, telling the program of clicks with the callback message it asked
// for: a StatusNotifier indicator where the desktop has such a host, else the XEmbed system tray.
// Without either the recorded model is all there is.
#include "GtkPresenter.h"

#ifdef KORVANE_HAVE_APPINDICATOR
#include <libayatana-appindicator/app-indicator.h>
#endif

#include "WideText.h"

#include "win32/message.h"
#include "win32/tray.h"

#include <cstdlib>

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

// A press and release of a button on the icon, as the shell reports them.
void PostClick(const TrayKey& key, UINT down) {
    for (const win32::TrayIcon& icon : win32::testing::TrayIcons()) {
        if (icon.hwnd == key.hwnd && icon.id == key.id) {
            Post(icon, down);
            Post(icon, down + 1);
        }
    }
}

#ifdef KORVANE_HAVE_APPINDICATOR
// Asked once: whether the session bus has a StatusNotifier host. Without a session bus there is none
// (asking would start one).
bool HasStatusNotifierHost() {
    static const bool present = [] {
        if (!g_getenv("DBUS_SESSION_BUS_ADDRESS"))
            return false;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (!bus)
            return false;
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
            g_variant_new("(s)", "org.kde.StatusNotifierWatcher"), G_VARIANT_TYPE("(b)"),
            G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
        gboolean owned = FALSE;
        if (reply) {
            g_variant_get(reply, "(b)", &owned);
            g_variant_unref(reply);
        }
        g_object_unref(bus);
        return owned != FALSE;
    }();
    return present;
}

// An indicator has no clicks of its own, only a menu: its two items stand for the left and the right
// button, which open the next pending conversation and the program's own tray menu.
GtkWidget* IndicatorMenu(const TrayKey& key) {
    GtkWidget* menu = gtk_menu_new();
    GtkWidget* open = gtk_menu_item_new_with_label("打开 Korvane");
    GtkWidget* more = gtk_menu_item_new_with_label("菜单…");
    auto* openKey = new TrayKey(key);
    auto* moreKey = new TrayKey(key);
    g_signal_connect_data(
        open, "activate",
        G_CALLBACK(+[](GtkMenuItem*, gpointer k) { PostClick(*static_cast<TrayKey*>(k), WM_LBUTTONDOWN); }),
        openKey, [](gpointer k, GClosure*) { delete static_cast<TrayKey*>(k); }, GConnectFlags(0));
    g_signal_connect_data(
        more, "activate",
        G_CALLBACK(+[](GtkMenuItem*, gpointer k) { PostClick(*static_cast<TrayKey*>(k), WM_RBUTTONDOWN); }),
        moreKey, [](gpointer k, GClosure*) { delete static_cast<TrayKey*>(k); }, GConnectFlags(0));
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), open);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), more);
    gtk_widget_show_all(menu);
    return menu;
}
#endif

// The tray's side: the program's icons are 32 pixels square; the blink's dark phase shows a clear one.
constexpr int kTrayIconSide = 32;

GdkPixbuf* ClearPicture() {
    GdkPixbuf* clear = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, kTrayIconSide, kTrayIconSide);
    gdk_pixbuf_fill(clear, 0);
    return clear;
}

#ifdef KORVANE_HAVE_APPINDICATOR
// An indicator takes a picture file: the icon's own, or a clear one made once for the dark phase.
std::string PictureFile(HICON icon) {
    std::string file = win32::testing::IconFile(icon);
    if (!file.empty())
        return file;
    static const std::string clear = [] {
        std::string path = std::string(g_get_user_runtime_dir()) + "/korvane-clear-tray.png";
        GdkPixbuf* picture = ClearPicture();
        gdk_pixbuf_save(picture, path.c_str(), "png", nullptr, nullptr);
        g_object_unref(picture);
        return path;
    }();
    return clear;
}
#endif

}  // namespace

GdkPixbuf* GtkPresenter::TrayPicture(HICON icon) {
    // The model's icons are picture files, kept by name: a handle may be used again for another icon.
    const std::string file = icon ? win32::testing::IconFile(icon) : std::string();
    auto known = trayPictures_.find(file);
    if (known != trayPictures_.end())
        return known->second;
    // What cannot be read shows as nothing rather than as another program's picture.
    GdkPixbuf* picture = file.empty() ? nullptr : gdk_pixbuf_new_from_file(file.c_str(), nullptr);
    if (!picture)
        picture = ClearPicture();
    trayPictures_[file] = picture;
    return picture;
}

bool GtkPresenter::ShowTrayIcon(const win32::TrayIcon& icon) {
    if (GetCurrentThreadId() != uiThread_)
        return false;
    auto key = std::make_pair(icon.hwnd, icon.id);
#ifdef KORVANE_HAVE_APPINDICATOR
    if (HasStatusNotifierHost()) {
        GObject*& indicator = indicators_[key];
        if (!indicator) {
            const std::string name =
                "korvane-" + std::to_string(uintptr_t(icon.hwnd)) + "-" + std::to_string(icon.id);
            AppIndicator* made = app_indicator_new(name.c_str(), PictureFile(icon.icon).c_str(),
                                                   APP_INDICATOR_CATEGORY_COMMUNICATIONS);
            GtkWidget* menu = IndicatorMenu(TrayKey{icon.hwnd, icon.id});
            app_indicator_set_menu(made, GTK_MENU(menu));
            // The middle button is the nearest an indicator has to a click on the icon.
            GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
            app_indicator_set_secondary_activate_target(made, GTK_WIDGET(items->data));
            g_list_free(items);
            indicator = G_OBJECT(made);
        }
        AppIndicator* shown = APP_INDICATOR(indicator);
        app_indicator_set_icon_full(shown, PictureFile(icon.icon).c_str(), ToUtf8(icon.tip).c_str());
        app_indicator_set_title(shown, ToUtf8(icon.tip).c_str());
        app_indicator_set_status(shown,
                                 icon.hidden ? APP_INDICATOR_STATUS_PASSIVE : APP_INDICATOR_STATUS_ACTIVE);
        return true;
    }
#endif
    GtkStatusIcon*& status = trayIcons_[key];
    if (!status) {
        status = gtk_status_icon_new_from_pixbuf(TrayPicture(icon.icon));
        g_object_set_data_full(G_OBJECT(status), "korvane-tray", new TrayKey{icon.hwnd, icon.id},
                               [](gpointer p) { delete static_cast<TrayKey*>(p); });
        g_signal_connect(status, "button-press-event", G_CALLBACK(OnTrayButton), this);
        g_signal_connect(status, "button-release-event", G_CALLBACK(OnTrayButton), this);
    }
    // The state's icon, or the blink's: as the program set it last.
    GdkPixbuf* picture = TrayPicture(icon.icon);
    if (gtk_status_icon_get_pixbuf(status) != picture)
        gtk_status_icon_set_from_pixbuf(status, picture);
    gtk_status_icon_set_tooltip_text(status, ToUtf8(icon.tip).c_str());
    gtk_status_icon_set_visible(status, !icon.hidden);
    return gtk_status_icon_is_embedded(status);
}

void GtkPresenter::RemoveTrayIcon(HWND hwnd, UINT id) {
    if (GetCurrentThreadId() != uiThread_)
        return;
    auto indicator = indicators_.find(std::make_pair(hwnd, id));
    if (indicator != indicators_.end()) {
        g_object_unref(indicator->second);
        indicators_.erase(indicator);
    }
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
