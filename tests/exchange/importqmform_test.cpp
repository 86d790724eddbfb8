// The "Import Quillmark job" window as a user meets it: captions, the two
// restrictions, a click on a company, the import without a Quillmark
// database, and the layout at each size. With TARNWICK_SCREENSHOTS set to a
// folder, the window leaves its picture there (docs/screenshots holds it).

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/captionsfit.h"
#include "controls/testapplication.h"
#include "exchange/importqmform.h"
#include "exchange/quillmarkfixture.h"
#include "platform/datetime/localetexts.h"
#include "support/exchangerecorder.h"
#include "ui_importqmform.h"

namespace tw::exchange {
namespace {

using quillmark::ImportQMLayoutFor;

// Reads the display text of every row in one column through the view's model, top to bottom, so
// the tests compare what the grid shows rather than the tables behind it; a model with no rows
// gives an empty list.
QStringList Column(QTableView* grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts << grid->model()->index(row, column).data().toString();
    return texts;
}

// Each test gets a new window built over the fixture's Quillmark folders and schedule cursors,
// with the US locale pinned and the company table on its first record.
class ImportQMFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pinned before the window is built, so dates come out in the US form the expectations
        // use, such as "3/5/2026".
        locale::PinLocale("en_US");
        // The window opens on the company table's current record, so this decides which company's
        // bids appear at open ("Roof renewal" in the first test).
        folders.tables.CompanyTable.first();
        // The same recorder object is passed for two of the constructor's parameters; the tests
        // read what it collected through recorder.boxes.
        window = std::make_unique<TImportQM>(folders.tables, folders.Cursors(), host, recorder, recorder, keys);
        // The first test samples a pixel of the customer grid against this same colour.
        window->SetPlotColour(QColor(255, 255, 225));
        // 800 x 440 is the size later tests assert; the layout test shows a smaller size is raised
        // to it.
        window->resize(800, 440);
    }
    // Destroys the window while the folders, host, recorder and keys it was built over are still
    // members that exist.
    void TearDown() override { window.reset(); }

    Ui::TImportQM& ui() { return window->Controls(); }

    // Finds the company by its shown text and clicks the centre of its cell, because only a mouse
    // click refilters the bids (keyboard moves do not).
    void ClickCompany(const QString& name)
    {
        const int row = Column(ui().CustomerGrid, 0).indexOf(name);
        // A fatal assertion inside a helper ends only the helper, so a missing name fails the test
        // without the click; indexOf gave -1.
        ASSERT_GE(row, 0) << name.toStdString();
        const QModelIndex index = ui().CustomerGrid->model()->index(row, 0);
        // visualRect is in viewport coordinates, so the click is sent to the viewport and not to
        // the view itself.
        QTest::mouseClick(ui().CustomerGrid->viewport(), Qt::LeftButton, {},
                          ui().CustomerGrid->visualRect(index).center());
    }

    controls::testing::ApplicationInUse application;
    test::QuillmarkFolders folders;
    // Members are built in declaration order, so folders exists before this reference binds to its
    // tables.
    quillmark::QuillmarkTables& tables = folders.tables;
    test::SilentImportHost host;
    test::ExchangeRecorder recorder;
    data::RecordKeys keys;
    // Declared last, so it is destroyed before the objects it was built over, even without
    // TearDown.
    std::unique_ptr<TImportQM> window;
};

TEST_F(ImportQMFormTest, OpensWithItsCaptionsAndTheCurrentCompanysBids)
{
    // Open's argument acts as a help level: at 0 the hints are set, while the help-level test
    // shows 1 and 2 leave them empty.
    window->Open(0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Import Quillmark job");
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(ui().Label1->text(), "Quillmark customers");
    EXPECT_EQ(ui().Label2->text(), "Quillmark bids");
    EXPECT_FALSE(ui().RestrictToActive->Checked());
    EXPECT_FALSE(ui().RestrictToApproved->Checked());
    EXPECT_EQ(ui().ImportFromQM->Caption(), "Import from Quillmark");
    EXPECT_EQ(ui().Done->Caption(), "Done");
    EXPECT_EQ(ui().RestrictToActive->Caption(), "Restrict to active customers only");
    EXPECT_EQ(ui().RestrictToApproved->Caption(), "Restrict to approved bids only");
    EXPECT_EQ(ui().CustomerGrid->model()->headerData(0, Qt::Horizontal).toString(), "Customer");
    QStringList titles;
    for (int c = 0; c < 4; ++c)
        titles << ui().BidGrid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"Description", "Date", "No.", "Approved"}));
    // "cedar works" sorts between "Birch" and "Dunmore", so the order ignores letter case.
    EXPECT_EQ(Column(ui().CustomerGrid, 0),
              (QStringList{"Alder Roofing", "Birch, Anna", "cedar works", "Dunmore, Pat"}));
    EXPECT_EQ(Column(ui().BidGrid, 0), QStringList{"Roof renewal"});
    EXPECT_EQ(Column(ui().BidGrid, 1), QStringList{"3/5/2026"});
    // The approval flag shows as the word "True".
    EXPECT_EQ(Column(ui().BidGrid, 3), QStringList{"True"});
    EXPECT_EQ(ui().BidGrid->toolTip(), "Select a bid before clicking Import from Quillmark");

    // The grids are drawn in the plot colour.
    QImage image = ui().CustomerGrid->grab().toImage();
    // Samples a point 4 pixels above the bottom, past the four customer rows, where the grid's
    // empty background shows.
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 4), QColor(255, 255, 225));
}

TEST_F(ImportQMFormTest, RestrictionsAndACompanyClickFilterTheLists)
{
    // Opened at help level 2; the restrictions and clicks below do not depend on the hints.
    window->Open(2);
    // A check box takes a mouse click only in the active window.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Ticking "active" drops "Birch, Anna" and renames the label to match.
    QTest::mouseClick(ui().RestrictToActive, Qt::LeftButton);
    EXPECT_EQ(ui().Label1->text(), "Active Quillmark customers");
    EXPECT_EQ(Column(ui().CustomerGrid, 0), (QStringList{"Alder Roofing", "cedar works", "Dunmore, Pat"}));
    ClickCompany("Dunmore, Pat");
    EXPECT_EQ(Column(ui().BidGrid, 0), QStringList{"Porch"});
    QTest::mouseClick(ui().RestrictToActive, Qt::LeftButton);
    EXPECT_EQ(ui().Label1->text(), "Quillmark customers");
    // Birch, hidden while the restriction held, is back and has one bid; restricting to approved
    // then empties the list, so that bid is not approved.
    ClickCompany("Birch, Anna");
    EXPECT_EQ(Column(ui().BidGrid, 0).size(), 1);
    QTest::mouseClick(ui().RestrictToApproved, Qt::LeftButton);
    EXPECT_EQ(ui().Label2->text(), "Approved Quillmark bids");
    EXPECT_TRUE(Column(ui().BidGrid, 0).isEmpty());

    // A second open while showing only restores: the ticks stay.
    window->Open(0);
    EXPECT_TRUE(ui().RestrictToApproved->Checked());
    // After closing, the next open starts afresh.
    window->close();
    // After close, Open resets both the tick and the label.
    window->Open(0);
    EXPECT_FALSE(ui().RestrictToApproved->Checked());
    EXPECT_EQ(ui().Label2->text(), "Quillmark bids");
}

// Every bid's date shows whole, in the locale's own form, and the columns
// still fit the grid: a German "05.03.2026" was cut to "05.03...." in the
// room of a US "3/5/2026".
TEST_F(ImportQMFormTest, EachBidsDateShowsWholeInTheLocalesForm)
{
    // The same window is reopened under each locale; the close at the end of each pass makes the
    // next Open start afresh.
    for (const char* name : {"en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        locale::PinLocale(name);
        window->Open(0);
        QTableView* grid = ui().BidGrid;
        int dates = 0;
        for (const QString& company : Column(ui().CustomerGrid, 0)) {
            ClickCompany(company);
            for (int row = 0; row < grid->model()->rowCount(); ++row) {
                const QModelIndex date = grid->model()->index(row, 1);
                // Rows without a date are skipped, so only real dates are measured.
                if (date.data().toString().isEmpty())
                    continue;
                ++dates;
                // sizeHintForIndex gives the width the cell needs to show its text whole, so it
                // must not exceed the visible cell width.
                EXPECT_LE(grid->sizeHintForIndex(date).width(), grid->visualRect(date).width())
                    << company.toStdString() << ": " << date.data().toString().toStdString();
            }
            const int last = grid->model()->columnCount() - 1;
            // The last column's right edge must stay within the viewport, so a wider date column
            // may not push "Approved" out of sight.
            EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last), grid->viewport()->width())
                << "the last column is pushed out of the grid";
        }
        // More than one date must have been measured in each locale, so the test cannot pass with
        // nothing checked.
        EXPECT_GT(dates, 1);
        window->close();
    }
    // Returns to the fixture's locale for whatever runs next.
    locale::PinLocale("en_US");
}

TEST_F(ImportQMFormTest, KeyboardMovesDoNotRefilterTheBids)
{
    window->Open(0);
    ui().CustomerGrid->setFocus();
    // Down moves the company table to the second company, but the bids still belong to the first;
    // only a click refilters.
    QTest::keyClick(ui().CustomerGrid, Qt::Key_Down);
    EXPECT_EQ(tables.CompanyTable.fieldByName("NAME").asString(), "Birch, Anna");
    EXPECT_EQ(Column(ui().BidGrid, 0), QStringList{"Roof renewal"});
}

TEST_F(ImportQMFormTest, HelpLevelsSwitchHints)
{
    // Levels 1 and 2 clear the hints, and level 0 sets them again after a close.
    window->Open(1);
    EXPECT_TRUE(ui().BidGrid->toolTip().isEmpty());
    EXPECT_TRUE(ui().Done->toolTip().isEmpty());
    window->close();
    window->Open(2);
    EXPECT_TRUE(ui().BidGrid->toolTip().isEmpty());
    window->close();
    window->Open(0);
    EXPECT_EQ(ui().Done->toolTip(), "Close this window");
}

// With no Quillmark database chosen both lists stay empty; the status bar
// says why and where one is chosen, each part whole in its panel.
TEST_F(ImportQMFormTest, OpenedWithoutAQuillmarkDatabaseSaysWhyTheListsAreEmpty)
{
    // An empty alias on the host is what this test and the next use for "no Quillmark database
    // chosen".
    host.alias.clear();
    // Shown before Open and given processEvents, so the status panels have their laid-out widths
    // when measured.
    window->show();
    window->Open(0);
    QApplication::processEvents();
    const QString texts[] = {"No Quillmark database is chosen",
                             "Choose one with Find Quillmark database on the Utilities tab"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ui().StatusBar->PanelText(i).toStdString(), texts[i].toStdString());
        // The two panels are found by their object names, "StatusPanel0" and "StatusPanel1".
        auto* panel = window->findChild<QWidget*>(QStringLiteral("StatusPanel%1").arg(i));
        ASSERT_NE(panel, nullptr);
        // The text's pixel width must fit inside the panel's contents with 4 pixels to spare.
        EXPECT_LE(QFontMetrics(panel->font()).horizontalAdvance(texts[i]), panel->contentsRect().width() - 4)
            << texts[i].toStdString();
    }
    // A picture is saved only when the environment variable names a folder.
    if (const char* folder = std::getenv("TARNWICK_SCREENSHOTS"))
        window->grab().save(QString::fromLocal8Bit(folder) + "/import-quillmark-no-database.png");
    window->close();
}

TEST_F(ImportQMFormTest, ImportWithoutAQuillmarkDatabaseSaysSo)
{
    host.alias.clear();
    window->Open(0);
    // Click() presses the button without a mouse; the refusal comes as a recorded box, and no task
    // is added.
    ui().ImportFromQM->Click();
    EXPECT_EQ(recorder.boxes, QStringList{"Tarnwick: The Quillmark database must be selected before import"});
    EXPECT_EQ(host.added, 0);
}

TEST_F(ImportQMFormTest, ImportOfTheSelectedBidReportsInBothPanels)
{
    window->Open(0);
    // Imports the bid of the first company: two tasks are added, and the second panel names a line
    // that has no labor hours.
    ui().ImportFromQM->Click();
    EXPECT_EQ(host.added, 2);
    EXPECT_EQ(window->StatusPanel(0).Caption(), "Roof renewal imported");
    EXPECT_EQ(window->StatusPanel(1).Caption(), "Paint has no labor hours");
    EXPECT_EQ(host.mainStatus, "2 tasks added");
    if (const char* folder = std::getenv("TARNWICK_SCREENSHOTS"))
        window->grab().save(QString::fromLocal8Bit(folder) + "/import-quillmark-job.png");
}

// A bid whose labor the summaries cannot hold is refused in the window's
// status bar, not in a box that the next key typed would answer: the keys
// after the click move in the company list as before.
TEST_F(ImportQMFormTest, ABidWhoseSumsTheTablesCannotHoldIsSaidInTheStatusBar)
{
    // This row joins the bid named in the message below: 1000 × 1000 × 100000 gives 100000000000,
    // which has 12 digits before the decimal point, one more than the 11 the summaries keep.
    test::AppendRows(folders.qm,
                     {{"estimate.dbf",
                       {{"PID", "11"},
                        {"ISPART", "F"},
                        {"QTY", "1000"},
                        {"HOURS", "1000"},
                        {"RATE", "100000"},
                        {"LABORID", "1"},
                        {"SECTION", "Roof"}}}});
    window->Open(0);
    // Shown and processed, so the real mouse click lands on a laid-out button.
    window->show();
    QApplication::processEvents();
    QTest::mouseClick(ui().ImportFromQM, Qt::LeftButton, {}, ui().ImportFromQM->rect().center());
    EXPECT_EQ(window->StatusPanel(0).Caption().toStdString(),
              "Roof renewal was not imported: the labor at the rate 100000.00 cannot be kept: "
              "'100000000000.00' has more than 11 digits before the decimal point");
    // No box is recorded; the refusal appears only in the status panel and in the host's main
    // status.
    EXPECT_EQ(recorder.boxes, QStringList());
    EXPECT_EQ(host.added, 0);
    EXPECT_EQ(host.mainStatus, window->StatusPanel(0).Caption());
    QTableView* companies = ui().CustomerGrid;
    ASSERT_GE(companies->model()->rowCount(), 2);
    // After clicking the first company, Down must reach row 1, which shows the keys go to the list
    // and not to a waiting box.
    QTest::mouseClick(companies->viewport(), Qt::LeftButton, {},
                      companies->visualRect(companies->model()->index(0, 0)).center());
    QTest::keyClick(companies, Qt::Key_Down);
    EXPECT_EQ(companies->currentIndex().row(), 1);
    EXPECT_EQ(recorder.boxes, QStringList());
}

// The estimating product's folder belongs to that product: an import through
// the window leaves no file of ours beside its tables, while the summaries
// and the tasks are made as before. Run on a copy of the sample database,
// which another dBase program wrote.
TEST(ImportQMSampleTest, AnImportLeavesTheEstimatingFolderAsItFoundIt)
{
    locale::PinLocale("en_US");
    controls::testing::ApplicationInUse application;
    // Works on copies in a fresh temporary folder, so the sample itself is never written.
    const std::filesystem::path root = test::MakeTempFolder("qmsample");
    const std::filesystem::path qm = root / "qm", sched = root / "sched";
    std::filesystem::create_directories(qm);
    std::filesystem::create_directories(sched);
    for (const auto& e : std::filesystem::directory_iterator(TW_EXAMPLES_DIR "/quillmark")) {
        const std::string ext = e.path().extension().string();
        // Every file of the sample folder is copied except .py and .md files.
        if (ext != ".py" && ext != ".md")
            std::filesystem::copy(e.path(), qm / e.path().filename());
    }
    // The set of file names in the estimating folder, compared before and after the import.
    const auto listing = [&] {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(qm))
            names.insert(e.path().filename().string());
        return names;
    };
    const auto before = listing();
    // Builds empty schedule tables in their own folder, apart from the estimating folder.
    test::CreateFromLayouts(sched.string(), data::Database::Scheduler, test::ScheduleFiles());
    {
        quillmark::QuillmarkTables tables;
        tables.Open(qm.string());
        db::Table customers2, customers3, jobs2, jobs3;
        // Four separate table handles: the first two open customers.dbf and the last two open
        // jobs.dbf, all in the schedule folder.
        for (db::Table* t : {&customers2, &customers3, &jobs2, &jobs3}) {
            t->setFolder(sched.string());
            t->setTableName(t == &customers2 || t == &customers3 ? "customers.dbf" : "jobs.dbf");
            t->open();
        }
        test::SilentImportHost host;
        test::ExchangeRecorder recorder;
        data::RecordKeys keys;
        auto window = std::make_unique<TImportQM>(
            tables, quillmark::ScheduleCursors{customers2, customers3, jobs2, jobs3}, host, recorder,
            recorder, keys);
        window->resize(800, 440);
        window->Open(0);
        QApplication::processEvents();
        Ui::TImportQM& ui = window->Controls();
        // Clicks the first row whose column-0 text matches; false when none does, so the ASSERT
        // can stop the test.
        const auto click = [](QTableView* grid, const QString& text) {
            for (int row = 0; row < grid->model()->rowCount(); ++row) {
                const QModelIndex index = grid->model()->index(row, 0);
                if (index.data().toString() == text) {
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
                    return true;
                }
            }
            return false;
        };
        ASSERT_TRUE(click(ui.CustomerGrid, "Alder Roofing"));
        ASSERT_TRUE(click(ui.BidGrid, "Roof renewal"));
        QTest::mouseClick(ui.ImportFromQM, Qt::LeftButton, {}, ui.ImportFromQM->rect().center());
        EXPECT_TRUE(recorder.boxes.isEmpty()) << recorder.boxes.join('\n').toStdString();
        EXPECT_EQ(host.added, 2);
        EXPECT_EQ(host.mainStatus, "2 tasks added");
        // Checked while the window and tables are still open, and again at the end after
        // everything is closed, so files made at either time are caught.
        EXPECT_EQ(listing(), before);
        // The window goes first, then the tables it read, then the schedule handles.
        window.reset();
        tables.Close();
        for (db::Table* t : {&customers2, &customers3, &jobs2, &jobs3})
            t->close();
    }
    EXPECT_EQ(listing(), before);
    std::filesystem::remove_all(root);
}

// At its default size, in either locale, every caption of the window shows
// whole: the import button's two lines under its picture among them.
TEST_F(ImportQMFormTest, AtTheDefaultSizeNoCaptionIsCut)
{
    for (const char* name : {"en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        locale::PinLocale(name);
        // A new window is built after each PinLocale, so each pass shows a window made under that
        // locale; the assignment destroys the previous one.
        window = std::make_unique<TImportQM>(folders.tables, folders.Cursors(), host, recorder, recorder, keys);
        window->Open(0);
        QApplication::processEvents();
        ASSERT_EQ(window->size(), QSize(800, 440));
        app::testing::ExpectCaptionsWhole(window.get());
        // The button keeps its width and grows no further than the room
        // above the status bar.
        EXPECT_EQ(ui().ImportFromQM->width(), 97);
        // QRect::bottom() is the last row of the button, so strictly less means the button does
        // not reach into the status bar.
        EXPECT_LT(ui().ImportFromQM->geometry().bottom(), ui().StatusBar->geometry().top());
    }
}

TEST_F(ImportQMFormTest, LayoutFollowsTheClientSize)
{
    // Each rectangle is x, y, width, height, the form QRect's constructor takes.
    struct Case {
        QSize client;
        QSize snapped;
        QRect customerGrid, bidGrid, statusBar, done;
        int firstColumn, panel;
    };
    // A 700 x 400 client is raised to 800 x 440; from 800 x 440 to 1000 x 600 the bid grid and the
    // first bid column grow by 200, the status panel grows by 100, the customer grid keeps its
    // width of 297, and the status bar and Done move down by 160.
    const Case cases[] = {
        {{700, 400}, {800, 440}, {16, 40, 297, 226}, {336, 40, 410, 318}, {8, 377, 695, 19}, {708, 372, 75, 25},
         200, 337},
        {{1000, 600}, {1000, 600}, {16, 40, 297, 386}, {336, 40, 610, 478}, {8, 537, 895, 19},
         {908, 532, 75, 25}, 400, 437},
    };
    for (const Case& c : cases) {
        const auto l = ImportQMLayoutFor(c.client);
        EXPECT_EQ(l.Client, c.snapped);
        EXPECT_EQ(l.CustomerGrid, c.customerGrid);
        EXPECT_EQ(l.BidGrid, c.bidGrid);
        EXPECT_EQ(l.StatusBar, c.statusBar);
        EXPECT_EQ(l.Done, c.done);
        EXPECT_EQ(l.FirstBidColumn, c.firstColumn);
        EXPECT_EQ(l.StatusPanel, c.panel);
        // bottom() is top + height − 1, so adding 1 gives the row just below; the two check boxes
        // are 10 pixels apart.
        EXPECT_EQ(l.RestrictToApproved.top(), l.RestrictToActive.bottom() + 1 + 10);
        // In the first case the customer grid's bottom is 40 + 226 − 1 = 265, so the import
        // button's top must be 296, 30 pixels lower.
        EXPECT_EQ(l.ImportFromQM.top(), l.CustomerGrid.bottom() + 1 + 30);
    }
    window->Open(0);
    // The live window applies the same rule: a 700 x 400 request ends at 800 x 440, with the grids
    // at the first case's sizes.
    window->resize(700, 400);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(800, 440));
    EXPECT_EQ(ui().CustomerGrid->height(), 226);
    EXPECT_EQ(ui().BidGrid->size(), QSize(410, 318));
}

}  // namespace
}  // namespace tw::exchange
