/*
 * Saves and restores the note of unsent changes as a line-based text file beside the working copy.
 * The writer puts out a first line, then one line for each seen key of the charts memory and then
 * of the tasks memory, then one line for each held row, then an end line. The reader accepts only
 * that shape back and throws db::DbError on any line it cannot parse. RemoveUnsentNote deletes the
 * note.
 */
#include "schedule/sync/unsentnote.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <locale>
#include <memory>
#include <sstream>

#include "platform/db/fileio.h"

namespace tw::schedule {

namespace {

const char* const kFileName = "Unsent.txt";
const char* const kFirstLine = "tarnwick unsent changes 1";
const char* const kLastLine = "end";

// The counters are compared in single precision, bit for bit: they go as
// their bits, which no locale or rounding can change.
void WriteMemory(std::ostringstream& out, const char* table, const SharedMemory& memory)
{
    // Each seen key gets a line, and a key with no in-step counter writes '-' in its place: key 7
    // with no counter gives "tasks 7 -", and key 42 with a counter of 1.0 gives "charts 42
    // 1065353216".
    for (const std::int32_t key : memory.seen) {
        const auto counter = memory.inStep.find(key);
        out << table << ' ' << key << ' ';
        if (counter == memory.inStep.end())
            out << '-';
        else
            out << std::bit_cast<std::uint32_t>(counter->second);
        out << '\n';
    }
}

[[noreturn]] void Unreadable(const std::string& path)
{
    throw db::DbError(db::ErrorCode::CorruptFile, "The note of unsent changes " + path + " does not read whole",
                      path);
}

}  // namespace

std::string UnsentNotePath(const std::string& workingFolder)
{
    return db::JoinPath(workingFolder, kFileName);
}

void WriteUnsentNote(const std::string& path, const UnsentNote& note)
{
    std::ostringstream out;
    // The classic locale keeps the numbers free of digit grouping, so the reader, also on the
    // classic locale, parses them back whatever the user's locale is.
    out.imbue(std::locale::classic());
    out << kFirstLine << '\n';
    WriteMemory(out, "charts", note.Charts);
    WriteMemory(out, "tasks", note.Tasks);
    for (const data::HeldAssignment& row : note.Rows)
        out << "row " << row.item << ' ' << row.resource << ' ' << row.job << ' ' << row.key << '\n';
    out << kLastLine << '\n';
    db::ReplaceFileWhole(path, out.str());
}

std::optional<UnsentNote> ReadUnsentNote(const std::string& path)
{
    const std::optional<std::string> text = db::ReadFileIfPresent(path);
    if (!text)
        return std::nullopt;

    std::istringstream in(*text);
    in.imbue(std::locale::classic());
    std::string line;
    // A missing or different first line means the file is not such a note.
    if (!std::getline(in, line) || line != kFirstLine)
        Unreadable(path);
    UnsentNote note;
    bool ended = false;
    while (std::getline(in, line)) {
        if (line == kLastLine) {
            ended = true;
            break;
        }
        std::istringstream fields(line);
        fields.imbue(std::locale::classic());
        std::string kind;
        fields >> kind;
        if (kind == "charts" || kind == "tasks") {
            std::int32_t key = 0;
            std::string counter;
            if (!(fields >> key >> counter))
                Unreadable(path);
            SharedMemory& memory = kind == "charts" ? note.Charts : note.Tasks;
            // A key counts as seen even when its line has '-', so a record known with no in-step
            // counter is still restored; a second line for the same key overwrites its counter.
            memory.seen.insert(key);
            if (counter != "-") {
                std::uint32_t bits = 0;
                if (std::sscanf(counter.c_str(), "%u", &bits) != 1)
                    Unreadable(path);
                // The decimal holds the float's bits, so the counter comes back identical to the
                // one written, with no rounding.
                memory.inStep[key] = std::bit_cast<float>(bits);
            }
        } else if (kind == "row") {
            data::HeldAssignment row{};
            if (!(fields >> row.item >> row.resource >> row.job >> row.key))
                Unreadable(path);
            note.Rows.push_back(row);
        } else {
            // Any other first word, a blank line included, makes the whole note unreadable.
            Unreadable(path);
        }
    }
    // A note without its end line was cut short, so none of it is used.
    if (!ended)
        Unreadable(path);
    return note;
}

void RemoveUnsentNote(const std::string& path)
{
    db::Fs().remove(path);
    // Syncing the folder writes the removal itself to disk, so a later start does not find the
    // note again.
    db::Fs().syncFolder(db::FolderOf(path));
}

}  // namespace tw::schedule
