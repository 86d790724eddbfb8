#pragma once
// What the other units may ask of the page control unit (pagecontrol.h).

namespace tw::app {

class PageTurns {
public:
    virtual ~PageTurns() = default;
    // Prepares the page shown, as a change of page does.
    virtual void TabControlChange() = 0;
    // The settings record is about to be read as it stands: the poll need
    // not take it in again until another workstation changes it.
    virtual void NoteSettingsRead() = 0;
};

}  // namespace tw::app
