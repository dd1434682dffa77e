/*
 * Builds the genre filter dialog: one check box per genre number in a grid, a label with the
 * filter text, and Refresh, OK and Cancel. A click on any box rebuilds the filter text from every
 * tick; Refresh and OK apply it to the library under Guarded and emit filterApplied. The boxes are
 * enabled from the genres the library holds each time the dialog is shown or activated.
 */
#include "gui/GenreDialog.h"

#include "core/library/Library.h"
#include "core/library/TagBlock.h"
#include "gui/ErrorReport.h"
#include "gui/SongListView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zephorn {

namespace {

constexpr int kWidth = 681;
constexpr int kHeight = 438;
// Ten boxes a column; with 60 a block, each block has six columns.
constexpr int kRows = 10;
constexpr int kBlockSize = 60;

} // namespace

GenreDialog::GenreDialog(Library& library, ProgressSink& progress, const ErrorLog& log,
                         QWidget* parent)
    : QDialog(parent), library_(library), progress_(progress), log_(log) {
    setObjectName(QStringLiteral("TGenreForm"));
    setWindowTitle(QStringLiteral("Select Genres"));
    setModal(false);

    descriptionLabel_ =
        new QLabel(QStringLiteral("Only display these types of songs in the playlist..."), this);
    descriptionLabel_->setObjectName(QStringLiteral("lblDescription"));

    // One grid for both blocks, so that their columns line up; an empty row between them.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    for (int k = 0; k < kGenreBoxes; ++k) {
        const std::optional<std::string_view> name = GenreName(k);
        // A genre with no name keeps this numbered caption; its box is hidden but still takes its
        // place in the grid.
        QString caption = QStringLiteral("CheckBox%1").arg(k);
        if (name) {
            caption = QString::fromUtf8(name->data(), static_cast<qsizetype>(name->size()));
            caption.replace(QLatin1Char('&'), QStringLiteral("&&")); // "R&B" is no shortcut
        }
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(k));
        box->setVisible(name.has_value());
        const int block = k / kBlockSize;
        const int inBlock = k % kBlockSize;
        // For example k = 73 is block 1, 13 within it, so row 1 * 11 + 3 = 14 and column 1; row 10
        // is left empty between the blocks.
        grid->addWidget(box, block * (kRows + 1) + inBlock % kRows, inBlock / kRows);
        connect(box, &QCheckBox::clicked, this, &GenreDialog::onBoxClicked);
        boxes_[static_cast<std::size_t>(k)] = box;
    }
    // The empty row 10 holds no widget, so it is given a 12-pixel height to leave a gap between
    // the blocks.
    grid->setRowMinimumHeight(kRows, 12);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(descriptionLabel_);
    layout->addLayout(grid);

    filterLabel_ = new QLabel(this);
    filterLabel_->setObjectName(QStringLiteral("lblFilter"));
    filterLabel_->setTextFormat(Qt::PlainText);
    filterLabel_->setWordWrap(true);
    allGenresView_ = new SongListView(library_.SongGenres(), QStringLiteral("lbAllGenres"), this);
    allGenresView_->hide();

    refreshButton_ = new QPushButton(QStringLiteral("Refresh"), this);
    refreshButton_->setObjectName(QStringLiteral("bbtnRefresh"));
    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("bbtnOK"));
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("bbtnCancel"));
    connect(refreshButton_, &QPushButton::clicked, this, &GenreDialog::onRefreshClicked);
    // OK applies the filter first, then hides, so filterApplied is emitted while the dialog is
    // still visible.
    connect(okButton_, &QPushButton::clicked, this, [this] {
        onRefreshClicked();
        hide();
    });
    connect(cancelButton_, &QPushButton::clicked, this, &GenreDialog::hide);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(filterLabel_, 1);
    bottom->addWidget(refreshButton_);
    bottom->addWidget(okButton_);
    bottom->addWidget(cancelButton_);
    layout->addStretch(1);
    layout->addLayout(bottom);
    // Starts at 681 by 438, or larger when the layout needs more.
    resize(QSize(kWidth, kHeight).expandedTo(layout->minimumSize()));
}

void GenreDialog::ShowDialog() {
    if (!isVisible()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // Only a hidden dialog is centred; a visible one stays where it is and is just raised.
            move(screen->availableGeometry().center() - rect().center()); // centred
        }
    }
    show();
    raise();
    activateWindow();
}

bool GenreDialog::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) {
        // The genres present are worked out from the library again; a box is only disabled, never
        // unticked, so its tick still counts.
        const GenreTicks present = GenresOfSongs(library_.SongGenres());
        for (std::size_t k = 0; k < boxes_.size(); ++k) {
            boxes_[k]->setEnabled(present[k]);
        }
    }
    // Always passed on to the base class, so showing and activation proceed as usual.
    return QDialog::event(event);
}

void GenreDialog::onBoxClicked() {
    GenreTicks ticked{};
    for (std::size_t k = 0; k < boxes_.size(); ++k) {
        ticked[k] = boxes_[k]->isChecked();
    }
    // Built from every box's tick, disabled boxes included.
    filterText_ = GenreFilterText(ticked);
    filterLabel_->setText(QString::fromStdString(filterText_));
}

void GenreDialog::onRefreshClicked() {
    // A failing apply is reported by Guarded; filterApplied is emitted whether or not it finished.
    Guarded(this, [this] { ApplyGenreFilter(library_, filterText_, progress_, log_); });
    Q_EMIT filterApplied();
}

} // namespace zephorn
