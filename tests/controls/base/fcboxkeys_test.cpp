// The keys around a box: a box that comes up while the user types takes none
// of the keys typed on as its answer, a key after its guard answers it, and
// once it closes the keys are back where the user sent them.

#include "../testapplication.h"

#include "controls/base/fcboxkeys.h"
#include "support/typedonbox.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace tw::controls {
namespace {

using testing::ApplicationInUse;

// Two fields in a shown, active window.
struct BoxKeys : ApplicationInUse, ::testing::Test {
    QWidget window;
    QLineEdit* first = new QLineEdit(&window);
    QLineEdit* second = new QLineEdit(&window);

    BoxKeys()
    {
        DropHeldRepeatsAsWindowsOpen();
        auto* layout = new QVBoxLayout(&window);
        first->setObjectName(QStringLiteral("first"));
        second->setObjectName(QStringLiteral("second"));
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << "waited for the window to be active";
        first->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }, 5000)) << "waited for the first field";
    }

    // The window under the box is active again, as the desktop makes it,
    // with the keys in field.
    static bool KeysBackIn(QWidget* field)
    {
        return QTest::qWaitFor([field] { return QApplication::focusWidget() == field; }, 5000);
    }

    static void Type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
    }
};

// The boxes a window may show, each run through the helper
// (tests/scripts/boxes.sh keeps every box of the program on it): its stock
// box, a box made by hand, and a dialog run as a box.
struct BoxKind {
    const char* name;
    std::function<bool(QWidget* parent)> show;  // true: the box was answered with its default button
};

const BoxKind kBoxes[] = {
    {"the stock question",
     [](QWidget* parent) {
         return ShowBox(parent, QMessageBox::Question, QStringLiteral("Tarnwick"), QStringLiteral("Keep it?"),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
             == QMessageBox::Yes;
     }},
    {"a box made by hand",
     [](QWidget* parent) {
         QMessageBox box(QMessageBox::Warning, QStringLiteral("Tarnwick"), QStringLiteral("Saved elsewhere."),
                         QMessageBox::NoButton, parent);
         QPushButton* mine = box.addButton(QStringLiteral("Keep mine"), QMessageBox::YesRole);
         box.addButton(QStringLiteral("Keep theirs"), QMessageBox::NoRole);
         box.setDefaultButton(mine);
         AskInBox(box);
         return box.clickedButton() == mine;
     }},
    {"a dialog run as a box",
     [](QWidget* parent) {
         QDialog dialog(parent);
         auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
         ok->setDefault(true);
         QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
         return AskInBox(dialog) == QDialog::Accepted;
     }},
};

// A box that comes up between two keys (another desk's change on the poll,
// a timer): the letters, blanks and Return typed on go nowhere, a key after
// the box's guard answers it, and the field the user typed in has the keys
// again with what was typed before the box.
TEST_F(BoxKeys, KeysTypedOnIntoABoxThatCameUpBetweenTwoKeysAnswerNothing)
{
    for (const BoxKind& kind : kBoxes) {
        SCOPED_TRACE(kind.name);
        first->clear();
        first->setFocus();
        Type("ab");
        bool kept = false;
        // The box comes from the event loop as the user types on.
        QTimer::singleShot(0, &window, [&] { kept = kind.show(&window); });
        tw::testing::TypedOnIntoBox typed(kind.name, {Qt::Key_C, Qt::Key_Space, Qt::Key_Return, Qt::Key_D},
                                          Qt::Key_Return);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return typed.BoxCameUp && !QApplication::activeModalWidget(); }, 20000))
            << "waited for the box to come and go";
        EXPECT_FALSE(typed.ClosedByTypedOn) << "a key typed on answered the box";
        EXPECT_TRUE(typed.Answered) << "a key after the guard did not answer the box";
        EXPECT_TRUE(kept) << "Return after the guard chose the default button";
        EXPECT_EQ(first->text(), QStringLiteral("ab")) << "a key typed on landed in the field";
        ASSERT_TRUE(KeysBackIn(first)) << "the keys did not go back to the field";
        Type("e");
        EXPECT_EQ(first->text(), QStringLiteral("abe"));
        EXPECT_TRUE(second->text().isEmpty());
    }
}

// A box that comes up as the user tabs on from a field (a check as it is
// left): the keys typed on answer nothing and, once it is answered, they go
// to the field the user tabbed to, not back to the one left.
TEST_F(BoxKeys, ABoxAsTheUserTabsOnLeavesTheKeysInTheNextField)
{
    struct LeaveWatch : QObject {
        std::function<void()> left;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::FocusOut && left
                && static_cast<QFocusEvent*>(event)->reason() == Qt::TabFocusReason)
                std::exchange(left, nullptr)();
            return false;
        }
    } watch;
    first->installEventFilter(&watch);
    for (const BoxKind& kind : kBoxes) {
        SCOPED_TRACE(kind.name);
        first->setFocus();
        second->clear();
        watch.left = [&] { kind.show(&window); };
        tw::testing::TypedOnIntoBox typed(kind.name, {Qt::Key_Space, Qt::Key_Return}, Qt::Key_Escape);
        QTest::keyClick(first, Qt::Key_Tab);
        EXPECT_TRUE(typed.BoxCameUp);
        EXPECT_FALSE(typed.ClosedByTypedOn) << "a key typed on answered the box";
        EXPECT_TRUE(typed.Answered) << "Escape after the guard did not answer the box";
        ASSERT_TRUE(KeysBackIn(second)) << "the keys are not in the field tabbed to";
        Type("x");
        EXPECT_EQ(second->text(), QStringLiteral("x"));
    }
    first->removeEventFilter(&watch);
}

// A box that comes up while the keyboard rests (after a click, or a key
// pressed long before) has nothing typed on into it: its first key answers it.
TEST_F(BoxKeys, ABoxThatCameUpWhileTheKeyboardRestedTakesTheFirstKey)
{
    Type("a");
    QElapsedTimer sinceTyped;
    sinceTyped.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sinceTyped.elapsed() > kTypingBeforeBoxMs; }, 5000))
        << "waited for the keyboard to rest";
    tw::testing::TypedOnIntoBox typed("the question at rest", {Qt::Key_Return}, Qt::Key_unknown);
    const bool kept = kBoxes[0].show(&window);
    EXPECT_TRUE(typed.ClosedByTypedOn) << "the first key did not answer a box that came up at rest";
    EXPECT_TRUE(kept);
    EXPECT_TRUE(KeysBackIn(first)) << "the keys did not go back to the field";
}

// A refusal said on the status bar as the user pressed Return: the keys
// already on their way behind it are dropped, and nothing else the program
// has waiting runs inside the refusal (the poll's timer, a write a click or
// a deferred call sets off): run there, it read or wrote the tables in the
// middle of the handler that refused, and a failing write it met refused again
// inside itself.
TEST_F(BoxKeys, KeysTypedMeanwhileAreDroppedWithoutRunningWhatWaits)
{
    first->clear();
    second->clear();
    int ranInside = 0, ranAfter = 0;
    bool refusing = false;
    const auto waiting = [&] { ++(refusing ? ranInside : ranAfter); };
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, &window, waiting);
    QObject::connect(first, &QLineEdit::returnPressed, &window, [&] {
        // A key typed on behind the Return, and work that waits for the event loop.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(second, new QKeyEvent(type, Qt::Key_X, Qt::NoModifier, "x"));
        QTimer::singleShot(0, &window, waiting);
        poll.start();
        refusing = true;
        DropKeysTypedMeanwhile();
        refusing = false;
    });
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(ranInside, 0) << "work that waited ran inside the refusal";
    ASSERT_TRUE(QTest::qWaitFor([&] { return ranAfter >= 2; }, 5000))
        << "waited for the waiting work to run after the refusal";
    EXPECT_TRUE(second->text().isEmpty()) << "a key typed on behind the refusal landed";
    // A key typed once the refusal was said goes where it is sent.
    second->setFocus();
    Type("y");
    EXPECT_EQ(second->text(), QStringLiteral("y"));
}

}  // namespace
}  // namespace tw::controls
