/*
 * Reorders the items of the rank list box by mouse and keyboard. A left press over an item starts
 * a move: it needs Shift unless ModifierKey is mkNone, it sets the drag cursor, and it sets
 * moving_. With MoveOnDrag, mouse moves shift the item as the pointer goes; otherwise the item is
 * placed once at the release, which also ends the move. Shift with Up, Down, Home or End moves the
 * selected item. Every move goes through MoveItem, which moves the item in GetItems(), selects it
 * at its new place and fires OnMoveItem.
 */
#include "controls/lists/fcranklistbox.h"

#include "controls/lists/fcrankmoves.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace tw::controls {

TFcRankListBox::TFcRankListBox(QWidget* parent, std::unique_ptr<TFcSearchTimer> searchTimer)
    : TFcListBox(parent, std::move(searchTimer))
{
    // The base setters are called by qualified name because this class deletes its own; together
    // they fix single selection.
    TFcListBox::SetExtendedSelect(false);
    TFcListBox::SetMultiSelect(false);
    setDragEnabled(false);
}

void TFcRankListBox::SetMoveOnDrag(bool value)
{
    // The move and release handlers each choose their rule by this flag, so switching it in the
    // middle of a drag is refused.
    if (moving_)
        throw EFcError(sMoveOnDragWhileMoving);
    moveOnDrag_ = value;
}

void TFcRankListBox::MoveItem(int oldIndex, int newIndex)
{
    GetItems().Move(oldIndex, newIndex);
    SetItemIndex(newIndex);
    if (OnMoveItem)
        OnMoveItem(this, oldIndex, newIndex);
}

void TFcRankListBox::mousePressEvent(QMouseEvent* event)
{
    TFcListBox::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // With mkShift, a plain left press only selects; starting a drag needs Shift held.
    if (ModifierKey == mkShift && !(event->modifiers() & Qt::ShiftModifier))
        return;
    // A press below the last item gives -1 and starts no move.
    dragIndex_ = ItemAtPos(event->position().toPoint());
    if (dragIndex_ < 0)
        return;
    // Each override cursor set here is undone by the restoreOverrideCursor at the release, and
    // moving_ marks that pairing.
    QApplication::setOverrideCursor(QCursor(DragCursor()));
    moving_ = true;
}

void TFcRankListBox::mouseMoveEvent(QMouseEvent* event)
{
    TFcListBox::mouseMoveEvent(event);
    if (!moving_)
        return;
    QPoint point = event->position().toPoint();
    const QRect client = viewport()->rect();
    // This is taken before the clamp, because the clamped point is always inside and would no
    // longer show which side the pointer left by.
    const bool aboveTop = point.y() < client.top();
    // A pointer outside the viewport is pulled onto the nearest edge, and the real cursor with it.
    // For example, y -15 in a viewport whose top is 0 becomes 0, with aboveTop true.
    if (!client.contains(point)) {
        point.setX(std::clamp(point.x(), client.left(), client.right()));
        point.setY(std::clamp(point.y(), client.top(), client.bottom()));
        QCursor::setPos(viewport()->mapToGlobal(point));
    }
    if (moveOnDrag_) {
        const int target = RankDragTarget(ItemAtPos(point), aboveTop, Count());
        if (target != dragIndex_) {
            MoveItem(dragIndex_, target);
            // MoveItem selected the target, so dragIndex_ follows the item to its new index for
            // the next step.
            dragIndex_ = ItemIndex();
        }
    }
}

void TFcRankListBox::mouseReleaseEvent(QMouseEvent* event)
{
    TFcListBox::mouseReleaseEvent(event);
    if (!moving_)
        return;
    // The point is not clamped here. Over empty space, a point at or below the top moves the item
    // to the last place, and one above the top moves it to the first.
    if (!moveOnDrag_) {
        const QPoint point = event->position().toPoint();
        const int target =
            RankReleaseTarget(ItemAtPos(point), point.y() >= viewport()->rect().top(), Count());
        if (target != dragIndex_)
            MoveItem(dragIndex_, target);
    }
    QApplication::restoreOverrideCursor();
    moving_ = false;
}

void TFcRankListBox::keyPressEvent(QKeyEvent* event)
{
    // Another key, a key that moves nothing (target -1), or an unselected list (index -1) falls
    // through to the base handling.
    if ((event->modifiers() & Qt::ShiftModifier) && !moving_) {
        dragIndex_ = ItemIndex();
        const int target = RankKeyTarget(event->key(), dragIndex_, Count());
        if (target >= 0) {
            MoveItem(dragIndex_, target);
            event->accept();
            return;
        }
    }
    TFcListBox::keyPressEvent(event);
}

}  // namespace tw::controls
