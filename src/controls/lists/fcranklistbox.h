#pragma once
// TFcRankListBox: a single-selection, unsorted list box whose items the user
// puts in order, by dragging an item (with Shift held, or with any left
// press when ModifierKey is mkNone) or by Shift with Up, Down, Home and End.
// With MoveOnDrag the item follows the pointer, which stays inside the box;
// otherwise it moves once, at the release. Every move fires OnMoveItem.

#include "controls/lists/fclistbox.h"

namespace tw::controls {

enum TFcModifierKey { mkShift, mkNone };

inline constexpr const char* sMoveOnDragWhileMoving =
    "MoveOnDrag property cannot be changed while moving an item";

class TFcRankListBox : public TFcListBox {
    Q_OBJECT
public:
    explicit TFcRankListBox(QWidget* parent = nullptr,
                            std::unique_ptr<TFcSearchTimer> searchTimer = MakeSearchTimer());

    TFcModifierKey ModifierKey = mkShift;
    bool MoveOnDrag() const { return moveOnDrag_; }
    // Refused (EFcError) while an item is being moved.
    void SetMoveOnDrag(bool value);
    bool Moving() const { return moving_; }

    // Fixed: one column, unsorted, single selection, no automatic dragging.
    bool Sorted() const { return false; }
    void SetSorted(bool) override {}
    bool MultiSelect() const { return false; }
    void SetMultiSelect(bool) = delete;
    void SetExtendedSelect(bool) = delete;
    bool ExtendedSelect() const { return false; }
    int Columns() const { return 0; }
    Qt::CursorShape DragCursor() const { return Qt::DragMoveCursor; }

    virtual void MoveItem(int oldIndex, int newIndex);

    std::function<void(QWidget*, int oldIndex, int newIndex)> OnMoveItem;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool moveOnDrag_ = true;
    bool moving_ = false;
    int dragIndex_ = -1;
};

}  // namespace tw::controls
