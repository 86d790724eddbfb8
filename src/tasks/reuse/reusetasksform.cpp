#include "tasks/reuse/reusetasksform.h"

#include "controls/base/fccontrol.h"
#include "controls/base/fcaccessible.h"
#include "controls/base/fcformkeys.h"
#include "controls/edits/fconeline.h"
#include "controls/foundation/fcplacement.h"
#include "controls/status/fcstatusbar.h"
#include "controls/data/fcdbedit.h"
#include "controls/data/fcdbnav.h"
#include "controls/data/fctabledataset.h"
#include "controls/data/fcrefusalhold.h"
#include "platform/datetime/localetexts.h"
#include "tasks/editor/lengthrules.h"
#include "tasks/editor/taskeditor.h"
#include "tasks/formvalues.h"
#include "ui_reusetasksform.h"
#include "widgets/typedpicker.h"

#include <exception>

namespace tw::tasks {

struct TReuseTasks::Controls {
    RadioChoice PeriodPanel;
    RadioChoice RepeatPeriod;
    RadioChoice SortByPanel;
    QList<QPair<QWidget*, QString>> Hints;
    bool Showing = false;
};

TReuseTasks::TReuseTasks(ReuseTasksContext& context, QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::TReuseTasks>()),
      controls_(std::make_unique<Controls>()),
      logic_(context)
{
    ui->setupUi(this);
    controls::HoldStoredWidth(ui->TaskDesc, DescriptionWidth());
    ui->TaskStartDate->setDisplayFormat(QString::fromStdString(locale::QtShortDatePattern()));
    // A refusal comes as the user tabs on: said in the dialog's status bar,
    // not in a box the next typed key would answer (the keys typed on went
    // into the box and the refused date was lost).
    ui->StatusBar->AddPane(0);
    controls::HoldRefusals(*ui->StatusBar);
    for (QDateTimeEdit* picker : std::initializer_list<QDateTimeEdit*>{ui->TaskStartDate, ui->TaskStartTime})
        widgets::TypedPicker::Watch(picker, nullptr)->HoldTaskDates([this](const std::string& why) {
            ui->StatusBar->SetPanelText(0, QString::fromStdString(why));
        });
    controls::TFcFormKeys::Install(this);
    controls::NotifyLoaded(this);
    // Only "Reuse this task" and "Cancel" close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    Controls& c = *controls_;
    c.PeriodPanel = RadioChoice(ui->PeriodPanel, "PeriodPanel", {"Hours", "Days", "Weeks", "Months"});
    SetChoiceItems(ui->TaskStatus, JobStatusItems(), "TaskStatus");
    c.RepeatPeriod = RadioChoice(ui->RepeatPeriod, "RepeatPeriod",
                                 {"None", "Daily", "Weekly", "Monthly", "Quarterly", "6 Months", "Custom"});
    c.SortByPanel = RadioChoice(ui->SortByPanel, "SortByPanel", {"Description", "Start date", "Length", "Client"});
    NameAlikeItem(ui->TaskStatus, QStringLiteral("None"), QStringLiteral("No status"));
    NameAlikeItem(ui->RepeatPeriod, QStringLiteral("None"), QStringLiteral("No repeat"));
    // The sort orders bear the captions of the fields above them.
    for (int i = 0; i < ui->SortByPanel->Count(); ++i) {
        controls::TFcCustomGlyphButton* item = ui->SortByPanel->Item(i);
        item->setAccessibleName(QStringLiteral("Sort by ") + item->Caption().toLower());
    }
    for (QWidget* w : std::initializer_list<QWidget*>{ui->PeriodPanel, ui->TaskLength, ui->HourlyRate})
        c.Hints.append({w, w->toolTip()});

    const auto on = [this](auto* sender, auto signal, std::function<void()> handler) {
        connect(sender, signal, this, [this, handler] {
            if (!controls_->Showing)
                Run(handler);
        });
    };
    const auto onChoice = [this](const RadioChoice& choice, std::function<void()> handler) {
        choice.OnClicked(this, [this, handler](int) {
            if (!controls_->Showing)
                Run(handler);
        });
    };
    onChoice(c.SortByPanel, [this] {
        logic_.SortByPanelClick();
        logic_.FillFromTask();
    });
    onChoice(c.RepeatPeriod, [this] { logic_.RepeatPeriodClick(); });
    on(ui->UpDown1Up, &QToolButton::clicked, [this] {
        if (logic_.Form.RepeatCount < logic_.Form.RepeatCountMax)
            ++logic_.Form.RepeatCount;
    });
    on(ui->UpDown1Down, &QToolButton::clicked, [this] {
        if (logic_.Form.RepeatCount > 0)
            --logic_.Form.RepeatCount;
    });
    // The navigator moves the task list itself; Delete is the logic's, which
    // also takes the entry out of the shared list.
    tasks_ = std::make_unique<controls::TTableDataSet>(context.TasksTable);
    taskSource_ = std::make_unique<controls::TDataSource>();
    taskSource_->SetDataSet(tasks_.get());
    controls::TFcDBNavigator* nav = ui->ReuseTasksNavigator;
    nav->SetDataSource(taskSource_.get());
    nav->SetConfirmDelete(false);
    nav->SetVisibleButtons(controls::NavButtons(
        {controls::nbFirst, controls::nbPrior, controls::nbNext, controls::nbLast, controls::nbDelete}));
    nav->SetHints({QStringLiteral("First task"), QStringLiteral("Previous task"), QStringLiteral("Next task"),
                   QStringLiteral("Last task"), QString(), QStringLiteral("Delete this task from the task list")});
    nav->SetRecordName(QStringLiteral("task"));
    nav->BeforeAction = [this](controls::TNavigateBtn b) {
        if (controls_->Showing)
            return false;
        if (b == controls::nbDelete) {
            Run([this] { logic_.DeleteClick(); });
            return false;
        }
        ReadForm();
        return true;
    };
    nav->OnClick = [this](controls::TNavigateBtn b) {
        if (b != controls::nbDelete && !controls_->Showing) {
            // Another task's start: a date refused over the last one's goes.
            widgets::TypedPicker::LetGo(this);
            Run([this] { logic_.FillFromTask(); });
        }
    };
    nav->OnActionError = [this](const std::exception& e) {
        logic_.Context().UI.ShowMessage(e.what(), "Error", data::MessageIcon::Stop);
    };
    // A start the dialog refused, still shown, is not copied as the start
    // before it; a length, rate or description the editor's Done would
    // refuse is refused here, where it was typed.
    connect(ui->ReuseTask, &controls::TFcControl::clicked, this, [this] {
        if (controls_->Showing || !editor_ || widgets::TypedPicker::HeldRefusal(this))
            return;
        ReadForm();
        const Validation checked = logic_.CheckForm();
        if (!checked.Input) {
            RefuseField(checked);
            return;
        }
        Run([this] { logic_.ReuseTaskClick(*editor_); });
    });
    // A refused text is marked until it is typed into again or another task
    // is shown.
    for (QLineEdit* field : {static_cast<QLineEdit*>(ui->TaskLength), static_cast<QLineEdit*>(ui->HourlyRate),
                             static_cast<QLineEdit*>(ui->TaskDesc)})
        connect(field, &QLineEdit::textEdited, field, [field] { controls::ClearUnsaved(field); });
    on(ui->Cancel, &controls::TFcControl::clicked, [this] { logic_.CancelClick(); });
    connect(ui->Help, &controls::TFcControl::clicked, this, [this] {
        if (OpenHelp)
            OpenHelp("Reusing_tasks.htm");
    });
}

TReuseTasks::~TReuseTasks() = default;

void TReuseTasks::Execute(int helpLevel, TaskEditor& editor, QWidget* editorWindow)
{
    editor_ = &editor;
    if (!logic_.Execute(helpLevel)) {
        if (logic_.RestoreRequested) {
            logic_.RestoreRequested = false;
            showNormal();
        } else {
            // A schedule made before the task list was kept, or a new one,
            // has nothing to offer; a button that does nothing reads as broken.
            editor.Form.StatusBar = "No earlier task to reuse: the task list keeps the tasks added from now on";
        }
        return;
    }
    // Beside the editor, but whole on the screen when the editor stands at
    // its right edge.
    if (editorWindow)
        controls::PlaceWindow(*this, controls::KeptPlace(*editorWindow) + QPoint(50, 0));
    ShowForm();
    exec();
}

void TReuseTasks::Run(const std::function<void()>& handler)
{
    ReadForm();
    try {
        handler();
    } catch (const std::exception& e) {
        logic_.Context().UI.ShowMessage(e.what(), "Error", data::MessageIcon::Stop);
    }
    ShowForm();
    if (logic_.CloseRequested)
        close();
}

void TReuseTasks::RefuseField(const Validation& checked)
{
    QLineEdit* field = checked.Refused == Validation::Field::Length ? static_cast<QLineEdit*>(ui->TaskLength)
                       : checked.Refused == Validation::Field::Rate ? static_cast<QLineEdit*>(ui->HourlyRate)
                                                                     : static_cast<QLineEdit*>(ui->TaskDesc);
    const QString why = QString::fromStdString(checked.Refusal);
    const controls::RefusalBeingSaid said;
    controls::MarkUnsaved(field, why);
    ui->StatusBar->SetPanelText(0, controls::NotSavedText(why));
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void TReuseTasks::ReadForm()
{
    ReuseForm& f = logic_.Form;
    const Controls& c = *controls_;
    f.TaskStatus = ui->TaskStatus->ItemIndex();
    f.PeriodPanel = c.PeriodPanel.CheckedId();
    f.TaskLength = ui->TaskLength->text().toStdString();
    f.HourlyRate = ui->HourlyRate->text().toStdString();
    f.TaskStartDate = FromDate(ui->TaskStartDate->date());
    f.TaskStartTime = FromTime(ui->TaskStartTime->time());
    f.RepeatPeriod = c.RepeatPeriod.CheckedId();
    f.RepeatCount = ui->RepeatRep->text().toInt();
    f.TaskDesc = ui->TaskDesc->text().toStdString();
    f.SortByPanel = c.SortByPanel.CheckedId();
}

void TReuseTasks::ShowForm()
{
    const ReuseForm& f = logic_.Form;
    Controls& c = *controls_;
    c.Showing = true;
    // Another task shown, or the same one again: its texts are no refused ones.
    for (QWidget* field : std::initializer_list<QWidget*>{ui->TaskLength, ui->HourlyRate, ui->TaskDesc})
        controls::ClearUnsaved(field);
    SetChoiceQuietly(ui->TaskStatus, f.TaskStatus);
    c.PeriodPanel.SetCheckedId(f.PeriodPanel);
    c.RepeatPeriod.SetCheckedId(f.RepeatPeriod);
    c.SortByPanel.SetCheckedId(f.SortByPanel);
    ui->TaskLength->setText(QString::fromStdString(f.TaskLength));
    ui->HourlyRate->setText(QString::fromStdString(f.HourlyRate));
    ui->TaskStartDate->setDate(ToDate(f.TaskStartDate));
    ui->TaskStartTime->setTime(ToTime(f.TaskStartTime));
    ui->RepeatRep->setText(QString::number(f.RepeatCount));
    ui->Customer->setText(QString::fromStdString(f.Customer));
    ui->TaskDesc->setText(QString::fromStdString(f.TaskDesc));
    QStringList notes;
    for (const std::string& line : f.Notes)
        notes << QString::fromStdString(line);
    ui->Notes->setPlainText(notes.join('\n'));
    for (const auto& [widget, hint] : c.Hints)
        widget->setToolTip(f.HintsShown ? hint : QString());
    c.Showing = false;
}

void TReuseTasks::done(int result)
{
    logic_.FormClose();
    QDialog::done(result);
}

}  // namespace tw::tasks
