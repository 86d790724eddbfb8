/*
 * Implements the session-side helpers shared by the exchange hosts: message boxes, the interface
 * and busy flag, and the adding of new schedule items with the check for a listed resource.
 */
#include "exchange/unit/sessionexchangehooks.h"

#include "session/appsession.h"

namespace tw::app {

void SessionExchangeHooks::ShowStopMessage(const QString& text, const QString& caption)
{
    session_.Interface().ShowMessage(text.toStdString(), caption.toStdString(), data::MessageIcon::Stop);
}

data::UserInterface& SessionExchangeHooks::Interface()
{
    return session_.Interface();
}

bool& SessionExchangeHooks::BusyFlag()
{
    // A reference, so the hooks set and clear the session's flag in place.
    return session_.State.TablesBusy;
}

std::vector<schedule::PlacedTask> SessionScheduleAdding::AddWhereFree(std::vector<schedule::NewScheduleItem>& items,
                                                                      const schedule::LayTaskFunction& lay)
{
    return session_.Adder().AddWhereFree(items, lay);
}

bool SessionScheduleAdding::AnyResourceListed()
{
    // The key cursor, not the grid's view: the resources grid stays where
    // the user left it.
    db::Table& crews = session_.Data().CrewsTable4;
    if (!crews.active())
        return false;
    // Refreshed first so rows added since the cursor was last read count; first then eof means the
    // list is empty.
    crews.refresh();
    crews.first();
    return !crews.eof();
}

}  // namespace tw::app
