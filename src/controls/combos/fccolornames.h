#pragma once
// The colour combo box's table apart from any window: the entries it shows
// ("Default", the 16 standard colours, the 25 system colours, "Custom"), the
// names the user may change (TFcColorNames), and the colour dialog's custom
// colours with their settings store.

#include "controls/foundation/fccolor.h"
#include "controls/foundation/fcreginifile.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace tw::controls {

inline constexpr int kStdColorCount = 16;
inline constexpr int kSysColorCount = 25;

// The colours of the standard entries, black to white.
extern const std::array<TColor, kStdColorCount> kStdColors;
// The system colour of system entry i (the references in table order).
TColor SysColorOfEntry(int index);

class TFcColorNames {
public:
    TFcColorNames();

    const QString& Default() const { return default_; }
    void SetDefault(const QString& value);
    const QString& Custom() const { return custom_; }
    void SetCustom(const QString& value);
    const QString& StdColor(int index) const { return std_.at(static_cast<size_t>(index)); }
    void SetStdColor(int index, const QString& value);
    const QString& SysColor(int index) const { return sys_.at(static_cast<size_t>(index)); }
    void SetSysColor(int index, const QString& value);

    // Which entries the combo box shows; the names of missing entries are
    // left alone by Assign.
    bool HasSysColors = true;
    bool HasDefault = true;
    bool HasCustom = true;

    // Copies the standard names always, the others where this table has them.
    void Assign(const TFcColorNames& other);

    // The entry a name stands at, given the entries shown; -1 when not shown.
    int EntryOfDefault() const { return HasDefault ? 0 : -1; }
    int EntryOfStd(int index) const { return index + (HasDefault ? 1 : 0); }
    int EntryOfSys(int index) const { return HasSysColors ? kStdColorCount + index + (HasDefault ? 1 : 0) : -1; }
    int EntryOfCustom() const;

    // A name changed: the entry's index and the new text.
    std::function<void(int entry, const QString& name)> Renamed;

private:
    void Rename(int entry, const QString& name);

    QString default_;
    QString custom_;
    std::array<QString, kStdColorCount> std_;
    std::array<QString, kSysColorCount> sys_;
};

struct TFcColorEntry {
    QString name;
    TColor color;
};

// The entries a colour combo box shows, in order.
std::vector<TFcColorEntry> ColorEntries(const TFcColorNames& names, TColor defaultColor, TColor customColor);

// The entry to select for color: the first that has it; -1 when none does.
int FindColorEntry(const std::vector<TFcColorEntry>& entries, TColor color);

// Every "name=value" line with its value read as hexadecimal, cut to 24 bits
// and written with six digits; a value that is no number becomes 000000.
QStringList FixupCustomColors(const QStringList& lines);

// The custom colours in a settings section. Without a store they raise
// EFcError with the library's messages.
QStringList LoadCustomColors(TFcRegIniFile* store, const QString& section);
void SaveCustomColors(TFcRegIniFile* store, const QString& section, const QStringList& lines);

}  // namespace tw::controls
