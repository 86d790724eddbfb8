// The open window shown on a folder of 10,000 files, beside Qt's own
// (non-native) file dialog on the same folder in the same run; and the typed
// names of the OK decision: 100 quoted names split, made absolute and checked.

#include "benchapplication.h"
#include "shellbench.h"

#include "controls/shell/fcdrivetable.h"
#include "controls/shell/fcopensavelogic.h"
#include "controls/shellctrls/fcshellopensave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace tw::controls::shell {
namespace {

// Holds a temporary folder of 10,000 empty files, named "file 00000.txt" to "file 09999.txt", that
// the three benchmarks below share through Folder().
struct BigFolder {
    BigFolder()
    {
        bench::FixedFontApp();
        bench::OneRootDrive();
        // The cleaned path has no trailing separator, so appending "/file …" gives one well-formed
        // path per file.
        root = QDir::cleanPath(dir.path());
        for (int i = 0; i < 10000; ++i) {
            QFile file(root + QStringLiteral("/file %1.txt").arg(i, 5, 10, QLatin1Char('0')));
            // Opening for writing creates the empty file; the QFile closes it when it leaves scope
            // at the end of each pass.
            file.open(QIODevice::WriteOnly);
        }
    }
    QTemporaryDir dir;
    QString root;
};

BigFolder& Folder()
{
    // A function-local static is built once, on the first call, which comes before any timed loop,
    // so making the files is never measured.
    static BigFolder folder;
    return folder;
}

void BM_OpenWindowShownOnTenThousandFiles(benchmark::State& state)
{
    BigFolder& folder = Folder();
    for (auto _ : state) {
        TFcShellOpenSaveForm form;
        form.SetInitialDir(folder.root);
        form.show();
        // The list fills through events after show, so the loop turns the event queue until every
        // file is listed; the extra pass after it runs what the last fill queued.
        while (form.ShellListView()->Items().Count() < 10000)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.ShellListView()->Items().Count());
    }
}
// Each iteration builds a whole window, so few fit in a second; three seconds give a steadier
// figure.
BENCHMARK(BM_OpenWindowShownOnTenThousandFiles)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_QtFileDialogShownOnTenThousandFiles(benchmark::State& state)
{
    BigFolder& folder = Folder();
    for (auto _ : state) {
        QFileDialog dialog(nullptr, QStringLiteral("Open"), folder.root);
        // The non-native dialog owns a QFileSystemModel and a list view named "listView" as
        // children, which is what findChild looks for below.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.show();
        auto* model = dialog.findChild<QFileSystemModel*>();
        auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
        while (!model || !view || model->rowCount(view->rootIndex()) < 10000)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(model->rowCount(view->rootIndex()));
    }
}
BENCHMARK(BM_QtFileDialogShownOnTenThousandFiles)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A window over the big folder answering the decision's questions.
class FolderView final : public OpenSaveView {
public:
    QString Folder;
    QString ListFolder() const override { return Folder; }
    void MoveToFolder(const QString& path) override { Folder = path; }
    void SetNameText(const QString&) override {}
    void SelectNameText() override {}
    QString SelectedItemPath() const override { return {}; }
    QStringList ItemCaptions() const override { return {}; }
    QString ItemPath(int) const override { return {}; }
    void SelectAndFocusItem(int) override {}
    QString SelectedMask() const override { return {}; }
    void ApplyUserFilter(const QString&) override {}
    void Warn(const QString&) override {}
    bool Ask(const QString&, bool) override { return true; }
    void ChangeCurrentDirectory(const QString&) override {}
};

void BM_ParseInputstringOfHundredQuotedNames(benchmark::State& state)
{
    BigFolder& folder = Folder();
    FolderView view;
    view.Folder = folder.root;
    OpenSaveLogic logic(view);
    logic.Options |= osoFileMustExist | osoOverwritePrompt;
    QString input;
    for (int i = 0; i < 100; ++i)
        input += QStringLiteral("\"file %1.txt\" ").arg(i * 97, 5, 10, QLatin1Char('0'));
    for (auto _ : state) {
        const bool accepted = logic.ParseInputstring(input);
        benchmark::DoNotOptimize(accepted);
    }
    // Reports how many files the last parse left in Files().
    state.counters["files"] = static_cast<double>(logic.Files().size());
}
BENCHMARK(BM_ParseInputstringOfHundredQuotedNames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tw::controls::shell
