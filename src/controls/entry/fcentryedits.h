#pragma once
// Three small framed edits.
//
// TFcMaskEdit takes an input mask in the library's notation (fceditmask.h);
// leaving it with an incomplete entry runs the validation-error hook and
// keeps the focus there.
//
// TFcExpandEdit widens itself to ExpandedWidth while it is edited: on focus
// (ExpandOn = etFocus) or on a right click (etMouseButton2Click, which then
// opens no context menu); losing the focus gives the width back.
//
// TFcColorEdit shows a colour swatch instead of text (a hatched box for no
// colour). It takes no typing; any click or Alt+Down drops a colour picker,
// and a colour picked there becomes SelectedColor and fires OnChange.

#include "controls/edits/fcedit.h"
#include "controls/foundation/fccustomcolors.h"

#include <QPointer>

#include <functional>

namespace tw::controls {

class TFcColorPicker;

class TFcMaskEdit : public TFcCustomEdit {
    Q_OBJECT
public:
    explicit TFcMaskEdit(QWidget* parent = nullptr) : TFcCustomEdit(parent) {}

    QString EditMask() const { return editMask_; }
    // Throws EFcMaskError for a mask Qt cannot follow; the mask stays as it was.
    void SetEditMask(const QString& mask);
    // The text with the mask's literals, as shown.
    QString EditText() const { return displayText(); }
    QString GetRightJustifiedText() const { return EditText(); }
    // Raises the validation error (EFcEditError) for an incomplete entry.
    void ValidateEdit();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString editMask_;
};


class TFcExpandEdit : public TFcEdit {
    Q_OBJECT
public:
    explicit TFcExpandEdit(QWidget* parent = nullptr) : TFcEdit(parent) {}

    int ExpandedWidth() const { return expandedWidth_; }
    virtual void SetExpandedWidth(int value);
    TExpandOnType ExpandOn() const { return expandOn_; }
    virtual void SetExpandOn(TExpandOnType value);
    bool Expanded() const { return expanded_; }

protected:
    // Widens the edit when the focus comes (ExpandOn = etFocus).
    void ExpandOnFocus();

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Expand();
    bool RightClickExpands() const { return expandOn_ == etMouseButton2Click && expandedWidth_ > 0; }

    int expandedWidth_ = 0;
    TExpandOnType expandOn_ = etNone;
    bool expanded_ = false;
    int normalWidth_ = 0;
};

class TFcColorEdit : public TFcCustomEdit {
    Q_OBJECT
public:
    explicit TFcColorEdit(QWidget* parent = nullptr);

    TColor SelectedColor() const { return selectedColor_; }
    virtual void SetSelectedColor(TColor value);
    TColor DefaultColor() const { return defaultColor_; }
    void SetDefaultColor(TColor value) { defaultColor_ = value; }
    TColor CustomColor() const { return customColor_; }
    void SetCustomColor(TColor value) { customColor_ = value; }
    TFcCustomColors* CustomColors() const { return customColors_; }
    virtual void SetCustomColors(TFcCustomColors* value) { customColors_ = value; }
    bool ShowNoColor() const { return showNoColor_; }
    void SetShowNoColor(bool value) { showNoColor_ = value; }
    bool ShowCustomColor() const { return showCustomColor_; }
    void SetShowCustomColor(bool value) { showCustomColor_ = value; }
    bool ShowDefaultColor() const { return showDefaultColor_; }
    void SetShowDefaultColor(bool value) { showDefaultColor_ = value; }
    bool ShowSystemColors() const { return showSystemColors_; }
    void SetShowSystemColors(bool value) { showSystemColors_ = value; }
    bool ShowColorHints() const { return showColorHints_; }
    void SetShowColorHints(bool value) { showColorHints_ = value; }
    QString NoColorCaption() const { return noColorCaption_; }
    void SetNoColorCaption(const QString& value) { noColorCaption_ = value; }
    QString CustomColorCaption() const { return customColorCaption_; }
    void SetCustomColorCaption(const QString& value) { customColorCaption_ = value; }
    QString DefaultColorCaption() const { return defaultColorCaption_; }
    void SetDefaultColorCaption(const QString& value) { defaultColorCaption_ = value; }

    // The picker while it is dropped down (for tests and screen readers).
    TFcColorPicker* DroppedPicker() const { return dropped_; }
    // The colour dialog the picker's custom strip opens (see TFcColorPicker).
    std::function<std::optional<QColor>(QColor initial, QList<QColor>& customColors)> ColorDialog;

    std::function<void(TFcColorEdit*)> OnChange;

protected:
    void DropDown() override;
    virtual void DisplayColorPicker();
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TColor selectedColor_ = clNone;
    TColor defaultColor_ = clHighlight;
    TColor customColor_ = clWhite;
    QPointer<TFcCustomColors> customColors_;
    bool showNoColor_ = false;
    bool showCustomColor_ = false;
    bool showDefaultColor_ = false;
    bool showSystemColors_ = false;
    bool showColorHints_ = true;
    QString noColorCaption_;
    QString customColorCaption_;
    QString defaultColorCaption_;
    TFcColorPicker* dropped_ = nullptr;
};

}  // namespace tw::controls
