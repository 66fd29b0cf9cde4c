#include "proto/ProtoRuntime.h"

#include <atomic>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/stubs/logging.h>

namespace {

// Every schema file of the build, in the order of the file names. The directory and trade files join
// the list once their generated code exists.
const char* const kSchemaFiles[] = {
    "ChatMsg.proto",
#if __has_include("CommunityMsg.pb.h")
    "CommunityMsg.proto",
#endif
#if __has_include("ContactMsg.pb.h")
    "ContactMsg.proto",
#endif
#if __has_include("DiscGroupMsg.pb.h")
    "DiscGroupMsg.proto",
#endif
    "DuplexMsg.proto",    "LbsMsg.proto", "LoginMsg.proto", "Msg.proto",
#if __has_include("OrganizeMsg.pb.h")
    "OrganizeMsg.proto",
#endif
#if __has_include("PushMsg.pb.h")
    "PushMsg.proto",
#endif
    "WebserverMsg.proto",
};

std::atomic<int> g_logLines{0};

void CountLogLine(google::protobuf::LogLevel, const char*, int, const std::string&) {
    ++g_logLines;
}

}  // namespace

void InstallProtocolLogHandler() {
    google::protobuf::SetLogHandler(&CountLogLine);
}

int ProtocolLogLineCount() {
    return g_logLines.load();
}

const std::vector<std::string>& ProtocolFileNames() {
    static const std::vector<std::string> names(std::begin(kSchemaFiles), std::end(kSchemaFiles));
    return names;
}

bool RegisterProtocolFiles() {
    InstallProtocolLogHandler();
    // Looking a file up builds it and every file it imports in the generated pool, so ChatMsg.proto
    // brings Msg.proto in first.
    const google::protobuf::DescriptorPool* pool = google::protobuf::DescriptorPool::generated_pool();
    bool allFound = true;
    for (const char* name : kSchemaFiles) {
        allFound = pool->FindFileByName(name) != nullptr && allFound;
    }
    return allFound;
}
