/*
 * Implements three entry edits: a masked edit that checks its input on leaving, an edit that
 * widens while focused or on a right click, and a read-only colour swatch that picks its colour
 * from a popup. The mask edit hands its mask to TranslateEditMask with the locale's separators.
 * The expand edit remembers its normal width each time it widens, so that leaving or a second
 * right click can restore it. The colour edit swallows typing and mouse input except for what
 * opens the picker. Its colour changes only when the popup is accepted.
 */
#include "controls/entry/fcentryedits.h"

#include "controls/entry/fcentryaccessible.h"

#include "controls/calendar/fcpopup.h"
#include "controls/display/fccolorpicker.h"
#include "controls/entry/fceditmask.h"
#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fccolor.h"
#include "platform/datetime/localetexts.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>

#include <memory>

namespace tw::controls {

// ---------------------------------------------------------------------------
// TFcMaskEdit

void TFcMaskEdit::SetEditMask(const QString& mask)
{
    const auto& f = tw::locale::Formats();
    // The mask is translated before anything is stored, so a mask that throws EFcMaskError leaves
    // both the stored mask and Qt's input mask unchanged.
    const QString qt = TranslateEditMask(mask, QChar::fromLatin1(f.dateSeparator), QChar::fromLatin1(f.timeSeparator));
    editMask_ = mask;
    setInputMask(qt);
}

void TFcMaskEdit::ValidateEdit()
{
    // An edit without a mask always passes. With a mask, the check fails until Qt's mask is
    // satisfied.
    if (!inputMask().isEmpty() && !hasAcceptableInput())
        ValidateError();
}

void TFcMaskEdit::focusOutEvent(QFocusEvent* event)
{
    TFcCustomEdit::focusOutEvent(event);
    // When validation fails with EFcEditError, focus is taken back instead of the error
    // propagating out of the focus event.
    try {
        ValidateEdit();
    } catch (const EFcEditError&) {
        // The user finishes the entry before going on.
        setFocus(Qt::OtherFocusReason);
    }
}

// ---------------------------------------------------------------------------
// TFcExpandEdit

void TFcExpandEdit::SetExpandedWidth(int value)
{
    if (value != expandedWidth_) {
        expandedWidth_ = value;
        update();
    }
}

void TFcExpandEdit::SetExpandOn(TExpandOnType value)
{
    if (value != expandOn_) {
        expandOn_ = value;
        update();
    }
}

void TFcExpandEdit::Expand()
{
    // The widget is raised so that the wider edit draws over its siblings. The current width is
    // saved first, which is what focus-out and a second right click restore.
    raise();
    normalWidth_ = width();
    resize(expandedWidth_, height());
    expanded_ = true;
}

void TFcExpandEdit::ExpandOnFocus()
{
    // The !expanded_ check keeps a second call from saving the already expanded width as the
    // normal one. An expanded width of 0 disables expanding.
    if (expandOn_ == etFocus && !expanded_ && expandedWidth_ > 0) {
        Expand();
        selectAll();
    }
}

void TFcExpandEdit::focusInEvent(QFocusEvent* event)
{
    ExpandOnFocus();
    TFcEdit::focusInEvent(event);
}

void TFcExpandEdit::focusOutEvent(QFocusEvent* event)
{
    // expanded_ is cleared even when no resize happens, so the next focus starts from the normal
    // state.
    if (expandOn_ != etNone && expandedWidth_ > 0 && expanded_)
        resize(normalWidth_, height());
    expanded_ = false;
    TFcEdit::focusOutEvent(event);
}

void TFcExpandEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // When RightClickExpands is true, each right-button release toggles between the widened and
    // the normal width. Widening also focuses the edit and selects its text.
    if (event->button() == Qt::RightButton && RightClickExpands()) {
        if (expanded_) {
            resize(normalWidth_, height());
            expanded_ = false;
        } else {
            Expand();
            setFocus(Qt::MouseFocusReason);
            selectAll();
        }
        event->accept();
        return;
    }
    TFcEdit::mouseReleaseEvent(event);
}

void TFcExpandEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // A mouse-made context menu is swallowed while right click expands. A menu asked for from the
    // keyboard still opens.
    if (RightClickExpands() && event->reason() == QContextMenuEvent::Mouse) {
        event->accept();
        return;
    }
    TFcEdit::contextMenuEvent(event);
}

// ---------------------------------------------------------------------------
// TFcColorEdit

TFcColorEdit::TFcColorEdit(QWidget* parent) : TFcCustomEdit(parent)
{
    // Read-only, with no context menu and no input method, the edit offers the drop-down as its
    // only way to change the colour.
    RegisterEntryAccessibility();
    SetDropButtonVisible(true);
    setReadOnly(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void TFcColorEdit::SetSelectedColor(TColor value)
{
    if (value != selectedColor_) {
        selectedColor_ = value;
        update();
    }
}

void TFcColorEdit::paintEvent(QPaintEvent* event)
{
    // The frame and background of the edit, then the swatch over the text area.
    TFcCustomEdit::paintEvent(event);
    QPainter p(this);
    const int buttonSpace = DropButton() ? DropButton()->width() : 0;
    // The swatch is inset 2 pixels from the edge and leaves room for the drop button, on its left
    // in right-to-left layouts and on its right otherwise.
    QRect r = rect().adjusted(2, 2, -2, -2);
    if (layoutDirection() == Qt::RightToLeft)
        r.setLeft(r.left() + buttonSpace);
    else
        r.setRight(r.right() - buttonSpace);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // The control counts as active while its picker is dropped down as well as when focused.
    // Active controls draw a dotted outline and, for no colour, a darker hatch.
    const bool active = hasFocus() || DroppingDown();
    if (selectedColor_ == clNone) {
        const QColor line = ToQColor(active ? clBtnShadow : clBtnFace);
        p.setPen(line);
        p.setBrush(QBrush(line, Qt::BDiagPattern));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    } else {
        // A flat raised edge round the colour.
        p.setPen(ToQColor(clBtnHighlight));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(ToQColor(clBtnShadow));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.fillRect(r.adjusted(1, 1, -1, -1), ToQColor(selectedColor_));
    }
    if (active) {
        QPen dots(ToQColor(clWindowText));
        dots.setStyle(Qt::DotLine);
        p.setPen(dots);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void TFcColorEdit::keyPressEvent(QKeyEvent* event)
{
    // Only Alt+Down reaches the edit: it drops the picker down.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        DoDropDown();
        event->accept();
        return;
    }
    // Tab and Backtab are ignored so that focus can still move on. Every other key is accepted and
    // so has no effect.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    event->accept();
}

void TFcColorEdit::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
}

void TFcColorEdit::inputMethodEvent(QInputMethodEvent* event)
{
    event->accept();
}

void TFcColorEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        DoDropDown();
    }
    event->accept();
}

void TFcColorEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click acts as a second press, opening the picker again.
    mousePressEvent(event);
}

void TFcColorEdit::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void TFcColorEdit::mouseReleaseEvent(QMouseEvent* event)
{
    MouseCancel();
    event->accept();
}

void TFcColorEdit::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}

void TFcColorEdit::focusInEvent(QFocusEvent* event)
{
    TFcCustomEdit::focusInEvent(event);
    update();
}

void TFcColorEdit::focusOutEvent(QFocusEvent* event)
{
    TFcCustomEdit::focusOutEvent(event);
    // While the picker is dropped down, the swatch still draws as active, so the repaint is
    // skipped.
    if (!DroppingDown())
        update();
}

void TFcColorEdit::DropDown()
{
    TFcCustomEdit::DropDown();
    DisplayColorPicker();
}

void TFcColorEdit::DisplayColorPicker()
{
    QWidget* form = window();
    // With no separate top-level window to host the popup, the picker is not shown at all.
    if (!form || form == this)
        return;
    // The panel is owned here and deleted when this method returns. The picker, as the panel's
    // child, goes with it, so it must not be used after the return.
    std::unique_ptr<TFcPopupPanel> panel(new TFcPopupPanel(form));
    panel->setFont(font());
    auto* picker = new TFcColorPicker(panel.get());
    picker->setFont(font());
    picker->SetNoColorCaption(noColorCaption_);
    picker->SetShowNoColor(showNoColor_);
    picker->SetCustomColorCaption(customColorCaption_);
    picker->SetDefaultColorCaption(defaultColorCaption_);
    picker->SetShowCustomColor(showCustomColor_);
    picker->SetShowDefaultColor(showDefaultColor_);
    picker->SetShowSystemColors(showSystemColors_);
    picker->SetShowColorHints(showColorHints_);
    picker->SetCustomColor(customColor_);
    picker->SetDefaultColor(defaultColor_);
    picker->SetSelectedColor(selectedColor_);
    picker->SetCustomColors(customColors_);
    if (ColorDialog)
        picker->ColorDialog = ColorDialog;
    if ((FrameVisible() && !UseThemes() && FrameStyle() == fsFlat) || FrameStyle() == fsFlatBold) {
        picker->SetBorderOuter(fsFlat);
        picker->SetFlatColor(FrameColor());
    }
    picker->show();
    TFcPopupPanel* p = panel.get();
    // A click in the picker closes the panel. Popup's return value decides whether that counts as
    // accepting the colour.
    picker->OnClick = [p](TFcControl*) { p->Close(); };
    panel->resize(picker->size());
    // dropped_ points at the live picker only while Popup runs, and is reset before the result is
    // read.
    dropped_ = picker;
    const bool accepted = panel->Popup(this);
    dropped_ = nullptr;
    // The colour, the custom colour and the custom colours are taken only on acceptance. OnChange
    // then fires even if the same colour was picked again.
    if (accepted) {
        SetSelectedColor(picker->SelectedColor());
        customColor_ = picker->CustomColor();
        SetCustomColors(picker->CustomColors());
        if (OnChange)
            OnChange(this);
    }
}

}  // namespace tw::controls
