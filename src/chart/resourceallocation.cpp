/*
 * Implements the bar's setters, which validate, then store, then report. Every report goes through
 * resource_ when set: dates mark the row unsorted, and other changes reach the chart through the
 * row. A bar without a row skips the overlap check and reports nothing. The destructor reports
 * through the row, which disowns the bar.
 */
#include "chart/resourceallocation.h"

#include "chart/racresource.h"

namespace tw::chart {

TResourceAllocation::TResourceAllocation(TRACResource* Resource) : resource_(Resource) {}

TResourceAllocation::~TResourceAllocation()
{
    // Reported first, so the row drops the pointer while the bar is still whole.
    Destroying();
    FreeAnyObject();
}

void TResourceAllocation::Changed()
{
    if (resource_)
        resource_->Changed();
}

void TResourceAllocation::DataChanged()
{
    if (resource_)
        resource_->DataChanged();
}

void TResourceAllocation::Destroying()
{
    if (resource_)
        resource_->SlotDestroying(this);
}

void TResourceAllocation::BeginUpdate()
{
    if (resource_)
        resource_->BeginUpdate();
}

void TResourceAllocation::EndUpdate()
{
    if (resource_)
        resource_->EndUpdate();
}

void TResourceAllocation::SelectionChanged()
{
    if (resource_)
        resource_->SelectionChanged(this);
}

void TResourceAllocation::SetColor(TColor Color)
{
    if (Color == color_)
        return;
    color_ = Color;
    DataChanged();
}

void TResourceAllocation::SetStyle(TResourceDisplayStyle Style)
{
    if (Style == style_)
        return;
    style_ = Style;
    DataChanged();
}

void TResourceAllocation::SetSelected(bool Selected)
{
    if (Selected == selected_)
        return;
    selected_ = Selected;
    SelectionChanged();
}

void TResourceAllocation::SetStartAt(TDateTime Value)
{
    if (Value == startAt_)
        return;
    // Checked against the stored end: a fresh bar has both at 0, so SetStartAt(1) throws, while
    // SetEndAt(2) followed by SetStartAt(1) works.
    if (!(Value < endAt_))
        throw EBadValueException(msg::kStartAtBeforeEndAt);
    // The bar excludes itself, or its own span would always block it.
    if (resource_ && !resource_->IsSlotFree(Value, endAt_, this))
        throw EBadValueException(msg::kTimeRangeNotAvailable);
    startAt_ = Value;
    // The row only marks itself unsorted; no reordering happens here.
    if (resource_)
        resource_->SlotDateTimeChanged(this);
    DataChanged();
}

void TResourceAllocation::SetEndAt(TDateTime Value)
{
    if (Value == endAt_)
        return;
    if (!(Value > startAt_))
        throw EBadValueException(msg::kEndAtAfterStartAt);
    if (resource_ && !resource_->IsSlotFree(startAt_, Value, this))
        throw EBadValueException(msg::kTimeRangeNotAvailable);
    endAt_ = Value;
    if (resource_)
        resource_->SlotDateTimeChanged(this);
    DataChanged();
}

void TResourceAllocation::SetDateTime(TDateTime StartAt, TDateTime EndAt)
{
    // Both ends are checked as one span: a bar at 1–2 moved to 3–4 passes here, while
    // SetStartAt(3) alone throws because 3 is not before 2.
    if (!(StartAt < EndAt))
        throw EBadValueException(msg::kEndAtAfterStartAt);
    if (resource_ && !resource_->IsSlotFree(StartAt, EndAt, this))
        throw EBadValueException(msg::kTimeRangeNotAvailable);
    startAt_ = StartAt;
    endAt_ = EndAt;
    if (resource_)
        resource_->SlotDateTimeChanged(this);
    DataChanged();
}

}  // namespace tw::chart
