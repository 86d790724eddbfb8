// The form's key routing through real widgets: which keys the focused widget
// passes on, what reaches the controls' hooks, and what stays in the window.

#include "../testapplication.h"

#include "controls/base/fccontrol.h"
#include "controls/base/fcformkeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tw::controls {
namespace {

using testing::ApplicationInUse;

// Takes the keys and characters it is told to and records every round.
class KeyProbe : public TFcControl {
public:
    explicit KeyProbe(QWidget* parent, bool takes = true)
        : TFcControl(parent)
        , takes_(takes)
    {
        setFocusPolicy(Qt::StrongFocus);
    }
    std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
    std::vector<QChar> chars;
    std::vector<QWidget*> focus;

    bool DialogKey(int key, Qt::KeyboardModifiers modifiers) override
    {
        keys.emplace_back(key, modifiers);
        return takes_;
    }
    bool DialogChar(QChar character, Qt::KeyboardModifiers) override
    {
        chars.push_back(character);
        return takes_ && character == u's';
    }
    void FocusChanged(QWidget* focused) override { focus.push_back(focused); }

private:
    bool takes_;
};

struct FormKeys : ::testing::Test {
    ApplicationInUse app;
    QDialog dialog;
    QVBoxLayout* layout = new QVBoxLayout(&dialog);
    QCheckBox* check = new QCheckBox("Check", &dialog);
    QLineEdit* line = new QLineEdit(&dialog);
    QPlainTextEdit* text = new QPlainTextEdit(&dialog);
    KeyProbe* probe = new KeyProbe(&dialog);

    FormKeys()
    {
        layout->addWidget(check);
        layout->addWidget(line);
        layout->addWidget(text);
        layout->addWidget(probe);
        TFcFormKeys::Install(&dialog);
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    void FocusOn(QWidget* widget)
    {
        widget->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), widget);
    }
};

TEST_F(FormKeys, EnterAndEscapeReachTheControlsUnlessTheFocusedWidgetKeepsThem)
{
    FocusOn(check);
    QTest::keyClick(check, Qt::Key_Return);
    QTest::keyClick(check, Qt::Key_Escape);
    FocusOn(line);
    QTest::keyClick(line, Qt::Key_Enter, Qt::KeypadModifier);
    FocusOn(text);
    QTest::keyClick(text, Qt::Key_Return);  // a text editor keeps its Enter
    ASSERT_EQ(probe->keys.size(), 3u);
    EXPECT_EQ(probe->keys[0].first, Qt::Key_Return);
    EXPECT_EQ(probe->keys[1].first, Qt::Key_Escape);
    EXPECT_EQ(probe->keys[2].first, Qt::Key_Enter);
    EXPECT_EQ(probe->keys[2].second, Qt::NoModifier);  // the keypad is no shift state
    EXPECT_EQ(text->toPlainText(), "\n");
    EXPECT_TRUE(dialog.isVisible());  // the control took Escape, so QDialog did not reject
}

TEST_F(FormKeys, EscapeNoControlTakesStillRejectsTheDialog)
{
    auto* idle = new KeyProbe(&dialog, false);
    delete probe;
    probe = idle;
    FocusOn(check);
    QTest::keyClick(check, Qt::Key_Escape);
    EXPECT_EQ(idle->keys.size(), 1u);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(FormKeys, CtrlTabArrivesAsTabWithControlBothWays)
{
    FocusOn(check);
    QTest::keyClick(check, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(check, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(check, Qt::Key_Tab);  // plain Tab moves the focus and nothing more
    ASSERT_EQ(probe->keys.size(), 2u);
    EXPECT_EQ(probe->keys[0], std::make_pair(int(Qt::Key_Tab), Qt::KeyboardModifiers(Qt::ControlModifier)));
    EXPECT_EQ(probe->keys[1],
              std::make_pair(int(Qt::Key_Tab),
                             Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)));
}

// Fields that take Tab for themselves (a picker's next section, a grid's
// next cell, a combo box's search, a text's tab character) leave Ctrl+Tab and
// Ctrl+Shift+Tab to the window all the same.
TEST_F(FormKeys, CtrlTabReachesTheWindowFromEveryKindOfField)
{
    struct Case {
        const char* kind;
        QWidget* field;
    };
    auto* editable = new QComboBox(&dialog);
    editable->setEditable(true);
    auto* table = new QTableWidget(2, 2, &dialog);
    table->setCurrentCell(0, 0);
    const Case cases[] = {
        {"date", new QDateEdit(&dialog)},
        {"time", new QTimeEdit(&dialog)},
        {"date and time", new QDateTimeEdit(&dialog)},
        {"spin box", new QSpinBox(&dialog)},
        {"decimal spin box", new QDoubleSpinBox(&dialog)},
        {"combo box", new QComboBox(&dialog)},
        {"editable combo box", editable},
        {"plain text", new QPlainTextEdit(&dialog)},
        {"rich text", new QTextEdit(&dialog)},
        {"list", new QListWidget(&dialog)},
        {"grid", table},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        layout->addWidget(c.field);
        if (auto* combo = qobject_cast<QComboBox*>(c.field))
            combo->addItems({"Tab", "Two"});
        c.field->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(c.field->hasFocus()) << "the field took no focus";
        probe->keys.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(probe->keys,
                  (std::vector<std::pair<int, Qt::KeyboardModifiers>>{
                      {Qt::Key_Tab, Qt::ControlModifier}, {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier}}));
        EXPECT_TRUE(c.field->hasFocus()) << "the focus moved";
    }
}

TEST_F(FormKeys, AltCharacterGoesRoundBeforeALineEditTypesIt)
{
    FocusOn(line);
    QTest::keyClick(line, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(probe->chars, std::vector<QChar>{u's'});
    EXPECT_TRUE(line->text().isEmpty());
    QTest::keyClicks(line, "s");  // a plain character is the line edit's
    EXPECT_EQ(line->text(), "s");
    EXPECT_EQ(probe->chars.size(), 1u);
    FocusOn(check);
    QTest::keyClick(check, Qt::Key_S);  // a check box takes no characters
    EXPECT_EQ(probe->chars.size(), 2u);
}

TEST_F(FormKeys, FocusChangesGoRoundWithTheNewWidget)
{
    FocusOn(check);
    probe->focus.clear();
    FocusOn(line);
    FocusOn(probe);
    EXPECT_EQ(probe->focus, (std::vector<QWidget*>{line, probe}));
    EXPECT_EQ(ActiveControlOf(check), probe);
}

TEST_F(FormKeys, AnotherWindowsControlsAndKeysStayOut)
{
    QDialog other(&dialog);
    auto* otherLine = new QLineEdit(&other);
    auto* otherProbe = new KeyProbe(&other);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    otherLine->setFocus();
    QApplication::processEvents();
    QTest::keyClick(otherLine, Qt::Key_Return);
    QTest::keyClick(otherLine, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(probe->keys.empty());
    EXPECT_TRUE(probe->chars.empty());
    EXPECT_TRUE(otherProbe->keys.empty());  // that window installed no routing
    EXPECT_EQ(TFcFormKeys::Of(otherLine), nullptr);
    EXPECT_EQ(TFcFormKeys::Of(line), TFcFormKeys::Install(line));
}

// F1 in a window without help of its own (no control takes it) is the help
// of the window it was opened from, and of that one's owner in turn; a
// window with its own help keeps it.
TEST_F(FormKeys, F1InAWindowWithoutHelpGoesToTheWindowItWasOpenedFrom)
{
    struct Case {
        const char* what;
        bool ownHelp;
        int ownerRounds, ownRounds;
    };
    for (const Case c : {Case{"without help", false, 1, 1}, Case{"with help", true, 0, 1}}) {
        probe->keys.clear();
        QDialog middle(&dialog);  // no routing: its owner is asked
        QDialog opened(&middle);
        auto* field = new QLineEdit(&opened);
        auto* own = new KeyProbe(&opened, c.ownHelp);
        TFcFormKeys::Install(&opened);
        opened.show();
        opened.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&opened));
        FocusOn(field);
        QTest::keyClick(field, Qt::Key_F1);
        EXPECT_EQ(own->keys.size(), static_cast<size_t>(c.ownRounds)) << c.what;
        EXPECT_EQ(probe->keys.size(), static_cast<size_t>(c.ownerRounds)) << c.what;
        if (c.ownerRounds > 0) {
            EXPECT_EQ(probe->keys.front().first, Qt::Key_F1) << c.what;
        }
        EXPECT_EQ(field->text().toStdString(), "") << c.what;
    }
}

TEST_F(FormKeys, APageKeepsItsRoutingWhenPlacedInAWindow)
{
    auto* page = new QWidget;
    auto* pageCheck = new QCheckBox("On the page", page);
    auto* pageProbe = new KeyProbe(page);
    TFcFormKeys* routing = TFcFormKeys::Install(page);  // a window of its own still
    layout->addWidget(page);
    page->show();
    QApplication::processEvents();
    EXPECT_EQ(TFcFormKeys::Of(pageCheck), routing);
    FocusOn(pageCheck);
    QTest::keyClick(pageCheck, Qt::Key_Return);
    // The page's routing takes it first; the probe takes every key.
    EXPECT_EQ(pageProbe->keys.size(), 1u);
    EXPECT_TRUE(probe->keys.empty());
    EXPECT_TRUE(routing->Covers(pageProbe));
    EXPECT_FALSE(routing->Covers(probe));
}

}  // namespace
}  // namespace tw::controls
