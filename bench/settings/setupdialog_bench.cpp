// The setup dialog: ShowSetup with its six pages the first time in a run
// (the window made and every setting loaded) and again later, a switch of
// page as the user sees it (the new page drawn), and the search for company
// files over a volume of 100,000 files in 1,000 folders.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "controls/tabs/fcpagecontrol.h"
#include "data/services/tablecreation.h"
#include "exchange/qb/sessionmanager.h"
#include "platform/db/table.h"
#include "settings/companyfilesearch.h"
#include "settings/setupdialog.h"
#include "settings/volumes.h"
#include "support/recordinguserinterface.h"

namespace fs = std::filesystem;
using namespace tw;

namespace {

// Builds one QApplication for the whole process and returns it on every later call. argc and argv
// are static because QApplication keeps references to them for as long as it lives. The pointer is
// never deleted, so the application lasts until the process ends.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "tw_setupdialog_bench";
    static char* argv[] = {name, nullptr};
    static auto* app = [] {
        // Set before the QApplication is constructed, because Qt picks its platform plugin during
        // construction; the offscreen platform lets the dialogs be shown and painted without a
        // display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Does nothing for every hook the dialog calls on its host. AskPassword answers false,
// OpenAccountingLink gives no link, and TaskStatusIndex always reports 0.
class QuietHost : public settings::SetupHost {
public:
    void ApplyHelpLevel(int) override {}
    bool EnsureResourceCalendars() override { return true; }
    void CompanyRecordChanged() override {}
    // Still calls the store callback, so the dialog's own write of the new mode takes place. It
    // returns nullopt, which carries no message.
    std::optional<std::string> ChangeCalendarMode(int, const std::function<bool()>& store) override
    {
        store();
        return std::nullopt;
    }
    void ShowWorkCalendarMode(int) override {}
    void ApplyReadOnlyAccess(bool) override {}
    void CloseAllTables() override {}
    void OpenAllTables() override {}
    bool AskPassword() override { return false; }
    void TerminateProgram() override {}
    void OpenHelpPage(const QString&) override {}
    int TaskStatusIndex() const override { return 0; }
    void SetTaskStatusIndex(int) override {}
    void SetTaskStatusItems(const QStringList&) override {}
    void UntickRestrictToSelectedStatus() override {}
    void ApplyJobStatusTexts(const QStringList&) override {}
    std::unique_ptr<qb::SessionManager> OpenAccountingLink() override { return nullptr; }
    void SettingsShowing() override {}
    void SettingsChanged() override {}
};

// Volumes returns a copy of list on every call.
class OneVolume : public settings::VolumeList {
public:
    std::vector<settings::Volume> list;
    std::vector<settings::Volume> Volumes() const override { return list; }
};

// The program folder's settings tables and a company record, as a new installation has them.
struct SetupFolder {
    // The folder name carries the process id, so two runs at once do not share a folder.
    // remove_all first clears anything left by an earlier run with the same id. The tables are
    // created before they are opened. The company table gets one empty record.
    SetupFolder()
    {
        dir = fs::temp_directory_path() / ("tw-setup-bench-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "scheduler" / "Backups");
        data::CreateMissingProgramTables(dir.string());
        data::CreateScheduleDatabase((dir / "scheduler").string());
        Open(params, dir, "params.dbf");
        Open(email, dir, "eparams.dbf");
        Open(qbSetup, dir, "qbsetup.dbf");
        Open(company, dir / "scheduler", "mycomp.dbf");
        company.append();
        company.post();
        // The two sizes are 8 << 30 and 3 << 30 bytes, that is 8 GiB and 3 GiB.
        volumes.list = {{dir.string(), "Data", 8ull << 30, 3ull << 30}};
        settings.JobStatusTexts = {"Awarded", "Closed", "In progress", "None", "Not awarded", "Pending"};
        settings.StartDrive = QString::fromStdString(dir.string());
        settings.BackupFolder = QString::fromStdString((dir / "scheduler" / "Backups").string());
        settings.PasswordAccepted = true;
    }
    // The four tables are closed first so that their files are released before the folder is
    // deleted.
    ~SetupFolder()
    {
        for (db::Table* t : {&params, &email, &qbSetup, &company})
            t->close();
        fs::remove_all(dir);
    }
    static void Open(db::Table& table, const fs::path& folder, const char* name)
    {
        table.setFolder(folder.string());
        table.setTableName(name);
        table.open();
    }
    // Each call builds a new dialog over the same host, tables, settings and volume list.
    std::unique_ptr<settings::TQMSetup> MakeDialog()
    {
        return std::make_unique<settings::TQMSetup>(
            host, ui, settings, settings::SetupTables{params, email, qbSetup, company}, volumes);
    }
    // ShowSetup until the dialog is on screen with every setting loaded; the
    // user closes it at once.
    static void ShowAndClose(settings::TQMSetup& dialog)
    {
        // Queued before ShowSetup is called. A zero-delay timer fires only from the event loop,
        // once the dialog is showing, and its reject ends the showing. Because the dialog is the
        // context object, Qt drops the timer if the dialog is destroyed first.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
        dialog.ShowSetup();
    }

    fs::path dir;
    db::Table params, email, qbSetup, company;
    QuietHost host;
    data::RecordingUserInterface ui;
    settings::SetupSettings settings;
    OneVolume volumes;
};

// A new dialog in every round, so each showing takes the first-time path of making the window and
// loading every setting.
void BM_ShowSetupFirstTime(benchmark::State& state)
{
    App();
    SetupFolder folder;
    for (auto _ : state) {
        std::unique_ptr<settings::TQMSetup> dialog = folder.MakeDialog();
        SetupFolder::ShowAndClose(*dialog);
        // Only the destruction of the dialog is left out of the timing.
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowSetupFirstTime)->Unit(benchmark::kMillisecond);

// One untimed showing before the loop, so the loop measures only later showings of the same
// dialog.
void BM_ShowSetupAgain(benchmark::State& state)
{
    App();
    SetupFolder folder;
    std::unique_ptr<settings::TQMSetup> dialog = folder.MakeDialog();
    SetupFolder::ShowAndClose(*dialog);
    for (auto _ : state)
        SetupFolder::ShowAndClose(*dialog);
}
BENCHMARK(BM_ShowSetupAgain)->Unit(benchmark::kMillisecond);

void BM_SetupPageSwitch(benchmark::State& state)
{
    App();
    SetupFolder folder;
    std::unique_ptr<settings::TQMSetup> dialog = folder.MakeDialog();
    auto* pages = dialog->findChild<controls::TFcPageControl*>(QStringLiteral("GeneralSetupTabs"));
    // Shown, and its events processed, before the loop, so the first layout and paint are not
    // timed.
    dialog->show();
    QApplication::processEvents();
    // One image the size of the dialog, reused by every render.
    QImage image(dialog->size(), QImage::Format_RGB32);
    int page = 0;
    for (auto _ : state) {
        // Starts from page 0, so the first round shows page 1. With six pages the order is 1, 2,
        // 3, 4, 5, 0, 1 and so on.
        page = (page + 1) % pages->PageCount();
        pages->SetActivePageIndex(page);
        // Rendering into the image forces the newly active page to be painted. DoNotOptimize keeps
        // the result in use.
        dialog->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    dialog->hide();
}
BENCHMARK(BM_SetupPageSwitch)->Unit(benchmark::kMillisecond);

void BM_FindCompanyFiles100000(benchmark::State& state)
{
    const fs::path volume = fs::temp_directory_path() / ("tw-qbw-bench-" + std::to_string(::getpid()));
    fs::remove_all(volume);
    // f / 50 puts 50 year folders in each of 20 client folders. f = 0, 100, …, 900 each get a
    // 0.QBW among 99 .txt files, so there are 10 company files in all. For example, f = 100 gives
    // client2/year100/0.QBW.
    for (int f = 0; f < 1000; ++f) {
        const fs::path folder = volume / ("client" + std::to_string(f / 50)) / ("year" + std::to_string(f));
        fs::create_directories(folder);
        for (int i = 0; i < 100; ++i)
            std::ofstream(folder / (std::to_string(i) + (i == 0 && f % 100 == 0 ? ".QBW" : ".txt")));
    }
    const QString root = QString::fromStdString(volume.string());
    for (auto _ : state) {
        const QStringList found = settings::FindCompanyFiles(root);
        // The volume holds exactly ten .QBW files, so any other count ends the run as failed.
        if (found.size() != 10)
            state.SkipWithError("the search missed company files");
    }
    fs::remove_all(volume);
}
// Fixed at three rounds; the 100,000 files are made once, outside the loop.
BENCHMARK(BM_FindCompanyFiles100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
