/*
 * Builds and keeps the song library. Each load first reads all of its song files into a Batch, and
 * only when at least one song was found does it empty the lists, restart the song table and add
 * the batch, so a load that finds nothing leaves everything as it was. AddToLibrary puts each song
 * into the table and then, under one display name, into the sorted song list, the load-order list
 * and the genre list; PrepareSongList then rebuilds the artist list from the song list. The title
 * list is rebuilt from the song list whenever an artist is shown, and hooks tell the host when to
 * stop playback, refresh the editor or enable skipping. Settings changes are made on a copy,
 * written, and only then assigned to settings_.
 */
#include "core/library/Library.h"

#include "base/AsciiCase.h"
#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "base/FileIo.h"
#include "base/ProgressSink.h"
#include "base/TextCodec.h"
#include "base/TextLines.h"
#include "core/library/FolderSongs.h"
#include "core/library/GenreFilter.h"
#include "core/library/Playlist.h"
#include "core/library/SongNames.h"
#include "core/library/SongTags.h"
#include "core/library/TagBlock.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsFile.h"

#include <unordered_set>

namespace zephorn {

namespace {

// The bar moves only when the running song count is a multiple of this: a load of 45 songs moves
// it at 20 and at 40.
constexpr int kProgressStep = 20;

// Every hook may be left empty, and calling an empty std::function throws std::bad_function_call,
// so each call goes through this check.
void Call(const std::function<void()>& hook) {
    if (hook) {
        hook();
    }
}

// Hides the progress window when a load ends, however it ends.
class ProgressShown {
public:
    ProgressShown(ProgressSink& progress, std::string_view caption, std::size_t items)
        : progress_(progress) {
        // The bar's range is one more than the item count, e.g. 11 steps for a playlist of 10
        // lines.
        progress_.ShowProgress(caption, static_cast<int>(items) + 1);
    }
    ~ProgressShown() { Hide(); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;
    // shown_ lets a load hide the window early and still have the destructor run without a second
    // HideProgress.
    void Hide() {
        if (shown_) {
            shown_ = false;
            progress_.HideProgress();
        }
    }

private:
    ProgressSink& progress_;
    bool shown_ = true;
};

std::string SongFiles(int count) {
    // 1 gives "1 song file" and 3 gives "3 song files".
    return std::to_string(count) + (count == 1 ? " song file" : " song files");
}

// The message of a load that found no song: nothing was changed.
std::string NothingLoaded(std::string message, int skipped) {
    // With skipped = 2 the message gains " 2 song files could not be read (see zephornlog.txt).";
    // with 0 it is returned as given.
    if (skipped > 0) {
        message.append(" ")
            .append(SongFiles(skipped))
            .append(" could not be read (see zephornlog.txt).");
    }
    return message;
}

// Artist and title from the ID3v1 tag where it has them; in a file without an ID3v1 tag, from
// its ID3v2 tag; from the file name otherwise. The album from the ID3v1 tag.
void NameSong(Song& song, const SongTags& tags, const std::string& path) {
    std::string artist;
    std::string title;
    if (tags.block.Status() == TagBlock::kTagged) {
        artist = CollapseSpaces(tags.block.Artist());
        title = CollapseSpaces(tags.block.Title());
    } else if (tags.id3v2) {
        artist = CollapseSpaces(tags.id3v2->artist);
        title = CollapseSpaces(tags.id3v2->title);
    }
    // Each name still missing is taken separately from the file name, so a tag with only a title
    // keeps it and gets its artist from the name. An ID3v1 field that is blank is not filled from
    // the ID3v2 tag.
    if (artist.empty() || title.empty()) {
        const std::string bare = BareName(path);
        if (artist.empty()) {
            artist = CollapseSpaces(ArtistFromName(bare));
        }
        if (title.empty()) {
            title = CollapseSpaces(TitleFromName(bare));
        }
    }
    song.SetArtist(std::move(artist));
    song.SetTitle(std::move(title));
    // A file without an ID3v1 tag gets an empty album, which replaces any album the song had
    // before.
    song.SetAlbum(tags.block.Status() == TagBlock::kTagged ? tags.block.Album()
                                                           : std::string_view());
}

} // namespace

Library::Library(Settings& settings, const SettingsFile& settingsFile, ProgressSink& progress)
    : settings_(settings), settingsFile_(settingsFile), progress_(progress) {}

// The lists hold pointers into the song table, so they are all cleared before the table releases
// its songs.
Library::~Library() {
    for (SongList* list :
         {&songsByName_, &allSongs_, &artists_, &artistTitles_, &songGenres_, &queueList_}) {
        list->Clear();
    }
    songs_.ReleaseSongs();
}

void Library::AddSong(const std::string& path) {
    // ReadSongTags may throw IoError, which leaves this method before anything is stored.
    const SongTags tags = ReadSongTags(path);
    const TagBlock& block = tags.block;
    if (block.IsSong()) {
        Song& song = songs_.Store(path);
        NameSong(song, tags, path);
        std::string name = DisplayName(song);
        songsByName_.AddObject(name, &song);
        allSongs_.AddObject(std::move(name), &song);
        songGenres_.AddObject(GenreEntry(SongGenre(block)), &song);
        // Progress here counts the whole table, because a single added song goes straight into it.
        if (songs_.SongCount() % kProgressStep == 0) {
            progress_.SetProgressPosition(songs_.SongCount());
        }
    }
    // Only an accepted song can make the list non-empty, so telling once per first song is enough.
    if (block.IsSong() && songsByName_.Count() == 1) {
        Call(hooks_.songsAvailable);
    }
}

void Library::RefreshSongFromTag(Song& song, const std::string& path) {
    const SongTags tags = ReadSongTags(path);
    if (!tags.block.IsSong()) {
        return;
    }
    NameSong(song, tags, path);
    // The song's own entries, wherever they stand; a namesake keeps its entries as they are.
    std::string name = DisplayName(song);
    // Entries are found by pointer, not by name, so a namesake keeps its entry. Put keeps the
    // position, and the sorted list is not sorted again.
    if (const int i = songsByName_.IndexOfSong(&song); i != -1) {
        songsByName_.Put(i, name);
    }
    if (const int i = allSongs_.IndexOfSong(&song); i != -1) {
        allSongs_.Put(i, std::move(name));
    }
    if (const int i = songGenres_.IndexOfSong(&song); i != -1) {
        songGenres_.Put(i, GenreEntry(SongGenre(tags.block)));
    }
}

void Library::EmptyLibrary(QueueRule rule) {
    for (SongList* list : {&songsByName_, &artists_, &artistTitles_, &songGenres_, &allSongs_}) {
        list->Clear();
    }
    if (rule == QueueRule::KeepPlayingEntry) {
        // Deleting from the back down to index 1 keeps entry 0, the one that plays, and leaves the
        // lower indices valid while it runs.
        for (int i = queueList_.Count() - 1; i >= 1; --i) {
            queueList_.Delete(i);
        }
    } else {
        // Clearing the whole queue removes the playing entry, so the timer is stopped first.
        Call(hooks_.stopPlaybackTimer);
        queueList_.Clear();
    }
    Call(hooks_.songListReplaced);
}

Library::Batch Library::ReadSongs(std::vector<std::string> paths, int countBefore) {
    Batch batch;
    batch.songs.reserve(paths.size());
    for (std::string& path : paths) {
        SongTags tags;
        // Only IoError is caught and counted as skipped; any other exception leaves the load
        // before anything changes.
        try {
            tags = ReadSongTags(path);
        } catch (const IoError& e) {
            ++batch.skipped;
            settingsFile_.Log().LogError(std::string("Song file skipped - ") + e.what());
            continue;
        }
        if (!tags.block.IsSong()) {
            continue;
        }
        auto song = std::make_unique<Song>(std::move(path));
        // The path has been moved into the Song, so the name is taken from the song's FileName.
        NameSong(*song, tags, song->FileName());
        batch.songs.push_back({std::move(song), SongGenre(tags.block)});
        // Counting goes on from countBefore: with 35 songs already in the table, the fifth new
        // song makes 40 and moves the bar.
        const int count = countBefore + static_cast<int>(batch.songs.size());
        if (count % kProgressStep == 0) {
            progress_.SetProgressPosition(count);
        }
    }
    return batch;
}

void Library::AddToLibrary(Batch& batch) {
    const int added = static_cast<int>(batch.songs.size());
    // The three lists are reserved for the whole batch before any song is added.
    songsByName_.Reserve(songsByName_.Count() + added);
    allSongs_.Reserve(allSongs_.Count() + added);
    songGenres_.Reserve(songGenres_.Count() + added);
    {
        const SongList::BulkAdd bulkSongs(songsByName_);
        const SongList::BulkAdd bulkBackup(allSongs_);
        const SongList::BulkAdd bulkGenres(songGenres_);
        for (ReadSong& read : batch.songs) {
            Song& song = songs_.Adopt(std::move(read.song));
            std::string name = DisplayName(song);
            songsByName_.AddObject(name, &song);
            allSongs_.AddObject(std::move(name), &song);
            songGenres_.AddObject(GenreEntry(read.genre), &song);
        }
    }
    PrepareSongList();
    if (songsByName_.Count() > 0) {
        Call(hooks_.songsAvailable);
    }
}

void Library::TellSkipped(const Batch& batch) {
    if (batch.skipped > 0 && hooks_.announce) {
        hooks_.announce(SongFiles(batch.skipped) +
                        (batch.skipped == 1 ? " could not be read and was skipped"
                                            : " could not be read and were skipped") +
                        " (see zephornlog.txt)");
    }
}

void Library::LoadPlaylistFile(const std::string& path, QueueRule rule,
                               bool completeRelativeLines) {
    // The playlist is read before ProgressShown is built, so a playlist that cannot be read throws
    // before the window shows.
    const std::string content = ReadWholeFile(path);
    const std::vector<std::string_view> lines = SplitLines(content);
    std::vector<std::string> paths;
    paths.reserve(lines.size());
    for (const std::string_view line : lines) {
        paths.push_back(completeRelativeLines
                            ? CompleteRecentLine(line, settings_.LastPlaylistDirectoryUsed)
                            : std::string(line));
    }
    // The bar's range is counted from all lines, including those that name no song.
    ProgressShown progress(progress_, "Loading Playlist...", lines.size());
    Batch batch = ReadSongs(std::move(paths), 0);
    // The throw comes before EmptyLibrary, so the old library, queue and song count stay.
    if (batch.songs.empty()) {
        throw Error(NothingLoaded("No songs could be loaded from " + Utf8Text(path) +
                                      "; the song list is unchanged.",
                                  batch.skipped));
    }
    EmptyLibrary(rule);
    songs_.StartOver();
    AddToLibrary(batch);
    // The window is hidden before the skip message is announced; the destructor then does nothing.
    progress.Hide();
    TellSkipped(batch);
}

void Library::OpenPlaylist(const std::string& path) {
    LoadPlaylistFile(path, QueueRule::KeepPlayingEntry, false);
    // If writing the settings throws, settings_ keeps its old values, although the library has
    // already been replaced.
    Settings remembered = settings_;
    remembered.LastPlaylistDirectoryUsed = DirectoryOf(path);
    remembered.LastPlaylistOpened = path;
    settingsFile_.writeToFile(remembered);
    settings_ = std::move(remembered);
}

void Library::LoadCommandLinePlaylist(const std::string& path) {
    LoadPlaylistFile(path, QueueRule::KeepPlayingEntry, false);
}

void Library::LoadRecentPlaylist(const std::string& path) {
    // Relative lines are completed against LastPlaylistDirectoryUsed, and the whole queue is
    // cleared, including what plays.
    LoadPlaylistFile(path, QueueRule::ClearAll, true);
}

void Library::AddFiles(const std::vector<std::string>& paths) {
    if (paths.empty()) {
        return;
    }
    ProgressShown progress(progress_, "Loading Files...", paths.size());
    // Neither EmptyLibrary nor StartOver is called, so the new songs take the next table slots and
    // progress counts on from the current song count.
    Batch batch = ReadSongs(paths, songs_.SongCount());
    if (batch.songs.empty()) {
        throw Error(NothingLoaded(
            "None of the chosen files could be loaded as a song; the song list is unchanged.",
            batch.skipped));
    }
    AddToLibrary(batch);
    progress.Hide();
    TellSkipped(batch);
}

void Library::LoadDirectory(const std::string& folder, Subfolders subfolders) {
    const std::vector<std::string> names = subfolders == Subfolders::Included
                                               ? ListSongFilesWithSubfolders(folder).songFiles
                                               : ListSongFiles(folder);
    if (const auto refusal = CheckFolderHasSongs(names)) {
        throw Error(std::string(*refusal));
    }
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const std::string& name : names) {
        paths.push_back(SongPathIn(folder, name));
    }
    ProgressShown progress(progress_, "Loading Directory...", names.size());
    Batch batch = ReadSongs(std::move(paths), 0);
    if (batch.songs.empty()) {
        throw Error(NothingLoaded(std::string(kNoSongsInFolderMessage), batch.skipped));
    }
    // The settings are written before EmptyLibrary, so a failed write throws with the library
    // unchanged.
    Settings remembered = settings_;
    remembered.LastMP3FileDirectoryUsed = folder;
    settingsFile_.writeToFile(remembered);
    settings_ = std::move(remembered);
    EmptyLibrary(QueueRule::ClearAll);
    songs_.StartOver();
    AddToLibrary(batch);
    progress.Hide();
    TellSkipped(batch);
}

void Library::PrepareSongList() {
    // Duplicates are dropped before the artists are gathered, so the artist list is built only
    // from the entries that remain.
    RemoveAdjacentDuplicates();
    artists_.Clear();
    progress_.RestartProgress("Preparing Playlist...", songsByName_.Count());
    // An artist is listed once, ignoring letter case; the first met in song list order stays.
    std::unordered_set<std::string> seen;
    const SongList::BulkAdd bulk(artists_);
    for (int i = 0; i < songsByName_.Count(); ++i) {
        const std::string& artist = songsByName_.Objects(i)->Artist();
        // The set holds lowercased names, so "Abba" after "ABBA" fails to insert and is not listed
        // again.
        if (seen.insert(AsciiLower(artist)).second) {
            artists_.Add(artist);
        }
        progress_.SetProgressPosition(i);
    }
}

void Library::ShowArtistTitles() {
    // The title list is cleared first, so with no artist selected it stays empty.
    artistTitles_.Clear();
    if (artists_.ItemIndex() < 0) {
        return;
    }
    const std::string selected = artists_.Strings(artists_.ItemIndex());
    {
        const SongList::BulkAdd bulk(artistTitles_);
        for (int i = 0; i < songsByName_.Count(); ++i) {
            Song* song = songsByName_.Objects(i);
            // Artists are compared ignoring case, as the artist list merged them, so songs of
            // "Abba" and "ABBA" all show under the one entry.
            if (EqualsIgnoringCase(song->Artist(), selected)) {
                artistTitles_.AddObject(song->Title(), song);
            }
        }
    }
    // The editor is reloaded only when the song list has a selection to show.
    if (songsByName_.ItemIndex() >= 0) {
        Call(hooks_.loadTagEditor);
    }
}

void Library::SongListClicked() {
    if (songsByName_.ItemIndex() < 0) {
        return;
    }
    const Song* song = songsByName_.Objects(songsByName_.ItemIndex());
    // The artist list is selected by the song's artist before ShowArtistTitles, which fills the
    // titles of that selection.
    artists_.SetItemIndex(artists_.IndexOf(song->Artist()));
    ShowArtistTitles();
    artistTitles_.SetItemIndex(artistTitles_.IndexOf(song->Title()));
    Call(hooks_.loadTagEditor);
}

void Library::TitleListClicked() {
    if (artistTitles_.ItemIndex() < 0) {
        return;
    }
    const Song* song = artistTitles_.Objects(artistTitles_.ItemIndex());
    // The song-list entry is found by its display name, not by pointer.
    songsByName_.SetItemIndex(songsByName_.IndexOf(DisplayName(*song)));
    Call(hooks_.loadTagEditor);
}

void Library::ToggleLists() {
    // The flip is made in settings_ itself and then written to the settings file.
    settings_.SortByArtist = !settings_.SortByArtist;
    settingsFile_.writeToFile(settings_);
}

void Library::SavePlaylist(const std::string& path) {
    // The playlist is written first, so the settings remember the path only after writing it did
    // not throw.
    WriteFileAtomically(path, FormatPlaylist(songsByName_));
    Settings remembered = settings_;
    remembered.LastPlaylistDirectoryUsed = DirectoryOf(path);
    remembered.LastPlaylistOpened = path;
    settingsFile_.writeToFile(remembered);
    settings_ = std::move(remembered);
}

void Library::SaveRecentPlaylist(const std::string& path) const {
    // FormatRecentPlaylist puts the current folder in front of relative paths, and
    // LoadRecentPlaylist completes relative lines when reading them back.
    WriteFileAtomically(path, FormatRecentPlaylist(songsByName_));
}

void Library::NewPlaylist() {
    // The timer and the player are stopped before the queue they play from is cleared.
    Call(hooks_.stopPlaybackTimer);
    Call(hooks_.stopPlayer);
    queueList_.Clear();
    songGenres_.Clear();
    for (SongList* list : {&songsByName_, &artists_, &artistTitles_, &allSongs_}) {
        list->Clear();
    }
    Call(hooks_.songListReplaced);
}

} // namespace zephorn
