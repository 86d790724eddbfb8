// The custom repeat period and repeat mode dialogs: their presets, the code
// an OK makes, a Cancel that keeps the last one, and a choice that stays.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>

#include "controls/buttons/fcbitbtn.h"
#include "controls/choices/fcglyphbutton.h"
#include "platform/hint/hint.h"
#include "schedule/repeat/repeatdates.h"
#include "support/recordinguserinterface.h"
#include "tasks/repeat/repeatdialogs.h"

using namespace tw;
using namespace tw::tasks;

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "tw_repeatdialogs_test";
    static char* argv[] = {name, nullptr};
    static auto* application = new QApplication(argc, argv);
    return *application;
}

// Counts the hourglasses held, and the most held at once.
class HourglassCount : public data::RecordingUserInterface {
public:
    void SetBusyCursor(bool busy) override
    {
        held += busy ? 1 : -1;
        most = std::max(most, held);
    }
    int held = 0;
    int most = 0;
};

template <class Dialog>
void WhileShown(Dialog& dialog, const std::function<void()>& inside, const std::function<void()>& open)
{
    QTimer::singleShot(0, [&] { inside(); });
    open();
    EXPECT_FALSE(dialog.isVisible());
}

// The hourglass shows while the presets are filled in and is gone before
// the user is asked.
TEST(CustomRepeat, PresetsOkAndCancel)
{
    App();
    HourglassCount hourglass;
    TCustomRepeat dialog(hourglass);
    EXPECT_EQ(dialog.windowTitle(), "Setup custom repeat period");
    auto* count = dialog.findChild<QSpinBox*>("UpDown1");
    WhileShown(
        dialog,
        [&] {
            EXPECT_EQ(hourglass.held, 0);
            EXPECT_EQ(hourglass.most, 1);
            EXPECT_EQ(count->value(), 2);
            EXPECT_TRUE(dialog.findChild<controls::TFcRadioButton*>("PeriodWeeks")->Checked());
            count->setValue(3);
            dialog.findChild<controls::TFcRadioButton*>("PeriodMonths")->SetChecked(true);
            dialog.findChild<controls::TFcBitBtn*>("Ok")->Click();
        },
        [&] { dialog.Open(0, 0); });
    EXPECT_EQ(dialog.ResultCode, schedule::CustomRepeatCode(3, schedule::kCustomMonths));

    WhileShown(
        dialog,
        [&] {
            EXPECT_EQ(count->value(), 5);
            EXPECT_TRUE(dialog.findChild<controls::TFcRadioButton*>("PeriodDays")->Checked());
            count->setValue(9);
            dialog.findChild<controls::TFcBitBtn*>("Cancel")->Click();
        },
        [&] { dialog.Open(schedule::CustomRepeatCode(5, schedule::kCustomDays), 0); });
    EXPECT_EQ(dialog.ResultCode, schedule::CustomRepeatCode(3, schedule::kCustomMonths));
}

// Enter in the count answers OK (the default button) and Escape answers
// Cancel, whose handler keeps the last code; the focus stays in the count.
TEST(CustomRepeat, EnterIsOkAndEscapeIsCancel)
{
    App();
    HourglassCount hourglass;
    TCustomRepeat dialog(hourglass);
    auto* count = dialog.findChild<QSpinBox*>("UpDown1");
    int cancelClicks = 0;
    QObject::connect(dialog.findChild<controls::TFcBitBtn*>("Cancel"), &controls::TFcControl::clicked,
                     [&] { ++cancelClicks; });
    const auto press = [&](Qt::Key key, int value) {
        WhileShown(
            dialog,
            [&] {
                count->setFocus();
                count->setValue(value);
                QTest::keyClick(count, key);
            },
            [&] { dialog.Open(schedule::CustomRepeatCode(5, schedule::kCustomDays), 0); });
    };
    press(Qt::Key_Return, 4);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ResultCode, schedule::CustomRepeatCode(4, schedule::kCustomDays));
    press(Qt::Key_Escape, 8);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(cancelClicks, 1);
    EXPECT_EQ(dialog.ResultCode, schedule::CustomRepeatCode(4, schedule::kCustomDays));
}

// The count typed a key at a time over the one shown, then Return or OK at
// once: a count out of 2 to 999 is said at the caret and stays typed with
// the keys, the dialog open, and the count typed on at once is the one
// taken. "1" was put back to the count shown before and a fourth digit was
// dropped, each without a word.
TEST(CustomRepeat, ACountTypedOutOfItsRangeIsSaidAndTheOneTypedOnIsTaken)
{
    App();
    const QString range = QStringLiteral("This field takes a whole number from 2 to 999");
    const struct {
        const char* name;
        const char* typed;
        bool clickOk;  // else Return
        QString shown;
        QString said;  // empty: nothing refused
        const char* typedOn;
        int count;
    } cases[] = {
        {"in range", "7", false, "7", "", "", 7},
        {"below the range, Return", "1", false, "1", "'1' cannot be taken: this field takes a whole number from 2 to 999",
         "12", 12},
        {"below the range, OK clicked", "1", true, "1",
         "'1' cannot be taken: this field takes a whole number from 2 to 999", "9", 9},
        {"nothing, Return", "", false, "", range, "3", 3},
        {"a fourth digit", "1000", false, "100", range, "", 100},
    };
    HourglassCount hourglass;
    TCustomRepeat dialog(hourglass);
    auto* count = dialog.findChild<QSpinBox*>("UpDown1");
    auto* ok = dialog.findChild<controls::TFcBitBtn*>("Ok");
    const auto type = [](const char* keys) {
        for (const char* key = keys; *key; ++key)
            QTest::keyClick(QApplication::focusWidget(), *key);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool stayed = false;
        QString shown, said;
        WhileShown(
            dialog,
            [&] {
                dialog.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog)) << "the dialog made active";
                QTest::mouseClick(count, Qt::LeftButton, {}, QPoint(4, count->height() / 2));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
                hint::HideHint();
                type(c.typed);
                said = hint::HintText();  // a key refused as it came
                if (c.clickOk)
                    QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
                else
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                stayed = dialog.isVisible();
                shown = count->text();
                if (said.isEmpty())
                    said = hint::HintText();
                if (stayed) {
                    type(c.typedOn);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                }
                if (dialog.isVisible())
                    dialog.findChild<controls::TFcBitBtn*>("Cancel")->Click();
            },
            [&] { dialog.Open(schedule::CustomRepeatCode(5, schedule::kCustomDays), 0); });
        EXPECT_EQ(stayed, !std::string(c.typedOn).empty()) << "the dialog stays open on a refused count";
        EXPECT_EQ(shown.toStdString(), c.shown.toStdString());
        EXPECT_EQ(said.toStdString(), c.said.toStdString());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.ResultCode, schedule::CustomRepeatCode(c.count, schedule::kCustomDays))
            << "count " << (dialog.ResultCode >> 4);
    }
}

// A count pasted into the up-down meets the rules its keys meet (the spin
// box's own validator): one its range takes goes in as typed, blanks and a
// line break around it dropped; one it refuses is refused whole and its
// range said at the caret, the count kept as it was.
TEST(CustomRepeat, APastedCountIsTakenAsTypedOrRefusedInWords)
{
    App();
    const struct {
        const char* pasted;
        const char* shown;
        const char* said;  // empty: taken
        int count;
    } cases[] = {
        {" 7\n", "7", "", 7},
        {"12abc", "5", "This field takes a whole number from 2 to 999", 5},
        {"1000", "5", "This field takes a whole number from 2 to 999", 5},
    };
    HourglassCount hourglass;
    TCustomRepeat dialog(hourglass);
    auto* count = dialog.findChild<QSpinBox*>("UpDown1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        QString shown, said;
        WhileShown(
            dialog,
            [&] {
                dialog.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog)) << "the dialog made active";
                QTest::mouseClick(count, Qt::LeftButton, {}, QPoint(4, count->height() / 2));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
                hint::HideHint();
                QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
                shown = count->text();
                said = hint::HintText();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                if (dialog.isVisible())
                    dialog.findChild<controls::TFcBitBtn*>("Cancel")->Click();
            },
            [&] { dialog.Open(schedule::CustomRepeatCode(5, schedule::kCustomDays), 0); });
        EXPECT_EQ(shown.toStdString(), c.shown);
        EXPECT_EQ(said.toStdString(), c.said);
        EXPECT_EQ(dialog.ResultCode, schedule::CustomRepeatCode(c.count, schedule::kCustomDays));
    }
}

// F1 from the dialog opens its help page, as its Help button does.
TEST(RepeatMode, F1OpensTheHelpPage)
{
    App();
    TRepeatTask dialog;
    const char* help = nullptr;
    dialog.OpenHelp = [&](const char* page) { help = page; };
    WhileShown(
        dialog,
        [&] {
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog)) << "the dialog made active";
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && focus->window() == &dialog ? focus : &dialog, Qt::Key_F1);
            dialog.findChild<controls::TFcBitBtn*>("Ok")->Click();
        },
        [&] { dialog.AskRepeatMode(); });
    EXPECT_STREQ(help, "Creating_repeating_tasks.htm");
}

TEST(RepeatMode, TheChoiceStaysBetweenShowings)
{
    App();
    TRepeatTask dialog;
    const char* help = nullptr;
    dialog.OpenHelp = [&](const char* page) { help = page; };
    EXPECT_TRUE(dialog.Reoccurring);
    WhileShown(
        dialog,
        [&] {
            dialog.findChild<controls::TFcRadioButton*>("Repeated")->SetChecked(true);
            dialog.findChild<controls::TFcBitBtn*>("Help")->Click();
            dialog.findChild<controls::TFcBitBtn*>("Ok")->Click();
        },
        [&] { dialog.AskRepeatMode(); });
    EXPECT_FALSE(dialog.Reoccurring);
    EXPECT_STREQ(help, "Creating_repeating_tasks.htm");
    WhileShown(
        dialog,
        [&] {
            EXPECT_TRUE(dialog.findChild<controls::TFcRadioButton*>("Repeated")->Checked());
            dialog.findChild<controls::TFcBitBtn*>("Ok")->Click();
        },
        [&] { dialog.AskRepeatMode(); });
    EXPECT_FALSE(dialog.Reoccurring);
}

}  // namespace
