// The structure check of a live table against its reference twin, the upgrade
// into the twin's layout, and the rebuild of assignment rows after crews.dbf
// was upgraded.
//
// An upgrade never loses a record: the records are carried over into the twin
// first, and the twin replaces the live table's files only when every one of
// them made it (the engine's copy renames the new files into place, so the old
// files stay until the new ones are complete). A table that exists but cannot
// be read is reported, never replaced; only a missing table gets the empty twin.

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "data/nametexts.h"
#include "platform/text/asciicase.h"
#include "data/records/scheduleitemrecord.h"
#include "data/services/busyscopes.h"
#include "data/services/recordservices.h"
#include "data/services/tablecreation.h"
#include "data/services/tableoperations.h"
#include "platform/db/fileio.h"
#include "platform/db/tableops.h"

namespace tw::data {

namespace {

std::string UpperCase(std::string s)
{
    return text::AsciiUpper(std::move(s));
}

std::string FolderOf(const db::Table& table)
{
    return table.folderInUse();
}

bool HasFieldLike(const std::vector<db::FieldDef>& fields, const db::FieldDef& wanted)
{
    for (const db::FieldDef& f : fields)
        if (f.name == wanted.name && f.type == wanted.type)
            return true;
    return false;
}

bool SameLayout(const db::Table& live, const db::Table& reference)
{
    const auto& a = live.fieldDefs();
    const auto& b = reference.fieldDefs();
    for (const db::FieldDef& f : a)
        if (!HasFieldLike(b, f))
            return false;
    for (const db::FieldDef& f : b)
        if (!HasFieldLike(a, f))
            return false;
    return live.indexDefs().size() == reference.indexDefs().size();
}

// Fields the live table does not fill start empty, false or 0.
void PresetByType(db::Table& reference, const std::vector<bool>& carried)
{
    for (int i = 0; i < reference.fieldCount(); ++i) {
        if (carried[static_cast<size_t>(i)])
            continue;
        db::Field f = reference.field(i);
        switch (f.type()) {
        case db::FieldType::Logical: f.setAsBoolean(false); break;
        case db::FieldType::Date:
        case db::FieldType::Char: f.clear(); break;
        case db::FieldType::Smallint:
        case db::FieldType::Float: f.setAsFloat(0); break;
        case db::FieldType::Memo:
        case db::FieldType::Binary: break;
        }
    }
}

void CopyByLiveType(db::Field from, db::Field to)
{
    switch (from.type()) {
    case db::FieldType::Char: to.setAsString(from.asString()); break;
    case db::FieldType::Smallint: to.setAsInteger(from.asInteger()); break;
    case db::FieldType::Date: {
        const double day = from.asDateTime();
        if (std::trunc(day) == 0)
            to.clear();
        else
            to.setAsDateTime(day);
        break;
    }
    case db::FieldType::Logical: to.setAsBoolean(from.asBoolean()); break;
    case db::FieldType::Float: to.setAsFloat(from.asFloat()); break;
    case db::FieldType::Memo:
    case db::FieldType::Binary:
        if (to.type() == db::FieldType::Memo || to.type() == db::FieldType::Binary)
            to.setAsBytes(from.asBytes());
        else
            to.setAsString(from.asString());
        break;
    }
}

// Whether a field's stored bytes are what CopyByLiveType would store into a
// field defined alike, so that they may be carried over as they are: a text
// of plain ASCII (it reads and writes back byte for byte, where a NUL would
// come back a blank), T or F, or a number as this engine writes one
// (right-aligned, no leading zero, no plus and no minus zero, the field's
// decimals; at most 15 digits in all, or a whole number of at most 15, so
// that it reads back exactly; a small integer of at most 4 digits). Anything
// else goes through its value.
bool CarriedAsStored(const db::FieldDef& def, std::string_view raw)
{
    switch (def.type) {
    case db::FieldType::Char:
        for (char c : raw)
            if (c == 0 || static_cast<unsigned char>(c) >= 0x80)
                return false;
        return true;
    case db::FieldType::Logical: return raw.size() == 1 && (raw[0] == 'T' || raw[0] == 'F');
    case db::FieldType::Float:
    case db::FieldType::Smallint: {
        auto digit = [](char c) { return c >= '0' && c <= '9'; };
        std::size_t i = 0;
        while (i < raw.size() && raw[i] == ' ')
            ++i;
        const bool negative = i < raw.size() && raw[i] == '-';
        if (negative)
            ++i;
        const std::size_t whole = i;
        while (i < raw.size() && digit(raw[i]))
            ++i;
        const std::size_t wholeDigits = i - whole;
        if (wholeDigits == 0 || (wholeDigits > 1 && raw[whole] == '0'))
            return false;
        std::size_t fractionDigits = 0;
        bool wholeNumber = true;
        if (def.decimals > 0) {
            if (i >= raw.size() || raw[i] != '.')
                return false;
            const std::size_t fraction = ++i;
            for (; i < raw.size() && digit(raw[i]); ++i)
                if (raw[i] != '0')
                    wholeNumber = false;
            fractionDigits = i - fraction;
            if (fractionDigits != static_cast<std::size_t>(def.decimals))
                return false;
        }
        if (i != raw.size() || wholeDigits > 15 || (!wholeNumber && wholeDigits + fractionDigits > 15))
            return false;
        if (def.type == db::FieldType::Smallint && wholeDigits > 4)
            return false;
        if (negative && raw.find_first_of("123456789", whole) == std::string_view::npos)
            return false;
        return true;
    }
    case db::FieldType::Date:
    case db::FieldType::Memo:
    case db::FieldType::Binary: return false;
    }
    return false;
}

bool DefinedAlike(const db::FieldDef& a, const db::FieldDef& b)
{
    return a.type == b.type && a.width == b.width && a.decimals == b.decimals;
}

// Reads a component in natural order and unfiltered for a while; its own
// index and filter come back afterwards.
class NaturalOrder {
public:
    explicit NaturalOrder(db::Table& t) : t_(t), index_(t.indexName()), filtered_(t.filtered())
    {
        t_.setIndexName("");
        t_.setFiltered(false);
    }
    ~NaturalOrder()
    {
        try {
            t_.setFiltered(filtered_);
            t_.setIndexName(index_);
        } catch (...) {
        }
    }
    NaturalOrder(const NaturalOrder&) = delete;
    NaturalOrder& operator=(const NaturalOrder&) = delete;

private:
    db::Table& t_;
    std::string index_;
    bool filtered_;
};

}  // namespace

bool TableOperations::CheckTableStructure(db::Table& table, db::Table& reference, const std::string& folder)
{
    const std::string programFolder = FolderOf(reference);
    CreateMissingReferenceTable(programFolder, reference.tableName());

    bool missing = false;
    bool opened = true;
    try {
        table.open();
    } catch (const db::DbError&) {
        opened = false;
        missing = !db::TableExists(folder, table.tableName());
        // A table of an older release may lack the index this component
        // uses: that is an outdated table, not a damaged one.
        if (!missing) {
            NaturalOrder natural(table);
            table.open();
            table.close();
        }
    }
    if (opened) {
        bool same = false;
        try {
            reference.open();
            same = SameLayout(table, reference);
        } catch (const db::DbError&) {
        }
        CloseTable(reference, false);
        if (same)
            return true;
    }
    return UpgradeTable(table, reference, folder);
}

bool TableOperations::UpgradeTable(db::Table& table, db::Table& reference, const std::string& folder)
{
    const std::string name = table.tableName();
    ui_.SetStatusText(0, "Updating file:");
    ui_.SetStatusText(1, name);
    ui_.RepaintStatus();

    if (IsNetworkPath(folder)) {
        if (!state_.TableMessageShown) {
            ShowBox("Update server Tarnwick before running this local copy",
                    "Your server " + name + " requires an update", MessageIcon::Stop);
            state_.TableMessageShown = true;
        }
        state_.SharedTablesUsable = false;
        if (PageControlView* pages = data_.Views().Pages)
            pages->TerminateApplication();
        CloseTable(table, false);
        return false;
    }

    // "Errors here go to the caller": the hourglass goes back with them.
    BusyScope hourglass(ui_);
    const std::string programFolder = FolderOf(reference);
    const bool missing = !db::TableExists(folder, name);
    {
        NaturalOrder natural(table);
        CloseTable(table, false);
        CloseTable(reference, false);

        // The twin keeps the records of its last upgrade: a new twin in its
        // layout takes the carried records, written whole under a name
        // nobody opens and put in place of the old twin in one step. Errors
        // here go to the caller, which reports the table.
        reference.open();
        const std::vector<db::FieldDef> fields = reference.fieldDefs();
        const std::vector<db::IndexDef> indexes = reference.indexDefs();
        reference.close();
        db::NewTable twin(programFolder, reference.tableName(), fields, indexes);

        bool carried = true;
        if (!missing) {
            try {
                table.open();
                table.first();
                CarryOverRecords(table, twin.table());
            } catch (const std::exception&) {
                carried = false;
            }
            CloseTable(table, false);
        }
        if (carried)
            twin.commit();

        if (!carried) {
            ReportDamagedDatabase();
        } else {
            bool done = false;
            for (int attempt = 0; attempt < 2 && !done; ++attempt) {
                try {
                    CloseTable(table, false);
                    db::CopyTable(programFolder, reference.tableName(), folder, name);
                    table.open();
                    FixUpAfterUpgrade(table);
                    if (missing)
                        AddSettingsRecordWhenEmpty(table);
                    done = true;
                } catch (const std::exception&) {
                }
            }
            if (!done)
                ReportDamagedDatabase();
        }
        CloseTable(reference, false);
        CloseTable(table, false);
    }
    try {
        table.open();
        table.first();
    } catch (const std::exception&) {
    }
    ui_.SetStatusText(0, "");
    ui_.SetStatusText(1, "");
    hourglass.Release();
    return true;
}

void TableOperations::CarryOverRecords(db::Table& live, db::Table& reference)
{
    const std::int64_t expected = live.recordCount();
    std::int64_t carried = 0;
    const std::vector<db::FieldDef> liveFields = live.fieldDefs();
    std::vector<int> targets;
    std::vector<bool> filled(static_cast<size_t>(reference.fieldCount()), false);
    // Fields defined alike on both sides may keep their stored bytes.
    std::vector<bool> alike;
    for (const db::FieldDef& f : liveFields) {
        targets.push_back(reference.fieldIndex(f.name));
        alike.push_back(targets.back() >= 0 && DefinedAlike(f, reference.fieldDefs()[targets.back()]));
        if (targets.back() >= 0)
            filled[static_cast<size_t>(targets.back())] = true;
    }
    // An upgraded customer gets his first and last name from his name, here
    // rather than in a second pass over the upgraded table.
    std::optional<db::Field> name, first, last;
    if (UpperCase(live.tableName()) == "CUSTOMERS.DBF") {
        name = reference.findField("NAME");
        first = reference.findField("FIRST");
        last = reference.findField("LAST");
    }
    const bool splitName = name && first && last;
    // The fields carried, their handles taken once.
    struct Carried {
        db::Field from, to;
        const db::FieldDef* def;
        bool alike;
        std::size_t offset, width;
    };
    std::vector<Carried> carriedFields;
    for (size_t i = 0; i < liveFields.size(); ++i)
        if (targets[i] >= 0)
            carriedFields.push_back({live.field(static_cast<int>(i)), reference.field(targets[i]), &liveFields[i],
                                     alike[i], live.storedOffset(static_cast<int>(i)),
                                     static_cast<std::size_t>(liveFields[i].width)});
    {
        // One flush for the whole table rather than one per record: the twin
        // replaces the live table only once every record is in it, so the
        // records need not reach the disk one by one.
        db::WriteBatch batch;
        std::string firstName, lastName;
        for (live.first(); !live.eof(); live.next()) {
            reference.append();
            PresetByType(reference, filled);
            const std::string_view record = live.storedRecord();
            for (Carried& c : carriedFields) {
                const std::string_view stored = c.alike ? record.substr(c.offset, c.width) : std::string_view();
                if (c.alike && CarriedAsStored(*c.def, stored))
                    c.to.setStoredBytes(stored);
                else
                    CopyByLiveType(c.from, c.to);
            }
            if (splitName) {
                SplitPersonName(name->asString(), firstName, lastName);
                first->setAsString(firstName);
                last->setAsString(lastName);
            }
            reference.post();
            ++carried;
        }
        batch.commit();
    }
    reference.refresh();
    if (carried != expected || reference.recordCount() != expected)
        throw std::runtime_error("Not every record of " + live.tableName() + " was carried over");
}

void TableOperations::FixUpAfterUpgrade(db::Table& live)
{
    const std::string name = UpperCase(live.tableName());
    if (name == "CREWS.DBF")
        state_.RebuildAssignments = true;
    else if (name == "CHARTS.DBF")
        upgradedCharts_ = live.path();
}

void TableOperations::ReportDamagedDatabase()
{
    if (!state_.TableMessageShown) {
        ShowBox(
            "Your database may be damaged- use Smart restore to load a backup file or switch to a "
            "different database",
            "Tarnwick", MessageIcon::Stop);
        state_.TableMessageShown = true;
    }
    state_.SharedTablesUsable = false;
}

bool TableOperations::RewriteResourceNames(const std::map<double, std::string>& crewNames,
                                           const std::set<std::pair<double, double>>& assigned,
                                           std::vector<AssignmentRow>& missing)
{
    db::Table& charts = data_.ChartsTable5;
    const std::string path = charts.path();
    const std::string folder = db::FolderOf(path), file = db::FileNameOf(path);

    // A cursor of its own reads the records in the order of the file.
    db::Table reader;
    reader.setFolder(folder);
    reader.setTableName(file);
    reader.setReadOnly(true);
    reader.open();
    db::NewTable whole(folder, file, reader.fieldDefs(), reader.indexDefs());
    db::Table& out = whole.table();
    using Item = ScheduleItemRecord;
    db::Field isJob = ScheduleItemField(reader, &Item::JOB), itemCrew = ScheduleItemField(reader, &Item::CREWID),
              itemCrewName = ScheduleItemField(reader, &Item::TDESC),
              itemKey = ScheduleItemField(reader, &Item::CHARTSID), itemJob = ScheduleItemField(reader, &Item::JID),
              newCrewName = ScheduleItemField(out, &Item::TDESC);
    std::set<std::pair<double, double>> added;
    std::uint32_t expected = 0;
    // Gathered and written in runs, as the upgrade's twin is.
    db::WriteBatch batch;
    for (reader.first(); !reader.eof(); reader.next()) {
        // Only a file read in its own order without a gap (no deleted
        // record) is copied record for record.
        if (reader.recNo() != ++expected)
            return false;
        out.append();
        if (!out.copyStoredRecord(reader))
            return false;
        if (!isJob.asBoolean()) {
            const double crewId = itemCrew.asInteger();
            const auto crew = crewNames.find(crewId);
            if (crew != crewNames.end()) {
                if (itemCrewName.asString() != crew->second)
                    newCrewName.setAsString(crew->second);
                const std::pair<double, double> row(crewId, itemKey.asInteger());
                if (assigned.count(row) == 0 && added.insert(row).second)
                    missing.push_back({crewId, row.second, itemJob.asFloat()});
            }
        }
        out.post();
    }
    batch.commit();
    reader.close();

    // Every component on the file lets it go while the new one takes its
    // place, and comes back on the record it was on.
    std::vector<std::pair<db::Table*, std::uint32_t>> open;
    for (db::Table* t : data_.AllTables())
        if (t->active() && t->path() == path) {
            open.emplace_back(t, t->eof() ? 0 : t->recNo());
            CloseTable(*t, false);
        }
    bool done = true;
    try {
        whole.commit();
    } catch (const db::DbError&) {
        done = false;
    }
    for (const auto& [t, recno] : open) {
        t->open();
        if (recno != 0) {
            try {
                t->goTo(recno);
            } catch (const db::DbError&) {
            }
        }
    }
    return done;
}

void TableOperations::RebuildCrewIndex()
{
    // A working copy written whole by this start-up's upgrade is written
    // whole once more with the resource names, rather than record by record
    // through the journal.
    const bool chartsWhole = !upgradedCharts_.empty() && data_.ChartsTable5.active()
        && data_.ChartsTable5.path() == upgradedCharts_;
    upgradedCharts_.clear();

    db::Table& crews = data_.CrewsTable2;
    db::Table& charts = data_.ChartsTable5;
    db::Table& assignments = data_.ICrewsTable2;

    // The rows there are, read once rather than searched for every record.
    std::set<std::pair<double, double>> assigned;
    for (assignments.first(); !assignments.eof(); assignments.next())
        assigned.emplace(assignments.fieldByName("CREWID").asInteger(),
                         assignments.fieldByName("CHARTSID").asInteger());
    std::map<double, std::string> crewNames;
    for (crews.first(); !crews.eof(); crews.next())
        crewNames[crews.fieldByName("CREWID").asInteger()] = crews.fieldByName("DESC").asString();

    // The names written whole tell the rows missing on the way.
    std::vector<AssignmentRow> missing;
    const bool namesWritten = chartsWhole && RewriteResourceNames(crewNames, assigned, missing);

    // The resource names (unless written above) and the missing rows in one
    // write over both tables: all of it reaches the files or none.
    db::WriteBatch batch;
    auto addRow = [&](const AssignmentRow& row) {
        const std::int32_t key = UniqueKeyValue(state_.Keys, data_.ICrewsTable3, "ICREWID");
        AppendAssignmentRow(assignments, key, row.item, row.crew, row.job, false);
    };
    if (namesWritten) {
        for (const AssignmentRow& row : missing)
            addRow(row);
    } else {
        using Item = ScheduleItemRecord;
        db::Field isJob = ScheduleItemField(charts, &Item::JOB),
                  itemCrew = ScheduleItemField(charts, &Item::CREWID),
                  itemCrewName = ScheduleItemField(charts, &Item::TDESC),
                  itemKey = ScheduleItemField(charts, &Item::CHARTSID),
                  itemJob = ScheduleItemField(charts, &Item::JID);
        for (charts.first(); !charts.eof(); charts.next()) {
            if (isJob.asBoolean())
                continue;
            const double crewId = itemCrew.asInteger();
            const auto crew = crewNames.find(crewId);
            if (crew == crewNames.end())
                continue;
            if (itemCrewName.asString() != crew->second) {
                charts.edit();
                itemCrewName.setAsString(crew->second);
                charts.post();
            }
            const double chartsId = itemKey.asInteger();
            if (!assigned.emplace(crewId, chartsId).second)
                continue;
            addRow({crewId, chartsId, itemJob.asFloat()});
        }
    }
    batch.commit();
    for (db::Table* t : {&charts, &data_.ChartsTable, &assignments, &data_.ICrewsTable})
        if (t->active())
            t->refresh();
    state_.RebuildAssignments = false;
}

}  // namespace tw::data
