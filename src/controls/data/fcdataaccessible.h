#pragma once
// What screen readers learn of the data-aware controls beyond Qt's editable
// text: each navigator button is a push button named by its kind, described
// by its hint, pressed while held, with a press action.

namespace tw::controls {

// Registers the interfaces once; the controls call it when made.
void RegisterDataAccessibility();

}  // namespace tw::controls
