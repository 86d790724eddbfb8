// The shell list and tree beside Qt's file system model in its views: a
// 10,000-file folder filled and sorted, the "*.dbf" filter over it, a folder
// of 1,000 subfolders expanded, and how soon a created file shows in a
// focused list.

#include "benchapplication.h"
#include "shellbench.h"

#include "controls/shell/fcdrivetable.h"
#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshelltree.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QListView>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

namespace tw::controls::shell {
namespace {

// Test data built once: a folder of 10,000 empty files, a folder "many" with 1,000 empty
// subfolders under "tree", and an empty "watched" folder in which the change benchmark makes a
// subfolder for each run.
struct Folders {
    Folders()
    {
        bench::FixedFontApp();
        bench::OneRootDrive();
        files = QDir::cleanPath(dir.path()) + QStringLiteral("/files");
        QDir().mkpath(files);
        // Indexes divisible by 10 give 1,000 .dbf files, odd indexes give 5,000 .mdx files and the
        // rest give 4,000 .dbt files.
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
        watched = QDir::cleanPath(dir.path()) + QStringLiteral("/watched");
        QDir().mkpath(watched);
    }
    QTemporaryDir dir;
    QString files, parent, folders, watched;
};

// Built on its first call, before any timed loop, and shared by every benchmark here.
Folders& Fixture()
{
    static Folders f;
    return f;
}

void BM_ShellListFillAndSort10000(benchmark::State& state)
{
    // The call builds the folders before the list is constructed; the name is otherwise unused,
    // hence the cast to void.
    Folders& fixture = Fixture();
    (void)fixture;
    TFcShellList list;
    list.SetViewStyle(vsList);
    // The options are set before the folder, so the folder is opened with the dynamic-refresh bit
    // already cleared; each pass then refills and sorts all 10,000 items.
    list.SetOptions(list.Options() & ~sloDynamicRefresh);
    list.Folder()->SetPathName(Fixture().files);
    for (auto _ : state) {
        list.FillItems();
        benchmark::DoNotOptimize(list.Items().Count());
    }
    state.counters["items"] = list.Items().Count();
}
BENCHMARK(BM_ShellListFillAndSort10000)->Unit(benchmark::kMillisecond);

void BM_QtListViewLoad10000(benchmark::State& state)
{
    Folders& fixture = Fixture();
    (void)fixture;
    for (auto _ : state) {
        QFileSystemModel model;
        QListView view;
        view.setModel(&model);
        const QModelIndex root = model.setRootPath(Fixture().files);
        view.setRootIndex(root);
        QDeadlineTimer deadline(30000);
        // Events are pumped in 5 ms slices until all 10,000 rows arrive or 30 seconds pass; the
        // wait is part of the timed pass.
        while (model.rowCount(root) < 10000 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        model.sort(0);
        benchmark::DoNotOptimize(model.rowCount(root));
    }
}
BENCHMARK(BM_QtListViewLoad10000)->Unit(benchmark::kMillisecond);

void BM_ShellListDbfFilter10000(benchmark::State& state)
{
    Folders& fixture = Fixture();
    (void)fixture;
    TFcShellList list;
    list.SetViewStyle(vsList);
    list.SetOptions(list.Options() & ~sloDynamicRefresh);
    // Only the 1,000 .dbf files match, so the count is a tenth of the folder.
    list.SetFileFilter(QStringLiteral("*.dbf"));
    list.Folder()->SetPathName(Fixture().files);
    for (auto _ : state) {
        list.FillItems();
        benchmark::DoNotOptimize(list.Items().Count());
    }
    state.counters["items"] = list.Items().Count();
}
BENCHMARK(BM_ShellListDbfFilter10000)->Unit(benchmark::kMillisecond);

void BM_ShellTreeExpand1000Folders(benchmark::State& state)
{
    Folders& fixture = Fixture();
    (void)fixture;
    for (auto _ : state) {
        // Building and filling the tree runs with timing paused; only expanding "many" is timed.
        state.PauseTiming();
        TFcShellTree tree;
        tree.SetOptions(tree.Options() & ~stoDynamicRefresh);
        tree.BaseFolder()->SetPathName(Fixture().parent);
        tree.FillItems();
        // The base folder holds only "many", so the first root's first child is taken as that
        // folder.
        const TFcTreeNode many = tree.FirstRoot().Child(0);
        state.ResumeTiming();
        many.Item()->setExpanded(true);
        benchmark::DoNotOptimize(many.Count());
    }
}
BENCHMARK(BM_ShellTreeExpand1000Folders)->Unit(benchmark::kMillisecond);

void BM_QtTreeViewExpand1000Folders(benchmark::State& state)
{
    Folders& fixture = Fixture();
    (void)fixture;
    for (auto _ : state) {
        state.PauseTiming();
        QFileSystemModel model;
        model.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
        QTreeView view;
        view.setModel(&model);
        const QModelIndex root = model.setRootPath(Fixture().parent);
        view.setRootIndex(root);
        QDeadlineTimer ready(30000);
        // model.index can find "many" by path only after the parent's rows are read, so this wait
        // stays outside the timing.
        while (model.rowCount(root) < 1 && !ready.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const QModelIndex many = model.index(Fixture().folders);
        state.ResumeTiming();
        view.expand(many);
        QDeadlineTimer deadline(30000);
        // fetchMore and the event pump load the children until all 1,000 rows are in or 30 seconds
        // pass.
        while (model.rowCount(many) < 1000 && !deadline.hasExpired()) {
            model.fetchMore(many);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        benchmark::DoNotOptimize(model.rowCount(many));
    }
}
BENCHMARK(BM_QtTreeViewExpand1000Folders)->Unit(benchmark::kMillisecond);

// From creating, renaming or deleting a file to the focused list showing it.
void BM_FocusedListShowsAChange(benchmark::State& state)
{
    // A folder of this run's own: a repetition that reused the last run's
    // names found its files there already and timed nothing.
    QTemporaryDir folder(Fixture().watched + QStringLiteral("/run-XXXXXX"));
    // cleanPath keeps the joined file paths free of doubled or trailing separators.
    const QString watched = QDir::cleanPath(folder.path());
    TFcShellList list;
    list.SetViewStyle(vsList);
    list.Folder()->SetPathName(watched);
    list.show();
    list.activateWindow();
    // Focus goes to the report view and then the icon view, so the icon view is the last to ask
    // for it; the "focused" counter records on each pass whether it holds focus.
    list.ReportView()->setFocus();
    list.IconView()->setFocus();
    int n = 0;
    for (auto _ : state) {
        // n gives each pass a file name not used before in this run.
        const QString name = QStringLiteral("new %1.dbf").arg(n++);
        QElapsedTimer clock;
        // The clock starts before the file exists, so the time runs from its creation to the list
        // showing it.
        clock.start();
        QFile f(watched + QLatin1Char('/') + name);
        f.open(QIODevice::WriteOnly);
        f.close();
        auto shown = [&] {
            // Scans every item's caption for the new name on each poll, so one check costs time in
            // proportion to the list's length.
            for (int i = 0; i < list.Items().Count(); ++i) {
                if (list.Items().Item(i)->Caption == name)
                    return true;
            }
            return false;
        };
        QDeadlineTimer deadline(10000);
        // Pumps events in 5 ms slices, for up to 10 seconds, giving the list the chance to pick up
        // the change.
        while (!shown() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!shown())
            state.SkipWithError("the list never showed the new file");
        // With UseManualTime, this span replaces the loop's own timing as the time of the pass.
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        state.counters["focused"] = list.IconView()->hasFocus() ? 1 : 0;
    }
}
BENCHMARK(BM_FocusedListShowsAChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tw::controls::shell
