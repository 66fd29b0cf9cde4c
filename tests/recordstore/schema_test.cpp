// The per-user file: creation, reopening, migration of older layouts, damaged files and a check by
// the sqlite3 command-line reader.
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "StoreFixture.h"
#include "ScopedUmask.h"

// Has to be declared outside the unnamed namespace: inside it the name would mean another
// variable, not the C library's environment that is handed to the child process.
extern char** environ;

namespace {

// Collects the first column of each row from the store's current database. A caller that wants
// several values per row joins them in the SQL, as SchemaDump does.
std::vector<std::string> Strings(const std::string& sql) {
    std::vector<std::string> out;
    pellith::RecordStore().Query(sql, {}, [&](const pellith::SqlRow& row) { out.push_back(row.Text(0)); });
    return out;
}

// The names come in table order, and a column added by "alter table" stands at the end, so the
// result also shows how a table came to its layout. The table name is pasted into the SQL, so pass
// plain literals only.
std::vector<std::string> Columns(const std::string& table) {
    return Strings("select name from pragma_table_info('" + table + "')");
}

std::string DefaultOf(const std::string& table, const std::string& column) {
    auto values = Strings("select ifnull(dflt_value, '<none>') from pragma_table_info('" + table +
                          "') where name = '" + column + "'");
    return values.empty() ? "<missing>" : values[0];
}

// One line per schema object, sorted by name so that two dumps can be compared as plain strings.
// The ifnull matters because joining a null with || makes the whole line null, and SQLite keeps no
// SQL text for indexes it creates itself.
std::string SchemaDump() {
    std::string dump;
    for (const auto& line : Strings("select type || ' ' || name || ' ' || ifnull(sql, '') from sqlite_master "
                                    "order by name")) {
        dump += line + "\n";
    }
    return dump;
}

// Works on a connection of its own, past the store, to prepare files the store has not touched. It
// returns void because ASSERT_EQ leaves the function with a bare return; the calling test then
// carries on after a failed open.
void RawExec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Runs the real sqlite3 reader with a fixed argument vector and returns what it printed.
std::string RunSqliteCli(const std::string& file, const std::string& sql) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return "<pipe failed>";
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes its standard output into the pipe. Its copy of the read end is closed, as
    // only the parent reads.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // The strings have to outlive argv, which only points into them. No shell is involved, so
    // quotes and spaces in the SQL reach the reader unchanged.
    std::vector<std::string> args = {"/usr/bin/sqlite3", "-batch", file, sql};
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Must come before the read loop: read reports the end only when no write end is open, so with
    // the parent's own copy left open the loop would wait forever.
    close(pipeFds[1]);
    std::string output;
    char chunk[512];
    ssize_t n;
    while ((n = read(pipeFds[0], chunk, sizeof chunk)) > 0) {
        output.append(chunk, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    // Checked only now so that the pipe is closed on this path too. After a failed spawn there is
    // no writer left, and the loop above ends at once.
    if (spawned != 0) {
        return "<spawn failed>";
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return output;
}

// A file that cannot be opened gives an empty string, so a comparison with known non-empty content
// also proves that the file exists.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

using SchemaTest = StoreTest;

TEST_F(SchemaTest, NewFileGetsEveryTableIndexAndColumn) {
    const std::vector<std::string> tables = {"ze_auto_refresh_info", "ze_baojia_record",
                                             "ze_contact_info",      "ze_head_pic_info",
                                             "ze_member_info",       "ze_my_contact_book_info",
                                             "ze_my_font_info",      "ze_my_id",
                                             "ze_my_schedule_info",  "ze_my_screen_chat_info",
                                             "ze_my_search_ic_info", "ze_my_search_info",
                                             "ze_note_info",         "ze_qq_xunjia_record",
                                             "ze_recent_contact",    "ze_recv_web_notify_record",
                                             "ze_schdule_set_info",  "ze_send_web_notify_record",
                                             "ze_sys_set_email",     "ze_sys_set_normal",
                                             "ze_sys_set_tip",       "ze_twinkling",
                                             "ze_workspace_app",     "ze_xunjia_recv_record",
                                             "ze_xunjia_send_record"};
    EXPECT_EQ(
        Strings("select name from sqlite_master where type = 'table' and name like 'ze%' order by name"),
        tables);
    // The list is exact, so it also shows that no table has an index SQLite made by itself, as it
    // does for a unique constraint.
    EXPECT_EQ(
        Strings("select name from sqlite_master where type = 'index' order by name"),
        (std::vector<std::string>{"index_ze_qq_xunjia_record_icmodel", "index_ze_qq_xunjia_record_isread",
                                  "index_ze_qq_xunjia_record_time", "index_ze_xunjia_recv_record_isread"}));
    EXPECT_EQ(
        Columns("ze_xunjia_recv_record"),
        (std::vector<std::string>{"Id",      "IcModel", "XunjiaTime",   "IcBrank",    "IcBatch",  "IcPackage",
                                  "IcCount", "Other",   "IsImporttant", "XunjiaId",   "Contact",  "Email",
                                  "QQ",      "Tel",     "ZE",           "TerType",    "reqMemId", "City",
                                  "IsRead",  "reqFrom", "XunjiaType",   "BomFileUrl", "CompName", "Wechat"}));
    // Columns a new file gets from creation have no default; those added by migration do.
    EXPECT_EQ(DefaultOf("ze_sys_set_tip", "RaveltoTip"), "<none>");
    EXPECT_EQ(DefaultOf("ze_sys_set_tip", "ClickTip"), "<none>");
    EXPECT_EQ(DefaultOf("ze_xunjia_recv_record", "City"), "<none>");
    // A new file gets some columns by the migration step as well: City has no default and so comes
    // from the creating statement, while reqFrom and Wechat carry one.
    EXPECT_EQ(DefaultOf("ze_xunjia_recv_record", "reqFrom"), "0");
    EXPECT_EQ(DefaultOf("ze_xunjia_recv_record", "Wechat"), "''");
    EXPECT_EQ(Strings("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    EXPECT_TRUE(fs::exists(UserPath(1)));
}

// The dump holds the creating text of each table, and SQLite rewrites that text when a column is
// added. A migration that ran again would therefore show up as a difference.
TEST_F(SchemaTest, ReopeningAnUpToDateFileChangesNothing) {
    const std::string before = SchemaDump();
    ASSERT_TRUE(OpenUser(1));
    EXPECT_EQ(SchemaDump(), before);
}

TEST_F(SchemaTest, OlderLayoutsAreMigratedWithTheirDefaults) {
    CloseRecordTabel();
    const fs::path file = UserPath(2);
    // SQLite creates a missing file but not a missing folder, so the folder has to exist before
    // RawExec.
    fs::create_directories(file.parent_path());
    RawExec(
        file,
        "create table ze_sys_set_tip(UserId integer not null primary key, LoginTip int, NotifyTip int, "
        "OfflineFileTip int, XunjiaTip int, BaojiaTip int, AudioTip int);"
        "insert into ze_sys_set_tip values(5, 0, 0, 0, 0, 0, 0);"
        "create table ze_xunjia_recv_record(Id integer not null primary key autoincrement, IcModel "
        "nvarchar(60) "
        "not null, XunjiaTime int, IcBrank nvarchar(60), IcBatch nvarchar(60), IcPackage nvarchar(60), "
        "IcCount nvarchar(15), Other nvarchar(200), IsImporttant int, XunjiaId int, Contact nvarchar(100), "
        "Email nvarchar(100), QQ nvarchar(100), Tel nvarchar(100), ZE nvarchar(100), TerType int, reqMemId "
        "int);"
        "insert into ze_xunjia_recv_record(IcModel, XunjiaId) values('BAV99', 77);"
        "create table ze_baojia_record(Id integer not null primary key autoincrement, XunjiaId int, "
        "BaojiaCtn nvarchar(120), Contact nvarchar(100), Email nvarchar(100), QQ nvarchar(60), Tel "
        "nvarchar(50), "
        "ZE nvarchar(100), CompName nvarchar(100), RespCompId int, RespMemId int, RespTime int, ReqMemId "
        "int, "
        "Auth int, VipType int);"
        "insert into ze_baojia_record(XunjiaId, BaojiaCtn) values(77, 'old');"
        "create table ze_qq_xunjia_record(Id integer not null primary key autoincrement, IcModel "
        "nvarchar(40) "
        "not null, reqTime int, Count nvarchar(60), Contact nvarchar(60), Tel nvarchar(30), qq nvarchar(30), "
        "Request nvarchar(60), IsRead int);"
        "insert into ze_qq_xunjia_record(IcModel, IsRead) values('LM358', 0);");
    ASSERT_TRUE(OpenUser(2));

    // The old row holds 0 in its six tips and lacks the last two columns. Starting from 9, a
    // result of 1 can only come from the default of the added columns, not from an argument left
    // alone.
    int tips[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    ASSERT_TRUE(GetSysSetTip(5, tips[0], tips[1], tips[2], tips[3], tips[4], tips[5], tips[6], tips[7]));
    EXPECT_EQ(tips[6], 1);
    EXPECT_EQ(tips[7], 1);

    st_RecvXunjia inquiry;
    // A preset value, so that the empty text expected below proves the getter wrote the field.
    inquiry.City = "unchanged";
    ASSERT_TRUE(GetRecvXunjiaByXunjiaId(&inquiry, 77));
    EXPECT_EQ(inquiry.City, "");
    // Rows from before the column existed count as read, so an upgrade does not present old
    // inquiries as new ones.
    EXPECT_EQ(inquiry.IsRead, 1);
    EXPECT_EQ(inquiry.reqFrom, 0);
    EXPECT_EQ(inquiry.Wechat, "");
    const auto columns = Columns("ze_xunjia_recv_record");
    // The 17 old columns are followed by 7 added ones, 24 as in a new file, but in another order:
    // here reqFrom comes before City and IsRead, there after them. Statements on this table have
    // to name their columns and never rely on position.
    EXPECT_EQ(std::vector<std::string>(columns.end() - 7, columns.end()),
              (std::vector<std::string>{"reqFrom", "City", "IsRead", "XunjiaType", "BomFileUrl", "CompName",
                                        "Wechat"}));

    OwnedList<st_Baojia> quotes;
    ASSERT_TRUE(GetBaojiaInfoById(77, quotes.items));
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(quotes.at(0).IsRead, 1);

    OwnedList<st_QqXunjiaInfo> posted;
    ASSERT_TRUE(GetQqXunjiaInfo(0, 10, posted.items, "", 0, -1, 0));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted.at(0).Pubctn, "");
    // The old file had no index; opening it creates the same four as in a new file.
    EXPECT_EQ(Count("select count(*) from sqlite_master where type = 'index'"), 4);

    // A second open finds every column and runs no migration.
    const std::string migrated = SchemaDump();
    ASSERT_TRUE(OpenUser(2));
    EXPECT_EQ(SchemaDump(), migrated);
}

// The test looks for the name, case included, anywhere in the table's creating text. So a column
// to be added later needs a name that does not occur in that text, or it counts as present: "Font"
// is found although only FontFam exists.
TEST_F(SchemaTest, ColumnTestIsASubstringTestOfTheCreatingText) {
    auto& store = pellith::RecordStore();
    EXPECT_TRUE(store.HasColumn("ze_recv_web_notify_record", "FontFam"));
    EXPECT_TRUE(store.HasColumn("ze_recv_web_notify_record", "Font"));  // inside FontFam
    EXPECT_FALSE(store.HasColumn("ze_recv_web_notify_record", "fontfam"));
    EXPECT_FALSE(store.HasColumn("no_such_table", "Id"));
}

TEST_F(SchemaTest, TheSqliteReaderAcceptsTheFileAndItsText) {
    st_TextFormat font;
    const std::string text = "你好, it's \"quoted\"";
    ASSERT_TRUE(AddMemberMsgToTabel(42, "张三", 7, text, 1700000000, "", 0, &font));
    Flush();
    // The history has to be written and the store's connection closed first, so that the reader
    // gets a finished file with no other process or connection on it.
    CloseRecordTabel();
    // The reader prints "ok" for an intact file and then the row, with the text unchanged, its
    // quotes included.
    EXPECT_EQ(RunSqliteCli(UserPath(1).string(),
                           "PRAGMA integrity_check; select SendName || '|' || MsgCtn from ze_rcd_member_42;"),
              "ok\n张三|" + text + "\n");
}

TEST_F(SchemaTest, UnusableFilesAreMovedAsideAndReplaced) {
    struct Case {
        const char* name;
        bool validDatabaseFirst;
    };
    for (const Case& c : {Case{"not a database", false}, Case{"damaged database", true}}) {
        SCOPED_TRACE(c.name);
        CloseRecordTabel();
        const fs::path file = UserPath(3);
        fs::create_directories(file.parent_path());
        // Both cases use the same path. The first leaves a working replacement and a ".damaged"
        // file behind, which would spoil the second.
        fs::remove(file);
        fs::remove(fs::path(file.string() + ".damaged"));
        if (c.validDatabaseFirst) {
            RawExec(file, "create table t(a); insert into t values(1);");
            // Scramble the schema page behind the header, leaving a file that claims to be SQLite.
            std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
            // The SQLite file header takes the first 100 bytes. Overwriting bytes 100 to 499
            // leaves it whole, so the file is still recognised as a database and fails only when
            // its schema is read.
            f.seekp(100);
            f << std::string(400, '\x7f');
        } else {
            std::ofstream(file, std::ios::binary) << std::string(2000, 'x');
        }
        const std::string original = ReadFile(file);

        // The open reports failure although a replacement is already in place and usable, so a
        // caller hears of the loss; the last lines of the loop then write to the new file without
        // another open.
        EXPECT_FALSE(OpenUser(3));
        const int rc = pellith::RecordStore().LastResult();
        EXPECT_TRUE(rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) << rc;
        EXPECT_NE(pellith::RecordStore().LastError().find("moved aside"), std::string::npos);
        EXPECT_EQ(ReadFile(file.string() + ".damaged"), original);
        std::string pending = "a";
        EXPECT_EQ(AddTwinklingMsg(0, pending), 1);  // a fresh, working file
    }
}

// With the usual umask SQLite would make the history readable by every local user.
TEST_F(SchemaTest, TheFileItsJournalsAndItsFolderAreTheUsersAlone) {
    ScopedUmask usual(022);
    // Only the permission bits are kept, without the file type. A missing file gives 0, so a
    // journal that is not there fails the comparison with 0600 instead of passing unseen.
    auto mode = [](const fs::path& path) {
        struct stat info;
        return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0u;
    };
    const fs::path file = UserPath(7);
    const fs::path folder = file.parent_path();
    for (const char* round : {"new file", "file an earlier run left readable"}) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(OpenUser(7));
        st_TextFormat font;
        ASSERT_TRUE(AddMemberMsgToTabel(3, "me", 1, "private", 1000, "", 0, &font));
        Flush();
        // Checked while the store is open and after a write, because SQLite removes both journals
        // when the last connection closes.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            EXPECT_EQ(mode(file.string() + suffix), 0600u) << suffix;
        }
        EXPECT_EQ(mode(folder), 0700u);
        // Closed before the modes are loosened to 0644 and 0755, so the second round opens an
        // existing readable file and has to tighten it, not merely create one with the right mode.
        CloseRecordTabel();
        ::chmod(file.c_str(), 0644);
        ::chmod(folder.c_str(), 0755);
    }
    // A damaged file's fresh replacement too.
    std::ofstream(file, std::ios::trunc) << "not a database, long enough to look like a file header";
    ::chmod(file.c_str(), 0644);
    // False because the old content was unusable. The modes checked next belong to the
    // replacement, which has to be 0600 although the file it replaces was 0644.
    EXPECT_FALSE(OpenUser(7));
    EXPECT_EQ(mode(file), 0600u);
    EXPECT_EQ(mode(folder), 0700u);
}
