// Benchmark of the tag editor following the song list: what a click on a song costs.
//
// Writes 10,000 song files (a few hundred bytes of stand-in audio and an ID3v1 tag each, in
// eight sub-folders) to a new folder under /tmp, loads them into a library (AddFiles), and
// measures with Google Benchmark, on songs of the one artist who has 1,000 of them (with 40
// albums, spelt in two letter cases) among 1,800 artists of five songs:
//   editor/10000   TagEditor::LoadTagEditor of the selected song and FillAlbumList over its
//                  artist (the album box dropped down): the goal, under 5 ms
//   load/10000     LoadTagEditor alone
//   albums/10000   FillAlbumList alone
//   floor/1000     what FillAlbumList cannot avoid: for each of the artist's 1,000 files, open,
//                  fstat, pread of the last 128 bytes, close
// Each iteration first selects the next song of that artist (not timed; the selection loads the
// editor once, as a click does). The files stay in the page cache after the first pass.
// At the end it prints the medians and the goal with PASS or MISS. It is a measurement, not a
// test: it exits 0 whether the goal is met or not. Google Benchmark's flags work.

#include "BenchUnits.h"
#include "base/ErrorLog.h"
#include "base/ProgressSink.h"
#include "base/StatusSink.h"
#include "core/library/Library.h"
#include "core/playback/FakeMedia.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsFile.h"
#include "core/tags/TagEditor.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSongs = 10'000;
constexpr int kArtistSongs = 1'000;
constexpr int kAlbums = 40;
constexpr int kRepetitions = 9;
constexpr double kGoalMs = 5.0;
constexpr const char* kBigArtist = "The Big Artist";

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

std::string Field(const std::string& text, std::size_t width) {
    std::string field = text.substr(0, width);
    field.resize(width, '\0');
    return field;
}

std::string Tag(const std::string& title, const std::string& artist, const std::string& album) {
    return "TAG" + Field(title, 30) + Field(artist, 30) + Field(album, 30) + Field("1999", 4) +
           Field("", 30) + std::string(1, '\x11');
}

void WriteFile(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        std::perror(path.c_str());
        std::exit(1);
    }
    ::close(fd);
}

// The song files, their library and the editor over it.
class EditorOverLibrary {
public:
    EditorOverLibrary()
        : log_("/nonexistent/zephornlog.txt"), settingsFile_("/nonexistent/zephorn.ini", log_) {
        settings_.loadDefaults();
        char pattern[] = "/tmp/zephorn-bench-tags-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        folder_ = pattern;
        std::mt19937 rng(7);
        std::vector<std::string> paths;
        for (int i = 0; i < kSongs; ++i) {
            const std::string sub = folder_ + "/d" + std::to_string(i % 8);
            ::mkdir(sub.c_str(), 0755);
            const std::string path = sub + "/song" + std::to_string(i) + ".mp3";
            const bool big = i % (kSongs / kArtistSongs) == 0;
            const std::string artist = big ? kBigArtist : "Artist " + std::to_string(i / 5);
            std::string album = "Album " + std::to_string(rng() % kAlbums);
            if (rng() % 2 == 0) {
                album = "ALBUM " + album.substr(6); // the same album in other letter case
            }
            WriteFile(path, std::string(300 + rng() % 200, '\x55') +
                                Tag("Title " + std::to_string(i), artist, album));
            paths.push_back(path);
        }
        library_.AddFiles(paths);
        zephorn::SongList& songs = library_.SongsByName();
        for (int i = 0; i < songs.Count(); ++i) {
            if (songs.Objects(i)->Artist() == kBigArtist) {
                bigArtistEntries_.push_back(i);
            }
        }
    }
    ~EditorOverLibrary() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Selects the next song of the big artist, as a click in the song list does.
    void SelectNext() {
        library_.SongsByName().SetItemIndex(bigArtistEntries_[next_++ % bigArtistEntries_.size()]);
    }
    zephorn::TagEditor& Editor() noexcept { return editor_; }
    int Count() { return library_.SongsByName().Count(); }
    std::size_t ArtistSongs() const noexcept { return bigArtistEntries_.size(); }
    std::vector<std::string> ArtistFiles() {
        std::vector<std::string> files;
        for (const int entry : bigArtistEntries_) {
            files.push_back(library_.SongsByName().Objects(entry)->FileName());
        }
        return files;
    }

private:
    class NoStatus final : public zephorn::StatusSink {
    public:
        void ShowStatusMessage(std::string_view) override {}
    };

    std::string folder_;
    zephorn::ErrorLog log_;
    zephorn::Settings settings_;
    zephorn::SettingsFile settingsFile_;
    zephorn::NoProgress progress_;
    zephorn::Library library_{settings_, settingsFile_, progress_};
    zephorn::FakeMedia player_;
    NoStatus status_;
    zephorn::TagEditor editor_{library_, player_, log_, status_};
    std::vector<int> bigArtistEntries_;
    std::size_t next_ = 0;
};

enum class Work { Both, Load, Albums };

std::map<std::string, std::size_t> albumCounts;

void BenchEditor(benchmark::State& state, EditorOverLibrary& setup, Work work,
                 const std::string& name) {
    zephorn::TagEditor& editor = setup.Editor();
    std::size_t albums = 0;
    for (auto _ : state) {
        setup.SelectNext();
        const auto start = Clock::now();
        if (work != Work::Albums) {
            editor.LoadTagEditor();
        }
        if (work != Work::Load) {
            albums = editor.FillAlbumList().size();
        }
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
    albumCounts[name] = albums;
    state.counters["albums"] = static_cast<double>(albums);
}

void BenchFloor(benchmark::State& state, const std::vector<std::string>& files) {
    char block[128];
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const std::string& file : files) {
            const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            struct stat info {};
            ::fstat(fd, &info);
            benchmark::DoNotOptimize(::pread(fd, block, sizeof block, info.st_size - 128));
            ::close(fd);
        }
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
}

int Run(int argc, char** argv) {
    if (!InitializeInterleaved(argc, argv)) {
        return 1;
    }
    const auto madeAt = Clock::now();
    EditorOverLibrary setup;
    const std::vector<std::string> artistFiles = setup.ArtistFiles();
    std::printf("%d songs, %zu of one artist, written and loaded in %.2f s\n", setup.Count(),
                setup.ArtistSongs(), Seconds(Clock::now() - madeAt));

    const std::string size = std::to_string(kSongs);
    const std::pair<std::string, Work> runs[] = {{"editor/" + size, Work::Both},
                                                 {"load/" + size, Work::Load},
                                                 {"albums/" + size, Work::Albums}};
    for (const auto& [name, work] : runs) {
        benchmark::RegisterBenchmark(name.c_str(),
                                     [&setup, work = work, name = name](benchmark::State& state) {
                                         BenchEditor(state, setup, work, name);
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.2)
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true);
    }
    const std::string floor = "floor/" + std::to_string(artistFiles.size());
    benchmark::RegisterBenchmark(
        floor.c_str(), [&artistFiles](benchmark::State& state) { BenchFloor(state, artistFiles); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.2)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double both = reporter.MedianMs(runs[0].first);
    std::printf("\nMedians of %d repetitions (wall time)\n", kRepetitions);
    std::printf("  LoadTagEditor + FillAlbumList  %8.3f ms  (%zu albums)   goal <= %.0f ms: %s\n",
                both, albumCounts[runs[0].first], kGoalMs,
                both < 0 ? "n/a" : (both <= kGoalMs ? "PASS" : "MISS"));
    std::printf("  LoadTagEditor alone            %8.3f ms\n", reporter.MedianMs(runs[1].first));
    std::printf("  FillAlbumList alone            %8.3f ms\n", reporter.MedianMs(runs[2].first));
    std::printf("  floor, %zu tag reads          %8.3f ms\n", artistFiles.size(),
                reporter.MedianMs(floor));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return RunWithCoreApplication(argc, argv, "bench_tags", Run);
}
