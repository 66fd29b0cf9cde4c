/*
 * Writes autostart entries and shortcuts as desktop entry files and reads them back as text. The
 * fixture points XDG_CONFIG_HOME at a temporary folder, so the user's real autostart folder stays
 * untouched, and puts the variable back afterwards. The variable must be set before
 * AutoStartEntryPath or SetAutoStartShortcut is called, since it decides where they look.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/Shortcut.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

class AutoStart : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/korvane-config-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Remembers whether the variable existed, because unset and empty are different states and
        // TearDown restores the right one.
        hadOld_ = old != nullptr;
        old_ = old ? old : "";
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    }
    void TearDown() override {
        if (hadOld_) {
            setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        std::system(("rm -rf '" + folder_ + "'").c_str());
    }

    std::string folder_;
    std::string old_;
    bool hadOld_ = false;
};

}  // namespace

TEST_F(AutoStart, WritesAndRemovesTheEntryInTheAutostartFolder) {
    std::string entry = AutoStartEntryPath();
    // 11 is the length of "/autostart/", so the comparison covers the folder and that part but not
    // the file name.
    ASSERT_EQ(entry.compare(0, folder_.size() + 11, folder_ + "/autostart/"), 0) << entry;
    EXPECT_EQ(entry.substr(entry.size() - 8), ".desktop");

    EXPECT_TRUE(SetAutoStartShortcut(true));
    std::string text = ReadFile(entry);
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(text.find("Type=Application\n"), std::string::npos);
    char self[4096];
    // readlink adds no terminating zero, so the text is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(length, 0);
    EXPECT_NE(text.find("Exec=\"" + std::string(self, length) + "\"\n"), std::string::npos) << text;
    // No temporary file may be left beside the finished entry.
    EXPECT_FALSE(Exists(entry + ".tmp"));

    EXPECT_TRUE(SetAutoStartShortcut(false));
    EXPECT_FALSE(Exists(entry));
    EXPECT_TRUE(SetAutoStartShortcut(false));  // nothing to delete is no failure
}

TEST_F(AutoStart, RelativeConfigHomeFallsBackToTheHomeFolder) {
    // A relative path would depend on the current folder, so it is ignored as if the variable were
    // not set.
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    std::string entry = AutoStartEntryPath();
    EXPECT_EQ(entry.find("relative"), std::string::npos);
    EXPECT_NE(entry.find("/.config/autostart/"), std::string::npos);
}

TEST_F(AutoStart, ReportsAnEntryThatCannotBeWritten) {
    std::string blocker = folder_ + "/autostart";
    std::FILE* file = std::fopen(blocker.c_str(), "w");  // a file where the folder should be
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_FALSE(SetAutoStartShortcut(true));
}

TEST_F(AutoStart, ShortcutsAreDesktopEntriesWithQuotedExec) {
    std::string link = folder_ + "/Korvane.lnk";
    std::wstring wideLink(link.begin(), link.end());
    // The value is unescaped twice when read, first as a string and then as a quoted argument. So
    // "$" and the quote each get two backslashes in the file, and "%" is doubled because a single
    // one starts a field code. The .lnk ending is replaced by .desktop.
    EXPECT_TRUE(CreateShortcut(L"/opt/my apps/$x\"y%z", wideLink));
    EXPECT_FALSE(Exists(link));
    std::string text = ReadFile(folder_ + "/Korvane.desktop");
    EXPECT_NE(text.find("Exec=\"/opt/my apps/\\\\$x\\\\\"y%%z\"\n"), std::string::npos) << text;
    // A line break would end the Exec line early and begin a new one, so the target is refused.
    EXPECT_FALSE(CreateShortcut(L"/opt/a\nb", wideLink));
    EXPECT_FALSE(CreateShortcut(L"/opt/a", std::wstring(L"/no-such-folder-korvane/x.desktop")));
}
