/*
 * Shows at most one hint window at a time for an owning widget, and takes it away on input, focus
 * or activation changes, leaving, a small pointer move or a timer. A single HintKeeper, parented
 * to the application, holds the owner, window, text and timer. It asks a presenter for the window:
 * the one set through SetHintPresenter, else a built-in PlainPresenter that places a reused
 * PlainHintWindow on screen. Show installs an application-wide event filter and Hide removes it.
 * The free functions forward to the keeper and answer null, empty or zero while no application
 * exists.
 */
#include "platform/hint/hint.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace tw::hint {

namespace {

// The plain hint below and to the right of its point: under the pointer's
// arrow for a hint of the mouse, just under the caret for a field's.
constexpr QPoint kHoverOffset{2, 16};
constexpr QPoint kPointOffset{0, 2};
constexpr int kMargin = 3;

// Keeps one PlainHintWindow for every hint; the QPointer reads null if the window was deleted
// elsewhere, so Present makes a new one.
class PlainPresenter final : public HintPresenter {
public:
    ~PlainPresenter() override { delete window_.data(); }
    QWidget* Present(const HintRequest& request) override
    {
        if (!window_)
            window_ = new PlainHintWindow;
        window_->SetText(request.text);
        // Example: a hover hint for the point (100,200) starts at (102,216).
        QPoint place = request.at + (request.hover ? kHoverOffset : kPointOffset);
        QScreen* screen = QGuiApplication::screenAt(request.at);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->geometry();
            // The hint is shifted left to end at the screen's right edge: on a 1920-wide screen a
            // 300-wide window placed at x 1800 moves to x 1620.
            if (place.x() + window_->width() > area.right() + 1)
                place.setX(std::max(area.left(), area.right() + 1 - window_->width()));
            // This uses request.at, not the offset place, so the window ends 2 px above the point
            // itself.
            if (place.y() + window_->height() > area.bottom() + 1)
                place.setY(request.at.y() - window_->height() - 2);  // above the point instead
            // Keeps the top-left on the screen even when the window is larger than the screen or
            // the flip above went past its top.
            place.setX(std::max(place.x(), area.left()));
            place.setY(std::max(place.y(), area.top()));
        }
        window_->move(place);
        window_->show();
        return window_;
    }
    // Hides rather than deletes, so the next Present reuses the same window.
    void Withdraw() override
    {
        if (window_)
            window_->hide();
    }

private:
    QPointer<PlainHintWindow> window_;
};

// Keeps the hint that is up and takes it away by the rules of hint.h.
class HintKeeper final : public QObject {
public:
    HintKeeper() : QObject(QCoreApplication::instance())
    {
        timer_.setSingleShot(true);
        // Named for what a program at rest is seen woken by.
        timer_.setObjectName(QStringLiteral("HintShowing"));
        connect(&timer_, &QTimer::timeout, this, [this] { Hide(nullptr); });
    }
    ~HintKeeper() override { Hide(nullptr); }

    bool Show(const HintRequest& request)
    {
        // Any hint already up goes first, so a refused request still leaves no hint.
        Hide(nullptr);
        if (!request.owner || request.text.isEmpty())
            return false;
        QWidget* window = Presenter().Present(request);
        if (!window)
            return false;
        // The owner is recorded only once the presenter has given a window; without one the keeper
        // stays empty.
        owner_ = request.owner;
        window_ = window;
        // What a screen reader reads of the hint's window, and that it
        // shows: a reader speaks a tool tip as it is told it shows, which a
        // window's own show never told.
        window->setAccessibleName(request.text);
        QAccessibleEvent shown(window, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
        text_ = request.text;
        at_ = request.at;
        hover_ = request.hover;
        qApp->installEventFilter(this);
        showMs_ = request.showMs;
        // kOwnersHintTime takes the owner's toolTipDuration, or kHintShowMs when that is zero or
        // less. A time of zero or less starts no timer: the hint stays until an event takes it
        // away.
        if (showMs_ == kOwnersHintTime)
            showMs_ = request.owner->toolTipDuration() > 0 ? request.owner->toolTipDuration() : kHintShowMs;
        if (showMs_ > 0)
            timer_.start(showMs_);
        return true;
    }

    // With a null owner whatever is up goes; with an owner, only that widget's own hint does.
    void Hide(const QWidget* owner)
    {
        if (!window_ && !owner_)
            return;
        if (owner && owner != owner_)
            return;
        timer_.stop();
        if (qApp)
            qApp->removeEventFilter(this);
        // Copied before the members are cleared, so Withdraw is called only while the window still
        // exists.
        QPointer<QWidget> window = window_;
        owner_ = nullptr;
        window_ = nullptr;
        text_.clear();
        if (window)
            Presenter().Withdraw();
    }

    // Reads null once the window was hidden by other means or either widget was destroyed; Window,
    // Text and ShowTime build on it so all four agree.
    QWidget* Owner() const { return window_ && window_->isVisible() ? owner_.data() : nullptr; }
    QWidget* Window() const { return Owner() ? window_.data() : nullptr; }
    QString Text() const { return Owner() ? text_ : QString(); }
    int ShowTime() const { return Owner() ? showMs_ : 0; }

    // The current hint goes first so the old presenter's window is not left up; the keeper never
    // owns a presenter set here.
    void SetPresenter(HintPresenter* presenter)
    {
        Hide(nullptr);
        presenter_ = presenter;
    }
    HintPresenter* CurrentPresenter() { return &Presenter(); }

protected:
    // Only watches: every event still goes on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (Goes(watched, *event))
            Hide(nullptr);
        return QObject::eventFilter(watched, event);
    }

private:
    HintPresenter& Presenter()
    {
        if (presenter_)
            return *presenter_;
        if (!plain_)
            plain_ = std::make_unique<PlainPresenter>();
        return *plain_;
    }

    bool Goes(QObject* watched, const QEvent& event) const
    {
        // A hint already gone counts as going, so the next event removes the filter.
        if (!owner_ || !window_ || !window_->isVisible())
            return true;
        switch (event.type()) {
        // A key typed after the hint showed (the key that brought it, as a
        // field refuses it, has come before; its release keeps the hint).
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ApplicationDeactivate: return true;
        // Only the owner's own top-level window losing activation counts; other windows do not.
        case QEvent::WindowDeactivate: return watched == owner_->window();
        case QEvent::Leave:
        case QEvent::Hide:
        // Counted only for the owner itself, not for its children.
        case QEvent::FocusOut: return watched == owner_;
        case QEvent::MouseMove:
            // A hover hint survives pointer moves of up to 2 px on each axis: shown at (100,200),
            // a move to (102,199) keeps it and one to (103,200) ends it.
            if (hover_) {
                const QPoint now = static_cast<const QMouseEvent&>(event).globalPosition().toPoint();
                return std::abs(now.x() - at_.x()) > 2 || std::abs(now.y() - at_.y()) > 2;
            }
            return false;
        default: return false;
        }
    }

    HintPresenter* presenter_ = nullptr;
    std::unique_ptr<PlainPresenter> plain_;
    QPointer<QWidget> owner_;
    QPointer<QWidget> window_;
    QString text_;
    QPoint at_;
    bool hover_ = false;
    int showMs_ = 0;
    QTimer timer_;
};

HintKeeper* Keeper()
{
    // Made once an application exists and parented to it; after the application destroys it, the
    // QPointer reads null.
    static QPointer<HintKeeper> keeper;
    if (!keeper && QCoreApplication::instance())
        keeper = new HintKeeper;
    return keeper;
}

}  // namespace

bool ShowHint(const HintRequest& request)
{
    HintKeeper* keeper = Keeper();
    return keeper && keeper->Show(request);
}

bool ShowHint(QWidget* owner, QPoint at, const QString& text)
{
    HintRequest request;
    request.owner = owner;
    request.at = at;
    request.text = text;
    return ShowHint(request);
}

void HideHint(const QWidget* owner)
{
    if (HintKeeper* keeper = Keeper())
        keeper->Hide(owner);
}

QWidget* HintOwner()
{
    HintKeeper* keeper = Keeper();
    return keeper ? keeper->Owner() : nullptr;
}

QString HintText()
{
    HintKeeper* keeper = Keeper();
    return keeper ? keeper->Text() : QString();
}

int HintShowTime()
{
    HintKeeper* keeper = Keeper();
    return keeper ? keeper->ShowTime() : 0;
}

QWidget* HintWindow()
{
    HintKeeper* keeper = Keeper();
    return keeper ? keeper->Window() : nullptr;
}

void SetHintPresenter(HintPresenter* presenter)
{
    if (HintKeeper* keeper = Keeper())
        keeper->SetPresenter(presenter);
}

HintPresenter* CurrentHintPresenter()
{
    HintKeeper* keeper = Keeper();
    return keeper ? keeper->CurrentPresenter() : nullptr;
}

// The window never takes activation, focus or mouse input, so showing it raises no FocusOut or
// WindowDeactivate on the owner that would take it away again.
void MakeHintWindow(QWidget& window)
{
    window.setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.setAttribute(Qt::WA_TranslucentBackground, false);
    window.setAttribute(Qt::WA_TransparentForMouseEvents);
    window.setFocusPolicy(Qt::NoFocus);
}

// The tip colours, set as the window's own background and text: a style
// that paints its tool tips otherwise leaves nothing unseen here.
void SetHintColours(QWidget& window)
{
    const QPalette application = QApplication::palette();
    QPalette own = application;
    const QColor back = application.color(QPalette::Active, QPalette::ToolTipBase);
    const QColor fore = application.color(QPalette::Active, QPalette::ToolTipText);
    // All three groups get the tip colours, so the hint looks the same whether its window counts
    // as active, inactive or disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::ToolTipBase})
            own.setColor(group, role, back);
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ToolTipText})
            own.setColor(group, role, fore);
    }
    window.setPalette(own);
    window.setBackgroundRole(QPalette::Window);
    window.setForegroundRole(QPalette::WindowText);
    window.setAutoFillBackground(true);
}

// ---------------------------------------------------------------------------

PlainHintWindow::PlainHintWindow()
{
    MakeHintWindow(*this);
    setObjectName(QStringLiteral("HintWindow"));
}

void PlainHintWindow::SetText(const QString& text)
{
    text_ = text;
    // Colours and font are set again for each text, so changes to the application's palette or tip
    // font since the last hint show.
    SetHintColours(*this);
    setFont(QApplication::font("QTipLabel"));
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, 1024, 768);
    // Text wraps at half the primary screen's width (1024 by 768 when there is none); the size
    // adds the margins on each side and 2 px across for the frame.
    const QRect bounds = fontMetrics().boundingRect(QRect(0, 0, screen.width() / 2, screen.height()),
                                                    Qt::TextWordWrap | Qt::AlignLeft, text_);
    resize(bounds.width() + 2 * kMargin + 2, bounds.height() + 2 * kMargin);
    update();
}

void PlainHintWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    // A one-pixel frame drawn just inside the window, the text inset one pixel more on the left.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawText(rect().adjusted(kMargin + 1, kMargin, -kMargin, -kMargin),
                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, text_);
}

}  // namespace tw::hint
