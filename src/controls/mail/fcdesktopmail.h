#pragma once
// The mail client of this desktop behind TFcSendMessage: xdg-email, or the
// program the e-mail settings name in its place, given the recipients, the
// subject, the body and the attachments on its command line.
//
// Logging on and off always succeed. A recipient resolves to itself; an
// empty name, or one that is no usable address (it would read as an option
// or a header), is an unknown recipient (14). Sending runs the program and
// waits for it; its exit status 2 (a file is missing) gives 11, 5 (a file
// cannot be read) 12, and any other failure 2. When the program cannot be
// found, Available answers 2, so ClearLists reports the client unusable.
//
// xdg-email always opens the user's composer with the message filled in, so
// a message sent without review still shows there for the user to send.

#include "controls/mail/fcsendmessage.h"

namespace tw::controls {

class TFcDesktopMailProvider : public TFcMapiProvider {
public:
    // An empty program means xdg-email from the search path.
    explicit TFcDesktopMailProvider(const QString& program = {}, int timeoutMs = 60000);

    // The program that would run; empty when it cannot be found.
    QString ResolvedProgram() const;
    // The command line for a message.
    static QStringList Arguments(const MapiMessage& message);

    int Logon(std::uintptr_t uiParam, const QString& profile, const QString& password, std::uint32_t flags,
              std::uint32_t reserved, MapiSession& session) override;
    int Logoff(MapiSession session, std::uintptr_t uiParam, std::uint32_t flags,
               std::uint32_t reserved) override;
    int ResolveName(MapiSession session, std::uintptr_t uiParam, const QString& name, std::uint32_t flags,
                    std::uint32_t reserved, MapiRecipDesc*& recip) override;
    int SendMail(MapiSession session, std::uintptr_t uiParam, const MapiMessage& message, std::uint32_t flags,
                 std::uint32_t reserved) override;
    int FreeBuffer(MapiRecipDesc* memory) override;
    int Available() const override;

    // What the program said on its error output when it last failed.
    const QString& LastError() const { return lastError_; }

private:
    QString program_;
    int timeoutMs_;
    QString lastError_;
};

}  // namespace tw::controls
