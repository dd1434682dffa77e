// The main window's controls: their names, texts, hints and start states, and where they go.
#include "core/window/Layout.h"
#include "gui/LogoArea.h"
#include "gui/MainWindow.h"
#include "gui/SongListView.h"
#include "gui/Widgets.h"

#include <QAction>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

namespace zephorn {

namespace {

// Creates a label owned by parent. The object name is the key that PlaceControls passes to
// findChild, so it must match the name the layout formulas use for this label.
QLabel* MakeLabel(const char* text, const char* name, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromUtf8(name));
    return label;
}

// Like MakeLabel, but the button also gets its hover hint. Text, name and hint are read as UTF-8.
QPushButton* MakeButton(const char* text, const char* name, const char* hint, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setToolTip(QString::fromUtf8(hint));
    return button;
}

// Icon-only button with empty text that starts disabled. A caller that wants it usable from the
// start, as BuildTransport does for Play, enables it again afterwards.
QPushButton* MakeGlyphButton(Glyph glyph, const char* name, const char* hint, QWidget* parent) {
    QPushButton* button = MakeButton("", name, hint, parent);
    button->setIcon(GlyphIcon(glyph));
    button->setEnabled(false);
    return button;
}

// Starts from the default QFont and sets only the pixel size and the weight. The family and other
// attributes stay as the default gives them.
QFont PixelFont(int pixels, bool bold = false) {
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

// Every control is a child of the central widget or of the tool bar, named so PlaceControls can
// find it. BuildSearch must run here, because PlaceControls does nothing while search_ is null.
// Nothing is placed yet; the first layout pass comes from FitToDesignSize.
void MainWindow::BuildControls() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);
    BuildSongLists(central);
    BuildQueue(central);
    BuildTransport(central);
    BuildVolume(central);
    BuildSearch(central);
    logo_ = new LogoArea(central);
    logo_->LogoPicture()->setToolTip(
        QStringLiteral("Visit the Zephorn web page for updates and information..."));
    logo_->Frame()->setToolTip(QStringLiteral("Zephorn is brought to you by the Zephorn team"));
    BuildHelp(central);
    BuildToolBar();

    // Options and Exit get no geometry here. PlaceControls places them by their object names.
    optionsButton_ = MakeButton("Options", "bbtnOptions",
                                "Change settings and Preferences for Zephorn...", central);
    exitButton_ = MakeButton("Exit", "bbtnExit", "Quit Zephorn...", central);

    // Both timers are only configured, not started. Their parent is the window, so they are
    // destroyed with it.
    playbackTick_ = new QTimer(this);
    playbackTick_->setObjectName(QStringLiteral("timer1"));
    playbackTick_->setInterval(200);
    queueRefreshTimer_ = new QTimer(this);
    queueRefreshTimer_->setObjectName(QStringLiteral("Timer4"));
    queueRefreshTimer_->setInterval(200);

    // The design's sizes are outer sizes; FitToDesignSize makes the client area match them.
    const ControlSize start = ClientSizeOfOuter(kStartSize);
    // A provisional size only. FitToDesignSize replaces it once the real menu bar and tool bar
    // heights can be measured.
    resize(start.width, start.height + 60);
}

// Adds the measured chrome to the design's client sizes. For example, a start client size of
// 800x560 with 50 pixels of menu and tool bar gives 800x610. That size is then clipped to the
// screen, the window is centred on it, and the first layout pass starts.
void MainWindow::FitToDesignSize() {
    // What the menu bar and the tool bar take; known only once the window is laid out.
    const QSize chrome = size() - centralWidget()->size();
    const ControlSize start = ClientSizeOfOuter(kStartSize);
    const ControlSize least = ClientSizeOfOuter(kMinimumSize);
    QSize startSize(start.width + chrome.width(), start.height + chrome.height());
    QSize leastSize(least.width + chrome.width(), least.height + chrome.height());
    // screen() can be null. In that case the sizes stay unclipped and the window is not moved.
    if (const QScreen* screen = this->screen()) {
        // Never larger than the screen's free area, frame and caption included: at a large scale
        // factor the design's pixels are more than some screens have. Before the window manager
        // has framed the window, its frame is taken to be the design's border and caption.
        const QSize frame = (frameGeometry().size() - size())
                                .expandedTo(QSize(kWindowFrame.width, kWindowFrame.height));
        const QRect free = screen->availableGeometry();
        // The room left for the window itself once its frame is taken off the free area.
        const QSize room = free.size() - frame;
        // boundedTo takes the smaller value per dimension. For example, 1000x800 against a room of
        // 1366x700 becomes 1000x700. The minimum size is clipped the same way, so setMinimumSize
        // never demands more than the screen offers.
        startSize = startSize.boundedTo(room);
        leastSize = leastSize.boundedTo(room);
        // The rectangle includes the frame, so it is the frame that gets centred. move() then
        // places the frame's top-left corner.
        QRect outer(QPoint(), startSize + frame);
        outer.moveCenter(free.center()); // centred on the desktop
        move(outer.topLeft());
    }
    setMinimumSize(leastSize);
    // The pass at the start size is the window's first: the logo fits the queue's design height.
    queueHeight_ = kDesignQueueHeight;
    const QSize before = size();
    resize(startSize);
    // resize() to an unchanged size produces no resize, so the first layout pass is run here
    // directly in that case.
    if (size() == before) {
        PlaceControls();
    }
}

// The order is required. The two QTimers must exist before their QtSearchTimer wrappers, and the
// wrappers before SongSearch, which receives references to them. search_ must exist before the
// results view, which is built on search_->Results().
void MainWindow::BuildSearch(QWidget* central) {
    searchHintLabel_ =
        MakeLabel("Type in a song or artist to search for...", "lblSearchInfo", central);
    searchHintLabel_->setToolTip(
        QStringLiteral("Enter the word you are searching for in the box below..."));
    searchCaption_ = MakeLabel("Search For: ", "lblSearch", central);
    searchCaption_->setToolTip(QStringLiteral("Zephorn can search for artist names or song names. "
                                              "They do not have to be whole words..."));
    searchEdit_ = new QLineEdit(central);
    searchEdit_->setObjectName(QStringLiteral("edSearch"));
    searchEdit_->setToolTip(
        QStringLiteral("Type in the name of an artist or name of a song to let zephorn search..."));
    clearSearchButton_ = MakeButton("Clear", "bbtnClear", "Clears the current search...", central);

    // One timer delays running a search, the other delays clearing it. Their intervals come from
    // SongSearch's constants and are not set here.
    searchRunTimer_ = new QTimer(this);
    searchRunTimer_->setObjectName(QStringLiteral("Timer2"));
    searchRunTimer_->setInterval(SongSearch::kSearchDelayMs);
    searchClearTimer_ = new QTimer(this);
    searchClearTimer_->setObjectName(QStringLiteral("Timer3"));
    searchClearTimer_->setInterval(SongSearch::kClearDelayMs);
    searchRun_ = std::make_unique<QtSearchTimer>(*searchRunTimer_);
    searchClear_ = std::make_unique<QtSearchTimer>(*searchClearTimer_);
    search_ = std::make_unique<SongSearch>(jukebox_.Songs(), jukebox_.Options(), jukebox_.Queue(),
                                           *searchRun_, *searchClear_);
    searchResultsView_ = new SongListView(search_->Results(), QStringLiteral("LBSearch"), central);
}

// Buttons for the files: playlists in and out, songs and folders in.
void MainWindow::BuildToolBar() {
    // The bar is neither movable nor floatable, so it stays at the top. Its height is part of the
    // chrome that FitToDesignSize measures.
    auto* bar = new QToolBar(QStringLiteral("Files"), this);
    bar->setObjectName(QStringLiteral("tbFiles"));
    bar->setMovable(false);
    bar->setFloatable(false);
    addToolBar(Qt::TopToolBarArea, bar);
    openPlaylistButton_ = MakeButton("Open Playlist", "btnOpenPlaylist",
                                     "Opens a playlist in place of the songs listed...", bar);
    savePlaylistButton_ = MakeButton("Save Playlist", "btnSavePlaylist",
                                     "Saves the songs listed as a playlist...", bar);
    openFileButton_ =
        MakeButton("Open File", "btnOpenFile", "Adds song files to the songs listed...", bar);
    addDirectoryButton_ =
        MakeButton("Add Directory", "btnAddDir",
                   "Lists the songs of a folder in place of the songs listed...", bar);
    // The buttons appear on the bar in this order, left to right.
    for (QPushButton* button :
         {openPlaylistButton_, savePlaylistButton_, openFileButton_, addDirectoryButton_}) {
        bar->addWidget(button);
    }
}

// Each view shows a different list taken from the library. The views' object names are the ones
// the layout formulas place.
void MainWindow::BuildSongLists(QWidget* central) {
    Library& songs = jukebox_.Songs();
    songListView_ = new SongListView(songs.SongsByName(), QStringLiteral("LBFilename"), central);
    artistListView_ = new SongListView(songs.Artists(), QStringLiteral("lbArtist"), central);
    titleListView_ = new SongListView(songs.ArtistTitles(), QStringLiteral("lbTitle"), central);

    byArtistCaption_ = MakeLabel("Songs listed by artist", "lblSongs", central);
    songsCaption_ = MakeLabel("Songs:", "lblAvailableSongs", central);
    songsCaption_->setToolTip(QStringLiteral("List of available songs to choose from..."));
    // Starts with empty text. PlaceControls positions it after its caption rather than by the
    // formulas.
    songCountLabel_ = MakeLabel("", "lblAvailSongs", central);
    songCountLabel_->setToolTip(QStringLiteral("Number of songs in the list..."));
    toggleListsButton_ = MakeButton("Toggle Lists", "bbtnToggle",
                                    "Sorts the Songlist by artist or by song...", central);
}

// The queue shows the library's queue list. Its move and delete buttons, and Random 5, all start
// disabled.
void MainWindow::BuildQueue(QWidget* central) {
    queueView_ = new SongListView(jukebox_.Songs().QueueList(), QStringLiteral("LBQueue"), central);
    queueView_->installEventFilter(this); // typed "+" and "-", and Delete with its modifiers
    queueCaption_ = MakeLabel("Queue:", "labQueue", central);
    queueCaption_->setFont(PixelFont(13, true));
    queueCaption_->setToolTip(
        QStringLiteral("Songs in the Queue will be played one after another..."));
    queueCountLabel_ = MakeLabel("", "lblQueueSize", central);
    moveUpButton_ =
        MakeGlyphButton(Glyph::Up, "bbtnUp",
                        "Moves the Selected Song Forward in the Queue...Hotkey = '+'", central);
    moveDownButton_ =
        MakeGlyphButton(Glyph::Down, "bbtnDown",
                        "Moves the selected song back in the Queue...Hotkey = '-'", central);
    deleteButton_ =
        MakeGlyphButton(Glyph::Delete, "bbtnDelete",
                        "Deletes the selected Song from the Queue... Hotkey = 'DEL'", central);
    random5Button_ =
        MakeButton("Random 5", "bbtnRandom5", "Randomly adds five songs to the Queue...", central);
    random5Button_->setEnabled(false);
}

// Play is the one glyph button enabled at creation, but it starts hidden. Pause, Stop and Skip
// stay disabled as MakeGlyphButton leaves them.
void MainWindow::BuildTransport(QWidget* central) {
    playButton_ = MakeGlyphButton(Glyph::Play, "bbtnPlay", "Click to start playing...", central);
    playButton_->setEnabled(true);
    playButton_->hide();
    pauseButton_ =
        MakeGlyphButton(Glyph::Pause, "bbtnPause", "Pauses the current Song...", central);
    stopButton_ = MakeGlyphButton(Glyph::Stop, "bbtnStop",
                                  "Stops songs playing and Clears the Playlist...", central);
    skipButton_ =
        MakeGlyphButton(Glyph::Skip, "bbtnSkip", "Skips the song currently playing...", central);

    // The label wraps its text, so its height depends on its width. PlaceControls hands that
    // dependence to the formulas through heightForWidth.
    nowPlayingLabel_ = MakeLabel("", "lblSongStatus", central);
    nowPlayingLabel_->setFont(PixelFont(32));
    nowPlayingLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    nowPlayingLabel_->setWordWrap(true);

    // The time labels and the progress bar are children of this panel. That is why PlaceControls
    // looks up controls with inTimePanel under timePanel_ rather than central.
    timePanel_ = new QFrame(central);
    timePanel_->setObjectName(QStringLiteral("panTimeRem"));
    timePanel_->hide();
    timeCaption_ = MakeLabel("Time Remaining:", "lblTimeRemaining", timePanel_);
    remainingTimeLabel_ =
        new ClickableLabel(QStringLiteral("na"), QStringLiteral("lblTimeRem"), timePanel_);
    elapsedTimeLabel_ =
        new ClickableLabel(QStringLiteral("na"), QStringLiteral("lblTimeElapsed"), timePanel_);
    // 19-pixel type where the caption fits its 144 pixels; smaller where this font is wider.
    QFont timeFont = PixelFont(19);
    // The size steps down one pixel at a time. For example, if the caption measures 160 pixels at
    // 19, the loop tries 18, 17 and so on until it fits in 144. It stops at 10 even if the caption
    // is still too wide.
    while (timeFont.pixelSize() > 10 &&
           QFontMetrics(timeFont).horizontalAdvance(QStringLiteral("Time Remaining:")) > 144) {
        timeFont.setPixelSize(timeFont.pixelSize() - 1);
    }
    // All three labels share the fitted size and start hidden along with their panel.
    for (QLabel* label : {timeCaption_, static_cast<QLabel*>(remainingTimeLabel_),
                          static_cast<QLabel*>(elapsedTimeLabel_)}) {
        label->setFont(timeFont);
        label->hide();
    }
    songProgressBar_ = new MouseBar(QStringLiteral("PosProgBar"), timePanel_);
    // The bar starts at the bottom of its range, one below zero.
    songProgressBar_->setRange(-1, 1000);
    songProgressBar_->setValue(-1);
    songProgressBar_->setToolTip(QStringLiteral("Progress of the current Song..."));
    songProgressBar_->hide();
}

// Both volume labels use the same bold 13-pixel font as the queue caption.
void MainWindow::BuildVolume(QWidget* central) {
    volumeCaption_ = MakeLabel("Volume:", "lblVolume", central);
    volumeCaption_->setFont(PixelFont(13, true));
    volumeLevelLabel_ = MakeLabel("100%", "lblVolumeLevel", central);
    volumeLevelLabel_->setFont(PixelFont(13, true));
    // Room for the widest value: a label sized to "80%" would cut off the "%" of "100%".
    volumeLevelLabel_->setMinimumSize(volumeLevelLabel_->sizeHint());
    volumeLevelLabel_->clear();
    volumeBar_ = new MouseBar(QStringLiteral("pbVolume"), central);
    // The volume bar covers whole percents from 0 to 100.
    volumeBar_->setRange(0, 100);
    volumeBar_->setToolTip(QStringLiteral("Click on this bar to adjust the volume..."));
    volumeArrows_ = new UpDownArrows(QStringLiteral("udVolume"), central);
}

void MainWindow::BuildMenu() {
    // Creates the action in its menu, names it and sets whether it starts enabled. Actions stored
    // in members can be connected later; the rest are reachable only through their menu.
    const auto add = [this](QMenu* menu, const char* caption, const char* name, bool enabled) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromUtf8(name));
        action->setEnabled(enabled);
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mFile"));
    newPlaylistAction_ = add(file, "&New Playlist", "mNewPlaylist", true);
    file->addSeparator();
    // This item is created disabled and its action is not kept in any member.
    add(file, "Open...", "Open1", false); // the start screen comes later
    openPlaylistAction_ = add(file, "Open &Playlist...", "mOpenPlaylist", true);
    openDirectoryAction_ = add(file, "Open &Directory...", "mOpenDirectory", true);
    addFilesAction_ = add(file, "Add &Files...", "mAddFiles", true);
    file->addSeparator();
    savePlaylistAction_ = add(file, "&Save Playlist...", "mSavePlaylist", true);
    file->addSeparator();
    exitAction_ = add(file, "E&xit", "mExit", true);

    QMenu* controls = menuBar()->addMenu(QStringLiteral("&Controls"));
    controls->setObjectName(QStringLiteral("mControls"));
    // All Controls and Queue items start disabled.
    playAction_ = add(controls, "&Play", "mPlay", false);
    stopAction_ = add(controls, "&Stop", "mStop", false);
    pauseAction_ = add(controls, "Pa&use", "mPause", false);
    skipAction_ = add(controls, "S&kip", "mSkip", false);
    random5Action_ = add(controls, "&Random 5", "mRandom5", false);

    QMenu* queue = menuBar()->addMenu(QStringLiteral("&Queue"));
    queue->setObjectName(QStringLiteral("mQueue"));
    removeSongAction_ = add(queue, "&Remove Song", "mRemoveSong", false);
    moveUpAction_ = add(queue, "Move &Up", "mMoveUp", false);
    moveDownAction_ = add(queue, "Move &Down", "mMoveDown", false);

    // Tools and help arrive with their windows; until then their items are there, disabled.
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mTools"));
    add(tools, "&Options...", "Options2", false);
    add(tools, "ID3 &Tag Editor...", "mTagEditor", false);
    add(tools, "Generate &HTML Playlist...", "GenerateHTMLPlaylist1", false);
    add(tools, "Show Windows &Mixer", "mMixer", false);
    QAction* lock = add(tools, "&Lock Options", "mLock", false);
    // The lock item is a checkable toggle, though it starts disabled like the rest of Tools.
    lock->setCheckable(true);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mHelp"));
    add(help, "&Zephorn Help...", "mZephornHelp", false);
    add(help, "&About Zephorn...", "mAboutZephorn", false);
}

// One layout pass: the formulas decide, the controls follow.
void MainWindow::PlaceControls(bool keepMessage) {
    QWidget* central = centralWidget();
    if (!central || !search_) {
        return;
    }
    // A control's size is its size hint, never smaller than its minimum size.
    const auto sizeOf = [](const QWidget* w) {
        const QSize hint = w->sizeHint().expandedTo(w->minimumSize());
        return ControlSize{hint.width(), hint.height()};
    };
    // The formulas work in outer (window) sizes, so the central widget's client size is converted
    // back first.
    const ControlSize outer = OuterSizeOfClient({central->width(), central->height()});
    LayoutInput in;
    in.outerWidth = outer.width;
    in.outerHeight = outer.height;
    in.queueHeight = queueHeight_;
    // Only the width of this caption follows its text; its height is fixed at 13.
    in.lblSongs = {sizeOf(byArtistCaption_).width, 13};
    in.lblAvailableSongs = sizeOf(songsCaption_);
    in.labQueue = sizeOf(queueCaption_);
    in.lblQueueSize = sizeOf(queueCountLabel_);
    in.lblSearchInfo = sizeOf(searchHintLabel_);
    in.lblTimeRem = sizeOf(remainingTimeLabel_);
    in.lblTimeElapsed = sizeOf(elapsedTimeLabel_);
    in.lblVolume = sizeOf(volumeCaption_);
    in.lblVolumeLevel = sizeOf(volumeLevelLabel_);
    in.songStatusVisible = nowPlayingLabel_->isVisible();
    // Callbacks rather than fixed heights, so the formulas can ask for the height of the wrapped
    // text at any width they try.
    in.songStatusHeightAt = [this](int width) { return nowPlayingLabel_->heightForWidth(width); };
    in.helpHeightAt = [this](int width) { return helpLabel_->heightForWidth(width); };
    // A message is kept only if the caller asks for that and the logo area is showing one.
    in.keepStatusMessage = keepMessage && logo_->MessageShown();

    const MainWindowLayout layout = LayoutMainWindow(in);
    queueHeight_ = layout.LBQueue.height; // the next pass fits the logo to it
    // Each placed name is looked up under its parent. A name with no matching widget is skipped
    // without error.
    for (const PlacedControl& placed : PlacedControls(layout)) {
        QWidget* parent = placed.inTimePanel ? timePanel_ : central;
        auto* control = parent->findChild<QWidget*>(
            QString::fromLatin1(placed.name.data(), placed.name.size()));
        if (control) {
            const ControlRect& r = placed.rect;
            control->setGeometry(r.left, r.top, r.width, r.height);
        }
    }
    // findChild searches recursively by default, so these lookups under central also reach the
    // time panel's children. Hiding is applied before showing.
    for (const std::string_view name : HiddenControls(layout)) {
        if (auto* control =
                central->findChild<QWidget*>(QString::fromLatin1(name.data(), name.size()))) {
            control->hide();
        }
    }
    for (const std::string_view name : ShownControls(layout)) {
        if (auto* control =
                central->findChild<QWidget*>(QString::fromLatin1(name.data(), name.size()))) {
            control->show();
        }
    }
    // The help is hidden only in the narrow layout. A wide layout leaves its visibility unchanged.
    if (!layout.wide) {
        help_.Hide();
    }
    // The song count is not placed by the formulas: it follows its caption.
    songCountLabel_->setGeometry(layout.lblAvailableSongs.right() + 2, layout.lblAvailableSongs.top,
                                 60, layout.lblAvailableSongs.height);
}

} // namespace zephorn
