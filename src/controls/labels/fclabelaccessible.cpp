/*
 * Supplies screen-reader views for plain labels and URL labels and registers them. The label view
 * changes only the Name text: when no accessible name is set and the label shows its caption
 * without a key marker, it speaks the caption as shown, and in every other case the base view
 * answers. The URL view reports itself as a link. It gives the URL as its Value, marks its state
 * linked and traversed once the label has been visited, and offers a press action only while the
 * widget is enabled.
 */
#include "controls/labels/fclabelaccessible.h"

#include "controls/base/fcaccessible.h"
#include "controls/labels/fclabel.h"

namespace tw::controls {

namespace {

// A label that shows its caption as it stands (no key marker) is heard
// with every "&" it shows.
class TFcLabelAccessible : public TFcControlAccessible {
public:
    explicit TFcLabelAccessible(QWidget* widget, QAccessible::Role role = QAccessible::StaticText)
        : TFcControlAccessible(widget, role)
    {}
    QString text(QAccessible::Text t) const override
    {
        const auto* label = static_cast<const TFcLabel*>(widget());
        // simplified() folds runs of whitespace, line breaks included, into single spaces, so a
        // caption over several lines is read as one line.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty() && !label->ShowAccelChar())
            return label->Caption().simplified();
        return TFcControlAccessible::text(t);
    }
};

class TFcURLLabelAccessible : public TFcLabelAccessible {
public:
    explicit TFcURLLabelAccessible(QWidget* widget) : TFcLabelAccessible(widget, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return static_cast<const TFcURLLabel*>(widget())->URL();
        return TFcLabelAccessible::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = TFcLabelAccessible::state();
        s.linked = true;
        s.traversed = static_cast<const TFcURLLabel*>(widget())->Visited();
        return s;
    }
    QStringList OwnActionNames() const override
    {
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void DoOwnAction(const QString& name) override
    {
        if (name != pressAction() || !widget()->isEnabled())
            return;
        auto* label = static_cast<TFcURLLabel*>(widget());
        RunIfEnabledAfterAnswer(label, [label] { label->Click(); });
    }
};

}  // namespace

void RegisterLabelAccessible()
{
    // A function-local static is initialised only once, even when first calls happen at the same
    // time, so repeated calls never register either class twice.
    static const bool registered = [] {
        RegisterAccessible(&TFcLabel::staticMetaObject,
                           [](QWidget* w) { return new TFcLabelAccessible(w); });
        RegisterAccessible(&TFcURLLabel::staticMetaObject,
                           [](QWidget* w) { return new TFcURLLabelAccessible(w); });
        return true;
    }();
    (void)registered;
}

}  // namespace tw::controls
