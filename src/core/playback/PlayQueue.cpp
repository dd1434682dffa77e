#include "core/playback/PlayQueue.h"

#include "base/StatusSink.h"
#include "core/library/Library.h"
#include "core/playback/Random.h"
#include "core/settings/Settings.h"

namespace zephorn {

namespace {
constexpr int kRandomPicks = 5;
constexpr std::string_view kCannotDelete =
    "Cannot delete song from Queue. Queue modification is not enabled...";
constexpr std::string_view kCannotMove =
    "Cannot move song in Queue. Queue modification is not enabled...";
} // namespace

PlayQueue::PlayQueue(Library& library, const Settings& settings, StatusSink& status,
                     RandomSource& random, SongStarter& starter)
    : library_(library), settings_(settings), status_(status), random_(random), starter_(starter) {}

void PlayQueue::Announce(const std::string& text) {
    status_.ShowStatusMessage(text);
}

void PlayQueue::QueueSelectedSong() {
    SongList& songs = library_.SongsByName();
    const int k = songs.ItemIndex();
    if (k < 0) {
        return;
    }
    const std::string text = songs.Strings(k);
    if (!CanQueueSong(text)) {
        return;
    }
    SongList& queue = library_.QueueList();
    queue.AddObject(text, songs.Objects(k));
    Announce(text + " has been added to the Queue...");
    if (queue.Count() == 1) {
        starter_.StartFirstSong();
    }
}

bool PlayQueue::CanQueueSong(std::string_view text) {
    const SongList& queue = library_.QueueList();
    bool allowed = true;
    if (queue.IndexOf(text) != -1 && !settings_.AllowDuplicates) {
        Announce(std::string(text) + " is already in Queue...");
        allowed = false;
    }
    if (queue.Count() >= settings_.QueueSize) {
        Announce("The Queue is full (maximum of " + std::to_string(settings_.QueueSize) +
                 " songs allowed at once)...");
        allowed = false;
    }
    return allowed;
}

void PlayQueue::MoveUp() {
    SongList& queue = library_.QueueList();
    const int s = queue.ItemIndex();
    if (!commands_.upEnabled || s <= 1 || s >= queue.Count()) {
        return;
    }
    const std::string text = queue.Strings(s);
    queue.Move(s, s - 1);
    queue.SetItemIndex(s - 1);
    Announce(text + " has been moved up to position " + std::to_string(s) + " in the Queue...");
}

void PlayQueue::MoveDown() {
    SongList& queue = library_.QueueList();
    const int s = queue.ItemIndex();
    if (!commands_.downEnabled || s < 0 || s + 1 >= queue.Count()) {
        return;
    }
    const std::string text = queue.Strings(s);
    queue.Move(s, s + 1);
    queue.SetItemIndex(s + 1);
    Announce(text + " has been moved back to position " + std::to_string(s + 2) +
             " in the Queue...");
}

void PlayQueue::DeleteSelected() {
    SongList& queue = library_.QueueList();
    const int s = queue.ItemIndex();
    if (s < 0) {
        return;
    }
    Announce(queue.Strings(s) + " has been deleted from the Queue...");
    if (s == 0) {
        starter_.FinishSong();
    } else {
        queue.Delete(s);
    }
}

void PlayQueue::Delete() {
    if (commands_.deleteEnabled) {
        DeleteSelected();
    }
}

void PlayQueue::EntryDoubleClicked() {
    if (settings_.AllowQueueModification && settings_.AllowQueueDeleting) {
        DeleteSelected();
    } else {
        Announce(std::string(kCannotDelete));
    }
}

void PlayQueue::DeleteKey(bool shift, bool control) {
    if (commands_.deleteEnabled || (shift && control)) {
        DeleteSelected();
    } else {
        Announce(std::string(kCannotDelete));
    }
}

void PlayQueue::TypedCharacter(char c) {
    if (c == '+' && commands_.upEnabled) {
        MoveUp();
    } else if (c == '-' && commands_.downEnabled) {
        MoveDown();
    }
    if (!settings_.AllowQueueShuffle) {
        Announce(std::string(kCannotMove));
    }
}

void PlayQueue::EntryClicked() {
    const SongList& queue = library_.QueueList();
    const int s = queue.ItemIndex();
    if (s < 0) {
        return;
    }
    SongList& songs = library_.SongsByName();
    songs.SetItemIndex(songs.IndexOf(queue.Strings(s)));
    const Song* song = queue.Objects(s);
    if (!song) {
        return;
    }
    SongList& artists = library_.Artists();
    artists.SetItemIndex(artists.IndexOf(song->Artist()));
    if (artists.ItemIndex() < 0) {
        return;
    }
    library_.ShowArtistTitles();
    library_.ArtistTitles().SetItemIndex(library_.ArtistTitles().IndexOf(song->Title()));
}

void PlayQueue::Random5() {
    SongList& songs = library_.SongsByName();
    if (songs.Count() == 0) {
        return;
    }
    random_.Reseed();
    for (int i = 0; i < kRandomPicks; ++i) {
        songs.SetItemIndex(random_.Below(songs.Count()));
        QueueSelectedSong();
    }
}

const QueueCommands& PlayQueue::Refresh() {
    const SongList& queue = library_.QueueList();
    const int s = queue.ItemIndex();
    const int n = queue.Count();
    QueueCommands& c = commands_;
    if (settings_.AllowQueueModification) {
        c.songCount = library_.SongsByName().Count();
        c.queueCount = n;
        c.deleteEnabled = s != -1 && settings_.AllowQueueDeleting;
        if (s == 0 || s == -1) {
            c.upEnabled = false;
            c.downEnabled = false;
        } else if (s == 1) {
            c.upEnabled = false;
        } else if (s == n - 1) {
            c.downEnabled = false;
        }
        if (s > 1 && settings_.AllowQueueShuffle) {
            c.upEnabled = true;
        }
        if (s > 0 && s < n - 1 && settings_.AllowQueueShuffle) {
            c.downEnabled = true;
        }
    } else {
        c.deleteEnabled = c.upEnabled = c.downEnabled = false;
        c.songCount.reset();
        c.queueCount.reset();
    }
    c.random5Enabled = library_.SongsByName().Count() > 0;
    return c;
}

} // namespace zephorn
