#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace zephorn {

// Paths are kept as the file system's bytes. Names (artist, title, display name) are held in
// UTF-8 once read: text that is valid UTF-8 stays as it is (file names, modern tags), any other
// text is taken as Latin-1 (older single-byte tags) and converted.
bool IsValidUtf8(std::string_view bytes) noexcept;
std::string Utf8Text(std::string_view bytes);
// The same in place; leaves valid UTF-8 untouched without copying it.
void MakeUtf8(std::string& text);
// The first `count` characters (code points) of UTF-8 text, never cut inside a character.
std::string_view FirstCharacters(std::string_view utf8, std::size_t count) noexcept;

// For display, bytes decode the same way: UTF-8 when valid, Latin-1 otherwise.
QString DisplayText(std::string_view bytes);

// The bytes of a path chosen in a dialog or given by Qt, in the file system's encoding.
std::string PathBytes(const QString& path);
// A path for Qt's file dialogs and models. Bytes that are not valid UTF-8 do not survive the
// way back (PathBytes): keep the bytes where a path must reach the file system.
QString PathText(std::string_view path);

} // namespace zephorn
