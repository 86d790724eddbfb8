// Painting onto an image: where the bars, shadows, date lines, bands, labels
// and names land, and how a page continues where the last one stopped.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStackedWidget>

#include <algorithm>
#include <random>
#include <vector>

#include "chart/widesttext.h"
#include "platform/datetime/localetexts.h"
#include "chartfixture.h"

using namespace tw::chart;
using namespace charttest;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 300;
constexpr int kNameWidth = 100;

class ChartPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        UsePlainAppearance(chart.ChartAppearance());
        chart.ChartAppearance().SetResourceNameWidth(kNameWidth);
        chart.ChartAppearance().SetDateTimeStyle(dtDateOnly);
        chart.SetDateTime(Day(0), Day(7));
        const QFontMetrics fm(TestFont());
        hd = fm.height();
        rh = fm.height() + fm.height() % 2;
        pitch = rh + chart.ChartAppearance().RowGap() + 1;
        plotLeft = kNameWidth;
        plotTop = 2 + hd;
        plotRight = kWidth - 1;
        plotBottom = kHeight - 1;
    }

    QImage Paint(int topIndex = 0, int* last = nullptr)
    {
        QImage image(kWidth, kHeight, QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        QPainter p(&image);
        const int result = chart.PaintTo(&p, QRect(0, 0, kWidth, kHeight), topIndex);
        if (last)
            *last = result;
        return image;
    }

    int X(TDateTime t) const
    {
        return plotLeft + static_cast<int>(std::nearbyint((t - Day(0)) * (plotRight - plotLeft) / 7.0));
    }
    int RowTop(int i) const { return plotTop + chart.ChartAppearance().RowGap() / 2 + i * pitch; }

    static bool Dark(QRgb c) { return qGray(c) < 128; }
    static int DarkPixels(const QImage& image, const QRect& area)
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += Dark(image.pixel(x, y));
        return n;
    }

    WithApp app;
    TestChart chart;
    int hd = 0;
    int rh = 0;
    int pitch = 0;
    int plotLeft = 0;
    int plotTop = 0;
    int plotRight = 0;
    int plotBottom = 0;
};

}  // namespace

TEST_F(ChartPaint, BarsAndShadowsSitOnTheirRowsAndInstants)
{
    TResourceAllocation* first = chart.AddResource("Alpha", clRed, rsBlock)->AddSlot(Day(1.25), Day(2.75));
    TResourceAllocation* second = chart.AddResource("Beta", clLime, rsBlock)->AddSlot(Day(1.25), Day(2.75));
    TResourceAllocation* outside = chart.Resources(1)->AddSlot(Day(9), Day(10));
    const QImage image = Paint();

    const int x1 = X(Day(1.25));
    const int x2 = X(Day(2.75));
    const int y0 = RowTop(0);
    const int y1 = RowTop(1);
    const int mid = (x1 + x2) / 2;
    EXPECT_EQ(image.pixel(mid, y0 + rh / 2), Rgb(clRed));
    EXPECT_EQ(image.pixel(mid, y1 + rh / 2), Rgb(clLime));
    // The frame of a block bar: window text, from its top to RH - 1 below it.
    EXPECT_EQ(image.pixel(mid, y0), Rgb(kText));
    EXPECT_EQ(image.pixel(mid, y0 + rh - 1), Rgb(kText));
    EXPECT_NE(image.pixel(mid, y0 - 1), Rgb(kText));
    EXPECT_EQ(image.pixel(x1, y0 + rh / 2), Rgb(kText));
    EXPECT_EQ(image.pixel(x2 - 1, y0 + rh / 2), Rgb(kText));
    EXPECT_NE(image.pixel(x2, y0 + rh / 2), Rgb(kText));
    // The next row starts one pitch ("Hg" height made even, RowGap and 1) lower.
    EXPECT_EQ(image.pixel(mid, y1), Rgb(kText));
    EXPECT_NE(image.pixel(mid, y1 - 1), Rgb(kText));
    // The shadow lies ShadowDepth right and down.
    const int d = chart.ChartAppearance().ShadowDepth();
    EXPECT_EQ(image.pixel(x2 + d / 2, y0 + rh + d / 2), Rgb(kShadow));
    EXPECT_EQ(image.pixel(x2 + d - 1, y0 + d + 1), Rgb(kShadow));
    EXPECT_NE(image.pixel(x2 + d, y0 + d + 1), Rgb(kShadow));
    EXPECT_NE(image.pixel(x1 + d - 1, y0 + rh + 1), Rgb(kShadow));
    // A bar outside the period is neither drawn nor hit.
    EXPECT_EQ(outside->DisplayRect(), kUnsetRect);
    EXPECT_NE(first->DisplayRect(), kUnsetRect);
    (void)second;
}

TEST_F(ChartPaint, NoShadowWithDepthZero)
{
    chart.ChartAppearance().SetShadowDepth(0);
    chart.AddResource("Alpha", clRed, rsBlock)->AddSlot(Day(1.25), Day(2.75));
    const QImage image = Paint();
    EXPECT_EQ(image.pixel(X(Day(2.75)) + 2, RowTop(0) + rh + 2), Rgb(kPlot));
}

TEST_F(ChartPaint, DateLinesBandsAndLabels)
{
    chart.ChartAppearance().SetPlotBackAlternateInterval(1.0);
    chart.ChartAppearance().SetDateLabelInterval(1.0);
    chart.AddResource("Alpha", clRed, rsBlock);
    const QImage image = Paint();
    const int y = RowTop(3);

    // A line at every midnight strictly before EndAt, from 2 pixels above the plot.
    for (int day = 1; day < 7; ++day) {
        EXPECT_EQ(image.pixel(X(Day(day)), y), Rgb(kLine)) << day;
        EXPECT_EQ(image.pixel(X(Day(day)), plotTop - 2), Rgb(kLine)) << day;
        EXPECT_NE(image.pixel(X(Day(day)) + 2, y), Rgb(kLine)) << day;
    }
    // Bands alternate by calendar day: 2 March 2026 is an odd day number, an alternate band.
    ASSERT_EQ(static_cast<long long>(Day(0)) % 2, 1);
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(image.pixel(X(Day(day + 0.5)), y), Rgb(day % 2 == 0 ? kAlternate : kPlot)) << day;

    // A label centred on every day that fits; none between them, none past the plot's right.
    for (int day = 0; day < 7; ++day) {
        EXPECT_GT(DarkPixels(image, QRect(X(Day(day)) - 12, 0, 25, hd)), 0) << day;
        EXPECT_EQ(DarkPixels(image, QRect(X(Day(day + 0.5)) - 3, 0, 7, hd)), 0) << day;
    }
    EXPECT_EQ(DarkPixels(image, QRect(plotRight - 8, 0, 8, hd)), 0);
    // The row's name in the name column.
    EXPECT_GT(DarkPixels(image, QRect(4, RowTop(0), kNameWidth - 4, rh)), 0);
    EXPECT_EQ(DarkPixels(image, QRect(4, RowTop(1), kNameWidth - 4, rh)), 0);
}

// A date as wide as its day all but a pixel or two ("lun. 21/12/2026" on a
// French desk, a day a hundred pixels wide) ran into the next one:
// "lun. 21/12/2026mar. 22/12/2026". A date is written only with a blank's
// room after the one before it, so such dates are drawn every other day,
// exactly as an interval of two days draws them.
TEST_F(ChartPaint, ADateKeepsABlankFromTheDateBeforeIt)
{
    const QFontMetrics fm(TestFont());
    const int day = X(Day(1)) - X(Day(0));
    const int blank = fm.horizontalAdvance(QLatin1Char(' '));
    // A text whose neighbours on successive days would stand 1 to `blank` pixels apart.
    QString wide;
    for (int ws = 0; ws < 30 && wide.isEmpty(); ++ws)
        for (int is = 0; is < 12 && wide.isEmpty(); ++is) {
            const QString text = QString(ws, QLatin1Char('W')) + QString(is, QLatin1Char('i'));
            const int gap = day - 2 * (fm.horizontalAdvance(text) / 2);
            if (gap >= 1 && gap <= blank)
                wide = text;
        }
    ASSERT_FALSE(wide.isEmpty()) << "no text leaves 1 to " << blank << " px between days " << day
                                 << " px apart";
    chart.OnGetDateTimeLabelText = [&](TChart*, TDateTime, QString& date, QString&) { date = wide; };
    chart.ChartAppearance().SetDateLineInterval(1.0);
    chart.ChartAppearance().SetDateLabelBase(Day(0));
    chart.AddResource("Alpha", clRed, rsBlock);
    const QRect labels(0, 0, kWidth, plotTop - 2);

    chart.ChartAppearance().SetDateLabelInterval(2.0);
    const QImage everyOther = Paint().copy(labels);
    ASSERT_GT(DarkPixels(everyOther, everyOther.rect()), 0) << "no date written";
    chart.ChartAppearance().SetDateLabelInterval(1.0);
    const QImage daily = Paint().copy(labels);
    EXPECT_TRUE(daily == everyOther) << "dates " << day - 2 * (fm.horizontalAdvance(wide) / 2)
                                     << " px apart written side by side";
}

// The automatic interval is made for the labels as the owner's event words
// them (weekday and date, as the Visualize page does): today's plain date
// stood in for them, and on a German desk the label a step reached met the
// one before it and was left out ("Mo. 21.12.2026" between Sunday and
// Tuesday: a week of seven days with six dates). At every zoom each label
// stepped to is written; only those the plot's edges cut are not.
TEST_F(ChartPaint, EveryLabelTheAutomaticIntervalStepsToIsWritten)
{
    tw::locale::PinLocale("de_DE");
    const auto label = [](TDateTime t) {
        return QString::fromStdString(tw::locale::FormatDateTime("ddd", t) + " " + tw::locale::DateToStr(t));
    };
    std::vector<TDateTime> asked;
    chart.OnGetDateTimeLabelText = [&](TChart*, TDateTime t, QString& date, QString&) {
        date = label(t);
        asked.push_back(t);
    };
    chart.AddResource("Alpha", clRed, rsBlock);
    const QFontMetrics fm(TestFont());
    for (const double span : {4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 12.0, 14.0, 17.0, 21.0}) {
        SCOPED_TRACE(::testing::Message() << span << " days shown");
        chart.SetDateTime(Day(0), Day(span));
        asked.clear();
        const QImage image = Paint();
        int stepped = 0;
        for (const TDateTime t : asked) {
            if (t < Day(0) || t > Day(span))
                continue;  // a text measured for the interval, not a label
            const int x =
                plotLeft + static_cast<int>(std::nearbyint((t - Day(0)) * (plotRight - plotLeft) / span));
            const int half = fm.horizontalAdvance(label(t)) / 2;
            if (x - half <= 0 || x + half >= plotRight - 1)
                continue;
            ++stepped;
            EXPECT_GT(DarkPixels(image, QRect(x - 3, 0, 7, plotTop - 2)), 0)
                << label(t).toStdString() << " left out";
        }
        EXPECT_GE(stepped, 2);
    }
}

TEST_F(ChartPaint, DrawingStepsComeInOrderAlsoWithoutShadows)
{
    chart.ChartAppearance().SetShadowDepth(0);
    chart.AddResource("Alpha", clRed, rsBlock)->AddSlot(Day(1), Day(2));
    std::vector<TDrawProgress> steps;
    int rowTopAtShadows = -2;
    chart.OnDrawProgress = [&](TCustomResourceAllocationChart* sender, QPainter* canvas, const TRect&,
                               TDrawProgress p) {
        // Only the page; the screen repaints itself afterwards.
        if (canvas->device()->width() != kWidth)
            return;
        steps.push_back(p);
        if (p == dpShadowsDone)
            rowTopAtShadows = sender->Resources(0)->DisplayTop();
    };
    Paint();
    const std::vector<TDrawProgress> expected{dpBeforeStart, dpFrameDone,   dpBackgroundDone,
                                              dpLabelsDone,  dpShadowsDone, dpAllocationsDone,
                                              dpAllDone};
    EXPECT_EQ(steps, expected);
    // Rows have their places before the bars are drawn, for bands under them.
    EXPECT_EQ(rowTopAtShadows, RowTop(0));
}

TEST_F(ChartPaint, PagesContinueWhereTheLastStoppedAndTheScreenKeepsItsRows)
{
    for (int i = 0; i < 40; ++i)
        chart.AddResource(QString("Row %1").arg(i), clRed, rsBlock);
    chart.SetFirstDisplayedIndex(2);
    ASSERT_EQ(chart.FirstDisplayedIndex(), 2);

    int expectedLast = -1;
    for (int i = 0; RowTop(i) + rh < plotBottom; ++i)
        expectedLast = i;
    int last = -1;
    Paint(0, &last);
    EXPECT_EQ(last, expectedLast);
    int next = -1;
    Paint(last + 1, &next);
    EXPECT_EQ(next, std::min(39, 2 * expectedLast + 1));
    EXPECT_EQ(chart.FirstDisplayedIndex(), 2);
}

TEST_F(ChartPaint, APeriodWithoutLengthDrawsNothing)
{
    chart.AddResource("Alpha", clRed, rsBlock);
    int last = 0;
    chart.SetPeriodUnchecked(Day(1), Day(1));
    const QImage image = Paint(0, &last);
    EXPECT_EQ(last, -1);
    EXPECT_EQ(image.pixel(400, 150), qRgb(255, 0, 255));
}

TEST_F(ChartPaint, WithoutANameColumnBarsAreDrawnButRowsCannotBeHit)
{
    chart.ChartAppearance().SetResourceNameWidth(-1);
    chart.AddResource("Alpha", clRed, rsBlock)->AddSlot(Day(1), Day(3));
    int last = -1;
    const QImage image = Paint(0, &last);
    EXPECT_EQ(last, 0);
    plotLeft = 0;
    EXPECT_EQ(image.pixel(X(Day(2)), RowTop(0) + rh / 2), Rgb(clRed));
    EXPECT_EQ(chart.FindResourceFromY(RowTop(0) + 1, true), nullptr);
}

TEST_F(ChartPaint, ABarFarWiderThanThePlotFillsItsRowAcrossThePlot)
{
    // Two centuries on a plot of a week put both ends millions of pixels out.
    for (TResourceDisplayStyle style : {rsBlock, rsBlockArrow, rsEllipse, rsLineArrow}) {
        chart.Clear();
        chart.AddResource("Alpha", clRed, style)->AddSlot(Day(-36500), Day(36500));
        const QImage image = Paint();
        const int y = RowTop(0) + rh / 2;
        // The line of a line arrow is drawn with the pen.
        const QRgb fill = Rgb(style == rsLineArrow ? kText : clRed);
        for (int x : {plotLeft + 2, (plotLeft + plotRight) / 2, plotRight - 3})
            EXPECT_EQ(image.pixel(x, y), fill) << style << " at " << x;
        EXPECT_EQ(image.pixel(plotLeft - 3, y), Rgb(kFace)) << style;
    }
}

TEST_F(ChartPaint, APageMayUseItsOwnAppearance)
{
    chart.AddResource("Alpha", clRed, rsBlock)->AddSlot(Day(1), Day(2));
    TResourceAllocationChartAppearance page;
    page.Assign(chart.ChartAppearance());
    page.SetPlotBackColor(clLime);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    QPainter p(&image);
    chart.PaintTo(&p, image.rect(), 0, page);
    p.end();
    EXPECT_EQ(image.pixel(X(Day(4.5)), RowTop(2)), Rgb(clLime));
    EXPECT_EQ(chart.ChartAppearance().PlotBackColor(), kPlot);
    EXPECT_EQ(Paint().pixel(X(Day(4.5)), RowTop(2)), Rgb(kPlot));
}

// A chart on a page of the shown window that is not shown itself (a task
// added from another page rebuilds it) draws nothing until its page shows;
// then the picture holds what was added meanwhile.
// A window whose two pages are another page (in front) and the chart.
struct ChartOnPages {
    ChartOnPages()
    {
        window.resize(kWidth, kHeight);
        pages->resize(kWidth, kHeight);
        pages->addWidget(other);
        pages->addWidget(chart);
        UsePlainAppearance(chart->ChartAppearance());
        chart->ChartAppearance().SetResourceNameWidth(kNameWidth);
        chart->SetDateTime(Day(0), Day(7));
    }
    WithApp app;
    QWidget window;
    QStackedWidget* pages = new QStackedWidget(&window);
    QWidget* other = new QWidget;
    TResourceAllocationChart* chart = new TResourceAllocationChart;
};

TEST(ChartOnAHiddenPage, DrawsWhenItsPageShowsWithWhatWasAddedMeanwhile)
{
    ChartOnPages on;
    QWidget& window = on.window;
    QStackedWidget* pages = on.pages;
    TResourceAllocationChart* chart = on.chart;
    int redrawn = 0;
    chart->OnBitmapRedrawn = [&](TCustomResourceAllocationChart*) { ++redrawn; };
    window.show();

    chart->BeginUpdate();
    for (int i = 0; i < 5; ++i)
        chart->AddResource(QString("Row %1").arg(i), clRed, rsBlock)->AddSlot(Day(1), Day(3));
    chart->EndUpdate();
    EXPECT_EQ(redrawn, 0);

    pages->setCurrentWidget(chart);
    const QImage shown = chart->grab().toImage();
    EXPECT_GE(redrawn, 1);
    int red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = kNameWidth; x < shown.width(); ++x)
            red += shown.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
    EXPECT_GT(red, 0) << "the bars added while the page was hidden are drawn";
}

// The picture of a chart whose page is turned away from is given back, and
// the page shown again draws the chart whole from its rows.
TEST(ChartOnAHiddenPage, KeepsNoPictureWhileTurnedAwayAndDrawsItAgainWhenShown)
{
    ChartOnPages on;
    QStackedWidget* pages = on.pages;
    TResourceAllocationChart* chart = on.chart;
    chart->BeginUpdate();
    for (int i = 0; i < 5; ++i)
        chart->AddResource(QString("Row %1").arg(i), clRed, rsBlock)->AddSlot(Day(1), Day(3));
    chart->EndUpdate();
    pages->setCurrentWidget(chart);
    on.window.show();
    const QImage before = chart->grab().toImage();
    // Shown and idle, the chart is drawn straight on screen.
    ASSERT_FALSE(chart->HoldsPicture());

    pages->setCurrentWidget(on.other);
    EXPECT_FALSE(chart->HoldsPicture());
    // Rows changed while turned away are drawn on return, not a stale picture.
    chart->BeginUpdate();
    chart->AddResource(QStringLiteral("Row 5"), clRed, rsBlock)->AddSlot(Day(4), Day(5));
    chart->EndUpdate();
    EXPECT_FALSE(chart->HoldsPicture());

    pages->setCurrentWidget(chart);
    const QImage after = chart->grab().toImage();
    EXPECT_FALSE(chart->HoldsPicture());
    const QRect firstRows(kNameWidth, 0, kWidth - kNameWidth, kHeight / 3);
    EXPECT_EQ(after.copy(firstRows), before.copy(firstRows)) << "the rows that stayed are drawn as before";
    EXPECT_NE(after, before) << "the row added while the page was turned away is drawn";
}

// The name column's width is the widest name's as the font measures it whole,
// though only the names that could be the widest are measured whole: names
// with kerned pairs, ligatures, accents, other scripts and marks, in two
// fonts and sizes, against every name measured; and of a long list of
// like names, a few are measured.
TEST(WidestNameTest, IsTheWidestOfEveryNameMeasuredWhole)
{
    App();
    const std::vector<QString> sample{
        QStringLiteral("Crew 12 task 3456"), QStringLiteral("AVAVAVAV WAVE"), QStringLiteral("To Yo Ty Wo"),
        QStringLiteral("office fit-out, fiffl"), QStringLiteral("Straße Müller Ærø"), QStringLiteral("Ωμέγα Жёлтый"),
        QStringLiteral("مرحبا بالعالم"), QStringLiteral("東京の仕事"), QStringLiteral("Cafe\u0301 e\u0301e\u0301"),
        QStringLiteral("Roof 🏠 repair"), QStringLiteral("LT.AV,Y.P."), QStringLiteral("iiiiiiiiiiiiiiiiiiii"),
        QStringLiteral("WWWWWWWWW"), QStringLiteral("Kitchen\ttiles"), QString()};
    std::mt19937 rng(5);
    const QString letters = QStringLiteral("AVTWYLoaey.,fil PrÄ-1234");
    for (const char* family : {"DejaVu Sans", "Liberation Sans"}) {
        for (int points : {8, 11}) {
            QFont font{QString::fromLatin1(family), points};
            QImage device(10, 10, QImage::Format_RGB32);
            const QFontMetrics whole(font, &device);
            for (int round = 0; round < 40; ++round) {
                SCOPED_TRACE(testing::Message() << family << " " << points << "pt, round " << round);
                // Each round a few of the sample and many random names of
                // letters that kern and join, some as wide as the widest.
                std::vector<QString> names;
                for (const QString& s : sample)
                    if (rng() % 3 == 0)
                        names.push_back(s);
                for (int n = 0; n < 60; ++n) {
                    QString name;
                    const int length = 1 + static_cast<int>(rng() % 22);
                    for (int i = 0; i < length; ++i)
                        name += letters[static_cast<int>(rng() % letters.size())];
                    names.push_back(name);
                }
                int expected = 0;
                for (const QString& s : names)
                    expected = std::max(expected, whole.horizontalAdvance(s));
                const int got = WidestText(font, &device).Widest(
                    static_cast<int>(names.size()), [&](int i) -> const QString& { return names[static_cast<std::size_t>(i)]; },
                    [&](const QString& s) { return whole.horizontalAdvance(s); });
                ASSERT_EQ(got, expected);
            }
        }
    }
    // 20,000 names as a schedule's rows are named: a handful measured whole.
    std::vector<QString> rows;
    for (int crew = 1; crew <= 20; ++crew)
        for (int task = 1; task <= 1000; ++task)
            rows.push_back(QStringLiteral("Crew %1 task %2").arg(crew).arg(task));
    const QFont font(QStringLiteral("DejaVu Sans"), 9);
    const QFontMetrics whole(font);
    int measured = 0, expected = 0;
    for (const QString& s : rows)
        expected = std::max(expected, whole.horizontalAdvance(s));
    const int got = WidestText(font, nullptr).Widest(
        static_cast<int>(rows.size()), [&](int i) -> const QString& { return rows[static_cast<std::size_t>(i)]; },
        [&](const QString& s) {
            ++measured;
            return whole.horizontalAdvance(s);
        });
    EXPECT_EQ(got, expected);
    EXPECT_LT(measured, 20) << "names made of letters as wide as a measured one's are not measured again";
}
