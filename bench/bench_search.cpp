// Benchmark of one search pass (SongSearch::SearchTimerFired, what Timer2 runs).
//
// Builds two song lists in memory (10,000 and 100,000 songs: Song objects with generated
// artists and titles, their display names in the sorted song list LBFilename), then measures
// with Google Benchmark, for each search method and for two queries:
//   little  "zephyr": a word planted in one title in a thousand (about 0.1 % of the songs)
//   much    "the": found in about half of the songs, as a word or inside one ("Other")
// one search pass: every song list entry read and compared, the results copied into LBSearch.
// The edit that precedes a search (which empties LBSearch) is not timed. The search keeps the
// song list's texts folded for comparison and folds them again after the list changes; the
// first pass after a change is measured on its own (first/N: an entry's text put again, then
// the intelligent search for "zephyr").
// At the end it prints the medians, the number of results, the 100,000 / 10,000 ratios and
// each goal with PASS or MISS. It is a measurement, not a test: it exits 0 whether the goals are
// met or not. Google Benchmark's own flags work (--benchmark_filter=..., ...).

#include "BenchUnits.h"
#include "base/ErrorLog.h"
#include "base/ProgressSink.h"
#include "base/StatusSink.h"
#include "core/library/Library.h"
#include "core/library/SongNames.h"
#include "core/playback/PlayQueue.h"
#include "core/playback/Random.h"
#include "core/playback/RandomFill.h"
#include "core/search/SongSearch.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsFile.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using zephorn::SearchMethod;

constexpr int kSmallList = 10'000;
constexpr int kLargeList = 100'000;
constexpr int kRepetitions = 9;

// The goals.
constexpr double kSmallPassGoalMs = 2.0; // one pass over 10,000 songs
constexpr double kGrowthGoal = 12.0;     // pass(100k) / pass(10k); 10 is exactly linear

constexpr std::string_view kRareWord = "Zephyr";

struct Query {
    const char* name;
    const char* text;
};
constexpr std::array<Query, 2> kQueries = {{{"little", "zephyr"}, {"much", "the"}}};

struct Method {
    const char* name;
    SearchMethod method;
};
constexpr std::array<Method, 3> kMethods = {{{"whole", SearchMethod::Whole},
                                             {"partial", SearchMethod::Partial},
                                             {"intelligent", SearchMethod::Intelligent}}};

// ---------------------------------------------------------------------------------------------
// The songs

const std::vector<std::string_view> kWords = {
    "Love",     "Night",  "Heart",   "Dance",   "Fire",    "Rain",     "Summer", "Dream",
    "Other",    "Mother", "Weather", "Brother", "Feather", "Together", "Gone",   "Blue",
    "Midnight", "Road",   "River",   "Stone",   "Golden",  "Shadow",   "Light",  "City",
    "Baby",     "Girl",   "Boy",     "Tonight", "Forever", "Dreams",   "Angel",  "Sky",
    "Wild",     "Sweet",  "Crazy",   "Little",  "Big",     "Paradise", "Time",   "World",
    "Radio",    "Star",   "Moon",    "Sun",     "Train",   "Rock",     "Roll",   "Soul",
    "Queen",    "King",   "Ocean",   "Desert",  "Winter",  "Spring",   "Fall",   "Echo",
    "Electric", "Magic",  "Silver",  "Velvet",  "Thunder", "Storm",    "Wind",   "Heat",
};

class Rng {
public:
    explicit Rng(std::uint32_t seed) : engine_(seed) {}
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(engine_()) % n; }
    bool OneIn(std::size_t n) { return Below(n) == 0; }

private:
    std::mt19937 engine_;
};

// Words of the vocabulary, starting with `first` when given, while they fit in 30 bytes.
std::string Words(Rng& rng, std::size_t count, std::string_view first = {}) {
    std::string text(first);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view word = kWords[rng.Below(kWords.size())];
        if (text.size() + 1 + word.size() > zephorn::kNameWidth) {
            break;
        }
        if (!text.empty()) {
            text.push_back(' ');
        }
        text.append(word);
    }
    return text;
}

// `size` songs of about size/5 artists, a third of them "The ...", in the sorted song list of
// a library of its own (with the queue the search needs), as a load leaves it.
class SongListInMemory {
public:
    explicit SongListInMemory(int size)
        : log_("/nonexistent/zephornlog.txt"), settingsFile_("/nonexistent/zephorn.ini", log_) {
        settings_.loadDefaults();
        Rng rng(static_cast<std::uint32_t>(size));
        std::vector<std::string> artists(static_cast<std::size_t>(size / 5 + 1));
        for (std::string& artist : artists) {
            artist = Words(rng, 1 + rng.Below(3), rng.OneIn(3) ? "The" : "");
        }
        zephorn::SongList& songList = library_.SongsByName();
        const zephorn::SongList::BulkAdd bulk(songList);
        for (int i = 0; i < size; ++i) {
            zephorn::Song& song = songs_.emplace_back("/music/song" + std::to_string(i) + ".mp3");
            song.SetArtist(artists[rng.Below(artists.size())]);
            const bool rare = rng.OneIn(1000);
            song.SetTitle(Words(rng, 1 + rng.Below(4), rare ? kRareWord : ""));
            songList.AddObject(zephorn::DisplayName(song), &song);
        }
    }

    zephorn::SongSearch& Search() noexcept { return search_; }
    // A change of the song list that leaves it as it was: the search must fold it again.
    void Touch() {
        zephorn::SongList& songList = library_.SongsByName();
        songList.Put(0, songList.Strings(0));
    }
    zephorn::Settings& Options() noexcept { return settings_; }
    int Count() { return library_.SongsByName().Count(); }

private:
    class NoTimer final : public zephorn::SearchTimer {
    public:
        void Start() override { active_ = true; }
        void Stop() override { active_ = false; }
        bool IsActive() const override { return active_; }

    private:
        bool active_ = false;
    };
    class NoStatus final : public zephorn::StatusSink {
    public:
        void ShowStatusMessage(std::string_view) override {}
    };
    class NoStarter final : public zephorn::SongStarter {
    public:
        void StartFirstSong() override {}
        void FinishSong() override {}
    };

    zephorn::ErrorLog log_;
    zephorn::Settings settings_;
    zephorn::SettingsFile settingsFile_;
    zephorn::NoProgress progress_;
    zephorn::Library library_{settings_, settingsFile_, progress_};
    std::deque<zephorn::Song> songs_;
    NoStatus status_;
    zephorn::ClockRandom random_;
    zephorn::RandomFill fill_{random_, library_.SongsByName()};
    NoStarter starter_;
    zephorn::PlayQueue queue_{library_, settings_, status_, fill_, starter_};
    NoTimer searchTimer_;
    NoTimer clearTimer_;
    zephorn::SongSearch search_{library_, settings_, queue_, searchTimer_, clearTimer_};
};

// ---------------------------------------------------------------------------------------------
// What is measured

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The number of results of each benchmark (the same in every iteration).
std::map<std::string, int> resultCounts;

void BenchSearchPass(benchmark::State& state, SongListInMemory& list, SearchMethod method,
                     const char* query, const std::string& name, bool afterChange) {
    zephorn::SongSearch& search = list.Search();
    list.Options().SearchType = method;
    int results = 0;
    for (auto _ : state) {
        search.ClearClicked(); // an edit: LBSearch empties; not timed
        search.TextChanged(query);
        if (afterChange) {
            list.Touch();
        }
        const auto start = Clock::now();
        search.SearchTimerFired();
        const auto stop = Clock::now();
        state.SetIterationTime(Seconds(stop - start));
        results = search.ResultsEnabled() ? search.Results().Count() : 0;
    }
    resultCounts[name] = results;
    state.SetItemsProcessed(state.iterations() * list.Count());
    state.counters["results"] = results;
}

// ---------------------------------------------------------------------------------------------
// Results

std::string Name(const Method& method, const Query& query, int size) {
    return std::string("search/") + method.name + "/" + query.name + "/" + std::to_string(size);
}

std::string FirstName(int size) {
    return "first/" + std::to_string(size);
}

const char* Verdict(bool known, bool met) {
    return !known ? "n/a" : (met ? "PASS" : "MISS");
}

int Run(int argc, char** argv) {
    if (!InitializeInterleaved(argc, argv)) {
        return 1;
    }

    const auto madeAt = Clock::now();
    SongListInMemory small(kSmallList);
    SongListInMemory large(kLargeList);
    std::printf("Song lists of %d and %d songs made in %.2f s\n", small.Count(), large.Count(),
                Seconds(Clock::now() - madeAt));

    for (SongListInMemory* list : {&small, &large}) {
        for (const Method& method : kMethods) {
            for (const Query& query : kQueries) {
                const std::string name = Name(method, query, list->Count());
                benchmark::RegisterBenchmark(name.c_str(),
                                             [list, method, query, name](benchmark::State& state) {
                                                 BenchSearchPass(state, *list, method.method,
                                                                 query.text, name, false);
                                             })
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond)
                    ->MinTime(0.2)
                    ->Repetitions(kRepetitions)
                    ->ReportAggregatesOnly(true);
            }
        }
        const std::string first = FirstName(list->Count());
        benchmark::RegisterBenchmark(first.c_str(),
                                     [list, first](benchmark::State& state) {
                                         BenchSearchPass(state, *list, SearchMethod::Intelligent,
                                                         kQueries[0].text, first, true);
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.2)
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true);
    }

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nOne search pass, medians of %d repetitions (wall time)\n", kRepetitions);
    std::printf("  %-20s %10s %8s %10s %8s %8s   %-14s %-14s\n", "method/query", "10,000",
                "results", "100,000", "results", "ratio", "10k <= 2 ms", "ratio <= 12");
    for (const Method& method : kMethods) {
        for (const Query& query : kQueries) {
            const std::string smallName = Name(method, query, kSmallList);
            const std::string largeName = Name(method, query, kLargeList);
            const double smallMs = reporter.MedianMs(smallName);
            const double largeMs = reporter.MedianMs(largeName);
            const bool known = smallMs > 0 && largeMs > 0;
            const double ratio = known ? largeMs / smallMs : 0;
            const std::string label = std::string(method.name) + "/" + query.name;
            std::printf("  %-20s %7.3f ms %8d %7.2f ms %8d %8.2f   %-14s %-14s\n", label.c_str(),
                        smallMs, resultCounts[smallName], largeMs, resultCounts[largeName], ratio,
                        Verdict(smallMs > 0, smallMs <= kSmallPassGoalMs),
                        Verdict(known, ratio <= kGrowthGoal));
        }
    }
    const double firstSmall = reporter.MedianMs(FirstName(kSmallList));
    const double firstLarge = reporter.MedianMs(FirstName(kLargeList));
    std::printf("\nFirst pass after a change of the song list (intelligent/little, for "
                "information)\n");
    std::printf("  %-20s %7.3f ms %8s %7.2f ms %8s %8.2f\n", "first", firstSmall, "", firstLarge,
                "", firstSmall > 0 ? firstLarge / firstSmall : 0.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return RunWithCoreApplication(argc, argv, "bench_search", Run);
}
