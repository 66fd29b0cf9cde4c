// The demo company's test server for the contact tests, where the administrator keeps an outside
// group that new contacts can go into.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tools/testserver/Fixture.h"
#include "tools/testserver/TestServer.h"

namespace contactse2e {

inline constexpr int kAdmin = 1004;

inline std::unique_ptr<testserver::TestServer> StartContactsServer() {
    testserver::Fixture fixture;
    std::string error;
    EXPECT_TRUE(testserver::LoadFixture(
        std::string(KORVANE_SOURCE_DIR) + "/tools/testserver/demo-company.xml", &fixture, &error))
        << error;
    testserver::FixtureContactGroup customers;
    customers.ownerId = kAdmin;
    customers.groupId = 1;
    customers.type = 1;
    customers.name = "客户";
    fixture.contactGroups.push_back(customers);
    auto server = std::make_unique<testserver::TestServer>(fixture);
    EXPECT_TRUE(server->Start(&error)) << error;
    return server;
}

}  // namespace contactse2e
