// Silence between two songs with the libmpv player.
//
// Plays short real songs (the demo songs cut to about a second each, at MP3 frame boundaries,
// into a temporary folder) one after the other with MpvMedia on mpv's null audio output, which
// plays in real time without a sound card. Four series: one song at a time, as the jukebox drove
// the player before it played ahead (when endOfStream arrives, the handler opens the next song
// and plays it), with the next song known in advance (the play queue) or picked at random from
// the 15 only then; and played ahead, as the jukebox drives it now (the next song is named as
// soon as the song before has started, queued or drawn at random then, and mpv moves on to it
// by itself: nextStarted).
//
// Per song it takes the moments the program sees: Play called, fileLoaded (mpv has opened the
// file), playbackRestarted (mpv starts its audio), endOfStream or nextStarted; and, from mpv's
// position in the middle of the song, when its first sample was heard (the output's start
// latency). From these, per transition (median, 90th percentile and worst, in milliseconds):
//   silence        last sample of one song -> first sample of the next, by the audio clock
//   end reported   last sample -> endOfStream (nextStarted played ahead) in the handler
//   switch         endOfStream -> playbackRestarted of the next song, split into the pick,
//                  the file opening (Play -> fileLoaded) and the audio restart
//                  (fileLoaded -> playbackRestarted); 0 played ahead (nothing to do then)
//   output start   playbackRestarted -> first sample
// silence = end reported + switch + output start.
//
// Then, in rendered samples, which do not depend on the machine's load: a continuous tone cut
// into MP3 files at frame boundaries, encoded by lame with its gapless header, played ahead
// through mpv's file output into one stream and compared with the tone and with the same pieces
// decoded one at a time (the encoder's own error at the joins).
//
// Usage: bench_playback [--transitions N] [--seconds S] [--demo FOLDER] [--default-output]
// (--default-output plays on the system's sound device instead of the null output, and skips
// the rendered measurement). Needs lame for the rendered measurement.
// It is a measurement, not a test: it exits 0 whether the goals are met or not (1 only when it
// could not measure).

#include "base/Errors.h"
#include "core/playback/MpvMedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using zephorn::MpvMedia;

constexpr int kDefaultTransitions = 50;
constexpr double kDefaultSongSeconds = 1.0;
constexpr std::size_t kSongCount = 15;
constexpr double kGoalMedianMs = 50;     // one song at a time
constexpr double kGoalAheadMedianMs = 5; // played ahead
constexpr double kGoalAheadWorstMs = 20; // played ahead, on a quiet machine
// The rendered tone: 441 Hz at 44.1 kHz (a period of exactly 100 samples), half of full scale,
// cut into pieces of 160 MP3 frames (184,320 samples, 4.18 s).
constexpr int kToneRate = 44100;
constexpr int kTonePeriod = 100;
constexpr int kPieceSamples = 160 * 1152;
constexpr int kPieces = 8;
// A sample differs from the tone when it is off by more than this (of 32,767): above the
// encoder's own error on this tone. A sample added or dropped shows in the length.
constexpr int kToneTolerance = 1500;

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
// The position is read every kPositionEveryMs from kPositionFrom to kPositionTo of the song's
// length: within the song that plays in both ways of driving the player (played ahead it is
// heard from about 0.37 s after it started).
constexpr double kPositionFrom = 0.45;
constexpr double kPositionTo = 0.55;
constexpr int kPositionEveryMs = 5;

struct Played {
    double seconds = 0;         // its length
    Clock::time_point call{};   // SetFileName + Play called
    Clock::time_point loaded{}; // fileLoaded
    Clock::time_point start{};  // playbackRestarted
    Clock::time_point end{};    // endOfStream
    // From `start` to the moment its first sample is heard: mpv's position ("time-pos", the
    // sample heard now) compared with the clock, once per reading. mpv's position moves in
    // steps (as the output takes its audio), so a reading can lag by up to a step, several tens
    // of milliseconds, which would show as a gap at one join and as the same overlap at the
    // next; the smallest estimate is the reading taken right after a step.
    std::vector<double> outputLatencies{};
    double OutputLatencyMs() const {
        return *std::min_element(outputLatencies.begin(), outputLatencies.end());
    }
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
                                 std::chrono::duration<double, std::milli>(p.OutputLatencyMs()));
        };
        const Clock::time_point lastSample =
            firstSample(before) + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(before.seconds));
        result.push_back({Ms(firstSample(next) - lastSample), Ms(before.end - lastSample),
                          Ms(next.start - before.end), Ms(next.call - before.end),
                          Ms(next.loaded - next.call), Ms(next.start - next.loaded),
                          next.OutputLatencyMs()});
    }
    return result;
}

// Plays `transitions` + 1 songs one after the other; `pickNext()` chooses the song that follows.
// One at a time, the next song is opened and played when endOfStream arrives; played ahead, it
// is named (SetNextFileName) as soon as the song before has started, and mpv moves on to it by
// itself (nextStarted), as the jukebox drives it.
std::vector<Transition> RunSeries(MpvMedia& media, const std::vector<Song>& songs, int transitions,
                                  const std::function<std::size_t()>& pickNext, bool ahead) {
    std::vector<Played> played;
    QObject scope; // its connections and timers end with the series
    QObject::connect(&media, &MpvMedia::fileLoaded, &scope,
                     [&] { played.back().loaded = Clock::now(); });
    QObject::connect(&media, &MpvMedia::playbackRestarted, &scope, [&] {
        if (played.back().start == Clock::time_point{}) {
            played.back().start = Clock::now();
        }
    });

    QEventLoop loop;
    std::string failure;
    std::optional<std::size_t> next; // the song named ahead
    // Several readings of the position, spread over the middle of the song: one reading can be
    // off by a few tens of milliseconds (mpv's position moves in steps of the output's writes),
    // which would show as a gap at one join and as the same overlap at the next.
    const auto sampleLater = [&](std::size_t song) {
        const std::size_t index = played.size() - 1;
        for (int at = static_cast<int>(kPositionFrom * songs[song].seconds * 1000);
             at <= static_cast<int>(kPositionTo * songs[song].seconds * 1000);
             at += kPositionEveryMs) {
            QTimer::singleShot(std::chrono::milliseconds(at), Qt::PreciseTimer, &scope, [&, index] {
                const Clock::time_point now = Clock::now();
                const double position = media.CurrentPosition();
                if (index + 1 != played.size() || position < 0) {
                    return; // came too late: the next song plays
                }
                played[index].outputLatencies.push_back(Ms(now - played[index].start) -
                                                        position * 1000);
            });
        }
    };
    const auto nameNext = [&] {
        if (ahead && static_cast<int>(played.size()) < transitions + 1) {
            next = pickNext();
            media.SetNextFileName(songs[*next].path);
        }
    };
    const auto play = [&](std::size_t song) {
        played.push_back({songs[song].seconds, Clock::now()});
        media.SetFileName(songs[song].path);
        media.Play();
        sampleLater(song);
        nameNext();
    };
    QObject::connect(&media, &MpvMedia::nextStarted, &scope, [&] {
        const Clock::time_point now = Clock::now();
        played.back().end = now;
        if (!next) {
            failure = "moved on to a song that was not named";
            loop.quit();
            return;
        }
        // Named ahead, opened by mpv meanwhile: nothing to pick or open now.
        played.push_back({songs[*next].seconds, now, now, now});
        sampleLater(*next);
        next.reset();
        nameNext();
    });
    QObject::connect(&media, &MpvMedia::endOfStream, &scope, [&] {
        played.back().end = Clock::now();
        if (static_cast<int>(played.size()) == transitions + 1) {
            loop.quit();
            return;
        }
        if (ahead) {
            failure = "a song named ahead was not moved to";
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
    for (const Played& p : played) {
        if (p.outputLatencies.empty()) {
            throw std::runtime_error("a song was not playing when its position was taken");
        }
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

// ---------------------------------------------------------------------------------------------
// Rendered samples: a continuous tone cut into MP3 files at frame boundaries, each encoded by
// lame with its gapless header (the encoder's delay and padding), played one after the other
// through mpv's file output ("pcm", which renders as fast as it decodes, so the machine's load
// does not matter), and compared sample by sample with the tone. The same pieces played one at
// a time and put end to end give the encoder's own error at the joins: what no player can undo.

int16_t ToneAt(long long n) {
    constexpr double kPi = 3.14159265358979323846;
    return static_cast<int16_t>(std::lround(
        16383.0 * std::sin(2 * kPi * static_cast<double>(n % kTonePeriod) / kTonePeriod)));
}

void WriteWav(const std::string& path, long long first, int samples) {
    std::string data;
    for (int i = 0; i < samples; ++i) {
        const auto v = static_cast<uint16_t>(ToneAt(first + i));
        data.push_back(static_cast<char>(v & 0xFF));
        data.push_back(static_cast<char>(v >> 8));
    }
    const auto le32 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    const auto le16 = [](uint16_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
    };
    const std::string wav = "RIFF" + le32(36 + static_cast<uint32_t>(data.size())) + "WAVEfmt " +
                            le32(16) + le16(1) + le16(1) + le32(kToneRate) + le32(kToneRate * 2) +
                            le16(2) + le16(16) + "data" + le32(static_cast<uint32_t>(data.size())) +
                            data;
    std::ofstream out(path, std::ios::binary);
    out.write(wav.data(), static_cast<std::streamsize>(wav.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::vector<std::string> EncodePieces(const QString& folder) {
    std::vector<std::string> pieces;
    for (int i = 0; i < kPieces; ++i) {
        const std::string wav =
            QDir(folder).filePath(QStringLiteral("tone %1.wav").arg(i)).toStdString();
        const std::string mp3 =
            QDir(folder).filePath(QStringLiteral("tone %1.mp3").arg(i)).toStdString();
        WriteWav(wav, static_cast<long long>(i) * kPieceSamples, kPieceSamples);
        QProcess lame;
        lame.start(QStringLiteral("lame"),
                   {QStringLiteral("--quiet"), QStringLiteral("--cbr"), QStringLiteral("-b"),
                    QStringLiteral("128"), QStringLiteral("-m"), QStringLiteral("m"),
                    QString::fromStdString(wav), QString::fromStdString(mp3)});
        if (!lame.waitForFinished(60000) || lame.exitStatus() != QProcess::NormalExit ||
            lame.exitCode() != 0) {
            throw std::runtime_error("lame could not encode the tone (is it installed?)");
        }
        pieces.push_back(mp3);
    }
    return pieces;
}

// mpv's file output renders as fast as it decodes; MpvMedia checks that the output is open
// once a song has started, which a song rendered in a few milliseconds no longer is. So the
// output goes into a FIFO that this reader empties at eight times real time.
class ThrottledReader {
public:
    explicit ThrottledReader(std::string path) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) != 0) {
            throw std::runtime_error("cannot make the FIFO " + path_);
        }
        thread_ = std::thread([this] { Run(); });
    }
    ~ThrottledReader() {
        Finish();
        ::unlink(path_.c_str());
    }
    ThrottledReader(const ThrottledReader&) = delete;
    ThrottledReader& operator=(const ThrottledReader&) = delete;

    const std::string& Path() const { return path_; }
    // Once mpv has closed its output: every sample written, as 16-bit values.
    std::vector<int16_t> Finish() {
        if (thread_.joinable()) {
            stop_ = true;
            const int fd = ::open(path_.c_str(), O_WRONLY); // wakes the reader waiting in open()
            if (fd >= 0) {
                ::close(fd);
            }
            thread_.join();
        }
        std::vector<int16_t> samples(bytes_.size() / 2);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<int16_t>(static_cast<unsigned char>(bytes_[2 * i]) |
                                              static_cast<unsigned char>(bytes_[2 * i + 1]) << 8);
        }
        return samples;
    }

private:
    void Run() {
        while (!stop_) {
            const int fd = ::open(path_.c_str(), O_RDONLY);
            if (fd < 0) {
                return;
            }
            ::fcntl(fd, F_SETPIPE_SZ, 4096); // a small pipe: the writer waits for the reader
            char buffer[4096];               // 2,048 samples: 46 ms of sound, read every 5.8 ms
            for (;;) {
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n <= 0) {
                    break;
                }
                bytes_.append(buffer, static_cast<std::size_t>(n));
                std::this_thread::sleep_for(std::chrono::microseconds(5800));
            }
            ::close(fd);
        }
    }

    std::string path_;
    std::string bytes_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Raw 16-bit mono samples at 44.1 kHz into `file`.
void RenderTo(MpvMedia& media, const std::string& file) {
    const std::pair<const char*, std::string> properties[] = {
        {"audio-format", "s16"},     {"audio-channels", "mono"}, {"audio-samplerate", "44100"},
        {"ao-pcm-waveheader", "no"}, {"ao-pcm-file", file},      {"ao", "pcm"}};
    for (const auto& [name, value] : properties) {
        if (!media.SetPropertyText(name, value)) {
            throw std::runtime_error(std::string("mpv refused ") + name + "=" + value);
        }
    }
}

// Plays pieces[first, last) on a new player into a new output, moving on to the next piece by
// itself (every move must be a nextStarted), and returns the samples rendered.
std::vector<int16_t> Render(const std::vector<std::string>& pieces, std::size_t first,
                            std::size_t last, const QString& folder) {
    ThrottledReader reader(
        QDir(folder).filePath(QStringLiteral("rendered %1").arg(first)).toStdString());
    std::size_t at = first;
    std::size_t moves = 0;
    bool ended = false;
    MpvMedia media(MpvMedia::AudioOutput::Null);
    RenderTo(media, reader.Path());
    QEventLoop loop;
    QObject::connect(&media, &MpvMedia::nextStarted, [&] {
        ++moves;
        if (++at + 1 < last) {
            media.SetNextFileName(pieces[at + 1]);
        }
    });
    QObject::connect(&media, &MpvMedia::endOfStream, [&] {
        ended = true;
        loop.quit();
    });
    QTimer::singleShot(std::chrono::seconds(120), &loop, [&] { loop.quit(); });
    media.SetFileName(pieces[first]);
    media.Play();
    if (first + 1 < last) {
        media.SetNextFileName(pieces[first + 1]);
    }
    loop.exec();
    if (!ended) {
        throw std::runtime_error("rendering timed out");
    }
    if (moves != last - first - 1) {
        throw std::runtime_error("rendering: the player moved on " + std::to_string(moves) +
                                 " times of " + std::to_string(last - first - 1));
    }
    // The output is complete once mpv has closed it.
    QElapsedTimer wait;
    wait.start();
    while (media.PropertyText("idle-active") != "yes" && wait.elapsed() < 10000) {
        QThread::msleep(5);
    }
    media.SetPropertyText("ao", "null");
    return reader.Finish();
}

// Through the FIFO, Play() now and then finds the output not open any more right after the
// start (the file output had not opened yet or had already finished): such a rendering is
// tried again, up to three times.
std::vector<int16_t> RenderTrying(const std::vector<std::string>& pieces, std::size_t first,
                                  std::size_t last, const QString& folder) {
    for (int attempt = 1;; ++attempt) {
        try {
            return Render(pieces, first, last, folder);
        } catch (const zephorn::Error& error) {
            if (attempt == 3) {
                throw;
            }
            std::fprintf(stderr, "bench_playback: rendering tried again after: %s\n", error.what());
        }
    }
}

std::vector<int16_t> Render(const std::vector<std::string>& pieces, const QString& folder,
                            bool ahead) {
    if (ahead) {
        return RenderTrying(pieces, 0, pieces.size(), folder);
    }
    std::vector<int16_t> all;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::vector<int16_t> samples = RenderTrying(pieces, i, i + 1, folder);
        all.insert(all.end(), samples.begin(), samples.end());
    }
    return all;
}

struct JoinFigures {
    long long extraSamples = 0;   // rendered length - the tone's length
    int offset = 0;               // where the tone starts in the rendering
    std::vector<int> wrongAtJoin; // per join: samples within a frame of it that differ
    int wrongElsewhere = 0;       // samples that differ away from every join
};

JoinFigures CompareWithTone(const std::vector<int16_t>& y) {
    JoinFigures f;
    const long long length = static_cast<long long>(kPieces) * kPieceSamples;
    f.extraSamples = static_cast<long long>(y.size()) - length;
    // The lag that matches the first piece's middle best.
    long long best = -1;
    for (int lag = -kTonePeriod / 2; lag < kTonePeriod / 2; ++lag) { // the tone repeats
        long long error = 0;
        for (long long n = 10000; n < 30000; ++n) {
            const long long i = n + lag;
            if (i < 0 || i >= static_cast<long long>(y.size())) {
                error = std::numeric_limits<long long>::max() / 2;
                break;
            }
            error += std::abs(y[static_cast<std::size_t>(i)] - ToneAt(n));
        }
        if (best < 0 || error < best) {
            best = error;
            f.offset = lag;
        }
    }
    const auto wrong = [&](long long n) {
        const long long i = n + f.offset;
        return i < 0 || i >= static_cast<long long>(y.size()) ||
               std::abs(y[static_cast<std::size_t>(i)] - ToneAt(n)) > kToneTolerance;
    };
    for (int j = 1; j < kPieces; ++j) {
        int count = 0;
        for (long long n = j * kPieceSamples - 1152; n < j * kPieceSamples + 1152; ++n) {
            count += wrong(n) ? 1 : 0;
        }
        f.wrongAtJoin.push_back(count);
    }
    for (long long n = 1152; n < length - 1152; ++n) {
        if (std::abs(n - (n + kPieceSamples / 2) / kPieceSamples * kPieceSamples) >= 1152 &&
            wrong(n)) {
            ++f.wrongElsewhere;
        }
    }
    return f;
}

void PrintJoins(const char* label, const JoinFigures& f) {
    std::vector<int> sorted = f.wrongAtJoin;
    std::sort(sorted.begin(), sorted.end());
    std::printf("  %-44s %8lld %8d %8d %8d %8d\n", label, f.extraSamples, f.offset,
                sorted[sorted.size() / 2], sorted.back(), f.wrongElsewhere);
}

// Returns true when the goal is met: no sample lost or added, and no join worse than the
// encoder's own.
bool MeasureRendered(const QString& folder) {
    const std::vector<std::string> pieces = EncodePieces(folder);
    const std::vector<int16_t> ownSamples = Render(pieces, folder, false);
    const std::vector<int16_t> aheadSamples = Render(pieces, folder, true);
    const JoinFigures own = CompareWithTone(ownSamples);
    const JoinFigures ahead = CompareWithTone(aheadSamples);
    std::printf("\nRendered samples: a 441 Hz tone in %d MP3 pieces of %d samples (lame, 128 kbps, "
                "gapless header), mpv's file output\n\n",
                kPieces, kPieceSamples);
    std::printf("  %-44s %8s %8s %8s %8s %8s\n", "samples", "added", "offset", "join med",
                "join max", "elsewhere");
    PrintJoins("pieces decoded alone, put end to end", own);
    PrintJoins("played ahead, one output", ahead);
    long long beyond = std::abs(ahead.extraSamples - own.extraSamples);
    for (std::size_t j = 0; j < ahead.wrongAtJoin.size(); ++j) {
        beyond += std::max(0, ahead.wrongAtJoin[j] - own.wrongAtJoin[j]);
    }
    // The strictest comparison: the one output against the pieces decoded alone, sample by
    // sample.
    long long unequal = 0;
    for (std::size_t i = 0; i < std::min(aheadSamples.size(), ownSamples.size()); ++i) {
        unequal += aheadSamples[i] != ownSamples[i] ? 1 : 0;
    }
    std::printf("  samples of the one output unlike the pieces decoded alone: %lld of %zu\n",
                unequal, aheadSamples.size());
    beyond += unequal;
    const bool pass = beyond == 0 && ahead.extraSamples == 0;
    std::printf(
        "\nGoal: 0 samples of silence or discontinuity beyond the encoder's own: %s (%lld)\n",
        pass ? "PASS" : "MISS", beyond);
    return pass;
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
        const auto queuedNext = [&] {
            const std::size_t next = queued;
            queued = (queued + 1) % songs.size();
            return next;
        };
        // The next song is chosen only when it is needed: at the end of the song before, or,
        // played ahead, when the song before starts.
        std::mt19937 random(20261215);
        const auto randomNext = [&] {
            return std::uniform_int_distribution<std::size_t>(0, songs.size() - 1)(random);
        };
        const auto queuedSeries = RunSeries(media, songs, transitions, queuedNext, false);
        const auto randomSeries = RunSeries(media, songs, transitions, randomNext, false);
        const auto queuedAhead = RunSeries(media, songs, transitions, queuedNext, true);
        const auto randomAhead = RunSeries(media, songs, transitions, randomNext, true);

        std::printf("  %-44s %8s %8s %8s\n", "milliseconds", "median", "p90", "worst");
        const std::pair<const char*, const std::vector<Transition>*> series[] = {
            {"one at a time: queued next song", &queuedSeries},
            {"one at a time: random pick", &randomSeries},
            {"played ahead: queued next song", &queuedAhead},
            {"played ahead: random pick drawn ahead", &randomAhead}};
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
        std::printf("\nOne at a time, goal: median silence <= %.0f ms: %s (queued %.1f ms, random "
                    "%.1f ms)\n",
                    kGoalMedianMs, pass ? "PASS" : "MISS", queuedMedian, randomMedian);
        const Figures aheadQueued = Summarise(queuedAhead, &Transition::silence);
        const Figures aheadRandom = Summarise(randomAhead, &Transition::silence);
        const bool aheadPass =
            aheadQueued.median <= kGoalAheadMedianMs && aheadRandom.median <= kGoalAheadMedianMs;
        const bool aheadWorst =
            aheadQueued.worst <= kGoalAheadWorstMs && aheadRandom.worst <= kGoalAheadWorstMs;
        std::printf("Played ahead, goal: median silence <= %.0f ms: %s (queued %.1f ms, random "
                    "%.1f ms); worst <= %.0f ms on a quiet machine: %s (%.1f / %.1f ms)\n",
                    kGoalAheadMedianMs, aheadPass ? "PASS" : "MISS", aheadQueued.median,
                    aheadRandom.median, kGoalAheadWorstMs, aheadWorst ? "PASS" : "MISS",
                    aheadQueued.worst, aheadRandom.worst);
        if (output == MpvMedia::AudioOutput::Null) {
            MeasureRendered(folder.path());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_playback: %s\n", error.what());
        return 1;
    }
    return 0;
}
