/*
 * Declares ExchangeUnits, the references to the other feature units that the exchange windows use,
 * and QuickBooksImportHost, one object implementing the five interfaces the QuickBooks import asks
 * for. Hosts hands this same object out as each of them, and the message and busy interfaces are
 * its SessionExchangeHooks part, while the schedule adding comes from SessionScheduleAdding. The
 * host copies the context and the units; the units struct holds references, so the units
 * themselves must outlive the host.
 */
#pragma once
// What "Import from QuickBooks" needs of the running program: the session's
// settings, tables, calendars and task adder, the accounting link the
// registry names, and what the other feature units lend it (ExchangeUnits).
// The accounting settings and the edition choice are the Utilities unit's.

#include "session/featurecontext.h"
#include "exchange/unit/sessionexchangehooks.h"
#include "exchange/importqb/importqbview.h"

namespace tw::app {

class CalendarPages;
class CustomerDialogs;
class QueryFilters;
class QuerySelection;
class QueryScreens;
class SetupDialogSource;
class TaskEditing;

// What the exchange windows take from the other feature units.
struct ExchangeUnits {
    // References only: copying the struct copies the references, not the units.
    QuerySelection& Query;
    QueryFilters& Filters;
    QueryScreens& Screens;
    TaskEditing& Editor;
    CustomerDialogs& Customers;
    CalendarPages& Calendar;
    SetupDialogSource& Setup;
};


class QuickBooksImportHost : public exchange::ImportExchangeHost,
                             public exchange::ImportSettings,
                             public exchange::ImportScheduleHost,
                             public exchange::ImportTaskPages,
                             public exchange::ImportRecordPages,
                             public SessionExchangeHooks,
                             public SessionScheduleAdding {
public:
    QuickBooksImportHost(const FeatureContext& context, const ExchangeUnits& units);

    // The same object given five times, once for each interface the import takes.
    exchange::ImportQBHosts Hosts() { return {*this, *this, *this, *this, *this}; }

    // ImportExchangeHost
    exchange::ExchangeMessages& Messages() override { return *this; }
    // Both return this object's SessionExchangeHooks part.
    exchange::ExchangeBusyHooks& Busy() override { return *this; }
    exchange::ExchangeSettings& Settings() override;
    exchange::SetupEditionView& Setup() override;
    std::unique_ptr<qb::SessionManager> CreateSessionManager() override;

    // ImportSettings
    QStringList JobStatusTexts() const override;
    void SetJobStatusTexts(const QStringList& texts) override;
    Currency AverageRate() const override;
    void SetAverageRate(Currency rate) override;
    int WorkCalendarMode() const override;

    // ImportScheduleHost
    std::int32_t GetCurrentResource() override;
    // False until GetCurrentResource has run; afterwards it holds the result of the latest call.
    bool ResourceWasMade() const override { return resourceMade_; }
    float WorkingHoursBetween(std::int32_t crewId, TDateTime start, TDateTime end) override;
    TDateTime ComputeTaskEnd(std::int32_t crewId, TDateTime& start, TDateTime startValue,
                             float hours) override;
    TDateTime WorkDayStart() override;
    TDateTime WorkDayEnd() override;
    void PushWithTwins(const std::set<std::int32_t>& items) override;

    // ImportTaskPages
    std::optional<int> TaskEditorLeft() const override;
    bool TaskEditorOpen() const override;
    bool ShowTaskEditor(const tasks::EditorArguments& arguments) override;
    std::int32_t CurrentTaskKey() override;
    void LocateCurrentTask(std::int32_t chartsId) override;
    void ShowMainStatus(int panel, const QString& text) override;

    // ImportRecordPages
    void ScheduleChanged(data::ScheduleChanges changes) override;
    void ApplyCustomerQuery() override;
    void ShowCustomerCount() override;
    bool DefineCustomField(int kind, const QString& name) override;
    void LoadCustomFieldNames(int kind) override;
    void ShowWorkCalendar(std::int32_t resourceId) override;

private:
    AppSession& session_;
    // Written only by GetCurrentResource.
    bool resourceMade_ = false;
    FeatureContext context_;
    // Copied in, but its members refer to the units themselves.
    ExchangeUnits units_;
};

}  // namespace tw::app
