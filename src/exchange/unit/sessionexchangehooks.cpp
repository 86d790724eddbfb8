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
    return session_.State.TablesBusy;
}

std::vector<schedule::PlacedTask> SessionScheduleAdding::AddWhereFree(std::vector<schedule::NewScheduleItem>& items,
                                                                      const schedule::LayTaskFunction& lay)
{
    return session_.Adder().AddWhereFree(items, lay);
}

}  // namespace tw::app
