#pragma once
// What the directory and file list boxes share: Enter or a double click
// opens the current item (OpenItem), and a change of what they show reaches
// OnChange through Change.

#include "controls/lists/fclistbox.h"

#include <functional>

namespace tw::controls::shell {

class TFcOpeningListBox : public TFcCustomListBox {
    Q_OBJECT
public:
    explicit TFcOpeningListBox(QWidget* parent = nullptr) : TFcCustomListBox(parent) {}

    virtual void OpenItem(int index) = 0;

    std::function<void(QWidget*)> OnChange;

protected:
    virtual void Change();
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace tw::controls::shell
