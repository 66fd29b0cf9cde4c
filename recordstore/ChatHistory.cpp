// Chat history per peer: adds go through the write queue, everything else runs at once.
#include "recordstore/QueuedRecord.h"
#include "recordstore/RecordStore.h"
#include "recordstore/StoreAccess.h"
#include "recordstore/StoreSchema.h"

using namespace pellith;

namespace {

constexpr int kVisitorFontSize = 9;  // web-visitor rows carry no font; they show in the smallest size

// The column order here is a contract with FillMessage, which reads by position, and the column
// counts in GetPeerMsgAfter must match it too, so a column added here means a change in all three
// places. Each text ends in " from " because callers append the table name directly.
const char* SelectColumns(int kind) {
    switch (kind) {
        case kKindMemberMsg:
            return "select SendName, SendId, MsgCtn, MsgTime, FilePath, MsgType, FontFam, FontSz, FontWei, "
                   "FontLine, FontItalic, FontColor from ";
        case kKindTempUserMsg:
            return "select SendName, SendId, MsgCtn, MsgTime, MsgType from ";
        // Community and group rows share this layout: they carry a font but neither a file path
        // nor a message type.
        default:
            return "select SendName, SendId, MsgCtn, MsgTime, FontFam, FontSz, FontWei, FontLine, "
                   "FontItalic, "
                   "FontColor from ";
    }
}

// The six font columns must stand side by side in this order, with first as the index of FontFam:
// 6 for member rows, 4 for community and group rows.
void ReadFont(st_MsgContent& m, const SqlRow& row, int first) {
    m.FontFam = row.Int(first);
    m.FontSz = row.Int(first + 1);
    m.FontWei = row.Int(first + 2);
    m.FontLine = row.Int(first + 3);
    m.FontItalic = row.Int(first + 4);
    m.FontColor = row.Int(first + 5);
}

// Columns 0 to 3 are the same for every kind and the branches cover the rest. A field the kind has
// no column for is not touched, so FilePath of a group message keeps the value the record was
// created with.
void FillMessage(int kind, st_MsgContent& m, const SqlRow& row) {
    m.SendName = row.Text(0);
    m.SendId = row.Int(1);
    m.MsgCtn = row.Text(2);
    m.MsgTime = row.Int(3);
    if (kind == kKindMemberMsg) {
        m.FilePath = row.Text(4);
        m.MsgType = row.Int(5);
        ReadFont(m, row, 6);
    } else if (kind == kKindTempUserMsg) {
        m.MsgType = row.Int(4);
        m.FontSz = kVisitorFontSize;
    } else {
        ReadFont(m, row, 4);
    }
}

// Adds exactly six values even when font is null, so the values still match the question marks of
// the insert. A null font stores the defaults of st_TextFormat.
void AddFont(SqlParams& params, const st_TextFormat* font) {
    const st_TextFormat none;
    const st_TextFormat& f = font ? *font : none;
    for (int value : {f.FontFam, f.FontSz, f.FontWei, f.FontLine, f.FontItalic, f.FontColor}) {
        params.push_back(SqlValue(value));
    }
}

// Serves the two kinds with identical tables: four message values plus six from AddFont fill the
// ten question marks. The result is that of queueing, so a count or page read straight afterwards
// may not yet include the message.
bool QueueFontedInsert(int kind, int id, const std::string& SendName, int SendId, const std::string& MsgCtn,
                       int MsgTime, st_TextFormat* font) {
    SqlParams params{SendName, SendId, MsgCtn, MsgTime};
    AddFont(params, font);
    return RecordStore().QueueSql(
        kind, id,
        "insert into " + PeerTableName(kind, id) +
            "(SendName, SendId, MsgCtn, MsgTime, FontFam, FontSz, FontWei, FontLine, "
            "FontItalic, FontColor) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        params);
}

// Counts rows already in the table. Unlike ClearMessages it does not wait for the queue first.
int MessageCount(int kind, int id) {
    return CountOf("select count(*) from " + PeerTableName(kind, id));
}

// Pages run from the newest row back, by MsgId rather than MsgTime. The lambda captures kind so
// that rows are decoded with the same layout the select was built from.
bool MessagePage(int kind, int id, int start, int end, std::list<st_MsgContent*>& out) {
    SqlParams params;
    AddPage(params, start, end);
    return ReadList(SelectColumns(kind) + PeerTableName(kind, id) + " order by MsgId desc" + kPageClause,
                    params, out, [kind](st_MsgContent& m, const SqlRow& row) { FillMessage(kind, m, row); });
}

// The filter takes two values in this order, the text and then the earliest time, and both callers
// bind them so. The time bound is inclusive: with since at 500, a message of time 500 is found and
// one of 499 is not.
std::string SearchFilter() {
    return std::string(" where ") + kMessageContains + " and MsgTime >= ?";
}

// Uses the same filter as SearchPage, so with equal text and since the total fits the pages.
int SearchCount(int kind, int id, const std::string& text, int since) {
    return CountOf("select count(*) from " + PeerTableName(kind, id) + SearchFilter(), {text, since});
}

bool SearchPage(int kind, int id, const std::string& text, int since, int start, int end,
                std::list<st_MsgContent*>& out) {
    // The search values go in before the page values because the where clause precedes the page
    // clause in the statement.
    SqlParams params{text, since};
    AddPage(params, start, end);
    return ReadList(
        SelectColumns(kind) + PeerTableName(kind, id) + SearchFilter() + " order by MsgId desc" + kPageClause,
        params, out, [kind](st_MsgContent& m, const SqlRow& row) { FillMessage(kind, m, row); });
}

// Empties the peer's table but leaves the table itself in place.
void ClearMessages(int kind, int id) {
    // Rows still queued would be written after the delete and come back.
    RecordStore().WaitForQueue();
    RecordStore().Exec("delete from " + PeerTableName(kind, id));
}

}  // namespace

// Builds its own insert because member rows also hold FilePath and MsgType, which
// QueueFontedInsert has no place for. The twelve values are the six listed here followed by the
// six font values.
bool AddMemberMsgToTabel(int id, const std::string& SendName, int SendId, const std::string& MsgCtn,
                         int MsgTime, const std::string& FilePath, int MsgType, st_TextFormat* font) {
    SqlParams params{SendName, SendId, MsgCtn, MsgTime, FilePath, MsgType};
    AddFont(params, font);
    return RecordStore().QueueSql(
        kKindMemberMsg, id,
        "insert into " + PeerTableName(kKindMemberMsg, id) +
            "(SendName, SendId, MsgCtn, MsgTime, FilePath, MsgType, FontFam, FontSz, "
            "FontWei, FontLine, FontItalic, FontColor) "
            "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        params);
}

// Uuid is stored but SelectColumns does not read it back, so messages returned by the page and
// search functions lack it. No font is stored either; FillMessage supplies a size on reading.
bool AddTempUserMsgToTabel(int id, const std::string& Uuid, const std::string& SendName, int SendId,
                           const std::string& MsgCtn, int MsgTime, int MsgType) {
    return RecordStore().QueueSql(
        kKindTempUserMsg, id,
        "insert into " + PeerTableName(kKindTempUserMsg, id) +
            "(Uuid, SendName, SendId, MsgCtn, MsgTime, MsgType) values(?, ?, ?, ?, ?, ?)",
        {Uuid, SendName, SendId, MsgCtn, MsgTime, MsgType});
}

bool AddCommMsgToTabel(int id, const std::string& SendName, int SendId, const std::string& MsgCtn,
                       int MsgTime, st_TextFormat* font) {
    return QueueFontedInsert(kKindCommMsg, id, SendName, SendId, MsgCtn, MsgTime, font);
}

bool AddGroupMsgToTabel(int id, const std::string& SendName, int SendId, const std::string& MsgCtn,
                        int MsgTime, st_TextFormat* font) {
    return QueueFontedInsert(kKindGroupMsg, id, SendName, SendId, MsgCtn, MsgTime, font);
}

// The public functions from here on mostly just fix the kind, which selects both the table and the
// row layout.
int GetMemberMsgCount(int id) {
    return MessageCount(kKindMemberMsg, id);
}
int GetTempUserMsgCount(int id) {
    return MessageCount(kKindTempUserMsg, id);
}
int GetCommunityMsgCount(int id) {
    return MessageCount(kKindCommMsg, id);
}
int GetGroupMsgCount(int id) {
    return MessageCount(kKindGroupMsg, id);
}

bool GetMemberMsgById(int id, int start, int end, std::list<st_MsgContent*>& out) {
    return MessagePage(kKindMemberMsg, id, start, end, out);
}
bool GetTempUserMsgById(int id, int start, int end, std::list<st_MsgContent*>& out) {
    return MessagePage(kKindTempUserMsg, id, start, end, out);
}
bool GetCommMsgById(int id, int start, int end, std::list<st_MsgContent*>& out) {
    return MessagePage(kKindCommMsg, id, start, end, out);
}
bool GetGroupMsgById(int id, int start, int end, std::list<st_MsgContent*>& out) {
    return MessagePage(kKindGroupMsg, id, start, end, out);
}

// The text is passed on as a const reference, so the caller's string is not changed.
int GetSearchCountByMemberId(int id, std::string& text, int since) {
    return SearchCount(kKindMemberMsg, id, text, since);
}
int GetSearchCountByTempUserId(int id, std::string& text, int since) {
    return SearchCount(kKindTempUserMsg, id, text, since);
}
int GetSearchCountByCommId(int id, std::string& text, int since) {
    return SearchCount(kKindCommMsg, id, text, since);
}
int GetSearchCountByGroupId(int id, std::string& text, int since) {
    return SearchCount(kKindGroupMsg, id, text, since);
}

bool GetSearchMemberMsgById(int id, std::string& text, int since, int start, int end,
                            std::list<st_MsgContent*>& out) {
    return SearchPage(kKindMemberMsg, id, text, since, start, end, out);
}
bool GetSearchTempUserMsgById(int id, std::string& text, int since, int start, int end,
                              std::list<st_MsgContent*>& out) {
    return SearchPage(kKindTempUserMsg, id, text, since, start, end, out);
}
bool GetSearchCommMsgById(int id, std::string& text, int since, int start, int end,
                          std::list<st_MsgContent*>& out) {
    return SearchPage(kKindCommMsg, id, text, since, start, end, out);
}
bool GetSearchGroupMsgById(int id, std::string& text, int since, int start, int end,
                           std::list<st_MsgContent*>& out) {
    return SearchPage(kKindGroupMsg, id, text, since, start, end, out);
}

// This can block the caller, since ClearMessages waits for pending writes before it deletes.
void ClearAllMsgByMemberId(int id) {
    ClearMessages(kKindMemberMsg, id);
}
void ClearAllMsgByTempUserId(int id) {
    ClearMessages(kKindTempUserMsg, id);
}
void ClearAllMsgByCommId(int id) {
    ClearMessages(kKindCommMsg, id);
}
void ClearAllMsgByGroupId(int id) {
    ClearMessages(kKindGroupMsg, id);
}

// Reads forward from a known row, oldest first, so a caller can walk a conversation in steps by
// passing lastMsgId back as afterMsgId. With rows 41, 45 and 47, a call after 40 with count 2
// returns 41 and 45 and sets lastMsgId to 45; the next call returns 47.
bool GetPeerMsgAfter(int conversationKind, int id, int afterMsgId, int count, std::list<st_MsgContent*>& out,
                     int& lastMsgId) {
    // Columns of each kind's select, after which the row id is read.
    struct KindColumns {
        int kind;
        int columns;
    };
    // The position in this table is the conversationKind callers pass: 0 member, 1 community, 2
    // group, 3 temporary user. Each count must equal the number of columns SelectColumns lists for
    // that kind.
    constexpr KindColumns kKinds[] = {
        {kKindMemberMsg, 12}, {kKindCommMsg, 10}, {kKindGroupMsg, 10}, {kKindTempUserMsg, 5}};
    // The upper bound is the last index of kKinds and has to move with it. A refused call leaves
    // out and lastMsgId as they were.
    if (conversationKind < 0 || conversationKind > 3 || count <= 0) {
        return false;
    }
    const KindColumns k = kKinds[conversationKind];
    // Starting from the given id means that a read without new rows hands the same position back.
    int last = afterMsgId;
    // The kind's columns with the row id after them.
    std::string select = SelectColumns(k.kind);
    // Swaps the closing " from " for ", MsgId from ", which makes the row id the last column. As
    // columns count from zero, its index equals the kind's column count: temporary user rows use 0
    // to 4, so MsgId is at 5.
    select.replace(select.size() - std::string(" from ").size(), std::string::npos, ", MsgId from ");
    const bool ran = ReadList(select + PeerTableName(k.kind, id) + " where MsgId > ? order by MsgId asc limit ?",
                              {afterMsgId, count}, out, [&](st_MsgContent& m, const SqlRow& row) {
                                  FillMessage(k.kind, m, row);
                                  // Rows come in ascending MsgId order, so the last assignment
                                  // leaves the highest id read.
                                  last = row.Int(k.columns);
                              });
    if (ran) {
        lastMsgId = last;
    }
    return ran;
}
