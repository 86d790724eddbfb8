#pragma once
// The Work calendar tab's page: one calendar record (the default one of all
// resources, or the chosen resource's) on check boxes and time pickers, and
// the company holidays in bold on a month calendar.
//
// The page only moves values between its controls and the window-free
// WorkCalendarTab, which does the work on the tables. It does nothing until
// Attach hands it the data module's cursors and the run's state; the main
// window's calendar members call into it.

#include "data/services/mainstate.h"
#include "data/services/userinterface.h"
#include "schedule/holidaylist.h"
#include "schedule/workcalendartab/workcalendartab.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class TWorkCalendarPage;
}

class QDateTimeEdit;
namespace tw::controls {
class TFcGroupBox;
}

namespace tw::app {

class TWorkCalendarPage : public QWidget {
    Q_OBJECT
public:
    explicit TWorkCalendarPage(QWidget* parent = nullptr);
    ~TWorkCalendarPage() override;

    void Attach(schedule::WorkCalendarTab::Tables tables, data::MainScreenState& state,
                schedule::HolidayList& holidays, data::UserInterface& ui,
                schedule::CalendarSchedule& schedule);
    bool Attached() const { return tab_ != nullptr; }

    // What the main window and the other tabs call.
    void LoadHolidays();
    void FillCalendarResourceList(bool allResources);
    // Resources were added or renamed: the list of calendars, one a resource,
    // lists them and keeps the resource chosen.
    void ResourcesChanged();
    void SelectCalendarResource(double resourceId);
    void ShowWorkCalendar(double resourceId);
    void UpdateCalendarPanels();
    // The list of calendars (the default one, or one a resource), the
    // resource's entry chosen in it and its calendar as stored now; the list
    // can be chosen from only with a calendar per resource. A resource the
    // list does not hold (none chosen yet, or deleted) leaves the first
    // resource's calendar shown, not one no resource uses.
    void ShowCalendarOf(bool allResources, double resourceId);
    // ShowCalendarOf for a calendar mode another workstation chose, the page
    // shown: entries the user made here and has not saved are not drawn
    // over. The page keeps them and says on the status bar what changed;
    // Save writes them on the calendar they were made on and then shows the
    // new mode, Escape (or choosing another calendar) shows it at once.
    // False when the page kept the user's entries.
    bool TakeInCalendarMode(bool allResources, double resourceId);
    // Whether the page shows entries, or a time being typed, that differ
    // from the calendar as it was last shown or saved.
    bool HoldsUnsavedEntries() const;
    // ShowCalendarOf for the calendar mode: the default calendar, or the
    // current resource's.
    void RefreshWorkCalendar();

    // The calendar as the controls show it, and back.
    schedule::CalendarControls Controls() const;
    void SetControls(const schedule::CalendarControls& controls);

    // Handlers of the controls.
    void CalendarOkClick();
    void Create247Click();
    void ResourceListChange(int index);
    void OverrideClick();
    void WorkingHoursChange();
    void SpecifyWorkingDayClick();
    void SpecifyDownTimeClick(int downTime);  // 0..2
    void CalendarControlsChanged();
    void SetHolidayClick();
    void ClearHolidayClick();
    void ClearAllHolidaysClick();
    void HolidayCalendarGetBoldDays(QObject* sender, int year, int month, std::uint32_t& dayMask);

private:
    // Database failures reach the user as the engine's own text.
    template <typename Work>
    void Guarded(Work&& work);
    void SetDownTimeEnabled(int downTime, bool enabled);
    QDateTimeEdit* StartPicker(int downTime) const;
    QDateTimeEdit* EndPicker(int downTime) const;
    // The control the last refused Save named: marked "Not saved", with the
    // keys in it, until the calendar on the page changes.
    void ShowRefusedControl(const schedule::CalendarRefusal& refusal);
    void ClearRefusedMark();
    // A Save refused for a calendar saved elsewhere meanwhile: the entries
    // kept and marked; Escape shows theirs.
    void KeepEntriesOverElsewhere(const schedule::CalendarControls& theirs);
    void ClearElsewhereMarks();
    void ShowElsewhere();
    // The mode noted by TakeInCalendarMode, shown now.
    void ShowNotedMode();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<Ui::TWorkCalendarPage> ui;
    std::unique_ptr<schedule::WorkCalendarTab> tab_;
    data::MainScreenState* state_ = nullptr;
    data::UserInterface* userInterface_ = nullptr;
    controls::TFcGroupBox* startDownPanels_[3] = {};
    controls::TFcGroupBox* endDownPanels_[3] = {};
    QPointer<QWidget> refusedMark_;
    // The controls as the calendar last shown or saved left them.
    std::optional<schedule::CalendarControls> stored_;
    struct NotedMode {
        bool AllResources = true;
        double ResourceId = 0;
    };
    std::optional<NotedMode> notedMode_;
    // The calendar another workstation saved over the entries shown, and
    // the controls marked for it.
    std::optional<schedule::CalendarControls> elsewhere_;
    std::vector<QPointer<QWidget>> elsewhereMarks_;
};

}  // namespace tw::app
