#pragma once

#include <QObject>
#include <string>
#include <string_view>
#include <vector>

namespace zephorn {

class SongList;

// `text` (UTF-8) as the guest page compares it: letter case and accents ignored for every
// letter ("Björk", "BJORK" and "bjork" are one), letters that have no accent to take off written
// as their plain spelling ("ß" as "ss", "Æ" as "ae", "Ø" as "o"), runs of blanks as one blank.
std::string FoldForPartySearch(std::string_view text);

// The guest page's search over a song list: an entry matches when every word of the query
// occurs in it, folded as above. The folded texts are made at the first search after the list
// changed.
class PartySearch {
public:
    explicit PartySearch(const SongList& list);
    PartySearch(const PartySearch&) = delete;
    PartySearch& operator=(const PartySearch&) = delete;

    // The indexes of the first `limit` matching entries, in the list's order. An empty query (or
    // one of blanks only) matches nothing.
    std::vector<int> Find(std::string_view query, int limit);

private:
    void Refresh();

    const SongList& list_;
    std::vector<std::string> folded_;
    bool stale_ = true;
    QObject connections_; // the model connections end with it
};

} // namespace zephorn
