// An upload to or a download from the file server over HTTP. An upload is a multipart POST of the file
// (field "file") to the upload page; the server answers with the stored file's path, to which an offline
// upload adds the checksum of what it sent ("#b2=" and 64 hex digits). A download is a GET of the path
// whose body must be exactly the expected size and have that checksum.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "CDrevonJob.h"

class CHttpJob : public CDrevonJob {
public:
    enum Kind { kUpload, kDownload };
    static constexpr size_t kMaxAnswerBytes = 2047;

    CHttpJob(Kind kind, UINT endMessage) : CDrevonJob(nullptr, 0, endMessage), m_kind(kind) {}
    // An offline upload's answer carries the checksum; a message file's address stays the server's.
    void AnswerWithChecksum() { m_withChecksum = true; }
    // The checksum a download must have.
    void ExpectChecksum(const std::string& hex) { m_checksum = hex; }
    // Takes the checksum off a file's address; what it returns is empty when there was none usable.
    static std::string SplitChecksum(std::string& path);
    ~CHttpJob() override;

    // path: the file to send or where to write (UTF-8); url: the full address; size: the download's.
    // False when the arguments cannot make a transfer.
    bool Init(const std::string& path, const std::string& url, uint64_t size, HWND window, int reportId);
    bool Initialised() const { return !m_url.empty(); }
    // The server's answer to a finished upload, copied NUL-terminated; its length, 0 when none.
    int CopyAnswer(char* buffer, int bufferSize) const;

    // The address on the server, built from the configured host and port, of an upload page or a path
    // the server gave; empty when host or port are unusable.
    static std::string Address(const std::string& host, int port, const std::string& path);

protected:
    bool Run() override;

private:
    bool Upload();
    bool Download();

    Kind m_kind;
    std::string m_path;
    std::string m_url;
    uint64_t m_size = 0;
    bool m_withChecksum = false;
    std::string m_checksum;
    mutable std::mutex m_answerLock;
    std::string m_answer;
};
