/*
 * Joins the chart's Insert time and Remove time buttons to timeblocks::SlotOperations, which it
 * builds with itself as the view, and serves the window side: dialogs made on first use, the
 * button states, the remove timer, chart rebuilds and the session's calendars and crews. An insert
 * leaves its block in newTaskBlock_. A discarding Remove click or EndPendingInsert clears it, and
 * TakeNewTaskBlock hands it to the next new task once. Both clicks and SendPendingInsert do
 * nothing on a read-only copy or while the tables are closed.
 */
#include "tasks/unit/timeblocksfeature.h"

#include <QAbstractButton>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "tasks/unit/currentresource.h"
#include "data/textroutines.h"

namespace tw::app {

namespace {
// 300000 ms is five minutes, the insert's undo window.
constexpr int kRemoveSpaceMs = 300000;
}

TimeBlocksFeature::TimeBlocksFeature(const FeatureContext& context, ChartPage& chart, ChartButtons& buttons,
                                     ChartSelection& chartSelection, QuerySelection& query)
    : context_(context),
      chart_(chart),
      buttons_(buttons),
      chartSelection_(chartSelection),
      query_(query)
{
    // The timer is parented to the main window, so Qt deletes it with the window; the raw pointer
    // does not own it.
    removeSpaceTimer_ = new QTimer(&context_.Window);
    removeSpaceTimer_->setObjectName(QStringLiteral("RemoveSpaceTimer"));
    removeSpaceTimer_->setInterval(kRemoveSpaceMs);
    // The timer is the connection's context, so the slot is dropped with the timer.
    QObject::connect(removeSpaceTimer_, &QTimer::timeout, removeSpaceTimer_, [this] { RemoveSpaceTimerTimer(); });

    // This must come first: the button handlers and DialogContext both dereference operations_.
    operations_ =
        std::make_unique<timeblocks::SlotOperations>(context_.Session.Sync(), context_.Session.State, *this);

    buttons_.OnInsertTime([this] { InsertSpaceClick(); });
    buttons_.OnRemoveTime([this] { RemoveSpaceClick(); });
}

TimeBlocksFeature::~TimeBlocksFeature() = default;

void TimeBlocksFeature::RestartRemoveSpaceTimer()
{
    // Stopping first makes start() count the full interval from now, not from an earlier start.
    removeSpaceTimer_->stop();
    removeSpaceTimer_->start();
}

void TimeBlocksFeature::StopRemoveSpaceTimer()
{
    removeSpaceTimer_->stop();
}

void TimeBlocksFeature::SetInsertSpaceEnabled(bool enabled)
{
    buttons_.SetInsertTimeEnabled(enabled);
}

void TimeBlocksFeature::SetRemoveSpaceEnabled(bool enabled)
{
    buttons_.SetRemoveTimeEnabled(enabled);
}

tasks::TInsertSlot* TimeBlocksFeature::InsertSlot()
{
    // The dialog is built on the first call and reused after; DialogContext ties it to operations_
    // and this host.
    if (!insertSlot_)
        insertSlot_ = std::make_unique<tasks::TInsertSlot>(DialogContext(), &context_.Window);
    return insertSlot_.get();
}

tasks::TRemoveSlot* TimeBlocksFeature::RemoveSlot()
{
    if (!removeSlot_)
        removeSlot_ = std::make_unique<tasks::TRemoveSlot>(DialogContext(), &context_.Window);
    return removeSlot_.get();
}

void TimeBlocksFeature::OpenInsertDialog()
{
    InsertSlot()->Open();
}

void TimeBlocksFeature::OpenRemoveDialog()
{
    RemoveSlot()->Open();
}

void TimeBlocksFeature::RefreshChartsView()
{
    db::Table& charts = context_.Session.Data().ChartsTable;
    // A closed table is left as it is.
    if (charts.active())
        charts.refresh();
}

void TimeBlocksFeature::RecordsMovedUnderChart()
{
    chart_.RebuildFromRecords();
}

void TimeBlocksFeature::TellUndoRefused(const std::string& text)
{
    context_.UI.ShowMessage(text, "Remove time", data::MessageIcon::Warning);
}

TDateTime TimeBlocksFeature::ComputeTaskEnd(std::int32_t crewId, TDateTime& startOut, TDateTime start,
                                            float hours)
{
    return context_.Session.Calendars().ComputeTaskEnd(crewId, startOut, start, hours);
}

float TimeBlocksFeature::WorkingHoursBetween(std::int32_t crewId, TDateTime from, TDateTime to)
{
    return context_.Session.Calendars().WorkingHoursBetween(crewId, from, to);
}

float TimeBlocksFeature::LoadedHoursPerDay()
{
    return context_.Session.Calendars().Loaded().HoursPerDay();
}

TDateTime TimeBlocksFeature::Now()
{
    return tw::Now();
}

timeblocks::SlotServices TimeBlocksFeature::Services()
{
    return timeblocks::SlotServices{
        .Tables = context_.Session.ScheduleTables(),
        .State = context_.Session.State,
        .Adder = context_.Session.Adder(),
        .Time = *this,
    };
}

tasks::SlotDialogContext TimeBlocksFeature::DialogContext()
{
    return tasks::SlotDialogContext{
        .State = context_.Session.State,
        .Operations = *operations_,
        .Host = *this,
        .UI = context_.UI,
    };
}

std::int32_t TimeBlocksFeature::CurrentResource(std::string& description)
{
    const std::int32_t crew = BlockResourceOf(query_, chartSelection_, context_.Session.State.LastResourcePick,
                                              context_.Session.State.CurrentResourceId);
    // The description is cleared first, so a closed table or an unknown crew still returns the id,
    // with an empty text.
    description.clear();
    db::Table& crews = context_.Session.Data().CrewsTable4;
    if (crews.active() && crews.locate("CREWID", db::Value(double(crew))))
        description = data::TrimBlanks(crews.fieldByName("DESC").asString());
    return crew;
}

std::vector<tasks::SlotDialogHost::Resource> TimeBlocksFeature::Resources()
{
    std::vector<Resource> resources;
    db::Table& crews = context_.Session.Data().CrewsTable4;
    if (!crews.active())
        return resources;
    // The cursor is the look-up one: it is put back where it stood.
    const db::Table::Position at = crews.position();
    // All rows are read, with blanks trimmed from each description.
    for (crews.first(); !crews.eof(); crews.next())
        resources.push_back({crews.fieldByName("CREWID").asInteger(),
                             data::TrimBlanks(crews.fieldByName("DESC").asString())});
    crews.setPosition(at);
    // The sort ignores case, and stable_sort keeps table order for equal names. For example,
    // "beta", "Alpha", "alpha" becomes "Alpha", "alpha", "beta".
    std::stable_sort(resources.begin(), resources.end(), [](const Resource& a, const Resource& b) {
        return QString::fromStdString(a.Name).compare(QString::fromStdString(b.Name), Qt::CaseInsensitive) < 0;
    });
    return resources;
}

TDateTime TimeBlocksFeature::LoadWorkCalendar(std::int32_t crewId)
{
    schedule::CalendarTables& calendars = context_.Session.Calendars();
    calendars.LoadWorkCalendar(true, crewId);
    // The start of the work day comes from the calendar just loaded for this crew.
    return calendars.Loaded().WorkDayStart();
}

void TimeBlocksFeature::PushChartUpdates()
{
    context_.Session.Sync().PushChartUpdates();
}

// The chart follows its records; in "Overall jobs only" its build brings
// the job summaries up to date. The task display makes none.
void TimeBlocksFeature::AfterInsert()
{
    const timeblocks::PendingInsertState& p = operations_->Pending;
    // The pending insert's start, hours and unit are kept for the next new task. The chart is
    // rebuilt whether or not an insert is pending.
    if (p.PendingInsert)
        newTaskBlock_ = tasks::PendingBlock{p.PendingInsertStart, p.PendingInsertHours, p.PendingInsertUnit};
    chart_.RebuildFromRecords();
}

void TimeBlocksFeature::AfterRemove()
{
    chart_.RebuildFromRecords();
}

void TimeBlocksFeature::InsertSpaceClick()
{
    const data::MainScreenState& state = context_.Session.State;
    // On a read-only copy or with the tables closed the click is ignored.
    if (state.ReadOnlyCopy || !state.TablesOpen)
        return;
    ShowingErrors(context_.UI, [this] { operations_->InsertSpaceClick(); });
}

void TimeBlocksFeature::RemoveSpaceClick()
{
    const data::MainScreenState& state = context_.Session.State;
    if (state.ReadOnlyCopy || !state.TablesOpen)
        return;
    ShowingErrors(context_.UI, [this] {
        // This is read before the operation, which may change Pending. A block being taken back
        // must not reach a new task, and only then is the chart rebuilt here.
        const bool discarding = operations_->Pending.PendingInsert;
        if (discarding)
            newTaskBlock_.reset();
        operations_->RemoveSpaceClick();
        if (discarding)
            chart_.RebuildFromRecords();
    });
}

void TimeBlocksFeature::RemoveSpaceTimerTimer()
{
    // This runs each time the remove timer fires.
    ShowingErrors(context_.UI, [this] { operations_->RemoveSpaceTimerTimer(); });
}

void TimeBlocksFeature::SendPendingInsert()
{
    const data::MainScreenState& state = context_.Session.State;
    // The same guard as the clicks.
    if (state.ReadOnlyCopy || !state.TablesOpen)
        return;
    ShowingErrors(context_.UI, [this] { operations_->SendPendingInsert(); });
}

void TimeBlocksFeature::EndPendingInsert()
{
    // In order: the undo ends, the kept block is dropped, the timer stops and both buttons work
    // again. No read-only check is made here.
    operations_->EndUndo();
    newTaskBlock_.reset();
    removeSpaceTimer_->stop();
    SetButtonsEnabled(true);
}

void TimeBlocksFeature::SetButtonsEnabled(bool enabled)
{
    buttons_.SetInsertTimeEnabled(enabled);
    buttons_.SetRemoveTimeEnabled(enabled);
}

std::optional<tasks::PendingBlock> TimeBlocksFeature::TakeNewTaskBlock()
{
    // std::exchange leaves the optional empty, so each block goes to one new task; a second call
    // returns nullopt.
    return std::exchange(newTaskBlock_, std::nullopt);
}

}  // namespace tw::app
