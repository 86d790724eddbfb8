#pragma once
// TFcTimePicker: picks a time of day to the minute on a clock face. The left
// button sets the hour, the right button the minutes (multiples of 5 with
// Ctrl or RestrictMinutes); the AM and PM captions choose the half of the
// day; the optional Set button (or Enter) confirms. Up/Down step a minute,
// Page Up/Down an hour. The date-time edit drops it down:
//
//   picker->SetShowSetButton(true);
//   picker->OnSetBtnClick = [panel](TFcTimePicker*) { panel->Close(); };

#include "controls/entry/fcclockface.h"
#include "controls/panels/fcpanel.h"

#include <QTimer>

namespace tw::controls {

// The colours of the face, addressed by index 0..4 (clNone outside).
struct TFcClockFaceColors {
    enum Index { Face, Hands, Numbers, HourTicks, MinuteTicks };
    TColor colors[5] = {clBtnFace, clWindowText, clWindowText, clBtnShadow, clWindowText};
    TColor GetColor(int index) const { return index >= 0 && index < 5 ? colors[index] : clNone; }
    void SetColor(int index, TColor value)
    {
        if (index >= 0 && index < 5)
            colors[index] = value;
    }
    friend bool operator==(const TFcClockFaceColors&, const TFcClockFaceColors&) = default;
};

class TFcTimePicker : public TFcCustomPanel {
    Q_OBJECT
public:
    explicit TFcTimePicker(QWidget* parent = nullptr);
    ~TFcTimePicker() override;

    TDateTime Time() const { return clock_.Time(); }
    virtual void SetTime(TDateTime value);
    void Clear() { SetTime(0); }
    bool Pm() const { return clock_.Pm(); }

    QString CaptionAM() const { return captionAM_; }
    virtual void SetCaptionAM(const QString& value);
    QString CaptionPM() const { return captionPM_; }
    virtual void SetCaptionPM(const QString& value);
    QString CaptionSet() const { return captionSet_; }
    virtual void SetCaptionSet(const QString& value);
    // The captions as shown: the stored ones, or AM, PM and Set.
    QString AMText() const;
    QString PMText() const;
    QString SetText() const;
    const TFcClockFaceColors& ClockFaceColors() const { return colors_; }
    virtual void SetClockFaceColors(const TFcClockFaceColors& value);
    QString HowToUseMsg() const { return howToUse_; }
    void SetHowToUseMsg(const QString& value) { howToUse_ = value; }
    // The hint as shown: the stored one, or the three-line how-to.
    QString HowToUseText() const;
    bool RestrictMinutes() const { return restrictMinutes_; }
    void SetRestrictMinutes(bool value) { restrictMinutes_ = value; }
    bool ShowHowToUseHint() const { return showHint_; }
    void SetShowHowToUseHint(bool value) { showHint_ = value; }
    bool ShowSetButton() const { return showSet_; }
    virtual void SetShowSetButton(bool value);
    // A drop-down shows it: a press does not take the focus.
    bool IsPopup() const { return isPopup_; }
    void SetIsPopup(bool value);

    TFcClockLayout CalcRects() const;
    void ChangeToAM() { clock_.ChangeToAM(); }
    void ChangeToPM() { clock_.ChangeToPM(); }
    // Whether the how-to hint shows now.
    bool HintShowing() const { return hintShowing_; }
    QTimer* HintTimer() { return &hintTimer_; }

    std::function<void(TFcTimePicker*)> OnChange;
    std::function<void(TFcTimePicker*)> OnSetBtnClick;
    std::function<void(TFcTimePicker*)> OnSetTime;

protected:
    virtual void DrawClock(TFcCanvas& canvas, const TFcClockLayout& l);
    virtual void SetBtnClick();
    void Paint(TFcCanvas& canvas) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void FontChanged() override;
    bool DialogChar(QChar character, Qt::KeyboardModifiers modifiers) override;

private:
    void AutoSize();
    void DoHint(const QPoint& pos);
    void ReleaseHint();

    TFcClockTime clock_;
    QString captionAM_;
    QString captionPM_;
    QString captionSet_;
    TFcClockFaceColors colors_;
    QString howToUse_;
    bool restrictMinutes_ = false;
    bool showHint_ = true;
    bool showSet_ = false;
    bool isPopup_ = false;
    bool leftDown_ = false;
    bool rightDown_ = false;
    bool amPressed_ = false;
    bool pmPressed_ = false;
    bool setPressed_ = false;
    bool clockPressed_ = false;
    bool hintShowing_ = false;
    QTimer hintTimer_;
};

}  // namespace tw::controls
