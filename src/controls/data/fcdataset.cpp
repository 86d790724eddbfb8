/*
 * A small data-set framework. TField converts between the stored QVariant and texts, numbers and
 * dates. TDataSet holds the state and runs every cursor move through Scroll, sending events to its
 * sources. A TDataSource passes those events to its links unless it is disabled. TDataLink and
 * TFieldDataLink turn the events into callbacks for a bound control. Sources and links add
 * themselves to their owner's vector and remove themselves in their setters and destructors. Each
 * broadcast walks a copy checked against the live vector, so a receiver may detach during it.
 */
#include "controls/data/fcdataset.h"

#include "data/textroutines.h"
#include "platform/datetime/localenumbers.h"
#include "platform/datetime/localetexts.h"


#include <algorithm>
#include <cmath>

namespace tw::controls {

namespace {

// Day numbers count from 30 December 1899.
const QDate kDayZero(1899, 12, 30);

// The program's own number text ("1234.5", "1e-05"): what AsString gives
// and what the other writers read back, alike on every desk.
QString NumberText(double v)
{
    // 15 significant digits in 'g' form: 0.1 gives "0.1", 1234.5 gives "1234.5", 0.00001 gives
    // "1e-05".
    return QString::number(v, 'g', 15);
}

// The same number as the desk writes it ("1234,5" on a decimal-comma desk),
// for the text the user sees and edits.
QString DeskNumberText(double v)
{
    QString text = NumberText(v);
    // NumberText writes no group separators, so the point is the only one to swap: 1234.5 becomes
    // "1234,5".
    const char point = tw::locale::Formats().decimalSeparator;
    if (point != '.')
        text.replace(QLatin1Char('.'), QLatin1Char(point));
    return text;
}

// A number typed into a data-aware edit or a grid cell reads as every typed
// number of the program does: "1,5" on a decimal-comma desk, "1.5" anywhere.
bool ParseNumber(const QString& text, double& out)
{
    if (const std::optional<double> value = data::ParseNumber(text.toStdString())) {
        out = *value;
        return true;
    }
    // The field's own edit text, read back as the desk writes it: "1,234"
    // is one and a bit on a decimal-comma desk ("1,5E-05" too).
    try {
        out = tw::locale::StrToFloat(text.toStdString());
        // An infinite or NaN result falls through to the next reader.
        if (std::isfinite(out))
            return true;
    } catch (const tw::locale::EConvertError&) {
    }
    // The texts the data set writes itself ("1e-05") keep their C form.
    bool ok = false;
    // The last try is Qt's C-locale reading of the trimmed text. A non-finite value is still
    // refused.
    out = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(out);
}

QDate ParseDate(const QString& text)
{
    const QString t = text.trimmed();
    // The forms are tried in order, and the first valid date wins: "3/4/2020" matches M/d/yyyy,
    // and "3/4/20" matches M/d/yy.
    for (const char* format : {"M/d/yyyy", "M/d/yy", "yyyy-MM-dd"}) {
        QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid()) {
            // Qt reads a two-digit year into the 1900s, so years before 1950 move on a century:
            // "1/2/49" gives 2049, and "1/2/50" stays 1950.
            if (d.year() < 1950 && QLatin1String(format) == QLatin1String("M/d/yy"))
                d = d.addYears(100);
            return d;
        }
    }
    return {};
}

}  // namespace

// ------------------------------------------------------------------- TField

TField::TField(TDataSet& dataSet, int index, QString fieldName, TFieldType type, int size)
    : dataSet_(dataSet),
      index_(index),
      name_(std::move(fieldName)),
      type_(type),
      size_(type == ftString ? size : 0),
      alignment_(type == ftFloat || type == ftSmallint ? taRightJustify : taLeftJustify)
{}

QVariant TField::Value() const
{
    // An invalid QVariant is a null value.
    return dataSet_.GetFieldValue(index_);
}

void TField::SetValue(const QVariant& value)
{
    // The read-only check comes before the state check.
    if (readOnly_)
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(name_).toStdString());
    if (dataSet_.State() != dsEdit && dataSet_.State() != dsInsert)
        throw EDatabaseError("Dataset not in edit or insert mode");
    dataSet_.SetFieldValue(index_, value);
}

QString TField::Format(bool display) const
{
    const QVariant v = Value();
    if (!v.isValid())
        return {};
    switch (type_) {
    case ftFloat:
    case ftSmallint:
        // The currency form is used only for display. Edit text stays a plain desk number, so
        // SetAsString can read it back.
        if (currency_ && display)
            return QString::fromStdString(tw::locale::FormatFloat("$,0.00;-$,0.00", v.toDouble()));
        return DeskNumberText(v.toDouble());
    case ftDate:  // the user's short date, as every date the program shows
        // The date becomes its day number from kDayZero and is formatted by DateToStr.
        return QString::fromStdString(tw::locale::DateToStr(static_cast<double>(kDayZero.daysTo(v.toDate()))));
    // SetAsString reads these back by their first letter.
    case ftBoolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
    }
}

QString TField::DisplayText() const
{
    return Format(true);
}

QString TField::Text() const
{
    return Format(false);
}

void TField::SetText(const QString& value)
{
    SetAsString(value);
}

QString TField::AsString() const
{
    // The program's own form on every desk: callers compare and store it.
    if (type_ == ftFloat || type_ == ftSmallint) {
        const QVariant v = Value();
        // 1234.5 gives "1234.5" here even where Text gives "1234,5".
        return v.isValid() ? NumberText(v.toDouble()) : QString();
    }
    return Format(false);
}

QString TField::AsStringHead(qsizetype most, qsizetype& wholeLength) const
{
    // A memo field asks the data set for just its head. Every other type cuts AsString. In both
    // cases wholeLength receives the full length, so the caller can tell whether the text was cut.
    if (type_ == ftMemo)
        return dataSet_.GetMemoHead(index_, most, wholeLength);
    const QString whole = AsString();
    wholeLength = whole.size();
    return whole.left(most);
}

void TField::SetAsString(const QString& value)
{
    switch (type_) {
    case ftFloat:
    case ftSmallint: {
        // Blank text stores null, not zero, for number, date and boolean fields.
        if (value.trimmed().isEmpty()) {
            SetValue(QVariant());
            return;
        }
        double d = 0;
        if (!ParseNumber(value, d))
            throw EDatabaseError(QStringLiteral("'%1' is not a valid floating point value").arg(value).toStdString());
        SetValue(d);
        return;
    }
    case ftDate: {
        if (value.trimmed().isEmpty()) {
            SetValue(QVariant());
            return;
        }
        // Typed in the user's short date; the fixed forms still read.
        tw::TDateTime typed = 0;
        // The user's short date is tried first, then ParseDate's fixed forms. The fraction of a
        // typed date-time is dropped.
        const QDate d = tw::locale::TryStrToDate(value.trimmed().toStdString(), typed)
                            ? kDayZero.addDays(static_cast<qint64>(std::trunc(typed)))
                            : ParseDate(value);
        if (!d.isValid())
            throw EDatabaseError(QStringLiteral("'%1' is not a valid date").arg(value).toStdString());
        SetValue(d);
        return;
    }
    case ftBoolean: {
        const QString t = value.trimmed();
        if (t.isEmpty()) {
            SetValue(QVariant());
            return;
        }
        // Only the first letter counts: "yes" and "True" read as true, "no" as false, and "Maybe"
        // throws.
        const QChar c = t.at(0).toUpper();
        if (c != u'T' && c != u'F' && c != u'Y' && c != u'N')
            throw EDatabaseError(QStringLiteral("'%1' is not a valid boolean value").arg(value).toStdString());
        SetValue(c == u'T' || c == u'Y');
        return;
    }
    case ftString:
        // Text that is too long is cut without an error: with size 5, "abcdefg" stores "abcde".
        // Size 0 means no limit, and every non-string field has size 0.
        if (size_ > 0 && value.size() > size_) {
            SetValue(value.left(size_));
            return;
        }
        SetValue(value);
        return;
    default: SetValue(value); return;
    }
}

double TField::AsFloat() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return 0;
    switch (type_) {
    case ftFloat:
    case ftSmallint: return v.toDouble();
    // A date reads as its day number: 31 December 1899 gives 1.
    case ftDate: return static_cast<double>(kDayZero.daysTo(v.toDate()));
    case ftBoolean: return v.toBool() ? 1 : 0;
    default: {
        double d = 0;
        // Any other type parses its text and throws when that fails.
        if (!ParseNumber(v.toString(), d))
            throw EDatabaseError(
                QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()).toStdString());
        return d;
    }
    }
}

void TField::SetAsFloat(double value)
{
    switch (type_) {
    case ftFloat:
    case ftSmallint: SetValue(value); return;
    // A day number goes through SetAsDateTime, so 0 stores null in a date field.
    case ftDate: SetAsDateTime(value); return;
    case ftBoolean: SetValue(value != 0); return;
    // Any other type receives the program's number text.
    default: SetAsString(NumberText(value)); return;
    }
}

double TField::AsDateTime() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return 0;
    if (type_ == ftDate)
        return static_cast<double>(kDayZero.daysTo(v.toDate()));
    if (type_ == ftFloat || type_ == ftSmallint)
        return v.toDouble();
    const QDate d = ParseDate(v.toString());
    return d.isValid() ? static_cast<double>(kDayZero.daysTo(d)) : 0;
}

void TField::SetAsDateTime(double value)
{
    if (type_ == ftDate) {
        // The fraction is dropped, and day 0 stores null, so zero and null are the same for dates.
        // For example, 2.75 gives 1 January 1900.
        const double day = std::trunc(value);
        SetValue(day == 0 ? QVariant() : QVariant(kDayZero.addDays(static_cast<qint64>(day))));
        return;
    }
    if (type_ == ftFloat || type_ == ftSmallint) {
        SetValue(value);
        return;
    }
    // Any other type receives an M/d/yyyy text, which ParseDate reads back.
    SetAsString(kDayZero.addDays(static_cast<qint64>(std::trunc(value))).toString(QStringLiteral("M/d/yyyy")));
}

bool TField::IsNull() const
{
    return !Value().isValid();
}

void TField::Clear()
{
    SetValue(QVariant());
}

bool TField::CanModify() const
{
    // Both the field's own flag and the data set's CanModify must allow it.
    return !readOnly_ && dataSet_.CanModify();
}

bool TField::IsValidChar(QChar c) const
{
    switch (type_) {
    case ftFloat:
        // The comma too: a decimal-comma desk types "7,5".
        return c.isDigit() || c == u'+' || c == u'-' || c == u'.' || c == u',' || c == u'E' || c == u'e'
            || (currency_ && c == u'$');
    // Smallint takes only digits and signs, with no point or exponent.
    case ftSmallint: return c.isDigit() || c == u'+' || c == u'-';
    default: return true;
    }
}

// ----------------------------------------------------------------- TDataSet

TDataSet::TDataSet() = default;

TDataSet::~TDataSet()
{
    // Each source is detached so that none still points to the data set once it is gone.
    for (TDataSource* source : std::vector<TDataSource*>(sources_))
        source->dataSet_ = nullptr;
}

QString TDataSet::GetMemoHead(int index, qsizetype most, qsizetype& wholeLength) const
{
    const QString whole = GetFieldValue(index).toString();
    wholeLength = whole.size();
    return whole.left(most);
}

void TDataSet::CheckActive() const
{
    if (state_ == dsInactive)
        throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

void TDataSet::Open()
{
    // Open and Close do nothing when the data set is already in the asked state.
    if (!Active())
        InternalOpen();
}

void TDataSet::Close()
{
    if (Active())
        InternalClose();
}

void TDataSet::SetState(TDataSetState value)
{
    if (state_ == value)
        return;
    // On opening, the fields are rebuilt before the state changes, so deUpdateState listeners find
    // them. On closing, the fields are cleared only after deUpdateState, so links can still reach
    // them, and deDataSetChange is not sent.
    const bool opened = state_ == dsInactive;
    const bool closed = value == dsInactive;
    if (opened) {
        fields_.clear();
        CreateFields();
    }
    state_ = value;
    DataEvent(deUpdateState);
    if (closed)
        fields_.clear();
    else
        DataEvent(deDataSetChange);
}

void TDataSet::Edit()
{
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert)
        return;
    // Editing an empty data set starts an insert instead.
    if (IsEmpty())
        Insert();
    else
        InternalEdit();
}

void TDataSet::Insert()
{
    CheckActive();
    // Insert and Append go through Scroll, so a pending edit is posted and BeforeScroll and
    // AfterScroll fire around the new record.
    Scroll([&] { InternalInsert(false); });
}

void TDataSet::Append()
{
    CheckActive();
    Scroll([&] { InternalInsert(true); });
}

void TDataSet::Post()
{
    CheckActive();
    // Post does nothing outside edit or insert. UpdateRecord lets the links write their controls'
    // text into the fields before InternalPost.
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    UpdateRecord();
    InternalPost();
}

void TDataSet::Cancel()
{
    if (state_ == dsEdit || state_ == dsInsert)
        InternalCancel();
}

void TDataSet::Delete()
{
    CheckActive();
    // Deleting a record that was inserted but not posted only cancels it.
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (IsEmpty())
        throw EDatabaseError("Cannot perform this operation on an empty dataset");
    Scroll([&] { InternalDelete(); });
}

void TDataSet::Scroll(const std::function<void()>& move)
{
    // A pending edit is posted before the move. If Post throws, neither BeforeScroll nor the move
    // runs.
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    move();
    if (AfterScroll)
        AfterScroll(*this);
}

void TDataSet::First()
{
    CheckActive();
    Scroll([&] { InternalFirst(); });
}

void TDataSet::Prior()
{
    CheckActive();
    Scroll([&] { InternalPrior(); });
}

void TDataSet::Next()
{
    CheckActive();
    Scroll([&] { InternalNext(); });
}

void TDataSet::Last()
{
    CheckActive();
    Scroll([&] { InternalLast(); });
}

void TDataSet::Refresh()
{
    CheckActive();
    CheckBrowseMode();
    InternalRefresh();
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    // Links hear deCheckBrowseMode (TDataLink ignores it) before a pending edit is posted.
    DataEvent(deCheckBrowseMode);
    if (state_ == dsEdit || state_ == dsInsert)
        Post();
}

void TDataSet::UpdateRecord()
{
    if (state_ != dsEdit && state_ != dsInsert && state_ != dsSetKey)
        throw EDatabaseError("Dataset not in edit or insert mode");
    // updating_ stops re-entry while deUpdateRecord is out: a nested call returns at once. The
    // flag is cleared on an exception too.
    if (updating_)
        return;
    updating_ = true;
    try {
        DataEvent(deUpdateRecord);
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
}

TField* TDataSet::FindField(const QString& name) const
{
    // Names match in any letter case, and the first field that matches wins.
    for (const auto& f : fields_)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField& TDataSet::FieldByName(const QString& name) const
{
    if (TField* f = FindField(name))
        return *f;
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name).toStdString());
}

void TDataSet::DataEvent(TDataEvent event, const TField* info)
{
    // The walk uses a copy and skips any source removed by an earlier receiver.
    for (TDataSource* source : std::vector<TDataSource*>(sources_))
        if (std::find(sources_.begin(), sources_.end(), source) != sources_.end())
            source->Notify(event, info);
}

// -------------------------------------------------------------- TDataSource

TDataSource::~TDataSource()
{
    // The source leaves its data set and then each link leaves it, so no pointer to it is left
    // behind.
    SetDataSet(nullptr);
    for (TDataLink* link : std::vector<TDataLink*>(links_))
        link->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* value)
{
    if (dataSet_ == value)
        return;
    if (dataSet_)
        std::erase(dataSet_->sources_, this);
    dataSet_ = value;
    if (dataSet_)
        dataSet_->sources_.push_back(this);
    // Links recompute whether they are active, then deDataSetChange makes them read the record
    // again.
    UpdateLinkStates();
    Notify(deDataSetChange, nullptr);
}

void TDataSource::SetEnabled(bool value)
{
    if (enabled_ == value)
        return;
    enabled_ = value;
    UpdateLinkStates();
    Notify(deDataSetChange, nullptr);
}

void TDataSource::Edit()
{
    // AutoEdit moves the data set only from browse into edit.
    if (autoEdit_ && State() == dsBrowse)
        dataSet_->Edit();
}

void TDataSource::UpdateLinkStates()
{
    for (TDataLink* link : std::vector<TDataLink*>(links_))
        link->UpdateState();
}

void TDataSource::Notify(TDataEvent event, const TField* info)
{
    // State changes reach the links even while the source is disabled. UpdateState then finds them
    // inactive, because it checks Enabled.
    if (event == deUpdateState) {
        UpdateLinkStates();
        return;
    }
    if (!enabled_)
        return;
    for (TDataLink* link : std::vector<TDataLink*>(links_))
        if (std::find(links_.begin(), links_.end(), link) != links_.end())
            link->DataEvent(event, info);
}

// ---------------------------------------------------------------- TDataLink

TDataLink::~TDataLink()
{
    if (source_)
        std::erase(source_->links_, this);
}

void TDataLink::SetDataSource(TDataSource* value)
{
    if (source_ == value)
        return;
    if (source_)
        std::erase(source_->links_, this);
    source_ = value;
    if (source_)
        source_->links_.push_back(this);
    UpdateState();
}

void TDataLink::SetReadOnly(bool value)
{
    if (readOnly_ == value)
        return;
    readOnly_ = value;
    UpdateState();
}

void TDataLink::UpdateState()
{
    // Active needs an enabled source with an active data set. Editing also needs an edit, insert
    // or set-key state and LinkCanModify.
    const bool active = source_ && source_->Enabled() && source_->DataSet() && source_->DataSet()->Active();
    if (active != active_) {
        active_ = active;
        // The callbacks fire only when a flag really changes.
        ActiveChanged();
    }
    const TDataSetState s = source_ ? source_->State() : dsInactive;
    const bool editing = active_ && (s == dsEdit || s == dsInsert || s == dsSetKey) && LinkCanModify();
    if (editing != editing_) {
        editing_ = editing;
        EditingChanged();
    }
}

bool TDataLink::Edit()
{
    if (!readOnly_ && source_)
        source_->Edit();
    // A read-only link starts no edit. The result says whether the link is editing after the
    // attempt.
    return editing_;
}

void TDataLink::UpdateRecord()
{
    // While updating_ is set, DataEvent ignores the field changes that this link's own UpdateData
    // writes, so the control isn't reloaded from its own write.
    updating_ = true;
    try {
        UpdateData();
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
}

void TDataLink::DataEvent(TDataEvent event, const TField* info)
{
    switch (event) {
    case deFieldChange:
    case deRecordChange:
        if (!updating_)
            RecordChanged(info);
        break;
    case deDataSetChange:
    case deDataSetScroll: RecordChanged(nullptr); break;
    case deLayoutChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateRecord(); break;
    case deUpdateState: UpdateState(); break;
    case deCheckBrowseMode: break;
    }
}

// ----------------------------------------------------------- TFieldDataLink

void TFieldDataLink::SetFieldName(const QString& value)
{
    if (fieldName_ == value)
        return;
    fieldName_ = value;
    UpdateField();
}

void TFieldDataLink::UpdateField()
{
    TField* field = nullptr;
    // The field is looked up only while active and named. Otherwise it is null.
    if (Active() && !fieldName_.isEmpty())
        field = DataSet()->FindField(fieldName_);
    field_ = field;
    // The editing state depends on whether the field may change.
    UpdateState();
    // The control is told to show the field as it now stands.
    RecordChanged(nullptr);
}

bool TFieldDataLink::LinkCanModify() const
{
    // A read-only link, a missing field or a field that can't change means no editing.
    return !ReadOnly() && field_ && field_->CanModify();
}

bool TFieldDataLink::Edit()
{
    if (CanModify())
        TDataLink::Edit();
    return Editing();
}

void TFieldDataLink::ActiveChanged()
{
    UpdateField();
    if (OnActiveChange)
        OnActiveChange();
}

void TFieldDataLink::EditingChanged()
{
    if (OnEditingChange)
        OnEditingChange();
}

void TFieldDataLink::LayoutChanged()
{
    UpdateField();
}

void TFieldDataLink::RecordChanged(const TField* field)
{
    // A null field means the whole record changed, and a change to another field is ignored.
    // modified_ is cleared because the control now shows the stored value.
    if (field == nullptr || field == field_) {
        if (OnDataChange)
            OnDataChange();
        modified_ = false;
    }
}

void TFieldDataLink::UpdateData()
{
    // Nothing is written unless the control has marked itself modified. The mark is cleared
    // afterwards.
    if (!modified_)
        return;
    if (field_ && OnUpdateData)
        OnUpdateData();
    modified_ = false;
}

}  // namespace tw::controls
