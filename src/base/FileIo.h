#pragma once

#include <string>
#include <string_view>

namespace zephorn {

// Paths are byte strings exactly as the file system and the playlists hold them.

// The whole content of a regular file. Throws IoError "Cannot open file <path>" when the file is
// missing, unreadable or not a regular file (a FIFO would block forever).
std::string ReadWholeFile(const std::string& path);

// Replaces the whole content of `path`: the bytes go to a new file beside it, which is written,
// flushed to the disk and closed, each step checked, and only then renamed over the target. A
// failed write (a full disk, a size limit) leaves the old file whole and throws IoError
// "Cannot write file <path>: <the system's reason>", e.g. "No space left on device". A symbolic
// link stays and its target is replaced; the file keeps its permissions.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// Appends bytes to a file, creating it when missing. When not all of them can be written the file
// is cut back to its old length and IoError names the reason.
void AppendToFile(const std::string& path, std::string_view bytes);

bool FileExists(const std::string& path) noexcept;

} // namespace zephorn
