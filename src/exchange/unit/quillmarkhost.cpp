/*
 * Implements the Quillmark import's host: session reads and calendar steps go to the session, and
 * the page-side steps go to the QuillmarkImportWindow given at construction. It remembers whether
 * the import's current resource was made for it, in the same way as the QuickBooks host.
 */
#include "exchange/unit/quillmarkhost.h"

#include "session/appsession.h"

namespace tw::app {

QuillmarkHost::QuillmarkHost(AppSession& session, QuillmarkImportWindow& window)
    : SessionExchangeHooks(session), SessionScheduleAdding(session), session_(session), window_(window)
{}

std::string QuillmarkHost::QMAliasInUse() const
{
    return session_.State.EstimatorAlias;
}

std::int32_t QuillmarkHost::GetCurrentResource()
{
    // Read before the window is asked, since asking may make a resource: no listed resource and a
    // nonzero id set the flag.
    const bool listed = AnyResourceListed();
    const std::int32_t id = window_.CurrentResource();
    resourceMade_ = !listed && id != 0;
    return id;
}

// The working day of the resource the tasks go to.
TDateTime QuillmarkHost::WorkDayStart() const
{
    schedule::CalendarTables& calendars = session_.Calendars();
    // Reloaded at every call for the session's current resource.
    calendars.LoadWorkCalendar(true, session_.State.CurrentResourceId);
    return calendars.Loaded().WorkDayStart();
}

TDateTime QuillmarkHost::ComputeTaskEnd(std::int32_t crewId, TDateTime& start, TDateTime startValue,
                                        float hours)
{
    return session_.Calendars().ComputeTaskEnd(crewId, start, startValue, hours);
}

void QuillmarkHost::PushChartUpdates()
{
    session_.Sync().PushChartUpdates();
}

void QuillmarkHost::RefreshCustomers()
{
    window_.RefreshCustomerViews();
}

void QuillmarkHost::SetCustomersLabel(const QString& caption)
{
    window_.SetCustomersLabel(caption);
}

void QuillmarkHost::EnableJobsNavigator()
{
    window_.EnableJobsNavigator();
}

void QuillmarkHost::ShowCustomerAndJob(std::int32_t customerId, std::int32_t jobId)
{
    // Moving the views shows the customer on the status bar; the import's
    // own text stays there instead.
    data::UserInterface& ui = session_.Interface();
    // Kept before moving the views, because the locates and the notice below rewrite panel 0.
    const std::string status = ui.StatusText(0);
    data::TEstimateData& d = session_.Data();
    d.CustomersTable.refresh();
    // The key is passed as a double value to locate on CID; jobs are located on JID the same way.
    d.CustomersTable.locate("CID", db::Value(double(customerId)));
    d.JobsTable.refresh();
    d.JobsTable.locate("JID", db::Value(double(jobId)));
    // One notice for both tables, raised after both cursors have moved.
    session_.Changes.Raise(data::ScheduleChange::Customers | data::ScheduleChange::Jobs);
    ui.SetStatusText(0, status);
    ui.RepaintStatus();
}

void QuillmarkHost::ShowMainStatus(const QString& text)
{
    data::UserInterface& ui = session_.Interface();
    ui.SetStatusText(0, text.toStdString());
    ui.RepaintStatus();
}

}  // namespace tw::app
