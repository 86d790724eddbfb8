// The mail sender against a provider that records every call: flags,
// recipient classes and order, attachment paths, freeing on every path, the
// session, the hourglass and every error's name.
#include "controls/mail/fcsendmessage.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace tw::controls {
namespace {

// Answers each call with the result set for it (0 unless told otherwise) and
// writes it down.
class RecordingProvider : public TFcMapiProvider {
public:
    // A successful logon hands out session 77, which the later log lines then show.
    int Logon(std::uintptr_t uiParam, const QString& profile, const QString& password, std::uint32_t flags,
              std::uint32_t, MapiSession& session) override
    {
        Log("logon " + std::to_string(uiParam) + " " + profile.toStdString() + "/" + password.toStdString()
            + " " + Hex(flags));
        if (logonResult == 0)
            session = 77;
        return logonResult;
    }
    int Logoff(MapiSession session, std::uintptr_t, std::uint32_t, std::uint32_t) override
    {
        Log("logoff " + std::to_string(session));
        return logoffResult;
    }
    int ResolveName(MapiSession session, std::uintptr_t, const QString& name, std::uint32_t flags,
                    std::uint32_t, MapiRecipDesc*& recip) override
    {
        Log("resolve " + name.toStdString() + " " + Hex(flags) + " in " + std::to_string(session));
        // A nonzero result set for a name is returned without allocating. Otherwise a new
        // descriptor gets the upper-cased name, an SMTP: address and the name's bytes as EntryId,
        // and is tracked in live until FreeBuffer.
        if (const auto it = resolveResults.find(name.toStdString());
            it != resolveResults.end() && it->second != 0)
            return it->second;
        recip = new MapiRecipDesc;
        recip->Name = name.toUpper();
        recip->Address = QStringLiteral("SMTP:") + name;
        recip->EntryId = name.toUtf8();
        recip->Reserved = 5;
        live.insert(recip);
        return 0;
    }
    int SendMail(MapiSession session, std::uintptr_t uiParam, const MapiMessage& message, std::uint32_t flags,
                 std::uint32_t) override
    {
        Log("send " + Hex(flags) + " in " + std::to_string(session) + " ui " + std::to_string(uiParam));
        // The message, recipients and files are copied into members so tests can read them after
        // Send returns. liveAtSend records how many descriptors were still unfreed at send time.
        sent = message;
        sentRecips.assign(message.Recips, message.Recips + message.RecipCount);
        sentFiles.assign(message.Files, message.Files + message.FileCount);
        liveAtSend = live.size();
        return sendResult;
    }
    int FreeBuffer(MapiRecipDesc* memory) override
    {
        Log("free " + memory->EntryId.toStdString());
        // erase must remove exactly one entry, so a second free, or freeing a pointer never handed
        // out, fails the test.
        EXPECT_EQ(live.erase(memory), 1u) << "freed twice or never given out";
        delete memory;
        return 0;
    }
    int Available() const override { return available; }

    // Formats flags with at least two upper-case hex digits, for example 0x49.
    static std::string Hex(std::uint32_t v)
    {
        char text[16];
        std::snprintf(text, sizeof text, "0x%02X", v);
        return text;
    }
    void Log(const std::string& s) { calls.push_back(s); }

    std::vector<std::string> calls;
    int logonResult = 0, logoffResult = 0, sendResult = 0, available = 0;
    std::map<std::string, int> resolveResults;
    std::set<MapiRecipDesc*> live;
    MapiMessage sent;
    std::vector<MapiRecipDesc> sentRecips;
    std::vector<MapiFileDesc> sentFiles;
    size_t liveAtSend = 0;
};

// The destructor checks after each test that no resolved descriptor is left unfreed. Hourglass
// appends each busy change to cursor.
struct SendMessageTest : ::testing::Test {
    RecordingProvider provider;
    TFcSendMessage sender{provider};
    std::vector<bool> cursor;
    SendMessageTest()
    {
        sender.Hourglass = [this](bool busy) { cursor.push_back(busy); };
    }
    ~SendMessageTest() override { EXPECT_TRUE(provider.live.empty()) << "resolved descriptors left unfreed"; }
};

TEST_F(SendMessageTest, RecipientsAreResolvedInClassOrderAndCopiedWithTheirClass)
{
    sender.SetToRecipients({"ann", "bob"});
    sender.SetCcRecipients({"cat"});
    sender.SetBccRecipients({"dan"});
    sender.SetMailMessage({"Hello", "", "Bye"});
    sender.Subject = QStringLiteral("Plan");
    sender.UiParam = 9;
    sender.Send();
    // One logon comes first, then one resolve per name in To, Cc and Bcc order, then the send. The
    // frees follow in the same order, so all four descriptors are still held when the message goes
    // out.
    EXPECT_EQ(
        provider.calls,
        (std::vector<std::string>{"logon 0 / 0x49", "resolve ann 0x09 in 77", "resolve bob 0x09 in 77",
                                  "resolve cat 0x09 in 77", "resolve dan 0x09 in 77", "send 0x09 in 77 ui 9",
                                  "free ann", "free bob", "free cat", "free dan"}));
    ASSERT_EQ(provider.sentRecips.size(), 4u);
    // Each copied descriptor carries the class of the list it came from, along with the name,
    // address, EntryId and Reserved that the provider set.
    const std::uint32_t classes[] = {MAPI_TO, MAPI_TO, MAPI_CC, MAPI_BCC};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(provider.sentRecips[i].RecipClass, classes[i]) << i;
    EXPECT_EQ(provider.sentRecips[2].Name, QStringLiteral("CAT"));
    EXPECT_EQ(provider.sentRecips[2].Address, QStringLiteral("SMTP:cat"));
    EXPECT_EQ(provider.sentRecips[2].EntryId, QByteArray("cat"));
    EXPECT_EQ(provider.sentRecips[2].Reserved, 5u);
    // Each message line ends in CRLF, so {Hello, "", Bye} gives Hello, CRLF, CRLF, Bye, CRLF.
    EXPECT_EQ(provider.sent.NoteText, QStringLiteral("Hello\r\n\r\nBye\r\n"));
    EXPECT_EQ(provider.sent.Subject, QStringLiteral("Plan"));
    EXPECT_EQ(provider.liveAtSend, 4u);
    // The hourglass goes on once and off once around the whole send.
    EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
    // The lists stay; ClearLists empties them.
    EXPECT_EQ(sender.ToRecipients().size(), 2);
    sender.SetAttachments({"a"});
    sender.ClearLists();
    EXPECT_TRUE(sender.ToRecipients().isEmpty() && sender.CcRecipients().isEmpty()
                && sender.BccRecipients().isEmpty() && sender.Attachments().isEmpty()
                && sender.MessageText().isEmpty());
}

TEST_F(SendMessageTest, FlagsFollowReviewProfileAndTheToList)
{
    struct Case {
        const char* what;
        bool review;
        QString profile;
        QStringList to, cc;
        const char* logon;
        const char* resolve;  // flags of the first resolve, "" when none
        const char* send;
    };
    // Read off the table: logon flags are 0x49 without a profile and 0x09 with one. Resolve gets
    // 0x09 with review and 0x01 without. Send gets 0x09 with review or with an empty To list, and
    // 0x01 otherwise.
    const Case cases[] = {
        {"review, no profile", true, {}, {"a"}, {}, "0x49", "0x09", "0x09"},
        {"no review, profile", false, "Work", {"a"}, {}, "0x09", "0x01", "0x01"},
        {"no review, empty to list", false, {}, {}, {"c"}, "0x49", "0x01", "0x09"},
        {"nothing at all", false, {}, {}, {}, "0x49", "", "0x09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses its own provider and sender, so the session and the log start empty.
        RecordingProvider p;
        TFcSendMessage s(p);
        s.Review = c.review;
        s.ProfileName = c.profile;
        s.Password = QStringLiteral("pw");
        s.SetToRecipients(c.to);
        s.SetCcRecipients(c.cc);
        s.Send();
        EXPECT_EQ(p.calls.front(), "logon 0 " + c.profile.toStdString() + "/pw " + c.logon);
        if (*c.resolve)
            EXPECT_EQ(p.calls[1].substr(0, 14),
                      std::string("resolve ") + (c.to.isEmpty() ? "c" : "a") + " " + c.resolve);
        const auto send = std::find_if(p.calls.begin(), p.calls.end(),
                                       [](const std::string& s) { return s.rfind("send", 0) == 0; });
        ASSERT_NE(send, p.calls.end());
        // The four characters after "send " are the flags.
        EXPECT_EQ(send->substr(5, 4), c.send);
    }
}

TEST_F(SendMessageTest, NoRecipientsAndNoAttachmentsPassNoArrays)
{
    // Empty lists reach SendMail as null pointers with zero counts.
    sender.Send();
    EXPECT_EQ(provider.sent.RecipCount, 0u);
    EXPECT_EQ(provider.sent.Recips, nullptr);
    EXPECT_EQ(provider.sent.FileCount, 0u);
    EXPECT_EQ(provider.sent.Files, nullptr);
}

TEST_F(SendMessageTest, AttachmentsGoByFullPathNotPlacedInTheText)
{
    sender.SetAttachments({"schedule.pdf", "/tmp/x/../y.txt"});
    sender.Send();
    ASSERT_EQ(provider.sentFiles.size(), 2u);
    // A relative path is made absolute against the current directory, and /tmp/x/../y.txt is
    // collapsed to /tmp/y.txt. FileName stays empty.
    EXPECT_EQ(provider.sentFiles[0].PathName,
              QDir::current().absoluteFilePath(QStringLiteral("schedule.pdf")));
    EXPECT_EQ(provider.sentFiles[1].PathName, QStringLiteral("/tmp/y.txt"));
    EXPECT_EQ(provider.sentFiles[0].Position, 0xFFFFFFFFu);
    EXPECT_TRUE(provider.sentFiles[0].FileName.isEmpty());
}

TEST_F(SendMessageTest, TheSessionIsKeptUntilLogoff)
{
    sender.Send();
    sender.Send();
    // The second Send reuses the open session, so only one logon appears.
    EXPECT_EQ(std::count(provider.calls.begin(), provider.calls.end(), "logon 0 / 0x49"), 1);
    EXPECT_TRUE(sender.LoggedOn());
    sender.Logoff();
    EXPECT_FALSE(sender.LoggedOn());
    sender.Logoff();  // nothing open: no call
    EXPECT_EQ(std::count(provider.calls.begin(), provider.calls.end(), "logoff 77"), 1);
}

TEST_F(SendMessageTest, MemoAndEditReplaceTextAndSubject)
{
    sender.SetMailMessage({"old"});
    sender.Subject = QStringLiteral("old subject");
    sender.MessageMemo = [] { return QStringList{"from the memo"}; };
    sender.SubjectEdit = [] { return QStringLiteral("from the edit"); };
    // The MessageMemo and SubjectEdit callbacks override the stored text and subject. The memo's
    // lines also replace the stored message text.
    sender.Send();
    EXPECT_EQ(provider.sent.NoteText, QStringLiteral("from the memo\r\n"));
    EXPECT_EQ(provider.sent.Subject, QStringLiteral("from the edit"));
    EXPECT_EQ(sender.MessageText(), QStringList{"from the memo"});
}

TEST_F(SendMessageTest, EveryFailureFreesWhatWasResolvedAndRestoresTheCursor)
{
    struct Case {
        const char* what;
        int logon, resolveCarl, send;
        const char* message;
        std::vector<std::string> frees;
    };
    // Traced: a failed logon resolves and frees nothing. When carl, the third name, fails, ann and
    // bob are freed. A failed send frees all three. Only one result is nonzero per case, so their
    // sum is the expected code.
    const Case cases[] = {
        {"logon fails", 3, 0, 0, "MAPI: Login Failure. ErrorCode = 3", {}},
        {"third name unknown", 0, 14, 0, "MAPI: Unknown Recipient. ErrorCode = 14", {"free ann", "free bob"}},
        {"send fails",
         0,
         0,
         11,
         "MAPI: Attachment Not Found. ErrorCode = 11",
         {"free ann", "free bob", "free carl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingProvider p;
        TFcSendMessage s(p);
        std::vector<bool> busy;
        s.Hourglass = [&](bool b) { busy.push_back(b); };
        p.logonResult = c.logon;
        // Only carl's result is set, so every other name resolves normally.
        p.resolveResults["carl"] = c.resolveCarl;
        p.sendResult = c.send;
        s.SetToRecipients({"ann", "bob"});
        s.SetBccRecipients({"carl"});
        try {
            s.Send();
            ADD_FAILURE() << "nothing raised";
        } catch (const EMapiError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.ErrorCode, c.logon + c.resolveCarl + c.send);
        }
        std::vector<std::string> frees;
        for (const std::string& call : p.calls)
            if (call.rfind("free", 0) == 0)
                frees.push_back(call);
        EXPECT_EQ(frees, c.frees);
        EXPECT_TRUE(p.live.empty());
        // Every failure path still turns the hourglass on and back off.
        EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    }
}

TEST_F(SendMessageTest, UserAbortIsSilent)
{
    // A send result of 1 raises EMapiUserAbort, which derives from EAbort and carries only "User
    // Abort".
    provider.sendResult = 1;
    sender.SetToRecipients({"ann"});
    try {
        sender.Send();
        FAIL();
    } catch (const EMapiUserAbort& e) {
        EXPECT_STREQ(e.what(), "User Abort");
        EXPECT_NE(dynamic_cast<const EAbort*>(&e), nullptr);
    }
}

TEST(MapiErrors, EveryCodeHasItsName)
{
    // Codes 0, 7, 27 and 1000 all fall back to Unknown Error. Every message reads "MAPI: name.
    // ErrorCode = code".
    const std::map<int, const char*> names = {
        {0, "Unknown Error"},
        {2, "General Failure"},
        {3, "Login Failure"},
        {4, "Disk Full"},
        {5, "Insufficient Memory"},
        {6, "Access Denied"},
        {7, "Unknown Error"},
        {8, "Too Many Sessions"},
        {9, "Too Many Files"},
        {10, "Too Many Recipients"},
        {11, "Attachment Not Found"},
        {12, "Attachment Open Failure"},
        {13, "Attachment Write Failure"},
        {14, "Unknown Recipient"},
        {15, "Bad Recipient Type"},
        {16, "No Messages"},
        {17, "Invalid Message"},
        {18, "Text Too Large"},
        {19, "Invalid Session"},
        {20, "Type Not Supported"},
        {21, "Ambiguous Recipient"},
        {22, "Message In Use"},
        {23, "Network Failure"},
        {24, "Invalid Edit Fields"},
        {25, "Invalid Recipients"},
        {26, "Feature Not Supported"},
        {27, "Unknown Error"},
        {1000, "Unknown Error"},
    };
    for (const auto& [code, name] : names) {
        try {
            RaiseMapiError(code);
        } catch (const EMapiError& e) {
            EXPECT_EQ(e.Text(),
                      QStringLiteral("MAPI: %1. ErrorCode = %2").arg(QLatin1String(name)).arg(code));
            EXPECT_EQ(e.ErrorCode, code);
        }
    }
}

TEST_F(SendMessageTest, OverlongNamesAndPathsAndTooManyEntriesAreRefused)
{
    struct Case {
        const char* what;
        QStringList to, attachments;
        int code;
    };
    QStringList many;
    // The 2,731 generated names serve as recipients in one case and as attachment paths in
    // another.
    for (int i = 0; i < 2731; ++i)
        many << QStringLiteral("r%1").arg(i);
    const QString longName(256, u'n');
    const QString longPath = QStringLiteral("/") + QString(255, u'p');
    // A 256-character name raises 25, a 256-character path raises 12, 2,731 recipients raise 10
    // and 2,731 attachments raise 9. In each case nothing is sent and no descriptor is left live.
    const Case cases[] = {
        {"256-character name", {"ann", longName}, {}, 25},
        {"256-character path", {"ann"}, {longPath}, 12},
        {"2,731 recipients", many, {}, 10},
        {"2,731 attachments", {}, many, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingProvider p;
        TFcSendMessage s(p);
        s.SetToRecipients(c.to);
        s.SetAttachments(c.attachments);
        try {
            s.Send();
            ADD_FAILURE() << "nothing raised";
        } catch (const EMapiError& e) {
            EXPECT_EQ(e.ErrorCode, c.code);
        }
        EXPECT_TRUE(p.live.empty());
        EXPECT_EQ(std::count_if(p.calls.begin(), p.calls.end(),
                                [](const std::string& s) { return s.rfind("send", 0) == 0; }),
                  0);
    }
    // 255 characters and 2,730 entries still go.
    RecordingProvider p;
    TFcSendMessage s(p);
    s.SetToRecipients({QString(255, u'n')});
    // Dropping one entry leaves 2,730 attachments, which is still accepted.
    many.removeLast();
    s.SetAttachments(many);
    EXPECT_NO_THROW(s.Send());
}

TEST_F(SendMessageTest, AnUnreachableClientMakesClearListsFail)
{
    // An Available result of 2 makes ClearLists raise code 2, and the lists are emptied anyway.
    provider.available = 2;
    sender.SetToRecipients({"ann"});
    try {
        sender.ClearLists();
        FAIL();
    } catch (const EMapiError& e) {
        EXPECT_EQ(e.ErrorCode, 2);
    }
    EXPECT_TRUE(sender.ToRecipients().isEmpty());
}

}  // namespace
}  // namespace tw::controls
