/*
 * Tests the ID3v2 title and artist reader against tags of versions 2.2, 2.3 and 2.4 built byte by
 * byte, then tests how song files and the library choose names from those tags. TagBytes assembles
 * a tag from a Layout of Frames, applying each version's size form, unsynchronisation and optional
 * footer. TagCases pairs each layout with the names it should give, or with nullopt where the tag
 * must be refused. The same cases are read whole and then at every possible cut, and a cut read
 * may return only the whole tag's names. SongTagsTest writes files to a temporary folder and loads
 * them into a Library; LameFilesTest does the same with files from the lame encoder and skips when
 * lame is absent.
 */
#include "support/TestDoubles.h"
#include "support/TestFiles.h"
#include "core/library/Id3v2Tag.h"
#include "core/library/Library.h"
#include "core/library/SongTags.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsFile.h"
#include "base/ErrorLog.h"

#include <QProcess>
#include <QStandardPaths>
#include <cstdint>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zephorn {
namespace {

using ::testing::ElementsAre;
using testing::Id3v1;
using testing::TempFolder;
using testing::Texts;
using testing::WriteBytes;

// ---------------------------------------------------------------------------------------------
// ID3v2 tags laid out byte by byte, as taggers write them.

std::string BigEndianBytes(std::uint32_t value, int count) {
    std::string bytes;
    // Writes the low `count` bytes of value, most significant first. For example, 300 with count 3
    // gives 00 01 2C.
    for (int i = count - 1; i >= 0; --i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return bytes;
}

std::string SyncsafeBytes(std::uint32_t value) {
    std::string bytes;
    // Writes four 7-bit groups, most significant first, so no byte has its top bit set. For
    // example, 300 gives 00 00 02 2C. Bits above the 28th are dropped.
    for (int i = 3; i >= 0; --i) {
        bytes.push_back(static_cast<char>((value >> (7 * i)) & 0x7F));
    }
    return bytes;
}

// A zero after every 0xFF that is followed by a byte of 0xE0 or more, by a zero, or by nothing.
std::string Unsynchronise(std::string_view data) {
    std::string out;
    for (std::size_t i = 0; i < data.size(); ++i) {
        out.push_back(data[i]);
        const bool ff = static_cast<unsigned char>(data[i]) == 0xFF;
        // A 0xFF at the very end of the data also gets a zero after it. For example, FF E0 becomes
        // FF 00 E0, while FF 41 stays as it is.
        if (ff && (i + 1 == data.size() || static_cast<unsigned char>(data[i + 1]) >= 0xE0 ||
                   data[i + 1] == '\0')) {
            out.push_back('\0');
        }
    }
    return out;
}

// Text encodings of a text frame.
constexpr char kLatin1 = 0;
// Here kUtf16 text is written both with and without a byte order mark, and kUtf16Be text always
// without one.
constexpr char kUtf16 = 1;
constexpr char kUtf16Be = 2;
constexpr char kUtf8 = 3;

// Writes each UTF-16 code unit as two bytes in the chosen order, after an optional 0xFEFF mark in
// that same order. A character beyond 16 bits arrives from the u16 literal as two surrogate units
// and is written as both.
std::string Utf16(std::u16string_view text, bool bigEndian, bool byteOrderMark) {
    std::string bytes;
    const auto put = [&](char16_t unit) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    };
    if (byteOrderMark) {
        put(0xFEFF);
    }
    for (const char16_t unit : text) {
        put(unit);
    }
    return bytes;
}

// A text frame's data: the encoding byte, then the encoded text.
std::string TextData(char encoding, std::string_view encoded) {
    // The encoding is taken as a raw byte, so a case can pass a number that no reader knows.
    return std::string(1, encoding).append(encoded);
}

// Data is written as given, apart from 2.4 unsynchronisation, so any extra bytes a format flag
// calls for, such as a group byte, must already be in data.
struct Frame {
    std::string id;
    std::string data{};
    unsigned formatFlags = 0; // the second flag byte (2.3, 2.4)
    bool plainSize = false;   // 2.4 only: the size written as a plain number, as some taggers do
};

// The extended header becomes the first bytes of the body, so a case must also set kExtended in
// flags for a reader to expect it. Padding is zero bytes after the frames.
struct Layout {
    int version = 3;
    std::vector<Frame> frames{};
    unsigned flags = 0;     // tag header flags
    std::string extended{}; // the extended header, whole
    std::size_t padding = 0;
};

// These are bits of the flags byte, the sixth byte of the tag header that TagBytes writes.
constexpr unsigned kUnsync = 0x80;
constexpr unsigned kExtended = 0x40;
constexpr unsigned kFooter = 0x10;

// A 2.2 frame has a three-character id and a three-byte size with no flags. A 2.3 or 2.4 frame has
// a four-byte size and two flag bytes, of which only the second is ever set here. A 2.4 frame
// flagged 0x02 is unsynchronised before its size is taken, so the size counts the stuffed zeros.
std::string FrameBytes(int version, const Frame& frame) {
    std::string data = frame.data;
    if (version == 4 && (frame.formatFlags & 0x02) != 0) {
        data = Unsynchronise(data);
    }
    const auto size = static_cast<std::uint32_t>(data.size());
    std::string bytes = frame.id;
    if (version == 2) {
        bytes += BigEndianBytes(size, 3);
    } else {
        // The 301-byte comment frame (300 bytes plus its encoding byte) is sized 00 00 02 2D as a
        // syncsafe number but 00 00 01 2D as a plain one. The plain-size case relies on this
        // difference.
        bytes += version == 4 && !frame.plainSize ? SyncsafeBytes(size) : BigEndianBytes(size, 4);
        bytes.push_back('\0');
        bytes.push_back(static_cast<char>(frame.formatFlags));
    }
    return bytes + data;
}

// Puts the extended header, frames and padding into one body. Before 2.4, kUnsync unsynchronises
// the whole body; 2.4 leaves that to each frame's 0x02 flag, so a 2.4 tag with kUnsync must flag
// its frames too. The header's syncsafe size counts the body after unsynchronisation.
std::string TagBytes(const Layout& layout) {
    std::string body = layout.extended;
    for (const Frame& frame : layout.frames) {
        body += FrameBytes(layout.version, frame);
    }
    body.append(layout.padding, '\0');
    if (layout.version < 4 && (layout.flags & kUnsync) != 0) {
        body = Unsynchronise(body);
    }
    std::string tag = "ID3";
    tag.push_back(static_cast<char>(layout.version));
    tag.push_back('\0');
    tag.push_back(static_cast<char>(layout.flags));
    tag += SyncsafeBytes(static_cast<std::uint32_t>(body.size()));
    tag += body;
    if ((layout.flags & kFooter) != 0) {
        // The footer repeats the seven header bytes after "ID3" (version, revision, flags and
        // size) behind "3DI".
        tag += "3DI" + tag.substr(3, 7);
    }
    return tag;
}

// Title and artist frames of the layout's version.
Frame Title(int version, std::string data, unsigned formatFlags = 0) {
    // Version 2.2 uses the three-character ids; 2.3 and 2.4 use the four-character ones.
    return {version == 2 ? "TT2" : "TIT2", std::move(data), formatFlags};
}
Frame Artist(int version, std::string data, unsigned formatFlags = 0) {
    return {version == 2 ? "TP1" : "TPE1", std::move(data), formatFlags};
}

// Stands for the audio after a tag. The byte is neither 0xFF nor zero. SongTagsTest depends on the
// 400-byte default, since a 50-byte body counts as too small a song.
std::string Audio(std::size_t bytes = 400) {
    return std::string(bytes, '\x55');
}

using Names = std::optional<std::pair<std::string, std::string>>; // title, artist

// fileSize is the whole file's size, which can exceed head when only a prefix was read. nullopt
// means the reader refused the tag.
Names Read(std::string_view head, std::uint64_t fileSize) {
    const auto names = ReadId3v2Names(head, fileSize);
    if (!names) {
        return std::nullopt;
    }
    return std::make_pair(names->title, names->artist);
}

Names Both(std::string title, std::string artist) {
    return std::make_pair(std::move(title), std::move(artist));
}

struct Case {
    const char* name;
    std::string file; // the whole file: tag and what follows it
    // Holds nullopt where the tag must be refused; otherwise the title and artist, each empty
    // where the tag gives none.
    Names expected;
};

// Built anew on each call. The truncation test relies on every case's file being complete.
std::vector<Case> TagCases() {
    const std::string latinTitle = TextData(kLatin1, "Caf\xE9 del Mar");
    const std::string latinArtist = TextData(kLatin1, "Jos\xE9");
    const std::string comment(300, 'c'); // a frame of 300 bytes: its size differs as syncsafe
    std::vector<Case> cases;

    // Each version, each encoding.
    cases.push_back({"2.2 Latin-1",
                     TagBytes({2, {Title(2, latinTitle), Artist(2, latinArtist)}}) + Audio(),
                     Both("Café del Mar", "José")});
    cases.push_back({"2.2 UTF-16 with BOM",
                     TagBytes({2,
                               {Title(2, TextData(kUtf16, Utf16(u"Jóga", false, true))),
                                Artist(2, TextData(kUtf16, Utf16(u"Björk", false, true)))}}) +
                         Audio(),
                     Both("Jóga", "Björk")});
    cases.push_back({"2.3 Latin-1", TagBytes({3, {Title(3, latinTitle), Artist(3, latinArtist)}}),
                     Both("Café del Mar", "José")});
    cases.push_back({"2.3 UTF-16 little-endian with BOM",
                     TagBytes({3,
                               {Title(3, TextData(kUtf16, Utf16(u"Jóga", false, true))),
                                Artist(3, TextData(kUtf16, Utf16(u"Björk", false, true)))}}),
                     Both("Jóga", "Björk")});
    // The big-endian title ends in two zero bytes, one UTF-16 terminator, which must not appear in
    // the title.
    cases.push_back(
        {"2.3 UTF-16 big-endian with BOM, terminated",
         TagBytes({3,
                   {Title(3, TextData(kUtf16, Utf16(u"東京", true, true) + '\0' + '\0')),
                    Artist(3, TextData(kUtf16, Utf16(u"Ñu", true, true)))}}),
         Both("東京", "Ñu")});
    // Without a mark the reader must settle the byte order itself; this case and the next give the
    // same text in both orders.
    cases.push_back({"2.3 UTF-16 without BOM, little-endian",
                     TagBytes({3,
                               {Title(3, TextData(kUtf16, Utf16(u"Hello", false, false))),
                                Artist(3, TextData(kUtf16, Utf16(u"Zoë", false, false)))}}),
                     Both("Hello", "Zoë")});
    cases.push_back({"2.3 UTF-16 without BOM, big-endian",
                     TagBytes({3,
                               {Title(3, TextData(kUtf16, Utf16(u"Hello", true, false))),
                                Artist(3, TextData(kUtf16, Utf16(u"Zoë", true, false)))}}),
                     Both("Hello", "Zoë")});
    cases.push_back({"2.4 UTF-8",
                     TagBytes({4,
                               {Title(4, TextData(kUtf8, "Hoppípolla")),
                                Artist(4, TextData(kUtf8, "Sigur Rós"))}}),
                     Both("Hoppípolla", "Sigur Rós")});
    // The UTF-8 mark is dropped. A tag without an artist frame reads as an empty artist.
    cases.push_back({"2.4 UTF-8 after a byte order mark",
                     TagBytes({4,
                               {Title(4, TextData(kUtf8, "\xEF\xBB\xBF"
                                                         "Marked"))}}),
                     Both("Marked", "")});
    // The note is a surrogate pair in UTF-16, so the reader must join the two units into one
    // character.
    cases.push_back({"2.4 UTF-16BE with a character beyond 16 bits",
                     TagBytes({4,
                               {Title(4, TextData(kUtf16Be, Utf16(u"Song 🎵", true, false))),
                                Artist(4, TextData(kUtf16Be, Utf16(u"東京", true, false)))}}),
                     Both("Song 🎵", "東京")});
    // A Latin-1 frame whose bytes are valid UTF-8 is read as UTF-8. A UTF-8 frame holding invalid
    // UTF-8 falls back to Latin-1.
    cases.push_back(
        {"Latin-1 frame holding UTF-8, invalid UTF-8 frame",
         TagBytes(
             {4, {Title(4, TextData(kLatin1, "Ärger")), Artist(4, TextData(kUtf8, "Bj\xF6rk"))}}),
         Both("Ärger", "Björk")});

    // Frame sizes and flags.
    cases.push_back({"2.4 syncsafe frame sizes",
                     TagBytes({4,
                               {{"COMM", TextData(kLatin1, comment)},
                                Title(4, TextData(kLatin1, "After")),
                                Artist(4, TextData(kLatin1, "Comment"))}}),
                     Both("After", "Comment")});
    // With plain sizes the reader must still step over the comment frame, whose plain size differs
    // from its syncsafe reading, to reach TIT2.
    cases.push_back({"2.4 frame sizes written as plain numbers",
                     TagBytes({4,
                               {{"COMM", TextData(kLatin1, comment), 0, true},
                                {"TIT2", TextData(kLatin1, "Plain"), 0, true},
                                {"TPE1", TextData(kLatin1, "Sizes"), 0, true}}}),
                     Both("Plain", "Sizes")});
    // Flags 0x41 set grouping and the data length indicator. The data therefore starts with a
    // group byte, then a syncsafe length of 6 (the encoding byte and "Group"), then the text.
    cases.push_back(
        {"2.4 grouping and data length indicator",
         TagBytes(
             {4,
              {Title(4, std::string("\x07") + SyncsafeBytes(6) + TextData(kLatin1, "Group"), 0x41),
               Artist(4, TextData(kLatin1, "Length"))}}),
         Both("Group", "Length")});
    // In 2.3, flag 0x20 puts one group byte ahead of the text.
    cases.push_back({"2.3 grouped frame",
                     TagBytes({3,
                               {Title(3, "\x01" + TextData(kLatin1, "Grouped"), 0x20),
                                Artist(3, TextData(kLatin1, "Band"))}}),
                     Both("Grouped", "Band")});
    // The compressed (0x80) and encrypted (0x40) frames give no name, yet the later readable title
    // is still taken.
    cases.push_back({"compressed and encrypted frames are passed over",
                     TagBytes({3,
                               {Title(3, TextData(kLatin1, "zlib"), 0x80),
                                Artist(3, TextData(kLatin1, "secret"), 0x40),
                                Title(3, TextData(kLatin1, "Readable"))}}),
                     Both("Readable", "")});
    // A later frame with the same id does not replace the first one.
    cases.push_back(
        {"the first frame of each counts",
         TagBytes({3,
                   {Title(3, TextData(kLatin1, "First")), Title(3, TextData(kLatin1, "Second")),
                    Artist(3, TextData(kLatin1, "One"))}}),
         Both("First", "One")});
    // Only the text up to the first zero is taken, and the newline and tab become spaces. The
    // count of 24 keeps the embedded zero inside the std::string.
    cases.push_back(
        {"first of several strings, control characters as blanks",
         TagBytes({4,
                   {Title(4, TextData(kUtf8, std::string("Line\nbreak\tand tab\0Other", 24))),
                    Artist(4, TextData(kLatin1, std::string("A\0B", 3)))}}),
         Both("Line break and tab", "A")});
    // Encoding 9 is unknown, so that frame gives an empty title and reading goes on to the artist.
    cases.push_back(
        {"unknown text encoding",
         TagBytes({4, {Title(4, TextData(9, "What")), Artist(4, TextData(kUtf8, "Who"))}}),
         Both("", "Who")});
    // Neither name frame exists, yet the tag is accepted and gives two empty names.
    cases.push_back({"neither name",
                     TagBytes({3, {{"TALB", TextData(kLatin1, "Album")}}, 0, {}, 64}),
                     Both("", "")});
    // The 16 zero bytes end the frame scan, so only the title before them is read.
    cases.push_back({"frames after padding are not read",
                     TagBytes({3, {Title(3, TextData(kLatin1, "Before"))}, 0, {}, 16}) + Audio(),
                     Both("Before", "")});

    // Unsynchronisation. 0xFF bytes: "ÿ" in Latin-1, the BOM of little-endian UTF-16.
    cases.push_back({"2.3 unsynchronised tag",
                     TagBytes({3,
                               {Title(3, TextData(kUtf16, Utf16(u"ÿes", false, true))),
                                Artist(3, TextData(kLatin1, "\xFF\xFF"))},
                               kUnsync}),
                     Both("ÿes", "ÿÿ")});
    // A 2.2 tag also unsynchronises its whole body. The mark's bytes FF FE gain a zero between
    // them, which the reader must remove.
    cases.push_back(
        {"2.2 unsynchronised tag",
         TagBytes({2, {Title(2, TextData(kUtf16, Utf16(u"Two", false, true)))}, kUnsync}),
         Both("Two", "")});
    // Each 2.4 frame is unsynchronised on its own. The artist's lone FF is the last byte of its
    // frame, so a zero follows it.
    cases.push_back({"2.4 unsynchronised frame",
                     TagBytes({4,
                               {Title(4, TextData(kUtf16, Utf16(u"Frame", false, true)), 0x02),
                                Artist(4, TextData(kLatin1, "\xFF"), 0x02)}}),
                     Both("Frame", "ÿ")});
    {
        // 2.4 with the tag's flag set: every frame is unsynchronised.
        Layout layout{4,
                      {Title(4, TextData(kUtf16, Utf16(u"All", false, true)), 0x02),
                       Artist(4, TextData(kLatin1, "\xFF\xE0"), 0x02)},
                      kUnsync};
        // The artist's FF E0 is stored as FF 00 E0, and the expected names show the stuffed zero
        // removed.
        cases.push_back({"2.4 unsynchronised tag", TagBytes(layout), Both("All", "ÿà")});
    }

    // Extended headers.
    cases.push_back(
        {"2.3 extended header",
         TagBytes({3,
                   {Title(3, TextData(kLatin1, "Ext")), Artist(3, TextData(kLatin1, "3"))},
                   kExtended,
                   BigEndianBytes(6, 4) + std::string(6, '\0')}),
         Both("Ext", "3")});
    // The 2.3 extended header's size of 10 leaves out its own four size bytes. Flag 0x80 announces
    // four CRC bytes after the two flag bytes and the four padding-size bytes.
    cases.push_back(
        {"2.3 extended header with CRC",
         TagBytes({3,
                   {Title(3, TextData(kLatin1, "Crc")), Artist(3, TextData(kLatin1, "3"))},
                   kExtended,
                   BigEndianBytes(10, 4) + "\x80" + std::string(5, '\0') + "\x12\x34\x56\x78"}),
         Both("Crc", "3")});
    // In 2.4 the extended header size is syncsafe and counts its own bytes: four size bytes, a
    // flag-byte count of 1, and one flag byte of zero make 6.
    cases.push_back(
        {"2.4 extended header",
         TagBytes({4,
                   {Title(4, TextData(kLatin1, "Ext")), Artist(4, TextData(kLatin1, "4"))},
                   kExtended,
                   SyncsafeBytes(6) + "\x01" + '\0'}),
         Both("Ext", "4")});
    // Extended flag 0x10 adds a length byte and a restrictions byte, so the size is 8. kFooter
    // adds ten footer bytes between the tag and the audio.
    cases.push_back(
        {"2.4 extended header with restrictions and footer",
         TagBytes({4,
                   {Title(4, TextData(kLatin1, "Foot")), Artist(4, TextData(kLatin1, "4"))},
                   kExtended | kFooter,
                   SyncsafeBytes(8) + std::string("\x01\x10\x01\x00", 4)}) +
             Audio(),
         Both("Foot", "4")});

    // Tags that are refused.
    const std::string good = TagBytes({3, {Title(3, TextData(kLatin1, "Good"))}});
    cases.push_back({"no tag", Audio(), std::nullopt});
    cases.push_back({"too short for a header", "ID3\x03", std::nullopt});
    cases.push_back({"unknown version", "ID3\x05" + good.substr(4), std::nullopt});
    cases.push_back({"version 2.1", "ID3\x01" + good.substr(4), std::nullopt});
    // Revision 255 is refused even though the rest is the good tag.
    cases.push_back({"revision 255", good.substr(0, 4) + "\xFF" + good.substr(5), std::nullopt});
    // Byte 9 is the last size byte. 0x80 sets the top bit, which no syncsafe byte may carry.
    cases.push_back(
        {"size not syncsafe", good.substr(0, 9) + "\x80" + good.substr(10), std::nullopt});
    // One byte short, so the header's size claims more than fileSize.
    cases.push_back({"tag larger than the file", good.substr(0, good.size() - 1), std::nullopt});
    {
        const std::string footed = TagBytes({4, {Title(4, TextData(kLatin1, "F"))}, kFooter});
        // Cutting off the last ten bytes removes the footer that kFooter promises.
        cases.push_back(
            {"footer beyond the file", footed.substr(0, footed.size() - 10), std::nullopt});
    }
    // In a 2.2 header, flag 0x40 marks the tag as compressed, and the whole tag is refused.
    cases.push_back({"compressed 2.2 tag", TagBytes({2, {Title(2, TextData(kLatin1, "Z"))}, 0x40}),
                     std::nullopt});
    // An extended header claiming 100 bytes cannot fit in a body of 10 bytes.
    cases.push_back({"extended header larger than the tag",
                     TagBytes({3, {}, kExtended, BigEndianBytes(100, 4) + std::string(6, '\0')}),
                     std::nullopt});
    // The last size byte, 0x86, has its top bit set, so this 2.4 size is not syncsafe.
    cases.push_back({"2.4 extended header size not syncsafe",
                     TagBytes({4, {}, kExtended, std::string("\x00\x00\x00\x86\x01\x00", 6)}),
                     std::nullopt});

    // Frames that do not fit.
    {
        std::string tag = TagBytes(
            {3, {Title(3, TextData(kLatin1, "Kept")), Artist(3, TextData(kLatin1, "Lost"))}});
        // Offset 7 from "TPE1" is the lowest byte of its four-byte size. 0x40 makes the frame 64
        // bytes, more than the tag holds, so only the title is kept.
        tag[tag.find("TPE1") + 7] = '\x40'; // its size now reaches beyond the tag
        cases.push_back({"frame beyond the tag", tag + Audio(), Both("Kept", "")});
    }
    {
        std::string tag = TagBytes(
            {3, {Title(3, TextData(kLatin1, "Kept")), Artist(3, TextData(kLatin1, "Lost"))}});
        tag[tag.find("TPE1")] = 't'; // not a frame identifier: nothing after it is read
        cases.push_back({"bytes that are no frame", tag, Both("Kept", "")});
    }
    return cases;
}

TEST(Id3v2NamesTest, TagLayoutsOfEveryVersionAndEncoding) {
    for (const Case& c : TagCases()) {
        // Each file is passed whole, with its own size, as a complete read would give it.
        EXPECT_EQ(Read(c.file, c.file.size()), c.expected) << c.name;
    }
}

TEST(Id3v2NamesTest, ATruncatedReadNeverInventsAName) {
    // Every prefix of every layout, as a read cut short would give it: the names read are the
    // whole tag's names or empty, never other bytes read as a name.
    for (const Case& c : TagCases()) {
        // cut runs from zero up to one short of the whole file, while fileSize stays the whole
        // size. The reader therefore always sees less than the tag claims.
        for (std::size_t cut = 0; cut < c.file.size(); ++cut) {
            const Names names = Read(std::string_view(c.file).substr(0, cut), c.file.size());
            // A cut tag may be refused, and a refused case has no names to compare, so both are
            // skipped.
            if (!names || !c.expected) {
                continue;
            }
            SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut));
            // Only non-empty names are compared: a cut may lose a name, but it must never produce
            // a different one.
            if (!names->first.empty()) {
                EXPECT_EQ(names->first, c.expected->first);
            }
            if (!names->second.empty()) {
                EXPECT_EQ(names->second, c.expected->second);
            }
        }
    }
}

TEST(Id3v2NamesTest, FramesBeyondTheReadLimitAreIgnored) {
    // A large picture between the artist and the title: the title lies beyond 64 KiB.
    const std::string picture(kId3v2ReadLimit, 'p');
    const std::string tag = TagBytes({4,
                                      {Artist(4, TextData(kLatin1, "Near")),
                                       {"APIC", TextData(kLatin1, picture)},
                                       Title(4, TextData(kLatin1, "Far"))}});
    const std::string file = tag + Audio();
    // Only the first kId3v2ReadLimit bytes are given, so the artist before the picture is read and
    // the title after it is not.
    EXPECT_EQ(Read(std::string_view(file).substr(0, kId3v2ReadLimit), file.size()),
              Both("", "Near"));
    EXPECT_EQ(Read(file, file.size()), Both("Far", "Near"));
}

// ---------------------------------------------------------------------------------------------
// Song files

class SongTagsTest : public ::testing::Test {
protected:
    SongTagsTest() : log(dir / "zephornlog.txt"), settingsFile(dir / "zephorn.ini", log) {
        settings.loadDefaults();
    }

    std::string File(std::string_view name, const std::string& bytes) {
        const std::string path = dir / name;
        WriteBytes(path, bytes);
        return path;
    }

    TempFolder dir;
    ErrorLog log;
    Settings settings;
    SettingsFile settingsFile;
    testing::RecordingProgress progress;
    Library library{settings, settingsFile, progress};
};

// ID3v2 names are taken only when the ID3v1 block reads as untagged, the file is large enough and
// not a .wav file, and the tag fits within the file.
TEST_F(SongTagsTest, Id3v2NamesAreLookedForOnlyWithoutAnId3v1Tag) {
    const std::string v2 =
        TagBytes({3, {Title(3, TextData(kLatin1, "Two")), Artist(3, TextData(kLatin1, "V"))}});
    const SongTags only = ReadSongTags(File("only.mp3", v2 + Audio()));
    EXPECT_EQ(only.block.Status(), TagBlock::kUntagged);
    ASSERT_TRUE(only.id3v2);
    EXPECT_EQ(only.id3v2->title, "Two");

    // With an ID3v1 block at the end, the ID3v2 tag is not read at all.
    const SongTags both = ReadSongTags(File("both.mp3", v2 + Audio() + Id3v1("One", "I")));
    EXPECT_EQ(both.block.Status(), TagBlock::kTagged);
    EXPECT_FALSE(both.id3v2);

    EXPECT_FALSE(ReadSongTags(File("plain.mp3", Audio())).id3v2);
    EXPECT_FALSE(ReadSongTags(File("small.mp3", v2 + Audio(50))).id3v2); // too small a song
    EXPECT_FALSE(ReadSongTags(File("other.wav", v2 + Audio())).id3v2);
    // A tag that claims more than the file holds.
    const std::string claims = v2.substr(0, 6) + SyncsafeBytes(1000) + v2.substr(10);
    // Bytes 6 to 9 hold the tag size. A size of 1000 claims more than this file of a short tag and
    // 400 audio bytes holds.
    EXPECT_FALSE(ReadSongTags(File("cut.mp3", claims + Audio())).id3v2);
}

TEST_F(SongTagsTest, LibraryNamesSongsFromTheirId3v2TagBeforeTheFileName) {
    struct SongCase {
        const char* file;
        std::string bytes;
        const char* display;
    };
    // An empty name leaves its frame out, so the tag then lacks that frame entirely.
    const auto v2 = [](std::string title, std::string artist) {
        std::vector<Frame> frames;
        if (!title.empty()) {
            frames.push_back(Title(4, TextData(kUtf8, title)));
        }
        if (!artist.empty()) {
            frames.push_back(Artist(4, TextData(kUtf8, artist)));
        }
        return TagBytes({4, frames});
    };
    const SongCase cases[] = {
        {"Track01.mp3", v2("Jóga", "Björk") + Audio(), "Björk - Jóga"},
        // ID3v1 comes first where the file has it.
        {"Track02.mp3", v2("Two", "Ignored") + Audio() + Id3v1("One", "Abba"), "Abba - One"},
        // A name the tag lacks comes from the file name.
        {"Queen - Track03.mp3", v2("  Only   title ", "") + Audio(), "Queen - Only title"},
        {"Track04.mp3", v2("", "Only Artist") + Audio(), "Only Artist - Track04"},
        {"Track05.mp3", v2("   ", "   ") + Audio(), "UnSorted Artists - Track05"},
        // Names are cut at 30 characters, never inside one.
        {"Track06.mp3", v2("ÄÖÜäöüßÄÖÜäöüßÄÖÜäöüßÄÖÜäöüßÄÖÜ", "Ünïcödé") + Audio(),
         "Ünïcödé - ÄÖÜäöüßÄÖÜäöüßÄÖÜäöüßÄÖÜäöüßÄÖ"},
        // A tag that cannot be (its size is not syncsafe) names nothing.
        {"Track07.mp3", v2("Lost", "Lost").replace(9, 1, "\x80") + Audio(),
         "UnSorted Artists - Track07"},
    };
    std::vector<std::string> paths;
    for (const SongCase& c : cases) {
        paths.push_back(File(c.file, c.bytes));
    }
    // The expected display names follow the order of the paths.
    library.AddFiles(paths);
    std::vector<std::string> expected;
    for (const SongCase& c : cases) {
        expected.emplace_back(c.display);
    }
    EXPECT_EQ(Texts(library.AllSongs()), expected);

    // Adding one song and naming a song again after an edit follow the same rule.
    library.NewPlaylist();
    // NewPlaylist leaves the library empty, so the single AddSong gives the only entry.
    library.AddSong(paths[0]);
    ASSERT_EQ(library.SongsByName().Count(), 1);
    Song& song = *library.SongsByName().Objects(0);
    EXPECT_EQ(library.SongsByName().Strings(0), "Björk - Jóga");
    WriteBytes(paths[0], v2("Jóga", "Björk") + Audio() + Id3v1("Hyperballad", "Bjork"));
    // Once the file gains an ID3v1 tag, the refresh switches to its names. Removing that tag
    // brings back the ID3v2 names, so the choice is made anew on each refresh.
    library.RefreshSongFromTag(song, paths[0]);
    EXPECT_EQ(library.SongsByName().Strings(0), "Bjork - Hyperballad");
    WriteBytes(paths[0], v2("Jóga", "Björk") + Audio()); // the ID3v1 tag removed again
    library.RefreshSongFromTag(song, paths[0]);
    EXPECT_EQ(library.SongsByName().Strings(0), "Björk - Jóga");
}

// Files written by a real encoder: lame's ID3v2 tags (2.3, with a LAME frame first, UTF-16 or
// Latin-1 text).
class LameFilesTest : public SongTagsTest {
protected:
    // Skips every test here when lame is missing; otherwise it writes the WAV file that Encode
    // turns into mp3 files.
    void SetUp() override {
        lame = QStandardPaths::findExecutable(QStringLiteral("lame"));
        if (lame.isEmpty()) {
            GTEST_SKIP() << "lame is not installed (scripts/test installs it)";
        }
        // Half a second of silence as a WAV file.
        const std::uint32_t samples = 22050;
        // The RIFF size is 36 plus the 44100 data bytes (22050 samples of two bytes each). 88200
        // is 44100 samples a second at two bytes each.
        std::string wav = "RIFF" + LittleEndian(36 + samples * 2) + "WAVEfmt " + LittleEndian(16) +
                          std::string("\x01\x00\x01\x00", 4) + LittleEndian(44100) +
                          LittleEndian(88200) + std::string("\x02\x00\x10\x00", 4) + "data" +
                          LittleEndian(samples * 2);
        wav.append(samples * 2, '\0');
        wavPath = File("silence.wav", wav);
    }

    // WAV fields are little-endian, unlike the big-endian ID3 sizes above.
    static std::string LittleEndian(std::uint32_t value) {
        std::string bytes;
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
        return bytes;
    }

    // Encodes the silence with `options` into `name`; returns its path.
    std::string Encode(std::string_view name, const QStringList& options) {
        const std::string path = dir / name;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(env);
        process.start(
            lame, QStringList{QStringLiteral("--quiet")} + options +
                      QStringList{QString::fromStdString(wavPath), QString::fromStdString(path)});
        // A failed encoding is recorded, but the path is still returned and the test goes on.
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return path;
    }

    QString lame;
    std::string wavPath;
};

TEST_F(LameFilesTest, NamesFromLameTags) {
    const auto tags = [](const char* title, const char* artist) {
        return QStringList{QStringLiteral("--tt"), QString::fromUtf8(title), QStringLiteral("--ta"),
                           QString::fromUtf8(artist)};
    };
    const std::string ascii = Encode("a.mp3", QStringList{QStringLiteral("--id3v2-only")} +
                                                  tags("Title One", "Artist One"));
    const std::string utf16 = Encode(
        "b.mp3", QStringList{QStringLiteral("--id3v2-only"), QStringLiteral("--id3v2-utf16")} +
                     tags("Jóga 東京", "Björk"));
    const std::string latin1 = Encode(
        "c.mp3", QStringList{QStringLiteral("--id3v2-only"), QStringLiteral("--id3v2-latin1")} +
                     tags("Café", "Zoë"));
    const std::string padded =
        Encode("d.mp3", QStringList{QStringLiteral("--id3v2-only"), QStringLiteral("--pad-id3v2")} +
                            tags("Padded", "Lame"));
    const std::string both =
        Encode("e.mp3", QStringList{QStringLiteral("--add-id3v2")} + tags("Both Tags", "Lame"));

    const SongTags bothTags = ReadSongTags(both);
    EXPECT_EQ(bothTags.block.Status(), TagBlock::kTagged);
    // With --add-id3v2 the file carries both tags, and the ID3v1 tag decides the names.
    EXPECT_FALSE(bothTags.id3v2);
    // The same file without its ID3v1 tag is read by its ID3v2 tag.
    std::string bytes = testing::ReadBytes(both);
    // Cutting off the last 128 bytes removes the ID3v1 block, leaving the ID3v2 tag as the file's
    // only tag.
    bytes.resize(bytes.size() - 128);
    const std::string stripped = File("f.mp3", bytes);

    library.AddFiles({ascii, utf16, latin1, padded, both, stripped});
    // The names read the same whether lame wrote UTF-16, Latin-1, padding or both tags. The
    // stripped file matches the file with both tags, now read from its ID3v2 tag.
    EXPECT_THAT(Texts(library.AllSongs()),
                ElementsAre("Artist One - Title One", "Björk - Jóga 東京", "Zoë - Café",
                            "Lame - Padded", "Lame - Both Tags", "Lame - Both Tags"));
}

} // namespace
} // namespace zephorn
