/*
 * Runs the file, folder and colour dialogs with no user present, by queuing answers beforehand and
 * then checking both the result and the request that each dialog made. A queued answer is used up
 * by one dialog; with none left a registered presenter is asked, and without a presenter the
 * dialog counts as cancelled. Queues and request lists are shared state, which the fixture resets
 * before and after each case. An answer must therefore be queued before the dialog is shown, and
 * requests are read afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include <commdlg.h>
#include <shlobj.h>
#include <windows.h>

#include "foundation/CCommonFileDialog.h"
#include "foundation/ShellDialogs.h"

namespace {

using win32::testing::ColorDialogRequests;
using win32::testing::FileDialogRequests;
using win32::testing::FolderDialogRequests;

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override { win32::testing::ResetDialogs(); }
    void TearDown() override { win32::testing::ResetDialogs(); }
};

// An invented handle that is passed along and compared but names no real window.
HWND FakeOwner() {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
}

TEST_F(Dialogs, SaveDialogAsTheHistoryExportAsksIt) {
    win32::testing::QueueFileDialogAnswer(L"C:\\Users\\me\\chat");
    CCommonFileDialog dialog;
    dialog.SetDefExt(L".txt");
    dialog.SetFileName(L"张三.txt");
    // The filter is a list of label and pattern pairs separated by nulls and closed by a double
    // null, so ordinary string functions would see just the first label.
    dialog.SetFilter(L"文本文件(*.txt)\0*.txt\0\0");
    dialog.SetOwner(FakeOwner());
    dialog.SetTitle(L"对话记录保存到");
    dialog.SetFlags(0x40E);
    ASSERT_TRUE(dialog.ShowSave());
    // The answer had backslashes and no extension. The result has forward slashes and a single
    // dot, although the default extension was given with its own dot.
    EXPECT_EQ(dialog.GetFilePath(), L"C:/Users/me/chat.txt") << "the default extension is added";

    auto requests = FileDialogRequests();
    ASSERT_EQ(requests.size(), 1u);
    const win32::FileDialogRequest& asked = requests[0];
    EXPECT_EQ(asked.kind, win32::FileDialogKind::kSave);
    EXPECT_EQ(asked.owner, FakeOwner());
    EXPECT_EQ(asked.title, L"对话记录保存到");
    EXPECT_EQ(asked.initialFile, L"张三.txt");
    EXPECT_EQ(asked.defaultExtension, L".txt");
    EXPECT_EQ(asked.flags, 0x40Eu);
    ASSERT_EQ(asked.filter.size(), 1u);
    EXPECT_EQ(asked.filter[0].first, L"文本文件(*.txt)");
    EXPECT_EQ(asked.filter[0].second, L"*.txt");
}

TEST_F(Dialogs, OpenDialogDefaultsAndCancel) {
    CCommonFileDialog dialog;
    EXPECT_EQ(dialog.Record().lStructSize, 88u);
    EXPECT_EQ(dialog.Record().Flags, 0x8040Eu);
    EXPECT_EQ(dialog.Record().nMaxFile, static_cast<DWORD>(PATH_MAX));
    dialog.SetFilter(L"所有文件(*.*)\0*.*\0\0");
    EXPECT_FALSE(dialog.ShowOpen()) << "no scripted answer: the user cancelled";
    // ShowOpen returns false for a cancel and for an error alike; a zero here marks it as a
    // cancel.
    EXPECT_EQ(CommDlgExtendedError(), 0u);

    win32::testing::QueueFileDialogCancel();
    win32::testing::QueueFileDialogAnswer(L"/home/me/pic.png");
    EXPECT_FALSE(dialog.ShowOpen());
    ASSERT_TRUE(dialog.ShowOpen());
    EXPECT_EQ(dialog.GetFilePath(), L"/home/me/pic.png");
    // Cancelled dialogs are recorded too, so one object shown three times leaves three requests.
    EXPECT_EQ(FileDialogRequests().size(), 3u);
    EXPECT_EQ(FileDialogRequests()[2].kind, win32::FileDialogKind::kOpen);
}

TEST_F(Dialogs, FilterIsCutAt259CharactersAndStaysDoubleTerminated) {
    std::wstring list = L"Pictures\0";
    list.push_back(L'\0');
    std::wstring longList = std::wstring(L"Long") + L'\0' + std::wstring(400, L'p') + L'\0' + L'\0';
    CCommonFileDialog dialog;
    dialog.SetFilter(longList.c_str());
    const wchar_t* kept = dialog.Record().lpstrFilter;
    EXPECT_EQ(std::wstring(kept), L"Long");
    // "Long" and its null fill positions 0 to 4, so of the 400 pattern characters 259 - 5 = 254
    // remain.
    EXPECT_EQ(std::wstring(kept + 5), std::wstring(254, L'p'));
    EXPECT_EQ(kept[259], L'\0');
    // Position 259 ends the shortened pattern and 260 ends the list. Without the second null a
    // reader would run on past the buffer's contents.
    EXPECT_EQ(kept[260], L'\0');

    win32::testing::QueueFileDialogCancel();
    dialog.ShowOpen();
    auto asked = FileDialogRequests().back();
    ASSERT_EQ(asked.filter.size(), 1u);
    EXPECT_EQ(asked.filter[0].second.size(), 254u);
}

// Any path the system takes is chosen (the refusal of longer ones, with its message, is a dialogs test).
TEST_F(Dialogs, PathsUpToTheSystemsLimitAreTaken) {
    CCommonFileDialog dialog;
    // One place of the PATH_MAX buffer is kept for the terminator, so the longer name is cut to
    // PATH_MAX - 1 characters.
    dialog.SetFileName(std::wstring(5000, L'n').c_str());
    EXPECT_EQ(dialog.GetFilePath().size(), static_cast<size_t>(PATH_MAX - 1));
    dialog.SetDefExt(std::wstring(100, L'e').c_str());
    EXPECT_EQ(std::wstring(dialog.Record().lpstrDefExt).size(), 63u);

    CCommonFileDialog open;
    // The parts add up to 1 + 300 + 1 + (PATH_MAX - 304) = PATH_MAX - 2 characters, far beyond
    // MAX_PATH yet still fitting with a terminator.
    const std::wstring deep = L"/" + std::wstring(300, L'x') + L"/" + std::wstring(PATH_MAX - 304, L'y');
    win32::testing::QueueFileDialogAnswer(deep);
    ASSERT_TRUE(open.ShowOpen());
    EXPECT_EQ(open.GetFilePath(), deep);
}

TEST_F(Dialogs, FolderPickerAnsweredAndCancelled) {
    // The starting text shows that a cancelled picker leaves the output untouched.
    std::wstring out = L"unchanged";
    EXPECT_EQ(BrowseForFolder(out, FakeOwner(), L"另存为"), 0);
    EXPECT_EQ(out, L"unchanged");

    win32::testing::QueueFolderAnswer(L"/home/me/导出/");
    EXPECT_EQ(BrowseForFolder(out, FakeOwner(), L"另存为"), 1);
    EXPECT_EQ(out, L"/home/me/导出");

    auto requests = FolderDialogRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].title, L"另存为");
    EXPECT_EQ(requests[1].flags, 0x151u);
    EXPECT_EQ(requests[1].owner, FakeOwner());
}

TEST_F(Dialogs, FolderListOfAPathTooLongForTheCallerIsRefused) {
    // At 301 characters the path is longer than the MAX_PATH buffer below. The picker still
    // succeeds; the conversion is what fails, and it leaves an empty string, not a shortened path
    // to some other folder.
    win32::testing::QueueFolderAnswer(L"/" + std::wstring(300, L'd'));
    BROWSEINFOW info = {};
    PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info);
    ASSERT_NE(list, nullptr);
    wchar_t path[MAX_PATH];
    EXPECT_FALSE(SHGetPathFromIDListW(list, path));
    EXPECT_EQ(path[0], L'\0');
    ILFree(list);
}

TEST_F(Dialogs, ColourChooserStartsAtTheCurrentColour) {
    COLORREF colour = RGB(10, 20, 30);
    EXPECT_FALSE(ChooseColour(FakeOwner(), colour));
    EXPECT_EQ(colour, RGB(10, 20, 30));

    win32::testing::QueueColorAnswer(RGB(255, 0, 128));
    ASSERT_TRUE(ChooseColour(FakeOwner(), colour));
    EXPECT_EQ(colour, RGB(255, 0, 128));

    auto requests = ColorDialogRequests();
    ASSERT_EQ(requests.size(), 2u);
    // The second request starts from the colour that the cancelled first one left in place, and it
    // was recorded before the answer replaced that colour.
    EXPECT_EQ(requests[1].initial, RGB(10, 20, 30));
    EXPECT_EQ(requests[1].flags, static_cast<DWORD>(CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR));
    EXPECT_EQ(requests[1].customColors, std::vector<COLORREF>(16, 0));
}

// A presenter answers when no script does; a script still comes first.
class FixedPresenter : public win32::DialogPresenter {
public:
    // Sets the path and the filter index, so the test can follow both into the dialog's record.
    bool ChooseFile(const win32::FileDialogRequest&, std::wstring* path, DWORD* filterIndex) override {
        *path = L"/chosen/by/presenter.txt";
        *filterIndex = 2;
        return true;
    }
    bool ChooseFolder(const win32::FolderDialogRequest&, std::wstring*) override { return false; }
    bool ChooseColour(const win32::ColorDialogRequest&, COLORREF* colour) override {
        *colour = RGB(1, 2, 3);
        return true;
    }
};

TEST_F(Dialogs, PresenterAnswersWhenNoScriptDoes) {
    FixedPresenter presenter;
    win32::SetDialogPresenter(&presenter);
    CCommonFileDialog dialog;
    win32::testing::QueueFileDialogAnswer(L"/scripted.txt");
    ASSERT_TRUE(dialog.ShowOpen());
    EXPECT_EQ(dialog.GetFilePath(), L"/scripted.txt");
    // The one scripted answer is used up by now, so this call reaches the presenter.
    ASSERT_TRUE(dialog.ShowOpen());
    EXPECT_EQ(dialog.GetFilePath(), L"/chosen/by/presenter.txt");
    EXPECT_EQ(dialog.Record().nFilterIndex, 2u);
    std::wstring folder;
    EXPECT_EQ(BrowseForFolder(folder, nullptr, L""), 0);
    COLORREF colour = 0;
    EXPECT_TRUE(ChooseColour(nullptr, colour));
    EXPECT_EQ(colour, RGB(1, 2, 3));
    // The presenter is a local object registered by its address, so it must be withdrawn before it
    // goes out of scope.
    win32::SetDialogPresenter(nullptr);
}

}  // namespace
