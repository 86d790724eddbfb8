#pragma once
// The one way the program puts a hint on the screen: the tool tip of a
// control the mouse rests on, the word at the caret of a field that refuses
// a text, a chart bar's times, a colour's name in the colour grid, the time
// picker's help. A window of its own laid over a control (a list item too
// long for its box, the font preview) is made a hint's window here too
// (MakeHintWindow, SetHintColours).
//
//   hint::ShowHint(edit, edit->mapToGlobal(caret), text);  // edit's hint
//   hint::HideHint(edit);                                  // only edit's goes
//
// One hint is up at a time, and it belongs to the control it was shown for.
// It goes when that control is left (the mouse leaves it, it loses the focus,
// it is hidden or deleted, its window stops being the active one), on a key
// pressed after it showed, a click or the wheel anywhere, and after its time;
// a hint of the resting mouse also goes once the mouse moves off its point.
// A control that shows its own hints for parts of itself (a tab strip's
// tabs) takes its hint away when the part is left.
//
// The hint's window is a top-level tool-tip window painted whole and opaque,
// named by its text for a screen reader, and the pointer passes through it. On a display without a compositing
// manager a translucent window has no alpha: what it leaves transparent
// shows black. A shape other than a rectangle is therefore cut out with a
// window mask. The plain hint draws the tip text colour on the tip
// background colour, both set on its own palette, so that a style or a
// palette of the application never leaves its text unseen.
//
// The component library's balloon hints put their balloon window in the
// plain hint's place (SetHintPresenter) while they are installed.

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace tw::hint {

// How long a hint stays up unless its control is left first, where its
// control states no tool-tip duration of its own.
inline constexpr int kHintShowMs = 10000;
// showMs of a request that takes its control's tool-tip duration
// (QWidget::toolTipDuration) where that is set, else kHintShowMs: what the
// program sets for its windows holds for the hints its controls show
// themselves, in a window built at any time.
inline constexpr int kOwnersHintTime = -1;

struct HintRequest {
    QWidget* owner = nullptr;  // the control the hint belongs to
    QPoint at;                 // the point the hint refers to, on the screen
    QString text;
    // A hint of the resting mouse: it goes once the mouse moves more than two
    // pixels off at.
    bool hover = false;
    int showMs = kOwnersHintTime;  // 0: until its control is left
};

// What puts a hint's window on the screen and takes it away again.
class HintPresenter {
public:
    virtual ~HintPresenter() = default;
    // The window now showing the request, or nullptr when it shows nothing.
    virtual QWidget* Present(const HintRequest& request) = 0;
    virtual void Withdraw() = 0;
};

// Shows the request's text for its owner in place of any hint up now; false
// when nothing shows (no text, no owner, or the presenter refused it).
bool ShowHint(const HintRequest& request);
bool ShowHint(QWidget* owner, QPoint at, const QString& text);
// Takes the hint away when it belongs to owner (any hint for nullptr).
void HideHint(const QWidget* owner = nullptr);

// The hint up now: its control, its text and its window (nullptr and an
// empty text when none is up).
QWidget* HintOwner();
QString HintText();
QWidget* HintWindow();
// How long the hint up now was given to stay (0: until its control is
// left; nothing up: 0).
int HintShowTime();

// presenter shows the hints from now on (it is not taken over); nullptr
// gives the plain hint back. A presenter that goes away sets nullptr first.
void SetHintPresenter(HintPresenter* presenter);
HintPresenter* CurrentHintPresenter();

// The plain hint: the text in a framed rectangle in the tip colours.
class PlainHintWindow : public QWidget {
    Q_OBJECT
public:
    PlainHintWindow();
    // Takes text and the application's tip colours, and sizes itself.
    void SetText(const QString& text);
    const QString& Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// Makes window a hint's window: a frameless tool-tip window shown without
// activation, opaque, that the pointer passes through.
void MakeHintWindow(QWidget& window);
// Gives window the application's tip colours as its own background and
// text (Window and WindowText, and the tip roles), and fills its background.
void SetHintColours(QWidget& window);

}  // namespace tw::hint
