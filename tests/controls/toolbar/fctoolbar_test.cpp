// The toolbar widgets: wrapping and hidden controls through real widgets,
// text options telling the tool buttons their size until they have their
// own, the layout store with widgets, the spacer's groove; the tool button's
// looks (hot, down, latched, split arrow area, dropped) on small images, the
// split button's click and drop, the hot image, and accessibility.

#include "controls/panels/pixelart.h"

#include "controls/toolbar/fccustomizetoolbar.h"
#include "controls/toolbar/fcspeedbutton.h"
#include "controls/toolbar/fctoolbar.h"
#include "controls/toolbar/fctoolbutton.h"

#include <QAccessible>
#include <QAction>
#include <QAccessibleActionInterface>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace tw::controls {
namespace {

using testing::PixelOf;

// A toolbar of three tool buttons, 70 pixels wide, along the top.
struct ToolbarSet {
    // Parent of the toolbar, 300 by 200, so the bar's top alignment and wrapping happen inside a
    // real widget rather than a top-level one.
    QWidget window;
    TFcToolbar* bar = nullptr;
    std::vector<TFcToolButton*> buttons;
    // Builds the bar at 70 pixels wide with three captioned buttons named Button1 to Button3;
    // PositionControls runs only after all three exist, so each test starts from a laid-out bar.
    ToolbarSet()
    {
        window.resize(300, 200);
        bar = new TFcToolbar(&window);
        bar->setObjectName("Toolbar1");
        TFcCustomPanel::SetAlign(bar, alTop);
        bar->resize(70, 32);
        for (int i = 0; i < 3; ++i) {
            auto* b = new TFcToolButton(bar);
            b->setObjectName(QStringLiteral("Button%1").arg(i + 1));
            b->SetCaption(QStringLiteral("B%1").arg(i + 1));
            buttons.push_back(b);
        }
        bar->PositionControls();
    }
};

// WidgetFixture is listed first, so the language constructs it before ToolbarSet builds its
// window, bar and buttons, and destroys it after them.
struct Toolbar : testing::WidgetFixture, ToolbarSet {};

TEST_F(Toolbar, WrapsHidesAndReordersItsControls)
{
    // Buttons are 25 pixels square with a 4-pixel left and 2-pixel top margin, so 70 pixels hold
    // two per row (x 4 and 29) and the third wraps to y 27; the height is 2 + 25 + 25 + 2 = 54.
    EXPECT_EQ(bar->height(), 54);
    EXPECT_EQ(buttons[0]->pos(), QPoint(4, 2));
    EXPECT_EQ(buttons[1]->pos(), QPoint(29, 2));
    EXPECT_EQ(buttons[2]->pos(), QPoint(4, 27));
    // Hiding the second button frees its slot: the third moves up to (29, 2) and the bar drops to
    // one row, 2 + 25 + 2 = 29 high.
    buttons[1]->hide();
    EXPECT_EQ(buttons[2]->pos(), QPoint(29, 2));
    EXPECT_EQ(bar->height(), 29);
    buttons[1]->show();
    // MoveControl(2, 0) puts the third control first in the order, so it takes the first slot and
    // IndexOf reports 0.
    bar->MoveControl(2, 0);
    EXPECT_EQ(buttons[2]->pos(), QPoint(4, 2));
    EXPECT_EQ(bar->IndexOf(buttons[2]), 0);
}

TEST_F(Toolbar, TextOptionsSizeTheButtonsUntilTheyHaveTheirOwn)
{
    // A size given to the button itself is its own, so the text options set next leave this button
    // at 30 by 30 while the others change.
    buttons[2]->SetButtonSize(30, 30);
    bar->SetTextOptions(ttoShowTextLabels);
    EXPECT_EQ(bar->TextOptions(), ttoShowTextLabels);
    // Text labels size a following button to 60 by 40 with its glyph on top and its caption shown,
    // and the row height becomes 40.
    EXPECT_EQ(buttons[0]->size(), QSize(60, 40));
    EXPECT_TRUE(buttons[0]->ShowCaption());
    EXPECT_EQ(buttons[0]->Layout(), blGlyphTop);
    EXPECT_EQ(buttons[2]->size(), QSize(30, 30));
    EXPECT_EQ(bar->RowHeight(), 40);
    // Setting a width by hand switches the options to ttoCustom; the width is the larger of 30 and
    // the caption's advance plus 8.
    bar->SetButtonWidth(30);
    EXPECT_EQ(bar->TextOptions(), ttoCustom);
    EXPECT_EQ(buttons[0]->width(), std::max(30, QFontMetrics(buttons[0]->font()).horizontalAdvance("B1") + 8));
    // The drop-down style adds 14 pixels for its arrow area to the width the other buttons get.
    buttons[1]->SetToolStyle(tsDropDown);
    EXPECT_EQ(buttons[1]->width(), buttons[0]->width() + 14);
}

// A layout or caption setting made on a button itself is the button's own
// from then on; what the toolbar hands down leaves the others following it.
TEST_F(Toolbar, LayoutAndCaptionSetOnAButtonStopFollowingTheToolbar)
{
    // Each setting has its own follow flag: setting the layout clears only UseToolbarButtonLayout,
    // and hiding the caption clears only UseToolbarShowCaption.
    buttons[1]->SetLayout(blGlyphRight);
    buttons[2]->SetShowCaption(false);
    EXPECT_FALSE(buttons[1]->UseToolbarButtonLayout());
    EXPECT_TRUE(buttons[1]->UseToolbarShowCaption());
    EXPECT_FALSE(buttons[2]->UseToolbarShowCaption());
    EXPECT_TRUE(buttons[2]->UseToolbarButtonLayout());

    bar->SetButtonLayout(blGlyphBottom);
    bar->SetShowButtonCaptions(true);
    struct Expected {
        TButtonLayout layout;
        bool caption;
    };
    // The first button follows both toolbar values, the second keeps its own right-hand glyph, the
    // third keeps its hidden caption.
    const Expected expected[] = {{blGlyphBottom, true}, {blGlyphRight, true}, {blGlyphBottom, false}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->Layout(), expected[i].layout) << i;
        EXPECT_EQ(buttons[i]->ShowCaption(), expected[i].caption) << i;
    }
    // Taking the toolbar's values did not make them the buttons' own.
    EXPECT_TRUE(buttons[0]->UseToolbarButtonLayout());
    EXPECT_TRUE(buttons[0]->UseToolbarShowCaption());
}

TEST_F(Toolbar, LayoutSurvivesARestart)
{
    // The directory and the ini file in it last only as long as this test.
    QTemporaryDir dir;
    TFcRegIniFile store;
    store.SetPath(dir.filePath("layout.ini"));
    bar->SetRegIniFile(&store);
    bar->MoveControl(2, 0);
    buttons[0]->hide();
    bar->SetTextOptions(ttoSelectiveTextOnRight);
    // The store gets the moved order, the hidden first button and the text option, all checked on
    // fresh widgets below.
    bar->SaveLayout();

    // A second set of new widgets, built with the same object names as the first, reads back the
    // layout the first one saved.
    ToolbarSet second;
    second.bar->SetRegIniFile(&store);
    second.bar->RestoreLayout();
    EXPECT_EQ(second.bar->IndexOf(second.buttons[2]), 0);
    EXPECT_TRUE(second.buttons[0]->isHidden());
    EXPECT_EQ(second.bar->TextOptions(), ttoSelectiveTextOnRight);
    // With no store attached SaveLayout throws EFcError rather than saving nowhere.
    second.bar->SetRegIniFile(nullptr);
    EXPECT_THROW(second.bar->SaveLayout(), EFcError);
}

TEST_F(Toolbar, BackgroundIsTiledInsideTheDivider)
{
    // A green 4 by 4 tile with one blue pixel at its corner, so each blue pixel marks where a tile
    // starts.
    QImage tile = MakeBitmap(4, 4, 0x00FF00);
    tile.setPixel(0, 0, ToRgb32(0x0000FF));
    bar->SetBackground(tile);
    // Hidden buttons leave only the background and divider in the rendered image.
    for (auto* b : buttons)
        b->hide();
    const QImage image = bar->RenderImage();
    // The groove takes the top two rows; tiles start below it.
    EXPECT_NE(PixelOf(image, 0, 0), 0x0000FFu);
    EXPECT_EQ(PixelOf(image, 0, 2), 0x0000FFu);
    // The next tile starts 4 pixels right and 4 down from the one at (0, 2); one pixel further
    // right is that tile's green.
    EXPECT_EQ(PixelOf(image, 4, 6), 0x0000FFu);
    EXPECT_EQ(PixelOf(image, 5, 6), 0x00FF00u);
}

TEST_F(Toolbar, SpacerGrooveAndOrientation)
{
    TFcSpacer spacer;
    // A spacer is 8 by 25 by default; its groove is a shadow column at x 3 beside a highlight
    // column at x 4.
    EXPECT_EQ(spacer.size(), QSize(8, 25));
    spacer.SetGrooved(true);
    const QImage image = spacer.RenderImage();
    EXPECT_EQ(PixelOf(image, 3, 10), ColorToRGB(clBtnShadow));
    EXPECT_EQ(PixelOf(image, 4, 10), ColorToRGB(clBtnHighlight));
    spacer.SetOrientation(orVertical);
    // Vertical orientation swaps the size to 25 by 8 and turns the groove into rows 3 and 4.
    EXPECT_EQ(spacer.size(), QSize(25, 8));
    const QImage across = spacer.RenderImage();
    EXPECT_EQ(PixelOf(across, 10, 3), ColorToRGB(clBtnShadow));
    EXPECT_EQ(PixelOf(across, 10, 4), ColorToRGB(clBtnHighlight));
    // A spacer created while the bar is vertical still follows the bar when it turns back to
    // horizontal.
    bar->SetOrientation(orVertical);
    auto* onBar = new TFcSpacer(bar);
    bar->SetOrientation(orHorizontal);
    EXPECT_EQ(onBar->Orientation(), orHorizontal);
}

struct ToolButton : testing::WidgetFixture {
    QWidget window;
    TFcToolButton* button = nullptr;
    // Index 0 is a blue 8 by 8 image, index 1 green; the tests tell them apart by a single pixel.
    TFcImageList images{8, 8};
    ToolButton()
    {
        window.resize(100, 60);
        button = new TFcToolButton(&window);
        button->move(10, 10);
        images.AddMasked(MakeBitmap(8, 8, 0x0000FF), clNone);
        images.AddMasked(MakeBitmap(8, 8, 0x00FF00), clNone);
        button->SetImages(&images);
        button->SetImageIndex(0);
    }
    // The button sits at (10, 10), so local point (5, 5) is (15, 15) in the window; the event
    // reaches the button directly.
    void Enter()
    {
        QEnterEvent e(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
        QApplication::sendEvent(button, &e);
    }
    void Leave()
    {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(button, &e);
    }
};

TEST_F(ToolButton, LooksHotDownAndLatched)
{
    const TColor hl = ColorToRGB(clBtnHighlight), sh = ColorToRGB(clBtnShadow);
    // Flat and not hot: no frame.
    QImage image = button->RenderImage();
    // Column 0 is the button's left edge; a flat button draws its raised frame there only while
    // hot.
    EXPECT_NE(PixelOf(image, 0, 5), hl);
    Enter();
    image = button->RenderImage();
    EXPECT_EQ(PixelOf(image, 0, 5), hl);
    // Raised frame: highlight on the left edge, shadow at x 24, the last column of the
    // 25-pixel-wide button.
    EXPECT_EQ(PixelOf(image, 24, 5), sh);
    // The image: left of a 25-pixel button, centred vertically.
    EXPECT_EQ(PixelOf(image, 4 + 1, 12), 0x0000FFu);
    Leave();
    // A group index lets SetDown latch the button; latched, the frame reverses to shadow left and
    // highlight right.
    button->SetGroupIndex(1);
    button->SetDown(true);
    image = button->RenderImage();
    EXPECT_EQ(PixelOf(image, 0, 5), sh);
    EXPECT_EQ(PixelOf(image, 24, 5), hl);
    // The latched pattern alternates face and highlight pixels.
    const TColor a = PixelOf(image, 2, 20), b = PixelOf(image, 3, 20);
    EXPECT_NE(a, b);
    EXPECT_TRUE((a == hl && b == ColorToRGB(clBtnFace)) || (b == hl && a == ColorToRGB(clBtnFace)));
    // A checkerboard: the pixel below column 2 matches the one beside it at column 3.
    EXPECT_EQ(PixelOf(image, 2, 21), b);
    // The image moves one pixel down and right.
    EXPECT_EQ(PixelOf(image, 4 + 1 + 1, 13), 0x0000FFu);
}

TEST_F(ToolButton, HotImageOnlyWhileTheMouseIsOverAnEnabledButton)
{
    // Index 1 (green) is the hot image; it shows only while the mouse is inside, and the normal
    // blue otherwise.
    button->SetHotIndex(1);
    EXPECT_EQ(PixelOf(button->RenderImage(), 6, 12), 0x0000FFu);
    Enter();
    EXPECT_EQ(PixelOf(button->RenderImage(), 6, 12), 0x00FF00u);
    // Disabled, the button stops showing the hot image even with the mouse still inside.
    button->setEnabled(false);
    EXPECT_NE(PixelOf(button->RenderImage(), 6, 12), 0x00FF00u);
    button->setEnabled(true);
    Leave();
    EXPECT_EQ(PixelOf(button->RenderImage(), 6, 12), 0x0000FFu);
}

TEST_F(ToolButton, SplitButtonClicksLeftOfItsArrowAndDropsItsMenuOnIt)
{
    QMenu menu;
    int clicks = 0, drops = 0;
    button->SetToolStyle(tsDropDown);
    // At 39 pixels wide the arrow area starts at x 25, with the divider at x 24 and 25; x 10
    // clicks and x 33 drops.
    button->resize(39, 25);
    button->SetDropDownMenu(&menu);
    button->OnClick = [&](TFcControl*) { ++clicks; };
    QImage duringDrop;
    // The Popup hook stands in for showing the menu, counting drops and capturing how the button
    // looks while dropped.
    button->Popup = [&](QMenu*, QPoint) {
        ++drops;
        duringDrop = button->RenderImage();
    };
    window.show();
    // No items: nothing drops.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(33, 12));
    EXPECT_EQ(drops, 0);
    menu.addAction("Weekly");
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 12));
    // A click left of the arrow runs OnClick and never drops the menu.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(drops, 0);
    QTest::qWait(120);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(33, 12));
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(clicks, 1);
    // While dropped the arrow area is sunken: shadow on its top-left.
    EXPECT_EQ(PixelOf(duringDrop, 25, 5), ColorToRGB(clBtnShadow));
    // The arrow's triangle in the window-text colour.
    EXPECT_EQ(PixelOf(duringDrop, 31, 12), ColorToRGB(clWindowText));
    // Hot, not dropped: the divider, highlight over shadow.
    Enter();
    const QImage hot = button->RenderImage();
    // The divider while hot: shadow at x 24, highlight at x 25.
    EXPECT_EQ(PixelOf(hot, 25, 10), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(PixelOf(hot, 24, 10), ColorToRGB(clBtnShadow));
    // Without OnClick the whole button drops the menu.
    button->OnClick = nullptr;
    QTest::qWait(120);
    // With no OnClick, even x 5, left of the arrow, drops the menu.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 12));
    EXPECT_EQ(drops, 2);
}

TEST_F(ToolButton, GroupedButtonsLatchTogether)
{
    auto* other = new TFcToolButton(&window);
    button->SetGroupIndex(3);
    other->SetGroupIndex(3);
    window.show();
    // Buttons sharing group index 3 latch in turn: the second going down releases the first.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button->Down());
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(other->Down());
    EXPECT_FALSE(button->Down());
    // Without AllowAllUp the down button stays down.
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(other->Down());
}

TEST_F(ToolButton, CheckedActionLatchesTheButton)
{
    QAction action("Week");
    action.setCheckable(true);
    button->SetGroupIndex(5);
    // AllowAllUp lets unchecking the action bring the button back up; the caption is taken from
    // the action's text.
    button->SetAllowAllUp(true);
    button->SetAction(&action);
    EXPECT_EQ(button->Caption(), "Week");
    action.setChecked(true);
    EXPECT_TRUE(button->Down());
    action.setChecked(false);
    EXPECT_FALSE(button->Down());
}

TEST_F(ToolButton, ScreenReadersSeeAToolBarOfButtons)
{
    TFcToolbar bar;
    auto* b = new TFcToolButton(&bar);
    // The name read below is "Print", without the accelerator marker.
    b->SetCaption("&Print");
    b->SetToolStyle(tsDropDown);
    // The group index is what makes the button report itself checkable.
    b->SetGroupIndex(2);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::ToolBar);
    QAccessibleInterface* ab = QAccessible::queryAccessibleInterface(b);
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(ab->role(), QAccessible::Button);
    EXPECT_EQ(ab->text(QAccessible::Name), "Print");
    EXPECT_TRUE(ab->state().checkable);
    // The drop-down style adds a show-menu action beside press.
    ASSERT_NE(ab->actionInterface(), nullptr);
    EXPECT_TRUE(ab->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    // Pressing through accessibility goes through the event queue, so events are processed before
    // the latch is checked.
    ab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_TRUE(b->Down());
}

TEST(CustomizePosition, BesideTheToolbarByItsAlignmentAndOnScreen)
{
    const QRect work(0, 0, 1000, 700);
    const QSize dialog(337, 280);
    struct Case {
        const char* name;
        TAlign align;
        QRect toolbar;
        QPoint expected;
    };
    // With the 337 by 280 dialog: top gives (100 + 15, 50 + 30 + 25) = (115, 105); bottom gives y
    // 600 - 280 - 5 + 25 = 340; right gives x 900 - 337 - 5 + 15 = 573; the fifth would reach
    // (915, 705) and is pulled back to (663, 420); client centres to (231, 159).
    const Case cases[] = {
        {"top: below it", alTop, QRect(100, 50, 400, 30), {115, 50 + 30 + 25}},
        {"bottom: above it", alBottom, QRect(100, 600, 400, 30), {115, 600 - 280 - 5 + 25}},
        {"left: right of it", alLeft, QRect(0, 100, 30, 400), {30 + 15, 125}},
        {"right: left of it", alRight, QRect(900, 100, 30, 400), {900 - 337 - 5 + 15, 125}},
        {"kept inside the work area", alTop, QRect(900, 650, 100, 30), {1000 - 337, 700 - 280}},
        {"client: centred on it", alClient, QRect(0, 0, 800, 600), {399 - 168, 299 - 140}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CustomizeDialogPosition(c.align, c.toolbar, dialog, work), c.expected);
    }
}

TEST_F(Toolbar, CustomizeDialogReordersHidesAndSetsTextOptions)
{
    auto* spacer = new TFcSpacer(bar);
    spacer->setObjectName("Gap");
    // Lines fall back from the caption to the tooltip, then to the object name; a spacer is listed
    // as "Spacer", not by its object name.
    buttons[1]->SetCaption("");
    buttons[1]->setToolTip("Saves the day");
    buttons[2]->SetCaption("");
    bar->PositionControls();
    TFcFrmCustomizeToolbar dialog(bar, TFcCustomizeCaptions{});
    QListWidget* list = dialog.List();
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text(), "B1");
    EXPECT_EQ(list->item(1)->text(), "Saves the day");
    EXPECT_EQ(list->item(2)->text(), "Button3");
    EXPECT_EQ(list->item(3)->text(), "Spacer");
    // Each line has a 16 by 16 image; a grooved spacer shows its shadow at (7, 8), and a button
    // shows its image from the toolbar's list.
    EXPECT_TRUE(TFcFrmCustomizeToolbar::LineImage(spacer).size() == QSize(16, 16));
    spacer->SetGrooved(true);
    EXPECT_EQ(PixelOf(TFcFrmCustomizeToolbar::LineImage(spacer), 7, 8), ColorToRGB(clBtnShadow));
    TFcImageList images(8, 8);
    images.AddMasked(MakeBitmap(8, 8, 0x0000FF), clNone);
    bar->SetImages(&images);
    buttons[0]->SetImageIndex(0);
    EXPECT_EQ(PixelOf(TFcFrmCustomizeToolbar::LineImage(buttons[0]), 3, 3), 0x0000FFu);
    // The image list is local to the test, so the bar is cleared of it before the list is
    // destroyed.
    bar->SetImages(nullptr);
    EXPECT_EQ(list->currentRow(), 0);
    // Up is disabled on the first line and down on the last.
    EXPECT_FALSE(dialog.MoveUpButton()->isEnabled());
    EXPECT_TRUE(dialog.MoveDownButton()->isEnabled());
    // By buttons.
    dialog.MoveDownButton()->click();
    // Moving down reorders the toolbar itself, and the list's current row follows the moved
    // button.
    EXPECT_EQ(bar->IndexOf(buttons[0]), 1);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(list->item(1)->text(), "B1");
    list->setCurrentRow(3);
    EXPECT_FALSE(dialog.MoveDownButton()->isEnabled());
    // By drag: line 3 dropped on line 0; a drop on no line changes nothing.
    list->setCurrentRow(3);
    // The current line, the spacer at row 3, is dropped on row 0 and moves to the front; -1 is a
    // drop on no line.
    dialog.DropOn(0);
    EXPECT_EQ(bar->IndexOf(spacer), 0);
    EXPECT_EQ(list->item(0)->text(), "Spacer");
    list->setCurrentRow(2);
    dialog.DropOn(-1);
    EXPECT_EQ(bar->IndexOf(spacer), 0);
    // Unchecking hides at once and closes the gap.
    const QPoint before = buttons[2]->pos();
    EXPECT_TRUE(dialog.List()->ItemChecked(bar->IndexOf(buttons[1])));
    list->setCurrentRow(bar->IndexOf(buttons[1]));
    dialog.List()->ToggleCheckState();
    EXPECT_FALSE(dialog.List()->ItemChecked(bar->IndexOf(buttons[1])));
    // Unchecking hides the button at once, and the button after it moves into the gap.
    EXPECT_TRUE(buttons[1]->isHidden());
    EXPECT_NE(buttons[2]->pos(), before);
    // A pick with the keyboard, as a user makes it.
    dialog.TextOptionsBox()->setCurrentIndex(0);
    // Down from index 0 picks index 1, which sets ttoShowTextLabels on the bar without an OK.
    QTest::keyClick(dialog.TextOptionsBox(), Qt::Key_Down);
    EXPECT_EQ(bar->TextOptions(), ttoShowTextLabels);
}

TEST_F(Toolbar, CustomizeDialogScrollsWhileDraggingNearAnEdge)
{
    // Twenty more buttons make the list longer than its viewport so that it can scroll.
    for (int i = 0; i < 20; ++i)
        (new TFcToolButton(bar))->setObjectName(QStringLiteral("More%1").arg(i));
    TFcFrmCustomizeToolbar dialog(bar, TFcCustomizeCaptions{});
    dialog.show();
    QListWidget* list = dialog.List();
    QScrollBar* scroll = list->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    // A drag within 5 pixels of the bottom starts a 100 ms timer; each tick scrolls one step, so
    // two ticks give 2.
    dialog.DragOver(list->viewport()->height() - 5);
    EXPECT_TRUE(dialog.ScrollTimer()->isActive());
    EXPECT_EQ(dialog.ScrollTimer()->interval(), 100);
    dialog.ScrollTick();
    dialog.ScrollTick();
    EXPECT_EQ(scroll->value(), 2);
    // Away from both edges the timer stops.
    dialog.DragOver(list->viewport()->height() / 2);
    EXPECT_FALSE(dialog.ScrollTimer()->isActive());
    dialog.DragOver(3);
    dialog.ScrollTick();
    dialog.ScrollTick();
    dialog.ScrollTick();
    // Near the top, three ticks bring the value from 2 down to 0, and by then the timer has
    // stopped.
    EXPECT_EQ(scroll->value(), 0);
    EXPECT_FALSE(dialog.ScrollTimer()->isActive());
    dialog.DragOver(list->viewport()->height() - 5);
    // Ending the drag stops the timer even while it hovers near the edge.
    dialog.EndDrag();
    EXPECT_FALSE(dialog.ScrollTimer()->isActive());
}

struct SpeedButtons : testing::WidgetFixture {
    QWidget window;
    // One 8 by 8 cell per colour in a row, so {blue, grey} gives a 16 by 8 strip.
    static QImage Cells(std::initializer_list<TColor> colours)
    {
        QImage strip = MakeBitmap(8 * static_cast<int>(colours.size()), 8);
        int i = 0;
        for (TColor c : colours) {
            TFcCanvas canvas(strip);
            canvas.Brush = TFcBrush{c};
            canvas.FillRect({i * 8, 0, i * 8 + 8, 8});
            ++i;
        }
        return strip;
    }
};

TEST_F(SpeedButtons, HiddenCaptionIsKeptAndComesBack)
{
    TFcToolbarButton b(&window);
    b.SetCaption("&Open");
    b.SetShowCaption(false);
    // While hidden, Caption is empty and the text is kept in SavedCaption.
    EXPECT_EQ(b.Caption(), "");
    EXPECT_EQ(b.SavedCaption(), "&Open");
    // A caption set while hidden is what comes back.
    b.SetButtonCaption("&Close");
    b.SetShowCaption(true);
    EXPECT_EQ(b.Caption(), "&Close");
    // Its accelerator works while hidden too, on a showing button.
    b.SetShowCaption(false);
    window.show();
    int clicks = 0;
    b.OnClick = [&](TFcControl*) { ++clicks; };
    // Alt+C matches the hidden caption's accelerator and clicks the shown button once.
    EXPECT_TRUE(b.DialogChar(QChar('c'), Qt::AltModifier));
    EXPECT_EQ(clicks, 1);
}

TEST_F(SpeedButtons, HotGlyphOnlyWhileTheMouseIsOverAnEnabledButton)
{
    TFcToolbarButton b(&window);
    b.resize(24, 22);
    // Two cells: the first is the normal glyph and the second, grey, the disabled one; the hot
    // glyph has a single cell.
    b.SetGlyph(Cells({0x0000FF, 0x808080}));
    b.SetHotGlyph(Cells({0x00FF00}));
    EXPECT_TRUE(b.UseHotGlyph());
    EXPECT_EQ(b.HotNumGlyphs(), 1);
    auto centre = [&] { return PixelOf(b.RenderImage(), 12, 11); };
    EXPECT_EQ(centre(), 0x0000FFu);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&b, &enter);
    EXPECT_EQ(centre(), 0x00FF00u);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&b, &leave);
    EXPECT_EQ(centre(), 0x0000FFu);
    EXPECT_EQ(b.NumGlyphs(), 2);
    b.setEnabled(false);
    QApplication::sendEvent(&b, &enter);
    // Disabled, the enter event brings the grey cell, not the hot green.
    EXPECT_EQ(centre(), 0x808080u);  // the disabled cell, never the hot one
}

TEST_F(SpeedButtons, MenuButtonClicksLeftOfItsArrowAndDropsOnIt)
{
    auto* b = new TFcMenuToolbarButton(&window);
    // A menu button starts 40 wide with margin 2; x 10 clicks and x 30, on the arrow, drops.
    EXPECT_EQ(b->width(), 40);
    EXPECT_EQ(b->Margin(), 2);
    QMenu menu;
    menu.addAction("Day");
    b->SetDropDownMenu(&menu);
    int clicks = 0, drops = 0;
    b->OnClick = [&](TFcControl*) { ++clicks; };
    b->Popup = [&](QMenu*, QPoint) { ++drops; };
    window.show();
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(drops, 0);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(clicks, 1);
    // The arrow and, while hot, the divider: highlight right of shadow.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(b, &enter);
    const QImage image = b->RenderImage();
    EXPECT_EQ(PixelOf(image, 25, 10), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(PixelOf(image, 24, 10), ColorToRGB(clBtnShadow));
    // The arrow's triangle at x 32 is drawn in the window-text colour.
    EXPECT_EQ(PixelOf(image, 32, 10), ColorToRGB(clWindowText));
}

TEST_F(SpeedButtons, ToolbarSizesThemAndTheyGroupOnlyWithEachOther)
{
    TFcToolbar bar;
    auto* a = new TFcToolbarButton(&bar);
    auto* b = new TFcToolbarButton(&bar);
    auto* tool = new TFcToolButton(&bar);
    a->SetCaption("A");
    bar.SetTextOptions(ttoShowTextLabels);
    // The toolbar sizes its speed buttons as it sizes tool buttons: text labels give 60 by 40 with
    // glyph on top, selective text 60 by 25 with glyph on the left.
    EXPECT_EQ(a->size(), QSize(60, 40));
    EXPECT_EQ(a->Layout(), blGlyphTop);
    bar.SetTextOptions(ttoSelectiveTextOnRight);
    EXPECT_EQ(a->size(), QSize(60, 25));
    EXPECT_EQ(a->Layout(), blGlyphLeft);
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    // The tool button shares group index 1, yet only the other speed button releases a; the tool
    // button stays down.
    tool->SetGroupIndex(1);
    a->SetDown(true);
    tool->SetDown(true);
    EXPECT_TRUE(a->Down());
    b->SetDown(true);
    EXPECT_FALSE(a->Down());
    EXPECT_TRUE(tool->Down());
}

}  // namespace
}  // namespace tw::controls
