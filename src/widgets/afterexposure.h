#pragma once
// Work posted behind the first exposure of a window just shown, which paints
// it: posted at once, the work would come before the window's first picture,
// which the window system delivers later. At once where the window is not
// shown or is already exposed.

#include <functional>

class QWidget;

namespace tw::widgets {

void PostAfterFirstExposure(QWidget& window, std::function<void()> work);

}  // namespace tw::widgets
