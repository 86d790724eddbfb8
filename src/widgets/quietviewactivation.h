#pragma once
// Qt's item views repaint their whole viewport whenever their window is
// activated or deactivated, for a selection that changes colour with it; a
// palette that looks the same in both changes nothing there. A main window
// that a closed dialog hands the keyboard back to (the task editor's Done)
// painted every grid and header of its page again for it.
//
// One for the application, made after it: a view whose palette is the same
// active and inactive is spared that repaint, and its children hear of the
// change as the view would have told them. The focus moving in or out of a
// view is not touched: the view repaints its current item for that itself.

#include <QObject>

namespace tw::widgets {

class QuietViewActivation : public QObject {
public:
    QuietViewActivation();
    ~QuietViewActivation() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tw::widgets
