// The General page: showing changes no setting, the edition and its access
// check, balloon help, chart hints, the work-calendar mode and Save.
#include "setupfixture.h"

#include <gtest/gtest.h>

namespace tw::settings::testing {
namespace {

class GeneralTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        settings_.QBEdition = 1;
        settings_.QBAccessChecked = true;
        settings_.HelpLevel = 1;
        settings_.ChartHintLevel = 2;
        settings_.ShowAssignedResources = false;
        settings_.WorkCalendarMode = settings_.LastWorkCalendarMode = 1;
        settings_.ResourceDisplayMode = 1;
        Write(company_, [](db::Table& t) { t.fieldByName("PAPERO").setAsInteger(1); });
    }
};

TEST_F(GeneralTest, ShowingLoadsTheControlsAndChangesNoSetting)
{
    logic_->ShowSetup();
    EXPECT_EQ(view_.Edition, 1);
    EXPECT_EQ(view_.HelpLevel, 1);
    EXPECT_EQ(view_.HintLevel, 2);
    EXPECT_FALSE(view_.ShowResources);
    EXPECT_EQ(view_.WorkCalendar, 1);
    EXPECT_EQ(view_.ResourceDisplay, 1);

    // The handlers the loaded controls would raise change nothing either.
    logic_->QuickBooksEditionClick();
    logic_->WorkCalendarClick();
    logic_->HelpLevelSelectionClick();
    logic_->TaskHintLevelClick();
    EXPECT_TRUE(settings_.QBAccessChecked);
    EXPECT_EQ(settings_.HelpLevel, 1);
    EXPECT_EQ(settings_.ChartHintLevel, 2);
    EXPECT_FALSE(settings_.ShowAssignedResources);
    EXPECT_EQ(host_.Calls, (std::vector<std::string>{"help level 1"}))
        << "no calendar records, no recompute of every task";
    EXPECT_EQ(StoredCompanyMode(), 1);
}

TEST_F(GeneralTest, HandlersAreIdleUntilShown)
{
    view_.Edition = 0;
    view_.WorkCalendar = 0;
    view_.HelpLevel = 0;
    logic_->QuickBooksEditionClick();
    logic_->WorkCalendarClick();
    logic_->HelpLevelSelectionClick();
    logic_->GeneralSettingsOKClick();
    EXPECT_EQ(settings_.QBEdition, 1);
    EXPECT_EQ(settings_.WorkCalendarMode, 1);
    EXPECT_EQ(settings_.HelpLevel, 1);
    EXPECT_TRUE(host_.Calls.empty());
    EXPECT_EQ(view_.Closes, 0);
}

TEST_F(GeneralTest, AnotherEditionClearsTheAccessCheckTheSameDoesNot)
{
    logic_->ShowSetup();
    view_.Edition = 1;
    logic_->QuickBooksEditionClick();
    EXPECT_TRUE(settings_.QBAccessChecked);
    view_.Edition = 0;
    logic_->QuickBooksEditionClick();
    EXPECT_FALSE(settings_.QBAccessChecked);
    EXPECT_EQ(settings_.QBEdition, 0);

    // The accounting edition check changes the box itself.
    settings_.QBAccessChecked = true;
    logic_->SetEditionClickEnabled(false);
    view_.Edition = 2;
    logic_->QuickBooksEditionClick();
    EXPECT_TRUE(settings_.QBAccessChecked);
    EXPECT_EQ(settings_.QBEdition, 0);
}

TEST_F(GeneralTest, HelpAndHintChoicesApplyAtOnce)
{
    logic_->ShowSetup();
    view_.HelpLevel = 0;
    logic_->HelpLevelSelectionClick();
    EXPECT_EQ(settings_.HelpLevel, 0);
    EXPECT_EQ(host_.Calls, (std::vector<std::string>{"help level 0"}));

    view_.HintLevel = 3;
    view_.ShowResources = true;
    logic_->ShowResourcesClick();
    EXPECT_EQ(settings_.ChartHintLevel, 3);
    EXPECT_TRUE(settings_.ShowAssignedResources);

    settings_.TablesOpen = false;
    view_.HintLevel = 0;
    logic_->TaskHintLevelClick();
    EXPECT_EQ(settings_.ChartHintLevel, 3) << "nothing while the tables are closed";
}

TEST_F(GeneralTest, ChangingTheWorkCalendarModeStoresItAndRecomputes)
{
    logic_->ShowSetup();
    view_.WorkCalendar = 0;
    logic_->WorkCalendarClick();
    EXPECT_EQ(settings_.WorkCalendarMode, 0);
    EXPECT_EQ(settings_.LastWorkCalendarMode, 0);
    EXPECT_EQ(StoredCompanyMode(), 0);
    EXPECT_EQ(host_.Calls, (std::vector<std::string>{"plan calendar mode 0", "company record changed",
                                                     "recompute task ends"}));

    host_.Calls.clear();
    view_.WorkCalendar = 1;
    logic_->WorkCalendarClick();
    EXPECT_EQ(StoredCompanyMode(), 1);
    // Planned before the resources' calendar records are written.
    EXPECT_EQ(host_.Calls, (std::vector<std::string>{"plan calendar mode 1", "resource calendars",
                                                     "company record changed", "recompute task ends"}));
}

// A choice that would lay a resource's tasks over each other is refused whole: the company record, the
// settings and the choice shown stay as they were, and no task is laid again.
TEST_F(GeneralTest, AWorkCalendarModeThatWouldBookAResourceTwiceIsRefused)
{
    logic_->ShowSetup();
    host_.ModeClash = "Bob would have Fit units and Clear site at the same time";
    view_.WorkCalendar = 0;
    logic_->WorkCalendarClick();
    EXPECT_EQ(settings_.WorkCalendarMode, 1);
    EXPECT_EQ(settings_.LastWorkCalendarMode, 1);
    EXPECT_EQ(StoredCompanyMode(), 1);
    EXPECT_EQ(view_.WorkCalendar, 1);
    EXPECT_EQ(host_.Calls, (std::vector<std::string>{"plan calendar mode 0", "calendar mode 1"}));
    ASSERT_EQ(ui_.Messages.size(), 1u);
    EXPECT_EQ(ui_.Messages[0].text, "Bob would have Fit units and Clear site at the same time\n"
                                    "The work calendar choice is not changed.");
    EXPECT_EQ(ui_.Messages[0].caption, "Tarnwick setup");
}

// A choice whose calendar records or company record cannot all be written (the failure said by the
// write) goes back as a refused one does: no task is laid on a calendar a resource lacks, nor on a
// choice that is not stored.
TEST_F(GeneralTest, AWorkCalendarModeThatCannotBeWrittenWholeGoesBack)
{
    const struct {
        const char* name;
        bool calendarsMade;
        std::vector<std::string> calls;
        const char* told;  // the start of the one message
    } cases[] = {
        {"a calendar record not made", false,
         {"plan calendar mode 1", "resource calendars", "calendar mode 0"},
         "Not every resource's work calendar could be made.\nThe work calendar choice is not changed."},
        {"the company record not written", true,
         {"plan calendar mode 1", "resource calendars", "calendar mode 0"}, "The setting could not be saved: "},
    };
    logic_->ShowSetup();
    view_.WorkCalendar = 0;
    logic_->WorkCalendarClick();
    ASSERT_EQ(settings_.WorkCalendarMode, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host_.CalendarsMade = c.calendarsMade;
        if (c.calendarsMade)
            company_.close();  // its write fails
        host_.Calls.clear();
        ui_.Messages.clear();
        view_.WorkCalendar = 1;
        logic_->WorkCalendarClick();
        EXPECT_EQ(settings_.WorkCalendarMode, 0);
        EXPECT_EQ(settings_.LastWorkCalendarMode, 0);
        EXPECT_EQ(StoredCompanyMode(), 0);
        EXPECT_EQ(view_.WorkCalendar, 0);
        EXPECT_EQ(host_.Calls, c.calls);
        ASSERT_EQ(ui_.Messages.size(), 1u);
        EXPECT_EQ(ui_.Messages[0].text.rfind(c.told, 0), 0u) << ui_.Messages[0].text;
    }
}

TEST_F(GeneralTest, SaveStoresEditionAndDisplayAndShowsTheCalendarMode)
{
    logic_->ShowSetup();
    view_.Edition = 0;
    view_.ResourceDisplay = 0;
    view_.WorkCalendar = 0;
    logic_->GeneralSettingsOKClick();
    EXPECT_EQ(StoredNumber("qbsetup.dbf", "USCAN"), 0);
    EXPECT_EQ(StoredNumber("qbsetup.dbf", "MATCH"), 0);
    EXPECT_EQ(settings_.QBEdition, 0);
    EXPECT_EQ(settings_.ResourceDisplayMode, 0);
    EXPECT_EQ(settings_.WorkCalendarMode, 0);
    EXPECT_EQ(host_.Calls, (std::vector<std::string>{"calendar mode 0"}));
    EXPECT_EQ(view_.Closes, 1);
    EXPECT_FALSE(logic_->Shown());
    // The settings were brought up to date before loading and handed back on closing.
    EXPECT_EQ(host_.Showings, 1);
    EXPECT_EQ(host_.Changes, 1);
}

}  // namespace
}  // namespace tw::settings::testing
