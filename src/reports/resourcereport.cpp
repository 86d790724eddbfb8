/*
 * Prints the resource summary: a bold name for each resource of the resource cursor that has a
 * task of the selection, one line per assignment with the task's customer, description, dates,
 * working hours and labour charge, and then the grand totals. PrepareResourceReport lays out the
 * columns from the page width, and Header and Print place their labels on those columns, so it
 * must run before either. Print reads the tasks and assignment rows into memory once and then
 * walks the resources. ResourceSummaryFilter and SetResourceCursor decide beforehand which
 * resources that cursor holds.
 */
#include "reports/resourcereport.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "data/filtertexts.h"
#include "platform/datetime/localetexts.h"
#include "data/records/scheduleitemrecord.h"

namespace tw::reports {

using data::ScheduleItemField;
using data::ScheduleItemRecord;

namespace {
// Widths of the three right-hand columns, with value at the far right, hours left of it and dates
// left of that.
constexpr double kValueWidth = 83, kHoursWidth = 75, kDatesWidth = 160;
// Space above each resource's name inside its own band.
constexpr double kResourceGap = 12;
}  // namespace

TPrintResourceReport::TPrintResourceReport(ReportTables& tables, const ReportServices& services,
                                           const SelectionState& selection, const ReportOptions& options)
    : ReportBase(tables, services, selection, options)
{}

bool TPrintResourceReport::PrepareResourceReport(int paperCode, const QString& company, int pageCount)
{
    // Columns are laid out from the right: a printable width of 720 puts value at 637, hours at
    // 544 and dates at 368, which are the header's defaults.
    PreparePage(paperCode, company, pageCount);
    valueLeft_ = width_ - kValueWidth;
    hoursLeft_ = valueLeft_ - 93;
    datesLeft_ = hoursLeft_ - 176;
    // TopLine1 starts at 8 and spans the printable width.
    const int w = (static_cast<int>(width_) - 350) / 3;
    clientWidth_ = w;
    appointmentLeft_ = 16 + w + 10;
    appointmentWidth_ = 2 * w;
    // Never reports the page as too narrow.
    return true;
}

Band TPrintResourceReport::Header() const
{
    const TextMeasure& m = *Measure;
    Band band;
    const double grown = AddTitleBlock(band, m, width_, options_.Title, address_);
    // Items from here on sit below the title block and move down with it when a contact line
    // wraps.
    const std::size_t below = band.Items.size();
    band.Label(m, QStringLiteral("ResourceHeaderLabel"), 0, 104, 200, 17, QStringLiteral("Resource"), kBold);
    band.Label(m, QStringLiteral("ClientHeaderLabel"), 16, 128, clientWidth_, 17, QStringLiteral("Customers"),
               kItalic);
    band.Label(m, QStringLiteral("AppointmentHeaderLabel"), appointmentLeft_, 128, appointmentWidth_, 17,
               QStringLiteral("Tasks"));
    band.Label(m, QStringLiteral("DatesHeaderLabel"), datesLeft_, 128, kDatesWidth, 17,
               QStringLiteral("Dates"), {}, Qt::AlignRight | Qt::AlignTop);
    band.Label(m, QStringLiteral("HoursHeaderLabel"), hoursLeft_, 128, kHoursWidth, 17,
               QStringLiteral("Hours"), {}, Qt::AlignRight | Qt::AlignTop);
    // Left blank when totals are off; the column keeps its place.
    band.Label(m, QStringLiteral("ValueHeaderLabel"), valueLeft_, 128, kValueWidth, 17,
               options_.IncludeTotals ? QStringLiteral("Labor charges") : QString(), {},
               Qt::AlignRight | Qt::AlignTop);
    band.Line(QStringLiteral("TopLine2"), 8, 155, width_);
    band.Height = 177;
    MoveDownFrom(band, below, grown);
    return band;
}

void TPrintResourceReport::Print(BandWriter& writer)
{
    const TextMeasure& m = *Measure;
    StartRun(writer, [this] { return Header(); });
    // The totals restart on each run, so a second Print does not add to the first.
    totalHours_ = 0;
    totalCharges_ = 0;

    // The tasks of the selection, read once: what a locate by CHARTSID in the
    // working copy as the query presents it would find.
    struct Task {
        QString Customer, Description;
        TDateTime Start = 0, End = 0;
    };
    // Keyed by CHARTSID over every record of the cursor; try_emplace keeps the first record of a
    // repeated key.
    std::unordered_map<std::int32_t, Task> tasks;
    db::Table& charts = tables_.ChartsTable3;
    if (charts.active()) {
        db::Field id = ScheduleItemField(charts, &ScheduleItemRecord::CHARTSID),
                  cust = ScheduleItemField(charts, &ScheduleItemRecord::CUSTNAME),
                  desc = ScheduleItemField(charts, &ScheduleItemRecord::DESC),
                  sd = ScheduleItemField(charts, &ScheduleItemRecord::SD),
                  ed = ScheduleItemField(charts, &ScheduleItemRecord::ED);
        ForEachRecord(charts, [&] {
            tasks.try_emplace(static_cast<std::int32_t>(id.asFloat()),
                              Task{QString::fromStdString(cust.asString()),
                                   QString::fromStdString(desc.asString()), sd.asFloat(), ed.asFloat()});
        });
    }
    struct Assignment {
        std::int32_t Crew, Task;
    };
    // Assignment rows of the table come first, then the held rows of items not yet pushed, all in
    // one list.
    std::vector<Assignment> rows;
    db::Table& assignments = tables_.ICrewsTable2;
    if (assignments.active()) {
        db::Field crew = assignments.fieldByName("CREWID"), task = assignments.fieldByName("CHARTSID");
        ForEachRecord(assignments, [&] {
            rows.push_back(
                {static_cast<std::int32_t>(crew.asFloat()), static_cast<std::int32_t>(task.asFloat())});
        });
    }
    if (tables_.HeldRows != nullptr)
        for (const data::HeldAssignment& row : tables_.HeldRows->Rows())
            rows.push_back({row.resource, row.item});

    db::Table& resources = tables_.CrewsTable3;
    if (resources.active()) {
        db::Field crewId = resources.fieldByName("CREWID"), rateField = resources.fieldByName("RATE"),
                  desc = resources.fieldByName("DESC");
        for (resources.first(); !resources.eof(); resources.next()) {
            const std::int32_t crew = static_cast<std::int32_t>(crewId.asFloat());
            const Money rate = ToMoney(rateField.asCurrency());
            // A resource prints only if one of its rows names a task read above; a resource
            // without one prints nothing, not even its name.
            bool works = false;
            for (const Assignment& a : rows)
                if (a.Crew == crew && tasks.count(a.Task)) {
                    works = true;
                    break;
                }
            if (!works)
                continue;
            // The space above keeps the name from reading as one more task of the resource before.
            Band name;
            name.Label(m, QStringLiteral("QRDBText1"), 0, kResourceGap, width_, 17,
                       QString::fromStdString(desc.asString()), kBold, Qt::AlignLeft | Qt::AlignTop, true);
            // At least 12 + 17 + 7 = 36 high; a wrapped name makes the band taller.
            name.Height = std::max(name.Height, kResourceGap + 17) + 7;
            // Asks the writer to keep the name with the task line that follows it.
            name.KeepWithNext = true;
            writer.Print(name);
            // Each matching row gives its own line, so a task assigned twice to the same resource
            // prints and counts twice.
            for (const Assignment& a : rows) {
                if (a.Crew != crew)
                    continue;
                const auto found = tasks.find(a.Task);
                if (found == tasks.end())
                    continue;
                const Task& t = found->second;
                // Working hours on the resource's own calendar over the task's current span;
                // without the service, both hours and charge are 0.
                const float hours = services_.WorkingHoursBetween
                    ? services_.WorkingHoursBetween(crew, t.Start, t.End)
                    : 0.0f;
                totalHours_ += hours;
                // The charge uses the rate read from this cursor and is added to the run total
                // whether or not totals are shown.
                const Money charge = LaborCharge(hours, rate);
                totalCharges_ += charge;
                Band line;
                // A name longer than its column goes on over another line
                // rather than lose its end ("Moorside Care Hom").
                line.Label(m, QStringLiteral("Client"), 16, 0, clientWidth_, 17, t.Customer, kItalic,
                           Qt::AlignLeft | Qt::AlignTop, true);
                const QString dates = QString::fromStdString(locale::DateToStr(t.Start))
                    + QStringLiteral(" - ") + QString::fromStdString(locale::DateToStr(t.End));
                // The tasks column reaches into the dates column's box; its
                // lines end short of where the dates begin.
                const double datesBegin = datesLeft_ + kDatesWidth - std::ceil(m.Width(dates, {}));
                // The task column ends 10 short of that edge, is never wider than its own width
                // and never below 0: 398 − 10 − 149 = 239, against a width of 246.
                const double appointmentWidth =
                    std::max(0.0, std::min<double>(appointmentWidth_, datesBegin - 10 - appointmentLeft_));
                line.Label(m, QStringLiteral("Appointment"), appointmentLeft_, 0, appointmentWidth, 17,
                           t.Description, {}, Qt::AlignLeft | Qt::AlignTop, true);
                line.Label(m, QStringLiteral("Dates"), datesLeft_, 0, kDatesWidth, 17, dates, {},
                           Qt::AlignRight | Qt::AlignTop);
                line.Label(m, QStringLiteral("Hours"), hoursLeft_, 0, kHoursWidth, 17, HoursText(hours), {},
                           Qt::AlignRight | Qt::AlignTop);
                line.Label(m, QStringLiteral("Value"), valueLeft_, 0, kValueWidth, 17,
                           options_.IncludeTotals ? MoneyText(charge) : QString(), {},
                           Qt::AlignRight | Qt::AlignTop);
                // One unit of space under the tallest label, and at least 18 high.
                line.Height = std::max(line.Height + 1, 18.0);
                writer.Print(line);
            }
        }
    }
    Band summary;
    summary.Label(m, QStringLiteral("HoursTotal"), hoursLeft_, 8, kHoursWidth, 17, HoursText(totalHours_),
                  kBold, Qt::AlignRight | Qt::AlignTop);
    // The total's box reaches 40 further left than its column, to fit a longer amount.
    summary.Label(m, QStringLiteral("DollarTotal"), valueLeft_ - 40, 8, kValueWidth + 40, 17,
                  options_.IncludeTotals ? MoneyText(totalCharges_) : QString(), kBold,
                  Qt::AlignRight | Qt::AlignTop);
    summary.Height = 40;
    writer.Print(summary);
    writer.Finish();
}

std::string ResourceSummaryFilter(db::Table& charts, db::Table& assignments, const SelectionState& selection,
                                  const data::HeldAssignments* held)
{
    // The choices are checked in order: a resource search wins, then the restriction to the
    // current resource.
    if (selection.ResourceSearchActive)
        return selection.ResourceSearchFilter;
    if (selection.RestrictTasksToCrew)
        return "CREWID = " + std::to_string(selection.CurrentResourceId);
    // Every resource assigned to a shown task, each named once.
    std::set<std::int32_t> shown;
    if (charts.active()) {
        db::Field id = ScheduleItemField(charts, &ScheduleItemRecord::CHARTSID);
        // CHARTSID of every record of the cursor.
        ForEachRecord(charts, [&] { shown.insert(static_cast<std::int32_t>(id.asFloat())); });
    }
    std::set<std::int32_t> crews;
    std::vector<std::int32_t> order;
    if (assignments.active()) {
        db::Field task = assignments.fieldByName("CHARTSID"), crew = assignments.fieldByName("CREWID");
        ForEachRecord(assignments, [&] {
            const auto c = static_cast<std::int32_t>(crew.asFloat());
            // Each crew is named in the order it is first met, table rows before held rows; the
            // second member of insert's result keeps each crew to one entry.
            if (shown.count(static_cast<std::int32_t>(task.asFloat())) && crews.insert(c).second)
                order.push_back(c);
        });
    }
    if (held != nullptr)
        for (const data::HeldAssignment& row : held->Rows())
            if (shown.count(row.item) && crews.insert(row.resource).second)
                order.push_back(row.resource);
    data::OrFilter filter;
    // Starts the filter text afresh before the clauses are added, one CREWID clause per crew:
    // crews 7 and 3 give CREWID = 7, then CREWID = 3.
    filter.FilterTextRestart = true;
    for (std::int32_t c : order)
        filter.AddOrFilter("CREWID = " + std::to_string(c));
    return filter.FilterText;
}

void SetResourceCursor(db::Table& resources, const std::string& filter)
{
    // An open cursor is refreshed before it is closed; a closed one is only reopened.
    if (resources.active())
        resources.refresh();
    resources.close();
    resources.setFilter(filter);
    // An empty filter turns filtering off, so the cursor holds every resource.
    resources.setFiltered(!filter.empty());
    resources.open();
    resources.first();
}

}  // namespace tw::reports
