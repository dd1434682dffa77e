#pragma once

namespace zephorn {

class ErrorLog;
class Library;
class StatusSink;

// Takes the song selected in the song list out of the playlist: the song list, the song's own
// entries of the unfiltered list and the genre list (found by the song, not by text), and its
// artist when no neighbouring song keeps it. The file on disk and the song itself stay (the queue
// may hold it). Does nothing without a selection.
void RemoveSelectedSong(Library& library, const ErrorLog& log, StatusSink& status);

} // namespace zephorn
