// The backup archive: what goes in, the order of the steps around it, and
// every way it can fail without losing anything.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "backupfixture.h"
#include "support/forwardingfs.h"
#include "settings/backuparchive.h"

namespace tw::settings::test {
namespace {

using Calls = std::vector<std::string>;

// Returns the entry names in the order archive::ListArchive reports them, so the tests below check
// that order as well as which names are present.
std::vector<std::string> EntryNames(const std::string& zip)
{
    std::vector<std::string> names;
    for (const auto& e : archive::ListArchive(zip))
        names.push_back(e.name);
    return names;
}

// All state comes from BackupFixture: the database folder db_, the backup folder target_, root_,
// the recording host_ and ui_, and helpers such as ArchivePath and FolderBytes. gtest builds a
// fresh fixture for each test.
class BackupTest : public BackupFixture {};

TEST_F(BackupTest, ArchiveHoldsExactlyTheFolderFilesByBaseName)
{
    // Taken before the backup so that two things can be checked afterwards: that the backup wrote
    // nothing into the database folder, and that the unpacked copy matches it byte for byte.
    const auto before = FolderBytes(db_);
    // Panel 2 is filled beforehand, so its emptiness at the end proves that the backup clears it.
    ui_.SetStatusText(2, "2.0 days");  // the length of the bar shown last
    DatabaseBackup backup(host_, ui_);
    // The button path. The host calls it makes, and their order, are checked at the end of this
    // test.
    ASSERT_EQ(backup.BackupAllClick(), BackupOutcome::Completed);

    EXPECT_EQ(backup.LastArchivePath(), ArchivePath());
    // The expected list is in byte order, so uppercase names sort before lowercase ones:
    // "ICharts.DBF" precedes "ICharts.dbt", and "Setup.INI" precedes "empty.txt". Each entry is a
    // bare file name with no folder part.
    EXPECT_EQ(EntryNames(ArchivePath()),
              (std::vector<std::string>{"ICharts.DBF", "ICharts.dbt", "ICharts.twi", "Setup.INI", "empty.txt",
                                        "params.dbf"}));
    // A single file means no temporary or partial archive was left beside the finished one.
    EXPECT_EQ(FolderBytes(target_).size(), 1u) << "nothing but the archive in the backup folder";
    EXPECT_EQ(FolderBytes(db_), before);

    // Another program unpacks it into the same bytes.
    const fs::path out = root_ / "unzipped";
    // A separate program, Python's zipfile module, unpacks the archive, so the archive must be a
    // standard zip and not only one that archive::ListArchive can read. The two paths go to the
    // shell unquoted, so this step holds only while they contain no spaces or shell characters.
    const std::string cmd =
        "/usr/bin/python3 -c \"import zipfile,sys; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])\" "
        + ArchivePath() + " " + out.string();
    // std::system returns 0 only when the command exits with 0. ASSERT stops the test before it
    // compares a partial extraction.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // before.at throws for any extracted name that was not in the database folder, so an
    // unexpected entry also fails the test.
    for (const auto& [name, bytes] : FolderBytes(out))
        EXPECT_EQ(bytes, before.at(name)) << name;

    // Order kept by the button path: the folder is stored first, chart updates are pushed before
    // the tables close, the lock is held only while the tables are closed, and the view is
    // refreshed last.
    EXPECT_EQ(host_.calls,
              (Calls{"StoreBackupFolder", "PushChartUpdates", "CloseAllTables", "TakeNetworkLock",
                     "ReleaseNetworkLock", "OpenAllTables", "RefreshBackupView"}));
    EXPECT_EQ(host_.storedFolder, target_.string());
    // The button path waits for the lock without a bound (-1). The exit path instead waits
    // kExitLockWaitMilliseconds.
    EXPECT_EQ(host_.lockWaits, std::vector<int>{-1});
    // On success no box is shown, panel 0 carries the outcome, and panels 1 and 2 are cleared.
    EXPECT_TRUE(ui_.Messages.empty());
    EXPECT_EQ(ui_.Status[0], "Backup completed");
    EXPECT_EQ(ui_.Status[1], "");
    EXPECT_EQ(ui_.Status[2], "") << "no length beside the outcome";
    // Panel 1 named each file as it was added. One file from the middle of the list, ICharts.dbt,
    // is looked for in the history.
    const auto& h = ui_.StatusHistory;
    EXPECT_NE(std::find(h.begin(), h.end(), std::pair<int, std::string>{1, "ICharts.dbt"}), h.end());
    // The busy flag and the hourglass are both given back after the backup.
    EXPECT_FALSE(host_.busy);
    EXPECT_FALSE(ui_.hourglass);
}

// A file kept beside the tables and a backup folder named with letters
// beyond ASCII, under whatever locale the program was started: the backup
// is made, read back and holds the name as the folder does.
TEST_F(BackupTest, NonAsciiNamesAreBackedUpUnderAnyProcessLocale)
{
    // Copies the locale name at construction and restores it in the destructor. This puts the
    // process locale back even when an assertion leaves the test early. The copy is needed because
    // the string that setlocale returns can be overwritten by the next setlocale call.
    struct LocaleKept {
        std::string saved = std::setlocale(LC_ALL, nullptr);
        ~LocaleKept() { std::setlocale(LC_ALL, saved.c_str()); }
    } const keep;
    const std::string plan = "Lageplan M\xc3\xbcller.bmp";  // Lageplan Müller.bmp
    WriteFile(db_ / plan, "BM picture");
    target_ = root_ / "Sicherung Stra\xc3\x9f" "e";  // Sicherung Straße
    fs::create_directories(target_);
    host_.backupFolder = target_.string();
    // A locale missing on the machine makes setlocale return null, and that round is skipped
    // instead of failing.
    for (const char* locale : {"C", "POSIX", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        if (!std::setlocale(LC_ALL, locale))
            continue;
        // Cleared so that the message streamed on failure belongs to this round only.
        ui_.Messages.clear();
        DatabaseBackup backup(host_, ui_);
        EXPECT_EQ(backup.BackupAllClick(), BackupOutcome::Completed)
            << (ui_.Messages.empty() ? "" : ui_.Messages[0].text);
        const std::vector<std::string> names = EntryNames(ArchivePath());
        // The entry name must equal the UTF-8 bytes of the file name exactly, whatever the current
        // locale.
        EXPECT_NE(std::find(names.begin(), names.end(), plan), names.end());
        // Removed so that each locale's round is checked against its own archive.
        fs::remove(ArchivePath());
    }
}

TEST_F(BackupTest, ASecondBackupInTheSameSecondReplacesTheFirst)
{
    DatabaseBackup backup(host_, ui_);
    // The same object backs up twice. The second run adds later.txt, which makes its archive
    // distinguishable from the first.
    ASSERT_EQ(backup.BackupDatabase(false), BackupOutcome::Completed);
    WriteFile(db_ / "later.txt", "added");
    ASSERT_EQ(backup.BackupDatabase(false), BackupOutcome::Completed);
    // One file holding 7 entries (the 6 original files plus later.txt) shows that the second
    // archive replaced the first instead of being written beside it.
    EXPECT_EQ(FolderBytes(target_).size(), 1u);
    EXPECT_EQ(EntryNames(ArchivePath()).size(), 7u);
}

// Each way the medium can let the backup down: the box, the earlier archive
// of that name and the database untouched, no temporary file, the tables open
// again once, BUDIR stored first, and never "Backup completed".
TEST_F(BackupTest, AFailingMediumLosesNothing)
{
    // The size of a whole archive, to fail inside it.
    std::uint64_t size = 0;
    {
        // The probe copies host_ and uses its own quiet UI and folder, so measuring the size
        // records nothing in host_, ui_ or target_.
        RecordingHost probe = host_;
        data::RecordingUserInterface quiet;
        probe.backupFolder = (root_ / "probe").string();
        fs::create_directory(probe.backupFolder);
        DatabaseBackup probeBackup(probe, quiet);
        ASSERT_EQ(probeBackup.BackupDatabase(true), BackupOutcome::Completed);
        size = fs::file_size(probeBackup.LastArchivePath());
    }
    // Above 4000 bytes, the fixed offsets 2000 and 1500 used below fall inside the archive.
    ASSERT_GT(size, 4000u);

    // capacity is the number of bytes the medium accepts before it reports full. damageAt is the
    // offset at which written data is damaged. UINT64_MAX means neither happens. removeFolder
    // deletes the backup folder before the run.
    struct Case {
        std::string name;
        std::uint64_t capacity = UINT64_MAX;
        std::uint64_t damageAt = UINT64_MAX;
        bool removeFolder = false;
    };
    // Offsets are worked from the measured size. For a size of 8000, "full in the middle" stops at
    // 4000 and "damaged last file" at 4000 + 2000 = 6000. size - 30 lands in the final 30 bytes,
    // which the case name places in the directory written after the file data.
    const std::vector<Case> cases = {
        {"full at once", 0},
        {"full after one byte", 1},
        {"full in the first table", 2000},
        {"full in the middle", size / 2},
        {"full in the directory", size - 30},
        {"damaged first table", UINT64_MAX, 1500},
        {"damaged last file", UINT64_MAX, size / 2 + size / 4},
        {"medium removed", UINT64_MAX, UINT64_MAX, true},
    };
    const auto database = FolderBytes(db_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty backup folder that holds only an earlier archive under
        // the same name, or from no folder at all.
        fs::remove_all(target_);
        fs::create_directory(target_);
        if (c.removeFolder)
            fs::remove(target_);
        else
            WriteFile(ArchivePath(), "the earlier archive");
        // Recordings are cleared so that the counts below cover this case only.
        host_.calls.clear();
        ui_.Messages.clear();
        ui_.StatusHistory.clear();

        BackupArchiveOptions options;
        // Every output the archive writer opens goes through a TestMedium with this case's limits.
        // c is captured by reference and stays alive for the whole loop body, where the backup
        // runs.
        options.openOutput = [&](const std::string& path) {
            return std::make_unique<TestMedium>(path, c.capacity, c.damageAt);
        };
        // Set again each round, so the check that panel 2 ends empty applies on failure too.
        ui_.SetStatusText(2, "2.0 days");
        DatabaseBackup backup(host_, ui_, options);
        EXPECT_EQ(backup.BackupAllClick(), BackupOutcome::Failed);

        // Each failure is told in exactly one box.
        ASSERT_EQ(ui_.Messages.size(), 1u) << ui_.MessagesText();
        EXPECT_EQ(ui_.Messages[0].text, "Check backup media selection");
        EXPECT_EQ(ui_.Messages[0].caption, "Backup failed");
        EXPECT_EQ(ui_.Messages[0].icon, data::MessageIcon::Stop);
        if (!c.removeFolder) {
            // The earlier archive keeps its bytes and is the only file present: nothing replaced
            // it and no temporary remains.
            EXPECT_EQ(FolderBytes(target_),
                      (std::map<std::string, std::string>{
                          {fs::path(ArchivePath()).filename().string(), "the earlier archive"}}));
        } else {
            EXPECT_FALSE(fs::exists(target_));
        }
        EXPECT_EQ(FolderBytes(db_), database);
        // The folder is stored before anything can fail.
        EXPECT_EQ(host_.calls.front(), "StoreBackupFolder");
        // Tables are reopened exactly once, and the main window is asked to close exactly once. A
        // refused lock never asks it to close.
        EXPECT_EQ(std::count(host_.calls.begin(), host_.calls.end(), "OpenAllTables"), 1);
        EXPECT_EQ(std::count(host_.calls.begin(), host_.calls.end(), "CloseMainWindow"), 1);
        // A count of zero means every closing of the tables was matched by a reopening.
        EXPECT_EQ(host_.tablesClosed, 0);
        EXPECT_FALSE(host_.lockHeld);
        // "Backup completed" must not appear in any panel at any moment, not only at the end.
        for (const auto& [panel, text] : ui_.StatusHistory)
            EXPECT_NE(text, "Backup completed");
        EXPECT_EQ(ui_.Status[0], "Backup failed");
        EXPECT_EQ(ui_.Status[2], "");
        EXPECT_FALSE(host_.busy);
        EXPECT_FALSE(ui_.hourglass);
    }
}

// The finished archive cannot be put in place under its name (a folder took
// the name meanwhile): the status bar says why, naming the archive, and no
// temporary is left beside it.
TEST_F(BackupTest, AnArchiveThatCannotBePutInPlaceSaysWhy)
{
    // A directory with content now sits at the archive's name, so renaming the finished archive
    // onto that name fails with EISDIR.
    fs::create_directories(fs::path(ArchivePath()) / "held");
    DatabaseBackup backup(host_, ui_);
    EXPECT_EQ(backup.BackupDatabase(true), BackupOutcome::Failed);
    ASSERT_EQ(ui_.Messages.size(), 1u) << ui_.MessagesText();
    EXPECT_EQ(ui_.Messages[0].text, "Check backup media selection");
    EXPECT_EQ(ui_.Status[0], "Backup failed");
    // Panel 1 names the archive and the C library's text for EISDIR. That text comes from
    // strerror, so it follows the library's wording.
    EXPECT_NE(ui_.Status[1].find(ArchivePath()), std::string::npos) << ui_.Status[1];
    EXPECT_NE(ui_.Status[1].find(std::strerror(EISDIR)), std::string::npos) << ui_.Status[1];
    // The blocking directory is left as it was.
    EXPECT_TRUE(fs::is_directory(fs::path(ArchivePath()) / "held"));
    // Only the blocking directory remains in the backup folder, so no temporary archive was left
    // behind.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(target_))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{fs::path(ArchivePath()).filename().string()});
}

// Runs as an ordinary user even when the tests run as root, for whom no
// folder is without rights.
TEST_F(BackupTest, AFolderWithoutRightsLosesNothing)
{
    WriteFile(ArchivePath(), "the earlier archive");
    // The folders get rwxr-xr-x and the files rwxr--r--, so a process under another user can still
    // reach and read the database.
    for (const fs::path& p : {root_, db_, target_})
        fs::permissions(p,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                            | fs::perms::others_read | fs::perms::others_exec);
    for (const auto& e : fs::directory_iterator(db_))
        fs::permissions(e.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    // Taken after the permission changes, because FolderBytes compares contents only.
    const auto database = FolderBytes(db_);
    // r-xr-xr-x: no user except root may create or rename files in the backup folder.
    fs::permissions(target_,
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                        | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // A child process does the work, because setuid cannot be undone and the test process must
    // keep its rights.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is changed first, because once the user id is no longer root the process can
        // no longer change its group. Exit code 10 marks a failed switch; 11 marks a wrong
        // outcome.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(10);
        // Expectations in the child cannot reach the parent's report, so the result is passed back
        // only through the exit code.
        const BackupOutcome outcome = DatabaseBackup(host_, ui_).BackupDatabase(true);
        const bool told = ui_.Messages.size() == 1 && ui_.Messages[0].text == "Check backup media selection";
        ::_exit(outcome == BackupOutcome::Failed && told ? 0 : 11);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Passes only on a normal exit with code 0. A signal, 10 or 11 fails the test, and the raw
    // status is printed.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Owner rights are restored so the folder can be listed here and removed by the fixture.
    fs::permissions(target_, fs::perms::owner_all);
    EXPECT_EQ(FolderBytes(target_).size(), 1u);
    EXPECT_EQ(ReadFile(ArchivePath()), "the earlier archive");
    EXPECT_EQ(FolderBytes(db_), database);
}

TEST_F(BackupTest, AtExitNothingIsPushedClosedOrReopenedAndTheLockWaitIsBounded)
{
    DatabaseBackup backup(host_, ui_);
    ASSERT_EQ(backup.BackupDatabase(true), BackupOutcome::Completed);
    // At exit only the lock and the view refresh are called: nothing is pushed, closed or
    // reopened.
    EXPECT_EQ(host_.calls, (Calls{"TakeNetworkLock", "ReleaseNetworkLock", "RefreshBackupView"}));
    // The exit path waits for the lock once, bounded by kExitLockWaitMilliseconds.
    EXPECT_EQ(host_.lockWaits, std::vector<int>{kExitLockWaitMilliseconds});

    // A failure at exit is told once and the program is not asked to close again.
    host_.calls.clear();
    BackupArchiveOptions full;
    full.openOutput = [](const std::string& path) {
        // A medium that takes 100 bytes is full long before an archive of more than 4000 bytes is
        // written.
        return std::make_unique<TestMedium>(path, 100, UINT64_MAX);
    };
    EXPECT_EQ(DatabaseBackup(host_, ui_, full).BackupDatabase(true), BackupOutcome::Failed);
    EXPECT_EQ(ui_.Messages.size(), 1u) << ui_.MessagesText();
    EXPECT_EQ(host_.calls, (Calls{"TakeNetworkLock", "ReleaseNetworkLock", "RefreshBackupView"}));
}

TEST_F(BackupTest, ALockThatIsNotHadSkipsTheBackupWithAMessage)
{
    // With the lock refused on every try, both paths are expected to fail with the same box.
    host_.refuseLock = true;
    for (bool atExit : {true, false}) {
        SCOPED_TRACE(atExit);
        ui_.Messages.clear();
        EXPECT_EQ(DatabaseBackup(host_, ui_).BackupDatabase(atExit), BackupOutcome::Failed);
        ASSERT_EQ(ui_.Messages.size(), 1u) << ui_.MessagesText();
        EXPECT_EQ(ui_.Messages[0].text,
                  "Another workstation kept the database locked, so no backup was made.");
        // No archive is started while the lock is missing.
        EXPECT_TRUE(FolderBytes(target_).empty());
        EXPECT_EQ(host_.tablesClosed, 0);
        EXPECT_FALSE(host_.busy);
    }
    // host_.calls is not cleared between the two rounds, so this count of zero covers both paths.
    EXPECT_EQ(std::count(host_.calls.begin(), host_.calls.end(), "CloseMainWindow"), 0);
}

TEST_F(BackupTest, AFailingPushCloseOrFolderStoreIsToldAndEverythingRestored)
{
    // failOn names the host step made to fail; outcome and calls are what the backup then must
    // give.
    struct Case {
        std::string failOn;
        BackupOutcome outcome;
        Calls calls;
    };
    // A failing push stops before the tables are closed. A failing close still reopens the tables.
    // A failing StoreBackupFolder is told, but the backup still completes.
    const std::vector<Case> cases = {
        {"PushChartUpdates",
         BackupOutcome::Failed,
         {"StoreBackupFolder", "PushChartUpdates", "RefreshBackupView"}},
        {"CloseAllTables",
         BackupOutcome::Failed,
         {"StoreBackupFolder", "PushChartUpdates", "CloseAllTables", "OpenAllTables", "RefreshBackupView"}},
        {"StoreBackupFolder",
         BackupOutcome::Completed,
         {"StoreBackupFolder", "PushChartUpdates", "CloseAllTables", "TakeNetworkLock", "ReleaseNetworkLock",
          "OpenAllTables", "RefreshBackupView"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failOn);
        host_.calls.clear();
        // Reset in case an earlier case left the close counter nonzero.
        host_.tablesClosed = 0;
        host_.failOn = c.failOn;
        ui_.Messages.clear();
        EXPECT_EQ(DatabaseBackup(host_, ui_).BackupAllClick(), c.outcome);
        EXPECT_EQ(host_.calls, c.calls);
        ASSERT_EQ(ui_.Messages.size(), 1u) << ui_.MessagesText();
        // The box text is the failing step's name followed by " failed".
        EXPECT_EQ(ui_.Messages[0].text, c.failOn + " failed");
        EXPECT_EQ(ui_.Messages[0].caption, "Backup failed");
        EXPECT_FALSE(host_.busy);
        EXPECT_FALSE(ui_.hourglass);
    }
}

TEST_F(BackupTest, SkipAbandonsTheArchiveAndKeepsTheEarlierOne)
{
    WriteFile(ArchivePath(), "the earlier archive");
    host_.continueFor = 2;
    ui_.SetStatusText(2, "2.0 days");
    // A skip shows no box, leaves the earlier archive and its bytes in place, writes "Backup
    // skipped" to panel 0, clears panel 2 and gives back the lock.
    EXPECT_EQ(DatabaseBackup(host_, ui_).BackupDatabase(true), BackupOutcome::Skipped);
    EXPECT_TRUE(ui_.Messages.empty());
    EXPECT_EQ(FolderBytes(target_).size(), 1u);
    EXPECT_EQ(ReadFile(ArchivePath()), "the earlier archive");
    EXPECT_EQ(ui_.Status[0], "Backup skipped");
    EXPECT_EQ(ui_.Status[2], "");
    EXPECT_FALSE(host_.lockHeld);
}

TEST_F(BackupTest, NoBackupFolderIsAMediumFailure)
{
    host_.backupFolder.clear();
    // An empty backup folder setting fails with the same box as a bad medium.
    EXPECT_EQ(DatabaseBackup(host_, ui_).BackupDatabase(true), BackupOutcome::Failed);
    ASSERT_EQ(ui_.Messages.size(), 1u) << ui_.MessagesText();
    EXPECT_EQ(ui_.Messages[0].text, "Check backup media selection");
}

// The backup folder removed while the program runs: the backup, from the
// button and at exit, goes to the installation's backup folder, made again;
// where that cannot be had either, the backup fails as on a medium taken
// out, and never falls to the top of the drive.
TEST_F(BackupTest, AFolderRemovedWhileRunningFallsBackToTheInstallationsBackups)
{
    struct Case {
        const char* name;
        bool atExit;
        bool installFolderCanBeMade;
    };
    const Case cases[] = {
        {"at exit", true, true},
        {"from the button", false, true},
        {"at exit, no installation folder to be had", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path chosen = root_ / (std::string("chosen ") + c.name);
        fs::create_directories(chosen);
        host_.backupFolder = chosen.string();
        const fs::path install = root_ / (std::string("install ") + c.name);
        // A regular file at the installation path means the Backups folder cannot be created
        // beneath it.
        if (!c.installFolderCanBeMade)
            WriteFile(install, "a file where the folder would go");
        host_.installBackupFolder = (install / "Backups").string();
        // The chosen folder is removed only after it has been stored as the backup folder.
        fs::remove_all(chosen);  // by the user, while the program runs
        ui_.Messages.clear();

        DatabaseBackup backup(host_, ui_);
        const BackupOutcome outcome = c.atExit ? backup.BackupDatabase(true) : backup.BackupAllClick();
        // On failure the last path may be empty. Its parent is then empty too, so this check holds
        // on both branches.
        EXPECT_NE(fs::path(backup.LastArchivePath()).parent_path(), fs::path("/"));
        if (c.installFolderCanBeMade) {
            EXPECT_EQ(outcome, BackupOutcome::Completed) << ui_.MessagesText();
            EXPECT_TRUE(ui_.Messages.empty()) << ui_.MessagesText();
            EXPECT_EQ(fs::path(backup.LastArchivePath()).parent_path(), install / "Backups");
            // Six entries: the whole database folder.
            EXPECT_EQ(archive::ListArchive(backup.LastArchivePath()).size(), 6u);
        } else {
            EXPECT_EQ(outcome, BackupOutcome::Failed);
            ASSERT_EQ(ui_.Messages.size(), 1u) << ui_.MessagesText();
            EXPECT_EQ(ui_.Messages[0].text, "Check backup media selection");
        }
        // The fallback writes elsewhere; it never recreates the folder the user removed.
        EXPECT_FALSE(fs::exists(chosen)) << "made again where the user removed it";
    }
}

// A file of the database folder that becomes a link after the folder was
// listed (here while the first table is copied): the backup never reads
// through it, and what it holds of the folder is whole.
TEST_F(BackupTest, AFileTurnedIntoALinkWhileTheBackupRunsIsNotReadThrough)
{
    // Lies outside the database folder, so its text found in the archive would show a link had
    // been followed.
    const fs::path secret = root_ / "secret.txt";
    WriteFile(secret, "not a file of the schedule");
    // Forwards every open to ForwardingFs. Before the first open only, it replaces Setup.INI with
    // a symbolic link to secret, after the folder listing has already named Setup.INI.
    class LinkPlanter : public tw::testing::ForwardingFs {
    public:
        LinkPlanter(fs::path planted, fs::path target) : planted_(std::move(planted)), target_(std::move(target)) {}
        std::unique_ptr<db::File> open(const std::string& p, db::OpenMode m) override
        {
            if (!done_) {
                done_ = true;
                fs::remove(planted_);
                fs::create_symlink(target_, planted_);
            }
            return ForwardingFs::open(p, m);
        }

    private:
        fs::path planted_, target_;
        // Makes the swap happen a single time.
        bool done_ = false;
    } planter(db_ / "Setup.INI", secret);
    // Installed for the backup only, and reset before any ASSERT, so a failing assertion cannot
    // leave it active for later tests.
    db::SetFileSystem(&planter);
    DatabaseBackup backup(host_, ui_);
    const BackupOutcome outcome = backup.BackupAllClick();
    db::SetFileSystem(nullptr);

    ASSERT_EQ(outcome, BackupOutcome::Completed) << ui_.MessagesText();
    // Setup.INI is left out instead of being read through the link; the other five files are
    // present and whole.
    EXPECT_EQ(EntryNames(ArchivePath()),
              (std::vector<std::string>{"ICharts.DBF", "ICharts.dbt", "ICharts.twi", "empty.txt", "params.dbf"}));
    const fs::path out = root_ / "expanded";
    fs::create_directories(out);
    archive::ExpandArchive(ArchivePath(), out.string());
    for (const auto& [name, bytes] : FolderBytes(out))
        EXPECT_NE(bytes, "not a file of the schedule") << name;
}

// A snapshot that fails gives the network lock back once, before its error
// is reported, and leaves no archive.
TEST_F(BackupTest, AFailedSnapshotReleasesTheLockOnce)
{
    // A database folder holding a file with the table extension but bytes that are not a table.
    fs::create_directories(root_ / "damaged");
    WriteFile(root_ / "damaged" / "Broken.DBF", "this is not a table");
    const struct {
        const char* name;
        fs::path folder;
    } cases[] = {
        {"a database folder that is not there", root_ / "missing"},
        {"a table the engine refuses", root_ / "damaged"},
    };
    for (const auto& c : cases) {
        int taken = 0, released = 0;
        // Both callbacks count, and releaseLock checks on every call that it follows exactly one
        // take.
        BackupArchiveCalls calls;
        calls.takeLock = [&] {
            ++taken;
            return true;
        };
        calls.releaseLock = [&] {
            // With one take, released must be 0 here. A second release, or a release before any
            // take, fails.
            EXPECT_EQ(released, taken - 1) << c.name;
            ++released;
        };
        // WriteBackupArchive throws SnapshotError for both folders after the lock has been
        // released.
        EXPECT_THROW(WriteBackupArchive(c.folder.string(), ArchivePath(), calls), SnapshotError) << c.name;
        EXPECT_EQ(taken, 1) << c.name;
        EXPECT_EQ(released, 1) << c.name;
        // No archive or partial archive is left at the target path.
        EXPECT_FALSE(fs::exists(ArchivePath())) << c.name;
    }
}

}  // namespace
}  // namespace tw::settings::test
