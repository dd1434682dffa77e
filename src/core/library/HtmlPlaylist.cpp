/*
 * Writes the playlist as an HTML page and escapes names for it. FormatHtmlPlaylist first groups
 * the song list's indices by the ASCII-lowered artist in one pass. It then writes the fixed head
 * lines, one heading per artist with the titles of its songs, a summary and the fixed tail, each
 * line through Line with CR LF. HtmlText turns each name into UTF-8 with Utf8Text, and then into
 * pure ASCII with character references.
 */
#include "core/library/HtmlPlaylist.h"

#include "base/AsciiCase.h"
#include "base/TextCodec.h"
#include "core/library/SongList.h"

#include <unordered_map>
#include <vector>

namespace zephorn {

namespace {

constexpr std::string_view kHead[] = {
    "<HTML>",
    "<TITLE>",
    "Zephorn - Playlist",
    "</TITLE>",
    "<BODY BGCOLOR=#060066 ALINK=#0000FF VLINK=#0000FF>",
    "<CENTER>",
    "<BR>",
    R"(<FONT COLOR="#ffff00"><FONT Name="verdana">)",
    "<H1>",
    "Zephorn Playlist...",
    "<BR><BR>",
    "<H3>",
    R"(<FONT COLOR="WHITE">)",
    "<BR>",
    "</CENTER><I>",
    "Playlist Sorted Alphabetically by Artist... </I><BR>",
    "<H4>",
};

constexpr std::string_view kEmpty[] = {
    R"(</CENTER><FONT COLOR="YELLOW"><H1><I>)",
    R"(There are no songs in this Playlist... </I><BR><FONT COLOR="WHITE"><H4>)",
};

constexpr std::string_view kTail[] = {
    "<BR><BR><BR>", "<H2>", "<CENTER>", "<BR>", "<BR>", "<BR>", "<H4>", "</html>",
};

void Line(std::string& page, std::string_view text) {
    // Every line of the page, fixed or built, ends here with CR LF.
    page.append(text).append("\r\n");
}

void AppendReference(std::string& out, char32_t c) {
    out.append("&#").append(std::to_string(static_cast<std::uint32_t>(c))).push_back(';');
}

// Decodes one UTF-8 character at `at` of valid UTF-8 text and moves past it.
char32_t NextCharacter(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    // The lead byte gives the length, and the mask keeps its payload bits: 0x1F for two bytes,
    // 0x0F for three, 0x07 for four. For example, "é" is C3 A9: 0xC3 & 0x1F = 3, then (3 << 6) |
    // 0x29 = 233, which is written as "&#233;".
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t c = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        c = (c << 6) | (byte(at + static_cast<std::size_t>(i)) & 0x3F);
    }
    at += static_cast<std::size_t>(extra) + 1;
    return c;
}

} // namespace

std::string HtmlText(std::string_view text) {
    const std::string utf8 = Utf8Text(text);
    std::string out;
    // Reserves room for a quarter more, since references lengthen the text.
    out.reserve(utf8.size() + utf8.size() / 4);
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = NextCharacter(utf8, at);
        switch (c) {
        case U'&':
            out.append("&amp;");
            break;
        case U'<':
            out.append("&lt;");
            break;
        case U'>':
            out.append("&gt;");
            break;
        case U'"':
            out.append("&quot;");
            break;
        case U'\'':
            out.append("&#39;");
            break;
        default:
            // Printable ASCII is copied; control characters, DEL and anything beyond ASCII become
            // references by code point.
            if (c >= 0x20 && c < 0x7F) {
                out.push_back(static_cast<char>(c));
            } else {
                AppendReference(out, c);
            }
        }
    }
    return out;
}

std::string FormatHtmlPlaylist(const SongList& artists, const SongList& songs,
                               std::string_view generatedAt) {
    // The songs of each artist, in song list order, by the artist folded: one pass over the
    // songs instead of one per artist, with the same page as a result.
    std::unordered_map<std::string, std::vector<int>> songsOf;
    songsOf.reserve(static_cast<std::size_t>(artists.Count()));
    for (int i = 0; i < songs.Count(); ++i) {
        // Songs without an object are left off the page.
        if (const Song* song = songs.Objects(i)) {
            songsOf[AsciiLower(song->Artist())].push_back(i);
        }
    }

    std::string page;
    page.reserve(1024 + static_cast<std::size_t>(songs.Count()) * 64);
    for (const std::string_view line : kHead) {
        Line(page, line);
    }
    // With no artists the empty notice is written, though the summary below still counts every
    // song.
    if (artists.Count() == 0) {
        for (const std::string_view line : kEmpty) {
            Line(page, line);
        }
    }
    for (int a = 0; a < artists.Count(); ++a) {
        const std::string& artist = artists.Strings(a);
        Line(page, R"(<BR><FONT COLOR="#00aaff"><B> )" + HtmlText(artist) + "</B></FONT>");
        const auto found = songsOf.find(AsciiLower(artist));
        // An artist with no matching song keeps its heading with nothing under it.
        if (found == songsOf.end()) {
            continue;
        }
        // Indices were pushed in song list order, so titles keep that order; an artist listed
        // twice in `artists` gets its songs under each entry.
        for (const int i : found->second) {
            Line(page, R"(<FONT COLOR="WHITE"><I><li>)" + HtmlText(songs.Objects(i)->Title()) +
                           "</I></li></FONT>");
        }
    }
    Line(page, "<BR><BR>");
    Line(page, "Playlist Summary:");
    Line(page, "<BR><BR>");
    Line(page, "This playlist was generated at " + HtmlText(generatedAt) + " Using Zephorn " +
                   "3.0" + ".");
    Line(page, "<BR>");
    // The counts are of the lists' entries, not of the titles printed.
    Line(page, "A total of " + std::to_string(songs.Count()) + " titles, by " +
                   std::to_string(artists.Count()) + " Artists in this Playlist.");
    for (const std::string_view line : kTail) {
        Line(page, line);
    }
    return page;
}

} // namespace zephorn
