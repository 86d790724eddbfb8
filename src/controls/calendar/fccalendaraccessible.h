#pragma once
// What screen readers learn of the calendar and the popup: the calendar holds
// its month arrows, Today and Clear as buttons with a press action and its
// days as a table whose value is the selected day (each day a cell, the
// selected one selected); the popup is a window holding its content.

#include "controls/base/fcaccessible.h"

namespace tw::controls {

// Registers the calendar's and the popup's interfaces (once).
void RegisterCalendarAccessibility();

}  // namespace tw::controls
