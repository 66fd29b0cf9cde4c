// The times a benchmark program keeps per measured step, and its report lines against the goals.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace benchtimes {

// Nanoseconds per iteration, by step name.
inline std::map<std::string, double>& Times() {
    static std::map<std::string, double> times;
    return times;
}

inline void Record(const char* name, benchmark::State& state, std::chrono::steady_clock::time_point start) {
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (state.iterations() > 0)
        Times()[name] = ns / double(state.iterations());
}

inline void Report(const char* what, const char* key, double goalMs) {
    std::printf("%s: %.3f ms (goal <= %.0f ms)\n", what, Times()[key] / 1e6, goalMs);
}

}  // namespace benchtimes
