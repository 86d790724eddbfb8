#pragma once
// TFcControlButton: the small button composite controls place inside
// themselves: a spin half (Style cbsUp, cbsDown, cbsLeft, cbsRight), the
// drop-down button of an edit (cbsDropDown) or a plain face with a glyph
// (cbsNone). It takes no focus; with Flat its face shows only while hot or
// pressed; with RepeatClicks a held button clicks after InitialDelay and then
// every Delay milliseconds, and once more on a release inside.
//
//   auto* up = new TFcControlButton(spinEdit);
//   up->SetStyle(cbsUp);
//   up->SetRepeatClicks(true);
//   up->OnClick = [&](TFcControl*) { stepUp(); };
//
// TimerFactory is the seam for tests (fcrepeattimer.h).
//
// A composite that holds several buttons may draw them itself in its own
// Paint (SetDrawnByParent): the button still takes the mouse and answers
// accessibility, but paints nothing of its own, and its repaints go to the
// parent beneath it; the parent draws Picture() at the button's place.

#include "controls/base/fccontrol.h"
#include "controls/buttons/fcrepeattimer.h"

#include <QImage>

#include <memory>

namespace tw::controls {

enum TFcControlButtonStyle { cbsNone, cbsLeft, cbsUp, cbsRight, cbsDown, cbsDropDown };

// Thrown by an OnMouseDown handler to drop the press: the button stays up and
// nothing repeats.
struct EFcAbortPress {};

class TFcControlButton : public TFcControl {
    Q_OBJECT
public:
    explicit TFcControlButton(QWidget* parent = nullptr);
    ~TFcControlButton() override;

    bool Flat() const { return flat_; }
    void SetFlat(bool value);
    const QImage& Glyph() const { return glyph_; }
    void SetGlyph(const QImage& glyph);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int value);
    bool RepeatClicks() const { return repeatClicks_; }
    void SetRepeatClicks(bool value) { repeatClicks_ = value; }
    int InitialDelay() const { return initialDelay_; }
    void SetInitialDelay(int value) { initialDelay_ = static_cast<quint16>(value); }
    int Delay() const { return delay_; }
    void SetDelay(int value) { delay_ = static_cast<quint16>(value); }
    TFcControlButtonStyle Style() const { return style_; }
    void SetStyle(TFcControlButtonStyle value);
    bool DrawnByParent() const { return drawnByParent_; }
    void SetDrawnByParent(bool value);
    // The button as RenderImage() draws it. The classic look is kept from
    // one call to the next while nothing it is drawn from has changed.
    const QImage& Picture();

    bool DownMark() const { return down_; }
    // Hot: held down, or the mouse over an enabled button.
    bool Hot() const { return down_ || (MouseInControl() && isEnabled()); }
    QSize GetImageSize() const;
    // The timer in use (nullptr before the first press with RepeatClicks).
    TFcRepeatTimer* RepeatTimer() const { return timer_.get(); }

    TFcRepeatTimerFactory TimerFactory;
    // Raised on every press, before the button's own handling; throwing
    // EFcAbortPress drops the press.
    std::function<void(TFcControlButton*, Qt::MouseButton)> OnMouseDown;

protected:
    void Paint(TFcCanvas& canvas) override;
    virtual TRect DrawBtnFace(TFcCanvas& canvas, TRect r);
    virtual void DrawSpinButton(TFcCanvas& canvas, const TRect& r);
    virtual void DrawDropDownButton(TFcCanvas& canvas, const TRect& r);
    virtual void DrawGlyph(TFcCanvas& canvas, const TRect& r);
    void MouseEnter() override;
    void MouseLeave() override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool PaintParentArea(QPainter& painter, const QRect& area) override;

private:
    void Press(Qt::MouseButton button);
    void TimerTick();
    // The frame and fill of the classic look; the rectangle inside.
    TRect ClassicFace(TFcCanvas& canvas, TRect r, TColor fill);
    void DrawArrowButton(TFcCanvas& canvas, const TRect& r, bool dropDown);

    bool down_ = false;
    bool mouseDown_ = false;
    bool flat_ = false;
    QImage glyph_;
    int numGlyphs_ = 1;
    bool repeatClicks_ = false;
    std::unique_ptr<TFcRepeatTimer> timer_;
    quint16 initialDelay_ = 400;
    quint16 delay_ = 100;
    TFcControlButtonStyle style_ = cbsNone;
    bool drawnByParent_ = false;
    // What the kept picture was drawn from.
    struct PictureKey {
        QSize size;
        TFcControlButtonStyle style = cbsNone;
        bool down = false;
        bool hot = false;
        bool enabled = false;
        bool flat = false;
        TColor color = 0;
        qint64 glyph = 0;
        int numGlyphs = 0;
        SystemColorTable colors{};
        bool operator==(const PictureKey&) const = default;
    };
    PictureKey pictureKey_;
    QImage picture_;
};

}  // namespace tw::controls
