// Party mode under load: 50 guests searching and queueing at once, each from its own thread
// through a plain socket on loopback, against the guest page's server on this thread's event
// loop, as in the program. Measures how long each answer takes (from connecting to the last
// byte) and how late this thread's timers run meanwhile: a 16 ms frame timer (the window's
// repaint) and the 200 ms playback tick. A late timer means a frozen window.
//
// Each guest makes kRounds rounds of: a search as typed (three letters, then four), a queue
// request for a song of the results, and the page's state. The per-address request rate is
// raised for the run, since all guests share 127.0.0.1 here (on a real network each phone has
// its own address); the per-guest queue rate stays as it is, so most queue requests are
// answered "wait a minute", as they would be. It is a measurement: it prints the figures and
// the goals (answers under 50 ms at the 95th percentile, no timer late by 50 ms) and exits 0.

#include "base/ProgressSink.h"
#include "base/StatusSink.h"
#include "core/jukebox/Jukebox.h"
#include "core/library/Library.h"
#include "core/party/Party.h"
#include "core/party/PartyServer.h"
#include "core/playback/FakeMedia.h"
#include "core/playback/PlayQueue.h"
#include "core/playback/PlaybackController.h"
#include "core/settings/Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kGuests = 50;
constexpr int kRounds = 150;
constexpr int kSongs = 2'000;
constexpr double kGoalMs = 50;

class NoProgress : public zephorn::ProgressSink {
public:
    void ShowProgress(std::string_view, int) override {}
    void RestartProgress(std::string_view, int) override {}
    void SetProgressPosition(int) override {}
    void HideProgress() override {}
};

class NoStatus : public zephorn::StatusSink {
public:
    void ShowStatusMessage(std::string_view) override {}
};

// A song file: some bytes, then an ID3v1 tag with this title and artist.
void WriteSong(const std::string& path, const std::string& title, const std::string& artist) {
    std::string tag(128, '\0');
    tag.replace(0, 3, "TAG");
    tag.replace(3, std::min<std::size_t>(30, title.size()), title.substr(0, 30));
    tag.replace(33, std::min<std::size_t>(30, artist.size()), artist.substr(0, 30));
    tag[127] = 17;
    std::ofstream(path, std::ios::binary) << std::string(400, '\x55') << tag;
}

struct Timing {
    char kind; // 's'earch, 'q'ueue, 'v'iew
    double ms;
    int status;
};

int Connect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether each request opens a connection of its own and asks for it to be closed after the
// answer (`--new-connections`), instead of keeping one open between requests as a browser does.
bool newConnections = false;

// One request on the guest's connection, kept open between requests as a browser keeps it
// (opened again when the server closed it); the answer's status, or -1.
int Request(int& fd, int port, const std::string& method, const std::string& target) {
    const std::string request = method + " " + target +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n" +
                                (newConnections ? "Connection: close\r\n" : "") + "\r\n";
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (fd < 0) {
            fd = Connect(port);
        }
        if (fd >= 0 && send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                           static_cast<ssize_t>(request.size())) {
            break;
        }
        if (fd >= 0) {
            close(fd);
        }
        fd = -1;
    }
    if (fd < 0) {
        return -1;
    }
    // The whole answer: its head, then as many bytes as it says (the server may keep the
    // connection open). A silent server ends the wait after a few seconds.
    timeval limit{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string answer;
    char buffer[8192];
    for (;;) {
        const std::size_t head = answer.find("\r\n\r\n");
        if (head != std::string::npos) {
            std::size_t length = 0;
            const std::size_t field = answer.find("ontent-Length: ");
            if (field != std::string::npos && field < head) {
                length = std::strtoul(answer.c_str() + field + 15, nullptr, 10);
            }
            if (answer.size() >= head + 4 + length) {
                break;
            }
        }
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            break;
        }
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    if (newConnections || answer.empty() || answer.find("onnection: close") != std::string::npos) {
        close(fd);
        fd = -1;
    }
    return answer.size() > 12 && answer.compare(0, 5, "HTTP/") == 0 ? std::atoi(answer.c_str() + 9)
                                                                    : -1;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    newConnections = app.arguments().contains(QStringLiteral("--new-connections"));
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";

    zephorn::FakeMedia media;
    NoProgress progress;
    NoStatus status;
    zephorn::Jukebox jukebox(zephorn::ProgramFiles::In(folder), {}, {media, progress, status});
    jukebox.Options().QueueSize = 10'000;
    std::vector<std::string> paths;
    for (int i = 0; i < kSongs; ++i) {
        paths.push_back(folder + "s" + std::to_string(i) + ".mp3");
        WriteSong(paths.back(), "Title " + std::to_string(i), "Artist " + std::to_string(i % 97));
    }
    jukebox.Songs().AddFiles(paths);
    jukebox.Songs().SongsByName().SetItemIndex(0);
    jukebox.Queue().QueueSelectedSong();
    media.SetDuration(600);

    zephorn::PartyRates rates;
    rates.requestsPerMinute = 1e6;
    rates.requestBurst = 1e6;
    zephorn::Party party(jukebox.Songs(), jukebox.Playback(), jukebox.Options(), {}, rates);
    party.SetPage(zephorn::PartyServer::GuestPage());
    party.Start();
    zephorn::PartyServer server(party);
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int asked = probe.serverPort();
    probe.close();
    const int port = server.Start(zephorn::PartyServer::Interfaces::Loopback, asked);
    const std::string token = party.Token();

    // This thread's timers, and how late they come.
    QElapsedTimer clock;
    clock.start();
    qint64 lastFrame = 0;
    qint64 lastTick = 0;
    double worstFrameMs = 0;
    double worstTickMs = 0;
    QTimer frame;
    frame.setTimerType(Qt::PreciseTimer);
    frame.setInterval(16);
    QObject::connect(&frame, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (lastFrame) {
            worstFrameMs = std::max(worstFrameMs, (now - lastFrame) / 1e6 - 16);
        }
        lastFrame = now;
    });
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(200);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (lastTick) {
            worstTickMs = std::max(worstTickMs, (now - lastTick) / 1e6 - 200);
        }
        lastTick = now;
        jukebox.Playback().Tick();
    });
    frame.start();
    tick.start();

    std::mutex lock;
    std::vector<Timing> timings;
    std::atomic<int> done{0};
    std::vector<std::thread> guests;
    QElapsedTimer wall;
    wall.start();
    for (int g = 0; g < kGuests; ++g) {
        guests.emplace_back([&, g] {
            const std::string id = "guest-" + std::to_string(100000 + g) + "-bench";
            const std::string base = "?t=" + token;
            std::vector<Timing> mine;
            int connection = -1;
            const auto timed = [&](char kind, const std::string& method, const std::string& t) {
                const auto start = std::chrono::steady_clock::now();
                const int code = Request(connection, port, method, t);
                const std::chrono::duration<double, std::milli> took =
                    std::chrono::steady_clock::now() - start;
                mine.push_back({kind, took.count(), code});
            };
            for (int r = 0; r < kRounds; ++r) {
                const int song = (g * 37 + r * 11) % kSongs;
                const std::string number = std::to_string(song);
                timed('s', "GET", "/search" + base + "&q=tit");
                timed('s', "GET", "/search" + base + "&q=title+" + number.substr(0, 2));
                timed('q', "POST",
                      "/queue" + base + "&g=" + id + "&s=Artist+" + std::to_string(song % 97) +
                          "+-+Title+" + number);
                timed('v', "GET", "/state" + base);
            }
            if (connection >= 0) {
                close(connection);
            }
            std::lock_guard<std::mutex> hold(lock);
            timings.insert(timings.end(), mine.begin(), mine.end());
            ++done;
        });
    }
    // Bounded: every request gives up after a few seconds, so the guests end.
    while (done.load() < kGuests) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    const double seconds = wall.elapsed() / 1000.0;
    for (std::thread& guest : guests) {
        guest.join();
    }
    server.Stop();

    std::printf("%d guests x %d rounds (2 searches, 1 queue, 1 state): %zu requests in %.1f s, "
                "%d songs\n",
                kGuests, kRounds, timings.size(), seconds, kSongs);
    int failed = 0;
    int ok = 0;
    int limited = 0;
    std::vector<double> all;
    for (const Timing& t : timings) {
        all.push_back(t.ms);
        failed += t.status < 0;
        ok += t.status == 200;
        limited += t.status == 429;
    }
    std::printf("answers: %d ok, %d limited (429), %d failed\n", ok, limited, failed);
    for (const auto& [kind, name] : std::vector<std::pair<char, const char*>>{
             {'s', "search"}, {'q', "queue"}, {'v', "state"}}) {
        std::vector<double> ms;
        for (const Timing& t : timings) {
            if (t.kind == kind) {
                ms.push_back(t.ms);
            }
        }
        std::printf("%-7s median %6.2f ms   p95 %6.2f ms   max %6.2f ms\n", name,
                    Percentile(ms, 0.5), Percentile(ms, 0.95), Percentile(ms, 1.0));
    }
    const double p95 = Percentile(all, 0.95);
    std::printf("all     p95 %.2f ms: %s (goal under %.0f ms)\n", p95,
                p95 < kGoalMs ? "PASS" : "MISS", kGoalMs);
    std::printf("frame timer late by at most %.2f ms, playback tick by %.2f ms: %s (goal under "
                "%.0f ms)\n",
                worstFrameMs, worstTickMs,
                std::max(worstFrameMs, worstTickMs) < kGoalMs ? "PASS" : "MISS", kGoalMs);
    std::printf("queue after the run: %d songs\n", jukebox.Songs().QueueList().Count());
    return 0;
}
