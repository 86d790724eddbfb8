// The keyboard on the chart: a current bar that the arrows, Home and End move
// between, Return that opens it as a double click does and Space that clicks
// it. Moving, stretching and nudging go through the page's buttons, which act
// on the selected bar; the keys select the current one for them. A key that
// finds no bar tells OnAllocationMiss, for the page to say why.

#include <QAccessible>
#include <QKeyEvent>

#include "chart/resourceallocationchart.h"
#include "chart/resourceallocationchartaccessible.h"
#include "platform/datetime/localetexts.h"

namespace tw::chart {

void TResourceAllocationChart::keyPressEvent(QKeyEvent* event)
{
    // The handlers a key calls may open the task editor or a box.
    const Handling handling(*this);
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    TAllocationStep step = asFirst;
    bool stepKey = true;
    switch (event->key()) {
    case Qt::Key_Left: step = asLeft; break;
    case Qt::Key_Right: step = asRight; break;
    case Qt::Key_Up: step = asUp; break;
    case Qt::Key_Down: step = asDown; break;
    case Qt::Key_Home: step = ctrl ? asFirst : asRowFirst; break;
    case Qt::Key_End: step = ctrl ? asLast : asRowLast; break;
    default: stepKey = false; break;
    }
    TResourceAllocation* current = CurrentAllocation();
    if (stepKey) {
        // The first key lands on the bar the mouse selected, or on the first bar.
        TResourceAllocation* to = nullptr;
        if (current)
            to = StepAllocation(current, step);
        else if (SelectedAllocationCount() > 0)
            to = SelectedAllocations(0);
        else
            to = StepAllocation(nullptr, step == asLast ? asLast : asFirst);
        if (to)
            MakeCurrent(to);
        // A step that leaves the keys where they were says so; Home and End
        // on the bar they lead to have arrived.
        const bool stays = step != asRowFirst && step != asRowLast && step != asFirst && step != asLast;
        if (!to && OnAllocationMiss)
            OnAllocationMiss(this, amNoBars, step);
        else if (to && to == current && stays && OnAllocationMiss)
            OnAllocationMiss(this, amNoneFurther, step);
        // Taken even with nowhere to go: the arrows of a control never turn the page under it.
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool act = (enter || event->key() == Qt::Key_Space)
                     && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!current && SelectedAllocationCount() == 0 && act && !event->isAutoRepeat() && OnAllocationMiss) {
        OnAllocationMiss(this, amNoneCurrent, asFirst);
        event->accept();
        return;
    }
    if (current && (enter || event->key() == Qt::Key_Space) && !event->isAutoRepeat()) {
        TRACResource* row = current->Resource();
        if (!enter) {
            MakeCurrent(current);
            if (OnAllocationClick)
                OnAllocationClick(this, row, current);
        } else if (OnAllocationDblClick) {
            OnAllocationDblClick(this, row, current);
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TResourceAllocationChart::MakeCurrent(TResourceAllocation* Bar)
{
    DeselectAllAllocations(Bar);
    if (!Bar->Selected())
        Bar->SetSelected(true);
    ScrollIntoView(Bar);
    SetCurrentAllocation(Bar);
}

void TResourceAllocationChart::ScrollIntoView(const TResourceAllocation* Bar)
{
    const int index = IndexOf(Bar->Resource());
    if (index >= 0 && index < FirstDisplayedIndex())
        SetFirstDisplayedIndex(index);
    else if (index > LastDisplayedIndex())
        SetLastDisplayedIndex(index);
    // A bar outside the period is brought in with the period's length kept,
    // its start a tenth of the way in.
    if (Bar->EndAt() < StartAt() || Bar->StartAt() > EndAt()) {
        const double span = EndAt() - StartAt();
        const TDateTime start = Bar->StartAt() - span / 10;
        SetDateTime(start, start + span);
    }
}

void TResourceAllocationChart::CurrentAllocationChanged()
{
    if (Destroying())
        return;
    update();
    if (hasFocus())
        AnnounceCurrentAllocation(this);
}

QString TResourceAllocationChart::AllocationAccessibleName(TResourceAllocation* Allocation)
{
    QString name = Allocation->Resource() ? Allocation->Resource()->Name() : QString();
    if (OnAllocationAccessibleName)
        OnAllocationAccessibleName(this, Allocation->Resource(), Allocation, name);
    const auto text = [](TDateTime t) {
        return QString::fromStdString(locale::FormatDateTime("ddddd t", t));
    };
    const QString period = text(Allocation->StartAt()) + QStringLiteral(" to ") + text(Allocation->EndAt());
    return name.isEmpty() ? period : name + QStringLiteral(", ") + period;
}

}  // namespace tw::chart
