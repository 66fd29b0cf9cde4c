/*
 * Reads a stored stock file, remembers the lines of the last one that parsed and works out the
 * upload answer. An answer set by a test replaces the reply but not the recording, so last_ and
 * uploads_ still change.
 */
#include "tools/testserver/StockDesk.h"

#include <fstream>
#include <sstream>

#include "trade/upload/CStoreUploadFile.h"

namespace testserver {

std::string StockDesk::AnswerUpload(const std::string& localPath) {
    std::ifstream in(localPath, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::vector<std::vector<std::wstring>> lines;
    const bool read = in && CStoreUploadFile::Parse(bytes.str(), lines) && !lines.empty();
    std::lock_guard<std::mutex> guard(lock_);
    if (read) {
        last_ = lines;
        ++uploads_;
    }
    if (answer_)
        return *answer_;
    // The field line is not a stock row: four lines answer "3".
    return read ? std::to_string(lines.size() - 1) : "-1";
}

void StockDesk::SetUploadAnswer(std::optional<std::string> answer) {
    std::lock_guard<std::mutex> guard(lock_);
    answer_ = std::move(answer);
}

std::vector<std::vector<std::wstring>> StockDesk::LastUpload() const {
    std::lock_guard<std::mutex> guard(lock_);
    return last_;
}

}  // namespace testserver
