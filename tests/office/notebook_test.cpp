// The notebook headless over a real store: the empty note that pressing new twice leaves one of, import
// and its size limit, export of the body alone, and which links it opens.
#include <UIlib.h>
#include <duilib/UITesting.h>
#include <gdiplus.h>
#include <win32/dialogs.h>
#include <win32/shell.h>
#include <win32/testing.h>

#include <fstream>

#include "foundation/CWindowRegistry.h"
#include "office/CNoteBookDialog.h"
#include "office/CNoteBookList.h"
#include "tests/office/OfficeWindowFixture.h"

namespace {

using namespace schedule_test;
namespace drv = DuiLib::testing;

// Widens byte by byte, which is right for ASCII paths only. A name with other characters would
// need a real conversion.
std::wstring Win(const std::string& path) {
    return std::wstring(path.begin(), path.end());
}

// Opens a notebook for each test and reaches its controls by name through the window handle, as a
// user would, instead of calling the dialog's methods.
class NoteBookTest : public OfficeWindowTest {
protected:
    void SetUp() override {
        StartAt(At(2024, 5, 14, 10, 0));
        notebook_ = CNoteBookDialog::Show(nullptr);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the window
        // without checking it.
        ASSERT_NE(notebook_, nullptr);
        drv::Pump();
        hwnd_ = notebook_->GetHWND();
    }
    // Gives null if the control is missing or of another type. Callers use the result unchecked.
    DuiLib::CNoteBookList* List() const {
        return dynamic_cast<DuiLib::CNoteBookList*>(drv::FindControl(hwnd_, L"notebook"));
    }
    std::wstring Text(const wchar_t* name) const {
        return drv::FindControl(hwnd_, name)->GetText().GetData();
    }
    // Clicks the button; a message box it opens is answered OK and its text returned.
    std::wstring ClickAnsweringBox(const wchar_t* name) {
        std::wstring box;
        // Must be registered before the click, because the box opens while the click is being
        // handled. If no box opens, the returned text stays empty.
        drv::OnNextModal([&](DuiLib::CWindowWnd* window) {
            if (DuiLib::CControlUI* text = drv::FindControl(window->GetHWND(), L"TipMsg")) {
                box = text->GetText().GetData();
            }
            drv::EndModal(window, 1);
        });
        drv::Click(hwnd_, name);
        drv::Pump();
        return box;
    }
    std::string Write(const std::string& name, size_t bytes) {
        const std::string path = (root_ / name).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned. Binary mode keeps the size exact.
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'a');
        return path;
    }

    CNoteBookDialog* notebook_ = nullptr;
    HWND hwnd_ = nullptr;
};

TEST_F(NoteBookTest, NewTwiceLeavesOneEmptyNoteAndAnEmptyBookHasNothingToExport) {
    EXPECT_EQ(List()->GetCount(), 0);
    EXPECT_EQ(ClickAnsweringBox(L"btnexport"), L"请选择要导出的项目");
    drv::Click(hwnd_, L"btnnew");
    drv::Click(hwnd_, L"btnnew");
    drv::Pump();
    EXPECT_EQ(List()->GetCount(), 1);
    EXPECT_EQ(Text(L"editTitle"), L"无主题");
    // Looks in the store as well as the list, since a second empty note could be saved without
    // being shown. The caller owns the returned notes and deletes them.
    std::list<st_NoteInfo*> stored;
    GetAllNote(stored);
    EXPECT_EQ(stored.size(), 1u);
    for (st_NoteInfo* note : stored) {
        delete note;
    }
}

TEST_F(NoteBookTest, ImportTakesFourMebibytesAndRefusesOneByteMore) {
    // 4 x 1024 x 1024 bytes, the largest size accepted. The answer is queued first because the
    // click asks for the file at once.
    win32::testing::QueueFileDialogAnswer(Win(Write("report.txt", 4194304)));
    ASSERT_TRUE(drv::Click(hwnd_, L"btnimport"));
    drv::Pump();
    ASSERT_EQ(List()->GetCount(), 1);
    EXPECT_EQ(Text(L"editTitle"), L"report");
    // The file is plain ASCII, so one byte becomes one character and the count shows that nothing
    // was cut.
    EXPECT_EQ(Text(L"resignle").size(), 4194304u);

    win32::testing::QueueFileDialogAnswer(Win(Write("big.txt", 4194305)));
    EXPECT_EQ(ClickAnsweringBox(L"btnimport"), L"导入的文件太大，请导入小于4M的文件");
    // The refused file must add no note, not even an empty one.
    EXPECT_EQ(List()->GetCount(), 1);
}

TEST_F(NoteBookTest, ExportWritesTheBodyAloneUnderTheTitlesName) {
    drv::Click(hwnd_, L"btnnew");
    drv::Pump();
    drv::TypeText(drv::FindControl(hwnd_, L"resignle"), L"line one");
    const std::string out = (root_ / "out.txt").string();
    win32::testing::QueueFileDialogAnswer(Win(out));
    EXPECT_EQ(ClickAnsweringBox(L"btnexport"), L"项目已导出");
    const std::vector<win32::FileDialogRequest> asked = win32::testing::FileDialogRequests();
    // Needed before back(), which is undefined on an empty vector.
    ASSERT_FALSE(asked.empty());
    // The suggested file name is the title of the untouched new note.
    EXPECT_EQ(asked.back().initialFile, L"无主题");
    EXPECT_EQ(asked.back().title, L"保存项目");
    std::ifstream in(out, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Compares the whole file, so a title line, a byte order mark or a trailing newline would
    // fail.
    EXPECT_EQ(written, "line one");
}

TEST(NoteBookRules, LinksOpenByTheirExactSchemeAndImportTitlesDropTheFolderAndExtension) {
    EXPECT_TRUE(CNoteBookDialog::IsOpenableLink(L"www.example.com"));
    EXPECT_TRUE(CNoteBookDialog::IsOpenableLink(L"http://example.com"));
    EXPECT_TRUE(CNoteBookDialog::IsOpenableLink(L"HTTPS://example.com"));
    // The scheme matches in all lower or all upper case, but not in mixed case.
    EXPECT_FALSE(CNoteBookDialog::IsOpenableLink(L"Http://example.com"));
    EXPECT_FALSE(CNoteBookDialog::IsOpenableLink(L"file:///etc/passwd"));
    // Folders are dropped at a backslash or a forward slash.
    EXPECT_EQ(CNoteBookDialog::ImportTitle(L"C:\\notes\\report.txt"), L"report");
    EXPECT_EQ(CNoteBookDialog::ImportTitle(L"/home/a/plan.txt"), L"plan");
}

}  // namespace
