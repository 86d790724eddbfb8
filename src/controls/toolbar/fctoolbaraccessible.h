#pragma once
// What screen readers learn of the toolbar family: the toolbar is a tool bar,
// its tool buttons are buttons (checkable when grouped) with a press action,
// and a drop-down button also offers to show its menu.
#include "controls/base/fcaccessible.h"
namespace tw::controls {
class TFcToolButtonAccessible : public TFcControlAccessible {
public:
    explicit TFcToolButtonAccessible(QWidget* widget);
    QAccessible::State state() const override;
    QStringList OwnActionNames() const override;
    void DoOwnAction(const QString& actionName) override;
};
// A speed button of a group tells whether it is down.
class TFcSpeedButtonAccessible : public TFcControlAccessible {
public:
    explicit TFcSpeedButtonAccessible(QWidget* widget);
    QAccessible::State state() const override;
};
void RegisterToolbarAccessibility();
}  // namespace tw::controls
