/*
 * Moves one file to or from an HTTP server with libcurl, on the job's thread. Init stores the
 * arguments, Start leads to Run, and Run picks Upload or Download; both fill a Transfer on the
 * stack and hand it to Perform, whose callbacks read or write the file, hash the bytes and report
 * progress through it. An upload's answer is published under m_answerLock for CopyAnswer. A
 * download is written to a partial file and put in place only after its status, size and checksum
 * have all matched.
 */
#include "CHttpJob.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "CPartialFile.h"
#include "CSocketLink.h"

namespace {

constexpr long kConnectTimeoutSeconds = 10;
// A stalled server: below one byte a second for a minute ends the transfer.
constexpr long kLowSpeedSeconds = 60;
// What follows the file's path in the address an offline upload gives: the checksum of the bytes sent
// (the generic hash, in hex). The server never sees it: it is not part of what a download asks for.
constexpr char kChecksumMark[] = "#b2=";
constexpr size_t kChecksumBytes = 32;

// The generic hash of a stream, fed as it passes.
class StreamSum {
public:
    StreamSum() {
        if (sodium_init() < 0) {
            // The portable implementation hashes all the same.
        }
        crypto_generichash_init(&m_state, nullptr, 0, kChecksumBytes);
    }
    void Add(const void* data, size_t size) {
        crypto_generichash_update(&m_state, static_cast<const unsigned char*>(data), size);
    }
    // Finalising ends the hash state, so this is called once, after the last Add. The 32 bytes
    // become 64 lower-case digits and a NUL.
    std::string Hex() {
        unsigned char sum[kChecksumBytes];
        crypto_generichash_final(&m_state, sum, sizeof sum);
        char hex[2 * kChecksumBytes + 1];
        sodium_bin2hex(hex, sizeof hex, sum, sizeof sum);
        return hex;
    }

private:
    crypto_generichash_state m_state;
};

// Jobs run on separate threads, and curl's global set-up must not run twice at once; call_once
// also makes late comers wait until it is finished.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The state of one transfer, shared by the curl callbacks. A non-null file marks a download, and
// OnProgress chooses its figures by that. It must outlive Perform, since curl holds a bare pointer
// to it.
struct Transfer {
    const CSocketLink::StopFlag* stop;
    CTransferProgress* progress;
    curl_off_t reported = 0;
    std::string* answer = nullptr;
    CPartialFile* file = nullptr;
    uint64_t expected = 0;
    uint64_t received = 0;
    bool failedWrite = false;
    StreamSum sum{};
    int source = -1;  // the file an upload sends
};

int OnProgress(void* user, curl_off_t downTotal, curl_off_t down, curl_off_t upTotal, curl_off_t up) {
    auto* t = static_cast<Transfer*>(user);
    // A non-zero return makes curl abort the transfer, which is how Stop gets a running job to end
    // instead of waiting for the server.
    if (t->stop->load()) {
        return 1;
    }
    const curl_off_t total = t->file != nullptr ? static_cast<curl_off_t>(t->expected) : upTotal;
    const curl_off_t now = t->file != nullptr ? down : up;
    (void)downTotal;
    // Curl reports running totals while Add takes the increase: with 300 reported and 450 now, 150
    // is added. Repeated calls with an unchanged count add nothing.
    if (total > 0 && now > t->reported) {
        t->progress->SetTotal(static_cast<uint64_t>(total));
        t->progress->Add(static_cast<uint64_t>(now - t->reported));
        t->reported = now;
    }
    return 0;
}

size_t OnAnswer(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Keeps at most 2047 bytes: with 2000 stored and 100 arriving, 47 are appended. The full count
    // is still returned, because curl takes any smaller one as a write error.
    const size_t room = CHttpJob::kMaxAnswerBytes - std::min(t->answer->size(), CHttpJob::kMaxAnswerBytes);
    t->answer->append(data, std::min(bytes, room));
    return bytes;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // More than was offered is refused at once, not written.
    if (t->received + bytes > t->expected || !t->file->Write(data, bytes)) {
        t->failedWrite = true;
        return 0;
    }
    t->sum.Add(data, bytes);
    t->received += bytes;
    return bytes;
}

// The upload's file as curl asks for it, summed on the way: the checksum is of what was sent.
size_t OnSourceRead(char* buffer, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    for (;;) {
        const ssize_t got = read(t->source, buffer, size * count);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return CURL_READFUNC_ABORT;
        }
        // At the end of the file got is 0: nothing is added to the sum, and the 0 returned tells
        // curl that the data is complete.
        t->sum.Add(buffer, static_cast<size_t>(got));
        return static_cast<size_t>(got);
    }
}

using WriteCallback = size_t (*)(char*, size_t, size_t, void*);

// The options both directions share, then the transfer itself.
CURLcode Perform(CURL* curl, const std::string& url, WriteCallback write, Transfer& t, long& status) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Without this curl may use signals for its timeouts, which is not safe in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    // Curl calls the progress function only when NOPROGRESS is off; without this line neither
    // progress nor a stop request would get through.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    const CURLcode result = curl_easy_perform(curl);
    // Stays 0 when no response arrived, so the callers' test for 200 fails then too.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return result;
}

}  // namespace

CHttpJob::~CHttpJob() {
    // Must happen here and not in the base destructor: the thread calls this class's Run and uses
    // its members, which are gone by the time the base is destroyed.
    Stop();
}

std::string CHttpJob::Address(const std::string& host, int port, const std::string& path) {
    // These characters would let the host run into another part of the address, such as a user
    // name, port or path. The colon also rules out IPv6 literals.
    if (host.empty() || port < 1 || port > 65535 || host.find_first_of("/@?#: ") != std::string::npos) {
        return {};
    }
    size_t start = 0;
    while (start < path.size() && path[start] == '/') {
        ++start;
    }
    return "http://" + host + ":" + std::to_string(port) + "/" + path.substr(start);
}

std::string CHttpJob::SplitChecksum(std::string& path) {
    // The last mark counts, so a file name that itself contains the mark keeps its own. The path
    // is cut there even when what follows is unusable: "a.txt#b2=12" becomes "a.txt" and the
    // result is empty.
    const size_t mark = path.rfind(kChecksumMark);
    if (mark == std::string::npos) {
        return {};
    }
    std::string checksum = path.substr(mark + sizeof kChecksumMark - 1);
    path.erase(mark);
    const bool hex = checksum.size() == 2 * kChecksumBytes &&
                     checksum.find_first_not_of("0123456789abcdef") == std::string::npos;
    return hex ? checksum : std::string();
}

bool CHttpJob::Init(const std::string& path, const std::string& url, uint64_t size, HWND window,
                    int reportId) {
    // Refused once the thread exists, because Run reads these fields without a lock.
    if (Started() || path.empty() || url.empty()) {
        return false;
    }
    if (m_kind == kUpload) {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            return false;
        }
    }
    m_path = path;
    m_url = url;
    m_size = size;
    m_window = window;
    m_reportId = reportId;
    return true;
}

int CHttpJob::CopyAnswer(char* buffer, int bufferSize) const {
    std::lock_guard<std::mutex> lock(m_answerLock);
    // The NUL needs room as well: an answer of 100 bytes needs a buffer of 101. One that does not
    // fit is not cut but reported as 0, with the buffer untouched.
    if (buffer == nullptr || bufferSize < 1 || m_answer.empty() || m_answer.size() >= size_t(bufferSize)) {
        return 0;
    }
    m_answer.copy(buffer, m_answer.size());
    buffer[m_answer.size()] = '\0';
    return static_cast<int>(m_answer.size());
}

bool CHttpJob::Run() {
    InitCurlOnce();
    return m_kind == kUpload ? Upload() : Download();
}

bool CHttpJob::Upload() {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        return false;
    }
    std::string answer;
    Transfer t{&Stopping(), &Progress()};
    t.answer = &answer;
    t.source = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    // Init looked at the path, possibly long before; this looks at the descriptor actually being
    // read, and its size is the length announced to curl.
    if (t.source < 0 || fstat(t.source, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (t.source >= 0) {
            close(t.source);
        }
        curl_easy_cleanup(curl);
        return false;
    }
    curl_mime* form = curl_mime_init(curl);
    curl_mimepart* part = curl_mime_addpart(form);
    curl_mime_name(part, "file");
    const size_t slash = m_path.rfind('/');
    // Only the last component is sent as the name, so the server does not learn the local folder.
    curl_mime_filename(part, slash == std::string::npos ? m_path.c_str() : m_path.c_str() + slash + 1);
    curl_mime_data_cb(part, static_cast<curl_off_t>(info.st_size), &OnSourceRead, nullptr, nullptr, &t);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    long status = 0;
    const CURLcode result = Perform(curl, m_url, &OnAnswer, t, status);
    // The form's read callback uses t and its descriptor, so form and descriptor are released only
    // after Perform has returned.
    curl_mime_free(form);
    curl_easy_cleanup(curl);
    close(t.source);
    // A line end after the path would otherwise land between the path and the checksum mark, or in
    // the address handed out.
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r' || answer.back() == ' ')) {
        answer.pop_back();
    }
    if (result != CURLE_OK || status != 200 || answer.empty()) {
        return false;
    }
    if (m_withChecksum) {
        answer += kChecksumMark + t.sum.Hex();
    }
    // Set only on success, so after a failure CopyAnswer keeps returning 0.
    std::lock_guard<std::mutex> lock(m_answerLock);
    m_answer = answer;
    return true;
}

bool CHttpJob::Download() {
    CPartialFile file;
    // Opened before any connection is made, so a folder that cannot be written fails without
    // asking the server.
    if (!file.Open(m_path)) {
        SetReceived(std::string(), file.Error());
        return false;
    }
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        return false;
    }
    Transfer t{&Stopping(), &Progress()};
    t.file = &file;
    t.expected = m_size;
    long status = 0;
    const CURLcode result = Perform(curl, m_url, &OnBody, t, status);
    curl_easy_cleanup(curl);
    // The bytes must be the ones the sender summed, whoever served them.
    const bool whole = result == CURLE_OK && status == 200 && !t.failedWrite && t.received == m_size &&
                       !m_checksum.empty() &&
                       sodium_memcmp(t.sum.Hex().data(), m_checksum.data(), m_checksum.size()) == 0;
    // If Commit is skipped or fails, the temporary file is removed when file goes out of scope.
    const bool ok = whole && file.Commit();
    SetReceived(file.FinalPath(), ok ? 0 : file.Error());
    return ok;
}
