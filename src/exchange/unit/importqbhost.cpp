/*
 * Implements the QuickBooks import's host mostly by forwarding: the accounting settings and
 * edition choice go to the setup unit, calendars, synchronisation, status bar and changes notice
 * to the session, and the task editor, filters, custom fields and work calendar page to their
 * units. The job status texts and average rate are read from and written to the session in place.
 * The one state of its own is whether the current resource was made for the import, set by
 * GetCurrentResource and read back by ResourceWasMade.
 */
#include "exchange/unit/importqbhost.h"

#include "session/units/customerunit.h"
#include "session/units/queryunit.h"
#include "session/units/taskeditorunit.h"
#include "session/units/utilitiesunit.h"
#include "session/units/workcalendarunit.h"
#include "session/appsession.h"
#include "data/records/scheduleitemrecord.h"
#include "exchange/qb/sessionfactory.h"
#include "platform/registry/registry.h"
#include "tasks/editor/editorarguments.h"

namespace tw::app {

using data::ScheduleItemField;
using data::ScheduleItemRecord;

// Both session bases get the same session as this host.
QuickBooksImportHost::QuickBooksImportHost(const FeatureContext& context, const ExchangeUnits& units)
    : SessionExchangeHooks(context.Session),
      SessionScheduleAdding(context.Session),
      session_(context.Session),
      context_(context),
      units_(units)
{}

exchange::ExchangeSettings& QuickBooksImportHost::Settings()
{
    return units_.Setup.AccountingSettings();
}

exchange::SetupEditionView& QuickBooksImportHost::Setup()
{
    return units_.Setup.EditionView();
}

std::unique_ptr<qb::SessionManager> QuickBooksImportHost::CreateSessionManager()
{
    // A new registry and manager on each call; the caller owns the manager it gets.
    registry::TRegistry registry;
    return qb::CreateSessionManager(registry);
}

QStringList QuickBooksImportHost::JobStatusTexts() const
{
    return session_.Settings.JobStatusTexts;
}

void QuickBooksImportHost::SetJobStatusTexts(const QStringList& texts)
{
    // Only the session's copy changes; nothing here stores it anywhere else.
    session_.Settings.JobStatusTexts = texts;
}

Currency QuickBooksImportHost::AverageRate() const
{
    return Currency::FromDouble(session_.State.AverageRate);
}

void QuickBooksImportHost::SetAverageRate(Currency rate)
{
    session_.State.AverageRate = rate.ToDouble();
}

std::optional<int> QuickBooksImportHost::TaskEditorLeft() const
{
    // The editor's place reads 0, 0 until it is first kept (as the editor
    // itself reads it when it opens).
    if (context_.Layout.AddTaskTop == 0 && context_.Layout.AddTaskLeft == 0)
        return std::nullopt;
    // Only both coordinates at zero count as unset: left 0 with top 120 returns 0.
    return context_.Layout.AddTaskLeft;
}

int QuickBooksImportHost::WorkCalendarMode() const
{
    return session_.State.WorkCalendarMode;
}

std::int32_t QuickBooksImportHost::GetCurrentResource()
{
    // Read before the current resource is asked for, because asking may make one: an empty crews
    // list and an id of 12 set the flag, a listed resource or an id of 0 clear it.
    const bool listed = AnyResourceListed();
    const std::int32_t id = units_.Query.CurrentResource();
    resourceMade_ = !listed && id != 0;
    // Asking for the resource also replaces the session's average rate with that resource's rate.
    session_.State.AverageRate = units_.Query.CurrentResourceRate();
    return id;
}

float QuickBooksImportHost::WorkingHoursBetween(std::int32_t crewId, TDateTime start, TDateTime end)
{
    return session_.Calendars().WorkingHoursBetween(crewId, start, end);
}

TDateTime QuickBooksImportHost::ComputeTaskEnd(std::int32_t crewId, TDateTime& start, TDateTime startValue,
                                               float hours)
{
    return session_.Calendars().ComputeTaskEnd(crewId, start, startValue, hours);
}

// The working day of the resource the tasks go to.
TDateTime QuickBooksImportHost::WorkDayStart()
{
    schedule::CalendarTables& calendars = session_.Calendars();
    // Reloaded at every call for the session's current resource, not for any crew the caller has,
    // and read from what Loaded() then holds.
    calendars.LoadWorkCalendar(true, session_.State.CurrentResourceId);
    return calendars.Loaded().WorkDayStart();
}

TDateTime QuickBooksImportHost::WorkDayEnd()
{
    schedule::CalendarTables& calendars = session_.Calendars();
    // Same reload as WorkDayStart, so the two can be called in either order.
    calendars.LoadWorkCalendar(true, session_.State.CurrentResourceId);
    return calendars.Loaded().WorkDayEnd();
}

void QuickBooksImportHost::PushWithTwins(const std::set<std::int32_t>& items)
{
    session_.Sync().PushChartRecordsWithTwins(items);
}

bool QuickBooksImportHost::TaskEditorOpen() const
{
    return units_.Editor.TaskEditorOpen();
}

bool QuickBooksImportHost::ShowTaskEditor(const tasks::EditorArguments& a)
{
    return units_.Editor.ShowTaskEditor(a);
}

void QuickBooksImportHost::ApplyCustomerQuery()
{
    units_.Filters.ApplyCustomerQuery();
}

void QuickBooksImportHost::ScheduleChanged(data::ScheduleChanges changes)
{
    session_.Changes.Raise(changes);
}

void QuickBooksImportHost::ShowCustomerCount()
{
    session_.Tables().ShowCustomerCount();
}

std::int32_t QuickBooksImportHost::CurrentTaskKey()
{
    db::Table& charts = session_.Data().ChartsTable;
    // 0 stands for no current task: an inactive table, one past its end, or no record number;
    // LocateCurrentTask skips 0 in the same way.
    if (!charts.active() || charts.eof() || charts.recNo() == 0)
        return 0;
    return ScheduleItemField(charts, &ScheduleItemRecord::CHARTSID).asInteger();
}

void QuickBooksImportHost::LocateCurrentTask(std::int32_t chartsId)
{
    db::Table& charts = session_.Data().ChartsTable;
    // Does nothing when the table is closed or no task was recorded.
    if (charts.active() && chartsId != 0)
        data::LocateScheduleItem(charts, chartsId);
}

void QuickBooksImportHost::ShowMainStatus(int panel, const QString& text)
{
    data::UserInterface& ui = session_.Interface();
    ui.SetStatusText(panel, text.toStdString());
    // Repainted at once so the text shows while the import still runs.
    ui.RepaintStatus();
}

bool QuickBooksImportHost::DefineCustomField(int kind, const QString& name)
{
    return units_.Customers.DefineCustomField(kind, name.toStdString());
}

void QuickBooksImportHost::LoadCustomFieldNames(int kind)
{
    units_.Customers.LoadCustomFieldNames(kind);
}

void QuickBooksImportHost::ShowWorkCalendar(std::int32_t resourceId)
{
    units_.Calendar.ShowWorkCalendar(resourceId);
}

}  // namespace tw::app
