#pragma once
// What the splitter and the size panel have alike: the options of their bar;
// and what they draw alike: the grooved or bumped bar, the hot spot with its
// arrows and grip dots, the checkerboard outline of a drag (on an overlay
// above the control, since we cannot invert the screen) and the cursors over
// the bar.

#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fctypes.h"
#include "controls/sizing/fcsplittermodel.h"

#include <QCursor>
#include <QImage>
#include <QWidget>

namespace tw::controls {

// The bar's options: locked or not, whether a drag moves it live, and the hot
// spot that collapses and restores it (shown or not, its highlight, its
// length as a percent of the bar's). Showing the hot spot widens a narrower
// bar to 7 pixels.
class TFcSizeBarOptions {
public:
    bool LockBar() const { return lockBar_; }
    void SetLockBar(bool value) { lockBar_ = value; }
    bool RealTimeDrag() const { return realTimeDrag_; }
    void SetRealTimeDrag(bool value) { realTimeDrag_ = value; }
    bool HotSpotVisible() const { return hotSpotVisible_; }
    virtual void SetHotSpotVisible(bool value);
    TColor HotSpotHighlight() const { return hotSpotHighlight_; }
    virtual void SetHotSpotHighlight(TColor value);
    int HotSpotSizePercent() const { return hotSpotSizePercent_; }
    virtual void SetHotSpotSizePercent(int value);

protected:
    virtual ~TFcSizeBarOptions() = default;
    // The bar's width across it.
    virtual int BarWidth() const = 0;
    virtual void SetBarWidth(int value) = 0;
    // The hot spot's look changed: place it anew where needed and repaint.
    virtual void HotSpotChanged() = 0;

    bool lockBar_ = false;
    bool realTimeDrag_ = false;
    bool hotSpotVisible_ = false;
    TColor hotSpotHighlight_ = clWindow;
    int hotSpotSizePercent_ = 40;
};

// The bar's grooves or bumps (nothing of its own for ssStandard).
// standingBar: the bar runs top to bottom (panes side by side).
void DrawSplitBarStyle(TFcCanvas& canvas, const TRect& bar, bool standingBar, TSplitterStyle style,
                       TColor color);

enum THotSpotFill { hfPlain, hfWhole, hfFirstHalf, hfSecondHalf };

struct THotSpotLook {
    bool StandingBar = true;
    THotSpotFill Fill = hfPlain;
    TColor HighlightColor = clWindow;
    // The line through the middle of a two-way hot spot.
    bool Divider = false;
    // Arrows toward the minimum (left or up) or not; first is at the top or
    // left end.
    bool FirstTowardMin = true;
    bool SecondTowardMin = true;
    // A two-way hot spot keeps its dots away from the middle.
    bool SkipCentreDots = false;
};
void DrawHotSpot(TFcCanvas& canvas, const TRect& h, const THotSpotLook& look);

// The checkerboard every drag outline is made of: grey where x + y is odd.
QImage OutlineImage(int width, int height);

// The drag outline: a child above its parent's other children that lets the
// mouse through and shows the checkerboard in one rectangle.
class TFcSplitOutline : public QWidget {
public:
    explicit TFcSplitOutline(QWidget* parent);
    // Shows the outline at r (parent coordinates); an empty r hides it.
    void ShowAt(const TRect& r);
    TRect Shown() const { return shown_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TRect shown_;
};

// Cursors over the bar: Qt's split cursors, and ours over the hot spot.
// standingBar gives the left-right cursors.
QCursor SplitCursor(bool standingBar, bool overHotSpot);

}  // namespace tw::controls
