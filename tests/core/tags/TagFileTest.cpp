// What the tag editor does to files on disk: tag text as bytes, writing and cutting the tag in
// place, renaming without replacing, and the read-only permission.

#include "core/tags/TagFile.h"

#include "base/Errors.h"
#include "base/TextCodec.h"
#include "core/tags/TagText.h"
#include "support/FileLimits.h"
#include "support/TestFiles.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zephorn {
namespace {

using testing::FileSizeLimit;
using testing::Id3v1;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

template <class Body> std::string IoErrorOf(Body&& body) {
    try {
        body();
    } catch (const IoError& e) {
        return e.what();
    }
    return {};
}

TagBlock BlockOf(std::string_view bytes) {
    TagBlock block;
    std::copy(bytes.begin(), bytes.end(), block.Bytes().begin());
    return block;
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// ---------------------------------------------------------------------------------------------
// Tag text as bytes.

TEST(TagTextTest, LatinOneWhenEveryCharacterFitsOtherwiseWholeUtf8Characters) {
    struct Case {
        std::string typed;
        std::size_t width;
        std::string bytes;
    };
    const std::string japanese = "\xE6\x97\xA5"; // one character, three bytes
    const std::string grin = "\xF0\x9F\x98\x80"; // one character, four bytes
    std::string tenJapanese;
    for (int i = 0; i < 10; ++i) {
        tenJapanese += japanese;
    }
    const Case cases[] = {
        {"Abba", 30, "Abba"},
        {"Caf\xC3\xA9", 30, "Caf\xE9"},                   // Latin-1
        {std::string(35, 'a'), 30, std::string(30, 'a')}, // the first 30
        {"2024x", 4, "2024"},                             // the year's four
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 4, "\xE9\xE9\xE9\xE9"},
        {"\xE2\x82\xAC"
         "uro",
         30,
         "\xE2\x82\xAC"
         "uro"},                                                    // the euro sign: UTF-8
        {"ab" + tenJapanese, 30, "ab" + tenJapanese.substr(0, 27)}, // 29 bytes, no half character
        {grin + grin + grin + grin + grin + grin + grin + grin, 30,
         grin + grin + grin + grin + grin + grin + grin}, // 28 bytes
        {"\xC3\xA9" + japanese, 4, "\xC3\xA9"},           // the second does not fit
        // "Ã©" in Latin-1 is C3 A9, which reads back as "é": written as UTF-8 instead.
        {"\xC3\x83\xC2\xA9", 30, "\xC3\x83\xC2\xA9"},
        {"", 30, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string bytes = EncodeTagText(c.typed, c.width);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_LE(bytes.size(), c.width);
        // What is written reads back as the characters typed, as many as were kept.
        const std::string read = Utf8Text(bytes);
        EXPECT_EQ(c.typed.compare(0, read.size(), read), 0) << read;
    }
}

// ---------------------------------------------------------------------------------------------
// Writing and removing the tag in place.

class TagFileTest : public ::testing::Test {
protected:
    std::string File(std::string_view name, const std::string& bytes) {
        const std::string path = dir / name;
        WriteBytes(path, bytes);
        return path;
    }
    TempFolder dir;
    const std::string newTag = Id3v1("New", "Artist", 13);
};

TEST_F(TagFileTest, SaveAppendsToAFileWithoutTagAndOverwritesATag) {
    struct Case {
        const char* name;
        std::string before;
        TagPlace place;
        std::size_t kept; // bytes at the start that stay as they were
    };
    const std::string audio(400, '\x55');
    const std::string oldTag = Id3v1("Old", "Old", 1);
    const Case cases[] = {
        {"empty", "", TagPlace::Appended, 0},
        {"a tag alone", oldTag, TagPlace::Appended, 128}, // 128 bytes: too small to hold a tag
        {"129 bytes", std::string(129, 'x'), TagPlace::Appended, 129},
        {"129 bytes with a tag", "x" + oldTag, TagPlace::Replaced, 1},
        {"no tag", audio, TagPlace::Appended, 400},
        {"a tag", audio + oldTag, TagPlace::Replaced, 400},
        {"lower-case tag", audio + "tag" + oldTag.substr(3), TagPlace::Appended, 528},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = File("song.mp3", c.before);
        EXPECT_EQ(WriteTagBlock(path, BlockOf(newTag)), c.place);
        const std::string after = ReadBytes(path);
        EXPECT_EQ(after, c.before.substr(0, c.kept) + newTag);
        // Saving again overwrites: the file does not grow again (a file of 128 bytes or fewer
        // holds no tag, so it grows once more).
        WriteTagBlock(path, BlockOf(newTag));
        if (after.size() > 128) {
            EXPECT_EQ(ReadBytes(path), after);
        }
    }
}

TEST_F(TagFileTest, WhatIsNoWritableSongFileIsRefusedAndLeftAsItWas) {
    const std::string audio(400, '\x55');
    const std::string missing = dir / "missing.mp3";
    const std::string folder = dir / "folder.mp3";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string fifo = dir / "fifo.mp3";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string readOnly = File("read-only.mp3", audio + Id3v1("A", "B"));
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    const std::string wave = File("song.wav", audio);

    struct Case {
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {missing, "Cannot open file " + missing + ": No such file or directory"},
        {folder, "Cannot open file " + folder + ": Is a directory"},
        {fifo, "Cannot open file " + fifo + ": not a regular file"}, // and it does not block
        {wave, "Cannot open file " + wave + ": not an MP3 file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IoErrorOf([&] { WriteTagBlock(c.path, BlockOf(newTag)); }), c.error);
        EXPECT_EQ(IoErrorOf([&] { RemoveTagBlock(c.path); }), c.error);
    }
    EXPECT_FALSE(PathExists(missing)); // never created
    EXPECT_EQ(ReadBytes(wave), audio);
    // A read-only file stays so, also for the superuser, whom the system would let write.
    const std::string refusal = IoErrorOf([&] { WriteTagBlock(readOnly, BlockOf(newTag)); });
    EXPECT_TRUE(refusal == "Cannot write file " + readOnly + ": the file is read-only" ||
                refusal == "Cannot open file " + readOnly + ": Permission denied")
        << refusal;
    EXPECT_FALSE(IoErrorOf([&] { RemoveTagBlock(readOnly); }).empty());
    EXPECT_EQ(ReadBytes(readOnly), audio + Id3v1("A", "B"));
}

// A write that the kernel stops part way (the file size limit, as a full disk would) is undone:
// the file keeps its old size and bytes, and the next Save appends once, not twice.
TEST_F(TagFileTest, AnAppendThatFailsPartWayIsCutBack) {
    const std::string audio(64 * 1024, '\x55');
    const std::string path = File("song.mp3", audio);
    std::string error;
    {
        FileSizeLimit limit(audio.size() + 64); // half of the tag fits
        ASSERT_TRUE(limit.Ok());
        error = IoErrorOf([&] { WriteTagBlock(path, BlockOf(newTag)); });
    }
    EXPECT_EQ(error, "Cannot write file " + path + ": File too large");
    EXPECT_EQ(ReadBytes(path), audio);
    EXPECT_EQ(WriteTagBlock(path, BlockOf(newTag)), TagPlace::Appended);
    EXPECT_EQ(ReadBytes(path), audio + newTag);
}

TEST_F(TagFileTest, RemoveCutsOnlyATagAndOnlyFromAFileLongerThanATag) {
    struct Case {
        const char* name;
        std::string before;
        TagRemoval result;
        std::string after;
    };
    const std::string audio(400, '\x55');
    const std::string tag = Id3v1("T", "A");
    const Case cases[] = {
        {"a tag", audio + tag, TagRemoval::Removed, audio},
        {"no tag", audio, TagRemoval::NoTag, audio},
        {"a tag alone", tag, TagRemoval::TooSmall, tag},
        {"129 bytes with a tag", "x" + tag, TagRemoval::Removed, "x"},
        {"empty", "", TagRemoval::TooSmall, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = File("song.mp3", c.before);
        EXPECT_EQ(RemoveTagBlock(path), c.result);
        EXPECT_EQ(ReadBytes(path), c.after);
    }
}

// ---------------------------------------------------------------------------------------------
// Renaming.

TEST_F(TagFileTest, RenameNeverReplacesAnotherFile) {
    const std::string from = File("a.mp3", "first song");
    const std::string taken = File("b.mp3", "second song");
    const std::string folder = dir / "c.mp3";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    for (const std::string& to : {taken, folder}) {
        SCOPED_TRACE(to);
        EXPECT_EQ(IoErrorOf([&] { RenameWithoutReplacing(from, to); }),
                  "Cannot rename file " + from + " to " + to + ": File exists");
        EXPECT_EQ(IoErrorOf([&] { RenameByLink(from, to); }),
                  "Cannot rename file " + from + " to " + to + ": File exists");
    }
    EXPECT_EQ(ReadBytes(from), "first song");
    EXPECT_EQ(ReadBytes(taken), "second song");

    // Two names of one file (a hard link) are two files here: neither replaces the other.
    const std::string link = dir / "d.mp3";
    ASSERT_EQ(::link(from.c_str(), link.c_str()), 0);
    EXPECT_FALSE(IoErrorOf([&] { RenameWithoutReplacing(from, link); }).empty());
    EXPECT_TRUE(PathExists(from));
    EXPECT_TRUE(PathExists(link));
}

TEST_F(TagFileTest, RenameMovesTheFileAlsoInLetterCaseOnly) {
    const std::string from = File("abba - waterloo.mp3", "song");
    const std::string to = dir / "Abba - Waterloo.mp3";
    RenameWithoutReplacing(from, to);
    EXPECT_EQ(ReadBytes(to), "song");
    EXPECT_FALSE(PathExists(from));
    RenameWithoutReplacing(to, to); // the same name: nothing to do
    EXPECT_EQ(ReadBytes(to), "song");

    const std::string byLink = dir / "Queen - Innuendo.mp3";
    RenameByLink(to, byLink);
    EXPECT_EQ(ReadBytes(byLink), "song");
    EXPECT_FALSE(PathExists(to));
    EXPECT_EQ(IoErrorOf([&] { RenameWithoutReplacing(to, dir / "x.mp3"); }),
              "Cannot rename file " + to + " to " + (dir / "x.mp3") +
                  ": No such file or directory");
}

TEST_F(TagFileTest, SameFileSeesThroughLinksAndSpellings) {
    const std::string song = File("song.mp3", "x");
    const std::string other = File("other.mp3", "x");
    const std::string link = dir / "link.mp3";
    ASSERT_EQ(::symlink(song.c_str(), link.c_str()), 0);
    EXPECT_TRUE(SameFile(song, link));
    EXPECT_TRUE(SameFile(song, dir / "./song.mp3"));
    EXPECT_FALSE(SameFile(song, other));
    EXPECT_FALSE(SameFile(song, dir / "missing.mp3"));
}

// ---------------------------------------------------------------------------------------------
// The read-only permission.

TEST_F(TagFileTest, ReadOnlyIsTheOwnersWritePermission) {
    const std::string song = File("song.mp3", "x");
    ASSERT_EQ(::chmod(song.c_str(), 0754), 0);
    EXPECT_FALSE(IsReadOnlyFile(song));
    SetReadOnlyFile(song, true);
    EXPECT_EQ(ModeOf(song), 0554u); // every other bit kept
    EXPECT_TRUE(IsReadOnlyFile(song));
    SetReadOnlyFile(song, true);
    EXPECT_EQ(ModeOf(song), 0554u);
    SetReadOnlyFile(song, false);
    EXPECT_EQ(ModeOf(song), 0754u);

    const std::string missing = dir / "missing.mp3";
    EXPECT_TRUE(IsReadOnlyFile(missing));
    EXPECT_EQ(IoErrorOf([&] { SetReadOnlyFile(missing, false); }),
              "Cannot change file " + missing + ": No such file or directory");
    const std::string folder = dir / "folder.mp3";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    EXPECT_TRUE(IsReadOnlyFile(folder));
    EXPECT_FALSE(IoErrorOf([&] { SetReadOnlyFile(folder, true); }).empty());
    EXPECT_EQ(ModeOf(folder), 0755u);
}

} // namespace
} // namespace zephorn
