/*
 * Computes a bid's section summaries from its estimate lines, once as a dry run and once as the
 * written rebuild. FindBidProject narrows ProjectsTable3 to the bid's projects, and
 * ReadProjectLines narrows EstimateTable3 to one project's lines in SECTION order. Each line is
 * priced by MaterialsAmount for parts or by LabourOfLine otherwise. ReadBidSums keeps the running
 * sums in memory under the keys the rebuild uses and stops at the first that would not fit.
 * SummariseBidSections deletes the bid's old rows and adds each line into hourssum and matssum in
 * one write batch; both runs leave ProjectsTable3 and EstimateTable3 filtered.
 */
#include "exchange/quillmark/bidsummaries.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "data/filtertexts.h"
#include "data/layouts/numberfit.h"
#include "data/services/busyscopes.h"
#include "data/services/recordservices.h"
#include "data/textroutines.h"
#include "exchange/quillmark/bidimport.h"
#include "platform/db/table.h"

namespace tw::exchange::quillmark {

namespace {

// Float fields come back as double; narrowing to float gives the single-precision value both the
// dry run and the rebuild price from.
float SingleOf(db::Table& table, const char* field)
{
    return static_cast<float>(table.fieldByName(field).asFloat());
}

// The part line the estimate's current row holds.
PartLine PartLineOf(db::Table& table)
{
    PartLine line;
    line.Type = table.fieldByName("TYPE").asInteger();
    line.Qty = SingleOf(table, "QTY");
    line.Feet = SingleOf(table, "FEET");
    line.Inches = SingleOf(table, "INCHES");
    line.Meters = SingleOf(table, "METERS");
    line.WeightPer = SingleOf(table, "WEIGHTPER");
    line.Price = SingleOf(table, "PRICE");
    return line;
}

// A stored sum is read back into fixed point with halves to even, so the running total is added in
// Currency rather than in double.
Currency FixedField(db::Table& table, const char* field)
{
    return Currency::FromDoubleHalfEven(table.fieldByName(field).asFloat());
}

void SetFixed(db::Table& table, const char* field, Currency value)
{
    table.fieldByName(field).setAsFloat(value.ToDouble());
}

// Removes every row of the bid from the whole table. deleteRecord already moves on, so next is
// called only for rows that stay, and no row after a deleted one is skipped.
void DeleteBidRows(db::Table& table, std::int32_t bidId)
{
    table.first();
    while (!table.eof()) {
        if (table.fieldByName("BIDID").asInteger() == bidId)
            table.deleteRecord();  // moves on to the next record
        else
            table.next();
    }
    table.refresh();
}

// Adds a labour line to the bid's row of its rate (created with its rate's
// description when missing).
void AddToRateRow(QuillmarkTables& t, data::RecordKeys& keys, std::int32_t bidId, float rate,
                  Currency amount)
{
    // A new row starts from a default Currency, the same value the section rows use for an empty
    // sum.
    Currency previous;
    // The key is widened to double as locate takes it, and the same value is stored in RATE, so a
    // later line at the same float rate finds this row.
    const double storedRate = rate;
    if (t.HourssumTable.locate("RATE;BIDID", {storedRate, static_cast<double>(bidId)})) {
        t.HourssumTable.edit();
        previous = FixedField(t.HourssumTable, "HOURSSUM");
    } else {
        const std::int32_t id = data::UniqueKeyValue(keys, t.HourssumTable2, "HOURSID");
        // Read from the estimate line EstimateTable3 is on, so this must be called while that
        // cursor is still on the line being added.
        const double laborId = t.EstimateTable3.fieldByName("LABORID").asFloat();
        t.HourssumTable.append();
        t.HourssumTable.fieldByName("BIDID").setAsInteger(bidId);
        t.HourssumTable.fieldByName("HOURSID").setAsInteger(id);
        t.HourssumTable.fieldByName("RATE").setAsFloat(storedRate);
        // When either look-up fails, the row is posted without a RATEDESC.
        if (t.LaborTable3.locate("LABORID", laborId)
            && t.RatesTable2.locate("RATEID", t.LaborTable3.fieldByName("RATEID").asFloat()))
            t.HourssumTable.fieldByName("RATEDESC").setAsString(t.RatesTable2.fieldByName("DESC").asString());
    }
    // Example: an existing 120.00 plus a line of 30.00 gives 150.00, while a new row gets 30.00.
    SetFixed(t.HourssumTable, "HOURSSUM", previous + amount);
    t.HourssumTable.post();
    t.HourssumTable.refresh();
}

void AddToSectionRow(QuillmarkTables& t, std::int32_t bidId, const std::string& section, int position,
                     bool part, Currency materials, const LabourAmount& labour)
{
    db::Table& m = t.MatssumTable;
    // Keyed on the trimmed section name and the bid, so the same section in several projects of
    // the bid adds into one row.
    if (!m.locate("MATSDESC;BIDID", {section, static_cast<double>(bidId)})) {
        m.append();
        m.fieldByName("BIDID").setAsInteger(bidId);
        // Widened before adding: in bid 500, a new row made at a project's line index 3 gets
        // MATSID 503.
        m.fieldByName("MATSID").setAsInteger(static_cast<std::int64_t>(bidId) + position);
        m.fieldByName("MATSDESC").setAsString(section);
        // A new row fills only one side, materials for a part line or labour amount and hours
        // otherwise; the other side gets a default Currency.
        SetFixed(m, "MATSSUM", part ? materials : Currency{});
        SetFixed(m, "LABORSUM", part ? Currency{} : labour.Amount);
        SetFixed(m, "HOURS", part ? Currency{} : labour.Hours);
    } else {
        m.edit();
        if (part) {
            SetFixed(m, "MATSSUM", FixedField(m, "MATSSUM") + materials);
        } else {
            SetFixed(m, "LABORSUM", FixedField(m, "LABORSUM") + labour.Amount);
            SetFixed(m, "HOURS", FixedField(m, "HOURS") + labour.Hours);
        }
    }
    m.post();
    m.refresh();
}

// Narrows EstimateTable3 to the lines of one project in section order, as
// the rebuild reads them.
void ReadProjectLines(db::Table& e, std::int32_t pid)
{
    // Filtering is switched off before the text changes and back on after. The SECTION index gives
    // section order, and first leaves the cursor at eof when the project has no lines.
    e.setFiltered(false);
    e.setFilter("PID = " + std::to_string(pid));
    e.setFiltered(true);
    e.setIndexName("SECTION");
    e.refresh();
    e.first();
}

// a + b, held at the ends of the fixed-point range rather than wrapped.
Currency Plus(Currency a, Currency b)
{
    // Summed in 128 bits, so two 64-bit raw values cannot overflow before the clamp. Both ends
    // clamp to plus or minus the maximum: the maximum plus 1 stays the maximum.
    const __int128 sum = static_cast<__int128>(a.Raw()) + b.Raw();
    constexpr __int128 kMax = std::numeric_limits<std::int64_t>::max();
    return Currency::FromRaw(static_cast<std::int64_t>(std::clamp(sum, -kMax, kMax)));
}

// Why a sum cannot be kept in a Float field; empty when it can.
std::string SumRefusal(Currency sum, const std::string& what)
{
    // The text shows the sum at two decimals, and its double value is passed for the test.
    return data::NumberRefusal(ShownAmount(sum, 2), sum.ToDouble(), what);
}

void SummariseProject(QuillmarkTables& t, data::RecordKeys& keys, std::int32_t bidId, std::int32_t pid)
{
    // e is EstimateTable3, whose current line AddToRateRow also reads, so pricing and both adds
    // happen before e.next moves on.
    db::Table& e = t.EstimateTable3;
    ReadProjectLines(e, pid);
    // n counts lines within this project only; it gives AddToSectionRow the position for a new
    // row's MATSID.
    for (int n = 0; !e.eof(); ++n, e.next()) {
        const bool part = e.fieldByName("ISPART").asBoolean();
        Currency materials;
        LabourAmount labour;
        if (part) {
            materials = MaterialsAmount(PartLineOf(e));
        } else {
            const float rate = SingleOf(e, "RATE");
            labour = LabourOfLine(SingleOf(e, "QTY"), SingleOf(e, "HOURS"), rate);
            AddToRateRow(t, keys, bidId, rate, labour.Amount);
        }
        const std::string section = data::TrimBlanks(e.fieldByName("SECTION").asString());
        const std::string location = data::TrimBlanks(e.fieldByName("LOCATION").asString());
        AddToSectionRow(t, bidId, section, n, part, materials, labour);
        // The wo2 record at this line's location in the project takes the line's section. With
        // several lines at one location, the last in section order is what remains.
        if (t.WorkOrder2Table.locate("LOCATION;PID", {location, static_cast<double>(pid)})) {
            t.WorkOrder2Table.edit();
            t.WorkOrder2Table.fieldByName("SECTION").setAsString(section);
            t.WorkOrder2Table.post();
        }
    }
}

}  // namespace

Currency FixedFromSingle(double value)
{
    return Currency::FromDoubleHalfEven(value);
}

Currency MaterialsAmount(const PartLine& l)
{
    // Inches become a fraction of a foot before the length is narrowed to float: feet 3 and inches
    // 6 give 3.5.
    const float length = static_cast<float>(l.Feet + l.Inches * (1.0 / 12.0));
    const double qty = l.Qty, price = l.Price;
    switch (l.Type) {
    case 3: {
        // Narrowed to float before the price multiplies it. Example: qty 2, length 3.5 and weight
        // 1.5 give 10.5, which at price 4 is 42.00.
        const float weighed = static_cast<float>(qty * length * l.WeightPer);
        return FixedFromSingle(static_cast<double>(weighed) * price);
    }
    case 6: {
        const float weighed = static_cast<float>(qty * l.Meters * l.WeightPer);
        return FixedFromSingle(static_cast<double>(weighed) * price);
    }
    case 2: return FixedFromSingle(qty * length * price);
    case 5: return FixedFromSingle(qty * l.Meters * price);
    // Any other type, 0 included, ignores length, metres and weight.
    default: return FixedFromSingle(qty * price);
    }
}

LabourAmount LabourOfLine(float qty, float hours, float rate)
{
    LabourAmount result;
    // Multiplied in double from the two floats and rounded once. Example: qty 2 and hours 1.5 give
    // 3.0000 hours, which at rate 40 is a truncated product of 120.00.
    result.Hours = FixedFromSingle(static_cast<double>(qty) * hours);
    result.Amount = result.Hours.TruncatedProduct(FixedFromSingle(rate));
    return result;
}

int FindBidProject(QuillmarkTables& t, ExchangeBusyHooks& busy, std::int32_t bidId)
{
    if (!t.ProjectsTable3.active() || !t.IProjectTable.active())
        return 0;
    {
        // The busy flag stays set while tables move under the main window's grids.
        data::BusyScope scope(busy.BusyFlag());
        t.ProjectsTable3.setFiltered(false);
        t.IProjectTable.refresh();
        data::OrFilter filter;
        filter.FilterTextRestart = true;
        for (t.IProjectTable.first(); !t.IProjectTable.eof(); t.IProjectTable.next()) {
            if (t.IProjectTable.fieldByName("BIDID").asInteger() == bidId)
                filter.AddOrFilter("PID = " + std::to_string(t.IProjectTable.fieldByName("PID").asInteger()));
        }
        // A bid without projects must match none, not every project.
        t.ProjectsTable3.setFilter(filter.FilterText.empty() ? "PID = 9999999999" : filter.FilterText);
        t.ProjectsTable3.setFiltered(true);
    }
    // The refresh and the count come after the busy flag is cleared.
    t.ProjectsTable3.refresh();
    return static_cast<int>(t.ProjectsTable3.recordCount());
}

BidSums ReadBidSums(QuillmarkTables& t, ExchangeBusyHooks& busy, std::int32_t bidId)
{
    BidSums read;
    // A bid key of 0 or below gives no refusal and no sections.
    if (bidId <= 0)
        return read;
    FindBidProject(t, busy, bidId);
    // PIDs are copied out before any estimate line is read, the same way the rebuild does it.
    std::vector<std::int32_t> projects;
    for (t.ProjectsTable3.first(); !t.ProjectsTable3.eof(); t.ProjectsTable3.next())
        projects.push_back(t.ProjectsTable3.fieldByName("PID").asInteger());
    // Each sum as the rebuild writes it after every line: a row's value is
    // written line by line, so a sum past the field half-way fails the write
    // even where later lines would bring it back.
    struct SectionSums {
        Currency materials, labour, hours;
    };
    // Keyed the way the rebuild keys its rows: a rate's float value across all of the bid's
    // projects, and a section's trimmed name. order keeps each section where it first appears.
    std::map<float, Currency> rateRows;
    std::map<std::string, SectionSums> sections;
    std::vector<std::string> order;
    db::Table& e = t.EstimateTable3;
    for (std::int32_t pid : projects) {
        ReadProjectLines(e, pid);
        for (; !e.eof(); e.next()) {
            const std::string section = data::TrimBlanks(e.fieldByName("SECTION").asString());
            auto [at, made] = sections.try_emplace(section);
            if (made)
                order.push_back(section);
            SectionSums& sums = at->second;
            std::string refusal;
            if (e.fieldByName("ISPART").asBoolean()) {
                // Plus saturates, so a sum that overflows the fixed range is still refused rather
                // than wrapping to a small value.
                sums.materials = Plus(sums.materials, MaterialsAmount(PartLineOf(e)));
                refusal = SumRefusal(sums.materials, "the materials of section " + section);
            } else {
                const float rate = SingleOf(e, "RATE");
                const LabourAmount labour = LabourOfLine(SingleOf(e, "QTY"), SingleOf(e, "HOURS"), rate);
                Currency& rateRow = rateRows[rate];
                rateRow = Plus(rateRow, labour.Amount);
                sums.labour = Plus(sums.labour, labour.Amount);
                sums.hours = Plus(sums.hours, labour.Hours);
                // Of the three labour sums, the first that does not fit is named: the rate row,
                // then the section's labour, then its hours.
                refusal =
                    SumRefusal(rateRow, "the labor at the rate " + ShownAmount(FixedFromSingle(rate), 2));
                if (refusal.empty())
                    refusal = SumRefusal(sums.labour, "the labor of section " + section);
                if (refusal.empty())
                    refusal = SumRefusal(sums.hours, "the labor hours of section " + section);
            }
            // The first refusal ends the read at once, with sectionHours still empty.
            if (!refusal.empty()) {
                read.refusal = refusal;
                return read;
            }
        }
    }
    // The section's task: its hours and its total are the sums above, its
    // rate the one divided out of them.
    for (const std::string& section : order) {
        const SectionSums& sums = sections[section];
        const float hours = static_cast<float>(sums.hours.ToDouble());
        read.sectionHours.emplace_back(section, hours);
        // A section whose hours are not above 0 stays listed but has no rate to check.
        if (!(hours > 0))
            continue;
        // Example: labour 1000.00 over 8 hours is a rate of 125.00. A refusal here returns with
        // only the sections before this one listed.
        const std::string refusal =
            SumRefusal(SectionHourlyRate(sums.labour, hours), "the hourly rate of section " + section);
        if (!refusal.empty()) {
            read.refusal = refusal;
            return read;
        }
    }
    return read;
}

void SummariseBidSections(QuillmarkTables& t, ExchangeBusyHooks& busy, data::RecordKeys& keys,
                          std::int32_t bidId)
{
    if (bidId <= 0)
        return;
    // The batch covers the deletes, the new rows and the wo2 edits up to commit; when anything
    // throws first, commit is never reached.
    db::WriteBatch batch;
    // The old rows go first because the adds below add onto any row they find; without the
    // deletes, the sums would be added onto the old ones.
    DeleteBidRows(t.HourssumTable, bidId);
    DeleteBidRows(t.MatssumTable, bidId);
    FindBidProject(t, busy, bidId);
    std::vector<std::int32_t> projects;
    for (t.ProjectsTable3.first(); !t.ProjectsTable3.eof(); t.ProjectsTable3.next())
        projects.push_back(t.ProjectsTable3.fieldByName("PID").asInteger());
    for (std::int32_t pid : projects)
        SummariseProject(t, keys, bidId, pid);
    // After the commit, the wo2 cursor is refreshed to read the SECTION values just written.
    batch.commit();
    t.WorkOrder2Table.refresh();
    t.DropFinishedJournals();
}

}  // namespace tw::exchange::quillmark
