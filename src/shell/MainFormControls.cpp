// The main window's controls: their names, texts, hints and start states, and where they go.
#include "library/SongListView.h"
#include "shell/LogoArea.h"
#include "shell/MainForm.h"
#include "shell/Widgets.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace zephorn {

namespace {

// The object name gives each control an identity that findChild can look up.
QLabel* MakeLabel(const char* text, const char* name, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromUtf8(name));
    return label;
}

QPushButton* MakeButton(const char* text, const char* name, const char* hint, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setToolTip(QString::fromUtf8(hint));
    return button;
}

// Glyph buttons start disabled; callers enable those that should start usable, as Play does.
QPushButton* MakeGlyphButton(Glyph glyph, const char* name, const char* hint, QWidget* parent) {
    QPushButton* button = MakeButton("", name, hint, parent);
    button->setIcon(GlyphIcon(glyph));
    button->setEnabled(false);
    return button;
}

// The size is in pixels rather than points, so the text height does not depend on the screen's
// DPI.
QFont PixelFont(int pixels, bool bold = false) {
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

// No layout manager is set here; PlaceControls gives every control its geometry. This runs from
// the constructor body, after jukebox_ exists, because the list views take their lists from its
// Library.
void TMainForm::BuildControls() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);
    BuildSongLists(central);
    BuildQueue(central);
    BuildTransport(central);
    BuildVolume(central);
    logo_ = new LogoArea(central);

    bbtnExit_ = MakeButton("Exit", "bbtnExit", "Exits Zephorn...", central);

    // Both timers get a 200 ms interval, but neither is started or connected here.
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("timer1"));
    timer1_->setInterval(200);
    Timer4_ = new QTimer(this);
    Timer4_->setObjectName(QStringLiteral("Timer4"));
    Timer4_->setInterval(200);

    resize(642, 463);
    setMinimumSize(500, 400);
}

void TMainForm::BuildSongLists(QWidget* central) {
    Library& songs = jukebox_.Songs();
    LBFilename_ = new SongListView(songs.LBFilename(), QStringLiteral("LBFilename"), central);
    LBFilename_->setToolTip(
        QStringLiteral("Double-Click a song to add it to the end of the Queue..."));
    lbArtist_ = new SongListView(songs.lbArtist(), QStringLiteral("lbArtist"), central);
    lbArtist_->setToolTip(QStringLiteral(
        "Click to select an Artist. A list of all their songs will appear below..."));
    lbTitle_ = new SongListView(songs.lbTitle(), QStringLiteral("lbTitle"), central);
    lbTitle_->setToolTip(
        QStringLiteral("Double Click on a song to add it to the end of the Queue..."));

    lblSongs_ = MakeLabel("Songs listed by artist", "lblSongs", central);
    lblAvailableSongs_ = MakeLabel("Songs:", "lblAvailableSongs", central);
    lblAvailableSongs_->setToolTip(QStringLiteral("List of available songs to choose from..."));
    // The count label starts empty until a count is written into it.
    lblAvailSongs_ = MakeLabel("", "lblAvailSongs", central);
    lblAvailSongs_->setToolTip(QStringLiteral("Number of songs in the list..."));
    bbtnToggle_ = MakeButton("Toggle Lists", "bbtnToggle",
                             "Sorts the Songlist by artist or by song...", central);
}

void TMainForm::BuildQueue(QWidget* central) {
    LBQueue_ = new SongListView(jukebox_.Songs().LBQueue(), QStringLiteral("LBQueue"), central);
    LBQueue_->setToolTip(QStringLiteral("All songs listed here will be played in order..."));
    LBQueue_->installEventFilter(this); // typed "+" and "-", and Delete with its modifiers
    labQueue_ = MakeLabel("Queue:", "labQueue", central);
    labQueue_->setFont(PixelFont(13, true));
    labQueue_->setToolTip(QStringLiteral("Songs in the Queue will be played one after another..."));
    lblQueueSize_ = MakeLabel("", "lblQueueSize", central);
    // Up, Down and Delete start disabled through MakeGlyphButton.
    bbtnUp_ =
        MakeGlyphButton(Glyph::Up, "bbtnUp",
                        "Moves the Selected Song Forward in the Queue...Hotkey = '+'", central);
    bbtnDown_ =
        MakeGlyphButton(Glyph::Down, "bbtnDown",
                        "Moves the selected song back in the Queue...Hotkey = '-'", central);
    bbtnDelete_ =
        MakeGlyphButton(Glyph::Delete, "bbtnDelete",
                        "Deletes the selected Song from the Queue... Hotkey = 'DEL'", central);
    bbtnRandom5_ =
        MakeButton("Random 5", "bbtnRandom5", "Randomly adds five songs to the Queue...", central);
    // Random 5 is built as a plain button, so it has to be disabled explicitly.
    bbtnRandom5_->setEnabled(false);
}

void TMainForm::BuildTransport(QWidget* central) {
    bbtnPlay_ = MakeGlyphButton(Glyph::Play, "bbtnPlay", "Click to start playing...", central);
    // Play is enabled yet hidden; PlaceControls gives it exactly Pause's rectangle.
    bbtnPlay_->setEnabled(true);
    bbtnPlay_->hide();
    bbtnPause_ = MakeGlyphButton(Glyph::Pause, "bbtnPause", "Pauses the current Song...", central);
    bbtnStop_ = MakeGlyphButton(Glyph::Stop, "bbtnStop",
                                "Stops songs playing and Clears the Playlist...", central);
    bbtnSkip_ =
        MakeGlyphButton(Glyph::Skip, "bbtnSkip", "Skips the song currently playing...", central);

    lblSongStatus_ = MakeLabel("", "lblSongStatus", central);
    // The status text is 32-pixel and word-wrapped; PlaceControls fixes its width so the wrapping
    // has a bound.
    lblSongStatus_->setFont(PixelFont(32));
    lblSongStatus_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblSongStatus_->setWordWrap(true);

    panTimeRem_ = new QFrame(central);
    panTimeRem_->setObjectName(QStringLiteral("panTimeRem"));
    // The time panel starts hidden along with its labels and bar.
    panTimeRem_->hide();
    lblTimeRemaining_ = MakeLabel("Time Remaining:", "lblTimeRemaining", panTimeRem_);
    // The remaining-time and elapsed-time labels both start as "na"; PlaceControls puts them in
    // the same rectangle.
    lblTimeRem_ =
        new ClickableLabel(QStringLiteral("na"), QStringLiteral("lblTimeRem"), panTimeRem_);
    lblTimeRem_->setToolTip(QStringLiteral(
        "The Time remaining in the current Song. Click here to show Time Elapsed..."));
    lblTimeElapsed_ =
        new ClickableLabel(QStringLiteral("na"), QStringLiteral("lblTimeElapsed"), panTimeRem_);
    lblTimeElapsed_->setToolTip(QStringLiteral(
        "The Time that has elapsed in the current Song. Click here to show Time Remaining..."));
    // The cast gives the initializer list a single element type, QLabel*.
    for (QLabel* label : {lblTimeRemaining_, static_cast<QLabel*>(lblTimeRem_),
                          static_cast<QLabel*>(lblTimeElapsed_)}) {
        label->setFont(PixelFont(19));
        label->hide();
    }
    PosProgBar_ = new MouseBar(QStringLiteral("PosProgBar"), panTimeRem_);
    // The range starts one below 0, and the value is set to -1, so the bar starts at its minimum.
    PosProgBar_->setRange(-1, 1000);
    PosProgBar_->setValue(-1);
    PosProgBar_->setToolTip(QStringLiteral("Progress of the current Song..."));
    PosProgBar_->hide();
}

void TMainForm::BuildVolume(QWidget* central) {
    lblVolume_ = MakeLabel("Volume:", "lblVolume", central);
    lblVolume_->setFont(PixelFont(13, true));
    lblVolumeLevel_ = MakeLabel("", "lblVolumeLevel", central);
    lblVolumeLevel_->setFont(PixelFont(13, true));
    pbVolume_ = new MouseBar(QStringLiteral("pbVolume"), central);
    pbVolume_->setRange(0, 100);
    pbVolume_->setToolTip(QStringLiteral("Click on this bar to adjust the volume..."));
    udVolume_ = new UpDownArrows(QStringLiteral("udVolume"), central);
}

void TMainForm::BuildMenu() {
    // Each action starts enabled or disabled according to its flag; no action is connected to a
    // handler here.
    const auto add = [this](QMenu* menu, const char* caption, const char* name, bool enabled) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromUtf8(name));
        action->setEnabled(enabled);
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mFile"));
    mNewPlaylist_ = add(file, "&New Playlist", "mNewPlaylist", true);
    file->addSeparator();
    mOpenPlaylist_ = add(file, "Open &Playlist...", "mOpenPlaylist", true);
    file->addSeparator();
    mSavePlaylist_ = add(file, "&Save Playlist...", "mSavePlaylist", true);
    file->addSeparator();
    mExit_ = add(file, "E&xit", "mExit", true);

    QMenu* controls = menuBar()->addMenu(QStringLiteral("&Controls"));
    controls->setObjectName(QStringLiteral("mControls"));
    // Every Controls and Queue entry starts disabled.
    mPlay_ = add(controls, "&Play", "mPlay", false);
    mStop_ = add(controls, "&Stop", "mStop", false);
    mPause_ = add(controls, "Pa&use", "mPause", false);
    mSkip_ = add(controls, "S&kip", "mSkip", false);
    mRandom5_ = add(controls, "&Random 5", "mRandom5", false);

    QMenu* queue = menuBar()->addMenu(QStringLiteral("&Queue"));
    queue->setObjectName(QStringLiteral("mQueue"));
    mRemoveSong_ = add(queue, "&Remove Song", "mRemoveSong", false);
    mMoveUp_ = add(queue, "Move &Up", "mMoveUp", false);
    mMoveDown_ = add(queue, "Move &Down", "mMoveDown", false);
}

// A simple three-column arrangement: song lists on the left, the logo, the song's status and
// the volume in the middle, the queue with its commands and the time on the right.
void TMainForm::PlaceControls() {
    const QWidget* central = centralWidget();
    const int w = central->width();
    const int bottom = central->height() - 4;
    const int m = 141;
    const int k = 105;
    // Three columns: l for each side column, m by k for the logo, c for the middle and q for the
    // right column, with r as its right edge. For a width of 642: l = max(120, 475/2) = 237, c =
    // 247, q = 396, r = 633. Below a width of about 407, l stays at 120, so r is fixed at 399.
    const int l = std::max(120, (w - m - 26) / 2);
    const int c = l + 10;
    const int q = l + m + 18;
    const int r = q + l;

    lblAvailableSongs_->move(2, 6);
    lblAvailSongs_->setGeometry(42, 6, 60, 16);
    // The button's right edge (l - 73 + 75 = l + 2) lines up with the list's right edge (2 + l).
    bbtnToggle_->setGeometry(l - 73, 0, 75, 25);
    LBFilename_->setGeometry(2, 27, l, bottom - 27);
    // The artist view takes two thirds of the list height, and the label sits 2 pixels below it.
    // The title view starts 17 pixels below the artist view (2 + 13 + 2). For a bottom of 436: the
    // artist height is 272 and the title view starts at 316 with a height of 120.
    const int artistHeight = (bottom - 27) * 2 / 3;
    lbArtist_->setGeometry(2, 27, l, artistHeight);
    lblSongs_->setGeometry(2, 27 + artistHeight + 2, l, 13);
    const int titleTop = 27 + artistHeight + 17;
    lbTitle_->setGeometry(2, titleTop, l, bottom - titleTop);

    logo_->Place(QRect(c, 26, m, k));
    lblSongStatus_->move(c, 26 + k + 6);

    labQueue_->move(q, 6);
    lblQueueSize_->setGeometry(q + 50, 6, 40, 16);
    const QList<QPushButton*> topRow = {bbtnDown_, bbtnUp_,   bbtnDelete_,
                                        bbtnSkip_, bbtnStop_, bbtnPause_};
    // The buttons are laid from r leftward, 25 pixels each: Down ends at the right edge, and Pause
    // lands at r - 150.
    for (int i = 0; i < topRow.size(); ++i) {
        topRow[i]->setGeometry(r - 25 * (i + 1), 0, 25, 25);
    }
    // Play must be placed after Pause, since it copies Pause's geometry.
    bbtnPlay_->setGeometry(bbtnPause_->geometry());
    LBQueue_->setGeometry(q, 27, l, 126);
    panTimeRem_->setGeometry(q, 158, l, 46);
    lblTimeRemaining_->setGeometry(0, 0, 144, 24);
    // The label fills the panel to the right of 148 pixels, clamped at 0. With l = 120 it gets no
    // width.
    lblTimeRem_->setGeometry(148, 0, std::max(0, l - 148), 24);
    // Elapsed copies Remaining's rectangle, so this line must come after that one.
    lblTimeElapsed_->setGeometry(lblTimeRem_->geometry());
    PosProgBar_->setGeometry(0, 28, l, 16);

    bbtnRandom5_->setGeometry(q, bottom - 51, 75, 25);
    bbtnExit_->setGeometry(r - 75, bottom - 51, 75, 25);
    lblVolume_->setGeometry(c, bottom - 16, 60, 16);
    lblVolumeLevel_->setGeometry(r - 40, bottom - 16, 40, 16);
    udVolume_->setGeometry(r - 75, bottom - 18, 33, 20);
    // The volume bar runs from c + 62 to r - 77. That leaves the arrows at r - 75 to r - 42 and
    // the level at r - 40, and the bar keeps at least 10 pixels.
    pbVolume_->setGeometry(c + 62, bottom - 16, std::max(10, r - 77 - c - 62), 16);
    // The status label's width is set last, from the x placed above, reaching to 16 pixels before
    // the right edge with a floor of 50.
    lblSongStatus_->setFixedWidth(std::max(50, w - lblSongStatus_->x() - 16));
}

} // namespace zephorn
