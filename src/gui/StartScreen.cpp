/*
 * Builds the start screen as a dialog: a raised panel of option buttons beside a word-wrapped help
 * label, the do-not-show check box and Close below, and a hidden check box, line edit and timer
 * that hold the seen flag and scroll the marquee text through the window title. The option
 * buttons, Close, the panel and the dialog itself are entered in parts_ and watched by
 * eventFilter. That filter hands the innermost part under the mouse to MouseOver, where the core's
 * HoverOver picks the help text and which buttons to light. An option click goes through Choose,
 * which hides the dialog before emitting that option's signal. Each showing reloads the colour,
 * the Open Recent state and the do-not-show setting from the jukebox, and restarts the marquee.
 */
#include "gui/StartScreen.h"

#include "core/jukebox/Jukebox.h"
#include "gui/DialogLook.h"
#include "gui/ErrorReport.h"
#include "gui/Widgets.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zephorn {

namespace {

// The design size; BuildControls only lets the layout's minimum size enlarge it, never shrink it.
constexpr int kWidth = 332;
constexpr int kHeight = 350;
// One marquee step every 100 ms, so ten steps a second while the screen is shown.
constexpr int kMarqueeMs = 100;

// Passes the length explicitly, so the view need not end in a null character.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// CustomizeWindowHint drops the default decorations, leaving only a title and a close button, with
// no minimise or maximise.
StartScreen::StartScreen(Jukebox& jukebox, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      jukebox_(jukebox) {
    setObjectName(QStringLiteral("TSplashform"));
    BuildControls();
    // The marquee text is set before the first show; showEvent restarts it each time.
    scrollEdit_->setText(Text(marquee_.Text()));
    setWindowTitle(Text(marquee_.Text()));
}

void StartScreen::BuildControls() {
    banner_ = new QLabel(this);
    banner_->setObjectName(QStringLiteral("Image1"));
    banner_->setPixmap(ProductBanner());
    banner_->setFixedSize(266, 75);

    optionPanel_ = new QFrame(this);
    optionPanel_->setObjectName(QStringLiteral("Panel2"));
    optionPanel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* options = new QVBoxLayout(optionPanel_);
    options->setContentsMargins(6, 6, 6, 6);
    // Captions pair with these entries only by position: the loop indexes captions with its own
    // counter, so both arrays must keep the same order.
    const std::pair<StartScreenPart, const char*> named[] = {
        {StartScreenPart::NewPlaylist, "bbtnNewPlaylist"},
        {StartScreenPart::OpenPlaylist, "bbtnOpenPlaylist"},
        {StartScreenPart::AddFiles, "bbtnOpenFile"},
        {StartScreenPart::OpenDirectory, "bbtnOpenDirectory"},
        {StartScreenPart::OpenRecent, "bbtnOpenRecent"},
    };
    const char* captions[] = {"New Playlist", "Open Playlist", "Add Files", "Open Directory",
                              "Open Recent"};
    int i = 0;
    for (const auto& [part, name] : named) {
        auto* button = new QPushButton(QString::fromUtf8(captions[i++]), optionPanel_);
        button->setObjectName(QString::fromUtf8(name));
        button->setMinimumHeight(28);
        options->addWidget(button);
        // The two maps look each way: buttons_ finds a button by its part for MouseOver and
        // Choose, and parts_ finds the part of a watched widget for the event filter.
        buttons_[part] = button;
        parts_[button] = part;
        connect(button, &QPushButton::clicked, this, [this, part = part] { Choose(part); });
    }

    infoLabel_ = new QLabel(Text(kStartScreenFirstInfo), this);
    infoLabel_->setObjectName(QStringLiteral("lblInfo"));
    infoLabel_->setTextFormat(Qt::PlainText);
    infoLabel_->setWordWrap(true);
    infoLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont font = infoLabel_->font();
    font.setPixelSize(19);
    infoLabel_->setFont(font);
    infoLabel_->setMinimumHeight(168);

    doNotShowCheck_ = new QCheckBox(QStringLiteral("Do Not Show this Screen on startup"), this);
    doNotShowCheck_->setObjectName(QStringLiteral("chkDoNotShow"));
    connect(doNotShowCheck_, &QCheckBox::clicked, this, &StartScreen::onDoNotShowClicked);
    closeButton_ = new QPushButton(QStringLiteral("Close"), this);
    closeButton_->setObjectName(QStringLiteral("bbtnClose"));
    closeButton_->setToolTip(QStringLiteral("Close this Screen"));
    buttons_[StartScreenPart::Close] = closeButton_;
    parts_[closeButton_] = StartScreenPart::Close;
    // Close only hides; setVisible then stops the timer, emits hidden() and drops stay-on-top.
    connect(closeButton_, &QPushButton::clicked, this, &StartScreen::hide);

    seenCheck_ = new QCheckBox(this);
    seenCheck_->setObjectName(QStringLiteral("chkSeen"));
    seenCheck_->hide();
    scrollEdit_ = new QLineEdit(this);
    scrollEdit_->setObjectName(QStringLiteral("edScroll"));
    scrollEdit_->hide();
    marqueeTimer_ = new QTimer(this);
    marqueeTimer_->setObjectName(QStringLiteral("Timer1"));
    marqueeTimer_->setInterval(kMarqueeMs);
    connect(marqueeTimer_, &QTimer::timeout, this, &StartScreen::onMarqueeTick);

    auto* middle = new QHBoxLayout;
    middle->addWidget(optionPanel_, 0, Qt::AlignTop);
    middle->addWidget(infoLabel_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(doNotShowCheck_);
    bottom->addStretch(1);
    bottom->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(banner_, 0, Qt::AlignHCenter);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    // The dialog and the panel are added after the buttons, so the loop below watches all eight
    // parts.
    parts_[this] = StartScreenPart::Background;
    parts_[optionPanel_] = StartScreenPart::Panel;
    for (const auto& [widget, part] : parts_) {
        // Every key was inserted as a QWidget, so the cast holds. Mouse tracking lets moves
        // without a pressed button reach the filter.
        static_cast<QWidget*>(widget)->setMouseTracking(true);
        widget->installEventFilter(this);
    }
    // Not resizable; larger than the design only where this font needs it.
    setFixedSize(QSize(kWidth, kHeight).expandedTo(layout->minimumSize()));
}

void StartScreen::ShowOnTop() {
    zephorn::ShowOnTop(this, true);
}

bool StartScreen::Seen() const {
    return seenCheck_->isChecked();
}

void StartScreen::MarkSeen() {
    seenCheck_->setChecked(true);
}

void StartScreen::setVisible(bool visible) {
    // Read before the base call changes isVisible. Only a real shown-to-hidden change stops the
    // marquee and emits hidden(), so hiding an already hidden screen reports nothing.
    const bool hiding = !visible && isVisible();
    QDialog::setVisible(visible);
    if (hiding) {
        marqueeTimer_->stop();
        Q_EMIT hidden();
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
    }
}

void StartScreen::showEvent(QShowEvent* event) {
    const Settings& settings = jukebox_.Options();
    // The colour is read again on every show, so a changed highlight setting takes effect the next
    // time the screen opens.
    SetTextColour(infoLabel_, FromColourInteger(settings.HighlightColor));
    marquee_.Restart();
    scrollEdit_->setText(Text(marquee_.Text()));
    setWindowTitle(Text(kStartScreenCaption));
    buttons_[StartScreenPart::OpenRecent]->setEnabled(RecentPlaylistAvailable(jukebox_));
    doNotShowCheck_->setChecked(settings.DoNotShowSplashScreen);
    marqueeTimer_->start();
    QDialog::showEvent(event);
}

bool StartScreen::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // Keeps the box in step with the stored setting each time the screen is activated.
        doNotShowCheck_->setChecked(jukebox_.Options().DoNotShowSplashScreen);
    }
    return QDialog::event(event);
}

bool StartScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        // A move that a button ignores reaches the panel and the window too: only the innermost
        // part under the mouse answers.
        const auto* move = static_cast<QMouseEvent*>(event);
        // Uses the global position, because the event's local position belongs to whichever
        // watched widget it was delivered to.
        QWidget* under = childAt(mapFromGlobal(move->globalPosition().toPoint()));
        // Climbs from the deepest child to the nearest registered part. When none is found, the
        // dialog itself answers as Background.
        while (under && parts_.find(under) == parts_.end()) {
            under = under->parentWidget();
        }
        QObject* innermost = under ? static_cast<QObject*>(under) : this;
        // The same move can be filtered for the button, the panel and the dialog in turn; only the
        // object equal to innermost calls MouseOver, so one move gives one MouseOver.
        if (watched == innermost) {
            MouseOver(parts_.at(watched));
        }
    }
    return QDialog::eventFilter(watched, event);
}

void StartScreen::MouseOver(StartScreenPart part) {
    const StartScreenHover hover = HoverOver(part);
    // With no info, the label keeps its current text.
    if (hover.info) {
        infoLabel_->setText(Text(*hover.info));
    }
    // Plain buttons return to the default colour; the lit ones take the highlight colour
    // afterwards.
    for (const StartScreenPart button : hover.plain) {
        SetTextColour(buttons_.at(button), std::nullopt);
    }
    for (const StartScreenPart button : hover.lit) {
        SetTextColour(buttons_.at(button), FromColourInteger(jukebox_.Options().HighlightColor));
    }
}

void StartScreen::Choose(StartScreenPart option) {
    // The screen goes first, so that a file dialog or a message the choice brings is not under
    // a screen that stays on top.
    hide();
    switch (option) {
    case StartScreenPart::NewPlaylist:
        Q_EMIT newPlaylistChosen();
        break;
    case StartScreenPart::OpenPlaylist:
        Q_EMIT openPlaylistChosen();
        // After Open Playlist, the other options' captions go back to their plain colour.
        for (const StartScreenPart other : OtherOptions(option)) {
            SetTextColour(buttons_.at(other), std::nullopt);
        }
        break;
    case StartScreenPart::AddFiles:
        Q_EMIT addFilesChosen();
        break;
    case StartScreenPart::OpenDirectory:
        Q_EMIT openDirectoryChosen();
        break;
    case StartScreenPart::OpenRecent:
        Q_EMIT openRecentChosen();
        break;
    // Close, Background and Panel land here; Close is wired to hide directly.
    default:
        break;
    }
}

void StartScreen::onDoNotShowClicked(bool checked) {
    // The box is then set again from the stored option, so if the change was not kept it shows the
    // value actually in effect, not the click.
    Guarded(this, [&] { SetDoNotShowStartScreen(jukebox_, checked); });
    doNotShowCheck_->setChecked(jukebox_.Options().DoNotShowSplashScreen); // what was kept
}

void StartScreen::onMarqueeTick() {
    // The title is read back from the edit, so the hidden edit and the caption always show the
    // same step.
    marquee_.Tick();
    scrollEdit_->setText(Text(marquee_.Text()));
    setWindowTitle(scrollEdit_->text());
}

} // namespace zephorn
