// The visual-style mapping, checked with a style that records what it is
// asked to draw, and the run-time switch between the two drawing paths.

#include "drawfixture.h"
#include "groupframe.h"

#include "controls/foundation/fccommon.h"
#include "controls/foundation/fcimagelist.h"

#include <QGroupBox>
#include <QLinearGradient>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <cstring>
#include <map>
#include <memory>
#include <tuple>

namespace tw::controls {
namespace {

using testing::DrawFixture;

// One recorded style request: which of the three drawing entry points was hit, the element enum
// cast to int so that primitives, controls and complex controls share one field, and the option's
// state flags at that moment.
struct Call {
    char kind;  // 'P' primitive, 'C' control, 'X' complex control
    int element;
    QStyle::State state;
};

// A proxy over Fusion that appends a Call for every primitive, control and complex control it is
// asked to draw and then forwards the request, so a test can check both what the mapping asked for
// and that pixels still appear.
class RecordingStyle : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the base style it is given, so the Fusion instance created
    // here lives and dies with this proxy.
    RecordingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* o, QPainter* p,
                       const QWidget* w) const override
    {
        // The call is recorded before it is forwarded, so calls keep the order the mapping issued
        // them; the spin-arrow check relies on the bevel landing at index 0 and the arrow at index
        // 1.
        calls.push_back({'P', static_cast<int>(pe), o->state});
        QProxyStyle::drawPrimitive(pe, o, p, w);
    }
    void drawControl(ControlElement ce, const QStyleOption* o, QPainter* p, const QWidget* w) const override
    {
        calls.push_back({'C', static_cast<int>(ce), o->state});
        // Only the push-button bevel's option is read for the DefaultButton feature. The flag is
        // overwritten on every bevel drawn, so it reflects the last bevel, and a test must read it
        // straight after drawing.
        if (ce == CE_PushButtonBevel)
            defaulted =
                qstyleoption_cast<const QStyleOptionButton*>(o)->features & QStyleOptionButton::DefaultButton;
        QProxyStyle::drawControl(ce, o, p, w);
    }
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* o, QPainter* p,
                            const QWidget* w) const override
    {
        calls.push_back({'X', static_cast<int>(cc), o->state});
        QProxyStyle::drawComplexControl(cc, o, p, w);
    }
    // Both fields are mutable because the QStyle draw overrides are const.
    mutable std::vector<Call> calls;
    mutable bool defaulted = false;
};

// Installs the recording style before turning visual styles on, so the first themed draw already
// reaches it, then makes a 40x30 canvas. The destructor undoes the two steps in reverse order.
struct Styles : DrawFixture {
    Styles()
    {
        ThemeServices()->SetStyle(&style);
        SetVisualStylesEnabled(true);
        Make(40, 30);
    }
    ~Styles() override
    {
        SetVisualStylesEnabled(false);
        ThemeServices()->SetStyle(nullptr);
    }
    // The first call the element made.
    Call First(const TThemedElementDetails& details)
    {
        // Cleared first so that front() is this element's first call and not one left over from an
        // earlier case.
        style.calls.clear();
        EXPECT_TRUE(ThemeServices()->DrawElement(*canvas, details, {0, 0, 40, 30}));
        EXPECT_FALSE(style.calls.empty());
        // A default Call comes back when nothing was recorded, so the test fails on the
        // expectations rather than reading front() of an empty vector.
        return style.calls.empty() ? Call{} : style.calls.front();
    }
    RecordingStyle style;
};

TEST_F(Styles, ElementsBecomeTheMatchingStyleCalls)
{
    using S = QStyle;
    // Every flag in present must be set and every flag in absent must be clear. State_None in
    // present masks to zero and so always passes; State_None in absent skips the check altogether.
    struct Case {
        TThemedElementDetails details;
        char kind;
        int element;
        S::State present;
        S::State absent;
    };
    const Case cases[] = {
        {GetElementDetails(tbPushButtonNormal), 'C', S::CE_PushButtonBevel, S::State_Enabled,
         S::State_Sunken},
        {GetElementDetails(tbPushButtonHot), 'C', S::CE_PushButtonBevel, S::State_MouseOver, S::State_Sunken},
        {GetElementDetails(tbPushButtonPressed), 'C', S::CE_PushButtonBevel, S::State_Sunken, S::State_None},
        {GetElementDetails(tbPushButtonDisabled), 'C', S::CE_PushButtonBevel, S::State_None,
         S::State_Enabled},
        {GetElementDetails(tbRadioButtonCheckedHot), 'P', S::PE_IndicatorRadioButton,
         S::State_On | S::State_MouseOver, S::State_Off},
        {GetElementDetails(tbRadioButtonUncheckedDisabled), 'P', S::PE_IndicatorRadioButton, S::State_Off,
         S::State_Enabled},
        {GetElementDetails(tbCheckBoxMixedNormal), 'P', S::PE_IndicatorCheckBox, S::State_NoChange,
         S::State_On},
        {GetElementDetails(tbCheckBoxCheckedPressed), 'P', S::PE_IndicatorCheckBox,
         S::State_On | S::State_Sunken, S::State_Off},
        {GetElementDetails(tbGroupBoxNormal), 'P', S::PE_FrameGroupBox, S::State_Enabled, S::State_None},
        {GetElementDetails(tbGroupBoxDisabled), 'P', S::PE_FrameGroupBox, S::State_None, S::State_Enabled},
        {GetElementDetails(tcDropDownButtonPressed), 'X', S::CC_ComboBox, S::State_Sunken, S::State_None},
        {GetElementDetails(teEditTextFocused), 'P', S::PE_PanelLineEdit, S::State_HasFocus, S::State_None},
        {GetElementDetails(teEditTextReadOnly), 'P', S::PE_PanelLineEdit, S::State_ReadOnly, S::State_None},
        {GetElementDetails(tpBar), 'C', S::CE_ProgressBarGroove, S::State_Horizontal, S::State_None},
        {GetElementDetails(tpChunkVert), 'C', S::CE_ProgressBarContents, S::State_Enabled,
         S::State_Horizontal},
        {GetElementDetails(ttbButtonChecked), 'P', S::PE_PanelButtonTool, S::State_On, S::State_None},
        {GetElementDetails(ttbButtonHot), 'P', S::PE_PanelButtonTool, S::State_MouseOver, S::State_On},
        {GetElementDetails(ttbSeparatorNormal), 'P', S::PE_IndicatorToolBarSeparator, S::State_Horizontal,
         S::State_None},
        {GetElementDetails(tsUpNormal), 'P', S::PE_PanelButtonBevel, S::State_Enabled, S::State_Sunken},
        {GetElementDetails(tsPane), 'P', S::PE_FrameStatusBarItem, S::State_Enabled, S::State_None},
        {GetElementDetails(tsGripper), 'C', S::CE_SizeGrip, S::State_Enabled, S::State_None},
        {GetElementDetails(twSmallCloseButtonHot), 'P', S::PE_IndicatorTabClose, S::State_MouseOver,
         S::State_None},
        {GetElementDetails(ttTabItemSelected), 'C', S::CE_TabBarTabShape, S::State_Selected, S::State_None},
        {GetElementDetails(ttPane), 'P', S::PE_FrameTabWidget, S::State_Enabled, S::State_None},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Each case goes through First, which also expects DrawElement to report success.
        const Call call = First(c.details);
        EXPECT_EQ(call.kind, c.kind) << "case " << i;
        EXPECT_EQ(call.element, c.element) << "case " << i;
        // Masking checks only a subset. For tbRadioButtonCheckedHot, present is On|MouseOver, so
        // both bits must be set, while extra bits such as Enabled are allowed.
        EXPECT_EQ(call.state & c.present, c.present) << "case " << i;
        if (c.absent != S::State_None) {
            EXPECT_EQ(call.state & c.absent, S::State_None) << "case " << i;
        }
    }
    // The spin arrows follow the bevel.
    First(GetElementDetails(tsDownNormal));
    // ASSERT rather than EXPECT, so the test stops before indexing calls[1] when fewer than two
    // calls were made.
    ASSERT_EQ(style.calls.size() >= 2, true);
    EXPECT_EQ(style.calls[1].element, QStyle::PE_IndicatorSpinDown);
    // The defaulted button is told apart by the option's DefaultButton feature, not by any state
    // flag, hence the separate check through the style's latch.
    First(GetElementDetails(tbPushButtonDefaulted));
    EXPECT_TRUE(style.defaulted);
    // An element class without a mapping draws nothing and says so.
    style.calls.clear();
    // The calls are cleared by hand here because First would expect DrawElement to succeed.
    EXPECT_FALSE(ThemeServices()->DrawElement(*canvas, GetElementDetails(tspUserPane), {0, 0, 10, 10}));
    EXPECT_TRUE(style.calls.empty());
}

TEST_F(Styles, HandlesOpenOncePerClassWhileStylesAreOn)
{
    TThemeServices* services = ThemeServices();
    EXPECT_TRUE(services->GetThemesEnabled());
    // The count is taken first so that opening teTab may cost at most one open. LE rather than EQ
    // allows for a handle already opened by earlier drawing.
    const int opened = services->ThemeOpenCount();
    const int handle = services->GetTheme(teTab);
    EXPECT_NE(handle, 0);
    // A second request for the same class returns the same handle rather than opening another.
    EXPECT_EQ(services->GetTheme(teTab), handle);
    EXPECT_LE(services->ThemeOpenCount(), opened + 1);
    // With styles off, GetThemesEnabled reports false and GetTheme hands out 0. The fixture's
    // destructor turns them off again, which this test must tolerate.
    SetVisualStylesEnabled(false);
    EXPECT_FALSE(services->GetThemesEnabled());
    EXPECT_EQ(services->GetTheme(teTab), 0);
}

TEST_F(Styles, SwitchingStylesOffChangesTheDrawingPath)
{
    const TColor bar = RGB(0, 200, 0), back = RGB(0, 40, 0);
    style.calls.clear();
    // With styles on, the first request made is for the progress-bar contents control.
    DrawLEDBar(*canvas, {0, 0, 40, 30}, orHorizontal, bar, back, 4, 50, true);
    ASSERT_FALSE(style.calls.empty());
    EXPECT_EQ(style.calls.front().element, QStyle::CE_ProgressBarContents);
    // (30, 15) lies in the right-hand part of the 40-pixel bar; any colour other than back there
    // shows the style painted the area.
    EXPECT_NE(At(30, 15), back);  // the style drew, not the classic segments

    SetVisualStylesEnabled(false);
    style.calls.clear();
    // The same call with styles off must not touch the style at all.
    DrawLEDBar(*canvas, {0, 0, 40, 30}, orHorizontal, bar, back, 4, 50, true);
    EXPECT_TRUE(style.calls.empty());
    // With styles off, the left pixel takes the bar colour and the right one keeps the background,
    // so the classic path fills only from the left.
    EXPECT_EQ(At(5, 15), bar);
    EXPECT_EQ(At(30, 15), back);
}

TEST_F(Styles, VerticalThemedChunksGrowFromTheBottom)
{
    // The canvas is whitened first so that any pixel the style leaves alone reads clWhite.
    canvas->Brush.Color = clWhite;
    canvas->FillRect({0, 0, 40, 30});
    // The bar is 12 by 30. The test expects the upper half left white and something painted in the
    // lower half for this value of 50.
    DrawLEDBar(*canvas, {0, 0, 12, 30}, orVertical, clBlack, clWhite, 4, 50, true);
    // Inside the 1-pixel inset, only the lower half was painted by the style.
    EXPECT_EQ(At(6, 5), clWhite);
    // Rows 16 to 28 are scanned, and any one non-white pixel is enough, since the style's chunk
    // need not be a solid fill.
    bool lowerPainted = false;
    for (int y = 16; y < 29; ++y)
        lowerPainted |= At(6, y) != clWhite;
    EXPECT_TRUE(lowerPainted);
}

TEST_F(Styles, SystemColoursThroughThePalette)
{
    TThemeServices* services = ThemeServices();
    const TThemedElementDetails details = GetElementDetails(tbPushButtonNormal);
    // A plain RGB value passes through unchanged, even with element details given.
    EXPECT_EQ(services->ColorToRGB(RGB(1, 2, 3), &details), RGB(1, 2, 3));
    EXPECT_EQ(services->ColorToRGB(clBtnFace), clBtnFace);  // no details: unchanged
    const QColor button = QApplication::palette().color(QPalette::Button);
    // With details given, clBtnFace resolves to the application palette's Button colour.
    EXPECT_EQ(services->ColorToRGB(clBtnFace, &details), RGB(button.red(), button.green(), button.blue()));
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(10, 20, 30));
    palette.setColor(QPalette::Mid, QColor(40, 50, 60));
    // Button is expected to land in clBtnFace and Mid in clBtnShadow, read back through the free
    // ColorToRGB.
    FillSystemColorsFromPalette(palette);
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(10, 20, 30));
    EXPECT_EQ(ColorToRGB(clBtnShadow), RGB(40, 50, 60));
    // The classic colours are restored so that later tests see the defaults.
    SetSystemColors(ClassicSystemColors());
}

TEST_F(Styles, StyleChangeIsAThemeChange)
{
    int changes = 0;
    // The handler captures changes by reference, so it is cleared below before changes goes out of
    // scope.
    ThemeServices()->OnThemeChange = [&](TThemeServices*) { ++changes; };
    QApplication::setPalette(QApplication::palette());
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    QApplication::setPalette(palette);
    // Processing events lets any posted change notification arrive before the count is checked;
    // only at least one change is required.
    QCoreApplication::processEvents();
    EXPECT_GE(changes, 1);
    ThemeServices()->OnThemeChange = nullptr;
    // Restores a default palette for later tests.
    QApplication::setPalette(QPalette());
}

TEST_F(Styles, ThemeChangeWhileStylesAreOffOnlyRereadsTheFlags)
{
    TThemeServices* services = ThemeServices();
    // Opens a teButton handle while styles are still on.
    services->GetTheme(teButton);
    SetVisualStylesEnabled(false);
    // The count is taken after switching off, so the palette change below must open nothing.
    const int opened = services->ThemeOpenCount();
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Button, QColor(4, 5, 6));
    QApplication::setPalette(palette);
    QCoreApplication::processEvents();
    EXPECT_FALSE(services->GetThemesEnabled());
    EXPECT_EQ(services->GetTheme(teButton), 0);
    EXPECT_EQ(services->ThemeOpenCount(), opened);
    SetVisualStylesEnabled(true);
    EXPECT_NE(services->GetTheme(teButton), 0);  // opened anew after the change
    // Turning styles back on opens exactly one new handle for teButton.
    EXPECT_EQ(services->ThemeOpenCount(), opened + 1);
    QApplication::setPalette(QPalette());
}

TEST_F(Styles, EdgesIconsAndParentBackground)
{
    TThemeServices* services = ThemeServices();
    const TThemedElementDetails button = GetElementDetails(tbPushButtonNormal);
    // A fresh 6x6 canvas; pixels not drawn read testing::kBack, as the checks below rely on.
    Make(6, 6);
    TRect content;
    services->DrawEdge(*canvas, button, {0, 0, 6, 6}, EDGE_SUNKEN, BF_RECT | BF_ADJUST, &content);
    // A sunken edge is two pixels thick, so BF_ADJUST shrinks {0,0,6,6} by 2 on each side to
    // {2,2,4,4}: the outer ring is shadow, the inner dark shadow.
    EXPECT_EQ(content, (TRect{2, 2, 4, 4}));
    EXPECT_EQ(At(0, 0), ColorToRGB(clBtnShadow));
    EXPECT_EQ(At(1, 1), ColorToRGB(cl3DDkShadow));
    Make(6, 6);
    // An etched edge on the left only: column 0 is shadow, column 1 highlight, and column 3 is
    // left untouched.
    services->DrawEdge(*canvas, button, {0, 0, 6, 6}, EDGE_ETCHED, BF_LEFT, &content);
    EXPECT_EQ(content, (TRect{0, 0, 6, 6}));  // no BF_ADJUST: the rectangle itself
    EXPECT_EQ(At(0, 3), ColorToRGB(clBtnShadow));
    EXPECT_EQ(At(1, 3), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(At(3, 3), testing::kBack);

    // A 2x2 list holding one bitmap of RGB(9,9,9); with white as the mask colour, none of its
    // pixels are masked out.
    TFcImageList images(2, 2);
    images.AddMasked(MakeBitmap(2, 2, RGB(9, 9, 9)), clWhite);
    Make(6, 6);
    // In the 6x6 rectangle the 2x2 image lands on (2,2)-(3,3), i.e. centred by (6-2)/2 = 2, so
    // (1,1) stays background.
    services->DrawIcon(*canvas, button, {0, 0, 6, 6}, images, 0);
    services->DrawIcon(*canvas, button, {0, 0, 6, 6}, images, 5);  // no such image: nothing
    EXPECT_EQ(At(2, 2), RGB(9, 9, 9));
    EXPECT_EQ(At(3, 3), RGB(9, 9, 9));
    EXPECT_EQ(At(1, 1), testing::kBack);

    QWidget parent;
    // A 20x20 blue parent with a 6x6 child at (5,5); the child's canvas corner maps to the
    // parent's blue.
    testing::FillBackground(parent, 20, 20, QColor(0, 0, 200));
    QWidget child(&parent);
    child.setGeometry(5, 5, 6, 6);
    Make(6, 6);
    const TThemedElementDetails pane = GetElementDetails(tsPane);
    services->DrawParentBackground(&child, *canvas, &pane, true);  // a status pane is opaque
    EXPECT_EQ(At(0, 0), testing::kBack);
    // A push button's rounded corners show the parent.
    services->DrawParentBackground(&child, *canvas, &button, true);
    EXPECT_EQ(At(0, 0), RGB(0, 0, 200));
    // A fresh canvas, so the radio check cannot pass on the button's paint left behind.
    Make(6, 6);
    const TThemedElementDetails radio = GetElementDetails(tbRadioButtonCheckedNormal);
    services->DrawParentBackground(&child, *canvas, &radio, true);
    EXPECT_EQ(At(0, 0), RGB(0, 0, 200));
    EXPECT_TRUE(FullColorSupport());
}

// The group frame as it was first drawn: the style's frame drawn taller off
// screen, its first drawn row found, and its top and bottom halves laid
// where the rectangle's are.
QImage GroupFrameDrawnOffScreen(QStyle& style, QStyle::State state, QSize size, QColor back)
{
    // The result starts filled with the background, so rows that neither half covers keep it.
    QImage out(size, QImage::Format_RGB32);
    out.fill(back);
    const int h = size.height();
    const testing::TallGroupFrame tall = testing::DrawGroupFrameTall(style, state, size.width(), h, QApplication::palette(),
                                                                      QFontMetrics(QApplication::font()));
    const QImage& frame = tall.frame;
    const int top = tall.top;
    // The upper part is half the height, limited to the rows the frame has below its first drawn
    // row. For h = 40, a 300-row frame and top = 20: upper = min(20, 280) = 20 and lower = min(20,
    // 260) = 20. For h = 9: upper = 4 and lower = 5.
    const int upper = std::min(h / 2, frame.height() - top);
    const int lower = std::min(h - upper, frame.height() - top - upper);
    QPainter p(&out);
    p.drawImage(QRect(0, 0, size.width(), upper), frame, QRect(0, top, size.width(), upper));
    // The lower part is taken from the frame's last rows and laid at the bottom, so the frame's
    // bottom edge meets the rectangle's.
    p.drawImage(QRect(0, h - lower, size.width(), lower), frame, QRect(0, frame.height() - lower, size.width(), lower));
    return out;
}

TEST_F(Styles, GroupFramesDrawAsTheFrameFoundOffScreenInEverySizeAndOnRepaint)
{
    const QColor back(40, 90, 160);
    struct Case {
        QSize size;
        TThemedButton element;
        QStyle::State state;
    } cases[] = {
        {{120, 40}, tbGroupBoxNormal, QStyle::State_Enabled},   // shorter than the style's title band
        {{300, 200}, tbGroupBoxNormal, QStyle::State_Enabled},  // taller than the first try's extra
        {{13, 9}, tbGroupBoxNormal, QStyle::State_Enabled},     // narrower than the corners
        {{1100, 700}, tbGroupBoxNormal, QStyle::State_Enabled}, // as large as a page
        {{300, 200}, tbGroupBoxDisabled, QStyle::State_None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()));
        // The expected picture comes from the recording style's Fusion base, computed once per
        // case.
        const QImage expected = GroupFrameDrawnOffScreen(style, c.state, c.size, back);
        // Twice: the first finds where the frame begins, the second uses what
        // it found.
        for (int paint = 0; paint < 2; ++paint) {
            QImage drawn(c.size, QImage::Format_RGB32);
            drawn.fill(back);
            {
                // The canvas lives in its own block, so it is gone before the picture is compared.
                TFcCanvas on(drawn);
                EXPECT_TRUE(ThemeServices()->DrawElement(on, GetElementDetails(c.element),
                                                         {0, 0, c.size.width(), c.size.height()}));
            }
            EXPECT_EQ(drawn, expected) << "paint " << paint;
        }
    }
    // A frame in a band of a larger control: the canvas's offset moves it.
    QImage band(300, 100, QImage::Format_RGB32);
    band.fill(back);
    {
        // The frame is asked for at the full 300x200, but the 300x100 band must hold exactly rows
        // 100 to 199 of the whole frame.
        TFcCanvas on(band, 100, 200);
        ThemeServices()->DrawElement(on, GetElementDetails(tbGroupBoxNormal), {0, 0, 300, 200});
    }
    EXPECT_EQ(band, GroupFrameDrawnOffScreen(style, QStyle::State_Enabled, {300, 200}, back).copy(0, 100, 300, 100));
}

// A group frame in the palette: a ring in its dark colour, half transparent
// and fainter when disabled, round a faint wash of its mid colour, below a
// band a text line high; so that a frame kept for one palette or state is
// wrong in another. Shaded, the inside fades top to bottom; layered, the
// ring is drawn over Fusion's own frame, on pixels that frame has drawn.
class PaletteFrameStyle : public QProxyStyle {
public:
    // kFusion draws Fusion's frame alone; kRinged and kShaded replace it with the ring; kLayered
    // draws the ring over Fusion's frame.
    enum Look { kFusion, kRinged, kShaded, kLayered };
    PaletteFrameStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* o, QPainter* p,
                       const QWidget* w) const override
    {
        // Fusion draws every other primitive, and the group frame too in the Fusion and layered
        // looks.
        if (pe != PE_FrameGroupBox || look == kFusion || look == kLayered)
            QProxyStyle::drawPrimitive(pe, o, p, w);
        if (pe != PE_FrameGroupBox || look == kFusion)
            return;
        const bool enabled = o->state & State_Enabled;
        QColor ring = o->palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Dark);
        // The ring is translucent, at alpha 160 when enabled and 90 when disabled, and takes the
        // Disabled group's Dark, so state changes its pixels.
        ring.setAlpha(enabled ? 160 : 90);
        // The frame starts one text line below the rectangle's top; the layered look also moves it
        // 3 pixels right, so the ring falls partly on Fusion's frame and partly off it.
        const QRect frame = o->rect.adjusted(look == kLayered ? 3 : 0, o->fontMetrics.height(), 0, 0);
        p->save();
        p->setPen(ring);
        p->setBrush(Qt::NoBrush);
        // With a one-pixel pen, drawRect covers one pixel past the right and bottom, so the
        // rectangle is shrunk by one to keep the ring inside frame.
        p->drawRect(frame.adjusted(0, 0, -1, -1));
        const QRect inside = frame.adjusted(1, 1, -1, -1);
        if (look == kShaded) {
            // The gradient runs down the inside, from translucent white at the top to translucent
            // black at the bottom, so each row blends differently.
            QLinearGradient shade(inside.topLeft(), inside.bottomLeft());
            shade.setColorAt(0, QColor(255, 255, 255, 40));
            shade.setColorAt(1, QColor(0, 0, 0, 60));
            p->fillRect(inside, shade);
        } else if (look == kRinged) {
            QColor wash = o->palette.color(QPalette::Mid);
            wash.setAlpha(24);
            p->fillRect(inside, wash);
        }
        // Restores the pen and brush saved above, so the caller's painter state is unchanged.
        p->restore();
    }
    Look look = kFusion;
};

// A background of many colours, so that every blend of the frame over it shows.
QImage Patterned(QSize size, QImage::Format format, int scale)
{
    // The picture is size times scale in device pixels, and the pixel ratio set below makes its
    // logical size equal to size.
    QImage image(size * scale, format);
    for (int y = 0; y < image.height(); ++y) {
        // Both formats used hold 4 bytes per pixel, and qRgb gives alpha 255, so the same value is
        // valid in RGB32 and premultiplied ARGB32.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x * 7 % 256, y * 5 % 256, (x + y) * 3 % 256);
    }
    image.setDevicePixelRatio(scale);
    return image;
}

TEST_F(Styles, GroupFramesDrawTheSamePixelsAsTheStyleDrawsThemInHalves)
{
    PaletteFrameStyle frames;
    QWidget owner;
    // Active Dark, Disabled Dark and Mid are set to clearly distinct colours, so a frame reused
    // across state or palette shows in the pixels.
    QPalette palette = owner.palette();
    palette.setColor(QPalette::Active, QPalette::Dark, QColor(200, 30, 30));
    palette.setColor(QPalette::Disabled, QPalette::Dark, QColor(30, 200, 30));
    palette.setColor(QPalette::Mid, QColor(250, 250, 20));
    owner.setPalette(palette);
    enum Clip { kWhole, kChild, kCaptionOut };
    struct Target {
        QImage::Format format;
        int scale;
    };
    const Target targets[] = {
        {QImage::Format_RGB32, 1}, {QImage::Format_ARGB32_Premultiplied, 1}, {QImage::Format_ARGB32_Premultiplied, 2}};
    const QSize sizes[] = {
        {120, 40},    // shorter than the style's title band
        {13, 9},      // narrower than the corners
        {300, 200},
        {160, 1000},  // tall
        {1100, 700},  // as large as a page
    };
    // The patterned background of each picture, made once, and the two
    // pictures each comparison of that size and target draws on, kept: the
    // hundreds of comparisons copy the background into them rather than
    // pattern and allocate pictures of up to 3 megapixels every time.
    struct Pictures {
        QImage background, expected, drawn;
    };
    // Keyed by size, format and scale; each entry's three pictures share one size, which the
    // memcpy below depends on.
    std::map<std::tuple<int, int, int, int>, Pictures> kept;
    const auto picturesFor = [&](QSize size, const Target& target) -> Pictures& {
        Pictures& p = kept[{size.width(), size.height(), static_cast<int>(target.format), target.scale}];
        // On first use the background is patterned and copied. Afterwards both pictures are reset
        // from it with one memcpy, so each comparison starts from the same pixels.
        if (p.background.isNull()) {
            p.background = Patterned(size, target.format, target.scale);
            p.expected = p.background.copy();
            p.drawn = p.background.copy();
        } else {
            for (QImage* picture : {&p.expected, &p.drawn})
                std::memcpy(picture->bits(), p.background.constBits(),
                            static_cast<std::size_t>(p.background.sizeInBytes()));
        }
        return p;
    };
    // Draws the frame of a box of the given size at (10, 6) in a 20-pixel
    // larger picture, both ways, clipped as asked, and compares.
    const auto compare = [&](QSize size, TThemedButton element, Clip clip, const Target& target) {
        const QStyle::State state = element == tbGroupBoxNormal ? QStyle::State_Enabled : QStyle::State_None;
        // For a 120x40 size the box is (10,6,120,40). The child then starts at x = 10+40 = 50, y =
        // 7, and is 60 by max(4,13) = 13. For 13x9 it is 6 by 4.
        const QRect box(10, 6, size.width(), size.height());
        // A child of the box drawing the box behind it: clipped to the
        // child, as a parent's image is drawn.
        const QRect child(box.left() + box.width() / 3, box.top() + 1, std::max(4, box.width() / 2),
                          std::max(4, box.height() / 3));
        Pictures& pictures = picturesFor(size + QSize(20, 20), target);
        QImage& expected = pictures.expected;
        QImage& drawn = pictures.drawn;
        // Way 0 draws the reference halves into expected; way 1 draws through the services into
        // drawn, under the same clip.
        for (int way = 0; way < 2; ++way) {
            QPainter p(way == 0 ? &expected : &drawn);
            if (clip == kChild) {
                p.setClipRect(child);
            } else if (clip == kCaptionOut) {
                // The box minus a strip 8 pixels in, half the box wide and 12 high at its top;
                // nothing outside the box is drawn either way.
                p.setClipRegion(QRegion(box).subtracted(QRect(box.left() + 8, box.top(), size.width() / 2, 12)));
            }
            if (way == 0)
                testing::DrawGroupFrameInHalves(p, frames, state, box, owner.palette(), owner.fontMetrics(), &owner);
            else
                ThemeServices()->DrawElement(p, GetElementDetails(element),
                                             {box.left(), box.top(), box.right() + 1, box.bottom() + 1}, &owner);
        }
        return drawn == expected;
    };
    // A frame is kept as a picture once it has been drawn often: drawn many
    // times more, onto one pixel.
    const auto drawOften = [&](QSize size, TThemedButton element, const Target& target) {
        // A one-pixel picture of the same format and scale, clipped to that pixel, so the 20 draws
        // cost little and leave nothing visible.
        QImage pixel = Patterned({1, 1}, target.format, target.scale);
        QPainter p(&pixel);
        p.setClipRect(0, 0, 1, 1);
        for (int i = 0; i < 20; ++i)
            ThemeServices()->DrawElement(p, GetElementDetails(element), {10, 6, 10 + size.width(), 6 + size.height()},
                                         &owner);
    };
    using Look = PaletteFrameStyle::Look;
    for (const Look look : {Look::kFusion, Look::kRinged, Look::kShaded, Look::kLayered}) {
        frames.look = look;
        // The services are pointed at the frame style again after each look change.
        ThemeServices()->SetStyle(&frames);
        // Each case drawn first, then again once it is kept; every size
        // enabled, then disabled.
        for (const QSize& size : sizes) {
            for (const Target& target : targets) {
                for (const Clip clip : {kWhole, kChild, kCaptionOut}) {
                    SCOPED_TRACE(::testing::Message() << "look " << look << ", " << size.width() << "x"
                                                      << size.height() << ", format " << target.format
                                                      << ", scale " << target.scale << ", clip " << clip);
                    for (const TThemedButton element : {tbGroupBoxNormal, tbGroupBoxDisabled}) {
                        EXPECT_TRUE(compare(size, element, clip, target)) << "first, element " << element;
                        // Between the two comparisons the frame is drawn 20 more times, so the
                        // second comparison sees it after it has been drawn often.
                        drawOften(size, element, target);
                        EXPECT_TRUE(compare(size, element, clip, target)) << "kept, element " << element;
                    }
                }
            }
        }
        // The owner's palette changes, with no theme change.
        const QPalette before = owner.palette();
        QPalette changed = before;
        changed.setColor(QPalette::Active, QPalette::Dark, QColor(20, 40, 220));
        // Only the owner's Active Dark changes, and no theme change is raised; a frame kept from
        // the old palette would no longer match.
        owner.setPalette(changed);
        for (const QSize& size : sizes) {
            SCOPED_TRACE(::testing::Message() << "look " << look << ", " << size.width() << "x" << size.height()
                                              << " in another palette");
            // Whole frames are checked on the RGB32 target and child-clipped ones on the
            // premultiplied target.
            drawOften(size, tbGroupBoxNormal, targets[0]);
            EXPECT_TRUE(compare(size, tbGroupBoxNormal, kWhole, targets[0]));
            drawOften(size, tbGroupBoxNormal, targets[1]);
            EXPECT_TRUE(compare(size, tbGroupBoxNormal, kChild, targets[1]));
        }
        // The owner's palette is put back before the next look.
        owner.setPalette(before);
    }
    // The application's palette changing is a theme change.
    frames.look = Look::kRinged;
    ThemeServices()->SetStyle(&frames);
    owner.setPalette(QPalette());
    // Round 0 draws in the current application palette; round 1 changes the application's Dark and
    // resets the owner, so kept frames must not survive.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            QPalette app = QApplication::palette();
            app.setColor(QPalette::Dark, QColor(90, 0, 90));
            QApplication::setPalette(app);
            owner.setPalette(QPalette());
        }
        for (const QSize& size : sizes) {
            SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height() << ", round " << round);
            drawOften(size, tbGroupBoxNormal, targets[0]);
            EXPECT_TRUE(compare(size, tbGroupBoxNormal, kCaptionOut, targets[0]));
        }
    }
    // The application palette and the recording style are restored for the tests that follow.
    QApplication::setPalette(QPalette());
    ThemeServices()->SetStyle(&style);
}

// Fusion's own frame, drawn by the program from a picture it keeps, in the
// pixels Fusion draws: each owner a box can have (Fusion puts a box without
// a title higher), enabled and disabled, flat or not, clipped to a child or
// whole, drawn first and once kept.
TEST_F(Styles, FusionGroupFramesDrawThePixelsFusionDraws)
{
    // A plain Fusion style owned by this test, with no proxy in between, so the reference and the
    // program use the very same style object.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_NE(fusion, nullptr);
    ThemeServices()->SetStyle(fusion.get());
    QWidget plain;
    QGroupBox titled(QStringLiteral("Resources"));
    QGroupBox untitled;
    QGroupBox checkable;
    checkable.setCheckable(true);
    QGroupBox flat(QStringLiteral("Calendar"));
    flat.setFlat(true);
    struct Owner {
        const char* name;
        QWidget* widget;
    } owners[] = {{"no owner", nullptr}, {"plain widget", &plain}, {"titled box", &titled},
                  {"untitled box", &untitled}, {"checkable box", &checkable}, {"flat box", &flat}};
    const QSize sizes[] = {{120, 40}, {13, 9}, {440, 240}};
    struct Target {
        QImage::Format format;
        int scale;
    } targets[] = {{QImage::Format_RGB32, 1}, {QImage::Format_ARGB32_Premultiplied, 2}};
    // The three widths differ and each scale has one format, so width and scale alone pick a
    // background.
    std::map<std::pair<int, int>, QImage> backgrounds;
    for (const Owner& owner : owners) {
        const QPalette palette = owner.widget ? owner.widget->palette() : QApplication::palette();
        const QFontMetrics metrics = owner.widget ? owner.widget->fontMetrics() : QFontMetrics(QApplication::font());
        for (const QSize& size : sizes) {
            for (const Target& target : targets) {
                for (const TThemedButton element : {tbGroupBoxNormal, tbGroupBoxDisabled}) {
                    const QStyle::State state = element == tbGroupBoxNormal ? QStyle::State_Enabled : QStyle::State_None;
                    const QRect box(10, 6, size.width(), size.height());
                    const QRect child(box.left() + box.width() / 3, box.top() + 1, std::max(4, box.width() / 2),
                                      std::max(4, box.height() / 3));
                    QImage& background = backgrounds[{size.width(), target.scale}];
                    if (background.isNull())
                        background = Patterned(size + QSize(20, 20), target.format, target.scale);
                    // The first drawing, and the thirteenth, once the frame is kept.
                    for (const int draw : {1, 13}) {
                        for (const bool clipped : {false, true}) {
                            QImage expected = background.copy(), drawn = background.copy();
                            {
                                QPainter p(&expected);
                                if (clipped)
                                    p.setClipRect(child);
                                testing::DrawGroupFrameInHalves(p, *fusion, state, box, palette, metrics, owner.widget);
                            }
                            // Whole passes add draw-1 earlier draws onto a one-pixel copy. Clipped
                            // passes add none, since they run right after the whole pass of the
                            // same case and so continue its count.
                            for (int before = clipped ? 0 : draw - 1; before > 0; --before) {
                                QImage pixel = drawn.copy(0, 0, 1, 1);
                                QPainter p(&pixel);
                                ThemeServices()->DrawElement(p, GetElementDetails(element),
                                                             {box.left(), box.top(), box.right() + 1, box.bottom() + 1},
                                                             owner.widget);
                            }
                            {
                                QPainter p(&drawn);
                                if (clipped)
                                    p.setClipRect(child);
                                ThemeServices()->DrawElement(p, GetElementDetails(element),
                                                             {box.left(), box.top(), box.right() + 1, box.bottom() + 1},
                                                             owner.widget);
                            }
                            // ASSERT stops at the first mismatch, since one wrong frame would
                            // repeat through the remaining cases.
                            ASSERT_TRUE(drawn == expected)
                                << owner.name << ", " << size.width() << "x" << size.height() << ", scale "
                                << target.scale << ", element " << element << ", draw " << draw
                                << (clipped ? ", clipped" : ", whole");
                        }
                    }
                }
            }
        }
    }
    // The recording style is reinstalled before fusion is destroyed at the end of the body, so the
    // services never hold a destroyed style.
    ThemeServices()->SetStyle(&style);
}

}  // namespace
}  // namespace tw::controls
