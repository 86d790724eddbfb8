/*
 * Lays out a bar chart report of scheduled items through a BandWriter. PrepareBarChartReport must
 * run first: it sets the period and derives the axis geometry that BarX, BarWidth, Header and
 * Print all read. Print takes rows of the charts table in order. For each shown row it prints a
 * group line, then the customer's address when the customer changes. A row that matches the
 * jobs-only choice also gets a line with its description, a coloured bar, its date range and
 * status, followed by its resource lines.
 */
#include "reports/barchartreport.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "data/records/scheduleitemrecord.h"
#include "schedule/axislabels.h"

namespace tw::reports {

using data::ScheduleItemField;
using data::ScheduleItemRecord;

namespace {
// Caps the numbered axis ticks at 24, however large the grid count.
constexpr int kMaxTicks = 24;
const QString kTick = QStringLiteral("|");
}  // namespace

// Only forwards to ReportBase; the axis fields stay unset until Prepare or PrepareBarChartReport
// runs.
TPrintAltChartReport::TPrintAltChartReport(ReportTables& tables, const ReportServices& services,
                                           const SelectionState& selection, const ReportOptions& options)
    : ReportBase(tables, services, selection, options)
{}

// Reuses the stored paper code, company and period, so a second pass lays out the same axis with
// the counted page total.
bool TPrintAltChartReport::Prepare(int totalPages)
{
    return PrepareBarChartReport(PaperCode, Company, Period.Start, Period.End, Period.SpanDays,
                                 Period.GridInterval, Period.GridCount, totalPages);
}

// Worked example: with width_ 600, labels take 150, bars start at 160 and span 360; a grid count
// of 7.2 gives 8 ticks spaced 360 / 8 = 45 apart.
bool TPrintAltChartReport::PrepareBarChartReport(int paperCode, const QString& company, TDateTime periodStart,
                                                 TDateTime periodEnd, double spanDays, double gridInterval,
                                                 double gridCount, int pageCount)
{
    PreparePage(paperCode, company, pageCount);
    Period = {periodStart, periodEnd, spanDays, gridInterval, gridCount};
    axisStart_ = periodStart;
    axisEnd_ = periodEnd;
    // TDateTime differences are in days, so the span becomes minutes here, the unit BarX and
    // BarWidth divide by.
    axisMinutes_ = spanDays * 24 * 60;
    tickCount_ = static_cast<int>(std::ceil(gridCount));
    barHeight_ = selection_.JobsOnly ? 12 : 6;
    labelWidth_ = std::trunc(width_ * 0.25);
    barLeft_ = labelWidth_ + 10;
    barWidth_ = std::trunc(width_ * 0.6);
    // The integer division drops any remainder, and zero ticks leave the spacing at zero rather
    // than dividing by zero.
    tickSpacing_ = tickCount_ > 0 ? static_cast<int>(barWidth_) / tickCount_ : 0;
    return true;
}

// Returns an offset from the bar area's left edge; instants before the period clamp to 0, but
// later ones are not clamped and can exceed barWidth_.
int TPrintAltChartReport::BarX(TDateTime instant) const
{
    if (instant < axisStart_)
        instant = axisStart_;
    if (axisMinutes_ <= 0)
        return 0;
    const double minutes = (instant - axisStart_) * 24 * 60;
    // Worked example: a 2-day span is 2880 minutes; an instant 12 hours in gives 360 * 720 / 2880
    // = 90.
    return static_cast<int>(std::trunc(barWidth_ * minutes / axisMinutes_));
}

// Clamps both ends to the period, then enforces a least width of 5. A task wholly outside the
// period, or one whose clamped end precedes its start, still gets a 5-wide bar.
int TPrintAltChartReport::BarWidth(TDateTime start, TDateTime end) const
{
    if (start < axisStart_)
        start = axisStart_;
    if (end > axisEnd_)
        end = axisEnd_;
    int width = 0;
    if (axisMinutes_ > 0)
        width = static_cast<int>(std::trunc(barWidth_ * (end - start) * 24 * 60 / axisMinutes_));
    return width < 5 ? 5 : width;
}

// Items added after the title block use fixed tops. MoveDownFrom is handed their first index and
// the block's growth, so a taller title block does not overlap them.
Band TPrintAltChartReport::Header() const
{
    const TextMeasure& m = *Measure;
    Band band;
    const double grown = AddTitleBlock(band, m, width_, options_.Title, address_);
    const std::size_t below = band.Items.size();
    band.Label(m, QStringLiteral("CustomerJobLabel"), 0, 106, labelWidth_, 17,
               QStringLiteral("Customer : Job"), {10, true});
    band.Label(m, QStringLiteral("DescLabel"), 0, 128, labelWidth_, 17,
               selection_.JobsOnly ? QStringLiteral("Job") : QStringLiteral("Task"));
    band.Label(m, QStringLiteral("DescLabel2"), 12, 144, labelWidth_ - 12, 28,
               QStringLiteral("Assigned resources"), {10, false, true});

    const double span = Period.SpanDays;
    const QString calendarLeft = QString::fromStdString(schedule::ChartDateLabelText(axisStart_, span));
    const QString timeLeft = QString::fromStdString(schedule::TimeTextWithoutSeconds(axisStart_));
    const QString calendarRight = QString::fromStdString(schedule::ChartDateLabelText(axisEnd_, span));
    const QString timeRight = QString::fromStdString(schedule::TimeTextWithoutSeconds(axisEnd_));
    const double axisRight = barLeft_ + barWidth_;
    band.AutoLabel(m, QStringLiteral("CalendarLeft"), barLeft_, 106, calendarLeft);
    const PageItem& timeLeftItem = band.AutoLabel(m, QStringLiteral("TimeLeft"), barLeft_, 136, timeLeft);
    const double timeLeftEnd = timeLeftItem.Rect.right();
    // The right-hand corner labels end exactly at the axis end: their left edge is the axis right
    // minus their rounded-up width.
    const double calendarRightWidth = std::ceil(m.Width(calendarRight, {}));
    band.AutoLabel(m, QStringLiteral("CalendarRight"), axisRight - calendarRightWidth, 106, calendarRight);
    const double timeRightLeft = axisRight - std::ceil(m.Width(timeRight, {}));
    band.AutoLabel(m, QStringLiteral("TimeRight"), timeRightLeft, 136, timeRight);

    // Dates at a third and two thirds of the period, where they leave the
    // corner labels readable.
    const double third = span / 3;
    // Middle dates appear only for periods of at least three days. Each is dropped when it would
    // touch the time label in its nearer corner.
    if (third >= 1.0) {
        const TDateTime d1 = axisStart_ + third, d2 = d1 + third;
        const double left1 = BarX(d1) + barLeft_;
        const QString text1 = QString::fromStdString(schedule::ChartDateLabelText(d1, span));
        if (timeLeftEnd < left1) {
            band.AutoLabel(m, QStringLiteral("Date1"), left1, 120, text1);
            band.AutoLabel(m, QStringLiteral("Date1Tick"), left1, 136, kTick).Mark = true;
        }
        const double left2 = BarX(d2) + barLeft_;
        const QString text2 = QString::fromStdString(schedule::ChartDateLabelText(d2, span));
        if (left2 + std::ceil(m.Width(text2, {})) < timeRightLeft) {
            band.AutoLabel(m, QStringLiteral("Date2"), left2, 120, text2);
            band.AutoLabel(m, QStringLiteral("Date2Tick"), left2, 136, kTick).Mark = true;
        }
    }
    // The first tick sits at the axis start and each later one tickSpacing_ further on. Because
    // the spacing is truncated, the TE tick below marks the true axis end: with 8 ticks from 160
    // to 475, TE is at 520.
    double tickLeft = barLeft_;
    for (int k = 1; k <= kMaxTicks && k <= tickCount_; ++k) {
        if (k >= 2)
            tickLeft += tickSpacing_;
        band.AutoLabel(m, QStringLiteral("T%1").arg(k), tickLeft, 156, kTick).Mark = true;
    }
    band.AutoLabel(m, QStringLiteral("TE"), axisRight, 156, kTick).Mark = true;
    const QString status = QStringLiteral("Status");
    const double statusWidth = std::ceil(m.Width(status, {}));
    band.Label(m, QStringLiteral("StatusHeader"), width_ - statusWidth, 128, statusWidth, 17, status, {},
               Qt::AlignRight | Qt::AlignTop);
    // Fixed height for the plain title block; MoveDownFrom then applies the growth.
    band.Height = 177;
    MoveDownFrom(band, below, grown);
    return band;
}

void TPrintAltChartReport::Print(BandWriter& writer)
{
    const TextMeasure& m = *Measure;
    StartRun(writer, [this] { return Header(); });

    db::Table& charts = tables_.ChartsTable3;
    const ResourceDirectory directory(tables_.ICrewsTable2, tables_.CrewsTable2, tables_.HeldRows);
    GroupKeys keys;
    if (charts.active()) {
        using Item = ScheduleItemRecord;
        db::Field showIt = ScheduleItemField(charts, &Item::SHOWIT),
                  job = ScheduleItemField(charts, &Item::JOB),
                  custName = ScheduleItemField(charts, &Item::CUSTNAME),
                  jobName = ScheduleItemField(charts, &Item::JOBNAME),
                  pin = ScheduleItemField(charts, &Item::PIN), desc = ScheduleItemField(charts, &Item::DESC),
                  dgn = ScheduleItemField(charts, &Item::DGN), sd = ScheduleItemField(charts, &Item::SD),
                  ed = ScheduleItemField(charts, &Item::ED), hours = ScheduleItemField(charts, &Item::HOURS),
                  crewId = ScheduleItemField(charts, &Item::CREWID),
                  bidId = ScheduleItemField(charts, &Item::BIDID),
                  chartsId = ScheduleItemField(charts, &Item::CHARTSID),
                  customerKey = ScheduleItemField(charts, &Item::CID);
        // The address is printed only when a new group line starts and the customer differs from
        // the last one addressed, so consecutive jobs of one customer share one address.
        std::optional<std::int32_t> addressed;  // the customer whose address was printed last
        for (charts.first(); !charts.eof(); charts.next()) {
            if (!showIt.asBoolean())
                continue;
            const bool isJob = job.asBoolean();
            // The group line is printed for every shown row, including rows the jobs-only check
            // below then skips. A group can therefore begin on a row that prints no task line.
            if (PrintGroupLine(writer, keys, QString::fromStdString(custName.asString()),
                               QString::fromStdString(jobName.asString()), 4, 30)) {
                const auto customer = static_cast<std::int32_t>(customerKey.asFloat());
                if (addressed != customer) {
                    addressed = customer;
                    PrintCustomerAddress(writer, customer);
                }
            }
            // Task line: job rows in "Overall jobs only", task rows otherwise.
            if (selection_.JobsOnly != isJob)
                continue;
            Band line;
            line.Label(m, QStringLiteral("Desc"), 0, 0, labelWidth_, 35,
                       isJob ? QString() : QString::fromStdString(desc.asString()), {},
                       Qt::AlignLeft | Qt::AlignTop, true);
            // Zero in DGN means ungrouped and takes the plain colour. Sort mode 6 tells the first
            // group apart from later ones; every other sort uses one grouped colour.
            const int group = static_cast<int>(dgn.asFloat());
            QColor colour = selection_.PlainBar;
            if (group != 0) {
                if (selection_.ChartSortBy == 6)
                    colour = group == 1 ? selection_.FirstGroupBar : selection_.LaterGroupBar;
                else
                    colour = selection_.GroupedBar;
            }
            const TDateTime start = sd.asFloat(), end = ed.asFloat();
            // The bar stays on the axis: a task after the period, or its
            // least width at the period's end, would reach past the axis
            // into the status column.
            const double barWidth = BarWidth(start, end);
            // Worked example: a task after the period gets a 5-wide bar, and BarX exceeds 360, so
            // its left becomes min(BarX, 355) and the bar ends at the axis end.
            const double barLeft =
                barLeft_ + std::min<double>(BarX(start), std::max(0.0, barWidth_ - barWidth));
            line.Rect(QStringLiteral("Bar"), barLeft, 4, barWidth, barHeight_, colour);

            const QString range = InstantText(start) + QStringLiteral("  to  ") + InstantText(end)
                + QStringLiteral("  ")
                + LengthText(static_cast<std::int32_t>(crewId.asFloat()), static_cast<int>(pin.asFloat()) - 1,
                             static_cast<float>(hours.asFloat()));
            const double rangeWidth = std::ceil(m.Width(range, {10, false, true}));
            double rangeLeft = barLeft;
            int rangeAlign = Qt::AlignLeft | Qt::AlignTop;
            // When the text would pass the axis end, it is moved to end at the bar's right edge
            // and right-aligned.
            if (rangeLeft + rangeWidth > barLeft_ + barWidth_) {
                rangeLeft = barLeft + barWidth - rangeWidth;
                rangeAlign = Qt::AlignRight | Qt::AlignTop;
            }
            // Never left of the axis: the description beside it may take two
            // lines, and the text under a short bar early in the period
            // would stand over its second line.
            rangeLeft = std::max(rangeLeft, barLeft_);
            line.Label(m, QStringLiteral("DateRange"), rangeLeft, 18, rangeWidth, m.LineHeight({}), range,
                       {10, false, true}, rangeAlign);
            const QString status = services_.JobStatusName
                ? QString::fromStdString(services_.JobStatusName(static_cast<int>(bidId.asFloat())))
                : QString();
            line.Label(m, QStringLiteral("Status"), width_ - 65, 0, 65, 17, status, {},
                       Qt::AlignRight | Qt::AlignTop);
            // The wrapped description can make the band taller than 42, but never shorter.
            line.Height = std::max(line.Height, 42.0);
            writer.Print(line);

            // Resource lines: only those of this very task, and none for a
            // task without assignment rows.
            PrintResourceLines(writer, directory, static_cast<std::int32_t>(chartsId.asFloat()), 12);
        }
    }
    // Runs even when the table is inactive, so the report still ends with its single page.
    writer.Finish();
}

}  // namespace tw::reports
