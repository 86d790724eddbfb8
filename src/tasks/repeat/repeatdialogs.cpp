/*
 * Holds the custom-period dialog and the overlap question dialog of a repeating task.
 * TCustomRepeat::Open shows the count and unit for a code and runs the dialog modally, and OkClick
 * builds the code back from the controls into ResultCode. TRepeatTask::AskRepeatMode runs its
 * dialog modally, and done copies the Reoccurring check and calls Answered before the dialog
 * closes. In both dialogs, IsOpen turns a second request while the dialog is showing into a
 * restore of the window instead of a nested exec.
 */
#include "tasks/repeat/repeatdialogs.h"

#include "controls/base/fccontrol.h"
#include "controls/choices/fcglyphbutton.h"
#include "controls/base/fcformkeys.h"
#include "ui_customrepeatform.h"
#include "ui_repeattaskform.h"

#include "data/services/busyscopes.h"
#include "schedule/repeat/repeatdates.h"
#include "widgets/spinrange.h"

namespace tw::tasks {

namespace {

// Closed only by its own buttons.
void FixedDialog(QDialog& dialog)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setModal(true);
}

}  // namespace

TCustomRepeat::TCustomRepeat(data::UserInterface& userInterface, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TCustomRepeat>()), userInterface_(userInterface)
{
    ui->setupUi(this);
    controls::TFcFormKeys::Install(this);
    controls::NotifyLoaded(this);
    FixedDialog(*this);
    widgets::HoldTypedRange(ui->UpDown1);
    connect(ui->Ok, &controls::TFcControl::clicked, this, &TCustomRepeat::OkClick);
    connect(ui->Cancel, &controls::TFcControl::clicked, this, &TCustomRepeat::CancelClick);
}

TCustomRepeat::~TCustomRepeat() = default;

void TCustomRepeat::Open(int code, TDateTime /*start*/)
{
    // While the modal loop already runs, this only brings the window back to normal size and
    // returns at once.
    if (IsOpen) {
        showNormal();
        return;
    }
    {
        const data::BusyScope hourglass(userInterface_);
        controls::TFcRadioButton* units[] = {ui->PeriodHours, ui->PeriodDays, ui->PeriodWeeks,
                                             ui->PeriodMonths};
        if (code < 1) {
            ui->UpDown1->setValue(2);
            ui->PeriodWeeks->SetChecked(true);
        } else {
            const int unit = schedule::CustomRepeatUnitOf(code);
            // A unit of 4 or more checks no button here, but the count is still shown.
            if (unit < 4)
                units[unit]->SetChecked(true);
            ui->UpDown1->setValue(schedule::CustomRepeatCountOf(code));
        }
        IsOpen = true;
    }
    exec();
    // Cleared once exec returns, whether the dialog ended by OK or by Cancel.
    IsOpen = false;
}

void TCustomRepeat::OkClick()
{
    // A count typed out of the range was put back to the last one shown, or
    // below it taken as 1, without a word.
    if (widgets::RefuseTypedOutOfRange(ui->UpDown1))
        return;
    bool ok = false;
    int count = ui->UpDown1->text().trimmed().toInt(&ok);
    // Empty or non-numeric text gives no number, and the count is then taken as 1.
    if (!ok)
        count = 1;
    int unit = 0;
    controls::TFcRadioButton* units[] = {ui->PeriodHours, ui->PeriodDays, ui->PeriodWeeks, ui->PeriodMonths};
    // Each checked button overwrites unit, so the last checked one wins; with none checked the
    // unit stays 0, hours.
    for (int i = 0; i < 4; ++i)
        if (units[i]->Checked())
            unit = i;
    ResultCode = schedule::CustomRepeatCode(count, unit);
    accept();
}

void TCustomRepeat::CancelClick()
{
    reject();
}

TRepeatTask::TRepeatTask(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TRepeatTask>())
{
    ui->setupUi(this);
    controls::TFcFormKeys::Install(this);
    controls::NotifyLoaded(this);
    FixedDialog(*this);
    connect(ui->Ok, &controls::TFcControl::clicked, this, &QDialog::accept);
    connect(ui->Help, &controls::TFcControl::clicked, this, [this] {
        if (OpenHelp)
            OpenHelp("Creating_repeating_tasks.htm");
    });
}

TRepeatTask::~TRepeatTask() = default;

void TRepeatTask::AskRepeatMode()
{
    if (IsOpen) {
        showNormal();
        return;
    }
    IsOpen = true;
    exec();
}

void TRepeatTask::done(int result)
{
    // accept and every other way of closing end here; the IsOpen check lets Answered run only once
    // for each showing.
    if (IsOpen) {
        IsOpen = false;
        // Read before QDialog::done so that Answered already sees this showing's answer.
        Reoccurring = ui->Reoccurring->Checked();
        if (Answered)
            Answered();
    }
    QDialog::done(result);
}

}  // namespace tw::tasks
