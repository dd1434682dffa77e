#pragma once

#include <QColor>
#include <QPixmap>
#include <optional>

class QWidget;

namespace zephorn {

// The product banner of the start screen and the about box, 266 by 75, drawn by the program.
QPixmap ProductBanner();

// The colour of a button's caption or a label's text: `colour`, or the normal text colour when
// none. A disabled control keeps its grey.
void SetTextColour(QWidget* control, std::optional<QColor> colour);

// Shows `window` above the others and gives it the focus. When it was hidden it is made to stay
// on top (hiding takes that away) and, with `centre`, is placed in the middle of the screen.
void ShowOnTop(QWidget* window, bool centre);

} // namespace zephorn
