// A temporary $XDG_CONFIG_HOME for a test, so the registry never touches the user's own hives.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "win32/registry.h"

// Points the registry at a fresh folder for as long as the object lives. The constructor sets the
// variable before it reloads, so the hives are read from there; the destructor clears any planned
// write failure, reloads and deletes the folder.
class TempConfig {
public:
    TempConfig() {
        char pattern[] = "/tmp/korvane-config-XXXXXX";
        folder_ = mkdtemp(pattern);
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
        win32::testing::RegistryReload();
    }
    ~TempConfig() {
        win32::testing::RegistryFailWriteAfter(-1);
        win32::testing::RegistryReload();
        std::filesystem::remove_all(folder_);
    }
    TempConfig(const TempConfig&) = delete;
    TempConfig& operator=(const TempConfig&) = delete;

    std::string HiveFile(const char* name) const { return folder_ + "/korvane/" + name; }
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
};
