#include "controls/status/fcstatusaccessible.h"

#include "controls/base/fcaccessible.h"
#include "controls/status/fcprogressbar.h"
#include "controls/status/fcstatusbar.h"
#include "controls/status/fcstatuspane.h"

#include <algorithm>

namespace tw::controls {

namespace {

class TFcProgressAccessible : public TFcValueAccessible<> {
public:
    explicit TFcProgressAccessible(QWidget* widget) : TFcValueAccessible(widget, QAccessible::ProgressBar) {}

    QString ValueText() const override { return QStringLiteral("%1%").arg(Shown()); }
    QVariant currentValue() const override { return Shown(); }
    // Progress is the program's to set, not the user's.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    int Shown() const
    {
        return std::min<int>(100, static_cast<const TFcCustomProgressBar*>(widget())->Percent());
    }
};

// A bar in simple status shows one text and no panes: the text is its name.
class TFcStatusBarAccessible : public TFcControlAccessible {
public:
    explicit TFcStatusBarAccessible(QWidget* widget) : TFcControlAccessible(widget, QAccessible::StatusBar) {}

    QString text(QAccessible::Text t) const override
    {
        const auto* bar = static_cast<const TFcStatusBar*>(widget());
        if (t == QAccessible::Name && bar->SimpleStatus() && widget()->accessibleName().isEmpty())
            return bar->SimpleCaption();
        return TFcControlAccessible::text(t);
    }
};

}  // namespace

void RegisterStatusAccessible()
{
    static const bool registered = [] {
        RegisterAccessible(&TFcStatusBar::staticMetaObject,
                           [](QWidget* w) { return new TFcStatusBarAccessible(w); });
        RegisterAccessible(&TFcCustomStatusPane::staticMetaObject,
                           [](QWidget* w) { return new TFcControlAccessible(w, QAccessible::StaticText); });
        RegisterAccessible(&TFcCustomProgressBar::staticMetaObject,
                           [](QWidget* w) { return new TFcProgressAccessible(w); });
        return true;
    }();
    (void)registered;
}

}  // namespace tw::controls
