#pragma once

#include "core/library/SongList.h"
#include "core/search/SearchMatch.h"
#include "core/search/SearchTimer.h"

#include <string>
#include <string_view>
#include <vector>

namespace zephorn {

class Library;
class PlayQueue;
struct Settings;

// The search box, its results list and its two timers, without widgets and without a clock.
// The window owns the controls and two QTimers; it hands the timers in (QtSearchTimer), forwards
// each event to the handler named below, and after every handler shows Text() in the search box
// and ResultsEnabled() on the results view. Results() is a model: its view follows it.
//
// Wiring, event -> handler (-> what the window does besides); objectNames in brackets:
// - main window created -> Start()
// - the search box [edSearch] QLineEdit::textChanged, also when the program sets the text ->
//   TextChanged(the text as UTF-8)
// - the run timer [Timer2] QTimer::timeout, interval kSearchDelayMs -> SearchTimerFired()
// - the clear timer [Timer3] QTimer::timeout, interval kClearDelayMs -> ClearTimerFired() ->
//   Text() into the search box
// - mouse move over the results view [LBSearch] (on its viewport, with mouse tracking on) ->
//   MouseMovedOverResults() -> the rollover help
// - results view SongListView::entryClicked -> ResultClicked()
// - results view SongListView::entryDoubleClicked -> ResultDoubleClicked()
// - "Clear" [bbtnClear] QPushButton::clicked -> ClearClicked() -> Text() into the search box,
//   focus to the search box
//
// Putting Text() into the search box raises textChanged again; TextChanged ignores a text equal
// to the one it holds, so the change steps run once.
//
// Timers: the search never restarts a running timer when it starts it again (a running timer
// keeps its schedule); only a mouse move over the results stops and starts the clear timer.
class SongSearch {
public:
    static constexpr int kSearchDelayMs = 500;  // the run timer's interval
    static constexpr int kClearDelayMs = 20000; // the clear timer's interval

    // The entries of a disabled results list (they carry no song).
    static constexpr std::string_view kPromptText =
        "Please Type in a Song or Artist to search for...";
    static constexpr std::string_view kNoMatchText = "No Matching Songs Found...";

    // Searches the library's song list (Library::SongsByName) with the method of the setting
    // "Search Type", read at each search; queues through `queue`. `searchTimer` runs the
    // search, `clearTimer` clears it; all must outlive the search.
    SongSearch(Library& library, const Settings& settings, PlayQueue& queue,
               SearchTimer& searchTimer, SearchTimer& clearTimer);
    SongSearch(const SongSearch&) = delete;
    SongSearch& operator=(const SongSearch&) = delete;

    // Start-up: both timers run, so the empty search shows the prompt after 500 ms and the
    // clearing removes it after 20 s.
    void Start();

    // The search text changed: the results empty, the run timer starts, and the clear timer
    // too when the text is not empty (each only if it is not running). A text equal to Text()
    // changes nothing.
    void TextChanged(std::string_view text);
    // The run timer fired: the list is enabled and gets every matching entry of the song list,
    // in its order, with its text and song; with an empty text it gets kPromptText instead, and
    // with no match kNoMatchText, alone in a disabled list. The run timer stops.
    void SearchTimerFired();
    // The clear timer fired: the search text empties (running the change steps if it was not
    // empty), the results empty, the clear timer stops.
    void ClearTimerFired();
    // The mouse moved over the results: the clear timer counts its twenty seconds again.
    void MouseMovedOverResults();
    // A click on the selected result: the first song list entry equal to its text
    // ignoring letter case is selected and the tag editor loads it (the library's loadTagEditor
    // hook); then that entry's song leads the artist view: its artist selected in Artists() (none
    // when missing), ShowArtistTitles, its title selected in ArtistTitles(). Nothing happens
    // while the list is disabled, without a selected result, or when the song list no longer
    // holds it.
    void ResultClicked();
    // A double-click on the selected result: its song list entry is selected as for a click
    // and queued (PlayQueue::QueueSelectedSong, with the queue's rules and messages).
    void ResultDoubleClicked();
    // "Clear": the search text empties (running the change steps) and the results empty.
    void ClearClicked();

    // What the search box shows, as UTF-8.
    const std::string& Text() const noexcept { return text_; }
    // The results; unsorted. Each entry is a song list entry's text and song, or one of the
    // two texts above with no song.
    SongList& Results() noexcept { return results_; }
    const SongList& Results() const noexcept { return results_; }
    // Whether the results view is enabled: true at start-up, false from a search that shows
    // the prompt or the no-match text until the next search.
    bool ResultsEnabled() const noexcept { return resultsEnabled_; }

private:
    void SetText(std::string_view text);
    // Selects the song list entry of the selected result; false when there is none.
    bool SelectResultInSongList();
    void CollectMatches();

    Library& library_;
    const Settings& settings_;
    PlayQueue& queue_;
    SearchTimer& searchTimer_;
    SearchTimer& clearTimer_;

    std::string text_;
    SongList results_{SongList::Order::Unsorted};
    bool resultsEnabled_ = true;

    // The song list's texts as the search compares them, made again after the list changes.
    FoldedSongList songTexts_;
    // Reused by every search so that a pass allocates only for its results.
    std::string foldedQuery_;
    std::vector<int> wholeWordHits_;
    std::vector<int> partialHits_;
};

} // namespace zephorn
