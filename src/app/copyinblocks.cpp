#include "app/copyinblocks.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace tw::app {

bool CopyFileInBlocks(const QString& source, const QString& destination)
{
    QFile in(source);
    QFile out(destination);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // An existing destination is opened without truncating it, so it is
    // never seen empty while the copy runs; a link planted at its name is
    // refused rather than written through to where it leads.
    const int fd = ::open(QFile::encodeName(destination).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                          0644);
    if (fd < 0)
        return false;
    if (!out.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    const qint64 size = in.size();
    for (qint64 offset = 0; offset < size; offset += kCopyBlockSize) {
        if (!in.seek(offset) || !out.seek(offset))
            return false;
        const QByteArray block = in.read(kCopyBlockSize);
        if (block.isEmpty() || out.write(block) != block.size())
            return false;
    }
    return out.resize(size) && out.flush();
}

}  // namespace tw::app
