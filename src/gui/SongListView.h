#pragma once

#include <QListView>

namespace zephorn {

class SongList;

// A list box over a SongList. The list's selection (ItemIndex) and the view's follow each
// other; entryClicked and entryDoubleClicked report what the user did (a click, or a new
// selection by keyboard), never a selection set by the program.
class SongListView : public QListView {
    Q_OBJECT

public:
    SongListView(SongList& list, const QString& name, QWidget* parent = nullptr);

    SongList& List() const noexcept { return list_; }

Q_SIGNALS:
    void entryClicked();
    void entryDoubleClicked();
    void keyPressed(int key);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowItemIndex(int index);
    void AdoptViewSelection();

    SongList& list_;
    bool showing_ = false;
};

} // namespace zephorn
