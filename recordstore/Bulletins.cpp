// Bulletins the user sent and received, with their read and receipt state.
#include "recordstore/RecordStore.h"
#include "recordstore/StoreAccess.h"

using namespace pellith;

// The strings are bound as parameters, so quotes in a title or member list stay plain data. The
// references are only read.
bool InsertMySendWebNotify(int SendId, std::string& Title, int SendTime, std::string& ReceiptId,
                           std::string& MemStr) {
    return RecordStore().Exec(
        "insert into ze_send_web_notify_record(SendId, Title, SendTime, ReceiptId, MemStr) values(?, ?, ?, "
        "?, ?)",
        {SendId, Title, SendTime, ReceiptId, MemStr});
}

// Returns the new row's Id, or 0 when the store is closed or the insert fails, so callers must
// test for 0 before using it as an Id.
int InsertRecvWebNotify(int SendId, std::string& Recver, std::string& Title, int SendTime,
                        std::string& NotifyCtn, std::string& ReceiptId, int SendReceipt, int Secret,
                        int HasRead, st_TextFormat* font) {
    // Without a font the default-constructed format fills the last six placeholders. It is
    // declared first because f may refer to it until the insert is done.
    const st_TextFormat none;
    const st_TextFormat& f = font ? *font : none;
    return RecordStore().InsertReturningId(
        "insert into ze_recv_web_notify_record(SendId, Recver, Title, SendTime, NotifyCtn, ReceiptId, "
        "SendReceipt, "
        "Secret, HasRead, FontFam, FontSz, FontWei, FontLine, FontItalic, FontColor) "
        "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {SendId, Recver, Title, SendTime, NotifyCtn, ReceiptId, SendReceipt, Secret, HasRead, f.FontFam,
         f.FontSz, f.FontWei, f.FontLine, f.FontItalic, f.FontColor});
}

int GetSendNotifyTotal(void) {
    return CountOf("select count(*) from ze_send_web_notify_record");
}

bool GetSendNotifyRang(int start, int end, std::list<st_SendNotify*>& out) {
    SqlParams params;
    // Adds the values for the placeholders of kPageClause, which therefore has to stay at the end
    // of the statement. The Id in the sort breaks ties: without it, rows with equal SendTime could
    // change places between two page reads.
    AddPage(params, start, end);
    return ReadList(
        std::string("select Id, SendId, Title, SendTime, ReceiptId, MemStr from ze_send_web_notify_record "
                    "order by SendTime desc, Id desc") +
            kPageClause,
        params, out, [](st_SendNotify& n, const SqlRow& row) {
            n.Id = row.Int(0);
            n.SendId = row.Int(1);
            n.Title = row.Text(2);
            n.SendTime = row.Int(3);
            n.ReceiptId = row.Text(4);
            n.MemStr = row.Text(5);
        });
}

// Takes no range and reads the whole table. The indexes follow this select, not the insert above:
// ReceiptId comes after Secret here, at index 8.
bool GetRecvNotifyRang(std::list<st_RecvNotify*>& out) {
    return ReadList(
        "select Id, SendId, Recver, Title, SendTime, NotifyCtn, SendReceipt, Secret, ReceiptId, HasRead, "
        "FontFam, FontSz, FontWei, FontLine, FontItalic, FontColor from ze_recv_web_notify_record "
        "order by SendTime desc, Id desc",
        {}, out, [](st_RecvNotify& n, const SqlRow& row) {
            n.Id = row.Int(0);
            n.SendId = row.Int(1);
            n.Recver = row.Text(2);
            n.Title = row.Text(3);
            n.SendTime = row.Int(4);
            n.NotifyCtn = row.Text(5);
            n.SendReceipt = row.Int(6);
            n.Secret = row.Int(7);
            n.ReceiptId = row.Text(8);
            n.HasRead = row.Int(9);
            n.FontFam = row.Int(10);
            n.FontSz = row.Int(11);
            n.FontWei = row.Int(12);
            n.FontLine = row.Int(13);
            n.FontItalic = row.Int(14);
            n.FontColor = row.Int(15);
        });
}

// Repeating the call does no harm. A bulletin marked here no longer counts in
// GetNoReadNotifyCount.
bool SetRecvNotifyIsRead(int Id) {
    return RecordStore().Exec("update ze_recv_web_notify_record set HasRead = 1 where Id = ?", {Id});
}

// Only records the receipt state in the row; nothing is sent from here.
bool SetRecvNotifyReceiptSend(int Id) {
    return RecordStore().Exec("update ze_recv_web_notify_record set SendReceipt = 1 where Id = ?", {Id});
}

// Received and sent bulletins live in separate tables with their own Ids, so the same number can
// name a row in each.
bool DeleteRecvNotifyById(int Id) {
    return RecordStore().Exec("delete from ze_recv_web_notify_record where Id = ?", {Id});
}

bool DeleteSendNotifyById(int Id) {
    return RecordStore().Exec("delete from ze_send_web_notify_record where Id = ?", {Id});
}

// Counts only rows whose HasRead is exactly 0; a null or any other value counts as read.
int GetNoReadNotifyCount(void) {
    return CountOf("select count(*) from ze_recv_web_notify_record where HasRead = 0");
}
