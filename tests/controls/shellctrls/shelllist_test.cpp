/*
 * Exercises the shell list widget against a small folder that the ShellControls fixture builds for
 * each test. The folder holds one subfolder and four files whose names differ in case and whose
 * sizes all differ. MakeList builds a shown report-view list on that folder and records its error
 * messages and document opens in errors_ and opened_, so tests assert on those instead of on a
 * dialog. The tests cover drive-list updates from device broadcasts, filtering, header sorting,
 * renaming, opening, theme icons, refreshing, disk watching and linking to a shell tree.
 */
#include "controls/shell/fcdevicechange.h"
#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshelltree.h"

#include "shellctrlsfixture.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tw::controls::shell {
namespace {

using testing::ShellControls;
using testing::SpinUntil;

class ShellListTest : public ShellControls {
protected:
    void SetUp() override
    {
        ShellControls::SetUp();
        Dir(QStringLiteral("base/sub"));
        // Sizes of 300, 10, 2000 and 1 bytes give a size order of memo.dbt, PEOPLE.DBF,
        // orders.dbf, notes.txt, which the sorting test relies on.
        File(QStringLiteral("base/orders.dbf"), QByteArray(300, 'x'));
        File(QStringLiteral("base/PEOPLE.DBF"), QByteArray(10, 'x'));
        File(QStringLiteral("base/notes.txt"), QByteArray(2000, 'x'));
        File(QStringLiteral("base/memo.dbt"), QByteArray(1, 'x'));
    }
    // The filter and both handlers are set before the folder. Tests read Items() straight after
    // this returns, so the list is already filled here.
    std::unique_ptr<TFcShellList> MakeList(const QString& filter = {})
    {
        auto list = std::make_unique<TFcShellList>();
        list->SetViewStyle(vsReport);
        // Each refused rename is expected to add exactly one entry here.
        list->ShowError = [this](const QString& text) { errors_ << text; };
        // Returning true reports the document as opened; only the paths are recorded.
        list->OpenDocument = [this](const QString& path) {
            opened_ << path;
            return true;
        };
        list->SetFileFilter(filter);
        list->Folder()->SetPathName(base_);
        list->resize(500, 300);
        list->show();
        return list;
    }
    // Captions come back in list order, so comparing with a QStringList checks the order as well
    // as the contents.
    static QStringList Captions(const TFcShellList& list)
    {
        QStringList captions;
        for (int i = 0; i < list.Items().Count(); ++i)
            captions << list.Items().Item(i)->Caption;
        return captions;
    }
    // Returns the first item with that caption, or nullptr; tests use a null result to show an
    // item is absent.
    static TFcListItem* Find(const TFcShellList& list, const QString& caption)
    {
        for (int i = 0; i < list.Items().Count(); ++i) {
            if (list.Items().Item(i)->Caption == caption)
                return list.Items().Item(i);
        }
        return nullptr;
    }

    QStringList errors_;
    QStringList opened_;
};

// The list of drives takes in a drive mounted while it is out of sight when
// it shows again, and not before; in sight, at once.
TEST_F(ShellListTest, ADriveThatComesWhileTheDrivesAreOutOfSightIsListedWhenTheyShow)
{
    QString mounts = QStringLiteral("/dev/sda1 / ext4 rw 0 0\n");
    // The source lambda captures mounts by reference, so each read of the drive table sees
    // whatever mountUsb last wrote there.
    SetDriveTableSource([&mounts] { return DriveTable::Parse(mounts, testing::NoProbe()); });
    auto list = MakeList();
    list->Folder()->SetCSIDL(csidlDrives);
    const int drives = list->Items().Count();
    ASSERT_GT(drives, 0);
    const auto mountUsb = [&](bool present) {
        mounts = QStringLiteral("/dev/sda1 / ext4 rw 0 0\n");
        if (present)
            mounts += QStringLiteral("tmpfs %1 tmpfs rw 0 0\n").arg(base_);
        // Flushing the cache makes the next drive read go to the changed table rather than a
        // cached one.
        FlushDriveInfoCache();
        DeviceChangeMessage message{present ? DeviceChangeMessage::DeviceArrival : DeviceChangeMessage::DeviceRemoveComplete,
                                    QLatin1Char('D'), base_};
        FcDeviceChangeHandler().BroadcastToList(message);
    };

    // While hidden, the arrival broadcast must leave the count unchanged. Showing the list reads
    // the drives again and adds the new one.
    list->hide();
    mountUsb(true);
    EXPECT_EQ(list->Items().Count(), drives) << "drives out of sight were listed again unseen";
    list->show();
    EXPECT_EQ(list->Items().Count(), drives + 1);

    mountUsb(false);
    EXPECT_EQ(list->Items().Count(), drives);
}

TEST_F(ShellListTest, TheFileFilterKeepsFoldersAndMatchesFilesWithoutRegardToCase)
{
    // Every filter keeps the folder "sub". Empty, "*" and "*.*" pass every file. "*.dbf" also
    // matches PEOPLE.DBF, so matching ignores case. Empty patterns between semicolons are skipped,
    // so ";*.dbt;;" acts as "*.dbt".
    const struct {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"", {"sub", "memo.dbt", "notes.txt", "orders.dbf", "PEOPLE.DBF"}},
        {"*", {"sub", "memo.dbt", "notes.txt", "orders.dbf", "PEOPLE.DBF"}},
        {"*.*", {"sub", "memo.dbt", "notes.txt", "orders.dbf", "PEOPLE.DBF"}},
        {"*.dbf", {"sub", "orders.dbf", "PEOPLE.DBF"}},
        {"*.DBF;*.txt", {"sub", "notes.txt", "orders.dbf", "PEOPLE.DBF"}},
        {";*.dbt;;", {"sub", "memo.dbt"}},
        {"*.nothing", {"sub"}},
    };
    auto list = MakeList();
    for (const auto& c : cases) {
        list->SetFileFilter(QString::fromLatin1(c.filter));
        // The test fills explicitly after each filter change before it reads captions.
        list->FillItems();
        EXPECT_EQ(Captions(*list), c.expected) << c.filter;
    }
}

TEST_F(ShellListTest, HeaderClicksCycleTheSortColumnThroughTheFoldersOrder)
{
    auto list = MakeList();
    // SortColumn is signed and one-based: the sign gives the direction and the magnitude is the
    // header column plus one. For example, -2 means header column 1, descending.
    ASSERT_EQ(list->SortColumn(), 1);
    EXPECT_EQ(list->ColumnCount(), 4);
    EXPECT_EQ(list->ColumnWidth(0), 200);
    EXPECT_EQ(list->Items().Columns()[1].Alignment, Qt::AlignRight);
    EXPECT_EQ(list->HeaderSortColumn(), 0);
    EXPECT_EQ(list->HeaderSortDirection(), sdAscending);

    const struct {
        int click;
        int sortColumn;
        QStringList order;
    } steps[] = {
        {0, -1, {"PEOPLE.DBF", "orders.dbf", "notes.txt", "memo.dbt", "sub"}},
        {0, 1, {"sub", "memo.dbt", "notes.txt", "orders.dbf", "PEOPLE.DBF"}},
        {1, 2, {"sub", "memo.dbt", "PEOPLE.DBF", "orders.dbf", "notes.txt"}},
        {1, -2, {"notes.txt", "orders.dbf", "PEOPLE.DBF", "memo.dbt", "sub"}},
    };
    // Clicking the sorted column flips its sign, and clicking another column starts it ascending.
    // Reversing the name order also moves "sub" from first to last.
    for (const auto& s : steps) {
        list->SortByColumn(s.click);
        EXPECT_EQ(list->SortColumn(), s.sortColumn);
        EXPECT_EQ(Captions(*list), s.order) << s.sortColumn;
        EXPECT_EQ(list->HeaderSortColumn(), std::abs(s.sortColumn) - 1);
        EXPECT_EQ(list->HeaderSortDirection(), s.sortColumn > 0 ? sdAscending : sdDescending);
    }

    // A column-click handler that sets the column itself wins.
    list->OnColumnClick = [&](QWidget*, int) { list->SetSortColumn(0); };
    // The handler's SetSortColumn(0) overrides the click on column 2. With 0, "sub" sorts among
    // the files by name.
    list->SortByColumn(2);
    EXPECT_EQ(list->SortColumn(), 0);
    EXPECT_EQ(Captions(*list), (QStringList{"memo.dbt", "notes.txt", "orders.dbf", "PEOPLE.DBF", "sub"}));

    // Widths stay from folder to folder.
    list->SetColumnWidth(0, 150);
    // The default width of 200 checked above would come back if widths were reset on a folder
    // change.
    list->Folder()->SetPathName(base_ + QStringLiteral("/sub"));
    EXPECT_EQ(list->ColumnWidth(0), 150);
}

TEST_F(ShellListTest, RenameRefusesAPathAnExistingNameAndAnOverlongOne)
{
    auto list = MakeList();
    TFcListItem* item = Find(*list, QStringLiteral("notes.txt"));
    ASSERT_TRUE(item);
    // The refused names are a path separator, "..", the name of an existing file, and a name of
    // 261 characters.
    for (const QString& bad : {QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral("orders.dbf"),
                               QString(261, QLatin1Char('n'))}) {
        errors_.clear();
        EXPECT_FALSE(list->RenameItem(item, bad)) << bad.toStdString();
        EXPECT_EQ(item->Caption, QStringLiteral("notes.txt"));
        EXPECT_EQ(errors_.size(), 1);
    }
    // The refused rename to orders.dbf must not have replaced that file's 300 bytes.
    EXPECT_EQ(QFileInfo(base_ + QStringLiteral("/orders.dbf")).size(), 300);  // never overwritten
    EXPECT_TRUE(QFileInfo::exists(base_ + QStringLiteral("/notes.txt")));

    // A good rename updates the caption, the item's stored path and the file on disk together.
    EXPECT_TRUE(list->RenameItem(item, QStringLiteral("minutes.txt")));
    EXPECT_EQ(item->Caption, QStringLiteral("minutes.txt"));
    EXPECT_EQ(list->DataOf(item)->GetPathName(), base_ + QStringLiteral("/minutes.txt"));
    EXPECT_TRUE(QFileInfo::exists(base_ + QStringLiteral("/minutes.txt")));
}

TEST_F(ShellListTest, OpeningEntersFoldersAndHandsFilesToTheDesktop)
{
    // A symbolic link to "sub" checks that a link to a folder is entered rather than handed to
    // OpenDocument.
    ASSERT_TRUE(QFile::link(base_ + QStringLiteral("/sub"), base_ + QStringLiteral("/to-sub")));
    auto list = MakeList();
    int folderChanges = 0;
    list->OnFolderChanged = [&](QWidget*) { ++folderChanges; };

    list->OpenItem(Find(*list, QStringLiteral("orders.dbf")));
    EXPECT_EQ(opened_, QStringList{base_ + QStringLiteral("/orders.dbf")});

    bool take = true;
    // Setting handled to true claims the open, so OpenDocument is not called for notes.txt.
    list->OnDblClickOpen = [&](QWidget*, bool& handled) { handled = take; };
    list->OpenItem(Find(*list, QStringLiteral("notes.txt")));
    EXPECT_EQ(opened_.size(), 1);  // the handler took it

    list->OpenItem(Find(*list, QStringLiteral("to-sub")));
    EXPECT_EQ(folderChanges, 1);
    // The check uses endsWith, which accepts both the link's own path and the resolved path of
    // "sub".
    EXPECT_TRUE(list->Folder()->GetPathName().endsWith(QStringLiteral("sub")));

    // Backspace goes back up.
    list->ReportView()->setFocus();
    QTest::keyClick(list->ReportView(), Qt::Key_Backspace);
    EXPECT_EQ(list->Folder()->GetPathName(), base_);
    EXPECT_EQ(folderChanges, 2);
}

// A desktop that names no icon theme of its own (the plain "hicolor") but has
// one installed: the list takes that theme's icons. The theme is a small one
// made here, with a red folder and a blue text file, found on the search path.
TEST_F(ShellListTest, ItemsTakeTheIconsOfAnInstalledTheme)
{
    const QString icons = Dir(QStringLiteral("icons"));
    const QString theme = icons + QStringLiteral("/Tiny");
    QDir().mkpath(theme + QStringLiteral("/16x16/places"));
    QDir().mkpath(theme + QStringLiteral("/16x16/mimetypes"));
    // The index declares two fixed 16-pixel directories, one for places and one for mime types,
    // which is where the folder and text icons below are written.
    File(QStringLiteral("icons/Tiny/index.theme"),
         "[Icon Theme]\nName=Tiny\nDirectories=16x16/places,16x16/mimetypes\n\n"
         "[16x16/places]\nSize=16\nType=Fixed\n\n[16x16/mimetypes]\nSize=16\nType=Fixed\n");
    const auto paint = [](const QString& path, QColor colour) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path));
    };
    paint(theme + QStringLiteral("/16x16/places/folder.png"), Qt::red);
    paint(theme + QStringLiteral("/16x16/mimetypes/text-plain.png"), Qt::blue);
    const QStringList savedPaths = QIcon::themeSearchPaths();
    const QString savedTheme = QIcon::themeName();
    QIcon::setThemeSearchPaths({icons});
    // The theme is named "hicolor", yet the list is expected to pick up icons from Tiny because
    // Tiny is the only theme on the search path.
    QIcon::setThemeName(QStringLiteral("hicolor"));

    auto list = MakeList();
    ASSERT_TRUE(SpinUntil([&] { return Find(*list, QStringLiteral("notes.txt")) != nullptr; }));
    list->repaint();
    const QImage shown = list->grab().toImage();
    // Each icon is a solid 16×16 image of 256 pixels, so at least 100 pixels of its colour shows
    // that the icon was drawn.
    int red = 0, blue = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            red += shown.pixel(x, y) == QColor(Qt::red).rgb();
            blue += shown.pixel(x, y) == QColor(Qt::blue).rgb();
        }
    // The global theme settings are restored before the expectations run.
    QIcon::setThemeSearchPaths(savedPaths);
    QIcon::setThemeName(savedTheme);
    EXPECT_GE(red, 100) << "the folder's icon";
    EXPECT_GE(blue, 100) << "the text file's icon";
}

TEST_F(ShellListTest, RefreshAddsNewItemsAtTheEndAndDropsGoneOnes)
{
    auto list = MakeList();
    list->SetSelected(Find(*list, QStringLiteral("orders.dbf")));
    File(QStringLiteral("base/aaa.txt"));
    QFile::remove(base_ + QStringLiteral("/memo.dbt"));
    // Existing items keep their places and are not sorted again: the new aaa.txt goes last,
    // memo.dbt is dropped, and the selection is matched back by file name.
    list->RefreshItems();
    EXPECT_EQ(Captions(*list), (QStringList{"sub", "notes.txt", "orders.dbf", "PEOPLE.DBF", "aaa.txt"}));
    ASSERT_TRUE(list->GetSelectedItem());
    EXPECT_EQ(list->GetSelectedItem()->GetFilename(), QStringLiteral("orders.dbf"));
}

TEST_F(ShellListTest, AChangeOnDiskIsShownAfterTheGatheringDelay)
{
    auto list = MakeList(QStringLiteral("*.dbf"));
    // One watch is set, on the listed folder.
    EXPECT_EQ(list->WatchCount(), 1);
    File(QStringLiteral("base/new.dbf"));
    // A change on disk only starts the gathering timer; the item appears when that timer's refresh
    // runs.
    ASSERT_TRUE(SpinUntil([&] { return list->RefreshTimer()->isActive(); }));
    EXPECT_FALSE(Find(*list, QStringLiteral("new.dbf")));
    // Synchronize(false) runs the pending refresh now. Its result still honours the "*.dbf"
    // filter, so notes.txt stays out.
    list->Synchronize(false);
    EXPECT_TRUE(Find(*list, QStringLiteral("new.dbf")));
    EXPECT_FALSE(Find(*list, QStringLiteral("notes.txt")));
}

TEST_F(ShellListTest, LinkedToATreeTheTwoFollowEachOtherWithoutEcho)
{
    TFcShellTree tree;
    tree.BaseFolder()->SetPathName(base_);
    auto list = MakeList();
    // With this option the list leaves out folders, because the linked tree shows them.
    list->SetOptions(list->Options() | sloHideFoldersWhenLinkedToTree);
    int fills = 0;
    list->OnFillStart = [&](QWidget*) { ++fills; };
    tree.SetShellList(list.get());
    tree.show();
    EXPECT_EQ(list->Folder()->GetPathName(), base_);
    EXPECT_FALSE(Find(*list, QStringLiteral("sub")));  // the tree shows folders

    fills = 0;
    list->Folder()->SetPathName(base_ + QStringLiteral("/sub"));
    EXPECT_EQ(tree.GetSelected().Text(), QStringLiteral("sub"));
    // A single fill shows that the tree's selection change did not cause a second fill of the
    // list.
    EXPECT_EQ(fills, 1);

    fills = 0;
    tree.GoUp(1);
    // Synchronize(true) passes the tree's pending selection to the list straight away.
    tree.Synchronize(true);
    EXPECT_EQ(list->Folder()->GetPathName(), base_);
    EXPECT_EQ(fills, 1);
}

}  // namespace
}  // namespace tw::controls::shell
