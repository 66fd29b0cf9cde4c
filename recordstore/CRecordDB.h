// The one store object: the SQLite connection of the signed-in user, the store lock, and the write
// queue with its worker thread. Every exported function of the library runs through it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

#include "recordstore/CAutoMutex.h"
#include "recordstore/CThread.h"
#include "recordstore/QueuedRecord.h"
#include "recordstore/SqlValue.h"
#include "recordstore/TBufferPool.h"

struct sqlite3;

namespace pellith {

constexpr int kQueueBufferCount = 600;
// The worker writes what is queued in slices, one transaction each, and holds the store lock for
// one slice at a time: at most this many records, ended early once it has run this long. A
// synchronous caller therefore waits for at most one slice.
constexpr size_t kSliceRecords = 128;
constexpr int kSliceMs = 2;
// How long a statement waits for another process's lock on the file before it gives up.
constexpr int kBusyTimeoutMs = 5000;
// A queued write never keeps its caller (the UI thread) longer than this.
constexpr int kUiWaitMs = 100;
// While every buffer is taken (the file locked by another process, the disk full) records wait in
// memory behind them, up to this many bytes; only beyond it is a write refused, and said so.
constexpr size_t kQueueMemoryBytes = size_t{256} << 20;

class CRecordDB : public CThread, public TBufferPool {
public:
    CRecordDB();
    ~CRecordDB() override;

    // Lifetime (the four exported lifetime functions).
    bool InitWorker();
    bool Open(const std::string& utf8Path);
    void Close();
    void Release();

    // Returns once every write queued before the call has been executed (on the calling thread if
    // no worker runs), or once the worker has met only a locked file or a full disk for the busy
    // time-out; writes queued meanwhile by other threads are not waited for. Never call it
    // while holding the store lock: the worker needs that lock.
    // True when everything queued before the call was written.
    bool WaitForQueue();
    // How many queued writes have not been executed (or given up) yet.
    uint64_t Backlog();

    // True when the open database is read-only because its folder or file cannot be written.
    bool IsReadOnly();

    StoreLock* Lock() { return &lock_; }
    bool IsOpen();
    int LastResult();
    std::string LastError();

    // Synchronous statements, each under the store lock; false when no database is open or the
    // statement failed (its result code and error text are kept).
    bool Exec(const std::string& sql, const SqlParams& params = {});
    bool Query(const std::string& sql, const SqlParams& params, const RowHandler& onRow);
    // Insert, then the new row id, in one hold of the lock; 0 on failure.
    int InsertReturningId(const std::string& sql, const SqlParams& params);
    // Runs the body between begin and commit under one hold of the lock. A body that reports failure,
    // or a failed commit, is rolled back. True exactly when the commit succeeded.
    bool RunTransaction(const std::function<bool()>& body);

    // Queues one write without waiting for the disk; false when the store has been released or the
    // record cannot be kept (memory, or the queue's memory bound reached), which the last-error text
    // then says.
    bool QueueSql(int kind, int peerId, const std::string& sql, const SqlParams& params);

    bool HasColumn(const std::string& table, const std::string& column);
    bool CreateMemberTable(int id);
    bool CreateTempUserTable(int id);
    bool CreateCommTable(int id);
    bool CreateGroupTable(int id);

protected:
    unsigned Run() override;

private:
    bool OpenDatabase(const std::string& path);
    bool CloseDatabase();
    int OpenConnection(const std::string& path, bool readOnly);
    int OpenReadOnly(const std::string& path);
    void CloseConnection();
    int RunSchema();
    int StepWhileBusy(const std::string& sql);
    static int OnBusy(void* self, int attempts);
    int Step(const std::string& sql, const SqlParams& params, const RowHandler* onRow);
    sqlite3_stmt* Prepare(const std::string& sql);
    void ClearStatementCache();
    void SetResult(int rc);
    bool CreatePeerTable(int kind, int id);

    // Under queueMutex_: moves records waiting in memory into free buffers, oldest first.
    void RefillBuffers();
    // A note about the queue for the last-error text, given without the store lock.
    void NoteQueue(std::string note);
    // Says how many queued records were not written and why, in the last-error text and on stderr.
    void ReportUnwritten(const char* when, bool withCause);
    void CloseAfterQueue();
    bool HasQueued();
    // Runs one slice under the store lock; first, when given, is taken into the slice before the
    // queue. Returns the records still waiting in the slice; busy is set when the file was locked
    // by another process and the slice must run again.
    size_t ExecuteSlice(TBuffer* first, bool& busy);
    void TakeIntoSlice(TBuffer* const* buffers, size_t count, int& finished);
    void TakeRecord(const uint8_t* data, size_t length, int& finished);
    void CountQueued();
    // Takes up to a slice's room of the oldest queued records: the queued buffers, then the records
    // waiting in memory behind them.
    void FillSlice(int& finished);
    bool RunSlice(int& finished);
    bool RunEachAlone(size_t count, int& finished);
    void AbandonSliceTransaction();
    void ConsumeSlice(size_t count);
    int ExecQueued(const QueuedRecord& record);
    // Executes on this thread until the writes queued before ticket have been executed; at most
    // busyRounds slices that met a locked file are run again before it gives up.
    void DrainOnThisThread(uint64_t ticket, int busyRounds);
    void FinishRecords(int count);
    uint64_t FinishedCount();
    uint64_t QueuedSoFar();

    StoreLock lock_;
    sqlite3* db_ = nullptr;
    int lastResult_ = 0;
    std::string lastError_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
    std::set<std::pair<int, int>> peerTables_;  // per-peer tables known to exist in this connection
    // Records taken from the queue and not yet committed, in queue order, under the store lock: they
    // stay here until their transaction commits, so a slice that fails is run again, not lost.
    std::vector<QueuedRecord> slice_;
    size_t sliceCount_ = 0;
    bool inSlice_ = false;  // a slice is running: a waiting caller cuts a busy wait short
    bool readOnly_ = false;
    std::chrono::steady_clock::time_point busySince_;

    // Bumped at every open and close; a queued record names the generation it was queued for, so a
    // write queued for one user's file never lands in another's.
    std::atomic<uint32_t> generation_{1};
    std::atomic<bool> workerRunning_{false};
    std::atomic<bool> released_{false};

    // Records that found every buffer taken, in queue order behind the buffers; while any wait here,
    // new records queue behind them, so the order holds. Buffers are filled from here as they come
    // free. queueMutex_ is taken inside the store lock, never the other way round.
    std::mutex queueMutex_;
    std::condition_variable queueRoom_;
    std::deque<std::vector<uint8_t>> waitingInMemory_;
    size_t bytesInMemory_ = 0;
    bool memoryNoted_ = false;  // the note for this spell of records in memory was given
    std::string queueNote_;     // for the last-error text, taken by the next LastError
    // Since when (steady clock, ms; 0: not) the worker has only met a locked file or a full disk.
    std::atomic<int64_t> stalledSinceMs_{0};

    std::mutex pendingMutex_;
    std::condition_variable pendingDone_;
    uint64_t queued_ = 0;    // records queued so far
    uint64_t finished_ = 0;  // records executed or dropped so far; they finish in queue order
};

// The store of this process.
CRecordDB& RecordStore();

}  // namespace pellith
