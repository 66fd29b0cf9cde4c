// The history export on a real store file: what the file holds, in which order and encoding, and
// which ends count as done, stopped or failed. And the page bar of the manager's chat page.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "history/ChatHistoryExport.h"
#include "history/PellithRules.h"
#include "tests/recordstore/StoreFixture.h"

namespace {

// Messages are stored for one peer through the store fixture, flushed, and exported by a direct
// call to ChatHistoryExport::Run; the tests then compare the bytes of the resulting file, the
// returned result and the reported percentages. Exports within a test mostly reuse one output
// path, so a later one has to replace what an earlier one wrote. The page bar test at the end
// needs no store: it checks a plain function of message total and page number.
constexpr int kPeer = 42;

// Binary mode keeps the byte order mark and the \r\n line ends as written. A file that cannot be
// opened reads as an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts occurrences that do not overlap. The piece must not be empty, since the search moves on
// by its length.
size_t CountOf(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++n;
    return n;
}

class HistoryExportTest : public StoreTest {
protected:
    // Times one second apart fix the order. The closing # keeps the numbers distinct: 消息1# is not
    // found inside 消息11#.
    void AddMembers(int count, const std::string& prefix = "消息") {
        for (int i = 0; i < count; ++i)
            AddMemberMsgToTabel(kPeer, "张三", 1001, prefix + std::to_string(i) + "#", 1700000000 + i, "", 0,
                                nullptr);
        Flush();
    }
    // The stop flag is set before the run begins or not at all, so a stopped export ends at the
    // same place each time. Progress is collected only when a vector is passed.
    ChatHistoryExport::Result Export(int kind, const fs::path& path, std::vector<int>* progress = nullptr,
                                     bool stopAtOnce = false) {
        std::atomic<bool> stop{stopAtOnce};
        return ChatHistoryExport::Run(kind, kPeer, path.wstring(), stop, [&](int percent) {
            if (progress != nullptr)
                progress->push_back(percent);
        });
    }
    fs::path Out() const { return root_ / "out.txt"; }
};

TEST_F(HistoryExportTest, EveryMessageOldestFirstInUtf8WithAByteOrderMark) {
    // 50 fills exactly one piece; 120 takes two full pieces and a rest of 20.
    for (int count : {50, 120}) {
        // Without this the second round would export 170 messages instead of 120.
        ClearAllMsgByMemberId(kPeer);
        AddMembers(count);
        std::vector<int> progress;
        ASSERT_EQ(Export(ChatHistoryExport::kMember, Out(), &progress), ChatHistoryExport::Result::Done);
        const std::string text = ReadAll(Out());
        // Searching backwards from position 0 can match only at the very start, so this tests the
        // prefix without scanning the file.
        ASSERT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
        EXPECT_EQ(CountOf(text, "张三  "), static_cast<size_t>(count));
        size_t last = 0;
        for (int i = 0; i < count; ++i) {
            const size_t at = text.find("\r\n消息" + std::to_string(i) + "#\r\n");
            ASSERT_NE(at, std::string::npos) << i;
            ASSERT_GT(at, last) << i;  // oldest first, across the pieces of 50
            last = at;
        }
        // Progress is reported once per message, not once per piece.
        ASSERT_EQ(progress.size(), static_cast<size_t>(count));
        EXPECT_EQ(progress.back(), 100);
    }
}

TEST_F(HistoryExportTest, ContentIsWrittenAsStoredAndFilesAsTheirTwoLines) {
    AddMemberMsgToTabel(kPeer, "李四", 1002, "表情/f[\"1000\"]和图片 😀 é ☃", 1700000000, "", 0, nullptr);
    // A file message has no text of its own; the name in the first line is the last part of the
    // stored path.
    AddMemberMsgToTabel(kPeer, "李四", 1002, "", 1700000001, "/home/u/下载/报价单.xlsx", 1, nullptr);
    AddMemberMsgToTabel(kPeer, "李四", 1002, std::string("bad \xFF\xFE bytes"), 1700000002, "", 0, nullptr);
    Flush();
    ASSERT_EQ(Export(ChatHistoryExport::kMember, Out()), ChatHistoryExport::Result::Done);
    const std::string text = ReadAll(Out());
    EXPECT_NE(text.find("表情/f[\"1000\"]和图片 😀 é ☃\r\n"), std::string::npos);
    EXPECT_NE(text.find("成功接收文件“报价单.xlsx”\r\n保存在：“/home/u/下载/报价单.xlsx”\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("bad "), std::string::npos);
    // The byte FF occurs nowhere in valid UTF-8, so its absence shows that the broken bytes were
    // not copied through, while the text before them was kept.
    EXPECT_EQ(text.find("\xFF"), std::string::npos);
}

TEST_F(HistoryExportTest, EachConversationKindExportsItsOwnTable) {
    // All three conversations use the same number, 42, so only the kind can lead the export to the
    // right text.
    AddCommMsgToTabel(kPeer, "群友", 7, "群消息", 1700000000, nullptr);
    AddGroupMsgToTabel(kPeer, "组员", 8, "讨论组消息", 1700000000, nullptr);
    AddTempUserMsgToTabel(kPeer, "uuid", "访客", 9, "访客消息", 1700000000, 0);
    Flush();
    const struct {
        int kind;
        const char* text;
    } kCases[] = {{ChatHistoryExport::kCommunity, "群消息"},
                  {ChatHistoryExport::kDiscGroup, "讨论组消息"},
                  {ChatHistoryExport::kWebVisitor, "访客消息"}};
    for (const auto& c : kCases) {
        ASSERT_EQ(Export(c.kind, Out()), ChatHistoryExport::Result::Done) << c.text;
        EXPECT_NE(ReadAll(Out()).find(std::string(c.text) + "\r\n"), std::string::npos) << c.text;
    }
}

TEST_F(HistoryExportTest, NothingStoredAnUnknownKindAndFilesThatCannotBeWrittenFail) {
    EXPECT_EQ(Export(ChatHistoryExport::kMember, Out()),
              ChatHistoryExport::Result::Failed);  // nothing stored
    AddMembers(60);
    // Messages are stored by now, so the failure comes from the unknown kind and not from an empty
    // history.
    EXPECT_EQ(Export(7, Out()), ChatHistoryExport::Result::Failed);
    EXPECT_EQ(Export(ChatHistoryExport::kMember, root_ / "no-such-folder" / "out.txt"),
              ChatHistoryExport::Result::Failed);
    // A disk that fills up part way: the file opens, a later write fails.
    {
        struct rlimit before;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        struct rlimit small = before;
        // Only the soft limit is lowered, so the process may raise it again afterwards.
        small.rlim_cur = 2000;
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // turns into an ordinary failed write that the export can report.
        void (*was)(int) = signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const ChatHistoryExport::Result result = Export(ChatHistoryExport::kMember, root_ / "full.txt");
        // The limit holds for the whole process, so it is lifted before the result is checked and
        // anything else is written.
        setrlimit(RLIMIT_FSIZE, &before);
        signal(SIGXFSZ, was);
        EXPECT_EQ(result, ChatHistoryExport::Result::Failed);
    }
    // History deleted just before the export.
    ClearAllMsgByMemberId(kPeer);
    EXPECT_EQ(Export(ChatHistoryExport::kMember, Out()), ChatHistoryExport::Result::Failed);
}

TEST_F(HistoryExportTest, AStopTakesEffectAfterThePieceBeingWritten) {
    AddMembers(120);
    std::vector<int> progress;
    ASSERT_EQ(Export(ChatHistoryExport::kMember, Out(), &progress, true), ChatHistoryExport::Result::Stopped);
    EXPECT_EQ(CountOf(ReadAll(Out()), "张三  "), static_cast<size_t>(ChatHistoryExport::kRowsPerRead));
    // One piece of 50 out of 120 is done: 5000 / 120 gives 41 in integer division.
    EXPECT_EQ(progress.back(), 50 * 100 / 120);
}

TEST_F(HistoryExportTest, TheOfferedFileNameNamesThePeer) {
    EXPECT_EQ(ChatHistoryExport::DefaultFileName(ChatHistoryExport::kMember, L"李四"),
              L"与【李四】的对话记录");
    EXPECT_EQ(ChatHistoryExport::DefaultFileName(ChatHistoryExport::kCommunity, L"现货交流群"),
              L"与群【现货交流群】的对话记录");
    EXPECT_EQ(ChatHistoryExport::DefaultFileName(ChatHistoryExport::kDiscGroup, L"采购"),
              L"与讨论组【采购】的对话记录");
    // Without a peer name no file name is offered, not one with empty brackets.
    EXPECT_EQ(ChatHistoryExport::DefaultFileName(ChatHistoryExport::kMember, L""), L"");
}

TEST(PellithBar, PagesDeleteAndExportFollowWhatIsStoredAndShown) {
    struct Case {
        int total, page;
        bool first, up, down, tail, del;
    };
    // The rows follow from 50 messages to a page: 50 fit on one, 51 open a second, and 120 make
    // three, so page 2 can go both ways. Delete depends on the total alone and stays on at page
    // -1.
    const Case kCases[] = {
        {0, -1, false, false, false, false, false},  // no history: nothing to page to, delete or export
        {0, 1, false, false, false, false, false},
        {50, 1, false, false, false, false, true},
        {51, 1, false, false, true, true, true},
        {51, 2, true, true, false, false, true},
        {120, 2, true, true, true, true, true},
        {120, -1, false, false, false, false, true},  // counted, no page loaded yet
    };
    for (const Case& c : kCases) {
        const PellithRules::Bar bar = PellithRules::ChatBar(c.total, c.page);
        EXPECT_EQ(bar.first, c.first) << c.total << "/" << c.page;
        EXPECT_EQ(bar.up, c.up) << c.total << "/" << c.page;
        EXPECT_EQ(bar.down, c.down) << c.total << "/" << c.page;
        EXPECT_EQ(bar.tail, c.tail) << c.total << "/" << c.page;
        EXPECT_EQ(bar.deleteAll, c.del) << c.total << "/" << c.page;
        // Export shares the expected value of delete: both need only that something is stored.
        EXPECT_EQ(bar.exportAll, c.del) << c.total << "/" << c.page;
    }
}

}  // namespace
