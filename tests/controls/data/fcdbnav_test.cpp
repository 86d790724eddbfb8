// The navigator over a temporary table: which buttons it enables, the order
// of a press's steps and a refused action, the buttons shown and their
// hints, and the glyphs with and without an image list.

#include "../edits/editfixture.h"
#include "datafixture.h"

#include "controls/data/fcdbnav.h"
#include "controls/foundation/fcimagelist.h"
#include "support/typedonbox.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>

#include <string>
#include <vector>

namespace tw::controls::testing {
namespace {

// A navigator on the people table.
struct NavRig : PeopleTable {
    TFcDBNavigator* nav = nullptr;
    explicit NavRig(QWidget* parent)
    {
        nav = new TFcDBNavigator(parent);
        nav->setGeometry(10, 10, 240, 25);
        nav->SetDataSource(&source);
        nav->show();
    }
    ~NavRig() { delete nav; }
    // The enabled buttons, as letters First..Refresh: F P N L I D E S C R.
    std::string Enabled() const
    {
        static const char letters[] = "FPNLIDESCR";
        std::string out;
        for (int i = 0; i < kNavigateButtonCount; ++i)
            if (nav->Button(static_cast<TNavigateBtn>(i))->isEnabled())
                out += letters[i];
        return out;
    }
};

struct Navigator : EditFixture, NavRig {
    Navigator() : NavRig(&host) {}
};

TEST_F(Navigator, EnablesByStateStartEndAndWhetherTheDataMayChange)
{
    const struct {
        const char* what;
        std::function<void(NavRig&)> make;
        const char* enabled;
    } cases[] = {
        {"at the first record", [](NavRig&) {}, "NLIDER"},
        {"in the middle", [](NavRig& n) { n.table.next(); }, "FPNLIDER"},
        {"at the last record", [](NavRig& n) { n.table.last(); }, "FPIDER"},
        {"editing", [](NavRig& n) { n.table.next(); n.data->Edit(); }, "FPNLIDSCR"},
        {"inserting", [](NavRig& n) { n.table.next(); n.data->Append(); }, "FPNLIDSCR"},
        {"read-only", [](NavRig& n) { n.table.next(); n.data->SetReadOnly(true); }, "FPNL"},
        {"closed", [](NavRig& n) { n.table.close(); }, ""},
        {"no data source", [](NavRig& n) { n.nav->SetDataSource(nullptr); }, ""},
        {"empty", [](NavRig& n) { n.table.setFilter("NAME = 'Nobody'"); n.table.setFiltered(true); n.table.refresh(); }, "IER"},
    };
    for (const auto& c : cases) {
        NavRig n(&host);
        c.make(n);
        EXPECT_EQ(n.Enabled(), c.enabled) << c.what;
    }
}

// The moves lead somewhere or are off, for the mouse, the keys and a screen
// reader alike, however the cursor came to where it is: stepped onto the
// last record, left with one record or none, after an add, a delete, a
// filter and a record another desk added that the poll brings in.
TEST_F(Navigator, OffersOnlyTheMovesThatLeadToAnotherRecord)
{
    const auto click = [](NavRig& n, TNavigateBtn b) {
        QWidget* button = n.nav->Button(b);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    };
    const auto press = [](NavRig& n, TNavigateBtn b) { QTest::keyClick(n.nav->Button(b), Qt::Key_Space); };
    const auto only = [](NavRig& n, const char* name) {
        n.table.setFilter(std::string("NAME = '") + name + "'");
        n.table.setFiltered(true);
        n.table.refresh();
    };
    const struct {
        const char* what;
        std::function<void(NavRig&)> work;
        const char* enabled;
    } cases[] = {
        {"Next clicked onto the last record", [&](NavRig& n) { click(n, nbNext); click(n, nbNext); }, "FPIDER"},
        {"Space on Next onto the last record", [&](NavRig& n) { press(n, nbNext); press(n, nbNext); }, "FPIDER"},
        {"Prior clicked onto the first record",
         [&](NavRig& n) { click(n, nbLast); click(n, nbPrior); click(n, nbPrior); }, "NLIDER"},
        {"one record", [&](NavRig& n) { only(n, "Bob"); }, "IDER"},
        {"one record after Last", [&](NavRig& n) { only(n, "Bob"); click(n, nbLast); }, "IDER"},
        {"a filter changed while one is on, the last record filtered out", [&](NavRig& n) {
             n.table.setFilter("NAME <> 'Zed'");
             n.table.setFiltered(true);
             click(n, nbNext);
             n.table.setFilter("NAME <> 'Cy'");
             n.table.refresh();
         }, "FPIDER"},
        {"the last record deleted", [&](NavRig& n) {
             n.nav->SetConfirmDelete(false);
             click(n, nbLast);
             click(n, nbDelete);
         }, "FPIDER"},
        {"all but one deleted", [&](NavRig& n) {
             n.nav->SetConfirmDelete(false);
             click(n, nbDelete);
             click(n, nbDelete);
         }, "IDER"},
        {"a record added and saved", [&](NavRig& n) {
             click(n, nbInsert);
             n.data->FieldByName("NAME").SetAsString("Dee");
             click(n, nbPost);
         }, "FPIDER"},
        {"another desk's record polled in after the last", [&](NavRig& n) {
             press(n, nbNext);
             press(n, nbNext);
             db::Table other;
             other.setFolder(n.folder.path());
             other.setTableName("people");
             other.open();
             other.append();
             other.fieldByName("NAME").setAsString("Eve");
             other.post();
             n.table.refresh();
         }, "FPNLIDER"},
    };
    for (const auto& c : cases) {
        NavRig n(&host);
        c.work(n);
        EXPECT_EQ(n.Enabled(), c.enabled) << c.what;
        for (int i = 0; i < kNavigateButtonCount; ++i) {
            QWidget* button = n.nav->Button(static_cast<TNavigateBtn>(i));
            EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->state().disabled, !button->isEnabled())
                << c.what << ": " << i;
        }
    }
}

TEST_F(Navigator, APressRunsBeforeActionTheActionAndOnClickInOrder)
{
    std::vector<std::string> steps;
    bool refuse = false;
    nav->BeforeAction = [&](TNavigateBtn b) {
        steps.push_back("before " + std::to_string(b) + " at " + std::to_string(table.recNo()));
        return !refuse;
    };
    nav->OnClick = [&](TNavigateBtn b) { steps.push_back("click " + std::to_string(b) + " at " + std::to_string(table.recNo())); };
    nav->BtnClick(nbNext);
    EXPECT_EQ(steps, (std::vector<std::string>{"before 2 at 1", "click 2 at 2"}));
    // A refusal leaves the action out; OnClick still follows.
    steps.clear();
    refuse = true;
    nav->BtnClick(nbNext);
    EXPECT_EQ(steps, (std::vector<std::string>{"before 2 at 2", "click 2 at 2"}));
    // A click with the mouse runs the same steps.
    steps.clear();
    refuse = false;
    ShowHost();
    QTest::mouseClick(nav->Button(nbLast), Qt::LeftButton);
    EXPECT_EQ(steps, (std::vector<std::string>{"before 3 at 2", "click 3 at 3"}));
    // A closed data set asks nothing and does nothing; OnClick is told.
    steps.clear();
    table.close();
    nav->BtnClick(nbFirst);
    EXPECT_EQ(steps, (std::vector<std::string>{"click 0 at 0"}));
}

// Insert typed in the control the navigator serves presses Insert, with its
// steps, only while a user could press the button; the control keeps every
// other key, Insert with a modifier among them.
TEST_F(Navigator, InsertInItsControlPressesInsertWhileTheButtonCanBePressed)
{
    const struct {
        const char* what;
        std::function<void(NavRig&)> make;
        Qt::KeyboardModifiers modifiers;
        bool pressed;
    } cases[] = {
        {"shown and enabled", [](NavRig&) {}, Qt::NoModifier, true},
        {"with Ctrl", [](NavRig&) {}, Qt::ControlModifier, false},
        {"button not shown",
         [](NavRig& n) { n.nav->SetVisibleButtons(NavButtons({nbFirst, nbPrior, nbNext, nbLast})); },
         Qt::NoModifier, false},
        {"navigator disabled", [](NavRig& n) { n.nav->setEnabled(false); }, Qt::NoModifier, false},
        {"navigator hidden", [](NavRig& n) { n.nav->hide(); }, Qt::NoModifier, false},
        {"read-only data", [](NavRig& n) { n.data->SetReadOnly(true); }, Qt::NoModifier, false},
    };
    ShowHost();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NavRig n(&host);
        QLineEdit grid(&host);
        grid.show();
        n.nav->SetKeyControl(&grid);
        std::vector<TNavigateBtn> pressed;
        n.nav->OnClick = [&](TNavigateBtn b) { pressed.push_back(b); };
        c.make(n);
        grid.setText(QStringLiteral("kept"));
        QTest::keyClick(&grid, Qt::Key_Insert, c.modifiers);
        QTest::keyClick(&grid, Qt::Key_X);
        EXPECT_EQ(pressed, c.pressed ? std::vector<TNavigateBtn>{nbInsert} : std::vector<TNavigateBtn>{});
        EXPECT_EQ(n.data->State(), c.pressed ? dsInsert : dsBrowse);
        EXPECT_EQ(grid.text(), QStringLiteral("keptx")) << "other keys reach the control";
        if (n.data->State() == dsInsert)
            n.data->Cancel();
    }
}

// Ctrl+N (a reader keeps Insert for itself) on a button of the navigator,
// reached by Tab, adds as it does in the navigator's control, and the keys
// typed on go to the new row there.
TEST_F(Navigator, TheAddKeyOnItsOwnButtonAddsAndTheTypingGoesToTheRow)
{
    QLineEdit grid(&host);
    grid.setGeometry(10, 40, 100, 20);
    nav->SetKeyControl(&grid);
    std::vector<TNavigateBtn> pressed;
    nav->OnClick = [&](TNavigateBtn b) { pressed.push_back(b); };
    ShowHost();
    for (const TNavigateBtn on : {nbNext, nbRefresh}) {
        SCOPED_TRACE(on);
        pressed.clear();
        QWidget* button = nav->Button(on);
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(pressed, std::vector<TNavigateBtn>{nbInsert});
        EXPECT_EQ(data->State(), dsInsert);
        EXPECT_EQ(QApplication::focusWidget(), &grid) << "the keys are on the new row";
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ann"));
        EXPECT_TRUE(grid.text().endsWith(QStringLiteral("Ann")));
        data->Cancel();
    }
}

TEST_F(Navigator, ActsOnTheDataSetAndAsksBeforeDeleting)
{
    const struct {
        TNavigateBtn button;
        const char* name;  // NAME of the current record after the press
        TDataSetState state;
    } steps[] = {
        {nbLast, "Cy", dsBrowse},  {nbPrior, "Bob", dsBrowse}, {nbFirst, "Ann", dsBrowse},
        {nbNext, "Bob", dsBrowse}, {nbEdit, "Bob", dsEdit},    {nbCancel, "Bob", dsBrowse},
        {nbInsert, "", dsInsert},  {nbCancel, "Bob", dsBrowse}, {nbRefresh, "Bob", dsBrowse},
    };
    for (const auto& s : steps) {
        nav->BtnClick(s.button);
        EXPECT_EQ(data->FieldByName("NAME").AsString(), s.name) << s.button;
        EXPECT_EQ(data->State(), s.state) << s.button;
    }
    nav->BtnClick(nbEdit);
    data->FieldByName("NAME").SetAsString("Bobby");
    nav->BtnClick(nbPost);
    EXPECT_EQ(Stored(2, "NAME"), "Bobby");

    std::vector<QString> asked;
    bool answer = false;
    nav->AskConfirmation = [&](const QString& q) {
        asked.push_back(q);
        return answer;
    };
    nav->BtnClick(nbDelete);
    EXPECT_EQ(table.recordCount(), 3);
    answer = true;
    nav->BtnClick(nbDelete);
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_EQ(asked, (std::vector<QString>{"Delete record?", "Delete record?"}));
    nav->SetConfirmDelete(false);
    nav->BtnClick(nbDelete);
    EXPECT_EQ(table.recordCount(), 1);
    EXPECT_EQ(asked.size(), 2u);
}

// Space on Delete brings "Delete record?" while the user types on: the keys
// typed on into it (a blank, Return: its Yes) delete nothing; read, it is
// answered by a key as ever, and the keys go back to Delete.
TEST_F(Navigator, KeysTypedOnIntoTheDeleteQuestionAnswerNothing)
{
    const struct {
        const char* name;
        std::vector<Qt::Key> typedOn;
        Qt::Key answer;  // after a reader's pause
        int records;
    } cases[] = {
        {"a blank and Return typed on, then No", {Qt::Key_Space, Qt::Key_Return}, Qt::Key_Escape, 3},
        {"Return typed on, then Yes", {Qt::Key_Return}, Qt::Key_Return, 2},
        {"letters and a blank typed on, then Yes", {Qt::Key_Y, Qt::Key_Space, Qt::Key_N}, Qt::Key_Return, 1},
    };
    // As the program does at its start.
    DropHeldRepeatsAsWindowsOpen();
    ShowHost();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* remove = nav->Button(nbDelete);
        remove->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return remove->hasFocus(); }, 5000))
            << "waited for Delete to have the keys";
        tw::testing::TypedOnIntoBox typed("the delete question", c.typedOn, c.answer);
        QTest::keyClick(remove, Qt::Key_Space);
        ASSERT_TRUE(typed.BoxCameUp);
        EXPECT_EQ(typed.BoxText, QStringLiteral("Delete record?"));
        EXPECT_FALSE(typed.ClosedByTypedOn) << "a key typed on answered the box";
        EXPECT_TRUE(typed.Answered) << "the key after a pause did not answer it";
        EXPECT_EQ(table.recordCount(), c.records);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == remove; }, 5000))
            << "the keys did not go back to Delete";
    }
}

TEST_F(Navigator, ShowsTheVisibleButtonsEachWithTheHintAtItsPosition)
{
    ShowHost();
    nav->SetVisibleButtons(NavButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete}));
    nav->SetHints({"First job", "Prior job", "Next job", "Last job", "Add new job", "Remove job"});
    for (int i = 0; i < kNavigateButtonCount; ++i) {
        TFcSpeedButton* b = nav->Button(static_cast<TNavigateBtn>(i));
        EXPECT_EQ(b->isVisibleTo(nav), i < 6) << i;
    }
    EXPECT_EQ(nav->Button(nbNext)->toolTip(), "Next job");
    EXPECT_EQ(nav->Button(nbDelete)->toolTip(), "Remove job");
    EXPECT_EQ(nav->Button(nbPost)->toolTip(), "Post edit");  // no hint given: its own
    // The shown buttons share the width.
    nav->resize(120, 25);
    QApplication::processEvents();
    EXPECT_EQ(nav->Button(nbFirst)->width(), 20);
    EXPECT_EQ(nav->Button(nbDelete)->geometry().right(), 119);
}

TEST_F(Navigator, GlyphsAreItsOwnOrMadeFromTheImageList)
{
    const QRgb fuchsia = qRgb(255, 0, 255);
    // Built in: 32 by 16, two cells, and no two buttons alike.
    for (int i = 0; i < kNavigateButtonCount; ++i) {
        const QImage& g = nav->Glyph(static_cast<TNavigateBtn>(i));
        ASSERT_EQ(g.size(), QSize(32, 16)) << i;
        EXPECT_NE(g.copy(0, 0, 16, 16), g.copy(16, 0, 16, 16)) << "enabled and disabled cells of " << i;
        EXPECT_EQ(g.pixel(0, 0), fuchsia) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(g, nav->Glyph(static_cast<TNavigateBtn>(j))) << i << " and " << j;
    }
    EXPECT_EQ(nav->Glyph(nbPost), TFcDBNavigator::BuiltInGlyph(nbPost));

    TFcImageList list(20, 18);
    QImage green(20, 18, QImage::Format_RGB32);
    green.fill(Qt::green);
    QImage blue = green;
    blue.fill(Qt::blue);
    list.AddMasked(green, clNone);
    list.AddMasked(blue, clNone);
    // An index without a list keeps the built-in glyph.
    nav->ImageIndexes().SetImageIndex(nbNext, 1);
    EXPECT_EQ(nav->Glyph(nbNext), TFcDBNavigator::BuiltInGlyph(nbNext));
    // Setting the list makes nothing until the list changes.
    nav->SetImages(&list);
    EXPECT_EQ(nav->Glyph(nbNext), TFcDBNavigator::BuiltInGlyph(nbNext));
    nav->ImageListChange();
    const QImage& made = nav->Glyph(nbNext);
    ASSERT_EQ(made.size(), QSize(40, 18));
    EXPECT_EQ(made.pixel(5, 5), QColor(Qt::blue).rgb());
    EXPECT_NE(made.pixel(25, 5), QColor(Qt::blue).rgb());  // drawn disabled
    EXPECT_EQ(nav->Button(nbNext)->NumGlyphs(), 2);
    EXPECT_EQ(nav->Glyph(nbPrior), TFcDBNavigator::BuiltInGlyph(nbPrior));  // index -1
    // An index set with a list is made at once; -1 brings the built-in back.
    nav->ImageIndexes().SetImageIndex(nbPrior, 0);
    EXPECT_EQ(nav->Glyph(nbPrior).pixel(5, 5), QColor(Qt::green).rgb());
    nav->ImageIndexes().SetImageIndex(nbPrior, -1);
    EXPECT_EQ(nav->Glyph(nbPrior), TFcDBNavigator::BuiltInGlyph(nbPrior));
    // The list gone: the glyphs made stay until the next rebuild.
    nav->SetImages(nullptr);
    EXPECT_EQ(nav->Images(), nullptr);
    EXPECT_EQ(nav->Glyph(nbNext).size(), QSize(40, 18));
    nav->ImageListChange();
    EXPECT_EQ(nav->Glyph(nbNext), TFcDBNavigator::BuiltInGlyph(nbNext));
}

// The built-in glyphs are drawn once and shared by every navigator, and are
// drawn again when the system colours they are embossed in change.
TEST_F(Navigator, BuiltInGlyphsAreSharedAndFollowTheSystemColours)
{
    TFcDBNavigator other(&host);
    EXPECT_EQ(other.Glyph(nbNext).cacheKey(), nav->Glyph(nbNext).cacheKey()) << "one picture for both";
    const QImage classic = TFcDBNavigator::BuiltInGlyph(nbNext);

    SystemColorTable changed = ClassicSystemColors();
    changed[static_cast<std::size_t>(clBtnShadow & 0xFF)] = RGB(200, 0, 0);
    SetSystemColors(changed);
    const QImage red = TFcDBNavigator::BuiltInGlyph(nbNext);
    TFcDBNavigator later(&host);
    SetSystemColors(ClassicSystemColors());
    EXPECT_NE(red, classic) << "the disabled cell is embossed in the new shadow colour";
    EXPECT_EQ(later.Glyph(nbNext), red) << "a navigator made then shows it";
    EXPECT_EQ(TFcDBNavigator::BuiltInGlyph(nbNext), classic) << "and the classic colours bring the old one back";
}

TEST_F(Navigator, ButtonsArePushButtonsNamedByKindDescribedByHint)
{
    ShowHost();
    nav->SetHints({"First customer", "Prior customer", "Next customer"});
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(nav->Button(nbNext));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::PushButton);
    EXPECT_EQ(face->text(QAccessible::Name), "Next");
    EXPECT_EQ(face->text(QAccessible::Description), "Next customer");
    EXPECT_FALSE(face->state().disabled);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(nav->Button(nbFirst))->state().disabled);
    QAccessibleActionInterface* actions = face->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    EXPECT_EQ(table.recNo(), 2u);
}

}  // namespace
}  // namespace tw::controls::testing
