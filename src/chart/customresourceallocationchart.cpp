/*
 * The window-free core of a resource allocation chart: it owns a list of rows, each holding bars,
 * together with the displayed period, options, the selection and the current bar. Every change
 * funnels into Changed or DataChanged, which respect BeginUpdate/EndUpdate nesting by setting
 * pending flags that EndUpdate replays. Rows and bars call back into ResourceDestroying,
 * SlotsClearing, SlotDestroying and SelectionChanged, so the selection, the current bar and the
 * placed-row list drop anything about to be freed. Painting records its layout through
 * BeginLayout, PlaceRow, RecordDisplayedRow and SetPlotRect. Hit-testing and the pixel/instant
 * conversions read that layout back.
 */
#include "chart/customresourceallocationchart.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tw::chart {

namespace {

// One millisecond in TDateTime's day units, since a day has 86400000 ms. The slot searches add it
// to their end limits so that a slot ending exactly on a limit still fits despite floating-point
// rounding.
constexpr double kOneMSec = 1.0 / 86400000.0;

}  // namespace

// The period starts at midnight today, because floor drops the time part, and runs seven days.
TCustomResourceAllocationChart::TCustomResourceAllocationChart()
    : startAt_(std::floor(tw::Now())),
      endAt_(startAt_ + 7),
      options_{racAllowDragAllocation, racAllowDragScroll, racAllowStretchAllocation, racAutoHint,
               racDateAxisAtTop}
{}

TCustomResourceAllocationChart::~TCustomResourceAllocationChart()
{
    // Detaches the events and frees the rows before the held object is released.
    DestroyRows();
    FreeAnyObject();
}

void TCustomResourceAllocationChart::DestroyRows()
{
    // Events are cleared first so that no application handler runs while the chart tears itself
    // down.
    OnChange = nullptr;
    OnDataChange = nullptr;
    OnDateRangeChange = nullptr;
    OnAllocationSelectionChange = nullptr;
    OnCurrentAllocationChange = nullptr;
    // Set before Clear so that Changed and DataChanged return at once and Clear skips
    // RowsOrBarsGoing.
    destroying_ = true;
    Clear();
}

// --- update nesting and notifications

void TCustomResourceAllocationChart::EndUpdate()
{
    // Guarded so that an unmatched EndUpdate cannot push the depth below zero.
    if (updateCount_ > 0)
        --updateCount_;
    // DataChanged is replayed before Changed because it calls Changed itself. While still nested,
    // both just set their pending flags again. Example: with two BeginUpdates and one DataChanged,
    // the first EndUpdate (depth 1) re-marks it and the second (depth 0) fires it.
    if (dataChangePending_)
        DataChanged();
    if (changePending_)
        Changed();
}

void TCustomResourceAllocationChart::Changed()
{
    if (destroying_)
        return;
    if (updateCount_ == 0) {
        changePending_ = false;
        // The repaint happens only at depth zero; nested calls leave changePending_ for EndUpdate.
        Repaint();
    } else {
        changePending_ = true;
    }
}

void TCustomResourceAllocationChart::DataChanged()
{
    if (destroying_)
        return;
    if (updateCount_ == 0) {
        dataChangePending_ = false;
        if (options_.Contains(racSortAllocations)) {
            // The sorts' own change notices are covered by the Changed below.
            ++updateCount_;
            for (TRACResource* row : resources_)
                row->SortIfNeeded();
            --updateCount_;
            // Cleared because the Changed at the end of this method repaints anyway.
            changePending_ = false;
        }
        // OnDataChange takes precedence; OnChange is called for data changes only when no
        // OnDataChange handler is set.
        if (OnDataChange)
            OnDataChange(this);
        else if (OnChange)
            OnChange(this);
    } else {
        dataChangePending_ = true;
    }
    // Runs in both branches. When nested it only marks changePending_, so EndUpdate repaints once.
    Changed();
}

// --- properties

void TCustomResourceAllocationChart::SetStartAt(TDateTime Value)
{
    // An unchanged value neither repaints nor raises OnDateRangeChange.
    if (Value == startAt_)
        return;
    // Written as a negation so that a NaN value also fails and throws.
    if (!(Value < endAt_))
        throw EBadValueException(msg::kStartAtBeforeEndAt);
    startAt_ = Value;
    Changed();
    // Fired after Changed, so the handler reads the new period.
    if (OnDateRangeChange)
        OnDateRangeChange(this);
}

void TCustomResourceAllocationChart::SetEndAt(TDateTime Value)
{
    if (Value == endAt_)
        return;
    if (!(Value > startAt_))
        throw EBadValueException(msg::kEndAtAfterStartAt);
    endAt_ = Value;
    Changed();
    if (OnDateRangeChange)
        OnDateRangeChange(this);
}

// Setting both ends at once allows a jump past the old period. With 10..17, SetStartAt(20) alone
// throws since 20 is not below 17, but SetDateTime(20, 27) succeeds. There is no equality
// shortcut, so this always notifies.
void TCustomResourceAllocationChart::SetDateTime(TDateTime StartAt, TDateTime EndAt)
{
    if (!(StartAt < EndAt))
        throw EBadValueException(msg::kEndAtAfterStartAt);
    startAt_ = StartAt;
    endAt_ = EndAt;
    Changed();
    if (OnDateRangeChange)
        OnDateRangeChange(this);
}

// Shifts both ends by the same amount without checks and without OnDateRangeChange. The update
// bracket folds the change into a single repaint at EndUpdate.
void TCustomResourceAllocationChart::ScrollChart(double Delta)
{
    BeginUpdate();
    startAt_ += Delta;
    endAt_ += Delta;
    Changed();
    EndUpdate();
}

bool TCustomResourceAllocationChart::OptionsChangeNeedsRepaint(TResourceAllocationChartOptions Old,
                                                               TResourceAllocationChartOptions New) const
{
    // Only these six options alter the picture directly. A change to any other option repaints
    // only through the side effects in SetOptions.
    for (auto option : {racDateAxisAtTop, racDateAxisAtBottom, racOwnerDrawAllocations,
                        racOwnerDrawDateLabels, racOwnerDrawResourceNames, racScrollBarOnlyIfNecessary})
        if (Old.Contains(option) != New.Contains(option))
            return true;
    return false;
}

void TCustomResourceAllocationChart::SetOptions(TResourceAllocationChartOptions Options)
{
    BeginUpdate();
    const TResourceAllocationChartOptions old = options_;
    const bool repaint = OptionsChangeNeedsRepaint(old, Options);
    // The loop starts at count minus 2 so that the last entry, the most recent push_back, is
    // skipped. It walks downward so that entries leaving selection_ as bars are deselected do not
    // shift the indices still to visit. The null check covers an index that is already gone.
    if (old.Contains(racMultiSelect) && !Options.Contains(racMultiSelect)) {
        // Only the most recently selected bar stays selected.
        for (int i = SelectedAllocationCount() - 2; i >= 0; --i)
            if (TResourceAllocation* bar = SelectedAllocations(i))
                bar->SetSelected(false);
    }
    // Only switching sorting on triggers an immediate sort of every row's bars; switching it off
    // leaves the current order.
    if (!old.Contains(racSortAllocations) && Options.Contains(racSortAllocations))
        SortAllocations();
    options_ = Options;
    if (repaint)
        Changed();
    EndUpdate();
}

// --- rows

TRACResource* TCustomResourceAllocationChart::AddResource(const QString& Name, TColor Color,
                                                          TResourceDisplayStyle Style)
{
    return InsertResource(Count(), Name, Color, Style);
}

TRACResource* TCustomResourceAllocationChart::InsertResource(int Index, const QString& Name, TColor Color,
                                                             TResourceDisplayStyle Style)
{
    // Out-of-range positions are clamped: -3 inserts first, and anything past Count appends.
    Index = std::clamp(Index, 0, Count());
    BeginUpdate();
    // The chart owns the new row and frees it in Clear.
    auto* row = new TRACResource(this);
    // The fields are written directly, so no per-field notices fire. namesGeneration_ is bumped
    // instead.
    row->name_ = Name;
    row->style_ = Style;
    row->color_ = Color;
    resources_.insert(resources_.begin() + Index, row);
    ++namesGeneration_;
    // Inside the update bracket, so OnDataChange fires at EndUpdate.
    DataChanged();
    EndUpdate();
    return row;
}

TRACResource* TCustomResourceAllocationChart::Resources(int Index) const
{
    // Out-of-range indices give null, which FirstDisplayedResource relies on when the displayed
    // index is -1.
    if (Index < 0 || Index >= Count())
        return nullptr;
    return resources_[static_cast<std::size_t>(Index)];
}

int TCustomResourceAllocationChart::IndexOf(const TRACResource* Resource) const
{
    auto it = std::find(resources_.begin(), resources_.end(), Resource);
    return it == resources_.end() ? -1 : static_cast<int>(it - resources_.begin());
}

TRACResource* TCustomResourceAllocationChart::FindResource(const QString& Name, bool CaseSensitive) const
{
    for (TRACResource* row : resources_) {
        // An exact match is tested before the case-insensitive one for each row in turn. So with
        // rows "Room" then "ROOM", FindResource("ROOM", false) returns "Room".
        if (row->Name() == Name)
            return row;
        if (!CaseSensitive && row->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return row;
    }
    return nullptr;
}

void TCustomResourceAllocationChart::ExchangeResources(int Index1, int Index2)
{
    // Resources() returns null for a bad index, so invalid indices are ignored.
    if (Index1 == Index2 || !Resources(Index1) || !Resources(Index2))
        return;
    BeginUpdate();
    std::swap(resources_[static_cast<std::size_t>(Index1)], resources_[static_cast<std::size_t>(Index2)]);
    // Only the order changes, so this is Changed rather than DataChanged.
    Changed();
    EndUpdate();
}

void TCustomResourceAllocationChart::ExchangeResources(TRACResource* Resource1, TRACResource* Resource2)
{
    if (Resource1 == Resource2)
        return;
    const int i1 = IndexOf(Resource1);
    const int i2 = IndexOf(Resource2);
    if (i1 < 0 || i2 < 0)
        return;
    ExchangeResources(i1, i2);
}

void TCustomResourceAllocationChart::Sort(const TResourceCompareFunction& Compare)
{
    // A merge sort stays inside the list even when an application's compare
    // function is not a consistent order; std::sort may not.
    std::stable_sort(resources_.begin(), resources_.end(),
                     [&](TRACResource* a, TRACResource* b) { return Compare(a, b) < 0; });
    // Stable, so rows that compare equal keep their relative order. The compare's three-way result
    // becomes a less-than test by checking it below zero.
    Changed();
}

void TCustomResourceAllocationChart::Sort()
{
    Sort(&TCustomResourceAllocationChart::SortCompareResourceNameFunction);
}

int TCustomResourceAllocationChart::SortCompareResourceNameFunction(TRACResource* Resource1,
                                                                    TRACResource* Resource2)
{
    return Resource1->Name().compare(Resource2->Name(), Qt::CaseInsensitive);
}

void TCustomResourceAllocationChart::SortAllocations()
{
    for (TRACResource* row : resources_)
        row->SortAllocations();
}

void TCustomResourceAllocationChart::Clear()
{
    // An empty chart sends no notices at all.
    if (resources_.empty())
        return;
    // Both arguments null means every row is going; the widget releases its gesture state before
    // anything is freed.
    if (!destroying_)
        RowsOrBarsGoing(nullptr, nullptr);
    BeginUpdate();
    // While this is set, ResourceDestroying and SlotsClearing return early. The lists are then
    // emptied in bulk below instead of row by row.
    clearing_ = true;
    for (TRACResource* row : resources_)
        delete row;
    resources_.clear();
    selection_.clear();
    // Recorded before the reset so that CurrentAllocationChanged fires once, after EndUpdate, and
    // only if there was a current bar.
    const bool hadCurrent = current_ != nullptr;
    current_ = nullptr;
    placedRows_.clear();
    // -1 means nothing is displayed until the next paint.
    firstDisplayedIndex_ = lastDisplayedIndex_ = -1;
    displayedCount_ = 0;
    ++namesGeneration_;
    DataChanged();
    clearing_ = false;
    EndUpdate();
    if (hadCurrent)
        CurrentAllocationChanged();
}

void TCustomResourceAllocationChart::ResourceDestroying(TRACResource* Resource)
{
    if (clearing_)
        return;
    // The widget is told before any list changes, so it still sees the row intact.
    if (!destroying_)
        RowsOrBarsGoing(Resource, nullptr);
    bool lostCurrent = false;
    // Each of the row's bars leaves the selection, and the current bar is dropped if it belongs to
    // this row.
    for (TResourceAllocation* bar : Resource->allocations_) {
        std::erase(selection_, bar);
        lostCurrent = lostCurrent || bar == current_;
    }
    if (lostCurrent) {
        current_ = nullptr;
        CurrentAllocationChanged();
    }
    std::erase(resources_, Resource);
    // Removed from placedRows_ as well, so that hit-testing no longer visits it.
    std::erase(placedRows_, Resource);
    ++namesGeneration_;
    DataChanged();
}

void TCustomResourceAllocationChart::SlotsClearing(TRACResource* Resource)
{
    // The whole chart's clearing lets go of everything at once.
    if (clearing_)
        return;
    if (!destroying_)
        RowsOrBarsGoing(Resource, nullptr);
    // Their selection is dropped bar by bar; the keys' bar goes here.
    if (current_ != nullptr && current_->Resource() == Resource) {
        current_ = nullptr;
        CurrentAllocationChanged();
    }
}

void TCustomResourceAllocationChart::SlotDestroying(TResourceAllocation* Allocation)
{
    // Unlike the row callbacks, this one does not check clearing_.
    if (!destroying_)
        RowsOrBarsGoing(nullptr, Allocation);
    std::erase(selection_, Allocation);
    if (Allocation == current_) {
        current_ = nullptr;
        CurrentAllocationChanged();
    }
}

// --- the current bar

void TCustomResourceAllocationChart::SetCurrentAllocation(TResourceAllocation* Allocation, bool Notify)
{
    // Assigning the same bar fires neither the hook nor the event.
    if (Allocation == current_)
        return;
    current_ = Allocation;
    // The widget's hook always runs; the application event runs only when Notify is true.
    CurrentAllocationChanged();
    if (Notify && OnCurrentAllocationChange)
        OnCurrentAllocationChange(this, Allocation ? Allocation->Resource() : nullptr, Allocation);
}

std::vector<TResourceAllocation*> TCustomResourceAllocationChart::BarsByStart(const TRACResource* Row)
{
    std::vector<TResourceAllocation*> bars;
    for (int i = 0; i < Row->Count(); ++i)
        bars.push_back(Row->Allocations(i));
    const auto byStart = [](const TResourceAllocation* a, const TResourceAllocation* b) {
        return a->StartAt() < b->StartAt();
    };
    // Stable, so bars with equal starts keep their index order in the row. The row itself is not
    // reordered.
    std::stable_sort(bars.begin(), bars.end(), byStart);
    return bars;
}

TResourceAllocation* TCustomResourceAllocationChart::StepAllocation(const TResourceAllocation* From,
                                                                    TAllocationStep Step) const
{
    // Scans rows from the top, or from the bottom when last is true, and stops at the first row
    // that has bars. It returns that row's first or last bar by start, or null when the chart has
    // no bars at all.
    const auto firstOrLast = [this](bool last) -> TResourceAllocation* {
        for (int n = 0; n < Count(); ++n) {
            const TRACResource* row = Resources(last ? Count() - 1 - n : n);
            if (row->Count() > 0) {
                const auto bars = BarsByStart(row);
                return last ? bars.back() : bars.front();
            }
        }
        return nullptr;
    };
    const int rowIndex = From ? IndexOf(From->Resource()) : -1;
    // A null From, or one whose row is not in the chart, goes to the chart's first bar for every
    // step except asLast.
    if (rowIndex < 0 || Step == asFirst || Step == asLast)
        return firstOrLast(Step == asLast);
    auto* from = const_cast<TResourceAllocation*>(From);
    const auto bars = BarsByStart(From->Resource());
    const auto at = std::find(bars.begin(), bars.end(), From);
    switch (Step) {
    // At either end of the row, From itself is returned.
    case asLeft: return at == bars.begin() ? from : *(at - 1);
    case asRight: return at + 1 == bars.end() ? from : *(at + 1);
    case asRowFirst: return bars.front();
    case asRowLast: return bars.back();
    default: break;
    }
    // Only asUp and asDown reach this point.
    const int direction = Step == asUp ? -1 : 1;
    // Rows without bars are skipped, and the first row with bars decides. The pick there is the
    // bar whose start is closest to From's start. Ties keep the earlier start because of the
    // strict less-than: with From at 10:00 and bars at 9:00 and 11:00, the 9:00 bar wins.
    for (int i = rowIndex + direction; i >= 0 && i < Count(); i += direction) {
        const TRACResource* row = Resources(i);
        if (row->Count() == 0)
            continue;
        TResourceAllocation* nearest = nullptr;
        const auto distance = [From](const TResourceAllocation* bar) {
            return std::abs(bar->StartAt() - From->StartAt());
        };
        for (TResourceAllocation* bar : BarsByStart(row))
            if (!nearest || distance(bar) < distance(nearest))
                nearest = bar;
        return nearest;
    }
    // There is no row with bars in that direction, so the step stays on From.
    return from;
}

// --- selection

TResourceAllocation* TCustomResourceAllocationChart::SelectedAllocations(int Index) const
{
    if (Index < 0 || Index >= SelectedAllocationCount())
        return nullptr;
    return selection_[static_cast<std::size_t>(Index)];
}

void TCustomResourceAllocationChart::SelectionChanged(TResourceAllocation* Allocation)
{
    if (Allocation->Selected()) {
        // In single-select mode, selecting a bar first deselects every other bar, keeping this
        // one.
        if (!options_.Contains(racMultiSelect))
            DeselectAllAllocations(Allocation);
        // Guards against a second entry for a bar already in the selection.
        if (std::find(selection_.begin(), selection_.end(), Allocation) == selection_.end())
            selection_.push_back(Allocation);
    } else {
        std::erase(selection_, Allocation);
    }
    if (OnAllocationSelectionChange)
        OnAllocationSelectionChange(this, Allocation->Resource(), Allocation);
    Changed();
}

void TCustomResourceAllocationChart::DeselectAllAllocations(TResourceAllocation* Except)
{
    BeginUpdate();
    // Walks downward so that removals during SetSelected do not skip entries.
    for (int i = SelectedAllocationCount() - 1; i >= 0; --i) {
        TResourceAllocation* bar = SelectedAllocations(i);
        if (bar && bar != Except && bar->Selected())
            bar->SetSelected(false);
    }
    // Rebuilt afterwards so that the selection is exactly Except (if it is still selected) or
    // empty, whatever the callbacks left behind.
    selection_.clear();
    if (Except && Except->Selected())
        selection_.push_back(Except);
    EndUpdate();
}

void TCustomResourceAllocationChart::SelectAllocationsInRect(const TRect& Rect)
{
    BeginUpdate();
    // Visits only the rows shown by the last paint. The lower bound of 0 and the Count check guard
    // against stale indices; with lastDisplayedIndex_ at -1 the loop does not run.
    for (int i = std::max(firstDisplayedIndex_, 0); i >= 0 && i <= lastDisplayedIndex_ && i < Count(); ++i) {
        TRACResource* row = Resources(i);
        for (int j = 0; j < row->Count(); ++j) {
            TResourceAllocation* bar = row->Allocations(j);
            // Each hit bar is toggled, so a selected bar under the rectangle becomes deselected.
            if (bar->DisplayRect().Intersects(Rect))
                bar->SetSelected(!bar->Selected());
        }
    }
    EndUpdate();
}

// --- searches

TRACResource* TCustomResourceAllocationChart::FindResourceFromY(int Y, bool Exact) const
{
    TRACResource* nearest = nullptr;
    int nearestDistance = INT_MAX;
    // Only rows placed by the last paint are searched. A position of -1 marks a row that was not
    // placed.
    for (TRACResource* row : placedRows_) {
        if (row->DisplayTop() == -1 || row->DisplayBottom() == -1)
            continue;
        // The range is half-open, so a pixel on a shared border belongs to the lower row.
        if (row->DisplayTop() <= Y && Y < row->DisplayBottom())
            return row;
        // Distance is measured to the row's vertical centre. Ties keep the row placed first.
        const int distance = std::abs((row->DisplayTop() + row->DisplayBottom()) / 2 - Y);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = row;
        }
    }
    // In exact mode, a Y outside every placed row gives null.
    return Exact ? nullptr : nearest;
}

TResourceAllocation* TCustomResourceAllocationChart::FindSlot(TPoint Point) const
{
    TRACResource* row = FindResourceFromY(Point.y, true);
    return row ? row->FindSlotFromPoint(Point) : nullptr;
}

TResourceAllocation* TCustomResourceAllocationChart::FindNearestSlot(TPoint Point) const
{
    TResourceAllocation* nearest = nullptr;
    long long nearestDistance = LLONG_MAX;
    // Unlike FindResourceFromY, this searches every row, not only the placed ones.
    for (TRACResource* row : resources_) {
        for (int j = 0; j < row->Count(); ++j) {
            TResourceAllocation* bar = row->Allocations(j);
            const TRect& r = bar->DisplayRect();
            if (r.Contains(Point))
                return bar;
            const double dx = (r.Left + r.Right) / 2.0 - Point.x;
            const double dy = (r.Top + r.Bottom) / 2.0 - Point.y;
            // The centre distance is rounded to whole pixels: dx 3 and dy 4 give 5. Bars that
            // round to the same distance keep the one found first.
            const auto distance = static_cast<long long>(std::nearbyint(std::sqrt(dx * dx + dy * dy)));
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = bar;
            }
        }
    }
    return nearest;
}

int TCustomResourceAllocationChart::FindAvailableResources(TDateTime StartAt, TDateTime EndAt,
                                                           std::vector<TRACResource*>& List) const
{
    // List is appended to and never cleared; the return value counts only this call's additions.
    int added = 0;
    for (TRACResource* row : resources_) {
        if (row->IsSlotFree(StartAt, EndAt, nullptr)) {
            List.push_back(row);
            ++added;
        }
    }
    return added;
}

bool TCustomResourceAllocationChart::AllRowsFree(const std::vector<TRACResource*>& Resources,
                                                 TDateTime StartAt, TDateTime EndAt) const
{
    // Null entries are skipped, so an empty list counts as free and the search returns its first
    // candidate.
    for (const TRACResource* row : Resources)
        if (row && !row->IsSlotFree(StartAt, EndAt, nullptr))
            return false;
    return true;
}

TDateTime TCustomResourceAllocationChart::FindAvailableSlot(const std::vector<TRACResource*>& Resources,
                                                            TDateTime StartDate, TDateTime EndDate,
                                                            TDateTime TimeIncrement, TDateTime Duration) const
{
    // The negated comparisons also reject NaN.
    if (!(StartDate < EndDate))
        throw EBadValueException(msg::kStartDateAfterEndDate);
    if (!(TimeIncrement > 0))
        throw EBadValueException(msg::kTimeIncrementPositive);
    if (!(Duration > 0))
        throw EBadValueException(msg::kDurationPositive);
    // Steps are multiplied, not summed, so that a quarter-hour grid stays on the grid.
    for (long long k = 0;; ++k) {
        // With start 0, end 1, increment 0.25 and duration 0.25: k=3 gives t=0.75, which ends at
        // 1.0 within the tolerance and is tried. k=4 ends at 1.5, past the end, so the loop stops.
        const TDateTime t = StartDate + static_cast<double>(k) * TimeIncrement;
        if (!(t + Duration <= EndDate + kOneMSec))
            break;
        if (AllRowsFree(Resources, t, t + Duration))
            return t;
    }
    // 0 means no slot was found.
    return 0;
}

TDateTime TCustomResourceAllocationChart::FindAvailableSlot(const std::vector<TRACResource*>& Resources,
                                                            TDateTime StartDate, TDateTime EndDate,
                                                            TDateTime StartTime, TDateTime EndTime,
                                                            TDateTime TimeIncrement, TDateTime Duration) const
{
    // This overload allows every day of the week.
    return FindAvailableSlot(Resources, StartDate, EndDate, StartTime, EndTime, TimeIncrement, Duration,
                             kAllDays);
}

TDateTime TCustomResourceAllocationChart::FindAvailableSlot(const std::vector<TRACResource*>& Resources,
                                                            TDateTime StartDate, TDateTime EndDate,
                                                            TDateTime StartTime, TDateTime EndTime,
                                                            TDateTime TimeIncrement, TDateTime Duration,
                                                            TDays Days) const
{
    if (!(StartDate < EndDate))
        throw EBadValueException(msg::kStartDateAfterEndDate);
    if (!(StartTime < EndTime))
        throw EBadValueException(msg::kStartTimeAfterEndTime);
    // StartTime and EndTime must be pure times of day, fractions below one day.
    if (StartTime >= 1.0)
        throw EBadValueException(msg::kStartTimeDatePart);
    if (EndTime >= 1.0)
        throw EBadValueException(msg::kEndTimeDatePart);
    if (!(TimeIncrement > 0))
        throw EBadValueException(msg::kTimeIncrementPositive);
    if (!(Duration > 0 && Duration < 1.0))
        throw EBadValueException(msg::kDurationBetween);
    // The daily window must hold one Duration, give or take a millisecond. For example, 9:00 to
    // 17:00 holds 8 hours exactly.
    if (EndTime + kOneMSec < StartTime + Duration)
        throw EBadValueException(msg::kStartTimePlusDuration);
    if (Days.Empty())
        throw EBadValueException(msg::kDaysEmpty);

    TDateTime t = StartDate;
    while (t + Duration <= EndDate + kOneMSec) {
        // DayOfWeek is shifted down by one to index the TDay set.
        const auto day = static_cast<TDay>(tw::DayOfWeek(t) - 1);
        if (Days.Contains(day)) {
            // Before the window, t jumps to StartTime that day. On the first day, a t already
            // inside the window is kept, so candidates step from there.
            if (tw::TimePart(t) < StartTime)
                t = tw::DatePart(t) + StartTime;
            // Candidates are dayFirst plus k increments. With a 9:00–17:00 window, 1-hour steps
            // and a 2-hour duration, starts from 9:00 to 15:00 are tried; 16:00 ends past 17:00
            // and the search moves to the next day.
            const TDateTime dayFirst = t;
            for (long long k = 1;
                 tw::TimePart(t) + Duration <= EndTime + kOneMSec && t + Duration <= EndDate + kOneMSec;
                 ++k) {
                if (AllRowsFree(Resources, t, t + Duration))
                    return t;
                t = dayFirst + static_cast<double>(k) * TimeIncrement;
            }
        }
        // Next midnight. This also skips days that are not in Days.
        t = std::floor(t + 1);
    }
    return 0;
}

TResourceAllocation* TCustomResourceAllocationChart::EarliestAllocation() const
{
    TResourceAllocation* best = nullptr;
    // Starts from a far-future sentinel, so a bar counts only if it starts before it. Strict
    // less-than keeps the first bar found among equal starts. Returns null when there are no bars.
    TDateTime earliest = tw::EncodeDate(9999, 12, 31);
    for (TRACResource* row : resources_)
        for (int j = 0; j < row->Count(); ++j)
            if (row->Allocations(j)->StartAt() < earliest) {
                best = row->Allocations(j);
                earliest = best->StartAt();
            }
    return best;
}

TResourceAllocation* TCustomResourceAllocationChart::LatestAllocation() const
{
    TResourceAllocation* best = nullptr;
    // Starts from 0, so a bar counts only if it ends after 0. Ties keep the first found.
    TDateTime latest = 0;
    for (TRACResource* row : resources_)
        for (int j = 0; j < row->Count(); ++j)
            if (row->Allocations(j)->EndAt() > latest) {
                best = row->Allocations(j);
                latest = best->EndAt();
            }
    return best;
}

// --- scrolling rows

void TCustomResourceAllocationChart::SetFirstDisplayedIndex(int Index)
{
    // When every row fits, there is nothing to scroll and the request is ignored.
    if (Count() > rowsThatFit_)
        SetScrollPosition(Index);
}

void TCustomResourceAllocationChart::SetFirstDisplayedResource(TRACResource* Resource)
{
    const int index = IndexOf(Resource);
    if (index >= 0)
        SetFirstDisplayedIndex(index);
}

void TCustomResourceAllocationChart::SetLastDisplayedIndex(int Index)
{
    // Scrolls so that Index is the bottom of a full page: with 5 rows fitting and Index 12, the
    // first row becomes 8, showing rows 8 to 12.
    if (Count() > rowsThatFit_ && Index >= rowsThatFit_)
        SetScrollPosition(Index - rowsThatFit_ + 1);
}

void TCustomResourceAllocationChart::SetLastDisplayedResource(TRACResource* Resource)
{
    const int index = IndexOf(Resource);
    // Unlike SetLastDisplayedIndex, this uses the last paint's displayed count: with 4 rows
    // displayed and index 10, the position becomes 7.
    if (Count() > rowsThatFit_ && index >= 0)
        SetScrollPosition(index - displayedCount_ + 1);
}

// --- layout bookkeeping

void TCustomResourceAllocationChart::BeginLayout(int TopIndex)
{
    for (TRACResource* row : placedRows_) {
        row->SetDisplayPosition(-1, -1);
        for (TResourceAllocation* bar : row->allocations_)
            bar->SetDisplayRect(kUnsetRect);
    }
    placedRows_.clear();
    firstDisplayedIndex_ = TopIndex;
    lastDisplayedIndex_ = -1;
    displayedCount_ = 0;
    // Until SetPlotRect runs, the coordinate conversions work from kUnsetRect.
    plotRect_ = kUnsetRect;
}

void TCustomResourceAllocationChart::PlaceRow(int Index, int Top, int Bottom)
{
    TRACResource* row = Resources(Index);
    if (!row)
        return;
    row->SetDisplayPosition(Top, Bottom);
    // placedRows_ keeps paint order, which FindResourceFromY uses to break ties.
    placedRows_.push_back(row);
}

void TCustomResourceAllocationChart::RecordDisplayedRow(int Index)
{
    // The last call decides the last index, and each call counts one displayed row.
    lastDisplayedIndex_ = Index;
    ++displayedCount_;
}

void TCustomResourceAllocationChart::RestoreDisplayedRange(int First, int Last, int Count)
{
    firstDisplayedIndex_ = First;
    lastDisplayedIndex_ = Last;
    // Only the indices are reset; the row positions in placedRows_ stay as they are.
    displayedCount_ = Count;
}

// --- coordinates

int TCustomResourceAllocationChart::DateTimeToX(TDateTime DateTime) const
{
    const int left = plotRect_.Left;
    const int width = plotRect_.Right - left;
    const double span = endAt_ - startAt_;
    // A plot without width or a period without length has no scale: everything
    // maps to the left edge rather than dividing by zero.
    if (width == 0 || span == 0 || !std::isfinite(DateTime))
        return left;
    // Linear scale: with a plot from 100 to 800 (width 700) over a 7-day period, start plus 2 days
    // gives 2*700/7 = 200, so X = 300.
    const double offset = std::nearbyint((DateTime - startAt_) * width / span);
    // Far outside the plot the exact pixel does not matter, only its side.
    return left + static_cast<int>(std::clamp(offset, -1.0e9, 1.0e9));
}

TDateTime TCustomResourceAllocationChart::XToDateTime(int X) const
{
    const int left = plotRect_.Left;
    const int width = plotRect_.Right - left;
    if (width == 0)
        return startAt_;
    // The inverse of DateTimeToX, unrounded, with the distance from the left edge signed
    // separately. With the same plot, X = 450 gives 350*7/700 = 3.5 days after the start.
    const double amount = (endAt_ - startAt_) * std::abs(X - left) / width;
    return X >= left ? startAt_ + amount : startAt_ - amount;
}

}  // namespace tw::chart
