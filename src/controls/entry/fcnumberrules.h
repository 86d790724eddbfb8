#pragma once
// The number rules of the numeric, spin and data-aware numeric edits, and the
// range of the integer spinner, without windows.
//
// Keys: a numeric edit takes digits, one sign at the front and, unless it
// holds integers only, one decimal separator; control characters pass except
// Enter. Reading: whatever the text holds is cleaned down to its digits and
// decimal separator, and "-" or "(" anywhere makes it negative, so "(1,234)"
// reads as -1234.

#include <QChar>
#include <QString>

#include <functional>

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
