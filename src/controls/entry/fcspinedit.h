#pragma once
// TFcSpinEdit: a framed edit holding a floating-point number with a spin
// button pair inside its right edge (the left one for right-to-left text).
// The pair, Up/Down and the wheel step by Increment; Page Up/Down and
// Ctrl+wheel by PageSize. The text holds the value with Decimals fixed
// digits, clamped to Min..Max (0..100 by default). Typing is refused with a
// beep unless AllowKeyEdit is on.
//
// TFcSpinner: a small self-drawn integer control, a minus button, the value
// and a plus button. A click steps on release; holding a button repeats after
// 400 ms every 100 ms, following the pointer from one button to the other.
//
//   auto* spinner = new TFcSpinner(parent);
//   spinner->OnChanging = [](TFcSpinner*, int next, bool& allow) { allow = next % 2 == 0; };
//   spinner->SetIncrement(2);

#include "controls/base/fccontrol.h"
#include "controls/buttons/fcrepeattimer.h"
#include "controls/edits/fcedit.h"
#include "controls/entry/fcnumberrules.h"
#include "controls/entry/fcspinlayout.h"
#include "controls/spin/fcspin.h"

#include <QCursor>

#include <functional>
#include <memory>

namespace tw::controls {

class TFcImageList;

enum TSpinButtonType { sbUp, sbDown };

class TFcSpinEdit : public TFcCustomEdit, public TFcNumberEditRange {
    Q_OBJECT
public:
    explicit TFcSpinEdit(QWidget* parent = nullptr);

    double Value();
    void SetValue(double value);
    int IntValue() { return static_cast<int>(std::lround(Value())); }
    void SetIntValue(int value) { SetValue(value); }
    double Increment() const { return increment_; }
    void SetIncrement(double value) { increment_ = value; }
    double PageSize() const { return pageSize_; }
    void SetPageSize(double value) { pageSize_ = value; }
    int Decimals() const { return decimals_; }
    void SetDecimals(int value);
    bool IntegersOnly() const { return integersOnly_; }
    void SetIntegersOnly(bool value);
    bool AllowKeyEdit() const { return allowKeyEdit_; }
    void SetAllowKeyEdit(bool value) { allowKeyEdit_ = value; }
    int SpinButtonWidth() const { return buttonWidth_; }
    void SetSpinButtonWidth(int value);
    TSpinDirection Direction() const { return buttons_->Direction(); }
    void SetDirection(TSpinDirection value) { buttons_->SetDirection(value); }
    TOrientation Orientation() const { return buttons_->Orientation(); }
    void SetOrientation(TOrientation value);
    void SetButtonUpGlyph(const QImage& glyph) { buttons_->SetUpRightGlyph(glyph); }
    void SetButtonDownGlyph(const QImage& glyph) { buttons_->SetDownLeftGlyph(glyph); }
    bool FlatSpinButtons() const { return flatSpinButtons_; }
    void SetFlatSpinButtons(bool value);

    TFcSpinButtons* Buttons() const { return buttons_; }
    // 1 the down/left part, anything else the up/right part.
    TFcControlButton* GetButton(int index) const;

    virtual void IncValue(double amount);
    virtual void DecValue(double amount);

    std::function<void(TFcSpinEdit*, bool& allowChange)> OnChanging;
    std::function<void(TFcSpinEdit*, TSpinButtonType)> OnButtonClick;

protected:
    virtual bool IsValidChar(QChar key);
    // A paste goes in as the keys would take it, none while AllowKeyEdit is off.
    bool TakesPasted(QString& text, QString& why) override;
    virtual double CheckValue(double value) const;
    virtual bool CanChange();
    virtual void DoButtonClick(TSpinButtonType button);
    void ResizeButtons();
    void SetEditRect();
    void UpdateButtonLook();
    // The text shows the value clamped to the new range.
    void RangeChanged() override;

    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void MouseEnter() override;
    void MouseLeave() override;

private:
    // Without the library's frame and without visual styles the edit shows
    // the classic sunken edge, drawn here rather than by the Qt style.
    void ChooseEdge();

    TFcSpinButtons* buttons_ = nullptr;
    bool classicEdge_ = false;
    double increment_ = 1;
    double pageSize_ = 10;
    int decimals_ = 0;
    bool integersOnly_ = true;
    bool allowKeyEdit_ = false;
    int buttonWidth_ = 17;
    bool flatSpinButtons_ = false;
};

enum TFcButtonType { btMinus, btPlus };

class TFcSpinner : public TFcControl {
    Q_OBJECT
public:
    explicit TFcSpinner(QWidget* parent = nullptr);
    ~TFcSpinner() override;

    int Value() const { return range_.Value(); }
    void SetValue(int value);
    int Min() const { return range_.Min(); }
    void SetMin(int value);
    int Max() const { return range_.Max(); }
    void SetMax(int value);
    bool CheckRange() const { return range_.CheckRange(); }
    void SetCheckRange(bool value);
    int Increment() const { return increment_; }
    void SetIncrement(int value) { increment_ = value; }
    int PageSize() const { return pageSize_; }
    void SetPageSize(int value) { pageSize_ = value; }
    TColor ButtonColor() const { return buttonColor_; }
    void SetButtonColor(TColor value);
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int value);
    TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(TColor value);
    TFcImageList* Images() const { return images_; }
    void SetImages(TFcImageList* images);
    int ImageIndex(TFcButtonType button) const { return button == btMinus ? imageMinus_ : imagePlus_; }
    void SetImageIndex(TFcButtonType button, int index);
    bool TabOnEnter() const { return tabOnEnter_; }
    void SetTabOnEnter(bool value) { tabOnEnter_ = value; }

    virtual void IncValue(int amount) { SetValue(Value() + amount); }
    virtual void DecValue(int amount) { SetValue(Value() - amount); }

    bool Pressed(TFcButtonType button) const { return button == btMinus ? minusDown_ : plusDown_; }
    // The repeat timer of a held button; tests hand in one they tick.
    void SetTimerFactory(const TFcRepeatTimerFactory& factory) { timerFactory_ = factory; }
    TFcRepeatTimer* RepeatTimer() const { return timer_.get(); }

    std::function<void(TFcSpinner*, int newValue, bool& allowChange)> OnChanging;
    std::function<void(TFcSpinner*)> OnChange;

    static constexpr int kInitialRepeatDelay = 400;
    static constexpr int kRepeatInterval = 100;

protected:
    virtual void DrawButton(TFcCanvas& canvas, TFcButtonType button, bool down, const TRect& rect);
    void Paint(TFcCanvas& canvas) override;
    // The buttons and the value box cover the whole control.
    void EraseBackground(TFcCanvas&) override {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void EnabledChanged() override { update(); }

private:
    TFcSpinnerPart PartUnderPointer() const;
    void TimerExpired();
    void CheckMinSize();
    void UpdateCursor(const QPoint& pos);

    TFcSpinnerRange range_;
    QPoint pointer_;  // where the mouse last was, in client coordinates
    int increment_ = 1;
    int pageSize_ = 10;
    TColor buttonColor_ = clBtnFace;
    int buttonWidth_ = 18;
    TColor frameColor_ = clBtnShadow;
    TFcImageList* images_ = nullptr;
    int imageMinus_ = -1;
    int imagePlus_ = -1;
    bool tabOnEnter_ = false;
    bool minusDown_ = false;
    bool plusDown_ = false;
    TFcRepeatTimerFactory timerFactory_;
    std::unique_ptr<TFcRepeatTimer> timer_;
};

}  // namespace tw::controls
