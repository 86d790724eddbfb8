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
