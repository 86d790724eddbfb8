/*
 * Provides accessibility for the display controls. A meter is exposed as an indicator with a value
 * interface, an LED display as static text, and the colour picker as a list with one item per
 * colour cell. Cell interfaces are created lazily, registered with Qt's accessibility registry and
 * cached by index in the picker's interface, which deletes them in its destructor.
 * RegisterDisplayAccessibility installs the three factories once per process.
 */
#include "controls/display/fcdisplayaccessible.h"
#include "controls/display/fccolorpicker.h"
#include "controls/display/fcleddisplay.h"
#include "controls/display/fcmeter.h"
#include <QCoreApplication>
#include <QPointer>
namespace tw::controls {
namespace {
// The list follows ShowSystemColors, so hidden system cells are not children; strips are never
// children.
int CellCount(const TFcColorPicker* picker)
{
    return picker->ShowSystemColors() ? kPickerColorCount : kStandardColorCount;
}

// One colour cell of the picker; pressing it selects its colour as a click does.
class TFcColorCellAccessible : public TFcPartAccessible<TFcColorPicker>, public QAccessibleActionInterface {
public:
    TFcColorCellAccessible(TFcColorPicker* picker, int index) : TFcPartAccessible(picker), index_(index) {}
    QString text(QAccessible::Text t) const override
    {
        // Each member returns an empty value once control_ is null instead of touching the picker.
        if (t != QAccessible::Name || !control_)
            return {};
        return QCoreApplication::translate("TFcColorPicker", PickerColor(index_).Name);
    }
    QRect rect() const override
    {
        if (!control_)
            return {};
        const TRect r = control_->GetCellRect(index_);
        // Cell rects are picker-local, so the rect is moved to screen coordinates as accessibility
        // clients expect.
        return QRect(control_->mapToGlobal(QPoint(r.Left, r.Top)), QSize(r.Width(), r.Height()));
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.selected = control_ && control_->SelColorIndex() == index_;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override
    {
        return control_ && control_->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        if (name != pressAction() || !control_ || !control_->isEnabled())
            return;
        TFcColorPicker* picker = control_;
        // The selection runs through RunAfterAnswer, not inline. The deferred body rechecks that
        // the picker is enabled and that the index is still below the cell count, since system
        // colours may have been hidden in between.
        RunAfterAnswer(picker, [picker, index = index_] {
            if (picker->isEnabled() && index < CellCount(picker))
                picker->SetSelColorIndex(index);
        });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    int Index() const { return index_; }
private:
    int index_;
};

}  // namespace

TFcMeterAccessible::TFcMeterAccessible(QWidget* widget) : TFcControlAccessible(widget, QAccessible::Indicator) {}

void* TFcMeterAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return TFcControlAccessible::interface_cast(t);
}

QString TFcMeterAccessible::text(QAccessible::Text t) const
{
    // The value text is the percentage with a sign, e.g. 40 gives "40%"; currentValue reports the
    // raw value instead.
    if (t == QAccessible::Value)
        return QString::number(static_cast<TFcMeter*>(widget())->Percent()) + QLatin1Char('%');
    return TFcControlAccessible::text(t);
}

QVariant TFcMeterAccessible::currentValue() const { return static_cast<TFcMeter*>(widget())->Value(); }
void TFcMeterAccessible::setCurrentValue(const QVariant& value)
{
    // A value that is not a number converts to 0.
    static_cast<TFcMeter*>(widget())->SetValue(value.toInt());
}
QVariant TFcMeterAccessible::maximumValue() const { return static_cast<TFcMeter*>(widget())->Max(); }
QVariant TFcMeterAccessible::minimumValue() const { return static_cast<TFcMeter*>(widget())->Min(); }

TFcColorPickerAccessible::TFcColorPickerAccessible(QWidget* widget) : TFcControlAccessible(widget, QAccessible::List)
{
}

TFcColorPickerAccessible::~TFcColorPickerAccessible()
{
    // Zero slots were never created, so only registered ids are deleted.
    for (const QAccessible::Id id : cells_)
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
}

int TFcColorPickerAccessible::childCount() const
{
    return CellCount(static_cast<TFcColorPicker*>(widget()));
}

QAccessibleInterface* TFcColorPickerAccessible::child(int index) const
{
    auto* picker = static_cast<TFcColorPicker*>(widget());
    if (index < 0 || index >= CellCount(picker))
        return nullptr;
    // One interface per cell for the picker's life, so a reader that asks twice gets the same one.
    if (cells_.size() <= static_cast<size_t>(index))
        cells_.resize(static_cast<size_t>(index) + 1, 0);
    QAccessible::Id& id = cells_[static_cast<size_t>(index)];
    if (id == 0)
        id = QAccessible::registerAccessibleInterface(new TFcColorCellAccessible(picker, index));
    return QAccessible::accessibleInterface(id);
}

int TFcColorPickerAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Interfaces of any other kind are not children and give -1.
    if (const auto* cell = dynamic_cast<const TFcColorCellAccessible*>(child))
        return cell->Index();
    return -1;
}

QAccessibleInterface* TFcColorPickerAccessible::childAt(int x, int y) const
{
    auto* picker = static_cast<TFcColorPicker*>(widget());
    // The screen point is made picker-local and hit-tested. Any index outside the cells, including
    // strips, gives null.
    const QPoint p = picker->mapFromGlobal(QPoint(x, y));
    const int index = picker->HitTest(p.x(), p.y());
    return index >= 0 && index < CellCount(picker) ? child(index) : nullptr;
}

void RegisterDisplayAccessibility()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterAccessible(&TFcLEDDisplay::staticMetaObject,
                       [](QWidget* w) { return new TFcControlAccessible(w, QAccessible::StaticText); });
    RegisterAccessible(&TFcMeter::staticMetaObject, [](QWidget* w) { return new TFcMeterAccessible(w); });
    RegisterAccessible(&TFcColorPicker::staticMetaObject,
                       [](QWidget* w) { return new TFcColorPickerAccessible(w); });
}
}  // namespace tw::controls
