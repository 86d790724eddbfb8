#include "platform/db/record_cache.h"

#include "platform/db/dbf_format.h"
#include "platform/db/fileio.h"
#include "platform/db/tableops.h"

namespace tw::db::detail {

std::optional<FileStamp> StampOfFile(const std::string& path, std::pair<std::uint64_t, std::uint64_t> identity)
{
    FileStatus st;
    try {
        st = Fs().status(path);
    } catch (const DbError&) {
        return std::nullopt;
    }
    if (st.kind != FileStatus::Kind::PlainFile || std::pair(st.device, st.inode) != identity)
        return std::nullopt;
    return FileStamp{st.size, st.modifiedNs, st.changedNs};
}

bool KeptReadsTrusted(const TableLook& kept, const TableLook& opened, bool journalReadThrough, bool unseen)
{
    if (unseen || journalReadThrough || !kept.stamp || !opened.stamp)
        return false;
    return kept.prefix == opened.prefix && *kept.stamp == *opened.stamp;
}

}  // namespace tw::db::detail

namespace tw::db {

std::optional<TableStamp> StampTable(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    try {
        const auto file = Fs().open(path, OpenMode::ReadOnly);
        std::uint8_t header[kHeaderPrefix] = {};
        if (file->readAt(0, header, sizeof header) != sizeof header)
            return std::nullopt;
        // Looked at after the header was read: a write between the two shows
        // in the next stamp's header.
        const auto identity = file->identity();
        const auto stamp = detail::StampOfFile(path, identity);
        if (!stamp)
            return std::nullopt;
        const HeaderState state = ParseHeaderState(header);
        return TableStamp{identity.first,     identity.second,  stamp->size,         stamp->modifiedNs,
                          stamp->changedNs,   state.recordCount, state.changeCounter};
    } catch (const DbError&) {
        return std::nullopt;
    }
}

}  // namespace tw::db
