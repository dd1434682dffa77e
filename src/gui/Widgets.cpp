/*
 * Small widgets and helpers. MouseBar turns mouse, wheel and key input on a progress bar into
 * signals that carry raw positions or step counts; it never changes its own value, so the receiver
 * decides what each signal means. UpDownArrows turns clicks on two tool buttons into one stepped
 * signal. ClickableLabel emits clicked on a left-button release. FromColourInteger unpacks a
 * settings colour, and GlyphIcon paints the 16-pixel button pictures.
 */
#include "gui/Widgets.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolButton>

namespace zephorn {

MouseBar::MouseBar(const QString& name, QWidget* parent) : QProgressBar(parent) {
    setObjectName(name);
    setTextVisible(false);
    // Mouse tracking makes moved fire even when no button is held.
    setMouseTracking(true);
}

void MouseBar::mousePressEvent(QMouseEvent* event) {
    // The width is sent with x so the receiver can turn the position into a fraction of the bar.
    // While a button is held, x can fall outside 0..width if the mouse leaves the bar.
    Q_EMIT pressed(event->position().toPoint().x(), width());
}

void MouseBar::mouseMoveEvent(QMouseEvent* event) {
    Q_EMIT moved(event->position().toPoint().x(), width());
}

void MouseBar::mouseReleaseEvent(QMouseEvent* event) {
    Q_EMIT released(event->position().toPoint().x(), width());
}

void MouseBar::wheelEvent(QWheelEvent* event) {
    // A bar that cannot take focus passes the wheel to QProgressBar and reports nothing.
    if (focusPolicy() == Qt::NoFocus) {
        QProgressBar::wheelEvent(event);
        return;
    }
    constexpr int kNotch = 120;
    const QPoint angle = event->angleDelta();
    // The vertical delta is used when there is one; otherwise the horizontal delta is used with
    // its sign flipped.
    wheelAngle_ += angle.y() != 0 ? angle.y() : -angle.x();
    const int notches = wheelAngle_ / kNotch;
    // The remainder carries over, so small touchpad deltas add up. 40 + 40 + 50 = 130 gives one
    // notch and keeps 10. -130 gives -1, because integer division truncates, and keeps -10.
    wheelAngle_ -= notches * kNotch;
    if (notches != 0) {
        Q_EMIT wheelTurned(notches);
    }
    // Accepted even when no whole notch was reached, so the event does not pass on to the parent.
    event->accept();
}

void MouseBar::keyPressEvent(QKeyEvent* event) {
    int steps = 0;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        steps = -1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        steps = 1;
        break;
    case Qt::Key_PageDown:
        steps = -10;
        break;
    case Qt::Key_PageUp:
        steps = 10;
        break;
    case Qt::Key_Home:
        // ±1000 stands for "all the way"; the receiver is left to clamp it.
        steps = -1000;
        break;
    case Qt::Key_End:
        steps = 1000;
        break;
    default:
        // Keys that do not step the bar go to QProgressBar as usual.
        QProgressBar::keyPressEvent(event);
        return;
    }
    Q_EMIT keyStepped(steps);
    event->accept();
}

void MouseBar::paintEvent(QPaintEvent* event) {
    QProgressBar::paintEvent(event);
    if (hasFocus()) {
        QStylePainter painter(this);
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame is drawn 1 px inside the bar, over the painted bar.
        focus.rect = rect().adjusted(1, 1, -1, -1);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

UpDownArrows::UpDownArrows(const QString& name, QWidget* parent)
    : QWidget(parent), down_(new QToolButton(this)), up_(new QToolButton(this)) {
    setObjectName(name);
    down_->setObjectName(name + QStringLiteral("Down"));
    up_->setObjectName(name + QStringLiteral("Up"));
    // Despite the names, down_ shows a left arrow and up_ a right arrow.
    down_->setArrowType(Qt::LeftArrow);
    up_->setArrowType(Qt::RightArrow);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(down_);
    row->addWidget(up_);
    connect(down_, &QToolButton::clicked, this, [this] { Q_EMIT stepped(-1); });
    connect(up_, &QToolButton::clicked, this, [this] { Q_EMIT stepped(+1); });
}

ClickableLabel::ClickableLabel(const QString& text, const QString& name, QWidget* parent)
    : QLabel(text, parent) {
    setObjectName(name);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Only the release is checked, and it must land inside the label with the left button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
    }
}

QColor FromColourInteger(std::int32_t bgr) {
    // Red is in the low byte: 0x0080FF gives red 255, green 128, blue 0. The highest byte is
    // ignored.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QIcon GlyphIcon(Glyph glyph) {
    constexpr int kSize = 16;
    // Starts transparent so only the glyph is painted on the button.
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 40, 120));
    QPainterPath path;
    switch (glyph) {
    case Glyph::Play:
        path.addPolygon(QPolygonF({{4, 2}, {14, 8}, {4, 14}}));
        break;
    case Glyph::Pause:
        path.addRect(3, 2, 4, 12);
        path.addRect(9, 2, 4, 12);
        break;
    case Glyph::Stop:
        path.addRect(3, 3, 10, 10);
        break;
    case Glyph::Skip:
        path.addPolygon(QPolygonF({{2, 2}, {10, 8}, {2, 14}}));
        path.addRect(11, 2, 3, 12);
        break;
    case Glyph::Delete:
        // Delete is drawn with lines instead of the path. The path stays empty, so drawPath adds
        // nothing for it.
        painter.setPen(QPen(QColor(160, 20, 20), 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(4, 4, 12, 12);
        painter.drawLine(12, 4, 4, 12);
        break;
    case Glyph::Up:
        path.addPolygon(QPolygonF({{8, 2}, {14, 12}, {2, 12}}));
        break;
    case Glyph::Down:
        path.addPolygon(QPolygonF({{2, 4}, {14, 4}, {8, 14}}));
        break;
    case Glyph::Back: // an arrow to the left
        path.addRect(8, 6, 6, 4);
        path.addPolygon(QPolygonF({{8, 2}, {2, 8}, {8, 14}}));
        break;
    case Glyph::Forward:
        path.addRect(2, 6, 6, 4);
        path.addPolygon(QPolygonF({{8, 2}, {14, 8}, {8, 14}}));
        break;
    }
    painter.drawPath(path.simplified()); // one shape where parts meet
    painter.end();
    return QIcon(pixmap);
}

} // namespace zephorn
