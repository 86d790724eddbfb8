// Panels, choices and labels: a captioned group box's paint, a 16-item radio
// group's layout and paint, an arc label's paint, and a page of group boxes,
// radio groups and check boxes laid out like the Add / Edit / Query page
// (its three choices, its status restriction, its framed sections) repainted
// as a whole; and a group box in the visual style with transparent labels,
// painted as a window, as one label's repaint, and as a window right after
// a theme change; the transparent items of a radio group repainted one by
// one in a window of many other widgets, as an add repaints the task
// editor's choices; a group box as large as a page, painted in bands, and
// one transparent label on it repainted over the box's rows behind it; and
// the frame of a group box as large as the task editor's kept as a picture
// after a theme change, with the rise of the resident set while it is made.

#include "benchapplication.h"

#include "controls/choices/fcchoicegroup.h"
#include "controls/foundation/fcgrafx.h"
#include "controls/labels/fclabel.h"
#include "controls/panels/fcgroupbox.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QImage>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using namespace tw::controls;
using tw::controls::bench::App;

// A 400 x 200 radio group of 16 items in four columns.
void MakeSixteen(TFcRadioGroup& group)
{
    QStringList items;
    for (int i = 0; i < 16; ++i)
        items << QStringLiteral("Choice %1").arg(i + 1);
    group.resize(400, 200);
    group.SetCaption(QStringLiteral("Sort order"));
    group.SetColumns(4);
    group.SetItems(items);
}

// Paints with paint() until the benchmark has its figure.
template <typename F>
void PaintLoop(benchmark::State& state, F paint)
{
    for (auto _ : state) {
        QImage image = paint();
        benchmark::DoNotOptimize(image.bits());
    }
}

void BM_GroupBoxPaint(benchmark::State& state)
{
    App();
    TFcGroupBox box;
    box.resize(300, 100);
    box.SetCaption(QStringLiteral("Resource display"));
    PaintLoop(state, [&] { return box.RenderImage(); });
}
BENCHMARK(BM_GroupBoxPaint)->Unit(benchmark::kMicrosecond);

void BM_RadioGroupLayout(benchmark::State& state)
{
    App();
    TFcRadioGroup group;
    MakeSixteen(group);
    for (auto _ : state)
        group.Arrange();
}
BENCHMARK(BM_RadioGroupLayout)->Unit(benchmark::kMicrosecond);

void BM_RadioGroupPaint(benchmark::State& state)
{
    App();
    TFcRadioGroup group;
    MakeSixteen(group);
    group.SetItemIndex(5);
    QImage image(group.size(), QImage::Format_RGB32);
    // The group and every item, as a repaint of the window shows them.
    PaintLoop(state, [&] {
        group.render(&image);
        return image;
    });
}
BENCHMARK(BM_RadioGroupPaint)->Unit(benchmark::kMicrosecond);

void BM_ArcLabelPaint(benchmark::State& state)
{
    App();
    TFcLabel label;
    label.SetAutoSize(false);
    label.resize(160, 160);
    label.SetRotation(roCurve);
    label.SetAngle(90);
    label.SetCaption(QStringLiteral("Twenty characters ok"));
    PaintLoop(state, [&] { return label.RenderImage(); });
}
BENCHMARK(BM_ArcLabelPaint)->Unit(benchmark::kMicrosecond);

// The Add / Edit / Query page's framed choices: the status, resource display
// and sort radio groups, the status restriction check box and the section
// group boxes around the lists, about 900 x 560.
void BM_QueryPageRepaint(benchmark::State& state)
{
    App();
    QWidget page;
    page.resize(900, 560);
    auto* grid = new QGridLayout(&page);
    const char* sections[] = {"Customers", "Jobs", "Tasks", "Selection"};
    for (int i = 0; i < 4; ++i) {
        auto* box = new TFcGroupBox(&page);
        box->SetCaption(QString::fromLatin1(sections[i]));
        grid->addWidget(box, i / 2, i % 2);
    }
    auto* status = new TFcRadioGroup(&page);
    status->SetCaption(QStringLiteral("Task status"));
    status->SetColumns(2);
    status->SetItems({QStringLiteral("Awarded"), QStringLiteral("Closed"), QStringLiteral("In progress"),
                      QStringLiteral("None"), QStringLiteral("Not awarded"), QStringLiteral("Pending")});
    status->SetItemIndex(0);
    grid->addWidget(status, 2, 0);
    auto* display = new TFcRadioGroup(&page);
    display->SetCaption(QStringLiteral("Resource display"));
    display->SetItems({QStringLiteral("All resources"), QStringLiteral("Assigned resources")});
    grid->addWidget(display, 2, 1);
    auto* sort = new TFcRadioGroup(&page);
    sort->SetCaption(QStringLiteral("Sort by"));
    sort->SetColumns(3);
    sort->SetItems({QStringLiteral("Name"), QStringLiteral("Number"), QStringLiteral("Date")});
    grid->addWidget(sort, 3, 0);
    auto* restrict = new TFcCheckBox(&page);
    restrict->SetCaption(QStringLiteral("Restrict to selected status"));
    grid->addWidget(restrict, 3, 1);
    page.show();
    QApplication::processEvents();
    QImage image(page.size(), QImage::Format_RGB32);
    PaintLoop(state, [&] {
        page.render(&image);
        return image;
    });
}
BENCHMARK(BM_QueryPageRepaint)->Unit(benchmark::kMillisecond);

// A captioned group box drawn in the visual style, with eight transparent
// labels in it, as a window of a user with styles on: every label draws the
// box behind it, frame and all.
struct StyledGroup {
    StyledGroup() : style((App(), QStyleFactory::create(QStringLiteral("Fusion"))))
    {
        ThemeServices()->SetStyle(style.get());
        SetVisualStylesEnabled(true);
        window.resize(460, 260);
        box = new TFcGroupBox(&window);
        box->setGeometry(10, 10, 440, 240);
        box->SetCaption(QStringLiteral("Task details"));
        for (int i = 0; i < 8; ++i) {
            auto* label = new TFcLabel(box);
            label->SetAutoSize(false);
            label->SetTransparent(true);
            label->SetCaption(QStringLiteral("Field %1").arg(i + 1));
            label->setGeometry(i % 2 == 0 ? 4 : 220, 20 + (i / 2) * 54, 212, 50);
            labels.push_back(label);
        }
        window.show();
        QApplication::processEvents();
        // Shown once: what is measured is the repaints after.
        QImage first(window.size(), QImage::Format_ARGB32_Premultiplied);
        window.render(&first);
    }
    ~StyledGroup()
    {
        SetVisualStylesEnabled(false);
        ThemeServices()->SetStyle(nullptr);
    }
    std::unique_ptr<QStyle> style;
    QWidget window;
    TFcGroupBox* box = nullptr;
    std::vector<TFcLabel*> labels;
};

void BM_StyledGroupBoxWindowPaint(benchmark::State& state)
{
    StyledGroup group;
    QImage image(group.window.size(), QImage::Format_ARGB32_Premultiplied);
    PaintLoop(state, [&] {
        group.window.render(&image);
        return image;
    });
}
BENCHMARK(BM_StyledGroupBoxWindowPaint)->Unit(benchmark::kMicrosecond);

// One label repainted on its own, as a focus change repaints a control at
// once: the box's frame behind it, clipped to the label.
void BM_StyledGroupBoxChildRepaint(benchmark::State& state)
{
    StyledGroup group;
    TFcLabel* label = group.labels.front();
    QImage image(label->size(), QImage::Format_ARGB32_Premultiplied);
    PaintLoop(state, [&] {
        label->render(&image);
        return image;
    });
}
BENCHMARK(BM_StyledGroupBoxChildRepaint)->Unit(benchmark::kMicrosecond);

// The window repainted right after a theme change, which forgets every
// frame drawn: what a first paint, or a step of a resize, costs.
void BM_StyledGroupBoxRepaintAfterThemeChange(benchmark::State& state)
{
    StyledGroup group;
    QImage image(group.window.size(), QImage::Format_ARGB32_Premultiplied);
    PaintLoop(state, [&] {
        ThemeServices()->UpdateThemes();
        group.window.render(&image);
        return image;
    });
}
BENCHMARK(BM_StyledGroupBoxRepaintAfterThemeChange)->Unit(benchmark::kMicrosecond);

// The same first paint with the toolkit's picture cache kept empty, as the
// program keeps it (an entry arms a trim timer that wakes it at rest): a
// style that reads its frame picture through that cache on each drawing
// decodes it again every time.
void BM_StyledGroupBoxFirstPaintWithoutPictureCache(benchmark::State& state)
{
    StyledGroup group;
    const int limit = QPixmapCache::cacheLimit();
    QPixmapCache::setCacheLimit(0);
    QImage image(group.window.size(), QImage::Format_ARGB32_Premultiplied);
    PaintLoop(state, [&] {
        ThemeServices()->UpdateThemes();
        group.window.render(&image);
        return image;
    });
    QPixmapCache::setCacheLimit(limit);
}
BENCHMARK(BM_StyledGroupBoxFirstPaintWithoutPictureCache)->Unit(benchmark::kMicrosecond);

// A window of some hundreds of plain widgets (the main window's pages and
// fields stand for them) beside a radio group whose six items are
// transparent: each item's repaint draws the group behind it. Argument 0
// sends the group through QWidget::render, 1 lets it paint itself.
void BM_TransparentItemRepaintInLargeWindow(benchmark::State& state)
{
    App();
    SetParentImageThroughRender(state.range(0) == 0);
    QWidget window;
    window.resize(900, 600);
    auto* grid = new QGridLayout(&window);
    for (int i = 0; i < 20; ++i) {
        auto* frame = new QFrame(&window);
        auto* inner = new QGridLayout(frame);
        for (int j = 0; j < 20; ++j)
            inner->addWidget(new QWidget(frame), j / 5, j % 5);
        grid->addWidget(frame, i / 5, i % 5);
    }
    auto* group = new TFcRadioGroup(&window);
    MakeSixteen(*group);
    group->SetItems({QStringLiteral("Awarded"), QStringLiteral("Closed"), QStringLiteral("In progress"),
                     QStringLiteral("None"), QStringLiteral("Not awarded"), QStringLiteral("Pending")});
    group->SetColumns(6);
    grid->addWidget(group, 4, 0, 1, 5);
    window.show();
    QApplication::processEvents();
    std::vector<QWidget*> items;
    for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        items.push_back(child);
    for (auto _ : state)
        for (QWidget* item : items)
            item->repaint();
    state.counters["items"] = static_cast<double>(items.size());
    SetParentImageThroughRender(false);
}
BENCHMARK(BM_TransparentItemRepaintInLargeWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A group box the size of a page (1280 x 800), too large for one kept
// picture: each paint draws it in bands, each band's picture taken from the
// heap and given back after it, as a page's panels paint on the screen.
struct LargeGroup {
    LargeGroup()
    {
        box.resize(1280, 800);
        box.SetCaption(QStringLiteral("Task details"));
        label = new TFcLabel(&box);
        label->SetAutoSize(false);
        label->SetTransparent(true);
        label->SetCaption(QStringLiteral("Field"));
        label->setGeometry(20, 380, 1240, 60);
        QImage first(box.size(), QImage::Format_RGB32);
        box.render(&first);
    }
    // The application before the box.
    bool started = (App(), true);
    TFcGroupBox box;
    TFcLabel* label = nullptr;
};

void BM_LargeGroupBoxPaint(benchmark::State& state)
{
    LargeGroup group;
    QImage image(group.box.size(), QImage::Format_RGB32);
    PaintLoop(state, [&] {
        group.box.render(&image);
        return image;
    });
}
BENCHMARK(BM_LargeGroupBoxPaint)->Unit(benchmark::kMicrosecond);

// The label repainted on its own: the box's rows behind it drawn into a
// picture of the box's width.
void BM_LargeGroupBoxLabelRepaint(benchmark::State& state)
{
    LargeGroup group;
    QImage image(group.label->size(), QImage::Format_RGB32);
    PaintLoop(state, [&] {
        group.label->render(&image);
        return image;
    });
}
BENCHMARK(BM_LargeGroupBoxLabelRepaint)->Unit(benchmark::kMicrosecond);

// A styled group box as large as the task editor's, with a transparent
// label on it whose repaints draw the frame behind it. Right after a theme
// change the frame is drawn straight; once it has been drawn often it is
// kept as a picture, made at that paint. Each iteration is a theme change
// and the label's repaints until the picture is made and used. Counts the
// highest rise of the process's resident set over a round ("peak_rise_kb",
// the first round's and the most of any): the picture made from one drawing
// of the whole box showed there as two megabytes for a moment.
long ProcessStatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    }
    return -1;
}

void BM_StyledEditorGroupBoxFramePicture(benchmark::State& state)
{
    std::unique_ptr<QStyle> style((App(), QStyleFactory::create(QStringLiteral("Fusion"))));
    ThemeServices()->SetStyle(style.get());
    SetVisualStylesEnabled(true);
    TFcGroupBox box;
    box.resize(820, 640);
    box.SetCaption(QStringLiteral("Task details"));
    auto* label = new TFcLabel(&box);
    label->SetAutoSize(false);
    label->SetTransparent(true);
    label->SetCaption(QStringLiteral("Field"));
    label->setGeometry(20, 300, 200, 24);
    QImage image(label->size(), QImage::Format_RGB32);
    long first = -1, most = 0;
    for (auto _ : state) {
        ThemeServices()->UpdateThemes();
        // The peak brought down to the resident set as it stands.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = ProcessStatusKb("VmRSS:");
        for (int paint = 0; paint < 16; ++paint)
            label->render(&image);
        benchmark::DoNotOptimize(image.bits());
        const long rise = ProcessStatusKb("VmHWM:") - before;
        if (first < 0)
            first = rise;
        most = std::max(most, rise);
    }
    state.counters["peak_rise_kb"] = static_cast<double>(most);
    state.counters["first_rise_kb"] = static_cast<double>(first);
    SetVisualStylesEnabled(false);
    ThemeServices()->SetStyle(nullptr);
}
BENCHMARK(BM_StyledEditorGroupBoxFramePicture)->Unit(benchmark::kMillisecond);

}  // namespace
