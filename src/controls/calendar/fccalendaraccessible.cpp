/*
 * Builds the accessibility tree of the calendar out of interfaces that are not widgets. The
 * calendar's interface creates and registers four buttons and one table, the table creates and
 * registers 42 cells, and each owner deletes what it registered in its destructor. Every part
 * reads its name, rectangle and state from the calendar on each query, so only the registered ids
 * are kept. Which children are reported depends on the calendar's current elements, and the
 * focused child follows the selected day. AnnounceCalendarDay sends name and focus events for that
 * day, and RegisterCalendarAccessibility installs the factories.
 */
#include "controls/calendar/fccalendaraccessible.h"

#include "controls/calendar/fccalendar.h"
#include "controls/calendar/fcpopup.h"
#include "controls/foundation/fcroutines.h"
#include "platform/datetime/localetexts.h"

#include <QAccessibleActionInterface>
#include <QPointer>

#include <cmath>

namespace tw::controls {

namespace {

QString LongDate(TDateTime date)
{
    // Long form of a date, used both as a cell's name and as the table's value.
    return QString::fromStdString(tw::locale::FormatDateTime("dddddd", date));
}

QRect ToScreen(const QWidget* w, const TRect& r)
{
    // Accessibility rectangles are in screen coordinates, so the corner is mapped from the widget
    // and the size is kept.
    return QRect(w->mapToGlobal(QPoint(r.Left, r.Top)), QSize(r.Width(), r.Height()));
}

class TFcCalendarAccessible;

// One part of the calendar that is not a widget of its own.
class TFcCalendarPart : public TFcPartAccessible<TFcCalendar> {
public:
    TFcCalendarPart(TFcCalendar* calendar, QAccessibleInterface* parent)
        : TFcPartAccessible(calendar),
          parent_(parent)
    {
    }
    QAccessibleInterface* parent() const override { return parent_; }

protected:
    // Not owned: the interface that created this part deletes it in its own destructor, so the
    // parent outlives it.
    QAccessibleInterface* parent_;
};

// A month arrow, Today or Clear.
class TFcCalendarButton : public TFcCalendarPart, public QAccessibleActionInterface {
public:
    TFcCalendarButton(TFcCalendar* calendar, QAccessibleInterface* parent, TFcCalendarArea area)
        : TFcCalendarPart(calendar, parent), area_(area)
    {}
    QString text(QAccessible::Text t) const override
    {
        // Only the name is given; every other text stays empty.
        if (t != QAccessible::Name || !control_)
            return {};
        switch (area_) {
        case caPrevMonth: return QObject::tr("Previous month");
        case caNextMonth: return QObject::tr("Next month");
        case caTodayButton: return StripAccelerator(control_->TodayText());
        case caClearButton: return StripAccelerator(control_->ClearText());
        default: return {};
        }
    }
    QRect rect() const override { return control_ ? ToScreen(control_, control_->CalcAreas()[area_]) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (control_ && !control_->isEnabled())
            s.disabled = true;
        // Pressed only while the press began on this button and the pointer is still over it, the
        // same condition under which a release runs the button's action.
        s.pressed = control_ && control_->PressedArea() == area_ && control_->OverArea() == area_;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered; any other type yields null.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name != pressAction() || !control_ || !control_->isEnabled())
            return;
        // The lambda holds a guarded pointer and a copy of the area rather than this, so it needs
        // nothing of this interface when it runs, and it does nothing if the calendar has been
        // deleted by then.
        QPointer<TFcCalendar> c = control_;
        const TFcCalendarArea area = area_;
        RunAfterAnswer(control_, [c, area] {
            if (!c)
                return;
            switch (area) {
            case caPrevMonth: c->SetViewDate(IncMonth(c->ViewDate(), -1)); break;
            case caNextMonth: c->SetViewDate(IncMonth(c->ViewDate(), 1)); break;
            case caTodayButton: c->Today(); break;
            case caClearButton: c->Clear(); break;
            default: break;
            }
        });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    TFcCalendarArea area_;
};

// One day cell.
class TFcCalendarCell : public TFcCalendarPart {
public:
    TFcCalendarCell(TFcCalendar* calendar, QAccessibleInterface* parent, int index)
        : TFcCalendarPart(calendar, parent), index_(index)
    {}
    // Cells are numbered row by row: index 15 is row 2, column 1. The date is worked out from
    // FirstViewDate on each call, so the same cell names a different day after the month changes.
    TDateTime Date() const { return control_ ? control_->CellDate(index_ / 7, index_ % 7) : 0; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !control_)
            return {};
        // IsBoldDay asks the owner through OnGetBoldDays, so the suffix appears only when a name
        // for bold days is set and the owner marks this day.
        if (!control_->BoldDayName.isEmpty() && control_->IsBoldDay(Date()))
            return LongDate(Date()) + QStringLiteral(", ") + control_->BoldDayName;
        return LongDate(Date());
    }
    QRect rect() const override
    {
        if (!control_)
            return {};
        const TFcCalendarLayout l = control_->CalcAreas();
        return ToScreen(control_, CalendarDayCell(l[caDays], l.CellWidth, l.CellHeight, index_ / 7, index_ % 7));
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        // Date may carry a time of day, so it is truncated to a whole day before it is compared
        // with the cell's date; a clear calendar selects no cell.
        s.selected = control_ && std::trunc(control_->Date()) == Date() && !control_->IsClear();
        s.focusable = true;
        // Only the selected cell can be focused, and only while the calendar itself has the
        // keyboard.
        s.focused = s.selected && control_->hasFocus();
        return s;
    }

private:
    int index_;
};

// The day grid.
class TFcCalendarTable : public TFcCalendarPart {
public:
    TFcCalendarTable(TFcCalendar* calendar, QAccessibleInterface* parent) : TFcCalendarPart(calendar, parent)
    {
        // The 42 cells are created once and only their dates move, so changing the month needs no
        // new interfaces.
        for (int i = 0; i < 42; ++i)
            cells_[i] = QAccessible::registerAccessibleInterface(new TFcCalendarCell(calendar, this, i));
    }
    ~TFcCalendarTable() override
    {
        // Each cell registered above is deleted here, so no cell outlives its table.
        for (const auto id : cells_)
            QAccessible::deleteAccessibleInterface(id);
    }
    QAccessibleInterface* child(int index) const override
    {
        return index >= 0 && index < 42 ? QAccessible::accessibleInterface(cells_[index]) : nullptr;
    }
    int childCount() const override { return 42; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < 42; ++i)
            if (QAccessible::accessibleInterface(cells_[i]) == child)
                return i;
        return -1;
    }
    QString text(QAccessible::Text t) const override
    {
        if (!control_)
            return {};
        // The name is the month on display; the value is the selected whole day, or empty for a
        // clear calendar.
        if (t == QAccessible::Name)
            return QString::fromStdString(tw::locale::FormatDateTime("mmmm yyyy", control_->ViewDate()));
        if (t == QAccessible::Value)
            return control_->IsClear() ? QString() : LongDate(std::trunc(control_->Date()));
        return {};
    }
    QRect rect() const override { return control_ ? ToScreen(control_, control_->CalcAreas()[caDays]) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override { return {}; }
    // The cell of the selected day, -1 when no cell shows it.
    int SelectedIndex() const
    {
        if (!control_ || control_->IsClear())
            return -1;
        // Days from the top-left cell to the selected day: with the top-left cell on day D and D +
        // 10 selected, the index is 10. A selected day before D, or 42 or more days after it, is
        // in no cell and gives -1.
        const double index = std::trunc(control_->Date()) - control_->FirstViewDate();
        return index >= 0 && index < 42 ? static_cast<int>(index) : -1;
    }
    QAccessibleInterface* focusChild() const override
    {
        const int index = SelectedIndex();
        // A cell has the focus only while the calendar has the keyboard; otherwise nothing inside
        // the table has it.
        return index >= 0 && control_->hasFocus() ? child(index) : nullptr;
    }

private:
    QAccessible::Id cells_[42]{};
};

class TFcCalendarAccessible : public TFcControlAccessible {
public:
    TFcCalendarTable* Table() const
    {
        // The table is pushed last in the constructor, so it is always at the back of parts_.
        return static_cast<TFcCalendarTable*>(QAccessible::accessibleInterface(parts_.back()));
    }
    // The day that has the focus says so; the calendar around it does not,
    // and while a day can take the keys it is no second stop of its own (a
    // bare area to a reader, with nothing to say but its name).
    QAccessible::State state() const override
    {
        QAccessible::State s = TFcControlAccessible::state();
        // While a cell can take the focus, the calendar gives up both flags, so a reader stops on
        // the day alone.
        if (Table()->SelectedIndex() >= 0)
            s.focused = s.focusable = false;
        return s;
    }
    QAccessibleInterface* focusChild() const override
    {
        // The focused day comes first; without one, this returns whatever the base interface
        // reports.
        if (QAccessibleInterface* day = Table()->focusChild())
            return day;
        return TFcControlAccessible::focusChild();
    }

    explicit TFcCalendarAccessible(QWidget* w) : TFcControlAccessible(w, QAccessible::Client)
    {
        auto* c = static_cast<TFcCalendar*>(w);
        // The order here, four buttons and then the table, is the order that the visible array in
        // Shown relies on.
        for (const TFcCalendarArea a : {caPrevMonth, caNextMonth, caTodayButton, caClearButton})
            parts_.push_back(QAccessible::registerAccessibleInterface(new TFcCalendarButton(c, this, a)));
        parts_.push_back(QAccessible::registerAccessibleInterface(new TFcCalendarTable(c, this)));
    }
    ~TFcCalendarAccessible() override
    {
        for (const auto id : parts_)
            QAccessible::deleteAccessibleInterface(id);
    }
    TFcCalendar* Calendar() const { return static_cast<TFcCalendar*>(widget()); }
    // The parts shown, in the order above.
    QList<QAccessibleInterface*> Shown() const
    {
        QList<QAccessibleInterface*> shown;
        const TFcCalendarElements e = Calendar()->Elements();
        // The arrows are laid out inside the caption band, so without year or month they are
        // hidden even when ceArrows is set; the table is always shown.
        const bool caption = HasElement(e, ceYear) || HasElement(e, ceMonth);
        const bool arrows = caption && HasElement(e, ceArrows);
        const bool visible[] = {arrows, arrows, HasElement(e, ceTodayButton), HasElement(e, ceClearButton), true};
        for (int i = 0; i < 5; ++i)
            if (visible[i])
                shown.push_back(QAccessible::accessibleInterface(parts_[i]));
        return shown;
    }
    // Child indices count only the shown parts, so the same index can name a different part after
    // Elements changes.
    int childCount() const override { return static_cast<int>(Shown().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const auto shown = Shown();
        return index >= 0 && index < shown.size() ? shown[index] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // A part that is not shown, or is not one of these, is not in the list and gives -1.
        return static_cast<int>(Shown().indexOf(const_cast<QAccessibleInterface*>(child)));
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // x and y are screen coordinates, like the parts' rectangles; the first part that contains
        // the point wins.
        for (QAccessibleInterface* part : Shown())
            if (part->rect().contains(x, y))
                return part;
        return nullptr;
    }

private:
    QList<QAccessible::Id> parts_;
};

class TFcPopupAccessible : public TFcControlAccessible {
public:
    // The popup is reported as a window.
    explicit TFcPopupAccessible(QWidget* w) : TFcControlAccessible(w, QAccessible::Window) {}
};

}  // namespace

void AnnounceCalendarDay(TFcCalendar* calendar)
{
    // Events are sent only when the calendar has the keyboard and an accessibility client is
    // active.
    if (!calendar->hasFocus() || !QAccessible::isActive())
        return;
    // The cast is checked, and a null result or a table without a focused cell (no selected day in
    // the grid) sends nothing.
    auto* face = dynamic_cast<TFcCalendarAccessible*>(QAccessible::queryAccessibleInterface(calendar));
    QAccessibleInterface* day = face ? face->Table()->focusChild() : nullptr;
    if (!day)
        return;
    // A cell stands for a place in the grid; its date moves with the month.
    QAccessibleEvent renamed(day, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    // The focus event follows the name change, so the reader speaks the new date even for a cell
    // it is already on.
    QAccessibleEvent focus(day, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void RegisterCalendarAccessibility()
{
    // A function-local static is initialised only once, so the factories are registered on the
    // first call only, even when calls come from several threads.
    static const bool registered = [] {
        RegisterAccessible(&TFcCalendar::staticMetaObject,
                           [](QWidget* w) -> QAccessibleInterface* { return new TFcCalendarAccessible(w); });
        RegisterAccessible(&TFcPopup::staticMetaObject,
                           [](QWidget* w) -> QAccessibleInterface* { return new TFcPopupAccessible(w); });
        return true;
    }();
    (void)registered;
}

}  // namespace tw::controls
