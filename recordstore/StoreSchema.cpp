/*
 * Supplies the SQL text and step descriptions for the database layout; nothing is executed here.
 * The fixed tables come as one ordered list from SchemaSequence, in which creating statements and
 * column additions are mixed. The history tables are made per peer instead: PeerTableName maps a
 * kind and an id to a name, and PeerTableCreateSql builds the matching statement around that name.
 * Both signal a kind without a table by an empty string, so a caller has to test for that before
 * using the result in SQL.
 */
#include "recordstore/StoreSchema.h"

#include "recordstore/QueuedRecord.h"

namespace pellith {

namespace {

// The step keeps the bare pointer, which is fine for string literals as they live as long as the
// program; text built at run time would have to be kept alive elsewhere.
SchemaStep Create(const char* sql) {
    return SchemaStep{sql, nullptr, nullptr, nullptr};
}
// SQLite has no "if not exists" for adding a column and reports an error for a duplicate, hence
// the separate table and column names to test first. The declarations passed below each carry a
// default, which SQLite also applies to the rows already present: after IsRead is added with "int
// default 1", old inquiries read as 1.
SchemaStep AddColumn(const char* table, const char* column, const char* declaration) {
    return SchemaStep{nullptr, table, column, declaration};
}

// Shared tail of the history tables that store a font. It has no comma at either end, so the text
// before it must end in one and the caller closes the parenthesis. The tables
// ze_recv_web_notify_record and ze_my_font_info spell out the same six columns themselves; a
// change here doesn't reach them.
const char* const kFontColumns =
    "FontFam int, FontSz int, FontWei int, FontLine int, FontItalic int, FontColor int";

}  // namespace

// The order is part of the layout. A table must exist before a column is added to it, and a column
// before it is indexed: in an old file without ze_xunjia_recv_record.IsRead, "create table if not
// exists" leaves the table as it is, the later step adds the column, and then the index on IsRead
// can be built. For the same reason, editing a create statement changes new files alone; a new
// column also needs an AddColumn step after it. Some columns, such as reqFrom and Wechat, come
// from such steps even in a new file.
const std::vector<SchemaStep>& SchemaSequence() {
    // Built on the first call, which C++ makes thread-safe, and shared by later calls, so the
    // returned reference stays valid. Column positions differ between files: a new
    // ze_xunjia_recv_record has City before reqFrom, while one that lacked both gets reqFrom
    // first. Statements should therefore name their columns. IsRead has no default in a newly
    // created table, so an insert that omits it stores NULL, which "IsRead = 0" doesn't match.
    static const std::vector<SchemaStep> steps = {
        Create("create table if not exists ze_recent_contact(RecendId integer not null primary key "
               "autoincrement, "
               "CId int, CName nvarchar(640), CTime int, CType int)"),
        Create("create table if not exists ze_twinkling(Id integer not null primary key autoincrement, "
               "CType int, MsgCtn Text)"),
        Create(
            "create table if not exists ze_sys_set_tip(UserId integer not null primary key, LoginTip int, "
            "NotifyTip int, OfflineFileTip int, XunjiaTip int, BaojiaTip int, AudioTip int, RaveltoTip int, "
            "ClickTip int)"),
        AddColumn("ze_sys_set_tip", "RaveltoTip", "int default 1"),
        AddColumn("ze_sys_set_tip", "ClickTip", "int default 1"),
        Create("create table if not exists ze_sys_set_email(UserId integer not null primary key, "
               "IsLocalEmail int, LocalMailPath nvarchar(640), WebMailPath nvarchar(640))"),
        Create(
            "create table if not exists ze_sys_set_normal(UserId integer not null primary key, AutoRun int, "
            "CloseIsExit int, FreeTime int, EnableShowMain int, ShowMainPage nvarchar(100), "
            "EnableShowMsg int, ShowMessage nvarchar(100), EnableScreen int, Screen nvarchar(100))"),
        Create("create table if not exists ze_send_web_notify_record(Id integer not null primary key "
               "autoincrement, SendId integer not null, Title nvarchar(100), SendTime int, "
               "ReceiptId nvarchar(64), MemStr text)"),
        Create(
            "create table if not exists ze_recv_web_notify_record(Id integer not null primary key "
            "autoincrement, SendId integer not null, Recver nvarchar(1000), Title nvarchar(100), "
            "SendTime int, NotifyCtn text, SendReceipt int, Secret int, ReceiptId nvarchar(64), HasRead int, "
            "FontFam int, FontSz int, FontWei int, FontLine int, FontItalic int, FontColor int)"),
        Create(
            "create table if not exists ze_xunjia_send_record(Id integer not null primary key autoincrement, "
            "IcModel nvarchar(60) not null, XunjiaTime int, IcBrank nvarchar(60), IcBatch nvarchar(60), "
            "IcPackage nvarchar(60), IcCount nvarchar(15), Other nvarchar(100), IsImporttant int, "
            "XunjiaId int)"),
        Create(
            "create table if not exists ze_xunjia_recv_record(Id integer not null primary key autoincrement, "
            "IcModel nvarchar(60) not null, XunjiaTime int, IcBrank nvarchar(60), IcBatch nvarchar(60), "
            "IcPackage nvarchar(60), IcCount nvarchar(15), Other nvarchar(200), IsImporttant int, "
            "XunjiaId int, Contact nvarchar(100), Email nvarchar(100), QQ nvarchar(100), Tel nvarchar(100), "
            "ZE nvarchar(100), TerType int, reqMemId int, City nvarchar(60), IsRead int)"),
        AddColumn("ze_xunjia_recv_record", "reqFrom", "int default 0"),
        AddColumn("ze_xunjia_recv_record", "City", "nvarchar(60) default ''"),
        AddColumn("ze_xunjia_recv_record", "IsRead", "int default 1"),
        AddColumn("ze_xunjia_recv_record", "XunjiaType", "int default 0"),
        AddColumn("ze_xunjia_recv_record", "BomFileUrl", "nvarchar(200) default ''"),
        AddColumn("ze_xunjia_recv_record", "CompName", "nvarchar(64) default ''"),
        AddColumn("ze_xunjia_recv_record", "Wechat", "nvarchar(64) default ''"),
        Create(
            "create index if not exists index_ze_xunjia_recv_record_isread on ze_xunjia_recv_record(IsRead)"),
        Create("create table if not exists ze_baojia_record(Id integer not null primary key autoincrement, "
               "XunjiaId int, BaojiaCtn nvarchar(120), Contact nvarchar(100), Email nvarchar(100), "
               "QQ nvarchar(60), Tel nvarchar(50), ZE nvarchar(100), CompName nvarchar(100), RespCompId int, "
               "RespMemId int, RespTime int, ReqMemId int, Auth int, VipType int, IsRead int)"),
        AddColumn("ze_baojia_record", "IsRead", "int default 1"),
        Create("create table if not exists ze_contact_info(Id integer not null primary key, "
               "Contact nvarchar(100), Email nvarchar(100), QQ nvarchar(60), Tel nvarchar(50), ZE "
               "nvarchar(100))"),
        Create("create table if not exists ze_workspace_app(Id integer not null primary key autoincrement, "
               "AppName nvarchar(100), AppCmd nvarchar(500), AppType int)"),
        Create("create table if not exists ze_note_info(Id integer not null primary key autoincrement, "
               "NoteTitle nvarchar(60), NoteCtn text, NoteTime int)"),
        Create("create table if not exists ze_member_info(Id integer not null primary key, "
               "HeadIcon nvarchar(100), CompName nvarchar(64), CompAddr nvarchar(100), Auth int, "
               "Tel nvarchar(40), Phone nvarchar(40), Email nvarchar(40), WebSite nvarchar(60), "
               "Signle nvarchar(140), PrivateAuth int, UpdateTime int)"),
        Create("create table if not exists ze_head_pic_info(Id integer not null primary key autoincrement, "
               "HeadIcon nvarchar(200))"),
        Create(
            "create table if not exists ze_auto_refresh_info(Id integer not null primary key, Hour1 int, "
            "Hour2 int, Hour3 int, Hour4 int, Hour5 int, Hour6 int, Minute1 int, Minute2 int, Minute3 int, "
            "Minute4 int, Minute5 int, Minute6 int, InterHour int, InterMinute int, InterTime int, Type int, "
            "IsRun int)"),
        Create("create table if not exists ze_my_id(Id integer not null primary key)"),
        Create("create table if not exists ze_my_font_info(Id integer not null primary key, FontFam int, "
               "FontSz int, FontWei int, FontLine int, FontItalic int, FontColor int)"),
        Create("create table if not exists ze_my_search_info(Id integer not null primary key, "
               "SearchCtn nvarchar(200))"),
        Create(
            "create table if not exists ze_my_screen_chat_info(Id integer not null primary key, Screen int, "
            "Chat int)"),
        Create(
            "create table if not exists ze_my_search_ic_info(Id integer not null primary key autoincrement, "
            "IcModel nvarchar(200), SearTime int)"),
        Create("create table if not exists ze_my_contact_book_info(Id integer not null primary key "
               "autoincrement, ContName nvarchar(64), Sex int, ContEmail nvarchar(64), ContTel nvarchar(64), "
               "Tag nvarchar(128))"),
        Create(
            "create table if not exists ze_my_schedule_info(Id integer not null primary key autoincrement, "
            "sch_year int, sch_month int, sch_day int, sch_hours int, sch_minute int, "
            "sch_title nvarchar(32), sch_event_type int, sch_tag nvarchar(64), sch_call1 int, "
            "sch_call2 int, sch_call3 int, sch_call4 int, sch_repeat int)"),
        Create("create table if not exists ze_schdule_set_info(Id integer not null primary key, "
               "ShowWhenLogin int, ShowLunar int)"),
        Create(
            "create table if not exists ze_qq_xunjia_record(Id integer not null primary key autoincrement, "
            "IcModel nvarchar(40) not null, reqTime int, Count nvarchar(60), Contact nvarchar(60), "
            "Tel nvarchar(30), qq nvarchar(30), Request nvarchar(60), IsRead int, Pubctn nvarchar(600))"),
        AddColumn("ze_qq_xunjia_record", "Pubctn", "nvarchar(600) default ''"),
        Create(
            "create index if not exists index_ze_qq_xunjia_record_icmodel on ze_qq_xunjia_record(IcModel)"),
        Create("create index if not exists index_ze_qq_xunjia_record_isread on ze_qq_xunjia_record(IsRead)"),
        Create("create index if not exists index_ze_qq_xunjia_record_time on ze_qq_xunjia_record(reqTime)"),
    };
    return steps;
}

// The prefix keeps equal ids of different kinds apart: id 42 gives "ze_rcd_member_42" for a member
// and "ze_rcd_group_42" for a group. Changing a prefix would leave the history already stored
// under the old name out of reach.
std::string PeerTableName(int kind, int peerId) {
    const char* prefix = nullptr;
    switch (kind) {
        case kKindMemberMsg:
            prefix = "ze_rcd_member_";
            break;
        case kKindCommMsg:
            prefix = "ze_rcd_comm_";
            break;
        case kKindGroupMsg:
            prefix = "ze_rcd_group_";
            break;
        case kKindTempUserMsg:
            prefix = "ze_rcd_temp_user_";
            break;
        default:
            return std::string();
    }
    return prefix + std::to_string(peerId);
}

// The four kinds share MsgId, SendName, SendId, MsgCtn and MsgTime, so a search on MsgCtn such as
// kMessageContains fits any of them. The rest depends on the kind, and code that reads or writes
// the other columns must make the same distinction.
std::string PeerTableCreateSql(int kind, int peerId) {
    const std::string name = PeerTableName(kind, peerId);
    if (name.empty()) {
        return name;
    }
    // "if not exists" lets the statement be run again for a known peer without touching its rows.
    // The text ends in a comma, so each tail below has to begin with a column. As a std::string it
    // also makes the later additions, including the plain pointer kFontColumns, string
    // concatenations.
    const std::string head =
        "create table if not exists " + name + "(MsgId integer not null primary key autoincrement, ";
    if (kind == kKindMemberMsg) {
        return head +
               "SendName nvarchar(64), SendId integer, MsgCtn nvarchar(5000), MsgTime integer, "
               "FilePath nvarchar(400), MsgType int, " +
               kFontColumns + ")";
    }
    // Visitor rows carry a Uuid and a MsgType but no font columns, so this tail closes the
    // parenthesis itself.
    if (kind == kKindTempUserMsg) {
        return head +
               "Uuid nvarchar(64), SendName nvarchar(64), SendId integer, MsgCtn nvarchar(5000), "
               "MsgTime integer, MsgType int)";
    }
    // Community and group tables share this form, which has neither FilePath nor MsgType.
    return head + "SendName nvarchar(64), SendId integer, MsgCtn nvarchar(5000), MsgTime integer, " +
           kFontColumns + ")";
}

}  // namespace pellith
