/*
 * Tests a watcher that reports folder-name changes as events posted to a target object, each event
 * carrying the index of the slot whose watch fired. Each test adds folders with AddChangeHandle,
 * which fills in a slot index, then changes the disk and pumps the event loop until the Recorder
 * has seen the event or a bound runs out. Slots are handed out lowest-free-first, counted by
 * UsedSlots, and freed by RemoveChangeHandle, RemoveAllChangeHandles, deleting the watched folder,
 * or destroying the watcher. The fixture's temporary directory keeps every test's folders apart.
 */
#include "controls/shell/fcchangethread.h"

#include "shellfixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace tw::controls::shell {
namespace {

// Collects the slot index of every change event sent to it, in arrival order. It accepts those
// events by returning true and leaves all other events to QObject.
class Recorder : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == ChangeNotifyEventType()) {
            received.push_back(static_cast<TChangeNotifyEvent*>(e)->Slot());
            return true;
        }
        return QObject::event(e);
    }
    std::vector<int> received;
};

// Runs the event loop until done() or a generous bound; what is asserted is
// the outcome, not how long it took.
bool SpinUntil(const std::function<bool()>& done, int boundMs = 5000)
{
    // The loop handles events in 20 ms slices and checks done() after each one. The last check
    // after the deadline still counts a condition that turned true at the very end.
    QDeadlineTimer deadline(boundMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (done())
            return true;
    }
    return done();
}

// Lets anything in flight arrive.
void Settle()
{
    // The predicate is never true, so this always runs the full 300 ms. Tests call it before
    // asserting that nothing more has arrived.
    SpinUntil([] { return false; }, 300);
}

int OpenFdCount()
{
    // Counts the entries under /proc/self/fd, so it only gives a real count where that directory
    // exists. The destruction test uses it to see whether open descriptors are released.
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

class ChangeThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object must exist before the watcher posts anything or the loop is
        // pumped.
        testing::CoreApplication();
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path();
    }
    QString MakeDir(const QString& name)
    {
        const QString path = root_ + QLatin1Char('/') + name;
        QDir().mkpath(path);
        return path;
    }
    static void Touch(const QString& path)
    {
        QFile file(path);
        // Opening write-only creates an empty file. A failed ASSERT here returns only from this
        // helper, not from the test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir dir_;
    QString root_;
    Recorder recorder_;
};

TEST_F(ChangeThread, ReportsNameChangesByKindToTheSlotThatWatchesThem)
{
    TChangeHandlerThread watcher(&recorder_, ChangeNotifyEventType());
    const QString dirs = MakeDir(QStringLiteral("dirs"));
    const QString files = MakeDir(QStringLiteral("files"));
    int dirsSlot = -1;
    int filesSlot = -1;
    // Slots are numbered from 0 in the order the watches are added, as the two checks below show.
    ASSERT_TRUE(watcher.AddChangeHandle(dirs, FILE_NOTIFY_CHANGE_DIR_NAME, true, dirsSlot));
    ASSERT_TRUE(watcher.AddChangeHandle(files, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME, false,
                                        filesSlot));
    EXPECT_EQ(dirsSlot, 0);
    EXPECT_EQ(filesSlot, 1);

    // A file in a folder watched for folder names only says nothing.
    Touch(dirs + QStringLiteral("/a.txt"));
    // Waits out the full delay so that an unwanted message has time to arrive before the check.
    Settle();
    EXPECT_TRUE(recorder_.received.empty());

    QDir().mkdir(dirs + QStringLiteral("/sub"));
    ASSERT_TRUE(SpinUntil([&] { return !recorder_.received.empty(); }));
    EXPECT_EQ(recorder_.received.front(), dirsSlot);

    recorder_.received.clear();
    Touch(files + QStringLiteral("/b.dbf"));
    ASSERT_TRUE(SpinUntil([&] { return !recorder_.received.empty(); }));
    EXPECT_EQ(recorder_.received.front(), filesSlot);

    recorder_.received.clear();
    // A rename counts as a file-name change, so it reaches the files slot as well.
    QFile::rename(files + QStringLiteral("/b.dbf"), files + QStringLiteral("/c.dbf"));
    ASSERT_TRUE(SpinUntil([&] { return !recorder_.received.empty(); }));
    EXPECT_EQ(recorder_.received.front(), filesSlot);
}

TEST_F(ChangeThread, EmptyOrMissingPathsAreRefused)
{
    TChangeHandlerThread watcher(&recorder_, ChangeNotifyEventType());
    int index = 7;
    // A failed add writes -1 into the index, even though it started at 7.
    EXPECT_FALSE(watcher.AddChangeHandle(QString(), FILE_NOTIFY_CHANGE_DIR_NAME, false, index));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(watcher.AddChangeHandle(root_ + QStringLiteral("/absent"), FILE_NOTIFY_CHANGE_DIR_NAME, false, index));
    Touch(root_ + QStringLiteral("/plain"));
    // An existing path that is a plain file is refused just like a missing one.
    EXPECT_FALSE(watcher.AddChangeHandle(root_ + QStringLiteral("/plain"), FILE_NOTIFY_CHANGE_DIR_NAME, false, index));
    EXPECT_EQ(watcher.UsedSlots(), 0);
}

TEST_F(ChangeThread, RemovingOneFreesItsSlotForTheNextAddAndSilencesIt)
{
    TChangeHandlerThread watcher(&recorder_, ChangeNotifyEventType());
    const QString a = MakeDir(QStringLiteral("a"));
    const QString b = MakeDir(QStringLiteral("b"));
    int slotA = -1;
    int slotB = -1;
    ASSERT_TRUE(watcher.AddChangeHandle(a, FILE_NOTIFY_CHANGE_DIR_NAME, false, slotA));
    ASSERT_TRUE(watcher.AddChangeHandle(b, FILE_NOTIFY_CHANGE_DIR_NAME, false, slotB));
    watcher.RemoveChangeHandle(slotA);
    EXPECT_EQ(watcher.UsedSlots(), 1);

    QDir().mkdir(a + QStringLiteral("/x"));
    QDir().mkdir(b + QStringLiteral("/x"));
    // Waits for the message from b, then settles so that a late message from the removed a would
    // also be seen.
    ASSERT_TRUE(SpinUntil([&] { return !recorder_.received.empty(); }));
    Settle();
    EXPECT_EQ(recorder_.received, std::vector<int>{slotB});

    int again = -1;
    // The slot freed by the removal is the lowest free one, so it is handed out again.
    ASSERT_TRUE(watcher.AddChangeHandle(a, FILE_NOTIFY_CHANGE_DIR_NAME, false, again));
    EXPECT_EQ(again, slotA);
}

TEST_F(ChangeThread, RemoveAllSilencesEveryWatch)
{
    TChangeHandlerThread watcher(&recorder_, ChangeNotifyEventType());
    std::vector<QString> dirs;
    for (int i = 0; i < 5; ++i) {
        dirs.push_back(MakeDir(QStringLiteral("d%1").arg(i)));
        int index = -1;
        ASSERT_TRUE(watcher.AddChangeHandle(dirs.back(), FILE_NOTIFY_CHANGE_DIR_NAME, false, index));
    }
    watcher.RemoveAllChangeHandles();
    EXPECT_EQ(watcher.UsedSlots(), 0);
    for (const QString& dir : dirs)
        QDir().mkdir(dir + QStringLiteral("/x"));
    Settle();
    EXPECT_TRUE(recorder_.received.empty());
}

TEST_F(ChangeThread, SixtyThreeSlotsThenTheNextAddFailsAndItsWatchIsDropped)
{
    TChangeHandlerThread watcher(&recorder_, ChangeNotifyEventType());
    // Each add takes the next index in turn, 0 up to kSlotCount - 1.
    for (int i = 0; i < TChangeHandlerThread::kSlotCount; ++i) {
        int index = -1;
        ASSERT_TRUE(watcher.AddChangeHandle(MakeDir(QStringLiteral("d%1").arg(i)), FILE_NOTIFY_CHANGE_DIR_NAME, false,
                                            index))
            << i;
        EXPECT_EQ(index, i);
    }
    const QString extra = MakeDir(QStringLiteral("extra"));
    int index = 5;
    // With no slot free, the add fails, writes -1, and leaves no watch on extra; the mkdir below
    // then stays silent.
    EXPECT_FALSE(watcher.AddChangeHandle(extra, FILE_NOTIFY_CHANGE_DIR_NAME, false, index));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(watcher.UsedSlots(), TChangeHandlerThread::kSlotCount);
    QDir().mkdir(extra + QStringLiteral("/x"));
    Settle();
    EXPECT_TRUE(recorder_.received.empty());

    // Two slots may watch one folder; removing one keeps the other listening.
    watcher.RemoveChangeHandle(0);
    // Frees slots 0 and 1 so the two adds of the same folder land in them.
    watcher.RemoveChangeHandle(1);
    int first = -1;
    int second = -1;
    ASSERT_TRUE(watcher.AddChangeHandle(extra, FILE_NOTIFY_CHANGE_DIR_NAME, false, first));
    ASSERT_TRUE(watcher.AddChangeHandle(extra, FILE_NOTIFY_CHANGE_DIR_NAME, false, second));
    // Only the second watch is left on extra, and it must still report.
    watcher.RemoveChangeHandle(first);
    QDir().mkdir(extra + QStringLiteral("/y"));
    ASSERT_TRUE(SpinUntil([&] { return !recorder_.received.empty(); }));
    EXPECT_EQ(recorder_.received.front(), second);
}

TEST_F(ChangeThread, AWatchedFolderDeletedFreesItsSlotWithoutAMessage)
{
    TChangeHandlerThread watcher(&recorder_, ChangeNotifyEventType());
    const QString doomed = MakeDir(QStringLiteral("doomed"));
    int index = -1;
    ASSERT_TRUE(watcher.AddChangeHandle(doomed, FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_FILE_NAME, false,
                                        index));
    // Deleting the folder frees its slot without any call, and the check below shows no message is
    // posted for it.
    ASSERT_TRUE(QDir().rmdir(doomed));
    ASSERT_TRUE(SpinUntil([&] { return watcher.UsedSlots() == 0; }));
    Settle();
    EXPECT_TRUE(recorder_.received.empty());
}

TEST_F(ChangeThread, DestructionClosesEveryWatchAndNothingArrivesAfterwards)
{
    // The count is taken before the watcher exists; after the inner scope destroys it, the count
    // must be back to this figure.
    const int before = OpenFdCount();
    const QString dir = MakeDir(QStringLiteral("w"));
    {
        TChangeHandlerThread watcher(&recorder_, ChangeNotifyEventType());
        for (int i = 0; i < 3; ++i) {
            int index = -1;
            ASSERT_TRUE(watcher.AddChangeHandle(dir, FILE_NOTIFY_CHANGE_DIR_NAME, false, index));
        }
    }
    EXPECT_EQ(OpenFdCount(), before);
    QDir().mkdir(dir + QStringLiteral("/late"));
    Settle();
    EXPECT_TRUE(recorder_.received.empty());
}

TEST_F(ChangeThread, WithoutAWindowChangesAreWatchedButNotPosted)
{
    // With a null target, watches are still added and counted, but no event is delivered anywhere.
    TChangeHandlerThread watcher(nullptr, ChangeNotifyEventType());
    const QString dir = MakeDir(QStringLiteral("quiet"));
    int index = -1;
    ASSERT_TRUE(watcher.AddChangeHandle(dir, FILE_NOTIFY_CHANGE_DIR_NAME, false, index));
    QDir().mkdir(dir + QStringLiteral("/x"));
    Settle();
    EXPECT_TRUE(recorder_.received.empty());
    EXPECT_EQ(watcher.UsedSlots(), 1);
}

}  // namespace
}  // namespace tw::controls::shell
