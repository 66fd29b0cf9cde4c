// The engine's trace log: date lines on the injectable clock, the length cut, level test, file rotation.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "netengine/Log.h"

namespace {

using netcommon::Log;
using netcommon::LogLevelPrintf;
using netcommon::LogPrintf;

// Checks the trace log by what its two outputs receive: texts caught from the debugger hook and
// files read back from disk. DebugSink collects each debugger text in order, with date lines as
// entries of their own, so the indexes into texts count both. ClockedLogTest stops the clock,
// which makes the number of date lines predictable, and LogFileTest supplies a temporary folder.
// The file tests that read the trace back keep the Log in an inner block, so it is destroyed
// before they look at the file.
class DebugSink {
public:
    DebugSink() {
        // The hook is global and captures this object, so the destructor has to remove it before
        // texts goes away.
        win32::SetDebugSinkForTesting([this](const std::string& text) { texts.push_back(text); });
    }
    ~DebugSink() { win32::SetDebugSinkForTesting(nullptr); }
    std::vector<std::string> texts;
};

// A file that can't be opened reads as empty text. Binary mode keeps "\r\n" as written.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so the pattern must be a writable
        // array.
        char pattern[] = "/tmp/netlog-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        folder = pattern;
        path = folder + "/trace.log";
    }
    // rmdir removes only an empty folder, so both files go first. Unlinking one that a test never
    // made just fails, and the result is ignored.
    void TearDown() override {
        unlink(path.c_str());
        unlink((path + ".bak").c_str());
        rmdir(folder.c_str());
    }
    // The temporary stream closes at the end of the statement, so the content is in the file
    // before a Log opens it.
    void WriteOld(const std::string& file, const std::string& content) { std::ofstream(file) << content; }

    std::string folder;
    std::string path;
};

class ClockedLogTest : public ::testing::Test {
protected:
    void SetUp() override { win32::clock::SetManual(1700000000); }
    void TearDown() override { win32::clock::ResetToReal(); }
    DebugSink sink;
};

TEST_F(ClockedLogTest, OneDateLineForEachNewSecond) {
    Log log(Log::kDebugger, 1, nullptr, false);
    LogPrintf(&log, "first %d\r\n", 1);
    LogPrintf(&log, "second");
    win32::clock::Advance(1000);
    LogPrintf(&log, "third");
    // The five texts are date, first, second, date, third. The second message shares its second
    // with the first and gets no date line.
    ASSERT_EQ(5u, sink.texts.size());
    EXPECT_EQ(26u, sink.texts[0].size());  // 24 characters and "\r\n"
    EXPECT_EQ("\r\n", sink.texts[0].substr(24));
    EXPECT_EQ("first 1\r\n", sink.texts[1]);
    EXPECT_EQ("second", sink.texts[2]);
    EXPECT_NE(sink.texts[0], sink.texts[3]);
    EXPECT_EQ(26u, sink.texts[3].size());
    EXPECT_EQ("third", sink.texts[4]);
}

TEST_F(ClockedLogTest, DateLineReadsLikeTheCalendar) {
    Log log(Log::kDebugger, 1, nullptr, false);
    LogPrintf(&log, "x");
    time_t now = 1700000000;
    struct tm local;
    localtime_r(&now, &local);
    char expected[64];
    // The expected text uses the machine's own time zone, so the test holds wherever it runs.
    strftime(expected, sizeof expected, "%a %b %e %H:%M:%S %Y\r\n", &local);
    ASSERT_FALSE(sink.texts.empty());
    EXPECT_EQ(expected, sink.texts[0]);
}

TEST_F(ClockedLogTest, LongMessagesAreCutAndLevelsFilter) {
    Log log(Log::kDebugger, 1, nullptr, false);
    LogPrintf(&log, "%s", std::string(1500, 'x').c_str());
    ASSERT_EQ(2u, sink.texts.size());
    // Index 0 holds the date line; the 1500 characters arrive at index 1 cut to the limit.
    EXPECT_EQ(std::string(Log::kMaxMessageChars, 'x'), sink.texts[1]);

    // The log was built with level 1, so level 2 is dropped while 1 and 0 pass. The clock stands
    // still, so no date line joins them: 2 + 2 = 4 texts.
    LogLevelPrintf(&log, 2, "too detailed");
    LogLevelPrintf(&log, 1, "one");
    LogLevelPrintf(&log, 0, "zero");
    ASSERT_EQ(4u, sink.texts.size());
    EXPECT_EQ("one", sink.texts[2]);
    EXPECT_EQ("zero", sink.texts[3]);
}

// A trace line that no output would receive is neither dated nor formatted: it does not use up the
// second's date line either, which the next line someone hears then carries.
TEST(LogTest, ALineNobodyHearsLeavesTheDateLineToTheNextOneHeard) {
    win32::clock::SetManual(1700000000);
    Log log(Log::kDebugger, 1, nullptr, false);
    // The debugger flag alone is not a receiver; a sink must be listening too.
    EXPECT_FALSE(log.HasReceiver());
    LogPrintf(&log, "unheard %d", 1);
    {
        DebugSink sink;
        EXPECT_TRUE(log.HasReceiver());
        LogPrintf(&log, "heard");
        // If the unheard line had used up the date line, only "heard" would arrive here.
        ASSERT_EQ(2u, sink.texts.size());
        EXPECT_EQ(26u, sink.texts[0].size());
        EXPECT_EQ("heard", sink.texts[1]);
    }
    win32::clock::ResetToReal();
}

TEST_F(LogFileTest, FreshFileMovesTheOldOneAside) {
    WriteOld(path, "old run\n");
    // The earlier backup is there to be replaced; only the latest old run is kept.
    WriteOld(path + ".bak", "older run\n");
    {
        // Flags of 0 select no output, so what lands in the file comes from OpenFile alone.
        Log log(0, 1, nullptr, false);
        log.OpenFile(path.c_str(), false);
        LogPrintf(&log, "new line\r\n");
    }
    EXPECT_EQ("old run\n", ReadFile(path + ".bak"));
    struct stat info;
    ASSERT_EQ(0, stat(path.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);  // the trace is the user's alone
    std::string content = ReadFile(path);
    EXPECT_EQ(std::string::npos, content.find("old run"));
    EXPECT_NE(std::string::npos, content.find("new line\r\n"));
}

TEST_F(LogFileTest, AppendKeepsTheOldContentAndMakesNoBackup) {
    WriteOld(path, "old run\n");
    {
        Log log(0, 1, nullptr, false);
        log.OpenFile(path.c_str(), true);
        LogPrintf(&log, "more\r\n");
    }
    EXPECT_FALSE(Exists(path + ".bak"));
    std::string content = ReadFile(path);
    EXPECT_EQ(0u, content.find("old run\n"));
    EXPECT_NE(std::string::npos, content.find("more\r\n"));
}

TEST_F(LogFileTest, UnopenableFileFallsBackToTheDebugger) {
    DebugSink sink;
    std::string missing = folder + "/no/such/folder/trace.log";
    Log log(0, 1, nullptr, false);
    log.OpenFile(missing.c_str(), true);
    bool reported = false;
    // The report is searched for among all the texts, because date lines may stand beside it.
    for (const std::string& text : sink.texts) {
        reported = reported || text == "Error opening log file " + missing + "\n";
    }
    EXPECT_TRUE(reported);
    // The log was built without the debugger flag, so this text arrives only because the failed
    // open switched that output on.
    LogPrintf(&log, "still heard");
    EXPECT_EQ("still heard", sink.texts.back());
}

TEST(LogTest, GlobalLogWritesOnlyToTheDebugger) {
    DebugSink sink;
    LogPrintf(netcommon::GetNetLog(), "global %s", "line");
    // This test runs on the real clock and a shared log, so a date line may or may not come first;
    // only the last text is certain.
    EXPECT_EQ("global line", sink.texts.back());
    char folder[260];
    ASSERT_TRUE(netcommon::GetModuleFolder(folder, sizeof folder));
    EXPECT_EQ('/', folder[std::string(folder).size() - 1]);
    EXPECT_FALSE(Exists(std::string(folder) + "Quorim.log"));
}

TEST(LogTest, FileFlagOpensTheNamedFileInTheProgramFolder) {
    char folder[260];
    ASSERT_TRUE(netcommon::GetModuleFolder(folder, sizeof folder));
    std::string path = std::string(folder) + "netengine-log-test.log";
    {
        // With the file flag the constructor opens the file itself, without a call to OpenFile.
        Log log(Log::kFile, 1, "netengine-log-test.log", false);
        LogPrintf(&log, "to the file\r\n");
    }
    EXPECT_NE(std::string::npos, ReadFile(path).find("to the file\r\n"));
    unlink(path.c_str());
    unlink((path + ".bak").c_str());
}

}  // namespace
