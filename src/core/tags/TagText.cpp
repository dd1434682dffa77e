#include "core/tags/TagText.h"

#include "base/TextCodec.h"

namespace zephorn {

namespace {

// The code point starting at utf8[i] and its length in bytes; `utf8` is valid UTF-8.
std::pair<char32_t, std::size_t> CodePointAt(std::string_view utf8, std::size_t i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
        return {c, 1};
    }
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    char32_t code = c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    return {code, length};
}

// The Latin-1 bytes of the first `width` characters, or nothing when one of them does not fit.
bool ToLatin1(std::string_view utf8, std::size_t width, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < utf8.size() && out.size() < width;) {
        const auto [code, length] = CodePointAt(utf8, i);
        if (code > 0xFF) {
            return false;
        }
        out.push_back(static_cast<char>(code));
        i += length;
    }
    return true;
}

bool IsAscii(std::string_view bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string EncodeTagText(std::string_view utf8, std::size_t width) {
    std::string latin1;
    if (ToLatin1(utf8, width, latin1) && (IsAscii(latin1) || !IsValidUtf8(latin1))) {
        return latin1;
    }
    // UTF-8: whole characters only, as many as fit in the width.
    std::size_t end = 0;
    for (std::size_t characters = 0; end < utf8.size() && characters < width; ++characters) {
        const std::size_t length = CodePointAt(utf8, end).second;
        if (end + length > width) {
            break;
        }
        end += length;
    }
    return std::string(utf8.substr(0, end));
}

} // namespace zephorn
