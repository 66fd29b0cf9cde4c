#include "recordstore/CRecordDB.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "recordstore/QueuedRecord.h"
#include "recordstore/StoreSchema.h"

namespace pellith {

namespace {

// Bounds the cache of prepared statements; per-peer inserts give one statement per conversation.
constexpr size_t kMaxCachedStatements = 256;
// A slice that met a file locked by another process runs again after this pause.
constexpr auto kBusyRetryPause = std::chrono::milliseconds(5);
// At release the process is ending: a file that stays locked is given this many more tries.
constexpr int kReleaseBusyRounds = 3;
constexpr uint64_t kEverything = ~uint64_t{0};

bool IsBusy(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// A write that failed for want of the file (locked by another process) or of room (a full disk) is
// tried again later; giving it up would lose the row.
bool MustRetry(int rc) {
    return IsBusy(rc) || (rc & 0xff) == SQLITE_FULL;
}

// Bookkeeping per record waiting in memory, counted against the queue's memory bound.
constexpr size_t kMemoryRecordOverhead = 64;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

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

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// An existing file the user may read but not change, or in a folder where SQLite cannot create
// its journal files: opened read-only, so the history still reads.
bool MustOpenReadOnly(const std::string& path) {
    return FileExists(path) &&
           (::access(FolderOf(path).c_str(), W_OK | X_OK) != 0 || ::access(path.c_str(), W_OK) != 0);
}

// Takes every access of others away from a file or folder, keeping the owner's own bits.
void TakeAwayOthers(const std::string& path, bool folder) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))) {
        return;
    }
    // A shared folder such as /tmp (sticky, or someone else's) is left as it is.
    if (folder && (info.st_uid != ::geteuid() || (info.st_mode & S_ISVTX) != 0)) {
        return;
    }
    if ((info.st_mode & 077) != 0) {
        ::chmod(path.c_str(), info.st_mode & 07700);
    }
}

// The history is the user's alone, whatever the umask: a new file is made 0600 before SQLite opens
// it (SQLite gives its journal files the main file's mode), and a file an earlier run left readable,
// its journal files and its folder lose every access of others.
void KeepToTheUser(const std::string& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        TakeAwayOthers(file + suffix, false);
    }
    if (file.find('/') != std::string::npos) {
        TakeAwayOthers(FolderOf(file), true);
    }
}

// "file:" address of a path, for SQLite's URI parameters.
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri;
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

bool CRecordDB::IsReadOnly() {
    CAutoMutex lock(&lock_);
    return db_ && readOnly_;
}

bool CRecordDB::Open(const std::string& utf8Path) {
    CloseAfterQueue();
    return OpenDatabase(utf8Path);
}

void CRecordDB::Close() {
    CloseAfterQueue();
}

// What is still queued was meant for the file that closes and is dropped with it: said, not silent.
void CRecordDB::CloseAfterQueue() {
    const bool written = WaitForQueue();
    ReportUnwritten(written ? "because they were queued while the file closed" : "before the file closed",
                    !written);
    CloseDatabase();
}

void CRecordDB::Release() {
    released_ = true;
    SetStop();
    Join();
    workerRunning_ = false;
    pendingDone_.notify_all();
    // Whatever the worker had not taken goes into the database it was queued for.
    DrainOnThisThread(kEverything, kReleaseBusyRounds);
    ReportUnwritten("as the store was released", true);
}

bool CRecordDB::OpenDatabase(const std::string& path) {
    CAutoMutex lock(&lock_);
    const std::string file = WithSlashes(path);
    NoteQueue("");
    KeepToTheUser(file);
    if (MustOpenReadOnly(file)) {
        // Without write access there is no WAL and no schema update, but the history still reads.
        if (OpenReadOnly(file) == SQLITE_OK) {
            lastResult_ = SQLITE_READONLY;
            lastError_ =
                "the user folder or file is not writable: the history was opened read-only and "
                "new records are not kept";
        }
        return false;
    }
    int rc = OpenConnection(file, false);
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
    if (moved) {
        KeepToTheUser(file);
    }
    if (moved && OpenConnection(file, false) == SQLITE_OK) {
        RunSchema();
    }
    lastResult_ = damage;
    lastError_ = moved ? "the database file was damaged or not a database; moved aside to " + aside
                       : "the database file was damaged or not a database and could not be moved aside";
    return false;
}

int CRecordDB::OpenConnection(const std::string& path, bool readOnly) {
    sqlite3* db = nullptr;
    // Every use of the connection is under the store lock, so SQLite's own per-call locking is not
    // needed.
    const int mode =
        readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.c_str(), &db, mode | SQLITE_OPEN_NOMUTEX, nullptr);
    ++generation_;
    readOnly_ = readOnly;
    if (rc != SQLITE_OK) {
        lastResult_ = rc;
        lastError_ = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return rc;
    }
    db_ = db;
    sqlite3_busy_handler(db_, &CRecordDB::OnBusy, this);
    if (readOnly) {
        return SQLITE_OK;
    }
    // WAL keeps readers and the worker's writes apart; NORMAL is durable across a program crash and
    // costs no sync per commit. Switching to WAL needs the file to itself, and SQLite does not wait
    // for that on its own: another process opening the same new file must not make the open fail.
    rc = StepWhileBusy("PRAGMA journal_mode=WAL");
    if (rc == SQLITE_DONE) {
        rc = Step("PRAGMA synchronous=NORMAL", {}, nullptr);
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int CRecordDB::OpenReadOnly(const std::string& path) {
    int rc = OpenConnection(FileUri(path), true);
    if (rc == SQLITE_OK) {
        rc = Step("select count(*) from sqlite_master", {}, nullptr);
        if (rc == SQLITE_DONE) {
            return SQLITE_OK;
        }
        CloseConnection();
    }
    // A WAL file whose journal files cannot be made: read the main file as it stands, which holds
    // every commit of a cleanly closed session.
    rc = OpenConnection(FileUri(path) + "?immutable=1", true);
    if (rc == SQLITE_OK) {
        rc = Step("select count(*) from sqlite_master", {}, nullptr);
        if (rc == SQLITE_DONE) {
            return SQLITE_OK;
        }
    }
    return rc;
}

int CRecordDB::StepWhileBusy(const std::string& sql) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (;;) {
        const int rc = Step(sql, {}, nullptr);
        if (!IsBusy(rc) || std::chrono::steady_clock::now() >= deadline) {
            return rc;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The busy handler of the connection: waits for another process's lock up to the busy time-out,
// except that a slice gives up at once when a caller waits for the store lock; the slice then runs
// again after the caller, so the caller is not held up for the whole time-out.
int CRecordDB::OnBusy(void* self, int attempts) {
    CRecordDB* store = static_cast<CRecordDB*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (attempts == 0) {
        store->busySince_ = now;
    }
    if (store->inSlice_ && store->lock_.Waiting() > 0) {
        return 0;
    }
    if (now - store->busySince_ >= std::chrono::milliseconds(kBusyTimeoutMs)) {
        return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(attempts < 10 ? 1 : 5));
    return 1;
}

void CRecordDB::CloseConnection() {
    NoteQueue("");  // a note about the queue belongs to the file it was given for
    ClearStatementCache();
    peerTables_.clear();
    if (db_) {
        lastResult_ = sqlite3_close(db_);
        db_ = nullptr;
    }
    readOnly_ = false;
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
    // Creation and migration are one exclusive transaction: a second process opening the same file
    // waits for it and then finds every table and column in place.
    int rc = Step("begin exclusive transaction", {}, nullptr);
    if (rc != SQLITE_DONE) {
        return rc;
    }
    int failed = SQLITE_OK;
    for (const SchemaStep& step : SchemaSequence()) {
        rc = SQLITE_DONE;
        if (step.createSql) {
            rc = Step(step.createSql, {}, nullptr);
        } else if (!HasColumn(step.table, step.column)) {
            rc = Step(std::string("alter table ") + step.table + " add column " + step.column + " " +
                          step.declaration,
                      {}, nullptr);
        }
        if (rc != SQLITE_DONE) {
            failed = rc;
            break;
        }
    }
    // The steps before a failing one are kept, as a sequence of single statements would keep them.
    const std::string error = lastError_;
    rc = Step("commit transaction", {}, nullptr);
    if (rc != SQLITE_DONE && !sqlite3_get_autocommit(db_)) {
        Step("rollback transaction", {}, nullptr);
    }
    if (failed != SQLITE_OK) {
        lastResult_ = failed;
        lastError_ = error;
        return failed;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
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
    std::lock_guard<std::mutex> queue(queueMutex_);
    if (!queueNote_.empty()) {
        lastError_ = std::move(queueNote_);
        queueNote_.clear();
    }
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
    const size_t cost = bytes.size() + kMemoryRecordOverhead;
    bool first = false;
    {
        std::unique_lock<std::mutex> lock(queueMutex_);
        if (waitingInMemory_.empty()) {
            if (TBuffer* buffer = GetFreeBuffer(0)) {
                if (!buffer->SetData(bytes.data(), static_cast<uint32_t>(bytes.size()))) {
                    PutFreeBuffer(buffer);
                    return false;
                }
                CountQueued();
                PutFullBuffer(buffer);
                return true;
            }
        }
        // Every buffer is taken, typically while the file is locked by another process or the disk
        // is full: the record waits in memory behind them rather than the caller waiting for a buffer.
        const bool room = queueRoom_.wait_for(lock, std::chrono::milliseconds(kUiWaitMs), [&] {
            return bytesInMemory_ + cost <= kQueueMemoryBytes || released_;
        });
        if (!room || released_) {
            lock.unlock();
            NoteQueue("the write queue holds all the memory it may: a record could not be kept");
            return false;
        }
        try {
            waitingInMemory_.emplace_back(bytes.begin(), bytes.end());
        } catch (const std::bad_alloc&) {
            lock.unlock();
            NoteQueue("out of memory: a record for the store could not be kept");
            return false;
        }
        bytesInMemory_ += cost;
        CountQueued();
        first = !memoryNoted_;
        memoryNoted_ = true;
    }
    if (first) {
        NoteQueue("the write queue is full: records wait in memory until the file can be written");
    }
    return true;
}

void CRecordDB::CountQueued() {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    ++queued_;
}

void CRecordDB::NoteQueue(std::string note) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queueNote_ = std::move(note);
}

void CRecordDB::RefillBuffers() {
    bool moved = false;
    while (!waitingInMemory_.empty()) {
        TBuffer* buffer = GetFreeBuffer(0);
        if (!buffer) {
            break;
        }
        const std::vector<uint8_t>& record = waitingInMemory_.front();
        if (!buffer->SetData(record.data(), static_cast<uint32_t>(record.size()))) {
            PutFreeBuffer(buffer);  // tried again as the next buffers come free
            break;
        }
        PutFullBuffer(buffer);
        bytesInMemory_ -= record.size() + kMemoryRecordOverhead;
        waitingInMemory_.pop_front();
        moved = true;
    }
    if (waitingInMemory_.empty()) {
        memoryNoted_ = false;
    }
    if (moved) {
        queueRoom_.notify_all();
    }
}

bool CRecordDB::HasQueued() {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return QueuedCount() > 0 || !waitingInMemory_.empty();
}

unsigned CRecordDB::Run() {
    size_t waiting = 0;
    for (;;) {
        TBuffer* buffer = nullptr;
        if (waiting == 0) {
            buffer = GetFullBuffer(kWaitForeverMs);
            if (!buffer) {
                return 0;
            }
        } else if (IsStopped()) {
            return 0;  // the release runs what is left
        }
        bool busy = false;
        waiting = ExecuteSlice(buffer, busy);
        // A caller blocked on the store lock goes before the next slice; taking the lock straight
        // back would keep it waiting behind slice after slice.
        for (int spins = 0; lock_.Waiting() > 0 && !IsStopped(); ++spins) {
            if (spins < 1000) {
                std::this_thread::yield();
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        }
        if (busy) {
            std::this_thread::sleep_for(kBusyRetryPause);
        }
    }
}

size_t CRecordDB::ExecuteSlice(TBuffer* first, bool& busy) {
    int finished = 0;
    size_t left = 0;
    busy = false;
    {
        CAutoMutex lock(&lock_);
        if (first) {
            TakeIntoSlice(&first, 1, finished);
        }
        FillSlice(finished);
        if (sliceCount_ > 0) {
            busy = !RunSlice(finished);
        }
        left = sliceCount_;
        // A caller's wait for the store lock is measured in the records run meanwhile.
        lock_.AddWork(static_cast<uint64_t>(finished));
    }
    if (busy && finished == 0) {
        int64_t none = 0;
        stalledSinceMs_.compare_exchange_strong(none, NowMs());
    } else {
        stalledSinceMs_ = 0;
    }
    FinishRecords(finished);
    if (left == 0 && HasQueued()) {
        left = 1;  // records wait in memory: the next slice takes them without waiting for a buffer
    }
    return left;
}

void CRecordDB::FillSlice(int& finished) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    TBuffer* taken[kSliceRecords];
    const size_t room = sliceCount_ < kSliceRecords ? kSliceRecords - sliceCount_ : 0;
    const size_t count = TakeQueuedBuffers(taken, room);
    TakeIntoSlice(taken, count, finished);
    // No buffer is queued now, and none can be while this lock is held: the records in memory are
    // the next in order. (Buffers are not refilled from them while the pool is stopped.)
    for (size_t i = count; i < room && !waitingInMemory_.empty(); ++i) {
        const std::vector<uint8_t>& record = waitingInMemory_.front();
        TakeRecord(record.data(), record.size(), finished);
        bytesInMemory_ -= record.size() + kMemoryRecordOverhead;
        waitingInMemory_.pop_front();
        queueRoom_.notify_all();
    }
    RefillBuffers();
}

void CRecordDB::TakeIntoSlice(TBuffer* const* buffers, size_t count, int& finished) {
    for (size_t i = 0; i < count; ++i) {
        TakeRecord(buffers[i]->GetData(), buffers[i]->GetLength(), finished);
    }
    PutFreeBuffers(buffers, count);
}

void CRecordDB::TakeRecord(const uint8_t* data, size_t length, int& finished) {
    if (sliceCount_ == slice_.size()) {
        slice_.emplace_back();
    }
    // The slice's records are reused: decoding assigns in place and keeps their storage.
    if (DecodeQueuedRecord(data, length, slice_[sliceCount_])) {
        ++sliceCount_;
    } else {
        ++finished;
    }
}

void CRecordDB::ConsumeSlice(size_t count) {
    std::rotate(slice_.begin(), slice_.begin() + static_cast<std::ptrdiff_t>(count),
                slice_.begin() + static_cast<std::ptrdiff_t>(sliceCount_));
    sliceCount_ -= count;
}

// Returns false when the file was locked by another process or the disk full: the slice keeps its
// records and runs again. Records are consumed only once committed, or once they failed for a reason of their
// own.
bool CRecordDB::RunSlice(int& finished) {
    if (!db_) {
        // No database: dropped, as every record taken without one is.
        finished += static_cast<int>(sliceCount_);
        sliceCount_ = 0;
        return true;
    }
    inSlice_ = true;
    struct SliceEnd {
        bool& flag;
        ~SliceEnd() { flag = false; }
    } sliceEnd{inSlice_};

    // The write lock is taken up front: a transaction that reads first and writes later can meet
    // another process's commit, and then fails without waiting.
    int rc = Step("begin immediate transaction", {}, nullptr);
    if (MustRetry(rc)) {
        return false;
    }
    if (rc != SQLITE_DONE) {
        return RunEachAlone(sliceCount_, finished);  // e.g. a read-only file: each fails alone
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSliceMs);
    size_t ran = 0;
    while (ran < sliceCount_) {
        rc = ExecQueued(slice_[ran]);
        if (MustRetry(rc) || sqlite3_get_autocommit(db_)) {
            AbandonSliceTransaction();
            if (MustRetry(rc)) {
                return false;
            }
            // The record's failure ended the transaction: it alone is given up; those before it
            // run again in the next slice.
            std::rotate(slice_.begin() + static_cast<std::ptrdiff_t>(ran),
                        slice_.begin() + static_cast<std::ptrdiff_t>(ran) + 1,
                        slice_.begin() + static_cast<std::ptrdiff_t>(sliceCount_));
            --sliceCount_;
            ++finished;
            return true;
        }
        ++ran;
        if (std::chrono::steady_clock::now() >= deadline) {
            break;
        }
    }
    if (Step("commit transaction", {}, nullptr) == SQLITE_DONE) {
        ConsumeSlice(ran);
        finished += static_cast<int>(ran);
        return true;
    }
    AbandonSliceTransaction();
    if (MustRetry(lastResult_)) {
        return false;
    }
    // One record spoils the commit (a deferred constraint): run each alone, so only it is lost.
    return RunEachAlone(ran, finished);
}

// Rolls back what is left of the slice's transaction, keeping the failure that ended it.
void CRecordDB::AbandonSliceTransaction() {
    const int failed = lastResult_;
    const std::string error = lastError_;
    if (!sqlite3_get_autocommit(db_)) {
        Step("rollback transaction", {}, nullptr);
    }
    // Tables created inside the lost transaction are gone again.
    peerTables_.clear();
    lastResult_ = failed;
    lastError_ = error;
}

bool CRecordDB::RunEachAlone(size_t count, int& finished) {
    size_t ran = 0;
    while (ran < count && !MustRetry(ExecQueued(slice_[ran]))) {
        ++ran;
    }
    ConsumeSlice(ran);
    finished += static_cast<int>(ran);
    return ran == count;
}

// SQLITE_DONE when the record ran or was dropped for another database; otherwise the failure.
int CRecordDB::ExecQueued(const QueuedRecord& record) {
    CAutoMutex lock(&lock_);
    if (!db_ || record.generation != generation_) {
        return SQLITE_DONE;
    }
    switch (record.kind) {
        case kKindMemberMsg:
        case kKindCommMsg:
        case kKindGroupMsg:
        case kKindTempUserMsg:
            if (!CreatePeerTable(record.kind, record.peerId)) {
                return lastResult_;
            }
            break;
        default:
            break;
    }
    return Step(record.sql, record.params, nullptr);
}

void CRecordDB::DrainOnThisThread(uint64_t ticket, int busyRounds) {
    while (FinishedCount() < ticket) {
        bool busy = false;
        const size_t left = ExecuteSlice(nullptr, busy);
        if (busy) {
            if (busyRounds-- <= 0) {
                return;
            }
            std::this_thread::sleep_for(kBusyRetryPause);
        } else if (left == 0 && !HasQueued()) {
            return;
        }
    }
}

void CRecordDB::FinishRecords(int count) {
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        finished_ += static_cast<uint64_t>(count);
    }
    pendingDone_.notify_all();
}

uint64_t CRecordDB::FinishedCount() {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    return finished_;
}

uint64_t CRecordDB::QueuedSoFar() {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    return queued_;
}

uint64_t CRecordDB::Backlog() {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    return queued_ - finished_;
}

bool CRecordDB::WaitForQueue() {
    const uint64_t ticket = QueuedSoFar();
    if (workerRunning_) {
        std::unique_lock<std::mutex> lock(pendingMutex_);
        // A worker that meets nothing but a locked file or a full disk may never get through: the
        // wait ends once it has been stuck as long as a statement waits for a lock.
        while (finished_ < ticket && workerRunning_) {
            pendingDone_.wait_for(lock, std::chrono::milliseconds(kUiWaitMs));
            const int64_t since = stalledSinceMs_.load();
            if (since != 0 && NowMs() - since >= kBusyTimeoutMs) {
                return false;
            }
        }
        if (finished_ >= ticket) {
            return true;
        }
    }
    DrainOnThisThread(ticket, kReleaseBusyRounds);
    return FinishedCount() >= ticket;
}

void CRecordDB::ReportUnwritten(const char* when, bool withCause) {
    uint64_t left = 0;
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        left = queued_ - finished_;
    }
    if (left == 0) {
        return;
    }
    CAutoMutex lock(&lock_);
    std::string text = std::to_string(left) + " queued records could not be written " + when;
    if (withCause && !lastError_.empty()) {
        text += " (" + lastError_ + ")";
    }
    lastError_ = std::move(text);
    std::fprintf(stderr, "Pellith: %s\n", lastError_.c_str());
}

}  // namespace pellith
