// The test server with the demo company, started on ephemeral loopback ports.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tools/testserver/TestServer.h"

inline std::unique_ptr<testserver::TestServer> StartDemoServer() {
    testserver::Fixture fixture;
    std::string error;
    EXPECT_TRUE(testserver::LoadFixture(
        std::string(KORVANE_SOURCE_DIR) + "/tools/testserver/demo-company.xml", &fixture, &error))
        << error;
    auto server = std::make_unique<testserver::TestServer>(fixture);
    EXPECT_TRUE(server->Start(&error)) << error;
    return server;
}
