/*
 * Money is held as a whole number of ten-thousandths, and the text helpers turn it and hours back
 * into desk-formatted text. The file also builds the company line and a customer's address block
 * from table fields, lays out the title block and page footer bands, and shifts band items down.
 * ResourceDirectory is built once from the assignment and resource tables, plus any held
 * assignment rows. It then answers which resources a task has, in resource-table order.
 */
#include "reports/reportcommon.h"

#include <algorithm>
#include <cmath>

#include "data/durationtext.h"
#include "data/services/companycurrency.h"
#include "data/services/estimatedata.h"
#include "data/textroutines.h"

namespace tw::reports {

Money ToMoney(double amount)
{
    // 12.345 becomes 123450; halves round away from zero.
    return static_cast<Money>(std::llround(amount * 10000.0));
}

Money LaborCharge(float hours, Money rate)
{
    // Hours are scaled to ten-thousandths like the rate, so the product is divided by 10000 once
    // and truncated toward zero. For example, 1.5 hours at a rate of 200000 (20.00) gives 15000 *
    // 200000 / 10000 = 300000, that is 30.00.
    const Money scaledHours = static_cast<Money>(std::llround(static_cast<double>(hours) * 10000.0));
    return scaledHours * rate / 10000;
}

QString MoneyText(Money amount, const QString& symbol)
{
    return QString::fromStdString(data::MoneyText(static_cast<double>(amount) / 10000.0, symbol.toStdString()));
}

QString HoursText(double hours)
{
    return QString::fromStdString(data::FixedNumberText(hours, 2));
}

QString Trimmed(const std::string& text)
{
    return QString::fromStdString(data::TrimBlanks(text));
}

namespace {

QString FieldText(db::Table& table, const char* name)
{
    // A field the table lacks reads as empty text.
    auto field = table.findField(name);
    return field ? Trimmed(field->asString()) : QString();
}

QString JoinNonEmpty(const QString& a, const QString& b, const QString& separator)
{
    // The separator appears only when both sides have text; otherwise the non-empty side, or empty
    // text, is returned.
    if (!a.isEmpty() && !b.isEmpty())
        return a + separator + b;
    return a.isEmpty() ? b : a;
}

}  // namespace

QString CompanyLine(db::Table& myCompany)
{
    // Empty for an inactive or empty company table.
    if (!myCompany.active() || myCompany.isEmpty())
        return QString();
    const QString two = QStringLiteral("  ");
    const QString address =
        JoinNonEmpty(FieldText(myCompany, "MYADDR1"), FieldText(myCompany, "MYADDR2"), two);
    // Parts are joined by two blanks whether or not they are empty, so a missing state leaves four
    // blanks between the city and the phone.
    return FieldText(myCompany, "MYCOMPY") + two + address + two + FieldText(myCompany, "MYCITY") + two
        + FieldText(myCompany, "MYSTATE") + two + FieldText(myCompany, "MYPHONE");
}

bool ForOneCustomer(const SelectionState& s)
{
    // A restriction to active records never counts as one customer.
    if (s.RestrictToActive)
        return false;
    const bool otherRestriction = s.RestrictTasksToCrew || s.RestrictByDate || s.RestrictToSelectedStatus;
    // Crew, date or status restrictions count only together with a customer restriction.
    if (otherRestriction && !s.RestrictToCustomer)
        return false;
    // Any active search rules out a single customer.
    return !(s.CustomerSearchActive || s.ResourceSearchActive || s.TaskSearchActive);
}

AddressBlock CustomerAddress(db::Table& customers, const SelectionState& selection)
{
    if (!ForOneCustomer(selection))
        return {};
    return AddressOf(customers);
}

AddressBlock AddressOf(db::Table& customers)
{
    AddressBlock block;
    // Reads the table's current record; an inactive, empty or ended table gives an empty block.
    if (!customers.active() || customers.eof() || customers.isEmpty())
        return block;
    // USEALT switches every field to its alternate column.
    const bool alt = customers.fieldByName("USEALT").asBoolean();
    auto f = [&](const char* main, const char* other) { return FieldText(customers, alt ? other : main); };
    const QString contact = f("CONTACT1", "CONTACT2"), street1 = f("ADDR1", "ADDR3"),
                  street2 = f("ADDR2", "ADDR4"), phone = f("PHONE1", "PHONE2"), fax = f("FAX", "FAX2"),
                  email = f("EMAIL1", "EMAIL2"), city = f("CITY", "CITY2"), state = f("STATE", "STATE2"),
                  country = f("COUNTRY", "COUNTRY2"), postal = f("POSTAL", "POSTAL2");

    QStringList parts;
    if (!contact.isEmpty())
        parts << QStringLiteral("Contact: ") + contact;
    if (!phone.isEmpty())
        parts << QStringLiteral("Phone: ") + phone;
    if (!fax.isEmpty())
        parts << QStringLiteral("Fax: ") + fax;
    if (!email.isEmpty())
        parts << QStringLiteral("E-Mail: ") + email;
    // Joined by three blanks, the same separator AddTitleBlock splits on.
    block.Contact = parts.join(QStringLiteral("   "));
    block.Street = JoinNonEmpty(street1, street2, QStringLiteral(", "));
    // ",  " comes between city and state only when both are present; otherwise two blanks join
    // them.
    const QString cityState = !city.isEmpty() && !state.isEmpty() ? city + QStringLiteral(",  ") + state
                                                                  : city + QStringLiteral("  ") + state;
    // Missing parts leave blanks at the ends, which the callers trim.
    block.City = cityState + QStringLiteral("  ") + postal + QStringLiteral("  ") + country;
    return block;
}

double AddTitleBlock(Band& band, const TextMeasure& m, double width, const QString& title,
                   const AddressBlock& a)
{
    band.Label(m, QStringLiteral("ProjectDesc"), 0, 0, width, 20, title, {10, true, true}, Qt::AlignHCenter,
               true);
    // A contact line wider than the page, centred, would lose both its ends
    // ("ntact: ... example.co"): it is broken between its parts instead, and
    // the lines below move down by what it grew.
    QStringList lines;
    // Parts are packed greedily: each part joins the last line while the result still fits the
    // width, else it starts a new line. A contact line that fits whole stays one line.
    for (const QString& part : a.Contact.split(QStringLiteral("   "), Qt::SkipEmptyParts)) {
        const QString longer = lines.isEmpty() ? part : lines.back() + QStringLiteral("   ") + part;
        if (!lines.isEmpty() && m.Width(longer, {}) <= width)
            lines.back() = longer;
        else
            lines << part;
    }
    const bool broken = lines.size() > 1;
    // The block's lines stand 18 apart; a broken contact line keeps that pitch.
    const double height = 17 + 18.0 * (lines.size() > 1 ? lines.size() - 1 : 0);
    const PageItem& contact = band.Label(m, QStringLiteral("CustomerAddr1"), 0, 24, width, height,
                                         broken ? lines.join(QLatin1Char('\n')) : a.Contact, {}, Qt::AlignHCenter,
                                         broken);
    // The street, city and rule below are moved down by how much the contact label grew beyond 17,
    // never by a negative amount.
    const double grown = std::max(0.0, contact.Rect.height() - 17);
    band.Label(m, QStringLiteral("CustomerAddr2"), 0, 42 + grown, width, 17, a.Street, {10, true},
               Qt::AlignHCenter);
    // The city line's parts keep their blanks; only its ends are trimmed.
    band.Label(m, QStringLiteral("CustomerAddr3"), 0, 60 + grown, width, 17, a.City.trimmed(), {10, true},
               Qt::AlignHCenter);
    band.Line(QStringLiteral("TopLine1"), 0, 94 + grown, width, 2);
    // The growth is returned so callers can move their own items with MoveDownFrom.
    return grown;
}

void MoveDownFrom(Band& band, std::size_t first, double by)
{
    // A zero or negative shift changes nothing, not even the band height.
    if (by <= 0)
        return;
    for (std::size_t i = first; i < band.Items.size(); ++i)
        band.Items[i].Rect.translate(0, by);
    band.Height += by;
}

Band PageFooterBand(const TextMeasure& m, double width, const QString& company, int pageNumber,
                    const QString& pageOf)
{
    Band band;
    band.Line(QStringLiteral("BottomLine"), 0, 1, width);
    const double ofWidth = std::ceil(m.Width(pageOf, {}));
    const QString number = QStringLiteral("Page ") + QString::number(pageNumber);
    const double numberWidth = std::ceil(m.Width(number, {}));
    // With a width of 720, an "of" width of 30 and a number width of 40, the number starts at 645;
    // the company line then has 635 to the left of it.
    const double numberLeft = width - ofWidth - numberWidth - 5;
    // The company line keeps to the left of the page number: a line too
    // long for that space goes on over a second line, and the footer grows
    // upwards from the page bottom by as much.
    constexpr double kGap = 10;
    const TextStyle companyStyle{10, true, true};
    const double room = std::max(0.0, numberLeft - kGap);
    // A company line that fits stays on one line at its natural width; a longer one wraps within
    // the room.
    if (std::ceil(m.Width(company, companyStyle)) <= room)
        band.AutoLabel(m, QStringLiteral("MyCompany"), 0, 8, company, companyStyle);
    else
        band.Label(m, QStringLiteral("MyCompany"), 0, 8, room, m.LineHeight(companyStyle), company, companyStyle,
                   Qt::AlignLeft | Qt::AlignTop, true);
    band.Label(m, QStringLiteral("PageOf"), width - ofWidth, 8, ofWidth, m.LineHeight({}), pageOf, {},
               Qt::AlignRight | Qt::AlignTop);
    band.Label(m, QStringLiteral("PageNumber"), numberLeft, 8, numberWidth, m.LineHeight({}), number);
    // The footer is at least 28 high.
    band.Height = std::max(28.0, band.Height);
    return band;
}

ResourceDirectory::ResourceDirectory(db::Table& assignments, db::Table& resources,
                                     const data::HeldAssignments* held)
{
    if (assignments.active()) {
        db::Field chartsId = assignments.fieldByName("CHARTSID"), crewId = assignments.fieldByName("CREWID");
        ForEachRecord(assignments, [&] {
            // Assignment rows are grouped by task id, with each task listing its resource ids in
            // table order.
            assignments_[static_cast<std::int32_t>(chartsId.asFloat())].push_back(
                static_cast<std::int32_t>(crewId.asFloat()));
        });
    }
    if (held != nullptr)
        for (const data::HeldAssignment& row : held->Rows())
            assignments_[row.item].push_back(row.resource);
    if (resources.active()) {
        db::Field id = resources.fieldByName("CREWID"), desc = resources.fieldByName("DESC"),
                  notes = resources.fieldByName("NOTES"), rate = resources.fieldByName("RATE");
        int rank = 0;
        ForEachRecord(resources, [&] {
            Resource r;
            r.Id = static_cast<std::int32_t>(id.asFloat());
            r.Description = Trimmed(desc.asString());
            r.Notes = Trimmed(notes.asString());
            r.Rate = ToMoney(rate.asCurrency());
            // Rank records the resource table's order, which ResourcesOf sorts by.
            r.Rank = rank++;
            resources_.emplace(r.Id, r);
        });
    }
}

std::vector<const ResourceDirectory::Resource*> ResourceDirectory::ResourcesOf(std::int32_t chartsId) const
{
    std::vector<const Resource*> list;
    // Ids without a resource record are dropped, and a resource assigned twice is listed once.
    for (std::int32_t id : AssignmentsOf(chartsId)) {
        const Resource* r = Find(id);
        if (r && std::find(list.begin(), list.end(), r) == list.end())
            list.push_back(r);
    }
    std::sort(list.begin(), list.end(),
              [](const Resource* a, const Resource* b) { return a->Rank < b->Rank; });
    return list;
}

const std::vector<std::int32_t>& ResourceDirectory::AssignmentsOf(std::int32_t chartsId) const
{
    // An empty static list lets an unknown task return a reference like a known one.
    static const std::vector<std::int32_t> none;
    const auto found = assignments_.find(chartsId);
    return found == assignments_.end() ? none : found->second;
}

const ResourceDirectory::Resource* ResourceDirectory::Find(std::int32_t id) const
{
    const auto found = resources_.find(id);
    return found == resources_.end() ? nullptr : &found->second;
}

}  // namespace tw::reports
