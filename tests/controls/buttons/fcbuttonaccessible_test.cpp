// What screen readers learn of each button: role, name, states, actions.

#include "buttonfixture.h"

#include "controls/buttons/fccontrolbutton.h"
#include "controls/buttons/fcmenubutton.h"
#include "controls/buttons/fcshapebutton.h"

#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>

namespace tw::controls {
namespace {

using namespace testing;

// Held re-exports the protected SetPressedMark of TFcCustomButton, so a test can set the pressed
// mark directly instead of holding the mouse down.
class Held : public TFcBitBtn {
public:
    using TFcBitBtn::TFcBitBtn;
    using TFcCustomButton::SetPressedMark;
};

struct Accessibility : ButtonFixture {
    // Face returns the accessibility interface Qt provides for the widget. When there is none it
    // records a failure and still returns the null pointer.
    static QAccessibleInterface* Face(QWidget* w)
    {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        EXPECT_NE(face, nullptr);
        return face;
    }
};

TEST_F(Accessibility, BitmapButtonRoleNameStatesAndPress)
{
    ShowHost();
    auto* b = new Held(&host);
    // The ampersand marks S as the mnemonic. The accessible name drops it, and the press action
    // gets Alt+S as its key binding.
    b->SetCaption("&Save as");
    // The hint is what readers get as the Description text.
    b->SetHint("Saves the schedule");
    b->show();
    int clicks = 0;
    b->OnClick = [&](TFcControl*) { ++clicks; };
    QAccessibleInterface* face = Face(b);
    EXPECT_EQ(face->role(), QAccessible::PushButton);
    EXPECT_EQ(face->text(QAccessible::Name), "Save as");
    EXPECT_EQ(face->text(QAccessible::Description), "Saves the schedule");
    EXPECT_FALSE(face->state().defaultButton);
    b->SetDefault(true);
    EXPECT_TRUE(face->state().defaultButton);
    // The pressed mark alone sets the pressed state. It is cleared again so the later state checks
    // start from the ordinary up face.
    b->SetPressedMark(true);
    EXPECT_TRUE(face->state().pressed);
    b->SetPressedMark(false);
    FocusOn(b);
    EXPECT_TRUE(face->state().focused);
    // Enabled is restored right after, because a disabled button ignores the press action used
    // below.
    b->setEnabled(false);
    EXPECT_TRUE(face->state().disabled);
    b->setEnabled(true);
    QAccessibleActionInterface* actions = face->actionInterface();
    ASSERT_NE(actions, nullptr);
    // A reader's "move focus here" first, then the button's own.
    EXPECT_EQ(actions->actionNames(), (QStringList{QAccessibleActionInterface::setFocusAction(),
                                                   QAccessibleActionInterface::pressAction()}));
    EXPECT_EQ(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()), QStringList{"Alt+S"});
    // doAction only queues the click. OnClick runs from the event loop, which is why the count
    // waits for processEvents.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 0);  // the click follows the answer
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
}

// A screen reader waits for its call to answer; a button whose click opens a
// modal window must not hold it until that window closes.
TEST_F(Accessibility, PressOnAButtonThatOpensAModalWindowAnswersAtOnce)
{
    ShowHost();
    auto* b = new TFcBitBtn(&host);
    b->SetCaption("Setup");
    b->show();
    bool inDialog = false;
    bool dialogClosed = false;
    b->OnClick = [&](TFcControl*) {
        // exec() runs a nested event loop. The zero-delay timer fires inside it, notes that the
        // dialog ran, and rejects the dialog so that exec() returns.
        QDialog dialog(&host);
        QTimer::singleShot(0, &dialog, [&] {
            inDialog = true;
            dialog.reject();
        });
        dialog.exec();
        dialogClosed = true;
    };
    // If the press ran the click at once, doAction would return only after the dialog had closed,
    // and both flags would already be true on the next line.
    Face(b)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(inDialog);
    EXPECT_FALSE(dialogClosed);
    QCoreApplication::processEvents();
    EXPECT_TRUE(inDialog);
    EXPECT_TRUE(dialogClosed);
    // A button gone before the queued press runs is left alone.
    auto* gone = new TFcBitBtn(&host);
    int clicks = 0;
    gone->OnClick = [&](TFcControl*) { ++clicks; };
    Face(gone)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press is already queued against gone. Deleting the widget before the event loop runs
    // must drop that click rather than reach OnClick.
    delete gone;
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 0);
}

TEST_F(Accessibility, ALatchedButtonIsCheckedAndPressingToggles)
{
    QWidget parent;
    auto* b = new TFcBitBtn(&parent);
    // A group index with AllowAllUp set makes the button latch. The interface then reports it as a
    // checkable CheckBox instead of a PushButton.
    b->SetGroupIndex(1);
    b->SetAllowAllUp(true);
    QAccessibleInterface* face = Face(b);
    EXPECT_EQ(face->role(), QAccessible::CheckBox);
    EXPECT_TRUE(face->state().checkable);
    EXPECT_FALSE(face->state().checked);
    // Pressing through the action interface latches the button down. Like a click, the toggle
    // waits for the event loop.
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_TRUE(b->Down());
    EXPECT_TRUE(face->state().checked);
}

TEST_F(Accessibility, MenuButtonOffersItsMenu)
{
    QMenu menu;
    menu.addAction("Print");
    auto* b = new TFcMenuButton(&host);
    b->SetCaption("&Output");
    int pops = 0;
    // Popup is replaced by a counter, so opening the menu is counted and no menu is shown.
    b->Popup = [&](QMenu*, QPoint) { ++pops; };
    QAccessibleInterface* plain = Face(b);
    EXPECT_EQ(plain->role(), QAccessible::PushButton);
    b->SetDropDownMenu(&menu);
    // A fresh interface: the role is fixed when one is made.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(plain));
    QAccessibleInterface* face = Face(b);
    EXPECT_EQ(face->role(), QAccessible::ButtonMenu);
    EXPECT_TRUE(face->state().hasPopup);
    EXPECT_EQ(face->actionInterface()->actionNames(),
              (QStringList{QAccessibleActionInterface::setFocusAction(), QAccessibleActionInterface::pressAction(),
                           QAccessibleActionInterface::showMenuAction()}));
    // On a menu button both showMenu and press open the menu, so the two queued actions give two
    // pops.
    face->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_EQ(pops, 2);
}

TEST_F(Accessibility, ControlAndShapeButtonsPress)
{
    auto* control = new TFcControlButton(&host);
    auto* shape = new TFcShapeButton(&host);
    shape->SetCaption("&Go");
    int clicks = 0;
    control->OnClick = [&](TFcControl*) { ++clicks; };
    shape->OnClick = [&](TFcControl*) { ++clicks; };
    // Both buttons are pressed in one loop. The single processEvents below runs their queued
    // presses together, one click each.
    for (QWidget* w : {static_cast<QWidget*>(control), static_cast<QWidget*>(shape)}) {
        QAccessibleInterface* face = Face(w);
        EXPECT_EQ(face->role(), QAccessible::PushButton);
        EXPECT_FALSE(face->state().pressed);
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    QCoreApplication::processEvents();
    // A shape button's name also comes from its caption, with the mnemonic ampersand dropped.
    EXPECT_EQ(Face(shape)->text(QAccessible::Name), "Go");
    EXPECT_EQ(clicks, 2);
    // A disabled button does nothing when pressed.
    control->setEnabled(false);
    // The press is still queued, and the count is read only after the queue is drained, so it
    // proves that no click ran.
    Face(control)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace tw::controls
