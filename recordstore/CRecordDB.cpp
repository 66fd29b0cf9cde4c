#include "recordstore/CRecordDB.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>

#include "recordstore/QueuedRecord.h"
#include "recordstore/StoreSchema.h"

namespace pellith {

namespace {

// Bounds the cache of prepared statements; per-peer inserts give one statement per conversation.
constexpr size_t kMaxCachedStatements = 256;
constexpr int kBusyTimeoutMs = 5000;

std::string WithSlashes(std::string path) {
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

bool FileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool IsUnusableFile(int rc) {
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// A free name beside the damaged file: "<file>.damaged", then "<file>.damaged.1", ...
std::string AsideName(const std::string& path) {
    std::string aside = path + ".damaged";
    for (int n = 1; FileExists(aside); ++n) {
        aside = path + ".damaged." + std::to_string(n);
    }
    return aside;
}

}  // namespace

CRecordDB::CRecordDB() : CThread(nullptr, 0), TBufferPool(kQueueBufferCount, 0) {}

CRecordDB::~CRecordDB() {
    // Unloading with the worker still running would leave it on freed memory: end it and keep what
    // is queued.
    Release();
    CloseDatabase();
}

CRecordDB& RecordStore() {
    static CRecordDB store;
    return store;
}

// ---- Lifetime ----

bool CRecordDB::InitWorker() {
    if (released_.exchange(false)) {
        ClearStop();
    }
    if (HasThread()) {
        return true;
    }
    workerRunning_ = true;
    if (!Start()) {
        workerRunning_ = false;
    }
    return workerRunning_;
}

bool CRecordDB::Open(const std::string& utf8Path) {
    WaitForQueue();
    CloseDatabase();
    return OpenDatabase(utf8Path);
}

void CRecordDB::Close() {
    WaitForQueue();
    CloseDatabase();
}

void CRecordDB::Release() {
    released_ = true;
    SetStop();
    Join();
    workerRunning_ = false;
    pendingDone_.notify_all();
    // Whatever the worker had not taken goes into the database it was queued for.
    DrainOnThisThread();
}

bool CRecordDB::OpenDatabase(const std::string& path) {
    CAutoMutex lock(&lock_);
    const std::string file = WithSlashes(path);
    int rc = OpenConnection(file);
    if (rc == SQLITE_OK) {
        rc = RunSchema();
    }
    if (!IsUnusableFile(rc)) {
        return rc == SQLITE_OK;
    }
    // A damaged file or one that is not a database is never overwritten: it moves aside with its
    // journal, and the user starts with a fresh file.
    const int damage = rc;
    CloseConnection();
    const std::string aside = AsideName(file);
    bool moved = std::rename(file.c_str(), aside.c_str()) == 0;
    for (const char* suffix : {"-wal", "-shm"}) {
        if (FileExists(file + suffix)) {
            std::rename((file + suffix).c_str(), (aside + suffix).c_str());
        }
    }
    if (moved && OpenConnection(file) == SQLITE_OK) {
        RunSchema();
    }
    lastResult_ = damage;
    lastError_ = moved ? "the database file was damaged or not a database; moved aside to " + aside
                       : "the database file was damaged or not a database and could not be moved aside";
    return false;
}

int CRecordDB::OpenConnection(const std::string& path) {
    sqlite3* db = nullptr;
    // Every use of the connection is under the store lock, so SQLite's own per-call locking is not
    // needed.
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    ++generation_;
    if (rc != SQLITE_OK) {
        lastResult_ = rc;
        lastError_ = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return rc;
    }
    db_ = db;
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // WAL keeps readers and the worker's writes apart; NORMAL is durable across a program crash and
    // costs no sync per commit.
    rc = Step("PRAGMA journal_mode=WAL", {}, nullptr);
    if (rc == SQLITE_DONE) {
        rc = Step("PRAGMA synchronous=NORMAL", {}, nullptr);
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void CRecordDB::CloseConnection() {
    ClearStatementCache();
    peerTables_.clear();
    if (db_) {
        lastResult_ = sqlite3_close(db_);
        db_ = nullptr;
    }
    ++generation_;
}

bool CRecordDB::CloseDatabase() {
    CAutoMutex lock(&lock_);
    if (!db_) {
        return false;
    }
    CloseConnection();
    return lastResult_ == SQLITE_OK;
}

int CRecordDB::RunSchema() {
    for (const SchemaStep& step : SchemaSequence()) {
        int rc = SQLITE_DONE;
        if (step.createSql) {
            rc = Step(step.createSql, {}, nullptr);
        } else if (!HasColumn(step.table, step.column)) {
            rc = Step(std::string("alter table ") + step.table + " add column " + step.column + " " +
                          step.declaration,
                      {}, nullptr);
        }
        if (rc != SQLITE_DONE) {
            return rc;
        }
    }
    return SQLITE_OK;
}

bool CRecordDB::HasColumn(const std::string& table, const std::string& column) {
    CAutoMutex lock(&lock_);
    if (!db_) {
        return false;
    }
    std::string sql;
    bool found = false;
    RowHandler read = [&](const SqlRow& row) {
        if (!found) {
            sql = row.Text(0);
            found = true;
        }
    };
    if (Step("select sql from sqlite_master where name = ? and type = 'table'", {table}, &read) !=
        SQLITE_DONE) {
        return false;
    }
    return found && sql.find(column) != std::string::npos;
}

// ---- Statements ----

bool CRecordDB::IsOpen() {
    CAutoMutex lock(&lock_);
    return db_ != nullptr;
}

int CRecordDB::LastResult() {
    CAutoMutex lock(&lock_);
    return lastResult_;
}

std::string CRecordDB::LastError() {
    CAutoMutex lock(&lock_);
    return lastError_;
}

void CRecordDB::SetResult(int rc) {
    lastResult_ = rc;
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
        lastError_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    }
}

sqlite3_stmt* CRecordDB::Prepare(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) {
        return it->second;
    }
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                &statement, nullptr);
    if (rc != SQLITE_OK || !statement) {
        SetResult(rc == SQLITE_OK ? SQLITE_MISUSE : rc);
        sqlite3_finalize(statement);
        return nullptr;
    }
    if (statements_.size() >= kMaxCachedStatements) {
        ClearStatementCache();
    }
    statements_.emplace(sql, statement);
    return statement;
}

void CRecordDB::ClearStatementCache() {
    for (auto& entry : statements_) {
        sqlite3_finalize(entry.second);
    }
    statements_.clear();
}

int CRecordDB::Step(const std::string& sql, const SqlParams& params, const RowHandler* onRow) {
    sqlite3_stmt* statement = Prepare(sql);
    if (!statement) {
        return lastResult_;
    }
    int rc = SQLITE_OK;
    for (size_t i = 0; i < params.size() && rc == SQLITE_OK; ++i) {
        const SqlValue& value = params[i];
        const int index = static_cast<int>(i) + 1;
        if (value.type == SqlValue::Type::Int) {
            rc = sqlite3_bind_int64(statement, index, value.number);
        } else if (value.type == SqlValue::Type::Text) {
            rc = sqlite3_bind_text(statement, index, value.text.data(), static_cast<int>(value.text.size()),
                                   SQLITE_STATIC);
        } else {
            rc = sqlite3_bind_null(statement, index);
        }
    }
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            if (onRow) {
                (*onRow)(SqlRow(statement));
            }
        }
    }
    SetResult(rc);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc;
}

bool CRecordDB::Exec(const std::string& sql, const SqlParams& params) {
    CAutoMutex lock(&lock_);
    return db_ && Step(sql, params, nullptr) == SQLITE_DONE;
}

bool CRecordDB::Query(const std::string& sql, const SqlParams& params, const RowHandler& onRow) {
    CAutoMutex lock(&lock_);
    return db_ && Step(sql, params, &onRow) == SQLITE_DONE;
}

int CRecordDB::InsertReturningId(const std::string& sql, const SqlParams& params) {
    CAutoMutex lock(&lock_);
    if (!db_ || Step(sql, params, nullptr) != SQLITE_DONE) {
        return 0;
    }
    return static_cast<int>(sqlite3_last_insert_rowid(db_));
}

bool CRecordDB::RunTransaction(const std::function<bool()>& body) {
    CAutoMutex lock(&lock_);
    if (!db_ || Step("begin transaction", {}, nullptr) != SQLITE_DONE) {
        return false;
    }
    if (body() && Step("commit transaction", {}, nullptr) == SQLITE_DONE) {
        return true;
    }
    const int failed = lastResult_;
    const std::string error = lastError_;
    if (!sqlite3_get_autocommit(db_)) {
        Step("rollback transaction", {}, nullptr);
    }
    lastResult_ = failed;
    lastError_ = error;
    return false;
}

// ---- Per-peer tables ----

bool CRecordDB::CreatePeerTable(int kind, int id) {
    CAutoMutex lock(&lock_);
    if (!db_) {
        return false;
    }
    const auto key = std::make_pair(kind, id);
    if (peerTables_.count(key)) {
        return true;
    }
    if (Step(PeerTableCreateSql(kind, id), {}, nullptr) != SQLITE_DONE) {
        return false;
    }
    peerTables_.insert(key);
    return true;
}

bool CRecordDB::CreateMemberTable(int id) {
    return CreatePeerTable(kKindMemberMsg, id);
}
bool CRecordDB::CreateTempUserTable(int id) {
    return CreatePeerTable(kKindTempUserMsg, id);
}
bool CRecordDB::CreateCommTable(int id) {
    return CreatePeerTable(kKindCommMsg, id);
}
bool CRecordDB::CreateGroupTable(int id) {
    return CreatePeerTable(kKindGroupMsg, id);
}

// ---- Queue and worker ----

bool CRecordDB::QueueSql(int kind, int peerId, const std::string& sql, const SqlParams& params) {
    if (released_) {
        return false;
    }
    thread_local std::vector<uint8_t> bytes;
    EncodeQueuedRecord(kind, peerId, generation_.load(), sql, params, bytes);
    TBuffer* buffer = AcquireFreeBuffer();
    if (!buffer) {
        return false;
    }
    if (!buffer->SetData(bytes.data(), static_cast<uint32_t>(bytes.size()))) {
        PutFreeBuffer(buffer);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        ++pending_;
    }
    PutFullBuffer(buffer);
    return true;
}

TBuffer* CRecordDB::AcquireFreeBuffer() {
    for (;;) {
        if (workerRunning_) {
            return GetFreeBuffer(kWaitForeverMs);
        }
        if (TBuffer* buffer = GetFreeBuffer(0)) {
            return buffer;
        }
        if (IsStopped()) {
            return nullptr;
        }
        // No worker will free a buffer: write what is queued here instead of waiting forever.
        DrainOnThisThread();
    }
}

unsigned CRecordDB::Run() {
    for (;;) {
        TBuffer* buffer = GetFullBuffer(kWaitForeverMs);
        if (!buffer) {
            return 0;
        }
        ExecuteBatch(buffer);
    }
}

void CRecordDB::ExecuteBatch(TBuffer* first) {
    int done = 0;
    {
        CAutoMutex lock(&lock_);
        // One transaction for what is waiting: the queued writes cost one commit, not one each.
        const bool batched = db_ && sqlite3_get_autocommit(db_) && first && QueuedCount() > 0 &&
                             Step("begin transaction", {}, nullptr) == SQLITE_DONE;
        if (chunk_.size() < kRecordsPerChunk) {
            chunk_.resize(kRecordsPerChunk);
        }
        TBuffer* taken[kRecordsPerChunk];
        bool valid[kRecordsPerChunk];
        taken[0] = first;
        size_t count = first ? 1 : 0;
        while (count > 0) {
            count += TakeQueuedBuffers(taken + count, kRecordsPerChunk - count);
            for (size_t i = 0; i < count; ++i) {
                valid[i] = DecodeQueuedRecord(taken[i]->GetData(), taken[i]->GetLength(), chunk_[i]);
            }
            PutFreeBuffers(taken, count);
            for (size_t i = 0; i < count; ++i) {
                if (valid[i]) {
                    ExecQueued(chunk_[i]);
                }
            }
            done += static_cast<int>(count);
            count = 0;
            if (done < kMaxRecordsPerBatch) {
                count = TakeQueuedBuffers(taken, 1);
            }
        }
        if (batched && db_) {
            bool committed = false;
            if (!sqlite3_get_autocommit(db_)) {
                committed = Step("commit transaction", {}, nullptr) == SQLITE_DONE;
                if (!committed) {
                    const int failed = lastResult_;
                    Step("rollback transaction", {}, nullptr);
                    lastResult_ = failed;
                }
            }
            if (!committed) {
                // Tables created inside the lost transaction are gone again; later writes must
                // create them anew instead of trusting what this connection remembered.
                peerTables_.clear();
            }
        }
    }
    FinishRecords(done);
}

void CRecordDB::ExecQueued(const QueuedRecord& record) {
    CAutoMutex lock(&lock_);
    if (!db_ || record.generation != generation_) {
        return;
    }
    switch (record.kind) {
        case kKindMemberMsg:
        case kKindCommMsg:
        case kKindGroupMsg:
        case kKindTempUserMsg:
            if (!CreatePeerTable(record.kind, record.peerId)) {
                return;
            }
            break;
        default:
            break;
    }
    Step(record.sql, record.params, nullptr);
}

void CRecordDB::DrainOnThisThread() {
    TBuffer* buffer = nullptr;
    while (TakeQueuedBuffers(&buffer, 1) == 1) {
        ExecuteBatch(buffer);
    }
}

void CRecordDB::FinishRecords(int count) {
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        pending_ -= count;
    }
    pendingDone_.notify_all();
}

void CRecordDB::WaitForQueue() {
    if (workerRunning_) {
        std::unique_lock<std::mutex> lock(pendingMutex_);
        pendingDone_.wait(lock, [&] { return pending_ <= 0 || !workerRunning_; });
        if (pending_ <= 0) {
            return;
        }
    }
    DrainOnThisThread();
}

}  // namespace pellith
