#include "controls/status/fcstatusbar.h"

#include "controls/foundation/fccommon.h"
#include "controls/foundation/fcthemesrv.h"
#include "controls/base/fcaccessible.h"
#include "controls/status/fcstatusaccessible.h"
#include "controls/status/fcstatusdraw.h"
#include "controls/status/fcstatusgeometry.h"

#include <QAccessible>
#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include <algorithm>

namespace tw::controls {

namespace {

constexpr const char* kPaneWidth = "fcPaneWidth";

// The grip squares over whatever pane reaches the corner: a sibling above the
// panes that lets the mouse through and paints nothing else.
class TFcGripOverlay : public QWidget {
public:
    explicit TFcGripOverlay(TFcStatusBar* bar) : QWidget(bar), bar_(bar)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!bar_->ShowSizeGrip() || !bar_->GripUsable())
            return;
        QPainter p(this);
        TRect r = bar_->ClientAreaForChildren();
        r.Bottom -= 1;
        p.translate(-x(), -y());
        if (bar_->ThemeAware() && ThemeServices()->GetThemesEnabled()) {
            ThemeServices()->DrawElement(p, GetElementDetails(tsGripper),
                                         {r.Right - 20, r.Top, r.Right, r.Bottom}, this);
            return;
        }
        const TGripSquares squares = GripSquares(r);
        const auto fill = [&p](const std::vector<TPoint>& points, TColor c) {
            const QColor colour = QColor::fromRgb(ToRgb32(c));
            for (const TPoint& pt : points)
                p.fillRect(pt.x, pt.y, 2, 2, colour);
        };
        fill(squares.Light, clBtnHighlight);
        fill(squares.Dark, clBtnShadow);
    }

private:
    TFcStatusBar* bar_;
};

}  // namespace

TFcStatusBar::TFcStatusBar(QWidget* parent) : TFcCustomPanel(parent)
{
    RegisterStatusAccessible();
    // Starts watching for the user's input, which the notices follow.
    AnsweringUser();
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    resize(width(), 19);
    StartSystemResize = [](QWindow* window) {
        return window && window->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
    };
    gripOverlay_ = new TFcGripOverlay(this);
    SetAlign(this, alBottom);
    WatchWindow();
}

void TFcStatusBar::SetShowSizeGrip(bool value)
{
    if (showSizeGrip_ == value)
        return;
    showSizeGrip_ = value;
    update();
    gripOverlay_->update();
}

void TFcStatusBar::SetSimpleStatus(bool value)
{
    if (simpleStatus_ == value)
        return;
    simpleStatus_ = value;
    // Every child, including one hidden before, follows the mode.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != gripOverlay_ && !child->isWindow())
            child->setVisible(!value);
    }
    Realign();
    update();
}

void TFcStatusBar::SetSimpleCaption(const QString& value)
{
    if (simpleCaption_ == value)
        return;
    simpleCaption_ = value;
    Repaint();
    if (simpleStatus_ && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void TFcStatusBar::SetSimpleFrameStyle(TFrameStyle value)
{
    if (simpleFrameStyle_ == value)
        return;
    simpleFrameStyle_ = value;
    update();
}

void TFcStatusBar::SetBorderInner(TFrameStyle value)
{
    if (value == BorderInner())
        return;
    TFcCustomPanel::SetBorderInner(value);
    autoStyle_ = false;
}

void TFcStatusBar::SetBorderOuter(TFrameStyle value)
{
    if (value == BorderOuter())
        return;
    TFcCustomPanel::SetBorderOuter(value);
    autoStyle_ = false;
}

void TFcStatusBar::SetBorderSides(TSides value)
{
    if ((value & kAllSides) == BorderSides())
        return;
    TFcCustomPanel::SetBorderSides(value);
    autoStyle_ = false;
}

void TFcStatusBar::AdjustStyle()
{
    const bool keep = autoStyle_;
    TFcCustomPanel::SetBorderInner(fsNone);
    TFcCustomPanel::SetBorderOuter(fsNone);
    TFcCustomPanel::SetBorderSides(kAllSides);
    SetBorderWidth(0);
    setFixedHeight(19);
    autoStyle_ = keep;
}

void TFcStatusBar::Loaded()
{
    if (autoStyle_)
        AdjustStyle();
}

TFcStatusPane* TFcStatusBar::AddPane(int width)
{
    auto* pane = new TFcStatusPane(this);
    AddPane(pane, width);
    return pane;
}

TFcCustomStatusPane* TFcStatusBar::AddPane(TFcCustomStatusPane* pane, int width)
{
    if (pane->parentWidget() != this)
        pane->setParent(this);
    // Placed after every pane there is, at the left edge of what is left.
    int right = 0;
    for (TFcCustomStatusPane* p : Panes()) {
        if (p != pane)
            right = std::max(right, p->geometry().right() + 1);
    }
    pane->setGeometry(right, 0, width, height());
    pane->setProperty(kPaneWidth, width);
    if (stretchPane_ && stretchPane_ != pane) {
        // Back to the width it was added with; stretching had taken the rest.
        stretchPane_->resize(stretchPane_->property(kPaneWidth).toInt(), stretchPane_->height());
        SetAlign(stretchPane_, alLeft);
    }
    stretchPane_ = pane;
    SetAlign(pane, alClient);
    pane->setVisible(!simpleStatus_);
    gripOverlay_->raise();
    Realign();
    return pane;
}

QList<TFcCustomStatusPane*> TFcStatusBar::Panes() const
{
    return findChildren<TFcCustomStatusPane*>(Qt::FindDirectChildrenOnly);
}

int TFcStatusBar::PanelCount() const
{
    return static_cast<int>(Panes().size());
}

TFcCustomStatusPane* TFcStatusBar::Pane(int index) const
{
    const QList<TFcCustomStatusPane*> panes = Panes();
    return index >= 0 && index < panes.size() ? panes[index] : nullptr;
}

QString TFcStatusBar::PanelText(int index) const
{
    const TFcCustomStatusPane* pane = Pane(index);
    return pane ? pane->Caption() : QString();
}

void TFcStatusBar::SetPanelText(int index, const QString& text)
{
    TFcCustomStatusPane* pane = Pane(index);
    if (!pane)
        return;
    if (index == 0 && RefusalStillShown && text != pane->Caption()
        && !text.startsWith(QStringLiteral("Not saved: ")) && RefusalStillShown(pane->Caption())
        && !RefusalStillShown(text))
        return;
    const bool changed = pane->Caption() != text;
    pane->SetCaption(text);  // repaints at once
    // A window that is still to show is read whole as it opens: its texts
    // are no notice of their own.
    if (changed)
        Notice(index, text);
}

// The window's caption comes before the panels in what is said.
constexpr int kCaptionNotice = -1;

void TFcStatusBar::Notice(int index, const QString& text)
{
    if (!AnsweringUser() || !window()->isVisible())
        return;
    // Said once the action is over: the texts it leaves, not each step;
    // and once a reader has taken in what the action changed. What the
    // program shows on its own meanwhile (a poll) is no part of the answer.
    if (noticed_.isEmpty()) {
        focusAtNotice_ = QApplication::focusWidget();
        RunOnceReaderCaughtUp(this, [this] { Announce(); });
    }
    noticed_.insert(index, text);
}

void TFcStatusBar::WatchWindow()
{
    QWidget* frame = window();
    if (frame == watchedWindow_ || frame == this)
        return;
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
    watchedWindow_ = frame;
    captionHeard_ = frame->windowTitle();
    frame->installEventFilter(this);
}

bool TFcStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedWindow_ && event->type() == QEvent::WindowTitleChange) {
        const QString caption = watchedWindow_->windowTitle();
        // After a question the user closed, a reader says the window's name
        // as the keys come back to it: said again, it was heard twice.
        if (AnsweringUser() && !AnsweringAClosedQuestion() && watchedWindow_->isVisible())
            Notice(kCaptionNotice, caption);
        else
            captionHeard_ = caption;
    }
    return TFcCustomPanel::eventFilter(watched, event);
}

void TFcStatusBar::WidenWindowForLastPane()
{
    const QList<TFcCustomStatusPane*> panes = Panes();
    if (panes.isEmpty() || !panes.back()->CaptionCut())
        return;
    TFcCustomStatusPane* last = panes.back();
    // A window never shown has not laid out its panes yet: measured at no
    // width, every text was cut and the window grew to the screen's width
    // (past it by its frame, not yet known). Widened once it shows.
    if (last->testAttribute(Qt::WA_PendingResizeEvent)) {
        widenWhenShown_ = true;
        return;
    }
    QWidget* frame = window();
    if (frame->isMaximized() || frame->isFullScreen())
        return;
    // A bar that shares the window's width with other controls (a button
    // beside it, a first pane that grows with it) gives its last pane only
    // part of what the window gained: widened once, the Quillmark import's
    // "Roof moved to ... (Ann's crew is not free at ...)" stayed cut. The
    // window grows again by what the pane still lacks, while the pane gains.
    for (int round = 0; round < 16; ++round) {
        const int lacking = last->GetMinWidth() - last->width();
        if (lacking <= 0)
            return;
        int width = frame->width() + lacking;
        if (const QScreen* screen = frame->screen()) {
            const int decoration = frame->frameGeometry().width() - frame->width();
            width = std::min(width, screen->availableGeometry().width() - decoration);
        }
        if (width <= frame->width())
            return;
        const int before = last->width();
        frame->resize(width, frame->height());
        if (last->width() <= before)
            return;
    }
}

void TFcStatusBar::Announce()
{
    QStringList texts;
    // A caption the action changed and put back is no news.
    if (const auto caption = noticed_.constFind(kCaptionNotice); caption != noticed_.cend()) {
        const bool same = *caption == captionHeard_;
        captionHeard_ = *caption;
        if (same)
            noticed_.remove(kCaptionNotice);
    }
    for (const QString& noticed : std::as_const(noticed_))
        if (const QString text = noticed.simplified(); !text.isEmpty())
            texts.push_back(text);
    noticed_.clear();
    if (texts.isEmpty())
        return;
    const QString notice = texts.join(QStringLiteral(", "));
    // A refusal that handed the keys to the field holding the refused text
    // marked that field with the same words, and a reader says them as the
    // keys come to it: the notice said them twice.
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != focusAtNotice_)
        if (const QAccessibleInterface* field = QAccessible::queryAccessibleInterface(focus);
            field && field->text(QAccessible::Description).simplified() == notice)
            return;
    notice_ = notice;
    AnnounceStatusNotice(this);
}

bool TFcStatusBar::GripUsable() const
{
    if (!showSizeGrip_ || !parentWidget())
        return false;
    const QWidget* form = window();
    if (!form || form == this)
        return false;
    if (form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return false;
    if (form->windowFlags() & Qt::MSWindowsFixedSizeDialogHint)
        return false;
    return form->minimumSize() != form->maximumSize();
}

TRect TFcStatusBar::GripRect() const
{
    return StatusGripRect(width(), height());
}

void TFcStatusBar::StartGripResize()
{
    QWidget* form = window();
    if (!form || !StartSystemResize)
        return;
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    StartSystemResize(form->windowHandle());
}

TRect TFcStatusBar::ClientAreaForChildren() const
{
    return StatusBarClientRect(TFcCustomPanel::ClientAreaForChildren(), ThemeServices()->GetThemesEnabled(),
                               simpleStatus_);
}

void TFcStatusBar::Paint(TFcCanvas& canvas)
{
    const bool themed = ThemeAware() && ThemeServices()->GetThemesEnabled();
    if (themed) {
        ThemeServices()->DrawElement(canvas, GetElementDetails(tsStatusRoot), {0, 0, width(), height()});
        if (simpleStatus_ && !simpleCaption_.isEmpty()) {
            canvas.Font = font();
            ThemeServices()->DrawText(canvas, GetElementDetails(tsStatusRoot), simpleCaption_,
                                      ClientAreaForChildren(), DT_VCENTER | DT_SINGLELINE);
        }
    } else {
        TFcCustomPanel::Paint(canvas);
        TRect r = ClientAreaForChildren();
        r.Bottom -= 1;
        if (simpleStatus_) {
            DrawSimpleStatusBorder(canvas, r);
            r = r.Inflated(-1, -1);
            if (!simpleCaption_.isEmpty()) {
                canvas.Font = font();
                canvas.FontColor = FontColor();
                canvas.Brush.Style = TBrushStyle::Solid;
                canvas.Brush.Color = Color();
                canvas.BkMode = TBkMode::Opaque;
                canvas.TextAlign = TA_LEFT;
                const int y = r.Top + (r.Height() - canvas.TextHeight(QStringLiteral("Pp"))) / 2;
                canvas.TextRect(r, r.Left + 2, y, simpleCaption_);
            }
        }
    }
    DrawSizeGrip(canvas);
}

void TFcStatusBar::DrawSimpleStatusBorder(TFcCanvas& canvas, TRect r)
{
    DrawPaneBox(canvas, ThemeAware() && ThemeServices()->GetThemesEnabled(), r, Color(), r, simpleFrameStyle_,
                AdjustColor(FlatColor(), FlatColorAdjustment()));
}

void TFcStatusBar::DrawSizeGrip(TFcCanvas& canvas)
{
    if (!GripUsable())
        return;
    TRect r = ClientAreaForChildren();
    r.Bottom -= 1;
    if (ThemeAware() && ThemeServices()->GetThemesEnabled()) {
        ThemeServices()->DrawElement(canvas, GetElementDetails(tsGripper), {r.Right - 20, r.Top, r.Right, r.Bottom});
        return;
    }
    const TGripSquares squares = GripSquares(r);
    canvas.Brush.Style = TBrushStyle::Solid;
    canvas.Brush.Color = clBtnHighlight;
    for (const TPoint& p : squares.Light)
        canvas.FillRect({p.x, p.y, p.x + 2, p.y + 2});
    canvas.Brush.Color = clBtnShadow;
    for (const TPoint& p : squares.Dark)
        canvas.FillRect({p.x, p.y, p.x + 2, p.y + 2});
}

void TFcStatusBar::resizeEvent(QResizeEvent* event)
{
    TFcCustomPanel::resizeEvent(event);
    const TRect grip = GripRect();
    gripOverlay_->setGeometry(grip.Left, grip.Top, grip.Width(), grip.Height());
    gripOverlay_->raise();
    const int w = width();
    if (firstResize_) {
        firstResize_ = false;
        lastWidthChange_ = 0;
        lastWidth_ = w;
        return;
    }
    lastWidthChange_ = w - lastWidth_;
    QList<QWidget*> children;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != gripOverlay_ && !child->isWindow())
            children.append(child);
    }
    if (autoScalePanes_ && !children.isEmpty() && lastWidthChange_ != 0) {
        std::vector<int> widths;
        for (QWidget* child : children)
            widths.push_back(child->width());
        const std::vector<int> scaled = ScalePaneWidths(widths, lastWidth_, w);
        for (qsizetype i = 0; i < children.size(); ++i)
            children[i]->resize(scaled[static_cast<size_t>(i)], children[i]->height());
        Realign();
    }
    lastWidth_ = w;
}

bool TFcStatusBar::event(QEvent* event)
{
    const bool handled = TFcCustomPanel::event(event);
    if (event->type() == QEvent::ChildAdded && gripOverlay_)
        gripOverlay_->raise();
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        WatchWindow();
    if (event->type() == QEvent::Show && widenWhenShown_) {
        widenWhenShown_ = false;
        // Once the panes are laid out and the window framed.
        QTimer::singleShot(0, this, [this] { WidenWindowForLastPane(); });
    }
    return handled;
}

void TFcStatusBar::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && GripUsable() && RectContains(GripRect(), p.x(), p.y())) {
        StartGripResize();
        event->accept();
        return;
    }
    TFcCustomPanel::mousePressEvent(event);
}

void TFcStatusBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (GripUsable() && RectContains(GripRect(), p.x(), p.y()))
        setCursor(Qt::SizeFDiagCursor);
    else
        unsetCursor();
    TFcCustomPanel::mouseMoveEvent(event);
}

}  // namespace tw::controls
