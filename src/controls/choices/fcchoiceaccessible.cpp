/*
 * Gives glyph-drawn radio buttons and check boxes an accessibility interface. It reports them as
 * checkable, maps a check box's grayed state to mixed, and offers a toggle action while they are
 * enabled. RegisterChoiceAccessible ties the interface to both classes once per process; later
 * calls do nothing.
 */
#include "controls/choices/fcchoiceaccessible.h"

#include "controls/base/fcaccessible.h"
#include "controls/choices/fcglyphbutton.h"

namespace tw::controls {

namespace {

class TFcGlyphButtonAccessible : public TFcControlAccessible {
public:
    TFcGlyphButtonAccessible(QWidget* widget, QAccessible::Role role) : TFcControlAccessible(widget, role) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = TFcControlAccessible::state();
        s.checkable = true;
        // A check box maps its three states; any other glyph button reports only Checked.
        if (const auto* box = qobject_cast<const TFcCustomCheckBox*>(widget())) {
            s.checked = box->State() == cbChecked;
            s.checkStateMixed = box->State() == cbGrayed;
        } else if (const auto* button = qobject_cast<const TFcCustomGlyphButton*>(widget())) {
            s.checked = button->Checked();
        }
        return s;
    }

    QStringList OwnActionNames() const override
    {
        // The toggle action is listed only while the widget is enabled.
        return widget()->isEnabled() ? QStringList{toggleAction()} : QStringList{};
    }

    void DoOwnAction(const QString& name) override
    {
        if (name != toggleAction() || !widget()->isEnabled())
            return;
        if (auto* button = qobject_cast<TFcCustomGlyphButton*>(widget())) {
            // The toggle is deferred through RunAfterAnswer, and enabled is checked again there
            // because it may have changed in between.
            RunAfterAnswer(button, [button] {
                if (button->isEnabled())
                    button->ChangeState();
            });
        }
    }
};

}  // namespace

void RegisterChoiceAccessible()
{
    // The static initializer registers once; later calls only read the flag.
    static const bool registered = [] {
        RegisterAccessible(&TFcRadioButton::staticMetaObject, [](QWidget* w) {
            return new TFcGlyphButtonAccessible(w, QAccessible::RadioButton);
        });
        RegisterAccessible(&TFcCustomCheckBox::staticMetaObject,
                           [](QWidget* w) { return new TFcGlyphButtonAccessible(w, QAccessible::CheckBox); });
        return true;
    }();
    (void)registered;
}

}  // namespace tw::controls
