// The data link without windows: a stand-in control (its text, its
// read-only state) bound through TFieldDataLink to a field of a temporary
// table, moved and edited through the data set and through the table itself.

#include "datafixture.h"

#include "platform/datetime/localetexts.h"

#include <functional>
#include <string>
#include <vector>

namespace tw::controls::testing {
namespace {

// What a data-aware edit does with its link, without the window.
struct BoundText {
    TFieldDataLink link;
    QString text;
    bool readOnly = true;
    int dataChanges = 0;

    BoundText(TDataSource& source, const char* field)
    {
        link.OnDataChange = [this] {
            ++dataChanges;
            text = link.Field() ? link.Field()->DisplayText() : QString();
        };
        link.OnEditingChange = [this] { readOnly = !link.Editing(); };
        link.OnUpdateData = [this] { link.Field()->SetText(text); };
        link.SetDataSource(&source);
        link.SetFieldName(QString::fromLatin1(field));
    }
    // Typing: edit mode first, then the new text.
    bool Type(const QString& typed)
    {
        if (!link.Edit())
            return false;
        text = typed;
        link.Modified();
        return true;
    }
};

// Dates show and are typed in the user's short date: pin one.
struct DataLink : ::testing::Test, PeopleTable {
    void SetUp() override { tw::locale::PinLocale("en_US"); }
};

TEST_F(DataLink, ShowsTheCurrentRecordWhoeverMovesTheTable)
{
    BoundText name(source, "NAME");
    EXPECT_EQ(name.text, "Ann");
    // Moves of the data set and moves the window-free logic makes on the table.
    const struct {
        const char* what;
        std::function<void()> move;
        const char* shown;
    } cases[] = {
        {"data set Next", [&] { data->Next(); }, "Bob"},
        {"data set Last", [&] { data->Last(); }, "Cy"},
        {"data set First", [&] { data->First(); }, "Ann"},
        {"table next", [&] { table.next(); }, "Bob"},
        {"table last", [&] { table.last(); }, "Cy"},
        {"table prior", [&] { table.prior(); }, "Bob"},
        {"table goTo", [&] { table.goTo(1); }, "Ann"},
        {"table locate", [&] { table.locate("NAME", db::Value(std::string("Cy"))); }, "Cy"},
        {"table first", [&] { table.first(); }, "Ann"},
    };
    for (const auto& c : cases) {
        c.move();
        EXPECT_EQ(name.text, QString::fromLatin1(c.shown)) << c.what;
    }
}

TEST_F(DataLink, TypingEditsAndThePostWritesTheTextWhoeverPosts)
{
    const struct {
        const char* what;
        std::function<void(PeopleTable&)> post;
    } cases[] = {
        {"data set Post", [](PeopleTable& p) { p.data->Post(); }},
        {"table post", [](PeopleTable& p) { p.table.post(); }},
        {"data set Next", [](PeopleTable& p) { p.data->Next(); }},
        {"table next", [](PeopleTable& p) { p.table.next(); }},
        {"table refresh", [](PeopleTable& p) { p.table.refresh(); }},
    };
    for (const auto& c : cases) {
        PeopleTable p;
        BoundText name(p.source, "NAME");
        BoundText qty(p.source, "QTY");
        EXPECT_TRUE(name.readOnly) << c.what;
        ASSERT_TRUE(name.Type("Annie")) << c.what;
        EXPECT_EQ(p.data->State(), dsEdit) << c.what;
        // Every link of the record follows the data set into edit mode.
        EXPECT_FALSE(name.readOnly) << c.what;
        EXPECT_FALSE(qty.readOnly) << c.what;
        c.post(p);
        EXPECT_EQ(p.data->State(), dsBrowse) << c.what;
        EXPECT_TRUE(name.readOnly) << c.what;
        EXPECT_EQ(p.Stored(1, "NAME"), "Annie") << c.what;
        EXPECT_EQ(p.Stored(1, "QTY"), "1") << c.what;  // an untouched link writes nothing
    }
}

TEST_F(DataLink, CancelAndResetShowTheFieldAgain)
{
    BoundText name(source, "NAME");
    ASSERT_TRUE(name.Type("Zed"));
    name.link.Reset();  // Escape
    EXPECT_EQ(name.text, "Ann");
    EXPECT_EQ(data->State(), dsEdit);
    ASSERT_TRUE(name.Type("Zed"));
    table.cancel();  // the logic's cancel
    EXPECT_EQ(name.text, "Ann");
    EXPECT_EQ(data->State(), dsBrowse);
    EXPECT_TRUE(name.readOnly);
    data->Post();  // nothing to post
    EXPECT_EQ(Stored(1, "NAME"), "Ann");
}

TEST_F(DataLink, AFailingPostKeepsTheEditAndTheText)
{
    BoundText qty(source, "QTY");
    ASSERT_TRUE(qty.Type("many"));
    EXPECT_THROW(data->Post(), EDatabaseError);
    EXPECT_EQ(data->State(), dsEdit);
    EXPECT_EQ(qty.text, "many");
    EXPECT_TRUE(qty.link.IsModified());
    // A move is refused the same way and stays where it was.
    EXPECT_THROW(data->Next(), EDatabaseError);
    EXPECT_EQ(table.recNo(), 1u);
    qty.text = "12";
    data->Post();
    EXPECT_EQ(Stored(1, "QTY"), "12");
}

TEST_F(DataLink, TheLogicSettingAFieldReachesOnlyItsLinks)
{
    BoundText name(source, "NAME");
    BoundText qty(source, "QTY");
    table.edit();
    const int qtyShown = qty.dataChanges;
    table.fieldByName("NAME").setAsString("Anna");
    EXPECT_EQ(name.text, "Anna");
    EXPECT_EQ(qty.dataChanges, qtyShown);
    table.post();
    EXPECT_EQ(Stored(1, "NAME"), "Anna");
}

TEST_F(DataLink, NothingEditsWhereNothingMayChange)
{
    const struct {
        const char* what;
        std::function<void(PeopleTable&, BoundText&)> lock;
    } cases[] = {
        {"read-only link", [](PeopleTable&, BoundText& b) { b.link.SetReadOnly(true); }},
        {"read-only data set", [](PeopleTable& p, BoundText&) { p.data->SetReadOnly(true); }},
        {"read-only field", [](PeopleTable& p, BoundText&) { p.data->FieldByName("NAME").SetReadOnly(true); }},
        {"no auto edit", [](PeopleTable& p, BoundText&) { p.source.SetAutoEdit(false); }},
        {"unknown field", [](PeopleTable&, BoundText& b) { b.link.SetFieldName("NOSUCH"); }},
    };
    for (const auto& c : cases) {
        PeopleTable p;
        BoundText name(p.source, "NAME");
        c.lock(p, name);
        EXPECT_FALSE(name.Type("X")) << c.what;
        EXPECT_EQ(p.data->State(), dsBrowse) << c.what;
        EXPECT_TRUE(name.readOnly) << c.what;
    }
    // A link that may not change stays read-only while another one edits.
    PeopleTable p;
    BoundText name(p.source, "NAME");
    BoundText locked(p.source, "QTY");
    locked.link.SetReadOnly(true);
    ASSERT_TRUE(name.Type("X"));
    EXPECT_FALSE(name.readOnly);
    EXPECT_TRUE(locked.readOnly);
}

TEST_F(DataLink, ClosingDropsTheFieldAndOpeningBindsItAgain)
{
    BoundText name(source, "NAME");
    table.next();
    table.close();
    EXPECT_EQ(name.link.Field(), nullptr);
    EXPECT_EQ(name.text, "");
    EXPECT_FALSE(name.link.Active());
    table.setFilter("NAME = 'Cy'");
    table.setFiltered(true);
    table.open();
    ASSERT_NE(name.link.Field(), nullptr);
    EXPECT_EQ(name.text, "Cy");
    // A data set gone leaves the table working.
    data.reset();
    table.first();
    EXPECT_EQ(name.link.DataSet(), nullptr);
}

TEST_F(DataLink, InsertShowsABlankRecordAndPostsIt)
{
    BoundText name(source, "NAME");
    data->Append();
    EXPECT_EQ(data->State(), dsInsert);
    EXPECT_EQ(name.text, "");
    EXPECT_FALSE(name.readOnly);
    ASSERT_TRUE(name.Type("Dee"));
    data->Post();
    EXPECT_EQ(name.text, "Dee");
    EXPECT_EQ(Stored(4, "NAME"), "Dee");
    data->Delete();
    EXPECT_EQ(table.recordCount(), 3);
}

// A number shows in the desk's form, money with the desk's separators too;
// AsString, which other writers read back, keeps the program's own form.
TEST_F(DataLink, ANumberShowsInTheDesksFormAndKeepsItsOwnForWriters)
{
    const struct {
        const char* locale;
        const char* text;
        const char* money;
    } cases[] = {
        {"en_US", "1234.5", "$1,234.50"},
        {"de_DE", "1234,5", "$1.234,50"},
    };
    TField& price = data->FieldByName(QStringLiteral("PRICE"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        tw::locale::PinLocale(c.locale);
        price.SetCurrency(false);
        EXPECT_EQ(price.Text().toStdString(), c.text);
        EXPECT_EQ(price.DisplayText().toStdString(), c.text);
        EXPECT_EQ(price.AsString().toStdString(), "1234.5");
        price.SetCurrency(true);
        EXPECT_EQ(price.DisplayText().toStdString(), c.money);
        EXPECT_EQ(price.Text().toStdString(), c.text);
        data->Edit();
        price.SetText(QString::fromLatin1(c.text));
        data->Post();
        EXPECT_EQ(price.AsFloat(), 1234.5);
    }
    price.SetCurrency(false);
    tw::locale::PinLocale("en_US");
}

// A date field shows and takes the user's short date, and the file keeps the
// date itself whatever the locale.
TEST_F(DataLink, ADateFieldFollowsTheUsersShortDate)
{
    tw::locale::PinLocale("de_DE");
    TField& day = data->FieldByName(QStringLiteral("DAY"));
    EXPECT_EQ(day.DisplayText(), QStringLiteral("15.03.2023"));
    data->Edit();
    day.SetText(QStringLiteral("31.12.2024"));
    data->Post();
    EXPECT_EQ(day.AsDateTime(), tw::EncodeDate(2024, 12, 31));
    tw::locale::PinLocale("en_US");
    EXPECT_EQ(day.DisplayText(), QStringLiteral("12/31/2024"));
}

// The date a field shows, typed back as it is shown, is the date the file
// keeps; a day that does not exist is refused as before.
TEST_F(DataLink, ADateTypedBackAsShownIsTheDateStored)
{
    const struct {
        const char* locale;
        const char* shown;  // 15 March 2023, as the file holds it
        const char* typed;
        int stored;  // year * 10000 + month * 100 + day; 0: refused
    } cases[] = {
        {"en_US", "3/15/2023", "3/15/2023", 20230315},
        {"de_DE", "15.03.2023", "15.03.2023", 20230315},
        {"C", "15 Mar 2023", "15 Mar 2023", 20230315},
        {"C", "15 Mar 2023", "1 SEP 24", 20240901},
        {"C", "15 Mar 2023", "1/9/2024", 20240901},
        {"C", "15 Mar 2023", "30 Feb 2024", 0},
        {"C", "15 Mar 2023", "30 Mars 2024", 0},
    };
    // The date as the file holds it, read through a cursor of its own.
    auto date = [](int ymd) {
        return tw::locale::DateToStr(tw::EncodeDate(ymd / 10000, ymd / 100 % 100, ymd % 100));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        tw::locale::PinLocale(c.locale);
        data->First();
        TField& day = data->FieldByName(QStringLiteral("DAY"));
        EXPECT_EQ(day.DisplayText(), QString::fromUtf8(c.shown));
        data->Edit();
        if (c.stored == 0) {
            EXPECT_THROW(day.SetText(QString::fromUtf8(c.typed)), EDatabaseError);
            data->Cancel();
            EXPECT_EQ(Stored(1, "DAY"), date(20230315));
            continue;
        }
        day.SetText(QString::fromUtf8(c.typed));
        data->Post();
        EXPECT_EQ(Stored(1, "DAY"), date(c.stored));
        data->Edit();
        day.SetAsDateTime(tw::EncodeDate(2023, 3, 15));
        data->Post();
    }
}

TEST_F(DataLink, FieldsConvertAsTheyShowAndAreTyped)
{
    const struct {
        const char* field;
        TFieldType type;
        TAlignment alignment;
        const char* display;
        const char* edit;
        const char* typed;
        const char* stored;
    } cases[] = {
        {"NAME", ftString, taLeftJustify, "Ann", "Ann", "Annabel Lee", "Annabel Le"},
        {"QTY", ftSmallint, taRightJustify, "1", "1", "42", "42"},
        {"PRICE", ftFloat, taRightJustify, "1234.5", "1234.5", "99.25", "99.25"},
        {"DAY", ftDate, taLeftJustify, "3/15/2023", "3/15/2023", "12/31/2024", "12/31/2024"},
        {"OK", ftBoolean, taLeftJustify, "True", "True", "F", "False"},
        {"NOTES", ftMemo, taLeftJustify, "Notes of Ann\nsecond line", "Notes of Ann\nsecond line", "x", "x"},
    };
    for (const auto& c : cases) {
        TField& f = data->FieldByName(QString::fromLatin1(c.field));
        EXPECT_EQ(f.DataType(), c.type) << c.field;
        EXPECT_EQ(f.Alignment(), c.alignment) << c.field;
        EXPECT_EQ(f.DisplayText(), QString::fromLatin1(c.display)) << c.field;
        EXPECT_EQ(f.Text(), QString::fromLatin1(c.edit)) << c.field;
        data->Edit();
        f.SetText(QString::fromLatin1(c.typed));
        data->Post();
        EXPECT_EQ(f.Text(), QString::fromLatin1(c.stored)) << c.field;
    }
    EXPECT_EQ(data->FieldByName("NAME").Size(), 10);
    EXPECT_EQ(data->FieldByName("PRICE").Size(), 0);
    EXPECT_THROW(data->FieldByName("NOSUCH"), EDatabaseError);
    EXPECT_EQ(data->FindField("nosuch"), nullptr);
    EXPECT_EQ(data->FindField("name"), &data->FieldByName("NAME"));
    TField& price = data->FieldByName("PRICE");
    // A number typed as a decimal-comma desk writes it reads as every typed number does.
    EXPECT_TRUE(price.IsValidChar(u','));
    for (const char* typed : {"7,5", "7.5"}) {
        data->Edit();
        price.SetText(QString::fromLatin1(typed));
        data->Post();
        EXPECT_EQ(price.Text(), "7.5") << typed;
    }
    // Money shows with its sign and separators, and is typed without them.
    price.SetCurrency(true);
    data->Next();
    EXPECT_EQ(price.DisplayText(), "$2,469.00");
    EXPECT_EQ(price.Text(), "2469");
    // Typed characters a number refuses.
    EXPECT_FALSE(price.IsValidChar(u'x'));
    EXPECT_TRUE(price.IsValidChar(u'$'));
    EXPECT_FALSE(data->FieldByName("QTY").IsValidChar(u'.'));
    EXPECT_TRUE(data->FieldByName("NAME").IsValidChar(u'x'));
    // Blank values.
    data->Edit();
    data->FieldByName("DAY").Clear();
    EXPECT_TRUE(data->FieldByName("DAY").IsNull());
    EXPECT_EQ(data->FieldByName("DAY").AsDateTime(), 0);
    data->FieldByName("DAY").SetAsDateTime(45000);
    EXPECT_EQ(data->FieldByName("DAY").AsString(), "3/15/2023");
    EXPECT_THROW(data->FieldByName("DAY").SetAsString("soon"), EDatabaseError);
    data->Cancel();
    // A field is set only in edit or insert mode.
    EXPECT_THROW(data->FieldByName("NAME").SetAsString("x"), EDatabaseError);
}

// The table tells its listeners in this order; one without listeners tells nothing.
TEST(TableListeners, TellMovesChangesAndPostsInOrder)
{
    TempFolder folder;
    MakePeople(folder.path());
    db::Table t;
    struct Log : db::TableListener {
        std::vector<std::string> events;
        void TableChanged(db::Table&, db::TableEvent e, int field) override
        {
            static const char* names[] = {"scroll", "state", "field", "before post", "cancel"};
            events.push_back(std::string(names[static_cast<int>(e)])
                             + (field >= 0 ? " " + std::to_string(field) : std::string()));
        }
    } log;
    t.addListener(&log);
    t.setFolder(folder.path());
    t.setTableName("people");
    t.open();
    t.next();
    t.edit();
    t.fieldByName("QTY").setAsInteger(7);
    t.post();
    t.append();
    t.cancel();
    t.deleteRecord();
    t.close();
    const std::vector<std::string> expected = {"scroll", "state",       "scroll", "state", "field 1", "before post",
                                               "state",  "state",       "cancel", "state", "scroll",  "state"};
    EXPECT_EQ(log.events, expected);
    t.removeListener(&log);
    t.open();
    EXPECT_EQ(log.events.size(), expected.size());
}

}  // namespace
}  // namespace tw::controls::testing
