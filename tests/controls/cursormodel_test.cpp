// A grid's rows after writes: a reload that looks only at the records written
// since the last one must give the rows, in the order, that reading the whole
// view gives, whatever was written (a record added inside or outside the
// filter, at either end or in the middle of a kept order, a shown record
// changed or taken out, several at once, another filter). And a grid that
// reads its rows leaves the view where the user's moves put it, without its
// watchers (the edits and navigator of a page) hearing of the reading.
#include "controls/cursormodel.h"

#include "platform/db/table.h"
#include "platform/db/tableops.h"
#include "testapplication.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tw::controls {
namespace {

// GRP C(4), NAME C(10); the view shows one group, sorted by group and name
// with the order kept as records are added.
class GroupTable {
public:
    GroupTable()
    {
        char pattern[] = "/tmp/twcursorXXXXXX";
        folder_ = ::mkdtemp(pattern);
        db::CreateTable(folder_, "Items.DBF",
                        {{"GRP", db::FieldType::Char, 4, 0}, {"NAME", db::FieldType::Char, 10, 0}}, {}, true);
        for (const char* grp : {"b", "a", "b", "c", "a", "b"})
            Add(grp, std::string(grp) + std::to_string(++added_));
        db::SortTableKeptInOrder(folder_, "Items.DBF", {1, 2});
        Open(view);
    }
    ~GroupTable()
    {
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
    // Writes through the view itself, as the program's pages do.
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

private:
    std::string folder_;
    int added_ = 0;
};

std::vector<std::uint32_t> RowsOf(const CursorModel& model)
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

TEST(CursorModel, AReloadAfterWritesGivesTheRowsOfAWholeRead)
{
    testing::ApplicationInUse application;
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
        table.view.setFilter("GRP = 'b'");
        table.view.setFiltered(true);
        CursorModel model(table.view, {FieldColumn(QStringLiteral("Name"), "NAME")});
        model.SetFilterIsTextAlone(true);
        model.Reload();
        ASSERT_EQ(model.rowCount(), 3);
        c.Write(table);
        table.view.refresh();
        model.Reload();

        CursorModel whole(table.view, {FieldColumn(QStringLiteral("Name"), "NAME")});
        whole.Reload();
        EXPECT_EQ(RowsOf(model), RowsOf(whole));
        // And the reload after that, with nothing written between.
        model.Reload();
        EXPECT_EQ(RowsOf(model), RowsOf(whole));
    }
}

// The view shared with a page's edits and navigator stays on its record, at
// its start or end as it was, whatever the grid reads: a grid that put a view
// left at its end back on its first record showed and edited another record
// than the page named.
TEST(CursorModel, ReadingTheRowsLeavesTheViewWhereItWas)
{
    testing::ApplicationInUse application;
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
        table.view.setFilter("GRP = 'b'");
        table.view.setFiltered(true);
        CursorModel model(table.view, {FieldColumn(QStringLiteral("Name"), "NAME")});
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
    }
}

// Whatever watches the view: what it was told.
class Watcher : public db::TableListener {
public:
    explicit Watcher(db::Table& view) : view_(view) { view_.addListener(this); }
    ~Watcher() { view_.removeListener(this); }
    void TableChanged(db::Table&, db::TableEvent event, int) override
    {
        ++(event == db::TableEvent::Scrolled ? Moves : Others);
    }
    int Moves = 0, Others = 0;

private:
    db::Table& view_;
};

// A page's edits and navigator watch the view the grid reads: each step of
// the grid over the view told them of a move, and each filled itself with a
// record it did not show, as many times as the grid had rows. Reading leaves
// them untold; only a reload that takes the view off a record no longer
// shown tells them of that one move.
TEST(CursorModel, ReadingTheRowsTellsTheViewsWatchersNothing)
{
    testing::ApplicationInUse application;
    const auto nothing = [](GroupTable&) {};
    const auto reload = [](CursorModel& m) { m.Reload(); };
    const struct {
        const char* Name;
        std::function<void(GroupTable&)> Before;  // told as it happens, before the reading
        std::function<void(CursorModel&)> Read;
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
         [](CursorModel& m) {
             for (int row = 0; row < m.rowCount(); ++row)
                 m.data(m.index(row, 0));
         },
         0},
        {"a reload after the view's record left the filter", [](GroupTable& t) { t.Edit("b3", "GRP", "c"); },
         reload, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        GroupTable table;
        table.view.setFilter("GRP = 'b'");
        table.view.setFiltered(true);
        CursorModel model(table.view, {FieldColumn(QStringLiteral("Name"), "NAME")});
        model.SetFilterIsTextAlone(true);
        model.Reload();
        table.view.first();
        table.view.next();
        ASSERT_EQ(table.view.fieldByName("NAME").asString(), "b3");
        c.Before(table);
        Watcher watcher(table.view);
        c.Read(model);
        EXPECT_EQ(watcher.Moves, c.Moves);
        EXPECT_EQ(watcher.Others, 0);
    }
}

}  // namespace
}  // namespace tw::controls
