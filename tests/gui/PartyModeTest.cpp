// Party mode from the main window: the Tools menu item starts the guests' server, the window
// shows its address and a QR code that a reader decodes to that address, and switching it off
// closes the port.
#include "core/party/PartySettings.h"
#include "core/playback/FakeMedia.h"
#include "gui/ErrorReport.h"
#include "gui/MainWindow.h"
#include "gui/QrCodeView.h"
#include "support/FindControl.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDockWidget>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace zephorn;
using namespace zephorn::testing;

namespace {

constexpr int kTimeoutMs = 10'000;

int FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

// What zbarimg reads in the picture: the raw text of each code, one a line.
QString DecodeQr(const QImage& picture, const std::string& folder) {
    const QString file = QString::fromStdString(folder + "/code.png");
    if (!picture.save(file)) {
        return QStringLiteral("(not saved)");
    }
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    if (!zbar.waitForFinished(kTimeoutMs)) {
        return QStringLiteral("(zbarimg did not finish)");
    }
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

int StatusOf(const QString& url) {
    QNetworkAccessManager client;
    QNetworkReply* reply = client.get(QNetworkRequest(QUrl(url)));
    QDeadlineTimer deadline(kTimeoutMs);
    while (!reply->isFinished() && !deadline.hasExpired()) {
        QTest::qWait(10);
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    return status;
}

} // namespace

class PartyModeTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempFolder> dir;
    std::unique_ptr<FakeMedia> media;
    QStringList reported;

private Q_SLOTS:
    void init() {
        dir = std::make_unique<TempFolder>();
        media = std::make_unique<FakeMedia>();
        reported.clear();
        SetErrorReporter([this](QWidget*, const QString& text) { reported << text; });
    }
    void cleanup() { SetErrorReporter(nullptr); }

    void theMenuItemStartsAndStopsTheGuestsPage() {
        PartySettings options;
        options.port = FreePort();
        options.Write(*dir / "party.ini");
        MainWindow window(ProgramFiles::In(dir->Path() + "/"), {}, *media);
        window.show(); // at the window's own design size

        QVERIFY(QTest::qWaitForWindowExposed(&window, kTimeoutMs));

        auto* partyMode = Find<QAction>(&window, "mPartyMode");
        auto* panel = Find<QDockWidget>(&window, "dockParty");
        auto* address = Find<QLabel>(&window, "lblPartyAddress");
        auto* code = Find<QrCodeView>(&window, "imPartyCode");
        QVERIFY(!partyMode->isChecked());
        QVERIFY(!panel->isVisible());

        partyMode->trigger();
        QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('\n'))));
        QVERIFY(partyMode->isChecked());
        const QRegularExpression form(
            QStringLiteral("^http://([0-9.]+):%1/\\?t=([0-9a-f]{32})$").arg(options.port));
        const QRegularExpressionMatch match = form.match(address->text());
        QVERIFY2(match.hasMatch(), qPrintable(address->text()));
        const QString token = match.captured(2);

        // What the window shows holds after the next ticks and a resize.
        for (int pass = 0; pass < 2; ++pass) {
            QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), kTimeoutMs);
            QVERIFY(address->isVisible());
            QVERIFY(address->text().endsWith(token));
            // Big enough to scan across a room: at least 200 pixels, 3 pixels a module.
            QVERIFY2(std::min(code->width(), code->height()) >= 200,
                     qPrintable(QStringLiteral("%1x%2").arg(code->width()).arg(code->height())));
            QVERIFY(std::min(code->width(), code->height()) / code->ModulesWithQuietZone() >= 3);
            QCOMPARE(DecodeQr(code->grab().toImage(), dir->Path()), address->text());
            // The panel takes its room beside the controls, not over them.
            QWidget* central = window.centralWidget();
            for (const char* name : {"LBQueue", "lbArtist", "zxLogo", "pbVolume"}) {
                auto* control = Find<QWidget>(&window, name);
                QVERIFY2(central->rect().contains(control->geometry()), name);
            }
            QVERIFY(!panel->geometry().intersects(central->geometry()));
            // ... and no two of the bottom controls run into each other.
            const std::vector<const char*> bottom = {"bbtnRandom5", "bbtnOptions", "bbtnExit",
                                                     "lblVolume",   "pbVolume",    "edSearch"};
            for (std::size_t a = 0; a < bottom.size(); ++a) {
                for (std::size_t b = a + 1; b < bottom.size(); ++b) {
                    QVERIFY2(!Find<QWidget>(&window, bottom[a])
                                  ->geometry()
                                  .intersects(Find<QWidget>(&window, bottom[b])->geometry()),
                             qPrintable(QStringLiteral("%1 and %2")
                                            .arg(QString::fromLatin1(bottom[a]),
                                                 QString::fromLatin1(bottom[b]))));
                }
            }
            QTest::qWait(300);
            window.resize(window.width() + 100, window.height() + 60);
        }
        QCOMPARE(StatusOf(QStringLiteral("http://127.0.0.1:%1/?t=%2").arg(options.port).arg(token)),
                 200);
        QCOMPARE(StatusOf(QStringLiteral("http://127.0.0.1:%1/").arg(options.port)), 403);

        partyMode->trigger();
        QVERIFY(!partyMode->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), kTimeoutMs);
        QTcpSocket late;
        late.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(options.port));
        QTRY_VERIFY_WITH_TIMEOUT(late.state() == QAbstractSocket::UnconnectedState, kTimeoutMs);
        QCOMPARE(late.error(), QAbstractSocket::ConnectionRefusedError);

        // A second start makes a new token: the old address no longer opens the page.
        partyMode->trigger();
        QVERIFY(!address->text().endsWith(token));
        QCOMPARE(StatusOf(QStringLiteral("http://127.0.0.1:%1/?t=%2").arg(options.port).arg(token)),
                 403);
        QCOMPARE(DecodeQr(code->grab().toImage(), dir->Path()), address->text());
    }

    void aTakenPortGivesTheNextOne() {
        QTcpServer squatter;
        QVERIFY(squatter.listen(QHostAddress::Any, 0));
        PartySettings options;
        options.port = squatter.serverPort();
        options.Write(*dir / "party.ini");
        MainWindow window(ProgramFiles::In(dir->Path() + "/"), {}, *media);
        window.show();
        Find<QAction>(&window, "mPartyMode")->trigger();
        QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('\n'))));
        const QString text = Find<QLabel>(&window, "lblPartyAddress")->text();
        QVERIFY2(!text.contains(QStringLiteral(":%1/").arg(options.port)), qPrintable(text));
    }
};

QTEST_MAIN(PartyModeTest)
#include "PartyModeTest.moc"
