// The chart worked from the keyboard and read by a screen reader: the keys
// walk the bars, Return and Space act on the bar they are on, the bar is
// framed, and the accessibility tree names every row and bar.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QTest>

#include <string>
#include <vector>

#include "chartfixture.h"
#include "chart/resourceallocationchartaccessible.h"
#include "platform/datetime/localetexts.h"

using namespace tw::chart;
using namespace charttest;

namespace {

// Alpha holds two bars on Tuesday (added out of order), Beta one on
// Wednesday, Gamma none, Delta one on Friday.
class ChartKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        tw::locale::PinLocale("en_US");
        UsePlainAppearance(chart.ChartAppearance());
        chart.ChartAppearance().SetResourceNameWidth(100);
        chart.resize(800, 300);
        chart.SetDateTime(Day(0), Day(7));
        TRACResource* alpha = chart.AddResource("Alpha", clRed, rsBlock);
        TRACResource* beta = chart.AddResource("Beta", clRed, rsBlock);
        chart.AddResource("Gamma", clRed, rsBlock);
        TRACResource* delta = chart.AddResource("Delta", clRed, rsBlock);
        late = alpha->AddSlot(Day(1.5), Day(1.75));
        early = alpha->AddSlot(Day(1.25), Day(1.375));
        wednesday = beta->AddSlot(Day(2.25), Day(2.5));
        friday = delta->AddSlot(Day(4.25), Day(4.5));
        chart.OnAllocationClick = [&](TChart*, TRACResource*, TResourceAllocation* b) {
            clicked.push_back(b);
        };
        chart.OnAllocationDblClick = [&](TChart*, TRACResource*, TResourceAllocation* b) {
            opened.push_back(b);
        };
        chart.show();
        chart.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&chart));
        chart.setFocus(Qt::TabFocusReason);
    }
    void TearDown() override { tw::locale::PinLocale("en_US"); }

public:
    TResourceAllocation* Selected() const
    {
        return chart.SelectedAllocationCount() == 1 ? chart.SelectedAllocations(0) : nullptr;
    }

    WithApp app;
    TResourceAllocationChart chart;
    TResourceAllocation* early = nullptr;
    TResourceAllocation* late = nullptr;
    TResourceAllocation* wednesday = nullptr;
    TResourceAllocation* friday = nullptr;
    std::vector<TResourceAllocation*> clicked;
    std::vector<TResourceAllocation*> opened;
};

}  // namespace

TEST_F(ChartKeys, TheKeysWalkTheBarsAndReturnOpensTheOneTheyAreOn)
{
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        TResourceAllocation* ChartKeys::*lands;
    };
    const Step steps[] = {
        {Qt::Key_Right, {}, &ChartKeys::early},  // the first key lands on the first bar
        {Qt::Key_Right, {}, &ChartKeys::late},
        {Qt::Key_Right, {}, &ChartKeys::late},  // the row's last bar stays
        {Qt::Key_Down, {}, &ChartKeys::wednesday},
        {Qt::Key_Down, {}, &ChartKeys::friday},  // over the row without bars
        {Qt::Key_Down, {}, &ChartKeys::friday},
        {Qt::Key_Up, {}, &ChartKeys::wednesday},
        {Qt::Key_Up, {}, &ChartKeys::late},  // the nearest start above
        {Qt::Key_Home, {}, &ChartKeys::early},
        {Qt::Key_End, {}, &ChartKeys::late},
        {Qt::Key_End, Qt::ControlModifier, &ChartKeys::friday},
        {Qt::Key_Home, Qt::ControlModifier, &ChartKeys::early},
        {Qt::Key_Left, {}, &ChartKeys::early},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(n++);
        QTest::keyClick(&chart, s.key, s.mods);
        EXPECT_EQ(Selected(), this->*s.lands);
    }
    QTest::keyClick(&chart, Qt::Key_Down);
    QTest::keyClick(&chart, Qt::Key_Return);
    EXPECT_EQ(opened, std::vector<TResourceAllocation*>{wednesday});
    QTest::keyClick(&chart, Qt::Key_Space);
    EXPECT_EQ(clicked, std::vector<TResourceAllocation*>{wednesday});

    // A click takes the keys along.
    const TRect& r = friday->DisplayRect();
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    QTest::keyClick(&chart, Qt::Key_Up);
    EXPECT_EQ(Selected(), wednesday);
}

// A key that finds no bar tells the chart's owner why, once per key, and
// leaves the keys where they were; a key that moves tells nothing.
TEST_F(ChartKeys, AKeyThatFindsNoBarTellsWhy)
{
    std::vector<std::pair<TAllocationMiss, TChart::TAllocationStep>> told;
    chart.OnAllocationMiss = [&](TChart*, TAllocationMiss miss, TChart::TAllocationStep step) {
        told.emplace_back(miss, step);
    };
    struct Step {
        Qt::Key key;
        TResourceAllocation* ChartKeys::*lands;  // null: none current
        bool miss;
        TAllocationMiss why;
        TChart::TAllocationStep step;
    };
    const Step steps[] = {
        {Qt::Key_Return, nullptr, true, amNoneCurrent, TChart::asFirst},
        {Qt::Key_Space, nullptr, true, amNoneCurrent, TChart::asFirst},
        {Qt::Key_Right, &ChartKeys::early, false, {}, {}},
        {Qt::Key_Left, &ChartKeys::early, true, amNoneFurther, TChart::asLeft},
        {Qt::Key_Up, &ChartKeys::early, true, amNoneFurther, TChart::asUp},
        {Qt::Key_End, &ChartKeys::late, false, {}, {}},
        {Qt::Key_End, &ChartKeys::late, false, {}, {}},  // arrived: End says nothing more
        {Qt::Key_Right, &ChartKeys::late, true, amNoneFurther, TChart::asRight},
        {Qt::Key_Down, &ChartKeys::wednesday, false, {}, {}},
        {Qt::Key_Down, &ChartKeys::friday, false, {}, {}},
        {Qt::Key_Down, &ChartKeys::friday, true, amNoneFurther, TChart::asDown},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(n++);
        told.clear();
        QTest::keyClick(&chart, s.key);
        EXPECT_EQ(chart.CurrentAllocation(), s.lands ? this->*s.lands : nullptr);
        if (s.miss)
            EXPECT_EQ(told, (std::vector<std::pair<TAllocationMiss, TChart::TAllocationStep>>{{s.why, s.step}}));
        else
            EXPECT_TRUE(told.empty());
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(clicked.empty());

    // A chart without bars says so to the first arrow.
    TResourceAllocationChart empty;
    empty.AddResource("Alpha", clRed, rsBlock);
    std::vector<TAllocationMiss> emptyTold;
    empty.OnAllocationMiss = [&](TChart*, TAllocationMiss miss, TChart::TAllocationStep) { emptyTold.push_back(miss); };
    QTest::keyClick(&empty, Qt::Key_Down);
    EXPECT_EQ(emptyTold, std::vector<TAllocationMiss>{amNoBars});
}

TEST_F(ChartKeys, TheBarTheKeysAreOnIsFramedWhileTheChartHasTheFocus)
{
    QTest::keyClick(&chart, Qt::Key_Down);
    ASSERT_EQ(Selected(), early);
    const auto framed = [&] {
        const QImage shot = chart.grab().toImage();
        const TRect& r = early->DisplayRect();
        int dots = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            dots += shot.pixel(r.Left - 2, y) == Rgb(kText) ? 1 : 0;
        return dots;
    };
    EXPECT_GT(framed(), 2);
    chart.clearFocus();
    EXPECT_EQ(framed(), 0);
}

// Tabbed to before any key has picked a bar, the chart shows where the keys
// went: its plot is framed, until a bar takes the frame or the focus leaves.
TEST_F(ChartKeys, TheChartTabbedToIsFramedBeforeTheFirstKeyPicksABar)
{
    // The window's activation gave the chart the focus first; now it comes by Tab.
    chart.clearFocus();
    chart.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(chart.hasFocus());
    ASSERT_EQ(chart.CurrentAllocation(), nullptr);
    const auto plotFramed = [&] {
        const QImage shot = chart.grab().toImage();
        const TRect plot = chart.PlotRect();
        int dots = 0;
        for (int y = plot.Top + 4; y < plot.Bottom - 4; ++y)
            dots += shot.pixel(plot.Left + 1, y) == Rgb(kText) ? 1 : 0;
        return dots;
    };
    EXPECT_GT(plotFramed(), 2);
    chart.clearFocus();
    EXPECT_EQ(plotFramed(), 0);
    chart.setFocus(Qt::TabFocusReason);
    EXPECT_GT(plotFramed(), 2);
    QTest::keyClick(&chart, Qt::Key_Down);
    ASSERT_EQ(Selected(), early);
    EXPECT_EQ(plotFramed(), 0) << "the bar is framed instead";
}

TEST_F(ChartKeys, AScreenReaderReadsRowsAndBarsAndHearsTheKeysMove)
{
    chart.OnAllocationAccessibleName = [](TChart*, TRACResource* row, TResourceAllocation*, QString& name) {
        name = "Task of " + row->Name();
    };
    static std::vector<QString> focusNames;
    focusNames.clear();
    SetAnnouncementSink([](QAccessibleEvent* event) {
        if (event->type() == QAccessible::Focus && event->accessibleInterface())
            focusNames.push_back(event->accessibleInterface()->text(QAccessible::Name));
    });

    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&chart);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->role(), QAccessible::Tree);
    ASSERT_GE(tree->childCount(), 4);
    const char* rows[] = {"Alpha", "Beta", "Gamma", "Delta"};
    const int bars[] = {2, 1, 0, 1};
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface* row = tree->child(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->role(), QAccessible::TreeItem);
        EXPECT_EQ(row->text(QAccessible::Name).toStdString(), rows[i]);
        EXPECT_EQ(row->childCount(), bars[i]);
        EXPECT_EQ(tree->indexOfChild(row), i);
        EXPECT_EQ(row->parent(), tree);
    }

    struct Case {
        const char* locale;
        const char* firstBar;
    };
    const Case cases[] = {
        {"en_US", "Task of Alpha, 3/3/2026 6:00 AM to 3/3/2026 9:00 AM"},
        {"de_DE", "Task of Alpha, 03.03.2026 06:00 to 03.03.2026 09:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        tw::locale::PinLocale(c.locale);
        QAccessibleInterface* first = tree->child(0)->child(0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->role(), QAccessible::TreeItem);
        EXPECT_EQ(first->text(QAccessible::Name).toStdString(), c.firstBar);
        EXPECT_EQ(first->parent(), tree->child(0));
    }
    tw::locale::PinLocale("en_US");

    QTest::keyClick(&chart, Qt::Key_Right);
    QTest::keyClick(&chart, Qt::Key_Down);
    QAccessibleInterface* beta = tree->child(1)->child(0);
    EXPECT_EQ(tree->focusChild(), beta);
    EXPECT_TRUE(beta->state().focused);
    EXPECT_TRUE(beta->state().selected);
    EXPECT_FALSE(tree->child(0)->child(0)->state().focused);
    EXPECT_EQ(focusNames, (std::vector<QString>{"Task of Alpha, 3/3/2026 6:00 AM to 3/3/2026 9:00 AM",
                                                "Task of Beta, 3/4/2026 6:00 AM to 3/4/2026 12:00 PM"}));

    SetAnnouncementSink(nullptr);
}

// The keyboard coming back to the chart (Escape from the task editor, Tab)
// lands on its current bar: a reader hears the chart and then the bar, and
// ends on the bar. Qt tells the bridge of the chart's own focus as setFocus
// returns (offscreen there is no bridge to see it), so the bar comes after.
TEST_F(ChartKeys, TheFocusComingBackEndsOnTheCurrentBar)
{
    chart.OnAllocationAccessibleName = [](TChart*, TRACResource* row, TResourceAllocation*, QString& name) {
        name = "Task of " + row->Name();
    };
    QTest::keyClick(&chart, Qt::Key_Home);
    chart.clearFocus();
    QCoreApplication::processEvents();
    static std::vector<std::string> heard;
    heard.clear();
    SetAnnouncementSink([](QAccessibleEvent* event) {
        if (event->type() == QAccessible::Focus && event->accessibleInterface())
            heard.push_back(event->accessibleInterface()->text(QAccessible::Name).toStdString());
    });
    chart.setFocus(Qt::OtherFocusReason);
    heard.push_back("the chart");
    QTest::qWait(20);
    SetAnnouncementSink(nullptr);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard.front(), "the chart");
    EXPECT_EQ(heard.back().rfind("Task of Alpha,", 0), 0u) << "the reader ended on " << heard.back();
}
