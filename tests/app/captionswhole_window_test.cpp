// Every window the program opens, at its default size and on each of its
// pages, shows the captions of its buttons, choices, groups and panes whole,
// in an American and a German desktop's locale (German dates and numbers are
// longer).

#include "captionsfit.h"
#include "app/openingscreen.h"
#include "controls/tabs/fcpagecontrol.h"
#include "programwindows.h"
#include "samplewindow.h"
#include "support/december.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace tw::app {
namespace {

// The window as the program shows it, at the size it gives it, walked on each
// page of its page controls.
void ExpectWindowCaptionsWhole(QWidget* top)
{
    SCOPED_TRACE(top->metaObject()->className());
    const bool wasShown = top->isVisible();
    if (!wasShown)
        top->show();
    QApplication::processEvents();
    testing::ExpectCaptionsWhole(top);
    for (auto* pages : top->findChildren<controls::TFcPageControl*>()) {
        const int shown = pages->ActivePageIndex();
        for (int i = 0; i < pages->PageCount(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i));
            pages->SetActivePageIndex(i);
            QApplication::processEvents();
            testing::ExpectCaptionsWhole(top);
        }
        pages->SetActivePageIndex(shown);
    }
    if (!wasShown)
        top->hide();
}

class CaptionsWholeTest : public testing::SampleWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    const char* LocaleName() const override { return GetParam(); }
};

TEST_P(CaptionsWholeTest, EveryWindowShowsItsCaptionsWholeAtItsDefaultSize)
{
    AddKitchenJob();
    ShowOn(TMainScreen::SchedulePage);
    const FeatureUnits& features = window.Features();
    int shownOnly = 0;
    testing::WhileSetupShown(features, [&](settings::TQMSetup& setup) {
        ++shownOnly;
        ExpectWindowCaptionsWhole(&setup);
    });
    const testing::ProgramWindows made(window);
    // The print dialog on the chart's week, and the splash picture.
    features.Printing->Open({0, 7, 1, 7, fixtures::Day(7), fixtures::Day(14)});
    ASSERT_NE(features.Printing->Dialog(), nullptr);
    TOpeningScreen splash;
    int windows = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == &window || !testing::IsProgramWindow(top))
            continue;
        ++windows;
        ExpectWindowCaptionsWhole(top);
    }
    EXPECT_EQ(shownOnly, 1) << "the setup dialog was not shown";
    EXPECT_GE(windows + shownOnly, 22) << "fewer windows than the program has";
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &window && top->isVisible())
            top->close();
}

INSTANTIATE_TEST_SUITE_P(Locales, CaptionsWholeTest, ::testing::Values("en_US", "de_DE"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, 2);
                         });

}  // namespace
}  // namespace tw::app
