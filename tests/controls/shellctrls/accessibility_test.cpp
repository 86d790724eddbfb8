/*
 * Accessibility tests for the shell controls that check what a screen reader gets through
 * QAccessible: roles, states, names, values and spoken menus of the tree, the list in both views,
 * the drive box and the look-in box. The fixture builds base_ with alpha/one, beta and notes.txt
 * before each test. The menu tests replace Commands.TrackMenu with a hook that gets the built
 * QMenu, so each menu is read through its accessible interface rather than shown.
 * testing::SpinUntil waits for results that arrive only after events have been handled.
 */
#include "controls/shellctrls/fcdrivecombo.h"
#include "controls/shellctrls/fcshellcombo.h"
#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshelltree.h"

#include "shellctrlsfixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QAccessibleTableInterface>

#include <gtest/gtest.h>

#include <memory>

namespace tw::controls::shell {
namespace {

using testing::NoProbe;
using testing::ShellControls;

// Fixture that gives every test the same small folder, plus a lookup of a reader's child by its
// spoken name.
class ShellAccessibility : public ShellControls {
protected:
    void SetUp() override
    {
        ShellControls::SetUp();
        // alpha gets a subfolder so it can be opened in the tree; beta stays empty so it cannot.
        Dir(QStringLiteral("base/alpha/one"));
        Dir(QStringLiteral("base/beta"));
        File(QStringLiteral("base/notes.txt"), QByteArray(10, 'x'));
    }
    // Scans only the direct children, in order, and returns the first one whose Name text matches,
    // or null when none does.
    static QAccessibleInterface* ChildNamed(QAccessibleInterface* parent, const QString& name)
    {
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface* child = parent->child(i);
            if (child && child->text(QAccessible::Name) == name)
                return child;
        }
        return nullptr;
    }
};

TEST_F(ShellAccessibility, TheTreeSaysEachFoldersNameTypeAndState)
{
    TFcShellTree tree;
    tree.BaseFolder()->SetPathName(base_);
    tree.show();
    tree.SelectedFolder()->SetPathName(base_ + QStringLiteral("/beta"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&tree);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Tree);

    QAccessibleInterface* root = ChildNamed(face, QStringLiteral("base"));
    QAccessibleInterface* alpha = ChildNamed(face, QStringLiteral("alpha"));
    QAccessibleInterface* beta = ChildNamed(face, QStringLiteral("beta"));
    ASSERT_TRUE(root && alpha && beta);
    EXPECT_EQ(alpha->role(), QAccessible::TreeItem);
    // The base folder is opened when it is set, so its children are rows the reader can reach.
    EXPECT_TRUE(root->state().expanded);
    // alpha has the subfolder one, so it is marked expandable while still closed; beta has no
    // subfolder and is not.
    EXPECT_FALSE(alpha->state().expanded);  // not read yet, yet it can open
    EXPECT_TRUE(alpha->state().expandable);
    EXPECT_FALSE(beta->state().expandable);
    EXPECT_TRUE(beta->state().selected);
    EXPECT_FALSE(alpha->state().selected);
    // A folder's description is the type text FileTypeName gives for a folder with an empty name.
    EXPECT_EQ(alpha->text(QAccessible::Description), FileTypeName(QString(), true));
}

TEST_F(ShellAccessibility, TheListIsATableInReportViewAndAListOtherwise)
{
    TFcShellList list;
    list.SetViewStyle(vsReport);
    list.Folder()->SetPathName(base_);
    list.show();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list.ReportView());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    ASSERT_NE(table->tableInterface(), nullptr);
    // Three rows (alpha, beta, notes.txt) and four columns.
    EXPECT_EQ(table->tableInterface()->rowCount(), 3);
    EXPECT_EQ(table->tableInterface()->columnCount(), 4);
    // The sorted column says so; the type of each item is a cell of its row.
    QAccessibleInterface* name = ChildNamed(table, QStringLiteral("Name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->role(), QAccessible::ColumnHeader);
    EXPECT_FALSE(name->text(QAccessible::Description).isEmpty());
    // Row 2 is notes.txt, after the two folders, and column 2 holds the type, so this cell must
    // say the file's type name.
    QAccessibleInterface* typeCell = table->tableInterface()->cellAt(2, 2);
    ASSERT_NE(typeCell, nullptr);
    EXPECT_EQ(typeCell->text(QAccessible::Name), FileTypeName(QStringLiteral("notes.txt"), false));

    // In list style the items are shown by IconView, which a reader sees as a List rather than a
    // Table.
    list.SetViewStyle(vsList);
    QAccessibleInterface* items = QAccessible::queryAccessibleInterface(list.IconView());
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->role(), QAccessible::List);
    EXPECT_TRUE(ChildNamed(items, QStringLiteral("notes.txt")));
}

// What a screen reader hears of a command menu: each entry by name with its
// accelerator, "(off)" for an entry that cannot be chosen, "-" between groups.
QStringList SpokenMenu(QMenu* menu)
{
    // Builds the spoken lines that the menu tests compare after joining them with "|".
    QStringList out;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(menu);
    // A marker entry instead of an empty list, so a missing popup shows up plainly in the failed
    // comparison.
    if (!face || face->role() != QAccessible::PopupMenu)
        return {QStringLiteral("<no popup menu>")};
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* entry = face->child(i);
        // Separators have no name, so they are written as "-" and split the menu into its groups.
        if (entry->role() == QAccessible::Separator) {
            out << QStringLiteral("-");
            continue;
        }
        QString text = entry->text(QAccessible::Name);
        const QString accelerator = entry->text(QAccessible::Accelerator);
        if (!accelerator.isEmpty())
            text += QLatin1Char(' ') + accelerator;
        if (entry->state().disabled)
            text += QStringLiteral(" (off)");
        out << text;
    }
    return out;
}

TEST_F(ShellAccessibility, CommandMenusSayTheirEntriesAcceleratorsAndWhatIsOff)
{
    // With the clipboard empty, Paste must be present but disabled in the folder menu below.
    QApplication::clipboard()->clear();
    TFcShellList list;
    list.SetViewStyle(vsReport);
    list.Folder()->SetPathName(base_);
    // At 400 by 300 the click at (200, 280) lands below the three rows, on empty space, which
    // brings up the folder's own menu.
    list.resize(400, 300);
    list.show();
    QStringList heard;
    // The hook stands in for showing the menu: it records what a reader hears and returns 0. A
    // loop then selects notes.txt, so the show-menu action below opens that item's menu.
    list.Commands.TrackMenu = [&](QMenu* menu, QPoint) {
        heard << SpokenMenu(menu).join(QLatin1Char('|'));
        return 0;
    };
    // A screen reader opens the menu of the chosen item through the list's
    // own show-menu action.
    for (int i = 0; i < list.Items().Count(); ++i)
        if (list.Items().Item(i)->Caption == QStringLiteral("notes.txt"))
            list.SetSelected(list.Items().Item(i));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&list);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->actionInterface(), nullptr);
    ASSERT_TRUE(
        face->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    face->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    // The menu is read only when the hook runs, so the test waits until something has been heard
    // before comparing.
    ASSERT_TRUE(testing::SpinUntil([&] { return !heard.isEmpty(); }));
    EXPECT_EQ(heard.value(0).toStdString(),
              "Open Alt+O|-|Cut Alt+t|Copy Alt+C|-|Delete Alt+D|Rename Alt+m|-|Properties Alt+r");

    // The folder's own menu with nothing on the clipboard: Paste is there, off.
    list.CurrentView()->selectionModel()->clearSelection();
    // The selection was cleared just above, so this right click opens the menu of the folder
    // itself, not of an item.
    QTest::mousePress(list.CurrentView()->viewport(), Qt::RightButton, {}, QPoint(200, 280));
    QTest::mouseRelease(list.CurrentView()->viewport(), Qt::RightButton, {}, QPoint(200, 280));
    // Exactly one more menu is expected, so a second menu from the same click would fail here.
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(heard[1].toStdString(), "Paste Alt+P (off)|-|New Alt+w|-|Properties Alt+r");

    // The tree's root: no Cut, Copy, Delete or Rename.
    TFcShellTree tree;
    tree.BaseFolder()->SetPathName(base_);
    tree.show();
    // The tree shares the list's hook, so its root menu is appended to the same heard list as
    // entry 2.
    tree.Commands.TrackMenu = list.Commands.TrackMenu;
    // Asks for the root's menu directly at a point, without a mouse click.
    tree.ProcessMenu(tree.FirstRoot(), QPoint(5, 5));
    ASSERT_EQ(heard.size(), 3);
    EXPECT_EQ(heard[2].toStdString(), "Open Alt+O|-|Paste Alt+P (off)|-|New Alt+w|-|Properties Alt+r");
}

// A renamed item is announced as the reader's child that stands for it,
// which then says the new name: in both views of the list, and for a folder
// deep in the tree, whose child counts every row shown above it.
TEST_F(ShellAccessibility, ARenamedItemIsAnnouncedAsTheChildThatSaysItsNewName)
{
    const auto spoken = [](QAbstractItemView* view, const QModelIndex& index) {
        const int child = AccessibleChildOf(view, index);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
        QAccessibleInterface* item = child >= 0 && face ? face->child(child) : nullptr;
        return item ? item->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    TFcShellList list;
    list.Folder()->SetPathName(base_);
    list.show();
    TFcListItem* notes = nullptr;
    for (int i = 0; i < list.Items().Count(); ++i)
        if (list.Items().Item(i)->Caption == QStringLiteral("notes.txt"))
            notes = list.Items().Item(i);
    ASSERT_TRUE(notes);
    // n makes each rename use a new name, so the second rename in list style actually changes
    // something.
    int n = 0;
    for (const TFcViewStyle style : {vsReport, vsList}) {
        list.SetViewStyle(style);
        const QString name = QStringLiteral("minutes %1.txt").arg(++n);
        ASSERT_TRUE(list.RenameItem(notes, name));
        QAbstractItemView* view = list.CurrentView();
        // The row comes from the item's place in Items(), so the child number must follow the item
        // after the rename.
        EXPECT_EQ(spoken(view, view->model()->index(list.Items().IndexOf(notes), 0)), name) << style;
    }

    TFcShellTree tree;
    QStringList errors;
    // Errors are collected rather than shown, and every confirmation is answered yes, so the
    // rename runs without dialogs.
    tree.ShowError = [&](const QString& text) { errors << text; };
    tree.Commands.Confirm = [](const QString&) { return true; };
    tree.BaseFolder()->SetPathName(base_);
    tree.show();
    TFcTreeNode alpha;
    for (int i = 0; i < tree.FirstRoot().Count(); ++i)
        if (tree.FirstRoot().Child(i).Text() == QStringLiteral("alpha"))
            alpha = tree.FirstRoot().Child(i);
    ASSERT_TRUE(alpha);
    // Opening alpha makes one a visible row below base and alpha, so its child number has to count
    // those rows above it.
    alpha.Item()->setExpanded(true);
    ASSERT_EQ(alpha.Count(), 1);
    const TFcTreeNode one = alpha.Child(0);
    tree.setFocus();
    // EditNode opens a line editor in the viewport; typing the name and pressing Return commits
    // the rename, which the test waits to see on disk.
    ASSERT_TRUE(tree.EditNode(one));
    auto* editor = tree.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("uno"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(testing::SpinUntil([&] { return QFileInfo(base_ + QStringLiteral("/alpha/uno")).isDir(); }));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(spoken(&tree, tree.indexFromItem(one.Item())), QStringLiteral("uno"));
}

TEST_F(ShellAccessibility, TheDriveBoxIsAComboBoxWhoseValueIsTheEntry)
{
    TFcDriveComboBox box;
    box.SetTextCase(tcUpperCase);
    // The box reads its drives from this source, here a table of two mounts whose second mount,
    // /data, becomes drive D.
    box.DriveSource = [] {
        return std::make_shared<const DriveTable>(
            DriveTable::Parse(QStringLiteral("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /data ext4 rw 0 0\n"), NoProbe()));
    };
    box.BuildList();
    box.SetDrive(QLatin1Char('D'));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::ComboBox);
    // The value is the text of the chosen entry, the mount point of D.
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("/data"));
}

TEST_F(ShellAccessibility, TheLookInBoxTellsTheCurrentFolderAsItsValue)
{
    TFcShellCombo combo;
    TFcShellList list;
    // The combo follows the list, so its value changes whenever the list's folder changes.
    combo.SetShellList(&list);
    combo.show();
    list.Folder()->SetPathName(base_ + QStringLiteral("/alpha"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&combo);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::ComboBox);
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("alpha"));
    // Going up one level from alpha makes base the current folder and thus the value.
    list.GoUp(1);
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("base"));
    // Every entry of the list has its name, not only the ones drawn so far.
    QStringList names;
    // The entries are the children of the child that has the List role; every one of them is read,
    // not just those drawn so far.
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        if (child && child->role() == QAccessible::List)
            for (int j = 0; j < child->childCount(); ++j)
                names << child->child(j)->text(QAccessible::Name);
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Desktop")));
    EXPECT_TRUE(names.contains(QStringLiteral("Computer")));
    EXPECT_TRUE(names.contains(QStringLiteral("base")));
    // An empty name would mean an entry that a reader cannot say.
    EXPECT_FALSE(names.contains(QString())) << names.join('|').toStdString();
}

}  // namespace
}  // namespace tw::controls::shell
