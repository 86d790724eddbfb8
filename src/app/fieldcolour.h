#pragma once
// The background the colour scheme gives an entry field. A framed control
// takes it as its Color, so that its focus colour moves along with it and
// its focus and disabled colours keep working; any other widget takes it as
// its palette's base.

#include <QColor>

class QWidget;

namespace tw::app {

void ApplyFieldColour(QWidget& field, const QColor& colour);

}  // namespace tw::app
