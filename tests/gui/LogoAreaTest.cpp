/*
 * Qt Test suite for LogoArea, the controls that show a logo picture in a raised frame and swap it
 * for a status message over a plain background while a five-second countdown runs. Before each
 * test, init builds a fresh 400 by 300 window, places the area at kArea and looks up its frame,
 * two picture labels, message label and timer by object name. The tests then drive the area
 * through ShowStatusMessage, ResetLook, SetShown and the timer's timeout. Shown() turns the
 * visible controls into one string, so each state is checked with one comparison. EndCountdown
 * fires the timeout at once instead of waiting five seconds.
 */
#include "gui/LogoArea.h"

#include "support/DrawnText.h"
#include "support/FindControl.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace zephorn;
using namespace zephorn::testing;

namespace {

// Where the main window puts the logo area.
const QRect kArea(0, 26, 141, 105);

// The tests use loose colour bands, so scaled or antialiased pixels still count. A pixel counts as
// yellow when red and green are both above 200 and blue is below 100.
bool IsYellow(const QColor& c) {
    return c.red() > 200 && c.green() > 200 && c.blue() < 100;
}
// Dark blue means red and green both under 40 and blue over 90. The tests use it for the plain
// background picture and for pixels grabbed from the screen.
bool IsDarkBlue(const QColor& c) {
    return c.red() < 40 && c.green() < 40 && c.blue() > 90;
}

// The message's block at `pointSize` wrapped in `boxWidth`, measured here the way it is drawn.
QRect Block(const QString& text, int pointSize, int boxWidth) {
    // This copies the label's font: the application font, made bold and set to the given size.
    // That lets the measured block be compared directly with the label's geometry.
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSize(pointSize);
    // The 100000-pixel height leaves the box open downward, so only the width wraps the text. For
    // kArea the box is 141 - 32 = 109 wide.
    return QFontMetrics(font).boundingRect(QRect(0, 0, boxWidth, 100000),
                                           Qt::TextWordWrap | Qt::AlignHCenter, text);
}

} // namespace

class LogoAreaTest : public QObject {
    Q_OBJECT

private:
    // The window owns every widget the tests touch. The raw pointers below do not own anything and
    // are valid only between init and cleanup.
    std::unique_ptr<QWidget> window;
    LogoArea* area = nullptr;
    QFrame* zxLogo = nullptr;
    QLabel* imZXLogo = nullptr;
    QLabel* imBlank = nullptr;
    QLabel* lblMessage = nullptr;
    QTimer* timerMsg = nullptr;

    // The controls on screen, bottom to top.
    QString Shown() const {
        QStringList names;
        // The order comes from this list, not from the stacking order. A hidden control simply
        // drops out of the string, so a fully hidden area yields an empty string.
        for (QWidget* control :
             {static_cast<QWidget*>(zxLogo), static_cast<QWidget*>(imZXLogo),
              static_cast<QWidget*>(imBlank), static_cast<QWidget*>(lblMessage)}) {
            // isVisible is false while any ancestor is hidden, so a control hidden with its whole
            // area also drops out.
            if (control->isVisible()) {
                names << control->objectName();
            }
        }
        return names.join(QLatin1Char(' '));
    }
    void EndCountdown() {
        // The timer must already be running. Invoking the signal runs the area's connected handler
        // straight away, but it does not stop the timer itself.
        QVERIFY(timerMsg->isActive());
        QVERIFY(QMetaObject::invokeMethod(timerMsg, "timeout"));
    }
    void HideArea(const QByteArray& how) {
        // The narrow-layout case hides only the frame and leaves the pictures' own visibility
        // flags as they were. The other case goes through the area's own switch.
        if (how == "by the layout") {
            zxLogo->hide(); // the narrow layout hides the frame, nothing else
        } else {
            area->SetShown(false);
        }
    }
    static void HowHidden() {
        // This is shared data for both hidden-area tests, so each runs once per way of hiding.
        QTest::addColumn<QByteArray>("how");
        QTest::newRow("frame hidden by the layout") << QByteArray("by the layout");
        QTest::newRow("area hidden") << QByteArray("SetShown");
    }

private Q_SLOTS:
    void init() {
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        // The area is placed before the window is shown, so the first paint already uses kArea.
        area = new LogoArea(window.get());
        area->Place(kArea);
        window->show();
        // Waiting until the window is exposed makes visibility checks and window grabs reflect a
        // window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), 5000));
        zxLogo = Find<QFrame>(window.get(), "zxLogo");
        imZXLogo = Find<QLabel>(window.get(), "imZXLogo");
        imBlank = Find<QLabel>(window.get(), "imBlank");
        lblMessage = Find<QLabel>(window.get(), "lblMessage");
        timerMsg = Find<QTimer>(window.get(), "timerMsg");
    }
    // Deleting the window also deletes the area's controls through Qt parenting. The raw pointers
    // dangle until the next init sets them again.
    void cleanup() { window.reset(); }

    void startsWithTheLogoInItsFrame() {
        QCOMPARE(Shown(), QStringLiteral("zxLogo imZXLogo"));
        QCOMPARE(zxLogo->frameShape(), QFrame::Panel);
        QCOMPARE(zxLogo->frameShadow(), QFrame::Raised);
        for (QWidget* control : {static_cast<QWidget*>(zxLogo), static_cast<QWidget*>(imZXLogo),
                                 static_cast<QWidget*>(imBlank)}) {
            // All three controls are children of the window, not of the area, and all three share
            // kArea exactly.
            QCOMPARE(control->parentWidget(), window.get());
            QCOMPARE(control->geometry(), kArea);
        }
        QCOMPARE(lblMessage->parentWidget(), window.get());
        // Stacked bottom to top: frame, logo, background, message.
        const QObjectList& children = window->children();
        // Qt paints later siblings above earlier ones, so the order of the window's children is
        // the stacking order.
        QVERIFY(children.indexOf(zxLogo) < children.indexOf(imZXLogo));
        QVERIFY(children.indexOf(imZXLogo) < children.indexOf(imBlank));
        QVERIFY(children.indexOf(imBlank) < children.indexOf(lblMessage));

        // The timer does not run until a message arrives. It is a single 5000 ms shot.
        QVERIFY(!timerMsg->isActive());
        QVERIFY(timerMsg->isSingleShot());
        QCOMPARE(timerMsg->interval(), 5000);
    }

    void picturesAreTheNameAndItsBackground() {
        const QImage logo = imZXLogo->pixmap().toImage();
        const QImage blank = imBlank->pixmap().toImage();
        // Both pictures are 165 by 115 and are scaled to fit their label, which is 141 by 105
        // here.
        QCOMPARE(logo.size(), QSize(165, 115));
        QCOMPARE(blank.size(), QSize(165, 115));
        QVERIFY(imZXLogo->hasScaledContents());
        QVERIFY(imBlank->hasScaledContents());

        // The top-left pixel of the plain picture sets the reference background colour.
        const QColor background = blank.pixelColor(0, 0);
        QVERIFY(IsDarkBlue(background));
        int yellowInLogo = 0;
        int otherInBlank = 0;
        for (int y = 0; y < 115; ++y) {
            for (int x = 0; x < 165; ++x) {
                yellowInLogo += IsYellow(logo.pixelColor(x, y)) ? 1 : 0;
                // Every pixel of the plain picture must match that colour exactly.
                otherInBlank += blank.pixelColor(x, y) != background ? 1 : 0;
            }
        }
        // The logo picture needs more than 300 yellow pixels; the count is printed if it fails.
        QVERIFY2(yellowInLogo > 300, qPrintable(QString::number(yellowInLogo)));
        QCOMPARE(otherInBlank, 0);
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(164, 0), QPoint(0, 114), QPoint(164, 114)}) {
            // The logo's corners match the plain picture's background, so swapping one picture for
            // the other keeps the same backdrop.
            QCOMPARE(logo.pixelColor(corner), background);
        }
    }

    void messageFitsAndIsPlaced_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("picture");
        QTest::addColumn<int>("smallest");
        QTest::addColumn<int>("largest");
        // smallest and largest bound the expected point size, because the exact size depends on
        // the platform's font. quarterDown says whether the block sits a quarter of the way down
        // the picture or at its bottom.
        QTest::addColumn<bool>("quarterDown");

        const QString shortText = QStringLiteral("Song added");
        const QString longText =
            QStringLiteral("Now playing: Kick Drum Collective - Warehouse Sunrise");
        // Twelve copies of the sentence are too long to fit at any size, which forces the 8-point
        // floor.
        QString tooLong;
        for (int i = 0; i < 12; ++i) {
            tooLong += QStringLiteral("The queue is full of songs. ");
        }
        const QString tooWide = QStringLiteral("Shuffling everything");
        const QRect inset(8, 30, 125, 97); // the picture smaller than its frame
        const QRect wide(0, 26, 181, 105); // the frame wider than the picture
        // Short texts stay at 18 points, the largest size any row allows.
        QTest::newRow("short text at 18, a quarter down")
            << shortText << kArea << kArea << 18 << 18 << true;
        QTest::newRow("a little too wide: one size down")
            << tooWide << kArea << kArea << 12 << 16 << true;
        QTest::newRow("a word wider than the box shrinks until the logo holds it")
            << QStringLiteral("Remembering") << kArea << kArea << 10 << 16 << true;
        QTest::newRow("long text shrinks, bottom-aligned")
            << longText << kArea << kArea << 10 << 16 << false;
        QTest::newRow("fits at no size: 8 points, bottom-aligned")
            << tooLong << kArea << kArea << 8 << 8 << false;
        QTest::newRow("picture inset: short text")
            << shortText << kArea << inset << 18 << 18 << true;
        QTest::newRow("picture inset: longer text")
            << QStringLiteral("Could not open the playlist party.m3u") << kArea << inset << 10 << 16
            << false;
        QTest::newRow("wider frame: the text wraps in the frame's box")
            << QStringLiteral("Party on") << wide << kArea << 18 << 18 << true;
    }
    void messageFitsAndIsPlaced() {
        QFETCH(QString, text);
        QFETCH(QRect, frame);
        QFETCH(QRect, picture);
        QFETCH(int, smallest);
        QFETCH(int, largest);
        QFETCH(bool, quarterDown);
        // The frame and pictures are moved here, after Place, so the result must follow their
        // current geometry.
        zxLogo->setGeometry(frame); // as a layout might place them
        imZXLogo->setGeometry(picture);
        imBlank->setGeometry(picture);
        const int L = picture.left(), T = picture.top(), W = picture.width(), H = picture.height();
        // For kArea the box is 141 - 32 = 109 wide. For the wide frame it is 181 - 32 = 149, wider
        // than the 141-pixel picture.
        const int boxWidth = frame.width() - 32; // the frame's width sets the box

        area->ShowStatusMessage(text);
        // While a message shows, the frame stays, the logo gives way to the plain background, and
        // the label appears.
        QCOMPARE(Shown(), QStringLiteral("zxLogo imBlank lblMessage"));
        QCOMPARE(lblMessage->text(), text);
        QVERIFY(timerMsg->isActive());

        const int size = lblMessage->font().pointSize();
        QVERIFY2(size >= smallest && size <= largest, qPrintable(QString::number(size)));
        QVERIFY(lblMessage->font().bold());
        QCOMPARE(lblMessage->font().family(), QApplication::font().family());
        const auto fits = [&](const QRect& block) {
            // The block must leave 16 pixels of height and 10 of width inside the picture. For
            // kArea that means at most 89 high and 131 wide.
            return block.height() <= H - 16 && block.width() <= W - 10;
        };
        // The largest size that fits; 8 points in the block measured at 10 when none does.
        const QRect block = Block(text, std::max(size, 10), boxWidth);
        // A size of 8 marks the case where nothing fitted. Every larger size means a fitting block
        // was found.
        QCOMPARE(fits(block), size > 8);
        if (size < 18) {
            // Below 18 points, the size two points larger must not fit. This shows the label was
            // shrunk only as far as needed.
            QVERIFY(!fits(Block(text, size + 2, boxWidth)));
        }
        // The block is drawn centred in a label as wide as the box (or the block, where a word
        // is wider), which is centred on the logo picture.
        QCOMPARE(lblMessage->width(), std::max(boxWidth, block.width()));
        QCOMPARE(lblMessage->height(), block.height());
        // The label is centred on the picture, not on the frame. For kArea with a 109-wide label:
        // 0 + 70 - 54 = 16.
        QCOMPARE(lblMessage->x(), L + W / 2 - lblMessage->width() / 2);
        // Placed a quarter down, the top is T + H/4, which is 26 + 26 = 52 for kArea. Otherwise
        // the block's bottom sits 8 pixels above the picture's bottom.
        const int top = quarterDown ? T + H / 4 : T + H - 8 - block.height();
        QCOMPARE(lblMessage->y(), top);
        // A quarter down is chosen exactly when such a block would end above T + H - 8. For kArea
        // that means 52 + height < 123, so the block must be under 71 pixels high.
        QCOMPARE(quarterDown, T + H / 4 + block.height() < T + H - 8);
    }

    // The label draws the whole message, every line of it, wrapped as it was fitted: at every
    // logo size the window can give, for messages short and long.
    void messageIsDrawnWhole() {
        const QString texts[] = {
            QStringLiteral("Seek to: 2:47"),
            QStringLiteral("Artist 1 - Title 4 has been added to the Queue..."),
            QStringLiteral("Kick Drum Collective - Warehouse Sunrise has been randomly picked"),
            QStringLiteral("Playback stopped: 3 songs in a row could not be played..."),
            QStringLiteral("Cannot move song in Queue. Queue modification is not enabled..."),
            QStringLiteral("The Greatest Hits Collection Remastered - Seven Nights Of Rain In "
                           "The City has been added to the Queue..."),
        };
        // The window grows so the largest logo fits: 10 + 460 = 470 wide, and 26 + 340 = 366 high.
        window->resize(520, 420);
        // From the narrowest wide window (500 pixels) to one 2000 wide: M = W * 23 / 100.
        for (int logoWidth = 115; logoWidth <= 460; ++logoWidth) {
            // The height keeps the 100:135 ratio with integer division. For example, 115 wide
            // gives 11500 / 135 = 85.
            area->Place(QRect(10, 26, logoWidth, logoWidth * 100 / 135));
            for (const QString& text : texts) {
                area->ShowStatusMessage(text);
                // Wrapped in the box the text was fitted to, or in the label where a word is
                // wider than that box.
                const int column = std::max(zxLogo->width() - 32, lblMessage->width());
                // Any text CutOff returns fails the test. The failure message shows the logo width
                // and the text that was cut.
                const QString cut = CutOff(lblMessage, column);
                QVERIFY2(cut.isEmpty(),
                         qPrintable(QStringLiteral("logo %1 wide: %2").arg(logoWidth).arg(cut)));
            }
        }
    }

    void messageIsYellowBoldTextOverTheBackground() {
        // Plain text format keeps markup literal, so the tags and the entity below must show as
        // typed.
        QCOMPARE(lblMessage->textFormat(), Qt::PlainText);
        QVERIFY(lblMessage->wordWrap());
        QVERIFY(lblMessage->alignment() & Qt::AlignHCenter);
        QVERIFY(!lblMessage->autoFillBackground());
        QCOMPARE(lblMessage->palette().color(QPalette::WindowText), QColor(Qt::yellow));

        area->ShowStatusMessage(QStringLiteral("<b>HELLO</b> &amp; WORLD"));
        QCOMPARE(lblMessage->text(), QStringLiteral("<b>HELLO</b> &amp; WORLD"));
        const QImage screen = window->grab().toImage();
        // Widget coordinates are multiplied by the device pixel ratio, so samples land on the
        // right pixels of a high-density grab.
        const qreal ratio = screen.devicePixelRatio();
        const QRect message = lblMessage->geometry();
        int yellow = 0;
        int light = 0;
        for (int y = message.top(); y <= message.bottom(); ++y) {
            for (int x = message.left(); x <= message.right(); ++x) {
                const QColor c = screen.pixelColor(QPoint(x, y) * ratio);
                yellow += IsYellow(c) ? 1 : 0;
                // Pixels with both red and blue above 150 would mean the label painted the
                // window's own background. None may appear.
                light += c.red() > 150 && c.blue() > 150 ? 1 : 0; // the window's own colour
            }
        }
        QVERIFY2(yellow > 50, qPrintable(QString::number(yellow)));
        QCOMPARE(light, 0);
        // A pixel 3 in from the area's corner shows the dark blue background picture under the
        // message.
        QVERIFY(IsDarkBlue(screen.pixelColor(QPoint(kArea.left() + 3, kArea.top() + 3) * ratio)));
    }

    void countdownBringsTheLogoBack() {
        area->ShowStatusMessage(QStringLiteral("Song added"));
        QVERIFY(timerMsg->isActive());
        QVERIFY(timerMsg->isSingleShot());
        QCOMPARE(timerMsg->interval(), 5000);
        // A coarse timer may run up to 5% long.
        QVERIFY2(timerMsg->remainingTime() > 4000 && timerMsg->remainingTime() <= 5250,
                 qPrintable(QString::number(timerMsg->remainingTime())));

        EndCountdown();
        // When the countdown ends, the logo is restored, the label's text is cleared and the timer
        // stops.
        QCOMPARE(Shown(), QStringLiteral("zxLogo imZXLogo"));
        QCOMPARE(lblMessage->text(), QString());
        QVERIFY(!timerMsg->isActive());
    }

    void newMessageReplacesTheShownOneAndStartsAFreshCountdown() {
        area->ShowStatusMessage(QStringLiteral("First message"));
        // The timer is restarted short, as if near its end. A new message must restart it at the
        // full 5000 ms, so more than 1000 ms must remain.
        timerMsg->start(1000); // as if four of its five seconds had passed
        area->ShowStatusMessage(QStringLiteral("Second"));
        QCOMPARE(lblMessage->text(), QStringLiteral("Second"));
        QCOMPARE(Shown(), QStringLiteral("zxLogo imBlank lblMessage"));
        QCOMPARE(timerMsg->interval(), 5000);
        QVERIFY2(timerMsg->remainingTime() > 1000,
                 qPrintable(QString::number(timerMsg->remainingTime())));

        EndCountdown(); // one end for both: nothing is queued
        QCOMPARE(Shown(), QStringLiteral("zxLogo imZXLogo"));
        QCOMPARE(lblMessage->text(), QString());
        QVERIFY(!timerMsg->isActive());
    }

    void emptyTextShowsTheBackgroundAndAnEmptyLabel() {
        // An empty message is still shown: the plain background and the label appear at 18 points,
        // and the countdown starts.
        area->ShowStatusMessage(QString());
        QCOMPARE(Shown(), QStringLiteral("zxLogo imBlank lblMessage"));
        QCOMPARE(lblMessage->text(), QString());
        QCOMPARE(lblMessage->font().pointSize(), 18);
        QVERIFY(timerMsg->isActive());
    }

    void resetLookKeepsTheCountdown() {
        area->ShowStatusMessage(QStringLiteral("Song added"));
        // ResetLook brings the logo back at once but leaves the countdown running.
        area->ResetLook();
        QCOMPARE(Shown(), QStringLiteral("zxLogo imZXLogo"));
        QVERIFY(timerMsg->isActive());

        EndCountdown(); // harmless now
        QCOMPARE(Shown(), QStringLiteral("zxLogo imZXLogo"));
        QCOMPARE(lblMessage->text(), QString());
        QVERIFY(!timerMsg->isActive());
    }

    void hiddenAreaIgnoresMessages_data() { HowHidden(); }
    void hiddenAreaIgnoresMessages() {
        QFETCH(QByteArray, how);
        HideArea(how);
        // Either way of hiding must make the area report itself hidden.
        QVERIFY(!area->IsShown());
        const QString before = Shown();
        area->ShowStatusMessage(QStringLiteral("Song added"));
        // While hidden, the message is dropped entirely: visibility is unchanged, the label stays
        // empty and no countdown starts.
        QCOMPARE(Shown(), before);
        QCOMPARE(lblMessage->text(), QString());
        QVERIFY(!timerMsg->isActive());
    }

    void countdownEndingWhileHiddenLeavesTheLogoHidden_data() { HowHidden(); }
    void countdownEndingWhileHiddenLeavesTheLogoHidden() {
        QFETCH(QByteArray, how);
        area->ShowStatusMessage(QStringLiteral("Song added"));
        HideArea(how);
        EndCountdown();
        // The timeout must not re-show any picture or the label while the area is hidden. The text
        // is still cleared.
        QVERIFY(!imZXLogo->isVisible());
        QVERIFY(!imBlank->isVisible());
        QVERIFY(!lblMessage->isVisible());
        QCOMPARE(lblMessage->text(), QString());
        QVERIFY(!timerMsg->isActive());
    }

    void showingTheAreaAgainBringsTheLogo() {
        area->SetShown(false);
        QCOMPARE(Shown(), QString());
        area->ResetLook(); // the logo stays hidden with its area
        QCOMPARE(Shown(), QString());
        area->SetShown(true);
        QVERIFY(area->IsShown());
        // Showing the area again brings back the logo, not a message. The next message then shows
        // as usual.
        QCOMPARE(Shown(), QStringLiteral("zxLogo imZXLogo"));
        area->ShowStatusMessage(QStringLiteral("Song added"));
        QCOMPARE(Shown(), QStringLiteral("zxLogo imBlank lblMessage"));
    }
};

// QTEST_MAIN creates the application and runs every private slot in order. The moc include is
// needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(LogoAreaTest)
#include "LogoAreaTest.moc"
