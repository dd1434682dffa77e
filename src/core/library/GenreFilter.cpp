/*
 * Narrows the library's song list to chosen genre numbers, and restores it. The filter text is
 * parsed into a 256-bit set, each loaded song's tag is read again from its file, and the matching
 * songs are added in one bulk add before the library prepares the list. ProgressGuard keeps the
 * progress window shown for the whole rebuild. The other functions convert between genre numbers,
 * genre list entries, dialog ticks and filter text.
 */
#include "core/library/GenreFilter.h"

#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "base/ProgressSink.h"
#include "core/library/Library.h"
#include "core/library/SongList.h"
#include "core/library/TagBlock.h"

#include <bitset>
#include <charconv>
#include <string>
#include <vector>

namespace zephorn {

namespace {

// Hides the progress window when the rebuild ends, however it ends.
class ProgressGuard {
public:
    // Shows the window in the constructor and hides it in the destructor, so an exception out of
    // the rebuild also hides it; copying is deleted so it hides once.
    ProgressGuard(ProgressSink& progress, std::string_view caption, int maximum)
        : progress_(progress) {
        progress_.ShowProgress(caption, maximum);
    }
    ~ProgressGuard() { progress_.HideProgress(); }
    ProgressGuard(const ProgressGuard&) = delete;
    ProgressGuard& operator=(const ProgressGuard&) = delete;

private:
    ProgressSink& progress_;
};

// The numbers a filter text names; anything that is no number from 0 to 255 names none.
std::bitset<256> FilterNumbers(std::string_view text) {
    std::bitset<256> numbers;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        int value = -1;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
        // The whole item must be a number: "0,17," sets 0 and 17, while "abc", "-1", "300", " 5"
        // and empty items set nothing.
        if (error == std::errc() && end == item.data() + item.size() && value >= 0 && value < 256) {
            numbers.set(static_cast<std::size_t>(value));
        }
        text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    }
    return numbers;
}

} // namespace

int SongGenre(const TagBlock& block) noexcept {
    // Any other status gives kNoGenre, whatever the block holds.
    return block.Status() == TagBlock::kTagged ? block.Genre() : kNoGenre;
}

std::string GenreEntry(int genre) {
    return genre == kNoGenre ? std::string() : std::to_string(genre);
}

std::string GenreFilterText(const GenreTicks& ticked) {
    std::string text;
    for (int k = 0; k < kGenreCount; ++k) {
        if (ticked[static_cast<std::size_t>(k)]) {
            text.append(std::to_string(k)).push_back(',');
        }
    }
    return text;
}

GenreTicks GenresOfSongs(const SongList& genres) {
    GenreTicks present{};
    // Empty entries (kNoGenre) and numbers of 120 or more match no box and are skipped, which also
    // keeps the index in range.
    for (int i = 0; i < genres.Count(); ++i) {
        const std::string& entry = genres.Strings(i);
        int value = -1;
        const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
        if (error == std::errc() && end == entry.data() + entry.size() && value >= 0 &&
            value < kGenreBoxes) {
            present[static_cast<std::size_t>(value)] = true;
        }
    }
    return present;
}

void ApplyGenreFilter(Library& library, std::string_view filterText, ProgressSink& progress,
                      const ErrorLog& log) {
    const std::bitset<256> wanted = FilterNumbers(filterText);
    const SongList& all = library.AllSongs();
    SongList& songs = library.SongsByName();
    const ProgressGuard shown(progress, "Sorting Songs...", all.Count());
    songs.Clear();
    library.ArtistTitles().Clear(); // its artist may be filtered out; the next click fills it
    std::vector<std::string> unreadable;
    {
        const SongList::BulkAdd bulk(songs);
        for (int i = 0; i < all.Count(); ++i) {
            progress.SetProgressPosition(i);
            Song* song = all.Objects(i);
            int genre = kNoGenre;
            try {
                // The genre is read from the file each time, not taken from the genre list; only
                // IoError is caught, and any other exception leaves through the guard.
                genre = SongGenre(ReadTagBlock(song->FileName()));
            } catch (const IoError& e) {
                unreadable.push_back(std::string("Genre filter - ") + e.what());
            }
            // kNoGenre is tested first, because test() on -1 converted to size_t would throw
            // std::out_of_range.
            if (genre != kNoGenre && wanted.test(static_cast<std::size_t>(genre))) {
                songs.AddObject(all.Strings(i), song);
            }
        }
    }
    // Runs only after the bulk add's scope has closed.
    library.PrepareSongList();
    // Logged once the song list is whole: a log that cannot be written stops nothing above.
    for (const std::string& line : unreadable) {
        log.LogError(line);
    }
}

void RemoveGenreFilter(Library& library, ProgressSink& progress) {
    const ProgressGuard shown(progress, "Preparing Playlist...", library.AllSongs().Count());
    // Assign replaces the filtered list with every loaded song; the window gets a maximum, but no
    // position is set here.
    library.SongsByName().Assign(library.AllSongs());
    library.ArtistTitles().Clear();
    library.PrepareSongList();
}

} // namespace zephorn
