#include "schedule/workcalendartab/workcalendarpage.h"

#include <QComboBox>

#include "controls/base/fccontrol.h"
#include "controls/base/fcformkeys.h"
#include "controls/calendar/fccalendar.h"
#include "controls/data/fcdbedit.h"
#include "controls/edits/fconeline.h"
#include "ui_workcalendarpage.h"
#include "widgets/typedpicker.h"

#include "controls/choices/fcglyphbutton.h"
#include "controls/panels/fcgroupbox.h"
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cmath>
#include <deque>
#include <exception>
#include <utility>

namespace tw::app {

namespace {

// Pickers keep wall-clock instants: no time zone may move them.
QDateTime ToPicker(TDateTime value)
{
    DateFields date;
    TimeFields time;
    DecodeDateTime(value, date, time);
    return QDateTime(QDate(date.year, date.month, date.day),
                     QTime(time.hour, time.minute, time.second, time.msec), Qt::UTC);
}

TDateTime FromPicker(const QDateTimeEdit* picker)
{
    const QDateTime value = picker->dateTime();
    const QDate date = value.date();
    const QTime time = value.time();
    return ComposeDateTime(EncodeDate(date.year(), date.month(), date.day()),
                           EncodeTime(time.hour(), time.minute(), time.second(), time.msec()));
}

}  // namespace

TWorkCalendarPage::TWorkCalendarPage(QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::TWorkCalendarPage>())
{
    ui->setupUi(this);
    controls::KeepOneLineEdits(this);
    controls::TFcFormKeys::Install(this);
    controls::NotifyLoaded(this);
    startDownPanels_[0] = ui->StartDownPanel1;
    startDownPanels_[1] = ui->StartDownPanel2;
    startDownPanels_[2] = ui->StartDownPanel3;
    endDownPanels_[0] = ui->EndDownPanel1;
    endDownPanels_[1] = ui->EndDownPanel2;
    endDownPanels_[2] = ui->EndDownPanel3;

    // Captions are never cut: the page asks for the room they need and the
    // main window grows to it.
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->SpecifyWorkingDay, ui->SpecifyDownTime1, ui->SpecifyDownTime2, ui->SpecifyDownTime3,
             ui->StartDayPanel, ui->EndDayPanel, ui->StartDownPanel1, ui->StartDownPanel2,
             ui->StartDownPanel3, ui->EndDownPanel1, ui->EndDownPanel2, ui->EndDownPanel3})
        w->setSizePolicy(QSizePolicy::Minimum, w->sizePolicy().verticalPolicy());
    // The resource list asks for the width of its longest entry, so that
    // "Default for all resources" shows whole; where the window is too
    // narrow for that it may elide, down to 12 characters, so that the page
    // still fits the main window's default width with every caption whole.
    ui->ResourceList->SetStyle(controls::csDropDownList);
    ui->ResourceList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ui->ResourceList->setMinimumContentsLength(12);

    for (controls::TFcCheckBox* day :
         {ui->Sunday, ui->Monday, ui->Tuesday, ui->Wednesday, ui->Thursday, ui->Friday, ui->Saturday})
        connect(day, &controls::TFcControl::clicked, this, &TWorkCalendarPage::CalendarControlsChanged);
    for (QDateTimeEdit* picker :
         {ui->StartDayTime, ui->EndDayTime, ui->StartDownTime1, ui->EndDownTime1, ui->StartDownTime2,
          ui->EndDownTime2, ui->StartDownTime3, ui->EndDownTime3}) {
        picker->setTimeSpec(Qt::UTC);
        // A typed time counts once it is typed in full. One that is no time
        // is said in the status bar, not in a box the next typed key would
        // answer (the refusal comes as the user tabs on).
        widgets::TypedPicker::Watch(picker, [this] { CalendarControlsChanged(); })
            ->SayRefusals([this](const std::string& why) {
                if (userInterface_)
                    userInterface_->SetStatusText(0, why);
            });
    }
    connect(ui->SpecifyWorkingDay, &controls::TFcControl::clicked, this, &TWorkCalendarPage::SpecifyWorkingDayClick);
    const controls::TFcCheckBox* downTimes[3] = {ui->SpecifyDownTime1, ui->SpecifyDownTime2, ui->SpecifyDownTime3};
    for (int i = 0; i < 3; ++i)
        connect(downTimes[i], &controls::TFcControl::clicked, this, [this, i] { SpecifyDownTimeClick(i); });
    connect(ui->Override, &controls::TFcControl::clicked, this, &TWorkCalendarPage::OverrideClick);
    connect(ui->WorkingHours, &QLineEdit::textChanged, this, &TWorkCalendarPage::WorkingHoursChange);
    ui->ResourceList->OnChange = [this](controls::TFcCustomComboBox* list) { ResourceListChange(list->ItemIndex()); };
    connect(ui->CalendarOk, &controls::TFcControl::clicked, this, &TWorkCalendarPage::CalendarOkClick);
    connect(ui->Create247, &controls::TFcControl::clicked, this, &TWorkCalendarPage::Create247Click);
    connect(ui->SetHoliday, &controls::TFcControl::clicked, this, &TWorkCalendarPage::SetHolidayClick);
    connect(ui->ClearHoliday, &controls::TFcControl::clicked, this, &TWorkCalendarPage::ClearHolidayClick);
    connect(ui->ClearAllHolidays, &controls::TFcControl::clicked, this, &TWorkCalendarPage::ClearAllHolidaysClick);
    ui->HolidayCalendar->BoldDayName = QStringLiteral("holiday");
    ui->HolidayCalendar->OnGetBoldDays = [this](QObject* sender, int year, int month, std::uint32_t& mask) {
        HolidayCalendarGetBoldDays(sender, year, month, mask);
    };
    // The holiday buttons act on the selected day, so one is selected from
    // the start.
    ui->HolidayCalendar->Today();

    // Until a calendar is shown the page shows the one every resource gets.
    SetControls(schedule::ControlsFromRecord(schedule::DefaultCalendarRecord(0, 0, Today())));

    // Escape over a calendar mode another workstation chose shows it; the
    // page looks at the keys before its controls (the pickers' own Escape)
    // do.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus)
            w->installEventFilter(this);
}

TWorkCalendarPage::~TWorkCalendarPage() = default;

void TWorkCalendarPage::Attach(schedule::WorkCalendarTab::Tables tables, data::MainScreenState& state,
                               schedule::HolidayList& holidays, data::UserInterface& userInterface,
                               schedule::CalendarSchedule& schedule)
{
    state_ = &state;
    userInterface_ = &userInterface;
    tab_ = std::make_unique<schedule::WorkCalendarTab>(tables, state, holidays, userInterface, schedule);
}

template <typename Work>
void TWorkCalendarPage::Guarded(Work&& work)
{
    if (!tab_)
        return;
    try {
        work();
    } catch (const std::exception& e) {
        userInterface_->ShowMessage(e.what(), "Error", data::MessageIcon::Stop);
    }
}

QDateTimeEdit* TWorkCalendarPage::StartPicker(int downTime) const
{
    QDateTimeEdit* pickers[3] = {ui->StartDownTime1, ui->StartDownTime2, ui->StartDownTime3};
    return pickers[downTime];
}

QDateTimeEdit* TWorkCalendarPage::EndPicker(int downTime) const
{
    QDateTimeEdit* pickers[3] = {ui->EndDownTime1, ui->EndDownTime2, ui->EndDownTime3};
    return pickers[downTime];
}

schedule::CalendarControls TWorkCalendarPage::Controls() const
{
    schedule::CalendarControls c;
    const controls::TFcCheckBox* days[7] = {ui->Sunday,   ui->Monday, ui->Tuesday, ui->Wednesday,
                                ui->Thursday, ui->Friday, ui->Saturday};
    for (int i = 0; i < 7; ++i)
        c.Weekdays[i] = days[i]->Checked();
    c.SpecifyWorkingDay = ui->SpecifyWorkingDay->Checked();
    c.StartDayTime = FromPicker(ui->StartDayTime);
    c.EndDayTime = FromPicker(ui->EndDayTime);
    const controls::TFcCheckBox* downTimes[3] = {ui->SpecifyDownTime1, ui->SpecifyDownTime2, ui->SpecifyDownTime3};
    for (int i = 0; i < 3; ++i) {
        c.SpecifyDownTime[i] = downTimes[i]->Checked();
        c.StartDownTime[i] = FromPicker(StartPicker(i));
        c.EndDownTime[i] = FromPicker(EndPicker(i));
    }
    c.Override = ui->Override->Checked();
    c.WorkingHours = ui->WorkingHours->text().toStdString();
    return c;
}

void TWorkCalendarPage::SetControls(const schedule::CalendarControls& c)
{
    // Filled as a whole, then the panels and figures follow once, which is
    // where the handlers of each box would have left them.
    {
        std::deque<QSignalBlocker> blockers;
        for (QWidget* w : findChildren<QWidget*>())
            blockers.emplace_back(w);
        controls::TFcCheckBox* days[7] = {ui->Sunday,   ui->Monday, ui->Tuesday, ui->Wednesday,
                              ui->Thursday, ui->Friday, ui->Saturday};
        for (int i = 0; i < 7; ++i)
            days[i]->SetChecked(c.Weekdays[i]);
        ui->SpecifyWorkingDay->SetChecked(c.SpecifyWorkingDay);
        ui->StartDayTime->setDateTime(ToPicker(c.StartDayTime));
        ui->EndDayTime->setDateTime(ToPicker(c.EndDayTime));
        controls::TFcCheckBox* downTimes[3] = {ui->SpecifyDownTime1, ui->SpecifyDownTime2, ui->SpecifyDownTime3};
        for (int i = 0; i < 3; ++i) {
            downTimes[i]->SetChecked(c.SpecifyDownTime[i]);
            StartPicker(i)->setDateTime(ToPicker(c.StartDownTime[i]));
            EndPicker(i)->setDateTime(ToPicker(c.EndDownTime[i]));
        }
        ui->Override->SetChecked(c.Override);
        ui->WorkingHours->setText(QString::fromStdString(c.WorkingHours));
        ui->WorkingHours->setReadOnly(!c.Override);
    }
    UpdateCalendarPanels();
    CalendarControlsChanged();
}

void TWorkCalendarPage::LoadHolidays()
{
    Guarded([&] {
        tab_->LoadHolidays();
        ui->HolidayCalendar->Invalidate();
    });
}

void TWorkCalendarPage::FillCalendarResourceList(bool allResources)
{
    Guarded([&] {
        tab_->FillCalendarResourceList(allResources);
        ui->ResourceList->ClearItems();
        for (const std::string& name : tab_->ResourceNames())
            ui->ResourceList->Add(QString::fromStdString(name));
    });
}

void TWorkCalendarPage::ResourcesChanged()
{
    if (!tab_ || !state_ || state_->WorkCalendarMode == 0)
        return;
    const std::vector<std::int32_t>& ids = tab_->CalendarResourceIds();
    const int index = ui->ResourceList->ItemIndex();
    const double chosen = index >= 0 && index < static_cast<int>(ids.size())
        ? ids[static_cast<std::size_t>(index)]
        : state_->CurrentResourceId;
    FillCalendarResourceList(false);
    SelectCalendarResource(chosen);
}

void TWorkCalendarPage::SelectCalendarResource(double resourceId)
{
    if (!tab_)
        return;
    if (const std::optional<int> entry = tab_->SelectCalendarResource(resourceId)) {
        ui->ResourceList->SetItemIndex(*entry);
    }
}

void TWorkCalendarPage::ShowWorkCalendar(double resourceId)
{
    Guarded([&] {
        const auto shown = tab_->ShowWorkCalendar(resourceId);
        if (!shown)
            return;
        ClearElsewhereMarks();
        SetControls(shown->Controls);
        stored_ = Controls();
        notedMode_.reset();
        ui->HoursPanel->SetCaption(QString::fromStdString(shown->HoursPanel));
        ui->WorkingDaysPanel->SetCaption(QString::fromStdString(shown->WorkingDaysPanel));
    });
}

void TWorkCalendarPage::ShowCalendarOf(bool allResources, double resourceId)
{
    if (!tab_)
        return;
    FillCalendarResourceList(allResources);
    const std::vector<std::int32_t>& ids = tab_->CalendarResourceIds();
    if (!allResources && !tab_->SelectCalendarResource(resourceId) && !ids.empty())
        resourceId = ids.front();
    SelectCalendarResource(resourceId);
    ShowWorkCalendar(resourceId);
    ui->CalendarSelectionPanel->setEnabled(!allResources);
}

bool TWorkCalendarPage::HoldsUnsavedEntries() const
{
    if (!stored_)
        return false;
    for (const widgets::TypedPicker* picker : findChildren<widgets::TypedPicker*>())
        if (picker->Typing() || picker->HoldsRefusal())
            return true;
    return !(Controls() == *stored_);
}

// The poll redrew the page in the mode another workstation chose, and the
// entries the user was making here went without a word. They are the
// user's: kept, with what changed said where the user looks, and the
// choice left to them.
bool TWorkCalendarPage::TakeInCalendarMode(bool allResources, double resourceId)
{
    if (!tab_ || !HoldsUnsavedEntries()) {
        ShowCalendarOf(allResources, resourceId);
        return true;
    }
    notedMode_ = NotedMode{allResources, resourceId};
    if (userInterface_)
        userInterface_->SetStatusText(
            0, std::string("The work calendar mode was changed on another workstation to ")
                   + (allResources ? "one calendar for all resources" : "a calendar for each resource")
                   + ": Save writes your entries on the calendar shown; Esc shows theirs.");
    return false;
}

void TWorkCalendarPage::ShowNotedMode()
{
    const std::optional<NotedMode> noted = std::exchange(notedMode_, std::nullopt);
    if (!noted)
        return;
    widgets::TypedPicker::LetGo(this);
    ShowCalendarOf(noted->AllResources, noted->ResourceId);
}

bool TWorkCalendarPage::eventFilter(QObject* watched, QEvent* event)
{
    const bool escape = event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
    if (escape && notedMode_) {
        ShowNotedMode();
        return true;
    }
    if (escape && elsewhere_) {
        ShowElsewhere();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TWorkCalendarPage::RefreshWorkCalendar()
{
    if (!state_)
        return;
    const bool allResources = state_->WorkCalendarMode == 0;
    ShowCalendarOf(allResources, allResources ? 0 : state_->CurrentResourceId);
}

void TWorkCalendarPage::SetDownTimeEnabled(int downTime, bool enabled)
{
    startDownPanels_[downTime]->setEnabled(enabled);
    endDownPanels_[downTime]->setEnabled(enabled);
}

void TWorkCalendarPage::UpdateCalendarPanels()
{
    const bool workingDay = ui->SpecifyWorkingDay->Checked();
    controls::TFcCheckBox* downTimes[3] = {ui->SpecifyDownTime1, ui->SpecifyDownTime2, ui->SpecifyDownTime3};
    for (controls::TFcCheckBox* box : downTimes)
        box->setEnabled(workingDay);
    ui->StartDayPanel->setEnabled(workingDay);
    ui->EndDayPanel->setEnabled(workingDay);
    for (int i = 0; i < 3; ++i)
        SetDownTimeEnabled(i, workingDay && downTimes[i]->Checked());
}

void TWorkCalendarPage::CalendarControlsChanged()
{
    ClearRefusedMark();
    const schedule::HoursFigures figures = schedule::CalendarControlsChanged(Controls());
    const QSignalBlocker quiet(ui->WorkingHours);
    ui->WorkingHours->setText(QString::fromStdString(figures.WorkingHours));
    ui->WorkingHoursPerWeek->setText(QString::fromStdString(figures.WorkingHoursPerWeek));
}

void TWorkCalendarPage::SpecifyWorkingDayClick()
{
    const bool workingDay = ui->SpecifyWorkingDay->Checked();
    controls::TFcCheckBox* downTimes[3] = {ui->SpecifyDownTime1, ui->SpecifyDownTime2, ui->SpecifyDownTime3};
    for (controls::TFcCheckBox* box : downTimes) {
        if (!workingDay)
            box->SetChecked(false);
        box->setEnabled(workingDay);
    }
    ui->StartDayPanel->setEnabled(workingDay);
    ui->EndDayPanel->setEnabled(workingDay);
    for (int i = 0; i < 3; ++i)
        SetDownTimeEnabled(i, workingDay);
    CalendarControlsChanged();
}

void TWorkCalendarPage::SpecifyDownTimeClick(int downTime)
{
    controls::TFcCheckBox* downTimes[3] = {ui->SpecifyDownTime1, ui->SpecifyDownTime2, ui->SpecifyDownTime3};
    SetDownTimeEnabled(downTime, downTimes[downTime]->Checked());
    CalendarControlsChanged();
}

void TWorkCalendarPage::OverrideClick()
{
    const bool overridden = ui->Override->Checked();
    ui->WorkingHours->setReadOnly(!overridden);
    if (!overridden)
        CalendarControlsChanged();
}

void TWorkCalendarPage::WorkingHoursChange()
{
    if (!ui->Override->Checked())
        return;
    ClearRefusedMark();
    const schedule::CalendarControls c = Controls();
    const double typed = schedule::TypedHours(c.WorkingHours);
    ui->WorkingHoursPerWeek->setText(QString::fromStdString(schedule::HoursPerWeekText(c, typed)));
}

void TWorkCalendarPage::ResourceListChange(int index)
{
    if (!tab_ || state_->TablesBusy || index < 0)
        return;
    const std::vector<std::int32_t>& ids = tab_->CalendarResourceIds();
    if (index >= static_cast<int>(ids.size()))
        return;
    const double resourceId = ids[static_cast<std::size_t>(index)];
    // Another resource's calendar: a time refused for the last one is not
    // this one's.
    widgets::TypedPicker::LetGo(this);
    // A list of the mode another workstation left behind: the user chose to
    // leave the entries, and the page shows that mode.
    if (notedMode_) {
        ShowNotedMode();
        return;
    }
    SelectCalendarResource(resourceId);
    ShowWorkCalendar(resourceId);
}

void TWorkCalendarPage::CalendarOkClick()
{
    // A time the page refused, still shown, is not saved as the time
    // before it: the refusal is said again where it stands.
    if (widgets::TypedPicker::HeldRefusal(this))
        return;
    Guarded([&] {
        schedule::CalendarControls c = Controls();
        const QString typedHours = ui->WorkingHours->text();
        const bool saved = tab_->CalendarOkClick(c, ui->ResourceList->currentIndex());
        // The pickers show their rounded times whether or not it was saved;
        // refused, the hours typed over the calculated ones stay as typed.
        SetControls(c);
        if (saved) {
            stored_ = Controls();
            // The entries are written where the user made them; the mode
            // another workstation chose meanwhile shows now.
            ShowNotedMode();
        }
        if (!saved && c.Override)
            ui->WorkingHours->setText(typedHours);
        if (!saved && tab_->Refused())
            ShowRefusedControl(*tab_->Refused());
        if (saved)
            ClearElsewhereMarks();
        else if (tab_->SavedElsewhere())
            KeepEntriesOverElsewhere(*tab_->SavedElsewhere());
    });
}

// Another workstation saved this calendar since it was shown here. The
// entries stay on the page, those that differ from what was saved there
// marked "Not saved", and the keys stay where the user has them: Save
// writes the entries over it, Escape shows it.
void TWorkCalendarPage::KeepEntriesOverElsewhere(const schedule::CalendarControls& theirs)
{
    ClearElsewhereMarks();
    elsewhere_ = theirs;
    stored_ = theirs;
    const schedule::CalendarControls mine = Controls();
    const auto differ = [](TDateTime a, TDateTime b) { return std::abs(TimePart(a) - TimePart(b)) > 1e-7; };
    std::vector<QWidget*> marked;
    controls::TFcCheckBox* days[7] = {ui->Sunday,   ui->Monday, ui->Tuesday, ui->Wednesday,
                                      ui->Thursday, ui->Friday, ui->Saturday};
    for (int i = 0; i < 7; ++i)
        if (mine.Weekdays[i] != theirs.Weekdays[i])
            marked.push_back(days[i]);
    if (mine.SpecifyWorkingDay != theirs.SpecifyWorkingDay)
        marked.push_back(ui->SpecifyWorkingDay);
    if (differ(mine.StartDayTime, theirs.StartDayTime))
        marked.push_back(ui->StartDayTime);
    if (differ(mine.EndDayTime, theirs.EndDayTime))
        marked.push_back(ui->EndDayTime);
    controls::TFcCheckBox* downTimes[3] = {ui->SpecifyDownTime1, ui->SpecifyDownTime2, ui->SpecifyDownTime3};
    for (int i = 0; i < 3; ++i) {
        if (mine.SpecifyDownTime[i] != theirs.SpecifyDownTime[i])
            marked.push_back(downTimes[i]);
        if (differ(mine.StartDownTime[i], theirs.StartDownTime[i]))
            marked.push_back(StartPicker(i));
        if (differ(mine.EndDownTime[i], theirs.EndDownTime[i]))
            marked.push_back(EndPicker(i));
    }
    if (mine.Override != theirs.Override || (mine.Override && mine.WorkingHours != theirs.WorkingHours))
        marked.push_back(ui->WorkingHours);
    // The same entries as theirs: what is not saved is the calendar.
    if (marked.empty())
        marked.push_back(ui->HoursPanel);
    const QString why = QStringLiteral("the calendar was saved on another workstation since it was shown here");
    for (QWidget* control : marked) {
        controls::MarkUnsaved(control, why);
        elsewhereMarks_.emplace_back(control);
    }
}

void TWorkCalendarPage::ClearElsewhereMarks()
{
    elsewhere_.reset();
    for (const QPointer<QWidget>& marked : std::exchange(elsewhereMarks_, {})) {
        if (!marked || marked == refusedMark_)
            continue;
        if (const auto* watcher = marked->findChild<widgets::TypedPicker*>(); watcher && watcher->HoldsRefusal())
            continue;
        controls::ClearUnsaved(marked);
    }
}

void TWorkCalendarPage::ShowElsewhere()
{
    const std::optional<schedule::CalendarControls> theirs = elsewhere_;
    ClearElsewhereMarks();
    if (!theirs)
        return;
    widgets::TypedPicker::LetGo(this);
    SetControls(*theirs);
    stored_ = Controls();
    if (userInterface_)
        data::ShowOutcome(*userInterface_, "The work calendar as saved on another workstation is shown", "");
}

// The check's words alone left the user to find what to mend, and the keys
// typed on after Save went wherever the focus stood.
void TWorkCalendarPage::ShowRefusedControl(const schedule::CalendarRefusal& refusal)
{
    using Field = schedule::CalendarField;
    QWidget* marked = nullptr;
    QWidget* keys = nullptr;
    switch (refusal.Field) {
    case Field::Weekdays:
        marked = ui->WorkingDaysPanel;
        keys = ui->Sunday;
        break;
    case Field::EndDayTime: marked = keys = ui->EndDayTime; break;
    case Field::StartDownTime: marked = keys = StartPicker(refusal.DownTime); break;
    case Field::EndDownTime: marked = keys = EndPicker(refusal.DownTime); break;
    case Field::WorkingHours: marked = keys = ui->WorkingHours; break;
    }
    if (!marked)
        return;
    ClearRefusedMark();
    controls::MarkUnsaved(marked, QString::fromStdString(refusal.Text));
    refusedMark_ = marked;
    if (!isVisible() || !keys->isEnabled())
        return;
    keys->setFocus(Qt::OtherFocusReason);
    // Typed over at once, as a refused field's text is.
    if (auto* line = qobject_cast<QLineEdit*>(keys))
        line->selectAll();
    else if (auto* picker = qobject_cast<QDateTimeEdit*>(keys))
        picker->selectAll();
}

void TWorkCalendarPage::ClearRefusedMark()
{
    QWidget* marked = std::exchange(refusedMark_, nullptr);
    if (!marked)
        return;
    // A time the picker itself refused since keeps its own mark.
    if (const auto* watcher = marked->findChild<widgets::TypedPicker*>(); watcher && watcher->HoldsRefusal())
        return;
    controls::ClearUnsaved(marked);
}

void TWorkCalendarPage::Create247Click()
{
    Guarded([&] {
        schedule::CalendarControls c = Controls();
        tab_->Create247Click(c);
        SetControls(c);
        ui->HolidayCalendar->Invalidate();
    });
}

void TWorkCalendarPage::SetHolidayClick()
{
    Guarded([&] {
        tab_->SetHolidayClick(ui->HolidayCalendar->Date());
        ui->HolidayCalendar->Invalidate();
    });
}

void TWorkCalendarPage::ClearHolidayClick()
{
    Guarded([&] {
        tab_->ClearHolidayClick(ui->HolidayCalendar->Date());
        ui->HolidayCalendar->Invalidate();
    });
}

void TWorkCalendarPage::ClearAllHolidaysClick()
{
    Guarded([&] {
        tab_->ClearAllHolidaysClick();
        ui->HolidayCalendar->Invalidate();
    });
}

void TWorkCalendarPage::HolidayCalendarGetBoldDays(QObject* /*sender*/, int year, int month,
                                                   std::uint32_t& dayMask)
{
    if (!tab_)
        return;
    const std::vector<std::uint8_t> days = tab_->HolidayDaysOfMonth(year, month);
    if (!days.empty())
        dayMask = controls::TFcCalendar::DaysToBitmask(days);
}

}  // namespace tw::app
