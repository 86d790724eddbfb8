#include "controls/data/fcrefusalhold.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>

#include <exception>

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

namespace {

// The data link of a data-aware edit, memo or rich edit, and its error handler.
TFieldDataLink* RecordLinkOf(QWidget* control, TDataErrorEvent*& onError)
{
    if (auto* edit = dynamic_cast<TDBEditControl*>(control)) {
        onError = &edit->OnError;
        return &edit->DataLink();
    }
    if (auto* text = dynamic_cast<TDBTextControl*>(control)) {
        onError = &text->OnError;
        return &text->DataLink();
    }
    return nullptr;
}

}  // namespace

bool HoldsRefusedRecordText(QWidget& page)
{
    if (RefusalBeingReported())
        return false;
    QWidget* held = nullptr;
    // The field being typed in has not been left yet: its text is tried as a
    // leave would try it, and refused it is marked and said as a leave says it.
    // So is a marked one the user came back to: what it holds now may be the
    // refused text mended, which its mark does not know until it is written
    // (held on the mark's word, the mended text was never written and the
    // old reason was said of it).
    QWidget* focus = QApplication::focusWidget();
    TDataErrorEvent* onError = nullptr;
    if (focus && page.isAncestorOf(focus)) {
        TFieldDataLink* link = RecordLinkOf(focus, onError);
        if (link && link->Editing() && link->IsModified()) {
            try {
                link->UpdateRecord();
            } catch (const std::exception& e) {
                ReportDataError(focus, e, *onError);
                held = focus;
            }
        }
    }
    if (!held) {
        for (QWidget* control : page.findChildren<QWidget*>()) {
            const TFieldDataLink* link = MarkedUnsaved(control) ? RecordLinkOf(control, onError) : nullptr;
            if (link && link->IsModified()) {
                held = control;
                break;
            }
        }
        if (!held)
            return false;
        // Said again: a word the user may have taken for an old one, or that
        // a later text took away.
        if (TFcStatusBar* bar = held->window()->findChild<TFcStatusBar*>())
            bar->SetPanelText(0, held->toolTip());
    }
    held->setFocus(Qt::OtherFocusReason);
    return true;
}

void HoldRefusals(TFcStatusBar& bar)
{
    bar.RefusalStillShown = [owner = QPointer<TFcStatusBar>(&bar)](const QString& text) {
        return owner && RefusedTextHeld(*owner->window(), text);
    };
}

}  // namespace tw::controls
