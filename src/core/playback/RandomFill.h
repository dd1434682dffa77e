#pragma once

#include <QObject>
#include <algorithm>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zephorn {

class RandomSource;
class SongList;

// Decides every random pick of the jukebox: the song that plays when the queue runs dry (after a
// song, Skip, deleting the last entry), the song Play queues when the queue is empty, the songs
// of Random 5, and the next song drawn ahead of time while a song plays.
//
// The rule. A song that has played is not picked again until Window() other songs have played:
// half the songs of the song list, at most 50 (7 of 15 songs, 50 of 10,000). Among the songs
// allowed the pick is uniform, one draw of the random source per pick. When every song is kept
// out that way (a tiny library), the one played longest ago is allowed again, so that the music
// never stops. Songs that failed since the last song that played (the failure chain) are never
// picked. Random 5 also leaves out every song in the queue and has no such fallback: it adds
// fewer songs instead.
//
// What played is remembered for the run, up to the largest window, and forgotten when a new
// song list replaces the old one. Songs are the same when their display texts are equal
// ignoring the case of A to Z, as in the queue. A song kept out is found in the song list by a
// binary search on its text; where it was found is kept until the song list changes, so a pick
// usually searches only for the song that played last, whatever the size of the song list.
class RandomFill {
public:
    static constexpr int kMaxWindow = 50;

    // Picks from `songs` (the song list), which must outlive this object.
    RandomFill(RandomSource& random, const SongList& songs);

    // How many other songs must play before a song may be picked again.
    static int Window(int songCount) noexcept { return std::min(kMaxWindow, songCount / 2); }

    // A song started playing.
    void Played(std::string_view text);
    // A new song list: nothing has played yet.
    void ForgetPlayed() { played_.clear(); }
    // The texts remembered, the latest last (at most kMaxWindow).
    const std::deque<std::string>& PlayedTexts() const noexcept { return played_; }

    // A song of the failure chain could not be played; returns how many different songs have
    // failed in the chain.
    int ChainFailed(std::string_view text);
    int ChainLength() const noexcept { return static_cast<int>(failed_.size()); }
    // A song played to its end, or the host gave a command: a new chain starts.
    void EndChain() { failed_.clear(); }

    struct Pick {
        enum class Outcome { Picked, NoSongs, AllFailed } outcome;
        int index; // into the song list when Picked, else -1
    };
    // The song to play next: an index into the song list. Reseeds the random source first when
    // `reseed`.
    Pick PickNext(bool reseed);
    // The pick drawn ahead of time, while a song plays, for when it ends: as PickNext(true), but
    // with the failure chain left out of account, since the song's end starts a new chain.
    Pick PickAhead();
    // One song for Random 5: neither in `queue`, nor played within the window, nor failed in
    // the chain; an index into the song list, -1 when there is none. Does not reseed (Random 5
    // reseeds once: Reseed()).
    int PickToQueue(const SongList& queue);
    void Reseed();

private:
    // The positions in the song list of the entries whose text folds to `key`, ascending.
    const std::vector<int>& PositionsOf(const std::string& key);
    // Add to `into` the positions of the song whose folded text is `key`, of the songs played
    // within the window of a list of `songCount` songs, of the songs failed in the chain.
    void Locate(const std::string& key, std::vector<int>& into);
    void LocateRecent(int songCount, std::vector<int>& into);
    void LocateFailed(std::vector<int>& into);
    static void SortUnique(std::vector<int>& positions);
    // Uniform among the positions 0 .. count - 1 that are not in `excluded` (sorted, unique,
    // within the range); -1 when none is left.
    int DrawAllowed(int count, const std::vector<int>& excluded);

    RandomSource& random_;
    const SongList& songs_;
    // Where each folded text stands in the song list; emptied whenever the song list changes.
    std::unordered_map<std::string, std::vector<int>> located_;
    // The receiver of the song list's signals, so that they end with this object.
    QObject watcher_;
    // Folded texts of the songs that played, the latest last.
    std::deque<std::string> played_;
    // Folded texts of the songs failed in the chain.
    std::unordered_set<std::string> failed_;
    // Kept between picks so that a pick allocates little: the positions of the failed songs,
    // and of every song kept out.
    std::vector<int> failedAt_;
    std::vector<int> keptOut_;
};

} // namespace zephorn
