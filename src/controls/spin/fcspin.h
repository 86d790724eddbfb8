#pragma once
// Two small buttons that repeat their click while held.
//
// TFcRapidFireButton: a speed button that, InitialDelay ms after the press,
// clicks every Delay ms while it stays pressed under the mouse, and once more
// on a release over it; with a ScrollStyle it draws an arrow glyph of its own.
// A window that gives it the focus (setFocusPolicy) has Space click it, the
// keyboard's repeat repeating the click as holding the mouse does.
//
//   auto* zoomIn = new TFcRapidFireButton(page);
//   zoomIn->SetDelay(25);
//   zoomIn->OnClick = [&](TFcControl*) { zoom(+1); };
//
// TFcSpinButtons: an up/down (or right/left) pair of control buttons firing
// OnUpRightClick and OnDownLeftClick, repeating while held. A press first
// gives the focus to FocusControl; when that control refuses it, the press is
// dropped. The pair draws both parts in its own paint (they take the mouse but
// paint nothing of their own).
//
// TimerFactory on either is the seam for tests (fcrepeattimer.h).

#include "controls/buttons/fccontrolbutton.h"
#include "controls/buttons/fcrepeattimer.h"
#include "controls/spin/fcspingeometry.h"
#include "controls/toolbar/fcspeedbutton.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

namespace tw::controls {

enum TFcRapidFireStyle { rfFocusRect, rfAllowTimer };
using TFcRapidFireStyles = std::uint8_t;
inline constexpr TFcRapidFireStyles RapidFireBit(TFcRapidFireStyle s)
{
    return static_cast<TFcRapidFireStyles>(1u << s);
}

class TFcRapidFireButton : public TFcSpeedButton {
    Q_OBJECT
    Q_PROPERTY(int delay READ Delay WRITE SetDelay)
    Q_PROPERTY(int initialDelay READ InitialDelay WRITE SetInitialDelay)
public:
    explicit TFcRapidFireButton(QWidget* parent = nullptr);
    ~TFcRapidFireButton() override;

    int InitialDelay() const { return initialDelay_; }
    void SetInitialDelay(int value) { initialDelay_ = static_cast<std::uint16_t>(value); }
    int Delay() const { return delay_; }
    void SetDelay(int value) { delay_ = static_cast<std::uint16_t>(value); }
    TFcScrollStyle ScrollStyle() const { return scrollStyle_; }
    virtual void SetScrollStyle(TFcScrollStyle value);
    TFcRapidFireStyles RapidFireStyles() const { return styles_; }
    void SetRapidFireStyles(TFcRapidFireStyles value);

    // A speed button's 23 x 22, or room for the caption and glyph as a
    // push button has.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // nullptr before the first press with the timer allowed.
    TFcRepeatTimer* RepeatTimer() const { return timer_.get(); }
    // Held down, by the mouse or by Space, and so clicking again and again:
    // a window leaves alone what the clicks work on until it is let go.
    bool Held() const { return Pressed() || spaceHeld_; }
    TFcRepeatTimerFactory TimerFactory;

protected:
    void Paint(TFcCanvas& canvas) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void TextChanged() override;

private:
    void TimerExpired();
    void BuildArrowGlyph();

    // Space is down: the keyboard's repeat clicks until its last release.
    bool spaceHeld_ = false;

    std::uint16_t initialDelay_ = 400;
    std::uint16_t delay_ = 100;
    TFcScrollStyle scrollStyle_ = scsNone;
    TFcRapidFireStyles styles_ = RapidFireBit(rfAllowTimer);
    std::unique_ptr<TFcRepeatTimer> timer_;
};

class TFcSpinButtons : public TFcControl {
    Q_OBJECT
public:
    explicit TFcSpinButtons(QWidget* parent = nullptr);

    TFcControlButton* UpRightButton() const { return upRight_; }
    TFcControlButton* DownLeftButton() const { return downLeft_; }

    TSpinDirection Direction() const { return direction_; }
    virtual void SetDirection(TSpinDirection value);
    TOrientation Orientation() const { return orientation_; }
    virtual void SetOrientation(TOrientation value);
    bool Flat() const { return flat_; }
    virtual void SetFlat(bool value);
    bool AllEnabled() const { return isEnabled(); }
    virtual void SetAllEnabled(bool value);

    // A glyph of the caller's replaces the arrow; a null image brings it back.
    const QImage& UpRightGlyph() const { return upRight_->Glyph(); }
    virtual void SetUpRightGlyph(const QImage& glyph);
    const QImage& DownLeftGlyph() const { return downLeft_->Glyph(); }
    virtual void SetDownLeftGlyph(const QImage& glyph);
    bool UpRightCustom() const { return upRightCustom_; }
    bool DownLeftCustom() const { return downLeftCustom_; }
    int UpRightNumGlyphs() const { return upRight_->NumGlyphs(); }
    void SetUpRightNumGlyphs(int value) { upRight_->SetNumGlyphs(value); }
    int DownLeftNumGlyphs() const { return downLeft_->NumGlyphs(); }
    void SetDownLeftNumGlyphs(int value) { downLeft_->SetNumGlyphs(value); }

    QWidget* FocusControl() const { return focusControl_; }
    void SetFocusControl(QWidget* control) { focusControl_ = control; }

    // Places the parts for a new size.
    virtual void AdjustDimensions(int width, int height);
    // Both parts' timers come from here (set before the first press).
    void SetTimerFactory(const TFcRepeatTimerFactory& factory);

    std::function<void(TFcSpinButtons*)> OnUpRightClick;
    std::function<void(TFcSpinButtons*)> OnDownLeftClick;

signals:
    void upRightClicked();
    void downLeftClicked();

protected:
    virtual TFcControlButton* CreateButton();
    virtual void UpRightClick();
    virtual void DownLeftClick();
    void BtnClickHandler(TFcControlButton* sender);
    void BtnMouseDownHandler(TFcControlButton* sender, Qt::MouseButton button);
    void Paint(TFcCanvas& canvas) override;
    // Painted as every control is, not the parts' pictures put straight on the widget.
    bool PaintsThroughCanvas() const;
    void paintEvent(QPaintEvent* event) override;
    bool PaintParentArea(QPainter& painter, const QRect& area) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void EnabledChanged() override;
    void ColorChanged() override;

private:
    void DefaultGlyphs();

    TFcControlButton* upRight_ = nullptr;
    TFcControlButton* downLeft_ = nullptr;
    TSpinDirection direction_ = sdUpDown;
    TOrientation orientation_ = orVertical;
    bool flat_ = false;
    bool upRightCustom_ = false;
    bool downLeftCustom_ = false;
    QPointer<QWidget> focusControl_;
};

}  // namespace tw::controls
