#pragma once

#include "base/EventHold.h"

#include <QEvent>
#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QMimeData;
class QWidget;

namespace zephorn {

// Hands the events of one type that `watched` receives to a function first; the function
// returns true when it took the event. Owned by `watched`.
class EventHook : public QObject {
public:
    EventHook(QObject* watched, QEvent::Type type, std::function<bool(QEvent*)> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QEvent::Type type_;
    std::function<bool(QEvent*)> handler_;
};

// Files, folders and playlists dragged onto a window from the file manager: the drag is taken
// when `mayDrop` says something in it can be used, and a drop reports the paths as the file
// system's bytes. The drop is answered at once and reported after it (a PostedCall), so that the
// file manager does not wait for the load, and a load that is running finishes first.
// Owned by the window; it makes the window accept drops.
class FileDropTarget : public QObject {
    Q_OBJECT

public:
    using Check = std::function<bool(const std::vector<std::string>& paths)>;
    FileDropTarget(QWidget* window, Check mayDrop);

    // The local paths a drag carries, byte for byte as the file system names them.
    static std::vector<std::string> LocalPaths(const QMimeData* data);

Q_SIGNALS:
    void dropped(const std::vector<std::string>& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Check mayDrop_;
    std::vector<std::string> droppedPaths_;
    PostedCall report_;
};

} // namespace zephorn
