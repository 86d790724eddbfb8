// The list boxes' window-free half: the integer list, the type-ahead search
// with a timer the tests fire, cells and tab stops, the in-place edit's
// arming, the check states and their text file, the rank moves.
#include "controls/lists/fccheckstates.h"
#include "controls/lists/fceditarming.h"
#include "controls/lists/fcintegerlist.h"
#include "controls/lists/fcrankmoves.h"
#include "controls/lists/fctabcells.h"
#include "controls/lists/fctypeahead.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace tw::controls {
namespace {

// Copies the stored integers out in their current order, so a whole list can be checked with one
// EXPECT_EQ.
std::vector<int> Values(const TFcIntegerList& list)
{
    return list.Values();
}

// Builds a default list by calling Add for each value in turn, so every value passes through the
// list's own range and duplicate checks.
TFcIntegerList ListOf(std::initializer_list<int> values)
{
    TFcIntegerList list;
    for (int v : values)
        list.Add(v);
    return list;
}

// Runs f and returns the what() text of an E it throws, or "(nothing raised)" when f returns
// normally. An exception of any other type is not caught and leaves the test.
template <typename E, typename F>
std::string MessageOf(F&& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "(nothing raised)";
}

// --- integer list ----------------------------------------------------------

TEST(IntegerList, WithoutARangeAnyValueIsTaken)
{
    // INT_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
    // A fresh list has min and max both 0, and both extremes are taken, so equal bounds mean no
    // range.
    TFcIntegerList list = ListOf({-2147483647 - 1, 0, 2147483647});
    EXPECT_EQ(Values(list), (std::vector<int>{-2147483647 - 1, 0, 2147483647}));
}

TEST(IntegerList, ValuesOutsideTheRangeAreRefusedAndNothingChanges)
{
    TFcIntegerList list;
    list.SetMax(10);
    list.SetMin(1);
    list.Add(5);
    // Add, SetItem and Insert each check the value against 1..10 and raise EOutOfRange before
    // storing anything, so only the 5 remains.
    EXPECT_EQ(MessageOf<EOutOfRange>([&] { list.Add(11); }), "Value must be within 1..10");
    EXPECT_EQ(MessageOf<EOutOfRange>([&] { list.SetItem(0, 0); }), "Value must be within 1..10");
    EXPECT_EQ(MessageOf<EOutOfRange>([&] { list.Insert(0, 12); }), "Value must be within 1..10");
    EXPECT_EQ(Values(list), (std::vector<int>{5}));
}

TEST(IntegerList, BoundChanges)
{
    struct Case {
        const char* what;
        std::vector<int> values;
        int min, max;  // before
        bool setMin;   // else SetMax
        int value;
        const char* error;  // empty: accepted
        int newMin, newMax;
    };
    // Traced: {10} in 1..10 with SetMin(20) is refused, because 10 lies below 20, and 1..10 stays.
    // The same call on an empty list lifts max along with it, giving 20..20. Under 0..0 no range
    // applies, so -5 was taken, but SetMax(10) would enforce 0..10 and is refused.
    const Case cases[] = {
        {"min above a value",
         {3},
         0,
         0,
         true,
         5,
         "Unable to set new minimum value.\rList contains values below 5",
         0,
         0},
        {"min above max with values",
         {10},
         1,
         10,
         true,
         20,
         "Unable to set new minimum value.\rList contains values below 20",
         1,
         10},
        {"min above max, empty", {}, 1, 10, true, 20, "", 20, 20},
        {"max below a value",
         {7},
         0,
         0,
         false,
         5,
         "Unable to set new maximum value.\rList contains values above 5",
         0,
         0},
        {"max below min, empty", {}, 5, 10, false, 2, "", 2, 2},
        // A range that comes into force must hold what is stored.
        {"max over a negative value without range",
         {-5},
         0,
         0,
         false,
         10,
         "Value must be within 0..10",
         0,
         0},
        {"min under a large value without range", {50}, 0, 0, true, -3, "Value must be within -3..0", 0, 0},
        {"min equal to max keeps no range", {50}, 0, 0, true, 5, "", 5, 5},
        {"max that holds every value", {-5, 4}, -10, -10, false, 10, "", -10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFcIntegerList list;
        // ReadMin and ReadMax store the bounds without the checks that SetMin and SetMax make, so
        // any starting pair can be set up.
        list.ReadMin(c.min);
        list.ReadMax(c.max);
        for (int v : c.values)
            list.Add(v);
        const std::string error =
            MessageOf<EOutOfRange>([&] { c.setMin ? list.SetMin(c.value) : list.SetMax(c.value); });
        EXPECT_EQ(error, *c.error ? c.error : "(nothing raised)");
        EXPECT_EQ(list.Min(), c.newMin);
        EXPECT_EQ(list.Max(), c.newMax);
        // Whether the bound change is accepted or refused, the stored values are never touched.
        EXPECT_EQ(Values(list), c.values);
    }
}

TEST(IntegerList, SortedAddsByDuplicatesRule)
{
    struct Case {
        TDuplicates rule;
        int index;
        std::vector<int> after;
    };
    // SetSorted(true) sorts {9, 1, 5} into {1, 5, 9}. Adding another 5 reports index 1 under both
    // rules: dupIgnore returns the existing 5's position without storing, and dupAccept stores the
    // new 5 there.
    for (const Case& c : {Case{dupIgnore, 1, {1, 5, 9}}, Case{dupAccept, 1, {1, 5, 5, 9}}}) {
        TFcIntegerList list = ListOf({9, 1, 5});
        list.Duplicates = c.rule;
        list.SetSorted(true);
        EXPECT_EQ(list.Add(5), c.index);
        EXPECT_EQ(Values(list), c.after);
    }
    TFcIntegerList strict = ListOf({1, 5, 9});
    strict.Duplicates = dupError;
    strict.SetSorted(true);
    // dupError refuses the duplicate with EListError. A new value is still placed by order, so 6
    // lands at index 2, between 5 and 9.
    EXPECT_EQ(MessageOf<EListError>([&] { strict.Add(5); }), "Duplicates not allowed");
    EXPECT_EQ(strict.Add(6), 2);
    EXPECT_EQ(Values(strict), (std::vector<int>{1, 5, 6, 9}));
}

TEST(IntegerList, SortedListRefusesInsertAnywhereAndFindsByHalving)
{
    TFcIntegerList list = ListOf({4, 8, 15, 16, 23, 42});
    list.SetSorted(true);
    // The sorted-list refusal comes before any bounds check, so the out-of-range indexes -1 and 7
    // get the same message as the valid ones.
    for (int index : {-1, 0, 3, 6, 7})
        EXPECT_EQ(MessageOf<EListError>([&] { list.Insert(index, 1); }),
                  "Operation not allowed on sorted list");
    int index = -1;
    EXPECT_TRUE(list.Find(23, index));
    EXPECT_EQ(index, 4);
    // A failed Find still sets index to where the value would go: 20 belongs before 23, at 4. On
    // an empty list that place is 0.
    EXPECT_FALSE(list.Find(20, index));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(list.IndexOf(42), 5);
    EXPECT_EQ(list.IndexOf(5), -1);
    TFcIntegerList empty;
    EXPECT_FALSE(empty.Find(3, index));
    EXPECT_EQ(index, 0);
}

TEST(IntegerList, UnsortedListKeepsOrderAndChecksIndexes)
{
    TFcIntegerList list = ListOf({3, 1, 3});
    // IndexOf returns the first match, so of the two 3s it reports index 0.
    EXPECT_EQ(list.IndexOf(3), 0);
    // Inserting at index 3, equal to the count, appends: {3, 1, 3, 7}. Move(0, 3) then gives {1,
    // 3, 7, 3}, and Exchange(0, 1) gives {3, 1, 7, 3}.
    list.Insert(3, 7);
    list.Move(0, 3);
    list.Exchange(0, 1);
    EXPECT_EQ(Values(list), (std::vector<int>{3, 1, 7, 3}));
    // With four items Insert accepts indexes up to 4 and GetItem up to 3. The message carries the
    // rejected index.
    EXPECT_EQ(MessageOf<EListError>([&] { list.Insert(5, 0); }), "List index out of bounds (5)");
    EXPECT_EQ(MessageOf<EListError>([&] { list.GetItem(4); }), "List index out of bounds (4)");
    list.Delete(0);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 7, 3}));
}

TEST(IntegerList, QuickSortHandlesRunsAndDuplicatesAndSortOfASortedListDoesNothing)
{
    TFcIntegerList list = ListOf({5, 5, 1, 9, -3, 5, 0, 9, 2});
    list.Sort();
    EXPECT_EQ(Values(list), (std::vector<int>{-3, 0, 1, 2, 5, 5, 5, 9, 9}));
    TFcIntegerList marked;
    marked.SetSorted(true);
    marked.Duplicates = dupAccept;
    marked.Add(2);
    marked.Add(1);
    marked.SetItem(0, 7);  // the order is not restored
    // Sort does nothing on a list marked sorted, even after SetItem has broken its order, so {7,
    // 2} stays.
    marked.Sort();
    EXPECT_EQ(Values(marked), (std::vector<int>{7, 2}));
}

TEST(IntegerList, AssignAddsUnderTheTargetsOwnRules)
{
    TFcIntegerList source = ListOf({3, 1, 3, 2});
    source.SetMax(100);
    TFcIntegerList target;
    target.SetSorted(true);
    // Assign adds each source value under the target's own rules. The sorted target orders them
    // and keeps one 3 under its default duplicates rule, and the source's max of 100 is not
    // copied.
    target.Assign(source);
    EXPECT_EQ(Values(target), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(target.Max(), 0);
    TFcIntegerList bounded;
    bounded.SetMax(2);
    // A target bounded to 0..2 refuses the source's 3.
    EXPECT_THROW(bounded.Assign(source), EOutOfRange);
}

TEST(IntegerList, StreamingWritesWhatDiffersAndReadsIntoTheListsRules)
{
    TFcIntegerList list = ListOf({3, 1, 2});
    // A list with values and no bounds writes only the Integers property.
    TFcStreamedProperties written = WriteIntegerList(list);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].first, QStringLiteral("Integers"));

    TFcIntegerList sorted;
    sorted.SetSorted(true);
    for (const auto& [name, value] : written)
        EXPECT_TRUE(ReadIntegerListProperty(sorted, name, value));
    EXPECT_EQ(Values(sorted), (std::vector<int>{1, 2, 3}));

    TFcIntegerList bounded;
    bounded.SetMax(9);
    bounded.SetMin(-4);
    written = WriteIntegerList(bounded);
    // Bounds without values write Min and then Max.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].first, QStringLiteral("Min"));
    EXPECT_EQ(written[1].first, QStringLiteral("Max"));
    // Read back unchecked, whatever the list holds.
    TFcIntegerList holding = ListOf({50});
    for (const auto& [name, value] : written)
        ReadIntegerListProperty(holding, name, value);
    EXPECT_EQ(holding.Min(), -4);
    EXPECT_EQ(holding.Max(), 9);

    // The second argument is a list to compare against, and only what differs from it is written.
    // A list compared with itself writes nothing, and so does an empty list with nothing to
    // compare. An empty list compared with a filled one writes one property.
    EXPECT_TRUE(WriteIntegerList(list, &list).empty());
    EXPECT_TRUE(WriteIntegerList(TFcIntegerList()).empty());
    EXPECT_EQ(WriteIntegerList(TFcIntegerList(), &list).size(), 1u);
    EXPECT_FALSE(ReadIntegerListProperty(list, QStringLiteral("Other"), 1));
}

// --- type-ahead ------------------------------------------------------------

class FakeTimer : public TFcSearchTimer {
public:
    // Only records that the timer runs and its interval. Tests call Fire when they want the
    // timeout to happen.
    void Start(int ms) override
    {
        running = true;
        interval = ms;
    }
    void Stop() override { running = false; }
    // Calls Expired only while the timer is started and only when the search has hooked it, so a
    // Fire after Stop does nothing.
    void Fire()
    {
        if (running && Expired)
            Expired();
    }
    bool running = false;
    int interval = 0;
};

class FakeList : public TFcTypeAheadView {
public:
    // The items serve only FindClosest. Selection calls are appended to log in order, so tests can
    // compare the exact sequence.
    explicit FakeList(QStringList items) : items_(std::move(items)) {}
    int ItemIndex() const override { return index; }
    void SetItemIndex(int i) override
    {
        index = i;
        log += "index " + std::to_string(i) + ";";
    }
    bool MultiSelect() const override { return multi; }
    bool ExtendedSelect() const override { return extended; }
    void SetSelected(int i, bool s) override
    {
        log += (s ? "select " : "deselect ") + std::to_string(i) + ";";
    }
    void SetCaretIndex(int i) override
    {
        index = i;
        log += "caret " + std::to_string(i) + ";";
    }
    // Returns the first item at or after from whose text starts with the search text, ignoring
    // case, or -1 when none does.
    int FindClosest(const QString& text, int from) const override
    {
        for (int i = from; i < items_.size(); ++i)
            if (items_[i].startsWith(text, Qt::CaseInsensitive))
                return i;
        return -1;
    }
    void Beep() override { ++beeps; }
    void KeyPress(QChar key) override { keys += QString(key).toStdString(); }
    void Match() override { ++matches; }
    void TabForward() override { ++tabs; }

    int index = -1;
    bool multi = false;
    bool extended = true;
    int beeps = 0, matches = 0, tabs = 0;
    std::string keys, log;

private:
    QStringList items_;
};

// search is declared after list and timer so that both exist when it is built. It takes ownership
// of timer through the unique_ptr, and the fixture keeps the raw pointer only to inspect and fire
// it.
struct TypeAheadFixture : ::testing::Test {
    FakeList list{{"Apple", "apricot", "Banana", "blueberry", "Cherry", "abacus"}};
    FakeTimer* timer = new FakeTimer;
    TFcTypeAhead search{list, std::unique_ptr<TFcSearchTimer>(timer)};
    void Type(const QString& text)
    {
        for (QChar c : text)
            search.KeyChar(c);
    }
};

TEST_F(TypeAheadFixture, TypedCharactersNarrowTheSearchInAnyCase)
{
    struct Case {
        const char* typed;
        int index;
        const char* text;
        int beeps;
    };
    // Traced: "a" finds Apple at 0, and "ab" moves on to abacus at 5. In "az" the z matches
    // nothing, so it beeps, the selection stays at 0 and the text keeps only "a". "x" fails at
    // once, leaving index -1 and an empty text.
    const Case cases[] = {
        {"a", 0, "a", 0}, {"ap", 0, "ap", 0}, {"APR", 1, "APR", 0}, {"ab", 5, "ab", 0},  {"bl", 3, "bl", 0},
        {"c", 4, "c", 0}, {"az", 0, "a", 1},  {"x", -1, "", 1},     {"chz", 4, "ch", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        search.Clear();
        list.index = -1;
        list.beeps = 0;
        Type(QString::fromLatin1(c.typed));
        EXPECT_EQ(list.index, c.index);
        EXPECT_EQ(search.SearchText(), QString::fromLatin1(c.text));
        EXPECT_EQ(list.beeps, c.beeps);
    }
}

TEST_F(TypeAheadFixture, TheTextIsForgottenWhenTheTimerRunsOut)
{
    Type(QStringLiteral("a"));
    EXPECT_TRUE(timer->running);
    // The first typed key starts the timer with 1500 ms.
    EXPECT_EQ(timer->interval, 1500);
    Type(QStringLiteral("b"));
    EXPECT_EQ(list.index, 5);
    // Firing the running timer empties the search text, so the next key, c, starts a new search
    // and finds Cherry at 4.
    timer->Fire();
    EXPECT_TRUE(search.SearchText().isEmpty());
    Type(QStringLiteral("c"));
    EXPECT_EQ(list.index, 4);
    EXPECT_EQ(search.SearchText(), QStringLiteral("c"));
}

TEST_F(TypeAheadFixture, AMatchFiresKeyPressThenMatch)
{
    Type(QStringLiteral("b"));
    EXPECT_EQ(list.keys, "b");
    EXPECT_EQ(list.matches, 1);
    Type(QStringLiteral("q"));  // no match: no notices
    EXPECT_EQ(list.keys, "b");
    EXPECT_EQ(list.matches, 1);
}

TEST_F(TypeAheadFixture, BackspaceShortensAndAtTheStartSelectsTheFirstItem)
{
    Type(QStringLiteral("bl"));
    search.KeyChar(QChar(8));
    // Backspace drops the last character and searches again: "b" finds Banana at 2.
    EXPECT_EQ(search.SearchText(), QStringLiteral("b"));
    EXPECT_EQ(list.index, 2);
    search.KeyChar(QChar(8));
    // Removing the last character leaves an empty text, which selects item 0 without a beep.
    EXPECT_EQ(list.index, 0);
    EXPECT_TRUE(search.SearchText().isEmpty());
    EXPECT_EQ(list.beeps, 0);
    search.KeyChar(QChar(8));  // nothing left: beep, the empty text matches item 0
    EXPECT_EQ(list.beeps, 1);
    // With BeepOnInvalidKey off, neither a backspace on an empty text nor an unmatched z beeps.
    search.BeepOnInvalidKey = false;
    search.KeyChar(QChar(8));
    Type(QStringLiteral("z"));
    EXPECT_EQ(list.beeps, 1);
}

TEST_F(TypeAheadFixture, EnterEscapeAndBlanks)
{
    list.index = 3;
    search.KeyChar(QChar(13));
    EXPECT_EQ(list.keys, "\r");
    EXPECT_EQ(list.tabs, 0);
    search.TabOnEnter = true;
    search.KeyChar(QChar(13));
    // With TabOnEnter on, Enter calls TabForward and is no longer passed to KeyPress.
    EXPECT_EQ(list.tabs, 1);
    EXPECT_EQ(list.keys, "\r");
    search.KeyChar(QChar(27));
    // Escape sets the selection to -1. The log shows this is the only selection change in the
    // test, so Enter moved nothing.
    EXPECT_EQ(list.index, -1);
    search.KeyChar(QChar(7));  // other control characters: nothing
    EXPECT_EQ(list.log, "index -1;");

    list.multi = true;
    list.extended = false;
    search.KeyChar(QChar(u' '));
    // In multi-select without extended selection, a space is not added to the search text.
    EXPECT_TRUE(search.SearchText().isEmpty());
}

TEST_F(TypeAheadFixture, MultiSelectMovesTheSelectionAndTheCaret)
{
    list.multi = true;
    list.index = 2;
    Type(QStringLiteral("c"));
    // With multi-select a match deselects the old item, selects the new one and moves the caret,
    // without calling SetItemIndex.
    EXPECT_EQ(list.log, "deselect 2;select 4;caret 4;");
}

TEST_F(TypeAheadFixture, ChangedItemsAreSearchedFromTheStartAgain)
{
    Type(QStringLiteral("a"));
    search.ItemsChanged();
    Type(QStringLiteral("b"));
    // The typed "a" survives ItemsChanged: b extends it to "ab" and finds abacus at 5, where "b"
    // alone would have found Banana at 2.
    EXPECT_EQ(list.index, 5);
}

// --- cells, tab arrays, headers --------------------------------------------

TEST(TabCells, ReadAndWriteByColumn)
{
    const QString item = QStringLiteral("a\tb\tc");
    struct Case {
        int col;
        const char* read;  // nullptr: out of range
    };
    // Cells are tab-separated columns numbered from 0. A column below 0 or past the last one
    // raises EListError.
    for (const Case& c : {Case{0, "a"}, Case{1, "b"}, Case{2, "c"}, Case{3, nullptr}, Case{-1, nullptr}}) {
        SCOPED_TRACE(c.col);
        if (c.read)
            EXPECT_EQ(CellText(item, c.col), QString::fromLatin1(c.read));
        else
            EXPECT_EQ(MessageOf<EListError>([&] { CellText(item, c.col); }), "Column parameter out of range");
    }
    // WithCellText replaces one column and keeps the others and their tabs, whatever the new
    // text's length, including an empty cell between two tabs.
    EXPECT_EQ(WithCellText(item, 1, QStringLiteral("X")), QStringLiteral("a\tX\tc"));
    EXPECT_EQ(WithCellText(item, 2, QStringLiteral("long one")), QStringLiteral("a\tb\tlong one"));
    EXPECT_EQ(WithCellText(QStringLiteral("a\t\tc"), 1, QStringLiteral("m")), QStringLiteral("a\tm\tc"));
    EXPECT_EQ(CellText(QStringLiteral("plain"), 0), QStringLiteral("plain"));
    EXPECT_THROW(WithCellText(item, 3, QStringLiteral("X")), EListError);
}

TEST(TabCells, TabStopListTellsItsOwnerOfEveryChange)
{
    TFcTabStopList stops;
    int changes = 0;
    // Changed fires once for each Add, Insert, SetItem and Delete, four times in all.
    stops.Changed = [&] { ++changes; };
    stops.Add(10);
    stops.Insert(0, -2147483647);
    stops.SetItem(1, 12);
    stops.Delete(0);
    EXPECT_EQ(changes, 4);
    // INT_MIN is refused, while -2147483647 was taken, and a refused Add sends no notice.
    EXPECT_THROW(stops.Add(-2147483647 - 1), EOutOfRange);
    EXPECT_EQ(changes, 4);
}

TEST(TabCells, TabArrayIsInDialogUnitsAndStopsAtAThousand)
{
    TFcIntegerList stops;
    for (int i = 1; i <= 1200; ++i)
        stops.Add(i % 2 ? i : -i);
    // TabArray keeps only the first 1000 of the 1200 stops and multiplies each by 4, keeping its
    // sign. Stop 1 gives 4, stop -2 gives -8, and the 1000th stop, -1000, gives -4000.
    const std::vector<int> tabs = TabArray(stops);
    ASSERT_EQ(tabs.size(), 1000u);
    EXPECT_EQ(tabs[0], 4);
    EXPECT_EQ(tabs[1], -8);
    EXPECT_EQ(tabs[999], -4000);
    // TabPixels multiplies each stop by the width it is given: 3 × 7 = 21 and -7 × 7 = -49.
    const std::vector<int> pixels = TabPixels(ListOf({3, -7}), 7);
    EXPECT_EQ(pixels, (std::vector<int>{21, -49}));
}

TEST(TabCells, HeaderWidthsBecomeStops)
{
    const std::vector<int> widths{60, 90, 45};
    struct Case {
        const char* what;
        THeaderKind kind;
        std::vector<int> stops;
        std::vector<std::pair<int, int>> set;
    };
    // Each case lists the stop values and the (index, value) pairs that HeaderTabStops returns.
    // Every case with a stop gets 11 for stop 0, whatever the list held there. Negative stop
    // values give negative results. The Header kind yields one pair fewer than HeaderControl, and
    // there are never more pairs than stops.
    const Case cases[] = {
        {"header control, left stops", THeaderKind::HeaderControl, {0, 0, 0}, {{0, 11}, {1, 26}, {2, 33}}},
        {"header control, right-aligned",
         THeaderKind::HeaderControl,
         {0, -1, -1},
         {{0, 11}, {1, -31}, {2, -49}}},
        {"older header stops one short", THeaderKind::Header, {0, -1, -1}, {{0, 11}, {1, -31}}},
        {"fewer stops than sections", THeaderKind::HeaderControl, {5}, {{0, 11}}},
        {"no stops", THeaderKind::HeaderControl, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFcIntegerList stops;
        for (int v : c.stops)
            stops.Add(v);
        // W 6; list box 300 wide.
        EXPECT_EQ(HeaderTabStops(c.kind, widths, stops, 6, 300), c.set);
    }
}

// --- the in-place edit's arming --------------------------------------------

TEST(EditArming, SlowClicksOnTheSelectedItemOpenTheEditorEveryOtherTime)
{
    TFcEditArming arming;
    struct Step {
        const char* what;  // p: press, d: double click, r: release over an item, R: release outside,
                           // f: focus in, t: timer (expect), 2: F2
        int itemIndex;     // the selection at that moment
        bool expect;       // release: timer starts; timer: the editor opens
    };
    // Traced: the press that takes focus only focuses, so its timer opens nothing. The next slow
    // press and release on the same selected item arms the editor, and the timer opens it. The one
    // after that disarms, so opening alternates. Expiry also opens nothing once the selection has
    // moved. A double click or a release outside the items starts no timer, and F2 arms the next
    // expiry directly.
    const Step steps[] = {
        {"f", -1, false}, {"p", -1, false}, {"r", 0, true},  {"t", 0, false},  // the press that focused
        {"p", 0, false},  {"r", 0, true},   {"t", 0, true},                    // second press on it: armed
        {"p", 0, false},  {"r", 0, true},   {"t", 0, false},                   // third: disarmed
        {"p", 0, false},  {"r", 0, true},   {"t", 2, false},                   // selection moved meanwhile
        {"p", 2, false},  {"d", 2, false},  {"r", 2, false}, {"t", 2, false},  // a double click never opens
        {"p", 2, false},  {"R", 2, false},                                     // released past the items
        {"2", 2, false},  {"t", 2, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.what) + " at " + std::to_string(&s - steps));
        switch (*s.what) {
        case 'f': arming.FocusIn(); break;
        case 'p': arming.LeftPress(s.itemIndex); break;
        case 'd': arming.DoubleClick(); break;
        case 'r': EXPECT_EQ(arming.Release(true), s.expect); break;
        case 'R': EXPECT_FALSE(arming.Release(false)); break;
        case 't': EXPECT_EQ(arming.TimerExpired(true, s.itemIndex), s.expect); break;
        case '2': arming.Arm(); break;
        }
    }
    EXPECT_FALSE(arming.TimerExpired(false, 2));
}

// --- check states ------------------------------------------------------------

TEST(CheckStates, ToggleCycle)
{
    // With grayed allowed the cycle runs unchecked, grayed, checked, unchecked. Without it, both
    // unchecked and grayed move to checked.
    EXPECT_EQ(NextCheckState(cbUnchecked, true), cbGrayed);
    EXPECT_EQ(NextCheckState(cbGrayed, true), cbChecked);
    EXPECT_EQ(NextCheckState(cbChecked, true), cbUnchecked);
    EXPECT_EQ(NextCheckState(cbUnchecked, false), cbChecked);
    EXPECT_EQ(NextCheckState(cbGrayed, false), cbChecked);
    EXPECT_EQ(NextCheckState(cbChecked, false), cbUnchecked);
}

TEST(CheckStates, TextFileBothWays)
{
    const std::vector<TCheckListItem> items{
        {QStringLiteral("A"), {cbChecked, true}},
        {QStringLiteral("B"), {cbUnchecked, false}},
        {QStringLiteral("C\tcell"), {cbGrayed, true}},
        {QStringLiteral("//Group"), {cbUnchecked, true}},
    };
    // Each line is &, the enabled flag as 1 or 0, a space, the state as 0 unchecked, 1 checked or
    // 2 grayed, a space and the text, ending in CRLF. Tabs and a leading // are written unchanged.
    const QByteArray text = SaveItemStates(items);
    EXPECT_EQ(text, QByteArray("&1 1 A\r\n&0 0 B\r\n&1 2 C\tcell\r\n&1 0 //Group\r\n"));
    EXPECT_EQ(LoadItemStates(text), items);
}

TEST(CheckStates, LinesWithoutAnAmpersandArePlainItems)
{
    // Lines end at LF, CRLF or a lone CR, and a last line without an ending still counts, which
    // gives five items. Only a line that starts with & carries a state. The others, including the
    // empty line and "x&1 1 y", become text with a default packet.
    const std::vector<TCheckListItem> items = LoadItemStates("one\ntwo\r\n\r\nx&1 1 y\r&0 2 z");
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0], (TCheckListItem{QStringLiteral("one"), {}}));
    EXPECT_EQ(items[2], (TCheckListItem{QString(), {}}));
    EXPECT_EQ(items[3], (TCheckListItem{QStringLiteral("x&1 1 y"), {}}));
    EXPECT_EQ(items[4], (TCheckListItem{QStringLiteral("z"), {cbGrayed, false}}));
}

TEST(CheckStates, StateLinesThatCannotBeReadAreRefused)
{
    // Refused: states outside 0..2, a state that is not a digit, a missing text field, and lines
    // that stop after & or after the flag.
    for (const char* line : {"&1 3 A", "&1 9 A", "&1 x A", "&1 1", "&1", "&", "&1 -1 A"}) {
        SCOPED_TRACE(line);
        EXPECT_THROW(LoadItemStates(QByteArray(line) + "\r\n"), EConvertError);
    }
    // A trailing space after the state is enough, and the text is then empty.
    EXPECT_EQ(LoadItemStates("&1 1 ").at(0), (TCheckListItem{QString(), {cbChecked, true}}));
    // Any second character but "1" is a disabled item.
    EXPECT_FALSE(LoadItemStates("&x 1 A").at(0).Packet.Enabled);
}

TEST(CheckStates, FormPropertiesBothWays)
{
    const std::vector<TPacket> packets{{cbChecked, true}, {cbUnchecked, false}, {cbGrayed, true}};
    const TFcStreamedProperties written = WriteItemStates(packets);
    // Packets are written as two parallel lists, ItemEnabled and then ItemState, with one entry
    // per item in item order.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].first, QStringLiteral("ItemEnabled"));
    EXPECT_EQ(written[1].first, QStringLiteral("ItemState"));
    EXPECT_EQ(written[0].second.toList(), (QVariantList{true, false, true}));
    EXPECT_EQ(written[1].second.toList(), (QVariantList{1, 0, 2}));

    std::vector<TPacket> read(3);
    for (const auto& [name, value] : written)
        EXPECT_TRUE(ReadItemStatesProperty(read, name, value));
    EXPECT_EQ(read, packets);
    // No packets write no properties, and a stored state of 5 raises EConvertError.
    EXPECT_TRUE(WriteItemStates({}).empty());
    EXPECT_THROW(ReadItemStatesProperty(read, QStringLiteral("ItemState"), QVariantList{5}), EConvertError);
}

// --- rank moves ------------------------------------------------------------

TEST(RankMoves, KeysAndDragTargets)
{
    struct Case {
        int key, index, count, target;
    };
    // Up and Down move one place, and Home and End jump to the ends. Each gives -1 when the item
    // is already there. Any other key, or no selection (-1), also gives -1.
    const Case cases[] = {
        {Qt::Key_Up, 2, 5, 1},    {Qt::Key_Up, 0, 5, -1},   {Qt::Key_Down, 2, 5, 3}, {Qt::Key_Down, 4, 5, -1},
        {Qt::Key_Home, 3, 5, 0},  {Qt::Key_Home, 0, 5, -1}, {Qt::Key_End, 1, 5, 4},  {Qt::Key_End, 4, 5, -1},
        {Qt::Key_Left, 2, 5, -1}, {Qt::Key_Up, -1, 5, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RankKeyTarget(c.key, c.index, c.count), c.target) << c.key << " on " << c.index;
    // Over an item, the drag target is that item. Past the items (-1), true gives 0 and false
    // gives the last index, 4. The release target maps the flag the other way round.
    EXPECT_EQ(RankDragTarget(2, false, 5), 2);
    EXPECT_EQ(RankDragTarget(-1, true, 5), 0);
    EXPECT_EQ(RankDragTarget(-1, false, 5), 4);
    EXPECT_EQ(RankReleaseTarget(-1, true, 5), 4);
    EXPECT_EQ(RankReleaseTarget(-1, false, 5), 0);
}

}  // namespace
}  // namespace tw::controls
