// The list boxes as widgets: list operations, type-ahead through keys, the
// item hint, the horizontal extent, in-place editing, the check list's
// toggles and states, the rank list box's moves, accessibility.
#include "listfixture.h"
#include "support/filesizelimit.h"

#include "controls/lists/fcchecklist.h"
#include "controls/lists/fceditlistbox.h"
#include "controls/lists/fcranklistbox.h"
#include "controls/lists/fctabbedlistbox.h"

#include <QDir>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QBuffer>
#include <QHeaderView>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>

#include <functional>

namespace tw::controls::testing {
namespace {

// Returns the box's item strings in their current order, so each test can compare the whole list
// in one expectation.
QStringList Texts(const TFcCustomListBox* list)
{
    return list->GetItems().Strings();
}

using ListBoxTest = ListFixture;

// A box deleted with its items: its model, a child Qt deletes after the
// box's own part is gone, tells the items away as it goes, and the box's
// handlers ran on what was left of it (the sanitizer build's report of a
// member call on a plain widget when the e-mail window closed).
TEST_F(ListBoxTest, ABoxDeletedWithItsItemsHearsNothingOfThemGoing)
{
    // One factory per box kind, so the same deletion check runs on each; each box is owned by this
    // loop until it is deleted below.
    const std::function<TFcCustomListBox*()> makers[] = {
        [] { return new TFcListBox; },
        [] { return new TFcEditListBox; },
        [] { return new TFcCheckList; },
        [] { return new TFcRankListBox; },
    };
    for (const auto& make : makers) {
        auto* box = make();
        box->GetItems().SetStrings({QStringLiteral("Ann"), QStringLiteral("Bob")});
        const QString kind = QString::fromLatin1(box->metaObject()->className());
        int heard = 0;
        // Taken while the box is whole: when the model is told away, what is
        // left of the box is a plain widget, no view to ask for its model.
        QAbstractItemModel* model = box->model();
        // Kept as a plain QObject pointer, so the lambda only compares it as a receiver and never
        // calls into the half-destroyed box.
        const QObject* receiver = box;
        // Told after the box's own handlers: the box must have let go of the model by then.
        QObject::connect(model, &QAbstractItemModel::modelReset, [&heard, model, receiver] {
            // disconnect returns true only when a modelReset connection to the box still exists,
            // so each one the box failed to drop adds one to heard.
            heard += QObject::disconnect(model, &QAbstractItemModel::modelReset, receiver, nullptr);
        });
        // Deleting the box is what later makes its child model announce the reset that the lambda
        // above hears.
        delete box;
        // Zero means this kind of box dropped every modelReset connection before its model went
        // away.
        EXPECT_EQ(heard, 0) << kind.toStdString() << " still listened to its model as it went";
    }
}

TEST_F(ListBoxTest, DeleteSelectsTheSamePlaceAndClicks)
{
    // Each case selects an index, deletes an index from the four items a, b, c and d, then checks
    // where the selection lands and how many OnClick calls fired.
    struct Case {
        const char* what;
        int selected, deleted;
        int after;  // ItemIndex after
        // The number of OnClick calls that one Delete is expected to cause.
        int clicks;
    };
    // The selection keeps its position, not its item. Deleting index 0 with 2 selected leaves b,
    // c, d with index 2 on d. Deleting the last of four clamps 3 to 2, and an empty selection
    // stays -1 with no click.
    const Case cases[] = {
        {"selected last item", 3, 3, 2, 1},
        {"selected middle item", 1, 1, 1, 1},
        {"another item", 2, 0, 2, 1},
        {"nothing selected", -1, 1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* list = Make({"a", "b", "c", "d"});
        int clicks = 0;
        list->OnClick = [&](QWidget*) { ++clicks; };
        list->SetItemIndex(c.selected);
        list->Delete(c.deleted);
        EXPECT_EQ(list->ItemIndex(), c.after);
        EXPECT_EQ(clicks, c.clicks);
        // Each case builds and frees its own list, so no selection or handler carries over.
        delete list;
    }
    // A one-item list has no place left to select, so the index drops to -1 and no click fires,
    // unlike the clamp from 3 to 2 above.
    auto* single = Make({"only"});
    int clicks = 0;
    single->OnClick = [&](QWidget*) { ++clicks; };
    single->SetItemIndex(0);
    single->Delete(0);
    EXPECT_EQ(single->ItemIndex(), -1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ListBoxTest, ListOperationsAndSelectedItem)
{
    auto* list = Make({"Beta", "alpha"});
    list->SetSorted(true);
    EXPECT_EQ(Texts(list), (QStringList{"Beta", "alpha"}));  // the toolkit's order: capitals first
    // Add returns the sorted position: Beta < Gamma < alpha in that order, so Gamma lands at 1.
    EXPECT_EQ(list->Add(QStringLiteral("Gamma")), 1);
    // IndexOf ignores case: ALPHA finds alpha, which Gamma has pushed down to 2.
    EXPECT_EQ(list->IndexOf(QStringLiteral("ALPHA")), 2);
    EXPECT_TRUE(list->SelectedItem().isEmpty());
    // FindItem matches without regard to case, returns true on a hit and selects the match, which
    // SelectedItem then reports.
    EXPECT_TRUE(list->FindItem(QStringLiteral("gamma")));
    EXPECT_EQ(list->SelectedItem(), QStringLiteral("Gamma"));
    // A miss returns false and leaves the earlier selection at 1 in place.
    EXPECT_FALSE(list->FindItem(QStringLiteral("delta")));
    EXPECT_EQ(list->ItemIndex(), 1);

    list->SetMultiSelect(true);
    list->UnselectAll();
    // Beta (0) and alpha (2) are selected, so only Gamma should survive the batch delete.
    list->SetSelected(0, true);
    list->SetSelected(2, true);
    int deletes = 0;
    list->OnDeleteItems = [&](QWidget*) { ++deletes; };
    list->DeleteSelectedItems();
    EXPECT_EQ(Texts(list), (QStringList{"Gamma"}));
    // The two deleted items give one OnDeleteItems call, not one per item.
    EXPECT_EQ(deletes, 1);
    // No override cursor may remain active once the batch delete has returned.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ListBoxTest, KeysDriveTheSearch)
{
    // The host must be shown and the box focused for simulated keys to reach it.
    ShowHost();
    auto* list = Make({"Apple", "apricot", "Banana", "blueberry"});
    FocusOn(list);
    int matches = 0;
    list->OnMatch = [&](QWidget*) { ++matches; };
    // b selects Banana (2), then bl selects blueberry (3), with no regard to case; each key that
    // matched calls OnMatch, hence two calls.
    QTest::keyClicks(list, QStringLiteral("bl"));
    EXPECT_EQ(list->ItemIndex(), 3);
    EXPECT_EQ(matches, 2);
    QTest::keyClick(list, Qt::Key_Up);  // navigation forgets the text
    EXPECT_TRUE(list->SearchText().isEmpty());
    EXPECT_EQ(list->ItemIndex(), 2);
    // a matches Apple, and ap still matches Apple; apr narrows to apricot at 1.
    QTest::keyClicks(list, QStringLiteral("apr"));
    EXPECT_EQ(list->ItemIndex(), 1);
    QTest::keyClick(list, Qt::Key_Escape);
    // Escape clears the selection to -1 rather than only the search text.
    EXPECT_EQ(list->ItemIndex(), -1);
    Click(list, 0);
    // A mouse click also empties the search text.
    EXPECT_TRUE(list->SearchText().isEmpty());
}

TEST_F(ListBoxTest, EnterWithTabOnEnterMovesTheFocusWithoutAKeyPress)
{
    ShowHost();
    auto* list = Make({"a"});
    // The line edit is created after the list on the same host, so it is next in the focus chain.
    auto* next = new QLineEdit(&host);
    next->show();
    list->SetTabOnEnter(true);
    int presses = 0;
    list->OnKeyPress = [&](QWidget*, QChar) { ++presses; };
    FocusOn(list);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), next);
    // The Return key is used for moving the focus, so OnKeyPress never sees it.
    EXPECT_EQ(presses, 0);
}

TEST_F(ListBoxTest, AClippedItemShowsItsWholeTextAtItsPlace)
{
    ShowHost();
    auto* list = Make({"short", "a rather long item\twith a tab that cannot fit"}, 80, 60);
    // A fixed item height makes At and ItemRect agree on where row 1 lies.
    list->SetItemHeight(16);
    QTest::mouseMove(list->viewport(), At(list, 1));
    // The hint window must be a QLabel for its text to be checked; a null here fails the test
    // rather than crashing it.
    auto* hint = qobject_cast<QLabel*>(list->HintWindow());
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    // The tab in the item arrives in the hint as a run of spaces.
    EXPECT_EQ(hint->text(), QStringLiteral("a rather long item        with a tab that cannot fit"));
    const QRect item = list->ItemRect(1);
    const QPoint corner = list->viewport()->mapToGlobal(item.topLeft());
    // The hint sits one pixel left of the item's global left edge.
    EXPECT_EQ(hint->pos().x(), corner.x() - 1);
    // The hint is centred on the item's height, then raised 2 px. With an item 16 high and a hint
    // 20 high, the offset is (16 - 20) / 2 - 2 = -4.
    EXPECT_EQ(hint->pos().y(), corner.y() + (item.height() - hint->height()) / 2 - 2);

    // "short" fits the box, so moving onto it hides the hint.
    QTest::mouseMove(list->viewport(), At(list, 0));
    EXPECT_FALSE(hint->isVisible());
    list->SetShowItemHints(false);
    QTest::mouseMove(list->viewport(), At(list, 1));
    // With hints turned off, even the clipped item shows none.
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(ListBoxTest, HorizontalExtentFollowsTheWidestItem)
{
    auto* list = Make({"ab"}, 80, 60);
    list->SetHorzScrollBar(true);
    const QFontMetrics metrics(list->font());
    // The extent is the advance of the widest text with one extra x: "ab" is measured as "abx".
    EXPECT_EQ(list->HorzExtent(), metrics.horizontalAdvance(QStringLiteral("abx")));
    const QString wide = QStringLiteral("a much wider item than the box is");
    list->Add(wide);
    EXPECT_EQ(list->HorzExtent(), metrics.horizontalAdvance(wide + u'x'));
    QApplication::processEvents();
    // Qt's horizontal scroll range is the extent minus the viewport width, once pending layout
    // events are processed.
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), list->HorzExtent() - list->viewport()->width());
    list->Delete(1);
    // Deleting the wide item shrinks the extent back to the widest one left.
    EXPECT_EQ(list->HorzExtent(), metrics.horizontalAdvance(QStringLiteral("abx")));
    list->clear();
    EXPECT_EQ(list->HorzExtent(), 0);
    // Kerning pairs, ligature candidates, tabs and other scripts measure as
    // the text is laid out.
    for (const QString& text :
         {QStringLiteral("AVATAR Wave Ta. office, ffl"), QStringLiteral("Tab	here"),
          QStringLiteral("Привет, мир"), QStringLiteral("Café déjà vu")}) {
        // Each text is measured whole, as horizontalAdvance lays it out, never as a sum of
        // separate characters.
        list->clear();
        list->Add(text);
        EXPECT_EQ(list->HorzExtent(), metrics.horizontalAdvance(text + u'x')) << text.toStdString();
    }
}

TEST_F(ListBoxTest, OwnerDrawIndentMovesTheItemRectangle)
{
    auto* list = Make({"x"});
    std::vector<QRect> drawn;
    list->OnDrawItem = [&](QWidget*, QPainter&, int, const QRect& r, QStyle::State) { drawn.push_back(r); };
    list->SetOwnerDrawIndent(7);
    // grab paints the box offscreen, so OnDrawItem runs without the host being shown.
    list->grab();
    ASSERT_FALSE(drawn.empty());
    // The rectangle handed to OnDrawItem starts 7 px right of the item's own rectangle.
    EXPECT_EQ(drawn.back().left(), list->ItemRect(0).left() + 7);
}

TEST_F(ListBoxTest, WheelScrollsBySystemLines)
{
    QStringList items;
    for (int i = 0; i < 50; ++i)
        items << QString::number(i);
    // Fifty items of height 14 in an 80 px box need a vertical scroll bar.
    auto* list = Make(items, 100, 80);
    list->SetItemHeight(14);
    QApplication::processEvents();
    const int lines = QApplication::wheelScrollLines();
    // A negative y angle delta of 120 is one notch downward.
    QWheelEvent down(QPointF(5, 5), list->viewport()->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120),
                     Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &down);
    // One notch moves the bar by QApplication::wheelScrollLines, not by pixels.
    EXPECT_EQ(list->verticalScrollBar()->value(), lines);
    QWheelEvent up(QPointF(5, 5), list->viewport()->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120),
                   Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &up);
    // One notch back up returns the bar to the top.
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
}

// --- tabbed list box ---------------------------------------------------------

TEST_F(ListBoxTest, TabbedCellsAndHeader)
{
    auto* list = Make<TFcTabbedListBox>({"a\tb\tc", "x"});
    // Cells are the tab-separated parts of an item, so row 0 has three cells: a, b and c.
    EXPECT_EQ(list->GetCellText(0, 2), QStringLiteral("c"));
    list->SetCellText(0, 1, QStringLiteral("X"));
    // Only column 1 is replaced, and the cells are joined again with tabs.
    EXPECT_EQ(list->GetItems().Get(0), QStringLiteral("a\tX\tc"));
    // An item with no tab is a single cell, column 0.
    EXPECT_EQ(list->GetCellText(1, 0), QStringLiteral("x"));
    // An out-of-range row, a negative row and column 3 of a three-cell row all throw EListError.
    EXPECT_THROW(list->GetCellText(2, 0), EListError);
    EXPECT_THROW(list->SetCellText(-1, 0, {}), EListError);
    EXPECT_THROW(list->GetCellText(0, 3), EListError);

    // The table serves only as a source of header sections 60, 90 and 45 px wide.
    QTableWidget table(1, 3);
    table.horizontalHeader()->resizeSection(0, 60);
    table.horizontalHeader()->resizeSection(1, 90);
    table.horizontalHeader()->resizeSection(2, 45);
    list->TabStops().Add(0);
    // The two stops start as 0 and -1; UpdateFromHeader overwrites both from the header.
    list->TabStops().Add(-1);
    list->UpdateFromHeader(table.horizontalHeader());
    const int w = list->AvgCharWidth();
    // Header pixels are converted to average character widths. With w = 6, the first stop is 60 /
    // 6 + 1 = 11.
    EXPECT_EQ(list->TabStops().GetItem(0), 60 / w + 1);
    // 195 is the three sections' total width. The stop that was negative stays negative: with w =
    // 6 it becomes 1 - 32 = -31.
    EXPECT_EQ(list->TabStops().GetItem(1), 1 - 195 / w);
    QLabel notAHeader;
    // Any widget that is not a header view is refused with EHeaderError.
    EXPECT_THROW(list->UpdateFromHeader(&notAHeader), EHeaderError);
}

// --- edit list box -------------------------------------------------------------

struct EditListTest : ListFixture {
    TFcEditListBox* list = nullptr;
    // Records the order of the hiding and changed notices, which the tests compare as a whole.
    std::vector<std::string> log;
    void SetUp() override
    {
        ShowHost();
        list = Make<TFcEditListBox>({"delta", "alpha", "charlie"});
        list->SetItemHeight(16);
        list->OnHidingEditor = [this](QWidget*) { log.push_back("hiding"); };
        list->OnItemChanged = [this](QWidget*, int i) { log.push_back("changed " + std::to_string(i)); };
    }
    // Requires an open editor; selectAll makes the typed text replace the old text rather than add
    // to it.
    void Retype(const QString& text)
    {
        ASSERT_TRUE(list->PopupVisible());
        list->Editor()->selectAll();
        QTest::keyClicks(list->Editor(), text);
    }
};

TEST_F(EditListTest, F2EditsInPlaceAndASortedListRefilesTheItem)
{
    list->SetSorted(true);
    // Sorting puts alpha at row 0 before F2 opens it.
    EXPECT_EQ(Texts(list), (QStringList{"alpha", "charlie", "delta"}));
    FocusOn(list);
    list->SetItemIndex(0);
    QTest::keyClick(list, Qt::Key_F2);
    ASSERT_TRUE(list->PopupVisible());
    EXPECT_EQ(QApplication::focusWidget(), list->Editor());
    // The editor covers the item's rectangle, inset 2 px on the left and the right.
    EXPECT_EQ(list->Editor()->geometry(), list->ItemRect(0).adjusted(2, 0, -2, 0));
    EXPECT_EQ(list->ItemIndex(), -1);  // no selection under the editor
    QAccessibleInterface* editor = QAccessible::queryAccessibleInterface(list->Editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->role(), QAccessible::EditableText);
    // Screen readers see the editor as editable text whose value is the item's current text.
    EXPECT_EQ(editor->text(QAccessible::Value), QStringLiteral("alpha"));
    Retype(QStringLiteral("echo"));
    QTest::keyClick(list->Editor(), Qt::Key_Tab);  // dropped
    EXPECT_TRUE(list->PopupVisible());
    // Return accepts the edit and closes the editor. echo sorts after delta, so the item moves to
    // 2, the selection follows it and the focus returns to the box.
    QTest::keyClick(list->Editor(), Qt::Key_Return);
    EXPECT_FALSE(list->PopupVisible());
    EXPECT_EQ(Texts(list), (QStringList{"charlie", "delta", "echo"}));
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(QApplication::focusWidget(), list);
    // The hiding notice comes first, and the changed notice carries the item's new index 2, not
    // its old 0.
    EXPECT_EQ(log, (std::vector<std::string>{"hiding", "changed 2"}));
}

TEST_F(EditListTest, EscapeKeepsTheTextButEndsTheEdit)
{
    FocusOn(list);
    list->SetItemIndex(1);
    QTest::keyClick(list, Qt::Key_F2);
    Retype(QStringLiteral("zulu"));
    QTest::keyClick(list->Editor(), Qt::Key_Escape);
    // After Escape the items read as before; the selection returns to 1 and both notices are still
    // logged.
    EXPECT_EQ(Texts(list), (QStringList{"delta", "alpha", "charlie"}));
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"hiding", "changed 1"}));
}

TEST_F(EditListTest, ASlowSecondClickOpensTheEditorAndClickingElsewhereAccepts)
{
    auto* other = new QLineEdit(&host);
    other->move(200, 10);
    other->show();
    // The first click focuses and selects; a second click on the already-selected item arms the
    // editor, which opens after a delay, hence QTRY_VERIFY.
    Click(list, 2);  // focuses and selects
    Click(list, 2);  // on the selected item: armed
    QTRY_VERIFY(list->PopupVisible());
    EXPECT_EQ(list->Editor()->text(), QStringLiteral("charlie"));
    Retype(QStringLiteral("carol"));
    QTest::mouseClick(other, Qt::LeftButton);
    other->setFocus();
    // The list's focus leaving for the other widget closes the editor and keeps the typed text as
    // item 2.
    QTRY_VERIFY(!list->PopupVisible());
    EXPECT_EQ(list->GetItems().Get(2), QStringLiteral("carol"));
}

TEST_F(EditListTest, ADoubleClickNeverOpensTheEditor)
{
    Click(list, 1);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, At(list, 1));
    // Waiting 600 ms gives any delayed opening time to happen; a double click must leave none.
    QTest::qWait(600);
    EXPECT_FALSE(list->PopupVisible());
}

TEST_F(EditListTest, RefusalsAndKeyboardDelete)
{
    FocusOn(list);
    // A veto from OnShowingEditor keeps the editor closed, yet the selection is still cleared to
    // -1.
    list->OnShowingEditor = [](QWidget*, int, bool& allow) { allow = false; };
    list->SetItemIndex(1);
    QTest::keyClick(list, Qt::Key_F2);
    EXPECT_FALSE(list->PopupVisible());
    EXPECT_EQ(list->ItemIndex(), -1);

    int f2Seen = 0;
    list->OnKeyDown = [&](QWidget*, int& key, Qt::KeyboardModifiers) { f2Seen += key == Qt::Key_F2; };
    QTest::keyClick(list, Qt::Key_F2);
    // While editing is allowed, F2 belongs to the box and never reaches OnKeyDown, even after a
    // veto.
    EXPECT_EQ(f2Seen, 0);
    list->SetAllowEdit(false);
    QTest::keyClick(list, Qt::Key_F2);
    // Once editing is turned off, F2 is passed on to OnKeyDown.
    EXPECT_EQ(f2Seen, 1);

    list->SetItemIndex(0);
    QTest::keyClick(list, Qt::Key_Delete);
    // By default the Delete key removes nothing.
    EXPECT_EQ(list->Count(), 3);
    int deletes = 0;
    list->OnDeleteItems = [&](QWidget*) { ++deletes; };
    list->SetAllowDeleteByKbd(true);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(Texts(list), (QStringList{"alpha", "charlie"}));
    // With keyboard deletion on, Delete removes the selected delta and calls OnDeleteItems once.
    EXPECT_EQ(deletes, 1);
}

// --- check list ----------------------------------------------------------------

struct CheckListTest : ListFixture {
    TFcCheckList* list = nullptr;
    std::vector<std::string> changes;
    void SetUp() override
    {
        list = Make<TFcCheckList>({}, 160, 120);
        // Row 0 is the heading Tools. AddEx takes text, checked and enabled, so Cut is unchecked,
        // Copy checked and Paste unchecked and disabled.
        list->AddGroup(QStringLiteral("Tools"));
        list->AddEx(QStringLiteral("Cut"), false, true);
        list->AddEx(QStringLiteral("Copy"), true, true);
        list->AddEx(QStringLiteral("Paste"), false, false);
        // Logs "index=state". The cycle below shows 0 for unchecked, 1 for checked and 2 for
        // grayed.
        list->OnChange = [this](QWidget*, int i, TCheckBoxState s) {
            changes.push_back(std::to_string(i) + "=" + std::to_string(int(s)));
        };
    }
    // The centre of an item's check glyph, so clicks land on the box and not on the text.
    QPoint Glyph(int index) { return list->GlyphRect(index).center(); }
    void ClickGlyph(int index) { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Glyph(index)); }
};

TEST_F(CheckListTest, ClicksOnTheGlyphCycleThroughTheStates)
{
    ShowHost();
    list->SetAllowGrayed(true);
    ClickGlyph(1);
    ClickGlyph(1);
    ClickGlyph(1);
    // With grayed allowed, each glyph click moves unchecked to grayed, grayed to checked and
    // checked to unchecked.
    EXPECT_EQ(changes, (std::vector<std::string>{"1=2", "1=1", "1=0"}));
    Click(list, 1);  // on the text
    // A click on the text changes nothing unless ToggleOnItemClick is on.
    EXPECT_EQ(list->ItemState(1), cbUnchecked);
    list->SetToggleOnItemClick(true);
    Click(list, 1);
    // With ToggleOnItemClick on, a text click takes the same step as a glyph click, from unchecked
    // to grayed.
    EXPECT_EQ(list->ItemState(1), cbGrayed);
}

TEST_F(CheckListTest, DisabledItemsHeadingsAndVetoesNeverToggle)
{
    ShowHost();
    ClickGlyph(3);
    ClickGlyph(0);
    EXPECT_EQ(list->ItemState(3), cbUnchecked);
    // Neither the disabled Paste nor the Tools heading changes when its glyph is clicked.
    EXPECT_EQ(list->ItemState(0), cbUnchecked);
    list->OnChanging = [](QWidget*, int, TCheckBoxState, bool& allow) { allow = false; };
    ClickGlyph(2);
    EXPECT_EQ(list->ItemState(2), cbChecked);
    // A vetoed toggle also skips OnChange.
    EXPECT_TRUE(changes.empty());
    list->SetItemState(1, cbGrayed);  // in code: no notices
    EXPECT_TRUE(changes.empty());
}

TEST_F(CheckListTest, SpaceTogglesOnRelease)
{
    ShowHost();
    FocusOn(list);
    list->SetItemIndex(1);
    QTest::keyPress(list, Qt::Key_Space);
    // The press alone toggles nothing; the release does, and the space never starts a type-ahead
    // search.
    EXPECT_EQ(list->ItemState(1), cbUnchecked);
    QTest::keyRelease(list, Qt::Key_Space);
    EXPECT_EQ(list->ItemState(1), cbChecked);
    EXPECT_TRUE(list->SearchText().isEmpty());
    // Grayed is not allowed here, so Space goes straight from unchecked to checked.
    EXPECT_EQ(changes, (std::vector<std::string>{"1=1"}));
}

TEST_F(CheckListTest, StatesTravelWithTheirItems)
{
    // Swapping rows 1 and 2 carries Copy's checked state to row 1.
    list->Items().Exchange(1, 2);
    EXPECT_EQ(list->ItemCaption(1), QStringLiteral("Copy"));
    EXPECT_TRUE(list->ItemChecked(1));
    EXPECT_FALSE(list->ItemChecked(2));
    // Paste moves to row 0 with its disabled flag.
    list->Items().Move(3, 0);
    EXPECT_FALSE(list->ItemEnabled(0));
    // Put replaces only the text and keeps the flag.
    list->Items().Put(0, QStringLiteral("Paste special"));
    EXPECT_FALSE(list->ItemEnabled(0));
    // The order is now Paste, Tools, Copy, Cut, so row 2 is Copy; editing its cell keeps it
    // checked.
    list->SetCellText(2, 0, QStringLiteral("Copy all"));
    EXPECT_TRUE(list->ItemChecked(2));

    auto* sorted = Make<TFcCheckList>();
    sorted->SetSorted(true);
    sorted->AddEx(QStringLiteral("m"), true, false);
    sorted->AddEx(QStringLiteral("c"), false, true);
    sorted->AddEx(QStringLiteral("x"), true, true);
    // Each AddEx files the item in sorted place, and the item's check and enabled states go with
    // it.
    EXPECT_EQ(Texts(sorted), (QStringList{"c", "m", "x"}));
    EXPECT_FALSE(sorted->ItemChecked(0));
    EXPECT_TRUE(sorted->ItemChecked(1) && !sorted->ItemEnabled(1));

    // Settings that rebuilt the window keep everything.
    const std::vector<TCheckListItem> before = list->Items().Contents();
    list->SetItemIndex(2);
    list->SetFrameVisible(true);
    list->SetHorzScrollBar(true);
    // Changing the frame and the scroll bar must leave every item, its states and the selection as
    // they were.
    EXPECT_EQ(list->Items().Contents(), before);
    EXPECT_EQ(list->ItemIndex(), 2);
}

TEST_F(CheckListTest, GroupsCountsAndGroupOperations)
{
    list->AddGroup(QStringLiteral("More"));
    list->AddEx(QStringLiteral("Undo"), false, true);
    list->CheckAll();
    // After More (4) and Undo (5) are added, CheckAll checks Cut, Copy, Paste and Undo. Headings
    // are not counted, and the disabled Paste is checked too.
    EXPECT_EQ(list->ItemsChecked(), 4);
    // An item's group is the nearest heading above it; a heading is its own group, and -1 gives
    // -1.
    EXPECT_EQ(list->ItemGroupIndex(3), 0);
    EXPECT_EQ(list->ItemGroupIndex(4), 4);
    EXPECT_EQ(list->ItemGroupIndex(-1), -1);
    list->UncheckGroup(0);
    // Unchecking group 0 clears rows 1 to 3, leaving only Undo checked.
    EXPECT_EQ(list->ItemsChecked(), 1);
    list->DisableGroup(4);
    EXPECT_FALSE(list->ItemEnabled(5));
    // Disabling a group disables its items but not its heading.
    EXPECT_TRUE(list->ItemEnabled(4));
    list->GroupToItem(4);
    EXPECT_FALSE(list->ItemIsGroup(4));
    // Once More is a plain item, Undo falls under the nearest heading above it, Tools at 0.
    EXPECT_EQ(list->ItemGroupIndex(5), 0);
    list->ItemToGroup(1);
    // Turning Cut into a heading keeps its caption unchanged.
    EXPECT_EQ(list->ItemCaption(1), QStringLiteral("Cut"));
    EXPECT_TRUE(list->ItemIsGroup(1));
}

// A disk that fills while the states are saved over an earlier file: the
// save says so, and the earlier file stays whole with nothing beside it.
TEST_F(CheckListTest, AStateFileSavedOntoAFullDiskKeepsTheOldOneAndSaysSo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("states.txt"));
    const QByteArray before("&1 1 Kept\r\n");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(before);
    }
    {
        // With a 20-byte limit, the four state lines cannot be written in full.
        const tw::testing::FileSizeLimit full(20);  // shorter than the new text
        try {
            list->SaveToFile(path);
            ADD_FAILURE() << "the save said nothing";
        } catch (const EFcError& e) {
            // The error text must name the file that failed.
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(path)) << e.what();
        }
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // Hidden files are listed as well, so any leftover file beside states.txt would show here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"states.txt"});
}

TEST_F(CheckListTest, DisablingTheControlKeepsEachItemsFlag)
{
    list->setEnabled(false);
    list->setEnabled(true);
    // Disabling and re-enabling the whole box keeps each item's own flag: Paste stays disabled and
    // Cut enabled.
    EXPECT_FALSE(list->ItemEnabled(3));
    EXPECT_TRUE(list->ItemEnabled(1));
}

TEST_F(CheckListTest, SavedAndLoadedStateFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("states.txt"));
    list->SaveToFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each line is &, the enabled flag, the check state and the caption, ending in CRLF; the
    // heading's caption is written with // before it.
    EXPECT_EQ(file.readAll(), QByteArray("&1 0 //Tools\r\n&1 0 Cut\r\n&1 1 Copy\r\n&0 0 Paste\r\n"));
    auto* other = Make<TFcCheckList>({"old"});
    // Loading replaces other's old item entirely.
    other->LoadFromFile(path);
    EXPECT_EQ(other->Items().Contents(), list->Items().Contents());

    QBuffer bad;
    bad.setData("&1 1 A\r\n&1 7 B\r\n");
    bad.open(QIODevice::ReadOnly);
    // 7 is no check state, so loading fails with EConvertError and leaves other as it was.
    EXPECT_THROW(other->LoadFromStream(bad), EConvertError);
    EXPECT_EQ(other->Items().Contents(), list->Items().Contents());

    const TFcStreamedProperties properties = list->Items().WriteProperties();
    other->Items().SetStrings(list->Items().Strings());
    for (const auto& [name, value] : properties)
        EXPECT_TRUE(other->Items().ReadProperty(name, value));
    EXPECT_EQ(other->Items().Contents(), list->Items().Contents());
}

TEST_F(CheckListTest, CustomGlyphsSetTheItemHeight)
{
    // The strip holds six cells: 78 / 6 = 13 px wide cells, each 14 px high.
    QImage strip(78, 14, QImage::Format_RGB32);
    strip.fill(Qt::red);
    list->SetCustomGlyphs(strip);
    EXPECT_TRUE(list->UseCustomGlyphs());
    EXPECT_EQ(list->GlyphSize(), QSize(13, 14));
    // The item height grows to at least the glyph height plus 4.
    EXPECT_GE(list->ItemHeight(), 18);
    list->SetCustomGlyphs(QImage());
    // An empty image brings back the built-in 13 by 13 glyphs.
    EXPECT_EQ(list->GlyphSize(), QSize(13, 13));
}

// A strip given while another is in use brings its own cell size and item
// height; asking for custom glyphs without a strip keeps the built-in ones.
TEST_F(CheckListTest, ANewStripBringsItsOwnCellSize)
{
    QImage small(6 * 10, 10, QImage::Format_RGB32);
    small.fill(Qt::red);
    QImage large(6 * 24, 24, QImage::Format_RGB32);
    large.fill(Qt::blue);
    list->SetCustomGlyphs(small);
    list->SetCustomGlyphs(large);
    EXPECT_TRUE(list->UseCustomGlyphs());
    // The later strip replaces the earlier one: 144 / 6 gives 24 by 24 cells, a 28 px item height
    // and a 28 px glyph rectangle.
    EXPECT_EQ(list->GlyphSize(), QSize(24, 24));
    EXPECT_GE(list->ItemHeight(), 28);
    EXPECT_EQ(list->GlyphRect(0).width(), 28);

    list->SetCustomGlyphs(QImage());
    list->SetUseCustomGlyphs(true);
    // Without a strip, asking for custom glyphs leaves them off.
    EXPECT_FALSE(list->UseCustomGlyphs());
    EXPECT_EQ(list->GlyphSize(), QSize(13, 13));
}

TEST_F(CheckListTest, ScreenReadersSeeItemsStatesAndAToggle)
{
    ShowHost();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::List);
    // One child per row, the heading included.
    ASSERT_EQ(iface->childCount(), 4);
    QAccessibleInterface* copy = iface->child(2);
    EXPECT_EQ(copy->text(QAccessible::Name), QStringLiteral("Copy"));
    EXPECT_TRUE(copy->state().checkable);
    EXPECT_TRUE(copy->state().checked);
    list->SetItemState(1, cbGrayed);
    EXPECT_TRUE(iface->child(1)->state().checkStateMixed);
    EXPECT_TRUE(iface->child(3)->state().disabled);
    EXPECT_FALSE(iface->child(0)->state().checkable);
    // The heading cannot be checked and is named by its caption without the // marker.
    EXPECT_EQ(iface->child(0)->text(QAccessible::Name), QStringLiteral("Tools"));

    QAccessibleActionInterface* action = copy->actionInterface();
    ASSERT_NE(action, nullptr);
    action->doAction(QAccessibleActionInterface::toggleAction());
    // The toggle action takes the same path as a click, so OnChange logs 2=0; QTRY allows the step
    // to be delayed.
    QTRY_COMPARE(list->ItemState(2), cbUnchecked);
    EXPECT_EQ(changes, (std::vector<std::string>{"2=0"}));
    iface->child(3)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QApplication::processEvents();
    // A toggle on the disabled Paste changes nothing.
    EXPECT_EQ(list->ItemState(3), cbUnchecked);
    // Toggling through the action does not select Copy.
    EXPECT_EQ(iface->child(2)->state().selected, false);
}

TEST_F(ListBoxTest, PlainListsAreQtsListsToScreenReaders)
{
    ShowHost();
    auto* list = Make({"one", "two"});
    list->SetItemIndex(1);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::List);
    QAccessibleInterface* second = nullptr;
    // The item is found by name rather than by child position.
    for (int i = 0; i < iface->childCount(); ++i)
        if (iface->child(i)->text(QAccessible::Name) == QStringLiteral("two"))
            second = iface->child(i);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->state().selected);
}

// --- rank list box -------------------------------------------------------------

struct RankTest : ListFixture {
    TFcRankListBox* list = nullptr;
    std::vector<std::string> moves;
    void SetUp() override
    {
        ShowHost();
        list = Make<TFcRankListBox>({"a", "b", "c", "d"}, 120, 120);
        list->SetItemHeight(16);
        // Logs each move as "from>to", so a live drag leaves one entry per step.
        list->OnMoveItem = [this](QWidget*, int from, int to) {
            moves.push_back(std::to_string(from) + ">" + std::to_string(to));
        };
    }
};

TEST_F(RankTest, ShiftDragMovesLiveAndKeepsThePointerInside)
{
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, At(list, 1));
    EXPECT_TRUE(list->Moving());
    // MoveOnDrag cannot be changed while a move is under way.
    EXPECT_THROW(list->SetMoveOnDrag(false), EFcError);
    QTest::mouseMove(list->viewport(), At(list, 2));
    // Each row the pointer passes moves b at once, here from 1 to 2.
    EXPECT_EQ(Texts(list), (QStringList{"a", "c", "b", "d"}));
    // Far below the box: to the end, the pointer back inside.
    QMouseEvent below(QEvent::MouseMove, QPointF(20, 400), list->viewport()->mapToGlobal(QPointF(20, 400)),
                      Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(list->viewport(), &below);
    EXPECT_EQ(Texts(list), (QStringList{"a", "c", "d", "b"}));
    const QRect inside(list->viewport()->mapToGlobal(QPoint(0, 0)), list->viewport()->size());
    // A pointer far below the box sends the item to the end and moves the cursor back inside the
    // viewport.
    EXPECT_TRUE(inside.contains(QCursor::pos()));
    QMouseEvent above(QEvent::MouseMove, QPointF(20, -50), list->viewport()->mapToGlobal(QPointF(20, -50)),
                      Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(list->viewport(), &above);
    EXPECT_EQ(Texts(list), (QStringList{"b", "a", "c", "d"}));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, At(list, 0));
    EXPECT_FALSE(list->Moving());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Release ends the move, leaves no override cursor and selects the item where it stopped.
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(moves, (std::vector<std::string>{"1>2", "2>3", "3>0"}));
}

TEST_F(RankTest, WithoutShiftAPressOnlySelectsAndWithoutMoveOnDragTheItemMovesAtRelease)
{
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, At(list, 0));
    QTest::mouseMove(list->viewport(), At(list, 3));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, At(list, 3));
    // Without Shift, the press and the drag only select.
    EXPECT_TRUE(moves.empty());

    list->SetMoveOnDrag(false);
    // With no modifier key needed and MoveOnDrag off, a plain drag moves the item once, at
    // release.
    list->ModifierKey = mkNone;
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, At(list, 0));
    QTest::mouseMove(list->viewport(), At(list, 2));
    EXPECT_TRUE(moves.empty());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, At(list, 2));
    EXPECT_EQ(moves, (std::vector<std::string>{"0>2"}));
    // a goes from 0 to 2 in one move, logged once as 0>2.
    EXPECT_EQ(Texts(list), (QStringList{"b", "c", "a", "d"}));
}

TEST_F(RankTest, ShiftKeysMoveTheSelectedItem)
{
    FocusOn(list);
    list->SetItemIndex(1);
    int keysSeen = 0;
    list->OnKeyDown = [&](QWidget*, int& key, Qt::KeyboardModifiers) { keysSeen += key != Qt::Key_Shift; };
    QTest::keyClick(list, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(list, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(list, Qt::Key_Home, Qt::ShiftModifier);
    // Shift+End takes b from 1 to 3, Shift+Up from 3 to 2, and Shift+Home from 2 to 0.
    EXPECT_EQ(Texts(list), (QStringList{"b", "a", "c", "d"}));
    // Keys that move an item never reach OnKeyDown.
    EXPECT_EQ(keysSeen, 0);
    list->SetItemIndex(3);
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);  // already last: the key goes on
    // Shift+Down on the last item moves nothing, so the key reaches OnKeyDown.
    EXPECT_EQ(keysSeen, 1);
    EXPECT_EQ(moves, (std::vector<std::string>{"1>3", "3>2", "2>0"}));
    EXPECT_FALSE(list->Sorted());
    list->SetSorted(true);
    // A rank list box stays unsorted even after SetSorted(true).
    EXPECT_FALSE(list->Sorted());
}

}  // namespace
}  // namespace tw::controls::testing
