#pragma once

#include "core/library/SongList.h"
#include "core/library/TagBlock.h"

#include <QObject>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephorn {

class ErrorLog;
class Library;
class MediaControl;
class Song;
class StatusSink;

// The five text fields of the editor, in the order of the tag block.
enum class TagField { Title, Artist, Album, Year, Comment };
inline constexpr std::size_t kTagFieldCount = 5;

// The editor's buttons whose captions light up under the mouse.
enum class TagButton { Save, Remove, Rename, Hide, Back, Next };

// Which captions take the highlight colour and which return to normal when the mouse moves over
// `over` (nullopt: the window's background, which returns all six to normal).
struct CaptionColours {
    std::vector<TagButton> highlighted;
    std::vector<TagButton> normal;
};
CaptionColours RolloverCaptions(std::optional<TagButton> over);

// The messages of the tag editor, word for word.
inline constexpr std::string_view kLastSongMessage = "Last song in Playlist already displayed";
inline constexpr std::string_view kFirstSongMessage = "First song in Playlist already displayed";
inline constexpr std::string_view kSaveWhilePlayingMessage =
    "Sorry, You may not Save Changes to a song while it is playing.";
inline constexpr std::string_view kRemoveWhilePlayingMessage =
    "Sorry, You may not Remove the Tag from a song while it is playing.";
inline constexpr std::string_view kNoFileMessage = "File does not exist!";
inline constexpr std::string_view kWriteErrorMessage =
    "Error Writing to file. File may be Read-Only or on CD-ROM";
inline constexpr std::string_view kRenameErrorMessage =
    "Error renaming file. The new filename may already exist, may be in use or may contain "
    "illegal characters.";

// The genre number written for a file that had no tag when it was loaded, unless the host
// chooses a genre: 255, the number that names no genre.
inline constexpr int kUnsetGenreByte = 255;

// The tag editor's logic: what it shows of the song selected in the song list (the five fields
// with their change marks, the genre, the read-only state, the name spot) and its commands:
// Save, Remove, Rename, Next, Back, the read-only tick and the album list. The window draws this
// state and hands in what the host types; it redraws on `changed`.
//
// Texts are UTF-8. The editor always shows the song selected in the song list: it loads it when
// the selection moves to another song (whatever moved it: a click, the search, the queue, a
// random pick, a load) and when the library's loadTagEditor hook asks, also while its window is
// hidden. Loading never throws: a file that cannot be read shows empty fields, read-only.
//
// Every command returns the text of the message box to show afterwards, if any.
class TagEditor : public QObject {
    Q_OBJECT

public:
    using Message = std::optional<std::string>;

    TagEditor(Library& library, const MediaControl& player, const ErrorLog& log, StatusSink& status,
              QObject* parent = nullptr);

    // What the window shows.
    const std::string& FileName() const noexcept { return fileName_; }
    const std::string& Text(TagField field) const noexcept { return Field(field).text; }
    // An unsaved change: the field shows in the highlight colour.
    bool Marked(TagField field) const noexcept { return Field(field).marked; }
    // The genre number kept by the genre box (written by Save) and the box's item, -1 for none.
    int GenreNumber() const noexcept { return genre_; }
    int GenreItem() const noexcept { return genre_ < kGenreCount ? genre_ : -1; }
    bool ReadOnly() const noexcept { return readOnly_; }
    // The six editing controls (five fields and the genre box).
    bool EditingEnabled() const noexcept { return !readOnly_; }
    bool SaveRemoveEnabled() const noexcept { return saveRemoveEnabled_; }
    // Green when the file is named after its fields (folder, artist, " - ", title, ".mp3").
    bool SpotGreen() const noexcept { return spotGreen_; }
    // The song shown (lbTemp: its display text and the song), nullptr before the first load.
    Song* EditedSong() const noexcept { return editedSong_; }
    SongList& EditedSongList() noexcept { return editedList_; }
    // FillAlbumList's working list (lbTemp2) and result: album names as the tags hold them.
    SongList& AlbumSongs() noexcept { return albumSongs_; }
    const std::vector<std::string>& AlbumItems() const noexcept { return albumItems_; }
    // The genre box's items: the genre names, item 28 reading "'Vocal".
    static std::vector<std::string> GenreItems();

    // Loads the song selected in the song list; nothing happens without a selection.
    void LoadTagEditor() noexcept;
    void ClearChangeMarks();
    // Empties the five fields, marking those whose text changed.
    void ClearTagFields();
    // The host changed a field (typed, or chose an album): it is marked when its text changed.
    void SetText(TagField field, std::string text);
    // The host chose item `item` of the genre box; its index is the genre number.
    void ChooseGenre(int item);
    // The album box is dropped down: the albums of the artist field's artist, each once, from
    // the albums the songs' tags held when they were last read (Song::Album).
    const std::vector<std::string>& FillAlbumList();
    // The window became the active window.
    void Activated();

    Message Next();
    Message Back();
    // The 128 bytes Save writes. A field the host left as it was loaded keeps its bytes.
    TagBlock BuildTagBlock() const;
    // Save and Remove do nothing while their buttons are disabled (read-only, no file).
    Message Save();
    Message Remove();
    Message Rename();
    // The host clicked the read-only box, which now shows `ticked`.
    Message ReadOnlyClicked(bool ticked);

    // Keeps the artist list right after a song's artist changed from `oldArtist` to `newArtist`.
    void UpdateArtistEntry(const std::string& oldArtist, const std::string& newArtist);

Q_SIGNALS:
    // What the window shows has changed.
    void changed();

private:
    struct FieldState {
        std::string text;
        bool marked = false;
    };

    FieldState& Field(TagField field) noexcept { return fields_[static_cast<std::size_t>(field)]; }
    const FieldState& Field(TagField field) const noexcept {
        return fields_[static_cast<std::size_t>(field)];
    }
    void Load();
    // Sets a field's text, marking it when the text changes.
    void SetLoadedText(TagField field, std::string text);
    // ClearChangeMarks and ClearTagFields without telling the window yet.
    void UnmarkFields();
    void EmptyFields();
    void Show(Song* song, const std::string& text);
    // The player has `path` open, by its name or as the same file under another name.
    bool IsPlayersFile(const std::string& path) const;
    Message MoveTo(int entry);
    Message RenameFailed(const std::string& from, const std::string& to);
    void Log(const std::string& line) const noexcept;

    Library& library_;
    const MediaControl& player_;
    const ErrorLog& log_;
    StatusSink& status_;

    std::string fileName_;
    std::array<FieldState, kTagFieldCount> fields_;
    int genre_ = kUnsetGenreByte;
    bool readOnly_ = true;
    bool saveRemoveEnabled_ = false;
    bool spotGreen_ = false;
    Song* editedSong_ = nullptr;
    // The tag as it was loaded; a field still showing `loadedText_` keeps its bytes.
    bool loadedTag_ = false;
    TagBlock loadedBlock_;
    std::array<std::string, kTagFieldCount> loadedText_;

    SongList editedList_{SongList::Order::Unsorted};
    SongList albumSongs_{SongList::Order::Unsorted};
    std::vector<std::string> albumItems_;
};

} // namespace zephorn
