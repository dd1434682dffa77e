/*
 * Encodes text with libqrencode and copies the modules into a QrCode, one bool per module.
 */
#include "core/party/QrCode.h"

#include "base/Errors.h"

#include <memory>
#include <qrencode.h>
#include <string>

namespace zephorn {

QrCode EncodeQrCode(std::string_view text) {
    const std::string data(text);
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(data.size()),
                          reinterpret_cast<const unsigned char*>(data.data()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    // A null result, as when the text fits no version, becomes Error; the unique_ptr frees the
    // code on every path.
    if (!code) {
        throw Error("The address is too long for a QR code.");
    }
    QrCode result;
    result.size = code->width;
    result.dark.resize(static_cast<std::size_t>(code->width) *
                       static_cast<std::size_t>(code->width));
    // The data holds width × width bytes row by row, the order QrCode::Dark indexes as y * size +
    // x.
    for (std::size_t i = 0; i < result.dark.size(); ++i) {
        result.dark[i] = (code->data[i] & 1) != 0; // the lowest bit: dark
    }
    return result;
}

} // namespace zephorn
