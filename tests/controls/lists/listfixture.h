#pragma once
// Shared set-up of the list box tests: the classic colours, the fixed test
// font, a shown and active host window.

#include "../buttons/buttonfixture.h"

#include "controls/lists/fclistbox.h"

#include <QTest>

namespace tw::controls::testing {

struct ListFixture : ButtonFixture {
    // A list box on the host at (10, 10), holding items.
    template <typename List = TFcListBox>
    List* Make(const QStringList& items = {}, int w = 120, int h = 100)
    {
        auto* list = new List(&host);
        list->setGeometry(10, 10, w, h);
        for (const QString& s : items)
            list->Add(s);
        list->show();
        return list;
    }
    // The centre of an item, in viewport coordinates.
    static QPoint At(TFcCustomListBox* list, int index) { return list->ItemRect(index).center(); }
    static void Click(TFcCustomListBox* list, int index, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, At(list, index));
    }
};

}  // namespace tw::controls::testing
