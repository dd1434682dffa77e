#pragma once

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

// A Google Benchmark time in milliseconds.
inline double ToMilliseconds(double value, benchmark::TimeUnit unit) {
    switch (unit) {
    case benchmark::kNanosecond:
        return value / 1e6;
    case benchmark::kMicrosecond:
        return value / 1e3;
    case benchmark::kMillisecond:
        return value;
    case benchmark::kSecond:
        return value * 1e3;
    }
    return value;
}

// Google Benchmark's start-up with the repetitions of all benchmarks in a random interleaved
// order, so that a slow spell of the machine spreads over them instead of skewing the ratios;
// a --benchmark_enable_random_interleaving on the command line comes later and wins. False when
// the command line holds an argument the library does not know.
inline bool InitializeInterleaved(int argc, char** argv) {
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args{argv[0], interleave.data()};
    args.insert(args.end(), argv + 1, argv + argc);
    args.push_back(nullptr);
    int argCount = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&argCount, args.data());
    return !benchmark::ReportUnrecognizedArguments(argCount, args.data());
}
