// The combo boxes' window-free half: the edit part's completion, the
// list-only search with a timer the tests fire, the wheel, the colour table
// and its names, the custom colours, the history store against a settings
// file, the block of recently chosen fonts.
#include "controls/combos/fccolornames.h"
#include "controls/combos/fccombosearch.h"
#include "controls/combos/fcfontfamilies.h"
#include "controls/combos/fcrecentlists.h"
#include "controls/foundation/fcreginifile.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "support/qstringprint.h"

namespace tw::controls {
namespace {

// An edit part over a string list. Texts are written with the selection in
// brackets ("Ab[c]") or the caret as a bar ("ab|").
class FakeCombo : public TFcComboSearchView {
public:
    // The list the search reads through Count and ItemText; each test fills it with kItems before
    // building the search.
    QStringList items;
    // The edit part's text; SetItemIndex, SetText, NativePaste, NativeCut and Show all write it.
    QString text;
    // Caret, or the start of the selection, as an offset into text; with selLength 0 it is a plain
    // caret.
    int selStart = 0;
    int selLength = 0;
    // -1 means no item is chosen; ClearListSelection returns to -1 without touching the text.
    int itemIndex = -1;
    // No test here sets it, so DroppedDown always reports a closed list.
    bool dropped = false;
    // What NativePaste inserts and NativeCut fills; tests set it before a Ctrl+V.
    QString clipboard;
    // Beep only counts, so a test can compare how many keys were refused.
    int beeps = 0;
    // One letter per notification, C for Click, H for Change, M for Match, compared as a string
    // such as "CHM".
    std::string events;

    int Count() const override { return items.size(); }
    QString ItemText(int index) const override { return items.at(index); }
    int ItemIndex() const override { return itemIndex; }
    // Choosing an item replaces the text with the item's and puts the caret after it:
    // SetItemIndex(2) leaves "Banana|"; -1 leaves an empty text.
    void SetItemIndex(int index) override
    {
        itemIndex = index;
        text = index >= 0 ? items.at(index) : QString();
        selStart = text.size();
        selLength = 0;
    }
    // The text is left as it is, so a typed text can stay while no item is chosen.
    void ClearListSelection() override { itemIndex = -1; }
    QString Text() const override { return text; }
    void SetText(const QString& value) override
    {
        text = value;
        // The caret is kept inside a shorter text: a caret at 5 with the new text "Ab" lands at 2.
        selStart = std::min<int>(selStart, text.size());
        selLength = 0;
    }
    int SelStart() const override { return selStart; }
    int SelLength() const override { return selLength; }
    // No clamping here; Type clamps the caret before it calls this.
    void SetSelection(int start, int length) override
    {
        selStart = start;
        selLength = length;
    }
    // The selection is replaced by the clipboard and the caret lands after the pasted part: "Ch|"
    // with "er" gives "Cher|".
    void NativePaste() override
    {
        text.replace(selStart, selLength, clipboard);
        selStart += clipboard.size();
        selLength = 0;
    }
    // The selected part moves into the clipboard; the caret stays where the selection began.
    void NativeCut() override
    {
        clipboard = text.mid(selStart, selLength);
        text.remove(selStart, selLength);
        selLength = 0;
    }
    bool DroppedDown() const override { return dropped; }
    void Beep() override { ++beeps; }
    void Click() override { events += "C"; }
    void Change() override { events += "H"; }
    // The key is returned unchanged, so the search sees each character as typed.
    QChar KeyPress(QChar key) override { return key; }
    void Match() override { events += "M"; }

    // "Ab[c]" or "ab|c" or plain "abc" (caret at the end).
    void Show(const QString& shown)
    {
        // Brackets mark a selection, a bar a caret, neither a caret at the end: "Ab[c]" gives text
        // "Abc", selStart 2, selLength 1.
        QString s = shown;
        const int open = s.indexOf('[');
        const int bar = s.indexOf('|');
        if (open >= 0) {
            const int close = s.indexOf(']');
            selStart = open;
            // The opening bracket takes one place, hence the extra 1: open 2, close 4 in "Ab[c]"
            // gives a length of 1.
            selLength = close - open - 1;
            // The closing bracket goes first, so the opening bracket's index is still right when
            // it is removed.
            s.remove(close, 1);
            s.remove(open, 1);
        } else if (bar >= 0) {
            selStart = bar;
            selLength = 0;
            s.remove(bar, 1);
        } else {
            selStart = s.size();
            selLength = 0;
        }
        text = s;
    }
    QString Shown() const
    {
        // The reverse of Show, except that a caret at the end is always drawn as a bar: "abc"
        // comes back as "abc|".
        QString s = text;
        if (selLength > 0) {
            // The closing bracket goes in first at the later position, so selStart still points
            // where the opening one belongs.
            s.insert(selStart + selLength, ']');
            s.insert(selStart, '[');
        } else {
            s.insert(selStart, '|');
        }
        return s;
    }
};

// Keys in a script: ordinary characters, '\b' Backspace, '\x1b' Escape,
// '\x16' Ctrl+V, '\x18' Ctrl+X; '<' Left, '>' Right, '^' Home, '$' End,
// '~' Delete.
void Type(FakeCombo& view, TFcComboCompletion& search, const std::string& keys)
{
    // The caret moves as the edit moves it when the search lets a key through.
    auto move = [&](TFcComboKey key, int to) {
        // A false result means the search left the key alone; the helper then moves the caret as
        // an edit would, clamped to the text, so Left at 0 stays at 0.
        if (!search.KeyDown(key))
            view.SetSelection(std::clamp(to, 0, int(view.text.size())), 0);
    };
    for (char c : keys) {
        switch (c) {
        case '<': move(TFcComboKey::Left, view.selStart - 1); break;
        // Right lands one past the end of any selection: "Ab[c]" moves the caret to 4, which the
        // clamp brings back to 3.
        case '>': move(TFcComboKey::Right, view.selStart + view.selLength + 1); break;
        case '^': move(TFcComboKey::Home, 0); break;
        case '$': move(TFcComboKey::End, view.text.size()); break;
        // The result is ignored, and the helper never deletes anything itself, so only the search
        // can change the text on Delete.
        case '~': search.KeyDown(TFcComboKey::Delete); break;
        // Backspace, Escape, Ctrl+V and Ctrl+X reach the search as their character codes through
        // KeyChar.
        default: search.KeyChar(QChar(c)); break;
        }
    }
}

// One row per key script, with the view's state expected after it.
struct CompletionCase {
    const char* name;
    bool allowEdit;
    bool keepSearchCase;
    const char* keys;
    const char* shown;     // text, caret and selection afterwards
    int itemIndex;         // the list's selection afterwards
    int beeps;
};

// "Apple" comes before "Abc", so "a" alone picks index 0, and "Abc" and "abcdef" differ only in
// case, so the case rows can tell them apart.
const QStringList kItems{"Apple", "Abc", "Banana", "abcdef", "Cherry"};

TEST(ComboCompletion, TypingCompletesByPrefixInAnyCase)
{
    // Traced: "ab" picks "Abc" at 1 with "c" selected; "abcd" passes "Abc" as too short and picks
    // "abcdef" at 3; with KeepSearchCase the typed "ab" stays and no item is chosen.
    const CompletionCase cases[] = {
        {"first prefix match", true, false, "a", "A[pple]", 0, 0},
        {"second letter narrows", true, false, "ab", "Ab[c]", 1, 0},
        {"typed case kept", true, true, "ab", "ab[c]", -1, 0},
        {"longer item after exact", true, false, "abcd", "abcd[ef]", 3, 0},
        {"no match keeps typed text", true, false, "abx", "Abx|", -1, 0},
        {"no match with only items beeps", false, false, "abx", "Ab[c]", 1, 1},
        {"first key without match", false, false, "x", "|", -1, 1},
        {"backspace drops the completion", true, false, "ab\b", "Ab|", -1, 0},
        {"second backspace completes again", true, false, "ab\b\b", "A[pple]", 0, 0},
        {"backspace to empty", true, false, "a\b\b", "|", -1, 0},
        {"only items: backspace shortens", false, false, "abc\b", "Ab[c]", 1, 0},
        {"only items: backspace empties", false, false, "a\b", "|", -1, 0},
        {"backspace with nothing typed beeps", true, false, "\b", "|", -1, 1},
        {"typing after a miss goes on", true, false, "abxy", "Abxy|", -1, 0},
        {"caret moved then typed", true, false, "ab\b<<c", "c|Ab", -1, 0},
        {"escape clears", true, false, "ab\x1b", "|", -1, 0},
    };
    // Each row gets a fresh view and search, so nothing carries over between rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCombo view;
        view.items = kItems;
        // The view is declared before the search, so it is destroyed after it.
        TFcComboCompletion search(view);
        search.AllowEdit = c.allowEdit;
        search.KeepSearchCase = c.keepSearchCase;
        Type(view, search, c.keys);
        EXPECT_EQ(view.Shown(), QString(c.shown));
        EXPECT_EQ(view.itemIndex, c.itemIndex);
        EXPECT_EQ(view.beeps, c.beeps);
    }
}

// A match reports Click, Change and Match in that order; a miss only reports Change.
TEST(ComboCompletion, AMatchFiresClickChangeAndMatchInThatOrder)
{
    FakeCombo view;
    view.items = kItems;
    TFcComboCompletion search(view);
    Type(view, search, "b");
    EXPECT_EQ(view.events, "CHM");
    view.events.clear();
    Type(view, search, "x");  // no item begins "bx": the text changes, nothing matches
    EXPECT_EQ(view.events, "H");
}

// A paste searches with the whole resulting text, so "Ch|" with "er" completes to "Cherry"; with
// AllowEdit off even a matching paste is expected to be refused, and cutting a completion's
// selected tail leaves it as it was.
TEST(ComboCompletion, PasteAndCutSearchWithTheWholeText)
{
    struct Case {
        const char* name;
        bool allowEdit;
        const char* before;
        const char* clipboard;
        const char* keys;
        const char* shown;
    } cases[] = {
        {"paste a prefix", true, "|", "ban", "\x16", "Ban[ana]"},
        {"paste a prefix after text", true, "Ch|", "er", "\x16", "Cher[ry]"},
        {"paste no match", true, "|", "xyz", "\x16", "xyz|"},
        {"paste refused with only items", false, "|", "ban", "\x16", "|"},
        {"cut the end of an item", true, "Ban[ana]", "", "\x18", "Ban[ana]"},
    };
    // Show sets the text and the selection before the search is built over the view.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCombo view;
        view.items = kItems;
        view.Show(c.before);
        view.clipboard = c.clipboard;
        TFcComboCompletion search(view);
        search.AllowEdit = c.allowEdit;
        Type(view, search, c.keys);
        EXPECT_EQ(view.Shown(), QString(c.shown));
    }
}

// With AllowEdit off, Delete is expected to take only a selection covering the whole text.
TEST(ComboCompletion, DeleteTakesTheCharactersAtTheCaretOnlyWhenTheBoxTakesAnyText)
{
    struct Case {
        const char* name;
        bool allowEdit;
        const char* before;
        const char* shown;
    } cases[] = {
        {"one character", true, "Ch|erry", "Ch|rry"},
        {"the selection", true, "Ch[er]ry", "Ch|ry"},
        {"at the end nothing", true, "Cherry|", "Cherry|"},
        {"only items refuse part of the text", false, "Ch[er]ry", "Ch[er]ry"},
        {"only items take the whole text", false, "[Cherry]", "|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCombo view;
        view.items = kItems;
        view.Show(c.before);
        TFcComboCompletion search(view);
        search.AllowEdit = c.allowEdit;
        Type(view, search, "~");
        EXPECT_EQ(view.Shown(), QString(c.shown));
    }
}

// At MaxLength 3 a fourth letter is refused with one beep; once "yz" is selected, "w" replaces it
// and gives "xw|".
TEST(ComboCompletion, AFullMaxLengthBeepsUnlessSomethingIsSelected)
{
    FakeCombo view;
    view.items = kItems;
    TFcComboCompletion search(view);
    search.MaxLength = 3;
    Type(view, search, "xyz");
    Type(view, search, "w");
    EXPECT_EQ(view.Shown(), "xyz|");
    EXPECT_EQ(view.beeps, 1);
    view.Show("x[yz]");
    Type(view, search, "w");
    EXPECT_EQ(view.Shown(), "xw|");
}

// A true result means the key was swallowed: a letter, Backspace (8) and Ctrl+V (22) are, Ctrl+C
// (3) is not, and none of the opening or stepping keys moves the caret or the text.
TEST(ComboCompletion, ReadOnlyLetsOnlyCopyAndNoOpeningKeysThrough)
{
    FakeCombo view;
    view.items = kItems;
    view.Show("Abc");
    TFcComboCompletion search(view);
    search.ReadOnly = true;
    EXPECT_TRUE(search.KeyChar(QChar('a')));
    EXPECT_TRUE(search.KeyChar(QChar(8)));
    EXPECT_TRUE(search.KeyChar(QChar(22)));
    EXPECT_FALSE(search.KeyChar(QChar(3)));
    for (TFcComboKey key : {TFcComboKey::Down, TFcComboKey::Up, TFcComboKey::PageDown, TFcComboKey::F4,
                            TFcComboKey::AltDown})
        EXPECT_TRUE(search.KeyDown(key));
    EXPECT_EQ(view.Shown(), "Abc|");
}

// A text set by the program completes to the first matching item without firing Click, Change or
// Match.
TEST(ComboCompletion, TextFromTheProgramCompletesWithoutSearching)
{
    FakeCombo view;
    view.items = kItems;
    TFcComboCompletion search(view);
    view.Show("Ban");
    search.TextSetFromCode();
    EXPECT_EQ(view.Shown(), "Ban[ana]");
    EXPECT_EQ(view.itemIndex, 2);
    EXPECT_EQ(view.events, "");  // no click, change or match

    // An item the program chose stays chosen, even if another begins alike.
    view.SetItemIndex(1);
    // "Abc" is chosen and "abcdef" also begins with it when case is ignored; the test expects
    // index 1 to stay.
    search.TextSetFromCode();
    EXPECT_EQ(view.itemIndex, 1);

    // The list's own change of the text is not a text from the program.
    search.KeyDown(TFcComboKey::Down);
    view.Show("Ch");
    search.TextSetFromCode();
    EXPECT_EQ(view.Shown(), "Ch|");
}

// Start records the interval and Stop clears it; Fire only calls Expired while the timer is
// started.
class ManualTimer : public TFcSearchTimer {
public:
    void Start(int ms) override { runningMs = ms; }
    void Stop() override { runningMs = 0; }
    void Fire()
    {
        // The check on Expired keeps a Fire from calling an unset callback.
        if (runningMs > 0 && Expired)
            Expired();
    }
    int runningMs = 0;
};

// Traced: "bc" picks "Banana" at 2, "bc" matches nothing, so it beeps and the search stays "b";
// after a pause "c" alone picks "Cherry" at 4.
TEST(ComboListSearch, TypedLettersSelectByPrefixAndAPauseStartsAgain)
{
    struct Case {
        const char* name;
        const char* keys;  // '.' is a pause of 1.5 seconds
        int itemIndex;
        const char* search;
        int beeps;
    } cases[] = {
        {"one letter", "b", 2, "b", 0},
        {"two letters", "ab", 1, "ab", 0},
        {"any case", "CH", 4, "CH", 0},
        {"no match keeps the search", "bx", 2, "b", 1},
        {"a pause starts anew", "b.c", 4, "c", 0},
        {"without a pause it goes on", "bc", 2, "b", 1},
        {"backspace narrows back", "abcd\b", 1, "abc", 0},
        {"backspace to empty takes the first", "b\b", 0, "", 0},
        {"backspace with nothing typed", "\b", -1, "", 1},
        {"escape takes the first", "c\x1b", 0, "", 0},
    };
    // Each row gets its own view, timer and search.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCombo view;
        view.items = kItems;
        // The search takes ownership of the timer; the raw pointer stays valid as long as the
        // search lives and is used to fire it.
        auto timer = std::make_unique<ManualTimer>();
        ManualTimer* clock = timer.get();
        TFcComboListSearch search(view, std::move(timer));
        for (const char* k = c.keys; *k; ++k) {
            // '.' stands for the pause: it fires the timer instead of typing.
            if (*k == '.')
                clock->Fire();
            else
                search.KeyChar(QChar(*k));
        }
        EXPECT_EQ(view.itemIndex, c.itemIndex);
        EXPECT_EQ(search.SearchText(), c.search);
        EXPECT_EQ(view.beeps, c.beeps);
    }
}

// With EscapeDown(true) the next Escape leaves "Cherry" at 4; with false it goes back to the first
// item.
TEST(ComboListSearch, EscapeThatClosedTheListSelectsNothingNew)
{
    FakeCombo view;
    view.items = kItems;
    auto timer = std::make_unique<ManualTimer>();
    TFcComboListSearch search(view, std::move(timer));
    search.KeyChar(QChar('c'));
    search.EscapeDown(true);
    search.KeyChar(QChar(27));
    EXPECT_EQ(view.itemIndex, 4);
    search.EscapeDown(false);
    search.KeyChar(QChar(27));
    EXPECT_EQ(view.itemIndex, 0);
}

// Rows: a step past either end stays put, no current item goes to 0 in both directions, and an
// empty list gives -1.
TEST(ComboWheel, StepsStayAtTheEnds)
{
    struct Case {
        int current, count;
        bool down;
        int expected;
    } cases[] = {
        {0, 3, true, 1}, {2, 3, true, 2}, {1, 3, false, 0}, {0, 3, false, 0},
        {-1, 3, true, 0}, {-1, 3, false, 0}, {-1, 0, true, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WheelStep(c.current, c.count, c.down), c.expected)
            << c.current << " of " << c.count << (c.down ? " down" : " up");
}

// --- colour table -----------------------------------------------------------

TEST(ColorTable, EntriesFollowWhatIsShown)
{
    // By the counts: 16 standard entries, 25 system ones, and one each for default and custom;
    // custom is always last, so its entry is the count minus one.
    struct Case {
        bool hasDefault, hasSys, hasCustom;
        size_t count;
        const char* first;
        const char* last;
        int custom;
    } cases[] = {
        {true, true, true, 43, "Default", "Custom", 42},
        {false, true, true, 42, "Black", "Custom", 41},
        {true, false, true, 18, "Default", "Custom", 17},
        {true, true, false, 42, "Default", "InfoBk", -1},
        {false, false, false, 16, "Black", "White", -1},
    };
    for (const auto& c : cases) {
        TFcColorNames names;
        names.HasDefault = c.hasDefault;
        names.HasSysColors = c.hasSys;
        names.HasCustom = c.hasCustom;
        // The default and custom colours differ, so the custom entry can be checked by its colour.
        const auto entries = ColorEntries(names, 0x123456, 0x654321);
        SCOPED_TRACE(entries.size());
        ASSERT_EQ(entries.size(), c.count);
        EXPECT_EQ(entries.front().name, c.first);
        EXPECT_EQ(entries.back().name, c.last);
        EXPECT_EQ(names.EntryOfCustom(), c.custom);
        if (c.custom >= 0) {
            EXPECT_EQ(entries[static_cast<size_t>(c.custom)].color, 0x654321u);
        }
    }
}

// By the rows, standard colours keep red in the low byte (Red is 0x0000FF), and system entries
// carry 0x80000000 plus their index, ScrollBar 0 and Window 5.
TEST(ColorTable, StandardAndSystemColoursStandWhereTheNamesSay)
{
    TFcColorNames names;
    const auto entries = ColorEntries(names, clBlack, clBlack);
    const struct {
        const char* name;
        TColor color;
    } expected[] = {
        {"Maroon", 0x000080}, {"Navy", 0x800000}, {"Red", 0x0000FF}, {"Blue", 0xFF0000},
        {"Silver", 0xC0C0C0}, {"ScrollBar", 0x80000000}, {"Window", 0x80000005},
        {"3DDkShadow", 0x80000015}, {"InfoBk", 0x80000018},
    };
    for (const auto& e : expected) {
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& x) { return x.name == e.name; });
        ASSERT_NE(it, entries.end()) << e.name;
        EXPECT_EQ(it->color, e.color) << e.name;
    }
    // Black is both the default's colour and a standard one: the first wins.
    EXPECT_EQ(FindColorEntry(entries, clBlack), 0);
    EXPECT_EQ(FindColorEntry(entries, 0x123456), -1);
}

// With a default shown, standard 0 is entry 1, system 5 is 1 + 16 + 5 = 22 and custom is 42;
// renaming a hidden default reports -1.
TEST(ColorTable, RenamingTellsTheEntryThatShowsTheName)
{
    struct Case {
        bool hasDefault;
        void (*rename)(TFcColorNames&);
        int entry;
    } cases[] = {
        {true, [](TFcColorNames& n) { n.SetStdColor(0, "Schwarz"); }, 1},
        {false, [](TFcColorNames& n) { n.SetStdColor(0, "Schwarz"); }, 0},
        {true, [](TFcColorNames& n) { n.SetSysColor(5, "Fenster"); }, 22},
        {true, [](TFcColorNames& n) { n.SetCustom("Eigene"); }, 42},
        {false, [](TFcColorNames& n) { n.SetDefault("Vorgabe"); }, -1},
    };
    for (const auto& c : cases) {
        TFcColorNames names;
        names.HasDefault = c.hasDefault;
        int told = -1;
        // told starts at -1, so a rename that reports nothing reads as -1 too.
        names.Renamed = [&](int entry, const QString&) { told = entry; };
        c.rename(names);
        EXPECT_EQ(told, c.entry);
    }
}

// `to` hides the default and system entries, so only the standard and custom names come over; the
// others keep their built-in names.
TEST(ColorTable, AssignCopiesOnlyTheNamesThisTableShows)
{
    TFcColorNames from;
    from.SetStdColor(3, "Oliv");
    from.SetDefault("Vorgabe");
    from.SetSysColor(0, "Bildlauf");
    from.SetCustom("Eigene");
    TFcColorNames to;
    to.HasDefault = false;
    to.HasSysColors = false;
    to.Assign(from);
    EXPECT_EQ(to.StdColor(3), "Oliv");
    EXPECT_EQ(to.Default(), "Default");
    EXPECT_EQ(to.SysColor(0), "ScrollBar");
    EXPECT_EQ(to.Custom(), "Eigene");
}

// By the rows: eight digits keep their last six, "ff" is padded and uppercased, a non-hex or
// seven-digit value becomes "000000", and a line without '=' stays as it is.
TEST(CustomColors, FixupKeepsSixHexDigits)
{
    const QStringList fixed = FixupCustomColors(
        {"ColorA=FF0000FF", "ColorB=ff", "ColorC=ABCDEF", "ColorD=zz", "ColorE=1000000", "plain"});
    EXPECT_EQ(fixed, QStringList({"ColorA=0000FF", "ColorB=0000FF", "ColorC=ABCDEF", "ColorD=000000",
                                  "ColorE=000000", "plain"}));
}

// A null store raises EFcError with a message naming the missing component.
TEST(CustomColors, WithoutAStoreTheMessagesSaySo)
{
    try {
        LoadCustomColors(nullptr, "Colors");
        FAIL() << "nothing raised";
    } catch (const EFcError& e) {
        EXPECT_STREQ(e.what(), "Cannot load Custom Colors--No TFcRegIniFile component specified");
    }
    try {
        SaveCustomColors(nullptr, "Colors", {});
        FAIL() << "nothing raised";
    } catch (const EFcError& e) {
        EXPECT_STREQ(e.what(), "Cannot save Custom Colors--No TFcRegIniFile component specified");
    }
}

// A write and a read through a real file in a temporary directory give the normalised form back.
TEST(CustomColors, SavedColoursComeBackNormalised)
{
    QTemporaryDir dir;
    TFcRegIniFile store;
    store.SetPath(dir.filePath("colors.ini"));
    SaveCustomColors(&store, "Colors", {"ColorA=FF0000FF", "ColorB=00FF00"});
    EXPECT_EQ(LoadCustomColors(&store, "Colors"), QStringList({"ColorA=0000FF", "ColorB=00FF00"}));
}

// --- history store -----------------------------------------------------------

struct History : ::testing::Test {
    // Declared before store, so the store is destroyed before the temporary directory goes.
    QTemporaryDir dir;
    TFcRegIniFile store;
    TFcHistoryPlace place;
    History()
    {
        store.SetPath(dir.filePath("history.ini"));
        place.store = &store;
        place.section = "Find";
        place.id = "Text";
    }
    // The values in the file, as "name=value" lines.
    QStringList Stored()
    {
        // The file is updated before the section is read, and the lines are sorted, so the
        // comparison does not depend on the order the store returns them in.
        store.UpdateFile();
        QStringList lines;
        store.ReadSectionValues("Find", lines);
        lines.sort();
        return lines;
    }
};

// maxHistory 3 keeps the first three of five; the next save of one item rewrites the count and
// removes Item1 and Item2.
TEST_F(History, SavingWritesTheCountAndDeletesWhatIsPastIt)
{
    place.maxHistory = 3;
    ASSERT_TRUE(SaveHistory(place, {"a", "b", "c", "d", "e"}));
    EXPECT_EQ(Stored(), QStringList({"Text_Count=3", "Text_Item0=a", "Text_Item1=b", "Text_Item2=c"}));
    ASSERT_TRUE(SaveHistory(place, {"z"}));
    EXPECT_EQ(Stored(), QStringList({"Text_Count=1", "Text_Item0=z"}));
}

// An empty section or id makes both Load and Save return false, and the earlier "kept" entry stays
// in the file untouched.
TEST_F(History, NothingIsReadOrWrittenWithoutSectionAndId)
{
    const struct {
        const char* section;
        const char* id;
    } cases[] = {{"", "Text"}, {"Find", ""}, {"", ""}};
    SaveHistory(place, {"kept"});
    for (const auto& c : cases) {
        TFcHistoryPlace partial = place;
        partial.section = c.section;
        partial.id = c.id;
        QStringList items;
        EXPECT_FALSE(LoadHistory(partial, items, false));
        EXPECT_TRUE(items.isEmpty());
        EXPECT_FALSE(SaveHistory(partial, {"other"}));
    }
    EXPECT_EQ(Stored(), QStringList({"Text_Count=1", "Text_Item0=kept"}));
    TFcHistoryPlace nowhere = place;
    nowhere.store = nullptr;
    EXPECT_FALSE(nowhere.Usable());
}

// The file says 4 but holds an empty Item1; loading is expected to skip it.
TEST_F(History, LoadingAddsMissingEntriesOrMovesThemToTheirPlace)
{
    store.WriteInteger("Find", "Text_Count", 4);
    store.WriteString("Find", "Text_Item0", "c");
    store.WriteString("Find", "Text_Item1", "");
    store.WriteString("Find", "Text_Item2", "a");
    store.WriteString("Find", "Text_Item3", "x");
    struct Case {
        bool reload;
        QStringList before;
        QStringList after;
    } cases[] = {
        {false, {}, {"c", "a", "x"}},
        {false, {"a", "b", "c"}, {"a", "b", "c", "x"}},
        {true, {"a", "b", "c"}, {"c", "b", "a", "x"}},
    };
    // Each row starts from its own copy of before, so rows do not affect one another.
    for (auto& c : cases) {
        QStringList items = c.before;
        ASSERT_TRUE(LoadHistory(place, items, c.reload));
        EXPECT_EQ(items, c.after) << (c.reload ? "reload" : "load");
    }
}

// An existing text moves to the top, a new one is inserted there, an empty one is refused, and "A"
// and "a" count as different.
TEST_F(History, AnEnteredTextGoesToTheTopOnce)
{
    struct Case {
        QStringList before;
        const char* text;
        QStringList after;
        bool taken;
    } cases[] = {
        {{"a", "b", "c"}, "c", {"c", "a", "b"}, true},
        {{"a", "b"}, "n", {"n", "a", "b"}, true},
        {{"a", "b"}, "a", {"a", "b"}, true},
        {{"a"}, "", {"a"}, false},
        {{"a"}, "A", {"A", "a"}, true},
    };
    for (auto& c : cases) {
        QStringList items = c.before;
        EXPECT_EQ(EnterIntoHistory(items, c.text), c.taken);
        EXPECT_EQ(items, c.after) << c.text;
    }
}

// XDG_CONFIG_HOME points at the temporary directory, so the store made from the path writes under
// it; it is unset at the end.
TEST_F(History, AStoreMadeForThePathWhenNoneIsGiven)
{
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    TFcHistoryPlace byPath = place;
    byPath.store = nullptr;
    byPath.path = "\\Software\\Tarnwick\\HistoryTest";
    ASSERT_TRUE(SaveHistory(byPath, {"one", "two"}));
    QStringList items;
    ASSERT_TRUE(LoadHistory(byPath, items, false));
    EXPECT_EQ(items, QStringList({"one", "two"}));
    qunsetenv("XDG_CONFIG_HOME");
}

// --- the block of recently chosen fonts --------------------------------------

class FontList : public TFcRecentBlockList {
public:
    // The list's texts; Move and InsertCopy change it as QStringList does.
    QStringList texts;
    // -1 until Select is called.
    int selected = -1;
    QString Text(int index) const override { return texts.at(index); }
    void Move(int from, int to) override { texts.move(from, to); }
    // A copy inserted at or above from pushes the original down by one.
    void InsertCopy(int from, int to) override { texts.insert(to, texts.at(from)); }
    void Select(int index) override { selected = index; }
};

// Traced: choosing E at 4 copies it to the top; G is then at 7 and is copied above it, giving "G",
// "E" with the block ending at 1 and 0 selected.
TEST(RecentBlock, ChosenFontsGatherAtTheTopWithoutCopiesOfCopies)
{
    FontList list;
    list.texts = {"A", "B", "C", "D", "E", "F", "G", "H", "I"};
    int last = -1;
    last = AddToRecentBlock(list, 4, last);  // the fifth
    last = AddToRecentBlock(list, 7, last);  // the eighth as the list stands
    EXPECT_EQ(list.texts.mid(0, 2), QStringList({"G", "E"}));
    EXPECT_EQ(last, 1);
    EXPECT_EQ(list.selected, 0);

    // Choosing one from the block again moves it up, no new copy.
    last = AddToRecentBlock(list, 1, last);
    // The block's E moves to the top without a new copy; the size stays at 11.
    EXPECT_EQ(list.texts.mid(0, 3), QStringList({"E", "G", "A"}));
    EXPECT_EQ(last, 1);
    // Choosing the original far down finds its copy in the block.
    last = AddToRecentBlock(list, list.texts.lastIndexOf("G"), last);
    // lastIndexOf finds the original G far down; its copy at 1 moves to the top instead of a third
    // G being added.
    EXPECT_EQ(list.texts.mid(0, 3), QStringList({"G", "E", "A"}));
    EXPECT_EQ(list.texts.size(), 11);
    EXPECT_EQ(last, 1);
    // The first entry or none changes nothing.
    list.selected = 5;
    // Choosing the first entry or -1 returns the block's end as given and selects nothing.
    EXPECT_EQ(AddToRecentBlock(list, 0, last), 1);
    EXPECT_EQ(AddToRecentBlock(list, -1, last), 1);
    EXPECT_EQ(list.selected, 5);
}

// --- font families -----------------------------------------------------------

TEST(FontFamilies, TheTypeAndTheSymbolSwitchChooseTheFamilies)
{
    // Fields by 1135: name, scalable, fixed pitch, then the symbol flag Wingdings alone sets.
    const std::vector<TFcFontFamily> all = {
        {"Serif", true, false, false}, {"Mono", true, true, false}, {"Fixedsys", false, true, false},
        {"Small Fonts", false, false, false}, {"Wingdings", true, false, true}, {"alpha", true, false, false},
    };
    struct Case {
        TFcFontType type;
        bool symbols;
        QStringList listed;
    } cases[] = {
        {ftAll, true, {"alpha", "Fixedsys", "Mono", "Serif", "Small Fonts", "Wingdings"}},
        {ftAll, false, {"alpha", "Fixedsys", "Mono", "Serif", "Small Fonts"}},
        {ftTrueType, true, {"alpha", "Mono", "Serif", "Wingdings"}},
        {ftFixedPitch, true, {"Fixedsys", "Mono"}},
        {ftPrinter, false, {"alpha", "Mono", "Serif"}},
    };
    // The expected lists are sorted without regard to case, "alpha" before "Fixedsys"; leaving out
    // symbols drops Wingdings, and printer fonts are the scalable ones.
    for (const auto& c : cases) {
        QStringList listed;
        for (const TFcFontFamily& f : FilterFontFamilies(all, c.type, c.symbols))
            listed << f.name;
        EXPECT_EQ(listed, c.listed) << c.type << (c.symbols ? " with symbols" : "");
    }
}

// Scalable and fixed give TrueTypeFixed, scalable alone TrueType, fixed alone FixedPitch even for
// the printer; neither gives Device on screen and Printer on the printer.
TEST(FontFamilies, TheGlyphFollowsTheKind)
{
    struct Case {
        bool scalable, fixed;
        TFcFontDevice device;
        TFcFontGlyph glyph;
    } cases[] = {
        {true, true, fdScreen, fgTrueTypeFixed}, {true, false, fdScreen, fgTrueType},
        {false, true, fdPrinter, fgFixedPitch},  {false, false, fdScreen, fgDevice},
        {false, false, fdPrinter, fgPrinter},
    };
    for (const auto& c : cases) {
        TFcFontFamily family{"x", c.scalable, c.fixed, false};
        // The glyph is chosen from the value PitchAndFamily derives, not from the struct's fields
        // directly.
        EXPECT_EQ(FontGlyphFor(family.PitchAndFamily(), c.device), c.glyph) << c.scalable << c.fixed << c.device;
    }
}

}  // namespace
}  // namespace tw::controls
