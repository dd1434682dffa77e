// Silence between two songs with the libmpv player.
//
// Plays short real songs (the demo songs cut to about a second each, at MP3 frame boundaries,
// into a temporary folder) one after the other with MpvMedia on mpv's null audio output, which
// plays in real time without a sound card, and drives it as the jukebox does: when endOfStream
// arrives, the handler opens the next song and plays it at once. Two series: the next song
// known in advance (the play queue), and picked at random from the 15 only when the song before
// has ended.
//
// Per song it takes the moments the program sees: Play called, fileLoaded (mpv has opened the
// file), playbackRestarted (mpv starts its audio), endOfStream; and, from mpv's position in the
// middle of the song, when its first sample was heard (the output's start latency). From these,
// per transition (median, 90th percentile and worst, in milliseconds):
//   silence        last sample of one song -> first sample of the next, by the audio clock
//   end reported   last sample -> endOfStream in the handler (gapless audio is off, so mpv ends
//                  a file only once the output has played it out)
//   switch         endOfStream -> playbackRestarted of the next song, split into the pick,
//                  the file opening (Play -> fileLoaded) and the audio restart
//                  (fileLoaded -> playbackRestarted)
//   output start   playbackRestarted -> first sample
// silence = end reported + switch + output start.
//
// Usage: bench_playback [--transitions N] [--seconds S] [--demo FOLDER] [--default-output]
// (--default-output plays on the system's sound device instead of the null output).
// It is a measurement, not a test: it exits 0 whether the goal is met or not (1 only when it
// could not measure).

#include "base/Errors.h"
#include "core/playback/MpvMedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using zephorn::MpvMedia;

constexpr int kDefaultTransitions = 50;
constexpr double kDefaultSongSeconds = 1.0;
constexpr std::size_t kSongCount = 15;
constexpr double kGoalMedianMs = 50;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// One MPEG audio Layer III frame header.
struct Frame {
    std::size_t size;
    int samples;
    int rate;
};

std::optional<Frame> FrameAt(std::string_view data, std::size_t pos) {
    if (pos + 4 > data.size()) {
        return std::nullopt;
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(data[pos + i]); };
    if (byte(0) != 0xFF || (byte(1) & 0xE0) != 0xE0) {
        return std::nullopt;
    }
    const int version = (byte(1) >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int layer = (byte(1) >> 1) & 3;   // 1: Layer III
    const int bitrateIndex = byte(2) >> 4;
    const int rateIndex = (byte(2) >> 2) & 3;
    const int padding = (byte(2) >> 1) & 1;
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
        return std::nullopt;
    }
    static constexpr int kMpeg1Kbps[] = {0,   32,  40,  48,  56,  64,  80, 96,
                                         112, 128, 160, 192, 224, 256, 320};
    static constexpr int kMpeg2Kbps[] = {0,  8,  16, 24,  32,  40,  48, 56,
                                         64, 80, 96, 112, 128, 144, 160};
    static constexpr int kRates[] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int kbps = (mpeg1 ? kMpeg1Kbps : kMpeg2Kbps)[bitrateIndex];
    const int samples = mpeg1 ? 1152 : 576;
    const auto size = static_cast<std::size_t>(samples / 8 * kbps * 1000 / rate + padding);
    return Frame{size, samples, rate};
}

struct Cut {
    std::string bytes;
    double seconds = 0;
};

// The first whole frames of an MP3 that last at least `seconds`. A leading ID3v2 tag and the
// Xing/Info frame (which gives the length of the whole song) are left out, so that the cut is
// a plain MP3 whose length mpv reads right.
Cut CutSong(std::string_view mp3, double seconds) {
    std::size_t pos = 0;
    if (mp3.size() >= 10 && mp3.substr(0, 3) == "ID3") {
        const auto b = [&](std::size_t i) { return static_cast<std::size_t>(mp3[i] & 0x7F); };
        pos = 10 + (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9)) + ((mp3[5] & 0x10) ? 10 : 0);
    }
    const std::optional<Frame> first = FrameAt(mp3, pos);
    if (!first) {
        throw std::runtime_error("no MPEG audio frame at the start");
    }
    const std::string_view firstBytes = mp3.substr(pos, first->size);
    if (firstBytes.find("Xing") != std::string_view::npos ||
        firstBytes.find("Info") != std::string_view::npos) {
        pos += first->size;
    }
    Cut cut;
    long long samples = 0;
    while (samples < static_cast<long long>(seconds * first->rate)) {
        const std::optional<Frame> frame = FrameAt(mp3, pos);
        if (!frame || pos + frame->size > mp3.size()) {
            throw std::runtime_error("the song is shorter than the cut");
        }
        cut.bytes.append(mp3.substr(pos, frame->size));
        pos += frame->size;
        samples += frame->samples;
    }
    cut.seconds = static_cast<double>(samples) / first->rate;
    return cut;
}

struct Song {
    std::string path;
    double seconds;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return content.str();
}

// kSongCount cuts of the demo songs (used in turn when there are fewer), names with blanks.
std::vector<Song> MakeSongs(const QString& demoFolder, const QString& outFolder, double seconds) {
    const QStringList names =
        QDir(demoFolder)
            .entryList({QStringLiteral("*.mp3"), QStringLiteral("*.MP3")}, QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        throw std::runtime_error("no MP3 files in " + demoFolder.toStdString());
    }
    std::vector<Song> songs;
    for (std::size_t i = 0; i < kSongCount; ++i) {
        const QString name =
            names[static_cast<qsizetype>(i % static_cast<std::size_t>(names.size()))];
        const Cut cut = CutSong(ReadFile(QDir(demoFolder).filePath(name).toStdString()), seconds);
        const std::string path = QDir(outFolder)
                                     .filePath(QStringLiteral("cut %1 %2").arg(i + 1).arg(name))
                                     .toStdString();
        std::ofstream out(path, std::ios::binary);
        out.write(cut.bytes.data(), static_cast<std::streamsize>(cut.bytes.size()));
        if (!out) {
            throw std::runtime_error("cannot write " + path);
        }
        songs.push_back({path, cut.seconds});
    }
    return songs;
}

// One song as it was played. Times are taken when the events reach this program.
struct Played {
    double seconds = 0;         // its length
    Clock::time_point call{};   // SetFileName + Play called
    Clock::time_point loaded{}; // fileLoaded
    Clock::time_point start{};  // playbackRestarted
    Clock::time_point end{};    // endOfStream
    // From `start` to the moment its first sample is heard: mpv's position ("time-pos", the
    // sample heard now) compared with the clock in the middle of the song.
    double outputLatencyMs = 0;
};

struct Transition {
    double silence;       // last sample of one song -> first sample of the next
    double endLag;        // last sample -> endOfStream
    double switchMs;      // endOfStream -> playbackRestarted of the next
    double pick;          //   endOfStream -> Play called
    double open;          //   Play called -> fileLoaded
    double restart;       //   fileLoaded -> playbackRestarted
    double outputLatency; // playbackRestarted -> first sample
};

std::vector<Transition> Transitions(const std::vector<Played>& played) {
    std::vector<Transition> result;
    for (std::size_t i = 1; i < played.size(); ++i) {
        const Played& before = played[i - 1];
        const Played& next = played[i];
        const auto firstSample = [](const Played& p) {
            return p.start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double, std::milli>(p.outputLatencyMs));
        };
        const Clock::time_point lastSample =
            firstSample(before) + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(before.seconds));
        result.push_back({Ms(firstSample(next) - lastSample), Ms(before.end - lastSample),
                          Ms(next.start - before.end), Ms(next.call - before.end),
                          Ms(next.loaded - next.call), Ms(next.start - next.loaded),
                          next.outputLatencyMs});
    }
    return result;
}

// Plays `transitions` + 1 songs one after the other; `pickNext()` chooses the song that follows.
std::vector<Transition> RunSeries(MpvMedia& media, const std::vector<Song>& songs, int transitions,
                                  const std::function<std::size_t()>& pickNext) {
    std::vector<Played> played;
    QObject scope; // its connections and timers end with the series
    QObject::connect(&media, &MpvMedia::fileLoaded, &scope,
                     [&] { played.back().loaded = Clock::now(); });
    QObject::connect(&media, &MpvMedia::playbackRestarted, &scope,
                     [&] { played.back().start = Clock::now(); });

    QEventLoop loop;
    std::string failure;
    const auto play = [&](std::size_t song) {
        played.push_back({songs[song].seconds, Clock::now()});
        media.SetFileName(songs[song].path);
        media.Play();
        const std::size_t index = played.size() - 1;
        const double sampleAt = std::min(0.5, songs[song].seconds / 2);
        QTimer::singleShot(
            std::chrono::milliseconds(static_cast<int>(sampleAt * 1000)), &scope, [&, index] {
                const Clock::time_point now = Clock::now();
                const double position = media.CurrentPosition();
                if (index + 1 != played.size() || position < 0) {
                    failure = "the song was not playing when its position was taken";
                    loop.quit();
                    return;
                }
                played[index].outputLatencyMs = Ms(now - played[index].start) - position * 1000;
            });
    };
    QObject::connect(&media, &MpvMedia::endOfStream, &scope, [&] {
        played.back().end = Clock::now();
        if (static_cast<int>(played.size()) == transitions + 1) {
            loop.quit();
            return;
        }
        try {
            play(pickNext());
        } catch (const std::exception& error) {
            failure = error.what();
            loop.quit();
        }
    });

    play(pickNext());
    double longest = 0;
    for (const Song& song : songs) {
        longest = std::max(longest, song.seconds);
    }
    const auto limit = std::chrono::duration<double>((transitions + 2) * (longest + 5));
    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(limit), &scope, [&] {
        failure = "timed out";
        loop.quit();
    });
    loop.exec();
    media.Stop();
    if (!failure.empty()) {
        throw std::runtime_error("after " + std::to_string(played.size()) + " songs: " + failure);
    }
    return Transitions(played);
}

struct Figures {
    double median;
    double p90;
    double worst;
};

Figures Summarise(const std::vector<Transition>& transitions, double Transition::*field) {
    std::vector<double> values;
    for (const Transition& t : transitions) {
        values.push_back(t.*field);
    }
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) {
        return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
    };
    return {at(0.5), at(0.9), values.back()};
}

void PrintRow(const char* label, const std::vector<Transition>& transitions,
              double Transition::*field) {
    const Figures f = Summarise(transitions, field);
    std::printf("  %-44s %8.1f %8.1f %8.1f\n", label, f.median, f.p90, f.worst);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int transitions = kDefaultTransitions;
    double seconds = kDefaultSongSeconds;
    QString demo = QStringLiteral(ZEPHORN_DEMO_DIR);
    auto output = MpvMedia::AudioOutput::Null;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--transitions" && i + 1 < argc) {
            transitions = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::max(0.1, std::atof(argv[++i]));
        } else if (arg == "--demo" && i + 1 < argc) {
            demo = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--default-output") {
            output = MpvMedia::AudioOutput::Default;
        } else {
            std::fprintf(stderr,
                         "Usage: bench_playback [--transitions N] [--seconds S] [--demo FOLDER] "
                         "[--default-output]\n");
            return 1;
        }
    }

    try {
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/zephorn-bench-XXXXXX"));
        if (!folder.isValid()) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        const std::vector<Song> songs = MakeSongs(demo, folder.path(), seconds);
        const auto [shortest, longest] =
            std::minmax_element(songs.begin(), songs.end(),
                                [](const Song& a, const Song& b) { return a.seconds < b.seconds; });

        MpvMedia media(output);
        std::printf("Silence between songs: %zu songs of %.2f-%.2f s cut from the demo songs, %s, "
                    "%d transitions per series\n\n",
                    songs.size(), shortest->seconds, longest->seconds,
                    output == MpvMedia::AudioOutput::Null ? "mpv null audio output"
                                                          : "the system's default audio output",
                    transitions);

        // The next song is known while the song before plays (the play queue).
        std::size_t queued = 0;
        const auto queuedSeries = RunSeries(media, songs, transitions, [&] {
            const std::size_t next = queued;
            queued = (queued + 1) % songs.size();
            return next;
        });
        // The next song is chosen only when the song before has ended.
        std::mt19937 random(20261215);
        const auto randomSeries = RunSeries(media, songs, transitions, [&] {
            return std::uniform_int_distribution<std::size_t>(0, songs.size() - 1)(random);
        });

        std::printf("  %-44s %8s %8s %8s\n", "milliseconds", "median", "p90", "worst");
        const std::pair<const char*, const std::vector<Transition>*> series[] = {
            {"queued next song", &queuedSeries}, {"random pick", &randomSeries}};
        for (const auto& [name, results] : series) {
            std::printf("%s\n", name);
            PrintRow("silence (last sample -> first sample)", *results, &Transition::silence);
            PrintRow("  end reported (last sample -> endOfStream)", *results, &Transition::endLag);
            PrintRow("  switch (endOfStream -> audio restart)", *results, &Transition::switchMs);
            PrintRow("    pick (endOfStream -> Play called)", *results, &Transition::pick);
            PrintRow("    file opening (Play -> file loaded)", *results, &Transition::open);
            PrintRow("    audio restart (loaded -> restart)", *results, &Transition::restart);
            PrintRow("  output start (restart -> first sample)", *results,
                     &Transition::outputLatency);
        }
        const double queuedMedian = Summarise(queuedSeries, &Transition::silence).median;
        const double randomMedian = Summarise(randomSeries, &Transition::silence).median;
        const bool pass = queuedMedian <= kGoalMedianMs && randomMedian <= kGoalMedianMs;
        std::printf("\nGoal: median silence <= %.0f ms: %s (queued %.1f ms, random %.1f ms)\n",
                    kGoalMedianMs, pass ? "PASS" : "MISS", queuedMedian, randomMedian);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_playback: %s\n", error.what());
        return 1;
    }
    return 0;
}
