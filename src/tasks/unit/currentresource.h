#pragma once
// The resource a new task is for: the one selected on the Add / Edit / Query
// page once it is attached, until then the one of the bar selected on the
// chart, else the run's current one. A block of time takes the last pick.

#include <cstdint>

#include "data/services/mainstate.h"
#include "session/units/queryunit.h"
#include "session/units/visualizeunit.h"

namespace tw::app {

inline std::int32_t CurrentResourceOf(QuerySelection& query, ChartSelection& chart, std::int32_t current)
{
    if (query.Attached())
        return query.CurrentResource();
    if (const std::optional<std::int32_t> bar = chart.SelectedBarResource())
        return *bar;
    return current;
}

// The resource a block of time for one resource is for: the one the user
// picked last, a bar on the chart or a row of the resources list of the Add
// / Edit / Query page; with neither picked, a selected bar, else the one
// selected on the page, else the run's current one. The dialog names it and
// lets the user choose another.
inline std::int32_t BlockResourceOf(QuerySelection& query, ChartSelection& chart,
                                    data::MainScreenState::ResourcePick lastPick, std::int32_t current)
{
    if (lastPick == data::MainScreenState::ResourcePick::ResourceList && query.Attached())
        return query.CurrentResource();
    if (const std::optional<std::int32_t> bar = chart.SelectedBarResource())
        return *bar;
    return CurrentResourceOf(query, chart, current);
}

}  // namespace tw::app
