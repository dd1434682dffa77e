/*
 * A list view over a SongList model that keeps the list's item index and the view's selection in
 * step in both directions, with showing_ stopping the echo. Clicks, double clicks, keys, SelectRow
 * and ChooseRow become entryClicked and entryDoubleClicked, and plain printable typing can be
 * handed on through typed. A song dragged from one view onto another in the same window carries
 * the source's object name and row. The drop is accepted only while that row still shows the same
 * text, and is reported through songDropped. Tooltips show an entry's full name, optionally only
 * when the entry is cut short.
 */
#include "gui/SongListView.h"

#include "core/library/SongList.h"

#include <QApplication>
#include <QDrag>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolTip>

namespace zephorn {

// The payload is the source's object name and the row, joined by a newline.
const QString SongListView::kSongMimeType = QStringLiteral("application/x-zephorn-song-entry");

SongListView::SongListView(SongList& list, const QString& name, QWidget* parent)
    : QListView(parent), list_(list) {
    setObjectName(name);
    setModel(&list_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // long names are cut, as in a list box
    connect(&list_, &SongList::itemIndexChanged, this, &SongListView::ShowItemIndex);
    // The selection is adopted before the signal, so handlers read the new ItemIndex.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex&) {
        AdoptViewSelection();
        Q_EMIT entryClicked();
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
        AdoptViewSelection();
        Q_EMIT entryDoubleClicked();
    });
}

void SongListView::SetSongsDraggable(bool on) {
    draggable_ = on;
}

void SongListView::SetSongsDroppable(bool on) {
    droppable_ = on;
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
    setDropIndicatorShown(false); // a dropped song goes to the end, wherever it is let go
}

void SongListView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter acts as a double click only when an entry is selected. keyPressed is emitted for every
    // key on each path.
    if (enter && enterActivates_) {
        if (list_.ItemIndex() >= 0) {
            Q_EMIT entryDoubleClicked();
        }
        Q_EMIT keyPressed(event->key());
        return;
    }
    const QString text = event->text();
    const bool plain =
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
        Qt::NoModifier;
    // Shift is allowed. Text that is only white space, such as a space, falls through to the
    // list's own handling.
    if (typingHandedOn_ && plain && !text.isEmpty() && text.at(0).isPrint() &&
        !text.trimmed().isEmpty()) {
        Q_EMIT typed(text);
        Q_EMIT keyPressed(event->key());
        return;
    }
    const int before = list_.ItemIndex();
    QListView::keyPressEvent(event);
    AdoptViewSelection();
    // Navigation keys report entryClicked only when the selected entry moved.
    if (list_.ItemIndex() != before) {
        Q_EMIT entryClicked();
    }
    Q_EMIT keyPressed(event->key());
}

void SongListView::SelectRow(int row) {
    if (row < 0 || row >= list_.Count()) {
        return;
    }
    setCurrentIndex(list_.index(row));
    AdoptViewSelection();
    Q_EMIT entryClicked();
}

void SongListView::ChooseRow(int row) {
    if (row < 0 || row >= list_.Count()) {
        return;
    }
    SelectRow(row);
    Q_EMIT entryDoubleClicked();
}

void SongListView::mousePressEvent(QMouseEvent* event) {
    QListView::mousePressEvent(event);
    const QModelIndex at = indexAt(event->position().toPoint());
    // Only a left press on an entry arms a drag.
    pressedRow_ = event->button() == Qt::LeftButton && at.isValid() ? at.row() : -1;
    pressedAt_ = event->position().toPoint();
}

void SongListView::mouseMoveEvent(QMouseEvent* event) {
    if (!draggable_ || pressedRow_ < 0 || !(event->buttons() & Qt::LeftButton)) {
        QListView::mouseMoveEvent(event);
        return;
    }
    // The pressed entry stays selected while the mouse moves away with it.
    if ((event->position().toPoint() - pressedAt_).manhattanLength() <
        QApplication::startDragDistance()) {
        return;
    }
    const int row = pressedRow_;
    // Disarmed, so one press starts at most one drag.
    pressedRow_ = -1;
    auto* entry = new QMimeData;
    // Example: row 7 of a view named X carries "X\n7".
    entry->setData(kSongMimeType, objectName().toUtf8() + '\n' + QByteArray::number(row));
    // The display text lets DraggedFrom check the row still holds the same entry at the drop.
    entry->setText(list_.data(list_.index(row), Qt::DisplayRole).toString());
    auto* drag = new QDrag(this);
    drag->setMimeData(entry);
    // A copy action: the source list keeps its song.
    drag->exec(Qt::CopyAction);
    drag->deleteLater();
}

SongListView* SongListView::DraggedFrom(const QMimeData* entry, int* row) const {
    if (!droppable_ || entry == nullptr || !entry->hasFormat(kSongMimeType)) {
        return nullptr;
    }
    const QList<QByteArray> parts = entry->data(kSongMimeType).split('\n');
    if (parts.size() != 2) {
        return nullptr;
    }
    bool number = false;
    *row = parts[1].toInt(&number);
    // Looked up by name among the window's children, so only views in the same window count, and a
    // view never takes its own rows.
    auto* source = window()->findChild<SongListView*>(QString::fromUtf8(parts[0]));
    if (!number || source == nullptr || source == this || !source->draggable_ || *row < 0 ||
        *row >= source->list_.Count()) {
        return nullptr;
    }
    // The list may have changed since the drag began (the search clears itself): only the same
    // entry is taken.
    if (source->list_.data(source->list_.index(*row), Qt::DisplayRole).toString() !=
        entry->text()) {
        return nullptr;
    }
    return source;
}

void SongListView::dragEnterEvent(QDragEnterEvent* event) {
    int row = -1;
    // Enter and move both check the drag, so the cursor shows a refusal wherever a drop would be
    // ignored.
    if (DraggedFrom(event->mimeData(), &row) != nullptr) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void SongListView::dragMoveEvent(QDragMoveEvent* event) {
    int row = -1;
    if (DraggedFrom(event->mimeData(), &row) != nullptr) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void SongListView::dropEvent(QDropEvent* event) {
    int row = -1;
    SongListView* source = DraggedFrom(event->mimeData(), &row);
    if (source == nullptr) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    Q_EMIT songDropped(source, row);
}

// Tooltips are handled here in full and return true, so the base view shows none of its own. An
// empty tip hides any tip already shown.
bool SongListView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QListView::viewportEvent(event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex at = indexAt(help->pos());
    const QString tip = at.isValid() ? TooltipAt(at.row()) : QString();
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        // Given the entry's rectangle, the tip goes away once the mouse leaves that entry.
        QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(at));
    }
    return true;
}

QString SongListView::TooltipAt(int row) const {
    if (row < 0 || row >= list_.Count()) {
        return {};
    }
    const QModelIndex index = list_.index(row);
    // Unless tooltipAlways_ is set, only a name that does not fit gets a tip.
    if (!tooltipAlways_ && !IsCutShort(index)) {
        return {};
    }
    return list_.data(index, Qt::DisplayRole).toString();
}

// Measured as the style lays the entry out: the text's room is the entry's text rectangle less
// the margin on each side that the style leaves before it cuts a text short.
bool SongListView::IsCutShort(const QModelIndex& index) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.index = index;
    option.text = list_.data(index, Qt::DisplayRole).toString();
    option.features |= QStyleOptionViewItem::HasDisplay;
    const QRect room = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // Example: a text room 200 pixels wide with a margin of 3 leaves 194 pixels, and a wider name
    // counts as cut short.
    return option.fontMetrics.horizontalAdvance(option.text) > room.width() - 2 * margin;
}

void SongListView::ShowItemIndex(int index) {
    // Set while AdoptViewSelection passes the view's row to the list, so the index the list echoes
    // back is not shown again.
    if (showing_) {
        return;
    }
    showing_ = true;
    // A negative index leaves no entry selected or current.
    if (index < 0) {
        clearSelection();
        setCurrentIndex(QModelIndex());
    } else {
        const QModelIndex at = list_.index(index);
        setCurrentIndex(at);
        scrollTo(at);
    }
    showing_ = false;
}

void SongListView::AdoptViewSelection() {
    const QModelIndexList rows = selectionModel()->selectedRows();
    showing_ = true;
    // The first selected row, or -1 when none is selected.
    list_.SetItemIndex(rows.isEmpty() ? -1 : rows.first().row());
    showing_ = false;
}

} // namespace zephorn
