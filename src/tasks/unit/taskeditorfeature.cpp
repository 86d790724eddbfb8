#include "tasks/unit/taskeditorfeature.h"

#include "session/appservices.h"
#include "data/services/estimatedata.h"
#include "tasks/unit/currentresource.h"
#include "session/units/queryunit.h"
#include "session/units/timeblocksunit.h"
#include "session/units/visualizeunit.h"
#include "data/records/scheduleitemrecord.h"
#include "query/querypagelogic.h"
#include "tasks/editor/editorarguments.h"
#include "widgets/afterexposure.h"

#include <QTimer>

#include <utility>

namespace tw::app {

TaskEditorFeature::TaskEditorFeature(const FeatureContext& context, QuerySelection& query,
                                     QueryRequests& queryRequests, ChartPage& chart, ChartSelection& chartSelection,
                                     ChartButtons& chartButtons, PendingBlocks& blocks)
    : context_(context),
      query_(query),
      chart_(chart),
      chartSelection_(chartSelection),
      blocks_(blocks)
{
    AppSession& s = context_.Session;
    data::TEstimateData& d = s.Data();
    editorContext_.reset(new tasks::TaskEditorContext{
        .Tables = {d.ChartsTable, d.ChartsTable3, d.ChartsTable8, d.TasksTable3, d.CrewsTable, d.CrewsTable2,
                   d.ICrewsTable2, d.CustomersTable, d.CustomersTable2, d.JobsTable, d.JobsTable2},
        .Schedule = s.ScheduleTables(),
        .Sync = s.Sync(),
        .Adder = s.Adder(),
        .Calendars = s.Calendars(),
        .State = s.State,
        .UI = context_.UI,
        .StatusTexts = {},
        .Host = *this,
    });
    reuseTasksContext_.reset(
        new tasks::ReuseTasksContext{d.TasksTable, s.Sync(), s.Calendars(), s.State, context_.UI});

    queryRequests.OnOpenTaskEditor([this](const query::TaskEditorRequest& r) { OpenTaskEditor(r); });
    chartButtons.OnEditTask([this](int jobStatus) { EditTask(jobStatus); });
    chartButtons.OnOpenTaskList([this] { OpenEditChart(); });
}

TaskEditorFeature::~TaskEditorFeature() = default;

// The editor is made at its first opening; the reuse dialog at its own, most
// runs never open it (it held a couple of hundred kilobytes from the editor's
// first opening on).
tasks::TAddTask* TaskEditorFeature::Editor()
{
    if (editor_)
        return editor_.get();
    editor_ = std::make_unique<tasks::TAddTask>(*editorContext_);
    editor_->KeepPlaceIn(&context_.Layout.AddTaskTop, &context_.Layout.AddTaskLeft);
    editor_->HelpOpener = [this](const std::string& page) {
        ShowHelpPage(editor_.get(), QString::fromStdString(context_.Session.State.ProgramFolder),
                     QString::fromStdString(page));
    };
    // Closed over the chart it was opened from, the focus goes back to the bar.
    editor_->Closed = [this] {
        if (std::exchange(returnToChart_, false))
            chart_.ReturnToEditedBar();
    };
    editor_->SetReuseTasks([this] { return ReuseDialog(); });
    if (watchEditor_)
        watchEditor_(*editor_);
    return editor_.get();
}

tasks::TReuseTasks* TaskEditorFeature::ReuseDialog()
{
    if (reuseTasks_)
        return reuseTasks_.get();
    reuseTasks_ = std::make_unique<tasks::TReuseTasks>(*reuseTasksContext_);
    reuseTasks_->OpenHelp = [this](const std::string& page) {
        ShowHelpPage(&context_.Window, QString::fromStdString(context_.Session.State.ProgramFolder),
                     QString::fromStdString(page));
    };
    return reuseTasks_.get();
}

void TaskEditorFeature::WatchEditorWindow(std::function<void(QWidget&)> watch)
{
    watchEditor_ = std::move(watch);
    if (editor_ && watchEditor_)
        watchEditor_(*editor_);
}

void TaskEditorFeature::OpenTaskEditor(const query::TaskEditorRequest& r)
{
    db::Table& jobs = context_.Session.Data().JobsTable;
    openedWithoutJob_ = jobs.active() && jobs.isEmpty();
    returnToChart_ = false;
    Editor()->ShowTaskEditor(context_.Session.Data().ChartsTable, true, r.Edit, r.HelpLevel, r.Description, r.Start,
                             false, "", "", "", "", "", true, r.Status, false);
    // Only a new task can join the chart behind the page in place; an edited
    // one has the chart built again whatever was built before. A start or a
    // page change that no add follows is left without this work.
    if (!r.Edit && editor_->isVisible())
        widgets::PostAfterFirstExposure(*editor_, [this] { PrepareFirstSave(); });
}

void TaskEditorFeature::PrepareFirstSave()
{
    // Closed again before this came, the editor saves nothing.
    const auto editorOpen = [this] {
        const data::MainScreenState& state = context_.Session.State;
        return editor_ && editor_->isVisible() && state.TablesOpen && !state.TablesBusy;
    };
    if (!editorOpen())
        return;
    // First: a build's sort of a working copy never drawn before replaces
    // its file, and the look-ups are of the file it leaves. They come in a
    // turn of their own, so that what the user typed meanwhile is taken in
    // between.
    chart_.BuildAheadOfFirstSave();
    QTimer::singleShot(0, editor_.get(), [this, editorOpen] {
        if (editorOpen())
            context_.Session.PrepareLookupsOfAdd();
    });
}

bool TaskEditorFeature::ShowTaskEditor(const tasks::EditorArguments& a)
{
    if (!a.Table)
        return false;
    Editor()->ShowTaskEditor(*a.Table, a.IsMainView, a.Edit, a.HelpLevel, a.Description, a.Start,
                             a.AddMissingData, a.NotesText, a.CustomerListId, a.ListId, a.JobListId, a.FullName,
                             a.RebuildOnClose, a.Status, a.Modal);
    return editor_->Result();
}

bool TaskEditorFeature::TaskEditorOpen() const
{
    return editor_ && editor_->Editor().IsOpen();
}

// The job task list over the main schedule view; it is made when first asked
// for, when the chart's engine and the editor exist.
void TaskEditorFeature::OpenEditChart()
{
    AppSession& s = context_.Session;
    if (!editChart_) {
        data::TEstimateData& d = s.Data();
        WindowLayout& layout = context_.Layout;
        editChart_ = std::make_unique<tasks::TEditChart>(
            d.ChartsTable, d.ChartsTable2, s.State, editorContext_->StatusTexts,
            static_cast<tasks::EditChartHost&>(*this), context_.UI,
            tasks::EditChartPlace{&layout.EditChartLeft, &layout.EditChartTop, &layout.EditChartWidth,
                                  &layout.EditChartHeight});
        // Opened from the chart, whose bars its close builds again: the
        // focus goes back to the bar picked when it opened.
        QObject::connect(editChart_.get(), &QDialog::finished, &context_.Window,
                         [this] { chart_.ReturnToEditedBar(); });
    }
    editChart_->Open(s.State.HelpLevel);
}

void TaskEditorFeature::EditTask(std::int32_t key, int status)
{
    AppSession& s = context_.Session;
    db::Table& view = s.Data().ChartsTable3;
    view.refresh();
    if (data::LocateScheduleItem(view, key))
        Editor()->ShowTaskEditor(view, false, true, s.State.HelpLevel, "", std::nullopt, false, "", "", "", "",
                                 "", false, status, true);
}

void TaskEditorFeature::RecomputeAllTaskEnds()
{
    context_.Session.RecomputeAllTaskEnds();
}

void TaskEditorFeature::PushChartUpdates()
{
    context_.Session.Sync().PushChartUpdates();
}

void TaskEditorFeature::SetStatusTexts(const data::JobStatusTexts& texts)
{
    editorContext_->StatusTexts = texts;
}

bool TaskEditorFeature::CloseWindows(bool mayStay)
{
    if (editor_)
        editor_->CloseMayBeRefused = mayStay;
    QWidget* const windows[] = {reuseTasks_.get(), editChart_.get(), editor_.get()};
    bool closed = true;
    for (QWidget* window : windows) {
        if (window && window->isVisible())
            closed = window->close() && closed;
    }
    if (editor_)
        editor_->CloseMayBeRefused = true;
    return closed;
}

void TaskEditorFeature::EditTask(int jobStatus)
{
    returnToChart_ = true;
    Editor()->ShowTaskEditor(context_.Session.Data().ChartsTable3, false, true, context_.Session.State.HelpLevel,
                             "", std::nullopt, false, "", "", "", "", "", true, jobStatus, false);
}

std::int32_t TaskEditorFeature::CurrentResource()
{
    return CurrentResourceOf(query_, chartSelection_, context_.Session.State.CurrentResourceId);
}

// The next new task after an insert of time starts in the inserted block.
std::optional<tasks::PendingBlock> TaskEditorFeature::TakeInsertedBlock()
{
    return blocks_.TakeNewTaskBlock();
}

// What the editor saved shows in the tasks grid as well as on the chart. A
// customer's first task makes the job it goes into, so the jobs are read
// again then too: the query runs on that job, and the captions name it.
void TaskEditorFeature::BuildChart()
{
    db::Table& jobs = context_.Session.Data().JobsTable;
    const bool jobMade = openedWithoutJob_ && jobs.active() && !jobs.isEmpty();
    openedWithoutJob_ = false;
    context_.Session.Changes.Raise(jobMade ? data::ScheduleChange::Jobs | data::ScheduleChange::Tasks
                                           : data::ScheduleChanges(data::ScheduleChange::Tasks));
}

void TaskEditorFeature::ShowTaskStatusBar()
{
    chart_.ShowTaskStatusBar();
}

bool TaskEditorFeature::CustomerGridEnabled()
{
    return query_.CustomerGridEnabled();
}

void TaskEditorFeature::ApplyCustomerQuery()
{
    if (data::PageControlView* pages = context_.Session.Data().Views().Pages)
        pages->ApplyCustomerQuery();
}

}  // namespace tw::app
