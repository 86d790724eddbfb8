/*
 * Keeps the two recently-used lists free of widgets. LoadHistory and SaveHistory read and write
 * the values CountName and ItemName(i) in the place's section, through StoreInUse.
 * EnterIntoHistory reorders the list in memory, and AddToRecentBlock keeps the font block up to
 * date through the TFcRecentBlockList interface.
 */
#include "controls/combos/fcrecentlists.h"

#include "controls/foundation/fcreginifile.h"

#include <algorithm>
#include <memory>

namespace tw::controls {

namespace {

// The place's store, or one made for its path that lives as long as this.
class StoreInUse {
public:
    // Without a store, a registry-type store is made for place.path. own_ owns it, and it is freed
    // when this object ends at the end of the load or save.
    explicit StoreInUse(const TFcHistoryPlace& place) : store_(place.store)
    {
        if (!store_) {
            own_ = std::make_unique<TFcRegIniFile>();
            own_->SetPathType(ptRegistry);
            own_->SetPath(place.path);
            store_ = own_.get();
        }
    }
    TFcRegIniFile* operator->() const { return store_; }

private:
    TFcRegIniFile* store_;
    std::unique_ptr<TFcRegIniFile> own_;
};

}  // namespace

bool LoadHistory(const TFcHistoryPlace& place, QStringList& items, bool reload)
{
    if (!place.Usable())
        return false;
    StoreInUse store(place);
    // A missing count reads as 0, so nothing is loaded.
    const int count = store->ReadInteger(place.section, place.CountName(), 0);
    for (int i = 0; i < count; ++i) {
        const QString entry = store->ReadString(place.section, place.ItemName(i), QString());
        if (entry.isEmpty())
            continue;
        const int at = items.indexOf(entry);
        if (!reload) {
            if (at < 0)
                items.append(entry);
            continue;
        }
        // Reload example: items {A,B}, stored [B,C]. At i=0, B (at 1) moves to 0, giving {B,A}. At
        // i=1, C is appended at 2 and moved to min(1,2)=1, giving {B,C,A}. The min keeps the
        // target inside the list.
        int from = at;
        if (from < 0) {
            items.append(entry);
            from = items.size() - 1;
        }
        items.move(from, std::min<int>(i, items.size() - 1));
    }
    return true;
}

bool SaveHistory(const TFcHistoryPlace& place, const QStringList& items)
{
    if (!place.Usable())
        return false;
    StoreInUse store(place);
    // With maxHistory 25, thirty items write 25 values. Three items write Item0 to Item2 and
    // delete Item3 to Item24, which a longer history may have left behind.
    const int count = std::min<int>(items.size(), place.maxHistory);
    store->WriteInteger(place.section, place.CountName(), count);
    for (int i = 0; i < count; ++i)
        store->WriteString(place.section, place.ItemName(i), items.at(i));
    for (int i = count; i < place.maxHistory; ++i)
        store->DeleteKey(place.section, place.ItemName(i));
    store->UpdateFile();
    return true;
}

bool EnterIntoHistory(QStringList& items, const QString& text)
{
    if (text.isEmpty())
        return false;
    const int at = items.indexOf(text);
    if (at >= 0)
        items.move(at, 0);
    else
        items.prepend(text);
    return true;
}

int AddToRecentBlock(TFcRecentBlockList& list, int selected, int lastRecent)
{
    // Nothing is done for no selection (-1) or for the entry already at the top.
    if (selected <= 0)
        return lastRecent;
    const QString text = list.Text(selected);
    int found = -1;
    // Only the block, indexes 0 to lastRecent, is searched, and only by exact text.
    for (int i = 0; i <= lastRecent; ++i) {
        if (list.Text(i) == text) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        list.Move(found, 0);
    } else {
        // The copy goes in at 0 and pushes the rest down by one. Example: with lastRecent 2 and
        // selected 10 not in the block, the result is 3.
        list.InsertCopy(selected, 0);
        if (selected > lastRecent)
            ++lastRecent;
    }
    // The top entry, where the chosen font now is, becomes the selection.
    list.Select(0);
    return lastRecent;
}

}  // namespace tw::controls
