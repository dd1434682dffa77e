#include "base/TextLines.h"

#include <cstring>

namespace zephorn {

std::vector<std::string_view> SplitLines(std::string_view text) {
    if (const auto eof = text.find('\x1a'); eof != std::string_view::npos) {
        text = text.substr(0, eof);
    }
    std::vector<std::string_view> lines;
    const char* at = text.data();
    const char* const stop = at + text.size();
    while (at < stop) {
        // The first CR or LF: a LF, then a CR before it if there is one (two fast scans).
        const auto* lf =
            static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(stop - at)));
        const char* end = lf ? lf : stop;
        if (const auto* cr = static_cast<const char*>(
                std::memchr(at, '\r', static_cast<std::size_t>(end - at)))) {
            end = cr;
        }
        lines.emplace_back(at, static_cast<std::size_t>(end - at));
        if (end == stop) {
            break;
        }
        at = (*end == '\r' && end + 1 < stop && end[1] == '\n') ? end + 2 : end + 1;
    }
    return lines;
}

} // namespace zephorn
