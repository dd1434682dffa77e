#pragma once

#include <string>
#include <string_view>

namespace zephorn {

// The host's choices for party mode, kept in a file of their own ("party.ini" beside the
// program) so that the settings file keeps its fixed lines. Lines "<key> = <value>" in any order;
// unknown keys and values out of range are ignored (the default stays).
struct PartySettings {
    static constexpr int kDefaultPort = 8080;
    static constexpr int kDefaultSongsPerGuest = 3;
    static constexpr int kMaxSongsPerGuest = 50;

    int port = kDefaultPort;                   // "Party Port": 1024..65535
    int songsPerGuest = kDefaultSongsPerGuest; // "Songs Waiting Per Guest": 1..50

    static PartySettings Parse(std::string_view content);
    std::string Format() const;

    // A missing file gives the defaults; a file that cannot be read throws IoError.
    static PartySettings Read(const std::string& path);
    // Replaces the file atomically. Throws IoError.
    void Write(const std::string& path) const;

    bool operator==(const PartySettings&) const = default;
};

} // namespace zephorn
