#pragma once

#include "core/settings/Settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace zephorn {

class ErrorLog;

// The settings file: nineteen CR LF lines "<key> = <value>" in a fixed order. It is read by
// position, not by key: line N's value starts right after the prefix that line N's key would
// have, whatever key text stands there. Lines end at CR LF, CR or LF. The three remembered names
// are taken whole, to the end of their lines; what the writer writes reads back the same.
class SettingsFile {
public:
    SettingsFile(std::string path, const ErrorLog& log) : path_(std::move(path)), log_(log) {}

    // Fills the stored fields from the file. A missing or corrupt file is logged, replaced by
    // the defaults in memory and written anew; a corrupt file's password line is kept. A
    // clear-text password of an older file is hashed and the file rewritten at once; a password
    // line that is no hash is logged. Throws IoError only when an existing file cannot
    // be opened (settings unchanged) or when the log or the repairing write fails.
    void readFromFile(Settings& settings) const;
    // Replaces the whole file (atomically). Throws IoError.
    void writeToFile(const Settings& settings) const;

    const std::string& Path() const noexcept { return path_; }
    // The run's error log, where this file reports a missing or corrupt file. The library logs
    // the song files its loads skip there too.
    const ErrorLog& Log() const noexcept { return log_; }

    // The file's text for these settings.
    static std::string Format(const Settings& settings);
    // Reads `content` into `settings`, line by line, each value stored at once. Returns false
    // on a value that does not convert (line 2 or 4); the fields read before it keep their new
    // values. `clearTextPassword` tells whether the password line held clear text.
    static bool Parse(std::string_view content, Settings& settings, bool& clearTextPassword);
    // The password line's value into `hash`: empty, "sha256:" and the hash (64 hex digits in
    // capitals are lower-cased; anything else is kept and matches no entry), or the clear text
    // of an older version, hashed. Returns whether it was clear text.
    static bool ParsePassword(std::string_view value, std::string& hash);
    // The value of the password line, when the content has that line.
    static std::optional<std::string_view> PasswordLine(std::string_view content);

private:
    std::string path_;
    const ErrorLog& log_;
};

} // namespace zephorn
