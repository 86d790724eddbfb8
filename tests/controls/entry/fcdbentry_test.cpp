// The data-aware entry edits over a temporary table, driven by keys and focus.

#include "../data/datafixture.h"
#include "entryfixture.h"

#include "../edits/pasteways.h"

#include "controls/entry/fcdbentry.h"
#include "controls/status/fcstatusbar.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QMimeData>

#include <functional>

namespace tw::controls::testing {
namespace {

struct DBEntry : EntryFixture, PeopleTable {
    TFcEdit* other = nullptr;

    DBEntry()
    {
        other = new TFcEdit(&host);
        other->setGeometry(10, 200, 100, 21);
        other->show();
    }
    template <typename Edit>
    Edit* Bound(const char* field)
    {
        auto* e = new Edit(&host);
        e->setGeometry(10, 10, 120, 21);
        e->SetDataSource(&source);
        e->SetDataField(QString::fromLatin1(field));
        e->show();
        ShowHost();
        return e;
    }
    void Leave()
    {
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // What the file holds, read through a cursor of its own.
    struct StoredValue {
        bool null;
        double value;
    };
    StoredValue StoredField(int recno, const char* field) const
    {
        db::Table t;
        t.setFolder(folder.path());
        t.setTableName("people");
        t.open();
        t.goTo(static_cast<std::uint32_t>(recno));
        return {t.fieldByName(field).isNull(), t.fieldByName(field).asFloat()};
    }
};

TEST_F(DBEntry, NumericEditClampsOnLeavingAndPostsTheNumber)
{
    auto* qty = Bound<TFcDBNumericEdit>("QTY");
    EXPECT_EQ(qty->text(), QStringLiteral("1"));
    qty->SetMin(1);
    qty->SetMax(10);
    FocusOn(qty);
    qty->selectAll();
    QTest::keyClicks(qty, QStringLiteral("25"));
    Leave();
    EXPECT_EQ(qty->text(), QStringLiteral("10"));
    data->Post();
    EXPECT_DOUBLE_EQ(StoredField(1, "QTY").value, 10);
}

TEST_F(DBEntry, NumericEditPastedLettersBecomeMin)
{
    auto* qty = Bound<TFcDBNumericEdit>("QTY");
    qty->SetMin(1);
    qty->SetMax(10);
    FocusOn(qty);
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    qty->selectAll();
    QTest::keyClick(qty, Qt::Key_V, Qt::ControlModifier);
    Leave();
    EXPECT_EQ(qty->text(), QStringLiteral("1"));
}

// The number's key rules come before the binding's: a refused key neither
// edits the record nor reaches the text, and Escape shows the field again.
TEST_F(DBEntry, NumericEditRefusesLettersWithoutEditingTheRecord)
{
    auto* qty = Bound<TFcDBNumericEdit>("QTY");
    FocusOn(qty);
    QTest::keyClicks(qty, QStringLiteral("ab"));
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(data->State(), dsBrowse);
    EXPECT_EQ(qty->text(), QStringLiteral("1"));
    qty->end(false);
    QTest::keyClicks(qty, QStringLiteral("5"));
    EXPECT_EQ(data->State(), dsEdit);
    EXPECT_EQ(qty->text(), QStringLiteral("15"));
    QTest::keyClick(qty, Qt::Key_Escape);
    EXPECT_EQ(qty->text(), QStringLiteral("1"));
}

TEST_F(DBEntry, NumericEditBlankPostsNullAndEnterIsRefused)
{
    auto* price = Bound<TFcDBNumericEdit>("PRICE");
    EXPECT_EQ(price->text(), QStringLiteral("1,235"));  // the display format, not the field's
    FocusOn(price);
    QTest::keyClick(price, Qt::Key_Return);
    EXPECT_EQ(beeps, 1);
    price->selectAll();
    QTest::keyClick(price, Qt::Key_Backspace);
    EXPECT_EQ(data->State(), dsEdit);
    Leave();
    EXPECT_EQ(price->text(), QString());
    data->Post();
    EXPECT_TRUE(StoredField(1, "PRICE").null);
}

// A text pasted or dropped into a data-aware edit meets the field's key
// rules as typed keys do: a number field refuses "12abc" whole and says so
// (it went in and was refused only at the write, or, in the numeric edit,
// read as 12), and takes a number copied with blanks around it in the
// desk's form, stored as the number.
TEST_F(DBEntry, APastedNumberMeetsTheFieldsKeyRulesAndIsStoredAsTyped)
{
    auto* bar = new TFcStatusBar(&host);
    bar->AddPane(400);
    auto* price = Bound<TFcDBEdit>("PRICE");
    struct Case {
        const char* locale;
        const char* pasted;  // after a typed "7"
        bool refused;
        double stored;
    };
    const Case cases[] = {
        {"en_US", "0.5", false, 70.5},
        {"en_US", " 0.5\n", false, 70.5},
        {"en_US", "12abc", true, 7},
        {"de_DE", "0,5", false, 70.5},
        {"de_DE", " 0,5 ", false, 70.5},
        {"de_DE", "1e3x", true, 7},
    };
    for (const PasteWay& way : kPasteWays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.name) + " " + c.locale + " \"" + c.pasted + "\"");
            tw::locale::PinLocale(c.locale);
            FocusOn(price);
            QTest::keyClick(price, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(price, Qt::Key_7);
            ASSERT_EQ(price->text(), QStringLiteral("7"));
            bar->SetPanelText(0, QString());
            beeps = 0;
            way.bring(price, QString::fromUtf8(c.pasted));
            EXPECT_EQ(beeps, c.refused ? 1 : 0);
            EXPECT_EQ(bar->PanelText(0).startsWith(QStringLiteral("Not pasted: ")), c.refused)
                << bar->PanelText(0).toStdString();
            Leave();
            EXPECT_FALSE(MarkedUnsaved(price)) << price->toolTip().toStdString();
            data->Post();
            EXPECT_DOUBLE_EQ(StoredField(1, "PRICE").value, c.stored);
        }
    }
}

// A refused paste is refused before the record is put into edit mode, as a
// refused typed key is: the record stays unlocked for the other desks.
TEST_F(DBEntry, ARefusedPasteLeavesTheRecordUnedited)
{
    for (QLineEdit* field : std::initializer_list<QLineEdit*>{Bound<TFcDBNumericEdit>("QTY"), Bound<TFcDBEdit>("PRICE")}) {
        SCOPED_TRACE(field->metaObject()->className());
        FocusOn(field);
        const QString before = field->text();
        beeps = 0;
        PasteWithCtrlV(field, QStringLiteral("12abc"));
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(data->State(), dsBrowse);
        EXPECT_EQ(field->text(), before);
        Leave();
        delete field;
    }
}

// A text dragged from another program onto a field whose record is not being
// edited begins the edit as a typed key does, or is refused first and said;
// the read-only edit took no drop at all, without a word.
TEST_F(DBEntry, ATextDroppedOnAFieldNotYetEditedBeginsTheEditOrIsRefused)
{
    auto* bar = new TFcStatusBar(&host);
    bar->AddPane(400);
    auto* price = Bound<TFcDBEdit>("PRICE");
    const struct {
        const char* locale;
        const char* dropped;
        bool refused;
        double stored;
    } cases[] = {
        {"en_US", "2", false, 1234.52},  // after the shown 1234.5 (the drop's place: the end)
        {"de_DE", "12abc", true, 0},  // what was stored stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.dropped);
        tw::locale::PinLocale(c.locale);
        const double before = StoredField(1, "PRICE").value;
        FocusOn(price);
        QTest::keyClick(price, Qt::Key_End);
        ASSERT_EQ(data->State(), dsBrowse);
        bar->SetPanelText(0, QString());
        beeps = 0;
        QMimeData text;
        text.setText(QString::fromUtf8(c.dropped));
        const QPoint at = price->rect().center() + QPoint(price->width() / 2 - 4, 0);
        QDragEnterEvent enter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject*>(price)->event(&enter);
        EXPECT_TRUE(enter.isAccepted()) << "the field takes the drag";
        DropText(price, QString::fromUtf8(c.dropped));
        EXPECT_EQ(beeps, c.refused ? 1 : 0);
        EXPECT_EQ(bar->PanelText(0).startsWith(QStringLiteral("Not pasted: ")), c.refused);
        EXPECT_EQ(data->State(), c.refused ? dsBrowse : dsEdit);
        Leave();
        if (data->State() == dsEdit)
            data->Post();
        EXPECT_DOUBLE_EQ(StoredField(1, "PRICE").value, c.refused ? before : c.stored);
    }
}

// A field's mask is given in the library's notation: the edit shows its
// form with the blanks it names and places a pasted number in the slots.
// Handed to the line edit as it stood, "000-0000;1;_" showed "111-1111" and
// took its digits as optional.
TEST_F(DBEntry, AMaskedFieldShowsItsFormAndTakesAPastedNumberIntoIt)
{
    {
        db::Table t;
        t.setFolder(folder.path());
        t.setTableName("people");
        t.open();
        t.goTo(1);
        t.edit();
        t.fieldByName("NAME").setAsString("");
        t.post();
    }
    table.refresh();
    data->FieldByName(QStringLiteral("NAME")).SetEditMask(QStringLiteral("000-0000;1;_"));
    auto* phone = Bound<TFcDBEdit>("NAME");
    FocusOn(phone);
    EXPECT_EQ(phone->displayText(), QStringLiteral("___-____"));
    QTest::keyClick(phone, Qt::Key_Home);
    PasteWithCtrlV(phone, QStringLiteral("555 0111"));
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(phone->displayText(), QStringLiteral("555-0111"));
    Leave();
    data->Post();
    EXPECT_EQ(Stored(1, "NAME"), "555-0111");
}

TEST_F(DBEntry, DateEditPostsATypedDateKeepingTheRecord)
{
    auto* day = Bound<TFcDBDateTimeEdit>("DAY");
    EXPECT_EQ(day->text().toStdString(), tw::locale::DateToStr(45000));
    FocusOn(day);
    day->selectAll();
    QTest::keyClicks(day, QStringLiteral("3/4/2027"));
    Leave();
    EXPECT_EQ(day->text(), QStringLiteral("3/4/2027"));
    data->Post();
    EXPECT_DOUBLE_EQ(StoredField(1, "DAY").value, EncodeDate(2027, 3, 4));
}

TEST_F(DBEntry, DateEditWithNoDateClearsTheField)
{
    auto* day = Bound<TFcDBDateTimeEdit>("DAY");
    FocusOn(day);
    day->selectAll();
    QTest::keyClicks(day, QStringLiteral("2/31/2005"));
    Leave();
    EXPECT_EQ(day->text(), QString());
    data->Post();
    // Not day 0 (30 December 1899): no date at all.
    EXPECT_TRUE(StoredField(1, "DAY").null);
}

// A float field holds an instant with its time of day (1234.5 is noon), so
// the date edit keeps the time when it writes a date, and clears the field
// rather than writing day 0 at noon when the text names no date. A date
// typed a key at a time goes in as a pasted one: the number field's rule
// refused its "/" and the date was stored without them.
TEST_F(DBEntry, DateEditKeepsTheTimeOfDayAndNeverWritesDayZero)
{
    auto* instant = Bound<TFcDBDateTimeEdit>("PRICE");
    struct Case {
        const char* locale;
        const char* pasted;
        bool null;
        double stored;
        bool typed = false;  // a key at a time rather than pasted
    };
    const Case cases[] = {
        {"en_US", "3/4/2027", false, EncodeDate(2027, 3, 4) + 0.5},
        {"en_US", "2/31/2005", true, 0},
        {"en_US", "3/4/2027", false, EncodeDate(2027, 3, 4) + 0.5, true},
        {"de_DE", "04.03.2027", false, EncodeDate(2027, 3, 4) + 0.5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + (c.typed ? " typed " : " pasted ") + c.pasted);
        tw::locale::PinLocale(c.locale);
        FocusOn(instant);
        instant->selectAll();
        if (c.typed) {
            for (const char* key = c.pasted; *key; ++key)
                QTest::keyClick(instant, *key);
            EXPECT_EQ(instant->text().toStdString(), c.pasted);
        } else {
            QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            QTest::keyClick(instant, Qt::Key_V, Qt::ControlModifier);
        }
        Leave();
        data->Post();
        EXPECT_EQ(StoredField(1, "PRICE").null, c.null);
        if (!c.null) {
            EXPECT_DOUBLE_EQ(StoredField(1, "PRICE").value, c.stored);
        }
        data->Edit();
        data->FieldByName(QStringLiteral("PRICE")).SetAsFloat(1234.5);
        data->Post();
    }
    tw::locale::PinLocale("en_US");
}

TEST_F(DBEntry, DateEditStepsOnlyWhileTheDataSetCanEdit)
{
    auto* day = Bound<TFcDBDateTimeEdit>("DAY");
    FocusOn(day);
    QTest::keyClick(day, Qt::Key_Up);
    EXPECT_EQ(data->State(), dsEdit);
    EXPECT_DOUBLE_EQ(day->Date(), 45001);
    data->Post();
    EXPECT_DOUBLE_EQ(StoredField(1, "DAY").value, 45001);

    day->SetReadOnly(true);
    QTest::keyClick(day, Qt::Key_Up);
    QTest::keyClicks(day, QStringLiteral("+"));
    day->SetDate(EncodeDate(2030, 1, 1));
    EXPECT_DOUBLE_EQ(day->Date(), 45001);
    EXPECT_EQ(data->State(), dsBrowse);
}

TEST_F(DBEntry, DateEditClearEmptiesTheField)
{
    auto* day = Bound<TFcDBDateTimeEdit>("DAY");
    day->Clear();
    EXPECT_EQ(day->text(), QString());
    data->Post();
    EXPECT_TRUE(StoredField(1, "DAY").null);
}

// Holds record 1 as another workstation typing into it does, until Release.
struct OtherDesk {
    db::Table table;
    explicit OtherDesk(const std::string& folder)
    {
        table.setFolder(folder);
        table.setTableName("people");
        table.open();
        table.goTo(1);
        table.edit();
    }
    void Release()
    {
        table.cancel();
        table.close();
    }
};

// A key the record refused, then the record let go while the run goes on:
// no later key of the run goes in (the field was stored with the first key
// missing) until the user acts on the refusal, each is said on the bar, and
// the run typed again after Escape goes in whole. A number, a masked entry
// and a date typed or stepped, as the user does it.
TEST_F(DBEntry, ARunOfKeysWithOneRefusedIsNeverStoredWithTheKeyMissing)
{
    {
        db::Table t;
        t.setFolder(folder.path());
        t.setTableName("people");
        t.open();
        t.goTo(1);
        t.edit();
        t.fieldByName("NAME").setAsString("555-0111");
        t.post();
    }
    table.refresh();
    data->FieldByName(QStringLiteral("NAME")).SetEditMask(QStringLiteral("000-0000;_"));
    auto* bar = new TFcStatusBar(&host);
    bar->AddPane(400);
    auto* qty = Bound<TFcDBNumericEdit>("QTY");
    auto* phone = Bound<TFcDBEdit>("NAME");
    auto* day = Bound<TFcDBDateTimeEdit>("DAY");
    const auto typeAtHome = [](QWidget* field, char key) {
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, key);
    };
    const auto stepUp = [](QWidget* field, char) { QTest::keyClick(field, Qt::Key_Up); };
    const struct {
        const char* what;
        QWidget* field;
        std::function<void(QWidget*, char)> first;  // the run's first key
        std::function<QString()> shown;
        QString after;  // shown once the run typed again went in
    } cases[] = {
        {"number", qty, typeAtHome, [qty] { return qty->text(); }, QStringLiteral("2,171")},
        {"masked", phone, typeAtHome, [phone] { return phone->text(); }, QStringLiteral("217-0111")},
        {"date stepped", day, stepUp, [day] { return day->text(); },
         QString::fromStdString(tw::locale::DateToStr(45003))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = c.shown();
        OtherDesk otherDesk(folder.path());
        FocusOn(c.field);
        c.first(c.field, '2');
        const QString refusal = bar->PanelText(0);
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("Not saved: "))) << refusal.toStdString();
        otherDesk.Release();
        for (const char key : {'1', '7'}) {
            bar->SetPanelText(0, QString());
            if (c.field == day)
                QTest::keyClick(c.field, Qt::Key_Up);
            else
                QTest::keyClick(c.field, key);
            EXPECT_EQ(data->State(), dsBrowse) << key;
            EXPECT_EQ(bar->PanelText(0), refusal) << "each refused key is said";
        }
        QTest::keyClick(c.field, Qt::Key_Escape);
        if (data->State() != dsBrowse) {
            Leave();
            data->Post();
            FocusOn(c.field);
        }
        EXPECT_EQ(c.shown(), before);
        c.first(c.field, '2');
        for (const char key : {'1', '7'}) {
            if (c.field == day)
                QTest::keyClick(c.field, Qt::Key_Up);
            else
                QTest::keyClick(c.field, key);
        }
        EXPECT_EQ(data->State(), dsEdit);
        EXPECT_EQ(bar->PanelText(0), QString());
        Leave();
        data->Post();
        EXPECT_EQ(c.shown(), c.after);
    }
}

TEST_F(DBEntry, ExpandEditGrowsWhileFocused)
{
    auto* name = Bound<TFcDBExpandEdit>("NAME");
    name->SetExpandOn(etFocus);
    name->SetExpandedWidth(220);
    FocusOn(name);
    EXPECT_EQ(name->width(), 220);
    Leave();
    EXPECT_EQ(name->width(), 120);
}

}  // namespace
}  // namespace tw::controls::testing
