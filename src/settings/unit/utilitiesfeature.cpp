#include "settings/unit/utilitiesfeature.h"

#include "controls/base/fcboxkeys.h"
#include "session/appservices.h"
#include "session/heaprelease.h"
#include "settings/exitbackupwindow.h"
#include "session/units/queryunit.h"
#include "session/units/visualizeunit.h"
#include "session/units/workcalendarunit.h"
#include "session/mainpage.h"
#include "session/maintabs.h"
#include "settings/unit/utilitieshosts.h"
#include "settings/utilitiespage.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/choices/fcchoicegroup.h"
#include "controls/choices/fcglyphbutton.h"
#include "settings/databasebackup.h"
#include "settings/exitbackup.h"
#include "settings/restore.h"
#include "settings/setupdialog.h"
#include "settings/volumes.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tw::app {

namespace {

// The controls in `container` that Tab stops at, in the window's order.
QList<QWidget*> TabStops(QWidget* container)
{
    QList<QWidget*> stops;
    for (QWidget* w = container->nextInFocusChain(); w && w != container; w = w->nextInFocusChain()) {
        if (container->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            stops.append(w);
    }
    return stops;
}

// Tab reaches `later`'s controls right after `earlier`'s: a page placed
// above controls made before it is read, and tabbed through, first.
void TabAfter(QWidget* earlier, QWidget* later)
{
    const QList<QWidget*> before = TabStops(earlier);
    if (before.isEmpty())
        return;
    QWidget* previous = before.last();
    for (QWidget* stop : TabStops(later)) {
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

// Drawn as "Contents" beside them is.
controls::TFcBitBtn* HelpButton(QWidget* parent, const char* name, const char* caption, const char* hint)
{
    auto* button = new controls::TFcBitBtn(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->SetCaption(QString::fromLatin1(caption));
    button->SetHint(QString::fromLatin1(hint));
    button->SetHotTrack(true);
    return button;
}

}  // namespace

// What the unit keeps for its page: the hosts over the session, made with the
// page and kept for the run, and the setup dialog while it is shown. The
// dialog's widgets, e-mail record and shell views are made again for each
// showing rather than held through the run; only the page it was left on is
// kept, so that it opens there again, and the search for company files: the
// volume searched and what was found, which only a search again would give.
struct UtilitiesWiring {
    UtilitiesWiring(AppSession& session, UtilitiesScreens& screens, SetupScreens& setupScreens,
                    TableReopener& tables, data::UserInterface& ui)
        : backup(session, screens, tables), empty(session, screens), restore(session, screens, tables),
          setupHost(session, setupScreens, tables, ui)
    {
    }
    settings::SystemVolumes systemVolumes;
    const settings::VolumeList* volumes = &systemVolumes;
    SessionBackupHost backup;
    SessionEmptyDatabaseHost empty;
    SessionRestoreHost restore;
    bool started = false;
    SessionSetupHost setupHost;
    std::unique_ptr<settings::TQMSetup> setup;
    int setupPage = -1;  // none yet: the dialog's own first page
    settings::TQMSetup::CompanyFileSearch search;  // none yet: the dialog's own first volume
};

UtilitiesFeature::UtilitiesFeature(const FeatureContext& context, const UtilitiesPages& pages,
                                   TableReopener& tables, UtilitiesWindow& window, const UtilitiesPlaces& places)
    : context_(context),
      pages_(pages),
      window_(window),
      wiring_(std::make_unique<UtilitiesWiring>(context.Session, static_cast<UtilitiesScreens&>(*this),
                                                static_cast<SetupScreens&>(*this), tables, context.UI))
{
    places.Tabs->setTabToolTip(places.Tabs->indexOf(places.Tab), QStringLiteral("Backup, Restore and Setup"));
    page_ = new TUtilitiesPage(wiring_->systemVolumes, context_.Session.State, context_.UI,
                               static_cast<UtilitiesPageActions&>(*this), places.Tab);
    places.TabLayout->insertWidget(0, page_, 1);
    places.Area->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    TabAfter(page_, places.Area);

    // The page shows the backup folder the start-up read, the first time it is turned to.
    tabTurned_ = places.Tabs->OnPageChanged(page_, [this](int index) {
        if (index != MainPage::UtilitiesPage)
            return;
        if (wiring_->started) {
            page_->Logic().Refresh();
            return;
        }
        wiring_->started = true;
        page_->Logic().Start(StartDrive());
    });
    CreateHelpButtons(places.Tabs, places.Contents);
}

UtilitiesFeature::~UtilitiesFeature()
{
    // The tabs outlive the unit while the window comes down.
    QObject::disconnect(tabTurned_);
}

bool UtilitiesFeature::Question(const std::string& text, const std::string& caption)
{
    return controls::ShowBox(&context_.Window, QMessageBox::Question, QString::fromStdString(caption),
                             QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No)
        == QMessageBox::Yes;
}

std::string UtilitiesFeature::SelectedBackupFile() const
{
    return page_->SelectedFile();
}

void UtilitiesFeature::RefreshBackupView()
{
    page_->Logic().Refresh();
}

void UtilitiesFeature::SaveAndClearAllocations(bool clearChart)
{
    pages_.Chart.SaveAndClearAllocations(clearChart);
}

// As a new database reads: the query page would otherwise paint the last
// customer's and job's caption and labels over the empty tables.
void UtilitiesFeature::ShowEmptyScreens()
{
    pages_.Query.RefreshCustomerViews();
    pages_.Query.ShowTitle("Tarnwick");
    pages_.Query.ShowEmptyDatabase();
    context_.Window.setWindowTitle(QStringLiteral("Tarnwick"));
}

void UtilitiesFeature::RefreshAfterRestore()
{
    page_->Logic().Refresh();
    pages_.Filters.UpdateSelectControls();
    pages_.Filters.ApplyCustomerQuery();
}

void UtilitiesFeature::SetCustomersLabel(const std::string& text)
{
    pages_.Filters.SetCustomersLabel(text);
}

void UtilitiesFeature::CloseMainWindow()
{
    context_.Window.close();
}

void UtilitiesFeature::ShowWorkCalendar(std::int32_t resourceId)
{
    pages_.Calendar.ShowWorkCalendar(resourceId);
}

int UtilitiesFeature::TaskStatusIndex() const
{
    return pages_.Query.TaskStatusIndex();
}

void UtilitiesFeature::SetTaskStatusIndex(int index)
{
    pages_.Query.SetTaskStatusIndex(index);
}

void UtilitiesFeature::UntickRestrictToSelectedStatus()
{
    pages_.Query.UntickRestrictToSelectedStatus();
}

std::string UtilitiesFeature::StartDrive() const
{
    const std::string& start = page_->Logic().StartDrive();
    if (!start.empty())
        return start;
    // The drive of the data folder, not of wherever the program was started
    // from: that is where the user's tables and backups live.
    return settings::StartDriveOf(page_->Logic().Volumes(), context_.Session.State.ScheduleFolder);
}

void UtilitiesFeature::TerminateProgram()
{
    TerminateApplication();
}

// The box belongs to the setup dialog, from which the help buttons open pages.
void UtilitiesFeature::OpenHelpPage(const QString& page)
{
    QWidget* owner = wiring_->setup ? static_cast<QWidget*>(wiring_->setup.get()) : &context_.Window;
    ShowHelpPage(owner, QString::fromStdString(context_.Session.State.ProgramFolder), page);
}

void UtilitiesFeature::BackupAll()
{
    settings::DatabaseBackup backup(wiring_->backup, context_.UI);
    backup.BackupAllClick();
}

void UtilitiesFeature::Restore()
{
    settings::SmartRestore restore(wiring_->restore, context_.UI);
    restore.RestoreClick();
}

void UtilitiesFeature::EmptyDatabase()
{
    settings::EmptyDatabase empty(wiring_->empty, context_.UI);
    empty.EmptyDatabaseClick();
}

void UtilitiesFeature::ReindexDatabase()
{
    context_.Session.Tables().ReindexDatabase();
}

void UtilitiesFeature::ShowSetup()
{
    RunSetupDialog(false);
    // The backup folder may have changed: the page shows it again.
    wiring_->started = true;
    page_->Logic().Start(StartDrive());
}

void UtilitiesFeature::CreateHelpButtons(MainTabs* tabs, QWidget* contents)
{
    QWidget& window = context_.Window;
    auto* corner = new QWidget(&window);
    auto* row = new QHBoxLayout(corner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    controls::TFcBitBtn* tutorial = HelpButton(corner, "Tutorial", "Tutorial", "Tarnwick tutorial");
    controls::TFcBitBtn* allHelp = HelpButton(corner, "AllHelp", "Help", "Help for current tab");
    row->addWidget(tutorial);
    row->addWidget(allHelp);
    row->addWidget(contents);
    tabs->setCornerWidget(corner, Qt::TopRightCorner);
    contents->show();  // the tab widget hid it as its former corner widget
    // The buttons stand in the tab row: Tab reaches them right after the tab
    // strip, before the page's own controls, whichever page is shown.
    if (auto* strip = dynamic_cast<QWidget*>(tabs)) {
        QWidget::setTabOrder(strip, tutorial);
        QWidget::setTabOrder(tutorial, allHelp);
        QWidget::setTabOrder(allHelp, contents);
    }
    const data::SessionSettings& run = context_.Session.State;
    QObject::connect(tutorial, &controls::TFcControl::clicked, corner, [&run, &window] {
        ShowHelpPage(&window, QString::fromStdString(run.ProgramFolder),
                     QString::fromLatin1(settings::kTutorialPage));
    });
    QObject::connect(allHelp, &controls::TFcControl::clicked, corner, [&run, &window, tabs] {
        const std::string page = settings::HelpPageOf(tabs->currentIndex());
        if (!page.empty())
            ShowHelpPage(&window, QString::fromStdString(run.ProgramFolder), QString::fromStdString(page));
    });
    // The key every desktop program answers with its help: a user at the
    // keyboard reaches the tab's page without leaving the field being worked in.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &window);
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, allHelp, [allHelp] { allHelp->Click(); });
}

settings::TQMSetup* UtilitiesFeature::ShownSetupDialog() const
{
    return wiring_->setup.get();
}

void UtilitiesFeature::UseSetupVolumes(const settings::VolumeList& volumes)
{
    wiring_->volumes = &volumes;
}

exchange::ExchangeSettings& UtilitiesFeature::AccountingSettings()
{
    return wiring_->setupHost;
}

exchange::SetupEditionView& UtilitiesFeature::EditionView()
{
    return wiring_->setupHost;
}

void UtilitiesFeature::ShowAccountingSetup()
{
    RunSetupDialog(true);
}

void UtilitiesFeature::RunSetupDialog(bool accountingPage)
{
    if (wiring_->setup) {
        // Shown already: it is only brought back.
        wiring_->setup->ShowSetup();
        return;
    }
    data::TEstimateData& d = context_.Session.Data();
    wiring_->setup = std::make_unique<settings::TQMSetup>(
        wiring_->setupHost, context_.UI, wiring_->setupHost.Settings,
        settings::SetupTables{d.ParamsTable, d.ETable, d.QBSetupTable, d.MyCompanyTable}, *wiring_->volumes,
        &context_.Window);
    settings::TQMSetup& setup = *wiring_->setup;
    wiring_->setupHost.Logic = &setup.Logic();
    setup.SetSearch(wiring_->search);
    controls::TFcTabSheet* page = accountingPage ? setup.QuickBooksSetupTab() : setup.Page(wiring_->setupPage);
    setup.ShowSetup(page);
    wiring_->setupPage = setup.ActivePageIndex();
    wiring_->search = setup.Search();
    wiring_->setupHost.Logic = nullptr;
    wiring_->setup.reset();
    // The dialog's widgets were the last large lot the heap took; freed, they
    // would stay resident below the top the heap keeps. Closing the dialog is
    // rare enough for a walk of the heap.
    ReleaseFreeHeap();
}

void UtilitiesFeature::BackupAtExit(bool noAutoBackup)
{
    TExitBackupWindow window;
    settings::ExitBackup(wiring_->backup, context_.UI, window).Run(noAutoBackup);
}

}  // namespace tw::app
