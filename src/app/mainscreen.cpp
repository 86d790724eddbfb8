#include "app/mainscreen.h"

#include "session/appservices.h"
#include "app/features/allfeatures.h"
#include "app/databasenames.h"
#include "app/mainpagecontrol.h"
#include "app/messagebox.h"
#include "query/querypage.h"
#include "chart/colourvalue.h"
#include "controls/base/fcformkeys.h"
#include "controls/data/fcdbedit.h"
#include "controls/data/fcdbgridmodel.h"
#include "controls/data/fcrefusalhold.h"
#include "controls/shell/fcrenamerule.h"
#include "controls/status/fcstatusbar.h"
#include "data/datetimetext.h"
#include "platform/db/aliases.h"
#include "schedule/visualize/visualizepage.h"
#include "ui_mainscreen.h"
#include "widgets/windowshowing.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace tw::app {

namespace {

constexpr int kStartIntervalMs = 2;
// Status panel 0's own width, and what it leaves the last panel when it widens.
constexpr int kFirstStatusPanelWidth = 320;
constexpr int kLastStatusPanelMinimum = 80;
constexpr int kUpdatePollMs = 15000;

}  // namespace

TMainScreen::TMainScreen(QWidget* parent)
    : TMainScreen(std::make_unique<AppSession>(db::DefaultAliasConfigPath()), parent)
{}

TMainScreen::TMainScreen(std::unique_ptr<AppSession> own, QWidget* parent) : TMainScreen(*own, parent)
{
    ownSession_ = std::move(own);
}

TMainScreen::TMainScreen(AppSession& session, QWidget* parent)
    : QMainWindow(parent),
      session_(session),
      place_(*this, session_.Flags),
      ui(std::make_unique<Ui::TMainScreen>()),
      userInterface_(std::make_unique<WindowInterface>(*this, static_cast<StatusPanels&>(*this))),
      context_{session_, *userInterface_, place_.Layout(), *this}
{
    InstallMessageBoxes();
    widgets::InstallWindowShowing();
    session_.Interface().Attach(userInterface_.get());
    // The window's own view of the data module is the page control.
    session_.Data().Bind(session_.State);
    // Every shell view of the run keeps the names of the folders its tables live in.
    controls::shell::SetProgramFoldersSource(
        [this] { return DatabaseFolders(session_.State, session_.Data().Aliases); });

    ui->setupUi(this);
    controls::TFcFormKeys::Install(this);
    controls::NotifyLoaded(this);
    ui->TabControl->setCurrentIndex(CustomerTabPage);
    ui->TabControl->setCornerWidget(ui->Help, Qt::TopRightCorner);
    CreateTimers();
    features_ = std::make_unique<MainFeatures>(context_, *ui, updatePoll_, static_cast<StartupHost&>(*this),
                                               *this);
    ui->TabControl->setTabToolTip(ui->TabControl->indexOf(ui->Calendar), QStringLiteral("Set Work Schedules"));
    connect(ui->Help, &controls::TFcControl::clicked, this, &TMainScreen::HelpClick);
    connect(ui->TabControl, &TMainPageControl::currentChanged, this, [this] {
        if (session_.State.SelectionReady)
            Features().Pages->TabControlChange();
    });
    CreateStatusBar();

    Features().Startup->Prepare();
    Features().Appearance->SetFieldColour(chart::ColourFromValue(0xE8F7FF));
    Features().Appearance->ApplyColourScheme();
}

namespace {

// Panel 1 also shows where a dragged task runs, two dates with their times:
// it is wide enough for the longest of them, or "12:00 PM" is cut to
// "12:00 PI".
int SecondStatusPanelWidth(const QFont& font)
{
    const std::string latest = data::DateTimeText(EncodeDate(2026, 12, 31) + EncodeTime(12, 45, 0, 0));
    const QString range = QString::fromStdString(latest + "  to  " + latest);
    return std::max(260, QFontMetrics(font).horizontalAdvance(range) + 16);
}

}  // namespace

void TMainScreen::CreateStatusBar()
{
    // Panel 0 the action, 1 the table or mode, 2 a length or a second text.
    const int widths[3] = {kFirstStatusPanelWidth, SecondStatusPanelWidth(ui->StatusBar->font()), 0};
    for (int i = 0; i < 3; ++i)
        ui->StatusBar->AddPane(widths[i])->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    // The poll's refresh that put the current task's customer over a
    // refusal took the reason away from a user who had not read it yet.
    controls::HoldRefusals(*ui->StatusBar);
}

void TMainScreen::CreateTimers()
{
    start_ = new QTimer(this);
    start_->setObjectName(QStringLiteral("Start"));
    start_->setInterval(kStartIntervalMs);
    connect(start_, &QTimer::timeout, this, &TMainScreen::StartTimer);
    updatePoll_ = new QTimer(this);
    updatePoll_->setObjectName(QStringLiteral("UpdatePoll"));
    updatePoll_->setInterval(kUpdatePollMs);
    connect(updatePoll_, &QTimer::timeout, this, [this] { Features().Pages->UpdatePollTimer(); });
}

TMainScreen::~TMainScreen()
{
    FormDestroy();
    // The pages work on the data module's tables; they go before them.
    features_.reset();
    // So do the window's widgets, which show those tables: left to Qt, they
    // would go after this window's members, the session it may own among
    // them (a page's data set then let go of a table already freed).
    const QList<QWidget*> widgets = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QPointer<QWidget>& widget : std::vector<QPointer<QWidget>>(widgets.begin(), widgets.end()))
        delete widget.data();
    controls::shell::SetProgramFoldersSource({});
    // The session may outlive the window: nothing of it calls back here.
    session_.Data().Bind(session_.State);
    if (session_.Interface().Attached() == userInterface_.get())
        session_.Interface().Attach(nullptr);
}

TMainPageControl* TMainScreen::TabControl() const
{
    return ui->TabControl;
}

controls::TFcStatusBar* TMainScreen::StatusBar() const
{
    return ui->StatusBar;
}

QWidget* TMainScreen::RACContainer() const
{
    return ui->RACContainer;
}

void TMainScreen::SetStatusText(int panel, const QString& text)
{
    // Work runs on the GUI thread without returning to the event loop, so the
    // bar draws the text at once to be seen while that work goes on.
    ui->StatusBar->SetPanelText(panel, text);
    FitStatusPanels();
}

// Panel 0 widens for a long message ("Nothing was pushed back: ... holds no
// working time") as far as the bar leaves room beside panel 1, and narrows
// again to its own width for a short one. Where that is not enough (a
// narrow window), panel 1 gives up what its own text does not need. Panel 1
// widens the same way for a long text of its own ("Crew C assigned to
// Radiator bleed; Crew C works 0 of its 1 hours") into what panel 0 leaves:
// it was cut beside an empty last panel. The last panel keeps room for its
// own text.
void TMainScreen::FitStatusPanels()
{
    controls::TFcStatusBar* bar = ui->StatusBar;
    controls::TFcCustomStatusPane* first = bar->Pane(0);
    controls::TFcCustomStatusPane* second = bar->Pane(1);
    controls::TFcCustomStatusPane* last = bar->Pane(2);
    if (!first || !second)
        return;
    const int lastNeed = !last || last->Caption().isEmpty()
                             ? kLastStatusPanelMinimum
                             : std::max(kLastStatusPanelMinimum, last->GetMinWidth());
    const int secondFull = SecondStatusPanelWidth(bar->font());
    const int need = first->GetMinWidth();
    const int room = bar->width() - lastNeed;
    int width = std::max(kFirstStatusPanelWidth, std::min(need, room - secondFull));
    int secondWidth = secondFull;
    if (need > width) {
        const int secondNeed = second->Caption().isEmpty() ? kLastStatusPanelMinimum
                                                           : std::max(kLastStatusPanelMinimum, second->GetMinWidth());
        const int spare = std::max(0, secondFull - secondNeed);
        const int borrowed = std::min(need - width, spare);
        width += borrowed;
        secondWidth -= borrowed;
    } else {
        secondWidth = std::max(secondFull, std::min(second->GetMinWidth(), room - width));
    }
    if (width == first->width() && secondWidth == second->width())
        return;
    first->resize(width, first->height());
    second->resize(secondWidth, second->height());
    bar->Realign();
}

QString TMainScreen::StatusText(int panel) const
{
    return ui->StatusBar->PanelText(panel);
}

void TMainScreen::RepaintStatus()
{
    ui->StatusBar->Repaint();
}

QLineEdit* TMainScreen::TWDatabaseInUse() const
{
    return ui->TWDatabaseInUse;
}

QLineEdit* TMainScreen::QMDatabaseInUse() const
{
    return ui->QMDatabaseInUse;
}

void TMainScreen::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window restored from the minimised state (the window manager does it
    // with its dialogs, e.g. when the print preview closes) gets a spontaneous
    // show event; it never was hidden, so the start-up's later showing, which
    // restores the saved page and customer, must not run.
    if (!event->spontaneous())
        FormShow();
}

void TMainScreen::ShowWhenStarted()
{
    showWhenStarted_ = true;
    FormShow();
}

void TMainScreen::ShowStartedWindow()
{
    if (!std::exchange(showWhenStarted_, false))
        return;
    showingAfterStart_ = true;
    show();
    showingAfterStart_ = false;
}

void TMainScreen::FormShow()
{
    if (session_.State.QuitWithoutSaving || showingAfterStart_)
        return;
    // Once the run is under way the window keeps the place the user gave it;
    // the saved one is for the first showing.
    if (!session_.State.StartupDone)
        RestoreWindowLayout();
    start_->start();
}

void TMainScreen::StartTimer()
{
    start_->stop();
    Features().Startup->Run();
}

void TMainScreen::EndRun()
{
    close();
    // A window never shown sends no last-window-closed.
    if (std::exchange(showWhenStarted_, false))
        TerminateApplication();
}

void TMainScreen::closeEvent(QCloseEvent* event)
{
    // A task typed in the editor is saved or dropped as the user says before
    // anything shuts down; staying keeps the program running.
    if (Features().Startup->ShutdownDue() && !Features().Editor->CloseWindows(true)) {
        event->ignore();
        return;
    }
    FormDestroy();
    QMainWindow::closeEvent(event);
}

void TMainScreen::FormDestroy()
{
    if (!Features().Startup->ShutdownDue())
        return;
    Features().Pages->EndPoll();
    Features().Pages->CloseDialogs();
    // What waits for a timer goes to the shared tables before they close:
    // the next start pulls the shared state over the working copy.
    if (session_.State.NudgePending && Features().Visualize->Page())
        Features().Visualize->Page()->MicroAdjustTimer();
    Features().TimeBlocks->SendPendingInsert();
    Features().Startup->Shutdown(ui->TabControl->currentIndex(), *Features().Utilities);
}

void TMainScreen::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FitStatusPanels();
    LayoutMainWindow(true);
}

void TMainScreen::RestoreWindowLayout()
{
    if (place_.Restore())
        Features().Query->Page()->SetTasksGridWidths(session_.Flags.TasksGridAutoWidth,
                                                     Layout().TasksGridColumnWidths);
}

void TMainScreen::LayoutMainWindow(bool scalePeriod)
{
    if (const std::optional<double> ratio = place_.Fit(scalePeriod))
        Features().Visualize->KeepChartScale(*ratio);
}

void TMainScreen::HelpClick()
{
    ShowHelpPage(this, QString::fromStdString(session_.State.ProgramFolder),
                 QStringLiteral("Table_of_contents.htm"));
}

}  // namespace tw::app
