// The file dialog's answer that names a path too long for the system: not used, never cut, and the
// owner's message box says why instead of the action doing nothing without a word.
#include <string>

#include <commdlg.h>

#include "dialog_fixture.h"
#include "foundation/CCommonFileDialog.h"

namespace {

class FileDialogRefusal : public DialogTest {
protected:
    void TearDown() override {
        win32::testing::ResetDialogs();
        DialogTest::TearDown();
    }
};

TEST_F(FileDialogRefusal, PathsLongerThanTheSystemTakesAreRefusedWithAMessage) {
    const std::wstring tooLong[] = {
        L"/" + std::wstring(PATH_MAX, L'x'),
        // Fewer characters than the buffer holds, but more bytes than the system takes.
        L"/" + std::wstring(PATH_MAX / 3 + 1, L'张'),
    };
    for (const std::wstring& path : tooLong) {
        std::wstring said;
        DuiLib::testing::OnNextModal([&](DuiLib::CWindowWnd* box) {
            if (DuiLib::CControlUI* text = DuiLib::testing::FindControl(box->GetHWND(), L"TipMsg"))
                said = text->GetText().str();
            DuiLib::testing::EndModal(box, 1);
        });
        CCommonFileDialog dialog;
        dialog.SetFileName(L"old.txt");
        win32::testing::QueueFileDialogAnswer(path);
        EXPECT_FALSE(dialog.ShowOpen()) << path.size();
        EXPECT_EQ(dialog.GetFilePath(), L"");
        EXPECT_EQ(said, CCommonFileDialog::kPathTooLongText);
    }
}

}  // namespace
