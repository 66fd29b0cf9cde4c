#include "core/workers/CSpiderModelFromWeb.h"

#include <atomic>

#include "core/workers/CWinHttpClient.h"
#include "foundation/CPageOrigin.h"
#include "foundation/CWebBridgeRules.h"
#include "foundation/ProgramMessages.h"

namespace {
std::atomic<int> g_running{0};
}  // namespace

CSpiderModelFromWeb::CSpiderModelFromWeb() : CThread(L"CSpiderModelFromWeb") {
    m_counted = true;
    ++g_running;
}

CSpiderModelFromWeb::~CSpiderModelFromWeb() {
    if (m_counted)
        --g_running;
}

int CSpiderModelFromWeb::Running() {
    return g_running.load();
}

void CSpiderModelFromWeb::SetRequest(const std::wstring& url, int kind) {
    m_url = url;
    m_kind = kind;
    m_serviceHost = CPageOrigin::MayFetch(url);
}

void CSpiderModelFromWeb::Request(const std::wstring& url, int kind, HWND resultWindow) {
    const int running = Running();
    if (running >= kMaxRunning + kMaxRefusalsWaiting)
        return;
    auto* spider = new CSpiderModelFromWeb;
    spider->SetRequest(url, kind);
    spider->SetResultWindow(resultWindow);
    if (running < kMaxRunning && spider->Start() == 1)
        return;
    if (!PostMessageW(resultWindow, ProgramMessage::kSpiderResult, 0, reinterpret_cast<LPARAM>(spider)))
        delete spider;
}

unsigned CSpiderModelFromWeb::Run() {
    WPARAM success = 0;
    if (!m_url.empty() && m_url.size() <= CWebBridgeRules::kMaxAddressChars) {
        CWinHttpClient client(kUserAgent);
        client.SetMaxBodyBytes(kMaxPageBytes);
        // The service's own hosts may stand in the company's network, but a redirect from them could
        // lead anywhere there; other addresses are checked at every connection, redirects included.
        client.SetPublicAddressesOnly(!m_serviceHost);
        client.SetFollowRedirects(!m_serviceHost);
        if (m_kind == kAnsiKindA || m_kind == kAnsiKindB)
            client.SetCodePage(CWinHttpClient::kDecodeAnsi);
        std::wstring text;
        if (client.GetPage(m_url, text) == 0) {
            m_result = std::move(text);
            success = 1;
        }
    }
    if (!m_resultWindow || !PostMessageW(m_resultWindow, ProgramMessage::kSpiderResult, success,
                                         reinterpret_cast<LPARAM>(this))) {
        // The main window is gone: the program is closing, and the worker goes with the process.
        return 1;
    }
    return 0;
}
