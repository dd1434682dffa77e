#pragma once

// What a label really draws, compared with its text drawn whole: a label too small for its text
// cuts it off, and only drawing both shows it (measuring twice the same way agrees with itself).

#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace zephorn::testing {

// The smallest rectangle holding every pixel of `image` that is not fully transparent, in
// device-independent pixels; empty for an image without ink.
inline QRect InkBounds(const QImage& image) {
    // Alpha is the same premultiplied or not.
    const QImage argb = image.format() == QImage::Format_ARGB32_Premultiplied
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32);
    int left = argb.width(), top = argb.height(), right = -1, bottom = -1;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return {};
    }
    const qreal ratio = image.devicePixelRatio();
    return QRectF(left / ratio, top / ratio, (right - left + 1) / ratio, (bottom - top + 1) / ratio)
        .toAlignedRect();
}

// What `widget` draws itself, without any background, clipped to its own rectangle as on screen.
inline QImage Rendered(QWidget* widget) {
    const qreal ratio = widget->devicePixelRatioF();
    QImage image(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The ink of `text` drawn whole in `font`, from the top of a column `width` wide with `flags`
// (alignment, word wrap): what a label of that width shows when nothing is cut off.
inline QRect WholeTextInk(const QString& text, const QFont& font, int width, int flags,
                          qreal ratio) {
    // Room all round, and no clipping: whatever the text needs, it gets.
    constexpr int kTall = 600;
    constexpr int kRoom = 200;
    QImage image(QSize(width + 2 * kRoom, kTall) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(kRoom, 0, width, kTall),
                     (flags & ~Qt::AlignVertical_Mask) | Qt::AlignTop | Qt::TextDontClip, text);
    painter.end();
    return InkBounds(image);
}

// Empty when `label` draws its whole text, wrapped in a column `column` wide (its own width when
// not given); otherwise what it draws and what it should.
inline QString CutOff(QLabel* label, int column = -1) {
    const QImage drawn = Rendered(label);
    const QRect ink = InkBounds(drawn);
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect whole = WholeTextInk(label->text(), label->font(),
                                     column < 0 ? label->contentsRect().width() : column, flags,
                                     drawn.devicePixelRatio());
    // Antialiasing may add or take a pixel at an edge; a cut line or letter is more.
    const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
    if (near(ink.width(), whole.width()) && near(ink.height(), whole.height())) {
        return {};
    }
    return QStringLiteral("%1 \"%2\" draws %3x%4 of %5x%6 in %7x%8 at %9 pixels")
        .arg(label->objectName(), label->text())
        .arg(ink.width())
        .arg(ink.height())
        .arg(whole.width())
        .arg(whole.height())
        .arg(label->width())
        .arg(label->height())
        .arg(QFontInfo(label->font()).pixelSize());
}

} // namespace zephorn::testing
