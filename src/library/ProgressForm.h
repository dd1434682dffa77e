#pragma once

#include "library/ProgressSink.h"

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace zephorn {

// The loading-progress window: no title-bar buttons, on top of the others, centred on the
// screen, 304 by 64. A load runs inside one handler, so the window repaints itself while the
// bar moves (at most every few tens of milliseconds), without handing user input to anyone.
class TProgressForm : public QWidget, public ProgressSink {
    Q_OBJECT

public:
    explicit TProgressForm(QWidget* parent = nullptr);

    void ShowProgress(std::string_view caption, int maximum) override;
    void RestartProgress(std::string_view caption, int maximum) override;
    void SetProgressPosition(int position) override;
    void HideProgress() override;

private:
    void Refresh(bool now);

    QLabel* lblStatus_;
    QProgressBar* progressBar_;
    QElapsedTimer sinceRefresh_;
};

} // namespace zephorn
