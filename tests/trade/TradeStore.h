// A fresh record store of the user's own in a folder of its own, opened for a test and removed after.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "recordstore/RecordStore.h"

namespace tradetest {

class TradeStore {
public:
    explicit TradeStore(int ownId) {
        std::string pattern = (std::filesystem::temp_directory_path() / "trade-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        m_root = pattern;
        InitRecordDb();
        std::filesystem::create_directories(m_root / "UserData" / std::to_string(ownId));
        std::string path = m_root.string() + "/UserData/" + std::to_string(ownId) + "/plugs.dll";
        m_open = OpenRecordTabel(path);
    }
    ~TradeStore() {
        CloseRecordTabel();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    bool IsOpen() const { return m_open; }

private:
    std::filesystem::path m_root;
    bool m_open = false;
};

}  // namespace tradetest
