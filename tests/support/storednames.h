#pragma once
// The names a schedule item carries in a table file, "TDESC|CUSTNAME|JOBNAME"
// for each record of that CHARTSID (one line each), as our engine and as
// python3-dbfread read the file: what a test of a rename reads back in every
// table that keeps a copy of the name.

#include <cstdint>
#include <string>

#include "data/textroutines.h"
#include "platform/db/table.h"
#include "support/commandoutput.h"

namespace tw::testing {

inline std::string StoredNames(const std::string& folder, const char* table, std::int32_t key)
{
    db::Table t;
    t.setFolder(folder);
    t.setTableName(table);
    t.open();
    std::string names;
    for (t.first(); !t.eof(); t.next())
        if (t.fieldByName("CHARTSID").asInteger() == key)
            names += data::TrimBlanks(t.fieldByName("TDESC").asString()) + "|"
                     + data::TrimBlanks(t.fieldByName("CUSTNAME").asString()) + "|"
                     + data::TrimBlanks(t.fieldByName("JOBNAME").asString()) + "\n";
    t.close();
    return names;
}

inline std::string DbfreadNames(const std::string& folder, const char* table, std::int32_t key)
{
    return CommandOutput("/usr/bin/python3 -c \"from dbfread import DBF\n"
                         "for r in DBF('" + folder + "/" + table + "', load=False):\n"
                         "    if r['CHARTSID'] == " + std::to_string(key)
                         + ": print('%s|%s|%s' % (r['TDESC'], r['CUSTNAME'], r['JOBNAME']))\" 2>&1");
}

}  // namespace tw::testing
