/*
 * Opens the main window on a screen that QT_SCALE_FACTOR has shrunk, and checks that its frame and
 * two of its buttons lie inside the screen's available area with no error reported. main sets the
 * scale factor before the QApplication exists. The test first checks that the screen really is
 * small, so the fit checks that follow mean something.
 */
#include "core/playback/FakeMedia.h"
#include "gui/ErrorReport.h"
#include "gui/MainWindow.h"
#include "support/FindControl.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace zephorn;
using namespace zephorn::testing;

// A host who doubles the scale of everything: the screen has half the pixels the design's window
// needs. The window still opens whole on it, Exit in reach.
class ScreenFitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowOpensWithinTheScreen() {
        TempFolder dir;
        FakeMedia media;
        QStringList reported;
        // Messages are collected instead of shown. SetErrorReporter(nullptr) at the end drops this
        // lambda, which refers to a local list.
        SetErrorReporter([&reported](QWidget*, const QString& text) { reported << text; });
        MainWindow mainWindow(ProgramFiles::In(dir.Path() + "/"), {}, media);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow, 5000));
        const QRect screen = mainWindow.screen()->availableGeometry();
        // Without the scale factor the screen would be large enough, and the checks below would
        // prove nothing.
        QVERIFY2(screen.width() < 642 || screen.height() < 463, "the screen is not small");

        QVERIFY2(screen.contains(mainWindow.frameGeometry()),
                 qPrintable(QStringLiteral("window %1,%2 %3x%4 on a screen %5x%6")
                                .arg(mainWindow.frameGeometry().x())
                                .arg(mainWindow.frameGeometry().y())
                                .arg(mainWindow.frameGeometry().width())
                                .arg(mainWindow.frameGeometry().height())
                                .arg(screen.width())
                                .arg(screen.height())));
        for (const char* name : {"bbtnExit", "btnOpenPlaylist"}) {
            auto* button = Find<QPushButton>(&mainWindow, name);
            QVERIFY2(button->isVisible(), name);
            // mapToGlobal gives the button's top-left in screen coordinates, the same coordinates
            // that availableGeometry uses.
            const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
            QVERIFY2(screen.contains(onScreen), name);
        }
        QVERIFY(reported.isEmpty());
        SetErrorReporter(nullptr);
    }
};

int main(int argc, char** argv) {
    // Before the application starts: the offscreen screen's 800 by 600 pixels become 400 by 300.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    ScreenFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ScreenFitTest.moc"
