/*
 * Sends mail by running a desktop mail program, xdg-email unless another is named, with the whole
 * message on its command line. ResolvedProgram finds the executable, and both Available and
 * SendMail depend on it. ResolveName vets each address, because Arguments places it as a bare
 * argument; FreeBuffer deletes what ResolveName allocated. SendMail waits for the program within
 * timeoutMs_ and maps its exit status to a result code, keeping the first line of its error output
 * in lastError_.
 */
#include "controls/mail/fcdesktopmail.h"

#include "platform/mail/mailtexts.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tw::controls {

TFcDesktopMailProvider::TFcDesktopMailProvider(const QString& program, int timeoutMs)
    : program_(program.trimmed()),
      timeoutMs_(timeoutMs)
{}

QString TFcDesktopMailProvider::ResolvedProgram() const
{
    // The trimmed program from the constructor wins, and only an empty one falls back to
    // xdg-email.
    const QString name = program_.isEmpty() ? QStringLiteral("xdg-email") : program_;
    // A name with a slash is a path and must be an executable file, which is returned absolute; a
    // bare name is looked up on the search path. Example: "/usr/bin/xdg-email" goes through
    // QFileInfo, while "xdg-email" goes through findExecutable, and an empty result means not
    // found.
    if (name.contains(u'/')) {
        const QFileInfo info(name);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(name);
}

int TFcDesktopMailProvider::Available() const
{
    return ResolvedProgram().isEmpty() ? MAPI_E_FAILURE : SUCCESS_SUCCESS;
}

int TFcDesktopMailProvider::Logon(std::uintptr_t, const QString&, const QString&, std::uint32_t,
                                  std::uint32_t, MapiSession& session)
{
    // No real session exists, but the value must be nonzero: TFcSendMessage treats 0 as logged off
    // and would log on again at every Send.
    session = 1;
    return SUCCESS_SUCCESS;
}

int TFcDesktopMailProvider::Logoff(MapiSession, std::uintptr_t, std::uint32_t, std::uint32_t)
{
    return SUCCESS_SUCCESS;
}

int TFcDesktopMailProvider::ResolveName(MapiSession, std::uintptr_t, const QString& name, std::uint32_t,
                                        std::uint32_t, MapiRecipDesc*& recip)
{
    // Cleared first so that a refused name leaves the caller nothing to free.
    recip = nullptr;
    // The address ends up as one of the program's own arguments: one that
    // would read as an option or carry a header is nobody's address.
    const mail::AddressCheck check = mail::CheckAddress(name);
    if (check.Address.isEmpty() || !check.Ok() || check.Address.startsWith(u'-'))
        return MAPI_E_UNKNOWN_RECIPIENT;
    // The caller owns this until it passes it back to FreeBuffer; both name and address are the
    // checked address.
    recip = new MapiRecipDesc;
    recip->Name = check.Address;
    recip->Address = check.Address;
    return SUCCESS_SUCCESS;
}

int TFcDesktopMailProvider::FreeBuffer(MapiRecipDesc* memory)
{
    delete memory;
    return SUCCESS_SUCCESS;
}

QStringList TFcDesktopMailProvider::Arguments(const MapiMessage& message)
{
    // The body's lines end with CR LF; the desktop's with LF, and the last
    // one needs none.
    QString body = message.NoteText;
    // Example: "Hi\r\nBye\r\n" becomes "Hi\nBye". Only one trailing newline is removed, so
    // "Hi\r\n\r\n" ends as "Hi\n".
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (body.endsWith(u'\n'))
        body.chop(1);
    // Options come first, with attachments in list order and cc and bcc as options, and the To
    // addresses follow every option as plain arguments.
    QStringList args{QStringLiteral("--utf8")};
    args << QStringLiteral("--subject") << message.Subject;
    args << QStringLiteral("--body") << body;
    for (std::uint32_t i = 0; i < message.FileCount; ++i)
        args << QStringLiteral("--attach") << message.Files[i].PathName;
    QStringList to;
    for (std::uint32_t i = 0; i < message.RecipCount; ++i) {
        const MapiRecipDesc& r = message.Recips[i];
        if (r.RecipClass == MAPI_CC)
            args << QStringLiteral("--cc") << r.Address;
        else if (r.RecipClass == MAPI_BCC)
            args << QStringLiteral("--bcc") << r.Address;
        else
            to << r.Address;
    }
    return args + to;
}

int TFcDesktopMailProvider::SendMail(MapiSession, std::uintptr_t, const MapiMessage& message, std::uint32_t,
                                     std::uint32_t)
{
    lastError_.clear();
    const QString program = ResolvedProgram();
    if (program.isEmpty())
        return MAPI_E_FAILURE;
    // Error output is kept apart so it can be read after a nonzero exit, and input is the null
    // device so the program never waits on it.
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, Arguments(message));
    // Both waits use the same timeout, so a slow start followed by a long run can take up to twice
    // timeoutMs_.
    if (!process.waitForStarted(timeoutMs_))
        return MAPI_E_FAILURE;
    if (!process.waitForFinished(timeoutMs_)) {
        // A program still running at the timeout is killed and given one more second to end; the
        // send counts as failed either way.
        process.kill();
        process.waitForFinished(1000);
        return MAPI_E_FAILURE;
    }
    // A crashed program has no meaningful exit code, so a crash is a plain failure.
    if (process.exitStatus() != QProcess::NormalExit)
        return MAPI_E_FAILURE;
    const int status = process.exitCode();
    if (status == 0)
        return SUCCESS_SUCCESS;
    // Only the first line of the trimmed error output is kept for LastError.
    lastError_ = QString::fromLocal8Bit(process.readAllStandardError()).trimmed().section(u'\n', 0, 0);
    // Exit 2 gives 11 and exit 5 gives 12; any other nonzero status gives 2.
    switch (status) {
    case 2: return MAPI_E_ATTACHMENT_NOT_FOUND;
    case 5: return MAPI_E_ATTACHMENT_OPEN_FAILURE;
    default: return MAPI_E_FAILURE;
    }
}

}  // namespace tw::controls
