#include "controls/shell/fcdevicechange.h"
#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshelltree.h"

#include "shellctrlsfixture.h"
#include "support/scopedhome.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tw::controls::shell {
namespace {

using testing::ShellControls;
using testing::SpinUntil;

class ShellTreeTest : public ShellControls {
protected:
    void SetUp() override
    {
        ShellControls::SetUp();
        Dir(QStringLiteral("base/alpha/one/deep"));
        Dir(QStringLiteral("base/alpha/two"));
        Dir(QStringLiteral("base/beta"));
        Dir(QStringLiteral("base/.hidden/inside/further"));
        File(QStringLiteral("base/file.txt"));
    }
    // A tree on base_, filled as when first shown.
    std::unique_ptr<TFcShellTree> MakeTree(TFcShellTreeOptions options = kDefaultShellTreeOptions)
    {
        auto tree = std::make_unique<TFcShellTree>();
        tree->SetOptions(options);
        tree->Beep = [this] { ++beeps_; };
        tree->ShowError = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        tree->BaseFolder()->SetPathName(base_);
        tree->resize(300, 400);
        tree->show();
        return tree;
    }
    static TFcTreeNode Child(TFcTreeNode node, const QString& text)
    {
        for (int i = 0; i < node.Count(); ++i) {
            if (node.Child(i).Text() == text)
                return node.Child(i);
        }
        return {};
    }
    static QStringList Texts(TFcTreeNode node)
    {
        QStringList texts;
        for (int i = 0; i < node.Count(); ++i)
            texts << node.Child(i).Text();
        return texts;
    }

    int beeps_ = 0;
};

TEST_F(ShellTreeTest, ShowingFillsTheBaseOneLevelAndExpandingReadsAFolderOnce)
{
    auto tree = MakeTree(kDefaultShellTreeOptions & ~stoShowHidden);
    const TFcTreeNode root = tree->FirstRoot();
    ASSERT_TRUE(root);
    EXPECT_EQ(root.Text(), QStringLiteral("base"));
    // Folders only, in the folder's order; files and hidden folders stay out.
    EXPECT_EQ(Texts(root), (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));

    const TFcTreeNode alpha = Child(root, QStringLiteral("alpha"));
    const TFcTreeNode beta = Child(root, QStringLiteral("beta"));
    EXPECT_TRUE(alpha.HasChildren());
    EXPECT_FALSE(beta.HasChildren());  // no subfolders: no button
    EXPECT_EQ(alpha.Count(), 0);       // not read until expanded

    alpha.Item()->setExpanded(true);
    EXPECT_EQ(Texts(alpha), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(Child(alpha, QStringLiteral("one")).Count(), 0);

    // A folder made after reading is not read in by expanding again.
    Dir(QStringLiteral("base/alpha/three"));
    alpha.Item()->setExpanded(false);
    alpha.Item()->setExpanded(true);
    EXPECT_EQ(alpha.Count(), 2);
}

// A tree whose window sets no base folder opens at the volume holding the
// folder it is given, "/" included, as a file manager shows the file system:
// the folder chosen in its place and open, its subfolders in sight; a home
// folder is no top of its own. Browsing within the volume keeps the tree; a
// folder on another volume opens it there anew.
TEST_F(ShellTreeTest, ATreeWithoutABaseOpensAtTheVolumeWithTheFolderOpenInIt)
{
    const QString home = Dir(QStringLiteral("users/me"));
    Dir(QStringLiteral("users/me/docs/old"));
    Dir(QStringLiteral("vol/inner"));
    const tw::testing::ScopedHome ownHome(home);
    const QString mounts = "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + root_ + "/vol ext4 rw 0 0\n";
    SetDriveTableSource([mounts] { return DriveTable::Parse(mounts, testing::NoProbe()); });
    FlushDriveInfoCache();
    TFcShellTree tree;
    tree.resize(300, 400);
    tree.show();
    const auto top = [&] {
        TFcShellTreeData* data =
            tree.topLevelItemCount() ? tree.GetDataFromNode(TFcTreeNode(tree.topLevelItem(0))) : nullptr;
        return data ? data->GetPathName() : QString();
    };
    const QString rootVolume = QDir::rootPath();
    const struct {
        QString folder, top;
    } cases[] = {
        {home + "/docs", rootVolume},
        {home + "/docs/old", rootVolume},
        {root_ + "/vol/inner", root_ + "/vol"},
        {base_ + "/alpha", rootVolume},
        {base_ + "/alpha/one", rootVolume},
        {home, rootVolume},
    };
    for (const auto& c : cases) {
        tree.SetSelectedPathName(c.folder);
        EXPECT_TRUE(testing::SpinUntil([&] { return top() == c.top; })) << c.folder.toStdString() << " opened at "
                                                                         << top().toStdString();
        EXPECT_EQ(tree.SelectedPathName(), c.folder);
        ASSERT_TRUE(tree.currentItem());
        EXPECT_EQ(tree.GetDataFromNode(TFcTreeNode(tree.currentItem()))->GetPathName(), c.folder);
        const QStringList subfolders =
            QDir(c.folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        QStringList shown;
        for (int i = 0; tree.currentItem()->isExpanded() && i < tree.currentItem()->childCount(); ++i)
            shown << tree.currentItem()->child(i)->text(0);
        EXPECT_EQ(shown, subfolders) << c.folder.toStdString();
    }
    // A base the window sets is the window's: the tree keeps it.
    tree.BaseFolder()->SetPathName(root_);
    tree.SetSelectedPathName(home);
    EXPECT_TRUE(testing::SpinUntil([&] { return top() == root_; }));
}

// A volume mounted in a folder of another volume (a share under /srv, /home
// on a disk of its own) is named through its own drive: chosen while the
// tree shows the outer volume, it is the folder selected and listed, not the
// outer volume's top, and no folder of it is made up under the outer one.
TEST_F(ShellTreeTest, AVolumeMountedInsideTheTreeIsSelectedThroughItsOwnDrive)
{
    Dir(QStringLiteral("vol/inner"));
    Dir(QStringLiteral("vol/share/schedule"));
    const tw::testing::ScopedHome ownHome(Dir(QStringLiteral("users/me")));
    const QString vol = root_ + "/vol";
    const QString share = vol + "/share";
    const QString mounts = "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + vol + " ext4 rw 0 0\n//server/share " + share
        + " cifs rw 0 0\n";
    SetDriveTableSource([mounts] { return DriveTable::Parse(mounts, testing::NoProbe()); });
    FlushDriveInfoCache();
    auto list = std::make_unique<TFcShellList>();
    TFcShellTree tree;
    tree.SetShellList(list.get());
    tree.resize(300, 400);
    tree.show();
    const auto pathOf = [&](QTreeWidgetItem* item) {
        TFcShellTreeData* data = item ? tree.GetDataFromNode(TFcTreeNode(item)) : nullptr;
        return data ? data->GetPathName() : QString();
    };
    const struct {
        QString folder, top;
    } cases[] = {
        {vol, vol},
        {share, share},
        {vol + "/inner", vol},
        {share + "/schedule", share},
        {vol, vol},
        {share + "/schedule", share},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        tree.SetSelectedPathName(c.folder);
        EXPECT_TRUE(testing::SpinUntil([&] { return pathOf(tree.topLevelItem(0)) == c.top; }))
            << "opened at " << pathOf(tree.topLevelItem(0)).toStdString();
        EXPECT_EQ(pathOf(tree.currentItem()), c.folder);
        EXPECT_EQ(PathOfIdList(list->Folder()->GetIdList()), c.folder);
        // Every node is a folder on the disk.
        std::vector<QTreeWidgetItem*> walk{tree.topLevelItem(0)};
        while (!walk.empty()) {
            QTreeWidgetItem* item = walk.back();
            walk.pop_back();
            EXPECT_TRUE(QFileInfo(pathOf(item)).isDir()) << pathOf(item).toStdString();
            for (int i = 0; i < item->childCount(); ++i)
                walk.push_back(item->child(i));
        }
    }
}

TEST_F(ShellTreeTest, NonFoldersAndHiddenItemsFollowTheOptions)
{
    auto tree = MakeTree(kDefaultShellTreeOptions | stoIncludeNonFolders);
    EXPECT_EQ(Texts(tree->FirstRoot()), (QStringList{QStringLiteral(".hidden"), QStringLiteral("alpha"),
                                                     QStringLiteral("beta"), QStringLiteral("file.txt")}));
}

TEST_F(ShellTreeTest, SelectingADeepPathReadsAndAddsTheFoldersOnTheWay)
{
    auto tree = MakeTree(kDefaultShellTreeOptions & ~stoShowHidden);
    const QString target = base_ + QStringLiteral("/.hidden/inside/further");
    tree->SelectedFolder()->SetPathName(target);
    const TFcTreeNode selected = tree->GetSelected();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected.Text(), QStringLiteral("further"));
    EXPECT_EQ(selected.Parent().Text(), QStringLiteral("inside"));
    EXPECT_EQ(selected.Parent().Parent().Text(), QStringLiteral(".hidden"));
    EXPECT_TRUE(selected.Parent().Expanded());
    EXPECT_FALSE(selected.Expanded());  // the last one is not opened
    EXPECT_EQ(tree->SelectedPathName(), target);
    EXPECT_EQ(beeps_, 0);

    // Alongside the unread path the rest of the tree stays as it was.
    EXPECT_EQ(Child(tree->FirstRoot(), QStringLiteral("alpha")).Count(), 0);
}

TEST_F(ShellTreeTest, AFolderThatCannotBeAddedBeepsAndOneRefusedStopsQuietly)
{
    auto tree = MakeTree();
    // alpha, then an item no folder of entries can hold.
    IdListPtr alpha = ListOf(base_ + QStringLiteral("/alpha"));
    IdListPtr gone(MakeItemIdList(ItemKind::Drive, QStringLiteral("/")));
    IdListPtr target(ConcatIdLists(alpha.get(), gone.get()));
    tree->DoSetSelectedIdList(target.get());
    EXPECT_EQ(beeps_, 1);
    EXPECT_EQ(tree->GetSelected().Text(), QStringLiteral("alpha"));

    tree->OnAddItem = [](QWidget*, const ShellFolder*, const IdList*, const IdList* rel, std::uint32_t, bool& allow) {
        allow = ItemName(rel) != QLatin1String("deep");
    };
    tree->SelectedFolder()->SetPathName(base_ + QStringLiteral("/alpha/one/deep"));
    EXPECT_EQ(beeps_, 1);
    EXPECT_EQ(tree->GetSelected().Text(), QStringLiteral("one"));
}

TEST_F(ShellTreeTest, GoUpStopsAtTheRoot)
{
    auto tree = MakeTree();
    const struct {
        const char* from;
        int levels;
        const char* expected;
    } cases[] = {
        {"", 1, "base"},
        {"/alpha/one/deep", 1, "one"},
        {"/alpha/one/deep", 2, "alpha"},
        {"/alpha/one/deep", 5, "base"},
    };
    for (const auto& c : cases) {
        tree->SelectedFolder()->SetPathName(base_ + QString::fromLatin1(c.from));
        tree->GoUp(c.levels);
        EXPECT_EQ(tree->GetSelected().Text(), QString::fromLatin1(c.expected)) << c.from << " " << c.levels;
    }
}

TEST_F(ShellTreeTest, KeyboardBrowsingReachesTheListLaterAndAClickAtOnce)
{
    auto tree = MakeTree();
    TFcShellList list;
    tree->SetShellList(&list);
    tree->SelectedFolder()->SetPathName(base_);
    ASSERT_EQ(list.Folder()->GetPathName(), base_);

    // Arrow keys: the list waits for the delay.
    tree->setFocus();
    QTest::keyClick(tree.get(), Qt::Key_Down);
    const TFcTreeNode moved = tree->GetSelected();
    ASSERT_NE(moved.Text(), QStringLiteral("base"));
    EXPECT_EQ(list.Folder()->GetPathName(), base_);
    EXPECT_TRUE(tree->DelayTimer()->isActive());
    EXPECT_EQ(tree->DelayTimer()->interval(), 500);
    EXPECT_EQ(tree->PendingAction(), 1);

    // Synchronize(true) hands it over before the caller goes on.
    tree->Synchronize(true);
    EXPECT_FALSE(tree->DelayTimer()->isActive());
    EXPECT_EQ(list.Folder()->GetPathName(), base_ + QLatin1Char('/') + moved.Text());

    // A click publishes at once.
    const TFcTreeNode beta = Child(tree->FirstRoot(), QStringLiteral("beta"));
    const QRect rect = tree->visualItemRect(beta.Item());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(tree->GetSelected(), beta);
    EXPECT_FALSE(tree->DelayTimer()->isActive());
    EXPECT_EQ(list.Folder()->GetPathName(), base_ + QStringLiteral("/beta"));
}

// A folder shown in the tree that changes all the time (a busy /tmp) sends
// its notices faster than they are gathered. The folder the arrow keys came
// to still reaches the list, and the tree is still read again: neither is
// put off for as long as the notices come.
TEST_F(ShellTreeTest, NoticesThatKeepComingNeitherDropAKeyboardMoveNorPutOffTheRefresh)
{
    auto tree = MakeTree(kDefaultShellTreeOptions & ~stoShowHidden);
    TFcShellList list;
    tree->SetShellList(&list);
    tree->SelectedFolder()->SetPathName(base_);
    tree->setFocus();
    QTest::keyClick(tree.get(), Qt::Key_Down);
    const QString moved = base_ + QLatin1Char('/') + tree->GetSelected().Text();
    ASSERT_NE(moved, base_ + QLatin1Char('/'));
    Dir(QStringLiteral("base/fresh"));
    const auto refreshed = [&] { return static_cast<bool>(Child(tree->FirstRoot(), QStringLiteral("fresh"))); };
    const auto published = [&] { return list.Folder()->GetPathName() == moved; };
    // A notice every 100 ms or more, well inside the 400 ms they are
    // gathered for: ten of them last longer than the keys' 500 ms delay.
    for (int i = 0; i < 10 && !(refreshed() && published()); ++i) {
        QCoreApplication::postEvent(tree.get(), new QEvent(ChangeNotifyEventType()));
        SpinUntil([] { return false; }, 100);
    }
    EXPECT_TRUE(published()) << "the list stayed at " << list.Folder()->GetPathName().toStdString();
    EXPECT_TRUE(refreshed()) << "the tree was never read again";
    EXPECT_EQ(tree->SelectedPathName(), moved);
}

TEST_F(ShellTreeTest, RefreshKeepsTheSelectionOrFallsBackToItsParent)
{
    auto tree = MakeTree(kDefaultShellTreeOptions & ~stoShowHidden);
    tree->SelectedFolder()->SetPathName(base_ + QStringLiteral("/alpha/two"));
    const TFcTreeNode alpha = tree->GetSelected().Parent();

    Dir(QStringLiteral("base/alpha/aaa"));
    Dir(QStringLiteral("base/gamma"));
    QDir(base_ + QStringLiteral("/beta")).removeRecursively();
    tree->RefreshNodes();
    EXPECT_EQ(tree->GetSelected().Text(), QStringLiteral("two"));
    EXPECT_EQ(Texts(tree->FirstRoot()), (QStringList{QStringLiteral("alpha"), QStringLiteral("gamma")}));
    EXPECT_EQ(Texts(alpha), (QStringList{QStringLiteral("aaa"), QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_TRUE(alpha.Expanded());  // re-sorting keeps open folders open

    QDir(base_ + QStringLiteral("/alpha/two")).removeRecursively();
    tree->RefreshNodes();
    EXPECT_EQ(tree->GetSelected(), alpha);
    EXPECT_EQ(tree->SelectedPathName(), base_ + QStringLiteral("/alpha"));
}

TEST_F(ShellTreeTest, ChangesInAnExpandedFolderRefreshAfterTheGatheringDelay)
{
    auto tree = MakeTree(kDefaultShellTreeOptions & ~stoShowHidden);
    Child(tree->FirstRoot(), QStringLiteral("alpha")).Item()->setExpanded(true);
    EXPECT_EQ(tree->WatchCount(), 2);  // base and alpha

    Dir(QStringLiteral("base/alpha/new"));
    ASSERT_TRUE(SpinUntil([&] { return tree->PendingAction() == 2; }));
    EXPECT_FALSE(Child(Child(tree->FirstRoot(), QStringLiteral("alpha")), QStringLiteral("new")));
    tree->Synchronize(false);
    EXPECT_TRUE(Child(Child(tree->FirstRoot(), QStringLiteral("alpha")), QStringLiteral("new")));

    Child(tree->FirstRoot(), QStringLiteral("alpha")).Item()->setExpanded(false);
    EXPECT_EQ(tree->WatchCount(), 1);
}

// A drive mounted while the tree is out of sight, as on a page turned away
// that gave its nodes back, waits for the tree to show: read then, and not
// before, where no one sees it and a watching thread would stay for it.
TEST_F(ShellTreeTest, ADriveThatComesWhileTheTreeIsOutOfSightIsTakenInWhenItShows)
{
    auto tree = MakeTree(kDefaultShellTreeOptions & ~stoShowHidden);
    DeviceChangeMessage arrival{DeviceChangeMessage::DeviceArrival, QLatin1Char('E'), root_ + QStringLiteral("/usb")};
    ASSERT_GT(tree->WatchCount(), 0);

    tree->hide();
    tree->ReleaseNodes();
    Dir(QStringLiteral("base/gamma"));
    FcDeviceChangeHandler().BroadcastToList(arrival);
    EXPECT_EQ(tree->topLevelItemCount(), 0) << "a tree given back read its folders unseen";
    EXPECT_EQ(tree->WatchCount(), 0);
    tree->show();
    EXPECT_EQ(Texts(tree->FirstRoot()),
              (QStringList{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));
    EXPECT_GT(tree->WatchCount(), 0);

    // Hidden with its nodes kept, it reads them again as it shows.
    tree->hide();
    Dir(QStringLiteral("base/delta"));
    FcDeviceChangeHandler().BroadcastToList(arrival);
    EXPECT_FALSE(Child(tree->FirstRoot(), QStringLiteral("delta")));
    tree->show();
    EXPECT_TRUE(Child(tree->FirstRoot(), QStringLiteral("delta")));

    // In sight, at once.
    Dir(QStringLiteral("base/epsilon"));
    FcDeviceChangeHandler().BroadcastToList(arrival);
    EXPECT_TRUE(Child(tree->FirstRoot(), QStringLiteral("epsilon")));
}

TEST_F(ShellTreeTest, ALinkLoopIsReadOnlyAsFarAsItIsOpened)
{
    ASSERT_TRUE(QFile::link(base_, base_ + QStringLiteral("/alpha/loop")));
    auto tree = MakeTree(kDefaultShellTreeOptions & ~stoShowHidden);
    tree->SelectedFolder()->SetPathName(base_ + QStringLiteral("/alpha/loop/alpha/loop/alpha"));
    EXPECT_EQ(tree->GetSelected().Text(), QStringLiteral("alpha"));
    EXPECT_EQ(tree->GetSelected().Level(), 5);
    tree->RefreshNodes();
    EXPECT_EQ(tree->GetSelected().Level(), 5);
}

}  // namespace
}  // namespace tw::controls::shell
