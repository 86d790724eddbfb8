/*
 * Keeps the custom field definitions of each owner kind and the owners' value columns in step. The
 * read methods walk CustomFieldsTable, and the write methods work through CustomFieldsTable2.
 * LocateDefinition leaves CustomFieldsTable2 on a row, and the caller then edits that row.
 * DefineCustomField and DeleteAllDefinitions gather their writes in one db::WriteBatch and commit
 * it at the end. EmptyColumn clears a column through the owner's write view before that column is
 * handed to another name.
 */
#include "customers/customfieldrules.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "customers/fieldtext.h"
#include "data/layouts/namefit.h"
#include "data/records/scheduleitemrecord.h"
#include "data/services/recordservices.h"
#include "data/textroutines.h"

namespace tw::customers {

namespace {

// Reads the row the cursor stands on. The name goes through CustomFieldNameText so it compares
// equal to typed names, and the column is trimmed of blanks.
CustomFieldDefinition ReadDefinition(db::Table& t)
{
    CustomFieldDefinition d;
    d.Name = CustomFieldNameText(t.fieldByName("NAME").asString());
    d.Column = data::TrimBlanks(t.fieldByName("FNAME").asString());
    d.Active = t.fieldByName("ACTIVE").asBoolean();
    d.Index = t.fieldByName("INDEX").asInteger();
    return d;
}

void RequireOpen(db::Table& t)
{
    if (!t.active())
        t.open();
}

}  // namespace

// Unknown kinds throw std::invalid_argument, so every caller passing a kind can see that
// exception. For tasks, the key and caption field names come from ScheduleItemRecord members.
OwnerTables OwnerTablesOf(const CustomFieldTables& tables, int kind)
{
    switch (kind) {
    case kCustomerFields: return {tables.CustomersTable, tables.CustomersTable2, "CID", "NAME"};
    case kResourceFields: return {tables.CrewsTable, tables.CrewsTable2, "CREWID", "DESC"};
    case kTaskFields: {
        using Item = data::ScheduleItemRecord;
        return {tables.ChartsTable, tables.ChartsTable2, data::ScheduleItemFieldName(&Item::CHARTSID),
                data::ScheduleItemFieldName(&Item::DESC)};
    }
    default: throw std::invalid_argument("Unknown custom field owner kind " + std::to_string(kind));
    }
}

int CustomFieldNameWidth()
{
    // Computed once, on the first call, and kept for the life of the program.
    static const int width = data::CharFieldWidth("custom.dbf", "NAME");
    return width;
}

int CustomFieldValueWidth()
{
    // The three owners' value columns are one width.
    static const int width = std::min({data::CharFieldWidth("customers.dbf", "CFV1"),
                                       data::CharFieldWidth("crews.dbf", "CFV1"),
                                       data::CharFieldWidth("ICharts.DBF", "CFV1")});
    return width;
}

std::string CustomFieldNameText(std::string_view name)
{
    // Cutting comes after the first trim, so a second trim is needed. With width 5, "gate  code"
    // is cut to "gate ", which comes back as "GATE".
    std::string text = CutToWidth(data::TrimBlanks(name), static_cast<std::size_t>(CustomFieldNameWidth()));
    // Only ASCII a-z are raised, without regard to locale; accented letters stay as typed.
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return data::TrimBlanks(text);
}

std::vector<CustomFieldDefinition> CustomFieldRules::Definitions(int kind)
{
    std::vector<CustomFieldDefinition> all;
    db::Table& t = t_.CustomFieldsTable;
    // Unlike the write paths, this one never opens the table: a closed one gives an empty list.
    if (!t.active())
        return all;
    // Refreshed first, so rows written by other workstations are counted.
    t.refresh();
    for (t.first(); !t.eof(); t.next()) {
        if (t.fieldByName("TYPE").asInteger() == kind)
            all.push_back(ReadDefinition(t));
    }
    return all;
}

std::vector<CustomFieldDefinition> CustomFieldRules::ActiveDefinitions(int kind)
{
    std::vector<CustomFieldDefinition> shown;
    for (CustomFieldDefinition& d : Definitions(kind)) {
        // The cap counts only kept definitions, so inactive or unnamed rows never use up one of
        // the seven places.
        if (d.Active && !d.Name.empty() && static_cast<int>(shown.size()) < kMaxCustomFields)
            shown.push_back(std::move(d));
    }
    return shown;
}

// Leaves CustomFieldsTable2 on the definition of the kind with that name.
bool CustomFieldRules::LocateDefinition(int kind, const std::string& name)
{
    // The write cursor is searched because its position is what callers then edit.
    db::Table& t = t_.CustomFieldsTable2;
    RequireOpen(t);
    t.refresh();
    for (t.first(); !t.eof(); t.next()) {
        if (t.fieldByName("TYPE").asInteger() == kind
            && CustomFieldNameText(t.fieldByName("NAME").asString()) == name)
            return true;
    }
    return false;
}

void CustomFieldRules::EmptyColumn(int kind, const std::string& column)
{
    OwnerTables owner = OwnerTablesOf(t_, kind);
    db::Table& t = owner.WriteView;
    RequireOpen(t);
    // Each owner record is edited and posted on its own. The views are refreshed afterwards so
    // they show the emptied column.
    for (t.first(); !t.eof(); t.next()) {
        t.edit();
        t.fieldByName(column).setAsString("");
        t.post();
    }
    t.refresh();
    if (owner.View.active())
        owner.View.refresh();
}

void CustomFieldRules::Renumber(int kind)
{
    db::Table& t = t_.CustomFieldsTable;
    RequireOpen(t);
    t.refresh();
    // Indexes run 0, 1, 2… in the order the cursor walks this kind's rows.
    int index = 0;
    for (t.first(); !t.eof(); t.next()) {
        if (t.fieldByName("TYPE").asInteger() != kind)
            continue;
        // Only rows whose INDEX differs are written.
        if (t.fieldByName("INDEX").asInteger() != index) {
            t.edit();
            t.fieldByName("INDEX").setAsInteger(index);
            t.post();
        }
        ++index;
    }
}

bool CustomFieldRules::DefineCustomField(int kind, std::string_view oldName, std::string_view newName)
{
    // Both names are normalised, so "gate code" against "GATE CODE " counts as no change and
    // returns false.
    const std::string O = CustomFieldNameText(oldName);
    const std::string N = CustomFieldNameText(newName);
    if (O == N)
        return false;
    db::Table& t = t_.CustomFieldsTable2;
    // The definitions and the column emptied for a new name are one write: a
    // failed one leaves the old values under their old, deactivated name
    // rather than half of them under the new one.
    db::WriteBatch batch;

    bool result = false;
    // Rename: refused when any definition of the kind, active or not, already has the new name.
    // The renamed definition is also made active.
    if (!O.empty() && !N.empty()) {
        if (LocateDefinition(kind, N))
            return false;
        if (LocateDefinition(kind, O)) {
            t.edit();
            t.fieldByName("ACTIVE").setAsBoolean(true);
            t.fieldByName("NAME").setAsString(N);
            t.post();
            result = true;
        }
    } else if (O.empty()) {
        // Add: an inactive definition already holding the name is reactivated; an active one makes
        // the call fail.
        if (LocateDefinition(kind, N)) {
            if (t.fieldByName("ACTIVE").asBoolean())
                return false;
            t.edit();
            t.fieldByName("ACTIVE").setAsBoolean(true);
            t.fieldByName("NAME").setAsString(N);
            t.post();
        } else {
            // A deactivated definition's column is handed out before a new one.
            std::string reused;
            std::set<std::string> taken;
            int count = 0;
            // Counts this kind's definitions, collects their columns and keeps the first inactive
            // one's column to re-use.
            for (t.first(); !t.eof(); t.next()) {
                if (t.fieldByName("TYPE").asInteger() != kind)
                    continue;
                ++count;
                const std::string column = data::TrimBlanks(t.fieldByName("FNAME").asString());
                taken.insert(column);
                if (reused.empty() && !t.fieldByName("ACTIVE").asBoolean())
                    reused = column;
            }
            if (!reused.empty()) {
                // The re-used column is emptied first, so the old field's values never show under
                // the new name.
                EmptyColumn(kind, reused);
                t.refresh();
                // The row is sought again because the scan above left the cursor at the end.
                for (t.first(); !t.eof(); t.next()) {
                    if (t.fieldByName("TYPE").asInteger() == kind
                        && data::TrimBlanks(t.fieldByName("FNAME").asString()) == reused
                        && !t.fieldByName("ACTIVE").asBoolean())
                        break;
                }
                t.edit();
                t.fieldByName("TYPE").setAsInteger(kind);
                t.fieldByName("ACTIVE").setAsBoolean(true);
                t.fieldByName("NAME").setAsString(N);
                t.post();
            } else {
                if (count >= kMaxCustomFields)
                    return false;
                // The next column by count, unless another workstation's
                // change left it taken: then the first free one.
                std::string column = "CFV" + std::to_string(count + 1);
                for (int i = 1; taken.count(column) && i <= kMaxCustomFields; ++i)
                    column = "CFV" + std::to_string(i);
                // Reached when all seven columns are taken.
                if (taken.count(column))
                    return false;
                const std::int32_t id = data::UniqueKeyValue(state_.Keys, t_.CustomFieldsTable3, "ID");
                t.append();
                t.fieldByName("ID").setAsInteger(id);
                t.fieldByName("TYPE").setAsInteger(kind);
                t.fieldByName("ACTIVE").setAsBoolean(true);
                t.fieldByName("NAME").setAsString(N);
                t.fieldByName("FNAME").setAsString(column);
                t.post();
            }
        }
        result = true;
    } else {
        // Clearing a name only deactivates the definition: its name and values stay, and result
        // stays false.
        if (LocateDefinition(kind, O)) {
            t.edit();
            t.fieldByName("ACTIVE").setAsBoolean(false);
            t.post();
        }
    }
    // Reached by every path that did not return early, even when no definition was found.
    Renumber(kind);
    batch.commit();
    return result;
}

void CustomFieldRules::DeleteAllDefinitions(int kind)
{
    db::Table& t = t_.CustomFieldsTable2;
    RequireOpen(t);
    // The definitions and their values go in one write: values left behind
    // by a failed one would show under the next field given their column.
    db::WriteBatch batch;
    t.refresh();
    t.first();
    // deleteRecord moves the cursor on, so next is called only for rows that are kept.
    while (!t.eof()) {
        if (t.fieldByName("TYPE").asInteger() == kind)
            t.deleteRecord();
        else
            t.next();
    }
    // The reading cursor is refreshed so it stops showing the deleted rows.
    if (t_.CustomFieldsTable.active())
        t_.CustomFieldsTable.refresh();

    OwnerTables owner = OwnerTablesOf(t_, kind);
    db::Table& v = owner.WriteView;
    RequireOpen(v);
    for (v.first(); !v.eof(); v.next()) {
        v.edit();
        // All seven columns are cleared, whether or not they were defined.
        for (int i = 1; i <= kMaxCustomFields; ++i)
            v.fieldByName("CFV" + std::to_string(i)).setAsString("");
        v.post();
    }
    // Committed before the views are refreshed.
    batch.commit();
    v.refresh();
    if (owner.View.active())
        owner.View.refresh();
}

}  // namespace tw::customers
