#pragma once
// TFcCustomEdit: the single-line framed edit every framed edit of the library
// derives from (numeric, masked, date-time and data-aware edits build on it),
// and TFcEdit, the plain one the program's windows use.
//
// Besides the framing (fcframing.h: frame, hot tracking, focus and disabled
// colours, the frame controller) it adds Enter-as-Tab, the validation-error
// hook and an optional drop-down button inside the right edge (the left one
// for right-to-left text) that descendants use to drop something down:
//
//   class DateEdit : public TFcCustomEdit {
//   protected:
//       void DropDown() override { TFcCustomEdit::DropDown(); showCalendar(); }
//   };
//   edit->SetDropButtonVisible(true);   // a click or Alt+Down runs DoDropDown
//
// DoDropDown keeps a fixed order: the dropping flag, the button down,
// DropDown (OnDropDown), CloseUp (OnCloseUp), the button up. The flag clears
// even when a drop-down throws; the button then comes up at the next release
// or focus loss (MouseCancel).

#include "controls/buttons/fcbuttonkinds.h"
#include "controls/buttons/fccontrolbutton.h"
#include "controls/edits/fcframing.h"
#include "controls/edits/fconeline.h"
#include "controls/foundation/fcreginifile.h"

#include <QLineEdit>

#include <functional>

namespace tw::controls {

class TFcCustomEdit;

// The letter case typed and pasted text takes.
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// What ValidateError raises: the message the validation hook supplied.
class EFcEditError : public EFcError {
public:
    using EFcError::EFcError;
};

// The drop-down button of a framed edit: a control button that paints in the
// edit's looks and hands its presses to the edit.
class TFcEditButton : public TFcControlButton {
    Q_OBJECT
public:
    explicit TFcEditButton(TFcCustomEdit* edit);

protected:
    void DrawDropDownButton(TFcCanvas& canvas, const TRect& r) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TFcCustomEdit* edit_;
};

class TFcCustomEdit : public QLineEdit, public TFcFramed {
    Q_OBJECT
    TW_FRAMED_PROPERTIES
    Q_PROPERTY(bool TabOnEnter READ TabOnEnter WRITE SetTabOnEnter)
    Q_PROPERTY(int CharCase READ CharCaseValue WRITE SetCharCaseValue)
public:
    explicit TFcCustomEdit(QWidget* parent = nullptr);
    ~TFcCustomEdit() override;

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    bool TabOnEnter() const { return tabOnEnter_; }
    void SetTabOnEnter(bool value) { tabOnEnter_ = value; }
    // The letters the edit holds take this case, typed, pasted or set.
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase value);

    bool DropButtonVisible() const { return dropButtonVisible_; }
    void SetDropButtonVisible(bool value);
    bool FlatButtons() const { return flatButtons_; }
    void SetFlatButtons(bool value);
    TColor FlatButtonColor() const { return flatButtonColor_; }
    void SetFlatButtonColor(TColor value) { flatButtonColor_ = value; }
    // The button (nullptr while DropButtonVisible is off).
    TFcEditButton* DropButton() const { return button_; }
    TButtonState ButtonState() const { return buttonState_; }
    bool DroppingDown() const { return droppingDown_; }

    void DoDropDown();
    void MouseCancel();
    void RepaintButton();
    // The control's own end of building a window.
    void Loaded() { Framing().Loaded(); }

    // The edit keeps the one-line rule (fconeline.h) in its own handlers, where
    // a data-aware descendant's key handler runs first.
    // Puts a pasted or dropped text in place of the selection, as one line
    // (OneLineText). A text longer than the room MaxLength leaves is refused
    // whole with the beep of a refused key, as is a key typed into a full
    // edit: a limit never cuts what the user gave without a word. False when
    // refused.
    bool InsertText(const QString& text);
    // Whether a pasted or dropped text, made one line, goes in as typing it
    // key by key would: false, with the words why, where the edit's typing
    // rules refuse it (a letter in a number); the text is then refused whole
    // and said (RefusePasted). A descendant may put the text in the form its
    // keys take ("1.5" as "1,5" on a decimal-comma desk).
    virtual bool TakesPasted(QString& text, QString& why);

    // Called with an empty message; a message it leaves makes the edit beep
    // and raise EFcEditError with it.
    std::function<void(TFcCustomEdit*, QString& errorMessage)> OnValidateError;
    std::function<void(TFcCustomEdit*)> OnDropDown;
    std::function<void(TFcCustomEdit*)> OnCloseUp;

protected:
    friend class TFcEditButton;

    virtual void ValidateError();
    virtual void DropDown();
    virtual void CloseUp();
    void SetButtonState(TButtonState value);
    // The width the button takes from the text: the style's scroll-bar
    // extent, one pixel less under a visual style.
    int ButtonWidth() const;

    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // For the descendants that publish the button's looks.
    uint FlatButtonColorValue() const { return flatButtonColor_; }
    void SetFlatButtonColorValue(uint value) { SetFlatButtonColor(value); }
    int CharCaseValue() const { return charCase_; }
    void SetCharCaseValue(int value) { SetCharCase(static_cast<TEditCharCase>(value)); }

private:
    void LayoutFrame();
    void ButtonPressed(Qt::MouseButton button);

    TAlignment alignment_ = taLeftJustify;
    bool tabOnEnter_ = false;
    TEditCharCase charCase_ = ecNormal;
    bool dropButtonVisible_ = false;
    bool flatButtons_ = false;
    TColor flatButtonColor_ = clBtnFace;
    bool droppingDown_ = false;
    TButtonState buttonState_ = bsUp;
    TFcEditButton* button_ = nullptr;
};

// The plain framed edit; the program reads and writes its text through
// GetText / SetText.
class TFcEdit : public TFcCustomEdit {
    Q_OBJECT
public:
    explicit TFcEdit(QWidget* parent = nullptr) : TFcCustomEdit(parent) {}

    QString GetText() const { return text(); }
    void SetText(const QString& value) { setText(value); }
};

}  // namespace tw::controls
