/*
 * Builds the "Export to QuickBooks" window, forwards its clicks to the ExportJobToQB logic, and
 * implements the ExportJobView calls through which that logic reads and sets what the window
 * shows. Clicks on the export type and the cost check box reach the logic only while
 * clicksEnabled_ is set. The setters the logic calls clear that flag around their change, so a
 * choice made from code does not run the logic again. The match-count up-down keeps its own
 * position, clamped to 1..20, and writes each step into the count field before telling the logic.
 * Closing the window tells the logic before the widget finishes closing.
 */
#include "exchange/exportjobform.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include "controls/base/fcformkeys.h"
#include "controls/edits/fconeline.h"
#include "ui_exportjobform.h"

namespace tw::exchange {
namespace {

// The up-down's range: no wrap at either end.
constexpr int kMinCount = 1;
constexpr int kMaxCount = 20;

}  // namespace

TExportJobToQB::TExportJobToQB(qbexport::ExportJobTables tables, qbexport::ExportJobServices services,
                               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      ui_(std::make_unique<Ui::TExportJobToQB>()),
      logic_(tables, std::move(services), *this)
{
    ui_->setupUi(this);
    controls::KeepOneLineEdits(this);
    // Its buttons answer Enter, Escape, Alt+letter and F1 as in every other window.
    controls::TFcFormKeys::Install(this);
    setFixedSize(393, 534);
    ui_->ExportType->SetItems({QStringLiteral("Single task"), QStringLiteral("Resource summary")});
    ui_->ExportType->SetColumns(2);
    ui_->ExportType->SetItemIndex(qbexport::kSingleTask);
    ui_->StatusBar->AddPane(0);
    ui_->ExportCost->SetTransparent(true);
    const QString countHint = QStringLiteral(
        "Tarnwick finds the QuickBooks item by matching the appointment description with all QuickBooks item "
        "names.\n\nChoose the number of leading characters to match.");
    ui_->MatchingCharCount->setToolTip(countHint);
    ui_->MatchCountUpDown->setToolTip(countHint);
    // The tooltips are captured once, after the count hint is set, so SetHintsShown can blank them
    // and later restore exactly these texts.
    for (QWidget* w : HintedControls())
        hints_.insert(w, w->toolTip());

    ui_->ExportType->OnClick = [this](controls::TFcControl*) {
        if (clicksEnabled_)
            logic_.ExportTypeClick();
    };
    ui_->ExportCost->OnClick = [this](controls::TFcControl*) {
        if (clicksEnabled_)
            logic_.ExportCostClick();
    };
    connect(ui_->MatchCountUpDown, &widgets::UpDownArrows::Clicked, this,
            [this](bool up) { StepMatchCount(up); });
    // These buttons need no clicksEnabled_ guard: no view setter changes them from code.
    ui_->ExportJob->OnClick = [this](controls::TFcControl*) { logic_.ExportJobClick(); };
    ui_->CallQBSetup->OnClick = [this](controls::TFcControl*) { logic_.CallQBSetupClick(); };
    ui_->ExportCostHelp->OnClick = [this](controls::TFcControl*) { logic_.ExportCostHelpClick(); };
    ui_->Done->OnClick = [this](controls::TFcControl*) { close(); };
}

TExportJobToQB::~TExportJobToQB() = default;

void TExportJobToQB::Open(int helpLevel, bool restricted)
{
    logic_.Open(helpLevel, restricted);
}

QList<QWidget*> TExportJobToQB::HintedControls() const
{
    return {ui_->ExportCost, ui_->MatchingCharCount, ui_->MatchCountUpDown,
            ui_->ExportJob,  ui_->CallQBSetup,       ui_->Done};
}

void TExportJobToQB::StepMatchCount(bool up)
{
    // At 20, an up step clamps 21 back to 20, and 1 down stays 1; the range never wraps.
    const int next = std::clamp(position_ + (up ? 1 : -1), kMinCount, kMaxCount);
    // It returns only when the position did not move and the field already reads that number. If
    // the user typed "7" while the position is 20, an up step rewrites the field to "20" and still
    // notifies the logic.
    if (next == position_ && MatchCountText() == QString::number(next))
        return;
    position_ = next;
    ui_->MatchingCharCount->setText(QString::number(next));
    logic_.MatchCountUpDownClick();
}

void TExportJobToQB::ShowStatus(const QString& text)
{
    ui_->StatusBar->SetPanelText(0, text);
}

QString TExportJobToQB::StatusText() const
{
    return ui_->StatusBar->PanelText(0);
}

void TExportJobToQB::SetHintsShown(bool shown)
{
    // With hints off, each tooltip is emptied; the text kept in hints_ brings it back when hints
    // are turned on again.
    for (auto it = hints_.cbegin(); it != hints_.cend(); ++it)
        it.key()->setToolTip(shown ? it.value() : QString());
}

void TExportJobToQB::ShowTask(const qbexport::TaskTexts& texts)
{
    ui_->CustomerToExport->setText(texts.customer);
    ui_->JobToExport->setText(texts.job);
    ui_->TaskToExport->setText(texts.task);
    ui_->StartDateTime->setText(texts.start);
    ui_->EndDateTime->setText(texts.end);
    // Long names would otherwise show their end; the cursor is set back to 0 so each field shows
    // its text from the start.
    for (QLineEdit* e : {ui_->CustomerToExport, ui_->JobToExport, ui_->TaskToExport})
        e->setCursorPosition(0);
}

int TExportJobToQB::ExportTypeIndex() const
{
    return ui_->ExportType->ItemIndex();
}

void TExportJobToQB::SetExportTypeIndex(int index)
{
    // Choosing an item from code raises its click; the logic runs what follows itself.
    clicksEnabled_ = false;
    ui_->ExportType->SetItemIndex(index);
    clicksEnabled_ = true;
}

void TExportJobToQB::SetExportTypeEnabled(bool enabled)
{
    ui_->ExportType->setEnabled(enabled);
}

void TExportJobToQB::SetJobPanelEnabled(bool enabled)
{
    ui_->JobPanel->setEnabled(enabled);
}

bool TExportJobToQB::ExportCostChecked() const
{
    return ui_->ExportCost->Checked();
}

void TExportJobToQB::SetExportCostChecked(bool checked)
{
    // The same guard as SetExportTypeIndex: setting the check from code must not raise
    // ExportCostClick.
    clicksEnabled_ = false;
    ui_->ExportCost->SetChecked(checked);
    clicksEnabled_ = true;
}

void TExportJobToQB::SetMatchLabelEnabled(bool enabled)
{
    ui_->Label17->setEnabled(enabled);
}

void TExportJobToQB::SetMatchCountEnabled(bool enabled)
{
    ui_->MatchingCharCount->setEnabled(enabled);
    ui_->MatchCountUpDown->setEnabled(enabled);
}

void TExportJobToQB::ShowMatchCount(int count)
{
    // Only the position is clamped; the field shows count as given. For 25, it reads "25" and the
    // next down step gives 19.
    position_ = std::clamp(count, kMinCount, kMaxCount);
    ui_->MatchingCharCount->setText(QString::number(count));
}

QString TExportJobToQB::MatchCountText() const
{
    return ui_->MatchingCharCount->text();
}

void TExportJobToQB::SetItemName(const QString& text)
{
    ui_->ItemName->setText(text);
}

void TExportJobToQB::ShowWindow()
{
    // The window is centred on the primary screen's available area only when it is not yet shown;
    // an open window keeps its place and is just raised.
    if (!isVisible()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = rect();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    show();
    raise();
    activateWindow();
}

void TExportJobToQB::RestoreWindow()
{
    showNormal();
    raise();
    activateWindow();
}

void TExportJobToQB::closeEvent(QCloseEvent* event)
{
    // The logic is told first, while the controls still hold the state it may read.
    logic_.FormClose();
    QWidget::closeEvent(event);
}

}  // namespace tw::exchange
