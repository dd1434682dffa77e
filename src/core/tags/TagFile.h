#pragma once

#include "core/library/TagBlock.h"

#include <string>

namespace zephorn {

// The changes the tag editor makes to song files. A song file is changed in place: it is opened
// for reading and writing, never created, emptied or replaced, and only its last 128 bytes are
// written, 128 bytes appended, or 128 bytes cut off. Only a regular file whose name ends in
// ".mp3" (any letter case) and whose owner may write it is changed; anything else (a folder, a
// FIFO, a device, a read-only file) is refused before a byte is read or written. Each function
// throws IoError "<what> <path>: <reason>" when it cannot do its work, and then leaves the file as
// it was.

// Where WriteTagBlock put the block.
enum class TagPlace { Replaced, Appended };

// Writes `block` as the file's ID3v1 tag: over the last 128 bytes when they begin with "TAG" and
// the file is longer than 128 bytes, otherwise appended. A write that fails part way is undone:
// an append is cut back to the old size, an overwritten tag gets its old bytes back. The bytes
// are flushed to the disk before it returns.
TagPlace WriteTagBlock(const std::string& path, const TagBlock& block);

// What RemoveTagBlock found.
enum class TagRemoval { Removed, NoTag, TooSmall };

// Cuts the ID3v1 tag off the file: when the file is longer than 128 bytes and its last 128 bytes
// begin with "TAG" (looked at again in the open file, just before the cut), the file is cut to
// its size less 128. A file of 128 bytes or fewer, or one without a tag, is left as it is.
TagRemoval RemoveTagBlock(const std::string& path);

// Gives the file `from` the name `to`, never replacing another file: when `to` exists the rename
// is refused ("File exists") and both files stay as they are. A name that differs from `from`
// only in letter case works also on a file system that ignores case. `to` equal to `from` does
// nothing.
void RenameWithoutReplacing(const std::string& from, const std::string& to);
// The same through a hard link and the removal of the old name, for a file system that cannot
// rename without replacing; it also never replaces.
void RenameByLink(const std::string& from, const std::string& to);

// Whether both paths name the same file (the same device and inode), through links and
// different spellings. False when either cannot be looked at.
bool SameFile(const std::string& a, const std::string& b) noexcept;

// A file counts as read-only when its owner may not write it, and when it cannot be looked at
// or is no regular file (there is nothing the editor could write).
bool IsReadOnlyFile(const std::string& path) noexcept;
// Clears or sets the owner's write permission, keeping every other permission bit.
void SetReadOnlyFile(const std::string& path, bool readOnly);

// Whether there is a file (of any kind) at `path`, following links.
bool PathExists(const std::string& path) noexcept;

} // namespace zephorn
