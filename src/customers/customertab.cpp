/*
 * Implements the windowless Customer details tab over the data module's cursors, mostly the
 * current customer of CustomersTable. Every move of that cursor (navigator, keys, insert, delete,
 * lookup) runs between Scrolling.BeforeScroll and AfterScroll for the customers view, then asks
 * the view to show the customer again, so the data module's handlers see each move once. Writes
 * are skipped in a read-only copy via state_.ReadOnlyCopy. proposedCid_ links InsertCustomer to
 * ProposedNamesToDrop and DropUnnamedNewCustomer: only the customer made last can have its
 * proposed names dropped or be removed unnamed.
 */
#include "customers/customertab.h"

#include <QString>

#include <string_view>
#include <utility>

#include "data/layouts/namefit.h"
#include "data/services/busyscopes.h"
#include "customers/fieldtext.h"
#include "data/services/recordservices.h"
#include "data/textroutines.h"
#include "platform/db/fileio.h"
#include "schedule/sync/newrecordnote.h"

namespace tw::customers {

namespace {

// The names a new customer is proposed with.
constexpr const char* kProposedLast = "Customer";
// ProposedNamesToDrop and DropUnnamedNewCustomer compare trimmed text against these two strings,
// so changing them changes which customers count as still unnamed.
constexpr const char* kProposedFirst = "New";

}  // namespace

// Built once, on the first call, and returned by reference for the rest of the run; only STATE,
// POSTAL and their alternates are marked UpperCase.
const std::vector<CustomerEditField>& CustomerEditFields()
{
    static const std::vector<CustomerEditField> fields = {
        {"DBEdit1", "LAST", false},      {"DBEdit31", "FIRST", false}, {"DBEdit2", "CONTACT1", false},
        {"DBEdit4", "ADDR1", false},     {"DBEdit7", "ADDR2", false},  {"DBEdit8", "CITY", false},
        {"DBEdit9", "STATE", true},      {"DBEdit10", "POSTAL", true}, {"DBEdit29", "COUNTRY", false},
        {"DBEdit5", "PHONE1", false},    {"DBEdit12", "FAX", false},   {"DBEdit13", "EMAIL1", false},
        {"DBEdit3", "CONTACT2", false},  {"DBEdit23", "ADDR3", false}, {"DBEdit25", "ADDR4", false},
        {"DBEdit26", "CITY2", false},    {"DBEdit27", "STATE2", true}, {"DBEdit28", "POSTAL2", true},
        {"DBEdit30", "COUNTRY2", false}, {"DBEdit6", "PHONE2", false}, {"DBEdit24", "FAX2", false},
        {"DBEdit14", "EMAIL2", false},
    };
    return fields;
}

// The tables struct holds references, so the data module's cursors must outlive the tab; Photos
// works over the two customer cursors and PhotosTable.
CustomerTab::CustomerTab(const CustomerTabTables& tables, CustomerTabView& view, data::MainScreenState& state,
                         data::UserInterface& ui)
    : Photos({tables.CustomersTable, tables.CustomersTable2, tables.PhotosTable}),
      t_(tables),
      view_(view),
      state_(state),
      ui_(ui)
{}

bool CustomerTab::HasCustomer()
{
    return HasRecord(t_.CustomersTable);
}

std::int32_t CustomerTab::CurrentCustomerId()
{
    // Zero means no record here, which is also the "no proposed customer" value of proposedCid_.
    return HasCustomer() ? t_.CustomersTable.fieldByName("CID").asInteger() : 0;
}

std::string CustomerTab::FieldText(const char* field)
{
    if (!HasCustomer())
        return {};
    return t_.CustomersTable.fieldByName(field).asString();
}

// The check order matters. A moved cursor gives false; a read-only copy gives true without
// writing. Logical fields take "T" as true and any other text as false. Unchanged values are not
// put into edit, so no post is made. Non-memo text goes through CutToWidth with the field's width;
// memo text is stored whole.
bool CustomerTab::WriteField(std::int32_t loadedCid, const char* field, const std::string& text)
{
    if (!HasCustomer() || CurrentCustomerId() != loadedCid)
        return false;
    if (state_.ReadOnlyCopy)
        return true;
    db::Table& t = t_.CustomersTable;
    db::Field f = t.fieldByName(field);
    if (f.type() == db::FieldType::Logical) {
        const bool value = text == "T";
        if (f.asBoolean() == value)
            return true;
        t.edit();
        f.setAsBoolean(value);
    } else {
        if (f.asString() == text)
            return true;
        t.edit();
        const auto width = static_cast<std::size_t>(f.def().width);
        f.setAsString(f.type() == db::FieldType::Memo ? text : CutToWidth(text, width));
    }
    t.post();
    return true;
}

// False when nothing can be written or LAST is blank; otherwise the stored NAME is compared with
// what CustomerNameOf builds from it and the current LAST and FIRST.
bool CustomerTab::NameBehind()
{
    if (!HasCustomer() || state_.ReadOnlyCopy)
        return false;
    db::Table& t = t_.CustomersTable;
    const std::string last = t.fieldByName("LAST").asString();
    if (data::TrimBlanks(last).empty())
        return false;
    const std::string name = t.fieldByName("NAME").asString();
    return data::CustomerNameOf(name, last, t.fieldByName("FIRST").asString()) != name;
}

// Called between append and post; the key and the proposed names are set, and every flag starts
// false.
void CustomerTab::FillNewCustomer(db::Table& t, std::int32_t cid)
{
    t.fieldByName("CID").setAsInteger(cid);
    t.fieldByName("FIRST").setAsString(kProposedFirst);
    t.fieldByName("LAST").setAsString(kProposedLast);
    t.fieldByName("S1").setAsBoolean(false);
    t.fieldByName("S3").setAsBoolean(false);
    t.fieldByName("USEALT").setAsBoolean(false);
    t.fieldByName("LISTID").setAsString("");
    t.fieldByName("PHOTO").setAsBoolean(false);
}

// The restriction is applied to the other views before the labels, photo and record are shown for
// the new customer.
void CustomerTab::AfterInsert()
{
    view_.ApplyCustomerQuery();
    view_.SetWindowCaption("Enter new customer info");
    view_.SetJobsLabel("No jobs");
    view_.SetTasksLabel("No tasks");
    view_.SetCustomersLabel("All customers");
    view_.ShowCustomerPhoto();
    view_.ShowCustomer();
}

// BeforeScroll runs before the append. If key generation, the note or the post throws, a pending
// append is cancelled and the error rethrown, and AfterScroll and AfterInsert do not run.
bool CustomerTab::InsertCustomer()
{
    if (state_.ReadOnlyCopy || !state_.TablesOpen)
        return false;
    db::Table& t = t_.CustomersTable;
    t_.Scrolling.BeforeScroll(data::ScrolledView::Customers);
    {
        data::BusyScope busy(state_);
        try {
            const std::int32_t cid = data::UniqueKeyValue(state_.Keys, t_.CustomersTable3, "CID");
            t.append();
            FillNewCustomer(t, cid);
            // Noted before it is stored: a run that ends before the user
            // names the customer leaves no "Customer, New" behind (the next
            // start takes it, unless something of the user's is in it).
            schedule::NewRecordMark mark{schedule::NewRecordKind::Customer, cid, {}};
            // The note records each non-memo edit field with the value just filled in; NOTES is
            // added on its own, empty.
            for (const CustomerEditField& f : CustomerEditFields())
                if (t.fieldByName(f.Field).type() != db::FieldType::Memo)
                    mark.Proposed.emplace_back(f.Field, t.fieldByName(f.Field).asString());
            mark.Proposed.emplace_back("NOTES", "");
            schedule::NoteNewRecord(WorkingFolder(), mark);
            t.post();
            proposedCid_ = cid;
            // Puts the cursor back on the new record by its key after the post.
            t.locate("CID", db::Value(static_cast<double>(cid)));
        } catch (...) {
            if (t.state() != db::Table::State::Browse)
                t.cancel();
            throw;
        }
    }
    state_.KeepNewCustomer = true;
    t_.Scrolling.AfterScroll(data::ScrolledView::Customers);
    AfterInsert();
    return true;
}

// Only for the customer InsertCustomer made last. Example: last "Acme Ltd", first "New" gives
// DropFirst. Last "Customer", first "Ann" gives DropLast with Name built from "Ann" alone. Both
// fields still proposed, or both the user's, drop nothing. A blank user field drops nothing
// either.
CustomerTab::ProposedNames CustomerTab::ProposedNamesToDrop(std::int32_t cid, const std::string& last,
                                                            const std::string& first) const
{
    ProposedNames drop;
    if (cid == 0 || cid != proposedCid_)
        return drop;
    const std::string l = data::TrimBlanks(last), f = data::TrimBlanks(first);
    const bool lastProposed = l == kProposedLast, firstProposed = f == kProposedFirst;
    drop.DropFirst = firstProposed && !lastProposed && !l.empty();
    drop.DropLast = lastProposed && !firstProposed && !f.empty();
    if (drop.DropLast)
        drop.Name = data::CustomerNameOf("", "", f);
    return drop;
}

// The whole name is "Last, First", or whichever of the two is not blank; when CustomerNameOf's
// result differs from it, the text reports the NAME width from customers.dbf and the kept name.
std::string CustomerTab::NameCutText(const std::string& last, const std::string& first)
{
    const std::string l = data::TrimBlanks(last), f = data::TrimBlanks(first);
    const std::string whole = l.empty() ? f : f.empty() ? l : l + ", " + f;
    const std::string kept = data::CustomerNameOf("", l, f);
    if (kept == whole)
        return {};
    return "The customer's name keeps its first " + std::to_string(data::CharFieldWidth("customers.dbf", "NAME"))
        + " characters: \"" + kept + "\"";
}

bool CustomerTab::DeleteCustomer()
{
    if (state_.ReadOnlyCopy || !HasCustomer())
        return false;
    // Read as a float because the locates below take a double value.
    const double cid = t_.CustomersTable.fieldByName("CID").asFloat();
    db::Table& charts = t_.ChartsTable2;
    // Only an open schedule can refuse the delete; with ChartsTable2 closed the customer goes
    // without this check.
    if (charts.active() && charts.locate("CID", db::Value(cid))) {
        ui_.ShowMessage("Cannot delete a customer with a scheduled task", "Tarnwick",
                        data::MessageIcon::Stop);
        return false;
    }
    db::Table& jobs = t_.JobsTable2;
    if (!jobs.active())
        jobs.open();
    // Each locate finds the next remaining job of the customer until none is left; JobsTable2 is
    // opened first if needed.
    while (jobs.locate("CID", db::Value(cid)))
        jobs.deleteRecord();
    if (t_.JobsTable.active())
        t_.JobsTable.refresh();
    // Only the customer's own removal is wrapped in the scroll handlers; the job deletions happen
    // on the other cursor.
    t_.Scrolling.BeforeScroll(data::ScrolledView::Customers);
    t_.CustomersTable.deleteRecord();
    t_.CustomersTable.refresh();
    t_.Scrolling.AfterScroll(data::ScrolledView::Customers);
    view_.ShowCustomer();
    return true;
}

// Every edit field must trim to its proposed value (LAST and FIRST to the two names, the rest to
// empty), and NOTES must be blank, or the customer is kept.
bool CustomerTab::DropUnnamedNewCustomer()
{
    if (state_.ReadOnlyCopy || !HasCustomer() || proposedCid_ == 0 || CurrentCustomerId() != proposedCid_)
        return false;
    db::Table& t = t_.CustomersTable;
    for (const CustomerEditField& f : CustomerEditFields()) {
        const std::string text = data::TrimBlanks(t.fieldByName(f.Field).asString());
        const std::string_view proposed = std::string_view(f.Field) == "LAST" ? kProposedLast
            : std::string_view(f.Field) == "FIRST"                           ? kProposedFirst
                                                                              : "";
        if (text != proposed)
            return false;
    }
    if (!data::TrimBlanks(t.fieldByName("NOTES").asString()).empty())
        return false;
    // Cleared before the delete, so a customer the schedule keeps is no longer treated as the
    // proposed one; the note is forgotten only when the delete went through.
    const std::int32_t cid = std::exchange(proposedCid_, 0);
    if (!DeleteCustomer())
        return false;
    schedule::ForgetNewRecord(WorkingFolder(), schedule::NewRecordKind::Customer, cid);
    return true;
}

// Empty when the working schedule is not open.
std::string CustomerTab::WorkingFolder() const
{
    return t_.ChartsTable2.active() ? db::FolderOf(t_.ChartsTable2.filePath()) : std::string();
}

// With Next at the end, next() leaves the cursor at eof, and last() puts it back on the final
// record. Insert and Delete reaching here move nothing but still run the handlers and show the
// customer.
void CustomerTab::Move(NavigatorAction action)
{
    db::Table& t = t_.CustomersTable;
    if (!t.active())
        return;
    t_.Scrolling.BeforeScroll(data::ScrolledView::Customers);
    switch (action) {
    case NavigatorAction::First: t.first(); break;
    case NavigatorAction::Prior: t.prior(); break;
    case NavigatorAction::Next:
        t.next();
        if (t.eof())
            t.last();
        break;
    case NavigatorAction::Last: t.last(); break;
    default: break;
    }
    t_.Scrolling.AfterScroll(data::ScrolledView::Customers);
    view_.ShowCustomer();
}

// Insert and Delete go to the tab's own checked versions; their results are not used here.
void CustomerTab::NavigatorClick(NavigatorAction action)
{
    switch (action) {
    case NavigatorAction::Insert: InsertCustomer(); break;
    case NavigatorAction::Delete: DeleteCustomer(); break;
    default: Move(action); break;
    }
}

// The arrows are swallowed without moving the cursor, so the grid does not scroll the customer
// away; any other key, or any key while the tab is hidden, is left to its control.
bool CustomerTab::HandleKey(TabKey key, bool customerTabShowing)
{
    if (!customerTabShowing)
        return false;
    switch (key) {
    case TabKey::PageDown: Move(NavigatorAction::Next); return true;
    case TabKey::PageUp: Move(NavigatorAction::Prior); return true;
    case TabKey::ArrowUp:
    case TabKey::ArrowDown: return true;
    case TabKey::Insert:
        // Taken even in a read-only copy, where it adds nothing.
        InsertCustomer();
        return true;
    default: return false;
    }
}

// Both names are swapped in one edit and post; the values are not cut to width here as WriteField
// does.
void CustomerTab::ReverseClick()
{
    if (state_.ReadOnlyCopy || !HasCustomer())
        return;
    db::Table& t = t_.CustomersTable;
    const std::string first = t.fieldByName("FIRST").asString();
    const std::string last = t.fieldByName("LAST").asString();
    t.edit();
    t.fieldByName("FIRST").setAsString(last);
    t.fieldByName("LAST").setAsString(first);
    t.post();
    t.refresh();
    view_.ShowCustomer();
}

// The alternate fields are overwritten with the trimmed main ones, blanks included.
void CustomerTab::CopyClick()
{
    if (state_.ReadOnlyCopy || !HasCustomer())
        return;
    static const char* const kPairs[][2] = {
        {"ADDR1", "ADDR3"},  {"ADDR2", "ADDR4"},    {"CITY", "CITY2"},
        {"STATE", "STATE2"}, {"POSTAL", "POSTAL2"}, {"PHONE1", "PHONE2"},
        {"FAX", "FAX2"},     {"EMAIL1", "EMAIL2"},  {"COUNTRY", "COUNTRY2"},
    };
    db::Table& t = t_.CustomersTable;
    t.edit();
    for (const auto& pair : kPairs)
        t.fieldByName(pair[1]).setAsString(data::TrimBlanks(t.fieldByName(pair[0]).asString()));
    t.post();
    t.refresh();
    view_.ShowCustomer();
}

// Posts only on a change, but the photo is shown again either way, since the contact in use
// decides its caption and picture.
void CustomerTab::UseAltClick(bool checked)
{
    if (state_.ReadOnlyCopy || !HasCustomer())
        return;
    db::Table& t = t_.CustomersTable;
    if (t.fieldByName("USEALT").asBoolean() != checked) {
        t.edit();
        t.fieldByName("USEALT").setAsBoolean(checked);
        t.post();
    }
    view_.ShowCustomerPhoto();
}

// Two passes over the name order. The first looks for a NAME beginning with the typed text. The
// second looks for a trimmed LAST exactly as long as its field that the typed text begins with,
// the case of a long name that LAST kept only the start of. Both ignore case.
bool CustomerTab::LocateCustNameClick(const std::string& text)
{
    db::Table& t = t_.CustomersTable;
    const QString prefix = QString::fromStdString(text);
    if (t.active() && !prefix.isEmpty()) {
        // Put back as it stood (at the end of the list too), so that the
        // scroll handlers see the move from the customer the user was on.
        const db::Table::Position was = t.position();
        // The name order is the view's index, so the first hit in it is the
        // first name in alphabetical order. A name typed whole that Last
        // name kept only the start of (it takes its field's width and says
        // so) finds the customer by that start: a company's full name found
        // nothing.
        const int lastWidth = data::CharFieldWidth("customers.dbf", "LAST");
        const auto matches = [&](bool byFullLast) {
            if (!byFullLast)
                return QString::fromStdString(t.fieldByName("NAME").asString())
                    .startsWith(prefix, Qt::CaseInsensitive);
            const QString last = QString::fromStdString(t.fieldByName("LAST").asString()).trimmed();
            return last.size() == lastWidth && prefix.startsWith(last, Qt::CaseInsensitive);
        };
        for (const bool byFullLast : {false, true}) {
            for (t.first(); !t.eof(); t.next()) {
                if (matches(byFullLast)) {
                    const std::uint32_t found = t.recNo();
                    // The old position comes back before BeforeScroll, so the handlers see a move
                    // from where the user was, not from the end of the scan.
                    t.setPosition(was);
                    t_.Scrolling.BeforeScroll(data::ScrolledView::Customers);
                    t.goTo(found);
                    t_.Scrolling.AfterScroll(data::ScrolledView::Customers);
                    view_.ShowCustomer();
                    return true;
                }
            }
        }
        // No match, or an inactive table or empty text, leaves the cursor where it was and shows
        // the warning.
        t.setPosition(was);
    }
    ui_.ShowMessage("Customer name not found- try shortening entered name", "Tarnwick",
                    data::MessageIcon::Warning);
    return false;
}

// Only records whose S1 differs are put into edit and posted; both customer cursors are refreshed
// afterwards so the current record shows the new marks.
void CustomerTab::MarkAll(bool inactive)
{
    if (state_.ReadOnlyCopy)
        return;
    {
        data::BusyScope cursor(ui_);
        // The list would empty out under the user when every customer turned
        // inactive while only active ones are shown.
        if (RestrictCustomer)
            RestrictCustomerClick(false);
        data::BusyScope busy(state_);
        db::Table& t = t_.CustomersTable2;
        if (!t.active())
            t.open();
        for (t.first(); !t.eof(); t.next()) {
            if (t.fieldByName("S1").asBoolean() == inactive)
                continue;
            t.edit();
            t.fieldByName("S1").setAsBoolean(inactive);
            t.post();
        }
        t.refresh();
        t_.CustomersTable.refresh();
    }
    view_.ShowCustomer();
}

// The flag is set even while the tables are closed; the filter is rebuilt only when they are open.
void CustomerTab::RestrictCustomerClick(bool restrict)
{
    RestrictCustomer = restrict;
    if (!state_.TablesOpen)
        return;
    {
        data::BusyScope busy(state_);
        db::Table& t = t_.CustomersTable;
        const std::int32_t cid = CurrentCustomerId();
        if (t.active())
            t.refresh();
        // The filter is changed with the cursor closed and takes effect when it reopens; "NOT S1"
        // hides the inactive customers.
        t.close();
        t.setFiltered(false);
        if (restrict) {
            view_.SetCustomersLabel("All active customers");
            t.setFilter("NOT S1");
            t.setFiltered(true);
        } else {
            view_.SetCustomersLabel("All customers");
        }
        t.open();
        // The customer the user was on is looked up again by its key; a zero key means there was
        // none.
        if (cid)
            t.locate("CID", db::Value(static_cast<double>(cid)));
        view_.ApplyCustomerQuery();
    }
    view_.ShowCustomer();
    view_.ShowCustomerPhoto();
}

// Empty content when there is no customer, PHOTO is false, or no stored photo record exists.
// Otherwise the caption, bytes and scale all come from the same contact, the alternate one when
// USEALT is set.
PhotoPanelContent CustomerTab::CurrentPhoto()
{
    PhotoPanelContent content;
    if (!HasCustomer())
        return content;
    db::Table& t = t_.CustomersTable;
    const bool alt = t.fieldByName("USEALT").asBoolean();
    const bool hasPhoto = t.fieldByName("PHOTO").asBoolean();
    const StoredPhotos photos = Photos.Load(t.fieldByName("CID").asInteger());
    if (!photos.HasRecord || !hasPhoto)
        return content;
    content.Caption = data::TrimBlanks(t.fieldByName(alt ? "CONTACT2" : "CONTACT1").asString());
    content.Bytes = photos.Image(alt);
    content.Scale = photos.Scale(alt);
    return content;
}

// Scale keeps its default of 3 when the customer's PHOTO flag is false; the photos are loaded only
// when it is set.
CustomerTab::PhotoChoice CustomerTab::PhotoDoubleClick()
{
    PhotoChoice choice;
    if (!HasCustomer())
        return choice;
    db::Table& t = t_.CustomersTable;
    choice.Cid = t.fieldByName("CID").asInteger();
    choice.Photo2 = t.fieldByName("USEALT").asBoolean();
    if (t.fieldByName("PHOTO").asBoolean())
        choice.Scale = Photos.Load(choice.Cid).Scale(choice.Photo2);
    return choice;
}

}  // namespace tw::customers
