#include "controls/entry/fcdbentry.h"

#include <QKeyEvent>

namespace tw::controls {

// ---------------------------------------------------------------------------
// TFcDBNumericEdit

TFcDBNumericEdit::TFcDBNumericEdit(QWidget* parent) : TFcDBEditOf<TFcNumericEdit>(parent)
{
    SetAllowBlank(true);
    // The field gives the alignment; without one the edit is empty.
    SetAlignment(taLeftJustify);
    ShowText(QString());
}

void TFcDBNumericEdit::SetValue(double value)
{
    if (Field() && value != Value())
        setText(FormatText(value));
}

void TFcDBNumericEdit::DataChanged()
{
    TField* f = Field();
    if (!f) {
        TDBEditControl::DataChanged();
        return;
    }
    // The same text again keeps the caret and the selection.
    const QString shown = f->IsNull() && AllowBlank() ? QString() : FormatText(f->AsFloat());
    if (shown != text())
        ShowText(shown);
    update();
}

void TFcDBNumericEdit::UpdateData()
{
    TField* f = Field();
    if (!f || !DataLink().Editing())
        return;
    if (text().isEmpty() && AllowBlank())
        f->Clear();
    else
        f->SetAsFloat(Value());
}

// The number's key rules come before the binding's: a key the number refuses
// does not put the data set into edit mode.
void TFcDBNumericEdit::keyPressEvent(QKeyEvent* event)
{
    if (!RefuseKey(event))
        TFcDBEditOf::keyPressEvent(event);
}

// The field's text is shown first, and the number taken from it.
void TFcDBNumericEdit::focusInEvent(QFocusEvent* event)
{
    SetFocused(true);
    TFcEdit::focusInEvent(event);
    if (Field() && event->reason() != Qt::PopupFocusReason)
        TakeEnteredValue();
}

// The clamped number is in the text before the binding writes the field.
void TFcDBNumericEdit::focusOutEvent(QFocusEvent* event)
{
    // Its own menu is no leave (TFcNumericEdit::focusOutEvent).
    if (event->reason() != Qt::PopupFocusReason)
        if (const auto shown = LeavingText(); shown && *shown != text())
            setText(*shown);
    FocusOut(event, [this, event] { TFcEdit::focusOutEvent(event); });
}

// ---------------------------------------------------------------------------
// TFcDBExpandEdit

TFcDBExpandEdit::TFcDBExpandEdit(QWidget* parent) : TFcDBEditOf<TFcExpandEdit>(parent) {}

// Widened before the binding shows the field's edit text.
void TFcDBExpandEdit::focusInEvent(QFocusEvent* event)
{
    ExpandOnFocus();
    SetFocused(true);
    TFcEdit::focusInEvent(event);
}

// ---------------------------------------------------------------------------
// TFcDBDateTimeEdit

TFcDBDateTimeEdit::TFcDBDateTimeEdit(QWidget* parent) : TFcDBEdit(parent), TFcDateTimeControl(this)
{
    SetDropButtonVisible(true);
    core_.CanEdit = [this] { return CanEditData(); };
    core_.FieldIsNull = [this] { return !Field() || Field()->IsNull(); };
    core_.WriteText = [this](const QString& text) {
        if (text == this->text())
            return;  // keeps the caret and the selection
        if (showingField_)
            ShowText(text);
        else
            setText(text);
    };
    QObject::connect(this, &QLineEdit::textChanged, this, [this] {
        if (!core_.Updating())
            core_.SetDateTime();
        if (OnChange)
            OnChange(this);
    });
}

bool TFcDBDateTimeEdit::CanEditData()
{
    TField* f = Field();
    if (ReadOnly() || !f || !f->CanModify() || !DataSource())
        return false;
    // A step or a pick changes the date as a typed key does: a record
    // locked or deleted elsewhere refuses it in words, never by an error out
    // of the key's handler.
    if (!BeginTyping())
        return false;
    const TDataSetState state = DataSource()->State();
    return state == dsEdit || state == dsInsert || state == dsSetKey;
}

void TFcDBDateTimeEdit::Clear()
{
    if (!CanEditData())
        return;
    clear();
    core_.HoldValue(0);
    core_.SetTimeAssigned(false);
    core_.UpdateText();
    Field()->Clear();
}

void TFcDBDateTimeEdit::DataChanged()
{
    TField* f = Field();
    if (!f) {
        TFcDBEdit::DataChanged();
        return;
    }
    showingField_ = true;
    core_.HoldValue(f->AsDateTime());
    core_.SetTimeAssigned(false);
    core_.UpdateText();
    showingField_ = false;
    update();
}

void TFcDBDateTimeEdit::UpdateData()
{
    TField* f = Field();
    if (!f || !DataLink().Editing())
        return;
    const TDateTime held = core_.Value();
    const TDateTime stored = f->AsDateTime();
    if (core_.EditType() == etDate) {
        // No date: the field is cleared rather than given day 0 with its time.
        if (DatePart(held) == 0)
            f->Clear();
        else
            f->SetAsDateTime(ComposeDateTime(DatePart(held), TimePart(stored)));
        return;
    }
    const TDateTime d = ComposeDateTime(DatePart(stored), TimePart(held));
    if (d == 0 && text().isEmpty())
        f->Clear();
    else
        f->SetAsDateTime(d);
}

bool TFcDBDateTimeEdit::MayDrop() const
{
    return !ReadOnly() && Field() && Field()->CanModify() && DataSource();
}

void TFcDBDateTimeEdit::DropDown()
{
    if (!MayDrop())
        return;
    TFcDBEdit::DropDown();
    core_.DropDown();
}

void TFcDBDateTimeEdit::CloseUp()
{
    if (MayDrop())
        TFcDBEdit::CloseUp();
}

void TFcDBDateTimeEdit::keyPressEvent(QKeyEvent* event)
{
    if (core_.KeyPress(event))
        return;
    TFcDBEdit::keyPressEvent(event);
    core_.KeyDown(event);
}

void TFcDBDateTimeEdit::focusInEvent(QFocusEvent* event)
{
    TFcDBEdit::focusInEvent(event);
    showingField_ = true;
    core_.UpdateText();
    showingField_ = false;
}

void TFcDBDateTimeEdit::focusOutEvent(QFocusEvent* event)
{
    core_.Reformat();
    TFcDBEdit::focusOutEvent(event);
}

}  // namespace tw::controls
