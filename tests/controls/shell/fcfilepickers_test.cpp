// The rules of the classic file pickers: path levels, the fallback of a
// vanished folder, mask and type filters, typed paths, new-folder names and
// path shortening.

#include "shellfixture.h"

#include "controls/shell/fcfilepickers.h"

#include <QFile>

namespace tw::controls::shell {
namespace {

// Checks the classic file pickers' path and name rules with table-driven cases, and checks the
// folder-reading functions against a real tree. The rule tests use no files. The FilePickersTest
// cases build folders and files under root_ with MakeDir and MakeFile, then compare what
// NearestExistingFolder, SubFolders, ReadFileList and ParseTypedPath return. Paths are compared as
// absolute strings built from root_.
class FilePickersTest : public testing::ShellTree {};

// PathLevels lists each folder from the start down to dir. It starts at root only when dir lies
// below root by whole path components, and a trailing slash adds no extra level.
TEST(FilePickerRules, LevelsAndIndents)
{
    struct Case {
        QString root;
        QString dir;
        QStringList levels;
    } cases[] = {
        {"/", "/", {"/"}},
        {"/", "/home/ann/docs", {"/", "/home", "/home/ann", "/home/ann/docs"}},
        {"/", "/home/ann/docs/", {"/", "/home", "/home/ann", "/home/ann/docs"}},
        {"/media/usb",
         "/media/usb/photos/2024",
         {"/media/usb", "/media/usb/photos", "/media/usb/photos/2024"}},
        // A folder beside the mount root, not below it, starts at "/".
        {"/media/usb", "/media/usb2/x", {"/", "/media", "/media/usb2", "/media/usb2/x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathLevels(c.root, c.dir), c.levels) << c.dir.toStdString();

    // The last level's index is the directory's level, so the subfolders sit
    // one step deeper than it.
    const struct {
        QString dir;
        int level;
    } levels[] = {{"", 0}, {"/", 0}, {"/home", 1}, {"/home/ann/docs", 3}, {"/home/ann/docs/", 3}};
    // DirLevel counts path components, so "" and "/" are 0 and a trailing slash does not count.
    for (const auto& c : levels)
        EXPECT_EQ(DirLevel(c.dir), c.level) << c.dir.toStdString();

    // The cases fit indent = 2 + 4 × level. An item's level is its index, and every subfolder sits
    // at dirLevel + 1: index 3 gives 14, and any subfolder of a level-3 folder gives 18 whatever
    // its index.
    const struct {
        int index;
        bool subfolder;
        int dirLevel;
        int indent;
    } indents[] = {{0, false, 3, 2}, {1, false, 3, 6}, {3, false, 3, 14},
                   {4, true, 3, 18}, {9, true, 3, 18}, {1, true, 0, 6}};
    for (const auto& c : indents)
        EXPECT_EQ(DirItemIndent(c.index, c.subfolder, c.dirLevel), c.indent) << c.index << " " << c.subfolder;
}

TEST(FilePickerRules, PathShortensStepByStep)
{
    // Measures width in characters, so each width in the cases below is a character count.
    const auto width = [](const QString& text) { return static_cast<int>(text.size()); };
    const QString path = QStringLiteral("/home/ann/docs/report.txt");
    // The path is 25 characters. At 24 the first folder becomes "..."; at 20 the next one goes
    // too, since "/.../docs/report.txt" is exactly 20; at 19 the last folder goes; at 14 the
    // leading slash goes; below that only the name is left.
    const struct {
        int width;
        QString shown;
    } cases[] = {
        {100, "/home/ann/docs/report.txt"},
        {25, "/home/ann/docs/report.txt"},
        {24, "/.../ann/docs/report.txt"},
        {20, "/.../docs/report.txt"},
        {19, "/.../report.txt"},
        {14, ".../report.txt"},
        {13, "report.txt"},
        {3, "report.txt"},  // the name alone is never cut
    };
    for (const auto& c : cases)
        EXPECT_EQ(MinimizeName(path, c.width, width), c.shown) << c.width;
    // A bare "/" has no name and gives an empty result; "/srv" at width 3 keeps just "srv".
    EXPECT_EQ(MinimizeName(QStringLiteral("/"), 0, width), QString());
    EXPECT_EQ(MinimizeName(QStringLiteral("/srv"), 3, width), QStringLiteral("srv"));
}

TEST(FilePickerRules, MaskSplitsAndMatchesWithoutCase)
{
    // SplitMask trims each pattern and drops empty and repeated ones; an empty mask means "*".
    EXPECT_EQ(SplitMask(QStringLiteral("*.txt;*.CSV")), QStringList({"*.txt", "*.CSV"}));
    EXPECT_EQ(SplitMask(QStringLiteral(" *.txt ; ;*.txt;")), QStringList({"*.txt"}));
    EXPECT_EQ(SplitMask(QString()), QStringList({"*"}));

    // Matching ignores case and covers the whole name, so "data.csv.bak" and "report2" fail. "*.*"
    // still matches a name with no dot, and "*" matches a name starting with one.
    const struct {
        QString mask;
        QString name;
        bool matches;
    } cases[] = {
        {"*.txt;*.csv", "Notes.TXT", true},
        {"*.txt;*.csv", "data.Csv", true},
        {"*.txt;*.csv", "data.csv.bak", false},
        {"*.TXT", "notes.txt", true},
        {"a?c.*", "ABC.doc", true},
        {"a?c.*", "abbc.doc", false},
        {"*.*", "Makefile", true},
        {"*", ".hidden", true},
        {"report", "Report", true},
        {"report", "report2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesMask(c.name, SplitMask(c.mask)), c.matches)
            << c.mask.toStdString() << " " << c.name.toStdString();
}

TEST(FilePickerRules, FileTypeCombinations)
{
    const std::uint32_t plain = 0, readOnly = faReadOnly, hidden = faHidden, dir = faDirectory,
                        hiddenDir = faHidden | faDirectory, readOnlyDir = faReadOnly | faDirectory;
    const TFileType normal = FileTypeBit(ftNormal);
    // Read-only files pass with ftNormal, but hidden names need ftHidden, folders need
    // ftDirectory, and hidden folders need both. ftDirectory alone lists folders, read-only ones
    // too, but no plain file. ftReadOnly alone lists only read-only files that are not folders.
    const struct {
        TFileType types;
        std::uint32_t attributes;
        bool listed;
    } cases[] = {
        {normal, plain, true},
        {normal, readOnly, true},
        {normal, hidden, false},
        {normal, dir, false},
        {TFileType(normal | FileTypeBit(ftHidden)), hidden, true},
        {TFileType(normal | FileTypeBit(ftDirectory)), dir, true},
        {TFileType(normal | FileTypeBit(ftDirectory)), hiddenDir, false},
        {TFileType(normal | FileTypeBit(ftDirectory) | FileTypeBit(ftHidden)), hiddenDir, true},
        {FileTypeBit(ftDirectory), dir, true},
        {FileTypeBit(ftDirectory), plain, false},
        {FileTypeBit(ftDirectory), readOnlyDir, true},
        {FileTypeBit(ftReadOnly), readOnly, true},
        {FileTypeBit(ftReadOnly), plain, false},
        {FileTypeBit(ftReadOnly), readOnlyDir, false},
        // Nothing here carries the archive or system mark.
        {FileTypeBit(ftArchive), plain, false},
        {FileTypeBit(ftSystem), plain, false},
        {0, plain, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileTypeAccepts(c.types, c.attributes), c.listed) << int(c.types) << " " << c.attributes;
}

// NewFolderName tries the base, then base1, base2 and so on, taking the first name the predicate
// reports free; an empty base means "New Folder". With New Folder, New Folder1 and New Folder3
// taken, the gap at 2 is used.
TEST(FilePickerRules, NewFolderNamesFillTheFirstGap)
{
    const struct {
        QString base;
        QStringList taken;
        QString expected;
    } cases[] = {
        {"", {}, "New Folder"},
        {"", {"New Folder"}, "New Folder1"},
        {"", {"New Folder", "New Folder1", "New Folder3"}, "New Folder2"},
        {"", {"New Folder1"}, "New Folder"},
        {"Draft", {"Draft", "Draft1"}, "Draft2"},
        // Names differ by case here.
        {"", {"new folder"}, "New Folder"},
    };
    // The predicate is an exact QStringList::contains, so "new folder" does not block "New
    // Folder".
    for (const auto& c : cases)
        EXPECT_EQ(NewFolderName(c.base, [&](const QString& n) { return c.taken.contains(n); }), c.expected)
            << c.taken.join(',').toStdString();

    // Only the slash is a forbidden character, so ":", "*" and "?" pass. An empty name, "." and
    // ".." are invalid without containing one.
    const struct {
        QString name;
        bool valid;
        bool forbidden;
    } names[] = {{"Reports", true, false}, {"a:b*c?", true, false}, {"a/b", false, true},
                 {"", false, false},       {".", false, false},     {"..", false, false}};
    for (const auto& c : names) {
        EXPECT_EQ(IsValidFolderName(c.name), c.valid) << c.name.toStdString();
        EXPECT_EQ(HasForbiddenFolderChar(c.name), c.forbidden) << c.name.toStdString();
    }
}

// NearestExistingFolder walks up from a vanished path to the closest folder still on disk, never
// past the stop when one is given.
TEST_F(FilePickersTest, DeletedFolderFallsBackToNearestAncestor)
{
    const QString kept = MakeDir(QStringLiteral("a/b"));
    MakeDir(QStringLiteral("a/b/c/d"));
    const QString deep = root_ + QStringLiteral("/a/b/c/d");
    ASSERT_TRUE(QDir(root_ + QStringLiteral("/a/b/c")).removeRecursively());
    // c and d were removed, so both lookups land on a/b.
    EXPECT_EQ(NearestExistingFolder(deep), kept);
    EXPECT_EQ(NearestExistingFolder(deep, root_), kept);
    EXPECT_EQ(NearestExistingFolder(kept), kept);
    // A file is no folder: its folder is taken.
    const QString file = MakeFile(QStringLiteral("a/b/f.txt"));
    EXPECT_EQ(NearestExistingFolder(file), kept);
    // With the stop itself gone there is nothing to fall back to.
    const QString gone = root_ + QStringLiteral("/gone");
    EXPECT_EQ(NearestExistingFolder(gone + QStringLiteral("/x/y"), gone), QString());
    // A path outside the stop is taken as the stop.
    EXPECT_EQ(NearestExistingFolder(QStringLiteral("/"), root_ + QStringLiteral("/a")),
              root_ + QStringLiteral("/a"));
}

// Subfolders sort without regard to case, so Alpha precedes beta. Dot-named folders appear only
// when hidden ones are requested, and files never count, which is why q has no subfolders.
TEST_F(FilePickersTest, SubfoldersSortedHiddenOnRequest)
{
    MakeDir(QStringLiteral("p/beta"));
    MakeDir(QStringLiteral("p/Alpha"));
    MakeDir(QStringLiteral("p/.cache"));
    MakeFile(QStringLiteral("p/file.txt"));
    MakeFile(QStringLiteral("q/only.txt"));
    MakeDir(QStringLiteral("r/.hidden"));
    const QString p = root_ + QStringLiteral("/p");
    EXPECT_EQ(SubFolders(p, false), QStringList({"Alpha", "beta"}));
    EXPECT_EQ(SubFolders(p, true), QStringList({".cache", "Alpha", "beta"}));
    EXPECT_TRUE(HasSubFolders(p, false));
    EXPECT_FALSE(HasSubFolders(root_ + QStringLiteral("/q"), true));
    EXPECT_FALSE(HasSubFolders(root_ + QStringLiteral("/r"), false));
    EXPECT_TRUE(HasSubFolders(root_ + QStringLiteral("/r"), true));
}

// Folders come first, then files, each group sorted by name without case. The mask filters folders
// as well, so zeta is gone under "*.txt" while the folder Eta.txt stays.
TEST_F(FilePickersTest, FileListReadsFoldersFirstByName)
{
    MakeFile(QStringLiteral("d/b.txt"));
    MakeFile(QStringLiteral("d/A.TXT"));
    MakeFile(QStringLiteral("d/c.csv"));
    MakeFile(QStringLiteral("d/d.doc"));
    MakeFile(QStringLiteral("d/.e.txt"));
    MakeDir(QStringLiteral("d/zeta"));
    MakeDir(QStringLiteral("d/Eta.txt"));
    const QString d = root_ + QStringLiteral("/d");
    const auto names = [](const std::vector<FileListEntry>& entries) {
        QStringList list;
        for (const FileListEntry& e : entries)
            list << e.name;
        return list;
    };
    const TFileType withDirs = FileTypeBit(ftNormal) | FileTypeBit(ftDirectory);
    // Without ftHidden, the dot file .e.txt is left out.
    EXPECT_EQ(names(ReadFileList(d, QStringLiteral("*.*"), withDirs)),
              QStringList({"Eta.txt", "zeta", "A.TXT", "b.txt", "c.csv", "d.doc"}));
    // Two patterns that both match a name list it once.
    EXPECT_EQ(names(ReadFileList(d, QStringLiteral("*.txt;*.TXT;*.csv"), kDefaultFileType)),
              QStringList({"A.TXT", "b.txt", "c.csv"}));
    // With ftHidden, .e.txt is listed before A.TXT because the dot sorts before letters.
    EXPECT_EQ(names(ReadFileList(d, QStringLiteral("*.txt"), withDirs | FileTypeBit(ftHidden))),
              QStringList({"Eta.txt", ".e.txt", "A.TXT", "b.txt"}));
    // A folder that does not exist yields an empty list, not an error.
    EXPECT_TRUE(ReadFileList(root_ + QStringLiteral("/none"), QStringLiteral("*"), withDirs).empty());
}

// Each typed string is resolved against t. Existing folders, existing files, wildcard masks and
// absent names each get their own kind. Name lookup is case-sensitive, so "PLAN.TXT" counts as
// missing beside plan.txt.
TEST_F(FilePickersTest, TypedPaths)
{
    MakeFile(QStringLiteral("t/sub/inner.txt"));
    MakeFile(QStringLiteral("t/plan.txt"));
    const QString t = root_ + QStringLiteral("/t");
    const struct {
        QString typed;
        TypedPath::Kind kind;
        QString directory;
        QString name;
    } cases[] = {
        {"", TypedPath::Nothing, "", ""},
        {"sub", TypedPath::Folder, t + "/sub", ""},
        {"..", TypedPath::Folder, root_, ""},
        {t + "/sub/", TypedPath::Folder, t + "/sub", ""},
        {"plan.txt", TypedPath::File, t, "plan.txt"},
        {"sub/inner.txt", TypedPath::File, t + "/sub", "inner.txt"},
        {"*.txt", TypedPath::Mask, t, "*.txt"},
        {"sub/in?er.*", TypedPath::Mask, t + "/sub", "in?er.*"},
        {"missing.txt", TypedPath::MissingFile, t, "missing.txt"},
        // Names differ by case.
        {"PLAN.TXT", TypedPath::MissingFile, t, "PLAN.TXT"},
    };
    for (const auto& c : cases) {
        const TypedPath parsed = ParseTypedPath(c.typed, t);
        EXPECT_EQ(parsed.kind, c.kind) << c.typed.toStdString();
        EXPECT_EQ(parsed.directory, c.directory) << c.typed.toStdString();
        EXPECT_EQ(parsed.name, c.name) << c.typed.toStdString();
    }
}

}  // namespace
}  // namespace tw::controls::shell
