// Sent and received price inquiries and the quotations received for them.
#include "recordstore/RecordStore.h"
#include "recordstore/StoreAccess.h"

using namespace pellith;

namespace {

// FillRecv reads these 24 columns by position, 0 to 23, so a new column belongs at the end or
// every later index there shifts. There is no trailing space; whoever appends a clause starts it
// with one.
constexpr const char* kRecvColumns =
    "select Id, IcModel, XunjiaTime, IcBrank, IcBatch, IcPackage, IcCount, Other, IsImporttant, XunjiaId, "
    "Contact, "
    "Email, QQ, Tel, ZE, TerType, reqMemId, City, IsRead, reqFrom, XunjiaType, BomFileUrl, CompName, Wechat "
    "from ze_xunjia_recv_record";

// Shared by the paged list and the single lookups, so both return equally complete records.
// IcCount is read as text, not as a number.
void FillRecv(st_RecvXunjia& r, const SqlRow& row) {
    r.Id = row.Int(0);
    r.IcModel = row.Text(1);
    r.XunjiaTime = row.Int(2);
    r.IcBrank = row.Text(3);
    r.IcBatch = row.Text(4);
    r.IcPackage = row.Text(5);
    r.IcCount = row.Text(6);
    r.Other = row.Text(7);
    r.IsImporttant = row.Int(8);
    // XunjiaId comes from whoever inserts the inquiry, while Id is the table's own row key and is
    // not part of the insert. Quotations refer to XunjiaId.
    r.XunjiaId = row.Int(9);
    r.Contact = row.Text(10);
    r.Email = row.Text(11);
    r.QQ = row.Text(12);
    r.Tel = row.Text(13);
    r.ZE = row.Text(14);
    r.TerType = row.Int(15);
    r.reqMemId = row.Int(16);
    r.City = row.Text(17);
    r.IsRead = row.Int(18);
    r.reqFrom = row.Int(19);
    r.XunjiaType = row.Int(20);
    r.BomFileUrl = row.Text(21);
    r.CompName = row.Text(22);
    r.Wechat = row.Text(23);
}

// The bound is strict: with a minimum time of 500, an inquiry of time 500 is left out. List, count
// and read marking all use this one condition, so they agree on the time limit.
constexpr const char* kXunjiaTimeAfter = "XunjiaTime > ?";

// The column name is put into the statement text because only values can be bound, so callers must
// pass a fixed column name. When several rows share the key, the one with the lowest Id is taken:
// of rows 7 and 12 it is 7. A null record is allowed, and then nothing is copied.
bool ReadOneRecv(st_RecvXunjia* record, const char* keyColumn, int key) {
    return ReadFirstRow(std::string(kRecvColumns) + " where " + keyColumn + " = ? order by Id limit 1", {key},
                        [record](const SqlRow& row) {
                            if (record) {
                                FillRecv(*record, row);
                            }
                        });
}

}  // namespace

// Runs at once, not through the write queue. IsImporttant is stored here, though GetSendXunjiaInfo
// does not select it.
bool InsertSendXunjiaInfo(std::string& IcModel, int XunjiaTime, std::string& IcBrank, std::string& IcBatch,
                          std::string& IcPackage, std::string& IcCount, std::string& Other, int IsImporttant,
                          int XunjiaId) {
    return RecordStore().Exec(
        "insert into ze_xunjia_send_record(IcModel, XunjiaTime, IcBrank, IcBatch, IcPackage, IcCount, Other, "
        "IsImporttant, XunjiaId) values(?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {IcModel, XunjiaTime, IcBrank, IcBatch, IcPackage, IcCount, Other, IsImporttant, XunjiaId});
}

bool IsExistXunjiaByModel(std::string& model, int time) {
    // With no store the inquiry window must refuse the model rather than send it twice.
    if (!RecordStore().IsOpen()) {
        return true;
    }
    // Only sends strictly later than time count. A model sent at 1000 is reported for time 999 but
    // not for time 1000.
    return CountOf("select count(*) from ze_xunjia_send_record where IcModel = ? and XunjiaTime > ?",
                   {model, time}) >= 1;
}

// The fixed 0 and -1 take the places of maxId and readFlag, which the sent list does not offer to
// its callers. GetSendXunjiaInfo passes the same pair, so the total and the pages rest on one
// filter.
int GetSendXunjiaCount(std::string model, int minTime) {
    const SqlFilter filter = TradeFilter(model, 0, -1, minTime, kXunjiaTimeAfter);
    return CountFiltered("ze_xunjia_send_record", filter);
}

// Sorted by the time of the inquiry, newest first, whereas the received list is sorted by Id. The
// lambda's indexes follow this select, which has neither Id nor IsImporttant, so those fields of
// the record are not filled.
bool GetSendXunjiaInfo(int start, int end, std::list<st_SendXunjia*>& out, std::string model, int minTime) {
    return ReadFilteredPage(
        "select IcModel, XunjiaTime, IcBrank, IcBatch, IcPackage, IcCount, Other, XunjiaId "
        "from ze_xunjia_send_record",
        TradeFilter(model, 0, -1, minTime, kXunjiaTimeAfter), " order by XunjiaTime desc", start, end, out,
        [](st_SendXunjia& s, const SqlRow& row) {
            s.IcModel = row.Text(0);
            s.XunjiaTime = row.Int(1);
            s.IcBrank = row.Text(2);
            s.IcBatch = row.Text(3);
            s.IcPackage = row.Text(4);
            s.IcCount = row.Text(5);
            s.Other = row.Text(6);
            s.XunjiaId = row.Int(7);
        });
}

// The 23 values are the columns of kRecvColumns without the leading Id, in the same order. The
// statement does not look for an existing XunjiaId; IsExistRecvXunjiaInfo answers that question.
bool InsertRecvXunjiaInfo(std::string& IcModel, int XunjiaTime, std::string& IcBrank, std::string& IcBatch,
                          std::string& IcPackage, std::string& IcCount, std::string& Other, int IsImporttant,
                          int XunjiaId, std::string& Contact, std::string& Email, std::string& QQ,
                          std::string& Tel, std::string& ZE, int TerType, int reqMemId, std::string& City,
                          int IsRead, int reqFrom, int XunjiaType, std::string& BomFileUrl,
                          std::string& CompName, std::string& Wechat) {
    return RecordStore().Exec(
        "insert into ze_xunjia_recv_record(IcModel, XunjiaTime, IcBrank, IcBatch, IcPackage, IcCount, Other, "
        "IsImporttant, XunjiaId, Contact, Email, QQ, Tel, ZE, TerType, reqMemId, City, IsRead, reqFrom, "
        "XunjiaType, "
        "BomFileUrl, CompName, Wechat) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?)",
        {IcModel,  XunjiaTime, IcBrank, IcBatch,    IcPackage,  IcCount,  Other,   IsImporttant,
         XunjiaId, Contact,    Email,   QQ,         Tel,        ZE,       TerType, reqMemId,
         City,     IsRead,     reqFrom, XunjiaType, BomFileUrl, CompName, Wechat});
}

// For a total that fits the pages, pass the same model, maxId, readFlag and minTime as to
// GetRecvXunjiaInfo.
int GetRecvXunjiaCount(std::string model, int maxId, int readFlag, int minTime) {
    const SqlFilter filter = TradeFilter(model, maxId, readFlag, minTime, kXunjiaTimeAfter);
    return CountFiltered("ze_xunjia_recv_record", filter);
}

// Ordering by the unique row Id keeps page boundaries definite even when several inquiries carry
// the same time.
bool GetRecvXunjiaInfo(int start, int end, std::list<st_RecvXunjia*>& out, std::string model, int maxId,
                       int readFlag, int minTime) {
    return ReadFilteredPage(kRecvColumns, TradeFilter(model, maxId, readFlag, minTime, kXunjiaTimeAfter),
                            " order by Id desc", start, end, out, FillRecv);
}

// Passes on the table and time condition of the received list, so model, maxId and minTime have
// the same meaning as there.
bool SetRecvXunjiaIsReader(int id, int isRead, const std::string& model, int maxId, int minTime) {
    return SetIsRead("ze_xunjia_recv_record", kXunjiaTimeAfter, id, isRead, model, maxId, minTime);
}

// Looks up by the inquiry's own number, which the table may hold more than once; ReadOneRecv then
// picks the lowest row Id.
bool GetRecvXunjiaByXunjiaId(st_RecvXunjia* record, int XunjiaId) {
    return ReadOneRecv(record, "XunjiaId", XunjiaId);
}

bool GetRecvXunjiaById(st_RecvXunjia* record, int Id) {
    return ReadOneRecv(record, "Id", Id);
}

// Comparing with at least one, not exactly one, also gives true when the inquiry is stored several
// times.
bool IsExistRecvXunjiaInfo(int XunjiaId) {
    return CountOf("select count(*) from ze_xunjia_recv_record where XunjiaId = ?", {XunjiaId}) >= 1;
}

// The delete's own result is returned to RunTransaction. The statement names the inquiry table
// alone; quotations are kept in ze_baojia_record.
bool DeleteAllRecvXunjiaRecord(void) {
    return RecordStore().RunTransaction(
        [] { return RecordStore().Exec("delete from ze_xunjia_recv_record"); });
}

// One inquiry can have many quotations, tied to it by XunjiaId. RespMemId tells the responding
// members apart and is what GetMyBaojia and IsMyAleryBaojia search by.
bool InsertBaojiaInfo(int XunjiaId, std::string& BaojiaCtn, std::string& Contact, std::string& Email,
                      std::string& QQ, std::string& Tel, std::string& ZE, std::string& CompName,
                      int RespCompId, int RespMemId, int RespTime, int ReqMemId, int Auth, int VipType,
                      int IsRead) {
    return RecordStore().Exec(
        "insert into ze_baojia_record(XunjiaId, BaojiaCtn, Contact, Email, QQ, Tel, ZE, CompName, "
        "RespCompId, "
        "RespMemId, RespTime, ReqMemId, Auth, VipType, IsRead) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?)",
        {XunjiaId, BaojiaCtn, Contact, Email, QQ, Tel, ZE, CompName, RespCompId, RespMemId, RespTime,
         ReqMemId, Auth, VipType, IsRead});
}

// Newest reply first. The fifteen indexes in the lambda follow the select list and change with it.
bool GetBaojiaInfoById(int XunjiaId, std::list<st_Baojia*>& out) {
    return ReadList(
        "select XunjiaId, BaojiaCtn, Contact, Email, QQ, Tel, ZE, CompName, RespCompId, RespMemId, "
        "RespTime, ReqMemId, Auth, VipType, IsRead from ze_baojia_record where XunjiaId = ? "
        "order by RespTime desc",
        {XunjiaId}, out, [](st_Baojia& b, const SqlRow& row) {
            b.XunjiaId = row.Int(0);
            b.BaojiaCtn = row.Text(1);
            b.Contact = row.Text(2);
            b.Email = row.Text(3);
            b.QQ = row.Text(4);
            b.Tel = row.Text(5);
            b.ZE = row.Text(6);
            b.CompName = row.Text(7);
            b.RespCompId = row.Int(8);
            b.RespMemId = row.Int(9);
            b.RespTime = row.Int(10);
            b.ReqMemId = row.Int(11);
            b.Auth = row.Int(12);
            b.VipType = row.Int(13);
            b.IsRead = row.Int(14);
        });
}

// Collects one member's replies to an inquiry, keyed by reply time. The map sorts by key, so
// although rows are read newest first, a caller walking it meets time 100 before time 200.
bool GetMyBaojia(int XunjiaId, std::map<int, std::string>& out, int RespMemId) {
    // ReadList fills a list of pointers, so the pairs are only a stopover and belong to this
    // function.
    std::list<std::pair<int, std::string>*> rows;
    const bool ran = ReadList(
        "select RespTime, BaojiaCtn from ze_baojia_record where XunjiaId = ? and RespMemId = ? "
        "order by RespTime desc",
        {XunjiaId, RespMemId}, rows, [](std::pair<int, std::string>& p, const SqlRow& row) {
            p.first = row.Int(0);
            p.second = row.Text(1);
        });
    // Runs whatever ran says, so pairs already in the list are freed after a failed read too.
    for (auto* pair : rows) {
        // emplace does not overwrite: of two replies with the same RespTime the first one read
        // stays, and so does an entry the caller already had under that time.
        out.emplace(pair->first, pair->second);
        delete pair;
    }
    return ran;
}

bool IsMyAleryBaojia(int XunjiaId, int RespMemId) {
    return CountOf("select count(*) from ze_baojia_record where XunjiaId = ? and RespMemId = ?",
                   {XunjiaId, RespMemId}) >= 1;
}
