#pragma once

#include "core/library/Song.h"

#include <string>
#include <string_view>

namespace zephorn {

// The names the user sees for a song or a path. Both "/" and "\" separate folders.

// "Artist - Title" when both are set, otherwise BareName of the file name (in UTF-8, like the
// names: a file name that is not valid UTF-8 is read as Latin-1).
std::string DisplayName(const Song& song);
// The path without its first ".mp3" (lower case only) and without its folders.
std::string BareName(std::string_view path);
// No leading or trailing blanks, and every run of blanks inside reduced to one.
std::string CollapseSpaces(std::string_view text);
// The text before the first hyphen of a bare name; "UnSorted Artists" without a hyphen.
std::string ArtistFromName(std::string_view bareName);
// CollapseSpaces of the text after the first hyphen (or the whole name without one);
// "Unknown" when that is empty or a single blank.
std::string TitleFromName(std::string_view bareName);
// The path up to and including its last separator; empty when it has none.
std::string DirectoryOf(std::string_view path);

bool IsPathSeparator(char c) noexcept;

} // namespace zephorn
