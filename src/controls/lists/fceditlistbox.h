#pragma once
// TFcEditListBox: a list box whose item texts the user changes in place. F2,
// or a slow second click on the selected item (fceditarming.h), lays a
// frameless editor over the item; Enter or leaving the editor accepts,
// Escape cancels, Tab does nothing. A sorted list re-files an accepted item.
// With AllowDeleteByKbd the Delete key deletes the selected items.
//
//   list->OnShowingEditor = [&](QWidget*, int index, bool& allow) { allow = index > 0; };
//   list->OnItemChanged = [&](QWidget*, int index) { save(list->GetItems().Get(index)); };

#include "controls/lists/fceditarming.h"
#include "controls/lists/fclistbox.h"

#include <QLineEdit>
#include <QTimer>

namespace tw::controls {

class TFcEditListBox;

// The in-place editor.
class TFcPopupEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TFcPopupEdit(TFcEditListBox* owner);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    TFcEditListBox* owner_;
};

class TFcEditListBox : public TFcListBox {
    Q_OBJECT
public:
    explicit TFcEditListBox(QWidget* parent = nullptr,
                            std::unique_ptr<TFcSearchTimer> searchTimer = MakeSearchTimer());
    ~TFcEditListBox() override;

    bool AllowEdit() const { return allowEdit_; }
    void SetAllowEdit(bool value) { allowEdit_ = value; }
    bool AllowDeleteByKbd() const { return allowDeleteByKbd_; }
    void SetAllowDeleteByKbd(bool value) { allowDeleteByKbd_ = value; }
    bool PopupVisible() const { return popupVisible_; }
    TFcPopupEdit* Editor() const { return editor_; }
    const TFcEditArming& Arming() const { return arming_; }

    virtual void ShowEditor();
    virtual void HideEditor(bool accept);
    // The slow-click timer ran out.
    virtual void TimerExpired();

    std::function<void(QWidget*, int index, QRect& editRect)> OnSizeEditRect;
    std::function<void(QWidget*, int index, bool& allowShow)> OnShowingEditor;
    std::function<void(QWidget*)> OnHidingEditor;
    std::function<void(QWidget*, int index)> OnItemChanged;

protected:
    virtual void SizeEditRect(int index, QRect& rect);
    virtual bool DoShowingEditor(int index);
    virtual void DoHidingEditor();
    virtual void ItemChanged(int index);

    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TFcPopupEdit* editor_;
    QTimer editTimer_;
    TFcEditArming arming_;
    bool allowEdit_ = true;
    bool allowDeleteByKbd_ = false;
    bool popupVisible_ = false;
    int editIndex_ = -1;
};

}  // namespace tw::controls
