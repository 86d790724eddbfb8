#pragma once
// TFcNumericEdit: a framed edit for one number. Keys are filtered to digits,
// one sign and (unless IntegersOnly) one decimal separator; the text shows
// the number through DisplayFormat (FormatFloat, ",0;(,0)" by default) and
// is read back from whatever it holds, so "(1,234)" is -1234. Leaving the
// edit clamps the number to Min..Max when they differ or CheckRange is on.
//
//   auto* amount = new TFcNumericEdit(parent);
//   amount->SetMin(0);
//   amount->SetMax(100);
//   amount->SetValue(250);   // shows 250: only leaving the edit clamps

#include "controls/edits/fcedit.h"
#include "controls/entry/fcnumberrules.h"

#include <cmath>
#include <optional>

namespace tw::controls {

class TFcNumericEdit : public TFcEdit, public TFcNumberEditRange {
    Q_OBJECT
public:
    explicit TFcNumericEdit(QWidget* parent = nullptr);

    double Value();
    virtual void SetValue(double value);
    int IntValue() { return static_cast<int>(std::lround(Value())); }
    void SetIntValue(int value) { SetValue(value); }
    bool IntegersOnly() const { return integersOnly_; }
    void SetIntegersOnly(bool value);
    QString DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& value);
    // The text with only digits, signs and decimal separators.
    QString CleanUpText() const;

protected:
    // Whether the edit holds a number at all (a data-aware edit without a
    // field holds none: it shows nothing and keeps its text on leaving).
    virtual bool HoldsNumber() const { return true; }
    // Shows a number the edit formatted; the data-aware edit does not take
    // it for a change by the user.
    virtual void ShowNumber(const QString& text) { setText(text); }
    // Beeps for a key the number cannot take; true when it is refused.
    bool RefuseKey(QKeyEvent* event);
    // The number as the edit is entered, shown formatted unless a blank is allowed.
    void TakeEnteredValue();
    // The text leaving the edit shows: the number clamped to the range;
    // none where a blank stays or no number is held.
    std::optional<QString> LeavingText();

    virtual bool IsValidChar(QChar key);
    // A paste goes in as the number keys would take it (PastedNumberText).
    bool TakesPasted(QString& text, QString& why) override;
    virtual QString FormatText(double value) const;
    // The number the text holds; a text that is no number beeps and gives 0.
    virtual double EvaluateText();
    // The value clamped to the range; records it as the value at hand.
    virtual double CheckValue(double value);

    void RangeChanged() override { update(); }
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool integersOnly_ = true;
    QString displayFormat_ = QStringLiteral(",0;(,0)");
    double enteredValue_ = 0;
    bool valueChanged_ = false;
};

// The character a key press types for the number filters: the printable
// character, Backspace as '\b', Enter as '\r'; a null character for keys that
// type nothing or come with Ctrl.
QChar TypedChar(const QKeyEvent* event);
// The key rules' view of an edit: text, caret and selection.
NumericKeyContext KeyContextOf(const QLineEdit* edit, bool integersOnly);

}  // namespace tw::controls
