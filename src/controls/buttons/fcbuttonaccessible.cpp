/*
 * Gives the library's buttons an accessibility interface built on TFcControlAccessible. The role
 * is chosen once, when the interface is made, while state() reads the button's flags afresh on
 * each call according to which button class the widget is. The actions are press and, for a menu
 * button with a menu, show-menu; both are handed to RunAfterAnswer and check isEnabled again
 * inside their callbacks. RegisterButtonAccessibility installs one factory for three button
 * classes and does so only once.
 */
#include "controls/buttons/fcbuttonaccessible.h"

#include "controls/buttons/fcbitbtn.h"
#include "controls/buttons/fccontrolbutton.h"
#include "controls/buttons/fcmenubutton.h"
#include "controls/buttons/fcshapebutton.h"

namespace tw::controls {

namespace {

// The menu test comes first, so a grouped menu button that has a drop-down menu is ButtonMenu and
// not CheckBox. The role is passed to the base constructor, so a menu set or cleared later does
// not change it.
QAccessible::Role RoleOf(QWidget* widget)
{
    if (qobject_cast<TFcMenuButton*>(widget) && static_cast<TFcMenuButton*>(widget)->DropDownMenu())
        return QAccessible::ButtonMenu;
    if (auto* button = qobject_cast<TFcButton*>(widget); button && button->GroupIndex() != 0)
        return QAccessible::CheckBox;
    return QAccessible::PushButton;
}

}  // namespace

TFcButtonAccessible::TFcButtonAccessible(QWidget* widget) : TFcControlAccessible(widget, RoleOf(widget)) {}

QAccessible::State TFcButtonAccessible::state() const
{
    // Starts from the base control's state and overlays the button flags. A widget of none of the
    // three kinds keeps the base state unchanged.
    QAccessible::State s = TFcControlAccessible::state();
    QWidget* w = widget();
    if (auto* button = qobject_cast<TFcButton*>(w)) {
        s.pressed = button->Pressed();
        s.defaultButton = button->Active();
        if (button->GroupIndex() != 0) {
            s.checkable = true;
            s.checked = button->Down();
        }
        if (auto* menu = qobject_cast<TFcMenuButton*>(w); menu && menu->DropDownMenu())
            s.hasPopup = true;
    } else if (auto* control = qobject_cast<TFcControlButton*>(w)) {
        s.pressed = control->DownMark();
    } else if (auto* shape = qobject_cast<TFcShapeButton*>(w)) {
        // A shape button counts as pressed only while its picture state is bsDown.
        s.pressed = shape->State() == bsDown;
    }
    return s;
}

QStringList TFcButtonAccessible::OwnActionNames() const
{
    // Press is always offered. Show-menu is added only while a drop-down menu is set.
    QStringList names{pressAction()};
    if (auto* menu = qobject_cast<TFcMenuButton*>(widget()); menu && menu->DropDownMenu())
        names << showMenuAction();
    return names;
}

void TFcButtonAccessible::DoOwnAction(const QString& actionName)
{
    auto* control = qobject_cast<TFcControl*>(widget());
    // A widget that is not a TFcControl, or a disabled one, ignores every action. Unknown action
    // names also do nothing.
    if (!control || !control->isEnabled())
        return;
    auto* menu = qobject_cast<TFcMenuButton*>(control);
    if (actionName == showMenuAction() && menu) {
        RunAfterAnswer(menu, [menu] {
            if (menu->isEnabled())
                menu->DoDropDown();
        });
    } else if (actionName == pressAction()) {
        RunAfterAnswer(control, [control] {
            if (!control->isEnabled())
                return;
            // As Space does: a grouped button latches, a menu button drops its menu.
            if (auto* button = qobject_cast<TFcButton*>(control)) {
                // A grouped button flips Down before Click, so a press toggles it the way Space
                // does.
                if (button->GroupIndex() != 0)
                    button->SetDown(!button->Down());
            }
            control->Click();
        });
    }
}

QStringList TFcButtonAccessible::keyBindingsForAction(const QString& actionName) const
{
    auto* control = qobject_cast<TFcControl*>(widget());
    if (actionName != pressAction() || !control)
        return {};
    // Only the press action has a binding. For example, a caption whose accelerator is 's' yields
    // "Alt+S". A caption without an accelerator yields an empty list.
    const QChar accel = AcceleratorOf(control->Caption());
    if (accel.isNull())
        return {};
    return {QStringLiteral("Alt+") + accel.toUpper()};
}

void RegisterButtonAccessibility()
{
    // The function-local static runs the lambda once, even across repeated button constructions.
    static const bool registered = [] {
        const auto make = [](QWidget* w) -> QAccessibleInterface* { return new TFcButtonAccessible(w); };
        RegisterAccessible(&TFcCustomButton::staticMetaObject, make);
        RegisterAccessible(&TFcControlButton::staticMetaObject, make);
        RegisterAccessible(&TFcShapeButton::staticMetaObject, make);
        return true;
    }();
    (void)registered;
}

}  // namespace tw::controls
