/*
 * Paints the QR code that SetText encodes, centred in the widget, in a white square that includes
 * the quiet zone.
 */
#include "gui/QrCodeView.h"

#include <QPainter>

namespace zephorn {

QrCodeView::QrCodeView(const QString& objectName, QWidget* parent) : QWidget(parent) {
    setObjectName(objectName);
    setMinimumSize(200, 200);
}

void QrCodeView::SetText(const std::string& text) {
    code_ = text.empty() ? QrCode{} : EncodeQrCode(text);
    update();
}

void QrCodeView::paintEvent(QPaintEvent*) {
    const int modules = ModulesWithQuietZone();
    if (modules == 0) {
        return;
    }
    const int side = std::min(width(), height());
    // Example: a widget 300 by 250 and a code of 21 modules give 29 with the quiet zone, scale
    // 250/29 = 8, drawn 232, left 34, top 9. At least one pixel per module is used, even in a
    // smaller widget.
    const int scale = std::max(1, side / modules);
    const int drawn = scale * modules;
    const int left = (width() - drawn) / 2;
    const int top = (height() - drawn) / 2;
    QPainter painter(this);
    painter.fillRect(left, top, drawn, drawn, Qt::white);
    for (int y = 0; y < code_.size; ++y) {
        for (int x = 0; x < code_.size; ++x) {
            if (code_.Dark(x, y)) {
                // The offset of 4 skips the quiet zone's modules.
                painter.fillRect(left + (x + 4) * scale, top + (y + 4) * scale, scale, scale,
                                 Qt::black);
            }
        }
    }
}

} // namespace zephorn
