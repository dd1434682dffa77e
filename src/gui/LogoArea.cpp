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
    zxLogo_ = new QFrame(parent);
    zxLogo_->setObjectName(QStringLiteral("zxLogo"));
    zxLogo_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    zxLogo_->setLineWidth(2);

    imZXLogo_ = MakePicture("imZXLogo", kLogoPicture, parent);
    imBlank_ = MakePicture("imBlank", kBlankPicture, parent);

    lblMessage_ = new QLabel(parent);
    lblMessage_->setObjectName(QStringLiteral("lblMessage"));
    lblMessage_->setTextFormat(Qt::PlainText); // song names are not markup
    lblMessage_->setWordWrap(true);
    lblMessage_->setAlignment(Qt::AlignCenter);
    lblMessage_->setAutoFillBackground(false); // the background picture shows through
    lblMessage_->setFont(MessageFont(kStatusMessageFirstPointSize));
    QPalette palette = lblMessage_->palette();
    palette.setColor(QPalette::WindowText, Qt::yellow);
    lblMessage_->setPalette(palette);

    timerMsg_ = new QTimer(this);
    timerMsg_->setObjectName(QStringLiteral("timerMsg"));
    timerMsg_->setSingleShot(true);
    timerMsg_->setInterval(kStatusMessageMillis);
    connect(timerMsg_, &QTimer::timeout, this, &LogoArea::EndOfCountdown);

    // Explicitly, so the look is the same whether or not the parent is already on screen.
    zxLogo_->show();
    ResetLook();
}

void LogoArea::Place(const QRect& rect) {
    zxLogo_->setGeometry(rect);
    imZXLogo_->setGeometry(rect);
    imBlank_->setGeometry(rect);
}

void LogoArea::SetShown(bool shown) {
    zxLogo_->setVisible(shown);
    ResetLook();
}

bool LogoArea::IsShown() const {
    return !zxLogo_->isHidden();
}

void LogoArea::ShowStatusMessage(const QString& text) {
    if (!IsShown()) {
        return;
    }
    imBlank_->show();
    imZXLogo_->hide();

    const QRect logo = imZXLogo_->geometry();
    const QRect frame = zxLogo_->geometry();
    const LogoGeometry area{logo.left(),   logo.top(),    logo.width(),
                            logo.height(), frame.width(), frame.left()};
    const StatusMessageLayout fitted = FitStatusMessage(area, [&text](int pointSize, int boxWidth) {
        return MeasureMessage(text, pointSize, boxWidth);
    });

    lblMessage_->setFont(MessageFont(fitted.pointSize));
    lblMessage_->setText(text);
    const StatusMessageLabel label = PlaceStatusMessageLabel(area, fitted);
    lblMessage_->setGeometry(label.left, label.top, label.width, label.height);
    lblMessage_->show();

    // Interval given again: the countdown always starts from the full five seconds.
    timerMsg_->stop();
    timerMsg_->start(kStatusMessageMillis);
}

void LogoArea::ResetLook() {
    lblMessage_->hide();
    imBlank_->hide();
    imZXLogo_->setVisible(IsShown());
}

bool LogoArea::MessageShown() const {
    return !lblMessage_->isHidden();
}

void LogoArea::EndOfCountdown() {
    imBlank_->hide();
    if (IsShown()) {
        imZXLogo_->show();
    }
    lblMessage_->clear();
    lblMessage_->hide();
    timerMsg_->stop();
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
