/*
 * Exercises the work calendar tab against real calendar and holiday tables, with a fixture that is
 * itself the schedule the tab saves through. The fixture pins the locale and builds the tables,
 * screen state, holiday list and recording interface before the tab. It overrides SaveCalendar to
 * return a set clash or count a recomputation. Tests show a calendar, edit the returned controls,
 * press Save, and then read back the stored record, the three status bar slots and any message
 * boxes. A forked process plays a second workstation, so its write shares no cached record with
 * the tab.
 */
#include "schedule/workcalendartab/workcalendartab.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "calendartables.h"
#include "platform/datetime/localetexts.h"
#include "schedule/sync/calendarrecordio.h"
#include "support/recordinguserinterface.h"

namespace tw::schedule {
namespace {

using Messages = std::vector<data::RecordingUserInterface::Message>;

// Derives from CalendarSchedule so that the tab, built with *this, hands each save to the
// SaveCalendar override below; tests steer that path through clash and read it back through
// recomputations.
class WorkCalendarTabTest : public ::testing::Test, public CalendarSchedule {
protected:
    void SetUp() override
    {
        // Pinning en_US makes dates read as month/day/year, e.g. 12/25/2026, the form the holiday
        // status texts and StoredHolidays are compared in.
        locale::PinLocale("en_US");
        // HolidayDaysOfMonth returns nothing while StartupDone is false, as the last test shows,
        // so each test starts past start-up.
        state.StartupDone = true;
    }

    int CalendarRecords() { return static_cast<int>(tables.CalendarTable.recordCount()); }
    CalendarRecord StoredCalendar(double crewId)
    {
        // EXPECT_TRUE does not stop the method, so a failed locate is reported and the read below
        // still takes whatever record the cursor is on.
        EXPECT_TRUE(tables.CalendarTable.locate("CREWID", crewId));
        return ReadCalendarRecord(tables.CalendarTable);
    }
    // Another workstation saves the resource's calendar: a process of its
    // own, which shares no cached record with this one.
    void SaveElsewhere(double crewId, const std::function<void(CalendarRecord&)>& change)
    {
        // fork gives the child its own copy of the process, so the table it opens has its own
        // cursor and cache; only what it posts to the file reaches the parent's tables.
        const pid_t child = ::fork();
        if (child == 0) {
            // Stays 1 unless the record is found and posted, so a missing calendar or a thrown
            // exception fails the parent's check below.
            int code = 1;
            try {
                // A fresh table on the same folder and file, not the fixture's cursors, whose
                // child copies would carry the parent's cached state.
                db::Table t;
                t.setFolder(tables.Folder());
                t.setTableName("calendar.DBF");
                t.open();
                if (t.locate("CREWID", crewId)) {
                    CalendarRecord record = ReadCalendarRecord(t);
                    change(record);
                    // edit, save the changed record, post: the change lands in the file the parent
                    // reads, which is what the tab has to notice as a save made elsewhere.
                    t.edit();
                    SaveWorkCalendar(t, record);
                    t.post();
                    code = 0;
                }
            } catch (const std::exception& e) {
                // Printed so a failure in the child shows its reason; the child then leaves
                // through _exit with code 1.
                std::fprintf(stderr, "other workstation: %s\n", e.what());
            }
            ::_exit(code);
        }
        // The parent blocks until the child has ended, so the change is on file before the test
        // goes on; a crash or a non-zero code fails the test here.
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Walks the holidays table first to last and formats each DATE in the pinned locale, giving
    // table order, e.g. {"1/1/2027"}.
    std::vector<std::string> StoredHolidays()
    {
        std::vector<std::string> texts;
        db::Table& h = tables.HolidaysTable;
        for (h.first(); !h.eof(); h.next())
            texts.push_back(locale::DateToStr(h.fieldByName("DATE").asDate()));
        return texts;
    }

    testing::CalendarTables tables;
    data::MainScreenState state;
    HolidayList holidays;
    data::RecordingUserInterface ui;
    int recomputations = 0;
    // Declared after tables, state, holidays, ui and recomputations, so all of them exist when the
    // tab is built from them; *this is the schedule its saves go through.
    WorkCalendarTab tab{tables.Cursors(), state, holidays, ui, *this};

    // While set, SaveCalendar returns it without calling save, so nothing is written; reset lets
    // the save through.
    std::optional<std::string> clash;  // what the plan of the re-lay finds
    // The plan judged, then the calendar saved and the schedule's tasks
    // recomputed, as the session does it.
    std::optional<std::string> SaveCalendar(std::int32_t, const CalendarRecord&,
                                            const std::function<bool()>& save) override
    {
        // Every path through this override moves the shared calendar cursor to the last record
        // first, so a tab that counted on its cursor staying put would read or write the wrong
        // calendar where several exist.
        tables.CalendarTable.last();
        if (clash)
            return clash;
        // Nothing written, nothing laid again.
        if (!save())
            return std::nullopt;
        // Counted only after save returned true: tests expect 1 after a good save and 0 after any
        // refused one.
        ++recomputations;
        // The engine moves the shared calendar cursor.
        tables.CalendarTable.last();
        return std::nullopt;
    }
};

// With an empty table, showing identifier 0 writes one default record with a fresh non-zero WORKID
// and today's date, and returns controls built from that stored record.
TEST_F(WorkCalendarTabTest, AnIdentifierShownForTheFirstTimeGetsTheDefaultRecord)
{
    const auto shown = tab.ShowWorkCalendar(0);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(CalendarRecords(), 1);
    const CalendarRecord stored = StoredCalendar(0);
    // The default is built with the WORKID the tab chose, which cannot be predicted, so the
    // comparison checks every other field.
    CalendarRecord expected = DefaultCalendarRecord(stored.WORKID, 0, Today());
    testing::ExpectSameCalendar(stored, expected);
    EXPECT_NE(stored.WORKID, 0);
    EXPECT_EQ(shown->Controls, ControlsFromRecord(stored));
    EXPECT_EQ(shown->Controls.WorkingHours, "8.5");
    EXPECT_EQ(shown->HoursPanel, "Working hours for all");
    EXPECT_EQ(shown->WorkingDaysPanel, "Working days for all");

    // Shown again, it is not made twice.
    ASSERT_TRUE(tab.ShowWorkCalendar(0).has_value());
    // The second show finds the record by CREWID and appends nothing.
    EXPECT_EQ(CalendarRecords(), 1);
}

TEST_F(WorkCalendarTabTest, PanelsNameTheResourceInPerResourceMode)
{
    // Mode 1 names the resource in the panel titles with its surrounding spaces trimmed;
    // identifier 9 has no resource row and shows as unknown.
    state.WorkCalendarMode = 1;
    tables.AddResource(5, "  Blue crew  ");
    EXPECT_EQ(tab.ShowWorkCalendar(5)->HoursPanel, "Working hours for Blue crew");
    EXPECT_EQ(tab.ShowWorkCalendar(9)->WorkingDaysPanel, "Working days for unknown");
}

TEST_F(WorkCalendarTabTest, ShowingLeavesTablesBusyAsTheCallerHadIt)
{
    // Both starting values are tried, so a tab that set or cleared the flag whatever it was before
    // fails one round.
    for (bool before : {false, true}) {
        state.TablesBusy = before;
        tab.ShowWorkCalendar(0);
        EXPECT_EQ(state.TablesBusy, before);
    }
}

// A restored backup or another program may leave several calendars for all
// resources: none of them is lost, the first is the one shown, and the user
// is told.
TEST_F(WorkCalendarTabTest, EveryCalendarForAllResourcesIsKeptAndTheFirstIsUsed)
{
    // Four calendars with CREWID 0, two of them sharing WORKID 10, and one for resource 4; the
    // status text counts the four.
    tables.AddCalendar(10, 0);
    tables.AddCalendar(11, 4);
    tables.AddCalendar(12, 0);
    tables.AddCalendar(10, 0);
    tables.AddCalendar(13, 0);
    // Lists (WORKID, CREWID) pairs in table order, so a deleted, merged or renumbered record
    // changes the result.
    auto stored = [&] {
        std::vector<std::pair<int, int>> left;
        for (tables.CalendarTable.first(); !tables.CalendarTable.eof(); tables.CalendarTable.next())
            left.emplace_back(tables.CalendarTable.fieldByName("WORKID").asInteger(),
                              tables.CalendarTable.fieldByName("CREWID").asInteger());
        return left;
    };
    const auto before = stored();
    state.WorkCalendarMode = 1;
    // Showing resource 4 in per-resource mode still reports the four calendars for all in status
    // slot 0.
    tab.ShowWorkCalendar(4);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(ui.Status[0], "4 calendars for all resources: the first one is used");

    state.WorkCalendarMode = 0;
    ASSERT_TRUE(tab.ShowWorkCalendar(0).has_value());
    EXPECT_EQ(stored(), before);
    // locate lands on WORKID 10, the first of the four added, and nothing was added ahead of it.
    ASSERT_TRUE(tables.CalendarTable.locate("CREWID", 0.0));
    EXPECT_EQ(tables.CalendarTable.fieldByName("WORKID").asInteger(), 10);

    // One calendar for all resources says nothing.
    testing::CalendarTables single;
    // A second set of tables and a quiet interface, so the history checked below holds only what
    // this tab said.
    data::RecordingUserInterface quiet;
    WorkCalendarTab other{single.Cursors(), state, holidays, quiet, *this};
    single.AddCalendar(20, 0);
    single.AddCalendar(21, 4);
    // One calendar for all plus one for resource 4: the warning needs more than one calendar with
    // CREWID 0.
    ASSERT_TRUE(other.ShowWorkCalendar(0).has_value());
    EXPECT_TRUE(quiet.StatusHistory.empty());
}

TEST_F(WorkCalendarTabTest, TheResourceListHoldsTheDefaultOrEveryResource)
{
    tables.AddResource(7, " Anna ");
    tables.AddResource(3, "Ben");
    // true fills the list with the single default entry, identifier 0; false lists each resource
    // by trimmed name and id, 7 then 3 here.
    tab.FillCalendarResourceList(true);
    EXPECT_EQ(tab.ResourceNames(), std::vector<std::string>{"Default for all resources"});
    EXPECT_EQ(tab.CalendarResourceIds(), std::vector<std::int32_t>{0});

    tab.FillCalendarResourceList(false);
    EXPECT_EQ(tab.ResourceNames(), (std::vector<std::string>{"Anna", "Ben"}));
    EXPECT_EQ(tab.CalendarResourceIds(), (std::vector<std::int32_t>{7, 3}));
    // Returns the list position of an identifier: 3 is at index 1; 0 is not in the per-resource
    // list, so there is no position.
    EXPECT_EQ(tab.SelectCalendarResource(3), 1);
    EXPECT_FALSE(tab.SelectCalendarResource(0).has_value());
}

TEST_F(WorkCalendarTabTest, SavingWritesTheRecordRecomputesEveryTaskAndSaysSo)
{
    state.WorkCalendarMode = 1;
    tables.AddResource(7, "Anna");
    tables.AddResource(3, "Ben");
    tab.FillCalendarResourceList(false);
    // Both calendars are shown, so each resource has its own stored record and the save below must
    // pick resource 3's.
    tab.ShowWorkCalendar(7);
    CalendarControls controls = tab.ShowWorkCalendar(3)->Controls;
    const double workId = StoredCalendar(3).WORKID;
    // Index 0 is Sunday and 6 Saturday, as the SUNDAY and SATURDAY fields checked in later tests
    // show.
    controls.Weekdays[6] = true;
    controls.SpecifyDownTime = {false, false, false};
    controls.EndDayTime += EncodeTime(0, 50, 0, 0);  // 18:50, saved as 19:00
    // The length of the bar shown last: no length of the save's.
    ui.Status[2] = "6.00 hours";

    // The second argument is the selected list index: 1 is Ben, identifier 3, in the list filled
    // above.
    ASSERT_TRUE(tab.CalendarOkClick(controls, 1));
    EXPECT_EQ(recomputations, 1);
    EXPECT_TRUE(ui.Messages.empty());
    // Slot 0 tells of the recomputation, slot 1 of the save, and slot 2, which held a bar length,
    // is emptied.
    EXPECT_EQ(ui.Status[0], "Schedule tasks updated");
    EXPECT_EQ(ui.Status[1], "Work calendar saved");
    EXPECT_EQ(ui.Status[2], "");
    EXPECT_TRUE(state.ChartRefreshNeeded);
    EXPECT_FALSE(state.TablesBusy);
    // The save rounds the controls in place, so the caller's EndDayTime now reads 19:00; 1e-7 of a
    // day is under a hundredth of a second.
    EXPECT_NEAR(TimePart(controls.EndDayTime), EncodeTime(19, 0, 0, 0), 1e-7);

    // Still two records: resource 3's calendar was updated in place, not appended.
    EXPECT_EQ(CalendarRecords(), 2);
    // The stored record equals the one built from the rounded controls with the WORKID it already
    // had.
    testing::ExpectSameCalendar(StoredCalendar(3), RecordFromControls(controls, workId, 3));
    EXPECT_EQ(StoredCalendar(3).THOURSDY, 11);
    EXPECT_FALSE(StoredCalendar(7).SATURDAY);  // the other calendar is untouched
}

TEST_F(WorkCalendarTabTest, ARefusedSaveWritesNothingAndRecomputesNothing)
{
    tab.FillCalendarResourceList(true);
    CalendarControls controls = tab.ShowWorkCalendar(0)->Controls;
    const CalendarRecord before = StoredCalendar(0);
    // With no working day checked the save is refused, so the stored record stays as it was and
    // nothing is recomputed.
    controls.Weekdays.fill(false);
    // Nudged five minutes; after the refusal the controls still hold the rounded 8:15.
    controls.StartDayTime += EncodeTime(0, 5, 0, 0);
    ui.Status[2] = "6.00 hours";

    EXPECT_FALSE(tab.CalendarOkClick(controls, 0));
    // Said in the status bar, not in a box the keys typed on would answer.
    EXPECT_TRUE(ui.Messages.empty()) << ui.Messages.front().text;
    EXPECT_EQ(ui.Status[0], "No working days are checked");
    EXPECT_EQ(ui.Status[1], "Work calendar not saved");
    EXPECT_EQ(ui.Status[2], "");
    EXPECT_EQ(StoredCalendar(0), before);
    EXPECT_EQ(recomputations, 0);
    EXPECT_FALSE(state.ChartRefreshNeeded);
    // The pickers keep their rounded times.
    EXPECT_NEAR(TimePart(controls.StartDayTime), EncodeTime(8, 15, 0, 0), 1e-7);
}

// A calendar that would lay one resource's tasks over each other is not saved, and no task moves.
TEST_F(WorkCalendarTabTest, ACalendarThatWouldBookAResourceTwiceIsNotSaved)
{
    state.WorkCalendarMode = 1;
    tables.AddResource(7, "Anna");
    tables.AddResource(3, "Ben");
    tab.FillCalendarResourceList(false);
    // Resource 3 is shown first so it has its own record, then 7 is shown and edited, so a save
    // landing on the wrong record would show up.
    tab.ShowWorkCalendar(3);
    CalendarControls controls = tab.ShowWorkCalendar(7)->Controls;
    const CalendarRecord before = StoredCalendar(7);
    // Two hours off the end, so 7's entries differ from 3's stored end and the later check can
    // tell the records apart.
    controls.EndDayTime -= EncodeTime(2, 0, 0, 0);
    clash = "Ben would have Gutter repair and Roof check at the same time";

    // Index 0 is Anna, identifier 7; the clash text from SaveCalendar becomes the box text with a
    // line saying nothing is saved, under a Stop icon.
    EXPECT_FALSE(tab.CalendarOkClick(controls, 0));
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].text, "Ben would have Gutter repair and Roof check at the same time\n"
                                   "The work calendar is not saved.");
    EXPECT_EQ(ui.Messages[0].caption, "Work calendar error");
    EXPECT_EQ(ui.Messages[0].icon, data::MessageIcon::Stop);
    EXPECT_EQ(StoredCalendar(7), before);
    EXPECT_EQ(recomputations, 0);
    EXPECT_FALSE(state.ChartRefreshNeeded);
    EXPECT_FALSE(state.TablesBusy);

    // With nothing in the way the same entries are saved, on the record they belong to.
    clash.reset();
    // With clash reset the same controls pass through SaveCalendar's save and land in 7's record,
    // not 3's.
    ASSERT_TRUE(tab.CalendarOkClick(controls, 0));
    EXPECT_EQ(recomputations, 1);
    EXPECT_NEAR(TimePart(StoredCalendar(7).END1), TimePart(controls.EndDayTime), 1e-7);
    EXPECT_NE(StoredCalendar(3).END1, StoredCalendar(7).END1);
}

TEST_F(WorkCalendarTabTest, SavingWithNoEntrySelectedIsRefused)
{
    tab.FillCalendarResourceList(true);
    CalendarControls controls = tab.ShowWorkCalendar(0)->Controls;
    // -1 is no selection: refused with an error box, nothing recomputed, and TablesBusy left
    // false.
    EXPECT_FALSE(tab.CalendarOkClick(controls, -1));
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].caption, "Work calendar error");
    EXPECT_EQ(recomputations, 0);
    EXPECT_FALSE(state.TablesBusy);
}

TEST_F(WorkCalendarTabTest, SavingWithTheTablesClosedSaysSo)
{
    tab.FillCalendarResourceList(true);
    CalendarControls controls = tab.ShowWorkCalendar(0)->Controls;
    // With the calendar table closed the save fails with a message instead of writing.
    tables.CalendarTable.close();
    EXPECT_FALSE(tab.CalendarOkClick(controls, 0));
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].text,
              "The work calendar cannot be saved: the schedule database's tables are not open");
    EXPECT_EQ(recomputations, 0);
}

TEST_F(WorkCalendarTabTest, ACalendarDeletedSinceItWasShownIsSavedAnew)
{
    tab.FillCalendarResourceList(true);
    CalendarControls controls = tab.ShowWorkCalendar(0)->Controls;
    ASSERT_TRUE(tables.CalendarTable.locate("CREWID", 0.0));
    // The shown record is removed behind the tab's back; the save then appends a new record with a
    // fresh non-zero WORKID rather than failing, so the count is one again.
    tables.CalendarTable.deleteRecord();
    controls.Weekdays[0] = true;

    ASSERT_TRUE(tab.CalendarOkClick(controls, 0));
    EXPECT_EQ(CalendarRecords(), 1);
    EXPECT_TRUE(StoredCalendar(0).SUNDAY);
    EXPECT_NE(StoredCalendar(0).WORKID, 0);
    EXPECT_EQ(ui.Status[1], "Work calendar saved");
}

// Two workstations on one schedule: a calendar saved on the other one is
// what this one shows the next time it shows it, in either mode, and a save
// here over a calendar saved there since it was shown would undo what was
// saved there unseen: it is refused and said on the status bar, the entries
// stay as made, the calendar as saved there is handed to the page, and a
// second Save writes the entries over it.
TEST_F(WorkCalendarTabTest, ACalendarSavedOnAnotherWorkstationIsShownAndNotSavedOverUnseen)
{
    tables.AddResource(3, "Okafor crew");
    const TDateTime fourPm = EncodeTime(16, 0, 0, 0), fivePm = EncodeTime(17, 0, 0, 0);
    // Each mode runs the whole story: mode 0 on the calendar for all, CREWID 0, and mode 1 on
    // resource 3's own.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        state.WorkCalendarMode = mode;
        const double crew = mode == 0 ? 0 : 3;
        tab.FillCalendarResourceList(mode == 0);
        CalendarControls controls = tab.ShowWorkCalendar(crew)->Controls;
        // Down time index 2 follows DAY4 of the stored record, which the other workstation clears
        // below.
        ASSERT_TRUE(controls.SpecifyDownTime[2]);

        // The other workstation turns DAY4 off; END1 keeps its 18:00, as checked below.
        SaveElsewhere(crew, [](CalendarRecord& r) { r.DAY4 = false; });
        CalendarControls typed = controls;
        // Keeps the date part of the end and sets its time to 17:00.
        typed.EndDayTime = std::trunc(typed.EndDayTime) + fivePm;
        ui.Messages.clear();
        // Refused: the record on file changed since the tab showed it, so the tab says so in the
        // status bar and hands the newer calendar over through SavedElsewhere.
        EXPECT_FALSE(tab.CalendarOkClick(typed, 0));
        EXPECT_TRUE(ui.Messages.empty());
        EXPECT_EQ(ui.Status[0],
                  std::string("The work calendar of ") + (mode == 0 ? "all resources" : "Okafor crew")
                      + " was saved on another workstation since it was shown here: Save writes yours over "
                        "it; Esc shows theirs.");
        EXPECT_EQ(ui.Status[1], "Work calendar not saved");
        // The file still holds the other workstation's values: DAY4 off and END1 at 18:00.
        EXPECT_FALSE(StoredCalendar(crew).DAY4);
        EXPECT_NEAR(TimePart(StoredCalendar(crew).END1), EncodeTime(18, 0, 0, 0), 1e-7);
        EXPECT_EQ(recomputations, 0);
        // The entries stay as made; the calendar as saved there is handed over.
        EXPECT_TRUE(typed.SpecifyDownTime[2]);
        EXPECT_NEAR(TimePart(typed.EndDayTime), fivePm, 1e-7);
        // SavedElsewhere holds controls built from the record on file, apart from typed, which is
        // untouched.
        ASSERT_TRUE(tab.SavedElsewhere());
        EXPECT_FALSE(tab.SavedElsewhere()->SpecifyDownTime[2]);
        EXPECT_NEAR(TimePart(tab.SavedElsewhere()->EndDayTime), EncodeTime(18, 0, 0, 0), 1e-7);

        // Saved again, the entries are written over it.
        ASSERT_TRUE(tab.CalendarOkClick(typed, 0));
        EXPECT_FALSE(tab.SavedElsewhere());
        EXPECT_TRUE(StoredCalendar(crew).DAY4);
        EXPECT_NEAR(TimePart(StoredCalendar(crew).END1), fivePm, 1e-7);
        EXPECT_EQ(recomputations, 1);
        recomputations = 0;

        // Shown again after the other saved once more, it shows what was saved there.
        SaveElsewhere(crew, [&](CalendarRecord& r) { r.END1 = std::trunc(r.END1) + fourPm; });
        controls = tab.ShowWorkCalendar(crew)->Controls;
        EXPECT_NEAR(TimePart(controls.EndDayTime), fourPm, 1e-7);
        EXPECT_TRUE(controls.SpecifyDownTime[2]);
        // And a save of it, with nothing saved elsewhere since, goes through.
        controls.Weekdays[6] = true;
        ASSERT_TRUE(tab.CalendarOkClick(controls, 0));
        EXPECT_TRUE(StoredCalendar(crew).SATURDAY);
        EXPECT_NEAR(TimePart(StoredCalendar(crew).END1), fourPm, 1e-7);
        // Reset so the next mode's count of one is checked on its own.
        recomputations = 0;
    }
}

TEST_F(WorkCalendarTabTest, HolidaysAreAddedOnceAndRemovedWithTheirStatusTexts)
{
    // Christmas 2026 with 0.4 of a day added: the holiday is stored and compared by its date
    // alone.
    const TDateTime christmas = EncodeDate(2026, 12, 25) + 0.4;
    ui.Status[2] = "6.00 hours";  // the bar shown last, no length of the holiday's
    tab.SetHolidayClick(christmas);
    EXPECT_EQ(ui.Status[0], "12/25/2026 added as holiday");
    EXPECT_EQ(ui.Status[2], "");
    EXPECT_EQ(StoredHolidays(), std::vector<std::string>{"12/25/2026"});
    EXPECT_EQ(holidays.Texts(), std::vector<std::string>{"12/25/2026"});
    EXPECT_TRUE(holidays.IsHoliday(EncodeDate(2026, 12, 25)));

    // Adding a date that is already a holiday adds no second row and empties slots 0 and 1 instead
    // of repeating the message.
    ui.Status[1] = "something";
    tab.SetHolidayClick(christmas);
    EXPECT_EQ(ui.Status[0], "");
    EXPECT_EQ(ui.Status[1], "");
    EXPECT_EQ(StoredHolidays().size(), 1u);

    tab.SetHolidayClick(EncodeDate(2027, 1, 1));
    tab.ClearHolidayClick(christmas);
    EXPECT_EQ(ui.Status[0], "12/25/2026 removed as holiday");
    EXPECT_EQ(StoredHolidays(), std::vector<std::string>{"1/1/2027"});
    EXPECT_EQ(holidays.Texts(), std::vector<std::string>{"1/1/2027"});
    EXPECT_FALSE(holidays.IsHoliday(EncodeDate(2026, 12, 25)));

    // Removing a date that is no holiday clears slot 0.
    ui.Status[0] = "something";
    tab.ClearHolidayClick(christmas);
    EXPECT_EQ(ui.Status[0], "");

    // No date selected: the buttons change nothing and say what to do.
    for (const TDateTime none : {0.5, 0.0}) {
        ui.Status[0].clear();
        tab.SetHolidayClick(none);
        EXPECT_EQ(ui.Status[0], "Click a day on the calendar first, then press the button again");
        ui.Status[0].clear();
        tab.ClearHolidayClick(none);
        EXPECT_EQ(ui.Status[0], "Click a day on the calendar first, then press the button again");
    }
    // Only 1/1/2027 is left after the clicks with no date.
    EXPECT_EQ(StoredHolidays().size(), 1u);
}

TEST_F(WorkCalendarTabTest, RemoveAllHolidaysEmptiesTableAndList)
{
    tables.AddHoliday(1, EncodeDate(2026, 12, 24));
    tables.AddHoliday(2, EncodeDate(2026, 12, 31));
    // Rows added straight to the table reach the list only through LoadHolidays.
    tab.LoadHolidays();
    EXPECT_EQ(holidays.Texts(), (std::vector<std::string>{"12/24/2026", "12/31/2026"}));

    // Empties the table and the in-memory list together and says so in slot 0.
    tab.ClearAllHolidaysClick();
    EXPECT_TRUE(StoredHolidays().empty());
    EXPECT_TRUE(holidays.Texts().empty());
    EXPECT_EQ(ui.Status[0], "All holidays removed");
}

TEST_F(WorkCalendarTabTest, TwentyFourSevenTakesTheHolidaysAtOnceAndTheCalendarOnSave)
{
    tables.AddHoliday(1, EncodeDate(2026, 12, 24));
    tab.LoadHolidays();
    tab.FillCalendarResourceList(true);
    CalendarControls controls = tab.ShowWorkCalendar(0)->Controls;
    const CalendarRecord before = StoredCalendar(0);

    // Clears the holidays at once in table and list but changes only the controls; the stored
    // calendar stays as it was until Save.
    tab.Create247Click(controls);
    EXPECT_TRUE(StoredHolidays().empty());
    EXPECT_TRUE(holidays.Texts().empty());
    EXPECT_EQ(StoredCalendar(0), before);

    // Once saved, the calendar loads as 24 hours a day and 168 a week, 24 times 7.
    ASSERT_TRUE(tab.CalendarOkClick(controls, 0));
    WorkCalendar loaded;
    loaded.Load(StoredCalendar(0));
    EXPECT_EQ(loaded.HoursPerDay(), 24);
    EXPECT_EQ(loaded.HoursPerWeek(), 168);
}

TEST_F(WorkCalendarTabTest, LoadHolidaysDoesNothingWhileTheTableIsClosed)
{
    // The list is set directly; with the table closed, LoadHolidays keeps it as it was.
    holidays.Assign({DayNumber(EncodeDate(2027, 1, 1))});
    tables.HolidaysTable.close();
    tab.LoadHolidays();
    EXPECT_EQ(holidays.Texts(), std::vector<std::string>{"1/1/2027"});
}

TEST_F(WorkCalendarTabTest, BoldDaysAreTheHolidaysOfTheShownMonth)
{
    // Holidays in three months over two years: only the day-of-month numbers of the asked year and
    // month come back.
    holidays.Assign({DayNumber(EncodeDate(2026, 12, 24)), DayNumber(EncodeDate(2026, 12, 31)),
                     DayNumber(EncodeDate(2027, 1, 1)), DayNumber(EncodeDate(2025, 12, 24))});
    EXPECT_EQ(tab.HolidayDaysOfMonth(2026, 12), (std::vector<std::uint8_t>{24, 31}));
    EXPECT_EQ(tab.HolidayDaysOfMonth(2027, 1), std::vector<std::uint8_t>{1});
    EXPECT_TRUE(tab.HolidayDaysOfMonth(2027, 2).empty());

    // Before start-up is done no day is bold.
    state.StartupDone = false;
    EXPECT_TRUE(tab.HolidayDaysOfMonth(2026, 12).empty());
}

}  // namespace
}  // namespace tw::schedule
