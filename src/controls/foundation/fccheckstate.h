#pragma once
// The three states of a check box, as the check box and the check list keep
// them.

namespace tw::controls {

enum TCheckBoxState { cbUnchecked = 0, cbChecked = 1, cbGrayed = 2 };

}  // namespace tw::controls
