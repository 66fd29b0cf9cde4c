// How the program chooses what shows its windows: asked for a screen it cannot open, it says so in
// one line and ends with a failure instead of running where nobody can see or close it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/app/ProgramHarness.h"

namespace {

struct Outcome {
    int status = -1;
    std::string errors;
};

// The program started from a shell line with the given environment, and what it wrote to stderr.
Outcome StartWith(const programtest::ProgramFolderCopy& folder, const std::string& environment) {
    const std::string errors = folder.Folder() + "stderr.txt";
    const std::string command = "cd '" + folder.Folder() + "' && env -u DISPLAY -u WAYLAND_DISPLAY " + environment +
                                " timeout 20 ./Korvane 2>'" + errors + "' >/dev/null";
    Outcome run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (FILE* f = std::fopen(errors.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, f))
            run.errors += buffer;
        std::fclose(f);
    }
    return run;
}

}  // namespace

TEST(PresenterStart, AScreenAskedForButMissingIsSaidInOneLineAndTheProgramFails) {
    programtest::ProgramFolderCopy folder("nodisplay");
    for (const char* environment : {"KORVANE_DISPLAY=gtk", "KORVANE_DISPLAY= DISPLAY=:987"}) {
        SCOPED_TRACE(environment);
        const Outcome run = StartWith(folder, environment);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.status, 124) << "the program kept running without its screen";
        ASSERT_FALSE(run.errors.empty());
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
        EXPECT_EQ(run.errors.rfind("Korvane: ", 0), 0u) << run.errors;
    }
}
