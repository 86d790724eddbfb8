/*
 * Implements one chart row that owns a list of heap-allocated bars, refuses a new or moved span
 * that meets another bar, and passes each change on to its chart when it has one. Bars call back
 * through the friend hooks when their dates change, when they are selected and when they are
 * destroyed. A date change only marks the list unsorted, and SortIfNeeded restores start order
 * later. Bulk edits are bracketed by BeginUpdate and EndUpdate on the chart, so the chart sees one
 * update for many bar changes.
 */
#include "chart/racresource.h"

#include <algorithm>
#include <cmath>

#include "chart/customresourceallocationchart.h"
#include "platform/datetime/datetime.h"

namespace tw::chart {

TRACResource::TRACResource(TCustomResourceAllocationChart* Chart) : chart_(Chart) {}

TRACResource::~TRACResource()
{
    // The chart is told before Clear deletes the bars.
    Destroying();
    Clear();
    FreeAnyObject();
}

void TRACResource::Changed()
{
    if (chart_)
        chart_->Changed();
}

void TRACResource::DataChanged()
{
    if (chart_)
        chart_->DataChanged();
}

void TRACResource::Destroying()
{
    if (chart_)
        chart_->ResourceDestroying(this);
}

void TRACResource::BeginUpdate()
{
    if (chart_)
        chart_->BeginUpdate();
}

void TRACResource::EndUpdate()
{
    if (chart_)
        chart_->EndUpdate();
}

void TRACResource::SelectionChanged(TResourceAllocation* Allocation)
{
    if (chart_)
        chart_->SelectionChanged(Allocation);
}

void TRACResource::SlotDateTimeChanged(TResourceAllocation*)
{
    needsSort_ = true;
}

void TRACResource::SlotDestroying(TResourceAllocation* Allocation)
{
    // Clear sets clearing_ while it deletes bars; each bar's destructor lands here, and a Disown
    // would then erase from the vector that Clear's loop is walking.
    if (clearing_)
        return;
    if (chart_)
        chart_->SlotDestroying(Allocation);
    Disown(Allocation);
}

void TRACResource::SetColor(TColor Color)
{
    if (Color == color_)
        return;
    BeginUpdate();
    // Only bars still carrying the row's old colour follow. With row colour red, a red bar and a
    // blue bar, setting green turns just the red bar green.
    for (TResourceAllocation* bar : allocations_)
        if (bar->Color() == color_)
            bar->SetColor(Color);
    color_ = Color;
    DataChanged();
    EndUpdate();
}

void TRACResource::SetStyle(TResourceDisplayStyle Style)
{
    if (Style == style_)
        return;
    BeginUpdate();
    for (TResourceAllocation* bar : allocations_)
        if (bar->Style() == style_)
            bar->SetStyle(Style);
    style_ = Style;
    DataChanged();
    EndUpdate();
}

void TRACResource::SetName(const QString& Name)
{
    if (Name == name_)
        return;
    name_ = Name;
    if (chart_)
        chart_->ResourceNameChanged();
    DataChanged();
}

TResourceAllocation* TRACResource::AddSlot(TDateTime StartAt, TDateTime EndAt)
{
    // The span is checked against every bar before anything is allocated, so a taken span costs
    // nothing.
    if (!IsSlotFree(StartAt, EndAt, nullptr))
        return nullptr;
    BeginUpdate();
    // The bar is not in the row until the end, so a refused date leaves
    // nothing behind: it is freed here rather than leaked.
    auto* bar = new TResourceAllocation(this);
    try {
        // resource_ is already set, so SetDateTime runs the overlap check again and throws when
        // StartAt is not before EndAt; the bar is not yet in the list, so nothing is excluded.
        bar->SetDateTime(StartAt, EndAt);
        bar->SetStyle(style_);
        bar->SetColor(color_);
    } catch (...) {
        // Cleared so the destructor does not report a bar the row never held to the row and the
        // chart.
        bar->resource_ = nullptr;
        delete bar;
        // Balances the BeginUpdate above before the exception leaves.
        EndUpdate();
        throw;
    }
    AddSlot(bar);
    EndUpdate();
    return bar;
}

TResourceAllocation* TRACResource::AddSlot(TResourceAllocation* Allocation)
{
    // Appending breaks start order, hence needsSort_.
    allocations_.push_back(Allocation);
    Allocation->resource_ = this;
    needsSort_ = true;
    return Allocation;
}

void TRACResource::Clear()
{
    if (allocations_.empty())
        return;
    // The chart hears of the clearing while every bar still exists.
    if (chart_)
        chart_->SlotsClearing(this);
    BeginUpdate();
    clearing_ = true;
    for (TResourceAllocation* bar : allocations_) {
        // Deselecting first reports the selection change through the row while the bar is alive.
        bar->SetSelected(false);
        delete bar;
    }
    allocations_.clear();
    DataChanged();
    clearing_ = false;
    EndUpdate();
}

void TRACResource::Disown(int Index)
{
    // Also absorbs the -1 of IndexOf, so disowning a bar this row does not hold does nothing.
    if (Index < 0 || Index >= Count())
        return;
    TResourceAllocation* bar = allocations_[static_cast<std::size_t>(Index)];
    allocations_.erase(allocations_.begin() + Index);
    // The bar is not deleted: whoever disowns it now owns it.
    bar->resource_ = nullptr;
    // It is no longer drawn in this row, so hit-testing must not find it here.
    bar->displayRect_ = kUnsetRect;
    DataChanged();
}

void TRACResource::Disown(TResourceAllocation* Allocation)
{
    Disown(IndexOf(Allocation));
}

bool TRACResource::IsSlotFree(TDateTime StartAt, TDateTime EndAt, const TResourceAllocation* Exclude) const
{
    for (const TResourceAllocation* b : allocations_) {
        // Exclude lets a bar being moved ignore its own current span.
        if (b == Exclude)
            continue;
        if (SpansOverlap(StartAt, EndAt, b->StartAt(), b->EndAt()))
            return false;
    }
    return true;
}

TDateTime TRACResource::FindFreeSlot(TDateTime From, TDateTime To, TDateTime Duration,
                                     TDateTime Increment) const
{
    // The step falls back from the argument to the chart's RoundTo and then to 15.0 / 1440.0.
    if (Increment <= 0)
        Increment = chart_ ? chart_->RoundTo() : 0;
    if (Increment <= 0)
        Increment = 15.0 / 1440.0;
    // From 0, To 1, Duration 0.25, Increment 0.25 tries starts 0, 0.25 and 0.5; at 0.75 the end
    // equals To, which fails the strict test below, and the loop stops.
    if (From + Duration > To)
        return -1.0;
    for (long long k = 0;; ++k) {
        // Multiplying k, rather than adding Increment each pass, keeps floating-point rounding
        // from accumulating.
        const TDateTime t = From + static_cast<double>(k) * Increment;
        if (!(t + Duration < To))
            break;
        if (IsSlotFree(t, t + Duration, nullptr))
            return t;
    }
    return -1.0;
}

TResourceAllocation* TRACResource::FindSlotAt(TDateTime DateTime) const
{
    for (TResourceAllocation* b : allocations_)
        if (b->StartAt() <= DateTime && DateTime <= b->EndAt())
            return b;
    return nullptr;
}

TResourceAllocation* TRACResource::FindSlotFromPoint(TPoint Point) const
{
    for (TResourceAllocation* b : allocations_)
        if (b->PtInRect(Point))
            return b;
    return nullptr;
}

TResourceAllocation* TRACResource::Allocations(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return allocations_[static_cast<std::size_t>(Index)];
}

int TRACResource::IndexOf(const TResourceAllocation* Allocation) const
{
    auto it = std::find(allocations_.begin(), allocations_.end(), Allocation);
    return it == allocations_.end() ? -1 : static_cast<int>(it - allocations_.begin());
}

TResourceAllocation* TRACResource::EarliestAllocation() const
{
    TResourceAllocation* best = nullptr;
    for (TResourceAllocation* b : allocations_)
        if (!best || b->StartAt() < best->StartAt())
            best = b;
    return best;
}

TResourceAllocation* TRACResource::LatestAllocation() const
{
    TResourceAllocation* best = nullptr;
    for (TResourceAllocation* b : allocations_)
        if (!best || b->EndAt() > best->EndAt())
            best = b;
    return best;
}

TRect TRACResource::DisplayRect() const
{
    // Without a chart the horizontal edges come from kUnsetRect; the vertical ones come from
    // SetDisplayPosition.
    const TRect plot = chart_ ? chart_->PlotRect() : kUnsetRect;
    return TRect{plot.Left, displayTop_, plot.Right, displayBottom_};
}

void TRACResource::SortAllocations()
{
    // Bars of positive length with equal starts would overlap, so no two have the same key and the
    // unstable sort still gives one order.
    std::sort(allocations_.begin(), allocations_.end(),
              [](const TResourceAllocation* a, const TResourceAllocation* b) {
                  return a->StartAt() < b->StartAt();
              });
    needsSort_ = false;
    Changed();
}

void TRACResource::SortIfNeeded()
{
    if (needsSort_)
        SortAllocations();
}

}  // namespace tw::chart
