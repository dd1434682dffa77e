#pragma once

// Small helpers shared by the fuzz harnesses: the checks a harness makes on what the code under
// test returns (a failed one aborts, so the fuzzer keeps the input), and the split of an input
// into a first line and the rest.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace zephorn::fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input up to its first LF, and what follows it; no LF: an empty first line.
inline std::pair<std::string_view, std::string_view> SplitFirstLine(std::string_view input) {
    const std::size_t lf = input.find('\n');
    if (lf == std::string_view::npos) {
        return {std::string_view(), input};
    }
    return {input.substr(0, lf), input.substr(lf + 1)};
}

} // namespace zephorn::fuzz
