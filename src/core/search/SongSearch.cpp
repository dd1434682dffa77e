/*
 * Drives the search box's state. SetText stores the text, empties the results and starts the
 * timers. SearchTimerFired folds the text, collects matches from FoldedSongList by the current
 * setting, and fills the results, or the prompt or no-match entry. ClearTimerFired and
 * ClearClicked empty text and results. Clicks map a result back to the song list by its text and
 * then drive the tag editor and artist view, or the queue.
 */
#include "core/search/SongSearch.h"

#include "core/library/Library.h"
#include "core/playback/PlayQueue.h"
#include "core/settings/Settings.h"

namespace zephorn {

namespace {
// A running timer keeps its schedule.
void StartUnlessRunning(SearchTimer& timer) {
    if (!timer.IsActive()) {
        timer.Start();
    }
}
} // namespace

SongSearch::SongSearch(Library& library, const Settings& settings, PlayQueue& queue,
                       SearchTimer& searchTimer, SearchTimer& clearTimer)
    : library_(library), settings_(settings), queue_(queue), searchTimer_(searchTimer),
      clearTimer_(clearTimer), songTexts_(library.SongsByName()) {}

void SongSearch::Start() {
    // Unlike SetText, start-up starts both timers unconditionally.
    searchTimer_.Start();
    clearTimer_.Start();
}

void SongSearch::TextChanged(std::string_view text) {
    SetText(text);
}

void SongSearch::SetText(std::string_view text) {
    // This guard ends the echo when the window writes Text() back into the box and textChanged
    // fires again.
    if (text == text_) {
        return;
    }
    text_.assign(text);
    // Old results go at every change, so they never stand beside a newer text while the run timer
    // waits.
    results_.Clear();
    StartUnlessRunning(searchTimer_);
    // An empty text starts no clear timer, but one already running keeps counting.
    if (!text_.empty()) {
        StartUnlessRunning(clearTimer_);
    }
}

void SongSearch::CollectMatches() {
    wholeWordHits_.clear();
    partialHits_.clear();
    if (text_.empty()) {
        return;
    }
    FoldForSearch(text_, foldedQuery_);
    // The setting is read at each search, so a change takes effect at the next run.
    const SearchMethod method = settings_.SearchType;
    // One reading of the song list serves every method: a whole-word hit is also a partial hit,
    // and the intelligent method keeps the partial hits only while no whole-word hit is found.
    songTexts_.ForEachMatch(foldedQuery_, [&](int i, bool wholeWord) {
        switch (method) {
        case SearchMethod::Whole:
            if (wholeWord) {
                wholeWordHits_.push_back(i);
            }
            break;
        case SearchMethod::Partial:
            partialHits_.push_back(i);
            break;
        case SearchMethod::Intelligent:
            if (wholeWord) {
                wholeWordHits_.push_back(i);
            } else if (wholeWordHits_.empty()) {
                partialHits_.push_back(i);
            }
            break;
        }
    });
}

void SongSearch::SearchTimerFired() {
    resultsEnabled_ = true;
    CollectMatches();
    // Partial leaves the whole-word list empty, and Whole leaves the partial list empty, so this
    // one choice serves all three methods.
    const std::vector<int>& hits = wholeWordHits_.empty() ? partialHits_ : wholeWordHits_;
    if (!hits.empty()) {
        const SongList::BulkAdd bulk(results_);
        // The reservation counts entries already present as well as the new hits.
        results_.Reserve(results_.Count() + static_cast<int>(hits.size()));
        for (const int i : hits) {
            results_.AddObject(std::string(songTexts_.Text(i)), songTexts_.SongAt(i));
        }
    }
    // With an empty text CollectMatches returned no hits, so the prompt is the only entry added.
    if (text_.empty()) {
        results_.Add(std::string(kPromptText));
        resultsEnabled_ = false;
    }
    // With an empty text the prompt already fills the list, so the no-match text never appears
    // beside it.
    if (results_.Count() == 0) {
        results_.Add(std::string(kNoMatchText));
        resultsEnabled_ = false;
    }
    // The timer repeats, so it is stopped after one run.
    searchTimer_.Stop();
}

void SongSearch::ClearTimerFired() {
    // A non-empty text goes through SetText's change steps and starts the run timer, so the prompt
    // appears after the search delay. The Clear here also covers a text that was already empty,
    // which SetText ignores.
    SetText({});
    results_.Clear();
    clearTimer_.Stop();
}

void SongSearch::MouseMovedOverResults() {
    // Stop then Start restarts the interval, which StartUnlessRunning would not do.
    clearTimer_.Stop();
    clearTimer_.Start();
}

bool SongSearch::SelectResultInSongList() {
    const int result = results_.ItemIndex();
    // A disabled list holds only the prompt or no-match entry, which carry no song.
    if (!resultsEnabled_ || result < 0) {
        return false;
    }
    SongList& songs = library_.SongsByName();
    // The entry is found by text rather than by the stored song pointer, so a song list changed
    // since the search may no longer hold it.
    const int entry = songs.IndexOf(results_.Strings(result));
    if (entry < 0) {
        return false;
    }
    songs.SetItemIndex(entry);
    return true;
}

void SongSearch::ResultClicked() {
    if (!SelectResultInSongList()) {
        return;
    }
    // The hook is optional; without it the artist view still follows.
    if (const auto& loadTagEditor = library_.Callbacks().loadTagEditor) {
        loadTagEditor();
    }
    const SongList& songs = library_.SongsByName();
    // This reads the selection that SelectResultInSongList just set.
    const Song* song = songs.Objects(songs.ItemIndex());
    if (!song) {
        return;
    }
    SongList& artists = library_.Artists();
    artists.SetItemIndex(artists.IndexOf(song->Artist()));
    library_.ShowArtistTitles();
    // The title is looked up in ArtistTitles only after ShowArtistTitles has run for the selected
    // artist.
    SongList& titles = library_.ArtistTitles();
    titles.SetItemIndex(titles.IndexOf(song->Title()));
}

void SongSearch::ResultDoubleClicked() {
    if (SelectResultInSongList()) {
        // Queuing happens only once the song list's selection points at the result.
        queue_.QueueSelectedSong();
    }
}

void SongSearch::ClearClicked() {
    // Unlike ClearTimerFired, the clear timer is left running.
    SetText({});
    results_.Clear();
}

} // namespace zephorn
