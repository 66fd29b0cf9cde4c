// The signed-in user's small personal records: contact details, member cards, the auto-refresh
// schedule, chat font, last search, switches, first-run marker, shortcuts, notes and head pictures.
#include "recordstore/RecordStore.h"
#include "recordstore/StoreAccess.h"

using namespace pellith;

namespace {

// Reads the first row of a keyed table into text outputs, in column order.
bool ReadTexts(const std::string& sql, int key, std::initializer_list<std::string*> outs) {
    // The select must list at least as many columns as there are pointers, in the same order, and
    // no pointer may be null. Outputs are written only inside this callback, so without a row the
    // caller's values stay.
    return ReadFirstRow(sql, {key}, [&](const SqlRow& row) {
        int column = 0;
        for (std::string* out : outs) {
            *out = row.Text(column++);
        }
    });
}

// The integer counterpart of ReadTexts, with the same rules for order and pointers. Rows that mix
// text and numbers go through ReadFirstRow directly.
bool ReadInts(const std::string& sql, int key, std::initializer_list<int*> outs) {
    return ReadFirstRow(sql, {key}, [&](const SqlRow& row) {
        int column = 0;
        for (int* out : outs) {
            *out = row.Int(column++);
        }
    });
}

// The schedule record pairs each hour with its minute, the table keeps the hours first: values move
// by name.
std::vector<std::pair<const char*, int st_AutoRefresh::*>> AutoRefreshFields() {
    // Both the save and the load walk this list, so a new field needs only an entry here and a
    // column in the table. Each name must stand beside its own member, since nothing else ties the
    // two together.
    return {{"Hour1", &st_AutoRefresh::Hour1},         {"Hour2", &st_AutoRefresh::Hour2},
            {"Hour3", &st_AutoRefresh::Hour3},         {"Hour4", &st_AutoRefresh::Hour4},
            {"Hour5", &st_AutoRefresh::Hour5},         {"Hour6", &st_AutoRefresh::Hour6},
            {"Minute1", &st_AutoRefresh::Minute1},     {"Minute2", &st_AutoRefresh::Minute2},
            {"Minute3", &st_AutoRefresh::Minute3},     {"Minute4", &st_AutoRefresh::Minute4},
            {"Minute5", &st_AutoRefresh::Minute5},     {"Minute6", &st_AutoRefresh::Minute6},
            {"InterHour", &st_AutoRefresh::InterHour}, {"InterMinute", &st_AutoRefresh::InterMinute},
            {"InterTime", &st_AutoRefresh::InterTime}, {"Type", &st_AutoRefresh::Type},
            {"IsRun", &st_AutoRefresh::IsRun}};
}

}  // namespace

// The column names and the values are paired by position, so the two lists must be kept in step.
// Keyed by Id, a later call replaces the details stored earlier.
bool InsertContactInfo(int Id, std::string& Contact, std::string& Email, std::string& QQ, std::string& Tel,
                       std::string& ZE) {
    return UpdateOrInsert("ze_contact_info", "Id", Id, {"Contact", "Email", "QQ", "Tel", "ZE"},
                          {Contact, Email, QQ, Tel, ZE});
}

bool GetContactInfo(int Id, std::string& Contact, std::string& Email, std::string& QQ, std::string& Tel,
                    std::string& ZE) {
    return ReadTexts("select Contact, Email, QQ, Tel, ZE from ze_contact_info where Id = ?", Id,
                     {&Contact, &Email, &QQ, &Tel, &ZE});
}

// Writes the whole card, so a caller that wants to change one field has to pass the current values
// of the others. For the picture alone there is UpdateMemberHeadIcon.
bool InsertMemberInfo(int Id, std::string& HeadIcon, std::string& CompName, std::string& CompAddr, int Auth,
                      std::string& Tel, std::string& Phone, std::string& Email, std::string& WebSite,
                      std::string& Signle, int PrivateAuth, int UpdateTime) {
    return UpdateOrInsert(
        "ze_member_info", "Id", Id,
        {"HeadIcon", "CompName", "CompAddr", "Auth", "Tel", "Phone", "Email", "WebSite", "Signle",
         "PrivateAuth", "UpdateTime"},
        {HeadIcon, CompName, CompAddr, Auth, Tel, Phone, Email, WebSite, Signle, PrivateAuth, UpdateTime});
}

// A plain update: for a member without a stored card no row matches and none is added.
bool UpdateMemberHeadIcon(int Id, std::string& HeadIcon) {
    return RecordStore().Exec("update ze_member_info set HeadIcon = ? where Id = ?", {HeadIcon, Id});
}

// Numbers stand among the texts, at 3, 9 and 10, so neither ReadTexts nor ReadInts fits. The
// indexes follow the select list.
bool GetMemberInfo(int Id, std::string& HeadIcon, std::string& CompName, std::string& CompAddr, int& Auth,
                   std::string& Tel, std::string& Phone, std::string& Email, std::string& WebSite,
                   std::string& Signle, int& PrivateAuth, int& UpdateTime) {
    return ReadFirstRow(
        "select HeadIcon, CompName, CompAddr, Auth, Tel, Phone, Email, WebSite, Signle, PrivateAuth, "
        "UpdateTime from ze_member_info where Id = ?",
        {Id}, [&](const SqlRow& row) {
            HeadIcon = row.Text(0);
            CompName = row.Text(1);
            CompAddr = row.Text(2);
            Auth = row.Int(3);
            Tel = row.Text(4);
            Phone = row.Text(5);
            Email = row.Text(6);
            WebSite = row.Text(7);
            Signle = row.Text(8);
            PrivateAuth = row.Int(9);
            UpdateTime = row.Int(10);
        });
}

// A null record is refused before the store is touched.
bool SetAutoRefreshInfo(st_AutoRefresh* info, int Id) {
    if (!info) {
        return false;
    }
    std::vector<const char*> columns;
    SqlParams values;
    // One pass fills both lists, which keeps the nth value under the nth column name.
    for (const auto& field : AutoRefreshFields()) {
        columns.push_back(field.first);
        values.push_back(SqlValue(info->*field.second));
    }
    return UpdateOrInsert("ze_auto_refresh_info", "Id", Id, columns, values);
}

// The select is built from the same field list, giving "select Hour1, Hour2" and so on up to
// IsRun, with a comma before every name except the first.
bool GetAutoRefreshInfo(st_AutoRefresh* info, int Id) {
    const auto fields = AutoRefreshFields();
    std::string sql = "select ";
    for (size_t i = 0; i < fields.size(); ++i) {
        sql += std::string(i ? ", " : "") + fields[i].first;
    }
    // Values land in a local record first, so without a stored schedule the caller's record keeps
    // what it held.
    st_AutoRefresh read;
    const bool found =
        ReadFirstRow(sql + " from ze_auto_refresh_info where Id = ?", {Id}, [&](const SqlRow& row) {
            for (size_t i = 0; i < fields.size(); ++i) {
                // The loop index serves as the column number as well, which holds because the
                // select was built in this order.
                read.*fields[i].second = row.Int(static_cast<int>(i));
            }
        });
    // With a null info the call still tells whether a schedule is stored.
    if (found && info) {
        *info = read;
    }
    return found;
}

// Takes the six font fields in the order chat messages use, keeping one row per Id.
bool UpdateMyFontInfo(int Id, int FontFam, int FontSz, int FontWei, int FontLine, int FontItalic,
                      int FontColor) {
    return UpdateOrInsert("ze_my_font_info", "Id", Id,
                          {"FontFam", "FontSz", "FontWei", "FontLine", "FontItalic", "FontColor"},
                          {FontFam, FontSz, FontWei, FontLine, FontItalic, FontColor});
}

// The pointers follow the order of the select; swapping two would mix up the settings without an
// error, as all are integers.
bool GetMyFontInfo(int Id, int& FontFam, int& FontSz, int& FontWei, int& FontLine, int& FontItalic,
                   int& FontColor) {
    return ReadInts(
        "select FontFam, FontSz, FontWei, FontLine, FontItalic, FontColor from ze_my_font_info "
        "where Id = ?",
        Id, {&FontFam, &FontSz, &FontWei, &FontLine, &FontItalic, &FontColor});
}

// Holds just the latest search text for each Id. The history of searched models has its own table,
// ze_my_search_ic_info.
bool UpdateLastSearchInfo(int Id, std::string& SearchCtn) {
    return UpdateOrInsert("ze_my_search_info", "Id", Id, {"SearchCtn"}, {SearchCtn});
}

bool GetLastSearchInfo(int Id, std::string& SearchCtn) {
    return ReadTexts("select SearchCtn from ze_my_search_info where Id = ?", Id, {&SearchCtn});
}

// Both switches are written together, so to change one, pass the other's current value, for
// example from GetScreenAndChatInfo.
bool UpdateScreenAndChatInfo(int Id, int Screen, int Chat) {
    return UpdateOrInsert("ze_my_screen_chat_info", "Id", Id, {"Screen", "Chat"}, {Screen, Chat});
}

bool GetScreenAndChatInfo(int Id, int& Screen, int& Chat) {
    return ReadInts("select Screen, Chat from ze_my_screen_chat_info where Id = ?", Id, {&Screen, &Chat});
}

// Asks whether the table holds any row, not whether a particular Id is in it.
bool IsExistMyId(void) {
    return CountOf("select count(*) from ze_my_id") >= 1;
}

// A plain insert, without the update that the other keyed records get; IsExistMyId lets a caller
// ask first.
bool InsertMyId(int Id) {
    return RecordStore().Exec("insert into ze_my_id(Id) values(?)", {Id});
}

// Returns the Id of the new row, the value RemoveAppById expects, rather than a success flag.
int InsertMyApp(std::string& AppName, std::string& AppCmd, int AppType) {
    return RecordStore().InsertReturningId(
        "insert into ze_workspace_app(AppName, AppCmd, AppType) values(?, ?, ?)", {AppName, AppCmd, AppType});
}

// Sorting by Id gives the shortcuts the same order on every call. Here AppType comes before the
// two texts, unlike in the insert.
bool GetMyApp(std::list<st_AppInfo*>& list) {
    return ReadList("select Id, AppType, AppName, AppCmd from ze_workspace_app order by Id", {}, list,
                    [](st_AppInfo& a, const SqlRow& row) {
                        a.Id = row.Int(0);
                        a.AppType = row.Int(1);
                        a.AppName = row.Text(2);
                        a.AppCmd = row.Text(3);
                    });
}

bool RemoveAppById(int Id) {
    return RecordStore().Exec("delete from ze_workspace_app where Id = ?", {Id});
}

// Returns the new note's Id, which UpdateNote and RemoveNote take to find it again.
int InsertNote(std::string& NoteTitle, std::string& NoteCtn, int NoteTime) {
    return RecordStore().InsertReturningId(
        "insert into ze_note_info(NoteTitle, NoteCtn, NoteTime) values(?, ?, ?)",
        {NoteTitle, NoteCtn, NoteTime});
}

// Although it returns int like InsertNote, the result is 1 for success and 0 for failure, not an
// Id. The values are bound in the order of the statement, time first and Id last, which differs
// from the parameter order.
int UpdateNote(int Id, std::string& NoteTitle, std::string& NoteCtn, int NoteTime) {
    return RecordStore().Exec("update ze_note_info set NoteTime = ?, NoteTitle = ?, NoteCtn = ? where Id = ?",
                              {NoteTime, NoteTitle, NoteCtn, Id})
               ? 1
               : 0;
}

bool RemoveNote(int Id) {
    return RecordStore().Exec("delete from ze_note_info where Id = ?", {Id});
}

// Highest Id first, so editing a note changes its NoteTime but not its place in the list.
bool GetAllNote(std::list<st_NoteInfo*>& list) {
    return ReadList("select Id, NoteTime, NoteTitle, NoteCtn from ze_note_info order by Id desc", {}, list,
                    [](st_NoteInfo& n, const SqlRow& row) {
                        n.Id = row.Int(0);
                        n.NoteTime = row.Int(1);
                        n.NoteTitle = row.Text(2);
                        n.NoteCtn = row.Text(3);
                    });
}

// The returned Id is the key under which GetAllHeadIconList later lists the picture.
int InsertHeadIcon(std::string& HeadIcon) {
    return RecordStore().InsertReturningId("insert into ze_head_pic_info(HeadIcon) values(?)", {HeadIcon});
}

bool RemoveHeadIcon(int Id) {
    return RecordStore().Exec("delete from ze_head_pic_info where Id = ?", {Id});
}

// Rows are gathered in a local map and merged only after a successful query, so a failed one
// leaves icons unchanged. The select needs no order because the map sorts by Id.
bool GetAllHeadIconList(std::map<int, std::string>& icons) {
    std::map<int, std::string> read;
    const bool ran = RecordStore().Query("select Id, HeadIcon from ze_head_pic_info", {},
                                         [&](const SqlRow& row) { read.emplace(row.Int(0), row.Text(1)); });
    if (ran) {
        // Adds to what the caller already has and overwrites nothing: if icons holds 3 and the
        // store has 3 and 4, the caller's 3 stays and 4 is added.
        icons.insert(read.begin(), read.end());
    }
    return ran;
}
