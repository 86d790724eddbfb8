#pragma once
// The component library's settings store: an .ini file, or a "registry key"
// (on this platform an .ini file of its own in the user's config folder,
// beside the program's registry file, with the key path as the section
// prefix). It opens lazily and again after any change of its properties.
// The values are read and changed in a private copy of the file that this
// process shares among its stores; only UpdateFile puts the file in place,
// whole, so a disk that fills part-way leaves the stored file as it was and
// the save fails instead of cutting the file short. The copy lies in a
// folder of this process's own in the temporary folder or, when none can be
// made there, hidden beside the file; when neither can be made, the file is
// read but never written, and a change is refused. A change not saved by
// UpdateFile is saved when control returns to the event loop, when the
// properties change and when the store goes; a failure there is told as a
// settings file that can't be written (ReportSettingsFileOnce).

#include "platform/datetime/datetime.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

class QSettings;

namespace tw::controls {

// The library's general exception.
class EFcError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Defined in this unit; nothing here raises it.
class EInvalidFieldType : public EFcError {
public:
    using EFcError::EFcError;
};

inline constexpr const char* sFcNoRegIniFile = "No TFcRegIniFile component specified";
inline constexpr const char* sFcCannotLoadCustomFraming =
    "Cannot load Custom Framing settings--No TFcRegIniFile component specified";
inline constexpr const char* sFcCannotSaveCustomFraming =
    "Cannot save Custom Framing settings--No TFcRegIniFile component specified";
inline constexpr const char* sFcCannotLoadCustomColors =
    "Cannot load Custom Colors--No TFcRegIniFile component specified";
inline constexpr const char* sFcCannotSaveCustomColors =
    "Cannot save Custom Colors--No TFcRegIniFile component specified";
inline constexpr const char* sFcCannotRestoreFormState =
    "Cannot restore Form State--No TFcRegIniFile component specified";
inline constexpr const char* sFcCannotSaveFormState =
    "Cannot save Form State--No TFcRegIniFile component specified";

enum TFcPathType { ptIniFile, ptRegistry };
enum TFcRegKey {
    hkeyClassesRoot,
    hkeyCurrentUser,
    hkeyLocalMachine,
    hkeyUsers,
    hkeyPerformanceData,
    hkeyCurrentConfig,
    hkeyDynData
};
enum TFcRegAccessKey {
    keyQueryValue,
    keySetValue,
    keyCreateSubKey,
    keyEnumerateSubKeys,
    keyNotify,
    keyCreateLink,
    keyRead,
    keyWrite,
    keyExecute,
    keyAllAccess
};
using TFcRegAccess = unsigned;  // one bit per TFcRegAccessKey
inline constexpr TFcRegAccess RegAccessBit(TFcRegAccessKey k)
{
    return 1u << k;
}
// The access mask of a set of access keys (OR of each member's mask).
unsigned RegAccessMask(TFcRegAccess access);

// Where a settings file that can't be read whole or written is told to the
// user (the program shows a box); without a handler the log gets it. Each file
// is reported once a run, so a control saving on every key does not repeat it.
using TFcSettingsFileReport = std::function<void(const QString& text)>;
void SetSettingsFileReport(TFcSettingsFileReport report);
void ReportSettingsFileOnce(const QString& fileName, const QString& text);

class TFcRegIniFile : public QObject {
    Q_OBJECT
public:
    explicit TFcRegIniFile(QObject* owner = nullptr);
    ~TFcRegIniFile() override;

    QString Path() const { return path_; }
    void SetPath(const QString& path);
    TFcPathType PathType() const { return pathType_; }
    void SetPathType(TFcPathType type);
    TFcRegKey RegKey() const { return regKey_; }
    void SetRegKey(TFcRegKey key);
    TFcRegAccess RegAccess() const { return regAccess_; }
    void SetRegAccess(TFcRegAccess access);

    // The file the store uses now (opening it when needed).
    QString FileName();

    bool SectionExists(const QString& section);
    bool ValueExists(const QString& section, const QString& name);
    bool ReadBool(const QString& section, const QString& name, bool def);
    void WriteBool(const QString& section, const QString& name, bool value);
    int ReadInteger(const QString& section, const QString& name, int def);
    void WriteInteger(const QString& section, const QString& name, int value);
    QString ReadString(const QString& section, const QString& name, const QString& def);
    void WriteString(const QString& section, const QString& name, const QString& value);
    double ReadFloat(const QString& section, const QString& name, double def);
    void WriteFloat(const QString& section, const QString& name, double value);
    // Dates and times are kept as their day numbers, never as locale texts.
    TDateTime ReadDate(const QString& section, const QString& name, TDateTime def);
    void WriteDate(const QString& section, const QString& name, TDateTime value);
    TDateTime ReadTime(const QString& section, const QString& name, TDateTime def);
    void WriteTime(const QString& section, const QString& name, TDateTime value);
    TDateTime ReadDateTime(const QString& section, const QString& name, TDateTime def);
    void WriteDateTime(const QString& section, const QString& name, TDateTime value);
    void ReadSection(const QString& section, QStringList& names);
    void ReadSections(QStringList& sections);
    void ReadSectionValues(const QString& section, QStringList& lines);
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& name);
    // Writes pending changes to the file, whole; throws EFcError naming the
    // file when it could not be written (the changes stay pending).
    void UpdateFile();

private:
    QSettings& Store();
    QString Key(const QString& section, const QString& name) const;
    QString Group(const QString& section) const;
    bool MayWrite() const;
    // Whether a change goes to the private copy; one to the stored file itself
    // is refused, and UpdateFile says so.
    bool WritesCopy(const QSettings& store);
    void Reopen();
    void Changed();
    void SaveChanges();

    QString path_;
    TFcPathType pathType_ = ptIniFile;
    TFcRegKey regKey_ = hkeyCurrentUser;
    TFcRegAccess regAccess_ = RegAccessBit(keyAllAccess);
    std::unique_ptr<QSettings> store_;
    QString registryPrefix_;
    QString fileName_;  // the stored file; store_ works on its private copy
    bool reopen_ = true;
    bool changed_ = false;  // changes that no UpdateFile has saved yet
    bool refused_ = false;  // changes refused for want of a private copy
};

}  // namespace tw::controls
