// The guest page in a real browser: Debian's chromium, headless, driven over its DevTools
// protocol. The test types and taps as a guest would (input events, not script calls), reads what
// the page shows, and checks the jukebox's queue.
#include "core/party/Party.h"
#include "core/party/PartyServer.h"
#include "support/PlaybackFixture.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QWebSocket>
#include <chrono>
#include <functional>
#include <gmock/gmock.h>

namespace zephorn {
namespace {

using ::testing::HasSubstr;

// Thirty seconds: WaitFor's default here, and so how long each Browser call waits for chromium's
// reply.
constexpr int kWaitMs = 30'000;

// The shared wait, with the longer timeout these tests need (a browser, a server under load).
bool WaitFor(const std::function<bool()>& done, int timeoutMs = kWaitMs) {
    return testing::WaitUntil(done, std::chrono::milliseconds(timeoutMs));
}

// One headless chromium and one page in it, spoken to over the DevTools protocol.
class Browser {
public:
    // Only starts chromium; Attach must succeed before any other call. Port 0 has chromium pick a
    // free DevTools port and print its address on standard error, where Attach finds it; the
    // profile folder keeps this browser's state apart.
    explicit Browser(const std::string& profile) {
        process_.setProgram(QStringLiteral("chromium"));
        process_.setArguments({QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                               QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                               QStringLiteral("--window-size=360,740"),
                               QStringLiteral("--remote-debugging-port=0"),
                               QStringLiteral("--user-data-dir=") + QString::fromStdString(profile),
                               QStringLiteral("about:blank")});
        process_.start();
    }
    // The socket is closed before chromium is killed, and the wait of up to ten seconds lets the
    // process end before its profile folder is removed.
    ~Browser() {
        socket_.close();
        process_.kill();
        process_.waitForFinished(10'000);
    }

    // Finds the DevTools port in chromium's messages and attaches to its page.
    bool Attach() {
        static const QRegularExpression listening(QStringLiteral("ws://127.0.0.1:(\\d+)/"));
        QByteArray messages;
        int port = 0;
        // Standard error is gathered across polls, since the address may arrive in pieces. The
        // wait also ends if chromium exits; port still 0 then marks the failure, reported with all
        // it printed.
        if (!WaitFor([&] {
                messages += process_.readAllStandardError();
                const auto match = listening.match(QString::fromUtf8(messages));
                port = match.hasMatch() ? match.captured(1).toInt() : 0;
                return port != 0 || process_.state() == QProcess::NotRunning;
            }) ||
            port == 0) {
            ADD_FAILURE() << "chromium did not start: " << messages.toStdString();
            return false;
        }
        QNetworkAccessManager http;
        QString pageSocket;
        // /json/list on that port lists chromium's targets and is polled until one of type page
        // appears. Each poll waits at most five seconds for its reply; with several pages, the
        // last listed wins.
        WaitFor([&] {
            QNetworkReply* reply = http.get(
                QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port))));
            WaitFor([&] { return reply->isFinished(); }, 5'000);
            for (const QJsonValue& target : QJsonDocument::fromJson(reply->readAll()).array()) {
                if (target[QStringLiteral("type")].toString() == QStringLiteral("page")) {
                    pageSocket = target[QStringLiteral("webSocketDebuggerUrl")].toString();
                }
            }
            reply->deleteLater();
            return !pageSocket.isEmpty();
        });
        if (pageSocket.isEmpty()) {
            ADD_FAILURE() << "no page in chromium";
            return false;
        }
        // Connected before the socket opens so no reply is lost. Replies carry their request's id
        // and are stored under it for Call; DevTools events have no id and are dropped.
        QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            if (message.contains(QStringLiteral("id"))) {
                replies_[message[QStringLiteral("id")].toInt()] = message;
            }
        });
        socket_.open(QUrl(pageSocket));
        if (!WaitFor([&] { return socket_.state() == QAbstractSocket::ConnectedState; })) {
            return false;
        }
        // A small phone's screen.
        Call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
             {{QStringLiteral("width"), 360},
              {QStringLiteral("height"), 740},
              {QStringLiteral("deviceScaleFactor"), 2},
              {QStringLiteral("mobile"), true}});
        return true;
    }

    // Ids count up from 1, so each reply matches one request. Call blocks until its reply is in;
    // on a timeout the failure names the method and the result is empty, since take on a missing
    // id gives a default object.
    QJsonObject Call(const QString& method, const QJsonObject& params = {}) {
        const int id = ++lastId_;
        QJsonObject message{{QStringLiteral("id"), id},
                            {QStringLiteral("method"), method},
                            {QStringLiteral("params"), params}};
        socket_.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson()));
        EXPECT_TRUE(WaitFor([&] { return replies_.contains(id); })) << method.toStdString();
        return replies_.take(id)[QStringLiteral("result")].toObject();
    }

    // The value of a script expression in the page.
    QJsonValue Evaluate(const QString& expression) {
        // returnByValue has chromium send the value itself as JSON, not a handle to a page object,
        // so arrays and {x, y} objects arrive as QJsonArray and QJsonObject. The value sits inside
        // the command result's own result object.
        const QJsonObject result =
            Call(QStringLiteral("Runtime.evaluate"),
                 {{QStringLiteral("expression"), expression},
                  {QStringLiteral("returnByValue"), true}})[QStringLiteral("result")]
                .toObject();
        return result[QStringLiteral("value")];
    }
    QString Text(const QString& elementId) {
        return Evaluate(QStringLiteral("document.getElementById('%1').textContent").arg(elementId))
            .toString();
    }
    // Returns on chromium's reply to the command, not when the page has loaded; callers wait on
    // what the page shows, as Open does.
    void Navigate(const QString& url) {
        Call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url}});
    }

    // Taps the search box and types, as a guest's keyboard does.
    void Type(const QString& elementId, const QString& text) {
        // The tap gives the element focus, so the inserted text goes into it as typed input.
        Tap(QStringLiteral("document.getElementById('%1')").arg(elementId));
        Call(QStringLiteral("Input.insertText"), {{QStringLiteral("text"), text}});
    }
    // Taps the middle of the element the expression names.
    void Tap(const QString& element) {
        // Scrolled into view first, because mouse events take viewport coordinates and an element
        // below the 740-pixel screen would be missed. The tap point is the box's centre in CSS
        // pixels: x 16 and width 328 give x 180.
        const QJsonObject box =
            Evaluate(QStringLiteral("(() => { const e = %1; e.scrollIntoView(); "
                                    "const r = e.getBoundingClientRect(); "
                                    "return {x: r.x + r.width / 2, y: r.y + r.height / 2}; })()")
                         .arg(element))
                .toObject();
        // A press then a release at one point, with clickCount 1, make a single click.
        for (const char* type : {"mousePressed", "mouseReleased"}) {
            Call(QStringLiteral("Input.dispatchMouseEvent"),
                 {{QStringLiteral("type"), QString::fromLatin1(type)},
                  {QStringLiteral("x"), box[QStringLiteral("x")]},
                  {QStringLiteral("y"), box[QStringLiteral("y")]},
                  {QStringLiteral("button"), QStringLiteral("left")},
                  {QStringLiteral("clickCount"), 1}});
        }
    }
    // The texts of the buttons of the search results.
    QStringList Results() {
        // No matching button gives an empty list, which the tests poll on until results show.
        QStringList texts;
        for (const QJsonValue& v :
             Evaluate(QStringLiteral("Array.from(document.querySelectorAll('#results button'), "
                                     "b => b.textContent)"))
                 .toArray()) {
            texts << v.toString();
        }
        return texts;
    }

private:
    QProcess process_;
    QWebSocket socket_;
    // Replies by request id: filled by the socket handler, emptied by Call.
    QHash<int, QJsonObject> replies_;
    int lastId_ = 0;
};

// Listening on port 0 has the system choose a free port; the probe stops listening as it goes out
// of scope, leaving the port for the server.
int FreePort() {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

class GuestPageTest : public testing::PlaybackFixture {
protected:
    // The page is set and the party started before the server listens on loopback; port keeps the
    // port Start returns, for PageUrl.
    GuestPageTest() {
        party.SetPage(PartyServer::GuestPage());
        party.Start();
        port = server.Start(PartyServer::Interfaces::Loopback, FreePort());
    }
    // Files are named from the count so far, so the third song added is n2.mp3, tagged in ID3v1
    // with the pair's title and artist. The song list is prepared once, after all are added.
    void AddNamed(const std::vector<std::pair<std::string, std::string>>& artistTitles) {
        for (const auto& [artist, title] : artistTitles) {
            const std::string path = dir / ("n" + std::to_string(songFiles.size()) + ".mp3");
            testing::WriteSong(path, testing::Id3v1(title, artist));
            songFiles.push_back(path);
            library.AddSong(path);
        }
        library.PrepareSongList();
    }
    QString PageUrl() const {
        return QStringLiteral("http://127.0.0.1:%1/?t=%2")
            .arg(port)
            .arg(QString::fromStdString(party.Token()));
    }
    // Opens the page and waits until its first look at the jukebox has come back.
    void Open() {
        ASSERT_TRUE(browser.Attach());
        browser.Navigate(PageUrl());
        // Empty and null strings compare equal, so the wait ends only when #playing holds some
        // text.
        ASSERT_TRUE(WaitFor([&] { return browser.Text(QStringLiteral("playing")) != QString(); }));
    }

    // server is made from party, so party is declared, and built, first.
    Party party{library, controller, settings};
    PartyServer server{party};
    int port = 0;
    // Declared before browser, which takes its path: the folder exists before chromium starts and
    // is removed only after chromium is gone, as members are destroyed in reverse order.
    testing::TempFolder profile;
    Browser browser{profile.Path()};
};

TEST_F(GuestPageTest, AGuestSearchesWithoutAccentsAndQueuesWithATap) {
    // Typing bjork must find Björk - Jóga without its accents, yet not Bjorn Again - Waterloo.
    AddNamed({{"Björk", "Jóga"}, {"Bjorn Again", "Waterloo"}, {"Other", "Song"}});
    Open();
    EXPECT_EQ(browser.Text(QStringLiteral("playing")), QStringLiteral("Nothing is playing"));
    // The page fits the 360-pixel emulated width when nothing overflows sideways, that is, its
    // scroll width is at most 360.
    const auto fitsThePhone = [&] {
        return browser.Evaluate(QStringLiteral("document.documentElement.scrollWidth")).toInt() <=
               360;
    };
    EXPECT_TRUE(fitsThePhone());

    browser.Type(QStringLiteral("search"), QStringLiteral("bjork"));
    ASSERT_TRUE(WaitFor([&] { return !browser.Results().isEmpty(); }));
    EXPECT_EQ(browser.Results(), QStringList{QStringLiteral("Björk - Jóga")});

    browser.Tap(QStringLiteral("document.querySelector('#results button')"));
    ASSERT_TRUE(WaitFor([&] { return library.QueueList().Count() == 1; }));
    EXPECT_EQ(library.QueueList().Strings(0), "Björk - Jóga");
    EXPECT_EQ(status.Last(), "Björk - Jóga has been added to the Queue...");
    ASSERT_TRUE(WaitFor([&] { return !browser.Text(QStringLiteral("answer")).isEmpty(); }));
    EXPECT_EQ(browser.Text(QStringLiteral("answer")),
              QStringLiteral("Björk - Jóga: Added to the queue."));
    // The next look at the jukebox shows it playing.
    EXPECT_TRUE(WaitFor(
        [&] { return browser.Text(QStringLiteral("playing")) == QStringLiteral("Björk - Jóga"); }));

    EXPECT_TRUE(fitsThePhone());
    // Tapping it again: the jukebox's own refusal, in words.
    browser.Tap(QStringLiteral("document.querySelector('#results button')"));
    EXPECT_TRUE(WaitFor([&] {
        return browser.Text(QStringLiteral("answer")) ==
               QStringLiteral("Björk - Jóga: Already in the queue.");
    }));
    EXPECT_EQ(library.QueueList().Count(), 1);
}

TEST_F(GuestPageTest, AGuestsFourthWaitingSongIsRefused) {
    // Three waiting songs per guest; with the one that plays at once, four taps pass and the fifth
    // is refused.
    AddSongs(6, 6);
    party.Options().songsPerGuest = 3;
    Open();
    browser.Type(QStringLiteral("search"), QStringLiteral("artist"));
    ASSERT_TRUE(WaitFor([&] { return browser.Results().size() == 6; }));
    for (int i = 0; i < 4; ++i) { // the first plays at once, three wait
        browser.Tap(QStringLiteral("document.querySelectorAll('#results button')[%1]").arg(i));
        ASSERT_TRUE(WaitFor([&] { return library.QueueList().Count() == i + 1; })) << i;
        // Button i is expected to hold song i, and arg fills both %1: for i = 2, Artist 2 - Title
        // 2: Added to the queue.
        const QString added = QStringLiteral("Artist %1 - Title %1: Added to the queue.").arg(i);
        ASSERT_TRUE(WaitFor([&] { return browser.Text(QStringLiteral("answer")) == added; }))
            << i << ": " << browser.Text(QStringLiteral("answer")).toStdString();
    }
    browser.Tap(QStringLiteral("document.querySelectorAll('#results button')[4]"));
    const QString refused =
        QStringLiteral("Artist 4 - Title 4: You have 3 songs waiting: wait for one to play.");
    EXPECT_TRUE(WaitFor([&] { return browser.Text(QStringLiteral("answer")) == refused; }))
        << browser.Text(QStringLiteral("answer")).toStdString();
    EXPECT_EQ(library.QueueList().Count(), 4);
    // The page shows the three waiting songs.
    EXPECT_TRUE(WaitFor([&] {
        return browser.Evaluate(QStringLiteral("document.querySelectorAll('#upNext li').length"))
                   .toInt() == 3;
    }));
}

TEST_F(GuestPageTest, HostileTagTextShowsAsText) {
    // Tag text that is markup: put into the page as HTML it would make a picture with an onerror
    // handler, a bold element, an entity and a script element.
    const std::string artist = "<img src=x onerror=alert(1)>";
    const std::string title = "<b>x</b>\"'&amp;<script>";
    AddNamed({{artist, title}, {"Plain", "Song"}});
    const std::string text = artist + " - " + title;
    // Each song is selected by its artist - title name and queued; the first plays and the second
    // waits, so the text reaches the playing line and the queue.
    library.SongsByName().SetItemIndex(library.SongsByName().IndexOf(text));
    controller.Queue().QueueSelectedSong(); // playing
    library.SongsByName().SetItemIndex(library.SongsByName().IndexOf("Plain - Song"));
    controller.Queue().QueueSelectedSong(); // waiting
    Open();
    EXPECT_TRUE(
        WaitFor([&] { return browser.Text(QStringLiteral("playing")).toStdString() == text; }));
    browser.Type(QStringLiteral("search"), QStringLiteral("img onerror"));
    ASSERT_TRUE(WaitFor([&] { return !browser.Results().isEmpty(); }));
    EXPECT_EQ(browser.Results(), QStringList{QString::fromStdString(text)});
    // No element was made of the text: the page has no picture, no bold, one script.
    EXPECT_EQ(
        browser.Evaluate(QStringLiteral("document.querySelectorAll('img, b').length")).toInt(), 0);
    EXPECT_EQ(browser.Evaluate(QStringLiteral("document.scripts.length")).toInt(), 1);
    // The temporary folder's path appears nowhere in the page, so song file paths stay off it.
    EXPECT_THAT(
        browser.Evaluate(QStringLiteral("document.body.innerHTML")).toString().toStdString(),
        ::testing::Not(HasSubstr(dir.Path())));
}

} // namespace
} // namespace zephorn
