// The caret rests after a quiet spell: the edits holding the keyboard stop
// their blink timers (nothing wakes the program to draw the caret again) and
// start them again at the user's next key or click.
#include "widgets/caretrest.h"

#include "../controls/testapplication.h"
#include "widgettimers.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace tw::widgets {
namespace {

using tw::widgets::testing::TimersIn;

class CaretRestTest : public ::testing::Test {
protected:
    CaretRestTest()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(memo);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    controls::testing::ApplicationInUse app;
    QWidget window;
    QLineEdit* edit = new QLineEdit;
    QPlainTextEdit* memo = new QPlainTextEdit;
    CaretRest rest;
};

TEST_F(CaretRestTest, CaretStopsBlinkingWhenQuietAndBlinksAgainAtAKeyOrClick)
{
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    ASSERT_TRUE(edit->hasFocus());
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    ASSERT_GT(flashTime, 0);
    EXPECT_GT(TimersIn(*edit), 0);  // blinking
    EXPECT_TRUE(rest.Countdown().isActive());
    EXPECT_EQ(rest.Countdown().interval(), CaretRest::kBlinkSeconds * 1000);

    rest.Rest();  // the countdown ran out
    EXPECT_TRUE(rest.Resting());
    EXPECT_EQ(TimersIn(*edit), 0);

    // The next key blinks again, and is typed as always.
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_FALSE(rest.Resting());
    EXPECT_EQ(edit->text(), QStringLiteral("a"));
    EXPECT_GT(TimersIn(*edit), 0);
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), flashTime);
    EXPECT_TRUE(rest.Countdown().isActive());

    // So does a click into another field after the next rest.
    rest.Rest();
    EXPECT_EQ(TimersIn(*edit), 0);
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, memo->viewport()->rect().center());
    ASSERT_TRUE(memo->hasFocus());
    EXPECT_FALSE(rest.Resting());
    EXPECT_GT(TimersIn(*memo), 0);
    rest.Rest();
    EXPECT_EQ(TimersIn(*memo), 0);
    QTest::keyClick(memo, Qt::Key_B);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("b"));
    EXPECT_GT(TimersIn(*memo), 0);
}

// With the keyboard in a control that shows no caret there is nothing to
// blink: the caret rests at once and no countdown is left to wake a program
// left alone there. A field that takes the keys after it, even without a key
// or click of its own (a dialog opened by a button), blinks again.
TEST_F(CaretRestTest, AControlWithoutACaretRestsAtOnceAndAFieldAfterItBlinks)
{
    auto* button = new QPushButton(QStringLiteral("Open"));
    window.layout()->addWidget(button);
    button->show();
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_TRUE(rest.Countdown().isActive());

    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(button->hasFocus());
    EXPECT_FALSE(rest.Countdown().isActive()) << "a countdown would wake the program in ten seconds";
    EXPECT_TRUE(rest.Resting());

    memo->setFocus();  // as a window the button opened puts the keys in its field
    ASSERT_TRUE(memo->hasFocus());
    EXPECT_FALSE(rest.Resting());
    EXPECT_GT(TimersIn(*memo), 0);
    EXPECT_TRUE(rest.Countdown().isActive());
}

}  // namespace
}  // namespace tw::widgets
