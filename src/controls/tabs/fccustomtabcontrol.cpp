/*
 * Implements the tab control on a layout object that holds the options, the tabs, the sizes and
 * the selection. Setters write layout options and call Relayout, which marks the layout stale and
 * posts one queued CheckCalcNeeded; Paint and the queries here (TabAtPos, TabRect and the like)
 * also call CheckCalcNeeded first. CheckCalcNeeded recomputes the layout, passes a selection the
 * layout moved to AfterSelection, and realigns the close button, the scroller and the page area.
 * The layout calls back into Changing and Change for the veto and the change notice; keys,
 * accelerators and clicks select through the layout and then fire TabClick. Painting fills the
 * background, draws the tabs back to front between their cards, and replays the layout's line
 * commands.
 */
#include "controls/tabs/fccustomtabcontrol.h"

#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fccommon.h"
#include "controls/foundation/fcgrafx.h"
#include "controls/foundation/fcimagelist.h"
#include "controls/panels/fcframes.h"
#include "controls/tabs/fctabaccessible.h"
#include "controls/tabs/fctabscroller.h"
#include "platform/hint/hint.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <optional>

namespace tw::controls {

TFcCustomTabControl::TFcCustomTabControl(QWidget* parent) : TFcControl(parent), layout_(TextMeasure())
{
    resize(300, 100);
    // Reached by Tab, and taken by a click on a tab only (mousePressEvent): a
    // click on a page's label, its bare ground or a button that is off is no
    // click on the strip and leaves the keys where they were.
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    // The layout starts with the control's font and size; resizeEvent and CheckCalcNeeded keep the
    // size current after this.
    layout_.Options.Font = font();
    layout_.SetSize(width(), height());
    // The layout's veto and change callbacks lead to Changing and Change, so OnChanging can refuse
    // a selection and OnChange and currentChanged follow every accepted one.
    layout_.Changing = [this](int index, bool& allow) { Changing(index, allow); };
    layout_.Changed = [this] { Change(); };
    // Without a parent there is no colour to follow, so the background keeps its default until
    // SetBackgroundColor or a parent change.
    if (parent)
        backgroundColor_ = ParentColor();
    RegisterTabAccessible();
}

TFcCustomTabControl::~TFcCustomTabControl()
{
    // The callbacks capture this. Clearing them before the members are destroyed keeps the layout
    // from calling back into the control while it is being destroyed.
    layout_.Changing = nullptr;
    layout_.Changed = nullptr;
}

TFcTabScroller* TFcCustomTabControl::Scroller() const
{
    return scroller_;
}

TFcTabCloseButton* TFcCustomTabControl::CloseButton() const
{
    return closeButton_;
}

// ---- options ---------------------------------------------------------------

#define TW_TAB_OPTION(Setter, Field, Type)                                                                   \
    void TFcCustomTabControl::Setter(Type v)                                                                 \
    {                                                                                                        \
        if (StoreChanged(layout_.Options.Field, v))                                                          \
            Relayout();                                                                                      \
    }

// Each generated setter writes its option into the layout and calls Relayout only when
// StoreChanged reports a change, so setting the same value again costs nothing.
TW_TAB_OPTION(SetAlignTabs, AlignTabs, bool)
TW_TAB_OPTION(SetBoldCurrentTab, BoldCurrentTab, bool)
TW_TAB_OPTION(SetImageAlignment, ImageAlignment, TFcHorizontalAlignment)
TW_TAB_OPTION(SetImageAlignmentVertical, ImageAlignmentVertical, TFcVerticalAlignment)
TW_TAB_OPTION(SetImagePosition, ImagePosition, TFcImagePosition)
TW_TAB_OPTION(SetMultiLine, MultiLine, bool)
TW_TAB_OPTION(SetShowCard, ShowCard, bool)
TW_TAB_OPTION(SetShowCardFrame, ShowCardFrame, bool)
TW_TAB_OPTION(SetTabOrientation, TabOrientation, TFcTabOrientation)
TW_TAB_OPTION(SetTabSequence, TabSequence, TFcTabSequence)
TW_TAB_OPTION(SetTabStyle, TabStyle, TFcTabStyle)
TW_TAB_OPTION(SetTextAlignment, TextAlignment, TFcHorizontalAlignment)
TW_TAB_OPTION(SetTextAlignmentVertical, TextAlignmentVertical, TFcVerticalAlignment)
TW_TAB_OPTION(SetTextOrientation, TextOrientation, TOrientation)

#undef TW_TAB_OPTION

// Negative sizes are ignored.
#define TW_TAB_SIZE(Setter, Field)                                                                           \
    void TFcCustomTabControl::Setter(int v)                                                                  \
    {                                                                                                        \
        if (v >= 0 && StoreChanged(layout_.Options.Field, v))                                                \
            Relayout();                                                                                      \
    }

TW_TAB_SIZE(SetCutCornerSize, CutCornerSize)
TW_TAB_SIZE(SetImageMargin, ImageMargin)
TW_TAB_SIZE(SetMargin, Margin)
TW_TAB_SIZE(SetRowIndent, RowIndent)
TW_TAB_SIZE(SetRowOverlap, RowOverlap)
TW_TAB_SIZE(SetTabHeight, TabHeight)
TW_TAB_SIZE(SetTabWidth, TabWidth)

#undef TW_TAB_SIZE

void TFcCustomTabControl::SetShowCloseButton(bool v)
{
    if (layout_.Options.ShowCloseButton == v)
        return;
    layout_.Options.ShowCloseButton = v;
    // The button is created on first use and then only shown or hidden. Its OnClose goes through
    // CloseActiveTab, so OnClose's veto still applies.
    if (v && !closeButton_) {
        closeButton_ = new TFcTabCloseButton(this);
        closeButton_->SetFrameColor(LineColor());
        closeButton_->OnClose = [this](TFcTabCloseButton*) { CloseActiveTab(); };
    }
    if (closeButton_)
        closeButton_->setVisible(v);
    Relayout();
}

void TFcCustomTabControl::SetShowFullFrame(bool v)
{
    if (layout_.Options.ShowFullFrame == v)
        return;
    layout_.Options.ShowFullFrame = v;
    // A shadow needs the full frame. Turning the frame off clears the shadow, and
    // SetShowShadow(true) turns the frame on; for example, frame and shadow on, then
    // SetShowFullFrame(false), leaves both off.
    if (!v)
        layout_.Options.ShowShadow = false;
    Relayout();
}

void TFcCustomTabControl::SetShowShadow(bool v)
{
    if (layout_.Options.ShowShadow == v)
        return;
    layout_.Options.ShowShadow = v;
    if (v)
        layout_.Options.ShowFullFrame = true;
    Relayout();
}

void TFcCustomTabControl::SetImages(TFcImageList* images)
{
    if (images_ == images)
        return;
    images_ = images;
    // The image size is read from the list when it is assigned; assigning the same list again
    // returns before reading it.
    layout_.Options.HasImages = images != nullptr;
    layout_.Options.ImageSize = images ? TFcSize{images->Width(), images->Height()} : TFcSize{};
    Relayout();
}

void TFcCustomTabControl::SetBackgroundColor(TColor v)
{
    // Any explicit colour, even the one already set, stops the control from following its parent's
    // colour.
    parentBackgroundColor_ = false;
    if (backgroundColor_ == v)
        return;
    backgroundColor_ = v;
    update();
}

TColor TFcCustomTabControl::ParentColor() const
{
    QWidget* parent = parentWidget();
    // No parent: the own background. A TFcControl parent: its Color. Any other parent: its
    // palette's Window colour.
    if (!parent)
        return backgroundColor_;
    if (auto* control = qobject_cast<TFcControl*>(parent))
        return control->Color();
    return FromQColor(parent->palette().color(QPalette::Window));
}

void TFcCustomTabControl::SetParentBackgroundColor(bool v)
{
    if (parentBackgroundColor_ == v)
        return;
    parentBackgroundColor_ = v;
    // Turning the link on takes the parent's colour at once; turning it off keeps the current
    // colour.
    if (v) {
        backgroundColor_ = ParentColor();
        update();
    }
}

TColor TFcCustomTabControl::LineColor() const
{
    // The one frame-line colour; both flat-colour setters pass it on to the scroller and the close
    // button, which do not read it themselves.
    return AdjustColor(flatColor_, flatColorAdjustment_);
}

void TFcCustomTabControl::SetFlatColor(TColor v)
{
    if (flatColor_ == v)
        return;
    flatColor_ = v;
    if (scroller_)
        scroller_->SetFrameColor(LineColor());
    if (closeButton_)
        closeButton_->SetFrameColor(LineColor());
    update();
}

void TFcCustomTabControl::SetFlatColorAdjustment(int v)
{
    if (flatColorAdjustment_ == v)
        return;
    flatColorAdjustment_ = v;
    if (scroller_)
        scroller_->SetFrameColor(LineColor());
    if (closeButton_)
        closeButton_->SetFrameColor(LineColor());
    update();
}

void TFcCustomTabControl::SetHotTrack(bool v)
{
    if (hotTrack_ == v)
        return;
    // No repaint: hot tracking is read on the next mouse move and paint.
    hotTrack_ = v;
}

void TFcCustomTabControl::SetTabHints(bool v)
{
    if (tabHints_ == v)
        return;
    // Like hot tracking, this affects only later moves and tooltip events.
    tabHints_ = v;
}

#define TW_TAB_PAINT_OPTION(Setter, Member, Type)                                                            \
    void TFcCustomTabControl::Setter(Type v)                                                                 \
    {                                                                                                        \
        if (Member == v)                                                                                     \
            return;                                                                                          \
        Member = v;                                                                                          \
        update();                                                                                            \
    }

TW_TAB_PAINT_OPTION(SetHotTrackColor, hotTrackColor_, TColor)
TW_TAB_PAINT_OPTION(SetHotTrackColorType, hotTrackColorType_, TFcHotTrackColorType)
TW_TAB_PAINT_OPTION(SetHotTrackStyle, hotTrackStyle_, TFcHotTrackStyle)
TW_TAB_PAINT_OPTION(SetShowFocusRect, showFocusRect_, bool)
TW_TAB_PAINT_OPTION(SetTabColors, tabColors_, const TFcTabColors&)
TW_TAB_PAINT_OPTION(SetTextColors, textColors_, const TFcTextColors&)
TW_TAB_PAINT_OPTION(SetUseColoredTabs, useColoredTabs_, bool)
TW_TAB_PAINT_OPTION(SetUseGradients, useGradients_, bool)

#undef TW_TAB_PAINT_OPTION

void TFcCustomTabControl::SetTabRegionCacheSize(int v)
{
    // Only -1 or a positive capacity is passed to the layout; 0 and other negative values are
    // ignored.
    if (v == -1 || v > 0)
        layout_.SetRegionCacheCapacity(v);
}

// ---- layout cycle ----------------------------------------------------------

void TFcCustomTabControl::Relayout()
{
    layout_.SetCalcNeeded();
    // The layout is brought up to date from the event loop, so that a
    // selection it has to move (and the veto and page switch that go with it)
    // happens outside painting; a paint before then still recomputes.
    if (!relayoutPosted_) {
        // The flag merges many changes into one queued recompute. For example, five setters in a
        // row post a single call, and each still marks the layout stale.
        relayoutPosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before recomputing, so a Relayout caused during the recompute posts a
                // new pass.
                relayoutPosted_ = false;
                CheckCalcNeeded();
            },
            Qt::QueuedConnection);
    }
    update();
    if (scroller_)
        scroller_->update();
}

void TFcCustomTabControl::Rebuild()
{
    Relayout();
}

void TFcCustomTabControl::CheckCalcNeeded()
{
    // Guards against re-entry. The layout's Changing and Changed callbacks run user handlers, and
    // a handler that queries the control would otherwise start a second recompute in the middle of
    // the first.
    if (inLayout_)
        return;
    // A hidden control gets no resize events; its size is taken here.
    layout_.SetSize(width(), height());
    if (!layout_.CalcNeeded())
        return;
    inLayout_ = true;
    layout_.SetMeasure(TextMeasure());
    const int before = layout_.TabIndex();
    layout_.CheckCalcNeeded();
    inLayout_ = false;
    // A recompute that moved the selection gets the same follow-up as a user choice. For example,
    // an index going from 3 to 2 hides the hint, repaints and informs screen readers.
    if (layout_.TabIndex() != before)
        AfterSelection(true);
    DoRealign();
}

void TFcCustomTabControl::DoRealign()
{
    // The close button and the scroller are placed on every pass; the page area is realigned only
    // when the display rectangle differs from the last one.
    AlignCloseButton();
    AlignScroller();
    const TRect d = layout_.GetDisplayRect();
    const QRect display(d.Left, d.Top, d.Width(), d.Height());
    if (display == lastDisplay_)
        return;
    lastDisplay_ = display;
    AlignChildren(display);
}

// Does nothing in this class; DoRealign calls it only when the display rectangle has changed.
void TFcCustomTabControl::AlignChildren(const QRect&) {}

namespace {

// Where a w x h box sits at the far end of the tab row inside the index band,
// offset along the row (the scroller leaves room for the close button there).
TPoint PlaceAtRowEnd(const TFcTabOptions& o, const TRect& i, int w, int h, int offset)
{
    // Standard order places the box at the row's far end, and reversed order at its start. For
    // example, with toTop, no shadow, i = {10,0,300,24}, w = h = 16 and offset 2, the box lands at
    // x = 300 - 16 + 1 - 2 = 283 and y = 24 - 16 - 2 = 6; a shadow moves it 2 pixels further left.
    const bool standard = o.TabSequence == tsStandard;
    switch (o.TabOrientation) {
    case toTop:
        return {standard ? (o.ShowShadow ? i.Right - w - 1 : i.Right - w + 1) - offset : i.Left + offset,
                i.Bottom - h - 2};
    case toLeft:
        return {i.Right - w - 2, standard ? i.Top + offset : i.Bottom - h + 1 - offset};
    case toBottom:
        return {standard ? i.Right - w + 1 - offset : i.Left + offset, i.Top + 2};
    case toRight:
        return {i.Left + 2, standard ? i.Bottom - h + 1 - offset : i.Top + offset};
    }
    return {0, 0};
}

}  // namespace

void TFcCustomTabControl::AlignScroller()
{
    const TFcTabOptions& o = layout_.Options;
    if (!layout_.ScrollerNeeded()) {
        // The scroller is kept but parked just off the top-left corner.
        if (scroller_)
            scroller_->move(-scroller_->width() - 1, -scroller_->height() - 1);
        return;
    }
    if (!scroller_) {
        scroller_ = new TFcTabScroller(this);
        scroller_->SetFrameColor(LineColor());
        // Which arrow scrolls forward comes from the layout, so orientation and tab order decide
        // the direction of each arrow.
        scroller_->OnUpRightClick = [this](TFcTabScroller*) { ScrollTabs(layout_.UpRightScrollsForward()); };
        scroller_->OnDownLeftClick = [this](TFcTabScroller*) {
            ScrollTabs(!layout_.UpRightScrollsForward());
        };
    }
    const TRect i = layout_.GetIndexRect();
    const int m = o.Margin;
    const int s = layout_.GetScrollerSize();
    const bool horizontal = !layout_.Vertical();
    // The two buttons share one pixel. For example, s = 16 gives a horizontal scroller 31 pixels
    // wide and 16 high.
    const int w = horizontal ? 2 * s - 1 : s;
    const int h = horizontal ? s : 2 * s - 1;
    const int c = layout_.GetCloseButtonSize();
    // With a close button, the scroller also leaves the button's size and a 2-pixel gap. For
    // example, c = 16 and m = 2 give an offset of 20.
    const int k = o.ShowCloseButton ? c + 2 + m : m;
    const TPoint at = PlaceAtRowEnd(o, i, w, h, k);
    scroller_->SetOrientation(horizontal ? orHorizontal : orVertical);
    scroller_->setGeometry(at.x, at.y, w, h);
    scroller_->show();
    // Raised so that pages aligned into the client area do not cover it.
    scroller_->raise();
}

void TFcCustomTabControl::AlignCloseButton()
{
    const TFcTabOptions& o = layout_.Options;
    if (!closeButton_)
        return;
    // Visibility follows the option even when the button already exists, so turning the option off
    // hides it here as well.
    closeButton_->setVisible(o.ShowCloseButton);
    if (!o.ShowCloseButton)
        return;
    const TRect i = layout_.GetIndexRect();
    const int m = o.Margin;
    // Without tabs the layout gives the button no size; it keeps a usable one.
    const int c = std::max(layout_.GetCloseButtonSize(), 0);
    const TPoint at = PlaceAtRowEnd(o, i, c, c, m);
    closeButton_->setGeometry(at.x, at.y, c, c);
    closeButton_->raise();
}

int TFcCustomTabControl::RowExtent()
{
    // Each query below recomputes first when the layout is stale, so it is correct right after a
    // setter, before the queued pass has run.
    CheckCalcNeeded();
    return layout_.RowExtent();
}

int TFcCustomTabControl::FixedDimension()
{
    CheckCalcNeeded();
    return layout_.FixedDimension();
}

int TFcCustomTabControl::TabAtPos(int x, int y)
{
    CheckCalcNeeded();
    return layout_.TabAtPos(x, y);
}

TRect TFcCustomTabControl::TabRect(int index)
{
    CheckCalcNeeded();
    return layout_.CalcMappedTabRect(index);
}

TRect TFcCustomTabControl::DisplayRect()
{
    CheckCalcNeeded();
    return layout_.GetDisplayRect();
}

TRect TFcCustomTabControl::IndexRect()
{
    CheckCalcNeeded();
    return layout_.GetIndexRect();
}

bool TFcCustomTabControl::TabInView(int index)
{
    CheckCalcNeeded();
    return layout_.TabInView(index);
}

bool TFcCustomTabControl::ScrollerNeeded()
{
    CheckCalcNeeded();
    return layout_.ScrollerNeeded();
}

// ---- selection -------------------------------------------------------------

void TFcCustomTabControl::SetTabIndex(int index)
{
    // While loading, the index is only stored, with no veto, notices or repaint; Loaded applies
    // it.
    if (loading_) {
        layout_.StoreTabIndex(index);
        return;
    }
    CheckCalcNeeded();
    const int before = layout_.TabIndex();
    const bool changed = layout_.SetTabIndex(index);
    // The selection counts as changed if the layout says so or if the index moved anyway, for
    // example because the recompute just above moved it.
    AfterSelection(changed || before != layout_.TabIndex());
}

void TFcCustomTabControl::AfterSelection(bool changed)
{
    if (changed) {
        // A hint shown for the tab or page left does not stay for the next.
        hint::HideHint(this);
        update();
        if (scroller_)
            scroller_->update();
        // Screen readers follow the selected page tab, as on a tab bar.
        if (QAccessible::isActive() && TabIndex() >= 0) {
            // Screen readers see only visible tabs, so hidden tabs before the selection are not
            // counted. For example, tabs 0 visible, 1 hidden and 2 visible with tab 3 selected
            // give child 2.
            int child = 0;
            for (int i = 0; i < TabIndex(); ++i)
                child += Tab(i).Visible ? 1 : 0;
            // A focused control reports Focus; otherwise only a Selection is reported, so a reader
            // does not move its focus.
            QAccessibleEvent focus(this, hasFocus() ? QAccessible::Focus : QAccessible::Selection);
            focus.setChild(child);
            QAccessible::updateAccessibility(&focus);
        }
    }
    // The close button repaints after every selection call, changed or not.
    if (closeButton_ && closeButton_->isVisible())
        closeButton_->update();
}

bool TFcCustomTabControl::CanClose()
{
    // Closing is refused unless OnClose allows it; with no handler, CloseActiveTab never destroys
    // a tab.
    bool allow = false;
    if (OnClose)
        OnClose(this, allow);
    return allow;
}

void TFcCustomTabControl::CloseActiveTab()
{
    if (TabIndex() >= 0 && CanClose())
        DestroyActiveTab();
}

void TFcCustomTabControl::ScrollTabs(bool forward)
{
    CheckCalcNeeded();
    // Repaints only when the layout reports that the tabs scrolled.
    if (layout_.ScrollTabs(forward)) {
        update();
        if (scroller_)
            scroller_->update();
    }
}

void TFcCustomTabControl::Change()
{
    // The callback runs before the Qt signal, with the same selection.
    if (OnChange)
        OnChange(this);
    emit currentChanged(TabIndex());
}

void TFcCustomTabControl::Changing(int newIndex, bool& allowChange)
{
    if (OnChanging)
        OnChanging(this, newIndex, allowChange);
}

void TFcCustomTabControl::GetTextColor(int tabIndex, TFcTextStyle style, TColor& color, bool& handled)
{
    if (OnGetTextColor)
        OnGetTextColor(this, tabIndex, style, color, handled);
}

void TFcCustomTabControl::TabClick()
{
    if (OnTabClick)
        OnTabClick(this);
}

void TFcCustomTabControl::Loaded()
{
    // The hint is saved only once, here or on the first tab hover, whichever comes first.
    if (hintSaved_ == false) {
        savedHint_ = Hint();
        hintSaved_ = true;
    }
    loading_ = false;
    layout_.SetCalcNeeded();
    const int stored = layout_.TabIndex();
    // The stored index is reset to -1 so SetTabIndex sees a change and runs the veto and the
    // follow-up. For example, a stored 2 becomes -1 and then 2 through the usual path.
    layout_.StoreTabIndex(-1);
    SetTabIndex(stored);
}

// ---- input -----------------------------------------------------------------

void TFcCustomTabControl::keyPressEvent(QKeyEvent* event)
{
    // Keys a child left unused travel up to us; an arrow that a chart, grid
    // or button did not want must not turn the page under the user.
    if (TabCount() == 0 || !hasFocus()) {
        TFcControl::keyPressEvent(event);
        return;
    }
    TFcTabKey key;
    switch (event->key()) {
    case Qt::Key_Home: key = TFcTabKey::Home; break;
    case Qt::Key_End: key = TFcTabKey::End; break;
    case Qt::Key_Left: key = TFcTabKey::Left; break;
    case Qt::Key_Right: key = TFcTabKey::Right; break;
    case Qt::Key_Up: key = TFcTabKey::Up; break;
    case Qt::Key_Down: key = TFcTabKey::Down; break;
    default: TFcControl::keyPressEvent(event); return;
    }
    // TabForKey works on the current layout, so the layout is brought up to date first.
    CheckCalcNeeded();
    const int current = TabIndex();
    const int next = layout_.TabForKey(key);
    // A negative result or the current tab means the key has nowhere to go; no selection or click
    // is made.
    if (next >= 0 && next != current) {
        // The veto was asked on the way; it is not asked again.
        AfterSelection(layout_.SetTabIndex(next, true));
        TabClick();
    }
    // An arrow, Home or End is consumed whenever the strip has focus and tabs, even if it moved
    // nothing, so it does not travel further up.
    event->accept();
}

bool TFcCustomTabControl::DialogChar(QChar character, Qt::KeyboardModifiers)
{
    // A control that cannot take focus does not use its accelerators, so the character goes
    // elsewhere.
    if (!CanFocus())
        return false;
    const int index = layout_.TabForAccelerator(character);
    if (index < 0)
        return false;
    setFocus(Qt::ShortcutFocusReason);
    SetTabIndex(index);
    // TabClick fires only if the selection landed; true is returned even after a veto, so the
    // character is consumed.
    if (TabIndex() == index)
        TabClick();
    return true;
}

void TFcCustomTabControl::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first; only a left press on an enabled tab of an enabled control
    // selects.
    TFcControl::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    const QPoint p = event->position().toPoint();
    const int index = TabAtPos(p.x(), p.y());
    if (index < 0 || !Tab(index).Enabled)
        return;
    // With tab focus the click also takes focus. If the clicked tab is already selected and focus
    // did not land on the control, nothing more happens, so no TabClick fires.
    if (focusPolicy() & Qt::TabFocus) {
        setFocus(Qt::MouseFocusReason);
        if (index == TabIndex() && window()->focusWidget() != this)
            return;
    }
    SetTabIndex(index);
    if (TabIndex() == index)
        TabClick();
}

void TFcCustomTabControl::mouseMoveEvent(QMouseEvent* event)
{
    TFcControl::mouseMoveEvent(event);
    if (!hotTrack_ && !tabHints_)
        return;
    const QPoint p = event->position().toPoint();
    const int index = TabAtPos(p.x(), p.y());
    if (index >= 0) {
        // The same hot tab returns at once, so repeated moves over one tab cause no repaint and no
        // hint changes.
        if (index == layout_.HotTabIndex())
            return;
        layout_.SetHotTabIndex(index);
        if (hotTrack_) {
            // hotRepaint_ marks the coming paint as a hot-tracking repaint of the band only.
            hotRepaint_ = true;
            UpdateTabBand();
        }
        if (tabHints_) {
            // The hint of the tab left goes with it; a tab without a hint of
            // its own shows the control's.
            hint::HideHint(this);
            // The control's own hint is saved before the first per-tab hint replaces it.
            if (!hintSaved_) {
                savedHint_ = Hint();
                hintSaved_ = true;
            }
            setToolTip(Tab(index).Hint.isEmpty() ? savedHint_ : Tab(index).Hint);
        }
        // The hot tab stays hot until the pointer moves off the tabs or
        // leaves the control: the leave comes as an event (also when a window
        // covers the control or it is hidden), so nothing looks at the
        // pointer meanwhile. A pointer resting on a tab after its click costs
        // nothing.
        return;
    }
    const TRect band = layout_.GetIndexRect();
    // The band test includes its right and bottom edges.
    const bool inBand =
        p.x() >= band.Left && p.x() <= band.Right && p.y() >= band.Top && p.y() <= band.Bottom;
    // A hint is hidden when the pointer leaves a hot tab or enters the empty band; moves over the
    // card change nothing.
    if (tabHints_ && (layout_.HotTabIndex() >= 0 || inBand))
        hint::HideHint(this);
    StopHotTracking();
    // The empty part of the band shows no hint; the control's own stays saved.
    if (tabHints_ && inBand)
        setToolTip(QString());
}

void TFcCustomTabControl::leaveEvent(QEvent* event)
{
    TFcControl::leaveEvent(event);
    StopHotTracking();
}

void TFcCustomTabControl::StopHotTracking()
{
    // Nothing is hot, so there is nothing to repaint or restore.
    if (layout_.HotTabIndex() < 0)
        return;
    layout_.SetHotTabIndex(-1);
    hotRepaint_ = true;
    UpdateTabBand();
    // The saved hint comes back only if it was ever saved, so a control that never showed a tab
    // hint keeps its tooltip untouched.
    if (hintSaved_)
        setToolTip(savedHint_);
}

// The focus shows only as the ring on the selected face: the band of tabs is
// painted again, not the card under the page, which QWidget's own handlers
// would repaint whole (a main window that a closed dialog hands the focus
// back to painted its whole page control). They are not called for that.
void TFcCustomTabControl::focusInEvent(QFocusEvent*)
{
    UpdateTabBand();
}

void TFcCustomTabControl::focusOutEvent(QFocusEvent*)
{
    UpdateTabBand();
}

void TFcCustomTabControl::UpdateTabBand()
{
    // The band is taken from a current layout, since a stale one could give the old position.
    CheckCalcNeeded();
    const TRect band = layout_.GetIndexRect();
    update(QRect(band.Left, band.Top, band.Width() + 1, band.Height() + 1));
}

void TFcCustomTabControl::resizeEvent(QResizeEvent* event)
{
    TFcControl::resizeEvent(event);
    // The size goes to the layout, Rebuild marks it stale, and the immediate CheckCalcNeeded
    // places the children within this resize instead of on the queued pass.
    layout_.SetSize(width(), height());
    Rebuild();
    CheckCalcNeeded();
}

bool TFcCustomTabControl::event(QEvent* event)
{
    // With tab hints on, every tooltip event is taken here and the default tooltip never shows.
    if (event->type() == QEvent::ToolTip && tabHints_) {
        // Over a tab the tab's hint; over the empty band none.
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = TabAtPos(help->pos().x(), help->pos().y());
        // A tab with its own hint shows it; elsewhere the control's current tooltip shows, which
        // mouseMoveEvent set to the saved hint or cleared over the empty band.
        const QString text = index >= 0 && !Tab(index).Hint.isEmpty() ? Tab(index).Hint : toolTip();
        if (text.isEmpty()) {
            hint::HideHint(this);
        } else {
            hint::HintRequest request;
            request.owner = this;
            request.at = help->globalPos();
            request.text = text;
            request.hover = true;
            hint::ShowHint(request);
        }
        return true;
    }
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange) {
        // Only while following the parent is the colour taken again when the parent or the palette
        // changes.
        if (parentBackgroundColor_)
            backgroundColor_ = ParentColor();
    }
    return TFcControl::event(event);
}

void TFcCustomTabControl::FontChanged()
{
    // Measurement uses the layout's copy of the font, so it is updated before the relayout.
    layout_.Options.Font = font();
    Rebuild();
}

void TFcCustomTabControl::ColorChanged()
{
    update();
}

// ---- painting --------------------------------------------------------------

void TFcCustomTabControl::EraseBackground(TFcCanvas&)
{
    // Paint covers every pixel, starting with the background.
}

void TFcCustomTabControl::PaintBackground(TFcCanvas& canvas, const TRect& rect, bool& handled)
{
    // A handler that sets handled skips the default fill; the same holds for the card and tab
    // hooks below.
    if (OnPaintBackground)
        OnPaintBackground(this, canvas, rect, handled);
}

void TFcCustomTabControl::PaintCardBackground(TFcCanvas& canvas, int row, const TRect& rect, bool& handled)
{
    if (OnPaintCardBackground)
        OnPaintCardBackground(this, canvas, row, rect, handled);
}

void TFcCustomTabControl::PaintTabBackground(TFcCanvas& canvas, int tabIndex, const TRect& rect,
                                             bool& handled)
{
    if (OnPaintTabBackground)
        OnPaintTabBackground(this, canvas, tabIndex, rect, handled);
}

void TFcCustomTabControl::Paint(TFcCanvas& canvas)
{
    // Paint recomputes a stale layout itself, so it never draws from old positions even before the
    // queued pass.
    CheckCalcNeeded();
    bool handled = false;
    const TRect whole{0, 0, width(), height()};
    PaintBackground(canvas, whole, handled);
    if (!handled) {
        // A transparent control with a parent shows the parent's image instead of a fill.
        if (Transparent() && parentWidget()) {
            DrawParentImage(this, canvas, false);
        } else {
            canvas.Brush.Style = TBrushStyle::Solid;
            canvas.Brush.Color = backgroundColor_;
            canvas.FillRect(whole);
        }
    }
    DrawTabs(canvas);
    // Reset after the whole paint; DrawCard passes its inverse to CalcCardDrawCommands.
    hotRepaint_ = false;
}

void TFcCustomTabControl::DrawTabs(TFcCanvas& canvas)
{
    const int n = TabCount();
    const int first = layout_.FirstTabIndex();
    const int selected = TabIndex();
    int currentRow = layout_.RowExtent() - 1;
    if (n > 0) {
        // s is the first visible tab in row 0, or -1 when there is none.
        int s = -1;
        for (int i = 0; i < n && s < 0; ++i)
            if (Tab(i).Visible && Tab(i).Row == 0)
                s = i;
        // Walk down from just before s, wrapping, so that s comes last: the
        // farther rows and the tabs to the right lie under the nearer ones.
        int i = s <= 0 ? n - 1 : s - 1;
        // For example, with n = 5 and s = 2, tabs are visited in the order 1, 0, 4, 3, 2. With s
        // at 0 or -1 the order is 4, 3, 2, 1, 0.
        for (int k = 0; k < n; ++k) {
            const TFcTabData& tab = Tab(i);
            // The selected tab, hidden tabs, tabs before the first shown and tabs out of view are
            // skipped here; the selected one is drawn last, above the others.
            if (tab.Visible && i != selected && i >= first && layout_.TabInView(i)) {
                // On reaching a nearer row, the card of the farther row is drawn first, so the
                // nearer row's tabs cover it.
                if (tab.Row < currentRow && currentRow > 0) {
                    DrawCard(canvas, currentRow);
                    currentRow = tab.Row;
                }
                DrawTab(canvas, i);
            }
            i = i == 0 ? n - 1 : i - 1;
        }
        if (currentRow == 1)
            DrawCard(canvas, 1);
        if (selected >= first && selected >= 0 && layout_.TabInView(selected))
            DrawTab(canvas, selected);
    }
    // Card 0 is always drawn, even with no tabs.
    DrawCard(canvas, 0);
}

void TFcCustomTabControl::DrawCard(TFcCanvas& canvas, int row)
{
    TRect r = layout_.CalcMappedCardRect(row);
    // An empty rectangle from the layout means this row has no card.
    if (r == TRect{})
        return;
    // With a card shown, the fill grows one pixel right and down.
    if (layout_.Options.ShowCard) {
        r.Right += 1;
        r.Bottom += 1;
    }
    bool handled = false;
    PaintCardBackground(canvas, row, r, handled);
    if (!handled) {
        TColor fill = Color();
        if (useColoredTabs_ && TabIndex() >= 0) {
            // With coloured tabs the card takes the selected tab's colour, and the control's Color
            // is set to match; the comparison avoids calling SetColor when it already matches.
            fill = Tab(TabIndex()).Color;
            if (Color() != fill)
                SetColor(fill);
        }
        canvas.Brush.Style = TBrushStyle::Solid;
        canvas.Brush.Color = fill;
        canvas.FillRect(r);
    }
    if (layout_.Options.ShowCardFrame)
        ProcessCommands(canvas, CalcCardDrawCommands(layout_, row, !hotRepaint_));
}

void TFcCustomTabControl::DrawTab(TFcCanvas& canvas, int index)
{
    const TRect rect = layout_.CalcMappedTabRect(index);
    // A tab lying wholly outside the canvas is skipped.
    if (rect.Right <= 0 || rect.Bottom <= 0 || rect.Left >= canvas.Width() || rect.Top >= canvas.Height())
        return;
    // Background and face are clipped to the tab's region; the clip is restored before the frame
    // lines, so those are not cut by it.
    canvas.SaveState();
    canvas.SetClipRegion(layout_.CalcTabRegion(index));
    DrawTabBackground(canvas, index, rect);
    DrawTabFace(canvas, index, rect);
    canvas.RestoreState();
    ProcessCommands(canvas, CalcTabDrawCommands(layout_, index));
}

void TFcCustomTabControl::DrawTabBackground(TFcCanvas& canvas, int index, const TRect& rect)
{
    bool handled = false;
    PaintTabBackground(canvas, index, rect, handled);
    if (handled)
        return;
    const TFcTabData& tab = Tab(index);
    const TColor selectedColor = useColoredTabs_ ? tab.Color : Color();
    const TColor light = useColoredTabs_ ? tab.Color : tabColors_.Unselected;
    // With coloured tabs, the gradient runs from the tab's colour to a shade 30 darker.
    const TColor dark = useColoredTabs_ ? DarkerColor(tab.Color, 30) : tabColors_.Shadow;
    canvas.Brush.Style = TBrushStyle::Solid;
    // The selected tab is always a flat fill, never a gradient.
    if (index == TabIndex()) {
        canvas.Brush.Color = selectedColor;
        canvas.FillRect(rect);
        return;
    }
    if (useGradients_ && FullColorSupport()) {
        switch (layout_.Options.TabOrientation) {
        // Top and left tabs run from light to dark, bottom and right from dark to light, so the
        // gradients mirror each other.
        case toTop: PaintGradient(canvas, rect, gdHorizontalEnd, light, dark, 1); break;
        case toLeft: PaintGradient(canvas, rect, gdVerticalEnd, light, dark, 1); break;
        case toBottom: PaintGradient(canvas, rect, gdHorizontalEnd, dark, light, 1); break;
        case toRight: PaintGradient(canvas, rect, gdVerticalEnd, dark, light, 1); break;
        }
        return;
    }
    canvas.Brush.Color = light;
    canvas.FillRect(rect);
}

void TFcCustomTabControl::DrawTabFace(TFcCanvas& canvas, int index, const TRect& rect)
{
    const TFcTabData& tab = Tab(index);
    const TFcTabFace face = CalcTabFace(layout_, index, rect);
    if (face.DrawImage && images_) {
        int image = tab.ImageIndex;
        bool grey = !tab.Enabled;
        // With no disabled image (-1), a disabled tab shows its normal image in grey. With one, a
        // disabled tab shows that image as it is, and an enabled tab its normal image.
        if (tab.DisabledIndex != -1) {
            image = tab.Enabled ? tab.ImageIndex : tab.DisabledIndex;
            grey = false;
        }
        // An index outside the list draws no image.
        if (image >= 0 && image < images_->Count()) {
            QImage picture = images_->Image(image);
            if (grey)
                picture =
                    picture.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
            canvas.Draw(face.ImageAt.x, face.ImageAt.y, picture);
        }
    }

    const bool hot = hotTrack_ && layout_.HotTabIndex() == index;
    const bool selected = index == TabIndex();
    // OnGetTextColor may override each colour; an unhandled query keeps the fallback.
    auto query = [&](TFcTextStyle style, TColor fallback) {
        TColor color = fallback;
        bool handled = false;
        GetTextColor(index, style, color, handled);
        return handled ? color : fallback;
    };
    TColor hotColor = hotTrackColor_;
    if (hotTrackColorType_ == htctComplement) {
        const int h = ColorHue(hotTrackColor_);
        // The hue is turned by 120 either way. For example, 40 becomes 160 and 200 becomes 80.
        hotColor = HSLtoColor(static_cast<std::uint8_t>(h < 120 ? h + 120 : h - 120), 240, 140);
    }
    auto bar = [&](TColor color) {
        canvas.SaveState();
        canvas.Pen.Style = TPenStyle::Clear;
        canvas.Brush.Style = TBrushStyle::Solid;
        canvas.Brush.Color = color;
        canvas.Rectangle(HotTrackBarRect(layout_.Options.TabOrientation, rect));
        canvas.RestoreState();
    };
    const bool horizontal = layout_.Options.TextOrientation == orHorizontal;
    // Each pass draws every line at an offset in a colour. A disabled tab gets two passes, a
    // highlight at 1,1 under a shadow at 0,0, which embosses it.
    std::vector<std::pair<TPoint, TColor>> passes;
    if (tab.Enabled && hot) {
        // For htsText the hot colour is the text colour; other styles use the selected text
        // colour, and htsTab also draws the bar.
        const TColor color = query(tsHotTrack, hotTrackStyle_ == htsText ? hotColor : textColors_.Selected);
        if (hotTrackStyle_ == htsTab)
            bar(hotColor);
        passes.push_back({{0, 0}, color});
    } else if (tab.Enabled && selected) {
        if (hotTrack_ && hotTrackStyle_ == htsTab)
            bar(tabColors_.HighlightBar);
        passes.push_back({{0, 0}, query(tsSelected, textColors_.Selected)});
    } else if (tab.Enabled) {
        passes.push_back({{0, 0}, query(tsUnselected, textColors_.Unselected)});
    } else {
        passes.push_back({{1, 1}, query(tsDisabledHighlight, textColors_.DisabledHighlight)});
        passes.push_back({{0, 0}, query(tsDisabledShadow, textColors_.DisabledShadow)});
    }
    if (!tab.Caption.isEmpty()) {
        canvas.SaveState();
        QFont font = layout_.Options.Font;
        font.setBold(face.Bold);
        canvas.Font = font;
        // Vertical text turns 270 degrees on right tabs and 90 on the others.
        canvas.FontAngle = horizontal ? 0 : (layout_.Options.TabOrientation == toRight ? 270 : 90);
        canvas.BkMode = TBkMode::Transparent;
        canvas.TextAlign = TA_LEFT | TA_TOP;
        for (const auto& [offset, color] : passes)
            for (const TFcTextLinePlace& line : face.Lines)
                DoTextOut(canvas, {line.At.x + offset.x, line.At.y + offset.y}, line.Text, horizontal, color);
        canvas.RestoreState();
    }
    // The focus ring is drawn only on the selected tab's face, and only while the control has
    // focus.
    if (showFocusRect_ && selected && hasFocus())
        DrawFocusBorder(canvas, FocusRectOfFace(layout_, face.Face));
}

void TFcCustomTabControl::DoTextOut(TFcCanvas& canvas, TPoint at, const QString& line, bool horizontal,
                                    TColor color)
{
    // A caption line is split around its accelerator, which is drawn underlined between the two
    // plain pieces.
    const TFcCaptionPieces pieces = SplitCaption(line);
    const QFont plain = canvas.Font;
    const bool rightTabs = layout_.Options.TabOrientation == toRight;
    canvas.FontColor = color;
    auto out = [&](const QString& text, bool underline) {
        if (text.isEmpty())
            return;
        QFont font = plain;
        if (underline && !plain.underline())
            font.setUnderline(true);
        canvas.Font = font;
        canvas.TextOut(at.x, at.y, text);
        // Each piece advances along the writing direction. For example, on a left tab a 30-pixel
        // piece at y 100 puts the next piece at y 70.
        const int advance = TextMeasure().TextWidth(font, text);
        if (horizontal)
            at.x += advance;
        else if (rightTabs)
            at.y += advance;
        else
            at.y -= advance;
    };
    out(pieces.Before, false);
    if (!pieces.Accelerator.isNull())
        out(QString(pieces.Accelerator), true);
    out(pieces.Rest, false);
    // Restores the font that was current before the call, since each piece replaced it.
    canvas.Font = plain;
}

void TFcCustomTabControl::ProcessCommands(TFcCanvas& canvas, const TFcTabCommands& commands)
{
    TColor lineColor = LineColor();
    canvas.SaveState();
    canvas.Pen.Style = TPenStyle::Solid;
    canvas.Pen.Width = 1;
    canvas.Pen.Mode = TPenMode::Copy;
    // The commands form a stream of integers. tcPenColor and tcNothing take no operands and every
    // other code takes x and y, so [tcMoveTo,5,0,tcLineTo,5,20] moves to 5,0 and then draws to
    // 5,20.
    for (size_t k = 0; k < commands.size();) {
        const int code = commands[k++];
        if (code == tcPenColor) {
            // The pen takes the colour captured at the start or at the last tcStart, not a fresh
            // LineColor.
            canvas.Pen.Color = lineColor;
            continue;
        }
        if (code == tcNothing)
            continue;
        const int x = commands[k++];
        const int y = commands[k++];
        switch (code) {
        case tcStart: lineColor = LineColor(); break;
        case tcMoveTo: canvas.MoveTo(x, y); break;
        case tcLineTo: canvas.LineTo(x, y); break;
        case tcShadowDark:
        case tcShadowLight: {
            // Each shadow pixel is the parent's pixel behind it blended toward black, by weight 30
            // for dark shadows and 15 for light ones.
            const std::uint8_t weight = code == tcShadowDark ? 30 : 15;
            const TPoint from = canvas.PenPos();
            const int dx = x > from.x ? 1 : x < from.x ? -1 : 0;
            const int dy = y > from.y ? 1 : y < from.y ? -1 : 0;
            // Only the parent's pixels under the line are needed: a picture of
            // the whole parent, as large as the window, for a line of a few
            // hundred pixels made the largest allocation of a paint.
            const QRect line = QRect(QPoint(std::min(from.x, x), std::min(from.y, y)),
                                     QPoint(std::max(from.x, x), std::max(from.y, y)))
                                   .intersected(rect());
            std::optional<TFcPaintBuffer> behind;
            if (!line.isEmpty()) {
                // The buffer starts in the background colour; the parent is then rendered over it
                // where the parent covers the line.
                behind.emplace(line.width(), line.height(), backgroundColor_);
                if (QWidget* parent = parentWidget()) {
                    const QRect area = line.translated(pos()).intersected(parent->rect());
                    QPainter painter(&behind->Image());
                    painter.translate(-(line.topLeft() + pos()));
                    parent->render(&painter, area.topLeft(), QRegion(area), QWidget::DrawWindowBackground);
                }
            }
            TPoint p = from;
            for (;;) {
                // Pixels outside the control's rectangle are stepped over without drawing.
                if (behind && line.contains(p.x, p.y)) {
                    const QRgb pixel = behind->Image().pixel(p.x - line.left(), p.y - line.top());
                    canvas.SetPixel(p.x, p.y, BlendColors(clBlack, FromRgb32(pixel), weight));
                }
                if (p.x == x && p.y == y)
                    break;
                // An axis stops once it is reached, so a line that is neither
                // straight nor at 45 degrees still ends at its point.
                p = {p.x == x ? p.x : p.x + dx, p.y == y ? p.y : p.y + dy};
            }
            // The pen ends at the line's end point, so the next command continues from there.
            canvas.MoveTo(x, y);
            break;
        }
        default: break;
        }
    }
    canvas.RestoreState();
}

}  // namespace tw::controls
