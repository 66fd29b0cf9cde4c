// A fresh folder per test that also serves as $XDG_CONFIG_HOME, so the per-user key of the password
// protection is the test's own; removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

class LoginTempDir {
public:
    LoginTempDir() {
        char pattern[] = "/tmp/korvane-login-XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made != nullptr ? made : "/tmp";
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        if (previous != nullptr) {
            previousConfig_ = previous;
            hadConfig_ = true;
        }
        UseConfig(path_ + "/config");
    }
    ~LoginTempDir() {
        if (hadConfig_) {
            setenv("XDG_CONFIG_HOME", previousConfig_.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    LoginTempDir(const LoginTempDir&) = delete;
    LoginTempDir& operator=(const LoginTempDir&) = delete;

    // Another user's configuration: another key.
    void UseConfig(const std::string& folder) { setenv("XDG_CONFIG_HOME", folder.c_str(), 1); }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string previousConfig_;
    bool hadConfig_ = false;
};
