// The company service's stock desk in the test server: it takes stock upload files on the file server's
// upload handler page and answers as the service does (the number of stock rows taken, "-1" for a file
// it cannot read, or an answer a test sets), and counts the stock refresh requests (1608).
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace testserver {

class StockDesk {
public:
    static constexpr const char* kUploadPage = "upload_store_service.ashx";

    // The answer of an upload handled now.
    std::string AnswerUpload(const std::string& localPath);
    // Answers every later upload with this text instead (empty: no answer text at all).
    void SetUploadAnswer(std::optional<std::string> answer);

    // The lines of the last stock file taken (the field line first), and how many were taken.
    std::vector<std::vector<std::wstring>> LastUpload() const;
    int Uploads() const { return uploads_.load(); }

    void CountRefresh() { ++refreshes_; }
    int Refreshes() const { return refreshes_.load(); }

private:
    mutable std::mutex lock_;
    std::vector<std::vector<std::wstring>> last_;
    std::optional<std::string> answer_;
    std::atomic<int> uploads_{0};
    std::atomic<int> refreshes_{0};
};

}  // namespace testserver
