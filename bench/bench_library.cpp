// Load benchmark of the song library.
//
// Generates two sets of tagged song files (10,000 and 100,000 songs, each with an M3U playlist),
// a third of 10,000 songs all in one folder, and a fourth of 10,000 songs half of which carry an
// ID3v2 tag at their start and no ID3v1 tag, then measures with Google Benchmark:
//   load/N   Library::LoadCommandLinePlaylist on the set's playlist: the playlist read, a song
//            made for every line, the song list sorted and the artist list filled; no windows.
//   floor/N  what no load can avoid: for every file of the set, open, fstat, pread of the last
//            128 bytes, close. No playlist, no song objects.
//   dirload/N   Library::LoadDirectory on the one folder: the folder listed and sorted, then
//               the same work as load/N for every file, and the settings file written.
//   dirfloor/N  the floor over the files of that folder.
//   v2load/N    load/N on the set where half the files carry ID3v2 only.
//   v2floor/N   two reads per file of that set: open, fstat, pread of the last 128 bytes, pread
//               of the first bytes (as many as the library reads for an ID3v2 tag), close.
//   genre/N     the genre filter's Refresh (ApplyGenreFilter) on the loaded set with every named
//               genre ticked: every file's tag read again, the song list rebuilt and prepared.
//   export/N    the web page export (ExportHtmlPlaylist) of the loaded set: the page made and
//               written (atomically, flushed to the disk); format/N the page made only.
// and, outside Google Benchmark, the heap a load of 100,000 songs keeps per song.
// At the end it prints the medians, the ratios and each goal with PASS or MISS. It is a
// measurement, not a test: it exits 0 whether the goals are met or not (1 only when the setup
// itself fails).
//
// The songs are written to a temporary folder under /tmp that is removed at the end. When
// ZEPHORN_BENCH_DIR names a folder, the songs are written there once and reused by later runs.
// Google Benchmark's own flags work (--benchmark_filter=..., --benchmark_out=results.json, ...).

#include "BenchUnits.h"
#include "base/AsciiCase.h"
#include "base/ProgressSink.h"
#include "base/StatusSink.h"
#include "core/desktop/Desktop.h"
#include "core/desktop/HtmlExport.h"
#include "core/jukebox/Jukebox.h"
#include "core/library/GenreFilter.h"
#include "core/library/HtmlPlaylist.h"
#include "core/library/Id3v2Tag.h"
#include "core/library/Library.h"
#include "core/library/SongNames.h"
#include "core/playback/UnavailableMedia.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kSmallSet = 10'000;
constexpr std::size_t kLargeSet = 100'000;
constexpr std::size_t kSongsPerArtist = 5;
constexpr std::size_t kSubFolders = 8;
constexpr int kRepetitions = 9;

// The goals.
constexpr double kLoadToFloorGoal = 1.5;    // load(10k) / floor(10k)
constexpr double kDirLoadToFloorGoal = 1.5; // dirload(10k) / dirfloor(10k)
constexpr double kLargeToSmallGoal = 12.0;  // load(100k) / load(10k)
constexpr double kBytesPerSongGoal = 1024.0;
constexpr double kV2LoadToFloorGoal = 2.0; // v2load(10k) / v2floor(10k)
constexpr double kGenreToFloorGoal = 1.5;  // genre(10k) / floor(10k)
constexpr double kExportGoalMs = 50.0;     // export(10k)

// Written into a set's folder once all its files are there; change it when the generator changes
// so that reused folders are written anew.
constexpr std::string_view kCompleteMark = "zephorn bench songs, format 1\n";

// ---------------------------------------------------------------------------------------------
// The song files

// mt19937's output is the same everywhere; the reductions below are ours, so a set is the same
// file for file on every run (which is what makes a reused folder valid).
class Rng {
public:
    explicit Rng(std::uint32_t seed) : engine_(seed) {}
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(engine_()) % n; }
    int Between(int lo, int hi) {
        return lo + static_cast<int>(Below(static_cast<std::size_t>(hi - lo + 1)));
    }
    bool OneIn(std::size_t n) { return Below(n) == 0; }
    char Byte() { return static_cast<char>(engine_() & 0xFFu); }

private:
    std::mt19937 engine_;
};

// 1 to 30 bytes: letters of both cases, a digit now and then, and blanks (some leading,
// trailing or doubled, which the library collapses). Never blanks only.
std::string RandomName(Rng& rng) {
    for (;;) {
        const int length = rng.Between(1, 30);
        std::string name;
        for (int i = 0; i < length; ++i) {
            if (rng.OneIn(6)) {
                name.push_back(' ');
            } else if (rng.OneIn(25)) {
                name.push_back(static_cast<char>('0' + rng.Below(10)));
            } else {
                const bool upper = name.empty() || name.back() == ' ' || rng.OneIn(8);
                name.push_back(static_cast<char>((upper ? 'A' : 'a') + rng.Below(26)));
            }
        }
        if (name.find_first_not_of(' ') != std::string::npos) {
            return name;
        }
    }
}

// Copies `text` into `width` bytes at `offset`, zero-padded (a text of the full width has no 0).
void PutField(std::array<char, 128>& tag, std::size_t offset, std::size_t width,
              std::string_view text) {
    std::memcpy(tag.data() + offset, text.data(), std::min(width, text.size()));
}

std::string SyncsafeBytes(std::uint32_t value) {
    std::string bytes;
    for (int shift = 21; shift >= 0; shift -= 7) {
        bytes.push_back(static_cast<char>((value >> shift) & 0x7F));
    }
    return bytes;
}

// An ID3v2 tag naming a song, laid out as taggers write them: 2.3 with an encoder frame first
// and UTF-16 text (as lame writes it), or 2.4 with UTF-8 text and 1 KiB of padding.
std::string Id3v2Tag(bool version4, std::string_view title, std::string_view artist) {
    const auto frame = [&](std::string_view id, const std::string& data) {
        const auto size = static_cast<std::uint32_t>(data.size());
        std::string bytes(id);
        if (version4) {
            bytes += SyncsafeBytes(size);
        } else {
            for (int shift = 24; shift >= 0; shift -= 8) {
                bytes.push_back(static_cast<char>((size >> shift) & 0xFF));
            }
        }
        bytes.append(2, '\0'); // flags
        return bytes + data;
    };
    const auto text = [&](std::string_view name) {
        if (version4) {
            return std::string("\x03").append(name);
        }
        std::string utf16("\x01\xFF\xFE"); // UTF-16, little-endian by its byte order mark
        for (const char c : name) {
            utf16.push_back(c);
            utf16.push_back('\0');
        }
        return utf16;
    };
    std::string body;
    if (!version4) {
        body += frame("TSSE", std::string(1, '\0') + "bench encoder 1.0");
    }
    body += frame("TIT2", text(title));
    body += frame("TPE1", text(artist));
    if (version4) {
        body.append(1024, '\0');
    }
    std::string tag = "ID3";
    tag.push_back(version4 ? '\x04' : '\x03');
    tag.append(2, '\0');
    return tag + SyncsafeBytes(static_cast<std::uint32_t>(body.size())) + body;
}

struct SongSet {
    std::size_t size = 0;
    std::string folder;   // absolute
    std::string firstSub; // the first sub-folder; with one sub-folder it holds every song
    std::string playlist; // the M3U, absolute paths, CR LF line ends
    std::vector<std::string> paths;
};

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

bool HoldsCompleteSet(const std::string& folder) {
    std::ifstream in(folder + "/complete", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text == kCompleteMark;
}

// The set of `size` songs in `folder`: about size/5 artists, distinct ignoring letter case and
// blanks, each with about five songs spread over the set; files in `subFolders` sub-folders.
// With `halfId3v2Only`, every second file carries its names in an ID3v2 tag at its start and has
// no ID3v1 tag.
SongSet MakeSongSet(const std::string& folder, std::size_t size,
                    std::size_t subFolders = kSubFolders, bool halfId3v2Only = false) {
    SongSet set;
    set.size = size;
    set.folder = folder;
    set.firstSub = folder + "/d0";
    set.playlist = folder + "/songs.m3u";
    const bool write = !HoldsCompleteSet(folder);
    if (write) {
        fs::remove(folder + "/complete");
        for (std::size_t d = 0; d < subFolders; ++d) {
            fs::create_directories(folder + "/d" + std::to_string(d));
        }
    }

    Rng rng(static_cast<std::uint32_t>(size));
    const std::size_t artistCount = std::max<std::size_t>(1, size / kSongsPerArtist);
    std::vector<std::string> artists;
    artists.reserve(artistCount);
    std::unordered_set<std::string> keys;
    while (artists.size() < artistCount) {
        std::string name = RandomName(rng);
        if (keys.insert(zephorn::AsciiLower(zephorn::CollapseSpaces(name))).second) {
            artists.push_back(std::move(name));
        }
    }
    // Every artist five times, in a shuffled order.
    std::vector<std::size_t> artistOf(size);
    for (std::size_t i = 0; i < size; ++i) {
        artistOf[i] = i % artistCount;
    }
    for (std::size_t i = size; i > 1; --i) {
        std::swap(artistOf[i - 1], artistOf[rng.Below(i)]);
    }

    std::string m3u;
    set.paths.reserve(size);
    std::string bytes;
    const std::size_t perFolder = (size + subFolders - 1) / subFolders;
    for (std::size_t i = 0; i < size; ++i) {
        const std::string& artist = artists[artistOf[i]];
        const std::string title = RandomName(rng);
        std::array<char, 128> tag{};
        PutField(tag, 0, 3, "TAG");
        PutField(tag, 3, 30, title);
        PutField(tag, 33, 30, artist);
        PutField(tag, 63, 30, "Album " + std::to_string(artistOf[i] % 997));
        PutField(tag, 93, 4, std::to_string(1960 + rng.Below(66)));
        PutField(tag, 97, 30, "stand-in audio");
        tag[127] = static_cast<char>(rng.OneIn(50) ? 255 : rng.Below(115));

        char number[32];
        std::snprintf(number, sizeof number, "%06zu ", i);
        std::string fileName = zephorn::CollapseSpaces(title).substr(0, 20);
        std::string path =
            folder + "/d" + std::to_string(i / perFolder) + "/" + number + fileName + ".mp3";

        const std::size_t audio = static_cast<std::size_t>(rng.Between(200, 700));
        const bool id3v2Only = halfId3v2Only && i % 2 == 1;
        bytes.clear();
        if (id3v2Only) {
            bytes = Id3v2Tag(i % 4 == 3, title, artist);
        }
        bytes.push_back('\xFF'); // a frame sync, for the look of it
        bytes.push_back('\xFB');
        for (std::size_t b = 2; b < audio; ++b) {
            bytes.push_back(rng.Byte());
        }
        if (!id3v2Only) {
            bytes.append(tag.data(), tag.size());
        }
        if (write) {
            WriteFile(path, bytes);
        }
        m3u.append(path).append("\r\n");
        set.paths.push_back(std::move(path));
    }
    WriteFile(set.playlist, m3u);
    if (write) {
        WriteFile(folder + "/complete", kCompleteMark);
    }
    return set;
}

// Where the sets live; removed at the end unless it was given by ZEPHORN_BENCH_DIR.
class BenchFolder {
public:
    BenchFolder() {
        const char* given = std::getenv("ZEPHORN_BENCH_DIR");
        if (given != nullptr && *given != '\0') {
            path_ = fs::absolute(given).lexically_normal().string();
            while (path_.size() > 1 && path_.back() == '/') {
                path_.pop_back();
            }
            fs::create_directories(path_);
            keep_ = true;
        } else {
            std::string pattern = "/tmp/zephorn-bench-XXXXXX";
            if (::mkdtemp(pattern.data()) == nullptr) {
                throw std::runtime_error("cannot create a folder under /tmp");
            }
            path_ = pattern;
        }
    }
    ~BenchFolder() {
        if (!keep_) {
            std::error_code ignored;
            fs::remove_all(path_, ignored);
        }
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::string& Path() const noexcept { return path_; }
    bool Kept() const noexcept { return keep_; }

private:
    std::string path_;
    bool keep_ = false;
};

// ---------------------------------------------------------------------------------------------
// What is measured

// The floor: every file opened, sized, its last 128 bytes read, closed. Returns a checksum of
// the genre bytes so that nothing can be left out.
std::uint64_t ReadEveryTag(const std::vector<std::string>& paths) {
    std::uint64_t sum = 0;
    std::array<char, 128> block{};
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            throw std::runtime_error("cannot open " + path);
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0 || info.st_size <= 128 ||
            ::pread(fd, block.data(), block.size(), info.st_size - 128) != 128) {
            ::close(fd);
            throw std::runtime_error("cannot read " + path);
        }
        ::close(fd);
        sum += static_cast<unsigned char>(block[127]);
    }
    return sum;
}

// The floor of a set with ID3v2 tags: two reads per file, the last 128 bytes and the first bytes
// as far as the library reads them for an ID3v2 tag.
std::uint64_t ReadEveryTagAndHead(const std::vector<std::string>& paths) {
    std::uint64_t sum = 0;
    std::array<char, 128> block{};
    const auto head = std::make_unique_for_overwrite<char[]>(zephorn::kId3v2ReadLimit);
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            throw std::runtime_error("cannot open " + path);
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0 || info.st_size <= 128 ||
            ::pread(fd, block.data(), block.size(), info.st_size - 128) != 128 ||
            ::pread(fd, head.get(),
                    std::min(static_cast<std::size_t>(info.st_size), zephorn::kId3v2ReadLimit),
                    0) < 0) {
            ::close(fd);
            throw std::runtime_error("cannot read " + path);
        }
        ::close(fd);
        sum += static_cast<unsigned char>(block[127]) + static_cast<unsigned char>(head[0]);
    }
    return sum;
}

class NoStatus final : public zephorn::StatusSink {
public:
    void ShowStatusMessage(std::string_view) override {}
};

// A fresh jukebox per load: songs of earlier loads stay in the song table for the whole run,
// so reusing one would make every load add to the memory of the last. No player: nothing plays.
std::unique_ptr<zephorn::Jukebox> MakeJukebox(const std::string& programFolder,
                                              zephorn::ProgressSink& progress) {
    static zephorn::UnavailableMedia media("no player in the benchmark");
    static NoStatus status;
    auto box =
        std::make_unique<zephorn::Jukebox>(zephorn::ProgramFiles::In(programFolder + "/"), "",
                                           zephorn::JukeboxPorts{media, progress, status});
    box->Options().loadDefaults();
    return box;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BenchLoad(benchmark::State& state, const SongSet& set, const std::string& programFolder) {
    zephorn::NoProgress progress;
    int loaded = 0;
    for (auto _ : state) {
        auto box = MakeJukebox(programFolder, progress);
        const auto start = Clock::now();
        box->Songs().LoadCommandLinePlaylist(set.playlist);
        const auto stop = Clock::now();
        state.SetIterationTime(Seconds(stop - start));
        loaded = box->Songs().AllSongs().Count();
        box.reset(); // the songs are freed outside the measured time
    }
    if (static_cast<std::size_t>(loaded) != set.size) {
        state.SkipWithError("the load did not take every song");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.size));
}

// The songs of one folder: `set` made with a single sub-folder.
void BenchLoadDirectory(benchmark::State& state, const SongSet& set,
                        const std::string& programFolder) {
    zephorn::NoProgress progress;
    int loaded = 0;
    for (auto _ : state) {
        auto box = MakeJukebox(programFolder, progress);
        const auto start = Clock::now();
        box->Songs().LoadDirectory(set.firstSub);
        const auto stop = Clock::now();
        state.SetIterationTime(Seconds(stop - start));
        loaded = box->Songs().AllSongs().Count();
        box.reset();
    }
    if (static_cast<std::size_t>(loaded) != set.size) {
        state.SkipWithError("the load did not take every song");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.size));
}

void BenchFloor(benchmark::State& state, const SongSet& set, bool withHead = false) {
    for (auto _ : state) {
        const auto start = Clock::now();
        std::uint64_t sum = withHead ? ReadEveryTagAndHead(set.paths) : ReadEveryTag(set.paths);
        const auto stop = Clock::now();
        benchmark::DoNotOptimize(sum);
        state.SetIterationTime(Seconds(stop - start));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.size));
}

// A desktop that opens nothing: the export is timed up to the page on disk.
class NoDesktop final : public zephorn::Desktop {
public:
    void OpenDocument(const std::string&, std::string_view) override {}
    void OpenAddress(const std::string&) override {}
    std::string FindProgram(const std::string&) override { return {}; }
    void StartProgram(const std::string&, const std::vector<std::string>&) override {}
};

// Refresh of the genre filter with every named genre ticked, on a jukebox that has loaded `set`.
void BenchGenreFilter(benchmark::State& state, const SongSet& set,
                      const std::string& programFolder) {
    zephorn::NoProgress progress;
    auto box = MakeJukebox(programFolder, progress);
    box->Songs().LoadCommandLinePlaylist(set.playlist);
    zephorn::GenreTicks all{};
    all.fill(true);
    const std::string filter = zephorn::GenreFilterText(all);
    int shown = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        zephorn::ApplyGenreFilter(box->Songs(), filter, progress, box->Log());
        const auto stop = Clock::now();
        state.SetIterationTime(Seconds(stop - start));
        shown = box->Songs().SongsByName().Count();
    }
    // One song in fifty has genre 255, which no box names.
    if (shown == 0 || static_cast<std::size_t>(shown) >= set.size) {
        state.SkipWithError("the filter did not keep the songs of the named genres");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.size));
}

// The web page of a jukebox that has loaded `set`: made and written (`write`), or made only.
void BenchExport(benchmark::State& state, const SongSet& set, const std::string& programFolder,
                 bool write) {
    zephorn::NoProgress progress;
    auto box = MakeJukebox(programFolder, progress);
    box->Songs().LoadCommandLinePlaylist(set.playlist);
    NoDesktop desktop;
    const std::string page = programFolder + "/playlist.html";
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (write) {
            zephorn::ExportHtmlPlaylist(box->Songs(), page, desktop, box->Log());
        } else {
            const std::string text = zephorn::FormatHtmlPlaylist(
                box->Songs().Artists(), box->Songs().SongsByName(), "01/01/2027 00:00:00");
            bytes = text.size();
            benchmark::DoNotOptimize(text.data());
        }
        const auto stop = Clock::now();
        state.SetIterationTime(Seconds(stop - start));
    }
    if (write) {
        bytes = static_cast<std::size_t>(fs::file_size(page));
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.size));
}

// Heap in use, as glibc counts it: blocks from the arenas plus blocks served by mmap (large
// vectors go there; uordblks alone does not see them).
struct HeapUse {
    std::size_t arenas = 0;
    std::size_t mapped = 0;
};

HeapUse HeapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return {info.uordblks, info.hblkhd};
}

struct MemoryFigures {
    std::size_t songs = 0;
    double bytesPerSong = 0;      // arenas and mmap
    double arenaBytesPerSong = 0; // uordblks only
};

MemoryFigures MeasureMemory(const SongSet& set, const std::string& programFolder) {
    zephorn::NoProgress progress;
    ::malloc_trim(0);
    const HeapUse before = HeapInUse();
    auto box = MakeJukebox(programFolder, progress);
    box->Songs().LoadCommandLinePlaylist(set.playlist);
    const HeapUse after = HeapInUse();
    MemoryFigures figures;
    figures.songs = static_cast<std::size_t>(box->Songs().AllSongs().Count());
    const auto growth = [](std::size_t a, std::size_t b) {
        return static_cast<double>(b) - static_cast<double>(a);
    };
    const double songs = static_cast<double>(std::max<std::size_t>(1, figures.songs));
    figures.arenaBytesPerSong = growth(before.arenas, after.arenas) / songs;
    figures.bytesPerSong =
        (growth(before.arenas, after.arenas) + growth(before.mapped, after.mapped)) / songs;
    return figures;
}

// ---------------------------------------------------------------------------------------------
// Results

// Shows the usual console table and keeps the median and the coefficient of variation of every
// benchmark for the summary.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    CollectingReporter()
        : benchmark::ConsoleReporter(::isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}

    struct Figure {
        double medianMs = -1;
        double cv = -1;
    };

    void ReportRuns(const std::vector<Run>& reports) override {
        benchmark::ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.error_occurred || run.run_type != Run::RT_Aggregate) {
                continue;
            }
            Figure& figure = figures_[run.run_name.function_name];
            if (run.aggregate_name == "median") {
                figure.medianMs = ToMilliseconds(run.GetAdjustedRealTime(), run.time_unit);
            } else if (run.aggregate_name == "cv") {
                figure.cv = run.real_accumulated_time; // a fraction, not a time
            }
        }
    }

    Figure Get(const std::string& name) const {
        const auto it = figures_.find(name);
        return it == figures_.end() ? Figure{} : it->second;
    }

private:
    std::map<std::string, Figure> figures_;
};

std::string Name(const char* what, std::size_t size) {
    return std::string(what) + "/" + std::to_string(size);
}

void PrintTime(const char* label, const CollectingReporter::Figure& figure) {
    if (figure.medianMs < 0) {
        std::printf("  %-24s %10s\n", label, "n/a");
    } else if (figure.cv < 0) {
        std::printf("  %-24s %10.1f ms\n", label, figure.medianMs);
    } else {
        std::printf("  %-24s %10.1f ms   (cv %.1f%%)\n", label, figure.medianMs, figure.cv * 100);
    }
}

void PrintGoal(const char* label, double value, bool known, double goal, const char* unit) {
    if (!known) {
        std::printf("  %-24s %10s   goal <= %-6g %-6s n/a\n", label, "n/a", goal, unit);
        return;
    }
    std::printf("  %-24s %10.2f   goal <= %-6g %-6s %s\n", label, value, goal, unit,
                value <= goal ? "PASS" : "MISS");
}

int Run(int argc, char** argv) {
    if (!InitializeInterleaved(argc, argv)) {
        return 1;
    }

    const BenchFolder root;
    const std::string programFolder = root.Path() + "/program";
    fs::create_directories(programFolder);
    std::printf("Song files in %s%s\n", root.Path().c_str(),
                root.Kept() ? " (kept, ZEPHORN_BENCH_DIR)" : " (removed at the end)");
    std::fflush(stdout);

    const auto madeAt = Clock::now();
    const SongSet small = MakeSongSet(root.Path() + "/s10k", kSmallSet);
    const SongSet large = MakeSongSet(root.Path() + "/s100k", kLargeSet);
    const SongSet flat = MakeSongSet(root.Path() + "/f10k", kSmallSet, 1);
    const SongSet mixed = MakeSongSet(root.Path() + "/v10k", kSmallSet, kSubFolders, true);
    std::printf("Sets ready in %.1f s\n", Seconds(Clock::now() - madeAt));

    // One untimed pass over each set, so that every measured pass finds the files (and their
    // folder entries) in the page cache.
    benchmark::DoNotOptimize(ReadEveryTag(small.paths));
    benchmark::DoNotOptimize(ReadEveryTag(large.paths));
    benchmark::DoNotOptimize(ReadEveryTag(flat.paths));
    benchmark::DoNotOptimize(ReadEveryTagAndHead(mixed.paths));

    // The memory figure, from a jukebox that has loaded nothing before; it also warms the load.
    const MemoryFigures memory = MeasureMemory(large, programFolder);
    if (memory.songs != large.size) {
        std::fprintf(stderr, "The load took %zu of %zu songs\n", memory.songs, large.size);
        return 1;
    }
    // The ID3v2 set is named by its tags: no song of it falls back on its file name (which has
    // no hyphen, so it would name the artist "UnSorted Artists").
    {
        zephorn::NoProgress progress;
        auto box = MakeJukebox(programFolder, progress);
        box->Songs().LoadCommandLinePlaylist(mixed.playlist);
        if (box->Songs().Artists().IndexOf("UnSorted Artists") != -1) {
            std::fprintf(stderr, "The ID3v2 set was not named by its tags\n");
            return 1;
        }
    }
    ::malloc_trim(0);

    const auto configure = [](benchmark::internal::Benchmark* b, int iterations) {
        b->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations)
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true);
    };
    for (const SongSet* set : {&small, &large}) {
        const int iterations = set->size <= kSmallSet ? 5 : 1;
        configure(benchmark::RegisterBenchmark(Name("load", set->size).c_str(),
                                               [set, &programFolder](benchmark::State& state) {
                                                   BenchLoad(state, *set, programFolder);
                                               }),
                  iterations);
        configure(benchmark::RegisterBenchmark(
                      Name("floor", set->size).c_str(),
                      [set](benchmark::State& state) { BenchFloor(state, *set); }),
                  iterations);
    }
    configure(benchmark::RegisterBenchmark(Name("dirload", flat.size).c_str(),
                                           [&flat, &programFolder](benchmark::State& state) {
                                               BenchLoadDirectory(state, flat, programFolder);
                                           }),
              5);
    configure(
        benchmark::RegisterBenchmark(Name("dirfloor", flat.size).c_str(),
                                     [&flat](benchmark::State& state) { BenchFloor(state, flat); }),
        5);

    configure(benchmark::RegisterBenchmark(Name("v2load", mixed.size).c_str(),
                                           [&mixed, &programFolder](benchmark::State& state) {
                                               BenchLoad(state, mixed, programFolder);
                                           }),
              5);
    configure(benchmark::RegisterBenchmark(
                  Name("v2floor", mixed.size).c_str(),
                  [&mixed](benchmark::State& state) { BenchFloor(state, mixed, true); }),
              5);

    configure(benchmark::RegisterBenchmark(Name("genre", small.size).c_str(),
                                           [&small, &programFolder](benchmark::State& state) {
                                               BenchGenreFilter(state, small, programFolder);
                                           }),
              5);
    configure(benchmark::RegisterBenchmark(Name("export", small.size).c_str(),
                                           [&small, &programFolder](benchmark::State& state) {
                                               BenchExport(state, small, programFolder, true);
                                           }),
              5);
    configure(benchmark::RegisterBenchmark(Name("format", small.size).c_str(),
                                           [&small, &programFolder](benchmark::State& state) {
                                               BenchExport(state, small, programFolder, false);
                                           }),
              5);

    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto loadSmall = reporter.Get(Name("load", kSmallSet));
    const auto floorSmall = reporter.Get(Name("floor", kSmallSet));
    const auto loadLarge = reporter.Get(Name("load", kLargeSet));
    const auto floorLarge = reporter.Get(Name("floor", kLargeSet));
    const auto dirLoad = reporter.Get(Name("dirload", kSmallSet));
    const auto dirFloor = reporter.Get(Name("dirfloor", kSmallSet));
    const auto v2Load = reporter.Get(Name("v2load", kSmallSet));
    const auto v2Floor = reporter.Get(Name("v2floor", kSmallSet));
    const auto genre = reporter.Get(Name("genre", kSmallSet));
    const auto exported = reporter.Get(Name("export", kSmallSet));
    const auto formatted = reporter.Get(Name("format", kSmallSet));

    std::printf("\nLibrary load, medians of %d repetitions (wall time, warm page cache)\n",
                kRepetitions);
    PrintTime("load   10,000 songs", loadSmall);
    PrintTime("floor  10,000 files", floorSmall);
    PrintTime("load  100,000 songs", loadLarge);
    PrintTime("floor 100,000 files", floorLarge);
    PrintTime("dirload 10,000 songs", dirLoad);
    PrintTime("dirfloor 10,000 files", dirFloor);
    PrintTime("v2load 10,000 songs", v2Load);
    PrintTime("v2floor 10,000 files", v2Floor);
    PrintTime("genre  10,000 songs", genre);
    PrintTime("export 10,000 songs", exported);
    PrintTime("format 10,000 songs", formatted);
    if (floorLarge.medianMs > 0 && loadLarge.medianMs > 0) {
        std::printf("  %-24s %10.2f   (for information)\n", "load/floor at 100,000",
                    loadLarge.medianMs / floorLarge.medianMs);
    }
    if (floorLarge.medianMs > 0 && floorSmall.medianMs > 0) {
        std::printf("  %-24s %10.2f   (for information: the file system's own growth)\n",
                    "floor 100,000 / 10,000", floorLarge.medianMs / floorSmall.medianMs);
    }
    std::printf("\nMemory after loading %zu songs into a fresh jukebox\n", memory.songs);
    std::printf("  %-24s %10.0f bytes/song (arenas %.0f + mmap %.0f)\n", "heap growth",
                memory.bytesPerSong, memory.arenaBytesPerSong,
                memory.bytesPerSong - memory.arenaBytesPerSong);

    std::printf("\nGoals\n");
    const bool ratioKnown = loadSmall.medianMs > 0 && floorSmall.medianMs > 0;
    PrintGoal("load/floor at 10,000", ratioKnown ? loadSmall.medianMs / floorSmall.medianMs : 0,
              ratioKnown, kLoadToFloorGoal, "x");
    const bool scaleKnown = loadSmall.medianMs > 0 && loadLarge.medianMs > 0;
    PrintGoal("load 100,000 / 10,000", scaleKnown ? loadLarge.medianMs / loadSmall.medianMs : 0,
              scaleKnown, kLargeToSmallGoal, "x");
    PrintGoal("heap per song", memory.bytesPerSong, true, kBytesPerSongGoal, "bytes");
    const bool dirKnown = dirLoad.medianMs > 0 && dirFloor.medianMs > 0;
    PrintGoal("dirload/dirfloor 10,000", dirKnown ? dirLoad.medianMs / dirFloor.medianMs : 0,
              dirKnown, kDirLoadToFloorGoal, "x");
    const bool v2Known = v2Load.medianMs > 0 && v2Floor.medianMs > 0;
    PrintGoal("v2load/v2floor 10,000", v2Known ? v2Load.medianMs / v2Floor.medianMs : 0, v2Known,
              kV2LoadToFloorGoal, "x");
    const bool genreKnown = genre.medianMs > 0 && floorSmall.medianMs > 0;
    PrintGoal("genre/floor 10,000", genreKnown ? genre.medianMs / floorSmall.medianMs : 0,
              genreKnown, kGenreToFloorGoal, "x");
    PrintGoal("export 10,000", exported.medianMs, exported.medianMs > 0, kExportGoalMs, "ms");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return RunWithCoreApplication(argc, argv, "bench_library", Run);
}
