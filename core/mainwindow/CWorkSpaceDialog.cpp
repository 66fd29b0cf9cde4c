/*
 * Runs the workspace panel: its fixed buttons, its collapsible areas and the shortcut buttons
 * created at run time. WorkspaceNotify tries a click against the fixed buttons, then the area
 * toggles, then m_shortcuts, which records the button and the spacer of each shortcut. Server
 * applications arrive through GetAppInfoResponse and the member's own through LoadMyApps, and both
 * become controls in AddAppButton. Missing server icons are fetched a few at a time, and each
 * finished download reports to OnAppIconDownloaded, which sets the picture and starts the next
 * one.
 */
#include "core/mainwindow/CWorkSpaceDialog.h"

#include <new>

#include "LoginMsg.pb.h"
#include "core/config/CClientConfig.h"
#include "core/config/CWebServiceHosts.h"
#include "core/dialogs/CAddAppDialog.h"
#include "core/interfaces/ITradeWindows.h"
#include "core/mainwindow/WorkspaceRules.h"
#include "core/session/CSessionData.h"
#include "core/workers/CHttpDownload.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CommonHelper.h"
#include "foundation/FileHelper.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "recordstore/RecordStore.h"

namespace {

// The position in this array is the area number kept in each ShortcutControl, so L"myapp" must
// stay at index 3, the value of kMyArea.
constexpr const wchar_t* kAreas[CWorkSpaceDialog::kAreaCount] = {L"workmmarea", L"workrelex", L"serviceother",
                                                                 L"myapp"};
// Each area's collapse and expand controls.
struct AreaToggle {
    const wchar_t* collapse;
    const wchar_t* expand;
    const wchar_t* area;
};
constexpr AreaToggle kToggles[] = {{L"mmstop", L"mmexplant", L"workmmarea"},
                                   {L"workstop", L"workexplant", L"workrelex"},
                                   {L"servicestop", L"serviceexplant", L"serviceother"},
                                   {L"mystop", L"myexplant", L"myapp"}};
constexpr int kBulletinWithoutReceiver = 9;

}  // namespace

CWorkSpaceDialog::~CWorkSpaceDialog() = default;

// True means the right is missing and the user has already been told, so callers only have to skip
// their action.
bool CWorkSpaceDialog::RefusedRight(unsigned right, const wchar_t* refusal) {
    if (CSessionData::Instance().HasRight(right)) {
        return false;
    }
    ShowMessageBox(m_hWnd, 0, refusal, kNoticeCaption);
    return true;
}

bool CWorkSpaceDialog::OnWorkspaceButton(const DuiLib::CDuiString& name) {
    using Action = void (*)(CWorkSpaceDialog&);
    struct Row {
        const wchar_t* name;
        Action action;
    };
    // The lambdas capture nothing, which lets them convert to plain function pointers in a static
    // table. The window therefore comes in as an argument.
    static const Row kRows[] = {
        {L"btnnotify",
         [](CWorkSpaceDialog& w) {
             ::PostMessageW(w.m_hWnd, ProgramMessage::kOpenBulletin, 0, kBulletinWithoutReceiver);
         }},
        {L"btnmanage",
         [](CWorkSpaceDialog& w) {
             if (!w.RefusedRight(11, L"对不起，您没有进入网站后台的权限，如需该权限，请与管理员联系"))
                 if (ITradeWindows* trade = ITradeWindows::Installed())
                     trade->ShowNorvexManageDialog(0);
         }},
        {L"btnStock",
         [](CWorkSpaceDialog& w) {
             if (!w.RefusedRight(14, L"您没有进销存管理的权限，如需要，请与组织管理员联系！"))
                 if (ITradeWindows* trade = ITradeWindows::Installed())
                     trade->ShowStockDialog();
         }},
        // The inquiry, buy-IC and auto-refresh tiles are the main window's own rows,
        // which test their rights.
        {L"btnaddapp", [](CWorkSpaceDialog& w) { w.AddShortcut(CAddAppDialog::kProgram); }},
        {L"btnaddweb", [](CWorkSpaceDialog& w) { w.AddShortcut(CAddAppDialog::kWebAddress); }},
        {L"btnnorvexmm",
         [](CWorkSpaceDialog&) { ShellOpen(L"http://" + CWebServiceHosts::Current().site + L"/"); }},
        {L"btndingpiao", [](CWorkSpaceDialog&) { ShellOpen(CWebServiceHosts::Current().ticket); }},
        {L"btnkuaidi", [](CWorkSpaceDialog&) { ShellOpen(CWebServiceHosts::Current().parcel); }},
        {L"btnbisheng", [](CWorkSpaceDialog&) { ShellOpen(CWebServiceHosts::Current().news); }},
    };
    for (const Row& row : kRows) {
        if (name.CompareNoCase(row.name) == 0) {
            row.action(*this);
            return true;
        }
    }
    // False passes the name on to the area toggles and then to the shortcuts.
    return false;
}

bool CWorkSpaceDialog::OnAreaToggle(const DuiLib::CDuiString& name) {
    for (const AreaToggle& toggle : kToggles) {
        // One flag drives all three controls: a click on L"mmstop" makes it true, which hides
        // L"mmstop" and L"workmmarea" and shows L"mmexplant". A click on L"mmexplant" does the
        // reverse.
        const bool collapse = name.CompareNoCase(toggle.collapse) == 0;
        if (!collapse && name.CompareNoCase(toggle.expand) != 0) {
            continue;
        }
        DuiLib::CControlUI* stop = m_PaintManager.FindControl(toggle.collapse);
        DuiLib::CControlUI* expand = m_PaintManager.FindControl(toggle.expand);
        DuiLib::CControlUI* area = m_PaintManager.FindControl(toggle.area);
        if (stop != nullptr && expand != nullptr && area != nullptr) {
            stop->SetVisible(!collapse);
            area->SetVisible(!collapse);
            expand->SetVisible(collapse);
        }
        // The click counts as handled even when the skin lacks one of the three controls, in which
        // case none of them changes.
        return true;
    }
    return false;
}

bool CWorkSpaceDialog::WorkspaceNotify(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr || msg.sType != DUI_MSGTYPE_CLICK) {
        return false;
    }
    const DuiLib::CDuiString name = msg.pSender->GetName();
    if (OnWorkspaceButton(name) || OnAreaToggle(name)) {
        return true;
    }
    for (const ShortcutControl& shortcut : m_shortcuts) {
        if (shortcut.control == msg.pSender) {
            OnShortcutClick(msg.pSender);
            // The loop must end here, because OnShortcutClick may erase entries from m_shortcuts
            // and so invalidate the iterator behind this loop.
            return true;
        }
    }
    return false;
}

void CWorkSpaceDialog::OnShortcutClick(DuiLib::CControlUI* button) {
    auto at = m_shortcuts.begin();
    while (at != m_shortcuts.end() && at->control != button) {
        ++at;
    }
    if (at == m_shortcuts.end()) {
        return;
    }
    // Only the member's own shortcuts have a remove corner. Server applications skip this block
    // and go to RunServerCommand.
    if (at->area == kMyArea) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        ::ScreenToClient(m_hWnd, &cursor);
        // The cursor was converted from screen to client coordinates because the button's
        // rectangle is in client coordinates.
        if (WorkspaceRules::InRemoveCorner(button->GetPos(), cursor)) {
            if (ShowMessageBox(m_hWnd, 1, L"你确定要删除该应用吗?", kNoticeCaption) !=
                CMessageBoxEx::kResultOk) {
                return;
            }
            // For the member's own shortcuts the tag is the store's id, so the stored record goes
            // first and the shortcut does not return at the next LoadMyApps.
            RemoveAppById(static_cast<int>(button->GetTag()));
            auto* area = m_PaintManager.FindControl<DuiLib::CContainerUI>(kAreas[kMyArea]);
            // The spacer placed after the button goes with it.
            DuiLib::CControlUI* spacer = nullptr;
            if (area != nullptr) {
                const int position = area->GetItemIndex(button);
                // AddAppButton puts the spacer directly after its button, so a button at index 4
                // has its spacer at 5. A position below 0 means the button is not in the area, and
                // no spacer is looked up.
                spacer = position >= 0 ? area->GetItemAt(position + 1) : nullptr;
            }
            // Both entries leave m_shortcuts before the controls are removed below, since Remove
            // by default destroys a control and the list would be left with dangling pointers.
            for (auto it = m_shortcuts.begin(); it != m_shortcuts.end();) {
                it = (it->control == spacer && spacer != nullptr) ? m_shortcuts.erase(it) : it + 1;
            }
            for (auto it = m_shortcuts.begin(); it != m_shortcuts.end();) {
                it = it->control == button ? m_shortcuts.erase(it) : it + 1;
            }
            if (area != nullptr) {
                if (spacer != nullptr) {
                    area->Remove(spacer);
                }
                area->Remove(button);
            }
            return;
        }
        // The member's own: a web address opens in the browser, the program he chose starts once he
        // confirms it (and a removed one says so).
        const std::wstring command = at->command;
        if (at->value == CAddAppDialog::kWebAddress) {
            ShellOpen(command);
        } else {
            StartProgramAsUser(m_hWnd, command);
        }
        return;
    }
    RunServerCommand(button->GetText().GetData(), at->command);
}

void CWorkSpaceDialog::RunServerCommand(const std::wstring& name, const std::wstring& command) {
    // The text comes from the server, so its class decides how much is asked of the user: a web
    // address opens directly, an own tool is looked for under the program's folder, and anything
    // else needs a confirmation that shows the full command.
    switch (WorkspaceRules::ClassifyServerCommand(command)) {
        case WorkspaceRules::Command::WebAddress:
            ShellOpen(command);
            return;
        case WorkspaceRules::Command::OwnTool:
            OpenFileAsUser(m_hWnd,
                           std::wstring(DuiLib::CPaintManagerUI::GetInstancePath().GetData()) + command);
            return;
        case WorkspaceRules::Command::Other: {
            // The server named something that is not a web page: the user decides, knowing what it is.
            const std::wstring question =
                L"应用“" + name + L"”要打开“" + command + L"”，这不是网址。确定要打开吗？";
            if (ShowMessageBox(m_hWnd, 1, question.c_str(), kNoticeCaption) == CMessageBoxEx::kResultOk) {
                OpenFileAsUser(m_hWnd, command);
            }
            return;
        }
    }
}

void CWorkSpaceDialog::AddShortcut(int type) {
    std::wstring name;
    std::wstring command;
    int id = 0;
    // The dialog gets the addresses of these locals, which stay valid because ShowModal returns
    // before this function does.
    auto* dialog = new (std::nothrow) CAddAppDialog(type, &name, &command, &id);
    if (dialog == nullptr ||
        dialog->Create(m_hWnd, L"", CSkinnedDialog::kDialogStyle, 0, 0, 0, 0, 0) == nullptr) {
        return;
    }
    dialog->CenterWindow();
    // An id still at its initial 0 means no record was made, and a button without one could not be
    // removed from the store later.
    if (dialog->ShowModal() == CSkinnedDialog::kClosedOk && id > 0) {
        AddAppButton(name, type == CAddAppDialog::kProgram ? L"app_bk.png" : L"web_bk.png", kMyArea, type,
                     command, id);
    }
}

// Builds the button and its spacer, places them in the area and records both. Returns null, with
// nothing created, when the area number is out of range or the skin lacks that container.
DuiLib::CControlUI* CWorkSpaceDialog::AddAppButton(const std::wstring& name, const std::wstring& icon,
                                                   int area, int value, const std::wstring& command,
                                                   int tag) {
    if (area < 0 || area >= kAreaCount) {
        return nullptr;
    }
    auto* container = m_PaintManager.FindControl<DuiLib::CContainerUI>(kAreas[area]);
    if (container == nullptr) {
        return nullptr;
    }
    auto* button = new DuiLib::CButtonUI;
    // Named by the unique tag (the store's id, or the application's number), never by chance: a lookup
    // by name finds this shortcut and no other.
    button->SetName(((area == kMyArea ? L"myapp_" : L"workapp_") + std::to_wstring(tag)).c_str());
    button->SetText(name.c_str());
    button->SetToolTip(name.c_str());
    button->SetFixedWidth(kButtonWidthPx);
    button->SetFixedHeight(kButtonHeightPx);
    button->SetTag(static_cast<UINT_PTR>(tag));
    button->SetAttribute(L"textcolor", L"#FF3E3E3E");
    button->SetAttribute(L"textpadding", L"0,0,0,2");
    button->SetAttribute(L"valign", L"bottom");
    button->SetAttribute(L"align", L"center");
    button->SetAttribute(L"endellipsis", L"true");
    // The picture covers 57 of the button's 72 pixels in height, which leaves 15 below it for the
    // bottom-aligned text.
    button->SetBkImage((L"file='" + icon + L"' dest='0,0,61,57'").c_str());
    button->SetHotImage(area == kMyArea ? L"work_cont_remove_bk.png" : L"work_control_bk.png");
    button->SetPushedImage(area == kMyArea ? L"work_cont_remove_down.png" : L"work_control_down.png");
    auto* spacer = new DuiLib::CControlUI;
    spacer->SetFixedWidth(kSpacerWidthPx);
    if (area == kMyArea) {
        // Inserting the spacer first and then the button, both at index 0, gives button, spacer,
        // older shortcuts. The newest of the member's shortcuts thus comes first, while server
        // applications keep the order they arrive in.
        container->AddAt(spacer, 0);
        container->AddAt(button, 0);
    } else {
        container->Add(button);
        container->Add(spacer);
    }
    // The spacer gets an entry too, so ClearAppButtons removes it with its button. Its empty
    // command keeps it from being given a downloaded icon.
    m_shortcuts.push_back({spacer, area, value, std::wstring()});
    m_shortcuts.push_back({button, area, value, command});
    return button;
}

void CWorkSpaceDialog::ClearAppButtons(bool serverOnes, bool ownOnes) {
    for (auto it = m_shortcuts.begin(); it != m_shortcuts.end();) {
        const bool own = it->area == kMyArea;
        if ((own && ownOnes) || (!own && serverOnes)) {
            if (auto* area = m_PaintManager.FindControl<DuiLib::CContainerUI>(kAreas[it->area])) {
                // The control is removed while the entry still holds its pointer, and erase then
                // returns the next valid iterator.
                area->Remove(it->control);
            }
            it = m_shortcuts.erase(it);
        } else {
            ++it;
        }
    }
}

// Rebuilds the server's part of the workspace. An answer without a result leaves the applications
// shown as they are, but the loading sign is hidden in both cases.
void CWorkSpaceDialog::GetAppInfoResponse(const LoginMsgPack::GetAppInfoResponse& answer) {
    if (answer.result()) {
        // A new list replaces the applications shown; the member's own shortcuts stay.
        ClearAppButtons(true, false);
        const std::wstring folder = CClientConfig::Instance().picturesFolder;
        for (const Msg::AppInfo& app : answer.apparray()) {
            const std::wstring name = Utf8ToWideString(app.appname());
            const std::wstring url = Utf8ToWideString(app.imgurl());
            const std::wstring command = Utf8ToWideString(app.appcmd());
            const std::wstring icon = WorkspaceRules::IconFileName(url);
            // Area 3 belongs to the member, so the server may fill only areas 0 to 2. An
            // application whose picture address yields no file name is left out altogether.
            if (icon.empty() || app.apparea() < 0 || app.apparea() >= kMyArea) {
                continue;
            }
            // The counter is not reset between lists: if the first three buttons take 1000000 to
            // 1000002, the next list starts at 1000003. A late icon from an old list therefore
            // cannot land on a new button.
            const int number = m_downloadCounter++;
            // The two parts are joined without a separator, so the configured folder has to end
            // with one.
            const std::wstring path = folder + icon;
            if (!folder.empty() && FileExists(path)) {
                AddAppButton(name, path, app.apparea(), 0, command, number);
                continue;
            }
            // Only a web address is fetched: the server names no local file or other scheme to copy.
            const bool fetchable =
                WorkspaceRules::ClassifyServerCommand(url) == WorkspaceRules::Command::WebAddress;
            // The button appears at once with a stock picture. The download is queued only if the
            // button exists, a pictures folder is set and the address may be fetched.
            if (AddAppButton(name, L"web_bk.png", app.apparea(), 0, command, number) != nullptr &&
                !folder.empty() && fetchable) {
                m_iconMap[number] = path;
                m_waitingIcons.push_back({number, url, path});
            }
        }
        StartIconDownloads();
    }
    if (DuiLib::CControlUI* loading = m_PaintManager.FindControl(L"verLoading")) {
        loading->SetVisible(false);
    }
}

// Fills the free download slots from the queue. With six icons waiting and none running, four
// start and two wait until OnAppIconDownloaded calls this again.
void CWorkSpaceDialog::StartIconDownloads() {
    while (m_runningIcons < kMaxIconDownloads && !m_waitingIcons.empty()) {
        const IconDownload next = m_waitingIcons.front();
        // Taken off the queue before the attempt, so a download that cannot start is dropped and
        // the loop moves on to the next one.
        m_waitingIcons.pop_front();
        auto* download = new (std::nothrow) CHttpDownload(next.url, next.path, next.number, m_hWnd);
        if (download == nullptr) {
            continue;
        }
        download->SetAutoDelete(true);
        if (!download->Start()) {
            // Deleted by hand only because it never started; a started download deletes itself, as
            // set above.
            delete download;
            continue;
        }
        ++m_runningIcons;
    }
}

// Both tests come before any change, so a number that belongs to someone else leaves the count of
// running downloads untouched.
bool CWorkSpaceDialog::OnAppIconDownloaded(WPARAM number, LPARAM success) {
    const auto icon = m_iconMap.find(static_cast<int>(number));
    if (static_cast<int>(number) < kFirstServerTag || icon == m_iconMap.end()) {
        return false;
    }
    if (m_runningIcons > 0) {
        --m_runningIcons;
    }
    // After a failure the button keeps its stock picture, but the slot is still freed and the next
    // download starts.
    if (success != 0) {
        for (const ShortcutControl& shortcut : m_shortcuts) {
            if (!shortcut.command.empty() && static_cast<int>(shortcut.control->GetTag()) == icon->first &&
                shortcut.area != kMyArea) {
                shortcut.control->SetBkImage((L"file='" + icon->second + L"' dest='0,0,61,57'").c_str());
            }
        }
    }
    // Erased only now, since the loop above still reads the number and the path through this
    // iterator.
    m_iconMap.erase(icon);
    StartIconDownloads();
    return true;
}

void CWorkSpaceDialog::LoadMyApps() {
    ClearAppButtons(false, true);
    std::list<st_AppInfo*> apps;
    GetMyApp(apps);
    // Each new button goes to the front, so records A, B appear as B, A. The list holds plain
    // pointers that are owned here, and each is deleted once its texts have been converted.
    for (st_AppInfo* app : apps) {
        AddAppButton(Utf8ToWideString(app->AppName), app->AppType != 0 ? L"app_bk.png" : L"web_bk.png",
                     kMyArea, app->AppType, Utf8ToWideString(app->AppCmd), app->Id);
        delete app;
    }
}
