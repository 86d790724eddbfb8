// The framed edit's behaviour through real widgets: the colour trio, the
// frame controller, Enter as Tab, the drop-down button and validation.

#include "editfixture.h"
#include "pasteways.h"
#include "controls/edits/fcentrybeep.h"
#include "controls/edits/fconeline.h"

#include "controls/foundation/fcframecontroller.h"
#include "platform/hint/hint.h"
#include "support/typedletters.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QIntValidator>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tw::controls {
namespace {

using namespace testing;

// Reads the palette's Base colour and packs it with RGB, so that it can be compared with
// ColorToRGB of an expected colour, which may be a system colour such as clWindow or clBtnFace.
TColor BaseOf(QWidget* w)
{
    const QColor c = w->palette().color(QPalette::Base);
    return RGB(c.red(), c.green(), c.blue());
}

// Each case runs with the host already shown, because focus, hover and window activation only take
// effect on visible widgets.
struct EditBehaviour : EditFixture {
    void SetUp() override { ShowHost(); }
};

// These are three plainly distinct colours, so that a control which ignored a setting, or took the
// wrong one of its colours, fails visibly.
constexpr TColor kRed = RGB(255, 0, 0);
constexpr TColor kYellow = RGB(255, 255, 0);
constexpr TColor kGrey = RGB(128, 128, 128);

// One framed control of each kind, for the cases every kind must pass.
struct Kind {
    // Each entry builds one framed control of its kind on the given parent; the tests loop over
    // all four entries of kKinds.
    const char* name;
    std::function<QWidget*(QWidget*)> make;
};
const Kind kKinds[] = {
    {"edit", [](QWidget* p) { return new TFcEdit(p); }},
    {"memo", [](QWidget* p) { return new TFcMemo(p); }},
    {"rich edit", [](QWidget* p) { return new TFcRichEdit(p); }},
    {"hot-key edit", [](QWidget* p) { return new TFcHotKeyEdit(p); }},
};

// The cast relies on every widget made from kKinds deriving from TFcFramed, which all four kinds
// listed do.
TFcFramed& Framed(QWidget* w)
{
    return *dynamic_cast<TFcFramed*>(w);
}

TEST_F(EditBehaviour, ColourTrioFollowsFocusAndEnabling)
{
    // Each case holds a setup applied to a fresh control, and the colour expected in each of three
    // states: unfocused, focused and disabled.
    struct Case {
        const char* name;
        std::function<void(TFcFramed&)> setup;
        TColor normal, focused, disabled;
    };
    // A control left without a disabled colour of its own shows clBtnFace when disabled. Only the
    // last case sets a disabled colour, and it keeps clWindow for both the normal and the focused
    // state.
    const Case cases[] = {
        {"a colour set without a focus colour of its own keeps one colour",
         [](TFcFramed& f) { f.SetColor(kRed); }, kRed, kRed, clBtnFace},
        {"a distinct focus colour stays", [](TFcFramed& f) {
             f.SetFocusColor(kYellow);
             f.SetColor(kRed);
         },
         kRed, kYellow, clBtnFace},
        {"equal as RGB counts as equal", [](TFcFramed& f) {
             // The focus colour is given the same RGB as the default one. After SetColor(kRed),
             // the expected focused colour is red rather than white, so a focus colour matching
             // the default counts as not set.
             f.SetFocusColor(RGB(255, 255, 255));  // the classic window colour
             f.SetColor(kRed);
         },
         kRed, kRed, clBtnFace},
        {"disabled colour", [](TFcFramed& f) { f.SetDisabledColor(kGrey); }, clWindow, clWindow, kGrey},
    };
    for (const Kind& kind : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            // This plain line edit exists only to take the focus away from the framed control, so
            // that the control returns to its normal colour.
            auto* other = new QLineEdit(&host);
            other->setGeometry(100, 10, 40, 20);
            other->show();
            QWidget* w = kind.make(&host);
            w->setGeometry(10, 10, 80, 24);
            w->show();
            TFcFramed& f = Framed(w);
            c.setup(f);
            EXPECT_EQ(f.Color(), c.normal);
            FocusOn(w);
            EXPECT_EQ(f.Color(), c.focused);
            // The check goes beyond the Color getter: the palette's Base must also change, since
            // that is what the control paints.
            EXPECT_EQ(BaseOf(w), ColorToRGB(c.focused)) << "the colour is the palette's base";
            FocusOn(other);
            EXPECT_EQ(f.Color(), c.normal);
            // Disabling must switch to the disabled colour, and re-enabling must give back the
            // normal colour rather than the one the control had before.
            w->setEnabled(false);
            EXPECT_EQ(f.Color(), c.disabled);
            EXPECT_EQ(BaseOf(w), ColorToRGB(c.disabled));
            w->setEnabled(true);
            EXPECT_EQ(f.Color(), c.normal) << "the normal colour survives the state changes";
            // Both widgets are deleted in every round, so each kind and case starts from fresh
            // widgets with their own defaults.
            delete w;
            delete other;
        }
    }
}

TEST_F(EditBehaviour, FrameControllerPushesToRegisteredControlsOnly)
{
    TFcFrameController controller;
    controller.SetFrameStyle(fsGroove);
    controller.SetFrameSides(SideBit(sdLeft) | SideBit(sdRight));
    controller.SetFrameVisible(true);
    controller.SetFocusColor(kYellow);
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        QWidget* w = kind.make(&host);
        // This control of the same kind is never registered. It must keep its default hot colour,
        // clBtnShadow, while the controller changes its own hot colour.
        QWidget* free = kind.make(&host);
        TFcFramed& f = Framed(w);
        f.SetFrameController(&controller);
        EXPECT_FALSE(f.NotUsingController());
        // The count is one because only w registered here. Deleting w must bring it back to zero,
        // so the controller must not keep a dangling entry.
        EXPECT_EQ(controller.ControlCount(), 1);
        EXPECT_EQ(f.FrameStyle(), fsGroove) << "registration pushes every setting";
        EXPECT_EQ(f.FrameSides(), SideBit(sdLeft) | SideBit(sdRight));
        EXPECT_TRUE(f.FrameVisible());
        EXPECT_EQ(f.FocusColor(), kYellow);
        controller.SetFrameHotColor(kRed);
        EXPECT_EQ(f.FrameHotColor(), kRed) << "a later change reaches it";
        EXPECT_EQ(Framed(free).FrameHotColor(), clBtnShadow) << "an unregistered control is left alone";
        delete w;
        EXPECT_EQ(controller.ControlCount(), 0) << "a destroyed control leaves the controller";
        delete free;
        // The hot colour is put back to the default so the next kind's checks begin from the same
        // state as the first kind's.
        controller.SetFrameHotColor(clBtnShadow);
    }
    // Changing controllers moves the registration; a destroyed controller
    // is forgotten.
    auto* e = Make();
    // The second controller is held by a unique_ptr, so that reset destroys it while the edit is
    // still registered with it.
    auto second = std::make_unique<TFcFrameController>();
    e->SetFrameController(&controller);
    // Registering with the second controller must take the edit off the first one; the counts that
    // follow prove the move.
    e->SetFrameController(second.get());
    EXPECT_EQ(controller.ControlCount(), 0);
    EXPECT_EQ(second->ControlCount(), 1);
    second.reset();
    EXPECT_EQ(e->FrameController(), nullptr);
    EXPECT_TRUE(e->NotUsingController());
}

// The frame settings a controller pushes, in one order, read from a
// controller or from a framed control.
template <class Settings>
std::vector<long long> FrameSettings(const Settings& s)
{
    // Every setting is widened to long long, so that colours, enums and flags compare in one
    // EXPECT_EQ, which prints the whole list on a mismatch. The template accepts both a controller
    // and a framed control because both expose the same getters.
    return {s.Color(),         s.DisabledColor(), s.FocusColor(),       s.FrameColor(),
            s.FrameHotColor(), s.FrameHotStyle(), s.FrameHotTrack(),    s.FrameSides(),
            s.FrameStyle(),    s.FrameVisible(),  s.FramingPreference()};
}

TEST_F(EditBehaviour, EveryFramedKindStartsFromTheControllersDefaults)
{
    // A default-constructed controller gives the reference values each newly made kind must
    // already have.
    const TFcFrameController controller;
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        QWidget* w = kind.make(&host);
        EXPECT_EQ(FrameSettings(Framed(w)), FrameSettings(controller));
        delete w;
    }
}

TEST_F(EditBehaviour, AssignedControllerTakesEverySettingAndPushesThem)
{
    // Every setting is changed away from its default, so an Assign that skipped any one of them
    // would leave a visible difference.
    TFcFrameController source;
    source.SetColor(kRed);
    source.SetDisabledColor(kGrey);
    source.SetFocusColor(kYellow);
    source.SetFrameColor(RGB(1, 2, 3));
    source.SetFrameHotColor(RGB(4, 5, 6));
    source.SetFrameHotStyle(fsRaised);
    source.SetFrameHotTrack(true);
    source.SetFrameSides(SideBit(sdLeft) | SideBit(sdTop));
    source.SetFrameStyle(fsGroove);
    source.SetFramingPreference(fpCustomFraming);
    source.SetFlatButtonColor(RGB(7, 8, 9));
    source.SetFlatButtons(false);

    TFcFrameController target;
    auto* e = Make();
    // The edit is registered before Assign runs, so Assign itself must push the copied settings
    // out to its registered controls.
    e->SetFrameController(&target);
    target.Assign(source);
    EXPECT_EQ(FrameSettings(target), FrameSettings(source));
    EXPECT_EQ(target.FlatButtonColor(), RGB(7, 8, 9));
    EXPECT_FALSE(target.FlatButtons());
    EXPECT_EQ(FrameSettings(*e), FrameSettings(source)) << "the registered edit gets them all";

    // ParentColor is not part of FrameSettings, so it is changed after the first Assign and
    // checked on its own.
    source.SetParentColor(true);
    target.Assign(source);
    EXPECT_TRUE(target.ParentColor());
}

TEST_F(EditBehaviour, HotTrackTurnedOnShowsTheFrameOnAllSides)
{
    auto* e = Make();
    // Only the top side is set first; turning hot tracking on must override that and also make the
    // frame visible.
    e->SetFrameSides(SideBit(sdTop));
    e->SetFrameHotTrack(true);
    EXPECT_TRUE(e->FrameVisible());
    EXPECT_EQ(e->FrameSides(), kAllSides);
}

// Enter in a field with TabOnEnter moves on as Tab does and is not typed.
TEST_F(EditBehaviour, EnterMovesOnLikeTab)
{
    // Each case builds a field with TabOnEnter already on, and reads its text back in the way its
    // type offers.
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        std::function<QString(QWidget*)> text;
    };
    const Case cases[] = {
        {"edit", [](QWidget* p) {
             auto* e = new TFcEdit(p);
             e->SetTabOnEnter(true);
             return e;
         },
         [](QWidget* w) { return static_cast<TFcEdit*>(w)->text(); }},
        {"memo", [](QWidget* p) {
             auto* m = new TFcMemo(p);
             m->SetTabOnEnter(true);
             return m;
         },
         [](QWidget* w) { return static_cast<TFcMemo*>(w)->toPlainText(); }},
        {"rich edit", [](QWidget* p) {
             auto* m = new TFcRichEdit(p);
             m->SetTabOnEnter(true);
             return m;
         },
         [](QWidget* w) { return static_cast<TFcRichEdit*>(w)->toPlainText(); }},
    };
    for (const Case& c : cases) {
        // Both the main Return key and the keypad's Enter key must behave the same way.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(std::string(c.name) + (key == Qt::Key_Return ? " return" : " enter"));
            // A line edit before and one after the field give the focus chain a definite next
            // widget, which Enter must move to as Tab would.
            auto* before = new QLineEdit(&host);
            QWidget* field = c.make(&host);
            auto* after = new QLineEdit(&host);
            for (QWidget* w : {static_cast<QWidget*>(before), field, static_cast<QWidget*>(after)})
                w->show();
            bool returnPressed = false;
            // Only the line-edit kind has returnPressed. For the memo and the rich edit the flag
            // stays false, and only the focus and text checks apply.
            if (auto* e = qobject_cast<QLineEdit*>(field))
                QObject::connect(e, &QLineEdit::returnPressed, [&] { returnPressed = true; });
            FocusOn(field);
            // A letter is typed first, so the text check proves that Enter added nothing: the text
            // must read "a" and not "a\n".
            QTest::keyClick(field, 'a');
            QTest::keyClick(field, key);
            EXPECT_EQ(QApplication::focusWidget(), after);
            EXPECT_EQ(c.text(field), "a") << "the key is not typed";
            EXPECT_FALSE(returnPressed) << "the key reaches no handler";
            delete before;
            delete field;
            delete after;
        }
    }
    // Without TabOnEnter the memo takes Enter as a new line.
    auto* memo = Make<TFcMemo>(80, 40);
    FocusOn(memo);
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    EXPECT_EQ(memo->toPlainText(), "\n");
}

// A drop-down edit that records what happens in which order.
struct DropDownEdit : EditBehaviour {
    TFcEdit* MakeDrop(bool frame = true)
    {
        // Width 80 and height 21 give the button geometry that the order tests do not depend on,
        // but that matches the other drop-down cases.
        auto* e = Make(80, 21);
        e->SetFrameVisible(frame);
        e->SetDropButtonVisible(true);
        // Both handlers log the button state and the dropping flag at the moment they run, so a
        // test can compare the whole sequence as strings.
        e->OnDropDown = [this](TFcCustomEdit* edit) {
            log.push_back(std::string("drop down, button ") + (edit->ButtonState() == bsDown ? "down" : "up") +
                          (edit->DroppingDown() ? ", dropping" : ""));
        };
        e->OnCloseUp = [this](TFcCustomEdit* edit) {
            log.push_back(std::string("close up, button ") + (edit->ButtonState() == bsDown ? "down" : "up"));
        };
        return e;
    }
    std::vector<std::string> log;
};

TEST_F(DropDownEdit, ButtonTakesItsWidthFromTheTextOnTheReadingSide)
{
    // The scroll bar extent is the width expected for the button, and also the extra text margin
    // on the side where the button sits.
    const int extent = host.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    struct Case {
        const char* name;
        Qt::LayoutDirection direction;
        bool frame;
        QMargins margins;
        int buttonLeft;
    };
    // With the library frame, each margin is 2 and the button's side gains the extent. Left to
    // right, the button sits at 80 - 2 - extent; right to left, it sits at x = 2. Its height is 21
    // - 4 = 17 in every case.
    const Case cases[] = {
        {"left to right, library frame", Qt::LeftToRight, true, {2, 2, 2 + extent, 2}, 80 - 2 - extent},
        {"right to left, library frame", Qt::RightToLeft, true, {2 + extent, 2, 2, 2}, 2},
        {"left to right, own frame", Qt::LeftToRight, false, {0, 0, extent, 0}, 80 - 2 - extent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* e = Make(80, 21);
        e->setLayoutDirection(c.direction);
        e->SetFrameVisible(c.frame);
        e->SetDropButtonVisible(true);
        EXPECT_EQ(e->textMargins(), c.margins);
        EXPECT_EQ(e->DropButton()->geometry(), QRect(c.buttonLeft, 2, extent, 17));
        // Hiding the button destroys it. The margins then fall back to 2 + 2 with the library
        // frame, or to 0 with the control's own frame.
        e->SetDropButtonVisible(false);
        EXPECT_EQ(e->DropButton(), nullptr);
        EXPECT_EQ(e->textMargins().right() + e->textMargins().left(), c.frame ? 4 : 0);
        delete e;
    }
}

TEST_F(DropDownEdit, ArrowCursorOverTheButtonAndTheIBeamElsewhere)
{
    TFcEdit* e = MakeDrop();
    EXPECT_EQ(e->cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(e->DropButton()->cursor().shape(), Qt::ArrowCursor);
    // childAt must find the button itself at its centre, so no overlay child lies above it in the
    // stacking order.
    EXPECT_EQ(e->childAt(e->DropButton()->geometry().center()), e->DropButton())
        << "the frame overlay lets the mouse through to the button";
}

TEST_F(DropDownEdit, PressesOnTheButton)
{
    // Each case presses the button in some way, and states whether that press should start a
    // drop-down.
    struct Case {
        const char* name;
        std::function<void(QWidget*)> press;
        bool dropsDown;
    };
    const Case cases[] = {
        {"left press", [](QWidget* b) { QTest::mousePress(b, Qt::LeftButton); }, true},
        {"double click", [](QWidget* b) { QTest::mouseDClick(b, Qt::LeftButton); }, true},
        {"right press is swallowed", [](QWidget* b) {
             // After the right press, a context menu event is sent straight to the button, as the
             // platform would send it.
             QTest::mousePress(b, Qt::RightButton);
             QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2));
             QApplication::sendEvent(b, &menu);
         },
         false},
    };
    auto* other = new QLineEdit(&host);
    other->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFcEdit* e = MakeDrop();
        FocusOn(other);
        log.clear();
        int menus = 0;
        // The filter counts ContextMenu events that reach the edit and never consumes them, so the
        // edit's behaviour is unchanged.
        struct MenuCounter : QObject {
            int& n;
            explicit MenuCounter(int& count) : n(count) {}
            bool eventFilter(QObject*, QEvent* ev) override
            {
                n += ev->type() == QEvent::ContextMenu;
                return false;
            }
        } counter(menus);
        e->installEventFilter(&counter);
        c.press(e->DropButton());
        EXPECT_EQ(!log.empty(), c.dropsDown);
        if (c.dropsDown) {
            EXPECT_TRUE(e->hasFocus()) << "a drop-down takes the focus";
        }
        EXPECT_EQ(menus, 0) << "the edit's menu stays away from the button";
        e->removeEventFilter(&counter);
        // The release uses the same mouse button as the press; the only case whose name starts
        // with 'r' is the right press.
        QTest::mouseRelease(e->DropButton(), c.name[0] == 'r' ? Qt::RightButton : Qt::LeftButton);
        EXPECT_EQ(e->ButtonState(), bsUp);
        delete e;
    }
}

TEST_F(DropDownEdit, DropDownKeepsItsOrder)
{
    TFcEdit* e = MakeDrop();
    // DoDropDown runs both handlers synchronously: first the drop-down with the button down and
    // the flag set, then the close-up with the button still down. Only after both does the button
    // come up.
    e->DoDropDown();
    EXPECT_EQ(log, (std::vector<std::string>{"drop down, button down, dropping", "close up, button down"}));
    EXPECT_EQ(e->ButtonState(), bsUp);
    EXPECT_FALSE(e->DroppingDown());
    // Without the button nothing drops down.
    log.clear();
    // With the button gone, DoDropDown calls neither handler.
    e->SetDropButtonVisible(false);
    e->DoDropDown();
    EXPECT_TRUE(log.empty());
}

TEST_F(DropDownEdit, AltDownDropsDownAndGoesNoFurther)
{
    TFcEdit* e = MakeDrop();
    int keysAtHost = 0;
    // The filter on the host counts Down key presses that bubble up to the window, without
    // consuming any of them.
    struct Counter : QObject {
        int& n;
        explicit Counter(int& count) : n(count) {}
        bool eventFilter(QObject*, QEvent* ev) override
        {
            n += ev->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Down;
            return false;
        }
    } counter(keysAtHost);
    host.installEventFilter(&counter);
    FocusOn(e);
    QTest::keyClick(e, Qt::Key_Down);
    EXPECT_TRUE(log.empty()) << "plain Down does not drop down";
    QTest::keyClick(e, Qt::Key_Down, Qt::AltModifier);
    // The two entries are the drop-down and the close-up, logged as in DropDownEdit.
    EXPECT_EQ(log.size(), 2u);
    // The count is taken after the first Alt+Down, since the plain Down before it may already have
    // reached the host.
    const int afterAltDown = keysAtHost;
    QTest::keyClick(e, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(keysAtHost, afterAltDown) << "the key is not passed to the window";
    host.removeEventFilter(&counter);
}

TEST_F(DropDownEdit, ADropDownThatThrowsLeavesTheButtonDownUntilReleased)
{
    struct Case {
        const char* name;
        std::function<void(DropDownEdit*, TFcEdit*)> cancel;
    };
    // These are two different ways to let a button up that stayed down after a failed drop-down.
    const Case cases[] = {
        {"mouse release", [](DropDownEdit*, TFcEdit* e) { QTest::mouseRelease(e->DropButton(), Qt::LeftButton); }},
        {"focus loss", [](DropDownEdit* t, TFcEdit*) {
             auto* other = new QLineEdit(&t->host);
             other->show();
             t->FocusOn(other);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFcEdit* e = MakeDrop();
        FocusOn(e);
        // The handler throws, and DoDropDown lets the exception out to the caller.
        e->OnDropDown = [](TFcCustomEdit*) { throw std::runtime_error("no calendar"); };
        EXPECT_THROW(e->DoDropDown(), std::runtime_error);
        EXPECT_FALSE(e->DroppingDown()) << "the dropping flag is cleared on the way out";
        // After the throw the dropping flag is cleared but the button stays down; only the
        // cancelling event brings it up.
        EXPECT_EQ(e->ButtonState(), bsDown);
        c.cancel(this, e);
        EXPECT_EQ(e->ButtonState(), bsUp);
        delete e;
    }
}

// This subclass makes the protected ValidateError callable, so the test can raise the error
// directly.
class CheckedEdit : public TFcEdit {
public:
    using TFcEdit::TFcEdit;
    using TFcCustomEdit::ValidateError;
};

TEST_F(EditBehaviour, ValidationErrorCarriesTheHandlersMessage)
{
    auto* e = new CheckedEdit(&host);
    // The handler's message becomes the what() of the EFcEditError that is thrown.
    e->OnValidateError = [](TFcCustomEdit*, QString& message) {
        EXPECT_TRUE(message.isEmpty()) << "the handler starts from an empty message";
        message = "Enter a job number";
    };
    try {
        e->ValidateError();
        FAIL() << "no error raised";
    } catch (const EFcEditError& error) {
        EXPECT_STREQ(error.what(), "Enter a job number");
    }
    e->OnValidateError = nullptr;
    // With no handler, ValidateError still throws EFcEditError.
    EXPECT_THROW(e->ValidateError(), EFcEditError) << "without a message the edit's own error";
}

TEST_F(EditBehaviour, TextThroughGetTextAndSetText)
{
    auto* e = Make();
    e->SetText("Kitchen refit");
    EXPECT_EQ(e->GetText(), "Kitchen refit");
    EXPECT_EQ(e->text(), "Kitchen refit");
}

// The framing state and both events must follow the mouse for every kind, and each event's sender
// must be the control itself.
TEST_F(EditBehaviour, MouseEntryAndExitReachTheEvents)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        QWidget* w = kind.make(&host);
        w->show();
        std::vector<std::string> log;
        Framed(w).OnMouseEnter = [&](QWidget* sender) { log.push_back(sender == w ? "enter" : "?"); };
        Framed(w).OnMouseLeave = [&](QWidget* sender) { log.push_back(sender == w ? "leave" : "?"); };
        Hover(w);
        EXPECT_TRUE(Framed(w).Framing().MouseOver());
        Unhover(w);
        EXPECT_FALSE(Framed(w).Framing().MouseOver());
        EXPECT_EQ(log, (std::vector<std::string>{"enter", "leave"}));
        delete w;
    }
}

// A window closed with the focus in a plain edit kept to one line: the
// edit is told of its focus going while it is no line edit any more, and
// that must ask it nothing (the sanitizer build reported a member call on a
// plain widget when a slot dialog closed).
TEST_F(EditBehaviour, AOneLineEditClosedWithTheFocusGoesQuietly)
{
    auto* window = new QWidget(&host);
    auto* edit = new QLineEdit(window);
    // The one-line behaviour is applied to the window's edits before the focus lands in the edit.
    KeepOneLineEdits(window);
    window->show();
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    // There is nothing left to check after the delete: the case passes if destroying the window
    // with the focus in the edit runs without fault.
    delete window;
}

// Every way a text comes into a one-line edit from outside takes it as one
// line, or refuses it whole, with a beep, when the edit has no room for it:
// Ctrl+V, the menu's Paste, a drop.
TEST_F(EditBehaviour, PastedLinesComeInAsOneLineOrNotAtAll)
{
    // The beeper counts calls for the length of the test, and the destructor installs an empty
    // beeper again so later tests are not counted.
    struct Beeps {
        Beeps() { SetEntryBeeper([this] { ++count; }); }
        ~Beeps() { SetEntryBeeper({}); }
        int count = 0;
    } beeps;
    TFcEdit* edit = Make(200);
    // Twenty characters make the too-long cases overflow: "14 Orchard Rd" and "Flat 21" joined by
    // one space come to 13 + 1 + 7 = 21 characters.
    edit->setMaxLength(20);
    edit->setFocus();
    // The clipboard's text by the edit's menu, or dropped on it from another program.
    const auto viaMenu = [edit] { PasteFromMenu(edit, QApplication::clipboard()->text()); };
    const auto viaDrop = [edit] { DropText(edit, QApplication::clipboard()->text()); };
    const auto viaKeys = [edit] { QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier); };
    struct Case {
        const char* way;
        std::function<void()> paste;
        QString pasted;
        QString shown;
        int beeps;
    };
    // "Flat 2\r\nKingston \n\n NY\n" must come in as "Flat 2 Kingston NY". Each run of line
    // breaks, with the spaces around it, becomes one space, and the trailing break is dropped.
    const Case cases[] = {
        {"Ctrl+V", viaKeys, QStringLiteral("Flat 2\r\nKingston \n\n NY\n"), QStringLiteral("Flat 2 Kingston NY"), 0},
        {"Ctrl+V, too long", viaKeys, QStringLiteral("14 Orchard Rd\nFlat 21"), QStringLiteral("kept"), 1},
        {"the menu", viaMenu, QStringLiteral("Unit 4\nRear"), QStringLiteral("Unit 4 Rear"), 0},
        {"the menu, too long", viaMenu, QStringLiteral("14 Orchard Rd\nFlat 21"), QStringLiteral("kept"), 1},
        {"a drop", viaDrop, QStringLiteral("Gate 2\nEast"), QStringLiteral("Gate 2 East"), 0},
        {"a drop, too long", viaDrop, QStringLiteral("14 Orchard Rd\nFlat 21"), QStringLiteral("kept"), 1},
        // Letters written as a base and its marks (as some desktops copy
        // them) come in as the letters the tables keep, and take the room of
        // those: refused as 24 characters for 20, and a mark alone has no
        // place in the tables.
        {"Ctrl+V, letters and their marks apart", viaKeys,
         QStringLiteral("Zoe\u0308 Mu\u0308ller, Ko\u0308ln Su\u0308d"), QStringLiteral("Zoë Müller, Köln Süd"), 0},
        {"a drop, letters and their marks apart", viaDrop, QStringLiteral("Cafe\u0301\nMu\u0308ller"),
         QStringLiteral("Café Müller"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        beeps.count = 0;
        // Refusal cases start with "kept" selected, so a refused paste must leave "kept" as it was
        // rather than replace the selection with part of the text.
        edit->setText(c.beeps ? QStringLiteral("kept") : QString());
        if (c.beeps)
            edit->selectAll();
        QApplication::clipboard()->setText(c.pasted);
        c.paste();
        EXPECT_EQ(edit->text().toStdString(), c.shown.toStdString());
        EXPECT_EQ(beeps.count, c.beeps);
    }
    // A key typed into a full edit beeps too.
    beeps.count = 0;
    // The field is at its limit of 20 with the cursor at the end, so the typed X has no room.
    edit->setText(QStringLiteral("12345678901234567890"));
    edit->setCursorPosition(20);
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_EQ(edit->text(), QStringLiteral("12345678901234567890"));
    EXPECT_EQ(beeps.count, 1);
}

// A text that does not fit is refused in words, not only with the beep: the
// phone number "01632 960123 ext. 214" typed key by key into a field of 20
// stopped at "...ext. 21" without a word and was printed so. The framed edit
// and a plain line edit of a designed window say alike; a key that a
// validator refuses has nothing to do with the length and only beeps.
TEST_F(EditBehaviour, TextTooLongForTheFieldIsRefusedInWords)
{
    struct Beeps {
        Beeps() { SetEntryBeeper([this] { ++count; }); }
        ~Beeps() { SetEntryBeeper({}); }
        int count = 0;
    } beeps;
    // The phone number is 21 characters. Typed one key at a time, the final "4" is the one
    // refused, leaving the first 20 characters, one beep and the hint.
    const QString phone = QStringLiteral("01632 960123 ext. 214");
    const QString word = QStringLiteral("This field holds at most 20 characters: what does not fit was not taken");
    auto* plain = new QLineEdit(&host);
    plain->setGeometry(10, 40, 200, 21);
    plain->show();
    // KeepOneLine gives the plain line edit the same handling of entry as the framed edit, so both
    // pass through the same checks.
    KeepOneLine(plain);
    for (QLineEdit* edit : {static_cast<QLineEdit*>(Make(200)), plain}) {
        SCOPED_TRACE(edit->metaObject()->className());
        edit->setMaxLength(20);
        edit->setFocus();
        // The hint is hidden first, so the text and owner read afterwards can only come from this
        // edit's refusal.
        hint::HideHint();  // no hint shown
        beeps.count = 0;
        for (const QChar c : phone)
            QTest::keyClicks(edit, QString(c));
        EXPECT_EQ(edit->text().toStdString(), phone.left(20).toStdString());
        EXPECT_EQ(beeps.count, 1);
        EXPECT_EQ(hint::HintText().toStdString(), word.toStdString());
        EXPECT_EQ(hint::HintOwner(), edit);

        hint::HideHint();  // no hint shown
        // Replacing all 20 selected characters with the 21-character paste would still overflow,
        // so the text stays as it was.
        edit->selectAll();
        QApplication::clipboard()->setText(phone);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text().toStdString(), phone.left(20).toStdString()) << "refused whole";
        EXPECT_EQ(hint::HintText().toStdString(), word.toStdString());
    }
    plain->clear();
    // The validator accepts only 0 to 999, so "x" is refused by the validator rather than for
    // length: it beeps but shows no hint.
    plain->setValidator(new QIntValidator(0, 999, plain));
    hint::HideHint();
    beeps.count = 0;
    QTest::keyClicks(plain, "1x");
    EXPECT_EQ(plain->text().toStdString(), "1");
    EXPECT_EQ(beeps.count, 1);
    EXPECT_EQ(hint::HintText().toStdString(), "") << "no word of a length";
}

// An edit that keeps one letter case (a State, a postal code) gives each
// typed letter its other case only where that is one letter the tables hold:
// "ß" upper-cased is "SS", which made the six keys of "Straße" seven letters,
// one past the field's room, and "µ" is the Greek "Μ", which no customer
// could be stored with. Those stay as typed; every other letter changes.
TEST_F(EditBehaviour, AOneCaseEditChangesALetterOnlyToOneTheTablesHold)
{
    TFcEdit* edit = Make(200);
    // Six is exactly the length of "Straße"; had ß become "SS", the result would be seven letters.
    edit->setMaxLength(6);
    edit->setFocus();
    const struct {
        const char* name;
        TEditCharCase charCase;
        QString typed;
        QString shown;
    } cases[] = {
        {"ß has no one upper-case letter", ecUpperCase, QStringLiteral("Straße"), QStringLiteral("STRAßE")},
        {"µ has none the tables hold", ecUpperCase, QStringLiteral("5 µm"), QStringLiteral("5 µM")},
        {"the code page's own pairs", ecUpperCase, QStringLiteral("ÿœšéžå"), QStringLiteral("ŸŒŠÉŽÅ")},
        {"and back", ecLowerCase, QStringLiteral("ŸŒŠÉŽÅ"), QStringLiteral("ÿœšéžå")},
        {"a full field takes no more", ecUpperCase, QStringLiteral("ßßßßßßß"), QStringLiteral("ßßßßßß")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The edit is cleared under ecNormal and the new case is set afterwards, so each typing
        // starts from an empty field.
        edit->SetCharCase(ecNormal);
        edit->clear();
        edit->SetCharCase(c.charCase);
        tw::testing::TypeLetters(edit, c.typed);
        EXPECT_EQ(edit->text().toStdString(), c.shown.toStdString());
    }
    // Pasted, the same.
    edit->SetCharCase(ecUpperCase);
    edit->clear();
    QApplication::clipboard()->setText(QStringLiteral("Weiße"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // A pasted ß stays as it is while every other letter is upper-cased, just as with typed
    // letters.
    EXPECT_EQ(edit->text().toStdString(), QStringLiteral("WEIßE").toStdString());
    // Set from code (a stored text shown), the same too.
    edit->SetCharCase(ecNormal);
    edit->setText(QStringLiteral("µßx"));
    // Turning the case on converts the text already present: x becomes X, while µ and ß keep their
    // form.
    edit->SetCharCase(ecUpperCase);
    EXPECT_EQ(edit->text().toStdString(), QStringLiteral("µßX").toStdString());
}

}  // namespace
}  // namespace tw::controls
