/*
 * Implements the in-place editor and the events that open and close it. Focus, press, double-click
 * and release events feed TFcEditArming. A left release over an item starts the single-shot timer,
 * whose expiry opens the editor through ShowEditor when the arming allows, and F2 opens it at
 * once. The editor's keys and its focus loss call HideEditor, and popupVisible_ guards against a
 * second close.
 */
#include "controls/lists/fceditlistbox.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tw::controls {

// --- TFcPopupEdit ----------------------------------------------------------

TFcPopupEdit::TFcPopupEdit(TFcEditListBox* owner) : QLineEdit(owner->viewport()), owner_(owner)
{
    setObjectName(QStringLiteral("PopupEdit"));
    setFrame(false);
    setFocusPolicy(Qt::ClickFocus);
    hide();
}

void TFcPopupEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: owner_->HideEditor(true); return;
    case Qt::Key_Escape: owner_->HideEditor(false); return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return;
    default: QLineEdit::keyPressEvent(event);
    }
}

void TFcPopupEdit::focusOutEvent(QFocusEvent* event)
{
    // After Enter or Escape this call finds popupVisible_ already cleared and does nothing.
    QLineEdit::focusOutEvent(event);
    owner_->HideEditor(true);
}

bool TFcPopupEdit::event(QEvent* event)
{
    // Ctrl+C copies from the editor, whatever shortcut the window has for it;
    // Tab never leaves it.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_C) {
            // Accepting the override makes Qt deliver the key to the editor instead of to a window
            // shortcut; any C key is claimed, with or without modifiers.
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Caught here because QWidget::event moves the focus on Tab before keyPressEvent is
        // reached.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return true;
    }
    return QLineEdit::event(event);
}

// --- TFcEditListBox --------------------------------------------------------

TFcEditListBox::TFcEditListBox(QWidget* parent, std::unique_ptr<TFcSearchTimer> searchTimer)
    : TFcListBox(parent, std::move(searchTimer)),
      editor_(new TFcPopupEdit(this))
{
    editTimer_.setSingleShot(true);
    editTimer_.setInterval(TFcEditArming::kDelayMs);
    connect(&editTimer_, &QTimer::timeout, this, [this] { TimerExpired(); });
}

TFcEditListBox::~TFcEditListBox()
{
    // So a focus-out from the editor while the widgets are destroyed makes HideEditor return at
    // once.
    popupVisible_ = false;
}

void TFcEditListBox::TimerExpired()
{
    editTimer_.stop();
    // Example: with item 3 selected, a click on 3 passes 3 to LeftPress, and 400 ms later
    // ItemIndex() is still 3. A click on 5 leaves previousIndex_ at 3 but ItemIndex() at 5, so
    // nothing opens.
    if (arming_.TimerExpired(allowEdit_, ItemIndex()))
        ShowEditor();
}

void TFcEditListBox::ShowEditor()
{
    if (Count() == 0)
        return;
    editIndex_ = currentRow() >= 0 ? currentRow() : 0;
    setCurrentRow(editIndex_, QItemSelectionModel::NoUpdate);
    if (!MultiSelect())
        SetItemIndex(-1);
    UnselectAll();
    editor_->setText(GetItems().Get(editIndex_));
    // A veto returns with the selection already cleared.
    if (!DoShowingEditor(editIndex_))
        return;
    QRect rect = ItemRect(editIndex_).adjusted(2, 0, -2, 0);
    SizeEditRect(editIndex_, rect);
    editor_->setGeometry(rect);
    editor_->raise();
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
    popupVisible_ = true;
}

void TFcEditListBox::HideEditor(bool accept)
{
    if (!popupVisible_)
        return;
    if (accept) {
        // Deleting and re-adding re-files the text: editing "a" to "d" in a, c, e moves it to 1,
        // and editIndex_ follows.
        if (Sorted()) {
            GetItems().Delete(editIndex_);
            editIndex_ = GetItems().Add(editor_->text());
        } else {
            GetItems().Put(editIndex_, editor_->text());
        }
    }
    setCurrentRow(editIndex_, QItemSelectionModel::NoUpdate);
    DoHidingEditor();
    // Cleared before hide(): hiding the focused editor triggers its focus-out and
    // HideEditor(true), which must find the flag false so that an Escape stays a cancel.
    popupVisible_ = false;
    editor_->hide();
    setFocus(Qt::OtherFocusReason);
    if (MultiSelect())
        SetSelected(editIndex_, true);
    else
        SetItemIndex(editIndex_);
    ItemChanged(editIndex_);
}

void TFcEditListBox::SizeEditRect(int index, QRect& rect)
{
    if (OnSizeEditRect)
        OnSizeEditRect(this, index, rect);
}

bool TFcEditListBox::DoShowingEditor(int index)
{
    bool allow = true;
    if (OnShowingEditor)
        OnShowingEditor(this, index, allow);
    return allow;
}

void TFcEditListBox::DoHidingEditor()
{
    if (OnHidingEditor)
        OnHidingEditor(this);
}

void TFcEditListBox::ItemChanged(int index)
{
    if (OnItemChanged)
        OnItemChanged(this, index);
}

void TFcEditListBox::focusInEvent(QFocusEvent* event)
{
    TFcListBox::focusInEvent(event);
    arming_.FocusIn();
}

void TFcEditListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        arming_.LeftPress(ItemIndex());
    TFcListBox::mousePressEvent(event);
}

void TFcEditListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    TFcListBox::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        arming_.DoubleClick();
}

void TFcEditListBox::mouseReleaseEvent(QMouseEvent* event)
{
    TFcListBox::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && arming_.Release(ItemAtPos(event->position().toPoint()) >= 0))
        editTimer_.start();
}

void TFcEditListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && allowDeleteByKbd_) {
        DeleteSelectedItems();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F2 && allowEdit_) {
        arming_.Arm();
        ShowEditor();
        event->accept();
        return;
    }
    TFcListBox::keyPressEvent(event);
}

}  // namespace tw::controls
