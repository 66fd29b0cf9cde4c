// The main window's placement file and the server file of the program's "Config" folder.
#include "core/config/CClientConfig.h"
#include "core/config/CServerConfigFile.h"
#include "core/config/CWindowPlacementFile.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/CommonHelper.h"
#include "foundation/FileSystemHelper.h"

namespace {

constexpr const wchar_t* kPlacementFile = L"MainWndConfig.dll";
constexpr const wchar_t* kServerFile = L"ZIRadode.dll";

}  // namespace

std::wstring MainFrame::ConfigFolder() {
    return std::wstring(DuiLib::CPaintManagerUI::GetInstancePath().GetData()) + L"Config\\";
}

// Beside the saved-login database: written at run time, so a test's main window keeps its own.
std::wstring MainFrame::PlacementFilePath() const {
    KORVANE_DCHECK_UI_THREAD();
    return DataFolder() + L"Config\\" + kPlacementFile;
}

bool MainFrame::IsMainPanelShown() {
    KORVANE_DCHECK_UI_THREAD();
    auto* pages = m_PaintManager.FindControl<DuiLib::CTabLayoutUI>(L"mainswitch");
    return pages != nullptr && pages->GetCurSel() == kMainPanelPage;
}

void MainFrame::LoadWindowPlacement(int& width, int& height, int& x, int& y, int& workspace) {
    KORVANE_DCHECK_UI_THREAD();
    const WindowPlacement placement =
        CWindowPlacementFile::Load(PlacementFilePath(), GetSystemMetrics(SM_CXSCREEN));
    width = placement.width;
    height = placement.height;
    x = placement.x;
    y = placement.y;
    workspace = placement.workspace;
    m_workspaceLeftOpen = placement.workspace > 0;
}

void MainFrame::SaveWindowPlacement() {
    KORVANE_DCHECK_UI_THREAD();
    RECT rect = {};
    if (!GetWindowRect(m_hWnd, &rect)) {
        return;
    }
    WindowPlacement placement;
    placement.x = rect.left;
    placement.y = rect.top;
    placement.width = rect.right - rect.left;
    placement.height = rect.bottom - rect.top;
    placement.workspace = IsWorkspaceShown() ? 1 : 0;
    // The login page never shows the panel: leaving the program from there (or while a sign-in
    // loads) keeps the choice of the last signed-in period, with the width the panel will take again.
    if (!IsMainPanelShown() && m_workspaceLeftOpen) {
        placement.workspace = 1;
        placement.width += CWindowPlacementFile::kWorkspaceWidth;
    }
    MakeUserOnlyFolder(DataFolder() + L"Config\\");
    CWindowPlacementFile::Save(PlacementFilePath(), placement);
}

void MainFrame::LoadServerConfig() {
    KORVANE_DCHECK_UI_THREAD();
    const ServerEndpoints endpoints = CServerConfigFile::Load(ConfigFolder() + kServerFile, ResolveHostIpv4);
    CClientConfig& config = CClientConfig::Instance();
    if (endpoints.fileServer.present) {
        config.SetFileServer(endpoints.fileServer.host, endpoints.fileServer.port, endpoints.fileServer.page);
    }
    if (endpoints.imageServer.present) {
        config.SetImageServer(endpoints.imageServer.host, endpoints.imageServer.port,
                              endpoints.imageServer.page);
    }
    if (endpoints.p2pPresent) {
        config.SetP2pServer(endpoints.p2pHost, endpoints.p2pPort, endpoints.relayPort);
    }
    // An endpoint set beforehand (SetAccessServer) is kept.
    if (m_accessHost.empty()) {
        SetAccessServer(endpoints.accessHost, endpoints.accessPort);
    }
}
