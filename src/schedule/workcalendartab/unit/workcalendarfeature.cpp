/*
 * Puts the Work calendar page into its tab area and passes to that page what the main window and
 * the other pages ask of it. The page's logic is built in Attach from the session's calendar,
 * holiday and crew tables, with this object as the schedule that a save goes through. A resources
 * notice at the calendar stage refreshes the page's resource list while the import window is still
 * open. SaveCalendar makes one resource's record the only planned calendar and hands it to the
 * session's calendar tables, with the synchronisation.
 */
#include "schedule/workcalendartab/unit/workcalendarfeature.h"

#include <QLayout>

#include "schedule/workcalendartab/workcalendarpage.h"

namespace tw::app {

WorkCalendarFeature::WorkCalendarFeature(const FeatureContext& context, QWidget* area, QLayout* areaLayout)
    : context_(context),
      page_(new TWorkCalendarPage(area))
{
    areaLayout->addWidget(page_);
    // The employee import adds resources with its window open over the page.
    changes_ = context_.Session.Changes.Subscribe(data::NoticeStage::Calendar,
                                                  [this](data::ScheduleChanges c) {
                                                      // ResourcesChanged acts only in the
                                                      // calendar-per-resource mode, and keeps the resource
                                                      // the list showed selected after refilling it.
                                                      if (c.Has(data::ScheduleChange::Resources))
                                                          page_->ResourcesChanged();
                                                  });
}

// The page works on the session's tables; it goes before them.
WorkCalendarFeature::~WorkCalendarFeature()
{
    delete page_;
}

void WorkCalendarFeature::Attach()
{
    // The page's Attach builds a new logic each time it runs; this check keeps the first one.
    if (page_->Attached())
        return;
    AppSession& s = context_.Session;
    data::TEstimateData& d = s.Data();
    const schedule::WorkCalendarTab::Tables tables{d.CalendarTable, d.CalendarTable2, d.HolidaysTable,
                                                   d.HolidaysTable2, d.CrewsTable2};
    page_->Attach(tables, s.State, s.Holidays, context_.UI, *this);
}

std::optional<std::string> WorkCalendarFeature::SaveCalendar(std::int32_t resourceId,
                                                             const schedule::CalendarRecord& record,
                                                             const std::function<bool()>& save)
{
    AppSession& s = context_.Session;
    schedule::CalendarTables::PlannedCalendars planned;
    // Only this resource's record is planned; other calendars are left as they are.
    planned.Record.emplace(resourceId, record);
    return s.Calendars().SaveAndRelay(s.Sync(), planned, save);
}

void WorkCalendarFeature::Refresh()
{
    // The calendar comes first, since it refills the list and the controls; the panels are then
    // enabled to match the boxes it set.
    page_->RefreshWorkCalendar();
    page_->LoadHolidays();
    page_->UpdateCalendarPanels();
}

void WorkCalendarFeature::LoadHolidays()
{
    page_->LoadHolidays();
}

void WorkCalendarFeature::FillCalendarResourceList(bool allResources)
{
    page_->FillCalendarResourceList(allResources);
}

void WorkCalendarFeature::SelectCalendarResource(double resourceId)
{
    page_->SelectCalendarResource(resourceId);
}

void WorkCalendarFeature::ShowWorkCalendar(std::int32_t resourceId)
{
    page_->ShowWorkCalendar(resourceId);
}

void WorkCalendarFeature::ShowCalendarOf(bool allResources, std::int32_t resourceId)
{
    page_->ShowCalendarOf(allResources, resourceId);
}

bool WorkCalendarFeature::TakeInCalendarMode(bool allResources, std::int32_t resourceId)
{
    return page_->TakeInCalendarMode(allResources, resourceId);
}

schedule::CalendarControls WorkCalendarFeature::Controls() const
{
    return page_->Controls();
}

}  // namespace tw::app
