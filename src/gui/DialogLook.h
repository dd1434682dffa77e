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

} // namespace zephorn
