/*
 * Reads and writes the settings as a text file of nineteen "key = value" lines ending in CR LF.
 * Values are found by position alone: line n holds value n, which starts after its key's length
 * plus " = " and is cut to that line's width. The key text itself is never compared. Format writes
 * the lines and Parse reads them back. readFromFile handles a missing, corrupt or clear-text file
 * and rewrites the file in each of those cases. The password line holds "sha256:" and the hash, or
 * nothing for the empty password.
 */
#include "core/settings/SettingsFile.h"

#include "base/AsciiCase.h"
#include "base/ErrorLog.h"
#include "base/FileIo.h"
#include "base/TextLines.h"
#include "core/settings/PasswordHash.h"

#include <array>
#include <limits>
#include <optional>

namespace zephorn {

namespace {

constexpr std::size_t kLineCount = 19;
// The index of "Password" in kLines; PasswordLine reads this line alone when the rest of the file
// fails to parse.
constexpr std::size_t kPasswordLine = 15; // 0-based
constexpr std::size_t kToEndOfLine = std::string_view::npos;
constexpr std::string_view kHashMarker = "sha256:";
// A clear-text password line is cut to this many characters before it is hashed.
constexpr std::size_t kClearPasswordWidth = 50;

// Line N's key, and how many characters of its value are read.
struct LineFormat {
    std::string_view key;
    std::size_t width;
};

// Widths cut the value. "true" and "false" fit in 5, so a longer text such as "trueX" reads as
// false.
constexpr std::array<LineFormat, kLineCount> kLines = {{
    {"Do Not Show Splash Screen", 5},
    {"Queue Size", 11}, // room for "-2147483648"
    {"Allow Duplicates", 5},
    {"Highlight Color", 255},
    {"Allow Queue Modification", 5},
    {"Sort By Artist", 5},
    {"Show Rollover Help", 5},
    {"Time View", 14},
    {"Allow Queue Deleting", 5},
    {"Allow Queue Shuffle", 5},
    {"Allow Playlist Deleting", 5},
    {"Allow Scrolling Titles", 5},
    {"Allow Scrolling in Taskbar", 5},
    {"Allow Scrolling in Main window", 5},
    {"Search Type", 1},
    {"Password", kToEndOfLine},
    {"Last Playlist Directory Used", kToEndOfLine},
    {"Last MP3 File Directory Used", kToEndOfLine},
    {"Last Playlist Opened", kToEndOfLine},
}};

constexpr std::string_view kTimeRemaining = "Time Remaining";
constexpr std::string_view kTimeElapsed = "Time Elapsed";

// The value of line `n` (0-based): it starts right after "<key> = ".
std::string_view ValueOf(std::string_view line, std::size_t n) {
    // Example: "Search Type" is 11 characters, so its value starts at 14, and with width 1 only
    // the "W" of "Whole" is read.
    const std::size_t start = kLines[n].key.size() + 3;
    // A missing line, or one no longer than its key and separator, gives the empty value.
    if (line.size() <= start) {
        return {};
    }
    return line.substr(start, kLines[n].width);
}

int DigitValue(char c, int base) noexcept {
    int v = -1;
    if (c >= '0' && c <= '9') {
        v = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        v = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        v = c - 'A' + 10;
    }
    // Digits that are valid only in a larger base are refused: 'a' in base 10 gives 10, which is
    // not below 10, so -1 is returned.
    return v < base ? v : -1;
}

// Leading blanks, an optional sign, then decimal digits, or hex digits after "$", "x" or "0x";
// nothing else, and within 32 bits.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16, i += 1;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16, i += 2;
    }
    // Nothing left after the blanks, sign or prefix fails the parse, so "", "-" and "0x" are
    // refused. "0" alone is decimal zero.
    if (i == text.size()) {
        return std::nullopt;
    }
    // The negative limit is one higher. So "-2147483648" reaches 2147483648, equal to the limit,
    // and comes back as the smallest int32.
    const std::int64_t limit =
        negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                 : std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * base + digit;
        if (value > limit) {
            return std::nullopt;
        }
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::string_view BoolText(bool value) {
    return value ? "true" : "false";
}

// A name is one line of the file: one that holds a line end (or the Ctrl-Z that ends the text)
// could not be read back, and would shift the lines after it, so it is written empty.
const std::string& OneLineName(const std::string& name) {
    // A function-local static, so the returned reference to the empty name stays valid after the
    // call.
    static const std::string none;
    return name.find_first_of("\r\n\x1a") == std::string::npos ? name : none;
}

} // namespace

// Returns true only for a clear-text value, which the caller then rewrites in hashed form.
bool SettingsFile::ParsePassword(std::string_view value, std::string& hash) {
    if (value.empty()) {
        hash.clear();
    } else if (value.starts_with(kHashMarker)) {
        hash = std::string(value.substr(kHashMarker.size()));
        // Only a well-formed digest is lower-cased. Any other text after the marker is kept as it
        // is, and readFromFile logs it.
        if (IsSha256Hex(hash)) {
            hash = AsciiLower(hash); // the same digest, written in capitals by hand or a tool
        }
    } else {
        // HashPassword lower-cases A to Z, so "Secret" and "secret" in the file give the same
        // hash.
        hash = HashPassword(value.substr(0, kClearPasswordWidth));
        return true;
    }
    return false;
}

std::optional<std::string_view> SettingsFile::PasswordLine(std::string_view content) {
    const std::vector<std::string_view> lines = SplitLines(content);
    if (lines.size() <= kPasswordLine) {
        return std::nullopt;
    }
    return ValueOf(lines[kPasswordLine], kPasswordLine);
}

bool SettingsFile::Parse(std::string_view content, Settings& s, bool& clearTextPassword) {
    clearTextPassword = false;
    const std::vector<std::string_view> lines = SplitLines(content);
    const auto value = [&](std::size_t n) {
        return ValueOf(n < lines.size() ? lines[n] : std::string_view(), n);
    };
    // Only the exact text "true" counts; "TRUE", "yes" or a missing line read as false.
    const auto boolean = [&](std::size_t n) { return value(n) == "true"; };

    s.DoNotShowSplashScreen = boolean(0);
    // Only the queue size and the colour can fail the parse, so a file with fewer than four lines
    // fails at one of them.
    const auto queueSize = ParseInt32(value(1));
    if (!queueSize) {
        return false;
    }
    s.QueueSize = *queueSize;
    s.AllowDuplicates = boolean(2);
    const auto color = ParseInt32(value(3));
    if (!color) {
        return false;
    }
    s.HighlightColor = *color;
    s.AllowQueueModification = boolean(4);
    s.SortByArtist = boolean(5);
    s.ShowRolloverHelp = boolean(6);
    // Anything but the exact text "Time Remaining", an empty line included, reads as Time Elapsed.
    s.TimeView = value(7) == kTimeRemaining ? TimeDisplay::TimeRemaining : TimeDisplay::TimeElapsed;
    s.AllowQueueDeleting = boolean(8);
    s.AllowQueueShuffle = boolean(9);
    s.AllowPlaylistDeleting = boolean(10);
    s.AllowScrollingTitles = boolean(11);
    s.AllowScrollingInTaskbar = boolean(12);
    s.AllowScrollingInMainWindow = boolean(13);
    const std::string_view search = value(14);
    // Format writes Whole, Partial or Intelligent, and only the first letter is read back. Any
    // other letter, or an empty line, gives Intelligent.
    s.SearchType = search == "W"   ? SearchMethod::Whole
                   : search == "P" ? SearchMethod::Partial
                                   : SearchMethod::Intelligent;
    // The hash is set only after both numeric checks pass, so a failed parse leaves PasswordHash
    // untouched.
    clearTextPassword = ParsePassword(value(15), s.PasswordHash);
    s.LastPlaylistDirectoryUsed = std::string(value(16));
    s.LastMP3FileDirectoryUsed = std::string(value(17));
    s.LastPlaylistOpened = std::string(value(18));
    return true;
}

std::string SettingsFile::Format(const Settings& s) {
    const std::array<std::string, kLineCount> values = {
        std::string(BoolText(s.DoNotShowSplashScreen)),
        std::to_string(s.QueueSize),
        std::string(BoolText(s.AllowDuplicates)),
        std::to_string(s.HighlightColor),
        std::string(BoolText(s.AllowQueueModification)),
        std::string(BoolText(s.SortByArtist)),
        std::string(BoolText(s.ShowRolloverHelp)),
        std::string(s.TimeView == TimeDisplay::TimeRemaining ? kTimeRemaining : kTimeElapsed),
        std::string(BoolText(s.AllowQueueDeleting)),
        std::string(BoolText(s.AllowQueueShuffle)),
        std::string(BoolText(s.AllowPlaylistDeleting)),
        std::string(BoolText(s.AllowScrollingTitles)),
        std::string(BoolText(s.AllowScrollingInTaskbar)),
        std::string(BoolText(s.AllowScrollingInMainWindow)),
        s.SearchType == SearchMethod::Whole     ? "Whole"
        : s.SearchType == SearchMethod::Partial ? "Partial"
                                                : "Intelligent",
        s.PasswordHash.empty() ? std::string() : std::string(kHashMarker) + s.PasswordHash,
        OneLineName(s.LastPlaylistDirectoryUsed),
        OneLineName(s.LastMP3FileDirectoryUsed),
        OneLineName(s.LastPlaylistOpened),
    };
    std::string text;
    for (std::size_t n = 0; n < kLineCount; ++n) {
        text.append(kLines[n].key).append(" = ").append(values[n]).append("\r\n");
    }
    return text;
}

void SettingsFile::writeToFile(const Settings& settings) const {
    WriteFileAtomically(path_, Format(settings));
}

void SettingsFile::readFromFile(Settings& settings) const {
    // A missing file is logged and then replaced by the defaults written out. loadDefaults keeps
    // the password hash the caller already had.
    if (!FileExists(path_)) {
        log_.LogError(path_ + " file does not exist. Zephorn will create file and continue with "
                              "defaults loaded. - zxOptions.readFromFile");
        settings.loadDefaults();
        writeToFile(settings);
        return;
    }
    const std::string content = ReadWholeFile(path_);
    bool clearTextPassword = false;
    if (!Parse(content, settings, clearTextPassword)) {
        log_.LogError(path_ + " file corrupt or settings are wrong. Zephorn will recreate file "
                              "and continue with defaults loaded. - zxOptions.readFromFile");
        settings.loadDefaults();
        // A bad line elsewhere must not take the host's password away (that would unlock the
        // options): the file's password line is kept when there is one.
        if (const auto password = PasswordLine(content)) {
            // The result is ignored because the file is rewritten below in any case, so a
            // clear-text password on the kept line is stored hashed too.
            ParsePassword(*password, settings.PasswordHash);
        }
        writeToFile(settings);
        return;
    }
    // The odd hash is kept. HashPassword always gives 64 lowercase hex digits, so no entry can
    // equal it until a new password is saved.
    if (!settings.PasswordHash.empty() && !IsSha256Hex(settings.PasswordHash)) {
        log_.LogError(path_ + " holds a password that is not a SHA-256 hash: no entry opens the "
                              "locked options until a new password is set in the Options. - "
                              "zxOptions.readFromFile");
    }
    if (clearTextPassword) {
        writeToFile(settings); // never leave a password in clear text on disk
    }
}

} // namespace zephorn
