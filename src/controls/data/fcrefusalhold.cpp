#include "controls/data/fcrefusalhold.h"

#include <QAbstractItemView>
#include <QPointer>

#include "controls/data/fcdbedit.h"
#include "controls/data/fcdbgridmodel.h"
#include "controls/status/fcstatusbar.h"

namespace tw::controls {

bool RefusedTextHeld(const QWidget& window, const QString& said)
{
    if (said.isEmpty())
        return false;
    const QString marked = NotSavedText(said);
    for (const TFcUnsavedMark* mark : window.findChildren<TFcUnsavedMark*>()) {
        const QWidget* control = mark->parentWidget();
        if (control && (control->toolTip() == said || control->toolTip() == marked))
            return true;
    }
    if (!said.startsWith(QStringLiteral("Not saved: ")))
        return false;
    for (const QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
        const auto* model = qobject_cast<const TFcDBGridModel*>(view->model());
        if (!model)
            continue;
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex cell = model->index(row, column);
                if (cell.data(kCellUnsavedRole).toBool() && cell.data(Qt::ToolTipRole).toString() == said)
                    return true;
            }
    }
    return false;
}

void HoldRefusals(TFcStatusBar& bar)
{
    bar.RefusalStillShown = [owner = QPointer<TFcStatusBar>(&bar)](const QString& text) {
        return owner && RefusedTextHeld(*owner->window(), text);
    };
}

}  // namespace tw::controls
