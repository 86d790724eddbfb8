// The framed list view through real widgets: header clicks that sort and
// their indicator, the last column filling the width, per-item menus from
// the mouse and the keyboard, the caption-edit guard, refused check boxes,
// the wheel, the painted sort arrows as pixels, and what screen readers read.

#include "viewfixture.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>

namespace tw::controls {
namespace {

using namespace testing;

// Fixture for the list tests; each test builds its own list through MakeList and reads its state
// back through the two static helpers.
struct ListTest : ViewFixture {
    // Builds a report view with columns of 80, 60 and 60 pixels and four items, in this order:
    // pear (Fruit, b), Apple (fruit), an empty caption (Nut, a) and carrot (empty, c). Apple has a
    // single subitem, so its third column is missing. The captions mix case and include an empty
    // caption so that the sort steps below can show case-blind order and where empty and missing
    // texts go.
    TFcListView* MakeList(int w = 300, int h = 150)
    {
        auto* l = Make<TFcListView>(w, h);
        l->SetViewStyle(vsReport);
        l->SetColumns({{"Name", 80}, {"Kind", 60}, {"Note", 60}});
        l->Items().Add("pear", {"Fruit", "b"});
        l->Items().Add("Apple", {"fruit"});
        l->Items().Add("", {"Nut", "a"});
        l->Items().Add("carrot", {"", "c"});
        l->SetPopupMenu(menu);
        // Lets the show and the layout settle, so callers can read geometry and pixels straight
        // away.
        QApplication::processEvents();
        return l;
    }
    // Column 0 yields the caption. Reading by Items().Item(i) gives the texts in the list's
    // current order, which is how the sort tests see a reordering.
    static QStringList Column(TFcListView* l, int column)
    {
        QStringList texts;
        for (int i = 0; i < l->Items().Count(); ++i)
            texts << l->Items().Item(i)->ColumnText(column);
        return texts;
    }
    // Clicks the middle of the section in viewport coordinates; sectionViewportPosition already
    // accounts for any horizontal scroll of the header.
    static void ClickHeader(TFcListView* l, int column)
    {
        TFcListHeader* h = l->Header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
    }
};

TEST_F(ListTest, HeaderClicksSortAscendingDescendingAscendingAndShowTheIndicator)
{
    auto* l = MakeList();
    l->SetAlphaSortAll(true);
    // One entry for each OnColumnClick call, so the test can check that every click is reported,
    // repeats included.
    std::vector<int> clicked;
    l->OnColumnClick = [&](QWidget*, int c) { clicked.push_back(c); };
    struct Step {
        int column;
        QStringList order;  // of column 0
        TFcLVSortDirection direction;
    };
    // Traced: column 0 ascending is case-blind with the empty caption last, and a second click
    // reverses this. A click on a new column starts ascending again. Column 1 ranks fruit and
    // Fruit as equal and leaves them in their previous order (Apple before pear), then Nut, then
    // the empty text. Column 2 gives a (empty caption), b (pear), c (carrot), then Apple, whose
    // third text is missing. Descending puts Apple first.
    const Step steps[] = {
        {0, {"Apple", "carrot", "pear", ""}, sdAscending},
        {0, {"", "pear", "carrot", "Apple"}, sdDescending},
        {0, {"Apple", "carrot", "pear", ""}, sdAscending},
        {1, {"Apple", "pear", "", "carrot"}, sdAscending},  // fruit, Fruit in their order; empty last
        {2, {"", "pear", "carrot", "Apple"}, sdAscending},  // Apple has no third column
        {2, {"Apple", "carrot", "pear", ""}, sdDescending},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.column);
        ClickHeader(l, s.column);
        EXPECT_EQ(Column(l, 0), s.order);
        EXPECT_EQ(l->HeaderSortColumn(), s.column);
        EXPECT_EQ(l->HeaderSortDirection(), s.direction);
        EXPECT_TRUE(l->Header()->isSortIndicatorShown());
        EXPECT_EQ(l->Header()->sortIndicatorSection(), s.column);
        EXPECT_EQ(l->Header()->sortIndicatorOrder(),
                  s.direction == sdAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    // Six clicks give six notices, in click order.
    EXPECT_EQ(clicked, (std::vector<int>{0, 0, 0, 1, 2, 2}));

    // Without AlphaSortAll a click only tells; the indicator stays where the program put it.
    l->SetAlphaSortAll(false);
    // Moves the indicator by code, so the click on column 0 can be checked against a column other
    // than the one clicked.
    l->SetHeaderSortColumn(1);
    const QStringList before = Column(l, 0);
    ClickHeader(l, 0);
    EXPECT_EQ(Column(l, 0), before);
    EXPECT_EQ(l->HeaderSortColumn(), 1);
    EXPECT_EQ(clicked.back(), 0);
}

TEST_F(ListTest, TheLastColumnFillsTheWidthButNeverShrinksBelowFive)
{
    auto* l = MakeList(300, 150);
    const int client = l->ReportView()->viewport()->width();
    // The first two columns take 80 + 60 = 140 pixels, so the last column gets the rest of the
    // viewport.
    EXPECT_EQ(l->ColumnWidth(2), client - 140);
    l->resize(400, 150);
    QApplication::processEvents();
    EXPECT_EQ(l->ColumnWidth(2), l->ReportView()->viewport()->width() - 140) << "follows the width";
    // This leaves 62 pixels for columns 1 and 2. Column 1 takes 60, so 2 would remain, and the
    // floor of 5 applies instead.
    l->SetColumnWidth(0, l->ReportView()->viewport()->width() - 62);
    l->ResizeLastColumn();
    EXPECT_EQ(l->ColumnWidth(2), 5);
    // Column 0 alone now overflows the viewport, so there is nothing to fill. The 40 set by hand
    // stays.
    l->SetColumnWidth(0, 500);
    l->SetColumnWidth(2, 40);
    l->ResizeLastColumn();
    EXPECT_EQ(l->ColumnWidth(2), 40) << "the others fill the width: left alone";
    // With filling off, the free width that the narrower column 0 leaves is not handed to the last
    // column.
    l->SetFillLastColumn(false);
    l->SetColumnWidth(0, 80);
    l->ResizeLastColumn();
    EXPECT_EQ(l->ColumnWidth(2), 40);
}

// What one OnItemContextMenu call was given: the item and the position it would open the menu at.
struct ItemMenu {
    TFcListItem* item;
    QPoint pos;
};

TEST_F(ListTest, MenuKeysOpenTheItemMenuAtTheFocusedIconOrTheControlsMenuAtTheTopLeft)
{
    auto* l = MakeList();
    FocusOn(l->ReportView());
    std::vector<ItemMenu> notices;
    // pos and the menu pointer are passed by reference, so a handler may change them; this one
    // only records them.
    l->OnItemContextMenu = [&](QWidget*, TFcListItem* item, QPoint& pos, QMenu*&) { notices.push_back({item, pos}); };
    TFcListItem* apple = l->Items().Item(1);
    l->SetSelected(apple);
    // The keyboard menu is expected at the centre of the focused item's icon rect.
    const QPoint icon = l->DisplayRect(apple, drIcon).center();
    // The Menu key and Shift+F10 must act the same way: one notice for Apple at the icon centre,
    // and the fixture's menu shown.
    for (auto [key, mods] : {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        notices.clear();
        QTest::keyClick(l->ReportView(), key, mods);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].item, apple);
        EXPECT_EQ(notices[0].pos, icon);
        EXPECT_EQ(TakeShownMenu(), menu);
    }
    // Nothing focused: the control's menu at the top-left, no notice.
    notices.clear();
    // Clearing both the focus and the selection leaves no item, so the control's own menu opens
    // instead.
    l->SetItemFocused(nullptr);
    l->ReportView()->clearSelection();
    QTest::keyClick(l->ReportView(), Qt::Key_Menu);
    EXPECT_TRUE(notices.empty());
    ASSERT_EQ(TakeShownMenu(), menu);
    EXPECT_EQ(menu->pos(), l->ReportView()->viewport()->mapToGlobal(QPoint(0, 0)));

    // A right click selects the row under the pointer and gives it its menu, once.
    notices.clear();
    TFcListItem* pear = l->Items().Item(0);
    // Pear is not selected before this click; the check on Selected() shows that the right click
    // selected it.
    QTest::mouseClick(l->ReportView()->viewport(), Qt::RightButton, {}, l->DisplayRect(pear, drLabel).center());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].item, pear);
    EXPECT_EQ(l->Selected(), pear);
    EXPECT_EQ(TakeShownMenu(), menu);
}

// A click selects an item in every view style, and what the list reports
// as selected, and gives its menu, is that item: the icon, small-icon and
// list views select the item's first column alone, the report view its row.
TEST_F(ListTest, AClickedItemIsTheSelectionInEveryViewStyle)
{
    // The four styles; icon, small icon and list show their items in the icon view widget, while
    // report shows them in the table.
    const struct {
        const char* name;
        TFcViewStyle style;
    } styles[] = {{"icon", vsIcon}, {"small icon", vsSmallIcon}, {"list", vsList}, {"report", vsReport}};
    for (const auto& c : styles) {
        SCOPED_TRACE(c.name);
        auto* l = MakeList();
        l->SetViewStyle(c.style);
        std::vector<TFcListItem*> menus;
        l->OnItemContextMenu = [&](QWidget*, TFcListItem* item, QPoint&, QMenu*&) { menus.push_back(item); };
        QApplication::processEvents();
        QAbstractItemView* view = l->CurrentView();
        TFcListItem* apple = l->Items().Item(1);
        // visualRect of row 1, column 0 finds Apple's cell in whichever view is current, in that
        // view's coordinates.
        const QRect rect = view->visualRect(view->model()->index(1, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        EXPECT_EQ(l->ItemFocused(), apple);
        EXPECT_EQ(l->Selected(), apple);
        EXPECT_EQ(l->SelectedItems(), std::vector<TFcListItem*>{apple});
        QTest::keyClick(view, Qt::Key_Menu);
        EXPECT_EQ(menus, std::vector<TFcListItem*>{apple}) << "the item's menu, not the control's";
        EXPECT_EQ(TakeShownMenu(), menu);
        // Each style gets a fresh list, so selection and handlers don't carry over from one pass
        // to the next.
        delete l;
    }
}

// A list closed with a caption being edited: its views go after the list's
// own part, laying the open editor out again as they go, and must no longer
// ask the list for its style or images then (the sanitizer build reported a
// member call on a plain widget when a folder list closed mid-rename).
TEST_F(ListTest, AListClosedWhileACaptionIsEditedGoesQuietly)
{
    for (const TFcViewStyle style : {vsIcon, vsReport}) {
        SCOPED_TRACE(style == vsIcon ? "icon" : "report");
        // A window of its own, as a folder list is.
        auto* l = new TFcListView;
        l->SetViewStyle(style);
        l->SetColumns({{"Name", 80}, {"Kind", 60}});
        l->Items().Add("pear", {"Fruit"});
        l->Items().Add("Apple", {"fruit"});
        l->resize(300, 150);
        l->show();
        QApplication::processEvents();
        // The editor must be open before the delete; the test passes when the delete completes
        // without a failure.
        ASSERT_TRUE(l->EditItemCaption(l->Items().Item(1)));
        ASSERT_TRUE(l->IsEditing());
        delete l;
    }
}

// A caption (a file's name in a folder list) pasted into its editor is taken
// as one line with its letters composed: a name copied with its line break
// was given to the disk with it, and a letter copied as a base and its mark
// kept the mark alone.
TEST_F(ListTest, APastedCaptionIsTakenAsOneComposedLineInEveryViewStyle)
{
    // Two pastes. Inner line breaks become spaces and the trailing one is dropped. A u followed by
    // a combining diaeresis becomes the single precomposed letter.
    const struct {
        const char* name;
        QString pasted;
        QString caption;
    } cases[] = {
        {"two lines", QStringLiteral("Quarterly\nreport.txt\n"), QStringLiteral("Quarterly report.txt")},
        {"letters and marks", QStringLiteral("Mu\u0308ller.txt"), QStringLiteral("M\u00fcller.txt")},
    };
    for (const TFcViewStyle style : {vsIcon, vsReport}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(style == vsIcon ? "icon: " : "report: ") + c.name);
            auto* l = MakeList();
            l->SetViewStyle(style);
            QApplication::processEvents();
            QAbstractItemView* view = l->CurrentView();
            const QRect pear = view->visualRect(view->model()->index(0, 0));
            // RenameByF2 opens the caption editor on pear; ASSERT_NO_FATAL_FAILURE stops this pass
            // if the helper asserted, so no paste goes into a closed editor.
            ASSERT_NO_FATAL_FAILURE(RenameByF2(l, view, pear.center()));
            PasteOverCaption(c.pasted);
            // The edit must have ended before the caption is read; otherwise the old caption would
            // still be there.
            EXPECT_FALSE(l->IsEditing());
            // Compared as std::string so a failure prints both captions readably.
            EXPECT_EQ(l->Items().Item(0)->Caption.toStdString(), c.caption.toStdString());
            delete l;
        }
    }
}

// A caption being typed (a file renamed by F2) while the program marks its
// item afresh (its image as a refresh finds it, its check): the view handed
// the editor the item's caption again over the keys typed so far, and the
// rename began anew. In every view style the caption taken is the one typed.
TEST_F(ListTest, ACaptionTypedWhileItsItemIsMarkedAfreshIsTakenAsTyped)
{
    // Captureless lambdas, so they convert to the plain function pointer held in each case.
    const struct {
        const char* name;
        void (*mark)(TFcListView*);
    } cases[] = {
        {"its image", [](TFcListView* l) {
             l->Items().Item(0)->ImageIndex = 1;
             // Changed() notifies the views that the item changed, as a refresh that finds a new
             // image would.
             l->Items().Changed(l->Items().Item(0));
         }},
        {"its check", [](TFcListView* l) {
             // Goes through the model's setData with the check-state role, the same path a click
             // on the box takes; it needs the check boxes turned on below.
             l->Items().setData(l->Items().index(0, 0), Qt::Checked, Qt::CheckStateRole);
         }},
    };
    for (const TFcViewStyle style : {vsIcon, vsReport}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(style == vsIcon ? "icon: " : "report: ") + c.name);
            auto* l = Make<TFcListView>(300, 150);
            l->SetColumns({{"Name", 120}});
            l->SetCheckboxes(true);
            l->Items().Add("pear", {});
            l->Items().Add("Apple", {});
            // The style is set after the items are added, so the view is built with the items in
            // place.
            l->SetViewStyle(style);
            QApplication::processEvents();
            QAbstractItemView* view = l->CurrentView();
            const QRect pear = view->visualRect(view->model()->index(0, 0));
            ASSERT_NO_FATAL_FAILURE(RenameByF2(l, view, pear.center()));
            // Types Qui, marks the item, then types nce. Quince is only reached if the mark
            // neither reset the editor's text nor restarted the rename.
            ASSERT_NO_FATAL_FAILURE(
                TypeAcrossAMark(QStringLiteral("Qui"), [&] { c.mark(l); }, QStringLiteral("nce")));
            EXPECT_FALSE(l->IsEditing());
            EXPECT_EQ(l->Items().Item(0)->Caption.toStdString(), "Quince");
            delete l;
        }
    }
}

TEST_F(ListTest, InReportViewWithRowSelectOnlyAClickOnTheCaptionStartsAnEdit)
{
    auto* l = MakeList();
    // Row select makes a click anywhere in the row select it; the cases below show that the edit
    // still needs the caption itself.
    l->SetRowSelect(true);
    TFcListItem* pear = l->Items().Item(0);
    l->SetSelected(pear);
    FocusOn(l->ReportView());
    QTableView* view = l->ReportView();
    const QRect label = l->DisplayRect(pear, drLabel);
    const auto clickAt = [&](QPoint p) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, p);
        QTest::qWait(QApplication::doubleClickInterval() + 50);  // the edit starts after the double-click time
        QApplication::processEvents();
        const bool editing = l->IsEditing();
        // Escape cancels an edit that has started, so every click begins with no editor open.
        if (editing)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        return editing;
    };
    // Only the third of these three clicks lands on pear's caption text.
    EXPECT_FALSE(clickAt(QPoint(label.right() + 10, label.center().y()))) << "beside the caption";
    EXPECT_FALSE(clickAt(view->visualRect(view->model()->index(0, 1)).center())) << "another column";
    EXPECT_TRUE(clickAt(label.center())) << "on the caption";
    // A handler that sets allow to false blocks the edit a click would start.
    l->OnEditing = [](QWidget*, TFcListItem*, bool& allow) { allow = false; };
    EXPECT_FALSE(clickAt(label.center())) << "CanEdit refuses";
    l->OnEditing = nullptr;
    // Editing by code bypasses OnEditing. The edit is on Apple, so pear is selected again
    // afterwards to put the later clicks back in the same state as the first ones.
    EXPECT_TRUE(l->EditItemCaption(l->Items().Item(1))) << "by code the guard does not ask";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    l->SetSelected(pear);
    EXPECT_FALSE(clickAt(QPoint(label.right() + 10, label.center().y()))) << "clicks are tested again";
    // Read-only blocks the click edit even on the caption.
    l->SetReadOnly(true);
    EXPECT_FALSE(clickAt(label.center())) << "read-only";
}

TEST_F(ListTest, ACheckBoxChangeCanBeRefused)
{
    auto* l = MakeList();
    l->SetCheckboxes(true);
    std::vector<bool> asked;
    bool allow = false;
    int told = 0;
    // Records each requested new state. The answer comes from allow, which the test flips between
    // the two clicks.
    l->OnCheckStateChanging = [&](QWidget*, TFcListItem*, bool toBeChecked, bool& a) {
        asked.push_back(toBeChecked);
        a = allow;
    };
    l->OnCheckStateChange = [&](QWidget*, TFcListItem*) { ++told; };
    QTableView* view = l->ReportView();
    const QModelIndex index = view->model()->index(0, 0);
    // Builds the same item option a delegate would, so the style returns the check box rect as
    // drawn in pear's cell.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
    // The first click asks to check; the refusal leaves Checked false and sends no change notice.
    EXPECT_EQ(asked, std::vector<bool>{true});
    EXPECT_FALSE(l->Items().Item(0)->Checked) << "refused";
    EXPECT_EQ(told, 0);
    allow = true;
    // The second click asks again. This time it is allowed, so the box is checked and the change
    // is reported once.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_TRUE(l->Items().Item(0)->Checked);
    EXPECT_EQ(told, 1);
}

TEST_F(ListTest, WheelScrollsSixteenPixelsALineOrThirtyTwoInIconView)
{
    // Three lines per notch, so a notch is 3 × 16 = 48 pixels in report view and 3 × 32 = 96 in
    // icon view.
    QApplication::setWheelScrollLines(3);
    // An 80-pixel-high list with 200 more items added, so the table can scroll well past one
    // notch.
    auto* l = MakeList(300, 80);
    for (int i = 0; i < 200; ++i)
        l->Items().Add(QString("Item %1").arg(i));
    QApplication::processEvents();
    QScrollBar* bar = l->ReportView()->verticalScrollBar();
    // A delta of -1 is one notch toward the end; the opposite notch brings the bar back to 0.
    Wheel(l->ReportView()->viewport(), -1);
    EXPECT_EQ(bar->value(), 48);
    Wheel(l->ReportView()->viewport(), 1);
    EXPECT_EQ(bar->value(), 0);
    l->SetTopIndex(10);
    EXPECT_EQ(l->Items().IndexOf(l->TopItem()), 10);
    l->SetViewStyle(vsIcon);
    // A 60 by 60 icon view is small enough that its range exceeds 96, so the step below is not
    // clamped to the maximum.
    l->IconView()->resize(60, 60);
    QApplication::processEvents();
    QScrollBar* iconBar = l->IconView()->verticalScrollBar();
    ASSERT_GT(iconBar->maximum(), 96);
    Wheel(l->IconView()->viewport(), -1);
    EXPECT_EQ(iconBar->value(), 96);
}

// --- pixels -------------------------------------------------------------------------------

TEST_F(ListTest, PaintedArrowsPointDownAscendingAndUpDescendingWhereTheModeSays)
{
    auto* l = MakeList(300, 150);
    // The painted arrows only appear in the sort column, which is column 0 here.
    l->SetHeaderSortColumn(0);
    TFcListHeader* h = l->Header();
    struct Case {
        const char* name;
        TFcLVHeaderSortDisplayMode mode;
        TFcLVSortDirection direction;
    };
    const Case cases[] = {
        {"left, ascending", hsdmLeftAlign, sdAscending},
        {"left, descending", hsdmLeftAlign, sdDescending},
        {"right, ascending", hsdmRightAlign, sdAscending},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        l->SetHeaderSortDisplayMode(c.mode);
        l->SetHeaderSortDirection(c.direction);
        EXPECT_TRUE(l->HeaderPaintsArrows());
        EXPECT_FALSE(h->isSortIndicatorShown()) << "no native indicator beside the painted one";
        const QRect section(h->sectionViewportPosition(0), 0, h->sectionSize(0), h->height());
        // SectionLayout gives the arrow's box for this section rect; the shape chosen from it must
        // match the direction, down for ascending and up for descending.
        const THeaderItemLayout layout = h->SectionLayout(0, section);
        ASSERT_TRUE(layout.Arrow);
        const TArrowShape shape = c.direction == sdAscending ? DownArrowShape(*layout.Arrow) : UpArrowShape(*layout.Arrow);
        h->viewport()->repaint();
        const QImage shot = Grab(h->viewport());
        const QRect back(shape.Back.Left, shape.Back.Top, shape.Back.Width(), shape.Back.Height());
        // Extent finds the bounding rect of the shadow-coloured pixels inside the box, then maps
        // it back to viewport coordinates. If it equals the box, the triangle touches all four
        // sides.
        const QRect arrow = Extent(shot.copy(back), clBtnShadow).translated(back.topLeft());
        EXPECT_EQ(arrow, back) << "the triangle spans its box";
        // The wide row is at the top pointing down, at the bottom pointing up.
        const int wideRow = c.direction == sdAscending ? back.top() : back.bottom();
        EXPECT_EQ(Count(shot, clBtnShadow, QRect(back.left(), wideRow, back.width(), 1)), back.width());
        const int tipRow = c.direction == sdAscending ? back.bottom() : back.top();
        // At most two pixels on the tip row, which allows a tip one or two pixels wide.
        EXPECT_LE(Count(shot, clBtnShadow, QRect(back.left(), tipRow, back.width(), 1)), 2) << "the tip";
    }
    // No arrow in a column narrower than twice the box, none in other columns, none in hsdmNone.
    l->SetHeaderSortDisplayMode(hsdmLeftAlign);
    // Counts shadow pixels in the column's section, leaving out a 3-pixel margin all round so that
    // the section's edges are not counted.
    const auto shadowIn = [&](int column) {
        h->viewport()->repaint();
        const QImage shot = Grab(h->viewport());
        const QRect section(h->sectionViewportPosition(column) + 3, 3, h->sectionSize(column) - 6, h->height() - 6);
        return Count(shot, clBtnShadow, section);
    };
    EXPECT_EQ(shadowIn(1), 0);
    // At 15 pixels, column 0 is narrower than twice the arrow box, so no arrow is painted in it.
    l->SetColumnWidth(0, 15);
    EXPECT_EQ(shadowIn(0), 0);
    l->SetColumnWidth(0, 80);
    // hsdmNone must turn off both the painted arrow and the native indicator.
    l->SetHeaderSortDisplayMode(hsdmNone);
    EXPECT_FALSE(h->isSortIndicatorShown());
    EXPECT_EQ(shadowIn(0), 0);
}

// --- accessibility ----------------------------------------------------------------------------

TEST_F(ListTest, ATableInReportViewWithTheSortedColumnNamedAndAListOtherwise)
{
    auto* l = MakeList();
    l->SetAlphaSortAll(true);
    // The first call sorts column 1 ascending and the second reverses it, so the header should
    // read as sorted descending.
    l->SortByColumn(1);
    l->SortByColumn(1);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(l->ReportView());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Table);
    QAccessibleTableInterface* table = face->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->columnCount(), 3);
    QAccessibleInterface* header = nullptr;
    // Searches the table's children for the column header named Kind rather than relying on a
    // child index.
    for (int i = 0; i < face->childCount(); ++i)
        if (QAccessibleInterface* c = face->child(i); c && c->role() == QAccessible::ColumnHeader
                                                    && c->text(QAccessible::Name) == "Kind")
            header = c;
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(QAccessible::Description), "Sorted descending");
    // The item menus through the control's context-menu action.
    std::vector<TFcListItem*> menus;
    l->OnItemContextMenu = [&](QWidget*, TFcListItem* item, QPoint&, QMenu*&) { menus.push_back(item); };
    // Item 2 in the list's order after the sort above, which is the item the menu must go to.
    l->SetSelected(l->Items().Item(2));
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(l);
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->actionInterface(), nullptr);
    ASSERT_TRUE(control->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    control->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    // doAction returns before the menu opens; the notice arrives only when events are processed.
    EXPECT_TRUE(menus.empty()) << "after the call has answered";
    QApplication::processEvents();
    EXPECT_EQ(menus, std::vector<TFcListItem*>{l->Items().Item(2)});
    EXPECT_EQ(TakeShownMenu(), menu);

    // The list style shows its items in the icon view widget, which readers see as a list whose
    // children are named by caption.
    l->SetViewStyle(vsList);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(l->IconView());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_GT(list->childCount(), 0);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), l->Items().Item(0)->Caption);
}

}  // namespace
}  // namespace tw::controls

namespace tw::controls {
namespace {

using namespace testing;

struct FramedViews : ViewFixture {};

// The outer ring of a widget's picture: the library frame when it draws one.
Rows Ring(QWidget* w)
{
    // Processes pending events so the grab shows a finished paint.
    QApplication::processEvents();
    // Art turns the grab into rows of characters through the Frames() mapping. Everything two
    // pixels or more inside the edge is blanked, so only the outer two rings remain.
    Rows rows = Art(Grab(w), Frames());
    for (size_t y = 2; y + 2 < rows.size(); ++y)
        for (size_t x = 2; x + 2 < rows[y].size(); ++x)
            rows[y][x] = ' ';
    // Five rows: the two top rows, the middle row, and the two bottom rows.
    return {rows.front(), rows[1], rows[rows.size() / 2], rows[rows.size() - 2], rows.back()};
}

TEST_F(FramedViews, BothViewsDrawTheLibraryFrameInsteadOfTheirOwn)
{
    auto* tree = Make<TFcTreeView>(120, 60);
    auto* list = Make<TFcListView>(120, 60);
    list->move(200, 10);
    // The expected ring of a 120-pixel-wide widget: an outer ring of S and an inner ring of dots,
    // with a blank interior in the middle row.
    const std::string edge(120, 'S');
    const std::string inside = "S" + std::string(118, '.') + "S";
    const std::string middle = "S." + std::string(116, ' ') + ".S";
    const Rows flat = {edge, inside, middle, inside, edge};
    for (QWidget* w : {static_cast<QWidget*>(tree), static_cast<QWidget*>(list)}) {
        SCOPED_TRACE(w->metaObject()->className());
        // Both the tree and the list must be TFcFramed, the type through which the frame is turned
        // on.
        auto* framed = dynamic_cast<TFcFramed*>(w);
        ASSERT_NE(framed, nullptr);
        framed->SetFrameVisible(true);
        EXPECT_EQ(Ring(w), flat);
    }
    // The Qt frames are off, so the ring above is only the library's frame.
    EXPECT_EQ(tree->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(list->ReportView()->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(list->IconView()->frameShape(), QFrame::NoFrame);
}

TEST_F(FramedViews, TheListTakesItsFocusColourWhenItsViewHasTheFocus)
{
    auto* list = Make<TFcListView>(120, 80);
    list->SetViewStyle(vsReport);
    auto* elsewhere = Make<TFcEdit>();
    elsewhere->move(200, 10);
    // Yellow as a TColor for the list, and as a QColor for the palette check below.
    const TColor yellow = RGB(255, 255, 0);
    list->SetFocusColor(yellow);
    FocusOn(list->ReportView());
    // While the report view has the focus, both the list's colour and the viewport's Base role are
    // yellow.
    EXPECT_EQ(list->Color(), yellow);
    EXPECT_EQ(list->ReportView()->viewport()->palette().color(QPalette::Base), QColor(255, 255, 0))
        << "the view fills with it";
    FocusOn(elsewhere);
    // When the focus moves away, the list goes back to clWindow; disabled, it shows clBtnFace.
    EXPECT_EQ(list->Color(), clWindow);
    list->setEnabled(false);
    EXPECT_EQ(list->Color(), clBtnFace);
}

}  // namespace
}  // namespace tw::controls
