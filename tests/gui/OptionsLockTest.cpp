// The options behind their lock, driven from the main window as the host and the guests do.
#include "core/playback/FakeMedia.h"
#include "core/settings/PasswordHash.h"
#include "gui/ErrorReport.h"
#include "gui/MainWindow.h"
#include "gui/OptionsDialog.h"
#include "gui/PasswordWindow.h"
#include "support/FindControl.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace zephorn;
using namespace zephorn::testing;

namespace {

// Upper bound for each wait on a window, a timer or a flag; the QTRY macros poll and stop as soon
// as the condition holds, so a passing case rarely waits this long.
constexpr int kTimeoutMs = 5000;
// The result label's text while the entry does not match the password; seeing it again after a
// match shows that the message turned back.
const QString kPrompt = QStringLiteral("Please enter Password to unlock the Options Screen.");
// The result label's text once the entry matches; it appears at the match itself, while the
// options open only when the correct timer fires.
const QString kCorrect = QStringLiteral("Password Correct. Zephorn Options Unlocked!");

} // namespace

// Each private slot is one test case; QtTest runs init before and cleanup after every one, so each
// case gets its own folder, fake media and recorded messages.
class OptionsLockTest : public QObject {
    Q_OBJECT

private:
    // Program folder handed to MainWindow; what a window saves lands here, so a second Start in
    // the same case reads it back.
    std::unique_ptr<TempFolder> dir;
    // Declared before mainWindow, so when the test object goes the window is destroyed first and
    // never outlives the media it was given by reference.
    std::unique_ptr<FakeMedia> media;
    std::unique_ptr<MainWindow> mainWindow;
    // Filled in step with messageParents by the reporter that Start installs: entry i of each list
    // belongs to the same message.
    QStringList messages;
    QList<QWidget*> messageParents;
    QStringList reported;

    // Builds and shows a new window over dir, with both dialogs' messages routed into messages and
    // messageParents before it is shown; call only after init has made dir and media, and after
    // any earlier window was reset.
    void Start() {
        mainWindow = std::make_unique<MainWindow>(ProgramFiles::In(dir->Path() + "/"),
                                                  std::string(), *media);
        const auto remember = [this](QWidget* parent, const QString& text) {
            messages << text;
            messageParents << parent;
        };
        mainWindow->Options().SetMessageReporter(remember);
        mainWindow->Password().SetMessageReporter(remember);
        mainWindow->show();
        // A failing QVERIFY here returns only from Start, not from the calling case.
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get(), kTimeoutMs));
    }
    // Each call looks from the current mainWindow, so after a reset and a new Start these helpers
    // reach the new window's controls.
    QWidget* OptionsWindow() { return Find<QWidget>(mainWindow.get(), "TOptionsForm"); }
    QWidget* PasswordWindow() { return Find<QWidget>(mainWindow.get(), "TPassForm"); }
    template <class T> T* InPassword(const char* name) { return Find<T>(PasswordWindow(), name); }
    template <class T> T* InOptions(const char* name) { return Find<T>(OptionsWindow(), name); }
    QAction* LockItem() { return Find<QAction>(mainWindow.get(), "mLock"); }
    // Active from the moment the entry matches until the options open; the cases read it to tell a
    // pending unlock from none.
    QTimer* CorrectTimer() { return InPassword<QTimer>("correctTimer"); }
    QString Result() { return InPassword<QLabel>("lblResult")->text(); }
    // The one button both host and guests press: with the lock off it opens the options, with the
    // lock on the password window.
    void PressOptions() {
        QTest::mouseClick(Find<QPushButton>(mainWindow.get(), "bbtnOptions"), Qt::LeftButton);
    }
    // Presses the on-screen keys of `letters`.
    void PressKeys(const char* letters) {
        // Builds each key's object name from "bbtn" and the letter, so "GUEST" clicks bbtnG,
        // bbtnU, bbtnE, bbtnS and bbtnT in turn; the cases pass capitals to match those names.
        for (const char* c = letters; *c; ++c) {
            QTest::mouseClick(InPassword<QPushButton>((std::string("bbtn") + *c).c_str()),
                              Qt::LeftButton);
        }
    }
    // Sets the password and protection in the options dialog, as the host does, then OK.
    void SetPasswordAndLock(const char* password) {
        PressOptions();
        QVERIFY(OptionsWindow()->isVisible());
        auto* box = InOptions<QLineEdit>("edPassword");
        box->setFocus();
        QTest::keyClicks(box, QString::fromUtf8(password));
        // click() flips the tick; on a fresh folder it starts unticked, so this turns protection
        // on.
        InOptions<QCheckBox>("chkPassword")->click();
        InOptions<QPushButton>("bbtnOK")->click();
        QVERIFY(!OptionsWindow()->isVisible());
    }

private Q_SLOTS:
    // A new folder and fake media for every case, so nothing one case writes reaches the next.
    void init() {
        dir = std::make_unique<TempFolder>();
        media = std::make_unique<FakeMedia>();
        messages.clear();
        messageParents.clear();
        reported.clear();
        SetErrorReporter([this](QWidget*, const QString& text) { reported << text; });
    }
    // The window is destroyed while the recording reporter is still installed, and only then is
    // the reporter cleared.
    void cleanup() {
        mainWindow.reset();
        SetErrorReporter(nullptr);
    }

    // Without a lock, the button and the menu item both go straight to the options, and the
    // password window never shows.
    void optionsOpenFromTheButtonAndTheMenuWhileUnlocked() {
        Start();
        auto* options = Find<QAction>(mainWindow.get(), "Options2");
        QVERIFY(Find<QPushButton>(mainWindow.get(), "bbtnOptions")->isEnabled());
        QVERIFY(options->isEnabled());
        QVERIFY(LockItem()->isEnabled());
        QVERIFY(!LockItem()->isChecked());
        QVERIFY(LockItem()->actionGroup()); // its mark is drawn as a radio dot
        PressOptions();
        QVERIFY(OptionsWindow()->isVisible());
        QVERIFY(OptionsWindow()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!PasswordWindow()->isVisible());
        InOptions<QPushButton>("bbtnCancel")->click();
        QVERIFY(!OptionsWindow()->isVisible());
        // The stays-on-top flag goes once the dialog is hidden, though not necessarily within the
        // click, hence the polling wait.
        QTRY_VERIFY_WITH_TIMEOUT(!OptionsWindow()->windowFlags().testFlag(Qt::WindowStaysOnTopHint),
                                 kTimeoutMs);
        options->trigger();
        QVERIFY(OptionsWindow()->isVisible());
    }

    void aGuestIsStoppedAndTheHostLetInAfterASecond() {
        Start();
        // A lowercase password, while the on-screen keys type capitals; the host's match below
        // relies on the comparison ignoring case.
        SetPasswordAndLock("party");
        QVERIFY(LockItem()->isChecked());

        // A guest: wrong letters, no way in.
        PressOptions();
        QVERIFY(!OptionsWindow()->isVisible());
        QVERIFY(PasswordWindow()->isVisible());
        QCOMPARE(PasswordWindow()->windowTitle(), QStringLiteral("Enter Password"));
        QVERIFY(PasswordWindow()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(Result(), kPrompt);
        // Five wrong letters: the entry shows them, yet the prompt stays and no unlock is pending.
        PressKeys("GUEST");
        QCOMPARE(InPassword<QLineEdit>("edPassword")->text(), QStringLiteral("GUEST"));
        QCOMPARE(Result(), kPrompt);
        QVERIFY(!CorrectTimer()->isActive());
        // Close hides the password window without opening the options and without touching the
        // lock.
        QTest::mouseClick(InPassword<QPushButton>("bbtnClose"), Qt::LeftButton);
        QVERIFY(!PasswordWindow()->isVisible());
        QVERIFY(!OptionsWindow()->isVisible());
        QVERIFY(LockItem()->isChecked());

        // The host: the on-screen keys type capitals, the password was set in small letters.
        PressOptions();
        QVERIFY(InPassword<QLineEdit>("edPassword")->text().isEmpty()); // emptied when it hid
        // "PART" is only a prefix and does not match; the "Y" that makes "PARTY" completes the
        // match with "party".
        PressKeys("PART");
        QCOMPARE(Result(), kPrompt);
        PressKeys("Y");
        QCOMPARE(Result(), kCorrect);
        QVERIFY(CorrectTimer()->isActive());
        QVERIFY(PasswordWindow()->isVisible()); // the second before it opens
        QVERIFY(!OptionsWindow()->isVisible());
        // Waits out the correct timer; when it fires the password window hides and the options
        // show.
        QTRY_VERIFY_WITH_TIMEOUT(OptionsWindow()->isVisible(), kTimeoutMs);
        QVERIFY(!PasswordWindow()->isVisible());
        QVERIFY(OptionsWindow()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // "Keep Locked" was ticked: this visit only.
        QVERIFY(LockItem()->isChecked());
        QVERIFY(InOptions<QCheckBox>("chkPassword")->isChecked());
        InOptions<QPushButton>("bbtnCancel")->click();
        // With Keep Locked ticked, the next press asks again.
        PressOptions();
        QVERIFY(PasswordWindow()->isVisible());
        QVERIFY(!OptionsWindow()->isVisible());
    }

    // Unticking Keep Locked before the match makes the unlock also remove the protection: the lock
    // item and chkPassword both come off, OK keeps that, and the next press opens the options
    // directly.
    void withoutKeepLockedTheLockIsGone() {
        Start();
        SetPasswordAndLock("dj");
        PressOptions();
        InPassword<QCheckBox>("chkKeepLocked")->click();
        QVERIFY(!InPassword<QCheckBox>("chkKeepLocked")->isChecked());
        PressKeys("DJ");
        QTRY_VERIFY_WITH_TIMEOUT(OptionsWindow()->isVisible(), kTimeoutMs);
        QVERIFY(!LockItem()->isChecked());
        QVERIFY(!InOptions<QCheckBox>("chkPassword")->isChecked());
        InOptions<QPushButton>("bbtnOK")->click();
        PressOptions();
        QVERIFY(OptionsWindow()->isVisible());
        QVERIFY(!PasswordWindow()->isVisible());
        // The check box keeps its tick for the run.
        LockItem()->trigger();
        // The first trigger marks the lock; the second, with the item marked, shows the password
        // window, where the box is read still unticked.
        LockItem()->trigger();
        QVERIFY(!InPassword<QCheckBox>("chkKeepLocked")->isChecked());
    }

    // On a fresh folder there is no password: marking the lock asks nothing, and asking shows a
    // match at once because the empty entry equals it, so the options open with no key pressed.
    void lockItemLocksAtOnceAndTheEmptyPasswordOpensByItself() {
        Start(); // a first start: no password
        LockItem()->trigger();
        QVERIFY(LockItem()->isChecked());
        QVERIFY(!PasswordWindow()->isVisible()); // no password asked, none needed
        LockItem()->trigger();                   // marked: asks
        QVERIFY(LockItem()->isChecked());
        QVERIFY(PasswordWindow()->isVisible());
        QCOMPARE(Result(), kCorrect);
        QTRY_VERIFY_WITH_TIMEOUT(OptionsWindow()->isVisible(), kTimeoutMs);
    }

    // The timer started by the first match keeps running when a letter breaks the match, and a
    // later match does not restart it.
    void aLetterWithinTheSecondDoesNotPutTheUnlockOff() {
        Start();
        SetPasswordAndLock("ab");
        PressOptions();
        PressKeys("AB");
        QVERIFY(CorrectTimer()->isActive());
        QElapsedTimer since;
        // Started just after the match, so since.elapsed() never exceeds the timer's own running
        // time.
        since.start();
        PressKeys("C"); // one more: the message turns back, the unlock still comes
        QCOMPARE(Result(), kPrompt);
        QVERIFY(CorrectTimer()->isActive());
        // Half a second in, a restarted timer would be back near a full second and fail the bound
        // below.
        QTest::qWait(500);
        QTest::mouseClick(InPassword<QPushButton>("bbtnBackSpace"), Qt::LeftButton);
        QCOMPARE(InPassword<QLineEdit>("edPassword")->text(), QStringLiteral("AB"));
        QCOMPARE(Result(), kCorrect); // a second match does not start the second again
        // The remaining time must fit in the second begun at the first match: after 520 ms elapsed
        // the bound is 1000 - 520 + 50 = 530, while a timer restarted by the backspace's match
        // would report close to 1000; the 50 ms allow for timer granularity.
        QVERIFY(CorrectTimer()->remainingTime() <= 1000 - since.elapsed() + 50);
        QTRY_VERIFY_WITH_TIMEOUT(OptionsWindow()->isVisible(), kTimeoutMs);
    }

    // Closing the password window mid-second stops the pending unlock, leaves the lock marked and
    // empties the entry.
    void closingWithinTheSecondLeavesTheLockAsItWas() {
        Start();
        SetPasswordAndLock("ab");
        PressOptions();
        PressKeys("AB");
        QVERIFY(CorrectTimer()->isActive());
        PasswordWindow()->close(); // the window's close button
        QVERIFY(!CorrectTimer()->isActive());
        // Longer than the timer's second, so a timer that kept running would have opened the
        // options by now.
        QTest::qWait(1300);
        QVERIFY(!OptionsWindow()->isVisible());
        QVERIFY(LockItem()->isChecked());
        QVERIFY(InPassword<QLineEdit>("edPassword")->text().isEmpty());
    }

    // The entry is masked by default, only chkHidePassword switches the mask, and typed text is
    // filtered down to letters.
    void typedEntryIsCheckedAndMaskedAsAsked() {
        Start();
        SetPasswordAndLock("host");
        PressOptions();
        auto* entry = InPassword<QLineEdit>("edPassword");
        QCOMPARE(entry->echoMode(), QLineEdit::Password);
        InPassword<QCheckBox>("chkKeepLocked")->click(); // changes only its own tick
        QCOMPARE(entry->echoMode(), QLineEdit::Password);
        InPassword<QCheckBox>("chkHidePassword")->click();
        QCOMPARE(entry->echoMode(), QLineEdit::Normal);
        InPassword<QCheckBox>("chkHidePassword")->click();
        QCOMPARE(entry->echoMode(), QLineEdit::Password);

        entry->setFocus();
        // The digit is dropped and reported once, with the password window as the message's
        // parent.
        QTest::keyClicks(entry, QStringLiteral("ho1"));
        QCOMPARE(entry->text(), QStringLiteral("ho"));
        QCOMPARE(messages, QStringList{QStringLiteral(
                               "The Password may only be alphabetical characters a..z - It is not "
                               "case sensitive.")});
        QCOMPARE(messageParents.first(), PasswordWindow()); // on top, like its window
        messages.clear();
        // Two letters and 9998 spaces: only the letters stay, completing "host", and all the
        // rejected characters raise one message rather than one each.
        entry->insert(QStringLiteral("st") + QString(9998, u' ')); // a pasted 10,000
        QCOMPARE(entry->text(), QStringLiteral("host"));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(Result(), kCorrect);
        QTRY_VERIFY_WITH_TIMEOUT(OptionsWindow()->isVisible(), kTimeoutMs);
    }

    // The on-screen keyboard is laid out as a typewriter's: the keys of a row evenly spaced, DEL
    // right after M, each row a little further right than the one above; its captions in view.
    // It stays so when the window is resized and shown again.
    void onScreenKeysAreEvenlySpacedInTypewriterRows() {
        Start();
        LockItem()->trigger();
        LockItem()->trigger(); // with its mark: asks for the password
        QVERIFY(PasswordWindow()->isVisible());
        // The three letter rows, top to bottom; the last one also gets the backspace key after M.
        const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
        // The design size, a larger one, then the design size again, each pass after the window
        // was hidden and shown.
        for (const QSize size : {QSize(338, 267), QSize(500, 400), QSize(338, 267)}) {
            PasswordWindow()->resize(size);
            QCoreApplication::processEvents();
            // Reset for each size: -1 lets the first row pass the left check, and the first gap
            // measured sets the step that every other gap of this size, in any row, must equal; if
            // Q to W measures 5, every later gap must be 5.
            int previousRowLeft = -1;
            int step = -1;
            for (const char* row : rows) {
                QStringList keys;
                for (const char* c = row; *c; ++c) {
                    keys << QStringLiteral("bbtn") + QChar::fromLatin1(*c);
                }
                if (row[0] == 'Z') {
                    keys << QStringLiteral("bbtnBackSpace");
                }
                const auto key = [this](const QString& name) {
                    return InPassword<QPushButton>(name.toLatin1().constData());
                };
                const int left = key(keys.first())->geometry().left();
                // Each row starts further right than the row above it.
                QVERIFY2(left > previousRowLeft, row);
                previousRowLeft = left;
                for (int i = 1; i < keys.size(); ++i) {
                    const QRect before = key(keys.at(i - 1))->geometry();
                    const QRect here = key(keys.at(i))->geometry();
                    QCOMPARE(here.top(), before.top());
                    // QRect::right() is left + width - 1, so two buttons that just touch give a
                    // gap of 1 and overlapping ones 0 or less.
                    const int gap = here.left() - before.right();
                    QVERIFY2(gap > 0, qPrintable(keys.at(i)));
                    if (step < 0) {
                        step = gap;
                    }
                    QVERIFY2(gap == step, qPrintable(keys.at(i)));
                }
                for (const QString& name : keys) {
                    QPushButton* b = key(name);
                    // The caption's drawn width must be less than the button's, so it is not
                    // clipped.
                    QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) < b->width(),
                             qPrintable(name));
                    QVERIFY2(PasswordWindow()->rect().contains(b->geometry()), qPrintable(name));
                }
            }
            // Hidden, then shown again through the still-marked lock item, ready for the next
            // size.
            PasswordWindow()->hide();
            LockItem()->trigger();
            QVERIFY(PasswordWindow()->isVisible());
        }
    }

    // Each case writes a settings file differing only in its Password line, starts the window and
    // types SECRET: an upper-case hash and a clear-text line both open, a hash missing its first
    // character does not and is logged.
    void passwordFromTheFileOpensTheLockAndABrokenOneNever() {
        const std::string hash = HashPassword("secret");
        struct Case {
            const char* name;
            std::string line;
            bool opens;
        };
        const Case cases[] = {
            {"hash in capitals", "sha256:" + QString::fromStdString(hash).toUpper().toStdString(),
             true},
            {"clear text of an older version", "Secret", true},
            {"63 digits", "sha256:" + hash.substr(1), false},
        };
        for (const Case& c : cases) {
            // Written before Start, so each new window reads this case's line; every line ends in
            // CR LF.
            WriteBytes(*dir / "zephorn.ini",
                       CrLfLines({"Do Not Show Splash Screen = true", "Queue Size = 10",
                                  "Allow Duplicates = false", "Highlight Color = 16711680"}) +
                           "Allow Queue Modification = true\r\nSort By Artist = true\r\n"
                           "Show Rollover Help = true\r\nTime View = Time Remaining\r\n"
                           "Allow Queue Deleting = true\r\nAllow Queue Shuffle = true\r\n"
                           "Allow Playlist Deleting = true\r\nAllow Scrolling Titles = true\r\n"
                           "Allow Scrolling in Taskbar = true\r\n"
                           "Allow Scrolling in Main window = false\r\n"
                           "Search Type = Intelligent\r\nPassword = " +
                           c.line + "\r\n");
            Start();
            QVERIFY2(!LockItem()->isChecked(), c.name); // every start is unlocked
            // Marks the lock, so the press that follows asks for the password.
            LockItem()->trigger();
            PressOptions();
            PressKeys("SECRET");
            // The result shows a match exactly when the case expects one.
            QVERIFY2((Result() == kCorrect) == c.opens, c.name);
            if (c.opens) {
                QTRY_VERIFY_WITH_TIMEOUT(OptionsWindow()->isVisible(), kTimeoutMs);
            } else {
                // A refused line leaves a note containing "not a SHA-256 hash" in the log file in
                // the same folder.
                QVERIFY(ReadBytes(*dir / "zephornlog.txt").find("not a SHA-256 hash") !=
                        std::string::npos);
            }
            // Destroys this case's window so the next Start builds a new one from the rewritten
            // file.
            mainWindow.reset();
        }
    }

    // The lock does not survive a restart over the same folder: the new window's lock item and
    // chkPassword start unmarked.
    void aRestartIsUnlocked() {
        Start();
        SetPasswordAndLock("party");
        mainWindow.reset();
        Start();
        QVERIFY(!LockItem()->isChecked());
        PressOptions();
        QVERIFY(OptionsWindow()->isVisible());
        QVERIFY(!InOptions<QCheckBox>("chkPassword")->isChecked());
    }
};

// Generates main, which runs every private slot of the class as a test case.
QTEST_MAIN(OptionsLockTest)
#include "OptionsLockTest.moc"
