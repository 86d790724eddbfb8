// What a shell view may rename: nothing that is or holds the home folder,
// nothing that is or holds a database folder, no table beside the schedule,
// no folder of the system's; every other folder and file, under whatever
// spelling the path comes.
#include "controls/shell/fcrenamerule.h"

#include "controls/shell/fcshellnamespace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tw::controls::shell {
namespace {

TEST(RenameRule, HomeAndDatabaseFoldersAndWhatHoldsThemKeepTheirNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = dir.path();
    for (const char* folder : {"users/me/Documents", "data/schedule/Backups", "data/schedule2", "elsewhere"})
        ASSERT_TRUE(QDir(top).mkpath(folder));
    QFile table(top + "/data/schedule/ICharts.DBF");
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.close();
    ASSERT_TRUE(QFile::link(top + "/users/me", top + "/link-to-home"));
    ASSERT_TRUE(QFile::link(top + "/data/schedule", top + "/link-to-schedule"));
    const QString home = top + "/users/me";
    const QStringList kept{top + "/data/schedule", top + "/gone"};

    enum Outcome { Free, Home, Holds, Beside };
    const struct {
        const char* path;
        Outcome outcome;
    } cases[] = {
        {"/users/me", Home},
        {"/users/me/", Home},
        {"/users", Home},
        {"/link-to-home", Home},  // the link's target is the home folder
        {"/users/me/Documents", Free},
        {"/data/schedule", Holds},
        {"/data", Holds},
        {"/link-to-schedule", Holds},
        {"/data/./schedule/../schedule", Holds},
        {"/data/schedule/ICharts.DBF", Beside},
        {"/data/schedule/Backups", Free},  // a folder of the user's within the schedule's
        {"/data/schedule2", Free},         // a name that only begins like a kept one
        {"/gone", Holds},                  // not on disk, still a database folder
        {"/elsewhere", Free},
    };
    for (const auto& c : cases) {
        const QString path = top + c.path;
        const QString why = RenameRefusal(path, home, kept);
        const QString shown = QDir::toNativeSeparators(path);
        switch (c.outcome) {
        case Free: EXPECT_EQ(why, "") << c.path; break;
        case Home: EXPECT_EQ(why, "\"" + shown + "\" is or holds your home folder and keeps its name.") << c.path; break;
        case Holds:
            EXPECT_EQ(why, "\"" + shown + "\" holds the schedule's tables and keeps its name.") << c.path;
            break;
        case Beside:
            EXPECT_EQ(why, "\"" + shown + "\" lies with the schedule's tables and keeps its name.") << c.path;
            break;
        }
    }
    // Without a home folder or kept folders nothing is held back.
    EXPECT_EQ(RenameRefusal(top + "/users/me", {}, {}), "");
    EXPECT_EQ(RenameRefusal({}, home, kept), "");
}

TEST(RenameRule, TheSystemsFoldersKeepTheirNames)
{
    for (const char* path : {"/", "/usr", "/home", "/tmp", "/etc/ssh", "/usr/share/doc", "/proc/self", "/bin"})
        EXPECT_TRUE(IsSystemFolder(QString::fromLatin1(path))) << path;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(IsSystemFolder(dir.path()));
    EXPECT_FALSE(IsSystemFolder(dir.path() + "/plain"));
    EXPECT_EQ(ShellRenameRefusal("/usr"), "\"/usr\" is a system folder and keeps its name.");
}

// The views ask one rule: the homes (the system's and the namespace's), the
// program's folders as it names them at the time, the system's folders.
TEST(RenameRule, TheProgramsFoldersAreAskedAtEachRename)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = QDir(dir.path()).canonicalPath();
    for (const char* folder : {"home", "data", "plain"})
        ASSERT_TRUE(QDir(top).mkpath(folder));
    const NamespaceEnvironment saved = CurrentNamespaceEnvironment();
    NamespaceEnvironment env = saved;
    env.home = top + "/home";
    SetNamespaceEnvironment(env);
    QStringList kept;
    SetProgramFoldersSource([&] { return kept; });
    EXPECT_EQ(ShellRenameRefusal(top + "/data"), "");
    kept << top + "/data";
    EXPECT_EQ(ShellRenameRefusal(top + "/data"),
              "\"" + QDir::toNativeSeparators(top + "/data") + "\" holds the schedule's tables and keeps its name.");
    EXPECT_EQ(ShellRenameRefusal(top + "/home"),
              "\"" + QDir::toNativeSeparators(top + "/home") + "\" is or holds your home folder and keeps its name.");
    EXPECT_EQ(ShellRenameRefusal(QDir::homePath()).isEmpty(), false);
    EXPECT_EQ(ShellRenameRefusal(top + "/plain"), "");
    EXPECT_EQ(ShellRenameRefusal({}), "");
    SetProgramFoldersSource({});
    SetNamespaceEnvironment(saved);
    EXPECT_EQ(ProgramFolders(), QStringList());
}

}  // namespace
}  // namespace tw::controls::shell
