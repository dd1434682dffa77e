#include "core/library/SongNames.h"
#include "core/playback/PlayQueue.h"
#include "core/playback/RandomFill.h"
#include "core/search/SongSearch.h"
#include "support/PlaybackFixture.h"

#include <deque>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zephorn {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::RecordingStatus;
using testing::ScriptedRandom;
using testing::TempFolder;

constexpr int kSearchDelay = SongSearch::kSearchDelayMs;
constexpr int kClearDelay = SongSearch::kClearDelayMs;
// Written out here rather than taken from SongSearch, so that a changed text is caught.
constexpr const char* kPrompt = "Please Type in a Song or Artist to search for...";
constexpr const char* kNoMatch = "No Matching Songs Found...";

class FakeTimer;

// The test's clock: time moves only when Advance is called, and the timers that fall due on
// the way fire in order of time, each at its own moment.
class ManualClock {
public:
    int Now() const noexcept { return now_; }
    void Register(FakeTimer& timer) { timers_.push_back(&timer); }
    void Advance(int ms);
    void AdvanceTo(int time) { Advance(time - now_); }

private:
    int now_ = 0;
    std::vector<FakeTimer*> timers_;
};

// A repeating timer on the manual clock, like a QTimer: Start counts a whole interval from now.
class FakeTimer final : public SearchTimer {
public:
    FakeTimer(ManualClock& clock, int interval) : clock_(clock), interval_(interval) {
        clock_.Register(*this);
    }

    void Start() override {
        active_ = true;
        due_ = clock_.Now() + interval_;
        ++starts;
    }
    void Stop() override { active_ = false; }
    bool IsActive() const override { return active_; }

    int Due() const noexcept { return active_ ? due_ : -1; }

    std::function<void()> onTimeout;
    int starts = 0;
    std::vector<int> firedAt;

private:
    friend class ManualClock;
    ManualClock& clock_;
    int interval_;
    bool active_ = false;
    int due_ = 0;
};

void ManualClock::Advance(int ms) {
    ASSERT_GE(ms, 0);
    const int until = now_ + ms;
    // A bound on the ticks of one call, so that a timer that keeps itself due cannot hang.
    for (int ticks = 0; ticks < 10000; ++ticks) {
        FakeTimer* next = nullptr;
        for (FakeTimer* t : timers_) {
            if (t->active_ && t->due_ <= until && (!next || t->due_ < next->due_)) {
                next = t;
            }
        }
        if (!next) {
            now_ = until;
            return;
        }
        now_ = next->due_;
        next->due_ += next->interval_; // repeats unless the handler stops it
        next->firedAt.push_back(now_);
        if (next->onTimeout) {
            next->onTimeout();
        }
    }
    FAIL() << "timers kept firing";
}

class NoStarter : public SongStarter {
public:
    void StartFirstSong() override { ++starts; }
    void FinishSong() override {}
    int starts = 0;
};

std::vector<std::string> Texts(const SongList& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.Count(); ++i) {
        texts.push_back(list.Strings(i));
    }
    return texts;
}

std::string Selected(const SongList& list) {
    return list.ItemIndex() < 0 ? std::string("(none)") : list.Strings(list.ItemIndex());
}

struct SongName {
    std::string artist;
    std::string title;
};

// Songs in memory, shown in the song list in its sorted order:
//   Corona - Rythm of the Night, Eurythmics - Sweet Dreams, Knightley - Night Moves,
//   Midnight Oil - Beds Are Burning, Murray Head - One Night In Bangkok
const std::vector<SongName> kNightSongs = {
    {"Murray Head", "One Night In Bangkok"},
    {"Midnight Oil", "Beds Are Burning"},
    {"Eurythmics", "Sweet Dreams"},
    {"Corona", "Rythm of the Night"},
    {"Knightley", "Night Moves"},
};

// The search over a library of songs held in memory, with its two timers on a manual clock
// and the real play queue behind double-clicks.
class SearchTest : public ::testing::Test {
protected:
    SearchTest() : log(dir / "zephornlog.txt"), settingsFile(dir / "zephorn.ini", log) {
        settings.loadDefaults();
        settings.QueueSize = 10;
        searchTimer.onTimeout = [this] { search.SearchTimerFired(); };
        clearTimer.onTimeout = [this] { search.ClearTimerFired(); };
        library.Callbacks().loadTagEditor = [this] {
            tagEditorLoads.push_back(Selected(library.SongsByName()));
        };
    }

    // Adds the songs to the song list and fills the artist list.
    void AddSongs(const std::vector<SongName>& names) {
        for (const SongName& name : names) {
            Song& song = songs.emplace_back("/music/" + name.artist + " - " + name.title + ".mp3");
            song.SetArtist(name.artist);
            song.SetTitle(name.title);
            library.SongsByName().AddObject(DisplayName(song), &song);
        }
        library.PrepareSongList();
    }

    // Runs one search on `query` with `method` at once, as Timer2 would.
    std::vector<std::string> SearchFor(std::string_view query, SearchMethod method) {
        settings.SearchType = method;
        search.ClearClicked(); // so that even the same text changes
        search.TextChanged(query);
        search.SearchTimerFired();
        return Texts(search.Results());
    }

    // The results as a search leaves them: the matching song list entries with their songs in
    // an enabled list, or the one no-match entry without a song in a disabled list.
    void ExpectResults(const std::vector<std::string>& expected) {
        const SongList& results = search.Results();
        if (expected.empty()) {
            EXPECT_THAT(Texts(results), ElementsAre(kNoMatch));
            EXPECT_FALSE(search.ResultsEnabled());
            ASSERT_EQ(results.Count(), 1);
            EXPECT_EQ(results.Objects(0), nullptr);
            return;
        }
        EXPECT_THAT(Texts(results), ElementsAreArray(expected));
        EXPECT_TRUE(search.ResultsEnabled());
        for (int i = 0; i < results.Count(); ++i) {
            ASSERT_NE(results.Objects(i), nullptr) << results.Strings(i);
            EXPECT_EQ(DisplayName(*results.Objects(i)), results.Strings(i));
        }
    }

    // Selects the result with this text.
    void PickResult(const std::string& text) {
        search.Results().SetItemIndex(search.Results().IndexOf(text));
        ASSERT_GE(search.Results().ItemIndex(), 0) << text;
    }

    TempFolder dir;
    ErrorLog log;
    Settings settings;
    SettingsFile settingsFile;
    NoProgress progress;
    Library library{settings, settingsFile, progress};
    std::deque<Song> songs;
    RecordingStatus status;
    ScriptedRandom random;
    RandomFill fill{random, library.SongsByName()};
    NoStarter starter;
    PlayQueue queue{library, settings, status, fill, starter};
    ManualClock clock;
    FakeTimer searchTimer{clock, kSearchDelay};
    FakeTimer clearTimer{clock, kClearDelay};
    SongSearch search{library, settings, queue, searchTimer, clearTimer};
    std::vector<std::string> tagEditorLoads;
};

struct MatchCase {
    std::string query;
    std::vector<std::string> found; // empty: "No Matching Songs Found..."
};

TEST_F(SearchTest, WholeWordsMatchWhereTheFirstOccurrenceStartsAWord) {
    AddSongs(kNightSongs);
    const MatchCase cases[] = {
        {"night", {"Corona - Rythm of the Night", "Murray Head - One Night In Bangkok"}},
        {"nig", {"Corona - Rythm of the Night", "Murray Head - One Night In Bangkok"}},
        {"NiGhT", {"Corona - Rythm of the Night", "Murray Head - One Night In Bangkok"}},
        {"murray", {"Murray Head - One Night In Bangkok"}},
        {"head - one night", {"Murray Head - One Night In Bangkok"}},
        {"rythm", {"Corona - Rythm of the Night"}},
        // "Knightley - Night Moves": "night" first occurs inside "Knightley", so it does not
        // count that "Night" starts a word later; "night m" first occurs at that word.
        {"night m", {"Knightley - Night Moves"}},
        {"idnight", {}},
        {"ight", {}},
        {"bangkok!", {}},
        {" night", {}}, // the blank itself must start the entry or follow a blank
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE("query '" + c.query + "'");
        SearchFor(c.query, SearchMethod::Whole);
        ExpectResults(c.found);
    }
}

TEST_F(SearchTest, PartialFindsTheTextAnywhere) {
    AddSongs(kNightSongs);
    const MatchCase cases[] = {
        {"rythm", {"Corona - Rythm of the Night", "Eurythmics - Sweet Dreams"}},
        {"NIGHT",
         {"Corona - Rythm of the Night", "Knightley - Night Moves",
          "Midnight Oil - Beds Are Burning", "Murray Head - One Night In Bangkok"}},
        {"ight oil", {"Midnight Oil - Beds Are Burning"}},
        {"s - s", {"Eurythmics - Sweet Dreams"}},
        {"nights", {}},
        {"rythm  of", {}}, // blanks count one by one
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE("query '" + c.query + "'");
        SearchFor(c.query, SearchMethod::Partial);
        ExpectResults(c.found);
    }
}

TEST_F(SearchTest, IntelligentFallsBackToPartialOnlyWithoutAWholeWordMatch) {
    AddSongs(kNightSongs);
    const MatchCase cases[] = {
        {"rythm", {"Corona - Rythm of the Night"}},
        {"ythm", {"Corona - Rythm of the Night", "Eurythmics - Sweet Dreams"}},
        {"night", {"Corona - Rythm of the Night", "Murray Head - One Night In Bangkok"}},
        {"dnight", {"Midnight Oil - Beds Are Burning"}},
        // "Corona" holds "on" inside a word before the whole-word match of "One".
        {"on", {"Murray Head - One Night In Bangkok"}},
        {"bangkok x", {}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE("query '" + c.query + "'");
        SearchFor(c.query, SearchMethod::Intelligent);
        ExpectResults(c.found);
    }
}

TEST_F(SearchTest, AnOccurrenceNeverRunsFromOneEntryIntoTheNext) {
    // Neighbours in the song list: "Aa - Ho", "Ab - Oab", "Ac - Xy".
    AddSongs({{"Ab", "Oab"}, {"Aa", "Ho"}, {"Ac", "Xy"}});
    const MatchCase cases[] = {
        {"hoab", {}},             // the end of one entry and the start of the next
        {"oab", {"Ab - Oab"}},    // first met across two entries, then within the second
        {"oabac", {}},            // across the second and the third
        {"ho", {"Aa - Ho"}},      // the very end of an entry
        {"ac - xy", {"Ac - Xy"}}, // the whole of the last entry
        {"ac - xyz", {}},         // beyond the end of the list
    };
    for (const SearchMethod method :
         {SearchMethod::Whole, SearchMethod::Partial, SearchMethod::Intelligent}) {
        for (const MatchCase& c : cases) {
            SCOPED_TRACE("method " + std::to_string(static_cast<int>(method)) + ", query '" +
                         c.query + "'");
            SearchFor(c.query, method);
            ExpectResults(c.found);
        }
    }
}

TEST_F(SearchTest, ResultsFollowEveryChangeOfTheSongList) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::string query;
        std::vector<std::string> before, after;
    };
    const std::vector<std::string> nights = {
        "Corona - Rythm of the Night", "Knightley - Night Moves", "Midnight Oil - Beds Are Burning",
        "Murray Head - One Night In Bangkok"};
    std::vector<std::string> moreNights = nights;
    moreNights.push_back("Nightwish - Amaranth");
    const Case cases[] = {
        {"song added",
         [this] {
             AddSongs({{"Nightwish", "Amaranth"}});
         },
         "night", nights, moreNights},
        {"text put",
         [this] {
             // As a changed tag renames a song: the song first, then its entry.
             SongList& songList = library.SongsByName();
             const int k = songList.IndexOf("Corona - Rythm of the Night");
             songList.Objects(k)->SetTitle("Rhythm");
             songList.Put(k, DisplayName(*songList.Objects(k)));
         },
         "rhythm",
         {},
         {"Corona - Rhythm"}},
        {"entry deleted",
         [this] { library.SongsByName().Delete(0); },
         "rythm",
         {"Corona - Rythm of the Night", "Eurythmics - Sweet Dreams"},
         {"Eurythmics - Sweet Dreams"}},
        {"list emptied and loaded again",
         [this] {
             library.SongsByName().Clear();
             AddSongs({{"Eurythmics", "Sweet Dreams"}, {"Abba", "Waterloo"}});
         },
         "e",
         {"Corona - Rythm of the Night", "Eurythmics - Sweet Dreams", "Knightley - Night Moves",
          "Midnight Oil - Beds Are Burning", "Murray Head - One Night In Bangkok"},
         {"Abba - Waterloo", "Eurythmics - Sweet Dreams"}},
        {"list assigned from another",
         [this] {
             SongList other(SongList::Order::Unsorted);
             Song& song = songs.emplace_back("/music/x.mp3");
             song.SetArtist("Queen");
             song.SetTitle("Innuendo");
             other.AddObject(DisplayName(song), &song);
             library.SongsByName().Assign(other);
         },
         "queen",
         {},
         {"Queen - Innuendo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        library.SongsByName().Clear();
        AddSongs(kNightSongs);
        SearchFor(c.query, SearchMethod::Partial);
        ExpectResults(c.before);
        c.change();
        SearchFor(c.query, SearchMethod::Partial);
        ExpectResults(c.after);
    }
}

TEST_F(SearchTest, SearchTypeIsReadAtEachSearch) {
    AddSongs(kNightSongs);
    settings.SearchType = SearchMethod::Partial;
    search.TextChanged("rythm");
    settings.SearchType = SearchMethod::Whole; // changed between the edit and the search
    search.SearchTimerFired();
    ExpectResults({"Corona - Rythm of the Night"});
    settings.SearchType = SearchMethod::Partial;
    search.TextChanged("rythm ");
    search.TextChanged("rythm");
    search.SearchTimerFired();
    ExpectResults({"Corona - Rythm of the Night", "Eurythmics - Sweet Dreams"});
}

TEST_F(SearchTest, PatternCharactersStandForThemselves) {
    AddSongs({
        {"Star", "*Asterisk*"},
        {"Question Mark", "96 Tears?"},
        {"AC-DC", "Who Made Who (Live)"},
        {"Back\\Slash", "C:\\Music"},
        {"Dots", "a.b.c"},
        {"Abc", "Plain"},
        {"Money", "$5 [Remix] ^up^ +1 | {2}"},
        {"Percent", "100% %s %d"},
    });
    const MatchCase cases[] = {
        {"*", {"Star - *Asterisk*"}},
        {"*asterisk*", {"Star - *Asterisk*"}},
        {"?", {"Question Mark - 96 Tears?"}},
        {"tears?", {"Question Mark - 96 Tears?"}},
        {"(", {"AC-DC - Who Made Who (Live)"}},
        {"(live)", {"AC-DC - Who Made Who (Live)"}},
        {"\\", {"Back\\Slash - C:\\Music"}},
        {"c:\\music", {"Back\\Slash - C:\\Music"}},
        {".", {"Dots - a.b.c"}},
        {"a.c", {}},   // not "any character"
        {"a*c", {}},   // not "anything"
        {"[a-z]", {}}, // not a class of characters
        {"^", {"Money - $5 [Remix] ^up^ +1 | {2}"}},
        {"$5 [remix]", {"Money - $5 [Remix] ^up^ +1 | {2}"}},
        {"+1 | {2}", {"Money - $5 [Remix] ^up^ +1 | {2}"}},
        {"%s %d", {"Percent - 100% %s %d"}},
    };
    for (const SearchMethod method :
         {SearchMethod::Whole, SearchMethod::Partial, SearchMethod::Intelligent}) {
        for (const MatchCase& c : cases) {
            SCOPED_TRACE("method " + std::to_string(static_cast<int>(method)) + ", query '" +
                         c.query + "'");
            const std::vector<std::string> found = SearchFor(c.query, method);
            // Every hit above starts a word, except those of "?", "." and "\" alone.
            if (method == SearchMethod::Whole &&
                (c.query == "?" || c.query == "." || c.query == "\\")) {
                ExpectResults({});
            } else {
                ExpectResults(c.found);
            }
        }
    }
}

TEST_F(SearchTest, AThousandCharacterQueryIsSearchedAsItIs) {
    AddSongs(kNightSongs);
    const std::string entry = "Murray Head - One Night In Bangkok";
    std::string longQuery;
    while (longQuery.size() < 1000) {
        longQuery += entry + " ";
    }
    longQuery.resize(1000);
    for (const SearchMethod method :
         {SearchMethod::Whole, SearchMethod::Partial, SearchMethod::Intelligent}) {
        SCOPED_TRACE(static_cast<int>(method));
        SearchFor(longQuery, method);
        EXPECT_EQ(search.Text(), longQuery);
        ExpectResults({}); // it begins with a whole entry but is longer than any
        SearchFor(std::string(1000, '*'), method);
        ExpectResults({});
    }
}

TEST_F(SearchTest, OnlyTheLettersAToZIgnoreCase) {
    // Texts in UTF-8, and names given in Latin-1 ("Caf\xe9" is "Café"), which the song holds
    // in UTF-8 and which then show and match as the same characters.
    AddSongs({
        {"Café Del Mar", "Énergie"},
        {"CAFÉ", "Upper"},
        {"Caf\xe9", "Latin"},
        {"Cafe", "Plain"},
        {"Straße", "Weg"},
        {"\xd8resund", "Bro"}, // Latin-1 "Øresund"
    });
    const MatchCase cases[] = {
        {"café", {"Café - Latin", "Café Del Mar - Énergie"}},
        {"CAFé", {"Café - Latin", "Café Del Mar - Énergie"}},
        {"cafÉ", {"CAFÉ - Upper"}},
        {"cafe", {"Cafe - Plain"}},
        {"énergie", {}},
        {"ÉNERGIE", {"Café Del Mar - Énergie"}},
        {"STRASSE", {}},
        {"STRAßE", {"Straße - Weg"}},
        {"øresund", {}},
        {"Øresund", {"Øresund - Bro"}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE("query '" + c.query + "'");
        SearchFor(c.query, SearchMethod::Partial);
        ExpectResults(c.found);
    }
}

TEST_F(SearchTest, DisabledListShowsOnePromptOrNoMatchEntry) {
    struct Case {
        bool withSongs;
        std::string query;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {true, "", {kPrompt}},        {true, "zzz", {kNoMatch}}, {false, "", {kPrompt}},
        {false, "night", {kNoMatch}}, {false, " ", {kNoMatch}},  {true, "a", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("songs " + std::to_string(c.withSongs) + ", query '" + c.query + "'");
        library.SongsByName().Clear();
        if (c.withSongs) {
            AddSongs(kNightSongs);
        }
        for (const SearchMethod method :
             {SearchMethod::Whole, SearchMethod::Partial, SearchMethod::Intelligent}) {
            SCOPED_TRACE(static_cast<int>(method));
            const std::vector<std::string> shown = SearchFor(c.query, method);
            if (c.shown.empty()) {
                EXPECT_TRUE(search.ResultsEnabled());
                EXPECT_GT(shown.size(), 0u);
                continue;
            }
            EXPECT_EQ(shown, c.shown);
            EXPECT_FALSE(search.ResultsEnabled());
            EXPECT_EQ(search.Results().Objects(0), nullptr);
        }
    }
    EXPECT_EQ(std::string(SongSearch::kPromptText), kPrompt);
    EXPECT_EQ(std::string(SongSearch::kNoMatchText), kNoMatch);
}

TEST_F(SearchTest, StartUpShowsThePromptAndClearsItAfterTwentySeconds) {
    AddSongs(kNightSongs);
    search.Start();
    EXPECT_EQ(searchTimer.Due(), 500);
    EXPECT_EQ(clearTimer.Due(), 20000);
    clock.AdvanceTo(499);
    EXPECT_EQ(search.Results().Count(), 0);
    EXPECT_TRUE(search.ResultsEnabled());
    clock.AdvanceTo(500);
    EXPECT_THAT(Texts(search.Results()), ElementsAre(kPrompt));
    EXPECT_FALSE(search.ResultsEnabled());
    EXPECT_FALSE(searchTimer.IsActive());
    clock.AdvanceTo(20000);
    EXPECT_EQ(search.Results().Count(), 0);
    EXPECT_FALSE(search.ResultsEnabled()); // stays disabled until the next search
    EXPECT_FALSE(searchTimer.IsActive());
    EXPECT_FALSE(clearTimer.IsActive());
    clock.AdvanceTo(100000);
    EXPECT_THAT(searchTimer.firedAt, ElementsAre(500));
    EXPECT_THAT(clearTimer.firedAt, ElementsAre(20000));
}

TEST_F(SearchTest, EditsStartOnlyTheTimersThatAreStopped) {
    // Each case: the timers' state at 0 (running ones started at 0, so due at 500 and 20000),
    // then at 300 the text changes. -1: stopped.
    struct Case {
        const char* name;
        bool searchRunning, clearRunning;
        std::string before, after;
        int searchDue, clearDue;
        bool listEmptied;
    };
    const Case cases[] = {
        {"first character", false, false, "", "a", 800, 20300, true},
        {"both running", true, true, "a", "ab", 500, 20000, true},
        {"search running", true, false, "", "a", 500, 20300, true},
        {"clear running", false, true, "ab", "a", 800, 20000, true},
        {"emptied", false, false, "a", "", 800, -1, true},
        {"emptied, clear running", true, true, "a", "", 500, 20000, true},
        {"unchanged", false, false, "a", "a", -1, -1, false},
        {"letter case changed", false, false, "a", "A", 800, 20300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SongSearch fresh{library, settings, queue, searchTimer, clearTimer};
        searchTimer.onTimeout = [&] { fresh.SearchTimerFired(); };
        clearTimer.onTimeout = [&] { fresh.ClearTimerFired(); };
        clock.AdvanceTo(clock.Now() + 100000); // a new start of time for the case
        const int t0 = clock.Now();
        fresh.TextChanged(c.before);
        c.searchRunning ? searchTimer.Start() : searchTimer.Stop();
        c.clearRunning ? clearTimer.Start() : clearTimer.Stop();
        fresh.Results().Add("earlier result");
        clock.AdvanceTo(t0 + 300);

        fresh.TextChanged(c.after);
        EXPECT_EQ(fresh.Text(), c.after);
        EXPECT_EQ(searchTimer.Due(), c.searchDue < 0 ? -1 : t0 + c.searchDue);
        EXPECT_EQ(clearTimer.Due(), c.clearDue < 0 ? -1 : t0 + c.clearDue);
        EXPECT_EQ(fresh.Results().Count(), c.listEmptied ? 0 : 1);
        searchTimer.Stop();
        clearTimer.Stop();
    }
    searchTimer.onTimeout = [this] { search.SearchTimerFired(); };
    clearTimer.onTimeout = [this] { search.ClearTimerFired(); };
}

TEST_F(SearchTest, TypingWithinHalfASecondGivesOneSearchOnTheLatestText) {
    AddSongs(kNightSongs);
    search.TextChanged("m");
    clock.AdvanceTo(100);
    search.TextChanged("mi");
    clock.AdvanceTo(200);
    search.TextChanged("mid");
    clock.AdvanceTo(499);
    EXPECT_EQ(search.Results().Count(), 0);
    clock.AdvanceTo(2000);
    EXPECT_THAT(searchTimer.firedAt, ElementsAre(500));
    EXPECT_EQ(searchTimer.starts, 1);
    ExpectResults({"Midnight Oil - Beds Are Burning"});

    // A later edit empties the list at once and searches again 500 ms after it.
    search.TextChanged("midnight oil");
    EXPECT_EQ(search.Results().Count(), 0);
    clock.AdvanceTo(2500);
    EXPECT_THAT(searchTimer.firedAt, ElementsAre(500, 2500));
    ExpectResults({"Midnight Oil - Beds Are Burning"});
}

TEST_F(SearchTest, ClearingComesTwentySecondsAfterTheFirstCharacterEvenWhileTyping) {
    AddSongs(kNightSongs);
    std::string typed;
    while (clock.Now() < 20000) {
        typed += 'n';
        search.TextChanged(typed);
        clock.Advance(1000);
    }
    EXPECT_THAT(clearTimer.firedAt, ElementsAre(20000));
    EXPECT_EQ(search.Text(), "");
    EXPECT_EQ(search.Results().Count(), 0);
    EXPECT_FALSE(clearTimer.IsActive());
    // Emptying the text was a change: the prompt follows 500 ms later.
    clock.AdvanceTo(20500);
    EXPECT_THAT(Texts(search.Results()), ElementsAre(kPrompt));
    EXPECT_FALSE(search.ResultsEnabled());
    // Typing into the empty box starts the twenty seconds again.
    clock.AdvanceTo(21000);
    search.TextChanged("night");
    EXPECT_EQ(clearTimer.Due(), 41000);
    clock.AdvanceTo(21500);
    ExpectResults({"Corona - Rythm of the Night", "Murray Head - One Night In Bangkok"});
}

TEST_F(SearchTest, MouseOverTheResultsPutsTheClearingOff) {
    AddSongs(kNightSongs);
    search.TextChanged("night");
    clock.AdvanceTo(15000);
    search.MouseMovedOverResults();
    clock.AdvanceTo(30000);
    search.MouseMovedOverResults();
    clock.AdvanceTo(49999);
    EXPECT_EQ(search.Text(), "night");
    EXPECT_EQ(search.Results().Count(), 2);
    clock.AdvanceTo(50000);
    EXPECT_EQ(search.Text(), "");
    EXPECT_EQ(search.Results().Count(), 0);
    EXPECT_THAT(clearTimer.firedAt, ElementsAre(50000));

    // A stopped timer is started by a mouse move as well.
    ASSERT_FALSE(clearTimer.IsActive());
    clock.AdvanceTo(60000);
    search.MouseMovedOverResults();
    EXPECT_EQ(clearTimer.Due(), 80000);
}

TEST_F(SearchTest, ClearEmptiesTheSearchAndTheClearingKeepsItsSchedule) {
    AddSongs(kNightSongs);
    search.TextChanged("night");
    clock.AdvanceTo(1000);
    ASSERT_EQ(search.Results().Count(), 2);
    search.ClearClicked();
    EXPECT_EQ(search.Text(), "");
    EXPECT_EQ(search.Results().Count(), 0);
    EXPECT_EQ(searchTimer.Due(), 1500);
    EXPECT_EQ(clearTimer.Due(), 20000);
    clock.AdvanceTo(1500);
    EXPECT_THAT(Texts(search.Results()), ElementsAre(kPrompt));
    clock.AdvanceTo(20000);
    EXPECT_EQ(search.Results().Count(), 0);

    // With the text already empty, Clear only empties the list.
    search.Results().Add("earlier result");
    search.ClearClicked();
    EXPECT_EQ(search.Results().Count(), 0);
    EXPECT_FALSE(searchTimer.IsActive());
    EXPECT_FALSE(clearTimer.IsActive());
}

TEST_F(SearchTest, ClickOnAResultSelectsItsSongAndTheArtistViewFollows) {
    AddSongs(kNightSongs);
    AddSongs({{"Murray Head", "Say It Ain't So"}});
    SearchFor("night", SearchMethod::Whole);
    PickResult("Murray Head - One Night In Bangkok");
    search.ResultClicked();
    EXPECT_EQ(Selected(library.SongsByName()), "Murray Head - One Night In Bangkok");
    EXPECT_EQ(Selected(library.Artists()), "Murray Head");
    EXPECT_THAT(Texts(library.ArtistTitles()),
                ElementsAre("One Night In Bangkok", "Say It Ain't So"));
    EXPECT_EQ(Selected(library.ArtistTitles()), "One Night In Bangkok");
    EXPECT_THAT(tagEditorLoads, ::testing::Each(std::string("Murray Head - One Night In Bangkok")));
    EXPECT_FALSE(tagEditorLoads.empty());
    EXPECT_EQ(library.QueueList().Count(), 0); // a click does not queue
}

TEST_F(SearchTest, AResultLeadsToTheFirstSongListEntryEqualIgnoringCase) {
    // Two songs whose texts differ only in letter case both stay in the song list.
    AddSongs({{"ABBA", "Waterloo"}, {"Abba", "Waterloo"}});
    const Song* first = library.SongsByName().Objects(0);
    SearchFor("waterloo", SearchMethod::Whole);
    ExpectResults({"ABBA - Waterloo", "Abba - Waterloo"});

    search.Results().SetItemIndex(1); // "Abba - Waterloo", the second song
    search.ResultClicked();
    EXPECT_EQ(library.SongsByName().ItemIndex(), 0);
    EXPECT_EQ(Selected(library.ArtistTitles()), "Waterloo");

    search.ResultDoubleClicked();
    ASSERT_EQ(library.QueueList().Count(), 1);
    EXPECT_EQ(library.QueueList().Objects(0), first);
}

TEST_F(SearchTest, ResultsThatAreGoneOrDisabledDoNothing) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"song left the song list",
         [this] {
             SearchFor("bangkok", SearchMethod::Whole);
             PickResult("Murray Head - One Night In Bangkok");
             SongList& songList = library.SongsByName();
             songList.Delete(songList.IndexOf("Murray Head - One Night In Bangkok"));
         }},
        {"no result selected", [this] { SearchFor("night", SearchMethod::Whole); }},
        {"prompt entry",
         [this] {
             SearchFor("", SearchMethod::Whole);
             search.Results().SetItemIndex(0);
         }},
        {"no-match entry",
         [this] {
             SearchFor("zzz", SearchMethod::Whole);
             search.Results().SetItemIndex(0);
         }},
        {"no-match entry that names a song",
         [this] {
             // A file without a tag, shown by its bare name.
             Song& song = songs.emplace_back("/music/No Matching Songs Found....mp3");
             library.SongsByName().AddObject(DisplayName(song), &song);
             SearchFor("zzz", SearchMethod::Whole);
             search.Results().SetItemIndex(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        library.SongsByName().Clear();
        AddSongs(kNightSongs);
        c.prepare();
        library.SongsByName().SetItemIndex(1);
        library.Artists().SetItemIndex(2);
        tagEditorLoads.clear();

        search.ResultClicked();
        search.ResultDoubleClicked();
        EXPECT_EQ(library.SongsByName().ItemIndex(), 1);
        EXPECT_EQ(library.Artists().ItemIndex(), 2);
        EXPECT_TRUE(tagEditorLoads.empty());
        EXPECT_EQ(library.QueueList().Count(), 0);
        EXPECT_TRUE(status.messages.empty());
    }
}

TEST_F(SearchTest, ArtistMissingFromTheArtistListLeavesTheTitlesEmpty) {
    AddSongs(kNightSongs);
    // A song added after the artist list was filled.
    Song& late = songs.emplace_back("/music/late.mp3");
    late.SetArtist("Late Artist");
    late.SetTitle("Late Night");
    library.SongsByName().AddObject(DisplayName(late), &late);
    library.Artists().SetItemIndex(0);
    library.ShowArtistTitles();
    ASSERT_GT(library.ArtistTitles().Count(), 0);

    SearchFor("late", SearchMethod::Whole);
    PickResult("Late Artist - Late Night");
    search.ResultClicked();
    EXPECT_EQ(Selected(library.SongsByName()), "Late Artist - Late Night");
    EXPECT_EQ(library.Artists().ItemIndex(), -1);
    EXPECT_EQ(library.ArtistTitles().Count(), 0);
    EXPECT_EQ(library.ArtistTitles().ItemIndex(), -1);
    EXPECT_THAT(tagEditorLoads, ElementsAre("Late Artist - Late Night"));
}

TEST_F(SearchTest, DoubleClickQueuesUnderTheQueueRules) {
    AddSongs(kNightSongs);
    SearchFor("night", SearchMethod::Whole);
    PickResult("Murray Head - One Night In Bangkok");
    search.ResultDoubleClicked();
    EXPECT_EQ(Selected(library.SongsByName()), "Murray Head - One Night In Bangkok");
    EXPECT_THAT(Texts(library.QueueList()), ElementsAre("Murray Head - One Night In Bangkok"));
    EXPECT_EQ(library.QueueList().Objects(0), search.Results().Objects(1));
    EXPECT_EQ(status.Last(), "Murray Head - One Night In Bangkok has been added to the Queue...");
    EXPECT_EQ(starter.starts, 1);

    search.ResultDoubleClicked();
    EXPECT_EQ(library.QueueList().Count(), 1);
    EXPECT_EQ(status.Last(), "Murray Head - One Night In Bangkok is already in Queue...");

    PickResult("Corona - Rythm of the Night");
    search.ResultDoubleClicked();
    EXPECT_THAT(Texts(library.QueueList()),
                ElementsAre("Murray Head - One Night In Bangkok", "Corona - Rythm of the Night"));
    EXPECT_EQ(starter.starts, 1); // only the first queued song starts
}

} // namespace
} // namespace zephorn
