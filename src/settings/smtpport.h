#pragma once
// The SMTP port of eparams.dbf EMAILPRT. The field is N(6,0), which the
// table engine takes for a signed small integer (-32768 to 32767), though a
// port runs to 65535. Its six characters hold every port, and every dBase
// reader reads the digits back as the port, so a port above the small
// integer range is written as its digits rather than the layout widened:
// the file keeps the layout older tables and the reference twin have.

#include "platform/db/table.h"

#include <QString>

#include <optional>

namespace tw::settings {

constexpr int kLowestSmtpPort = 1;
constexpr int kHighestSmtpPort = 65535;

// A typed port, blanks around it allowed; nothing for a text that is no
// port (0 included: a stored 0 only ever meant "never set").
std::optional<int> ParseSmtpPort(const QString& typed);

// Stores a port of 0 to 65535 into EMAILPRT of the record being edited.
void StoreSmtpPort(db::Field field, int port);

// The message for a typed text that is no port.
std::string SmtpPortMessage(const QString& typed);

}  // namespace tw::settings
