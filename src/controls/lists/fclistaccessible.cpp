#include "controls/lists/fclistaccessible.h"

#include "controls/base/fcaccessible.h"
#include "controls/lists/fcchecklist.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace tw::controls {

namespace {

class CheckItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CheckItemAccessible(TFcCheckList* list, int row) : list_(list), row_(row) {}

    bool isValid() const override { return list_ && row_ < list_->Count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(list_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return {};
        QString caption = list_->ItemCaption(row_);
        return caption.replace(u'\t', u' ');
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = list_->ItemRect(row_);
        return QRect(list_->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.selected = list_->Selected(row_);
        s.focusable = true;
        s.focused = list_->hasFocus() && list_->currentRow() == row_;
        s.disabled = !list_->isEnabled() || !list_->ItemEnabled(row_);
        const QRect r = list_->ItemRect(row_);
        s.invisible = !r.intersects(list_->viewport()->rect());
        if (!list_->ItemIsGroup(row_)) {
            s.checkable = true;
            s.checked = list_->ItemState(row_) == cbChecked;
            s.checkStateMixed = list_->ItemState(row_) == cbGrayed;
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
        if (!isValid() || list_->ItemIsGroup(row_))
            return {};
        return {toggleAction()};
    }

    void doAction(const QString& name) override
    {
        if (name != toggleAction() || !isValid())
            return;
        QPointer<TFcCheckList> list = list_;
        const int row = row_;
        RunAfterAnswer(list, [list, row] {
            if (!list || row >= list->Count())
                return;
            list->SetItemIndex(row);
            list->ToggleCheckState();
        });
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<TFcCheckList> list_;
    int row_;
};

class CheckListAccessible : public QAccessibleWidget {
public:
    explicit CheckListAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::List) {}

    ~CheckListAccessible() override { Forget(); }

    int childCount() const override { return List()->Count(); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= List()->Count())
            return nullptr;
        if (const auto it = items_.constFind(index); it != items_.constEnd())
            return QAccessible::accessibleInterface(*it);
        auto* item = new CheckItemAccessible(List(), index);
        items_.insert(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (auto it = items_.constBegin(); it != items_.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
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
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterAccessible(&TFcCheckList::staticMetaObject,
                       [](QWidget* w) { return new CheckListAccessible(w); });
}

}  // namespace tw::controls
