/*
 * Builds the screen-reader view of the spin edit, the spinner, the clock-face time picker and the
 * colour edit, and registers a factory for each with the shared accessibility registry. Both spin
 * controls share one spin-box interface, which reaches the control only through a table of
 * callbacks captured at registration, so the int-valued spinner and the double-valued spin edit
 * differ only in their lambdas. The time picker exposes its AM, PM and Set captions as lazily
 * created child interfaces. Registration runs once per process, and the colour edit's constructor
 * triggers it.
 */
#include "controls/entry/fcentryaccessible.h"

#include "controls/base/fcaccessible.h"
#include "controls/entry/fcentryedits.h"
#include "controls/entry/fcspinedit.h"
#include "controls/entry/fctimepicker.h"
#include "controls/foundation/fccolor.h"
#include "platform/datetime/localetexts.h"

#include <QLineEdit>
#include <QPointer>

#include <functional>

namespace tw::controls {

namespace {

// A spin box over a value with a range and steps.
class TFcSpinAccessible : public TFcValueAccessible<TFcFocusable<>> {
public:
    // Each callback reaches the widget itself, so the interface holds no copy of the value. Every
    // query and action reads or changes the control live.
    struct Access {
        std::function<double()> value;
        std::function<void(double)> setValue;
        std::function<double()> min, max, step;
        std::function<void()> increase, decrease;
        std::function<QString()> shown;
    };
    // The QPointer is null when the widget is not a QLineEdit (the spinner case) or once it is
    // destroyed, so the shown-text helper gets no line edit in those cases.
    TFcSpinAccessible(QWidget* w, Access access)
        : TFcValueAccessible(w, QAccessible::SpinBox),
          a_(std::move(access)),
          shown_(a_.shown, [line = QPointer<QLineEdit>(qobject_cast<QLineEdit*>(w))] { return line.data(); })
    {}

    // The number as shown is its text too: the reader's only way to it on
    // the desktop's bus besides the bare number.
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The text interface is offered first. Any other interface type falls back to the value
        // and action interfaces of the base.
        if (void* text = shown_.Cast(t))
            return text;
        return TFcValueAccessible::interface_cast(t);
    }

    QVariant currentValue() const override { return a_.value(); }
    void setCurrentValue(const QVariant& value) override { a_.setValue(value.toDouble()); }
    QVariant maximumValue() const override { return a_.max(); }
    QVariant minimumValue() const override { return a_.min(); }
    QVariant minimumStepSize() const override { return a_.step(); }
    QStringList OwnActionNames() const override { return {increaseAction(), decreaseAction()}; }
    void DoOwnAction(const QString& name) override
    {
        // A disabled control ignores the increase and decrease actions instead of stepping its
        // value.
        if (!widget()->isEnabled())
            return;
        if (name == increaseAction())
            a_.increase();
        else if (name == decreaseAction())
            a_.decrease();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QString ValueText() const override { return a_.shown(); }

    Access a_;
    TFcShownText shown_;
};

// AM, PM or Set on the clock face.
class TFcClockCaptionAccessible : public TFcPartAccessible<TFcTimePicker>, public QAccessibleActionInterface {
public:
    // The order matters: a child index from TFcTimePickerAccessible::child is cast straight to
    // Which, so 0 is AM, 1 is PM and 2 is Set.
    enum Which { Am, Pm, Set };
    TFcClockCaptionAccessible(TFcTimePicker* picker, Which which) : TFcPartAccessible(picker), which_(which) {}
    QString text(QAccessible::Text t) const override
    {
        // Only the name is answered. Every other text kind is empty, as is everything once the
        // picker is gone.
        if (t != QAccessible::Name || !control_)
            return {};
        return SpokenName(which_ == Am ? control_->AMText() : which_ == Pm ? control_->PMText() : control_->SetText());
    }
    QRect rect() const override
    {
        if (!control_)
            return {};
        const TFcClockLayout l = control_->CalcRects();
        const TRect r = which_ == Am ? l.am : which_ == Pm ? l.pm : l.set;
        // The layout rectangle is in the picker's own coordinates. Its top-left is mapped to the
        // screen, because accessibility rectangles are global.
        return QRect(control_->mapToGlobal(QPoint(r.Left, r.Top)), QSize(r.Width(), r.Height()));
    }
    QAccessible::Role role() const override { return which_ == Set ? QAccessible::Button : QAccessible::RadioButton; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        // AM and PM behave as a radio pair: AM is checked when Pm() is false, PM when it is true.
        // Set is a plain button and is never checkable.
        if (which_ != Set) {
            s.checkable = true;
            s.checked = control_ && control_->Pm() == (which_ == Pm);
        }
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name != pressAction() || !control_ || !control_->isEnabled())
            return;
        // The work handed to RunAfterAnswer captures the picker and the choice by value rather
        // than this interface, so it does not reach through this object. Set only calls
        // OnSetBtnClick when a handler is assigned.
        TFcTimePicker* picker = control_;
        const Which which = which_;
        RunAfterAnswer(picker, [picker, which] {
            if (which == Am)
                picker->ChangeToAM();
            else if (which == Pm)
                picker->ChangeToPM();
            else if (picker->OnSetBtnClick)
                picker->OnSetBtnClick(picker);
        });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    Which which_;
};

class TFcTimePickerAccessible : public TFcValueAccessible<> {
public:
    explicit TFcTimePickerAccessible(QWidget* w) : TFcValueAccessible(w, QAccessible::Dial) {}
    ~TFcTimePickerAccessible() override
    {
        for (QAccessible::Id id : children_)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }
    TFcTimePicker* Picker() const { return static_cast<TFcTimePicker*>(widget()); }
    // The value text uses the fixed "h:mm ampm" pattern, whatever format the picker shows.
    QString ValueText() const override
    {
        return QString::fromStdString(tw::locale::FormatDateTime("h:mm ampm", Picker()->Time()));
    }
    QVariant currentValue() const override
    {
        // The value is minutes since midnight, for example 13:30 gives 13 * 60 + 30 = 810.
        const TimeFields t = DecodeTime(Picker()->Time());
        return t.hour * 60 + t.minute;
    }
    void setCurrentValue(const QVariant& value) override
    {
        const int m = value.toInt();
        // Values outside 0..1439 are ignored. Within range, 810 becomes EncodeTime(13, 30, 0, 0),
        // dropping any seconds the picker held.
        if (m >= 0 && m < 1440)
            Picker()->SetTime(EncodeTime(m / 60, m % 60, 0, 0));
    }
    QVariant maximumValue() const override { return 1439; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
    // Without the Set button, index 2 is out of range, so the Set caption interface is never
    // created.
    int childCount() const override { return Picker()->ShowSetButton() ? 3 : 2; }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Children are registered on first request and their ids cached, so repeated queries
        // return the same interface. The destructor unregisters whichever ids were created.
        QAccessible::Id& id = children_[static_cast<size_t>(index)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(
                new TFcClockCaptionAccessible(Picker(), static_cast<TFcClockCaptionAccessible::Which>(index)));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Only children already created can match. An interface not created through child() gives
        // -1.
        for (int i = 0; i < childCount(); ++i)
            if (children_[static_cast<size_t>(i)] && QAccessible::accessibleInterface(children_[static_cast<size_t>(i)]) == child)
                return i;
        return -1;
    }

private:
    // The array is mutable because child(), which is const, fills it. Zero marks a child not yet
    // created.
    mutable QAccessible::Id children_[3] = {0, 0, 0};
};

class TFcColorEditAccessible : public TFcFocusable<> {
public:
    explicit TFcColorEditAccessible(QWidget* w) : TFcFocusable(w, QAccessible::Button) {}
    TFcColorEdit* Edit() const { return static_cast<TFcColorEdit*>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        // The colour is written as "#RRGGBB" from ColorToRGB's low byte first, then the middle and
        // high bytes. For example a value of 0x0000FF reads "#FF0000". clNone reads "None".
        if (t == QAccessible::Value) {
            const TColor c = Edit()->SelectedColor();
            if (c == clNone)
                return QStringLiteral("None");
            const TColor rgb = ColorToRGB(c);
            return QStringLiteral("#%1%2%3")
                .arg(rgb & 0xFF, 2, 16, QLatin1Char('0'))
                .arg((rgb >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                .arg((rgb >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                .toUpper();
        }
        return QAccessibleWidget::text(t);
    }
    QStringList OwnActionNames() const override { return {pressAction()}; }
    void DoOwnAction(const QString& name) override
    {
        // Pressing a disabled colour edit does nothing. Otherwise the drop-down runs through
        // RunAfterAnswer, capturing the edit rather than this interface.
        if (name != pressAction() || !Edit()->isEnabled())
            return;
        TFcColorEdit* edit = Edit();
        RunAfterAnswer(edit, [edit] { edit->DoDropDown(); });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

}  // namespace

void RegisterEntryAccessibility()
{
    // The flag makes any later call a no-op, so each widget constructor may call this freely.
    static bool done = false;
    if (done)
        return;
    done = true;
    EnsureAccessibleFactory();
    RegisterAccessible(&TFcSpinEdit::staticMetaObject, [](QWidget* w) {
        auto* e = static_cast<TFcSpinEdit*>(w);
        QPointer<TFcSpinEdit> p(e);
        return new TFcSpinAccessible(w, {[p] { return p->Value(); }, [p](double v) { p->SetValue(v); },
                                            [p] { return p->Min(); }, [p] { return p->Max(); },
                                            [p] { return p->Increment(); }, [p] { p->IncValue(p->Increment()); },
                                            [p] { p->DecValue(p->Increment()); }, [p] { return p->text(); }});
    });
    RegisterAccessible(&TFcSpinner::staticMetaObject, [](QWidget* w) {
        QPointer<TFcSpinner> p(static_cast<TFcSpinner*>(w));
        // The spinner's value is an int, so a value set through the interface is truncated toward
        // zero: 3.7 becomes 3.
        return new TFcSpinAccessible(w, {[p] { return double(p->Value()); },
                                            [p](double v) { p->SetValue(static_cast<int>(v)); },
                                            [p] { return double(p->Min()); }, [p] { return double(p->Max()); },
                                            [p] { return double(p->Increment()); },
                                            [p] { p->IncValue(p->Increment()); },
                                            [p] { p->DecValue(p->Increment()); },
                                            [p] { return QString::number(p->Value()); }});
    });
    RegisterAccessible(&TFcTimePicker::staticMetaObject, [](QWidget* w) { return new TFcTimePickerAccessible(w); });
    RegisterAccessible(&TFcColorEdit::staticMetaObject, [](QWidget* w) { return new TFcColorEditAccessible(w); });
}

}  // namespace tw::controls
