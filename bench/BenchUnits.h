#pragma once

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <unistd.h>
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

// Shows the usual console table and keeps the median of every benchmark for the summary.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter()
        : benchmark::ConsoleReporter(::isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        benchmark::ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate &&
                run.aggregate_name == "median") {
                medianMs_[run.run_name.function_name] =
                    ToMilliseconds(run.GetAdjustedRealTime(), run.time_unit);
            }
        }
    }

    // -1 when it did not run.
    double MedianMs(const std::string& name) const {
        const auto it = medianMs_.find(name);
        return it == medianMs_.end() ? -1 : it->second;
    }

private:
    std::map<std::string, double> medianMs_;
};

// A benchmark's main: a Qt Core application (the song lists are item models and want one), then
// `run`. Qt gets a copy of the program name only, so that Google Benchmark can take its flags out
// of argv. An exception ends the run with its message, after `name`, and status 1.
inline int RunWithCoreApplication(int argc, char** argv, const char* name,
                                  int (*run)(int, char**)) {
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    const QCoreApplication app(qtArgc, qtArgv);
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return 1;
    }
}
