#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace zephorn {

// Texts are kept as bytes. For display they decode as UTF-8 when they are valid UTF-8 (file
// names, modern tags) and as Latin-1 otherwise (older single-byte tags).
QString DisplayText(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes) noexcept;

// The bytes of a path chosen in a dialog or given by Qt, in the file system's encoding.
std::string PathBytes(const QString& path);
QString PathText(std::string_view path);

} // namespace zephorn
