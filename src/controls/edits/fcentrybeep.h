#pragma once
// The beep of the edits and entry controls when they refuse a key or a text.
// Tests count beeps through SetEntryBeeper instead of listening for them.

#include <functional>

namespace tw::controls {

void EntryBeep();
// Installs a beeper (an empty one restores the system beep); returns the
// previous one.
std::function<void()> SetEntryBeeper(std::function<void()> beeper);

}  // namespace tw::controls
