/*
 * Drives the party's HTTP server on loopback with a real HTTP client and with raw sockets,
 * checking the token gate, queuing by POST, port fallback, stopping, size limits, the bound on
 * open connections and the per-guest rate limit. The fixture gives the party a tiny placeholder
 * page, starts it, then starts the server on a free port kept in port. Send goes through
 * QNetworkAccessManager for full answers, while Raw writes bytes on a socket of its own to see
 * answers cut short or refused. Results are read from the replies and from the fixture's library
 * queue and status messages.
 */
#include "core/party/PartyServer.h"

#include "core/party/Party.h"
#include "support/PlaybackFixture.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <gmock/gmock.h>
#include <memory>
#include <vector>

namespace zephorn {
namespace {

using ::testing::HasSubstr;

// Twenty seconds by default; the flood test waits up to sixty.
constexpr int kWaitMs = 20'000;

// The shared wait, with the longer timeout these tests need (a browser, a server under load).
bool WaitFor(const std::function<bool()>& done, int timeoutMs = kWaitMs) {
    return testing::WaitUntil(done, std::chrono::milliseconds(timeoutMs));
}

// A port nobody listens on right now, from the system.
int FreePort() {
    // The probe stops listening when it goes out of scope, leaving the port free for the server.
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

// status stays 0 when no HTTP status came back.
struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};

class PartyServerTest : public testing::PlaybackFixture {
protected:
    PartyServerTest() {
        // A tiny fixed page, so the page test can compare the body byte for byte.
        party.SetPage("<!DOCTYPE html><title>Guests</title>");
        party.Start();
        port = server.Start(PartyServer::Interfaces::Loopback, FreePort());
    }

    QUrl Url(const QString& pathAndQuery) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(pathAndQuery));
    }
    QString Token() const { return QString::fromStdString(party.Token()); }

    // Sends the request through a real HTTP client and waits for the whole answer.
    Answer Send(const QUrl& url, const QByteArray& method = "GET") {
        // sendCustomRequest lets one helper send GET or POST, with no body. A timed-out wait
        // records a failure naming the URL, and the reply is read as it stands.
        QNetworkRequest request(url);
        QNetworkReply* reply = client.sendCustomRequest(request, method);
        EXPECT_TRUE(WaitFor([&] { return reply->isFinished(); })) << url.toString().toStdString();
        Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                      reply->readAll(),
                      reply->header(QNetworkRequest::ContentTypeHeader).toString().toUtf8()};
        reply->deleteLater();
        return answer;
    }

    // Sends raw bytes on a new connection and returns what came back: the whole answer, or
    // what came before the server closed the connection ("closed" is then appended).
    QByteArray Raw(const QByteArray& bytes) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        // Connected, or already closed again by a server that turns it away.
        EXPECT_TRUE(WaitFor([&] {
            return socket.state() == QAbstractSocket::ConnectedState ||
                   socket.state() == QAbstractSocket::UnconnectedState;
        }));
        socket.write(bytes);
        QByteArray got;
        // Reading stops at a close or at the end of the headers, so got holds at least the status
        // line for the startsWith checks, not necessarily the body.
        WaitFor([&] {
            got += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState || got.contains("\r\n\r\n");
        });
        // An answer followed by a close yields its bytes and then closed, which is why callers
        // check only the start.
        if (socket.state() == QAbstractSocket::UnconnectedState) {
            got += "closed";
        }
        return got;
    }

    Party party{library, controller, settings};
    PartyServer server{party};
    QNetworkAccessManager client;
    int port = 0;
};

TEST_F(PartyServerTest, TheTokenOpensThePageAndNothingElseDoes) {
    AddSongs(3);
    struct Case {
        QString pathAndQuery;
        int status;
    };
    // Without the token every path is refused with 403, even unknown ones, and so is the token's
    // first 31 characters alone. With it only /, /state and /search are served; any other path,
    // including a percent-encoded climb out of the folder, is 404.
    const QString t = Token();
    for (const Case& c : std::vector<Case>{
             {QStringLiteral("/?t=") + t, 200},
             {QStringLiteral("/"), 403},
             {QStringLiteral("/?t=") + t.left(31), 403},
             {QStringLiteral("/state"), 403},
             {QStringLiteral("/search?q=Artist"), 403},
             {QStringLiteral("/favicon.ico"), 403},
             {QStringLiteral("/state?t=") + t, 200},
             {QStringLiteral("/search?q=title&t=") + t, 200},
             {QStringLiteral("/favicon.ico?t=") + t, 404},
             {QStringLiteral("/etc/passwd?t=") + t, 404},
             {QStringLiteral("/%2e%2e/%2e%2e/etc/passwd?t=") + t, 404},
             {QStringLiteral("/index.html?t=") + t, 404},
         }) {
        const Answer a = Send(Url(c.pathAndQuery));
        EXPECT_EQ(a.status, c.status) << c.pathAndQuery.toStdString();
        if (c.status == 403) {
            EXPECT_EQ(a.body, "Forbidden");
        }
    }
    // The page set on the party comes back unchanged, marked as UTF-8 HTML.
    const Answer page = Send(Url(QStringLiteral("/?t=") + t));
    EXPECT_EQ(page.body, "<!DOCTYPE html><title>Guests</title>");
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
}

TEST_F(PartyServerTest, AGuestQueuesThroughTheNetwork) {
    AddSongs(3);
    const QString guest = QStringLiteral("phone0123456789abcdef");
    // The song's name, percent-encoded, goes in s and the guest's id in g; the JSON answer reports
    // whether it was added.
    const Answer a = Send(Url(QStringLiteral("/queue?t=%1&g=%2&s=%3")
                                  .arg(Token(), guest,
                                       QString::fromUtf8(QUrl::toPercentEncoding(
                                           QStringLiteral("Artist 1 - Title 1"))))),
                          "POST");
    EXPECT_EQ(a.status, 200);
    EXPECT_THAT(a.body.toStdString(), HasSubstr("\"added\":true"));
    ASSERT_EQ(library.QueueList().Count(), 1);
    EXPECT_EQ(library.QueueList().Strings(0), "Artist 1 - Title 1");
    EXPECT_EQ(status.Last(), "Artist 1 - Title 1 has been added to the Queue...");
    // With the queue empty before, the added song is the one playing; the state must not reveal
    // the song files' folder.
    const Answer state = Send(Url(QStringLiteral("/state?t=") + Token()));
    EXPECT_THAT(state.body.toStdString(), HasSubstr("\"playing\":\"Artist 1 - Title 1\""));
    EXPECT_THAT(state.body.toStdString(), ::testing::Not(HasSubstr(dir.Path())));
}

TEST_F(PartyServerTest, ATakenPortGivesTheNextFreeOne) {
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
    const int taken = squatter.serverPort();
    // Start tries ports upward from the one asked for and returns the one it bound: above the
    // taken port and fewer than kPortsTried past it. port is updated so Url reaches the new one.
    const int got = server.Start(PartyServer::Interfaces::Loopback, taken);
    EXPECT_GT(got, taken);
    EXPECT_LT(got, taken + PartyServer::kPortsTried);
    port = got;
    EXPECT_EQ(Send(Url(QStringLiteral("/?t=") + Token())).status, 200);
}

TEST_F(PartyServerTest, StoppingClosesThePortAndOpenConnectionsAtOnce) {
    QTcpSocket open;
    open.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    ASSERT_TRUE(WaitFor([&] { return open.state() == QAbstractSocket::ConnectedState; }));
    // Waiting until the server counts the connection ensures Stop has an open one to close.
    ASSERT_TRUE(WaitFor([&] { return server.OpenConnections() == 1; }));

    server.Stop();
    EXPECT_FALSE(server.Running());
    // Stop closes the accepted connection, so the client sees it go, and the listener too, so a
    // new connection is refused.
    EXPECT_TRUE(WaitFor([&] { return open.state() == QAbstractSocket::UnconnectedState; }));
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    EXPECT_TRUE(WaitFor([&] { return late.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(late.error(), QAbstractSocket::ConnectionRefusedError);
}

TEST_F(PartyServerTest, OversizedRequestsAreCutOff) {
    AddSongs(2);
    const QByteArray path = "/state?t=" + Token().toUtf8();
    struct Case {
        const char* what;
        QByteArray request;
        QByteArray answer; // its start
    };
    for (const Case& c : std::vector<Case>{
             {"a body far beyond the bound",
              "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: 200000\r\n\r\n" +
                  QByteArray(200'000, 'x'),
              "closed"},
             {"a header without end",
              "GET " + path + " HTTP/1.1\r\nX-Pad: " + QByteArray(100'000, 'a'), "closed"},
             {"a long query",
              "GET " + path + "&pad=" + QByteArray(2'000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n",
              "HTTP/1.1 414"},
             {"a small body",
              "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: 2000\r\n\r\n" +
                  QByteArray(2'000, 'x'),
              "HTTP/1.1 413"},
         }) {
        const QByteArray got = Raw(c.request);
        EXPECT_TRUE(got.startsWith(c.answer)) << c.what << ": " << got.left(80).toStdString();
    }
    EXPECT_EQ(library.QueueList().Count(), 0);
    // The server still answers everyone else.
    EXPECT_EQ(Send(Url(QString::fromUtf8(path))).status, 200);
}

TEST_F(PartyServerTest, OpenConnectionsAreBounded) {
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    // Ten more sockets than the bound.
    for (int i = 0; i < PartyBounds::kMaxConnections + 10; ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        sockets.back()->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    }
    // Waits until every socket has either connected or been closed and the server holds at least
    // the bound.
    ASSERT_TRUE(WaitFor([&] {
        int settled = 0;
        for (const auto& s : sockets) {
            settled += s->state() == QAbstractSocket::ConnectedState ||
                       s->state() == QAbstractSocket::UnconnectedState;
        }
        return settled == static_cast<int>(sockets.size()) &&
               server.OpenConnections() >= PartyBounds::kMaxConnections;
    }));
    EXPECT_EQ(server.OpenConnections(), PartyBounds::kMaxConnections);
    // The ones beyond the bound are closed by the server.
    EXPECT_TRUE(WaitFor([&] {
        int open = 0;
        for (const auto& s : sockets) {
            open += s->state() == QAbstractSocket::ConnectedState;
        }
        return open == PartyBounds::kMaxConnections;
    }));
    // Destroying the sockets closes them; the server's count must fall to zero and a new guest be
    // answered, so freed places are reused.
    sockets.clear();
    EXPECT_TRUE(WaitFor([&] { return server.OpenConnections() == 0; }));
    EXPECT_EQ(Send(Url(QStringLiteral("/?t=") + Token())).status, 200);
}

// At the bound, a new guest takes the place of a connection nobody is using: one its guest has
// closed, or one kept open between requests. Connections in the middle of a request are kept.
TEST_F(PartyServerTest, ANewGuestTakesThePlaceOfAnUnusedConnectionAtTheBound) {
    AddSongs(2);
    // The request lacks the blank line that ends its headers: sent as is it stays unfinished, and
    // with another \r\n added it is complete.
    const QByteArray request = "GET /state?t=" + Token().toUtf8() + " HTTP/1.1\r\nHost: x\r\n";
    struct Case {
        const char* what;
        QByteArray sent;  // by each of the connections that fill the bound
        bool closeThem;   // by their guests, before the new guest comes
        bool newAnswered; // the new guest's request
    };
    for (const Case& c : std::vector<Case>{
             {"kept open after an answer", request + "\r\n", false, true},
             {"opened and silent", "", false, true},
             {"closed by their guests", request + "\r\n", true, true},
             {"in the middle of a request", request, false, false},
         }) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < PartyBounds::kMaxConnections; ++i) {
            sockets.push_back(std::make_unique<QTcpSocket>());
            sockets.back()->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
            sockets.back()->write(c.sent);
        }
        // Every connection must be accepted, its bytes sent and counted by the server, so the
        // bound is full before the new guest comes.
        ASSERT_TRUE(WaitFor([&] {
            for (const auto& s : sockets) {
                if (s->state() != QAbstractSocket::ConnectedState || s->bytesToWrite() > 0) {
                    return false;
                }
            }
            return server.OpenConnections() == PartyBounds::kMaxConnections;
        }));
        // Complete requests are answered first, so those connections are idle between requests
        // rather than mid-request.
        if (c.sent.endsWith("\r\n\r\n")) {
            ASSERT_TRUE(WaitFor([&] {
                for (const auto& s : sockets) {
                    if (!s->peek(64).startsWith("HTTP/1.1 ")) { // 200, or 429 past the rate
                        return false;
                    }
                }
                return true;
            }));
        }
        if (c.closeThem) {
            for (const auto& s : sockets) {
                // abort resets each connection at once, from the guest's side.
                s->abort();
            }
        }

        // The new guest's request; at the full bound it is answered only if some place can be
        // taken.
        const QByteArray got = Raw(request + "\r\n");
        if (c.newAnswered) {
            EXPECT_TRUE(got.startsWith("HTTP/1.1 ")) << got.left(80).toStdString();
        } else {
            EXPECT_TRUE(got.startsWith("closed")) << got.left(80).toStdString();
        }
        EXPECT_LE(server.OpenConnections(), PartyBounds::kMaxConnections);
        if (!c.newAnswered) {
            // Each connection still holds its guest's request.
            for (const auto& s : sockets) {
                EXPECT_EQ(s->state(), QAbstractSocket::ConnectedState);
            }
        }
        // All closed, and the server's count back at zero, so the next case starts with an empty
        // server.
        sockets.clear();
        ASSERT_TRUE(WaitFor([&] { return server.OpenConnections() == 0; }));
    }
}

TEST_F(PartyServerTest, AFloodFromOneGuestIsRefusedWhileTheEventLoopRuns) {
    // Queue size and songs per guest are raised to 100 so that only the rate limit can refuse.
    AddSongs(30, 30);
    settings.QueueSize = 100;
    party.Options().songsPerGuest = 100;
    int ticks = 0;
    QTimer window; // stands for the window's timers: it must go on ticking
    QObject::connect(&window, &QTimer::timeout, [&] { ++ticks; });
    window.start(10);

    const QString guest = QStringLiteral("flooder0123456789abc");
    std::vector<QNetworkReply*> replies;
    // A thousand POSTs from one guest id, cycling through the 30 song names: i = 30 asks for
    // Artist 0 - Title 0 again.
    for (int i = 0; i < 1000; ++i) {
        const QString song = QStringLiteral("Artist %1 - Title %1").arg(i % 30);
        replies.push_back(client.sendCustomRequest(
            QNetworkRequest(
                Url(QStringLiteral("/queue?t=%1&g=%2&s=%3")
                        .arg(Token(), guest, QString::fromUtf8(QUrl::toPercentEncoding(song))))),
            "POST"));
    }
    ASSERT_TRUE(WaitFor(
        [&] {
            return std::all_of(replies.begin(), replies.end(),
                               [](QNetworkReply* r) { return r->isFinished(); });
        },
        60'000));
    int ok = 0;
    int limited = 0;
    for (QNetworkReply* r : replies) {
        const int code = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        ok += code == 200;
        limited += code == 429;
        r->deleteLater();
    }
    // Five pass and every other is refused with 429, not left unanswered or queued.
    EXPECT_EQ(ok, 5);
    EXPECT_EQ(limited, 995);
    EXPECT_EQ(library.QueueList().Count(), 5);
    EXPECT_GT(ticks, 0) << "the event loop kept running";
    // The timer must also go on ticking after the flood, more than twice more.
    const int before = ticks;
    EXPECT_TRUE(WaitFor([&] { return ticks > before + 2; }));
}

} // namespace
} // namespace zephorn
