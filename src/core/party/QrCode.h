#pragma once

#include <string_view>
#include <vector>

namespace zephorn {

// A QR code's modules: `size` by `size`, row by row, true for a dark module. The quiet zone
// around it is left to whoever draws it (four modules wide).
struct QrCode {
    int size = 0;
    std::vector<bool> dark;

    bool Dark(int x, int y) const {
        return dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                    static_cast<std::size_t>(x)];
    }
};

// The QR code of `text` (8-bit mode, error correction level M, the smallest version that holds
// it). Throws Error when the text is too long for any version.
QrCode EncodeQrCode(std::string_view text);

} // namespace zephorn
