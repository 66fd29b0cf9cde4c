// The one store object: the SQLite connection of the signed-in user, the store lock, and the write
// queue with its worker thread. Every exported function of the library runs through it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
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
// The worker writes what is queued in one transaction, but never holds the store lock for more
// records than this, so a synchronous caller waits for at most one such batch.
constexpr int kMaxRecordsPerBatch = 1024;
// Records are copied out of the queue in chunks, so producers waiting for buffers are woken once
// per chunk rather than once per record.
constexpr size_t kRecordsPerChunk = 64;

class CRecordDB : public CThread, public TBufferPool {
public:
    CRecordDB();
    ~CRecordDB() override;

    // Lifetime (the four exported lifetime functions).
    bool InitWorker();
    bool Open(const std::string& utf8Path);
    void Close();
    void Release();

    // Executes, on the calling thread if no worker runs, every write queued so far. Never call it
    // while holding the store lock: the worker needs that lock.
    void WaitForQueue();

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

    // Queues one write; false when the store has been released or memory cannot be had.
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
    int OpenConnection(const std::string& path);
    void CloseConnection();
    int RunSchema();
    int Step(const std::string& sql, const SqlParams& params, const RowHandler* onRow);
    sqlite3_stmt* Prepare(const std::string& sql);
    void ClearStatementCache();
    void SetResult(int rc);
    bool CreatePeerTable(int kind, int id);

    TBuffer* AcquireFreeBuffer();
    void ExecuteBatch(TBuffer* first);
    void ExecQueued(const QueuedRecord& record);
    void DrainOnThisThread();
    void FinishRecords(int count);

    StoreLock lock_;
    sqlite3* db_ = nullptr;
    int lastResult_ = 0;
    std::string lastError_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
    std::set<std::pair<int, int>> peerTables_;  // per-peer tables known to exist in this connection
    std::vector<QueuedRecord> chunk_;           // the executor's working copies, under the store lock

    // Bumped at every open and close; a queued record names the generation it was queued for, so a
    // write queued for one user's file never lands in another's.
    std::atomic<uint32_t> generation_{1};
    std::atomic<bool> workerRunning_{false};
    std::atomic<bool> released_{false};

    std::mutex pendingMutex_;
    std::condition_variable pendingDone_;
    int pending_ = 0;  // records queued and not yet executed
};

// The store of this process.
CRecordDB& RecordStore();

}  // namespace pellith
