// The request format both ways: golden texts for every request the program
// sends, golden answers of each status, and the decoder's refusals.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <random>

#include "exchange/qb/libraryerror.h"
#include "exchange/qb/xmlcodec.h"

namespace tw::qb {
namespace {

QString GoldenPath(const QString& name)
{
    // The directory macro is a string literal, so it joins the slash at compile time; every golden
    // file is looked up by its bare name below that directory.
    return QStringLiteral(TW_EXCHANGE_GOLDEN_DIR "/") + name;
}

QString ReadGolden(const QString& name)
{
    QFile f(GoldenPath(name));
    // A missing or unreadable file gives an empty string, so the comparison in ExpectGolden fails
    // and names the file rather than stopping the run.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// TW_WRITE_GOLDEN=1 rewrites the golden texts from the codec (review the diff before committing).
void ExpectGolden(const QString& name, const QString& actual)
{
    // In write mode the text is stored and the function returns without comparing, so every golden
    // test passes in that run whatever the codec produced.
    if (qEnvironmentVariableIsSet("TW_WRITE_GOLDEN")) {
        QFile f(GoldenPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(actual.toUtf8());
        return;
    }
    // Both sides are turned into std::string so a mismatch prints the two texts in full; the file
    // name is added to say which golden differed.
    EXPECT_EQ(actual.toStdString(), ReadGolden(name).toStdString()) << name.toStdString();
}

// The customer block of an add: every field set, empty ones too; State or Province by edition.
void FillCustomerBlock(CustomerFields& add, bool isUS)
{
    // One name holds an ampersand and angle brackets, and the contact holds double quotes, so each
    // add request exercises the escaping that TextsAreEscapedAndAmountsExact checks by name.
    const QString name = QStringLiteral("Cole & Sons <North>");
    add.CompanyName = name;
    // The address members are optional, so each is engaged with an empty Address before its
    // members are set through the arrow.
    add.BillAddress = Address{};
    add.BillAddress->Addr1 = name;
    add.BillAddress->Addr2 = QStringLiteral("12 Mill Lane");
    // Fields set to QString() are present but empty, which differs from leaving them unset: the
    // encoder sends them as empty elements, as the Fax check in TextsAreEscapedAndAmountsExact
    // shows.
    add.BillAddress->Addr3 = QString();
    add.BillAddress->City = QStringLiteral("Northby");
    (isUS ? add.BillAddress->State : add.BillAddress->Province) = QStringLiteral("ON");
    add.BillAddress->PostalCode = QStringLiteral("K1A 0B1");
    add.BillAddress->Country = QStringLiteral("Canada");
    add.ShipAddress = Address{};
    add.ShipAddress->Addr1 = name;
    add.ShipAddress->Addr2 = QString();
    add.ShipAddress->Addr3 = QString();
    add.ShipAddress->City = QString();
    (isUS ? add.ShipAddress->State : add.ShipAddress->Province) = QString();
    add.ShipAddress->PostalCode = QString();
    add.ShipAddress->Country = QString();
    add.Phone = QStringLiteral("555-0101");
    add.AltPhone = QString();
    add.Fax = QString();
    add.Email = QStringLiteral("office@cole.example");
    add.Contact = QStringLiteral("Ann \"Nan\" Cole");
    add.AltContact = QString();
}

// One golden case: the file the encoded set is compared with, the edition code passed to
// MsgSetRequest, the set's onError value (nullopt leaves it unset) and the single request the set
// carries.
struct GoldenRequest {
    std::string file;
    QString country;
    std::optional<int> onError;
    Request request;
};

// ProgramRequests builds the request list in a fixed order, and later tests take entries by
// position: index 6 is the US customer add and index 8 the US task add.
std::vector<GoldenRequest> ProgramRequests()
{
    std::vector<GoldenRequest> out;
    CustomerQueryRq jobList;  // the customer-job list, inactive entries included
    jobList.ActiveStatus = ENActiveStatus::All;
    // The round-trip test compares onError through value_or(1), so 1 and an unset value count as
    // the same there.
    out.push_back({"customer_query_joblist.xml", "US", 1, jobList});
    CustomerQueryRq import;  // the customer import: active ones with their public custom values
    import.OwnerID = {QStringLiteral("0")};
    import.ActiveStatus = ENActiveStatus::ActiveOnly;
    out.push_back({"customer_query_import.xml", "US", 1, import});
    CustomerQueryRq lookup;  // the export's look-ups
    lookup.ActiveStatus = ENActiveStatus::All;
    out.push_back({"customer_query_lookup_ca.xml", "CA", 1, lookup});
    EmployeeQueryRq employees;
    employees.OwnerID = {QStringLiteral("0")};
    employees.ActiveStatus = ENActiveStatus::ActiveOnly;
    out.push_back({"employee_query.xml", "US", 1, employees});
    DataExtDefQueryRq defs;
    defs.OwnerID = {QStringLiteral("0")};
    // The only request with no onError, so the unset case is covered in both the golden and the
    // round-trip tests.
    out.push_back({"dataextdef_query.xml", "US", std::nullopt, defs});
    out.push_back({"item_query.xml", "US", 1, ItemQueryRq{}});

    // Each add is built twice: once for the US edition, which fills State, and once for CA, which
    // fills Province. This gives paired _us and _ca golden files.
    for (bool isUS : {true, false}) {
        const QString country = isUS ? QStringLiteral("US") : QStringLiteral("CA");
        const std::string suffix = isUS ? "_us.xml" : "_ca.xml";
        CustomerAddRq customer;
        customer.Name = QStringLiteral("Cole & Sons <North>");
        FillCustomerBlock(customer, isUS);
        out.push_back({"customer_add" + suffix, country, 1, customer});

        CustomerAddRq job;
        job.JobDesc = QStringLiteral("Barn roof");
        job.Name = QStringLiteral("Barn roof");
        FillCustomerBlock(job, isUS);
        // The parent is given by both ListID and full name; the task below names its parent with
        // the colon-joined path of customer and job.
        job.ParentRef = Ref{QStringLiteral("80000001-1100000000"), QStringLiteral("Cole & Sons <North>")};
        job.Notes = QStringLiteral("Slate\nScaffold first");
        job.JobStatus = ENJobStatus::Awarded;
        out.push_back({"job_add" + suffix, country, 1, job});

        CustomerAddRq task;
        // A task text over 41 characters: the name is cut, the description keeps it whole.
        task.Name = QStringLiteral("Gutters and downpipes, east side of the b");
        task.JobDesc = QStringLiteral("Gutters and downpipes, east side of the barn");
        FillCustomerBlock(task, isUS);
        task.ParentRef =
            Ref{QStringLiteral("80000002-1100000000"), QStringLiteral("Cole & Sons <North>:Barn roof")};
        // The start date 2026-03-02 is the text the refusal test replaces in the encoded US task
        // add to build an impossible date.
        task.JobStartDate = QDate(2026, 3, 2);
        task.JobProjectedEndDate = QDate(2026, 3, 4);
        task.JobEndDate = QDate(2026, 3, 4);
        task.JobStatus = ENJobStatus::InProgress;
        out.push_back({"task_add" + suffix, country, 1, task});
    }

    // The modify carries ListID and EditSequence together with the changed fields; Notes is set
    // empty so it is sent as an empty element.
    CustomerModRq mod;  // the task's sub-job update
    mod.ListID = QStringLiteral("80000003-1100000000");
    mod.EditSequence = QStringLiteral("1100000007");
    mod.JobDesc = QStringLiteral("Gutters");
    mod.Name = QStringLiteral("Gutters");
    mod.JobStartDate = QDate(2026, 3, 2);
    mod.JobProjectedEndDate = QDate(2026, 3, 5);
    mod.JobEndDate = QDate(2026, 3, 5);
    mod.Notes = QString();
    mod.JobStatus = ENJobStatus::Pending;
    out.push_back({"customer_mod.xml", "US", 1, mod});

    // Generic lambdas take the request by value and return the filled copy, so one body serves
    // both ItemServiceModRq and ItemOtherChargeModRq, whose member names match.
    auto form1 = [](auto m) {
        m.ListID = QStringLiteral("80000030-1100000000");
        m.EditSequence = QStringLiteral("1100000002");
        // Raw currency units are ten-thousandths: by the amounts table below, 3125050 is written
        // as 312.505 and -12345 as -1.2345.
        m.SalesOrPurchaseMod = SalesOrPurchaseMod{QStringLiteral("Gutters"), Currency::FromRaw(3125050)};
        return m;
    };
    auto form2 = [](auto m) {
        m.ListID = QStringLiteral("80000031-1100000000");
        m.EditSequence = QStringLiteral("1100000002");
        m.SalesAndPurchaseMod = SalesAndPurchaseMod{QStringLiteral("Summary"), std::nullopt, std::nullopt,
                                                    Currency::FromRaw(-12345)};
        return m;
    };
    // These four modifies use onError 0, unlike the requests above.
    out.push_back({"item_service_mod_form1.xml", "US", 0, form1(ItemServiceModRq{})});
    out.push_back({"item_service_mod_form2.xml", "US", 0, form2(ItemServiceModRq{})});
    out.push_back({"item_othercharge_mod_form1.xml", "CA", 0, form1(ItemOtherChargeModRq{})});
    out.push_back({"item_othercharge_mod_form2.xml", "CA", 0, form2(ItemOtherChargeModRq{})});
    return out;
}

MsgSetRequest SetOf(const GoldenRequest& g)
{
    // Every golden set is built with format version 3.0, so the golden texts carry a 3.0 version
    // line and the round-trip test expects major 3.
    MsgSetRequest set(g.country, 3, 0);
    set.OnError = g.onError;
    // Request() gives access to the set's single request slot, and the GoldenRequest's request is
    // copied into it.
    set.Request() = g.request;
    return set;
}

TEST(QbRequestCodec, EveryRequestTheProgramSendsMatchesItsGoldenText)
{
    // SCOPED_TRACE adds the golden file name to any failure inside the loop.
    for (const GoldenRequest& g : ProgramRequests()) {
        SCOPED_TRACE(g.file);
        ExpectGolden(QString::fromStdString(g.file), EncodeRequestSet(SetOf(g)));
    }
}

// The text follows the format's order, whatever order the elements were set in;
// and the product's side reads back exactly what was sent.
TEST(QbRequestCodec, ShuffledFillingGivesTheSameTextAndDecodesToTheSameRequest)
{
    // The seed is fixed, so every run shuffles the same way and a failure can be repeated.
    std::mt19937 random(34);
    for (const GoldenRequest& g : ProgramRequests()) {
        SCOPED_TRACE(g.file);
        const QString name = RequestName(g.request);
        const QString expected = EncodeRequestSet(SetOf(g));
        // ToFields flattens the request into a field list; FromFields rebuilds a request of the
        // named kind from a list in any order, and the encoder must restore the format's order.
        FieldList fields = ToFields(g.request);
        for (int round = 0; round < 5; ++round) {
            // The same list is shuffled again in each of the five rounds, so each round starts
            // from the previous round's order.
            std::shuffle(fields.begin(), fields.end(), random);
            GoldenRequest shuffled = g;
            shuffled.request = FromFields(name, fields);
            EXPECT_EQ(EncodeRequestSet(SetOf(shuffled)), expected);
        }
        // The decoder reads the expected text, not the shuffled requests, so this checks that what
        // the encoder sends reads back exactly.
        DecodedRequestSet d = DecodeRequestSet(expected);
        EXPECT_EQ(d.country, g.country);
        EXPECT_EQ(d.major, 3);
        EXPECT_EQ(d.onError.value_or(1), g.onError.value_or(1));
        EXPECT_EQ(d.requestName, name);
        // The decoder returns fields in the product's order, so the original fields are put
        // through InProductOrder before the comparison.
        EXPECT_EQ(d.fields, InProductOrder(name, ToFields(g.request)));
    }
}

// Every golden request against the product's schema as its facts state it
// (the file itself, read apart from the program's own rules): each element
// known, in the schema's order, no longer than it allows, of its type, and of
// the format version sent; an add or modify carries what it must.
TEST(QbRequestCodec, EveryGoldenRequestKeepsToTheProductsSchema)
{
    QFile factsFile(QStringLiteral(TW_QB_REQUESTS_JSON));
    ASSERT_TRUE(factsFile.open(QIODevice::ReadOnly));
    // The facts object is keyed by request name; each entry may hold wrapper, types, order,
    // repeatable, maxlen, since and optional, all keyed by space-joined element paths.
    const QJsonObject facts = QJsonDocument::fromJson(factsFile.readAll()).object();
    ASSERT_FALSE(facts.isEmpty());

    struct Element {
        QString path, text;
    };
    int checked = 0;
    int named = 0;
    for (const QString& file :
         QDir(QStringLiteral(TW_EXCHANGE_GOLDEN_DIR)).entryList({"*.xml"}, QDir::Files)) {
        for (const QString& set : ReadGolden(file).split(QStringLiteral("<?xml"), Qt::SkipEmptyParts)) {
            if (!set.contains(u"<QBXMLMsgsRq"))
                continue;  // an answer
            // The trace label is the file name plus the last tag in the text up to the first
            // occurrence of "Rq>".
            SCOPED_TRACE((file + u' ' + set.left(set.indexOf(u"Rq>") + 3).section(u'<', -1)).toStdString());
            const QRegularExpressionMatch version =
                QRegularExpression(QStringLiteral("<\\?qbxml version=\"(CA)?(\\d+)\\.\\d+\"\\?>")).match(set);
            ASSERT_TRUE(version.hasMatch());
            const int major = version.captured(2).toInt();
            QXmlStreamReader xml(QStringLiteral("<?xml") + set);
            QString request;
            QStringList path;  // below the request, the wrapper left out
            std::vector<Element> elements;
            QString text;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    const QString name = xml.name().toString();
                    // The first start element ending in Rq, other than the set wrapper, is taken
                    // as the request; its own tag is not pushed onto the path, so paths begin
                    // below it.
                    if (request.isEmpty() && name.endsWith(u"Rq") && name != u"QBXMLMsgsRq") {
                        request = name;
                        continue;
                    }
                    if (!request.isEmpty())
                        path << name;
                    // Text is cleared at each start tag, so a leaf's text is only its own content.
                    text.clear();
                } else if (xml.isCharacters()) {
                    text += xml.text();
                } else if (xml.isEndElement() && !path.isEmpty()) {
                    // On the close of the innermost open element, its path is recorded with the
                    // wrapper dropped. For example, CustomerAdd BillAddress City becomes
                    // "BillAddress City". The request's own close finds an empty path and records
                    // nothing.
                    if (xml.name() == path.last()) {
                        const QString wrapper = facts.value(request).toObject().value(u"wrapper").toString();
                        QStringList inner = path;
                        if (!wrapper.isEmpty() && inner.first() == wrapper)
                            inner.removeFirst();
                        // The wrapper element itself leaves an empty path and is not recorded.
                        if (!inner.isEmpty())
                            elements.push_back({inner.join(u' '), text});
                        path.removeLast();
                        text.clear();
                    }
                }
            }
            ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
            const QJsonObject rules = facts.value(request).toObject();
            // A request the facts do not describe fails here rather than passing with no rules.
            ASSERT_FALSE(rules.isEmpty()) << request.toStdString();
            // Groups are closed after their last element: only leaves count.
            std::vector<Element> leaves;
            // A path with a type is a leaf. Any other path must be a prefix of some recorded path,
            // meaning it is a group with children; a group with no children is reported as
            // unknown.
            for (const Element& e : elements)
                if (rules.value(u"types").toObject().contains(e.path))
                    leaves.push_back(e);
                else
                    EXPECT_TRUE(
                        std::any_of(elements.begin(), elements.end(),
                                    [&](const Element& o) { return o.path.startsWith(e.path + u' '); }))
                        << "unknown element " << e.path.toStdString();
            QStringList order;
            for (const QJsonValue& v : rules.value(u"order").toArray())
                order << v.toString();
            const QJsonArray repeatable = rules.value(u"repeatable").toArray();
            // Leaves must appear at rising positions in the order list. The same position may
            // repeat only for a repeatable path, so two sibling leaves out of order fail even when
            // both are known.
            qsizetype last = -1;
            for (const Element& e : leaves) {
                SCOPED_TRACE(e.path.toStdString());
                const qsizetype at = order.indexOf(e.path);
                ASSERT_GE(at, 0);
                EXPECT_TRUE(at > last || (at == last && repeatable.contains(e.path))) << "out of order";
                last = at;
                // A missing maxlen reads as 0, which means no length limit; a missing since also
                // reads as 0 and always passes.
                const int longest = rules.value(u"maxlen").toObject().value(e.path).toInt();
                if (longest > 0) {
                    EXPECT_LE(e.text.size(), longest) << e.text.toStdString();
                }
                EXPECT_LE(rules.value(u"since").toObject().value(e.path).toInt(), major);
                const QString type = rules.value(u"types").toObject().value(e.path).toString();
                // Patterns are anchored as a whole. For example, DATETYPE accepts "2026-03-02",
                // and AMTTYPE accepts "-1.2345" but not "1,00". Types not listed here are not
                // checked.
                const auto matches = [&](const char* pattern) {
                    return QRegularExpression(QStringLiteral("^(?:%1)$").arg(QLatin1String(pattern)))
                        .match(e.text)
                        .hasMatch();
                };
                if (type == u"DATETYPE") {
                    EXPECT_TRUE(matches("\\d{4}-\\d{2}-\\d{2}")) << e.text.toStdString();
                } else if (type == u"AMTTYPE" || type == u"PRICETYPE") {
                    EXPECT_TRUE(matches("-?\\d+(\\.\\d+)?")) << e.text.toStdString();
                } else if (type == u"BOOLTYPE") {
                    EXPECT_TRUE(matches("true|false")) << e.text.toStdString();
                } else if (type == u"INTTYPE") {
                    EXPECT_TRUE(matches("-?\\d+")) << e.text.toStdString();
                } else if (type == u"ENUMTYPE" || type == u"IDTYPE") {
                    EXPECT_TRUE(matches("\\S+")) << e.text.toStdString();
                }
                // Named counts Name leaves across all request sets, so the golden files must hold
                // at least ten requests that carry a name.
                if (e.path == u"Name")
                    ++named;
            }
            // Only wrapped requests, the adds and modifies, are checked for required elements. A
            // key with no space is top-level; nested required keys are skipped.
            if (!rules.value(u"wrapper").toString().isEmpty()) {
                const QJsonObject optional = rules.value(u"optional").toObject();
                for (auto it = optional.begin(); it != optional.end(); ++it)
                    if (!it.value().toBool() && !it.key().contains(u' ')) {
                        EXPECT_TRUE(std::any_of(leaves.begin(), leaves.end(),
                                                [&](const Element& e) { return e.path == it.key(); }))
                            << "lacks " << it.key().toStdString();
                    }
            }
            ++checked;
        }
    }
    // Both totals count request sets and Name leaves across every golden file, so removing golden
    // files can make these checks fail.
    EXPECT_GE(checked, 30);  // the requests of every kind, and the sets of the whole runs
    EXPECT_GE(named, 10);
}

TEST(QbRequestCodec, TheProductsSideRefusesTextsItWouldRefuse)
{
    const QString good = EncodeRequestSet(SetOf(ProgramRequests()[6]));  // the US customer add
    struct Case {
        const char* name;
        QString text;
    };
    QString outOfOrder = good;
    // The phone is moved to after AltContact, the last field FillCustomerBlock sets, so every
    // element is still known but out of order.
    outOfOrder.replace("<Phone>555-0101</Phone>", "")
        .replace("<AltContact></AltContact>", "<AltContact></AltContact><Phone>555-0101</Phone>");
    // Each case must be refused by decoding, by the format check or by FromFields. An exception of
    // any other type escapes the catch and fails the test as an error.
    const Case cases[] = {
        {"not XML", "<QBXML><QBXMLMsgsRq>"},
        {"no version", QString(good).replace("<?qbxml version=\"3.0\"?>", "")},
        {"a version that is no number", QString(good).replace("version=\"3.0\"", "version=\"three\"")},
        {"elements out of the format's order", outOfOrder},
        {"an element the format does not know",
         QString(good).replace("<Phone>", "<Pager2>").replace("</Phone>", "</Pager2>")},
        {"two requests in one set",
         QString(good).replace("</CustomerAddRq>", "</CustomerAddRq><CustomerAddRq/>")},
        {"an unknown onError", QString(good).replace("stopOnError", "ignoreErrors")},
        {"a date that is no date",
         EncodeRequestSet(SetOf(ProgramRequests()[8])).replace("2026-03-02", "2026-02-30")},
        {"a document type", QString(good).replace("<QBXML>", "<!DOCTYPE QBXML [<!ENTITY a \"b\">]><QBXML>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DecodedRequestSet d = DecodeRequestSet(c.text);
            // The format check is called with the decoded major version and true for its last
            // argument; a text passes this case only if all three steps accept it.
            CheckAgainstFormat(d.requestName, d.fields, d.major, true);
            FromFields(d.requestName, d.fields);
            // Reaching this line means all three steps accepted the text, so the case is counted
            // as accepted.
            ADD_FAILURE() << "accepted";
        } catch (const LibraryError& e) {
            EXPECT_EQ(e.Call(), "DoRequests");
            // Every refusal must be a ParseError reported for the DoRequests call, whichever step
            // threw it.
            EXPECT_EQ(e.Code(), code::ParseError);
        }
    }
}

TEST(QbRequestCodec, TextsAreEscapedAndAmountsExact)
{
    const QString text = EncodeRequestSet(SetOf(ProgramRequests()[6]));
    // The US customer add at index 6 carries the FillCustomerBlock values, so the ampersand, angle
    // brackets and quotes must appear as entities.
    EXPECT_TRUE(text.contains("<Name>Cole &amp; Sons &lt;North&gt;</Name>"));
    EXPECT_TRUE(text.contains("<Contact>Ann &quot;Nan&quot; Cole</Contact>"));
    EXPECT_TRUE(text.contains("<Fax></Fax>"));  // set to empty is sent empty

    struct Amount {
        std::int64_t raw;
        const char* text;
    };
    // Ten-thousandths are written with at least two decimals and without further trailing zeros:
    // 3125050 gives 312.5050, shown as 312.505; 10000 gives 1.00; 1 gives 0.0001. INT64_MAX checks
    // the top of the range.
    const Amount amounts[] = {{3125050, "312.505"}, {-12345, "-1.2345"}, {10000, "1.00"},
                              {0, "0.00"},          {1, "0.0001"},       {INT64_MAX, "922337203685477.5807"}};
    for (const Amount& a : amounts) {
        EXPECT_EQ(AmountText(Currency::FromRaw(a.raw)), a.text);
        // Parsing must give back the exact raw value for each text.
        EXPECT_EQ(AmountFromText(a.text), Currency::FromRaw(a.raw));
    }
    EXPECT_FALSE(AmountFromText("1.23456").has_value());  // would need rounding
    // Leading whitespace is refused rather than skipped.
    EXPECT_FALSE(AmountFromText(" 1.00").has_value());

    MsgSetRequest control(QStringLiteral("US"), 3, 0);
    // A name holding a control character cannot be written as text, so encoding must throw instead
    // of sending it.
    control.AppendCustomerAddRq()->Name = QStringLiteral("Bell\x07");
    EXPECT_THROW(EncodeRequestSet(control), LibraryError);
}

TEST(QbResponseCodec, GoldenAnswersOfEachStatus)
{
    ResponseSet found = DecodeResponseSet(ReadGolden("customer_query_rs_found.xml"));
    ASSERT_EQ(found.ResponseList.size(), 1u);
    const Response& r = found.ResponseList[0];
    EXPECT_EQ(r.RequestName, "CustomerQueryRq");
    EXPECT_EQ(r.StatusCode, 0);
    EXPECT_EQ(r.StatusMessage, "Status OK");
    // DetailAs returns the response's detail list as the given record type; it is dereferenced
    // here, so the found answer must hold customer records.
    const auto& customers = *r.DetailAs<CustomerRet>();
    ASSERT_EQ(customers.size(), 2u);
    EXPECT_EQ(customers[0].Name, "Cole & Sons");
    EXPECT_EQ(customers[0].BillAddress->City, "Northby");
    // The top-level customer has no job status, and its sub-job has no end date: absent elements
    // stay unset rather than taking a default.
    EXPECT_FALSE(customers[0].JobStatus.has_value());
    ASSERT_EQ(customers[0].DataExtRet.size(), 1u);
    EXPECT_EQ(customers[0].DataExtRet[0].DataExtValue, "North");
    EXPECT_EQ(customers[1].FullName, "Cole & Sons:Barn roof");
    EXPECT_EQ(customers[1].ParentRef->ListID, "80000001-1100000000");
    // The second record is the sub-job: its full name joins parent and job with a colon, and
    // Sublevel 1 marks one level below the customer.
    EXPECT_EQ(customers[1].Sublevel, 1);
    EXPECT_EQ(customers[1].JobStatus, ENJobStatus::InProgress);
    EXPECT_EQ(customers[1].JobStartDate, QDate(2026, 3, 2));
    EXPECT_FALSE(customers[1].JobEndDate.has_value());
    EXPECT_EQ(customers[1].Notes, "Slate\nScaffold first");

    // A byte-order mark before the text is not content.
    EXPECT_EQ(
        DecodeResponseSet(QChar(0xFEFF) + ReadGolden("customer_query_rs_found.xml")).ResponseList.size(), 1u);

    ResponseSet none = DecodeResponseSet(ReadGolden("customer_query_rs_nothing.xml"));
    // Status 1 with no detail is the found-nothing answer; the decoder must not produce an empty
    // list.
    EXPECT_EQ(none.ResponseList[0].StatusCode, 1);
    EXPECT_FALSE(none.ResponseList[0].Detail.has_value());

    ResponseSet error = DecodeResponseSet(ReadGolden("customer_add_rs_error.xml"));
    EXPECT_EQ(error.ResponseList[0].RequestName, "CustomerAddRq");
    // An error answer keeps its code, severity and message; the quotes and ampersand in the
    // message come back unescaped.
    EXPECT_EQ(error.ResponseList[0].StatusCode, 3100);
    EXPECT_EQ(error.ResponseList[0].StatusSeverity, "Error");
    EXPECT_EQ(error.ResponseList[0].StatusMessage,
              "The name \"Cole & Sons\" of the list element is already in use.");

    ResponseSet items = DecodeResponseSet(ReadGolden("item_query_rs_found.xml"));
    const auto& list = *items.ResponseList[0].DetailAs<ItemRet>();
    ASSERT_EQ(list.size(), 3u);  // the unknown item kind is skipped
    EXPECT_EQ(list[0].ortype, ENItemKind::Service);
    // 450000 raw is 45.00 in ten-thousandths; Service items read their price from the
    // SalesOrPurchase block, and OtherCharge items their cost from SalesAndPurchase.
    EXPECT_EQ(list[0].SalesOrPurchase->Price, Currency::FromRaw(450000));
    EXPECT_EQ(list[1].ortype, ENItemKind::OtherCharge);
    EXPECT_EQ(list[1].SalesAndPurchase->PurchaseCost, Currency::FromRaw(123450));
    EXPECT_EQ(list[2].ortype, ENItemKind::Inventory);

    ResponseSet staff = DecodeResponseSet(ReadGolden("employee_query_rs_found.xml"));
    const auto& employees = *staff.ResponseList[0].DetailAs<EmployeeRet>();
    ASSERT_EQ(employees.size(), 1u);
    const auto& earnings = employees[0].EmployeePayrollInfo->Earnings;
    ASSERT_EQ(earnings.size(), 2u);
    EXPECT_EQ(earnings[0].Rate, Currency::FromRaw(255000));
    // RatePercent is compared as text, so "10.0" must come back unchanged rather than as a number.
    EXPECT_EQ(earnings[1].RatePercent, "10.0");
    EXPECT_EQ(employees[0].DataExtRet[0].DataExtName, "Skill");

    ResponseSet defs = DecodeResponseSet(ReadGolden("dataextdef_query_rs_found.xml"));
    const auto& def = defs.ResponseList[0].DetailAs<DataExtDefRet>()->front();
    // The repeated AssignToObject elements are collected into one vector in document order.
    EXPECT_EQ(def.AssignToObject, std::vector<QString>({"Customer", "Employee"}));
}

TEST(QbResponseCodec, WhatTheCodecWritesItReadsBack)
{
    Response r;
    r.RequestName = QStringLiteral("CustomerModRq");
    r.StatusCode = 0;
    r.StatusSeverity = QStringLiteral("Info");
    r.StatusMessage = QStringLiteral("Status \"OK\" & <fine>");
    CustomerRet c;
    c.ListID = QStringLiteral("80000003-1100000000");
    // Leading and trailing spaces, CRLF and a tab must survive encoding and decoding unchanged.
    c.Name = QStringLiteral("  spaced  ");
    c.Notes = QStringLiteral("line\r\nbreak\ttab");
    c.JobStatus = ENJobStatus::NotAwarded;
    c.JobEndDate = QDate(2026, 12, 31);
    // The value is set to an empty string rather than left unset, and must read back as empty.
    c.DataExtRet = {DataExtRet{QStringLiteral("0"), QStringLiteral("A"), std::nullopt, QStringLiteral("")}};
    r.Detail = std::vector<CustomerRet>{c};
    ResponseSet set;
    set.ResponseList = {r};
    ResponseSet back = DecodeResponseSet(EncodeResponseSet(set));
    // at(0) throws if the answer decoded to no responses, which fails the test instead of reading
    // past the end.
    const Response& b = back.ResponseList.at(0);
    EXPECT_EQ(b.StatusMessage, r.StatusMessage);
    const CustomerRet& bc = b.DetailAs<CustomerRet>()->front();
    EXPECT_EQ(bc.Name, c.Name);
    EXPECT_EQ(bc.Notes, c.Notes);
    EXPECT_EQ(bc.JobStatus, c.JobStatus);
    EXPECT_EQ(bc.JobEndDate, c.JobEndDate);
    EXPECT_EQ(bc.DataExtRet.at(0).DataExtValue, "");
}

TEST(QbResponseCodec, UnreadableAnswersAreALibraryErrorOfDoRequests)
{
    const QString good = ReadGolden("customer_query_rs_found.xml");
    ASSERT_FALSE(good.isEmpty());
    // Each text must be refused: empty, cut in half, a non-numeric status code, a non-numeric
    // Sublevel, a date in another layout, a request wrapper where a response wrapper belongs, and
    // an unrelated root element.
    const QString cases[] = {
        QString(),
        good.left(good.size() / 2),
        QString(good).replace("statusCode=\"0\"", "statusCode=\"zero\""),
        QString(good).replace("<Sublevel>1</Sublevel>", "<Sublevel>one</Sublevel>"),
        QString(good).replace("<JobStartDate>2026-03-02", "<JobStartDate>03/02/2026"),
        QString(good).replace("QBXMLMsgsRs", "QBXMLMsgsRq"),
        QStringLiteral("<other/>"),
    };
    for (const QString& text : cases) {
        // Only the first 80 characters are traced, enough to tell the cases apart without printing
        // a whole answer.
        SCOPED_TRACE(text.left(80).toStdString());
        try {
            DecodeResponseSet(text);
            ADD_FAILURE() << "accepted";
        } catch (const LibraryError& e) {
            EXPECT_EQ(e.Call(), "DoRequests");
            // Unlike request refusals, which report ParseError, unreadable answers must report
            // ResponseUnreadable, still for the DoRequests call.
            EXPECT_EQ(e.Code(), code::ResponseUnreadable);
        }
    }
}

}  // namespace
}  // namespace tw::qb
