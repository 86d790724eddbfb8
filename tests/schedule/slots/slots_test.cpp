// Inserting and removing blocks of time in a working copy: what the pass does
// with each task, the push-back of the tasks after the block, series
// re-dated by their rule, and the removal that moves tasks up.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_map>
#include <string>
#include <vector>

#include "data/datetimetext.h"
#include "data/quartergrid.h"
#include "data/textroutines.h"
#include "platform/datetime/localetexts.h"
#include "schedule/repeat/repeatdates.h"
#include "schedule/slots/insertslot.h"
#include "schedule/slots/removeslot.h"
#include "schedule/slots/slotoperations.h"
#include "schedule/sync/changestamp.h"
#include "schedule/sync/resourceoverlap.h"
#include "schedule/workingtime.h"
#include "platform/db/failing_fs.h"
#include "support/commandoutput.h"
#include "workstation.h"

using namespace tw;
using namespace tw::timeblocks;
using namespace tw::schedule::test;

namespace {

// Monday 7 December 2026 and the days after it.
TDateTime At(int day, int h, int m = 0)
{
    return EncodeDate(2026, 12, day) + EncodeTime(h, m, 0, 0);
}

bool Near(TDateTime a, TDateTime b)
{
    return std::abs(a - b) < 1e-6;
}

struct Task {
    std::int32_t key;
    std::int32_t crew;
    TDateTime start;
    TDateTime end;
    float hours;
    bool job = false;
    std::int32_t repeat = 0;
    int rperiod = 0;
    std::int32_t link = 0;
    std::int32_t chain = 0;
};

class Slots : public ::testing::Test, protected OneWorkstation, public SlotWorkingTime {
protected:
    Slots()
    {
        locale::PinLocale("en_US");
        // Every resource works Monday to Friday, 08:00 to 17:00; resource 2 from 12:00.
        schedule::CalendarRecord eightToFive;
        eightToFive.START1 = EncodeTime(8, 0, 0, 0);
        eightToFive.END1 = EncodeTime(17, 0, 0, 0);
        schedule::CalendarRecord afternoons = eightToFive;
        afternoons.START1 = EncodeTime(12, 0, 0, 0);
        calendars[1].Load(eightToFive);
        calendars[2].Load(afternoons);
        calendars[3].Load(eightToFive);
        adder = std::make_unique<schedule::ScheduleAdder>(ws->tables, ws->state, ws->ui, ws->sync);
        ws->state.InsertTimePending = true;
    }

    SlotServices Services()
    {
        return SlotServices{
            .Tables = ws->tables,
            .State = ws->state,
            .Adder = *adder,
            .Time = *this,
        };
    }
    // Each resource on its own calendar; the notes are dated 1 December, 7:30.
    TDateTime ComputeTaskEnd(std::int32_t crew, TDateTime& startOut, TDateTime start, float hours) override
    {
        return schedule::ComputeTaskEnd(calendars[crew], holidays, startOut, start, hours);
    }
    float WorkingHoursBetween(std::int32_t crew, TDateTime from, TDateTime to) override
    {
        return schedule::WorkingHoursBetween(calendars[crew], holidays, from, to);
    }
    float LoadedHoursPerDay() override { return 9.0f; }
    TDateTime Now() override { return At(1, 7, 30); }

    void Add(const Task& t)
    {
        db::Table& c = ws->ChartsTable;
        c.append();
        c.fieldByName("CHARTSID").setAsInteger(t.key);
        c.fieldByName("CREWID").setAsInteger(t.crew);
        c.fieldByName("SD").setAsFloat(t.start);
        c.fieldByName("ED").setAsFloat(t.end);
        c.fieldByName("HOURS").setAsFloat(t.hours);
        c.fieldByName("DESC").setAsString("Task " + std::to_string(t.key));
        c.fieldByName("CUSTNAME").setAsString("Smith, John");
        c.fieldByName("JOBNAME").setAsString("Kitchen");
        c.fieldByName("TDESC").setAsString("Crew " + std::to_string(t.crew));
        c.fieldByName("JOB").setAsBoolean(t.job);
        c.fieldByName("REPEAT").setAsInteger(t.repeat);
        c.fieldByName("RPERIOD").setAsInteger(t.rperiod);
        c.fieldByName("LINK").setAsInteger(t.link);
        c.fieldByName("CHAIN").setAsInteger(t.chain);
        c.fieldByName("RCOUNT").setAsInteger(1);
        c.fieldByName("UPDATE").setAsFloat(1.1);
        c.fieldByName("SHOWIT").setAsBoolean(true);
        c.post();
    }

    struct Stored {
        TDateTime start = 0, end = 0;
        float hours = 0;
        std::string notes;
        int rcount = 0;
        float update = 0;
        std::int32_t link = 0;
        bool root = false;
    };
    Stored Get(std::int32_t key)
    {
        db::Table& c = ws->ChartsTable3;
        c.refresh();
        EXPECT_TRUE(c.locate("CHARTSID", db::Value(static_cast<double>(key)))) << key;
        return {c.fieldByName("SD").asFloat(),
                c.fieldByName("ED").asFloat(),
                static_cast<float>(c.fieldByName("HOURS").asFloat()),
                c.fieldByName("NOTES").asString(),
                c.fieldByName("RCOUNT").asInteger(),
                static_cast<float>(c.fieldByName("UPDATE").asFloat()),
                c.fieldByName("LINK").asInteger(),
                c.fieldByName("ROOT").asBoolean()};
    }
    // Crew 1 by name in the resource table, for the words that name it.
    void NameCrew1() { NameCrew(1); }
    void NameCrew(std::int32_t crew)
    {
        ws->CrewsTable2.append();
        ws->CrewsTable2.fieldByName("CREWID").setAsInteger(crew);
        ws->CrewsTable2.fieldByName("DESC").setAsString("Crew " + std::to_string(crew));
        ws->CrewsTable2.post();
    }
    // No task in the working copy, and no assignment row of the item.
    void StartAgainWithout(std::int32_t item)
    {
        for (ws->ChartsTable.first(); !ws->ChartsTable.eof();)
            ws->ChartsTable.deleteRecord();
        adder->DeleteCrewIndexRows(item);
    }
    int Count()
    {
        ws->ChartsTable.refresh();
        return static_cast<int>(ws->ChartsTable.recordCount());
    }

    void Rename(std::int32_t key, const char* desc)
    {
        db::Table& c = ws->ChartsTable;
        ASSERT_TRUE(c.locate("CHARTSID", db::Value(static_cast<double>(key))));
        c.edit();
        c.fieldByName("DESC").setAsString(desc);
        c.post();
    }
    struct Span {
        TDateTime start, end;
    };
    // Every task by its description, a split one's touching pieces joined,
    // as the crew's day shows them: start and end to the minute.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> Week()
    {
        std::map<std::string, std::vector<Span>> spans;
        db::Table& c = ws->ChartsTable3;
        c.refresh();
        for (c.first(); !c.eof(); c.next())
            spans[c.fieldByName("DESC").asString()].push_back(
                {data::RoundUpToQuarterHour(c.fieldByName("SD").asFloat()),
                 data::RoundUpToQuarterHour(c.fieldByName("ED").asFloat())});
        std::map<std::string, std::vector<std::pair<std::string, std::string>>> week;
        for (auto& [desc, pieces] : spans) {
            std::sort(pieces.begin(), pieces.end(),
                      [](const Span& x, const Span& y) { return x.start < y.start; });
            std::vector<Span> joined;
            for (const Span& piece : pieces)
                if (!joined.empty() && SameInstant(joined.back().end, piece.start))
                    joined.back().end = piece.end;
                else
                    joined.push_back(piece);
            for (const Span& span : joined)
                week[desc].push_back({data::DateTimeText(span.start), data::DateTimeText(span.end)});
        }
        return week;
    }
    // The pairs of one resource's tasks that overlap, by description: its
    // own tasks and those it helps on.
    std::vector<std::string> Overlaps()
    {
        struct Booked {
            Span span;
            std::string desc;
        };
        std::map<std::int32_t, Booked> tasks;
        std::unordered_map<std::int32_t, std::vector<std::int32_t>> resourcesOf;
        db::Table& c = ws->ChartsTable3;
        c.refresh();
        for (c.first(); !c.eof(); c.next()) {
            const std::int32_t key = c.fieldByName("CHARTSID").asInteger();
            tasks[key] = {{data::RoundUpToQuarterHour(c.fieldByName("SD").asFloat()),
                           data::RoundUpToQuarterHour(c.fieldByName("ED").asFloat())},
                          c.fieldByName("DESC").asString()};
            resourcesOf[key] = {c.fieldByName("CREWID").asInteger()};
        }
        schedule::AddFurtherResources(ws->tables, resourcesOf);
        std::vector<std::string> overlaps;
        for (auto x = tasks.begin(); x != tasks.end(); ++x)
            for (auto y = std::next(x); y != tasks.end(); ++y) {
                const std::vector<std::int32_t>& rx = resourcesOf[x->first];
                const std::vector<std::int32_t>& ry = resourcesOf[y->first];
                const bool shared = std::any_of(rx.begin(), rx.end(), [&ry](std::int32_t r) {
                    return std::find(ry.begin(), ry.end(), r) != ry.end();
                });
                if (shared && SpansOverlap(x->second.span.start, x->second.span.end, y->second.span.start,
                                           y->second.span.end))
                    overlaps.push_back(x->second.desc + " / " + y->second.desc);
            }
        return overlaps;
    }

    std::map<std::int32_t, schedule::WorkCalendar> calendars;
    schedule::HolidayList holidays;
    std::unique_ptr<schedule::ScheduleAdder> adder;
    PendingInsertState pending;
};

TEST(SlotOutcome, DecisionTable)
{
    const TDateTime S = At(8, 10), E = At(8, 12);
    struct Row {
        const char* name;
        TDateTime a, b;
        SlotOutcome outcome;
    } rows[] = {
        {"exactly the block", S, E, SlotOutcome::Delay},
        {"around the block", At(8, 9), At(8, 13), SlotOutcome::SplitAtStart},
        {"inside the block", At(8, 10, 30), At(8, 11), SlotOutcome::Delay},
        {"runs into the block", At(8, 9), At(8, 11), SlotOutcome::SplitAtStart},
        {"starts inside, ends after", At(8, 11), At(8, 13), SlotOutcome::Delay},
        {"ends at the block's start", At(8, 8), S, SlotOutcome::Protect},
        {"starts at the block's end", E, At(8, 14), SlotOutcome::None},
        {"wholly before", At(8, 8), At(8, 9), SlotOutcome::Protect},
        {"wholly after", At(8, 13), At(8, 14), SlotOutcome::None},
        {"starts with the block, ends inside", S, At(8, 11), SlotOutcome::Delay},
        {"starts inside, ends with the block", At(8, 11), E, SlotOutcome::Delay},
        {"starts with the block, ends after", S, At(8, 13), SlotOutcome::Delay},
        {"starts before, ends with the block", At(8, 9), E, SlotOutcome::SplitRemainder},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DecideSlotOutcome(row.a, row.b, S, E), row.outcome) << row.name;

    // A block of no length: only a task across it is split; one ending at it is left unprotected.
    EXPECT_EQ(DecideSlotOutcome(At(8, 9), At(8, 11), S, S), SlotOutcome::SplitAtStart);
    EXPECT_EQ(DecideSlotOutcome(At(8, 8), At(8, 9), S, S), SlotOutcome::Protect);
    EXPECT_EQ(DecideSlotOutcome(At(8, 9), S, S, S), SlotOutcome::None);
}

TEST(SlotBlock, LengthsAndUnits)
{
    locale::PinLocale("en_US");
    // Read as every typed number is: the decimal comma and the point alike;
    // what is no length above 0 is refused, never taken as 1.
    const struct {
        const char* typed;
        std::optional<float> length;
    } lengths[] = {
        {" 2.5 ", 2.5f}, {"1,5", 1.5f}, {"1.5", 1.5f}, {"3", 3.0f}, {"+2", 2.0f}, {"0,25", 0.25f},
        {"abc", std::nullopt}, {"", std::nullopt}, {"  ", std::nullopt}, {"0", std::nullopt},
        {"-1", std::nullopt}, {"1,5,0", std::nullopt}, {"1.5h", std::nullopt}, {"1,000", std::nullopt},
    };
    for (const auto& l : lengths)
        EXPECT_EQ(SlotLengthFromText(l.typed), l.length) << "'" << l.typed << "'";
    EXPECT_EQ(SlotLengthRefusal("1x5"), "'1x5' is not a length: enter a number above 0, such as 1.5");
    locale::PinLocale("de_DE");
    EXPECT_EQ(SlotLengthRefusal(" "), "Enter the length of the block of time, such as 1,5");
    locale::PinLocale("en_US");

    const SlotBlock hours = ComputeSlotBlock(At(8, 10, 5), 2, kSlotHours);
    EXPECT_TRUE(Near(hours.Start, At(8, 10, 15)));
    EXPECT_TRUE(Near(hours.End, At(8, 12, 15)));
    EXPECT_FLOAT_EQ(hours.Hours, 2);
    const SlotBlock weeks = ComputeSlotBlock(At(8, 10), 1, kSlotWeeks);
    EXPECT_TRUE(Near(weeks.End, At(15, 10)));
    EXPECT_FLOAT_EQ(weeks.Hours, 168);

    // One month from 31 January: no 31 February, so 1 March, in a leap year too; 744 hours.
    for (int year : {2027, 2028}) {
        const SlotBlock month =
            ComputeSlotBlock(EncodeDate(year, 1, 31) + EncodeTime(9, 0, 0, 0), 1, kSlotMonths);
        EXPECT_TRUE(Near(month.End, EncodeDate(year, 3, 1) + EncodeTime(9, 0, 0, 0))) << year;
        EXPECT_FLOAT_EQ(month.Hours, 744);
    }
    // 2.5 months count three, across the year end: December, January, February.
    const SlotBlock across = ComputeSlotBlock(EncodeDate(2026, 12, 15), 2.5f, kSlotMonths);
    EXPECT_FLOAT_EQ(across.Hours, 24 * (31 + 31 + 28));
    EXPECT_TRUE(Near(across.End, EncodeDate(2027, 3, 15)));

    int y = 2026, m = 12, d = 32;
    AdvancePastMonthEnd(y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20270101);
}

TEST_F(Slots, DelaySplitProtectAndPushBack)
{
    // A 2-hour block from 8:00 on Tuesday 8 December for every resource; after a resource's first
    // delayed task, the pass leaves its later tasks to the push-back.
    Add({1, 1, At(8, 9), At(8, 11), 2});   // starts inside a 2-hour block from 8:00 on Tuesday
    Add({2, 1, At(8, 13), At(8, 15), 2});  // after it: pushed back
    Add({3, 2, At(8, 12), At(8, 14), 2});  // another resource ending at the block's start
    Add({4, 3, At(7, 8), At(7, 9), 1});    // wholly before
    Add({5, 3, At(8, 10), At(8, 12), 2});  // starts exactly at the block's end
    InsertSlot insert(Services(), pending);
    const SlotBlock block = ComputeSlotBlock(At(8, 8), 2, kSlotHours);
    ASSERT_TRUE(insert.InsertBlock(block, 0));

    // Delayed by the block's two working hours: it keeps its hour after the block's start, where a
    // delay to the block's end would lose it to a later removal of the block.
    const Stored delayed = Get(1);
    EXPECT_TRUE(Near(delayed.start, At(8, 11)));
    EXPECT_TRUE(Near(delayed.end, At(8, 13)));
    EXPECT_EQ(delayed.notes,
              "12/1/2026 7:30 AM:  This task has been delayed 2 hours to accomodate an inserted slot\n");
    EXPECT_FLOAT_EQ(delayed.update, 2.1f);
    // Pushed back by the block's working time, measured on each record's own calendar.
    const Stored after = Get(2);
    EXPECT_TRUE(Near(after.start, At(8, 15)));
    EXPECT_TRUE(Near(after.end, At(8, 17)));
    EXPECT_NE(after.notes.find("This task has been pushed back 2 hours to accomodate an inserted slot"),
              std::string::npos);
    // Crew 2 works from 12:00: the block holds no working time for it, so it does not move.
    EXPECT_TRUE(Near(Get(3).start, At(8, 12)));
    EXPECT_TRUE(Near(Get(4).start, At(7, 8)));
    EXPECT_TRUE(Get(4).notes.empty());
    // Starts exactly at the block's end: not delayed by the pass, pushed back by the block.
    EXPECT_TRUE(Near(Get(5).start, At(8, 12)));
    EXPECT_TRUE(Near(Get(5).end, At(8, 14)));

    EXPECT_TRUE(pending.PendingInsert);
    EXPECT_TRUE(Near(pending.PendingInsertStart, At(8, 8)));
    EXPECT_FLOAT_EQ(pending.PendingInsertHours, 2);
    EXPECT_EQ(pending.PendingInsertUnit, kSlotHours);

    // A second call finds every record protected.
    insert.PushBackDependants(At(8, 12), At(9, 12));
    EXPECT_TRUE(Near(Get(2).start, At(8, 15)));
}

TEST_F(Slots, ASplitTaskKeepsItsFirstPieceAndAddsTheRemainderAfterTheBlock)
{
    Add({10, 1, At(8, 8), At(8, 12), 4});
    InsertSlot insert(Services(), pending);
    ASSERT_TRUE(insert.InsertBlock(ComputeSlotBlock(At(8, 10), 1, kSlotDays), 0));

    const Stored first = Get(10);
    EXPECT_TRUE(Near(first.start, At(8, 8)));
    EXPECT_TRUE(Near(first.end, At(8, 10)));
    EXPECT_FLOAT_EQ(first.hours, 2);
    EXPECT_EQ(first.rcount, 2);
    EXPECT_EQ(first.notes, "12/1/2026 7:30 AM:  This task has been split to accomodate an inserted slot\n");

    ASSERT_EQ(Count(), 2);
    ASSERT_EQ(insert.ProtectedTasks.size(), 2u);
    const std::int32_t pieceKey = insert.ProtectedTasks[1];
    const Stored piece = Get(pieceKey);
    EXPECT_TRUE(Near(piece.start, At(9, 10)));
    EXPECT_TRUE(Near(piece.end, At(9, 12)));
    EXPECT_FLOAT_EQ(piece.hours, 2);
    EXPECT_EQ(piece.rcount, 2);
    EXPECT_EQ(piece.notes, "12/1/2026 7:30 AM:  This task has been split off from Task 10\n");
    // The piece keeps the resource; nothing is pushed yet, and its assignment
    // row waits with it: the shared folder has neither.
    ws->ChartsTable3.locate("CHARTSID", db::Value(static_cast<double>(pieceKey)));
    EXPECT_EQ(ws->ChartsTable3.fieldByName("CREWID").asInteger(), 1);
    const std::vector<db::Value> row{db::Value(static_cast<double>(pieceKey)), db::Value(1.0)};
    ws->ICrewsTable.refresh();
    EXPECT_FALSE(ws->ICrewsTable.locate("CHARTSID;CREWID", row));
    EXPECT_TRUE(ws->sync.HoldsAssignmentRow(pieceKey, 1));
    ws->IChartsTable.refresh();
    EXPECT_EQ(ws->IChartsTable.recordCount(), 0);

    // The push carries both.
    ASSERT_TRUE(ws->sync.PushChartUpdates());
    ws->ICrewsTable.refresh();
    EXPECT_TRUE(ws->ICrewsTable.locate("CHARTSID;CREWID", row));
    EXPECT_FALSE(ws->sync.HoldsAssignmentRow(pieceKey));
    ws->IChartsTable.refresh();
    EXPECT_EQ(ws->IChartsTable.recordCount(), 2);
}

TEST_F(Slots, JobSummaryRowsAreNeitherSplitNorMoved)
{
    Add({20, 1, At(8, 8), At(8, 16), 8, true});
    Add({21, 1, At(8, 9), At(8, 11), 2});
    InsertSlot insert(Services(), pending);
    ASSERT_TRUE(insert.InsertBlock(ComputeSlotBlock(At(8, 10), 1, kSlotHours), 0));
    EXPECT_EQ(Count(), 3);  // task 21 split; the job row is not
    EXPECT_TRUE(Near(Get(20).start, At(8, 8)));
    EXPECT_TRUE(Near(Get(20).end, At(8, 16)));
    EXPECT_TRUE(Get(20).notes.empty());
}

// A rain day on Monday 7 December for crew 1: the task through Monday is split, the Friday task
// before the block stays where it is whichever of the two is stored first, and Wednesday's task is
// pushed back.
TEST_F(Slots, ATaskThatEndsBeforeTheBlockNeverMoves)
{
    struct Order {
        const char* name;
        bool fridayFirst;
    } orders[] = {{"Friday task stored first", true}, {"Friday task stored after the split one", false}};
    for (const Order& order : orders) {
        SCOPED_TRACE(order.name);
        for (ws->ChartsTable.first(); !ws->ChartsTable.eof();)
            ws->ChartsTable.deleteRecord();
        const Task friday{70, 1, At(4, 8), At(4, 12), 4};
        const Task throughMonday{71, 1, At(4, 16), At(7, 12), 5};
        if (order.fridayFirst)
            Add(friday);
        Add(throughMonday);
        if (!order.fridayFirst)
            Add(friday);
        Add({72, 1, At(9, 8), At(9, 10), 2});

        InsertSlot insert(Services(), pending);
        ASSERT_TRUE(insert.InsertBlock(ComputeSlotBlock(At(7, 8), 1, kSlotDays), 1));

        EXPECT_TRUE(Near(Get(70).start, At(4, 8)));
        EXPECT_TRUE(Near(Get(70).end, At(4, 12)));
        EXPECT_TRUE(Get(70).notes.empty());
        EXPECT_TRUE(Near(Get(71).start, At(4, 16)));
        EXPECT_TRUE(Near(Get(71).end, At(7, 8)));
        EXPECT_FLOAT_EQ(Get(71).hours, 1);
        // The split-off piece ends a day later than the task did, and so does Wednesday's task.
        EXPECT_TRUE(Near(Get(72).start, At(10, 8)));
        EXPECT_EQ(Count(), 4);
    }
}

TEST_F(Slots, TheSelectedResourceOnlyLeavesTheOthersWhereTheyAre)
{
    Add({30, 1, At(8, 9), At(8, 11), 2});
    Add({31, 3, At(8, 9), At(8, 11), 2});
    Add({32, 3, At(8, 13), At(8, 14), 1});
    InsertSlot insert(Services(), pending);
    ASSERT_TRUE(insert.InsertBlock(ComputeSlotBlock(At(8, 8), 2, kSlotHours), 1));
    EXPECT_TRUE(Near(Get(30).start, At(8, 11)));
    EXPECT_TRUE(Near(Get(31).start, At(8, 9)));
    EXPECT_TRUE(Near(Get(32).start, At(8, 13)));
}

TEST_F(Slots, LaterOccurrencesOfASeriesFollowTheirRule)
{
    // A weekly series on crew 3 after the block: its first occurrence is pushed back by the block's two
    // hours, and the next one is re-dated a week after it, not moved by the same two hours.
    Add({40, 1, At(8, 9), At(8, 11), 2});
    Add({41, 3, At(8, 13), At(8, 14), 1, false, 7, schedule::kRepeatWeekly, 42, 0});
    Add({42, 3, At(15, 16), At(15, 17), 1, false, 7, schedule::kRepeatWeekly, 0, 0});
    InsertSlot insert(Services(), pending);
    ASSERT_TRUE(insert.InsertBlock(ComputeSlotBlock(At(8, 8), 2, kSlotHours), 0));
    EXPECT_TRUE(Near(Get(41).start, At(8, 15)));
    EXPECT_TRUE(Near(Get(41).end, At(8, 16)));
    EXPECT_TRUE(Near(Get(42).start, At(15, 15)));
    EXPECT_TRUE(Near(Get(42).end, At(15, 16)));
    EXPECT_NE(Get(42).notes.find("pushed back 2 hours"), std::string::npos);
}

TEST_F(Slots, RemovalMovesTheLaterTasksUp)
{
    Add({50, 1, At(8, 8), At(8, 10), 2});
    Add({51, 1, At(8, 13), At(8, 15), 2});
    Add({52, 1, At(9, 9), At(9, 10), 1});
    Add({53, 3, At(8, 16), At(8, 17), 1});
    RemoveSlot remove(Services());
    const SlotBlock block = ComputeSlotBlock(At(8, 10), 2, kSlotHours);
    std::string refusal;
    ASSERT_EQ(remove.RemoveBlock(block, 1, "Crew 1", refusal), RemoveSlot::Result::Moved);
    // The period holds 2 working hours: the 1:00 PM task moves up to 11:00, and the hour from 12:00
    // that was free before the period stays free. Closing the gap up to it instead would take back to
    // 10:00 a task that an insert of the same block had moved from 11:00.
    EXPECT_TRUE(Near(Get(51).start, At(8, 11)));
    EXPECT_TRUE(Near(Get(51).end, At(8, 13)));
    EXPECT_EQ(Get(51).notes, "12/1/2026 7:30 AM:  This task has been moved up 2 hours.\n");
    // The same 2 working hours earlier: Tuesday 4:00 PM, 6 working hours after 10:00 as it lay 6 after
    // 12:00. Two calendar hours earlier (7:00) would have put it at Wednesday 8:00.
    EXPECT_TRUE(Near(Get(52).start, At(8, 16)));
    EXPECT_EQ(Get(52).notes, "12/1/2026 7:30 AM:  This task has been moved up 2 hours.\n");
    EXPECT_TRUE(Near(Get(50).start, At(8, 8)));
    EXPECT_TRUE(Near(Get(53).start, At(8, 16)));  // another resource
}

// A period that holds no working time on the crew's calendar takes nothing
// out: its tasks are neither rewritten nor noted as moved up 0 hours.
TEST_F(Slots, RemovingAPeriodWithoutWorkingTimeMovesNothing)
{
    Add({80, 1, At(7, 8), At(7, 10), 2});
    Add({81, 1, At(8, 8), At(8, 10), 2});
    RemoveSlot remove(Services());
    std::string refusal;
    // Sunday 6 December, before Monday's first task.
    EXPECT_EQ(remove.RemoveBlock(ComputeSlotBlock(At(6, 8), 2, kSlotHours), 1, "Crew 1", refusal),
              RemoveSlot::Result::NothingToMove);
    for (std::int32_t key : {80, 81}) {
        EXPECT_TRUE(Get(key).notes.empty()) << key;
        EXPECT_FLOAT_EQ(Get(key).update, 1.1f) << key;
    }
    EXPECT_TRUE(Near(Get(80).start, At(7, 8)));
}

TEST_F(Slots, RemovalRefusesAPeriodInWhichSomebodyWorks)
{
    Add({60, 1, At(8, 11), At(8, 12), 1});
    Add({61, 3, At(8, 13), At(8, 14), 1});
    const SlotBlock block = ComputeSlotBlock(At(8, 10), 2, kSlotHours);
    std::string refusal;
    {
        RemoveSlot remove(Services());
        EXPECT_EQ(remove.RemoveBlock(block, 1, "Crew 1", refusal), RemoveSlot::Result::Refused);
        EXPECT_EQ(refusal, "Crew 1 is assigned during this period");
    }
    {
        RemoveSlot remove(Services());
        EXPECT_EQ(remove.RemoveBlock(block, 0, "", refusal), RemoveSlot::Result::Refused);
        EXPECT_EQ(refusal, "One or more resources are assigned during this period");
    }
    EXPECT_TRUE(Near(Get(61).start, At(8, 13)));
    EXPECT_TRUE(Get(61).notes.empty());
    // Crew 3 alone is free then, and its task moves up the period's two hours.
    RemoveSlot remove(Services());
    EXPECT_EQ(remove.RemoveBlock(block, 3, "Crew 3", refusal), RemoveSlot::Result::Moved);
    EXPECT_TRUE(Near(Get(61).start, At(8, 11)));
}

// A task of crew 3 that crew 1 works on too, through an assignment row, is crew 1's time: in the period
// it stops the removal; after it, it moves up with crew 1's tasks, and when that puts it onto crew 3's
// own task the removal stops with the dialog's status saying which, and nothing moves.
TEST_F(Slots, RemovalNeverPutsTasksOfAnAssignedResourceOverEachOther)
{
    struct Case {
        const char* name;
        TDateTime sharedStart;  // crew 3's task, an hour long
        TDateTime ownStart;     // another task of crew 3, an hour long
        const char* refusal;
    } cases[] = {
        {"in the period", At(8, 10, 30), At(8, 15), "Crew 1 is assigned during this period"},
        {"after the period, moved onto crew 3's own task", At(8, 12, 30), At(8, 10),
         "Crew 3 would have Task 92 and Task 94 at the same time"},
    };
    NameCrew1();
    NameCrew(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAgainWithout(92);
        Add({90, 1, At(8, 8), At(8, 10), 2});
        Add({91, 1, At(8, 14), At(8, 16), 2});
        Add({93, 1, At(8, 16), At(8, 17), 1});
        Add({92, 3, c.sharedStart, c.sharedStart + 1.0 / 24, 1});
        Add({94, 3, c.ownStart, c.ownStart + 1.0 / 24, 1});
        adder->AddCrewIndexRow(92, 3, 70);
        adder->AddCrewIndexRow(92, 1, 70);

        RemoveSlot remove(Services());
        std::string refusal;
        EXPECT_EQ(remove.RemoveBlock(ComputeSlotBlock(At(8, 10), 2, kSlotHours), 1, "Crew 1", refusal),
                  RemoveSlot::Result::Refused);
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_TRUE(Near(Get(91).start, At(8, 14)));
        EXPECT_TRUE(Near(Get(93).start, At(8, 16)));
        EXPECT_TRUE(Near(Get(92).start, c.sharedStart));
        EXPECT_TRUE(Get(91).notes.empty());
    }
}

// Inserted blocks that move tasks of one crew onto each other unless each crew's moved tasks are laid one
// after another in their old order: every crew or one, a crew helping with another crew's task through an
// assignment row, a crew's tasks stored out of time order. Where the laying still leaves a crew on two tasks
// at once (one of them a task that does not move), the insert is refused whole with the words that name the
// crew and both tasks, and the working copy and the pending marks are as they were.
TEST_F(Slots, AnInsertLaysEachCrewsMovedTasksOneAfterAnother)
{
    struct Span {
        std::int32_t key;
        TDateTime start, end;
    };
    struct Helper {
        std::int32_t key, crew;
    };
    struct Case {
        const char* name;
        TDateTime blockStart;
        std::int32_t resource;  // 0 for all
        std::vector<Task> tasks;
        std::vector<Helper> helpers;
        std::vector<Span> laid;  // none when refused
        const char* refusal;
    };
    const Case cases[] = {
        // Crew 1's task inside the block and crew 3's survey rest both move the block's two hours: crew
        // 3's next tasks follow the rest, and the hour between them stays.
        {"a split task and the crew's next one, another crew's task inside the block", At(8, 10), 0,
         {{10, 1, At(8, 11), At(8, 12), 1}, {20, 3, At(8, 9), At(8, 11), 2}, {21, 3, At(8, 11), At(8, 12), 1},
          {22, 3, At(8, 13), At(8, 14), 1}},
         {},
         {{10, At(8, 13), At(8, 14)}, {20, At(8, 9), At(8, 10)}, {21, At(8, 13), At(8, 14)},
          {22, At(8, 15), At(8, 16)}},
         nullptr},
        {"tasks exactly the block and starting at its end", At(8, 10), 1,
         {{40, 1, At(8, 10), At(8, 12), 2}, {41, 1, At(8, 12), At(8, 13), 1}},
         {},
         {{40, At(8, 12), At(8, 14)}, {41, At(8, 14), At(8, 15)}},
         nullptr},
        {"a crew's tasks stored out of time order", At(8, 10), 1,
         {{31, 1, At(8, 11), At(8, 12), 1}, {30, 1, At(8, 9), At(8, 11), 2}},
         {},
         {{30, At(8, 9), At(8, 10)}, {31, At(8, 13), At(8, 14)}},
         nullptr},
        // Crew 2 works from 12:00: the block costs its task nothing, but crew 1 helps with it after 91.
        {"every crew, crew 2's task crew 1 helps with follows crew 1's", At(8, 8), 0,
         {{90, 1, At(8, 8), At(8, 10), 2}, {91, 1, At(8, 12), At(8, 14), 2}, {92, 2, At(8, 14), At(8, 15), 1}},
         {{92, 1}},
         {{90, At(8, 10), At(8, 12)}, {91, At(8, 14), At(8, 16)}, {92, At(8, 16), At(8, 17)}},
         nullptr},
        // Crew 1 alone: the task of crew 3 it helps with moves with it.
        {"crew 1 alone, crew 3's task it helps with goes with it", At(8, 8), 1,
         {{90, 1, At(8, 8), At(8, 10), 2}, {91, 1, At(8, 12), At(8, 14), 2}, {92, 3, At(8, 14), At(8, 15), 1}},
         {{92, 1}},
         {{90, At(8, 10), At(8, 12)}, {91, At(8, 14), At(8, 16)}, {92, At(8, 16), At(8, 17)}},
         nullptr},
        // Crew 3's own later task follows the one crew 1 helps with, rather than the insert being refused.
        {"crew 1 alone, crew 3's own task follows the task crew 1 helps with", At(8, 8), 1,
         {{90, 1, At(8, 8), At(8, 10), 2}, {91, 1, At(8, 12), At(8, 14), 2}, {92, 3, At(8, 14), At(8, 15), 1},
          {93, 3, At(8, 16), At(8, 17), 1}},
         {{92, 1}},
         {{90, At(8, 10), At(8, 12)}, {91, At(8, 14), At(8, 16)}, {92, At(8, 16), At(8, 17)}, {93, At(9, 8), At(9, 9)}},
         nullptr},
        {"crew 1 alone, the task it helps with on another day", At(8, 8), 1,
         {{90, 1, At(8, 8), At(8, 10), 2}, {91, 1, At(8, 12), At(8, 14), 2}, {92, 3, At(9, 16), At(9, 17), 1}},
         {{92, 1}},
         {{90, At(8, 10), At(8, 12)}, {91, At(8, 14), At(8, 16)}, {92, At(10, 9), At(10, 10)}},
         nullptr},
    };
    NameCrew1();
    NameCrew(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAgainWithout(92);
        pending = {};
        std::map<std::int32_t, Stored> was;
        for (const Task& t : c.tasks) {
            Add(t);
            was[t.key] = Get(t.key);
        }
        for (const Helper& h : c.helpers)
            for (const Task& t : c.tasks)
                if (t.key == h.key) {
                    adder->AddCrewIndexRow(h.key, t.crew, 70);
                    adder->AddCrewIndexRow(h.key, h.crew, 70);
                }

        InsertSlot insert(Services(), pending);
        const bool changed = insert.InsertBlock(ComputeSlotBlock(c.blockStart, 2, kSlotHours), c.resource);
        if (c.refusal != nullptr) {
            EXPECT_FALSE(changed);
            EXPECT_EQ(insert.Refusal.value_or(""), c.refusal);
            EXPECT_FALSE(pending.PendingInsert);
            EXPECT_EQ(Count(), static_cast<int>(c.tasks.size()));
            for (const auto& [key, before] : was) {
                const Stored now = Get(key);
                EXPECT_TRUE(Near(now.start, before.start) && Near(now.end, before.end)) << key;
                EXPECT_EQ(now.notes, before.notes) << key;
                EXPECT_FLOAT_EQ(now.update, before.update) << key;
            }
            continue;
        }
        EXPECT_TRUE(changed);
        EXPECT_FALSE(insert.Refusal.has_value()) << insert.Refusal.value_or("");
        EXPECT_TRUE(pending.PendingInsert);
        for (const Span& span : c.laid) {
            const Stored now = Get(span.key);
            EXPECT_TRUE(Near(now.start, span.start) && Near(now.end, span.end))
                << span.key << " lies " << data::DateTimeText(now.start) << " to " << data::DateTimeText(now.end);
        }
    }
}

// One crew's week on one of three calendars: 8:00 to 5:00 with lunch from 12:00 to 1:00, the same day
// counted as 6 typed hours, or 6:30 to 3:00. A block of time inserted where a task starts or runs, then
// removed at the same place, puts every task back where it was (a split task's two pieces cover what it
// covered), and no removal leaves two tasks of the crew over each other.
enum class Day { Lunch, TypedHours, Early };

struct RoundTrip {
    const char* name;
    Day calendar;
    int day, hour, minute;  // the block's start
    float length;
    int unit;
};
void PrintTo(const RoundTrip& trip, std::ostream* os)
{
    *os << trip.name;
}

class InsertThenRemove : public Slots, public ::testing::WithParamInterface<RoundTrip> {
protected:
    InsertThenRemove()
    {
        schedule::CalendarRecord day;
        const bool early = GetParam().calendar == Day::Early;
        if (early) {
            day.START1 = EncodeTime(6, 30, 0, 0);
            day.END1 = EncodeTime(15, 0, 0, 0);
        } else {
            day.START1 = EncodeTime(8, 0, 0, 0);
            day.END1 = EncodeTime(17, 0, 0, 0);
            day.DAY2 = true;
            day.START2 = EncodeTime(12, 0, 0, 0);
            day.END2 = EncodeTime(13, 0, 0, 0);
        }
        if (GetParam().calendar == Day::TypedHours) {
            day.OVERRIDE = true;
            day.THOURSDY = 6;
            day.THOURSFC = 0.75;  // each working quarter hour counts three quarters of one
        }
        calendars[1].Load(day);
        struct Planned {
            const char* desc;
            TDateTime start;
            float hours;
        } week[] = {
            {"Boiler service", early ? At(8, 6, 30) : At(8, 8), 2},
            {"Flue check", At(8, 10), 1},
            {"Heat pump install", early ? At(8, 11) : At(8, 13), 2},
            {"Radiator move", early ? At(8, 13) : At(8, 15), 1},
            {"Tank swap", early ? At(9, 6, 30) : At(9, 8), 4},
            {"Valve fit", early ? At(9, 11) : At(9, 13), 2},
            {"Power flush", At(14, 10), 3},
        };
        std::int32_t key = 100;
        TDateTime free = 0;  // each task after the one before
        for (const Planned& p : week) {
            TDateTime start = std::max(p.start, free);
            const TDateTime end = ComputeTaskEnd(1, start, start, p.hours);
            free = end;
            Add({key, 1, start, end, p.hours});
            Rename(key++, p.desc);
        }
    }
};

TEST_P(InsertThenRemove, PutsEveryTaskBackAndNeverBooksTheCrewTwice)
{
    const RoundTrip& trip = GetParam();
    const auto before = Week();
    const SlotBlock block =
        ComputeSlotBlock(At(trip.day, trip.hour, trip.minute), trip.length, trip.unit);
    {
        InsertSlot insert(Services(), pending);
        ASSERT_TRUE(insert.InsertBlock(block, 1));
    }
    ASSERT_NE(Week(), before) << "the insert moved nothing";
    EXPECT_EQ(Overlaps(), std::vector<std::string>{}) << "after the insert";
    RemoveSlot remove(Services());
    std::string refusal;
    ASSERT_EQ(remove.RemoveBlock(block, 1, "Crew 1", refusal), RemoveSlot::Result::Moved) << refusal;
    EXPECT_EQ(Overlaps(), std::vector<std::string>{});
    EXPECT_EQ(Week(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, InsertThenRemove,
    ::testing::Values(RoundTrip{"TwoHoursWhereATaskStarts", Day::Lunch, 8, 10, 0, 2, kSlotHours},
                      RoundTrip{"OneHourWhereATaskStarts", Day::Lunch, 8, 10, 0, 1, kSlotHours},
                      RoundTrip{"TwoHoursIntoATask", Day::Lunch, 8, 9, 0, 2, kSlotHours},
                      RoundTrip{"ThreeHoursIntoAnAfternoonTask", Day::Lunch, 8, 13, 30, 3, kSlotHours},
                      RoundTrip{"ADay", Day::Lunch, 8, 10, 0, 1, kSlotDays},
                      RoundTrip{"TwoHoursIntoATaskOfTypedHours", Day::TypedHours, 8, 10, 0, 2, kSlotHours},
                      RoundTrip{"ADayOfTypedHours", Day::TypedHours, 8, 9, 0, 1, kSlotDays},
                      RoundTrip{"TwoHoursAtTheStartOfAnEarlyDay", Day::Early, 8, 6, 30, 2, kSlotHours},
                      RoundTrip{"TwoHoursWhereATaskStartsOnAnEarlyDay", Day::Early, 8, 10, 0, 2, kSlotHours},
                      RoundTrip{"TwoHoursIntoTheLastTaskOfAnEarlyDay", Day::Early, 8, 13, 30, 2, kSlotHours},
                      RoundTrip{"AWeekOnAnEarlyDay", Day::Early, 8, 11, 0, 1, kSlotWeeks}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

// A gap that was free before the block was inserted is closed whole, as removing time does, and
// still no task of the crew lands on another.
class FreeGap : public InsertThenRemove {};

TEST_P(FreeGap, ClosingItNeverBooksTheCrewTwice)
{
    const bool early = GetParam().calendar == Day::Early;
    // The afternoon after the crew's last Tuesday task is free until Wednesday's first.
    const SlotBlock block = ComputeSlotBlock(early ? At(8, 14) : At(8, 16), 1, kSlotHours);
    RemoveSlot remove(Services());
    std::string refusal;
    ASSERT_EQ(remove.RemoveBlock(block, 1, "Crew 1", refusal), RemoveSlot::Result::Moved) << refusal;
    EXPECT_EQ(Overlaps(), std::vector<std::string>{});
    // Wednesday's first task takes the gap's start; the rest keep their working time after it.
    EXPECT_EQ(Week()["Tank swap"].front().first, early ? "12/8/2026 2:00 PM" : "12/8/2026 4:00 PM");
}

INSTANTIATE_TEST_SUITE_P(Calendars, FreeGap,
                         ::testing::Values(RoundTrip{"Lunch", Day::Lunch, 0, 0, 0, 0, 0},
                                           RoundTrip{"Early", Day::Early, 0, 0, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<RoundTrip>& info) {
                             return std::string(info.param.name);
                         });

// Three crews on three calendars: the meter crew works 6:30 to 3:00, the boiler crew 8:00 to 5:00 with
// lunch from 12:00, the roof crew 8:00 to 5:00 on Saturdays too; the apprentice leads no task and helps on
// two, and the meter crew helps on one of the boiler crew's. A block inserted and then removed with a
// typed "Remove time" (nothing of the insert remembered) puts every task back where it was, each crew's
// on its own calendar; meanwhile each moved task lies where the block's working time puts it, and no
// resource, leading or helping, is ever on two tasks at once.
struct ThreeCalendarTrip {
    const char* name;
    TDateTime start;
    float hours;
    std::int32_t resource;  // 0 for all
    // Tasks the insert moves, and where the first piece of each starts then.
    std::vector<std::pair<const char*, const char*>> moved;
};
void PrintTo(const ThreeCalendarTrip& trip, std::ostream* os)
{
    *os << trip.name;
}

constexpr std::int32_t kMeter = 1, kBoiler = 2, kRoof = 3, kApprentice = 4;

class RoundTripOnThreeCalendars : public Slots, public ::testing::WithParamInterface<ThreeCalendarTrip> {
protected:
    RoundTripOnThreeCalendars()
    {
        schedule::CalendarRecord early;
        early.START1 = EncodeTime(6, 30, 0, 0);
        early.END1 = EncodeTime(15, 0, 0, 0);
        schedule::CalendarRecord lunch;
        lunch.START1 = EncodeTime(8, 0, 0, 0);
        lunch.END1 = EncodeTime(17, 0, 0, 0);
        lunch.DAY2 = true;
        lunch.START2 = EncodeTime(12, 0, 0, 0);
        lunch.END2 = EncodeTime(13, 0, 0, 0);
        schedule::CalendarRecord saturdays;
        saturdays.START1 = EncodeTime(8, 0, 0, 0);
        saturdays.END1 = EncodeTime(17, 0, 0, 0);
        saturdays.SATURDAY = true;
        calendars[kMeter].Load(early);
        calendars[kBoiler].Load(lunch);
        calendars[kRoof].Load(saturdays);
        calendars[kApprentice].Load(lunch);
        for (auto [crew, name] : {std::pair{kMeter, "Meter crew"}, std::pair{kBoiler, "Boiler crew"},
                                  std::pair{kRoof, "Roof crew"}, std::pair{kApprentice, "Apprentice"}}) {
            ws->CrewsTable2.append();
            ws->CrewsTable2.fieldByName("CREWID").setAsInteger(crew);
            ws->CrewsTable2.fieldByName("DESC").setAsString(name);
            ws->CrewsTable2.post();
        }
        struct Planned {
            std::int32_t crew;
            const char* desc;
            TDateTime start;
            float hours;
            std::vector<std::int32_t> helpers;
        } week[] = {
            {kMeter, "Meter read", At(8, 6, 30), 2, {}},
            {kMeter, "Leak test", At(8, 10, 30), 2, {}},  // starts inside an hour from 10:00
            {kMeter, "Pipe lagging", At(8, 13), 2, {}},
            {kMeter, "Tap swap", At(9, 6, 30), 4, {}},
            {kMeter, "Valve check", At(10, 8, 30), 2, {}},  // starts inside an hour from Thursday 8:00
            {kBoiler, "Boiler strip", At(8, 8), 2, {}},
            {kBoiler, "Flue fit", At(8, 10), 1, {kApprentice}},
            {kBoiler, "Boiler lift", At(9, 13), 2, {kMeter}},
            {kBoiler, "Commission", At(10, 8), 3, {}},
            {kRoof, "Ridge survey", At(8, 9), 2, {}},
            {kRoof, "Felt patch", At(8, 13), 3, {}},
            {kRoof, "Roof patch", At(11, 14), 6, {kApprentice}},  // Friday afternoon into Saturday
            {kRoof, "Gutter clear", At(14, 8), 2, {}},
        };
        std::int32_t key = 300;
        for (const Planned& p : week) {
            TDateTime start = p.start;
            const TDateTime end = ComputeTaskEnd(p.crew, start, start, p.hours);
            Add({key, p.crew, start, end, p.hours});
            Rename(key, p.desc);
            for (std::int32_t helper : p.helpers) {
                adder->AddCrewIndexRow(key, p.crew, 70);
                adder->AddCrewIndexRow(key, helper, 70);
            }
            ++key;
        }
    }
};

// The cases: an hour where the 6:30 crew's task starts inside it (the leak test moves the block's hour,
// as the tasks after it do, not the half hour to the block's end, and the boiler lift the meter crew
// helps on goes with it); two hours on Tuesday and an hour on Thursday for all resources (each crew's
// later tasks move the working time the block holds on its own calendar, the roof crew's into
// Saturday); two hours for the apprentice, who leads no task (what he helps on is pushed back).
TEST_P(RoundTripOnThreeCalendars, RemovingAnInsertedBlockPutsEveryTaskBack)
{
    const ThreeCalendarTrip& c = GetParam();
    const auto before = Week();
    ASSERT_EQ(Overlaps(), std::vector<std::string>{});
    const SlotBlock block = ComputeSlotBlock(c.start, c.hours, kSlotHours);
    {
        InsertSlot insert(Services(), pending);
        ASSERT_TRUE(insert.InsertBlock(block, c.resource)) << insert.Refusal.value_or("nothing moved");
    }
    auto week = Week();
    for (const auto& [task, start] : c.moved)
        EXPECT_EQ(week[task].front().first, start) << task;
    EXPECT_EQ(Overlaps(), std::vector<std::string>{}) << "after the insert";
    // A typed removal after a restart: a pass of its own.
    RemoveSlot remove(Services());
    std::string refusal;
    ASSERT_EQ(remove.RemoveBlock(block, c.resource, "The crew", refusal), RemoveSlot::Result::Moved) << refusal;
    EXPECT_EQ(Overlaps(), std::vector<std::string>{});
    EXPECT_EQ(Week(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, RoundTripOnThreeCalendars,
    ::testing::Values(
        ThreeCalendarTrip{"an hour where the 6:30 crew's task starts inside it", At(8, 10), 1, kMeter,
         {{"Leak test", "12/8/2026 11:30 AM"}, {"Tap swap", "12/9/2026 7:30 AM"},
          {"Boiler lift", "12/9/2026 2:00 PM"}}},
        ThreeCalendarTrip{"two hours on Tuesday from 8:00 for all resources", At(8, 8), 2, 0,
         {{"Flue fit", "12/8/2026 1:00 PM"}, {"Pipe lagging", "12/9/2026 6:30 AM"},
          {"Roof patch", "12/11/2026 4:00 PM"}}},
        ThreeCalendarTrip{"an hour on Thursday from 8:00 for all resources", At(10, 8), 1, 0,
         {{"Valve check", "12/10/2026 9:30 AM"}, {"Commission", "12/10/2026 9:00 AM"}}},
        ThreeCalendarTrip{"two hours for a crew that only helps", At(8, 9), 2, kApprentice,
         {{"Flue fit", "12/8/2026 1:00 PM"}, {"Roof patch", "12/11/2026 4:00 PM"}}}),
    [](const ::testing::TestParamInfo<ThreeCalendarTrip>& info) {
        std::string name;
        for (const char* c = info.param.name; *c != 0; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

// What python3-dbfread reads of the shared schedule in `folder`: "task: ..."
// lines for every task, "twice: ..." for two tasks of one crew over each other.
std::string ReadShared(const std::string& folder)
{
    const std::string command =
        std::string("/usr/bin/python3 ") + TW_SLOTS_TEST_DIR + "/double_bookings.py '" + folder + "' 2>&1";
    return tw::testing::CommandOutput(command);
}

// The insert and the removal as operations of the program, on two
// workstations: each is planned over what the other pushed, checked against
// every crew's time, written and pushed in one take of the network lock;
// "Remove time" takes an inserted block back until the timer fires.
class SlotStates : public Slots, public TimeBlocksView {
protected:
    SlotStates()
    {
        ws->state.InsertTimePending = false;
        CreateProgramFolder(progB.path());
        b = std::make_unique<Workstation>(progB.path(), shared.path());
        bAdder = std::make_unique<schedule::ScheduleAdder>(b->tables, b->state, b->ui, b->sync);
        NameCrew1();
        Add({1, 1, At(8, 9), At(8, 11), 2});
        Add({2, 1, At(8, 13), At(8, 15), 2});
        adder->AddCrewIndexRow(1, 1, 0);
        adder->AddCrewIndexRow(2, 1, 0);
        ws->sync.PushChartUpdates();
    }

    // The buttons and the timer as they stand; a dialog does what the test sets.
    void RestartRemoveSpaceTimer() override { timerRunning = true; }
    void StopRemoveSpaceTimer() override { timerRunning = false; }
    void SetInsertSpaceEnabled(bool on) override { insertEnabled = on; }
    void SetRemoveSpaceEnabled(bool on) override { removeEnabled = on; }
    void OpenInsertDialog() override { RunDialog(); }
    void OpenRemoveDialog() override { RunDialog(); }
    void RefreshChartsView() override {}
    void RecordsMovedUnderChart() override {}
    void TellUndoRefused(const std::string& text) override { told = text; }
    void RunDialog()
    {
        if (dialog)
            dialog();
    }

    TDateTime StartOnB(std::int32_t key)
    {
        b->sync.RemoveObsoleteTasks();
        b->sync.PullChartUpdates(false);
        b->ChartsTable3.refresh();
        EXPECT_TRUE(b->ChartsTable3.locate("CHARTSID", db::Value(static_cast<double>(key))));
        return b->ChartsTable3.fieldByName("SD").asFloat();
    }

    // Workstation B books a task for `crew`, with `helper` assigned too
    // (0 for none), and pushes it; A has not pulled it.
    void BookOnB(std::int32_t key, std::int32_t crew, std::int32_t helper, TDateTime start, TDateTime end,
                 const std::string& desc)
    {
        db::Table& c = b->ChartsTable;
        c.append();
        c.fieldByName("CHARTSID").setAsInteger(key);
        c.fieldByName("CREWID").setAsInteger(crew);
        c.fieldByName("SD").setAsFloat(start);
        c.fieldByName("ED").setAsFloat(end);
        c.fieldByName("HOURS").setAsFloat(static_cast<float>((end - start) * 24));
        c.fieldByName("DESC").setAsString(desc);
        c.fieldByName("UPDATE").setAsFloat(1.1);
        c.fieldByName("SHOWIT").setAsBoolean(true);
        c.post();
        bAdder->AddCrewIndexRow(key, crew, 0);
        if (helper != 0)
            bAdder->AddCrewIndexRow(key, helper, 0);
        ASSERT_TRUE(b->sync.PushChartUpdates());
    }

    void InsertTwoHours(std::int32_t resource = 0)
    {
        dialog = [this, resource] {
            InsertSlot insert(Services(), ops.Pending);
            inserted = ops.InsertTime(insert, ComputeSlotBlock(At(8, 8), 2, kSlotHours), resource);
            refusal = insert.Refusal.value_or("");
            ops.InsertDialogClosed();
        };
        ops.InsertSpaceClick();
    }

    // How many tasks dbfread reads in the shared folder.
    int SharedTasks()
    {
        std::istringstream lines(ReadShared(shared.path()));
        int tasks = 0;
        for (std::string line; std::getline(lines, line);)
            tasks += line.rfind("task: ", 0) == 0 ? 1 : 0;
        return tasks;
    }

    // The "twice: ..." lines of what dbfread reads in the shared folder.
    std::string DoubleBookings()
    {
        const std::string read = ReadShared(shared.path());
        EXPECT_NE(read.find("task: "), std::string::npos) << read;
        std::string twice;
        std::istringstream lines(read);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("task: ", 0) != 0)
                twice += line + "\n";
        return twice;
    }

    TempFolder progB;
    std::unique_ptr<Workstation> b;
    std::unique_ptr<schedule::ScheduleAdder> bAdder;
    bool timerRunning = false;
    bool insertEnabled = true;
    bool removeEnabled = true;
    bool inserted = false;
    std::string refusal, told;
    std::function<void()> dialog;
    SlotOperations ops{ws->sync, ws->state, *this};
};

TEST_F(SlotStates, AnInsertReachesTheOtherWorkstationAtOnceAndTheTimerOnlyEndsItsUndo)
{
    InsertTwoHours();
    ASSERT_TRUE(inserted) << refusal;
    EXPECT_FALSE(ws->state.InsertTimePending);
    EXPECT_TRUE(ops.Pending.PendingInsert);
    EXPECT_TRUE(timerRunning);
    EXPECT_TRUE(removeEnabled);
    EXPECT_TRUE(Near(StartOnB(1), At(8, 11)));
    EXPECT_TRUE(Near(StartOnB(2), At(8, 15)));
    // This workstation keeps taking the other's changes in, and keeps its block.
    EXPECT_TRUE(ws->sync.PullChartUpdates(true));
    EXPECT_TRUE(Near(Get(1).start, At(8, 11)));
    // Nothing waits to be sent, and nothing is noted for a restart.
    EXPECT_FALSE(std::filesystem::exists(ws->ChartsTable5.folder() + "/Unsent.txt"));

    // A crew booked on B into the moved times is seen by B's own check.
    EXPECT_TRUE(schedule::ResourceClash(b->tables, 1, At(8, 11), At(8, 12), 0));

    const auto before = schedule::ReadChangeStamp(ws->IChartsTable);
    ops.RemoveSpaceTimerTimer();
    EXPECT_FALSE(timerRunning);
    EXPECT_FALSE(ops.Pending.PendingInsert);
    EXPECT_EQ(schedule::ReadChangeStamp(ws->IChartsTable), before);
    EXPECT_TRUE(Near(StartOnB(1), At(8, 11)));
    EXPECT_EQ(DoubleBookings(), "");
}

// Insert, then "Remove time" before the timer: every record is as it was,
// here, on the other workstation and in the shared table, and the split-off
// piece is gone from all three.
TEST_F(SlotStates, RemoveTimeTakesAnInsertBackEverywhere)
{
    Add({3, 3, At(7, 15), At(8, 9), 3});
    adder->AddCrewIndexRow(3, 3, 0);
    ws->sync.PushChartUpdates();
    const Stored one = Get(1), two = Get(2), three = Get(3);
    InsertTwoHours();
    ASSERT_TRUE(inserted) << refusal;
    EXPECT_EQ(Count(), 4);  // task 3 was split
    EXPECT_EQ(SharedTasks(), 4);
    EXPECT_TRUE(Near(StartOnB(2), At(8, 15)));
    dialog = nullptr;
    ops.RemoveSpaceClick();
    EXPECT_EQ(told, "");
    EXPECT_FALSE(ops.Pending.PendingInsert);
    EXPECT_FALSE(ws->state.InsertTimePending);
    EXPECT_FALSE(removeEnabled);
    EXPECT_FALSE(timerRunning);
    EXPECT_EQ(Count(), 3);
    for (const auto& [key, was] : {std::pair{1, one}, std::pair{2, two}, std::pair{3, three}}) {
        const Stored now = Get(key);
        EXPECT_TRUE(Near(now.start, was.start)) << key;
        EXPECT_TRUE(Near(now.end, was.end)) << key;
        EXPECT_FLOAT_EQ(now.hours, was.hours) << key;
        EXPECT_EQ(now.notes, was.notes) << key;
        EXPECT_EQ(now.rcount, was.rcount) << key;
    }
    // The status says what the user did, not how the split-off piece went.
    EXPECT_EQ(ws->ui.Status[1], "Inserted time removed");
    EXPECT_TRUE(Near(StartOnB(1), At(8, 9)));
    EXPECT_TRUE(Near(StartOnB(2), At(8, 13)));
    b->ChartsTable.refresh();
    EXPECT_EQ(b->ChartsTable.recordCount(), 3);
    EXPECT_EQ(SharedTasks(), 3);
    EXPECT_EQ(DoubleBookings(), "");
}

// Another workstation booked crew 1 as a helper on a task of the afternoon
// crew (whose calendar gives the morning's block no working time), pushed and
// not pulled here, where the insert would move crew 1's task. A pass over the
// working copy alone is refused with the crew and both tasks named and writes
// nothing; the operation pulls first and plans over the booking, laying it
// after crew 1's moved task: nothing is booked twice anywhere.
TEST_F(SlotStates, AnInsertOverABookingPushedElsewhereIsRefusedOrPlannedOverIt)
{
    BookOnB(60, 2, 1, At(8, 15), At(8, 17), "Fence");
    {
        InsertSlot insert(Services(), pending);
        EXPECT_FALSE(insert.InsertBlock(ComputeSlotBlock(At(8, 8), 2, kSlotHours), 0));
        EXPECT_EQ(insert.Refusal.value_or(""), "Crew 1 would have Task 2 and Fence at the same time");
        EXPECT_TRUE(Near(Get(1).start, At(8, 9)));
        EXPECT_TRUE(Near(Get(2).start, At(8, 13)));
        EXPECT_TRUE(Near(StartOnB(2), At(8, 13)));
    }
    InsertTwoHours();
    ASSERT_TRUE(inserted) << refusal;
    EXPECT_TRUE(Near(StartOnB(2), At(8, 15)));
    EXPECT_FALSE(Near(StartOnB(60), At(8, 15)));
    EXPECT_EQ(DoubleBookings(), "");
}

// Crew 1 works Tuesday 9-11 and 13-15 here; the other workstation books it
// 11-13 and pushes; this one, not pulled, removes 2 hours at 11:00: refused.
TEST_F(SlotStates, RemoveTimeOverABookingPushedElsewhereIsRefused)
{
    BookOnB(70, 1, 0, At(8, 11), At(8, 13), "Gutter");
    for (const bool operation : {false, true}) {
        SCOPED_TRACE(operation ? "operation" : "pass");
        RemoveSlot remove(Services());
        std::string why;
        const SlotBlock block = ComputeSlotBlock(At(8, 11), 2, kSlotHours);
        const RemoveSlot::Result result = operation ? ops.RemoveTime(remove, block, 1, "Crew 1", why)
                                                    : remove.RemoveBlock(block, 1, "Crew 1", why);
        EXPECT_EQ(result, RemoveSlot::Result::Refused);
        EXPECT_EQ(why, operation ? "Crew 1 is assigned during this period"
                                 : "Crew 1 would have Task 2 and Gutter at the same time");
        EXPECT_TRUE(Near(Get(2).start, At(8, 13)));
    }
    EXPECT_EQ(DoubleBookings(), "");
}

// The other workstation moved a task the insert moved: "Remove time" would
// undo that move, so it is refused with a word, and nothing is written.
TEST_F(SlotStates, RemoveTimeIsRefusedWhereAnotherWorkstationChangedAMovedTask)
{
    InsertTwoHours();
    ASSERT_TRUE(inserted) << refusal;
    StartOnB(2);
    b->ChartsTable5.refresh();
    ASSERT_TRUE(b->ChartsTable5.locate("CHARTSID", db::Value(2.0)));
    b->ChartsTable5.edit();
    b->ChartsTable5.fieldByName("SD").setAsFloat(At(9, 9));
    b->ChartsTable5.fieldByName("ED").setAsFloat(At(9, 11));
    b->ChartsTable5.fieldByName("UPDATE").setAsFloat(7.5);
    b->ChartsTable5.post();
    ASSERT_TRUE(b->sync.PushChartUpdates());
    dialog = nullptr;
    ops.RemoveSpaceClick();
    EXPECT_NE(told.find("cannot be removed"), std::string::npos) << told;
    EXPECT_FALSE(ops.Pending.PendingInsert);
    // The user can still remove time: the next press opens the dialog.
    EXPECT_TRUE(removeEnabled);
    bool opened = false;
    dialog = [&] { opened = true; ops.RemoveCancelClick(); };
    ops.RemoveSpaceClick();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(Near(Get(1).start, At(8, 11)));
    EXPECT_TRUE(Near(StartOnB(1), At(8, 11)));
    EXPECT_EQ(DoubleBookings(), "");
}

// What the insert did not write, changed since on either workstation (a
// crew's and a customer's new names copied into the tasks, a description),
// stays as it was changed: "Remove time" takes back the times the insert
// moved and the note it added, nothing else, and is not refused for it.
TEST_F(SlotStates, RemoveTimeTakesBackOnlyWhatTheInsertWrote)
{
    InsertTwoHours();
    ASSERT_TRUE(inserted) << refusal;
    const auto change = [](db::Table& charts, double key, const char* field, const char* text, float update) {
        charts.refresh();
        ASSERT_TRUE(charts.locate("CHARTSID", db::Value(key)));
        charts.edit();
        charts.fieldByName(field).setAsString(text);
        charts.fieldByName("UPDATE").setAsFloat(update);
        charts.post();
    };
    // Here: the crew renamed (the rename's copies in the task). Elsewhere:
    // the customer renamed, and the other task described anew.
    change(ws->ChartsTable5, 1, "TDESC", "Crew One", 7.5f);
    ASSERT_TRUE(ws->sync.PushChartUpdates());
    StartOnB(2);
    change(b->ChartsTable5, 1, "CUSTNAME", "Ames Ltd", 8.5f);
    change(b->ChartsTable5, 2, "DESC", "Task 2, primed", 8.5f);
    ASSERT_TRUE(b->sync.PushChartUpdates());

    dialog = nullptr;
    ops.RemoveSpaceClick();
    EXPECT_EQ(told, "");
    EXPECT_FALSE(ops.Pending.PendingInsert);
    for (Workstation* station : {ws.get(), b.get()}) {
        SCOPED_TRACE(station == ws.get() ? "here" : "elsewhere");
        if (station == b.get())
            StartOnB(1);
        db::Table& charts = station->ChartsTable3;
        charts.refresh();
        ASSERT_TRUE(charts.locate("CHARTSID", db::Value(1.0)));
        EXPECT_TRUE(Near(charts.fieldByName("SD").asFloat(), At(8, 9)));
        EXPECT_EQ(charts.fieldByName("TDESC").asString(), "Crew One");
        EXPECT_EQ(charts.fieldByName("CUSTNAME").asString(), "Ames Ltd");
        EXPECT_EQ(charts.fieldByName("NOTES").asString().find("inserted slot"), std::string::npos);
        ASSERT_TRUE(charts.locate("CHARTSID", db::Value(2.0)));
        EXPECT_TRUE(Near(charts.fieldByName("SD").asFloat(), At(8, 13)));
        EXPECT_EQ(charts.fieldByName("DESC").asString(), "Task 2, primed");
    }
    EXPECT_EQ(DoubleBookings(), "");
}

// Crew 3's task 3 (Monday 3:15 PM to Tuesday 9:00) has crew 2 as a second
// crew; two hours inserted at Tuesday 8:00 split it. The piece after the
// block is the work of both crews: each has its assignment row in the
// shared table, as dbfread reads it. "Remove time" before the timer takes
// the piece back with every row of it; so does the typed removal of the same
// block after the timer, joining the piece back into the task it was split
// from, and leaving no row of an item the shared table lacks.
TEST_F(SlotStates, ThePieceOfASplitHelpedTaskIsTheWorkOfEveryCrewOfIt)
{
    Add({3, 3, At(7, 15), At(8, 9), 3});
    adder->AddCrewIndexRow(3, 3, 0);
    adder->AddCrewIndexRow(3, 2, 0);
    ws->sync.PushChartUpdates();
    const auto week = Week();
    const auto piece = [this] {
        ws->ChartsTable.refresh();
        for (ws->ChartsTable.first(); !ws->ChartsTable.eof(); ws->ChartsTable.next())
            if (const std::int32_t key = ws->ChartsTable.fieldByName("CHARTSID").asInteger(); key > 3)
                return key;
        return 0;
    };
    // The shared rows by item, as dbfread reads ICrews.DBF; the rows of an
    // item the shared tasks lack go to `stray`.
    const auto rows = [this](std::string& stray) {
        const std::string command = std::string("/usr/bin/python3 ") + TW_SLOTS_TEST_DIR
            + "/assignment_rows.py '" + shared.path() + "' 2>&1";
        std::map<std::int32_t, std::set<std::int32_t>> byItem;
        std::istringstream lines(tw::testing::CommandOutput(command));
        stray.clear();
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string kind;
            std::int32_t item = 0, crew = 0;
            if (fields >> kind >> item >> crew && kind == "row:")
                byItem[item].insert(crew);
            else
                stray += line + "\n";
        }
        return byItem;
    };
    std::string stray;

    InsertTwoHours();
    ASSERT_TRUE(inserted) << refusal;
    const std::int32_t key = piece();
    ASSERT_NE(key, 0);
    auto shared = rows(stray);
    EXPECT_EQ(shared[key], (std::set<std::int32_t>{2, 3}));
    EXPECT_EQ(shared[3], (std::set<std::int32_t>{2, 3}));
    EXPECT_EQ(stray, "");
    EXPECT_EQ(DoubleBookings(), "");

    dialog = nullptr;
    ops.RemoveSpaceClick();
    ASSERT_EQ(told, "");
    EXPECT_EQ(piece(), 0);
    shared = rows(stray);
    EXPECT_EQ(shared.count(key), 0u);
    EXPECT_EQ(shared[3], (std::set<std::int32_t>{2, 3}));
    EXPECT_EQ(stray, "");
    EXPECT_EQ(Week(), week);

    InsertTwoHours();
    ASSERT_TRUE(inserted) << refusal;
    ops.RemoveSpaceTimerTimer();
    const std::int32_t kept = piece();
    ASSERT_NE(kept, 0);
    dialog = [this] {
        RemoveSlot remove(Services());
        std::string why;
        EXPECT_EQ(ops.RemoveTime(remove, ComputeSlotBlock(At(8, 8), 2, kSlotHours), 0, "", why),
                  RemoveSlot::Result::Moved)
            << why;
        ops.RemoveDialogClosed();
    };
    ops.RemoveSpaceClick();
    EXPECT_EQ(Week(), week);
    EXPECT_EQ(piece(), 0) << "the piece joined back into task 3";
    shared = rows(stray);
    EXPECT_EQ(shared.count(kept), 0u);
    EXPECT_EQ(shared[3], (std::set<std::int32_t>{2, 3}));
    EXPECT_EQ(stray, "");
    EXPECT_EQ(DoubleBookings(), "");
}

// The same split by two hours inserted for crew 3 alone, where workstation
// B booked crew 2 at Tuesday 10-11 and pushed it: the piece would land there,
// over it, as crew 2's work. Refused, with the crew and both tasks named,
// and nothing written anywhere.
TEST_F(SlotStates, ThePieceOfASplitHelpedTaskIsCheckedOnEveryCrewOfIt)
{
    NameCrew(2);
    Add({3, 3, At(7, 15), At(8, 9), 3});
    adder->AddCrewIndexRow(3, 3, 0);
    adder->AddCrewIndexRow(3, 2, 0);
    ws->sync.PushChartUpdates();
    BookOnB(60, 2, 0, At(8, 10), At(8, 11), "Survey");
    const int tasks = SharedTasks();

    InsertTwoHours(3);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(refusal, "Crew 2 would have Task 3 and Survey at the same time");
    EXPECT_EQ(SharedTasks(), tasks);
    EXPECT_EQ(DoubleBookings(), "");
    EXPECT_TRUE(Near(Get(3).end, At(8, 9)));
}

TEST_F(SlotStates, CancelWithNothingPendingReturnsToIdle)
{
    dialog = [this] { ops.InsertCancelClick(); };
    ops.InsertSpaceClick();
    EXPECT_FALSE(ws->state.InsertTimePending);
    EXPECT_FALSE(timerRunning);
    EXPECT_TRUE(removeEnabled);
}

TEST_F(SlotStates, ARemovalIsPushedAtOnce)
{
    dialog = [this] {
        EXPECT_FALSE(insertEnabled);  // no insert while the remove dialog is open
        RemoveSlot remove(Services());
        std::string why;
        ops.RemoveTime(remove, ComputeSlotBlock(At(8, 11), 2, kSlotHours), 0, "", why);
        ops.RemoveDialogClosed();
    };
    ops.RemoveSpaceClick();
    EXPECT_TRUE(insertEnabled);
    EXPECT_TRUE(Near(StartOnB(2), At(8, 11)));
    // The next poll on this workstation keeps the move.
    ws->sync.PullChartUpdates(false);
    EXPECT_TRUE(Near(Get(2).start, At(8, 11)));
}

// Every item and assignment row of the shared folder as python3-dbfread reads
// them, but for the change counter and the note lines an insert and a removal add.
std::string SharedRecords(const std::string& folder)
{
    return tw::testing::CommandOutput(std::string("/usr/bin/python3 ") + TW_SLOTS_TEST_DIR
                                      + "/schedule_records.py '" + folder + "' 2>&1");
}

// A removals firm's week on three calendars (crew 1 from 8:00 to 5:00, crew 2
// afternoons, crew 3 with a lunch hour) and a Saturday crew: each block
// inserted and then removed, at once by "Remove time" and after a restart by
// the block typed into the remove dialog, leaves every item and row as it
// was: a split task one record again, nothing moved that the insert left.
class ExactRemoval : public SlotStates {
protected:
    ExactRemoval()
    {
        schedule::CalendarRecord lunch;
        lunch.START1 = EncodeTime(8, 0, 0, 0);
        lunch.END1 = EncodeTime(17, 0, 0, 0);
        lunch.DAY2 = true;
        lunch.START2 = EncodeTime(12, 0, 0, 0);
        lunch.END2 = EncodeTime(13, 0, 0, 0);
        calendars[3].Load(lunch);
        schedule::CalendarRecord saturdays = lunch;
        saturdays.DAY2 = false;
        saturdays.SATURDAY = true;
        calendars[4].Load(saturdays);
        Add({3, 3, At(7, 15), At(8, 9), 3});  // crew 3 from Monday 3:00 PM into Tuesday
        Add({5, 2, At(8, 12), At(8, 13), 1});  // crew 2's own, before the task it helps on
        Add({6, 4, At(12, 9), At(12, 11), 2});  // the Saturday crew
        Add({7, 4, At(14, 9), At(14, 10), 1});
        for (const auto& [item, crew] : {std::pair{3, 3}, {5, 2}, {6, 4}, {7, 4}})
            adder->AddCrewIndexRow(item, crew, 0);
        adder->AddCrewIndexRow(2, 2, 0);  // crew 2 helps on crew 1's task 2, Tuesday 1:00 to 3:00
        ws->sync.PushChartUpdates();
    }

    // The insert through its dialog's OK; false when it wrote nothing.
    bool Insert(std::int32_t resource, const SlotBlock& block)
    {
        dialog = [this, resource, block] {
            InsertSlot insert(Services(), ops.Pending);
            inserted = ops.InsertTime(insert, block, resource);
            refusal = insert.Refusal.value_or("");
            ops.InsertDialogClosed();
        };
        ops.InsertSpaceClick();
        dialog = nullptr;
        return inserted;
    }
};

TEST_F(ExactRemoval, RemovingAnInsertedBlockPutsBackExactlyWhatTheInsertChanged)
{
    const struct Case {
        const char* what;
        std::int32_t resource;
        SlotBlock block;
        bool pushes;  // the insert moved tasks
    } cases[] = {
        {"two hours for every crew split crew 3's task on its lunch calendar", 0,
         ComputeSlotBlock(At(8, 8), 2, kSlotHours), true},
        {"an hour for crew 2 inside the task it helps on", 2, ComputeSlotBlock(At(8, 14), 1, kSlotHours), true},
        {"an hour for crew 1 before its first task pushes nothing", 1, ComputeSlotBlock(At(8, 8), 1, kSlotHours),
         false},
        {"a day over the Saturday", 0, ComputeSlotBlock(At(12, 8), 1, kSlotDays), true},
    };
    const std::string before = SharedRecords(shared.path());
    ASSERT_NE(before.find("item CHARTSID=7"), std::string::npos) << before;
    const int count = Count();
    for (const Case& c : cases) {
        for (const bool restart : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (restart ? ", removed after a restart" : ", removed at once"));
            told.clear();
            ASSERT_EQ(Insert(c.resource, c.block), c.pushes) << refusal;
            if (c.pushes) {
                ASSERT_NE(SharedRecords(shared.path()), before);
            }
            if (!restart && c.pushes) {
                ops.RemoveSpaceClick();
                EXPECT_EQ(told, "");
            } else {
                // The undo's window ends; the program starts again and the same block is typed.
                ops.RemoveSpaceTimerTimer();
                SlotOperations again{ws->sync, ws->state, *this};
                RemoveSlot remove(Services());
                std::string why;
                const RemoveSlot::Result result = again.RemoveTime(
                    remove, c.block, c.resource, c.resource == 0 ? "" : "Crew " + std::to_string(c.resource), why);
                EXPECT_EQ(result, c.pushes ? RemoveSlot::Result::Moved : RemoveSlot::Result::NothingToMove) << why;
            }
            EXPECT_EQ(Count(), count) << "a split task is one record again";
            EXPECT_EQ(SharedRecords(shared.path()), before);
            EXPECT_EQ(DoubleBookings(), "");
        }
    }
}

// Two workstations: A inserts time, B books crew 1 into the time it freed,
// and A's "Remove time" is refused with the clash named. A then inserts a
// day on Thursday: "Remove time" takes that one back on its own, and the
// refusal of the first, pressed again, says it still waits.
TEST_F(SlotStates, EachInsertIsTakenBackOnItsOwnAndARefusedOneHoldsNoneBack)
{
    Add({4, 1, At(10, 9), At(10, 11), 2});
    adder->AddCrewIndexRow(4, 1, 0);
    ws->sync.PushChartUpdates();
    InsertTwoHours();
    ASSERT_TRUE(inserted) << refusal;
    EXPECT_TRUE(Near(StartOnB(1), At(8, 11)));
    BookOnB(70, 1, 0, At(8, 9), At(8, 11), "Gutter");
    dialog = nullptr;
    ops.RemoveSpaceClick();
    EXPECT_NE(told.find("Crew 1 would have Task 1 and Gutter at the same time"), std::string::npos) << told;
    ASSERT_TRUE(ops.Pending.PendingInsert);
    const TDateTime thursday = Get(4).start;

    dialog = [this] {
        InsertSlot insert(Services(), ops.Pending);
        inserted = ops.InsertTime(insert, ComputeSlotBlock(At(10, 8), 1, kSlotDays), 0);
        refusal = insert.Refusal.value_or("");
        ops.InsertDialogClosed();
    };
    ops.InsertSpaceClick();
    ASSERT_TRUE(inserted) << refusal;
    EXPECT_FALSE(Near(Get(4).start, thursday));
    EXPECT_EQ(ops.WaitingInserts(), 2u);

    told.clear();
    dialog = nullptr;
    ops.RemoveSpaceClick();
    EXPECT_EQ(told, "");
    EXPECT_TRUE(Near(Get(4).start, thursday)) << "the second insert taken back";
    EXPECT_TRUE(Near(StartOnB(4), thursday));
    EXPECT_TRUE(ops.Pending.PendingInsert) << "the first still waits";
    EXPECT_TRUE(removeEnabled);
    EXPECT_TRUE(timerRunning);

    ops.RemoveSpaceClick();
    EXPECT_NE(told.find("Crew 1 would have Task 1 and Gutter at the same time"), std::string::npos) << told;
    EXPECT_NE(told.find("Remove time can still take back the time inserted: 2 hours from 12/8/2026 8:00 AM."),
              std::string::npos)
        << told;
    EXPECT_TRUE(Near(Get(1).start, At(8, 11)));
    EXPECT_EQ(DoubleBookings(), "");
}

// Two days inserted on Thursday 12/31/2099 would move its task to Monday
// 1/4/2100, a date the task editor refuses: the insert is refused whole, naming it.
TEST_F(Slots, AnInsertThatWouldMoveATaskPast2099IsRefusedNamingIt)
{
    const TDateTime lastDay = EncodeDate(2099, 12, 31);
    Add({2, 1, lastDay + EncodeTime(9, 0, 0, 0), lastDay + EncodeTime(11, 0, 0, 0), 2});
    InsertSlot insert(Services(), pending);
    EXPECT_FALSE(insert.InsertBlock(ComputeSlotBlock(lastDay + EncodeTime(8, 0, 0, 0), 2, kSlotDays), 0));
    EXPECT_EQ(insert.Refusal.value_or(""), "The time cannot be inserted: \"Task 2\" would move to 1/4/2100, and a "
                                           "task takes dates from 1/1/1900 to 12/31/2099");
    EXPECT_TRUE(Near(Get(2).start, lastDay + EncodeTime(9, 0, 0, 0)));
    EXPECT_EQ(Get(2).notes, "");
}

// Crew 2 helps crew 1 on task 1 (Tuesday 9:00 to 11:00); crew 1 goes on with
// task 2 at 11:00. An hour inserted for crew 2 at 9:00 moves the task it helps
// on; crew 1's task 2 follows it rather than the insert being refused, crew 3's
// own tasks stay, and the insert names crew 1 as also moved.
TEST_F(Slots, AHelpersInsertMovesTheOtherCrewsLaterTasksAfterTheHelpedOne)
{
    calendars[2] = calendars[1];
    for (std::int32_t crew : {1, 2, 3})
        NameCrew(crew);
    Add({1, 1, At(8, 9), At(8, 11), 2});
    Add({2, 1, At(8, 11), At(8, 13), 2});
    Add({3, 3, At(8, 11), At(8, 12), 1});
    Add({4, 1, At(9, 9), At(9, 10), 1});  // Wednesday: room enough, it stays
    adder->AddCrewIndexRow(1, 1, 0);
    adder->AddCrewIndexRow(1, 2, 0);
    adder->AddCrewIndexRow(2, 1, 0);
    adder->AddCrewIndexRow(3, 3, 0);
    adder->AddCrewIndexRow(4, 1, 0);
    InsertSlot insert(Services(), pending);
    ASSERT_TRUE(insert.InsertBlock(ComputeSlotBlock(At(8, 9), 1, kSlotHours), 2)) << insert.Refusal.value_or("");
    EXPECT_TRUE(Near(Get(1).start, At(8, 10)));
    EXPECT_TRUE(Near(Get(2).start, At(8, 12)));
    EXPECT_TRUE(Near(Get(2).end, At(8, 14)));
    EXPECT_NE(Get(2).notes.find("pushed back 1 hours"), std::string::npos) << Get(2).notes;
    EXPECT_TRUE(Near(Get(3).start, At(8, 11)));
    EXPECT_TRUE(Near(Get(4).start, At(9, 9)));
    EXPECT_EQ(Get(4).notes, "");
    EXPECT_EQ(insert.AlsoMoved, std::vector<std::string>{"Crew 1"});
    EXPECT_EQ(InsertSlotAlsoMovedText(insert.AlsoMoved, "Crew 2"),
              "Also moved: later tasks of Crew 1, to follow the tasks shared with Crew 2");
    EXPECT_TRUE(Overlaps().empty());
}

TEST(SlotTexts, StatusPanels)
{
    locale::PinLocale("en_US");
    EXPECT_EQ(InsertSlotStatusText(true, "Crew 1"), "Push back all resources");
    EXPECT_EQ(InsertSlotStatusText(false, "Crew 1"), "Push back the tasks of Crew 1");
    EXPECT_EQ(RemoveSlotStatusText(true, "", At(8, 10)), "Push up all tasks to 12/8/2026 10:00 AM");
    EXPECT_EQ(RemoveSlotStatusText(false, "Crew 1", At(8, 10)), "Push up the tasks of Crew 1 to 12/8/2026 10:00 AM");
    locale::PinLocale("de_DE");
    EXPECT_EQ(RemoveSlotStatusText(false, "Crew 1", At(8, 10)), "Push up the tasks of Crew 1 to 08.12.2026 10:00");
    locale::PinLocale("en_US");
}

}  // namespace

namespace {

// The file system every table of a run opens through, set before its
// workstations open anything: a forked copy of the run dies at a chosen write.
struct DiesAtAWrite {
    DiesAtAWrite() { db::SetFileSystem(&fs); }
    ~DiesAtAWrite() { db::SetFileSystem(nullptr); }
    db::test::FailingFs fs;
};

// Tasks 1 and 2 of crew 1 on Tuesday, shared, drawn on the chart once: each
// working record holds its bar (its key) and its row (100 and the crew).
class KilledRun : public DiesAtAWrite, public SlotStates {
public:
    void TestBody() override {}

    void DrawChart()
    {
        ws->sync.PullChartUpdates(true);  // the working records as the shared ones, as a start leaves them
        db::Table& c = ws->ChartsTable;
        c.refresh();
        for (c.first(); !c.eof(); c.next()) {
            c.edit();
            c.fieldByName("PTR").setAsFloat(c.fieldByName("CHARTSID").asFloat());
            c.fieldByName("RESOURCE").setAsFloat(100 + c.fieldByName("CREWID").asFloat());
            c.post();
        }
    }
    // Remove time of Tuesday 11:00 to 13:00, which moves task 2 up.
    void RemoveTwoHours()
    {
        dialog = [this] {
            RemoveSlot remove(Services());
            std::string why;
            ops.RemoveTime(remove, ComputeSlotBlock(At(8, 11), 2, kSlotHours), 0, "", why);
            ops.RemoveDialogClosed();
        };
        ops.RemoveSpaceClick();
    }
    void AddTask()
    {
        schedule::NewScheduleItem item;
        item.Key = 50;
        item.CustomerName = "Smith, John";
        item.JobName = "Kitchen";
        item.Description = "Tiling";
        item.Start = At(9, 9);
        item.End = At(9, 11);
        item.Hours = 2;
        item.SingleAdd = true;
        adder->AddTaskToSchedule(item);
    }
    void Run(const std::string& action)
    {
        if (action == "Remove time")
            RemoveTwoHours();
        else if (action == "Insert time")
            InsertTwoHours();
        else
            AddTask();
    }
    std::string Folders() const { return shared.path() + "\n" + prog.path() + "\n" + progB.path() + "\n"; }
};

}  // namespace

// The program killed at each write of Remove time, Insert time and an add, and
// started once: the working copy is level with the shared tables, and every
// record keeps the bar and row the chart gave it, as a start after a run that
// was not killed leaves them (a start that draws no chart, and a kill in the
// next run before its first build, would otherwise leave them at 0 for good).
TEST(SlotKills, OneStartAfterAKillAtAnyWriteLeavesTheWorkingCopyWhole)
{
    for (const std::string action : {"Remove time", "Insert time", "an add"}) {
        int kills = 0;
        for (int step = 1;; ++step) {
            SCOPED_TRACE(action + " killed at write " + std::to_string(step));
            int folders[2];
            ASSERT_EQ(::pipe(folders), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(folders[0]);
                KilledRun run;
                const std::string paths = run.Folders();
                if (::write(folders[1], paths.data(), paths.size()) != static_cast<ssize_t>(paths.size()))
                    ::_exit(3);
                run.DrawChart();
                run.fs.exitAtStep = step;
                run.Run(action);
                ::_exit(7);  // over before that write
            }
            ::close(folders[1]);
            std::string paths;
            char buffer[512];
            for (ssize_t n; (n = ::read(folders[0], buffer, sizeof buffer)) > 0;)
                paths.append(buffer, static_cast<std::size_t>(n));
            ::close(folders[0]);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status)) << status;
            const int rc = WEXITSTATUS(status);
            ASSERT_TRUE(rc == 9 || rc == 7) << "the run failed: " << rc;
            std::istringstream lines(paths);
            std::string shared, prog, progB;
            std::getline(lines, shared);
            std::getline(lines, prog);
            std::getline(lines, progB);
            ASSERT_FALSE(prog.empty());
            {
                // The start's work with the shared tables, before any chart is drawn.
                Workstation start(prog, shared);
                start.sync.SendUnsentChanges();
                start.sync.PullChartUpdates(true, schedule::ScheduleSync::RowNumbers::Kept);
                start.sync.RemoveObsoleteTasks();
                std::map<std::int32_t, double> sharedStarts;
                for (start.IChartsTable.first(); !start.IChartsTable.eof(); start.IChartsTable.next())
                    sharedStarts[start.IChartsTable.fieldByName("CHARTSID").asInteger()] =
                        start.IChartsTable.fieldByName("SD").asFloat();
                std::map<std::int32_t, double> workingStarts;
                db::Table& c = start.ChartsTable;
                c.refresh();
                for (c.first(); !c.eof(); c.next()) {
                    const std::int32_t key = c.fieldByName("CHARTSID").asInteger();
                    workingStarts[key] = c.fieldByName("SD").asFloat();
                    const double bar = c.fieldByName("PTR").asFloat();
                    const double row = c.fieldByName("RESOURCE").asFloat();
                    if (key == 1 || key == 2) {
                        EXPECT_EQ(bar, key) << "task " << key << "'s bar";
                        EXPECT_EQ(row, 100 + c.fieldByName("CREWID").asFloat()) << "task " << key << "'s row";
                    } else {
                        // Drawn by nobody, or linked by its add to its own bar.
                        EXPECT_TRUE(bar == 0 || bar == key) << "task " << key << "'s bar: " << bar;
                    }
                }
                EXPECT_EQ(workingStarts, sharedStarts);
            }
            for (const std::string& folder : {shared, prog, progB})
                std::filesystem::remove_all(folder);
            if (HasFailure() || rc == 7)
                break;
            ++kills;
        }
        EXPECT_GT(kills, 2) << action;
        if (HasFailure())
            return;
    }
}

namespace {

// Where every schedule item of a table lies, by its description: the pieces
// an insert splits off take keys of their own.
std::vector<std::string> ItemTimes(db::Table& t)
{
    std::vector<std::string> items;
    t.refresh();
    for (t.first(); !t.eof(); t.next())
        items.push_back(data::TrimBlanks(t.fieldByName("DESC").asString()) + " "
                        + std::to_string(t.fieldByName("SD").asFloat()) + "-"
                        + std::to_string(t.fieldByName("ED").asFloat()));
    std::sort(items.begin(), items.end());
    return items;
}

// A run whose write fails, looked at from the test.
class FailingRun : public KilledRun {
public:
    using KilledRun::dialog;
    using KilledRun::InsertTwoHours;
    using KilledRun::inserted;
    using KilledRun::ops;
    using KilledRun::refusal;
    using KilledRun::told;
    using KilledRun::ws;
    // Task 3 of crew 3 runs from Monday 15:00 into Tuesday's block: an
    // insert splits it.
    void AddTaskAcrossTheBlock()
    {
        Add({3, 3, At(7, 15), At(8, 9), 3});
        adder->AddCrewIndexRow(3, 3, 0);
        ws->sync.PushChartUpdates();
    }

    // Write at (counted from 1; 0 only counts them) of the working copy's
    // Charts.DBF fails, and every read of its journal after it, so that the
    // write cannot be undone.
    void FailChartsWriteAt(int at)
    {
        failed = false;
        writes = 0;
        fs.failOp = [this, at](db::test::FailingFs::Op op, const std::string& path) {
            const std::string name = db::test::FailingFs::LowerName(path);
            if (failed)
                return op == db::test::FailingFs::Op::Read && name == "charts.twr";
            failed = op == db::test::FailingFs::Op::Write && name == "charts.dbf" && ++writes == at;
            return failed;
        };
    }

    // The action, or Remove time taking the insert back, run with the
    // faults set; what the user was told, the disk whole again after it.
    std::string RunAndTell(const std::string& action, bool undo)
    {
        std::string told;
        try {
            if (undo)
                ops.RemoveSpaceClick();
            else
                Run(action);
        } catch (const db::DbError& e) {
            told = e.what();
        }
        fs.failOp = nullptr;
        for (const auto& message : ws->ui.Messages)
            told += message.text;
        return told;
    }

    // The working copy's and the shared schedule's times after the next
    // start: another process, opening the files as this run left them, not
    // the tables this process holds. The copies take the folders' own paths
    // (this run's files are moved aside meanwhile): a batch over both
    // folders names the files of the other folder by their whole paths.
    std::pair<std::vector<std::string>, std::vector<std::string>> TimesAfterTheNextStart() const
    {
        std::istringstream lines(Folders());
        std::string sharedFolder, progFolder;
        std::getline(lines, sharedFolder);
        std::getline(lines, progFolder);
        TempFolder sharedNow, progNow;
        const std::vector<std::pair<std::string, std::string>> folders = {{sharedFolder, sharedNow.path()},
                                                                          {progFolder, progNow.path()}};
        for (const auto& [from, to] : folders) {
            std::filesystem::copy(from, to, std::filesystem::copy_options::recursive
                                                | std::filesystem::copy_options::overwrite_existing);
            std::filesystem::rename(from, from + ".aside");
            std::filesystem::rename(to, from);
        }
        std::pair<std::vector<std::string>, std::vector<std::string>> times;
        {
            Workstation start(progFolder, sharedFolder);
            start.sync.SendUnsentChanges();
            start.sync.PullChartUpdates(true, schedule::ScheduleSync::RowNumbers::Kept);
            start.sync.RemoveObsoleteTasks();
            times = {ItemTimes(start.ChartsTable), ItemTimes(start.IChartsTable)};
        }
        for (const auto& [from, to] : folders) {
            std::filesystem::rename(from, to);
            std::filesystem::rename(from + ".aside", from);
        }
        return times;
    }

    bool failed = false;
    int writes = 0;
};

}  // namespace

// Insert time, Remove time and Remove time taking an insert back, each with
// its write of the working copy failing and the journals unreadable after
// it, so that the write cannot be undone: the user is told it "will be
// completed when the table is next opened", and after a start the working
// copy and the shared schedule both hold the change whole, as after the
// action done without a fault (the start's pull took it back before).
TEST(SlotFaults, AWorkingWriteThatCannotBeUndoneIsSentByTheNextStart)
{
    for (const std::string action :
         {"Insert time", "Remove time", "Remove time of an insert", "Remove time of an insert that split a task"}) {
        SCOPED_TRACE(action);
        std::vector<std::string> whole;
        const bool undo = action.starts_with("Remove time of an insert");
        for (const bool failing : {false, true}) {
            SCOPED_TRACE(failing ? "failing" : "whole");
            FailingRun run;
            if (action.ends_with("split a task"))
                run.AddTaskAcrossTheBlock();
            if (undo) {
                run.InsertTwoHours();
                ASSERT_TRUE(run.inserted) << run.refusal;
                run.dialog = nullptr;
            }
            // The working copy's second write fails: its first (the header,
            // its counter raised) is on disk, and only the journal could give
            // it back.
            run.FailChartsWriteAt(failing ? 2 : 0);
            const std::string told = run.RunAndTell(action, undo);
            if (failing) {
                ASSERT_TRUE(run.failed);
                ASSERT_NE(told.find("it will be completed when the table is next opened"), std::string::npos)
                    << told;
            } else {
                ASSERT_EQ(told, "");
            }
            const auto [working, held] = run.TimesAfterTheNextStart();
            EXPECT_EQ(working, held);
            if (!failing)
                whole = working;
            else
                EXPECT_EQ(working, whole);
        }
    }
}

// Remove time taking an insert back, its write failing where the next open
// completes it: the user is told the undo "will be completed", so the
// insert waits no longer. The next press of Remove time opens its dialog;
// it does not refuse to take back, as changed since, the insert just taken
// back, nor take it back a second time.
TEST(SlotFaults, AnUndoThatWillBeCompletedNoLongerWaits)
{
    FailingRun run;
    run.InsertTwoHours();
    ASSERT_TRUE(run.inserted) << run.refusal;
    bool dialogOpened = false;
    run.dialog = [&] { dialogOpened = true; };
    run.FailChartsWriteAt(2);
    const std::string told = run.RunAndTell("", true);
    ASSERT_TRUE(run.failed);
    ASSERT_NE(told.find("it will be completed when the table is next opened"), std::string::npos) << told;
    EXPECT_EQ(run.ops.WaitingInserts(), 0u);
    EXPECT_FALSE(run.ops.Pending.PendingInsert);
    EXPECT_FALSE(dialogOpened);

    run.ws->ui.Messages.clear();
    run.told.clear();
    EXPECT_EQ(run.RunAndTell("", true), "");
    EXPECT_EQ(run.told, "") << "the undo refused";
    EXPECT_TRUE(dialogOpened) << "Remove time opens its dialog";
}

namespace {

// A run with the chart drawn on it: each task's bar where its record stood
// when it was drawn. The close writes the bars back as the chart's
// write-back does: a bar that no longer stands where its record says (as a
// bar the user dragged) gives the record its times wherever its crew is
// free, and they are pushed. Told that the records moved under it, the
// chart drops its bars and draws them anew, as far as the records can be
// read.
class ChartedRun : public FailingRun {
public:
    // Task 2 of crew 1 with two dependents after it, of crews 2 and 3.
    void AddDependents()
    {
        Add({3, 2, At(8, 15), At(8, 16), 1});
        Add({4, 3, At(8, 16), At(8, 17), 1});
        adder->AddCrewIndexRow(3, 2, 0);
        adder->AddCrewIndexRow(4, 3, 0);
        ws->sync.PushChartUpdates();
    }
    void DrawBars()
    {
        bars.clear();
        db::Table& c = ws->ChartsTable;
        c.refresh();
        for (c.first(); !c.eof(); c.next())
            bars[c.fieldByName("CHARTSID").asInteger()] = {c.fieldByName("CREWID").asInteger(),
                                                           c.fieldByName("SD").asFloat(),
                                                           c.fieldByName("ED").asFloat()};
    }
    void RecordsMovedUnderChart() override
    {
        try {
            DrawBars();
        } catch (const db::DbError&) {
            bars.clear();
        }
    }
    void CloseChart()
    {
        db::Table& c = ws->ChartsTable;
        c.refresh();
        const auto free = [&](const Bar& bar, std::int32_t key) {
            for (c.first(); !c.eof(); c.next())
                if (c.fieldByName("CHARTSID").asInteger() != key && c.fieldByName("CREWID").asInteger() == bar.crew
                    && c.fieldByName("SD").asFloat() < bar.end - 1e-9 && bar.start < c.fieldByName("ED").asFloat() - 1e-9)
                    return false;
            return true;
        };
        bool wrote = false;
        for (const auto& [key, bar] : bars) {
            if (!c.locate("CHARTSID", db::Value(static_cast<double>(key))))
                continue;
            if (Near(c.fieldByName("SD").asFloat(), bar.start) && Near(c.fieldByName("ED").asFloat(), bar.end))
                continue;
            if (!free(bar, key))
                continue;
            ASSERT_TRUE(c.locate("CHARTSID", db::Value(static_cast<double>(key))));
            c.edit();
            c.fieldByName("SD").setAsFloat(bar.start);
            c.fieldByName("ED").setAsFloat(bar.end);
            c.fieldByName("UPDATE").setAsFloat(c.fieldByName("UPDATE").asFloat() + 1);
            c.post();
            wrote = true;
        }
        if (wrote)
            ws->sync.PushChartUpdates();
    }

private:
    struct Bar {
        std::int32_t crew;
        TDateTime start, end;
    };
    std::map<std::int32_t, Bar> bars;
};

}  // namespace

// Insert time, Remove time and Remove time taking an insert back, on a chart
// drawn before, each with every write of the working copy failing in turn
// and the journals unreadable after it: the chart is built from the records
// again, not written back over them, so that the next start finds the
// change whole where the user was told it "will be completed" (and the
// dependents of the task moved with it), or none of it where "Nothing of
// the change was written".
TEST(SlotFaults, AChartDrawnBeforeAWriteThatCannotBeUndoneLaysNothingBackOverIt)
{
    for (const std::string action : {"Insert time", "Remove time", "Remove time of an insert"}) {
        const bool undo = action == "Remove time of an insert";
        // failAt 0: the action whole, which counts the working copy's writes.
        std::vector<std::string> before, whole;
        int total = 0, completed = 0;
        for (int failAt = 0; failAt == 0 || failAt <= total; ++failAt) {
            SCOPED_TRACE(action + ", write " + std::to_string(failAt) + " of " + std::to_string(total)
                         + " of Charts.DBF failing");
            ChartedRun run;
            run.AddDependents();
            if (undo) {
                run.InsertTwoHours();
                ASSERT_TRUE(run.inserted) << run.refusal;
                run.dialog = nullptr;
            }
            run.DrawBars();
            if (failAt == 0)
                before = ItemTimes(run.ws->ChartsTable);
            run.FailChartsWriteAt(failAt);
            const std::string told = run.RunAndTell(action, undo);
            if (told.empty())
                run.DrawBars();  // the chart built after the action, as its unit builds it
            run.CloseChart();
            if (failAt == 0) {
                ASSERT_EQ(told, "");
                total = run.writes;
                ASSERT_GT(total, 2);
            }
            const auto [working, held] = run.TimesAfterTheNextStart();
            EXPECT_EQ(working, held);
            if (failAt == 0) {
                whole = working;
                ASSERT_NE(whole, before);
                continue;
            }
            ASSERT_TRUE(run.failed);
            if (told.find("it will be completed when the table is next opened") != std::string::npos) {
                ++completed;
                EXPECT_EQ(working, whole) << told;
            } else {
                EXPECT_NE(told.find("Nothing of the change was written"), std::string::npos) << told;
                EXPECT_EQ(working, before) << told;
            }
            if (HasFailure())
                return;
        }
        EXPECT_GT(completed, 0) << action;
    }
}

// "Remove time" taking back an insert that split a task, with each write of
// its tables failing in turn, the journals readable (each failed write is
// undone): the undo is done whole or not at all. Where "Nothing of the
// change was written", the working copy and the shared schedule both stand
// as the insert left them (the tasks not moved back beside the piece that
// was split off them) and the insert still waits: the next press takes it
// back whole. A failure to let the network lock go comes after the undo
// was written whole.
TEST(SlotFaults, AnUndoWithAnyWriteFailingIsDoneWholeOrNotAtAll)
{
    std::vector<std::string> undone;
    int total = 0;
    for (int failAt = 0; failAt == 0 || failAt <= total; ++failAt) {
        SCOPED_TRACE("write " + std::to_string(failAt) + " of " + std::to_string(total) + " failing");
        FailingRun run;
        run.AddTaskAcrossTheBlock();
        run.InsertTwoHours();
        ASSERT_TRUE(run.inserted) << run.refusal;
        run.dialog = nullptr;
        const std::vector<std::string> inserted = ItemTimes(run.ws->ChartsTable);
        db::test::NthWriteFault fault;
        fault.Arm(run.fs, failAt, false, [](const std::string& name) { return name.ends_with(".dbf"); });
        const std::string told = run.RunAndTell("", true);
        const std::vector<std::string> working = ItemTimes(run.ws->ChartsTable);
        EXPECT_EQ(working, ItemTimes(run.ws->IChartsTable)) << told;
        if (failAt == 0) {
            ASSERT_EQ(told, "");
            total = fault.writes;
            ASSERT_GT(total, 2);
            undone = working;
            ASSERT_NE(undone, inserted);
            continue;
        }
        ASSERT_TRUE(fault.failed);
        if (told.find("only the network lock could not be let go") != std::string::npos) {
            // The network lock's own file: the undo was written whole.
            EXPECT_EQ(working, undone) << told;
            EXPECT_EQ(run.ops.WaitingInserts(), 0u) << told;
            continue;
        }
        EXPECT_NE(told.find("Nothing of the change was written"), std::string::npos) << told;
        EXPECT_EQ(working, inserted) << told;
        EXPECT_EQ(run.ops.WaitingInserts(), 1u) << told;
        EXPECT_TRUE(run.ops.Pending.PendingInsert) << told;
        run.ws->ui.Messages.clear();
        EXPECT_EQ(run.RunAndTell("", true), "");
        EXPECT_EQ(ItemTimes(run.ws->ChartsTable), undone);
        EXPECT_EQ(ItemTimes(run.ws->IChartsTable), undone);
        if (HasFailure())
            return;
    }
}
