#include "platform/db/record_cache.h"

#include "platform/db/fileio.h"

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
