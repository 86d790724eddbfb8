#include "controls/views/fcviewaccessible.h"

#include "controls/base/fcaccessible.h"
#include "controls/views/fclistview.h"
namespace tw::controls {

namespace {

// The control around its views: screen readers reach the item menus
// through its context-menu action; the views themselves are Qt's table and list.
class ListViewAccessible : public QAccessibleWidget {
public:
    explicit ListViewAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Client) {}
    // The view inside takes the focus and says the list's name; the control
    // itself is no second stop of the same name.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (widget()->focusProxy())
            s.focusable = s.focused = false;
        return s;
    }
    // The view of the style shown is the list's one child: the other style's
    // view lies hidden under it, its items where the shown ones are not.
    int childCount() const override { return Shown() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && Shown() ? QAccessible::queryAccessibleInterface(Shown()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && Shown() && child->object() == Shown() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAccessibleInterface* view = child(0);
        return view && view->rect().contains(x, y) ? view : nullptr;
    }
    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << showMenuAction();
    }
    void doAction(const QString& actionName) override
    {
        auto* list = static_cast<TFcCustomListView*>(widget());
        if (actionName == showMenuAction())
            RunIfEnabledAfterAnswer(list, [list] { list->PopupContextMenu(); });
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    QWidget* Shown() const { return static_cast<TFcCustomListView*>(widget())->CurrentView(); }
};

}  // namespace

void RegisterViewAccessibility()
{
    static const bool registered = [] {
        RegisterAccessible(&TFcCustomListView::staticMetaObject,
                           [](QWidget* w) { return new ListViewAccessible(w); });
        return true;
    }();
    (void)registered;
}

}  // namespace tw::controls
