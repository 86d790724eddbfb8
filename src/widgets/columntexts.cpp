#include "widgets/columntexts.h"

#include <QTableView>

#include <algorithm>

namespace tw::widgets {

void WidenColumnsToTheirTexts(QTableView& view, std::initializer_list<int> columns, int giver)
{
    int taken = 0;
    for (const int column : columns) {
        // What the view's own delegate asks for each shown row's text (the
        // table view's own measure, reached through its public base).
        const int needed = static_cast<const QAbstractItemView&>(view).sizeHintForColumn(column);
        const int width = view.columnWidth(column);
        if (needed > width) {
            view.setColumnWidth(column, needed);
            taken += needed - width;
        }
    }
    if (taken > 0) {
        const int width = view.columnWidth(giver);
        view.setColumnWidth(giver, std::max(width - taken, width / 2));
    }
}

}  // namespace tw::widgets
