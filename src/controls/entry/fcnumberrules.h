#pragma once
// The number rules of the numeric, spin and data-aware numeric edits, their
// range, and the range of the integer spinner, without windows.
//
// Keys: a numeric edit takes digits, one sign at the front and, unless it
// holds integers only, one decimal separator; control characters pass except
// Enter. Reading: whatever the text holds is cleaned down to its digits and
// decimal separator, and "-" or "(" anywhere makes it negative, so "(1,234)"
// reads as -1234.

#include <QChar>
#include <QString>

#include <functional>
#include <optional>

namespace tw::controls {

// What the key rules look at: the text, the caret (the selection's start when
// there is one) and the selected text.
struct NumericKeyContext {
    QString text;
    int caret = 0;
    QString selected;
    bool integersOnly = true;
    QChar decimalSeparator = u'.';
};

// The numeric edits' rule. With guardSign on (the numeric edits), nothing but
// a sign may be typed in front of a sign already there.
bool IsValidNumericKey(QChar key, const NumericKeyContext& c, bool guardSign);
// The spin edit's rule: the same, without the guard; with allowKeyEdit off
// every printable character and Backspace are refused.
bool IsValidSpinKey(QChar key, const NumericKeyContext& c, bool allowKeyEdit);

// A pasted or dropped text as the number keys would take it at the caret:
// blanks around it dropped, a number in any form the program reads from
// typing ("1,5" or "1.5", grouped as the desk groups, "(1,234)" as the
// edits show a negative) written with digits, sign and the context's
// decimal separator, then each of its characters passed by the key rule in
// turn (IsValidNumericKey, or IsValidSpinKey where spin holds). None, with
// the words why, for a text that is no number ("12abc", "1e3"), a fraction
// where only whole numbers go, or one the rule refuses where it lands (a
// second separator, a digit before the sign). Before, the paste went round
// the rule: "12abc" read as 12 and "1.5" on a decimal-comma desk as 15.
struct SpinKeys {
    bool allowKeyEdit = true;
};
std::optional<QString> PastedNumberText(const QString& pasted, const NumericKeyContext& c, bool guardSign,
                                        QString& why, std::optional<SpinKeys> spin = std::nullopt);

struct EvaluatedNumber {
    double value = 0;
    bool failed = false;  // the cleaned text was no number (the edit beeps)
};
EvaluatedNumber EvaluateNumericText(const QString& text, QChar decimalSeparator);
// The text with only its digits, signs and decimal separators.
QString CleanUpNumericText(const QString& text, QChar decimalSeparator);

// A range applies when Min and Max differ or checkRange asks for it.
double ClampToRange(double value, double min, double max, bool checkRange);
int ClampToRange(int value, int min, int max, bool checkRange);

// What the numeric and spin edits share of their number: the range's ends,
// whether it always applies (ClampToRange), and what an empty edit stands
// for where a blank is allowed. Moving one end past the other drags it
// along; the edit hears of every change of the range through RangeChanged.
class TFcNumberEditRange {
public:
    double Min() const { return min_; }
    void SetMin(double value);
    double Max() const { return max_; }
    void SetMax(double value);
    bool CheckRange() const { return checkRange_; }
    void SetCheckRange(bool value);
    bool AllowBlank() const { return allowBlank_; }
    void SetAllowBlank(bool value) { allowBlank_ = value; }
    double BlankValue() const { return blankValue_; }
    void SetBlankValue(double value) { blankValue_ = value; }

protected:
    explicit TFcNumberEditRange(double max) : max_(max) {}
    virtual ~TFcNumberEditRange() = default;
    virtual void RangeChanged() = 0;
    double Clamped(double value) const { return ClampToRange(value, min_, max_, checkRange_); }

private:
    double min_ = 0;
    double max_;
    bool checkRange_ = false;
    bool allowBlank_ = false;
    double blankValue_ = 0;
};

// The integer spinner's value within its range. Every change passes
// CanChange (a veto) first and is announced through Changed.
class TFcSpinnerRange {
public:
    int Value() const { return value_; }
    int Min() const { return min_; }
    int Max() const { return max_; }
    bool CheckRange() const { return checkRange_; }

    int CheckValue(int value) const { return ClampToRange(value, min_, max_, checkRange_); }
    // The clamped value, unless it is the current one or CanChange refuses.
    void SetValue(int value);
    void IncValue(int amount) { SetValue(value_ + amount); }
    void DecValue(int amount) { SetValue(value_ - amount); }
    // Moving one end past the other drags it along; the value is re-clamped
    // at once.
    void SetMin(int value);
    void SetMax(int value);
    void SetCheckRange(bool value);

    std::function<bool(int newValue)> CanChange;
    std::function<void()> Changed;

private:
    int value_ = 0;
    int min_ = 0;
    int max_ = 100;
    bool checkRange_ = false;
};

}  // namespace tw::controls
