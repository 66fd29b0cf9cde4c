// Recent conversations, the three per-user settings rows and the pending-message list.
#include <iterator>

#include "recordstore/QueuedRecord.h"
#include "recordstore/RecordStore.h"
#include "recordstore/StoreAccess.h"

using namespace pellith;

namespace {

// Limits what GetRecentContact returns; older rows stay in the table.
constexpr int kMaxRecentContacts = 1000;
// The batch size of RemoveTwinklingMsg: 1201 ids go as deletes of 500, 500 and 201.
constexpr size_t kMaxIdsPerDelete = 500;

}  // namespace

// A conversation is identified by CId and CType together, so one number can stand for both a
// member and a group. For a known pair the insert selects no row and the update does the work; for
// a new pair the update merely rewrites the values just inserted. CId and CType appear twice in
// the insert's parameters because the placeholders are positional.
void AddRecentContact(int CId, std::string& CName, int CTime, int CType) {
    if (!RecordStore().IsOpen()) {
        return;
    }
    // Insert when missing, then update: the conversation keeps one row with the latest name and time.
    RecordStore().QueueSql(kKindRecentContact, 0,
                           "insert into ze_recent_contact(CId, CName, CTime, CType) select ?, ?, ?, ? "
                           "where not exists(select 1 from ze_recent_contact where CId = ? and CType = ?)",
                           {CId, CName, CTime, CType, CId, CType});
    RecordStore().QueueSql(kKindRecentContact, 0,
                           "update ze_recent_contact set CTime = ?, CName = ? where CId = ? and CType = ?",
                           {CTime, CName, CId, CType});
}

bool RemoveRecentContact(int CId, int CType) {
    // Conversations still queued would be written after the delete and come back.
    RecordStore().WaitForQueue();
    // Zero stands for all conversations, and CType is then ignored.
    if (CId == 0) {
        return RecordStore().Exec("delete from ze_recent_contact");
    }
    return RecordStore().Exec("delete from ze_recent_contact where CId = ? and CType = ?", {CId, CType});
}

// Newest first by CTime, which only sorts and is not handed back. The row positions follow the
// select list, so columns and indexes must change together.
void GetRecentContact(std::list<st_RecentMsg*>& list) {
    ReadList("select CId, CType, CName from ze_recent_contact order by CTime desc limit ?",
             {kMaxRecentContacts}, list, [](st_RecentMsg& r, const SqlRow& row) {
                 r.CId = row.Int(0);
                 r.CType = row.Int(1);
                 r.CName = row.Text(2);
             });
}

// The outputs are assigned only in the row callback, so without a row they keep what the caller
// put there. The indexes follow the select list, where the six numbers come before the three
// texts.
bool GetSysSetNormal(int UserId, int& AutoRun, int& FreeTime, int& CloseIsExit, int& EnableShowMain,
                     int& EnableScreen, int& EnableShowMsg, std::string& ShowMainPage,
                     std::string& ShowMessage, std::string& Screen) {
    return ReadFirstRow(
        "select AutoRun, FreeTime, CloseIsExit, EnableShowMain, EnableScreen, EnableShowMsg, "
        "ShowMainPage, ShowMessage, Screen from ze_sys_set_normal where UserId = ?",
        {UserId}, [&](const SqlRow& row) {
            AutoRun = row.Int(0);
            FreeTime = row.Int(1);
            CloseIsExit = row.Int(2);
            EnableShowMain = row.Int(3);
            EnableScreen = row.Int(4);
            EnableShowMsg = row.Int(5);
            ShowMainPage = row.Text(6);
            ShowMessage = row.Text(7);
            Screen = row.Text(8);
        });
}

bool GetSysSetTip(int UserId, int& LoginTip, int& NotifyTip, int& OfflineFileTip, int& XunjiaTip,
                  int& BaojiaTip, int& AudioTip, int& RaveltoTip, int& ClickTip) {
    return ReadFirstRow(
        "select LoginTip, NotifyTip, OfflineFileTip, XunjiaTip, BaojiaTip, AudioTip, RaveltoTip, "
        "ClickTip from ze_sys_set_tip where UserId = ?",
        {UserId}, [&](const SqlRow& row) {
            // Entry i receives column i, so this table must keep the order of the select list:
            // column 3 is XunjiaTip and lands in outs[3]. The loop bound has to grow with both.
            int* outs[] = {&LoginTip,  &NotifyTip, &OfflineFileTip, &XunjiaTip,
                           &BaojiaTip, &AudioTip,  &RaveltoTip,     &ClickTip};
            for (int i = 0; i < 8; ++i) {
                *outs[i] = row.Int(i);
            }
        });
}

bool GetSysSetEmail(int UserId, int& IsLocalEmail, std::string& LocalMailPath, std::string& WebMailPath) {
    return ReadFirstRow(
        "select IsLocalEmail, LocalMailPath, WebMailPath from ze_sys_set_email where UserId = ?", {UserId},
        [&](const SqlRow& row) {
            IsLocalEmail = row.Int(0);
            LocalMailPath = row.Text(1);
            WebMailPath = row.Text(2);
        });
}

// Column names and values are two parallel lists, paired by position, with the key UserId passed
// apart from them. A new setting needs an entry at the same place in both lists, and in the select
// of GetSysSetNormal.
bool UpdateSysSetNormal(int UserId, int AutoRun, int FreeTime, int CloseIsExit, int EnableShowMain,
                        int EnableScreen, int EnableShowMsg, std::string& ShowMainPage,
                        std::string& ShowMessage, std::string& Screen) {
    return UpdateOrInsert("ze_sys_set_normal", "UserId", UserId,
                          {"AutoRun", "FreeTime", "CloseIsExit", "EnableShowMain", "EnableScreen",
                           "EnableShowMsg", "ShowMainPage", "ShowMessage", "Screen"},
                          {AutoRun, FreeTime, CloseIsExit, EnableShowMain, EnableScreen, EnableShowMsg,
                           ShowMainPage, ShowMessage, Screen});
}

// The eight values are all ints, so two swapped entries would still compile and store one tip's
// setting under another's name.
bool UpdateSysSetTip(int UserId, int LoginTip, int NotifyTip, int OfflineFileTip, int XunjiaTip,
                     int BaojiaTip, int AudioTip, int RaveltoTip, int ClickTip) {
    return UpdateOrInsert(
        "ze_sys_set_tip", "UserId", UserId,
        {"LoginTip", "NotifyTip", "OfflineFileTip", "XunjiaTip", "BaojiaTip", "AudioTip", "RaveltoTip",
         "ClickTip"},
        {LoginTip, NotifyTip, OfflineFileTip, XunjiaTip, BaojiaTip, AudioTip, RaveltoTip, ClickTip});
}

bool UpdateSysSetEmail(int UserId, int IsLocalEmail, std::string& LocalMailPath, std::string& WebMailPath) {
    return UpdateOrInsert("ze_sys_set_email", "UserId", UserId,
                          {"IsLocalEmail", "LocalMailPath", "WebMailPath"},
                          {IsLocalEmail, LocalMailPath, WebMailPath});
}

// Runs directly instead of through the queue, since the caller needs the new row's id to remove
// the message later.
int AddTwinklingMsg(int CType, std::string& MsgCtn) {
    return RecordStore().InsertReturningId("insert into ze_twinkling(CType, MsgCtn) values(?, ?)",
                                           {CType, MsgCtn});
}

// True means that the deletes were queued, not that the rows are gone. An empty set queues nothing
// and also gives true.
bool RemoveTwinklingMsg(std::set<int>& ids) {
    // Large sets go as several deletes, each well under SQLite's limit on bound parameters.
    bool queued = true;
    std::string marks;
    SqlParams params;
    for (auto it = ids.begin(); it != ids.end(); ++it) {
        // One mark is added for each parameter, so the text and the values stay equal in number:
        // three ids give "?, ?, ?".
        marks += marks.empty() ? "?" : ", ?";
        params.push_back(SqlValue(*it));
        // Sends a full batch, or the shorter rest at the last id. With exactly 500 ids both
        // conditions hold in the same pass, so one statement goes out and no empty one follows.
        if (params.size() == kMaxIdsPerDelete || std::next(it) == ids.end()) {
            // The call stands left of the && so that later batches are still queued after one has
            // failed, while the failure stays in the result.
            queued = RecordStore().QueueSql(kKindTwinklingDelete, 0,
                                            "delete from ze_twinkling where Id in (" + marks + ")", params) &&
                     queued;
            // Both are emptied together so that the next batch starts with matching marks and
            // values.
            marks.clear();
            params.clear();
        }
    }
    return queued;
}

// Ordered by Id, and each record carries the Id that RemoveTwinklingMsg expects.
bool GetAllTwinklingMsg(std::list<st_TwinklingInfo*>& list) {
    return ReadList("select Id, CType, MsgCtn from ze_twinkling order by Id", {}, list,
                    [](st_TwinklingInfo& t, const SqlRow& row) {
                        t.Id = row.Int(0);
                        t.CType = row.Int(1);
                        t.MsgCtn = row.Text(2);
                    });
}
