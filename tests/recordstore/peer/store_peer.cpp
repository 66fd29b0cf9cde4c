// The other process of the shared-file tests.
//   store_peer commit <file>        commits rows of its own to the file until its input closes;
//                                   prints "ready" after the first commit, then the commit count.
//   store_peer open <file> <peer> <rows>
//                                   waits for one byte of input, opens the file through the store,
//                                   queues rows of chat history for the peer and closes; exit code
//                                   0 when the open succeeded, else the store's error on stdout.
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "recordstore/CRecordDB.h"
#include "recordstore/RecordStore.h"

namespace {

int CommitUntilInputCloses(const char* file) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file, &db) != SQLITE_OK) {
        std::printf("open failed: %s\n", sqlite3_errmsg(db));
        return 2;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "create table if not exists peer_rows(n integer)", nullptr, nullptr, nullptr);
    std::atomic<bool> stop{false};
    std::thread watcher([&] {
        char c;
        while (::read(0, &c, 1) > 0) {
        }
        stop = true;
    });
    long commits = 0;
    bool announced = false;
    while (!stop) {
        // Several rows per transaction, so the file is write-locked much of the time.
        bool ok = sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (int i = 0; ok && i < 20; ++i) {
            ok = sqlite3_exec(db, "insert into peer_rows(n) values(1)", nullptr, nullptr, nullptr) ==
                 SQLITE_OK;
        }
        if (ok && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK) {
            ++commits;
            if (!announced) {
                std::printf("ready\n");
                std::fflush(stdout);
                announced = true;
            }
        } else {
            sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
        }
    }
    watcher.join();
    sqlite3_close(db);
    std::printf("%ld\n", commits);
    return 0;
}

int OpenAndQueue(const char* file, int peer, int rows) {
    char go;
    if (::read(0, &go, 1) != 1) {
        return 3;
    }
    InitRecordDb();
    std::string path = file;
    const bool opened = OpenRecordTabel(path);
    if (!opened) {
        std::printf("%s\n", pellith::RecordStore().LastError().c_str());
    }
    st_TextFormat font;
    for (int i = 0; i < rows; ++i) {
        AddMemberMsgToTabel(peer, "peer", peer, "row " + std::to_string(i), 1000 + i, "", 0, &font);
    }
    CloseRecordTabel();
    ReleaseRecordDb();
    return opened ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "commit" && argc == 3) {
        return CommitUntilInputCloses(argv[2]);
    }
    if (mode == "open" && argc == 5) {
        return OpenAndQueue(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    }
    std::fprintf(stderr, "usage: store_peer commit <file> | open <file> <peer> <rows>\n");
    return 64;
}
