/*
 * Keeps one shared list of controls that can blink and drives them all from a single timer. Each
 * tick flips the on/off state and tells the blinking members. Add and BlinkingChanged start the
 * timer when a member blinks, and Tick stops it once none do. EnsureBlinkingControls and
 * FreeBlinkingControlsListIfEmpty create and free the shared list.
 */
#include "controls/foundation/fcblinking.h"

namespace tw::controls {
namespace {
TFcBlinkingControlsList* gBlinkingControls = nullptr;
}

TFcBlinkingControlsList::TFcBlinkingControlsList()
{
    connect(&timer_, &QTimer::timeout, this, &TFcBlinkingControlsList::Tick);
    timer_.setInterval(intervalOff_);
}

void TFcBlinkingControlsList::Add(IFcBlinkingControl* control)
{
    // A null control or one already listed is ignored, so each control is listed once.
    if (control && !controls_.contains(control)) {
        controls_.append(control);
        if (control->GetBlinking())
            BlinkingChanged();
    }
}

bool TFcBlinkingControlsList::AnyBlinking() const
{
    for (IFcBlinkingControl* control : controls_)
        if (control->GetBlinking())
            return true;
    return false;
}

void TFcBlinkingControlsList::BlinkingChanged()
{
    if (!timer_.isActive() && AnyBlinking())
        timer_.start();
}

void TFcBlinkingControlsList::Remove(IFcBlinkingControl* control)
{
    // The timer keeps running here; the next Tick stops it if no member still blinks.
    controls_.removeAll(control);
}

void TFcBlinkingControlsList::Tick()
{
    if (state_ == bsOn) {
        state_ = bsOff;
        timer_.setInterval(intervalOn_);
    } else {
        state_ = bsOn;
        timer_.setInterval(intervalOff_);
    }
    // Iterates over a copy, so a Blink that adds or removes members does not disturb the loop.
    const auto controls = controls_;
    bool blinking = false;
    for (IFcBlinkingControl* control : controls) {
        if (control->GetBlinking()) {
            control->Blink(state_);
            blinking = true;
        }
    }
    if (!blinking)
        timer_.stop();
}

TFcBlinkingControlsList* BlinkingControls()
{
    return gBlinkingControls;
}

TFcBlinkingControlsList& EnsureBlinkingControls()
{
    if (!gBlinkingControls)
        gBlinkingControls = new TFcBlinkingControlsList;
    return *gBlinkingControls;
}

void FreeBlinkingControlsListIfEmpty()
{
    // The pointer is reset so that a later EnsureBlinkingControls makes a fresh list.
    if (gBlinkingControls && gBlinkingControls->GetCount() == 0) {
        delete gBlinkingControls;
        gBlinkingControls = nullptr;
    }
}

}  // namespace tw::controls
