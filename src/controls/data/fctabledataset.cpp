#include "controls/data/fctabledataset.h"

#include <algorithm>
#include <cmath>

namespace tw::controls {

namespace {

const QDate kTableDayZero(1899, 12, 30);

TFieldType TypeOf(db::FieldType type)
{
    switch (type) {
    case db::FieldType::Char: return ftString;
    case db::FieldType::Float: return ftFloat;
    case db::FieldType::Smallint: return ftSmallint;
    case db::FieldType::Date: return ftDate;
    case db::FieldType::Logical: return ftBoolean;
    case db::FieldType::Memo: return ftMemo;
    case db::FieldType::Binary: return ftBlob;
    }
    return ftUnknown;
}

TDataSetState StateOf(db::Table::State state)
{
    switch (state) {
    case db::Table::State::Inactive: return dsInactive;
    case db::Table::State::Browse: return dsBrowse;
    case db::Table::State::Edit: return dsEdit;
    case db::Table::State::Insert: return dsInsert;
    }
    return dsInactive;
}

}  // namespace

TTableDataSet::TTableDataSet(db::Table& table) : table_(table)
{
    table_.addListener(this);
    SyncState();
}

TTableDataSet::~TTableDataSet()
{
    table_.removeListener(this);
}

bool TTableDataSet::Bof() const
{
    return !table_.active() || table_.bof();
}

bool TTableDataSet::Eof() const
{
    return !table_.active() || table_.eof();
}

// A record being added has no place yet: a move posts it first, so the
// moves stay offered as the marks left them.
bool TTableDataSet::HasPrior() const
{
    if (State() == dsInsert)
        return !Bof();
    return table_.active() && table_.hasNeighbour(false);
}

bool TTableDataSet::HasNext() const
{
    if (State() == dsInsert)
        return !Eof();
    return table_.active() && table_.hasNeighbour(true);
}

bool TTableDataSet::CanModify() const
{
    return table_.active() && !table_.readOnly() && !readOnly_;
}

void TTableDataSet::SetReadOnly(bool value)
{
    if (readOnly_ == value)
        return;
    readOnly_ = value;
    DataEvent(deUpdateState);
    if (Active())
        DataEvent(deDataSetChange);
}

void TTableDataSet::CreateFields()
{
    const std::vector<db::FieldDef>& defs = table_.fieldDefs();
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const db::FieldDef& d = defs[i];
        AddField(std::make_unique<TField>(*this, static_cast<int>(i), QString::fromStdString(d.name),
                                          TypeOf(d.type), d.width));
    }
}

QVariant TTableDataSet::GetFieldValue(int index) const
{
    const db::Value v = table_.field(index).value();
    if (const auto* s = std::get_if<std::string>(&v))
        return QString::fromStdString(*s);
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* b = std::get_if<bool>(&v))
        return *b;
    if (const auto* day = std::get_if<db::DateValue>(&v))
        return kTableDayZero.addDays(day->days);
    if (const auto* bytes = std::get_if<db::Bytes>(&v))
        return QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
    return {};
}

QString TTableDataSet::GetMemoHead(int index, qsizetype most, qsizetype& wholeLength) const
{
    const db::Field::TextHead head =
        table_.field(index).asStringHead(static_cast<std::size_t>(std::max<qsizetype>(most, 0)));
    wholeLength = static_cast<qsizetype>(head.wholeLength);
    return QString::fromStdString(head.text);
}

void TTableDataSet::SetFieldValue(int index, const QVariant& value)
{
    db::Field f = table_.field(index);
    if (!value.isValid()) {
        f.clear();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Double: f.setAsFloat(value.toDouble()); break;
    case QMetaType::Bool: f.setAsBoolean(value.toBool()); break;
    case QMetaType::QDate: f.setAsDateTime(static_cast<double>(kTableDayZero.daysTo(value.toDate()))); break;
    case QMetaType::QByteArray: {
        const QByteArray a = value.toByteArray();
        f.setAsBytes(db::Bytes(a.begin(), a.end()));
        break;
    }
    default: f.setAsString(value.toString().toStdString()); break;
    }
}

void TTableDataSet::SyncState()
{
    SetState(StateOf(table_.state()));
}

void TTableDataSet::TableChanged(db::Table&, db::TableEvent event, int field)
{
    switch (event) {
    case db::TableEvent::StateChanged: {
        const TDataSetState now = StateOf(table_.state());
        if (now != State())
            SetState(now);
        else if (now != dsInactive)
            DataEvent(deDataSetChange);
        break;
    }
    case db::TableEvent::Scrolled:
        if (Active())
            DataEvent(deDataSetScroll);
        break;
    case db::TableEvent::FieldChanged:
        if (Active() && field >= 0 && field < static_cast<int>(Fields().size()))
            DataEvent(deFieldChange, Fields()[static_cast<std::size_t>(field)].get());
        break;
    case db::TableEvent::BeforePost:
        if (State() == dsEdit || State() == dsInsert)
            UpdateRecord();
        break;
    case db::TableEvent::Cancelled: break;  // the state change that follows shows the record again
    }
}

}  // namespace tw::controls
