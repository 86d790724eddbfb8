#pragma once
// A small table of three people in a temporary folder, its cursor and a data
// set with a data source over it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "controls/data/fcdataset.h"
#include "controls/data/fctabledataset.h"
#include "platform/db/table.h"
#include "platform/db/tableops.h"

namespace tw::controls::testing {

class TempFolder {
public:
    TempFolder()
    {
        char pattern[] = "/tmp/twdataXXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// NAME C(10), QTY smallint, PRICE float, DAY date, OK logical, NOTES memo.
inline void MakePeople(const std::string& folder)
{
    using db::FieldType;
    db::CreateTable(folder, "people",
                    {{"NAME", FieldType::Char, 10, 0},
                     {"QTY", FieldType::Smallint, 0, 0},
                     {"PRICE", FieldType::Float, 0, 0},
                     {"DAY", FieldType::Date, 0, 0},
                     {"OK", FieldType::Logical, 0, 0},
                     {"NOTES", FieldType::Memo, 0, 0}});
    db::Table t;
    t.setFolder(folder);
    t.setTableName("people");
    t.open();
    const char* names[] = {"Ann", "Bob", "Cy"};
    for (int i = 0; i < 3; ++i) {
        t.append();
        t.fieldByName("NAME").setAsString(names[i]);
        t.fieldByName("QTY").setAsInteger(i + 1);
        t.fieldByName("PRICE").setAsFloat(1234.5 * (i + 1));
        t.fieldByName("DAY").setAsDateTime(45000 + i);
        t.fieldByName("OK").setAsBoolean(i % 2 == 0);
        t.fieldByName("NOTES").setAsString(std::string("Notes of ") + names[i] + "\nsecond line");
        t.post();
    }
}

struct PeopleTable {
    TempFolder folder;
    db::Table table;
    std::unique_ptr<TTableDataSet> data;
    TDataSource source;

    PeopleTable()
    {
        MakePeople(folder.path());
        table.setFolder(folder.path());
        table.setTableName("people");
        table.open();
        data = std::make_unique<TTableDataSet>(table);
        source.SetDataSet(data.get());
    }

    // What the file holds for a field of a record, read through a cursor of
    // its own after everything was written.
    std::string Stored(int recno, const char* field) const
    {
        db::Table other;
        other.setFolder(folder.path());
        other.setTableName("people");
        other.open();
        other.goTo(static_cast<std::uint32_t>(recno));
        return other.fieldByName(field).asString();
    }
};

}  // namespace tw::controls::testing
