/*
 * Builds the colour combo box's entry table without a widget. TFcColorNames holds the editable
 * names and which optional groups are shown. It maps each name to its row index, and its setters
 * report renames through Renamed so a box can update that row. ColorEntries turns a table plus the
 * default and custom colours into the ordered rows, and FindColorEntry picks the row for a colour.
 * The free Load/Save functions move the dialog's "name=value" custom-colour lines through a
 * TFcRegIniFile and normalise their values with FixupCustomColors.
 */
#include "controls/combos/fccolornames.h"

#include "controls/foundation/fcreginifile.h"

namespace tw::controls {

namespace {

const char* const kStdNames[kStdColorCount] = {"Black", "Maroon", "Green",  "Olive", "Navy", "Purple",
                                                "Teal",  "Gray",   "Silver", "Red",   "Lime", "Yellow",
                                                "Blue",  "Fuchsia", "Aqua",  "White"};

const char* const kSysNames[kSysColorCount] = {
    "ScrollBar",    "Background",    "ActiveCaption", "InactiveCaption",     "Menu",         "Window",
    "WindowFrame",  "MenuText",      "WindowText",    "CaptionText",         "ActiveBorder", "InactiveBorder",
    "AppWorkSpace", "Highlight",     "HighlightText", "BtnFace",             "BtnShadow",    "GrayText",
    "BtnText",      "InactiveCaptionText", "BtnHighlight", "3DDkShadow", "3DLight", "InfoText", "InfoBk"};

}  // namespace

const std::array<TColor, kStdColorCount> kStdColors = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

TColor SysColorOfEntry(int index)
{
    return SystemColor(index);
}

// Every name starts from the built-in English tables; std_ and sys_ are indexed the same way as
// kStdColors and SysColorOfEntry.
TFcColorNames::TFcColorNames() : default_(QStringLiteral("Default")), custom_(QStringLiteral("Custom"))
{
    for (int i = 0; i < kStdColorCount; ++i)
        std_[static_cast<size_t>(i)] = QString::fromLatin1(kStdNames[i]);
    for (int i = 0; i < kSysColorCount; ++i)
        sys_[static_cast<size_t>(i)] = QString::fromLatin1(kSysNames[i]);
}

// Custom sits after every other shown entry. With Default and the system colours shown it is 1 +
// 16 + 25 = 42; without the system colours it is 1 + 16 = 17.
int TFcColorNames::EntryOfCustom() const
{
    if (!HasCustom)
        return -1;
    return (HasDefault ? 1 : 0) + kStdColorCount + (HasSysColors ? kSysColorCount : 0);
}

// Entries that are not shown come in as -1 and raise no Renamed call, so a box is told only about
// rows it has.
void TFcColorNames::Rename(int entry, const QString& name)
{
    if (entry >= 0 && Renamed)
        Renamed(entry, name);
}

void TFcColorNames::SetDefault(const QString& value)
{
    default_ = value;
    Rename(EntryOfDefault(), value);
}

void TFcColorNames::SetCustom(const QString& value)
{
    custom_ = value;
    Rename(EntryOfCustom(), value);
}

// at() throws std::out_of_range for an index outside 0..15 before anything is stored or reported.
void TFcColorNames::SetStdColor(int index, const QString& value)
{
    std_.at(static_cast<size_t>(index)) = value;
    Rename(EntryOfStd(index), value);
}

void TFcColorNames::SetSysColor(int index, const QString& value)
{
    sys_.at(static_cast<size_t>(index)) = value;
    Rename(EntryOfSys(index), value);
}

// Goes through the setters, so Renamed fires once for each copied name that has a row.
void TFcColorNames::Assign(const TFcColorNames& other)
{
    for (int i = 0; i < kStdColorCount; ++i)
        SetStdColor(i, other.StdColor(i));
    if (HasDefault)
        SetDefault(other.Default());
    if (HasSysColors) {
        for (int i = 0; i < kSysColorCount; ++i)
            SetSysColor(i, other.SysColor(i));
    }
    if (HasCustom)
        SetCustom(other.Custom());
}

// The push order here must match the EntryOf* arithmetic, since Renamed reports row numbers
// computed from those formulas.
std::vector<TFcColorEntry> ColorEntries(const TFcColorNames& names, TColor defaultColor, TColor customColor)
{
    std::vector<TFcColorEntry> entries;
    if (names.HasDefault)
        entries.push_back({names.Default(), defaultColor});
    for (int i = 0; i < kStdColorCount; ++i)
        entries.push_back({names.StdColor(i), kStdColors[static_cast<size_t>(i)]});
    if (names.HasSysColors) {
        for (int i = 0; i < kSysColorCount; ++i)
            entries.push_back({names.SysColor(i), SysColorOfEntry(i)});
    }
    if (names.HasCustom)
        entries.push_back({names.Custom(), customColor});
    return entries;
}

// The first match wins. A default or standard entry with the same colour as a later entry is
// therefore the one selected.
int FindColorEntry(const std::vector<TFcColorEntry>& entries, TColor color)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].color == color)
            return static_cast<int>(i);
    }
    return -1;
}

// For example, "a=ff8040" becomes "a=FF8040", "a=1ABCDEF" is masked to "a=ABCDEF", and "a=zz"
// becomes "a=000000". A line without '=' is passed through unchanged.
QStringList FixupCustomColors(const QStringList& lines)
{
    QStringList fixed;
    fixed.reserve(lines.size());
    for (const QString& line : lines) {
        const int equals = line.indexOf('=');
        if (equals < 0) {
            fixed << line;
            continue;
        }
        bool ok = false;
        const qulonglong value = line.mid(equals + 1).trimmed().toULongLong(&ok, 16);
        fixed << line.left(equals + 1) +
                     QStringLiteral("%1").arg(ok ? value & 0xFFFFFF : 0, 6, 16, QLatin1Char('0')).toUpper();
    }
    return fixed;
}

QStringList LoadCustomColors(TFcRegIniFile* store, const QString& section)
{
    if (!store)
        throw EFcError(sFcCannotLoadCustomColors);
    QStringList lines;
    store->ReadSectionValues(section, lines);
    return FixupCustomColors(lines);
}

void SaveCustomColors(TFcRegIniFile* store, const QString& section, const QStringList& lines)
{
    if (!store)
        throw EFcError(sFcCannotSaveCustomColors);
    for (const QString& line : lines) {
        const int equals = line.indexOf('=');
        // Lines with no '=' or an empty name (equals at 0) are skipped rather than written.
        if (equals > 0)
            store->WriteString(section, line.left(equals), line.mid(equals + 1));
    }
}

}  // namespace tw::controls
