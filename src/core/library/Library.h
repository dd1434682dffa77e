#pragma once

#include "core/library/SongList.h"
#include "core/library/SongTable.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zephorn {

class ProgressSink;
class SettingsFile;
struct Settings;

// The song library: the song table, the lists that show it, and the loads, views and saves that
// work on them. Runs on the user-interface thread; a load runs to its end in the caller.
class Library {
public:
    Library(Settings& settings, const SettingsFile& settingsFile, ProgressSink& progress);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Calls out to the rest of the program; each may be left empty.
    struct Hooks {
        std::function<void()> stopPlaybackTimer; // a load is about to clear the whole queue
        std::function<void()> stopPlayer;        // a new playlist stops what plays
        std::function<void()> loadTagEditor;     // the selected song should show in the editor
        std::function<void()> songsAvailable;    // the song list holds a song: Skip can work
        std::function<void()> songListReplaced;  // a load or a new playlist emptied the lists
        // A load that went through tells the host something it should know (song files it
        // skipped); shown as a status message.
        std::function<void(std::string_view)> announce;
    };
    Hooks& Callbacks() noexcept { return hooks_; }

    // The song table owns every song; the lists below hold pointers into it. The main window
    // shows each list in a view whose objectName is given here.
    SongTable& Songs() noexcept { return songs_; }
    // The song list: the songs, sorted by display name (LBFilename).
    SongList& SongsByName() noexcept { return songsByName_; }
    // Every loaded song, in load order; not shown (LBBackup).
    SongList& AllSongs() noexcept { return allSongs_; }
    // Artist names, each once (lbArtist).
    SongList& Artists() noexcept { return artists_; }
    // The titles of the artist selected in Artists() (lbTitle).
    SongList& ArtistTitles() noexcept { return artistTitles_; }
    // The genre number of each loaded song, in load order, with its song (lbAllGenres); empty for
    // a song without a tag (GenreEntry).
    SongList& SongGenres() noexcept { return songGenres_; }
    // The play queue; entry 0 plays (LBQueue). PlayQueue keeps its rules.
    SongList& QueueList() noexcept { return queueList_; }

    // Turns one path into a song, or drops it silently when it names no song file.
    // Throws IoError when the file exists but cannot be read.
    void AddSong(const std::string& path);
    // Names `song` again from the file at `path` after its tag changed: the song's own entries
    // in the song list and the unfiltered list get its new name in their places (the sorted
    // song list is not sorted again), its genre entry the new genre. A path that names no song
    // file changes nothing. Throws IoError when the file exists but cannot be read.
    void RefreshSongFromTag(Song& song, const std::string& path);

    // Every load below reads all of its song files before it changes anything:
    // - a song file that exists but cannot be read (no permission, a socket or an absent device,
    //   a file that shrank while it was read) is skipped like a missing one, with one line in
    //   the error log; when the load has gone through, the host is told how many were skipped
    //   (Hooks::announce);
    // - a load that finds no song changes nothing (library, queue, timer, song count, settings)
    //   and throws Error with a message that says so;
    // - the progress window is hidden at the end, also when the load throws.

    // The playlist loaders. A playlist that cannot be read throws IoError before anything
    // changes (the progress window is not shown). Otherwise each empties the library and loads
    // the songs the playlist names.
    void OpenPlaylist(const std::string& path); // and remembers it in the settings
    void LoadCommandLinePlaylist(const std::string& path);
    void LoadRecentPlaylist(const std::string& path); // completes relative lines

    // Adds the song files at `paths`, in their order, to the library as it is: nothing is
    // cleared, the queue and the settings stay, the song count goes on from where it stands.
    // No paths: nothing happens.
    void AddFiles(const std::vector<std::string>& paths);
    // Replaces the library with the song files of `folder` (ListSongFiles: by name, sub-folders
    // not entered; with `Subfolders::Included`, ListSongFilesWithSubfolders) and remembers the
    // folder as "Last MP3 File Directory Used", writing the settings file. Stops the playback
    // timer and clears the whole queue; what plays plays on.
    // Throws, with nothing changed: IoError when the folder cannot be listed, Error "No songs to
    // add in this directory" when it holds no song, IoError when the settings file cannot be
    // written.
    enum class Subfolders { Left, Included };
    void LoadDirectory(const std::string& folder, Subfolders subfolders = Subfolders::Left);

    // Drops repeated entries of the song list and fills the artist list.
    void PrepareSongList();
    void RemoveAdjacentDuplicates() { songsByName_.RemoveAdjacentDuplicates(); }
    // Fills the title list with the songs of the selected artist.
    void ShowArtistTitles();

    // Clicks in the lists, after the list's selection has changed.
    void SongListClicked();  // in SongsByName: the artist view follows
    void TitleListClicked(); // in ArtistTitles: the song list follows
    // Flips between the song list and the artist view and saves the choice.
    void ToggleLists();

    // Writes the song list as an M3U playlist and remembers it in the settings. Throws IoError.
    void SavePlaylist(const std::string& path);
    // Writes the song list to `path` with no setting changed. Throws IoError.
    void SaveRecentPlaylist(const std::string& path) const;
    // Stops playing and empties the queue and every list; the song table stays.
    void NewPlaylist();

private:
    enum class QueueRule { KeepPlayingEntry, ClearAll };
    // A song read from its file, not in the library yet.
    struct ReadSong {
        std::unique_ptr<Song> song;
        int genre; // SongGenre
    };
    // What a load found before it changed anything.
    struct Batch {
        std::vector<ReadSong> songs;
        int skipped = 0; // song files that exist but could not be read
    };

    void EmptyLibrary(QueueRule rule);
    // Reads the song files at `paths` in their order: files that are no song are dropped, files
    // that cannot be read are skipped and logged. The progress bar stands at every twentieth
    // song found, counted on from `countBefore`.
    Batch ReadSongs(std::vector<std::string> paths, int countBefore);
    // Puts the songs of `batch` into the table (in the next slots) and the lists, then
    // PrepareSongList.
    void AddToLibrary(Batch& batch);
    void TellSkipped(const Batch& batch);
    void LoadPlaylistFile(const std::string& path, QueueRule rule, bool completeRelativeLines);

    Settings& settings_;
    const SettingsFile& settingsFile_;
    ProgressSink& progress_;
    Hooks hooks_;

    SongTable songs_;
    SongList songsByName_{SongList::Order::Sorted};
    SongList allSongs_{SongList::Order::Unsorted};
    SongList artists_{SongList::Order::Sorted};
    SongList artistTitles_{SongList::Order::Sorted};
    SongList songGenres_{SongList::Order::Unsorted};
    SongList queueList_{SongList::Order::Unsorted};
};

} // namespace zephorn
