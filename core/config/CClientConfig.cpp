/*
 * Builds the process-wide settings object with its default fonts and moves each server endpoint in
 * or out as one group of values. The setters and getters copy plain fields that are also public,
 * so they add the UI-thread check but no validation. Until something writes an endpoint, it reads
 * as empty text and port 0.
 */
#include "core/config/CClientConfig.h"

#include <win32/ui_thread.h>

namespace {

// Both fonts start from these same values, so they differ only once chatFont is changed.
void SetDefaultFont(ChatMsgPack::TxtFontAttr& font) {
    font.set_fontfam(Msg::FF_Song);
    font.set_fontsz(Msg::FS_10);
    font.set_fontwei(Msg::FW_Normal);
    font.set_fontline(Msg::FU_Normal);
    font.set_fontitalic(Msg::FI_Normal);
    font.set_fontcolor(0);
}

}  // namespace

CClientConfig::CClientConfig() {
    SetDefaultFont(chatFont);
    SetDefaultFont(plainFont);
}

CClientConfig::~CClientConfig() = default;

CClientConfig& CClientConfig::Instance() {
    // Checked before the static, so a first call from another thread is noticed before the object
    // is built.
    KORVANE_DCHECK_UI_THREAD();
    static CClientConfig instance;
    return instance;
}

void CClientConfig::SetFileServer(const std::wstring& host, int port, const std::wstring& page) {
    KORVANE_DCHECK_UI_THREAD();
    fileServerHost = host;
    fileServerPort = port;
    fileServerPage = page;
}

void CClientConfig::GetFileServer(std::wstring& host, int& port, std::wstring& page) const {
    KORVANE_DCHECK_UI_THREAD();
    host = fileServerHost;
    port = fileServerPort;
    page = fileServerPage;
}

void CClientConfig::SetImageServer(const std::wstring& host, int port, const std::wstring& page) {
    KORVANE_DCHECK_UI_THREAD();
    imageServerHost = host;
    imageServerPort = port;
    imageServerPage = page;
}

void CClientConfig::GetImageServer(std::wstring& host, int& port, std::wstring& page) const {
    KORVANE_DCHECK_UI_THREAD();
    host = imageServerHost;
    port = imageServerPort;
    page = imageServerPage;
}

void CClientConfig::SetP2pServer(const std::wstring& host, int p2p, int relay) {
    KORVANE_DCHECK_UI_THREAD();
    p2pServerHost = host;
    p2pPort = p2p;
    relayPort = relay;
}

// One host serves both ports.
void CClientConfig::GetP2pServer(std::wstring& host, int& p2p, int& relay) const {
    KORVANE_DCHECK_UI_THREAD();
    host = p2pServerHost;
    p2p = p2pPort;
    relay = relayPort;
}

std::wstring CClientConfig::GetLocalIp() const {
    KORVANE_DCHECK_UI_THREAD();
    return localIp;
}
