#pragma once
// The check list to assistive technology. The other list boxes are Qt's own
// lists (item names, selected and disabled states); the check list is a list
// of items that also report their check state (checked, or mixed for grayed)
// and offer a toggle action that goes through the list's own toggle rules.

namespace tw::controls {

// Registers the check list's interface with the library's factory (once).
void RegisterCheckListAccessible();

}  // namespace tw::controls
