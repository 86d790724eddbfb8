#pragma once
// The texts the views show or raise, in one translatable table.

#include <QString>

namespace tw::controls {

enum ViewStringId {
    SInvalidLevel,    // a line of a tree text that cannot be placed
    SInvalidLevelEx,  // the same with the level (%1) and the line's text (%2)
};

QString ViewString(ViewStringId id);

}  // namespace tw::controls
