/*
 * Prints the text report. For each shown record of the working copy, under the customer and job
 * group lines, it prints a line with the task's description and its current start, end, labour
 * length and cost, optionally with the original values beside them. The task's notes and resource
 * lines follow it, and the grand totals come at the end. PrepareScheduleReport fixes the column
 * positions that Header and Print use, so it runs first; a false result means the page leaves too
 * little room for the description. Print reads the resource assignments once into a
 * ResourceDirectory and visits the shown records from a list built before any band prints.
 */
#include "reports/schedulereport.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "data/slotnotes.h"
#include "data/textroutines.h"
#include "data/records/scheduleitemrecord.h"

namespace tw::reports {

namespace {
// Column widths; the date, length and total widths are used again for the original columns.
constexpr double kTotalWidth = 80, kLengthWidth = 100, kDateWidth = 75;
constexpr double kOriginalLabelWidth = 289, kCurrentLabelWidth = 256;
// The narrowest description column the report accepts; anything narrower makes the preparation
// fail.
constexpr double kMinimumDescWidth = 100;
}  // namespace

TPrintScheduleReport::TPrintScheduleReport(ReportTables& tables, const ReportServices& services,
                                           const SelectionState& selection, const ReportOptions& options)
    : ReportBase(tables, services, selection, options)
{}

bool TPrintScheduleReport::PrepareScheduleReport(int paperCode, const QString& company, int pageCount)
{
    PreparePage(paperCode, company, pageCount);

    // Reset first, so the original columns stay at 0 when they are not shown.
    c_ = Columns();
    // The current columns run right to left: a width of 720 gives Total 640, Length 540, End 465
    // and Start 390, with the current label at 464.
    c_.Total = width_ - kTotalWidth;
    c_.Length = c_.Total - kLengthWidth;
    c_.End = c_.Length - kDateWidth;
    c_.Start = c_.End - kDateWidth;
    c_.CurrentLabel = width_ - kCurrentLabelWidth;
    if (options_.IncludeOriginal) {
        // The original columns go left of Start with a 10 gap and squeeze the description to width
        // − 680. That needs a width of at least 780; 720 leaves only 40, and the preparation
        // fails.
        c_.OriginalLabel = c_.Start - kOriginalLabelWidth - 45;
        c_.CustomerJobWidth = c_.OriginalLabel - 10;
        c_.OTotal = c_.Start - kTotalWidth - 10;
        c_.OLength = c_.OTotal - kLengthWidth;
        c_.OED = c_.OLength - kDateWidth;
        c_.OSD = c_.OED - kDateWidth;
        c_.DescWidth = c_.OSD - 10;
    } else {
        // Without the original columns, a width of 720 leaves 380 for the description and 454 for
        // the customer : job label.
        c_.CustomerJobWidth = c_.CurrentLabel - 10;
        c_.DescWidth = c_.Start - 10;
    }
    // The totals restart with each preparation; Print resets them again.
    originalTotal_ = currentTotal_ = 0;
    return c_.DescWidth >= kMinimumDescWidth;
}

Band TPrintScheduleReport::Header() const
{
    const TextMeasure& m = *Measure;
    const bool totals = options_.IncludeTotals, original = options_.IncludeOriginal;
    Band band;
    const double grown = AddTitleBlock(band, m, width_, options_.Title, address_);
    // Items from here on move down with the title block by as much as it grew.
    const std::size_t below = band.Items.size();
    band.Label(m, QStringLiteral("CustomerJobLabel"), 0, 98, c_.CustomerJobWidth, 17,
               QStringLiteral("Customer : Job"), kBold);
    // The original headings show only with the original columns, and their total heading also
    // needs totals on.
    if (original) {
        band.Label(m, QStringLiteral("OriginalLabel"), c_.OriginalLabel, 98, kOriginalLabelWidth, 17,
                   totals ? QStringLiteral("Original start, end, length and labor cost")
                          : QStringLiteral("Original start, end, and length"),
                   kItalic, Qt::AlignRight | Qt::AlignTop)
            .Opaque = true;
        band.Label(m, QStringLiteral("OSDLabel"), c_.OSD, 120, kDateWidth, 17, QStringLiteral("Start"),
                   kItalic)
            .Opaque = true;
        band.Label(m, QStringLiteral("OEDLabel"), c_.OED, 120, kDateWidth, 17, QStringLiteral("End"), kItalic)
            .Opaque = true;
        band.Label(m, QStringLiteral("OLengthLabel"), c_.OLength, 120, kLengthWidth, 37,
                   QStringLiteral("All resource labor"), kItalic, Qt::AlignLeft | Qt::AlignTop, true)
            .Opaque = true;
        if (totals)
            band.Label(m, QStringLiteral("OTotalLabel"), c_.OTotal, 120, kTotalWidth, 17,
                       QStringLiteral("Total"), kItalic, Qt::AlignRight | Qt::AlignTop)
                .Opaque = true;
    }
    band.Label(m, QStringLiteral("CurrentLabel"), c_.CurrentLabel, 98, kCurrentLabelWidth, 17,
               totals ? QStringLiteral("Current start, end, length and labor cost")
                      : QStringLiteral("Current start, end, and length"),
               {}, Qt::AlignRight | Qt::AlignTop);
    // The description heading follows the jobs-only choice, as the printed lines do.
    band.Label(m, QStringLiteral("DescLabel"), 8, 120, c_.DescWidth, 17,
               selection_.JobsOnly ? QStringLiteral("Job") : QStringLiteral("Task"));
    band.Label(m, QStringLiteral("StartLabel"), c_.Start, 120, kDateWidth, 17, QStringLiteral("Start"));
    band.Label(m, QStringLiteral("EndLabel"), c_.End, 120, kDateWidth, 17, QStringLiteral("End"));
    // Wraps within its 100-wide box, using the 37-unit height as a second line.
    band.Label(m, QStringLiteral("LengthLabel"), c_.Length, 120, kLengthWidth, 37,
               QStringLiteral("All resource labor"), {}, Qt::AlignLeft | Qt::AlignTop, true);
    if (totals)
        band.Label(m, QStringLiteral("TotalLabel"), c_.Total, 120, kTotalWidth, 17, QStringLiteral("Total"),
                   {}, Qt::AlignRight | Qt::AlignTop);
    // Left blank when resources are off; the label keeps its place.
    band.Label(m, QStringLiteral("ResourceLabel"), 16, 136, 200, 17,
               options_.IncludeResources ? QStringLiteral("Assigned resource") : QString(), kItalic);
    band.Line(QStringLiteral("TopLine2"), 0, 155, width_);
    band.Height = 177;
    MoveDownFrom(band, below, grown);
    return band;
}

void TPrintScheduleReport::Print(BandWriter& writer)
{
    const TextMeasure& m = *Measure;
    StartRun(writer, [this] { return Header(); });
    originalTotal_ = currentTotal_ = 0;

    const bool totals = options_.IncludeTotals, original = options_.IncludeOriginal;
    // Read once per run from the unfiltered resource table and the held rows; the labour and
    // resource lines of every task look up here.
    const ResourceDirectory directory(tables_.ICrewsTable2, tables_.CrewsTable2, tables_.HeldRows);
    db::Table& charts = tables_.ChartsTable3;
    // Carried across every PrintGroupLine call in this run.
    GroupKeys keys;
    // Without the working-time service, hours are 0 and so is the cost.
    auto hoursOf = [&](std::int32_t crew, TDateTime from, TDateTime to) {
        return services_.WorkingHoursBetween ? services_.WorkingHoursBetween(crew, from, to) : 0.0f;
    };

    if (charts.active()) {
        using data::ScheduleItemField;
        using Item = data::ScheduleItemRecord;
        db::Field showIt = ScheduleItemField(charts, &Item::SHOWIT),
                  job = ScheduleItemField(charts, &Item::JOB),
                  custName = ScheduleItemField(charts, &Item::CUSTNAME),
                  jobName = ScheduleItemField(charts, &Item::JOBNAME),
                  customerKey = ScheduleItemField(charts, &Item::CID),
                  pin = ScheduleItemField(charts, &Item::PIN), desc = ScheduleItemField(charts, &Item::DESC),
                  crewId = ScheduleItemField(charts, &Item::CREWID),
                  chartsId = ScheduleItemField(charts, &Item::CHARTSID),
                  osd = ScheduleItemField(charts, &Item::OSD), sd = ScheduleItemField(charts, &Item::SD),
                  oed = ScheduleItemField(charts, &Item::OED), ed = ScheduleItemField(charts, &Item::ED),
                  notes = ScheduleItemField(charts, &Item::NOTES);
        // The shown records in the chart's order. On a crew's sheet the tasks
        // of each customer and job run in time order, whatever order the
        // chart lists them in within it: the crew works down the page.
        struct Shown {
            QString Customer, Job;
            TDateTime Start = 0;
            std::uint32_t RecNo = 0;
        };
        std::vector<Shown> shown;
        // Only records with SHOWIT set are kept, by record number, so each one can be revisited
        // with goTo.
        for (charts.first(); !charts.eof(); charts.next())
            if (showIt.asBoolean())
                shown.push_back({QString::fromStdString(custName.asString()),
                                 QString::fromStdString(jobName.asString()), sd.asFloat(), charts.recNo()});
        if (selection_.RestrictTasksToCrew)
            for (auto run = shown.begin(); run != shown.end();) {
                const auto end = std::find_if(run, shown.end(), [&](const Shown& s) {
                    return s.Customer != run->Customer || s.Job != run->Job;
                });
                std::stable_sort(run, end, [](const Shown& a, const Shown& b) { return a.Start < b.Start; });
                run = end;
            }

        std::optional<std::int32_t> addressed;  // the customer whose address was printed last
        for (const Shown& record : shown) {
            charts.goTo(record.RecNo);
            const bool isJob = job.asBoolean();
            // Called for every shown record, including those the jobs-only test skips below, so
            // the headings follow all shown records.
            if (PrintGroupLine(writer, keys, record.Customer, record.Job, 0, 24)) {
                const auto customer = static_cast<std::int32_t>(customerKey.asFloat());
                // The address prints when a group line printed and its customer differs from the
                // last one addressed; the first always prints, because the optional starts empty.
                if (addressed != customer) {
                    addressed = customer;
                    PrintCustomerAddress(writer, customer);
                }
            }
            // Jobs-only prints only job records; otherwise only non-job records print.
            if (selection_.JobsOnly != isJob)
                continue;

            const std::int32_t key = static_cast<std::int32_t>(chartsId.asFloat());
            const std::int32_t primary = static_cast<std::int32_t>(crewId.asFloat());
            // PIN less one, passed to LengthText together with the primary resource's id; the
            // hours themselves come from every assignment.
            const int unit = static_cast<int>(pin.asFloat()) - 1;
            const TDateTime oStart = osd.asFloat(), oEnd = oed.asFloat(), start = sd.asFloat(),
                            end = ed.asFloat();
            // The labour of every assigned resource, each on its own
            // calendar and at its own rate.
            float originalHours = 0, currentHours = 0;
            Money originalCost = 0, currentCost = 0;
            // Every assignment row of the task, in row order, so a resource on two rows counts
            // twice. A resource missing from the directory adds its hours at a rate of 0.
            for (std::int32_t crew : directory.AssignmentsOf(key)) {
                const float o = hoursOf(crew, oStart, oEnd), c = hoursOf(crew, start, end);
                originalHours += o;
                currentHours += c;
                const ResourceDirectory::Resource* r = directory.Find(crew);
                const Money rate = r ? r->Rate : 0;
                originalCost += LaborCharge(o, rate);
                currentCost += LaborCharge(c, rate);
            }

            Band line;
            // Job records leave the description blank.
            line.Label(m, QStringLiteral("Desc"), 8, 0, c_.DescWidth, 37,
                       isJob ? QString() : QString::fromStdString(desc.asString()), {},
                       Qt::AlignLeft | Qt::AlignTop, true);
            if (original) {
                line.Label(m, QStringLiteral("OSD"), c_.OSD, 0, kDateWidth, 37, InstantText(oStart), kItalic,
                           Qt::AlignLeft | Qt::AlignTop, true)
                    .Opaque = true;
                line.Label(m, QStringLiteral("OED"), c_.OED, 0, kDateWidth, 37, InstantText(oEnd), kItalic,
                           Qt::AlignLeft | Qt::AlignTop, true)
                    .Opaque = true;
                line.Label(m, QStringLiteral("OLength"), c_.OLength, 0, kLengthWidth, 17,
                           LengthText(primary, unit, originalHours), kItalic)
                    .Opaque = true;
                // Added to the run total whether or not totals print.
                originalTotal_ += originalCost;
                if (totals)
                    line.Label(m, QStringLiteral("OTotal"), c_.OTotal, 0, kTotalWidth, 17,
                               MoneyText(originalCost), kItalic, Qt::AlignRight | Qt::AlignTop)
                        .Opaque = true;
            }
            line.Label(m, QStringLiteral("Start"), c_.Start, 0, kDateWidth, 37, InstantText(start), {},
                       Qt::AlignLeft | Qt::AlignTop, true);
            line.Label(m, QStringLiteral("End"), c_.End, 0, kDateWidth, 37, InstantText(end), {},
                       Qt::AlignLeft | Qt::AlignTop, true);
            line.Label(m, QStringLiteral("Length"), c_.Length, 0, kLengthWidth, 17,
                       LengthText(primary, unit, currentHours));
            currentTotal_ += currentCost;
            if (totals)
                line.Label(m, QStringLiteral("Total"), c_.Total, 0, kTotalWidth, 17, MoneyText(currentCost),
                           {}, Qt::AlignRight | Qt::AlignTop);
            // At least 47 high, leaving room for the wrapped dates.
            line.Height = std::max(line.Height, 47.0);
            writer.Print(line);

            if (options_.IncludeNotes) {
                // The lines Insert time and Remove time added are the
                // schedule's bookkeeping, not notes for whoever does the work.
                const QString text =
                    QString::fromStdString(data::WithoutSlotNoteLines(notes.asString())).trimmed();
                // Notes that are empty after stripping and trimming print no band.
                if (!text.isEmpty()) {
                    Band note;
                    note.Label(m, QStringLiteral("NotesSpace"), 8, 8, width_ - kTotalWidth, 17, text, kItalic,
                               Qt::AlignLeft | Qt::AlignTop, true);
                    // Four units of space under the text, and at least 24 high.
                    note.Height = std::max(note.Height + 4, 24.0);
                    writer.Print(note);
                }
            }
            // The task's resource lines, indented 16, after its notes.
            PrintResourceLines(writer, directory, key, 16);
        }
    }
    // The summary prints only with totals on; the original grand total also needs the original
    // columns.
    if (totals) {
        Band summary;
        if (original) {
            summary
                .Label(m, QStringLiteral("OGrandTotalLabel"), c_.OLength, 16, kLengthWidth, 17,
                       QStringLiteral("Grand total:"), kItalic)
                .Opaque = true;
            summary
                .Label(m, QStringLiteral("OGrandTotal"), c_.OTotal, 16, kTotalWidth, 17,
                       MoneyText(originalTotal_), kItalic, Qt::AlignRight | Qt::AlignTop)
                .Opaque = true;
        }
        summary.Label(m, QStringLiteral("GrandTotalLabel"), c_.Length, 16, kLengthWidth, 17,
                      QStringLiteral("Grand total:"), kBold);
        summary.Label(m, QStringLiteral("GrandTotal"), c_.Total, 16, kTotalWidth, 17,
                      MoneyText(currentTotal_), kBold, Qt::AlignRight | Qt::AlignTop);
        summary.Height = 40;
        writer.Print(summary);
    }
    writer.Finish();
}

}  // namespace tw::reports
