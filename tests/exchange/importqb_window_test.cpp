// "Import from QuickBooks" from the Add / Edit / Query page of a started
// program, against the sample company that the registry's link names: the
// button opens the window, and a listed job reaches the schedule.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <cstdio>
#include <fstream>

#include "support/commandoutput.h"
#include "app/features/allfeatures.h"
#include "data/services/mainstate.h"
#include "app/mainscreen.h"
#include "query/querypage.h"
#include "schedule/visualize/unit/visualizefeature.h"
#include "schedule/visualize/visualizepage.h"
#include "schedule/workcalendartab/workcalendarpage.h"
#include "controls/buttons/fcbitbtn.h"
#include "data/services/recordservices.h"
#include "schedule/sync/addtask.h"
#include "exchange/importqbform.h"
#include "exchange/importqmform.h"
#include "exchange/jobrowlist.h"
#include "exchange/qbtestcompany.h"
#include "platform/datetime/localetexts.h"
#include "session/appservices.h"
#include "pressbutton.h"
#include "support/qblink.h"
#include "tasks/addtaskform.h"
#include "testapplication.h"
#include "ui_importqbform.h"

namespace tw::app {
namespace {

class ImportQBWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        locale::PinLocale("en_US");
        window.StartTimer();
        ASSERT_TRUE(window.Session().State.TablesOpen);
        window.resize(1180, 760);
        window.TabControl()->setCurrentIndex(TMainScreen::SelectPage);
        window.show();
        window.StartClock()->stop();
        ASSERT_TRUE(test::LinkLocalCompany(company.Path()));
        window.Session().Settings.QBEdition = 1;
        window.Session().Settings.QBCompanyFile.clear();  // automatic access: the file the product has open
    }

    // The import window, opened by the Add / Edit / Query page's button as the user does.
    exchange::TImportQB* OpenImportQB()
    {
        testing::PressButton(
            window.Features().Query->Page()->findChild<controls::TFcBitBtn*>(QStringLiteral("ImportFromQB")));
        exchange::TImportQB* opened = window.Features().Exchange->ImportQB();
        EXPECT_NE(opened, nullptr);
        EXPECT_TRUE(opened != nullptr && opened->isVisible());
        return opened;
    }

    testing::ApplicationInUse application;
    testing::FreshUser user;
    testing::Recorder recorder;
    TMainScreen window;
    qb::test::CompanyFolder company{qb::test::SampleCompany()};
};

TEST_F(ImportQBWindowTest, TheButtonOpensTheWindowAndAListedJobReachesTheSchedule)
{
    auto* button =
        window.Features().Query->Page()->findChild<controls::TFcBitBtn*>(QStringLiteral("ImportFromQB"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->Click();
    exchange::TImportQB* importWindow = window.Features().Exchange->ImportQB();
    ASSERT_NE(importWindow, nullptr);
    EXPECT_TRUE(importWindow->isVisible());
    Ui::TImportQB& ui = importWindow->Controls();
    ui.ShowQBCustomers->Click();
    controls::TFcListView* list = ui.CustomerList;
    controls::TFcListItem* barn = nullptr;
    for (int i = 0; i < list->Items().Count(); ++i)
        if (list->Items().Item(i)->ColumnText(3) == "Barn roof")
            barn = list->Items().Item(i);
    ASSERT_NE(barn, nullptr) << recorder.Boxes.size();
    list->SetSelected(barn);
    // What the pages hear of the import: one notice, after the customer's refresh from QuickBooks.
    std::vector<data::ScheduleChanges> heard;
    auto listening = window.Session().Changes.Subscribe(data::NoticeStage::Chart,
                                                        [&](data::ScheduleChanges c) { heard.push_back(c); });
    ui.ImportQBJob->Click();
    EXPECT_EQ(heard, std::vector<data::ScheduleChanges>{data::ScheduleChange::Customers | data::ScheduleChange::Jobs
                                                         | data::ScheduleChange::Tasks});
    // A new installation lists no resource: the task went to the one made
    // for it, and the import says so.
    const QString imported =
        QStringLiteral("Ashdown Farms:Barn roof imported; ") + QString::fromUtf8(data::kFirstResourceMade);
    EXPECT_EQ(ui.StatusBar->PanelText(0), imported);
    // The main window says so too, and nothing that runs after the import writes over it.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.StatusText(0), imported);
    EXPECT_EQ(window.StatusText(1), "1 task added");
    EXPECT_FALSE(window.Session().State.TablesBusy);
    db::Table& charts = window.Session().Data().ChartsTable5;
    charts.refresh();
    std::int32_t barnKey = 0;
    for (charts.first(); !charts.eof(); charts.next())
        if (charts.fieldByName("DESC").asString().rfind("Barn roof", 0) == 0)
            barnKey = charts.fieldByName("CHARTSID").asInteger();
    ASSERT_NE(barnKey, 0);
    // The chart was built again on the notice: the new task has its bar.
    const auto& chart = window.Features().Visualize->Page()->Logic().Chart;
    bool barShown = false;
    for (const auto& [bar, link] : chart.BarLinks)
        barShown = barShown || link.ChartsId == barnKey;
    EXPECT_TRUE(barShown);
    importWindow->close();
    window.Features().Startup->ApplyReadOnlyAccess(true);
    EXPECT_FALSE(button->isEnabled());
}

// "Add missing data" for a job without dates proposes today at the start of
// the working day (the job's own dates go to the editor as values too, see
// ImportQBJobsTest). The editor is
// read while it is on screen, as the user sees it, in the locale the program
// runs under and in German.
TEST_F(ImportQBWindowTest, LocaleRunsAddMissingDataWithoutDatesProposesTodaysWorkingDay)
{
    window.Features().Query->Page()->findChild<controls::TFcBitBtn*>(QStringLiteral("ImportFromQB"))->Click();
    exchange::TImportQB* importWindow = window.Features().Exchange->ImportQB();
    ASSERT_NE(importWindow, nullptr);
    Ui::TImportQB& ui = importWindow->Controls();
    ui.ShowQBCustomers->Click();
    const auto select = [&](const QString& job) {
        controls::TFcListItems& items = ui.CustomerList->Items();
        for (int i = 0; i < items.Count(); ++i)
            if (items.Item(i)->ColumnText(3) == job)
                ui.CustomerList->SetSelected(items.Item(i));
        return ui.CustomerList->Selected() && ui.CustomerList->Selected()->ColumnText(3) == job;
    };
    // Today's working day: the editor moves a start at a weekend on to Monday.
    QDate today = QDate::currentDate();
    if (today.dayOfWeek() > 5)
        today = today.addDays(8 - today.dayOfWeek());
    for (const char* name : {"", "de_DE"}) {
        SCOPED_TRACE(*name ? name : "the process's locale");
        locale::PinLocale(name);
        ASSERT_TRUE(select(QStringLiteral("Gutters")));
        QDate shownDate;
        QTime shownTime;
        QString caption;
        QTimer::singleShot(0, [&] {
            tasks::TAddTask* editor = window.Features().Editor->Editor();
            caption = editor->windowTitle();
            shownDate = editor->findChild<QDateTimeEdit*>(QStringLiteral("TaskStartDate"))->date();
            shownTime = editor->findChild<QDateTimeEdit*>(QStringLiteral("TaskStartTime"))->time();
            editor->findChild<controls::TFcBitBtn*>(QStringLiteral("Cancel"))->Click();
        });
        ui.ImportQBJob->Click();
        EXPECT_EQ(caption, "Add missing data");
        EXPECT_EQ(shownDate, today);
        EXPECT_EQ(shownTime, QTime(8, 0));
    }
    locale::PinLocale("en_US");
}

// Each job's start and projected end show whole in the locale's form, and
// the columns still fit the list: a German "02.03.2026" was cut to
// "02.03.20..." in the room of a US "3/2/2026".
TEST_F(ImportQBWindowTest, EachJobsDatesShowWholeInTheLocalesForm)
{
    exchange::TImportQB* importWindow = OpenImportQB();
    ASSERT_NE(importWindow, nullptr);
    Ui::TImportQB& ui = importWindow->Controls();
    QTableView* view = ui.CustomerList->ReportView();
    using enum exchange::TJobRowList::Column;
    for (const char* name : {"en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        locale::PinLocale(name);
        testing::PressButton(ui.ShowQBCustomers);
        int dates = 0;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            for (const int column : {kStart, kEnd}) {
                const QModelIndex cell = view->model()->index(row, column);
                if (cell.data().toString() == "No date")
                    continue;
                ++dates;
                EXPECT_LE(view->sizeHintForIndex(cell).width(), view->visualRect(cell).width())
                    << cell.data().toString().toStdString();
            }
        EXPECT_GT(dates, 1);
        EXPECT_LE(view->columnViewportPosition(kLevel) + view->columnWidth(kLevel), view->viewport()->width())
            << "the last column is pushed out of the list";
    }
    locale::PinLocale("en_US");
}

// F1 in either import window opens the help page of the tab whose buttons
// opened it; the key did nothing there.
TEST_F(ImportQBWindowTest, F1InAnImportWindowOpensItsTabsHelpPage)
{
    QStringList opened;
    const PageOpener before = SetPageOpener([&](const QUrl& page, std::function<void()>) {
        opened << page.toLocalFile();
    });
    const auto windowOf = [this](const char* button) -> QWidget* {
        testing::PressButton(
            window.Features().Query->Page()->findChild<controls::TFcBitBtn*>(QString::fromLatin1(button)));
        if (std::string_view(button) == "ImportFromQB")
            return window.Features().Exchange->ImportQB();
        return window.Features().Exchange->ImportQM();
    };
    for (const char* button : {"ImportFromQB", "ImportFromQM"}) {
        SCOPED_TRACE(button);
        opened.clear();
        QWidget* shown = windowOf(button);
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(shown->isVisible());
        shown->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        ASSERT_EQ(focus->window(), shown);
        QTest::keyClick(focus, Qt::Key_F1);
        const QDir programFolder(QString::fromStdString(window.Session().State.ProgramFolder));
        EXPECT_EQ(opened, QStringList{programFolder.filePath("Add_select_tasks_tab.htm")});
        shown->close();
    }
    SetPageOpener(before);
}

// A dated job imported for 8:00 is stored on that quarter hour: another
// program (python3-dbfread) turning the stored days into a clock time finds
// 8:00 in the working copy and in the shared schedule, not the millisecond
// before it, which it shows as 7:59.
TEST_F(ImportQBWindowTest, ADatedJobsStartIsReadByAnotherProgramOnItsQuarterHour)
{
    exchange::TImportQB* importWindow = OpenImportQB();
    ASSERT_NE(importWindow, nullptr);
    Ui::TImportQB& ui = importWindow->Controls();
    testing::PressButton(ui.ShowQBCustomers);
    controls::TFcListView* list = ui.CustomerList;
    controls::TFcListItem* barn = nullptr;
    for (int i = 0; i < list->Items().Count(); ++i)
        if (list->Items().Item(i)->ColumnText(3) == "Barn roof")
            barn = list->Items().Item(i);
    ASSERT_NE(barn, nullptr);
    ASSERT_EQ(barn->ColumnText(5), "3/2/2026");
    QTest::mouseClick(list->CurrentView()->viewport(), Qt::LeftButton, {},
                      list->DisplayRect(barn, controls::drLabel).center());
    ASSERT_EQ(list->Selected(), barn);
    testing::PressButton(ui.ImportQBJob);
    ASSERT_EQ(ui.StatusBar->PanelText(0),
              QStringLiteral("Ashdown Farms:Barn roof imported; ")
                  + QString::fromUtf8(data::kFirstResourceMade));

    QTemporaryDir scripts;
    const std::string script = scripts.filePath("starts.py").toStdString();
    std::ofstream(script) << R"(
import sys, os, datetime
from dbfread import DBF
for folder, name in ((sys.argv[1], 'charts.dbf'), (sys.argv[2], 'icharts.dbf')):
    path = os.path.join(folder, [n for n in os.listdir(folder) if n.lower() == name][0])
    for r in DBF(path):
        if r['DESC'].startswith('Barn roof'):
            day = datetime.datetime(1899, 12, 30)
            print('%s %s to %s' % (name, (day + datetime.timedelta(days=r['SD'])).strftime('%Y-%m-%d %H:%M:%S'),
                                   (day + datetime.timedelta(days=r['ED'])).strftime('%Y-%m-%d %H:%M:%S')))
)";
    const std::string cmd = "/usr/bin/python3 " + script + " '" + window.Session().State.ProgramFolder + "' '"
        + window.Session().State.ScheduleFolder + "' 2>&1";
    EXPECT_EQ(tw::testing::CommandOutput(cmd), "charts.dbf 2026-03-02 08:00:00 to 2026-03-19 18:00:00\n"
                    "icharts.dbf 2026-03-02 08:00:00 to 2026-03-19 18:00:00\n");
    importWindow->close();
}

// An undated job is timed by the user in the task editor ("Add missing
// data"), and the editor's own check applies to it as to every add: with the
// crew booked all the day the editor proposes, Done is refused with the
// usual "Task dates overlap customer ..." and writes nothing; the user picks
// another time or cancels. The shared schedule (python3-dbfread) holds no
// crew booked twice.
TEST_F(ImportQBWindowTest, AnUndatedJobTimedOverTheCrewsBookingIsRefusedAtDone)
{
    exchange::TImportQB* importWindow = OpenImportQB();
    ASSERT_NE(importWindow, nullptr);
    Ui::TImportQB& ui = importWindow->Controls();
    testing::PressButton(ui.ShowQBCustomers);
    controls::TFcListView* list = ui.CustomerList;
    controls::TFcListItem* gutters = nullptr;
    for (int i = 0; i < list->Items().Count(); ++i)
        if (list->Items().Item(i)->ColumnText(3) == "Gutters")
            gutters = list->Items().Item(i);
    ASSERT_NE(gutters, nullptr);
    QTest::mouseClick(list->CurrentView()->viewport(), Qt::LeftButton, {},
                      list->DisplayRect(gutters, controls::drLabel).center());
    ASSERT_EQ(list->Selected(), gutters);

    AppSession& s = window.Session();
    QString refusal;
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        tasks::TAddTask* editor = window.Features().Editor->Editor();
        // Another booking of the crew over the whole day the editor proposes.
        const QDate day = editor->findChild<QDateTimeEdit*>(QStringLiteral("TaskStartDate"))->date();
        schedule::NewScheduleItem booked;
        booked.Key = data::UniqueKeyValue(s.State.Keys, s.Data().ChartsTable7, "CHARTSID");
        booked.CustomerName = "Ames";
        booked.Description = "All day";
        booked.Start = EncodeDate(day.year(), day.month(), day.day()) + 7.0 / 24;
        booked.End = booked.Start + 12.0 / 24;
        booked.Hours = 12;
        booked.FindOrCreate = false;
        if (!s.Adder().AddTaskToSchedule(booked))
            ADD_FAILURE() << "the booking was not added";
        const std::size_t boxes = recorder.Boxes.size();
        auto* done = editor->findChild<controls::TFcBitBtn*>(QStringLiteral("AddTaskManual"));
        QTest::mouseClick(done, Qt::LeftButton, Qt::NoModifier, done->rect().center());
        if (recorder.Boxes.size() > boxes)
            refusal = recorder.Boxes.back().Text;
        stillOpen = editor->isVisible();
        auto* cancel = editor->findChild<controls::TFcBitBtn*>(QStringLiteral("Cancel"));
        QTest::mouseClick(cancel, Qt::LeftButton, Qt::NoModifier, cancel->rect().center());
    });
    testing::PressButton(ui.ImportQBJob);
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Task dates overlap customer Ames"))) << refusal.toStdString();
    EXPECT_TRUE(stillOpen);
    const std::string read = tw::testing::CommandOutput(std::string("/usr/bin/python3 ") + TW_DOUBLE_BOOKINGS_SCRIPT
                                                        + " '" + s.State.ScheduleFolder + "' 2>&1");
    // The booking alone: the refused Done wrote no task.
    const auto taskLine = read.find("task: ");
    EXPECT_NE(read.find("All day"), std::string::npos) << read;
    EXPECT_EQ(read.find("task: ", taskLine + 1), std::string::npos) << read;
    EXPECT_EQ(read.find("twice:"), std::string::npos) << read;
    importWindow->close();
}

// The resources grid of the page behind the window shows the employees
// the import made resources of while the window stays open, and the work
// calendar page's resource list has them too.
TEST_F(ImportQBWindowTest, ImportedEmployeesShowInTheResourcesGridBehindTheWindow)
{
    TQueryPage* page = window.Features().Query->Page();
    QTableView* crews = page->CrewsGrid();
    const auto names = [crews] {
        std::vector<std::string> texts;
        for (int row = 0; row < crews->model()->rowCount(); ++row)
            texts.push_back(crews->model()->index(row, 0).data().toString().toStdString());
        return texts;
    };
    const std::vector<std::string> before = names();
    ASSERT_EQ(std::count(before.begin(), before.end(), "Dana Reed"), 0);
    // A work calendar for each resource: the work calendar page lists them.
    window.Session().State.WorkCalendarMode = 1;
    window.Features().Calendar->Refresh();
    auto* calendars =
        window.Features().Calendar->Page()->findChild<QComboBox*>(QStringLiteral("ResourceList"));
    ASSERT_NE(calendars, nullptr);
    const QString chosen = calendars->currentText();
    testing::PressButton(page->findChild<controls::TFcBitBtn*>(QStringLiteral("ImportFromQB")));
    exchange::TImportQB* importWindow = window.Features().Exchange->ImportQB();
    ASSERT_NE(importWindow, nullptr);
    ASSERT_TRUE(importWindow->isVisible());
    Ui::TImportQB& ui = importWindow->Controls();
    testing::PressButton(ui.ImportEmployees);
    const QString status = ui.StatusBar->PanelText(0);
    ASSERT_TRUE(status.endsWith(u" employees from QuickBooks added to Tarnwick resource list"))
        << status.toStdString();
    QCoreApplication::processEvents();
    ASSERT_TRUE(importWindow->isVisible());
    // Every resource the table holds now, the new ones among them, is a row of the grid.
    std::vector<std::string> stored;
    db::Table& table = window.Session().Data().CrewsTable4;
    table.refresh();
    for (table.first(); !table.eof(); table.next())
        stored.push_back(table.fieldByName("DESC").asString());
    ASSERT_GT(stored.size(), before.size());
    std::vector<std::string> shown = names();
    std::sort(stored.begin(), stored.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, stored);
    std::vector<std::string> listed;
    for (int i = 0; i < calendars->count(); ++i)
        listed.push_back(calendars->itemText(i).toStdString());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, stored);
    EXPECT_EQ(calendars->currentText(), chosen);
    importWindow->close();
}

}  // namespace
}  // namespace tw::app
