/*
 * Derives the names shown for songs and paths by plain byte work on strings. Hyphens, blanks, dots
 * and separators are ASCII, so they are found the same way in UTF-8 and in Latin-1 text.
 */
#include "core/library/SongNames.h"

#include "base/TextCodec.h"

#include <algorithm>

namespace zephorn {

namespace {
constexpr char kBlank = ' ';
} // namespace

bool IsPathSeparator(char c) noexcept {
    return c == '/' || c == '\\';
}

std::string DisplayName(const Song& song) {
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
    // Only the first ".mp3" is removed, wherever it stands, before the folders are cut:
    // "a.mp3/b.mp3" becomes "a/b.mp3", then "b.mp3".
    if (const auto ext = name.find(".mp3"); ext != std::string::npos) {
        name.erase(ext, 4);
    }
    const auto last = std::find_if(name.rbegin(), name.rend(), IsPathSeparator);
    if (last != name.rend()) {
        // rend() - last counts the characters up to and including the last separator: "x/y" erases
        // 2, leaving "y".
        name.erase(0, static_cast<std::size_t>(name.rend() - last));
    }
    return name;
}

std::string CollapseSpaces(std::string_view text) {
    std::string result(text.size(), '\0');
    char* const first = result.data();
    char* out = first;
    bool afterBlank = true; // blanks at the start are dropped
    for (const char c : text) {
        if (c != kBlank || !afterBlank) {
            *out++ = c;
        }
        afterBlank = c == kBlank;
    }
    // Runs were already cut to one blank, so at most one trailing blank is left to drop.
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
    return std::string(bareName.substr(0, hyphen));
}

std::string TitleFromName(std::string_view bareName) {
    const auto hyphen = bareName.find('-');
    std::string title = hyphen == std::string_view::npos
                            ? std::string(bareName)
                            : CollapseSpaces(bareName.substr(hyphen + 1));
    // A name without a hyphen is taken as it is, so a bare name of one blank also gives "Unknown".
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
    return std::string(path.substr(0, static_cast<std::size_t>(path.rend() - last)));
}

} // namespace zephorn
