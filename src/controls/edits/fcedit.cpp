/*
 * Implements a line edit with a custom frame, an optional drop-down button inside its border,
 * one-case text entry and one-line paste handling. TFcEditButton paints the button in themed, flat
 * or classic style from the edit's framing state and forwards presses to the edit. TFcCustomEdit
 * re-lays out the button and text margins when the frame mode changes or the widget resizes.
 * DoDropDown runs synchronously: press, DropDown, CloseUp, release. Refused typing, paste,
 * selection paste, drop and the context menu go through the one-line helpers.
 */
#include "controls/edits/fcedit.h"

#include "controls/edits/fcentrybeep.h"
#include "controls/edits/fconeline.h"
#include "controls/foundation/fccommon.h"
#include "controls/foundation/fcthemesrv.h"
#include "platform/db/dbf_format.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QValidator>

namespace tw::controls {

TFcEditButton::TFcEditButton(TFcCustomEdit* edit) : TFcControlButton(edit), edit_(edit)
{
    SetStyle(cbsDropDown);
    setCursor(Qt::ArrowCursor);
    setAccessibleName(QStringLiteral("Open"));
    // The accessible press, as a click on the button does.
    OnClick = [this](TFcControl*) { edit_->ButtonPressed(Qt::LeftButton); };
}

void TFcEditButton::DrawDropDownButton(TFcCanvas& canvas, const TRect& r)
{
    const TFcFraming& framing = edit_->Framing();
    // Hot means focused or under the mouse. A flat button that is not hot shows only its arrow on
    // the plain background.
    const bool hot = framing.Focused() || framing.MouseOver();
    const bool down = edit_->ButtonState() == bsDown;
    const bool enabled = edit_->isEnabled();
    const auto fill = [&](const TRect& area, TColor colour) {
        canvas.Brush.Style = TBrushStyle::Solid;
        canvas.Brush.Color = colour;
        canvas.FillRect(area);
    };
    if (ThemeServices()->GetThemesEnabled()) {
        if (edit_->FlatButtons() && !hot) {
            fill(r, framing.Color());
            DrawDropDownArrow(canvas, r, uiWindowsXP, /*down=*/false, /*enabled=*/enabled);
            return;
        }
        // State priority is disabled, then pressed, then hot, then normal.
        TThemedComboBox state = tcDropDownButtonNormal;
        if (!enabled)
            state = tcDropDownButtonDisabled;
        else if (down)
            state = tcDropDownButtonPressed;
        else if (hot)
            state = tcDropDownButtonHot;
        ThemeServices()->DrawElement(canvas, GetElementDetails(state), r);
        return;
    }
    if (edit_->FlatButtons() && !hot) {
        fill(r, edit_->hasFocus() ? framing.FocusColor() : framing.NormalColor());
        DrawDropDownArrow(canvas, r, uiWindows95, /*down=*/false, /*enabled=*/enabled);
        return;
    }
    if (edit_->FlatButtons()) {
        const TColor face = edit_->FlatButtonColor();
        TRect inner;
        if (face == clBtnFace) {
            // The shadow-first bevel looks pushed in while down; the highlight-first bevel looks
            // raised.
            inner = down ? DrawBevel(canvas, r, clBtnShadow, clBtnHighlight, 1, kAllSides)
                         : DrawBevel(canvas, r, clBtnHighlight, clBtnShadow, 1, kAllSides);
        } else {
            inner = DrawColorBorder(canvas, r, face, down ? fsStatus : fsPopup);
        }
        fill(inner, face);
        DrawDropDownArrow(canvas, inner, uiWindows95, /*down=*/down, /*enabled=*/enabled);
        return;
    }
    // The classic combo-box button: raised, or flat and pushed while down.
    const TRect inner = down ? DrawBevel(canvas, r, clBtnShadow, clBtnShadow, 1, kAllSides)
                             : DrawBorder(canvas, r, fsButtonUp);
    fill(inner, clBtnFace);
    DrawDropDownArrow(canvas, inner, uiWindows95, /*down=*/down, /*enabled=*/enabled);
}

void TFcEditButton::mousePressEvent(QMouseEvent* event)
{
    // A right press on the button does nothing; the edit's menu stays away.
    event->accept();
    if (event->button() == Qt::LeftButton)
        edit_->ButtonPressed(Qt::LeftButton);
}

void TFcEditButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click counts as another press, so quick clicks each open the drop-down.
    mousePressEvent(event);
}

void TFcEditButton::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}

void TFcEditButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // The release resets the button state unless a drop-down is running, and frees the grab.
    edit_->MouseCancel();
}

TFcCustomEdit::TFcCustomEdit(QWidget* parent) : QLineEdit(parent), TFcFramed(this)
{
    // A key typed into a full edit (and a key a validator refuses) is
    // refused aloud, and the length's refusal in words.
    connect(this, &QLineEdit::inputRejected, this, [this] { RefuseTyped(this); });
    TFcFraming& framing = Framing();
    // Frame-mode and size changes both need the button and text margins laid out again.
    framing.ApplyFrameMode = [this](bool) { LayoutFrame(); };
    framing.Resized = [this] { LayoutFrame(); };
    framing.EnabledChanged = [this] { RepaintButton(); };
    // On hover or focus changes the button is repainted only when its look can differ (flat,
    // hot-tracked or themed), and never while held down.
    framing.FrameUpdated = [this] {
        TFcFraming& f = Framing();
        if (dropButtonVisible_) {
            if ((flatButtons_ || f.FrameHotTrack() || ThemeServices()->GetThemesEnabled()) && buttonState_ != bsDown) {
                RepaintButton();
                if (f.FrameHotTrack())
                    f.RepaintFrame();
            }
        } else if (f.FrameHotTrack()) {
            f.RepaintFrame();
        }
    };
    // Runs after the callbacks are set, so the first application already lays out the frame.
    framing.ApplyFraming();
}

TFcCustomEdit::~TFcCustomEdit() = default;

int TFcCustomEdit::ButtonWidth() const
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Under a style the button is one pixel narrower: a 17 px extent gives 16.
    return ThemeServices()->GetThemesEnabled() ? extent - 1 : extent;
}

void TFcCustomEdit::LayoutFrame()
{
    // A custom frame turns Qt's own frame off and insets the text 2 px on each side.
    const bool custom = Framing().CustomFrame();
    setFrame(!custom);
    const int inset = custom ? 2 : 0;
    QMargins margins(inset, inset, inset, inset);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // The button width is added to the right margin, or the left one in right-to-left layouts, so
    // text never runs under the button. For a 24 px high unthemed edit, the button is 20 px high
    // at y 2.
    if (dropButtonVisible_) {
        const int w = ButtonWidth();
        if (rightToLeft)
            margins.setLeft(margins.left() + w);
        else
            margins.setRight(margins.right() + w);
        // The button sits inside the border: two pixels, one under a style.
        const int border = ThemeServices()->GetThemesEnabled() ? 1 : 2;
        const int h = std::max(0, height() - 2 * border);
        button_->setGeometry(rightToLeft ? border : width() - border - w, border, w, h);
    }
    setTextMargins(margins);
}

void TFcCustomEdit::SetAlignment(TAlignment value)
{
    // A centred alignment is ignored and the current one is kept.
    if (value == taCenter || value == alignment_)
        return;
    alignment_ = value;
    setAlignment((value == taRightJustify ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

namespace {

// The text in one letter case, letter for letter: a letter whose other case
// is no single letter the tables hold keeps its own ("ß" would be "SS", a
// letter more than was typed; "µ" the Greek "Μ", which no table can store).
QString InOneCase(const QString& text, TEditCharCase charCase)
{
    QString out = text;
    for (QChar& c : out) {
        const QChar other = charCase == ecUpperCase ? c.toUpper() : c.toLower();
        if (other != c && db::CharactersWithoutAnsiCode(QString(other).toStdString()).empty())
            c = other;
    }
    return out;
}

// Puts the edit's text into one letter case whenever it changes.
class CharCaseValidator : public QValidator {
public:
    CharCaseValidator(TEditCharCase charCase, QObject* parent) : QValidator(parent), charCase_(charCase) {}
    // The mapping is one QChar for one QChar, so the length and the cursor position stay valid.
    State validate(QString& input, int&) const override
    {
        input = InOneCase(input, charCase_);
        return Acceptable;
    }

private:
    TEditCharCase charCase_;
};

}  // namespace

void TFcCustomEdit::SetCharCase(TEditCharCase value)
{
    if (value == charCase_)
        return;
    charCase_ = value;
    // Any validator set before is deleted here, not only an earlier case validator.
    delete validator();
    if (value == ecNormal) {
        setValidator(nullptr);
        return;
    }
    setValidator(new CharCaseValidator(value, this));
    const QString converted = InOneCase(text(), value);
    if (converted != text()) {
        // setText moves the cursor to the end, so it is put back after the conversion.
        const int cursor = cursorPosition();
        setText(converted);
        setCursorPosition(cursor);
    }
}

void TFcCustomEdit::SetDropButtonVisible(bool value)
{
    if (value == dropButtonVisible_)
        return;
    dropButtonVisible_ = value;
    if (value) {
        button_ = new TFcEditButton(this);
        button_->show();
    } else {
        delete button_;
        button_ = nullptr;
        // The state is reset so a button shown later does not start pressed.
        buttonState_ = bsUp;
    }
    LayoutFrame();
    Framing().RepaintFrame();
}

void TFcCustomEdit::SetFlatButtons(bool value)
{
    if (value == flatButtons_)
        return;
    flatButtons_ = value;
    RepaintButton();
}

void TFcCustomEdit::RepaintButton()
{
    if (button_)
        button_->update();
}

void TFcCustomEdit::SetButtonState(TButtonState value)
{
    if (!dropButtonVisible_ || value == buttonState_)
        return;
    buttonState_ = value;
    RepaintButton();
}

void TFcCustomEdit::ButtonPressed(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    DoDropDown();
}

void TFcCustomEdit::DoDropDown()
{
    if (!dropButtonVisible_)
        return;
    // The guard clears the flag even if a handler throws. While it is set, MouseCancel (e.g. from
    // the release of the press that started this) leaves the button drawn down. A handler that
    // shows a modal popup keeps it down for the popup's whole life.
    droppingDown_ = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{droppingDown_};
    SetButtonState(bsDown);
    DropDown();
    CloseUp();
    SetButtonState(bsUp);
}

void TFcCustomEdit::MouseCancel()
{
    if (!droppingDown_)
        SetButtonState(bsUp);
    if (button_ && QWidget::mouseGrabber() == button_)
        button_->releaseMouse();
}

void TFcCustomEdit::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TFcCustomEdit::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(this);
}

void TFcCustomEdit::ValidateError()
{
    QString message;
    // The handler may supply the message; an empty one falls back to the default. The beep comes
    // before the throw, so callers must catch EFcEditError.
    if (OnValidateError)
        OnValidateError(this, message);
    if (message.isEmpty())
        message = QStringLiteral("Invalid input value");
    QApplication::beep();
    throw EFcEditError(message.toStdString());
}

bool TFcCustomEdit::InsertText(const QString& text)
{
    // The text is folded to one line first. TakesPasted may then reshape it in place or refuse it
    // with a reason; the base accepts everything.
    QString line = OneLineText(text);
    QString why;
    if (!TakesPasted(line, why)) {
        RefusePasted(this, why);
        return false;
    }
    return InsertOneLine(this, line);
}

bool TFcCustomEdit::TakesPasted(QString&, QString&)
{
    return true;
}

void TFcCustomEdit::keyPressEvent(QKeyEvent* event)
{
    // Paste is taken from QLineEdit so it passes through InsertText; a read-only edit falls
    // through to the default handling.
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        event->accept();
        InsertText(QApplication::clipboard()->text());
        return;
    }
    if (tabOnEnter_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // As Tab: the key itself goes nowhere.
        event->accept();
        QWidget::focusNextPrevChild(true);
        return;
    }
    QLineEdit::keyPressEvent(event);
    // Alt+Down opens the drop-down after the base handling.
    if (dropButtonVisible_ && event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        DoDropDown();
        event->accept();
    }
}

void TFcCustomEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Losing focus mid-press puts the button back up.
    MouseCancel();
}

void TFcCustomEdit::contextMenuEvent(QContextMenuEvent* event)
{
    ShowOneLineMenu(this, event);
}

void TFcCustomEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The helper reports whether it handled the release; otherwise QLineEdit handles it as usual.
    if (!PasteSelectionOneLine(this, event))
        QLineEdit::mouseReleaseEvent(event);
}

void TFcCustomEdit::dropEvent(QDropEvent* event)
{
    if (!DropOneLine(this, event))
        QLineEdit::dropEvent(event);
}

}  // namespace tw::controls
