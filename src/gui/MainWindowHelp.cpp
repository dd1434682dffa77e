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
    // Draws on a 32 by 32 canvas: a glass ellipse at (6,1) sized 20 by 20, so it spans x 6 to 26
    // and y 1 to 21, with a grey base from y 21 to 29 directly under it.
    QPixmap pixmap(32, 32);
    // A new QPixmap's pixels are undefined, so it is cleared to transparent first; the corners
    // outside the bulb then show whatever lies behind the label.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre (14,11) sits two pixels left of the ellipse's centre (16,11), and its
    // radius of 12 reaches past the glass's radius of 10, so the glass is palest off-centre and
    // darkest at its rim.
    QRadialGradient glass(QPointF(14, 11), 12);
    glass.setColorAt(0, lit ? QColor(255, 255, 210) : QColor(245, 245, 245));
    glass.setColorAt(1, lit ? QColor(255, 200, 0) : QColor(170, 170, 170));
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(glass);
    painter.drawEllipse(QRectF(6, 1, 20, 20));
    painter.setBrush(QColor(130, 130, 130));
    painter.drawRect(QRectF(11, 21, 10, 8));
    // The two lines at y 24 and 27 cut the base into three bands.
    painter.drawLine(11, 24, 21, 24);
    painter.drawLine(11, 27, 21, 27);
    // Only the lit bulb gets rays: two slanting strokes near the top corners and two level strokes
    // at y 13, one on each side, all in a thicker orange pen.
    if (lit) {
        painter.setPen(QPen(QColor(255, 170, 0), 2));
        painter.drawLine(2, 4, 5, 6);
        painter.drawLine(30, 4, 27, 6);
        painter.drawLine(1, 13, 4, 13);
        painter.drawLine(31, 13, 28, 13);
    }
    return pixmap;
}

// Each bulb label starts hidden and is sized to its pixmap; UpdateRolloverHelp decides when it
// shows and PlaceHelp decides where.
QLabel* MakeBulb(bool lit, const char* name, QWidget* parent) {
    auto* bulb = new QLabel(parent);
    bulb->setObjectName(QString::fromUtf8(name));
    bulb->setPixmap(Bulb(lit));
    bulb->setFixedSize(32, 32);
    bulb->hide();
    return bulb;
}

} // namespace

// Both bulbs and the sentence are children of the central widget, so PlaceHelp's positions are in
// that widget's coordinates.
void MainWindow::BuildHelp(QWidget* central) {
    helpLabel_ = new QLabel(central);
    helpLabel_->setObjectName(QStringLiteral("lblHelp"));
    helpLabel_->setWordWrap(true);
    QFont font = helpLabel_->font();
    font.setPixelSize(16);
    helpLabel_->setFont(font);
    // Mouse events pass through the sentence to the widget beneath it, so hovering over the help
    // text leaves hover tracking to the controls underneath.
    helpLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    unlitBulb_ = MakeBulb(false, "imLight", central);
    litBulb_ = MakeBulb(true, "imBright", central);

    // Single-shot: one second after it is started the lit bulb is hidden, after help_ has been
    // told through TimerFired.
    helpLightTimer_ = new QTimer(this);
    helpLightTimer_->setObjectName(QStringLiteral("timerLight"));
    helpLightTimer_->setInterval(1000);
    helpLightTimer_->setSingleShot(true);
    connect(helpLightTimer_, &QTimer::timeout, this, [this] {
        help_.TimerFired();
        litBulb_->hide();
    });

    // Not single-shot: once started it runs onTitleScrollTick every 100 ms, ten times a second,
    // until stopped.
    titleScrollTimer_ = new QTimer(this);
    titleScrollTimer_->setObjectName(QStringLiteral("TimerScroll"));
    titleScrollTimer_->setInterval(100);
    connect(titleScrollTimer_, &QTimer::timeout, this, &MainWindow::onTitleScrollTick);
}

// Each hover_ entry holds an optional sentence, then the buttons to highlight, then the buttons to
// return to normal, applied in MouseMovedOver. The sentence lambda reads the tooltip once, here,
// so a tooltip changed later does not change the help. For example, over random5Button_ that
// button is highlighted while optionsButton_ and exitButton_ go back to normal.
void MainWindow::ConnectHover() {
    // Controls with a tooltip explain themselves with it; the lists and the time labels show no
    // tooltip, only their sentence.
    const auto sentence = [](QWidget* w) { return std::optional<QString>(w->toolTip()); };
    // For controls whose sentence is not their tooltip: the views and the time labels.
    const auto said = [](const char* text) {
        return std::optional<QString>(QString::fromUtf8(text));
    };
    QPushButton* play = playButton_;
    // The background holds a present but empty sentence, which is passed on to UpdateRolloverHelp,
    // and it returns every highlightable button to normal.
    hover_[centralWidget()] = {QString(),
                               {},
                               {random5Button_, optionsButton_, exitButton_, clearSearchButton_,
                                play, toggleListsButton_}};
    hover_[random5Button_] = {
        sentence(random5Button_), {random5Button_}, {optionsButton_, exitButton_}};
    hover_[optionsButton_] = {
        sentence(optionsButton_), {optionsButton_}, {random5Button_, exitButton_}};
    hover_[exitButton_] = {sentence(exitButton_), {exitButton_}, {random5Button_, optionsButton_}};
    hover_[clearSearchButton_] = {sentence(clearSearchButton_), {clearSearchButton_}, {}};
    hover_[play] = {sentence(play), {play}, {}};
    hover_[toggleListsButton_] = {sentence(toggleListsButton_), {toggleListsButton_}, {}};
    // A scroll area's mouse events arrive at its viewport, not at the view, so the viewports are
    // the keys.
    hover_[songListView_->viewport()] = {
        said("Double-Click a song to add it to the end of the Queue..."), {}, {toggleListsButton_}};
    hover_[artistListView_->viewport()] = {
        said("Click to select an Artist. A list of all their songs will appear below..."),
        {},
        {toggleListsButton_}};
    hover_[titleListView_->viewport()] = {
        said("Double Click on a song to add it to the end of the Queue..."), {}, {}};
    hover_[queueView_->viewport()] = {
        said("All songs listed here will be played in order..."), {}, {}};
    hover_[searchResultsView_->viewport()] = {
        said("Double-Click a song to add it to the Queue..."), {}, {clearSearchButton_}};
    hover_[remainingTimeLabel_] = {
        said("The Time remaining in the current Song. Click here to show Time Elapsed..."), {}, {}};
    hover_[elapsedTimeLabel_] = {said("The Time that has elapsed in the current Song. Click here "
                                      "to show Time Remaining..."),
                                 {},
                                 {}};
    hover_[searchEdit_] = {sentence(searchEdit_), {}, {clearSearchButton_}};
    // No sentence: moving over these changes only the button colours and leaves the current help
    // as it is.
    hover_[searchHintLabel_] = {std::nullopt, {}, {clearSearchButton_}};
    hover_[nowPlayingLabel_] = {std::nullopt, {}, {play}};
    // These controls explain themselves with their tooltip and change no button colours.
    for (QWidget* control :
         {static_cast<QWidget*>(moveUpButton_), static_cast<QWidget*>(moveDownButton_),
          static_cast<QWidget*>(deleteButton_), static_cast<QWidget*>(pauseButton_),
          static_cast<QWidget*>(stopButton_), static_cast<QWidget*>(skipButton_),
          static_cast<QWidget*>(songProgressBar_), static_cast<QWidget*>(volumeBar_),
          static_cast<QWidget*>(logo_->LogoPicture())}) {
        hover_[control] = {sentence(control), {}, {}};
    }
    // Mouse tracking makes move events arrive with no button pressed, and the filter routes them
    // to this window. The cast holds because every key put in above is a widget. An entry added
    // after this loop, as ConnectGenreFilter does, must set both itself.
    for (auto it = hover_.cbegin(); it != hover_.cend(); ++it) {
        auto* widget = static_cast<QWidget*>(it.key());
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
    }
}

// Controls missing from hover_ are ignored. The normal list is applied before the highlight list,
// so a button named in both ends highlighted.
void MainWindow::MouseMovedOver(QObject* control) {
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
    if (control == searchResultsView_->viewport()) {
        search_->MouseMovedOverResults(); // the results stay while the mouse is over them
    }
}

// Only the Active and Inactive groups are changed, and the Disabled group keeps its colour.
// Unhighlighting takes the colour from a default-constructed QPalette, which is the application's
// palette, not the button's earlier one.
void MainWindow::SetCaptionColour(QPushButton* button, bool highlighted) {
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

// help_.Update decides from the text, whether the logo is shown and the ShowRolloverHelp option
// whether the bulb lights. The timer is not restarted while running, so under continued movement
// the lit bulb still goes out one second after it first lit.
void MainWindow::UpdateRolloverHelp(const QString& text) {
    const bool light = help_.Update(text, logo_->IsShown(), jukebox_.Options().ShowRolloverHelp);
    if (light && !helpLightTimer_->isActive()) {
        helpLightTimer_->start();
    }
    const RolloverHelp::State& state = help_.Current();
    if (light) {
        // Wrapped at the logo area's width; each layout pass wraps it at the width it gives.
        const int wrap = logo_->Frame()->width();
        helpLabel_->setText(state.sentence);
        // Setting the height from heightForWidth makes the word-wrapped label tall enough for all
        // of its lines at that width.
        helpLabel_->resize(wrap, helpLabel_->heightForWidth(wrap));
    }
    helpLabel_->setVisible(state.sentenceShown);
    unlitBulb_->setVisible(state.unlitShown);
    litBulb_->setVisible(state.litShown);
    PlaceHelp();
}

// QRect::bottom() is the last row inside the rectangle (top + height - 1), hence the + 1: a frame
// at y 40 that is 20 high gives bottom() 59 and an edge at 60. songStatusBottom is only set while
// the now-playing label is visible.
void MainWindow::PlaceHelp() {
    RolloverHelp::Around around;
    around.songListWidth = songListView_->width();
    if (nowPlayingLabel_->isVisible()) {
        around.songStatusBottom = nowPlayingLabel_->geometry().bottom() + 1;
    }
    around.timePanelLeft = timePanel_->x();
    around.timePanelBottom = timePanel_->geometry().bottom() + 1;
    around.queueLeft = queueView_->x();
    around.logoBottom = logo_->Frame()->geometry().bottom() + 1;
    const RolloverHelp::Place place = RolloverHelp::PlaceFor(around);
    unlitBulb_->move(place.left, place.bulbTop);
    litBulb_->move(place.left, place.bulbTop);
    helpLabel_->move(place.left, place.sentenceTop);
    // Both bulbs sit at the same spot, and raising the lit one puts it on top whenever both are
    // visible.
    litBulb_->raise();
}

// The time comes from whichever time label is visible. The song text is passed on every tick,
// before Tick advances the titles.
void MainWindow::onTitleScrollTick() {
    const TransportView& v = jukebox_.Playback().View();
    const QString time =
        remainingTimeLabel_->isVisible() ? remainingTimeLabel_->text() : elapsedTimeLabel_->text();
    titles_.SongTextChanged(DisplayText(v.scrollText), time);
    titles_.Tick(nowPlayingLabel_->text(), time, jukebox_.Options());
    // The taskbar shows the window's title: the application title while minimised.
    setWindowTitle(isMinimized() ? titles_.Title() : titles_.Caption());
}

} // namespace zephorn
