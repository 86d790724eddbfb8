/*
 * Writes a whole file through db::WriteFileWhole, with the path turned into local 8-bit bytes by
 * QFile::encodeName. A db::DbError from the write comes back as an EFcError naming the file and
 * the reason.
 */
#include "controls/foundation/fcwholefile.h"

#include "controls/foundation/fcreginifile.h"
#include "platform/db/fileio.h"

#include <QFile>

namespace tw::controls {

void SaveFileWhole(const QString& path, const QByteArray& bytes)
{
    try {
        db::WriteFileWhole(QFile::encodeName(path).toStdString(), bytes.toStdString());
    } catch (const db::DbError& e) {
        throw EFcError(QStringLiteral("Cannot create file \"%1\": %2")
                           .arg(path, QString::fromLocal8Bit(e.what()))
                           .toStdString());
    }
}

}  // namespace tw::controls
