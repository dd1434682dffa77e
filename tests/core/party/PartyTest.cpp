/*
 * Checks the guest-facing party service in two ways: through its standalone helpers, and through
 * Party::Handle, which takes a PartyRequest and returns a PartyResponse with a status, a body and
 * a content type. The free tests cover token making and matching, the guest-id rules, the per-key
 * RateLimiter, search folding and the settings file parser. The PartyTest fixture builds a Party
 * over the playback fixture's library, controller and settings, with a clock read from its own now
 * field. It calls Start so that a token exists, and it sends requests through Get, which puts that
 * token first in the query. Queue requests come from two fixed guest ids and one fixed address,
 * and their JSON replies are read back with Parsed.
 */
#include "core/party/Party.h"

#include "core/party/PartyAccess.h"
#include "core/party/PartySearch.h"
#include "core/party/PartySettings.h"
#include "support/PlaybackFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <gmock/gmock.h>
#include <set>

namespace zephorn {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Each of 100 tokens must be 32 lowercase hex digits, and no two may repeat. Matching then accepts
// only the exact stored token and refuses it cut short, lengthened by one digit, changed in its
// first digit, or changed in the case of its last.
TEST(PartyAccessTest, TokensAreLongRandomAndComparedWhole) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string token = MakePartyToken();
        ASSERT_EQ(token.size(), 32u);
        ASSERT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 100u);

    const std::string token = "0123456789abcdef0123456789abcdef";
    struct Case {
        std::string given;
        bool matches;
    };
    for (const Case& c : std::vector<Case>{{token, true},
                                           {"", false},
                                           {token.substr(0, 31), false},
                                           {token + "0", false},
                                           {"1123456789abcdef0123456789abcdef", false},
                                           {"0123456789abcdef0123456789abcdeF", false}}) {
        EXPECT_EQ(PartyTokenMatches(token, c.given), c.matches) << c.given;
    }
    EXPECT_FALSE(PartyTokenMatches("", "")); // before the first start nothing opens the page
}

// These cases put the accepted length at 16 to 64 characters of ASCII letters, digits, '-' and
// '_'. A trailing blank, a slash, its percent-encoded form and a non-ASCII letter are each
// refused.
TEST(PartyAccessTest, GuestIds) {
    struct Case {
        std::string id;
        bool valid;
    };
    for (const Case& c : std::vector<Case>{{"abcdefghijklmnop", true},
                                           {"ABC-def_0123456789", true},
                                           {std::string(64, 'x'), true},
                                           {std::string(65, 'x'), false},
                                           {"abcdefghijklmno", false},
                                           {"abcdefghijklmnop ", false},
                                           {"abcdefgh/jklmnop", false},
                                           {"abcdefgh%2Fjklmnop", false},
                                           {"abcdefghijklmnöp", false}}) {
        EXPECT_EQ(IsValidGuestId(c.id), c.valid) << c.id;
    }
}

TEST(PartyAccessTest, RateLimiterSpendsTheBurstThenEarnsItBack) {
    // Six a minute means one action is earned back every 60000 / 6 = 10000 ms, and a new key
    // starts with the burst of three, so ten calls at time 0 let exactly three through.
    RateLimiter limiter(/*perMinute=*/6, /*burst=*/3);
    int allowed = 0;
    for (int i = 0; i < 10; ++i) {
        allowed += limiter.Allow("a", 0) ? 1 : 0;
    }
    EXPECT_EQ(allowed, 3);
    EXPECT_TRUE(limiter.Allow("b", 0)) << "another key has its own bucket";
    EXPECT_FALSE(limiter.Allow("a", 9'999)); // one earned every 10 s
    // At 10000 ms one action has been earned and is spent at once, so the next call at 10001 ms is
    // refused again.
    EXPECT_TRUE(limiter.Allow("a", 10'000));
    EXPECT_FALSE(limiter.Allow("a", 10'001));
    EXPECT_FALSE(limiter.Allow("a", 5'000)) << "a clock going back earns nothing";
}

// Ten thousand distinct keys, one per millisecond, must never grow the table past maxKeys. The
// count is checked after every call, not only at the end.
TEST(PartyAccessTest, RateLimiterKeepsAtMostItsKeys) {
    RateLimiter limiter(60, 2, /*maxKeys=*/100);
    for (int i = 0; i < 10'000; ++i) {
        limiter.Allow("guest" + std::to_string(i), i);
        ASSERT_LE(limiter.KeyCount(), 100u);
    }
    // A key that is still short of actions is not forgotten in favour of full ones.
    RateLimiter small(1, 2, 3);
    // Key x spends its whole burst of two at time 0, and at one a minute it earns nothing back by
    // time 1. The ten new keys that follow must still leave at most three keys.
    small.Allow("x", 0);
    small.Allow("x", 0);
    for (int i = 0; i < 10; ++i) {
        small.Allow("new" + std::to_string(i), 1);
    }
    EXPECT_LE(small.KeyCount(), 3u);
}

// Folding lowercases, drops accents, spells out ß, Æ, Ø, Ł and the fi ligature as plain letters,
// trims both ends and squeezes runs of blanks to one. Greek letters are lowercased and lose their
// accent but stay Greek, and empty text folds to empty.
TEST(PartySearchTest, FoldsCaseAndAccentsOfEveryLetter) {
    struct Case {
        std::string text;
        std::string folded;
    };
    for (const Case& c : std::vector<Case>{
             {"Björk", "bjork"},
             {"BJÖRK", "bjork"},
             {"Sigur Rós", "sigur ros"},
             {"Motörhead  -  Ace", "motorhead - ace"},
             {"  Édith Piaf ", "edith piaf"},
             {"Straße", "strasse"},
             {"Æther Ørsted Łódź", "aether orsted lodz"},
             {"ÇÃÕ ÑÅ ĞŞİ", "cao na gsi"},
             {"Ελληνικά", "ελληνικα"},
             {"ﬁne", "fine"},
             {"", ""},
         }) {
        EXPECT_EQ(FoldForPartySearch(c.text), c.folded) << c.text;
    }
    // Latin-1 bytes of an older tag read as the letters they stand for.
    EXPECT_EQ(FoldForPartySearch("Bj\xF6rk"), "bjork");
}

// Starts the party in its constructor, so party.Token() is ready before any test body runs.
class PartyTest : public testing::PlaybackFixture {
protected:
    PartyTest() { party.Start(); }

    // Writes one MP3 per pair, tagged with that title and artist and named after the count of
    // files so far so that names never clash, then builds the song list once after all are added.
    void AddNamed(const std::vector<std::pair<std::string, std::string>>& artistTitles) {
        for (const auto& [artist, title] : artistTitles) {
            const std::string path = dir / ("n" + std::to_string(songFiles.size()) + ".mp3");
            testing::WriteSong(path, testing::Id3v1(title, artist));
            songFiles.push_back(path);
            library.AddSong(path);
        }
        library.PrepareSongList();
    }

    // The token always comes first in the query, and a test's own parameters follow it after '&'.
    // Every request comes from the same LAN address.
    PartyResponse Get(const std::string& path, const std::string& query = {},
                      const std::string& method = "GET") {
        PartyRequest request;
        request.method = method;
        request.path = path;
        request.query = query.empty() ? "t=" + party.Token() : "t=" + party.Token() + "&" + query;
        request.remote = "192.168.1.20";
        return party.Handle(request);
    }
    // Percent-encodes every byte outside the unreserved set, so a blank becomes %20 and each UTF-8
    // letter becomes its byte escapes.
    static std::string Encoded(const std::string& text) {
        return QUrl::toPercentEncoding(QString::fromStdString(text)).toStdString();
    }
    // Queueing is a POST to /queue with the guest id in g and the song's display text in s.
    PartyResponse QueueRequest(const std::string& guest, const std::string& text) {
        return Get("/queue", "g=" + guest + "&s=" + Encoded(text), "POST");
    }
    // A body that is not a JSON object gives an empty object, so a missing field reads as false or
    // empty instead of failing.
    static QJsonObject Parsed(const PartyResponse& response) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(response.body)).object();
    }

    // The clock the party reads, in milliseconds. Tests move it forward by hand, as the flood test
    // does with 60000 for a minute.
    qint64 now = 0;
    // Rates that never refuse, except where a test asks for the real ones.
    Party party{library, controller, settings, [this] { return now; }, {1e9, 1e9, 1e9, 1e9}};
    // Both ids are 20 characters, inside the accepted range of 16 to 64.
    const std::string guestA = "guestAAAAAAAAAAAAAAA";
    const std::string guestB = "guestBBBBBBBBBBBBBBB";
};

// Each case is wrong in one way only: no token, an empty or wrong token, the right token with one
// extra character, no t at all, or the token under an upper-case parameter name. Existing paths,
// unknown paths and a traversal path all get the same 403 with body Forbidden, so the token is
// checked before any route.
TEST_F(PartyTest, EveryRequestWithoutTheTokenIsForbidden) {
    AddSongs(3);
    party.SetPage("<html>page</html>");
    struct Case {
        std::string method, path, query;
    };
    for (const Case& c : std::vector<Case>{{"GET", "/", ""},
                                           {"GET", "/", "t="},
                                           {"GET", "/", "t=wrong"},
                                           {"GET", "/state", "t=" + party.Token() + "x"},
                                           {"GET", "/search", "q=Artist"},
                                           {"POST", "/queue", "g=" + guestA + "&s=Artist%200"},
                                           {"GET", "/../../etc/passwd", ""},
                                           {"GET", "/nothing", "T=" + party.Token()}}) {
        PartyRequest request{c.method, c.path, c.query, 0, "10.0.0.2"};
        const PartyResponse response = party.Handle(request);
        EXPECT_EQ(response.status, 403) << c.path << "?" << c.query;
        EXPECT_EQ(response.body, "Forbidden");
    }
    // None of the refused POSTs reached the queue.
    EXPECT_TRUE(library.QueueList().Count() == 0);

    // A new start makes the old address useless.
    const std::string old = party.Token();
    party.Start();
    EXPECT_NE(party.Token(), old);
    EXPECT_EQ(party.Handle({"GET", "/", "t=" + old, 0, "10.0.0.2"}).status, 403);
    EXPECT_EQ(party.Handle({"GET", "/", "t=" + party.Token(), 0, "10.0.0.2"}).status, 200);
}

// Every request carries the right token, so each status here comes from routing and bounds. A
// wrong method on a known path gets 405, and any other path, a trailing slash included, gets 404.
// A stated body length over kMaxBodyBytes gets 413 even on GET. A search one character over
// kMaxSearchCharacters, or a query over kMaxQueryBytes, gets 414. A short guest id, a missing song
// or a 600-character song gets 400.
TEST_F(PartyTest, RoutesMethodsAndBounds) {
    AddSongs(3);
    party.SetPage("<html>page</html>");
    struct Case {
        std::string method, path, query;
        std::size_t body;
        int status;
    };
    for (const Case& c : std::vector<Case>{
             {"GET", "/", "", 0, 200},
             {"GET", "/state", "", 0, 200},
             {"GET", "/search", "q=title", 0, 200},
             {"POST", "/", "", 0, 405},
             {"GET", "/queue", "g=" + guestA + "&s=x", 0, 405},
             {"GET", "/index.html", "", 0, 404},
             {"GET", "/etc/passwd", "", 0, 404},
             {"GET", "/state/", "", 0, 404},
             {"GET", "/", "", PartyBounds::kMaxBodyBytes + 1, 413},
             {"GET", "/search", "q=" + std::string(PartyBounds::kMaxSearchCharacters + 1, 'a'), 0,
              414},
             {"GET", "/search", "pad=" + std::string(PartyBounds::kMaxQueryBytes, 'a'), 0, 414},
             {"POST", "/queue", "g=short&s=Artist%200%20-%20Title%200", 0, 400},
             {"POST", "/queue", "g=" + guestA, 0, 400},
             {"POST", "/queue", "g=" + guestA + "&s=" + std::string(600, 'a'), 0, 400},
         }) {
        PartyRequest request{c.method, c.path, "t=" + party.Token() + "&" + c.query, c.body,
                             "10.0.0.3"};
        EXPECT_EQ(party.Handle(request).status, c.status) << c.method << " " << c.path;
    }
    EXPECT_EQ(Get("/").body, "<html>page</html>");
    // None of the refused queue requests added a song.
    EXPECT_EQ(library.QueueList().Count(), 0);
}

// QueueSize counts the playing song too. With 4 allowed, Artist 0 plays while Artists 1 to 3 wait,
// so Artist 4 is refused as full. songsPerGuest is raised to 10 so the per-guest limit never
// decides here.
TEST_F(PartyTest, QueueingFollowsTheHostsRulesAndAnnouncesAtTheWindow) {
    AddSongs(12, 12);
    settings.QueueSize = 4;
    party.Options().songsPerGuest = 10;
    const auto message = [&](const PartyResponse& r) {
        return Parsed(r)[QStringLiteral("message")].toString().toStdString();
    };

    PartyResponse r = QueueRequest(guestA, "artist 0 - title 0"); // letter case as typed
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(Parsed(r)[QStringLiteral("added")].toBool());
    EXPECT_EQ(message(r), "Added to the queue.");
    // The status line spells the song as the list does, not in the lower case the guest typed.
    EXPECT_EQ(status.Last(), "Artist 0 - Title 0 has been added to the Queue...");
    EXPECT_EQ(media.State(), MediaControl::PlayState::Playing) << "the first song starts";

    // The same song from another guest is refused as a duplicate and gets its own status line.
    r = QueueRequest(guestB, "Artist 0 - Title 0");
    EXPECT_FALSE(Parsed(r)[QStringLiteral("added")].toBool());
    EXPECT_EQ(message(r), "Already in the queue.");
    EXPECT_EQ(status.Last(), "Artist 0 - Title 0 is already in Queue...");

    QueueRequest(guestB, "Artist 1 - Title 1");
    QueueRequest(guestB, "Artist 2 - Title 2");
    QueueRequest(guestB, "Artist 3 - Title 3");
    r = QueueRequest(guestB, "Artist 4 - Title 4");
    EXPECT_EQ(message(r), "The queue is full.");
    EXPECT_EQ(status.Last(), "The Queue is full (maximum of 4 songs allowed at once)...");
    EXPECT_THAT(QueueTexts(), ElementsAre("Artist 0 - Title 0", "Artist 1 - Title 1",
                                          "Artist 2 - Title 2", "Artist 3 - Title 3"));

    // The missing-song answer comes even though the queue is full, and nothing is added.
    r = QueueRequest(guestB, "Nobody - Nothing");
    EXPECT_EQ(message(r), "That song is no longer in the playlist.");
    EXPECT_EQ(library.QueueList().Count(), 4);
}

// With 3 waiting songs allowed per guest, the song that starts at once does not count. guestA
// therefore gets Titles 0 to 3 in and is refused at Title 4.
TEST_F(PartyTest, EachGuestMayHaveOnlySoManySongsWaiting) {
    AddSongs(10, 10);
    settings.QueueSize = 20;
    party.Options().songsPerGuest = 3;
    const auto added = [&](const std::string& guest, int i) {
        const std::string text = "Artist " + std::to_string(i) + " - Title " + std::to_string(i);
        return Parsed(QueueRequest(guest, text));
    };
    ASSERT_TRUE(added(guestA, 0)[QStringLiteral("added")].toBool()); // plays at once: not waiting
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(added(guestA, i)[QStringLiteral("added")].toBool()) << i;
    }
    EXPECT_EQ(party.SongsWaiting(guestA), 3);
    // Cleared so that the check below sees only what the refusal itself posted.
    status.messages.clear();
    const QJsonObject refused = added(guestA, 4);
    EXPECT_FALSE(refused[QStringLiteral("added")].toBool());
    EXPECT_EQ(refused[QStringLiteral("message")].toString(),
              QStringLiteral("You have 3 songs waiting: wait for one to play."));
    EXPECT_THAT(status.messages, IsEmpty()) << "the window is not told of a guest's limit";
    EXPECT_TRUE(added(guestB, 4)[QStringLiteral("added")].toBool()) << "another guest may queue";

    // When one of them starts playing, the guest may queue again.
    controller.SkipClicked();
    // Skip starts Title 1, which leaves Titles 2 and 3 waiting for guestA.
    EXPECT_EQ(party.SongsWaiting(guestA), 2);
    // Title 5 brings guestA back to 3 waiting: Titles 2, 3 and 5.
    EXPECT_TRUE(added(guestA, 5)[QStringLiteral("added")].toBool());

    // A song the host deletes from the queue no longer counts.
    library.QueueList().SetItemIndex(library.QueueList().IndexOf("Artist 3 - Title 3"));
    controller.Queue().Refresh();
    controller.Queue().Delete();
    // From Titles 2, 3 and 5 waiting, deleting Title 3 leaves 2.
    EXPECT_EQ(party.SongsWaiting(guestA), 2);
    // A new party forgets the guests.
    party.Start();
    EXPECT_EQ(party.SongsWaiting(guestA), 0);
}

// This second party is built without the rate argument, so its own default limits apply. Queue
// size 100 and 50 songs per guest are high enough that only the rate can refuse.
TEST_F(PartyTest, AFloodFromOneGuestIsLimited) {
    Party strict(library, controller, settings, [this] { return now; });
    strict.Start();
    const auto QueueRequest = [&](const std::string& guest, const std::string& text) {
        return strict.Handle({"POST", "/queue",
                              "t=" + strict.Token() + "&g=" + guest + "&s=" + Encoded(text), 0,
                              "192.168.1.20"});
    };
    const auto Get = [&](const std::string& path) {
        return strict.Handle({"GET", path, "t=" + strict.Token(), 0, "192.168.1.20"});
    };
    AddSongs(20, 20);
    settings.QueueSize = 100;
    strict.Options().songsPerGuest = 50;
    int queued = 0;
    int limited = 0;
    for (int i = 0; i < 1000; ++i) {
        // Titles cycle from 0 to 19, so the first five requests, the only ones the rate lets
        // through, all ask for songs not yet queued.
        const int n = i % 20;
        const PartyResponse r =
            QueueRequest(guestA, "Artist " + std::to_string(n) + " - Title " + std::to_string(n));
        queued += Parsed(r)[QStringLiteral("added")].toBool() ? 1 : 0;
        limited += r.status == 429 ? 1 : 0;
    }
    EXPECT_EQ(queued, 5) << "five queue actions a minute";
    // Every one of the other 995 requests is refused by the rate with status 429, not by a queue
    // rule.
    EXPECT_EQ(limited, 995);
    // Other requests from the same address stop too once the address has used its burst.
    int refused = 0;
    for (int i = 0; i < 100; ++i) {
        refused += Get("/state").status == 429 ? 1 : 0;
    }
    EXPECT_GT(refused, 0);
    now += 60'000; // a minute later the guest may queue again
    // Title 19 was never queued, since only Titles 0 to 4 got through, so a refusal here could
    // only come from the rate.
    EXPECT_TRUE(
        Parsed(QueueRequest(guestA, "Artist 19 - Title 19"))[QStringLiteral("added")].toBool());
}

// Query words may come in any order and may be parts of words, as 'bjor', 'hoppi' and 'spades
// motorhead' show. Results are display texts only, so no body may contain the song folder's path.
TEST_F(PartyTest, SearchIgnoresCaseAndAccentsAndAnswersWithoutPaths) {
    AddNamed({{"Björk", "Jóga"},
              {"Sigur Rós", "Hoppípolla"},
              {"Bjorn Again", "Waterloo"},
              {"Motörhead", "Ace of Spades"},
              {"Other", "Song"}});
    struct Case {
        std::string query;
        std::vector<std::string> found;
    };
    for (const Case& c : std::vector<Case>{
             {"bjork", {"Björk - Jóga"}},
             {"BJÖRK joga", {"Björk - Jóga"}},
             {"bjor", {"Björk - Jóga", "Bjorn Again - Waterloo"}}, // the list's order
             {"ros hoppi", {"Sigur Rós - Hoppípolla"}},
             {"spades motorhead", {"Motörhead - Ace of Spades"}},
             {"   ", {}},
             {"zzz", {}},
             {"/", {}},
             {".mp3", {}},
         }) {
        // Blank, unknown, '/' and '.mp3' queries all find nothing, so neither file paths nor
        // extensions are searched.
        const PartyResponse r = Get("/search", "q=" + Encoded(c.query));
        ASSERT_EQ(r.status, 200);
        std::vector<std::string> found;
        for (const QJsonValue& v : Parsed(r)[QStringLiteral("results")].toArray()) {
            found.push_back(v.toString().toStdString());
        }
        EXPECT_EQ(found, c.found) << c.query;
        EXPECT_THAT(r.body, Not(HasSubstr(dir.Path()))) << c.query;
    }
    // A browser's form writes a blank as "+" and a plus as "%2B".
    EXPECT_THAT(Parsed(Get("/search", "q=ros+hoppi"))[QStringLiteral("results")].toArray(),
                ElementsAre(QJsonValue(QStringLiteral("Sigur Rós - Hoppípolla"))));
    // %2B decodes to a literal plus, which no song's text contains.
    EXPECT_THAT(Parsed(Get("/search", "q=%2B"))[QStringLiteral("results")].toArray(), IsEmpty());
    // The list changes; the search follows.
    AddNamed({{"Björk", "Army of Me"}});
    EXPECT_THAT(party.Search("bjork army"), ElementsAre("Björk - Army of Me"));
    // The second argument caps the result count: 'a' matches more than two songs, but only two
    // come back.
    EXPECT_EQ(party.Search("a", 2).size(), 2u);
}

// The first song carries HTML and script characters in both tags. The view must hand them back
// unchanged and split them into artist and title around ' - '.
TEST_F(PartyTest, TheViewShowsThePlayingSongTheNextFiveAndTheAnnouncement) {
    AddNamed({{"<img src=x onerror=alert(1)>", "\"quoted\" & </script>"}});
    AddSongs(8, 8);
    settings.QueueSize = 20;
    party.Options().songsPerGuest = 20;
    QueueRequest(guestA, "<img src=x onerror=alert(1)> - \"quoted\" & </script>");
    // Eight songs are queued: one plays and seven wait, and the view lists only the first five of
    // those.
    for (int i = 0; i < 7; ++i) {
        QueueRequest(guestA, "Artist " + std::to_string(i) + " - Title " + std::to_string(i));
    }
    controller.Tick();
    // The announcement is the status line the party was last given, here the one for Title 6, the
    // last song queued.
    party.NoteAnnouncement(status.Last());
    const PartyView view = party.View();
    EXPECT_EQ(view.playing, "<img src=x onerror=alert(1)> - \"quoted\" & </script>");
    EXPECT_EQ(view.title, "\"quoted\" & </script>");
    EXPECT_EQ(view.artist, "<img src=x onerror=alert(1)>");
    EXPECT_THAT(view.upNext,
                ElementsAre("Artist 0 - Title 0", "Artist 1 - Title 1", "Artist 2 - Title 2",
                            "Artist 3 - Title 3", "Artist 4 - Title 4"));
    EXPECT_EQ(view.announcement, "Artist 6 - Title 6 has been added to the Queue...");

    const PartyResponse r = Get("/state");
    EXPECT_EQ(r.contentType, "application/json; charset=utf-8");
    const QJsonObject state = Parsed(r);
    EXPECT_EQ(state[QStringLiteral("playing")].toString().toStdString(), view.playing);
    // The JSON state mirrors the view, with the same playing text and five upcoming songs, and has
    // no path or file extension anywhere in the body.
    EXPECT_EQ(state[QStringLiteral("upNext")].toArray().size(), 5);
    EXPECT_THAT(r.body, Not(HasSubstr(dir.Path())));
    EXPECT_THAT(r.body, Not(HasSubstr(".mp3")));
}

// The defaults are port 8080 and 3 songs per guest. Keys may have blanks around '=', lines may end
// in CRLF or LF, and order does not matter. Port 80, port 70000, '9000x', 0 songs and 51 songs
// each fall back to the default, and unknown lines and keys are ignored.
TEST(PartySettingsTest, ReadsItsOwnFileAndIgnoresWhatItDoesNotKnow) {
    struct Case {
        std::string content;
        int port;
        int songs;
    };
    for (const Case& c : std::vector<Case>{
             {"", 8080, 3},
             {"Party Port = 9000\r\nSongs Waiting Per Guest = 5\r\n", 9000, 5},
             {"Songs Waiting Per Guest=7\nParty Port=1024", 1024, 7},
             {"Party Port = 80\r\n", 8080, 3},
             {"Party Port = 70000\r\nSongs Waiting Per Guest = 0\r\n", 8080, 3},
             {"Party Port = 9000x\r\nSongs Waiting Per Guest = 51\r\n", 8080, 3},
             {"garbage\r\nQueue Size = 2\r\n", 8080, 3},
         }) {
        const PartySettings s = PartySettings::Parse(c.content);
        EXPECT_EQ(s.port, c.port) << c.content;
        EXPECT_EQ(s.songsPerGuest, c.songs) << c.content;
    }
    testing::TempFolder dir;
    const std::string path = dir / "party.ini";
    EXPECT_EQ(PartySettings::Read(path), PartySettings{}) << "a missing file gives the defaults";
    PartySettings s;
    s.port = 8123;
    s.songsPerGuest = 9;
    // A round trip through the file keeps both written values.
    s.Write(path);
    EXPECT_EQ(PartySettings::Read(path), s);
}

} // namespace
} // namespace zephorn
