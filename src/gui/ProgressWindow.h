#pragma once

#include "base/EventHold.h"
#include "base/ProgressSink.h"

#include <QElapsedTimer>
#include <QWidget>
#include <optional>

class QLabel;
class QProgressBar;

namespace zephorn {

// The loading-progress window: no title-bar buttons, on top of the others, centred on the
// screen, 304 by 64. A load runs inside one handler, so the window repaints itself while the
// bar moves (at most every few tens of milliseconds). From its showing to its hiding it holds
// the program's events (EventHold): the load runs to its end first, and what arrived meanwhile
// (the end of a song, a timer, a click) is handled after it, with the new library.
class ProgressWindow : public QWidget, public ProgressSink {
    Q_OBJECT

public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    void ShowProgress(std::string_view caption, int maximum) override;
    void RestartProgress(std::string_view caption, int maximum) override;
    void SetProgressPosition(int position) override;
    void HideProgress() override;

private:
    void Refresh(bool now);

    QLabel* captionLabel_; // lblStatus: what is being loaded
    QProgressBar* progressBar_;
    QElapsedTimer sinceRefresh_;
    std::optional<EventHold> hold_;
};

} // namespace zephorn
