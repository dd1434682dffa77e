/*
 * Event filters that put a function in front of another object's events. EventHook gives events of
 * one type to a handler. FileDropTarget accepts drags whose local paths pass mayDrop, collects the
 * dropped paths, and emits dropped from a posted call once the drop event has returned.
 */
#include "gui/EventHooks.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <utility>

namespace zephorn {

EventHook::EventHook(QObject* watched, QEvent::Type type, std::function<bool(QEvent*)> handler)
    : QObject(watched), type_(type), handler_(std::move(handler)) {
    watched->installEventFilter(this);
}

bool EventHook::eventFilter(QObject* watched, QEvent* event) {
    // An event the handler declines, or of another type, goes on to the watched object as usual.
    if (event->type() == type_ && handler_(event)) {
        return true;
    }
    return QObject::eventFilter(watched, event);
}

FileDropTarget::FileDropTarget(QWidget* window, Check mayDrop)
    : QObject(window), mayDrop_(std::move(mayDrop)),
      report_([this] { Q_EMIT dropped(std::exchange(droppedPaths_, {})); }) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

std::vector<std::string> FileDropTarget::LocalPaths(const QMimeData* data) {
    std::vector<std::string> paths;
    if (data == nullptr || !data->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) {
            continue;
        }
        // From the encoded form: a name that is not valid UTF-8 keeps its bytes.
        const QByteArray bytes =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        // An empty path is skipped.
        if (!bytes.isEmpty()) {
            paths.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        }
    }
    return paths;
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (mayDrop_(LocalPaths(drag->mimeData()))) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        // Returning true keeps the window's own drag handling out; the answer given is only accept
        // or ignore.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::vector<std::string> paths = LocalPaths(drop->mimeData());
        if (!mayDrop_(paths)) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // A second drop before the first was reported comes after it.
        droppedPaths_.insert(droppedPaths_.end(), paths.begin(), paths.end());
        report_.Post();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace zephorn
