#include "settings/restoreswap.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/db/fileio.h"
#include "settings/leftovers.h"
#include "settings/pathcase.h"

namespace tw::settings {

namespace {

using db::FileStatus;
using Kind = db::FileStatus::Kind;

const char* const kStagingPrefix = ".twrestore.";
const char* const kJournalHeader = "TWSWAP 1";

std::string Stem(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return Lower(dot == std::string::npos ? name : name.substr(0, dot));
}

std::string Extension(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : Lower(name.substr(dot));
}

// The files the table engine keeps for one table.
bool IsTableFile(const std::string& name, bool withJournals)
{
    const std::string ext = Extension(name);
    return ext == ".dbf" || ext == ".dbt" || ext == ".twi"
        || (withJournals && (ext == ".twr" || ext == ".twj"));
}

// Every file and folder operation goes through the table engine's seam
// (fileio.h), whose errors name the path and say why.
std::vector<std::string> RegularFiles(const std::string& folder)
{
    std::vector<std::string> names;
    for (const std::string& name : db::Fs().list(folder))
        if (db::Fs().status(folder + "/" + name).kind == Kind::PlainFile)
            names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

void WriteDurably(const std::string& path, const std::string& bytes)
{
    // A file of that name left by a crash goes first; a link planted there is
    // removed, never written through.
    db::Fs().remove(path);
    auto file = db::Fs().open(path, db::OpenMode::CreateNew);
    file->writeAt(0, bytes.data(), bytes.size());
    file->sync();
}

struct Journal {
    std::string staging;                                     // folder name inside the database folder
    std::vector<std::pair<std::string, std::string>> moves;  // staged name -> live name
    std::vector<std::string> removes;
};

std::string Format(const Journal& j)
{
    std::string text = std::string(kJournalHeader) + "\t" + j.staging + "\n";
    for (const auto& [from, to] : j.moves)
        text += "move\t" + from + "\t" + to + "\n";
    for (const std::string& name : j.removes)
        text += "remove\t" + name + "\n";
    return text + "end\n";
}

// A name of a file directly in the database folder; anything else in a
// journal means it is not ours.
bool PlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\0') == std::string::npos;
}

// The journal is read by every start-up and names files in a folder every
// workstation can write, so it is trusted with nothing but what Commit
// writes: a private folder of ours, table files that go to the live name of
// the same file, table files removed.
class JournalDamage : public std::runtime_error {
public:
    JournalDamage(const std::string& journal, const std::string& why)
        : std::runtime_error("The restore journal " + journal + " is damaged: " + why
                             + ". Nothing was moved; remove the file once the database is checked.")
    {}
};

Journal Parse(const std::string& path)
{
    if (db::Fs().status(path).kind != Kind::PlainFile)
        throw JournalDamage(path, "it is not a plain file");
    // No link is followed to read it, whatever replaced it since.
    std::string text;
    try {
        auto file = db::Fs().open(path, db::OpenMode::ReadOnly);
        text.resize(static_cast<std::size_t>(file->size()));
        text.resize(file->readAt(0, text.data(), text.size()));
    } catch (const db::DbError& e) {
        throw JournalDamage(path, std::string("it cannot be read (") + e.what() + ")");
    }

    std::istringstream in(text);
    std::string line;
    Journal j;
    bool ended = false;
    auto bad = [&](const std::string& why) { return JournalDamage(path, why); };
    if (!std::getline(in, line) || line.rfind(std::string(kJournalHeader) + "\t", 0) != 0)
        throw bad("its first line is not a restore journal's");
    j.staging = line.substr(std::strlen(kJournalHeader) + 1);
    if (!PlainName(j.staging) || j.staging.rfind(kStagingPrefix, 0) != 0
        || j.staging.size() == std::strlen(kStagingPrefix))
        throw bad("it names " + j.staging + " as the restore's folder");
    while (std::getline(in, line)) {
        std::vector<std::string> parts;
        std::stringstream fields(line);
        for (std::string part; std::getline(fields, part, '\t');)
            parts.push_back(part);
        if (parts.size() == 1 && parts[0] == "end") {
            ended = true;
            break;
        }
        if (parts.size() == 3 && parts[0] == "move" && PlainName(parts[1]) && PlainName(parts[2])) {
            // Commit moves a staged file only over the live file of its own name.
            if (!IsTableFile(parts[1], false) || Lower(parts[1]) != Lower(parts[2]))
                throw bad("it moves " + parts[1] + " to " + parts[2]);
            j.moves.emplace_back(parts[1], parts[2]);
        } else if (parts.size() == 2 && parts[0] == "remove" && PlainName(parts[1])) {
            if (!IsTableFile(parts[1], true))
                throw bad("it removes " + parts[1]);
            j.removes.push_back(parts[1]);
        } else {
            throw bad("a line reads \"" + line + "\"");
        }
    }
    if (!ended)
        throw bad("it ends before its last line");
    return j;
}

// Before anything moves: the private folder is a real folder of the database
// folder (no link to elsewhere), and every staged file still to move is a
// regular file of its own (no link, no second name of a file elsewhere).
void CheckStaging(db::Folder& folder, const std::string& journal, const Journal& j)
{
    const FileStatus st = folder.status(j.staging);
    if (st.kind == Kind::Missing)
        return;  // everything was moved already; only the removals and the journal remain
    if (st.kind == Kind::Link)
        throw JournalDamage(journal, j.staging + " is a link");
    if (st.kind != Kind::Folder)
        throw JournalDamage(journal, j.staging + " is not a folder");
    const FileStatus parent = folder.status("");
    const std::string staging = folder.path() + "/" + j.staging;
    for (const auto& [from, to] : j.moves) {
        const FileStatus file = db::Fs().status(staging + "/" + from);
        if (file.kind == Kind::Missing)
            continue;
        if (file.kind != Kind::PlainFile)
            throw JournalDamage(journal, j.staging + "/" + from + " is not a plain file");
        if (file.links != 1)
            throw JournalDamage(journal, j.staging + "/" + from + " is also a file elsewhere");
        // A rename cannot leave the file system; a file that would need more is not ours.
        if (file.device != parent.device)
            throw JournalDamage(journal, j.staging + "/" + from + " lies on another file system");
    }
}

void Step(const std::function<void(const std::string&)>& onStep, const std::string& step)
{
    if (onStep)
        onStep(step);
}

// The process number in .twrestore.<pid>.XXXXXX; -1 for a name without one.
long StagingPid(const std::string& name)
{
    const std::string rest = name.substr(std::strlen(kStagingPrefix));
    const std::size_t dot = rest.find('.');
    if (dot == std::string::npos || dot == 0 || dot > 10
        || !std::all_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(dot),
                        [](unsigned char c) { return std::isdigit(c); }))
        return -1;
    return std::stol(rest.substr(0, dot));
}

// A private folder of ours, and nothing a link there leads to.
void RemovePrivateFolder(const std::string& path)
{
    try {
        if (db::Fs().status(path).kind == Kind::Folder)
            db::Fs().removeTree(path);
    } catch (const db::DbError&) {
        // Left for the next start-up's clean-up of private folders.
    }
}

// Every step may be done already: a rename whose staged file is gone was
// made, a removed file is gone. The moves go through the two folders opened
// once, without following a link, and each file is looked at again just
// before it moves.
void Perform(const std::string& folder, const std::string& journal, const Journal& j,
             const std::function<void(const std::string&)>& onStep)
{
    auto live = db::Fs().openFolder(folder, true);
    if (!live)
        throw std::runtime_error("Cannot open the folder " + folder + ": it is missing");
    CheckStaging(*live, journal, j);
    const std::string staging = folder + "/" + j.staging;
    std::unique_ptr<db::Folder> staged;
    try {
        staged = db::Fs().openFolder(staging, false);
    } catch (const db::NotAPlainFile&) {
        throw JournalDamage(journal, j.staging + " is not a folder");
    }
    for (const auto& [from, to] : j.moves) {
        const FileStatus st = staged ? staged->status(from) : FileStatus{};
        if (st.kind == Kind::Missing)
            continue;
        if (st.kind != Kind::PlainFile || st.links != 1)
            throw JournalDamage(journal, j.staging + "/" + from + " is not a plain file");
        Step(onStep, "move " + to);
        staged->renameTo(from, *live, to);
    }
    for (const std::string& name : j.removes) {
        if (live->status(name).kind == Kind::Missing)
            continue;
        Step(onStep, "remove " + name);
        live->remove(name);
    }
    Step(onStep, "flush");
    live->sync();
    Step(onStep, "journal");
    live->remove(kSwapJournalName);
    live->sync();
    staged.reset();
    RemovePrivateFolder(staging);
}

}  // namespace

TableSwap::TableSwap(const std::string& databaseFolder) : folder_(databaseFolder)
{
    // Held while this run stages: another workstation's start-up leaves the
    // folder alone. Without the lock the process number still keeps it from other runs.
    LockedFolder made = MakeLockedFolder(databaseFolder, kStagingPrefix + std::to_string(::getpid()) + ".");
    staging_ = std::move(made.path);
    lock_ = std::move(made.lock);
}

TableSwap::~TableSwap()
{
    try {
        if (!(committed_ && db::Fs().exists(folder_ + "/" + kSwapJournalName)))
            db::Fs().removeTree(staging_);
    } catch (const db::DbError&) {
        // Removed with the leftovers of dead runs by the next start-up.
    }
}

void TableSwap::Replace(const std::string& tableFileName)
{
    tables_.push_back(tableFileName);
}

void TableSwap::Commit(const std::function<void(const std::string& step)>& onStep)
{
    Journal j;
    j.staging = db::FileNameOf(staging_);
    const std::vector<std::string> live = RegularFiles(folder_);
    const std::vector<std::string> staged = RegularFiles(staging_);
    for (const std::string& table : tables_) {
        const std::string stem = Stem(table);
        std::vector<std::string> taken;  // lower-case live names the new files go to
        for (const std::string& name : staged) {
            if (Stem(name) != stem || !IsTableFile(name, false))
                continue;
            // A live file of that name in another letter case is replaced, not kept beside.
            std::string target = name;
            for (const std::string& l : live)
                if (Lower(l) == Lower(name))
                    target = l;
            j.moves.emplace_back(name, target);
            taken.push_back(Lower(target));
        }
        if (taken.empty())
            throw std::runtime_error("The new files of " + table + " are missing in " + staging_);
        for (const std::string& l : live)
            if (Stem(l) == stem && IsTableFile(l, true)
                && std::find(taken.begin(), taken.end(), Lower(l)) == taken.end())
                j.removes.push_back(l);
    }

    // Everything staged reaches the disk before the journal can name it.
    for (const std::string& name : staged)
        db::Fs().open(staging_ + "/" + name, db::OpenMode::ReadOnly)->sync();
    db::Fs().syncFolder(staging_);

    const std::string journal = folder_ + "/" + kSwapJournalName;
    const std::string temporary = journal + ".tmp";
    try {
        Step(onStep, "write journal");
        WriteDurably(temporary, Format(j));
        Step(onStep, "decide");
        db::Fs().rename(temporary, journal);
    } catch (...) {
        try {
            db::Fs().remove(temporary);
        } catch (const db::DbError&) {
        }
        throw;
    }
    committed_ = true;
    db::Fs().syncFolder(folder_);
    Perform(folder_, journal, j, onStep);
}

bool FinishPendingSwap(const std::string& databaseFolder,
                       const std::function<void(const std::string& step)>& onStep)
{
    const std::string journal = databaseFolder + "/" + kSwapJournalName;
    bool finished = false;
    if (db::Fs().exists(journal)) {
        Perform(databaseFolder, journal, Parse(journal), onStep);
        finished = true;
    }
    // Half written, so never decided; a link there goes as a link.
    try {
        if (db::Fs().status(journal + ".tmp").kind != Kind::Folder)
            db::Fs().remove(journal + ".tmp");
    } catch (const db::DbError&) {
    }
    // Private folders of swaps that never were, unless their run is still staging.
    std::vector<std::string> names;
    std::vector<std::string> entries;
    try {
        entries = db::Fs().list(databaseFolder);
    } catch (const db::DbError&) {
    }
    for (const std::string& name : entries)
        if (name.rfind(kStagingPrefix, 0) == 0)
            names.push_back(name);
    for (const std::string& name : names)
        RemoveDeadRunFolder(databaseFolder, name, StagingPid(name));
    RemoveAbandonedMakings(databaseFolder, kStagingPrefix);
    return finished;
}

}  // namespace tw::settings
