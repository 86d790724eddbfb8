/*
 * Shared record helpers: UniqueKeyValue draws keys from RecordKeys until the key field holds none,
 * keeping the table open or closed as found through OpenedHere and putting the cursor back on the
 * record it was on. AppendAssignmentRow and copy_record fill target fields by name. EmptyTable
 * deletes records from the first on. IsNetworkPath decides by a server-share prefix, or else by
 * the type of the longest mount point in /proc/self/mounts that covers the resolved path.
 */
#include "data/services/recordservices.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace tw::data {

namespace {

// Closes a table on leaving when this routine opened it.
class OpenedHere {
public:
    // opened_ is fixed from the table's state on entry, so only a table this guard opened is
    // closed again; a table that was already open stays open.
    explicit OpenedHere(db::Table& table) : table_(table), opened_(!table.active())
    {
        if (opened_)
            table_.open();
    }
    ~OpenedHere()
    {
        if (opened_) {
            // A destructor must not throw, so a failing close is swallowed.
            try {
                table_.close();
            } catch (...) {
            }
        }
    }
    OpenedHere(const OpenedHere&) = delete;
    OpenedHere& operator=(const OpenedHere&) = delete;

private:
    db::Table& table_;
    bool opened_;
};

std::int32_t CurrentKey(db::Table& table, std::string_view keyField)
{
    // Both eof and bof means no current record; 0 then tells the caller there is no record to go
    // back to.
    if (table.eof() && table.bof())
        return 0;
    const db::Field f = table.fieldByName(keyField);
    return f.isNull() ? 0 : f.asInteger();
}

// Undoes the two-character escapes of a mount point in /proc/self/mounts.
std::string UnescapeMountPath(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // An escape is a backslash and three octal digits, e.g. "/mnt/my\040share" reads "/mnt/my
        // share"; a backslash not followed by three octal digits is kept as it is.
        if (s[i] == '\\' && i + 3 < s.size()) {
            const std::string oct = s.substr(i + 1, 3);
            if (oct.size() == 3 && oct.find_first_not_of("01234567") == std::string::npos) {
                out += static_cast<char>(std::strtol(oct.c_str(), nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

bool IsNetworkFileSystem(const std::string& type)
{
    static const std::set<std::string> kNetwork = {
        "nfs",           "nfs4",  "cifs",        "smb3",      "smbfs",      "ncpfs",
        "afs",           "9p",    "ceph",        "glusterfs", "fuse.sshfs", "fuse.glusterfs",
        "fuse.smbnetfs", "davfs", "fuse.davfs2", "lustre",    "gfs2",       "ocfs2"};
    return kNetwork.count(type) != 0;
}

}  // namespace

std::int32_t UniqueKeyValue(RecordKeys& keys, db::Table& table, std::string_view keyField)
{
    OpenedHere guard(table);
    const std::int32_t returnPoint = CurrentKey(table, keyField);
    std::int32_t candidate = keys.NewRecordId();
    // An empty table holds no key, so the first draw is free without a search.
    if (table.isEmpty())
        return candidate;

    // Each candidate differs from the one before, so a taken key is met again
    // only when the clock passes midnight during the search; allow for that
    // and then give up rather than hand out a key that is taken.
    const std::int64_t bound = table.recordCount() * 2 + 1000;
    // The loop checks bound + 1 candidates before it throws: with 500 records, bound is 2000, so
    // 2001 keys are tried.
    for (std::int64_t tries = 0;; ++tries) {
        if (!table.locate(keyField, db::Value(static_cast<double>(candidate)))) {
            // A locate that found a taken key moved the cursor, so it is sent back to the record
            // current on entry; with no such record (0) it is left where it is.
            if (returnPoint != 0)
                table.locate(keyField, db::Value(static_cast<double>(returnPoint)));
            return candidate;
        }
        if (tries >= bound)
            break;
        candidate = keys.NewRecordId();
    }
    std::ostringstream msg;
    msg << "No free record key found for " << keyField << " in " << table.tableName();
    throw std::runtime_error(msg.str());
}

void AppendAssignmentRow(db::Table& rows, double key, double item, double resource, double job, bool jobRow)
{
    rows.append();
    rows.fieldByName("ICREWID").setAsFloat(key);
    rows.fieldByName("CHARTSID").setAsFloat(item);
    rows.fieldByName("CREWID").setAsFloat(resource);
    rows.fieldByName("JID").setAsFloat(job);
    rows.fieldByName("JOB").setAsBoolean(jobRow);
    rows.post();
}

void copy_record(bool append, db::Table& source, db::Table& target)
{
    // Without append, the fields go into target's current record, which the caller must already be
    // editing and must post.
    if (append)
        target.append();
    const auto& defs = source.fieldDefs();
    for (int i = 0; i < static_cast<int>(defs.size()); ++i) {
        auto to = target.findField(defs[i].name);
        if (!to)
            continue;
        try {
            const db::Field from = source.field(i);
            // A memo is read once: it is empty exactly when it is null.
            if (defs[i].type == db::FieldType::Memo) {
                const std::string text = from.asString();
                if (text.empty())
                    to->clear();
                else
                    to->setAsString(text);
                continue;
            }
            // A null value clears the target field rather than writing a zero or a blank.
            if (from.isNull()) {
                to->clear();
                continue;
            }
            switch (defs[i].type) {
            case db::FieldType::Char:
            case db::FieldType::Memo: to->setAsString(from.asString()); break;
            case db::FieldType::Smallint: to->setAsInteger(from.asInteger()); break;
            case db::FieldType::Float: to->setAsFloat(from.asFloat()); break;
            case db::FieldType::Date: to->setAsDateTime(from.asDateTime()); break;
            case db::FieldType::Logical: to->setAsBoolean(from.asBoolean()); break;
            case db::FieldType::Binary: to->setAsBytes(from.asBytes()); break;
            }
        } catch (const std::exception&) {
            // A value the target cannot hold skips that field; the copy goes on.
        }
    }
    if (append)
        target.post();
}

void EmptyTable(db::Table& table)
{
    table.first();
    while (!table.eof())
        table.deleteRecord();
    table.refresh();
}

bool IsNetworkPath(const std::string& path)
{
    // A path that starts with two slashes or two backslashes names a server share and counts as
    // network without any lookup.
    if (path.rfind("//", 0) == 0 || path.rfind("\\\\", 0) == 0)
        return true;
    char resolved[PATH_MAX];
    // When realpath fails, e.g. for a missing folder, the path as given is matched against the
    // mount points.
    const std::string real = ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;

    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    std::string bestType;
    size_t bestLength = 0;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint, type;
        if (!(fields >> device >> mountPoint >> type))
            continue;
        mountPoint = UnescapeMountPath(mountPoint);
        // "/" covers every path; any other mount point must match whole components: "/mnt/a"
        // covers "/mnt/a/x" but not "/mnt/ab".
        const bool covers = mountPoint == "/"
            || (real.rfind(mountPoint, 0) == 0
                && (real.size() == mountPoint.size() || real[mountPoint.size()] == '/'));
        // The longest covering mount point wins, e.g. "/" as ext4 and "/mnt/share" as nfs give nfs
        // for "/mnt/share/db"; with >=, a later entry on the same point replaces an earlier one.
        if (covers && mountPoint.size() >= bestLength) {
            bestLength = mountPoint.size();
            bestType = type;
        }
    }
    // With no covering entry, for instance when the mounts file cannot be read, bestType stays
    // empty, which is not in the set, so the answer is false.
    return IsNetworkFileSystem(bestType);
}

}  // namespace tw::data
