/*
 * Maps each view string id to its text, translated under the "TFcViews" context.
 */
#include "controls/views/fcviewstrings.h"

#include <QCoreApplication>

namespace tw::controls {

QString ViewString(ViewStringId id)
{
    switch (id) {
    case SInvalidLevel: return QCoreApplication::translate("TFcViews", "Invalid level assignment");
    case SInvalidLevelEx: return QCoreApplication::translate("TFcViews", "Invalid level (%1) for item \"%2\"");
    }
    // An id matching no case falls through to an empty string.
    return {};
}

}  // namespace tw::controls
