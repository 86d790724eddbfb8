/*
 * Keeps New.txt beside the working copy: a note of customers, jobs and resources this workstation
 * just created, each with the field values proposed for it. DropLeftNewRecords uses the note to
 * delete those records still unchanged and unused. The note has a header line, one line per mark
 * (kind word, key, then hex-encoded field and value pairs) and a closing line. ReadNewRecordNote
 * treats any malformed line as no note at all. NoteNewRecord adds marks and ForgetNewRecord or
 * ForgetNewRecords take them away; DropLeftNewRecords then empties the note once it has judged
 * every mark.
 */
#include "schedule/sync/newrecordnote.h"

#include <locale>
#include <optional>
#include <sstream>

#include "data/records/scheduleitemrecord.h"
#include "data/textroutines.h"
#include "platform/db/fileio.h"
#include "platform/db/notefile.h"

namespace tw::schedule {

namespace {

const char* const kNewNoteName = "New.txt";
// Written as the first and last lines and handed to ReadWholeNote as the note's frame.
const char* const kNewNoteFirstLine = "tarnwick new records 1";
const char* const kNewNoteLastLine = "end";

// The word written for each kind; NewKindOf maps a word back to its kind, and a word it does not
// know makes the line unreadable.
const char* NewKindWord(NewRecordKind kind)
{
    switch (kind) {
    case NewRecordKind::Customer: return "customer";
    case NewRecordKind::Job: return "job";
    case NewRecordKind::Resource: return "resource";
    }
    return "";
}

std::optional<NewRecordKind> NewKindOf(const std::string& word)
{
    for (const NewRecordKind kind : {NewRecordKind::Customer, NewRecordKind::Job, NewRecordKind::Resource})
        if (word == NewKindWord(kind))
            return kind;
    return std::nullopt;
}

// Writes each byte as two lowercase hex digits so that a name with blanks stays one word: "A b"
// becomes "412062". Empty text becomes "-" so that it still takes up a word.
std::string NoteHex(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out.empty() ? "-" : out;
}

// Reverses NoteHex: "-" gives empty text and "41" gives "A". An odd length or any character other
// than 0-9 or a-f (uppercase included) gives none.
std::optional<std::string> NoteUnhex(const std::string& word)
{
    if (word == "-")
        return std::string();
    if (word.size() % 2 != 0)
        return std::nullopt;
    const auto digit = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < word.size(); i += 2) {
        const int high = digit(word[i]), low = digit(word[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
    }
    return out;
}

// With no marks the note file is removed and the folder synced; otherwise the whole file is
// replaced in one go.
void WriteNewNote(const std::string& workingFolder, const std::vector<NewRecordMark>& marks)
{
    const std::string path = NewRecordNotePath(workingFolder);
    if (marks.empty()) {
        db::Fs().remove(path);
        db::Fs().syncFolder(workingFolder);
        return;
    }
    std::ostringstream out;
    // The classic locale keeps keys free of digit grouping, so that ReadNewRecordNote parses them
    // back.
    out.imbue(std::locale::classic());
    out << kNewNoteFirstLine << '\n';
    for (const NewRecordMark& mark : marks) {
        out << NewKindWord(mark.Kind) << ' ' << mark.Key;
        for (const auto& [field, text] : mark.Proposed)
            out << ' ' << NoteHex(field) << ' ' << NoteHex(text);
        out << '\n';
    }
    out << kNewNoteLastLine << '\n';
    db::ReplaceFileWhole(path, out.str());
}

struct NewOwner {
    db::Table* Table;
    const char* KeyField;
    const char* NameField;
};

// Gives the table, key field and name field for each kind; the name field is what
// DropLeftNewRecords reports for a deleted record.
NewOwner OwnerOf(ScheduleTables& tables, NewRecordKind kind)
{
    switch (kind) {
    case NewRecordKind::Customer: return {&tables.CustomersTable2, "CID", "NAME"};
    case NewRecordKind::Job: return {&tables.JobsTable2, "JID", "DESC"};
    case NewRecordKind::Resource: return {&tables.CrewsTable2, "CREWID", "DESC"};
    }
    return {nullptr, "", ""};
}

db::Value KeyValue(std::int32_t key)
{
    return db::Value(static_cast<double>(key));
}

bool NamesKey(db::Table& table, const char* field, std::int32_t key)
{
    CursorForWork open(table);
    // Refreshing first lets records written since the last read count as references.
    table.refresh();
    return table.locate(field, KeyValue(key));
}

// Whether a job, a task, a task-list entry or an assignment names the record,
// here or in the shared tables. Not known (the shared tables out of reach):
// named.
bool NewRecordInUse(ScheduleTables& tables, ScheduleSync& sync, NewRecordKind kind, std::int32_t key)
{
    using Item = data::ScheduleItemRecord;
    // Schedule items refer to the record through CID, JID or CREWID, according to its kind.
    const char* itemField = kind == NewRecordKind::Customer ? data::ScheduleItemFieldName(&Item::CID)
        : kind == NewRecordKind::Job                        ? data::ScheduleItemFieldName(&Item::JID)
                                                            : data::ScheduleItemFieldName(&Item::CREWID);
    // The local working copy and task list are checked first, and for a customer also its jobs,
    // before the shared tables are read.
    if (NamesKey(tables.ChartsTable5, itemField, key) || NamesKey(tables.TasksTable3, itemField, key))
        return true;
    if (kind == NewRecordKind::Customer && NamesKey(tables.JobsTable2, "CID", key))
        return true;
    // used starts true, so when ReadShared fails the record counts as in use and is kept.
    bool used = true;
    const bool read = sync.ReadShared([&] {
        used = NamesKey(tables.IChartsTable, itemField, key)
            || (kind == NewRecordKind::Resource && NamesKey(tables.ICrewsTable, "CREWID", key));
    });
    return !read || used;
}

}  // namespace

std::string NewRecordNotePath(const std::string& workingFolder)
{
    return db::JoinPath(workingFolder, kNewNoteName);
}

// A note that is missing, unreadable or framed wrongly reads as no marks.
std::vector<NewRecordMark> ReadNewRecordNote(const std::string& workingFolder)
{
    std::optional<std::vector<std::string>> lines;
    try {
        lines = db::ReadWholeNote(NewRecordNotePath(workingFolder), kNewNoteFirstLine, kNewNoteLastLine);
    } catch (const std::exception&) {
        return {};
    }
    if (!lines)
        return {};
    std::vector<NewRecordMark> marks;
    for (const std::string& line : *lines) {
        std::istringstream words(line);
        words.imbue(std::locale::classic());
        std::string kind;
        NewRecordMark mark;
        // One bad line throws away the whole note, not just that line.
        if (!(words >> kind >> mark.Key) || !NewKindOf(kind))
            return {};
        mark.Kind = *NewKindOf(kind);
        std::string field, value;
        while (words >> field) {
            // A field name without a value makes the line malformed.
            if (!(words >> value))
                return {};
            const std::optional<std::string> f = NoteUnhex(field), v = NoteUnhex(value);
            if (!f || !v)
                return {};
            mark.Proposed.emplace_back(*f, *v);
        }
        marks.push_back(std::move(mark));
    }
    return marks;
}

void NoteNewRecord(const std::string& workingFolder, const NewRecordMark& mark)
{
    if (workingFolder.empty())
        return;  // no working copy open: nothing to note beside
    std::vector<NewRecordMark> marks;
    for (NewRecordMark& old : ReadNewRecordNote(workingFolder))
        if (old.Kind != mark.Kind)
            marks.push_back(std::move(old));
    marks.push_back(mark);
    WriteNewNote(workingFolder, marks);
}

void ForgetNewRecord(const std::string& workingFolder, NewRecordKind kind, std::int32_t key)
{
    if (workingFolder.empty())
        return;
    try {
        std::vector<NewRecordMark> marks = ReadNewRecordNote(workingFolder);
        const std::size_t before = marks.size();
        std::erase_if(marks,
                      [&](const NewRecordMark& m) { return m.Kind == kind && (key == 0 || m.Key == key); });
        if (marks.size() != before)
            WriteNewNote(workingFolder, marks);
    } catch (const std::exception&) {
    }
}

void ForgetNewRecords(const std::string& workingFolder)
{
    if (workingFolder.empty())
        return;
    try {
        // Writing no marks removes the file; the check avoids touching the folder when there is no
        // note.
        if (db::Fs().exists(NewRecordNotePath(workingFolder)))
            WriteNewNote(workingFolder, {});
    } catch (const std::exception&) {
    }
}

std::vector<std::string> DropLeftNewRecords(ScheduleTables& tables, ScheduleSync& sync)
{
    if (!tables.ChartsTable5.active())
        return {};
    // The note lies in the working copy's folder, found from its open file.
    const std::string folder = db::FolderOf(tables.ChartsTable5.filePath());
    const std::vector<NewRecordMark> marks = ReadNewRecordNote(folder);
    std::vector<std::string> dropped;
    for (const NewRecordMark& mark : marks) {
        const NewOwner owner = OwnerOf(tables, mark.Kind);
        db::Table& table = *owner.Table;
        CursorForWork open(table);
        table.refresh();
        // A record already gone is skipped.
        if (!table.locate(owner.KeyField, KeyValue(mark.Key)))
            continue;
        bool asMade = true;
        // Values are compared with blanks trimmed; any field that differs means the record was
        // edited and it is kept.
        for (const auto& [field, text] : mark.Proposed)
            if (data::TrimBlanks(table.fieldByName(field).asString()) != data::TrimBlanks(text))
                asMade = false;
        if (!asMade || NewRecordInUse(tables, sync, mark.Kind, mark.Key))
            continue;
        // The look-ups above moved other cursors only; this one is still on it.
        if (!table.locate(owner.KeyField, KeyValue(mark.Key)))
            continue;
        // The name is read before the delete and returned so that the caller can report it.
        std::string name = data::TrimBlanks(table.fieldByName(owner.NameField).asString());
        table.deleteRecord();
        dropped.push_back(std::move(name));
    }
    // The note is emptied even for marks whose records were kept, so each mark is judged only
    // once; a note that was present but unreadable is removed too.
    if (!marks.empty() || db::Fs().exists(NewRecordNotePath(folder)))
        WriteNewNote(folder, {});
    return dropped;
}

}  // namespace tw::schedule
