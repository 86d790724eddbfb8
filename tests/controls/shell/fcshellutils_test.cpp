// Positional formatting, command-line splitting, string helpers and
// shortcuts.

#include "shellfixture.h"

#include "controls/shell/fcshellutils.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace tw::controls::shell {
namespace {

// Each number after % picks an argument by its position, whatever the order in the text, and one
// argument may be used many times. %10 reads both digits and takes the tenth argument. %% gives
// one percent sign, %n a line break, and %0 drops the rest of the text. A position past the last
// argument gives an empty string, not an exception.
TEST(FormatStrPosTest, InsertsByPosition)
{
    // Each case carries a name that is streamed into the failure message, so a failing row can be
    // told apart from the others.
    struct Case {
        const char* name;
        QString format;
        QStringList args;
        QString expected;
    } cases[] = {
        {"in order",
         QStringLiteral("%1 and %2"),
         {QStringLiteral("a"), QStringLiteral("b")},
         QStringLiteral("a and b")},
        {"swapped",
         QStringLiteral("%2 before %1"),
         {QStringLiteral("a"), QStringLiteral("b")},
         QStringLiteral("b before a")},
        {"repeated", QStringLiteral("%1%1"), {QStringLiteral("x")}, QStringLiteral("xx")},
        {"two digits",
         QStringLiteral("%10!"),
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"},
         QStringLiteral("ten!")},
        {"percent sign", QStringLiteral("100%% of %1"), {QStringLiteral("it")}, QStringLiteral("100% of it")},
        {"line break", QStringLiteral("a%nb"), {}, QStringLiteral("a\nb")},
        {"%0 ends the text", QStringLiteral("kept%0dropped"), {}, QStringLiteral("kept")},
        {"a missing argument fails", QStringLiteral("%3"), {QStringLiteral("a")}, QString()},
        {"the folder message",
         QStringLiteral("Unable to create the folder '%2'\n\n%1"),
         {QStringLiteral("Permission denied"), QStringLiteral("New Folder")},
         QStringLiteral("Unable to create the folder 'New Folder'\n\nPermission denied")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatStrPos(c.format, c.args), c.expected) << c.name;
}

// At most 50 substitution strings are accepted: %50 with fifty arguments takes the last one, while
// 51 arguments throw std::runtime_error even though only %1 is used. An empty format with sixty
// arguments returns empty without throwing, so that case is settled before the count is checked.
TEST(FormatStrPosTest, TooManySubstitutionStrings)
{
    QStringList fifty, fiftyOne, sixty;
    // One loop fills three lists at once, with 50, 51 and 60 entries.
    for (int i = 0; i < 60; ++i) {
        if (i < 50)
            fifty << QStringLiteral("x");
        if (i < 51)
            fiftyOne << QStringLiteral("x");
        sixty << QStringLiteral("x");
    }
    EXPECT_EQ(FormatStrPos(QStringLiteral("%50"), fifty), QStringLiteral("x"));
    // If no exception is thrown, FAIL ends the test with a message naming the limit that was
    // passed.
    try {
        FormatStrPos(QStringLiteral("%1"), fiftyOne);
        FAIL() << "51 arguments were accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "FormatStrPos: Too many substitution strings");
    }
    EXPECT_EQ(FormatStrPos(QString(), sixty), QString());  // an empty format first
}

// Blanks and tabs separate arguments and double quotes group words, but a quote also ends the word
// before it, so ab"cd"ef gives three arguments. A quote that is never closed runs to the end of
// the line. Inside quotes the leading blanks are kept and the trailing ones trimmed, and an empty
// pair of quotes adds no argument at all.
TEST(CommandLineTest, SplitsAsTheShellWould)
{
    struct Case {
        const char* name;
        QString line;
        QStringList expected;
    } cases[] = {
        {"words and a quoted pair", QStringLiteral("a \"b c\" d"), {"a", "b c", "d"}},
        {"only two quotes", QStringLiteral("\"\""), {}},
        {"empty", QString(), {}},
        {"tabs and blanks between", QStringLiteral(" \t a\t\tb  "), {"a", "b"}},
        {"a quote inside a word splits it", QStringLiteral("ab\"cd\"ef"), {"ab", "cd", "ef"}},
        {"an unclosed quote runs to the end", QStringLiteral("x \"y z  "), {"x", "y z"}},
        {"blanks at a quoted argument's end are trimmed", QStringLiteral("\"  p q  \""), {"  p q"}},
        {"non-ASCII",
         QStringLiteral("\"C:/Bücher/ü ö\" 日本"),
         {QStringLiteral("C:/Bücher/ü ö"), QStringLiteral("日本")}},
    };
    for (const Case& c : cases) {
        QStringList got;
        // The result is written to the list passed by reference.
        ParametizeCmdLineDB(c.line, got);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(StringHelpersTest, TrailingCharAndTrim)
{
    // An empty string gets no trailing character, and a string that already ends with it is left
    // as it is.
    EXPECT_EQ(EnsureTrailingCharDB(QString(), QLatin1Char('/')), QString());
    EXPECT_EQ(EnsureTrailingCharDB(QStringLiteral("a"), QLatin1Char('/')), QStringLiteral("a/"));
    EXPECT_EQ(EnsureTrailingCharDB(QStringLiteral("a/"), QLatin1Char('/')), QStringLiteral("a/"));
    // Tabs, carriage returns and line feeds are trimmed as well as spaces; a string of blanks
    // alone becomes empty.
    EXPECT_EQ(TrimRightDB(QStringLiteral("ab \t\r\n")), QStringLiteral("ab"));
    EXPECT_EQ(TrimRightDB(QStringLiteral(" ")), QString());
    QString dest;
    int index = 1;
    const QString s = QStringLiteral("😀x");
    // Starting at index 1 on "😀x", the whole emoji, two UTF-16 units, is copied and index moves by
    // two to 3, which is the place of x when counting from 1.
    CopyCharDB(index, s, dest);
    EXPECT_EQ(dest, QStringLiteral("😀"));
    EXPECT_EQ(index, 3);
}

// Takes root_ and MakeFile from the ShellTree fixture.
class ShortcutTest : public testing::ShellTree {};

// A disk that fills while a desktop link is written: the call fails and no
// link cut short is left to be resolved to the wrong place.
TEST_F(ShortcutTest, ADesktopLinkTheDiskCutsShortFailsAndLeavesNothing)
{
    TLinkData data;
    data.PathName = MakeFile(QStringLiteral("data/company.dbf"));
    const QString desktopLink = root_ + QStringLiteral("/Company.desktop");
    ShResult result = S_OK_;
    {
        // The size limit lives only for this block, so the checks below run without it.
        const tw::testing::FileSizeLimit full(40);
        result = CreateShortcut(desktopLink, data);
    }
    // The write was cut short, so the call must report failure rather than success.
    EXPECT_TRUE(Failed(result));
    EXPECT_FALSE(QFileInfo::exists(desktopLink));
    // Hidden files are listed as well, so any leftover file whose name starts with Company would
    // be found.
    EXPECT_EQ(QDir(root_).entryList({QStringLiteral("Company*")}, QDir::Files | QDir::Hidden), QStringList{});
}

TEST_F(ShortcutTest, SymbolicLinksAndDesktopLinksRoundTrip)
{
    const QString target = MakeFile(QStringLiteral("data/company.dbf"));
    TLinkData data;
    data.PathName = target;
    // Only these three options are set; the link should carry the description, the icon and the
    // working folder.
    data.Options = ldoUseDesc | ldoUseIcon | ldoUseWorkDir;
    data.Description = QStringLiteral("The company file");
    data.IconLocation = QStringLiteral("x-office-database");
    data.WorkingDirectory = root_ + QStringLiteral("/data");
    const QString desktopLink = root_ + QStringLiteral("/Company.desktop");
    ASSERT_EQ(CreateShortcut(desktopLink, data), S_OK_);
    TLinkData back;
    // Passing true here asks for the item ID list, which is checked at the end of this block.
    ASSERT_EQ(ResolveShortcut(desktopLink, back, true), S_OK_);
    EXPECT_EQ(back.PathName, target);
    EXPECT_EQ(back.Description, data.Description);
    EXPECT_EQ(back.IconLocation, data.IconLocation);
    EXPECT_EQ(back.WorkingDirectory, data.WorkingDirectory);
    // Resolving gives kAllLinkDataOptions, not just the three flags set above.
    EXPECT_EQ(back.Options, kAllLinkDataOptions);
    EXPECT_EQ(ShellGetPathFromIdList(back.IdList.get()), target);

    const QString symlink = root_ + QStringLiteral("/company link");
    // The quick shortcut is a symbolic link straight to the target file.
    ASSERT_EQ(CreateQuickShortcut(symlink, target), S_OK_);
    TLinkData viaLink;
    ASSERT_EQ(ResolveShortcut(symlink, viaLink, false), S_OK_);
    EXPECT_EQ(viaLink.PathName, target);
    // Resolved with false, the link comes back without an item ID list.
    EXPECT_EQ(viaLink.IdList, nullptr);
    EXPECT_TRUE(Failed(CreateQuickShortcut(symlink, target)));  // exists already
    TLinkData none;
    EXPECT_TRUE(Failed(ResolveShortcut(root_ + QStringLiteral("/missing"), none, false)));
    // A file that exists but is neither a desktop link nor a symbolic link fails to resolve.
    EXPECT_TRUE(Failed(ResolveShortcut(target, none, false)));  // a plain file is no shortcut
    QString clsid;
    // No class ID is found for .txt.
    EXPECT_FALSE(FcClsidFromFileType(QStringLiteral(".txt"), clsid));
}

}  // namespace
}  // namespace tw::controls::shell
