/*
 * Tests of the shell view's logic that needs no widget: diffing two lists of items, the sort
 * column after a header click, and the file filter. DiffIdLists compares what is shown with a
 * fresh read and returns the index of each item that is gone from the shown list and of each new
 * item in the fresh list. ShellFileFilter is used in a fixed order: SetFilter with the pattern
 * text, then Prepare with the folder, then MayPass and Passes for each name, with Active telling
 * whether any filtering applies. The last test repeats the matching under each C library locale.
 */
#include "controls/shell/fcshellviewlogic.h"
#include "support/clibrarylocale.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace tw::controls::shell {
namespace {

// Makes an owning pointer to a one-entry item ID list for the given name.
IdListPtr Entry(const char* name)
{
    return IdListPtr(MakeItemIdList(ItemKind::Entry, QString::fromUtf8(name)));
}

TEST(ShellViewLogic, DiffFindsGoneAndNewItemsByIdentityInEachListsOrder)
{
    // owned keeps every list alive while the cases hold raw pointers to them; growing the vector
    // moves only the smart pointers, so those raw pointers stay valid.
    std::vector<IdListPtr> owned;
    auto lists = [&](std::initializer_list<const char*> names) {
        std::vector<const IdList*> out;
        for (const char* n : names) {
            owned.push_back(Entry(n));
            out.push_back(owned.back().get());
        }
        return out;
    };
    // removed holds positions in shown and added positions in fresh. With a, b, c shown and b, d
    // fresh, a at 0 and c at 2 are gone and d at 1 is new; a plain reordering gives nothing at
    // all.
    const struct {
        std::vector<const IdList*> shown, fresh;
        std::vector<int> removed, added;
    } cases[] = {
        {lists({"a", "b", "c"}), lists({"c", "a", "b"}), {}, {}},
        {lists({"a", "b", "c"}), lists({"b", "d"}), {0, 2}, {1}},
        {lists({}), lists({"x", "y"}), {}, {0, 1}},
        {lists({"x", "y"}), lists({}), {0, 1}, {}},
        // Names that differ only in case are two items.
        {lists({"Read.me"}), lists({"read.me", "Read.me"}), {}, {0}},
    };
    for (const auto& c : cases) {
        const IdListDiff diff = DiffIdLists(c.shown, c.fresh);
        EXPECT_EQ(diff.removed, c.removed);
        EXPECT_EQ(diff.added, c.added);
    }
}

// A sort column is the column number plus one, negative when descending, and 0 for no sort.
// Clicking the current column flips its sign, so 1 becomes -1 and -3 becomes 3. Clicking any other
// column starts it ascending: from 1, a click on column 2 gives 3.
TEST(ShellViewLogic, HeaderClicksTurnTheCurrentColumnAndStartAnotherInOrder)
{
    const struct {
        int sortColumn, click, expected;
    } cases[] = {
        {1, 0, -1}, {-1, 0, 1}, {1, 2, 3}, {-3, 2, 3}, {-3, 0, 1}, {0, 0, 1}, {0, 3, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SortColumnAfterClick(c.sortColumn, c.click), c.expected) << c.sortColumn << " " << c.click;
}

TEST(ShellViewLogic, FilterPatternsSplitAtSemicolonsDroppingEmptyPieces)
{
    // Empty pieces between or after the semicolons are dropped, but blanks inside a piece are
    // kept, as " *.txt" shows.
    EXPECT_EQ(ShellFileFilter::SplitPatterns(QStringLiteral("*.dbf;;*.DBT; *.txt;")),
              (QStringList{QStringLiteral("*.dbf"), QStringLiteral("*.DBT"), QStringLiteral(" *.txt")}));
    ShellFileFilter open;
    // "*.*" leaves the filter inactive, so every name passes both checks.
    open.SetFilter(QStringLiteral("*.*"));
    open.Prepare(QStringLiteral("/"));
    EXPECT_FALSE(open.Active());
    EXPECT_TRUE(open.Passes(QStringLiteral("anything"), false));
    EXPECT_TRUE(open.MayPass(QStringLiteral("anything")));
}

// A folder read for each filter: a name passes when it matches one of the
// patterns whatever its letter case, hidden and linked files too; folders
// and links to folders always pass.
TEST(ShellViewLogic, FilterPassesTheMatchesOfAnyPatternInAnyCaseAndEveryFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    // Hidden, non-ASCII and double-suffix names, a name without a dot, and names that differ only
    // in one digit.
    const QStringList files = {"a.dbf", "B.DBF", "c.dbt", ".hidden.dbf", "table1.dbf", "table12.dbf",
                               "notes.txt", QString::fromUtf8("s\u00fcd.dbf"), "x.dbf.bak", "dbf"};
    for (const QString& name : files) {
        QFile f(root + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
    }
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("sub.dir")));
    // A link to the subfolder, a link to a file, and a link whose target does not exist.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/sub.dir"), root + QStringLiteral("/linked")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/a.dbf"), root + QStringLiteral("/alias.dbf")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/gone"), root + QStringLiteral("/broken.dbf")));

    // Each filter lists the file names that must pass; the two folders are checked on their own
    // below.
    const struct {
        const char* filter;
        QStringList passing;
    } cases[] = {
        {"*.dbf", {"a.dbf", "B.DBF", ".hidden.dbf", "table1.dbf", "table12.dbf", QString::fromUtf8("s\u00fcd.dbf"),
                   "alias.dbf", "broken.dbf"}},
        {"*.DBT;*.txt", {"c.dbt", "notes.txt"}},
        {"table?.dbf", {"table1.dbf"}},
        {"*d.dbf", {QString::fromUtf8("s\u00fcd.dbf")}},
        {"*\u00fcd.DBF", {QString::fromUtf8("s\u00fcd.dbf")}},
        {"*.dbf*", {"a.dbf", "B.DBF", ".hidden.dbf", "table1.dbf", "table12.dbf", QString::fromUtf8("s\u00fcd.dbf"),
                    "x.dbf.bak", "alias.dbf", "broken.dbf"}},
        {"dbf", {"dbf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        ShellFileFilter filter;
        filter.SetFilter(QString::fromUtf8(c.filter));
        filter.Prepare(root);
        ASSERT_TRUE(filter.Active());
        QStringList passing;
        // With Hidden and System the listing also holds .hidden.dbf and the broken link
        // broken.dbf, both of which are expected to pass.
        for (const QString& name : QDir(root).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
            if (filter.MayPass(name) && filter.Passes(name, false))
                passing << name;
        QStringList expected = c.passing;
        // Both lists are sorted, so only the set of names is compared and not their order.
        std::sort(expected.begin(), expected.end());
        std::sort(passing.begin(), passing.end());
        EXPECT_EQ(passing, expected);
        // Both the real folder and the link to it pass under every filter, when checked as
        // folders.
        for (const char* folder : {"sub.dir", "linked"}) {
            EXPECT_TRUE(filter.MayPass(QString::fromLatin1(folder))) << folder;
            EXPECT_TRUE(filter.Passes(QString::fromLatin1(folder), true)) << folder;
        }
        // A name that matches no pattern fails already at MayPass.
        EXPECT_FALSE(filter.MayPass(QStringLiteral("nothing.here")));
    }
}

// A pattern's letter case does not matter on any desktop: "*.ZIP" shows
// backup.zip under a Turkish locale too, where the C library does not pair
// i with I.
TEST(ShellFileFilterTest, SuffixesMatchWithoutCaseUnderEveryLocale)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    // The files are created empty; only their names matter.
    for (const char* file : {"backup.zip", "OLD.ZIP", "mixed.Zip", "zip", "notes.txt"})
        QFile(root + "/" + file).open(QIODevice::WriteOnly);
    const std::pair<const char*, QStringList> cases[] = {
        {"*.ZIP", {"OLD.ZIP", "backup.zip", "mixed.Zip"}},
        {"*.zip", {"OLD.ZIP", "backup.zip", "mixed.Zip"}},
        {"*.TXT;*.zIp", {"OLD.ZIP", "backup.zip", "mixed.Zip", "notes.txt"}},
    };
    // pinned sets the C library locale for this pass; the assertion stops the test if the locale
    // cannot be set.
    for (const char* name : tw::testing::kStoringLocales) {
        tw::testing::CLibraryLocale pinned(name);
        ASSERT_TRUE(pinned.Set());
        for (const auto& [pattern, expected] : cases) {
            ShellFileFilter filter;
            filter.SetFilter(QString::fromUtf8(pattern));
            filter.Prepare(root);
            QStringList passing;
            // The passing names are compared in the listing's own order by name, where OLD.ZIP
            // comes before backup.zip.
            for (const QString& file : QDir(root).entryList(QDir::Files, QDir::Name))
                if (filter.MayPass(file) && filter.Passes(file, false))
                    passing << file;
            EXPECT_EQ(passing, expected) << name << ": " << pattern;
        }
    }
}

}  // namespace
}  // namespace tw::controls::shell
