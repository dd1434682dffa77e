/*
 * Drives the options dialog through its controls with QtTest and checks what reaches the in-memory
 * Settings, the settings file on disk and the options lock. Before each test slot, init builds
 * fresh state. It creates a temporary folder holding a log and a settings file written from
 * defaults, with a known password hash and playlist. It then builds a new dialog whose message
 * reporter and colour chooser, and the general error reporter, are replaced by lambdas that record
 * into member lists. Tests act through small helpers (Control, Click, Type, Paste, MoveOver) and
 * compare widget state, the Settings object and a fresh read of the file through OnDisk. cleanup
 * destroys the dialog and then clears the general error reporter set in init.
 */
#include "gui/OptionsDialog.h"

#include "base/ErrorLog.h"
#include "core/settings/OptionsLock.h"
#include "core/settings/PasswordHash.h"
#include "core/settings/PlaylistAssociation.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsFile.h"
#include "gui/ErrorReport.h"
#include "gui/Widgets.h"
#include "support/DrawnText.h"
#include "support/FindControl.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>

using namespace zephorn;
using namespace zephorn::testing;

namespace {

// Upper bound for waiting until a shown window is exposed; Show records a failure when the wait
// runs out.
constexpr int kTimeoutMs = 5000;

// The exact text the dialog is expected to pass to its message reporter when a password entry is
// refused; it is compared whole, so any wording change in the dialog must be copied here.
const QString kLettersOnly = QStringLiteral(
    "The Password may only be alphabetical characters a..z - It is not case sensitive.");

// The colour a caption is drawn in.
QColor CaptionColour(QWidget* w) {
    // Push buttons are read through the ButtonText role and every other widget through WindowText,
    // so the hover tests can compare either kind against the highlight colour.
    return qobject_cast<QPushButton*>(w) ? w->palette().color(QPalette::ButtonText)
                                         : w->palette().color(QPalette::WindowText);
}

// Empty when the button's caption has the room its style gives to text; otherwise what is cut.
QString CaptionCutOff(QAbstractButton* b) {
    // Builds the same style option the button would paint with, so the style's sub-element
    // rectangle accounts for its icon and icon size.
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    option.icon = b->icon();
    option.iconSize = b->iconSize();
    // Defaults to the push-button contents rectangle; check boxes and radio buttons have their own
    // label sub-elements, which leave out the indicator.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(b)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<QRadioButton*>(b)) {
        contents = QStyle::SE_RadioButtonContents;
    }
    const QRect room = b->style()->subElementRect(contents, &option, b);
    const int needed = b->fontMetrics().horizontalAdvance(b->text());
    // Both width and height must fit: a caption advancing 120 pixels in a room 118 pixels wide is
    // reported even when its height fits.
    if (needed <= room.width() && b->fontMetrics().height() <= room.height()) {
        return {};
    }
    // The two-string arg fills %1 and %2, and each later arg fills the lowest remaining marker. A
    // box named chkX needing 95x15 in a 90x17 room yields chkX "caption" needs 95x15 and has
    // 90x17, which QVERIFY2 prints on failure.
    return QStringLiteral("%1 \"%2\" needs %3x%4 and has %5x%6")
        .arg(b->objectName(), b->text())
        .arg(needed)
        .arg(b->fontMetrics().height())
        .arg(room.width())
        .arg(room.height());
}

// Remembers the commands instead of running them.
class RecordingRunner : public CommandRunner {
public:
    // Holds a reference to a counter owned by the test, so that counter must outlive the runner,
    // which the dialog receives as a unique_ptr.
    explicit RecordingRunner(int& runs) : runs_(runs) {}
    // Ignores the program and its arguments and only counts calls, so the association test can see
    // whether the command was reached without running anything.
    void Run(const std::string&, const std::vector<std::string>&) override { ++runs_; }

private:
    int& runs_;
};

} // namespace

// QtTest runs each private slot as a test function and calls init before and cleanup after every
// one of them.
class OptionsDialogTest : public QObject {
    Q_OBJECT

private:
    // Declared in dependency order. The log and settings file live inside dir, the file takes the
    // log, and the lock takes settings. The dialog takes settings, file and lock, so reverse
    // destruction removes the dialog first and the folder last.
    std::unique_ptr<TempFolder> dir;
    std::unique_ptr<ErrorLog> log;
    std::unique_ptr<SettingsFile> file;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<OptionsLock> lock;
    std::unique_ptr<OptionsDialog> dialog;
    QStringList messages; // the dialog's own message boxes
    QStringList reported; // the general error report
    // The parent widget passed with each entry of messages, index for index.
    QList<QWidget*> messageParents;
    QList<QColor> colourStarts; // where the colour dialog started
    // What the stubbed colour chooser returns; an empty value plays the part of a cancelled
    // chooser.
    std::optional<QColor> colourAnswer;

    // Looks a child of the dialog up by object name through the support Find helper; the
    // shorthands below fix the type for common lookups.
    template <class T> T* Control(const char* name) { return Find<T>(dialog.get(), name); }
    QCheckBox* Box(const char* name) { return Control<QCheckBox>(name); }
    QLineEdit* QueueBox() { return Control<QLineEdit>("edQueueSize"); }
    QLineEdit* PasswordBox() { return Control<QLineEdit>("edPassword"); }
    // click() triggers the button without any mouse movement, so hover handling plays no part in
    // these presses.
    void Click(const char* button) { Control<QAbstractButton>(button)->click(); }
    void Show() {
        dialog->show();
        // Waits until the window system exposes the dialog so later focus, key and mouse events
        // land on visible widgets.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get(), kTimeoutMs));
    }
    // Hiding and showing again lets a test check what a fresh showing restores, such as the page
    // in front or the refilled controls.
    void Reopen() {
        dialog->hide();
        Show();
    }
    // Types `text` into `box` key by key, as the user does.
    static void Type(QLineEdit* box, const QString& text) {
        // Focus comes first so the key clicks take the same input path as real typing, one
        // character at a time.
        box->setFocus();
        QTest::keyClicks(box, text);
    }
    // Pastes `text` into `box` at the cursor, as Ctrl+V does.
    static void Paste(QLineEdit* box, const QString& text) { box->insert(text); }
    // Reads the file into a fresh Settings so comparisons see what was actually written, not the
    // dialog's in-memory copy.
    Settings OnDisk() const {
        Settings s;
        file->readFromFile(s);
        return s;
    }
    // The mouse moves over `widget` at `at` (its middle when not given), no button held.
    static void MoveOver(QWidget* widget, QPoint at = {}) {
        // A null point selects the centre, so QPoint(0,0) itself cannot be requested; local and
        // global positions describe the same spot.
        const QPointF where = at.isNull() ? QPointF(widget->rect().center()) : QPointF(at);
        QMouseEvent move(QEvent::MouseMove, where, widget->mapToGlobal(where), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers synchronously, so colours can be read right after the call without
        // processing events.
        QCoreApplication::sendEvent(widget, &move);
    }

private Q_SLOTS:
    // Every test starts from a file matching *settings, with the hash of "host" and a remembered
    // playlist that later tests expect to be kept or dropped.
    void init() {
        dir = std::make_unique<TempFolder>();
        log = std::make_unique<ErrorLog>(*dir / "zephornlog.txt");
        file = std::make_unique<SettingsFile>(*dir / "zephorn.ini", *log);
        settings = std::make_unique<Settings>();
        settings->loadDefaults();
        settings->PasswordHash = HashPassword("host");
        settings->LastPlaylistOpened = "/lists/party.m3u";
        file->writeToFile(*settings);
        lock = std::make_unique<OptionsLock>(*settings);
        dialog = std::make_unique<OptionsDialog>(*settings, *file, *lock);
        messages.clear();
        reported.clear();
        messageParents.clear();
        colourStarts.clear();
        colourAnswer.reset();
        // The reporter records text and parent instead of showing anything, so tests can count
        // messages per action.
        dialog->SetMessageReporter([this](QWidget* parent, const QString& text) {
            messages << text;
            messageParents << parent;
        });
        // The chooser records the colour it was started with and answers with colourAnswer, so
        // each test sets the answer before clicking the swatch.
        dialog->SetColourChooser([this](QWidget*, QColor initial) {
            colourStarts << initial;
            return colourAnswer;
        });
        // Errors from outside the dialog, such as failed writes and association errors, land in
        // reported.
        SetErrorReporter([this](QWidget*, const QString& text) { reported << text; });
    }
    // The dialog is destroyed first, then the general error reporter is cleared.
    void cleanup() {
        dialog.reset();
        SetErrorReporter(nullptr);
    }

    // Checks object names, tab order and captions against the expected strings, then which page is
    // in front on the first showing and on later ones.
    void showsSixPagesWithEveryControlNamedAndCaptioned() {
        QCOMPARE(dialog->objectName(), QStringLiteral("TOptionsForm"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Options"));
        auto* pages = Control<QTabWidget>("pcOptions");
        QStringList tabs;
        for (int i = 0; i < pages->count(); ++i) {
            tabs << pages->tabText(i);
        }
        QCOMPARE(tabs.join(u'|'), QStringLiteral("View Options|Scroll Options|Behaviour|Search|"
                                                 "Files|Lock Options"));
        // Each pair is an object name and its exact caption, compared character for character,
        // spacing included.
        const std::pair<const char*, const char*> captions[] = {
            {"lblZXOptions", "Zephorn Options:"},
            {"chkDoNotShow", "Do Not Show Splash Screen on Startup"},
            {"chkSortByArtist", "Sort By Artist"},
            {"chkShowHelp", "Show Rollover Help"},
            {"lblHighlightColor", "Highlight Color"},
            {"radTimeRemaining", "Time Remaining"},
            {"radTimeElapsed", "Time Elapsed"},
            {"chkScrollingTitles", "Interactive TitleBars"},
            {"chkScrollInTaskbar", "Scrolling Titles in Taskbar"},
            {"chkMainScroll", "Scrolling Titles in Main Window"},
            {"lblQueueSize", "Queue Size:"},
            {"lblSongs", "Songs"},
            {"chkAllowDuplicates", "Allow Duplicate Songs"},
            {"chkAllowPlaylistDelete", "Allow Delete Songs from Playlist"},
            {"chkAllowQueueModification", "Allow Queue Modification"},
            {"chkAllowQueueDelete", "Allow Delete Songs From Queue"},
            {"chkAllowQueueShuffle", "Allow Shuffling in Queue"},
            {"radWhole", "Whole Words"},
            {"radPartial", "Whole / Partial Words"},
            {"radIntelligent", "Intelligent"},
            {"bbtnM3U", "Associate M3U files with Zephorn"},
            {"lblFileInfo", "Sets up  m3u file associations so Zephorn loads automatically when "
                            "a m3u file is double clicked in the Windows Explorer"},
            {"chkPassword", "Use Password Protection"},
            {"lblPassword", "Password:"},
            {"bbtnOK", "OK"},
            {"bbtnCancel", "Cancel"},
            {"bbtnApply", "Apply"},
            {"bbtnReset", "Reset Defaults"},
        };
        for (const auto& [name, caption] : captions) {
            QWidget* w = Control<QWidget>(name);
            // Every name listed must be a QLabel or a QAbstractButton, because the non-label
            // branch dereferences the button cast.
            const QString text = qobject_cast<QLabel*>(w)
                                     ? qobject_cast<QLabel*>(w)->text()
                                     : qobject_cast<QAbstractButton*>(w)->text();
            QCOMPARE(text, QString::fromUtf8(caption));
        }
        QCOMPARE(Control<QGroupBox>("gbView")->title(),
                 QStringLiteral("These options control how Zephorn looks"));
        QCOMPARE(Control<QGroupBox>("gbSearch")->title(), QStringLiteral("Search Type"));
        QCOMPARE(Control<QGroupBox>("radTimeView")->title(), QStringLiteral("Time View"));
        // The explanation panels and the colour swatch start with no text; the hover test fills
        // the panels later.
        for (const char* name :
             {"lblViewInfo", "lblScrollInfo", "lblBInfo", "lblInfo", "lblLockInfo", "lblCol"}) {
            QVERIFY(Control<QLabel>(name)->text().isEmpty());
        }
        QCOMPARE(Control<QPushButton>("bbtnOK")->toolTip(),
                 QStringLiteral("Save changes and exit options screen..."));
        QCOMPARE(
            Control<QLabel>("lblCol")->toolTip(),
            QStringLiteral("This is the colour that will be used for rollover effects etc..."));
        // The first opening shows "Lock Options"; after that, the page last in front.
        Show();
        // Index 5 is Lock Options, the sixth tab in the order checked above.
        QCOMPARE(pages->currentIndex(), 5);
        pages->setCurrentIndex(2);
        Reopen();
        QCOMPARE(pages->currentIndex(), 2);
    }

    // Every caption has the room it needs at the design size, and still after a resize.
    void captionsFitTheirControls() {
        Show();
        auto* pages = Control<QTabWidget>("pcOptions");
        // Opened at the design size, or larger where this desktop's type needs it; no larger
        // than the dialog may be.
        const QSize opened = dialog->size();
        // The design size is a floor; the upper bounds let the dialog grow for larger desktop
        // fonts, but width only as far as the tab bar's hint allows.
        QVERIFY(opened.width() >= 341 && opened.height() >= 359);
        QVERIFY(opened.height() <= 500);
        QVERIFY(opened.width() <= std::max(500, pages->tabBar()->sizeHint().width() + 16));
        // Sizes are visited as opened, maximum, then opened again, so shrinking back after the
        // largest size is checked too.
        for (const QSize size : {opened, dialog->maximumSize(), opened}) {
            dialog->resize(size);
            // resize must land exactly, which fails if the size falls outside the dialog's minimum
            // or maximum.
            QCOMPARE(dialog->size(), size);
            for (int page = 0; page < pages->count(); ++page) {
                pages->setCurrentIndex(page);
                // Lets pending layout run so tab and label geometry match the new size before it
                // is measured.
                QCoreApplication::processEvents();
                // All six tab captions are in view whichever page is in front: none is scrolled
                // out of the bar or cut by its edge.
                QTabBar* bar = pages->tabBar();
                for (int tab = 0; tab < pages->count(); ++tab) {
                    const QRect rect = bar->tabRect(tab);
                    // A tab rectangle starting before zero or ending past the bar's width means
                    // the tab is scrolled away or clipped; the text advance must also be strictly
                    // less than the tab width.
                    QVERIFY2(rect.left() >= 0 && rect.right() < bar->width(),
                             qPrintable(pages->tabText(tab)));
                    QVERIFY2(bar->fontMetrics().horizontalAdvance(pages->tabText(tab)) <
                                 rect.width(),
                             qPrintable(pages->tabText(tab)));
                }
                // findChildren on a page covers only that page's widgets, so the four dialog
                // buttons are added by name on every pass.
                QList<QAbstractButton*> buttons =
                    pages->widget(page)->findChildren<QAbstractButton*>();
                for (const char* name : {"bbtnOK", "bbtnCancel", "bbtnApply", "bbtnReset"}) {
                    buttons << Control<QAbstractButton>(name);
                }
                for (QAbstractButton* b : buttons) {
                    const QString cut = CaptionCutOff(b);
                    QVERIFY2(cut.isEmpty(), qPrintable(cut));
                }
                for (QLabel* label : pages->widget(page)->findChildren<QLabel*>()) {
                    // Empty labels are skipped because the explanation panels stay blank until
                    // something is hovered.
                    if (!label->text().isEmpty()) {
                        const QString cut = CutOff(label);
                        QVERIFY2(cut.isEmpty(), qPrintable(cut));
                    }
                }
            }
        }
    }

    // Flips every check box, picks non-default radio buttons, types a queue size and chooses a
    // colour. It then presses OK and expects exactly those changes in memory, on disk and back in
    // the controls on the next showing.
    void everySettingGoesThroughOkAndComesBack() {
        Show();
        // The dependants first, while their masters still let them be clicked.
        for (const char* name :
             {"chkDoNotShow", "chkSortByArtist", "chkShowHelp", "chkScrollInTaskbar",
              "chkMainScroll", "chkScrollingTitles", "chkAllowDuplicates", "chkAllowPlaylistDelete",
              "chkAllowQueueDelete", "chkAllowQueueShuffle", "chkAllowQueueModification"}) {
            Box(name)->click();
        }
        Click("radTimeElapsed");
        Click("radWhole");
        // Cleared first so the typed 3 replaces the shown value instead of being appended to it.
        QueueBox()->clear();
        Type(QueueBox(), QStringLiteral("3"));
        colourAnswer = QColor(0, 255, 0);
        // The swatch is a label with no click() of its own, so a real mouse click on it asks the
        // chooser for a colour.
        QTest::mouseClick(Control<QLabel>("lblCol"), Qt::LeftButton);
        Click("bbtnOK");
        QVERIFY(!dialog->isVisible());

        Settings expected;
        expected.loadDefaults();
        // Pointers to members let one loop invert every boolean the clicks above flipped, which
        // assumes each click inverted its default.
        for (bool Settings::*field :
             {&Settings::DoNotShowSplashScreen, &Settings::SortByArtist,
              &Settings::ShowRolloverHelp, &Settings::AllowScrollingTitles,
              &Settings::AllowScrollingInTaskbar, &Settings::AllowScrollingInMainWindow,
              &Settings::AllowDuplicates, &Settings::AllowPlaylistDeleting,
              &Settings::AllowQueueDeleting, &Settings::AllowQueueShuffle,
              &Settings::AllowQueueModification}) {
            expected.*field = !(expected.*field);
        }
        expected.TimeView = TimeDisplay::TimeElapsed;
        expected.SearchType = SearchMethod::Whole;
        expected.QueueSize = 3;
        // Red 0, green 255, blue 0 gives 255 × 256 = 65280.
        expected.HighlightColor = 65280; // green: red in the lowest byte
        // No control shows the hash or the playlist, so OK must carry over the values init wrote.
        expected.PasswordHash = HashPassword("host");
        expected.LastPlaylistOpened = "/lists/party.m3u";
        QCOMPARE(*settings == expected, true);
        QCOMPARE(OnDisk() == expected, true);

        Show(); // the next showing shows what was stored
        QVERIFY(Box("chkDoNotShow")->isChecked());
        QVERIFY(!Box("chkSortByArtist")->isChecked());
        QVERIFY(!Box("chkAllowQueueModification")->isChecked());
        // chkAllowQueueModification was saved unticked, so on reshowing its dependant is disabled
        // while showing its own stored value.
        QVERIFY(!Box("chkAllowQueueDelete")->isEnabled()); // greyed out, ticks as stored
        QVERIFY(!Box("chkAllowQueueDelete")->isChecked());
        QVERIFY(Control<QRadioButton>("radTimeElapsed")->isChecked());
        QVERIFY(Control<QRadioButton>("radWhole")->isChecked());
        QVERIFY(!Control<QRadioButton>("radIntelligent")->isChecked());
        QCOMPARE(QueueBox()->text(), QStringLiteral("3"));
        // Both the swatch background and the title text follow the stored highlight.
        QCOMPARE(Control<QLabel>("lblCol")->palette().color(QPalette::Window), QColor(0, 255, 0));
        QCOMPARE(Control<QLabel>("lblZXOptions")->palette().color(QPalette::WindowText),
                 QColor(0, 255, 0));
        QVERIFY(PasswordBox()->text().isEmpty());
    }

    // Each pair is the keys typed into an emptied box and the text left afterwards. The expected
    // results show that any edit whose text is not a number from 1 to 30 empties the box. For
    // example, "05" becomes empty at 0 and then 5, and "35" is 3 until the 5 empties it.
    void queueSizeBoxHoldsOnlyOneToThirty() {
        Show();
        const std::pair<const char*, const char*> typed[] = {
            {"0", ""},  {"31", ""},   {"05", "5"}, {" 5", "5"}, {"-1", "1"},
            {"35", ""}, {"30", "30"}, {"7", "7"},  {"1x", ""},
        };
        for (const auto& [keys, left] : typed) {
            QueueBox()->clear();
            Type(QueueBox(), QString::fromUtf8(keys));
            QCOMPARE(QueueBox()->text(), QString::fromUtf8(left));
        }
        // A pasted invalid number empties the box at once.
        QueueBox()->setText(QStringLiteral("12"));
        // setText leaves the cursor at the end, so the paste makes 12345, which is out of range
        // and empties the box.
        Paste(QueueBox(), QStringLiteral("345"));
        QVERIFY(QueueBox()->text().isEmpty());
        // OK fills an empty box with 5; the next showing says so.
        Click("bbtnOK");
        QCOMPARE(settings->QueueSize, 5);
        QCOMPARE(OnDisk().QueueSize, 5);
        Show();
        QCOMPARE(QueueBox()->text(), QStringLiteral("5"));
        // A size from the file that the box cannot hold shows empty and is stored as 5.
        dialog->hide();
        // Set directly, bypassing the box, to stand for a stored size of 50 that the box cannot
        // hold.
        settings->QueueSize = 50;
        Show();
        QVERIFY(QueueBox()->text().isEmpty());
        // Apply with the empty box stores 5 and refills the box with it.
        Click("bbtnApply");
        QCOMPARE(QueueBox()->text(), QStringLiteral("5"));
        QCOMPARE(settings->QueueSize, 5);
        QVERIFY(dialog->isVisible()); // Apply keeps the window open
    }

    void passwordBoxTakesLettersOnlyAndSaysSoOnce() {
        Show();
        struct Case {
            const char* name;
            QString pasted;
            QString left;
            int messages;
        };
        // Each paste goes into an emptied box. The letters before the first refused character
        // stay, with at most one message however many characters are refused. For "ab1cd" only
        // "ab" stays, and 9998 refused sevens still give a single message. A paste of only letters
        // is cut to 50 with no message.
        const Case cases[] = {
            {"letters", QStringLiteral("Party"), QStringLiteral("Party"), 0},
            {"a digit between letters", QStringLiteral("ab1cd"), QStringLiteral("ab"), 1},
            {"digits", QStringLiteral("2024"), QString(), 1},
            {"a blank", QStringLiteral("a b"), QStringLiteral("a"), 1},
            {"accented letters", QStringLiteral("\u00e9t\u00e9"), QString(), 1},
            {"10,000 characters", QStringLiteral("xy") + QString(9998, u'7'), QStringLiteral("xy"),
             1},
            {"10,000 letters: the first 50", QString(10000, u'q'), QString(50, u'q'), 0},
        };
        for (const Case& c : cases) {
            messages.clear();
            messageParents.clear();
            PasswordBox()->clear();
            Paste(PasswordBox(), c.pasted);
            // QVERIFY2 names the failing case through its name field.
            QVERIFY2(PasswordBox()->text() == c.left, c.name);
            QVERIFY2(messages.size() == c.messages, c.name);
            if (c.messages) {
                QCOMPARE(messages.first(), kLettersOnly);
                QCOMPARE(messageParents.first(), dialog.get()); // never under the dialog
            }
        }
        // Typed: the refused key is gone, the letters before it stay.
        PasswordBox()->clear();
        messages.clear();
        // o and k are accepted and the 9 is refused with exactly one message.
        Type(PasswordBox(), QStringLiteral("ok9"));
        QCOMPARE(PasswordBox()->text(), QStringLiteral("ok"));
        QCOMPARE(messages.size(), 1);
    }

    // The stored hash changes only when the box was edited during that showing. An untouched box
    // keeps "host", typed "Guests" stores the hash of lower-case "guests", and typing then
    // deleting everything stores an empty hash.
    void passwordChangesOnlyWhenEdited() {
        Show();
        Click("bbtnOK"); // untouched: kept
        QCOMPARE(settings->PasswordHash, HashPassword("host"));
        Show();
        Type(PasswordBox(), QStringLiteral("Guests"));
        Click("bbtnOK");
        QCOMPARE(settings->PasswordHash, HashPassword("guests"));
        QCOMPARE(OnDisk().PasswordHash, HashPassword("guests"));
        // "uests" is shared by "Guests" and "guests", so the raw-byte search catches clear text
        // whichever case it was written in.
        QVERIFY(ReadBytes(file->Path()).find("uests") == std::string::npos); // no clear text
        Show();
        QVERIFY(PasswordBox()->text().isEmpty()); // never shown again
        Type(PasswordBox(), QStringLiteral("ab"));
        // Two backspaces remove both typed letters, leaving the box edited but empty.
        QTest::keyClick(PasswordBox(), Qt::Key_Backspace);
        QTest::keyClick(PasswordBox(), Qt::Key_Backspace);
        Click("bbtnOK"); // typed, then deleted: the empty password
        QVERIFY(settings->PasswordHash.empty());
        QVERIFY(OnDisk().PasswordHash.empty());
    }

    void dependentBoxesFollowTheirMasterAndKeepTheirTicks() {
        Show();
        const std::pair<const char*, std::vector<const char*>> groups[] = {
            {"chkAllowQueueModification", {"chkAllowQueueDelete", "chkAllowQueueShuffle"}},
            {"chkScrollingTitles", {"chkScrollInTaskbar", "chkMainScroll"}},
        };
        // Both masters start ticked from the defaults. Unticking disables every dependant without
        // changing its tick, and ticking again enables them.
        for (const auto& [master, dependants] : groups) {
            QVERIFY(Box(master)->isChecked());
            const bool taskbarTick = Box(dependants[0])->isChecked();
            Box(master)->click();
            for (const char* name : dependants) {
                QVERIFY(!Box(name)->isEnabled());
            }
            QCOMPARE(Box(dependants[0])->isChecked(), taskbarTick);
            Box(master)->click();
            for (const char* name : dependants) {
                QVERIFY(Box(name)->isEnabled());
            }
        }
        // Unticked and saved: the greyed boxes are saved as shown.
        Box("chkAllowQueueModification")->click();
        Click("bbtnOK");
        QVERIFY(!settings->AllowQueueModification);
        QVERIFY(settings->AllowQueueDeleting);
        QVERIFY(settings->AllowQueueShuffle);
        // Filled by the program on showing, the dependants follow too.
        settings->AllowScrollingTitles = false;
        Show();
        QVERIFY(!Box("chkScrollInTaskbar")->isEnabled());
        // Still disabled because AllowQueueModification was saved as false above.
        QVERIFY(!Box("chkAllowQueueDelete")->isEnabled());
    }

    void colourIsChosenInTheDialogAndStoredOnlyByOk() {
        Show();
        // Red is the answer for the first click; the next answer is empty, standing for a
        // cancelled chooser.
        colourAnswer = QColor(255, 0, 0);
        QTest::mouseClick(Control<QLabel>("lblCol"), Qt::LeftButton);
        QCOMPARE(colourStarts, (QList<QColor>{QColor(Qt::black)})); // not the current colour
        QCOMPARE(Control<QLabel>("lblCol")->palette().color(QPalette::Window), QColor(255, 0, 0));
        QCOMPARE(settings->HighlightColor, kDefaultHighlightColor); // not yet
        colourAnswer.reset();                                       // cancelled: nothing changes
        QTest::mouseClick(Control<QLabel>("lblCol"), Qt::LeftButton);
        QCOMPARE(colourStarts.last(), QColor(255, 0, 0)); // the last one confirmed
        QCOMPARE(Control<QLabel>("lblCol")->palette().color(QPalette::Window), QColor(255, 0, 0));
        Click("bbtnCancel");
        QCOMPARE(settings->HighlightColor, kDefaultHighlightColor);
        Show();
        // Cancel dropped the red, so the reshown swatch is expected to show blue, the stored
        // default.
        QCOMPARE(Control<QLabel>("lblCol")->palette().color(QPalette::Window), QColor(0, 0, 255));
        colourAnswer = QColor(255, 0, 0);
        QTest::mouseClick(Control<QLabel>("lblCol"), Qt::LeftButton);
        Click("bbtnApply");
        // Red 255, green 0, blue 0 packs to 255 with red in the lowest byte, and Apply writes it
        // straight to the file.
        QCOMPARE(settings->HighlightColor, 255);
        QCOMPARE(OnDisk().HighlightColor, 255);
    }

    void resetThenCancelChangesNothingAndResetThenOkStoresTheDefaults() {
        settings->QueueSize = 3;
        settings->SortByArtist = false;
        settings->LastMP3FileDirectoryUsed = "/music/";
        file->writeToFile(*settings);
        // Locking and marking beforehand lets the test check two outcomes: Reset then Cancel or
        // close leaves both alone, while Reset then OK clears both.
        lock->LockItemClicked(); // locked, with its mark
        const Settings before = *settings;
        // Raw bytes are kept so any rewrite of the file, even an identical-looking one, would show
        // up.
        const std::string fileBefore = ReadBytes(file->Path());

        Show();
        Click("bbtnReset");
        // Reset refills the controls with defaults: 10 instead of the stored 3, Sort By Artist
        // ticked again, password protection unticked.
        QCOMPARE(QueueBox()->text(), QStringLiteral("10"));
        QVERIFY(Box("chkSortByArtist")->isChecked());
        QVERIFY(!Box("chkPassword")->isChecked());
        QCOMPARE(*settings == before, true); // the controls only
        Click("bbtnCancel");
        QVERIFY(!dialog->isVisible());
        QCOMPARE(*settings == before, true);
        QCOMPARE(ReadBytes(file->Path()), fileBefore);
        QVERIFY(lock->Locked());
        QVERIFY(lock->Marked());

        // The close box after Reset: the same.
        Show();
        Click("bbtnReset");
        // Closing through the window's close box must act like Cancel after a Reset.
        dialog->close();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(*settings == before, true);
        QVERIFY(lock->Locked());

        // Reset, then OK: the defaults, the remembered names forgotten, the password kept.
        Show();
        // The reshown box holds the stored 3, so the earlier Reset left no trace.
        QCOMPARE(QueueBox()->text(), QStringLiteral("3")); // refilled: the reset is gone
        Click("bbtnReset");
        Click("bbtnOK");
        // LastMP3FileDirectoryUsed and LastPlaylistOpened stay at their defaults in expected, so
        // OK after Reset must drop them while keeping the hash.
        Settings expected;
        expected.loadDefaults();
        expected.PasswordHash = HashPassword("host");
        QCOMPARE(*settings == expected, true);
        QCOMPARE(OnDisk() == expected, true);
        QVERIFY(!lock->Locked());
        QVERIFY(!lock->Marked());
    }

    // Ticking the box alone changes nothing until Apply locks and marks. OK with it unticked again
    // unlocks and clears the mark.
    void usePasswordProtectionLocksOnOkAndApply() {
        Show();
        Box("chkPassword")->click();
        QVERIFY(!lock->Locked());
        Click("bbtnApply");
        QVERIFY(lock->Locked());
        QVERIFY(lock->Marked());
        QVERIFY(settings->UsePasswordProtection);
        // Turning protection on must not touch the stored hash of "host".
        QVERIFY(OnDisk().PasswordHash == HashPassword("host"));
        Box("chkPassword")->click();
        Click("bbtnOK");
        QVERIFY(!lock->Locked());
        QVERIFY(!lock->Marked());
    }

    void aFailedWriteIsReportedAndTheDialogStaysOpen() {
        // A directory with the file's name makes the next write to that path fail.
        std::filesystem::remove(file->Path());
        std::filesystem::create_directory(file->Path());
        Show();
        Box("chkAllowDuplicates")->click();
        Click("bbtnOK");
        // Exactly one general error report is expected, and the dialog stays open. The changed
        // value stays in memory even though the write failed.
        QCOMPARE(reported.size(), 1);
        QVERIFY(reported.first().startsWith(QStringLiteral("Cannot write file ")));
        QVERIFY(dialog->isVisible());
        QVERIFY(settings->AllowDuplicates);
    }

    void associationButtonRunsTheAssociationAndReportsItsErrors() {
        int runs = 0;
        dialog->SetCommandRunner(std::make_unique<RecordingRunner>(runs));
        // Kept so the variable can be restored at the end; a null value means it was not set
        // before.
        const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
        // Points the XDG data home into the temporary folder, so the desktop entry is written
        // under data/applications there and can be read back.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(*dir / "data"));
        dialog->SetProgramPath("/opt/zephorn/zephorn");
        Show();
        // Index 4 is the Files page, which holds the association button, so it must be in front to
        // receive the click.
        Control<QTabWidget>("pcOptions")->setCurrentIndex(4);
        QTest::mouseClick(Control<QPushButton>("bbtnM3U"), Qt::LeftButton);
        QCOMPARE(runs, 1);
        QVERIFY(reported.isEmpty()); // nothing is shown on success
        QCOMPARE(ReadBytes(*dir / "data/applications/zephorn-playlist.desktop"),
                 PlaylistDesktopEntry("/opt/zephorn/zephorn"));
        // A newline in the program path is refused before the runner is reached. runs stays 1 and
        // a single report mentions a control character.
        dialog->SetProgramPath("/opt/new\nline/zephorn");
        QTest::mouseClick(Control<QPushButton>("bbtnM3U"), Qt::LeftButton);
        QCOMPARE(runs, 1);
        QCOMPARE(reported.size(), 1);
        QVERIFY(reported.first().contains(QStringLiteral("control character")));
        // Restores or unsets the variable so later tests see the environment as it was.
        oldDataHome.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", oldDataHome);
    }

    // Hover rules differ by page. On View Options captions stay lit until the group background is
    // hovered. On Behaviour each control puts out its neighbours. Search and the dialog buttons
    // are checked as well.
    void mouseOverLightsCaptionsAndExplainsThem() {
        Show();
        auto* pages = Control<QTabWidget>("pcOptions");
        // The stored integer is turned into a QColor so it compares with palette colours.
        const QColor highlight = FromColourInteger(settings->HighlightColor);
        const QColor normal = dialog->palette().color(QPalette::WindowText);

        // View Options: each control lights its own caption; only the group's background puts
        // them out.
        pages->setCurrentIndex(0);
        MoveOver(Box("chkSortByArtist"));
        QCOMPARE(CaptionColour(Box("chkSortByArtist")), highlight);
        QVERIFY(
            Control<QLabel>("lblViewInfo")->text().startsWith(QStringLiteral("Toggles between")));
        MoveOver(Box("chkShowHelp"));
        QCOMPARE(CaptionColour(Box("chkSortByArtist")), highlight);
        QCOMPARE(CaptionColour(Box("chkShowHelp")), highlight);
        MoveOver(Control<QLabel>("lblCol"));
        QCOMPARE(CaptionColour(Control<QLabel>("lblHighlightColor")), highlight);
        auto* view = Control<QGroupBox>("gbView");
        // A point near the group's bottom-right corner, away from its controls, counts as the
        // group's own background.
        MoveOver(view, QPoint(view->width() - 3, view->height() - 3));
        QCOMPARE(CaptionColour(Box("chkSortByArtist")), normal);
        QCOMPARE(CaptionColour(Control<QLabel>("lblHighlightColor")), normal);
        QVERIFY(Control<QLabel>("lblViewInfo")->text().isEmpty());

        // Behaviour: a control puts its neighbours out itself; the panel changes nothing.
        pages->setCurrentIndex(2);
        MoveOver(Box("chkAllowDuplicates"));
        QCOMPARE(CaptionColour(Box("chkAllowDuplicates")), highlight);
        // The queue box lights both labels around it, Queue Size and Songs, and puts out the
        // duplicates caption.
        MoveOver(QueueBox());
        QCOMPARE(CaptionColour(Box("chkAllowDuplicates")), normal);
        QCOMPARE(CaptionColour(Control<QLabel>("lblQueueSize")), highlight);
        QCOMPARE(CaptionColour(Control<QLabel>("lblSongs")), highlight);
        QCOMPARE(Control<QLabel>("lblBInfo")->text(),
                 QStringLiteral("The maximum number of songs allowed in the Queue at once..."));
        // Hovering the explanation panel itself keeps the queue captions lit and its text
        // unchanged.
        MoveOver(Control<QLabel>("lblBInfo"));
        QCOMPARE(CaptionColour(Control<QLabel>("lblQueueSize")), highlight);
        QCOMPARE(Control<QLabel>("lblBInfo")->text(),
                 QStringLiteral("The maximum number of songs allowed in the Queue at once..."));

        // Search, and the four buttons on every page.
        pages->setCurrentIndex(3);
        MoveOver(Control<QRadioButton>("radPartial"));
        QCOMPARE(CaptionColour(Control<QRadioButton>("radPartial")), highlight);
        // The partial-words explanation is recognised by an example name it contains.
        QVERIFY(Control<QLabel>("lblInfo")->text().contains(QStringLiteral("Eurythmics")));
        MoveOver(Control<QRadioButton>("radWhole"));
        QCOMPARE(CaptionColour(Control<QRadioButton>("radPartial")), normal);
        // The longest explanation is read whole in its panel, also after a resize.
        QCoreApplication::processEvents();
        QCOMPARE(CutOff(Control<QLabel>("lblInfo")), QString());
        dialog->resize(500, 500);
        QCoreApplication::processEvents();
        QCOMPARE(CutOff(Control<QLabel>("lblInfo")), QString());
        MoveOver(Control<QPushButton>("bbtnApply"));
        QCOMPARE(CaptionColour(Control<QPushButton>("bbtnApply")), highlight);
        // The dialog's own bottom-right corner restores the Apply caption to the palette's button
        // text.
        MoveOver(dialog.get(), QPoint(dialog->width() - 2, dialog->height() - 2));
        QCOMPARE(CaptionColour(Control<QPushButton>("bbtnApply")),
                 dialog->palette().color(QPalette::ButtonText));
    }
};

// Expands to a main that creates the application object widgets need and runs every private slot;
// the moc include supplies the meta-object for this Q_OBJECT class defined in a source file.
QTEST_MAIN(OptionsDialogTest)
#include "OptionsDialogTest.moc"
