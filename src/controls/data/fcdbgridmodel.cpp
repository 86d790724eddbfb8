#include "controls/data/fcdbgridmodel.h"

#include "controls/data/fctabledataset.h"

#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

namespace tw::controls {

TFcDBGridColumn TFcDBGridColumn::OfField(const QString& title, const std::string& field, bool editable)
{
    return {title,
            [field](db::Table& record) {
                return QString::fromStdString(record.fieldByName(field).asString()).trimmed();
            },
            editable, QString::fromStdString(field)};
}

TFcDBGridModel::TFcDBGridModel(TDataSource& source, std::vector<TFcDBGridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent),
      columns_(std::move(columns))
{
    link_.SetDataSource(&source);
}

db::Table* TFcDBGridModel::Cursor() const
{
    if (!link_.Active())
        return nullptr;
    const auto* dataSet = dynamic_cast<const TTableDataSet*>(link_.DataSet());
    return dataSet ? &dataSet->Table() : nullptr;
}

bool TFcDBGridModel::CanModify() const
{
    return link_.Active() && !link_.ReadOnly() && link_.DataSet()->CanModify();
}

namespace {

// Runs read on the view's record recNo and puts the view back where it was,
// at its start or end included: the navigator and the edits bound to the
// view must not see a grid's reading move it, nor hear of it.
// Only a view in browse mode is moved: an edit under way is left alone.
template <typename Read>
bool ReadAt(db::Table& view, std::uint32_t recNo, Read&& read)
{
    if (!view.active() || view.state() != db::Table::State::Browse)
        return false;
    const db::Table::QuietReading quiet(view);
    const db::Table::Position saved = view.position();
    view.goTo(recNo);
    read();
    view.setPosition(saved);
    return true;
}

}  // namespace

// Which rows the records written since the last reload leave, found from
// those records alone: a record keeps its place in the view's order when it
// is written (only an index would move it), so a written record is shown
// where it was, taken off, or, when it was not shown before, shown after the
// record shown before it. False when that cannot tell for certain (an index,
// another filter, more than one record newly shown), and the view is to be
// read whole. With nothing written at all, the rows stand as they were, in
// an index's order as well: a grid reloaded at every move of the record
// (the customers of the Add / Edit / Query page) reads nothing then.
bool TFcDBGridModel::ReadWrittenOnly(db::Table& view, std::vector<std::uint32_t>& recNos)
{
    if (!filterIsTextAlone_ || !lastRead_.Valid || view.filter() != lastRead_.Filter
        || view.filtered() != lastRead_.Filtered || view.indexName() != lastRead_.Index)
        return false;
    std::optional<std::vector<std::uint32_t>> written = view.writtenSince(lastRead_.Mark);
    if (!written)
        return false;
    if (written->empty()) {
        recNos = recNos_;
        return true;
    }
    if (!view.indexName().empty())
        return false;
    std::sort(written->begin(), written->end());
    written->erase(std::unique(written->begin(), written->end()), written->end());
    std::vector<std::uint32_t> removed;
    std::uint32_t added = 0, addedAfter = 0;
    for (const std::uint32_t recNo : *written) {
        const bool wasShown = rows_.count(recNo) != 0;
        bool shown = false;
        std::uint32_t before = 0;
        try {
            view.goTo(recNo);
            // Shown when the step from the record shown before it lands on it.
            view.prior();
            before = view.bof() ? 0 : view.recNo();
            if (before == 0)
                view.first();
            else
                view.next();
            shown = !view.eof() && view.recNo() == recNo;
        } catch (const db::DbError& e) {
            if (e.code() != db::ErrorCode::NoCurrentRecord)
                throw;
            // Taken out since.
        }
        if (wasShown && !shown) {
            removed.push_back(recNo);
        } else if (shown && !wasShown) {
            if (added != 0 || (before != 0 && rows_.count(before) == 0))
                return false;
            added = recNo;
            addedAfter = before;
        }
    }
    recNos.clear();
    recNos.reserve(recNos_.size() + 1);
    if (added != 0 && addedAfter == 0)
        recNos.push_back(added);
    for (const std::uint32_t recNo : recNos_) {
        if (std::find(removed.begin(), removed.end(), recNo) != removed.end())
            continue;
        recNos.push_back(recNo);
        if (added != 0 && recNo == addedAfter)
            recNos.push_back(added);
    }
    return true;
}

void TFcDBGridModel::KeepRowsWhileOpen(QObject* editor, const QModelIndex& cell)
{
    if (cell.isValid() && cell.model() == this && cell.row() < static_cast<int>(recNos_.size())) {
        const std::uint32_t recNo = recNos_[cell.row()];
        const auto typed = typed_.find(recNo);
        if (typed == typed_.end() || !typed->second.contains(cell.column()))
            NoteTypedOver(recNo, cell.column());
    }
    if (!openEditors_.insert(editor).second)
        return;
    connect(editor, &QObject::destroyed, this, [this, editor] { EditorClosed(editor); });
}

void TFcDBGridModel::EditorClosed(QObject* editor)
{
    if (openEditors_.erase(editor) == 0 || !openEditors_.empty() || !std::exchange(reloadWaiting_, false))
        return;
    // After the view has let the editor go, and after whatever its
    // closing set off (the typed row posted, the page shown again).
    QTimer::singleShot(0, this, [this] {
        // An editor opened meanwhile (a refused text shown in its cell
        // again) holds the rows, and the reload waits for it in turn.
        if (openEditors_.empty())
            Reload();
        else
            reloadWaiting_ = true;
    });
}

void TFcDBGridModel::NoteTypedOver(std::uint32_t recNo, int column)
{
    db::Table* view = Cursor();
    const QString& field = columns_[column].Field;
    if (view == nullptr || field.isEmpty())
        return;
    try {
        ReadAt(*view, recNo, [&] {
            typedOver_[recNo][column] =
                QString::fromStdString(view->fieldByName(field.toStdString()).asString());
        });
    } catch (const db::DbError&) {
        // Deleted since the last reload: what was noted before stands, and
        // the page finds the record gone when it posts.
    }
}

void TFcDBGridModel::Reload()
{
    if (!openEditors_.empty()) {
        reloadWaiting_ = true;
        return;
    }
    std::vector<std::uint32_t> recNos;
    db::Table* view = Cursor();
    try {
        if (view && view->state() == db::Table::State::Browse) {
            // The cursor is shared with a page's edits and navigator: each
            // step told them, they filled themselves with every record read,
            // and a move cost as much as the cursor had records. They hear of
            // the one move a reload may make, at its end.
            const db::Table::QuietReading quiet(*view);
            const db::Table::Position saved = view->position();
            bool savedShown = false;
            if (ReadWrittenOnly(*view, recNos)) {
                savedShown = std::find(recNos.begin(), recNos.end(), saved.recno) != recNos.end();
            } else {
                recNos.clear();
                for (view->first(); !view->eof(); view->next()) {
                    savedShown = savedShown || view->recNo() == saved.recno;
                    recNos.push_back(view->recNo());
                }
            }
            lastRead_ = {true, view->changeMark(), view->filter(), view->filtered(), view->indexName()};
            // The last record stays current at the cursor's end (after Last,
            // or a Next on it): that is still the record the user is on.
            if (saved.recno != 0 && savedShown)
                view->setPosition(saved);
            else if (!recNos.empty())
                view->first();
        } else {
            lastRead_.Valid = false;
        }
    } catch (const db::DbError&) {
        // A table that cannot be read shows no rows; the operation that
        // touched it reports the failure.
        recNos.clear();
        lastRead_.Valid = false;
    }
    // The same rows keep the grid's current cell, selection and pressed row:
    // a reset between the two clicks of a double click would swallow it.
    if (recNos == recNos_) {
        RepaintChangedRows();
        return;
    }
    given_.clear();
    beginResetModel();
    recNos_ = std::move(recNos);
    rows_.clear();
    for (std::size_t row = 0; row < recNos_.size(); ++row)
        rows_.emplace(recNos_[row], static_cast<int>(row));
    endResetModel();
}

std::map<std::uint32_t, TFcDBGridModel::TypedRow>
TFcDBGridModel::TakeTyped(std::map<std::uint32_t, TypedRow>* over)
{
    std::map<std::uint32_t, TypedRow> typed;
    typed.swap(typed_);
    refused_.clear();
    for (const auto& [recNo, cells] : typed) {
        const auto noted = typedOver_.find(recNo);
        if (noted == typedOver_.end())
            continue;
        if (over)
            (*over)[recNo] = std::move(noted->second);
        typedOver_.erase(noted);
    }
    for (const auto& [recNo, cells] : typed) {
        const int row = RowOf(recNo);
        if (row >= 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    return typed;
}

void TFcDBGridModel::KeepRefused(const QModelIndex& cell, const QString& text, const QString& why)
{
    if (!cell.isValid() || cell.model() != this || cell.row() >= static_cast<int>(recNos_.size()))
        return;
    const std::uint32_t recNo = recNos_[cell.row()];
    typed_[recNo][cell.column()] = text;
    QString said = QStringLiteral("Not saved: ") + why.trimmed();
    if (!said.endsWith(QLatin1Char('.')))
        said += QLatin1Char('.');
    refused_[recNo][cell.column()] = said + QStringLiteral(" Esc shows the saved text.");
    NoteTypedOver(recNo, cell.column());
    emit dataChanged(cell, cell);
}

void TFcDBGridModel::DropTyped(const QModelIndex& cell)
{
    if (!cell.isValid() || cell.model() != this || cell.row() >= static_cast<int>(recNos_.size()))
        return;
    const std::uint32_t recNo = recNos_[cell.row()];
    for (auto* cells : {&typed_, &refused_, &typedOver_}) {
        if (const auto row = cells->find(recNo); row != cells->end()) {
            row->second.erase(cell.column());
            if (row->second.empty())
                cells->erase(row);
        }
    }
    emit dataChanged(cell, cell);
}

int TFcDBGridModel::RowOf(std::uint32_t recNo) const
{
    const auto it = rows_.find(recNo);
    return it == rows_.end() ? -1 : it->second;
}

std::uint32_t TFcDBGridModel::RecNoOf(int row) const
{
    return row >= 0 && row < static_cast<int>(recNos_.size()) ? recNos_[row] : 0;
}

int TFcDBGridModel::CurrentRow() const
{
    const db::Table* view = Cursor();
    return view && view->recNo() != 0 ? RowOf(view->recNo()) : -1;
}

int TFcDBGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(recNos_.size());
}

int TFcDBGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TFcDBGridModel::CellText(int row, int column) const
{
    if (const auto typed = typed_.find(recNos_[row]); typed != typed_.end()) {
        if (const auto cell = typed->second.find(column); cell != typed->second.end())
            return cell->second;
    }
    QString text;
    db::Table* view = Cursor();
    if (view == nullptr)
        return text;
    try {
        ReadAt(*view, recNos_[row], [&] { text = columns_[column].Text(*view); });
        return text;
    } catch (const db::DbError&) {
        return {};  // deleted since the last reload
    }
}

QVariant TFcDBGridModel::data(const QModelIndex& index, int role) const
{
    if (role == kCellMaxLengthRole && index.isValid() && link_.Active()) {
        const TFcDBGridColumn& column = columns_[index.column()];
        const TField* f = column.Field.isEmpty() ? nullptr : link_.DataSet()->FindField(column.Field);
        if (!f || f->DataType() != ftString)
            return {};
        return column.MaxLength > 0 ? std::min(column.MaxLength, f->Size()) : f->Size();
    }
    if (role == kCellUnsavedRole || role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) {
        if (!index.isValid() || index.row() >= static_cast<int>(recNos_.size()))
            return {};
        const QString* said = nullptr;
        if (const auto row = refused_.find(recNos_[index.row()]); row != refused_.end())
            if (const auto cell = row->second.find(index.column()); cell != row->second.end())
                said = &cell->second;
        if (role == kCellUnsavedRole)
            return said != nullptr;
        return said ? QVariant(*said) : QVariant();
    }
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid()
        || index.row() >= static_cast<int>(recNos_.size()))
        return {};
    QVariant text = CellText(index.row(), index.column());
    if (role == Qt::DisplayRole)
        given_[index.row()][index.column()] = text.toString();
    return text;
}

void TFcDBGridModel::RepaintChangedRows()
{
    // A grid scrolled through a long list has been given many rows: those
    // are all repainted rather than read again.
    constexpr std::size_t kRowsReadAgain = 200;
    if (given_.size() > kRowsReadAgain) {
        given_.clear();
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    std::vector<int> changed;
    for (auto& [row, cells] : given_) {
        bool differs = false;
        for (auto& [column, text] : cells) {
            QString now = CellText(row, column).toString();
            if (now != text) {
                text = std::move(now);
                differs = true;
            }
        }
        if (differs)
            changed.push_back(row);
    }
    for (const int row : changed)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QVariant TFcDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal
        || section >= static_cast<int>(columns_.size()))
        return {};
    return columns_[section].Title;
}

Qt::ItemFlags TFcDBGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && columns_[index.column()].Editable && CanModify())
        f |= Qt::ItemIsEditable;
    return f;
}

bool TFcDBGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)
        || index.row() >= static_cast<int>(recNos_.size()))
        return false;
    const std::uint32_t recNo = recNos_[index.row()];
    const QString text = value.toString();
    // A cell left as it was is no edit, in a row typed into as well: an
    // editor passed through by Tab over a record deleted elsewhere showed
    // no text, and its empty text was posted as typed.
    const auto row = typed_.find(recNo);
    if ((row == typed_.end() || !row->second.contains(index.column()))
        && text == data(index, Qt::DisplayRole).toString())
        return true;
    typed_[recNo][index.column()] = text;
    emit dataChanged(index, index);
    emit Typed(recNo);
    return true;
}

}  // namespace tw::controls
