/*
 * Tests the open/save decision logic. The first tests cover the free functions that split filters
 * and typed names, make names absolute, validate them and add default extensions. The rest drive
 * OpenSaveLogic::CloseQuery through RecordingView. CloseQuery reads the list folder from the view
 * and asks the view to move, filter, warn or ask. It returns false to keep the window open, or
 * true with the chosen paths in Files(). The view answers Ask with a preset Answer and lists the
 * real files of a temporary folder, so each test creates files first and then inspects what the
 * view recorded.
 */
#include "controls/shell/fcopensavelogic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace tw::controls::shell {
namespace {

TEST(OpenSaveLogic, TheFilterSplitsIntoDescriptionAndMaskPairs)
{
    // The filter alternates descriptions and masks separated by bars. A trailing description with
    // no mask is dropped, while an empty mask between two bars is kept as an empty entry.
    const struct {
        const char* filter;
        std::vector<std::pair<QString, QString>> entries;
    } cases[] = {
        {"", {}},
        {"qbw|*.qbw", {{"qbw", "*.qbw"}}},
        {"exe|*.exe|All files|*", {{"exe", "*.exe"}, {"All files", "*"}}},
        {"Pictures|*.jpg;*.png|All files", {{"Pictures", "*.jpg;*.png"}}},  // a type without a mask goes
        {"Empty||Text|*.txt", {{"Empty", ""}, {"Text", "*.txt"}}},
    };
    for (const auto& c : cases) {
        const std::vector<FileTypeEntry> entries = SplitFilter(QString::fromUtf8(c.filter));
        ASSERT_EQ(entries.size(), c.entries.size()) << c.filter;
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].Description, c.entries[i].first) << c.filter;
            EXPECT_EQ(entries[i].Mask, c.entries[i].second) << c.filter;
        }
    }
}

// Text without quotes is one name, trimmed on the right. With quotes, each quoted part is a name,
// and unquoted words between quotes become names too. An unclosed quote runs to the end of the
// text.
TEST(OpenSaveLogic, TypedTextSplitsIntoNamesAtQuotes)
{
    const struct {
        const char* input;
        QStringList names;
    } cases[] = {
        {"plain name.txt  ", {"plain name.txt"}},
        {"   ", {}},
        {"\"a.txt\" \"b c.txt\"", {"a.txt", "b c.txt"}},
        {"\"a.txt\"\t\"b.txt \"", {"a.txt", "b.txt"}},  // tabs skipped, right-trimmed
        {"\"a.txt\" loose.txt \"c.txt\"", {"a.txt", "loose.txt", "c.txt"}},
        {"\"\" \"  \" \"x\"", {"x"}},      // empty names dropped
        {"\" lead.txt\"", {" lead.txt"}},  // only the right is trimmed
        {"\"unclosed.txt", {"unclosed.txt"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitInputNames(QString::fromUtf8(c.input)), c.names) << c.input;
}

// Each dot past two climbs one more folder, never above "/". Tracing "..../../../../file.txt" from
// /data/a/b: four dots climb three levels to "/", the three ".." stay there, and the result is
// /file.txt.
TEST(OpenSaveLogic, NamesBecomeAbsoluteAgainstTheListsFolderNeverAboveTheRoot)
{
    const struct {
        const char* name;
        const char* base;
        const char* absolute;
    } cases[] = {
        {"file.txt", "/data/a/b", "/data/a/b/file.txt"},
        {"../file.txt", "/data/a/b", "/data/a/file.txt"},
        {".../file.txt", "/data/a/b", "/data/file.txt"},
        {"./file.txt", "/data/a/b", "/data/a/b/file.txt"},
        {"..../../../../file.txt", "/data/a/b", "/file.txt"},
        {"/etc/hosts", "/data/a/b", "/etc/hosts"},
        {"sub//file.txt", "/data", "/data/sub/file.txt"},
        {"..", "/", "/"},
        {"..name", "/data", "/data/..name"},  // dots with letters are a name
        {"", "/data", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeAbsoluteName(QString::fromUtf8(c.name), QString::fromUtf8(c.base)),
                  QString::fromUtf8(c.absolute))
            << c.name;
}

// Only these four characters are refused; backslash and colon are accepted.
TEST(OpenSaveLogic, OnlyAngleBracketsBarAndNulMakeANameInvalid)
{
    for (const QString& bad : {QStringLiteral("a<b"), QStringLiteral("a>b"), QStringLiteral("a|b"),
                               QStringLiteral("a") + QChar(0) + QStringLiteral("b")})
        EXPECT_FALSE(IsValidFileName(bad)) << bad.toStdString();
    for (const QString& good : {QStringLiteral("/tmp/a b.txt"), QStringLiteral("a\\b"), QStringLiteral("a:b"),
                                QStringLiteral("..\\x")})
        EXPECT_TRUE(IsValidFileName(good)) << good.toStdString();
}

TEST(OpenSaveLogic, TheDefaultExtensionRules)
{
    // Stands in for a registry of known extensions. It is asked with the leading dot, and only
    // .txt and .pdf are known.
    auto registered = [](const QString& ext) { return ext == ".txt" || ext == ".pdf"; };
    // Traced rows: "/d/book" with "*.csv" takes .csv, which differs from the default qbw, so the
    // flag is set. "/d/book.odd" with "*" keeps the unknown .odd and appends .qbw. Rows that start
    // with the flag set show it cleared when the result matches the default.
    const struct {
        const char* name;
        const char* mask;
        const char* defaultExt;
        TFcOpenSaveOptions before;
        const char* result;
        bool different;
    } cases[] = {
        // A registered extension is kept and marked as differing.
        {"/d/notes.txt", "*.qbw", "qbw", 0, "/d/notes.txt", true},
        // The mask's extension when the name's differs; equal to the default: not different.
        {"/d/book", "*.qbw", "qbw", osoExtensionDifferent, "/d/book.qbw", false},
        {"/d/book.", "*.qbw", "qbw", 0, "/d/book.qbw", false},
        {"/d/book", "*.csv", "qbw", 0, "/d/book.csv", true},
        // Already the mask's extension (case aside): kept.
        {"/d/Book.QBW", "*.qbw", "qbw", 0, "/d/Book.QBW", false},
        // No extension in the mask: the default one, the dot not doubled.
        {"/d/book", "", "qbw", osoExtensionDifferent, "/d/book.qbw", false},
        {"/d/book.", "", ".qbw", 0, "/d/book.qbw", false},
        // A wildcard mask never lends its ".*": the default extension instead.
        {"/d/book", "*.*", "qbw", osoExtensionDifferent, "/d/book.qbw", false},
        {"/d/book.odd", "*", "qbw", 0, "/d/book.odd.qbw", false},
        // The first pattern of several counts.
        {"/d/photo", "*.jpg;*.png", "jpg", 0, "/d/photo.jpg", false},
        // A hidden file's leading dot is no extension.
        {"/d/.profile", "*.qbw", "qbw", 0, "/d/.profile.qbw", false},
        // No default extension: untouched.
        {"/d/book", "*.qbw", "", 0, "/d/book", false},
    };
    for (const auto& c : cases) {
        TFcOpenSaveOptions options = c.before;
        EXPECT_EQ(ApplyDefaultExt(QString::fromUtf8(c.name), QString::fromUtf8(c.mask),
                                  QString::fromUtf8(c.defaultExt), registered, options),
                  QString::fromUtf8(c.result))
            << c.name << " " << c.mask;
        // The flag is checked after each call because ApplyDefaultExt sets or clears it in the
        // options passed by reference.
        EXPECT_EQ((options & osoExtensionDifferent) != 0, c.different) << c.name << " " << c.mask;
    }
}

// A window that records what the decision asked of it; the list shows the
// files of its folder by name.
class RecordingView final : public OpenSaveView {
public:
    QString Folder;
    QString NameText;
    bool NameSelected = false;
    QString Selection;
    QString Mask;
    QString UserFilter;
    QStringList Warnings;
    QStringList Questions;
    // The value Ask returns, so a case can accept or refuse a prompt.
    bool Answer = true;
    // Stays -1 until SelectAndFocusItem is called, so a test can tell that no item was focused.
    int Focused = -1;
    QString CurrentDir;
    // Every folder MoveToFolder was sent to, in order, while Folder keeps only the last.
    QStringList Moves;

    QString ListFolder() const override { return Folder; }
    void MoveToFolder(const QString& path) override
    {
        Folder = path;
        Moves << path;
    }
    void SetNameText(const QString& text) override { NameText = text; }
    void SelectNameText() override { NameSelected = true; }
    QString SelectedItemPath() const override { return Selection; }
    // Captions are the real entries of Folder, hidden ones included, sorted by name. ItemPath
    // indexes the same list, so a focused index refers to this order.
    QStringList ItemCaptions() const override
    {
        return QDir(Folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                      QDir::Name);
    }
    QString ItemPath(int index) const override
    {
        return Folder + QLatin1Char('/') + ItemCaptions().at(index);
    }
    void SelectAndFocusItem(int index) override { Focused = index; }
    QString SelectedMask() const override { return Mask; }
    void ApplyUserFilter(const QString& pattern) override { UserFilter = pattern; }
    void Warn(const QString& text) override { Warnings << text; }
    bool Ask(const QString& text, bool) override
    {
        Questions << text;
        return Answer;
    }
    void ChangeCurrentDirectory(const QString& path) override { CurrentDir = path; }
};

class OpenSaveDecision : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stops the test when no temporary folder could be made, since every path below is built
        // on it.
        ASSERT_TRUE(dir_.isValid());
        // cleanPath puts root_ in normalised form, so expected paths built from it can be compared
        // with the logic's results as plain strings.
        root_ = QDir::cleanPath(dir_.path());
        QDir().mkpath(root_ + "/a/b");
        view_.Folder = root_ + "/a/b";
    }
    // Creates an empty file at rel below root_ and returns its absolute path; the file closes when
    // f goes out of scope. EXPECT rather than ASSERT reports a failed open without leaving the
    // helper.
    QString File(const QString& rel)
    {
        QFile f(root_ + "/" + rel);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return QFileInfo(f).absoluteFilePath();
    }
    QTemporaryDir dir_;
    QString root_;
    RecordingView view_;
    // Declared after view_, so the view is constructed before the logic that is built from it.
    OpenSaveLogic logic_{view_};
};

TEST_F(OpenSaveDecision, APatternKeepsTheWindowOpenMovesToItsFolderAndFilters)
{
    QDir().mkpath(root_ + "/a/c");
    EXPECT_FALSE(logic_.CloseQuery("../c/*.txt"));
    EXPECT_EQ(view_.Folder, root_ + "/a/c");
    EXPECT_EQ(view_.UserFilter, "*.txt");
    EXPECT_EQ(view_.NameText, "*.txt");
    EXPECT_TRUE(view_.NameSelected);
    EXPECT_TRUE(logic_.Files().isEmpty());
    EXPECT_TRUE(view_.Warnings.isEmpty());
}

TEST_F(OpenSaveDecision, AFolderMovesTheViewAndKeepsTheWindowOpen)
{
    QDir().mkpath(root_ + "/a/b/deeper");
    EXPECT_FALSE(logic_.CloseQuery("deeper"));
    EXPECT_EQ(view_.Folder, root_ + "/a/b/deeper");
    EXPECT_TRUE(view_.NameSelected);
    EXPECT_TRUE(logic_.Files().isEmpty());
    // Moving into a folder leaves the current directory unchanged.
    EXPECT_TRUE(view_.CurrentDir.isEmpty());
}

TEST_F(OpenSaveDecision, TwoQuotedNamesBothBecomeAbsoluteAndTheCurrentFolderFollows)
{
    File("a/b/one.txt");
    File("a/two.txt");
    logic_.Options |= osoFileMustExist;
    EXPECT_TRUE(logic_.CloseQuery("\"one.txt\" \"../two.txt\""));
    EXPECT_EQ(logic_.Files(), QStringList({root_ + "/a/b/one.txt", root_ + "/a/two.txt"}));
    // On acceptance, the current directory follows the list folder unless osoNoChangeDir is set,
    // as the second call shows.
    EXPECT_EQ(view_.CurrentDir, root_ + "/a/b");
    logic_.Options |= osoNoChangeDir;
    view_.CurrentDir.clear();
    EXPECT_TRUE(logic_.CloseQuery("one.txt"));
    EXPECT_TRUE(view_.CurrentDir.isEmpty());
}

TEST_F(OpenSaveDecision, DotsGoUpAndTheNameLandsInTheParentWithTheChecks)
{
    File("a/report.qbw");
    logic_.DefaultExt = "qbw";
    view_.Mask = "*.qbw";
    logic_.Options |= osoFileMustExist;
    // "../report" is made absolute in a, the mask's .qbw is added, and the existence check then
    // finds a/report.qbw.
    EXPECT_TRUE(logic_.CloseQuery("../report"));
    EXPECT_EQ(logic_.Files(), QStringList{root_ + "/a/report.qbw"});
    EXPECT_EQ(view_.Moves, QStringList{root_ + "/a"});  // the view went to the name's folder
}

TEST_F(OpenSaveDecision, EachCheckRefusesWithItsMessageWordForWord)
{
    const QString present = File("a/b/present.txt");
    const QString locked = File("a/b/locked.txt");
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString missing = root_ + "/a/b/missing.txt";
    // Each row sets the options, the answer Ask will give and the one message expected. Existence
    // and read-only warnings quote the absolute path, and the create question quotes the name as
    // typed. An invalid name among several quotes the whole input.
    const struct {
        const char* input;
        TFcOpenSaveOptions options;
        bool answer;
        bool accepted;
        QString warning;
        QString question;
    } cases[] = {
        {"bad<name", 0, true, false, "bad<name\nThe above file name is invalid.", {}},
        {"\"ok.txt\" \"x|y\"", 0, true, false, "\"ok.txt\" \"x|y\"\nThe above file name is invalid.", {}},
        {"bad<name", osoNoValidate, true, true, {}, {}},
        {"missing.txt",
         osoFileMustExist,
         true,
         false,
         missing + "\nFile not found.\nPlease verify the correct file name was given.",
         {}},
        {"missing.txt",
         osoCreatePrompt,
         false,
         false,
         {},
         "missing.txt\nThis file does not exist.\n\nCreate the file?"},
        {"missing.txt",
         osoCreatePrompt,
         true,
         true,
         {},
         "missing.txt\nThis file does not exist.\n\nCreate the file?"},
        {"present.txt",
         osoOverwritePrompt,
         false,
         false,
         {},
         present + " already exists.\nDo you want to replace it?"},
        {"present.txt",
         osoOverwritePrompt,
         true,
         true,
         {},
         present + " already exists.\nDo you want to replace it?"},
        {"locked.txt",
         osoNoReadOnlyReturn | osoOverwritePrompt,
         true,
         false,
         locked + "\nThis file exists with Read Only attributes.\nPlease use a different file name.",
         {}},
        {"locked.txt",
         osoOverwritePrompt,
         true,
         true,
         {},
         locked + " already exists.\nDo you want to replace it?"},
        {"   ", 0, true, false, {}, {}},  // nothing typed: the window stays open
    };
    for (const auto& c : cases) {
        view_.Warnings.clear();
        view_.Questions.clear();
        view_.Answer = c.answer;
        // osoNoChangeDir is added to every row, so no accepted row calls ChangeCurrentDirectory.
        logic_.Options = c.options | osoNoChangeDir;
        EXPECT_EQ(logic_.CloseQuery(QString::fromUtf8(c.input)), c.accepted) << c.input;
        EXPECT_EQ(view_.Warnings, c.warning.isEmpty() ? QStringList() : QStringList{c.warning}) << c.input;
        EXPECT_EQ(view_.Questions, c.question.isEmpty() ? QStringList() : QStringList{c.question}) << c.input;
        // Files() is filled exactly when a case is accepted.
        EXPECT_EQ(logic_.Files().isEmpty(), !c.accepted) << c.input;
    }
}

// "PLAN.txt" matches one file exactly and wins. "plan.txt" matches both files only when case is
// ignored, so a warning asks for a choice and the view focuses item 1 of its captions.
TEST_F(OpenSaveDecision, AnExactNameWinsOverCaseVariantsWhichOtherwiseAskForAChoice)
{
    File("a/b/Plan.txt");
    File("a/b/PLAN.txt");
    logic_.Options |= osoNoChangeDir;
    // Exactly one of them: that file.
    EXPECT_TRUE(logic_.CloseQuery("PLAN.txt"));
    EXPECT_EQ(logic_.Files(), QStringList{root_ + "/a/b/PLAN.txt"});
    EXPECT_TRUE(view_.Warnings.isEmpty());
    // Neither exactly: the user must choose; the second match is shown.
    EXPECT_FALSE(logic_.CloseQuery("plan.txt"));
    EXPECT_EQ(
        view_.Warnings,
        QStringList{"More than one file has the name 'plan.txt'.\n\nChoose one from the list of files."});
    EXPECT_EQ(view_.Focused, 1);
    EXPECT_TRUE(logic_.Files().isEmpty());
    // One variant only: the file on disk as it is spelled.
    File("a/b/Single.txt");
    // With a single match ignoring case, the accepted path uses the spelling on disk, Single.txt.
    EXPECT_TRUE(logic_.CloseQuery("SINGLE.TXT"));
    EXPECT_EQ(logic_.Files(), QStringList{root_ + "/a/b/Single.txt"});
}

// A name in a folder that is not there is never matched against the list of
// the folder shown, which holds other files of that name.
TEST_F(OpenSaveDecision, ANameInAMissingFolderIsNotTakenFromTheListShown)
{
    File("a/b/Plan.txt");
    logic_.Options |= osoFileMustExist | osoNoChangeDir;
    // nowhere is not a folder, so plan.txt is not matched with Plan.txt in the list, and the
    // existence check fails on the absolute path instead.
    EXPECT_FALSE(logic_.CloseQuery("nowhere/plan.txt"));
    EXPECT_EQ(view_.Warnings,
              QStringList{root_
                          + "/a/b/nowhere/plan.txt\nFile not found.\n"
                            "Please verify the correct file name was given."});
    EXPECT_TRUE(logic_.Files().isEmpty());
}

TEST_F(OpenSaveDecision, AListSelectionIsTakenAsItIsAndLinksResolveUnlessAsked)
{
    const QString target = File("a/real.txt");
    // A symbolic link in the list folder points at a file one level up.
    QFile::link(target, root_ + "/a/b/link.txt");
    logic_.Options |= osoNoChangeDir;
    EXPECT_TRUE(logic_.CloseQuery("link.txt"));
    EXPECT_EQ(logic_.Files(), QStringList{target});
    // Resolving the link also moves the view to the target's folder, so the view is put back
    // before the next call.
    EXPECT_EQ(view_.Folder, root_ + "/a");  // the view follows the target
    view_.Folder = root_ + "/a/b";
    // With this option, the link's own path is returned.
    logic_.Options |= osoNoDereferenceLinks;
    EXPECT_TRUE(logic_.CloseQuery("link.txt"));
    EXPECT_EQ(logic_.Files(), QStringList{root_ + "/a/b/link.txt"});

    const QString chosen = File("a/b/chosen.txt");
    view_.Selection = chosen;
    // With ListSelection set, the view's selected path is taken as it is, so the default extension
    // qbw is not added.
    logic_.ListSelection = true;
    logic_.DefaultExt = "qbw";
    EXPECT_TRUE(logic_.CloseQuery("chosen.txt"));
    EXPECT_EQ(logic_.Files(), QStringList{chosen});  // no default extension on a picked file
}

}  // namespace
}  // namespace tw::controls::shell
