#include "entryfixture.h"

#include "controls/entry/fcnumericedit.h"

#include <QClipboard>

#include <gtest/gtest.h>

namespace tw::controls::testing {
namespace {

struct NumericEdit : EntryFixture {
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
        edit->SetIntegersOnly(c.integersOnly);
        edit->setText(QString::fromUtf8(c.start));
        edit->setCursorPosition(c.caret);
        beeps = 0;
        Type(edit, QString::fromUtf8(c.keys));
        EXPECT_EQ(edit->text().toStdString(), c.text);
        EXPECT_EQ(beeps, c.beeps);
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
    edit->setText(QStringLiteral("(1,234)"));
    EXPECT_DOUBLE_EQ(edit->Value(), -1234);
    EXPECT_EQ(beeps, 0);
    edit->SetIntegersOnly(false);
    edit->setText(QStringLiteral("1.2.3"));
    EXPECT_DOUBLE_EQ(edit->Value(), 0);
    EXPECT_EQ(beeps, 1);
    edit->setText(QString());
    EXPECT_DOUBLE_EQ(edit->Value(), 0);
    EXPECT_EQ(edit->text(), QStringLiteral("0"));  // the formatted Min
    edit->SetAllowBlank(true);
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
    EXPECT_EQ(edit->text(), QStringLiteral("(1,235)"));
    edit->SetDisplayFormat(QStringLiteral("0.00"));
    EXPECT_EQ(edit->text(), QStringLiteral("-1235.00"));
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
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("345"));
}

}  // namespace
}  // namespace tw::controls::testing
