/*
 * Builds and runs the password window: a star-masked entry, a letter keyboard, two check boxes, a
 * result label and a Close button. CheckPassword runs after every change of the entry, at each
 * showing and at each activation. It lets CheckPasswordEntry correct the text against the
 * settings' password hash, shows the prompt or the success text, and on a match starts a one-shot
 * timer whose timeout hides the window and calls the request's granted callback. The checking_
 * flag marks edits the code makes itself, so they start no second check. Hiding stops the timer
 * and empties the entry, and a deferred call then drops the stay-on-top flag that Ask set.
 */
#include "gui/PasswordWindow.h"

#include "core/settings/PasswordEntry.h"
#include "core/settings/Settings.h"
#include "gui/Widgets.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace zephorn {

namespace {

constexpr int kWidth = 338;
constexpr int kHeight = 267;
constexpr int kKeySize = 28;
constexpr int kUnlockDelayMs = 1000;
// The three letter rows, 26 keys in all. BuildControls places them on a grid of half-key columns.
constexpr const char* kKeyRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};

// The default reporter: a modal box with no icon and a single OK button.
void ShowMessageBox(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Zephorn 3.0"), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

// A hidden entry shows one "*" per character, whatever the platform's style would draw.
class StarMaskStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    // The entry uses Password echo mode, so this hint decides the character drawn for each typed
    // one.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_LineEdit_PasswordCharacter) {
            return u'*';
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

QFont PointFont(const QFont& base, int points) {
    QFont font = base;
    font.setPointSize(points);
    return font;
}

} // namespace

// With CustomizeWindowHint only the listed hints apply, so the title bar offers the system menu
// and the close box but no minimise or maximise button.
PasswordWindow::PasswordWindow(const Settings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      settings_(settings), reporter_(ShowMessageBox) {
    setObjectName(QStringLiteral("TPassForm"));
    setWindowTitle(QStringLiteral("Enter Password"));
    BuildControls();
    resize(kWidth, kHeight);
    setMouseTracking(true); // the background puts the Close caption out
    // Fills the result label with the default request's prompt before any Ask.
    ShowResult(false);
}

PasswordWindow::~PasswordWindow() = default;

void PasswordWindow::SetMessageReporter(MessageReporter reporter) {
    // An empty function brings back the message box.
    reporter_ = reporter ? std::move(reporter) : MessageReporter(ShowMessageBox);
}

void PasswordWindow::BuildControls() {
    auto* caption = new QLabel(QStringLiteral("Password:"), this);
    caption->setObjectName(QStringLiteral("lblPass"));
    caption->setFont(PointFont(caption->font(), 14));
    entry_ = new QLineEdit(this);
    entry_->setObjectName(QStringLiteral("edPassword"));
    entry_->setFont(PointFont(entry_->font(), 14));
    entry_->setMaxLength(kPasswordMaxLength);
    // QWidget::setStyle does not take ownership, so the window is made the style's parent and
    // deletes it.
    auto* mask = new StarMaskStyle;
    mask->setParent(this);
    entry_->setStyle(mask);
    entry_->setEchoMode(QLineEdit::Password);
    // The check's own clear and setText set checking_, so they do not run the check again from
    // here.
    connect(entry_, &QLineEdit::textChanged, this, [this] {
        if (!checking_) {
            CheckPassword();
        }
    });

    hidePassword_ = new QCheckBox(QStringLiteral("Hide Password"), this);
    hidePassword_->setObjectName(QStringLiteral("chkHidePassword"));
    hidePassword_->setChecked(true);
    connect(hidePassword_, &QCheckBox::toggled, this, [this](bool hidden) {
        entry_->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    });
    keepLocked_ = new QCheckBox(QStringLiteral("Keep Locked"), this);
    keepLocked_->setObjectName(QStringLiteral("chkKeepLocked"));
    // Its tick is read when the timer fires and passed to the granted callback.
    keepLocked_->setChecked(true);

    auto* keys = new QGridLayout;
    keys->setSpacing(2);
    for (int row = 0; row < 3; ++row) {
        const QString letters = QString::fromLatin1(kKeyRows[row]);
        for (int column = 0; column < letters.size(); ++column) {
            const QChar letter = letters.at(column);
            auto* key = new QPushButton(QString(letter), this);
            key->setObjectName(QStringLiteral("bbtn") + letter);
            key->setFixedSize(kKeySize, kKeySize);
            // Keeps the letter keys from becoming the dialog's default button.
            key->setAutoDefault(false);
            key->setFocusPolicy(Qt::NoFocus); // the entry keeps the keyboard
            // The entry's setText fires textChanged, so each key press is checked like typing.
            connect(key, &QPushButton::clicked, this,
                    [this, letter] { entry_->setText(entry_->text() + letter); });
            // Rows start a little further right each time, as on a typewriter.
            keys->addWidget(key, row, column * 2 + row, 1, 2);
        }
    }
    auto* backSpace = new QPushButton(QStringLiteral("DEL"), this);
    backSpace->setObjectName(QStringLiteral("bbtnBackSpace"));
    // As wide as two keys, so that it takes no more than its four half-key columns and every
    // row keeps the same spacing.
    backSpace->setFixedSize(2 * kKeySize + keys->spacing(), kKeySize);
    backSpace->setAutoDefault(false);
    backSpace->setFocusPolicy(Qt::NoFocus);
    // On an empty entry the button does nothing, so no check runs.
    connect(backSpace, &QPushButton::clicked, this, [this] {
        QString text = entry_->text();
        if (!text.isEmpty()) {
            text.chop(1);
            entry_->setText(text);
        }
    });
    // Columns 16–19 come right after M and end where P ends.
    keys->addWidget(backSpace, 2, 16, 1, 4);

    resultLabel_ = new QLabel(this);
    resultLabel_->setObjectName(QStringLiteral("lblResult"));
    resultLabel_->setAlignment(Qt::AlignCenter);
    resultLabel_->setWordWrap(true);

    closeButton_ = new QPushButton(QStringLiteral("Close"), this);
    closeButton_->setObjectName(QStringLiteral("bbtnClose"));
    closeButton_->setAutoDefault(false);
    closeButton_->setMouseTracking(true);
    closeButton_->installEventFilter(this);
    // Close only hides the window, and hideEvent empties the entry and stops the timer.
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::hide);

    correctTimer_ = new QTimer(this);
    correctTimer_->setObjectName(QStringLiteral("correctTimer"));
    // One shot: a match grants the request once, a second later.
    correctTimer_->setSingleShot(true);
    correctTimer_->setInterval(kUnlockDelayMs);
    connect(correctTimer_, &QTimer::timeout, this, &PasswordWindow::onCorrectTimer);

    auto* entryRow = new QHBoxLayout;
    entryRow->addWidget(caption);
    entryRow->addWidget(entry_, 1);
    auto* checks = new QHBoxLayout;
    checks->addWidget(hidePassword_);
    checks->addWidget(keepLocked_);
    checks->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entryRow);
    layout->addLayout(checks);
    auto* keyboard = new QHBoxLayout; // the keys keep their size, centred
    keyboard->addStretch();
    keyboard->addLayout(keys);
    keyboard->addStretch();
    layout->addLayout(keyboard);
    layout->addWidget(resultLabel_, 1);
    layout->addLayout(bottom);
}

// Changing window flags hides a shown widget, so stay-on-top is set only while the window is
// hidden. A shown window is reset in place: the pending unlock is stopped and the emptied entry is
// checked once.
void PasswordWindow::Ask(PasswordRequest request) {
    request_ = std::move(request);
    if (isVisible()) {
        correctTimer_->stop(); // a new request starts again
        checking_ = true;
        // Cleared quietly, then checked once explicitly. An empty entry can match at once.
        entry_->clear();
        checking_ = false;
        CheckPassword();
    } else {
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        show();
    }
    // Brings the window to the front whether it was just shown or already visible.
    raise();
    activateWindow();
}

void PasswordWindow::CheckPassword() {
    const QString typed = entry_->text();
    const EntryCheck check = CheckPasswordEntry(typed, settings_.PasswordHash);
    // The check may return a corrected entry. Writing it back under checking_ avoids a second
    // check and a second refusal message.
    if (check.entry != typed) {
        checking_ = true;
        entry_->setText(check.entry);
        checking_ = false;
    }
    ShowResult(check.matched);
    // Started only when it is not running, so that further checks cannot put the unlock off.
    if (check.matched && !correctTimer_->isActive()) {
        correctTimer_->start();
    }
    if (check.refused) {
        reporter_(this, QString::fromUtf8(kLettersOnlyMessage)); // once, however much went
    }
}

// On a match: the settings' highlight colour, 14 points and the success text. Otherwise: the
// window's own text colour, 12 points and the prompt.
void PasswordWindow::ShowResult(bool matched) {
    QPalette palette = resultLabel_->palette();
    palette.setColor(QPalette::WindowText, matched ? FromColourInteger(settings_.HighlightColor)
                                                   : this->palette().color(QPalette::WindowText));
    resultLabel_->setPalette(palette);
    resultLabel_->setFont(PointFont(font(), matched ? 14 : 12));
    resultLabel_->setText(matched ? request_.success : request_.prompt);
}

void PasswordWindow::onCorrectTimer() {
    correctTimer_->stop();
    const bool keep = keepLocked_->isChecked();
    // A copy, so the callable stays alive while it runs even if it replaces request_, for example
    // by calling Ask.
    const std::function<void(bool)> granted = request_.granted;
    // Hidden first, so the callback runs with the window already gone and its entry emptied.
    hide();
    if (granted) {
        granted(keep);
    }
}

void PasswordWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show, such as a restore from the window system, keeps the entry and the
    // pending unlock as they were.
    if (event->spontaneous()) {
        return;
    }
    if (const QScreen* screen = this->screen()) { // centred on the desktop
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    entry_->setFocus();
    // Emptied, and so tested: the empty password opens at once.
    checking_ = true;
    entry_->clear();
    checking_ = false;
    CheckPassword();
}

void PasswordWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (event->spontaneous()) {
        return; // minimised with its owner: still asking
    }
    // Leaving the window leaves the lock as it was, and no typed password stays behind.
    correctTimer_->stop();
    checking_ = true;
    entry_->clear();
    checking_ = false;
    ShowResult(false);
    // Deferred until the hide has finished. The test skips a window that was shown again meanwhile
    // and a window that already lacks the flag.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() && windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            setWindowFlag(Qt::WindowStaysOnTopHint, false); // back to normal stacking
        }
    });
}

void PasswordWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Activation runs the check again. It reads the hash and the colour from the settings each
    // time, so changes made while another window was active take effect.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) {
        CheckPassword();
    }
}

// Moving over or entering the Close button lights its caption. The event still goes on to the base
// class, so the button behaves as usual.
bool PasswordWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == closeButton_ &&
        (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)) {
        SetCloseHighlighted(true);
    }
    return QDialog::eventFilter(watched, event);
}

void PasswordWindow::mouseMoveEvent(QMouseEvent* event) {
    // A movement a control ignored arrives here too: only one over no control is the
    // background's.
    if (!childAt(event->position().toPoint())) {
        SetCloseHighlighted(false);
    }
    QDialog::mouseMoveEvent(event);
}

void PasswordWindow::SetCloseHighlighted(bool highlighted) {
    QPalette palette = closeButton_->palette();
    // Both groups are set so the caption keeps its colour while the window is inactive. Turning it
    // off copies the window's own text colour for each group.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::ButtonText,
                         highlighted ? FromColourInteger(settings_.HighlightColor)
                                     : this->palette().color(group, QPalette::ButtonText));
    }
    closeButton_->setPalette(palette);
}

} // namespace zephorn
