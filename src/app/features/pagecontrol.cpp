#include "app/features/pagecontrol.h"

#include "session/appservices.h"
#include "app/mainpagecontrol.h"

#include "session/units/customerunit.h"
#include "session/units/queryunit.h"
#include "session/units/taskeditorunit.h"
#include "session/units/timeblocksunit.h"
#include "session/units/visualizeunit.h"
#include "session/units/workcalendarunit.h"
#include "session/startupsequence.h"
#include "tasks/addtaskform.h"
#include "schedule/sync/changestamp.h"
#include "data/records/scheduleitemrecord.h"

#include <QAbstractButton>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tw::app {

namespace {

TabTables TabTablesOf(data::TEstimateData& d)
{
    return {d.CustomersTable, d.CustomersTable2, d.ChartsTable, d.ChartsTable2};
}

// Holds the flag while the watched window is on screen. Every way out of the
// task editor (Done, Cancel, its close button, the shutdown) hides it; a
// minimised editor is still open.
class ShownFlag final : public QObject {
public:
    ShownFlag(QWidget* window, bool& shown)
        : QObject(window),
          shown_(shown)
    {
        shown_ = window->isVisible();
        window->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            shown_ = true;
        else if (event->type() == QEvent::Hide && !event->spontaneous())
            shown_ = false;
        return false;
    }

private:
    bool& shown_;
};

// What the poll takes from the session: its settings table, calendars and
// synchronisation.
class SessionPollSchedule final : public PollSchedule {
public:
    explicit SessionPollSchedule(AppSession& session) : session_(session) {}

    void ReopenMyCompanyTable() override
    {
        db::Table& myCompany = session_.Data().MyCompanyTable;
        try {
            data::TableOperations::CloseTable(myCompany, true);
            myCompany.open();
        } catch (...) {
            myCompanySeen_.reset();  // read again by the next tick
            throw;
        }
    }
    void NoteSettingsRead()
    {
        myCompanySeen_ = schedule::ReadChangeStamp(session_.Data().MyCompanyTable);
        ownersSeen_ = OwnerStamps();
    }
    bool AnythingChanged() override
    {
        const auto stamp = schedule::ReadChangeStamp(session_.Data().MyCompanyTable);
        const bool settingsChanged = !stamp || stamp != myCompanySeen_;
        myCompanySeen_ = stamp;
        return settingsChanged || OwnerStamps() != ownersSeen_ || !session_.Sync().NothingToTakeIn();
    }
    // The folders of every table AnythingChanged stamps: the shared
    // schedule's and the working copy's.
    std::vector<std::string> StampedFolders() const
    {
        const data::TEstimateData& d = session_.Data();
        std::vector<std::string> folders;
        for (const db::Table* table : {&d.MyCompanyTable, &d.CustomersTable, &d.JobsTable, &d.CrewsTable,
                                       &d.ChartsTable5, &d.IChartsTable, &d.TasksTable3, &d.ITasksTable2}) {
            std::string folder = std::filesystem::path(table->filePath()).parent_path().string();
            if (std::find(folders.begin(), folders.end(), folder) == folders.end())
                folders.push_back(std::move(folder));
        }
        return folders;
    }
    bool TakeInOwners() override
    {
        const auto stamps = OwnerStamps();
        if (stamps == ownersSeen_)
            return false;
        data::TEstimateData& d = session_.Data();
        // A view the user is editing a row of keeps it, and nothing is taken
        // in yet: the query applied again would post the row half typed (a
        // customer's name key by key, the title naming it so). The next
        // tick comes back.
        bool all = true;
        for (db::Table* view : {&d.CustomersTable, &d.CustomersTable2, &d.CustomersTable3, &d.JobsTable,
                                &d.JobsTable2, &d.JobsTable3, &d.CrewsTable, &d.CrewsTable2, &d.CrewsTable3,
                                &d.CrewsTable4}) {
            if (!view->active())
                continue;
            if (view->state() == db::Table::State::Browse)
                view->refresh();
            else
                all = false;
        }
        if (!all)
            return false;
        ownersSeen_ = stamps;
        return true;
    }
    int ReadWorkCalendarMode() override { return session_.SettingsTables().ReadWorkCalendarMode(); }
    bool RemoveObsoleteTasks() override { return session_.Sync().RemoveObsoleteTasks(); }
    bool PullChartUpdates(bool force) override { return session_.Sync().PullChartUpdates(force); }
    void RefreshChartsTable() override
    {
        db::Table& charts = session_.Data().ChartsTable;
        if (charts.active())
            charts.refresh();
    }
    std::int32_t CurrentTask() override
    {
        db::Table& charts = session_.Data().ChartsTable;
        if (!charts.active() || charts.recNo() == 0 || charts.isEmpty())
            return 0;
        return data::ScheduleItemField(charts, &data::ScheduleItemRecord::CHARTSID).asInteger();
    }
    void ReturnToTask(std::int32_t task) override
    {
        db::Table& charts = session_.Data().ChartsTable;
        if (charts.active() && charts.state() == db::Table::State::Browse && CurrentTask() != task)
            data::LocateScheduleItem(charts, task);
    }
    void HoldFollowingViews() override
    {
        heldValues_ = std::exchange(session_.Data().Views().FieldValues, nullptr);
    }
    void ShowFollowingViews() override
    {
        data::CustomFieldValues* values = std::exchange(heldValues_, nullptr);
        if (!values)
            return;
        session_.Data().Views().FieldValues = values;
        // Each kind asks for the one the window shows; the others pass. A
        // task's values are the data module's third kind.
        constexpr int kTaskFieldsOwner = data::kResourceFieldsOwner + 1;
        for (int kind : {data::kCustomerFieldsOwner, data::kResourceFieldsOwner, kTaskFieldsOwner})
            values->LoadCustomFieldValues(kind);
    }

private:
    // customers.dbf, jobs.dbf and crews.dbf as they stand; none when one
    // cannot be read (every tick then reads the views again).
    std::optional<std::array<schedule::ChangeStamp, 3>> OwnerStamps() const
    {
        const data::TEstimateData& d = session_.Data();
        return schedule::ReadChangeStamps<3>({&d.CustomersTable, &d.JobsTable, &d.CrewsTable});
    }

    AppSession& session_;
    data::CustomFieldValues* heldValues_ = nullptr;
    std::optional<schedule::ChangeStamp> myCompanySeen_;
    std::optional<std::array<schedule::ChangeStamp, 3>> ownersSeen_;
};

}  // namespace

PageControl::PageControl(const FeatureContext& context, const PageControlUnits& units, TMainPageControl* tabs,
                         QTimer* pollTimer)
    : context_(context),
      units_(units),
      tabs_(tabs),
      pollTimer_(pollTimer),
      handlers_(TabTablesOf(context.Session.Data()), context.Session.State, context.Session.Query,
                context.Session.Chart, context.UI, *this),
      pollSchedule_(std::make_unique<SessionPollSchedule>(context.Session)),
      poll_(context.Session.State, context.Session.Query, context.UI, *pollSchedule_,
            PollPages{units.Chart, units.Filters}, *this)
{
    context_.Session.Data().Views().Pages = this;
    WatchTaskEditor();
    units_.Buttons.OnRefresh([this] { RefreshChartClick(); });
    units_.Buttons.OnSortChosen([this] { ChartSortByClick(); });
}

PageControl::~PageControl()
{
    data::DataModuleViews& views = context_.Session.Data().Views();
    if (views.Pages == this)
        views.Pages = nullptr;
}

// A pull while the editor is open would bring another workstation's values
// under the user's unsaved edit: the poll stands aside meanwhile.
void PageControl::WatchTaskEditor()
{
    bool& open = context_.Session.Query.TaskEditorOpen;
    units_.Editor.WatchEditorWindow([&open](QWidget& window) { new ShownFlag(&window, open); });
}

void PageControl::NoteSettingsRead()
{
    static_cast<SessionPollSchedule&>(*pollSchedule_).NoteSettingsRead();
}

void PageControl::TabControlChange()
{
    ShowingErrors(context_.UI, [this] { handlers_.TabControlChange(tabs_->currentIndex()); });
}

void PageControl::RefreshChartClick()
{
    ShowingErrors(context_.UI, [this] { handlers_.RefreshChartClick(); });
}

void PageControl::ChartSortByClick()
{
    if (!units_.Chart.Attached())
        return;
    ShowingErrors(context_.UI, [this] { handlers_.ChartSortByClick(); });
}

void PageControl::UpdatePollTimer()
{
    ShowingErrors(context_.UI, [this] { poll_.UpdatePollTimer(); });
}

// Every window the pages opened closes as its own close button leaves it,
// while the tables are still open: the task editor first, then the dialogs
// owned by the main window (print preview, e-mail, blocks of time, import, ...).
void PageControl::CloseDialogs()
{
    ShowingErrors(context_.UI, [this] { units_.Editor.CloseWindows(false); });
    ShowingErrors(context_.UI, [this] { units_.Customers.CloseDialogs(); });
    QList<QPointer<QWidget>> open;
    for (QWidget* child : context_.Window.findChildren<QWidget*>()) {
        if (child->isWindow() && child->isVisible())
            open.append(child);
    }
    for (const QPointer<QWidget>& window : open) {
        if (window)
            ShowingErrors(context_.UI, [&window] { window->close(); });
    }
}

int PageControl::ActivePage() const
{
    return tabs_->currentIndex();
}

void PageControl::ReopenAllTables()
{
    data::TableOperations& tables = context_.Session.Tables();
    tables.CloseAllTables();
    ShowingErrors(context_.UI, [&] { tables.OpenAllTables(false); });
    // The pages take up the tables opened again, as the start-up attached them.
    units_.Calendar.Attach();
    units_.Chart.Attach();
    units_.Query.Attach();
}

void PageControl::PushChartUpdates()
{
    context_.Session.Sync().PushChartUpdates();
}

void PageControl::SendPendingNudge()
{
    units_.Chart.SendPendingNudge();
}

void PageControl::SaveAndClearAllocations(bool recompute)
{
    units_.Chart.SaveAndClearAllocations(recompute);
}

void PageControl::SaveAllocationsKeepingChart()
{
    units_.Chart.SaveAllocationsKeepingChart();
}

void PageControl::BuildChart(bool writeBack)
{
    units_.Chart.BuildChart(writeBack);
}

void PageControl::KeepChartPeriod()
{
    units_.Chart.KeepChartPeriod();
}

void PageControl::ShowTaskStatusBar()
{
    units_.Chart.ShowTaskStatusBar();
}

void PageControl::SetResetDependenciesEnabled(bool enabled)
{
    units_.Chart.SetResetDependenciesEnabled(enabled);
}

int PageControl::ChartSortBy() const
{
    return context_.Session.Chart.ChartSortBy;
}

bool PageControl::SortChoiceRestored() const
{
    return context_.Session.Chart.SortChoiceRestored;
}

void PageControl::SetChartSortBy2(int choice)
{
    units_.Query.SetChartSortBy2(choice);
}

void PageControl::ShowCalendarOf(bool allResources, std::int32_t resourceId)
{
    units_.Calendar.ShowCalendarOf(allResources, resourceId);
}

bool PageControl::TakeInCalendarMode(bool allResources, std::int32_t resourceId)
{
    return units_.Calendar.TakeInCalendarMode(allResources, resourceId);
}

void PageControl::LoadHolidays()
{
    units_.Calendar.LoadHolidays();
}

// Every page's "apply the customer query", the data module's among them.
void PageControl::ApplyCustomerQuery()
{
    units_.Filters.ApplyCustomerQuery();
}

void PageControl::EndPendingInsert()
{
    units_.Blocks.EndPendingInsert();
}

bool PageControl::ArmWake()
{
    if (pollEnded_)
        return false;
    if (!folderWatch_) {
        folderWatch_ = std::make_unique<FolderWatch>();
        folderWatch_->Changed = [this] {
            if (!pollEnded_)
                poll_.Wake();
        };
    }
    return folderWatch_->Arm(static_cast<SessionPollSchedule&>(*pollSchedule_).StampedFolders());
}

void PageControl::EndPoll()
{
    pollEnded_ = true;
    folderWatch_.reset();
    pollTimer_->stop();
}

void PageControl::SetPollTimerEnabled(bool enabled)
{
    if (enabled)
        pollTimer_->start();
    else
        pollTimer_->stop();
}

void PageControl::SetRefreshChartEnabled(bool enabled)
{
    units_.Buttons.SetRefreshEnabled(enabled);
}

bool PageControl::SelectPageIsCurrent() const
{
    return tabs_->currentIndex() == SelectPage;
}

float PageControl::WorkingHoursBetween(std::int32_t resourceId, TDateTime start, TDateTime end)
{
    return context_.Session.Calendars().WorkingHoursBetween(resourceId, start, end);
}

void PageControl::TerminateApplication()
{
    app::TerminateApplication();
}

}  // namespace tw::app
