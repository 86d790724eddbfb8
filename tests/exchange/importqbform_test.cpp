// "Import from QuickBooks" as a user meets it, through the real window
// against a local company: opening, the list by status boxes, sorting and
// importing the right row, "Import all" with its progress window and Stop,
// and the layout. With TARNWICK_SCREENSHOTS set to a folder, the window
// leaves its picture there (docs/screenshots holds it).

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <cstdlib>

#include "support/commandoutput.h"
#include "support/unsavedmarks.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/choices/fcchoicegroup.h"
#include "controls/status/fcstatusbar.h"
#include "controls/testapplication.h"
#include "exchange/importqbform.h"
#include "exchange/jobrowlist.h"
#include "importqbfixture.h"
#include "ui_importqbform.h"

namespace tw::exchange {
namespace {

using qb::test::Id;

class ImportQBFormTest : public ::testing::Test, public test::ImportQBFixture {
protected:
    explicit ImportQBFormTest(const qb::CompanyData& company = qb::test::SampleCompany())
        : ImportQBFixture(company)
    {
        window = std::make_unique<TImportQB>(*data_, state_.Keys, host->Hosts());
        window->SetPlotColour(QColor(255, 255, 225));
    }
    Ui::TImportQB& U() { return window->Controls(); }
    TJobRowList& List() { return *U().CustomerList; }
    QString Status() { return U().StatusBar->PanelText(0); }
    // A refused job: said without a box, and nothing of it written, not
    // even the first resource a schedule without one would get.
    void ExpectNothingWrittenAndNoBox()
    {
        EXPECT_EQ(host->recorder.boxes, QStringList());
        EXPECT_EQ(Count(D().ChartsTable2), 0);
        EXPECT_EQ(Count(D().CustomersTable2), 0);
        EXPECT_EQ(Count(D().JobsTable2), 0);
        EXPECT_EQ(Count(D().CrewsTable2), 0);
    }
    // The setup names a company file that holds only the first 200 bytes of the company's; its name.
    QString DamagedCompanyFile()
    {
        QFile file(Company().Dir() + "/Damaged Company.qbw");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Company().Bytes().left(200));
        file.close();
        host->openCompany.clear();
        host->recorder.companyFile = file.fileName();
        return file.fileName();
    }
    controls::TFcListItem* RowOf(const char* job)
    {
        for (int i = 0; i < List().Items().Count(); ++i)
            if (List().Items().Item(i)->ColumnText(3) == QString::fromUtf8(job))
                return List().Items().Item(i);
        return nullptr;
    }
    QStringList Column(int column)
    {
        QStringList texts;
        for (int i = 0; i < List().Items().Count(); ++i)
            texts << List().Items().Item(i)->ColumnText(column);
        return texts;
    }
    // Clicks the row of the job named where the list shows it, and sees it chosen.
    void ClickJob(const char* job)
    {
        QTableView* rows = List().ReportView();
        int at = -1;
        for (int r = 0; r < rows->model()->rowCount(); ++r)
            if (rows->model()->index(r, 3).data().toString() == QString::fromUtf8(job))
                at = r;
        ASSERT_GE(at, 0) << job;
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                          rows->visualRect(rows->model()->index(at, 3)).center());
        ASSERT_NE(List().Selected(), nullptr);
        ASSERT_EQ(List().Selected()->ColumnText(3), QString::fromUtf8(job));
    }
    // Clicks a column's heading.
    void ClickHeading(int column)
    {
        controls::TFcListHeader* h = List().Header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
    }

    controls::testing::ApplicationInUse application;
    std::unique_ptr<TImportQB> window;
};

class ImportQBFormCanadaTest : public ImportQBFormTest {
protected:
    ImportQBFormCanadaTest() : ImportQBFormTest(qb::test::SampleCompany(QStringLiteral("CA"))) {}
};

TEST_F(ImportQBFormTest, OpensBesideTheTaskEditorWithItsTexts)
{
    host->taskEditorLeft = 1000;
    host->statusTexts = {"", "", "", "", "", "Quoted"};
    state_.AverageRate = 37.25;
    window->Open(0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Import from QuickBooks");
    // Beside the editor as far as it stands whole on the screen.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window->x(),
              std::clamp(200, area.left(),
                         std::max(area.left(), area.right() + 1 - window->frameGeometry().width())));
    EXPECT_EQ(window->size(), QSize(800, 512));  // raised to the least size
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(U().ListOptions->Items(),
              QStringList({"Quoted", "Awarded", "In progress", "Closed", "Not awarded", "Inactive", "None"}));
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(U().ListOptions->ItemChecked(i)) << i;
    EXPECT_EQ(U().HourlyRate->text(), "37.25");
    EXPECT_TRUE(U().ImportEmployees->isEnabled());
    EXPECT_EQ(U().ImportQBJob->toolTip(), "Import the job selected below");
    EXPECT_EQ(List().ReportView()->palette().color(QPalette::Base), QColor(255, 255, 225));
    {
        QWidget* vp = List().ReportView()->viewport();
        const QImage shot = vp->grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(vp->width() - 3, vp->height() - 3)), QColor(255, 255, 225)) << "the plot colour fills the list";
        EXPECT_EQ(vp->palette().color(QPalette::Base), QColor(255, 255, 225));
    }
    window->Open(1);  // open already: the hints stay as they were
    EXPECT_EQ(U().ImportQBJob->toolTip(), "Import the job selected below");
    window->close();
    window->Open(1);
    EXPECT_EQ(U().ImportQBJob->toolTip(), "");
}

// At the size it opens with, every heading of the job list is whole: the
// last one read "Leve".
TEST_F(ImportQBFormTest, EveryHeadingIsWholeAtTheSizeItOpensWith)
{
    window->Open(0);
    QApplication::processEvents();
    controls::TFcListHeader* header = List().Header();
    // The headings' small font of the form's style sheet.
    QFont font = header->font();
    font.setPixelSize(10);
    const QFontMetrics metrics(font);
    for (int c = 0; c < header->count(); ++c) {
        const QString caption = header->model()->headerData(c, Qt::Horizontal).toString();
        // The heading's inset of 2 pixels on each side, and its padding.
        EXPECT_LE(metrics.horizontalAdvance(caption) + 6, header->sectionSize(c)) << caption.toStdString();
    }
    window->close();
}

TEST_F(ImportQBFormCanadaTest, TheEmployeeButtonIsGreyedForCanada)
{
    window->Open(0);
    EXPECT_FALSE(U().ImportEmployees->isEnabled());
}

// A fresh settings file holds the Canadian edition; the first session's
// edition check finds the company's own, and the button follows at once.
TEST_F(ImportQBFormTest, TheEmployeeButtonFollowsTheEditionTheFirstSessionFinds)
{
    host->recorder.edition = 0;
    window->Open(0);
    EXPECT_FALSE(U().ImportEmployees->isEnabled());
    U().ShowQBCustomers->Click();
    EXPECT_EQ(host->recorder.edition, 1);
    EXPECT_TRUE(U().ImportEmployees->isEnabled());
    U().ImportEmployees->Click();
    EXPECT_EQ(Status(), "1 employees from QuickBooks added to Tarnwick resource list");
}

TEST_F(ImportQBFormCanadaTest, TheEmployeeButtonGreysOnceTheSessionFindsACanadianCompany)
{
    host->recorder.edition = 1;
    window->Open(0);
    EXPECT_TRUE(U().ImportEmployees->isEnabled());
    U().ImportCustomers->Click();
    EXPECT_EQ(host->recorder.edition, 0);
    EXPECT_FALSE(U().ImportEmployees->isEnabled());
}

// The company file the setup names cannot be read: the box names it and says
// so, and no import claims QuickBooks had nothing to give.
TEST_F(ImportQBFormTest, ADamagedCompanyFileIsNamedAndNothingIsSaidFound)
{
    const QString box = "Unable to establish QuickBooks session: The QuickBooks company file \""
        + DamagedCompanyFile() + "\" could not be read: it is damaged (";
    window->Open(0);
    struct Button {
        const char* name;
        controls::TFcBitBtn* button;
    };
    for (const Button& b : {Button{"employees", U().ImportEmployees},
                            Button{"customers", U().ImportCustomers}, Button{"list", U().ShowQBCustomers}}) {
        SCOPED_TRACE(b.name);
        host->recorder.boxes.clear();
        b.button->Click();
        ASSERT_EQ(host->recorder.boxes.size(), 1u);
        EXPECT_TRUE(host->recorder.boxes.front().startsWith(box))
            << host->recorder.boxes.front().toStdString();
        EXPECT_FALSE(Status().contains("found in QuickBooks")) << Status().toStdString();
    }
    EXPECT_EQ(Count(D().CrewsTable2), 0);
}

// Under the box that says the session failed, the window claims no import:
// "Imported 0 customers" would read as a company with nothing new in it.
TEST_F(ImportQBFormTest, ACustomerImportThatFailedOnADamagedCompanyFileCountsNothing)
{
    DamagedCompanyFile();
    window->Open(0);
    window->show();
    QApplication::processEvents();
    QTest::mouseClick(U().ImportCustomers, Qt::LeftButton, {}, U().ImportCustomers->rect().center());
    ASSERT_EQ(host->recorder.boxes.size(), 1u);
    EXPECT_TRUE(host->recorder.boxes.front().startsWith("Unable to establish QuickBooks session: "))
        << host->recorder.boxes.front().toStdString();
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(Count(D().CustomersTable2), 0);
}

// The sample company with a customer whose name and city the schedule's
// tables (Windows ANSI) cannot hold, and one whose letters they can.
qb::CompanyData ForeignLettersCompany()
{
    qb::CompanyData d = qb::test::SampleCompany();
    qb::CustomerRet obrien = qb::test::Customer(40, "O'Brien & \"Sons\" <Ltd> Łódź");
    obrien.BillAddress = qb::Address{};
    obrien.BillAddress->City = QString::fromUtf8("Αθήνα");
    qb::CustomerRet zoe = qb::test::Customer(41, "Müller, Zoë");
    zoe.BillAddress = qb::Address{};
    zoe.BillAddress->City = QString::fromUtf8("Köln – Süd €");
    qb::CustomerRet roof = qb::test::Customer(42, "Roof", 40);
    d.customers.push_back(obrien);
    d.customers.push_back(roof);
    d.customers.push_back(zoe);
    qb::EmployeeRet lukasz;
    lukasz.ListID = Id(43);
    lukasz.EditSequence = QStringLiteral("1100000001");
    lukasz.Name = QString::fromUtf8("Łukasz Nowak");
    d.employees.push_back(lukasz);
    return d;
}

class ImportQBForeignLettersTest : public ImportQBFormTest {
protected:
    ImportQBForeignLettersTest() : ImportQBFormTest(ForeignLettersCompany()) {}

    // NAME and CITY of every customer as python3-dbfread reads customers.dbf,
    // decoding by the code page its header gives.
    QStringList ReadBack()
    {
        const std::string command =
            "PYTHONIOENCODING=utf-8 /usr/bin/python3 -c \"import sys; from dbfread import DBF; "
            "[print(r['NAME'].strip() + '|' + r['CITY'].strip()) for r in "
            "DBF(sys.argv[1], char_decode_errors='strict')]\" '"
            + schedule_ + "/customers.dbf' 2>&1";
        QStringList lines =
            QString::fromStdString(tw::testing::CommandOutput(command)).split(u'\n', Qt::SkipEmptyParts);
        lines.sort();
        return lines;
    }
    void Press(controls::TFcBitBtn* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
};

// A customer whose letters the table cannot hold is refused whole and named,
// with each field and its letters; none is stored as '?', so no damaged name
// can go back to QuickBooks. The others are imported as they are.
TEST_F(ImportQBForeignLettersTest, ACustomerTheTableCannotHoldIsRefusedAndNamed)
{
    window->Open(0);
    window->show();
    QApplication::processEvents();
    Press(U().ImportCustomers);
    // Said in the window's status bar with the click's count, as the
    // window's other refusals are, not in a box.
    EXPECT_EQ(host->recorder.boxes, QStringList());
    const QString refused =
        QString::fromUtf8("These customers were not imported, as Tarnwick's tables cannot keep "
                          "some of their characters: "
                          "O'Brien & \"Sons\" <Ltd> Łódź: LAST cannot keep \"Łź\", NAME cannot keep \"Łź\", "
                          "FULLNAME cannot keep \"Łź\", CITY cannot keep \"Αθήνα\"");
    EXPECT_EQ(Status(), "Imported 3 customers; " + refused);
    EXPECT_EQ(ReadBack(), QStringList({"Ashdown Farms|Northby", "Müller, Zoë|Köln – Süd €", "brook lane|"}));

    // A second run refuses it again and leaves the others as they were.
    Press(U().ImportCustomers);
    EXPECT_EQ(host->recorder.boxes, QStringList());
    EXPECT_EQ(Status(), "Imported 0 customers; " + refused);
    EXPECT_EQ(ReadBack(), QStringList({"Ashdown Farms|Northby", "Müller, Zoë|Köln – Süd €", "brook lane|"}));
}

// A job of that customer and an employee whose name the tables cannot keep
// are refused before anything of them is written, and named: the refused job
// makes no "New resource" either.
TEST_F(ImportQBForeignLettersTest, AJobOrAnEmployeeTheTablesCannotHoldIsRefusedAndNamed)
{
    window->Open(0);
    window->show();
    QApplication::processEvents();
    Press(U().ShowQBCustomers);
    ASSERT_NO_FATAL_FAILURE(ClickJob("Roof"));
    Press(U().ImportQBJob);
    const QString job = QString::fromUtf8("O'Brien & \"Sons\" <Ltd> Łódź:Roof");
    // Said in the window's status bar, as its other refusals are: a box for
    // each such row held "Import all" up until it was answered.
    EXPECT_EQ(host->recorder.boxes, QStringList());
    EXPECT_EQ(Status(), job
                            + QString::fromUtf8(" was not imported, as Tarnwick's tables cannot "
                                                "keep some of its characters: customer cannot "
                                                "keep \"Łź\", full name cannot keep \"Łź\""));
    EXPECT_EQ(Count(D().CustomersTable2), 0);
    EXPECT_EQ(Count(D().JobsTable2), 0);
    EXPECT_EQ(Count(D().ChartsTable2), 0);
    // Nor is a first resource made for it, to be said on the main window alone.
    EXPECT_EQ(Count(D().CrewsTable2), 0);
    EXPECT_EQ(host->mainStatus, QStringList(2, QString()));
    EXPECT_TRUE(host->editorCalls.empty());

    Press(U().ImportEmployees);
    EXPECT_EQ(host->recorder.boxes, QStringList());
    EXPECT_EQ(Status(), QString::fromUtf8("1 employees from QuickBooks added to Tarnwick resource list; "
                                          "These employees were not imported, as Tarnwick's tables "
                                          "cannot keep some of their characters: "
                                          "Łukasz Nowak: DESC cannot keep \"Ł\""));
    EXPECT_EQ(Text(D().CrewsTable2, "LISTID", db::Value(Id(43).toStdString()), "DESC"), std::nullopt);
    EXPECT_EQ(Text(D().CrewsTable2, "LISTID", db::Value(Id(20).toStdString()), "DESC"), "Dana Reed");
}

// A job whose QuickBooks dates lie outside those a task can take: before
// 1900 its working time was counted backwards from the day's end, past 2099
// its bar stretched every chart. It is refused before anything of it is
// written, not even a first resource, with the date named.
TEST_F(ImportQBFormTest, AJobDatedOutsideTheTaskDatesIsRefusedAndNamed)
{
    struct Case {
        const char* locale;
        QDate start, end;
        const char* said;
    };
    const Case cases[] = {
        {"en_US", QDate(1850, 3, 2), QDate(1850, 3, 20),
         "Ashdown Farms:Barn roof was not imported: its start, 3/2/1850, is not a date a task can take "
         "(1/1/1900 "
         "to 12/31/2099)"},
        {"de_DE", QDate(2099, 12, 30), QDate(2100, 1, 4),
         "Ashdown Farms:Barn roof was not imported: its projected end, 04.01.2100, is not a date a task can "
         "take "
         "(01.01.1900 to 31.12.2099)"},
    };
    window->Open(0);
    window->show();
    QApplication::processEvents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        locale::PinLocale(c.locale);
        qb::CompanyData d = qb::test::SampleCompany();
        for (qb::CustomerRet& customer : d.customers)
            if (customer.ListID == Id(2)) {
                customer.JobStartDate = c.start;
                customer.JobProjectedEndDate = c.end;
            }
        QString error;
        ASSERT_TRUE(qb::CompanyFile::Save(Company().Path(), d, &error)) << error.toStdString();
        QTest::mouseClick(U().ShowQBCustomers, Qt::LeftButton, {}, U().ShowQBCustomers->rect().center());
        ASSERT_NO_FATAL_FAILURE(ClickJob("Barn roof"));
        QTest::mouseClick(U().ImportQBJob, Qt::LeftButton, {}, U().ImportQBJob->rect().center());

        EXPECT_EQ(Status().toStdString(), c.said);
        ExpectNothingWrittenAndNoBox();
    }
    locale::PinLocale("en_US");
}

// A job the import refuses writes nothing at all: not even the first
// resource a schedule without one gets for an imported job. Each refusal is
// said in the window's status bar, with no box.
TEST_F(ImportQBFormTest, ARefusedJobWritesNoResourceAndIsSaidWithoutABox)
{
    struct Case {
        const char* name;
        const char* job;
        std::function<void()> before;
        QString said;
    };
    const Case cases[] = {
        {"a dated job whose task the schedule holds", "Barn roof",
         [this] {
             // Imported before on this schedule; its resource has gone since.
             schedule::NewScheduleItem item;
             item.Key = host->NewScheduleKey();
             item.CustomerName = "Ashdown Farms";
             item.JobName = "Barn roof";
             item.Description = "Barn roof";
             item.Start = EncodeDate(2026, 3, 2) + 8.0 / 24;
             item.End = item.Start + 2.0 / 24;
             item.Hours = 2;
             item.CustomerListId = Id(1).toStdString();
             item.ItemListId = Id(2).toStdString();
             item.FindOrCreate = true;
             ASSERT_TRUE(host->AddTaskToSchedule(item));
             ASSERT_EQ(Count(D().CrewsTable2), 0);
         },
         "Ashdown Farms:Barn roof has already been imported"},
        {"an undated job while the task editor is open", "Gutters", [this] { host->editorOpen = true; },
         "Close the task editor before importing jobs"},
    };
    window->Open(0);
    window->show();
    QApplication::processEvents();
    QTest::mouseClick(U().ShowQBCustomers, Qt::LeftButton, {}, U().ShowQBCustomers->rect().center());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        const std::int64_t tasks = Count(D().ChartsTable2);
        ASSERT_NO_FATAL_FAILURE(ClickJob(c.job));
        QTest::mouseClick(U().ImportQBJob, Qt::LeftButton, {}, U().ImportQBJob->rect().center());
        EXPECT_EQ(Status(), c.said);
        EXPECT_EQ(host->recorder.boxes, QStringList());
        EXPECT_EQ(Count(D().CrewsTable2), 0);
        EXPECT_EQ(Count(D().ChartsTable2), tasks);
        EXPECT_EQ(host->mainStatus, QStringList(2, QString()));
        EXPECT_TRUE(host->editorCalls.empty());
    }
}

// A rate the schedule's rate field holds whose cost over the job's working
// hours it cannot: the job's write failed in a box naming the table's file,
// and "Import all" ended there. The job is refused in the status bar and
// nothing of it is written, not even a first resource; "Import all" goes on
// past it.
TEST_F(ImportQBFormTest, AJobWhoseCostTheScheduleCannotHoldIsRefusedInWords)
{
    struct Case {
        const char* locale;
        const char* typed;
        const char* cost;
    };
    const Case cases[] = {{"en_US", "99999999999", "11899999999881.00"},
                          {"de_DE", "99999999999,5", "11899999999940,50"}};
    window->Open(0);
    window->show();
    QApplication::processEvents();
    QTest::mouseClick(U().ShowQBCustomers, Qt::LeftButton, {}, U().ShowQBCustomers->rect().center());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        locale::PinLocale(c.locale);
        ASSERT_NO_FATAL_FAILURE(ClickJob("Barn roof"));
        QLineEdit* rate = U().HourlyRate;
        QTest::mouseClick(rate, Qt::LeftButton, {}, rate->rect().center());
        QTest::keyClick(rate, Qt::Key_A, Qt::ControlModifier);
        for (const char* key = c.typed; *key; ++key)
            QTest::keyClick(rate, *key);
        QTest::mouseClick(U().ImportQBJob, Qt::LeftButton, {}, U().ImportQBJob->rect().center());

        EXPECT_EQ(Status().toStdString(),
                  std::string("Ashdown Farms:Barn roof was not imported: its cost cannot be "
                              "kept: '")
                      + c.cost + "' has more than 11 digits before the decimal point");
        ExpectNothingWrittenAndNoBox();
    }
    locale::PinLocale("en_US");
    // "Import all" names it among its refusals and goes on to the jobs after it.
    window->SetProgressDelay(60 * 60 * 1000);
    host->editorSaves = false;
    QTest::mouseClick(U().ImportAllQBJobs, Qt::LeftButton, {}, U().ImportAllQBJobs->rect().center());
    EXPECT_EQ(host->recorder.boxes, QStringList());
    EXPECT_EQ(Status().toStdString(),
              "0 Jobs imported; Ashdown Farms:Barn roof was not imported: its cost cannot be "
              "kept: '11899999999940.50' has more than 11 digits before the decimal point");
    EXPECT_EQ(host->editorCalls.size(), 5u) << "the undated jobs are still offered";
    EXPECT_EQ(Count(D().ChartsTable2), 0);
}

TEST_F(ImportQBFormTest, ListsSortsAndImportsTheRowTheUserChose)
{
    window->Open(0);
    U().ListOptions->SetItemChecked(5, false);  // "Inactive" off
    U().ShowQBCustomers->Click();
    EXPECT_EQ(Status(), "4 customers found");
    EXPECT_EQ(List().Items().Count(), 4);
    EXPECT_EQ(Column(3), QStringList({"Ashdown Farms", "Barn roof", "Gutters", "brook lane"}));
    EXPECT_EQ(Column(5), QStringList({"No date", "3/2/2026", "No date", "No date"}));
    U().ListOptions->SetItemChecked(5, true);
    U().ShowQBCustomers->Click();
    EXPECT_EQ(Status(), "6 customers found");

    // Each heading sorts its column: Index and Level by number, the dates by
    // date with "No date" after every date, texts without regard to case; a
    // second click turns the order round.
    window->show();
    QApplication::processEvents();
    const auto number = [](const QString& a, const QString& b) { return a.toInt() <= b.toInt(); };
    const auto text = [](const QString& a, const QString& b) {
        return b.isEmpty() || (!a.isEmpty() && a.compare(b, Qt::CaseInsensitive) <= 0);
    };
    const auto dates = [this](int column) {
        std::vector<QDate> out;
        for (int i = 0; i < List().Items().Count(); ++i) {
            const JobRowKey key = TJobRowList::KeyOf(*List().Items().Item(i));
            out.push_back(column == TJobRowList::kStart ? key.Start : key.End);
        }
        return out;
    };
    const auto inOrder = [&](int column, bool ascending) {
        if (column == TJobRowList::kStart || column == TJobRowList::kEnd) {
            std::vector<QDate> d = dates(column);
            if (!ascending)
                std::reverse(d.begin(), d.end());
            for (std::size_t i = 1; i < d.size(); ++i)
                if (d[i].isValid() ? !d[i - 1].isValid() || d[i - 1] > d[i] : false)
                    return false;
            return true;
        }
        QStringList texts = Column(column);
        if (!ascending)
            std::reverse(texts.begin(), texts.end());
        for (int i = 1; i < texts.size(); ++i) {
            const bool numeric = column == TJobRowList::kIndex || column == TJobRowList::kLevel;
            if (!(numeric ? number(texts[i - 1], texts[i]) : text(texts[i - 1], texts[i])))
                return false;
        }
        return true;
    };
    EXPECT_EQ(List().HeaderSortColumn(), TJobRowList::kIndex) << "the list opens sorted by Index";
    for (int column = TJobRowList::kIndex; column <= TJobRowList::kLevel; ++column) {
        SCOPED_TRACE(column);
        ClickHeading(column);
        const bool ascending = column != TJobRowList::kIndex;  // Index was sorted ascending already
        EXPECT_EQ(List().HeaderSortDirection(), ascending ? controls::sdAscending : controls::sdDescending);
        EXPECT_TRUE(inOrder(column, ascending)) << Column(column).join(" | ").toStdString();
        ClickHeading(column);
        EXPECT_TRUE(inOrder(column, !ascending)) << Column(column).join(" | ").toStdString();
    }
    List().SortByColumn(TJobRowList::kCustomer);
    EXPECT_EQ(Column(1).mid(0, 4),
              QStringList({"Ashdown Farms", "Ashdown Farms", "Ashdown Farms", "Ashdown Farms"}));
    EXPECT_EQ(Column(1).last(), "Cole & Sons");
    List().SortByColumn(TJobRowList::kStart);
    EXPECT_EQ(Column(5).first(), "3/2/2026");
    EXPECT_EQ(Column(5).last(), "No date");
    // The row the user picks is the job imported, whatever the order.
    List().SortByColumn(TJobRowList::kTask);
    List().SortByColumn(TJobRowList::kTask);
    EXPECT_EQ(List().HeaderSortDirection(), controls::sdDescending);
    controls::TFcListItem* barn = RowOf("Barn roof");
    ASSERT_NE(barn, nullptr);
    List().SetSelected(barn);
    U().HourlyRate->setText("30");
    U().ImportQBJob->Click();
    EXPECT_EQ(Status(), "Ashdown Farms:Barn roof imported" + test::FirstResourceMadeSaid());
    db::Table& charts = D().ChartsTable2;
    charts.refresh();
    ASSERT_TRUE(charts.locate("LISTID", db::Value(Id(2).toStdString())));
    EXPECT_DOUBLE_EQ(charts.fieldByName("COST").asFloat(), 30.0);
    U().ImportQBJob->Click();
    EXPECT_EQ(Status(), "Ashdown Farms:Barn roof has already been imported");
    if (const char* folder = std::getenv("TARNWICK_SCREENSHOTS")) {
        List().SetSelected(RowOf("Barn roof"));
        window->grab().save(QString::fromLocal8Bit(folder) + "/import-from-quickbooks.png");
    }

    List().SetSelected(nullptr);
    U().ImportQBJob->Click();
    EXPECT_EQ(host->recorder.boxes, QStringList{"Tarnwick: Please select a client"});
}

// The hourly rate typed key by key: on a German desk "25.5" is the rate
// typed; one that reads as no amount imports nothing, stays as typed and
// marked, and the status bar says why; the mark goes at the next key.
TEST_F(ImportQBFormTest, TheRateTypedIsTheJobsRateOrTheImportIsRefusedInWords)
{
    window->Open(0);
    window->show();
    QApplication::processEvents();
    QTest::mouseClick(U().ShowQBCustomers, Qt::LeftButton, {}, U().ShowQBCustomers->rect().center());
    ASSERT_NO_FATAL_FAILURE(ClickJob("Barn roof"));
    const auto typeRate = [&](const char* keys) {
        QLineEdit* rate = U().HourlyRate;
        QTest::mouseClick(rate, Qt::LeftButton, {}, rate->rect().center());
        QTest::keyClick(rate, Qt::Key_A, Qt::ControlModifier);
        for (const char* key = keys; *key; ++key)
            QTest::keyClick(rate, *key);
        QTest::mouseClick(U().ImportQBJob, Qt::LeftButton, {}, U().ImportQBJob->rect().center());
    };
    struct Case {
        const char* locale;
        const char* typed;
        double cost;               // 0: refused
        const char* said = nullptr;  // a refusal other than "not an amount"
    };
    const char* tooLarge = "No job was imported: the hourly rate cannot be kept: '123456789012' has more than 11 "
                           "digits before the decimal point";
    const Case cases[] = {{"en_US", "25 5", 0},
                          {"de_DE", "25.5.0", 0},
                          // Past what the schedule's cost fields hold: the first job's write failed.
                          {"en_US", "123456789012", 0, tooLarge},
                          {"de_DE", "123456789012", 0, tooLarge},
                          {"de_DE", "25.5", 25.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        locale::PinLocale(c.locale);
        typeRate(c.typed);
        db::Table& charts = D().ChartsTable2;
        charts.refresh();
        if (c.cost == 0) {
            EXPECT_EQ(
                Status(),
                c.said ? QString::fromLatin1(c.said)
                       : QStringLiteral("No job was imported: the hourly rate \"%1\" is not an amount of money "
                                        "(for example %2)")
                             .arg(QString::fromLatin1(c.typed), c.locale == std::string("de_DE") ? "45,5" : "45.5"));
            EXPECT_EQ(U().HourlyRate->text(), QString::fromLatin1(c.typed));
            EXPECT_EQ(tw::testing::UnsavedMarks(U().HourlyRate), tw::testing::kAllUnsavedMarks);
            EXPECT_EQ(Count(charts), 0);
            EXPECT_EQ(Count(D().CustomersTable2), 0);
            EXPECT_EQ(Count(D().CrewsTable2), 0) << "no resource made for a job not imported";
            QTest::keyClick(U().HourlyRate, Qt::Key_Backspace);
            EXPECT_EQ(tw::testing::UnsavedMarks(U().HourlyRate), "") << "mended";
        } else {
            EXPECT_EQ(Status(), "Ashdown Farms:Barn roof imported" + test::FirstResourceMadeSaid());
            ASSERT_TRUE(charts.locate("LISTID", db::Value(Id(2).toStdString())));
            EXPECT_DOUBLE_EQ(charts.fieldByName("COST").asFloat(), c.cost);
        }
    }
    locale::PinLocale("en_US");
}

TEST_F(ImportQBFormTest, ImportAllShowsItsProgressAndStops)
{
    window->Open(0);
    U().ShowQBCustomers->Click();
    window->SetProgressDelay(0);
    QString shownText;
    bool otherWindowsBlocked = false;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(window->ProgressWindow(), nullptr);
        otherWindowsBlocked = window->ProgressWindow()->isModal();
        shownText = window->ProgressWindow()->findChild<QLabel*>()->text();
        window->StopButton()->Click();
    });
    U().ImportAllQBJobs->Click();
    EXPECT_EQ(shownText, "0 of 6");
    EXPECT_TRUE(otherWindowsBlocked);
    EXPECT_EQ(window->ProgressWindow(), nullptr);
    EXPECT_EQ(Status(), "0 Jobs imported");
    EXPECT_EQ(Count(D().ChartsTable2), 0);
    EXPECT_FALSE(state_.TablesBusy);

    window->SetProgressDelay(60 * 60 * 1000);  // a quick run shows no progress window
    host->editorSaves = false;
    U().ImportAllQBJobs->Click();
    EXPECT_EQ(
        Status(),
        "1 Jobs imported"
            + test::FirstResourceMadeSaid());  // Barn roof; the undated rows were cancelled in the editor
    EXPECT_EQ(host->editorCalls.size(), 5u);
}

TEST_F(ImportQBFormTest, TheLayoutFollowsTheWindowsSize)
{
    window->Open(0);
    struct Case {
        QSize size, snapped;
        int listWidth, listHeight, otherTop, statusTop, taskColumn;
    };
    const Case cases[] = {
        {{600, 400}, {800, 512}, 730, 234, 393, 489, 186},
        {{1000, 700}, {1000, 700}, 930, 422, 581, 677, 253},
    };
    for (const Case& c : cases) {
        window->resize(c.size);
        EXPECT_EQ(window->size(), c.snapped);
        EXPECT_EQ(List().width(), c.listWidth);
        EXPECT_EQ(List().height(), c.listHeight);
        EXPECT_EQ(U().OtherImportsPanel->y(), c.otherTop);
        EXPECT_EQ(U().Done->y(), c.otherTop + 20);
        EXPECT_EQ(U().StatusBar->y(), c.statusTop);
        EXPECT_EQ(List().ColumnWidth(3), c.taskColumn);
        EXPECT_EQ(List().ColumnWidth(0), 40);
        // The status bar closes the window: no empty band under it.
        EXPECT_EQ(window->height() - U().StatusBar->geometry().bottom() - 1, 4);
    }
}

// With no place kept for the task editor (it never closed yet) there is
// nothing to stand beside: the window opens centred on the screen, not at
// its left edge; beside a kept editor it opens to the editor's left, as far
// as it stands whole on the screen: an editor near the screen's right edge,
// or kept on a larger screen, put it partly or wholly off the screen. Read
// from what is on the screen once it shows, as the frame's top left.
TEST_F(ImportQBFormTest, OpensCentredUntilTheTaskEditorHasAPlace)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        std::optional<int> editorLeft;
        int left;  // beside the editor, were the screen wide enough
    };
    const Case cases[] = {
        {"no place kept", std::nullopt, area.center().x() - 400 + 1},
        {"an editor at 1000", 1000, 200},
        {"an editor at the screen's right edge", area.right() - 100, std::max(0, area.right() - 900)},
        {"an editor kept on a larger screen", area.right() + 2000, area.right() + 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->taskEditorLeft = c.editorLeft;
        window->Open(0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000))
            << "waited for the import window to show";
        const int mostLeft = std::max(area.left(), area.right() + 1 - window->frameGeometry().width());
        EXPECT_EQ(window->frameGeometry().left(), std::clamp(c.left, area.left(), mostLeft));
        // Within the frame's border, which is not known before it shows.
        EXPECT_NEAR(window->frameGeometry().center().y(), area.center().y(), 3);
        window->close();
    }
}

}  // namespace
}  // namespace tw::exchange
