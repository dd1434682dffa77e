#pragma once

#include <QListView>
#include <QPoint>

namespace zephorn {

class SongList;

// A list box over a SongList. The list's selection (ItemIndex) and the view's follow each
// other; entryClicked and entryDoubleClicked report what the user did (a click, or a new
// selection by keyboard), never a selection set by the program.
//
// What a song list offers besides, each switched on by the window for the lists it suits:
// Enter acting as a double-click on the selected entry, typing handed on (typed), dragging an
// entry out, taking an entry dragged from another song list (songDropped). An entry whose text
// is cut short shows its whole text as a tooltip; a list may show it on every entry.
class SongListView : public QListView {
    Q_OBJECT

public:
    SongListView(SongList& list, const QString& name, QWidget* parent = nullptr);

    SongList& List() const noexcept { return list_; }

    void SetEnterActivates(bool on) noexcept { enterActivates_ = on; }
    void SetTypingHandedOn(bool on) noexcept { typingHandedOn_ = on; }
    void SetSongsDraggable(bool on);
    void SetSongsDroppable(bool on);
    void SetTooltipOnEveryEntry(bool on) noexcept { tooltipAlways_ = on; }

    // Selects `row` as a click does (entryClicked); nothing when there is no such row.
    void SelectRow(int row);
    // Selects `row`, then acts as a double-click on it (entryDoubleClicked).
    void ChooseRow(int row);
    // The whole text of the entry at `row` when it is drawn cut short (or always, for a list with
    // a tooltip on every entry); empty otherwise.
    QString TooltipAt(int row) const;

    // The drag's data: which list and which row.
    static const QString kSongMimeType;

Q_SIGNALS:
    void entryClicked();
    void entryDoubleClicked();
    void keyPressed(int key);
    // A printable text typed while the list had the focus, for the search box.
    void typed(const QString& text);
    // An entry of `source` was dropped here.
    void songDropped(SongListView* source, int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void ShowItemIndex(int index);
    void AdoptViewSelection();
    bool IsCutShort(const QModelIndex& index) const;
    // The list and row a drag carries, when it comes from a song list of this window.
    SongListView* DraggedFrom(const QMimeData* entry, int* row) const;

    SongList& list_;
    bool showing_ = false;
    bool enterActivates_ = false;
    bool typingHandedOn_ = false;
    bool draggable_ = false;
    bool droppable_ = false;
    bool tooltipAlways_ = false;
    int pressedRow_ = -1;
    QPoint pressedAt_;
};

} // namespace zephorn
