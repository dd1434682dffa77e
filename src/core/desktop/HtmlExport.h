#pragma once

#include <string>

namespace zephorn {

class Desktop;
class ErrorLog;
class Library;

// Writes the loaded playlist as a web page (FormatHtmlPlaylist) to `path` and opens it in the
// program the desktop associates with it. The file is replaced whole or not at all: a page that
// cannot be written throws IoError and leaves the old file as it was. A page that cannot be
// opened is only logged ("error opening HTML File <path>."); the file stays.
void ExportHtmlPlaylist(Library& library, const std::string& path, Desktop& desktop,
                        const ErrorLog& log);

} // namespace zephorn
