// Random song files and random sequences of Save, Remove and Rename with random field texts
// (blanks, Latin-1, multi-byte characters, refused characters, names that collide): whatever the
// host does, the bytes before the tag block never change, a file's size changes only by exactly
// 128 bytes, and no file is ever lost.

#include "core/library/SongNames.h"
#include "core/tags/TagEditor.h"
#include "core/tags/TagFile.h"
#include "support/PlaybackFixture.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace zephorn {
namespace {

using testing::Id3v1;
using testing::ReadBytes;
using testing::WriteBytes;

constexpr unsigned kSeed = 20240917;
constexpr int kFiles = 240;
constexpr int kSteps = 900;

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(d)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class TagPropertyTest : public testing::PlaybackFixture {
protected:
    TagPropertyTest() {
        library.Callbacks().loadTagEditor = [this] { editor.LoadTagEditor(); };
    }

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // A short text of blanks, ASCII, Latin-1 and multi-byte characters; now and then a character
    // no file name may hold, or one of a few names, so that renames collide.
    std::string RandomText() {
        static const char* const kPieces[] = {
            " ",
            "  ",
            "a",
            "Z",
            "Abba",
            "-",
            "Caf\xC3\xA9",
            "\xC3\xB6",
            "\xE6\x97\xA5",
            "\xF0\x9F\x98\x80",
            "\xE2\x82\xAC",
            "0",
            "x y",
            "/",
            ":",
            "\t",
            "Q",
        };
        if (Below(4) == 0) {
            static const char* const kNames[] = {"Abba", "Queen", "Caf\xC3\xA9"};
            return kNames[Below(3)];
        }
        std::string text;
        for (int n = Below(12); n > 0; --n) {
            text += kPieces[Below(static_cast<int>(std::size(kPieces)))];
        }
        return text;
    }

    // Stand-in audio whose last 128 bytes (if it has so many) do not begin with "TAG".
    std::string RandomAudio() {
        const int sizes[] = {1, 2, 100, 129, 200, 300, 1000, 5000};
        std::string audio(static_cast<std::size_t>(sizes[Below(std::size(sizes))] + Below(50)),
                          '\0');
        for (char& c : audio) {
            c = static_cast<char>(Below(256));
        }
        if (audio.size() >= 128 && audio.compare(audio.size() - 128, 3, "TAG") == 0) {
            audio[audio.size() - 128] = 'x';
        }
        return audio;
    }

    std::string RandomTag() {
        std::string tag = Id3v1(RandomText(), RandomText(), Below(256), RandomText(),
                                RandomText().substr(0, 4), RandomText());
        return tag;
    }

    // The file at `path` is its audio, with or without a tag block after it.
    void ExpectWhole(const std::string& path, const std::string& audio) {
        const std::string bytes = ReadBytes(path);
        ASSERT_TRUE(bytes.size() == audio.size() || bytes.size() == audio.size() + 128)
            << path << ": " << audio.size() << " bytes of audio, " << bytes.size() << " now";
        EXPECT_EQ(bytes.compare(0, audio.size(), audio), 0) << path;
        if (bytes.size() > audio.size()) {
            EXPECT_EQ(bytes.compare(audio.size(), 3, "TAG"), 0) << path;
        }
    }

    std::mt19937 random_{kSeed};
    TagEditor editor{library, media, log, status};
    std::map<std::string, std::string> audioOf; // by the file's current path
};

TEST_F(TagPropertyTest, SaveRemoveAndRenameKeepEveryFileWhole) {
    for (int i = 0; i < kFiles; ++i) {
        const std::string path = dir / ("Song " + std::to_string(i) + ".mp3");
        const std::string audio = RandomAudio();
        WriteBytes(path, audio + (Below(2) == 0 ? RandomTag() : std::string()));
        audioOf[path] = audio;
        library.AddSong(path);
    }
    library.PrepareSongList();
    const std::size_t files = Names(dir.Path()).size();
    ASSERT_GT(library.SongsByName().Count(), kFiles / 2);

    int saved = 0, removed = 0, renamed = 0;
    for (int step = 0; step < kSteps; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        SongList& songs = library.SongsByName();
        ASSERT_GT(songs.Count(), 0);
        songs.SetItemIndex(Below(songs.Count()));
        const std::string path = editor.FileName();
        ASSERT_EQ(audioOf.count(path), 1u) << path;
        for (const TagField field : {TagField::Title, TagField::Artist, TagField::Album,
                                     TagField::Year, TagField::Comment}) {
            if (Below(3) == 0) {
                editor.SetText(field, RandomText());
            }
        }
        if (Below(4) == 0) {
            editor.ChooseGenre(Below(kGenreCount));
        }
        switch (Below(4)) {
        case 0:
        case 1:
            saved += !editor.Save().has_value();
            break;
        case 2:
            removed += !editor.Remove().has_value();
            break;
        case 3: {
            const TagEditor::Message message = editor.Rename();
            if (!message && editor.FileName() != path) {
                ++renamed;
                ASSERT_FALSE(PathExists(path));
                audioOf[editor.FileName()] = audioOf[path];
                audioOf.erase(path);
            }
            break;
        }
        }
        const std::string now = editor.FileName();
        ASSERT_EQ(audioOf.count(now), 1u) << now;
        ExpectWhole(now, audioOf[now]);
    }
    // Every file is still there, whole, under the name it was last given.
    EXPECT_EQ(Names(dir.Path()).size(), files);
    for (const auto& [path, audio] : audioOf) {
        ExpectWhole(path, audio);
    }
    // The sequences did all three things many times.
    EXPECT_GT(saved, kSteps / 4);
    EXPECT_GT(removed, kSteps / 10);
    EXPECT_GT(renamed, kSteps / 50);
}

} // namespace
} // namespace zephorn
