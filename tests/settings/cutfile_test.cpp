// The cropper's cut files: two saved within one second get different names in the picture folder, so
// the preview of the first is not overwritten by the second.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <windows.h>

#include "foundation/FileSystemHelper.h"
#include "win32/clock.h"

namespace {

TEST(CutFiles, TwoCutsOfOneSecondGetDifferentNames) {
    const std::string folder = "/tmp/korvane_cutfiles_" + std::to_string(getpid()) + "/img/";
    std::filesystem::create_directories(folder);
    win32::clock::SetManual(1425715509);  // the clock stands: both cuts fall in one second
    const std::wstring wideFolder(folder.begin(), folder.end());
    const std::wstring first = StampedFilePath(wideFolder, L".png");
    std::ofstream(std::string(first.begin(), first.end())) << "cut";
    const std::wstring second = StampedFilePath(wideFolder, L".png");
    win32::clock::ResetToReal();
    EXPECT_NE(first, second);
    EXPECT_EQ(first.rfind(wideFolder, 0), 0u);
    EXPECT_EQ(second.rfind(wideFolder, 0), 0u);
    EXPECT_EQ(second.substr(second.size() - 4), L".png");
    EXPECT_EQ(first.find(L"\\"), std::wstring::npos) << "a folder ending in a separator gets no second one";
    std::filesystem::remove_all("/tmp/korvane_cutfiles_" + std::to_string(getpid()));
}

}  // namespace
