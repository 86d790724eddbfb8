// Window placement on the screen's work area, the dialog components' settings
// and glyphs added to image lists.

#include "drawfixture.h"

#include "controls/foundation/fcimagelist.h"
#include "controls/foundation/fcplacement.h"
#include "controls/foundation/fctextmetrics.h"

#include <QScreen>
#include <QWidget>

namespace tw::controls {
namespace {

using testing::DrawFixture;

using Placement = DrawFixture;

TEST_F(Placement, CentredOverAWindowAndKeptOnTheWorkArea)
{
    const TRect work = GetActiveWorkArea(nullptr);
    ASSERT_FALSE(work.IsEmpty());
    QWidget form;
    form.setGeometry(work.Left + 100, work.Top + 100, 400, 300);
    QWidget popup;
    popup.resize(200, 100);
    int left = 0, top = 0;
    CenterToForm(&popup, &form, left, top);
    EXPECT_EQ(left, form.frameGeometry().left() + (form.frameGeometry().width() - 200) / 2);
    EXPECT_EQ(top, form.frameGeometry().top() + (form.frameGeometry().height() - 100) / 2);

    // A window hanging over the right and bottom edges: the popup is pulled in.
    form.setGeometry(work.Right - 50, work.Bottom - 20, 400, 300);
    CenterToForm(&popup, &form, left, top);
    EXPECT_EQ(left, work.Right - 200);
    EXPECT_EQ(top, work.Bottom - 100);
    // ... and over the left and top edges: pulled in to the work area, not to 0.
    form.setGeometry(work.Left - 380, work.Top - 280, 400, 300);
    CenterToForm(&popup, &form, left, top);
    EXPECT_EQ(left, work.Left);
    EXPECT_EQ(top, work.Top);

    QWidget child(&form);
    child.setGeometry(10, 10, 60, 40);
    form.setGeometry(work.Left + 100, work.Top + 100, 400, 300);
    QWidget small;
    small.resize(20, 10);
    CenterToWindow(&small, &child, left, top);
    const QPoint childOnScreen = child.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(left, childOnScreen.x() + 20);
    EXPECT_EQ(top, childOnScreen.y() + 15);
    EXPECT_EQ(GetActiveWorkAreaWidth(&form), work.Width());
    EXPECT_EQ(GetMonitorBoundsRect(QGuiApplication::primaryScreen()).Width(),
              QGuiApplication::primaryScreen()->geometry().width());
}

// A window placed from a kept place or beside another window opens whole on
// the screen, nearest the place it was given; a place on the screen is kept.
TEST_F(Placement, AWindowPlacedOffTheScreenOpensWholeOnIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size(300, 200);
    // Whole with the frame the window system puts around it.
    QWidget framed;
    framed.resize(size);
    framed.show();
    const QSize whole = framed.frameGeometry().size();
    const int right = area.right() + 1 - whole.width();
    const int bottom = area.bottom() + 1 - whole.height();
    struct Case {
        const char* name;
        QPoint place;
        QPoint opens;
    };
    const Case cases[] = {
        {"on the screen: kept as it is", area.topLeft() + QPoint(40, 30), area.topLeft() + QPoint(40, 30)},
        {"at the right edge: kept", QPoint(right, area.top() + 10), QPoint(right, area.top() + 10)},
        {"kept on a larger screen, off to the right", QPoint(area.right() + 500, area.top() + 50),
         QPoint(right, area.top() + 50)},
        {"half over the bottom edge", QPoint(area.left() + 20, area.bottom() - 50),
         QPoint(area.left() + 20, bottom)},
        {"on a monitor left of this one, now gone", QPoint(area.left() - 1280, area.top() - 40),
         area.topLeft()},
        {"beside an editor at the right edge", QPoint(area.right() - 100, area.top() + 120),
         QPoint(right, area.top() + 120)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sized before it is placed, as the windows that keep a size are.
        QWidget sized;
        sized.resize(size);
        PlaceWindow(sized, c.place);
        sized.show();
        EXPECT_EQ(KeptPlace(sized), c.opens);
        EXPECT_TRUE(area.contains(sized.frameGeometry()));
        // Taking its layout's size when it shows.
        QWidget laidOut;
        laidOut.setMinimumSize(size);
        PlaceWindow(laidOut, c.place);
        laidOut.show();
        EXPECT_EQ(KeptPlace(laidOut), c.opens);
        // Placed again while it shows.
        PlaceWindow(sized, c.place);
        EXPECT_EQ(KeptPlace(sized), c.opens);
    }
}

TEST_F(Placement, DialogComponentPositions)
{
    QWidget owner;
    QFont font = owner.font();
    font.setPointSize(13);
    owner.setFont(font);
    TFcDialogComponent dialog(&owner);
    EXPECT_EQ(dialog.Font.pointSize(), 13);
    EXPECT_EQ(dialog.Position, poScreenCenter);
    dialog.SetCenterToParent(true);
    EXPECT_EQ(dialog.Position, poOwnerFormCenter);
    dialog.SetCenterToParent(false);
    EXPECT_EQ(dialog.Position, poScreenCenter);
    TFcDialogComponent lonely;
    EXPECT_EQ(lonely.Font.family(), MapFontFamily(QStringLiteral("MS Sans Serif")));
    EXPECT_EQ(lonely.Width, 350);
    EXPECT_EQ(lonely.Height, 300);

    QWidget form;
    form.resize(100, 80);
    lonely.Position = poDesigned;
    lonely.CenterForm(&form);
    EXPECT_EQ(form.pos(), QPoint(100, 100));
    lonely.Position = poScreenCenter;
    lonely.CenterForm(&form);
    const TRect work = GetActiveWorkArea(&form);
    EXPECT_EQ(form.x(), work.Left + (work.Width() - 100) / 2);
}

TEST_F(Placement, GlyphsIntoImageLists)
{
    TFcImageList list(16, 16);
    int normal = 0, disabled = 0;
    QImage square = MakeBitmap(16, 16, RGB(255, 0, 255));
    square.setPixel(5, 5, ToRgb32(clBlack));
    AddImageToImageList(&list, square, false, normal, disabled);
    EXPECT_EQ(normal, 0);
    EXPECT_EQ(disabled, -1);
    EXPECT_EQ(qAlpha(list.Image(0).pixel(0, 0)), 0);  // the pixel at (0, 15) gave the transparent colour
    EXPECT_EQ(qAlpha(list.Image(0).pixel(5, 5)), 255);

    const QImage pair = MakeBitmap(32, 16, clWhite);
    AddImageToImageList(&list, pair, true, normal, disabled);
    EXPECT_EQ(normal, 1);
    EXPECT_EQ(disabled, 2);
    AddImageToImageList(&list, MakeBitmap(40, 16, clWhite), false, normal, disabled);
    EXPECT_EQ(normal, 3);
    EXPECT_EQ(disabled, -1);
    EXPECT_EQ(list.Count(), 4);

    AddImageToImageList(nullptr, square, false, normal, disabled);
    EXPECT_EQ(normal, -1);
    AddImageToImageList(&list, QImage(), false, normal, disabled);
    EXPECT_EQ(normal, -1);
    EXPECT_EQ(disabled, -1);
}

}  // namespace
}  // namespace tw::controls
