// The shell namespace core: listing a big folder with attributes beside
// QDir, parsing a deep path, reading a mount table, a cached icon index.

#include "controls/shell/fcdrivetable.h"
#include "shellbench.h"
#include "controls/shell/fcshellnamespace.h"
#include "controls/shell/fcshellutils.h"
#include "controls/shell/fcsystemimagelist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace tw::controls::shell {
namespace {

using bench::NoProbe;

// Test data built once: a folder "big" of 10,000 entries, where indexes 0, 100, ..., 9,900 become
// 100 subfolders and the other 9,900 become empty .txt files, plus a chain of ten nested "level"
// folders.
struct BigFolder {
    BigFolder()
    {
        bench::OneRootDrive();
        path = QDir::cleanPath(dir.path()) + QStringLiteral("/big");
        QDir().mkpath(path);
        for (int i = 0; i < 10000; ++i) {
            if (i % 100 == 0) {
                QDir().mkpath(path + QStringLiteral("/folder %1").arg(i));
            } else {
                QFile f(path + QStringLiteral("/file %1.txt").arg(i));
                f.open(QIODevice::WriteOnly);
            }
        }
        // The chain runs from level 0 through level 9; mkpath makes every missing level in one
        // call.
        deep = QDir::cleanPath(dir.path());
        for (int i = 0; i < 10; ++i)
            deep += QStringLiteral("/level %1").arg(i);
        QDir().mkpath(deep);
    }
    QTemporaryDir dir;
    QString path;
    QString deep;
};

BigFolder& Fixture()
{
    static BigFolder f;
    return f;
}

void BM_EnumerateWithAttributes(benchmark::State& state)
{
    // The path is resolved to an ID list and a folder object once, outside the timing; each pass
    // enumerates folders, files and hidden items and then queries each item's attributes on its
    // own.
    IdListPtr abs;
    ShellGetIdListFromPath(Fixture().path, abs);
    ShellFolderPtr folder;
    ShellGetFolderFromIdList(abs.get(), folder);
    for (auto _ : state) {
        std::vector<IdListPtr> items;
        folder->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, items);
        std::uint32_t all = 0;
        for (const IdListPtr& item : items) {
            const IdList* one[] = {item.get()};
            std::uint32_t a = kListAttributeMask;
            folder->GetAttributesOf(1, one, a);
            // ORing every item's bits into one value feeds DoNotOptimize, so the attribute calls
            // cannot be dropped.
            all |= a;
        }
        benchmark::DoNotOptimize(all);
        state.counters["items"] = static_cast<double>(items.size());
    }
}
BENCHMARK(BM_EnumerateWithAttributes)->Unit(benchmark::kMillisecond);

void BM_QDirEntryInfoList(benchmark::State& state)
{
    for (auto _ : state) {
        // The same entry set as the enumeration above; isWritable and isDir stand in for its
        // per-item attribute query.
        const QFileInfoList list =
            QDir(Fixture().path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        bool any = false;
        for (const QFileInfo& i : list)
            any |= i.isWritable() || i.isDir();
        benchmark::DoNotOptimize(any);
        state.counters["items"] = static_cast<double>(list.size());
    }
}
BENCHMARK(BM_QDirEntryInfoList)->Unit(benchmark::kMillisecond);

void BM_ParseTenLevelPath(benchmark::State& state)
{
    const QString deep = Fixture().deep;
    for (auto _ : state) {
        IdListPtr abs;
        // A fresh ID list is parsed from the ten-level path on every pass.
        ShellGetIdListFromPath(deep, abs);
        benchmark::DoNotOptimize(abs.get());
    }
}
BENCHMARK(BM_ParseTenLevelPath)->Unit(benchmark::kMicrosecond);

void BM_DriveTableFromSixtyLines(benchmark::State& state)
{
    QString text;
    const char* const pseudo[] = {"proc /proc proc", "sysfs /sys sysfs", "tmpfs /run tmpfs",
                                  "cgroup2 /sys/fs/cgroup cgroup2"};
    // i % 3 splits the 60 lines into 20 of each kind; the pseudo lines take pseudo[i % 4] for i =
    // 0, 3, 6, 9, that is indexes 0, 3, 2, 1, so all four appear. Both %1 in a line get the same
    // i, as in /dev/loop1 /snap/pkg1.
    for (int i = 0; i < 60; ++i) {
        // A third each: the system's own file systems, package images and drives.
        if (i % 3 == 0)
            text += QString::fromLatin1(pseudo[i % 4]) + QStringLiteral(" rw 0 0\n");
        else if (i % 3 == 1)
            text += QStringLiteral("/dev/loop%1 /snap/pkg%1 squashfs ro,nodev 0 0\n").arg(i);
        else
            text += QStringLiteral("/dev/sdb%1 /media/disk%1 ext4 rw,relatime 0 0\n").arg(i);
    }
    text += QStringLiteral("/dev/sda1 / ext4 rw 0 0\n");
    const NoProbe probe;
    for (auto _ : state) {
        // Parse reads the whole 61-line text on each pass, with a probe that asks the machine
        // nothing.
        DriveTable t = DriveTable::Parse(text, probe);
        benchmark::DoNotOptimize(t.Drives().size());
    }
}
BENCHMARK(BM_DriveTableFromSixtyLines)->Unit(benchmark::kMicrosecond);

void BM_CachedIconIndex(benchmark::State& state)
{
    SystemImageList list;
    // The first lookup for a .pdf name happens before the loop, so the timed calls, on another
    // name with the same extension, are all repeats.
    list.IconIndexFromExt(QStringLiteral("report.pdf"));
    const QString name = QStringLiteral("annual report.pdf");
    for (auto _ : state)
        benchmark::DoNotOptimize(list.IconIndexFromExt(name));
}
BENCHMARK(BM_CachedIconIndex)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace tw::controls::shell
