/*
 * Holds each list's entries in one vector and keeps the Qt views and the selection in step with
 * every change. A sorted list finds an insertion point by binary search on the stored keys. The
 * same search serves look-ups, but only while the vector is known to be in order. A BulkAdd
 * suspends both: entries are appended unsorted inside one model reset, and EndBulk sorts them in
 * and finds the selection again. Every change of the selection goes through ChangeItemIndex, which
 * signals only a real change.
 */
#include "core/library/SongList.h"

#include "base/AsciiCase.h"
#include "base/Errors.h"
#include "base/TextCodec.h"
#include "core/library/SongNames.h"
#include "core/library/SortKey.h"

#include <algorithm>
#include <cassert>

namespace zephorn {

namespace {
// Plain byte order of std::string, as unsigned chars; so the '\0' that SortKey puts before an
// accented tail sorts below every other byte.
bool KeyLess(const std::string& a, const std::string& b) noexcept {
    return a < b;
}
} // namespace

SongList::SongList(Order order, QObject* parent) : QAbstractListModel(parent), order_(order) {}

int SongList::AddObject(std::string text, Song* song) {
    // The key is made once here; an unsorted list stores an empty key.
    std::string key = order_ == Order::Sorted ? SortKey(text) : std::string();
    // During a bulk add the views were told once by BulkAdd's beginResetModel, so rows are
    // appended without insert signals and sorted later in EndBulk.
    if (bulkFrom_ >= 0 || order_ == Order::Unsorted) {
        const int at = Count();
        if (bulkFrom_ < 0) {
            beginInsertRows({}, at, at);
        }
        entries_.push_back({std::move(text), song, std::move(key)});
        if (bulkFrom_ < 0) {
            endInsertRows();
        }
        return at;
    }
    // upper_bound places the new entry after every entry of equal key, so equal keys keep their
    // arrival order; keys a, b, b, c and a new b give index 3.
    const auto pos =
        std::upper_bound(entries_.begin(), entries_.end(), key,
                         [](const std::string& k, const Entry& e) { return KeyLess(k, e.key); });
    const int at = static_cast<int>(pos - entries_.begin());
    beginInsertRows({}, at, at);
    entries_.insert(pos, {std::move(text), song, std::move(key)});
    endInsertRows();
    // An entry inserted at or before the selected one pushes it down by one.
    if (itemIndex_ >= at) {
        ChangeItemIndex(itemIndex_ + 1);
    }
    return at;
}

int SongList::IndexOf(std::string_view text) const {
    // Binary search is valid only while the whole vector is in key order: not after a Put broke
    // the order, and not during a bulk add, whose tail is unsorted.
    if (order_ == Order::Sorted && !outOfOrder_ && bulkFrom_ < 0) {
        // Texts equal but for the letter case of A to Z have equal keys; among the entries of
        // that key, the first equal text is the one sought.
        const std::string key = SortKey(text);
        auto pos = std::lower_bound(
            entries_.begin(), entries_.end(), key,
            [](const Entry& e, const std::string& k) { return KeyLess(e.key, k); });
        // Entries with the same key may differ in text beyond A to Z case, so each one is
        // compared.
        for (; pos != entries_.end() && pos->key == key; ++pos) {
            if (EqualsIgnoringCase(pos->text, text)) {
                return static_cast<int>(pos - entries_.begin());
            }
        }
        return -1;
    }
    const auto pos = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return EqualsIgnoringCase(e.text, text); });
    return pos == entries_.end() ? -1 : static_cast<int>(pos - entries_.begin());
}

void SongList::IndexesOf(std::string_view text, std::vector<int>& into) const {
    auto pos = entries_.begin();
    auto end = entries_.end();
    std::string key;
    const bool sorted = order_ == Order::Sorted && !outOfOrder_ && bulkFrom_ < 0;
    if (sorted) {
        key = SortKey(text);
        pos = std::lower_bound(
            entries_.begin(), entries_.end(), key,
            [](const Entry& e, const std::string& k) { return KeyLess(e.key, k); });
    }
    // Unsorted, the loop runs to the end; sorted, it stops at the first entry of a different key.
    for (; pos != end && (!sorted || pos->key == key); ++pos) {
        if (EqualsIgnoringCase(pos->text, text)) {
            into.push_back(static_cast<int>(pos - entries_.begin()));
        }
    }
}

int SongList::IndexOfSong(const Song* song) const {
    const auto pos = std::find_if(entries_.begin(), entries_.end(),
                                  [song](const Entry& e) { return e.song == song; });
    // A null song gives -1 even though entries added by Add hold a null song.
    return song == nullptr || pos == entries_.end() ? -1 : static_cast<int>(pos - entries_.begin());
}

void SongList::CheckIndex(int i) const {
    if (i < 0 || i >= Count()) {
        throw ListIndexError(i);
    }
}

const std::string& SongList::Strings(int i) const {
    CheckIndex(i);
    return entries_[static_cast<std::size_t>(i)].text;
}

Song* SongList::Objects(int i) const {
    CheckIndex(i);
    return entries_[static_cast<std::size_t>(i)].song;
}

void SongList::Put(int i, std::string text) {
    CheckIndex(i);
    const auto at = static_cast<std::size_t>(i);
    entries_[at].text = std::move(text);
    if (order_ == Order::Sorted) {
        entries_[at].key = SortKey(entries_[at].text);
        // Only the two neighbours are checked; a break on either side turns off binary search
        // until EndBulk sorts the whole list or Clear empties it.
        const bool afterPrev = at == 0 || !KeyLess(entries_[at].key, entries_[at - 1].key);
        const bool beforeNext =
            at + 1 == entries_.size() || !KeyLess(entries_[at + 1].key, entries_[at].key);
        outOfOrder_ = outOfOrder_ || !afterPrev || !beforeNext;
    }
    Q_EMIT dataChanged(index(i), index(i));
}

void SongList::Delete(int i) {
    if (i < 0 || i >= Count()) {
        return;
    }
    beginRemoveRows({}, i, i);
    entries_.erase(entries_.begin() + i);
    endRemoveRows();
    if (itemIndex_ == i) {
        ChangeItemIndex(-1);
    } else if (itemIndex_ > i) {
        ChangeItemIndex(itemIndex_ - 1);
    }
}

void SongList::Move(int from, int to) {
    assert(order_ == Order::Unsorted);
    CheckIndex(from);
    CheckIndex(to);
    if (from == to) {
        return;
    }
    // Qt counts the destination in the old numbering, before the moved row is taken out, so moving
    // down needs to + 1; moving 1 to 3 passes 4.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    Entry moved = std::move(entries_[static_cast<std::size_t>(from)]);
    entries_.erase(entries_.begin() + from);
    entries_.insert(entries_.begin() + to, std::move(moved));
    endMoveRows();
    // Entries between the two places shift by one toward the gap; moving 1 to 3 with entry 2
    // selected selects 1.
    if (itemIndex_ == from) {
        ChangeItemIndex(to);
    } else if (from < itemIndex_ && itemIndex_ <= to) {
        ChangeItemIndex(itemIndex_ - 1);
    } else if (to <= itemIndex_ && itemIndex_ < from) {
        ChangeItemIndex(itemIndex_ + 1);
    }
}

void SongList::Clear() {
    beginResetModel();
    entries_.clear();
    outOfOrder_ = false;
    endResetModel();
    ChangeItemIndex(-1);
}

void SongList::Assign(const SongList& other) {
    if (&other == this) {
        return;
    }
    // The BulkAdd makes a sorted list sort all copied entries once when it ends, with the same
    // order as adding them one by one.
    Clear();
    BulkAdd bulk(*this);
    for (const Entry& e : other.entries_) {
        AddObject(e.text, e.song);
    }
}

void SongList::RemoveAdjacentDuplicates() {
    const auto repeated =
        std::adjacent_find(entries_.begin(), entries_.end(),
                           [](const Entry& a, const Entry& b) { return a.text == b.text; });
    if (repeated == entries_.end()) {
        return;
    }
    // The selected entry is recognised by its address while the loop moves entries; if it is a
    // removed duplicate, the selection is lost. Texts A, A, B with 2 selected give 1.
    const Entry* selected =
        itemIndex_ >= 0 ? &entries_[static_cast<std::size_t>(itemIndex_)] : nullptr;
    std::vector<Entry> kept;
    kept.reserve(entries_.size());
    int newSelection = -1;
    for (Entry& e : entries_) {
        const bool duplicate = !kept.empty() && kept.back().text == e.text;
        if (&e == selected) {
            newSelection = duplicate ? -1 : static_cast<int>(kept.size());
        }
        if (!duplicate) {
            kept.push_back(std::move(e));
        }
    }
    beginResetModel();
    entries_ = std::move(kept);
    endResetModel();
    itemIndex_ = -2; // force the signal, the views lost their selection in the reset
    ChangeItemIndex(newSelection);
}

void SongList::SetItemIndex(int i) {
    ChangeItemIndex(i >= 0 && i < Count() ? i : -1);
}

void SongList::ChangeItemIndex(int i) {
    if (i != itemIndex_) {
        itemIndex_ = i;
        Q_EMIT itemIndexChanged(i);
    }
}

SongList::BulkAdd::BulkAdd(SongList& list) : list_(list) {
    // A BulkAdd made while another lives starts no second reset and keeps the first start index.
    if (list_.bulkFrom_ < 0) {
        list_.beginResetModel();
        list_.bulkFrom_ = list_.Count();
    }
}

SongList::BulkAdd::~BulkAdd() {
    list_.EndBulk();
}

void SongList::EndBulk() {
    if (bulkFrom_ < 0) {
        return;
    }
    const auto from = static_cast<std::size_t>(bulkFrom_);
    bulkFrom_ = -1;
    // The tail added in bulk is sorted stably and merged after the older head, so among equal keys
    // older entries come first, as upper_bound insertion would place them.
    if (order_ == Order::Sorted && from < entries_.size()) {
        const Entry* selected =
            itemIndex_ >= 0 ? &entries_[static_cast<std::size_t>(itemIndex_)] : nullptr;
        // Text and song are copied, since sorting moves entries and the pointer then names another
        // one.
        const std::string selectedText = selected ? selected->text : std::string();
        Song* const selectedSong = selected ? selected->song : nullptr;
        const auto less = [](const Entry& a, const Entry& b) { return KeyLess(a.key, b.key); };
        const auto mid = entries_.begin() + static_cast<std::ptrdiff_t>(from);
        std::stable_sort(mid, entries_.end(), less);
        if (outOfOrder_) {
            std::stable_sort(entries_.begin(), entries_.end(), less);
            outOfOrder_ = false;
        } else {
            std::inplace_merge(entries_.begin(), mid, entries_.end(), less);
        }
        if (selected) {
            // The selected entry is one of the entries that were there before; find it again.
            const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
                return e.song == selectedSong && e.text == selectedText;
            });
            itemIndex_ = static_cast<int>(it - entries_.begin());
        }
    }
    endResetModel();
    const int keep = itemIndex_;
    itemIndex_ = -2; // tell the views again: the reset dropped their selection
    ChangeItemIndex(keep);
}

int SongList::rowCount(const QModelIndex& parent) const {
    // A flat list: any valid parent has no rows.
    return parent.isValid() ? 0 : Count();
}

QVariant SongList::data(const QModelIndex& index, int role) const {
    // Roles other than display, and rows past the end, get an empty QVariant.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Count()) {
        return {};
    }
    return DisplayText(entries_[static_cast<std::size_t>(index.row())].text);
}

} // namespace zephorn
