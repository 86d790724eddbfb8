#pragma once
// The resource a new task is for: the one selected on the Add / Edit / Query
// page once it is attached, until then the one of the bar selected on the
// chart, else the run's current one. A block of time takes the chart's first.

#include <cstdint>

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

// The resource a block of time for one resource is for. Insert time and
// Remove time are pressed on the chart: a bar picked there names the crew the
// user means; else the one selected on the Add / Edit / Query page, else the
// run's current one.
inline std::int32_t BlockResourceOf(QuerySelection& query, ChartSelection& chart, std::int32_t current)
{
    if (const std::optional<std::int32_t> bar = chart.SelectedBarResource())
        return *bar;
    return CurrentResourceOf(query, chart, current);
}

}  // namespace tw::app
