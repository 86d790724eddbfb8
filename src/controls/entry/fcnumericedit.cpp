/*
 * Implements the numeric edit on top of the shared number rules. RefuseKey turns each key event
 * into a character with TypedChar and builds a NumericKeyContext from the current text, caret and
 * selection with KeyContextOf. It beeps at and swallows whatever the rule refuses. Gaining the
 * focus records the entered value and shows it formatted; losing it clamps the value into the
 * range and writes it back formatted. Each read of the value parses the shown text anew rather
 * than keeping a number.
 */
#include "controls/entry/fcnumericedit.h"

#include "controls/edits/fcentrybeep.h"
#include "controls/entry/fcnumberrules.h"
#include "platform/datetime/localenumbers.h"
#include "platform/datetime/localetexts.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <cmath>

namespace tw::controls {

namespace {
QChar DecimalSeparator()
{
    return QChar::fromLatin1(tw::locale::Formats().decimalSeparator);
}
}  // namespace

QChar TypedChar(const QKeyEvent* event)
{
    // Ctrl and Meta combinations give a null character, so shortcuts such as paste never meet the
    // key rule.
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return {};
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return u'\r';
    case Qt::Key_Backspace: return u'\b';
    case Qt::Key_Escape: return QChar(27);
    default: break;
    }
    const QString t = event->text();
    // Keys with no single printable character, such as arrows, also give null, and RefuseKey lets
    // them through.
    if (t.size() == 1 && t[0].isPrint())
        return t[0];
    return {};
}

NumericKeyContext KeyContextOf(const QLineEdit* edit, bool integersOnly)
{
    NumericKeyContext c;
    c.text = edit->text();
    // With a selection the caret is its start, which the sign rule and the paste replay rely on.
    c.caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    c.selected = edit->selectedText();
    c.integersOnly = integersOnly;
    c.decimalSeparator = DecimalSeparator();
    return c;
}

// The range base gets max 0, so min = max = 0 and no range applies until one is set.
TFcNumericEdit::TFcNumericEdit(QWidget* parent) : TFcEdit(parent), TFcNumberEditRange(0)
{
    SetAlignment(taRightJustify);
    resize(65, 21);
    setText(FormatText(0));
}

bool TFcNumericEdit::IsValidChar(QChar key)
{
    return IsValidNumericKey(key, KeyContextOf(this, integersOnly_), true);
}

bool TFcNumericEdit::TakesPasted(QString& text, QString& why)
{
    const std::optional<QString> number = PastedNumberText(text, KeyContextOf(this, integersOnly_), true, why);
    if (!number)
        return false;
    // The normalized number, written with the field's separator, replaces the pasted text before
    // the base class makes its own check.
    text = *number;
    return TFcEdit::TakesPasted(text, why);
}

QString TFcNumericEdit::FormatText(double value) const
{
    if (!HoldsNumber())
        return {};
    return QString::fromStdString(tw::locale::FormatFloat(displayFormat_.toStdString(), value));
}

double TFcNumericEdit::EvaluateText()
{
    const EvaluatedNumber n = EvaluateNumericText(text(), DecimalSeparator());
    if (n.failed)
        EntryBeep();
    return n.value;
}

QString TFcNumericEdit::CleanUpText() const
{
    return CleanUpNumericText(text(), DecimalSeparator());
}

double TFcNumericEdit::CheckValue(double value)
{
    const double out = Clamped(value);
    // valueChanged_ compares against the value recorded at focus-in, and the clamped value becomes
    // the new reference.
    valueChanged_ = out != enteredValue_;
    enteredValue_ = out;
    return out;
}

double TFcNumericEdit::Value()
{
    if (!HoldsNumber())
        return Min();
    if (text().isEmpty()) {
        if (AllowBlank())
            return BlankValue();
        // An empty edit that may not stay blank is filled with Min, which this then returns.
        setText(FormatText(Min()));
    }
    return EvaluateText();
}

void TFcNumericEdit::SetValue(double value)
{
    // The text is rewritten only when the number differs, so an equal value leaves the text and
    // the caret alone.
    if (EvaluateText() != value)
        setText(FormatText(value));
}

void TFcNumericEdit::SetIntegersOnly(bool value)
{
    if (value == integersOnly_)
        return;
    integersOnly_ = value;
    if (value)
        SetValue(std::round(Value()));
}

void TFcNumericEdit::SetDisplayFormat(const QString& value)
{
    if (value == displayFormat_)
        return;
    // The value is read before the format changes and is shown again in the new format.
    const double v = Value();
    displayFormat_ = value;
    if (HoldsNumber())
        ShowNumber(FormatText(v));
}

bool TFcNumericEdit::RefuseKey(QKeyEvent* event)
{
    const QChar key = TypedChar(event);
    const bool enter = key == u'\r';
    // Enter passes only with TabOnEnter; otherwise '\r' fails the rule and beeps.
    if (key.isNull() || (enter && TabOnEnter()) || IsValidChar(key))
        return false;
    EntryBeep();
    event->accept();
    return true;
}

void TFcNumericEdit::TakeEnteredValue()
{
    valueChanged_ = false;
    enteredValue_ = EvaluateText();
    if (!AllowBlank())
        ShowNumber(FormatText(enteredValue_));
}

std::optional<QString> TFcNumericEdit::LeavingText()
{
    // Nothing is rewritten when the edit holds no number, or is empty where a blank is allowed.
    if (!HoldsNumber() || (text().isEmpty() && AllowBlank()))
        return std::nullopt;
    return FormatText(CheckValue(EvaluateText()));
}

void TFcNumericEdit::keyPressEvent(QKeyEvent* event)
{
    if (!RefuseKey(event))
        TFcEdit::keyPressEvent(event);
}

void TFcNumericEdit::focusInEvent(QFocusEvent* event)
{
    // Back from its own menu the edit was never left.
    if (event->reason() != Qt::PopupFocusReason)
        TakeEnteredValue();
    TFcEdit::focusInEvent(event);
}

void TFcNumericEdit::focusOutEvent(QFocusEvent* event)
{
    // The edit's own menu is no leave: "12" selected and pasted over from it
    // was shown "12" anew, unselected, and the paste went after it.
    if (const auto shown = event->reason() == Qt::PopupFocusReason ? std::nullopt : LeavingText())
        setText(*shown);
    TFcEdit::focusOutEvent(event);
}

}  // namespace tw::controls
