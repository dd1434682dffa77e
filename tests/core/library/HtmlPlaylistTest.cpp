#include "core/library/HtmlPlaylist.h"

#include "core/library/SongList.h"
#include "core/library/SongNames.h"
#include "support/TestFiles.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace zephorn {
namespace {

using testing::TempFolder;

std::vector<std::string> Lines(const std::string& page) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < page.size()) {
        const std::size_t end = page.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF at the end";
        if (end == std::string::npos) {
            break;
        }
        lines.push_back(page.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The song list and the artist list as a load leaves them: songs sorted by display name, each
// artist once ignoring A to Z case, the first met in song list order.
class Playlist {
public:
    void Add(std::string artist, std::string title) {
        auto song = std::make_unique<Song>("song.mp3");
        song->SetArtist(std::move(artist));
        song->SetTitle(std::move(title));
        songs.AddObject(DisplayName(*song), song.get());
        owned_.push_back(std::move(song));
    }
    // Fills the artist list (what PrepareSongList does).
    void Prepare() {
        artists.Clear();
        for (int i = 0; i < songs.Count(); ++i) {
            const std::string& artist = songs.Objects(i)->Artist();
            if (artists.IndexOf(artist) == -1) {
                artists.Add(artist);
            }
        }
    }
    std::string Page() {
        Prepare();
        return FormatHtmlPlaylist(artists, songs, "02/01/2027 10:00:00");
    }

    SongList songs{SongList::Order::Sorted};
    SongList artists{SongList::Order::Sorted};

private:
    std::vector<std::unique_ptr<Song>> owned_;
};

const std::vector<std::string> kHead = {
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

std::vector<std::string> Tail(int songs, int artists) {
    return {
        "<BR><BR>",
        "Playlist Summary:",
        "<BR><BR>",
        "This playlist was generated at 02/01/2027 10:00:00 Using Zephorn 3.0.",
        "<BR>",
        "A total of " + std::to_string(songs) + " titles, by " + std::to_string(artists) +
            " Artists in this Playlist.",
        "<BR><BR><BR>",
        "<H2>",
        "<CENTER>",
        "<BR>",
        "<BR>",
        "<BR>",
        "<H4>",
        "</html>",
    };
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Artists that differ in A to Z case only share one heading; an accented letter's case is not
// folded, so "Öst" and "öst" are two artists, each with its own songs.
TEST(HtmlPlaylistTest, EveryArtistWithItsTitlesThenTheSummary) {
    Playlist p;
    p.Add("Queen", "Innuendo");
    p.Add("ABBA", "SOS");
    p.Add("Abba", "Waterloo");
    p.Add("\xC3\x96st", "Nord");
    p.Add("\xC3\xB6st", "S\xC3\xBC\x64");
    const std::vector<std::string> expected = Join({
        kHead,
        {
            R"(<BR><FONT COLOR="#00aaff"><B> ABBA</B></FONT>)",
            R"(<FONT COLOR="WHITE"><I><li>SOS</I></li></FONT>)",
            R"(<FONT COLOR="WHITE"><I><li>Waterloo</I></li></FONT>)",
            R"(<BR><FONT COLOR="#00aaff"><B> &#214;st</B></FONT>)",
            R"(<FONT COLOR="WHITE"><I><li>Nord</I></li></FONT>)",
            R"(<BR><FONT COLOR="#00aaff"><B> &#246;st</B></FONT>)",
            R"(<FONT COLOR="WHITE"><I><li>S&#252;d</I></li></FONT>)",
            R"(<BR><FONT COLOR="#00aaff"><B> Queen</B></FONT>)",
            R"(<FONT COLOR="WHITE"><I><li>Innuendo</I></li></FONT>)",
        },
        Tail(5, 4),
    });
    EXPECT_EQ(Lines(p.Page()), expected);
}

TEST(HtmlPlaylistTest, AnEmptyPlaylistSaysSo) {
    Playlist p;
    const std::vector<std::string> expected = Join({
        kHead,
        {
            R"(</CENTER><FONT COLOR="YELLOW"><H1><I>)",
            R"(There are no songs in this Playlist... </I><BR><FONT COLOR="WHITE"><H4>)",
        },
        Tail(0, 0),
    });
    EXPECT_EQ(Lines(p.Page()), expected);
}

TEST(HtmlPlaylistTest, TextIsEscapedAndAsciiOnly) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"&amp;", "&amp;amp;"},
        {R"(Rock "n' Roll)", "Rock &quot;n&#39; Roll"},
        {"Bj\xF6rk", "Bj&#246;rk"},     // Latin-1, as an old tag holds it
        {"Bj\xC3\xB6rk", "Bj&#246;rk"}, // the same name in UTF-8
        {"\xE6\x9D\xB1\xE4\xBA\xAC", "&#26481;&#20140;"},
        {"\xF0\x9F\x8E\xB5 Beats", "&#127925; Beats"},
        {"Tab\tand\x01", "Tab&#9;and&#1;"},
        {"\x7F", "&#127;"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HtmlText(c.in), c.out) << c.in;
    }
}

// What a browser's serialisation of the document shows for a text node: "&", "<", ">" and the
// no-break space as references, everything else as it is (UTF-8).
std::string SerialisedText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (text.substr(i, 2) == "\xC2\xA0") {
            out += "&nbsp;";
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

int Count(const std::string& text, std::string_view part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The page of hostile tags, loaded by a real browser (Debian's chromium, headless): no script of
// a tag runs, no tag makes an element, and every artist and title reads as it was written.
TEST(HtmlPlaylistBrowserTest, HostileTagsShowAsWrittenAndRunNothing) {
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty()) {
        GTEST_SKIP() << "chromium is not installed";
    }
    Playlist p;
    const std::vector<std::pair<std::string, std::string>> songs = {
        {"<script>alert(1)</script>", "<img src=x onerror=alert(1)>"},
        {"&amp;", "</li></FONT><h1>Big"},
        {R"(Rock "n' Roll)", R"(It's "quoted" & <b>bold</b>)"},
        {"Bj\xF6rk", "J\xF3ga"}, // Latin-1 bytes of an old tag
        {"Sigur R\xC3\xB3s", "Hopp\xC3\xADpolla"},
        {"\xE6\x9D\xB1\xE4\xBA\xAC\xE4\xBA\x8B\xE5\xA4\x89", "\xF0\x9F\x8E\xB5 Notes"},
        {"<svg onload=document.title=1>", "<style>*{display:none}</style>"},
        {"ABBA", "SOS"},
        {"abba", "Waterloo"},
    };
    for (const auto& [artist, title] : songs) {
        p.Add(artist, title);
    }
    const std::string page = p.Page();
    EXPECT_EQ(page.find_first_of(std::string("\x80\xFF", 2)), std::string::npos);

    TempFolder dir;
    const std::string folder = dir / "party #1 100%";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string file = folder + "/playlist.html";
    testing::WriteBytes(file, page);
    TempFolder profile;

    QProcess browser;
    browser.setProgram(chromium);
    browser.setArguments({
        QStringLiteral("--headless"),
        QStringLiteral("--no-sandbox"),
        QStringLiteral("--disable-gpu"),
        QStringLiteral("--disable-quic"),
        QStringLiteral("--no-first-run"),
        QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"),
        QStringLiteral("--user-data-dir=") + QString::fromStdString(profile.Path()),
        QStringLiteral("--dump-dom"),
        QUrl::fromLocalFile(QString::fromStdString(file)).toString(QUrl::FullyEncoded),
    });
    browser.start();
    ASSERT_TRUE(browser.waitForStarted(10'000)) << browser.errorString().toStdString();
    if (!browser.waitForFinished(90'000)) {
        browser.kill();
        browser.waitForFinished(5'000);
        FAIL() << "chromium did not finish within 90 s";
    }
    const std::string dom = browser.readAllStandardOutput().toStdString();
    ASSERT_EQ(browser.exitCode(), 0) << browser.readAllStandardError().toStdString();
    ASSERT_NE(dom.find("Zephorn Playlist..."), std::string::npos) << dom;

    // Nothing of a tag became an element: the page has no script, image or heading 1 but its own.
    EXPECT_EQ(Count(dom, "<script"), 0) << dom;
    EXPECT_EQ(Count(dom, "<img"), 0) << dom;
    EXPECT_EQ(Count(dom, "<b>bold"), 0) << dom;
    EXPECT_EQ(Count(dom, "<svg"), 0) << dom;
    EXPECT_EQ(Count(dom, "<style"), 0) << dom;
    // Had a tag's script run, it would have renamed the page.
    EXPECT_NE(dom.find("<title>\nZephorn - Playlist\n</title>"), std::string::npos) << dom;
    EXPECT_EQ(Count(dom, "<li>"), static_cast<int>(songs.size())) << dom;
    // Each name whole in its own element: the artist's heading, the title's list item.
    for (const auto& [artist, title] : songs) {
        Song decoded("x.mp3"); // as the library holds the names: UTF-8
        decoded.SetArtist(artist);
        decoded.SetTitle(title);
        if (artist != "abba") { // listed under "ABBA", below
            EXPECT_NE(dom.find("<b> " + SerialisedText(decoded.Artist()) + "</b>"),
                      std::string::npos)
                << decoded.Artist() << "\n"
                << dom;
        }
        EXPECT_NE(dom.find("<li><i>" + SerialisedText(decoded.Title()) + "</i></li>"),
                  std::string::npos)
            << decoded.Title() << "\n"
            << dom;
    }
    // ABBA and abba are one artist: both songs under the one heading.
    EXPECT_EQ(Count(dom, "> abba<"), 0) << dom;
    EXPECT_NE(dom.find("<b> ABBA</b></font>\n<font color=\"WHITE\"><i></i><li><i>SOS</i></li>"
                       "</font>\n<font color=\"WHITE\"><i></i><li><i>Waterloo</i>"),
              std::string::npos)
        << dom;
}

} // namespace
} // namespace zephorn
