// Small helpers the exported record functions are written with: list readers that leave the
// caller's list untouched on failure, keyed update-or-insert, counts and search patterns.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "recordstore/CRecordDB.h"
#include "recordstore/SqlValue.h"

namespace pellith {

// Appends one new record per row; on a failed query nothing is appended.
template <class Record, class Fill>
bool ReadList(const std::string& sql, const SqlParams& params, std::list<Record*>& out, Fill fill) {
    std::list<Record*> rows;
    const bool ran = RecordStore().Query(sql, params, [&](const SqlRow& row) {
        Record* record = new Record();
        fill(*record, row);
        rows.push_back(record);
    });
    if (!ran) {
        for (Record* record : rows) {
            delete record;
        }
        return false;
    }
    out.splice(out.end(), rows);
    return true;
}

// Runs the query and hands its first row to fill; true when there was a row.
bool ReadFirstRow(const std::string& sql, const SqlParams& params, const RowHandler& fill);

// The single integer cell of a query; 0 when no database is open or the query failed.
int CountOf(const std::string& sql, const SqlParams& params = {});

// Keyed per-user rows: count the rows with the key, then update them or insert one. Table and
// column names come from the code, never from a caller.
bool UpdateOrInsert(const char* table, const char* keyColumn, int key,
                    const std::vector<const char*>& columns, const SqlParams& values);

// Searches match the user's text literally, whatever its length: "%" and "_" are plain characters, an
// embedded NUL is a character like any other, and ASCII letters match in either case (SQLite's own
// lower() folds ASCII only). A pattern would have a length limit and wildcards; instr() has neither.
// Each condition takes the search text as its one bound value.
constexpr const char* kMessageContains = "instr(lower(MsgCtn), lower(?)) > 0";
constexpr const char* kModelContains = "instr(lower(IcModel), lower(?)) > 0";
constexpr const char* kModelStartsWith = "instr(lower(IcModel), lower(?)) = 1";

// Optional filters joined by AND; conditions are fixed texts from the code, values are bound.
class SqlFilter {
public:
    void Add(const char* condition, SqlValue value);
    void Add(const char* condition);
    std::string Where() const;  // "" or " where a and b"
    const SqlParams& Params() const { return params_; }

private:
    std::vector<const char*> conditions_;
    SqlParams params_;
};

// The optional filters of the inquiry lists: model contains the text (when not empty), Id at most
// maxId (when not 0), IsRead equal to readFlag (when not -1), time strictly after minTime (when > 0).
// timeCondition names the time column, e.g. "XunjiaTime > ?".
SqlFilter TradeFilter(const std::string& model, int maxId, int readFlag, int minTime,
                      const char* timeCondition);

// Read marking of an inquiry table: a row id sets that row whatever the filters say; -1 sets every
// unread row that passes the model, maximum-id and time filters.
bool SetIsRead(const char* table, const char* timeCondition, int id, int isRead, const std::string& model,
               int maxId, int minTime);

// The store's page window: skip start rows, return at most end - start (negative: no limit). The
// width is worked out in 64 bits, as extreme page values overflow an int, and kept within an int.
void AddPage(SqlParams& params, int start, int end);
constexpr const char* kPageClause = " limit ? offset ?";

// The filtered lists: how many rows of the table the filter passes, and one page of them, selected by
// `select` ("select ... from table") in `order` (" order by ..."). Table names come from the code.
int CountFiltered(const char* table, const SqlFilter& filter);
template <class Record, class Fill>
bool ReadFilteredPage(const std::string& select, const SqlFilter& filter, const char* order, int start,
                      int end, std::list<Record*>& out, Fill fill) {
    SqlParams params = filter.Params();
    AddPage(params, start, end);
    return ReadList(select + filter.Where() + order + kPageClause, params, out, fill);
}

}  // namespace pellith
