// korvane-testserver [--fixture FILE] [--host 127.0.0.1] [--access-port N] [--login-port N]
//                    [--server-version TEXT] [--download-url URL] [--kept-message FROM:TO:FILE]...
// --kept-message keeps FILE's bytes as a chat message from member FROM to member TO, delivered when TO
// signs in: a colleague's huge or hostile message, to try a client with by hand.
// Prints "access <port>" and "login <port>" once both ports listen, then serves until killed.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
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
                 "[--kept-message FROM:TO:FILE]...\n");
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
        } else if (arg == "--kept-message") {
            testserver::Options::KeptMessage kept;
            char file[PATH_MAX] = "";
            if (std::sscanf(value, "%d:%d:%4095[^\n]", &kept.fromId, &kept.toId, file) != 3)
                return Usage();
            std::ifstream in(file, std::ios::binary);
            if (!in)
                return Usage();
            kept.content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            options.keptMessages.push_back(std::move(kept));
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
