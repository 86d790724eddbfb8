/*
 * Adapts the library page control to the tab-widget calls the main window makes: index calls are
 * range-checked and mapped onto the control's pages, tab tooltips onto page hints, and one
 * top-right corner widget is kept over the tab row, placed again after each resize.
 */
#include "app/mainpagecontrol.h"

#include "controls/data/fcrefusalhold.h"

#include <algorithm>
#include <utility>

namespace tw::app {

TMainPageControl::TMainPageControl(QWidget* parent) : controls::TFcPageControl(parent)
{
    SetTabHints(true);
    SetShowFocusRect(false);
}

void TMainPageControl::setCurrentIndex(int index)
{
    // An index outside 0..PageCount()-1 is ignored rather than passed on, so no page change and no
    // veto happen.
    if (index >= 0 && index < PageCount())
        SetActivePageIndex(index);
}

QWidget* TMainPageControl::widget(int index) const
{
    return index >= 0 && index < PageCount() ? Pages(index) : nullptr;
}

int TMainPageControl::indexOf(const QWidget* page) const
{
    for (int i = 0; i < PageCount(); ++i)
        if (Pages(i) == page)
            return i;
    return -1;
}

void TMainPageControl::setTabToolTip(int index, const QString& tip)
{
    if (index >= 0 && index < PageCount())
        Pages(index)->SetHint(tip);
}

QString TMainPageControl::tabToolTip(int index) const
{
    return index >= 0 && index < PageCount() ? Pages(index)->Hint() : QString();
}

void TMainPageControl::setCornerWidget(QWidget* widget, Qt::Corner corner)
{
    if (corner != Qt::TopRightCorner)
        return;
    // A replaced corner widget is only hidden, not deleted; passing null clears the corner.
    if (corner_ && corner_ != widget)
        corner_->hide();
    corner_ = widget;
    if (!widget)
        return;
    widget->setParent(this);
    PlaceCorner();
    widget->show();
}

QMetaObject::Connection TMainPageControl::OnPageChanged(QObject* context, std::function<void(int)> changed)
{
    return connect(this, &TMainPageControl::currentChanged, context, std::move(changed));
}

void TMainPageControl::Changing(int newIndex, bool& allowChange)
{
    // Only a real move to another page is held back; reselecting the active tab, or having no
    // active page, falls through to the base's own check.
    if (controls::TFcTabSheet* page = ActivePage(); page && newIndex != TabIndex()
        && controls::HoldsRefusedRecordText(*page)) {
        allowChange = false;
        return;
    }
    controls::TFcPageControl::Changing(newIndex, allowChange);
}

void TMainPageControl::resizeEvent(QResizeEvent* event)
{
    controls::TFcPageControl::resizeEvent(event);
    PlaceCorner();
}

void TMainPageControl::PlaceCorner()
{
    if (!corner_)
        return;
    // The row is the space above the page area less 2 pixels, at least 1: a display rect starting
    // at 24 gives 22.
    const int rowHeight = std::max(DisplayRect().Top - 2, 1);
    const QSize hint = corner_->sizeHint().isValid() ? corner_->sizeHint() : corner_->size();
    const int w = std::min(hint.width(), width());
    corner_->setGeometry(width() - w, 0, w, rowHeight);
    corner_->raise();
}

}  // namespace tw::app
