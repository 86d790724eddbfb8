// The start's part in a new row left unnamed by a run that ended unasked:
// the record noted goes when it is still as the program made it and nothing
// names it; what another workstation did to it meanwhile keeps it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "schedule/sync/newrecordnote.h"
#include "workstation.h"

namespace tw::schedule::test {
namespace {

// Refreshes the cursor, appends, lets `fill` set the fields and posts them; the record is stored
// only by the post.
void Append(db::Table& t, const std::function<void(db::Table&)>& fill)
{
    t.refresh();
    t.append();
    fill(t);
    t.post();
}

// True when, after a refresh, the cursor locates a record whose `key` field equals `value`, passed
// as a double Value.
bool Holds(db::Table& t, const char* key, std::int32_t value)
{
    t.refresh();
    return t.locate(key, db::Value(static_cast<double>(value)));
}

// Each case: desk A notes and stores a new record, desk B on the same shared folder acts or not,
// and after A restarts, DropLeftNewRecords must keep the record exactly when B's act touched or
// used it.
TEST(NewRecordNote, AStartTakesOnlyAnUntouchedUnusedNewRecordAway)
{
    struct Case {
        const char* what;
        NewRecordKind kind;
        // What the other workstation did meanwhile, on its own cursors.
        std::function<void(Workstation&)> meanwhile;
        // Whether the record with the noted key is still found after the restart.
        bool kept;
    };
    const Case cases[] = {
        {"a job left as made", NewRecordKind::Job, [](Workstation&) {}, false},
        {"a job the other desk named", NewRecordKind::Job,
         [](Workstation& b) {
             // An ASSERT inside this lambda only returns from the lambda; the
             // ASSERT_NO_FATAL_FAILURE around the call is what stops the case.
             ASSERT_TRUE(Holds(b.JobsTable2, "JID", 70));
             b.JobsTable2.edit();
             b.JobsTable2.fieldByName("DESC").setAsString("Shed roof");
             b.JobsTable2.post();
         },
         true},
        {"a job the other desk gave a task", NewRecordKind::Job,
         [](Workstation& b) {
             // A schedule item linked to job 70 through JID uses the job without changing the
             // job's own record.
             Append(b.IChartsTable, [](db::Table& t) {
                 WriteItem(t, Item(900, "Felt"));
                 t.fieldByName("JID").setAsInteger(70);
             });
         },
         true},
        {"a resource left as made", NewRecordKind::Resource, [](Workstation&) {}, false},
        {"a resource the other desk assigned", NewRecordKind::Resource,
         [](Workstation& b) {
             // No item 901 is written, so this assignment row alone is what keeps resource 80.
             Append(b.ICrewsTable, [](db::Table& t) {
                 t.fieldByName("CREWID").setAsInteger(80);
                 t.fieldByName("CHARTSID").setAsInteger(901);
             });
         },
         true},
        {"a customer left as made", NewRecordKind::Customer, [](Workstation&) {}, false},
        {"a customer with a phone typed", NewRecordKind::Customer,
         [](Workstation& b) {
             // PHONE1 was noted empty, so typing a phone makes customer 90 differ from the note.
             ASSERT_TRUE(Holds(b.CustomersTable2, "CID", 90));
             b.CustomersTable2.edit();
             b.CustomersTable2.fieldByName("PHONE1").setAsString("555-0100");
             b.CustomersTable2.post();
         },
         true},
        {"a customer the other desk gave a job", NewRecordKind::Customer,
         [](Workstation& b) {
             // Job 71 pointing at customer 90 uses the customer while leaving its record as desk A
             // made it.
             Append(b.JobsTable2, [](db::Table& t) {
                 t.fieldByName("JID").setAsInteger(71);
                 t.fieldByName("CID").setAsInteger(90);
                 t.fieldByName("DESC").setAsString("Porch");
             });
         },
         true},
    };
    // Fresh workstations for each case, so no note or record carries into the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OneWorkstation a;
        // Shares desk A's shared folder and stands for desk B.
        OneWorkstation other(a.shared.path());
        Workstation& w = *a.ws;
        // Desk A's "+": noted, then stored with the proposed name.
        NewRecordMark mark;
        mark.Kind = c.kind;
        db::Table* table = nullptr;
        const char* key = "";
        if (c.kind == NewRecordKind::Job) {
            // The note is written before the record is appended, the order a real "+" keeps.
            mark = {c.kind, 70, {{"DESC", "Ames job 2"}}};
            NoteNewRecord(a.prog.path(), mark);
            Append(w.JobsTable2, [](db::Table& t) {
                t.fieldByName("JID").setAsInteger(70);
                t.fieldByName("CID").setAsInteger(5);
                t.fieldByName("DESC").setAsString("Ames job 2");
            });
            table = &w.JobsTable2;
            key = "JID";
        } else if (c.kind == NewRecordKind::Resource) {
            mark = {c.kind, 80, {{"DESC", "New resource"}}};
            NoteNewRecord(a.prog.path(), mark);
            Append(w.CrewsTable2, [](db::Table& t) {
                t.fieldByName("CREWID").setAsInteger(80);
                t.fieldByName("DESC").setAsString("New resource");
            });
            table = &w.CrewsTable2;
            key = "CREWID";
        } else {
            // PHONE1 and NOTES are noted empty; NAME is set on the record but not in the note.
            mark = {c.kind, 90, {{"LAST", "Customer"}, {"FIRST", "New"}, {"PHONE1", ""}, {"NOTES", ""}}};
            NoteNewRecord(a.prog.path(), mark);
            Append(w.CustomersTable2, [](db::Table& t) {
                t.fieldByName("CID").setAsInteger(90);
                t.fieldByName("LAST").setAsString("Customer");
                t.fieldByName("FIRST").setAsString("New");
                t.fieldByName("NAME").setAsString("Customer, New");
            });
            table = &w.CustomersTable2;
            key = "CID";
        }
        // Desk A is killed here; desk B works on.
        ASSERT_NO_FATAL_FAILURE(c.meanwhile(*other.ws));

        // Desk A starts again.
        Workstation again(a.prog.path(), a.shared.path());
        // Runs on the restarted workstation before the check reads anything.
        DropLeftNewRecords(again.tables, again.sync);
        // Looks through desk A's old cursor; Holds refreshes it first, so it sees what the restart
        // left.
        EXPECT_EQ(Holds(*table, key, mark.Key), c.kept);
        // The note reads back empty whether the record was dropped or kept.
        EXPECT_TRUE(ReadNewRecordNote(a.prog.path()).empty()) << "the note goes";
        // Neither dropping nor keeping shows the user a message.
        EXPECT_TRUE(again.ui.Messages.empty());
    }
}

// A note cut short (the run ended while it was written) is read as none: the
// record stays, as it would have without the note.
TEST(NewRecordNote, ANoteThatDoesNotReadWholeTakesNothing)
{
    OneWorkstation a;
    NoteNewRecord(a.prog.path(), {NewRecordKind::Resource, 80, {{"DESC", "New resource"}}});
    Append(a.ws->CrewsTable2, [](db::Table& t) {
        t.fieldByName("CREWID").setAsInteger(80);
        t.fieldByName("DESC").setAsString("New resource");
    });
    const std::string path = NewRecordNotePath(a.prog.path());
    // Opened only to measure the note: seeking to the end and taking ftell gives its length in
    // bytes, so a 60-byte note is cut to 56.
    std::FILE* f = std::fopen(path.c_str(), "r+");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    // Cutting the last 4 bytes removes the closing "end\n", the line that marks the note as
    // written whole.
    ASSERT_EQ(::truncate(path.c_str(), size - 4), 0);  // "end\n" gone

    Workstation again(a.prog.path(), a.shared.path());
    DropLeftNewRecords(again.tables, again.sync);
    // With the note unreadable nothing is dropped, so resource 80 stays.
    EXPECT_TRUE(Holds(again.CrewsTable2, "CREWID", 80));
}

}  // namespace
}  // namespace tw::schedule::test
