/*
 * Keeps uploaded files in a data folder and serves them over HTTP through libmicrohttpd. The
 * library calls OnRequest several times for one POST, and Answer carries an Upload from call to
 * call in the request's state pointer. Body pieces pass through the post processor to OnPostPart,
 * which creates and fills the file, and the last call sends the reply. OnCompleted then frees the
 * Upload, whose destructor removes the file if anything failed. Connections run on threads of
 * their own, so the random generator and the answered page are each guarded by a lock.
 */
#include "tools/testserver/FileServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>

namespace testserver {

namespace {

// Both the start of every served path and the folder below the data folder. LocalPath cuts it off
// by its length, so the closing slash belongs to it.
constexpr const char* kServedFolder = "files/";
constexpr size_t kMaxExtensionChars = 8;

// Two 64-bit numbers of 16 digits each make 32 characters, plus the terminator. The lock is needed
// because uploads on several threads share the generator.
std::string RandomHex() {
    static std::mutex lock;
    static std::mt19937_64 random{std::random_device{}()};
    std::lock_guard<std::mutex> guard(lock);
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return text;
}

// The extension of an offered name, letters and digits only, lower case.
std::string ExtensionOf(const char* name) {
    // Photo.JPG gives jpg, a.tar.gz gives gz, and a missing name or one without a dot gives an
    // empty text. Reading stops at the first other character or after eight, so x.p-1 gives p.
    const char* dot = name != nullptr ? std::strrchr(name, '.') : nullptr;
    std::string extension;
    for (const char* c = dot != nullptr ? dot + 1 : ""; *c != '\0'; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c)) || extension.size() >= kMaxExtensionChars) {
            return extension;
        }
        extension += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    return extension;
}

// The text is copied because it may be a temporary, gone before the library sends it. Destroying
// the response drops only this function's reference; the queued one stays alive.
MHD_Result Send(MHD_Connection* connection, unsigned status, const std::string& text) {
    MHD_Response* response =
        MHD_create_response_from_buffer(text.size(), const_cast<char*>(text.data()), MHD_RESPMEM_MUST_COPY);
    const MHD_Result result = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return result;
}

}  // namespace

// The state of one POST, from the first call of Answer to Completed. A servedPath together with
// failed means that a file may have to be removed.
struct FileServer::Upload {
    FileServer* server = nullptr;
    MHD_PostProcessor* post = nullptr;
    int fd = -1;
    std::string servedPath;
    uint64_t bytes = 0;
    bool failed = false;

    ~Upload() {
        // The processor goes first, since it holds a pointer to this object and calls the function
        // that writes to fd.
        if (post != nullptr) {
            MHD_destroy_post_processor(post);
        }
        if (fd >= 0) {
            close(fd);
        }
        if (failed && !servedPath.empty()) {
            unlink(server->LocalPath(servedPath).c_str());
        }
    }
};

namespace {

// Receives the form in pieces, and one file may take many calls. The first piece of the field
// named file creates the file and later ones are appended; other fields are accepted and ignored.
MHD_Result OnPostPart(void* user, MHD_ValueKind, const char* key, const char* filename, const char*,
                      const char*, const char* data, uint64_t, size_t size) {
    auto* upload = static_cast<FileServer::Upload*>(user);
    if (std::strcmp(key, "file") != 0 || upload->failed) {
        return MHD_YES;
    }
    if (upload->fd < 0) {
        const std::string extension = ExtensionOf(filename);
        upload->servedPath =
            std::string(kServedFolder) + RandomHex() + (extension.empty() ? "" : "." + extension);
        // O_EXCL makes the open fail rather than write into a file that already exists.
        upload->fd = open(upload->server->LocalPath(upload->servedPath).c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (upload->fd < 0) {
            upload->failed = true;
            return MHD_NO;
        }
    }
    // Counted before writing, so the piece that crosses the limit is not stored. A short write
    // counts as a failure too, and MHD_NO makes MHD_post_process report it to Answer.
    upload->bytes += size;
    if (upload->bytes > FileServer::kMaxUploadBytes ||
        (size > 0 && write(upload->fd, data, size) != static_cast<ssize_t>(size))) {
        upload->failed = true;
        return MHD_NO;
    }
    return MHD_YES;
}

MHD_Result OnRequest(void* server, MHD_Connection* connection, const char* url, const char* method,
                     const char*, const char* data, size_t* size, void** state) {
    return static_cast<FileServer*>(server)->Answer(connection, url, method, data, size, state) != 0 ? MHD_YES
                                                                                                     : MHD_NO;
}

void OnCompleted(void* server, MHD_Connection* connection, void** state, MHD_RequestTerminationCode why) {
    FileServer::Completed(server, connection, state, static_cast<int>(why));
}

}  // namespace

FileServer::~FileServer() {
    Stop();
}

// The daemon keeps a pointer to this object, so the object must stay in place until Stop. An error
// in creating the folder is not reported here; it shows later when an upload cannot open its file.
bool FileServer::Start(const std::string& host, uint16_t port, const std::string& dataFolder,
                       const std::string& page) {
    folder_ = dataFolder.empty() || dataFolder.back() == '/' ? dataFolder : dataFolder + "/";
    page_ = page;
    std::error_code ignored;
    std::filesystem::create_directories(folder_ + kServedFolder, ignored);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    daemon_ =
        MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION | MHD_USE_ERROR_LOG,
                         port, nullptr, nullptr, &OnRequest, this, MHD_OPTION_SOCK_ADDR, &address,
                         MHD_OPTION_CONNECTION_LIMIT, kMaxConnections, MHD_OPTION_CONNECTION_TIMEOUT, 60u,
                         MHD_OPTION_NOTIFY_COMPLETED, &OnCompleted, this, MHD_OPTION_END);
    if (daemon_ == nullptr) {
        return false;
    }
    // Asks for the bound port because with port 0 the system chooses one.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    port_ = info != nullptr ? info->port : port;
    return true;
}

// Clearing the pointer lets Stop be called again, as the destructor does after an explicit stop.
void FileServer::Stop() {
    if (daemon_ != nullptr) {
        MHD_stop_daemon(daemon_);
        daemon_ = nullptr;
    }
}

// Maps a served path to a file, or to an empty text if it is refused. The name may hold only
// digits, lower-case letters and dots, so files/ab12.jpg passes while files/../x fails on its
// slash. Generated names have at most 32 + 1 + 8 = 41 characters, within the limit of 64.
std::string FileServer::LocalPath(const std::string& servedPath) const {
    if (servedPath.rfind(kServedFolder, 0) != 0) {
        return {};
    }
    const std::string name = servedPath.substr(std::strlen(kServedFolder));
    if (name.empty() || name.size() > 64 ||
        name.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz.") != std::string::npos ||
        name[0] == '.') {
        return {};
    }
    return folder_ + servedPath;
}

int FileServer::Answer(void* connectionHandle, const char* url, const char* method, const char* data,
                       size_t* size, void** state) {
    auto* connection = static_cast<MHD_Connection*>(connectionHandle);
    const std::string path = url[0] == '/' ? url + 1 : url;
    if (std::strcmp(method, "GET") == 0) {
        const std::string local = LocalPath(path);
        const int fd = local.empty() ? -1 : open(local.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (fd < 0 || fstat(fd, &info) != 0) {
            if (fd >= 0) {
                close(fd);
            }
            return Send(connection, MHD_HTTP_NOT_FOUND, "not found");
        }
        // The response takes over the descriptor and closes it, so there is no close on this path.
        MHD_Response* response = MHD_create_response_from_fd(static_cast<uint64_t>(info.st_size), fd);
        const MHD_Result result = MHD_queue_response(connection, MHD_HTTP_OK, response);
        MHD_destroy_response(response);
        return result;
    }
    PageAnswer answer;
    {
        // The callback is copied under the lock and run after its release, so a slow one does not
        // hold up SetAnsweredPage or other requests.
        std::lock_guard<std::mutex> lock(answeredLock_);
        if (!answeredPage_.empty() && path == answeredPage_)
            answer = answer_;
    }
    if (std::strcmp(method, "POST") != 0 || (path != page_ && !answer)) {
        return Send(connection, MHD_HTTP_NOT_FOUND, "not found");
    }
    auto* upload = static_cast<Upload*>(*state);
    // The first call brings only the headers. It sets up the Upload and returns without a reply,
    // which asks the library for the body.
    if (upload == nullptr) {
        upload = new Upload;
        upload->server = this;
        upload->post = MHD_create_post_processor(connection, 64 * 1024, &OnPostPart, upload);
        *state = upload;
        return upload->post != nullptr ? MHD_YES : MHD_NO;
    }
    if (*size > 0) {
        // A failure is only noted here, and the rest of the body is still taken in; the reply
        // waits for the final call, where the size is 0.
        if (MHD_post_process(upload->post, data, *size) != MHD_YES) {
            upload->failed = true;
        }
        *size = 0;
        return MHD_YES;
    }
    // A form without a file part leaves fd at -1 and is refused as well.
    if (upload->failed || upload->fd < 0) {
        upload->failed = true;
        return Send(connection, MHD_HTTP_BAD_REQUEST, "");
    }
    // Closed before the callback gets the path, so that it finds the finished file. The -1 keeps
    // the destructor from closing the descriptor twice.
    close(upload->fd);
    upload->fd = -1;
    ++uploads_;
    if (answer)
        return Send(connection, MHD_HTTP_OK, answer(LocalPath(upload->servedPath)));
    return Send(connection, MHD_HTTP_OK, upload->servedPath);
}

// Also runs for a GET, where the state is null. A request that ends in any other way than
// completed loses its file, even if it had been stored in full.
void FileServer::Completed(void*, void*, void** state, int why) {
    auto* upload = static_cast<Upload*>(*state);
    if (upload != nullptr) {
        if (why != MHD_REQUEST_TERMINATED_COMPLETED_OK) {
            upload->failed = true;
        }
        delete upload;
        *state = nullptr;
    }
}

}  // namespace testserver

namespace testserver {

// Holds one page at a time: a second call replaces the first, and an empty page name turns the
// callback off.
void FileServer::SetAnsweredPage(const std::string& page, PageAnswer answer) {
    std::lock_guard<std::mutex> lock(answeredLock_);
    answeredPage_ = page;
    answer_ = std::move(answer);
}

}  // namespace testserver
