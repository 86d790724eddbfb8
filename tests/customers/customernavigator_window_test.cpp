// The customer navigator on the sample schedule, worked with the mouse: after
// every move the edits, the window's caption, the status bar, the photo panel
// and the navigator's own buttons name one customer, and what is typed then
// lands in that customer's record. A fresh start on the sample shows the
// photo of the customer it opens on.
#include "customers/customerpage.h"

#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "controls/choices/fcglyphbutton.h"
#include "controls/data/fcdbedit.h"
#include "controls/data/fcdbnav.h"
#include "controls/edits/fconeline.h"
#include "controls/panels/fcgroupbox.h"
#include "customers/customertab.h"
#include "platform/db/table.h"
#include "platform/hint/hint.h"
#include "sampleschedule.h"
#include "samplewindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tw::app {
namespace {

// The sample's customers in the order the customers view shows them (by name).
const char* const kByName[] = {"Ames, Helen",   "Baker, Tom",      "Cole, Priya",
                               "Ellis, Robert", "Fenwick, Sarah",  "Grant, Oliver",
                               "Hale, Diane",   "Irwin, Margaret", "Marsh, Gwen"};
constexpr int kCustomers = static_cast<int>(std::size(kByName));

QString Trimmed(const std::string& text)
{
    return QString::fromStdString(text).trimmed();
}

// customers.dbf as another dBase reader reads it: one "NAME|CITY" line per
// live record (or another name field in place of NAME).
std::string NamesAndCities(const std::string& folder, const char* name = "NAME")
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, dbfread\n"
                                 "for r in dbfread.DBF(sys.argv[1]):\n"
                                 "    print(r[sys.argv[2]].strip() + '|' + r['CITY'].strip())\n"),
                  QString::fromStdString(folder + "/customers.dbf"), QString::fromLatin1(name)});
    if (!reader.waitForFinished(60000))
        return {};
    return reader.readAllStandardOutput().toStdString() + reader.readAllStandardError().toStdString();
}

// Everything the page shows of the current customer, checked against the
// customer's record as the file holds it. step names the click in failures.
void ExpectPageShows(TMainScreen& window, const std::string& name, const std::string& step)
{
    SCOPED_TRACE(step + ": " + name);
    TCustomerPage* page = window.Features().Customers->Page();
    db::Table file;
    file.setFolder(window.Session().State.ScheduleFolder);
    file.setTableName("customers.dbf");
    file.setReadOnly(true);
    file.open();
    ASSERT_TRUE(file.locate("NAME", db::Value(name)));

    for (const customers::CustomerEditField& f : customers::CustomerEditFields())
        EXPECT_EQ(page->Edit(f.Edit)->text().trimmed().toStdString(),
                  Trimmed(file.fieldByName(f.Field).asString()).toStdString())
            << f.Edit;
    auto* notes = page->findChild<QPlainTextEdit*>(QStringLiteral("Notes"));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->toPlainText().trimmed().toStdString(),
              Trimmed(file.fieldByName("NOTES").asString()).toStdString());
    EXPECT_EQ(page->findChild<controls::TFcCheckBox*>(QStringLiteral("DBCheckBox1"))->Checked(),
              file.fieldByName("S1").asBoolean());

    EXPECT_TRUE(window.windowTitle().contains(QString::fromStdString(name)))
        << window.windowTitle().toStdString();
    bool inStatus = false;
    for (int panel = 0; panel < 4; ++panel)
        inStatus = inStatus || window.StatusText(panel).contains(QString::fromStdString(name));
    EXPECT_TRUE(inStatus);

    // Only the customer with a photo shows one, captioned with the contact.
    const bool photo = file.fieldByName("PHOTO").asBoolean();
    EXPECT_EQ(page->findChild<controls::TFcGroupBox*>(QStringLiteral("PhotoPanel"))->Caption().toStdString(),
              photo ? Trimmed(file.fieldByName("CONTACT1").asString()).toStdString() : std::string());
    EXPECT_EQ(page->Image1()->pixmap().isNull(), !photo);
}

class CustomerNavigatorTest : public testing::SampleWindowTest {
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        examples::FillSampleSchedule(window, EncodeDate(2026, 12, 7));
        ShowOn(TMainScreen::CustomerTabPage);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        page = window.Features().Customers->Page();
        navigator = page->findChild<controls::TFcDBNavigator*>(QStringLiteral("CustomerNavigator2"));
        ASSERT_NE(navigator, nullptr);
    }

    void Click(controls::TNavigateBtn button)
    {
        QWidget* b = navigator->Button(button);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }

    // The page names customer `index` of kByName, and the navigator offers
    // the moves back and the moves on as given.
    void ExpectAt(int index, bool back, bool on, const std::string& step)
    {
        ExpectPageShows(window, kByName[index], step);
        for (controls::TNavigateBtn b : {controls::nbFirst, controls::nbPrior})
            EXPECT_EQ(navigator->Button(b)->isEnabled(), back) << step << ": button " << b;
        for (controls::TNavigateBtn b : {controls::nbNext, controls::nbLast})
            EXPECT_EQ(navigator->Button(b)->isEnabled(), on) << step << ": button " << b;
    }

    TCustomerPage* page = nullptr;
    controls::TFcDBNavigator* navigator = nullptr;
};

// The navigator offers a move only where it reaches another customer,
// however the first or last one was reached; a click on a move it does not
// offer changes nothing.
TEST_F(CustomerNavigatorTest, EveryMoveShowsOneCustomerEverywhere)
{
    constexpr int last = kCustomers - 1;
    const struct {
        controls::TNavigateBtn button;
        const char* step;
        int at;  // in kByName
        bool back, on;
    } clicks[] = {
        {controls::nbFirst, "First", 0, false, true},
        {controls::nbLast, "Last", last, true, false},
        {controls::nbNext, "Next on the last", last, true, false},
        {controls::nbPrior, "Prior", last - 1, true, true},
        {controls::nbNext, "Next to the last", last, true, false},
        {controls::nbNext, "Next on the last again", last, true, false},
        {controls::nbFirst, "First again", 0, false, true},
        {controls::nbPrior, "Prior on the first", 0, false, true},
        {controls::nbNext, "Next", 1, true, true},
        {controls::nbPrior, "Prior to the first", 0, false, true},
        {controls::nbPrior, "Prior on the first again", 0, false, true},
    };
    for (const auto& c : clicks) {
        Click(c.button);
        ExpectAt(c.at, c.back, c.on, c.step);
    }
}

// A move shows the customer once: the page is filled once, the photo decoded
// once, and every bound edit hears of the new record once. The navigator's
// click, the data module's after-scroll and the hidden Add / Edit / Query
// page's grid reading the shared view each made the edits show the record
// again, one notification per customer the grid walked over.
TEST_F(CustomerNavigatorTest, AMoveShowsTheCustomerOnce)
{
    // The edits' own notifications, counted on the way to the edits (which
    // outlive this test's body: the window closes after it).
    auto counts = std::make_shared<std::vector<std::pair<QString, int>>>();
    auto& heard = *counts;
    const auto count = [counts](QWidget* edit, controls::TFieldDataLink& link) {
        counts->emplace_back(edit->objectName(), 0);
        link.OnDataChange = [counts, at = counts->size() - 1, show = link.OnDataChange] {
            ++(*counts)[at].second;
            show();
        };
    };
    for (auto* edit : page->findChildren<controls::TFcDBEdit*>())
        count(edit, edit->DataLink());
    auto* notes = page->findChild<controls::TFcDBMemo*>(QStringLiteral("Notes"));
    ASSERT_NE(notes, nullptr);
    count(notes, notes->DataLink());
    ASSERT_EQ(heard.size(), customers::CustomerEditFields().size() + 1);

    Click(controls::nbLast);
    const struct {
        controls::TNavigateBtn button;
        const char* step;
        int at;  // in kByName
        bool photo;
    } clicks[] = {
        {controls::nbFirst, "First", 0, true},
        {controls::nbNext, "Next", 1, false},
        {controls::nbNext, "Next again", 2, false},
        {controls::nbPrior, "Prior", 1, false},
        {controls::nbPrior, "Prior to the photo", 0, true},
        {controls::nbLast, "Last", kCustomers - 1, false},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.step);
        for (auto& [name, times] : heard)
            times = 0;
        const TCustomerPage::ShowCounts before = page->Shown();
        Click(c.button);
        ExpectPageShows(window, kByName[c.at], c.step);
        EXPECT_EQ(page->Shown().Customer - before.Customer, 1);
        EXPECT_EQ(page->Shown().PhotoDecodes - before.PhotoDecodes, c.photo ? 1 : 0);
        for (const auto& [name, times] : heard)
            EXPECT_EQ(times, 1) << name.toStdString();
    }
}

// What is typed after a move reaches the record shown, and no other.
TEST_F(CustomerNavigatorTest, TypingAfterLastChangesTheLastCustomer)
{
    Click(controls::nbFirst);
    Click(controls::nbLast);
    ExpectAt(kCustomers - 1, true, false, "Last");
    QLineEdit* city = page->Edit("DBEdit8");
    ASSERT_EQ(city->text(), "Red Hook");
    QTest::mouseClick(city, Qt::LeftButton, {}, city->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), city);
    QTest::keyClick(city, Qt::Key_End);
    for (const QChar c [[maybe_unused]] : QStringLiteral("Red Hook"))
        QTest::keyClick(city, Qt::Key_Backspace);
    QTest::keyClicks(city, "Tivoli");
    QTest::keyClick(city, Qt::Key_Tab);

    const std::string stored = NamesAndCities(window.Session().State.ScheduleFolder);
    EXPECT_NE(stored.find("Marsh, Gwen|Tivoli\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find("Ames, Helen|Millbrook\n"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("Ames, Helen|Tivoli"), std::string::npos) << stored;
    ExpectPageShows(window, kByName[kCustomers - 1], "after typing");
    Click(controls::nbNext);
    ExpectPageShows(window, kByName[kCustomers - 1], "Next after typing");
}

// A name lookup walks the customers; one that finds nothing leaves the user
// where they were, at the end of the list as well: Next and Last stay off.
TEST_F(CustomerNavigatorTest, ALookupThatFindsNothingLeavesTheNavigatorAsItWas)
{
    Click(controls::nbLast);
    auto* name = page->findChild<QLineEdit*>(QStringLiteral("CustName"));
    auto* locate = page->findChild<QWidget*>(QStringLiteral("LocateCustName"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(locate, nullptr);
    QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
    QTest::keyClicks(name, "Zed");
    QTest::mouseClick(locate, Qt::LeftButton, {}, locate->rect().center());
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text, "Customer name not found- try shortening entered name");
    ExpectAt(kCustomers - 1, true, false, "Locate that finds nothing");
}

// A new customer's last name is proposed, not kept: typing after Insert
// (its button or the Insert key) replaces the proposal instead of adding to it.
TEST_F(CustomerNavigatorTest, TypingAfterInsertReplacesTheProposedLastName)
{
    const struct {
        const char* step;
        bool key;
        const char* typed;
    } inserts[] = {{"Insert button", false, "Smith"}, {"Insert key", true, "Jones"}};
    for (const auto& c : inserts) {
        SCOPED_TRACE(c.step);
        QLineEdit* last = page->Edit("DBEdit1");
        if (c.key) {
            QLineEdit* city = page->Edit("DBEdit8");
            QTest::mouseClick(city, Qt::LeftButton, {}, city->rect().center());
            QTest::keyClick(city, Qt::Key_Insert);
        } else {
            Click(controls::nbInsert);
        }
        ASSERT_EQ(QApplication::focusWidget(), last);
        ASSERT_EQ(last->text(), "Customer");
        QTest::keyClicks(last, c.typed);
        QTest::keyClick(last, Qt::Key_Tab);
        EXPECT_EQ(last->text().toStdString(), c.typed);
        const std::string stored = NamesAndCities(window.Session().State.ScheduleFolder, "LAST");
        EXPECT_NE(stored.find("\n" + std::string(c.typed) + "|"), std::string::npos) << stored;
        EXPECT_EQ(stored.find("Customer" + std::string(c.typed)), std::string::npos) << stored;
    }
}

// A new customer's proposed first name "New" is the program's, not the
// user's: an organisation typed as the last name, the first name tabbed past,
// was stored as "..., New". And a last name longer than the 40 characters it
// holds is refused in words as it is typed, not cut without one.
TEST_F(CustomerNavigatorTest, ALastNameTypedOverTheProposalKeepsNoProposedFirstName)
{
    Click(controls::nbInsert);
    QLineEdit* last = page->Edit("DBEdit1");
    QLineEdit* first = page->Edit("DBEdit31");
    ASSERT_EQ(QApplication::focusWidget(), last);
    ASSERT_EQ(first->text().toStdString(), "New");
    const QString typed = QStringLiteral("Northumbria Community Housing Association");  // 41
    for (const QChar c : typed)
        QTest::keyClicks(last, QString(c));
    EXPECT_EQ(last->text().toStdString(), typed.left(40).toStdString());
    EXPECT_EQ(hint::HintText().toStdString(), controls::NoRoomText(last).toStdString());
    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
    EXPECT_EQ(first->text().toStdString(), "") << "the proposed first name went with the proposed last name";
    QTest::keyClick(first, Qt::Key_Tab);
    Click(controls::nbFirst);  // a move rebuilds the customer's name
    const std::string folder = window.Session().State.ScheduleFolder;
    const std::string names = NamesAndCities(folder, "NAME");
    EXPECT_NE(names.find(typed.left(40).toStdString() + "|"), std::string::npos) << names;
    EXPECT_EQ(names.find(", New|"), std::string::npos) << names;
    const std::string firsts = NamesAndCities(folder, "FIRST");
    EXPECT_EQ(firsts.find("New|"), std::string::npos) << firsts;
}

// The proposed last name "Customer" the same: a customer given only a first
// name of the user's own ("Madonna") was stored as "Customer, Madonna". The
// proposal goes, and the customer is named by what the user typed.
TEST_F(CustomerNavigatorTest, AFirstNameTypedOverTheProposalKeepsNoProposedLastName)
{
    Click(controls::nbInsert);
    QLineEdit* last = page->Edit("DBEdit1");
    QLineEdit* first = page->Edit("DBEdit31");
    ASSERT_EQ(QApplication::focusWidget(), last);
    ASSERT_EQ(last->text().toStdString(), "Customer");
    QTest::keyClick(last, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), first);
    QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : QStringLiteral("Madonna"))
        QTest::keyClicks(first, QString(c));
    QTest::keyClick(first, Qt::Key_Tab);
    Click(controls::nbFirst);  // a move posts and rebuilds the customer's name
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral(
                      "import sys, dbfread\n"
                      "for r in dbfread.DBF(sys.argv[1]):\n"
                      "    if r['FIRST'].strip() in ('New', 'Madonna') or r['LAST'].strip() == 'Customer':\n"
                      "        print('|'.join(r[f].strip() for f in ('LAST', 'FIRST', 'NAME')))\n"),
                  QString::fromStdString(window.Session().State.ScheduleFolder + "/customers.dbf")});
    ASSERT_TRUE(reader.waitForFinished(60000)) << "waited 60 s for dbfread";
    EXPECT_EQ(reader.readAllStandardOutput().toStdString() + reader.readAllStandardError().toStdString(),
              "|Madonna|Madonna\n");
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// Two names of 40 characters each make a "Last, First" of 82, and the
// customer's name holds 80: the status says what it keeps, and the tables
// hold that and both names whole.
TEST_F(CustomerNavigatorTest, ANameLongerThanTheCustomersNameHoldsIsSaid)
{
    Click(controls::nbInsert);
    QLineEdit* last = page->Edit("DBEdit1");
    QLineEdit* first = page->Edit("DBEdit31");
    const QString lastName = QStringLiteral("Hollingsworth-Abernathy Building Service");  // 40
    const QString firstName = QStringLiteral("Eastern Counties Property Maintenances");   // 38
    for (const QChar c : lastName)
        QTest::keyClicks(last, QString(c));
    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
    QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : firstName)
        QTest::keyClicks(first, QString(c));
    QTest::mouseClick(last, Qt::LeftButton, {}, last->rect().center());
    const QString whole = lastName + QStringLiteral(", ") + firstName;  // 80: fits
    EXPECT_FALSE(window.StatusText(0).contains(QStringLiteral("keeps its first"))) << whole.size();
    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
    QTest::keyClick(first, Qt::Key_End);
    QTest::keyClicks(first, "AB");  // 40: the name would be 82
    QTest::mouseClick(last, Qt::LeftButton, {}, last->rect().center());
    const std::string kept = (whole + QStringLiteral("AB")).left(80).toStdString();
    EXPECT_EQ(window.StatusText(0).toStdString(),
              "The customer's name keeps its first 80 characters: \"" + kept + "\"");
    Click(controls::nbFirst);  // a move rebuilds the customer's name
    const std::string folder = window.Session().State.ScheduleFolder;
    EXPECT_NE(NamesAndCities(folder, "NAME").find(kept + "|"), std::string::npos) << NamesAndCities(folder, "NAME");
    EXPECT_NE(NamesAndCities(folder, "FIRST").find((firstName + QStringLiteral("AB")).toStdString() + "|"),
              std::string::npos);
}

// The program started again on the sample the sample program wrote: the
// customer it opens on is shown with its own photo, or none.
class CustomerFirstStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        locale::PinLocale("en_US");
        TMainScreen writer;
        writer.StartTimer();
        ASSERT_TRUE(writer.Session().State.TablesOpen);
        examples::FillSampleSchedule(writer, EncodeDate(2026, 12, 7));
        writer.FormDestroy();
    }

    testing::ApplicationInUse application;
    testing::FreshUser user;
    testing::Recorder recorder;
};

TEST_F(CustomerFirstStartTest, TheCustomerShownHasItsOwnPhoto)
{
    TMainScreen window;
    // As the program starts: the window shows when the start-up has opened
    // the tables, before it puts back the customer of the last run.
    window.ShowWhenStarted();
    window.StartTimer();
    ASSERT_TRUE(window.Session().State.TablesOpen);
    ASSERT_TRUE(window.isVisible());
    ASSERT_EQ(window.TabControl()->currentIndex(), TMainScreen::CustomerTabPage);
    constexpr int irwin = kCustomers - 2;  // the customer the sample program left current
    ExpectPageShows(window, kByName[irwin], "start");

    TCustomerPage* page = window.Features().Customers->Page();
    auto* navigator = page->findChild<controls::TFcDBNavigator*>(QStringLiteral("CustomerNavigator2"));
    ASSERT_NE(navigator, nullptr);
    const auto click = [navigator](controls::TNavigateBtn b) {
        QWidget* button = navigator->Button(b);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    };
    click(controls::nbNext);
    click(controls::nbPrior);
    ExpectPageShows(window, kByName[irwin], "Next, Prior");
    click(controls::nbFirst);
    ExpectPageShows(window, kByName[0], "First");
}

}  // namespace
}  // namespace tw::app
