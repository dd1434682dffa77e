#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zephorn {

class ErrorLog;
class Library;
class ProgressSink;
class SongList;
class TagBlock;

// The genre filter narrows the song list to the songs whose genre number the host has ticked.
// The genre dialog has one box per number 0 to 119; only 0 to 114 have a name and count.
inline constexpr int kGenreBoxes = 120;
using GenreTicks = std::array<bool, kGenreBoxes>;

// A song's genre number: byte 127 of its block when the block is an ID3v1 tag; kNoGenre for a
// file without a tag, a missing file or anything else that is no tag (their last bytes are
// audio or nothing at all, not a genre).
inline constexpr int kNoGenre = -1;
int SongGenre(const TagBlock& block) noexcept;
// The text of a song's entry in the genre list (Library::SongGenres): the number in decimal,
// or empty for kNoGenre, which no box matches.
std::string GenreEntry(int genre);

// The ticked numbers among 0 to 114, each in decimal followed by a comma, in ascending order:
// "0,17," for Blues and Rock; empty when none is ticked.
std::string GenreFilterText(const GenreTicks& ticked);

// Which of the numbers 0 to 119 at least one loaded song has, read from the genre list.
GenreTicks GenresOfSongs(const SongList& genres);

// Rebuilds the song list from every loaded song (Library::AllSongs), keeping the songs whose
// genre, read again from their files now, is one of the numbers of `filterText`; then prepares
// the list (duplicates, artists). A song file that cannot be read counts as having no genre and
// is logged with one line; a file without a tag or gone has no genre. The progress window shows
// "Sorting Songs..." and is hidden at the end, however the rebuild ends.
void ApplyGenreFilter(Library& library, std::string_view filterText, ProgressSink& progress,
                      const ErrorLog& log);
// Takes the filter away: the song list holds every loaded song again ("Preparing Playlist...").
void RemoveGenreFilter(Library& library, ProgressSink& progress);

} // namespace zephorn
