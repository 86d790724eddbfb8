// What a screen reader learns of a field's value and of where the focus is,
// through QAccessible as a reader asks: a typed date or time is the value of
// its edit in the form the locale shows it, a clicked cell of a grid is the
// selected one, and one object of a window, no more, says it has the focus.
#include "app/features/allfeatures.h"
#include "support/modalanswers.h"
#include "controls/base/fccontrol.h"
#include "platform/datetime/localetexts.h"
#include "sampleschedule.h"
#include "samplewindow.h"
#include "support/december.h"
#include "support/retypepicker.h"
#include "tasks/addtaskform.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QScopeGuard>
#include <QSet>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tw::app {
namespace {

// Every object of the window's accessible tree that says it has the focus.
void Focused(QAccessibleInterface* iface, QSet<QAccessibleInterface*>& seen, std::vector<std::string>& found)
{
    if (!iface || !iface->isValid() || seen.contains(iface))
        return;
    seen.insert(iface);
    if (iface->state().focused) {
        const QObject* object = iface->object();
        found.push_back((object ? object->objectName().toStdString() + " " : std::string()) + "\""
                        + iface->text(QAccessible::Name).toStdString() + "\"");
    }
    for (int i = 0; i < iface->childCount(); ++i)
        Focused(iface->child(i), seen, found);
}

std::vector<std::string> FocusedIn(QWidget* window)
{
    QSet<QAccessibleInterface*> seen;
    std::vector<std::string> found;
    Focused(QAccessible::queryAccessibleInterface(window), seen, found);
    return found;
}

std::string Joined(const std::vector<std::string>& all)
{
    std::string text;
    for (const std::string& one : all)
        text += "\n  " + one;
    return text;
}

// What a reader says for an edit: its value, and that it can be typed into.
// Its number moves with the date or time (the day, the minute of the day):
// a reader speaks a spin box's change only when that number moves.
void ExpectValueShown(QDateTimeEdit* edit, const std::string& shown, double number)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(edit);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(edit->text().toStdString(), shown);
    EXPECT_EQ(iface->text(QAccessible::Value).toStdString(), shown) << edit->objectName().toStdString();
    QAccessibleValueInterface* value = iface->valueInterface();
    ASSERT_NE(value, nullptr) << edit->objectName().toStdString();
    EXPECT_EQ(value->currentValue().toDouble(), number) << edit->objectName().toStdString();
    EXPECT_TRUE(iface->state().editable) << edit->objectName().toStdString();
    EXPECT_FALSE(iface->state().readOnly) << edit->objectName().toStdString();
}

TEST(AccessibleValues, ADateOrTimeTypedKeyByKeyIsTheEditsValueAsTheLocaleShowsIt)
{
    testing::ApplicationInUse application;
    const struct {
        const char* locale;
        const char* date;  // typed into Add / Edit / Query's start
        const char* time;  // typed into the working day's start
    } cases[] = {{"en_US", "1/5/2027", "7:30 AM"}, {"de_DE", "5.1.2027", "07:30"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        locale::PinLocale(c.locale);
        testing::FreshUser user;
        testing::Recorder recorder;
        TMainScreen window;
        window.StartTimer();
        ASSERT_TRUE(window.Session().State.TablesOpen);
        window.TabControl()->setCurrentIndex(TMainScreen::SelectPage);
        window.resize(1100, 760);
        window.show();
        window.StartClock()->stop();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

        // The dates take part once the user restricts the tasks to them.
        auto* byDate = window.findChild<controls::TFcControl*>("RestrictByDate");
        ASSERT_NE(byDate, nullptr);
        QTest::mouseClick(byDate, Qt::LeftButton, {}, byDate->rect().center());
        auto* start = window.findChild<QDateEdit*>("TaskStartDate");
        ASSERT_TRUE(start && start->isEnabled());
        tw::testing::RetypePicker(start, c.date);
        ASSERT_FALSE(HasFatalFailure());
        ExpectValueShown(start, locale::DateToStr(EncodeDate(2027, 1, 5)), EncodeDate(2027, 1, 5));

        testing::ClickTab(window, TMainScreen::CalendarPage);
        auto* dayStart = window.findChild<QDateTimeEdit*>("StartDayTime");
        tw::testing::RetypePicker(dayStart, c.time);
        ASSERT_FALSE(HasFatalFailure());
        ExpectValueShown(dayStart,
                         locale::FormatDateTime(locale::Formats().shortTimeFormat, EncodeTime(7, 30, 0, 0)),
                         7 * 60 + 30);
        for (const MessageBoxRequest& box : recorder.Boxes)
            ADD_FAILURE() << box.Text.toStdString();
    }
    locale::PinLocale("en_US");
}

class AccessibleFocusTest : public testing::SampleWindowTest {
protected:
    void Activate(QWidget* w)
    {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Tab, one key at a time; after each press one object says it has the focus.
    void TabAndCount(QWidget* w, int presses)
    {
        for (int i = 0; i < presses; ++i) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, Qt::Key_Tab);
            const std::vector<std::string> focused = FocusedIn(w);
            EXPECT_EQ(focused.size(), 1u)
                << "after " << i + 1 << " Tab presses, on "
                << QApplication::focusWidget()->objectName().toStdString() << Joined(focused);
        }
    }
};

// An alert says its OK button has the focus, and nothing else of it does:
// neither the box nor a panel in it.
TEST_F(AccessibleFocusTest, AnAlertsOnlyFocusedObjectIsItsButton)
{
    ShowOn(TMainScreen::SelectPage);
    Activate(&window);
    const MessageBoxHandler recording = SetMessageBoxHandler({});  // the real box
    const auto restore = qScopeGuard([&] { SetMessageBoxHandler(recording); });
    for (const MessageIcon icon : {MessageIcon::Stop, MessageIcon::Warning, MessageIcon::Information}) {
        std::vector<std::string> focused;
        QString focus;
        tw::testing::ModalAnswers answers("the message box", [&](QWidget* modal) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget()
                                                      && QApplication::focusWidget()->window() == modal; },
                                        10000))
                << "waited for the box to take the focus";
            focus = QApplication::focusWidget()->metaObject()->className();
            focused = FocusedIn(modal);
            QTest::keyClick(tw::testing::ModalAnswers::KeyTarget(modal), Qt::Key_Return);
        });
        ShowMessageBox(&window, "Enter task description", "Error", icon, MessageModality::Window);
        EXPECT_EQ(answers.Answers(), 1);
        EXPECT_EQ(focus, "QPushButton");
        EXPECT_EQ(focused, std::vector<std::string>{" \"OK\""}) << Joined(focused);
    }
}

TEST_F(AccessibleFocusTest, AClickedCellIsSelectedAndTheOnlyFocusedObjectWhereverTabLeadsOne)
{
    AddKitchenJob();
    const QString backups = QString::fromStdString(window.Session().State.BackupFolder);
    QDir().mkpath(backups);
    for (const char* name : {"Backup 1.zip", "Backup 2.zip"}) {
        QFile file(backups + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK");
    }
    ShowOn(TMainScreen::SelectPage);
    Activate(&window);

    // Every grid of the page has a current row; the clicked one has the focus.
    auto* tasks = window.findChild<QTableView*>("TasksGrid");
    ASSERT_NE(tasks, nullptr);
    ASSERT_EQ(tasks->model()->rowCount(), 3);
    const QModelIndex clicked = tasks->model()->index(1, 2);
    QTest::mouseClick(tasks->viewport(), Qt::LeftButton, {}, tasks->visualRect(clicked).center());
    ASSERT_EQ(QApplication::focusWidget(), tasks);

    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(tasks);
    QAccessibleTableInterface* table = grid->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->selectedRows(), QList<int>{1});
    EXPECT_TRUE(table->isRowSelected(1));
    EXPECT_FALSE(table->isRowSelected(0));
    EXPECT_EQ(table->selectedCellCount(), table->columnCount());
    for (QAccessibleInterface* cell : table->selectedCells())
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), 1);
    QAccessibleInterface* cell = table->cellAt(1, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->state().selected);
    EXPECT_TRUE(cell->state().focused);
    EXPECT_EQ(cell->text(QAccessible::Name), clicked.data().toString());

    std::vector<std::string> focused = FocusedIn(&window);
    EXPECT_EQ(focused.size(), 1u) << Joined(focused);
    TabAndCount(&window, 6);

    // The other pages, and the task editor, as Tab walks them.
    for (int page : {TMainScreen::CustomerTabPage, TMainScreen::CalendarPage, TMainScreen::UtilitiesPage}) {
        SCOPED_TRACE(page);
        ClickTab(page);
        TabAndCount(&window, 8);
    }

    // A clicked file of the Utilities list is the one selected item of the
    // list, though the list's model holds its size, type and date as well.
    QAbstractItemView* files = window.findChild<QWidget*>("FileListBox")->findChild<QListView*>();
    ASSERT_TRUE(files && files->isVisible());
    ASSERT_EQ(files->model()->rowCount(files->rootIndex()), 2);
    const QModelIndex second = files->model()->index(1, 0, files->rootIndex());
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualRect(second).center());
    ASSERT_EQ(QApplication::focusWidget(), files);
    QAccessibleTableInterface* list = QAccessible::queryAccessibleInterface(files)->tableInterface();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->columnCount(), 1);
    EXPECT_EQ(list->selectedRows(), QList<int>{1});
    ASSERT_EQ(list->selectedCellCount(), 1);
    EXPECT_EQ(list->selectedCells().front()->text(QAccessible::Name), second.data().toString());
    EXPECT_TRUE(list->selectedCells().front()->state().focused);
    focused = FocusedIn(&window);
    EXPECT_EQ(focused.size(), 1u) << Joined(focused);

    tasks::TAddTask* editor = window.Features().Editor->Editor();
    editor->show();
    Activate(editor);
    SCOPED_TRACE("task editor");
    TabAndCount(editor, 12);
    editor->close();
}

}  // namespace
}  // namespace tw::app
