#pragma once
// The working-time engine on the calendar that governs a resource, as the page
// logics that move tasks ask it: the session's calendar tables answer in the
// program (through the feature units), tests answer on a calendar of their own.

#include <cstdint>

#include "platform/datetime/datetime.h"

namespace tw::schedule {

class ResourceWorkingTime {
public:
    virtual ~ResourceWorkingTime() = default;

    // The end of `hours` of work from `start`; startOut is where the work
    // really begins (the next working moment).
    virtual TDateTime ComputeTaskEnd(std::int32_t crewId, TDateTime& startOut, TDateTime start,
                                     float hours) = 0;
    virtual float WorkingHoursBetween(std::int32_t crewId, TDateTime from, TDateTime to) = 0;

    // A pass that lays many tasks at once: the calendars as they stand at
    // its start serve every task of it (see WorkingTimePass).
    virtual void BeginPass() {}
    virtual void EndPass() {}
};

// For as long as it lives, the calendars are looked up as they stood when it
// began rather than looked at again for every task: a pass over tens of
// thousands of tasks read the calendar table's header once a task, a system
// call each. A change saved elsewhere during the pass is seen by the next
// one. Passes may nest.
template <class Time>
class WorkingTimePass {
public:
    explicit WorkingTimePass(Time& time) : time_(time) { time_.BeginPass(); }
    ~WorkingTimePass() { time_.EndPass(); }
    WorkingTimePass(const WorkingTimePass&) = delete;
    WorkingTimePass& operator=(const WorkingTimePass&) = delete;

private:
    Time& time_;
};

}  // namespace tw::schedule
