// What the program tells the user to press is there to press: each help page
// sentence and status text that names a button by its caption or its colour
// is walked against the tab the user reads it on, in an American and a German
// desktop's locale.
#include "app/features/allfeatures.h"
#include "app/mainpagecontrol.h"
#include "chart/resourceallocationchart.h"
#include "controls/base/fccontrol.h"
#include "samplewindow.h"
#include "schedule/visualize/visualizepage.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tw::app {
namespace {

// A help page as a reader sees it (its words without the markup, one blank
// between them), or a source file of the program with the texts it says.
QString TextOf(const char* file)
{
    const QString path = QStringLiteral(TW_SOURCE_DIR "/") + QString::fromUtf8(file);
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(source.readAll());
    if (path.endsWith(QStringLiteral(".htm"))) {
        text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    }
    return text.simplified();
}

// The controls a user can press on the shown tab (and the window's own row):
// push, bitmap and glyph buttons alike.
std::vector<controls::TFcControl*> ShownButtons(QWidget& window)
{
    std::vector<controls::TFcControl*> shown;
    for (auto* control : window.findChildren<controls::TFcControl*>())
        if (control->isVisibleTo(&window) && control->focusPolicy() != Qt::NoFocus
            && !control->Caption().isEmpty())
            shown.push_back(control);
    return shown;
}

// The colour most of a button's inside is painted in, as the user sees it.
QColor FaceOf(controls::TFcControl* button)
{
    const QImage image = button->grab().toImage();
    std::map<QRgb, int> counts;
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 4; ++x)
            ++counts[image.pixel(x, y)];
    QRgb most = 0;
    int best = -1;
    for (const auto& [colour, count] : counts)
        if (count > best) {
            best = count;
            most = colour;
        }
    return QColor(most);
}

bool LooksRed(const QColor& c)
{
    return c.red() >= 192 && c.green() <= 64 && c.blue() <= 64;
}

class NamedControlsTest : public testing::SampleWindowTest,
                          public ::testing::WithParamInterface<const char*> {
protected:
    const char* LocaleName() const override { return GetParam(); }
    void ShowActive(int page)
    {
        ShowOn(page);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 2000)) << "the main window made active";
    }
};

// Each help sentence and message that sends the user to a button by its
// caption: the sentence is still where the user reads it, and on the tab it
// speaks of a button with that caption is shown.
TEST_P(NamedControlsTest, EveryButtonAHelpPageOrMessageNamesIsOnItsTab)
{
    struct Named {
        const char* page;      // the help page or the source of the message
        const char* sentence;  // the words that name the button
        int tab;               // the tab the user is on when reading it
        const char* caption;   // the button's caption as named
    };
    const Named named[] = {
        {"src/app/help/Main_window.htm", "Tutorial a first walk through Tarnwick", CustomerTabPage,
         "Tutorial"},
        {"src/app/help/Main_window.htm", "Help (or F1) the page of the tab shown", CustomerTabPage, "Help"},
        {"src/app/help/Main_window.htm", "and Contents the list of every help page", CustomerTabPage,
         "Contents"},
        {"src/app/help/Customer_details_tab.htm", "press Return or Locate", CustomerTabPage, "Locate"},
        {"src/app/help/Exporting.htm", "press Export to QuickBooks", SelectPage, "Export to QuickBooks"},
        {"src/app/help/Show_tasks_and_schedule_tab.htm",
         "end with the red button End setup of task dependencies", SchedulePage,
         "End setup of task dependencies"},
        {"src/app/help/Show_tasks_and_schedule_tab.htm", "Set dependencies starts tying tasks together",
         SchedulePage, "Set dependencies"},
        {"src/app/help/Show_tasks_and_schedule_tab.htm", "click Reset dependencies", SchedulePage,
         "Reset dependencies"},
        {"src/app/help/Show_tasks_and_schedule_tab.htm", "(Shorten, Lengthen, Move left, Move right)",
         SchedulePage, "Shorten"},
        {"src/app/help/Show_tasks_and_schedule_tab.htm", "(Shorten, Lengthen, Move left, Move right)",
         SchedulePage, "Move right"},
        {"src/app/help/Show_tasks_and_schedule_tab.htm", "(Insert time, Remove time, printing)", SchedulePage,
         "Insert time"},
        {"src/app/help/Work_calendar_tab.htm", "press Save to keep it", CalendarPage, "Save"},
        {"src/app/help/Work_calendar_tab.htm", "Create 24 / 7 calendar ticks all seven days", CalendarPage,
         "Create 24 / 7 calendar"},
        {"src/app/help/TW_tutorial.htm", "Press Backup all data", UtilitiesPage, "Backup all data"},
        {"src/app/help/Utilities_tab.htm", "Smart restore brings back the tables", UtilitiesPage,
         "Smart restore"},
        {"src/app/help/General_setup.htm", "opens from the Setup button of the Utilities tab", UtilitiesPage,
         "Setup"},
        // Messages: the Import from Quillmark window, a calendar saved elsewhere.
        {"src/exchange/importqmform.cpp", "Choose one with Find Quillmark database on the Utilities tab",
         UtilitiesPage, "Find Quillmark database"},
        {"src/schedule/workcalendartab/workcalendartab.cpp", "since it was shown here: Save writes",
         CalendarPage, "Save"},
        {"src/schedule/workcalendartab/workcalendarpage.cpp",
         ": Save writes your entries on the calendar shown", CalendarPage, "Save"},
    };
    ShowOn(CustomerTabPage);
    for (const Named& n : named) {
        SCOPED_TRACE(std::string(n.page) + ": " + n.caption);
        EXPECT_TRUE(TextOf(n.page).contains(QString::fromUtf8(n.sentence))) << n.sentence;
        ClickTab(n.tab);
        ASSERT_EQ(window.TabControl()->currentIndex(), n.tab);
        int found = 0;
        for (controls::TFcControl* button : ShownButtons(window))
            found += button->Caption() == QString::fromUtf8(n.caption);
        EXPECT_EQ(found, 1);
    }
}

// "Click red button to end dependency setup": while the set-up runs, one
// button on the tab shows red, and it is the one that ends the set-up, as the
// help page names it. The set-up is worked by keys, where the keys are.
TEST_P(NamedControlsTest, TheRedButtonTheStatusBarNamesIsRedAndEndsTheSetup)
{
    AddKitchenJob();
    ShowActive(SchedulePage);
    window.Features().Visualize->BuildChart(true);
    controls::TFcControl* set = nullptr;
    for (controls::TFcControl* button : ShownButtons(window))
        if (button->Caption() == QStringLiteral("Set dependencies"))
            set = button;
    ASSERT_NE(set, nullptr);
    QTest::mouseClick(set, Qt::LeftButton, {}, set->rect().center());
    QWidget* chart = QApplication::focusWidget();
    ASSERT_NE(dynamic_cast<chart::TResourceAllocationChart*>(chart), nullptr) << "the keys went to the chart";
    QTest::keyClick(chart, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(chart, Qt::Key_Space);
    QTest::keyClick(chart, Qt::Key_Down);
    QTest::keyClick(chart, Qt::Key_Space);
    const QString said = window.StatusText(1);
    ASSERT_TRUE(said.contains(QStringLiteral("red button"))) << said.toStdString();
    std::vector<controls::TFcControl*> red;
    for (controls::TFcControl* button : ShownButtons(window))
        if (button->isEnabled() && LooksRed(FaceOf(button)))
            red.push_back(button);
    ASSERT_EQ(red.size(), 1u) << "buttons that show red while the status bar says: " << said.toStdString();
    EXPECT_EQ(red[0]->Caption().toStdString(), "End setup of task dependencies");
    QTest::mouseClick(red[0], Qt::LeftButton, {}, red[0]->rect().center());
    EXPECT_FALSE(window.Session().State.DependencySetupMode);
    for (controls::TFcControl* button : ShownButtons(window))
        EXPECT_FALSE(LooksRed(FaceOf(button)))
            << button->Caption().toStdString() << " after the set-up ended";
}

INSTANTIATE_TEST_SUITE_P(Locales, NamedControlsTest, ::testing::Values("en_US", "de_DE"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "en_US" ? std::string("American")
                                                                       : std::string("German");
                         });

}  // namespace
}  // namespace tw::app
