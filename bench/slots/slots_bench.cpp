// Inserting a one-day block for every resource into a working copy of
// 20,000 records on 50 resources, with 500 weekly series, push-back
// included; and removing a block likewise.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "schedule/repeat/repeatdates.h"
#include "schedule/slots/insertslot.h"
#include "schedule/slots/removeslot.h"
#include "schedule/workingtime.h"
#include "onecalendar.h"
#include "workstation.h"

using namespace tw;
using namespace tw::timeblocks;
using namespace tw::schedule::test;

namespace {

// The records are split evenly over this many resources.
constexpr int kResources = 50;

// A workstation's working copy together with one calendar whose working day runs from 8:00 to
// 17:00.
struct Schedule : OneWorkstation, timeblocks::test::OneCalendar {
    explicit Schedule(int records)
    {
        schedule::CalendarRecord r;
        r.START1 = EncodeTime(8, 0, 0, 0);
        r.END1 = EncodeTime(17, 0, 0, 0);
        calendar.Load(r);
        adder = std::make_unique<schedule::ScheduleAdder>(ws->tables, ws->state, ws->ui, ws->sync);
        db::Table& c = ws->ChartsTable5;
        // Integer division: 20,000 records give 400 per resource and 5,000 give 100. Any remainder
        // is not written.
        const int perResource = records / kResources;
        db::WriteBatch batch;
        std::int32_t key = 1;
        for (int crew = 1; crew <= kResources; ++crew) {
            TDateTime start = EncodeDate(2026, 12, 7) + EncodeTime(8, 0, 0, 0);
            for (int i = 0; i < perResource; ++i, ++key) {
                // Every tenth resource's first ten tasks form a weekly series.
                const bool series = crew % 5 == 0 && i < 50;
                c.append();
                c.fieldByName("CHARTSID").setAsInteger(key);
                c.fieldByName("CREWID").setAsInteger(crew);
                c.fieldByName("SD").setAsFloat(start);
                c.fieldByName("ED").setAsFloat(start + 2.0 / 24);
                c.fieldByName("HOURS").setAsFloat(2);
                c.fieldByName("UPDATE").setAsFloat(1.1);
                c.fieldByName("REPEAT").setAsInteger(series ? crew : 0);
                c.fieldByName("RPERIOD").setAsInteger(series ? schedule::kRepeatWeekly : 0);
                c.fieldByName("LINK").setAsInteger(series && i < 49 ? key + 1 : 0);
                c.post();
                // Tasks start 3 hours apart. After 8:00, 11:00 and 14:00 the next start would be
                // 17:00, which is past 15:00, so it moves to 8:00 on the next day. That gives
                // three two-hour tasks a day.
                start += 3.0 / 24;
                if (start - DatePart(start) > 15.0 / 24)
                    start = DatePart(start) + 1 + 8.0 / 24;
            }
        }
    }

    // The Schedule itself is the time source, through its calendar base.
    SlotServices Services()
    {
        return SlotServices{
            .Tables = ws->tables,
            .State = ws->state,
            .Adder = *adder,
            .Time = *this,
        };
    }

    std::unique_ptr<schedule::ScheduleAdder> adder;
};

// A fresh schedule is built untimed in every round, so each insert starts from the same records.
// Only InsertBlock is timed.
void BM_InsertOneDayForAllResources(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Schedule s(static_cast<int>(state.range(0)));
        PendingInsertState pending;
        InsertSlot insert(s.Services(), pending);
        // A block of one slot-day unit starting on Tuesday at 9:00, inside the working day and
        // among the existing tasks.
        const SlotBlock block =
            ComputeSlotBlock(EncodeDate(2026, 12, 8) + EncodeTime(9, 0, 0, 0), 1, kSlotDays);
        state.ResumeTiming();
        benchmark::DoNotOptimize(insert.InsertBlock(block, 0));
    }
}
BENCHMARK(BM_InsertOneDayForAllResources)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_RemoveOneDayForAllResources(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Schedule s(static_cast<int>(state.range(0)));
        RemoveSlot remove(s.Services());
        // The Friday before the schedule starts: free for everybody, and a
        // working day that every later task moves up by.
        const SlotBlock block = ComputeSlotBlock(EncodeDate(2026, 12, 4), 1, kSlotDays);
        // Receives the reason if the removal is refused.
        std::string refusal;
        state.ResumeTiming();
        benchmark::DoNotOptimize(remove.RemoveBlock(block, 0, "", refusal));
    }
}
BENCHMARK(BM_RemoveOneDayForAllResources)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
