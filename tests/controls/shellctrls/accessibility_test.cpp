#include "controls/shellctrls/fcdrivecombo.h"
#include "controls/shellctrls/fcshellcombo.h"
#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshelltree.h"

#include "shellctrlsfixture.h"

#include <QAccessible>
#include <QAccessibleTableInterface>

#include <gtest/gtest.h>

#include <memory>

namespace tw::controls::shell {
namespace {

using testing::NoProbe;
using testing::ShellControls;

class ShellAccessibility : public ShellControls {
protected:
    void SetUp() override
    {
        ShellControls::SetUp();
        Dir(QStringLiteral("base/alpha/one"));
        Dir(QStringLiteral("base/beta"));
        File(QStringLiteral("base/notes.txt"), QByteArray(10, 'x'));
    }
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
    EXPECT_TRUE(root->state().expanded);
    EXPECT_FALSE(alpha->state().expanded);  // not read yet, yet it can open
    EXPECT_TRUE(alpha->state().expandable);
    EXPECT_FALSE(beta->state().expandable);
    EXPECT_TRUE(beta->state().selected);
    EXPECT_FALSE(alpha->state().selected);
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
    EXPECT_EQ(table->tableInterface()->rowCount(), 3);
    EXPECT_EQ(table->tableInterface()->columnCount(), 4);
    // The sorted column says so; the type of each item is a cell of its row.
    QAccessibleInterface* name = ChildNamed(table, QStringLiteral("Name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->role(), QAccessible::ColumnHeader);
    EXPECT_FALSE(name->text(QAccessible::Description).isEmpty());
    QAccessibleInterface* typeCell = table->tableInterface()->cellAt(2, 2);
    ASSERT_NE(typeCell, nullptr);
    EXPECT_EQ(typeCell->text(QAccessible::Name), FileTypeName(QStringLiteral("notes.txt"), false));

    list.SetViewStyle(vsList);
    QAccessibleInterface* items = QAccessible::queryAccessibleInterface(list.IconView());
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->role(), QAccessible::List);
    EXPECT_TRUE(ChildNamed(items, QStringLiteral("notes.txt")));
}

TEST_F(ShellAccessibility, TheDriveBoxIsAComboBoxWhoseValueIsTheEntry)
{
    TFcDriveComboBox box;
    box.SetTextCase(tcUpperCase);
    box.DriveSource = [] {
        return std::make_shared<const DriveTable>(
            DriveTable::Parse(QStringLiteral("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /data ext4 rw 0 0\n"), NoProbe()));
    };
    box.BuildList();
    box.SetDrive(QLatin1Char('D'));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::ComboBox);
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("D: /data"));
}

TEST_F(ShellAccessibility, TheLookInBoxTellsTheCurrentFolderAsItsValue)
{
    TFcShellCombo combo;
    TFcShellList list;
    combo.SetShellList(&list);
    combo.show();
    list.Folder()->SetPathName(base_ + QStringLiteral("/alpha"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&combo);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::ComboBox);
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("alpha"));
    list.GoUp(1);
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("base"));
    // Every entry of the list has its name, not only the ones drawn so far.
    QStringList names;
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        if (child && child->role() == QAccessible::List)
            for (int j = 0; j < child->childCount(); ++j)
                names << child->child(j)->text(QAccessible::Name);
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Desktop")));
    EXPECT_TRUE(names.contains(QStringLiteral("Computer")));
    EXPECT_TRUE(names.contains(QStringLiteral("base")));
    EXPECT_FALSE(names.contains(QString())) << names.join('|').toStdString();
}

}  // namespace
}  // namespace tw::controls::shell
