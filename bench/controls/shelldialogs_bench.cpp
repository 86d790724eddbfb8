// The "Look in" box filled for a folder ten levels below a drive (the
// Desktop's folders and the drives read and sorted, the chain bound level by
// level), and the folder window's status path shortened to a narrow bar.

#include "benchapplication.h"
#include "shellbench.h"

#include "controls/shell/fcdrivetable.h"
#include "controls/shell/fcselectfolderpath.h"
#include "controls/shellctrls/fcshellcombo.h"

#include <QDir>
#include <QFontMetrics>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace tw::controls::shell {
namespace {

using bench::NoProbe;

struct Deep {
    Deep()
    {
        bench::FixedFontApp();
        root = QDir::cleanPath(dir.path());
        // The drive sits at the temporary folder, so the chain is ten deep
        // wherever that folder lies.
        const QString mounts =
            QStringLiteral("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 %1 ext4 rw 0 0\n").arg(root);
        SetDriveTableSource([mounts] { return DriveTable::Parse(mounts, NoProbe()); });
        deepest = root;
        for (int i = 1; i <= 10; ++i) {
            deepest += QStringLiteral("/level %1").arg(i);
            for (int j = 0; j < 5; ++j)
                QDir().mkpath(deepest + QStringLiteral("/../sibling %1").arg(j));
        }
        QDir().mkpath(deepest);
    }
    QTemporaryDir dir;
    QString root, deepest;
};

void BM_ShellComboFillTenLevels(benchmark::State& state)
{
    static Deep fixture;
    TFcShellCombo combo;
    combo.SelectedFolder()->SetPathName(fixture.deepest);
    combo.FillItems();
    for (auto _ : state) {
        combo.FillItems();
        benchmark::DoNotOptimize(combo.count());
    }
    state.counters["entries"] = combo.count();
}
BENCHMARK(BM_ShellComboFillTenLevels)->Unit(benchmark::kMillisecond);

// Twelve folders measured in the status bar's font, shortened to 150 pixels:
// the worst case walks every step down to the name.
void BM_StatusPathShortened(benchmark::State& state)
{
    bench::FixedFontApp();
    const QString path = QStringLiteral("/home/ann/Documents/Customers/Northwind Builders/Jobs/2024/Kitchen "
                                        "remodel/Estimates/Second visit/Photos/Final");
    const QFontMetrics metrics(QApplication::font());
    QString shown;
    for (auto _ : state) {
        shown = ShortenFolderPath(path, 150,
                                  [&](const QString& text) { return metrics.horizontalAdvance(text); });
        benchmark::DoNotOptimize(shown);
    }
    state.SetLabel(shown.toStdString());
}
BENCHMARK(BM_StatusPathShortened)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tw::controls::shell
