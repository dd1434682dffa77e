/*
 * Builds the fixed-size about box from plain-text labels, a banner, a Hide button and a clickable
 * web site line in one column. The version label takes the settings' highlight colour each time
 * the box is shown or activated, so a changed setting appears on the next opening. Mouse moves
 * over the Hide button or the web site line, seen through an event filter, paint that control's
 * text in the highlight colour; moves over the background pass no colour to both. Hiding the box
 * drops its stay-on-top flag.
 */
#include "gui/AboutDialog.h"

#include "core/desktop/ProductInfo.h"
#include "core/settings/Settings.h"
#include "gui/DialogLook.h"
#include "gui/Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace zephorn {

namespace {

constexpr int kWidth = 398;
constexpr int kHeight = 320;

QLabel* MakeLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(name));
    // Plain text, so any '<' or '&' in a shown string is drawn as it is, never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void Bold(QLabel* label) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
}

} // namespace

AboutDialog::AboutDialog(const Settings& settings, const QString& website, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      settings_(settings) {
    setObjectName(QStringLiteral("TAboutForm"));
    setWindowTitle(QStringLiteral("About Zephorn"));

    banner_ = new QLabel(this);
    banner_->setObjectName(QStringLiteral("imZXLogo"));
    banner_->setPixmap(ProductBanner());
    banner_->setFixedSize(266, 75);

    versionLabel_ = MakeLabel(QStringLiteral("Version 3.0"), "lblVersion", this);
    QFont big = versionLabel_->font();
    big.setPixelSize(19);
    big.setBold(true);
    versionLabel_->setFont(big);
    versionLabel_->setAlignment(Qt::AlignCenter);

    infoLabel_ = MakeLabel(
        QStringLiteral("Thank you for using Zephorn. Zephorn is continually under development to "
                       "always bring you the latest features and to be the best Playlist "
                       "organiser available. If you have any comments or great new ideas for "
                       "Zephorn, please contact us to let us know."),
        "lblInfo", this);
    infoLabel_->setWordWrap(true);
    noticeLabel_ = MakeLabel(QStringLiteral("Zephorn is made by the Zephorn team and is free "
                                            "software for parties everywhere."),
                             "lblNotice", this);
    noticeLabel_->setWordWrap(true);

    emailLabel_ = MakeLabel(
        QString::fromUtf8(kSupportEmail.data(), static_cast<qsizetype>(kSupportEmail.size())),
        "lblEmail", this);
    Bold(emailLabel_);
    emailLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Clicks are only forwarded as websiteClicked; the dialog itself opens nothing.
    websiteLabel_ = new ClickableLabel(website, QStringLiteral("lblWebsite"), this);
    websiteLabel_->setTextFormat(Qt::PlainText);
    Bold(websiteLabel_);
    websiteLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    websiteLabel_->setCursor(Qt::PointingHandCursor);
    connect(websiteLabel_, &ClickableLabel::clicked, this, &AboutDialog::websiteClicked);

    hideButton_ = new QPushButton(QStringLiteral("Hide"), this);
    hideButton_->setObjectName(QStringLiteral("bbtnHide"));
    hideButton_->setToolTip(QStringLiteral("Hides this screen and returns to Zephorn..."));
    // Hide keeps the dialog object alive so it can be shown again.
    connect(hideButton_, &QPushButton::clicked, this, &AboutDialog::hide);

    auto* contact = new QHBoxLayout;
    contact->addWidget(emailLabel_);
    contact->addStretch(1);
    contact->addWidget(websiteLabel_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(hideButton_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(banner_, 0, Qt::AlignHCenter);
    layout->addWidget(versionLabel_);
    layout->addWidget(infoLabel_);
    layout->addWidget(noticeLabel_);
    layout->addStretch(1);
    layout->addLayout(buttons);
    layout->addLayout(contact);

    // Tracking lets moves arrive without a button held; the filter routes each move to eventFilter
    // below.
    for (QWidget* part : {static_cast<QWidget*>(this), static_cast<QWidget*>(hideButton_),
                          static_cast<QWidget*>(websiteLabel_)}) {
        part->setMouseTracking(true);
        part->installEventFilter(this);
    }
    setFixedSize(QSize(kWidth, kHeight).expandedTo(layout->minimumSize()));
}

void AboutDialog::ShowOnTop() {
    // The qualified name reaches the free function of that name, not this member, which would call
    // itself.
    zephorn::ShowOnTop(this, true);
}

void AboutDialog::setVisible(bool visible) {
    // Read before the base call changes isVisible, so only a real hide of a shown box clears the
    // flag.
    const bool hiding = !visible && isVisible();
    QDialog::setVisible(visible);
    if (hiding) {
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
    }
}

bool AboutDialog::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) {
        versionLabel_->setText(QStringLiteral("Version 3.0"));
        SetTextColour(versionLabel_, FromColourInteger(settings_.HighlightColor));
    }
    return QDialog::event(event);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        // Read per move, so a changed highlight setting applies at once.
        const std::optional<QColor> lit = FromColourInteger(settings_.HighlightColor);
        if (watched == hideButton_) {
            SetTextColour(hideButton_, lit);
        } else if (watched == websiteLabel_) {
            SetTextColour(websiteLabel_, lit);
        } else if (watched == this) {
            const auto* move = static_cast<QMouseEvent*>(event);
            QWidget* under = childAt(move->position().toPoint());
            // The background's moves reset both controls only when the pointer is not over either
            // of them.
            if (under != hideButton_ && under != websiteLabel_) {
                SetTextColour(hideButton_, std::nullopt);
                SetTextColour(websiteLabel_, std::nullopt);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zephorn
