#pragma once
// The fixture the window tests share: a fresh user's program started in its
// main window on an empty schedule, with message boxes recorded, dates in
// en_US; a test then adds what it needs (examples/sampleschedule) and shows
// the window on the page it drives.
//
//   class MyTest : public app::testing::SampleWindowTest {};
//   TEST_F(MyTest, ...) { ShowOn(app::TMainScreen::SchedulePage); ... }

#include "app/mainscreen.h"
#include "platform/datetime/localetexts.h"
#include "platform/db/table.h"
#include "schedule/sync/calendarrecordio.h"
#include "sampleschedule.h"
#include "support/december.h"
#include "testapplication.h"

#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tw::app::testing {

// Clicks the page's own tab, as a user turns the page (the tab strip takes
// the focus).
inline void ClickTab(TMainScreen& window, int page)
{
    TMainPageControl* tabs = window.TabControl();
    const controls::TRect r = tabs->TabRect(page);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
}

// Another workstation moves a task by days in the shared schedule, as its
// push writes it (the update counter moved on), for this one's poll to find.
inline void MoveSharedTask(const std::string& scheduleFolder, std::int32_t key, double days)
{
    db::Table shared;
    shared.setFolder(scheduleFolder);
    shared.setTableName("ICharts.DBF");
    shared.open();
    ASSERT_TRUE(shared.locate("CHARTSID", db::Value(double(key))));
    shared.edit();
    shared.fieldByName("SD").setAsFloat(shared.fieldByName("SD").asFloat() + days);
    shared.fieldByName("ED").setAsFloat(shared.fieldByName("ED").asFloat() + days);
    shared.fieldByName("UPDATE").setAsFloat(shared.fieldByName("UPDATE").asFloat() + 10);
    shared.post();
}

class SampleWindowTest : public ::testing::Test {
protected:
    // The locale the dates and the paper follow from the start on.
    virtual const char* LocaleName() const { return "en_US"; }
    void SetUp() override
    {
        locale::PinLocale(LocaleName());
        window.StartTimer();
        ASSERT_TRUE(window.Session().State.TablesOpen);
    }
    // The window on a page at the size the screenshots have; the start-up
    // has run already, so the showing starts nothing again.
    void ShowOn(int page, int width = 1100, int height = 760)
    {
        window.TabControl()->setCurrentIndex(page);
        window.resize(width, height);
        window.show();
        window.StartClock()->stop();
    }
    void ClickTab(int page) { testing::ClickTab(window, page); }

    // Ames's kitchen job: Ann fits units (7 December 10:00, 1 hour) and paints
    // walls (13:00, 1 hour); Bob clears the site (8 December 10:00, 2 hours).
    struct KitchenJob {
        std::int32_t Ann = 0, Bob = 0;
        std::int32_t FitUnits = 0, PaintWalls = 0, ClearSite = 0;
    };
    KitchenJob AddKitchenJob()
    {
        using fixtures::Day;
        KitchenJob job;
        job.Ann = examples::AddSampleResource(window, "Ann");
        job.Bob = examples::AddSampleResource(window, "Bob");
        job.FitUnits = examples::AddSampleTask(window, job.Ann, {"Ames", "Kitchen", "Fit units", Day(7, 10), 1});
        job.PaintWalls =
            examples::AddSampleTask(window, job.Ann, {"Ames", "Kitchen", "Paint walls", Day(7, 13), 1});
        job.ClearSite = examples::AddSampleTask(window, job.Bob, {"Ames", "Kitchen", "Clear site", Day(8, 10), 2});
        return job;
    }

    // A calendar for each resource, as the setup dialog's choice leaves the
    // company record and the run.
    void UseACalendarPerResource()
    {
        AppSession& s = window.Session();
        db::Table& company = s.Data().MyCompanyTable;
        if (company.isEmpty())
            company.append();
        else
            company.edit();
        company.fieldByName("PAPERO").setAsInteger(1);
        company.post();
        s.State.WorkCalendarMode = s.State.LastWorkCalendarMode = 1;
    }
    // The resource's own calendar record: Monday to Friday, from and to the given times.
    void AddResourceCalendar(int key, std::int32_t crew, int fromH, int fromM, int toH, int toM)
    {
        schedule::CalendarRecord r;
        r.WORKID = key;
        r.CREWID = crew;
        r.START1 = EncodeTime(fromH, fromM, 0, 0);
        r.END1 = EncodeTime(toH, toM, 0, 0);
        db::Table& calendars = window.Session().Data().CalendarTable;
        calendars.append();
        schedule::SaveWorkCalendar(calendars, r);
        calendars.post();
    }
    // A further resource assigned to the task, as its assignment row says.
    bool AssignFurtherResource(std::int32_t item, std::int32_t resource)
    {
        AppSession& s = window.Session();
        db::Table& charts = s.Data().ChartsTable5;
        charts.refresh();
        return charts.locate("CHARTSID", db::Value(double(item)))
            && s.Adder().AddCrewIndexRow(item, resource, charts.fieldByName("JID").asInteger());
    }
    // A table file read on a cursor of its own, as another program reads it.
    template <typename Each>
    static void ReadTable(const std::string& folder, const char* name, Each each)
    {
        db::Table t;
        t.setFolder(folder);
        t.setTableName(name);
        t.open();
        for (t.first(); !t.eof(); t.next())
            each(t);
        t.close();
    }

    ApplicationInUse application;
    FreshUser user;
    Recorder recorder;
    TMainScreen window;
};

}  // namespace tw::app::testing
