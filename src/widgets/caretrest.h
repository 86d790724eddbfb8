#pragma once
// The text caret rests as desktop toolkits rest it: after some seconds
// without a key or a click it stops blinking and stays drawn, and the next
// key or click sets it blinking again. A window left open with the keyboard
// in a field then costs nothing: no timer wakes the program twice a second
// to draw the caret again, and nothing goes to the display.
//
// One for the application, made after it: it watches every key and click and
// sets the application's caret flash time, which every edit follows. With
// the keyboard in a control that shows no caret (a tab, a button, a grid)
// there is nothing to blink: the caret rests at once, and no countdown wakes
// a program left alone there; a field that takes the keys later blinks again.

#include <QObject>
#include <QTimer>

namespace tw::widgets {

class CaretRest : public QObject {
public:
    // Seconds of blinking after the last key or click.
    static constexpr int kBlinkSeconds = 10;

    CaretRest();
    ~CaretRest() override;

    bool Resting() const { return resting_; }
    // The countdown to the rest, restarted by every key and click.
    const QTimer& Countdown() const { return countdown_; }
    // What the countdown does when it runs out.
    void Rest();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Wake();
    void FocusMoved(QWidget* now);

    QTimer countdown_;
    int flashTime_ = 0;  // the flash time the desktop gave, while resting
    bool resting_ = false;
};

}  // namespace tw::widgets
