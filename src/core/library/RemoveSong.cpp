#include "core/library/RemoveSong.h"

#include "base/ErrorLog.h"
#include "base/StatusSink.h"
#include "core/library/GenreFilter.h"
#include "core/library/Library.h"
#include "core/library/TagBlock.h"

namespace zephorn {

namespace {

// Whether entry `at` of the song list exists and its song's artist is `artist`, case counted.
bool HasArtist(const SongList& songs, int at, const std::string& artist) {
    return at >= 0 && at < songs.Count() && songs.Objects(at)->Artist() == artist;
}

} // namespace

void RemoveSelectedSong(Library& library, const ErrorLog& log, StatusSink& status) {
    SongList& songs = library.SongsByName();
    const int i = songs.ItemIndex();
    if (i < 0) {
        return;
    }
    const Song* song = songs.Objects(i);
    const std::string artist = song->Artist();
    const std::string text = songs.Strings(i);

    SongList& artists = library.Artists();
    if (!HasArtist(songs, i + 1, artist) && !HasArtist(songs, i - 1, artist)) {
        if (artists.IndexOf(artist) == artists.ItemIndex()) {
            artists.SetItemIndex(-1);
            library.ArtistTitles().Clear();
        }
        artists.Delete(artists.IndexOf(artist));
    }
    status.ShowStatusMessage(text + " has been deleted from the Playlist...");
    try {
        // By the song: another song may have the same text (then shown once), and the filter
        // may show that other one.
        library.AllSongs().Delete(library.AllSongs().IndexOfSong(song));
        // A file that has gone tells no genre: then no genre entry is taken out.
        const TagBlock block = ReadTagBlock(song->FileName());
        if (block.IsSong()) {
            SongList& genres = library.SongGenres();
            genres.Delete(genres.IndexOf(GenreEntry(SongGenre(block))));
        }
    } catch (const std::exception&) {
        log.LogError("Error occured while removing song from playlist.");
    }
    songs.Delete(i);
    if (artists.ItemIndex() >= 0) {
        library.ShowArtistTitles();
    }
}

} // namespace zephorn
