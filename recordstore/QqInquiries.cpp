// Purchase inquiries forwarded from the outside chat service, and the history of searched IC models.
#include "recordstore/RecordStore.h"
#include "recordstore/StoreAccess.h"

using namespace pellith;

namespace {

// Strict like its counterpart for price inquiries, but on this table's own time column, which is
// why the shared filter functions are handed the condition.
constexpr const char* kQqTime = "reqTime > ?";
// Used by the single and the batch insert, so both must bind these nine values in this order. Id
// is left out, as it is the row's own key.
constexpr const char* kQqInsert =
    "insert into ze_qq_xunjia_record(IcModel, reqTime, Count, Contact, Tel, qq, Request, IsRead, Pubctn) "
    "values(?, ?, ?, ?, ?, ?, ?, ?, ?)";

}  // namespace

bool InsertQQXunjiaInfo(std::string& IcModel, int reqTime, std::string& Count, std::string& Contact,
                        std::string& Tel, std::string& qq, std::string& Request, int IsRead,
                        std::string& Pubctn) {
    return RecordStore().Exec(kQqInsert,
                              {IcModel, reqTime, Count, Contact, Tel, qq, Request, IsRead, Pubctn});
}

// All rows go into one transaction. The list and its records stay with the caller, and null
// entries are passed over.
bool BatchInsertQQXunjiaInfo(std::list<st_QqXunjiaInfo*>& list) {
    return RecordStore().RunTransaction([&list] {
        for (const st_QqXunjiaInfo* q : list) {
            // A row that fails is skipped; the rest of the batch still goes in.
            if (q) {
                RecordStore().Exec(kQqInsert, {q->IcModel, q->reqTime, q->Count, q->Contact, q->Tel, q->qq,
                                               q->Request, q->IsRead, q->Pubctn});
            }
        }
        // Returned even if some rows were skipped, so a true result does not mean that every row
        // was stored.
        return true;
    });
}

// The lambda's indexes follow the select list. Count is text here, as IcCount is for price
// inquiries.
bool GetQqXunjiaInfo(int start, int end, std::list<st_QqXunjiaInfo*>& out, const std::string& model,
                     int maxId, int readFlag, int minTime) {
    return ReadFilteredPage(
        "select Id, IcModel, reqTime, Count, Contact, Tel, qq, Request, IsRead, Pubctn from "
        "ze_qq_xunjia_record",
        TradeFilter(model, maxId, readFlag, minTime, kQqTime), " order by Id desc", start, end, out,
        [](st_QqXunjiaInfo& q, const SqlRow& row) {
            q.Id = row.Int(0);
            q.IcModel = row.Text(1);
            q.reqTime = row.Int(2);
            q.Count = row.Text(3);
            q.Contact = row.Text(4);
            q.Tel = row.Text(5);
            q.qq = row.Text(6);
            q.Request = row.Text(7);
            q.IsRead = row.Int(8);
            q.Pubctn = row.Text(9);
        });
}

// Takes the same filter arguments as GetQqXunjiaInfo, so equal arguments give the total for its
// pages.
int GetQqXunjiaInfoCount(const std::string& model, int maxId, int readFlag, int minTime) {
    const SqlFilter filter = TradeFilter(model, maxId, readFlag, minTime, kQqTime);
    return CountFiltered("ze_qq_xunjia_record", filter);
}

// Uses the list's time condition, so the filter arguments select by the same rule as in
// GetQqXunjiaInfo.
bool SetQqXunjiaIsReader(int id, int isRead, const std::string& model, int maxId, int minTime) {
    return SetIsRead("ze_qq_xunjia_record", kQqTime, id, isRead, model, maxId, minTime);
}

bool DeleteAllQqXunjiaRecord(void) {
    return RecordStore().RunTransaction([] { return RecordStore().Exec("delete from ze_qq_xunjia_record"); });
}

// Keeps one row per model by looking for it first: a model searched at 100 and again at 200 has a
// single row with SearTime 200, which moves it up in GetSearchIcModel.
bool InsertSearchIcModel(std::string model, int time) {
    if (CountOf("select count(*) from ze_my_search_ic_info where IcModel = ?", {model}) >= 1) {
        return RecordStore().Exec("update ze_my_search_ic_info set SearTime = ? where IcModel = ?",
                                  {time, model});
    }
    return RecordStore().Exec("insert into ze_my_search_ic_info(IcModel, SearTime) values(?, ?)",
                              {model, time});
}

// Returns the most recently searched models first, at most limit of them.
bool GetSearchIcModel(std::list<st_SearchIc*>& out, int limit, std::string prefix) {
    SqlFilter filter;
    // An empty prefix adds no condition, so the whole history is eligible.
    if (!prefix.empty()) {
        filter.Add(kModelStartsWith, prefix);
    }
    SqlParams params = filter.Params();
    // The limit's question mark is the last in the statement, so its value must follow those of
    // the filter.
    params.push_back(SqlValue(limit));
    return ReadList("select IcModel, SearTime from ze_my_search_ic_info" + filter.Where() +
                        " order by SearTime desc limit ?",
                    params, out, [](st_SearchIc& s, const SqlRow& row) {
                        s.IcModel = row.Text(0);
                        s.SearTime = row.Int(1);
                    });
}
