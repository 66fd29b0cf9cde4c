// korvane-testserver [--fixture FILE] [--host 127.0.0.1] [--access-port N] [--login-port N]
//                    [--server-version TEXT] [--download-url URL] [--department-chain N]
//                    [--colleague-says FROM:TO:FILE]... [--file-folder DIR] [--file-port N]
//                    [--relay-port N] [--p2p-port N] [--refuse-direct 1]
// --department-chain N hangs a chain of N departments, one inside the other, under the top department:
// the fault of an organisation answer too deep for walks that recurse or go to the top per department.
// --colleague-says keeps the chat mark-up in FILE as a message from member FROM to member TO, handed
// over at TO's sign-in (to see what a hostile message does to the program).
// --file-folder keeps uploaded files there; --refuse-direct 1 refuses every direct transfer path, so
// transfers end on the relay.
// --web-port N also serves the web service's pages for the embedded browser (0: a free port, printed
// as "web <port>"); --web-autocall makes every page call window.external.NAME(ARG, ...) once loaded;
// --web-page-host sends the sign-in step on to another host name, a foreign origin for the program.
// The web pages take the stock upload on the same handler page as the file server.
// Prints "access <port>", "login <port>", then the file server's, relay's and rendezvous's ports
// ("file", "relay", "p2p"), the server-file lines naming them and the web port, once all listen;
// serves until killed.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/testserver/TestServer.h"
#include "tools/testserver/WebPageServer.h"

namespace {

std::string ProgramDir() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    path[n] = '\0';
    std::string dir(path);
    return dir.substr(0, dir.rfind('/'));
}

int Usage() {
    std::fprintf(stderr,
                 "usage: korvane-testserver [--fixture FILE] [--host 127.0.0.1] [--access-port N] "
                 "[--login-port N] [--server-version TEXT] [--download-url URL] "
                 "[--department-chain N] [--colleague-says FROM:TO:FILE]... [--file-folder DIR] "
                 "[--file-port N] [--relay-port N] [--p2p-port N] [--refuse-direct 1] [--web-port N] "
                 "[--web-autocall NAME:ARG,ARG]... [--web-page-host HOST]\n");
    return 2;
}

bool ParsePort(const char* text, uint16_t* port) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || value < 0 || value > 65535)
        return false;
    *port = static_cast<uint16_t>(value);
    return true;
}

// FROM:TO:FILE, the file read whole.
bool ParseColleagueMessage(const std::string& text, testserver::ColleagueMessage* message) {
    const size_t first = text.find(':');
    const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos)
        return false;
    message->fromId = std::atoi(text.substr(0, first).c_str());
    message->toId = std::atoi(text.substr(first + 1, second - first - 1).c_str());
    std::ifstream in(text.substr(second + 1), std::ios::binary);
    if (!in || message->fromId <= 0 || message->toId <= 0)
        return false;
    std::ostringstream whole;
    whole << in.rdbuf();
    message->markup = whole.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Ended by a signal, the server still stops and removes what it made (its file folder); every
    // thread it starts inherits the blocked set, so only the wait below takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (int stop : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&stopSignals, stop);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    testserver::Options options;
    std::string fixturePath = ProgramDir() + "/testserver/demo-company.xml";
    long chainDepth = 0;
    bool refuseDirect = false;
    testserver::WebPageOptions webOptions;
    bool serveWeb = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        if (arg == "--fixture") {
            fixturePath = value;
        } else if (arg == "--host") {
            options.host = value;
        } else if (arg == "--access-port") {
            if (!ParsePort(value, &options.accessPort))
                return Usage();
        } else if (arg == "--login-port") {
            if (!ParsePort(value, &options.loginPort))
                return Usage();
        } else if (arg == "--file-folder") {
            options.fileFolder = value;
        } else if (arg == "--file-port") {
            if (!ParsePort(value, &options.filePort))
                return Usage();
        } else if (arg == "--relay-port") {
            if (!ParsePort(value, &options.relayPort))
                return Usage();
        } else if (arg == "--p2p-port") {
            if (!ParsePort(value, &options.rendezvousPort))
                return Usage();
        } else if (arg == "--refuse-direct") {
            refuseDirect = std::strcmp(value, "1") == 0;
        } else if (arg == "--server-version") {
            options.serverVersion = value;
        } else if (arg == "--download-url") {
            options.downloadUrl = value;
        } else if (arg == "--department-chain") {
            char* end = nullptr;
            chainDepth = std::strtol(value, &end, 10);
            if (!end || *end != '\0' || chainDepth < 0 || chainDepth > 1000000)
                return Usage();
        } else if (arg == "--web-port") {
            if (!ParsePort(value, &webOptions.port))
                return Usage();
            serveWeb = true;
        } else if (arg == "--web-autocall") {
            webOptions.autoCalls.push_back(value);
        } else if (arg == "--web-page-host") {
            webOptions.pageHost = value;
        } else if (arg == "--colleague-says") {
            testserver::ColleagueMessage message;
            if (!ParseColleagueMessage(value, &message))
                return Usage();
            options.colleagueMessages.push_back(std::move(message));
        } else {
            return Usage();
        }
    }
    testserver::Fixture fixture;
    std::string error;
    if (!testserver::LoadFixture(fixturePath, &fixture, &error)) {
        std::fprintf(stderr, "korvane-testserver: %s\n", error.c_str());
        return 1;
    }
    if (chainDepth > 0 && testserver::AddDepartmentChain(&fixture, static_cast<int>(chainDepth)) == 0) {
        std::fprintf(stderr, "korvane-testserver: the fixture has no top department for the chain\n");
        return 1;
    }
    testserver::TestServer server(std::move(fixture), options);
    if (!server.Start(&error)) {
        std::fprintf(stderr, "korvane-testserver: %s\n", error.c_str());
        return 1;
    }
    server.Transfers().RefuseDirect(refuseDirect);
    // The site takes stock uploads on the file server's handler page, as the service's site does.
    webOptions.uploads = &server.Transfers().Files();
    testserver::WebPageServer web(webOptions);
    if (serveWeb && !web.Start(&error)) {
        std::fprintf(stderr, "korvane-testserver: %s\n", error.c_str());
        return 1;
    }
    std::printf("access %u\nlogin %u\n", server.AccessPort(), server.LoginPort());
    std::printf("file %u\nrelay %u\np2p %u\n%s", server.Transfers().FilePort(), server.Transfers().RelayPort(),
                server.Transfers().RendezvousPort(), server.Transfers().ServerFileLines().c_str());
    if (serveWeb)
        std::printf("web %u\n", web.Port());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    server.Stop();
    return 0;
}
