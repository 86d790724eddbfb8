#include "controls/entry/fcnumberrules.h"

#include "platform/datetime/localetexts.h"

#include <gtest/gtest.h>

#include <vector>

namespace tw::controls {
namespace {

struct KeyCase {
    const char* text;
    int caret;
    const char* selected;
    bool integersOnly;
    char16_t key;
    bool numeric;  // IsValidNumericKey with the sign guard
};

TEST(NumericKeys, DigitsOneSignInFrontOneSeparator)
{
    const KeyCase cases[] = {
        {"12", 2, "", true, u'3', true},
        {"12", 2, "", true, u'a', false},
        {"12", 2, "", true, u'.', false},       // integers only
        {"12", 2, "", false, u'.', true},
        {"1.2", 3, "", false, u'.', false},     // a second separator
        {"1.2", 0, "1.2", false, u'.', true},   // replaces the one selected
        {"1.2", 0, "1", false, u'.', false},    // the selection holds none
        {"15", 0, "", true, u'-', true},
        {"15", 1, "", true, u'-', false},
        {"-15", 0, "", true, u'+', false},      // a sign already there
        {"-15", 0, "-15", true, u'+', true},    // unless all is selected
        {"-15", 0, "", true, u'7', false},      // nothing in front of the sign
        {"-15", 1, "", true, u'7', true},
        {"-15", 0, "", true, u'\b', false},
        {"15", 1, "", true, u'\b', true},       // control characters pass
        {"15", 2, "", true, u'\r', false},      // except Enter
    };
    for (const auto& c : cases) {
        const NumericKeyContext ctx{QString::fromUtf8(c.text), c.caret, QString::fromUtf8(c.selected),
            c.integersOnly, u'.'};
        EXPECT_EQ(IsValidNumericKey(QChar(c.key), ctx, true), c.numeric)
            << c.text << " caret " << c.caret << " key " << char(c.key);
    }
}

TEST(NumericKeys, SpinEditRefusesTypingUnlessKeyEditAllowed)
{
    const NumericKeyContext ctx{QStringLiteral("-15"), 0, QString(), true, u'.'};
    // Without key editing only non-printing keys other than Backspace pass.
    EXPECT_FALSE(IsValidSpinKey(u'7', ctx, false));
    EXPECT_FALSE(IsValidSpinKey(u'\b', ctx, false));
    EXPECT_TRUE(IsValidSpinKey(QChar(27), ctx, false));
    // With it, the spin edit has no guard in front of the sign.
    EXPECT_TRUE(IsValidSpinKey(u'7', ctx, true));
    EXPECT_FALSE(IsValidSpinKey(u'x', ctx, true));
}

TEST(NumericText, EvaluatesWhateverTheTextHolds)
{
    struct Case {
        const char* text;
        QChar separator;
        double value;
        bool failed;
    };
    const Case cases[] = {
        {"", u'.', 0, false},
        {"(1,234)", u'.', -1234, false},
        {"12-", u'.', -12, false},
        {"$1,234.50", u'.', 1234.5, false},
        {"abc", u'.', 0, false},     // nothing left: 0 without a beep
        {"1.2.3", u'.', 0, true},    // no number: beeps
        {"-0", u'.', 0, false},
    };
    for (const auto& c : cases) {
        const EvaluatedNumber n = EvaluateNumericText(QString::fromUtf8(c.text), c.separator);
        EXPECT_DOUBLE_EQ(n.value, c.value) << c.text;
        EXPECT_EQ(n.failed, c.failed) << c.text;
    }
    EXPECT_EQ(CleanUpNumericText(QStringLiteral("(1,234.5)-x"), u'.'), QStringLiteral("1234.5-"));
}

TEST(NumericText, ComparesWithTheLocalesSeparator)
{
    // The conversion reads the pinned locale's separator.
    tw::locale::PinLocale("de_DE");
    EXPECT_DOUBLE_EQ(EvaluateNumericText(QStringLiteral("(1.234,5)"), u',').value, -1234.5);
    tw::locale::PinLocale("en_US");
}

TEST(Ranges, ClampOnlyWhenMinAndMaxDifferOrChecked)
{
    struct Case {
        double value, min, max;
        bool check;
        double expected;
    };
    const Case cases[] = {
        {250, 0, 100, false, 100},
        {-5, 0, 100, false, 0},
        {50, 0, 100, false, 50},
        {250, 0, 0, false, 250},  // the defaults impose no range
        {250, 0, 0, true, 0},
        {-7, 3, 3, true, 3},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ClampToRange(c.value, c.min, c.max, c.check), c.expected) << c.value;
}

struct SpinnerLog {
    std::vector<int> asked;
    int changes = 0;
    bool allow = true;
    void Attach(TFcSpinnerRange& r)
    {
        r.CanChange = [this](int v) {
            asked.push_back(v);
            return allow;
        };
        r.Changed = [this] { ++changes; };
    }
};

TEST(SpinnerRange, StepsStopAtTheEnds)
{
    TFcSpinnerRange r;
    SpinnerLog log;
    log.Attach(r);
    r.IncValue(60);
    r.IncValue(60);
    EXPECT_EQ(r.Value(), 100);
    r.IncValue(1);  // already at Max: nothing to ask
    EXPECT_EQ(log.asked, (std::vector<int>{60, 100}));
    EXPECT_EQ(log.changes, 2);
    r.DecValue(500);
    EXPECT_EQ(r.Value(), 0);
}

TEST(SpinnerRange, VetoKeepsTheValue)
{
    TFcSpinnerRange r;
    SpinnerLog log;
    log.Attach(r);
    log.allow = false;
    r.IncValue(5);
    EXPECT_EQ(r.Value(), 0);
    EXPECT_EQ(log.asked, std::vector<int>{5});
    EXPECT_EQ(log.changes, 0);
}

TEST(SpinnerRange, MovingAnEndClampsAtOnce)
{
    TFcSpinnerRange r;
    r.SetValue(80);
    SpinnerLog log;
    log.Attach(r);
    r.SetMax(50);
    EXPECT_EQ(r.Value(), 50);
    EXPECT_EQ(log.asked, std::vector<int>{50});
    EXPECT_EQ(log.changes, 1);
    r.SetMin(70);  // drags Max along; Min = Max is no range
    EXPECT_EQ(r.Max(), 70);
    EXPECT_EQ(r.Value(), 50);
    r.SetCheckRange(true);
    EXPECT_EQ(r.Value(), 70);
    EXPECT_EQ(log.changes, 2);
}

}  // namespace
}  // namespace tw::controls
