#pragma once
// The page's fine task adjustment (nudging the selected bar by 15 minutes)
// and overall chart adjustment (zoom in and out, stepping from task to task,
// aligning the period to the bars).
//
// A nudge writes the working record at once and arms the 1-second timer; the
// task goes to the shared tables only when the timer fires, so a held button
// writes it once. Until then NudgePending in the run state is set, and the
// update poll must stand aside: a pull would bring the shared record's old
// times back over the nudged one. The Refresh button, whose push sends the
// whole working copy, has the timer's work done first (SendPendingNudge). The crews are checked at each step and
// again when the timer writes, under the same take of the lock as the push:
// a booking another workstation saved in the second between refuses the
// burst, and the task goes back to where it stood before it. A write of the
// timer's that fails with nothing written leaves the burst waiting for the
// timer, which tries again.

#include "schedule/visualize/chartbuilder.h"
#include "schedule/visualize/chartdates.h"
#include "schedule/visualize/taskstatusbar.h"
#include "schedule/visualize/visualizecontext.h"

#include <cstdint>
#include <vector>

namespace tw::visualize {

// The hints of the four press-and-hold nudge buttons.
inline constexpr const char* kDecreScheduleHint = "Click and hold to compress task";
inline constexpr const char* kIncreScheduleHint = "Click and hold to lengthen task";
inline constexpr const char* kMoveTaskLeftHint = "Click and hold to move task left";
inline constexpr const char* kMoveTaskRightHint = "Click and hold to move task right";

class ChartAdjuster {
public:
    ChartAdjuster(VisualizeContext& ctx, ChartDates& dates, ChartBuilder& builder, TaskStatusBar& status)
        : ctx_(ctx),
          dates_(dates),
          builder_(builder),
          status_(status)
    {}

    void DecreScheduleClick();
    void IncreScheduleClick();
    void MoveTaskLeftClick();
    void MoveTaskRightClick();
    // The 1-second timer fired: the nudged task goes to the shared tables.
    void MicroAdjustTimer();

    void ZoomOutClick();
    void ZoomInClick();
    void ZoomForwardClick();
    void ZoomBackwardClick();
    void AlignLeftClick();
    void AlignRightClick();

private:
    enum class Nudge { Compress, Lengthen, Left, Right };
    void NudgeSelectedBar(Nudge nudge);
    void KeepInView(const TResourceAllocation* bar, Nudge nudge);
    TDateTime StepBackOntoWorkingTime(const TResourceAllocation* bar, TDateTime start);
    void StopMicroAdjust();
    void KeepNudgeOrigin(TResourceAllocation* bar);
    bool LocateNudgedRecord(const TResourceAllocation* bar);
    bool NudgedTimesAreFree(TResourceAllocation* bar);
    void PutNudgedTaskBack(TResourceAllocation* bar);
    void Zoom(TDateTime start, TDateTime end);

    VisualizeContext& ctx_;
    ChartDates& dates_;
    ChartBuilder& builder_;
    TaskStatusBar& status_;
    std::int32_t nudgedTask_ = 0;
    // The task as it stood before the burst of nudges the timer writes, and
    // the tasks linked after it, which the burst moves along: by their keys,
    // so that a refusal puts them back and their crews are checked even once
    // a build let the bars go (the page turned, the sort changed).
    struct FollowerOrigin {
        std::int32_t Key = 0;
        TDateTime Start = 0;
        TDateTime End = 0;
    };
    struct NudgeOrigin {
        TResourceAllocation* Bar = nullptr;
        TDateTime Start = 0;
        TDateTime End = 0;
        double Hours = 0;
        double Update = 0;
        double Offset = 0;
        std::vector<FollowerOrigin> Followers;
    };
    NudgeOrigin origin_;
    // The timer's last write failed and was told.
    bool timerFailed_ = false;
};

}  // namespace tw::visualize
