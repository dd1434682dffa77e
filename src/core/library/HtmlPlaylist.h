#pragma once

#include <string>
#include <string_view>

namespace zephorn {

class SongList;

// The playlist as a web page: a dark blue page with a yellow heading that lists every artist of
// `artists` (the artist list), each followed by the titles of the songs of `songs` (the song
// list, in its order) whose artist equals it with A to Z folded, and a summary: when it was made
// (`generatedAt`), how many songs and artists. Lines end with CR LF.
//
// Names are written with HtmlText, so the page is ASCII from end to end, needs no charset and
// shows every name as it is, whatever characters a tag holds.
std::string FormatHtmlPlaylist(const SongList& artists, const SongList& songs,
                               std::string_view generatedAt);

// UTF-8 text as HTML text: "&", "<", ">", '"' and "'" as references, and every character outside
// printable ASCII (accented letters, control characters) as a numeric character reference.
// Bytes that are not valid UTF-8 are taken as Latin-1, as names are everywhere else.
std::string HtmlText(std::string_view text);

} // namespace zephorn
