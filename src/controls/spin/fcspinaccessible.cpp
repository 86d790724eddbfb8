/*
 * Gives TFcRapidFireButton an accessibility interface with the button role. It has one press
 * action that clicks the button, and a pressed state that follows Pressed(). The button's
 * constructor calls RegisterSpinAccessibility, which installs the factory once.
 */
#include "controls/spin/fcspinaccessible.h"

#include "controls/base/fcaccessible.h"
#include "controls/spin/fcspin.h"

#include <QAccessibleActionInterface>

namespace tw::controls {

namespace {

// A push button with a press action (one click).
class TFcRapidFireAccessible : public TFcControlAccessible {
public:
    explicit TFcRapidFireAccessible(QWidget* w) : TFcControlAccessible(w, QAccessible::Button) {}
    QStringList OwnActionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void DoOwnAction(const QString& name) override
    {
        // The press action does nothing on a disabled button, and unknown action names are
        // ignored.
        if (name != QAccessibleActionInterface::pressAction() || !widget()->isEnabled())
            return;
        auto* button = static_cast<TFcRapidFireButton*>(widget());
        // The click goes to RunAfterAnswer instead of running inside the action call.
        RunAfterAnswer(button, [button] { button->Click(); });
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = TFcControlAccessible::state();
        s.pressed = static_cast<TFcRapidFireButton*>(widget())->Pressed();
        return s;
    }
};

}  // namespace

void RegisterSpinAccessibility()
{
    // A function-local static runs its initializer once, so each button's constructor can call
    // this and the factory is registered a single time.
    static const bool registered = [] {
        RegisterAccessible(&TFcRapidFireButton::staticMetaObject,
                           [](QWidget* w) -> QAccessibleInterface* { return new TFcRapidFireAccessible(w); });
        return true;
    }();
    (void)registered;
}

}  // namespace tw::controls
