#include "controls/foundation/fcreginifile.h"

#include "platform/db/fileio.h"
#include "platform/db/types.h"
#include "platform/registry/registry.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include <map>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw::controls {

namespace {

// How long a save waits for another program's save of the same file.
constexpr int kSettingsLockWaitMs = 10000;

TFcSettingsFileReport& Report()
{
    static TFcSettingsFileReport report;
    return report;
}

// QSettings puts the file it writes in place even when the disk cut the
// write short, and says nothing: it never writes a stored settings file. It
// works on a private copy, and the stored file is put in place whole.
struct SettingsCopy {
    QString work;                      // the copy QSettings reads and changes
    bool read = false;                 // stored holds what the file was
    std::optional<QByteArray> stored;  // the stored file as last read or put in place
};

QByteArray CopyFolderPath(const QString& path)
{
    return QFile::encodeName(path);
}

// A folder of copies holds the file "held", locked for as long as the
// process that made the folder lives. Folders of the given name under
// parent that a process left behind as it died are removed: only folders
// (never links) of this user, whose lock is free.
void RemoveLeftCopyFolders(const QString& parent, const QString& name)
{
    const QDir dir(parent);
    const QStringList left =
        dir.entryList({name + QStringLiteral("??????")},
                      QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString& entry : left) {
        const QString path = dir.filePath(entry);
        struct stat folder {};
        if (::lstat(CopyFolderPath(path).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode)
            || folder.st_uid != ::getuid())
            continue;
        const int held = ::open(CopyFolderPath(path + QStringLiteral("/held")).constData(),
                                O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (held < 0)
            continue;
        struct stat lock {};
        if (::fstat(held, &lock) == 0 && S_ISREG(lock.st_mode) && lock.st_uid == ::getuid()
            && ::flock(held, LOCK_EX | LOCK_NB) == 0)
            QDir(path).removeRecursively();
        ::close(held);
    }
}

// Makes this process's folder of copies under parent (it goes at exit),
// after removing what crashed runs left there. Made new (never a link
// followed) and for this user only.
std::unique_ptr<QTemporaryDir> MakeCopyFolder(const QString& parent, const QString& name)
{
    RemoveLeftCopyFolders(parent, name);
    auto folder = std::make_unique<QTemporaryDir>(parent + u'/' + name + QStringLiteral("XXXXXX"));
    if (!folder->isValid())
        return {};
    // Locked before it takes its name, so that no other process finds the
    // lock free meanwhile. It stays open (and locked) until the process ends.
    const QByteArray fresh = CopyFolderPath(folder->path() + QStringLiteral("/held.new"));
    const int held = ::open(fresh.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (held >= 0) {
        if (::flock(held, LOCK_EX) != 0
            || ::rename(fresh.constData(),
                        CopyFolderPath(folder->path() + QStringLiteral("/held")).constData())
                != 0)
            ::close(held);
    }
    return folder;
}

// The folder of the copies of file: this process's own under the temporary
// folder or, when none can be made there, hidden beside file. Empty when
// neither can be made: the file is then never written.
QString SettingsCopyFolder(const QString& file)
{
    // The temporary folder's path is empty when TMPDIR names a folder that
    // is not there: then not the root folder.
    static const std::unique_ptr<QTemporaryDir> temporary = QDir::tempPath().isEmpty()
        ? nullptr
        : MakeCopyFolder(QDir::tempPath(), QStringLiteral("tarnwick-settings-"));
    if (temporary)
        return temporary->path();
    static std::map<QString, std::unique_ptr<QTemporaryDir>> beside;
    const QString parent = QFileInfo(file).absolutePath();
    auto it = beside.find(parent);
    if (it == beside.end()) {
        QDir().mkpath(parent);
        std::unique_ptr<QTemporaryDir> folder = MakeCopyFolder(parent, QStringLiteral(".tarnwick-settings-"));
        if (!folder)
            return {};
        it = beside.emplace(parent, std::move(folder)).first;
    }
    return it->second->path();
}

// A file for one save's check, in the folder of the copy.
QString SettingsScratchName(const QString& copyFolder)
{
    static int n = 0;
    return copyFolder + QStringLiteral("/scratch%1.ini").arg(++n);
}

// One copy for each stored file, shared by every store of this process that
// uses it, as QSettings shares one file's values among its objects.
SettingsCopy& CopyOfSettings(const QString& file)
{
    static QHash<QString, SettingsCopy> copies;
    auto it = copies.find(file);
    if (it == copies.end()) {
        SettingsCopy copy;
        copy.work = SettingsCopyFolder(file) + QStringLiteral("/copy%1.ini").arg(copies.size() + 1);
        it = copies.insert(file, copy);
    }
    return *it;
}

std::string SettingsPath(const QString& file)
{
    return QFile::encodeName(file).toStdString();
}

// Puts bytes in place of the copy; QSettings reads it anew on its next sync
// (laying the changes still pending over it) when its size or time changed.
bool PutSettingsCopy(const SettingsCopy& copy, const QByteArray& bytes)
{
    const QDateTime before = QFileInfo(copy.work).lastModified();
    try {
        db::ReplaceFileWhole(SettingsPath(copy.work), bytes.toStdString());
    } catch (const db::DbError&) {
        return false;
    }
    if (before.isValid() && QFileInfo(copy.work).lastModified() == before) {
        QFile touched(copy.work);
        if (touched.open(QIODevice::ReadWrite))
            touched.setFileTime(before.addMSecs(1), QFileDevice::FileModificationTime);
    }
    return true;
}

// Brings the copy to the stored file when that is not as it was last read or
// put in place (another program saved it, or it was never read).
bool RefreshSettingsCopy(SettingsCopy& copy, const QString& file)
{
    std::optional<QByteArray> now;
    try {
        if (const std::optional<std::string> bytes = db::ReadFileIfPresent(SettingsPath(file)))
            now = QByteArray::fromStdString(*bytes);
    } catch (const db::DbError&) {
        return false;
    }
    if (copy.read && now == copy.stored)
        return true;
    if (!PutSettingsCopy(copy, now.value_or(QByteArray())))
        return false;
    copy.stored = now;
    copy.read = true;
    return true;
}

// Whether bytes read as the same keys and values as the store.
bool ReadsAsSettings(const QByteArray& bytes, QSettings& store, const QString& copyFolder)
{
    const QString check = SettingsScratchName(copyFolder);
    bool same = false;
    try {
        db::ReplaceFileWhole(SettingsPath(check), bytes.toStdString());
        QSettings read(check, QSettings::IniFormat);
        QStringList keys = read.allKeys();
        QStringList expected = store.allKeys();
        keys.sort();
        expected.sort();
        same = read.status() == QSettings::NoError && keys == expected;
        for (qsizetype i = 0; same && i < keys.size(); ++i)
            same = read.value(keys.at(i)) == store.value(keys.at(i));
    } catch (const db::DbError&) {
    }
    QFile::remove(check);
    return same;
}

}  // namespace

void SetSettingsFileReport(TFcSettingsFileReport report)
{
    Report() = std::move(report);
}

void ReportSettingsFileOnce(const QString& fileName, const QString& text)
{
    static QSet<QString> reported;
    if (reported.contains(fileName))
        return;
    reported.insert(fileName);
    if (Report())
        Report()(text);
    else
        qWarning("%s", qPrintable(text));
}

unsigned RegAccessMask(TFcRegAccess access)
{
    static constexpr unsigned masks[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x20019, 0x20006, 0x20019, 0xF003F};
    unsigned mask = 0;
    for (int k = keyQueryValue; k <= keyAllAccess; ++k) {
        if (access & (1u << k))
            mask |= masks[k];
    }
    return mask;
}

TFcRegIniFile::TFcRegIniFile(QObject* owner) : QObject(owner) {}
TFcRegIniFile::~TFcRegIniFile()
{
    SaveChanges();
}

void TFcRegIniFile::Changed()
{
    if (changed_)
        return;
    changed_ = true;
    QMetaObject::invokeMethod(this, &TFcRegIniFile::SaveChanges, Qt::QueuedConnection);
}

void TFcRegIniFile::SaveChanges()
{
    if (!changed_)
        return;
    try {
        UpdateFile();
    } catch (const EFcError& e) {
        ReportSettingsFileOnce(fileName_, QString::fromLocal8Bit(e.what()));
    }
}

void TFcRegIniFile::SetPath(const QString& path)
{
    path_ = path;
    Reopen();
}
void TFcRegIniFile::SetPathType(TFcPathType type)
{
    pathType_ = type;
    Reopen();
}
void TFcRegIniFile::SetRegKey(TFcRegKey key)
{
    regKey_ = key;
    Reopen();
}
void TFcRegIniFile::SetRegAccess(TFcRegAccess access)
{
    regAccess_ = access;
    Reopen();
}

void TFcRegIniFile::Reopen()
{
    SaveChanges();
    reopen_ = true;
}

QSettings& TFcRegIniFile::Store()
{
    if (!reopen_ && store_)
        return *store_;
    store_.reset();
    registryPrefix_.clear();
    if (pathType_ == ptRegistry) {
        QString key = path_;
        if (key.isEmpty()) {
            QString title = QCoreApplication::applicationName();
            if (title.isEmpty())
                title = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
            key = QStringLiteral("\\Software\\Temp\\") + title;
        }
        static const char* roots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",     "HKEY_LOCAL_MACHINE",
                                      "HKEY_USERS",        "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG",
                                      "HKEY_DYN_DATA"};
        QStringList parts{QString::fromLatin1(roots[regKey_])};
        for (const QString& p : key.split(u'\\', Qt::SkipEmptyParts))
            parts << p;
        registryPrefix_ = parts.join(u'/');
        const QString folder = QFileInfo(QString::fromStdString(registry::DefaultRegistryPath())).path();
        fileName_ = folder + QStringLiteral("/components.ini");
    } else {
        fileName_ = path_;
        if (fileName_.isEmpty()) {
            const QFileInfo program(QCoreApplication::applicationFilePath());
            fileName_ = program.path() + u'/' + program.completeBaseName() + QStringLiteral(".ini");
        }
    }
    fileName_ = QFileInfo(fileName_).absoluteFilePath();
    if (SettingsCopyFolder(fileName_).isEmpty()) {
        // No private folder to be had: the file itself is read, and never
        // written (a change is refused, see UpdateFile).
        store_ = std::make_unique<QSettings>(fileName_, QSettings::IniFormat);
    } else {
        SettingsCopy& copy = CopyOfSettings(fileName_);
        RefreshSettingsCopy(copy, fileName_);  // when it fails, UpdateFile tries again and refuses
        store_ = std::make_unique<QSettings>(copy.work, QSettings::IniFormat);
    }
    reopen_ = false;
    return *store_;
}

QString TFcRegIniFile::FileName()
{
    Store();
    return fileName_;
}

QString TFcRegIniFile::Group(const QString& section) const
{
    return registryPrefix_.isEmpty() ? section : registryPrefix_ + u'/' + section;
}

QString TFcRegIniFile::Key(const QString& section, const QString& name) const
{
    return Group(section) + u'/' + name;
}

bool TFcRegIniFile::WritesCopy(const QSettings& store)
{
    if (store.fileName() != fileName_)
        return true;
    refused_ = true;
    return false;
}

bool TFcRegIniFile::MayWrite() const
{
    return pathType_ == ptIniFile || (RegAccessMask(regAccess_) & 0x2) != 0;
}

bool TFcRegIniFile::SectionExists(const QString& section)
{
    QSettings& s = Store();
    s.beginGroup(Group(section));
    const bool exists = !s.childKeys().isEmpty();
    s.endGroup();
    return exists;
}

bool TFcRegIniFile::ValueExists(const QString& section, const QString& name)
{
    return Store().contains(Key(section, name));
}

bool TFcRegIniFile::ReadBool(const QString& section, const QString& name, bool def)
{
    // Stored as 0 / 1, as the classic ini format does; any other number reads true.
    const QVariant v = Store().value(Key(section, name));
    if (!v.isValid())
        return def;
    bool ok = false;
    const int n = v.toString().toInt(&ok);
    return ok ? n != 0 : def;
}

void TFcRegIniFile::WriteBool(const QString& section, const QString& name, bool value)
{
    WriteString(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

int TFcRegIniFile::ReadInteger(const QString& section, const QString& name, int def)
{
    const QVariant v = Store().value(Key(section, name));
    if (!v.isValid())
        return def;
    const QString text = v.toString().trimmed();
    bool ok = false;
    const int n = text.startsWith(u'$') ? static_cast<int>(text.mid(1).toUInt(&ok, 16)) : text.toInt(&ok, 0);
    return ok ? n : def;
}

void TFcRegIniFile::WriteInteger(const QString& section, const QString& name, int value)
{
    WriteString(section, name, QString::number(value));
}

QString TFcRegIniFile::ReadString(const QString& section, const QString& name, const QString& def)
{
    const QVariant v = Store().value(Key(section, name));
    return v.isValid() ? v.toString() : def;
}

void TFcRegIniFile::WriteString(const QString& section, const QString& name, const QString& value)
{
    if (!MayWrite())
        throw EFcError("The settings key was opened without write access");
    QSettings& s = Store();
    if (WritesCopy(s))
        s.setValue(Key(section, name), value);
    Changed();
}

double TFcRegIniFile::ReadFloat(const QString& section, const QString& name, double def)
{
    const QVariant v = Store().value(Key(section, name));
    if (!v.isValid())
        return def;
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok ? d : def;
}

void TFcRegIniFile::WriteFloat(const QString& section, const QString& name, double value)
{
    WriteString(section, name, QString::number(value, 'g', 17));
}

TDateTime TFcRegIniFile::ReadDate(const QString& s, const QString& n, TDateTime d)
{
    return ReadFloat(s, n, d);
}
void TFcRegIniFile::WriteDate(const QString& s, const QString& n, TDateTime v)
{
    WriteFloat(s, n, DatePart(v));
}
TDateTime TFcRegIniFile::ReadTime(const QString& s, const QString& n, TDateTime d)
{
    return ReadFloat(s, n, d);
}
void TFcRegIniFile::WriteTime(const QString& s, const QString& n, TDateTime v)
{
    WriteFloat(s, n, TimePart(v));
}
TDateTime TFcRegIniFile::ReadDateTime(const QString& s, const QString& n, TDateTime d)
{
    return ReadFloat(s, n, d);
}
void TFcRegIniFile::WriteDateTime(const QString& s, const QString& n, TDateTime v)
{
    WriteFloat(s, n, v);
}

void TFcRegIniFile::ReadSection(const QString& section, QStringList& names)
{
    QSettings& s = Store();
    s.beginGroup(Group(section));
    names = s.childKeys();
    s.endGroup();
}

void TFcRegIniFile::ReadSections(QStringList& sections)
{
    QSettings& s = Store();
    if (!registryPrefix_.isEmpty())
        s.beginGroup(registryPrefix_);
    sections = s.childGroups();
    if (!registryPrefix_.isEmpty())
        s.endGroup();
}

void TFcRegIniFile::ReadSectionValues(const QString& section, QStringList& lines)
{
    QSettings& s = Store();
    s.beginGroup(Group(section));
    lines.clear();
    for (const QString& name : s.childKeys())
        lines << name + u'=' + s.value(name).toString();
    s.endGroup();
}

void TFcRegIniFile::EraseSection(const QString& section)
{
    if (!MayWrite())
        throw EFcError("The settings key was opened without write access");
    QSettings& s = Store();
    if (WritesCopy(s))
        s.remove(Group(section));
    Changed();
}

void TFcRegIniFile::DeleteKey(const QString& section, const QString& name)
{
    if (!MayWrite())
        throw EFcError("The settings key was opened without write access");
    QSettings& s = Store();
    if (WritesCopy(s))
        s.remove(Key(section, name));
    Changed();
}

void TFcRegIniFile::UpdateFile()
{
    changed_ = false;
    QSettings& s = Store();
    const QString file = fileName_;
    const auto failed = [&](const QString& reason) {
        QString text = QStringLiteral("The settings file %1 could not be written").arg(file);
        if (!reason.isEmpty())
            text += QStringLiteral(": ") + reason;
        return EFcError(text.toStdString());
    };
    if (s.fileName() == file) {
        // QSettings would write the stored file itself, and a full disk would
        // leave it cut short: the changes are refused, and the file kept.
        if (!refused_)
            return;
        refused_ = false;
        throw failed(QStringLiteral("no private folder could be made for its copy, neither in the temporary "
                                    "folder nor beside it, so the changes were not saved"));
    }
    // Another program may save the same file at once: the lock file beside it
    // (the one QSettings itself takes) keeps the re-read, the merge and the
    // write of one program from crossing another's, so each keeps the other's
    // keys. QLockFile creates it new only (O_EXCL), so a link planted under
    // its name creates nothing where it leads; the save then fails and says so.
    // A link found there fails the save at once rather than after the wait.
    QDir().mkpath(QFileInfo(file).path());
    const QString lockName = file + QStringLiteral(".lock");
    QLockFile lock(lockName);
    if (QFileInfo(lockName).isSymLink() || !lock.tryLock(kSettingsLockWaitMs))
        throw failed(QStringLiteral("its lock file %1 could not be taken").arg(QDir::toNativeSeparators(lockName)));
    SettingsCopy& copy = CopyOfSettings(file);
    if (!RefreshSettingsCopy(copy, file))
        throw failed({});
    // QSettings never writes over a file it could not parse, so every later
    // save would fail for good: such a file is written anew from what could
    // be read, with the changes since.
    bool damaged = s.status() == QSettings::FormatError;
    if (!damaged) {
        s.sync();
        damaged = s.status() == QSettings::FormatError;
        if (!damaged && s.status() != QSettings::NoError)
            throw failed({});
    }
    // The stored file with the store's values laid over it, so that what did
    // not change keeps its bytes.
    const QString copyFolder = QFileInfo(copy.work).path();
    const QString scratch = SettingsScratchName(copyFolder);
    QByteArray bytes;
    bool written = false;
    try {
        db::ReplaceFileWhole(SettingsPath(scratch),
                             damaged ? std::string() : copy.stored.value_or(QByteArray()).toStdString());
        {
            QSettings out(scratch, QSettings::IniFormat);
            for (const QString& key : out.allKeys()) {
                if (!s.contains(key))
                    out.remove(key);
            }
            for (const QString& key : s.allKeys()) {
                const QVariant value = s.value(key);
                if (out.value(key) != value)
                    out.setValue(key, value);
            }
            out.sync();
            written = out.status() == QSettings::NoError;
        }
        if (const std::optional<std::string> text = db::ReadFileIfPresent(SettingsPath(scratch)))
            bytes = QByteArray::fromStdString(*text);
    } catch (const db::DbError&) {
        written = false;
    }
    QFile::remove(scratch);
    // A write the disk cut short is found here: what was written must read
    // as the store's values.
    if (!written || !ReadsAsSettings(bytes, s, copyFolder))
        throw failed({});
    if (copy.stored ? *copy.stored != bytes : !bytes.isEmpty()) {
        try {
            db::WriteFileWhole(SettingsPath(file), bytes.toStdString());
        } catch (const db::DbError& e) {
            throw failed(QString::fromLocal8Bit(e.what()));
        }
        copy.stored = bytes;
    }
    if (damaged) {
        PutSettingsCopy(copy, bytes);
        store_.reset();
        reopen_ = true;
        ReportSettingsFileOnce(file,
                               QStringLiteral("The settings file %1 could not be read whole. What could be "
                                              "read was kept, and the file was written anew.")
                                   .arg(QDir::toNativeSeparators(file)));
    }
}

}  // namespace tw::controls
