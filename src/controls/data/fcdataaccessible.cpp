/*
 * Gives screen readers interfaces for two data-aware widgets and registers them by meta-object. A
 * navigator button reports its accessible name, its tooltip as the description, its pressed state
 * and a press action. The unsaved mark reports itself as invisible. RegisterDataAccessibility
 * registers both only once, however often it is called.
 */
#include "controls/data/fcdataaccessible.h"

#include "controls/base/fcaccessible.h"
#include "controls/data/fcdbedit.h"
#include "controls/data/fcdbnav.h"

#include <QAccessibleWidget>
namespace tw::controls {

namespace {

// A navigator button for screen readers: a push button named by its kind,
// described by its hint, with a press action.
class NavButtonAccessible : public TFcControlAccessible {
public:
    explicit NavButtonAccessible(QWidget* w) : TFcControlAccessible(w, QAccessible::PushButton) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->accessibleName();
        if (t == QAccessible::Description)
            return widget()->toolTip();
        return TFcControlAccessible::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = TFcControlAccessible::state();
        // The widget is treated as a TFcSpeedButton. This interface is registered only for
        // TFcNavButton.
        s.pressed = static_cast<TFcSpeedButton*>(widget())->Pressed();
        return s;
    }
    QStringList OwnActionNames() const override { return {pressAction()}; }
    void DoOwnAction(const QString& actionName) override
    {
        auto* b = static_cast<TFcSpeedButton*>(widget());
        // A press on a disabled button is ignored. Otherwise the click is handed to
        // RunIfEnabledAfterAnswer with the button.
        if (actionName == pressAction() && b->isEnabled())
            RunIfEnabledAfterAnswer(b, [b] { b->Click(); });
    }
};

// The mark of a text not saved only paints; its control says it.
class UnsavedMarkAccessible : public QAccessibleWidget {
public:
    explicit UnsavedMarkAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::NoRole) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // The invisible state makes screen readers skip this widget.
        s.invisible = true;
        return s;
    }
};

}  // namespace

void RegisterDataAccessibility()
{
    // A function-local static is set up only once, and thread-safely, so later calls from each new
    // control register nothing again.
    static const bool registered = [] {
        RegisterAccessible(&TFcNavButton::staticMetaObject,
                           [](QWidget* w) { return new NavButtonAccessible(w); });
        RegisterAccessible(&TFcUnsavedMark::staticMetaObject,
                           [](QWidget* w) { return new UnsavedMarkAccessible(w); });
        return true;
    }();
    (void)registered;
}

}  // namespace tw::controls
