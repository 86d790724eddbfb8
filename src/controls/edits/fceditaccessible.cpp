/*
 * Hides the frame overlay from screen readers: a factory registered for TFcFrameOverlay builds an
 * accessible interface with no role whose state is always marked invisible.
 */
#include "controls/edits/fceditaccessible.h"

#include "controls/base/fcaccessible.h"
#include "controls/edits/fcframing.h"

#include <QAccessibleWidget>

namespace tw::controls {

namespace {

// The overlay only paints; screen readers skip it.
class OverlayAccessible : public QAccessibleWidget {
public:
    explicit OverlayAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::NoRole) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

}  // namespace

void RegisterEditAccessibility()
{
    // The function-local static runs the registration once, however many overlays are built.
    static const bool registered = [] {
        RegisterAccessible(&TFcFrameOverlay::staticMetaObject,
                           [](QWidget* w) { return new OverlayAccessible(w); });
        return true;
    }();
    (void)registered;
}

}  // namespace tw::controls
