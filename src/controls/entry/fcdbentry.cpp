#include "controls/entry/fcdbentry.h"

#include "controls/entry/fcentrybeep.h"
#include "controls/entry/fcnumberrules.h"
#include "controls/entry/fcnumericedit.h"
#include "platform/datetime/localenumbers.h"
#include "platform/datetime/localetexts.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

#include <cmath>

namespace tw::controls {

namespace {
QChar DecimalSeparator()
{
    return QChar::fromLatin1(tw::locale::Formats().decimalSeparator);
}
}  // namespace

// ---------------------------------------------------------------------------
// TFcDBNumericEdit

TFcDBNumericEdit::TFcDBNumericEdit(QWidget* parent) : TFcDBEdit(parent)
{
    resize(65, 21);
}

bool TFcDBNumericEdit::IsValidChar(QChar key)
{
    return IsValidNumericKey(key, KeyContextOf(this, integersOnly_), true);
}

QString TFcDBNumericEdit::FormatText(double value) const
{
    if (!Field())
        return {};
    return QString::fromStdString(tw::locale::FormatFloat(displayFormat_.toStdString(), value));
}

double TFcDBNumericEdit::EvaluateText()
{
    const EvaluatedNumber n = EvaluateNumericText(text(), DecimalSeparator());
    if (n.failed)
        EntryBeep();
    return n.value;
}

QString TFcDBNumericEdit::CleanUpText() const
{
    return CleanUpNumericText(text(), DecimalSeparator());
}

double TFcDBNumericEdit::CheckValue(double value)
{
    const double out = ClampToRange(value, min_, max_, checkRange_);
    valueChanged_ = out != value_;
    value_ = out;
    return out;
}

double TFcDBNumericEdit::Value()
{
    if (!Field())
        return min_;
    if (!text().isEmpty())
        return EvaluateText();
    if (allowBlank_)
        return blankValue_;
    setText(FormatText(min_));
    return EvaluateText();
}

void TFcDBNumericEdit::SetValue(double value)
{
    if (Field() && value != Value())
        setText(FormatText(value));
}

void TFcDBNumericEdit::SetMin(double value)
{
    if (value == min_)
        return;
    min_ = value;
    if (max_ < min_)
        max_ = min_;
    update();
}

void TFcDBNumericEdit::SetMax(double value)
{
    if (value == max_)
        return;
    max_ = value;
    if (min_ > max_)
        min_ = max_;
    update();
}

void TFcDBNumericEdit::SetIntegersOnly(bool value)
{
    if (value == integersOnly_)
        return;
    integersOnly_ = value;
    if (value)
        SetValue(std::round(Value()));
}

void TFcDBNumericEdit::SetDisplayFormat(const QString& value)
{
    if (value == displayFormat_)
        return;
    const double v = Value();
    displayFormat_ = value;
    if (Field())
        ShowText(FormatText(v));
}

void TFcDBNumericEdit::DataChanged()
{
    TField* f = Field();
    if (!f) {
        TFcDBEdit::DataChanged();
        return;
    }
    // The same text again keeps the caret and the selection.
    const QString shown = f->IsNull() && allowBlank_ ? QString() : FormatText(f->AsFloat());
    if (shown != text())
        ShowText(shown);
    update();
}

void TFcDBNumericEdit::UpdateData()
{
    TField* f = Field();
    if (!f || !DataLink().Editing())
        return;
    if (text().isEmpty() && allowBlank_)
        f->Clear();
    else
        f->SetAsFloat(Value());
}

void TFcDBNumericEdit::keyPressEvent(QKeyEvent* event)
{
    const QChar key = TypedChar(event);
    const bool enter = key == u'\r';
    if (!key.isNull() && !(enter && TabOnEnter()) && !IsValidChar(key)) {
        EntryBeep();
        event->accept();
        return;
    }
    TFcDBEdit::keyPressEvent(event);
}

void TFcDBNumericEdit::focusInEvent(QFocusEvent* event)
{
    TFcDBEdit::focusInEvent(event);
    if (!Field())
        return;
    valueChanged_ = false;
    value_ = EvaluateText();
    if (!allowBlank_)
        ShowText(FormatText(value_));
}

void TFcDBNumericEdit::focusOutEvent(QFocusEvent* event)
{
    if (Field() && !(text().isEmpty() && allowBlank_)) {
        const QString shown = FormatText(CheckValue(EvaluateText()));
        if (shown != text())
            setText(shown);
    }
    TFcDBEdit::focusOutEvent(event);
}

// ---------------------------------------------------------------------------
// TFcDBExpandEdit

TFcDBExpandEdit::TFcDBExpandEdit(QWidget* parent) : TFcDBEdit(parent), normalWidth_(width()) {}

void TFcDBExpandEdit::SetExpandedWidth(int value)
{
    if (value != expandedWidth_) {
        expandedWidth_ = value;
        update();
    }
}

void TFcDBExpandEdit::SetExpandOn(TExpandOnType value)
{
    if (value != expandOn_) {
        expandOn_ = value;
        update();
    }
}

void TFcDBExpandEdit::Expand()
{
    raise();
    normalWidth_ = width();
    resize(expandedWidth_, height());
    expanded_ = true;
}

void TFcDBExpandEdit::focusInEvent(QFocusEvent* event)
{
    if (expandOn_ == etFocus && !expanded_ && expandedWidth_ >= 1) {
        Expand();
        selectAll();
    }
    TFcDBEdit::focusInEvent(event);
}

void TFcDBExpandEdit::focusOutEvent(QFocusEvent* event)
{
    if (expandOn_ != etNone && expandedWidth_ >= 1 && expanded_)
        resize(normalWidth_, height());
    expanded_ = false;
    TFcDBEdit::focusOutEvent(event);
}

void TFcDBExpandEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && RightClickExpands()) {
        if (expanded_) {
            resize(normalWidth_, height());
            expanded_ = false;
        } else {
            Expand();
            setFocus(Qt::MouseFocusReason);
            selectAll();
        }
        event->accept();
        return;
    }
    TFcDBEdit::mouseReleaseEvent(event);
}

void TFcDBExpandEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (RightClickExpands() && event->reason() == QContextMenuEvent::Mouse) {
        event->accept();
        return;
    }
    TFcDBEdit::contextMenuEvent(event);
}

// ---------------------------------------------------------------------------
// TFcDBDateTimeEdit

TFcDBDateTimeEdit::TFcDBDateTimeEdit(QWidget* parent) : TFcDBEdit(parent), core_(this)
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
    DataLink().Edit();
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
