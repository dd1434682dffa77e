#pragma once

#include "core/library/Song.h"

#include <QAbstractListModel>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace zephorn {

// The model of every list of songs, artists, titles and genre numbers. An entry is a text (UTF-8
// for names) and an optional song (owned by the song table). A sorted list keeps its entries in
// ascending order of their sort keys (SortKey: letter case ignored, accented letters with their
// base letter; entries with equal keys keep the order in which they came), each key made once
// when its entry is added; an unsorted list keeps them in the order added. Look-ups (IndexOf)
// compare texts with A to Z folded and every other byte as it is. Indexes count from 0. At most
// one entry is selected (ItemIndex, -1 for none); the selection follows its entry when others are
// added or deleted.
//
// Views show the list through Qt's model/view (DisplayRole is the text, decoded for display).
class SongList : public QAbstractListModel {
    Q_OBJECT

public:
    enum class Order { Sorted, Unsorted };

    explicit SongList(Order order, QObject* parent = nullptr);

    // Returns the index at which the entry now stands.
    int Add(std::string text) { return AddObject(std::move(text), nullptr); }
    int AddObject(std::string text, Song* song);
    // The first entry whose text equals `text` ignoring letter case, or -1.
    int IndexOf(std::string_view text) const;
    // Appends to `into` the index of every entry whose text equals `text` ignoring letter case,
    // in ascending order. A sorted list finds them by a binary search.
    void IndexesOf(std::string_view text, std::vector<int>& into) const;
    // The entry that refers to `song`, or -1. Two songs may share a text (the same artist and
    // title in two files), and a text changes when a tag is written; the song is what the host
    // chose, so a change to one song finds its entry by the song.
    int IndexOfSong(const Song* song) const;
    int Count() const noexcept { return static_cast<int>(entries_.size()); }
    // Throw ListIndexError outside 0..Count()-1.
    const std::string& Strings(int i) const;
    Song* Objects(int i) const;
    // Replaces the text of entry i; it keeps its song and its place, even in a sorted list.
    void Put(int i, std::string text);
    // Removes entry i; an index outside the list removes nothing.
    void Delete(int i);
    // Moves entry `from` to index `to` of an unsorted list; the selection follows its entry.
    void Move(int from, int to);
    void Clear();
    // Makes room for `count` entries in all, so that a large add allocates once.
    void Reserve(int count) { entries_.reserve(static_cast<std::size_t>(std::max(count, 0))); }
    // Replaces every entry by the entries of `other`, added one by one (so a sorted list sorts).
    void Assign(const SongList& other);
    // Removes every entry whose text equals, byte for byte, the text of the entry before it.
    void RemoveAdjacentDuplicates();

    int ItemIndex() const noexcept { return itemIndex_; }
    // Selects entry i (-1 or an index outside the list: none). Runs no click handler.
    void SetItemIndex(int i);
    bool IsSorted() const noexcept { return order_ == Order::Sorted; }

    // While a BulkAdd lives, added entries go to the end and views are not told each time; when
    // it ends a sorted list is sorted (with the same result as adding one by one) and views
    // are reset. For loads of many songs.
    class BulkAdd {
    public:
        explicit BulkAdd(SongList& list);
        ~BulkAdd();
        BulkAdd(const BulkAdd&) = delete;
        BulkAdd& operator=(const BulkAdd&) = delete;

    private:
        SongList& list_;
    };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void itemIndexChanged(int index);

private:
    struct Entry {
        std::string text;
        Song* song;
        std::string key; // SortKey(text) in a sorted list, empty in an unsorted one
    };

    void CheckIndex(int i) const;
    void ChangeItemIndex(int i);
    void EndBulk();

    std::vector<Entry> entries_;
    Order order_;
    int itemIndex_ = -1;
    // Put may leave a sorted list out of order; binary search is then not safe.
    bool outOfOrder_ = false;
    // Entries from this index on were added during a bulk add and are not sorted yet.
    int bulkFrom_ = -1;
};

} // namespace zephorn
