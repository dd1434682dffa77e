/*
 * Tests ReadTagBlock, which reads the 128-byte tag at the end of a song file. Each result gives a
 * three-letter status for what the path holds, the text fields, and the genre, and GenreName turns
 * a genre number into a name. Every test writes its files into a fresh TempFolder. Paths that
 * cannot be opened, or that become shorter while they are read, throw IoError with a message that
 * names the path.
 */
#include "core/library/TagBlock.h"

#include "base/Errors.h"
#include "support/TestFiles.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zephorn {
namespace {

using testing::Id3v1;
using testing::TempFolder;
using testing::WriteBytes;
using testing::WriteSong;

// A file that exists but cannot be opened, even by root: a Unix socket.
int BindSocket(const std::string& path) {
    // Binds a Unix socket at the path, which leaves a socket file in the folder. Copying at most
    // one byte less than sun_path into the zeroed address keeps the path terminated. It returns -1
    // when binding fails.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class TagBlockTest : public ::testing::Test {
protected:
    TempFolder dir;
};

TEST_F(TagBlockTest, StatusTellsWhatThePathHolds) {
    WriteSong(dir / "tagged.MP3", Id3v1("Waterloo", "Abba"));
    WriteSong(dir / "untagged.mp3");
    WriteSong(dir / "lower.mp3", "tag" + Id3v1("x", "y").substr(3));
    WriteBytes(dir / "exact.mp3", Id3v1("Only", "Tag")); // 128 bytes: a tag and nothing else
    WriteBytes(dir / "tiny.mp3", "abc");
    WriteSong(dir / "song.wav", Id3v1("a", "b"));
    ::mkdir((dir / "folder.mp3").c_str(), 0755);
    ::mkfifo((dir / "pipe.mp3").c_str(), 0644);

    struct Case {
        std::string name;
        std::string_view status;
    };
    const Case cases[] = {
        {"tagged.MP3", "TAG"},  {"untagged.mp3", "   "}, {"lower.mp3", "   "},
        {"exact.mp3", "SMA"},   {"tiny.mp3", "SMA"},     {"missing.mp3", "NOT"},
        {"missing.wav", "OTH"}, {"song.wav", "OTH"},     {"folder.mp3", "NOT"},
        {"pipe.mp3", "NOT"},    {"mp3", "OTH"},          {"missing/x.mp3", "NOT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadTagBlock(dir / c.name).Status(), c.status) << c.name;
    }
    EXPECT_EQ(ReadTagBlock("a").Status(), "OTH");
}

// Even with no tag, the block holds the file's last bytes, so Genre reads the final byte, 7.
TEST_F(TagBlockTest, UntaggedBlockCarriesTheFilesLastBytes) {
    std::string audio(300, 'a');
    audio.back() = '\x07';
    WriteBytes(dir / "plain.mp3", audio);
    const TagBlock block = ReadTagBlock(dir / "plain.mp3");
    EXPECT_EQ(block.Status(), "   ");
    EXPECT_EQ(block.Genre(), 7);
}

// The 30-character title fills its field with no zero byte and is kept whole. Bytes above 127 and
// genre 255 come back as they are, and fields written empty read as empty strings.
TEST_F(TagBlockTest, TextFieldsEndAtTheirFirstZeroByte) {
    const std::string title30(30, 'T');
    const std::string high = "\xC9t\xE9 \xFF"; // bytes above 127 stay as they are
    WriteSong(dir / "a.mp3", Id3v1(title30, "Abba", 255, high, "1974", "comment"));
    const TagBlock block = ReadTagBlock(dir / "a.mp3");
    EXPECT_EQ(block.Title(), title30);
    EXPECT_EQ(block.Artist(), "Abba");
    EXPECT_EQ(block.Album(), high);
    EXPECT_EQ(block.Year(), "1974");
    EXPECT_EQ(block.Comment(), "comment");
    EXPECT_EQ(block.Genre(), 255);

    WriteSong(dir / "b.mp3", Id3v1("", "", 84));
    const TagBlock empty = ReadTagBlock(dir / "b.mp3");
    EXPECT_EQ(empty.Artist(), "");
    EXPECT_EQ(empty.Title(), "");
}

// 114 is the last number with a name; 115 and anything above give nullopt.
TEST_F(TagBlockTest, GenreNames) {
    EXPECT_EQ(GenreName(0), "Blues");
    EXPECT_EQ(GenreName(17), "Rock");
    EXPECT_EQ(GenreName(84), "Bebob");
    EXPECT_EQ(GenreName(114), "Folklore");
    EXPECT_EQ(GenreName(115), std::nullopt);
    EXPECT_EQ(GenreName(255), std::nullopt);
}

// Opening a socket file fails with ENXIO, and the message carries the path and the system's text
// for that error. The socket is closed only after the check.
TEST_F(TagBlockTest, FileThatCannotBeOpenedIsAnError) {
    const std::string path = dir / "socket.mp3";
    const int fd = BindSocket(path);
    ASSERT_GE(fd, 0);
    try {
        (void)ReadTagBlock(path);
        ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + path + ": " + std::strerror(ENXIO));
    }
    ::close(fd);
}

// MakeShrinkingFile makes a file whose reads end before its stated size; the test is skipped where
// the system offers no such file.
TEST_F(TagBlockTest, FileShorterThanItsSizeSaidIsAnError) {
    const std::string path = dir / "shrinking.mp3";
    if (!testing::MakeShrinkingFile(path)) {
        GTEST_SKIP() << "no kernel file that reads shorter than its size";
    }
    try {
        (void)ReadTagBlock(path);
        ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot read file " + path + ": it became shorter while it was read");
    }
}

} // namespace
} // namespace zephorn
