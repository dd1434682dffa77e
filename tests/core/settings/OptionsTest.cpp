/*
 * Checks the options side of the settings: the queue size box text, the password letter and entry
 * checks, recognition of stored hashes, the OptionsLock state machine with its changed signal, and
 * the OptionsEditor that copies dialog values into Settings and writes them through SettingsFile.
 * The lock and editor fixtures build OptionsLock and OptionsEditor on a Settings member they own,
 * so each assertion reads the same state that the code under test just changed. The editor fixture
 * first writes a known settings file in SetUp. OnDisk then reads a fresh Settings back, which
 * shows what Save wrote and what it left out of the file.
 */
#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "core/settings/OptionsEditor.h"
#include "core/settings/OptionsLock.h"
#include "core/settings/PasswordEntry.h"
#include "core/settings/PasswordHash.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsFile.h"
#include "support/TestFiles.h"

#include <QSignalSpy>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zephorn {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

// --- The queue size box ----------------------------------------------------------------------

TEST(QueueSizeText, OnlyNothingOrOneToThirtyWithoutDecoration) {
    // The rule the cases pin down: only the empty text or a whole number from 1 to 30, written
    // without leading zero, sign, blank or point. "05" fails even though five is in range, "30"
    // passes, and "31" and "100" fail.
    const std::pair<const char*, bool> cases[] =
        {
            {"", true},     {"1", true},   {"3", true},    {"9", true},   {"10", true},
            {"29", true},   {"30", true},  {"0", false},   {"31", false}, {"35", false},
            {"05", false},  {"00", false}, {" 5", false},  {"5 ", false}, {"-1", false},
            {"+5", false},  {"-", false},  {"100", false}, {"3a", false}, {"x", false},
            {"1.5", false}, {"٣", false}, // an Arabic-Indic three is a digit, but not ours
        };
    // Each text goes through fromUtf8 so that the non-ASCII digit reaches IsQueueSizeText as a
    // single character. The text is streamed after the check so that a failure names its case.
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(IsQueueSizeText(QString::fromUtf8(text)), valid) << text;
    }
}

// --- The letter check and the entry check ----------------------------------------------------

TEST(PasswordLetters, KeepTheLettersBeforeTheFirstOtherCharacterAndRefuseOnce) {
    // Ten thousand letters is more than kPasswordMaxLength. The kept text is cut to that length,
    // but refused stays false: cutting for length does not count as a refusal.
    const QString tenThousandLetters(10000, u'x');
    // Three letters followed by 9997 digits, 10,000 characters in all. Only "abc" is kept, and the
    // whole paste counts as a single refusal.
    const QString pastedNoise = QStringLiteral("abc") + QString(9997, u'1');
    // One row: the text given, the letters expected to survive, and whether the check should
    // report a refusal.
    struct Case {
        const char* name;
        QString text;
        QString kept;
        bool refused;
    };
    // Kept is the run of ASCII letters before the first other character, and refused is set when
    // anything was dropped for that reason. Accented and Greek letters count as other characters.
    // "@[`{" are the characters just outside the A-Z and a-z ranges, so they probe both ends of
    // each range.
    const Case cases[] = {
        {"letters", QStringLiteral("AbcXyz"), QStringLiteral("AbcXyz"), false},
        {"empty", QString(), QString(), false},
        {"a digit in the middle", QStringLiteral("ab1cd"), QStringLiteral("ab"), true},
        {"digits only", QStringLiteral("123"), QString(), true},
        {"a blank", QStringLiteral("ab cd"), QStringLiteral("ab"), true},
        {"a trailing blank", QStringLiteral("abc "), QStringLiteral("abc"), true},
        {"accented letters", QStringLiteral("caf\u00e9s"), QStringLiteral("caf"), true},
        {"a letter of another alphabet", QStringLiteral("\u03b1b"), QString(), true},
        {"the neighbours of the letters", QStringLiteral("@[`{"), QString(), true},
        {"a paste of 10,000 characters after three letters", pastedNoise, QStringLiteral("abc"),
         true},
        {"10,000 letters: cut to 50, nothing refused", tenThousandLetters,
         QString(kPasswordMaxLength, u'x'), false},
    };
    // Every case is checked on both outputs, and the case name is attached so that a failure says
    // which row broke.
    for (const Case& c : cases) {
        const LetterCheck check = CheckPasswordLetters(c.text);
        EXPECT_EQ(check.kept, c.kept) << c.name;
        EXPECT_EQ(check.refused, c.refused) << c.name;
    }
}

// A typed entry is cut to its leading letters and case-folded before it is compared with the
// stored hash, so "secret1" matches as "secret".
TEST(PasswordEntry, MatchesIgnoringCaseAndOnlyTheWholePassword) {
    // Hashed once and reused as the stored value for most rows, and in cut or upper-cased form for
    // the malformed-hash rows.
    const std::string secret = HashPassword("secret");
    struct Case {
        const char* name;
        QString typed;
        std::string stored;
        bool matched;
    };
    // The empty password matches only an empty stored value, and an empty entry never matches a
    // real hash. A stored hash in capitals fails here, even though IsSha256Hex accepts capitals
    // below. The comparison therefore needs the exact stored spelling, not just a well-formed
    // digest.
    const Case cases[] = {
        {"as set", QStringLiteral("secret"), secret, true},
        {"the on-screen keys' capitals", QStringLiteral("SECRET"), secret, true},
        {"mixed case", QStringLiteral("SeCrEt"), secret, true},
        {"one letter short", QStringLiteral("secre"), secret, false},
        {"one letter more", QStringLiteral("secrets"), secret, false},
        {"empty against a password", QString(), secret, false},
        {"empty against the empty password", QString(), std::string(), true},
        {"letters against the empty password", QStringLiteral("a"), std::string(), false},
        {"the letters before a digit", QStringLiteral("secret1"), secret, true},
        // A stored value that is no hash (63 digits) matches nothing, not even its password.
        {"a hash one digit short", QStringLiteral("secret"), secret.substr(1), false},
        {"a hash in capitals as stored", QStringLiteral("secret"),
         QString::fromStdString(secret).toUpper().toStdString(), false},
    };
    // Only matched is checked in the table. The refusal and the cut entry are checked once below,
    // on a blank in the middle.
    for (const Case& c : cases) {
        const EntryCheck check = CheckPasswordEntry(c.typed, c.stored);
        EXPECT_EQ(check.matched, c.matched) << c.name;
    }
    // The blank ends the entry after "se", so refused is set and the shortened entry does not
    // match "secret".
    const EntryCheck check = CheckPasswordEntry(QStringLiteral("se cret"), secret);
    EXPECT_EQ(check.entry, QStringLiteral("se"));
    EXPECT_TRUE(check.refused);
    EXPECT_FALSE(check.matched);
}

// A valid value is exactly 64 hexadecimal digits in either case. Cases with 63 digits, 65 digits,
// a 'g' in last place, or an empty string are all rejected.
TEST(PasswordHash, RecognisesSha256HexInEitherCase) {
    const std::string hash = HashPassword("x");
    EXPECT_TRUE(IsSha256Hex(hash));
    EXPECT_TRUE(IsSha256Hex(QString::fromStdString(hash).toUpper().toStdString()));
    EXPECT_FALSE(IsSha256Hex(hash.substr(1)));
    EXPECT_FALSE(IsSha256Hex(hash + "a"));
    EXPECT_FALSE(IsSha256Hex(std::string(63, 'a') + "g"));
    EXPECT_FALSE(IsSha256Hex(""));
}

// --- The lock --------------------------------------------------------------------------------

struct LockState {
    // Mirrors Settings::UsePasswordProtection.
    bool protect;
    // Mirrors Settings::OptionsLocked.
    bool locked;
    // Mirrors OptionsLock::Marked(), which can differ from the two settings fields between
    // ProtectionChosen and Apply.
    bool marked;
    // Defaulted equality lets EXPECT_EQ compare all three flags at once.
    bool operator==(const LockState&) const = default;
};

// Lets gtest print a failing state as {P x, L x, M x} instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const LockState& s) {
    return os << "{P " << s.protect << ", L " << s.locked << ", M " << s.marked << "}";
}

// lock_ is built from settings_, so settings_ must stay declared first. Members are constructed in
// declaration order.
class OptionsLockTest : public ::testing::Test {
protected:
    Settings settings_;
    OptionsLock lock_{settings_};

    // One snapshot of the two settings flags and the lock's mark, taken after each step of the
    // table.
    LockState State() const {
        return {settings_.UsePasswordProtection, settings_.OptionsLocked, lock_.Marked()};
    }
};

// Walks the lock through its transitions in a single sequence, so each step starts from the state
// the step before left behind.
TEST_F(OptionsLockTest, FollowsItsStateTable) {
    using Shows = OptionsLock::Shows;
    // Unprotected at start: asking for the options opens the dialog directly.
    EXPECT_EQ(State(), (LockState{false, false, false}));
    EXPECT_EQ(lock_.OptionsRequested(), Shows::OptionsDialog);

    // "&Lock Options" locks at once, asking for nothing; clicked again, it asks.
    EXPECT_EQ(lock_.LockItemClicked(), Shows::Nothing);
    // The first click sets protection, lock and mark together and shows no window.
    EXPECT_EQ(State(), (LockState{true, true, true}));
    // Once locked, the same menu item asks for the password and changes nothing until the entry is
    // judged.
    EXPECT_EQ(lock_.LockItemClicked(), Shows::PasswordWindow);
    EXPECT_EQ(State(), (LockState{true, true, true}));
    EXPECT_EQ(lock_.OptionsRequested(), Shows::PasswordWindow);

    // A match with "Keep Locked": this one visit only.
    lock_.Unlocked(true);
    // Unlocked(true) leaves all three flags set, so the next request asks again.
    EXPECT_EQ(State(), (LockState{true, true, true}));
    EXPECT_EQ(lock_.OptionsRequested(), Shows::PasswordWindow);
    // Without it, the lock is gone.
    lock_.Unlocked(false);
    // Unlocked(false) clears protection, lock and mark together.
    EXPECT_EQ(State(), (LockState{false, false, false}));
    EXPECT_EQ(lock_.OptionsRequested(), Shows::OptionsDialog);

    // OK or Apply: protection and mark at once, the lock with the apply step.
    lock_.ProtectionChosen(true);
    // ProtectionChosen sets protection and mark at once but leaves OptionsLocked for Apply.
    EXPECT_EQ(State(), (LockState{true, false, true}));
    // Apply copies the protection choice into OptionsLocked. With protection off, the next Apply
    // clears all three flags.
    lock_.Apply();
    EXPECT_EQ(State(), (LockState{true, true, true}));
    lock_.ProtectionChosen(false);
    lock_.Apply();
    EXPECT_EQ(State(), (LockState{false, false, false}));
}

// changed must fire only when the state really moves. The first click locks (count 1); the asking
// click and Unlocked(true) change nothing (still 1); Unlocked(false) unlocks (count 2).
TEST_F(OptionsLockTest, TellsEveryChange) {
    QSignalSpy changed(&lock_, &OptionsLock::changed);
    lock_.LockItemClicked();
    EXPECT_EQ(changed.count(), 1);
    lock_.LockItemClicked(); // asks; changes nothing
    lock_.Unlocked(true);
    EXPECT_EQ(changed.count(), 1);
    lock_.Unlocked(false);
    EXPECT_EQ(changed.count(), 2);
}

// --- The options editor ----------------------------------------------------------------------

class OptionsEditorTest : public ::testing::Test {
protected:
    // Declaration order is construction order: the log needs the folder, the file needs the folder
    // and the log, the lock needs the settings, and the editor needs settings, file and lock.
    TempFolder folder_;
    ErrorLog log_{folder_ / "zephornlog.txt"};
    SettingsFile file_{folder_ / "zephorn.ini", log_};
    Settings settings_;
    OptionsLock lock_{settings_};
    OptionsEditor editor_{settings_, file_, lock_};

    // Starts from the defaults plus a password and three remembered names, so later tests can see
    // which of these survive a save or a reset. Writing the file here gives OnDisk a known
    // baseline.
    void SetUp() override {
        settings_.loadDefaults();
        settings_.PasswordHash = HashPassword("host");
        settings_.LastPlaylistDirectoryUsed = "/lists/";
        settings_.LastMP3FileDirectoryUsed = "/music/";
        settings_.LastPlaylistOpened = "/lists/party.m3u";
        file_.writeToFile(settings_);
    }
    // Reads the file into a Settings that is separate from settings_, so only what was written to
    // disk shows.
    Settings OnDisk() const {
        Settings s;
        file_.readFromFile(s);
        return s;
    }
};

// Each box flips its own member through the pointer-to-member in kOptionCheckBoxes. `before` is
// taken anew each round, so earlier flips carry forward and each comparison covers only the
// current box.
TEST_F(OptionsEditorTest, EachCheckBoxReachesItsOwnSettingAndTheFile) {
    for (const OptionCheckBox& box : kOptionCheckBoxes) {
        SCOPED_TRACE(box.name);
        OptionsValues values = editor_.Current();
        const Settings before = settings_;
        values.shown.*box.setting = !(before.*box.setting);
        editor_.Save(values, false);
        Settings expected = before;
        expected.*box.setting = !(before.*box.setting);
        // Protection is special: Save marks the lock and runs the apply step, so OptionsLocked
        // follows the new choice, and neither flag is written to the file.
        if (box.setting == &Settings::UsePasswordProtection) {
            expected.OptionsLocked = expected.UsePasswordProtection;
            EXPECT_EQ(lock_.Marked(), expected.UsePasswordProtection);
            EXPECT_EQ(OnDisk(), before); // for this run only: not in the file
        } else {
            // For the other boxes the file holds every change, but protection and lock always read
            // back false, because the file has no line for them.
            Settings disk = expected;
            disk.UsePasswordProtection = false;
            disk.OptionsLocked = false;
            EXPECT_EQ(OnDisk(), disk);
        }
        // Memory must hold exactly the flipped value, which shows that no other member moved.
        EXPECT_EQ(settings_, expected);
    }
}

// The non-boolean controls: the enum choices, the colour number, and the queue size given as box
// text "3", which is saved as the integer 3.
TEST_F(OptionsEditorTest, TimeViewSearchTypeColourAndQueueSizeAreStored) {
    OptionsValues values = editor_.Current();
    values.shown.TimeView = TimeDisplay::TimeElapsed;
    values.shown.SearchType = SearchMethod::Partial;
    values.shown.HighlightColor = 255;
    values.queueSize = QStringLiteral("3");
    editor_.Save(values, false);
    const Settings disk = OnDisk();
    EXPECT_EQ(disk.TimeView, TimeDisplay::TimeElapsed);
    EXPECT_EQ(disk.SearchType, SearchMethod::Partial);
    EXPECT_EQ(disk.HighlightColor, 255);
    EXPECT_EQ(disk.QueueSize, 3);
}

// Any stored size outside 1 to 30 shows as an empty box. Saving an empty box stores 5 in both
// memory and file. For example, stored 50 is shown as "" and saved as 5.
TEST_F(OptionsEditorTest, QueueSizeOutsideTheBoxRangeShowsEmptyAndSavesFive) {
    for (const int stored : {50, 0, -3, 31}) {
        settings_.QueueSize = stored;
        const OptionsValues values = editor_.Current();
        EXPECT_TRUE(values.queueSize.isEmpty()) << stored;
        editor_.Save(values, false);
        EXPECT_EQ(settings_.QueueSize, 5);
        EXPECT_EQ(OnDisk().QueueSize, 5);
    }
    settings_.QueueSize = 30;
    // The top of the range is shown as its number, not cleared.
    EXPECT_EQ(editor_.Current().queueSize, QStringLiteral("30"));
}

// The password box only replaces the hash when passwordEdited is set. Typed text is case-folded
// before hashing ("NewOne" is stored as the hash of "newone"). An edited empty box stores the
// empty string, which is the empty password.
TEST_F(OptionsEditorTest, PasswordChangesOnlyWhenTheBoxWasEdited) {
    struct Case {
        const char* name;
        QString box;
        bool edited;
        std::string expected;
    };
    const Case cases[] = {
        {"untouched keeps it", QString(), false, HashPassword("host")},
        {"typed replaces it, case folded", QStringLiteral("NewOne"), true, HashPassword("newone")},
        {"typed and deleted sets the empty password", QString(), true, std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hash is reset to "host" each round, because the previous case may have replaced it.
        settings_.PasswordHash = HashPassword("host");
        OptionsValues values = editor_.Current();
        // passwordEdited starts false, so a Save without edits cannot overwrite the hash with the
        // empty box.
        EXPECT_TRUE(values.password.isEmpty()); // the box never shows the stored password
        EXPECT_FALSE(values.passwordEdited);
        values.password = c.box;
        values.passwordEdited = c.edited;
        editor_.Save(values, false);
        EXPECT_EQ(settings_.PasswordHash, c.expected);
        EXPECT_EQ(OnDisk().PasswordHash, c.expected);
    }
}

// Defaults() only returns control values; Settings changes when Save is called. The true flag on
// Save marks a save after Reset Defaults.
TEST_F(OptionsEditorTest, ResetDefaultsFillsTheControlsOnlyUntilOk) {
    // The lock is set and applied first, so the test can show that Cancel leaves it on and that OK
    // after a reset removes it.
    lock_.ProtectionChosen(true);
    lock_.Apply();
    settings_.QueueSize = 3;
    settings_.SortByArtist = false;
    file_.writeToFile(settings_);
    const Settings before = settings_;
    // The raw bytes are kept so that Cancel can be shown to leave the file untouched, not merely
    // to produce equal settings.
    const std::string fileBefore = ReadBytes(file_.Path());

    const OptionsValues defaults = editor_.Defaults();
    EXPECT_EQ(defaults.queueSize, QStringLiteral("10"));
    EXPECT_TRUE(defaults.shown.SortByArtist);
    EXPECT_FALSE(defaults.shown.UsePasswordProtection);
    // Nothing changed yet; Cancel keeps it so: the lock stays on.
    EXPECT_EQ(settings_, before);
    editor_.Cancel();
    EXPECT_EQ(settings_, before);
    EXPECT_TRUE(lock_.Locked());
    EXPECT_EQ(ReadBytes(file_.Path()), fileBefore);

    // OK after Reset Defaults: the defaults, the remembered names forgotten, the password kept.
    editor_.Save(defaults, true);
    // Expected is the defaults with the fixture's password. The remembered directory and playlist
    // names from SetUp must come back empty, both in memory and on disk.
    Settings expected;
    expected.loadDefaults();
    expected.PasswordHash = HashPassword("host");
    EXPECT_EQ(settings_, expected);
    EXPECT_EQ(OnDisk(), expected);
    EXPECT_FALSE(lock_.Locked());
    EXPECT_FALSE(lock_.Marked());
}

// A directory at the file's path makes the write fail, and Save throws IoError.
TEST_F(OptionsEditorTest, AFailedWriteIsThrownAndLeavesTheLockToTheNextApply) {
    std::filesystem::remove(file_.Path());
    std::filesystem::create_directory(file_.Path()); // cannot be replaced by a file
    OptionsValues values = editor_.Current();
    values.shown.UsePasswordProtection = true;
    values.shown.AllowDuplicates = true;
    EXPECT_THROW(editor_.Save(values, false), IoError);
    // Memory and the mark are updated before the write, while OptionsLocked stays false because
    // the apply step comes after the write and never ran.
    EXPECT_TRUE(settings_.AllowDuplicates);       // the settings hold the new values
    EXPECT_TRUE(settings_.UsePasswordProtection); // protection and its mark too
    EXPECT_TRUE(lock_.Marked());
    EXPECT_FALSE(settings_.OptionsLocked); // the apply step has not run
}

} // namespace
} // namespace zephorn
