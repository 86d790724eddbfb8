// The classic pickers beside Qt's file system model in its views: a file
// list of a 10,000-file folder under a two-pattern mask, a directory list of
// a folder with 1,000 subfolders, and a directory tree expanding those 1,000
// subfolders with its one-entry probe of each.

#include "benchapplication.h"
#include "shellbench.h"

#include "controls/shell/fcdrivetable.h"
#include "controls/shellctrls/fcdirlistbox.h"
#include "controls/shellctrls/fcdirtree.h"
#include "controls/shellctrls/fcfilelistbox.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QListView>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

namespace tw::controls::shell {
namespace {

// Test data built once for every benchmark in this file: a flat folder of 10,000 empty files, and
// a folder "many" with 1,000 subfolders under a parent "tree". The temporary directory removes all
// of it when the object is destroyed, which for the static in Fixture happens at program exit.
struct Folders {
    Folders()
    {
        bench::FixedFontApp();
        // OneRootDrive points the drive table at a single root line parsed with a probe that
        // returns no label, UUID or removable flag, so every machine sees the same drives.
        bench::OneRootDrive();
        files = QDir::cleanPath(dir.path()) + QStringLiteral("/files");
        QDir().mkpath(files);
        // With the test below, indexes 0, 10, ..., 9,990 give 1,000 .dbf files, odd indexes give
        // 5,000 .mdx files and the remaining 4,000 even ones give .dbt files.
        for (int i = 0; i < 10000; ++i) {
            // One in ten a table, the rest their indexes and memos.
            const char* ext = i % 10 == 0 ? "dbf" : i % 2 ? "mdx" : "dbt";
            QFile f(files + QStringLiteral("/table %1.%2").arg(i).arg(QLatin1String(ext)));
            f.open(QIODevice::WriteOnly);
        }
        parent = QDir::cleanPath(dir.path()) + QStringLiteral("/tree");
        folders = parent + QStringLiteral("/many");
        for (int i = 0; i < 1000; ++i)
            QDir().mkpath(folders + QStringLiteral("/folder %1").arg(i));
        // Every tenth folder has one of its own, so the probe finds both answers.
        for (int i = 0; i < 1000; i += 10)
            QDir().mkpath(folders + QStringLiteral("/folder %1/inner").arg(i));
    }
    QTemporaryDir dir;
    QString files, parent, folders;
};

// A function-local static, so the folders are made on the first call, before any timed loop, and
// each later benchmark reuses them.
Folders& Fixture()
{
    static Folders f;
    return f;
}

// Mask and directory are set once outside the loop, so each timed pass measures only ReadFileNames
// rereading the folder.
void BM_FileListBoxTwoPatternMask10000(benchmark::State& state)
{
    Folders& fixture = Fixture();
    TFcFileListBox list;
    list.SetMask(QStringLiteral("*.dbf;*.DBT"));
    list.SetDirectory(fixture.files);
    for (auto _ : state) {
        list.ReadFileNames();
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["items"] = list.count();
}
BENCHMARK(BM_FileListBoxTwoPatternMask10000)->Unit(benchmark::kMillisecond);

// Model and view are built inside the timed loop, so each pass counts creating them, the model's
// background gathering of the folder and the sort.
void BM_QtListViewTwoPatternFilter10000(benchmark::State& state)
{
    Folders& fixture = Fixture();
    for (auto _ : state) {
        QFileSystemModel model;
        model.setNameFilters({QStringLiteral("*.dbf"), QStringLiteral("*.DBT")});
        // Files that fail the filters are left out rather than shown disabled, so the row count
        // holds only the matches.
        model.setNameFilterDisables(false);
        QListView view;
        view.setModel(&model);
        const QModelIndex root = model.setRootPath(fixture.files);
        view.setRootIndex(root);
        QDeadlineTimer deadline(30000);
        // 5,000 is the .dbf and .dbt files together, 1,000 plus 4,000; events are pumped in 5 ms
        // slices until that many rows arrive or 30 seconds pass.
        while (model.rowCount(root) < 5000 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        model.sort(0);
        benchmark::DoNotOptimize(model.rowCount(root));
        state.counters["items"] = model.rowCount(root);
    }
}
BENCHMARK(BM_QtListViewTwoPatternFilter10000)->Unit(benchmark::kMillisecond);

void BM_DirectoryListBox1000Subfolders(benchmark::State& state)
{
    Folders& fixture = Fixture();
    TFcDirectoryListBox list;
    list.SetDirectory(fixture.folders);
    for (auto _ : state) {
        list.BuildList();
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["items"] = list.count();
}
BENCHMARK(BM_DirectoryListBox1000Subfolders)->Unit(benchmark::kMillisecond);

void BM_QtListViewLoad1000Folders(benchmark::State& state)
{
    Folders& fixture = Fixture();
    for (auto _ : state) {
        QFileSystemModel model;
        // Only directories, without "." and "..", so the 1,000 rows waited for are the subfolders.
        model.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
        QListView view;
        view.setModel(&model);
        const QModelIndex root = model.setRootPath(fixture.folders);
        view.setRootIndex(root);
        QDeadlineTimer deadline(30000);
        while (model.rowCount(root) < 1000 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        model.sort(0);
        benchmark::DoNotOptimize(model.rowCount(root));
    }
}
BENCHMARK(BM_QtListViewLoad1000Folders)->Unit(benchmark::kMillisecond);

void BM_DirectoryTreeExpand1000Folders(benchmark::State& state)
{
    Folders& fixture = Fixture();
    for (auto _ : state) {
        // Building the tree, expanding the parent and finding its child run with timing paused;
        // only expanding "many" is timed.
        state.PauseTiming();
        TFcDirectoryTree tree;
        tree.SetDirectory(fixture.parent);
        TFcTreeNode parent = tree.GetSelected();
        parent.Item()->setExpanded(true);
        // The fixture's parent folder holds only "many", so its first child is taken as that
        // folder.
        const TFcTreeNode many = parent.Child(0);
        state.ResumeTiming();
        many.Item()->setExpanded(true);
        benchmark::DoNotOptimize(many.Count());
        state.counters["items"] = many.Count();
    }
}
BENCHMARK(BM_DirectoryTreeExpand1000Folders)->Unit(benchmark::kMillisecond);

void BM_QtTreeViewExpand1000Folders(benchmark::State& state)
{
    Folders& fixture = Fixture();
    for (auto _ : state) {
        state.PauseTiming();
        QFileSystemModel model;
        model.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
        QTreeView view;
        view.setModel(&model);
        const QModelIndex root = model.setRootPath(fixture.parent);
        view.setRootIndex(root);
        QDeadlineTimer ready(30000);
        // The model must have read the parent's row for "many" before model.index can find it by
        // path; this wait stays outside the timing.
        while (model.rowCount(root) < 1 && !ready.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const QModelIndex many = model.index(fixture.folders);
        state.ResumeTiming();
        view.expand(many);
        QDeadlineTimer deadline(30000);
        // fetchMore asks for the next batch of children and the event pump delivers it, until all
        // 1,000 rows are in or 30 seconds pass.
        while (model.rowCount(many) < 1000 && !deadline.hasExpired()) {
            model.fetchMore(many);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        benchmark::DoNotOptimize(model.rowCount(many));
    }
}
BENCHMARK(BM_QtTreeViewExpand1000Folders)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tw::controls::shell
