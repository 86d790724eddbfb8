// The "Look in" box over a temporary tree: it follows a linked list or tree,
// a pick moves its partner, going up walks the chain, and it drives one
// partner only.

#include "controls/shellctrls/fcshellcombo.h"
#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshelltree.h"

#include "shellctrlsfixture.h"

#include <QAbstractItemView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tw::controls::shell {
namespace {

using testing::NoProbe;
using testing::ShellControls;

class ShellComboTest : public ShellControls {
protected:
    void SetUp() override
    {
        ShellControls::SetUp();
        Dir(QStringLiteral("base/a/b"));
        Dir(QStringLiteral("mnt/inside"));
        const QString mounts =
            QStringLiteral("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 %1/mnt ext4 rw 0 0\n").arg(root_);
        SetDriveTableSource([mounts] { return DriveTable::Parse(mounts, NoProbe()); });
        FlushDriveInfoCache();
        combo_ = std::make_unique<TFcShellCombo>();
        combo_->ShowError = [this](const QString& text) { errors_ << text; };
        combo_->resize(300, 24);
        combo_->show();
    }
    void TearDown() override
    {
        combo_.reset();
        ShellControls::TearDown();
    }
    std::unique_ptr<TFcShellList> MakeList()
    {
        auto list = std::make_unique<TFcShellList>();
        list->ShowError = [this](const QString& text) { errors_ << text; };
        list->resize(300, 200);
        list->show();
        return list;
    }
    int IndexOfCaption(const QString& caption) const
    {
        for (int i = 0; i < combo_->count(); ++i) {
            if (combo_->itemText(i) == caption)
                return i;
        }
        return -1;
    }
    // Picks an entry the way a user does: the list opened, the entry
    // highlighted, Enter.
    void Pick(int index)
    {
        combo_->showPopup();
        QAbstractItemView* view = combo_->view();
        view->setCurrentIndex(view->model()->index(index, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QApplication::processEvents();
    }
    QString ListPath(TFcShellList& list) { return list.Folder()->GetPathName(); }

    std::unique_ptr<TFcShellCombo> combo_;
    QStringList errors_;
};

TEST_F(ShellComboTest, APickMovesTheLinkedListAndTheListMovesTheBox)
{
    auto list = MakeList();
    combo_->SetShellList(list.get());
    EXPECT_EQ(list->ShellCombo(), combo_.get());

    list->Folder()->SetPathName(base_ + QStringLiteral("/a"));
    EXPECT_EQ(combo_->currentText(), QStringLiteral("a"));
    const TFcShellComboData* data = combo_->GetShellComboData(combo_->currentIndex());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(ShellGetPathFromIdList(data->AbsIdList()), base_ + QStringLiteral("/a"));
    const int withChain = combo_->count();

    // The second drive: the list shows its root and the box the way to it.
    const int drive = IndexOfCaption(root_ + QStringLiteral("/mnt"));
    ASSERT_GE(drive, 0);
    Pick(drive);
    EXPECT_EQ(ListPath(*list), root_ + QStringLiteral("/mnt"));
    EXPECT_EQ(combo_->SelectedFolder()->GetPathName(), root_ + QStringLiteral("/mnt"));
    EXPECT_EQ(combo_->currentText(), root_ + QStringLiteral("/mnt"));
    EXPECT_LT(combo_->count(), withChain) << "the old chain is gone";
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    // Opening a folder in the list moves the box one level down.
    list->Folder()->SetPathName(root_ + QStringLiteral("/mnt/inside"));
    EXPECT_EQ(combo_->currentText(), QStringLiteral("inside"));
    EXPECT_EQ(combo_->GetImageComboBoxItem(combo_->currentIndex())->IndentLevel(), 3);
}

TEST_F(ShellComboTest, GoingUpFromTheBoxOrTheListWalksTheChain)
{
    auto list = MakeList();
    combo_->SetShellList(list.get());
    list->Folder()->SetPathName(base_ + QStringLiteral("/a/b"));

    combo_->GoUp(1);
    EXPECT_EQ(ListPath(*list), base_ + QStringLiteral("/a"));
    // Opening a folder in the list goes through the box too.
    TFcListItem* b = nullptr;
    for (int i = 0; i < list->Items().Count(); ++i)
        if (list->Items().Item(i)->Caption == QStringLiteral("b"))
            b = list->Items().Item(i);
    ASSERT_NE(b, nullptr);
    list->OpenItem(b);
    EXPECT_EQ(combo_->currentText(), QStringLiteral("b"));
    EXPECT_EQ(ListPath(*list), base_ + QStringLiteral("/a/b"));
    combo_->GoUp(1);
    list->GoUp(1);  // through the box
    EXPECT_EQ(ListPath(*list), base_);
    EXPECT_EQ(combo_->currentText(), QStringLiteral("base"));
    combo_->GoUp(0);
    EXPECT_EQ(ListPath(*list), base_);

    combo_->GoUp(100);
    EXPECT_EQ(combo_->currentIndex(), 0);
    EXPECT_EQ(combo_->currentText(), QStringLiteral("Desktop"));
    EXPECT_EQ(IdListItemCount(list->Folder()->GetIdList()), 0) << "the list shows the Desktop";
}

TEST_F(ShellComboTest, TheBoxDrivesATreeOrAListNeverBoth)
{
    auto list = MakeList();
    TFcShellTree tree;
    tree.BaseFolder()->SetPathName(root_);
    tree.SetShellList(list.get());
    tree.show();

    combo_->SetShellTree(&tree);
    combo_->SetShellList(list.get());
    EXPECT_EQ(combo_->ShellList(), nullptr);
    EXPECT_EQ(list->ShellCombo(), nullptr);
    EXPECT_EQ(tree.ShellCombo(), combo_.get());

    // The tree's selection reaches the box; the box's pick reaches the tree,
    // and the tree takes its list along.
    tree.SelectedFolder()->SetPathName(base_ + QStringLiteral("/a/b"));
    tree.Synchronize(true);
    EXPECT_EQ(combo_->currentText(), QStringLiteral("b"));
    const int a = IndexOfCaption(QStringLiteral("a"));
    ASSERT_GE(a, 0);
    Pick(a);
    tree.Synchronize(true);
    EXPECT_EQ(tree.SelectedPathName(), base_ + QStringLiteral("/a"));
    EXPECT_EQ(ListPath(*list), base_ + QStringLiteral("/a"));

    // Unlinked from the tree, the box may take the list; a list that goes
    // away leaves the box working.
    combo_->SetShellTree(nullptr);
    EXPECT_EQ(tree.ShellCombo(), nullptr);
    tree.SetShellList(nullptr);
    combo_->SetShellList(list.get());
    EXPECT_EQ(list->ShellCombo(), combo_.get());
    combo_->SetShellTree(&tree);
    EXPECT_EQ(combo_->ShellTree(), nullptr);
    list.reset();
    combo_->SelectedFolder()->SetPathName(base_);
    EXPECT_EQ(combo_->currentText(), QStringLiteral("base"));
    EXPECT_EQ(combo_->ShellList(), nullptr);
}

TEST_F(ShellComboTest, NonFileSystemFoldersFollowTheOption)
{
    combo_->SelectedFolder()->SetPathName(base_);
    EXPECT_GE(IndexOfCaption(QStringLiteral("Network")), 0);
    combo_->SetOptions(scoAutofill);
    EXPECT_EQ(IndexOfCaption(QStringLiteral("Network")), -1) << "no remote drive: nothing of the file system";
    EXPECT_EQ(combo_->currentText(), QStringLiteral("base"));
}

}  // namespace
}  // namespace tw::controls::shell
