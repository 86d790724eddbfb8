/*
 * Builds one MapiMessage from a TFcSendMessage's lists and passes it through a TFcMapiProvider,
 * and every positive result code becomes an exception through RaiseMapiError. Send logs on when no
 * session is held and resolves each recipient through the provider. It copies the results into its
 * own descriptors, then calls SendMail, and a scope guard frees the resolved descriptors however
 * Send leaves. Logon, Logoff and Send share session_, where 0 means none.
 */
#include "controls/mail/fcsendmessage.h"

#include <QDir>
#include <QFileInfo>

namespace tw::controls {

QString MapiErrorName(int code)
{
    // Indexed by result code. Null entries and codes past the end read as "Unknown Error": 14
    // gives "Unknown Recipient", while 7 and 30 give "Unknown Error".
    static const char* const names[] = {
        nullptr,
        nullptr,
        "General Failure",
        "Login Failure",
        "Disk Full",
        "Insufficient Memory",
        "Access Denied",
        nullptr,
        "Too Many Sessions",
        "Too Many Files",
        "Too Many Recipients",
        "Attachment Not Found",
        "Attachment Open Failure",
        "Attachment Write Failure",
        "Unknown Recipient",
        "Bad Recipient Type",
        "No Messages",
        "Invalid Message",
        "Text Too Large",
        "Invalid Session",
        "Type Not Supported",
        "Ambiguous Recipient",
        "Message In Use",
        "Network Failure",
        "Invalid Edit Fields",
        "Invalid Recipients",
        "Feature Not Supported",
    };
    if (code < 0 || code >= int(std::size(names)) || !names[code])
        return QStringLiteral("Unknown Error");
    return QString::fromLatin1(names[code]);
}

void RaiseMapiError(int code)
{
    // Code 1 is a user cancel, so it raises the silent abort instead of an error message.
    if (code == MAPI_USER_ABORT)
        throw EMapiUserAbort();
    // Example: code 14 gives "MAPI: Unknown Recipient. ErrorCode = 14".
    QString text = QString::fromLatin1(sMapiErrorFormat);
    text.replace(QLatin1String("%s"), MapiErrorName(code));
    text.replace(QLatin1String("%d"), QString::number(code));
    throw EMapiError(text, code);
}

namespace {

// Shows the hourglass while it lives.
class BusyCursor {
public:
    // When set, the hook runs with true here and with false in the destructor, so an exception out
    // of Send still takes the hourglass away.
    explicit BusyCursor(const std::function<void(bool)>& hook) : hook_(hook)
    {
        if (hook_)
            hook_(true);
    }
    ~BusyCursor()
    {
        if (hook_)
            hook_(false);
    }

private:
    const std::function<void(bool)>& hook_;
};

// Frees what the provider resolved, whatever way Send leaves.
class ResolvedRecipients {
public:
    explicit ResolvedRecipients(TFcMapiProvider& provider) : provider_(provider) {}
    // Each descriptor goes back to the provider that made it; a throw partway through Send still
    // frees those resolved so far.
    ~ResolvedRecipients()
    {
        for (MapiRecipDesc* r : resolved_)
            provider_.FreeBuffer(r);
    }
    void Add(MapiRecipDesc* r) { resolved_.push_back(r); }

private:
    TFcMapiProvider& provider_;
    std::vector<MapiRecipDesc*> resolved_;
};

}  // namespace

void TFcSendMessage::Logon()
{
    // The two flag sets differ only in whether a profile name was given.
    const std::uint32_t flags = ProfileName.isEmpty() ? 0x49 : 0x09;
    MapiSession session = 0;
    const int result = provider_.Logon(0, ProfileName, Password, flags, 0, session);
    // Only results above 0 are failures, and session_ is stored only after a call that did not
    // fail.
    if (result > 0)
        RaiseMapiError(result);
    session_ = session;
}

void TFcSendMessage::Logoff()
{
    // With no session there is nothing to do, so repeated calls are harmless.
    if (session_ == 0)
        return;
    const int result = provider_.Logoff(session_, 0, 0, 0);
    if (result > 0)
        RaiseMapiError(result);
    // Cleared only after a successful logoff; on failure the session is kept and the exception
    // propagates.
    session_ = 0;
}

void TFcSendMessage::ClearLists()
{
    attachments_.clear();
    to_.clear();
    cc_.clear();
    bcc_.clear();
    message_.clear();
    // The lists are emptied before the check, so they are cleared even when it throws.
    const int result = provider_.Available();
    if (result > 0)
        RaiseMapiError(result);
}

void TFcSendMessage::Send()
{
    // Created first so that the hourglass also covers the logon.
    BusyCursor busy(Hourglass);
    if (session_ == 0)
        Logon();

    MapiMessage message;
    // The memo's lines overwrite the stored text, so a later send without a memo reuses them.
    if (MessageMemo)
        message_ = MessageMemo();
    // Every line, the last included, ends in CR LF, and an empty list gives empty text.
    for (const QString& line : message_)
        message.NoteText += line + QStringLiteral("\r\n");
    message.Subject = SubjectEdit ? SubjectEdit() : Subject;

    // Recipients: "to", then "cc", then "bcc".
    const qsizetype recipCount = to_.size() + cc_.size() + bcc_.size();
    // Both limits are checked before any name is resolved, so a refusal allocates nothing.
    if (recipCount > kMaxEntries)
        RaiseMapiError(MAPI_E_TOO_MANY_RECIPIENTS);
    if (attachments_.size() > kMaxEntries)
        RaiseMapiError(MAPI_E_TOO_MANY_FILES);
    ResolvedRecipients resolved(provider_);
    // One flat index walks to_, then cc_, then bcc_. Example: with 2 to, 1 cc and 1 bcc, i=2 is
    // cc_[0] and i=3 is bcc_[0].
    std::vector<MapiRecipDesc> recips(static_cast<size_t>(recipCount));
    const std::uint32_t resolveFlags = Review ? 0x09 : 0x01;
    for (qsizetype i = 0; i < recipCount; ++i) {
        const QString* name;
        std::uint32_t recipClass;
        if (i < to_.size()) {
            name = &to_[i];
            recipClass = MAPI_TO;
        } else if (i < to_.size() + cc_.size()) {
            name = &cc_[i - to_.size()];
            recipClass = MAPI_CC;
        } else {
            name = &bcc_[i - to_.size() - cc_.size()];
            recipClass = MAPI_BCC;
        }
        // A name longer than kMaxNameLength is refused before it reaches the provider.
        if (name->size() > kMaxNameLength)
            RaiseMapiError(MAPI_E_INVALID_RECIPS);
        MapiRecipDesc* found = nullptr;
        const int result = provider_.ResolveName(session_, 0, *name, resolveFlags, 0, found);
        if (result > 0)
            RaiseMapiError(result);
        // A success result that gives no descriptor still fails.
        if (!found)
            RaiseMapiError(MAPI_E_FAILURE);
        // Registered before its fields are copied, so it is freed even when a later name fails.
        resolved.Add(found);
        MapiRecipDesc& r = recips[static_cast<size_t>(i)];
        r.Reserved = found->Reserved;
        r.Name = found->Name;
        r.Address = found->Address;
        r.EntryId = found->EntryId;
        // The class comes from the list the name was in, not from the provider's descriptor.
        r.RecipClass = recipClass;
    }
    message.RecipCount = static_cast<std::uint32_t>(recipCount);
    // An empty list passes null rather than an empty vector's data.
    message.Recips = recipCount > 0 ? recips.data() : nullptr;

    // Attachments by their full paths, not placed in the text.
    std::vector<MapiFileDesc> files(static_cast<size_t>(attachments_.size()));
    for (qsizetype i = 0; i < attachments_.size(); ++i) {
        MapiFileDesc& f = files[static_cast<size_t>(i)];
        // Relative paths are resolved against the current directory and cleaned, so the length
        // limit applies to the full path.
        f.PathName = QDir::cleanPath(QFileInfo(attachments_[i]).absoluteFilePath());
        if (f.PathName.size() > kMaxNameLength)
            RaiseMapiError(MAPI_E_ATTACHMENT_OPEN_FAILURE);
        f.Position = 0xFFFFFFFF;
    }
    message.FileCount = static_cast<std::uint32_t>(files.size());
    message.Files = files.empty() ? nullptr : files.data();

    // When there is no To recipient, the review flags are used even if Review is false.
    const std::uint32_t sendFlags = Review || to_.isEmpty() ? 0x09 : 0x01;
    const int result = provider_.SendMail(session_, UiParam, message, sendFlags, 0);
    if (result > 0)
        RaiseMapiError(result);
}

}  // namespace tw::controls
