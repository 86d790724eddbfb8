// The control button: repeated clicks on a test clock, the faces of its
// styles with visual styles off, and its element states with them on.

#include "buttonfixture.h"

#include "controls/buttons/fccontrolbutton.h"

#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace tw::controls {
namespace {

using namespace testing;

// A repeat timer on a clock the test moves by hand.
class ManualTimer : public TFcRepeatTimer {
public:
    // The timer reads and moves the clock it points to, which belongs to the fixture and must
    // outlive it.
    explicit ManualTimer(qint64* clock)
        : clock_(clock)
    {
    }
    // The first tick falls one interval after the current clock time. The same interval is the gap
    // between later ticks until SetInterval changes it.
    void Start(int interval) override
    {
        interval_ = interval;
        due_ = *clock_ + interval;
        active_ = true;
    }
    // Only gaps after the tick already due change; due_ is left as it was.
    void SetInterval(int interval) override { interval_ = interval; }
    void Stop() override { active_ = false; }
    bool Active() const override { return active_; }
    // Moves the clock on, ticking whenever a tick falls due.
    void Advance(qint64 ms)
    {
        const qint64 until = *clock_ + ms;
        // The loop checks active_ again after each tick, so a Stop from inside OnTick ends the
        // ticking. Example: with Start(400) at clock 0 and the interval set to 100 during the
        // first tick, Advance(1000) ticks at 400, 500, … 1000, seven ticks in all.
        while (active_ && due_ <= until) {
            *clock_ = due_;
            OnTick();
            // due_ is computed after OnTick, so an interval changed by the tick already applies to
            // the next one.
            due_ = *clock_ + interval_;
        }
        *clock_ = until;
    }

private:
    qint64* clock_;
    int interval_ = 0;
    qint64 due_ = 0;
    bool active_ = false;
};

struct ControlButton : ButtonFixture {
    qint64 clock = 0;
    ManualTimer* timer = nullptr;
    // The host parents and owns the button; tests never delete it.
    TFcControlButton* button = new TFcControlButton(&host);
    std::vector<qint64> clicks;

    ControlButton()
    {
        button->move(10, 10);
        button->SetRepeatClicks(true);
        // The button asks the factory for a timer when it needs one and owns it through the
        // unique_ptr. The fixture keeps only a raw pointer to the latest timer, which stays null
        // until the first press.
        button->TimerFactory = [this] {
            auto made = std::make_unique<ManualTimer>(&clock);
            timer = made.get();
            return made;
        };
        // Each click records the clock time at which it fired, so tests compare whole repeat
        // schedules.
        button->OnClick = [this](TFcControl*) { clicks.push_back(clock); };
        ShowHost();
    }
};

TEST_F(ControlButton, AHeldButtonRepeatsAfterTheInitialDelayAndClicksOnRelease)
{
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_NE(timer, nullptr);
    timer->Advance(1000);
    // With the default delays, the first repeat comes at 400 ms and the rest follow every 100 ms,
    // giving seven clicks by 1000 ms.
    EXPECT_EQ(clicks, (std::vector<qint64>{400, 500, 600, 700, 800, 900, 1000}));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    // Releasing over the button adds one last click, the eighth, stops the timer, and clears the
    // down mark.
    EXPECT_EQ(clicks.size(), 8u);
    EXPECT_FALSE(timer->Active());
    EXPECT_FALSE(button->DownMark());
}

TEST_F(ControlButton, MovingOffKeepsRepeatingAndAReleaseOutsideGivesNoLastClick)
{
    // With these delays, Advance(300) ticks at 200, 250 and 300.
    button->SetInitialDelay(200);
    button->SetDelay(50);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    // The pointer leaves the button, but the timer keeps clicking. Only the release position
    // decides the final click.
    QTest::mouseMove(button, QPoint(40, 40));
    timer->Advance(300);
    EXPECT_EQ(clicks, (std::vector<qint64>{200, 250, 300}));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(ControlButton, ARightPressStartsTheTimerButNeverClicks)
{
    // A right press starts the timer like a left one, but its ticks and its release never call
    // OnClick.
    QTest::mousePress(button, Qt::RightButton, {}, QPoint(5, 5));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->Active());
    timer->Advance(1000);
    QTest::mouseRelease(button, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(timer->Active());
    // Without RepeatClicks a press clicks once, on release.
    button->SetRepeatClicks(false);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ControlButton, ItTakesNoFocus)
{
    auto* other = new TFcBitBtn(&host);
    other->move(100, 10);
    other->show();
    FocusOn(other);
    // Clicking the control button must leave the focus on the other button.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(QApplication::focusWidget(), other);
}

struct ControlButtonPaint : ButtonFixture {
    // Every face is 9 by 9, so each expected row has nine characters, one per pixel.
    TFcControlButton* Make(TFcControlButtonStyle style)
    {
        auto* b = new TFcControlButton(&host);
        b->SetStyle(style);
        b->resize(9, 9);
        return b;
    }
    // The button as a test holds it down, without a mouse.
    static void HoldDown(TFcControlButton* b)
    {
        // The press event is sent straight to the button and no release follows, so the button
        // stays down while it is painted.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b, &press);
    }
};

TEST_F(ControlButtonPaint, FacesInTheClassicLook)
{
    // The classic legend is extended with 'r' for red, the colour some cases give the button.
    auto legend = Classic();
    legend['r'] = RGB(255, 0, 0);
    legend['.'] = RGB(0, 160, 0);
    struct Case {
        const char* name;
        std::function<void(TFcControlButton*)> setup;
        Rows expected;
    };
    const Case cases[] = {
        {"up", [](TFcControlButton*) {},
         {"WWWWWWWWK", "WFFFFFFSK", "WFFFFFFSK", "WFFFFFFSK", "WFFFFFFSK", "WFFFFFFSK", "WFFFFFFSK",
          "WSSSSSSSK",
          "KKKKKKKKK"}},
        // A colour of its own still fills the face with the button face.
        {"coloured", [](TFcControlButton* b) { b->SetColor(RGB(255, 0, 0)); },
         {"WWWWWWWWK", "WFFFFFFSK", "WFFFFFFSK", "WFFFFFFSK", "WFFFFFFSK", "WFFFFFFSK", "WFFFFFFSK",
          "WSSSSSSSK",
          "KKKKKKKKK"}},
        {"down", [](TFcControlButton* b) { HoldDown(b); },
         {"SSSSSSSSS", "SFFFFFFFS", "SFFFFFFFS", "SFFFFFFFS", "SFFFFFFFS", "SFFFFFFFS", "SFFFFFFFS",
          "SFFFFFFFS",
          "SSSSSSSSS"}},
        // Flat and not hot: only its own colour.
        {"flat", [](TFcControlButton* b) {
             b->SetFlat(true);
             b->SetColor(RGB(255, 0, 0));
         },
         {"rrrrrrrrr", "rrrrrrrrr", "rrrrrrrrr", "rrrrrrrrr", "rrrrrrrrr", "rrrrrrrrr", "rrrrrrrrr",
          "rrrrrrrrr",
          "rrrrrrrrr"}},
        {"flat and hot", [](TFcControlButton* b) {
             b->SetFlat(true);
             b->SetColor(RGB(255, 0, 0));
             Enter(b);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh button with no arrow style and deletes it afterwards, so no setup
        // carries over into the next case.
        TFcControlButton* b = Make(cbsNone);
        c.setup(b);
        const Rows art = Art(b->RenderImage(), legend);
        // The hot flat case has no full picture. Only its top row and its middle row are checked.
        if (c.expected.empty()) {
            // The popup frame round a face of its own colour.
            EXPECT_EQ(art.front(), "WWWWWWWWS");
            EXPECT_EQ(art[4], "WrrrrrrrS");
        } else {
            EXPECT_EQ(art, c.expected);
        }
        delete b;
    }
}

// The kept picture: after each change a button can go through, Picture()
// is what RenderImage() draws then, never the picture from before it.
TEST_F(ControlButtonPaint, TheKeptPictureFollowsEveryChange)
{
    TFcControlButton* b = Make(cbsUp);
    b->resize(17, 10);
    QImage glyph(8, 4, QImage::Format_RGB32);
    glyph.fill(qRgb(255, 0, 0));
    // One pixel differs from the rest of the glyph, so how the glyph is cut and placed shows in
    // the picture.
    glyph.setPixel(6, 1, qRgb(0, 0, 255));
    const SystemColorTable saved = CurrentSystemColors();
    SystemColorTable other = saved;
    // The four button colours get values derived from their index, so each differs from the saved
    // table and the face must be redrawn.
    for (const int index : {COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT})
        other[index] = RGB(0, 0, 40 * index);
    const auto release = [](TFcControlButton* button) {
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(button, &up);
    };
    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"held down", [&] { HoldDown(b); }},
        {"let go", [&] { release(b); }},
        {"system colours", [&] { SetSystemColors(other); }},
        {"flat", [&] { b->SetFlat(true); }},
        {"hot", [&] { Enter(b); }},
        {"no longer hot", [&] { Leave(b); }},
        {"coloured", [&] { b->SetColor(RGB(255, 0, 0)); }},
        {"disabled", [&] { b->setEnabled(false); }},
        {"enabled", [&] { b->setEnabled(true); }},
        {"pointing down", [&] { b->SetStyle(cbsDown); }},
        {"a glyph", [&] {
             b->SetStyle(cbsNone);
             b->SetFlat(false);
             b->SetGlyph(glyph);
         }},
        {"one glyph cell", [&] { b->SetNumGlyphs(1); }},
        {"resized", [&] { b->resize(17, 14); }},
    };
    // For each step the picture from before must differ from a fresh render, which shows the step
    // changes the look. Picture() must then equal that render, which shows the kept picture was
    // refreshed.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const QImage before = b->Picture();
        step.change();
        EXPECT_NE(b->RenderImage(), before);
        EXPECT_EQ(b->Picture(), b->RenderImage());
    }
    // A failed EXPECT does not leave the test, so the saved colours are always put back for later
    // tests.
    SetSystemColors(saved);
}

TEST_F(ControlButtonPaint, AGlyphSitsCentredAndMovesWhenDown)
{
    QImage glyph(4, 4, QImage::Format_RGB32);
    glyph.fill(qRgb(255, 0, 0));
    glyph.setPixel(0, 3, qRgb(128, 128, 0));
    TFcControlButton* b = Make(cbsNone);
    b->resize(17, 21);
    b->SetGlyph(glyph);
    const QRect up = Extent(b->RenderImage(), RGB(255, 0, 0));
    // The face inside the border (2 pixels), less one more, and the 4 by 4 centred.
    EXPECT_EQ(up, QRect(6, 8, 4, 4));
    HoldDown(b);
    // Held down, the glyph shifts one pixel right and one pixel down.
    EXPECT_EQ(Extent(b->RenderImage(), RGB(255, 0, 0)), up.translated(1, 1));
}

TEST_F(ControlButtonPaint, ArrowsPointTheirWayAndGreyOutWhenDisabled)
{
    struct Case {
        TFcControlButtonStyle style;
        const char* name;
    };
    const Case cases[] = {{cbsUp, "up"}, {cbsDown, "down"}, {cbsLeft, "left"}, {cbsRight, "right"},
                          {cbsDropDown, "drop-down"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFcControlButton* b = Make(c.style);
        b->resize(17, 21);
        const QImage image = b->RenderImage();
        // The arrow is measured only inside the 2-pixel border, in the 13 by 17 face, because the
        // border can hold text-coloured pixels. translated(2, 2) maps the result back to
        // whole-image coordinates.
        const QRect arrow = Extent(image.copy(2, 2, 13, 17), clBtnText);
        ASSERT_FALSE(arrow.isEmpty());
        // Down arrows are widest at the top, up arrows at the bottom, and so on.
        const QImage cut = image.copy(arrow.translated(2, 2));
        const bool sideways = c.style == cbsLeft || c.style == cbsRight;
        // For a sideways arrow the first and last columns are compared; for the others, the first
        // and last rows.
        const int first = sideways ? Count(cut, clBtnText, {0, 0, 1, cut.height()})
                                   : Count(cut, clBtnText, {0, 0, cut.width(), 1});
        const int last = sideways ? Count(cut, clBtnText, {cut.width() - 1, 0, 1, cut.height()})
                                  : Count(cut, clBtnText, {0, cut.height() - 1, cut.width(), 1});
        if (c.style == cbsUp || c.style == cbsLeft)
            EXPECT_LT(first, last);
        else
            EXPECT_GT(first, last);
        b->setEnabled(false);
        // A disabled arrow leaves no pixel of the text colour in the face.
        EXPECT_EQ(Count(b->RenderImage(), clBtnText, {2, 2, 13, 17}), 0);
        delete b;
    }
}

// Records which style elements the faces draw while visual styles are on.
class ElementStyle : public QProxyStyle {
public:
    ElementStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // Primitive elements are stored as is, control elements plus 1000 and complex controls
        // plus 2000, so one list tells the three kinds apart. The list is mutable because the draw
        // methods are const.
        calls.emplace_back(int(element), option->state);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        calls.emplace_back(1000 + int(element), option->state);
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        calls.emplace_back(2000 + int(control), option->state);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    mutable std::vector<std::pair<int, QStyle::State>> calls;
};

TEST_F(ControlButtonPaint, StyledFacesDrawTheirElementInTheButtonsState)
{
    ElementStyle style;
    // The recording style is installed for the faces with visual styles on. Both settings are
    // undone at the end of the test.
    ThemeServices()->SetStyle(&style);
    SetVisualStylesEnabled(true);
    using S = QStyle;
    struct Case {
        const char* name;
        TFcControlButtonStyle buttonStyle;
        std::function<void(TFcControlButton*)> setup;
        int element;
        S::State present;
        S::State absent;
    };
    const Case cases[] = {
        {"spin up", cbsUp, [](TFcControlButton*) {}, S::PE_PanelButtonBevel, S::State_Enabled,
         S::State_Sunken},
        {"spin down pressed", cbsDown, [](TFcControlButton* b) { HoldDown(b); }, S::PE_PanelButtonBevel,
         S::State_Sunken, S::State_None},
        {"drop-down hot", cbsDropDown, [](TFcControlButton* b) { Enter(b); }, 2000 + S::CC_ComboBox,
         S::State_MouseOver, S::State_Sunken},
        {"drop-down disabled", cbsDropDown, [](TFcControlButton* b) { b->setEnabled(false); },
         2000 + S::CC_ComboBox, S::State_None, S::State_Enabled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFcControlButton* b = Make(c.buttonStyle);
        b->resize(17, 21);
        c.setup(b);
        // The list is cleared after the setup, so only calls from this one render are checked.
        style.calls.clear();
        b->RenderImage();
        ASSERT_FALSE(style.calls.empty());
        EXPECT_EQ(style.calls.front().first, c.element);
        // Every bit in present must be set and no bit in absent. For the disabled drop-down,
        // present is State_None, so only the missing State_Enabled is tested.
        EXPECT_EQ(style.calls.front().second & c.present, c.present);
        EXPECT_EQ(style.calls.front().second & c.absent, S::State_None);
        delete b;
    }
    // A flat button that is not hot draws no element, only its colour.
    TFcControlButton* flat = Make(cbsUp);
    flat->SetFlat(true);
    style.calls.clear();
    flat->RenderImage();
    for (const auto& call : style.calls)
        EXPECT_NE(call.first, int(S::PE_PanelButtonBevel));
    SetVisualStylesEnabled(false);
    ThemeServices()->SetStyle(nullptr);
}

}  // namespace
}  // namespace tw::controls
