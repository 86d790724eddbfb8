/*
 * Publishes tab controls and tab pages to assistive technology through Qt's accessibility
 * framework. A tab control's interface lists one child per visible tab, one for each scroller half
 * when scrolling is needed, and one for the close box, followed by the shown child widgets. Those
 * items are TabItemAccessible objects keyed by kind and index, created on first request and cached
 * by id in items_. The cached items are deleted with the control's interface. Items read the
 * control afresh on each query, and pressing one is deferred through RunAfterAnswer.
 * RegisterTabAccessible installs the factories for both classes once.
 */
#include "controls/tabs/fctabaccessible.h"

#include "controls/base/fcaccessible.h"
#include "controls/base/fccontrol.h"
#include "controls/foundation/fcplacement.h"
#include "controls/tabs/fccustomtabcontrol.h"
#include "controls/tabs/fcpagecontrol.h"
#include "controls/tabs/fctabscroller.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace tw::controls {

namespace {

enum class ItemKind { Tab, ScrollDownLeft, ScrollUpRight, CloseBox };

// Identifies an item by kind and index. Items other than tabs always use index 0.
struct ItemKey {
    ItemKind kind;
    int index;  // the tab's index for tabs
    friend bool operator==(const ItemKey&, const ItemKey&) = default;
};

size_t qHash(const ItemKey& key, size_t seed = 0)
{
    // Folds the kind and the index into one int. Tab 5 hashes from 5, and ScrollUpRight (kind 2)
    // hashes from 200006.
    return ::qHash(static_cast<int>(key.kind) * 100003 + key.index, seed);
}

class TabItemAccessible : public TFcPartAccessible<TFcCustomTabControl>, public QAccessibleActionInterface {
public:
    TabItemAccessible(TFcCustomTabControl* control, ItemKey key) : TFcPartAccessible(control), key_(key) {}

    // A tab item stays valid only while its index is below TabCount; the other kinds depend only
    // on the control.
    bool isValid() const override { return control_ && (key_.kind != ItemKind::Tab || Exists()); }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (key_.kind) {
        case ItemKind::Tab:
            if (t == QAccessible::Name)
                return StripAccelerator(control_->Tab(key_.index).Caption);
            if (t == QAccessible::Description)
                return control_->Tab(key_.index).Hint;
            return {};
        case ItemKind::ScrollDownLeft:
            return t == QAccessible::Name ? QStringLiteral("Scroll tabs back") : QString();
        case ItemKind::ScrollUpRight:
            return t == QAccessible::Name ? QStringLiteral("Scroll tabs on") : QString();
        case ItemKind::CloseBox: return t == QAccessible::Name ? QStringLiteral("Close tab") : QString();
        }
        return {};
    }

    // Returns screen coordinates. A tab's rectangle is mapped from the control, a scroller half's
    // from the scroller widget, and the close box uses its whole widget.
    QRect rect() const override
    {
        if (!isValid())
            return {};
        QRect local;
        if (key_.kind == ItemKind::Tab) {
            const TRect r = control_->TabRect(key_.index);
            local = ToQRect(r);
            return QRect(control_->mapToGlobal(local.topLeft()), local.size());
        }
        QWidget* widget = key_.kind == ItemKind::CloseBox ? static_cast<QWidget*>(control_->CloseButton())
                                                          : static_cast<QWidget*>(control_->Scroller());
        if (!widget)
            return {};
        if (key_.kind != ItemKind::CloseBox) {
            // Half 0 is the down/left button and half 1 is the up/right one; state and Press use
            // the same numbering.
            const TRect half = control_->Scroller()->HalfRect(key_.kind == ItemKind::ScrollDownLeft ? 0 : 1);
            local = ToQRect(half);
        } else {
            local = widget->rect();
        }
        return QRect(widget->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override
    {
        return key_.kind == ItemKind::Tab ? QAccessible::PageTab : QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        switch (key_.kind) {
        case ItemKind::Tab: {
            const TFcTabData& tab = control_->Tab(key_.index);
            s.selectable = true;
            s.focusable = true;
            s.disabled = !tab.Enabled || !control_->isEnabled();
            // A tab scrolled out of view is reported invisible.
            s.invisible = !control_->TabInView(key_.index);
            s.selected = control_->TabIndex() == key_.index;
            // Only the selected tab claims focus, which matches TabControlAccessible::state giving
            // focus up.
            s.focused = s.selected && control_->hasFocus();
            break;
        }
        case ItemKind::ScrollDownLeft:
        case ItemKind::ScrollUpRight: {
            const int half = key_.kind == ItemKind::ScrollDownLeft ? 0 : 1;
            TFcTabScroller* scroller = control_->Scroller();
            s.disabled = !scroller || !scroller->HalfEnabled(half);
            s.pressed = scroller && scroller->Pressed() && scroller->PressedButton() == half;
            break;
        }
        case ItemKind::CloseBox:
            s.disabled = control_->TabIndex() < 0;
            s.pressed = control_->CloseButton() && control_->CloseButton()->Pressed();
            break;
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override
    {
        if (!isValid() || name != pressAction())
            return;
        TFcCustomTabControl* control = control_;
        // The press runs after the reply, capturing the control and the key by value, so the item
        // object need not live until then.
        RunAfterAnswer(control, [control, key = key_] { Press(control, key); });
    }

private:
    bool Exists() const { return key_.index >= 0 && key_.index < control_->TabCount(); }

    static void Press(TFcCustomTabControl* control, ItemKey key)
    {
        switch (key.kind) {
        case ItemKind::Tab:
            // Rechecked because tabs may have been removed before the deferred press runs.
            if (key.index < control->TabCount())
                control->SetTabIndex(key.index);
            break;
        case ItemKind::ScrollDownLeft:
        case ItemKind::ScrollUpRight:
            if (TFcTabScroller* scroller = control->Scroller())
                scroller->ClickHalf(key.kind == ItemKind::ScrollDownLeft ? 0 : 1);
            break;
        case ItemKind::CloseBox: control->CloseActiveTab(); break;
        }
    }

    ItemKey key_;
};

class TabControlAccessible : public TFcControlAccessible {
public:
    explicit TabControlAccessible(QWidget* widget) : TFcControlAccessible(widget, QAccessible::PageTabList) {}

    ~TabControlAccessible() override
    {
        // Cached item interfaces are owned through their ids and deleted here.
        for (const QAccessible::Id id : std::as_const(items_))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Recounted on each call from the control's current tabs and children.
    int childCount() const override { return static_cast<int>(Keys().size() + Widgets().size()); }

    QAccessibleInterface* child(int index) const override
    {
        // Keys come first and widgets after them. A key is a tab index, so a cached item follows
        // whatever tab now sits at that index.
        const std::vector<ItemKey> keys = Keys();
        if (index < 0)
            return nullptr;
        if (index < static_cast<int>(keys.size())) {
            const ItemKey key = keys[static_cast<size_t>(index)];
            if (const auto it = items_.constFind(key); it != items_.constEnd())
                return QAccessible::accessibleInterface(*it);
            auto* item = new TabItemAccessible(Control(), key);
            // The cache makes repeated requests return the same interface object.
            items_.insert(key, QAccessible::registerAccessibleInterface(item));
            return item;
        }
        const QList<QWidget*> widgets = Widgets();
        const int w = index - static_cast<int>(keys.size());
        return w < widgets.size() ? QAccessible::queryAccessibleInterface(widgets[w]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const int n = childCount();
        // Calls child for each index, which may create and register items along the way.
        for (int i = 0; i < n; ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const int n = childCount();
        for (int i = 0; i < n; ++i) {
            QAccessibleInterface* c = child(i);
            // Children are tried in order, so tab items win over child widgets, and items scrolled
            // out of view are skipped.
            if (c && !c->state().invisible && c->rect().contains(x, y))
                return c;
        }
        return nullptr;
    }

    // With a tab selected the focus is the tab's: one object says it has it.
    QAccessible::State state() const override
    {
        QAccessible::State s = TFcControlAccessible::state();
        if (s.focused && Control()->TabIndex() >= 0)
            s.focused = false;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        // The list is named after its selected tab, as a tab bar is.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty() && Control()->TabIndex() >= 0)
            return StripAccelerator(Control()->Tab(Control()->TabIndex()).Caption);
        return TFcControlAccessible::text(t);
    }

private:
    TFcCustomTabControl* Control() const { return static_cast<TFcCustomTabControl*>(widget()); }

    std::vector<ItemKey> Keys() const
    {
        TFcCustomTabControl* c = Control();
        std::vector<ItemKey> keys;
        // Only visible tabs are listed, so with hidden tabs a child's position differs from its
        // tab index.
        for (int i = 0; i < c->TabCount(); ++i)
            if (c->Tab(i).Visible)
                keys.push_back({ItemKind::Tab, i});
        if (c->ScrollerNeeded() && c->Scroller()) {
            keys.push_back({ItemKind::ScrollDownLeft, 0});
            keys.push_back({ItemKind::ScrollUpRight, 0});
        }
        if (c->Options().ShowCloseButton && c->CloseButton())
            keys.push_back({ItemKind::CloseBox, 0});
        return keys;
    }

    QList<QWidget*> Widgets() const
    {
        QList<QWidget*> shown;
        TFcCustomTabControl* c = Control();
        for (QObject* o : c->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            // The scroller and the close button are left out because they appear as items already.
            // Hidden widgets and separate windows are also left out.
            if (w && !w->isWindow() && !w->isHidden() && w != c->Scroller() && w != c->CloseButton())
                shown.append(w);
        }
        return shown;
    }

    // Mutable because the const child() fills the cache.
    mutable QHash<ItemKey, QAccessible::Id> items_;
};

}  // namespace

void RegisterTabAccessible()
{
    // The static initialiser runs the registration only once, however often this is called.
    static const bool registered = [] {
        RegisterAccessible(&TFcCustomTabControl::staticMetaObject,
                           [](QWidget* w) { return new TabControlAccessible(w); });
        // A page is a named group of what it holds: Ctrl+Tab from a field
        // to another page is heard as that page, then its field.
        RegisterAccessible(&TFcTabSheet::staticMetaObject,
                           [](QWidget* w) { return new TFcControlAccessible(w, QAccessible::PageTab); });
        return true;
    }();
    (void)registered;
}

}  // namespace tw::controls
