// A transparent control on each kind of parent the windows use shows the
// parent exactly as QWidget::render draws it, though a parent of our own now
// paints itself behind the control without a paint event.

#include "../testapplication.h"

#include "controls/base/fccontrol.h"
#include "controls/choices/fcchoicegroup.h"
#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fcgrafx.h"
#include "controls/foundation/fcthemesrv.h"
#include "controls/panels/fcgroupbox.h"
#include "controls/panels/fcpanel.h"
#include "controls/tabs/fcpagecontrol.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tw::controls {
namespace {

using testing::ApplicationInUse;

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Draws a mark of its own over what shows through.
class Mark : public TFcControl {
public:
    explicit Mark(QWidget* parent) : TFcControl(parent) { SetTransparent(true); }

protected:
    void Paint(TFcCanvas& canvas) override
    {
        canvas.Brush.Color = RGB(200, 0, 120);
        canvas.FillRect({2, 2, 6, 5});
    }
};

struct ParentImageCase {
    const char* name;
    // Builds the parents in window and gives the transparent control.
    std::function<TFcControl*(QWidget& window)> make;
    bool paintsItself;  // the parent comes without a paint event
    bool themed = false;
};

TFcPanel* Panel(QWidget* parent, const QRect& geometry, TColor color)
{
    auto* panel = new TFcPanel(parent);
    panel->setGeometry(geometry);
    panel->SetColor(color);
    panel->SetBorderOuter(fsRaised);
    panel->SetBorderInner(fsLowered);
    panel->SetBevelWidth(2);
    panel->SetCaption(QStringLiteral("Behind the control"));
    return panel;
}

std::vector<ParentImageCase> Cases()
{
    return {
        {"group box",
         [](QWidget& window) {
             auto* box = new TFcGroupBox(&window);
             box->setGeometry(10, 10, 300, 120);
             box->SetCaption(QStringLiteral("Task details"));
             auto* mark = new Mark(box);
             mark->setGeometry(4, 2, 120, 30);  // over the caption and the frame
             return mark;
         },
         true},
        {"radio group's item",
         [](QWidget& window) {
             auto* group = new TFcRadioGroup(&window);
             group->setGeometry(10, 10, 400, 80);
             group->SetCaption(QStringLiteral("Status"));
             group->SetColumns(3);
             group->SetItems(
                 {QStringLiteral("Awarded"), QStringLiteral("Closed"), QStringLiteral("Pending")});
             group->SetItemIndex(1);
             return group->findChildren<TFcControl*>(Qt::FindDirectChildrenOnly).at(1);
         },
         true},
        {"panel",
         [](QWidget& window) {
             auto* mark = new Mark(Panel(&window, {20, 20, 200, 90}, RGB(180, 210, 240)));
             mark->setGeometry(-3, 60, 80, 40);  // over the bevels, hanging out of the panel
             return mark;
         },
         true},
        {"tab sheet",
         [](QWidget& window) {
             auto* pages = new TFcPageControl(&window);
             pages->setGeometry(10, 10, 360, 200);
             auto* first = new TFcTabSheet(pages);
             first->SetCaption(QStringLiteral("Tasks"));
             auto* second = new TFcTabSheet(pages);
             second->SetCaption(QStringLiteral("Customers"));
             second->SetColor(RGB(240, 230, 200));
             pages->SetActivePage(second);
             auto* mark = new Mark(second);
             mark->setGeometry(0, 0, 150, 60);
             return mark;
         },
         true},
        {"page control's tabs",
         [](QWidget& window) {
             auto* pages = new TFcPageControl(&window);
             pages->setGeometry(10, 10, 360, 200);
             for (const char* caption : {"Add / Edit / Query", "Visualize", "Utilities"})
                 (new TFcTabSheet(pages))->SetCaption(QString::fromUtf8(caption));
             auto* mark = new Mark(pages);
             mark->setGeometry(5, 0, 220, 30);  // over the tabs
             return mark;
         },
         true},
        {"themed group box",
         [](QWidget& window) {
             auto* box = new TFcGroupBox(&window);
             box->setGeometry(10, 10, 300, 120);
             box->SetCaption(QStringLiteral("Task details"));
             auto* mark = new Mark(box);
             mark->setGeometry(0, 0, 140, 40);
             return mark;
         },
         true, true},
        {"transparent panel on a group box",
         [](QWidget& window) {
             auto* box = new TFcGroupBox(&window);
             box->setGeometry(10, 10, 320, 160);
             box->SetCaption(QStringLiteral("Outer"));
             TFcPanel* panel = Panel(box, {-4, 4, 200, 120}, RGB(180, 210, 240));
             panel->SetTransparent(true);
             auto* mark = new Mark(panel);
             mark->setGeometry(2, 3, 150, 50);
             return mark;
         },
         true},
        {"plain widget with a palette background",
         [](QWidget& window) {
             auto* plain = new QWidget(&window);
             plain->setGeometry(10, 10, 200, 100);
             plain->setAutoFillBackground(true);
             QPalette palette = plain->palette();
             palette.setColor(QPalette::Window, QColor(30, 160, 90));
             plain->setPalette(palette);
             auto* mark = new Mark(plain);
             mark->setGeometry(150, 60, 80, 60);  // hanging out of it
             return mark;
         },
         false},
        {"large panel painted in bands",
         [](QWidget& window) {
             TFcPanel* panel = Panel(&window, {0, 0, 1000, 900}, RGB(230, 230, 240));
             EXPECT_LT(PaintBandRows(1000, 900), 450);
             auto* mark = new Mark(panel);
             mark->setGeometry(400, PaintBandRows(1000, 900) - 30, 300, 60);  // across a band's cut
             return mark;
         },
         true},
    };
}

// The control's picture on a canvas of the format and scale, of rows rows from
// top (a band of a large control's paint).
QImage Picture(TFcControl& control, QImage::Format format, int scale, int top, int rows)
{
    QImage image(control.width() * scale, rows * scale, format);
    image.setDevicePixelRatio(scale);
    image.fill(qRgb(1, 2, 3));
    {
        TFcCanvas canvas(image, top, control.height());
        control.PaintTo(canvas);
    }
    return image;
}

int Differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

struct ParentImagePaint : ::testing::Test {
    ParentImagePaint() { SetVisualStylesEnabled(false); }
    ~ParentImagePaint() override
    {
        SetParentImageThroughRender(false);
        SetVisualStylesEnabled(false);
        ThemeServices()->SetStyle(nullptr);
    }
    ApplicationInUse app;
};

TEST_F(ParentImagePaint, MatchesWhatRenderDrawsOnEveryKindOfParent)
{
    const struct {
        QImage::Format format;
        int scale;
        const char* name;
    } canvases[] = {
        {QImage::Format_RGB32, 1, "RGB32"},
        {QImage::Format_ARGB32_Premultiplied, 1, "ARGB32 premultiplied"},
        {QImage::Format_ARGB32_Premultiplied, 2, "ARGB32 premultiplied at scale 2"},
    };
    std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_TRUE(style);
    for (const ParentImageCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        ThemeServices()->SetStyle(c.themed ? style.get() : nullptr);
        SetVisualStylesEnabled(c.themed);
        QWidget window;
        window.resize(1020, 920);
        TFcControl* control = c.make(window);
        window.show();
        QApplication::processEvents();
        ASSERT_TRUE(control->isVisible());
        PaintCounter parentPaints(control->parentWidget());
        const int half = control->height() / 2;
        for (const auto& canvas : canvases) {
            SCOPED_TRACE(canvas.name);
            // The whole control, and its two halves as bands of a paint.
            const struct {
                int top, rows;
            } bands[] = {{0, control->height()}, {0, half}, {half, control->height() - half}};
            for (const auto& band : bands) {
                SCOPED_TRACE("rows from " + std::to_string(band.top));
                if (canvas.scale != 1 && band.rows != control->height())
                    continue;  // the canvas's bands count device pixels
                SetParentImageThroughRender(true);
                const QImage rendered = Picture(*control, canvas.format, canvas.scale, band.top, band.rows);
                SetParentImageThroughRender(false);
                parentPaints.paints = 0;
                const QImage painted = Picture(*control, canvas.format, canvas.scale, band.top, band.rows);
                EXPECT_EQ(parentPaints.paints == 0, c.paintsItself);
                EXPECT_EQ(Differing(painted, rendered), 0);
            }
        }
        // The parent did show through: not the canvas's own fill.
        const QImage shown = Picture(*control, QImage::Format_RGB32, 1, 0, control->height());
        EXPECT_NE(shown.pixel(control->width() / 2, 1), qRgb(1, 2, 3));
    }
}

// A page behind another is drawn with render (as the chart's page is after
// an add): the controls on it show their hidden parents as render drew them,
// the parents painting themselves, render having laid the page out. A parent
// whose window was never laid out goes through render, which does that.
TEST_F(ParentImagePaint, ParentsOnAHiddenPage)
{
    QWidget window;
    window.resize(420, 300);
    auto* pages = new TFcPageControl(&window);
    pages->setGeometry(0, 0, 420, 300);
    auto* front = new TFcTabSheet(pages);
    front->SetCaption(QStringLiteral("Front"));
    auto* behind = new TFcTabSheet(pages);
    behind->SetCaption(QStringLiteral("Behind"));
    behind->SetColor(RGB(240, 230, 200));
    pages->SetActivePage(front);
    auto* box = new TFcGroupBox(behind);
    box->setGeometry(10, 10, 250, 120);
    box->SetCaption(QStringLiteral("Chart"));
    auto* inBox = new Mark(box);
    inBox->setGeometry(0, 0, 120, 40);
    auto* onPage = new Mark(behind);
    onPage->setGeometry(20, 150, 200, 60);
    PaintCounter boxPaints(box);
    PaintCounter pagePaints(behind);

    const QImage unshown = inBox->RenderImage();
    EXPECT_GT(boxPaints.paints, 0) << "never laid out: through render";

    window.show();
    QApplication::processEvents();
    ASSERT_FALSE(behind->isVisible());
    const auto drawn = [behind] {
        QImage image(behind->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        behind->render(&image);
        return image;
    };
    SetParentImageThroughRender(true);
    const QImage rendered = drawn();
    SetParentImageThroughRender(false);
    boxPaints.paints = pagePaints.paints = 0;
    const QImage painted = drawn();
    EXPECT_EQ(Differing(painted, rendered), 0);
    EXPECT_EQ(painted.pixel(23, 153), qRgb(200, 0, 120)) << "the mark on the page drawn";
    // Each parent's own paint in the page's render, none behind the marks.
    EXPECT_EQ(boxPaints.paints, 1);
    EXPECT_EQ(pagePaints.paints, 1);
}

}  // namespace
}  // namespace tw::controls
