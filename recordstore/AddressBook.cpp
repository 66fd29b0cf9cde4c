// The private address book, the schedules with their reminders and the schedule display settings.
#include "recordstore/RecordStore.h"
#include "recordstore/StoreAccess.h"

using namespace pellith;

namespace {

// Shared by the insert and the select, so its order must match ScheduleValues and the row indexes
// in GetAllSchduleInfo. Changing one of them alone can put values under the wrong fields without
// any SQL error.
constexpr const char* kScheduleColumns =
    "sch_year, sch_month, sch_day, sch_hours, sch_minute, sch_title, sch_event_type, sch_tag, sch_call1, "
    "sch_call2, "
    "sch_call3, sch_call4, sch_repeat";

// Values bind by position, one for each of the thirteen names in kScheduleColumns.
SqlParams ScheduleValues(int year, int month, int day, int hours, int minute, const std::string& title,
                         int eventType, const std::string& tag, int call1, int call2, int call3, int call4,
                         int repeat) {
    return {year, month, day, hours, minute, title, eventType, tag, call1, call2, call3, call4, repeat};
}

}  // namespace

// Runs at once on the calling thread under the store lock, not through the write queue, so the
// result is known on return. Tag is not written here and takes the column's default.
bool AddContactBook(std::string ContName, std::string ContEmail, std::string ContTel, int Sex) {
    return RecordStore().Exec(
        "insert into ze_my_contact_book_info(ContName, ContEmail, ContTel, Sex) values(?, ?, ?, ?)",
        {ContName, ContEmail, ContTel, Sex});
}

// All or nothing: if the third of five entries fails, the first two are rolled back as well. The
// inner calls join this transaction because the store lock is recursive and they use the same
// connection. Entries are only read, must not be null and stay the caller's.
bool AddContactBookList(const std::list<st_ContactBook*>& list) {
    // One transaction: a large import is one write to the file, not one per entry.
    return RecordStore().RunTransaction([&list] {
        for (const st_ContactBook* entry : list) {
            if (!AddContactBook(entry->ContName, entry->ContEmail, entry->ContTel, entry->Sex))
                return false;
        }
        return true;
    });
}

// True means the statement ran, not that a row matched: an unknown Id changes nothing and still
// succeeds. All five fields are overwritten, so pass the current value for those that should stay.
bool UpdateContactBookById(int Id, std::string ContName, std::string ContEmail, std::string ContTel, int Sex,
                           std::string Tag) {
    return RecordStore().Exec(
        "update ze_my_contact_book_info set ContName = ?, ContEmail = ?, ContTel = ?, Sex = ?, Tag = ? where "
        "Id = ?",
        {ContName, ContEmail, ContTel, Sex, Tag, Id});
}

bool RemoveContactBookById(int Id) {
    return RecordStore().Exec("delete from ze_my_contact_book_info where Id = ?", {Id});
}

// Empties the table but keeps it, so entries can be added again straight away.
bool RemoveAllContactBookInfo(void) {
    return RecordStore().Exec("delete from ze_my_contact_book_info");
}

bool GetAllContactBook(std::list<st_ContactBook*>& list) {
    return ReadList(
        "select Id, Sex, ContName, ContEmail, ContTel, Tag from ze_my_contact_book_info "
        "order by ContName",
        {}, list, [](st_ContactBook& c, const SqlRow& row) {
            c.Id = row.Int(0);
            c.Sex = row.Int(1);
            c.ContName = row.Text(2);
            c.ContEmail = row.Text(3);
            c.ContTel = row.Text(4);
            // A row that never had a tag may hold null here; Tag then keeps the value the record
            // was created with.
            if (!row.IsNull(5)) {
                c.Tag = row.Text(5);
            }
        });
}

bool InsertSchduleInfo(int sch_year, int sch_month, int sch_day, int sch_hours, int sch_minute,
                       std::string sch_title, int sch_event_type, std::string sch_tag, int sch_call1,
                       int sch_call2, int sch_call3, int sch_call4, int sch_repeat) {
    return RecordStore().Exec(
        std::string("insert into ze_my_schedule_info(") + kScheduleColumns +
            ") values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        ScheduleValues(sch_year, sch_month, sch_day, sch_hours, sch_minute, sch_title, sch_event_type,
                       sch_tag, sch_call1, sch_call2, sch_call3, sch_call4, sch_repeat));
}

bool UpdateSchduleInfoById(int Id, int sch_year, int sch_month, int sch_day, int sch_hours, int sch_minute,
                           std::string sch_title, int sch_event_type, std::string sch_tag, int sch_call1,
                           int sch_call2, int sch_call3, int sch_call4, int sch_repeat) {
    SqlParams params =
        ScheduleValues(sch_year, sch_month, sch_day, sch_hours, sch_minute, sch_title, sch_event_type,
                       sch_tag, sch_call1, sch_call2, sch_call3, sch_call4, sch_repeat);
    // Id goes last because its placeholder, in the where clause, is the fourteenth, after the
    // thirteen column values. The set list below must keep the order of ScheduleValues.
    params.push_back(SqlValue(Id));
    return RecordStore().Exec(
        "update ze_my_schedule_info set sch_year = ?, sch_month = ?, sch_day = ?, sch_hours = ?, sch_minute "
        "= ?, "
        "sch_title = ?, sch_event_type = ?, sch_tag = ?, sch_call1 = ?, sch_call2 = ?, sch_call3 = ?, "
        "sch_call4 = ?, "
        "sch_repeat = ? where Id = ?",
        params);
}

bool DeleteSchduleInfoById(int Id) {
    return RecordStore().Exec("delete from ze_my_schedule_info where Id = ?", {Id});
}

// Id is put in front of the shared columns, so each of them sits one place further along:
// sch_year, first in kScheduleColumns, is read at index 1 and sch_repeat at 13.
bool GetAllSchduleInfo(std::list<st_Schedule*>& list) {
    return ReadList(
        std::string("select Id, ") + kScheduleColumns + " from ze_my_schedule_info order by Id desc", {},
        list, [](st_Schedule& s, const SqlRow& row) {
            s.Id = row.Int(0);
            s.sch_year = row.Int(1);
            s.sch_month = row.Int(2);
            s.sch_day = row.Int(3);
            s.sch_hours = row.Int(4);
            s.sch_minute = row.Int(5);
            s.sch_title = row.Text(6);
            s.sch_event_type = row.Int(7);
            s.sch_tag = row.Text(8);
            s.sch_call1 = row.Int(9);
            s.sch_call2 = row.Int(10);
            s.sch_call3 = row.Int(11);
            s.sch_call4 = row.Int(12);
            s.sch_repeat = row.Int(13);
        });
}

// Both outputs are assigned only in the row handler. When there is no row for Id they keep what
// the caller put there, so set defaults before the call.
bool GetSchedlueSetInfo(int Id, int& ShowWhenLogin, int& ShowLunar) {
    return ReadFirstRow("select ShowWhenLogin, ShowLunar from ze_schdule_set_info where Id = ?", {Id},
                        [&](const SqlRow& row) {
                            ShowWhenLogin = row.Int(0);
                            ShowLunar = row.Int(1);
                        });
}

// Names and values are listed in the same order; a new setting has to be added to both lists at
// the same place.
bool UpdateSchduleSetInfo(int Id, int ShowWhenLogin, int ShowLunar) {
    return UpdateOrInsert("ze_schdule_set_info", "Id", Id, {"ShowWhenLogin", "ShowLunar"},
                          {ShowWhenLogin, ShowLunar});
}
