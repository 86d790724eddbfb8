/*
 * A report base holds its tables, services, selection and options by reference, so they must
 * outlive the report. PreparePage must run first: it fixes the paper, printable width, page total
 * text, customer address and currency that the later helpers read. StartRun then hooks a per-page
 * header, footer and page counter into the band writer. The print helpers each build one band,
 * size it, and hand it to the writer.
 */
#include "reports/reportbase.h"

#include <algorithm>

#include "data/datetimetext.h"
#include "data/quartergrid.h"
#include "data/services/companycurrency.h"
#include "platform/datetime/localenumbers.h"

namespace tw::reports {

ReportBase::ReportBase(ReportTables& tables, const ReportServices& services, const SelectionState& selection,
                       const ReportOptions& options)
    : tables_(tables),
      services_(services),
      selection_(selection),
      options_(options)
{}

// For a page count of 3, pageOf_ reads "of  3", with two blanks.
void ReportBase::PreparePage(int paperCode, const QString& company, int pageCount)
{
    PaperCode = paperCode;
    Company = company.trimmed();
    pageOf_ = QStringLiteral("of  ") + QString::number(pageCount);
    Page.ApplyPageFormatCode(paperCode);
    // Every band helper measures its widths against this printable width.
    width_ = Page.PrintableWidth();
    // Empty unless the selection shows a single customer.
    address_ = CustomerAddress(tables_.CustomersTable, selection_);
    currency_ = QString::fromStdString(data::CompanyCurrencySymbol(tables_.MyCompanyTable));
}

// The counter restarts at 1 on each run; the footer reads it when the page is printed and
// OnEndPage advances it, so page n's footer says "Page n".
void ReportBase::StartRun(BandWriter& writer, std::function<Band()> header)
{
    PageCounter = 1;
    writer.PageHeader = [header = std::move(header)](int) { return header(); };
    // Captures the writer and this by reference, so both must outlive the run.
    writer.PageFooter = [this, &writer](int) {
        return PageFooterBand(writer.Measure(), width_, Company, PageCounter, pageOf_);
    };
    writer.OnEndPage = [this] { ++PageCounter; };
}

void ReportBase::PrintResourceLines(BandWriter& writer, const ResourceDirectory& directory,
                                    std::int32_t chartsId, double left)
{
    if (!options_.IncludeResources)
        return;
    for (const ResourceDirectory::Resource* r : directory.ResourcesOf(chartsId)) {
        QString text = r->Description;
        if (options_.IncludeResourceNotes) {
            // Without a calendar loader the default calendar hours are used.
            const data::CalendarHours own =
                services_.LoadWorkCalendar ? services_.LoadWorkCalendar(r->Id) : data::CalendarHours{};
            // A resource without notes reads "Alder crew, 40 hours per week",
            // not "Alder crew.  , 40 hours per week".
            if (!r->Notes.isEmpty())
                text += QStringLiteral(".  ") + r->Notes;
            text += QStringLiteral(", ")
                + QString::fromStdString(locale::FloatToStr(static_cast<double>(own.HoursPerWeek)))
                + QStringLiteral(" hours per week");
        }
        Band line;
        line.Label(writer.Measure(), QStringLiteral("ResourceName"), left, 0, width_ - 2 * left, 17, text,
                   {10, false, true}, Qt::AlignLeft | Qt::AlignTop, true);
        // One point below the label, and never less than 18.
        line.Height = std::max(line.Height + 1, 18.0);
        writer.Print(line);
    }
}

bool ReportBase::PrintGroupLine(BandWriter& writer, GroupKeys& keys, const QString& customer,
                                const QString& job, double top, double minimumHeight)
{
    // The first call always prints, since Started is false until a group line has been printed.
    if (keys.Started && customer == keys.Customer && job == keys.Job)
        return false;
    keys = {customer, job, true};
    Band group;
    group.Label(writer.Measure(), QStringLiteral("CustomerJob"), 0, top, width_, 17,
                customer + QStringLiteral(" : ") + job, {10, true}, Qt::AlignLeft | Qt::AlignTop, true);
    group.Height = std::max(group.Height, minimumHeight);
    // Kept with the next band so a group heading does not end a page alone.
    group.KeepWithNext = true;
    writer.Print(group);
    return true;
}

void ReportBase::PrintCustomerAddress(BandWriter& writer, std::int32_t customerId)
{
    db::Table* customers = tables_.CustomerRecords;
    if (customers == nullptr || !customers->active())
        return;
    AddressBlock address;
    {
        // The lookup runs quietly, and the address is copied out before the quiet reading ends.
        const db::Table::QuietReading quiet(*customers);
        if (!customers->locate("CID", static_cast<double>(customerId)))
            return;
        address = AddressOf(*customers);
    }
    Band band;
    double top = 0;
    for (const QString& text : {address.Contact, address.Street, address.City.trimmed()}) {
        if (text.isEmpty())
            continue;
        const PageItem& line = band.Label(writer.Measure(), QStringLiteral("CustomerAddress"), 8, top,
                                          width_ - 8, 17, text, {}, Qt::AlignLeft | Qt::AlignTop, true);
        // Each present line starts one point below the last; empty lines leave no gap.
        top = line.Rect.bottom() + 1;
    }
    // Nothing is printed when contact, street and city are all empty.
    if (band.Items.empty())
        return;
    band.Height += 6;
    band.KeepWithNext = true;
    writer.Print(band);
}

QString ReportBase::LengthText(std::int32_t resourceId, int unit, float hours) const
{
    const data::CalendarHours calendar =
        services_.LoadWorkCalendar ? services_.LoadWorkCalendar(resourceId) : data::CalendarHours{};
    std::string word;
    // DurationText fills in the word, which is appended straight after the amount.
    const std::string amount = data::DurationText(calendar, unit, hours, word);
    return QString::fromStdString(amount + word);
}

QString ReportBase::InstantText(TDateTime instant)
{
    // Rounded up to the quarter hour before it is written.
    return QString::fromStdString(data::DateTimeText(data::RoundUpToQuarterHour(instant)));
}

}  // namespace tw::reports
