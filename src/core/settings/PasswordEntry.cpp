/*
 * Checks password-box text for letters only and compares an entry with the stored hash.
 */
#include "core/settings/PasswordEntry.h"

#include "core/settings/PasswordHash.h"

namespace zephorn {

namespace {

bool IsPasswordLetter(QChar c) noexcept {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

} // namespace

LetterCheck CheckPasswordLetters(const QString& text) {
    LetterCheck check;
    qsizetype letters = 0;
    // Counts the leading run of A to Z letters. Example: "ab1cd" stops at 2, so refused is set and
    // kept is "ab". A 60-letter text is not refused, only cut to 50.
    while (letters < text.size() && IsPasswordLetter(text.at(letters))) {
        ++letters;
    }
    check.refused = letters < text.size();
    check.kept = text.left(std::min<qsizetype>(letters, kPasswordMaxLength));
    return check;
}

EntryCheck CheckPasswordEntry(const QString& typed, std::string_view storedHash) {
    const LetterCheck letters = CheckPasswordLetters(typed);
    EntryCheck check;
    check.entry = letters.kept;
    check.refused = letters.refused;
    const QByteArray bytes = letters.kept.toLatin1(); // letters only: one byte each
    check.matched = PasswordMatches(std::string_view(bytes.constData(), bytes.size()), storedHash);
    return check;
}

} // namespace zephorn
