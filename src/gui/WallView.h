#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QProgressBar;
class QVBoxLayout;
class QTimer;

namespace zephorn {

class QrCodeView;
struct PartyView;

// A label that keeps its whole text and shows what fits its width in one line: cut with "…"
// (a song's name), or in a smaller font down to a floor (the address, which must stay whole).
class FittedLabel : public QLabel {
public:
    // Elide: one line, cut with "…"; Shrink: one line, the type made smaller until it fits;
    // Wrap: up to kWrappedLines lines broken between words, the last one cut with "…".
    enum class Fit { Elide, Shrink, Wrap };
    static constexpr int kWrappedLines = 2;
    FittedLabel(const QString& objectName, Fit fit, QWidget* parent);

    void SetWholeText(const QString& text);
    const QString& WholeText() const noexcept { return whole_; }
    // The font size the label would use with all the room it needs.
    void SetPixelSize(int pixels);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refit();

    Fit fit_;
    QString whole_;
    int pixelSize_ = 24;
};

// The wall view for a TV or projector: full screen, dark, large type. What is playing (title,
// artist, time left, a bar), the next five songs, the latest announcement, and the QR code with
// the address in words. Its timer reads the party's view twice a second; Esc leaves.
class WallView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kUpNext = 5;
    using Source = std::function<PartyView()>;

    WallView(Source source, QWidget* parent = nullptr);
    ~WallView() override;

    // The page's address, shown as a QR code and in words.
    void SetAddress(const std::string& address);
    // Shows it full screen and keeps it up to date until it is left.
    void Enter();
    // Reads the view now (the timer does it twice a second).
    void Refresh();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ScaleFonts();

    Source source_;
    QVBoxLayout* rows_ = nullptr;
    QVBoxLayout* left_ = nullptr;
    QTimer* refreshTimer_ = nullptr;       // timerWall, 500 ms while shown
    FittedLabel* title_ = nullptr;         // lblWallTitle
    FittedLabel* artist_ = nullptr;        // lblWallArtist
    FittedLabel* timeLeft_ = nullptr;      // lblWallTimeLeft
    QProgressBar* progress_ = nullptr;     // pbWallProgress
    FittedLabel* upNextCaption_ = nullptr; // lblWallUpNext: "Up next"
    std::vector<FittedLabel*> upNext_;     // lblWallNext1 .. lblWallNext5
    FittedLabel* announcement_ = nullptr;  // lblWallAnnouncement
    FittedLabel* codeCaption_ = nullptr;   // lblWallScan: "Scan to queue a song"
    QrCodeView* code_ = nullptr;           // imWallCode
    FittedLabel* address_ = nullptr;       // lblWallAddress
};

} // namespace zephorn
