/*
 * Looks up a page's items by control name, builds a screen reader's text from a page, and turns a
 * page-format code into Qt paper and orientation whose sizes are measured in design units.
 */
#include "reports/pagemodel.h"

#include <algorithm>

#include <QStringList>

namespace tw::reports {

const PageItem* ReportPage::Find(const QString& name) const
{
    for (const PageItem& item : Items)
        if (item.Name == name)
            return &item;
    return nullptr;
}

QString ReadingText(const ReportPage& page)
{
    std::vector<const PageItem*> texts;
    for (const PageItem& item : page.Items)
        if (item.Kind == ItemKind::Text && !item.Mark && !item.Text.trimmed().isEmpty())
            texts.push_back(&item);
    // The stable sort keeps texts with equal tops in item order.
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem* a, const PageItem* b) {
        return a->Rect.top() < b->Rect.top();
    });
    // A line gathers the texts that reach down into its first text's height.
    QStringList lines;
    for (std::size_t first = 0; first < texts.size();) {
        const double middle = texts[first]->Rect.center().y();
        std::size_t end = first + 1;
        // For example, a first text with top 100 and height 20 has its middle at 110. A text
        // starting at 105 joins this line; one starting at 110 begins the next.
        while (end < texts.size() && texts[end]->Rect.top() < middle)
            ++end;
        std::vector<const PageItem*> line(texts.begin() + static_cast<std::ptrdiff_t>(first),
                                          texts.begin() + static_cast<std::ptrdiff_t>(end));
        std::stable_sort(line.begin(), line.end(), [](const PageItem* a, const PageItem* b) {
            return a->Rect.left() < b->Rect.left();
        });
        QStringList words;
        for (const PageItem* item : line)
            words.push_back(item->Text.simplified());
        // Two spaces separate the texts on one line.
        lines.push_back(words.join(QStringLiteral("  ")));
        first = end;
    }
    return lines.join(QLatin1Char('\n'));
}

std::vector<const PageItem*> ReportPage::FindAll(const QString& name) const
{
    std::vector<const PageItem*> found;
    for (const PageItem& item : Items)
        if (item.Name == name)
            found.push_back(&item);
    return found;
}

void PageSetup::ApplyPageFormatCode(int code)
{
    if (code < 0 || code > 5)
        return;
    static constexpr QPageSize::PageSizeId kSizes[] = {QPageSize::Letter, QPageSize::Legal, QPageSize::A4};
    // code / 2 selects the paper and the odd bit selects landscape. For example, 3 gives Legal
    // landscape.
    Size = kSizes[code / 2];
    Orientation = code % 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
}

double PageSetup::Width() const
{
    // Qt's size in inches times 96: Letter portrait, 8.5 inches wide, gives 816.
    const QSizeF inches = QPageSize(Size).size(QPageSize::Inch);
    const double w = Orientation == QPageLayout::Portrait ? inches.width() : inches.height();
    return w * kDesignDpi;
}

double PageSetup::Height() const
{
    const QSizeF inches = QPageSize(Size).size(QPageSize::Inch);
    const double h = Orientation == QPageLayout::Portrait ? inches.height() : inches.width();
    return h * kDesignDpi;
}

QPageLayout PageSetup::Layout() const
{
    // Margin is not passed here; the returned layout has zero margins.
    return QPageLayout(QPageSize(Size), Orientation, QMarginsF(0, 0, 0, 0));
}

}  // namespace tw::reports
