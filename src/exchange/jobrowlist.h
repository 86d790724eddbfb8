#pragma once
// The customer-job list of "Import from QuickBooks": a report list that sorts
// by the column clicked, ordering Index and Level by number and the two date
// columns by date, "No date" after every date; the other columns as texts.
// Each row keeps its job row's index and dates in its data, so the window
// finds the chosen job whatever the order.

#include "controls/views/fclistview.h"

#include <QDate>
#include <QMetaType>

namespace tw::exchange {

struct JobRowKey {
    int Index = 0;
    QDate Start;  // invalid: no date
    QDate End;
};

class TJobRowList : public controls::TFcListView {
    Q_OBJECT
public:
    enum Column { kIndex, kCustomer, kJob, kTask, kStatus, kStart, kEnd, kLevel };

    explicit TJobRowList(QWidget* parent = nullptr);

    static JobRowKey KeyOf(const controls::TFcListItem& item);
    int CompareItems(const controls::TFcListItem& a, const controls::TFcListItem& b, int column) const override;
};

}  // namespace tw::exchange

Q_DECLARE_METATYPE(tw::exchange::JobRowKey)
