// Two workstations, each in a process of its own with the task editor, edit
// one task on one schedule folder: what each saved is in the shared table as
// our reader and python3-dbfread read it, the user is asked where both
// changed the same part, and the next poll brings both copies level with it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editorfixture.h"
#include "support/childprocess.h"
#include "support/commandoutput.h"

namespace tw::tasks {
namespace {

using namespace testing;

// A workstation in its own process, worked through its standard input.
class Station {
public:
    explicit Station(const std::string& sharedFolder)
    {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
                ::close(fd);
            ::execl(TW_EDITOR_TOOL, TW_EDITOR_TOOL, sharedFolder.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in_ = ::fdopen(toChild[1], "w");
        out_ = ::fdopen(fromChild[0], "r");
    }
    ~Station()
    {
        if (in_)
            std::fclose(in_);  // the end of its input ends it
        if (pid_ > 0)
            tw::testing::WaitExitCode(pid_);
        if (out_)
            std::fclose(out_);
    }

    void Send(const std::string& command)
    {
        std::fprintf(in_, "%s\n", command.c_str());
        std::fflush(in_);
    }
    // The answer to the command sent before, without its line end.
    std::string Answer()
    {
        char line[1024] = {};
        if (!out_ || !std::fgets(line, sizeof line, out_))
            return "<no answer>";
        std::string text = line;
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }
    std::string Ask(const std::string& command)
    {
        Send(command);
        return Answer();
    }

private:
    pid_t pid_ = -1;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
};

class TwoStationsTest : public ::testing::Test, protected EditorFixture {};

// A opens the task; B changes its description and presses Done; A changes
// its length (and, where it collides, its description too) and presses Done
// after B, or at the same moment.
TEST_F(TwoStationsTest, BothChangesReachTheSharedTableOrTheUserChoosesAndBothCopiesFollowWithinAPoll)
{
    struct Case {
        const char* name;
        const char* descOnA;  // none: A leaves the description alone
        const char* answerOnA;
        bool atOnce;         // A's Done is sent before B's is answered
        int questionsOnA;    // at once, the one that saves second may be asked
        const char* desc;    // what the shared table holds then
    };
    const Case cases[] = {
        {"other parts, B first", nullptr, "mine", false, 0, "Fit new units"},
        {"the description collides, theirs kept", "Fit old units", "theirs", false, 1, "Fit new units"},
        {"the description collides, mine kept", "Fit old units", "mine", false, 1, "Fit old units"},
        {"other parts, both at once", nullptr, "mine", true, 0, "Fit new units"},
    };
    Station a(shared.path()), b(shared.path());
    int day = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        day += day == 11 ? 3 : 1;
        const std::int32_t key = AddTask(kAnn, "Fit units", Day(day, 8), 4);
        for (Station* station : {&a, &b}) {
            ASSERT_EQ(station->Ask("poll"), "poll");  // the new task comes over
            ASSERT_EQ(station->Ask("open " + std::to_string(key)), "open");
        }
        ASSERT_EQ(b.Ask("desc Fit new units"), "desc");
        if (c.descOnA) {
            ASSERT_EQ(a.Ask(std::string("desc ") + c.descOnA), "desc");
        }
        ASSERT_EQ(a.Ask("length 5"), "length");
        ASSERT_EQ(a.Ask(std::string("answer ") + c.answerOnA), "answer");
        if (c.atOnce) {
            b.Send("done");
            a.Send("done");
            EXPECT_EQ(b.Answer(), "done 0");
            EXPECT_EQ(a.Answer(), "done 0");
        } else {
            ASSERT_EQ(b.Ask("done"), "done 0");
            EXPECT_EQ(a.Ask("done"), "done " + std::to_string(c.questionsOnA));
        }

        const std::string expected = std::string(c.desc) + "|5.000000";
        EXPECT_EQ(TextOf(ws->IChartsTable, key, "DESC") + "|" + std::to_string(Shared(key, "HOURS")), expected);
        const std::string dbfread = tw::testing::CommandOutput(
            "/usr/bin/python3 -c \"from dbfread import DBF\n"
            "for r in DBF('" + shared.path() + "/ICharts.DBF', load=False):\n"
            "    if r['CHARTSID'] == " + std::to_string(key) + ": print(r['DESC'] + '|%f' % r['HOURS'])\" 2>&1");
        EXPECT_EQ(dbfread, expected + "\n");
        // One poll each, and both copies hold what the shared table holds.
        for (Station* station : {&a, &b}) {
            EXPECT_EQ(station->Ask("poll"), "poll");
            EXPECT_EQ(station->Ask("show " + std::to_string(key)), expected) << (station == &a ? "A" : "B");
        }
    }
}

// B deletes the task (Yes to its "Are you sure") while A has it open; A
// changes the length and presses Done. A is told, keeps its version, and
// the shared table (as python3-dbfread reads it) holds it as a new task.
TEST_F(TwoStationsTest, DoneOnATaskDeletedOnTheOtherIsKeptAsANewTaskWhenAsked)
{
    Station a(shared.path()), b(shared.path());
    const std::int32_t key = AddTask(kAnn, "Hang doors", Day(15, 8), 4);
    for (Station* station : {&a, &b})
        ASSERT_EQ(station->Ask("poll"), "poll");
    ASSERT_EQ(a.Ask("open " + std::to_string(key)), "open");
    ASSERT_EQ(b.Ask("delete " + std::to_string(key)), "delete");
    ASSERT_EQ(a.Ask("length 5"), "length");
    ASSERT_EQ(a.Ask("keep yes"), "keep");
    const std::string done = a.Ask("done");
    EXPECT_NE(done.find("\"Hang doors\" was deleted on another workstation"), std::string::npos) << done;

    const std::string dbfread = tw::testing::CommandOutput(
        "/usr/bin/python3 -c \"from dbfread import DBF\n"
        "for r in DBF('" + shared.path() + "/ICharts.DBF', load=False):\n"
        "    if r['DESC'] == 'Hang doors': print('%d|%f' % (r['CHARTSID'], r['HOURS']))\" 2>&1");
    const std::size_t bar = dbfread.find('|');
    ASSERT_NE(bar, std::string::npos) << "the shared table holds no task \"Hang doors\": " << dbfread;
    const std::string added = dbfread.substr(0, bar);
    EXPECT_NE(added, std::to_string(key));
    EXPECT_EQ(dbfread.substr(bar), "|5.000000\n");
    // The next poll brings it to B, and takes the deleted one from A.
    for (Station* station : {&a, &b}) {
        EXPECT_EQ(station->Ask("poll"), "poll");
        EXPECT_EQ(station->Ask("show " + added), "Hang doors|5.000000") << (station == &a ? "A" : "B");
        EXPECT_EQ(station->Ask("show " + std::to_string(key)), "<missing>|-1.000000") << (station == &a ? "A" : "B");
    }
}

// Both workstations open a new task of Ann for eight o'clock on one day; B
// presses Done first. A has not pulled B's task (the poll waits while an
// editor is open), yet its Done is refused with the overlap named, and the
// shared table (as python3-dbfread reads it) holds Ann at eight once.
TEST_F(TwoStationsTest, ANewTaskOnACrewTheOtherBookedMeanwhileIsRefused)
{
    Station a(shared.path()), b(shared.path());
    for (Station* station : {&a, &b}) {
        ASSERT_EQ(station->Ask("poll"), "poll");
        ASSERT_EQ(station->Ask("new 1 16 8"), "new");
        ASSERT_EQ(station->Ask("length 3"), "length");
    }
    ASSERT_EQ(b.Ask("done"), "done 0");
    const std::string done = a.Ask("done");
    EXPECT_NE(done.find("[Task dates overlap customer Ames Task:  Booked at 8 Resource:  Ann]"), std::string::npos)
        << done;

    const std::string dbfread = tw::testing::CommandOutput(
        "/usr/bin/python3 -c \"from dbfread import DBF\n"
        "for r in DBF('" + shared.path() + "/ICharts.DBF', load=False):\n"
        "    if r['DESC'] == 'Booked at 8': print(int(r['CREWID']))\" 2>&1");
    EXPECT_EQ(dbfread, "1\n");
}

// Whom the shared table (as python3-dbfread reads it) books on a day, in
// its order: "<description> <crew> <start hour>-<end hour>" a line.
std::string BookedOn(const std::string& folder, int day)
{
    return tw::testing::CommandOutput(
        "/usr/bin/python3 -c \"from dbfread import DBF\n"
        "from datetime import datetime, timedelta\n"
        "at = lambda days: datetime(1899, 12, 30) + timedelta(minutes=round(days * 1440))\n"
        "for r in DBF('" + folder + "/ICharts.DBF', load=False):\n"
        "    if at(r['SD']).day == " + std::to_string(day) + " and not r['JOB']:\n"
        "        print('%s %d %d-%d' % (r['DESC'], r['CREWID'], at(r['SD']).hour, at(r['ED']).hour))\" 2>&1");
}

// A has a task of Ann from eight to ten in its working copy; B lengthens it
// to six hours (to two o'clock) and presses Done. A has not pulled that, and
// books Ann from twelve: refused, as it would be after a pull, with the task
// named; the shared table holds Ann's one task.
TEST_F(TwoStationsTest, ANewTaskWhereTheOtherMovedATaskThisOneHoldsIsRefused)
{
    Station a(shared.path()), b(shared.path());
    const std::int32_t key = AddTask(kAnn, "Tile floor", Day(17, 8), 2);
    for (Station* station : {&a, &b})
        ASSERT_EQ(station->Ask("poll"), "poll");
    ASSERT_EQ(b.Ask("open " + std::to_string(key)), "open");
    ASSERT_EQ(b.Ask("length 6"), "length");
    ASSERT_EQ(b.Ask("done"), "done 0");
    ASSERT_EQ(BookedOn(shared.path(), 17), "Tile floor 1 8-14\n");

    ASSERT_EQ(a.Ask("new 1 17 12"), "new");
    ASSERT_EQ(a.Ask("length 1"), "length");
    const std::string done = a.Ask("done");
    EXPECT_NE(done.find("[Task dates overlap customer Ames Task:  Tile floor Resource:  Ann]"), std::string::npos)
        << done;
    EXPECT_EQ(BookedOn(shared.path(), 17), "Tile floor 1 8-14\n");
    // Where B moved it away from, Ann is free.
    ASSERT_EQ(a.Ask("cancel"), "cancel");
    ASSERT_EQ(a.Ask("new 1 17 14"), "new");
    ASSERT_EQ(a.Ask("length 1"), "length");
    EXPECT_EQ(a.Ask("done"), "done 0");
    EXPECT_EQ(BookedOn(shared.path(), 17), "Tile floor 1 8-14\nBooked at 14 1 14-15\n");
}

// Both workstations book Ann for ten o'clock and press Done at the same
// instant, day after day: B with a new task, A with a new task too, or by
// lengthening its task from eight to nine to run to eleven. Each time one of
// them gets the booking and the other is told of it, and no box reports a
// lock.
TEST_F(TwoStationsTest, TwoSavesOnOneCrewAtOnceBookItOnce)
{
    struct Case {
        const char* name;
        bool aLengthens;
        std::vector<int> days;
    };
    const Case cases[] = {
        {"two new tasks", false, {21, 22, 23, 24}},
        {"a task lengthened, a new task", true, {28, 29, 30, 31}},
    };
    Station a(shared.path()), b(shared.path());
    for (const Case& c : cases) {
        for (int day : c.days) {
            SCOPED_TRACE(std::string(c.name) + ", day " + std::to_string(day));
            const std::int32_t key = c.aLengthens ? AddTask(kAnn, "Lay tiles", Day(day, 8), 1) : 0;
            for (Station* station : {&a, &b})
                ASSERT_EQ(station->Ask("poll"), "poll");
            if (c.aLengthens) {
                ASSERT_EQ(a.Ask("open " + std::to_string(key)), "open");
                ASSERT_EQ(a.Ask("length 3"), "length");
            } else {
                ASSERT_EQ(a.Ask("new 1 " + std::to_string(day) + " 10"), "new");
                ASSERT_EQ(a.Ask("length 1"), "length");
            }
            ASSERT_EQ(b.Ask("new 1 " + std::to_string(day) + " 10"), "new");
            ASSERT_EQ(b.Ask("length 1"), "length");
            b.Send("done");
            a.Send("done");
            const std::string onA = a.Answer(), onB = b.Answer();
            const std::string refused = "done 0 [Task dates overlap customer Ames Task:  ";
            const std::string aRefused = refused + "Booked at 10 Resource:  Ann]";
            const std::string bRefused = refused + (c.aLengthens ? "Lay tiles" : "Booked at 10") + " Resource:  Ann]";
            const std::string booked = BookedOn(shared.path(), day);
            if (onA == "done 0") {
                EXPECT_EQ(onB, bRefused);
                EXPECT_EQ(booked, c.aLengthens ? "Lay tiles 1 8-11\n" : "Booked at 10 1 10-11\n");
            } else {
                EXPECT_EQ(onA, aRefused);
                EXPECT_EQ(onB, "done 0");
                EXPECT_EQ(booked, c.aLengthens ? "Lay tiles 1 8-9\nBooked at 10 1 10-11\n"
                                               : "Booked at 10 1 10-11\n");
            }
            // A refused Done leaves its editor open: the user cancels it
            // before the next round opens another.
            for (auto [station, answer] : {std::pair{&a, onA}, std::pair{&b, onB}}) {
                if (answer != "done 0") {
                    ASSERT_EQ(station->Ask("cancel"), "cancel");
                }
            }
        }
    }
}

// B deletes customer Hartley with its job while A has a new task of that job
// open; A presses Done. A is told and asked whether to keep the task under
// another customer: No drops it, Yes keeps the editor open for A to pick
// Ames, where Done adds it. Neither brings Hartley or its job back (the
// shared tables as python3-dbfread reads them).
TEST_F(TwoStationsTest, DoneForACustomerDeletedOnTheOtherNeverMakesItAgain)
{
    struct Case {
        const char* name;
        const char* keep;
        const char* desc;       // the task A adds
        const char* sharedCid;  // the customer ICharts.DBF gives it, none when dropped
    };
    const Case cases[] = {
        {"dropped", "no", "Booked at 8", ""},
        {"kept under Ames", "yes", "Booked at 9", "10"},
    };
    Station a(shared.path()), b(shared.path());
    int day = 15;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++day;
        ws->CustomersTable.append();
        ws->CustomersTable.fieldByName("CID").setAsInteger(11);
        ws->CustomersTable.fieldByName("NAME").setAsString("Hartley");
        ws->CustomersTable.post();
        ws->JobsTable.append();
        ws->JobsTable.fieldByName("JID").setAsInteger(21);
        ws->JobsTable.fieldByName("CID").setAsInteger(11);
        ws->JobsTable.fieldByName("DESC").setAsString("Porch");
        ws->JobsTable.fieldByName("CUSTNAME").setAsString("Hartley");
        ws->JobsTable.post();
        for (Station* station : {&a, &b})
            ASSERT_EQ(station->Ask("poll"), "poll");
        ASSERT_EQ(a.Ask("customer 11"), "customer");
        const int hour = c.desc[std::string(c.desc).size() - 1] - '0';
        ASSERT_EQ(a.Ask("new 1 " + std::to_string(day) + " " + std::to_string(hour)), "new");
        ASSERT_EQ(b.Ask("dropcustomer 11"), "dropcustomer");
        ASSERT_EQ(a.Ask(std::string("keep ") + c.keep), "keep");
        const std::string done = a.Ask("done");
        EXPECT_NE(done.find("The customer \"Hartley\" was deleted on another workstation"), std::string::npos)
            << done;
        if (std::string(c.keep) == "yes") {
            EXPECT_EQ(a.Ask("open?"), "open");
            ASSERT_EQ(a.Ask("customer 10"), "customer");
            EXPECT_EQ(a.Ask("done"), "done 0");
        }
        EXPECT_EQ(a.Ask("open?"), "closed");

        const std::string owners = tw::testing::CommandOutput(
            "/usr/bin/python3 -c \"from dbfread import DBF\n"
            "print(sorted(r['NAME'].strip() for r in DBF('" + shared.path() + "/customers.dbf', load=False)))\n"
            "print(sorted(r['DESC'].strip() for r in DBF('" + shared.path() + "/jobs.dbf', load=False)))\n"
            "for r in DBF('" + shared.path() + "/ICharts.DBF', load=False):\n"
            "    if r['DESC'].strip() == '" + c.desc + "': print(int(r['CID']))\" 2>&1");
        const std::string cid = *c.sharedCid ? std::string(c.sharedCid) + "\n" : std::string();
        EXPECT_EQ(owners, "['Ames']\n['Kitchen']\n" + cid);
    }
}

}  // namespace
}  // namespace tw::tasks
