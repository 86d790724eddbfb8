#include "tasks/addtaskform.h"

#include "controls/base/fcboxkeys.h"
#include <QPlainTextEdit>

#include "controls/foundation/fcplacement.h"
#include "controls/base/fccontrol.h"
#include "controls/base/fcformkeys.h"
#include "controls/data/fcdbedit.h"
#include "controls/edits/fconeline.h"
#include "controls/data/fcrefusalhold.h"
#include "platform/datetime/localetexts.h"
#include "tasks/editor/lengthrules.h"
#include "tasks/editor/taskeditor.h"
#include "tasks/formvalues.h"
#include "tasks/repeat/repeatdialogs.h"
#include "tasks/reuse/reusetasksform.h"
#include "ui_addtaskform.h"
#include "widgets/typedpicker.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <cmath>
#include <exception>

namespace tw::tasks {

struct TAddTask::Controls {
    RadioChoice PeriodPanel;
    RadioChoice RepeatPeriod;
    // Hints as designed, for the help level to switch off and on.
    QList<QPair<QWidget*, QString>> Hints;
    // Set while the editor's values are written into the controls.
    bool Showing = false;
};

TAddTask::TAddTask(TaskEditorContext& context, QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::TAddTask>()),
      editor_(std::make_unique<TaskEditor>(context, static_cast<TaskEditorView&>(*this))),
      controls_(std::make_unique<Controls>()),
      context_(context)
{
    ui->setupUi(this);
    controls::HoldStoredWidth(ui->TaskDesc, DescriptionWidth());
    const QString dateFormat = QString::fromStdString(locale::QtShortDatePattern());
    ui->TaskStartDate->setDisplayFormat(dateFormat);
    ui->TaskEndDate->setDisplayFormat(dateFormat);
    controls::TFcFormKeys::Install(this);
    controls::NotifyLoaded(this);
    ui->StatusBar->AddPane(0);
    // A refresh of the fields wrote over a refusal while the refused text was still shown.
    controls::HoldRefusals(*ui->StatusBar);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // An editor left open does not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    Controls& c = *controls_;
    c.PeriodPanel = RadioChoice(ui->PeriodPanel, "PeriodPanel", {"Hours", "Days", "Weeks", "Months"});
    SetChoiceItems(ui->TaskStatus, JobStatusItems(), "TaskStatus");
    NameAlikeItem(ui->TaskStatus, QStringLiteral("None"), QStringLiteral("No status"));
    c.RepeatPeriod = RadioChoice(ui->RepeatPeriod, "RepeatPeriod",
                                 {"None", "Daily", "Weekly", "Monthly", "Quarterly", "6 months", "Custom"});
    NameAlikeItem(ui->RepeatPeriod, QStringLiteral("None"), QStringLiteral("No repeat"));
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->ResetRate, ui->IsActive, ui->PeriodPanel, ui->TaskLength, ui->HourlyRate,
             ui->ReuseTaskButton, ui->AutoEndDate, ui->TaskStartDate, ui->TaskStartTime, ui->TaskEndDate,
             ui->TaskEndTime, ui->RepeatPeriod, ui->RepeatCountPanel, ui->EditNext, ui->EditPrev})
        c.Hints.append({w, w->toolTip()});

    const auto on = [this](auto* sender, auto signal, void (TaskEditor::*handler)()) {
        connect(sender, signal, this, [this, handler] {
            if (!controls_->Showing)
                Run(handler);
        });
    };
    on(ui->TaskLength, &QLineEdit::textEdited, &TaskEditor::TaskLengthChange);
    // A text Done refused is marked until it is typed into again.
    for (QLineEdit* field : {static_cast<QLineEdit*>(ui->TaskLength), static_cast<QLineEdit*>(ui->HourlyRate),
                             static_cast<QLineEdit*>(ui->TaskDesc), static_cast<QLineEdit*>(ui->RepeatRep)})
        connect(field, &QLineEdit::textEdited, field, [field] { controls::ClearUnsaved(field); });
    connect(ui->Notes, &QPlainTextEdit::textChanged, ui->Notes, [notes = ui->Notes] { controls::ClearUnsaved(notes); });
    const auto onChoice = [this](const RadioChoice& choice, void (TaskEditor::*handler)()) {
        choice.OnClicked(this, [this, handler](int) {
            if (!controls_->Showing)
                Run(handler);
        });
    };
    onChoice(c.PeriodPanel, &TaskEditor::PeriodPanelClick);
    on(ui->AutoEndDate, &controls::TFcControl::clicked, &TaskEditor::AutoEndDateClick);
    // A typed date or time counts once it is typed in full.
    const auto picker = [this](QDateTimeEdit* edit, void (TaskEditor::*handler)()) {
        widgets::TypedPicker* watcher = widgets::TypedPicker::Watch(edit, [this, handler] {
            if (!controls_->Showing)
                Run(handler);
        });
        // A refusal comes as the user tabs on: said in the editor's status
        // bar, not in a box the next typed key would answer.
        const auto said = [this](const std::string& why) {
            ui->StatusBar->SetPanelText(0, QString::fromStdString(why));
        };
        if (edit == ui->TaskStartDate || edit == ui->TaskEndDate)
            watcher->HoldTaskDates(said);
        else
            watcher->SayRefusals(said);
    };
    picker(ui->TaskStartDate, &TaskEditor::TaskStartDateChange);
    picker(ui->TaskStartTime, &TaskEditor::TaskStartTimeChange);
    picker(ui->TaskEndDate, &TaskEditor::TaskEndDateChange);
    picker(ui->TaskEndTime, &TaskEditor::TaskEndTimeChange);
    on(ui->UpDown2, &controls::TFcSpinButtons::upRightClicked, &TaskEditor::UpDown2UpRightClick);
    on(ui->UpDown2, &controls::TFcSpinButtons::downLeftClicked, &TaskEditor::UpDown2DownLeftClick);
    // The length's spin pair: a press puts the focus in the length; its
    // halves say what they do to it.
    ui->UpDown2->SetFocusControl(ui->TaskLength);
    for (const auto& [part, text] : {std::pair{ui->UpDown2->UpRightButton(), tr("Longer")},
                                     std::pair{ui->UpDown2->DownLeftButton(), tr("Shorter")}}) {
        part->setAccessibleName(text);
        part->SetHint(text);
    }
    onChoice(c.RepeatPeriod, &TaskEditor::RepeatPeriodClick);
    on(ui->UpDown1Up, &QToolButton::clicked, &TaskEditor::UpDown1UpClick);
    on(ui->UpDown1Down, &QToolButton::clicked, &TaskEditor::UpDown1DownClick);
    on(ui->AddTaskManual, &controls::TFcControl::clicked, &TaskEditor::AddTaskManualClick);
    on(ui->EditNext, &controls::TFcControl::clicked, &TaskEditor::EditNextClick);
    on(ui->EditPrev, &controls::TFcControl::clicked, &TaskEditor::EditPrevClick);
    on(ui->Cancel, &controls::TFcControl::clicked, &TaskEditor::CancelClick);
    on(ui->AddTimeStamp, &controls::TFcControl::clicked, &TaskEditor::AddTimeStampClick);
    on(ui->EraseNote, &controls::TFcControl::clicked, &TaskEditor::EraseNoteClick);
    on(ui->ResetRate, &controls::TFcControl::clicked, &TaskEditor::ResetRateClick);
    connect(ui->Help, &controls::TFcControl::clicked, this, [this] { OpenHelp(editor_->HelpPage()); });
    connect(ui->ReuseTaskButton, &controls::TFcControl::clicked, this, [this] {
        if (!reuseTasks_ || controls_->Showing)
            return;
        ReadForm();
        Guarded([&] { reuseTasks_()->Execute(editor_->Arguments().HelpLevel, *editor_, this); });
        ShowForm();
    });
}

void TAddTask::OpenHelp(const std::string& page)
{
    if (HelpOpener) {
        HelpOpener(page);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(context_.State.ProgramFolder) + "/"
                                                  + QString::fromStdString(page)));
}

TAddTask::~TAddTask() = default;

bool TAddTask::AskRepeatMode()
{
    if (!repeatTask_) {
        repeatTask_ = std::make_unique<TRepeatTask>(this);
        repeatTask_->OpenHelp = [this](const char* page) { OpenHelp(page); };
        // The save follows the answer and closes the editor: a repaint for
        // its return to the front would be thrown away. Run draws it again
        // when it stays open.
        repeatTask_->Answered = [this] { setUpdatesEnabled(false); };
    }
    repeatTask_->AskRepeatMode();
    return repeatTask_->Reoccurring;
}

int TAddTask::CustomRepeat(int code, TDateTime start)
{
    if (!customRepeat_)
        customRepeat_ = std::make_unique<TCustomRepeat>(context_.UI, this);
    customRepeat_->Open(code, start);
    return customRepeat_->ResultCode;
}

bool TAddTask::KeepOwnChanges(const std::string& text)
{
    QMessageBox box(QMessageBox::Warning, tr("Tarnwick"), QString::fromStdString(text), QMessageBox::NoButton,
                    this);
    box.setObjectName(QStringLiteral("SavedElsewhere"));
    QPushButton* mine = box.addButton(tr("Keep mine"), QMessageBox::YesRole);
    mine->setObjectName(QStringLiteral("KeepMine"));
    // Escape keeps the other workstation's: what only this one changed is saved all the same.
    box.addButton(tr("Keep theirs"), QMessageBox::NoRole)->setObjectName(QStringLiteral("KeepTheirs"));
    box.setDefaultButton(mine);
    controls::AskInBox(box);
    return box.clickedButton() == mine;
}

bool TAddTask::Result() const
{
    return editor_->Result();
}

void TAddTask::ShowTaskEditor(db::Table& table, bool isMainView, bool edit, int helpLevel,
                              const std::string& description, std::optional<TDateTime> start,
                              bool addMissingData, const std::string& notesText,
                              const std::string& customerListId, const std::string& listId,
                              const std::string& jobListId, const std::string& fullName, bool rebuildOnClose,
                              int status, bool modal)
{
    // Another task's texts: what Done refused of the last one goes.
    for (QWidget* field : {static_cast<QWidget*>(ui->TaskLength), static_cast<QWidget*>(ui->HourlyRate),
                           static_cast<QWidget*>(ui->TaskDesc), static_cast<QWidget*>(ui->Notes)})
        controls::ClearUnsaved(field);
    EditorArguments args;
    args.Table = &table;
    args.IsMainView = isMainView;
    args.Edit = edit;
    args.HelpLevel = helpLevel;
    args.Description = description;
    args.Start = start;
    args.AddMissingData = addMissingData;
    args.NotesText = notesText;
    args.CustomerListId = customerListId;
    args.ListId = listId;
    args.JobListId = jobListId;
    args.FullName = fullName;
    args.RebuildOnClose = rebuildOnClose;
    args.Status = status;
    args.Modal = modal;
    if (!Guarded([&] { editor_->ShowTaskEditor(args); }))
        return;
    if (editor_->RestoreRequested) {
        editor_->RestoreRequested = false;
        showNormal();
        raise();
        return;
    }
    ShowForm();
    NoteOpening();
    if (top_ && left_ && (*top_ != 0 || *left_ != 0))
        controls::PlaceWindow(*this, QPoint(*left_, *top_));
    if (modal) {
        exec();
    } else {
        show();
        raise();
    }
}

template <typename Work>
bool TAddTask::Guarded(Work&& work)
{
    // A table that fails mid-way reaches the user as the engine's text; the
    // editor's cursor and busy guards have been put back by then.
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        context_.UI.ShowMessage(e.what(), "Error", data::MessageIcon::Stop);
        return false;
    }
}

void TAddTask::Run(void (TaskEditor::*handler)())
{
    // A save finds a date or time the editor refused still shown: nothing
    // is written (the picker still holds the date before the typing), the
    // refusal is said again and the focus goes back to it.
    const bool saves = handler == &TaskEditor::AddTaskManualClick || handler == &TaskEditor::EditNextClick
                       || handler == &TaskEditor::EditPrevClick;
    if (saves && widgets::TypedPicker::HeldRefusal(this))
        return;
    ReadForm();
    Guarded([&] { (editor_.get()->*handler)(); });
    // An editor that closes now takes its last values without being drawn
    // with them.
    const bool closing = editor_->CloseRequested;
    if (closing)
        setUpdatesEnabled(false);
    ShowForm();
    NoteOpening();
    if (closing)
        close();
    setUpdatesEnabled(true);
    ShowRefusedField();
}

// The text Done refused stays where it was typed, marked, with the keys
// back in it to be typed over; the status bar says why.
void TAddTask::ShowRefusedField()
{
    using Field = Validation::Field;
    const Field field = std::exchange(editor_->Form.RefusedField, Field::None);
    if (field == Field::Notes && isVisible()) {
        controls::MarkUnsaved(ui->Notes, QString::fromStdString(editor_->Form.StatusBar));
        ui->Notes->setFocus(Qt::OtherFocusReason);
        ui->Notes->selectAll();
        return;
    }
    QLineEdit* refused = field == Field::Length ? ui->TaskLength
                         : field == Field::Rate ? ui->HourlyRate
                         : field == Field::Description ? ui->TaskDesc
                         : field == Field::RepeatCount ? ui->RepeatRep
                                                       : nullptr;
    if (!refused || !isVisible())
        return;
    controls::MarkUnsaved(refused, QString::fromStdString(editor_->Form.StatusBar));
    refused->setFocus(Qt::OtherFocusReason);
    refused->selectAll();
}

void TAddTask::ReadForm()
{
    editor_->Form = Typed();
}

TaskForm TAddTask::Typed() const
{
    TaskForm f = editor_->Form;
    f.TaskLength = ui->TaskLength->text().toStdString();
    f.PeriodPanel = controls_->PeriodPanel.CheckedId();
    f.TaskStartDate = FromDate(ui->TaskStartDate->date());
    f.TaskStartTime = FromTime(ui->TaskStartTime->time());
    f.TaskEndDate = FromDate(ui->TaskEndDate->date());
    f.TaskEndTime = FromTime(ui->TaskEndTime->time());
    f.AutoEndDate = ui->AutoEndDate->Checked();
    f.HourlyRate = ui->HourlyRate->text().toStdString();
    f.TaskStatus = ui->TaskStatus->ItemIndex();
    f.RepeatPeriod = controls_->RepeatPeriod.CheckedId();
    f.RepeatCount = ui->RepeatRep->text().toInt();
    f.RepeatCountText = ui->RepeatRep->text().toStdString();
    f.TaskDesc = ui->TaskDesc->text().toStdString();
    f.Notes.clear();
    const QString notes = ui->Notes->toPlainText();
    if (!notes.isEmpty())
        for (const QString& line : notes.split('\n'))
            f.Notes.push_back(line.toStdString());
    f.IsActive = ui->IsActive->Checked();
    return f;
}

void TAddTask::NoteOpening()
{
    if (editor_->Openings() == shownOpening_)
        return;
    shownOpening_ = editor_->Openings();
    shownForm_ = Typed();
}

namespace {

// Whether the user changed anything the editor saves.
bool SameEntries(const TaskForm& a, const TaskForm& b)
{
    return a.TaskDesc == b.TaskDesc && a.Notes == b.Notes && a.TaskLength == b.TaskLength
        && a.PeriodPanel == b.PeriodPanel && a.TaskStartDate == b.TaskStartDate
        && a.TaskStartTime == b.TaskStartTime && a.TaskEndDate == b.TaskEndDate
        && a.TaskEndTime == b.TaskEndTime && a.AutoEndDate == b.AutoEndDate && a.HourlyRate == b.HourlyRate
        && a.TaskStatus == b.TaskStatus && a.RepeatPeriod == b.RepeatPeriod && a.RepeatCount == b.RepeatCount
        && a.IsActive == b.IsActive;
}

}  // namespace

TAddTask::TypedAnswer TAddTask::AskAboutTyped()
{
    const QString task = QString::fromStdString(Typed().TaskDesc).trimmed();
    const QString text = editor_->EditMode()
        ? tr("The changes to the task \"%1\" are not saved. Save them?").arg(task)
        : tr("The new task \"%1\" is not saved. Save it?").arg(task);
    QMessageBox box(QMessageBox::Question, tr("Tarnwick"), text, QMessageBox::Save | QMessageBox::Discard, this);
    box.setObjectName(QStringLiteral("UnsavedTask"));
    if (CloseMayBeRefused)
        box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(CloseMayBeRefused ? QMessageBox::Cancel : QMessageBox::Discard);
    showNormal();
    raise();
    switch (controls::AskInBox(box)) {
    case QMessageBox::Save: return TypedAnswer::Save;
    case QMessageBox::Discard: return TypedAnswer::Discard;
    default: return CloseMayBeRefused ? TypedAnswer::Stay : TypedAnswer::Discard;
    }
}

void TAddTask::ShowForm()
{
    const TaskForm& f = editor_->Form;
    Controls& c = *controls_;
    c.Showing = true;
    setWindowTitle(QString::fromStdString(f.Caption));
    ui->AddManualTask->SetCaption(QString::fromStdString(f.GroupCaption));
    if (ui->TaskLength->text().toStdString() != f.TaskLength)
        ui->TaskLength->setText(QString::fromStdString(f.TaskLength));
    c.PeriodPanel.SetCheckedId(f.PeriodPanel);
    ui->TaskStartDate->setDate(ToDate(f.TaskStartDate));
    ui->TaskStartTime->setTime(ToTime(f.TaskStartTime));
    ui->TaskEndDate->setDate(ToDate(f.TaskEndDate));
    ui->TaskEndTime->setTime(ToTime(f.TaskEndTime));
    ui->AutoEndDate->InitState(f.AutoEndDate ? controls::cbChecked : controls::cbUnchecked);
    ui->HourlyRate->setText(QString::fromStdString(f.HourlyRate));
    QStringList statusItems = JobStatusItems();
    for (int i = 0; i < std::min<int>(static_cast<int>(f.StatusItems.size()), statusItems.size()); ++i)
        statusItems[i] = QString::fromStdString(f.StatusItems[static_cast<size_t>(i)]);
    SetChoiceItems(ui->TaskStatus, statusItems, "TaskStatus");
    NameAlikeItem(ui->TaskStatus, QStringLiteral("None"), QStringLiteral("No status"));
    SetChoiceQuietly(ui->TaskStatus, f.TaskStatus);
    c.RepeatPeriod.SetCheckedId(f.RepeatPeriod);
    // A typed count the editor refused stays as typed; one it changed is shown.
    const QString typedCount = QString::fromStdString(f.RepeatCountText);
    ui->RepeatRep->setText(!typedCount.isEmpty() && typedCount.toInt() == f.RepeatCount ? typedCount
                                                                                        : QString::number(f.RepeatCount));
    ui->Customer->setText(QString::fromStdString(f.Customer));
    ui->Resource->setText(QString::fromStdString(f.Resource));
    ui->TaskDesc->setText(QString::fromStdString(f.TaskDesc));
    QStringList notes;
    for (const std::string& line : f.Notes)
        notes << QString::fromStdString(line);
    if (ui->Notes->toPlainText() != notes.join('\n'))
        ui->Notes->setPlainText(notes.join('\n'));
    ui->IsActive->InitState(f.IsActive ? controls::cbChecked : controls::cbUnchecked);
    ui->Label6->setText(QString::fromStdString(f.Label6));
    ui->Label7->setText(QString::fromStdString(f.Label7));
    ui->StatusBar->SetPanelText(0, QString::fromStdString(f.StatusBar));

    ui->TaskLength->setEnabled(f.TaskLengthEnabled);
    ui->UpDown2->setEnabled(f.TaskLengthEnabled);
    ui->TaskEndDate->setEnabled(f.EndPickersEnabled);
    ui->TaskEndTime->setEnabled(f.EndPickersEnabled);
    ui->ResetRate->setEnabled(f.ResetRateEnabled);
    ui->AddTaskManual->setEnabled(f.DoneEnabled);
    ui->EditNext->setEnabled(f.EditNextEnabled);
    ui->EditPrev->setEnabled(f.EditPrevEnabled);
    ui->ReuseTaskButton->setEnabled(f.ReuseEnabled && reuseTasks_ != nullptr);
    ui->RepeatPeriod->setEnabled(f.RepeatEnabled);
    ui->RepeatRep->setEnabled(f.RepeatCountEnabled);
    ui->UpDown1->setEnabled(f.RepeatCountEnabled);
    ui->UpDown1Up->setEnabled(f.RepeatCountEnabled && f.RepeatCount < f.RepeatCountMax);
    ui->UpDown1Down->setEnabled(f.RepeatCountEnabled && f.RepeatCount > 1);

    for (const auto& [widget, hint] : c.Hints)
        widget->setToolTip(f.HintsShown ? hint : QString());
    ui->TaskEndDate->setToolTip(f.HintsShown ? QString::fromStdString(f.EndDateHint) : QString());
    ui->TaskEndTime->setToolTip(f.HintsShown ? QString::fromStdString(f.EndTimeHint) : QString());
    c.Showing = false;
}

void TAddTask::closeEvent(QCloseEvent* event)
{
    // A close the editor did not ask for itself (its own close button, the
    // main window's) never drops a typed task without a word.
    if (editor_->IsOpen() && !editor_->CloseRequested && editor_->Form.DoneEnabled
        && !SameEntries(shownForm_, Typed())) {
        switch (AskAboutTyped()) {
        case TypedAnswer::Stay:
            event->ignore();
            return;
        case TypedAnswer::Save:
            ReadForm();
            Guarded([this] { editor_->AddTaskManualClick(); });
            ShowForm();
            // A refused save said why; the task stays to be put right.
            if (!editor_->CloseRequested && CloseMayBeRefused) {
                event->ignore();
                return;
            }
            break;
        case TypedAnswer::Discard: break;
        }
    }
    const bool wasOpen = editor_->IsOpen();
    if (wasOpen && top_ && left_) {
        const QPoint kept = controls::KeptPlace(*this);
        *top_ = kept.y();
        *left_ = kept.x();
    }
    // The editor goes before the chart behind it is built again: the keys
    // are on their way back to the chart, and a reader hears them there, not
    // the rebuilt chart's status as an answer given in the editor. The
    // rebuild may fail on a table; the editor closes all the same.
    if (wasOpen)
        hide();
    Guarded([this] { editor_->FormClose(); });
    QDialog::closeEvent(event);
    if (wasOpen && !isVisible() && Closed)
        Closed();
}

void TAddTask::reject()
{
    // Escape closes as Cancel does.
    if (editor_->IsOpen())
        Run(&TaskEditor::CancelClick);
    else
        QDialog::reject();
}

}  // namespace tw::tasks
