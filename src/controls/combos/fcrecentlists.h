#pragma once
// The two recently-used lists of the combo family, apart from any window:
// the history of an editable combo box kept in a settings store, and the
// block of recently chosen fonts at the top of the font lists.

#include <QString>
#include <QStringList>

namespace tw::controls {

class TFcRegIniFile;

// Where a history lives: a store, or else a registry path for a store made
// for the occasion; the section and the prefix of the value names. Nothing
// is read or written without a section and a prefix.
struct TFcHistoryPlace {
    TFcRegIniFile* store = nullptr;
    QString path;
    QString section;
    QString id;
    int maxHistory = 25;

    bool Usable() const { return (store || !path.isEmpty()) && !section.isEmpty() && !id.isEmpty(); }
    QString CountName() const { return id + QStringLiteral("_Count"); }
    QString ItemName(int index) const { return id + QStringLiteral("_Item") + QString::number(index); }
};

// Reads the stored entries into items: with reload an entry moves to its
// stored place (added first when missing), without it only a missing entry
// is added. Empty entries are skipped. False when the place is not usable.
bool LoadHistory(const TFcHistoryPlace& place, QStringList& items, bool reload);
// Writes the count and the first entries (at most maxHistory) and deletes the
// values from the count up to maxHistory - 1.
bool SaveHistory(const TFcHistoryPlace& place, const QStringList& items);
// An entered text: an equal entry moves to the top, else the text goes in at
// the top. False for an empty text.
bool EnterIntoHistory(QStringList& items, const QString& text);

// The list under the block of recently chosen fonts.
class TFcRecentBlockList {
public:
    virtual ~TFcRecentBlockList() = default;
    virtual QString Text(int index) const = 0;
    virtual void Move(int from, int to) = 0;
    // A copy of entry from (its text and data) inserted at to.
    virtual void InsertCopy(int from, int to) = 0;
    virtual void Select(int index) = 0;
};

// The entry selected goes to the top of the block: moved when the block has
// it, copied there otherwise. Returns the block's new last index (-1: no
// block). Nothing happens for no selection or the first entry.
int AddToRecentBlock(TFcRecentBlockList& list, int selected, int lastRecent);

}  // namespace tw::controls
