// korvane-testserver [--fixture FILE] [--host 127.0.0.1] [--access-port N] [--login-port N]
//                    [--server-version TEXT] [--download-url URL] [--department-chain N]
// --department-chain N hangs a chain of N departments, one inside the other, under the top department:
// the fault of an organisation answer too deep for walks that recurse or go to the top per department.
// Prints "access <port>" and "login <port>" once both ports listen, then serves until killed.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/testserver/TestServer.h"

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
                 "[--department-chain N]\n");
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

}  // namespace

int main(int argc, char** argv) {
    testserver::Options options;
    std::string fixturePath = ProgramDir() + "/testserver/demo-company.xml";
    long chainDepth = 0;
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
        } else if (arg == "--server-version") {
            options.serverVersion = value;
        } else if (arg == "--download-url") {
            options.downloadUrl = value;
        } else if (arg == "--department-chain") {
            char* end = nullptr;
            chainDepth = std::strtol(value, &end, 10);
            if (!end || *end != '\0' || chainDepth < 0 || chainDepth > 1000000)
                return Usage();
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
    if (!server.Listen(&error)) {
        std::fprintf(stderr, "korvane-testserver: %s\n", error.c_str());
        return 1;
    }
    std::printf("access %u\nlogin %u\n", server.AccessPort(), server.LoginPort());
    std::fflush(stdout);
    server.RunLoop();
    return 0;
}
