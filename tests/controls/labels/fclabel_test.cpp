// The label: its frame, 3-D text styles, flat rotation at right angles and
// between them, arc text, the angle and rotation setters, blinking on the
// shared timer, fly-by, auto-size, the accelerator, the URL label opening its
// target through a recorded opener, and what screen readers see.

#include "controls/panels/pixelart.h"

#include "controls/labels/fclabel.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QTest>

namespace tw::controls {
namespace {

using testing::Count;
using testing::PixelOf;

// Three colours that differ from the fixture's white background and black font, so each drawing
// pass can be counted on its own: red is set as the highlight, blue as the shadow, and green
// serves as a background or fly-by colour.
constexpr TColor kRed = RGB(255, 0, 0);
constexpr TColor kBlue = RGB(0, 0, 255);
constexpr TColor kGreen = RGB(0, 160, 0);

// Each test gets a 60×30 label with a white background, black text, red highlight, blue shadow and
// a 16-pixel font, so that counting black pixels measures the text alone.
struct Label : testing::WidgetFixture {
    Label()
    {
        // Auto-size is turned off first because, with it on, setting a caption resizes the label
        // (see AutoSizeFitsTheTextAndTheTurn), and the fixed sizes the tests choose would not
        // hold.
        label.SetAutoSize(false);
        label.resize(60, 30);
        label.SetColor(clWhite);
        label.SetFontColor(clBlack);
        label.SetHighlightColor(kRed);
        label.SetShadowColor(kBlue);
        QFont f = label.font();
        f.setPixelSize(16);
        label.setFont(f);
    }
    TFcLabel label;
};

TEST_F(Label, FrameOnItsSidesWithThePlainFlatColour)
{
    label.resize(6, 4);
    label.SetBorderOuter(fsFlat);
    label.SetFlatColor(kRed);
    label.SetBorderSides(SideBit(sdLeft) | SideBit(sdBottom));
    // Art turns each pixel into a character, 'r' for red and '.' for white, giving one string per
    // row.
    const testing::Rows art = testing::Art(label.RenderImage(), {{'r', kRed}, {'.', clWhite}});
    // Only the left and bottom sides are set, so column 0 and row 3 are red, and they share the
    // corner pixel at (0,3).
    EXPECT_EQ(art, (testing::Rows{"r.....", "r.....", "r.....", "rrrrrr"}));
}

TEST_F(Label, TextStylesDrawTheirPassesAndLightStyleDropsTheShadowOne)
{
    label.SetCaption(QStringLiteral("Ab"));
    struct Case {
        TTextStyle style;
        bool light;
        bool red;
        bool blue;
    };
    // Every case must still draw more than 10 black pixels of text. Normal draws only the text.
    // Raised and recessed add a red highlight and a blue shadow pass, and the light style drops
    // the blue one. Shadow draws only the blue pass.
    const Case cases[] = {
        {tsNormal, false, false, false}, {tsRaised, false, true, true}, {tsRaised, true, true, false},
        {tsRecessed, false, true, true}, {tsRecessed, true, true, false}, {tsShadow, false, false, true},
    };
    for (const Case& c : cases) {
        // Tags a failure with the style and "light", so the failing case can be told apart inside
        // the loop.
        SCOPED_TRACE(::testing::Message() << c.style << (c.light ? " light" : ""));
        label.SetTextStyle(c.style);
        label.SetLightTextStyle(c.light);
        const QImage image = label.RenderImage();
        EXPECT_GT(Count(image, clBlack), 10);
        EXPECT_EQ(Count(image, kRed) > 0, c.red);
        EXPECT_EQ(Count(image, kBlue) > 0, c.blue);
    }
    // Raised: highlight up and left of the text, shadow down and right.
    label.SetAlignment(taCenter);
    label.SetLightTextStyle(false);
    label.SetTextStyle(tsRaised);
    QImage image = label.RenderImage();
    // A raised text's highlight reaches one column further left than the black text, and its
    // shadow reaches one row further down.
    EXPECT_EQ(testing::Extent(image, kRed).left(), testing::Extent(image, clBlack).left() - 1);
    EXPECT_EQ(testing::Extent(image, kBlue).bottom(), testing::Extent(image, clBlack).bottom() + 1);
    // The shadow lies ShadowDepth down and right.
    label.SetTextStyle(tsShadow);
    label.SetShadowDepth(3);
    image = label.RenderImage();
    // With depth 3, the shadow's right and bottom edges lie exactly 3 pixels past the text's
    // edges.
    EXPECT_EQ(testing::Extent(image, kBlue).right(), testing::Extent(image, clBlack).right() + 3);
    EXPECT_EQ(testing::Extent(image, kBlue).bottom(), testing::Extent(image, clBlack).bottom() + 3);
}

TEST_F(Label, DisabledTextIsShadowOverAHighlightCopy)
{
    label.SetCaption(QStringLiteral("Ab"));
    label.SetColor(kGreen);  // the highlight is white
    label.setEnabled(false);
    const QImage image = label.RenderImage();
    EXPECT_EQ(Count(image, clBlack), 0);
    // A disabled label draws no black. Its highlight copy ends one row below its shadow copy, so
    // the shadow is offset up from the highlight by one pixel.
    EXPECT_EQ(testing::Extent(image, ColorToRGB(clBtnHighlight)).bottom(), testing::Extent(image, ColorToRGB(clBtnShadow)).bottom() + 1);
}

TEST_F(Label, FlatRotationTurnsTheTextAtRightAnglesAndBetween)
{
    // The label is square so that text turned upright still fits.
    label.resize(60, 60);
    label.SetCaption(QStringLiteral("Wide text"));
    label.SetAlignment(taCenter);
    const QRect level = testing::Extent(label.RenderImage(), clBlack);
    // Level text is more than twice as wide as it is tall, so the turned extents can be told apart
    // from it.
    EXPECT_GT(level.width(), 2 * level.height());

    label.SetAngle(90);
    EXPECT_EQ(label.Rotation(), roFlat);
    const QRect up = testing::Extent(label.RenderImage(), clBlack);
    EXPECT_GT(up.height(), 2 * up.width());
    // At 90 degrees the text's width and height swap, within 2 pixels.
    EXPECT_NEAR(up.height(), level.width(), 2);

    label.SetAngle(180);
    const QRect down = testing::Extent(label.RenderImage(), clBlack);
    EXPECT_NEAR(down.width(), level.width(), 2);
    EXPECT_NEAR(down.height(), level.height(), 2);

    // At 45 degrees the bounding box is the diagonal: both sides exceed twice the level height,
    // yet the width is less than the level width.
    label.SetAngle(45);
    const QRect slant = testing::Extent(label.RenderImage(), clBlack);
    EXPECT_GT(slant.width(), level.height() * 2);
    EXPECT_GT(slant.height(), level.height() * 2);
    EXPECT_LT(slant.width(), level.width());
}

TEST_F(Label, ArcTextDrawsEachCharacterAlongTheArcAndNothingWithoutACaption)
{
    label.resize(120, 120);
    label.SetRotation(roCurve);
    label.SetAngle(90);
    label.SetCenterPoint(cpCenter);
    // With no caption, arc text draws nothing at all.
    EXPECT_EQ(Count(label.RenderImage(), clBlack), 0);
    label.SetCaption(QStringLiteral("Twenty characters ok"));
    const QImage image = label.RenderImage();
    EXPECT_GT(Count(image, clBlack), 60);
    // Starting at 90 degrees (the left) and running clockwise over the top:
    // the centre stays clear, the left and the top are written on.
    EXPECT_EQ(Count(image.copy(50, 50, 20, 20), clBlack), 0);
    // The left strip covers x 0–40 and y 30–90. The top strip below covers x 30–90 and y 0–40. The
    // clear centre square spans 50–70 on both axes.
    EXPECT_GT(Count(image.copy(0, 30, 40, 60), clBlack), 0);
    EXPECT_GT(Count(image.copy(30, 0, 60, 40), clBlack), 0);
}

TEST_F(Label, AngleIsKeptIn0To359AndSwitchesToFlatRotation)
{
    // Angles wrap into 0..359: 450−360 gives 90, −90+360 gives 270, and −390+720 gives 330.
    // Setting an angle on an unrotated label switches it to flat rotation.
    label.SetAngle(450);
    EXPECT_EQ(label.Angle(), 90);
    EXPECT_EQ(label.Rotation(), roFlat);
    label.SetAngle(-90);
    EXPECT_EQ(label.Angle(), 270);
    label.SetAngle(-390);  // past a full turn backwards
    EXPECT_EQ(label.Angle(), 330);
    // Turning rotation off resets the angle to 0.
    label.SetRotation(roNone);
    EXPECT_EQ(label.Angle(), 0);

    label.SetRotation(roCurve);
    label.SetCenterPoint(cpLowerLeft);
    // Under curve rotation, setting the angle keeps the rotation as curve.
    label.SetAngle(45);
    EXPECT_EQ(label.Rotation(), roCurve);
    // Switching from curve to flat resets both the angle and the centre point.
    label.SetRotation(roFlat);
    EXPECT_EQ(label.Angle(), 0);
    EXPECT_EQ(label.CenterPoint(), cpCenter);
}

TEST_F(Label, BlinksInStepOnTheSharedTimer)
{
    TFcLabel other;
    label.SetBlinkColor(kRed);
    label.SetBlinking(true);
    // The list is shared by all labels and outlives each test, so its state when this test starts
    // is unknown.
    TFcBlinkingControlsList* list = BlinkingControls();
    ASSERT_NE(list, nullptr);
    // Each tick flips the one shared state; the label shows its normal colour
    // in the on state and the blink colour in the off state.
    list->Tick();
    // The phase is therefore recorded after the first tick, and every later check is made relative
    // to it.
    const bool on = list->State() == bsOn;
    EXPECT_EQ(label.TextColor(), on ? clBlack : kRed);
    list->Tick();
    EXPECT_EQ(label.TextColor(), on ? kRed : clBlack);
    // Two ticks flip the state twice: if the first tick left it on, the second leaves it off,
    // showing red, so NormalPhase equals !on.
    EXPECT_EQ(label.NormalPhase(), !on);
    // Blinking off in the blink phase shows the normal colour at once.
    if (label.NormalPhase())
        list->Tick();
    // One more tick, when needed, puts the label in its blink phase, so turning blinking off is
    // checked from that phase.
    EXPECT_FALSE(label.NormalPhase());
    label.SetBlinking(false);
    EXPECT_TRUE(label.NormalPhase());
    EXPECT_EQ(label.TextColor(), clBlack);
    // The other label does not blink: ticks leave it alone.
    list->Tick();
    // The other label never called SetBlinking, so ticks do not move it out of its normal phase.
    EXPECT_TRUE(other.NormalPhase());

    // The intervals belong to the list: one label sets them for all.
    other.SetBlinkIntervalOn(40);
    // The static getter and the list report the same 40, because the interval lives on the list,
    // not on the label.
    EXPECT_EQ(TFcLabel::BlinkIntervalOn(), 40);
    EXPECT_EQ(list->IntervalOn(), 40);

    // And the timer itself drives the phases.
    TFcLabel::SetBlinkIntervalOn(5);
    // Intervals of 5 ms let qWaitFor see both phases well within its 2000 ms limit.
    TFcLabel::SetBlinkIntervalOff(5);
    label.SetBlinking(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !label.NormalPhase(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return label.NormalPhase(); }, 2000));
    // The intervals are set back to 500 because they stay on the shared list after this test.
    TFcLabel::SetBlinkIntervalOn(500);
    TFcLabel::SetBlinkIntervalOff(500);
}

TEST_F(Label, FlyByColourWhileTheMouseIsOver)
{
    label.SetFlyByEnabled(true);
    label.SetFlyByColor(kGreen);
    testing::Enter(&label);
    // While the mouse is over the label, both the font colour and the drawn text colour become the
    // fly-by colour. Leaving restores only the font colour, which is checked below.
    EXPECT_EQ(label.FontColor(), kGreen);
    EXPECT_EQ(label.TextColor(), kGreen);
    testing::Leave(&label);
    EXPECT_EQ(label.FontColor(), clBlack);
}

TEST_F(Label, AutoSizeFitsTheTextAndTheTurn)
{
    // A fresh label keeps auto-size on, unlike the fixture's label.
    TFcLabel fitted;
    fitted.SetCaption(QStringLiteral("Short"));
    const QSize a = fitted.size();
    fitted.SetCaption(QStringLiteral("Quite a lot longer"));
    EXPECT_GT(fitted.width(), a.width());
    EXPECT_EQ(fitted.height(), a.height());
    const QSize level = fitted.size();
    fitted.SetAngle(90);
    // Turning the text by 90 degrees swaps the fitted width and height.
    EXPECT_EQ(fitted.size(), level.transposed());
}

struct LabelForm : testing::FormFixture {};

TEST_F(LabelForm, AcceleratorFocusesItsFocusControl)
{
    // Focus starts in a control other than the target, so the accelerator has to move it.
    auto* other = Add<QLineEdit>();
    auto* name = Add<TFcLabel>(QStringLiteral("&Name"));
    auto* edit = Add<QLineEdit>();
    name->SetFocusControl(edit);
    Show();
    other->setFocus();
    // Alt+N matches "&Name" and sends focus to the label's focus control, not to the label itself.
    QTest::keyClick(other, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(edit->hasFocus());
}

struct UrlLabel : Label {
    UrlLabel()
    {
        // Each open is recorded instead of reaching a real opener, and the result is whatever
        // succeed holds, which decides whether the link counts as visited.
        SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return succeed;
        });
    }
    // The opener is set through a free function and captures this, so it is cleared before the
    // fixture is destroyed.
    ~UrlLabel() override { SetUrlOpener(nullptr); }
    std::vector<QUrl> opened;
    bool succeed = true;
};

TEST_F(UrlLabel, ClickOpensTheUrlOrElseTheCaption)
{
    TFcURLLabel link;
    link.SetCaption(QStringLiteral("example.org"));
    link.SetURL(QStringLiteral("https://example.com/help"));
    EXPECT_TRUE(link.font().underline());
    // An unvisited link is underlined and uses the highlight colour.
    EXPECT_EQ(link.FontColor(), clHighlight);
    int clicks = 0;
    link.OnClick = [&](TFcControl*) { ++clicks; };
    link.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&link));
    QTest::mouseClick(&link, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.com/help")));
    EXPECT_EQ(clicks, 1);
    // A successful open fires OnClick once, marks the link visited and changes its font colour to
    // 0x800080.
    EXPECT_TRUE(link.Visited());
    EXPECT_EQ(link.FontColor(), 0x800080u);

    // A URL that is only spaces falls back to the caption, which opens with "example.org" as its
    // host.
    link.SetURL(QStringLiteral("   "));
    link.Click();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].host(), QStringLiteral("example.org"));

    link.SetCaption(QStringLiteral("  "));
    link.Click();
    // With both URL and caption blank, nothing is opened, so the count stays at 2.
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(UrlLabel, AFailedOpenLeavesItUnvisited)
{
    succeed = false;
    TFcURLLabel link;
    link.SetURL(QStringLiteral("https://example.com"));
    link.Click();
    // The opener is still called once, but a false result keeps the link unvisited and in the
    // highlight colour.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(link.Visited());
    EXPECT_EQ(link.FontColor(), clHighlight);
}

TEST_F(UrlLabel, ReadsAsStaticTextOrAsALinkThatPressOpens)
{
    label.SetCaption(QStringLiteral("&Customer:"));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::StaticText);
    // The accessible name drops the accelerator's "&".
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Customer:"));
    // A label that shows its "&" as it stands is heard with it.
    label.SetShowAccelChar(false);
    label.SetCaption(QStringLiteral("O'Brien & Sons"));
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("O'Brien & Sons"));
    // ShowAccelChar and the caption are put back as they were.
    label.SetShowAccelChar(true);
    label.SetCaption(QStringLiteral("&Customer:"));

    TFcURLLabel link;
    link.SetCaption(QStringLiteral("Help pages"));
    link.SetURL(QStringLiteral("https://example.com/help"));
    QAccessibleInterface* l = QAccessible::queryAccessibleInterface(&link);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->role(), QAccessible::Link);
    EXPECT_EQ(l->text(QAccessible::Name), QStringLiteral("Help pages"));
    // The link's name is its caption, and its value is the URL.
    EXPECT_EQ(l->text(QAccessible::Value), QStringLiteral("https://example.com/help"));
    ASSERT_NE(l->actionInterface(), nullptr);
    EXPECT_EQ(l->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    l->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Pending events are processed before the check, so an open that the press action queues is
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened.size(), 1u);
    // After a successful open, the link reports itself as traversed.
    EXPECT_TRUE(l->state().traversed);
}

}  // namespace
}  // namespace tw::controls
