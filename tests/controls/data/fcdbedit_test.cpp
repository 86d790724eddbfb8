// The data-aware edit, memo and rich edit over a temporary table, driven by
// keys and focus as a user drives them.

#include "../edits/editfixture.h"
#include "datafixture.h"

#include "controls/data/fcdbedit.h"
#include "controls/status/fcstatusbar.h"
#include "platform/datetime/localetexts.h"
#include "platform/db/types.h"
#include "support/countedbeeps.h"
#include "support/typedletters.h"
#include "support/unsavedmarks.h"

#include <QAccessible>
#include <QClipboard>
#include <QDialog>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTextDocument>

#include <fstream>
#include <functional>
#include <utility>
#include <iterator>
#include <string>

namespace tw::controls::testing {
namespace {

struct DBEdits : EditFixture, PeopleTable {
    TFcDBEdit* name = nullptr;
    TFcDBEdit* qty = nullptr;
    TFcEdit* other = nullptr;  // somewhere for the focus to go
    std::vector<std::string> errors;

    DBEdits()
    {
        name = Bound("NAME", 10);
        qty = Bound("QTY", 40);
        other = new TFcEdit(&host);
        other->setGeometry(10, 70, 100, 21);
        other->show();
        ShowHost();
    }
    TFcDBEdit* Bound(const char* field, int y)
    {
        auto* e = new TFcDBEdit(&host);
        e->setGeometry(10, y, 100, 21);
        e->SetDataSource(&source);
        e->SetDataField(QString::fromLatin1(field));
        e->OnError = [this](QWidget*, const std::exception& error) { errors.push_back(error.what()); };
        e->show();
        return e;
    }
    void Leave()
    {
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // The people table opened on its first record as another workstation
    // opens it, for it to lock or delete that record.
    void OnTheFirstRecordAsAnotherDesk(db::Table& otherDesk)
    {
        otherDesk.setFolder(folder.path());
        otherDesk.setTableName("people");
        otherDesk.open();
        otherDesk.goTo(1);
    }
    // A window's status bar, where the edits say a refusal instead of
    // OnError, and a memo on the notes beside the name.
    std::pair<TFcStatusBar*, TFcDBMemo*> SaidOnTheBarWithAMemo()
    {
        auto* bar = new TFcStatusBar(&host);
        bar->AddPane(400);
        auto* memo = new TFcDBMemo(&host);
        memo->setGeometry(120, 10, 150, 60);
        memo->SetDataSource(&source);
        memo->SetDataField("NOTES");
        memo->show();
        name->OnError = {};
        return {bar, memo};
    }
};

TEST_F(DBEdits, ShowTheFieldReadOnlyUntilTyping)
{
    EXPECT_EQ(name->text(), "Ann");
    EXPECT_EQ(qty->text(), "1");
    EXPECT_TRUE(name->isReadOnly());
    qty->repaint();
    EXPECT_EQ(qty->Alignment(), taRightJustify);  // the field's alignment
    EXPECT_EQ(name->Alignment(), taLeftJustify);
    FocusOn(name);
    QTest::keyClick(name, Qt::Key_End);
    EXPECT_EQ(data->State(), dsBrowse);  // moving the caret changes nothing
    QTest::keyClicks(name, "ie");
    EXPECT_EQ(data->State(), dsEdit);
    EXPECT_FALSE(name->isReadOnly());
    EXPECT_FALSE(qty->isReadOnly());
    EXPECT_EQ(name->text(), "Annie");
    data->Post();
    EXPECT_EQ(Stored(1, "NAME"), "Annie");
    EXPECT_TRUE(name->isReadOnly());
}

TEST_F(DBEdits, EveryChangingKeyEntersEditModeFirst)
{
    QGuiApplication::clipboard()->setText("pasted");
    const struct {
        const char* what;
        std::function<void(QWidget*)> press;
        const char* text;
    } cases[] = {
        {"a letter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_X); }, "Annx"},
        {"Backspace", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Backspace); }, "An"},
        {"Delete", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Home); QTest::keyClick(w, Qt::Key_Delete); }, "nn"},
        {"Ctrl+V", [](QWidget* w) { QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier); }, "Annpasted"},
        {"Shift+Insert", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Insert, Qt::ShiftModifier); }, "Annpasted"},
        {"Ctrl+X", [](QWidget* w) { static_cast<QLineEdit*>(w)->selectAll(); QTest::keyClick(w, Qt::Key_X, Qt::ControlModifier); }, ""},
    };
    for (const auto& c : cases) {
        table.cancel();
        table.first();
        FocusOn(name);
        QTest::keyClick(name, Qt::Key_End);
        c.press(name);
        EXPECT_EQ(data->State(), dsEdit) << c.what;
        EXPECT_EQ(name->text(), c.text) << c.what;
        QGuiApplication::clipboard()->setText("pasted");
    }
}

TEST_F(DBEdits, EscapeShowsTheFieldAgainAndSelectsIt)
{
    FocusOn(name);
    QTest::keyClicks(name, "Zed");
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(name->text(), "Ann");
    EXPECT_EQ(name->selectedText(), "Ann");
    data->Post();
    EXPECT_EQ(Stored(1, "NAME"), "Ann");
}

// Escape takes back a change first; with nothing to take back it is the
// window's, as from any field: a dialog of data-aware fields (setup) could
// not be left by it.
TEST_F(DBEdits, EscapeWithNothingToTakeBackLeavesTheDialog)
{
    QDialog dialog;
    auto* field = new TFcDBEdit(&dialog);
    field->SetDataSource(&source);
    field->SetDataField(QStringLiteral("NAME"));
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, "Zed");
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->text(), "Ann");
    EXPECT_TRUE(dialog.isVisible()) << "the first Escape takes the typing back";
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    data->Post();
    EXPECT_EQ(Stored(1, "NAME"), "Ann");
}

TEST_F(DBEdits, CancelShowsTheFieldAndMakesTheEditReadOnly)
{
    FocusOn(name);
    QTest::keyClicks(name, "Zed");
    table.cancel();
    EXPECT_EQ(name->text(), "Ann");
    EXPECT_TRUE(name->isReadOnly());
    QTest::keyClicks(name, "Q");  // edits again
    EXPECT_EQ(data->State(), dsEdit);
}

TEST_F(DBEdits, LeavingWritesTheFieldAndAMovePostsIt)
{
    FocusOn(name);
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, "a");
    Leave();
    EXPECT_EQ(data->FieldByName("NAME").AsString(), "Anna");  // written into the record
    EXPECT_EQ(data->State(), dsEdit);
    table.next();  // a move of the window-free logic
    EXPECT_EQ(Stored(1, "NAME"), "Anna");
    EXPECT_EQ(name->text(), "Bob");
    EXPECT_EQ(qty->text(), "2");
}

// Keys that leave the text as it was (a letter typed and taken back) are no
// change: the move that posts the record writes nothing into the file, where
// a write would put back what another workstation saved meanwhile and fail on
// a table that may only be read.
TEST_F(DBEdits, TextTypedBackAsItWasWritesNothing)
{
    const auto bytes = [this] {
        std::ifstream in(folder.path() + "/people.dbf", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    FocusOn(name);
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, "a");
    QTest::keyClick(name, Qt::Key_Backspace);
    Leave();
    ASSERT_EQ(data->State(), dsEdit) << "the keys began an edit";
    table.next();
    EXPECT_TRUE(bytes() == before) << "people.dbf was written";
    EXPECT_EQ(Stored(1, "NAME"), "Ann");
    EXPECT_EQ(name->text(), "Bob");
}

// A refused text stays in the edit, marked, and the leave goes on: the keys
// a typist sends after Tab are for the field they went to. Coming back, the
// user finds the text to mend; a post meanwhile is refused too.
TEST_F(DBEdits, AFailingWriteKeepsTheTextAndTheLeaveGoesOn)
{
    FocusOn(qty);
    qty->selectAll();
    QTest::keyClicks(qty, "9x9");  // the letter is refused
    EXPECT_EQ(qty->text(), "99");
    // Keys the field takes one by one that make no number together.
    QApplication::clipboard()->setText("-9");
    QTest::keyClick(qty, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(qty->text(), "99-9");
    Leave();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), other);
    EXPECT_EQ(qty->text(), "99-9");
    EXPECT_THROW(data->Post(), EDatabaseError);
    EXPECT_EQ(qty->text(), "99-9");
    FocusOn(qty);
    EXPECT_EQ(qty->text(), "99-9") << "the refused text, back in the edit";
    qty->selectAll();
    QTest::keyClicks(qty, "7");
    Leave();
    data->Post();
    EXPECT_EQ(Stored(1, "QTY"), "7");
}

// "Łukasz" refused on the way out of First name, and the address typed on
// at once, a key at a time: the address goes into the field the Tab went to
// (a box took the blank as its answer, and the rest went into the refused
// field). The refused name stays, marked, and nothing is stored.
TEST_F(DBEdits, KeysTypedOnAfterARefusalGoWhereTheUserWent)
{
    FocusOn(name);
    name->selectAll();
    tw::testing::TypeLetters(name, QString::fromUtf8("\xC5\x81ukasz"));
    Leave();
    for (const char c : std::string("12 High St"))
        QTest::keyClick(QApplication::focusWidget(), c);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), other);
    EXPECT_EQ(name->text().toStdString(), "\xC5\x81ukasz");
    EXPECT_EQ(tw::testing::UnsavedMarks(name), tw::testing::kAllUnsavedMarks);
    EXPECT_EQ(other->text().toStdString(), "12 High St");
    EXPECT_EQ(Stored(1, "NAME"), "Ann");
}

// A customer another workstation deleted while this one showed it: the first
// key typed into its name began the edit without a word, and the name went
// into the deleted record when the user moved on. Now every key is refused
// and said on the window's status bar, in the one-line edit and in the memo,
// and no record takes the typed text.
TEST_F(DBEdits, KeysTypedIntoARecordDeletedElsewhereAreRefusedAndSaid)
{
    const auto said = SaidOnTheBarWithAMemo();
    TFcStatusBar* const bar = said.first;
    TFcDBMemo* const memo = said.second;
    {
        db::Table otherDesk;
        OnTheFirstRecordAsAnotherDesk(otherDesk);
        otherDesk.deleteRecord();
    }
    // The deleted record as the file holds it: nothing may write to it again.
    const auto deletedRecord = [this] {
        std::ifstream file(folder.path() + "/people.dbf", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const auto word = [&](std::size_t at) {
            return static_cast<std::size_t>(static_cast<unsigned char>(bytes.at(at)))
                | static_cast<std::size_t>(static_cast<unsigned char>(bytes.at(at + 1))) << 8;
        };
        return bytes.substr(word(8), word(10));
    };
    const std::string deleted = deletedRecord();
    ASSERT_EQ(deleted.substr(0, 4), "*Ann");
    const std::vector<QWidget*> fields{name, memo};
    for (QWidget* field : fields) {
        SCOPED_TRACE(field->metaObject()->className());
        bar->SetPanelText(0, QString());
        FocusOn(field);
        for (const char c : std::string("Zed"))
            QTest::keyClick(QApplication::focusWidget(), c);
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(bar->PanelText(0).toStdString(),
                  "Not saved: Record 1 was deleted by another user. Esc shows the saved text.");
        EXPECT_EQ(data->State(), dsBrowse);
        Leave();
        data->Post();
    }
    EXPECT_EQ(name->text(), "Ann");
    EXPECT_EQ(memo->toPlainText(), "Notes of Ann\nsecond line");
    EXPECT_EQ(deletedRecord(), deleted);
    EXPECT_EQ(Stored(2, "NAME"), "Bob");
    EXPECT_EQ(Stored(2, "NOTES"), "Notes of Bob\nsecond line");
    // The next record takes keys as ever.
    table.goTo(2);
    FocusOn(name);
    name->selectAll();
    QTest::keyClicks(name, "Bo");
    Leave();
    data->Post();
    EXPECT_EQ(Stored(2, "NAME"), "Bo");
}

// Another workstation changes the record after the user went into the field
// here and before the first key of their edit (no poll has shown it yet):
// the user selects the field's text and types over it a key at a time. The keys go
// where the user put them, over the text they saw, never into the other's
// text; the bar says what the other wrote, and the user chooses: typing on
// and leaving writes the user's over it, Escape shows the other's. A poll that
// shows the other's text before the first key leaves the user's selection of
// the whole standing. The other's change of a field the user left alone
// stands either way.
TEST_F(DBEdits, KeysTypedOverATextChangedElsewhereSinceShownGoWhereTheUserPutThem)
{
    const auto said = SaidOnTheBarWithAMemo();
    TFcStatusBar* const bar = said.first;
    TFcDBMemo* const memo = said.second;
    enum class Then { Leave, Escape, PollFirst };
    struct Case {
        const char* name;
        QWidget* field;
        const char* stored;  // the field's name in the table
        std::string theirs;
        Then then;
        std::string mine = {};  // the field's text before, where it is set for the case
    };
    // Memos longer than the 4,096 characters a first look reads, still shown whole.
    const auto longNotes = [](const char* first) {
        std::string notes = first;
        for (int line = 0; notes.size() < 6000; ++line)
            notes += "\nLine " + std::to_string(line) + " of the notes kept on this customer.";
        return notes;
    };
    const Case cases[] = {
        {"an edit, left", name, "NAME", "Annie", Then::Leave},
        {"an edit, Escape", name, "NAME", "Anita", Then::Escape},
        {"an edit, a poll before the keys", name, "NAME", "Andy", Then::PollFirst},
        {"a memo, left", memo, "NOTES", "Their notes", Then::Leave},
        {"a memo, Escape", memo, "NOTES", "Other notes", Then::Escape},
        {"a memo, a poll before the keys", memo, "NOTES", "New notes", Then::PollFirst},
        {"a long memo, typed into and left", memo, "NOTES", longNotes("Their long notes"), Then::Leave,
         longNotes("My notes")},
        {"a long memo, typed into, Escape", memo, "NOTES", longNotes("Other long notes"), Then::Escape,
         longNotes("Mine again")},
    };
    const auto shown = [](QWidget* field) {
        if (auto* line = qobject_cast<QLineEdit*>(field))
            return line->text().toStdString();
        return static_cast<TFcDBMemo*>(field)->toPlainText().toStdString();
    };
    int quantity = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetPanelText(0, QString());
        if (!c.mine.empty()) {
            table.goTo(1);
            table.edit();
            table.fieldByName(c.stored).setAsString(c.mine);
            table.post();
        }
        table.goTo(1);
        FocusOn(c.field);
        const std::string before = shown(c.field);
        if (!c.mine.empty()) {
            ASSERT_EQ(before, c.mine) << "shown whole";
        }
        {
            db::Table otherDesk;
            OnTheFirstRecordAsAnotherDesk(otherDesk);
            otherDesk.edit();
            otherDesk.fieldByName(c.stored).setAsString(c.theirs);
            otherDesk.fieldByName("QTY").setAsInteger(++quantity);
            otherDesk.post();
        }
        ASSERT_EQ(shown(c.field), before) << "nothing showed the change yet";
        // Over the whole text selected, or, in a long memo, at the end of
        // its first line, clicked there.
        std::string typed = "Zed";
        if (c.mine.empty()) {
            QTest::keyClick(c.field, Qt::Key_A, Qt::ControlModifier);
        } else {
            QWidget* page = memo->viewport();
            const QPoint line(page->width() - 4,
                              memo->cursorRect(QTextCursor(memo->document())).center().y());
            QTest::mouseClick(page, Qt::LeftButton, {}, line);
            typed = before;
            typed.insert(before.find('\n'), "Zed");
        }
        if (c.then == Then::PollFirst) {
            // The poll's refresh shows the other's text, the user's
            // selection of the whole still standing.
            table.refresh();
            ASSERT_EQ(shown(c.field), c.theirs);
        }
        for (const char key : std::string("Zed"))
            QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(QApplication::focusWidget(), c.field);
        EXPECT_EQ(shown(c.field), typed) << "the keys where the user put them, in the text they saw";
        const QString told = bar->PanelText(0);
        if (c.then != Then::PollFirst) {
            EXPECT_TRUE(told.contains(QStringLiteral("another workstation"))) << told.toStdString();
            EXPECT_TRUE(told.contains(QString::fromStdString(c.theirs.substr(0, c.theirs.find('\n')))))
                << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("Esc shows theirs"))) << told.toStdString();
        }
        EXPECT_TRUE(errors.empty());
        if (c.then == Then::Escape) {
            QTest::keyClick(c.field, Qt::Key_Escape);
            EXPECT_EQ(shown(c.field), c.theirs);
        }
        Leave();
        data->Post();
        EXPECT_EQ(Stored(1, c.stored), c.then == Then::Escape ? c.theirs : typed);
        EXPECT_EQ(Stored(1, "QTY"), std::to_string(quantity)) << "the other's change of another field";
    }
}

// A memo too long to show whole (shown in part), changed on another
// workstation before the first key here: the user's text cannot be put back
// (its rest was never read), and the key would land at the start of the
// other's text, where the user never put it. The key and the rest of its run
// are refused, the bar says what the other wrote, nothing is written; after
// Escape the keys go where the user puts them in the other's text.
TEST_F(DBEdits, KeysIntoALongMemoChangedElsewhereAreRefusedUntilTheUserSeesTheirs)
{
    const auto said = SaidOnTheBarWithAMemo();
    TFcStatusBar* const bar = said.first;
    TFcDBMemo* const memo = said.second;
    const auto notes = [](const char* first) {
        std::string text = first;
        while (static_cast<qsizetype>(text.size()) <= TFcDBMemo::kShownLength)
            text += "\nA line of the notes kept on this customer, long enough to need many.";
        return text;
    };
    const std::string mine = notes("My notes");
    const std::string theirs = notes("Their notes");
    table.goTo(1);
    table.edit();
    table.fieldByName("NOTES").setAsString(mine);
    table.post();
    table.goTo(1);
    FocusOn(memo);
    ASSERT_TRUE(memo->PartShown());
    {
        db::Table otherDesk;
        OnTheFirstRecordAsAnotherDesk(otherDesk);
        otherDesk.edit();
        otherDesk.fieldByName("NOTES").setAsString(theirs);
        otherDesk.post();
    }
    // A click at the end of the first line, where the user's keys are to go.
    const auto clickFirstLineEnd = [memo] {
        QWidget* page = memo->viewport();
        const int line = memo->cursorRect(QTextCursor(memo->document())).center().y();
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(page->width() - 4, line));
    };
    clickFirstLineEnd();
    for (const char key : std::string("Zed"))
        QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    const std::string shown = memo->toPlainText().toStdString();
    EXPECT_EQ(shown.substr(0, 11), "Their notes") << shown.substr(0, 40);
    EXPECT_EQ(shown.find("Zed"), std::string::npos) << "a key in the other's text: " << shown.substr(0, 40);
    const QString told = bar->PanelText(0);
    EXPECT_TRUE(told.contains(QStringLiteral("another workstation"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Their notes"))) << told.toStdString();
    EXPECT_EQ(Stored(1, "NOTES"), theirs) << "nothing written over theirs";

    // Escape, as the bar says: the keys go where the user puts them.
    QTest::keyClick(memo, Qt::Key_Escape);
    clickFirstLineEnd();
    for (const char key : std::string("Zed"))
        QTest::keyClick(QApplication::focusWidget(), key);
    Leave();
    data->Post();
    std::string expected = theirs;
    expected.insert(theirs.find('\n'), "Zed");
    EXPECT_EQ(Stored(1, "NOTES"), expected);
    EXPECT_TRUE(errors.empty());
}

// A record another workstation is typing into refuses the first key here and
// says so; once that workstation is done, the next key typed after a leave
// goes in, and the bar no longer says "Not saved" of a field whose text now
// is saved.
TEST_F(DBEdits, ARefusalOfALockedRecordIsNotLeftSaidOnceTheKeysGoIn)
{
    const auto said = SaidOnTheBarWithAMemo();
    TFcStatusBar* const bar = said.first;
    TFcDBMemo* const memo = said.second;
    const std::vector<QWidget*> fields{name, memo};
    for (QWidget* field : fields) {
        SCOPED_TRACE(field->metaObject()->className());
        db::Table otherDesk;
        OnTheFirstRecordAsAnotherDesk(otherDesk);
        otherDesk.edit();
        FocusOn(field);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QTest::keyClick(QApplication::focusWidget(), 'x');
        EXPECT_EQ(bar->PanelText(0).toStdString(),
                  "Not saved: Record 1 is locked by another user. Esc shows the saved text.");
        EXPECT_EQ(data->State(), dsBrowse);
        otherDesk.cancel();
        otherDesk.close();
        Leave();
        FocusOn(field);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QTest::keyClick(QApplication::focusWidget(), 'y');
        EXPECT_EQ(data->State(), dsEdit);
        Leave();
        data->Post();
        EXPECT_EQ(bar->PanelText(0), QString());
    }
    EXPECT_EQ(Stored(1, "NAME"), "yAnn");
    EXPECT_EQ(Stored(1, "NOTES"), "yNotes of Ann\nsecond line");
}

// Another workstation lets the record go while a run of keys is typed here:
// the first key was refused, and the keys after it went in, so "17" was
// stored for the "217" typed. Every key of the run is refused and said, and
// nothing of it is stored; once the user acts on the refusal (Escape, as the
// bar says, or a leave) the keys typed anew go in whole.
TEST_F(DBEdits, ARunOfKeysWithOneRefusedIsNeverStoredWithTheKeyMissing)
{
    const auto said = SaidOnTheBarWithAMemo();
    TFcStatusBar* const bar = said.first;
    TFcDBMemo* const memo = said.second;
    auto* rich = new TFcDBRichEdit(&host);
    rich->setGeometry(120, 80, 150, 60);
    rich->SetDataSource(&source);
    rich->SetDataField("NOTES");
    rich->show();
    const auto escape = [](QWidget* field) { QTest::keyClick(field, Qt::Key_Escape); };
    const auto leaveAndComeBack = [this](QWidget* field) {
        Leave();
        FocusOn(field);
    };
    const struct {
        const char* what;
        QWidget* field;
        const char* column;
        std::function<void(QWidget*)> act;
        std::function<QString()> shown;  // the record's text as the field shows it
    } cases[] = {
        {"edit, Escape", name, "NAME", escape, [this] { return name->text(); }},
        {"edit, leave", name, "NAME", leaveAndComeBack, [this] { return name->text(); }},
        {"memo, Escape", memo, "NOTES", escape, [memo] { return memo->toPlainText(); }},
        {"memo, leave", memo, "NOTES", leaveAndComeBack, [memo] { return memo->toPlainText(); }},
        {"rich edit, Escape", rich, "NOTES", escape, [rich] { return rich->toPlainText(); }},
        {"rich edit, leave", rich, "NOTES", leaveAndComeBack, [rich] { return rich->toPlainText(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = Stored(1, c.column);
        const QString shownBefore = c.shown();
        db::Table otherDesk;
        OnTheFirstRecordAsAnotherDesk(otherDesk);
        otherDesk.edit();
        FocusOn(c.field);
        QTest::keyClick(c.field, Qt::Key_Home);
        QTest::keyClick(c.field, '2');
        const QString refusal = bar->PanelText(0);
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("Not saved: "))) << refusal.toStdString();
        otherDesk.cancel();
        otherDesk.close();
        for (const char key : {'1', '7'}) {
            bar->SetPanelText(0, QString());
            QTest::keyClick(c.field, key);
            EXPECT_EQ(data->State(), dsBrowse) << key;
            EXPECT_EQ(bar->PanelText(0), refusal) << "each refused key is said";
        }
        c.act(c.field);
        if (data->State() != dsBrowse) {
            Leave();
            data->Post();
            FocusOn(c.field);
        }
        EXPECT_EQ(Stored(1, c.column), before);
        // The run typed again goes in whole.
        QTest::keyClick(c.field, Qt::Key_Home);
        for (const char key : {'2', '1', '7'})
            QTest::keyClick(c.field, key);
        EXPECT_EQ(data->State(), dsEdit);
        EXPECT_EQ(bar->PanelText(0), QString());
        Leave();
        data->Post();
        EXPECT_EQ(c.shown(), (QStringLiteral("217") + shownBefore).left(c.field == name ? 10 : -1));
    }
}

// A key refused because another workstation holds the record, then a move
// to the next record with the keys still in the field (Page Down, the
// navigator's Next): the refused run was the first record's, and the keys
// typed on the next one go into it. The run went on being refused with the
// first record's reason, the next record's own keys dropped.
TEST_F(DBEdits, ARunRefusedOnOneRecordRefusesNoKeyOnTheNext)
{
    const auto said = SaidOnTheBarWithAMemo();
    TFcStatusBar* const bar = said.first;
    TFcDBMemo* const memo = said.second;
    const struct {
        const char* what;
        QWidget* field;
        const char* column;
    } cases[] = {{"edit", name, "NAME"}, {"memo", memo, "NOTES"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        data->First();
        const std::string first = Stored(1, c.column), second = Stored(2, c.column);
        db::Table otherDesk;
        OnTheFirstRecordAsAnotherDesk(otherDesk);
        otherDesk.edit();
        FocusOn(c.field);
        QTest::keyClick(c.field, Qt::Key_Home);
        QTest::keyClick(c.field, 'x');
        ASSERT_TRUE(bar->PanelText(0).contains(QStringLiteral("locked"))) << bar->PanelText(0).toStdString();
        data->Next();
        ASSERT_EQ(QApplication::focusWidget(), c.field);
        QTest::keyClick(c.field, Qt::Key_Home);
        QTest::keyClick(c.field, 'y');
        EXPECT_EQ(data->State(), dsEdit) << "the key was refused with the other record's reason";
        EXPECT_FALSE(bar->PanelText(0).contains(QStringLiteral("locked"))) << bar->PanelText(0).toStdString();
        Leave();
        data->Post();
        EXPECT_EQ(Stored(2, c.column), "y" + second);
        EXPECT_EQ(Stored(1, c.column), first);
        otherDesk.cancel();
        otherDesk.close();
    }
}

// A text the field refuses stays in the edit for the user to mend, marked as
// not saved (a user who typed on took "Łukasz" for kept while the
// record held the old name): aloud and on screen, for a refusal at the leave
// as for one from a post (Next, Page Down), until the text is written or the
// field's value is shown again.
TEST_F(DBEdits, ARefusedTextIsMarkedUnsavedUntilWrittenOrShownAgain)
{
    tw::testing::CountedBeeps beeps;
    using tw::testing::UnsavedMarks;
    const std::string none;
    const std::string all = tw::testing::kAllUnsavedMarks;
    auto* memo = new TFcDBMemo(&host);
    memo->setGeometry(120, 10, 150, 60);
    memo->SetDataSource(&source);
    memo->SetDataField("NOTES");
    memo->setToolTip("Notes of the person");
    memo->OnError = [this](QWidget*, const std::exception& error) { errors.push_back(error.what()); };
    memo->show();
    EXPECT_EQ(UnsavedMarks(name), none);
    EXPECT_EQ(UnsavedMarks(memo), none);

    FocusOn(name);
    name->selectAll();
    tw::testing::TypeLetters(name, QString::fromUtf8("\xC5\x81ukasz"));
    Leave();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), other);
    EXPECT_EQ(name->text().toStdString(), "\xC5\x81ukasz");
    EXPECT_EQ(UnsavedMarks(name), all);
    EXPECT_EQ(beeps.count, 1);
    // Back in the edit, Escape shows the stored text again, unmarked.
    FocusOn(name);
    EXPECT_EQ(UnsavedMarks(name), all);
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(name->text(), "Ann");
    EXPECT_EQ(UnsavedMarks(name), none);

    // Refused by a post while the focus stays.
    tw::testing::TypeLetters(name, QString::fromUtf8("\xC5\x81"));
    EXPECT_THROW(data->Post(), std::exception);
    EXPECT_EQ(UnsavedMarks(name), all);
    EXPECT_EQ(beeps.count, 2);
    // Mended and left: written, unmarked.
    name->selectAll();
    tw::testing::TypeLetters(name, QStringLiteral("Luke"));
    Leave();
    EXPECT_EQ(UnsavedMarks(name), none);
    data->Post();
    EXPECT_EQ(Stored(1, "NAME"), "Luke");
    EXPECT_EQ(name->text(), "Luke");

    // The memo the same; its own tip comes back with the stored text.
    FocusOn(memo);
    memo->moveCursor(QTextCursor::End);
    tw::testing::TypeLetters(memo, QString::fromUtf8(" \xCE\xA9"));
    Leave();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(QApplication::focusWidget(), other);
    EXPECT_TRUE(memo->toPlainText().endsWith(QString::fromUtf8(" \xCE\xA9")));
    EXPECT_EQ(UnsavedMarks(memo), all);
    FocusOn(memo);
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_EQ(UnsavedMarks(memo), none);
    EXPECT_EQ(memo->toolTip(), "Notes of the person");
    EXPECT_EQ(Stored(1, "NOTES"), "Notes of Ann\nsecond line");
}

// Another window taking the focus for a while (a box, another program) is
// no leave: the edit neither writes nor says its editing finished, so that a
// page posting the record then cannot refuse the text a second time behind
// the box. The focus comes back to the typing; leaving for another control
// then writes and says so once.
TEST_F(DBEdits, AnotherWindowTakingTheFocusIsNoLeave)
{
    int finished = 0;
    QObject::connect(qty, &QLineEdit::editingFinished, [&] { ++finished; });
    FocusOn(qty);
    qty->selectAll();
    QTest::keyClicks(qty, "7");
    QWidget box;
    box.resize(120, 60);
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(errors.empty());
    box.close();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    EXPECT_EQ(QApplication::focusWidget(), qty);
    EXPECT_EQ(qty->text(), "7");
    Leave();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(data->FieldByName("QTY").AsString(), "7");
}

// A refused value's box names the field by the label the user sees beside
// its control, where the form has one; without it, by the field's name.
TEST_F(DBEdits, TheRefusalNamesTheFieldByItsLabel)
{
    const db::DbError refused(db::ErrorCode::ValueDoesNotFit,
                              "Value does not fit field QTY of /x/people.dbf: 9 characters", "/x/people.dbf");
    EXPECT_EQ(DataErrorText(refused).toStdString(), "Value does not fit field QTY: 9 characters");
    auto* label = new QLabel(QStringLiteral("&Quantity:"), &host);
    label->setBuddy(qty);
    EXPECT_EQ(DataErrorText(refused, &host).toStdString(), "Value does not fit \"Quantity\": 9 characters");
}

TEST_F(DBEdits, ShowEditTextWhileFocusedAndDisplayTextOtherwise)
{
    auto* price = Bound("PRICE", 100);
    data->FieldByName("PRICE").SetCurrency(true);
    table.refresh();
    EXPECT_EQ(price->text(), "$1,234.50");
    FocusOn(price);
    EXPECT_EQ(price->text(), "1234.5");
    Leave();
    EXPECT_EQ(price->text(), "$1,234.50");
}

// A number field on a German desk showed and took its edit text in C form
// ("1234.5"), and "1,234" typed back as a German reads it was refused. The
// field shows the desk's form while it is edited and after, takes what the
// user types or pastes in it, and the file keeps the same bytes on every desk.
TEST_F(DBEdits, ANumberIsShownAndTypedInTheDesksForm)
{
    auto* price = Bound("PRICE", 100);
    const struct {
        const char* locale;
        const char* shown;    // 1234.5 as the field shows it, in it and out of it
        const char* typed;    // a key at a time, or pasted
        bool paste;
        const char* after;    // the field shown again after Tab
        const char* stored;   // what the file holds, alike on every desk
    } cases[] = {
        {"de_DE", "1234,5", "1,5", false, "1,5", "1.5"},
        {"de_DE", "1234,5", "1,5", true, "1,5", "1.5"},
        {"de_DE", "1234,5", "1,234", false, "1,234", "1.234"},
        {"de_DE", "1234,5", "-0,25", false, "-0,25", "-0.25"},
        {"en_US", "1234.5", "1.5", false, "1.5", "1.5"},
        {"en_US", "1234.5", "1,5", false, "1.5", "1.5"},
        {"en_US", "1234.5", "1.5", true, "1.5", "1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + (c.paste ? " pasted " : " typed ") + c.typed);
        tw::locale::PinLocale(c.locale);
        data->First();
        data->Edit();
        data->FieldByName("PRICE").SetAsFloat(1234.5);
        data->Post();
        Leave();
        EXPECT_EQ(price->text().toStdString(), c.shown);
        QTest::mouseClick(price, Qt::LeftButton, {}, price->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), price);
        EXPECT_EQ(price->text().toStdString(), c.shown);
        QTest::keyClick(price, Qt::Key_A, Qt::ControlModifier);
        if (c.paste) {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.typed));
            QTest::keyClick(price, Qt::Key_V, Qt::ControlModifier);
        } else {
            for (const char* k = c.typed; *k != 0; ++k)
                QTest::keyClick(price, *k);
        }
        QTest::keyClick(price, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), price);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
        errors.clear();
        EXPECT_EQ(price->text().toStdString(), c.after);
        data->Post();  // as the navigator's Post does
        EXPECT_EQ(price->text().toStdString(), c.after);
        EXPECT_EQ(Stored(1, "PRICE"), c.stored);
    }
    tw::locale::PinLocale("en_US");
}

TEST_F(DBEdits, StayReadOnlyWhereNothingMayChange)
{
    name->SetReadOnly(true);
    FocusOn(name);
    QTest::keyClicks(name, "x");
    EXPECT_EQ(name->text(), "Ann");
    EXPECT_EQ(data->State(), dsBrowse);
    // Another edit puts the data set into edit mode; this one stays read-only.
    FocusOn(qty);
    QTest::keyClicks(qty, "5");
    EXPECT_EQ(data->State(), dsEdit);
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_FALSE(qty->isReadOnly());
}

TEST_F(DBEdits, MaxLengthFollowsAStringFieldsSize)
{
    EXPECT_EQ(name->MaxLength(), 10);
    EXPECT_EQ(qty->MaxLength(), 0);
    // A length the form gave that equals the field's size goes at a new
    // binding, and the field gives it again.
    auto* e = new TFcDBEdit(&host);
    e->SetMaxLength(10);
    e->SetDataSource(&source);
    e->SetDataField("NAME");
    EXPECT_EQ(e->MaxLength(), 10);
    e->SetDataField("NOTES");
    EXPECT_EQ(e->MaxLength(), 0);
    // Another length is the form's own and stays.
    e->SetMaxLength(4);
    e->SetDataField("NAME");
    EXPECT_EQ(e->MaxLength(), 4);
    EXPECT_EQ(e->text(), "Ann");
    FocusOn(name);
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, "abcdefghij");
    EXPECT_EQ(name->text(), "Annabcdefg");
}

TEST_F(DBEdits, UpperCaseTakesTypedAndPastedLetters)
{
    name->SetCharCase(ecUpperCase);
    EXPECT_EQ(name->text(), "ANN");
    FocusOn(name);
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, "ie");
    QApplication::clipboard()->setText("xy");
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(name->text(), "ANNIEXY");
    data->Post();
    EXPECT_EQ(Stored(1, "NAME"), "ANNIEXY");
}

// Read-only on screen until the first key, but a reader is told the field
// takes typing wherever it may change, and text put in through the reader
// (as dictation puts it) opens the record as a key does.
TEST_F(DBEdits, AreReadOnlyOnTheBusOnlyWhereTheFieldCannotChange)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(name);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::EditableText);
    EXPECT_EQ(face->text(QAccessible::Value), "Ann");
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_FALSE(face->state().readOnly);
    EXPECT_TRUE(face->state().editable);
    ASSERT_NE(face->editableTextInterface(), nullptr);

    face->editableTextInterface()->insertText(3, QStringLiteral("ie"));
    EXPECT_EQ(data->State(), dsEdit);
    EXPECT_EQ(name->text(), "Annie");
    data->Cancel();
    EXPECT_EQ(name->text(), "Ann");

    name->SetReadOnly(true);
    EXPECT_TRUE(face->state().readOnly);
    EXPECT_FALSE(face->state().editable);
    EXPECT_EQ(face->editableTextInterface(), nullptr);
    face->setText(QAccessible::Value, QStringLiteral("Bob"));
    EXPECT_EQ(name->text(), "Ann");
    EXPECT_EQ(data->State(), dsBrowse);
}

// A text dropped from another program on a memo or rich edit whose record
// was not being edited fell on a read-only control and was lost without a
// word. It begins the edit as a typed key does and goes in where it fell;
// on a field that takes no typing it is refused and the record stays.
TEST_F(DBEdits, ATextDroppedOnAMemoBeginsTheRecordsEdit)
{
    auto* memo = new TFcDBMemo(&host);
    memo->setGeometry(120, 10, 150, 60);
    memo->SetDataSource(&source);
    memo->SetDataField("NOTES");
    memo->show();
    auto* rich = new TFcDBRichEdit(&host);
    rich->setGeometry(120, 80, 150, 60);
    rich->SetDataSource(&source);
    rich->SetDataField("NAME");
    rich->show();
    // Dropped at the text's start, from another program.
    const auto dropAtStart = [](QAbstractScrollArea* area, QRect start) {
        QMimeData text;
        text.setText(QStringLiteral("Dropped "));
        const QPointF at(start.center());
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area->viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area->viewport(), &drop);
    };
    const struct {
        const char* what;
        QAbstractScrollArea* control;
        const char* field;
        bool readOnly;  // the binding takes no typing
        const char* stored;  // nullptr: what the control shows is read, and the edit cancelled
    } cases[] = {
        {"memo", memo, "NOTES", false, "Dropped Notes of Ann\nsecond line"},
        {"rich edit", rich, "NAME", false, nullptr},  // the field then keeps rich text
        {"read-only memo", memo, "NOTES", true, "Dropped Notes of Ann\nsecond line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        memo->SetReadOnly(c.readOnly);
        ASSERT_EQ(data->State(), dsBrowse);
        if (c.control == memo)
            dropAtStart(memo, memo->cursorRect(QTextCursor(memo->document())));
        else
            dropAtStart(rich, rich->cursorRect(QTextCursor(rich->document())));
        EXPECT_EQ(data->State(), c.readOnly ? dsBrowse : dsEdit);
        if (c.stored == nullptr) {
            EXPECT_EQ(rich->toPlainText(), "Dropped Ann");
            data->Cancel();
            continue;
        }
        if (data->State() == dsEdit)
            data->Post();
        EXPECT_EQ(Stored(1, c.field), c.stored);
    }
}

TEST_F(DBEdits, MemoAndRichEditReadTypeEscapeAndWriteTheirField)
{
    auto* memo = new TFcDBMemo(&host);
    memo->setGeometry(120, 10, 150, 60);
    memo->SetDataSource(&source);
    memo->SetDataField("NOTES");
    memo->show();
    auto* rich = new TFcDBRichEdit(&host);
    rich->setGeometry(120, 80, 150, 60);
    rich->SetDataSource(&source);
    rich->SetDataField("NAME");
    rich->show();
    EXPECT_EQ(memo->toPlainText(), "Notes of Ann\nsecond line");
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(rich->toPlainText(), "Ann");
    FocusOn(memo);
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "third");
    EXPECT_EQ(data->State(), dsEdit);
    EXPECT_FALSE(rich->isReadOnly());
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_EQ(memo->toPlainText(), "Notes of Ann\nsecond line");
    QTest::keyClicks(memo, "!");
    Leave();
    data->Post();
    EXPECT_EQ(Stored(1, "NOTES"), "!Notes of Ann\nsecond line");
    // A move shows the next record's memo.
    table.next();
    EXPECT_EQ(memo->toPlainText(), "Notes of Bob\nsecond line");
    EXPECT_EQ(rich->toPlainText(), "Bob");
    // Enter as Tab moves on and adds no line.
    memo->SetTabOnEnter(true);
    FocusOn(memo);
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), memo);
    EXPECT_EQ(memo->toPlainText(), "Notes of Bob\nsecond line");
}

}  // namespace
}  // namespace tw::controls::testing
