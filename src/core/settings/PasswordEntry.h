#pragma once

#include <QString>
#include <string_view>

namespace zephorn {

// Passwords are letters only, A to Z in either case; case does not count when they are compared.
inline constexpr const char* kLettersOnlyMessage =
    "The Password may only be alphabetical characters a..z - It is not case sensitive.";
// The most characters a password box takes: the length of an older clear-text password.
inline constexpr int kPasswordMaxLength = 50;

// The letter check of a password box, run after every change of its text.
struct LetterCheck {
    QString kept;         // the text before its first non-letter, at most kPasswordMaxLength long
    bool refused = false; // something was removed for not being a letter: say so, once
};
LetterCheck CheckPasswordLetters(const QString& text);

// The check of an entry against the stored password (Settings::PasswordHash): the letter check,
// then the comparison, in constant time, of what is left.
struct EntryCheck {
    QString entry; // what the entry box is to hold
    bool refused = false;
    bool matched = false;
};
EntryCheck CheckPasswordEntry(const QString& typed, std::string_view storedHash);

} // namespace zephorn
