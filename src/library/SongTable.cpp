/*
 * Keeps each stored song alive in owned_, while slots_ lists the same songs by plain pointer in
 * the order they were stored.
 */
#include "library/SongTable.h"

namespace zephorn {

TSong& SongTable::Store(std::string_view fileName) {
    owned_.push_back(std::make_unique<TSong>(fileName));
    slots_.push_back(owned_.back().get());
    return *owned_.back();
}

void SongTable::ReleaseSongs() noexcept {
    slots_.clear();
    owned_.clear();
}

} // namespace zephorn
