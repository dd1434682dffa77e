#pragma once

#include "core/library/Song.h"

#include <memory>
#include <string>
#include <vector>

namespace zephorn {

// The song table: every song created during the run, and the slots of the current load.
// Slot i (0 <= i < SongCount) holds the i-th song accepted since the table was last started
// over. Starting over empties the slots but destroys no song: the queue and the tag editor may
// still point at songs of an earlier load. The table grows as needed; it has no fixed size.
class SongTable {
public:
    // Creates a song owned by the table for the rest of the run and stores it in the next slot.
    Song& Store(std::string fileName);
    // Takes a song made elsewhere into the table and stores it in the next slot.
    Song& Adopt(std::unique_ptr<Song> song);

    int SongCount() const noexcept { return static_cast<int>(slots_.size()); }
    // The song most recently stored, or nullptr when the slots are empty.
    Song* LastAddedSong() const noexcept { return slots_.empty() ? nullptr : slots_.back(); }
    Song* Slot(int i) const { return slots_.at(static_cast<std::size_t>(i)); }

    // SongCount := 0; the songs live on.
    void StartOver() noexcept { slots_.clear(); }
    // Destroys every song created during the run. Lists must no longer point at them.
    void ReleaseSongs() noexcept;

    std::size_t SongsAlive() const noexcept { return owned_.size(); }

private:
    std::vector<std::unique_ptr<Song>> owned_;
    std::vector<Song*> slots_;
};

} // namespace zephorn
