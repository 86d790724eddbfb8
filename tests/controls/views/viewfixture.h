#pragma once
// Shared set-up of the view tests: the edit tests' host (visual styles off,
// classic colours, the fixed font, a shown and active window), plus a wheel
// turned over a widget and a look at the menu that popped up.

#include "../edits/editfixture.h"

#include "controls/views/fcchecktree.h"
#include "controls/views/fclistview.h"
#include "controls/views/fctreeview.h"

#include <QMenu>
#include <QWheelEvent>

namespace tw::controls::testing {

inline void Wheel(QWidget* w, int notches, QPoint at = {5, 5})
{
    QWheelEvent e(at, w->mapToGlobal(at), {}, QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

struct ViewFixture : EditFixture {
    void SetUp() override
    {
        ShowHost();
        menu = new QMenu(&host);
        menu->addAction("Open");
        other = new QMenu(&host);
        other->addAction("Other");
    }
    void TearDown() override
    {
        menu->hide();
        other->hide();
    }
    // The menu that is up, hidden again for the next step.
    QMenu* TakeShownMenu()
    {
        QApplication::processEvents();
        for (QMenu* m : {menu, other})
            if (m->isVisible()) {
                m->hide();
                return m;
            }
        return nullptr;
    }
    QMenu* menu = nullptr;
    QMenu* other = nullptr;
};

}  // namespace tw::controls::testing
