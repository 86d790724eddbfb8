/*
 * Routes Enter and double clicks on the current row to OpenItem, and Change to OnChange when one
 * is set.
 */
#include "controls/shellctrls/fcopeninglistbox.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tw::controls::shell {

void TFcOpeningListBox::Change()
{
    if (OnChange)
        OnChange(this);
}

void TFcOpeningListBox::keyPressEvent(QKeyEvent* event)
{
    // Without a current row (-1), the key goes to the base list box unchanged.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
        OpenItem(currentRow());
        event->accept();
        return;
    }
    TFcCustomListBox::keyPressEvent(event);
}

void TFcOpeningListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    TFcCustomListBox::mouseDoubleClickEvent(event);
    if (currentRow() >= 0)
        OpenItem(currentRow());
}

}  // namespace tw::controls::shell
