#pragma once
// What screen readers learn of the calendar and the popup: the calendar holds
// its month arrows, Today and Clear as buttons with a press action and its
// days as a table whose value is the selected day (each day a cell, the
// selected one selected; while the calendar has the keyboard that cell has
// the focus, named with its date and, on a bold day, what bold means); the
// popup is a window holding its content.

#include "controls/base/fcaccessible.h"

namespace tw::controls {

class TFcCalendar;

// Registers the calendar's and the popup's interfaces (once).
void RegisterCalendarAccessibility();
// Tells a screen reader that the selected day has the focus, when the
// calendar has the keyboard (the day moved, or the keyboard came).
void AnnounceCalendarDay(TFcCalendar* calendar);

}  // namespace tw::controls
