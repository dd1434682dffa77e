/*
 * Reads and writes the party settings as "<key> = <value>" lines. Parse starts from the defaults
 * and overwrites a field only for a known key whose trimmed value is a whole number in range.
 * Format writes both keys back with CRLF line ends, and Read and Write wrap these around the file
 * helpers.
 */
#include "core/party/PartySettings.h"

#include "base/FileIo.h"
#include "base/TextLines.h"

#include <charconv>

namespace zephorn {

namespace {

constexpr std::string_view kPortKey = "Party Port";
constexpr std::string_view kSongsKey = "Songs Waiting Per Guest";

// Strips only spaces and tabs from both ends, so "Party Port =  9000\t" gives key "Party Port" and
// value "9000".
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

void ReadNumber(std::string_view value, int low, int high, int& into) {
    int n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // Trailing text fails as well as range: "80x" leaves end short of the value's end, and "80" is
    // below 1024 for the port.
    if (ec == std::errc() && end == value.data() + value.size() && n >= low && n <= high) {
        into = n;
    }
}

} // namespace

PartySettings PartySettings::Parse(std::string_view content) {
    PartySettings settings;
    for (std::string_view line : SplitLines(content)) {
        const std::size_t eq = line.find('=');
        // A line without '=' is skipped; for a repeated key the last valid value wins.
        if (eq == std::string::npos) {
            continue;
        }
        const std::string_view key = Trimmed(line.substr(0, eq));
        const std::string_view value = Trimmed(line.substr(eq + 1));
        if (key == kPortKey) {
            ReadNumber(value, 1024, 65535, settings.port);
        } else if (key == kSongsKey) {
            ReadNumber(value, 1, kMaxSongsPerGuest, settings.songsPerGuest);
        }
    }
    return settings;
}

std::string PartySettings::Format() const {
    return std::string(kPortKey) + " = " + std::to_string(port) + "\r\n" + std::string(kSongsKey) +
           " = " + std::to_string(songsPerGuest) + "\r\n";
}

PartySettings PartySettings::Read(const std::string& path) {
    if (!FileExists(path)) {
        return {};
    }
    return Parse(ReadWholeFile(path));
}

void PartySettings::Write(const std::string& path) const {
    WriteFileAtomically(path, Format());
}

} // namespace zephorn
