// The main window's rollover help and scrolling titles: which control explains itself how, and
// the marquee in the caption and the taskbar title.
#include "base/TextCodec.h"
#include "gui/LogoArea.h"
#include "gui/MainWindow.h"
#include "gui/SongListView.h"
#include "gui/Widgets.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QTimer>

namespace zephorn {

namespace {

// A light bulb, 32 by 32, drawn by the program: unlit grey or lit yellow.
QPixmap Bulb(bool lit) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glass(QPointF(14, 11), 12);
    glass.setColorAt(0, lit ? QColor(255, 255, 210) : QColor(245, 245, 245));
    glass.setColorAt(1, lit ? QColor(255, 200, 0) : QColor(170, 170, 170));
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(glass);
    painter.drawEllipse(QRectF(6, 1, 20, 20));
    painter.setBrush(QColor(130, 130, 130));
    painter.drawRect(QRectF(11, 21, 10, 8));
    painter.drawLine(11, 24, 21, 24);
    painter.drawLine(11, 27, 21, 27);
    if (lit) {
        painter.setPen(QPen(QColor(255, 170, 0), 2));
        painter.drawLine(2, 4, 5, 6);
        painter.drawLine(30, 4, 27, 6);
        painter.drawLine(1, 13, 4, 13);
        painter.drawLine(31, 13, 28, 13);
    }
    return pixmap;
}

QLabel* MakeBulb(bool lit, const char* name, QWidget* parent) {
    auto* bulb = new QLabel(parent);
    bulb->setObjectName(QString::fromUtf8(name));
    bulb->setPixmap(Bulb(lit));
    bulb->setFixedSize(32, 32);
    bulb->hide();
    return bulb;
}

} // namespace

void TMainForm::BuildHelp(QWidget* central) {
    lblHelp_ = new QLabel(central);
    lblHelp_->setObjectName(QStringLiteral("lblHelp"));
    lblHelp_->setWordWrap(true);
    QFont font = lblHelp_->font();
    font.setPixelSize(16);
    lblHelp_->setFont(font);
    lblHelp_->setAttribute(Qt::WA_TransparentForMouseEvents);
    imLight_ = MakeBulb(false, "imLight", central);
    imBright_ = MakeBulb(true, "imBright", central);

    timerLight_ = new QTimer(this);
    timerLight_->setObjectName(QStringLiteral("timerLight"));
    timerLight_->setInterval(1000);
    timerLight_->setSingleShot(true);
    connect(timerLight_, &QTimer::timeout, this, [this] {
        help_.TimerFired();
        imBright_->hide();
    });

    TimerScroll_ = new QTimer(this);
    TimerScroll_->setObjectName(QStringLiteral("TimerScroll"));
    TimerScroll_->setInterval(100);
    connect(TimerScroll_, &QTimer::timeout, this, &TMainForm::TimerScrollTimer);
}

void TMainForm::ConnectHover() {
    // Controls with a tooltip explain themselves with it; the lists and the time labels show no
    // tooltip, only their sentence.
    const auto sentence = [](QWidget* w) { return std::optional<QString>(w->toolTip()); };
    const auto said = [](const char* text) {
        return std::optional<QString>(QString::fromUtf8(text));
    };
    QPushButton* play = bbtnPlay_;
    hover_[centralWidget()] = {
        QString(), {}, {bbtnRandom5_, bbtnOptions_, bbtnExit_, bbtnClear_, play, bbtnToggle_}};
    hover_[bbtnRandom5_] = {sentence(bbtnRandom5_), {bbtnRandom5_}, {bbtnOptions_, bbtnExit_}};
    hover_[bbtnOptions_] = {sentence(bbtnOptions_), {bbtnOptions_}, {bbtnRandom5_, bbtnExit_}};
    hover_[bbtnExit_] = {sentence(bbtnExit_), {bbtnExit_}, {bbtnRandom5_, bbtnOptions_}};
    hover_[bbtnClear_] = {sentence(bbtnClear_), {bbtnClear_}, {}};
    hover_[play] = {sentence(play), {play}, {}};
    hover_[bbtnToggle_] = {sentence(bbtnToggle_), {bbtnToggle_}, {}};
    hover_[LBFilename_->viewport()] = {
        said("Double-Click a song to add it to the end of the Queue..."), {}, {bbtnToggle_}};
    hover_[lbArtist_->viewport()] = {
        said("Click to select an Artist. A list of all their songs will appear below..."),
        {},
        {bbtnToggle_}};
    hover_[lbTitle_->viewport()] = {
        said("Double Click on a song to add it to the end of the Queue..."), {}, {}};
    hover_[LBQueue_->viewport()] = {
        said("All songs listed here will be played in order..."), {}, {}};
    hover_[LBSearch_->viewport()] = {
        said("Double-Click a song to add it to the Queue..."), {}, {bbtnClear_}};
    hover_[lblTimeRem_] = {
        said("The Time remaining in the current Song. Click here to show Time Elapsed..."), {}, {}};
    hover_[lblTimeElapsed_] = {said("The Time that has elapsed in the current Song. Click here "
                                    "to show Time Remaining..."),
                               {},
                               {}};
    hover_[edSearch_] = {sentence(edSearch_), {}, {bbtnClear_}};
    hover_[lblSearchInfo_] = {std::nullopt, {}, {bbtnClear_}};
    hover_[lblSongStatus_] = {std::nullopt, {}, {play}};
    for (QWidget* control : {static_cast<QWidget*>(bbtnUp_), static_cast<QWidget*>(bbtnDown_),
                             static_cast<QWidget*>(bbtnDelete_), static_cast<QWidget*>(bbtnPause_),
                             static_cast<QWidget*>(bbtnStop_), static_cast<QWidget*>(bbtnSkip_),
                             static_cast<QWidget*>(PosProgBar_), static_cast<QWidget*>(pbVolume_),
                             static_cast<QWidget*>(logo_->imZXLogo())}) {
        hover_[control] = {sentence(control), {}, {}};
    }
    for (auto it = hover_.cbegin(); it != hover_.cend(); ++it) {
        auto* widget = static_cast<QWidget*>(it.key());
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
    }
}

void TMainForm::MouseMovedOver(QObject* control) {
    const auto it = hover_.constFind(control);
    if (it == hover_.cend()) {
        return;
    }
    for (QPushButton* button : it->normal) {
        SetCaptionColour(button, false);
    }
    for (QPushButton* button : it->highlight) {
        SetCaptionColour(button, true);
    }
    if (it->sentence) {
        UpdateRolloverHelp(*it->sentence);
    }
    if (control == LBSearch_->viewport()) {
        search_->MouseMovedOverResults(); // the results stay while the mouse is over them
    }
}

void TMainForm::SetCaptionColour(QPushButton* button, bool highlighted) {
    QPalette palette = button->palette();
    const std::int32_t c = jukebox_.Options().HighlightColor;
    // The enabled looks only: a disabled button keeps its grey caption.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::ButtonText,
                         highlighted ? FromColourInteger(c)
                                     : QPalette().color(group, QPalette::ButtonText));
    }
    button->setPalette(palette);
}

void TMainForm::UpdateRolloverHelp(const QString& text) {
    const bool light = help_.Update(text, logo_->IsShown(), jukebox_.Options().ShowRolloverHelp);
    if (light && !timerLight_->isActive()) {
        timerLight_->start();
    }
    const RolloverHelp::State& state = help_.Current();
    if (light) {
        // Wrapped at the logo area's width; each layout pass wraps it at the width it gives.
        const int wrap = logo_->zxLogo()->width();
        lblHelp_->setText(state.sentence);
        lblHelp_->resize(wrap, lblHelp_->heightForWidth(wrap));
    }
    lblHelp_->setVisible(state.sentenceShown);
    imLight_->setVisible(state.unlitShown);
    imBright_->setVisible(state.litShown);
    PlaceHelp();
}

void TMainForm::PlaceHelp() {
    RolloverHelp::Around around;
    around.songListWidth = LBFilename_->width();
    if (lblSongStatus_->isVisible()) {
        around.songStatusBottom = lblSongStatus_->geometry().bottom() + 1;
    }
    around.timePanelLeft = panTimeRem_->x();
    around.timePanelBottom = panTimeRem_->geometry().bottom() + 1;
    around.queueLeft = LBQueue_->x();
    around.logoBottom = logo_->zxLogo()->geometry().bottom() + 1;
    const RolloverHelp::Place place = RolloverHelp::PlaceFor(around);
    imLight_->move(place.left, place.bulbTop);
    imBright_->move(place.left, place.bulbTop);
    lblHelp_->move(place.left, place.sentenceTop);
    imBright_->raise();
}

void TMainForm::TimerScrollTimer() {
    const TransportView& v = jukebox_.Playback().View();
    const QString time = lblTimeRem_->isVisible() ? lblTimeRem_->text() : lblTimeElapsed_->text();
    titles_.SongTextChanged(DisplayText(v.scrollText), time);
    titles_.Tick(lblSongStatus_->text(), time, jukebox_.Options());
    // The taskbar shows the window's title: the application title while minimised.
    setWindowTitle(isMinimized() ? titles_.Title() : titles_.Caption());
}

} // namespace zephorn
