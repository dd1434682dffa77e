#include "gui/LogoArea.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QTimer>
#include <QWidget>

// The pictures are compiled into zephorn_ui, a static library: nothing refers to their resource
// object, so the linker would drop it unless it is registered by name. The name must be declared
// in the global namespace, hence this function outside ours.
static void RegisterPictures() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    (void)registered;
}

namespace zephorn {

namespace {

// Taller than any message: the wrapping box limits the width only.
constexpr int kUnlimitedHeight = 1 << 20;

QLabel* MakePicture(const char* name, const char* resource, QWidget* parent) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(QString::fromUtf8(name));
    picture->setPixmap(QPixmap(QString::fromUtf8(resource)));
    picture->setScaledContents(true);
    return picture;
}

} // namespace

LogoArea::LogoArea(QWidget* parent) : QObject(parent) {
    RegisterPictures();
    setObjectName(QStringLiteral("LogoArea"));

    // Made in stacking order: a later sibling is drawn over an earlier one.
    frame_ = new QFrame(parent);
    frame_->setObjectName(QStringLiteral("zxLogo"));
    frame_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame_->setLineWidth(2);

    logo_ = MakePicture("imZXLogo", kLogoPicture, parent);
    blank_ = MakePicture("imBlank", kBlankPicture, parent);

    message_ = new QLabel(parent);
    message_->setObjectName(QStringLiteral("lblMessage"));
    message_->setTextFormat(Qt::PlainText); // song names are not markup
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignCenter);
    message_->setAutoFillBackground(false); // the background picture shows through
    message_->setFont(MessageFont(kStatusMessageFirstPointSize));
    QPalette palette = message_->palette();
    palette.setColor(QPalette::WindowText, Qt::yellow);
    message_->setPalette(palette);

    messageTimer_ = new QTimer(this);
    messageTimer_->setObjectName(QStringLiteral("timerMsg"));
    messageTimer_->setSingleShot(true);
    messageTimer_->setInterval(kStatusMessageMillis);
    connect(messageTimer_, &QTimer::timeout, this, &LogoArea::EndOfCountdown);

    // Explicitly, so the look is the same whether or not the parent is already on screen.
    frame_->show();
    ResetLook();
}

void LogoArea::Place(const QRect& rect) {
    frame_->setGeometry(rect);
    logo_->setGeometry(rect);
    blank_->setGeometry(rect);
}

void LogoArea::SetShown(bool shown) {
    frame_->setVisible(shown);
    ResetLook();
}

bool LogoArea::IsShown() const {
    return !frame_->isHidden();
}

void LogoArea::ShowStatusMessage(const QString& text) {
    if (!IsShown()) {
        return;
    }
    blank_->show();
    logo_->hide();

    const QRect logo = logo_->geometry();
    const QRect frame = frame_->geometry();
    const LogoGeometry area{logo.left(),   logo.top(),    logo.width(),
                            logo.height(), frame.width(), frame.left()};
    const StatusMessageLayout fitted = FitStatusMessage(area, [&text](int pointSize, int boxWidth) {
        return MeasureMessage(text, pointSize, boxWidth);
    });

    message_->setFont(MessageFont(fitted.pointSize));
    message_->setText(text);
    const StatusMessageLabel label = PlaceStatusMessageLabel(area, fitted);
    message_->setGeometry(label.left, label.top, label.width, label.height);
    message_->show();

    // Interval given again: the countdown always starts from the full five seconds.
    messageTimer_->stop();
    messageTimer_->start(kStatusMessageMillis);
}

void LogoArea::ResetLook() {
    message_->hide();
    blank_->hide();
    logo_->setVisible(IsShown());
}

bool LogoArea::MessageShown() const {
    return !message_->isHidden();
}

void LogoArea::EndOfCountdown() {
    blank_->hide();
    if (IsShown()) {
        logo_->show();
    }
    message_->clear();
    message_->hide();
    messageTimer_->stop();
}

QFont LogoArea::MessageFont(int pointSize) {
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSize(pointSize);
    return font;
}

TextBlock LogoArea::MeasureMessage(const QString& text, int pointSize, int boxWidth) {
    const QFontMetrics metrics(MessageFont(pointSize));
    const QRect block = metrics.boundingRect(QRect(0, 0, boxWidth, kUnlimitedHeight),
                                             Qt::TextWordWrap | Qt::AlignHCenter, text);
    return {block.width(), block.height()};
}

} // namespace zephorn
