#pragma once
// The data-aware entry edits, each bound to one field like TFcDBEdit:
//
// TFcDBNumericEdit edits a numeric field as a formatted number with the
// numeric edit's key rules and range; an empty text is null (AllowBlank, on
// by default).
// TFcDBExpandEdit widens itself while edited, as TFcExpandEdit.
// TFcDBDateTimeEdit edits the date part or the time part of a date-time
// field and keeps the other part; its steps and drop-downs put the data set
// into edit mode first and do nothing when it cannot edit. A date that reads
// as no date clears the field when the record is written.
//
//   auto* due = new TFcDBDateTimeEdit(form);
//   due->SetDataSource(&tasks);
//   due->SetDataField("DUE");

#include "controls/data/fcdbedit.h"
#include "controls/entry/fcdatetimeedit.h"
#include "controls/entry/fcentryedits.h"
#include "controls/entry/fcnumericedit.h"

namespace tw::controls {

// The numeric edit's rules and properties are its own; the binding adds the
// field: AllowBlank starts on, and a number shows only where a field is.
class TFcDBNumericEdit : public TFcDBEditOf<TFcNumericEdit> {
    Q_OBJECT
public:
    explicit TFcDBNumericEdit(QWidget* parent = nullptr);

    void SetValue(double value) override;

protected:
    bool HoldsNumber() const override { return Field() != nullptr; }
    void ShowNumber(const QString& text) override { ShowText(text); }

    void DataChanged() override;
    void UpdateData() override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

class TFcDBExpandEdit : public TFcDBEditOf<TFcExpandEdit> {
    Q_OBJECT
public:
    explicit TFcDBExpandEdit(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

class TFcDBDateTimeEdit : public TFcDBEdit, public TFcDateTimeControl {
    Q_OBJECT
public:
    explicit TFcDBDateTimeEdit(QWidget* parent = nullptr);

    // Empties the control and clears the field (when the data set can edit).
    void Clear();
    // The data set edits, or could be put into edit mode now.
    bool CanEditData();

    std::function<void(TFcDBDateTimeEdit*)> OnChange;

protected:
    void DataChanged() override;
    void UpdateData() override;
    void DropDown() override;
    void CloseUp() override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A pasted date is read as a date whatever field holds it: an instant
    // kept in a number field is no reason to refuse its "/".
    bool TakesPasted(QString& text, QString& why) override { return TFcCustomEdit::TakesPasted(text, why); }
    // So is a typed one: the date's own keys decide ("/" into a number field).
    bool TakesTypedChar(QChar) const override { return true; }

private:
    bool MayDrop() const;

    bool showingField_ = false;
};

}  // namespace tw::controls
