// A small driver for fuzz targets when the compiler has no libFuzzer runtime (g++): it runs every seed
// given on the command line (files, or folders of files), then random mutations of them until the time
// or run budget is spent. Sanitizers report what a run breaks. Accepts the libFuzzer flags it needs:
//   target [-max_total_time=SECONDS] [-runs=N] [-seed=N] [-max_len=BYTES] PATH...
#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// The fuzz target linked with this driver defines this function. C linkage keeps the name
// unmangled, so the call here matches that definition.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Input = std::vector<uint8_t>;

struct Options {
    double maxSeconds = 5;
    // A negative limit leaves the number of runs open, so time alone ends the loop; 0 runs the
    // seeds and no mutations.
    long maxRuns = -1;
    unsigned seed = 1;
    size_t maxLength = 4096;
    std::vector<std::string> paths;
};

bool ReadFlag(const char* arg, const char* name, std::string* value) {
    size_t length = std::strlen(name);
    // A matching prefix proves that arg has at least length characters, so arg[length] is at worst
    // the terminator. With "-runs=100" and "-runs", length is 5, arg[5] is '=' and the value
    // becomes "100"; a bare "-runs" is refused.
    if (std::strncmp(arg, name, length) != 0 || arg[length] != '=') {
        return false;
    }
    *value = arg + length + 1;
    return true;
}

// An argument that starts with '-' and matches no flag here is ignored, so a command line with
// further libFuzzer options still runs. Text that is no number reads as 0.
Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string value;
        if (ReadFlag(argv[i], "-max_total_time", &value)) {
            options.maxSeconds = std::atof(value.c_str());
        } else if (ReadFlag(argv[i], "-runs", &value)) {
            options.maxRuns = std::atol(value.c_str());
        } else if (ReadFlag(argv[i], "-seed", &value)) {
            options.seed = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (ReadFlag(argv[i], "-max_len", &value)) {
            options.maxLength = static_cast<size_t>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (argv[i][0] != '-') {
            options.paths.push_back(argv[i]);
        }
    }
    return options;
}

void CollectSeeds(const std::string& path, std::vector<Input>* seeds) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        return;
    }
    if (S_ISDIR(info.st_mode)) {
        DIR* folder = opendir(path.c_str());
        if (folder == nullptr) {
            return;
        }
        while (dirent* entry = readdir(folder)) {
            // Skipping names with a leading dot leaves out "." and "..", which would otherwise
            // make the recursion go round forever; hidden files are left out with them.
            if (entry->d_name[0] != '.') {
                CollectSeeds(path + "/" + entry->d_name, seeds);
            }
        }
        closedir(folder);
        return;
    }
    std::ifstream in(path, std::ios::binary);
    seeds->emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Run(const Input& input) {
    LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
}

// Copies a random seed, or starts empty without seeds, and applies one to four random changes. All
// choices come from the one generator, so the same -seed over the same list of seeds repeats the
// same sequence.
Input Mutate(const std::vector<Input>& seeds, std::mt19937* random, size_t maxLength) {
    Input input = seeds.empty() ? Input() : seeds[(*random)() % seeds.size()];
    int steps = 1 + static_cast<int>((*random)() % 4);
    for (int step = 0; step < steps; ++step) {
        switch ((*random)() % 6) {
            case 0:  // flip one bit
                // An empty input has no byte to change, and the modulo below would divide by zero.
                if (!input.empty()) {
                    input[(*random)() % input.size()] ^= static_cast<uint8_t>(1u << ((*random)() % 8));
                }
                break;
            case 1:  // set a byte to an interesting value
                if (!input.empty()) {
                    static const uint8_t kValues[] = {0x00, 0x01, 0x7F, 0x80, 0xEE, 0xFF};
                    input[(*random)() % input.size()] = kValues[(*random)() % sizeof kValues];
                }
                break;
            case 2:  // insert random bytes
                if (input.size() < maxLength) {
                    // The + 1 allows a position just past the last byte, so bytes can also be
                    // added at the end.
                    size_t at = input.empty() ? 0 : (*random)() % (input.size() + 1);
                    size_t count = 1 + (*random)() % 8;
                    for (size_t i = 0; i < count; ++i) {
                        // The position is worked out from the index each time because an insertion
                        // can invalidate iterators.
                        input.insert(input.begin() + static_cast<long>(at),
                                     static_cast<uint8_t>((*random)()));
                    }
                }
                break;
            case 3:  // erase a run
                if (!input.empty()) {
                    size_t at = (*random)() % input.size();
                    // The run stays inside the input: with 10 bytes and at = 7, count is 1 to 3.
                    size_t count = 1 + (*random)() % (input.size() - at);
                    input.erase(input.begin() + static_cast<long>(at),
                                input.begin() + static_cast<long>(at + count));
                }
                break;
            case 4:  // append another seed
                if (!seeds.empty()) {
                    const Input& other = seeds[(*random)() % seeds.size()];
                    input.insert(input.end(), other.begin(), other.end());
                }
                break;
            default:  // truncate
                if (!input.empty()) {
                    input.resize((*random)() % input.size());
                }
                break;
        }
    }
    // The steps may overshoot, so the limit is applied once at the end: 4095 bytes plus an
    // insertion of 8 make 4103, cut back to 4096.
    if (input.size() > maxLength) {
        input.resize(maxLength);
    }
    return input;
}

}  // namespace

int main(int argc, char** argv) {
    Options options = ParseOptions(argc, argv);
    std::vector<Input> seeds;
    for (const std::string& path : options.paths) {
        CollectSeeds(path, &seeds);
    }
    for (const Input& seed : seeds) {
        Run(seed);
    }
    std::mt19937 random(options.seed);
    // The clock starts after the seeds have run, so they take nothing from the time budget, and
    // fractions of a second count.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(options.maxSeconds);
    long runs = 0;
    // The time is checked between runs, so a slow run is finished rather than broken off.
    while ((options.maxRuns < 0 || runs < options.maxRuns) && std::chrono::steady_clock::now() < deadline) {
        Run(Mutate(seeds, &random, options.maxLength));
        ++runs;
    }
    std::printf("standalone fuzz: %zu seeds, %ld mutated runs\n", seeds.size(), runs);
    return 0;
}
