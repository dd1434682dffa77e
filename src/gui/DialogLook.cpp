/*
 * Small drawing and window helpers: a banner painted in code, a text colour set through the
 * palette, and a window shown on top, placed only when it was hidden.
 */
#include "gui/DialogLook.h"

#include <QAbstractButton>
#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace zephorn {

QPixmap ProductBanner() {
    constexpr int kWidth = 266;
    constexpr int kHeight = 75;
    QPixmap banner(kWidth, kHeight);
    QPainter painter(&banner);
    painter.setRenderHint(QPainter::Antialiasing);
    // Vertical gradient: dark blue at the top shading to a darker violet at the bottom.
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0, QColor(0x00, 0x00, 0x80));
    sky.setColorAt(1, QColor(0x06, 0x00, 0x66));
    painter.fillRect(banner.rect(), sky);
    // Three sound waves on the left, the name on the right.
    painter.setPen(QPen(QColor(0x00, 0xaa, 0xff), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        const int r = 10 + 9 * i;
        // Arcs centred at x 14 on the vertical middle, radii 10, 19 and 28; Qt angles are in
        // sixteenths of a degree, so each runs from -50 to +50 degrees, opening to the right.
        painter.drawArc(QRect(14 - r, kHeight / 2 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
    }
    QFont font;
    font.setPixelSize(40);
    font.setBold(true);
    painter.setFont(font);
    const QRect text(48, 0, kWidth - 56, kHeight);
    painter.setPen(QColor(0x00, 0x00, 0x30));
    // The dark shadow goes first, 2 pixels right and down, so the yellow name drawn over it leaves
    // only its lower-right edge visible.
    painter.drawText(text.translated(2, 2), Qt::AlignCenter, QStringLiteral("Zephorn"));
    painter.setPen(QColor(0xff, 0xff, 0x00));
    painter.drawText(text, Qt::AlignCenter, QStringLiteral("Zephorn"));
    painter.end();
    return banner;
}

void SetTextColour(QWidget* control, std::optional<QColor> colour) {
    const QPalette::ColorRole role =
        qobject_cast<QAbstractButton*>(control) ? QPalette::ButtonText : QPalette::WindowText;
    QPalette palette = control->palette();
    // The Disabled group is never touched, so a disabled control keeps its grey.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        // With no colour, the default palette's colour for this group and role is put back.
        palette.setColor(group, role, colour ? *colour : QPalette().color(group, role));
    }
    control->setPalette(palette);
}

void ShowOnTop(QWidget* window, bool centre) {
    // Changing a window flag re-creates the window and hides it, so this is only done while it is
    // hidden; a visible window is just raised.
    if (!window->isVisible()) {
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (centre && screen) {
            // For example, a 400 by 300 window on a 1920 by 1040 area: centre (959, 519) minus
            // (199, 149) puts it at (760, 370).
            window->move(screen->availableGeometry().center() - window->rect().center());
        }
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace zephorn
