// A real store on real files: every test gets a fresh user folder under a temporary directory.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <list>
#include <memory>
#include <string>

#include "recordstore/CRecordDB.h"
#include "recordstore/RecordStore.h"

namespace fs = std::filesystem;

// Takes ownership of the records a list reader handed out.
template <class T>
struct OwnedList {
    std::list<T*> items;
    ~OwnedList() { Clear(); }
    void Clear() {
        for (T* item : items) {
            delete item;
        }
        items.clear();
    }
    size_t size() const { return items.size(); }
    T& at(size_t i) const {
        auto it = items.begin();
        std::advance(it, i);
        return **it;
    }
};

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pellith-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        ASSERT_TRUE(InitRecordDb());
        ASSERT_TRUE(OpenUser(1));
    }

    void TearDown() override {
        CloseRecordTabel();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // The program's per-user file, "UserData\<id>\plugs.dll", under the temporary program folder.
    std::string UserFile(int userId) {
        fs::create_directories(root_ / "UserData" / std::to_string(userId));
        return root_.string() + "/UserData\\" + std::to_string(userId) + "\\plugs.dll";
    }
    fs::path UserPath(int userId) { return root_ / "UserData" / std::to_string(userId) / "plugs.dll"; }

    bool OpenUser(int userId) {
        std::string path = UserFile(userId);
        return OpenRecordTabel(path);
    }

    // Waits until every queued write is in the database.
    static void Flush() { pellith::RecordStore().WaitForQueue(); }

    static int Count(const std::string& sql) {
        int n = -1;
        pellith::RecordStore().Query(sql, {}, [&](const pellith::SqlRow& row) { n = row.Int(0); });
        return n;
    }

    fs::path root_;
};
