#pragma once
// A data set over one cursor of the table engine (a table of the data
// module). The table's character fields are string fields of their width,
// its numbers float fields (small integers smallint fields), dates date
// fields, logicals boolean fields and memos memo fields.
//
// Every move and change of the table reaches the links, whoever makes it:
// the data set watches the table, so a move the window-free logic makes on
// the table shows in the bound controls as one made through the data set.

#include "controls/data/fcdataset.h"
#include "platform/db/table.h"

namespace tw::controls {

class TTableDataSet : public TDataSet, private db::TableListener {
public:
    explicit TTableDataSet(db::Table& table);
    ~TTableDataSet() override;

    db::Table& Table() const { return table_; }
    bool Bof() const override;
    bool Eof() const override;
    bool HasPrior() const override;
    bool HasNext() const override;
    std::int64_t RecNo() const override { return table_.active() ? table_.recNo() : -1; }
    bool CanModify() const override;
    // A data set that shows without changing (a read-only copy of the
    // schedule): nothing changes through it, though the table may.
    void SetReadOnly(bool value);
    bool ReadOnly() const { return readOnly_; }

protected:
    QVariant GetFieldValue(int index) const override;
    void SetFieldValue(int index, const QVariant& value) override;
    QString GetMemoHead(int index, qsizetype most, qsizetype& wholeLength) const override;
    void InternalOpen() override { table_.open(); }
    void InternalClose() override { table_.close(); }
    void InternalEdit() override { table_.edit(); }
    void InternalInsert(bool) override { table_.append(); }
    // An edit that changed nothing is not written (Table::postIfChanged).
    void InternalPost() override { table_.postIfChanged(); }
    void InternalCancel() override { table_.cancel(); }
    void InternalDelete() override { table_.deleteRecord(); }
    void InternalFirst() override { table_.first(); }
    void InternalPrior() override { table_.prior(); }
    void InternalNext() override { table_.next(); }
    void InternalLast() override { table_.last(); }
    void InternalRefresh() override { table_.refresh(); }
    void CreateFields() override;

private:
    void TableChanged(db::Table& table, db::TableEvent event, int field) override;
    void SyncState();

    db::Table& table_;
    bool readOnly_ = false;
};

}  // namespace tw::controls
