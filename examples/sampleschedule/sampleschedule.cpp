/*
 * Builds a demonstration schedule in a session's tables: five crews, nine customers with contact
 * details, custom-field values and one drawn photo, and nine jobs of four tasks. Customers and
 * resources are appended straight to the data module's tables under keys from the session's key
 * store, and the other views of those tables are then refreshed. Tasks go through the resource's
 * calendar, which works out each end, and then through the schedule adder. FillSampleSchedule
 * defines the custom fields before adding any customer, because each customer writes its values
 * into the columns those definitions return.
 */
#include "sampleschedule.h"

#include "session/appsession.h"
#include "customers/customerphotos.h"
#include "customers/customfieldrules.h"
#include "customers/jpegpicture.h"
#include "data/layouts/namefit.h"
#include "data/services/recordservices.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace tw::examples {

namespace {

// Everything the Customer details page shows of a customer. The addresses
// are made up; the phone numbers are of the 555-01xx kind no line has, the
// e-mail domains the reserved example.com.
struct SampleCustomer {
    // AddSampleCustomer writes every member into a column as a std::string, so no member may be
    // null; an empty string leaves that column blank.
    const char* Last;
    const char* First;
    const char* Contact;
    const char* Address1;
    const char* Address2;
    const char* City;
    const char* State;
    const char* Postal;
    const char* Phone;
    const char* Fax;
    const char* Email;
    const char* Notes;
    // The values of the customer custom fields below, in their order.
    const char* Fields[3];
    // An alternate address (accounts, a second home), or none.
    const char* AltContact = "";
    // The alternate members default to empty, so entries without a second address can stop after
    // Fields.
    const char* AltAddress1 = "";
    const char* AltCity = "";
    const char* AltState = "";
    const char* AltPostal = "";
    const char* AltPhone = "";
    const char* AltEmail = "";
};

// The three customer custom fields, in the same order as Fields. FillSampleSchedule defines them
// in this order, so the columns it collects line up with Fields by index.
const char* const kCustomerFieldNames[] = {"Referred by", "Parking", "Access"};

// A house under a blue sky, drawn here so that the sample's photo is of our
// own making.
std::vector<std::uint8_t> HousePicture()
{
    // The picture is 160 by 120 pixels at three bytes (red, green, blue) a pixel, which makes
    // 57,600 bytes.
    customers::DecodedPicture p;
    p.Width = 160;
    p.Height = 120;
    p.Rgb.resize(static_cast<std::size_t>(p.Width * p.Height * 3));
    auto put = [&](int x, int y, int r, int g, int b) {
        // Pixels are stored row by row: pixel (x, y) starts at byte (y * 160 + x) * 3, so (2, 1)
        // is at byte 486. There is no bounds check, and every caller below keeps x within 0..159
        // and y within 0..119.
        std::uint8_t* px = &p.Rgb[static_cast<std::size_t>((y * p.Width + x) * 3)];
        px[0] = static_cast<std::uint8_t>(r);
        px[1] = static_cast<std::uint8_t>(g);
        px[2] = static_cast<std::uint8_t>(b);
    };
    // Right and bottom are exclusive: the box covers columns left..right-1 and rows top..bottom-1,
    // so box(0, 96, 160, 120, ...) fills the last 24 rows.
    auto box = [&](int left, int top, int right, int bottom, int r, int g, int b) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                put(x, y, r, g, b);
    };
    // The sky is painted over every pixel first and each later shape paints over it, so the
    // drawing order is the layering. Red runs from 120 to 239 and green from 170 to 229 down the
    // rows, both within a byte.
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x)
            put(x, y, 120 + y, 170 + y / 2, 235);  // sky, lighter towards the ground
    for (int y = 12; y < 32; ++y)
        for (int x = 120; x < 150; ++x)
            if ((x - 135) * (x - 135) + (y - 22) * (y - 22) < 90)
                put(x, y, 255, 214, 64);         // sun
    box(0, 96, p.Width, p.Height, 86, 150, 70);  // lawn
    // The walls reach row 97, over the top two lawn rows, so the house stands on the grass.
    box(38, 58, 122, 98, 236, 224, 196);         // walls
    for (int y = 26; y < 58; ++y) {              // roof
        // The half-width grows by 48/32 a row: 0 at row 26 (the peak, at x 80) up to 31 * 48 / 32
        // = 46 at row 57. The last row therefore spans x 34..126, a little wider than the walls at
        // 38..121.
        const int half = (y - 26) * 48 / 32;
        for (int x = 80 - half; x <= 80 + half; ++x)
            put(x, y, 150, 48, 40);
    }
    box(72, 74, 88, 98, 110, 70, 40);  // door
    box(46, 66, 64, 82, 90, 60, 40);   // window frames
    box(96, 66, 114, 82, 90, 60, 40);
    // Each pane sits two pixels inside its frame, which leaves a two-pixel border.
    box(48, 68, 62, 80, 170, 210, 240);  // panes
    box(98, 68, 112, 80, 170, 210, 240);
    // These encoded bytes are what AddSampleCustomer passes to CustomerPhotos::Save.
    return customers::EncodeJpeg(p, 85);
}

// Gathers the data module's customer, crew, chart and custom-field tables into the set that
// CustomFieldRules works on.
customers::CustomFieldTables CustomFieldTablesOf(data::TEstimateData& d)
{
    return customers::CustomFieldTables{
        .CustomersTable = d.CustomersTable,
        .CustomersTable2 = d.CustomersTable2,
        .CrewsTable = d.CrewsTable,
        .CrewsTable2 = d.CrewsTable2,
        .ChartsTable = d.ChartsTable,
        .ChartsTable2 = d.ChartsTable2,
        .CustomFieldsTable = d.CustomFieldsTable,
        .CustomFieldsTable2 = d.CustomFieldsTable2,
        .CustomFieldsTable3 = d.CustomFieldsTable3,
    };
}

// The customer with its details; its name as the schedule writes it
// ("Last, First"), which the data module keeps from the two parts.
std::string AddSampleCustomer(app::AppSession& session, const SampleCustomer& c,
                              const std::vector<std::string>& fieldColumns, bool photo)
{
    data::TEstimateData& d = session.Data();
    db::Table& customers = d.CustomersTable3;
    // The key is drawn from session.State.Keys for the CID column of this table. The photo at the
    // end is saved under the same key.
    const std::int32_t key = data::UniqueKeyValue(session.State.Keys, customers, "CID");
    const std::string name = data::CustomerNameOf("", c.Last, c.First);
    session.State.KeepNewCustomer = true;
    customers.append();
    // Each call writes one text column of the appended record; all calls go to the same row until
    // the post.
    auto text = [&](const char* field, const std::string& value) {
        customers.fieldByName(field).setAsString(value);
    };
    customers.fieldByName("CID").setAsInteger(key);
    text("NAME", name);
    text("LAST", c.Last);
    text("FIRST", c.First);
    text("CONTACT1", c.Contact);
    text("ADDR1", c.Address1);
    text("ADDR2", c.Address2);
    text("CITY", c.City);
    text("STATE", c.State);
    text("POSTAL", c.Postal);
    text("COUNTRY", "USA");
    text("PHONE1", c.Phone);
    text("FAX", c.Fax);
    text("EMAIL1", c.Email);
    text("CONTACT2", c.AltContact);
    text("ADDR3", c.AltAddress1);
    text("CITY2", c.AltCity);
    text("STATE2", c.AltState);
    text("POSTAL2", c.AltPostal);
    // The second country is filled only when there is an alternate city, so a customer without an
    // alternate address keeps COUNTRY2 blank like the other alternate columns.
    text("COUNTRY2", *c.AltCity ? "USA" : "");
    text("PHONE2", c.AltPhone);
    text("EMAIL2", c.AltEmail);
    text("NOTES", c.Notes);
    // The loop is bounded by both sizes: with fewer columns than Fields holds, the later values
    // are not written, and any extra columns get nothing.
    for (std::size_t i = 0; i < fieldColumns.size() && i < std::size(c.Fields); ++i)
        text(fieldColumns[i].c_str(), c.Fields[i]);
    // The four boolean columns are set to false on the new record.
    for (const char* mark : {"S1", "S3", "USEALT", "PHOTO"})
        customers.fieldByName(mark).setAsBoolean(false);
    // The record is posted before the other two customer tables are refreshed, so that they see
    // the new row.
    customers.post();
    for (db::Table* t : {&d.CustomersTable, &d.CustomersTable2})
        t->refresh();
    // The photo is saved after the post, under the record's key; the picture is drawn and encoded
    // anew on each call.
    if (photo) {
        customers::CustomerPhotos photos({d.CustomersTable, d.CustomersTable2, d.PhotosTable});
        photos.Save(key, false, HousePicture(), 0);
    }
    // The name is returned so the tasks can name the customer exactly as it was stored.
    return name;
}

}  // namespace

// Appends one row to CrewsTable4 with a fresh CREWID from the session's key store and the name as
// DESC. It posts the row, then refreshes the three other crew tables so they list the new
// resource. It returns the key that tasks are placed on.
std::int32_t AddSampleResource(app::AppSession& session, const std::string& name)
{
    data::TEstimateData& d = session.Data();
    db::Table& crews = d.CrewsTable4;
    const std::int32_t key = data::UniqueKeyValue(session.State.Keys, crews, "CREWID");
    session.State.KeepNewResource = true;
    crews.append();
    crews.fieldByName("CREWID").setAsInteger(key);
    crews.fieldByName("DESC").setAsString(name);
    crews.post();
    for (db::Table* t : {&d.CrewsTable, &d.CrewsTable2, &d.CrewsTable3})
        t->refresh();
    return key;
}

std::int32_t AddSampleTask(app::AppSession& session, std::int32_t resource, const SampleTask& task,
                           TDateTime* end)
{
    schedule::NewScheduleItem item;
    // The task key is drawn from the key store for the CHARTSID column of ChartsTable5.
    item.Key = data::UniqueKeyValue(session.State.Keys, session.Data().ChartsTable5, "CHARTSID");
    item.CustomerName = task.Customer;
    item.JobName = task.Job;
    item.Description = task.Description;
    item.Hours = task.Hours;
    // The end comes from the resource's calendar, worked out from the resource, task.Start and the
    // hours, rather than by plain addition.
    item.End = session.Calendars().ComputeTaskEnd(resource, item.Start, task.Start, task.Hours);
    // *end is written before the add, so it holds the worked-out end even when the add fails and 0
    // is returned.
    if (end != nullptr)
        *end = item.End;
    item.HourlyRate = 45;
    // The cost uses the fixed rate: 5 hours gives 45 * 5 = 225.
    item.TotalCost = 45.0 * task.Hours;
    item.JobStatus = 2;
    item.LengthUnit = 1;
    item.AddToTaskList = task.AddToTaskList;
    // The item does not carry the resource, so the resource is set on the session state before the
    // adder is called.
    session.State.CurrentResourceId = resource;
    // Returns the task's key on success and 0 when the adder refuses the task.
    return session.Adder().AddTaskToSchedule(item) ? item.Key : 0;
}

void FillSampleSchedule(app::AppSession& session, TDateTime monday)
{
    // The five crews' keys, indexed by the crew number that the task loop computes.
    const std::int32_t crews[] = {
        AddSampleResource(session, "Ann's crew"),   AddSampleResource(session, "Bob Carter"),
        AddSampleResource(session, "Electricians"), AddSampleResource(session, "Painters"),
        AddSampleResource(session, "Roofers"),
    };
    // There are nine customers, one for each job below and in the same order: job j belongs to
    // names[j].
    const SampleCustomer people[] = {
        {"Ames",
         "Helen",
         "Helen Ames",
         "14 Orchard Lane",
         "",
         "Millbrook",
         "NY",
         "12545",
         "(845) 555-0142",
         "",
         "helen.ames@example.com",
         "Side gate open on weekdays. Two dogs: keep the kitchen door shut.",
         {"Baker & Sons", "Driveway", "Side gate"}},
        {"Baker",
         "Tom",
         "Tom Baker, Baker & Sons",
         "Baker & Sons Bakery",
         "3 Market Street",
         "Millbrook",
         "NY",
         "12545",
         "(845) 555-0107",
         "(845) 555-0108",
         "tom@bakerandsons.example.com",
         "The shop opens at 6:00; the pavement in front of the door must be clear by then.",
         {"Yellow pages", "Market Street bays", "Back yard"},
         "Mary Baker (accounts)",
         "PO Box 88",
         "Millbrook",
         "NY",
         "12545",
         "(845) 555-0109",
         "accounts@bakerandsons.example.com"},
        {"Cole",
         "Priya",
         "Dr Priya Cole",
         "Cole Dental Practice",
         "210 Main Street, Suite 2",
         "Rhinebeck",
         "NY",
         "12572",
         "(845) 555-0163",
         "(845) 555-0164",
         "reception@coledental.example.com",
         "Closed on Wednesdays: noisy work in the waiting room then.",
         {"Helen Ames", "Rear car park", "Reception"}},
        {"Marsh",
         "Gwen",
         "Gwen Marsh, bursar, Dunmore School",
         "Dunmore School",
         "Hill Road",
         "Red Hook",
         "NY",
         "12571",
         "(845) 555-0120",
         "(845) 555-0121",
         "bursar@dunmore.example.org",
         "Roof work only in the school holidays or after 16:00. Sign in at the office.",
         {"Tender", "Staff car park", "Office"}},
        {"Ellis",
         "Robert",
         "Robert Ellis, Ellis Hotel",
         "Ellis Hotel",
         "1 Quay Street",
         "Kingston",
         "NY",
         "12401",
         "(845) 555-0185",
         "(845) 555-0186",
         "manager@ellishotel.example.com",
         "Rooms 1 to 4 are closed to guests for the job; use the service lift.",
         {"Cole Dental", "Loading bay", "Night porter"},
         "Susan Ellis",
         "22 River View",
         "Kingston",
         "NY",
         "12401",
         "(845) 555-0187",
         "susan.ellis@example.com"},
        {"Fenwick",
         "Sarah",
         "Sarah Fenwick",
         "Fenwick Farm",
         "County Road 9",
         "Stanfordville",
         "NY",
         "12581",
         "(845) 555-0131",
         "",
         "sarah@fenwickfarm.example.com",
         "Livestock in the yard: close every gate behind you.",
         {"Farm show", "Yard", "Farm gate"}},
        {"Grant",
         "Oliver",
         "Oliver Grant",
         "Grant House",
         "7 Elm Avenue",
         "Millbrook",
         "NY",
         "12545",
         "(845) 555-0176",
         "",
         "oliver.grant@example.com",
         "Wants the new porch stained to match the door.",
         {"Tom Baker", "Street", "Front door"}},
        {"Hale",
         "Diane",
         "Diane Hale, office manager",
         "Hale Offices",
         "40 Bridge Street, Floor 2",
         "Poughkeepsie",
         "NY",
         "12601",
         "(845) 555-0153",
         "(845) 555-0154",
         "diane.hale@haleoffices.example.com",
         "Staff work on floor 3 during the job; noisy work before 9:00 or after 17:00.",
         {"Website", "Garage, level B", "Security desk"}},
        {"Irwin",
         "Margaret",
         "Margaret Irwin",
         "Irwin Cottage",
         "Mill Lane",
         "Clinton Corners",
         "NY",
         "12514",
         "(845) 555-0198",
         "",
         "m.irwin@example.com",
         "Away until the 20th; her son Peter has the key.",
         {"Gwen Marsh", "Lane", "Key with Peter Irwin"},
         "Peter Irwin",
         "5 Station Road",
         "Millbrook",
         "NY",
         "12545",
         "(845) 555-0199",
         "peter.irwin@example.com"},
    };
    // Three custom fields of customers, on the columns their definitions get.
    customers::CustomFieldRules rules(CustomFieldTablesOf(session.Data()), session.State);
    // Each field is defined and the definitions are then searched for its name, to learn which
    // column it got. When each name matches once, the vector holds one column per field in the
    // order of kCustomerFieldNames.
    std::vector<std::string> fieldColumns;
    for (const char* field : kCustomerFieldNames) {
        rules.DefineCustomField(customers::kCustomerFields, "", field);
        for (const customers::CustomFieldDefinition& d : rules.Definitions(customers::kCustomerFields))
            if (d.Name == customers::CustomFieldNameText(field))
                fieldColumns.push_back(d.Column);
    }
    std::vector<std::string> names;
    // names.empty() is true only on the first call, so only the first customer gets the house
    // photo.
    for (const SampleCustomer& person : people)
        names.push_back(AddSampleCustomer(session, person, fieldColumns, names.empty()));

    // Nine jobs of four tasks each, 36 tasks in all; job j is for customer j.
    const struct {
        const char* job;
        const char* tasks[4];
    } jobs[] = {
        {"Kitchen refit", {"Strip out", "First fix wiring", "Fit units", "Paint walls"}},
        {"Shop front", {"Scaffold", "Replace fascia", "Sign wiring", "Repaint front"}},
        {"Waiting room", {"Move furniture", "Lighting", "Ceiling repair", "Paint"}},
        {"Gym roof", {"Survey", "Strip felt", "New membrane", "Gutters"}},
        {"Rooms 1-4", {"Protect floors", "Sockets", "Decorate", "Snagging"}},
        {"Barn", {"Clear barn", "Roof sheets", "Outdoor lights", "Doors"}},
        {"Porch", {"Demolish porch", "Footings", "Lantern", "Stain timber"}},
        {"Floor 2", {"Partitions", "Data points", "Ceiling tiles", "Paint"}},
        {"Re-roof", {"Scaffold", "Strip slates", "Battens", "Slating"}},
    };
    // Jobs begin on the working days of the first week and a half; a task
    // waits for the one before it in its job and for its resource.
    TDateTime crewFree[5] = {};
    // n counts tasks across all jobs (n = 4j + i) and drives both the crew and the hours.
    int n = 0;
    for (int j = 0; j < static_cast<int>(std::size(jobs)); ++j) {
        // Jobs 0..4 start on days 0..4 (Monday to Friday); jobs 5..8 start on days 7..10, from the
        // next Monday to Thursday.
        const int day = j % 5 + (j >= 5 ? 7 : 0);
        // The date adds whole days, so adding 8.0 / 24 puts the job's earliest start at 8:00 on
        // its day.
        TDateTime ready = monday + day + 8.0 / 24;
        for (int i = 0; i < 4; ++i, ++n) {
            // With n = 4j + i this is (4j + 2i) % 5, so job 0's four tasks go to crews 0, 2, 4 and
            // 1.
            const int crew = (n + i) % 5;
            // Hours run from 2 to 10: n = 0, 1, 2 and 3 give 2, 9, 7 and 5.
            const float hours = static_cast<float>(2 + (n * 7) % 9);
            // A task starts at the later of its job's last end and its crew's next free time.
            // crewFree starts at 0, so a crew's first task starts at ready.
            TDateTime end = 0;
            AddSampleTask(session, crews[crew],
                          {names[static_cast<std::size_t>(j)], jobs[j].job, jobs[j].tasks[i],
                           std::max(ready, crewFree[crew]), hours},
                          &end);
            // The end both frees the crew and becomes the earliest start of the job's next task.
            // This keeps each job's tasks in sequence and keeps each crew's tasks apart.
            ready = crewFree[crew] = end;
        }
    }
}

}  // namespace tw::examples
