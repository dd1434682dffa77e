#pragma once

#include <string>
#include <string_view>

namespace zephorn {

// Paths are byte strings exactly as the file system and the playlists hold them.

// The whole content of a regular file. Throws IoError "Cannot open file <path>" when the file is
// missing, unreadable or not a regular file (a FIFO would block forever).
std::string ReadWholeFile(const std::string& path);

// Replaces the whole content of `path`: the bytes go to a temporary file beside it, which is then
// renamed over the target, so a failed write leaves the old file as it was. Throws IoError.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// Appends bytes to a file, creating it when missing. Throws IoError.
void AppendToFile(const std::string& path, std::string_view bytes);

bool FileExists(const std::string& path) noexcept;

} // namespace zephorn
