/*
 * Chooses random song-list positions while keeping out songs that failed in the current chain,
 * songs within the recent played window and, when filling the queue, songs already queued. Songs
 * are keyed by their ASCII-lowercased text. PositionsOf maps each key to all its positions and
 * caches the result until the song list changes or the cache reaches kMostLocated. Each pick
 * builds a sorted, duplicate-free list of excluded positions and draws among the rest.
 */
#include "core/playback/RandomFill.h"

#include "base/AsciiCase.h"
#include "core/library/SongList.h"
#include "core/playback/Random.h"

#include <iterator>

namespace zephorn {

namespace {
// Enough for the window, the failure chain and a queue; beyond it the cache starts over.
constexpr std::size_t kMostLocated = 4 * RandomFill::kMaxWindow;
} // namespace

RandomFill::RandomFill(RandomSource& random, const SongList& songs)
    : random_(random), songs_(songs) {
    const auto forget = [this] { located_.clear(); };
    QObject::connect(&songs, &SongList::rowsInserted, &watcher_, forget);
    QObject::connect(&songs, &SongList::rowsRemoved, &watcher_, forget);
    QObject::connect(&songs, &SongList::rowsMoved, &watcher_, forget);
    QObject::connect(&songs, &SongList::modelReset, &watcher_, forget);
    QObject::connect(&songs, &SongList::dataChanged, &watcher_, forget);
    QObject::connect(&songs, &SongList::layoutChanged, &watcher_, forget);
}

void RandomFill::Played(std::string_view text) {
    played_.push_back(AsciiLower(text));
    // Repeats are kept; only the oldest entry drops once the size exceeds kMaxWindow.
    if (played_.size() > static_cast<std::size_t>(kMaxWindow)) {
        played_.pop_front();
    }
}

int RandomFill::ChainFailed(std::string_view text) {
    // Being a set, a text already present leaves the count unchanged.
    failed_.insert(AsciiLower(text));
    return ChainLength();
}

void RandomFill::Reseed() {
    random_.Reseed();
}

const std::vector<int>& RandomFill::PositionsOf(const std::string& key) {
    if (const auto it = located_.find(key); it != located_.end()) {
        return it->second;
    }
    // The cache is cleared before the insert, so the reference returned is always to the entry
    // just added.
    if (located_.size() >= kMostLocated) {
        located_.clear();
    }
    std::vector<int> found;
    songs_.IndexesOf(key, found);
    return located_.emplace(key, std::move(found)).first->second;
}

void RandomFill::Locate(const std::string& key, std::vector<int>& into) {
    const std::vector<int>& found = PositionsOf(key);
    into.insert(into.end(), found.begin(), found.end());
}

void RandomFill::LocateRecent(int songCount, std::vector<int>& into) {
    const auto window = std::min(played_.size(), static_cast<std::size_t>(Window(songCount)));
    // Takes the last `window` texts of played_, the most recent plays.
    for (auto it = played_.end() - static_cast<std::ptrdiff_t>(window); it != played_.end(); ++it) {
        Locate(*it, into);
    }
}

void RandomFill::LocateFailed(std::vector<int>& into) {
    for (const std::string& key : failed_) {
        Locate(key, into);
    }
}

void RandomFill::SortUnique(std::vector<int>& positions) {
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
}

// Requires excluded to be sorted, unique and within 0 .. count - 1. For example, count 6 with 1
// and 3 excluded leaves 4 allowed; a draw of 2 moves past 1 to 3 and past 3 to 4, and 4 is indeed
// the third of the allowed positions 0, 2, 4 and 5.
int RandomFill::DrawAllowed(int count, const std::vector<int>& excluded) {
    const int allowed = count - static_cast<int>(excluded.size());
    if (allowed <= 0) {
        return -1;
    }
    // The r-th allowed position: r, moved past every excluded position at or before it.
    int at = random_.Below(allowed);
    for (const int e : excluded) {
        if (e > at) {
            break;
        }
        ++at;
    }
    return at;
}

RandomFill::Pick RandomFill::PickNext(bool reseed) {
    const int count = songs_.Count();
    if (count == 0) {
        return {Pick::Outcome::NoSongs, -1};
    }
    failedAt_.clear();
    LocateFailed(failedAt_);
    SortUnique(failedAt_);
    // A text at several positions excludes all of them, so failed positions are compared with the
    // song count rather than failed texts.
    if (static_cast<int>(failedAt_.size()) >= count) {
        return {Pick::Outcome::AllFailed, -1};
    }
    keptOut_ = failedAt_;
    LocateRecent(count, keptOut_);
    SortUnique(keptOut_);

    if (reseed) {
        random_.Reseed();
    }
    if (const int at = DrawAllowed(count, keptOut_); at >= 0) {
        return {Pick::Outcome::Picked, at};
    }
    // Every song that has not failed played within the window: the one whose last play lies
    // furthest back plays again.
    for (auto it = played_.begin(); it != played_.end(); ++it) {
        if (std::find(std::next(it), played_.end(), *it) != played_.end()) {
            continue; // it played again later
        }
        for (const int at : PositionsOf(*it)) {
            if (!std::binary_search(failedAt_.begin(), failedAt_.end(), at)) {
                return {Pick::Outcome::Picked, at};
            }
        }
    }
    return {Pick::Outcome::AllFailed, -1}; // not reached: some song is neither failed nor recent
}

RandomFill::Pick RandomFill::PickAhead() {
    // The chain is swapped out for the draw and back afterwards, so a pick made ahead ignores the
    // current failures.
    std::unordered_set<std::string> chain;
    std::swap(chain, failed_);
    const Pick pick = PickNext(true);
    std::swap(chain, failed_);
    return pick;
}

// Does not reseed or test for all-failed, and returns -1 when every position is excluded.
int RandomFill::PickToQueue(const SongList& queue) {
    keptOut_.clear();
    LocateRecent(songs_.Count(), keptOut_);
    LocateFailed(keptOut_);
    for (int i = 0; i < queue.Count(); ++i) {
        Locate(AsciiLower(queue.Strings(i)), keptOut_);
    }
    SortUnique(keptOut_);
    return DrawAllowed(songs_.Count(), keptOut_);
}

} // namespace zephorn
