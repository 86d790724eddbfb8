// The Customer details page in a started main window, the custom fields
// window and the photo dialog: what they show and what their controls do.
// With TARNWICK_SCREENSHOTS set to a folder, the tests leave their pictures
// there (docs/screenshots holds the ones taken so).
#include "support/scopedhome.h"
#include "customers/customerpage.h"

#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "query/querypage.h"
#include "query/querypagelogic.h"
#include "schedule/visualize/visualizepage.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/edits/fcedit.h"
#include "controls/data/fcdbedit.h"
#include "controls/data/fcdbnav.h"
#include "platform/db/fileio.h"
#include "customers/customfieldrules.h"
#include "customers/customfieldsform.h"
#include "customers/importgraphicform.h"
#include "controls/combos/fccombobox.h"
#include "controls/shellctrls/fcopendialogs.h"
#include "photofixture.h"
#include "sampleschedule.h"
#include "platform/datetime/localetexts.h"
#include "data/textroutines.h"
#include "support/countedbeeps.h"
#include "support/framedfields.h"
#include "support/typedfilename.h"
#include "support/shellrenames.h"
#include "controls/shellctrls/fcshellopensave.h"
#include "support/typedletters.h"
#include "support/unsavedmarks.h"
#include "support/commandoutput.h"
#include "support/storednames.h"
#include "support/synccountingfs.h"
#include "schedule/sync/addtask.h"
#include "data/services/recordservices.h"
#include "pressbutton.h"
#include "samplewindow.h"
#include "testapplication.h"

#include <QAccessible>
#include <QApplication>
#include <map>
#include <QAbstractButton>
#include <QMessageBox>
#include <QDeadlineTimer>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include "controls/panels/fcgroupbox.h"
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>

namespace tw::app {
namespace {

// customers.dbf as python3-dbfread reads it: the fields named, trimmed and
// joined by '|', one line per record, the lines sorted.
std::string CustomerRecords(const std::string& path, const QStringList& fields)
{
    std::string command = "/usr/bin/python3 -c \"import sys, dbfread\n"
                          "lines = ['|'.join(str(r[f] or '').strip() for f in sys.argv[2:])"
                          " for r in dbfread.DBF(sys.argv[1])]\n"
                          "print('\\n'.join(sorted(lines)))\" '"
        + path + "'";
    for (const QString& field : fields)
        command += " " + field.toStdString();
    return tw::testing::CommandOutput(command + " 2>&1");
}

void Screenshot(QWidget* widget, const char* name)
{
    if (const char* folder = std::getenv("TARNWICK_SCREENSHOTS"))
        widget->grab().save(QString::fromLocal8Bit(folder) + "/" + name);
}

class CustomerPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        locale::PinLocale("en_US");
        window.StartTimer();
        ASSERT_TRUE(window.Session().State.TablesOpen);
        page = window.Features().Customers->Page();
        ASSERT_NE(page, nullptr);
        ames = AddCustomer("Ames", "Dana", "Dana Ames", "14 Orchard Lane", "Millbrook");
        brook = AddCustomer("Brook", "Lee", "Lee Brook", "3 Quarry Road", "Stonehill");
        window.Session().Data().CustomersTable.refresh();
        window.Session().Data().CustomersTable.first();
        window.TabControl()->setCurrentIndex(TMainScreen::CustomerTabPage);
        window.resize(1100, 760);
        window.show();
        // The start-up has run already: the showing starts nothing again,
        // or it would run in the middle of a test's first box.
        window.StartClock()->stop();
        page->ShowCustomer();
        page->ShowCustomerPhoto();
    }

    // A button of the Add / Edit / Query page, pressed as the user does.
    void ClickOnQueryPage(const char* button)
    {
        auto* b = window.Features().Query->Page()->findChild<controls::TFcBitBtn*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        b->Click();
    }

    // The custom fields window opened by a click on its button, and made active.
    void OpenTheCustomFieldsWindow()
    {
        auto* open = page->findChild<controls::TFcBitBtn*>("CustomerCustomFields");
        QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
        customers::TCustomFields* w = page->CustomFieldsWindow();
        ASSERT_TRUE(w->isVisible());
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w)) << "the custom fields window made active";
    }

    // The custom fields window opened by its button on the main window,
    // active as the user's clicks leave it.
    void OpenTheCustomFieldsFromTheMainWindow()
    {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
        ASSERT_NO_FATAL_FAILURE(OpenTheCustomFieldsWindow());
    }
    // "Add definition" clicked on the custom fields window.
    void ClickAddDefinition()
    {
        auto* add = page->CustomFieldsWindow()->findChild<controls::TFcBitBtn*>("AddDefinition");
        QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    }
    // A control clicked, as the user clicks it to type, and waited on until
    // it has the keys; `what` names it in the failure.
    static void ClickToType(QWidget* control, const char* what)
    {
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == control; }, 5000))
            << "waited for the clicked " << what << " to have the keys";
    }

    // The custom fields window opened, "Add definition" clicked and the new
    // second name typed key by key, as the user does.
    void TypeANewDefinitionName(const QString& typed)
    {
        ASSERT_NO_FATAL_FAILURE(OpenTheCustomFieldsWindow());
        customers::TCustomFields* w = page->CustomFieldsWindow();
        ClickAddDefinition();
        controls::TFcEdit* name = w->NameEdit(1);
        ASSERT_TRUE(name->isVisible());
        ASSERT_NO_FATAL_FAILURE(ClickToType(name, "name"));
        ASSERT_NO_FATAL_FAILURE(tw::testing::TypeToFocus(typed));
    }

    // The custom fields window opened by its button on the main window, and
    // typed over the first value it shows, as the user does.
    void TypeOverTheFirstCustomValue(const QString& typed)
    {
        ASSERT_NO_FATAL_FAILURE(OpenTheCustomFieldsFromTheMainWindow());
        controls::TFcEdit* value = page->CustomFieldsWindow()->ValueEdit(0);
        ASSERT_NO_FATAL_FAILURE(ClickToType(value, "value"));
        QTest::keyClick(value, Qt::Key_A, Qt::ControlModifier);
        ASSERT_NO_FATAL_FAILURE(tw::testing::TypeToFocus(typed));
    }
    std::int32_t AddCustomer(const char* last, const char* first, const char* contact, const char* addr,
                             const char* city)
    {
        db::Table& t = window.Session().Data().CustomersTable2;
        const std::int32_t cid = ++key;
        t.append();
        t.fieldByName("CID").setAsInteger(cid);
        t.fieldByName("LAST").setAsString(last);
        t.fieldByName("FIRST").setAsString(first);
        t.fieldByName("NAME").setAsString(std::string(last) + ", " + first);
        t.fieldByName("CONTACT1").setAsString(contact);
        t.fieldByName("ADDR1").setAsString(addr);
        t.fieldByName("CITY").setAsString(city);
        t.fieldByName("STATE").setAsString("VT");
        t.fieldByName("PHONE1").setAsString("802-555-0142");
        t.post();
        return cid;
    }

    QString CurrentLast() { return QString::fromStdString(page->Logic().FieldText("LAST")); }
    // The main window active, as the user's clicks leave it, and the customer
    // navigator's Next button (null when it is missing).
    QWidget* ActivateAndFindNext()
    {
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
        auto* navigator = page->findChild<controls::TFcDBNavigator*>("CustomerNavigator2");
        return navigator ? navigator->Button(controls::nbNext) : nullptr;
    }
    // customers.dbf opened through a cursor of its own, as another desk has it.
    void OpenCustomersElsewhere(db::Table& other)
    {
        other.setFolder(db::FolderOf(window.Session().Data().CustomersTable.path()));
        other.setTableName("customers");
        other.open();
    }
    // Another desk writes one field of a customer, through a cursor of its own.
    void WriteElsewhere(std::int32_t customer, const char* field, const std::string& value)
    {
        db::Table other;
        OpenCustomersElsewhere(other);
        ASSERT_TRUE(other.locate("CID", db::Value(static_cast<double>(customer))));
        other.edit();
        other.fieldByName(field).setAsString(value);
        other.post();
    }
    // Another desk deletes a customer, through a cursor of its own.
    void DeleteElsewhere(std::int32_t customer)
    {
        db::Table other;
        OpenCustomersElsewhere(other);
        ASSERT_TRUE(other.locate("CID", db::Value(static_cast<double>(customer))));
        other.deleteRecord();
    }
    // A field of Ames as customers.dbf holds it, read through a cursor of its own.
    std::string Stored(const char* field)
    {
        db::Table other;
        OpenCustomersElsewhere(other);
        EXPECT_TRUE(other.locate("CID", db::Value(static_cast<double>(ames))));
        return other.fieldByName(field).asString();
    }
    // A task of Ann's for Ames, and a "PERMIT" custom field for tasks; gives the task's id.
    std::int32_t AddTaskWithAPermitField()
    {
        const std::int32_t crew = examples::AddSampleResource(window, "Ann");
        const std::int32_t task = examples::AddSampleTask(
            window, crew, {"Ames", "Kitchen", "Fit units", EncodeDate(2026, 12, 7) + 0.5, 2});
        page->CustomFieldsLogic().Rules.DefineCustomField(customers::kTaskFields, "", "PERMIT");
        window.Session().Data().ChartsTable.refresh();
        return task;
    }

    static void Type(QWidget* to, const QString& text) { tw::testing::TypeLetters(to, text); }

    void Key(QWidget* to, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(to, &press);
    }

    // A picture file for the file dialog to hand back.
    QString JpegFile()
    {
        const QString path = dir.filePath("house.jpg");
        const auto bytes = customers::testing::QuadrantJpeg(320, 240);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }

    // A drawn house, for the screenshot: a photo reads better than a test card.
    static std::vector<std::uint8_t> HousePhoto()
    {
        QImage image(300, 220, QImage::Format_RGB888);
        QPainter p(&image);
        QLinearGradient sky(0, 0, 0, 220);
        sky.setColorAt(0, QColor(120, 170, 230));
        sky.setColorAt(1, QColor(200, 225, 245));
        p.fillRect(image.rect(), sky);
        p.fillRect(0, 170, 300, 50, QColor(90, 150, 70));
        p.fillRect(70, 100, 160, 80, QColor(215, 190, 150));
        p.setBrush(QColor(150, 60, 50));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygon({QPoint(55, 102), QPoint(150, 45), QPoint(245, 102)}));
        p.fillRect(138, 135, 26, 45, QColor(100, 65, 40));
        p.fillRect(88, 118, 30, 26, QColor(240, 240, 200));
        p.fillRect(184, 118, 30, 26, QColor(240, 240, 200));
        p.end();
        customers::DecodedPicture picture;
        picture.Width = image.width();
        picture.Height = image.height();
        for (int y = 0; y < image.height(); ++y)
            picture.Rgb.insert(picture.Rgb.end(), image.constScanLine(y),
                               image.constScanLine(y) + image.width() * 3);
        return customers::EncodeJpeg(picture, 90);
    }

    static QRgb PixelAt(const QPixmap& pixmap, double fx, double fy)
    {
        const QImage image = pixmap.toImage();
        return image.pixel(static_cast<int>(image.width() * fx), static_cast<int>(image.height() * fy));
    }

    testing::ApplicationInUse application;
    testing::FreshUser user;
    testing::Recorder recorder;
    QTemporaryDir dir;
    TMainScreen window;
    TCustomerPage* page = nullptr;
    std::int32_t key = 500;
    std::int32_t ames = 0, brook = 0;
};

TEST_F(CustomerPageTest, ShowsTheCustomerAndWritesAnEditBack)
{
    EXPECT_EQ(page->Edit("DBEdit1")->text(), "Ames");
    EXPECT_EQ(page->Edit("DBEdit4")->text(), "14 Orchard Lane");
    // Upper-case fields take capitals as they are typed; the typing is
    // posted when the edit is left.
    QLineEdit* state = page->Edit("DBEdit9");
    state->setFocus();
    state->selectAll();
    QTest::keyClicks(state, "nh");
    EXPECT_EQ(state->text(), "NH");
    QTest::keyClick(state, Qt::Key_Return);
    EXPECT_EQ(page->Logic().FieldText("STATE"), "NH");
    QLineEdit* postal = page->Edit("DBEdit10");
    postal->selectAll();
    QTest::keyClicks(postal, "k1a");
    EXPECT_EQ(postal->text(), "K1A");
    page->FlushEdits();
    EXPECT_EQ(page->Logic().FieldText("POSTAL"), "K1A");
}

// A State typed to its field's last letter in capitals: "ß" has no one
// capital, and its "SS" pushed the text past the field's room, which the
// edit took back from wherever the caret was: "Straßenbahn-Süd" was shown
// and stored as "STRASENBAHN-SÜS". Kept as "ß", the fifteen keys are the
// fifteen letters shown and stored.
TEST_F(CustomerPageTest, AnUpperCaseFieldTypedToItsEndStoresEveryKey)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    QLineEdit* state = page->Edit("DBEdit9");
    ASSERT_EQ(state->maxLength(), 15);
    QTest::mouseClick(state, Qt::LeftButton, {}, state->rect().center());
    QTest::keyClick(state, Qt::Key_A, Qt::ControlModifier);
    Type(state, QStringLiteral("Straßenbahn-Süd"));
    QTest::keyClick(state, Qt::Key_Tab);
    const std::string shown = QStringLiteral("STRAßENBAHN-SÜD").toStdString();
    EXPECT_EQ(state->text().toStdString(), shown);
    EXPECT_EQ(Stored("STATE"), shown);
}

// An address longer than its field shows from its start when its customer
// comes up, as a user reads it ("diane.hale@..."), not its end
// ("...example.com") as the caret at the end of a new text would show it.
TEST_F(CustomerPageTest, AnAddressLongerThanItsFieldShowsItsStart)
{
    const std::string address = "diane.hale.accounts@hale-construction.example.com";
    db::Table& t = window.Session().Data().CustomersTable2;
    for (t.first(); !t.eof(); t.next()) {
        t.edit();
        t.fieldByName("EMAIL1").setAsString(address);
        t.fieldByName("EMAIL2").setAsString(address);
        t.post();
    }
    window.Session().Data().CustomersTable.refresh();
    auto* navigator = page->findChild<controls::TFcDBNavigator*>("CustomerNavigator2");
    ASSERT_NE(navigator, nullptr);
    const auto press = [navigator](controls::TNavigateBtn which) {
        QWidget* b = navigator->Button(which);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    };
    // "Restrict to active customers" opens the table anew: the fields take
    // their limits again, which once moved the caret to the text's end.
    auto* restrict = page->findChild<QWidget*>("RestrictCustomer");
    ASSERT_NE(restrict, nullptr);
    const auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"Next", [&] { press(controls::nbNext); }},
        {"Prior", [&] { press(controls::nbPrior); }},
        {"restricted", [&] { click(restrict); }},
        {"restricted no more", [&] { click(restrict); }},
    };
    for (const auto& [step, act] : steps) {
        SCOPED_TRACE(step);
        act();
        for (const char* name : {"DBEdit13", "DBEdit14"}) {
            SCOPED_TRACE(name);
            QLineEdit* edit = page->Edit(name);
            ASSERT_EQ(edit->text().toStdString(), address);
            ASSERT_GT(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width())
                << "longer than the field";
            (void)edit->grab();  // laid out as painted
            const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            EXPECT_LT(caret.left(), 8) << "the field is scrolled to its end";
        }
    }
}

// Five lines pasted into a one-line field go in as one line; a paste or a
// key the field has no room for is refused with a beep, never cut without a
// word: the field keeps what it held, or what was typed up to its end.
TEST_F(CustomerPageTest, PastedLinesBecomeOneLineAndWhatHasNoRoomIsRefusedAloud)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    tw::testing::CountedBeeps beeps;
    struct Case {
        const char* edit;
        const char* field;
        QString pasted;   // by Ctrl+V, or else
        QString typed;    // key by key
        std::string stored;
        int beeps;
    };
    const QString fifty = QStringLiteral("lee.brook.accounts.department@stonehill-quarry.biz");
    const Case cases[] = {
        {"DBEdit7", "ADDR2", QStringLiteral("Unit 4\nRear\r\nBarn \n Gate 2\nEast\n"), {},
         "Unit 4 Rear Barn Gate 2 East", 0},
        // 42 characters as one line, for a field of 40: what the field held stays.
        {"DBEdit7", "ADDR2", QStringLiteral("14 Orchard Rd\nFlat 2\nKingston\nNY 12401\nUSA"), {},
         "Unit 4 Rear Barn Gate 2 East", 1},
        // Letters copied as a base and its marks: the 40 letters of a field
        // of 40, not 45 characters refused, nor marks the table cannot hold.
        {"DBEdit8", "CITY",
         QStringLiteral("Gro\u00dfwu\u0308stenfelde u\u0308ber Lu\u0308beck, Scho\u0308nbo\u0308cken"),
         {}, QStringLiteral("Großwüstenfelde über Lübeck, Schönböcken").toStdString(), 0},
        // 62 keys for a field of 50: each of the last 12 beeps.
        {"DBEdit14", "EMAIL2", {}, fifty + QStringLiteral(".example.org"), fifty.toStdString(), 12},
    };
    ASSERT_EQ(fifty.size(), 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        beeps.count = 0;
        QLineEdit* edit = page->Edit(c.edit);
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }, 2000))
            << "the click put the focus in the field";
        if (!c.pasted.isEmpty()) {
            QApplication::clipboard()->setText(c.pasted);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            Type(edit, c.typed);
        }
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(beeps.count, c.beeps);
        EXPECT_EQ(Stored(c.field), c.stored);
        EXPECT_EQ(edit->text().toStdString(), c.stored);
    }
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// Typed into an edit, a customer's field reaches the file when the user
// moves to another customer; Escape before that brings the stored text back.
TEST_F(CustomerPageTest, ATypedFieldIsWrittenByAMoveAndEscapeDropsIt)
{
    const auto stored = [this](const char* field) { return Stored(field); };
    auto* navigator = page->findChild<controls::TFcDBNavigator*>("CustomerNavigator2");
    ASSERT_NE(navigator, nullptr);
    QLineEdit* city = page->Edit("DBEdit8");
    city->setFocus();
    city->selectAll();
    QTest::keyClicks(city, "Riverton");
    EXPECT_EQ(stored("CITY"), "Millbrook");  // not yet
    navigator->Button(controls::nbNext)->Click();
    ASSERT_EQ(CurrentLast(), "Brook");
    EXPECT_EQ(page->Edit("DBEdit1")->text(), "Brook");
    EXPECT_EQ(stored("CITY"), "Riverton");

    navigator->Button(controls::nbPrior)->Click();
    ASSERT_EQ(CurrentLast(), "Ames");
    EXPECT_EQ(city->text(), "Riverton");
    city->setFocus();
    city->selectAll();
    QTest::keyClicks(city, "Elsewhere");
    QTest::keyClick(city, Qt::Key_Escape);
    EXPECT_EQ(city->text(), "Riverton");
    navigator->Button(controls::nbNext)->Click();
    EXPECT_EQ(stored("CITY"), "Riverton");
    // A move made without the page (the logic's own) shows in the edits too.
    window.Session().Data().CustomersTable.first();
    EXPECT_EQ(page->Edit("DBEdit1")->text(), CurrentLast());
}

// A field typed into slowly while the poll takes in what another
// workstation wrote to customers.dbf meanwhile (another customer renamed):
// the field keeps what was typed and takes the rest of the keys, the whole
// text is written on Ames's record when the field is left, and the other's
// rename stands and is shown once the typing is over.
TEST_F(CustomerPageTest, AFieldTypedWhileThePollTakesInAnotherDesksChangeIsWrittenWhole)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QLineEdit* city = page->Edit("DBEdit8");
    QTest::mouseClick(city, Qt::LeftButton, {}, city->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), city);
    QTest::keyClick(city, Qt::Key_A, Qt::ControlModifier);
    for (const char c : std::string("River"))
        QTest::keyClick(QApplication::focusWidget(), c);

    ASSERT_NO_FATAL_FAILURE(WriteElsewhere(brook, "CITY", "Quarry Hill"));
    window.Features().Pages->UpdatePollTimer();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), city);
    EXPECT_EQ(city->text(), "River") << "the field after the poll";

    for (const char c : std::string("ton"))
        QTest::keyClick(QApplication::focusWidget(), c);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(Stored("CITY"), "Riverton");
    window.Features().Pages->UpdatePollTimer();
    auto* navigator = page->findChild<controls::TFcDBNavigator*>("CustomerNavigator2");
    ASSERT_NE(navigator, nullptr);
    navigator->Button(controls::nbNext)->Click();
    ASSERT_EQ(CurrentLast(), "Brook");
    EXPECT_EQ(city->text(), "Quarry Hill") << "the other desk's change, taken in";
    EXPECT_EQ(Stored("CITY"), "Riverton");
}

// The user is in Ames's city and has selected it to type over it when
// another workstation writes a new city on the same record, and a poll takes
// it in before the first key, or none does: the keys typed one at a time go
// over the text the user selected, never into the other's; the field keeps
// the keys and the focus; typed without a poll between, the status bar
// quotes the other's city. The tab out writes the user's city, as
// python3-dbfread reads customers.dbf back.
TEST_F(CustomerPageTest, AFieldChangedElsewhereBeforeTheFirstKeyTakesTheKeysAsTheUserSelected)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    struct Case {
        const char* name;
        bool poll;
        const char* theirs;
        const char* typed;
    };
    const Case cases[] = {
        {"no poll before the keys", false, "Quarry Hill", "Riverton"},
        {"a poll before the keys", true, "Elm Falls", "Lakeside"},
    };
    QLineEdit* city = page->Edit("DBEdit8");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.SetStatusText(0, QString());
        QTest::mouseClick(city, Qt::LeftButton, {}, city->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), city);
        QTest::keyClick(city, Qt::Key_A, Qt::ControlModifier);
        ASSERT_NO_FATAL_FAILURE(WriteElsewhere(ames, "CITY", c.theirs));
        if (c.poll) {
            window.Features().Pages->UpdatePollTimer();
            QApplication::processEvents();
            EXPECT_EQ(city->text().toStdString(), c.theirs) << "the poll shows the other's city";
        }
        ASSERT_EQ(QApplication::focusWidget(), city);
        for (const char key : std::string(c.typed))
            QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(QApplication::focusWidget(), city);
        EXPECT_EQ(city->text().toStdString(), c.typed);
        if (!c.poll) {
            const QString said = window.StatusText(0);
            EXPECT_TRUE(said.contains(QStringLiteral("another workstation"))) << said.toStdString();
            EXPECT_TRUE(said.contains(QString::fromLatin1(c.theirs))) << said.toStdString();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(Stored("CITY"), c.typed);
        const std::string records =
            CustomerRecords(window.Session().Data().CustomersTable.path(), {"LAST", "CITY"});
        EXPECT_NE(records.find(std::string("Ames|") + c.typed + "\n"), std::string::npos) << records;
        EXPECT_TRUE(recorder.Boxes.empty());
    }
}

// A memo of megabytes (a pasted log, a whole letter history) is shown in
// part, and the page says so; the rest of it is kept whole whatever the
// user writes: another field edited and left, or the notes typed into.
TEST_F(CustomerPageTest, ALongMemoIsShownInPartAndKeptWholeOnSave)
{
    QString whole;
    for (int line = 1; whole.size() < 3 * controls::TFcDBMemo::kShownLength; ++line)
        whole += QStringLiteral("Visit %1: hedge cut back, beds weeded, gate latch oiled.\n").arg(line);
    whole += QStringLiteral("The end of the notes.");
    {
        db::Table& t = window.Session().Data().CustomersTable2;
        ASSERT_TRUE(t.locate("CID", db::Value(static_cast<double>(ames))));
        t.edit();
        t.fieldByName("NOTES").setAsString(whole.toStdString());
        t.post();
    }
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    // The customer comes up as the next start shows it.
    auto* navigator = page->findChild<controls::TFcDBNavigator*>("CustomerNavigator2");
    ASSERT_NE(navigator, nullptr);
    const auto press = [navigator](controls::TNavigateBtn which) {
        QWidget* b = navigator->Button(which);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    };
    window.Session().Data().CustomersTable.refresh();
    press(controls::nbLast);
    press(controls::nbFirst);
    ASSERT_EQ(CurrentLast(), "Ames");

    auto* notes = page->findChild<controls::TFcDBMemo*>("Notes");
    ASSERT_NE(notes, nullptr);
    const QString shown = notes->toPlainText();
    EXPECT_LE(shown.size(), controls::TFcDBMemo::kShownLength) << "the editor holds a bounded text";
    EXPECT_GT(shown.size(), controls::TFcDBMemo::kShownLength / 2);
    EXPECT_TRUE(whole.startsWith(shown)) << "its beginning";
    auto* told = page->findChild<QLabel*>("NotesInPart");
    ASSERT_NE(told, nullptr);
    EXPECT_TRUE(told->isVisible());
    EXPECT_TRUE(told->text().contains(QLocale().toString(whole.size()))) << told->text().toStdString();
    Screenshot(page, "customer-long-notes.png");

    // Another field typed and left: the memo is written back whole.
    QLineEdit* city = page->Edit("DBEdit8");
    QTest::mouseClick(city, Qt::LeftButton, {}, city->rect().center());
    QTest::keyClick(city, Qt::Key_A, Qt::ControlModifier);
    Type(city, QStringLiteral("Riverton"));
    QTest::keyClick(city, Qt::Key_Tab);
    page->FlushEdits();
    EXPECT_EQ(Stored("CITY"), "Riverton");
    EXPECT_EQ(QString::fromStdString(Stored("NOTES")), whole);

    // The notes typed into at their start and left: the typing, then the
    // whole memo.
    QWidget* typedInto = notes->focusProxy() ? notes->focusProxy() : notes;
    QTest::mouseClick(typedInto, Qt::LeftButton, {}, typedInto->rect().center());
    ASSERT_TRUE(notes->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    Type(QApplication::focusWidget(), QStringLiteral("Call first. "));
    QTest::mouseClick(city, Qt::LeftButton, {}, city->rect().center());
    page->FlushEdits();
    EXPECT_EQ(QString::fromStdString(Stored("NOTES")), QStringLiteral("Call first. ") + whole);

    // A short memo is shown whole again, and the page says nothing more.
    press(controls::nbNext);
    ASSERT_EQ(CurrentLast(), "Brook");
    EXPECT_FALSE(told->isVisible());
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// The window of CustomerPageTest with every byte the table engine reads
// counted, file by file, from before the window opens its tables.
class CustomerPageReadsTest : public tw::testing::CountedSuite<CustomerPageTest> {
protected:
    static QByteArray Bytes(const std::string& path)
    {
        QFile f(QString::fromStdString(path));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
        return f.readAll();
    }
};

// Notes of 60 MB (a pasted log, stored whole with its end mark) cost a move
// over their customer what the memo shows: the first 100,000 characters are
// read and shown, not the whole memo, and moving over the customer and away
// leaves customers.dbf and its memo file byte for byte as they were.
TEST_F(CustomerPageReadsTest, SixtyMegabytesOfNotesAreReadAsFarAsTheyAreShown)
{
    // One paragraph: no line end moves the cut.
    const std::string visit = "Visit: hedge cut back, beds weeded, gate latch oiled. ";
    std::string whole;
    whole.reserve(std::size_t{60} << 20);
    while (whole.size() + visit.size() < (std::size_t{60} << 20))
        whole += visit;
    whole += "The end of the notes.";
    db::Table& t = window.Session().Data().CustomersTable2;
    ASSERT_TRUE(t.locate("CID", db::Value(static_cast<double>(ames))));
    t.edit();
    t.fieldByName("NOTES").setAsString(whole);
    t.post();
    const std::string table = window.Session().Data().CustomersTable.path();
    const std::string memo = table.substr(0, table.size() - 4) + ".dbt";
    const QByteArray tableBefore = Bytes(table), memoBefore = Bytes(memo);
    ASSERT_GT(memoBefore.size(), 60 << 20) << memo;

    auto* navigator = page->findChild<controls::TFcDBNavigator*>("CustomerNavigator2");
    ASSERT_NE(navigator, nullptr);
    const auto press = [navigator](controls::TNavigateBtn which) {
        QWidget* b = navigator->Button(which);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    };
    auto* notes = page->findChild<controls::TFcDBMemo*>("Notes");
    ASSERT_NE(notes, nullptr);
    window.Session().Data().CustomersTable.refresh();
    const std::uint64_t readBefore = Counted().BytesReadOf(memo);
    press(controls::nbLast);
    press(controls::nbFirst);
    ASSERT_EQ(CurrentLast(), "Ames");
    EXPECT_EQ(notes->toPlainText().toStdString(), whole.substr(0, controls::TFcDBMemo::kShownLength));
    EXPECT_TRUE(notes->PartShown());
    EXPECT_EQ(notes->WholeLength(), static_cast<qsizetype>(whole.size()));
    press(controls::nbNext);
    press(controls::nbPrior);
    ASSERT_EQ(CurrentLast(), "Ames");
    EXPECT_EQ(notes->toPlainText().size(), controls::TFcDBMemo::kShownLength);
    const std::uint64_t read = Counted().BytesReadOf(memo) - readBefore;
    EXPECT_LT(read, std::uint64_t{1} << 20) << "bytes of the memo file read by four moves";
    press(controls::nbNext);
    page->FlushEdits();
    EXPECT_TRUE(Bytes(table) == tableBefore) << "customers.dbf changed";
    EXPECT_TRUE(Bytes(memo) == memoBefore) << "its memo file changed";
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// A customer renamed on the page, as a user does it (the last name typed key
// by key, then the next customer clicked or the Add / Edit / Query page
// turned to), is named so by its jobs and by its task everywhere the task is
// stored: the schedule record and its shared twin and both task lists, as
// our reader and python3-dbfread read them back.
TEST_F(CustomerPageTest, ARenamedCustomerIsNamedByItsJobsAndTasksInEveryTable)
{
    struct Case {
        const char* leave;
        const char* last;
        const char* first;  // typed over "Dana" where it differs
        const char* name;   // NAME and every copy of it
    };
    // LAST and FIRST hold 40 characters each, the name 80: a longer "Last,
    // First" keeps its first 80 (the status bar says so).
    const Case cases[] = {
        {"next customer", "Amesbury", "Dana", "Amesbury, Dana"},
        {"query page", "Amesworth", "Dana", "Amesworth, Dana"},
        {"next customer", "Ames-Wójcik-Fitzgerald Worthington-Smythe", "Dana",
         "Ames-Wójcik-Fitzgerald Worthington-Smyth, Dana"},
        {"query page", "Ames-Hollingsworth-Abernathy Building Se", "Eastern Counties Property Maintenance Lt",
         "Ames-Hollingsworth-Abernathy Building Se, Eastern Counties Property Maintenance"},
    };
    AppSession& s = window.Session();
    const std::int32_t crew = examples::AddSampleResource(window, "Ann");
    schedule::NewScheduleItem item;
    item.Key = data::UniqueKeyValue(s.State.Keys, s.Data().ChartsTable5, "CHARTSID");
    item.CustomerKey = ames;
    item.CustomerName = "Ames, Dana";
    item.JobName = "Kitchen";
    item.Description = "Fit units";
    item.Hours = 2;
    item.End = s.Calendars().ComputeTaskEnd(crew, item.Start, EncodeDate(2026, 12, 7) + 0.5, 2);
    item.AddToTaskList = true;
    s.State.CurrentResourceId = crew;
    ASSERT_TRUE(s.Adder().AddTaskToSchedule(item));
    auto* navigator = page->findChild<controls::TFcDBNavigator*>("CustomerNavigator2");
    ASSERT_NE(navigator, nullptr);

    QString current = "Ames";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leave);
        ASSERT_EQ(CurrentLast(), current);
        QLineEdit* last = page->Edit("DBEdit1");
        QTest::mouseClick(last, Qt::LeftButton, {}, last->rect().center());
        QTest::keyClick(last, Qt::Key_A, Qt::ControlModifier);
        Type(last, QString::fromUtf8(c.last));
        if (std::string(c.first) != "Dana") {
            QLineEdit* first = page->Edit("DBEdit31");
            QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
            QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
            Type(first, QString::fromUtf8(c.first));
        }
        if (std::string(c.leave) == "next customer") {
            QWidget* next = navigator->Button(controls::nbNext);
            QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
            ASSERT_EQ(CurrentLast(), "Brook");
        } else {
            testing::ClickTab(window, TMainScreen::SelectPage);
            ASSERT_EQ(window.TabControl()->currentIndex(), TMainScreen::SelectPage);
        }
        for (const MessageBoxRequest& box : recorder.Boxes)
            ADD_FAILURE() << box.Text.toStdString();

        const std::string name = c.name;
        EXPECT_EQ(Stored("NAME"), name);
        const std::string jobs = db::FolderOf(s.Data().JobsTable.path());
        EXPECT_EQ(tw::testing::CommandOutput("/usr/bin/python3 -c \"from dbfread import DBF\n"
                                             "for r in DBF('" + jobs + "/jobs.dbf', load=False):\n"
                                             "    print(r['CUSTNAME'])\" 2>&1"),
                  name + "\n");
        for (const auto& [folder, table] : {std::pair{s.State.ProgramFolder, "Charts.DBF"},
                                            std::pair{s.State.ScheduleFolder, "ICharts.DBF"},
                                            std::pair{s.State.ProgramFolder, "Tasks.DBF"},
                                            std::pair{s.State.ScheduleFolder, "ITasks.dbf"}}) {
            SCOPED_TRACE(table);
            EXPECT_EQ(tw::testing::StoredNames(folder, table, item.Key), "Ann|" + name + "|Kitchen\n");
            EXPECT_EQ(tw::testing::DbfreadNames(folder, table, item.Key), "Ann|" + name + "|Kitchen\n");
        }
        // Back on Ames, on its own page, for the next way of leaving.
        testing::ClickTab(window, TMainScreen::CustomerTabPage);
        current = QString::fromUtf8(c.last).left(40);
        QWidget* prior = navigator->Button(controls::nbPrior);
        if (CurrentLast() != current)
            QTest::mouseClick(prior, Qt::LeftButton, {}, prior->rect().center());
    }
}

// A job of the customer held by another workstation's edit: the renamed
// customer's copies cannot all be written, and the rename is not written at
// all (a record renamed with its copies old is what a kill used to leave for
// good); a box says so.
TEST_F(CustomerPageTest, ARenameWhoseCopiesCannotBeWrittenSaysSoAndWritesNoneOfThem)
{
    AppSession& s = window.Session();
    const std::int32_t crew = examples::AddSampleResource(window, "Ann");
    const std::int32_t task = examples::AddSampleTask(
        window, crew, {"Ames, Dana", "Kitchen", "Fit units", EncodeDate(2026, 12, 7) + 0.5, 2});
    ASSERT_NE(task, 0);
    db::Table elsewhere;
    elsewhere.setFolder(db::FolderOf(s.Data().JobsTable.path()));
    elsewhere.setTableName("jobs.dbf");
    elsewhere.open();
    ASSERT_TRUE(elsewhere.locate("CID", db::Value(static_cast<double>(ames))));
    elsewhere.edit();

    QLineEdit* last = page->Edit("DBEdit1");
    QTest::mouseClick(last, Qt::LeftButton, {}, last->rect().center());
    QTest::keyClick(last, Qt::Key_A, Qt::ControlModifier);
    for (const char ch : std::string("Amesbury"))
        QTest::keyClick(last, ch);
    QWidget* next = page->findChild<controls::TFcDBNavigator*>("CustomerNavigator2")->Button(controls::nbNext);
    QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    elsewhere.cancel();

    EXPECT_EQ(Stored("NAME"), "Ames, Dana");
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_TRUE(recorder.Boxes.front().Text.startsWith(QStringLiteral(
        "The new name \"Amesbury, Dana\" could not be written; the old name stays, on the record and its tasks: ")))
        << recorder.Boxes.front().Text.toStdString();
    for (const auto& [folder, table] : {std::pair{s.State.ProgramFolder, "Charts.DBF"},
                                        std::pair{s.State.ScheduleFolder, "ICharts.DBF"}}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(tw::testing::DbfreadNames(folder, table, task), "Ann|Ames, Dana|Kitchen\n");
    }
}

// A letter that customers.dbf's code page (Windows ANSI) cannot hold, typed
// or pasted into an edit: the record keeps what it held, and one box (not one
// for the edit and more for the page posting the record as the edit is left)
// names the field and the letters; nothing is stored as '?'. Letters the code
// page has are written as typed.
TEST_F(CustomerPageTest, LettersTheTableCannotHoldAreNamedAndNeverStoredAsQuestionMarks)
{
    const auto stored = [this](const char* field) { return QString::fromStdString(Stored(field)).trimmed(); };
    struct Case {
        const char* typed;
        const char* stored;  // what CITY holds afterwards
        const char* named;   // the letters the box names; empty: no box
    };
    const Case cases[] = {
        {"Łódź", "Millbrook", "Łź"},
        {"Αθήνα", "Millbrook", "Αθήνα"},
        {"Köln – Süd €", "Köln – Süd €", ""},
    };
    // The edits take the focus from a click, and give it up to Tab, only in the active window.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto type = [](QWidget* to, const QString& text) { Type(to, text); };
    QLineEdit* city = page->Edit("DBEdit8");
    QLineEdit* address = page->Edit("DBEdit4");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        recorder.Boxes.clear();
        QTest::mouseClick(city, Qt::LeftButton, {}, city->rect().center());
        QTest::keyClick(city, Qt::Key_A, Qt::ControlModifier);
        type(city, QString::fromUtf8(c.typed));
        QTest::keyClick(city, Qt::Key_Tab);
        // Said in the status bar, never in a box the next key would answer.
        EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes.front().Text.toStdString();
        if (*c.named) {
            const QString said = window.StatusText(0);
            EXPECT_TRUE(said.contains("\"City\"")) << "the label: " << said.toStdString();
            EXPECT_FALSE(said.contains("CITY")) << "not the table's name: " << said.toStdString();
            EXPECT_FALSE(said.contains("customers.dbf")) << "no file path: " << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.named))))
                << said.toStdString();
            // The edit keeps what was typed for the user to mend; Escape brings the stored text back.
            EXPECT_EQ(city->text(), QString::fromUtf8(c.typed));
            QTest::mouseClick(city, Qt::LeftButton, {}, city->rect().center());
            QTest::keyClick(city, Qt::Key_Escape);
        }
        QTest::mouseClick(address, Qt::LeftButton, {}, address->rect().center());
        page->FlushEdits();
        EXPECT_EQ(stored("CITY"), QString::fromUtf8(c.stored));
        EXPECT_FALSE(stored("CITY").contains(u'?'));
    }
    // Pasted text goes the same way.
    recorder.Boxes.clear();
    QApplication::clipboard()->setText(QString::fromUtf8("Łódź"));
    QTest::mouseClick(city, Qt::LeftButton, {}, city->rect().center());
    QTest::keyClick(city, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(city, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(city, Qt::Key_Tab);
    EXPECT_TRUE(recorder.Boxes.empty());
    EXPECT_TRUE(window.StatusText(0).contains(QString::fromUtf8("\"Łź\""))) << window.StatusText(0).toStdString();
    QTest::mouseClick(city, Qt::LeftButton, {}, city->rect().center());
    QTest::keyClick(city, Qt::Key_Escape);
    page->FlushEdits();
    EXPECT_EQ(stored("CITY"), QString::fromUtf8("Köln – Süd €"));

    // The notes too: said when the user clicks away, the notes keep the typing.
    recorder.Boxes.clear();
    auto* notes = page->findChild<QWidget*>("Notes");
    ASSERT_NE(notes, nullptr);
    QWidget* typedInto = notes->focusProxy() ? notes->focusProxy() : notes;
    QTest::mouseClick(typedInto, Qt::LeftButton, {}, typedInto->rect().center());
    ASSERT_TRUE(notes->hasFocus());
    type(QApplication::focusWidget(), QString::fromUtf8("Ωμέγα"));
    QTest::mouseClick(address, Qt::LeftButton, {}, address->rect().center());
    EXPECT_TRUE(recorder.Boxes.empty());
    EXPECT_TRUE(window.StatusText(0).contains("\"Notes\"")) << window.StatusText(0).toStdString();
    EXPECT_TRUE(address->hasFocus()) << "the click went where it was meant";
    QTest::mouseClick(typedInto, Qt::LeftButton, {}, typedInto->rect().center());
    EXPECT_TRUE(notes->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::mouseClick(address, Qt::LeftButton, {}, address->rect().center());
    page->FlushEdits();
    EXPECT_TRUE(recorder.Boxes.empty());
    EXPECT_EQ(stored("NOTES"), "");

    // Page Down or the navigator's Next with such a letter still typed: said
    // each time, and the page stays on the customer, the edit holding the typing.
    recorder.Boxes.clear();
    QTest::mouseClick(city, Qt::LeftButton, {}, city->rect().center());
    QTest::keyClick(city, Qt::Key_A, Qt::ControlModifier);
    type(city, QString::fromUtf8("Łódź"));
    window.SetStatusText(0, "");
    QTest::keyClick(city, Qt::Key_PageDown);
    EXPECT_TRUE(window.StatusText(0).contains("\"City\"")) << window.StatusText(0).toStdString();
    EXPECT_EQ(CurrentLast(), "Ames");
    EXPECT_EQ(city->text(), QString::fromUtf8("Łódź"));
    // The navigator's Next the same.
    auto* navigator = page->findChild<controls::TFcDBNavigator*>("CustomerNavigator2");
    ASSERT_NE(navigator, nullptr);
    QWidget* next = navigator->Button(controls::nbNext);
    window.SetStatusText(0, "");
    QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    EXPECT_TRUE(window.StatusText(0).contains("\"City\"")) << window.StatusText(0).toStdString();
    EXPECT_TRUE(recorder.Boxes.empty());
    EXPECT_EQ(CurrentLast(), "Ames");
    EXPECT_TRUE(city->hasFocus());
    EXPECT_EQ(city->text(), QString::fromUtf8("Łódź"));
    QTest::keyClick(city, Qt::Key_Escape);
    page->FlushEdits();
    EXPECT_EQ(stored("CITY"), QString::fromUtf8("Köln – Süd €"));
}

// "Łukasz" refused on the way out of First name: the name stays in front of
// the user to mend, and the field says it is not saved (the user took it for
// kept while customers.dbf held the old name), at the leave and at Next
// alike, until Escape shows the stored name or a name the table can hold is
// written.
TEST_F(CustomerPageTest, ARefusedNameStaysMarkedNotSavedUntilMendedOrShownAgain)
{
    using tw::testing::UnsavedMarks;
    QWidget* next = ActivateAndFindNext();
    ASSERT_NE(next, nullptr);
    QLineEdit* first = page->Edit("DBEdit31");
    const std::string folder = db::FolderOf(window.Session().Data().CustomersTable.path());
    const auto dbfread = [&] {
        return tw::testing::CommandOutput("/usr/bin/python3 -c \"from dbfread import DBF\n"
                                          "for r in DBF('"
                                          + folder
                                          + "/customers.dbf', load=False):\n"
                                            "    if r['CID'] == "
                                          + std::to_string(ames) + ": print(r['FIRST'])\" 2>&1");
    };
    const QString lukasz = QString::fromUtf8("\xC5\x81ukasz");
    const struct {
        const char* step;
        std::function<void()> leave;
    } refusals[] = {
        {"Tab", [&] { QTest::keyClick(first, Qt::Key_Tab); }},
        {"Next", [&] { QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center()); }},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.step);
        recorder.Boxes.clear();
        QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
        QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
        Type(first, lukasz);
        EXPECT_EQ(UnsavedMarks(first), "");
        r.leave();
        EXPECT_TRUE(recorder.Boxes.empty());
        EXPECT_TRUE(window.StatusText(0).contains("\"First name\"")) << window.StatusText(0).toStdString();
        // Tab went on to the next field; the user comes back to mend the name.
        if (QApplication::focusWidget() != first)
            QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
        EXPECT_EQ(first->text(), lukasz);
        EXPECT_EQ(UnsavedMarks(first), tw::testing::kAllUnsavedMarks);
        EXPECT_EQ(CurrentLast(), "Ames");
        EXPECT_EQ(dbfread(), "Dana\n");
        // Escape: the stored name, unmarked, and the bar no longer says it is not saved.
        QTest::keyClick(first, Qt::Key_Escape);
        EXPECT_EQ(first->text(), "Dana");
        EXPECT_EQ(UnsavedMarks(first), "");
        EXPECT_FALSE(window.StatusText(0).startsWith("Not saved")) << window.StatusText(0).toStdString();
    }
    // Refused, then mended by keys: written and unmarked.
    QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
    Type(first, lukasz);
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_EQ(UnsavedMarks(first), tw::testing::kAllUnsavedMarks);
    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
    QTest::keyClick(first, Qt::Key_Home);
    QTest::keyClick(first, Qt::Key_Delete);
    Type(first, QStringLiteral("L"));
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), first);
    EXPECT_EQ(UnsavedMarks(first), "");
    EXPECT_FALSE(window.StatusText(0).startsWith("Not saved")) << window.StatusText(0).toStdString();
    QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    EXPECT_EQ(dbfread(), "Lukasz\n");
}

// The program's own boxes, shown as the program shows them (modal, taking
// the focus from the window), each answered by a click on its OK: the boxes
// are found among the shown windows, not by waiting for one to become the
// active window, which a busy desktop may never make it. The texts are kept
// in the order the boxes came; a box that has no OK to click is closed after
// a deadline, and the test is told what was waited for.
class OkToEveryBox {
public:
    OkToEveryBox() : previous_(SetMessageBoxHandler({}))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start(10);
    }
    ~OkToEveryBox() { SetMessageBoxHandler(previous_); }
    OkToEveryBox(const OkToEveryBox&) = delete;
    OkToEveryBox& operator=(const OkToEveryBox&) = delete;

    QStringList Texts;
    // The boxes that were open at once, at most.
    int Deepest = 0;

private:
    void Answer()
    {
        QList<QMessageBox*> open;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
                open << box;
        Deepest = std::max(Deepest, static_cast<int>(open.size()));
        if (open.isEmpty()) {
            waiting_.reset();
            return;
        }
        // The box shown last is the one in front, which the user answers first.
        QMessageBox* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !open.contains(box))
            box = open.back();
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        if (ok && ok->isVisible() && ok->isEnabled()) {
            Texts << box->text();
            waiting_.reset();
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
            return;
        }
        if (!waiting_)
            waiting_.emplace(5000);
        if (waiting_->hasExpired()) {
            ADD_FAILURE() << "waited 5 s for the OK of the box \"" << box->text().toStdString() << "\"";
            waiting_.reset();
            box->reject();
        }
    }

    MessageBoxHandler previous_;
    QTimer timer_;
    std::optional<QDeadlineTimer> waiting_;
};

// Letters the table cannot hold typed into Last name and into City in turn,
// Next pressed and the fields clicked between, each step as a user takes it
// with the real boxes answered: no refusal opens a box (the next key would
// answer it); each is said in the status bar, naming the field by the label
// beside it. The program stays, the typing stays in front of the user, and
// nothing reaches the table.
TEST_F(CustomerPageTest, ARefusalIsNoBoxNamesTheLabelAndNeverComesBackOnItself)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* navigator = page->findChild<controls::TFcDBNavigator*>("CustomerNavigator2");
    ASSERT_NE(navigator, nullptr);
    QWidget* next = navigator->Button(controls::nbNext);
    QLineEdit* last = page->Edit("DBEdit1");
    QLineEdit* city = page->Edit("DBEdit8");
    // A click makes its window the active one first, as on a desktop.
    const auto click = [](QWidget* w) { testing::ClickInItsWindow(w, w->rect().center()); };
    // Typed where the focus is, as a keyboard types, once the desktop has
    // given the window back from a box that closed.
    const auto typed = [this](const char* text) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &window; }, 2000))
            << "waited 2 s for the main window to be active again";
        QWidget* to = QApplication::focusWidget();
        ASSERT_NE(to, nullptr);
        Type(to, QString::fromUtf8(text));
        if (auto* edit = qobject_cast<QLineEdit*>(to)) {
            EXPECT_TRUE(edit->text().contains(QString::fromUtf8(text))) << "the letters arrived as typed";
        }
    };
    const struct {
        const char* step;
        std::function<void()> act;
    } steps[] = {
        {"click Last name", [&] { click(last); }},
        {"select its text", [&] { QTest::keyClick(last, Qt::Key_A, Qt::ControlModifier); }},
        {"type into Last name", [&] { typed("Wałęsa Жуков 中山"); }},
        {"click Next", [&] { click(next); }},
        {"click City", [&] { click(city); }},
        {"type", [&] { typed("Łódź Ж 中"); }},
        {"click Next", [&] { click(next); }},
        {"click City", [&] { click(city); }},
        {"type more", [&] { typed("Ąę Жж 中中"); }},
        {"click Next", [&] { click(next); }},
        {"click Last name", [&] { click(last); }},
        {"type into it", [&] { typed("Ż"); }},
        {"click City", [&] { click(city); }},
    };
    {
        OkToEveryBox boxes;
        int said = 0;
        for (const auto& s : steps) {
            SCOPED_TRACE(s.step);
            s.act();
            EXPECT_LE(boxes.Texts.size() - said, 1) << boxes.Texts.mid(said).join(" | ").toStdString();
            for (const QString& text : boxes.Texts.mid(said)) {
                EXPECT_TRUE(text.contains("\"Last name\"") || text.contains("\"City\"")) << text.toStdString();
                EXPECT_FALSE(text.contains("LAST") || text.contains("CITY")) << text.toStdString();
            }
            said = static_cast<int>(boxes.Texts.size());
            EXPECT_EQ(CurrentLast(), "Ames");
        }
        EXPECT_TRUE(boxes.Texts.isEmpty()) << "said in the status bar, never in a box";
        EXPECT_EQ(boxes.Deepest, 0);
    }
    EXPECT_TRUE(window.StatusText(0).startsWith("Not saved: ")) << window.StatusText(0).toStdString();
    // The typing is still there to mend, in the field in front of the user.
    QWidget* focus = window.focusWidget();
    ASSERT_TRUE(focus == last || focus == city);
    EXPECT_TRUE(static_cast<QLineEdit*>(focus)->text().contains(QString::fromUtf8("Ж")));
    EXPECT_EQ(QString::fromStdString(Stored("LAST")).trimmed(), "Ames");
    EXPECT_EQ(QString::fromStdString(Stored("CITY")).trimmed(), "Millbrook");
}

// Next clicked or Page Down pressed with "Łukasz" in First name, which the
// table cannot hold: the move is refused in the status bar, not in a box the
// user's next keys would answer (the blank of an address typed on pressed
// its button and the rest went into the refused field). The page stays on
// the customer, the name in front of the user to mend, the focus in it, and
// the keys typed next go there.
TEST_F(CustomerPageTest, ARefusedMoveIsSaidWithoutABoxAndTheNameStaysToMend)
{
    QWidget* next = ActivateAndFindNext();
    ASSERT_NE(next, nullptr);
    QLineEdit* first = page->Edit("DBEdit31");
    const QString lukasz = QStringLiteral("Łukasz");
    const struct {
        const char* step;
        std::function<void()> post;
    } posts[] = {
        {"click Next", [&] { QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center()); }},
        {"Page Down", [&] { QTest::keyClick(first, Qt::Key_PageDown); }},
    };
    for (const auto& p : posts) {
        SCOPED_TRACE(p.step);
        recorder.Boxes.clear();
        QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
        QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
        Type(first, lukasz);
        window.SetStatusText(0, QString());
        p.post();
        EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes.front().Text.toStdString();
        EXPECT_TRUE(window.StatusText(0).contains("\"First name\"")) << window.StatusText(0).toStdString();
        EXPECT_EQ(QApplication::focusWidget(), first);
        EXPECT_EQ(first->text(), lukasz);
        EXPECT_EQ(CurrentLast(), "Ames");
        QTest::keyClick(first, Qt::Key_Escape);
        Type(first, QStringLiteral("Lu"));
        EXPECT_EQ(first->text(), "Lu");
        QTest::keyClick(first, Qt::Key_Escape);
    }
}

// A typist adds a customer with + and types on without looking up, Tab
// between the fields. A name the tables cannot hold ("Ł") is refused in
// words in the status bar (a reader hears it as the bar's notice), never in
// a box the next key would answer: the name stays in its field marked
// "Not saved", and the next field's text typed straight after the Tab lands
// in the next field. Nothing of the customer is written while the name is
// refused; once it is mended the customer is stored whole, on its own
// record, and no other customer changed. (A box took the blank of "Anna
// Maria" as its answer and put "aria" over the refused name, and a customer
// "aria, Site office" was stored.)
TEST_F(CustomerPageTest, TypingOnAfterARefusedNameFillsTheNextFieldsAndTheMendedCustomerIsStoredWhole)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* navigator = page->findChild<controls::TFcDBNavigator*>("CustomerNavigator2");
    ASSERT_NE(navigator, nullptr);
    QWidget* plus = navigator->Button(controls::nbInsert);
    const std::string table = window.Session().Data().CustomersTable.path();
    const QStringList fields{"LAST", "FIRST", "CONTACT1", "ADDR1"};
    // Each key to whatever has the focus at that moment, as a keyboard sends it.
    const auto typist = [](const QString& keys) {
        for (const QChar ch : keys) {
            QWidget* to = QApplication::focusWidget();
            ASSERT_NE(to, nullptr);
            if (ch == u'\t')
                QTest::keyClick(to, Qt::Key_Tab);
            else
                tw::testing::TypeLetters(to, QString(ch));
        }
    };
    struct Case {
        QString typed;        // from the new customer's Last name on, Tab between fields
        const char* refused;  // the edit whose text is refused
        const char* label;
        QStringList shown;    // Last name, First name, Contact as they show afterwards
        QString mended;       // typed over the refused text
        std::string stored;   // the new record's LAST|FIRST|CONTACT1|ADDR1
        QString letters;      // the letters the refusal names
    };
    const Case cases[] = {
        {QStringLiteral("Łabędzki\tAnna Maria\tSite office"), "DBEdit1", "Last name",
         {QStringLiteral("Łabędzki"), QStringLiteral("Anna Maria"), QStringLiteral("Site office")},
         QStringLiteral("Labedzki"), "Labedzki|Anna Maria|Site office|", QStringLiteral("Łę")},
        {QStringLiteral("Nowak\tŁukasz\t12 High St\tFlat 2"), "DBEdit31", "First name",
         {QStringLiteral("Nowak"), QStringLiteral("Łukasz"), QStringLiteral("12 High St")},
         QStringLiteral("Lukasz"), "Nowak|Lukasz|12 High St|Flat 2", QStringLiteral("Ł")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        recorder.Boxes.clear();
        const std::string before = CustomerRecords(table, fields);
        QTest::mouseClick(plus, Qt::LeftButton, {}, plus->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), page->Edit("DBEdit1"));
        typist(c.typed);
        for (const MessageBoxRequest& box : recorder.Boxes)
            ADD_FAILURE() << "a box: " << box.Text.toStdString();
        QLineEdit* refused = page->Edit(c.refused);
        const QStringList shown{page->Edit("DBEdit1")->text(), page->Edit("DBEdit31")->text(),
                                page->Edit("DBEdit2")->text()};
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(tw::testing::UnsavedMarks(refused), tw::testing::kAllUnsavedMarks);
        EXPECT_TRUE(window.StatusText(0).startsWith(QStringLiteral("Not saved: ")))
            << window.StatusText(0).toStdString();
        // In words a newcomer reads: the field by its label and the letters typed.
        EXPECT_EQ(window.StatusText(0).toStdString(),
                  QStringLiteral("Not saved: Value does not fit \"%1\": the tables have no place for \"%2\". Esc "
                                 "shows the saved text.")
                      .arg(QLatin1String(c.label), c.letters)
                      .toStdString());
        // Nothing typed into the new customer is written while a name is refused.
        const std::string meanwhile = CustomerRecords(table, fields);
        EXPECT_EQ(meanwhile.find(c.shown[2].toStdString()), std::string::npos) << meanwhile;
        for (const char* other : {"Ames|Dana|Dana Ames|14 Orchard Lane", "Brook|Lee|Lee Brook|3 Quarry Road"})
            EXPECT_NE(meanwhile.find(other), std::string::npos) << meanwhile;
        // The user mends the name in its field: the customer is stored as typed.
        QTest::mouseClick(refused, Qt::LeftButton, {}, refused->rect().center());
        const qsizetype at = QStringList({QStringLiteral("DBEdit1"), QStringLiteral("DBEdit31")}).indexOf(
            QLatin1String(c.refused));
        EXPECT_EQ(refused->text(), c.shown[at]);
        QTest::keyClick(refused, Qt::Key_A, Qt::ControlModifier);
        typist(c.mended + QStringLiteral("\t"));
        EXPECT_EQ(tw::testing::UnsavedMarks(refused), "");
        page->FlushEdits();
        std::vector<std::string> expected;
        std::istringstream in(before);
        for (std::string line; std::getline(in, line);)
            expected.push_back(line);
        expected.push_back(c.stored);
        std::sort(expected.begin(), expected.end());
        std::string lines;
        for (const std::string& line : expected)
            lines += line + "\n";
        EXPECT_EQ(CustomerRecords(table, fields), lines);
        for (const MessageBoxRequest& box : recorder.Boxes)
            ADD_FAILURE() << "a box: " << box.Text.toStdString();
    }
}

// A new customer typed while the poll ticks: its name refused ("Łę" has no
// place in the table), the tick that finds another desk's change to
// customers.dbf leaves the half-typed record alone (no box, nothing
// written, the name still in its field) and takes the change in once the
// user left the new customer by Escape or mended its name.
TEST_F(CustomerPageTest, ThePollLeavesAHalfTypedCustomerAloneAndCatchesUpAfterwards)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* navigator = page->findChild<controls::TFcDBNavigator*>("CustomerNavigator2");
    ASSERT_NE(navigator, nullptr);
    const auto press = [navigator](controls::TNavigateBtn which) {
        QWidget* b = navigator->Button(which);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    };
    const std::string table = window.Session().Data().CustomersTable.path();
    const QStringList fields{"LAST", "FIRST", "CITY"};
    const std::int32_t task = AddTaskWithAPermitField();
    struct Case {
        const char* ending;
        QString keys;        // typed into Last name after the tick
        QString otherCity;   // Brook's city as the other desk writes it
        std::string added;   // the record the ending adds, LAST|FIRST|CITY ("": none)
    };
    const Case cases[] = {
        {"Escape", QStringLiteral("\x1b\x1b"), QStringLiteral("Quarry Hill"), ""},
        {"name mended", QStringLiteral("Lee\t"), QStringLiteral("Flint Cross"), "Lee|Ann|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        recorder.Boxes.clear();
        const std::string before = CustomerRecords(table, fields);
        press(controls::nbInsert);
        QLineEdit* last = page->Edit("DBEdit1");
        ASSERT_EQ(QApplication::focusWidget(), last);
        tw::testing::TypeLetters(last, QStringLiteral("Łę"));
        QTest::keyClick(last, Qt::Key_Tab);
        tw::testing::TypeLetters(QApplication::focusWidget(), QStringLiteral("Ann"));
        ASSERT_NO_FATAL_FAILURE(WriteElsewhere(brook, "CITY", c.otherCity.toStdString()));
        // ... and moves a task: the tick has a pull to take in as well.
        testing::MoveSharedTask(window.Session().State.ScheduleFolder, task, 1);
        ASSERT_FALSE(HasFatalFailure());
        const std::string others = CustomerRecords(table, fields);
        window.Features().Pages->UpdatePollTimer();
        QApplication::processEvents();
        for (const MessageBoxRequest& box : recorder.Boxes)
            ADD_FAILURE() << "a box: " << box.Text.toStdString();
        EXPECT_EQ(last->text(), QStringLiteral("Łę"));
        EXPECT_EQ(page->Edit("DBEdit31")->text(), QStringLiteral("Ann"));
        EXPECT_EQ(tw::testing::UnsavedMarks(last), tw::testing::kAllUnsavedMarks);
        EXPECT_EQ(CustomerRecords(table, fields), others) << "nothing of the new customer written";

        QTest::mouseClick(last, Qt::LeftButton, {}, last->rect().center());
        QTest::keyClick(last, Qt::Key_A, Qt::ControlModifier);
        for (const QChar ch : c.keys) {
            QWidget* to = QApplication::focusWidget();
            ASSERT_NE(to, nullptr);
            if (ch == u'\t')
                QTest::keyClick(to, Qt::Key_Tab);
            else if (ch == u'\x1b')
                QTest::keyClick(to, Qt::Key_Escape);
            else
                tw::testing::TypeLetters(to, QString(ch));
        }
        page->FlushEdits();
        window.Features().Pages->UpdatePollTimer();
        QApplication::processEvents();
        for (const MessageBoxRequest& box : recorder.Boxes)
            ADD_FAILURE() << "a box: " << box.Text.toStdString();
        const std::string stored = CustomerRecords(table, fields);
        EXPECT_EQ(stored.find("Ł"), std::string::npos) << stored;
        if (!c.added.empty()) {
            EXPECT_NE(stored.find(c.added), std::string::npos) << stored;
        }
        // Brook, as the user finds him: from the first customer on.
        press(controls::nbFirst);
        for (int moves = 0; moves < 4 && CurrentLast() != "Brook"; ++moves)
            press(controls::nbNext);
        ASSERT_EQ(CurrentLast(), "Brook");
        EXPECT_EQ(page->Edit("DBEdit8")->text(), c.otherCity) << "the other desk's change, taken in";
    }
}

// + then Escape: the user left the new customer, and "Customer, New" is
// stored nowhere; the page shows a customer that is there. Escape after
// typing into a field shows the saved text first, as in any field.
TEST_F(CustomerPageTest, ANewCustomerLeftByEscapeIsNotKept)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* navigator = page->findChild<controls::TFcDBNavigator*>("CustomerNavigator2");
    ASSERT_NE(navigator, nullptr);
    QWidget* plus = navigator->Button(controls::nbInsert);
    const std::string table = window.Session().Data().CustomersTable.path();
    const QStringList fields{"LAST", "FIRST", "NAME"};
    const std::string before = CustomerRecords(table, fields);
    for (const bool typedFirst : {false, true}) {
        SCOPED_TRACE(typedFirst ? "typed, then Escape twice" : "Escape at once");
        QTest::mouseClick(plus, Qt::LeftButton, {}, plus->rect().center());
        QLineEdit* last = page->Edit("DBEdit1");
        ASSERT_EQ(QApplication::focusWidget(), last);
        EXPECT_EQ(CurrentLast(), "Customer");
        if (typedFirst) {
            tw::testing::TypeLetters(last, QStringLiteral("Ha"));
            QTest::keyClick(last, Qt::Key_Escape);
            EXPECT_EQ(last->text(), "Customer") << "the first Escape shows the saved text";
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(CustomerRecords(table, fields), before);
        EXPECT_NE(CurrentLast(), "Customer");
        EXPECT_EQ(last->text(), CurrentLast());
        EXPECT_EQ(window.StatusText(0), QStringLiteral("The new customer was not kept"));
    }
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << "a box: " << box.Text.toStdString();
}

// The restriction to active customers is kept for the next run, and lifted
// again the same way.
TEST_F(CustomerPageTest, TheRestrictionReachesTheSettingsKeptForTheNextRun)
{
    ASSERT_FALSE(window.Session().Settings.RestrictCustomer);
    page->RestrictCustomerClick(true);
    EXPECT_TRUE(window.Session().Settings.RestrictCustomer);
    EXPECT_TRUE(page->Logic().RestrictCustomer);
    page->RestrictCustomerClick(false);
    EXPECT_FALSE(window.Session().Settings.RestrictCustomer);
}

// Import picks the picture through the library's open window: pictures
// listed, "All files" the other type.
TEST_F(CustomerPageTest, ImportPicksThePictureThroughTheLibrarysOpenWindow)
{
    page->PhotoDoubleClick();
    customers::TGraphicImport* dialog = page->GraphicImport();
    ASSERT_TRUE(dialog->IsOpen());
    JpegFile();
    QFile notes(dir.filePath("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    controls::shell::TFcOpenDialog* chooser = dialog->OpenDialog1();
    EXPECT_EQ(chooser->objectName(), "OpenDialog1");
    chooser->InitialDir = dir.path();
    QStringList shown;
    QStringList types;
    chooser->ShowModal = [&](QDialog& window) {
        auto& form = static_cast<controls::shell::TFcShellOpenSaveForm&>(window);
        form.show();
        for (int i = 0; i < form.ShellListView()->Items().Count(); ++i)
            shown << form.ShellListView()->Items().Item(i)->Caption;
        for (int i = 0; i < form.FileTypesCbx()->count(); ++i)
            types << form.FileTypesCbx()->itemText(i);
        form.FileNameEdt()->setText("house.jpg");
        form.OpenBtn()->click();
        return form.result();
    };
    dialog->ImportPhotoClick();
    ASSERT_FALSE(dialog->Image1()->pixmap().isNull());
    EXPECT_EQ(dialog->Image1()->pixmap().width(), 40);
    EXPECT_TRUE(shown.contains("house.jpg"));
    EXPECT_FALSE(shown.contains("notes.txt"));
    EXPECT_EQ(types, QStringList({"Pictures", "All files"}));
}

// The user double-clicks the photo, presses Import photo and types where the
// picture is, relative to the home folder the window starts in or absolute,
// then Return: the picture is shown. The next time the window starts in the
// folder of the picture chosen last.
TEST_F(CustomerPageTest, ImportTakesAPictureNameTypedIntoTheOpenWindow)
{
    const QString home = dir.filePath("home");
    ASSERT_TRUE(QDir().mkpath(home + "/Pictures"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("elsewhere")));
    const QString picture = JpegFile();
    ASSERT_TRUE(QFile::copy(picture, home + "/Pictures/house.jpg"));
    ASSERT_TRUE(QFile::copy(picture, dir.filePath("elsewhere/barn.jpg")));
    const tw::testing::ScopedHome ownHome(home);

    QWidget* photo = page->findChild<QScrollArea*>("ScrollBox1")->viewport();
    QTest::mouseDClick(photo, Qt::LeftButton, {}, photo->rect().center());
    customers::TGraphicImport* dialog = page->GraphicImport();
    ASSERT_TRUE(dialog->IsOpen());
    const struct {
        const char* name;
        QString typed;
        QString startFolder;
    } cases[] = {
        {"relative to home", "Pictures/house.jpg", home},
        {"absolute", dir.filePath("elsewhere/barn.jpg"), home + "/Pictures"},
        {"in the last folder", "barn.jpg", dir.filePath("elsewhere")},
    };
    for (const auto& c : cases) {
        dialog->Image1()->clear();
        tw::testing::TypedFileName user(c.typed);
        testing::PressButton(dialog->findChild<controls::TFcBitBtn*>("ImportPhoto"));
        EXPECT_TRUE(user.Typed()) << c.name;
        EXPECT_EQ(user.FirstFocus, "FileNameEdt") << c.name;
        EXPECT_EQ(user.StartFolder, c.startFolder.toStdString()) << c.name;
        EXPECT_TRUE(user.ClosedByReturn) << c.name;
        EXPECT_TRUE(user.Warnings.isEmpty()) << c.name << ": " << user.Warnings.join(" | ").toStdString();
        ASSERT_FALSE(dialog->Image1()->pixmap().isNull()) << c.name;
        EXPECT_EQ(dialog->Image1()->pixmap().width(), 40) << c.name;
        EXPECT_TRUE(dialog->SaveButton()->isEnabled()) << c.name;
    }
    EXPECT_TRUE(recorder.Boxes.empty());
}

// The Open window of Import photo, worked as the user does: Up One Level
// from the home folder; "home" clicked, clicked again after a pause, a key
// and a click into the name box rename nothing; F2 on the home folder or on
// the program's folder (the working copy's) is refused with a message; F2 on
// a plain folder asks, and Yes, No and Escape are what reach the disk.
TEST_F(CustomerPageTest, TheOpenWindowRenamesNoFolderByAClickAndAsksOnF2)
{
    const QString top = dir.filePath("top");
    const QString home = top + "/home";
    const QString plain = top + "/Plain";
    for (const QString& folder : {home, plain})
        ASSERT_TRUE(QDir().mkpath(folder));
    const tw::testing::ScopedHome ownHome(home);
    const QString program = QString::fromStdString(window.Session().State.ProgramFolder);
    ASSERT_TRUE(QFileInfo(program).isDir());
    const int doubleClick = QApplication::doubleClickInterval();
    QApplication::setDoubleClickInterval(100);
    const auto native = [](const QString& path) { return QDir::toNativeSeparators(path); };
    const auto folders = [&] { return QDir(top).entryList(QDir::Dirs | QDir::NoDotAndDotDot).join(", "); };

    QWidget* photo = page->findChild<QScrollArea*>("ScrollBox1")->viewport();
    QTest::mouseDClick(photo, Qt::LeftButton, {}, photo->rect().center());
    customers::TGraphicImport* dialog = page->GraphicImport();
    ASSERT_TRUE(dialog->IsOpen());
    bool worked = false;
    QTimer::singleShot(0, dialog, [&] {
        auto* form = qobject_cast<controls::shell::TFcShellOpenSaveForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr) << "the Open window did not come";
        worked = true;
        controls::shell::TFcShellList* list = form->ShellListView();
        const auto shows = [&](const QString& folder, const QString& entry) {
            return QTest::qWaitFor([&] {
                if (list->Folder()->GetPathName() != folder)
                    return false;
                for (int i = 0; i < list->Items().Count(); ++i)
                    if (list->Items().Item(i)->Caption == entry)
                        return true;
                return false;
            }, 5000);
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->Folder()->GetPathName() == home; }, 5000))
            << "the window did not start at home";
        auto* up = form->findChild<QWidget*>("UpOneLevelBtn");
        QTest::mouseClick(up, Qt::LeftButton, {}, up->rect().center());
        ASSERT_TRUE(shows(top, "home")) << "Up One Level did not show the home folder";

        tw::testing::ClickTwiceTypeAndLeave(tw::testing::ListEntry(list, "home"), form->FileNameEdt());
        EXPECT_EQ(folders(), "home, Plain");

        EXPECT_EQ(tw::testing::F2TypeAndAnswer(tw::testing::ListEntry(list, "home"), Qt::Key_Return).join(" | "),
                  "\"" + native(home) + "\" is or holds your home folder and keeps its name.");
        const QString question = "Rename \"" + native(plain) + "\" to \"Plain2\"?";
        for (const auto& answer : {std::pair{Qt::Key_N, "home, Plain"}, std::pair{Qt::Key_Escape, "home, Plain"},
                                   std::pair{Qt::Key_Y, "home, Plain2"}}) {
            // Plain names, not a structured binding: the wait below captures them.
            const Qt::Key key = answer.first;
            const char* const after = answer.second;
            SCOPED_TRACE(key);
            ASSERT_TRUE(shows(top, "Plain"));
            EXPECT_EQ(tw::testing::F2TypeAndAnswer(tw::testing::ListEntry(list, "Plain"), key).join(" | "), question);
            EXPECT_TRUE(QTest::qWaitFor([&] { return folders() == after; }, 2000)) << folders().toStdString();
        }

        // The folder holding the working copy, reached by its parent's name typed.
        form->FileNameEdt()->clear();
        QTest::keyClicks(form->FileNameEdt(), QFileInfo(program).path());
        QTest::keyClick(form->FileNameEdt(), Qt::Key_Return);
        const QString name = QFileInfo(program).fileName();
        ASSERT_TRUE(shows(QFileInfo(program).path(), name)) << "the window did not enter the program's parent";
        EXPECT_EQ(tw::testing::F2TypeAndAnswer(tw::testing::ListEntry(list, name), Qt::Key_Return).join(" | "),
                  "\"" + native(program) + "\" holds the schedule's tables and keeps its name.");
        EXPECT_TRUE(QFileInfo(program).isDir());
        form->reject();
    });
    testing::PressButton(dialog->findChild<controls::TFcBitBtn*>("ImportPhoto"));
    QApplication::setDoubleClickInterval(doubleClick);
    EXPECT_TRUE(worked);
    EXPECT_TRUE(QFileInfo(home).isDir());
    EXPECT_TRUE(recorder.Boxes.empty());
}

// The photo is reached by Tab from the last field before it, named for a
// screen reader, and Return, Enter or Space on it opens the photo window a
// double click opens.
TEST_F(CustomerPageTest, KeysOnThePhotoOpenThePhotoWindow)
{
    auto* photo = page->findChild<QScrollArea*>("ScrollBox1");
    auto* before = page->findChild<QWidget*>("DBEdit14");
    customers::TGraphicImport* dialog = page->GraphicImport();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(QTest::toString(key));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
        ASSERT_NO_FATAL_FAILURE(ClickToType(before, "field"));
        for (int tabs = 0; tabs < 6 && QApplication::focusWidget() != photo; ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), photo) << "Tab did not reach the photo";
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(photo);
        ASSERT_NE(spoken, nullptr);
        EXPECT_EQ(spoken->text(QAccessible::Name), "Photo");
        EXPECT_TRUE(spoken->text(QAccessible::Description).contains("Enter"))
            << spoken->text(QAccessible::Description).toStdString();
        EXPECT_TRUE(spoken->state().focusable);
        EXPECT_TRUE(spoken->state().focused);
        QTest::keyClick(photo, key);
        EXPECT_TRUE(dialog->IsOpen());
        dialog->close();
        ASSERT_FALSE(dialog->IsOpen());
    }
    EXPECT_TRUE(recorder.Boxes.empty());
}

// F1 in the photo window opens its help page, as its Help button does.
TEST_F(CustomerPageTest, F1InThePhotoWindowOpensItsHelp)
{
    QWidget* photo = page->findChild<QScrollArea*>("ScrollBox1")->viewport();
    QTest::mouseDClick(photo, Qt::LeftButton, {}, photo->rect().center());
    customers::TGraphicImport* dialog = page->GraphicImport();
    ASSERT_TRUE(dialog->IsOpen());
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog)) << "the photo window made active";
    testing::UrlCatcher catcher;
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == dialog ? focus : dialog, Qt::Key_F1);
    ASSERT_EQ(catcher.Opened.size(), 1);
    EXPECT_TRUE(catcher.Opened[0].toLocalFile().endsWith("/Import photos.htm"))
        << catcher.Opened[0].toString().toStdString();
    EXPECT_TRUE(recorder.Boxes.empty());
}

TEST_F(CustomerPageTest, ImportedPhotoIsSavedForTheCustomerTheDialogWasOpenedFor)
{
    page->PhotoDoubleClick();
    customers::TGraphicImport* dialog = page->GraphicImport();
    ASSERT_TRUE(dialog->IsOpen());
    EXPECT_EQ(dialog->Scale()->currentIndex(), 3);
    EXPECT_FALSE(dialog->SaveButton()->isEnabled());  // nothing to save yet
    dialog->ChooseFile = [this] { return JpegFile(); };
    dialog->ImportPhotoClick();
    ASSERT_FALSE(dialog->Image1()->pixmap().isNull());
    EXPECT_EQ(dialog->Image1()->pixmap().width(), 40);  // 1:8 of 320
    dialog->Scale()->setCurrentIndex(1);
    EXPECT_EQ(dialog->Image1()->pixmap().width(), 160);

    // The user moves on to the next customer while the dialog stays open.
    page->NavigatorClick(customers::NavigatorAction::Next);
    ASSERT_EQ(CurrentLast(), "Brook");
    dialog->SaveClick();
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_TRUE(page->Logic().Photos.Load(ames).HasRecord);
    EXPECT_FALSE(page->Logic().Photos.Load(brook).HasRecord);
    EXPECT_EQ(page->Logic().Photos.Load(ames).Scale1, 1);

    page->NavigatorClick(customers::NavigatorAction::Prior);
    ASSERT_EQ(CurrentLast(), "Ames");
    const QPixmap shown = page->Image1()->pixmap();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.width(), 160);
    EXPECT_GT(qGreen(PixelAt(shown, 0.75, 0.25)), 180);  // the green top right quadrant
    EXPECT_GT(qBlue(PixelAt(shown, 0.25, 0.75)), 170);
    EXPECT_EQ(page->findChild<controls::TFcGroupBox*>("PhotoPanel")->Caption(), "Dana Ames");

    if (std::getenv("TARNWICK_SCREENSHOTS")) {
        page->Logic().Photos.Save(ames, false, HousePhoto(), 0);
        page->Logic().WriteField(page->Logic().CurrentCustomerId(), "NOTES",
                                 "Side gate is always open; please ring before going round.\n"
                                 "Prefers morning visits. The dog is friendly.");
        page->ShowCustomer();
        page->ShowCustomerPhoto();
        Screenshot(&window, "customer-details.png");
    }
}

TEST_F(CustomerPageTest, TheTabsKeysActOnlyWhileItShows)
{
    QLineEdit* city = page->Edit("DBEdit8");
    Key(city, Qt::Key_PageDown);
    EXPECT_EQ(CurrentLast(), "Brook");
    Key(city, Qt::Key_PageUp);
    EXPECT_EQ(CurrentLast(), "Ames");

    window.TabControl()->setCurrentIndex(TMainScreen::SchedulePage);
    QWidget* elsewhere = window.Features().Visualize->Page()->RefreshChart();
    Key(elsewhere, Qt::Key_PageDown);
    Key(elsewhere, Qt::Key_Insert);
    EXPECT_EQ(CurrentLast(), "Ames");
    EXPECT_EQ(window.Session().Data().CustomersTable2.recordCount(), 2);

    window.TabControl()->setCurrentIndex(TMainScreen::CustomerTabPage);
    Key(city, Qt::Key_Insert);
    EXPECT_EQ(window.Session().Data().CustomersTable2.recordCount(), 3);
    EXPECT_EQ(page->Edit("DBEdit1")->text(), "Customer");
    EXPECT_EQ(window.windowTitle(), "Enter new customer info");
}

TEST_F(CustomerPageTest, CustomFieldsWindowDefinesAndShowsValues)
{
    page->findChild<controls::TFcBitBtn*>("CustomerCustomFields")->Click();
    customers::TCustomFields* w = page->CustomFieldsWindow();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Custom fields for Ames, Dana");
    w->findChild<controls::TFcBitBtn*>("AddDefinition")->Click();
    ASSERT_TRUE(w->NameEdit(0)->isVisible());
    w->NameEdit(0)->setText("gate code");
    w->NameEdit(1)->setText("Dog");
    w->NameEdit(2)->setText("Alarm panel");
    w->findChild<controls::TFcBitBtn*>("Save")->Click();
    EXPECT_EQ(w->SlotLabel(0)->text(), "ALARM PANEL");
    EXPECT_EQ(w->SlotLabel(1)->text(), "DOG");
    EXPECT_EQ(w->SlotLabel(2)->text(), "GATE CODE");
    EXPECT_FALSE(w->SlotLabel(3)->isVisible());
    EXPECT_EQ(w->windowTitle(), "Custom fields for Ames, Dana");

    w->ValueEdit(1)->setText("Biscuit, friendly");
    w->ValueEdit(2)->setText("4417#");
    page->NavigatorClick(customers::NavigatorAction::Next);
    EXPECT_EQ(w->windowTitle(), "Custom fields for Brook, Lee");
    EXPECT_EQ(w->ValueEdit(1)->text(), "");
    page->NavigatorClick(customers::NavigatorAction::Prior);
    EXPECT_EQ(w->ValueEdit(1)->text(), "Biscuit, friendly");
    EXPECT_EQ(w->ValueEdit(2)->text(), "4417#");
    Screenshot(w, "custom-fields.png");

    // Another kind's button only brings the open window back.
    ClickOnQueryPage("CrewsCustomFields");
    EXPECT_EQ(w->Logic().OwnerKind, customers::kCustomerFields);
    w->findChild<controls::TFcBitBtn*>("DoneEdit")->Click();
    EXPECT_FALSE(w->isVisible());
}

// Custom values and names typed into the window key by key: a letter the
// tables have no place for ("Ł", "ő") is refused at Done or Save in words
// naming it, the text kept as typed and marked "Not saved" with the keys back
// in it, the window open and nothing written; the mended text typed straight
// on is stored. A value of the full width holding letters UTF-8 writes in two
// bytes ("ü") is stored whole. Once a refused value failed its write half-way
// and a full-width "ü" value lost its end, cut by bytes.
TEST_F(CustomerPageTest, ACustomValueOrNameTheTablesCannotHoldIsRefusedInWordsAndKept)
{
    page->CustomFieldsLogic().Rules.DefineCustomField(customers::kCustomerFields, "", "DOG");
    const std::string path = window.Session().State.ScheduleFolder + "/customers.dbf";
    const QString fullWidth = QStringLiteral("Müller & Söhne über Düsseldorf Süd Grüne");
    ASSERT_EQ(fullWidth.size(), customers::CustomFieldValueWidth());
    const struct {
        const char* Name;
        QString Typed;
        const char* Refused;  // the letters named, "" for none
        QString Mended;
    } cases[] = {
        {"a Polish letter", QStringLiteral("Łódź"), "Łź", QStringLiteral("Lodz")},
        {"a Hungarian letter", QStringLiteral("Kő"), "ő", QStringLiteral("Ko")},
        {"a full width with two-byte letters", fullWidth, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string before = CustomerRecords(path, {QStringLiteral("LAST"), QStringLiteral("CFV1")});
        ASSERT_NO_FATAL_FAILURE(TypeOverTheFirstCustomValue(c.Typed));
        customers::TCustomFields* w = page->CustomFieldsWindow();
        controls::TFcEdit* value = w->ValueEdit(0);
        ASSERT_EQ(value->text(), c.Typed);
        auto* done = w->findChild<controls::TFcBitBtn*>("DoneEdit");
        QTest::mouseClick(done, Qt::LeftButton, {}, done->rect().center());
        if (*c.Refused) {
            EXPECT_TRUE(w->isVisible()) << "the window stays open over the refused value";
            EXPECT_EQ(w->StatusText(), "The DOG value \"" + c.Typed
                                           + "\" cannot be kept: Tarnwick's tables have no place for \""
                                           + QString::fromUtf8(c.Refused) + "\"");
            EXPECT_EQ(value->text(), c.Typed);
            EXPECT_EQ(tw::testing::UnsavedMarks(value), tw::testing::kAllUnsavedMarks);
            EXPECT_EQ(QApplication::focusWidget(), value) << "the keys back in the refused value";
            EXPECT_EQ(CustomerRecords(path, {QStringLiteral("LAST"), QStringLiteral("CFV1")}), before);
            ASSERT_NO_FATAL_FAILURE(tw::testing::TypeToFocus(c.Mended));
            EXPECT_EQ(tw::testing::UnsavedMarks(value), "");
            QTest::mouseClick(done, Qt::LeftButton, {}, done->rect().center());
        }
        EXPECT_FALSE(w->isVisible());
        const QString stored = *c.Refused ? c.Mended : c.Typed;
        EXPECT_NE(CustomerRecords(path, {QStringLiteral("LAST"), QStringLiteral("CFV1")})
                      .find("Ames|" + stored.toStdString() + "\n"),
                  std::string::npos)
            << CustomerRecords(path, {QStringLiteral("LAST"), QStringLiteral("CFV1")});
    }

    // A name: refused before any definition is made.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    ASSERT_NO_FATAL_FAILURE(TypeANewDefinitionName(QStringLiteral("Łódź")));
    customers::TCustomFields* w = page->CustomFieldsWindow();
    controls::TFcEdit* name = w->NameEdit(1);
    auto* save = w->findChild<controls::TFcBitBtn*>("Save");
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    EXPECT_EQ(w->StatusText(), QStringLiteral("The custom field name \"Łódź\" cannot be kept: Tarnwick's tables "
                                              "have no place for \"Łź\""));
    EXPECT_EQ(tw::testing::UnsavedMarks(name), tw::testing::kAllUnsavedMarks);
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_EQ(page->CustomFieldsLogic().Rules.ActiveDefinitions(customers::kCustomerFields).size(), 1u);
    ASSERT_NO_FATAL_FAILURE(tw::testing::TypeToFocus(QStringLiteral("Lodz")));
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    EXPECT_EQ(page->CustomFieldsLogic().Rules.ActiveDefinitions(customers::kCustomerFields).size(), 2u);
    EXPECT_EQ(w->SlotLabel(0)->text(), "DOG");
    EXPECT_EQ(w->SlotLabel(1)->text(), "LODZ");
    w->DoneEditClick();
}

// A name another slot gives already, typed key by key after "Add
// definition" and saved at once, is refused before any definition is made:
// the rules made nothing of it and the typed name was gone without a word.
TEST_F(CustomerPageTest, ACustomFieldNameGivenTwiceIsRefusedAndTheOneTypedOnIsDefined)
{
    page->CustomFieldsLogic().Rules.DefineCustomField(customers::kCustomerFields, "", "DOG");
    ASSERT_NO_FATAL_FAILURE(TypeANewDefinitionName(QStringLiteral(" dog ")));
    customers::TCustomFields* w = page->CustomFieldsWindow();
    controls::TFcEdit* name = w->NameEdit(1);
    auto* save = w->findChild<controls::TFcBitBtn*>("Save");
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    EXPECT_EQ(w->StatusText(), QStringLiteral("The custom field name \"dog\" is given to another field already: "
                                              "each field needs a name of its own"));
    EXPECT_EQ(name->text(), QStringLiteral(" dog "));
    EXPECT_EQ(tw::testing::UnsavedMarks(name), tw::testing::kAllUnsavedMarks);
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_EQ(page->CustomFieldsLogic().Rules.Definitions(customers::kCustomerFields).size(), 1u);
    ASSERT_NO_FATAL_FAILURE(tw::testing::TypeToFocus(QStringLiteral("Cat")));
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    EXPECT_EQ(page->CustomFieldsLogic().Rules.ActiveDefinitions(customers::kCustomerFields).size(), 2u);
    EXPECT_EQ(w->SlotLabel(0)->text(), "CAT");
    EXPECT_EQ(w->SlotLabel(1)->text(), "DOG");
    w->DoneEditClick();
}

// A custom field renamed after "Add definition" and a new one named beside
// it, each a key at a time, while the poll takes in another workstation's
// change of the customers between two keys: the poll showed the window's
// values again and put the names back as they stood before the typing, so
// the rename began anew under the user's keys and Save defined the keys
// typed after the poll. However the user then leaves the names (a click on
// Save, Tab first, another window and back), the names defined are the
// typed ones, as custom.dbf holds them.
TEST_F(CustomerPageTest, CustomFieldNamesTypedAcrossThePollAreDefinedAsTyped)
{
    page->CustomFieldsLogic().Rules.DefineCustomField(customers::kCustomerFields, "", "DOG");
    const std::string defined = window.Session().State.ScheduleFolder + "/custom.dbf";
    enum class Leave { SaveClicked, TabThenSave, OtherWindowThenSave };
    const struct {
        const char* Name;
        Leave How;
        QString Renamed[2];  // typed onto slot 0's name before and after the poll
        QString Added[2];    // typed into the first empty slot
        const char* Labels;  // the labels after Save, in the window's order
    } cases[] = {
        {"Save clicked", Leave::SaveClicked, {QStringLiteral(" br"), QStringLiteral("eed")},
         {QStringLiteral("Gate "), QStringLiteral("code")}, "DOG BREED|GATE CODE"},
        {"Tab, then Save", Leave::TabThenSave, {QStringLiteral(" si"), QStringLiteral("ze")},
         {QStringLiteral("Ala"), QStringLiteral("rm")}, "ALARM|DOG BREED SIZE|GATE CODE"},
        {"another window, then Save", Leave::OtherWindowThenSave, {QStringLiteral(" co"), QStringLiteral("at")},
         {QStringLiteral("Pa"), QStringLiteral("rking")}, "ALARM|DOG BREED SIZE COAT|GATE CODE|PARKING"},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(OpenTheCustomFieldsFromTheMainWindow());
        customers::TCustomFields* w = page->CustomFieldsWindow();
        ClickAddDefinition();
        int empty = 0;
        while (empty < customers::kCustomFieldSlots && !w->NameEdit(empty)->text().isEmpty())
            ++empty;
        ASSERT_LT(empty, customers::kCustomFieldSlots);
        int renamed = 0;
        while (renamed < empty && !w->NameEdit(renamed)->text().startsWith(QStringLiteral("DOG")))
            ++renamed;
        ASSERT_LT(renamed, empty) << "the DOG field's name shown";
        controls::TFcEdit* edits[] = {w->NameEdit(renamed), w->NameEdit(empty)};
        const QString* typed[] = {c.Renamed, c.Added};
        QString expected[2];
        for (int e = 0; e < 2; ++e) {
            ASSERT_NO_FATAL_FAILURE(ClickToType(edits[e], "name"));
            QTest::keyClick(edits[e], Qt::Key_End);
            expected[e] = edits[e]->text() + typed[e][0] + typed[e][1];
            ASSERT_NO_FATAL_FAILURE(tw::testing::TypeToFocus(typed[e][0]));
            ASSERT_NO_FATAL_FAILURE(WriteElsewhere(brook, "CITY", "Quarry " + std::to_string(++round)));
            window.Features().Pages->UpdatePollTimer();
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), edits[e]) << "the keys stay in the name";
            ASSERT_NO_FATAL_FAILURE(tw::testing::TypeToFocus(typed[e][1]));
            EXPECT_EQ(edits[e]->text(), expected[e]);
        }
        auto* save = w->findChild<controls::TFcBitBtn*>("Save");
        if (c.How == Leave::TabThenSave) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } else if (c.How == Leave::OtherWindowThenSave) {
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w)) << "the custom fields window made active again";
        }
        for (int e = 0; e < 2; ++e)
            EXPECT_EQ(edits[e]->text(), expected[e]);
        QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
        EXPECT_EQ(w->StatusText(), QString());
        QStringList labels;
        for (int i = 0; i < customers::kCustomFieldSlots; ++i)
            if (w->SlotLabel(i)->isVisible())
                labels << w->SlotLabel(i)->text();
        EXPECT_EQ(labels.join(u'|'), QLatin1String(c.Labels));
        const std::string stored = CustomerRecords(defined, {QStringLiteral("NAME")});
        for (const QString& label : labels)
            EXPECT_NE(stored.find(label.toStdString() + "\n"), std::string::npos) << stored;
        w->DoneEditClick();
    }
}

// Another workstation renames or removes the DOG field while this user
// types a new name onto it, a key at a time, in either locale: Save did
// nothing and said nothing, the typed name gone. Save now says what
// became of the field on the status bar, leaves the other desk's change
// in custom.dbf as it made it, and keeps the typed name marked "Not
// saved" with the keys in it; Save again gives the field the typed name.
TEST_F(CustomerPageTest, ACustomFieldChangedElsewhereWhileItsNameIsTypedIsSaidAndSavedAgain)
{
    const std::string defined = window.Session().State.ScheduleFolder + "/custom.dbf";
    const QStringList nameField{QStringLiteral("NAME")};
    const QStringList fields{QStringLiteral("NAME"), QStringLiteral("ACTIVE")};
    const struct {
        const char* Locale;
        const char* TheirName;  // what the other desk renames DOG to; empty: it removes DOG
        const char* Said;
        const char* Stored;  // active names in custom.dbf after Save again
    } cases[] = {
        {"en_US", "PET",
         "The custom field \"DOG\" was renamed \"PET\" at another workstation meanwhile: Save again to name it "
         "\"DOG breed\", or press Escape to keep that name",
         "DOG BREED"},
        {"de_DE", "PET",
         "The custom field \"DOG\" was renamed \"PET\" at another workstation meanwhile: Save again to name it "
         "\"DOG breed\", or press Escape to keep that name",
         "DOG BREED"},
        {"en_US", "",
         "The custom field \"DOG\" was removed at another workstation meanwhile: Save again to add \"DOG breed\" "
         "as a new field, or press Escape",
         "DOG BREED"},
        {"de_DE", "",
         "The custom field \"DOG\" was removed at another workstation meanwhile: Save again to add \"DOG breed\" "
         "as a new field, or press Escape",
         "DOG BREED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + (*c.TheirName ? " renamed" : " removed"));
        locale::PinLocale(c.Locale);
        customers::CustomFields& logic = page->CustomFieldsLogic();
        logic.Rules.DeleteAllDefinitions(customers::kCustomerFields);
        logic.Rules.DefineCustomField(customers::kCustomerFields, "", "DOG");
        ASSERT_NO_FATAL_FAILURE(OpenTheCustomFieldsFromTheMainWindow());
        customers::TCustomFields* w = page->CustomFieldsWindow();
        ClickAddDefinition();
        controls::TFcEdit* name = w->NameEdit(0);
        ASSERT_EQ(name->text(), QStringLiteral("DOG"));
        ASSERT_NO_FATAL_FAILURE(ClickToType(name, "name"));
        QTest::keyClick(name, Qt::Key_End);
        ASSERT_NO_FATAL_FAILURE(tw::testing::TypeToFocus(QStringLiteral(" br")));
        {
            // The other desk's change, through a cursor of its own.
            db::Table other;
            other.setFolder(db::FolderOf(defined));
            other.setTableName("custom");
            other.open();
            for (other.first(); !other.eof(); other.next())
                if (data::TrimBlanks(other.fieldByName("NAME").asString()) == "DOG")
                    break;
            ASSERT_FALSE(other.eof());
            other.edit();
            if (*c.TheirName)
                other.fieldByName("NAME").setAsString(c.TheirName);
            else
                other.fieldByName("ACTIVE").setAsBoolean(false);
            other.post();
        }
        window.Features().Pages->UpdatePollTimer();
        QApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(tw::testing::TypeToFocus(QStringLiteral("eed")));
        const std::string theirs = CustomerRecords(defined, fields);
        auto* save = w->findChild<controls::TFcBitBtn*>("Save");
        QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
        EXPECT_EQ(w->StatusText(), QLatin1String(c.Said));
        EXPECT_EQ(CustomerRecords(defined, fields), theirs) << "the other desk's change kept";
        EXPECT_EQ(name->text(), QStringLiteral("DOG breed"));
        EXPECT_EQ(tw::testing::UnsavedMarks(name), tw::testing::kAllUnsavedMarks);
        EXPECT_EQ(QApplication::focusWidget(), name) << "the keys stay in the refused name";
        QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
        EXPECT_EQ(w->StatusText(), QString());
        EXPECT_EQ(w->SlotLabel(0)->text(), QLatin1String(c.Stored));
        const std::string stored = CustomerRecords(defined, nameField);
        EXPECT_NE(stored.find(std::string(c.Stored) + "\n"), std::string::npos) << stored;
        if (*c.TheirName)
            EXPECT_EQ(stored.find(std::string(c.TheirName) + "\n"), std::string::npos) << "renamed when asked again";
        w->DoneEditClick();
    }
}

// Another workstation deletes the customer whose custom value this user
// types, a key at a time, in either locale; then Done is clicked, with the
// poll's tick between or not. Done closed the window and the typed value
// was gone without a word. It is said on the status bar now, the value
// kept as typed and marked "Not saved", the window open; Escape lets it go.
TEST_F(CustomerPageTest, ACustomValueOfACustomerDeletedElsewhereIsSaidNotSaved)
{
    page->CustomFieldsLogic().Rules.DefineCustomField(customers::kCustomerFields, "", "DOG");
    const struct {
        const char* Locale;
        bool Poll;
    } cases[] = {{"en_US", false}, {"de_DE", true}};
    const std::string path = window.Session().State.ScheduleFolder + "/customers.dbf";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + (c.Poll ? " with the poll" : " without the poll"));
        locale::PinLocale(c.Locale);
        const std::string last = c.Poll ? "Cole" : "Dale";
        const std::int32_t doomed = AddCustomer(last.c_str(), "Kim", "Kim", "1 Lane", "Hill");
        window.Session().Data().CustomersTable.refresh();
        ASSERT_TRUE(window.Session().Data().CustomersTable.locate("CID", db::Value(static_cast<double>(doomed))));
        ASSERT_NO_FATAL_FAILURE(TypeOverTheFirstCustomValue(QStringLiteral("Rex")));
        customers::TCustomFields* w = page->CustomFieldsWindow();
        ASSERT_EQ(w->windowTitle().toStdString(), "Custom fields for " + last + ", Kim");
        controls::TFcEdit* value = w->ValueEdit(0);
        ASSERT_NO_FATAL_FAILURE(DeleteElsewhere(doomed));
        if (c.Poll) {
            window.Features().Pages->UpdatePollTimer();
            QApplication::processEvents();
        }
        ASSERT_NO_FATAL_FAILURE(tw::testing::TypeToFocus(QStringLiteral(" 2")));
        auto* done = w->findChild<controls::TFcBitBtn*>("DoneEdit");
        QTest::mouseClick(done, Qt::LeftButton, {}, done->rect().center());
        ASSERT_TRUE(w->isVisible()) << "the window stays with the value";
        EXPECT_EQ(value->text(), QStringLiteral("Rex 2"));
        EXPECT_EQ(tw::testing::UnsavedMarks(value), tw::testing::kAllUnsavedMarks);
        EXPECT_EQ(w->StatusText().toStdString(),
                  "The customer " + last
                      + ", Kim was deleted on another workstation meanwhile: the DOG value \"Rex 2\" is not saved");
        EXPECT_EQ(QApplication::focusWidget(), value) << "the keys back in the refused value";
        // Escape (as Close) again: the user has read why and lets the value go.
        QTest::keyClick(value, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
        const std::string stored = CustomerRecords(path, {QStringLiteral("LAST"), QStringLiteral("CFV1")});
        EXPECT_EQ(stored.find(" 2"), std::string::npos) << "no keys saved on another customer: " << stored;
    }
}

// A refused value stays said while it is still shown marked: "Add
// definition" clicked next wrote the window's emptied status line over the
// reason, the value still refused and marked.
TEST_F(CustomerPageTest, ARefusedCustomValueStaysSaidWhileItIsStillShown)
{
    page->CustomFieldsLogic().Rules.DefineCustomField(customers::kCustomerFields, "", "DOG");
    ASSERT_NO_FATAL_FAILURE(TypeOverTheFirstCustomValue(QStringLiteral("Łódź")));
    customers::TCustomFields* w = page->CustomFieldsWindow();
    controls::TFcEdit* value = w->ValueEdit(0);
    auto* done = w->findChild<controls::TFcBitBtn*>("DoneEdit");
    QTest::mouseClick(done, Qt::LeftButton, {}, done->rect().center());
    const QString refusal = QStringLiteral(
        "The DOG value \"Łódź\" cannot be kept: Tarnwick's tables have no place for \"Łź\"");
    ASSERT_EQ(w->StatusText(), refusal);
    ClickAddDefinition();
    EXPECT_EQ(value->text(), QStringLiteral("Łódź"));
    EXPECT_EQ(tw::testing::UnsavedMarks(value), tw::testing::kAllUnsavedMarks);
    EXPECT_EQ(w->StatusText(), refusal);
    w->DoneEditClick();
}

// A custom value of Ames typed a key at a time while the poll takes in
// another workstation's change of the customers (Brook's city): the value
// keeps what was typed and the keys, nothing half typed is stored, and Done
// stores it whole on Ames, as python3-dbfread reads customers.dbf back.
TEST_F(CustomerPageTest, ACustomValueTypedAcrossThePollIsStoredWholeOnItsCustomer)
{
    page->CustomFieldsLogic().Rules.DefineCustomField(customers::kCustomerFields, "", "DOG");
    const std::string path = window.Session().State.ScheduleFolder + "/customers.dbf";
    const QStringList fields{QStringLiteral("LAST"), QStringLiteral("CFV1")};
    const std::string before = CustomerRecords(path, fields);
    ASSERT_NO_FATAL_FAILURE(TypeOverTheFirstCustomValue(QStringLiteral("Rex")));
    customers::TCustomFields* w = page->CustomFieldsWindow();
    controls::TFcEdit* value = w->ValueEdit(0);
    ASSERT_NO_FATAL_FAILURE(WriteElsewhere(brook, "CITY", "Quarry Hill"));
    window.Features().Pages->UpdatePollTimer();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), value);
    EXPECT_EQ(value->text(), "Rex");
    EXPECT_EQ(CustomerRecords(path, fields), before) << "nothing half typed stored";
    ASSERT_NO_FATAL_FAILURE(tw::testing::TypeToFocus(QStringLiteral(" the terrier")));
    auto* done = w->findChild<controls::TFcBitBtn*>("DoneEdit");
    QTest::mouseClick(done, Qt::LeftButton, {}, done->rect().center());
    const std::string after = CustomerRecords(path, fields);
    EXPECT_NE(after.find("Ames|Rex the terrier\n"), std::string::npos) << after;
    EXPECT_NE(after.find("Brook|\n"), std::string::npos) << after;
}

// A customer renamed on this page by keys, Tab straight on: the main
// window's title and the custom fields window's caption name it as stored at
// once, as customers.dbf does, not only once another customer is chosen (or
// the poll came).
TEST_F(CustomerPageTest, ARenamedCustomerIsNamedInEveryCaptionAtOnce)
{
    page->CustomFieldsLogic().Rules.DefineCustomField(customers::kCustomerFields, "", "DOG");
    // To Brook and back, as the user comes to a customer.
    QWidget* next = ActivateAndFindNext();
    ASSERT_NE(next, nullptr);
    QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    QWidget* prior = page->findChild<controls::TFcDBNavigator*>("CustomerNavigator2")->Button(controls::nbPrior);
    QTest::mouseClick(prior, Qt::LeftButton, {}, prior->rect().center());
    ASSERT_EQ(CurrentLast(), "Ames");
    auto* open = page->findChild<controls::TFcBitBtn*>("CustomerCustomFields");
    QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
    customers::TCustomFields* w = page->CustomFieldsWindow();
    ASSERT_TRUE(w->isVisible());
    ASSERT_EQ(w->windowTitle(), "Custom fields for Ames, Dana");
    ASSERT_TRUE(window.windowTitle().contains(QStringLiteral("Ames, Dana"))) << window.windowTitle().toStdString();

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    QLineEdit* last = page->Edit("DBEdit1");
    QTest::mouseClick(last, Qt::LeftButton, {}, last->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), last);
    QTest::keyClick(last, Qt::Key_A, Qt::ControlModifier);
    ASSERT_NO_FATAL_FAILURE(tw::testing::TypeToFocus(QStringLiteral("Whitman")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();

    EXPECT_NE(CustomerRecords(window.Session().State.ScheduleFolder + "/customers.dbf", {QStringLiteral("NAME")})
                  .find("Whitman, Dana"),
              std::string::npos);
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("Whitman, Dana"))) << window.windowTitle().toStdString();
    EXPECT_FALSE(window.windowTitle().contains(QStringLiteral("Ames"))) << window.windowTitle().toStdString();
    EXPECT_EQ(w->windowTitle(), "Custom fields for Whitman, Dana");
    EXPECT_EQ(QApplication::focusWidget(), page->Edit("DBEdit31")) << "the Tab went on to First name";
    w->DoneEditClick();
}

TEST_F(CustomerPageTest, ATasksValueReachesTheSharedScheduleWithItsChangeCounter)
{
    const std::int32_t task = AddTaskWithAPermitField();
    ASSERT_TRUE(window.Session().Data().ChartsTable.locate("CHARTSID", db::Value(static_cast<double>(task))));
    db::Table shared;
    shared.setFolder(window.Session().State.ScheduleFolder);
    shared.setTableName("ICharts.DBF");
    shared.open();
    ASSERT_TRUE(shared.locate("CHARTSID", db::Value(static_cast<double>(task))));
    const double before = shared.fieldByName("UPDATE").asFloat();

    ClickOnQueryPage("TasksCustomFields");
    customers::TCustomFields* w = page->CustomFieldsWindow();
    EXPECT_EQ(w->windowTitle(), "Custom fields for Fit units");
    w->ValueEdit(0)->setText("P-2231");
    w->DoneEditClick();
    shared.refresh();
    ASSERT_TRUE(shared.locate("CHARTSID", db::Value(static_cast<double>(task))));
    EXPECT_EQ(shared.fieldByName("CFV1").asString(), "P-2231");
    EXPECT_FLOAT_EQ(static_cast<float>(shared.fieldByName("UPDATE").asFloat()),
                    static_cast<float>(before + 1));
}

TEST_F(CustomerPageTest, CustomFieldsEnterStaysAndEscapeClosesAsCloseDoes)
{
    const std::int32_t task = AddTaskWithAPermitField();
    ASSERT_TRUE(window.Session().Data().ChartsTable.locate("CHARTSID", db::Value(static_cast<double>(task))));
    ClickOnQueryPage("TasksCustomFields");
    customers::TCustomFields* w = page->CustomFieldsWindow();
    ASSERT_TRUE(w->isVisible());
    int closes = 0;
    QObject::connect(w->findChild<controls::TFcBitBtn*>("DoneEdit"), &controls::TFcControl::clicked,
                     [&] { ++closes; });
    w->ValueEdit(0)->setText("P-7");
    w->ValueEdit(0)->setFocus();
    // No button of the window is the default one: Enter in a value closes nothing.
    QTest::keyClick(w->ValueEdit(0), Qt::Key_Return);
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(w->ValueEdit(0), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(closes, 1);
    window.Session().Data().ChartsTable.refresh();
    ASSERT_TRUE(window.Session().Data().ChartsTable.locate("CHARTSID", db::Value(static_cast<double>(task))));
    EXPECT_EQ(window.Session().Data().ChartsTable.fieldByName("CFV1").asString(), "P-7");
}

// The fourteen slot edits are framed: the shown values take the focus colour
// while they have the focus, the hidden names wear the disabled colour. Enter
// stays in the value (the window sets no Enter-as-Tab); Tab goes on to the
// next shown value.
TEST_F(CustomerPageTest, TheSlotEditsAreFramedAndEnterStaysInTheValue)
{
    page->CustomFieldsLogic().Rules.DefineCustomField(customers::kCustomerFields, "", "DOG");
    page->CustomFieldsLogic().Rules.DefineCustomField(customers::kCustomerFields, "", "GATE CODE");
    page->CustomerCustomFieldsClick();
    customers::TCustomFields* w = page->CustomFieldsWindow();
    ASSERT_TRUE(w->isVisible());
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    std::vector<QWidget*> fields;
    for (int slot = 0; slot < customers::kCustomFieldSlots; ++slot) {
        for (controls::TFcEdit* edit : {w->NameEdit(slot), w->ValueEdit(slot)}) {
            EXPECT_FALSE(edit->TabOnEnter()) << edit->objectName().toStdString();
            fields.push_back(edit);
        }
    }
    ASSERT_TRUE(w->ValueEdit(1)->isVisible());
    ASSERT_FALSE(w->ValueEdit(2)->isVisible());
    tw::testing::ExpectColoursFollowTheFocus(fields, w->findChild<QWidget*>("DoneEdit"));

    w->ValueEdit(0)->setFocus();
    QTest::keyClick(w->ValueEdit(0), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->ValueEdit(0));
    QTest::keyClick(w->ValueEdit(0), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->ValueEdit(1));
    EXPECT_EQ(tw::testing::BaseOf(w->ValueEdit(0)), tw::testing::ShownColour(controls::clWindow));
    w->DoneEditClick();
}

TEST_F(CustomerPageTest, ASearchFromTheQueryTabRestrictsItsCustomers)
{
    page->CustomFieldsLogic().Rules.DefineCustomField(customers::kCustomerFields, "", "DOG");
    db::Table& customers = window.Session().Data().CustomersTable2;
    ASSERT_TRUE(customers.locate("CID", db::Value(static_cast<double>(brook))));
    customers.edit();
    customers.fieldByName("CFV1").setAsString("Rex, terrier");
    customers.post();

    query::QueryPageLogic& q = window.Features().Query->Page()->Logic();
    q.SearchCustomClick();
    customers::TCustomFields* w = page->CustomFieldsWindow();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Custom field search");
    w->ValueEdit(0)->setText("TERR");
    w->SearchClick();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(q.Search().CustomerSearchActive);
    EXPECT_TRUE(q.Controls().Boxes.RestrictToCustomer);
    window.Session().Data().CustomersTable.refresh();
    EXPECT_EQ(window.Session().Data().CustomersTable.recordCount(), 1);
    EXPECT_EQ(CurrentLast(), "Brook");

    // Opening the search again ends the one in force.
    q.SearchCustomClick();
    EXPECT_FALSE(window.Session().Query.Search.CustomerSearchActive);
    EXPECT_EQ(window.Session().Data().CustomersTable.recordCount(), 2);
    w->DoneClick();
}

TEST_F(CustomerPageTest, HelpLevelOneHidesTheCustomFieldsHints)
{
    customers::TCustomFields* w = page->CustomFieldsWindow();
    page->OpenCustomFields(false, customers::kResourceFields, 1);
    EXPECT_EQ(w->windowTitle(), "Resource custom fields");  // no resource to show values of
    EXPECT_TRUE(w->findChild<controls::TFcBitBtn*>("Save")->toolTip().isEmpty());
    w->DoneEditClick();
    page->OpenCustomFields(false, customers::kResourceFields, 0);
    EXPECT_EQ(w->findChild<controls::TFcBitBtn*>("Save")->toolTip(), "Save custom field definitions");
    EXPECT_EQ(w->findChild<controls::TFcGroupBox*>("TopGroup")->toolTip(), "Edit custom field values");
}

TEST_F(CustomerPageTest, ClosingTheProgramSavesTheShownValuesAndTheWindowsPlace)
{
    page->CustomFieldsLogic().Rules.DefineCustomField(customers::kCustomerFields, "", "DOG");
    page->CustomerCustomFieldsClick();
    customers::TCustomFields* w = page->CustomFieldsWindow();
    w->move(123, 145);
    w->ValueEdit(0)->setText("Rex");
    window.FormDestroy();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(window.Layout().CustomFieldsLeft, w->x());
    db::Table t;
    t.setFolder(window.Session().State.ScheduleFolder);
    t.setTableName("customers.dbf");
    t.open();
    ASSERT_TRUE(t.locate("CID", db::Value(static_cast<double>(ames))));
    EXPECT_EQ(t.fieldByName("CFV1").asString(), "Rex");
}

// A copy that may only view the schedule shows Ames but takes no typing:
// keys typed into a field say why, and Ames stays as stored.
TEST_F(CustomerPageTest, KeysTypedInAViewingCopySayItMayOnlyView)
{
    window.Session().State.ReadOnlyCopy = true;
    page->ShowCustomer();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    QLineEdit* city = page->Edit("DBEdit8");
    QTest::mouseClick(city, Qt::LeftButton, {}, QPoint(8, 8));
    ASSERT_TRUE(city->hasFocus());
    window.SetStatusText(0, "");
    QTest::keyClicks(city, "Riv");
    QTest::keyClick(city, Qt::Key_Tab);
    EXPECT_EQ(window.StatusText(0), QStringLiteral("This copy may only view the schedule"));
    EXPECT_EQ(city->text(), QStringLiteral("Millbrook"));
    EXPECT_EQ(Stored("CITY"), "Millbrook");
}

// A new user's first keys on a schedule with no customer yet: the fields
// take no typing until a customer is added, and the page says how, on each
// of them and in the notes; after Ctrl+N the same keys are the customer's.
class FirstCustomerTest : public testing::SampleWindowTest {};

TEST_F(FirstCustomerTest, KeysTypedBeforeTheFirstCustomerSayHowToAddOne)
{
    ShowOn(TMainScreen::CustomerTabPage);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    const QString said = QStringLiteral("No customers: press + below or Ctrl+N to add one, then type");
    for (const char* name : {"DBEdit1", "DBEdit2", "Notes"}) {
        SCOPED_TRACE(name);
        auto* field = window.findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(field, nullptr);
        window.SetStatusText(0, "");
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(8, 8));
        ASSERT_TRUE(field->hasFocus());
        QTest::keyClicks(field, "Fen");
        EXPECT_EQ(window.StatusText(0), said);
    }
    auto* last = window.findChild<controls::TFcDBEdit*>(QStringLiteral("DBEdit1"));
    EXPECT_EQ(last->text(), QString());

    QTest::mouseClick(last, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::keyClick(last, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(last->hasFocus());
    QTest::keyClicks(last, "Fenwick");
    QTest::keyClick(last, Qt::Key_Tab);
    EXPECT_NE(window.StatusText(0), said);
    db::Table stored;
    stored.setFolder(db::FolderOf(window.Session().Data().CustomersTable.path()));
    stored.setTableName("customers");
    stored.open();
    ASSERT_TRUE(stored.locate("LAST", db::Value(std::string("Fenwick"))));
}

}  // namespace
}  // namespace tw::app
