/*
 * Runs a modal drop-down. TFcPopupPanel::Popup raises OnPopup, builds a TFcPopup window and blocks
 * in TFcPopup::Popup. That call moves the panel's child widgets onto the frameless popup, places
 * it against the control's screen rectangle and spins a local QEventLoop. The wait ends through
 * End, which is reached by Close (acceptance, which clears cancelled_), by Cancel (Escape or
 * deactivation) or by hideEvent (Qt closing the popup on an outside click). Afterwards the
 * children go back to the panel, the popup is deleted, OnClose runs and the focus returns to the
 * widget that had it. popup_ marks the one popup a panel may have open.
 */
#include "controls/calendar/fcpopup.h"

#include "controls/calendar/fccalendaraccessible.h"
#include "controls/calendar/fccalendargeometry.h"
#include "controls/foundation/fcthemesrv.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace tw::controls {

// ---------------------------------------------------------------- look

TFcCustomPopup::TFcCustomPopup(QWidget* parent, Qt::WindowFlags flags) : TFcCustomPanel(parent)
{
    // Empty flags keep the widget type its parent gives; TFcPopup passes Qt::Popup |
    // Qt::FramelessWindowHint here to become a top-level window of its own.
    if (flags)
        setWindowFlags(flags);
    SetBorderWidth(2);
    SetBorderOuter(fsPopup);
    SetFlatColorAdjustment(0);
    // Hidden from the start: a panel only holds children until they are moved onto a popup.
    setVisible(false);
}

TRect TFcCustomPopup::ClientAreaForChildren() const
{
    return FixClientRect(GetControlRect(), false);
}

void TFcCustomPopup::Paint(TFcCanvas& canvas)
{
    // When visual styles are on and the theme draws the element, the themed frame replaces the
    // panel's own painting; otherwise, or when that drawing fails, the panel paints as usual.
    if (VisualStylesEnabled()
        && ThemeServices()->DrawElement(canvas, GetElementDetails(static_cast<TThemedScrollBar>(20)), GetControlRect()))
        return;
    TFcCustomPanel::Paint(canvas);
}

// ---------------------------------------------------------------- panel

TFcPopupPanel::TFcPopupPanel(QWidget* parent) : TFcCustomPopup(parent)
{
    resize(100, 100);
    SetColor(clBtnFace);
    RegisterCalendarAccessibility();
}

TFcPopupPanel::~TFcPopupPanel()
{
    // A panel destroyed while its popup waits ends that wait as a dismissal, and Popup, finding
    // self gone, returns false.
    if (popup_)
        popup_->Cancel();
}

void TFcPopupPanel::DoPopup()
{
    if (OnPopup)
        OnPopup(this);
}

void TFcPopupPanel::DoClose()
{
    if (OnClose)
        OnClose(this);
}

bool TFcPopupPanel::Popup(QWidget* control)
{
    // No nesting: a second call while a popup is open returns false at once.
    if (popup_)
        return false;
    control_ = control;
    // Guarded pointers: the handlers and the nested loop may delete the focused widget or this
    // panel, and the QPointers then read null instead of dangling.
    QPointer<QWidget> focused = QApplication::focusWidget();
    QPointer<TFcPopupPanel> self = this;
    DoPopup();
    auto* popup = new TFcPopup(this);
    popup_ = popup;
    // Blocks until the popup's loop ends; true only when Close ended it.
    const bool accepted = popup->Popup(control, popupAlignment_);
    delete popup;
    // The panel was deleted during the wait, so no member may be touched.
    if (!self)
        return false;
    DoClose();
    // Focus goes back to the earlier widget only while the application is active, for instance not
    // after a cancel caused by switching to another application.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive && focused)
        focused->setFocus(Qt::PopupFocusReason);
    control_ = nullptr;
    popup_ = nullptr;
    return accepted;
}

void TFcPopupPanel::Close()
{
    if (popup_)
        popup_->Close();
}

// ---------------------------------------------------------------- popup window

TFcPopup::TFcPopup(TFcPopupPanel* panel)
    : TFcCustomPopup(panel->window(), Qt::Popup | Qt::FramelessWindowHint), panel_(panel)
{
    // The mouse press that closes the popup from outside is not replayed to the widget under the
    // cursor.
    setAttribute(Qt::WA_NoMouseReplay);
    // The popup takes over the panel's colour, font, hint and border settings so the moved
    // children sit on the same surface they had.
    SetColor(panel->Color());
    setFont(panel->font());
    SetHint(panel->Hint());
    SetBorderOuter(panel->BorderOuter());
    SetBorderInner(panel->BorderInner());
    SetBorderWidth(panel->BorderWidth());
    SetBevelWidth(panel->BevelWidth());
    SetBorderColor(panel->BorderColor());
    SetBorderHighlight(panel->BorderHighlight());
    SetBorderShadow(panel->BorderShadow());
    SetFlatColor(panel->FlatColor());
    SetFlatColorAdjustment(panel->FlatColorAdjustment());
    setObjectName(QStringLiteral("Popup"));
}

TFcPopup::~TFcPopup()
{
    // Deleted while still waiting: the loop is asked to quit so Popup's exec can return.
    if (loop_)
        Cancel();
}

void TFcPopup::MoveChildren(QWidget* from, QWidget* to)
{
    QList<QWidget*> children;
    // Collected first because setParent changes from's child list during the walk; child windows
    // stay where they are.
    for (QObject* o : from->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            children.push_back(w);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        QWidget* w = *it;
        // setParent hides a widget, so its shown state and geometry are read before and restored
        // on the new parent.
        const bool shown = !w->isHidden();
        const QRect geometry = w->geometry();
        w->setParent(to);
        w->setGeometry(geometry);
        if (shown)
            w->show();
    }
}

bool TFcPopup::Popup(QWidget* control, TAlignment alignment)
{
    TRect controlRect;
    // Global rectangle of the control; with no control it stays default-constructed.
    if (control) {
        const QPoint topLeft = control->mapToGlobal(QPoint(0, 0));
        controlRect = {topLeft.x(), topLeft.y(), topLeft.x() + control->width(), topLeft.y() + control->height()};
    }
    MoveChildren(panel_, this);
    focusControl_ = nullptr;
    // The first enabled, visible child that accepts focus gets it when the popup shows; with none
    // the popup itself takes focus.
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && w->isEnabled() && !w->isHidden() && w->focusPolicy() != Qt::NoFocus) {
            focusControl_ = w;
            break;
        }
    }

    const int w = panel_->width();
    const int h = panel_->height();
    // The screen of the point the popup would open at before any correction.
    int x = controlRect.Left;
    // E.g. control Left 100, Right 300 and popup width 150 give x = 150 right-justified, (100 +
    // 300 - 150) / 2 = 125 centred, and 100 otherwise.
    if (alignment == taRightJustify)
        x = controlRect.Right - w;
    else if (alignment == taCenter)
        x = (controlRect.Left + controlRect.Right - w) / 2;
    // The screen is looked up at the control's bottom edge; the primary screen stands in when that
    // point lies on none.
    QScreen* screen = QGuiApplication::screenAt(QPoint(x, controlRect.Bottom));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, the work area is a 1<<20 square from the origin, which leaves
    // placement practically unbounded.
    TRect work{0, 0, 1 << 20, 1 << 20};
    if (screen) {
        const QRect a = screen->availableGeometry();
        work = {a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
    }
    // PopupPlacement picks the top-left corner for the panel-sized box against controlRect within
    // the work area; the popup always keeps the panel's size.
    const TPoint at = PopupPlacement(controlRect, w, h, alignment, work);
    setGeometry(at.x, at.y, w, h);
    // Assumed dismissed until Close clears it; every other way out leaves it true.
    cancelled_ = true;
    show();
    if (focusControl_)
        focusControl_->setFocus(Qt::PopupFocusReason);
    else
        setFocus(Qt::PopupFocusReason);

    QEventLoop loop;
    loop_ = &loop;
    // An application-wide filter sees Escape aimed at any child and deactivation before the
    // receiving widget does.
    qApp->installEventFilter(this);
    const QMetaObject::Connection state = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                                                  [this](Qt::ApplicationState s) {
                                                      if (s != Qt::ApplicationActive)
                                                          Cancel();
                                                  });
    // A popup already hidden had its hideEvent run before loop_ was set, so that End quit nothing
    // and exec would have nothing to end it.
    if (isVisible())
        loop.exec(QEventLoop::AllEvents);
    // Filter, connection and loop_ are cleared before hiding, so the hideEvent from hide() finds
    // no loop to quit.
    disconnect(state);
    qApp->removeEventFilter(this);
    loop_ = nullptr;

    hide();
    // panel_ is a guarded pointer: if the panel is gone, the children stay on this window.
    if (panel_)
        MoveChildren(this, panel_);
    return !cancelled_;
}

void TFcPopup::End()
{
    if (loop_)
        loop_->quit();
}

void TFcPopup::Close()
{
    // Close clears cancelled_ before End, so Popup returns true; Cancel leaves it set.
    cancelled_ = false;
    End();
}

void TFcPopup::Cancel()
{
    End();
}

bool TFcPopup::eventFilter(QObject* watched, QEvent* event)
{
    // Escape aimed at the popup or any widget inside it cancels and is consumed; Escape elsewhere
    // passes on.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == this || isAncestorOf(w))) {
            Cancel();
            return true;
        }
    }
    // Deactivation cancels the popup but still reaches its receivers.
    if (event->type() == QEvent::ApplicationDeactivate)
        Cancel();
    return false;
}

void TFcPopup::keyPressEvent(QKeyEvent* event)
{
    // Escape reaching the popup itself also dismisses it without acceptance.
    if (event->key() == Qt::Key_Escape) {
        Cancel();
        return;
    }
    TFcCustomPopup::keyPressEvent(event);
}

void TFcPopup::hideEvent(QHideEvent* event)
{
    // A click outside closes a Qt popup: the wait ends without acceptance.
    TFcCustomPopup::hideEvent(event);
    // cancelled_ is left as it is, so this counts as acceptance only after an earlier Close.
    End();
}

}  // namespace tw::controls
