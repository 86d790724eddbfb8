/*
 * Implements the QuickBooks export's host by reading the Add / Edit / Query page's restriction
 * boxes and the session's search and state, and by handing calendars, setup and help to the
 * session and the setup source.
 */
#include "exchange/unit/qbexporthost.h"

#include "session/appservices.h"
#include "session/appsession.h"
#include "query/querypagelogic.h"
#include "session/units/utilitiesunit.h"

namespace tw::app {

QbExportHost::QbExportHost(AppSession& session, query::QueryPageLogic& query, SetupDialogSource& setup)
    : SessionExchangeHooks(session),
      session_(session),
      query_(query),
      setup_(setup)
{}

bool QbExportHost::SelectionInForce() const
{
    const query::RestrictionBoxes& boxes = query_.Controls().Boxes;
    // True when any restriction box is set, when tasks are restricted to active ones, or when any
    // search is in force.
    return boxes.AnyRestriction() || boxes.RestrictToActive || session_.Query.Search.Any();
}

bool QbExportHost::ResourceSearchActive() const
{
    return session_.Query.Search.ResourceSearchActive;
}

std::string QbExportHost::ResourceSearchFilter() const
{
    return session_.Query.Search.ResourceSearchFilter;
}

bool QbExportHost::RestrictTasksToCrew() const
{
    return query_.Controls().Boxes.RestrictTasksToCrew;
}

std::int32_t QbExportHost::CurrentResourceId() const
{
    return session_.State.CurrentResourceId;
}

float QbExportHost::WorkingHoursBetween(std::int32_t crewId, TDateTime start, TDateTime end)
{
    return session_.Calendars().WorkingHoursBetween(crewId, start, end);
}

// The restricted form is the same page here: the dialog opens on it either way.
void QbExportHost::ShowQuickBooksSetup(bool)
{
    // The restricted flag is ignored.
    setup_.ShowAccountingSetup();
}

void QbExportHost::OpenHelpPage(const QString& page)
{
    // Opened with no parent window.
    ShowHelpPage(nullptr, QString::fromStdString(session_.State.ProgramFolder), page);
}

}  // namespace tw::app
