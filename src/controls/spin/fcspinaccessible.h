#pragma once
// What screen readers learn of the spin family: the rapid-fire button is a
// button, pressed while held, whose press action clicks it once.

namespace tw::controls {

// Registers the interfaces once; the controls call it when made.
void RegisterSpinAccessibility();

}  // namespace tw::controls
