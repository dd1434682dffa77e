/*
 * Each song stays alive in owned_, while slots_ holds plain pointers to the current load's songs;
 * StartOver clears only the pointers.
 */
#include "core/library/SongTable.h"

namespace zephorn {

Song& SongTable::Store(std::string fileName) {
    return Adopt(std::make_unique<Song>(std::move(fileName)));
}

Song& SongTable::Adopt(std::unique_ptr<Song> song) {
    owned_.push_back(std::move(song));
    slots_.push_back(owned_.back().get());
    return *owned_.back();
}

void SongTable::ReleaseSongs() noexcept {
    slots_.clear();
    owned_.clear();
}

} // namespace zephorn
