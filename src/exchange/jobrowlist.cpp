/*
 * Sorting rules for the job list: each column is compared on the row's stored key or number where
 * the column holds one, and as text otherwise.
 */
#include "exchange/jobrowlist.h"

namespace tw::exchange {

namespace {

// Three-way comparison giving -1, 0 or 1 without the overflow a subtraction could cause.
int Order(int a, int b)
{
    return (a > b) - (a < b);
}

// Dates in order, a missing date after every date.
int OrderDates(const QDate& a, const QDate& b)
{
    if (a.isValid() != b.isValid())
        return a.isValid() ? -1 : 1;
    return Order(static_cast<int>(a.toJulianDay()), static_cast<int>(b.toJulianDay()));
}

}  // namespace

TJobRowList::TJobRowList(QWidget* parent) : controls::TFcListView(parent) {}

JobRowKey TJobRowList::KeyOf(const controls::TFcListItem& item)
{
    return item.Data.value<JobRowKey>();
}

int TJobRowList::CompareItems(const controls::TFcListItem& a, const controls::TFcListItem& b, int column) const
{
    switch (column) {
    case kIndex: return Order(KeyOf(a).Index, KeyOf(b).Index);
    // Level is read back from its text; text that is no number compares as 0.
    case kLevel: return Order(a.ColumnText(kLevel).toInt(), b.ColumnText(kLevel).toInt());
    case kStart: return OrderDates(KeyOf(a).Start, KeyOf(b).Start);
    case kEnd: return OrderDates(KeyOf(a).End, KeyOf(b).End);
    default: return controls::TFcListView::CompareItems(a, b, column);
    }
}

}  // namespace tw::exchange
