#pragma once
// What a screen reader learns of the chart: a tree of its rows, each holding
// its bars by start, a bar named with what it is and its start and end; the
// current bar is the focused child, and each change of it is announced as the
// focus moving there.

#include <functional>

class QAccessibleEvent;

namespace tw::chart {

class TResourceAllocationChart;

// Installs the chart's interface (once; every chart calls it).
void RegisterChartAccessibility();
// Tells a screen reader that the chart's current bar has the focus now.
void AnnounceCurrentAllocation(TResourceAllocationChart* Chart);
// Where the announcements go instead of Qt's bridge to the screen reader,
// which a program without a desktop session never starts; null goes back.
void SetAnnouncementSink(std::function<void(QAccessibleEvent*)> Sink);

}  // namespace tw::chart
