// The radio and check groups through real widgets: layout of the items with
// fixed text metrics, ItemIndex kept in range, the veto (also with nothing
// selected), the items' font following the group's, their enabled state, the
// group's accelerator, stored check states, the items inside the group's
// frame in every frame style, and what screen readers see.

#include "controls/panels/pixelart.h"

#include "controls/choices/fcchoicegroup.h"
#include "controls/foundation/fctextmetrics.h"
#include "controls/foundation/fcthemesrv.h"

#include <QAccessible>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <memory>

namespace tw::controls {
namespace {

// Five captions of different lengths. "In progress" is the longest, at 11 characters, and sets the
// width of the first column.
const QStringList kStatuses = {QStringLiteral("Awarded"), QStringLiteral("Closed"), QStringLiteral("In progress"),
                               QStringLiteral("None"), QStringLiteral("Not awarded")};

// Installs the fixed text measure for the fixture's lifetime, so widths and heights follow simple
// arithmetic. The destructor removes it, so later tests measure with real fonts again.
struct Groups : testing::FormFixture {
    Groups() { SetTextMeasure(&measure); }
    ~Groups() override { SetTextMeasure(nullptr); }
    template <typename T>
    T* Add()
    {
        // A minimum size gives each group enough room for its rows when the form is laid out and
        // shown.
        T* w = FormFixture::Add<T>();
        w->setMinimumSize(220, 110);
        return w;
    }
    // A point 5 pixels in from the item's left edge, halfway down, where the mark sits in a
    // left-to-right item.
    static QPoint Centre(QWidget* w) { return QPoint(5, w->height() / 2); }

    // Fixed metrics used by the expected numbers below: characters 6 pixels wide and a font height
    // of 13.
    TFcFixedMeasure measure{6, 13, 10};
};

TEST_F(Groups, FiveItemsInTwoColumnsFillThreeRows)
{
    auto* group = Add<TFcRadioGroup>();
    group->resize(220, 110);
    group->SetCaption(QStringLiteral("Status"));
    group->SetItems(kStatuses);
    group->SetColumns(2);
    // Top: frame edge 1 + font height (13 + 2) + 2; column 0 fitted to
    // "In progress" (11 * 6 + 13 + 12 = 91).
    EXPECT_EQ(group->Item(0)->geometry(), QRect(8, 18, 87, 17));
    // Rows are 20 apart, so item 2 is at 18 + 2 * 20 = 58. Column 1 starts at 8 + 91 = 99, and
    // each item is 4 narrower than its column, 91 - 4 = 87.
    EXPECT_EQ(group->Item(2)->geometry(), QRect(8, 58, 87, 17));
    EXPECT_EQ(group->Item(3)->geometry().topLeft(), QPoint(99, 18));
    EXPECT_EQ(group->Item(4)->geometry().topLeft(), QPoint(99, 38));
    // Column counts outside 1 to 16 are clamped when set, as in ClampGroupColumns.
    group->SetColumns(0);
    EXPECT_EQ(group->Columns(), 1);
    group->SetColumns(40);
    EXPECT_EQ(group->Columns(), 16);
    // Items take the group's colours: the window mask of a group's item is teal.
    EXPECT_EQ(group->Item(0)->WinMaskColor(), 0x808000u);
    EXPECT_EQ(TFcRadioButton().WinMaskColor(), 0x00FF00u);
}

// The group's frame alone (no items) against where the items sit: the frame's
// top edge lies above every item and no frame line crosses an item's rows.
// Real fonts, as the windows draw them; themed cases go through Fusion, whose
// group frame keeps a title band of its own above the line.
struct FrameCase {
    const char* name;
    TFcGroupBoxStyle style;
    bool themed;
};

// Lets gtest print a case by its name instead of a byte dump.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class ItemsInsideTheFrame : public testing::WidgetFixture, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(ItemsInsideTheFrame, FrameTopLiesAboveTheItemsAndNoLineCrossesThem)
{
    const FrameCase& c = GetParam();
    // Themed cases draw through Fusion, switched on below. The style object outlives the group,
    // because the unique_ptr is declared first and is destroyed last.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    if (c.themed) {
        ThemeServices()->SetStyle(fusion.get());
        SetVisualStylesEnabled(true);
    }
    TFcRadioGroup group;
    group.resize(320, 90);
    group.SetCaption(QStringLiteral("Sort by"));
    group.SetItems({QStringLiteral("Description"), QStringLiteral("Length")});
    group.SetColumns(2);
    group.SetGroupBoxStyle(c.style);
    group.SetThemeAware(c.themed);
    group.SetItemIndex(0);

    QImage frame(group.size(), QImage::Format_RGB32);
    // Only the group's own background and frame are rendered. Without the DrawChildren flag the
    // items are left out, so every pixel belongs to the frame or the fill.
    group.render(&frame, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // The theme is switched back before any ASSERT. A failing ASSERT returns early and would
    // otherwise leave Fusion and visual styles on for the tests that run afterwards.
    if (c.themed) {
        SetVisualStylesEnabled(false);
        ThemeServices()->SetStyle(nullptr);
    }

    // The top edge: first change down a column right of the items and the caption.
    const int probe = group.width() - 20;
    int top = 0;
    // Scans down until the colour first differs from row 0. The probe column is 20 pixels in from
    // the right, clear of the caption and the items.
    while (top < frame.height() && frame.pixel(probe, top) == frame.pixel(probe, 0))
        ++top;
    ASSERT_LT(top, frame.height()) << "no frame drawn";
    int itemsBottom = 0;
    for (int i = 0; i < 2; ++i) {
        const QRect item = group.Item(i)->geometry();
        EXPECT_GT(item.top(), top) << "item " << i << " starts on or above the frame's top edge";
        itemsBottom = std::max(itemsBottom, item.bottom());
    }
    // Inside the frame below the items: what every item row must show.
    const int inside = itemsBottom + 3;
    ASSERT_LT(inside, group.height() - 6);
    for (int i = 0; i < 2; ++i) {
        const QRect item = group.Item(i)->geometry();
        int crossing = 0;
        // Every pixel of an item's rectangle must match the reference row in the same column. Any
        // difference means a frame line or a band of another shade runs through that item.
        for (int y = item.top(); y <= item.bottom(); ++y) {
            for (int x = item.left(); x <= item.right(); ++x)
                crossing += frame.pixel(x, y) != frame.pixel(x, inside) ? 1 : 0;
        }
        EXPECT_EQ(crossing, 0) << "frame pixels under item " << i;
    }
}

// Each style is run with and without the theme, and gtest names each run after its FrameCase.
INSTANTIATE_TEST_SUITE_P(GroupStyles, ItemsInsideTheFrame,
                         ::testing::Values(FrameCase{"FlatThemed", gsFlat, true},
                                           FrameCase{"StandardThemed", gsStandard, true},
                                           FrameCase{"TopLineThemed", gsTopLine, true},
                                           FrameCase{"Flat", gsFlat, false},
                                           FrameCase{"Standard", gsStandard, false},
                                           FrameCase{"TopLine", gsTopLine, false}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

// The items stand on the group's own surface, whether the group fills its
// colour or a style's group frame fills a lighter shade of its own: no box
// of another shade around an item.
TEST_P(ItemsInsideTheFrame, ItemsShowTheGroupsSurface)
{
    const FrameCase& c = GetParam();
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    if (c.themed) {
        ThemeServices()->SetStyle(fusion.get());
        SetVisualStylesEnabled(true);
    }
    QWidget parent;
    parent.resize(340, 110);
    // The group sits inside a parent, so that grab draws it with its items the way a window shows
    // them.
    TFcRadioGroup group(&parent);
    group.setGeometry(10, 10, 320, 90);
    group.SetCaption(QStringLiteral("Sort by"));
    group.SetItems({QStringLiteral("Description"), QStringLiteral("Length")});
    group.SetColumns(2);
    group.SetGroupBoxStyle(c.style);
    group.SetThemeAware(c.themed);
    group.SetItemIndex(0);
    const QImage image = group.grab().toImage();
    if (c.themed) {
        SetVisualStylesEnabled(false);
        ThemeServices()->SetStyle(nullptr);
    }
    int itemsBottom = 0;
    for (int i = 0; i < 2; ++i)
        itemsBottom = std::max(itemsBottom, group.Item(i)->geometry().bottom());
    const int inside = itemsBottom + 3;
    for (int i = 0; i < 2; ++i) {
        // The item's far end holds no glyph and no caption: only its background.
        const QRect item = group.Item(i)->geometry();
        // The item's rightmost column is compared, row by row, with the same column on the
        // reference row below the items.
        for (int y = item.top(); y <= item.bottom(); ++y)
            EXPECT_EQ(image.pixel(item.right(), y), image.pixel(item.right(), inside))
                << "item " << i << " row " << y - item.top();
    }
}

// The size hint has to hold every item. Width: 8 + 91 for column 0, then 87 for the last item,
// then 8. Height: the last row starts at 58 and is 17 high, plus 3 and 2. With one column the five
// rows end at 18 + 4 * 20 + 17.
TEST_F(Groups, SizeHintHoldsEveryItem)
{
    auto* group = Add<TFcRadioGroup>();
    group->SetCaption(QStringLiteral("Status"));
    group->SetItems(kStatuses);
    group->SetColumns(2);
    // Columns 91 and 91 wide from x 8; three rows from 18, 17 high, 3 apart.
    EXPECT_EQ(group->sizeHint(), QSize(8 + 91 + 87 + 8, 58 + 17 + 3 + 2));
    group->SetColumns(1);
    EXPECT_EQ(group->sizeHint().height(), 18 + 4 * 20 + 17 + 3 + 2);
}

// Right to left, "Awarded" gets a 67-wide column. The item is 4 narrower, 63, and placed at 220 -
// 67 + 4 - 8 = 149. With no caption the row starts at 3.
TEST_F(Groups, RightToLeftItemsMirrorAndStaySo)
{
    auto* group = Add<TFcCheckGroup>();
    group->resize(220, 110);
    group->setLayoutDirection(Qt::RightToLeft);
    group->SetItems(kStatuses.mid(0, 2));
    // "Awarded": 7 * 6 + 13 + 12 = 67 wide, placed from the right.
    EXPECT_EQ(group->Item(0)->geometry(), QRect(220 - 67 + 4 - 8, 3, 63, 17));  // no caption: row at 3
    // Arranging twice must leave the item exactly as it was: left-aligned text, with the glyph at
    // the far end (63 - 13 = 50). A second pass must not mirror it back.
    for (int pass = 0; pass < 2; ++pass) {
        group->Arrange();
        EXPECT_EQ(group->Item(0)->Alignment(), taLeftJustify) << pass;
        EXPECT_EQ(group->Item(0)->GlyphRect().Left, 63 - 13) << pass;
    }
}

// The choices can be set through properties by name, as loading a .ui file does, and they reach
// the same state as the setters.
TEST_F(Groups, UiFilesSetTheChoicesThroughProperties)
{
    auto* group = Add<TFcRadioGroup>();
    group->setProperty("groupStyle", static_cast<int>(gsStandard));
    group->setProperty("items", kStatuses);
    group->setProperty("columns", 2);
    group->setProperty("itemIndex", 4);
    EXPECT_EQ(group->GroupStyle(), gsStandard);
    EXPECT_EQ(group->Count(), 5);
    EXPECT_EQ(group->Columns(), 2);
    EXPECT_TRUE(group->Button(4)->Checked());
    auto* box = Add<TFcCheckBox>();
    box->setProperty("allowGrayed", true);
    box->setProperty("checked", true);
    EXPECT_TRUE(box->AllowGrayed());
    EXPECT_EQ(box->State(), cbChecked);
}

TEST_F(Groups, ItemIndexStaysInRangeAndFollowsShorterItems)
{
    auto* group = Add<TFcRadioGroup>();
    group->SetItems(kStatuses.mid(0, 4));
    struct Case {
        int set;
        int kept;
    };
    // An index past the end is clamped to the last item (7 becomes 3), and any negative index
    // becomes -1. Only the item at the kept index is checked.
    for (const Case& c : {Case{7, 3}, Case{-5, -1}, Case{1, 1}}) {
        group->SetItemIndex(c.set);
        EXPECT_EQ(group->ItemIndex(), c.kept) << c.set;
        for (int i = 0; i < group->Count(); ++i)
            EXPECT_EQ(group->Button(i)->Checked(), i == c.kept) << c.set << " item " << i;
    }
    group->SetItemIndex(3);
    // When the list gets shorter, the index follows it (3 becomes 1); an empty list leaves -1.
    group->SetItems(kStatuses.mid(0, 2));
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_TRUE(group->Button(1)->Checked());
    group->SetItems({});
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(group->Count(), 0);
}

// Setting the index from code raises OnClick only when the index actually changes; setting 2 a
// second time raises nothing.
TEST_F(Groups, ChoosingFromCodeRaisesTheGroupsClick)
{
    auto* group = Add<TFcRadioGroup>();
    group->SetItems(kStatuses);
    int clicks = 0;
    group->OnClick = [&](TFcControl*) { ++clicks; };
    group->SetItemIndex(2);
    EXPECT_EQ(clicks, 1);
    group->SetItemIndex(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Groups, UserClickSelectsTheItemAndRaisesChangingThenClick)
{
    auto* group = Add<TFcRadioGroup>();
    group->SetItems(kStatuses);
    Show();
    std::vector<std::string> events;
    // OnChanging gets the index that is about to be chosen. OnClick comes after the change, when
    // ItemIndex already reads 3.
    group->OnChanging = [&](TFcControl*, int index, bool&) { events.push_back("changing " + std::to_string(index)); };
    group->OnClick = [&](TFcControl*) { events.push_back("click " + std::to_string(group->ItemIndex())); };
    QTest::mouseClick(group->Item(3), Qt::LeftButton, Qt::NoModifier, Centre(group->Item(3)));
    EXPECT_EQ(events, (std::vector<std::string>{"changing 3", "click 3"}));
    EXPECT_EQ(group->ItemIndex(), 3);
}

TEST_F(Groups, VetoedClickLeavesTheOldItemCheckedAndFocused)
{
    auto* group = Add<TFcRadioGroup>();
    group->SetItems(kStatuses);
    group->SetItemIndex(0);
    Show();
    int clicks = 0;
    group->OnClick = [&](TFcControl*) { ++clicks; };
    // Refusing in OnChanging leaves the old item checked and focused, and OnClick is not raised.
    group->OnChanging = [](TFcControl*, int, bool& allow) { allow = false; };
    QTest::mouseClick(group->Item(2), Qt::LeftButton, Qt::NoModifier, Centre(group->Item(2)));
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_TRUE(group->Button(0)->Checked());
    EXPECT_FALSE(group->Button(2)->Checked());
    EXPECT_TRUE(group->Item(0)->hasFocus());
    EXPECT_EQ(clicks, 0);
}

TEST_F(Groups, VetoedClickWithNothingSelectedLeavesNothingChecked)
{
    auto* group = Add<TFcRadioGroup>();
    group->SetItems(kStatuses);
    Show();
    int clicks = 0;
    group->OnClick = [&](TFcControl*) { ++clicks; };
    // With nothing selected before, a refused click must not leave the clicked item checked.
    group->OnChanging = [](TFcControl*, int, bool& allow) { allow = false; };
    QTest::mouseClick(group->Item(1), Qt::LeftButton, Qt::NoModifier, Centre(group->Item(1)));
    EXPECT_EQ(group->ItemIndex(), -1);
    for (int i = 0; i < group->Count(); ++i)
        EXPECT_FALSE(group->Button(i)->Checked()) << i;
    EXPECT_EQ(clicks, 0);
}

// The items take the group's font until SetItemFont gives them their own. After that, changes to
// the group's font no longer reach them.
TEST_F(Groups, ItemFontFollowsTheGroupsFontUntilSetOnItsOwn)
{
    auto* group = Add<TFcRadioGroup>();
    group->SetItems(kStatuses.mid(0, 2));
    QFont big = group->font();
    big.setPixelSize(20);
    group->setFont(big);
    EXPECT_EQ(group->Item(0)->font().pixelSize(), 20);
    QFont own = big;
    own.setPixelSize(9);
    group->SetItemFont(own);
    EXPECT_TRUE(group->ItemFontSetOnItsOwn());
    QFont bigger = big;
    bigger.setPixelSize(24);
    group->setFont(bigger);
    EXPECT_EQ(group->Item(1)->font().pixelSize(), 9);
}

TEST_F(Groups, DisablingTheGroupDisablesItsItems)
{
    auto* group = Add<TFcCheckGroup>();
    group->SetItems(kStatuses.mid(0, 3));
    group->setEnabled(false);
    for (int i = 0; i < group->Count(); ++i)
        EXPECT_FALSE(group->Item(i)->isEnabled());
    group->setEnabled(true);
    for (int i = 0; i < group->Count(); ++i)
        EXPECT_TRUE(group->Item(i)->isEnabled());
    // Disabling one item is reported by ItemEnabled and leaves the other items enabled.
    group->SetItemEnabled(1, false);
    EXPECT_FALSE(group->ItemEnabled(1));
    EXPECT_TRUE(group->ItemEnabled(0));
}

TEST_F(Groups, AcceleratorFocusesTheCheckedItem)
{
    auto* edit = Add<QLineEdit>();
    auto* group = Add<TFcRadioGroup>();
    group->SetCaption(QStringLiteral("&Status"));
    group->SetItems(kStatuses);
    group->SetItemIndex(2);
    Show();
    edit->setFocus();
    // The caption's accelerator, Alt+S, moves the focus to the checked item (2) without changing
    // the selection.
    QTest::keyClick(edit, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(group->Item(2)->hasFocus());
    EXPECT_EQ(group->ItemIndex(), 2);
}

// With grayed allowed, the first click moves an unchecked item to grayed and the second to
// checked. A change made from code is reported through OnChange too.
TEST_F(Groups, CheckGroupReportsEachItemsChange)
{
    auto* group = Add<TFcCheckGroup>();
    group->SetItems(kStatuses.mid(0, 3));
    group->SetAllowGrayed(true);
    Show();
    std::vector<std::pair<int, TCheckBoxState>> changes;
    group->OnChange = [&](TFcControl*, int index, TCheckBoxState state) { changes.push_back({index, state}); };
    QTest::mouseClick(group->Item(1), Qt::LeftButton, Qt::NoModifier, Centre(group->Item(1)));
    QTest::mouseClick(group->Item(1), Qt::LeftButton, Qt::NoModifier, Centre(group->Item(1)));
    group->SetItemChecked(2, true);
    EXPECT_EQ(changes, (std::vector<std::pair<int, TCheckBoxState>>{{1, cbGrayed}, {1, cbChecked}, {2, cbChecked}}));
    EXPECT_TRUE(group->ItemChecked(1));
    EXPECT_EQ(group->ItemState(0), cbUnchecked);
}

TEST_F(Groups, StoredCheckStatesComeBackAfterLoading)
{
    auto* group = Add<TFcCheckGroup>();
    group->SetItems(kStatuses.mid(0, 3));
    std::vector<int> changed;
    group->OnChange = [&](TFcControl*, int index, TCheckBoxState) { changed.push_back(index); };
    TFcIntegerList stored;
    stored.Add(1);
    stored.Add(0);
    stored.Add(2);
    // Stored states are not applied when read; they wait until Loaded, so nothing is reported yet.
    group->ReadCheckStates(stored);
    EXPECT_TRUE(changed.empty());
    // The stored integers 1, 0 and 2 become checked, unchecked and grayed. Only items 0 and 2,
    // which moved away from unchecked, raise OnChange.
    group->Loaded();
    EXPECT_EQ(group->ItemState(0), cbChecked);
    EXPECT_EQ(group->ItemState(1), cbUnchecked);
    EXPECT_EQ(group->ItemState(2), cbGrayed);
    EXPECT_EQ(changed, (std::vector<int>{0, 2}));
    const TFcIntegerList written = group->CheckStates();
    ASSERT_EQ(written.Count(), 3);
    EXPECT_EQ(written.GetItem(2), 2);
    // A group with no items writes an empty list.
    EXPECT_EQ(TFcCheckGroup().CheckStates().Count(), 0);
}

// Screen readers get a grouping named by the caption without its ampersand. It has one
// radio-button child per item, and the child for ItemIndex reports that it is checked.
TEST_F(Groups, RadioGroupReadsAsAGroupingOfRadioButtons)
{
    auto* group = Add<TFcRadioGroup>();
    group->SetCaption(QStringLiteral("&Status"));
    group->SetItems(kStatuses.mid(0, 3));
    group->SetItemIndex(1);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(group);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Grouping);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Status"));
    ASSERT_EQ(a->childCount(), 3);
    QAccessibleInterface* second = a->child(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->role(), QAccessible::RadioButton);
    EXPECT_EQ(second->text(QAccessible::Name), QStringLiteral("Closed"));
    EXPECT_TRUE(second->state().checked);
}

}  // namespace
}  // namespace tw::controls
