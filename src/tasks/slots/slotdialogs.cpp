#include "tasks/slots/slotdialogs.h"

#include "controls/base/fccontrol.h"
#include "controls/base/fcformkeys.h"
#include "controls/edits/fconeline.h"
#include "controls/data/fcrefusalhold.h"
#include "data/services/busyscopes.h"
#include "ui_insertslotform.h"
#include "ui_removeslotform.h"
#include "widgets/spinrange.h"
#include "widgets/typedpicker.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>

#include <algorithm>
#include <cmath>
#include <functional>

#include "data/quartergrid.h"
#include "schedule/timeofday.h"

namespace tw::tasks {

namespace {

QDate ToQDate(TDateTime value)
{
    const DateFields d = DecodeDate(value);
    return QDate(d.year, d.month, d.day);
}

QTime ToQTime(TDateTime value)
{
    const TimeFields t = DecodeTime(value);
    return QTime(t.hour, t.minute, t.second, t.msec);
}

void DialogStyle(QDialog& dialog)
{
    // A fixed dialog on top of the main window, closed only by its buttons.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowStaysOnTopHint);
    dialog.setModal(true);
}

}  // namespace

void SlotFormControls::Connect(QObject* owner)
{
    // The up-down steps the typed length; a typed whole number moves the up-down.
    QObject::connect(UpDown2, qOverload<int>(&QSpinBox::valueChanged), owner,
                     [this](int value) { SlotLength->setText(QString::number(value)); });
    QObject::connect(SlotLength, &QLineEdit::textEdited, owner, [this](const QString& text) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (ok && value >= UpDown2->minimum() && value <= UpDown2->maximum()) {
            const QSignalBlocker block(UpDown2);
            UpDown2->setValue(value);
        }
    });
}

int SlotFormControls::Unit() const
{
    for (int i = 0; i < 4; ++i)
        if (Units[i]->Checked())
            return i;
    return timeblocks::kSlotDays;
}

bool SlotFormControls::ForAllResources() const
{
    return AllResources->Checked();
}

TDateTime SlotFormControls::Start() const
{
    const QDate date = SlotStartDate->date();
    const QTime time = SlotStartTime->time();
    return schedule::CombineDateTime(EncodeDate(date.year(), date.month(), date.day()),
                                     EncodeTime(time.hour(), time.minute(), time.second(), time.msec()));
}

void SlotFormControls::SetStart(TDateTime date, TDateTime timeOfDay)
{
    SlotStartDate->setDate(ToQDate(date));
    SlotStartTime->setTime(ToQTime(timeOfDay));
}

std::optional<timeblocks::SlotBlock> SlotFormControls::Block()
{
    const std::string typed = SlotLength->text().toStdString();
    const std::optional<float> length = timeblocks::SlotLengthFromText(typed);
    // A length taken as 1 without a word moved every task by the wrong time;
    // one that ends past every task date failed in a box the next key answered.
    std::string refusal = length ? std::string() : timeblocks::SlotLengthRefusal(typed);
    std::optional<timeblocks::SlotBlock> block;
    if (length) {
        block = timeblocks::ComputeSlotBlock(Start(), *length, Unit());
        refusal = timeblocks::SlotBlockRefusal(*block, typed);
    }
    if (refusal.empty())
        return block;
    ShowStatus(refusal);
    SlotLength->setFocus(Qt::OtherFocusReason);
    SlotLength->selectAll();
    return std::nullopt;
}

void SlotFormControls::ShowStatus(const std::string& text)
{
    // Drawn at once: the work that follows keeps the event loop waiting.
    StatusBar->SetPanelText(0, QString::fromStdString(text));
    // A refusal naming a resource and two of its tasks is wider than the
    // dialog was laid out for.
    StatusBar->WidenWindowForLastPane();
}

template <class Form>
static void BindControls(SlotFormControls& c, Form& ui)
{
    c.SlotLength = ui.SlotLength;
    c.UpDown2 = ui.UpDown2;
    c.Units[0] = ui.PeriodHours;
    c.Units[1] = ui.PeriodDays;
    c.Units[2] = ui.PeriodWeeks;
    c.Units[3] = ui.PeriodMonths;
    c.SlotStartDate = ui.SlotStartDate;
    c.SlotStartTime = ui.SlotStartTime;
    c.AllResources = ui.AllResources;
    c.SelectedResourceOnly = ui.SelectedResourceOnly;
    c.SlotResource = ui.SlotResource;
    c.StatusBar = ui.StatusBar;
    if (c.StatusBar->PanelCount() == 0)
        c.StatusBar->AddPane(0);
    // The resource choice's line wrote over a refused start still shown.
    controls::HoldRefusals(*c.StatusBar);
}

// What both dialogs do when they are made: the form with its keys and style,
// its controls bound, the buttons and the resource choice connected.
// typedStart runs once a typed start is complete (nothing when empty); a
// start date no task can take is refused in the dialog's status bar.
template <class Dialog, class Form>
static void SetUpSlotDialog(Dialog& dialog, Form& ui, std::function<void()> typedStart)
{
    ui.setupUi(&dialog);
    controls::KeepOneLineEdits(&dialog);
    controls::TFcFormKeys::Install(&dialog);
    controls::NotifyLoaded(&dialog);
    DialogStyle(dialog);
    BindControls(dialog.Controls, ui);
    dialog.Controls.Connect(&dialog);
    // A start the dialog refused, still shown, is no start to work from; nor
    // is a count typed into the up-down out of its range, which the length
    // does not show.
    widgets::HoldTypedRange(ui.UpDown2);
    QObject::connect(ui.Ok, &controls::TFcControl::clicked, &dialog, [&dialog] {
        if (!widgets::TypedPicker::HeldRefusal(&dialog) && !widgets::RefuseTypedOutOfRange(dialog.Controls.UpDown2))
            dialog.OkClick();
    });
    QObject::connect(ui.Cancel, &controls::TFcControl::clicked, &dialog, &Dialog::CancelClick);
    for (controls::TFcRadioButton* choice : {ui.AllResources, ui.SelectedResourceOnly})
        QObject::connect(choice, &controls::TFcControl::clicked, &dialog, &Dialog::ResourceSelectionClick);
    QObject::connect(ui.SlotResource, qOverload<int>(&QComboBox::activated), &dialog,
                     [&dialog](int index) { dialog.ResourceChosen(index); });
    // A refusal comes as the user tabs on: said in the dialog's status bar,
    // not in a box the next typed key would answer.
    for (QDateTimeEdit* picker : std::initializer_list<QDateTimeEdit*>{ui.SlotStartDate, ui.SlotStartTime})
        widgets::TypedPicker::Watch(picker, typedStart)->HoldTaskDates([&dialog](const std::string& why) {
            dialog.Controls.ShowStatus(why);
        });
}

// --- Both ---------------------------------------------------------------

TSlotDialog::TSlotDialog(SlotDialogContext context, QWidget* parent)
    : QDialog(parent),
      c_(std::move(context))
{}

void TSlotDialog::Open()
{
    if (IsOpen) {
        showNormal();
        raise();
        return;
    }
    {
        data::BusyScope busy(c_.UI);
        Prepare();
    }
    IsOpen = true;
    ResourceSelectionClick();
    exec();
}

void TSlotDialog::PrepareToShow(bool push)
{
    if (push)
        c_.Host.PushChartUpdates();
    const std::int32_t crew = c_.Host.CurrentResource(resourceName_);
    c_.State.CurrentResourceId = crew;
    resourceId_ = crew;
    {
        // The list names the pick, and offers the others in the resources list's order.
        const QSignalBlocker quiet(Controls.SlotResource);
        Controls.SlotResource->clear();
        std::vector<SlotDialogHost::Resource> resources = c_.Host.Resources();
        if (std::none_of(resources.begin(), resources.end(),
                         [crew](const SlotDialogHost::Resource& r) { return r.Id == crew; }))
            resources.insert(resources.begin(), SlotDialogHost::Resource{crew, resourceName_});
        for (const SlotDialogHost::Resource& r : resources) {
            Controls.SlotResource->addItem(QString::fromStdString(r.Name), r.Id);
            if (r.Id == crew)
                Controls.SlotResource->setCurrentIndex(Controls.SlotResource->count() - 1);
        }
    }
    const TDateTime dayStart = c_.Host.LoadWorkCalendar(crew);
    if (FirstShow) {
        Controls.SetStart(Today(), dayStart);
        FirstShow = false;
    }
    // The dialog stays made once first opened; it shows times as the program
    // writes them now, not as it did then.
    widgets::TypedPicker::FollowLocale(Controls.SlotStartDate);
    widgets::TypedPicker::FollowLocale(Controls.SlotStartTime);
}

void TSlotDialog::ChooseResources()
{
    SelectedResourceId = Controls.ForAllResources() ? 0 : resourceId_;
}

void TSlotDialog::ResourceChosen(int index)
{
    if (index < 0)
        return;
    resourceId_ = Controls.SlotResource->itemData(index).toInt();
    resourceName_ = Controls.SlotResource->itemText(index).toStdString();
    c_.State.CurrentResourceId = resourceId_;
    Controls.SelectedResourceOnly->SetChecked(true);
    ResourceSelectionClick();
}

void TSlotDialog::closeEvent(QCloseEvent* event)
{
    if (IsOpen) {
        IsOpen = false;
        Closed();
    }
    QDialog::closeEvent(event);
    done(QDialog::Accepted);
}

// --- Insert -------------------------------------------------------------

TInsertSlot::TInsertSlot(SlotDialogContext context, QWidget* parent)
    : TSlotDialog(std::move(context), parent),
      ui(std::make_unique<Ui::TInsertSlot>())
{
    SetUpSlotDialog(*this, *ui, nullptr);
}

TInsertSlot::~TInsertSlot() = default;

void TInsertSlot::Prepare()
{
    pass_ = std::make_unique<timeblocks::InsertSlot>(c_.Host.Services(), c_.Operations.Pending);
    PrepareToShow(true);
}

void TInsertSlot::ResourceSelectionClick()
{
    Controls.ShowStatus(timeblocks::InsertSlotStatusText(Controls.ForAllResources(), resourceName_));
}

void TInsertSlot::OkClick()
{
    ChooseResources();
    // What an earlier action said (an insert that pushed nothing back) is
    // no word on this one.
    c_.UI.SetStatusText(0, "");
    const std::optional<timeblocks::SlotBlock> block = Controls.Block();
    if (!block)
        return;
    bool changed = false;
    {
        data::BusyScope busy(c_.UI);
        changed = c_.Operations.InsertTime(*pass_, *block, SelectedResourceId);
    }
    // Another workstation's changes taken in before the plan are drawn either way.
    if (changed || c_.Operations.TookIn)
        c_.Host.AfterInsert();
    if (pass_->Refusal) {
        // It would book a resource twice: nothing moved, and the dialog stays for another block.
        Controls.ShowStatus(*pass_->Refusal);
        return;
    }
    // Another crew's tasks that had to follow are no surprise to be found on the chart.
    if (changed && !pass_->AlsoMoved.empty()) {
        c_.UI.SetStatusText(0, timeblocks::InsertSlotAlsoMovedText(pass_->AlsoMoved, resourceName_));
        c_.UI.RepaintStatus();
    }
    // The dialog closes either way; without a word the user cannot tell an
    // insert that had nothing to push back from one that failed.
    if (pass_->Pushed != timeblocks::NothingPushed::Moved) {
        c_.UI.SetStatusText(0, timeblocks::InsertSlotNothingMovedText(pass_->Pushed, SelectedResourceId == 0,
                                                                      resourceName_, block->Start, block->End));
        c_.UI.RepaintStatus();
    }
    close();
}

void TInsertSlot::CancelClick()
{
    c_.Operations.InsertCancelClick();
    close();
}

void TInsertSlot::Closed()
{
    pass_.reset();
    c_.Operations.InsertDialogClosed();
}

// --- Remove -------------------------------------------------------------

TRemoveSlot::TRemoveSlot(SlotDialogContext context, QWidget* parent)
    : TSlotDialog(std::move(context), parent),
      ui(std::make_unique<Ui::TRemoveSlot>())
{
    // A typed start counts once it is typed in full.
    SetUpSlotDialog(*this, *ui, [this] { ResourceSelectionClick(); });
}

TRemoveSlot::~TRemoveSlot() = default;

void TRemoveSlot::Prepare()
{
    PrepareToShow(true);
}

void TRemoveSlot::ResourceSelectionClick()
{
    if (!Controls.StatusBar)
        return;
    Controls.ShowStatus(
        timeblocks::RemoveSlotStatusText(Controls.ForAllResources(), resourceName_, Controls.Start()));
}

void TRemoveSlot::OkClick()
{
    ChooseResources();
    const std::optional<timeblocks::SlotBlock> block = Controls.Block();
    if (!block)
        return;
    timeblocks::RemoveSlot::Result result;
    std::string refusal;
    {
        data::BusyScope busy(c_.UI);
        timeblocks::RemoveSlot remove(c_.Host.Services());
        result = c_.Operations.RemoveTime(remove, *block, SelectedResourceId, resourceName_, refusal);
    }
    if (result == timeblocks::RemoveSlot::Result::Moved || c_.Operations.TookIn)
        c_.Host.AfterRemove();
    if (result == timeblocks::RemoveSlot::Result::Refused) {
        // The period is not free: the dialog stays for another one.
        Controls.ShowStatus(refusal);
        return;
    }
    close();
}

void TRemoveSlot::CancelClick()
{
    c_.Operations.RemoveCancelClick();
    close();
}

void TRemoveSlot::Closed()
{
    c_.Operations.RemoveDialogClosed();
}

}  // namespace tw::tasks
