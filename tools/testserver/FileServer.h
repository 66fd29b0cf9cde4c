// The file server over HTTP: an upload page that stores the posted file (multipart field "file") under
// the server's own data folder and answers with its path, and the downloads of those paths. Names of
// stored files are the server's own (random hex and a short extension taken from the offered name), so
// nothing a client sends ever names a file here.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

struct MHD_Daemon;

namespace testserver {

class FileServer {
public:
    static constexpr uint64_t kMaxUploadBytes = 4294967295ULL;
    static constexpr unsigned kMaxConnections = 32;

    FileServer() = default;
    ~FileServer();
    FileServer(const FileServer&) = delete;
    FileServer& operator=(const FileServer&) = delete;

    // dataFolder is created when missing; page is the upload page's name ("upload_file.php").
    bool Start(const std::string& host, uint16_t port, const std::string& dataFolder,
               const std::string& page);
    void Stop();
    uint16_t Port() const { return port_; }
    const std::string& Page() const { return page_; }
    int Uploads() const { return uploads_.load(); }
    // A second upload page whose answer is not the stored path but what answer says of the stored file
    // (a web handler that takes a file, like the company service's stock upload).
    using PageAnswer = std::function<std::string(const std::string& localPath)>;
    void SetAnsweredPage(const std::string& page, PageAnswer answer);
    // Where a served path ("files/...") is kept; empty for anything else.
    std::string LocalPath(const std::string& servedPath) const;

    // libmicrohttpd's callbacks.
    struct Upload;
    int Answer(void* connection, const char* url, const char* method, const char* data, size_t* size,
               void** state);
    static void Completed(void* server, void* connection, void** state, int why);

private:
    MHD_Daemon* daemon_ = nullptr;
    uint16_t port_ = 0;
    std::string folder_;
    std::string page_;
    std::atomic<int> uploads_{0};
    std::mutex answeredLock_;
    std::string answeredPage_;
    PageAnswer answer_;
};

}  // namespace testserver
