/*
 * Turns typed text into an SMTP port and stores a port into EMAILPRT. ParseSmtpPort checks the
 * text, StoreSmtpPort writes the port, and SmtpPortMessage words the refusal of a bad text.
 */
#include "settings/smtpport.h"

#include <string>

namespace tw::settings {

namespace {

constexpr int kHighestSmallInteger = 32767;

}  // namespace

std::optional<int> ParseSmtpPort(const QString& typed)
{
    bool isNumber = false;
    const int port = typed.trimmed().toInt(&isNumber);
    // Text that is no integer leaves isNumber false, and "0" parses but falls below the lowest
    // port.
    if (!isNumber || port < kLowestSmtpPort || port > kHighestSmtpPort)
        return std::nullopt;
    return port;
}

void StoreSmtpPort(db::Field field, int port)
{
    // A port such as 587, or any field not typed Smallint, is written as a plain integer.
    if (port <= kHighestSmallInteger || field.type() != db::FieldType::Smallint) {
        field.setAsInteger(port);
        return;
    }
    // Right-aligned, as the engine writes a number.
    const std::string digits = std::to_string(port);
    const auto width = static_cast<std::size_t>(field.def().width);
    if (port > kHighestSmtpPort || digits.size() > width) {
        field.setAsInteger(port);  // the engine refuses it with its own reason
        return;
    }
    // Port 40000 in a six-wide field is written as one blank followed by "40000".
    field.setStoredBytes(std::string(width - digits.size(), ' ') + digits);
}

std::string SmtpPortMessage(const QString& typed)
{
    return "\"" + typed.toStdString() + "\" is not an SMTP port number (" + std::to_string(kLowestSmtpPort)
           + " to " + std::to_string(kHighestSmtpPort) + ")";
}

}  // namespace tw::settings
