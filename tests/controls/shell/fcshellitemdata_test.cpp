// Item records and their helpers: size texts, new folders, the records of
// tree nodes, list items and combo items.

#include "shellfixture.h"

#include "controls/shell/fcshellitemdata.h"
#include "controls/shell/fcshellutils.h"
#include "platform/datetime/localetexts.h"

#include <QLocale>

#include <array>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>

namespace tw::controls::shell {
namespace {

class ItemDataTest : public testing::ShellTree {
protected:
    void SetUp() override
    {
        ShellTree::SetUp();
        // Both Qt's default locale and the program's own locale are pinned to US English, so that
        // size and date texts can be compared with fixed strings such as "1,024KB" with comma
        // grouping and "10:13 PM".
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        locale::PinLocale("en_US");
    }
    // Parses a path into an ID list. A failed parse records a test failure with the path but does
    // not stop the test, so the caller goes on with whatever list came back.
    IdListPtr Parse(const QString& path)
    {
        IdListPtr list;
        EXPECT_TRUE(ShellGetIdListFromPath(path, list).ok()) << path.toStdString();
        return list;
    }
};

// Sizes round up to the next whole kilobyte. 1025 bytes is about 1.001 KB and reads "2KB", while 0
// stays "0KB". 1,048,577 bytes is 1024 KB plus one byte, so it reads "1,025KB". The
// 5,368,709,120-byte case checks that a size above 32 bits still divides to 5,242,880.
TEST_F(ItemDataTest, SizeTextsRoundUpAtTheKilobyteBorders)
{
    struct Case {
        std::int64_t size;
        const char* text;
    } cases[] = {
        {0, "0KB"},           {1, "1KB"},
        {1023, "1KB"},        {1024, "1KB"},
        {1025, "2KB"},        {2048, "2KB"},
        {1048575, "1,024KB"}, {1048576, "1,024KB"},
        {1048577, "1,025KB"}, {5368709120LL, "5,242,880KB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFileSizeKB(c.size), QString::fromLatin1(c.text)) << c.size;
}

// Drive sizes: each unit starts at 1024 of the one below, and a figure is cut
// off, never rounded up, so a nearly full unit does not read as the next one.
TEST_F(ItemDataTest, ByteSizesChangeUnitAtTheBorders)
{
    // Worked cases: 10*K-1 = 10239 bytes is 9.9990 KB and is cut to "9.99KB". From "10.0KB" to
    // "100KB" the decimals shrink so the figure keeps three digits. 15*M+629146 is 15.6000 MB. The
    // largest 64-bit value is 2^64-1 bytes, just under 2^24 TB, so it is cut to "16,777,215TB";
    // there is no unit above TB.
    constexpr std::uint64_t K = 1024, M = K * K, G = M * K, T = G * K;
    struct Case {
        std::uint64_t size;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},
        {1023, "1,023 bytes"},
        {K, "1.00KB"},
        {K + K / 2, "1.50KB"},
        {10 * K - 1, "9.99KB"},
        {10 * K, "10.0KB"},
        {100 * K - 1, "99.9KB"},
        {100 * K, "100KB"},
        {M - 1, "1,023KB"},
        {M, "1.00MB"},
        {15 * M + 629146, "15.6MB"},
        {G - 1, "1,023MB"},
        {G, "1.00GB"},
        {931 * G + G / 2, "931GB"},
        {T - 1, "1,023GB"},
        {T, "1.00TB"},
        {4 * T + T / 4, "4.25TB"},
        {2048 * T, "2,048TB"},
        {~std::uint64_t{0}, "16,777,215TB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatByteSize(c.size), QString::fromLatin1(c.text)) << c.size;
}

// Each step depends on the folders left by the steps before it. The first call gets the bare name,
// and the next calls get "(2)" and then "(3)". With "(4)" and "(6)" added, the result is "(5)", so
// the search takes the lowest free number, not one past the highest. The name field of each step
// is only a label.
TEST_F(ItemDataTest, NewFolderNamesFillTheFirstGap)
{
    const QString dir = MakeDir(QStringLiteral("nf"));
    QStringList warnings;
    auto warn = [&](const QString& w) { warnings << w; };
    struct Step {
        const char* name;
        QStringList existing;
        QString expected;
    } steps[] = {
        {"an empty folder", {}, QStringLiteral("New Folder")},
        {"the first taken", {}, QStringLiteral("New Folder (2)")},
        {"the first two taken", {}, QStringLiteral("New Folder (3)")},
        {"a gap is filled", {}, QStringLiteral("New Folder (5)")},
    };
    QString made;
    ASSERT_TRUE(FcShCreateNewFolder(dir, made, warn));
    EXPECT_EQ(made, steps[0].expected);
    // A trailing separator on the parent path gives the same numbering as the plain path.
    ASSERT_TRUE(FcShCreateNewFolder(dir + QLatin1Char('/'), made, warn));
    EXPECT_EQ(made, steps[1].expected);
    ASSERT_TRUE(FcShCreateNewFolder(dir, made, warn));
    EXPECT_EQ(made, steps[2].expected);
    QDir().mkpath(dir + QStringLiteral("/New Folder (4)"));
    QDir().mkpath(dir + QStringLiteral("/New Folder (6)"));
    ASSERT_TRUE(FcShCreateNewFolder(dir, made, warn));
    EXPECT_EQ(made, steps[3].expected);
    // A file of the name counts as taken too.
    MakeFile(QStringLiteral("nf/New Folder (7)"));
    // "(7)" is a plain file, so the next free name skips it.
    ASSERT_TRUE(FcShCreateNewFolder(dir, made, warn));
    EXPECT_EQ(made, QStringLiteral("New Folder (8)"));
    // No success path above reports any warning.
    EXPECT_TRUE(warnings.isEmpty());
}

// Tests two failures. When the parent does not exist, exactly one warning is given and the output
// string keeps its old value. When every candidate name is taken, there is also only one warning,
// not one per candidate tried.
TEST_F(ItemDataTest, NewFolderStopsAtTheFirstRealErrorAndRunsOutOfNamesOnce)
{
    QStringList warnings;
    auto warn = [&](const QString& w) { warnings << w; };
    QString made = QStringLiteral("untouched");
    EXPECT_FALSE(FcShCreateNewFolder(root_ + QStringLiteral("/no/such/folder"), made, warn));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Unable to create the folder 'New Folder'\n\n")));
    EXPECT_EQ(made, QStringLiteral("untouched"));

    warnings.clear();
    const QString full = MakeDir(QStringLiteral("full"));
    // Fills both name families up to 50: "New Folder" through "New Folder (50)", and "fldr"
    // through "fldr50". The test expects this to use up every candidate.
    for (int n = 1; n <= 50; ++n) {
        QDir().mkpath(full
                      + (n == 1 ? QStringLiteral("/New Folder") : QStringLiteral("/New Folder (%1)").arg(n)));
        QDir().mkpath(full + (n == 1 ? QStringLiteral("/fldr") : QStringLiteral("/fldr%1").arg(n)));
    }
    EXPECT_FALSE(FcShCreateNewFolder(full, made, warn));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Unable to create the folder 'New Folder'")));
    // Freeing "fldr17" alone makes creation succeed with that name, so the "fldr" names are tried
    // once the "New Folder" names are used up.
    QDir(full + QStringLiteral("/fldr17")).removeRecursively();
    EXPECT_TRUE(FcShCreateNewFolder(full, made, warn));
    EXPECT_EQ(made, QStringLiteral("fldr17"));
}

TEST_F(ItemDataTest, TreeRecordsBuildTheirListsFromTheirParents)
{
    MakeDir(QStringLiteral("tree/child/grandchild"));
    TFcShellTreeData desktop;
    // CopyIdList(nullptr) gives an empty list. The next check shows it has zero items, and a
    // record made from it stands for the desktop.
    desktop.SetData(nullptr, IdListPtr(CopyIdList(nullptr)).get());
    EXPECT_EQ(IdListItemCount(desktop.GetAbsPidl()), 0);
    EXPECT_EQ(desktop.GetPathName(), QString());
    ASSERT_NE(desktop.GetThisIShf(), nullptr);
    EXPECT_EQ(desktop.GetThisIShf(), DesktopFolder());
    EXPECT_FALSE(desktop.GetEditable());

    TFcShellTreeData root;
    // A null parent makes this a root record that holds the whole absolute list. Root records
    // report themselves as not editable.
    root.SetData(nullptr, Parse(root_ + QStringLiteral("/tree")).get());
    EXPECT_EQ(root.GetPathName(), root_ + QStringLiteral("/tree"));
    EXPECT_FALSE(root.GetEditable());  // a root node is never edited
    TFcShellTreeData child;
    // With a parent, the record is given only a one-item relative list. Its path and bound folder
    // come from joining that item to the parent's list.
    child.SetData(&root, IdListPtr(MakeItemIdList(ItemKind::Entry, QStringLiteral("child"))).get());
    EXPECT_EQ(child.GetPathName(), root_ + QStringLiteral("/tree/child"));
    EXPECT_TRUE(child.GetEditable());
    const std::uint32_t a = child.GetAttributes();
    // Only these three bits are checked; any other attribute bits may be present.
    EXPECT_EQ(a & (SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM),
              std::uint32_t(SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM));
    ASSERT_NE(child.GetThisIShf(), nullptr);
    EXPECT_EQ(child.GetThisIShf()->Path(), root_ + QStringLiteral("/tree/child"));

    // A rename in place: the record follows the new name.
    IdListPtr renamed;
    // The rename goes through the parent's folder and returns a new relative item. SetRelPidl
    // swaps it in, so the path and the bound folder follow the new name.
    ASSERT_TRUE(root.GetThisIShf()->SetNameOf(child.RelPidl(), QStringLiteral("renamed"), renamed).ok());
    child.SetRelPidl(renamed.get());
    EXPECT_EQ(child.GetPathName(), root_ + QStringLiteral("/tree/renamed"));
    EXPECT_EQ(child.GetThisIShf()->Path(), root_ + QStringLiteral("/tree/renamed"));

    TFcShellTreeData slash;
    slash.SetData(nullptr, Parse(QStringLiteral("/")).get());
    // IsRootDir is true only for the file-system root "/". The "tree" record is a root node of the
    // tree but not "/", so it reports false.
    EXPECT_TRUE(slash.IsRootDir());
    EXPECT_FALSE(root.IsRootDir());
}

// Minimal list owner that gives list records a fixed current folder. It keeps its own copy of the
// absolute list and a folder bound from it. The bind result is not checked, so the folder may be
// left unset if binding fails.
class FolderOwner final : public ShellListOwner {
public:
    explicit FolderOwner(const IdList* abs) : abs_(CopyIdList(abs))
    {
        ShellGetFolderFromIdList(abs, folder_);
    }
    const IdList* CurrentFolderIdList() const override { return abs_.get(); }
    ShellFolderPtr CurrentFolder() const override { return folder_; }

private:
    IdListPtr abs_;
    ShellFolderPtr folder_;
};

TEST_F(ItemDataTest, ListRecordsGiveTheProgramItsPathAndColumns)
{
    MakeFile(QStringLiteral("list/company.dbf"), QByteArray(3000, 'x'));
    MakeFile(QStringLiteral("list/Shortcut.desktop"));
    MakeDir(QStringLiteral("list/sub"));
    ::utimensat(AT_FDCWD, QFile::encodeName(root_ + QStringLiteral("/list/company.dbf")).constData(),
                std::array<timespec, 2>{timespec{0, UTIME_OMIT}, timespec{1700000000, 0}}.data(), 0);
    IdListPtr dir = Parse(root_ + QStringLiteral("/list"));
    FolderOwner owner(dir.get());
    // A list record gets its parent folder from the owner and only a relative item through
    // SetData. Path, name, size and date are all worked out against the owner's current folder.
    TFcShellListData file(owner);
    file.SetData(MakeItemIdList(ItemKind::Entry, QStringLiteral("company.dbf")));
    EXPECT_EQ(file.GetPathName(), root_ + QStringLiteral("/list/company.dbf"));
    EXPECT_EQ(file.GetFilename(), QStringLiteral("company.dbf"));
    EXPECT_EQ(file.GetDisplayName(), QStringLiteral("company.dbf"));
    EXPECT_FALSE(file.IsFolder());
    EXPECT_TRUE(file.IsFileSystem());
    EXPECT_TRUE(file.GetEditable());
    EXPECT_TRUE(file.IsValid());
    EXPECT_FALSE(file.IsLnkShortcut());
    // 3000 bytes is 2.93 KB and rounds up to "3KB". Column 1 returns the same text.
    EXPECT_EQ(file.GetSize(), QStringLiteral("3KB"));
    // The modified time was set to a fixed count of seconds above. The expected text depends on
    // the clock zone, as the trailing comment notes.
    EXPECT_EQ(file.GetModified(), QStringLiteral("11/14/2023 10:13 PM"));  // TZ=UTC in the test runs
    EXPECT_EQ(file.GetColText(0), QString());
    EXPECT_EQ(file.GetColText(1), QStringLiteral("3KB"));
    EXPECT_EQ(file.GetColText(3), file.GetModified());
    TFcShellListData link(owner);
    link.SetData(MakeItemIdList(ItemKind::Entry, QStringLiteral("Shortcut.desktop")));
    // A file with a ".desktop" name counts as a shortcut.
    EXPECT_TRUE(link.IsLnkShortcut());
    TFcShellListData sub(owner);
    sub.SetData(MakeItemIdList(ItemKind::Entry, QStringLiteral("sub")));
    EXPECT_TRUE(sub.IsFolder());
    EXPECT_EQ(sub.GetSize(), QString());
    // Validity is checked against the disk, not taken from SetData: once the file is removed, the
    // same record reports invalid.
    QFile::remove(root_ + QStringLiteral("/list/company.dbf"));
    EXPECT_FALSE(file.IsValid());

    IdListPtr computer(MakeItemIdList(ItemKind::Computer, QString()));
    QString size, modified;
    // A Computer item has no size or modified text. Its type name comes from the folder attribute
    // and reads "System Folder".
    GetFileSizeAndModified(computer.get(), size, modified);
    EXPECT_TRUE(size.isEmpty() && modified.isEmpty());
    EXPECT_EQ(GetFileTypeName(computer.get(), SFGAO_FOLDER), QStringLiteral("System Folder"));
}

TEST_F(ItemDataTest, SplitAndComboRecords)
{
    MakeDir(QStringLiteral("combo/inner"));
    IdListPtr inner = Parse(root_ + QStringLiteral("/combo/inner"));
    ShellFolderPtr folder;
    IdListPtr parentAbs, rel;
    // SplitAbsIdList cuts an absolute list into three parts: the bound parent folder, the parent's
    // absolute list and the last item as a relative list.
    ASSERT_TRUE(SplitAbsIdList(inner.get(), folder, parentAbs, rel).ok());
    EXPECT_EQ(folder->Path(), root_ + QStringLiteral("/combo"));
    EXPECT_EQ(ShellGetPathFromIdList(parentAbs.get()), root_ + QStringLiteral("/combo"));
    EXPECT_EQ(ItemName(rel.get()), QStringLiteral("inner"));

    IdListPtr home(MakeItemIdList(ItemKind::Home, QString()));
    // For a top-level item, the parent is the desktop and has no list (null). The relative part
    // matches the whole input byte for byte.
    ASSERT_TRUE(SplitAbsIdList(home.get(), folder, parentAbs, rel).ok());
    EXPECT_EQ(folder, DesktopFolder());
    EXPECT_EQ(parentAbs, nullptr);
    EXPECT_EQ(CompareIdListBytes(rel.get(), home.get()), 0);
    // The empty list is the desktop directory.
    ASSERT_TRUE(SplitAbsIdList(nullptr, folder, parentAbs, rel).ok());
    EXPECT_EQ(ItemName(rel.get()), QStringLiteral("Desktop"));

    TFcShellComboData combo;
    ASSERT_TRUE(SplitAbsIdList(inner.get(), folder, parentAbs, rel).ok());
    // A combo record is rebuilt from the three split parts. Its absolute list equals the original,
    // and it binds to the original folder.
    combo.SetData(folder, parentAbs.get(), rel.get());
    EXPECT_EQ(CompareAbsIdLists(combo.AbsIdList(), inner.get()), 0);
    EXPECT_EQ(combo.GetThisIShf()->Path(), root_ + QStringLiteral("/combo/inner"));
    TFcShellComboData gone;
    gone.SetData(folder, parentAbs.get(),
                 IdListPtr(MakeItemIdList(ItemKind::Entry, QStringLiteral("missing"))).get());
    // A record naming a missing entry can still be built. The failure shows up only when it is
    // bound, and GetThisIShf throws instead of returning null.
    EXPECT_THROW(gone.GetThisIShf(), std::runtime_error);
}

}  // namespace
}  // namespace tw::controls::shell
