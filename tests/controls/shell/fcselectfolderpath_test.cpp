// The folder window's status path shortened to widths, one character a unit
// so that every step shows.

#include "controls/shell/fcselectfolderpath.h"

#include <gtest/gtest.h>

namespace tw::controls::shell {
namespace {

// Measures a text's width as its count of characters, so each unit of width given to
// ShortenFolderPath is one character and every dropped folder shows as a change in length.
int Chars(const QString& text)
{
    return static_cast<int>(text.size());
}

// The 19-character path fits whole at 19. At 18 the first folder becomes "...", and at 17 "ann"
// goes too, leaving the 14 characters of "/.../jobs/2024". Below 8 even the leading ".../" goes,
// but the name is never cut, even at width 0.
TEST(SelectFolderPathTest, EachStepDropsOneFolderUntilOnlyTheNameIsLeft)
{
    const QString path = QStringLiteral("/home/ann/jobs/2024");
    const struct {
        int width;
        const char* expected;
    } cases[] = {
        {100, "/home/ann/jobs/2024"},
        {19, "/home/ann/jobs/2024"},
        {18, "/.../ann/jobs/2024"},
        {17, "/.../jobs/2024"},
        {14, "/.../jobs/2024"},
        {13, "/.../2024"},
        {9, "/.../2024"},
        {8, ".../2024"},
        {7, "2024"},
        {0, "2024"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortenFolderPath(path, c.width, Chars), QString::fromUtf8(c.expected))
            << "width " << c.width;
}

TEST(SelectFolderPathTest, ShortPathsAndTheRoot)
{
    const struct {
        const char* path;
        int width;
        const char* expected;
    } cases[] = {
        {"/jobs", 4, "jobs"},  // a lone "/" goes at once
        {"/home/jobs", 9, "/.../jobs"},
        {"/home/jobs", 8, ".../jobs"},
        {"/", 0, "/"},
        {"/a folder with spaces/x", 10, "/.../x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortenFolderPath(QString::fromUtf8(c.path), c.width, Chars), QString::fromUtf8(c.expected))
            << c.path << " at " << c.width;
}

}  // namespace
}  // namespace tw::controls::shell
