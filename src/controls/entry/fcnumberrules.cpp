/*
 * Implements the key, paste and reading rules of the numeric edits and the range holders they
 * share. The key rule works on a NumericKeyContext snapshot: Candidate picks the characters that
 * may go in at all, NumberKey adds the single-separator and leading-sign conditions, and
 * IsValidNumericKey adds the guard in front of a sign. PastedNumberText normalizes a pasted text,
 * then replays it character by character through that same rule on a copy of the context. Both
 * range classes use MoveEnd to move one end and drag the other, and ClampToRange, which applies a
 * range only when its ends differ or checkRange is set.
 */
#include "controls/entry/fcnumberrules.h"

#include "data/textroutines.h"
#include "platform/datetime/localenumbers.h"

namespace tw::controls {

namespace {

bool IsSign(QChar c)
{
    return c == u'+' || c == u'-';
}

bool HasSign(const QString& text)
{
    return text.contains(u'+') || text.contains(u'-');
}

// The decimal separator's and the sign's own conditions.
bool NumberKey(QChar key, const NumericKeyContext& c)
{
    // A separator goes in when the text has none yet, or when the selection (which typing
    // replaces) holds the existing one: "1.5" with ".5" selected takes ".".
    if (key == c.decimalSeparator) {
        if (c.selected.isEmpty())
            return !c.text.contains(c.decimalSeparator);
        return !c.text.contains(c.decimalSeparator) || c.selected.contains(c.decimalSeparator);
    }
    // A sign goes in only at the very front of an unsigned text, or over a selection of the whole
    // text: "-12" with everything selected takes "+".
    if (IsSign(key))
        return (c.caret == 0 && !HasSign(c.text)) || (!c.text.isEmpty() && c.selected == c.text);
    return true;
}

bool Candidate(QChar key, const NumericKeyContext& c)
{
    if (IsSign(key) || (key >= u'0' && key <= u'9'))
        return true;
    // In an integers-only edit the separator is no candidate, so it is refused before NumberKey
    // sees it.
    return !c.integersOnly && key == c.decimalSeparator;
}

bool PassingControl(QChar key)
{
    // Backspace (8) and Escape (27) pass here; Enter (13) does not.
    return key.unicode() < 32 && key != u'\r';
}

}  // namespace

bool IsValidNumericKey(QChar key, const NumericKeyContext& c, bool guardSign)
{
    if (!Candidate(key, c) && !PassingControl(key))
        return false;
    // With guardSign, text "-12" and the caret at 0, both the digit 5 and Backspace are refused.
    // The spin rule passes false and allows them.
    if (key == c.decimalSeparator || IsSign(key))
        return NumberKey(key, c);
    // A digit or a control character: nothing goes in front of the sign.
    return !(guardSign && c.caret == 0 && !c.text.isEmpty() && IsSign(c.text.front()));
}

bool IsValidSpinKey(QChar key, const NumericKeyContext& c, bool allowKeyEdit)
{
    // With key editing off, only control keys other than Backspace go on to the numeric rule, so
    // Escape still passes.
    if (!allowKeyEdit && (key.unicode() >= 32 || key == u'\b'))
        return false;
    return IsValidNumericKey(key, c, false);
}

std::optional<QString> PastedNumberText(const QString& pasted, const NumericKeyContext& c, bool guardSign,
                                        QString& why, std::optional<SpinKeys> spin)
{
    if (spin && !spin->allowKeyEdit) {
        why = QStringLiteral("this field takes no typing: its arrows and the Up and Down keys set it");
        return std::nullopt;
    }
    QString text = pasted.trimmed();
    // The edits show a negative amount in brackets: one copied from them reads back.
    const bool bracketed = text.size() > 2 && text.front() == u'(' && text.back() == u')';
    if (bracketed)
        text = text.mid(1, text.size() - 2).trimmed();
    const std::string plain = data::DecimalText(text.toStdString());
    if (text.isEmpty() || !data::ParseNumber(text.toStdString())) {
        why = QStringLiteral("\"%1\" is not a number").arg(pasted.trimmed());
        return std::nullopt;
    }
    QString number = QString::fromStdString(plain);
    if (number.startsWith(u'+'))
        number.remove(0, 1);
    if (bracketed)
        number.prepend(u'-');
    // A '.' in the normalized text is the decimal point: it is refused where only whole numbers
    // go, and otherwise rewritten to the field's own separator.
    if (number.contains(u'.')) {
        if (c.integersOnly) {
            why = QStringLiteral("\"%1\" is not a whole number, and this field takes whole numbers only")
                      .arg(pasted.trimmed());
            return std::nullopt;
        }
        number.replace(u'.', c.decimalSeparator);
    }
    // Key by key at the caret, as the user would type it.
    NumericKeyContext typing = c;
    // The selection is dropped first, as typing over it would; caret is the selection's start, so
    // the removal begins there.
    typing.text.remove(c.caret, c.selected.size());
    typing.selected.clear();
    for (const QChar key : number) {
        const bool taken = spin ? IsValidSpinKey(key, typing, spin->allowKeyEdit)
                                : IsValidNumericKey(key, typing, guardSign);
        if (!taken) {
            why = QStringLiteral("\"%1\" does not make one number with what the field holds").arg(pasted.trimmed());
            return std::nullopt;
        }
        // Each key that is taken goes in at the caret, which then advances, so the next key is
        // judged against the text as it would then be. Field "12", caret 2, paste "-3": the minus
        // is refused because it is not at the front.
        typing.text.insert(typing.caret++, key);
    }
    return number;
}

QString CleanUpNumericText(const QString& text, QChar decimalSeparator)
{
    QString out;
    for (const QChar ch : text)
        if ((ch >= u'0' && ch <= u'9') || IsSign(ch) || ch == decimalSeparator)
            out += ch;
    return out;
}

EvaluatedNumber EvaluateNumericText(const QString& text, QChar decimalSeparator)
{
    EvaluatedNumber out;
    // An empty text, or one with no digit or separator, reads as 0 without failing.
    if (text.isEmpty())
        return out;
    // The sign is decided before cleaning: with a '.' separator, "(1,234)" keeps "1234" and reads
    // as -1234.
    const bool negative = text.contains(u'-') || text.contains(u'(');
    QString kept;
    for (const QChar ch : text)
        if ((ch >= u'0' && ch <= u'9') || ch == decimalSeparator)
            kept += ch;
    if (kept.isEmpty())
        return out;
    if (negative)
        kept.prepend(u'-');
    try {
        out.value = tw::locale::StrToFloat(kept.toStdString());
    } catch (const tw::locale::EConvertError&) {
        // value stays 0 when StrToFloat throws.
        out.failed = true;
    }
    return out;
}

namespace {
template <typename Number>
Number Clamped(Number value, Number min, Number max, bool checkRange)
{
    // Equal ends without checkRange mean no range: with min = max = 0, 500 stays 500; with
    // checkRange set it becomes 0.
    if (min == max && !checkRange)
        return value;
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

// Moves one end of a range (the low one when low) to value; the other end,
// when passed, is dragged along. False when the end was there already.
template <typename T>
bool MoveEnd(T& end, T& other, T value, bool low)
{
    if (value == end)
        return false;
    end = value;
    // With min 0 and max 10, SetMin(15) sets min to 15 and drags max to 15 as well.
    if (low ? other < end : other > end)
        other = end;
    return true;
}
}  // namespace

double ClampToRange(double value, double min, double max, bool checkRange)
{
    return Clamped(value, min, max, checkRange);
}

int ClampToRange(int value, int min, int max, bool checkRange)
{
    return Clamped(value, min, max, checkRange);
}

void TFcNumberEditRange::SetMin(double value)
{
    // RangeChanged runs only when an end actually moved.
    if (MoveEnd(min_, max_, value, true))
        RangeChanged();
}

void TFcNumberEditRange::SetMax(double value)
{
    if (MoveEnd(max_, min_, value, false))
        RangeChanged();
}

void TFcNumberEditRange::SetCheckRange(bool value)
{
    if (value == checkRange_)
        return;
    checkRange_ = value;
    RangeChanged();
}

void TFcSpinnerRange::SetValue(int value)
{
    value = CheckValue(value);
    // Clamping comes first, so the equality test and the veto both see the clamped value. A veto
    // leaves value_ unchanged and Changed uncalled.
    if (value == value_ || (CanChange && !CanChange(value)))
        return;
    value_ = value;
    if (Changed)
        Changed();
}

void TFcSpinnerRange::SetMin(int value)
{
    // The current value goes back through SetValue, so it is re-clamped to the new range with the
    // same veto and notice as any other change.
    if (MoveEnd(min_, max_, value, true))
        SetValue(value_);
}

void TFcSpinnerRange::SetMax(int value)
{
    if (MoveEnd(max_, min_, value, false))
        SetValue(value_);
}

void TFcSpinnerRange::SetCheckRange(bool value)
{
    if (value == checkRange_)
        return;
    checkRange_ = value;
    SetValue(value_);
}

}  // namespace tw::controls
