// The main window's part of the tag editor: the window, created once, and the Tools menu's item
// that shows it. The editor follows the song list's selection by itself (Jukebox::Tags).
#include "gui/MainWindow.h"
#include "gui/TagEditorDialog.h"

#include <QAction>

namespace zephorn {

void MainWindow::ConnectTagEditor() {
    tagEditor_ = new TagEditorDialog(jukebox_.Tags(), jukebox_.Options(), this);
    auto* item = findChild<QAction*>(QStringLiteral("mTagEditor"));
    item->setEnabled(true);
    connect(item, &QAction::triggered, tagEditor_, &TagEditorDialog::ShowOnTop);
}

} // namespace zephorn
