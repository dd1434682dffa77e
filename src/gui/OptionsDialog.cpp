/*
 * Lets the user edit the program's settings on six tab pages, built once in the constructor and
 * refilled from the editor's current values on each programmatic show. OK and Apply gather every
 * control into an OptionsValues with ControlValues and pass it to editor_.Save inside Guarded.
 * Cancel calls editor_.Cancel, and Reset shows editor_.Defaults and flags the next save. Check
 * boxes are kept in checkBoxes_ by object name, which the kOptionCheckBoxes and
 * kDependentCheckBoxes tables look up, so every page must be built before those tables are read.
 * Separately, the hover_ table maps widgets to Hover records; the event filter turns mouse
 * movement into caption colouring and the text of each page's information panel.
 */
#include "gui/OptionsDialog.h"

#include "base/TextCodec.h"
#include "core/settings/OptionsLock.h"
#include "core/settings/PasswordEntry.h"
#include "core/settings/PlaylistAssociation.h"
#include "core/settings/SettingsFile.h"
#include "gui/ErrorReport.h"
#include "gui/Widgets.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zephorn {

namespace {

// The design size. The constructor widens it when the controls or tab captions need more room.
constexpr int kWidth = 341;
constexpr int kHeight = 359;
// The smallest size the user may shrink the window to, on each side.
constexpr int kSmallest = 100;
// The upper bound on each side. The constructor raises its width when the tab bar alone needs
// more.
constexpr int kLargest = 500;
// Index 5 is Lock Options, the sixth tab added in BuildControls.
constexpr int kLockPage = 5; // in front the first time the dialog opens

// The default MessageReporter. It is a modal box with a single OK button, so the caller waits
// until it is dismissed.
void ShowMessageBox(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Zephorn 3.0"), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

// The default ColourChooser. Cancelling the colour dialog yields an invalid colour, which becomes
// nullopt, so onColourClicked leaves the colour as it was.
std::optional<QColor> AskForColour(QWidget* parent, QColor initial) {
    const QColor colour = QColorDialog::getColor(initial, parent, QStringLiteral("Color"));
    return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
}

// Every object name, caption and hint text in this file passes through here as UTF-8.
QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Red in the lowest byte, then green, then blue: the settings' colour integers.
std::int32_t ColourInteger(QColor colour) {
    // For example, red 0x12, green 0x34 and blue 0x56 give 0x00563412. The top byte is always
    // zero, so the result is never negative.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(colour.red()) |
                                     (static_cast<std::uint32_t>(colour.green()) << 8) |
                                     (static_cast<std::uint32_t>(colour.blue()) << 16));
}

// Works on a copy, so the widget's own font is left untouched until the caller sets the result.
QFont PointFont(const QFont& base, int points, bool bold = false) {
    QFont font = base;
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// The type here is larger than the pixel sizes the dialog was drawn for: the layouts stay tight.
void Tighten(QBoxLayout* layout) {
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
}

// An information panel: a word-wrapped label, centred vertically, empty until the mouse moves
// over a control of its page.
QLabel* MakePanel(const char* name, int points, Qt::Alignment horizontal, QGroupBox* group) {
    // The new layout is installed on the group, so each group passed in must not have a layout
    // yet. The panel is owned by the group.
    auto* panel = new QLabel(group);
    panel->setObjectName(Text(name));
    panel->setWordWrap(true);
    panel->setAlignment(horizontal | Qt::AlignVCenter);
    panel->setFont(PointFont(panel->font(), points));
    auto* layout = new QVBoxLayout(group);
    Tighten(layout);
    layout->addWidget(panel);
    return panel;
}

// The object name matters: BuildHover finds "gbView", "gbScroll", "gbBehav" and "gbSearch" by name
// with findChild.
QGroupBox* MakeGroup(const char* name, const char* caption, QWidget* parent) {
    auto* group = new QGroupBox(Text(caption), parent);
    group->setObjectName(Text(name));
    return group;
}

// Created without a parent; addTab later takes it into the tab widget.
QWidget* MakePage(const char* name) {
    auto* page = new QWidget;
    page->setObjectName(Text(name));
    return page;
}

} // namespace

// The order matters. Controls must exist before BuildHover maps them, and both must exist before
// the window is measured. The values are loaded here and again by showEvent on every programmatic
// show.
OptionsDialog::OptionsDialog(Settings& settings, const SettingsFile& file, OptionsLock& lock,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      settings_(settings), editor_(settings, file, lock), reporter_(ShowMessageBox),
      chooseColour_(AskForColour), runner_(std::make_unique<ProcessRunner>()),
      programPath_(PathBytes(QCoreApplication::applicationFilePath())) {
    setObjectName(QStringLiteral("TOptionsForm"));
    setWindowTitle(QStringLiteral("Options"));
    BuildControls();
    BuildHover();
    // The design's size, or what the controls and the six tab captions need in this desktop's
    // type when that is more; the largest size gives way too, so that no caption is cut or
    // scrolled out of the tab bar.
    ensurePolished();
    pages_->tabBar()->ensurePolished(); // measured in the type it will be drawn in
    // The layout's minimum size, widened to the tab bar's preferred width plus 16 pixels of
    // margin.
    const QSize needed =
        layout()->minimumSize().expandedTo(QSize(pages_->tabBar()->sizeHint().width() + 16, 0));
    // Normally 500×500. If the tab bar needs 560 pixels, this becomes 560×500.
    const QSize largest = QSize(kLargest, kLargest).expandedTo(QSize(needed.width(), 0));
    // For example, if 420×300 is needed, the window opens at 420×359: the larger of each side
    // against 341×359, then bounded by 500×500.
    resize(QSize(kWidth, kHeight).expandedTo(needed).boundedTo(largest));
    // Shrinking below what the controls need is allowed; the tab bar then uses its scroll buttons.
    setMinimumSize(kSmallest, kSmallest);
    setMaximumSize(largest);
    // Set only here, so later shows keep whichever tab the user left in front.
    pages_->setCurrentIndex(kLockPage);
    ShowValues(editor_.Current());
}

OptionsDialog::~OptionsDialog() = default;

// An empty function falls back to the message box, so reporter_ is never empty.
void OptionsDialog::SetMessageReporter(MessageReporter reporter) {
    reporter_ = reporter ? std::move(reporter) : MessageReporter(ShowMessageBox);
}

// An empty function falls back to the colour dialog, so chooseColour_ is never empty.
void OptionsDialog::SetColourChooser(ColourChooser chooser) {
    chooseColour_ = chooser ? std::move(chooser) : ColourChooser(AskForColour);
}

// A null runner is replaced with a new ProcessRunner, so runner_ is never null when
// onAssociateClicked dereferences it.
void OptionsDialog::SetCommandRunner(std::unique_ptr<CommandRunner> runner) {
    runner_ = runner ? std::move(runner) : std::make_unique<ProcessRunner>();
}

// The order in which tabs are added fixes the indices used elsewhere: page(2) is Behaviour,
// page(4) is Files and page(5) is Lock Options, matching kLockPage.
void OptionsDialog::BuildControls() {
    titleLabel_ = new QLabel(QStringLiteral("Zephorn Options:"), this);
    titleLabel_->setObjectName(QStringLiteral("lblZXOptions"));
    titleLabel_->setFont(PointFont(titleLabel_->font(), 14, true));
    titleLabel_->setToolTip(
        QStringLiteral("Here you can configure Zephorn to the way you like it..."));

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pcOptions"));
    pages_->addTab(BuildViewPage(), QStringLiteral("View Options"));
    pages_->addTab(BuildScrollPage(), QStringLiteral("Scroll Options"));
    pages_->addTab(BuildBehaviourPage(), QStringLiteral("Behaviour"));
    pages_->addTab(BuildSearchPage(), QStringLiteral("Search"));
    pages_->addTab(BuildFilesPage(), QStringLiteral("Files"));
    pages_->addTab(BuildLockPage(), QStringLiteral("Lock Options"));
    pages_->setUsesScrollButtons(true); // only in a window made narrower than it opens

    const auto button = [this](const char* caption, const char* name, const char* hint) {
        auto* b = new QPushButton(Text(caption), this);
        b->setObjectName(Text(name));
        b->setToolTip(Text(hint));
        // None of the four buttons becomes the default button when it takes focus.
        b->setAutoDefault(false);
        // Room for the caption, not the style's wider minimum: the four share one row.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);
        return b;
    };
    okButton_ = button("OK", "bbtnOK", "Save changes and exit options screen...");
    cancelButton_ = button("Cancel", "bbtnCancel", "Cancel changes and return to Main Window...");
    applyButton_ = button("Apply", "bbtnApply", "Apply changes, but keep options screen open...");
    resetButton_ = button("Reset Defaults", "bbtnReset", "Sets Up Zephorn with Default Options...");
    // Each button goes to its own slot. Only OK and Cancel hide the dialog, and OK hides it only
    // after a successful save.
    connect(okButton_, &QPushButton::clicked, this, &OptionsDialog::onOkClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &OptionsDialog::onCancelClicked);
    connect(applyButton_, &QPushButton::clicked, this, &OptionsDialog::onApplyClicked);
    connect(resetButton_, &QPushButton::clicked, this, &OptionsDialog::onResetClicked);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    for (QPushButton* b : {okButton_, cancelButton_, applyButton_, resetButton_}) {
        buttons->addWidget(b);
    }
    // The tab widget gets stretch factor 1, so extra height goes to the pages rather than the
    // title or the button row.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(titleLabel_);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);

    // This must run after all six pages exist: checkBoxes_.value gives a null pointer for a name
    // that has not been registered yet. Each master's toggle re-evaluates every dependant.
    for (const DependentCheckBox& box : kDependentCheckBoxes) {
        connect(checkBoxes_.value(Text(box.master)), &QCheckBox::toggled, this,
                &OptionsDialog::UpdateDependants);
    }
}

QWidget* OptionsDialog::BuildViewPage() {
    QWidget* page = MakePage("tsView");
    QGroupBox* group = MakeGroup("gbView", "These options control how Zephorn looks", page);
    // Registers each box in checkBoxes_ under its object name, which ShowValues, ControlValues and
    // UpdateDependants use to find it.
    const auto check = [this, group](const char* name, const char* caption) {
        auto* box = new QCheckBox(Text(caption), group);
        box->setObjectName(Text(name));
        checkBoxes_.insert(Text(name), box);
        return box;
    };
    auto* column = new QVBoxLayout(group);
    Tighten(column);
    column->addWidget(check("chkDoNotShow", "Do Not Show Splash Screen on Startup"));
    column->addWidget(check("chkSortByArtist", "Sort By Artist"));
    column->addWidget(check("chkShowHelp", "Show Rollover Help"));

    colourLabel_ = new QLabel(QStringLiteral("Highlight Color"), group);
    colourLabel_->setObjectName(QStringLiteral("lblHighlightColor"));
    // The swatch has no text. It shows colour_ through its Window palette colour, set by
    // ShowColour, which is why it fills its background.
    swatch_ = new ClickableLabel(QString(), QStringLiteral("lblCol"), group);
    swatch_->setFixedSize(33, 17);
    swatch_->setAutoFillBackground(true);
    swatch_->setFrameShape(QFrame::Box);
    swatch_->setCursor(Qt::PointingHandCursor);
    swatch_->setToolTip(
        QStringLiteral("This is the colour that will be used for rollover effects etc..."));
    // Clicking the swatch opens the colour chooser.
    connect(swatch_, &ClickableLabel::clicked, this, &OptionsDialog::onColourClicked);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(colourLabel_);
    colourRow->addWidget(swatch_);
    colourRow->addStretch();
    column->addLayout(colourRow);

    // Both radio buttons share this group as parent, which makes them exclusive with each other
    // and not with the search page's buttons.
    QGroupBox* timeView = MakeGroup("radTimeView", "Time View", group);
    timeView->setToolTip(
        QStringLiteral("Select View to be \"Time Remaining\" or \"Time Elapsed\"..."));
    timeRemaining_ = new QRadioButton(QStringLiteral("Time Remaining"), timeView);
    timeRemaining_->setObjectName(QStringLiteral("radTimeRemaining"));
    timeElapsed_ = new QRadioButton(QStringLiteral("Time Elapsed"), timeView);
    timeElapsed_->setObjectName(QStringLiteral("radTimeElapsed"));
    auto* timeRow = new QHBoxLayout(timeView);
    Tighten(timeRow);
    timeRow->addWidget(timeRemaining_);
    timeRow->addWidget(timeElapsed_);
    column->addWidget(timeView);

    // The information group gets stretch factor 1, so it takes the page's spare height.
    QGroupBox* info = MakeGroup("gbInfo", "", page);
    viewInfo_ = MakePanel("lblViewInfo", 10, Qt::AlignLeft, info);
    auto* layout = new QVBoxLayout(page);
    Tighten(layout);
    layout->addWidget(group);
    layout->addWidget(info, 1);
    return page;
}

QWidget* OptionsDialog::BuildScrollPage() {
    QWidget* page = MakePage("tsScroll");
    QGroupBox* group = MakeGroup("gbScroll", "", page);
    auto* column = new QVBoxLayout(group);
    Tighten(column);
    for (const auto& [name, caption] : {std::pair{"chkScrollingTitles", "Interactive TitleBars"},
                                        {"chkScrollInTaskbar", "Scrolling Titles in Taskbar"},
                                        {"chkMainScroll", "Scrolling Titles in Main Window"}}) {
        auto* box = new QCheckBox(Text(caption), group);
        box->setObjectName(Text(name));
        checkBoxes_.insert(Text(name), box);
        column->addWidget(box);
    }
    // The two scrolling options are indented under Interactive TitleBars.
    checkBoxes_.value(QStringLiteral("chkScrollInTaskbar"))->setContentsMargins(16, 0, 0, 0);
    checkBoxes_.value(QStringLiteral("chkMainScroll"))->setContentsMargins(16, 0, 0, 0);
    QGroupBox* info = MakeGroup("gbScrollInfo", "", page);
    scrollInfo_ = MakePanel("lblScrollInfo", 10, Qt::AlignLeft, info);
    auto* layout = new QVBoxLayout(page);
    Tighten(layout);
    layout->addWidget(group);
    layout->addWidget(info, 1);
    return page;
}

QWidget* OptionsDialog::BuildBehaviourPage() {
    QWidget* page = MakePage("tsBehaviour");
    QGroupBox* group = MakeGroup("gbBehav", "", page);
    auto* column = new QVBoxLayout(group);
    Tighten(column);

    queueSizeLabel_ = new QLabel(QStringLiteral("Queue Size:"), group);
    queueSizeLabel_->setObjectName(QStringLiteral("lblQueueSize"));
    queueSizeEdit_ = new QLineEdit(group);
    queueSizeEdit_->setObjectName(QStringLiteral("edQueueSize"));
    queueSizeEdit_->setFixedWidth(40);
    // Every change, typed or set from code, is checked; invalid text clears the field.
    connect(queueSizeEdit_, &QLineEdit::textChanged, this, &OptionsDialog::onQueueSizeChanged);
    songsLabel_ = new QLabel(QStringLiteral("Songs"), group);
    songsLabel_->setObjectName(QStringLiteral("lblSongs"));
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(queueSizeLabel_);
    sizeRow->addWidget(queueSizeEdit_);
    sizeRow->addWidget(songsLabel_);
    sizeRow->addStretch();
    column->addLayout(sizeRow);

    for (const auto& [name, caption] :
         {std::pair{"chkAllowDuplicates", "Allow Duplicate Songs"},
          {"chkAllowPlaylistDelete", "Allow Delete Songs from Playlist"},
          {"chkAllowQueueModification", "Allow Queue Modification"},
          {"chkAllowQueueDelete", "Allow Delete Songs From Queue"},
          {"chkAllowQueueShuffle", "Allow Shuffling in Queue"}}) {
        auto* box = new QCheckBox(Text(caption), group);
        box->setObjectName(Text(name));
        checkBoxes_.insert(Text(name), box);
        column->addWidget(box);
    }
    // The two that depend on "Allow Queue Modification" are indented beneath it.
    checkBoxes_.value(QStringLiteral("chkAllowQueueDelete"))->setContentsMargins(16, 0, 0, 0);
    checkBoxes_.value(QStringLiteral("chkAllowQueueShuffle"))->setContentsMargins(16, 0, 0, 0);

    QGroupBox* info = MakeGroup("gbBInfo", "", page);
    behaviourInfo_ = MakePanel("lblBInfo", 10, Qt::AlignLeft, info);
    auto* layout = new QVBoxLayout(page);
    Tighten(layout);
    layout->addWidget(group);
    layout->addWidget(info, 1);
    return page;
}

QWidget* OptionsDialog::BuildSearchPage() {
    QWidget* page = MakePage("tsSearch");
    QGroupBox* group = MakeGroup("gbSearch", "Search Type", page);
    auto* column = new QVBoxLayout(group);
    Tighten(column);
    // The three buttons share the group as parent, so exactly one can be checked once ShowValues
    // has run.
    wholeButton_ = new QRadioButton(QStringLiteral("Whole Words"), group);
    wholeButton_->setObjectName(QStringLiteral("radWhole"));
    partialButton_ = new QRadioButton(QStringLiteral("Whole / Partial Words"), group);
    partialButton_->setObjectName(QStringLiteral("radPartial"));
    intelligentButton_ = new QRadioButton(QStringLiteral("Intelligent"), group);
    intelligentButton_->setObjectName(QStringLiteral("radIntelligent"));
    for (QRadioButton* b : {wholeButton_, partialButton_, intelligentButton_}) {
        column->addWidget(b);
    }
    QGroupBox* info = MakeGroup("gbSearchInfo", "", page);
    searchInfo_ = MakePanel("lblInfo", 10, Qt::AlignLeft, info);
    auto* layout = new QVBoxLayout(page);
    Tighten(layout);
    layout->addWidget(group);
    layout->addWidget(info, 1);
    return page;
}

QWidget* OptionsDialog::BuildFilesPage() {
    QWidget* page = MakePage("tsFiles");
    associateButton_ = new QPushButton(QStringLiteral("Associate M3U files with Zephorn"), page);
    associateButton_->setObjectName(QStringLiteral("bbtnM3U"));
    associateButton_->setAutoDefault(false);
    connect(associateButton_, &QPushButton::clicked, this, &OptionsDialog::onAssociateClicked);
    // This text is static: the Files page has no information panel, and its hover entries leave
    // text alone.
    auto* text = new QLabel(QStringLiteral("Sets up  m3u file associations so Zephorn loads "
                                           "automatically when a m3u file is double clicked in "
                                           "the Windows Explorer"),
                            page);
    text->setObjectName(QStringLiteral("lblFileInfo"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(page);
    Tighten(layout);
    layout->addStretch();
    layout->addWidget(associateButton_);
    layout->addWidget(text);
    layout->addStretch();
    return page;
}

QWidget* OptionsDialog::BuildLockPage() {
    QWidget* page = MakePage("tsLock");
    auto* protect = new QCheckBox(QStringLiteral("Use Password Protection"), page);
    protect->setObjectName(QStringLiteral("chkPassword"));
    // Registered like the other check boxes so that the tables and BuildHover can find it by name.
    checkBoxes_.insert(protect->objectName(), protect);
    passwordLabel_ = new QLabel(QStringLiteral("Password:"), page);
    passwordLabel_->setObjectName(QStringLiteral("lblPassword"));
    passwordEdit_ = new QLineEdit(page);
    passwordEdit_->setObjectName(QStringLiteral("edPassword"));
    // The edit refuses input beyond kPasswordMaxLength before onPasswordChanged sees it.
    passwordEdit_->setMaxLength(kPasswordMaxLength);
    // textChanged also fires for setText from code; onPasswordChanged filters only while
    // fixingPassword_ is false.
    connect(passwordEdit_, &QLineEdit::textChanged, this, &OptionsDialog::onPasswordChanged);
    // textEdited fires only for user input, so this flag records a real edit and not ShowValues
    // filling the field.
    connect(passwordEdit_, &QLineEdit::textEdited, this, [this] { passwordEdited_ = true; });
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(passwordLabel_);
    passwordRow->addWidget(passwordEdit_, 1);
    QGroupBox* info = MakeGroup("gbLock", "", page);
    // The lock panel is larger, at 12 points, and centred, unlike the other pages' 10-point
    // left-aligned panels.
    lockInfo_ = MakePanel("lblLockInfo", 12, Qt::AlignHCenter, info);
    auto* layout = new QVBoxLayout(page);
    Tighten(layout);
    layout->addWidget(protect);
    layout->addLayout(passwordRow);
    layout->addWidget(info, 1);
    return page;
}

// Each Hover is {panel, text, highlight, reset, background}. An empty text clears the panel, while
// nullopt leaves it unchanged. The reset list is uncoloured before the highlight list is coloured.
// Background entries act only when the pointer is over none of their children.
void OptionsDialog::BuildHover() {
    const auto box = [this](const char* name) -> QWidget* { return checkBoxes_.value(Text(name)); };
    const auto page = [this](int index) { return pages_->widget(index); };
    // Searches all descendants by object name, so the group names must be unique within the
    // dialog.
    const auto group = [this](const char* name) { return findChild<QWidget*>(Text(name)); };

    // View Options: a control lights its own caption; only the background puts them out.
    const QList<QWidget*> view = {box("chkDoNotShow"), box("chkSortByArtist"), box("chkShowHelp"),
                                  colourLabel_};
    // The reset list is empty, so the caption stays coloured until the pointer reaches the group's
    // background.
    hover_[box("chkDoNotShow")] = {
        viewInfo_,
        Text("Check this box to avoid seeing the Zephorn startup screen..."),
        {box("chkDoNotShow")},
        {}};
    hover_[box("chkSortByArtist")] = {
        viewInfo_,
        Text("Toggles between \"sort by artist\" and \"sort by filename\". Sort By Artist is "
             "easier when there are lots of songs in the Playlist."),
        {box("chkSortByArtist")},
        {}};
    hover_[box("chkShowHelp")] = {
        viewInfo_,
        Text("Shows useful hints when the mouse is moved over buttons. (like this hint now)."),
        {box("chkShowHelp")},
        {}};
    // Shared by the label and the swatch, so hovering either one lights the label's caption.
    const Hover colour = {viewInfo_,
                          Text("This is the color that will be used for rollover effects etc. "
                               "Buttons and messages will show up in this color."),
                          {colourLabel_},
                          {}};
    hover_[colourLabel_] = colour;
    hover_[swatch_] = colour;
    // The group's background clears the panel with an empty text and uncolours all four captions.
    hover_[group("gbView")] = {viewInfo_, QString(), {}, view, true};

    // Scroll Options: each control puts its neighbours out.
    const QList<QWidget*> scroll = {box("chkScrollingTitles"), box("chkScrollInTaskbar"),
                                    box("chkMainScroll")};
    const std::pair<const char*, const char*> scrollTexts[] = {
        {"chkScrollingTitles",
         "Allows Zephorn to change the title bars to display information about the song that is "
         "playing. If the system is unstable, this is not recommended..."},
        {"chkScrollInTaskbar", "The Taskbar will show the current song and the time. This is "
                               "useful when using Zephorn minimised..."},
        {"chkMainScroll", "The Song title and time will scroll across the Main Window..."},
    };
    for (const auto& [name, text] : scrollTexts) {
        // The reset list includes the box itself, but highlighting comes after resetting in
        // MouseMovedOver, so the hovered box ends up lit and its neighbours dark.
        hover_[box(name)] = {scrollInfo_, Text(text), {box(name)}, scroll};
    }
    hover_[group("gbScroll")] = {scrollInfo_, QString(), {}, scroll, true};

    // Behaviour: the two labels of the queue size go together.
    const QList<QWidget*> behaviour = {queueSizeLabel_,
                                       songsLabel_,
                                       box("chkAllowDuplicates"),
                                       box("chkAllowPlaylistDelete"),
                                       box("chkAllowQueueModification"),
                                       box("chkAllowQueueDelete"),
                                       box("chkAllowQueueShuffle")};
    // The edit and both labels share this entry, so hovering any of the three lights "Queue Size:"
    // and "Songs" together.
    const Hover queueSize = {behaviourInfo_,
                             Text("The maximum number of songs allowed in the Queue at once..."),
                             {queueSizeLabel_, songsLabel_},
                             behaviour};
    for (QWidget* control :
         {static_cast<QWidget*>(queueSizeEdit_), static_cast<QWidget*>(queueSizeLabel_),
          static_cast<QWidget*>(songsLabel_)}) {
        hover_[control] = queueSize;
    }
    const std::pair<const char*, const char*> behaviourTexts[] = {
        {"chkAllowDuplicates", "Check this box to allow a song to be added to the Queue more "
                               "than once at a time..."},
        {"chkAllowPlaylistDelete",
         "Allows songs to be deleted from the Playlist (not the Queue). To delete a song, you "
         "must be in the Single List view. Use the \"DEL\" key..."},
        {"chkAllowQueueModification", "Check this box to allow the order of songs in the queue "
                                      "to be changed, and songs deleted from the queue"},
        {"chkAllowQueueDelete", "Allows songs to be deleted from the Queue using the \"DEL\" key "
                                "or the \"X\" button above the Queue..."},
        {"chkAllowQueueShuffle", "Allows songs to be moved up and down in the Queue, using plus "
                                 "and minus keys or the buttons above the Queue..."},
    };
    for (const auto& [name, text] : behaviourTexts) {
        hover_[box(name)] = {behaviourInfo_, Text(text), {box(name)}, behaviour};
    }
    hover_[group("gbBehav")] = {behaviourInfo_, QString(), {}, behaviour, true};
    // The Behaviour page itself also acts as a background, for movement outside the group box.
    hover_[page(2)] = {behaviourInfo_, QString(), {}, behaviour, true};
    // A default Hover has no panel, no text and empty lists, so MouseMovedOver does nothing for
    // it.
    hover_[behaviourInfo_] = {}; // the panel itself changes nothing

    // Search.
    const QList<QWidget*> search = {wholeButton_, partialButton_, intelligentButton_};
    hover_[wholeButton_] = {
        searchInfo_,
        Text("Searches for whole words only. This will reduce the number of results for the "
             "search, but the results will be more accurate. eg. Searching for \"night\" would "
             "find \"One Night In Bangkok\" but would not find \"Midnight Oil\"."),
        {wholeButton_},
        search};
    hover_[partialButton_] = {
        searchInfo_,
        Text("Searches for any match - partial or whole words. eg. Searching for \"rythm\" "
             "would find \"Eurythmics\" and \"Rythm of the Night\"."),
        {partialButton_},
        search};
    hover_[intelligentButton_] = {
        searchInfo_,
        Text("The Intelligent Search is a combination of the above methods. It first searches "
             "for whole words only, and if no matches are found, it will search for partial "
             "words."),
        {intelligentButton_},
        search};
    hover_[group("gbSearch")] = {searchInfo_, QString(), {}, search, true};

    // Files.
    hover_[associateButton_] = {nullptr, std::nullopt, {associateButton_}, {}};
    // The Files page's background uncolours the button and touches no panel.
    hover_[page(4)] = {nullptr, std::nullopt, {}, {associateButton_}, true};

    // Lock Options: a control lights its own caption; only the page puts them out.
    hover_[box("chkPassword")] = {lockInfo_,
                                  Text("Enabling Password protection stops other users from "
                                       "entering Options and changing settings..."),
                                  {box("chkPassword")},
                                  {}};
    const Hover password = {lockInfo_,
                            Text("This is the password that is used for keeping others out. "
                                 "Only use alphabet characters (a..z)..."),
                            {passwordLabel_},
                            {}};
    hover_[passwordLabel_] = password;
    hover_[passwordEdit_] = password;
    // The Lock page's background clears the panel and uncolours the check box and the password
    // label.
    hover_[page(5)] = {lockInfo_, QString(), {}, {box("chkPassword"), passwordLabel_}, true};

    // The four buttons, on every page; the window's background puts them out.
    const QList<QWidget*> buttons = {okButton_, cancelButton_, applyButton_, resetButton_};
    // The buttons have no panel, so hovering them never changes any page's information text.
    for (QWidget* b : buttons) {
        hover_[b] = {nullptr, std::nullopt, {b}, {}};
    }
    // The dialog's own background uncolours the four buttons. Its filter is installed once, just
    // after the loop below.
    hover_[this] = {nullptr, std::nullopt, {}, buttons, true};

    // Mouse tracking makes MouseMove events arrive without a button held down; the filter then
    // routes them to eventFilter.
    for (auto it = hover_.cbegin(); it != hover_.cend(); ++it) {
        auto* widget = static_cast<QWidget*>(it.key());
        widget->setMouseTracking(true);
        if (widget != this) {
            widget->installEventFilter(this);
        }
    }
    installEventFilter(this);
}

// Only MouseMove events for widgets in hover_ are acted on; all other events pass through
// untouched.
bool OptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        const auto it = hover_.constFind(watched);
        if (it != hover_.cend()) {
            // A movement a control ignored reaches its parent too: only a movement over no
            // child is the background's.
            const auto* move = static_cast<QMouseEvent*>(event);
            const auto* widget = static_cast<QWidget*>(watched);
            // For example, a move that the chkShowHelp box ignores also reaches gbView. childAt
            // finds the box there, so the group's reset does not undo the box's highlight.
            if (!it->background || !widget->childAt(move->position().toPoint())) {
                MouseMovedOver(watched);
            }
        }
    }
    // The filter never consumes an event; the watched widget still receives it.
    return QDialog::eventFilter(watched, event);
}

// Called only for keys found in hover_, so operator[] never inserts a new entry here.
void OptionsDialog::MouseMovedOver(QObject* control) {
    const Hover& hover = hover_[control];
    for (QWidget* w : hover.reset) {
        SetHighlighted(w, false);
    }
    for (QWidget* w : hover.highlight) {
        SetHighlighted(w, true);
    }
    // Entries with no panel or nullopt text leave the current information text as it is.
    if (hover.panel && hover.info) {
        hover.panel->setText(*hover.info);
    }
}

// Covers the Active and Inactive groups, so the highlight survives losing window focus. WindowText
// covers labels and check boxes, and ButtonText covers buttons. Unhighlighting copies back the
// dialog's own colour for each role. The colour is read when hovered, so a caption already lit
// keeps the old colour until it is hovered again.
void OptionsDialog::SetHighlighted(QWidget* control, bool highlighted) {
    QPalette palette = control->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QPalette normal = this->palette();
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText}) {
            palette.setColor(group, role, highlighted ? colour_ : normal.color(group, role));
        }
    }
    control->setPalette(palette);
}

// colour_ is the colour SetHighlighted uses and the one ControlValues saves. The swatch and the
// title show it at once.
void OptionsDialog::ShowColour(QColor colour) {
    colour_ = colour;
    QPalette swatch = swatch_->palette();
    swatch.setColor(QPalette::Window, colour);
    swatch_->setPalette(swatch);
    QPalette title = titleLabel_->palette();
    title.setColor(QPalette::WindowText, colour);
    titleLabel_->setPalette(title);
}

void OptionsDialog::ShowValues(const OptionsValues& values) {
    const Settings& shown = values.shown;
    for (const OptionCheckBox& box : kOptionCheckBoxes) {
        // Each table entry pairs a check box name with a member pointer into Settings.
        checkBoxes_.value(Text(box.name))->setChecked(shown.*box.setting);
    }
    queueSizeEdit_->setText(values.queueSize);
    ShowColour(FromColourInteger(shown.HighlightColor));
    (shown.TimeView == TimeDisplay::TimeElapsed ? timeElapsed_ : timeRemaining_)->setChecked(true);
    // Any search type other than Whole or Partial selects Intelligent.
    QRadioButton* search = shown.SearchType == SearchMethod::Whole     ? wholeButton_
                           : shown.SearchType == SearchMethod::Partial ? partialButton_
                                                                       : intelligentButton_;
    search->setChecked(true);
    // The flag stops onPasswordChanged from filtering or reporting on text set from code.
    fixingPassword_ = true;
    passwordEdit_->setText(values.password);
    fixingPassword_ = false;
    // The edited flag comes from the values, since setText above never fires textEdited.
    passwordEdited_ = values.passwordEdited;
    // setChecked emits toggled only when the state actually changes, so enabling is recomputed
    // explicitly here.
    UpdateDependants();
}

// Starts from a copy of settings_, so any Settings field without a control keeps its current
// value.
OptionsValues OptionsDialog::ControlValues() const {
    OptionsValues values;
    Settings& shown = values.shown;
    shown = settings_;
    for (const OptionCheckBox& box : kOptionCheckBoxes) {
        shown.*box.setting = checkBoxes_.value(Text(box.name))->isChecked();
    }
    shown.HighlightColor = ColourInteger(colour_);
    shown.TimeView =
        timeElapsed_->isChecked() ? TimeDisplay::TimeElapsed : TimeDisplay::TimeRemaining;
    // If no search button is checked, Intelligent is chosen.
    shown.SearchType = wholeButton_->isChecked()     ? SearchMethod::Whole
                       : partialButton_->isChecked() ? SearchMethod::Partial
                                                     : SearchMethod::Intelligent;
    values.queueSize = queueSizeEdit_->text();
    values.password = passwordEdit_->text();
    values.passwordEdited = passwordEdited_;
    return values;
}

void OptionsDialog::UpdateDependants() {
    for (const DependentCheckBox& box : kDependentCheckBoxes) {
        // A dependant box is enabled exactly when its master is checked. Its own checked state is
        // left as it is and still saved.
        checkBoxes_.value(Text(box.name))
            ->setEnabled(checkBoxes_.value(Text(box.master))->isChecked());
    }
}

// Spontaneous shows, such as the window system restoring the window, keep the user's unsaved
// edits. A programmatic show reloads the current values and drops a pending Reset.
void OptionsDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        ShowValues(editor_.Current());
        defaultsChosen_ = false;
        if (const QScreen* screen = this->screen()) { // centred on the desktop
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
}

// The single-shot runs after the hide has finished. It does nothing if the dialog has been shown
// again in the meantime.
void OptionsDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Whoever shows the dialog puts it on top; hidden, it goes back to normal stacking.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() && windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            setWindowFlag(Qt::WindowStaysOnTopHint, false);
        }
    });
}

// An empty queue size is replaced first, so the field also shows the value that gets saved. If
// Guarded reports a failure, the dialog stays as it is and defaultsChosen_ stays set for the next
// attempt. On success, settingsApplied is emitted.
bool OptionsDialog::Save() {
    if (queueSizeEdit_->text().isEmpty()) {
        queueSizeEdit_->setText(QString::fromLatin1(kQueueSizeWhenEmpty));
    }
    const OptionsValues values = ControlValues();
    if (!Guarded(this, [&] { editor_.Save(values, defaultsChosen_); })) {
        return false;
    }
    defaultsChosen_ = false;
    Q_EMIT settingsApplied();
    return true;
}

// A failed save keeps the dialog open with the user's edits.
void OptionsDialog::onOkClicked() {
    if (Save()) {
        hide();
    }
}

// The result is not needed, because the dialog stays open either way.
void OptionsDialog::onApplyClicked() {
    Save();
}

// Nothing is saved. The next programmatic show reloads the controls from editor_.Current.
void OptionsDialog::onCancelClicked() {
    editor_.Cancel();
    hide();
}

// Only the controls change here. The defaults are stored when OK or Apply saves with
// defaultsChosen_ set.
void OptionsDialog::onResetClicked() {
    ShowValues(editor_.Defaults());
    defaultsChosen_ = true;
}

void OptionsDialog::onColourClicked() {
    // The chooser starts from the last colour picked in this dialog, not from colour_, which
    // ShowValues may have loaded from the settings.
    const std::optional<QColor> chosen = chooseColour_(this, lastChosen_);
    if (!chosen) {
        return;
    }
    lastChosen_ = *chosen;
    ShowColour(*chosen);
}

void OptionsDialog::onAssociateClicked() {
    // runner_ is never null, because SetCommandRunner replaces null with a ProcessRunner. Guarded
    // handles any failure.
    Guarded(this, [this] { AssociatePlaylists(programPath_, UserApplicationsFolder(), *runner_); });
}

void OptionsDialog::onQueueSizeChanged(const QString& text) {
    if (!IsQueueSizeText(text)) {
        // Clearing enters this slot again with empty text. Save later replaces an empty field with
        // kQueueSizeWhenEmpty.
        queueSizeEdit_->clear(); // an invalid keystroke loses the whole text
    }
}

// Skipped while text is set from code, which includes the correction below. Without that guard the
// setText would enter this slot again.
void OptionsDialog::onPasswordChanged(const QString& text) {
    if (fixingPassword_) {
        return;
    }
    const LetterCheck check = CheckPasswordLetters(text);
    // Only the letters CheckPasswordLetters keeps are put back into the field.
    if (check.kept != text) {
        fixingPassword_ = true;
        passwordEdit_->setText(check.kept);
        fixingPassword_ = false;
    }
    if (check.refused) {
        reporter_(this, Text(kLettersOnlyMessage)); // once, however much was removed
    }
}

} // namespace zephorn
