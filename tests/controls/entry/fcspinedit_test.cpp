/*
 * Exercises TFcSpinEdit and TFcSpinner: typing and pasting gated by AllowKeyEdit, stepping by
 * keys, wheel and buttons within the range, the OnChanging veto and OnButtonClick report, clamping
 * with fixed decimals on leaving, the button pair's size and pixels, and the classic sunken edge.
 * SpinEdit makes focused 80×21 edits on the fixture's host; Spinner makes an 80×18 spinner whose
 * repeat timer comes from SetTimerFactory as a ManualRepeatTimer, so a test drives auto-repeat by
 * calling Tick rather than waiting. Several expectations rest on the defaults these tests show:
 * value 0 and range 0..100.
 */
#include "entryfixture.h"

#include "../edits/pasteways.h"

#include "controls/entry/fcspinedit.h"
#include "controls/foundation/fccolor.h"
#include "controls/foundation/fcimagelist.h"
#include "controls/foundation/fcthemesrv.h"
#include "controls/status/fcstatusbar.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <QWheelEvent>

#include <functional>
#include <map>

namespace tw::controls::testing {
namespace {

struct SpinEdit : EntryFixture {
    TFcSpinEdit* MakeFocused()
    {
        ShowHost();
        auto* edit = Make<TFcSpinEdit>(80, 21);
        FocusOn(edit);
        return edit;
    }
    // Focus moving to a new line edit is what makes the spin edit clamp and reformat; each call
    // adds one widget to the host.
    void LeaveEdit()
    {
        auto* other = new QLineEdit(&host);
        other->show();
        FocusOn(other);
    }
    static void Wheel(QWidget* w, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // An angle delta of (0, delta) with no pixel delta, at local point (5, 5); 120 is one
        // notch, positive scrolls up.
        QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
};

TEST_F(SpinEdit, TypingIsRefusedUnlessKeyEditIsAllowed)
{
    auto* edit = MakeFocused();
    // Without key editing, the 7, Backspace and Delete each beep and leave "5", three beeps in
    // all.
    edit->SetValue(5);
    Type(edit, QStringLiteral("7"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
    EXPECT_EQ(beeps, 3);
    edit->SetAllowKeyEdit(true);
    edit->setCursorPosition(1);
    // With the caret after the 5, the 7 is taken and the 'x' is refused, giving "57" and a fourth
    // beep.
    Type(edit, QStringLiteral("7x"));
    EXPECT_EQ(edit->text(), QStringLiteral("57"));
    EXPECT_EQ(beeps, 4);
}

TEST_F(SpinEdit, KeysAndWheelStepWithinTheRange)
{
    struct Case {
        const char* name;
        std::function<void(TFcSpinEdit*)> act;
        const char* text;
    };
    // Each case starts from 0 in a range of 0..100: a line step is 1, a page step and a Ctrl+wheel
    // notch are 10, eleven page ups stop at Max 100, and button 0 is the up button.
    const Case cases[] = {
        {"up", [](TFcSpinEdit* e) { QTest::keyClick(e, Qt::Key_Up); }, "1"},
        {"down stops at Min", [](TFcSpinEdit* e) { QTest::keyClick(e, Qt::Key_Down); }, "0"},
        {"page up", [](TFcSpinEdit* e) { QTest::keyClick(e, Qt::Key_PageUp); }, "10"},
        {"eleven page ups", [](TFcSpinEdit* e) {
             for (int i = 0; i < 11; ++i)
                 QTest::keyClick(e, Qt::Key_PageUp);
         }, "100"},
        {"wheel", [](TFcSpinEdit* e) { Wheel(e, 120); }, "1"},
        {"ctrl wheel", [](TFcSpinEdit* e) { Wheel(e, 120, Qt::ControlModifier); }, "10"},
        {"up button", [](TFcSpinEdit* e) { QTest::mouseClick(e->GetButton(0), Qt::LeftButton); }, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* edit = MakeFocused();
        edit->SetValue(0);
        c.act(edit);
        EXPECT_EQ(edit->text().toStdString(), c.text);
        delete edit;
    }
}

TEST_F(SpinEdit, ChangingVetoAndButtonClickReport)
{
    auto* edit = MakeFocused();
    edit->SetValue(3);
    bool allow = false;
    std::vector<TSpinButtonType> clicks;
    // The handler writes allow into the flag, so while allow is false every step is vetoed.
    edit->OnChanging = [&](TFcSpinEdit*, bool& a) { a = allow; };
    edit->OnButtonClick = [&](TFcSpinEdit*, TSpinButtonType b) { clicks.push_back(b); };
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), QStringLiteral("3"));
    // A vetoed step leaves the text at "3" and is not reported as a button click either.
    EXPECT_TRUE(clicks.empty());
    allow = true;
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Down);
    // Up then Down are both reported and cancel out, which is why the text is still "3" below.
    EXPECT_EQ(clicks, (std::vector<TSpinButtonType>{sbUp, sbDown}));
    edit->setReadOnly(true);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), QStringLiteral("3"));
    // The read-only Up is refused with one beep, the only beep in this test.
    EXPECT_EQ(beeps, 1);
}

// A spin edit that takes no typing takes no pasted or dropped text either,
// and says so: a drop went in, and Ctrl+V was swallowed without a word. One
// that takes typing takes a paste as typed, in the desk's form.
TEST_F(SpinEdit, APasteIsTypingAndIsRefusedAloudWhereTypingIs)
{
    ShowHost();
    auto* bar = new TFcStatusBar(&host);
    bar->AddPane(400);
    struct Case {
        const char* locale;
        bool allowKeyEdit;
        const char* pasted;
        bool refused;
        const char* shown;  // after leaving
    };
    // Values are shown with one decimal after leaving; "12abc" is refused after the text was
    // emptied, so leaving shows Min as "0.0".
    const Case cases[] = {
        {"en_US", false, "7", true, "5.0"},
        {"en_US", true, "2.5", false, "2.5"},
        {"en_US", true, "12abc", true, "0.0"},  // left empty: the Min
        {"de_DE", true, "2,5", false, "2,5"},
        {"de_DE", true, "2.5", false, "2,5"},
        {"de_DE", false, "2,5", true, "5,0"},
    };
    for (const PasteWay& way : kPasteWays) {
        for (const Case& c : cases) {
            // The menu offers no Paste where the edit takes no typing.
            if (!c.allowKeyEdit && std::string(way.name) == "the menu's Paste")
                continue;
            SCOPED_TRACE(std::string(way.name) + " " + c.locale + " " + c.pasted);
            tw::locale::PinLocale(c.locale);
            auto* edit = MakeFocused();
            // Integers-only and one decimal are set before the value, so 5 is shown as "5.0" or
            // "5,0".
            edit->SetIntegersOnly(false);
            edit->SetDecimals(1);
            edit->SetValue(5);
            edit->SetAllowKeyEdit(c.allowKeyEdit);
            // Ctrl+A then Backspace empty the text, so an accepted paste becomes the whole text.
            if (c.allowKeyEdit) {
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(edit, Qt::Key_Backspace);
            }
            bar->SetPanelText(0, QString());
            beeps = 0;
            way.bring(edit, QString::fromUtf8(c.pasted));
            // One beep and the "Not pasted: " prefix go together: both appear only when the case
            // is refused.
            EXPECT_EQ(beeps, c.refused ? 1 : 0);
            EXPECT_EQ(bar->PanelText(0).startsWith(QStringLiteral("Not pasted: ")), c.refused)
                << bar->PanelText(0).toStdString();
            LeaveEdit();
            EXPECT_EQ(edit->text().toStdString(), c.shown);
            delete edit;
        }
    }
}

TEST_F(SpinEdit, LeavingClampsAndFormatsWithFixedDecimals)
{
    struct Case {
        int decimals;
        bool allowBlank;
        double min, max;
        const char* typed;
        const char* shown;
    };
    // 1.005 with two decimals is shown as "1.01"; Min = Max = 0 imposes no range; an empty or
    // unreadable text becomes Min unless blanks are allowed, when it stays empty.
    const Case cases[] = {
        {2, false, 0, 100, "1.005", "1.01"},
        {0, false, 0, 100, "250", "100"},
        {0, false, 0, 0, "250", "250"},  // Min = Max: no range
        {1, false, 5, 10, "", "5.0"},
        {0, true, 5, 10, "", ""},
        {0, false, 5, 10, "junk", "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* edit = MakeFocused();
        edit->SetIntegersOnly(c.decimals == 0);
        edit->SetMax(c.max);
        edit->SetMin(c.min);
        edit->SetDecimals(c.decimals);
        edit->SetAllowBlank(c.allowBlank);
        edit->setText(QString::fromUtf8(c.typed));
        LeaveEdit();
        EXPECT_EQ(edit->text().toStdString(), c.shown);
        delete edit;
    }
}

TEST_F(SpinEdit, ButtonPairWidthFollowsOrientation)
{
    ShowHost();
    auto* edit = Make<TFcSpinEdit>(80, 21);
    // Vertical, the buttons are stacked in one 17-pixel column; horizontal, they lie side by side,
    // 2 × 17 = 34.
    EXPECT_EQ(edit->Buttons()->width(), 17);
    edit->SetOrientation(orHorizontal);
    EXPECT_EQ(edit->Buttons()->width(), 34);
    edit->SetSpinButtonWidth(-3);
    // A negative width gives a pair 0 pixels wide.
    EXPECT_EQ(edit->Buttons()->width(), 0);
    // The pair sits at the right inside the border, the text stops before it.
    edit->SetOrientation(orVertical);
    edit->SetSpinButtonWidth(17);
    EXPECT_EQ(edit->Buttons()->geometry().left(), 61);  // 80 - 17 - 4, inside the 2-pixel border
    // Right edge 77 = 61 + 17 - 1, the last column before the 2-pixel border on the right of the
    // 80-pixel edit.
    EXPECT_EQ(edit->Buttons()->geometry().right(), 77);
    EXPECT_EQ(edit->textMargins().right(), 2 + 17 + 2);  // the edge, the pair and a gap
}

// The pair draws both of its buttons: what the window shows at each button
// is the button's own picture, at rest, held down by the mouse, let go and
// disabled, so a press repaints the pair under the button.
TEST_F(SpinEdit, TheWindowShowsEachButtonAsItIs)
{
    ShowHost();
    auto* edit = Make<TFcSpinEdit>(80, 21);
    TFcControlButton* up = edit->GetButton(0);
    TFcControlButton* down = edit->GetButton(1);
    // Compared as RGB32 so that alpha does not count, only colour.
    const auto picture = [](TFcControlButton* part) {
        return part->RenderImage().convertToFormat(QImage::Format_RGB32);
    };
    // The window's pixels at the button, once its paints have come through.
    const auto showsItself = [this, &picture](TFcControlButton* part) {
        const QPoint at = part->mapTo(&host, QPoint(0, 0));
        // Polls until the grabbed window pixels match the button's own rendering, so paints still
        // queued after a press or release have time to arrive.
        return QTest::qWaitFor([&] {
            const QImage shown = host.screen()
                                     ->grabWindow(host.winId(), at.x(), at.y(), part->width(), part->height())
                                     .toImage()
                                     .convertToFormat(QImage::Format_RGB32);
            return shown == picture(part);
        });
    };
    const QImage upAtRest = picture(up);
    const QImage downAtRest = picture(down);
    const struct {
        const char* name;
        std::function<void()> act;
        TFcControlButton* changed;  // the button whose picture is no longer the one at rest
    } steps[] = {
        {"at rest", [] {}, nullptr},
        {"up held", [&] { QTest::mousePress(up, Qt::LeftButton, {}, up->rect().center()); }, up},
        {"up let go", [&] { QTest::mouseRelease(up, Qt::LeftButton, {}, up->rect().center()); }, nullptr},
        {"down held", [&] { QTest::mousePress(down, Qt::LeftButton, {}, down->rect().center()); }, down},
        {"down let go", [&] { QTest::mouseRelease(down, Qt::LeftButton, {}, down->rect().center()); }, nullptr},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // Only the held button differs from its rest picture; after release both are back to rest.
        EXPECT_EQ(picture(up) != upAtRest, step.changed == up);
        EXPECT_EQ(picture(down) != downAtRest, step.changed == down);
        EXPECT_TRUE(showsItself(up));
        EXPECT_TRUE(showsItself(down));
    }
    edit->setEnabled(false);
    // Disabling changes the up button's picture, and the window must follow it.
    EXPECT_NE(picture(up), upAtRest);
    EXPECT_TRUE(showsItself(up));
    EXPECT_TRUE(showsItself(down));
}

// Without visual styles the edit draws its own sunken edge, two pixels
// deep: shadow over light at the top and left, highlight and light at the
// bottom and right, each line ending where the next begins.
TEST_F(SpinEdit, TheClassicEdgeIsTwoSunkenRingsPixelForPixel)
{
    ShowHost();
    auto* edit = Make<TFcSpinEdit>(80, 21);
    // Themed drawing draws a different edge, so the pixel list below holds only for the classic
    // look.
    if (ThemeServices()->GetThemesEnabled())
        GTEST_SKIP() << "visual styles draw the edge";
    QImage image(80, 21, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    edit->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const auto rgb = [](TColor c) {
        // TColor keeps red in the low byte, then green, then blue.
        const TColor v = ColorToRGB(c);
        return qRgb(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
    };
    const struct {
        int x0, y0, x1, y1;  // a line, both ends included
        TColor color;
    } lines[] = {
        {0, 0, 78, 0, clBtnShadow},      {0, 0, 0, 19, clBtnShadow},      {0, 20, 79, 20, clBtnHighlight},
        {79, 0, 79, 20, clBtnHighlight}, {1, 1, 77, 1, cl3DDkShadow},     {1, 1, 1, 18, cl3DDkShadow},
        {1, 19, 78, 19, cl3DLight},      {78, 1, 78, 19, cl3DLight},
    };
    // Later lines lie over earlier ones where they cross, as they are drawn.
    std::map<std::pair<int, int>, QRgb> expected;
    // Lines are written in list order, so at a crossing the later line's colour is the one
    // expected.
    for (const auto& l : lines)
        for (int x = l.x0; x <= l.x1; ++x)
            for (int y = l.y0; y <= l.y1; ++y)
                expected[{x, y}] = rgb(l.color);
    for (const auto& [at, color] : expected)
        ASSERT_EQ(image.pixel(at.first, at.second) | 0xFF000000u, color | 0xFF000000u)
            << "at " << at.first << "," << at.second;
    // Nothing else of the two rings is left unpainted.
    EXPECT_EQ(expected.size(), 2u * (80 + 21) - 4 + 2u * (78 + 19) - 4);
}

struct Spinner : EntryFixture {
    TFcSpinner* MakeSpinner()
    {
        ShowHost();
        auto* s = new TFcSpinner(&host);
        s->setGeometry(10, 10, 80, 18);
        // The factory keeps a raw pointer to the timer it last made, so the test can reach the
        // spinner's timer.
        s->SetTimerFactory([this] {
            auto t = std::make_unique<ManualRepeatTimer>();
            timer = t.get();
            return t;
        });
        s->show();
        return s;
    }
    ManualRepeatTimer* timer = nullptr;
    // Plus at x 75 and minus at x 4 fall in the right and left 18-pixel strips of the 80-pixel
    // spinner.
    const QPoint plus{75, 9};
    const QPoint minus{4, 9};
};

TEST_F(Spinner, AClickStepsOnRelease)
{
    auto* s = MakeSpinner();
    QTest::mousePress(s, Qt::LeftButton, {}, plus);
    // A press alone does not step: the value changes on release.
    EXPECT_EQ(s->Value(), 0);
    EXPECT_TRUE(s->Pressed(btPlus));
    QTest::mouseRelease(s, Qt::LeftButton, {}, plus);
    EXPECT_EQ(s->Value(), 1);
    EXPECT_FALSE(s->Pressed(btPlus));
    EXPECT_TRUE(s->hasFocus());
}

TEST_F(Spinner, AHeldButtonRepeatsAndFollowsThePointer)
{
    auto* s = MakeSpinner();
    s->SetValue(50);
    QTest::mousePress(s, Qt::LeftButton, {}, plus);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval, TFcSpinner::kInitialRepeatDelay);
    // The first tick switches the timer from the initial delay to the repeat interval; each tick
    // steps once, 50 to 52 after two.
    timer->Tick();
    EXPECT_EQ(timer->interval, TFcSpinner::kRepeatInterval);
    timer->Tick();
    EXPECT_EQ(s->Value(), 52);
    // Moving onto minus turns the held step around: three ticks from 52 give 49.
    QTest::mouseMove(s, minus);
    timer->Tick();
    timer->Tick();
    timer->Tick();
    EXPECT_EQ(s->Value(), 49);
    QTest::mouseRelease(s, Qt::LeftButton, {}, minus);  // one more step
    EXPECT_EQ(s->Value(), 48);
    EXPECT_FALSE(timer->active);
}

TEST_F(Spinner, HandCursorOverTheButtonsOnly)
{
    auto* s = MakeSpinner();
    QTest::mouseMove(s, plus);
    EXPECT_EQ(s->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(s, QPoint(40, 9));
    EXPECT_EQ(s->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Spinner, KeysWheelAndTabOnEnter)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int value;
    };
    // Up, Right and keypad plus step by +1, their counterparts by -1, and the page keys by 10, all
    // starting from 50.
    const Case cases[] = {
        {Qt::Key_Up, {}, 51}, {Qt::Key_Right, {}, 51}, {Qt::Key_Plus, Qt::KeypadModifier, 51},
        {Qt::Key_Down, {}, 49}, {Qt::Key_Left, {}, 49}, {Qt::Key_Minus, Qt::KeypadModifier, 49},
        {Qt::Key_PageUp, {}, 60}, {Qt::Key_PageDown, {}, 40},
    };
    auto* s = MakeSpinner();
    FocusOn(s);
    for (const auto& c : cases) {
        s->SetValue(50);
        QTest::keyClick(s, c.key, c.mods);
        EXPECT_EQ(s->Value(), c.value) << c.key;
    }
    s->SetValue(50);
    // A Ctrl+wheel notch down steps by 10, 50 to 40.
    SpinEdit::Wheel(s, -120, Qt::ControlModifier);
    EXPECT_EQ(s->Value(), 40);
    auto* next = new QLineEdit(&host);
    next->show();
    s->SetTabOnEnter(true);
    QTest::keyClick(s, Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus());
}

TEST_F(Spinner, MaxBelowTheValueClampsAtOnceThroughTheEvents)
{
    auto* s = MakeSpinner();
    s->SetValue(80);
    std::vector<int> asked;
    int changes = 0;
    // The handler leaves the flag as it is, which lets the clamping change through.
    s->OnChanging = [&](TFcSpinner*, int v, bool&) { asked.push_back(v); };
    s->OnChange = [&](TFcSpinner*) { ++changes; };
    s->SetMax(30);
    EXPECT_EQ(s->Value(), 30);
    EXPECT_EQ(asked, std::vector<int>{30});
    EXPECT_EQ(changes, 1);
}

TEST_F(Spinner, ImagesWidenTheButtons)
{
    auto* s = MakeSpinner();
    TFcImageList images(24, 24);
    s->SetImages(&images);
    // With 24-pixel images the button width and the spinner height both become 28.
    EXPECT_EQ(s->ButtonWidth(), 28);
    EXPECT_EQ(s->height(), 28);
}

}  // namespace
}  // namespace tw::controls::testing
