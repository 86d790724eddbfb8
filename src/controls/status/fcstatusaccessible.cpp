#include "controls/status/fcstatusaccessible.h"

#include "controls/base/fcaccessible.h"
#include "controls/status/fcprogressbar.h"
#include "controls/status/fcstatusbar.h"
#include "controls/status/fcstatuspane.h"

#include <algorithm>

namespace tw::controls {

namespace {

class TFcProgressAccessible : public TFcValueAccessible<> {
public:
    explicit TFcProgressAccessible(QWidget* widget) : TFcValueAccessible(widget, QAccessible::ProgressBar) {}

    QString ValueText() const override { return QStringLiteral("%1%").arg(Shown()); }
    QVariant currentValue() const override { return Shown(); }
    // Progress is the program's to set, not the user's.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    int Shown() const
    {
        return std::min<int>(100, static_cast<const TFcCustomProgressBar*>(widget())->Percent());
    }
};

QAccessibleInterface* NoticeOf(TFcStatusBar* bar);

// A pane draws its text as it stands ("O'Brien & Sons Crew"): a reader
// hears every "&" of it, none taken for a key's marker. While the bar's
// notice says the pane's text, the pane is that notice's label: a reader
// says a notice of a dialog with the dialog's name and every label of it
// that labels nothing, and the refusal was heard twice.
class TFcStatusPaneAccessible : public TFcControlAccessible {
public:
    explicit TFcStatusPaneAccessible(QWidget* widget) : TFcControlAccessible(widget, QAccessible::StaticText) {}
    const TFcCustomStatusPane* Pane() const { return static_cast<const TFcCustomStatusPane*>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return TFcControlAccessible::text(t);
        return Pane()->Caption().simplified();
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        auto found = TFcControlAccessible::relations(match);
        TFcStatusBar* bar = Pane()->StatusBar();
        const QString shown = Pane()->Caption().simplified();
        if ((match & QAccessible::Labelled) && bar && !shown.isEmpty() && bar->Notice().contains(shown))
            if (QAccessibleInterface* notice = NoticeOf(bar))
                found.append({notice, QAccessible::Labelled});
        return found;
    }
};

// The bar's notice: no widget, a notification whose name is the notice.
class TFcStatusNoticeAccessible : public TFcPartAccessible<TFcStatusBar> {
public:
    using TFcPartAccessible::TFcPartAccessible;
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && control_ ? control_->Notice() : QString();
    }
    QRect rect() const override
    {
        return control_ ? QRect(control_->mapToGlobal(QPoint(0, 0)), control_->size()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !control_ || control_->Notice().isEmpty() || !control_->isVisible();
        return s;
    }
};

// A bar in simple status shows one text and no panes: the text is its name.
class TFcStatusBarAccessible : public TFcControlAccessible {
public:
    explicit TFcStatusBarAccessible(QWidget* widget)
        : TFcControlAccessible(widget, QAccessible::StatusBar),
          notice_(QAccessible::registerAccessibleInterface(
              new TFcStatusNoticeAccessible(static_cast<TFcStatusBar*>(widget))))
    {}
    ~TFcStatusBarAccessible() override { QAccessible::deleteAccessibleInterface(notice_); }

    QString text(QAccessible::Text t) const override
    {
        const auto* bar = static_cast<const TFcStatusBar*>(widget());
        if (t == QAccessible::Name && bar->SimpleStatus() && widget()->accessibleName().isEmpty())
            return bar->SimpleCaption();
        return TFcControlAccessible::text(t);
    }
    // The panes, then the notice.
    int childCount() const override { return TFcControlAccessible::childCount() + 1; }
    QAccessibleInterface* child(int index) const override
    {
        const int panes = TFcControlAccessible::childCount();
        return index == panes ? Notice() : TFcControlAccessible::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child == Notice())
            return TFcControlAccessible::childCount();
        return TFcControlAccessible::indexOfChild(child);
    }
    QAccessibleInterface* Notice() const { return QAccessible::accessibleInterface(notice_); }

private:
    QAccessible::Id notice_;
};

QAccessibleInterface* NoticeOf(TFcStatusBar* bar)
{
    auto* face = dynamic_cast<TFcStatusBarAccessible*>(QAccessible::queryAccessibleInterface(bar));
    return face ? face->Notice() : nullptr;
}

}  // namespace

void AnnounceStatusNotice(TFcStatusBar* bar)
{
    if (!QAccessible::isActive() || !bar->isVisible())
        return;
    auto* face = dynamic_cast<TFcStatusBarAccessible*>(QAccessible::queryAccessibleInterface(bar));
    if (!face)
        return;
    QAccessibleEvent renamed(face->Notice(), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent shown(face->Notice(), QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void RegisterStatusAccessible()
{
    static const bool registered = [] {
        RegisterAccessible(&TFcStatusBar::staticMetaObject,
                           [](QWidget* w) { return new TFcStatusBarAccessible(w); });
        RegisterAccessible(&TFcCustomStatusPane::staticMetaObject,
                           [](QWidget* w) { return new TFcStatusPaneAccessible(w); });
        RegisterAccessible(&TFcCustomProgressBar::staticMetaObject,
                           [](QWidget* w) { return new TFcProgressAccessible(w); });
        return true;
    }();
    (void)registered;
}

}  // namespace tw::controls
