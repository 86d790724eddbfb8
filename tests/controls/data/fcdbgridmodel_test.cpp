// A grid bound to a data source. Its rows after writes: a reload that looks
// only at the records written since the last one must give the rows, in the
// order, that reading the whole cursor gives, whatever was written (a record
// added inside or outside the filter, at either end or in the middle of a
// kept order, a shown record changed or taken out, several at once, another
// filter). A grid that reads its rows leaves the cursor where the user's
// moves put it, without the edits bound to the same source hearing of the
// reading. The rows are those of the data set the source hands the grid, and
// typed cells are taken only where the link may change the data set.
#include "controls/data/fcdbgridmodel.h"

#include "controls/data/fctabledataset.h"
#include "platform/db/table.h"
#include "platform/db/tableops.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tw::controls {
namespace {

// GRP C(4), NAME C(10); the view shows one group, sorted by group and name
// with the order kept as records are added. A data set and a source over it,
// as a page binds its grid, navigator and edits.
class GroupTable {
public:
    GroupTable()
    {
        char pattern[] = "/tmp/twgridXXXXXX";
        folder_ = ::mkdtemp(pattern);
        db::CreateTable(folder_, "Items.DBF",
                        {{"GRP", db::FieldType::Char, 4, 0}, {"NAME", db::FieldType::Char, 10, 0}}, {}, true);
        for (const char* grp : {"b", "a", "b", "c", "a", "b"})
            Add(grp, std::string(grp) + std::to_string(++added_));
        db::SortTableKeptInOrder(folder_, "Items.DBF", {1, 2});
        Open(view);
        view.setFilter("GRP = 'b'");
        view.setFiltered(true);
        data = std::make_unique<TTableDataSet>(view);
        source.SetDataSet(data.get());
    }
    ~GroupTable()
    {
        source.SetDataSet(nullptr);
        data.reset();
        view.close();
        std::filesystem::remove_all(folder_);
    }
    void Open(db::Table& t)
    {
        t.setFolder(folder_);
        t.setTableName("Items.DBF");
        t.open();
    }
    void Add(const std::string& grp, const std::string& name)
    {
        db::Table t;
        Open(t);
        t.append();
        t.fieldByName("GRP").setAsString(grp);
        t.fieldByName("NAME").setAsString(name);
        t.post();
    }
    void Edit(const std::string& name, const char* field, const std::string& value)
    {
        db::Table t;
        Open(t);
        ASSERT_TRUE(t.locate("NAME", db::Value(name)));
        t.edit();
        t.fieldByName(field).setAsString(value);
        t.post();
    }
    void Delete(const std::string& name)
    {
        db::Table t;
        Open(t);
        ASSERT_TRUE(t.locate("NAME", db::Value(name)));
        t.deleteRecord();
    }

    db::Table view;
    std::unique_ptr<TTableDataSet> data;
    TDataSource source;

private:
    std::string folder_;
    int added_ = 0;
};

std::vector<TFcDBGridColumn> Names(bool editable = false)
{
    return {TFcDBGridColumn::OfField(QStringLiteral("Name"), "NAME", editable)};
}

std::vector<std::uint32_t> RowsOf(const TFcDBGridModel& model)
{
    std::vector<std::uint32_t> rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.push_back(model.RecNoOf(row));
    return rows;
}

struct WriteCase {
    const char* Name;
    std::function<void(GroupTable&)> Write;
};

TEST(DBGridModel, AReloadAfterWritesGivesTheRowsOfAWholeRead)
{
    const std::vector<WriteCase> cases{
        {"nothing written", [](GroupTable&) {}},
        {"one added in the middle", [](GroupTable& t) { t.Add("b", "b35"); }},
        {"one added first", [](GroupTable& t) { t.Add("b", "b0"); }},
        {"one added last", [](GroupTable& t) { t.Add("b", "b9"); }},
        {"one added outside the filter", [](GroupTable& t) { t.Add("a", "a4"); }},
        {"two added", [](GroupTable& t) {
             t.Add("b", "b0");
             t.Add("b", "b9");
         }},
        {"one added inside and one outside", [](GroupTable& t) {
             t.Add("c", "c0");
             t.Add("b", "b4");
         }},
        {"a shown record moved out of the filter", [](GroupTable& t) { t.Edit("b3", "GRP", "c"); }},
        {"a hidden record moved into the filter", [](GroupTable& t) { t.Edit("a2", "GRP", "b"); }},
        {"a shown record taken out", [](GroupTable& t) { t.Delete("b3"); }},
        {"a hidden record taken out", [](GroupTable& t) { t.Delete("a5"); }},
        {"a shown record renamed", [](GroupTable& t) { t.Edit("b1", "NAME", "b7"); }},
        {"one added and a shown one taken out", [](GroupTable& t) {
             t.Add("b", "b4");
             t.Delete("b3");
         }},
        {"one added and a shown one moved out", [](GroupTable& t) {
             t.Add("b", "b2");
             t.Edit("b1", "GRP", "a");
         }},
        {"another filter", [](GroupTable& t) { t.view.setFilter("GRP = 'a'"); }},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.Name);
        GroupTable table;
        TFcDBGridModel model(table.source, Names());
        model.SetFilterIsTextAlone(true);
        model.Reload();
        ASSERT_EQ(model.rowCount(), 3);
        c.Write(table);
        table.view.refresh();
        model.Reload();

        TFcDBGridModel whole(table.source, Names());
        whole.Reload();
        EXPECT_EQ(RowsOf(model), RowsOf(whole));
        // And the reload after that, with nothing written between.
        model.Reload();
        EXPECT_EQ(RowsOf(model), RowsOf(whole));
    }
}

// A reload that finds the same rows repaints only the rows the grid painted
// whose texts now read differently: after an add elsewhere, a grid whose
// rows read as before is not drawn again.
TEST(DBGridModel, AReloadOfTheSameRowsRepaintsTheRowsThatReadDifferently)
{
    GroupTable table;
    TFcDBGridModel model(table.source,
                         {TFcDBGridColumn::OfField(QStringLiteral("Name"), "NAME"),
                          TFcDBGridColumn::OfField(QStringLiteral("Group"), "GRP")});
    model.SetFilterIsTextAlone(true);
    model.Reload();
    ASSERT_EQ(model.rowCount(), 3);
    std::vector<std::pair<int, int>> repainted;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
        EXPECT_EQ(from.column(), 0);
        EXPECT_EQ(to.column(), 1);
        repainted.emplace_back(from.row(), to.row());
    });
    // The grid paints its first two rows; the third is scrolled away.
    const auto paint = [&](int rows) {
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < 2; ++column)
                model.data(model.index(row, column));
    };
    paint(2);

    const struct {
        const char* name;
        std::function<void()> write;
        std::vector<std::pair<int, int>> repainted;
    } steps[] = {
        {"nothing written", [] {}, {}},
        {"a painted row renamed", [&] { table.Edit("b3", "NAME", "b3x"); }, {{1, 1}}},
        {"a row never painted renamed", [&] { table.Edit("b6", "NAME", "b6x"); }, {}},
        {"a record outside the rows added", [&] { table.Add("a", "a9"); }, {}},
        {"both painted rows renamed", [&] {
             table.Edit("b1", "NAME", "b1x");
             table.Edit("b3x", "NAME", "b3");
         },
         {{0, 0}, {1, 1}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        repainted.clear();
        step.write();
        table.view.refresh();
        model.Reload();
        EXPECT_EQ(repainted, step.repainted);
        paint(2);
    }
    // The row never painted reads as the record is now once it is painted.
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), QStringLiteral("b6x"));

    // New rows: the grid is read afresh, and a later reload compares with what
    // it paints from then on.
    table.Add("b", "b9");
    table.view.refresh();
    model.Reload();
    ASSERT_EQ(model.rowCount(), 4);
    repainted.clear();
    table.Edit("b1x", "NAME", "b1");
    table.view.refresh();
    model.Reload();
    EXPECT_TRUE(repainted.empty()) << "nothing painted since the rows changed";
}

// The cursor shared with a page's edits and navigator stays on its record,
// at its start or end as it was, whatever the grid reads: a grid that put a
// cursor left at its end back on its first record showed and edited another
// record than the page named.
TEST(DBGridModel, ReadingTheRowsLeavesTheCursorWhereItWas)
{
    const std::vector<std::pair<const char*, std::function<void(db::Table&)>>> cases{
        {"at the start", [](db::Table& v) { v.first(); }},
        {"at the end", [](db::Table& v) { v.last(); }},
        {"on the last record, not at the end", [](db::Table& v) {
             v.last();
             v.prior();
             v.next();
         }},
        {"a Next on the last record", [](db::Table& v) {
             v.last();
             v.prior();
             v.next();
             v.next();
         }},
        {"in the middle", [](db::Table& v) {
             v.first();
             v.next();
         }},
        {"a Prior on the first record", [](db::Table& v) {
             v.first();
             v.next();
             v.prior();
             v.prior();
         }},
    };
    for (const auto& [name, move] : cases) {
        SCOPED_TRACE(name);
        GroupTable table;
        TFcDBGridModel model(table.source, Names());
        move(table.view);
        const db::Table::Position before = table.view.position();
        const auto expectWhereItWas = [&](const char* after) {
            const db::Table::Position now = table.view.position();
            EXPECT_EQ(now.recno, before.recno) << after;
            EXPECT_EQ(now.bof, before.bof) << after;
            EXPECT_EQ(now.eof, before.eof) << after;
        };
        model.Reload();
        ASSERT_EQ(model.rowCount(), 3);
        expectWhereItWas("a reload");
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_FALSE(model.data(model.index(row, 0)).toString().isEmpty());
        expectWhereItWas("reading every row");
        EXPECT_EQ(model.CurrentRow(), model.RowOf(before.recno));
    }
}

// Whatever watches the cursor: the table's own watchers, and an edit bound to
// the same data source as the grid.
class Watcher : public db::TableListener {
public:
    Watcher(db::Table& view, TDataSource& source) : view_(view)
    {
        view_.addListener(this);
        edit_.OnDataChange = [this] { ++Shown; };
        edit_.SetDataSource(&source);
        edit_.SetFieldName(QStringLiteral("NAME"));
        Shown = 0;
    }
    ~Watcher() { view_.removeListener(this); }
    void TableChanged(db::Table&, db::TableEvent event, int) override
    {
        ++(event == db::TableEvent::Scrolled ? Moves : Others);
    }
    int Moves = 0, Others = 0, Shown = 0;

private:
    db::Table& view_;
    TFieldDataLink edit_;
};

// A page's edits and navigator watch the cursor the grid reads: each step of
// the grid over the cursor told them of a move, and each edit filled itself
// with a record it did not show, as many times as the grid had rows. Reading
// leaves them untold; only a reload that takes the cursor off a record no
// longer shown tells them of that one move.
TEST(DBGridModel, ReadingTheRowsTellsTheBoundEditsNothing)
{
    const auto nothing = [](GroupTable&) {};
    const auto reload = [](TFcDBGridModel& m) { m.Reload(); };
    const struct {
        const char* Name;
        std::function<void(GroupTable&)> Before;  // told as it happens, before the reading
        std::function<void(TFcDBGridModel&)> Read;
        int Moves;
    } cases[] = {
        {"a reload", nothing, reload, 0},
        {"a reload after a write",
         [](GroupTable& t) {
             t.Add("b", "b0");
             t.view.refresh();
         },
         reload, 0},
        {"reading every row", nothing,
         [](TFcDBGridModel& m) {
             for (int row = 0; row < m.rowCount(); ++row)
                 m.data(m.index(row, 0));
         },
         0},
        {"a reload after the cursor's record left the filter", [](GroupTable& t) { t.Edit("b3", "GRP", "c"); },
         reload, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        GroupTable table;
        TFcDBGridModel model(table.source, Names());
        model.SetFilterIsTextAlone(true);
        model.Reload();
        table.view.first();
        table.view.next();
        ASSERT_EQ(table.view.fieldByName("NAME").asString(), "b3");
        c.Before(table);
        Watcher watcher(table.view, table.source);
        c.Read(model);
        EXPECT_EQ(watcher.Moves, c.Moves);
        EXPECT_EQ(watcher.Others, 0);
        EXPECT_EQ(watcher.Shown, c.Moves) << "the edit shows a record once per move it hears of";
    }
}

// The grid reads the cursor its source hands it: none while the source is
// switched off or its data set closed, and another data set's once the
// source is given one.
TEST(DBGridModel, TheRowsAreThoseOfTheDataSetTheSourceHands)
{
    GroupTable table;
    db::Table whole;
    table.Open(whole);
    TTableDataSet wholeData(whole);
    TFcDBGridModel model(table.source, Names());
    const struct {
        const char* Name;
        std::function<void()> Change;
        int Rows;
    } steps[] = {
        {"the filtered cursor", [] {}, 3},
        {"the source switched off", [&] { table.source.SetEnabled(false); }, 0},
        {"the source switched on", [&] { table.source.SetEnabled(true); }, 3},
        {"the source on an unfiltered cursor", [&] { table.source.SetDataSet(&wholeData); }, 6},
        {"that cursor closed", [&] { wholeData.Close(); }, 0},
        {"that cursor opened again", [&] { wholeData.Open(); }, 6},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Change();
        model.Reload();
        EXPECT_EQ(model.rowCount(), step.Rows);
        if (step.Rows > 0) {
            db::Table& cursor = table.source.DataSet() == &wholeData ? whole : table.view;
            cursor.last();
            EXPECT_EQ(model.CurrentRow(), step.Rows - 1);
            EXPECT_FALSE(model.data(model.index(step.Rows - 1, 0)).toString().isEmpty());
        } else {
            EXPECT_EQ(model.CurrentRow(), -1);
        }
    }
    table.source.SetDataSet(table.data.get());
}

// A typed cell is kept only where the grid's link may change the data set;
// elsewhere the cell takes no editor and a typed text is refused.
TEST(DBGridModel, TypedCellsNeedALinkThatMayChangeTheDataSet)
{
    const struct {
        const char* Name;
        std::function<void(GroupTable&, TFcDBGridModel&)> Set;
        bool Editable;
    } cases[] = {
        {"a link that may change it", [](GroupTable&, TFcDBGridModel&) {}, true},
        {"a read-only link", [](GroupTable&, TFcDBGridModel& m) { m.SetReadOnly(true); }, false},
        {"a read-only data set", [](GroupTable& t, TFcDBGridModel&) { t.data->SetReadOnly(true); }, false},
        {"a source switched off", [](GroupTable& t, TFcDBGridModel&) { t.source.SetEnabled(false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        GroupTable table;
        std::vector<TFcDBGridColumn> columns = Names(true);
        columns.push_back(TFcDBGridColumn::OfField(QStringLiteral("Group"), "GRP"));
        TFcDBGridModel model(table.source, std::move(columns));
        model.Reload();
        c.Set(table, model);
        const QModelIndex name = model.index(0, 0);
        EXPECT_EQ(bool(model.flags(name) & Qt::ItemIsEditable), c.Editable);
        EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable) << "a column not for typing";
        EXPECT_EQ(model.setData(name, QStringLiteral("typed")), c.Editable);
        EXPECT_EQ(model.HasTyped(), c.Editable);
        const auto typed = model.TakeTyped();
        EXPECT_EQ(typed.size(), c.Editable ? 1u : 0u);
        if (c.Editable) {
            EXPECT_EQ(typed.begin()->second.at(0), QStringLiteral("typed"));
        }
        EXPECT_FALSE(model.HasTyped());
    }
}

}  // namespace
}  // namespace tw::controls
