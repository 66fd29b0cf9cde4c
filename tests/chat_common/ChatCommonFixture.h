// A chat window made only of the base: its boxes and history buttons from a small skin, the image
// control's callback on each box, and a fixture with the signed-in user, a colleague, an outside
// person and a web visitor, the user's folders and a real record store.
#pragma once

#include <duilib/UITesting.h>

#include <chrono>
#include <list>
#include <thread>

#include "../chat/ChatFixtures.h"
#include "Msg.pb.h"
#include "chat/CChatCommon.h"
#include "chat/RichEditOperations.h"
#include "core/config/CClientConfig.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "foundation/TimeText.h"
#include "imageole/IRichEditOleCallback2.h"
#include "recordstore/CRecordDB.h"
#include "recordstore/RecordStore.h"
#include "win32/shell.h"
#include "foundation/ProgramMessages.h"

namespace fixtures {

// The smallest window that can run the chat base: it supplies a skin and the message routing, and
// makes three members of the base callable from tests. It works on the process-wide session and
// operator objects, the same session that the fixture fills.
class TestChatWindow : public CChatCommon {
public:
    TestChatWindow() : CChatCommon(CSessionData::Instance(), COperatorApp::Instance()) {}
    // Read once, in InitWindow, so a test that wants unbound boxes has to clear it before its
    // window is created.
    bool bindBoxes = true;
    // Counts the return notifications that HandleChatNotify left unhandled; one that the chat base
    // consumes does not show up here.
    int returns = 0;

    using CChatCommon::BindBoxes;
    using CChatCommon::SetFaceTable;
    using CChatCommon::ShowHistoryRecord;

    DuiLib::CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }

protected:
    LPCTSTR GetWindowClassName() const override { return L"ChatCommonTest"; }
    DuiLib::CDuiString GetSkinFolder() override { return KORVANE_SOURCE_DIR L"/tests/chat_common/"; }
    DuiLib::CDuiString GetSkinFile() override { return L"chatcommon.xml"; }
    // The window object is a member of the fixture, not a heap object, so nothing may be deleted
    // when its window goes.
    void OnFinalMessage(HWND) override {}
    void InitWindow() override {
        auto* view = static_cast<DuiLib::CRichEditUI*>(Find(L"view"));
        auto* input = static_cast<DuiLib::CRichEditUI*>(Find(L"input"));
        auto* history = static_cast<DuiLib::CRichEditUI*>(Find(L"history"));
        // With this flag off the boxes get no callback, no event mask and no font, and the history
        // controls stay unbound as well.
        if (!bindBoxes) {
            return;
        }
        BindBoxes(view, input, history);
        // Each box gets a callback object of its own. If the image control cannot be created, the
        // box is passed over and works without one, so tests on pictures would then fail later
        // rather than here.
        for (DuiLib::CRichEditUI* box : {view, input, history}) {
            IRichEditOleCallback2* callback = nullptr;
            if (FAILED(CoCreateInstance(CLSID_ImageOle, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IRichEditOleCallback2, reinterpret_cast<void**>(&callback)))) {
                continue;
            }
            // GetTextServices hands out a reference, which is given back at the end of the loop
            // body. The callback learns its window and text services before the box receives it,
            // so it is ready for its first call. The box takes its own reference on
            // EM_SETOLECALLBACK, which is why the local one can be released.
            ITextServices* ts = box->GetTextServices();
            callback->SetWindow(m_hWnd);
            callback->SetTextServices(ts);
            box->TxSendMessage(EM_SETOLECALLBACK, 0,
                               reinterpret_cast<LPARAM>(static_cast<IRichEditOleCallback*>(callback)),
                               nullptr);
            callback->Release();
            ts->Release();
        }
        // The new flags are added to the existing mask, so notifications already switched on
        // survive. The input box is left out: links and mouse messages are asked for in the two
        // boxes that show messages.
        for (DuiLib::CRichEditUI* box : {view, history}) {
            box->SetEventMask(box->GetEventMask() | ENM_LINK | ENM_MOUSEEVENTS);
        }
        BindHistoryControls();
        ApplyOwnFont(false);
        ApplySendKey();
    }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        // What a derived window routes to the base from its own message table.
        if (uMsg == ProgramMessage::kFacePicked) {
            OnFacePickerClosed();
            return 0;
        }
        if (uMsg == ProgramMessage::kEditMenuCommand) {
            OnEditMenuCommand(static_cast<int>(wParam));
            return 0;
        }
        if (uMsg == ProgramMessage::kScreenShotDone) {
            OnScreenShotDone(wParam != 0);
            return 0;
        }
        return HandleChatWindowMessage(uMsg, wParam, lParam);
    }
    // The chat base sees the notification first, and what it handles goes no further. The rest is
    // passed on to the ordinary Notify after counting.
    void Notify(DuiLib::TNotifyUI& msg) override {
        if (HandleChatNotify(msg)) {
            return;
        }
        if (msg.sType == DUI_MSGTYPE_RETURN) {
            ++returns;
        }
        CChatCommon::Notify(msg);
    }
};

// The first four people are each known to the session in a different way: the user's own record, a
// member, a brief entry and a temporary user. SetUp adds nobody with kUnknownId, which serves for
// the case where no name can be found.
constexpr int kOwnId = 100;
constexpr int kColleagueId = 200;
constexpr int kOutsiderId = 300;
constexpr int kVisitorId = 400;
constexpr int kUnknownId = 777;
// Noon of a fixed day, local time; "now" of every test.
inline int64_t FixedNow() {
    // tm counts years from 1900 and months from 0, so 5 is June. A tm_isdst of -1 lets mktime work
    // out summer time itself; a fixed 0 could shift noon by an hour in some zones.
    tm day{};
    day.tm_year = 2026 - 1900;
    day.tm_mon = 5;
    day.tm_mday = 15;
    day.tm_hour = 12;
    day.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&day));
}
inline int64_t TestClock() {
    return FixedNow();
}

class ChatCommonTest : public ChatTest {
protected:
    // The clock, folders, store and session are all in place before the window is created, so the
    // window finds them from its first message on.
    void SetUp() override {
        ChatTest::SetUp();
        SetSyncedClockSource(&TestClock);
        win32::testing::ClearShellCalls();
        // The user's folders, and a store of its own.
        pictures_ = folder_ / "user" / "Image";
        voices_ = folder_ / "user" / "Audio";
        received_ = folder_ / "user" / "Files";
        for (const fs::path& dir : {pictures_, voices_, received_}) {
            fs::create_directories(dir);
        }
        SetUserFileFolders(received_.wstring(), pictures_.wstring(), voices_.wstring());
        // The same folder is given in two forms: SetUserFileFolders gets it without a closing
        // slash, the configuration with one.
        CClientConfig::Instance().picturesFolder = pictures_.wstring() + L"/";
        ASSERT_TRUE(InitRecordDb());
        // The store lies in a folder named after the user's id, here kOwnId, and that folder must
        // exist before the store is opened.
        fs::create_directories(folder_ / "UserData" / "100");
        std::string store = (folder_ / "UserData" / "100" / "plugs.dll").string();
        ASSERT_TRUE(OpenRecordTabel(store));
        // Who is who.
        CSessionData& session = CSessionData::Instance();
        Msg::UserInfo me;
        me.set_memid(kOwnId);
        me.set_compid(1);
        me.set_username("me");
        // The user's identity is held twice, as the wire record and as a member object, and both
        // must carry the same id.
        session.SetMyUserInfo(me);
        auto* own = new COrgMemData();
        own->MemId = kOwnId;
        own->SetRealName(L"王五");
        session.AddMember(own);
        session.SetMyMember(own);
        auto* colleague = new COrgMemData();
        colleague->MemId = kColleagueId;
        colleague->SetRealName(L"张三");
        session.AddMember(colleague);
        auto* outsider = new CUserBriefData(kOutsiderId);
        outsider->SetRealName(L"李四");
        session.AddUserBrief(outsider);
        auto* visitor = new CTempUserData(kVisitorId);
        visitor->SetName(L"访客A");
        session.AddTempUser(visitor);

        window_.SetFaceTable(&faces);
        hwnd_ = window_.Create(nullptr, L"chat", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(hwnd_, nullptr);
        window_.ShowWindow(true, true);
        DuiLib::testing::Pump();
    }
    // The window goes first, while the session and store it may still use exist. Then the
    // process-wide settings changed by a test, such as the clock source and enterSends, are put
    // back for the next one.
    void TearDown() override {
        if (::IsWindow(hwnd_)) {
            ::DestroyWindow(hwnd_);
        }
        DuiLib::testing::Pump();
        CSessionData::Instance().ClearForLogout();
        CloseRecordTabel();
        SetSyncedClockSource(nullptr);
        CClientConfig::Instance().enterSends = 0;
        win32::testing::ClearShellCalls();
        ChatTest::TearDown();
    }

    // Records are written through a queue, so a test that reads the store directly has to wait
    // here first or it may miss its newest rows.
    static void Flush() { pellith::RecordStore().WaitForQueue(); }

    // The image objects of a box in order, each with a reference the caller releases.
    static std::vector<IImageOle*> ImageObjects(DuiLib::CRichEditUI* box) {
        // Two references are in play for each object: the one from GetObject is released here,
        // while the one from QueryInterface passes to the caller. Objects that are not images are
        // left out, so the result can be shorter than the object count.
        std::vector<IImageOle*> out;
        ITextServices* ts = box->GetTextServices();
        IRichEditOle* ole = RichEditGetOle(ts);
        for (LONG i = 0; ole != nullptr && i < ole->GetObjectCount(); ++i) {
            REOBJECT reo{};
            reo.cbStruct = kReObjectSize;
            if (SUCCEEDED(ole->GetObject(i, &reo, REO_GETOBJ_POLEOBJ)) && reo.poleobj != nullptr) {
                IImageOle* image = nullptr;
                if (SUCCEEDED(reo.poleobj->QueryInterface(IID_IImageOle, reinterpret_cast<void**>(&image)))) {
                    out.push_back(image);
                }
                reo.poleobj->Release();
            }
        }
        if (ole != nullptr) {
            ole->Release();
        }
        ts->Release();
        return out;
    }

    // Pumps until nothing but the caller holds the objects (the caller empties their box first): a
    // download's result is then applied, and the test ends with nothing of the library in flight.
    static void WaitForDownloads(const std::vector<IImageOle*>& objects) {
        // One deadline of 30 seconds covers the whole list. When it passes, the function returns
        // without reporting a failure.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (IImageOle* image : objects) {
            // The caller's reference is the last once the box has let go and the result is applied.
            for (;;) {
                // Release returns the references that remain, so this pair reads the count without
                // changing it. A result of 1 means the caller holds the last one. Messages are
                // pumped between looks so that results waiting in the queue can be delivered.
                image->AddRef();
                if (image->Release() <= 1 || std::chrono::steady_clock::now() > deadline)
                    break;
                DuiLib::testing::Pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }

    std::wstring ViewText() { return window_.GetViewBox()->GetText().GetData(); }
    std::wstring HistoryText() { return window_.GetHistoryBox()->GetText().GetData(); }

    // The rows of a one-to-one conversation, newest first (the store's order).
    std::vector<st_MsgContent> MemberRows(int peerId) {
        // The rows come back as heap objects owned by the caller. Each is copied out and deleted,
        // so tests work with plain values.
        Flush();
        std::list<st_MsgContent*> rows;
        GetMemberMsgById(peerId, 0, 1000, rows);
        std::vector<st_MsgContent> out;
        for (st_MsgContent* row : rows) {
            out.push_back(*row);
            delete row;
        }
        return out;
    }

    TestChatWindow window_;
    HWND hwnd_ = nullptr;
    fs::path pictures_;
    fs::path voices_;
    fs::path received_;
};

}  // namespace fixtures
