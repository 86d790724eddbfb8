// The local company as the product: filters, order, refusals, edit
// sequences, renames, country and version, saving; every case runs on both
// links (typed, and the same company through the XML request format).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "exchange/qb/libraryerror.h"
#include "exchange/qb/localsessionmanager.h"
#include "exchange/qbtestcompany.h"
#include "support/qbfaults.h"

namespace tw::qb {
namespace {

using test::CompanyFolder;
using test::Id;
using test::SampleCompany;

// Parametrized fixture: every TEST_P runs once per LinkMode, so each expectation must hold for the
// typed link and for the XML link alike. SetUp gives each test its own copy of the sample company
// and a session already open on it.
class LocalCompanyTest : public ::testing::TestWithParam<LinkMode> {
protected:
    void SetUp() override
    {
        // folder_ is declared before manager_, so the session is destroyed before the folder it
        // reads and writes. A fresh folder per test keeps one test's saves out of the next.
        folder_ = std::make_unique<CompanyFolder>(SampleCompany());
        manager_ = Begin(folder_->Path());
    }

    // Builds a manager in the fixture's link mode on the given company and opens a connection and
    // a session. Failures are recorded with EXPECT because a function that returns a value cannot
    // use ASSERT. The writer is passed on as given; the full-disk test hands in one that reports
    // an error.
    std::unique_ptr<LocalSessionManager> Begin(const QString& openCompany, CompanyFileWriter writer = {})
    {
        LocalSessionManager::Options o;
        o.mode = GetParam();
        o.openCompany = openCompany;
        o.writer = std::move(writer);
        auto m = std::make_unique<LocalSessionManager>(std::move(o));
        EXPECT_EQ(m->OpenConnection("48213957", "Tarnwick"), 0u);
        // Zero is success. An empty path asks for the company the product has open, which here is
        // openCompany, as BeginSessionOpensTheFileTheProductHasOpen checks.
        EXPECT_EQ(m->BeginSession(QString(), kOpenModeAny), 0u);
        return m;
    }

    // Puts one request into a message set of the given country and qbXML major version (minor 0)
    // and returns the one response. The defaults, US and 3, match the sample company;
    // ASetOfAnotherCountryOrVersionOrElementThrows passes other values to make DoRequests throw.
    Response Send(const Request& request, const QString& country = QStringLiteral("US"), int major = 3)
    {
        auto set = manager_->CreateMsgSetRequest(country, major, 0);
        set->OnError = 1;
        set->Request() = request;
        auto responses = manager_->DoRequests(*set);
        // Each set here holds exactly one request, so exactly one response must come back.
        EXPECT_TRUE(responses && responses->ResponseList.size() == 1);
        return responses->ResponseList.front();
    }

    // Lists each returned customer's FullName in response order, or "?" where it is missing, so
    // one QStringList comparison checks both content and order. A response without a customer list
    // gives an empty list.
    static QStringList FullNames(const Response& r)
    {
        QStringList names;
        if (auto* list = r.DetailAs<CustomerRet>())
            for (const CustomerRet& c : *list)
                names << c.FullName.value_or(QStringLiteral("?"));
        return names;
    }

    std::unique_ptr<CompanyFolder> folder_;
    std::unique_ptr<LocalSessionManager> manager_;
};

// Starts from an unfiltered CustomerQueryRq and lets the optional lambda set only the fields a
// case needs; an empty function leaves the query unfiltered.
CustomerQueryRq Query(std::function<void(CustomerQueryRq&)> fill = {})
{
    CustomerQueryRq q;
    if (fill)
        fill(q);
    return q;
}

// The expected lists fix the order: each customer comes before its jobs, and each job before its
// sub-jobs, e.g. Ashdown Farms, then ":Barn roof", then ":Barn roof:Gutters". Case is ignored when
// sorting, which puts "brook lane" after "Ashdown Farms" and before "Cole & Sons".
TEST_P(LocalCompanyTest, CustomerQueriesFilterAndListCustomersBeforeTheirJobs)
{
    struct Case {
        const char* name;
        CustomerQueryRq query;
        QStringList expected;  // empty: nothing found (status 1)
    };
    const QString a = QStringLiteral("Ashdown Farms");
    const Case cases[] = {
        {"active only by default",
         Query(),
         {a, a + ":Barn roof", a + ":Barn roof:Gutters", QStringLiteral("brook lane")}},
        {"all",
         Query([](auto& q) { q.ActiveStatus = ENActiveStatus::All; }),
         {a, a + ":Barn roof", a + ":Barn roof:Gutters", a + ":fence", "brook lane", "Cole & Sons"}},
        {"inactive only",
         Query([](auto& q) { q.ActiveStatus = ENActiveStatus::InactiveOnly; }),
         {a + ":fence", "Cole & Sons"}},
        {"full name, case aside",
         Query([](auto& q) { q.FullName = {QStringLiteral("ashdown FARMS:barn roof")}; }),
         {a + ":Barn roof"}},
        {"list id", Query([](auto& q) { q.ListID = {Id(5)}; }), {"brook lane"}},
        {"name contains",
         Query([](auto& q) {
             // Contains ignores case and matches the full name, so "ROOF" finds Barn roof and also
             // its sub-job Gutters, whose full name holds "Barn roof".
             q.NameFilter = NameFilter{ENMatchCriterion::Contains, QStringLiteral("ROOF")};
         }),
         {a + ":Barn roof", a + ":Barn roof:Gutters"}},
        {"name ends with",
         Query([](auto& q) {
             q.NameFilter = NameFilter{ENMatchCriterion::EndsWith, QStringLiteral("lane")};
         }),
         {"brook lane"}},
        {"name range",
         Query([](auto& q) {
             // The range applies together with the default active-only filter, so the inactive
             // "Cole & Sons" cannot appear whatever the upper bound "c" does.
             q.NameRangeFilter = NameRangeFilter{QStringLiteral("b"), QStringLiteral("c")};
         }),
         {"brook lane"}},
        {"max returned", Query([](auto& q) { q.MaxReturned = 2; }), {a, a + ":Barn roof"}},
        {"nothing found",
         Query([](auto& q) {
             // No customer starts with "zz", which gives the not-found case checked below.
             q.NameFilter = NameFilter{ENMatchCriterion::StartsWith, QStringLiteral("zz")};
         }),
         {}},
    };
    for (const Case& c : cases) {
        // All cases share one test, so the trace names the case in any failure message.
        SCOPED_TRACE(c.name);
        Response r = Send(c.query);
        // An empty expected list marks the not-found case: status 1, no detail, and the product's
        // fixed message text.
        if (c.expected.isEmpty()) {
            EXPECT_EQ(r.StatusCode, 1);
            EXPECT_FALSE(r.Detail.has_value());
            EXPECT_EQ(r.StatusMessage.value_or(""),
                      "A query request did not find a matching object in QuickBooks");
        } else {
            EXPECT_EQ(r.StatusCode, 0);
            EXPECT_EQ(FullNames(r), c.expected);
        }
    }
}

TEST_P(LocalCompanyTest, ReturnedCustomersLeaveOutEmptyElementsAndShowOnlyPublicCustomValues)
{
    // With OwnerID "0" the customers carry their public custom values (Region=North here). The
    // query without an owner at the end shows that none are returned otherwise.
    Response withOwner = Send(Query([](auto& q) { q.OwnerID = {QStringLiteral("0")}; }));
    const auto& list = *withOwner.DetailAs<CustomerRet>();
    // In the default order, index 0 is Ashdown Farms, index 1 is its job Barn roof, and index 2 is
    // the sub-job Gutters.
    const CustomerRet& ashdown = list[0];
    ASSERT_EQ(ashdown.DataExtRet.size(), 1u);
    EXPECT_EQ(ashdown.DataExtRet[0].DataExtName, "Region");
    EXPECT_EQ(ashdown.DataExtRet[0].DataExtValue, "North");
    // Elements the company leaves empty are left out, not returned empty: no Notes, no
    // ShipAddress, and a BillAddress that has a City but no Addr1.
    EXPECT_FALSE(ashdown.Notes.has_value());
    EXPECT_FALSE(ashdown.ShipAddress.has_value());
    ASSERT_TRUE(ashdown.BillAddress.has_value());
    EXPECT_EQ(ashdown.BillAddress->City, "Northby");
    EXPECT_FALSE(ashdown.BillAddress->Addr1.has_value());
    // A top-level customer has no ParentRef and Sublevel 0. Gutters, two levels down, has Sublevel
    // 2 and a ParentRef that carries the parent's full name as well as its id.
    EXPECT_FALSE(ashdown.ParentRef.has_value());
    EXPECT_EQ(ashdown.Sublevel, 0);

    const CustomerRet& gutters = list[2];
    EXPECT_EQ(gutters.Sublevel, 2);
    ASSERT_TRUE(gutters.ParentRef.has_value());
    EXPECT_EQ(gutters.ParentRef->ListID, Id(2));
    EXPECT_EQ(gutters.ParentRef->FullName, "Ashdown Farms:Barn roof");
    EXPECT_EQ(gutters.JobStatus, ENJobStatus::Pending);
    EXPECT_EQ(list[1].JobStartDate, QDate(2026, 3, 2));
    // Notes keep their line break as stored.
    EXPECT_EQ(list[1].Notes, "Slate, two days\nScaffold first");

    Response withoutOwner = Send(Query());
    EXPECT_TRUE(withoutOwner.DetailAs<CustomerRet>()->front().DataExtRet.empty());
}

TEST_P(LocalCompanyTest, EmployeesItemsAndCustomFieldDefinitions)
{
    EmployeeQueryRq employees;
    employees.OwnerID = {QStringLiteral("0")};
    // Owner "0" again, so the Skill custom value comes back. The default active-only filter leaves
    // a single employee.
    Response e = Send(employees);
    ASSERT_EQ(e.StatusCode, 0);
    const auto& staff = *e.DetailAs<EmployeeRet>();
    ASSERT_EQ(staff.size(), 1u);  // Evan Hale is inactive
    EXPECT_EQ(staff[0].Name, "Dana Reed");
    const auto& earnings = staff[0].EmployeePayrollInfo->Earnings;
    // Earnings keep their order, and an earning without a rate comes back with Rate empty rather
    // than zero.
    ASSERT_EQ(earnings.size(), 3u);
    EXPECT_EQ(earnings[0].Rate, Currency::FromRaw(255000));
    EXPECT_FALSE(earnings[1].Rate.has_value());
    EXPECT_EQ(earnings[2].Rate, Currency::FromRaw(312500));
    ASSERT_EQ(staff[0].DataExtRet.size(), 1u);
    EXPECT_EQ(staff[0].DataExtRet[0].DataExtValue, "Roofing");

    // Each item is written as name/kind/price form: 1 for the SalesOrPurchase form, 2 for
    // SalesAndPurchase, 0 for neither. The expected list is in name order, e.g. "Disposal" before
    // "Labour - general".
    Response items = Send(ItemQueryRq{});
    ASSERT_EQ(items.StatusCode, 0);
    QStringList names;
    for (const ItemRet& i : *items.DetailAs<ItemRet>())
        names << *i.Name + "/" + EnumWord(i.ortype) + "/"
                + (i.SalesOrPurchase        ? "1"
                       : i.SalesAndPurchase ? "2"
                                            : "0");
    EXPECT_EQ(names,
              QStringList({"Disposal/OtherCharge/2", "Labour - general/Service/1",
                           "Labour - skilled/Service/2", "Nails/Inventory/0", "Travel/OtherCharge/1"}));
    // Index 2 is "Labour - skilled", which is in the SalesAndPurchase form, so PurchaseCost is
    // present.
    const ItemRet& skilled = (*items.DetailAs<ItemRet>())[2];
    EXPECT_EQ(skilled.SalesAndPurchase->PurchaseCost, Currency::FromRaw(400000));

    DataExtDefQueryRq defs;
    defs.OwnerID = {QStringLiteral("0")};
    Response d = Send(defs);
    ASSERT_EQ(d.StatusCode, 0);
    QStringList defNames;
    // Each definition is written as its name and the object kinds it is assigned to, joined by
    // commas.
    for (const DataExtDefRet& def : *d.DetailAs<DataExtDefRet>())
        defNames << *def.DataExtName + "="
                + QStringList(def.AssignToObject.begin(), def.AssignToObject.end()).join(",");
    EXPECT_EQ(defNames, QStringList({"Region=Customer", "Skill=Employee"}));

    // Dana Reed is active, so InactiveOnly together with StartsWith "Dana" finds nothing. Both
    // filters apply at once, giving status 1.
    EmployeeQueryRq nobody;
    nobody.ActiveStatus = ENActiveStatus::InactiveOnly;
    nobody.NameFilter = NameFilter{ENMatchCriterion::StartsWith, QStringLiteral("Dana")};
    EXPECT_EQ(Send(nobody).StatusCode, 1);
}

// Sets only Name and an optional ParentRef; with a parent the new customer is a job under that
// parent.
CustomerAddRq Add(const char* name, std::optional<Ref> parent = std::nullopt)
{
    CustomerAddRq a;
    a.Name = QString::fromUtf8(name);
    a.ParentRef = std::move(parent);
    return a;
}

// The case names give the status codes: 3070 for a text too long, 3100 for a name in use, 3140 for
// a parent that cannot be resolved, 3180 for a colon. Cases run in order on one company, so adds
// that succeed stay in it for the cases after them.
TEST_P(LocalCompanyTest, AddsRefuseWhatTheProductRefuses)
{
    struct Case {
        const char* name;
        CustomerAddRq add;
        int status;
    };
    // A reference by ListID alone, with FullName left empty.
    const Ref ashdown{Id(1), std::nullopt};
    // Names are compared without regard to case and only among siblings. "barn ROOF" clashes under
    // Ashdown but is accepted under brook lane (Id 5). The inactive job ":fence" still blocks
    // "Fence". A parent given by both id and name must name the same customer: Id(1) with "brook
    // lane" is refused, Id(1) with "ashdown farms" is accepted.
    const Case cases[] = {
        {"41 characters", Add("12345678901234567890123456789012345678901"), 0},
        {"42 characters", Add("123456789012345678901234567890123456789012"), 3070},
        {"name in use, case aside", Add("ASHDOWN farms"), 3100},
        {"job name in use under its customer", Add("barn ROOF", ashdown), 3100},
        {"the same job name under another customer", Add("Barn roof", Ref{Id(5), std::nullopt}), 0},
        {"an inactive sibling still holds its name", Add("Fence", ashdown), 3100},
        {"unknown parent id", Add("New job", Ref{QStringLiteral("80000999-1100000000"), std::nullopt}), 3140},
        {"unknown parent name", Add("New job", Ref{std::nullopt, QStringLiteral("Nobody")}), 3140},
        {"id and name disagree", Add("New job", Ref{Id(1), QStringLiteral("brook lane")}), 3140},
        {"id and name agree", Add("Agreed job", Ref{Id(1), QStringLiteral("ashdown farms")}), 0},
        {"a colon would split the name", Add("Roof:east"), 3180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Response r = Send(c.add);
        // The product's message is streamed so that a failure shows why the add was refused or
        // accepted.
        EXPECT_EQ(r.StatusCode, c.status) << r.StatusMessage.value_or("").toStdString();
        // A detail comes back exactly when the status is 0.
        EXPECT_EQ(r.Detail.has_value(), c.status == 0);
    }
    CustomerAddRq unnamed;
    unnamed.CompanyName = QStringLiteral("No name");
    // An add with no Name does not produce a status: Send throws LibraryError.
    EXPECT_THROW(Send(unnamed), LibraryError);
}

// Every longest text of the format, not only the name: one over is refused, the longest is taken.
TEST_P(LocalCompanyTest, AddsRefuseEveryTextOverItsLongestLength)
{
    // Walks every element rule of CustomerAddRq. It skips rules with no maximum length, elements
    // that arrived after version 3 (since > 3), and Name, which the previous test already covers.
    const RequestRules* rules = RulesFor(QStringLiteral("CustomerAddRq"));
    int checked = 0;
    int n = 0;
    for (const QString& path : rules->order) {
        const ElementRule* rule = rules->Rule(path);
        if (rule->maxLength == 0 || rule->since > 3 || path == u"Name")
            continue;
        // Each case needs its own Name, or a later add would be refused as a name in use (3100)
        // rather than for length; n numbers the cases for that.
        FieldList fields{{QStringLiteral("Name"), QStringLiteral("Length case %1").arg(n++)}};
        // One character over the rule's maximum, e.g. a maxLength of 41 gives 42 'x' characters.
        fields.push_back({path, QString(rule->maxLength + 1, u'x')});
        Request request = CustomerAddRq{};
        // FromFields throws for elements it cannot build. Those are skipped and not counted in
        // checked.
        try {
            request = FromFields(QStringLiteral("CustomerAddRq"), fields);
        } catch (const LibraryError&) {
            continue;  // an element the program never sends
        }
        SCOPED_TRACE(path.toStdString());
        Response over = Send(request);
        EXPECT_EQ(over.StatusCode, 3070);
        // The refusal must name the element that is too long, not only give the code.
        EXPECT_TRUE(over.StatusMessage->contains(path)) << over.StatusMessage->toStdString();
        // chop(1) brings the text to exactly maxLength. " at most" keeps the second add's name
        // different from the first's.
        fields[1].text.chop(1);
        fields[0].text += QStringLiteral(" at most");
        EXPECT_EQ(Send(FromFields(QStringLiteral("CustomerAddRq"), fields)).StatusCode, 0);
        ++checked;
    }
    // At least 25 elements must have been checked, so a rule table or a FromFields that loses
    // elements shows here.
    EXPECT_GE(checked, 25);  // every text the program's adds carry
}

TEST_P(LocalCompanyTest, AnAddIsSavedWithIdentitiesHandedOutInOrder)
{
    // Adds a job under brook lane (Id 5): the full name takes the parent's full name as a prefix,
    // and Sublevel is 1.
    Response r = Send(Add("Loft conversion", Ref{Id(5), std::nullopt}));
    ASSERT_EQ(r.StatusCode, 0);
    const CustomerRet& added = r.DetailAs<CustomerRet>()->front();
    // In a fresh sample company the first add receives these exact ListID and EditSequence values.
    // The ListID must fit in 25 characters.
    EXPECT_EQ(added.ListID, "80000064-1200000000");
    EXPECT_EQ(added.EditSequence, "1200000100");
    EXPECT_EQ(added.FullName, "brook lane:Loft conversion");
    EXPECT_EQ(added.Sublevel, 1);
    EXPECT_LE(added.ListID->size(), 25);

    // Reads the file from disk rather than through the session, so this checks what was saved: six
    // sample customers plus the new one, and nextId moved on to 101.
    auto saved = CompanyFile::Read(folder_->Path(), nullptr);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->customers.size(), 7u);
    EXPECT_EQ(saved->nextId, 101);

    // A new session reads what the last one saved.
    manager_->EndSession();
    // The session is ended before a new one begins, so the query below can only find the job if
    // the new session read it back from the file.
    manager_ = Begin(folder_->Path());
    EXPECT_EQ(FullNames(Send(Query([](auto& q) { q.ListID = {"80000064-1200000000"}; }))),
              QStringList{"brook lane:Loft conversion"});
}

TEST_P(LocalCompanyTest, ModifiesCheckTheEditSequenceAndRenameDescendants)
{
    CustomerModRq rename;
    rename.ListID = Id(2);
    // The sample's EditSequence for Barn roof; a modify must send the current one.
    rename.EditSequence = QStringLiteral("1100000001");
    rename.Name = QStringLiteral("Barn & shed");
    rename.JobStatus = ENJobStatus::Closed;
    Response r = Send(rename);
    ASSERT_EQ(r.StatusCode, 0) << r.StatusMessage->toStdString();
    const CustomerRet& job = r.DetailAs<CustomerRet>()->front();
    EXPECT_EQ(job.FullName, "Ashdown Farms:Barn & shed");
    // A successful modify hands out a new EditSequence, which later modifies of this job must
    // send.
    EXPECT_EQ(job.EditSequence, "1200000100");
    EXPECT_EQ(job.Notes, "Slate, two days\nScaffold first");  // left alone by the modify
    EXPECT_EQ(job.JobStatus, ENJobStatus::Closed);
    // Renaming a job also renames its descendants' full names: Gutters (Id 3) now sits under "Barn
    // & shed".
    EXPECT_EQ(FullNames(Send(Query([](auto& q) { q.ListID = {Id(3)}; }))),
              QStringList{"Ashdown Farms:Barn & shed:Gutters"});

    struct Case {
        const char* name;
        CustomerModRq mod;
        int status;
    };
    // Builds a modify by ListID and EditSequence; a null name leaves Name unset, so the name is
    // unchanged.
    auto mod = [](int id, const char* sequence, const char* name) {
        CustomerModRq m;
        m.ListID = Id(id);
        m.EditSequence = QString::fromLatin1(sequence);
        if (name)
            m.Name = QString::fromUtf8(name);
        return m;
    };
    // Moving Ashdown (Id 1) under Gutters (Id 3), its own sub-job, would make the parents a loop,
    // so it is refused with 3140.
    CustomerModRq underOwnJob = mod(1, "1100000001", nullptr);
    underOwnJob.ParentRef = Ref{Id(3), std::nullopt};
    // These cases depend on the rename above. Id 2's old sequence 1100000001 is now stale (3200).
    // 1200000100 is current, so "FENCE" is refused only because the inactive sibling fence holds
    // that name (3100). brook lane may take its own name in other letters, because only siblings
    // clash.
    const Case cases[] = {
        {"the edit sequence before the rename", mod(2, "1100000001", "Barn"), 3200},
        {"an unknown list id", mod(99, "1100000001", "Barn"), 3120},
        {"a sibling's name", mod(2, "1200000100", "FENCE"), 3100},
        {"under its own sub-job", underOwnJob, 3140},
        {"over the longest name", mod(5, "1100000001", "123456789012345678901234567890123456789012"), 3070},
        {"its own name in other letters", mod(5, "1100000001", "Brook Lane"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Send(c.mod).StatusCode, c.status);
    }
    CustomerModRq noSequence;
    noSequence.ListID = Id(5);
    // A modify without EditSequence does not produce a status: Send throws LibraryError.
    EXPECT_THROW(Send(noSequence), LibraryError);
}

TEST_P(LocalCompanyTest, ItemModifiesInEitherPriceForm)
{
    struct Case {
        const char* name;
        Request mod;
        int status;
    };
    // form1 sends the SalesOrPurchase price form and form2 the SalesAndPurchase form. The auto
    // parameter is taken by value, so one lambda fills either request type.
    auto form1 = [](auto m, int id, const char* seq) {
        m.ListID = Id(id);
        m.EditSequence = QString::fromLatin1(seq);
        m.SalesOrPurchaseMod = SalesOrPurchaseMod{QStringLiteral("Cost of task"), Currency::FromRaw(1234567)};
        return m;
    };
    auto form2 = [](auto m, int id, const char* seq) {
        m.ListID = Id(id);
        m.EditSequence = QString::fromLatin1(seq);
        m.SalesAndPurchaseMod = SalesAndPurchaseMod{QStringLiteral("Cost of task"), std::nullopt,
                                                    std::nullopt, Currency::FromRaw(1234567)};
        return m;
    };
    // Cases run in order and each successful modify takes the next EditSequence: item 30 gets
    // 1200000100, 31 gets 1200000101, and 32 gets 1200000102. The later cases send these current
    // sequences, so the only cause of their refusal is the wrong price form (3180) or the wrong
    // item kind (3120, the same code as an unknown id). The last case reuses item 30's first
    // sequence, which is now stale.
    const Case cases[] = {
        {"service, sales or purchase", form1(ItemServiceModRq{}, 30, "1100000001"), 0},
        {"service, sales and purchase", form2(ItemServiceModRq{}, 31, "1100000001"), 0},
        {"other charge, sales or purchase", form1(ItemOtherChargeModRq{}, 32, "1100000001"), 0},
        {"other charge, sales and purchase", form2(ItemOtherChargeModRq{}, 33, "1100000001"), 0},
        {"the other price form", form2(ItemServiceModRq{}, 30, "1200000100"), 3180},
        {"a service modify of an other-charge item", form1(ItemServiceModRq{}, 32, "1200000102"), 3120},
        {"a stale edit sequence", form1(ItemServiceModRq{}, 30, "1100000001"), 3200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Response r = Send(c.mod);
        EXPECT_EQ(r.StatusCode, c.status) << r.StatusMessage.value_or("").toStdString();
    }
    Response items = Send(ItemQueryRq{});
    const auto& list = *items.DetailAs<ItemRet>();
    // Index 1 is "Labour - general" and index 2 is "Labour - skilled", by name order.
    EXPECT_EQ(list[1].SalesOrPurchase->Price, Currency::FromRaw(1234567));  // Labour - general
    EXPECT_EQ(list[1].SalesOrPurchase->Desc, "Cost of task");
    EXPECT_EQ(list[2].SalesAndPurchase->PurchaseCost, Currency::FromRaw(1234567));  // Labour - skilled
    EXPECT_EQ(list[2].SalesAndPurchase->SalesDesc, "Cost of task");
    // An element left out of a modify keeps its old value: the SalesPrice stays as it was.
    EXPECT_EQ(list[2].SalesAndPurchase->SalesPrice, Currency::FromRaw(650000));  // no sales price sent
}

TEST_P(LocalCompanyTest, ASetOfAnotherCountryOrVersionOrElementThrows)
{
    struct Case {
        const char* name;
        QString country;
        int major;
        Request request;
        std::uint32_t code;
    };
    CustomerQueryRq withInclude;
    // The existing comment dates IncludeRetElement to version 4.0, so a version 3 set that carries
    // it must be refused with ParseError.
    withInclude.IncludeRetElement = {QStringLiteral("Name")};  // came with qbXML 4.0
    const Case cases[] = {
        {"Canadian set, US company", QStringLiteral("CA"), 3, CustomerQueryRq{}, code::CountryMismatch},
        {"a version the company does not list", QStringLiteral("US"), 4, CustomerQueryRq{},
         code::VersionNotSupported},
        {"an element newer than the set", QStringLiteral("US"), 3, withInclude, code::ParseError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Send(c.request, c.country, c.major);
            // Reached only if Send returned instead of throwing.
            ADD_FAILURE() << "no error";
        } catch (const LibraryError& e) {
            // Each refusal comes from DoRequests as a LibraryError, not as a status in a response.
            EXPECT_EQ(e.Call(), "DoRequests");
            EXPECT_EQ(e.Code(), c.code) << e.Text().toStdString();
        }
    }
}

TEST_P(LocalCompanyTest, ACompanyWithout30IsRefusedNamingTheVersion)
{
    CompanyData old = SampleCompany();
    // The company lists only versions 1.0 and 2.0. The fixture's default version 3 set is then
    // refused, and the error text must name "3.0".
    old.versions = {QStringLiteral("1.0"), QStringLiteral("2.0")};
    CompanyFolder folder(old);
    manager_ = Begin(folder.Path());
    try {
        Send(CustomerQueryRq{});
        ADD_FAILURE() << "no error";
    } catch (const LibraryError& e) {
        EXPECT_TRUE(e.Text().contains("3.0")) << e.Text().toStdString();
    }
}

TEST_P(LocalCompanyTest, AFullDiskWhileSavingLeavesTheFileAndTheCompanyAsTheyWere)
{
    const QByteArray before = folder_->Bytes();
    // The writer writes half of its bytes and then reports a full disk. The test then checks that
    // the company file's bytes are unchanged and that no ".saving" file is left.
    manager_ = Begin(folder_->Path(), [](const QString& path, const QByteArray& bytes, QString* error) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes.left(bytes.size() / 2));
        *error = QStringLiteral("No space left on device");
        return false;
    });
    Response r = Send(Add("Never saved"));
    // A save that fails becomes status 3180, with the writer's error text in the message.
    EXPECT_EQ(r.StatusCode, 3180);
    EXPECT_TRUE(r.StatusMessage->contains("No space left on device"));
    EXPECT_EQ(folder_->Bytes(), before);
    EXPECT_FALSE(QFile::exists(folder_->Path() + ".saving"));

    // The rename sends brook lane's original sequence, so the failed add must not have changed it.
    // The rename is refused by the same failing writer.
    CustomerModRq rename;
    rename.ListID = Id(5);
    rename.EditSequence = QStringLiteral("1100000001");
    rename.Name = QStringLiteral("Never renamed");
    EXPECT_EQ(Send(rename).StatusCode, 3180);
    EXPECT_EQ(folder_->Bytes(), before);
    // The company in memory is rolled back too: brook lane keeps its name and "Never saved" is not
    // found.
    EXPECT_EQ(FullNames(Send(Query([](auto& q) { q.ListID = {Id(5)}; }))), QStringList{"brook lane"});
    EXPECT_EQ(Send(Query([](auto& q) { q.FullName = {QStringLiteral("Never saved")}; })).StatusCode, 1);
}

TEST_P(LocalCompanyTest, AChangeMadeByAnotherProgramIsSeenByTheNextSession)
{
    CompanyData changed = SampleCompany();
    changed.customers.push_back(test::Customer(50, "Dell Quarry"));
    // Saves directly through CompanyFile, as another program would; the session opened afterwards
    // must see customer 50.
    ASSERT_TRUE(CompanyFile::Save(folder_->Path(), changed, nullptr));
    manager_ = Begin(folder_->Path());
    EXPECT_EQ(FullNames(Send(Query([](auto& q) { q.ListID = {Id(50)}; }))), QStringList{"Dell Quarry"});
}

// Names the instances "Typed" and "Xml", so each failing test shows which link it ran on.
INSTANTIATE_TEST_SUITE_P(Links, LocalCompanyTest, ::testing::Values(LinkMode::Typed, LinkMode::Xml),
                         [](const auto& info) { return info.param == LinkMode::Typed ? "Typed" : "Xml"; });

// Which file a session opens: the one the product has open, or the one named.
TEST(LocalSessionManager, BeginSessionOpensTheFileTheProductHasOpen)
{
    // Two companies: the one the product has open, and another called Other.qbw.
    CompanyFolder open(SampleCompany());
    CompanyFolder other(SampleCompany(), QStringLiteral("Other.qbw"));
    struct Case {
        const char* name;
        QString openCompany;
        QString path;
        std::uint32_t code;
    };
    // An empty path takes the open company. Naming another file while one is open gives
    // WrongCompanyFile. With nothing open, a named file is used, no path gives NotRunning, and a
    // missing file gives CompanyFileMissing.
    const Case cases[] = {
        {"automatic access", open.Path(), QString(), 0},
        {"the same file named", open.Path(), open.Path(), 0},
        {"another file named", open.Path(), other.Path(), code::WrongCompanyFile},
        {"none open, a path", QString(), other.Path(), 0},
        {"none open, no path", QString(), QString(), code::NotRunning},
        {"none open, a missing file", QString(), other.Dir() + "/missing.qbw", code::CompanyFileMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalSessionManager::Options o;
        o.openCompany = c.openCompany;
        LocalSessionManager m(std::move(o));
        ASSERT_EQ(m.OpenConnection("48213957", "Tarnwick"), 0u);
        EXPECT_EQ(m.BeginSession(c.path, kOpenModeAny), c.code);
    }
}

TEST(LocalSessionManager, ADamagedFileIsRefusedAtBeginSession)
{
    const QByteArray good = CompanyFile::Serialize(SampleCompany());
    // Puts Ashdown under its own sub-job Gutters, which makes the parents a loop.
    CompanyData looped = SampleCompany();
    for (CustomerRet& c : looped.customers)
        if (c.ListID == Id(1))
            c.ParentRef = Ref{Id(3), std::nullopt};  // Ashdown under its own sub-job
    const QByteArray loop = CompanyFile::Serialize(looped);
    // Texts the product could never have handed out.
    const auto longer = [](auto change) {
        CompanyData d = SampleCompany();
        change(d);
        return CompanyFile::Serialize(d);
    };
    const QString tenMegabytes(10 * 1024 * 1024, u'x');
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The "one over" lengths are one above what an add takes: 42 for a customer name, 4096 for a
    // note, 32 for a city and for an item name.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"cut short", good.left(good.size() / 2)},
        {"not json", QByteArray("MZ\x90\x00\x03", 5)},
        {"another format", QByteArray(R"({"format": "something else", "formatVersion": 1})")},
        {"a number where a text belongs", QByteArray(good).replace("\"Name\": \"Gutters\"", "\"Name\": 12")},
        {"a date that is no date", QByteArray(good).replace("2026-03-02", "2026-02-31")},
        {"an unknown parent",
         QByteArray(good).replace("\"80000002-1100000000\"\n", "\"80000099-1100000000\"\n")},
        {"parents in a loop", loop},
        {"an item of no kind", QByteArray(good).replace("\"kind\": \"Inventory\"", "\"kind\": \"Bucket\"")},
        {"a 10 MB customer name", longer([&](CompanyData& d) { d.customers[0].Name = tenMegabytes; })},
        {"a 10 MB job note", longer([&](CompanyData& d) { d.customers[2].Notes = tenMegabytes; })},
        {"a customer name one over", longer([](CompanyData& d) { d.customers[0].Name = QString(42, u'n'); })},
        {"a note one over", longer([](CompanyData& d) { d.customers[0].Notes = QString(4096, u'n'); })},
        {"a city one over",
         longer([](CompanyData& d) { d.customers.back().BillAddress->City = QString(32, u'c'); })},
        {"a 10 MB employee name", longer([&](CompanyData& d) { d.employees[0].Name = tenMegabytes; })},
        {"a 10 MB employee note", longer([&](CompanyData& d) { d.employees[1].Notes = tenMegabytes; })},
        {"a 10 MB custom value",
         longer([&](CompanyData& d) { d.customers.back().DataExtRet[0].DataExtValue = tenMegabytes; })},
        {"an item name one over", longer([](CompanyData& d) { d.items[0].Name = QString(32, u'i'); })},
        {"an item description one over",
         longer([](CompanyData& d) { d.items[0].SalesOrPurchase->Desc = QString(4096, u'd'); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must differ from the good bytes. A replace that matched nothing would
        // otherwise leave a sound file and test nothing.
        EXPECT_NE(c.bytes, good);
        QTemporaryDir dir;
        const QString path = dir.filePath("Damaged.qbw");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        auto calls = std::make_shared<QStringList>();
        LocalSessionManager::Options o;
        o.openCompany = path;
        o.calls = calls;
        LocalSessionManager m(std::move(o));
        ASSERT_EQ(m.OpenConnection("48213957", "Tarnwick"), 0u);
        // A damaged file is refused with the same code as a missing one; FailureText tells them
        // apart.
        EXPECT_EQ(m.BeginSession(QString(), kOpenModeAny), code::CompanyFileMissing);
        // The file is named: the product's code alone would ask for a file when one is set.
        EXPECT_TRUE(m.FailureText().startsWith("The QuickBooks company file \"" + path
                                               + "\" could not be read: it is damaged ("))
            << m.FailureText().left(300).toStdString();
        QString why;
        EXPECT_FALSE(CompanyFile::Parse(c.bytes, &why));
        EXPECT_FALSE(why.isEmpty());
        // The reason stays under 300 characters even when the damage is a 10 MB text.
        EXPECT_LT(why.size(), 300);
    }

    // The longest texts the product takes are a sound company.
    CompanyData longest = SampleCompany();
    // Each length is one below the corresponding refused length above, so the limits themselves
    // are accepted.
    longest.customers[0].Name = QString(41, u'n');
    longest.customers[0].Notes = QString(4095, u'n');
    longest.items[0].Name = QString(31, u'i');
    QString why;
    EXPECT_TRUE(CompanyFile::Parse(CompanyFile::Serialize(longest), &why)) << why.toStdString();
}

TEST(LocalSessionManager, AMissingFileIsNamed)
{
    QTemporaryDir dir;
    // Default options: no company is open, so only the path given to BeginSession decides.
    LocalSessionManager m({});
    ASSERT_EQ(m.OpenConnection("48213957", "Tarnwick"), 0u);
    const QString path = dir.filePath("Gone.qbw");
    EXPECT_EQ(m.BeginSession(path, kOpenModeAny), code::CompanyFileMissing);
    EXPECT_TRUE(
        m.FailureText().startsWith("The QuickBooks company file \"" + path + "\" could not be read: "))
        << m.FailureText().toStdString();
    CompanyFolder folder(SampleCompany());
    ASSERT_EQ(m.BeginSession(folder.Path(), kOpenModeAny), 0u);
    // A failed BeginSession followed by one that succeeds must leave FailureText empty again.
    EXPECT_TRUE(m.FailureText().isEmpty());  // a later session that opens has nothing to tell
}

TEST(LocalSessionManager, ScriptedFaultsAreUsedOnceInOrder)
{
    CompanyFolder folder(SampleCompany());
    LocalSessionManager::Options o;
    o.openCompany = folder.Path();
    // Each scripted fault is used once, the first time its call comes, and faults of one kind are
    // used in the order they were added. Two statuses for CustomerQueryRq, one refused append and
    // one version list are scripted here.
    o.faults = tw::test::QbFaults()
                   .Status("CustomerQueryRq", 3100, "first")
                   .Status("CustomerQueryRq", 500, "second")
                   .NoAppend()
                   .Versions({"2.0"})
                   .Build();
    LocalSessionManager m(std::move(o));
    m.OpenConnection("48213957", "Tarnwick");
    ASSERT_EQ(m.BeginSession({}, kOpenModeAny), 0u);
    QStringList versions;
    EXPECT_EQ(m.QBXMLVersionsForSession(versions), 0u);
    EXPECT_EQ(versions, QStringList{"2.0"});
    // The scripted version list is spent, so the second call returns the company's real versions.
    EXPECT_EQ(m.QBXMLVersionsForSession(versions), 0u);
    EXPECT_EQ(versions, QStringList({"1.0", "2.0", "3.0"}));
    auto refused = m.CreateMsgSetRequest("US", 3, 0);
    // The first append hits NoAppend and returns null. The sets below then append normally.
    EXPECT_EQ(refused->AppendCustomerQueryRq(), nullptr);
    QStringList statuses;
    for (int i = 0; i < 3; ++i) {
        auto set = m.CreateMsgSetRequest("US", 3, 0);
        ASSERT_NE(set->AppendCustomerQueryRq(), nullptr);
        // A set takes one request; a second append on the same set returns null.
        EXPECT_EQ(set->AppendCustomerQueryRq(), nullptr);  // one request per set
        auto r = m.DoRequests(*set)->ResponseList.front();
        statuses << QString::number(r.StatusCode) + " " + r.StatusMessage.value_or("");
    }
    // The two scripted statuses come in order, then the real answer once the script is spent.
    EXPECT_EQ(statuses, QStringList({"3100 first", "500 second", "0 Status OK"}));
}

// The faults a company file carries apply to every session on it.
TEST(LocalSessionManager, AFileCarriesItsOwnFaultScript)
{
    CompanyData d = SampleCompany();
    // The fault is stored in the company data itself, so each session opened on the file meets it.
    d.faults = tw::test::QbFaults().Throw(0x80040400, "scripted").Build();
    CompanyFolder folder(d);
    for (int session = 0; session < 2; ++session) {
        LocalSessionManager::Options o;
        o.openCompany = folder.Path();
        LocalSessionManager m(std::move(o));
        m.OpenConnection("48213957", "Tarnwick");
        ASSERT_EQ(m.BeginSession({}, kOpenModeAny), 0u);
        auto set = m.CreateMsgSetRequest("US", 3, 0);
        set->AppendItemQueryRq();
        // The scripted throw happens once per session: the same set sent again gets status 0, and
        // the next session throws again.
        EXPECT_THROW(m.DoRequests(*set), LibraryError);
        EXPECT_EQ(m.DoRequests(*set)->ResponseList.front().StatusCode, 0);
    }
}

// Whatever a text holds, the file gives it back as it was written.
TEST(CompanyFile, KeepsEveryText)
{
    // Texts with quotes, a backslash, control characters, non-Latin letters and an emoji, plus an
    // empty QString.
    const QString texts[] = {QStringLiteral("plain"), QStringLiteral("quote \" and back\\slash"),
                             QStringLiteral("tab\tnew\nline\rreturn\x01"), QStringLiteral("Zoë Ærø – 東京 😀"),
                             QString()};
    CompanyData d = SampleCompany();
    for (const QString& t : texts)
        d.customers.push_back(test::Customer(60 + static_cast<int>(&t - texts), "n"));
    for (std::size_t i = 0; i < std::size(texts); ++i)
        d.customers[d.customers.size() - std::size(texts) + i].Notes = texts[i];
    QString error;
    auto back = CompanyFile::Parse(CompanyFile::Serialize(d), &error);
    ASSERT_TRUE(back) << error.toStdString();
    for (std::size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(back->customers[back->customers.size() - std::size(texts) + i].Notes, texts[i]);
}

// The sample company of examples/ opens and answers through both links.
TEST(LocalSessionManager, TheSampleCompanyAnswers)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath("Sample.qbw");
    // Works on a copy so the example file is never changed by the saves a session might make.
    ASSERT_TRUE(QFile::copy(TW_EXAMPLES_DIR "/qbcompany/Fernhollow Sample Company.qbw", copy));
    for (LinkMode mode : {LinkMode::Typed, LinkMode::Xml}) {
        LocalSessionManager::Options o;
        o.mode = mode;
        o.openCompany = copy;
        LocalSessionManager m(std::move(o));
        m.OpenConnection("48213957", "Tarnwick");
        ASSERT_EQ(m.BeginSession({}, kOpenModeAny), 0u);
        auto set = m.CreateMsgSetRequest("US", 3, 0);
        set->AppendCustomerQueryRq()->OwnerID = {QStringLiteral("0")};
        Response r = m.DoRequests(*set)->ResponseList.front();
        ASSERT_EQ(r.StatusCode, 0);
        EXPECT_EQ(r.DetailAs<CustomerRet>()->size(), 7u);
        // Index 2 is the sub-job Gutters, listed after its customer and its job.
        EXPECT_EQ(r.DetailAs<CustomerRet>()->at(2).FullName, "Ashdown Farms:Barn roof:Gutters");
    }
}

// The file beside the company that a save writes first: whatever lies under
// its name (a link planted by anyone who may write the folder, a dead save's
// leftover) is never written through, and the save still goes in whole.
TEST(CompanyFile, ASaveNeverWritesThroughWhatLiesUnderItsTemporaryName)
{
    CompanyData changed = SampleCompany();
    changed.customers.push_back(test::Customer(50, "Dell Quarry"));
    const QByteArray expected = CompanyFile::Serialize(changed);
    struct Case {
        const char* name;
        // Cases: a link to an existing file whose bytes must stay, a link to a name that must not
        // come to exist, and a plain half-written file.
        bool victimExists;  // the link leads to a file, or to a name nothing has yet
        bool link;          // false: a plain file left by a save that died
    };
    const Case cases[] = {
        {"a link to another file", true, true},
        {"a link to a name not yet taken", false, true},
        {"a dead save's leftover", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::CompanyFolder folder(SampleCompany());
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath("notes.txt");
        const QByteArray victimBytes("the user's own notes\n");
        if (c.victimExists) {
            QFile v(victim);
            ASSERT_TRUE(v.open(QIODevice::WriteOnly));
            v.write(victimBytes);
        }
        const QString temp = folder.Path() + ".saving";
        if (c.link) {
            ASSERT_TRUE(QFile::link(victim, temp));
        } else {
            QFile leftover(temp);
            ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
            // A truncated start of a company file, as a save that died partway might leave.
            leftover.write("{\"format\": \"tarn");
        }

        QString error;
        EXPECT_TRUE(CompanyFile::Save(folder.Path(), changed, &error)) << error.toStdString();

        // The save must still go through whole despite what was under the temporary name.
        EXPECT_EQ(folder.Bytes(), expected);
        EXPECT_FALSE(QFileInfo(folder.Path()).isSymLink());
        // exists() follows links, so isSymLink() is needed as well to catch a link left behind to
        // a name that does not exist.
        EXPECT_FALSE(QFileInfo::exists(temp) || QFileInfo(temp).isSymLink());
        if (c.victimExists) {
            QFile v(victim);
            ASSERT_TRUE(v.open(QIODevice::ReadOnly));
            EXPECT_EQ(v.readAll(), victimBytes);
        } else {
            // The save must not have created the file the dangling link pointed to.
            EXPECT_FALSE(QFileInfo::exists(victim));
        }
    }
}

// A save whose rename fails (the name is taken by a folder meanwhile) says
// why, names the file, and leaves neither the temporary nor a change behind.
TEST(CompanyFile, ASaveWhoseRenameFailsSaysWhy)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("company.json");
    // A folder with a child now stands at the company's path, so the final rename fails with the
    // folder error that strerror(EISDIR) describes.
    ASSERT_TRUE(QDir().mkpath(path + "/held"));
    QString error;
    EXPECT_FALSE(CompanyFile::Save(path, SampleCompany(), &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(EISDIR)))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path + ".saving"));
    // The folder and its child are still there: a failed save does not remove what holds the name.
    EXPECT_TRUE(QFileInfo(path + "/held").isDir());
}

}  // namespace
}  // namespace tw::qb
