/*
 * Tells screen readers how the toolbar family appears and lets them press tool buttons. Grouped
 * tool and speed buttons are reported as checkable, with the checked flag taken from Down(). A
 * tool button also reports its pressed state and, in tsDropDown style, a popup and a second action
 * that shows the menu. Registration runs once per process no matter how many buttons are built.
 */
#include "controls/toolbar/fctoolbaraccessible.h"
#include "controls/toolbar/fctoolbar.h"
#include "controls/toolbar/fctoolbutton.h"
#include "controls/toolbar/fcspeedbutton.h"
namespace tw::controls {
TFcToolButtonAccessible::TFcToolButtonAccessible(QWidget* widget) : TFcControlAccessible(widget, QAccessible::Button)
{
}

QAccessible::State TFcToolButtonAccessible::state() const
{
    QAccessible::State s = TFcControlAccessible::state();
    auto* b = static_cast<TFcToolButton*>(widget());
    if (b->GroupIndex() != 0) {
        s.checkable = true;
        s.checked = b->Down();
    }
    s.pressed = b->State() == tbsDown;
    s.hasPopup = b->ToolStyle() == tsDropDown;
    return s;
}

QStringList TFcToolButtonAccessible::OwnActionNames() const
{
    QStringList names{pressAction()};
    if (static_cast<TFcToolButton*>(widget())->ToolStyle() == tsDropDown)
        names << showMenuAction();
    return names;
}

// A disabled button ignores both actions. The press action flips a grouped button's latch before
// Click(), the same way a mouse release inside the button does.
void TFcToolButtonAccessible::DoOwnAction(const QString& actionName)
{
    auto* b = static_cast<TFcToolButton*>(widget());
    if (!b->isEnabled())
        return;
    if (actionName == pressAction()) {
        RunAfterAnswer(b, [b] {
            // Enabled is checked again inside the callback, so a button disabled before the
            // callback runs is not pressed.
            if (!b->isEnabled())
                return;
            if (b->GroupIndex() != 0)
                b->SetDown(!b->Down());
            b->Click();
        });
    } else if (actionName == showMenuAction() && b->ToolStyle() == tsDropDown) {
        RunAfterAnswer(b, [b] { b->ShowMenu(); });
    }
}

TFcSpeedButtonAccessible::TFcSpeedButtonAccessible(QWidget* widget)
    : TFcControlAccessible(widget, QAccessible::Button)
{
}

QAccessible::State TFcSpeedButtonAccessible::state() const
{
    QAccessible::State s = TFcControlAccessible::state();
    auto* b = static_cast<TFcSpeedButton*>(widget());
    if (b->GroupIndex() != 0) {
        s.checkable = true;
        s.checked = b->Down();
    }
    return s;
}

void RegisterToolbarAccessibility()
{
    // Each TFcToolButton constructor calls this function; the static flag keeps the three
    // registrations from being repeated.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterAccessible(&TFcToolbar::staticMetaObject,
                       [](QWidget* w) { return new TFcControlAccessible(w, QAccessible::ToolBar); });
    RegisterAccessible(&TFcToolButton::staticMetaObject, [](QWidget* w) { return new TFcToolButtonAccessible(w); });
    RegisterAccessible(&TFcSpeedButton::staticMetaObject, [](QWidget* w) { return new TFcSpeedButtonAccessible(w); });
}
}  // namespace tw::controls
