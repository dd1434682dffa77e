/*
 * Keeps the song library. Songs are stored in songs_, and the lists hold pointers to them: file
 * names with a backup copy, artists, titles, genres and the play queue. Every load empties the
 * lists first, then passes each path through AddSong inside bulk-add scopes, then calls
 * PrepareSongList to remove duplicates and build the artist list. RunLoad and AddFiles hide the
 * progress display whether loading succeeds or throws. The click handlers keep the file, artist
 * and title lists on the same song and call the tag-editor hook. A hook that is not set is
 * skipped.
 */
#include "library/Library.h"

#include "library/FolderSongs.h"
#include "library/Playlist.h"
#include "library/ProgressSink.h"
#include "library/SongNames.h"
#include "library/TagBlock.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "shell/Errors.h"
#include "shell/FileIo.h"

#include <unordered_set>

namespace zephorn {

namespace {

// Progress is reported every 20 songs, at 20, 40 and so on, rather than for each one.
constexpr int kProgressStep = 20;

void Call(const std::function<void()>& hook) {
    if (hook) {
        hook();
    }
}

// Artist and title from the tag where it has them, from the file name otherwise.
void NameSong(TSong& song, const TagBlock& block, const std::string& path) {
    // Artist and title fall back to the file name separately. A tag with a title but a blank
    // artist gives the artist from the name and keeps the title from the tag.
    std::string artist;
    std::string title;
    if (block.Status() == TagBlock::kTagged) {
        artist = CollapseSpaces(block.Artist());
        title = CollapseSpaces(block.Title());
    }
    if (artist.empty() || title.empty()) {
        const std::string bare = BareName(path);
        if (artist.empty()) {
            artist = CollapseSpaces(ArtistFromName(bare));
        }
        if (title.empty()) {
            title = CollapseSpaces(TitleFromName(bare));
        }
    }
    song.SetArtist(artist);
    song.SetTitle(title);
}

} // namespace

Library::Library(Settings& settings, const SettingsFile& settingsFile, ProgressSink& progress)
    : settings_(settings), settingsFile_(settingsFile), progress_(progress) {}

Library::~Library() {
    for (SongList* list :
         {&lbFilename_, &lbBackup_, &lbArtist_, &lbTitle_, &lbAllGenres_, &lbQueue_}) {
        list->Clear();
    }
    songs_.ReleaseSongs();
}

void Library::AddSong(const std::string& path) {
    const TagBlock block = ReadTagBlock(path);
    // A path that is not a song is skipped without error.
    if (block.IsSong()) {
        TSong& song = songs_.Store(path);
        NameSong(song, block, path);
        std::string name = DisplayName(song);
        // Both lists hold the address of the stored song, not a copy.
        lbFilename_.AddObject(name, &song);
        lbBackup_.AddObject(std::move(name), &song);
        // One entry per accepted song, with the tag's genre number written in decimal.
        lbAllGenres_.Add(std::to_string(block.Genre()));
        if (songs_.SongCount() % kProgressStep == 0) {
            progress_.SetProgressPosition(songs_.SongCount());
        }
    }
    // Only an accepted song can make the list non-empty, so telling once per first song is enough.
    if (block.IsSong() && lbFilename_.Count() == 1) {
        Call(hooks_.songsAvailable);
    }
}

void Library::RefreshSongFromTag(TSong& song, const std::string& path) {
    // The index is looked up before the song is renamed, because the list still holds the old
    // display name.
    const int i = lbFilename_.IndexOf(DisplayName(song));
    const TagBlock block = ReadTagBlock(path);
    if (!block.IsSong()) {
        return;
    }
    NameSong(song, block, path);
    // If the song is not in the file name list, only the song itself is renamed. The backup list
    // is not touched here.
    if (i != -1) {
        lbFilename_.Put(i, DisplayName(song));
    }
}

void Library::EmptyLibrary(QueueRule rule) {
    for (SongList* list : {&lbFilename_, &lbArtist_, &lbTitle_, &lbAllGenres_, &lbBackup_}) {
        list->Clear();
    }
    if (rule == QueueRule::KeepPlayingEntry) {
        // Deleting from the end keeps entry 0, the song playing. A queue of 4 loses entries 3, 2
        // and 1; an empty queue or a queue of one is left as it is.
        for (int i = lbQueue_.Count() - 1; i >= 1; --i) {
            lbQueue_.Delete(i);
        }
    } else {
        // The playback timer is stopped before the queue it reads is cleared.
        Call(hooks_.stopPlaybackTimer);
        lbQueue_.Clear();
    }
}

void Library::RunLoad(QueueRule rule, const std::function<void()>& load) {
    EmptyLibrary(rule);
    try {
        load();
    } catch (...) {
        progress_.HideProgress();
        throw;
    }
    progress_.HideProgress();
}

void Library::LoadPlaylistFile(const std::string& path, bool completeRelativeLines) {
    const std::string content = ReadWholeFile(path);
    const std::vector<std::string_view> lines = SplitLines(content);
    // One step more than the number of lines.
    progress_.ShowProgress("Loading Playlist...", static_cast<int>(lines.size()) + 1);
    songs_.StartOver();
    {
        // This block closes the bulk-add scopes before PrepareSongList reads lbFilename_.
        const SongList::BulkAdd bulkSongs(lbFilename_);
        const SongList::BulkAdd bulkBackup(lbBackup_);
        const SongList::BulkAdd bulkGenres(lbAllGenres_);
        std::string line;
        for (const std::string_view raw : lines) {
            if (completeRelativeLines) {
                // Relative lines are completed against the last playlist directory used.
                line = CompleteRecentLine(raw, settings_.LastPlaylistDirectoryUsed);
            } else {
                line.assign(raw);
            }
            AddSong(line);
        }
    }
    PrepareSongList();
}

void Library::OpenPlaylist(const std::string& path) {
    RunLoad(QueueRule::KeepPlayingEntry, [&] {
        LoadPlaylistFile(path, false);
        // Settings change only after the load returns, so a failed load leaves them as they were.
        settings_.LastPlaylistDirectoryUsed = DirectoryOf(path);
        settings_.LastPlaylistOpened = path;
        settingsFile_.writeToFile(settings_);
    });
}

void Library::LoadCommandLinePlaylist(const std::string& path) {
    // Unlike OpenPlaylist, this load records nothing in the settings.
    RunLoad(QueueRule::KeepPlayingEntry, [&] { LoadPlaylistFile(path, false); });
}

void Library::LoadRecentPlaylist(const std::string& path) {
    // Clears the queue too, and completes relative lines.
    RunLoad(QueueRule::ClearAll, [&] { LoadPlaylistFile(path, true); });
}

void Library::AddSongsInBulk(const std::vector<std::string>& paths) {
    {
        const SongList::BulkAdd bulkSongs(lbFilename_);
        const SongList::BulkAdd bulkBackup(lbBackup_);
        const SongList::BulkAdd bulkGenres(lbAllGenres_);
        for (const std::string& path : paths) {
            AddSong(path);
        }
    }
    PrepareSongList();
}

void Library::AddFiles(const std::vector<std::string>& paths) {
    // An empty selection shows no progress. AddFiles never empties the library: it appends.
    if (paths.empty()) {
        return;
    }
    progress_.ShowProgress("Loading Files...", static_cast<int>(paths.size()) + 1);
    try {
        AddSongsInBulk(paths);
    } catch (...) {
        progress_.HideProgress();
        throw;
    }
    progress_.HideProgress();
}

void Library::LoadDirectory(const std::string& folder) {
    const std::vector<std::string> names = ListSongFiles(folder);
    // The refusal is thrown before anything is cleared or saved.
    if (const auto refusal = CheckFolderHasSongs(names)) {
        throw Error(std::string(*refusal));
    }
    // The folder is saved before loading, so it is recorded even if the load later throws.
    settings_.LastMP3FileDirectoryUsed = folder;
    settingsFile_.writeToFile(settings_);
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const std::string& name : names) {
        paths.push_back(SongPathIn(folder, name));
    }
    RunLoad(QueueRule::ClearAll, [&] {
        progress_.ShowProgress("Loading Directory...", static_cast<int>(names.size()) + 1);
        songs_.StartOver();
        AddSongsInBulk(paths);
    });
}

void Library::PrepareSongList() {
    // Duplicates are removed before the artist list is built from what remains.
    RemoveAdjacentDuplicates();
    lbArtist_.Clear();
    progress_.RestartProgress("Preparing Playlist...", lbFilename_.Count());
    // An artist is listed once, ignoring letter case; the first met in song list order stays.
    std::unordered_set<std::string> seen;
    const SongList::BulkAdd bulk(lbArtist_);
    for (int i = 0; i < lbFilename_.Count(); ++i) {
        const std::string& artist = lbFilename_.Objects(i)->Artist();
        // Artists are matched on the ASCII-lowercased name. With "ABBA" met first and then "Abba",
        // only "ABBA" is listed.
        if (seen.insert(AsciiLower(artist)).second) {
            lbArtist_.Add(artist);
        }
        progress_.SetProgressPosition(i);
    }
}

void Library::ShowArtistTitles() {
    lbTitle_.Clear();
    // With no artist selected, the title list stays empty.
    if (lbArtist_.ItemIndex() < 0) {
        return;
    }
    const std::string selected = lbArtist_.Strings(lbArtist_.ItemIndex());
    {
        const SongList::BulkAdd bulk(lbTitle_);
        for (int i = 0; i < lbFilename_.Count(); ++i) {
            TSong* song = lbFilename_.Objects(i);
            // Matches ignoring case, as the artist list was built, so every spelling of the artist
            // is listed.
            if (EqualsIgnoringCase(song->Artist(), selected)) {
                lbTitle_.AddObject(song->Title(), song);
            }
        }
    }
    // The hook runs only if a song is selected in the file name list.
    if (lbFilename_.ItemIndex() >= 0) {
        Call(hooks_.loadTagEditor);
    }
}

void Library::SongListClicked() {
    if (lbFilename_.ItemIndex() < 0) {
        return;
    }
    const TSong* song = lbFilename_.Objects(lbFilename_.ItemIndex());
    lbArtist_.SetItemIndex(lbArtist_.IndexOf(song->Artist()));
    ShowArtistTitles();
    lbTitle_.SetItemIndex(lbTitle_.IndexOf(song->Title()));
    // Because a song is selected, ShowArtistTitles has already called this hook once. This call
    // comes after the title selection is set.
    Call(hooks_.loadTagEditor);
}

void Library::TitleListClicked() {
    if (lbTitle_.ItemIndex() < 0) {
        return;
    }
    const TSong* song = lbTitle_.Objects(lbTitle_.ItemIndex());
    // The song is found in the file name list by its display name.
    lbFilename_.SetItemIndex(lbFilename_.IndexOf(DisplayName(*song)));
    Call(hooks_.loadTagEditor);
}

void Library::ToggleLists() {
    // Only flips the setting and saves it; no list is rebuilt here.
    settings_.SortByArtist = !settings_.SortByArtist;
    settingsFile_.writeToFile(settings_);
}

void Library::SavePlaylist(const std::string& path) {
    WriteFileAtomically(path, FormatPlaylist(lbFilename_));
    settings_.LastPlaylistDirectoryUsed = DirectoryOf(path);
    settings_.LastPlaylistOpened = path;
    settingsFile_.writeToFile(settings_);
}

// Unlike SavePlaylist, this leaves the settings untouched.
void Library::SaveRecentPlaylist(const std::string& path) const {
    WriteFileAtomically(path, FormatPlaylist(lbFilename_));
}

void Library::NewPlaylist() {
    // The timer is stopped before the player, and both before the queue is cleared.
    Call(hooks_.stopPlaybackTimer);
    Call(hooks_.stopPlayer);
    lbQueue_.Clear();
    lbAllGenres_.Clear();
    for (SongList* list : {&lbFilename_, &lbArtist_, &lbTitle_, &lbBackup_}) {
        list->Clear();
    }
}

} // namespace zephorn
