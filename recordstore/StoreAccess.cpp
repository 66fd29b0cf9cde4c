/*
 * Assembles SQL text together with its bound values and runs both through RecordStore().
 * Placeholders are matched by position, so the order in which values are pushed must follow the
 * order of the question marks in the text. SqlFilter collects conditions and values side by side;
 * TradeFilter fills one, and CountFiltered and SetIsRead turn it into a where clause.
 */
#include "recordstore/StoreAccess.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace pellith {

bool ReadFirstRow(const std::string& sql, const SqlParams& params, const RowHandler& fill) {
    bool found = false;
    // The handler returns nothing and so cannot end the query; the flag passes over rows after the
    // first.
    RecordStore().Query(sql, params, [&](const SqlRow& row) {
        if (!found) {
            fill(row);
            found = true;
        }
    });
    return found;
}

int CountOf(const std::string& sql, const SqlParams& params) {
    int count = 0;
    ReadFirstRow(sql, params, [&](const SqlRow& row) { count = row.Int(0); });
    return count;
}

int CountFiltered(const char* table, const SqlFilter& filter) {
    return CountOf("select count(*) from " + std::string(table) + filter.Where(), filter.Params());
}

bool UpdateOrInsert(const char* table, const char* keyColumn, int key,
                    const std::vector<const char*>& columns, const SqlParams& values) {
    const std::string name(table);
    const std::string keyName(keyColumn);
    SqlParams params = values;
    // The key goes last because both statements name its column last: columns A and B give "set A
    // = ?, B = ? where K = ?" or "(A, B, K) values(?, ?, ?)". So values must hold one entry per
    // column, in the same order.
    params.push_back(SqlValue(key));
    if (CountOf("select count(*) from " + name + " where " + keyName + " = ?", {key}) >= 1) {
        std::string sql = "update " + name + " set ";
        for (size_t i = 0; i < columns.size(); ++i) {
            sql += std::string(i ? ", " : "") + columns[i] + " = ?";
        }
        return RecordStore().Exec(sql + " where " + keyName + " = ?", params);
    }
    std::string names, marks;
    for (const char* column : columns) {
        names += std::string(column) + ", ";
        marks += "?, ";
    }
    return RecordStore().Exec("insert into " + name + "(" + names + keyName + ") values(" + marks + "?)",
                              params);
}

void AddPage(SqlParams& params, int start, int end) {
    // Start 10 and end 30 push limit 20, then offset 10, the order kPageClause expects. Start 0
    // and end -1 push limit -1.
    const int64_t width = static_cast<int64_t>(end) - static_cast<int64_t>(start);
    const int64_t kept = std::max<int64_t>(-1, std::min<int64_t>(width, std::numeric_limits<int>::max()));
    params.push_back(SqlValue(static_cast<int>(kept)));
    params.push_back(SqlValue(start));
}

// The condition is kept as a pointer, so its text must outlive the filter, and it needs exactly
// one question mark.
void SqlFilter::Add(const char* condition, SqlValue value) {
    conditions_.push_back(condition);
    params_.push_back(std::move(value));
}

void SqlFilter::Add(const char* condition) {
    conditions_.push_back(condition);
}

SqlFilter TradeFilter(const std::string& model, int maxId, int readFlag, int minTime,
                      const char* timeCondition) {
    SqlFilter filter;
    if (!model.empty()) {
        filter.Add(kModelContains, model);
    }
    if (maxId != 0) {
        filter.Add("Id <= ?", maxId);
    }
    if (readFlag != -1) {
        filter.Add("IsRead = ?", readFlag);
    }
    if (minTime > 0) {
        filter.Add(timeCondition, minTime);
    }
    return filter;
}

bool SetIsRead(const char* table, const char* timeCondition, int id, int isRead, const std::string& model,
               int maxId, int minTime) {
    const std::string update = std::string("update ") + table + " set IsRead = ?";
    if (id != -1) {
        return RecordStore().Exec(update + " where Id = ?", {isRead, id});
    }
    SqlFilter filter = TradeFilter(model, maxId, -1, minTime, timeCondition);
    filter.Add("IsRead = 0");
    // The new flag comes first, as its placeholder in the set clause precedes those of the filter;
    // "IsRead = 0" is a literal and adds no value.
    SqlParams params{isRead};
    params.insert(params.end(), filter.Params().begin(), filter.Params().end());
    return RecordStore().Exec(update + filter.Where(), params);
}

std::string SqlFilter::Where() const {
    std::string where;
    for (size_t i = 0; i < conditions_.size(); ++i) {
        where += (i ? " and " : " where ") + std::string(conditions_[i]);
    }
    return where;
}

}  // namespace pellith
