#pragma once

#include "core/party/PartyAccess.h"
#include "core/party/PartySearch.h"
#include "core/party/PartySettings.h"

#include <QtGlobal>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zephorn {

class Library;
class PlaybackController;
class Song;
struct Settings;

// One request as the server read it. The query is the raw (percent-encoded) text after "?".
struct PartyRequest {
    std::string method; // "GET", "POST", ...
    std::string path;   // decoded, without the query
    std::string query;
    std::size_t bodyBytes = 0;
    std::string remote; // the guest's address, for the rate of requests
};

struct PartyResponse {
    int status = 200;
    std::string contentType;
    std::string body;
};

// What the jukebox answers when a guest queues a song: whether it was added, and why not.
struct PartyAnswer {
    bool added = false;
    std::string message;
};

// What the page and the wall view show: the playing song, the time left and the bar (0..1000),
// the songs waiting, the latest announcement. Texts are UTF-8; no path is in it.
struct PartyView {
    std::string playing;
    // The playing song's title and artist from its tag; a song without them shows its display
    // text as the title and no artist.
    std::string title;
    std::string artist;
    std::string timeLeft;
    int progress = 0;
    std::vector<std::string> upNext;
    std::string announcement;
};

// How fast requests may come. The defaults suit one phone per guest on a home network.
struct PartyRates {
    double requestsPerMinute = 600; // any request, by address
    double requestBurst = 60;
    double queuesPerMinute = 5; // queueing, by guest
    double queueBurst = 5;
};

// Party mode's rules: the token of the page's address, the guests and their waiting songs, the
// rates, the page's search, and what each request gets. Songs are queued through the queue's own
// rules (duplicates, size) with their status messages, as if a guest had double-clicked the song
// at the window. Runs on the user-interface thread.
class Party {
public:
    using Clock = std::function<qint64()>; // milliseconds of a steady clock

    Party(Library& library, PlaybackController& playback, const Settings& settings,
          Clock clock = {}, PartyRates rates = {});

    // A new token (each start of party mode), forgetting the guests of the last party.
    void Start();
    const std::string& Token() const noexcept { return token_; }

    PartySettings& Options() noexcept { return options_; }
    // The guest page itself (one HTML file).
    void SetPage(std::string html) { page_ = std::move(html); }

    // What a request gets: 403 without the token, 404 outside the page, 413/414 beyond the
    // bounds, 429 beyond the rates, 405 for a wrong method.
    PartyResponse Handle(const PartyRequest& request);

    // Queues the song of the song list with this display text for `guest`.
    PartyAnswer QueueSong(const std::string& guest, std::string_view text);
    // How many of the guest's songs wait in the queue (the playing one not counted).
    int SongsWaiting(const std::string& guest);
    // The display texts of the song list matching the query (the page's search).
    std::vector<std::string> Search(std::string_view query, int limit = PartyBounds::kMaxResults);

    // The latest status message, for the page and the wall view.
    void NoteAnnouncement(std::string_view text);
    PartyView View(int upNextCount = 5) const;

    // The JSON answers.
    std::string ViewJson() const;
    static std::string SearchJson(const std::vector<std::string>& texts);
    static std::string AnswerJson(const PartyAnswer& answer);

private:
    void ForgetPlayedSongs();

    Library& library_;
    PlaybackController& playback_;
    const Settings& settings_;
    Clock clock_;
    PartyRates rates_;
    PartySettings options_;
    PartySearch search_;
    RateLimiter requestRate_;
    RateLimiter queueRate_;
    std::string token_;
    std::string page_;
    std::string announcement_;
    // Songs queued by guests, in the order added: matched against the queue's waiting entries.
    std::vector<std::pair<std::string, const Song*>> guestSongs_;
};

} // namespace zephorn
