#include "gui/ProgressWindow.h"

#include "base/TextCodec.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace zephorn {

namespace {
constexpr int kRefreshMs = 40;
}

ProgressWindow::ProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      captionLabel_(new QLabel(QStringLiteral("Zephorn is loading the Playlist"), this)),
      progressBar_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("TProgressForm"));
    setWindowTitle(QStringLiteral("Loading Progress"));
    captionLabel_->setObjectName(QStringLiteral("lblStatus"));
    progressBar_->setObjectName(QStringLiteral("ProgressBar"));
    progressBar_->setRange(0, 3000);
    progressBar_->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(captionLabel_);
    layout->addWidget(progressBar_);
    setFixedSize(304, 64);
}

void ProgressWindow::ShowProgress(std::string_view caption, int maximum) {
    if (!hold_) {
        hold_.emplace();
    }
    RestartProgress(caption, maximum);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    // On top each time it is shown: the end of a song lets hidden windows go back to normal.
    if (!isVisible()) {
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    show();
    raise();
    Refresh(true);
}

void ProgressWindow::RestartProgress(std::string_view caption, int maximum) {
    setWindowTitle(DisplayText(caption));
    progressBar_->setRange(0, std::max(0, maximum));
    progressBar_->setValue(0);
    Refresh(true);
}

void ProgressWindow::SetProgressPosition(int position) {
    progressBar_->setValue(position);
    Refresh(false);
}

void ProgressWindow::HideProgress() {
    hide();
    hold_.reset(); // what was held is handled once the load's handler returns
}

void ProgressWindow::Refresh(bool now) {
    if (!isVisible() || (!now && sinceRefresh_.isValid() && sinceRefresh_.elapsed() < kRefreshMs)) {
        return;
    }
    sinceRefresh_.start();
    repaint();
    // Lets the window system map and paint the window; nothing else runs before the load's end.
    EventHold::ProcessWindowEvents();
}

} // namespace zephorn
