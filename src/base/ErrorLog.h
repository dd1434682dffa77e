#pragma once

#include <string>
#include <string_view>

namespace zephorn {

// The run's error log: a text file started afresh at every start-up, one CR LF line per entry.
// It keeps no state in memory; every call opens, writes and closes the file. Throws IoError.
class ErrorLog {
public:
    explicit ErrorLog(std::string path) : path_(std::move(path)) {}

    // Empties the file and writes the three header lines.
    void StartErrorLog() const;
    // Appends "<date time> - <message>"; starts the log first when its file has gone.
    void LogError(std::string_view message) const;

    const std::string& Path() const noexcept { return path_; }

    // The user's short date, a blank and the long time of now.
    static std::string Now();

private:
    std::string path_;
};

} // namespace zephorn
