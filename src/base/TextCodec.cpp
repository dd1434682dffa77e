/*
 * Classifies byte strings as UTF-8 or not, and turns non-UTF-8 text into UTF-8 by reading each
 * byte as Latin-1. Names and display text go through IsValidUtf8 first, so valid input is never
 * altered. FirstCharacters trims UTF-8 by code points. The path helpers leave the conversion
 * between byte paths and QString to QFile.
 */
#include "base/TextCodec.h"

#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <cstring>

namespace zephorn {

bool IsValidUtf8(std::string_view bytes) noexcept {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    // Most names are ASCII: eight bytes at a time while no byte has its top bit set.
    for (std::uint64_t word = 0; i + sizeof word <= n; i += sizeof word) {
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if ((word & 0x8080808080808080ull) != 0) {
            break;
        }
    }
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        unsigned min = 0;
        unsigned code = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        // The lead byte and all its continuation bytes must lie before n.
        if (i + extra >= n) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(bytes[i + k]);
            if ((cc & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (cc & 0x3F);
        }
        // Rejects overlong forms (below min, e.g. C0 80 decodes to 0), values past U+10FFFF and
        // the UTF-16 surrogate range.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

std::string Utf8Text(std::string_view bytes) {
    std::string text(bytes);
    MakeUtf8(text);
    return text;
}

void MakeUtf8(std::string& text) {
    if (IsValidUtf8(text)) {
        return;
    }
    std::string converted;
    converted.reserve(text.size() * 2);
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            converted.push_back(c);
        } else {
            // Latin-1 byte 0xE9 gives 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9, the two-byte form of
            // U+00E9.
            converted.push_back(static_cast<char>(0xC0 | (u >> 6)));
            converted.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    text = std::move(converted);
}

std::string_view FirstCharacters(std::string_view utf8, std::size_t count) noexcept {
    if (utf8.size() <= count) {
        return utf8; // no more bytes than characters asked for
    }
    std::size_t i = 0;
    for (std::size_t seen = 0; i < utf8.size(); ++i) {
        // A character starts at every byte that is not a continuation byte (10xxxxxx).
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && seen++ == count) {
            break;
        }
    }
    return utf8.substr(0, i);
}

QString DisplayText(std::string_view bytes) {
    const auto size = static_cast<qsizetype>(bytes.size());
    if (IsValidUtf8(bytes)) {
        return QString::fromUtf8(bytes.data(), size);
    }
    return QString::fromLatin1(bytes.data(), size);
}

std::string PathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString PathText(std::string_view path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

} // namespace zephorn
