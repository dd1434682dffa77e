#include "core/library/Id3v2Tag.h"

#include "base/TextCodec.h"

#include <algorithm>

namespace zephorn {

namespace {

constexpr std::size_t kHeaderSize = 10; // "ID3", version, revision, flags, size; also the footer

// Tag header flags.
constexpr unsigned kTagUnsynchronised = 0x80;
constexpr unsigned kTagExtendedHeader = 0x40; // 2.3, 2.4; in 2.2 the same bit means compressed
constexpr unsigned kTagFooter = 0x10;         // 2.4

// Frame format flags (the second flag byte) of 2.3 and 2.4.
constexpr unsigned kV3Compressed = 0x80;
constexpr unsigned kV3Encrypted = 0x40;
constexpr unsigned kV3Grouped = 0x20;
constexpr unsigned kV4Grouped = 0x40;
constexpr unsigned kV4Compressed = 0x08;
constexpr unsigned kV4Encrypted = 0x04;
constexpr unsigned kV4Unsynchronised = 0x02;
constexpr unsigned kV4DataLength = 0x01;

// Text encodings.
constexpr unsigned kLatin1 = 0;
constexpr unsigned kUtf16 = 1;
constexpr unsigned kUtf16BigEndian = 2;
constexpr unsigned kUtf8 = 3;

constexpr char32_t kReplacement = 0xFFFD;

unsigned Byte(std::string_view bytes, std::size_t i) noexcept {
    return static_cast<unsigned char>(bytes[i]);
}

std::uint32_t BigEndian(std::string_view bytes) noexcept {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        value = (value << 8) | Byte(bytes, i);
    }
    return value;
}

// Four bytes of seven bits each, most significant first; nullopt when a byte has its top bit set.
std::optional<std::uint32_t> Syncsafe(std::string_view bytes) noexcept {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        if (Byte(bytes, i) >= 0x80) {
            return std::nullopt;
        }
        value = (value << 7) | Byte(bytes, i);
    }
    return value;
}

// Unsynchronisation put a zero byte after every 0xFF; taking those zeros out restores the data.
std::string Resynchronised(std::string_view data) {
    std::string out;
    out.reserve(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        out.push_back(data[i]);
        if (Byte(data, i) == 0xFF && i + 1 < data.size() && data[i + 1] == '\0') {
            ++i;
        }
    }
    return out;
}

bool IsFrameId(std::string_view id) noexcept {
    return std::all_of(id.begin(), id.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Text of UTF-16 without a byte order mark: little-endian when its zero bytes (the high bytes of
// Latin letters) stand mostly at odd offsets.
bool LooksLittleEndian(std::string_view text) noexcept {
    std::size_t even = 0;
    std::size_t odd = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0') {
            ++(i % 2 == 0 ? even : odd);
        }
    }
    return odd > even;
}

// The first string of UTF-16 text, in UTF-8. A byte order mark decides the byte order; without
// one it is `bigEndian`, or a guess when `guess` is set.
std::string DecodeUtf16(std::string_view text, bool bigEndian, bool guess) {
    std::size_t units = text.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        if (text[2 * i] == '\0' && text[2 * i + 1] == '\0') {
            units = i;
            break;
        }
    }
    text = text.substr(0, units * 2);
    if (text.size() >= 2 && Byte(text, 0) == 0xFE && Byte(text, 1) == 0xFF) {
        bigEndian = true;
        text.remove_prefix(2);
    } else if (text.size() >= 2 && Byte(text, 0) == 0xFF && Byte(text, 1) == 0xFE) {
        bigEndian = false;
        text.remove_prefix(2);
    } else if (guess) {
        bigEndian = !LooksLittleEndian(text);
    }
    const auto unitAt = [&](std::size_t i) -> char32_t {
        const unsigned a = Byte(text, 2 * i);
        const unsigned b = Byte(text, 2 * i + 1);
        return bigEndian ? ((a << 8) | b) : ((b << 8) | a);
    };
    std::string out;
    out.reserve(text.size());
    const std::size_t count = text.size() / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const char32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count) {
            const char32_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        AppendUtf8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? kReplacement : unit);
    }
    return out;
}

// The first string of a text frame's data (its encoding byte, then the text), in UTF-8, with
// control characters made blanks; nullopt for an unknown encoding.
std::optional<std::string> DecodeText(std::string_view data) {
    if (data.empty()) {
        return std::nullopt;
    }
    const unsigned encoding = Byte(data, 0);
    const std::string_view text = data.substr(1);
    std::string out;
    switch (encoding) {
    case kLatin1:
    case kUtf8:
        // Many taggers write UTF-8 into Latin-1 frames; like an ID3v1 field, text that is valid
        // UTF-8 is taken as UTF-8, anything else as Latin-1.
        out = Utf8Text(text.substr(0, text.find('\0')));
        if (out.starts_with("\xEF\xBB\xBF")) {
            out.erase(0, 3); // a byte order mark some taggers put before UTF-8
        }
        break;
    case kUtf16:
        out = DecodeUtf16(text, true, true);
        break;
    case kUtf16BigEndian:
        out = DecodeUtf16(text, true, false);
        break;
    default:
        return std::nullopt;
    }
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = ' ';
        }
    }
    return out;
}

// The position just after a frame that ends at `end` lies on what may follow a frame in a tag:
// its end, padding or the next frame's identifier.
bool IsFrameBoundary(std::string_view body, std::size_t end) noexcept {
    if (end == body.size()) {
        return true;
    }
    if (end > body.size()) {
        return false;
    }
    return body[end] == '\0' || (end + 4 <= body.size() && IsFrameId(body.substr(end, 4)));
}

// A 2.4 frame's size: syncsafe, except where a tagger wrote a plain number: a size with a top bit
// set, or one whose plain reading ends on a frame boundary where the syncsafe one does not.
std::uint32_t FrameSizeV4(std::string_view body, std::size_t at) {
    const std::string_view bytes = body.substr(at + 4, 4);
    const std::uint32_t plain = BigEndian(bytes);
    const std::optional<std::uint32_t> syncsafe = Syncsafe(bytes);
    if (!syncsafe || *syncsafe == plain) {
        return plain;
    }
    const std::size_t data = at + kHeaderSize;
    if (!IsFrameBoundary(body, data + *syncsafe) && IsFrameBoundary(body, data + plain)) {
        return plain;
    }
    return *syncsafe;
}

// The frame's text data without what its flags put before it; nullopt when it cannot be read
// without more than this reader does (compressed or encrypted).
std::optional<std::string> FrameData(int version, unsigned format, bool tagUnsynchronised,
                                     std::string_view data) {
    if (version == 3) {
        if ((format & (kV3Compressed | kV3Encrypted)) != 0) {
            return std::nullopt;
        }
        if ((format & kV3Grouped) != 0) {
            if (data.empty()) {
                return std::nullopt;
            }
            data.remove_prefix(1);
        }
        return std::string(data);
    }
    if (version == 4) {
        if ((format & (kV4Compressed | kV4Encrypted)) != 0) {
            return std::nullopt;
        }
        std::string bytes = (tagUnsynchronised || (format & kV4Unsynchronised) != 0)
                                ? Resynchronised(data)
                                : std::string(data);
        const std::size_t extra =
            ((format & kV4Grouped) != 0 ? 1 : 0) + ((format & kV4DataLength) != 0 ? 4 : 0);
        if (bytes.size() < extra) {
            return std::nullopt;
        }
        bytes.erase(0, extra);
        return bytes;
    }
    return std::string(data);
}

} // namespace

std::optional<Id3v2Names> ReadId3v2Names(std::string_view head, std::uint64_t fileSize) {
    if (head.size() < kHeaderSize || head.substr(0, 3) != "ID3") {
        return std::nullopt;
    }
    const int version = static_cast<int>(Byte(head, 3));
    const unsigned flags = Byte(head, 5);
    if (version < 2 || version > 4 || Byte(head, 4) == 0xFF) {
        return std::nullopt;
    }
    const std::optional<std::uint32_t> size = Syncsafe(head.substr(6, 4));
    if (!size) {
        return std::nullopt;
    }
    const bool footer = version == 4 && (flags & kTagFooter) != 0;
    const std::uint64_t whole = kHeaderSize + std::uint64_t{*size} + (footer ? kHeaderSize : 0);
    if (whole > fileSize || (version == 2 && (flags & kTagExtendedHeader) != 0)) {
        return std::nullopt; // larger than the file; or a compressed 2.2 tag (no scheme defined)
    }
    const bool unsynchronised = (flags & kTagUnsynchronised) != 0;
    const bool readWhole = head.size() - kHeaderSize >= *size;
    std::string_view body = head.substr(kHeaderSize, *size);
    std::string resynchronised;
    if (unsynchronised && version < 4) {
        resynchronised = Resynchronised(body);
        body = resynchronised;
    }

    std::size_t at = 0;
    if (version >= 3 && (flags & kTagExtendedHeader) != 0) {
        if (body.size() < 4) {
            return readWhole ? std::nullopt : std::optional<Id3v2Names>(Id3v2Names{});
        }
        std::uint64_t extended = 0;
        if (version == 3) {
            extended =
                4 + std::uint64_t{BigEndian(body.substr(0, 4))}; // the size leaves itself out
        } else {
            const std::optional<std::uint32_t> v4 = Syncsafe(body.substr(0, 4));
            if (!v4 || *v4 < 6) {
                return std::nullopt;
            }
            extended = *v4;
        }
        if (extended > body.size()) {
            return readWhole ? std::nullopt : std::optional<Id3v2Names>(Id3v2Names{});
        }
        at = static_cast<std::size_t>(extended);
    }

    const std::size_t idSize = version == 2 ? 3 : 4;
    const std::size_t frameHeader = version == 2 ? 6 : kHeaderSize;
    const std::string_view titleId = version == 2 ? "TT2" : "TIT2";
    const std::string_view artistId = version == 2 ? "TP1" : "TPE1";
    Id3v2Names names;
    bool haveTitle = false;
    bool haveArtist = false;
    while (!(haveTitle && haveArtist) && at + frameHeader <= body.size()) {
        const std::string_view id = body.substr(at, idSize);
        if (!IsFrameId(id)) {
            break; // padding, or bytes that are no frame: nothing readable follows
        }
        std::uint32_t frameSize = 0;
        if (version == 2) {
            frameSize = BigEndian(body.substr(at + 3, 3));
        } else if (version == 3) {
            frameSize = BigEndian(body.substr(at + 4, 4));
        } else {
            frameSize = FrameSizeV4(body, at);
        }
        const unsigned format = version == 2 ? 0 : Byte(body, at + 9);
        const std::size_t dataAt = at + frameHeader;
        if (frameSize > body.size() - dataAt) {
            break; // ends beyond the tag, or beyond what was read of it
        }
        const std::string_view data = body.substr(dataAt, frameSize);
        at = dataAt + frameSize;

        const bool title = !haveTitle && id == titleId;
        const bool artist = !haveArtist && id == artistId;
        if (!title && !artist) {
            continue;
        }
        const std::optional<std::string> bytes = FrameData(version, format, unsynchronised, data);
        std::optional<std::string> text = bytes ? DecodeText(*bytes) : std::nullopt;
        if (!text) {
            continue;
        }
        if (title) {
            names.title = std::move(*text);
            haveTitle = true;
        } else {
            names.artist = std::move(*text);
            haveArtist = true;
        }
    }
    return names;
}

} // namespace zephorn
