// Benchmark of one random pick (RandomFill: the song that plays when the queue runs dry, and
// Random 5's pick).
//
// Builds sorted song lists in memory (10,000 and 100,000 songs with generated names, as a load
// leaves them) and measures with Google Benchmark, with a full window of recently played songs
// (50 songs that played, spread over the list):
//   next/N        the pick after a song change: one more song has played since the last pick,
//                 the song list is as it was (what happens at every end of a song)
//   cold/N        the same pick right after a change of the song list, so that every song kept
//                 out is searched for again
//   chain/N       a cold pick with 24 songs failed in the chain as well (the most before
//                 playback stops)
//   random5/N     one pick of Random 5 after a song change, with ten songs queued
// Each pick reseeds the random source from the clock, as the program does. At the end it prints
// the medians and the goal with PASS or MISS. It is a measurement, not a test: it exits 0
// whether the goal is met or not. Google Benchmark's own flags work.

#include "BenchUnits.h"
#include "core/library/SongList.h"
#include "core/playback/Random.h"
#include "core/playback/RandomFill.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSmallList = 10'000;
constexpr int kLargeList = 100'000;
constexpr int kRepetitions = 9;
constexpr double kPickGoalMs = 0.1; // one pick over 100,000 songs with a full window

const char* const kWords[] = {"Love",  "Night", "Heart",   "Dance",  "Fire",   "Rain",
                              "Dream", "Other", "Weather", "Gone",   "Blue",   "Road",
                              "River", "Stone", "Golden",  "Shadow", "Light",  "City",
                              "Angel", "Sky",   "Wild",    "Sweet",  "Little", "Time"};

// A sorted song list of `size` entries "Artist - Title" (about five songs per artist).
class SongListInMemory {
public:
    explicit SongListInMemory(int size) {
        std::mt19937 rng(static_cast<std::uint32_t>(size));
        const auto word = [&rng] { return std::string(kWords[rng() % std::size(kWords)]); };
        const zephorn::SongList::BulkAdd bulk(list_);
        list_.Reserve(size);
        for (int i = 0; i < size; ++i) {
            list_.Add(word() + " " + word() + " " + std::to_string(i / 5) + " - " + word() + " " +
                      word() + " " + std::to_string(i));
        }
    }
    zephorn::SongList& List() noexcept { return list_; }
    // A change of the song list that leaves it as it was.
    void Touch() { list_.Put(0, list_.Strings(0)); }

private:
    zephorn::SongList list_{zephorn::SongList::Order::Sorted};
};

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

enum class Kind { Next, Cold, Chain, Random5 };

void BenchPick(benchmark::State& state, SongListInMemory& songs, Kind kind) {
    zephorn::SongList& list = songs.List();
    zephorn::ClockRandom random;
    zephorn::RandomFill fill(random, list);
    std::mt19937 spread(1);
    const auto anySong = [&] { return list.Strings(static_cast<int>(spread() % list.Count())); };
    for (int i = 0; i < zephorn::RandomFill::kMaxWindow; ++i) {
        fill.Played(anySong());
    }
    if (kind == Kind::Chain) {
        for (int i = 0; i < 24; ++i) {
            fill.ChainFailed(anySong());
        }
    }
    zephorn::SongList queue(zephorn::SongList::Order::Unsorted);
    for (int i = 0; i < 10; ++i) {
        queue.Add(anySong());
    }
    int picked = fill.PickNext(true).index;
    for (auto _ : state) {
        // Not timed: the song picked last starts, and for a cold pick the list changes.
        fill.Played(list.Strings(picked));
        if (kind == Kind::Cold || kind == Kind::Chain) {
            songs.Touch();
        }
        const auto start = Clock::now();
        if (kind == Kind::Random5) {
            fill.Reseed();
            picked = fill.PickToQueue(queue);
        } else {
            picked = fill.PickNext(true).index;
        }
        const auto stop = Clock::now();
        benchmark::DoNotOptimize(picked);
        state.SetIterationTime(Seconds(stop - start));
    }
}

struct Variant {
    const char* name;
    Kind kind;
};
constexpr Variant kVariants[] = {
    {"next", Kind::Next}, {"cold", Kind::Cold}, {"chain", Kind::Chain}, {"random5", Kind::Random5}};

std::string Name(const Variant& variant, int size) {
    return std::string(variant.name) + "/" + std::to_string(size);
}

int Run(int argc, char** argv) {
    if (!InitializeInterleaved(argc, argv)) {
        return 1;
    }
    SongListInMemory small(kSmallList);
    SongListInMemory large(kLargeList);
    for (SongListInMemory* songs : {&small, &large}) {
        for (const Variant& variant : kVariants) {
            const std::string name = Name(variant, songs->List().Count());
            benchmark::RegisterBenchmark(name.c_str(),
                                         [songs, kind = variant.kind](benchmark::State& state) {
                                             BenchPick(state, *songs, kind);
                                         })
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond)
                ->MinTime(0.2)
                ->Repetitions(kRepetitions)
                ->ReportAggregatesOnly(true);
        }
    }
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nOne random pick with a full window, medians of %d repetitions (wall time)\n",
                kRepetitions);
    std::printf("  %-10s %12s %12s   %s\n", "pick", "10,000", "100,000", "100,000 <= 0.1 ms");
    for (const Variant& variant : kVariants) {
        const double smallMs = reporter.MedianMs(Name(variant, kSmallList));
        const double largeMs = reporter.MedianMs(Name(variant, kLargeList));
        std::printf("  %-10s %9.4f ms %9.4f ms   %s\n", variant.name, smallMs, largeMs,
                    largeMs < 0 ? "n/a" : (largeMs <= kPickGoalMs ? "PASS" : "MISS"));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return RunWithCoreApplication(argc, argv, "bench_random", Run);
}
