// The page engine on the screen: a WebKitGTK web view inside the real window that shows the control's
// window, placed and cut to the control. window.external is a script injected into every top-level
// page that hands each call to a script-message handler; the call then goes to the control's external
// object like any platform dispatch call. WebKit offers the handler to every frame, so the injected
// script (top frame only) signs each call with the view's secret, and calls without it are dropped:
// a page of another origin framed by a trusted page can reach the handler but not the secret.
// The library is loaded only when the first page is shown: WebKit and what it links are some 30 MB
// of a process that may never show one.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <sys/random.h>

#include <algorithm>
#include <cwctype>
#include <deque>
#include <memory>

#include <display/Presenters.h>

#include <string>
#include <vector>

#include "PageScriptWindow.h"
#include "browser/PageEngines.h"
#include "com/docobj.h"
#include "win32/utf8.h"

namespace browser {

namespace {

constexpr const char* kHandlerName = "korvaneExternal";
constexpr guint kAttachRetryMs = 100;
// How long the host waits for a page function's result before the call counts as failed: a page that
// hangs must not hold the program's windows.
constexpr guint kPageFunctionTimeoutMs = 5000;
constexpr size_t kSecretBytes = 16;
// Page calls held while the host waits for a page function.
constexpr size_t kMaxPendingCalls = 64;

// Arguments are texts: numbers and booleans become their text, anything else is passed as nothing.
// An overlong call is dropped in the page already.
const char* const kBridgeScript = R"js(
(function () {
  var limit = %LIMIT%;
  var secret = '%SECRET%';
  var handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.korvaneExternal;
  if (!handler) return;
  // Taken before the page's own script runs, so the page cannot wrap what carries the secret.
  var post = handler.postMessage.bind(handler);
  var external = new Proxy({}, {
    get: function (target, name) {
      if (typeof name !== 'string') return undefined;
      return function () {
        var call = [name];
        for (var i = 0; i < arguments.length; i++) {
          var v = arguments[i];
          if (typeof v === 'number' || typeof v === 'boolean') v = String(v);
          if (typeof v !== 'string') v = null;
          if (v !== null && v.length > limit) return;
          call.push(v);
        }
        post([secret, call]);
      };
    }
  });
  try {
    Object.defineProperty(window, 'external', {value: external, configurable: false, writable: false});
  } catch (e) {}
})();
)js";

std::string Narrow(const std::wstring& text) {
    return win32::WideToUtf8Text(text);
}

std::wstring Wide(const char* text) {
    return text ? win32::Utf8ToWideText(std::string(text)) : std::wstring();
}

// A JSON string literal: valid script whatever the text holds.
void AppendLiteral(std::string& out, const std::string& text) {
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    g_snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    // Line and paragraph separators are valid in JSON but not in older script.
    for (const char* separator : {"\xE2\x80\xA8", "\xE2\x80\xA9"}) {
        size_t at = 0;
        while ((at = out.find(separator, at)) != std::string::npos)
            out.replace(at, 3, separator[2] == '\xA8' ? "\\u2028" : "\\u2029");
    }
    out += '"';
}

// A fresh secret for each view; without a random source the bridge stays shut (an empty secret
// matches nothing).
std::string NewSecret() {
    unsigned char bytes[kSecretBytes];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n <= 0)
            return std::string();
        got += static_cast<size_t>(n);
    }
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return text;
}

// A page function's result as the host reads it: texts as they are, numbers and truth values as their
// text, anything else (undefined, null, objects) no result.
std::optional<std::wstring> ResultText(JSCValue* value) {
    if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value))
        return std::nullopt;
    if (!jsc_value_is_string(value) && !jsc_value_is_number(value) && !jsc_value_is_boolean(value))
        return std::nullopt;
    gchar* utf8 = jsc_value_to_string(value);
    std::wstring text = Wide(utf8);
    g_free(utf8);
    return text;
}

// One evaluation's outcome, shared with its callback, which may come after the host gave up waiting.
struct Evaluation {
    bool done = false;
    HRESULT hr = E_FAIL;
    std::optional<std::wstring> result;
};

void OnEvaluated(GObject* view, GAsyncResult* answer, gpointer data) {
    std::unique_ptr<std::shared_ptr<Evaluation>> holder(static_cast<std::shared_ptr<Evaluation>*>(data));
    Evaluation& evaluation = **holder;
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), answer, &error);
    if (value) {
        evaluation.hr = S_OK;
        evaluation.result = ResultText(value);
        g_object_unref(value);
    } else {
        // Thrown in the page, or no such function: the call failed.
        evaluation.hr = DISP_E_EXCEPTION;
        if (error)
            g_error_free(error);
    }
    evaluation.done = true;
}

gboolean StopWaiting(gpointer flag) {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
}

bool IsScriptName(const std::wstring& name) {
    if (name.empty() || iswdigit(name[0]))
        return false;
    for (wchar_t c : name) {
        if (!(iswalnum(c) || c == L'_' || c == L'$') || c > 0x7F)
            return false;
    }
    return true;
}

class WebKitView : public DuiLib::IWebPageView {
public:
    explicit WebKitView(DuiLib::CWebBrowserUI* owner) : m_owner(owner) {}

    ~WebKitView() override {
        if (m_retry)
            g_source_remove(m_retry);
        if (m_flush)
            g_source_remove(m_flush);
        if (m_script)
            m_script->Release();
        if (m_view) {
            g_signal_handlers_disconnect_by_data(m_view, this);
            if (m_content)
                g_signal_handlers_disconnect_by_data(m_content, this);
            if (!m_destroyed)
                gtk_widget_destroy(m_view);
            g_object_unref(m_view);
        }
        if (m_content)
            g_object_unref(m_content);
    }

    void Navigate(LPCTSTR url) override {
        Make();
        std::string address = Narrow(url ? url : L"");
        if (address.find("://") == std::string::npos && !address.empty() && address[0] == '/') {
            // A local page may carry a query for its script: only the path names the file.
            const size_t query = address.find_first_of("?#");
            const std::string rest = query == std::string::npos ? std::string() : address.substr(query);
            if (gchar* uri = g_filename_to_uri(address.substr(0, query).c_str(), nullptr, nullptr)) {
                address = uri + rest;
                g_free(uri);
            }
        }
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(m_view), address.c_str());
    }

    void Reload() override {
        if (m_view)
            webkit_web_view_reload(WEBKIT_WEB_VIEW(m_view));
    }

    void Place(HWND host, const RECT& clipped, bool shown) override {
        m_host = host;
        m_place = clipped;
        m_shown = shown;
        Make();
        Attach();
    }

    IDispatch* ScriptWindow() override {
        if (!m_view || !webkit_web_view_get_uri(WEBKIT_WEB_VIEW(m_view)))
            return nullptr;
        if (!m_script) {
            m_script =
                new PageScriptWindow([this](const std::wstring& name, const std::vector<const VARIANT*>& args,
                                            VARIANT* result) { return RunFunction(name, args, result); });
            m_script->AddRef();
        }
        return m_script;
    }

private:
    void Make() {
        if (m_view)
            return;
        m_content = webkit_user_content_manager_new();
        g_signal_connect(m_content, "script-message-received::korvaneExternal", G_CALLBACK(OnScriptMessage),
                         this);
        webkit_user_content_manager_register_script_message_handler(m_content, kHandlerName);
        std::string source = kBridgeScript;
        const std::string limit = std::to_string(kMaxArgumentChars);
        source.replace(source.find("%LIMIT%"), 7, limit);
        m_secret = NewSecret();
        source.replace(source.find("%SECRET%"), 8, m_secret);
        WebKitUserScript* script =
            webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(m_content, script);
        webkit_user_script_unref(script);
        m_view = webkit_web_view_new_with_user_content_manager(m_content);
        g_object_ref_sink(m_view);
        g_signal_connect(m_view, "load-changed", G_CALLBACK(OnLoadChanged), this);
        g_signal_connect(m_view, "context-menu", G_CALLBACK(OnContextMenu), this);
        g_signal_connect(m_view, "load-failed", G_CALLBACK(OnLoadFailed), this);
        g_signal_connect(m_view, "destroy", G_CALLBACK(OnDestroyed), this);
        DOCHOSTUIINFO info{};
        info.cbSize = sizeof info;
        m_owner->GetHostInfo(&info);
    }

    // Puts the view into the real window once the presenter shows one, and where the control is.
    void Attach() {
        if (!m_view || m_destroyed)
            return;
        auto* window = static_cast<GtkWidget*>(display::RealWindowOf(m_host));
        if (!window) {
            if (!m_retry)
                m_retry = g_timeout_add(kAttachRetryMs, OnRetry, this);
            return;
        }
        GtkWidget* fixed = gtk_bin_get_child(GTK_BIN(window));
        if (!fixed) {
            fixed = gtk_fixed_new();
            gtk_container_add(GTK_CONTAINER(window), fixed);
            gtk_widget_show(fixed);
        }
        if (!GTK_IS_FIXED(fixed))
            return;
        RECT frame{};
        GetWindowRect(m_host, &frame);
        POINT client{0, 0};
        ClientToScreen(m_host, &client);
        const int x = m_place.left + client.x - frame.left;
        const int y = m_place.top + client.y - frame.top;
        GtkWidget* parent = gtk_widget_get_parent(m_view);
        if (parent != fixed) {
            if (parent)
                gtk_container_remove(GTK_CONTAINER(parent), m_view);
            gtk_fixed_put(GTK_FIXED(fixed), m_view, x, y);
        } else {
            gtk_fixed_move(GTK_FIXED(fixed), m_view, x, y);
        }
        gtk_widget_set_size_request(m_view, std::max(1L, long(m_place.right - m_place.left)),
                                    std::max(1L, long(m_place.bottom - m_place.top)));
        gtk_widget_set_visible(m_view, m_shown);
    }

    static gboolean OnRetry(gpointer data) {
        auto* self = static_cast<WebKitView*>(data);
        if (!display::RealWindowOf(self->m_host))
            return G_SOURCE_CONTINUE;
        self->m_retry = 0;
        self->Attach();
        return G_SOURCE_REMOVE;
    }

    static void OnDestroyed(GtkWidget*, gpointer data) { static_cast<WebKitView*>(data)->m_destroyed = true; }

    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
        auto* self = static_cast<WebKitView*>(data);
        const std::wstring uri = Wide(webkit_web_view_get_uri(view));
        if (event == WEBKIT_LOAD_COMMITTED)
            self->m_owner->OnPageLocation(uri.c_str());
        else if (event == WEBKIT_LOAD_FINISHED)
            self->m_owner->OnNavigateComplete(uri.c_str());
    }

    static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
        // A load stopped for a newer one is no failure of the page.
        if (!g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
            static_cast<WebKitView*>(data)->m_owner->OnNavigateError(Wide(uri).c_str());
        return FALSE;
    }

    static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                  gpointer data) {
        // S_OK from the host: it has handled the menu, so the page shows none.
        return static_cast<WebKitView*>(data)->m_owner->ShowContextMenu(0, nullptr, nullptr, nullptr) == S_OK;
    }

    static void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
        auto* self = static_cast<WebKitView*>(data);
        JSCValue* message = webkit_javascript_result_get_js_value(result);
        if (!message || !jsc_value_is_array(message) || self->m_secret.empty())
            return;
        // [secret, call]: anything else did not come from the script of the top frame.
        JSCValue* signature = jsc_value_object_get_property_at_index(message, 0);
        bool signed_ = false;
        if (signature && jsc_value_is_string(signature)) {
            gchar* text = jsc_value_to_string(signature);
            signed_ = text && self->m_secret == text;
            g_free(text);
        }
        if (signature)
            g_object_unref(signature);
        if (!signed_)
            return;
        JSCValue* call = jsc_value_object_get_property_at_index(message, 1);
        self->TakeCall(call);
        if (call)
            g_object_unref(call);
    }

    void TakeCall(JSCValue* call) {
        if (!call || !jsc_value_is_array(call))
            return;
        JSCValue* lengthValue = jsc_value_object_get_property(call, "length");
        const int32_t length = lengthValue ? jsc_value_to_int32(lengthValue) : 0;
        if (lengthValue)
            g_object_unref(lengthValue);
        if (length < 1 || static_cast<size_t>(length) > kMaxArguments + 1)
            return;
        std::wstring name;
        std::vector<PageArgument> arguments;
        for (int32_t i = 0; i < length; ++i) {
            JSCValue* item = jsc_value_object_get_property_at_index(call, static_cast<guint>(i));
            PageArgument text;
            if (item && jsc_value_is_string(item)) {
                gchar* utf8 = jsc_value_to_string(item);
                text = Wide(utf8);
                g_free(utf8);
            }
            if (item)
                g_object_unref(item);
            if (i == 0) {
                if (!text)
                    return;
                name = *text;
            } else {
                arguments.push_back(std::move(text));
            }
        }
        // While the host waits for a page function, a call from the page waits its turn: the host's
        // action must not run inside another one of its own. A page that floods calls loses the excess.
        if (m_pending.size() >= kMaxPendingCalls)
            return;
        m_pending.push_back({std::move(name), std::move(arguments)});
        if (s_waiting == 0)
            ScheduleFlush();
    }

    struct PendingCall {
        std::wstring name;
        std::vector<PageArgument> arguments;
    };

    void ScheduleFlush() {
        if (!m_flush && !m_pending.empty())
            m_flush = g_idle_add(OnFlush, this);
    }

    static gboolean OnFlush(gpointer data) {
        auto* self = static_cast<WebKitView*>(data);
        self->m_flush = 0;
        if (s_waiting > 0 || self->m_pending.empty())
            return G_SOURCE_REMOVE;  // the wait that ends schedules the rest
        // One call at a time, the next one scheduled first: the action may close the window and with
        // it this view, whose destruction then removes what was scheduled.
        PendingCall call = std::move(self->m_pending.front());
        self->m_pending.pop_front();
        self->ScheduleFlush();
        DuiLib::CWebBrowserUI* owner = self->m_owner;
        // The bridge judges the page by where it is now.
        owner->OnPageLocation(Wide(webkit_web_view_get_uri(WEBKIT_WEB_VIEW(self->m_view))).c_str());
        CallExternal(owner, call.name, call.arguments);
        return G_SOURCE_REMOVE;
    }

    // Runs the page's function and waits, a bounded time, for what it returns; the GLib loop runs
    // meanwhile, as the page's answer comes through it.
    HRESULT RunFunction(const std::wstring& name, const std::vector<const VARIANT*>& arguments,
                        VARIANT* result) {
        if (!m_view || !IsScriptName(name))
            return DISP_E_UNKNOWNNAME;
        // A missing function throws, so the call fails as a missing one does on the platform.
        std::string script = Narrow(name) + "(";
        for (size_t i = 0; i < arguments.size(); ++i) {
            if (i)
                script += ',';
            const VARIANT& v = *arguments[i];
            if (v.vt == VT_I4 || v.vt == VT_INT || v.vt == VT_I2)
                script += Narrow(PageScriptWindow::TextOf(v));
            else
                AppendLiteral(script, Narrow(PageScriptWindow::TextOf(v)));
        }
        script += ");";
        auto evaluation = std::make_shared<Evaluation>();
        webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(m_view), script.c_str(), -1, nullptr, nullptr,
                                            nullptr, OnEvaluated,
                                            new std::shared_ptr<Evaluation>(evaluation));
        bool timedOut = false;
        const guint timer = g_timeout_add(kPageFunctionTimeoutMs, StopWaiting, &timedOut);
        ++s_waiting;
        while (!evaluation->done && !timedOut)
            g_main_context_iteration(nullptr, TRUE);
        --s_waiting;
        if (!timedOut)
            g_source_remove(timer);
        if (s_waiting == 0)
            ScheduleFlush();
        if (!evaluation->done)
            return E_FAIL;
        if (SUCCEEDED(evaluation->hr) && evaluation->result)
            PageScriptWindow::SetText(result, *evaluation->result);
        return evaluation->hr;
    }

    DuiLib::CWebBrowserUI* m_owner;
    WebKitUserContentManager* m_content = nullptr;
    GtkWidget* m_view = nullptr;
    bool m_destroyed = false;
    guint m_retry = 0;
    HWND m_host = nullptr;
    RECT m_place{};
    bool m_shown = false;
    PageScriptWindow* m_script = nullptr;
    std::string m_secret;
    std::deque<PendingCall> m_pending;
    guint m_flush = 0;
    // Page-function waits under way on the UI thread, of every view.
    static inline int s_waiting = 0;
};

}  // namespace

}  // namespace browser

// The library's one entry, found by name when the first web page is shown (WebKitLoader.cpp).
extern "C" __attribute__((visibility("default"))) DuiLib::IWebPageView* KorvaneMakeWebKitView(
    DuiLib::CWebBrowserUI* owner) {
    return new browser::WebKitView(owner);
}
