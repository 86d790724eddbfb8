#pragma once
// What screen readers learn of the framed edits beyond Qt's editable text:
// the frame's overlay, which only paints, is hidden from them.

namespace tw::controls {

// Registers the interfaces once; the controls call it when made.
void RegisterEditAccessibility();

}  // namespace tw::controls
