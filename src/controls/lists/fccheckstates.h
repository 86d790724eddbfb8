#pragma once
// The check list's window-free half: the state each item carries (check
// state and enabled flag), the toggle cycle, the item-state text file and the
// two properties the states are written as in a form file.
//
// The text file holds one line per item: "&", the enabled flag (1 or 0), a
// blank, the check state (0 unchecked, 1 checked, 2 grayed), a blank and the
// item text, each line ended by CR LF. A line that does not begin with "&"
// is a plain item (unchecked, enabled).

#include "controls/foundation/fccheckstate.h"
#include "controls/lists/fcintegerlist.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tw::controls {

struct TPacket {
    TCheckBoxState State = cbUnchecked;
    bool Enabled = true;
    bool operator==(const TPacket&) const = default;
};

struct TCheckListItem {
    QString Text;
    TPacket Packet;
    bool operator==(const TCheckListItem&) const = default;
};

// The state a toggle leads to: unchecked to grayed (with allowGrayed) or
// checked, checked to unchecked, grayed to checked.
TCheckBoxState NextCheckState(TCheckBoxState state, bool allowGrayed);

// A heading: the text begins with "//".
inline bool IsGroupText(const QString& text)
{
    return text.startsWith(QLatin1String("//"));
}

QByteArray SaveItemStates(const std::vector<TCheckListItem>& items);
// Throws EConvertError for an "&" line whose state is not 0, 1 or 2 or that
// is too short to hold one.
std::vector<TCheckListItem> LoadItemStates(const QByteArray& text);

// "ItemEnabled" (a list of Booleans) and "ItemState" (a list of integers),
// in that order; nothing for an empty list.
TFcStreamedProperties WriteItemStates(const std::vector<TPacket>& packets);
// Sets the packets of items 0, 1, 2, ... from one of the two properties;
// values past the items are dropped. False for another name.
bool ReadItemStatesProperty(std::vector<TPacket>& packets, const QString& name, const QVariant& value);

}  // namespace tw::controls
