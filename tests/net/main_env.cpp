// Parse failures are expected in these tests: keep the protocol runtime's log off the terminal.
#include <gtest/gtest.h>

#include "proto/ProtoRuntime.h"

namespace {

struct QuietProtocolLog : ::testing::Environment {
    void SetUp() override { InstallProtocolLogHandler(); }
};

const auto* const kQuiet = ::testing::AddGlobalTestEnvironment(new QuietProtocolLog);

}  // namespace
