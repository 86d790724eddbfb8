#pragma once
// TFcSendMessage hands a message to the user's mail client: recipients in
// three classes (to, cc, bcc), a subject, the body text and file
// attachments, optionally shown to the user for review before sending.
//
//   TFcDesktopMailProvider desktop;
//   TFcSendMessage sender(desktop);
//   sender.Review = false;
//   sender.SetToRecipients({QStringLiteral("ann@example.com")});
//   sender.Subject = QStringLiteral("Schedule");
//   sender.Send();              // EMapiError or EMapiUserAbort on failure
//   sender.ClearLists();
//
// The sender speaks to the mail client through TFcMapiProvider, the five
// calls of the simple mail interface (log on, log off, resolve a name, send,
// free what a call returned). It logs on at the first Send and keeps the
// session until Logoff. Failures come back as EMapiError "MAPI: <name>.
// ErrorCode = <code>", or as the silent EMapiUserAbort when the user
// cancelled.
//
// Names and expanded attachment paths of 256 characters or more are refused
// (code 25 for a recipient, 12 for an attachment), as are more than 2,730
// recipients (10) or attachments (9).

#include "controls/foundation/fcreginifile.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace tw::controls {

class EMapiError : public EFcError {
public:
    EMapiError(const QString& text, int code) : EFcError(text.toStdString()), ErrorCode(code), text_(text) {}
    const QString& Text() const { return text_; }
    int ErrorCode;

private:
    QString text_;
};

// An abort the application shows no message for.
class EAbort : public EFcError {
public:
    using EFcError::EFcError;
};

class EMapiUserAbort : public EAbort {
public:
    EMapiUserAbort() : EAbort("User Abort") {}
};

inline constexpr const char* sMapiErrorFormat = "MAPI: %s. ErrorCode = %d";
// The name of a result code, "Unknown Error" for codes without one.
QString MapiErrorName(int code);
// The exception for a result code (EMapiUserAbort for 1).
[[noreturn]] void RaiseMapiError(int code);

using MapiSession = std::uintptr_t;

enum : std::uint32_t {
    MAPI_ORIG = 0,
    MAPI_TO = 1,
    MAPI_CC = 2,
    MAPI_BCC = 3,
};

enum : std::uint32_t {
    MAPI_LOGON_UI = 0x01,
    MAPI_NEW_SESSION = 0x02,
    MAPI_DIALOG = 0x08,
    MAPI_FORCE_DOWNLOAD = 0x1000,
    MAPI_PASSWORD_UI = 0x20000,
};

enum : int {
    SUCCESS_SUCCESS = 0,
    MAPI_USER_ABORT = 1,
    MAPI_E_FAILURE = 2,
    MAPI_E_ATTACHMENT_NOT_FOUND = 11,
    MAPI_E_ATTACHMENT_OPEN_FAILURE = 12,
    MAPI_E_UNKNOWN_RECIPIENT = 14,
    MAPI_E_TOO_MANY_FILES = 9,
    MAPI_E_TOO_MANY_RECIPIENTS = 10,
    MAPI_E_INVALID_RECIPS = 25,
};

struct MapiRecipDesc {
    std::uint32_t Reserved = 0;
    std::uint32_t RecipClass = MAPI_ORIG;
    QString Name;
    QString Address;
    QByteArray EntryId;
};

struct MapiFileDesc {
    std::uint32_t Reserved = 0;
    std::uint32_t Flags = 0;
    // 0xFFFFFFFF: not placed in the text.
    std::uint32_t Position = 0;
    QString PathName;
    QString FileName;
};

struct MapiMessage {
    QString Subject;
    QString NoteText;
    std::uint32_t RecipCount = 0;
    const MapiRecipDesc* Recips = nullptr;
    std::uint32_t FileCount = 0;
    const MapiFileDesc* Files = nullptr;
};

// The five calls; each returns 0 for success or a result code.
class TFcMapiProvider {
public:
    virtual ~TFcMapiProvider() = default;
    virtual int Logon(std::uintptr_t uiParam, const QString& profile, const QString& password,
                      std::uint32_t flags, std::uint32_t reserved, MapiSession& session) = 0;
    virtual int Logoff(MapiSession session, std::uintptr_t uiParam, std::uint32_t flags,
                       std::uint32_t reserved) = 0;
    // On success recip points to a descriptor the caller frees with FreeBuffer.
    virtual int ResolveName(MapiSession session, std::uintptr_t uiParam, const QString& name,
                            std::uint32_t flags, std::uint32_t reserved, MapiRecipDesc*& recip) = 0;
    virtual int SendMail(MapiSession session, std::uintptr_t uiParam, const MapiMessage& message,
                         std::uint32_t flags, std::uint32_t reserved) = 0;
    virtual int FreeBuffer(MapiRecipDesc* memory) = 0;
    // Whether the client can be reached at all; 0 when it can.
    virtual int Available() const { return SUCCESS_SUCCESS; }
};

class TFcSendMessage {
public:
    static constexpr int kMaxEntries = 2730;
    static constexpr int kMaxNameLength = 255;

    explicit TFcSendMessage(TFcMapiProvider& provider) : provider_(provider) {}
    // Does not log off.
    ~TFcSendMessage() = default;
    TFcSendMessage(const TFcSendMessage&) = delete;
    TFcSendMessage& operator=(const TFcSendMessage&) = delete;

    void Send();
    // Empties the attachments, the three recipient lists and the message
    // text, in that order; raises EMapiError when the mail client cannot be
    // reached.
    void ClearLists();
    void Logon();
    void Logoff();
    bool LoggedOn() const { return session_ != 0; }

    const QStringList& ToRecipients() const { return to_; }
    void SetToRecipients(const QStringList& value) { to_ = value; }
    const QStringList& CcRecipients() const { return cc_; }
    void SetCcRecipients(const QStringList& value) { cc_ = value; }
    const QStringList& BccRecipients() const { return bcc_; }
    void SetBccRecipients(const QStringList& value) { bcc_ = value; }
    const QStringList& Attachments() const { return attachments_; }
    void SetAttachments(const QStringList& value) { attachments_ = value; }
    const QStringList& MessageText() const { return message_; }
    void SetMailMessage(const QStringList& value) { message_ = value; }

    QString Subject;
    QString ProfileName;
    QString Password;
    bool Review = true;
    // When set, the memo's lines replace the message text at sending, and the
    // edit's text is the subject.
    std::function<QStringList()> MessageMemo;
    std::function<QString()> SubjectEdit;
    // The window the client's own windows belong to.
    std::uintptr_t UiParam = 0;
    // Shows (true) and takes away (false) the hourglass around Send.
    std::function<void(bool busy)> Hourglass;

private:
    TFcMapiProvider& provider_;
    MapiSession session_ = 0;
    QStringList to_, cc_, bcc_, attachments_, message_;
};

}  // namespace tw::controls
