// The search match: the query on the first line, the song list's entries on the lines after it.
// The folded list must find exactly what a plain search of each folded entry finds, also after
// the list has changed.

#include "FuzzCheck.h"
#include "base/TextLines.h"
#include "core/library/Playlist.h"
#include "core/library/SongList.h"
#include "core/library/SortKey.h"
#include "core/search/SearchMatch.h"
#include "base/TextCodec.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace zephorn;

using Matches = std::vector<std::pair<int, bool>>;

// Entry by entry: the first occurrence of the query, and whether it starts a word.
Matches PlainSearch(const SongList& list, const std::string& query) {
    Matches matches;
    if (query.empty()) {
        return matches;
    }
    for (int i = 0; i < list.Count(); ++i) {
        const std::string entry = FoldForSearch(list.Strings(i));
        const std::size_t at = entry.find(query);
        if (at != std::string::npos) {
            matches.emplace_back(i, at == 0 || entry[at - 1] == ' ');
        }
    }
    return matches;
}

Matches FoldedSearch(FoldedSongList& folded, const std::string& query) {
    Matches matches;
    folded.ForEachMatch(query, [&](int i, bool wholeWord) { matches.emplace_back(i, wholeWord); });
    return matches;
}

void CheckFolding(std::string_view text) {
    const std::string folded = FoldForSearch(text);
    FUZZ_CHECK(IsValidUtf8(folded));
    FUZZ_CHECK(FoldForSearch(folded) == folded);
    if (IsValidUtf8(text)) {
        FUZZ_CHECK(folded.size() == text.size());
    }
    for (const char c : folded) {
        FUZZ_CHECK(c < 'A' || c > 'Z');
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [queryText, entries] = fuzz::SplitFirstLine(fuzz::AsText(data, size));
    CheckFolding(queryText);
    const std::string query = FoldForSearch(queryText);

    SongList list(SongList::Order::Sorted);
    for (const std::string_view entry : SplitLines(entries)) {
        CheckFolding(entry);
        list.Add(std::string(entry));
    }
    // A sorted list keeps its entries in the order of their sort keys.
    for (int i = 1; i < list.Count(); ++i) {
        FUZZ_CHECK(SortKey(list.Strings(i - 1)) <= SortKey(list.Strings(i)));
    }
    FoldedSongList folded(list);
    FUZZ_CHECK(FoldedSearch(folded, query) == PlainSearch(list, query));
    for (const auto& match : FoldedSearch(folded, query)) {
        FUZZ_CHECK(folded.Text(match.first) == list.Strings(match.first));
    }

    // The list changes under the folded copy: the first entry goes, the last is renamed after the
    // query, a new one comes in.
    if (list.Count() > 0) {
        list.Delete(0);
    }
    if (list.Count() > 0) {
        list.Put(list.Count() - 1, std::string(queryText) + " x");
    }
    list.Add("x " + std::string(queryText));
    FUZZ_CHECK(FoldedSearch(folded, query) == PlainSearch(list, query));
    return 0;
}
