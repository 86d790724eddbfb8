#pragma once
// A grid's rows over a data source, bound as the data-aware edits are: by a
// data link to the source, whose data set is a table's cursor (a
// TTableDataSet; over any other the grid shows no rows). The rows are the
// records the cursor's filter and index let through.
//
// Cells are read through the data set's own cursor, which is put back on its
// record after each read with its watchers told nothing (Table::QuietReading):
// the edits and navigator on the same data set never hear a grid read, and a
// second cursor of the grid's own would keep the file open when the program
// sorts it. The link hands the grid its cursor (none while the source is
// switched off or its data set closed) and says whether the grid may change
// it. Reload after the cursor's filter or records changed; a reload that
// finds the same rows keeps them, so a click and its double click reach the
// grid whole, and repaints only those of them the grid was given texts for
// that now read differently. The link's notices repaint nothing: a cell repainted
// alone is put back into its open editor, over what the user is typing.
//
// While a cell's editor is open (TFcGridTextDelegate tells the model) the
// rows stay as they are: a reload, whoever asks for it (a poll that took in
// another workstation's change among them), would close the editor and drop
// what was typed, or leave it over another record; the reload follows once
// the editor has closed, and the typed text goes to the record its row
// showed when the typing began.
//
// Columns marked Editable take typed text while the link may change the data
// set (the link not read-only, the data set able to modify); the model keeps
// it, by record, until the page takes it (TakeTyped) to check and post it.
//
//   TFcDBGridModel model(source, {TFcDBGridColumn::OfField("Description", "DESC"), ...});
//   grid->setModel(&model);
//   model.Reload();
//   grid->selectRow(model.CurrentRow());

#include "controls/data/fcdataset.h"
#include "platform/db/table.h"

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace tw::controls {

// The role under which a cell tells the most characters its editor takes:
// the length of the text field it writes, or the column's MaxLength where
// that is fewer (none for any other column).
constexpr int kCellMaxLengthRole = Qt::UserRole + 1;
// The role under which a cell tells whether the text it shows is one its
// page refused to write (true), which is not saved.
constexpr int kCellUnsavedRole = Qt::UserRole + 2;

struct TFcDBGridColumn {
    QString Title;
    std::function<QString(db::Table& record)> Text;
    bool Editable = false;
    // The field a typed cell writes, when it is one field's text.
    QString Field;
    // At most this many characters are kept of a typed cell where that is
    // fewer than the field holds (0: the field's length).
    int MaxLength = 0;

    // A column showing a field's text, without trailing blanks.
    static TFcDBGridColumn OfField(const QString& title, const std::string& field, bool editable = false);
};

class TFcDBGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TFcDBGridModel(TDataSource& source, std::vector<TFcDBGridColumn> columns, QObject* parent = nullptr);

    // Reads the cursor's records afresh (its filter and index as they stand).
    void Reload();
    // For a cursor whose filter is its filter text alone (no filter callback,
    // whose answer could change with nothing written): a reload after this
    // program wrote a record or two looks only at the records written since
    // the last reload instead of reading every record again, when that tells
    // the rows for certain (one new record shown, or none).
    void SetFilterIsTextAlone(bool on) { filterIsTextAlone_ = on; }
    // The row of a physical record, -1 when the grid does not show it.
    int RowOf(std::uint32_t recNo) const;
    std::uint32_t RecNoOf(int row) const;
    // The row of the data set's current record (its last one at its end), -1
    // when there is none or the grid does not show it.
    int CurrentRow() const;

    // A cell's editor opened: the rows stay until it is closed (the view let
    // it go: the next reload, a user's next click or key, must find the rows
    // as they are, not wait for the editor's deferred deletion) or gone.
    // The field the cell writes is noted as the record holds it now, unless
    // the cell holds a typed text already (TypedOver).
    void KeepRowsWhileOpen(QObject* editor, const QModelIndex& cell = {});
    void EditorClosed(QObject* editor);
    bool EditorOpen() const { return !openEditors_.empty(); }

    // Typed cells are refused while the link is read-only (a read-only copy).
    void SetReadOnly(bool value) { link_.SetReadOnly(value); }
    bool CanModify() const;
    // The texts typed into a record's row, by column; cleared when taken.
    using TypedRow = std::map<int, QString>;
    bool HasTyped() const { return !typed_.empty(); }
    // With them, when over is given, what the typed cells' fields held when
    // their typing began (the field's own text, as db::Field::asString reads
    // it): by the time the page posts them another workstation may have
    // written the record, or deleted it, and the page tells the user rather
    // than write over it unseen. A cell whose text its page refused holds
    // the field as it was when the refusal was said: the user has been told
    // of what stands there then, and Return on it again writes over it.
    std::map<std::uint32_t, TypedRow> TakeTyped(std::map<std::uint32_t, TypedRow>* over = nullptr);
    // A typed text of the cell its page refused to write: the cell holds it
    // typed, and says it is not saved ("Not saved: " and why, in its tip and
    // for a reader; kCellUnsavedRole) until it is taken to be written again
    // or dropped.
    void KeepRefused(const QModelIndex& cell, const QString& text, const QString& why);
    // The cell's typed text dropped: the cell shows the saved text again.
    void DropTyped(const QModelIndex& cell);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A cell was typed into; the page posts the row when it is left.
    void Typed(std::uint32_t recNo);

private:
    // What the last reload read: the cursor's change mark, filter and index.
    struct LastRead {
        bool Valid = false;
        db::Table::ChangeMark Mark;
        std::string Filter;
        bool Filtered = false;
        std::string Index;
    };

    // The link's cursor; nullptr while the link is inactive or its data set
    // is no table's.
    db::Table* Cursor() const;
    bool ReadWrittenOnly(db::Table& view, std::vector<std::uint32_t>& recNos);
    // A cell's text as it reads now: typed, the record's, or none (a record
    // deleted since the last reload).
    QVariant CellText(int row, int column) const;
    // Notes the field of a typed cell as the record holds it now.
    void NoteTypedOver(std::uint32_t recNo, int column);
    // The rows the grid was given texts for that read differently now.
    void RepaintChangedRows();

    TDataLink link_;
    std::vector<TFcDBGridColumn> columns_;
    std::vector<std::uint32_t> recNos_;
    std::unordered_map<std::uint32_t, int> rows_;
    std::map<std::uint32_t, TypedRow> typed_;
    // The typed cells' fields as the records held them when the typing began.
    std::map<std::uint32_t, TypedRow> typedOver_;
    // What a refused typed cell says, by record and column.
    std::map<std::uint32_t, std::map<int, QString>> refused_;
    bool filterIsTextAlone_ = false;
    std::set<const QObject*> openEditors_;
    bool reloadWaiting_ = false;  // a reload was asked for while an editor was open
    LastRead lastRead_;
    // The texts the grid was last given, by row and column: the rows it
    // painted since the rows last changed.
    mutable std::map<int, std::map<int, QString>> given_;
};

}  // namespace tw::controls
