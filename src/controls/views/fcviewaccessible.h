#pragma once
// What screen readers learn of the views beyond Qt's own tree, table and
// list: the list view's control offers its item menu as an action.

namespace tw::controls {

// Registers the interfaces once; the controls call it when made.
void RegisterViewAccessibility();

}  // namespace tw::controls
