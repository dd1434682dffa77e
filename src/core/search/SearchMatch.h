#pragma once

#include <QObject>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zephorn {

class SongList;
class Song;

// How a search text is compared with a song's display text.
//
// Both sides are compared as the user sees them: a text that is valid UTF-8 as it is, any other
// as Latin-1 (the decoding of DisplayText), then with the letters A to Z lowered and every other
// character left as it is (an accented letter matches only itself). No character is special:
// "*", "?", "(" or "\" stand for themselves.
//
// Only the first occurrence of the query in an entry counts. It is a whole-word match when it
// starts the entry or follows a blank (code 32); any occurrence is a partial match. An empty
// query matches nothing.

// `text` in the form the comparison uses, written into `out`.
void FoldForSearch(std::string_view text, std::string& out);
std::string FoldForSearch(std::string_view text);

// The texts of a song list, folded and as they are, each kind side by side in one buffer, and
// its songs, so that a search pass reads them in order instead of visiting every entry's text
// where it lies in the heap. They are made at the first search after the list changed (the list's
// model signals mark them stale).
class FoldedSongList {
public:
    explicit FoldedSongList(const SongList& list);
    FoldedSongList(const FoldedSongList&) = delete;
    FoldedSongList& operator=(const FoldedSongList&) = delete;

    // Calls onMatch(index, wholeWord) for every entry in which `foldedQuery` occurs, in the
    // list's order; `wholeWord` tells whether its first occurrence starts a word.
    template <class OnMatch> void ForEachMatch(std::string_view foldedQuery, OnMatch&& onMatch);
    // The text and the song of entry i as the list held them at the last ForEachMatch.
    std::string_view Text(int i) const noexcept {
        const auto at = static_cast<std::size_t>(i);
        return std::string_view(texts_).substr(textStarts_[at],
                                               textStarts_[at + 1] - textStarts_[at]);
    }
    Song* SongAt(int i) const noexcept { return songs_[static_cast<std::size_t>(i)]; }

private:
    void Refresh();

    const SongList& list_;
    std::string folded_;              // every entry's folded text, one after the other
    std::vector<std::size_t> starts_; // where entry i begins in folded_; one more at its end
    std::string texts_;               // every entry's text as it is, one after the other
    std::vector<std::size_t> textStarts_;
    std::vector<Song*> songs_;
    bool stale_ = true;
    std::string scratch_;
    QObject connections_; // the model connections end with it
};

template <class OnMatch>
void FoldedSongList::ForEachMatch(std::string_view foldedQuery, OnMatch&& onMatch) {
    if (foldedQuery.empty()) {
        return;
    }
    Refresh();
    const std::string_view all(folded_);
    const std::size_t n = foldedQuery.size();
    std::size_t entry = 0;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = all.find(foldedQuery, from);
        if (at == std::string_view::npos) {
            return;
        }
        while (starts_[entry + 1] <= at) {
            ++entry;
        }
        const std::size_t begin = starts_[entry];
        const std::size_t end = starts_[entry + 1];
        // An occurrence that runs into the next entry is none: no later one in this entry fits
        // either, and an earlier one would have been found first.
        if (at + n <= end) {
            onMatch(static_cast<int>(entry), at == begin || all[at - 1] == ' ');
        }
        from = end;
    }
}

} // namespace zephorn
