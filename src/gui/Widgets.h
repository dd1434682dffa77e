#pragma once

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>
#include <cstdint>

class QToolButton;

namespace zephorn {

// A progress bar that reports the mouse: press, move (with or without a button held) and
// release, each with x from the bar's left edge and the bar's width. A bar that takes the focus
// also reports the wheel turned over it and the keys that step it, and draws its focus.
class MouseBar : public QProgressBar {
    Q_OBJECT

public:
    explicit MouseBar(const QString& name, QWidget* parent = nullptr);

Q_SIGNALS:
    void pressed(int x, int width);
    void moved(int x, int width);
    void released(int x, int width);
    // Whole notches of the wheel, away from the user (or to the right) positive.
    void wheelTurned(int notches);
    // Arrow keys one step, Page Up and Page Down ten, Home and End all the way (-1000, 1000).
    void keyStepped(int steps);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int wheelAngle_ = 0; // eighths of a degree not yet a whole notch
};

// A pair of horizontal arrows; each click reports its step (-1 or +1).
class UpDownArrows : public QWidget {
    Q_OBJECT

public:
    explicit UpDownArrows(const QString& name, QWidget* parent = nullptr);
    QToolButton* Down() const noexcept { return down_; }
    QToolButton* Up() const noexcept { return up_; }

Q_SIGNALS:
    void stepped(int step);

private:
    QToolButton* down_;
    QToolButton* up_;
};

// A label that reports clicks.
class ClickableLabel : public QLabel {
    Q_OBJECT

public:
    ClickableLabel(const QString& text, const QString& name, QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A colour of the settings (red in the lowest byte, then green, then blue) for the windows.
QColor FromColourInteger(std::int32_t bgr);

// The pictures of the small buttons, drawn by the program.
enum class Glyph { Play, Pause, Stop, Skip, Delete, Up, Down, Back, Forward };
QIcon GlyphIcon(Glyph glyph);

} // namespace zephorn
