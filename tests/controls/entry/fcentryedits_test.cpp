/*
 * Drives the masked, expanding and colour edits with real keys, mouse clicks and pastes inside a
 * shown host. Coverage includes mask translation and refusal, and keeping focus while a mask is
 * incomplete. It also covers a paste filling the mask's slots or being refused with one beep and a
 * status-bar message, width growing on focus or on a right click, and the colour edit's dropped
 * picker and painting. EntryEdits supplies a plain QLineEdit that receives focus when it leaves an
 * edit under test. ColorEdit counts OnChange calls and queues actions to run on the picker once it
 * has dropped.
 */
#include "entryfixture.h"

#include "../edits/pasteways.h"

#include "controls/display/fccolorpicker.h"
#include "controls/entry/fceditmask.h"
#include "controls/entry/fcentryedits.h"
#include "controls/status/fcstatusbar.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace tw::controls::testing {
namespace {

struct EntryEdits : EntryFixture {
    QLineEdit* Other()
    {
        // The edit is created once, shown and placed away from the tested edits, so focusing it
        // takes the focus from them.
        if (!other) {
            other = new QLineEdit(&host);
            other->setGeometry(300, 250, 60, 21);
            other->show();
        }
        return other;
    }
    QLineEdit* other = nullptr;
};

TEST_F(EntryEdits, MaskedEditTakesTheMaskAndKeepsTheFocusUntilComplete)
{
    ShowHost();
    auto* edit = Make<TFcMaskEdit>(100, 21);
    edit->SetEditMask(QStringLiteral("(999) 000-0000;1;_"));
    // EditMask keeps the mask as given, while inputMask holds Qt's translation of it.
    EXPECT_EQ(edit->inputMask(), QStringLiteral("(000) 999-9999;_"));
    EXPECT_THROW(edit->SetEditMask(QStringLiteral("!000")), EFcMaskError);
    // The refused mask throws before anything is stored.
    EXPECT_EQ(edit->EditMask(), QStringLiteral("(999) 000-0000;1;_")) << "a refused mask changes nothing";
    QString asked;
    // The handler records the message, proving it ran when focus tried to leave with incomplete
    // text.
    edit->OnValidateError = [&](TFcCustomEdit*, QString& message) {
        message = QStringLiteral("Enter the whole number");
        asked = message;
    };
    FocusOn(edit);
    edit->setCursorPosition(0);
    // Five digits fill the three area slots and two more, so validation fails on leaving and the
    // edit keeps the focus.
    QTest::keyClicks(edit, QStringLiteral("55512"));
    Other()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(asked, QStringLiteral("Enter the whole number"));
    EXPECT_TRUE(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("34"));
    // After seven digits, the unfilled slots still show the mask's '_' blank.
    EXPECT_EQ(edit->EditText(), QStringLiteral("(555) 123-4___"));
    QTest::keyClicks(edit, QStringLiteral("567"));
    // With all ten digits typed, validation passes and the focus is free to move.
    EXPECT_NO_THROW(edit->ValidateEdit());
    FocusOn(Other());
    EXPECT_TRUE(Other()->hasFocus());
    EXPECT_EQ(edit->GetRightJustifiedText(), QStringLiteral("(555) 123-4567"));
}

// A pasted phone number goes into the mask's slots as its keys would, the
// copied text's own brackets, dashes and blanks met or passed over; a text
// with a letter where a digit goes, or more digits than the slots, is
// refused whole and said. Qt's own insert dropped what fitted no slot
// without a word: "555-12a-4567" became "(555) 124-567_".
TEST_F(EntryEdits, APastedTextFillsTheMasksSlotsOrIsRefusedInWords)
{
    ShowHost();
    auto* bar = new TFcStatusBar(&host);
    bar->AddPane(400);
    auto* edit = Make<TFcMaskEdit>(140, 21);
    edit->SetEditMask(QStringLiteral("(999) 000-0000;1;_"));
    const QString empty = QStringLiteral("(___) ___-____");
    struct Case {
        const char* pasted;
        const char* shown;  // nullptr: refused, the form stays empty
    };
    // Brackets, dots, blanks and a trailing newline in the pasted text are passed over. "555 1234"
    // fills only the first seven slots.
    const Case cases[] = {
        {"5551234567", "(555) 123-4567"},
        {"(555) 123-4567", "(555) 123-4567"},
        {"555.123.4567\n", "(555) 123-4567"},
        {"555 1234", "(555) 123-4___"},
        {"555-12a-4567", nullptr},
        {"55512345678", nullptr},
    };
    // Each case runs through every route in kPasteWays, and every route must give the same result.
    for (const PasteWay& way : kPasteWays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.name) + " " + c.pasted);
            // Each round starts clean: focus on the edit, text cleared, cursor at the first slot,
            // status pane emptied and the beep count at zero.
            FocusOn(edit);
            edit->clear();
            QTest::keyClick(edit, Qt::Key_Home);
            ASSERT_EQ(edit->EditText(), empty);
            bar->SetPanelText(0, QString());
            beeps = 0;
            way.bring(edit, QString::fromUtf8(c.pasted));
            EXPECT_EQ(edit->EditText().toStdString(), c.shown ? c.shown : empty.toStdString());
            EXPECT_EQ(beeps, c.shown ? 0 : 1);
            if (!c.shown) {
                // The refusal message quotes the pasted text and ends with the empty form.
                EXPECT_EQ(bar->PanelText(0).toStdString(),
                          "Not pasted: \"" + std::string(c.pasted) + "\" does not fit this field's form "
                              + empty.toStdString());
            }
        }
    }
}

TEST_F(EntryEdits, ExpandingEditGrowsWhileEdited)
{
    struct Case {
        TExpandOnType on;
        int expandedWidth;
        bool grows;
    };
    // Growth needs both etFocus and a non-zero expanded width. With etMouseButton2Click, focus
    // leaves the width at 60.
    const Case cases[] = {
        {etFocus, 200, true},
        {etFocus, 0, false},
        {etNone, 200, false},
        {etMouseButton2Click, 200, false},  // focus alone does not
    };
    ShowHost();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.on);
        auto* edit = Make<TFcExpandEdit>(60, 21);
        edit->SetExpandOn(c.on);
        edit->SetExpandedWidth(c.expandedWidth);
        FocusOn(edit);
        EXPECT_EQ(edit->width(), c.grows ? 200 : 60);
        FocusOn(Other());
        EXPECT_EQ(edit->width(), 60);
        // Deleting each round's edit lets the next case start with a fresh one.
        delete edit;
    }
}

TEST_F(EntryEdits, RightClickTogglesTheWidthWithoutAMenu)
{
    ShowHost();
    auto* edit = Make<TFcExpandEdit>(60, 21);
    edit->SetText(QStringLiteral("long entry"));
    edit->SetExpandOn(etMouseButton2Click);
    edit->SetExpandedWidth(150);
    // The first right click expands the edit, focuses it and selects all of its text. A following
    // context-menu event opens no popup, and a second right click restores the width to 60.
    QTest::mouseClick(edit, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(edit->width(), 150);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("long entry"));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5));
    QApplication::sendEvent(edit, &menu);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    QTest::mouseClick(edit, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(edit->width(), 60);
}

struct ColorEdit : EntryFixture {
    TFcColorEdit* MakeEdit()
    {
        ShowHost();
        auto* edit = Make<TFcColorEdit>(80, 21);
        edit->OnChange = [this](TFcColorEdit*) { ++changes; };
        return edit;
    }
    // Runs action on the dropped picker once the popup waits.
    void WhenDropped(TFcColorEdit* edit, std::function<void(TFcColorPicker*)> action)
    {
        // The zero timer fires inside the picker's wait once a click or Alt+Down has dropped it.
        // An ASSERT failure here returns only from this lambda.
        QTimer::singleShot(0, [edit, action] {
            TFcColorPicker* picker = edit->DroppedPicker();
            ASSERT_NE(picker, nullptr);
            action(picker);
        });
    }
    int changes = 0;
};

TEST_F(ColorEdit, TakesNoTypingAndNoRightClick)
{
    auto* edit = MakeEdit();
    FocusOn(edit);
    QTest::keyClicks(edit, QStringLiteral("red"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QString());
    QTest::mouseClick(edit, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(edit->DroppedPicker(), nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(changes, 0);
}

TEST_F(ColorEdit, AClickAnywhereDropsThePickerAndAChoiceSetsTheColour)
{
    auto* edit = MakeEdit();
    WhenDropped(edit, [](TFcColorPicker* picker) {
        // The click lands 2 pixels inside cell 0's top-left corner.
        const TRect cell = picker->GetCellRect(0);
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(cell.Left + 2, cell.Top + 2));
    });
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_NE(edit->SelectedColor(), clNone);
    EXPECT_EQ(changes, 1);
    const TColor chosen = edit->SelectedColor();
    // Dismissed with Escape: nothing changes.
    WhenDropped(edit, [](TFcColorPicker* picker) { QTest::keyClick(picker, Qt::Key_Escape); });
    // Alt+Down drops the picker from the keyboard, as the click did.
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(edit->SelectedColor(), chosen);
    EXPECT_EQ(changes, 1);
}

TEST_F(ColorEdit, NoColorIsAHatchedBoxAndAColourASwatch)
{
    auto* edit = MakeEdit();
    const QImage none = Grab(edit);
    // Hatching: the box's middle row has both the window colour and the line colour.
    std::set<QRgb> row;
    // Row 10 is sampled from x 5 to 39. At least two distinct colours there means the box is
    // hatched rather than flat.
    for (int x = 5; x < 40; ++x)
        row.insert(none.pixel(x, 10));
    EXPECT_GE(row.size(), 2u);
    edit->SetSelectedColor(0x0000FF);  // red as 0x00BBGGRR
    const QImage red = Grab(edit);
    // 0x0000FF is pure red in 0x00BBGGRR order, so the swatch pixel must be qRgb(255, 0, 0).
    EXPECT_EQ(red.pixel(20, 10), qRgb(255, 0, 0));
}

}  // namespace
}  // namespace tw::controls::testing
