/*
 * Tests SongList, a list of texts each paired with an optional Song pointer and kept either sorted
 * or in arrival order, together with the SortKey it sorts by. A sorted list orders by a key that
 * ignores case and puts accented letters with their base letters, and keeps arrival order among
 * equal texts. IndexOf compares A to Z without case and every other byte exactly. A selected index
 * follows its entry through adds and deletes, and it is signalled only when it changes. BulkAdd
 * batches adds with the same outcome as single adds, and the list also serves as a Qt model that
 * shows decoded text.
 */
#include "core/library/SongList.h"

#include "base/AsciiCase.h"
#include "base/Errors.h"
#include "core/library/SongNames.h"
#include "core/library/SortKey.h"

#include <QSignalSpy>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>

namespace zephorn {
namespace {

using ::testing::ElementsAre;

// Reads every text in index order through Strings, so a test can compare the whole order in one
// check.
std::vector<std::string> Texts(const SongList& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.Count(); ++i) {
        texts.push_back(list.Strings(i));
    }
    return texts;
}

// "Abba", "ABBA" and "abba" are equal without case, so they keep the order they were added in. The
// unsorted list keeps plain arrival order.
TEST(SongList, SortedListOrdersIgnoringCaseAndKeepsArrivalOrderAmongEquals) {
    SongList list(SongList::Order::Sorted);
    for (const char* text : {"queen", "Abba", "ABBA", "beatles", "abba"}) {
        list.Add(text);
    }
    EXPECT_THAT(Texts(list), ElementsAre("Abba", "ABBA", "abba", "beatles", "queen"));

    SongList unsorted(SongList::Order::Unsorted);
    unsorted.Add("b");
    unsorted.Add("a");
    EXPECT_THAT(Texts(unsorted), ElementsAre("b", "a"));
}

// Accents sort with their base letter, letter case is ignored, and look-ups still compare A to Z
// without case and every other character as it is.
TEST(SongList, SortedListPutsAccentedLettersWithTheirBaseLetters) {
    // Several names come in more than one spelling: with a precomposed accent, with a decomposed
    // accent, in Latin-1, in upper case, or plain.
    const std::vector<std::string> added = {
        "Zappa",       "Ärzte", "abba",  "Ólafur",  "Oasis",  "Arzte",   "ÄRZTE",
        "A\u0308rzte", // decomposed, as some systems write file names
        "\xE4rzte",    // Latin-1
        "Bjorka",      "Björk", "Bjork", "Strausz", "Strauß", "Strauss", "Otto",
        "Ørsted",      "Af",    "Æon",   "Aeon",
    };
    // Where two spellings differ only by an accent, the plain one comes first (Bjork before Björk,
    // Strauss before Strauß), and both come before a longer name such as Bjorka. Ørsted sorts
    // among the O names.
    const std::vector<std::string> sorted = {
        "abba",   "Aeon",     "Æon",     "Af",     "Arzte",   "A\u0308rzte", "Ärzte",
        "ÄRZTE",  "\xE4rzte", "Bjork",   "Björk",  "Bjorka",  "Oasis",       "Ólafur",
        "Ørsted", "Otto",     "Strauss", "Strauß", "Strausz", "Zappa",
    };
    // Both lists get the same texts in the same order, one by single adds and one inside a BulkAdd
    // batch. They are checked only after the batch's scope has ended.
    SongList single(SongList::Order::Sorted);
    SongList bulk(SongList::Order::Sorted);
    {
        const SongList::BulkAdd batch(bulk);
        for (const std::string& text : added) {
            single.Add(text);
            bulk.Add(text);
        }
    }
    EXPECT_EQ(Texts(single), sorted);
    EXPECT_EQ(Texts(bulk), sorted);

    // "ARZTE" finds the plain "Arzte" at 4 because A to Z fold. Lower-case "ärzte" finds nothing
    // because its accented bytes differ from "Ärzte". "ÄrZtE" finds the first matching entry, at
    // 6.
    EXPECT_EQ(single.IndexOf("ARZTE"), 4);
    EXPECT_EQ(single.IndexOf("ärzte"), -1); // "ä" matches only itself
    EXPECT_EQ(single.IndexOf("ÄrZtE"), 6);
    EXPECT_EQ(single.IndexOf("\xE4RZTE"), 8);
    EXPECT_EQ(single.IndexOf("strauß"), 17);
    EXPECT_EQ(single.IndexOf("Strausß"), -1);
}

// Each rotation of the 128 ASCII bytes puts every byte at every position. For each one, the key
// must equal the lower-cased text.
TEST(SortKey, AsciiTextKeepsTheOrderOfItsLowerCasedBytes) {
    std::string all;
    for (int c = 0; c < 0x80; ++c) {
        all.push_back(static_cast<char>(c));
    }
    for (std::size_t from = 0; from < all.size(); ++from) {
        const std::string text = all.substr(from) + all.substr(0, from); // every byte everywhere
        EXPECT_EQ(SortKey(text), AsciiLower(text)) << from;
    }
    EXPECT_EQ(SortKey(""), "");
    // A prefix sorts before the longer text. "abba" sorts before "ABC" because both keys are
    // lower-cased.
    EXPECT_LT(SortKey("Que"), SortKey("queen"));
    EXPECT_LT(SortKey("abba"), SortKey("ABC"));
}

// In the sorted list the two equal entries move to 0 and 1, so the first is at 0. Unsorted, they
// stay at 1 and 2. A prefix or an empty text matches nothing, because the whole text must be
// equal.
TEST(SongList, IndexOfFindsTheFirstEqualTextIgnoringCase) {
    for (const auto order : {SongList::Order::Sorted, SongList::Order::Unsorted}) {
        SongList list(order);
        list.Add("Zed");
        list.Add("Abba - Waterloo");
        list.Add("Abba - Waterloo");
        const int first = list.IndexOf("abba - waterloo");
        ASSERT_NE(first, -1);
        EXPECT_EQ(first, order == SongList::Order::Sorted ? 0 : 1);
        EXPECT_EQ(list.IndexOf("abba"), -1);
        EXPECT_EQ(list.IndexOf(""), -1);
    }
}

// Put changes the text in place, even in a sorted list: "zebra" stays at 1 with banana's Song, out
// of sorted order, and IndexOf still finds both it and "cherry".
TEST(SongList, PutKeepsPlaceAndSongAndIndexOfStillFindsIt) {
    SongList list(SongList::Order::Sorted);
    Song song("a.mp3");
    list.Add("apple");
    list.AddObject("banana", &song);
    list.Add("cherry");
    list.Put(1, "zebra");
    EXPECT_THAT(Texts(list), ElementsAre("apple", "zebra", "cherry"));
    EXPECT_EQ(list.Objects(1), &song);
    EXPECT_EQ(list.IndexOf("ZEBRA"), 1);
    EXPECT_EQ(list.IndexOf("cherry"), 2);
}

// Reading past either end throws ListIndexError, and the message names the index. Deleting at -1
// or at Count does nothing, so one entry is left.
TEST(SongList, ReadingOutsideTheListIsAnErrorDeletingIsNot) {
    SongList list(SongList::Order::Unsorted);
    list.Add("one");
    try {
        (void)list.Strings(3);
        FAIL() << "no error";
    } catch (const ListIndexError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (3)");
    }
    EXPECT_THROW((void)list.Objects(-1), ListIndexError);
    list.Delete(-1);
    list.Delete(1);
    EXPECT_EQ(list.Count(), 1);
}

// Adding "a" before "m" moves the selection to 1, while "z" after it does not move it. Deleting
// "a" brings it back to 0. Deleting the selected entry gives -1, and so does selecting past the
// end.
TEST(SongList, SelectionFollowsItsEntry) {
    SongList list(SongList::Order::Sorted);
    list.Add("m");
    list.SetItemIndex(0);
    list.Add("a"); // before the selection
    EXPECT_EQ(list.ItemIndex(), 1);
    list.Add("z"); // after it
    EXPECT_EQ(list.ItemIndex(), 1);
    list.Delete(0);
    EXPECT_EQ(list.ItemIndex(), 0);
    list.Delete(0);
    EXPECT_EQ(list.ItemIndex(), -1);
    list.SetItemIndex(7);
    EXPECT_EQ(list.ItemIndex(), -1);
}

// The second SetItemIndex(0) changes nothing, so it sends no signal. Clear sends -1, which makes
// two signals in all.
TEST(SongList, SettingItemIndexSignalsOnlyChanges) {
    SongList list(SongList::Order::Unsorted);
    list.Add("a");
    QSignalSpy spy(&list, &SongList::itemIndexChanged);
    list.SetItemIndex(0);
    list.SetItemIndex(0);
    list.Clear();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toInt(), -1);
}

// A fixed seed makes every run the same. The pool holds case-only pairs and the empty text, so
// equal keys are common. Between 0 and 7 entries go in singly before the batch. The rest go in as
// a batch and must end up in the same Song order as single adds, with the selection still on its
// Song.
TEST(SongList, BulkAddMergesWithExistingEntriesLikeSingleAdds) {
    std::mt19937 random(11);
    const std::vector<std::string> pool = {"abba", "ABBA", "beta", "Beta", "", "x", "zz", "Zz"};
    for (int round = 0; round < 30; ++round) {
        SongList single(SongList::Order::Sorted);
        SongList bulk(SongList::Order::Sorted);
        std::vector<std::unique_ptr<Song>> songs;
        const int before = static_cast<int>(random() % 8);
        const int total = 40;
        std::vector<std::pair<std::string, Song*>> adds;
        for (int i = 0; i < total; ++i) {
            songs.push_back(std::make_unique<Song>("s.mp3"));
            adds.emplace_back(pool[random() % pool.size()], songs.back().get());
        }
        for (int i = 0; i < total; ++i) {
            single.AddObject(adds[static_cast<std::size_t>(i)].first,
                             adds[static_cast<std::size_t>(i)].second);
        }
        for (int i = 0; i < before; ++i) {
            bulk.AddObject(adds[static_cast<std::size_t>(i)].first,
                           adds[static_cast<std::size_t>(i)].second);
        }
        bulk.SetItemIndex(before > 0 ? 0 : -1);
        const Song* selected = before > 0 ? bulk.Objects(0) : nullptr;
        {
            const SongList::BulkAdd batch(bulk);
            for (int i = before; i < total; ++i) {
                bulk.AddObject(adds[static_cast<std::size_t>(i)].first,
                               adds[static_cast<std::size_t>(i)].second);
            }
        }
        ASSERT_EQ(bulk.Count(), total);
        for (int i = 0; i < total; ++i) {
            EXPECT_EQ(bulk.Objects(i), single.Objects(i)) << "round " << round << " entry " << i;
        }
        if (selected) {
            EXPECT_EQ(bulk.Objects(bulk.ItemIndex()), selected);
        }
    }
}

// Only byte-equal neighbours are removed, so "Abba" and "ABBA" both stay. Because the selected
// entry, the third copy, is removed, the selection becomes -1.
TEST(SongList, RemoveAdjacentDuplicatesComparesBytesWithCase) {
    SongList list(SongList::Order::Sorted);
    for (const char* text : {"Abba - Waterloo", "ABBA - Waterloo", "Queen - Innuendo",
                             "Queen - Innuendo", "Queen - Innuendo", "Zed - Z", "Zed - Z"}) {
        list.Add(text);
    }
    list.SetItemIndex(4); // the third copy goes
    list.RemoveAdjacentDuplicates();
    EXPECT_THAT(Texts(list),
                ElementsAre("Abba - Waterloo", "ABBA - Waterloo", "Queen - Innuendo", "Zed - Z"));
    EXPECT_EQ(list.ItemIndex(), -1);
}

// Assign drops the target's "old" entry and sorts the copied entries into the target's order, each
// with its Song pointer.
TEST(SongList, AssignSortsIntoASortedList) {
    SongList source(SongList::Order::Unsorted);
    Song song("b.mp3");
    source.AddObject("b", &song);
    source.Add("a");
    SongList target(SongList::Order::Sorted);
    target.Add("old");
    target.Assign(source);
    EXPECT_THAT(Texts(target), ElementsAre("a", "b"));
    EXPECT_EQ(target.Objects(1), &song);
}

// Row count equals Count. UTF-8 and Latin-1 spellings show as the same text, and a row past the
// end gives an invalid value.
TEST(SongList, ModelShowsDecodedTexts) {
    SongList list(SongList::Order::Unsorted);
    list.Add("Caf\xC3\xA9"); // UTF-8
    list.Add("Caf\xE9");     // Latin-1 tag text
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.data(list.index(0)).toString(), QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(list.data(list.index(1)).toString(), QStringLiteral("Caf\u00E9"));
    EXPECT_FALSE(list.data(list.index(5)).isValid());
}

} // namespace
} // namespace zephorn
