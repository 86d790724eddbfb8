// The control base: the hooks a control overrides, the action link, the
// click, the group notice, painting off screen and the caption helpers.

#include "../testapplication.h"

#include "controls/base/fcaccessible.h"
#include "controls/base/fcaction.h"
#include "controls/base/fccontrol.h"
#include "controls/base/fcmodalresult.h"
#include "controls/foundation/fcbhints.h"
#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fccommon.h"
#include "controls/foundation/fcthemesrv.h"
#include "platform/hint/hint.h"
#include "support/mappedbytes.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TW_HEAP_OF_A_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TW_HEAP_OF_A_SANITIZER 1
#endif
#endif
#if defined(__GLIBC__) && !defined(TW_HEAP_OF_A_SANITIZER)
// Every block the process asks of the heap, Qt's too, passes here: while a
// test watches, the largest one asked for is kept.
#define TW_WATCHES_HEAP_BLOCKS 1
extern "C" void* __libc_malloc(std::size_t size);
namespace {
std::atomic<bool> gWatchingBlocks{false};
std::atomic<std::size_t> gLargestBlock{0};
}  // namespace
extern "C" void* malloc(std::size_t size)
{
    if (gWatchingBlocks.load(std::memory_order_relaxed)) {
        std::size_t largest = gLargestBlock.load(std::memory_order_relaxed);
        while (size > largest && !gLargestBlock.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
        }
    }
    return __libc_malloc(size);
}
#endif

namespace tw::controls {
namespace {

using testing::ApplicationInUse;
using tw::testing::MappedBytes;

// Records every hook in the order it ran.
class Probe : public TFcControl {
public:
    using TFcControl::TFcControl;
    std::vector<std::string> log;
    std::vector<std::pair<int, TFcControl*>> notices;

    void GroupNotice(int group, TFcControl* sender) override { notices.emplace_back(group, sender); }

protected:
    void Paint(TFcCanvas& canvas) override
    {
        canvas.Brush.Color = RGB(0, 0, 255);
        canvas.FillRect({2, 2, 4, 4});
    }
    void MouseEnter() override
    {
        log.push_back("enter");
        TFcControl::MouseEnter();
    }
    void MouseLeave() override
    {
        log.push_back("leave");
        TFcControl::MouseLeave();
    }
    void EnabledChanged() override { log.push_back(isEnabled() ? "enabled" : "disabled"); }
    void FontChanged() override { log.push_back("font"); }
    void TextChanged() override { log.push_back("text " + Caption().toStdString()); }
    void ColorChanged() override { log.push_back("color"); }
    void Loaded() override { log.push_back("loaded"); }
};

struct ControlBase : ::testing::Test {
    ApplicationInUse app;
};

TEST_F(ControlBase, HooksRunOncePerRealChange)
{
    QWidget parent;
    auto* probe = new Probe(&parent);
    probe->SetCaption("&Save");
    probe->SetCaption("&Save");
    probe->SetColor(clWindow);
    probe->SetColor(clWindow);
    parent.setEnabled(false);  // a parent's disabling reaches the hook as well
    parent.setEnabled(true);
    QFont font = probe->font();
    font.setPixelSize(font.pixelSize() > 0 ? font.pixelSize() + 3 : 20);
    parent.setFont(font);
    EXPECT_EQ(probe->log,
              (std::vector<std::string>{"text &Save", "color", "disabled", "enabled", "font"}));
}

TEST_F(ControlBase, MouseEnterAndLeaveRaiseEventsAndSignals)
{
    Probe probe;
    int entered = 0;
    int left = 0;
    int enterSignals = 0;
    probe.OnMouseEnter = [&](TFcControl* sender) { entered += sender == &probe; };
    probe.OnMouseLeave = [&](TFcControl* sender) { left += sender == &probe; };
    QObject::connect(&probe, &TFcControl::mouseEntered, [&] { ++enterSignals; });
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&probe, &enter);
    EXPECT_TRUE(probe.MouseInControl());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&probe, &leave);
    EXPECT_FALSE(probe.MouseInControl());
    EXPECT_EQ(probe.log, (std::vector<std::string>{"enter", "leave"}));
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(enterSignals, 1);
}

TEST_F(ControlBase, ClickPrefersOnClickAndElseTriggersTheAction)
{
    Probe probe;
    TFcAction action("&Print");
    int triggered = 0;
    int handled = 0;
    int signalled = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    QObject::connect(&probe, &TFcControl::clicked, [&] { ++signalled; });
    probe.SetAction(&action);
    probe.Click();
    EXPECT_EQ(triggered, 1);
    probe.OnClick = [&](TFcControl*) { ++handled; };
    probe.Click();
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(signalled, 2);
}

TEST_F(ControlBase, TheActionLinkCarriesCaptionEnablingAndHint)
{
    QWidget parent;
    auto* probe = new Probe(&parent);
    TFcAction action("&Print");
    probe->SetAction(&action);
    EXPECT_EQ(probe->Caption(), "&Print");
    EXPECT_TRUE(probe->Hint().isEmpty());  // Qt's made-up tool tip is no hint
    action.setEnabled(false);
    action.setText("Print &all");
    action.setToolTip("Prints every page");
    EXPECT_FALSE(probe->isEnabled());
    EXPECT_EQ(probe->Caption(), "Print &all");
    EXPECT_EQ(probe->Hint(), "Prints every page");
    action.setVisible(false);
    EXPECT_TRUE(probe->isHidden());
    probe->SetAction(nullptr);
    action.setText("unlinked");
    EXPECT_EQ(probe->Caption(), "Print &all");
}

TEST_F(ControlBase, ActionImageIndexSignalsAChange)
{
    TFcAction action;
    int changes = 0;
    QObject::connect(&action, &QAction::changed, [&] { ++changes; });
    action.SetImageIndex(4);
    action.SetImageIndex(4);
    EXPECT_EQ(action.ImageIndex(), 4);
    EXPECT_EQ(changes, 1);
    action.setEnabled(false);
    EXPECT_FALSE(action.Execute());
}

TEST_F(ControlBase, GroupNoticeReachesSiblingsOnly)
{
    QWidget parent;
    QWidget other;
    auto* sender = new Probe(&parent);
    auto* sibling = new Probe(&parent);
    auto* nested = new Probe(new QWidget(&parent));
    auto* stranger = new Probe(&other);
    BroadcastGroupNotice(sender, 0);
    BroadcastGroupNotice(sender, 3);
    EXPECT_TRUE(sender->notices.empty());
    ASSERT_EQ(sibling->notices.size(), 1u);
    EXPECT_EQ(sibling->notices[0], std::make_pair(3, static_cast<TFcControl*>(sender)));
    EXPECT_TRUE(nested->notices.empty());
    EXPECT_TRUE(stranger->notices.empty());
}

TEST_F(ControlBase, LoadedReachesTheWindowsControlsButNotAnotherWindows)
{
    QWidget form;
    auto* inner = new Probe(new QWidget(&form));
    QDialog dialog(&form);  // a window of its own, parented by form
    auto* inDialog = new Probe(&dialog);
    NotifyLoaded(inner);
    EXPECT_EQ(inner->log, (std::vector<std::string>{"loaded"}));
    EXPECT_TRUE(inDialog->log.empty());
}

TEST_F(ControlBase, PaintToErasesWithColourOrShowsTheParent)
{
    SetVisualStylesEnabled(false);
    QWidget parent;
    parent.resize(40, 40);
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor(0, 200, 0));
    parent.setPalette(palette);
    auto* probe = new Probe(&parent);
    probe->setGeometry(5, 5, 8, 8);
    probe->SetColor(RGB(255, 0, 0));
    QImage image = probe->RenderImage();
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 255));
    probe->SetTransparent(true);
    image = probe->RenderImage();
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 200, 0));
    EXPECT_EQ(image.pixel(3, 3), qRgb(0, 0, 255));
}

// Draws across the rows where a large control's paint is cut into bands:
// every kind of drawing the canvas does itself (lines, spans, patterns,
// polygons, pixels read back, bitwise copies) and through its painter (wide
// pens, ellipses, text).
class LargeDrawing : public TFcControl {
public:
    using TFcControl::TFcControl;

protected:
    void Paint(TFcCanvas& canvas) override
    {
        const int w = canvas.Width(), h = canvas.Height();
        canvas.Pen = TFcPen{RGB(0, 0, 0), 1, TPenStyle::DashDot, TPenMode::Copy};
        canvas.MoveTo(0, 0);
        canvas.LineTo(w - 1, h - 1);
        canvas.Pen = TFcPen{RGB(200, 0, 0), 1, TPenStyle::Solid, TPenMode::Xor};
        canvas.MoveTo(w / 3, 0);
        canvas.LineTo(w / 3, h);
        canvas.Pen.Mode = TPenMode::Copy;
        canvas.Brush.Style = TBrushStyle::Pattern;
        for (int i = 0; i < 8; ++i)
            canvas.Brush.Pattern[i] = static_cast<std::uint8_t>(0x81 << (i % 3));
        canvas.Brush.Color = RGB(0, 0, 160);
        canvas.Brush.PatternBackground = RGB(250, 250, 0);
        canvas.FillRect({20, 10, w / 2, h - 10});
        canvas.Brush.Style = TBrushStyle::Solid;
        canvas.Brush.Color = RGB(0, 150, 0);
        canvas.Polygon({{w - 40, 5}, {w - 300, h / 2}, {w - 10, h - 5}});
        canvas.Pen.Width = 3;
        canvas.Rectangle(60, h / 4, w - 60, 3 * h / 4);
        canvas.Ellipse(100, h / 3 - 50, 400, h / 3 + 50);
        canvas.Pen.Width = 1;
        canvas.BkMode = TBkMode::Opaque;
        canvas.Brush.Color = RGB(255, 255, 255);
        for (int y = 0; y < h; y += 37)
            canvas.TextOut(w / 2, y, QStringLiteral("Band %1 over the cut").arg(y));
        DrawFocusBorder(canvas, {30, 30, w - 30, h - 30});
        canvas.ExcludeClipRect({0, h / 2 - 20, w, h / 2 + 20});
        QImage mark(64, 64, QImage::Format_RGB32);
        mark.fill(qRgb(90, 180, 45));
        canvas.CopyMode = TCopyMode::SrcInvert;
        for (int y = 0; y < h; y += 50)
            canvas.Draw(w - 200, y, mark);
        canvas.SetPixel(w - 1, h - 1, RGB(1, 2, 3));
    }
};

// A control too large for one kept picture is painted in bands, each in a
// picture of a band's size; the window shows exactly what one picture of the
// whole control holds.
TEST_F(ControlBase, ALargeControlPaintedInBandsShowsWhatOnePictureHolds)
{
    SetVisualStylesEnabled(false);
    const struct {
        int width, height;
    } sizes[] = {{1000, 900}, {1301, 777}, {700, 1200}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        ASSERT_LT(PaintBandRows(size.width, size.height), size.height / 2) << "not cut into several bands";
        LargeDrawing control;
        control.SetColor(RGB(230, 230, 240));
        control.resize(size.width, size.height);
        const QImage whole = control.RenderImage();
        const auto differing = [&whole, &control](const QRect& area) {
            const QImage shown = control.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
            if (shown.size() != area.size())
                return -1;
            int count = 0;
            for (int y = 0; y < area.height(); ++y)
                for (int x = 0; x < area.width(); ++x)
                    count += (shown.pixel(x, y) & 0xFFFFFF) != (whole.pixel(area.x() + x, area.y() + y) & 0xFFFFFF);
            return count;
        };
        EXPECT_EQ(differing(control.rect()), 0);
        // A paint that reaches part of it paints those rows the same.
        EXPECT_EQ(differing(QRect(0, size.height / 3, size.width / 2, 20)), 0);
    }
    EXPECT_EQ(PaintBandRows(100, 50), 50) << "a small control is one band";
}

// A transparent child shows exactly what its parent's whole picture holds
// behind it, while the parent paints only the rows the child covers.
class BandRecordingDrawing : public LargeDrawing {
public:
    using LargeDrawing::LargeDrawing;
    std::vector<QRect> bands;

protected:
    void Paint(TFcCanvas& canvas) override
    {
        bands.push_back(canvas.BandRect());
        LargeDrawing::Paint(canvas);
    }
};

TEST_F(ControlBase, ATransparentChildShowsItsParentWhileTheParentPaintsOnlyTheChildsRows)
{
    SetVisualStylesEnabled(false);
    const struct {
        QSize parent;
        QRect child;
    } cases[] = {
        {{420, 300}, {37, 121, 90, 23}},    // a button in a small box
        {{420, 300}, {0, 0, 420, 300}},     // a child over all of it
        {{1000, 900}, {400, 390, 300, 60}}, // across a band's cut of a large one
        {{1000, 900}, {10, 880, 200, 40}},  // hanging out of the parent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.child.x()) + "," + std::to_string(c.child.y()));
        BandRecordingDrawing parent;
        parent.SetColor(RGB(230, 230, 240));
        parent.resize(c.parent);
        const QImage whole = parent.RenderImage();
        auto* child = new TFcControl(&parent);
        child->setGeometry(c.child);
        child->SetTransparent(true);
        parent.bands.clear();
        const QImage shown = child->RenderImage();
        const QRect inside = c.child.intersected(parent.rect());
        int differing = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                differing += (shown.pixel(x - c.child.x(), y - c.child.y()) & 0xFFFFFF) != (whole.pixel(x, y) & 0xFFFFFF);
        EXPECT_EQ(differing, 0);
        ASSERT_FALSE(parent.bands.empty());
        int rows = 0;
        for (const QRect& band : parent.bands) {
            EXPECT_GE(band.top(), inside.top());
            EXPECT_LE(band.bottom(), inside.bottom());
            rows += band.height();
        }
        EXPECT_EQ(rows, inside.height());
    }
}

// A control's paint region leaves out its opaque children. Each band of a
// large control with many children goes to the window through a list of
// spans of that region: the band's rows alone, not the whole control's
// (hundreds of kilobytes at every band on a page of many fields). The
// window still shows the control's picture around its children and each
// child's own inside it.
TEST_F(ControlBase, EachBandOfAControlWithManyChildrenReachesTheWindowThroughItsOwnRows)
{
#ifndef TW_WATCHES_HEAP_BLOCKS
    GTEST_SKIP() << "the heap's blocks are watched on the GNU C library only, not under the address sanitizer";
#else
    SetVisualStylesEnabled(false);
    LargeDrawing page;
    page.SetColor(RGB(230, 230, 240));
    page.resize(1000, 900);
    const int rows = PaintBandRows(page.width(), page.height());
    ASSERT_LT(rows, 100) << "not cut into bands";
    std::vector<TFcControl*> fields;
    for (int i = 0; i < 60; ++i) {
        auto* field = new TFcControl(&page);
        field->SetColor(RGB(200, 20 + i, 40));
        field->setGeometry(15 + i % 6 * 160, 12 + i / 6 * 88, 120, 21);
        fields.push_back(field);
    }
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page)) << "waiting for the page's window to be shown";
    const QImage whole = page.RenderImage();
    page.repaint();
    gLargestBlock = 0;
    gWatchingBlocks = true;
    page.repaint();
    gWatchingBlocks = false;
    const std::size_t bandBytes = 4 * std::size_t(page.width()) * std::size_t(rows);
    EXPECT_LT(gLargestBlock.load(), bandBytes) << "a block larger than a band's picture taken for a band";

    const QImage shown = page.screen()->grabWindow(page.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), page.size());
    int differing = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const TFcControl* under = nullptr;
            for (const TFcControl* field : fields)
                if (field->geometry().contains(x, y))
                    under = field;
            const QRgb want = under ? ToRgb32(under->Color()) : whole.pixel(x, y);
            differing += (shown.pixel(x, y) & 0xFFFFFF) != (want & 0xFFFFFF);
        }
    EXPECT_EQ(differing, 0);
#endif
}

// Paint after paint takes its pictures anew (bands of a large control, a
// parent's rows behind a transparent child, a kept picture that grows with
// its control): each is given back, and the last paint shows what one
// picture of the whole holds.
TEST_F(ControlBase, PicturesOfPaintAfterPaintAreGivenBack)
{
    SetVisualStylesEnabled(false);
    LargeDrawing large;
    large.SetColor(RGB(230, 230, 240));
    large.resize(1301, 777);
    auto* child = new TFcControl(&large);
    child->setGeometry(400, 390, 300, 60);
    child->SetTransparent(true);
    LargeDrawing kept;
    kept.resize(260, 230);
    ASSERT_EQ(PaintBandRows(300, 240), 240) << "one kept picture";
    const auto paint = [&](int i) {
        large.resize(1301 - i % 2, 777);
        (void)large.grab();
        (void)child->RenderImage();
        kept.resize(260 + i % 2 * 40, 230 + i % 2 * 10);
        (void)kept.grab();
    };
    // The first paints fill the font and style caches, kept for the run.
    paint(0);
    paint(1);
    const long long before = MappedBytes();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 60; ++i)
        paint(i);
    const long long bandBytes = 4LL * 1301 * PaintBandRows(1301, 777);
    EXPECT_LT(MappedBytes() - before, 10 * bandBytes) << "sixty paints' pictures are given back";

    large.resize(1301, 777);
    kept.resize(300, 240);
    for (LargeDrawing* control : {&large, &kept}) {
        const QImage whole = control->RenderImage();
        const QImage shown = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), whole.size());
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                differing += (shown.pixel(x, y) & 0xFFFFFF) != (whole.pixel(x, y) & 0xFFFFFF);
        EXPECT_EQ(differing, 0) << control->width();
    }
}

TEST_F(ControlBase, CaptionAccelerators)
{
    struct Case {
        const char* caption;
        QChar accel;
        const char* stripped;
    };
    const Case cases[] = {
        {"&OK", u'o', "OK"},
        {"Save &As", u'a', "Save As"},
        {"Fish && &Chips", u'c', "Fish & Chips"},
        {"No marker", QChar(), "No marker"}, {"Trailing&", QChar(), "Trailing"}, {"&&", QChar(), "&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(AcceleratorOf(c.caption), c.accel);
        EXPECT_EQ(StripAccelerator(c.caption).toStdString(), c.stripped);
    }
    EXPECT_TRUE(IsAccel(u'O', "&OK"));
    EXPECT_FALSE(IsAccel(u'k', "&OK"));
    EXPECT_FALSE(IsAccel(QChar(), "plain"));
}

TEST_F(ControlBase, AccessibleNameIsTheCaptionWithoutItsMarker)
{
    Probe probe;
    probe.SetCaption("Fish && &Chips");
    probe.SetHint("Orders supper");
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&probe);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), "Fish & Chips");
    EXPECT_EQ(face->text(QAccessible::Description), "Orders supper");
    probe.setAccessibleName("Supper");
    EXPECT_EQ(face->text(QAccessible::Name), "Supper");
}

// A hint is a tool tip to a reader (which speaks a tool tip as it shows),
// named by its text; no window of its own in the reader's list of windows.
TEST_F(ControlBase, AHintWindowIsAToolTipNamedByItsText)
{
    EnsureAccessibleFactory();
    QWidget owner;
    owner.resize(100, 40);
    owner.show();
    ASSERT_TRUE(hint::ShowHint(&owner, owner.mapToGlobal(QPoint(10, 10)), QStringLiteral("9:00 AM - 11:00 AM")));
    QWidget* window = hint::HintWindow();
    ASSERT_NE(window, nullptr);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::ToolTip);
    EXPECT_EQ(face->text(QAccessible::Name), "9:00 AM - 11:00 AM");
    hint::HideHint();
    {
        TFcBalloonHints balloons;  // its balloon window shows the hints now
        ASSERT_TRUE(hint::ShowHint(&owner, owner.mapToGlobal(QPoint(10, 10)), QStringLiteral("Tuesday")));
        QAccessibleInterface* balloon = QAccessible::queryAccessibleInterface(hint::HintWindow());
        ASSERT_NE(balloon, nullptr);
        EXPECT_EQ(balloon->role(), QAccessible::ToolTip);
        EXPECT_EQ(balloon->text(QAccessible::Name), "Tuesday");
        hint::HideHint();
    }
    // A window of the program's own is still a window.
    QWidget plain;
    plain.show();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&plain)->role(), QAccessible::Window);
}

// The editor of a grid's cell is named by the cell's column, as the cell
// is: a reader heard "text" alone as the user began typing into a cell.
TEST_F(ControlBase, AGridCellsEditorIsNamedByItsColumn)
{
    EnsureAccessibleFactory();
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Crew"), QStringLiteral("Rate")});
    model.setItem(0, 0, new QStandardItem(QStringLiteral("Roofers")));
    model.setItem(0, 1, new QStandardItem(QStringLiteral("30")));
    QTableView view;
    view.setModel(&model);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    for (const char* column : {"Crew", "Rate"}) {
        SCOPED_TRACE(column);
        QTest::keyClick(&view, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "F2 opens the cell's editor";
        EXPECT_EQ(QAccessible::queryAccessibleInterface(editor)->text(QAccessible::Name), column);
        QTest::keyClick(editor, Qt::Key_Escape);
        QTest::keyClick(&view, Qt::Key_Right);
    }
    // A field of a window keeps the name it has.
    QLineEdit field;
    field.setAccessibleName(QStringLiteral("Last name"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&field)->text(QAccessible::Name), "Last name");
}

// A control or a row of buttons that hands its focus to a part of it leaves
// that part alone to say it has the focus: a reader heard two at once.
TEST_F(ControlBase, OnlyThePartThatTakesTheKeysSaysItIsFocused)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* control = new Probe(&dialog);
    auto* part = new QLineEdit(control);
    control->setFocusPolicy(Qt::StrongFocus);
    control->setFocusProxy(part);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    buttons->setFocusProxy(ok);
    layout->addWidget(control);
    layout->addWidget(buttons);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const std::pair<QWidget*, QWidget*> cases[] = {{control, part}, {buttons, ok}};
    for (const auto& [whole, taker] : cases) {
        SCOPED_TRACE(whole->metaObject()->className());
        whole->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), taker);
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(whole)->state().focused);
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(taker)->state().focused);
    }
}

// A dialog whose accept() refuses, as a dialog that checks its fields does.
class CheckingDialog : public QDialog {
public:
    bool refuse = false;
    int accepts = 0;
    void accept() override
    {
        ++accepts;
        if (!refuse)
            QDialog::accept();
    }
};

TEST_F(ControlBase, ModalResultEndsTheDialogThroughItsOwnCalls)
{
    struct Case {
        int result;
        int dialogResult;
    };
    const Case cases[] = {{mrOk, QDialog::Accepted}, {mrCancel, QDialog::Rejected}, {mrYes, 6}, {mrAll, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        CheckingDialog dialog;
        auto* probe = new Probe(new QWidget(&dialog));
        dialog.show();
        dialog.setResult(-1);
        SetFormModalResult(probe, c.result);
        EXPECT_EQ(FormModalResult(&dialog), c.result);
        EXPECT_TRUE(EndModal(probe));
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.dialogResult);
        EXPECT_EQ(FormModalResult(&dialog), mrNone);
    }
    CheckingDialog dialog;
    auto* probe = new Probe(&dialog);
    dialog.show();
    SetFormModalResult(probe, mrOk);
    SetFormModalResult(probe, mrNone);  // a handler that keeps the dialog open
    EXPECT_FALSE(EndModal(probe));
    EXPECT_TRUE(dialog.isVisible());
    dialog.refuse = true;
    SetFormModalResult(probe, mrOk);
    EndModal(probe);
    EXPECT_EQ(dialog.accepts, 1);
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
}  // namespace tw::controls
