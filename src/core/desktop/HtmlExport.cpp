/*
 * Writes the page before opening it, so a write failure propagates and nothing opens; any
 * std::exception from opening is logged and swallowed. FormatHtmlPlaylist also receives
 * ErrorLog::Now().
 */
#include "core/desktop/HtmlExport.h"

#include "base/ErrorLog.h"
#include "base/FileIo.h"
#include "core/desktop/Desktop.h"
#include "core/library/HtmlPlaylist.h"
#include "core/library/Library.h"

namespace zephorn {

void ExportHtmlPlaylist(Library& library, const std::string& path, Desktop& desktop,
                        const ErrorLog& log) {
    WriteFileAtomically(
        path, FormatHtmlPlaylist(library.Artists(), library.SongsByName(), ErrorLog::Now()));
    try {
        desktop.OpenDocument(path);
    } catch (const std::exception&) {
        log.LogError("error opening HTML File " + path + ".");
    }
}

} // namespace zephorn
