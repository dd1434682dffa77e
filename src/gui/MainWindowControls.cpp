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

QPushButton* MakeGlyphButton(Glyph glyph, const char* name, const char* hint, QWidget* parent) {
    QPushButton* button = MakeButton("", name, hint, parent);
    button->setIcon(GlyphIcon(glyph));
    button->setEnabled(false);
    return button;
}

QFont PixelFont(int pixels, bool bold = false) {
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

void TMainForm::BuildControls() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);
    BuildSongLists(central);
    BuildQueue(central);
    BuildTransport(central);
    BuildVolume(central);
    BuildSearch(central);
    logo_ = new LogoArea(central);
    logo_->imZXLogo()->setToolTip(
        QStringLiteral("Visit the Zephorn web page for updates and information..."));
    logo_->zxLogo()->setToolTip(QStringLiteral("Zephorn is brought to you by the Zephorn team"));
    BuildHelp(central);
    BuildToolBar();

    bbtnOptions_ = MakeButton("Options", "bbtnOptions",
                              "Change settings and Preferences for Zephorn...", central);
    bbtnOptions_->setEnabled(false); // the options dialog is not there yet
    bbtnExit_ = MakeButton("Exit", "bbtnExit", "Quit Zephorn...", central);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("timer1"));
    timer1_->setInterval(200);
    Timer4_ = new QTimer(this);
    Timer4_->setObjectName(QStringLiteral("Timer4"));
    Timer4_->setInterval(200);

    // The design's sizes are outer sizes; FitToDesignSize makes the client area match them.
    const ControlSize start = ClientSizeOfOuter(kStartSize);
    resize(start.width, start.height + 60);
}

void TMainForm::FitToDesignSize() {
    // What the menu bar and the tool bar take; known only once the window is laid out.
    const QSize chrome = size() - centralWidget()->size();
    const ControlSize start = ClientSizeOfOuter(kStartSize);
    const ControlSize least = ClientSizeOfOuter(kMinimumSize);
    QSize startSize(start.width + chrome.width(), start.height + chrome.height());
    QSize leastSize(least.width + chrome.width(), least.height + chrome.height());
    if (const QScreen* screen = this->screen()) {
        // Never larger than the screen's free area, frame and caption included: at a large scale
        // factor the design's pixels are more than some screens have. Before the window manager
        // has framed the window, its frame is taken to be the design's border and caption.
        const QSize frame = (frameGeometry().size() - size())
                                .expandedTo(QSize(kWindowFrame.width, kWindowFrame.height));
        const QRect free = screen->availableGeometry();
        const QSize room = free.size() - frame;
        startSize = startSize.boundedTo(room);
        leastSize = leastSize.boundedTo(room);
        QRect outer(QPoint(), startSize + frame);
        outer.moveCenter(free.center()); // centred on the desktop
        move(outer.topLeft());
    }
    setMinimumSize(leastSize);
    // The pass at the start size is the window's first: the logo fits the queue's design height.
    queueHeight_ = kDesignQueueHeight;
    const QSize before = size();
    resize(startSize);
    if (size() == before) {
        PlaceControls();
    }
}

void TMainForm::BuildSearch(QWidget* central) {
    lblSearchInfo_ =
        MakeLabel("Type in a song or artist to search for...", "lblSearchInfo", central);
    lblSearchInfo_->setToolTip(
        QStringLiteral("Enter the word you are searching for in the box below..."));
    lblSearch_ = MakeLabel("Search For: ", "lblSearch", central);
    lblSearch_->setToolTip(QStringLiteral("Zephorn can search for artist names or song names. "
                                          "They do not have to be whole words..."));
    edSearch_ = new QLineEdit(central);
    edSearch_->setObjectName(QStringLiteral("edSearch"));
    edSearch_->setToolTip(
        QStringLiteral("Type in the name of an artist or name of a song to let zephorn search..."));
    bbtnClear_ = MakeButton("Clear", "bbtnClear", "Clears the current search...", central);

    Timer2_ = new QTimer(this);
    Timer2_->setObjectName(QStringLiteral("Timer2"));
    Timer2_->setInterval(SongSearch::kSearchDelayMs);
    Timer3_ = new QTimer(this);
    Timer3_->setObjectName(QStringLiteral("Timer3"));
    Timer3_->setInterval(SongSearch::kClearDelayMs);
    searchTimer_ = std::make_unique<QtSearchTimer>(*Timer2_);
    clearTimer_ = std::make_unique<QtSearchTimer>(*Timer3_);
    search_ = std::make_unique<SongSearch>(jukebox_.Songs(), jukebox_.Options(), jukebox_.Queue(),
                                           *searchTimer_, *clearTimer_);
    LBSearch_ = new SongListView(search_->LBSearch(), QStringLiteral("LBSearch"), central);
}

// Buttons for the files: playlists in and out, songs and folders in.
void TMainForm::BuildToolBar() {
    auto* bar = new QToolBar(QStringLiteral("Files"), this);
    bar->setObjectName(QStringLiteral("tbFiles"));
    bar->setMovable(false);
    bar->setFloatable(false);
    addToolBar(Qt::TopToolBarArea, bar);
    btnOpenPlaylist_ = MakeButton("Open Playlist", "btnOpenPlaylist",
                                  "Opens a playlist in place of the songs listed...", bar);
    btnSavePlaylist_ = MakeButton("Save Playlist", "btnSavePlaylist",
                                  "Saves the songs listed as a playlist...", bar);
    btnOpenFile_ =
        MakeButton("Open File", "btnOpenFile", "Adds song files to the songs listed...", bar);
    btnAddDir_ = MakeButton("Add Directory", "btnAddDir",
                            "Lists the songs of a folder in place of the songs listed...", bar);
    for (QPushButton* button : {btnOpenPlaylist_, btnSavePlaylist_, btnOpenFile_, btnAddDir_}) {
        bar->addWidget(button);
    }
}

void TMainForm::BuildSongLists(QWidget* central) {
    Library& songs = jukebox_.Songs();
    LBFilename_ = new SongListView(songs.LBFilename(), QStringLiteral("LBFilename"), central);
    lbArtist_ = new SongListView(songs.lbArtist(), QStringLiteral("lbArtist"), central);
    lbTitle_ = new SongListView(songs.lbTitle(), QStringLiteral("lbTitle"), central);

    lblSongs_ = MakeLabel("Songs listed by artist", "lblSongs", central);
    lblAvailableSongs_ = MakeLabel("Songs:", "lblAvailableSongs", central);
    lblAvailableSongs_->setToolTip(QStringLiteral("List of available songs to choose from..."));
    lblAvailSongs_ = MakeLabel("", "lblAvailSongs", central);
    lblAvailSongs_->setToolTip(QStringLiteral("Number of songs in the list..."));
    bbtnToggle_ = MakeButton("Toggle Lists", "bbtnToggle",
                             "Sorts the Songlist by artist or by song...", central);
}

void TMainForm::BuildQueue(QWidget* central) {
    LBQueue_ = new SongListView(jukebox_.Songs().LBQueue(), QStringLiteral("LBQueue"), central);
    LBQueue_->installEventFilter(this); // typed "+" and "-", and Delete with its modifiers
    labQueue_ = MakeLabel("Queue:", "labQueue", central);
    labQueue_->setFont(PixelFont(13, true));
    labQueue_->setToolTip(QStringLiteral("Songs in the Queue will be played one after another..."));
    lblQueueSize_ = MakeLabel("", "lblQueueSize", central);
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
    bbtnRandom5_->setEnabled(false);
}

void TMainForm::BuildTransport(QWidget* central) {
    bbtnPlay_ = MakeGlyphButton(Glyph::Play, "bbtnPlay", "Click to start playing...", central);
    bbtnPlay_->setEnabled(true);
    bbtnPlay_->hide();
    bbtnPause_ = MakeGlyphButton(Glyph::Pause, "bbtnPause", "Pauses the current Song...", central);
    bbtnStop_ = MakeGlyphButton(Glyph::Stop, "bbtnStop",
                                "Stops songs playing and Clears the Playlist...", central);
    bbtnSkip_ =
        MakeGlyphButton(Glyph::Skip, "bbtnSkip", "Skips the song currently playing...", central);

    lblSongStatus_ = MakeLabel("", "lblSongStatus", central);
    lblSongStatus_->setFont(PixelFont(32));
    lblSongStatus_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblSongStatus_->setWordWrap(true);

    panTimeRem_ = new QFrame(central);
    panTimeRem_->setObjectName(QStringLiteral("panTimeRem"));
    panTimeRem_->hide();
    lblTimeRemaining_ = MakeLabel("Time Remaining:", "lblTimeRemaining", panTimeRem_);
    lblTimeRem_ =
        new ClickableLabel(QStringLiteral("na"), QStringLiteral("lblTimeRem"), panTimeRem_);
    lblTimeElapsed_ =
        new ClickableLabel(QStringLiteral("na"), QStringLiteral("lblTimeElapsed"), panTimeRem_);
    // 19-pixel type where the caption fits its 144 pixels; smaller where this font is wider.
    QFont timeFont = PixelFont(19);
    while (timeFont.pixelSize() > 10 &&
           QFontMetrics(timeFont).horizontalAdvance(QStringLiteral("Time Remaining:")) > 144) {
        timeFont.setPixelSize(timeFont.pixelSize() - 1);
    }
    for (QLabel* label : {lblTimeRemaining_, static_cast<QLabel*>(lblTimeRem_),
                          static_cast<QLabel*>(lblTimeElapsed_)}) {
        label->setFont(timeFont);
        label->hide();
    }
    PosProgBar_ = new MouseBar(QStringLiteral("PosProgBar"), panTimeRem_);
    PosProgBar_->setRange(-1, 1000);
    PosProgBar_->setValue(-1);
    PosProgBar_->setToolTip(QStringLiteral("Progress of the current Song..."));
    PosProgBar_->hide();
}

void TMainForm::BuildVolume(QWidget* central) {
    lblVolume_ = MakeLabel("Volume:", "lblVolume", central);
    lblVolume_->setFont(PixelFont(13, true));
    lblVolumeLevel_ = MakeLabel("100%", "lblVolumeLevel", central);
    lblVolumeLevel_->setFont(PixelFont(13, true));
    // Room for the widest value: a label sized to "80%" would cut off the "%" of "100%".
    lblVolumeLevel_->setMinimumSize(lblVolumeLevel_->sizeHint());
    lblVolumeLevel_->clear();
    pbVolume_ = new MouseBar(QStringLiteral("pbVolume"), central);
    pbVolume_->setRange(0, 100);
    pbVolume_->setToolTip(QStringLiteral("Click on this bar to adjust the volume..."));
    udVolume_ = new UpDownArrows(QStringLiteral("udVolume"), central);
}

void TMainForm::BuildMenu() {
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
    add(file, "Open...", "Open1", false); // the start screen comes later
    mOpenPlaylist_ = add(file, "Open &Playlist...", "mOpenPlaylist", true);
    mOpenDirectory_ = add(file, "Open &Directory...", "mOpenDirectory", true);
    mAddFiles_ = add(file, "Add &Files...", "mAddFiles", true);
    file->addSeparator();
    mSavePlaylist_ = add(file, "&Save Playlist...", "mSavePlaylist", true);
    file->addSeparator();
    mExit_ = add(file, "E&xit", "mExit", true);

    QMenu* controls = menuBar()->addMenu(QStringLiteral("&Controls"));
    controls->setObjectName(QStringLiteral("mControls"));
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

    // Tools and help arrive with their windows; until then their items are there, disabled.
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mTools"));
    add(tools, "&Options...", "Options2", false);
    add(tools, "ID3 &Tag Editor...", "mTagEditor", false);
    add(tools, "Generate &HTML Playlist...", "GenerateHTMLPlaylist1", false);
    add(tools, "Show Windows &Mixer", "mMixer", false);
    QAction* lock = add(tools, "&Lock Options", "mLock", false);
    lock->setCheckable(true);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mHelp"));
    add(help, "&Zephorn Help...", "mZephornHelp", false);
    add(help, "&About Zephorn...", "mAboutZephorn", false);
}

// One layout pass: the formulas decide, the controls follow.
void TMainForm::PlaceControls(bool keepMessage) {
    QWidget* central = centralWidget();
    if (!central || !search_) {
        return;
    }
    const auto sizeOf = [](const QWidget* w) {
        const QSize hint = w->sizeHint().expandedTo(w->minimumSize());
        return ControlSize{hint.width(), hint.height()};
    };
    const ControlSize outer = OuterSizeOfClient({central->width(), central->height()});
    LayoutInput in;
    in.outerWidth = outer.width;
    in.outerHeight = outer.height;
    in.queueHeight = queueHeight_;
    in.lblSongs = {sizeOf(lblSongs_).width, 13};
    in.lblAvailableSongs = sizeOf(lblAvailableSongs_);
    in.labQueue = sizeOf(labQueue_);
    in.lblQueueSize = sizeOf(lblQueueSize_);
    in.lblSearchInfo = sizeOf(lblSearchInfo_);
    in.lblTimeRem = sizeOf(lblTimeRem_);
    in.lblTimeElapsed = sizeOf(lblTimeElapsed_);
    in.lblVolume = sizeOf(lblVolume_);
    in.lblVolumeLevel = sizeOf(lblVolumeLevel_);
    in.songStatusVisible = lblSongStatus_->isVisible();
    in.songStatusHeightAt = [this](int width) { return lblSongStatus_->heightForWidth(width); };
    in.helpHeightAt = [this](int width) { return lblHelp_->heightForWidth(width); };
    in.keepStatusMessage = keepMessage && logo_->MessageShown();

    const MainWindowLayout layout = LayoutMainWindow(in);
    queueHeight_ = layout.LBQueue.height; // the next pass fits the logo to it
    for (const PlacedControl& placed : PlacedControls(layout)) {
        QWidget* parent = placed.inTimePanel ? panTimeRem_ : central;
        auto* control = parent->findChild<QWidget*>(
            QString::fromLatin1(placed.name.data(), placed.name.size()));
        if (control) {
            const ControlRect& r = placed.rect;
            control->setGeometry(r.left, r.top, r.width, r.height);
        }
    }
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
    if (!layout.wide) {
        help_.Hide();
    }
    // The song count is not placed by the formulas: it follows its caption.
    lblAvailSongs_->setGeometry(layout.lblAvailableSongs.right() + 2, layout.lblAvailableSongs.top,
                                60, layout.lblAvailableSongs.height);
}

} // namespace zephorn
