/*
 * Answers the party page's requests. Handle refuses in a fixed order (query size, token, body
 * size, per-address rate) and then routes by path to the page, the state JSON, the search or
 * queueing. Queueing selects the song in the song list for a moment and runs the queue's own
 * command, so the queue's rules and messages apply. Each song a guest added is recorded in
 * guestSongs_ and counted against that guest's waiting limit until no waiting queue entry claims
 * it. Start must run before any request can pass, because an empty token never matches.
 */
#include "core/party/Party.h"

#include "base/TextCodec.h"
#include "core/library/Library.h"
#include "core/library/Song.h"
#include "core/playback/PlayQueue.h"
#include "core/playback/PlaybackController.h"
#include "core/settings/Settings.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <algorithm>

namespace zephorn {

namespace {

// Passes the text through Utf8Text and reads the result as UTF-8, so every string put into the
// JSON goes through the same conversion.
QString Json(std::string_view text) {
    return QString::fromStdString(Utf8Text(text));
}

std::string Compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

PartyResponse JsonResponse(int status, std::string body) {
    return {status, "application/json; charset=utf-8", std::move(body)};
}

// The body is {"error": message} with the given status, e.g. 405 gives {"error":"Not allowed."}.
PartyResponse Refusal(int status, std::string_view message) {
    QJsonObject object;
    object[QStringLiteral("error")] = Json(message);
    return JsonResponse(status, Compact(object));
}

// The lambda shares ownership of the timer, so it lives as long as any copy of the Clock and
// counts milliseconds from when the Party was built.
Party::Clock SteadyClock() {
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

} // namespace

// An empty Clock falls back to the steady clock. The search is bound to the SongsByName list, the
// same list that QueueSong and Search index.
Party::Party(Library& library, PlaybackController& playback, const Settings& settings, Clock clock,
             PartyRates rates)
    : library_(library), playback_(playback), settings_(settings),
      clock_(clock ? std::move(clock) : SteadyClock()), rates_(rates),
      search_(library.SongsByName()), requestRate_(rates.requestsPerMinute, rates.requestBurst),
      queueRate_(rates.queuesPerMinute, rates.queueBurst) {}

// The new token makes the addresses of the last party stop working, and the limiters are rebuilt
// so that buckets from before do not carry over.
void Party::Start() {
    token_ = MakePartyToken();
    guestSongs_.clear();
    requestRate_ = RateLimiter(rates_.requestsPerMinute, rates_.requestBurst);
    queueRate_ = RateLimiter(rates_.queuesPerMinute, rates_.queueBurst);
}

PartyResponse Party::Handle(const PartyRequest& request) {
    // The query size is checked before decoding and before the token, so an over-long query gets
    // 414 even without a valid token.
    if (request.query.size() > PartyBounds::kMaxQueryBytes) {
        return Refusal(414, "The request is too long.");
    }
    // A form's query writes a blank as "+" (and a plus as "%2B").
    QString rawQuery =
        QString::fromUtf8(request.query.data(), static_cast<qsizetype>(request.query.size()));
    // For example "q=a+b%2Bc" becomes "q=a%20b%2Bc", which decodes to "a b+c".
    rawQuery.replace(QLatin1Char('+'), QLatin1String("%20"));
    const QUrlQuery query(rawQuery);
    const auto value = [&](const char* key) {
        return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded).toStdString();
    };
    // Every path is behind the token, so a request without the right "t" gets 403 and only token
    // holders ever see 404, 405 or 429.
    if (!PartyTokenMatches(token_, value("t"))) {
        return {403, "text/plain; charset=utf-8", "Forbidden"};
    }
    if (request.bodyBytes > PartyBounds::kMaxBodyBytes) {
        return Refusal(413, "The request is too long.");
    }
    // One token of the address's bucket is spent for each request that gets this far, including
    // the ones that end in 404 or 405.
    if (!requestRate_.Allow(request.remote, clock_())) {
        return Refusal(429, "Too many requests: wait a moment.");
    }
    const auto only = [&](std::string_view method) { return request.method == method; };
    if (request.path == "/") {
        if (!only("GET")) {
            return Refusal(405, "Not allowed.");
        }
        return {200, "text/html; charset=utf-8", page_};
    }
    if (request.path == "/state") {
        if (!only("GET")) {
            return Refusal(405, "Not allowed.");
        }
        return JsonResponse(200, ViewJson());
    }
    if (request.path == "/search") {
        if (!only("GET")) {
            return Refusal(405, "Not allowed.");
        }
        const QString q = query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        // QString::size counts UTF-16 units, so a character outside the Basic Multilingual Plane
        // counts as two of the 100.
        if (static_cast<std::size_t>(q.size()) > PartyBounds::kMaxSearchCharacters) {
            return Refusal(414, "The search is too long.");
        }
        return JsonResponse(200, SearchJson(Search(q.toStdString())));
    }
    if (request.path == "/queue") {
        if (!only("POST")) {
            return Refusal(405, "Not allowed.");
        }
        const std::string guest = value("g");
        const std::string song = value("s");
        // Malformed ids and texts are refused before the per-guest rate, so they do not spend that
        // guest's queueing allowance.
        if (!IsValidGuestId(guest) || song.empty() ||
            song.size() > PartyBounds::kMaxSongTextBytes) {
            return Refusal(400, "The request is not understood.");
        }
        if (!queueRate_.Allow(guest, clock_())) {
            // The refusal has the same JSON shape as a queueing answer (added false), so the page
            // can show its message the same way.
            return JsonResponse(429,
                                AnswerJson({false, "You are queueing too fast: wait a minute."}));
        }
        return JsonResponse(200, AnswerJson(QueueSong(guest, song)));
    }
    return {404, "text/plain; charset=utf-8", "Not Found"};
}

// The playing entry 0 is skipped, so the record of a song that has started playing is dropped. For
// example, records [(A, X), (B, X)] with the queue [playing, X] keep only (A, X).
void Party::ForgetPlayedSongs() {
    // Each waiting entry of the queue claims the earliest guest record of its song; records no
    // entry claims have been played, deleted or cleared.
    const SongList& queue = library_.QueueList();
    std::vector<bool> claimed(guestSongs_.size(), false);
    for (int i = 1; i < queue.Count(); ++i) {
        const Song* song = queue.Objects(i);
        for (std::size_t r = 0; r < guestSongs_.size(); ++r) {
            if (!claimed[r] && guestSongs_[r].second == song) {
                claimed[r] = true;
                break;
            }
        }
    }
    // Compacts the claimed records in place and keeps their order, so the earliest record of a
    // song stays first for the next claim.
    std::size_t keep = 0;
    for (std::size_t r = 0; r < guestSongs_.size(); ++r) {
        if (claimed[r]) {
            if (keep != r) {
                guestSongs_[keep] = std::move(guestSongs_[r]);
            }
            ++keep;
        }
    }
    guestSongs_.resize(keep);
}

// Prunes first, so the count reflects the queue as it is now, whatever the host deleted or what
// has played since.
int Party::SongsWaiting(const std::string& guest) {
    ForgetPlayedSongs();
    return static_cast<int>(std::count_if(guestSongs_.begin(), guestSongs_.end(),
                                          [&](const auto& r) { return r.first == guest; }));
}

PartyAnswer Party::QueueSong(const std::string& guest, std::string_view text) {
    SongList& songs = library_.SongsByName();
    // Looks up by display text; -1 means the text is not in the song list, for example after the
    // host removed the song.
    const int k = songs.IndexOf(text);
    if (k < 0) {
        return {false, "That song is no longer in the playlist."};
    }
    const int waiting = SongsWaiting(guest);
    // With songsPerGuest 2 and two waiting, the answer is "You have 2 songs waiting: wait for one
    // to play."
    if (waiting >= options_.songsPerGuest) {
        return {false, "You have " + std::to_string(waiting) + (waiting == 1 ? " song" : " songs") +
                           " waiting: wait for one to play."};
    }
    SongList& queue = library_.QueueList();
    // Worked out before queueing, because after a successful add the song is in the queue either
    // way. It only picks the refusal message.
    const bool duplicate = queue.IndexOf(songs.Strings(k)) != -1 && !settings_.AllowDuplicates;
    const int before = queue.Count();
    const int previous = songs.ItemIndex();
    songs.SetItemIndex(k);
    playback_.Queue().QueueSelectedSong(); // the queue's rules and its status messages
    // The old selection is restored only while the selection still sits at k, so a selection the
    // queue command moved itself is left as it is.
    if (songs.ItemIndex() == k) {
        songs.SetItemIndex(previous); // the host's selection stays where it was
    }
    // Whether the song went in is judged only by the queue's count growing, since the queue
    // command gives no result.
    if (queue.Count() > before) {
        // A song that went into an empty queue became entry 0, the playing song, so it is not
        // waiting and is not recorded.
        if (queue.Count() > 1) {
            guestSongs_.emplace_back(guest, queue.Objects(queue.Count() - 1));
        }
        return {true, "Added to the queue."};
    }
    if (duplicate) {
        return {false, "Already in the queue."};
    }
    // Any refusal that is not a duplicate is reported as a full queue.
    return {false, "The queue is full."};
}

std::vector<std::string> Party::Search(std::string_view query, int limit) {
    std::vector<std::string> texts;
    const SongList& songs = library_.SongsByName();
    // The indexes from search_ are positions in the same SongsByName list that the texts are read
    // from here.
    for (int i : search_.Find(query, limit)) {
        texts.push_back(songs.Strings(i));
    }
    return texts;
}

void Party::NoteAnnouncement(std::string_view text) {
    announcement_ = Utf8Text(text);
}

// Entry 0 is the playing song. The up-next loop takes entries 1 to upNextCount: with the default 5
// and a queue of 8 it lists entries 1 to 5. An empty queue leaves playing, timeLeft and progress
// empty or 0.
PartyView Party::View(int upNextCount) const {
    PartyView view;
    const SongList& queue = library_.QueueList();
    const TransportView& transport = playback_.View();
    if (queue.Count() > 0) {
        view.playing = Utf8Text(queue.Strings(0));
        const Song* song = queue.Objects(0);
        if (song && !song->Title().empty()) {
            view.title = Utf8Text(song->Title());
            view.artist = Utf8Text(song->Artist());
        } else {
            view.title = view.playing;
        }
        view.timeLeft = transport.remaining;
        // The transport's progress is clamped to the bar's 0..1000 range.
        view.progress = std::clamp(transport.progress, 0, 1000);
    }
    for (int i = 1; i < queue.Count() && i <= upNextCount; ++i) {
        view.upNext.push_back(Utf8Text(queue.Strings(i)));
    }
    view.announcement = announcement_;
    return view;
}

std::string Party::ViewJson() const {
    // Title and artist are not sent; the page gets only the display text of the playing song.
    const PartyView view = View();
    QJsonObject object;
    object[QStringLiteral("playing")] = Json(view.playing);
    object[QStringLiteral("timeLeft")] = Json(view.timeLeft);
    object[QStringLiteral("progress")] = view.progress;
    QJsonArray next;
    for (const std::string& text : view.upNext) {
        next.append(Json(text));
    }
    object[QStringLiteral("upNext")] = next;
    object[QStringLiteral("announcement")] = Json(view.announcement);
    return Compact(object);
}

std::string Party::SearchJson(const std::vector<std::string>& texts) {
    QJsonArray results;
    for (const std::string& text : texts) {
        results.append(Json(text));
    }
    QJsonObject object;
    object[QStringLiteral("results")] = results;
    return Compact(object);
}

std::string Party::AnswerJson(const PartyAnswer& answer) {
    QJsonObject object;
    object[QStringLiteral("added")] = answer.added;
    object[QStringLiteral("message")] = Json(answer.message);
    return Compact(object);
}

} // namespace zephorn
