// A night-long party, compressed: the real main window, the real playback controller and libmpv
// on its null output play thousands of short songs in a row while a tenth of the song files are
// taken away and brought back, guests feed the queue and empty it (so that random picks play),
// searches are typed and the window is resized. The null output runs faster than real time
// (mpv's "ao-null-speed"), which changes nothing but how fast the songs go by.
//
// After every pass of the event loop the run checks the rules a party depends on:
// - the music plays, and the player plays the song the queue says plays (entry 0);
// - no song change is lost: every song the player finished (or the host skipped) was followed
//   by exactly one new song, and the error log names every song started with one "Play " line;
// - the error log holds nothing but those lines and the failures of songs whose files were
//   gone at that moment (the expected failures), and grows by a bounded amount per song;
// - no error reached the host in a message box;
// - a new song starts within the stall limit.
// Every 500 changes it records the resident memory: after the first 1,000 changes it may not grow
// by more than 1 MB (not checked in a sanitizer build, whose own memory makes it meaningless).
//
// Usage: zephorn_soak [--changes N] [--songs N] [--seconds S] [--speed X] [--seed N]
// Exit status 0 when every rule held, 1 when one broke (the rule is printed), 2 on a bad option
// or when the run could not be set up.

#include "base/FileIo.h"
#include "core/jukebox/Jukebox.h"
#include "core/library/Library.h"
#include "core/library/Song.h"
#include "core/playback/MpvMedia.h"
#include "core/playback/PlaybackController.h"
#include "gui/Application.h"
#include "gui/ErrorReport.h"
#include "gui/MainWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <malloc.h>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZEPHORN_SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEPHORN_SOAK_SANITIZED 1
#endif
#endif
#ifndef ZEPHORN_SOAK_SANITIZED
#define ZEPHORN_SOAK_SANITIZED 0
#endif

using namespace zephorn;

namespace {

constexpr long kRssEvery = 500;         // changes between two memory samples
constexpr long kRssSettledAfter = 1000; // memory may still grow during the first changes
constexpr double kRssGrowthLimitMb = 1.0;
constexpr int kToneRate = 44100;
constexpr int kSilenceLimitMs = 1000; // the player not playing for longer: the music stopped

struct Options {
    long changes = 10000;
    int songs = 200;
    double seconds = 0.3; // each song's length
    double speed = 20;    // the null output's speed, times real time
    unsigned seed = 2026;
    double stallSeconds = 30; // no song change for this long: the music stopped
    bool resize = true;       // --without-resize: the window keeps its size (to tell apart
                              // what the window's sizes cost from what the songs cost)
    bool anySize = false;     // --any-size: every resize draws a new size, rather than one of
                              // the kWindowSizes sizes drawn at the start
};

void Usage() {
    std::fputs("Usage: zephorn_soak [--changes N] [--songs N] [--seconds S] [--speed X] [--seed N]"
               " [--stall S] [--without-resize] [--any-size]\n",
               stderr);
}

bool ParseOptions(int argc, char* argv[], Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--without-resize") {
            options.resize = false;
            continue;
        }
        if (arg == "--any-size") {
            options.anySize = true;
            continue;
        }
        if (i + 1 >= argc) {
            return false;
        }
        const char* value = argv[++i];
        char* end = nullptr;
        const double number = std::strtod(value, &end);
        if (end == value || *end != '\0' || !(number > 0)) {
            return false;
        }
        if (arg == "--changes") {
            options.changes = static_cast<long>(number);
        } else if (arg == "--songs") {
            options.songs = static_cast<int>(number);
        } else if (arg == "--seconds") {
            options.seconds = number;
        } else if (arg == "--speed") {
            options.speed = number;
        } else if (arg == "--seed") {
            options.seed = static_cast<unsigned>(number);
        } else if (arg == "--stall") {
            options.stallSeconds = number;
        } else {
            return false;
        }
    }
    return options.songs >= 20 && options.changes >= 1;
}

// What the program has allocated and not freed (glibc's malloc, every arena, as opposed to
// the pages it holds): a leak grows it, a heap that only fragments does not.
double HeapInUseMegabytes() {
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// What glibc's malloc holds from the system (every arena and its large blocks), used or not.
double HeapHeldMegabytes() {
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.arena + info.hblkhd) / (1024.0 * 1024.0);
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// A tone of `hz` as a 16-bit WAV file.
void WriteToneWav(const std::string& path, double seconds, int channels, double hz) {
    const auto samples = static_cast<std::uint32_t>(seconds * kToneRate);
    std::string data;
    data.reserve(samples * 2u * static_cast<std::uint32_t>(channels));
    for (std::uint32_t i = 0; i < samples; ++i) {
        const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(
            std::lround(8000.0 * std::sin(2 * M_PI * hz * i / kToneRate))));
        for (int c = 0; c < channels; ++c) {
            data.push_back(static_cast<char>(v & 0xFF));
            data.push_back(static_cast<char>(v >> 8));
        }
    }
    const auto le32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    const auto le16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
    };
    const auto ch = static_cast<std::uint16_t>(channels);
    WriteFileAtomically(path, "RIFF" + le32(36 + static_cast<std::uint32_t>(data.size())) +
                                  "WAVEfmt " + le32(16) + le16(1) + le16(ch) + le32(kToneRate) +
                                  le32(kToneRate * 2u * ch) +
                                  le16(static_cast<std::uint16_t>(2 * ch)) + le16(16) + "data" +
                                  le32(static_cast<std::uint32_t>(data.size())) + data);
}

// The tone encoded by lame, as MP3 bytes.
std::string EncodeTone(const QString& folder, double seconds, int channels, double hz) {
    const QString wav = QDir(folder).filePath(QStringLiteral("tone%1.wav").arg(channels));
    const QString mp3 = QDir(folder).filePath(QStringLiteral("tone%1.mp3").arg(channels));
    WriteToneWav(wav.toStdString(), seconds, channels, hz);
    QProcess lame;
    lame.start(QStringLiteral("lame"),
               {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"),
                QStringLiteral("-m"), channels == 1 ? QStringLiteral("m") : QStringLiteral("j"),
                wav, mp3});
    if (!lame.waitForFinished(60000) || lame.exitStatus() != QProcess::NormalExit ||
        lame.exitCode() != 0) {
        throw std::runtime_error("lame could not encode the tone (is it installed?)");
    }
    QFile::remove(wav);
    const std::string bytes = ReadWholeFile(mp3.toStdString());
    QFile::remove(mp3);
    return bytes;
}

std::string Field(const std::string& text, std::size_t width) {
    std::string field = text.substr(0, width);
    field.resize(width, '\0');
    return field;
}

std::string Id3v1(const std::string& title, const std::string& artist) {
    return "TAG" + Field(title, 30) + Field(artist, 30) + Field("Soak", 30) + Field("2026", 4) +
           Field("", 30) + std::string(1, static_cast<char>(17));
}

template <class T> T* Control(QObject* root, const char* name) {
    T* found = root->findChild<T*>(QString::fromUtf8(name));
    if (found == nullptr) {
        throw std::runtime_error(std::string("no control named ") + name);
    }
    return found;
}

class Soak {
public:
    Soak(const Options& options, std::string folder)
        : options_(options), folder_(std::move(folder)), random_(options.seed) {}

    int Run();

private:
    void MakeSongs();
    // One song change seen: the guests' actions for change `n`, the memory sample.
    void Act(long n);
    void QueueRandomSong();
    void DeleteFromQueue(bool playingEntry);
    void TypeSearch();
    void ResizeWindow();
    void TakeAwayAndBringBack();
    void ReadNewLogLines();
    void CheckLogLine(const std::string& line);
    void CheckPlaying();
    void CheckNowPlayingLine();
    void Break(const std::string& rule);
    void DoubleClickRow(QListView* view, int row);
    void PrintSummary(double seconds);

    Options options_;
    std::string folder_;
    std::string songFolder_;
    std::string awayFolder_;
    std::mt19937 random_;
    std::vector<std::string> songs_;
    std::set<std::string> songSet_;
    std::deque<std::string> away_; // taken away, oldest first
    std::set<std::string> awaySet_;

    MpvMedia* media_ = nullptr;
    MainWindow* window_ = nullptr;
    std::string logPath_;
    std::size_t logRead_ = 0;
    std::string logPartial_;
    int headerLines_ = 0;

    // What the run saw.
    std::uint64_t playerEndings_ = 0; // endOfStream, nextStarted and playbackFailed
    std::uint64_t hostSkips_ = 0;     // the playing entry deleted from the queue
    std::uint64_t startsAtBegin_ = 0;
    std::uint64_t playLines_ = 0;
    std::uint64_t expectedFailures_ = 0;
    std::uint64_t queued_ = 0;
    std::uint64_t deleted_ = 0;
    std::uint64_t searches_ = 0;
    std::uint64_t resizes_ = 0;
    static constexpr std::size_t kWindowSizes = 12;
    std::vector<QSize> sizes_; // the window's sizes
    std::uint64_t takenAway_ = 0;
    std::size_t logBytesAtBegin_ = 0;
    std::size_t longestPlayLine_ = 0;
    std::size_t longestFailureLine_ = 0;
    std::vector<std::string> unexpected_;
    std::vector<std::pair<long, double>> rss_;
    std::vector<double> heap_; // heap in use at the same moments
    std::string broken_;
    qint64 actNs_ = 0;
    std::uint64_t ticksChecked_ = 0;
    QElapsedTimer notPlaying_; // since when the player has not been playing (invalid: it plays)
};

void Soak::MakeSongs() {
    songFolder_ = folder_ + "/songs";
    awayFolder_ = folder_ + "/away";
    QDir().mkpath(QString::fromStdString(songFolder_));
    QDir().mkpath(QString::fromStdString(awayFolder_));
    const QString tmp = QString::fromStdString(folder_);
    // Mono and stereo songs alike, as in a real collection.
    const std::string audio[] = {EncodeTone(tmp, options_.seconds, 1, 440),
                                 EncodeTone(tmp, options_.seconds, 2, 330)};
    std::string playlist;
    for (int i = 0; i < options_.songs; ++i) {
        char name[96];
        std::snprintf(name, sizeof name, "Artist %02d - Song %03d.mp3", i % 25, i);
        const std::string path = songFolder_ + "/" + name;
        WriteFileAtomically(path, audio[i % 2] + Id3v1("Song " + std::to_string(i),
                                                       "Artist " + std::to_string(i % 25)));
        songs_.push_back(path);
        songSet_.insert(path);
        playlist += path + "\r\n";
    }
    WriteFileAtomically(folder_ + "/party.m3u", playlist);
}

void Soak::Break(const std::string& rule) {
    if (broken_.empty()) {
        broken_ = rule;
    }
}

void Soak::DoubleClickRow(QListView* view, int row) {
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

void Soak::QueueRandomSong() {
    auto* view = Control<QListView>(window_, "LBFilename");
    const int count = view->model()->rowCount();
    if (count == 0) {
        return;
    }
    const int before = window_->Core().Songs().QueueList().Count();
    DoubleClickRow(view, static_cast<int>(random_() % static_cast<unsigned>(count)));
    if (window_->Core().Songs().QueueList().Count() > before) {
        ++queued_;
    }
}

void Soak::DeleteFromQueue(bool playingEntry) {
    auto* view = Control<QListView>(window_, "LBQueue");
    const int count = view->model()->rowCount();
    if (count < (playingEntry ? 1 : 2)) {
        return;
    }
    const int row = playingEntry ? 0 : 1 + static_cast<int>(random_() % (count - 1u));
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    const std::uint64_t starts = window_->Core().Playback().SongsStarted();
    const int before = window_->Core().Songs().QueueList().Count();
    QTest::mouseClick(Control<QPushButton>(window_, "bbtnDelete"), Qt::LeftButton);
    if (window_->Core().Songs().QueueList().Count() < before ||
        window_->Core().Playback().SongsStarted() != starts) {
        ++deleted_;
    }
    if (window_->Core().Playback().SongsStarted() != starts) {
        ++hostSkips_; // the playing song was deleted: the next one started
    }
}

void Soak::TypeSearch() {
    static const char* const kTexts[] = {"song 1", "artist 0", "Song 01", "art", "song 19", "xyz"};
    auto* edit = Control<QLineEdit>(window_, "edSearch");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::fromUtf8(kTexts[random_() % std::size(kTexts)]));
    ++searches_;
}

// The window takes one of a few sizes, as a host's does over a night: the smallest, the largest
// and some in between, drawn at the first resize. Buffers sized to the window leave malloc with
// a high-water mark at each size the window has not had before, so with a new size at every
// resize (--any-size) the resident memory creeps up by the new marks, which tells nothing about
// leaks; with a few sizes the marks are all reached early and a leak per resize still shows.
void Soak::ResizeWindow() {
    const QSize least = window_->minimumSize().expandedTo(QSize(320, 240));
    const auto drawn = [&] {
        return QSize(least.width() + static_cast<int>(random_() % 700u),
                     least.height() + static_cast<int>(random_() % 500u));
    };
    if (options_.anySize) {
        window_->resize(drawn());
    } else {
        if (sizes_.empty()) {
            sizes_ = {least, least + QSize(699, 499)};
            while (sizes_.size() < kWindowSizes) {
                sizes_.push_back(drawn());
            }
        }
        window_->resize(sizes_[random_() % sizes_.size()]);
    }
    ++resizes_;
}

void Soak::TakeAwayAndBringBack() {
    const std::size_t tenth = songs_.size() / 10;
    if (away_.size() >= tenth && !away_.empty()) {
        const std::string back = away_.front();
        away_.pop_front();
        const std::string from = awayFolder_ + back.substr(back.rfind('/'));
        if (std::rename(from.c_str(), back.c_str()) != 0) {
            throw std::runtime_error("cannot bring back " + back);
        }
        awaySet_.erase(back);
    }
    for (int tries = 0; tries < 10; ++tries) {
        const std::string& song = songs_[random_() % songs_.size()];
        if (awaySet_.count(song) != 0) {
            continue;
        }
        const std::string to = awayFolder_ + song.substr(song.rfind('/'));
        if (std::rename(song.c_str(), to.c_str()) != 0) {
            throw std::runtime_error("cannot take away " + song);
        }
        away_.push_back(song);
        awaySet_.insert(song);
        ++takenAway_;
        return;
    }
}

void Soak::Act(long n) {
    // A cycle of 40 changes: the guests fill the queue, delete some of it, then let it run dry
    // so that random picks play.
    const long phase = n % 40;
    if (phase >= 1 && phase <= 6) {
        QueueRandomSong();
        QueueRandomSong();
    } else if (phase >= 8 && phase <= 10) {
        DeleteFromQueue(false);
        if (phase == 10 && n % 120 == 10) {
            DeleteFromQueue(true);
        }
    }
    if (n % 5 == 2) {
        TypeSearch();
    } else if (n % 20 == 4) {
        // A guest queues what the search found.
        auto* results = Control<QListView>(window_, "LBSearch");
        if (results->isEnabled() && results->model()->rowCount() > 0) {
            DoubleClickRow(results, 0);
        }
    } else if (n % 5 == 4) {
        QTest::mouseClick(Control<QPushButton>(window_, "bbtnClear"), Qt::LeftButton);
    }
    if (n % 3 == 0 && options_.resize) {
        ResizeWindow();
    }
    if (n % 10 == 5) {
        TakeAwayAndBringBack();
    }
}

void Soak::CheckLogLine(const std::string& line) {
    if (headerLines_ < 3) { // the banner, "Log of Errors from ...", a blank line
        ++headerLines_;
        return;
    }
    const std::size_t dash = line.find(" - ");
    const std::string message = dash == std::string::npos ? line : line.substr(dash + 3);
    static const std::string kPlay = "Play ";
    static const std::string kFailed = "Failed to play Song - ";
    static const std::string kMissing = " - Possiblly corrupt or missing file - during TSong.Play";
    if (message.rfind(kPlay, 0) == 0 && songSet_.count(message.substr(kPlay.size())) != 0) {
        ++playLines_;
        longestPlayLine_ = std::max(longestPlayLine_, line.size() + 2);
        return;
    }
    if (message.rfind(kFailed, 0) == 0 && message.size() > kFailed.size() + kMissing.size() &&
        message.compare(message.size() - kMissing.size(), kMissing.size(), kMissing) == 0) {
        const std::string file =
            message.substr(kFailed.size(), message.size() - kFailed.size() - kMissing.size());
        // Read right after the pass of the event loop that wrote it: the files taken away then
        // are the files taken away now.
        if (awaySet_.count(file) != 0) {
            ++expectedFailures_;
            longestFailureLine_ = std::max(longestFailureLine_, line.size() + 2);
            return;
        }
    }
    if (unexpected_.size() < 20) {
        unexpected_.push_back(line);
    }
    Break("an unexpected line in the error log: " + line);
}

void Soak::ReadNewLogLines() {
    std::ifstream in(logPath_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(logRead_));
    std::string more((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    logRead_ += more.size();
    logPartial_ += more;
    std::size_t start = 0;
    for (std::size_t end; (end = logPartial_.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        CheckLogLine(logPartial_.substr(start, end - start));
    }
    logPartial_.erase(0, start);
}

void Soak::CheckPlaying() {
    const SongList& queue = window_->Core().Songs().QueueList();
    if (media_->State() != MediaControl::PlayState::Playing) {
        // The playback tick (200 ms) restarts the music when the player stopped without
        // telling; longer than a few ticks is silence.
        if (!notPlaying_.isValid()) {
            notPlaying_.start();
        } else if (notPlaying_.elapsed() > kSilenceLimitMs) {
            Break("the music stopped: the player has not played for " +
                  std::to_string(kSilenceLimitMs) + " ms; the window says \"" +
                  window_->Core().Playback().View().songStatus + "\"");
        }
        return;
    }
    notPlaying_.invalidate();
    if (queue.Count() == 0 || queue.Objects(0) == nullptr) {
        Break("the music goes on with an empty queue");
        return;
    }
    if (queue.Objects(0)->FileName() != media_->FileName()) {
        Break("the player plays " + media_->FileName() + " but queue entry 0 is " +
              queue.Objects(0)->FileName());
        return;
    }
    // Every song that started (the first one aside) followed one that the player finished or
    // the host deleted from the queue while it played.
    const std::uint64_t starts = window_->Core().Playback().SongsStarted() - startsAtBegin_ - 1;
    const std::uint64_t ends = playerEndings_ + hostSkips_;
    if (starts < ends) {
        Break("a song change was lost: the player finished " + std::to_string(playerEndings_) +
              " songs and the host deleted " + std::to_string(hostSkips_) +
              " playing ones, but only " + std::to_string(starts) + " songs started after them");
    } else if (starts > ends) {
        Break("a song ended unseen: " + std::to_string(starts) + " songs started, but the " +
              "player finished only " + std::to_string(playerEndings_) + " and the host " +
              "deleted " + std::to_string(hostSkips_) + " playing ones");
    }
}

void Soak::CheckNowPlayingLine() {
    // Each tick of the playback timer shows the song that plays (the line is empty from a song
    // change to the next tick): right after the window's own handler it must name the song at
    // the top of the queue, as the queue shows it.
    const SongList& queue = window_->Core().Songs().QueueList();
    if (media_->State() != MediaControl::PlayState::Playing || queue.Count() == 0) {
        return;
    }
    ++ticksChecked_;
    const QString top = queue.data(queue.index(0), Qt::DisplayRole).toString();
    const QString shown = Control<QLabel>(window_, "lblSongStatus")->text();
    if (shown != top) {
        Break("after a tick the now-playing line shows \"" + shown.toStdString() + "\" while \"" +
              top.toStdString() + "\" plays");
    }
}

void Soak::PrintSummary(double seconds) {
    const std::uint64_t changes = window_->Core().Playback().SongsStarted() - startsAtBegin_;
    const std::size_t logBytes = logRead_ - logBytesAtBegin_;
    std::printf("\nchanges %llu in %.1f s (%.1f per second), song %.2f s at %.0fx\n",
                static_cast<unsigned long long>(changes), seconds,
                seconds > 0 ? static_cast<double>(changes) / seconds : 0.0, options_.seconds,
                options_.speed);
    std::printf(
        "guests: %llu songs queued, %llu deleted (%llu of them playing), %llu searches "
        "typed, %llu resizes, %llu files taken away\n",
        static_cast<unsigned long long>(queued_), static_cast<unsigned long long>(deleted_),
        static_cast<unsigned long long>(hostSkips_), static_cast<unsigned long long>(searches_),
        static_cast<unsigned long long>(resizes_), static_cast<unsigned long long>(takenAway_));
    std::printf("now-playing line checked at %llu ticks\n",
                static_cast<unsigned long long>(ticksChecked_));
    std::printf("log: %llu \"Play\" lines, %llu expected failures, %zu unexpected lines; "
                "%zu bytes, %.1f bytes per song\n",
                static_cast<unsigned long long>(playLines_),
                static_cast<unsigned long long>(expectedFailures_), unexpected_.size(), logBytes,
                changes > 0 ? static_cast<double>(logBytes) / static_cast<double>(changes) : 0.0);
    for (const std::string& line : unexpected_) {
        std::printf("  unexpected: %s\n", line.c_str());
    }
    std::printf("resident memory (MB) every %ld changes:", kRssEvery);
    for (const auto& [n, mb] : rss_) {
        std::printf(" %ld:%.1f", n, mb);
    }
    std::printf("\nheap in use (MB) at the same moments:");
    for (std::size_t i = 0; i < heap_.size(); ++i) {
        std::printf(" %ld:%.2f", rss_[i].first, heap_[i]);
    }
    std::printf("\n");
}

int Soak::Run() {
    MakeSongs();
    MpvMedia media(MpvMedia::AudioOutput::Null);
    media_ = &media;
    const std::string speed = std::to_string(options_.speed);
    if (!media.SetPropertyText("ao-null-speed", speed)) {
        throw std::runtime_error("mpv refuses ao-null-speed " + speed);
    }
    QStringList reported;
    SetErrorReporter([&reported](QWidget*, const QString& text) { reported << text; });

    const ProgramFiles files = ProgramFiles::In(folder_ + "/");
    logPath_ = files.errorLog;
    WriteFileAtomically(files.settingsFile, ""); // the defaults
    MainWindow window(files, folder_ + "/party.m3u", media);
    window_ = &window;
    QTest::mouseClick(Control<QPushButton>(&window, "bbtnToggle"), Qt::LeftButton); // the songs
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 5000)) {
        throw std::runtime_error("the window did not show within 5 s");
    }
    QElapsedTimer setup;
    setup.start();
    while (window.Core().Songs().SongsByName().Count() < options_.songs) {
        if (setup.elapsed() > 30000) {
            throw std::runtime_error("the playlist did not load within 30 s");
        }
        QTest::qWait(10);
    }
    QTest::qWait(200); // what the load posted (the lists shown afresh) is over before the click
    // After the window's own handler of the tick, which was connected first.
    QObject::connect(Control<QTimer>(&window, "timer1"), &QTimer::timeout, &window,
                     [this] { CheckNowPlayingLine(); });
    const auto ending = [this] { ++playerEndings_; };
    QObject::connect(&media, &MediaControl::endOfStream, &window, ending);
    QObject::connect(&media, &MediaControl::nextStarted, &window, ending);
    QObject::connect(&media, &MediaControl::playbackFailed, &window, ending);

    // The host starts the music with a double click, as at a party.
    ReadNewLogLines(); // what the start wrote (the settings file made afresh) is not the party's
    for (const std::string& line : unexpected_) {
        std::printf("before the music: %s\n", line.c_str());
    }
    unexpected_.clear();
    broken_.clear();
    logBytesAtBegin_ = logRead_;
    const PlaybackController& playback = window.Core().Playback();
    DoubleClickRow(Control<QListView>(&window, "LBFilename"), 0);
    setup.restart();
    while (playback.SongsStarted() == 0) {
        if (setup.elapsed() > 10000) {
            throw std::runtime_error("the first song did not start within 10 s: \"" +
                                     playback.View().songStatus + "\"");
        }
        QTest::qWait(10);
    }
    startsAtBegin_ = playback.SongsStarted() - 1;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer sinceChange;
    sinceChange.start();
    long handled = 0;
    rss_.push_back({0, ResidentMegabytes()});
    heap_.push_back(HeapInUseMegabytes());
    while (broken_.empty()) {
        QTest::qWait(2);
        ReadNewLogLines();
        CheckPlaying();
        if (!reported.isEmpty()) {
            Break("an error reached the host: " + reported.front().toStdString());
        }
        const long changes = static_cast<long>(playback.SongsStarted() - startsAtBegin_) - 1;
        if (changes == handled) {
            if (sinceChange.elapsed() > static_cast<qint64>(options_.stallSeconds * 1000)) {
                Break("the music stopped: no song change for " +
                      std::to_string(options_.stallSeconds) + " s; the window says \"" +
                      playback.View().songStatus + "\"");
            }
            continue;
        }
        sinceChange.restart();
        for (long n = handled + 1; n <= changes && broken_.empty(); ++n) {
            if (n % kRssEvery == 0) {
                rss_.push_back({n, ResidentMegabytes()});
                heap_.push_back(HeapInUseMegabytes());
                const std::size_t logBytes = logRead_ - logBytesAtBegin_;
                std::printf("changes %6ld  %7.1f s  rss %7.1f MB  heap in use %6.2f MB, held %6.2f "
                            "MB  log %8zu bytes  expected failures %llu  player's playlist %s\n",
                            n, clock.elapsed() / 1000.0, rss_.back().second, heap_.back(),
                            HeapHeldMegabytes(), logBytes,
                            static_cast<unsigned long long>(expectedFailures_),
                            media.PropertyText("playlist-count").c_str());
                std::fflush(stdout);
            }
            if (n < options_.changes) {
                QElapsedTimer actTime;
                actTime.start();
                Act(n);
                actNs_ += actTime.nsecsElapsed();
            }
        }
        handled = changes;
        if (changes >= options_.changes) {
            break;
        }
    }
    const double seconds = clock.elapsed() / 1000.0;
    std::printf("guests' actions took %.1f s\n", actNs_ / 1e9);
    window.Core().Playback().StopClicked();
    QTest::qWait(50);
    ReadNewLogLines();

    // The log: one "Play " line per song started, one more and a failure line per expected
    // failure, nothing else.
    const std::uint64_t changes = playback.SongsStarted() - startsAtBegin_;
    if (broken_.empty() && playLines_ != changes + expectedFailures_) {
        Break("the log names " + std::to_string(playLines_) + " songs to play, but " +
              std::to_string(changes) + " started and " + std::to_string(expectedFailures_) +
              " failed");
    }
    const std::size_t logBytes = logRead_ - logBytesAtBegin_;
    const double perSong = static_cast<double>(logBytes) / static_cast<double>(changes);
    const auto bound = static_cast<double>(longestPlayLine_ + longestFailureLine_);
    if (broken_.empty() && perSong > bound) {
        Break("the log grew by " + std::to_string(perSong) + " bytes per song, more than " +
              std::to_string(bound) + " (a Play line and a failure line)");
    }
    PrintSummary(seconds);
    if (!ZEPHORN_SOAK_SANITIZED && rss_.size() >= 2) {
        double settled = -1;
        double most = 0;
        for (const auto& [n, mb] : rss_) {
            if (n == kRssSettledAfter) {
                settled = mb;
            } else if (n > kRssSettledAfter) {
                most = std::max(most, mb);
            }
        }
        if (settled > 0 && most - settled > kRssGrowthLimitMb) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "resident memory grew by %.2f MB after %ld changes (limit %.1f MB)",
                          most - settled, kRssSettledAfter, kRssGrowthLimitMb);
            Break(text);
        } else if (settled > 0) {
            std::printf("memory growth after %ld changes: %.2f MB (limit %.1f MB)\n",
                        kRssSettledAfter, std::max(0.0, most - settled), kRssGrowthLimitMb);
        }
    } else if (ZEPHORN_SOAK_SANITIZED) {
        std::printf("sanitizer build: the memory rule is not checked\n");
    }
    SetErrorReporter(nullptr);
    if (!broken_.empty()) {
        std::printf("FAILED after %llu changes: %s\n", static_cast<unsigned long long>(changes),
                    broken_.c_str());
        return 1;
    }
    std::printf("PASSED: %llu changes, every rule held\n",
                static_cast<unsigned long long>(changes));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        Usage();
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen"); // the window is real, the screen need not be
    }
    int qtArgc = 1;
    Application app(qtArgc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fputs("zephorn_soak: cannot make a temporary folder\n", stderr);
        return 2;
    }
    try {
        return Soak(options, folder.path().toStdString()).Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zephorn_soak: %s\n", e.what());
        return 2;
    }
}
