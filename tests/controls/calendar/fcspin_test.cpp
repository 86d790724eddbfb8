// The rapid-fire button and the spin pair through real widgets: the repeat
// schedule on an injected clock, dragging off, a throwing click, the arrow
// glyphs, the pair's parts, glyphs, focus control and keys, and what screen
// readers learn of them.

#include "calendarfixture.h"

#include "controls/spin/fcspin.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>

#include <functional>
#include <stdexcept>

namespace tw::controls {
namespace {

using namespace testing;

// Puts a rapid-fire button on the shown host. Its timer comes from the fixture's factory, so the
// tests drive time themselves. Each click records the fixture's clock at that moment, so a test
// can compare the exact times of the clicks.
struct RapidFire : CalendarFixture {
    TFcRapidFireButton* button = new TFcRapidFireButton(&host);
    std::vector<qint64> clicks;

    RapidFire()
    {
        button->setGeometry(10, 10, 40, 24);
        // The button asks the fixture for its repeat timer, so the timer is a ManualTimer that
        // only moves when a test calls Advance, and the fixture's timers list can inspect it.
        button->TimerFactory = Timers();
        button->OnClick = [this](TFcControl*) { clicks.push_back(clock); };
    }
    void SetUp() override
    {
        ShowHost();
        button->show();
    }
    // This is the first timer the button made. It exists only once a press has started the repeat;
    // with the timer style cleared, the timers list stays empty.
    ManualTimer& Timer() { return *timers.at(0); }
};

// The first click comes at 400 on the injected clock, whatever the delay; after that one comes
// every delay. With 100 the clock stops at 399 + 250 = 649, giving clicks at 400, 500 and 600, and
// the release adds 649. With 25 it stops at 399 + 111 = 510, giving 400, 425, 450, 475 and 500,
// and the release adds 510.
TEST_F(RapidFire, HeldItRepeatsAfterTheFirstDelayAndClicksOnceMoreOnRelease)
{
    struct Case {
        int delay;
        std::vector<qint64> clicks;
    };
    // The second Advance in each case is chosen so that the release lands between repeats in one
    // case (649) and just after a repeat in the other (510).
    for (const Case& c : {Case{100, {400, 500, 600, 649}}, Case{25, {400, 425, 450, 475, 500, 510}}}) {
        clicks.clear();
        button->SetDelay(c.delay);
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
        Timer().Advance(399);
        EXPECT_TRUE(clicks.empty()) << "nothing before the first delay";
        Timer().Advance(c.delay == 100 ? 250 : 111);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(clicks, c.clicks) << "delay " << c.delay;
        // The release must stop the repeat timer, not just stop counting its ticks.
        EXPECT_FALSE(Timer().Active());
        // Resets the fixture's clock, so the second case's expected times are measured from zero
        // again.
        clock = 0;
    }
}

// A window leaves what the clicks work on alone while the button is held:
// by the mouse, or by Space through the keyboard's repeat (a release and a
// press again each time) until the key's last release or the focus goes.
TEST_F(RapidFire, HeldByTheMouseOrBySpaceUntilItIsLetGo)
{
    // Sends a Space event straight to the button, with the given auto-repeat flag, so the hold is
    // tested without going through keyboard focus routing.
    const auto key = [this](QEvent::Type type, bool repeat) {
        QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), repeat);
        QApplication::sendEvent(button, &event);
    };
    struct Case {
        const char* name;
        std::function<void()> press, repeat, letGo;
    };
    const Case cases[] = {
        {"the mouse", [&] { QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5)); },
         [&] { Timer().Advance(500); }, [&] { QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5)); }},
        {"Space", [&] { key(QEvent::KeyPress, false); },
         [&] {
             // Keyboard auto-repeat shows up as a release flagged as a repeat, followed by a press
             // flagged as a repeat. The button must not treat that release as letting go.
             key(QEvent::KeyRelease, true);
             key(QEvent::KeyPress, true);
         },
         [&] { key(QEvent::KeyRelease, false); }},
        {"Space, the focus taken away", [&] { key(QEvent::KeyPress, false); }, [] {},
         [&] {
             // Losing the focus has to end a Space hold, because no key release will follow once
             // the focus is elsewhere.
             QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
             QApplication::sendEvent(button, &out);
         }},
    };
    // Makes the button able to take keyboard focus, which the Space and focus-out cases rely on.
    button->setFocusPolicy(Qt::TabFocus);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        EXPECT_FALSE(button->Held());
        c.press();
        EXPECT_TRUE(button->Held());
        // For the mouse, 500 ms pass the first repeat at 400, so one click is already recorded
        // here. The last case does nothing in this step yet still expects a click, so a Space
        // press must click at once rather than wait for the timer.
        c.repeat();
        EXPECT_TRUE(button->Held());
        EXPECT_FALSE(clicks.empty());
        c.letGo();
        EXPECT_FALSE(button->Held());
    }
}

// Clicks happen only while the pointer is over the button, but the timer keeps its own schedule.
// The press at 0 clicks at 400; the ticks at 500, 600 and 700 are dropped while the pointer is
// off; coming back at 750 allows the tick at 800.
TEST_F(RapidFire, DraggingOffStopsTheClicksButNotTheTimer)
{
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    Timer().Advance(450);
    EXPECT_EQ(clicks, std::vector<qint64>{400});
    QTest::mouseMove(button, QPoint(80, 80));
    Timer().Advance(300);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(Timer().Active());
    // Back over the button at 750, the next tick (800) falls inside the following 100 ms, so it
    // clicks.
    QTest::mouseMove(button, QPoint(6, 6));
    Timer().Advance(100);
    EXPECT_EQ(clicks.size(), 2u) << "back on it the clicks go on";
    QTest::mouseMove(button, QPoint(80, 80));
    // The pointer is moved off before the release, so the release counts as a cancel and not as a
    // final click.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(80, 80));
    EXPECT_EQ(clicks.size(), 2u) << "released off the button: no click";
    EXPECT_FALSE(Timer().Active());
}

// Clearing every rapid-fire style, the timer style among them, leaves one click on release and
// never asks the factory for a timer.
TEST_F(RapidFire, WithoutTheTimerItIsAPlainSpeedButton)
{
    button->SetRapidFireStyles(0);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(timers.empty());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.size(), 1u);
}

// An exception thrown from OnClick comes out of the tick that raised it, here the first one at
// 400. The timer must be stopped by then, or it would keep firing into the same failing handler.
TEST_F(RapidFire, AThrowingClickStopsTheTimerAndPassesOn)
{
    button->OnClick = [](TFcControl*) { throw std::runtime_error("refused"); };
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_THROW(Timer().Advance(400), std::runtime_error);
    EXPECT_FALSE(Timer().Active());
    // The handler is cleared before the release, because the release also clicks and would throw
    // again outside any EXPECT_THROW.
    button->OnClick = nullptr;
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
}

// A scroll style replaces any user glyph with a drawn black arrow: 9 by 6 pointing up or down, 9
// by 9 pointing left or right. No red pixel of the earlier glyph may remain.
TEST_F(RapidFire, ScrollStylesDrawTheirOwnArrowAndClearTheGlyph)
{
    button->SetGlyph(MakeBitmap(16, 16, clRed));
    struct Case {
        TFcScrollStyle style;
        QSize size;
    };
    for (const Case c : {Case{scsUp, {9, 6}}, Case{scsLeft, {9, 9}}, Case{scsDown, {9, 6}}, Case{scsRight, {9, 9}}}) {
        button->SetScrollStyle(c.style);
        EXPECT_EQ(button->Glyph().size(), c.size);
        EXPECT_GT(Count(button->Glyph(), clBlack), 0) << "an arrow is in it";
        EXPECT_EQ(Count(button->Glyph(), clRed), 0);
    }
    // Going back to no scroll style leaves the glyph empty; the user's red glyph is not restored.
    button->SetScrollStyle(scsNone);
    EXPECT_TRUE(button->Glyph().isNull());
}

// The caption is cleared so that the focus rectangle is the only difference between the two
// renders. The point (20, 12) is the middle of the 40 by 24 button, away from that rectangle.
TEST_F(RapidFire, AFocusRectangleOnlyWhenAsked)
{
    button->SetCaption(QString());
    const QImage plain = button->RenderImage();
    button->SetRapidFireStyles(RapidFireBit(rfAllowTimer) | RapidFireBit(rfFocusRect));
    const QImage focused = button->RenderImage();
    EXPECT_NE(plain, focused);
    EXPECT_EQ(plain.pixel(20, 12), focused.pixel(20, 12)) << "the middle is untouched";
}

TEST_F(RapidFire, ScreenReadersSeeAPushButton)
{
    // The ampersand marks an accelerator, and screen readers must get the caption without it.
    button->SetCaption(QStringLiteral("&Zoom in"));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), "Zoom in");
    // The press action may be handed on through the event queue, so the click is counted only
    // after pending events are processed.
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    EXPECT_EQ(clicks.size(), 1u);
}

// ---------------------------------------------------------------- spin pair

// A field that hands the focus straight on to another, as a field does that
// must not be entered yet.
class RefusingField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // The widget that takes the focus as soon as this field gets it. When it is null, the field
    // keeps the focus like a plain QLineEdit.
    QWidget* instead = nullptr;

protected:
    // The base handler runs first, so the field does receive focus for a moment before passing it
    // on. This is the refusal the spin pair has to detect after asking its focus control to take
    // the focus.
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        if (instead)
            instead->setFocus();
    }
};

// A spin pair on the host, with a field to act as its focus control and a second line edit that
// can hold the focus elsewhere. Each part's click event increments its own counter.
struct SpinPair : CalendarFixture {
    TFcSpinButtons* spin = new TFcSpinButtons(&host);
    RefusingField* field = new RefusingField(&host);
    QLineEdit* other = new QLineEdit(&host);
    int ups = 0;
    int downs = 0;

    SpinPair()
    {
        spin->move(100, 10);
        field->setGeometry(10, 10, 80, 22);
        other->setGeometry(10, 40, 80, 22);
        // Both parts take their repeat timers from the fixture, so a held part is driven by
        // Advance just like the single button above.
        spin->SetTimerFactory(Timers());
        spin->OnUpRightClick = [this](TFcSpinButtons*) { ++ups; };
        spin->OnDownLeftClick = [this](TFcSpinButtons*) { ++downs; };
    }
    // A part's rectangle in the pair's coordinates, since each part is a child widget of the pair.
    QRect Part(TFcControlButton* b) { return b->geometry(); }
};

// The parts split the height or width in two and leave the last row free. Vertically, 25 high
// gives (25 - 1) / 2 = 12 per part, at y 0 and 12. Resized to 31 high gives (31 - 1) / 2 = 15, so
// the lower part starts at 15. Horizontally each part is 16 wide and 24 high, with the down-left
// part on the left.
TEST_F(SpinPair, PartsCoverAllButTheLastRowInBothOrientations)
{
    EXPECT_EQ(spin->size(), QSize(16, 25));
    EXPECT_EQ(Part(spin->UpRightButton()), QRect(0, 0, 16, 12));
    EXPECT_EQ(Part(spin->DownLeftButton()), QRect(0, 12, 16, 12));
    spin->SetOrientation(orHorizontal);
    EXPECT_EQ(spin->size(), QSize(32, 25)) << "switching to horizontal doubles the width";
    EXPECT_EQ(Part(spin->DownLeftButton()), QRect(0, 0, 16, 24));
    EXPECT_EQ(Part(spin->UpRightButton()), QRect(16, 0, 16, 24));
    spin->SetOrientation(orVertical);
    EXPECT_EQ(spin->size(), QSize(16, 25));
    ShowHost();
    spin->show();
    spin->resize(20, 31);
    EXPECT_EQ(Part(spin->DownLeftButton()), QRect(0, 15, 20, 15));
}

// On screen the pair shows what PaintTo draws of it: both parts in their
// state and the pair's colour in the row they leave uncovered.
TEST_F(SpinPair, TheWindowShowsThePairAsItPaints)
{
    ShowHost();
    spin->show();
    spin->SetColor(RGB(0, 128, 0));
    TFcControlButton* up = spin->UpRightButton();
    // Grabs the pair's area from the host window and waits until it matches the pair's own
    // RenderImage, since repaints arrive asynchronously. Both images are converted to RGB32, so a
    // difference in pixel format alone cannot fail the comparison.
    const auto shown = [this] {
        const QPoint at = spin->mapTo(&host, QPoint(0, 0));
        return QTest::qWaitFor([&] {
            const QImage screen = host.screen()
                                      ->grabWindow(host.winId(), at.x(), at.y(), spin->width(), spin->height())
                                      .toImage()
                                      .convertToFormat(QImage::Format_RGB32);
            return screen == spin->RenderImage().convertToFormat(QImage::Format_RGB32);
        });
    };
    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"at rest", [] {}},
        {"up held", [&] { QTest::mousePress(up, Qt::LeftButton, {}, up->rect().center()); }},
        {"up let go", [&] { QTest::mouseRelease(up, Qt::LeftButton, {}, up->rect().center()); }},
        {"side by side", [&] { spin->SetOrientation(orHorizontal); }},
        {"flat", [&] { spin->SetFlat(true); }},
        {"disabled", [&] { spin->SetAllEnabled(false); }},
    };
    // The steps build on each other: each checks the screen after its change is added to
    // everything the earlier steps did.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_TRUE(shown());
    }
}

// By default the direction gives the parts up and down arrows. A custom glyph turns a part's arrow
// style off.
TEST_F(SpinPair, DirectionGivesTheArrowsAndDiscardsCustomGlyphs)
{
    EXPECT_EQ(spin->UpRightButton()->Style(), cbsUp);
    EXPECT_EQ(spin->DownLeftButton()->Style(), cbsDown);
    spin->SetUpRightGlyph(MakeBitmap(8, 4, clRed));
    EXPECT_TRUE(spin->UpRightCustom());
    EXPECT_EQ(spin->UpRightButton()->Style(), cbsNone);
    // Changing the direction discards custom glyphs and hands out the new direction's arrows.
    spin->SetDirection(sdLeftRight);
    EXPECT_FALSE(spin->UpRightCustom());
    EXPECT_TRUE(spin->UpRightGlyph().isNull());
    EXPECT_EQ(spin->UpRightButton()->Style(), cbsRight);
    EXPECT_EQ(spin->DownLeftButton()->Style(), cbsLeft);
    spin->SetDownLeftGlyph(MakeBitmap(8, 4, clRed));
    // Setting an empty glyph counts as removing the custom one, so the part gets its direction's
    // arrow back.
    spin->SetDownLeftGlyph(QImage());
    EXPECT_EQ(spin->DownLeftButton()->Style(), cbsLeft) << "no glyph: the arrow again";
}

// Nothing happens before 400. By 600, three repeats have fired (for example at 400, 500 and 600
// with a 100 ms step), and the release adds a fourth click. The other part's event is never
// raised.
TEST_F(SpinPair, AHeldPartRepeatsItsEvent)
{
    ShowHost();
    spin->show();
    const QPoint up = spin->UpRightButton()->rect().center();
    QTest::mousePress(spin->UpRightButton(), Qt::LeftButton, {}, up);
    timers.at(0)->Advance(399);
    EXPECT_EQ(ups, 0);
    timers.at(0)->Advance(201);
    EXPECT_EQ(ups, 3);
    QTest::mouseRelease(spin->UpRightButton(), Qt::LeftButton, {}, up);
    EXPECT_EQ(ups, 4);
    EXPECT_EQ(downs, 0);
}

// Before reacting to a press, a part gives the focus to the pair's focus control. In the first
// half the field accepts, and the click counts.
TEST_F(SpinPair, APressGivesTheFocusControlTheFocusAndARefusalDropsThePress)
{
    ShowHost();
    spin->show();
    field->show();
    other->show();
    field->setFocusPolicy(Qt::StrongFocus);
    spin->SetFocusControl(field);
    FocusOn(other);
    const QPoint down = spin->DownLeftButton()->rect().center();
    QTest::mouseClick(spin->DownLeftButton(), Qt::LeftButton, {}, down);
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(downs, 1);

    // Now the field hands the focus straight back to the other edit. The pair sees that its focus
    // control did not keep the focus and drops the press: there is no down mark, and the release
    // raises no event.
    field->instead = other;
    FocusOn(other);
    QTest::mousePress(spin->DownLeftButton(), Qt::LeftButton, {}, down);
    EXPECT_FALSE(spin->DownLeftButton()->DownMark()) << "the press is dropped";
    QTest::mouseRelease(spin->DownLeftButton(), Qt::LeftButton, {}, down);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(QApplication::focusWidget(), other);
}

// The host is put behind another active window. The press must still spin, and the focus control
// must become the host's focus widget. The application-wide focus stays with the front window,
// which is why host.focusWidget is checked.
TEST_F(SpinPair, APressOnAWindowThatIsNotActiveStillSpins)
{
    ShowHost();
    spin->show();
    field->show();
    field->setFocusPolicy(Qt::StrongFocus);
    spin->SetFocusControl(field);
    QWidget front;
    front.resize(120, 80);
    front.show();
    front.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
    QTest::mouseClick(spin->UpRightButton(), Qt::LeftButton, {}, spin->UpRightButton()->rect().center());
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(host.focusWidget(), field);
}

// With the focus on the pair itself, Up clicks the up-right part and each Down clicks the
// down-left part.
TEST_F(SpinPair, UpAndDownKeysClickTheParts)
{
    ShowHost();
    spin->setFocusPolicy(Qt::StrongFocus);
    spin->show();
    FocusOn(spin);
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClick(spin, Qt::Key_Down);
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(downs, 2);
}

// Each part's accessible name follows the pair's direction: Up and Down, or Right and Left after
// switching to left-right.
TEST_F(SpinPair, EachPartIsAButtonNamedByItsDirection)
{
    const auto names = [&] {
        return QStringList{QAccessible::queryAccessibleInterface(spin->UpRightButton())->text(QAccessible::Name),
                           QAccessible::queryAccessibleInterface(spin->DownLeftButton())->text(QAccessible::Name)};
    };
    EXPECT_EQ(QAccessible::queryAccessibleInterface(spin->UpRightButton())->role(), QAccessible::Button);
    EXPECT_EQ(names(), (QStringList{"Up", "Down"}));
    spin->SetDirection(sdLeftRight);
    EXPECT_EQ(names(), (QStringList{"Right", "Left"}));
}

// Colour, flat style and enabling set on the pair are passed on to both parts.
TEST_F(SpinPair, ColourFlatAndEnablingReachBothParts)
{
    spin->SetColor(clRed);
    spin->SetFlat(true);
    spin->SetAllEnabled(false);
    for (TFcControlButton* b : {spin->UpRightButton(), spin->DownLeftButton()}) {
        EXPECT_EQ(b->Color(), clRed);
        EXPECT_TRUE(b->Flat());
        EXPECT_FALSE(b->isEnabled());
    }
}

}  // namespace
}  // namespace tw::controls
