#include "gui/SongListView.h"

#include "core/library/SongList.h"

#include <QKeyEvent>

namespace zephorn {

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
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex&) {
        AdoptViewSelection();
        Q_EMIT entryClicked();
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
        AdoptViewSelection();
        Q_EMIT entryDoubleClicked();
    });
}

void SongListView::keyPressEvent(QKeyEvent* event) {
    const int before = list_.ItemIndex();
    QListView::keyPressEvent(event);
    AdoptViewSelection();
    if (list_.ItemIndex() != before) {
        Q_EMIT entryClicked();
    }
    Q_EMIT keyPressed(event->key());
}

void SongListView::ShowItemIndex(int index) {
    if (showing_) {
        return;
    }
    showing_ = true;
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
    list_.SetItemIndex(rows.isEmpty() ? -1 : rows.first().row());
    showing_ = false;
}

} // namespace zephorn
