#include "platform/mail/privatefolder.h"

#include <QDir>
#include <QFile>

#include "platform/db/fileio.h"

namespace tw::mail {

PrivateFolder::PrivateFolder() : dir_(QDir::tempPath() + QStringLiteral("/tarnwick-mail-XXXXXX"))
{
    // QTemporaryDir already makes the folder 0700.
}

bool PrivateFolder::Write(const QString& name, const QByteArray& bytes, QString* error) const
{
    if (!dir_.isValid()) {
        if (error)
            *error = QStringLiteral("No temporary folder: ") + dir_.errorString();
        return false;
    }
    // Not QSaveFile: it commits a write the disk cut short, and the mail
    // would go out with half a PDF.
    try {
        db::WriteFileWhole(QFile::encodeName(FilePath(name)).toStdString(), bytes.toStdString());
    } catch (const db::DbError& e) {
        if (error)
            *error = QString::fromLocal8Bit(e.what());
        return false;
    }
    return true;
}

void PrivateFolder::Remove(const QString& name) const
{
    QFile::remove(FilePath(name));
}

}  // namespace tw::mail
