/*
 * Sends mail over SMTP or SMTPS through libcurl, loaded from the system's shared library at run
 * time. Curl() binds curl's functions once and starts curl's global state. Each Connect or Send
 * builds a Transfer that owns one easy handle, its MIME body, its lists and the byte arrays passed
 * to curl, and frees them all when the Transfer goes out of scope. Attach must come before Connect
 * or Send, and Connect stores the host and sender that Send uses. SetPort and SetAuthentication
 * shape the URL and login that Prepare applies to every transfer. Each failure is kept as text
 * under a negative code from Fail, which ErrorText looks up later.
 */
#include "platform/mail/curlsmtpengine.h"

#include <curl/curl.h>

#include <QDateTime>
#include <QFileInfo>

#include <memory>
#include <string>

#include "platform/mail/mailtexts.h"
#include "platform/sharedlib/sharedlibrary.h"

namespace tw::mail {

namespace {

// libcurl's functions, bound when the first mail goes out: the library and
// the thirty it pulls in stay out of a run that sends none.
struct CurlApi {
    // Each pointer takes the type of curl's own declaration, so a call through it is checked as a
    // call to the header's function would be.
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_mime_init) mime_init = nullptr;
    decltype(&::curl_mime_addpart) mime_addpart = nullptr;
    decltype(&::curl_mime_data) mime_data = nullptr;
    decltype(&::curl_mime_type) mime_type = nullptr;
    decltype(&::curl_mime_encoder) mime_encoder = nullptr;
    decltype(&::curl_mime_filedata) mime_filedata = nullptr;
    decltype(&::curl_mime_filename) mime_filename = nullptr;
    decltype(&::curl_mime_free) mime_free = nullptr;
    // True only when every function is bound; when false, error holds the loader's text for
    // EngineFailure.
    bool ok = false;
    std::string error;
};

const CurlApi& Curl()
{
    // The lambda runs once, on the first call, and a failed bind is never tried again: once no
    // library was found, every later mail reports it.
    static const CurlApi api = [] {
        // Static, so the library object lives as long as the bound pointers in api that come from
        // it.
        static sharedlib::SharedLibrary library({"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"});
        CurlApi a;
        // The && chain stops at the first name that fails to bind, leaving the later pointers null
        // and ok false.
        a.ok = library.Bind(a.global_init, "curl_global_init") && library.Bind(a.easy_init, "curl_easy_init")
            && library.Bind(a.easy_setopt, "curl_easy_setopt") && library.Bind(a.easy_perform, "curl_easy_perform")
            && library.Bind(a.easy_getinfo, "curl_easy_getinfo")
            && library.Bind(a.easy_strerror, "curl_easy_strerror")
            && library.Bind(a.easy_cleanup, "curl_easy_cleanup") && library.Bind(a.slist_append, "curl_slist_append")
            && library.Bind(a.slist_free_all, "curl_slist_free_all") && library.Bind(a.mime_init, "curl_mime_init")
            && library.Bind(a.mime_addpart, "curl_mime_addpart") && library.Bind(a.mime_data, "curl_mime_data")
            && library.Bind(a.mime_type, "curl_mime_type") && library.Bind(a.mime_encoder, "curl_mime_encoder")
            && library.Bind(a.mime_filedata, "curl_mime_filedata")
            && library.Bind(a.mime_filename, "curl_mime_filename") && library.Bind(a.mime_free, "curl_mime_free");
        // curl_global_init runs once here, before any easy handle exists.
        if (a.ok)
            a.global_init(CURL_GLOBAL_DEFAULT);
        else
            a.error = library.Error();
        return a;
    }();
    return api;
}

// Any list exists only after Append has called Curl(), so the free function is bound by the time a
// list is freed.
struct SlistDeleter {
    void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// curl_slist_append returns the list's head, which is a new node when the list was empty. On
// failure it returns null and leaves the old list whole, so the text is dropped and nothing leaks.
void Append(Slist& list, const QByteArray& text)
{
    curl_slist* grown = Curl().slist_append(list.get(), text.constData());
    if (grown) {
        (void)list.release();
        list.reset(grown);
    }
}

// Caps an error text at kErrorTextLimit characters before it is kept.
QString Limited(const QString& text)
{
    return text.left(kErrorTextLimit);
}

// Error text for a library that would not load or bind, with the loader's reason when it gave one.
QString EngineFailure()
{
    const std::string& why = Curl().error;
    return why.empty() ? QStringLiteral("Mail engine could not start")
                       : QStringLiteral("Mail engine could not start: ") + QString::fromStdString(why);
}

}  // namespace

// Owns one easy handle and everything handed to it: the recipient and header lists, the MIME body
// and the byte arrays whose pointers went to curl. All of them stay valid until easy_perform
// returns and are freed together.
struct CurlSmtpEngine::Transfer {
    CURL* curl = nullptr;
    curl_mime* mime = nullptr;
    Slist recipients, headers;
    // curl writes its detailed message here on failure. It starts zeroed, so an empty first byte
    // means curl wrote nothing.
    char error[CURL_ERROR_SIZE] = {};
    QByteArray lastReply;  // the server's last refusal
    QByteArray url, user, password, caFile, from;

    // The member lists are destroyed after this body runs, so they go only once the handle is
    // cleaned up.
    ~Transfer()
    {
        if (mime)
            Curl().mime_free(mime);
        if (curl)
            Curl().easy_cleanup(curl);
    }

    // Debug callback, called only because Prepare turns on CURLOPT_VERBOSE. It sees each line the
    // server sends and keeps the last one starting with 4 or 5, the SMTP refusal classes, such as
    // a "550" line. Returning 0 lets the transfer go on.
    static int Trace(CURL*, curl_infotype type, char* data, size_t size, void* self)
    {
        if (type == CURLINFO_HEADER_IN) {
            QByteArray line(data, static_cast<qsizetype>(size));
            line = line.trimmed();
            // The goodbye after a refusal must not hide the refusal.
            if (line.startsWith('4') || line.startsWith('5'))
                static_cast<Transfer*>(self)->lastReply = line;
        }
        return 0;
    }
    // Takes every byte and keeps none, so no server output reaches standard output; returning less
    // than size * count would abort the transfer.
    static size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

    // The reply the server refused with when it refused, else curl's own words.
    QString Failure(CURLcode code) const
    {
        // A rejected recipient gives a response of 550 and a kept "550 ..." line, so the server's
        // own words are returned. A timeout leaves no 4xx or 5xx response, so the error buffer is
        // used, or else curl's generic text for code.
        long response = 0;
        Curl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response);
        if (response >= 400 && !lastReply.isEmpty())
            return QString::fromUtf8(lastReply);
        if (error[0])
            return QString::fromUtf8(error);
        return QString::fromUtf8(Curl().easy_strerror(code));
    }
};

CurlSmtpEngine::CurlSmtpEngine() = default;
CurlSmtpEngine::~CurlSmtpEngine() = default;

// Only marks the engine usable; the library is first loaded by Prepare.
int CurlSmtpEngine::Attach()
{
    attached_ = true;
    return 0;
}

// The login is only kept here; Prepare applies it to each transfer, so a wrong password shows at
// Connect's NOOP.
int CurlSmtpEngine::SetAuthentication(const QString& user, const QString& password)
{
    authenticate_ = true;
    user_ = user;
    password_ = password;
    return 0;
}

int CurlSmtpEngine::SetPort(int port)
{
    // A port outside 1..65535, such as 0 or 70000, is refused and the previous port stays.
    if (port <= 0 || port > 65535)
        return Fail(QStringLiteral("Invalid SMTP port %1").arg(port));
    port_ = port;
    return 0;
}

int CurlSmtpEngine::Fail(const QString& text)
{
    // Each failure takes the current nextError_ and lowers it, so every code is unique and each
    // newer code is smaller.
    const int code = nextError_--;
    errors_[code] = Limited(text);
    // Only the last few texts can still be asked for.
    while (errors_.size() > 16)
        errors_.erase(std::prev(errors_.end()));
    return code;
}

QString CurlSmtpEngine::ErrorText(int code)
{
    auto it = errors_.find(code);
    // A code that was pushed out of errors_, or never issued, gets a generic text with its number.
    return it == errors_.end() ? QStringLiteral("Unknown error %1").arg(code) : it->second;
}

// Returns to the state before Attach, with port 25; limits_, caFile_ and the kept error texts are
// left as they are.
int CurlSmtpEngine::Release()
{
    attached_ = false;
    host_.clear();
    sender_.clear();
    authenticate_ = false;
    user_.clear();
    password_.clear();
    port_ = 25;
    return 0;
}

QString CurlSmtpEngine::Url() const
{
    // Port 465 means TLS from the first byte (smtps); any other port uses smtp, with STARTTLS
    // tried in Prepare.
    const QString scheme = port_ == 465 ? QStringLiteral("smtps") : QStringLiteral("smtp");
    QString host = host_.trimmed();
    if (host.contains(u':') && !host.startsWith(u'['))
        host = u'[' + host + u']';
    // The path is the name given in EHLO.
    return QStringLiteral("%1://%2:%3/localhost").arg(scheme, host).arg(port_);
}

// Returns -1 when the library is unusable or no handle can be made, and callers turn both into
// EngineFailure's text. The strings are stored in t's members, so their data stays valid until
// easy_perform returns.
int CurlSmtpEngine::Prepare(Transfer& t) const
{
    if (!Curl().ok)
        return -1;
    t.curl = Curl().easy_init();
    if (!t.curl)
        return -1;
    t.url = Url().toUtf8();
    Curl().easy_setopt(t.curl, CURLOPT_URL, t.url.constData());
    Curl().easy_setopt(t.curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    Curl().easy_setopt(t.curl, CURLOPT_ERRORBUFFER, t.error);
    Curl().easy_setopt(t.curl, CURLOPT_NOSIGNAL, 1L);
    // limits_ bounds the connect and the whole transfer. A stall below 1 byte a second for
    // StallSeconds, or a server reply slower than that, aborts the transfer.
    Curl().easy_setopt(t.curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits_.ConnectSeconds));
    Curl().easy_setopt(t.curl, CURLOPT_TIMEOUT, static_cast<long>(limits_.TotalSeconds));
    Curl().easy_setopt(t.curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().easy_setopt(t.curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits_.StallSeconds));
    Curl().easy_setopt(t.curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(limits_.StallSeconds));
    // Off port 465, STARTTLS is tried, and the session goes on in plain text when the server does
    // not offer it.
    if (port_ != 465)
        Curl().easy_setopt(t.curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    // An empty caFile_ leaves curl's default CA store in use.
    if (!caFile_.isEmpty()) {
        t.caFile = caFile_.toLocal8Bit();
        Curl().easy_setopt(t.curl, CURLOPT_CAINFO, t.caFile.constData());
    }
    if (authenticate_) {
        t.user = user_.toUtf8();
        t.password = password_.toUtf8();
        Curl().easy_setopt(t.curl, CURLOPT_USERNAME, t.user.constData());
        Curl().easy_setopt(t.curl, CURLOPT_PASSWORD, t.password.constData());
    }
    // With a debug function set, verbose output goes to Trace instead of standard error; this is
    // how lastReply gets filled.
    Curl().easy_setopt(t.curl, CURLOPT_DEBUGFUNCTION, &Transfer::Trace);
    Curl().easy_setopt(t.curl, CURLOPT_DEBUGDATA, &t);
    Curl().easy_setopt(t.curl, CURLOPT_VERBOSE, 1L);
    Curl().easy_setopt(t.curl, CURLOPT_WRITEFUNCTION, &Transfer::Discard);
    return 0;
}

int CurlSmtpEngine::Connect(const QString& host, const QString& sender, const QString& /*replyTo*/)
{
    if (!attached_)
        return Fail(QStringLiteral("Mail engine not attached"));
    // Host and sender are stored before the checks, so Send sees them even when this call fails.
    host_ = host.trimmed();
    sender_ = sender;
    if (host_.isEmpty())
        return Fail(QStringLiteral("No SMTP server name in the e-mail settings"));
    Transfer t;
    if (Prepare(t) < 0)
        return Fail(EngineFailure());
    // A harmless command after the greeting, STARTTLS and the login proves
    // that all three work.
    Curl().easy_setopt(t.curl, CURLOPT_CUSTOMREQUEST, "NOOP");
    const CURLcode rc = Curl().easy_perform(t.curl);
    if (rc != CURLE_OK)
        return Fail(t.Failure(rc));
    return 0;
}

int CurlSmtpEngine::Send(const QString& to, const QString& cc, const QString& bcc, const QString& subject,
                         const QString& message, const QString& attachment)
{
    // Everything is checked before curl is touched: the sender (the first address in sender_),
    // every To, Cc and Bcc address, and that the attachment is a file. The first problem found is
    // returned as a code.
    if (!attached_)
        return Fail(QStringLiteral("Mail engine not attached"));
    if (host_.isEmpty())
        return Fail(QStringLiteral("No SMTP server name in the e-mail settings"));
    const QString from = RecipientAddresses(sender_).value(0);
    const AddressCheck sender = CheckAddress(from);
    if (!sender.Ok())
        return Fail(QStringLiteral("Sender: ") + sender.Error);
    QStringList toList = RecipientAddresses(to), ccList = RecipientAddresses(cc);
    // Bcc addresses go only into the envelope (MAIL_RCPT) and never into a header.
    QStringList all = toList + ccList + RecipientAddresses(bcc);
    if (all.isEmpty())
        return Fail(QStringLiteral("No mailing address"));
    for (const QString& a : all) {
        const AddressCheck check = CheckAddress(a);
        if (!check.Ok())
            return Fail(check.Error);
    }
    if (!attachment.isEmpty() && !QFileInfo(attachment).isFile())
        return Fail(QStringLiteral("Attachment not found: ") + attachment);

    Transfer t;
    if (Prepare(t) < 0)
        return Fail(EngineFailure());
    // MAIL FROM takes the sender's address in angle brackets.
    t.from = "<" + sender.Address.toUtf8() + ">";
    Curl().easy_setopt(t.curl, CURLOPT_MAIL_FROM, t.from.constData());
    for (const QString& a : all)
        Append(t.recipients, "<" + a.toUtf8() + ">");
    Curl().easy_setopt(t.curl, CURLOPT_MAIL_RCPT, t.recipients.get());

    Append(t.headers, "Date: " + MailDateText(QDateTime::currentDateTimeUtc()));
    Append(t.headers, "From: <" + sender.Address.toUtf8() + ">");
    Append(t.headers, "To: " + ("<" + toList.join(QStringLiteral(">, <")) + ">").toUtf8());
    if (!ccList.isEmpty())
        Append(t.headers, "Cc: " + ("<" + ccList.join(QStringLiteral(">, <")) + ">").toUtf8());
    Append(t.headers, "Subject: " + EncodedHeaderText(subject));
    // With MIMEPOST on an SMTP transfer, curl sends these entries as the message's own headers.
    Curl().easy_setopt(t.curl, CURLOPT_HTTPHEADER, t.headers.get());

    // The body is a text part in UTF-8 with quoted-printable encoding. When an attachment is
    // given, it becomes a second part that curl reads from the file and sends as base64 with the
    // type application/pdf.
    t.mime = Curl().mime_init(t.curl);
    const QByteArray body = CrlfText(message);
    curl_mimepart* text = Curl().mime_addpart(t.mime);
    Curl().mime_data(text, body.constData(), static_cast<size_t>(body.size()));
    Curl().mime_type(text, "text/plain; charset=UTF-8");
    Curl().mime_encoder(text, "quoted-printable");
    if (!attachment.isEmpty()) {
        curl_mimepart* file = Curl().mime_addpart(t.mime);
        const QByteArray path = attachment.toLocal8Bit();
        const QByteArray name = QFileInfo(attachment).fileName().toUtf8();
        Curl().mime_filedata(file, path.constData());
        Curl().mime_filename(file, name.constData());
        Curl().mime_type(file, "application/pdf");
        Curl().mime_encoder(file, "base64");
    }
    Curl().easy_setopt(t.curl, CURLOPT_MIMEPOST, t.mime);

    // On failure the kept text is the server's refusal, curl's message, or curl's text for the
    // code, in that order of choice.
    const CURLcode rc = Curl().easy_perform(t.curl);
    if (rc != CURLE_OK)
        return Fail(t.Failure(rc));
    return 0;
}

}  // namespace tw::mail
