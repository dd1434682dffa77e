/*
 * Keeps the library's queue list and a parallel flag per entry recording whether Random 5 added
 * it. Guests' songs and Random 5 picks both go through Append, which starts playback via
 * SongStarter when the queue was empty. Moves and deletes act only while the flags in commands_
 * allow them, and those flags are recomputed by Refresh. Deleting entry 0 is handed to
 * SongStarter::FinishSong instead of being removed here. Every outcome, including each refusal, is
 * announced through StatusSink.
 */
#include "core/playback/PlayQueue.h"

#include "base/StatusSink.h"
#include "core/library/Library.h"
#include "core/playback/RandomFill.h"
#include "core/settings/Settings.h"

namespace zephorn {

namespace {
// How many songs one Random 5 tries to add.
constexpr int kRandomPicks = 5;
constexpr std::string_view kCannotDelete =
    "Cannot delete song from Queue. Queue modification is not enabled...";
constexpr std::string_view kCannotMove =
    "Cannot move song in Queue. Queue modification is not enabled...";

std::string QueueFullMessage(int queueSize) {
    return "The Queue is full (maximum of " + std::to_string(queueSize) +
           " songs allowed at once)...";
}

} // namespace

PlayQueue::PlayQueue(Library& library, const Settings& settings, StatusSink& status,
                     RandomFill& fill, SongStarter& starter)
    : library_(library), settings_(settings), status_(status), fill_(fill), starter_(starter) {
    FollowQueueChanges();
}

void PlayQueue::FollowQueueChanges() {
    SongList& queue = library_.QueueList();
    // Sized to the queue as it stands when constructed; from then on only the model signals below
    // resize it.
    byRandom5_.assign(static_cast<std::size_t>(queue.Count()), false);
    // Iterator to flag i; the handlers rely on the model's row numbers matching byRandom5_
    // indices.
    const auto at = [this](int i) { return byRandom5_.begin() + i; };
    QObject::connect(&queue, &SongList::rowsInserted, &watcher_,
                     [this, at](const QModelIndex&, int first, int last) {
                         byRandom5_.insert(at(first), static_cast<std::size_t>(last - first + 1),
                                           false);
                     });
    QObject::connect(&queue, &SongList::rowsRemoved, &watcher_,
                     [this, at](const QModelIndex&, int first, int last) {
                         byRandom5_.erase(at(first), at(last + 1));
                     });
    QObject::connect(&queue, &SongList::rowsMoved, &watcher_,
                     [at](const QModelIndex&, int first, int last, const QModelIndex&, int row) {
                         // Rows first..last now stand before the old row `row`.
                         if (row > last) {
                             std::rotate(at(first), at(last + 1), at(row));
                         } else {
                             std::rotate(at(row), at(first), at(last + 1));
                         }
                     });
    // A reset can replace every row, so all flags are dropped as not added by Random 5.
    QObject::connect(&queue, &SongList::modelReset, &watcher_, [this, &queue] {
        byRandom5_.assign(static_cast<std::size_t>(queue.Count()), false);
    });
}

bool PlayQueue::AddedByRandom5(int i) const {
    return i >= 0 && i < static_cast<int>(byRandom5_.size()) &&
           byRandom5_[static_cast<std::size_t>(i)];
}

// Stops at index 1, so entry 0, the playing song, never gives way. Example: flags
// [true,false,true,false] give 2.
int PlayQueue::LastGivingWay() const {
    for (int i = static_cast<int>(byRandom5_.size()) - 1; i >= 1; --i) {
        if (byRandom5_[static_cast<std::size_t>(i)]) {
            return i;
        }
    }
    return -1;
}

void PlayQueue::Announce(const std::string& text) {
    status_.ShowStatusMessage(text);
}

void PlayQueue::QueueSelectedSong() {
    SongList& songs = library_.SongsByName();
    const int k = songs.ItemIndex();
    if (k < 0) {
        return;
    }
    // CanQueueSong already refuses a full queue with no Random 5 entry, so when the queue is full
    // below, LastGivingWay returns at least 1.
    if (!CanQueueSong(songs.Strings(k))) {
        return;
    }
    if (library_.QueueList().Count() >= settings_.QueueSize) {
        // Frees one place first so the guest's song can still be appended within QueueSize.
        library_.QueueList().Delete(LastGivingWay());
    }
    Append(k, false);
}

void PlayQueue::Append(int k, bool byRandom5) {
    const SongList& songs = library_.SongsByName();
    const std::string text = songs.Strings(k);
    SongList& queue = library_.QueueList();
    // The flag for row `at` must already exist; the rowsInserted handler adds it as false, and the
    // next line overwrites it.
    const int at = queue.AddObject(text, songs.Objects(k));
    byRandom5_[static_cast<std::size_t>(at)] = byRandom5;
    Announce(text + " has been added to the Queue...");
    // Only the first song in an empty queue starts playback; later ones wait behind it.
    if (queue.Count() == 1) {
        starter_.StartFirstSong();
    }
}

bool PlayQueue::CanQueueSong(std::string_view text) {
    const SongList& queue = library_.QueueList();
    bool allowed = true;
    // Both checks run without returning early, so a song that is both duplicate and blocked by a
    // full queue gets both announcements.
    if (queue.IndexOf(text) != -1 && !settings_.AllowDuplicates) {
        Announce(std::string(text) + " is already in Queue...");
        allowed = false;
    }
    if (queue.Count() >= settings_.QueueSize && LastGivingWay() < 0) {
        Announce(QueueFullMessage(settings_.QueueSize));
        allowed = false;
    }
    return allowed;
}

void PlayQueue::MoveUp() {
    SongList& queue = library_.QueueList();
    const int s = queue.ItemIndex();
    // s <= 1 keeps entry 0, the playing song, in place. Its new index s-1 is position s when
    // counted from 1.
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
    // New index s+1 is position s+2 when counted from 1.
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
    // The playing entry is not removed here; FinishSong ends it.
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
    // Ctrl+Shift bypasses the enabled state, including the host's delete settings.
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
    // Makes the song list, then the artist and the artist's titles follow the clicked entry; this
    // stops when the entry has no song or its artist is not listed.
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
    const SongList& queue = library_.QueueList();
    // Reseeded once per press, so the five picks come from one fresh sequence.
    fill_.Reseed();
    int added = 0;
    bool full = false;
    // The loop ends after kRandomPicks songs, when the queue reaches QueueSize, or when the picker
    // returns -1 because no eligible song is left.
    while (added < kRandomPicks) {
        if (queue.Count() >= settings_.QueueSize) {
            full = true;
            break;
        }
        const int k = fill_.PickToQueue(queue);
        if (k < 0) {
            break;
        }
        // Selects each pick in the song list; Append reads the song by index k, not by the
        // selection.
        songs.SetItemIndex(k);
        Append(k, true);
        ++added;
    }
    // Only one message is announced, and being full takes precedence. Example: a full queue after
    // 2 picks reports full, not "found only 2".
    if (full) {
        Announce(QueueFullMessage(settings_.QueueSize));
    } else if (added == 0) {
        Announce("Random 5 found no song that is neither queued nor recently played...");
    } else if (added < kRandomPicks) {
        Announce("Random 5 found only " + std::to_string(added) +
                 (added == 1 ? " song" : " songs") + " that " + (added == 1 ? "is" : "are") +
                 " neither queued nor recently played...");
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
        // Flags are only changed in the cases listed. For a middle row with shuffle off, up and
        // down keep the values left by the previous Refresh.
        if (s == 0 || s == -1) {
            c.upEnabled = false;
            c.downEnabled = false;
        } else if (s == 1) {
            c.upEnabled = false;
        } else if (s == n - 1) {
            c.downEnabled = false;
        }
        // Example with n=5: s=2 enables both moves; s=4 disables down, and up still becomes true
        // via this line.
        if (s > 1 && settings_.AllowQueueShuffle) {
            c.upEnabled = true;
        }
        if (s > 0 && s < n - 1 && settings_.AllowQueueShuffle) {
            c.downEnabled = true;
        }
    } else {
        // The counts are reset so the caller knows not to write them.
        c.deleteEnabled = c.upEnabled = c.downEnabled = false;
        c.songCount.reset();
        c.queueCount.reset();
    }
    // Random 5 ignores AllowQueueModification; it depends only on there being songs to pick.
    c.random5Enabled = library_.SongsByName().Count() > 0;
    return c;
}

} // namespace zephorn
