/*
 * Folds texts into the form the search compares and keeps a song list's folded texts, raw texts
 * and songs in contiguous buffers. FoldForSearch lowers A to Z in valid UTF-8, and first
 * re-encodes other text as Latin-1 into UTF-8. FoldedSongList rebuilds everything in Refresh when
 * a model signal has marked it stale or the entry count no longer fits. Text and SongAt therefore
 * read the same snapshot as the last ForEachMatch.
 */
#include "core/search/SearchMatch.h"

#include "base/TextCodec.h"
#include "core/library/SongList.h"

namespace zephorn {

namespace {
constexpr char LowerAToZ(char c) noexcept {
    // Bytes of multibyte UTF-8 sequences are at least 0x80 and are never changed, so folding keeps
    // the text valid UTF-8.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}
} // namespace

void FoldForSearch(std::string_view text, std::string& out) {
    if (IsValidUtf8(text)) {
        out.assign(text);
        for (char& c : out) {
            c = LowerAToZ(c);
        }
        return;
    }
    // Latin-1: each byte from 0x80 on is one character, written as its two UTF-8 bytes.
    out.clear();
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            out.push_back(LowerAToZ(c));
        } else {
            // For example, byte 0xE9 becomes 0xC3 0xA9. Since u >> 6 is 2 or 3 here, the lead byte
            // is always 0xC2 or 0xC3.
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
}

std::string FoldForSearch(std::string_view text) {
    std::string folded;
    FoldForSearch(text, folded);
    return folded;
}

FoldedSongList::FoldedSongList(const SongList& list) : list_(list) {
    // Every kind of model change, including both halves of a reset, only sets the flag; the
    // rebuild waits for the next search.
    const auto markStale = [this] { stale_ = true; };
    QObject::connect(&list, &SongList::rowsInserted, &connections_, markStale);
    QObject::connect(&list, &SongList::rowsRemoved, &connections_, markStale);
    QObject::connect(&list, &SongList::rowsMoved, &connections_, markStale);
    QObject::connect(&list, &SongList::dataChanged, &connections_, markStale);
    QObject::connect(&list, &SongList::layoutChanged, &connections_, markStale);
    QObject::connect(&list, &SongList::modelAboutToBeReset, &connections_, markStale);
    QObject::connect(&list, &SongList::modelReset, &connections_, markStale);
}

void FoldedSongList::Refresh() {
    const auto count = static_cast<std::size_t>(list_.Count());
    // The size check also forces a rebuild when the count changed without a signal; starts_ must
    // hold exactly count + 1 offsets.
    if (!stale_ && starts_.size() == count + 1) {
        return;
    }
    folded_.clear();
    starts_.clear();
    starts_.reserve(count + 1);
    texts_.clear();
    textStarts_.clear();
    textStarts_.reserve(count + 1);
    songs_.clear();
    songs_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& text = list_.Strings(static_cast<int>(i));
        // Each entry's offset is pushed before its text is appended, and the final push gives the
        // end sentinel. For example, "ab" and "c" give folded "abc" with starts 0, 2, 3.
        starts_.push_back(folded_.size());
        // scratch_ is reused so that folding an entry does not allocate a new string each time.
        FoldForSearch(text, scratch_);
        folded_.append(scratch_);
        textStarts_.push_back(texts_.size());
        texts_.append(text);
        // The song pointers are copied as the list held them; SongAt returns these until the next
        // rebuild.
        songs_.push_back(list_.Objects(static_cast<int>(i)));
    }
    starts_.push_back(folded_.size());
    textStarts_.push_back(texts_.size());
    stale_ = false;
}

} // namespace zephorn
