#pragma once
// A program started on the sample schedule as a user finds it the day after
// it was made: the schedule is filled in a first run, which closes, and the
// next run starts on it.
//
//   class MyTest : public testing::SampleStartWindow {
//       void SetUp() override { ASSERT_NO_FATAL_FAILURE(Start(TMainScreen::SelectPage)); }
//   };

#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "platform/datetime/localetexts.h"
#include "sampleschedule.h"
#include "tasks/addtaskform.h"
#include "testapplication.h"

#include <gtest/gtest.h>

#include <memory>

namespace tw::app::testing {

// The Monday the sample schedule starts on: four weeks or more after today.
// A task the editor starts at the present moment (a new customer's first)
// then never meets a sample task, whatever day the test runs on.
inline TDateTime SampleMonday()
{
    TDateTime monday = Today() + 28;
    while (DayOfWeek(monday) != 2)
        monday += 1;
    return monday;
}

// Dates in en_US; the second run's window 1180 by 760 on the page given,
// shown with its clock stopped and asked to become the active window.
inline void StartOnTheSampleSchedule(std::unique_ptr<TMainScreen>& window, int page)
{
    locale::PinLocale("en_US");
    {
        TMainScreen first;
        first.StartTimer();
        ASSERT_TRUE(first.Session().State.TablesOpen);
        examples::FillSampleSchedule(first, SampleMonday());
        first.Session().Flags.NoAutoBackup = true;
        first.close();
    }
    window = std::make_unique<TMainScreen>();
    window->StartTimer();
    ASSERT_TRUE(window->Session().State.TablesOpen);
    window->resize(1180, 760);
    window->TabControl()->setCurrentIndex(page);
    window->show();
    window->StartClock()->stop();
    window->activateWindow();
}

// The fixture over it: the run's window and its task editor, closed at the
// end with the editor shut and no backup asked for.
class SampleStartWindow : public ::testing::Test {
public:
    void Start(int page)
    {
        ASSERT_NO_FATAL_FAILURE(StartOnTheSampleSchedule(window, page));
        editor = window->Features().Editor->Editor();
    }
    void TearDown() override
    {
        if (window) {
            // Left as Escape leaves it: what a test typed goes without a question.
            if (editor && editor->isVisible())
                static_cast<QDialog*>(editor)->reject();
            window->Session().Flags.NoAutoBackup = true;
            window->close();
        }
    }

    ApplicationInUse application;
    FreshUser user;
    Recorder recorder;
    std::unique_ptr<TMainScreen> window;
    tasks::TAddTask* editor = nullptr;
};

}  // namespace tw::app::testing
