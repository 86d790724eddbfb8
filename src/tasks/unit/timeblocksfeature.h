#pragma once
// Blocks of time as a feature unit: the Visualize page's "Insert time" and
// "Remove time" buttons, their dialogs (tasks::TInsertSlot, TRemoveSlot), the
// window-free operation (timeblocks::SlotOperations) on the session, for which
// the unit answers as its view, and the insert's 5-minute timer, after which
// "Remove time" no longer takes an inserted block back.

#include <memory>
#include <optional>

#include "session/featurecontext.h"
#include "session/units/timeblocksunit.h"
#include "schedule/slots/slotoperations.h"
#include "tasks/editor/taskeditor.h"
#include "tasks/slots/slotdialogs.h"

class QTimer;

namespace tw::app {

class ChartButtons;
class ChartPage;
class ChartSelection;
class QuerySelection;

class TimeBlocksFeature final : public PendingBlocks,
                                public timeblocks::TimeBlocksView,
                                public timeblocks::SlotWorkingTime,
                                public tasks::SlotDialogHost {
public:
    // The chart's buttons start the operations, whose chart is built again
    // after them; the block is for the query's or the chart's current resource.
    TimeBlocksFeature(const FeatureContext& context, ChartPage& chart, ChartButtons& buttons,
                      ChartSelection& chartSelection, QuerySelection& query);
    ~TimeBlocksFeature() override;

    void InsertSpaceClick();
    void RemoveSpaceClick();
    void RemoveSpaceTimerTimer();
    // The close sends what the timer waits to send.
    void SendPendingInsert();
    // A refresh ends whatever insert was going on; the buttons work again.
    void EndPendingInsert() override;
    std::optional<tasks::PendingBlock> TakeNewTaskBlock() override;

    timeblocks::SlotOperations& Operations() { return *operations_; }
    // The dialogs, each made when first opened: most runs insert and remove
    // no time, and the two held a few hundred kilobytes from the start on.
    tasks::TInsertSlot* InsertSlot();
    tasks::TRemoveSlot* RemoveSlot();
    QTimer* RemoveSpaceTimer() const { return removeSpaceTimer_; }

    void RestartRemoveSpaceTimer() override;
    void StopRemoveSpaceTimer() override;
    void SetInsertSpaceEnabled(bool enabled) override;
    void SetRemoveSpaceEnabled(bool enabled) override;
    void OpenInsertDialog() override;
    void OpenRemoveDialog() override;
    void RefreshChartsView() override;
    void RecordsMovedUnderChart() override;
    void TellUndoRefused(const std::string& text) override;

    // The session's calendars, each resource on its own.
    TDateTime ComputeTaskEnd(std::int32_t crewId, TDateTime& startOut, TDateTime start, float hours) override;
    float WorkingHoursBetween(std::int32_t crewId, TDateTime from, TDateTime to) override;
    float LoadedHoursPerDay() override;
    TDateTime Now() override;

    timeblocks::SlotServices Services() override;
    std::int32_t CurrentResource(std::string& description) override;
    std::vector<Resource> Resources() override;
    TDateTime LoadWorkCalendar(std::int32_t crewId) override;
    void PushChartUpdates() override;
    void AfterInsert() override;
    void AfterRemove() override;

private:
    tasks::SlotDialogContext DialogContext();
    void SetButtonsEnabled(bool enabled);

    FeatureContext context_;
    ChartPage& chart_;
    ChartButtons& buttons_;
    ChartSelection& chartSelection_;
    QuerySelection& query_;
    // The block laid by the last insert until the next new task takes it.
    std::optional<tasks::PendingBlock> newTaskBlock_;
    QTimer* removeSpaceTimer_ = nullptr;
    std::unique_ptr<timeblocks::SlotOperations> operations_;
    std::unique_ptr<tasks::TInsertSlot> insertSlot_;
    std::unique_ptr<tasks::TRemoveSlot> removeSlot_;
};

}  // namespace tw::app
