#include "core/tags/TagEditor.h"

#include "base/AsciiCase.h"
#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "base/TextCodec.h"
#include "core/library/Library.h"
#include "core/library/RemoveSong.h"
#include "core/library/SongNames.h"
#include "core/playback/MediaControl.h"
#include "core/tags/TagFile.h"
#include "core/tags/TagText.h"

#include <algorithm>
#include <cstring>

namespace zephorn {

namespace {

// Where each text field stands in the tag block.
struct FieldPlace {
    std::size_t offset;
    std::size_t width;
};
constexpr std::array<FieldPlace, kTagFieldCount> kPlaces = {{
    {3, 30},  // title
    {33, 30}, // artist
    {63, 30}, // album
    {93, 4},  // year
    {97, 30}, // comment
}};

constexpr std::array<TagField, kTagFieldCount> kFields = {
    TagField::Title, TagField::Artist, TagField::Album, TagField::Year, TagField::Comment};

constexpr int kVocalItem = 28;

// The raw bytes of a field as the block holds them (up to the first zero byte).
std::string_view RawField(const TagBlock& block, TagField field) {
    switch (field) {
    case TagField::Title:
        return block.Title();
    case TagField::Artist:
        return block.Artist();
    case TagField::Album:
        return block.Album();
    case TagField::Year:
        return block.Year();
    case TagField::Comment:
        return block.Comment();
    }
    return {};
}

// Characters a name part may not hold: those no file name may hold on the systems songs are
// shared with, and control characters, which a playlist line cannot hold (a line ends at CR or
// LF, and byte 26 ends the playlist).
bool IsRefusedInName(char c) noexcept {
    const auto u = static_cast<unsigned char>(c);
    return u < 32 || u == 127 || std::strchr("\\/:*?\"<>|", c) != nullptr;
}

std::size_t CharacterCount(std::string_view utf8) noexcept {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Whether a collapsed artist or title can stand in a new file name: no refused character, and
// no longer than a song's artist or title can be, so that the song added under the new name
// carries it whole.
bool FitsInFileName(std::string_view part) noexcept {
    return std::none_of(part.begin(), part.end(), IsRefusedInName) &&
           CharacterCount(part) <= kNameWidth;
}

} // namespace

CaptionColours RolloverCaptions(std::optional<TagButton> over) {
    using enum TagButton;
    if (!over) {
        return {{}, {Save, Remove, Rename, Hide, Back, Next}};
    }
    switch (*over) {
    case Save:
        return {{Save}, {Remove, Hide, Back, Rename}};
    case Remove:
        return {{Remove}, {Save, Hide, Back, Rename}};
    case Rename:
        return {{Rename}, {Save, Hide, Next}};
    case Hide:
        return {{Hide}, {Remove, Save, Next, Rename}};
    case Back:
        return {{Back}, {Save, Hide}};
    case Next:
        return {{Next}, {Hide, Rename}};
    }
    return {};
}

TagEditor::TagEditor(Library& library, const MediaControl& player, const ErrorLog& log,
                     StatusSink& status, QObject* parent)
    : QObject(parent), library_(library), player_(player), log_(log), status_(status) {
    // Whatever moves the song list's selection to another song shows that song.
    connect(&library_.SongsByName(), &SongList::itemIndexChanged, this, [this](int index) {
        SongList& songs = library_.SongsByName();
        if (index >= 0 && index < songs.Count() && songs.Objects(index) != editedSong_) {
            LoadTagEditor();
        }
    });
}

std::vector<std::string> TagEditor::GenreItems() {
    std::vector<std::string> items;
    items.reserve(kGenreCount);
    for (int genre = 0; genre < kGenreCount; ++genre) {
        items.emplace_back(genre == kVocalItem ? std::string("'Vocal")
                                               : std::string(*GenreName(genre)));
    }
    return items;
}

void TagEditor::LoadTagEditor() noexcept {
    try {
        Load();
    } catch (const std::exception&) {
        // Nothing in a load is expected to fail; should it, nothing is offered for writing.
        readOnly_ = true;
        saveRemoveEnabled_ = false;
    }
    Q_EMIT changed();
}

void TagEditor::Show(Song* song, const std::string& text) {
    fileName_ = song->FileName();
    editedSong_ = song;
    editedList_.Clear();
    editedList_.AddObject(text, song);
}

void TagEditor::Load() {
    const SongList& songs = library_.SongsByName();
    const int selected = songs.ItemIndex();
    if (selected < 0) {
        return;
    }
    Song* song = songs.Objects(selected);
    Show(song, songs.Strings(selected));

    readOnly_ = IsReadOnlyFile(fileName_);
    TagBlock block;
    try {
        block = ReadTagBlock(fileName_);
    } catch (const IoError&) {
        readOnly_ = true; // it cannot be read, so nothing is offered for writing
    }
    saveRemoveEnabled_ = !readOnly_ && !fileName_.empty();

    loadedTag_ = block.Status() == TagBlock::kTagged;
    if (block.IsSong()) {
        song->SetAlbum(loadedTag_ ? block.Album() : std::string_view()); // as the file holds it now
    }
    if (loadedTag_) {
        loadedBlock_ = block;
        for (const TagField field : kFields) {
            std::string text = Utf8Text(RawField(block, field));
            loadedText_[static_cast<std::size_t>(field)] = text;
            SetLoadedText(field, std::move(text));
        }
        genre_ = block.Genre();
        UnmarkFields();
    } else {
        EmptyFields();
        genre_ = kUnsetGenreByte;
    }
    // Suggestions: the song's own names, from its file name or its ID3v2 tag.
    if (Text(TagField::Title).empty()) {
        SetLoadedText(TagField::Title, song->Title());
    }
    if (Text(TagField::Artist).empty()) {
        SetLoadedText(TagField::Artist, song->Artist());
    }
    const std::string named = DirectoryOf(fileName_) + CollapseSpaces(Text(TagField::Artist)) +
                              " - " + CollapseSpaces(Text(TagField::Title)) + ".mp3";
    spotGreen_ = fileName_ == named;
}

void TagEditor::SetLoadedText(TagField field, std::string text) {
    FieldState& state = Field(field);
    if (state.text != text) {
        state.text = std::move(text);
        state.marked = true;
    }
}

void TagEditor::UnmarkFields() {
    for (FieldState& field : fields_) {
        field.marked = false;
    }
}

void TagEditor::EmptyFields() {
    for (const TagField field : kFields) {
        SetLoadedText(field, {});
    }
}

void TagEditor::ClearChangeMarks() {
    UnmarkFields();
    Q_EMIT changed();
}

void TagEditor::ClearTagFields() {
    EmptyFields();
    Q_EMIT changed();
}

void TagEditor::SetText(TagField field, std::string text) {
    MakeUtf8(text);
    SetLoadedText(field, std::move(text));
    Q_EMIT changed();
}

void TagEditor::ChooseGenre(int item) {
    if (item >= 0 && item < kGenreCount) {
        genre_ = item;
    }
    Q_EMIT changed();
}

const std::vector<std::string>& TagEditor::FillAlbumList() {
    albumItems_.clear();
    albumSongs_.Clear();
    const SongList& artists = library_.Artists();
    const int found = artists.IndexOf(CollapseSpaces(Text(TagField::Artist)));
    if (found < 0) {
        return albumItems_;
    }
    const std::string artist = artists.Strings(found);
    const SongList& songs = library_.SongsByName();
    {
        const SongList::BulkAdd bulk(albumSongs_);
        for (int i = 0; i < songs.Count(); ++i) {
            Song* song = songs.Objects(i);
            if (EqualsIgnoringCase(song->Artist(), artist)) {
                albumSongs_.AddObject(song->Title(), song);
            }
        }
    }
    // The albums as the songs' tags held them when they were last read (the load, Save and
    // Remove, the editor showing the song): an artist of a thousand songs costs no thousand
    // file reads at every drop-down.
    for (int i = 0; i < albumSongs_.Count(); ++i) {
        const std::string_view album = albumSongs_.Objects(i)->Album();
        if (album.find_first_not_of(' ') == std::string_view::npos) {
            continue; // empty, or blanks only
        }
        const bool listed =
            std::any_of(albumItems_.begin(), albumItems_.end(), [album](const std::string& item) {
                return EqualsIgnoringCase(item, album);
            });
        if (!listed) {
            albumItems_.emplace_back(album);
        }
    }
    return albumItems_;
}

void TagEditor::Activated() {
    saveRemoveEnabled_ = !readOnly_ && !fileName_.empty();
    Q_EMIT changed();
}

TagEditor::Message TagEditor::Next() {
    const SongList& songs = library_.SongsByName();
    if (songs.ItemIndex() >= songs.Count() - 1) {
        return std::string(kLastSongMessage);
    }
    return MoveTo(songs.ItemIndex() + 1);
}

TagEditor::Message TagEditor::Back() {
    const SongList& songs = library_.SongsByName();
    if (songs.ItemIndex() < 1) {
        return std::string(kFirstSongMessage);
    }
    return MoveTo(songs.ItemIndex() - 1);
}

TagEditor::Message TagEditor::MoveTo(int entry) {
    SongList& songs = library_.SongsByName();
    SongList& artists = library_.Artists();
    songs.SetItemIndex(entry);
    const Song* song = songs.Objects(entry);
    artists.SetItemIndex(artists.IndexOf(song->Artist()));
    library_.ShowArtistTitles();
    SongList& titles = library_.ArtistTitles();
    titles.SetItemIndex(titles.IndexOf(CollapseSpaces(Text(TagField::Title))));
    LoadTagEditor();
    return std::nullopt;
}

TagBlock TagEditor::BuildTagBlock() const {
    TagBlock block;
    auto& bytes = block.Bytes();
    block.SetStatus(TagBlock::kTagged);
    for (const TagField field : kFields) {
        const auto index = static_cast<std::size_t>(field);
        const FieldPlace place = kPlaces[index];
        char* target = bytes.data() + place.offset;
        if (loadedTag_ && Field(field).text == loadedText_[index]) {
            // As loaded: the same bytes, whatever their encoding, and whatever follows the first
            // zero byte (an ID3v1.1 track number in the comment's last byte).
            std::copy_n(loadedBlock_.Bytes().data() + place.offset, place.width, target);
        } else {
            const std::string encoded = EncodeTagText(Field(field).text, place.width);
            std::copy(encoded.begin(), encoded.end(), target);
        }
    }
    bytes[127] = static_cast<char>(static_cast<unsigned char>(genre_));
    return block;
}

bool TagEditor::IsPlayersFile(const std::string& path) const {
    const std::string& playing = player_.FileName();
    return !playing.empty() && (playing == path || SameFile(playing, path));
}

void TagEditor::Log(const std::string& line) const noexcept {
    try {
        log_.LogError(line);
    } catch (const std::exception&) {
        // A log that cannot be written must not stop the command; its message still shows.
    }
}

TagEditor::Message TagEditor::Save() {
    if (!editedSong_ || !saveRemoveEnabled_) {
        return std::nullopt; // as the disabled button: nothing happens
    }
    Song& song = *editedSong_;
    const std::string path = fileName_;
    const std::string oldArtist = song.Artist();
    const TagBlock block = BuildTagBlock();
    Message message;
    if (IsPlayersFile(path)) {
        message = std::string(kSaveWhilePlayingMessage);
    } else if (!PathExists(path)) {
        message = std::string(kNoFileMessage);
    } else {
        try {
            try {
                WriteTagBlock(path, block);
            } catch (const IoError& e) {
                Log(std::string("Error occured while saving the tag - ") + e.what());
                message = std::string(kWriteErrorMessage);
            }
            UnmarkFields();
            library_.RefreshSongFromTag(song, path);
            UpdateArtistEntry(oldArtist, song.Artist());
            SongList& titles = library_.ArtistTitles();
            titles.SetItemIndex(titles.IndexOf(CollapseSpaces(Text(TagField::Title))));
        } catch (const std::exception&) {
            Log("An Unspecified error occured while Saving Tag");
        }
    }
    LoadTagEditor();
    return message;
}

TagEditor::Message TagEditor::Remove() {
    if (!editedSong_ || !saveRemoveEnabled_) {
        return std::nullopt; // as the disabled button: nothing happens
    }
    Song& song = *editedSong_;
    const std::string path = fileName_;
    const std::string oldArtist = song.Artist();
    if (IsPlayersFile(path)) {
        return std::string(kRemoveWhilePlayingMessage);
    }
    if (!PathExists(path)) {
        return std::string(kNoFileMessage);
    }
    try {
        if (RemoveTagBlock(path) == TagRemoval::TooSmall) {
            return std::nullopt; // there is no tag to take away
        }
    } catch (const IoError& e) {
        Log(std::string("Error occured while removing the tag - ") + e.what());
        return std::string(kWriteErrorMessage);
    }
    EmptyFields();
    library_.RefreshSongFromTag(song, path);
    UpdateArtistEntry(oldArtist, song.Artist());
    Q_EMIT changed();
    return std::nullopt;
}

TagEditor::Message TagEditor::RenameFailed(const std::string& from, const std::string& to) {
    Log("Error Renaming file " + from + " to " + to + ".");
    return std::string(kRenameErrorMessage);
}

TagEditor::Message TagEditor::Rename() {
    const std::string from = fileName_;
    const std::string artist = CollapseSpaces(Text(TagField::Artist));
    const std::string title = CollapseSpaces(Text(TagField::Title));
    const std::string to = DirectoryOf(from) + artist + " - " + title + ".mp3";
    if (!editedSong_ || from.empty()) {
        return RenameFailed(from, to);
    }
    if (to == from) {
        return std::nullopt; // already named so
    }
    if (!FitsInFileName(artist) || !FitsInFileName(title)) {
        return RenameFailed(from, to);
    }
    // The song's entry must be there to be replaced: without it nothing is renamed.
    SongList& songs = library_.SongsByName();
    Song* const old = editedSong_;
    if (songs.ItemIndex() < 0 || songs.IndexOfSong(old) < 0) {
        return std::nullopt;
    }
    // The player's file, and a file that would not come back as a song, keep their names.
    if (IsPlayersFile(from)) {
        return RenameFailed(from, to);
    }
    try {
        if (!ReadTagBlock(from).IsSong()) {
            return RenameFailed(from, to);
        }
        RenameWithoutReplacing(from, to);
    } catch (const IoError& e) {
        Log(e.what());
        return RenameFailed(from, to);
    }

    // The song under its new name joins first; only then does the old entry leave, so that a
    // failure leaves the playlist as it was.
    SongTable& table = library_.Songs();
    const int before = table.SongCount();
    try {
        library_.AddSong(to);
    } catch (const IoError& e) {
        Log(e.what());
    }
    Song* const added = table.SongCount() > before ? table.LastAddedSong() : nullptr;
    if (!added) {
        try {
            RenameWithoutReplacing(to, from);
        } catch (const IoError& e) {
            Log(e.what());
        }
        return RenameFailed(from, to);
    }
    songs.SetItemIndex(songs.IndexOfSong(old));
    RemoveSelectedSong(library_, log_, status_);
    songs.SetItemIndex(songs.IndexOfSong(added));

    SongList& artists = library_.Artists();
    if (artists.IndexOf(added->Artist()) == -1) {
        artists.Add(added->Artist());
    }
    LoadTagEditor();
    artists.SetItemIndex(artists.IndexOf(CollapseSpaces(Text(TagField::Artist))));
    if (artists.ItemIndex() >= 0) {
        library_.ShowArtistTitles();
    }
    SongList& titles = library_.ArtistTitles();
    titles.SetItemIndex(titles.IndexOf(CollapseSpaces(Text(TagField::Title))));
    return std::nullopt;
}

TagEditor::Message TagEditor::ReadOnlyClicked(bool ticked) {
    try {
        SetReadOnlyFile(fileName_, ticked);
    } catch (const IoError&) {
        Log("Error occured while changing Read Only Status of " + fileName_);
        Q_EMIT changed(); // the box and the controls show the state before the click
        return "Cannot Change the Read-Only Status of " + fileName_ +
               " - The File may be on Read-Only Media eg. CD-ROM.";
    }
    readOnly_ = ticked;
    saveRemoveEnabled_ = !ticked;
    Q_EMIT changed();
    return std::nullopt;
}

void TagEditor::UpdateArtistEntry(const std::string& oldArtist, const std::string& newArtist) {
    SongList& artists = library_.Artists();
    SongList& titles = library_.ArtistTitles();
    if (oldArtist != newArtist) {
        artists.SetItemIndex(artists.IndexOf(oldArtist));
        if (artists.ItemIndex() >= 0) {
            library_.ShowArtistTitles();
        }
        if (titles.Count() == 0) {
            // No song of the old artist is left.
            const int old = artists.IndexOf(oldArtist);
            if (old == artists.ItemIndex()) {
                artists.SetItemIndex(-1);
                titles.Clear();
            }
            artists.Delete(old);
            if (artists.ItemIndex() >= 0) {
                library_.ShowArtistTitles();
            }
        }
        if (artists.IndexOf(newArtist) == -1) {
            artists.Add(newArtist);
        }
    }
    artists.SetItemIndex(artists.IndexOf(newArtist));
    if (artists.ItemIndex() >= 0) {
        library_.ShowArtistTitles();
    }
}

} // namespace zephorn
