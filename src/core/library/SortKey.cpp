#include "core/library/SortKey.h"

#include "base/TextCodec.h"

#include <QChar>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace zephorn {

namespace {

// Characters below this have their base letter in a table made once (Latin, Greek, Cyrillic and
// their extensions, the combining marks); above it, letter case alone is folded.
constexpr char32_t kTableEnd = 0x3000;
// An entry: the base letter (bits 0-20; 0 for a combining mark, which adds no letter), an ASCII
// letter that follows it in the key (bits 21-27, for "ss", "ae", "oe"), and whether the
// character differs from its base (bit 31).
constexpr std::uint32_t kBaseMask = 0x1FFFFF;
constexpr int kSecondShift = 21;
constexpr std::uint32_t kAccent = 0x80000000u;

constexpr char FoldAscii(char c) noexcept {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Letters that have no canonical decomposition yet are read as a base letter with a mark.
std::uint32_t SpecialBase(char32_t c) noexcept {
    const auto expand = [](char first, char second) {
        return static_cast<std::uint32_t>(first) |
               (static_cast<std::uint32_t>(second) << kSecondShift) | kAccent;
    };
    switch (c) {
    case U'\u00DF': // ß
    case U'\u1E9E': // ẞ
        return expand('s', 's');
    case U'\u00C6': // Æ
    case U'\u00E6': // æ
        return expand('a', 'e');
    case U'\u0152': // Œ
    case U'\u0153': // œ
        return expand('o', 'e');
    case U'\u00D8': // Ø
    case U'\u00F8':
        return 'o' | kAccent;
    case U'\u00D0': // Ð
    case U'\u00F0':
    case U'\u0110': // Đ
    case U'\u0111':
        return 'd' | kAccent;
    case U'\u0141': // Ł
    case U'\u0142':
        return 'l' | kAccent;
    case U'\u0126': // Ħ
    case U'\u0127':
        return 'h' | kAccent;
    case U'\u0166': // Ŧ
    case U'\u0167':
        return 't' | kAccent;
    case U'\u0131': // ı
        return 'i' | kAccent;
    default:
        return 0;
    }
}

bool IsMark(char32_t c) noexcept {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

std::uint32_t BaseEntry(char32_t c) {
    if (const std::uint32_t special = SpecialBase(c)) {
        return special;
    }
    if (IsMark(c)) {
        return kAccent;
    }
    const char32_t folded = QChar::toCaseFolded(c);
    char32_t base = folded;
    // A canonical decomposition starts with the base letter (which may decompose again).
    for (int depth = 0; depth < 4 && QChar::decompositionTag(base) == QChar::Canonical; ++depth) {
        const QList<uint> parts = QChar::decomposition(base).toUcs4();
        if (parts.isEmpty() || IsMark(parts.front())) {
            break;
        }
        base = parts.front();
    }
    base = QChar::toCaseFolded(base);
    return base | (base != folded ? kAccent : 0u);
}

const std::array<std::uint32_t, kTableEnd>& BaseTable() {
    static const auto table = [] {
        auto entries = std::make_unique<std::array<std::uint32_t, kTableEnd>>();
        for (char32_t c = 0; c < kTableEnd; ++c) {
            (*entries)[c] = c < 0x80 ? static_cast<std::uint32_t>(FoldAscii(static_cast<char>(c)))
                                     : BaseEntry(c);
        }
        return entries;
    }();
    return *table;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Reads the characters of valid UTF-8, or of Latin-1 (one byte, one character).
class CharacterReader {
public:
    CharacterReader(std::string_view text, bool utf8) : text_(text), utf8_(utf8) {}
    bool AtEnd() const noexcept { return at_ >= text_.size(); }
    char32_t Next() noexcept {
        const auto lead = static_cast<unsigned char>(text_[at_++]);
        if (!utf8_ || lead < 0x80) {
            return lead;
        }
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        char32_t c = lead & (0x3F >> extra);
        for (int k = 0; k < extra; ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text_[at_++]) & 0x3F);
        }
        return c;
    }

private:
    std::string_view text_;
    bool utf8_;
    std::size_t at_ = 0;
};

} // namespace

std::string SortKey(std::string_view text) {
    std::string key(text);
    char* const bytes = key.data();
    const std::size_t size = key.size();
    std::size_t i = 0;
    // Eight ASCII bytes at a time: a byte from 'A' to 'Z' gets 0x20 added, and no byte carries
    // into the next, since each stays below 0x80 + 0x3F.
    for (std::uint64_t word = 0; i + sizeof word <= size; i += sizeof word) {
        std::memcpy(&word, bytes + i, sizeof word);
        constexpr std::uint64_t kTop = 0x8080808080808080ull;
        if ((word & kTop) != 0) {
            break;
        }
        const std::uint64_t atLeastA = word + 0x3F3F3F3F3F3F3F3Full; // 0x80 - 'A'
        const std::uint64_t beyondZ = word + 0x2525252525252525ull;  // 0x80 - ('Z' + 1)
        word |= ((atLeastA & ~beyondZ) & kTop) >> 2;
        std::memcpy(bytes + i, &word, sizeof word);
    }
    for (; i < size && static_cast<unsigned char>(bytes[i]) < 0x80; ++i) {
        bytes[i] = FoldAscii(bytes[i]);
    }
    if (i == size) {
        return key;
    }
    key.resize(i);
    const bool utf8 = IsValidUtf8(text.substr(i));
    const auto& table = BaseTable();
    bool accented = false;
    for (CharacterReader reader(text.substr(i), utf8); !reader.AtEnd();) {
        const char32_t c = reader.Next();
        if (c >= kTableEnd) {
            AppendUtf8(key, QChar::toCaseFolded(c));
            continue;
        }
        const std::uint32_t entry = table[c];
        if (const char32_t base = entry & kBaseMask) {
            AppendUtf8(key, base);
        }
        if (const auto second = static_cast<char>((entry >> kSecondShift) & 0x7F)) {
            key.push_back(second);
        }
        accented = accented || (entry & kAccent) != 0;
    }
    if (accented) {
        // Then the text with its accents, letter case still ignored, after a byte that sorts
        // before every letter: "Bjork" < "Björk" < "Bjorka".
        key.push_back('\0');
        for (CharacterReader reader(text, utf8); !reader.AtEnd();) {
            AppendUtf8(key, QChar::toCaseFolded(reader.Next()));
        }
    }
    return key;
}

} // namespace zephorn
