/*
 * Drives a focused TFcNumericEdit on the fixture's host through typed keys, Enter, focus loss,
 * clipboard shortcuts and every entry in kPasteWays, then checks the text, the fixture's beep
 * count, Value() and the status-bar pane. Each case builds a fresh edit with MakeFocused, sets its
 * properties, feeds input and usually calls LeaveEdit, because the expected text is the one left
 * after the edit clamps and reformats on losing focus. A PinLocale call changes the separator and
 * grouping for every edit that follows it, so expected strings depend on the last locale pinned.
 */
#include "entryfixture.h"

#include "../edits/pasteways.h"

#include "controls/entry/fcnumericedit.h"
#include "controls/status/fcstatusbar.h"

#include <QClipboard>

#include <gtest/gtest.h>

namespace tw::controls::testing {
namespace {

struct NumericEdit : EntryFixture {
    // Puts the caret after the given text, so typed keys append unless a case moves the caret
    // itself.
    TFcNumericEdit* MakeFocused(const QString& text)
    {
        ShowHost();
        auto* edit = Make<TFcNumericEdit>(80, 21);
        FocusOn(edit);
        edit->setText(text);
        edit->setCursorPosition(static_cast<int>(text.size()));
        return edit;
    }
    void LeaveEdit()
    {
        // Each call adds one more line edit to the host; focus moving to it is what triggers the
        // numeric edit's clamping and formatting.
        auto* other = new QLineEdit(&host);
        other->show();
        FocusOn(other);
    }
};

TEST_F(NumericEdit, TypingKeepsOnlyWhatMakesANumber)
{
    struct Case {
        const char* start;
        int caret;
        bool integersOnly;
        const char* keys;
        const char* text;
        int beeps;
    };
    // Trace of the first case: with integers only, "12a3" keeps 1, 2 and 3 and refuses the 'a'
    // with one beep, giving "123".
    const Case cases[] = {
        {"", 0, true, "12a3", "123", 1},
        {"", 0, true, "1.5", "15", 1},        // integers only
        {"", 0, false, "1.5.2", "1.52", 1},   // one separator
        {"15", 0, true, "-", "-15", 0},
        {"15", 1, true, "-", "15", 1},
        {"-15", 0, true, "9", "-15", 1},      // nothing in front of the sign
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " + " + c.keys);
        auto* edit = MakeFocused(QString());
        // The rule is set before the start text and caret, so it is already in force when the
        // first key arrives.
        edit->SetIntegersOnly(c.integersOnly);
        edit->setText(QString::fromUtf8(c.start));
        edit->setCursorPosition(c.caret);
        // Reset after setup so the count holds only the refusals of this case's keys.
        beeps = 0;
        Type(edit, QString::fromUtf8(c.keys));
        EXPECT_EQ(edit->text().toStdString(), c.text);
        EXPECT_EQ(beeps, c.beeps);
        // Deleted so the next case's fresh edit is the only numeric edit taking focus.
        delete edit;
    }
}

TEST_F(NumericEdit, EnterBeepsUnlessItTabs)
{
    auto* edit = MakeFocused(QStringLiteral("12"));
    bool returned = false;
    QObject::connect(edit, &QLineEdit::returnPressed, [&] { returned = true; });
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(returned);
    // Enter needs a second focusable widget to tab to; the beep count staying at 1 shows a tabbing
    // Enter is not refused.
    auto* next = new QLineEdit(&host);
    next->show();
    edit->SetTabOnEnter(true);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(edit->hasFocus());
}

TEST_F(NumericEdit, LeavingClampsAndFormats)
{
    struct Case {
        double min, max;
        bool checkRange;
        const char* typed;
        const char* shown;
    };
    // With Min = Max = 0 and no check, 12345 is not clamped but is shown with grouping as
    // "12,345"; with the check on, 250 falls to 0.
    const Case cases[] = {
        {0, 100, false, "250", "100"},
        {0, 100, false, "-5", "0"},
        {0, 0, false, "12345", "12,345"},
        {0, 0, true, "250", "0"},
        {5, 10, false, "", "5"},       // an empty text is the formatted Min
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* edit = MakeFocused(QString());
        edit->SetMin(c.min);
        edit->SetMax(c.max);
        edit->SetCheckRange(c.checkRange);
        edit->setText(QString::fromUtf8(c.typed));
        LeaveEdit();
        EXPECT_EQ(edit->text().toStdString(), c.shown);
        delete edit;
    }
}

TEST_F(NumericEdit, ValueReadsWhateverTheTextHolds)
{
    auto* edit = MakeFocused(QString());
    // A parenthesised, grouped text reads as -1234 without a beep; the integers-only rule is
    // switched off before the "1.2.3" text, which then reads 0 with one beep.
    edit->setText(QStringLiteral("(1,234)"));
    EXPECT_DOUBLE_EQ(edit->Value(), -1234);
    EXPECT_EQ(beeps, 0);
    edit->SetIntegersOnly(false);
    edit->setText(QStringLiteral("1.2.3"));
    EXPECT_DOUBLE_EQ(edit->Value(), 0);
    EXPECT_EQ(beeps, 1);
    edit->setText(QString());
    EXPECT_DOUBLE_EQ(edit->Value(), 0);
    // By the time Value() has been read, an empty text shows the formatted Min.
    EXPECT_EQ(edit->text(), QStringLiteral("0"));  // the formatted Min
    edit->SetAllowBlank(true);
    // With blanks allowed, an empty text reads as BlankValue instead of Min.
    edit->SetBlankValue(-1);
    edit->setText(QString());
    EXPECT_DOUBLE_EQ(edit->Value(), -1);
    LeaveEdit();
    EXPECT_EQ(edit->text(), QString());  // a blank survives leaving
}

TEST_F(NumericEdit, SetValueFormatsWithoutClamping)
{
    auto* edit = MakeFocused(QString());
    edit->SetMin(0);
    edit->SetMax(100);
    edit->SetValue(-1234.5);
    // No clamping to 0..100: -1234.5 is rounded to a whole number and shown negative in
    // parentheses with grouping.
    EXPECT_EQ(edit->text(), QStringLiteral("(1,235)"));
    edit->SetDisplayFormat(QStringLiteral("0.00"));
    // The new format is applied to the value read back from the shown "(1,235)", so it is 1235,
    // not 1234.5.
    EXPECT_EQ(edit->text(), QStringLiteral("-1235.00"));
    // The German locale stays pinned after this test; the later edit here is formatted with '.'
    // grouping and ',' as separator.
    tw::locale::PinLocale("de_DE");
    auto* german = Make<TFcNumericEdit>();
    german->SetValue(-1234.5);
    EXPECT_EQ(german->text(), QStringLiteral("(1.235)"));
    german->SetDisplayFormat(QStringLiteral("#,##0.0"));
    EXPECT_EQ(german->text(), QStringLiteral("-1.235,0"));  // read back from "(1.235)"
    german->setText(QStringLiteral("1.234,5"));
    EXPECT_DOUBLE_EQ(german->Value(), 1234.5);
}

TEST_F(NumericEdit, ReadOnlyRefusesPasteAndCut)
{
    auto* edit = MakeFocused(QStringLiteral("12"));
    QApplication::clipboard()->setText(QStringLiteral("345"));
    edit->setReadOnly(true);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    edit->setReadOnly(false);
    // The whole text is still selected from before, so the paste replaces "12" with "345".
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("345"));
}

// A pasted or dropped number goes in as its keys would, in the desk's own
// form, or is refused whole and said on the status bar. Before, each way
// went round the key rule: "12abc" was kept and read as 12, "1e3" as 13,
// and "1.5" on a decimal-comma desk as 15.
TEST_F(NumericEdit, APastedNumberIsTakenAsTypedOrRefusedInWords)
{
    ShowHost();
    auto* bar = new TFcStatusBar(&host);
    bar->AddPane(400);
    struct Case {
        const char* locale;
        bool integersOnly;
        const char* start;  // the caret at its end
        const char* pasted;
        const char* shown;  // the edit's text after the paste
        double value;       // read after leaving
    };
    const Case cases[] = {
        {"en_US", false, "", "1.5", "1.5", 1.5},
        {"en_US", false, "", "1,5", "1.5", 1.5},
        {"en_US", true, "", " 42 ", "42", 42},
        {"en_US", false, "", "1,234.5", "1234.5", 1234.5},
        {"en_US", true, "", "(12)", "-12", -12},      // a negative as the edit shows it
        {"en_US", true, "7", "12abc", "7", 7},
        {"en_US", true, "7", "1e3", "7", 7},
        {"en_US", true, "7", "1.5", "7", 7},          // whole numbers only
        {"en_US", false, "1.5", "2.5", "1.5", 1.5},   // a second separator
        {"en_US", true, "7", "-2", "7", 7},           // a sign after a digit
        {"de_DE", false, "", "1,5", "1,5", 1.5},
        {"de_DE", false, "", "1.5", "1,5", 1.5},
        {"de_DE", false, "", "1.234,5", "1234,5", 1234.5},
        {"de_DE", true, "7", "12abc", "7", 7},
    };
    // Every case runs once per paste way, each with a freshly pinned locale and a new edit.
    for (const PasteWay& way : kPasteWays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.name) + " " + c.locale + " \"" + c.pasted + "\" after \"" + c.start + "\"");
            tw::locale::PinLocale(c.locale);
            auto* edit = MakeFocused(QString());
            edit->SetIntegersOnly(c.integersOnly);
            edit->SetDisplayFormat(QStringLiteral("0.##"));
            edit->setText(QString::fromUtf8(c.start));
            edit->setCursorPosition(static_cast<int>(edit->text().size()));
            // Cleared so the prefix check below sees only what this paste wrote.
            bar->SetPanelText(0, QString());
            beeps = 0;
            way.bring(edit, QString::fromUtf8(c.pasted));
            EXPECT_EQ(edit->text().toStdString(), c.shown);
            // A case counts as refused exactly when its expected text equals its start text, so an
            // accepted paste must always change the text.
            const bool refused = QString::fromUtf8(c.shown) == QString::fromUtf8(c.start);
            EXPECT_EQ(beeps, refused ? 1 : 0);
            EXPECT_EQ(bar->PanelText(0).startsWith(QStringLiteral("Not pasted: ")), refused)
                << bar->PanelText(0).toStdString();
            LeaveEdit();
            // Read after leaving, so the value is taken from the text as clamped and formatted.
            EXPECT_DOUBLE_EQ(edit->Value(), c.value);
            delete edit;
        }
    }
}

}  // namespace
}  // namespace tw::controls::testing
