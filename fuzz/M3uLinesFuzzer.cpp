// The reading of playlist text: the line split of playlists and the settings file, and the rule
// that completes the relative lines of the recent playlist.

#include "FuzzCheck.h"
#include "base/TextLines.h"
#include "core/library/Playlist.h"
#include "core/library/SongNames.h"

#include <array>
#include <string>

namespace {

using zephorn::fuzz::AsText;

void CheckLines(std::string_view text) {
    const std::vector<std::string_view> lines = zephorn::SplitLines(text);
    FUZZ_CHECK(lines.size() <= text.size());
    std::string joined;
    for (const std::string_view line : lines) {
        // Every line is a piece of the text, and holds no line end and no Ctrl-Z.
        FUZZ_CHECK(line.empty() || (line.data() >= text.data() &&
                                    line.data() + line.size() <= text.data() + text.size()));
        FUZZ_CHECK(line.find_first_of("\r\n\x1a") == std::string_view::npos);
        joined.append(line).append("\r\n");
    }
    // The lines written back as a playlist are read as the same lines.
    const std::vector<std::string_view> again = zephorn::SplitLines(joined);
    FUZZ_CHECK(again == lines);
}

// The line itself, or `directory` in front of it, then the first pair of separators in a row
// reduced to one.
void CheckCompletion(std::string_view line, std::string_view directory) {
    const std::string completed = zephorn::CompleteRecentLine(line, directory);
    const bool absolute = (!line.empty() && line[0] == '/') ||
                          (line.size() >= 2 && line[1] == ':') ||
                          (line.size() >= 3 && zephorn::IsPathSeparator(line[2]));
    std::string expected = absolute ? std::string(line) : std::string(directory).append(line);
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
        if (zephorn::IsPathSeparator(expected[i]) && zephorn::IsPathSeparator(expected[i + 1])) {
            expected.erase(i, 1);
            break;
        }
    }
    FUZZ_CHECK(completed == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = AsText(data, size);
    CheckLines(text);
    // The folder of the last playlist as the settings remember it: written by this program
    // (ending with "/"), by an older one ("\"), doubled separators, none.
    static const std::array<std::string_view, 4> kDirectories = {"/home/host/Lists/", "C:\\Lists\\",
                                                                 "/srv//music/", ""};
    for (const std::string_view line : zephorn::SplitLines(text)) {
        for (const std::string_view directory : kDirectories) {
            CheckCompletion(line, directory);
        }
    }
    return 0;
}
