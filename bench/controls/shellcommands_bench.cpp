// The item commands of the shell list and tree where a user waits on them:
// the menu for 1,000 chosen files, pasting 1,000 small files beside a plain
// QFile::copy loop over the same files, the refresh a drop brings to a list
// of 10,000 files, and how evenly the tree scrolls under a drag held at its
// edge.

#include "benchapplication.h"
#include "shellbench.h"

#include "controls/shell/fcdrivetable.h"
#include "controls/shellctrls/fcshellcommandui.h"
#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshelltree.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace tw::controls::shell {
namespace {

void MakeFiles(const QString& folder, int count, const char* ext, int size)
{
    QDir().mkpath(folder);
    const QByteArray content(size, 'x');
    for (int i = 0; i < count; ++i) {
        QFile f(folder
                + QStringLiteral("/file %1.%2").arg(i, 5, 10, QLatin1Char('0')).arg(QLatin1String(ext)));
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
}

struct Folders {
    Folders()
    {
        bench::FixedFontApp();
        bench::OneRootDrive();
        root = QDir::cleanPath(dir.path());
        sendTo = root + QStringLiteral("/sendto");
        QDir().mkpath(sendTo);
        small = root + QStringLiteral("/small");
        MakeFiles(small, 1000, "txt", 512);
        big = root + QStringLiteral("/big");
        MakeFiles(big, 10000, "dbf", 0);
        QDir().mkpath(root + QStringLiteral("/outside"));
        dropped = root + QStringLiteral("/outside/dropped.dbf");
        QFile f(dropped);
        f.open(QIODevice::WriteOnly);
        f.write("dropped");
        tree = root + QStringLiteral("/tree");
        for (int i = 0; i < 300; ++i)
            QDir().mkpath(tree + QStringLiteral("/folder %1").arg(i, 3, 10, QLatin1Char('0')));
    }
    QTemporaryDir dir;
    QString root, sendTo, small, big, dropped, tree;
};

Folders& Fixture()
{
    static Folders f;
    return f;
}

std::unique_ptr<TFcShellList> QuietList(const QString& folder)
{
    auto list = std::make_unique<TFcShellList>();
    list->SetViewStyle(vsList);
    list->SetMultiSelect(true);
    list->SetOptions(list->Options() & ~sloDynamicRefresh);
    list->Commands.SendToFolder = Fixture().sendTo;
    list->Commands.ShowError = [](const QString& text) { qFatal("%s", qPrintable(text)); };
    list->Commands.AskReplace = [](const QString&) { return ConfirmAnswer::No; };
    list->Folder()->SetPathName(folder);
    return list;
}

// From the right click to the menu ready to show, for 1,000 chosen files.
void BM_ContextMenuFor1000Selected(benchmark::State& state)
{
    auto list = QuietList(Fixture().small);
    list->SelectAll();
    int entries = 0;
    list->Commands.TrackMenu = [&](QMenu* menu, QPoint) {
        entries = static_cast<int>(menu->actions().size());
        return 0;
    };
    for (auto _ : state)
        list->ProcessMenuForAllSelected(QPoint(4, 4));
    state.counters["selected"] = static_cast<double>(list->SelectedItems().size());
    state.counters["entries"] = entries;
}
BENCHMARK(BM_ContextMenuFor1000Selected)->Unit(benchmark::kMillisecond);

// Paste of 1,000 copied files of 512 bytes into the folder a list shows,
// the list's refresh included; beside it in the same iteration a plain
// QFile::copy loop over the same files into another new folder. The time
// is the paste's; "ratio" is paste / plain over the whole run.
void BM_Paste1000FilesBesidePlainCopy(benchmark::State& state)
{
    const QString small = Fixture().small;
    QStringList sources;
    for (const QString& name : QDir(small).entryList(QDir::Files, QDir::Name))
        sources << small + QLatin1Char('/') + name;
    QApplication::clipboard()->setMimeData(CreateShellMimeData(sources, false));
    double pasteSeconds = 0;
    double plainSeconds = 0;
    int run = 0;
    for (auto _ : state) {
        const QString plainTarget = Fixture().root + QStringLiteral("/plain%1").arg(run);
        const QString pasteTarget = Fixture().root + QStringLiteral("/paste%1").arg(run);
        ++run;
        QDir().mkpath(plainTarget);
        QDir().mkpath(pasteTarget);
        auto list = QuietList(pasteTarget);

        QElapsedTimer clock;
        clock.start();
        for (const QString& source : sources)
            QFile::copy(source, plainTarget + QLatin1Char('/') + QFileInfo(source).fileName());
        const double plain = static_cast<double>(clock.nsecsElapsed()) / 1e9;

        clock.restart();
        const bool done = list->DoCommandForFolder(QStringLiteral("paste"));
        const double paste = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        if (!done || list->Items().Count() != sources.size())
            state.SkipWithError("the paste did not make every file");
        state.SetIterationTime(paste);
        pasteSeconds += paste;
        plainSeconds += plain;

        list.reset();
        QDir(plainTarget).removeRecursively();
        QDir(pasteTarget).removeRecursively();
    }
    state.counters["plain_ms"] = run ? plainSeconds * 1000 / run : 0;
    state.counters["ratio"] = plainSeconds > 0 ? pasteSeconds / plainSeconds : 0;
}
BENCHMARK(BM_Paste1000FilesBesidePlainCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A file dropped on a list of 10,000 files: the copy and the list's
// refresh that shows it.
void BM_DropRefreshes10000ItemList(benchmark::State& state)
{
    auto list = QuietList(Fixture().big);
    list->resize(600, 400);
    const QString landed = Fixture().big + QStringLiteral("/dropped.dbf");
    std::unique_ptr<QMimeData> data(CreateShellMimeData({Fixture().dropped}, false));
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    for (auto _ : state) {
        const unsigned effect = list->DropFiles(QPoint(4, 4), data.get(), Qt::ControlModifier, all);
        state.PauseTiming();
        if (effect != DropCopy || list->Items().Count() != 10001)
            state.SkipWithError("the drop did not show the file");
        QFile::remove(landed);
        list->RefreshItems();
        state.ResumeTiming();
    }
    state.counters["items"] = list->Items().Count();
}
BENCHMARK(BM_DropRefreshes10000ItemList)->Unit(benchmark::kMillisecond);

// A drag held at the tree's bottom edge: the time between two scroll steps.
// "max_ms" is the longest gap of the run.
void BM_AutoscrollTickSpacing(benchmark::State& state)
{
    TFcShellTree tree;
    tree.SetOptions(tree.Options() & ~stoDynamicRefresh);
    tree.BaseFolder()->SetPathName(Fixture().tree);
    tree.resize(200, 150);
    tree.show();
    tree.FillItems();
    QCoreApplication::processEvents();
    QScrollBar* bar = tree.verticalScrollBar();
    bar->setValue(0);
    QElapsedTimer clock;
    qint64 last = -1;
    qint64 gap = -1;
    QObject::connect(bar, &QScrollBar::valueChanged, &tree, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0)
            gap = now - last;
        last = now;
    });
    std::unique_ptr<QMimeData> data(CreateShellMimeData({Fixture().dropped}, false));
    const QPoint edge(60, tree.viewport()->height() - 4);
    QDragEnterEvent enter(edge, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    clock.start();
    QApplication::sendEvent(tree.viewport(), &enter);
    double longest = 0;
    for (auto _ : state) {
        gap = -1;
        QDeadlineTimer deadline(5000);
        while (gap < 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (gap < 0 || bar->value() >= bar->maximum()) {
            state.SkipWithError("the tree stopped scrolling");
            break;
        }
        const double seconds = static_cast<double>(gap) / 1e9;
        longest = std::max(longest, seconds);
        state.SetIterationTime(seconds);
    }
    QDragLeaveEvent leave;
    QApplication::sendEvent(tree.viewport(), &leave);
    state.counters["max_ms"] = longest * 1000;
}
BENCHMARK(BM_AutoscrollTickSpacing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
}  // namespace tw::controls::shell
