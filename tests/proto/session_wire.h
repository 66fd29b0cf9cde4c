// Byte helpers shared by the session and chat message tests.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

// POSIX leaves this declaration to the program; it lets the child inherit our environment.
extern char** environ;

namespace session_testing {

// "08 2a" -> the two bytes 0x08 0x2A.
inline std::string Bytes(const char* hex) {
    std::string bytes;
    // Holds the first digit of a pair, or -1 while none is waiting.
    int high = -1;
    for (const char* p = hex; *p != '\0'; ++p) {
        int digit = -1;
        if (*p >= '0' && *p <= '9') {
            digit = *p - '0';
        } else if (*p >= 'a' && *p <= 'f') {
            digit = *p - 'a' + 10;
        } else if (*p >= 'A' && *p <= 'F') {
            digit = *p - 'A' + 10;
        }
        // Anything that is not a hex digit is skipped without dropping a waiting digit, so spacing
        // is free.
        if (digit < 0) {
            continue;
        }
        if (high < 0) {
            high = digit;
        } else {
            // For 2A, high is 2 and digit is 10, and 2 << 4 | 10 gives 0x2A. A last digit without
            // a partner adds no byte.
            bytes.push_back(static_cast<char>(high << 4 | digit));
            high = -1;
        }
    }
    return bytes;
}

// The reverse of Bytes, in lower case with single spaces, so failures print readably.
inline std::string HexOf(const std::string& bytes) {
    std::string text;
    // Room for a space, two digits and the terminating zero.
    char pair[4];
    // Unsigned matters: a negative char would be widened and print as ffffffff instead of ff.
    for (unsigned char byte : bytes) {
        std::snprintf(pair, sizeof(pair), text.empty() ? "%02x" : " %02x", byte);
        text += pair;
    }
    return text;
}

// Runs the real protobuf compiler on our schema file to decode `wire` as `type`; the text it prints, or
// "<protoc failed>" when it refuses the input. Small inputs only: both pipes are served by one poll loop.
inline std::string DecodeWithProtoc(const std::string& schemaFile, const std::string& type,
                                    const std::string& wire) {
    // This setting applies to the whole process and stays after the return. With it, writing to a
    // closed pipe returns an error instead of ending the test program.
    std::signal(SIGPIPE, SIG_IGN);  // protoc may stop reading early on input it refuses
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
        return "<protoc failed>";
    }
    const std::string protoPath = std::string("--proto_path=") + KORVANE_SOURCE_DIR + "/proto";
    const std::string decode = "--decode=" + type;
    // The pointers refer to the strings above, which must stay alive until the spawn call returns.
    char* argv[] = {const_cast<char*>("/usr/bin/protoc"), const_cast<char*>(protoPath.c_str()),
                    const_cast<char*>(decode.c_str()), const_cast<char*>(schemaFile.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in this order, so the pipes become its standard input and
    // output before the unused ends are closed.
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // If the child kept the write end of its own input, it would never see the end of that input
    // and would wait forever.
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    // Our copy must go as well, or the read below would never report the end of the output.
    close(fromChild[1]);
    if (spawned != 0) {
        close(toChild[1]);
        close(fromChild[0]);
        return "<protoc failed>";
    }
    size_t written = 0;
    // Closing at once is how an empty message is sent. The -1 marks the end as closed from here
    // on.
    if (wire.empty()) {
        close(toChild[1]);
        toChild[1] = -1;
    }
    std::string output;
    for (;;) {
        // The output pipe comes first, so passing a count of 1 leaves out the closed input pipe.
        pollfd fds[2] = {{fromChild[0], POLLIN, 0}, {toChild[1], POLLOUT, 0}};
        if (poll(fds, toChild[1] < 0 ? 1 : 2, -1) < 0) {
            break;
        }
        // Errors count as ready too: the write then fails and the branch closes the pipe, where
        // ignoring them would make poll return again and again.
        if (toChild[1] >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(toChild[1], wire.data() + written, wire.size() - written);
            written += n > 0 ? static_cast<size_t>(n) : 0;
            if (n <= 0 || written == wire.size()) {
                close(toChild[1]);
                toChild[1] = -1;
            }
        }
        // A hang-up without data also leads to read, which returns 0 and ends the loop.
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char chunk[4096];
            const ssize_t n = read(fromChild[0], chunk, sizeof(chunk));
            if (n <= 0) {
                break;
            }
            output.append(chunk, static_cast<size_t>(n));
        }
    }
    if (toChild[1] >= 0) {
        close(toChild[1]);
    }
    close(fromChild[0]);
    int status = 0;
    // Collects the child so that no zombie process remains, and provides the exit status that
    // decides whether the output counts.
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? output : "<protoc failed>";
}

}  // namespace session_testing
