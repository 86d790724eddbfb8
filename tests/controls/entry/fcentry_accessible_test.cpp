// What screen readers learn of the entry controls.

#include "entryfixture.h"

#include "controls/display/fccolorpicker.h"
#include "controls/entry/fcdatetimeedit.h"
#include "controls/entry/fcentryedits.h"
#include "controls/entry/fcnumericedit.h"
#include "controls/entry/fcspinedit.h"
#include "controls/entry/fctimepicker.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QTimer>

#include <gtest/gtest.h>

namespace tw::controls::testing {
namespace {

struct EntryAccessibility : EntryFixture {
    // Showing the host before each test puts every control a test makes inside a shown window.
    void SetUp() override { ShowHost(); }
    static QAccessibleInterface* Face(QObject* o)
    {
        // EXPECT_NE only records the failure, so a missing interface does not stop the test.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(o);
        EXPECT_NE(face, nullptr);
        return face;
    }
};

TEST_F(EntryAccessibility, EditsAreEditableTextShowingTheirText)
{
    auto* number = Make<TFcNumericEdit>();
    number->SetValue(-1234);
    auto* date = Make<TFcDateTimeEdit>();
    date->SetDate(EncodeDate(2026, 12, 8));
    auto* mask = Make<TFcMaskEdit>();
    mask->SetEditMask(QStringLiteral("00-00;1;_"));
    mask->setText(QStringLiteral("12"));
    // The Value text is what each control displays. That is a negative number in brackets with a
    // thousands separator, the date as month/day/year, and the mask's literal dash after two typed
    // digits, with no blank slots shown.
    const std::pair<QWidget*, const char*> cases[] = {
        {number, "(1,234)"}, {date, "12/8/2026"}, {mask, "12-"},
    };
    for (const auto& [w, shown] : cases) {
        QAccessibleInterface* face = Face(w);
        EXPECT_EQ(face->role(), QAccessible::EditableText) << shown;
        EXPECT_EQ(face->text(QAccessible::Value).toStdString(), shown);
    }
}

TEST_F(EntryAccessibility, SpinEditAndSpinnerAreSpinBoxes)
{
    auto* spin = Make<TFcSpinEdit>(80, 21);
    spin->SetMax(50);
    spin->SetValue(7);
    auto* spinner = new TFcSpinner(&host);
    spinner->show();
    spinner->SetMin(-5);
    spinner->SetValue(7);
    // Both controls get the same checks: from 7, one increase gives 8, and two decreases give 6.
    for (QWidget* w : {static_cast<QWidget*>(spin), static_cast<QWidget*>(spinner)}) {
        SCOPED_TRACE(w->metaObject()->className());
        QAccessibleInterface* face = Face(w);
        EXPECT_EQ(face->role(), QAccessible::SpinBox);
        auto* value = face->valueInterface();
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->currentValue().toDouble(), 7);
        auto* actions = face->actionInterface();
        ASSERT_NE(actions, nullptr);
        actions->doAction(QAccessibleActionInterface::increaseAction());
        EXPECT_EQ(value->currentValue().toDouble(), 8);
        EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("8"));
        actions->doAction(QAccessibleActionInterface::decreaseAction());
        actions->doAction(QAccessibleActionInterface::decreaseAction());
        EXPECT_EQ(value->currentValue().toDouble(), 6);
        // 500 lies past each control's limit. After the loop, the spin edit is clamped to its
        // maximum of 50 and the spinner holds 100.
        value->setCurrentValue(500);
    }
    EXPECT_EQ(Face(spin)->valueInterface()->maximumValue().toDouble(), 50);
    EXPECT_EQ(spin->text(), QStringLiteral("50"));  // set through the interface, clamped
    EXPECT_EQ(Face(spinner)->valueInterface()->minimumValue().toDouble(), -5);
    EXPECT_EQ(spinner->Value(), 100);
}

TEST_F(EntryAccessibility, ClockFaceIsADialWithItsCaptionsAsChildren)
{
    auto* picker = new TFcTimePicker(&host);
    picker->show();
    picker->SetTime(EncodeTime(9, 30, 0, 0));
    QAccessibleInterface* face = Face(picker);
    EXPECT_EQ(face->role(), QAccessible::Dial);
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("9:30 AM"));
    // The dial's value is minutes since midnight, so 9:30 is 9 * 60 + 30 = 570.
    EXPECT_EQ(face->valueInterface()->currentValue().toInt(), 9 * 60 + 30);
    EXPECT_EQ(face->childCount(), 2);  // no Set button shown
    picker->SetShowSetButton(true);
    ASSERT_EQ(face->childCount(), 3);
    EXPECT_EQ(face->child(0)->text(QAccessible::Name), QStringLiteral("AM"));
    EXPECT_TRUE(face->child(0)->state().checked);
    EXPECT_EQ(face->child(2)->text(QAccessible::Name), QStringLiteral("Set"));
    EXPECT_EQ(face->indexOfChild(face->child(1)), 1);
    // Pressing child 1 moves the time from 9:30 to 21:30. Processing events first lets any queued
    // work from the press finish before the time is read.
    face->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(picker->Time(), EncodeTime(21, 30, 0, 0));
    EXPECT_TRUE(face->child(1)->state().checked);
}

TEST_F(EntryAccessibility, ColourEditIsAButtonThatOpensThePicker)
{
    auto* edit = Make<TFcColorEdit>(80, 21);
    QAccessibleInterface* face = Face(edit);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("None"));
    // Colours are 0x00BBGGRR while the Value text is #RRGGBB, so 0x00FF8000 reads as red 00, green
    // 80, blue FF, which is "#0080FF".
    edit->SetSelectedColor(0x00FF8000);  // blue 255, green 128, red 0
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("#0080FF"));
    bool dropped = false;
    QTimer poll;
    // The zero-interval timer keeps firing while the picker's popup waits, so it can find the
    // dropped picker and dismiss it with Escape.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (TFcColorPicker* picker = edit->DroppedPicker()) {
            dropped = true;
            poll.stop();
            QTest::keyClick(picker, Qt::Key_Escape);
        }
    });
    poll.start(0);
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(dropped) << "the press answers before the picker opens";
    // The press returns before the picker opens, so events are processed up to 20 times until the
    // timer has found and dismissed the picker.
    for (int i = 0; i < 20 && !dropped; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(dropped);
    EXPECT_EQ(edit->SelectedColor(), 0x00FF8000u) << "dismissed: the colour stays";
}

}  // namespace
}  // namespace tw::controls::testing
