// A chat window's boxes end to end: text typed and a face picked into the input box, the input turned
// into mark-up, the mark-up read into the view with its font, faces and pictures, and a selection of the
// view with a face copied and pasted back into the input through the callback.
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>

#include "ChatFixtures.h"
#include "chat/CChatMarkup.h"
#include "chat/CFaceSelDlg.h"
#include "chat/MarkupRenderer.h"
#include "chat/RichEditOperations.h"
#include "imageole/IRichEditOleCallback2.h"
#include "foundation/ProgramMessages.h"

namespace {

using fixtures::ChatTest;
namespace drv = DuiLib::testing;

// The window stands in for a chat window with two rich-edit boxes, and the test drives it through
// one round trip. InitWindow finds the boxes and gives each its own image callback, which reports
// pastes to this window. HandleCustomMessage puts a picked face into the input and stores the
// mark-up of each paste in pastes. A paste therefore changes no box by itself: the test renders
// the stored mark-up into the input, as a chat window would.
class ChatBoxes : public DuiLib::WindowImplBase {
public:
    DuiLib::CRichEditUI* view = nullptr;
    DuiLib::CRichEditUI* input = nullptr;
    CFaceSelDlg* picker = nullptr;
    std::vector<std::wstring> pastes;

    // Returns a borrowed pointer: the reference from GetTextServices is given back at once, so
    // callers must not release it or use it after the box is gone.
    ITextServices* Services(DuiLib::CRichEditUI* box) {
        ITextServices* ts = box->GetTextServices();
        ts->Release();  // the box keeps it alive
        return ts;
    }
    ITextHost* Host(DuiLib::CRichEditUI* box) {
        ITextHost* host = box->GetTextHost();
        host->Release();
        return host;
    }

protected:
    LPCTSTR GetWindowClassName() const override { return L"ChatBoxesTest"; }
    DuiLib::CDuiString GetSkinFolder() override { return KORVANE_FIXTURES_DIR L"/chat/"; }
    DuiLib::CDuiString GetSkinFile() override { return L"chatboxes.xml"; }
    // The test keeps this window on the stack, so nothing may delete it when the last message
    // arrives.
    void OnFinalMessage(HWND) override {}
    void InitWindow() override {
        view = static_cast<DuiLib::CRichEditUI*>(m_PaintManager.FindControl(L"view"));
        input = static_cast<DuiLib::CRichEditUI*>(m_PaintManager.FindControl(L"input"));
        // Each box needs a callback object of its own, because a callback is bound to one box's
        // text services.
        for (DuiLib::CRichEditUI* box : {view, input}) {
            IRichEditOleCallback2* callback = nullptr;
            CoCreateInstance(CLSID_ImageOle, nullptr, CLSCTX_INPROC_SERVER, IID_IRichEditOleCallback2,
                             reinterpret_cast<void**>(&callback));
            callback->SetWindow(m_hWnd);
            callback->SetTextServices(Services(box));
            // The message carries a bare pointer, so the cast to IRichEditOleCallback must come
            // before the cast to LPARAM. The box takes its own reference, which is why the local
            // one can be released below.
            box->TxSendMessage(EM_SETOLECALLBACK, 0,
                               reinterpret_cast<LPARAM>(static_cast<IRichEditOleCallback*>(callback)),
                               nullptr);
            callback->Release();
        }
    }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override {
        if (uMsg == ProgramMessage::kFacePicked && picker != nullptr) {
            // The chat window inserts the picked face at the input's caret.
            if (picker->GetFaceId() != -1) {
                RichEditInsertImage(Services(input), Host(input), picker->GetFacePath().c_str(),
                                    picker->GetFaceId(), picker->GetFaceNumber(), 0xFFFFFF, TRUE, 40);
            }
            bHandled = TRUE;
            return 0;
        }
        // The code is read through NMHDR first, since only a paste notification may be read as the
        // larger NMPASTEMARKUP. Other notifications go on to the base class.
        if (uMsg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == kPasteNotifyCode) {
            pastes.push_back(reinterpret_cast<NMPASTEMARKUP*>(lParam)->markup);
            bHandled = TRUE;
            return 0;
        }
        return WindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    }
};

TEST_F(ChatTest, TypePickConvertShowCopyAndPaste) {
    win32::testing::ResetClipboard();
    // The shared table is loaded as well as the fixture's own faces, because rendering and the
    // path check below use the shared one.
    ASSERT_TRUE(CFaceTable::Instance().LoadConfig(L"Face/FaceConfig.xml"));
    ChatBoxes window;
    HWND hwnd = window.Create(nullptr, L"chat", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 0, 0, 0);
    ASSERT_NE(hwnd, nullptr);
    window.ShowWindow(true, true);
    drv::Pump();
    ASSERT_NE(window.input, nullptr);

    // Typing, then an emoticon picked from the picker.
    ASSERT_TRUE(drv::Click(window.input));
    ASSERT_TRUE(drv::TypeText(window.input, L"1/2 好"));
    drv::Pump();
    EXPECT_EQ(std::wstring(window.input->GetText()), L"1/2 好");
    window.picker = new CFaceSelDlg();
    HWND pick = window.picker->Create(hwnd, L"", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
    window.picker->ShowWindow(true, true);
    drv::Pump();
    RECT grid = window.picker->GetFaceCtrl()->GetPos();
    // Cells are 28 wide, so 4 * 28 + 5 = 117 lands 5 pixels inside the fifth cell of the first
    // row.
    win32::testing::Click(pick, grid.left + 4 * 28 + 5, grid.top + 5);  // face 5
    drv::Pump();
    EXPECT_FALSE(IsWindow(pick));
    // Picking destroys the picker's window but not the object, which the test must delete. The
    // pointer is cleared so that the message handler cannot use it afterwards.
    delete window.picker;
    window.picker = nullptr;

    // The input as mark-up, read into the view with the chat font.
    std::wstring markup;
    RichEditToMessageText(window.Services(window.input), markup);
    // A slash in typed text is doubled, because a single one begins a token such as /c, and the
    // face becomes its id.
    EXPECT_EQ(markup, L"1//2 好[!5]");
    MarkupRenderOptions options;
    options.font.face = L"微软雅黑";
    options.font.sizePoints = 11;
    options.font.colour = 0x804000;
    std::wstring shown = markup + L" and /c[\"" + picture_.wstring() + L"\"]";
    EXPECT_EQ(RenderMarkup(window.Services(window.view), window.Host(window.view), shown,
                           CFaceTable::Instance(), options),
              2);
    std::wstring viewText = window.view->GetText().GetData();
    // Each object takes one character: the text fills positions 0 to 4, the face is at 5, " and "
    // fills 6 to 10 and the picture is at 11.
    EXPECT_EQ(viewText, std::wstring(L"1/2 好") + kObjectChar + L" and " + kObjectChar);
    window.view->SetSel(0, 3);
    CHARFORMATW cf{};
    cf.cbSize = kCharFormatSize;
    window.view->TxSendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf), nullptr);
    EXPECT_EQ(std::wstring(cf.szFaceName), L"微软雅黑");
    // Heights are in twips, twenty to the point: 11 * 20 = 220.
    EXPECT_EQ(cf.yHeight, 220);
    EXPECT_EQ(cf.crTextColor, 0x804000u);
    std::wstring back;
    RichEditToMessageText(window.Services(window.view), back);
    EXPECT_EQ(back, shown);
    drv::PaintNow(hwnd);
    if (const char* keep = getenv("KORVANE_KEEP_PICTURES")) {
        drv::SaveWindowPng(hwnd, std::wstring(keep, keep + strlen(keep)) + L"/chatboxes.png");
    }

    // A selection of the view with the face, copied and pasted into the input.
    window.view->SetSel(5, 7);
    window.view->TxSendMessage(WM_COPY, 0, 0, nullptr);
    window.input->TxSendMessage(WM_PASTE, 0, 0, nullptr);
    ASSERT_EQ(window.pastes.size(), 1u);
    const CFaceItem* five = CFaceTable::Instance().FindById(5);
    // The copied face returns as a picture token with its file path, not as [!5].
    EXPECT_EQ(window.pastes[0], L"/c[\"" + five->path + L"\"] ");
    RenderMarkup(window.Services(window.input), window.Host(window.input), window.pastes[0],
                 CFaceTable::Instance(), options);
    std::wstring again;
    RichEditToMessageText(window.Services(window.input), again);
    EXPECT_EQ(again, L"1//2 好[!5]/c[\"" + five->path + L"\"] ");
    window.Close();
    drv::Pump();
    win32::testing::ResetClipboard();
}

}  // namespace
