// What a screen reader hears in every window of the program: the walk goes
// through QAccessible as a reader does, over the main window on each of its
// pages and over every other window the program opens, and fails on a
// control a user can focus that has no name, or whose name holds the runs of
// blanks that only pad a caption on screen. A window itself is a window or a
// dialog, never a plain area.

#include "app/databaseselection.h"
#include "settings/exitbackupwindow.h"
#include "app/features/allfeatures.h"
#include "customers/customerpage.h"
#include "controls/buttons/fcbitbtn.h"
#include "settings/utilitiespage.h"
#include "app/password.h"
#include "app/win7advice.h"
#include "controls/tabs/fcpagecontrol.h"
#include "reports/email/sendemailform.h"
#include "tasks/addtaskform.h"
#include "programwindows.h"
#include "samplewindow.h"
#include "tasks/repeat/repeatdialogs.h"

#include "settings/setupdialog.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QMap>
#include <QMenu>
#include <QSet>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tw::app {
namespace {

std::string Where(const QAccessibleInterface* iface)
{
    std::string path;
    for (const QAccessibleInterface* at = iface; at; at = at->parent()) {
        QObject* object = at->object();
        std::string step = object && !object->objectName().isEmpty()
                               ? object->objectName().toStdString()
                               : (object ? std::string(object->metaObject()->className())
                                         : "role " + std::to_string(static_cast<int>(at->role())));
        path = path.empty() ? step : step + "/" + path;
        if (object && object->isWidgetType() && static_cast<QWidget*>(object)->isWindow())
            break;
    }
    return path;
}

// The rows and cells of a grid, list or tree say their data, not a name;
// the list that drops from a combo box is the box's own.
bool IsControl(const QAccessibleInterface* iface)
{
    switch (iface->role()) {
    case QAccessible::Cell:
    case QAccessible::Row:
    case QAccessible::ListItem:
    case QAccessible::TreeItem:
    case QAccessible::ColumnHeader:
    case QAccessible::RowHeader: return false;
    default: break;
    }
    const QObject* object = iface->object();
    return !object || qstrcmp(object->metaObject()->className(), "QComboBoxListView") != 0;
}

// Roles a reader says as a bare area ("filler", "panel"): a control the keys
// stop on says what it is.
bool SaysNoRole(const QAccessibleInterface* iface)
{
    switch (iface->role()) {
    case QAccessible::NoRole:
    case QAccessible::Client:
    case QAccessible::Pane:
    case QAccessible::Grouping:
    case QAccessible::Canvas:
    case QAccessible::Whitespace:
    case QAccessible::LayeredPane: return true;
    default: return false;
    }
}

void Walk(QAccessibleInterface* iface, QSet<QAccessibleInterface*>& seen, std::vector<std::string>& faults)
{
    if (!iface || !iface->isValid() || seen.contains(iface))
        return;
    seen.insert(iface);
    if (iface->state().focusable && IsControl(iface)) {
        const QString name = iface->text(QAccessible::Name);
        const bool saysSomething =
            std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); });
        if (name.trimmed().isEmpty())
            faults.push_back(Where(iface) + ": no name");
        else if (name.contains(QStringLiteral("  ")) || name != name.trimmed())
            faults.push_back(Where(iface) + ": padded name \"" + name.toStdString() + "\"");
        // A button face such as "|<" is no word to say.
        else if (!saysSomething)
            faults.push_back(Where(iface) + ": only signs \"" + name.toStdString() + "\"");
        if (SaysNoRole(iface))
            faults.push_back(Where(iface) + ": \"" + name.toStdString() + "\" takes the keys but says no role ("
                             + std::to_string(static_cast<int>(iface->role())) + ")");
    }
    for (int i = 0; i < iface->childCount(); ++i)
        Walk(iface->child(i), seen, faults);
}

std::vector<std::string> Faults(QWidget* window)
{
    window->ensurePolished();  // the group boxes name their fields as the window is polished
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
    std::vector<std::string> faults;
    if (!iface)
        return {window->objectName().toStdString() + ": no accessible interface"};
    if (iface->role() != QAccessible::Dialog && iface->role() != QAccessible::Window)
        faults.push_back(Where(iface) + ": role " + std::to_string(static_cast<int>(iface->role())) +
                         " instead of a window or dialog");
    // A page control shows a reader its current page only: each page in turn.
    std::vector<std::pair<controls::TFcPageControl*, int>> controls{{nullptr, 0}};
    for (auto* pages : window->findChildren<controls::TFcPageControl*>())
        for (int i = 0; i < pages->PageCount(); ++i)
            controls.emplace_back(pages, i);
    QSet<QString> reported;
    for (const auto& [pages, index] : controls) {
        if (pages)
            pages->SetActivePageIndex(index);
        std::vector<std::string> found;
        QSet<QAccessibleInterface*> seen;
        Walk(iface, seen, found);
        for (const std::string& fault : found)
            if (!reported.contains(QString::fromStdString(fault))) {
                reported.insert(QString::fromStdString(fault));
                faults.push_back(fault);
            }
    }
    return faults;
}

// What a reader reaches in a window as it stands: every control a user can
// focus that shows, by its name.
void Reachable(QAccessibleInterface* iface, QSet<QAccessibleInterface*>& seen,
               QMap<QString, std::vector<std::string>>& byName, std::vector<std::string>& combos)
{
    if (!iface || !iface->isValid() || seen.contains(iface) || iface->state().invisible)
        return;
    seen.insert(iface);
    // A tab says its page's caption and that it is a tab, as the reader on the
    // desktop's bus hears it: a button on that page captioned alike is told apart.
    if (iface->state().focusable && IsControl(iface) && iface->role() != QAccessible::PageTab) {
        // "Start date:" beside a "Start date" sort order is said alike.
        QString name = iface->text(QAccessible::Name);
        if (name.endsWith(u':'))
            name.chop(1);
        byName[name.toCaseFolded()].push_back(Where(iface));
        // A combo box's name is its label; the current text is its value.
        if (iface->role() == QAccessible::ComboBox && name == iface->text(QAccessible::Value))
            combos.push_back(Where(iface) + " is named by its value \"" + name.toStdString() + "\"");
    }
    for (int i = 0; i < iface->childCount(); ++i)
        Reachable(iface->child(i), seen, byName, combos);
}

// Names that leave two controls of one window (on one of its pages) alike to
// a reader, and combo boxes that say their value in place of their label.
std::vector<std::string> AlikeNames(QWidget* window)
{
    window->ensurePolished();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
    std::vector<std::pair<controls::TFcPageControl*, int>> pages{{nullptr, 0}};
    for (auto* control : window->findChildren<controls::TFcPageControl*>())
        for (int i = 0; i < control->PageCount(); ++i)
            pages.emplace_back(control, i);
    std::vector<std::string> faults;
    for (const auto& [control, index] : pages) {
        if (control)
            control->SetActivePageIndex(index);
        QSet<QAccessibleInterface*> seen;
        QMap<QString, std::vector<std::string>> byName;
        Reachable(iface, seen, byName, faults);
        for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
            if (it->size() < 2)
                continue;
            std::string where;
            for (const std::string& w : *it)
                where += " " + w;
            faults.push_back("\"" + it.key().toStdString() + "\" names" + where);
        }
    }
    std::sort(faults.begin(), faults.end());
    faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
    return faults;
}

class AccessibleNamesTest : public testing::SampleWindowTest {};

TEST_F(AccessibleNamesTest, EveryFocusableControlOfEveryWindowHasASpokenName)
{
    AddKitchenJob();
    ShowOn(TMainScreen::SchedulePage);
    std::vector<std::string> faults;
    const auto add = [&faults](const std::vector<std::string>& more) {
        faults.insert(faults.end(), more.begin(), more.end());
    };
    add(Faults(&window));

    // The windows made on demand, and those a step of the program makes for itself.
    const FeatureUnits& features = window.Features();
    // The setup dialog is there only while it is shown: walked then.
    int shownOnly = 0;
    testing::WhileSetupShown(features, [&](settings::TQMSetup& setup) {
        ++shownOnly;
        add(Faults(&setup));
    });
    const testing::ProgramWindows made(window);
    int windows = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == &window || !testing::IsProgramWindow(top))
            continue;
        ++windows;
        add(Faults(top));
    }
    EXPECT_EQ(shownOnly, 1) << "the setup dialog was not shown";
    EXPECT_GE(windows + shownOnly, 20) << "fewer windows than the program has";
    std::sort(faults.begin(), faults.end());
    faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
    std::string all;
    for (const std::string& fault : faults)
        all += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << faults.size() << " controls a reader cannot name:" << all;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &window && top->isVisible())
            top->close();
}

// Two fields a reader names alike ("City" for the customer's and the
// alternate address's city) cannot be told apart without the screen; nor can
// a drop-down list that says "C: /" where its label should be.
TEST_F(AccessibleNamesTest, NoTwoControlsOfAWindowShareANameAndComboBoxesSayTheirLabels)
{
    AddKitchenJob();
    // A backup file in the shown folder: the Utilities list has a file to say.
    const QString backups = QString::fromStdString(window.Session().State.BackupFolder);
    QDir().mkpath(backups);
    QFile file(backups + "/Backup 1.zip");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PK");
    file.close();
    ShowOn(TMainScreen::UtilitiesPage);
    const FeatureUnits& features = window.Features();
    tasks::TAddTask* editor = features.Editor->Editor();
    editor->show();
    std::vector<std::string> setupFaults = {"the setup dialog was not shown"};
    testing::WhileSetupShown(features, [&](settings::TQMSetup& setup) { setupFaults = AlikeNames(&setup); });
    const struct {
        const char* name;
        std::vector<std::string> faults;
    } windows[] = {{"main window", AlikeNames(&window)},
                   {"task editor", AlikeNames(editor)},
                   {"setup dialog", setupFaults}};
    for (const auto& w : windows) {
        std::string all;
        for (const std::string& fault : w.faults)
            all += "\n  " + fault;
        EXPECT_TRUE(w.faults.empty()) << w.name << ":" << all;
    }

    // The Utilities list says each file once, by its name: the columns its
    // details view has are no items of a list of names.
    ClickTab(TMainScreen::UtilitiesPage);
    QAbstractItemView* files = window.findChild<QWidget*>("FileListBox")->findChild<QListView*>();
    ASSERT_NE(files, nullptr);
    ASSERT_EQ(files->model()->rowCount(files->rootIndex()), 1);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(files);
    ASSERT_EQ(list->childCount(), 1);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), "Backup 1.zip");
    editor->close();
}

// The same in every other window the program opens: a page tab list named
// after its page says the same as a button of that page captioned alike.
TEST_F(AccessibleNamesTest, NoTwoControlsOfAnyWindowTheProgramOpensShareAName)
{
    AddKitchenJob();
    ShowOn(TMainScreen::SchedulePage);
    const testing::ProgramWindows made(window);
    int windows = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == &window || !testing::IsProgramWindow(top))
            continue;
        ++windows;
        top->show();
        const std::vector<std::string> faults = AlikeNames(top);
        top->hide();
        std::string all;
        for (const std::string& fault : faults)
            all += "\n  " + fault;
        EXPECT_TRUE(faults.empty()) << top->objectName().toStdString() << ":" << all;
    }
    EXPECT_GE(windows, 19) << "fewer windows than the program has";
}

// What a reader says for fields that had no name of their own: a group box
// names the field inside it by its caption, a navigator button by its hint.
TEST_F(AccessibleNamesTest, GroupBoxesNameTheirFieldsAndNavigatorButtonsSayTheirHints)
{
    AddKitchenJob();
    ShowOn(TMainScreen::CalendarPage);
    window.ensurePolished();
    const auto spoken = [](QWidget* w) {
        EXPECT_NE(w, nullptr);
        QAccessibleInterface* iface = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
        return iface ? iface->text(QAccessible::Name).toStdString() : std::string();
    };
    const auto find = [](QWidget* root, const char* name) {
        return root->findChild<QWidget*>(QString::fromLatin1(name));
    };
    EXPECT_EQ(spoken(find(&window, "StartDayTime")), "Start working day at");
    EXPECT_EQ(spoken(find(&window, "EndDayTime")), "End working day at");
    // The holiday calendar takes the focus itself and says the group's caption.
    QWidget* holidays = find(&window, "HolidayCalendar");
    ASSERT_NE(holidays, nullptr);
    EXPECT_EQ(holidays->focusProxy(), nullptr);
    EXPECT_FALSE(spoken(holidays).empty());
    EXPECT_EQ(spoken(find(&window, "UpDownDay")->findChild<QWidget*>("Up")), "One day forward");
    // A navigator button says what it does to which records, and its hint
    // as the description.
    QWidget* first = find(&window, "CustomerNavigator")->findChild<QWidget*>("First");
    EXPECT_EQ(spoken(first), "First customer");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(first)->text(QAccessible::Description), "First customer");

    tasks::TAddTask* editor = window.Features().Editor->Editor();
    editor->ensurePolished();
    EXPECT_EQ(spoken(find(editor, "Notes")), "Notes:");
    EXPECT_EQ(spoken(find(editor, "TaskLength")), "Length");
    EXPECT_EQ(spoken(find(editor, "UpDown2")->findChild<QWidget*>("UpRight")), "Longer");
    EXPECT_EQ(spoken(find(editor, "UpDown2")->findChild<QWidget*>("DownLeft")), "Shorter");
    // Padding blanks of a caption are not said.
    QWidget* mail = window.Features().Email->Window();
    mail->ensurePolished();
    EXPECT_EQ(spoken(find(mail, "AddName")), "Add recipient");
    EXPECT_EQ(spoken(find(mail, "Subject")), "Subject:");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(mail)->role(), QAccessible::Dialog);
    // The two recipient rows show no caption: each box and field says which
    // contact it is, and nothing of the window is named alike.
    for (const auto& [field, name] : {std::pair{"FirstRecipient", "First recipient"},
                                      {"FirstName", "First recipient's name"},
                                      {"FirstEMail", "First recipient's e-mail address"},
                                      {"SecondRecipient", "Second recipient"},
                                      {"SecondName", "Second recipient's name"},
                                      {"SecondEMail", "Second recipient's e-mail address"}})
        EXPECT_EQ(spoken(find(mail, field)), name) << field;
    mail->show();
    const std::vector<std::string> alike = AlikeNames(mail);
    mail->close();
    EXPECT_TRUE(alike.empty()) << alike.front();
}

}  // namespace
}  // namespace tw::app
