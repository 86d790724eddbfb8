// What the "Look in" box lists for a selected folder: the entries and their
// depths, the selected one, the veto and the file-system rule, the folder
// order, and where going up lands.

#include "shellfixture.h"

#include "controls/shell/fcshellcombopath.h"
#include "controls/shell/fcshellutils.h"
#include "platform/datetime/localetexts.h"

#include <stdexcept>
#include <utility>

namespace tw::controls::shell {
namespace {

using Row = std::pair<QString, int>;  // caption, depth

// Builds a tree under root_ with a mount table of two drives, "/" and root_/mnt, and pins the
// en_US locale, under which the captions below are compared as plain text.
class ShellComboPathTest : public testing::ShellTree {
protected:
    void SetUp() override
    {
        ShellTree::SetUp();
        locale::PinLocale("en_US");
        MakeDir(QStringLiteral("base/a/b"));
        MakeDir(QStringLiteral("base/other"));
        MakeDir(QStringLiteral("mnt"));
        MakeDir(QStringLiteral("home/Desktop/Shared"));
        MakeDir(QStringLiteral("home/Desktop/.hidden"));
        const QString mounts =
            QStringLiteral("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 %1/mnt ext4 rw 0 0\n").arg(root_);
        // The lambda holds its own copy of the mount text, so the table can still be parsed after
        // SetUp returns.
        SetDriveTableSource([mounts] { return DriveTable::Parse(mounts, testing::NoRemovables()); });
    }
    IdListPtr Parse(const QString& path)
    {
        IdListPtr list;
        // A failed parse fails the test but still returns the empty list, so the caller carries on
        // with it.
        EXPECT_TRUE(ShellGetIdListFromPath(path, list).ok()) << path.toStdString();
        return list;
    }
    static std::vector<Row> Rows(const ShellComboFill& fill)
    {
        std::vector<Row> rows;
        for (const ShellComboEntry& e : fill.entries)
            rows.emplace_back(e.caption, e.level);
        return rows;
    }
    // The folders from "/" down to path, one row a depth from 3 on.
    std::vector<Row> Chain(const QString& path) const
    {
        std::vector<Row> rows;
        // Depth starts at 3 because "/" sits at 2 under Computer at 1. For "/tmp/base" the rows
        // are (tmp,3) and (base,4).
        int depth = 3;
        for (const QString& name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
            rows.emplace_back(name, depth++);
        return rows;
    }
    std::vector<Row> Expected(const QString& path) const
    {
        // The chain hangs under "/". The second drive is captioned with its full path at depth 2.
        // Of home/Desktop's folders only "Shared" is listed, never ".hidden".
        std::vector<Row> rows = {{"Desktop", 0}, {"Home", 1}, {"Computer", 1}, {"/", 2}};
        for (const Row& r : Chain(path))
            rows.push_back(r);
        rows.insert(rows.end(), {{root_ + "/mnt", 2}, {"Network", 1}, {"Shared", 1}});
        return rows;
    }
};

TEST_F(ShellComboPathTest, TheChainRunsFromTheDriveDownToTheSelectedFolder)
{
    const QString target = root_ + QStringLiteral("/base/a/b");
    const IdListPtr abs = Parse(target);
    const ShellComboFill fill = BuildShellComboEntries(abs.get(), true, {});
    ASSERT_TRUE(fill.error.ok()) << fill.error.text.toStdString();
    EXPECT_EQ(Rows(fill), Expected(target));
    ASSERT_GE(fill.selected, 0);
    const ShellComboEntry& chosen = fill.entries[static_cast<std::size_t>(fill.selected)];
    EXPECT_EQ(chosen.caption, "b");
    EXPECT_TRUE(chosen.selected);
    // Joining the entry's parent list and relative list must give back the list that was asked
    // for, so the selected row points at the folder itself and does not merely carry its name.
    IdListPtr chosenAbs(ConcatIdLists(chosen.parentAbs.get(), chosen.rel.get()));
    EXPECT_EQ(CompareAbsIdLists(chosenAbs.get(), abs.get()), 0) << "the entry names the folder itself";
    for (const ShellComboEntry& e : fill.entries) {
        if (&e != &chosen) {
            EXPECT_FALSE(e.selected) << e.caption.toStdString();
        }
    }
}

TEST_F(ShellComboPathTest, EachPlaceSelectsItsOwnEntry)
{
    const struct {
        const char* what;
        std::function<IdListPtr()> list;
        const char* caption;
        int depth;
    } cases[] = {
        {"the Desktop", [] { return IdListPtr(); }, "Desktop", 0},
        {"Computer",
         [] {
             IdListPtr l;
             ShellGetSpecialFolderIdList(csidlDrives, l);
             return l;
         },
         "Computer", 1},
        {"a drive", [this] { return Parse(root_ + "/mnt"); }, "", 2},
        {"Network",
         [] {
             IdListPtr l;
             ShellGetSpecialFolderIdList(csidlNetwork, l);
             return l;
         },
         "Network", 1},
        {"a desktop folder", [] { return IdListPtr(MakeItemIdList(ItemKind::Entry, "Shared")); }, "Shared",
         1},
    };
    for (const auto& c : cases) {
        const IdListPtr abs = c.list();
        const ShellComboFill fill = BuildShellComboEntries(abs.get(), true, {});
        ASSERT_GE(fill.selected, 0) << c.what;
        const ShellComboEntry& chosen = fill.entries[static_cast<std::size_t>(fill.selected)];
        if (*c.caption) {
            EXPECT_EQ(chosen.caption, c.caption) << c.what;
        }
        // The count checked below is seven: Desktop, Home, Computer, "/", the second drive,
        // Network and Shared, the same for every place selected.
        EXPECT_EQ(chosen.level, c.depth) << c.what;
        // Only the Desktop's folders and the drives: nothing of a chain.
        EXPECT_EQ(fill.entries.size(), 7u) << c.what;
    }
}

TEST_F(ShellComboPathTest, NonFileSystemFoldersAndVetoedOnesStayOut)
{
    const IdListPtr abs = Parse(root_ + QStringLiteral("/base"));
    // Network holds no remote drive here, so it is neither a file-system
    // folder nor holds one.
    const ShellComboFill strict = BuildShellComboEntries(abs.get(), false, {});
    std::vector<Row> expected = Expected(root_ + QStringLiteral("/base"));
    std::erase(expected, Row("Network", 1));
    EXPECT_EQ(Rows(strict), expected);

    const ShellComboFill vetoed = BuildShellComboEntries(
        abs.get(), true, [](const ShellFolder*, const IdList*, const IdList* rel, std::uint32_t, int level) {
            // Returning false for depth-2 rows other than "/" drops the second drive, while "/"
            // and the chain under it stay.
            return !(level == 2 && ItemName(rel) != QLatin1String("/"));
        });
    expected = Expected(root_ + QStringLiteral("/base"));
    std::erase(expected, Row(root_ + "/mnt", 2));
    EXPECT_EQ(Rows(vetoed), expected);
}

TEST_F(ShellComboPathTest, AVanishedFolderEndsTheChainWithTheSystemsText)
{
    const IdListPtr abs = Parse(root_ + QStringLiteral("/base/a/b"));
    // The folder goes after its id list was parsed, so the list still names a/b but the chain can
    // no longer be walked down to it.
    QDir(root_ + QStringLiteral("/base/a")).removeRecursively();
    const ShellComboFill fill = BuildShellComboEntries(abs.get(), true, {});
    EXPECT_FALSE(fill.error.ok());
    EXPECT_FALSE(fill.error.text.isEmpty());
    // No row is selected, yet the list still begins with the Desktop rows.
    EXPECT_EQ(fill.selected, -1);
    EXPECT_EQ(fill.entries.front().caption, "Desktop");
}

// ShellComboGoUpIndex scans back from the selected row to the nearest one whose depth is at most
// the selected depth minus levels. From b (index 7, depth 6) up 5 the aim is depth 1: indices 6 to
// 3 are deeper, so index 2, Computer, is found before Home at 1.
TEST_F(ShellComboPathTest, GoingUpLandsOnTheNearestEntryHighEnough)
{
    // Desktop, Home, Computer, "/", tmp, base, a, b, second drive, Network.
    const std::vector<int> depths = {0, 1, 1, 2, 3, 4, 5, 6, 2, 1};
    const struct {
        int selected;
        int levels;
        int expected;
    } cases[] = {
        {7, 1, 6},    // b -> a
        {7, 3, 4},    // b -> tmp
        {7, 5, 2},    // b -> Computer, not Home above it
        {7, 6, 0},    // b -> Desktop
        {7, 10, 0},   // never past the Desktop
        {7, 0, -1},   // no move
        {8, 1, 2},    // the second drive -> Computer
        {9, 1, 0},    // Network -> Desktop
        {0, 1, -1},   // the Desktop stays
        {-1, 1, -1},  // nothing selected
    };
    // Up 10 aims below depth 0 and stops at the Desktop. Zero levels, the Desktop itself or no
    // selection give -1.
    for (const auto& c : cases)
        EXPECT_EQ(ShellComboGoUpIndex(depths, c.selected, c.levels), c.expected)
            << "from " << c.selected << " up " << c.levels;
}

// SortPidls orders items by the folder's CompareIDs on column 0, which puts "Alpha" before "beta"
// whatever their case.
TEST_F(ShellComboPathTest, FoldersComeInTheFoldersOrderAndASortInsideASortIsRefused)
{
    MakeDir(QStringLiteral("sort/beta"));
    MakeDir(QStringLiteral("sort/Alpha"));
    MakeDir(QStringLiteral("sort/gamma"));
    ShellFolderPtr folder;
    ASSERT_TRUE(ShellGetFolderFromIdList(Parse(root_ + QStringLiteral("/sort")).get(), folder).ok());
    std::vector<IdListPtr> items;
    ASSERT_TRUE(folder->EnumObjects(SHCONTF_FOLDERS, items).ok());
    SortPidls(items, *folder);
    QStringList names;
    for (const IdListPtr& item : items)
        names << ItemName(item.get());
    EXPECT_EQ(names, QStringList({"Alpha", "beta", "gamma"}));

    std::vector<IdListPtr> inner;
    try {
        // The comparator starts a second sort of its own, which throws std::logic_error out
        // through the outer call.
        SortPidls(items, [&](const IdList* a, const IdList* b) {
            SortPidls(inner, *folder);
            return CompareValue(folder->CompareIDs(0, a, b));
        });
        FAIL() << "a nested sort went through";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Recursive call to SortPidls");
    }
    // The refused sort leaves the next one free to run.
    SortPidls(items,
              [&](const IdList* a, const IdList* b) { return -CompareValue(folder->CompareIDs(0, a, b)); });
    // Negating the comparison reverses the order, so "gamma" coming first shows the third sort
    // really ran after the refused one.
    EXPECT_EQ(ItemName(items.front().get()), "gamma");
}

}  // namespace
}  // namespace tw::controls::shell
