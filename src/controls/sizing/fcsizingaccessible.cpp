/*
 * Exposes a splitter or a size panel to Qt accessibility as a splitter-role control whose children
 * are its shown child widgets, then a size bar and, when visible, the collapse hot spot.
 * TSizingView hides which of the two controls is behind a widget by trying qobject_cast to each,
 * and the part interfaces read geometry, value and range through it. The bar part answers as a
 * separator with a value interface, and the hot spot as a button with a press action.
 * RegisterSizingAccessible installs the same factory for both control classes.
 */
#include "controls/sizing/fcsizingaccessible.h"

#include "controls/base/fcaccessible.h"
#include "controls/sizing/fcsizepanel.h"
#include "controls/sizing/fcsplitter.h"

#include <QPointer>

namespace tw::controls {

namespace {

enum class TPart { Bar, HotSpot };

// What the part interfaces ask of either control.
struct TSizingView {
    QWidget* control = nullptr;

    TFcSplitter* Splitter() const { return qobject_cast<TFcSplitter*>(control); }
    TFcCustomSizePanel* Panel() const { return qobject_cast<TFcCustomSizePanel*>(control); }
    TRect Rect(TPart part) const
    {
        if (const TFcSplitter* s = Splitter())
            return part == TPart::Bar ? s->BarRect() : s->HotSpotBounds();
        if (const TFcCustomSizePanel* p = Panel())
            return part == TPart::Bar ? p->GetSizeBarRect() : p->HotSpotBounds();
        return {};
    }
    bool HotSpotShown() const
    {
        if (const TFcSplitter* s = Splitter())
            return s->HotSpotVisible();
        if (const TFcCustomSizePanel* p = Panel())
            return p->HotSpotVisible();
        return false;
    }
    int Value() const
    {
        if (const TFcSplitter* s = Splitter())
            return s->Position();
        if (const TFcCustomSizePanel* p = Panel())
            return LyingBar(p->Align()) ? p->height() : p->width();
        return 0;
    }
    int Maximum() const
    {
        if (const TFcSplitter* s = Splitter())
            return s->Orientation() == orHorizontal ? s->width() : s->height();
        // A size panel's maximum is its margin extent while it has a parent; otherwise it is its
        // own current size, so value and maximum match.
        if (const TFcCustomSizePanel* p = Panel())
            return p->parentWidget() ? p->GetMarginExtent() : Value();
        return 0;
    }
    void SetValue(int value) const
    {
        if (TFcSplitter* s = Splitter())
            s->SetLockedPosition(value);
    }
    void Press() const
    {
        if (TFcSplitter* s = Splitter())
            s->ClickHotSpot();
        else if (TFcCustomSizePanel* p = Panel())
            p->ClickHotSpot();
    }
};

class TFcSizingPartAccessible : public TFcPartAccessible<QWidget>,
                                public QAccessibleValueInterface,
                                public QAccessibleActionInterface {
public:
    TFcSizingPartAccessible(QWidget* control, TPart part) : TFcPartAccessible(control), part_(part) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return part_ == TPart::Bar ? QStringLiteral("Size bar") : QStringLiteral("Collapse or restore");
        if (t == QAccessible::Value && part_ == TPart::Bar)
            return QString::number(View().Value());
        return {};
    }
    QRect rect() const override
    {
        if (!control_)
            return {};
        // Part rectangles are in control coordinates. Only the top-left is mapped to global; the
        // size is kept.
        const TRect r = View().Rect(part_);
        return {control_->mapToGlobal(QPoint(r.Left, r.Top)), QSize(r.Width(), r.Height())};
    }
    QAccessible::Role role() const override
    {
        return part_ == TPart::Bar ? QAccessible::Separator : QAccessible::Button;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !control_ || !control_->isVisible();
        s.disabled = control_ && !control_->isEnabled();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // Each part offers only its own interface: the value interface to the bar and the action
        // interface to the hot spot.
        if (t == QAccessible::ValueInterface && part_ == TPart::Bar)
            return static_cast<QAccessibleValueInterface*>(this);
        if (t == QAccessible::ActionInterface && part_ == TPart::HotSpot)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QVariant currentValue() const override { return View().Value(); }
    void setCurrentValue(const QVariant& value) override { View().SetValue(value.toInt()); }
    QVariant maximumValue() const override { return View().Maximum(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

    QStringList actionNames() const override
    {
        return control_ && control_->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        if (name != pressAction() || !control_ || !control_->isEnabled())
            return;
        // The press is handed to RunIfEnabledAfterAnswer rather than run here, and the lambda
        // builds a fresh TSizingView from the captured control.
        QWidget* control = control_;
        RunIfEnabledAfterAnswer(control, [control] { TSizingView{control}.Press(); });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    TSizingView View() const { return {control_.data()}; }

    TPart part_;
};

// The control itself: its shown child widgets (the panes), then the bar and
// the hot spot.
class TFcSizingAccessible : public TFcControlAccessible {
public:
    explicit TFcSizingAccessible(QWidget* widget) : TFcControlAccessible(widget, QAccessible::Splitter)
    {
        // Both part interfaces are registered once, here, and live until the destructor deletes
        // them by id. parts_[0] is the bar and parts_[1] the hot spot, an order that child relies
        // on.
        for (TPart part : {TPart::Bar, TPart::HotSpot}) {
            auto* iface = new TFcSizingPartAccessible(widget, part);
            parts_.push_back(QAccessible::registerAccessibleInterface(iface));
        }
    }
    ~TFcSizingAccessible() override
    {
        for (QAccessible::Id id : parts_)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override
    {
        // The count is the shown child widgets plus the bar, plus the hot spot only while it is
        // visible. A splitter with two shown panes and a hot spot has 4 children, with the bar at
        // index 2 and the hot spot at 3.
        return static_cast<int>(Widgets().size()) + (HotSpotShown() ? 2 : 1);
    }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> widgets = Widgets();
        if (index >= 0 && index < widgets.size())
            return QAccessible::queryAccessibleInterface(widgets[index]);
        const int part = index - static_cast<int>(widgets.size());
        // Indexes past the widgets address the parts; the one after the bar is valid only while
        // the hot spot is shown.
        if (part == 0 || (part == 1 && HotSpotShown()))
            return QAccessible::accessibleInterface(parts_[static_cast<size_t>(part)]);
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // childCount and child each rebuild the widget list, so every step of this search lists
        // the children again.
        for (int i = 0; i < childCount(); ++i) {
            if (this->child(i) == child)
                return i;
        }
        return -1;
    }

private:
    QList<QWidget*> Widgets() const
    {
        QList<QWidget*> shown;
        for (QWidget* w : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // The drag outline is a child too but is no pane, so it is left out along with windows
            // and hidden widgets.
            if (!w->isWindow() && !w->isHidden() && !dynamic_cast<TFcSplitOutline*>(w))
                shown.append(w);
        }
        return shown;
    }
    bool HotSpotShown() const { return TSizingView{widget()}.HotSpotShown(); }

    std::vector<QAccessible::Id> parts_;
};

}  // namespace

void RegisterSizingAccessible()
{
    // The static local makes the two registrations run once, on the first call, however many
    // controls call this.
    static const bool registered = [] {
        RegisterAccessible(&TFcSplitter::staticMetaObject, [](QWidget* w) { return new TFcSizingAccessible(w); });
        RegisterAccessible(&TFcCustomSizePanel::staticMetaObject,
                           [](QWidget* w) { return new TFcSizingAccessible(w); });
        return true;
    }();
    (void)registered;
}

}  // namespace tw::controls
