/*
 * Folds texts to a form without case, accents or extra blanks and finds song-list entries that
 * contain every folded query word. The folded list is cached, marked stale by any change signal of
 * the model and rebuilt at the next Find.
 */
#include "core/party/PartySearch.h"

#include "base/TextCodec.h"
#include "core/library/SongList.h"

#include <QString>
#include <algorithm>

namespace zephorn {

namespace {

// Letters that keep their look without an accent mark: their plain spelling.
QString PlainSpelling(char32_t c) {
    switch (c) {
    case U'ß':
        return QStringLiteral("ss");
    case U'ẞ':
        return QStringLiteral("ss");
    case U'æ':
    case U'Æ':
        return QStringLiteral("ae");
    case U'œ':
    case U'Œ':
        return QStringLiteral("oe");
    case U'ø':
    case U'Ø':
        return QStringLiteral("o");
    case U'đ':
    case U'Đ':
    case U'ð':
    case U'Ð':
        return QStringLiteral("d");
    case U'ł':
    case U'Ł':
        return QStringLiteral("l");
    case U'þ':
    case U'Þ':
        return QStringLiteral("th");
    case U'ı':
        return QStringLiteral("i");
    case U'ħ':
    case U'Ħ':
        return QStringLiteral("h");
    default:
        return {};
    }
}

} // namespace

std::string FoldForPartySearch(std::string_view text) {
    const std::string utf8 = Utf8Text(text);
    // NFKD splits accented letters into a base letter and combining marks, which the loop drops,
    // and turns compatibility forms into plain ones, such as the "ﬁ" ligature into "fi".
    const QString decomposed =
        QString::fromStdString(utf8).normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    bool blank = true; // drops leading blanks
    for (char32_t c : decomposed.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing) {
            continue;
        }
        // Runs of blanks become one blank; the flag starts set, so leading blanks are dropped, and
        // a trailing blank is chopped after the loop.
        if (QChar::isSpace(c)) {
            if (!blank) {
                out += QLatin1Char(' ');
            }
            blank = true;
            continue;
        }
        blank = false;
        const QString plain = PlainSpelling(c);
        if (!plain.isEmpty()) {
            out += plain;
        } else {
            // Case is folded one code point at a time: "Björk" gives "bjork".
            out += QString::fromUcs4(&c, 1).toCaseFolded();
        }
    }
    if (out.endsWith(QLatin1Char(' '))) {
        out.chop(1);
    }
    return out.toStdString();
}

PartySearch::PartySearch(const SongList& list) : list_(list) {
    // Any change signal of the model only marks the cache stale; the refolding waits for the next
    // search.
    const auto stale = [this] { stale_ = true; };
    QObject::connect(&list, &QAbstractItemModel::modelReset, &connections_, stale);
    QObject::connect(&list, &QAbstractItemModel::rowsInserted, &connections_, stale);
    QObject::connect(&list, &QAbstractItemModel::rowsRemoved, &connections_, stale);
    QObject::connect(&list, &QAbstractItemModel::rowsMoved, &connections_, stale);
    QObject::connect(&list, &QAbstractItemModel::dataChanged, &connections_, stale);
    QObject::connect(&list, &QAbstractItemModel::layoutChanged, &connections_, stale);
}

void PartySearch::Refresh() {
    // A change of count also forces a rebuild, even when no signal marked the list stale.
    if (!stale_ && static_cast<int>(folded_.size()) == list_.Count()) {
        return;
    }
    folded_.clear();
    folded_.reserve(static_cast<std::size_t>(list_.Count()));
    for (int i = 0; i < list_.Count(); ++i) {
        folded_.push_back(FoldForPartySearch(list_.Strings(i)));
    }
    stale_ = false;
}

std::vector<int> PartySearch::Find(std::string_view query, int limit) {
    std::vector<std::string> words;
    const std::string folded = FoldForPartySearch(query);
    // The folded query has single blanks only and none at its ends, so every word is non-empty.
    for (std::size_t from = 0; from < folded.size();) {
        std::size_t end = folded.find(' ', from);
        if (end == std::string::npos) {
            end = folded.size();
        }
        words.push_back(folded.substr(from, end - from));
        from = end + 1;
    }
    std::vector<int> found;
    if (words.empty() || limit <= 0) {
        return found;
    }
    Refresh();
    for (std::size_t i = 0; i < folded_.size(); ++i) {
        const std::string& entry = folded_[i];
        // Words match as substrings in any order: "ork bjo" matches "Björk".
        const bool all = std::all_of(words.begin(), words.end(), [&](const std::string& w) {
            return entry.find(w) != std::string::npos;
        });
        if (all) {
            found.push_back(static_cast<int>(i));
            // Stops at the limit, so the results are the first matches in the list's order.
            if (static_cast<int>(found.size()) >= limit) {
                break;
            }
        }
    }
    return found;
}

} // namespace zephorn
