// The page client and its buffer, against the loopback server.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <thread>

#include "LoopbackHttpServer.h"
#include "core/workers/CHttpBuffer.h"
#include "core/workers/CWinHttpClient.h"
#include "win32/address_scope.h"

namespace {

// Runs CWinHttpClient against a loopback server, and checks address classification, URL splitting
// and the growing buffer on their own. The fixture routes pages in two encodings, a redirect,
// failures, a large page and one that does not finish by itself. A test sets the client's options,
// fetches, then compares the return value, the text and the last status, or asks the server what
// arrived. One client serves a whole test, so options carry over from call to call and the order
// of the calls matters.
class PageClient : public ::testing::Test {
protected:
    void SetUp() override {
        using Answer = LoopbackHttpServer::Answer;
        server_.Route("/utf8", Answer::Page("<html>库存 型号 LM358</html>", "text/html; charset=utf-8"));
        server_.Route("/gbk",
                      Answer::Page("<p>\xBF\xE2\xB4\xE6</p>", "text/html; charset=gbk"));  // 库存 in GBK
        server_.Route("/moved", Answer::Redirect(301, "/utf8"));
        server_.Route("/broken", Answer::Error(500));
        server_.Route("/cut", Answer::CutShort("only part", 5000));
        server_.Route("/big", Answer::Page(std::string(100001, 'b')));
        // Sends 11 of 100 declared bytes and then keeps the connection open, so a client goes on
        // waiting for the other 89.
        LoopbackHttpServer::Answer slow;
        slow.body = "first bytes";
        slow.declaredLength = 100;
        slow.holdAfterHeaders = true;
        server_.Route("/slow", slow);
    }

    LoopbackHttpServer server_;
    CWinHttpClient client_{L"Korvane test"};
};

TEST_F(PageClient, DecodesUtf8AndAnsiPagesAndFollowsRedirects) {
    std::wstring text;
    ASSERT_EQ(client_.GetPage(server_.WideUrl("/utf8"), text), 0);
    EXPECT_EQ(text, L"<html>库存 型号 LM358</html>");
    EXPECT_EQ(client_.LastStatus(), 200u);

    text.clear();
    ASSERT_EQ(client_.GetPage(server_.WideUrl("/moved"), text), 0);
    EXPECT_EQ(text, L"<html>库存 型号 LM358</html>");

    // A refused code page must leave the earlier setting in force. The GBK page then still comes
    // out wrong, which also shows that the charset in its Content-Type does not switch the
    // decoding.
    EXPECT_FALSE(client_.SetCodePage(3));  // still UTF-8
    ASSERT_EQ(client_.GetPage(server_.WideUrl("/gbk"), text), 0);
    EXPECT_NE(text, L"<p>库存</p>");
    // Decoding as ANSI turns the four bytes BF E2 B4 E6 into the two characters expected below.
    ASSERT_TRUE(client_.SetCodePage(CWinHttpClient::kDecodeAnsi));
    ASSERT_EQ(client_.GetPage(server_.WideUrl("/gbk"), text), 0);
    EXPECT_EQ(text, L"<p>库存</p>");

    // The body is plain ASCII, one character per byte, so a lost or repeated piece would show in
    // the length even with ANSI decoding still set.
    ASSERT_EQ(client_.GetPage(server_.WideUrl("/big"), text), 0);
    EXPECT_EQ(text.size(), 100001u);
}

TEST_F(PageClient, SendsTheHeaderLinesAndTheAgent) {
    std::wstring text;
    ASSERT_EQ(client_.GetWithHeader(server_.WideUrl("/utf8"), L"Referer: http://korvane.test/", text), 0);
    // The server keeps only the newest head per path, so it must be read before the next request
    // to /utf8.
    std::string head = server_.LastRequestHead("/utf8");
    EXPECT_NE(head.find("Referer: http://korvane.test/"), std::string::npos) << head;
    EXPECT_NE(head.find("User-Agent: Korvane test"), std::string::npos) << head;
    // An empty header line is accepted and the page is still fetched.
    ASSERT_EQ(client_.GetWithHeader(server_.WideUrl("/utf8"), L"", text), 0);
    // The empty entry must not keep X-Two from being sent. Written out as a line of its own it
    // would end the HTTP head early.
    ASSERT_EQ(client_.Get(server_.WideUrl("/utf8"), {L"X-One: 1", L"", L"X-Two: 2"}, text), 0);
    head = server_.LastRequestHead("/utf8");
    EXPECT_NE(head.find("X-One: 1"), std::string::npos);
    EXPECT_NE(head.find("X-Two: 2"), std::string::npos);
}

TEST_F(PageClient, FailuresLeaveTheTextAlone) {
    // The server is destroyed at the end of the inner block, so its former port refuses
    // connections.
    int closedPort = 0;
    {
        LoopbackHttpServer gone;
        closedPort = gone.Port();
    }
    // The status tells how far a request came. /cut has 200 because the status line arrived before
    // the body broke off, and 0 means that no reply was received. Since the client is shared, the
    // 0 right after the 200 shows that each call resets the status.
    struct Case {
        std::wstring url;
        int expected;
        DWORD status;
    } cases[] = {
        {server_.WideUrl("/missing"), CWinHttpClient::kResultBadStatus, 404},
        {server_.WideUrl("/broken"), CWinHttpClient::kResultBadStatus, 500},
        {server_.WideUrl("/cut"), ERROR_WINHTTP_CONNECTION_ERROR, 200},
        {L"not a url", CWinHttpClient::kResultBadUrl, 0},
        {L"ftp://127.0.0.1/x", CWinHttpClient::kResultBadUrl, 0},
        {L"http://127.0.0.1:" + std::to_wstring(closedPort) + L"/", ERROR_WINHTTP_CANNOT_CONNECT, 0},
    };
    for (const Case& c : cases) {
        // Filled beforehand, so that clearing the text or leaving a partial page in it would be
        // noticed.
        std::wstring text = L"before";
        EXPECT_EQ(client_.GetPage(c.url, text), c.expected) << c.url;
        EXPECT_EQ(text, L"before") << c.url;
        EXPECT_EQ(client_.LastStatus(), c.status) << c.url;
    }
}

TEST_F(PageClient, CancelStopsASlowServer) {
    std::wstring text = L"before";
    int result = -1;
    std::thread fetch([&] { result = client_.GetPage(server_.WideUrl("/slow"), text); });
    // Makes sure the request is in flight before it is cancelled. The server does not release the
    // answer here, so only Cancel can end the fetch.
    server_.WaitForRequests("/slow");
    client_.Cancel();
    // result and text belong to the other thread until this join.
    fetch.join();
    EXPECT_NE(result, 0);
    EXPECT_EQ(text, L"before");
    // The client works again afterwards.
    ASSERT_EQ(client_.GetPage(server_.WideUrl("/utf8"), text), 0);
}

// A client for addresses a page chose connects to no address of this machine or its network, by
// whichever name it is reached.
TEST_F(PageClient, PublicAddressesOnlyConnectsNowhereLocal) {
    client_.SetPublicAddressesOnly(true);
    // The name has to be resolved before it can be judged, so "localhost" shows that the check is
    // not made on the host's text alone.
    for (const std::string& host : {std::string("127.0.0.1"), std::string("localhost")}) {
        std::wstring text = L"kept";
        const std::string url = "http://" + host + ":" + std::to_string(server_.Port()) + "/utf8";
        EXPECT_EQ(client_.GetPage(std::wstring(url.begin(), url.end()), text), ERROR_WINHTTP_CANNOT_CONNECT)
            << host;
        EXPECT_EQ(text, L"kept");
    }
    // The error code alone could also mean a failed connection; the count shows that no request
    // reached the listening server.
    EXPECT_EQ(server_.RequestCount("/utf8"), 0);
    // Lifting the restriction makes the same page reachable again, and this is the first request
    // the server counts.
    client_.SetPublicAddressesOnly(false);
    std::wstring text;
    ASSERT_EQ(client_.GetPage(server_.WideUrl("/utf8"), text), 0);
    EXPECT_EQ(server_.RequestCount("/utf8"), 1);
}

TEST(AddressScope, OnlyUnicastAddressesOfThePublicInternetArePublic) {
    const struct {
        const char* address;
        bool isPublic;
    } cases[] = {
        {"8.8.8.8", true},
        {"93.184.216.34", true},
        {"172.32.0.1", true},
        {"127.0.0.1", false},
        {"127.255.255.254", false},
        {"0.0.0.0", false},
        {"10.1.2.3", false},
        {"172.16.0.1", false},
        {"172.31.255.255", false},
        {"192.168.1.1", false},
        {"169.254.169.254", false},
        {"100.64.0.1", false},
        {"224.0.0.1", false},
        {"255.255.255.255", false},
        {"2606:4700::1111", true},
        {"::", false},
        {"::1", false},
        {"::ffff:127.0.0.1", false},
        {"::ffff:8.8.8.8", true},
        {"fe80::1", false},
        {"fd00::1", false},
        {"fc00::1", false},
        {"ff02::1", false},
        {"64:ff9b::a9fe:a9fe", false},
        {"2002:c0a8:0101::1", false},
    };
    for (const auto& c : cases) {
        sockaddr_storage storage{};
        socklen_t length = 0;
        // Only IPv6 text contains a colon. sockaddr_storage is large enough and suitably aligned
        // for either family.
        if (std::string(c.address).find(':') == std::string::npos) {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
            v4->sin_family = AF_INET;
            ASSERT_EQ(inet_pton(AF_INET, c.address, &v4->sin_addr), 1) << c.address;
            length = sizeof(sockaddr_in);
        } else {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
            v6->sin6_family = AF_INET6;
            ASSERT_EQ(inet_pton(AF_INET6, c.address, &v6->sin6_addr), 1) << c.address;
            length = sizeof(sockaddr_in6);
        }
        EXPECT_EQ(win32::IsPublicInternetAddress(reinterpret_cast<sockaddr*>(&storage), length), c.isPublic)
            << c.address;
        // A length one byte short must give false even for a public address, so the length has to
        // be checked before the address counts.
        EXPECT_FALSE(win32::IsPublicInternetAddress(reinterpret_cast<sockaddr*>(&storage), length - 1))
            << c.address;
    }
}

TEST(CrackUrl, SplitsAddresses) {
    CWinHttpClient client(L"agent");
    // A missing port becomes the scheme's default, here 80, and a missing path stays empty instead
    // of becoming "/". The scheme is matched without regard to case while the host keeps its case,
    // user and password are dropped, and IPv6 brackets stay in the host. Port 99999 is refused
    // because ports end at 65535.
    struct Case {
        const wchar_t* url;
        bool ok;
        int scheme;
        int port;
        const wchar_t* host;
        const wchar_t* path;
    } cases[] = {
        {L"http://www.example.test/kuindex/12.html?x=1", true, INTERNET_SCHEME_HTTP, 80, L"www.example.test",
         L"/kuindex/12.html?x=1"},
        {L"HTTPS://Host.test:8443", true, INTERNET_SCHEME_HTTPS, 8443, L"Host.test", L""},
        {L"http://user:pw@127.0.0.1:81/a", true, INTERNET_SCHEME_HTTP, 81, L"127.0.0.1", L"/a"},
        {L"http://[::1]:8080/v6", true, INTERNET_SCHEME_HTTP, 8080, L"[::1]", L"/v6"},
        {L"http://host:99999/", false, 0, 0, L"", L""},
        {L"http://host:x/", false, 0, 0, L"", L""},
        {L"http:///path", false, 0, 0, L"", L""},
        {L"mailto:a@b", false, 0, 0, L"", L""},
        {L"", false, 0, 0, L"", L""},
    };
    for (const Case& c : cases) {
        // The outputs are compared only on success; what a failed call leaves in them is not fixed
        // by this test.
        int scheme = 0, port = 0;
        std::wstring host, path;
        ASSERT_EQ(client.CrackUrl(c.url, scheme, port, host, path), c.ok) << c.url;
        if (c.ok) {
            EXPECT_EQ(scheme, c.scheme) << c.url;
            EXPECT_EQ(port, c.port) << c.url;
            EXPECT_EQ(host, c.host) << c.url;
            EXPECT_EQ(path, c.path) << c.url;
        }
    }
}

TEST(HttpBuffer, GrowsInStepsAndZeroFills) {
    std::string chunk(4000, 'x');
    // Eight appends of 4000 fill the 32000 bytes exactly, so growth must start only when a byte no
    // longer fits, with no spare byte reserved for a terminator.
    CHttpBuffer exact(32000);
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(exact.Append(chunk.data(), chunk.size()));
    }
    EXPECT_EQ(exact.Used(), 32000u);
    EXPECT_EQ(exact.Capacity(), 32000u);  // no reallocation
    ASSERT_TRUE(exact.Append("y", 1));
    EXPECT_EQ(exact.Capacity(), 64000u);  // grown once
    EXPECT_EQ(exact.Data()[32000], 'y');
    EXPECT_EQ(exact.Data()[32001], 0);

    // Without a size given, the first append has to allocate. 50000 exceeds one step of 32000, and
    // the capacity becomes 82000.
    CHttpBuffer empty;
    std::string large(50000, 'z');
    ASSERT_TRUE(empty.Append(large.data(), large.size()));
    EXPECT_EQ(empty.Capacity(), 50000u + 32000u);  // a large append gets its own room and a step more
    EXPECT_EQ(empty.Data()[50000], 0);
    // A null pointer is fine when there is nothing to copy, and is refused with a length of 3.
    EXPECT_TRUE(empty.Append(nullptr, 0));
    EXPECT_FALSE(empty.Append(nullptr, 3));
    // Free gives up the memory as well as the count, so Data is null afterwards.
    empty.Free();
    EXPECT_EQ(empty.Used(), 0u);
    EXPECT_EQ(empty.Data(), nullptr);
}

}  // namespace
