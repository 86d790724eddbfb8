#pragma once
// What screen readers learn of the entry controls. The edits are Qt's
// editable text, their value the text shown. The spin edit and the spinner
// are spin boxes offering the value interface and the increase and decrease
// actions; the clock face is a dial whose value is the time (minutes of the
// day, its text the time as shown) with the AM, PM and Set captions as
// children that press; the colour edit is a button whose value is its colour
// and whose press drops the picker down.

namespace tw::controls {

void RegisterEntryAccessibility();

}  // namespace tw::controls
