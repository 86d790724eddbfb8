/*
 * Exposes the check list to assistive technology through Qt's accessibility interfaces.
 * CheckListAccessible stands for the list as a List-role widget and creates a CheckItemAccessible
 * for a row only when that row is first asked for. It registers each one with QAccessible and
 * caches its id by row. Each item reads its caption, rectangle, selection, focus, enabled state
 * and check state live from the list, so it turns invalid once its row is gone. The toggle action
 * is handed to RunAfterAnswer, and RegisterCheckListAccessible installs the factory once.
 */
#include "controls/lists/fclistaccessible.h"

#include "controls/base/fcaccessible.h"
#include "controls/lists/fcchecklist.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace tw::controls {

namespace {

class CheckItemAccessible : public TFcPartAccessible<TFcCheckList>, public QAccessibleActionInterface {
public:
    CheckItemAccessible(TFcCheckList* list, int row) : TFcPartAccessible(list), row_(row) {}

    // Items are only created from a non-negative row, so only the upper bound needs testing; a row
    // removed from the end leaves its item invalid.
    bool isValid() const override { return control_ && row_ < control_->Count(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return {};
        QString caption = control_->ItemCaption(row_);
        // Tabs become spaces in the spoken name, so "A\tB" reads "A B".
        return caption.replace(u'\t', u' ');
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = control_->ItemRect(row_);
        // ItemRect is in viewport coordinates, and accessibility wants screen coordinates, so the
        // top-left corner is mapped while the size is kept.
        return QRect(control_->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.selected = control_->Selected(row_);
        s.focusable = true;
        s.focused = control_->hasFocus() && control_->currentRow() == row_;
        s.disabled = !control_->isEnabled() || !control_->ItemEnabled(row_);
        const QRect r = control_->ItemRect(row_);
        // A row scrolled out of the viewport reports itself invisible.
        s.invisible = !r.intersects(control_->viewport()->rect());
        // Group rows get no checkable state, and actionNames gives them no toggle either.
        if (!control_->ItemIsGroup(row_)) {
            s.checkable = true;
            s.checked = control_->ItemState(row_) == cbChecked;
            s.checkStateMixed = control_->ItemState(row_) == cbGrayed;
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!isValid() || control_->ItemIsGroup(row_))
            return {};
        return {toggleAction()};
    }

    void doAction(const QString& name) override
    {
        if (name != toggleAction() || !isValid())
            return;
        // The list is guarded and the row copied because this interface may be deleted before the
        // deferred call runs, so the lambda checks both again.
        QPointer<TFcCheckList> list = control_;
        const int row = row_;
        RunAfterAnswer(list, [list, row] {
            if (!list || row >= list->Count())
                return;
            // ToggleCheckState takes no row, so the row is made the current item first.
            list->SetItemIndex(row);
            list->ToggleCheckState();
        });
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    int row_;
};

class CheckListAccessible : public QAccessibleWidget {
public:
    explicit CheckListAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::List) {}

    // Deletes every registered item interface so none outlives the list's interface.
    ~CheckListAccessible() override { Forget(); }

    int childCount() const override { return List()->Count(); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= List()->Count())
            return nullptr;
        // Cached by row, so repeated calls for one row return the same registered interface.
        if (const auto it = items_.constFind(index); it != items_.constEnd())
            return QAccessible::accessibleInterface(*it);
        auto* item = new CheckItemAccessible(List(), index);
        items_.insert(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }

    // Only rows already handed out by child can be found here.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (auto it = items_.constBegin(); it != items_.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // x and y are screen coordinates, so they are mapped into the viewport before the hit
        // test.
        const int row = List()->ItemAtPos(List()->viewport()->mapFromGlobal(QPoint(x, y)));
        return row >= 0 ? child(row) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        const int row = List()->currentRow();
        return List()->hasFocus() && row >= 0 ? child(row) : nullptr;
    }

private:
    TFcCheckList* List() const { return static_cast<TFcCheckList*>(widget()); }
    void Forget()
    {
        for (const QAccessible::Id id : std::as_const(items_))
            QAccessible::deleteAccessibleInterface(id);
        items_.clear();
    }

    mutable QHash<int, QAccessible::Id> items_;
};

}  // namespace

void RegisterCheckListAccessible()
{
    // Guards against registering the factory more than once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterAccessible(&TFcCheckList::staticMetaObject,
                       [](QWidget* w) { return new CheckListAccessible(w); });
}

}  // namespace tw::controls
