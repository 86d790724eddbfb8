// Every text field a user types into takes what the field it is stored in
// holds, and says so in words when the next key has no room; nothing typed is
// cut at the write. The task editor's description took 79 characters and Done
// stored 41 without a word; custom field values took any length and were cut
// to 40; a phone number or a company name in Last name stopped at its field's
// end. The widths come from the compiled layouts (src/data/layouts), the
// table docs/table-files.md gives.
#include "app/features/allfeatures.h"
#include "app/password.h"
#include "company/mycompanypage.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/data/fcdbedit.h"
#include "controls/data/fcdbgridmodel.h"
#include "controls/data/fcdbnav.h"
#include "controls/status/fcstatusbar.h"
#include "customers/customerpage.h"
#include "customers/customfieldsform.h"
#include "data/layouts/namefit.h"
#include "data/nametexts.h"
#include "platform/hint/hint.h"
#include "reports/email/sendemailform.h"
#include "settings/setupdialog.h"
#include "settings/utilitiespage.h"
#include "support/modalanswers.h"
#include "support/qstringprint.h"
#include "support/typedletters.h"
#include "tasks/addtaskform.h"
#include "tasks/reuse/reusetasksform.h"
#include "pressbutton.h"
#include "querypagefixture.h"
#include "reporttext.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tw::app {
namespace {

QString NoRoom(int width)
{
    return QStringLiteral("This field holds at most %1 characters: what does not fit was not taken").arg(width);
}

class FieldWidthsTest : public QueryPageTest {
protected:
    // The texts of one field of a table file as python3-dbfread reads them.
    static std::string Stored(const std::string& path, const char* field)
    {
        return testing::DbfRecords(path, {QString::fromLatin1(field)});
    }
    std::string Shared(const char* file) { return window.Session().State.ScheduleFolder + "/" + file; }
    std::string Program(const char* file) { return window.Session().State.ProgramFolder + "/" + file; }
};

// What a field is given and what the user hears when it is full: the texts a
// user types, key by key, one more than the stored width; what is stored.
// The description of the task editor is typed to its end and stored whole
// by Done in the working copy, the shared schedule and both task lists.
TEST_F(FieldWidthsTest, ADescriptionTypedInTheTaskEditorIsStoredWholeInEveryTable)
{
    const QString long79 =
        QStringLiteral("Replace the cracked flue liner and reseal the chimney crown before the frost 79");
    ASSERT_EQ(long79.size(), 79);
    const QString long80 = long79 + QStringLiteral("x");
    const struct {
        const char* name;
        const char* resource;  // each its own: the second at the first's time would clash
        QString typed;
        QString stored;
        bool refused;
    } cases[] = {
        {"79 characters, all stored", "Ann", long79, long79, false},
        {"81 characters: the 81st refused in words", "Bob", long80 + QStringLiteral("y"), long80, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tasks::TAddTask* editor = OpenEditorOnKitchen(c.resource);
        const auto guard = ClosedWhenLeft(editor);
        auto* desc = editor->findChild<QLineEdit*>(QStringLiteral("TaskDesc"));
        QTest::mouseClick(desc, Qt::LeftButton, {}, desc->rect().center());
        QTest::keyClick(desc, Qt::Key_A, Qt::ControlModifier);
        hint::HideHint();
        tw::testing::TypeLetters(desc, c.typed);
        EXPECT_EQ(desc->text(), c.stored) << "the field shows what Done stores";
        if (c.refused) {
            EXPECT_EQ(hint::HintText(), NoRoom(80)) << "the key with no room is refused in words";
            EXPECT_EQ(hint::HintOwner(), desc);
        } else {
            EXPECT_EQ(hint::HintText(), QString()) << "nothing refused";
        }
        testing::PressButton(editor->findChild<controls::TFcBitBtn*>(QStringLiteral("AddTaskManual")));
        ASSERT_FALSE(editor->isVisible()) << "Done added the task";
        const std::string line = c.stored.toStdString() + "\n";
        for (const std::string& table :
             {Shared("ICharts.DBF"), Program("Charts.DBF"), Program("Tasks.DBF"), Shared("ITasks.dbf")}) {
            SCOPED_TRACE(table);
            EXPECT_TRUE(QTest::qWaitFor([&] { return Stored(table, "DESC").find(line) != std::string::npos; }, 5000))
                << "waited for the description whole in the table:\n" << Stored(table, "DESC");
            EXPECT_EQ(Stored(table, "DESC").find(c.stored.left(41).toStdString() + "\n"), std::string::npos)
                << "a cut description is stored";
        }
        for (const MessageBoxRequest& box : recorder.Boxes)
            ADD_FAILURE() << box.Text.toStdString();
        recorder.Boxes.clear();
    }
}

// A series numbers each occurrence after the description: a description that
// fits alone but not with its number is refused in words at Done, before
// anything is written, and stays in the editor.
TEST_F(FieldWidthsTest, ASeriesWhoseNumberedDescriptionHasNoRoomIsRefusedBeforeAnyWrite)
{
    tasks::TAddTask* editor = OpenEditorOnKitchen();
    const auto guard = ClosedWhenLeft(editor);
    auto* desc = editor->findChild<QLineEdit*>(QStringLiteral("TaskDesc"));
    const QString typed = QString(79, QLatin1Char('w'));
    QTest::mouseClick(desc, Qt::LeftButton, {}, desc->rect().center());
    QTest::keyClick(desc, Qt::Key_A, Qt::ControlModifier);
    tw::testing::TypeLetters(desc, typed);
    const std::size_t before = Stored(Shared("ICharts.DBF"), "DESC").size();
    auto* weekly = editor->findChild<QWidget*>(QStringLiteral("RepeatPeriod2"));
    ASSERT_NE(weekly, nullptr);
    testing::ClickInItsWindow(weekly, weekly->rect().center());  // weekly, twice
    ASSERT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("RepeatRep"))->text(), "2");
    // The refusal comes before the series' questions: none is to be asked.
    tw::testing::ModalAnswers questions("no question before the refusal", [](QWidget* modal) {
        ADD_FAILURE() << "asked \"" << modal->windowTitle().toStdString() << "\" before the refusal";
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    testing::PressButton(editor->findChild<controls::TFcBitBtn*>(QStringLiteral("AddTaskManual")));
    questions.Stop();
    // Said in the editor's status bar, not in a box the next key answers.
    EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes.front().Text.toStdString();
    auto* bar = editor->findChild<controls::TFcStatusBar*>(QStringLiteral("StatusBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->PanelText(0).toStdString().find("a task's description holds 80"), std::string::npos)
        << bar->PanelText(0).toStdString();
    EXPECT_TRUE(editor->isVisible()) << "the typed description stays to be mended";
    EXPECT_EQ(desc->text(), typed);
    EXPECT_EQ(Stored(Shared("ICharts.DBF"), "DESC").size(), before) << "nothing written";
}

// Each text field of the windows a user types in, the table and field its
// text is stored in: its limit is that field's width, or the narrower rule
// the path keeps; fields bound to a table take their field's width. A field
// that is neither, nor a text stored nowhere, fails the walk.
TEST_F(FieldWidthsTest, EveryTypedTextFieldTakesTheWidthItIsStoredWith)
{
    const FeatureUnits& features = window.Features();
    struct Row {
        const char* control;
        const char* table;
        const char* field;
        int width = 0;  // a path's own rule narrower than the field; 0: the field's width
    };
    // The windows and their fields, by the window's class.
    const std::map<std::string, std::vector<Row>> unbound = {
        {"tw::app::TPassword", {{"PasswordEntry", "params.dbf", "PASSWORD"}}},
        {"tw::tasks::TAddTask", {{"TaskDesc", "ICharts.DBF", "DESC"}}},
        {"tw::tasks::TReuseTasks", {{"TaskDesc", "ICharts.DBF", "DESC"}}},
        {"tw::app::TCustomerPage", {{"CustName", "customers.dbf", "NAME"}}},
        {"tw::customers::TCustomFields",
         {{"Name1", "custom.dbf", "NAME"},    {"Name2", "custom.dbf", "NAME"},    {"Name3", "custom.dbf", "NAME"},
          {"Name4", "custom.dbf", "NAME"},    {"Name5", "custom.dbf", "NAME"},    {"Name6", "custom.dbf", "NAME"},
          {"Name7", "custom.dbf", "NAME"},    {"Value1", "customers.dbf", "CFV1"}, {"Value2", "customers.dbf", "CFV2"},
          {"Value3", "customers.dbf", "CFV3"}, {"Value4", "customers.dbf", "CFV4"}, {"Value5", "customers.dbf", "CFV5"},
          {"Value6", "customers.dbf", "CFV6"}, {"Value7", "customers.dbf", "CFV7"}}},
        {"tw::settings::TQMSetup",
         {{"PendingD", "params.dbf", "PENDING"},
          {"AwardedD", "params.dbf", "AWARDED"},
          {"InProgressD", "params.dbf", "INPROGRESS"},
          {"NoneD", "params.dbf", "NONE"},
          {"ClosedD", "params.dbf", "CLOSED"},
          {"NotAwardedD", "params.dbf", "NAWARDED"},
          {"OldPassword", "params.dbf", "PASSWORD"},
          {"NewPassword1", "params.dbf", "PASSWORD"},
          {"NewPassword2", "params.dbf", "PASSWORD"}}},
    };
    // Texts kept in no character field, or not limited by one: numbers and
    // lengths (their own checks), what a mail carries, the paths a chooser
    // fills (refused in words when saved), what only shows.
    const std::set<std::string> notStored = {
        "TaskLength", "HourlyRate", "RepeatRep", "Customer", "Resource", "CompanyPath", "OutlookPath",
        "DBEdit1" /* the setup's port: a number */, "Subject", "AttachmentList",
        "PopupEdit" /* an attachment's name in the e-mail's list */,
    };
    // The table of each window's bound edits.
    const std::map<std::string, const char*> boundTable = {
        {"tw::app::TCustomerPage", "customers.dbf"},
        {"tw::company::TMyCompanyPage", "mycomp.dbf"},
        {"tw::email::TSendEmail", "customers.dbf"},
        {"tw::settings::TQMSetup", "eparams.dbf"},
    };

    std::vector<std::string> faults;
    int checked = 0;
    const auto walk = [&](QWidget* window) {
        const std::string cls = window->metaObject()->className();
        const auto rows = unbound.find(cls);
        for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
            if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) || qobject_cast<QComboBox*>(edit->parentWidget()))
                continue;
            const std::string name = edit->objectName().toStdString();
            const std::string where = cls + "/" + name;
            // A bound edit takes its field's width once its table is open;
            // with none open it takes no typing.
            if (auto* bound = qobject_cast<controls::TFcDBEdit*>(edit); bound && !bound->DataField().isEmpty()) {
                if (!bound->Field())
                    continue;
                const auto table = boundTable.find(cls);
                const std::string field = bound->DataField().toStdString();
                const int width = table == boundTable.end() ? -1 : data::CharFieldWidth(table->second, field);
                if (width > 0) {
                    ++checked;
                    if (edit->maxLength() != width)
                        faults.push_back(where + " (" + field + ") takes " + std::to_string(edit->maxLength())
                                         + ", its field holds " + std::to_string(width));
                    continue;
                }
            }
            const Row* row = nullptr;
            if (rows != unbound.end())
                for (const Row& r : rows->second)
                    if (name == r.control)
                        row = &r;
            if (!row) {
                if (!notStored.count(name) && !edit->isReadOnly())
                    faults.push_back(where + " takes typing and is in no row of the table");
                continue;
            }
            ++checked;
            const int width = row->width > 0 ? row->width : data::CharFieldWidth(row->table, row->field);
            if (width <= 0)
                faults.push_back(where + ": " + row->table + " has no character field " + row->field);
            else if (edit->maxLength() != width)
                faults.push_back(where + " takes " + std::to_string(edit->maxLength()) + ", " + row->table + " "
                                 + row->field + " holds " + std::to_string(width));
        }
    };

    // The customer page on a customer, its bound edits given their widths.
    testing::ClickTab(window, TMainScreen::CustomerTabPage);
    walk(features.Customers->Page());
    // The My company page, built as it is first turned to.
    testing::ClickTab(window, TMainScreen::MyCompanyPage);
    walk(window.findChild<company::TMyCompanyPage*>());
    testing::ClickTab(window, TMainScreen::CustomerTabPage);
    // The windows made when first opened, made here to be walked.
    features.Editor->Editor();
    features.Editor->ReuseDialog();
    features.Email->Window();
    TPassword password(&window);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        const std::string cls = top->metaObject()->className();
        if (unbound.count(cls) || boundTable.count(cls))
            walk(top);
    }
    int setupShown = 0;
    QTimer::singleShot(0, [&] {
        if (settings::TQMSetup* setup = features.Utilities->ShownSetupDialog()) {
            ++setupShown;
            walk(setup);
            setup->reject();
        }
    });
    features.Utilities->Page()->findChild<controls::TFcBitBtn*>("SetupQM")->Click();
    EXPECT_EQ(setupShown, 1) << "the setup dialog was walked";

    // The grids' cells: a job's and a resource's name are kept as QuickBooks
    // takes them (41, their field is 80).
    const struct {
        const char* grid;
        int width;
    } grids[] = {{"JobsGrid", data::kQuickBooksNameLength}, {"CrewsGrid", data::kQuickBooksNameLength}};
    for (const auto& g : grids) {
        QTableView* grid = page->findChild<QTableView*>(QLatin1String(g.grid));
        ASSERT_GT(grid->model()->rowCount(), 0) << g.grid;
        const QModelIndex cell = grid->model()->index(0, 0);
        ASSERT_TRUE(grid->model()->flags(cell) & Qt::ItemIsEditable) << g.grid;
        ++checked;
        EXPECT_EQ(cell.data(controls::kCellMaxLengthRole).toInt(), g.width) << g.grid;
    }
    EXPECT_GE(checked, 50) << "fewer fields than the windows have";
    std::string all;
    for (const std::string& f : faults)
        all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " fields that do not take what they store:" << all;
}

// Typed key by key to one past the field's width, in the representative
// windows: the field keeps the width, the key is refused in words at the
// caret, and what is stored is what the field shows.
TEST_F(FieldWidthsTest, OneKeyPastTheWidthIsRefusedInWordsAndTheShownTextIsStored)
{
    // The edits take the focus from a click, and give it up to Tab, only in the active window.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    testing::ClickTab(window, TMainScreen::CustomerTabPage);
    TCustomerPage* customerPage = window.Features().Customers->Page();
    const QString phone = QStringLiteral("01632 960123 ext. 12");
    const QString company = QStringLiteral("Northfield Heating, Ventilation & Air Conditioning Services Ltd");
    ASSERT_EQ(company.size(), 63);
    const struct {
        const char* control;
        const char* field;
        QString typed;
        int width;
    } cases[] = {
        {"DBEdit5", "PHONE1", phone + QStringLiteral("3"), 20},
        {"DBEdit1", "LAST", company, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        QLineEdit* edit = customerPage->findChild<QLineEdit*>(QLatin1String(c.control));
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        hint::HideHint();
        tw::testing::TypeLetters(edit, c.typed);
        EXPECT_EQ(edit->text(), c.typed.left(c.width));
        EXPECT_EQ(hint::HintText(), NoRoom(c.width));
        EXPECT_EQ(hint::HintOwner(), edit);
        QTest::keyClick(edit, Qt::Key_Tab);
        const std::string stored = Stored(Shared("customers.dbf"), c.field);
        EXPECT_NE(stored.find(c.typed.left(c.width).toStdString() + "\n"), std::string::npos) << stored;
    }
    // The company is found by its full name, typed key by key into the
    // search: Last name kept its start, which found nothing. The search
    // field takes no more than a stored name has.
    auto* search = customerPage->findChild<QLineEdit*>(QStringLiteral("CustName"));
    EXPECT_EQ(search->maxLength(), data::CharFieldWidth("customers.dbf", "NAME"));
    recorder.Boxes.clear();
    QTest::mouseClick(search, Qt::LeftButton, {}, search->rect().center());
    tw::testing::TypeLetters(search, company);
    QTest::keyClick(search, Qt::Key_Return);
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << "the full name found nothing: " << box.Text.toStdString();
    EXPECT_EQ(customerPage->findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->text(), company.left(40));

    // A custom field's value: 40, refused in words at the 41st key.
    QWidget* open = customerPage->findChild<QWidget*>(QStringLiteral("CustomerCustomFields"));
    ASSERT_NE(open, nullptr);
    window.Features().Customers->Page()->CustomFieldsLogic().Rules.DefineCustomField(customers::kCustomerFields,
                                                                                     "", "GATE CODE");
    QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
    customers::TCustomFields* fields = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<customers::TCustomFields*>(top); f && f->isVisible())
            fields = f;
    ASSERT_NE(fields, nullptr) << "the custom fields window is open";
    auto* value = fields->findChild<QLineEdit*>(QStringLiteral("Value1"));
    QTest::mouseClick(value, Qt::LeftButton, {}, value->rect().center());
    hint::HideHint();
    const QString gate = QStringLiteral("Side gate: code 4471, then the blue door on the left");
    tw::testing::TypeLetters(value, gate);
    EXPECT_EQ(value->text(), gate.left(40));
    EXPECT_EQ(hint::HintText(), NoRoom(40));
    fields->close();
}


// A job whose name an import kept whole, longer than the 41 characters a
// name typed into its cell may have: the cell's editor showed 41 of them and
// Return stored the cut without a word. The editor shows the whole name,
// Return keeps it; a key past it is refused in the words of the cell's rule.
TEST_F(FieldWidthsTest, AJobNameLongerThanItsCellTakesIsShownWholeAndKeptOnReturn)
{
    const std::string job = "Spring lawn renovation and east garden border replanting";
    ASSERT_GT(job.size(), 41u);
    examples::AddSampleTask(window, ann, {"Ames", job, "Scarify", Day(9, 8), 2});
    window.Features().Query->ApplyCustomerQuery();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    ClickRow(Find<QTableView>("CustomerGrid"), "Ames");
    auto* jobs = Find<QTableView>("JobsGrid");
    ClickRow(jobs, job);
    QTest::keyClick(jobs, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(jobs->indexWidget(jobs->currentIndex()));
    ASSERT_NE(editor, nullptr) << "F2 opened the cell's editor";
    EXPECT_EQ(editor->text().toStdString(), job);
    hint::HideHint();
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_X);
    EXPECT_EQ(editor->text().toStdString(), job);
    EXPECT_EQ(hint::HintText(), NoRoom(41));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    const std::string stored = Stored(Shared("jobs.dbf"), "DESC");
    EXPECT_NE(stored.find(job + "\n"), std::string::npos) << stored;
    EXPECT_EQ(stored.find(job.substr(0, 41) + "\n"), std::string::npos) << "the name was cut:\n" << stored;
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

}  // namespace
}  // namespace tw::app
