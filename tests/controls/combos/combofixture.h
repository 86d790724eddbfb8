#pragma once
// Shared set-up of the combo box tests: the edit tests' host (visual styles
// off, classic colours, the fixed test font, a shown and active window) and a
// search timer the tests fire themselves.

#include "../edits/editfixture.h"

#include "controls/combos/fccombobox.h"

#include <QAbstractItemView>
#include <QWheelEvent>

#include <string>

namespace tw::controls::testing {

class ManualSearchTimer : public TFcSearchTimer {
public:
    void Start(int ms) override { runningMs = ms; }
    void Stop() override { runningMs = 0; }
    void Fire()
    {
        if (runningMs > 0 && Expired)
            Expired();
    }
    int runningMs = 0;
};

struct ComboFixture : EditFixture {
    // A combo box on the host at (10, 10), 120 x 22, filled with items and
    // logging its events into log: C click, H change, D drop-down,
    // O sel-end-ok, X sel-end-cancel, U close-up, M match, N not-in-list.
    template <typename Box = TFcComboBox>
    Box* MakeCombo(const QStringList& items = {})
    {
        auto* box = new Box(&host);
        box->setGeometry(10, 10, 120, 22);
        for (const QString& item : items)
            box->Add(item);
        Log(box);
        box->show();
        return box;
    }
    void Log(TFcCustomComboBox* box)
    {
        box->OnClick = [this](auto*) { log += 'C'; };
        box->OnChange = [this](auto*) { log += 'H'; };
        box->OnDropDown = [this](auto*) { log += 'D'; };
        box->OnSelEndOk = [this](auto*) { log += 'O'; };
        box->OnSelEndCancel = [this](auto*) { log += 'X'; };
        box->OnCloseUp = [this](auto*) { log += 'U'; };
        box->OnMatch = [this](auto*) { log += 'M'; };
        box->OnNotInList = [this](auto*) { log += 'N'; };
    }
    static void Wheel(QWidget* w, int delta)
    {
        QWheelEvent event(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &event);
    }

    std::string log;
};

}  // namespace tw::controls::testing
