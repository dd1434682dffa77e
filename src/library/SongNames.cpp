/*
 * Byte-level helpers for song names and paths. They build a display name from the tags or the
 * file's bare name, and guess an artist and title by splitting a bare name at its first hyphen.
 * They also cut a path to its directory, and fold ASCII case for comparing and lower-casing. Only
 * A to Z are folded; every other byte compares by its unsigned value, so non-ASCII letters never
 * match across case.
 */
#include "library/SongNames.h"

#include "shell/TextCodec.h"

#include <algorithm>

namespace zephorn {

namespace {
constexpr char kBlank = ' ';

constexpr unsigned char FoldCase(char c) noexcept {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}
} // namespace

bool IsPathSeparator(char c) noexcept {
    return c == '/' || c == '\\';
}

std::string DisplayName(const TSong& song) {
    // Both tags must be present; if either is empty, the name comes from the file name instead.
    if (!song.Artist().empty() && !song.Title().empty()) {
        std::string name;
        name.reserve(song.Artist().size() + 3 + song.Title().size());
        name.append(song.Artist()).append(" - ").append(song.Title());
        return name;
    }
    return Utf8Text(BareName(song.FileName()));
}

std::string BareName(std::string_view path) {
    std::string name(path);
    // Only the first ".mp3" is removed, case-sensitively, wherever it occurs: "a.mp3.x" becomes
    // "a.x" and ".MP3" stays. Because this runs before the directory is cut, a folder named
    // "x.mp3/" loses it instead.
    if (const auto ext = name.find(".mp3"); ext != std::string::npos) {
        name.erase(ext, 4);
    }
    const auto last = std::find_if(name.rbegin(), name.rend(), IsPathSeparator);
    if (last != name.rend()) {
        // The distance from rend counts up to and including the last separator. For "d/a", the
        // separator is at index 1, so the distance is 2 and "d/" is erased, leaving "a".
        name.erase(0, static_cast<std::size_t>(name.rend() - last));
    }
    return name;
}

std::string CollapseSpaces(std::string_view text) {
    // The output is never longer than the input, so it is written into a buffer of the input's
    // size and shrunk afterwards.
    std::string result(text.size(), '\0');
    char* const first = result.data();
    char* out = first;
    bool afterBlank = true; // blanks at the start are dropped
    for (const char c : text) {
        // A blank is copied only after a non-blank: "  a  b " becomes "a b " here, and "a b" after
        // the trailing check.
        if (c != kBlank || !afterBlank) {
            *out++ = c;
        }
        afterBlank = c == kBlank;
    }
    // Runs collapse to a single blank, so at most one trailing blank can be left.
    if (out != first && out[-1] == kBlank) {
        --out;
    }
    result.resize(static_cast<std::size_t>(out - first));
    return result;
}

std::string ArtistFromName(std::string_view bareName) {
    const auto hyphen = bareName.find('-');
    if (hyphen == std::string_view::npos) {
        return "UnSorted Artists";
    }
    // The artist keeps any blanks before the hyphen: "Abba - SOS" gives "Abba ".
    return std::string(bareName.substr(0, hyphen));
}

std::string TitleFromName(std::string_view bareName) {
    const auto hyphen = bareName.find('-');
    // With a hyphen, the rest is collapsed, so "Abba - SOS" gives "SOS". Without one, the whole
    // name is kept uncollapsed, which is how a title of " " can arrive here.
    std::string title = hyphen == std::string_view::npos
                            ? std::string(bareName)
                            : CollapseSpaces(bareName.substr(hyphen + 1));
    if (title.empty() || title == " ") {
        return "Unknown";
    }
    return title;
}

std::string DirectoryOf(std::string_view path) {
    const auto last = std::find_if(path.rbegin(), path.rend(), IsPathSeparator);
    if (last == path.rend()) {
        return {};
    }
    // The trailing separator is kept: "/m/a.mp3" gives "/m/". A path with no separator gives an
    // empty string.
    return std::string(path.substr(0, static_cast<std::size_t>(path.rend() - last)));
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldCase(x) == FoldCase(y);
           });
}

int CompareIgnoringCase(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = FoldCase(a[i]);
        const unsigned char y = FoldCase(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // When one string is a prefix of the other, the shorter sorts first: "ab" comes before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(FoldCase(c));
    }
    return lower;
}

} // namespace zephorn
