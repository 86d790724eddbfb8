/*
 * Routes the refusal beep through one replaceable function held in a function-local static; while
 * that function is empty, the system beep sounds instead.
 */
#include "controls/edits/fcentrybeep.h"

#include <QApplication>

namespace tw::controls {

namespace {
std::function<void()>& Beeper()
{
    static std::function<void()> beeper;
    return beeper;
}
}  // namespace

void EntryBeep()
{
    if (Beeper())
        Beeper()();
    else
        QApplication::beep();
}

std::function<void()> SetEntryBeeper(std::function<void()> beeper)
{
    std::function<void()> old = std::move(Beeper());
    Beeper() = std::move(beeper);
    return old;
}

}  // namespace tw::controls
