#pragma once
// The Visualize and query units as the poll reaches them: it clears and builds
// the chart and applies the query's filters, and asks only whether a gesture
// holds the chart. A test answers the three; any other call fails it.

#include <gtest/gtest.h>

#include <string>

#include "session/units/queryunit.h"
#include "session/units/visualizeunit.h"

namespace tw::app {

class PollPagesDouble : public ChartPage, public QueryFilters {
public:
    bool Attached() const override
    {
        Unasked("Attached");
        return true;
    }
    void Attach() override { Unasked("Attach"); }
    void RebuildFromRecords() override { Unasked("RebuildFromRecords"); }
    void SortWorkTables() override { Unasked("SortWorkTables"); }
    void SaveAllocationsKeepingChart() override { Unasked("SaveAllocationsKeepingChart"); }
    void BuildAheadOfFirstSave() override { Unasked("BuildAheadOfFirstSave"); }
    void KeepChartPeriod() override { Unasked("KeepChartPeriod"); }
    void ReturnToEditedBar() override { Unasked("ReturnToEditedBar"); }
    void ShowTaskStatusBar() override { Unasked("ShowTaskStatusBar"); }
    void SetResetDependenciesEnabled(bool) override { Unasked("SetResetDependenciesEnabled"); }
    void ReleasePicture() override { Unasked("ReleasePicture"); }
    void SendPendingNudge() override { Unasked("SendPendingNudge"); }
    // Asked by every tick: no gesture holds the chart unless a test says so.
    bool GestureUnderWay() const override { return false; }
    void ApplyCustomerQuery() override { Unasked("ApplyCustomerQuery"); }
    void UpdateSelectControls() override { Unasked("UpdateSelectControls"); }
    void RestrictToCustomer() override { Unasked("RestrictToCustomer"); }
    void RestrictTasksToCrew() override { Unasked("RestrictTasksToCrew"); }
    void SetCustomersLabel(const std::string&) override { Unasked("SetCustomersLabel"); }

private:
    static void Unasked(const char* call) { ADD_FAILURE() << "the poll asked the pages: " << call; }
};

}  // namespace tw::app
