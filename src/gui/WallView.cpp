/*
 * Draws the full-screen party wall. FittedLabel keeps a whole text and shows it in the width the
 * layout gives it, cut with "…", in a smaller font, or wrapped over two lines. WallView places
 * these labels, a progress bar and a QR view in two columns with the address across the bottom. On
 * each 500 ms tick it pulls a PartyView from its source and hands each field to a label. Sizing
 * runs one way: a window resize calls ScaleFonts, which derives one unit from the window and sets
 * every label's pixel size, and each label then refits itself. The timer runs only from Enter
 * until the window is hidden.
 */
#include "gui/WallView.h"

#include "core/party/Party.h"
#include "gui/QrCodeView.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace zephorn {

namespace {

// The floor for Fit::Shrink. At this size the text is shown as it is, even if it is still wider
// than the label.
constexpr int kSmallestShrunkPixels = 12;

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// `text` broken between words into lines `width` wide, at most `lines` of them; what does not fit
// in the last one is cut with "…".
QString Wrapped(const QString& text, const QFont& font, int width, int lines) {
    // Qt lays the text out one line at a time, each line given the label's width. Once the last
    // allowed line is reached, everything from that line's start on is elided as one piece, so the
    // text left over never adds a line. With lines = 2, the first line is kept as laid out and the
    // second holds the rest of the text, cut with "…". Trimming drops the spaces left at each
    // break.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList shown;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (shown.size() == lines - 1) {
            shown << QFontMetrics(font).elidedText(text.mid(line.textStart()).trimmed(),
                                                   Qt::ElideRight, width);
            break;
        }
        shown << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return shown.join(QLatin1Char('\n'));
}

} // namespace

FittedLabel::FittedLabel(const QString& objectName, Fit fit, QWidget* parent)
    : QLabel(parent), fit_(fit) {
    setObjectName(objectName);
    setTextFormat(Qt::PlainText); // tag text is shown as it is, never as markup
    // An ignored horizontal policy keeps long text from widening the layout: the layout decides
    // the width and Refit fits the text into it. Refit also fixes the height.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void FittedLabel::SetWholeText(const QString& text) {
    // Unchanged text skips the refit, so a refresh that brings the same view does no font
    // measuring.
    if (text != whole_) {
        whole_ = text;
        Refit();
    }
}

void FittedLabel::SetPixelSize(int pixels) {
    pixelSize_ = pixels;
    Refit();
}

void FittedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Refit();
}

void FittedLabel::Refit() {
    // Each refit starts again from pixelSize_, so shrinking never builds up over repeated calls.
    QFont f = font();
    f.setPixelSize(pixelSize_);
    const int room = contentsRect().width();
    if (fit_ == Fit::Shrink) {
        // Steps down one pixel at a time until the text fits or the floor is reached. A 20 px font
        // whose text needs room at 15 px passes through 19, 18, 17 and 16 before stopping.
        while (f.pixelSize() > kSmallestShrunkPixels &&
               QFontMetrics(f).horizontalAdvance(whole_) > room) {
            f.setPixelSize(f.pixelSize() - 1);
        }
    }
    setFont(f);
    const QFontMetrics metrics(f);
    const int lines = fit_ == Fit::Wrap ? kWrappedLines : 1;
    // The height depends only on the font and the line count: one line height for Elide and
    // Shrink, plus one line spacing for Wrap, plus 4 px. An empty label therefore keeps its room.
    setFixedHeight(metrics.lineSpacing() * (lines - 1) + metrics.height() + 4);
    switch (fit_) {
    case Fit::Elide:
        setText(metrics.elidedText(whole_, Qt::ElideRight, room));
        break;
    case Fit::Shrink:
        // Shrink shows the whole text; only its font changes.
        setText(whole_);
        break;
    case Fit::Wrap:
        setText(Wrapped(whole_, f, room, lines));
        break;
    }
}

WallView::WallView(Source source, QWidget* parent)
    : QWidget(parent, Qt::Window), source_(std::move(source)) {
    setObjectName(QStringLiteral("frmWall"));
    setWindowTitle(QStringLiteral("Zephorn Party"));
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(12, 12, 18));
    dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
    dark.setColor(QPalette::Base, QColor(40, 40, 52));
    dark.setColor(QPalette::Highlight, QColor(255, 204, 0));
    setPalette(dark);

    // Started by Enter and stopped by hideEvent, so the source is read only while the wall is
    // shown.
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setObjectName(QStringLiteral("timerWall"));
    refreshTimer_->setInterval(500);
    connect(refreshTimer_, &QTimer::timeout, this, &WallView::Refresh);

    // Two columns, and the address across the bottom, where it has the whole width.
    // The type follows the window's size (ScaleFonts), so the layout sets it no minimum.
    rows_ = new QVBoxLayout(this);
    rows_->setSizeConstraint(QLayout::SetNoConstraint);
    auto* columns = new QHBoxLayout;
    rows_->addLayout(columns, 1);
    left_ = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    // The left column gets three parts of the width and the right column two, with 40 px between
    // them.
    columns->addLayout(left_, 3);
    columns->addSpacing(40);
    columns->addLayout(right, 2);
    QVBoxLayout* left = left_;

    title_ = new FittedLabel(QStringLiteral("lblWallTitle"), FittedLabel::Fit::Elide, this);
    artist_ = new FittedLabel(QStringLiteral("lblWallArtist"), FittedLabel::Fit::Elide, this);
    timeLeft_ = new FittedLabel(QStringLiteral("lblWallTimeLeft"), FittedLabel::Fit::Elide, this);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("pbWallProgress"));
    // view.progress is read on this 0 to 1000 scale.
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    upNextCaption_ =
        new FittedLabel(QStringLiteral("lblWallUpNext"), FittedLabel::Fit::Elide, this);
    upNextCaption_->SetWholeText(QStringLiteral("Up next"));
    left->addWidget(title_);
    left->addWidget(artist_);
    left->addWidget(timeLeft_);
    left->addWidget(progress_);
    left->addSpacing(0); // a line's room, set by ScaleFonts
    // ScaleFonts finds the spacer added just above as the item right before this caption. Anything
    // inserted between the two would stop that gap from being resized.
    left->addWidget(upNextCaption_);
    // kUpNext labels, numbered from 1 in their object names.
    for (int i = 1; i <= kUpNext; ++i) {
        auto* next =
            new FittedLabel(QStringLiteral("lblWallNext%1").arg(i), FittedLabel::Fit::Elide, this);
        upNext_.push_back(next);
        left->addWidget(next);
    }
    // The stretch pushes the announcement to the bottom of the left column.
    left->addStretch(1);
    announcement_ =
        new FittedLabel(QStringLiteral("lblWallAnnouncement"), FittedLabel::Fit::Wrap, this);
    // A copy of the dark palette with only the text colour changed.
    QPalette yellow = dark;
    yellow.setColor(QPalette::WindowText, QColor(255, 204, 0));
    announcement_->setPalette(yellow);
    left->addWidget(announcement_);

    codeCaption_ = new FittedLabel(QStringLiteral("lblWallScan"), FittedLabel::Fit::Shrink, this);
    codeCaption_->SetWholeText(QStringLiteral("Scan to queue a song"));
    codeCaption_->setAlignment(Qt::AlignHCenter);
    code_ = new QrCodeView(QStringLiteral("imWallCode"), this);
    address_ = new FittedLabel(QStringLiteral("lblWallAddress"), FittedLabel::Fit::Shrink, this);
    address_->setAlignment(Qt::AlignHCenter);
    address_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    right->addWidget(codeCaption_);
    right->addWidget(code_, 1);
    // Added to the rows rather than the right column, so it spans both columns.
    rows_->addWidget(address_);
    // Sizes the type once before any resize event arrives.
    ScaleFonts();
}

WallView::~WallView() = default;

void WallView::SetAddress(const std::string& address) {
    code_->SetText(address);
    // An empty address leaves the label empty rather than showing "or open ".
    address_->SetWholeText(address.empty() ? QString()
                                           : QStringLiteral("or open %1").arg(Text(address)));
}

void WallView::Enter() {
    // Reads the view before showing, so the first frame is current instead of waiting half a
    // second for the timer.
    Refresh();
    // The screen the main window is on, whole, even where no window manager makes it so.
    if (QScreen* screen = parentWidget() ? parentWidget()->screen() : nullptr) {
        setGeometry(screen->geometry());
    }
    showFullScreen();
    // Raising and activating give the window the keyboard, so Esc reaches keyPressEvent.
    raise();
    activateWindow();
    refreshTimer_->start();
}

void WallView::Refresh() {
    // Called on every refresh. An empty std::function throws when it is called, so the source must
    // be set.
    const PartyView view = source_();
    title_->SetWholeText(view.title.empty() ? QStringLiteral("Nothing is playing")
                                            : Text(view.title));
    artist_->SetWholeText(Text(view.artist));
    // "na" counts as unknown, like an empty string: the time-left line is then blank.
    const bool known = !view.timeLeft.empty() && view.timeLeft != "na";
    timeLeft_->SetWholeText(known ? QStringLiteral("%1 left").arg(Text(view.timeLeft)) : QString());
    progress_->setValue(view.progress);
    // Labels past the number of queued songs are cleared, and songs past kUpNext are not shown.
    // With three queued songs, labels 1 to 3 read "1.  …" to "3.  …" and labels 4 and 5 go blank.
    for (std::size_t i = 0; i < upNext_.size(); ++i) {
        upNext_[i]->SetWholeText(
            i < view.upNext.size() ? QStringLiteral("%1.  %2").arg(i + 1).arg(Text(view.upNext[i]))
                                   : QString());
    }
    announcement_->SetWholeText(Text(view.announcement));
}

void WallView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Hiding stops the timer through hideEvent. The window is only hidden, so Enter can show
        // it again.
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WallView::hideEvent(QHideEvent* event) {
    refreshTimer_->stop();
    QWidget::hideEvent(event);
}

void WallView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ScaleFonts();
}

// Type in proportion to the screen, so it reads from across the room on any screen: a 24th of
// the height, less on a screen narrower than a wide one.
void WallView::ScaleFonts() {
    // A 1920×1080 screen gives min(45, 53) = 45; a 1024×768 screen gives min(32, 28) = 28, so a
    // narrower screen lowers the unit. The unit is never below 12.
    const int unit = std::max(12, std::min(height() / 24, width() / 36));
    rows_->setContentsMargins(unit * 2, unit, unit * 2, unit);
    rows_->setSpacing(unit / 4);
    left_->setSpacing(unit / 4);
    if (QLayoutItem* gap = left_->itemAt(left_->indexOf(upNextCaption_) - 1);
        gap && gap->spacerItem()) {
        // The gap above "Up next" is half a unit. The layout must be invalidated because changing
        // a spacer's size does not tell the layout on its own.
        gap->spacerItem()->changeSize(0, unit / 2);
        left_->invalidate();
    }
    // Sizes are kept in proportion: with unit 45, the title is 90 px, the artist 67 px, the small
    // labels 45 px and the address 33 px.
    title_->SetPixelSize(unit * 2);
    artist_->SetPixelSize(unit * 3 / 2);
    for (FittedLabel* label : {timeLeft_, upNextCaption_, codeCaption_}) {
        label->SetPixelSize(unit);
    }
    for (FittedLabel* next : upNext_) {
        next->SetPixelSize(unit);
    }
    announcement_->SetPixelSize(unit);
    address_->SetPixelSize(unit * 3 / 4);
    // The bar is never thinner than 8 px.
    progress_->setFixedHeight(std::max(8, unit / 2));
}

} // namespace zephorn
