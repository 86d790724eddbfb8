/*
 * Exposes the chart to screen readers as a tree: the chart's interface lists its rows first and
 * then its own widget children, and each row lists its bars in the order BarsByStart gives. Row
 * and bar interfaces are made on first request and registered with QAccessible. They are cached in
 * a map keyed by the row's or bar's address, and reused while they still find their object in the
 * chart. Each part keeps only raw pointers and checks them against the chart's current rows and
 * bars before use. AnnounceCurrentAllocation sends a Focus event for the current bar to the sink
 * when one is set, otherwise to Qt.
 */
#include "chart/resourceallocationchartaccessible.h"

#include "chart/resourceallocationchart.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <unordered_map>
#include <vector>

namespace tw::chart {

namespace {

// Maps a chart-local rectangle to screen coordinates, keeping its size. For example, a rect at
// (10, 20) on a widget whose origin is at (100, 200) on screen lands at (110, 220). An unset rect
// gives an empty QRect.
QRect ToScreen(const QWidget* w, const TRect& r)
{
    if (r == kUnsetRect)
        return {};
    return QRect(w->mapToGlobal(QPoint(r.Left, r.Top)), QSize(r.Width(), r.Height()));
}

class ChartAccessible;

// A row or a bar: parts of the chart that are not widgets. They hold the
// chart's own pointers and look them up before every use, since the page
// rebuilds its rows and bars at will.
class ChartPart : public QAccessibleInterface {
public:
    // parent_ is the chart interface that made this part; parent() and child() go through it, so
    // rows and bars come from its one cache.
    ChartPart(TResourceAllocationChart* chart, ChartAccessible* parent) : chart_(chart), parent_(parent) {}
    QObject* object() const override { return nullptr; }
    // The QPointer is null once the chart widget is destroyed, so the part then reports no window.
    QWindow* window() const override { return chart_ ? chart_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QPointer<TResourceAllocationChart> chart_;
    ChartAccessible* parent_;
};

class BarAccessible : public ChartPart {
public:
    BarAccessible(TResourceAllocationChart* chart, ChartAccessible* parent, const TResourceAllocation* bar)
        : ChartPart(chart, parent), bar_(bar)
    {}
    // The bar when it is still one of the chart's.
    TResourceAllocation* Bar() const
    {
        // Compares bar_ only as an address against each row's allocations and never dereferences
        // it. A bar the chart has since freed is therefore just not found. Each call costs one
        // pass over every row's bars.
        if (!chart_)
            return nullptr;
        for (int i = 0; i < chart_->Count(); ++i) {
            TRACResource* row = chart_->Resources(i);
            for (int j = 0; j < row->Count(); ++j)
                if (row->Allocations(j) == bar_)
                    return row->Allocations(j);
        }
        return nullptr;
    }
    // Part() in ChartAccessible tests this to decide whether a cached interface may be reused.
    bool isValid() const override { return Bar() != nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        TResourceAllocation* bar = Bar();
        if (t != QAccessible::Name || !bar)
            return {};
        return chart_->AllocationAccessibleName(bar);
    }
    QRect rect() const override
    {
        const TResourceAllocation* bar = Bar();
        return bar ? ToScreen(chart_, bar->DisplayRect()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const TResourceAllocation* bar = Bar();
        if (!bar)
            return s;
        s.focusable = true;
        s.selectable = true;
        s.selected = bar->Selected();
        // Focused only while the chart widget has keyboard focus and this bar is its current one,
        // which matches ChartAccessible::focusChild.
        s.focused = chart_->hasFocus() && chart_->CurrentAllocation() == bar;
        // A bar that has not been laid out has kUnsetRect as its display rect, so it is reported
        // offscreen.
        if (bar->DisplayRect() == kUnsetRect)
            s.offscreen = true;
        return s;
    }

private:
    const TResourceAllocation* bar_;
};

class RowAccessible : public ChartPart {
public:
    RowAccessible(TResourceAllocationChart* chart, ChartAccessible* parent, const TRACResource* row)
        : ChartPart(chart, parent), row_(row)
    {}
    TRACResource* Row() const
    {
        if (!chart_)
            return nullptr;
        // IndexOf gives -1 once the chart no longer holds row_, and the row then counts as gone.
        const int index = chart_->IndexOf(row_);
        return index >= 0 ? chart_->Resources(index) : nullptr;
    }
    bool isValid() const override { return Row() != nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override
    {
        const TRACResource* row = Row();
        return row ? row->Count() : 0;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const TRACResource* row = Row();
        // The dynamic_cast gives null for any child that is not a bar interface, and -1 follows.
        const auto* bar = dynamic_cast<const BarAccessible*>(child);
        if (!row || !bar || !bar->Bar())
            return -1;
        // Uses the same BarsByStart order as child(), so child(indexOfChild(x)) returns to x. For
        // example, bars starting on days 5, 1 and 3 have indexes 2, 0 and 1.
        const auto bars = TCustomResourceAllocationChart::BarsByStart(row);
        for (std::size_t i = 0; i < bars.size(); ++i)
            if (bars[i] == bar->Bar())
                return static_cast<int>(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Linear hit test over the row's bars, each asked for its screen rect.
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* bar = child(i);
            if (bar && bar->rect().contains(x, y))
                return bar;
        }
        return nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        TRACResource* row = Row();
        if (t != QAccessible::Name || !row)
            return {};
        QString name = row->Name();
        // The handler may rewrite name in place, starting from the row's own name.
        if (chart_->OnResourceAccessibleName)
            chart_->OnResourceAccessibleName(chart_, row, name);
        return name;
    }
    QRect rect() const override
    {
        const TRACResource* row = Row();
        // A negative DisplayTop marks a row that is not displayed; it gets an empty rect.
        if (!row || row->DisplayTop() < 0)
            return {};
        const TRect& plot = chart_->PlotRect();
        return ToScreen(chart_, TRect{0, row->DisplayTop(), plot.Right, row->DisplayBottom()});
    }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const TRACResource* row = Row();
        if (!row)
            return s;
        // A row with bars is always reported as expanded; there is no collapsed state.
        s.expandable = row->Count() > 0;
        s.expanded = row->Count() > 0;
        if (row->DisplayTop() < 0)
            s.offscreen = true;
        return s;
    }

private:
    const TRACResource* row_;
};

// The chart: its rows, then the scroll bar it holds as a widget.
class ChartAccessible : public QAccessibleWidget {
public:
    explicit ChartAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Tree) {}
    // Unregisters every row and bar interface this chart made, so none is left once the chart's
    // interface goes.
    ~ChartAccessible() override
    {
        for (const auto& [part, id] : ids_)
            QAccessible::deleteAccessibleInterface(id);
    }
    TResourceAllocationChart* Chart() const { return static_cast<TResourceAllocationChart*>(widget()); }

    QAccessibleInterface* RowInterface(const TRACResource* row) const
    {
        // Part is const, as Qt's overrides are, but parts keep a non-const parent; hence the
        // const_cast.
        return Part(row, [&] { return new RowAccessible(Chart(), const_cast<ChartAccessible*>(this), row); });
    }
    QAccessibleInterface* BarInterface(const TResourceAllocation* bar) const
    {
        return Part(bar, [&] { return new BarAccessible(Chart(), const_cast<ChartAccessible*>(this), bar); });
    }

    // Rows come first, then the widget's own children. For example, 3 rows and a scroll bar give
    // 4, and child(3) is QAccessibleWidget::child(0).
    int childCount() const override { return Chart()->Count() + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override
    {
        const int rows = Chart()->Count();
        if (index < 0)
            return nullptr;
        if (index < rows)
            return RowInterface(Chart()->Resources(index));
        return QAccessibleWidget::child(index - rows);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (const auto* row = dynamic_cast<const RowAccessible*>(child))
            return row->Row() ? Chart()->IndexOf(row->Row()) : -1;
        const int index = QAccessibleWidget::indexOfChild(child);
        // Widget children are offset by the row count, the reverse of child().
        return index < 0 ? -1 : index + Chart()->Count();
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Rows are hit-tested before the widget's own children.
        for (int i = 0; i < Chart()->Count(); ++i) {
            QAccessibleInterface* row = child(i);
            if (row->rect().contains(x, y))
                return row;
        }
        return QAccessibleWidget::childAt(x, y);
    }
    QAccessibleInterface* focusChild() const override
    {
        TResourceAllocationChart* chart = Chart();
        // The current bar is the focus child only while the chart holds focus; otherwise Qt's
        // default answer is used.
        if (chart->hasFocus() && chart->CurrentAllocation())
            return BarInterface(chart->CurrentAllocation());
        return QAccessibleWidget::focusChild();
    }

private:
    template <typename Make>
    QAccessibleInterface* Part(const void* key, Make make) const
    {
        auto found = ids_.find(key);
        if (found != ids_.end()) {
            QAccessibleInterface* part = QAccessible::accessibleInterface(found->second);
            if (part && part->isValid())
                return part;
            QAccessible::deleteAccessibleInterface(found->second);
            ids_.erase(found);
        }
        // Pruning runs before the new part is added, so it only weighs parts that already exist.
        Prune();
        QAccessibleInterface* part = make();
        // Qt takes ownership of the registered interface; only its id is kept here.
        ids_.emplace(key, QAccessible::registerAccessibleInterface(part));
        return part;
    }
    // Forgets the parts of rows and bars that are gone, once they outnumber
    // the living ones: a chart rebuilt many times keeps no trail of them.
    void Prune() const
    {
        // Living parts are the rows plus all their bars. For example, 10 rows of 5 bars give 60,
        // and pruning starts only past 2 × 60 + 64 = 184 entries.
        std::size_t living = static_cast<std::size_t>(Chart()->Count());
        for (int i = 0; i < Chart()->Count(); ++i)
            living += static_cast<std::size_t>(Chart()->Resources(i)->Count());
        if (ids_.size() <= 2 * living + 64)
            return;
        for (auto it = ids_.begin(); it != ids_.end();) {
            QAccessibleInterface* part = QAccessible::accessibleInterface(it->second);
            if (part && part->isValid()) {
                ++it;
                continue;
            }
            QAccessible::deleteAccessibleInterface(it->second);
            it = ids_.erase(it);
        }
    }

    // mutable because const overrides fill it on lookup; keys are row or bar addresses.
    mutable std::unordered_map<const void*, QAccessible::Id> ids_;
};

QAccessibleInterface* BarAccessible::parent() const
{
    const TResourceAllocation* bar = Bar();
    // A bar's parent is its row's interface; a bar that is gone, or has no resource, answers with
    // the chart itself.
    return bar && bar->Resource() ? parent_->RowInterface(bar->Resource()) : parent_;
}

QAccessibleInterface* RowAccessible::parent() const
{
    return parent_;
}

QAccessibleInterface* RowAccessible::child(int index) const
{
    const TRACResource* row = Row();
    if (!row || index < 0 || index >= row->Count())
        return nullptr;
    const auto bars = TCustomResourceAllocationChart::BarsByStart(row);
    return parent_->BarInterface(bars[static_cast<std::size_t>(index)]);
}

std::function<void(QAccessibleEvent*)>& Sink()
{
    // One sink shared by every chart; while it is empty, events go to Qt.
    static std::function<void(QAccessibleEvent*)> sink;
    return sink;
}

QAccessibleInterface* ChartFactory(const QString&, QObject* object)
{
    auto* chart = dynamic_cast<TResourceAllocationChart*>(object);
    // Only the chart class gets this interface; for any other object a null lets Qt fall back to
    // its other factories.
    return chart ? new ChartAccessible(chart) : nullptr;
}

}  // namespace

void RegisterChartAccessibility()
{
    // The static's initializer runs once, so the factory is installed once however many charts
    // call this.
    static const bool registered = [] {
        QAccessible::installFactory(ChartFactory);
        return true;
    }();
    (void)registered;
}

void AnnounceCurrentAllocation(TResourceAllocationChart* Chart)
{
    // Nothing is built when there is no current bar, or when neither a sink nor Qt's accessibility
    // is listening.
    if (!Chart->CurrentAllocation() || (!Sink() && !QAccessible::isActive()))
        return;
    // The query goes through ChartFactory; the cast fails if the chart's interface came from
    // elsewhere.
    auto* chart = dynamic_cast<ChartAccessible*>(QAccessible::queryAccessibleInterface(Chart));
    if (!chart)
        return;
    // The event is raised on the bar's interface, so its accessible name is what gets read.
    QAccessibleEvent focus(chart->BarInterface(Chart->CurrentAllocation()), QAccessible::Focus);
    if (Sink())
        Sink()(&focus);
    else
        QAccessible::updateAccessibility(&focus);
}

void SetAnnouncementSink(std::function<void(QAccessibleEvent*)> Sink_)
{
    // An empty function sends announcements back to Qt.
    Sink() = std::move(Sink_);
}

}  // namespace tw::chart
