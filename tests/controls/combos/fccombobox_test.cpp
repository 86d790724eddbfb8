// The framed combo box through real widgets: completion while typing, the
// list-only search, the wheel, the list's opening and closing events, items
// leaving with their data, read-only, Enter as Tab, and the button's looks.
#include "combofixture.h"

#include "platform/hint/hint.h"

#include <QClipboard>
#include <QLineEdit>

namespace tw::controls::testing {
namespace {

const QStringList kFruit{"Apple", "Abc", "Banana", "abcdef", "Cherry"};

struct ComboBehaviour : ComboFixture {
    ComboBehaviour() { ShowHost(); }
};

TEST_F(ComboBehaviour, AddAppendsAtTheEndEvenWhenTheTextIsThereAlready)
{
    auto* box = MakeCombo();
    EXPECT_EQ(box->Add("Default for all resources"), 0);
    EXPECT_EQ(box->Add("Anna"), 1);
    EXPECT_EQ(box->Add("Anna"), 2);
    ASSERT_EQ(box->Count(), 3);
    EXPECT_EQ(box->itemText(0), "Default for all resources");
    EXPECT_EQ(box->itemText(2), "Anna");
}

// A box deleted with its items: its model, a child Qt deletes after the
// box's own part is gone, must find the box no longer listening.
TEST_F(ComboBehaviour, ABoxDeletedWithItsItemsHearsNothingOfThemGoing)
{
    auto* box = MakeCombo(kFruit);
    // Taken while the box is whole: when the model is told away, what is left
    // of the box is a plain widget, no combo box to ask for its model.
    QAbstractItemModel* model = box->model();
    const QObject* receiver = box;
    int heard = 0;
    const auto listening = [&heard, model, receiver] {
        heard += QObject::disconnect(model, &QAbstractItemModel::rowsRemoved, receiver, nullptr);
        heard += QObject::disconnect(model, &QAbstractItemModel::modelReset, receiver, nullptr);
    };
    QObject::connect(model, &QObject::destroyed, listening);
    QObject::connect(model, &QAbstractItemModel::modelReset, listening);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, listening);
    delete box;
    EXPECT_EQ(heard, 0) << "the box still listened to its model as it went";
}

TEST_F(ComboBehaviour, TypingCompletesWithTheRestSelectedAndTheCaretAfterTheTypedPart)
{
    auto* box = MakeCombo(kFruit);
    FocusOn(box);
    QTest::keyClicks(box, "ab");
    EXPECT_EQ(box->currentText(), "Abc");
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(box->lineEdit()->selectedText(), "c");
    EXPECT_EQ(box->lineEdit()->cursorPosition(), 2);
    EXPECT_EQ(log, "CHMCHM");

    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->currentText(), "Ab");
    EXPECT_EQ(box->currentIndex(), -1);

    // Typing into the edit part itself goes the same way.
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), "ch");
    EXPECT_EQ(box->currentText(), "Cherry");
    EXPECT_EQ(box->lineEdit()->selectedText(), "erry");
}

TEST_F(ComboBehaviour, WithoutAllowEditAKeyNoItemTakesIsDropped)
{
    auto* box = MakeCombo(kFruit);
    box->SetBeepOnInvalidKey(false);
    box->SetAllowEdit(false);
    FocusOn(box);
    QTest::keyClicks(box, "bz");
    EXPECT_EQ(box->currentText(), "Banana");
    EXPECT_EQ(box->lineEdit()->selectedText(), "anana");
}

TEST_F(ComboBehaviour, ListOnlySearchStartsAgainAfterAPause)
{
    auto timer = std::make_unique<ManualSearchTimer>();
    ManualSearchTimer* clock = timer.get();
    // The timer comes in through the base's constructor.
    auto* list = new TFcCustomComboBox(&host, std::move(timer));
    list->SetStyle(csDropDownList);
    list->SetBeepOnInvalidKey(false);
    for (const QString& item : kFruit)
        list->Add(item);
    list->setGeometry(10, 10, 120, 22);
    list->show();
    FocusOn(list);
    QTest::keyClicks(list, "b");
    EXPECT_EQ(list->currentIndex(), 2);
    QTest::keyClicks(list, "c");
    EXPECT_EQ(list->currentIndex(), 2) << "no item begins with bc";
    clock->Fire();
    QTest::keyClicks(list, "c");
    EXPECT_EQ(list->currentIndex(), 4);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(list->currentIndex(), 0);
}

// A box whose MaxLength is shorter than some of its items: the limit holds
// what the user types or pastes, never an item the box shows (the edit's own
// limit had cut "Harbour Street" to "Harbo" while the box said it was chosen).
// A paste longer than the limit is refused whole (see the next test).
TEST_F(ComboBehaviour, MaxLengthLimitsTypingButNeverCutsAChosenItem)
{
    // Keys: letters as typed, '>' End, '^' Up, '_' Down, 'V' Ctrl+V of
    // "Hillside Road".
    struct Case {
        const char* name;
        bool autoComplete;
        const char* keys;
        const char* text;
        int index;
    };
    const Case cases[] = {
        {"a completion shows the whole item", true, "h", "Harbour Street", 0},
        {"a step up shows the whole item", true, "hi^", "Harbour Street", 0},
        {"a key after the whole item is refused", true, "h>x", "Harbour Street", 0},
        {"typing stops at the limit", false, "hillsi", "hills", -1},
        {"a paste past the limit is refused whole", false, "V", "", -1},
        {"typing after a long item never lengthens it", false, "_>x", "Harbour Street", 0},
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("Hillside Road"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = MakeCombo({"Harbour Street", "Hill"});
        box->SetMaxLength(5);
        box->SetAutoComplete(c.autoComplete);
        box->SetBeepOnInvalidKey(false);
        FocusOn(box);
        for (const char* key = c.keys; *key; ++key) {
            switch (*key) {
            case '>': QTest::keyClick(box, Qt::Key_End); break;
            case '^': QTest::keyClick(box, Qt::Key_Up); break;
            case '_': QTest::keyClick(box, Qt::Key_Down); break;
            case 'V': QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); break;
            default: QTest::keyClick(box, *key); break;
            }
        }
        EXPECT_EQ(box->currentText().toStdString(), c.text);
        EXPECT_EQ(box->currentIndex(), c.index);
        delete box;
    }
}

// A text pasted into the edit part is read as typed, as in a one-line field:
// one line, its letters composed, whole or refused in words. The box cut a
// paste at its limit without a word ("Hillside Road" became "Hills"), kept
// a pasted address's line break, and counted a letter copied as a base and
// its mark ("u" and U+0308) as two, cutting "Müller" to "Mülle" and a mark.
TEST_F(ComboBehaviour, APastedTextIsTakenAsOneComposedLineOrRefusedWholeInWords)
{
    const QString refused;
    const struct {
        const char* name;
        bool autoComplete;
        int maxLength;
        QString pasted;
        QString text;  // the box's text once left; refused: said in words
        bool saidNoRoom;
    } cases[] = {
        {"past the limit, completing", true, 5, QStringLiteral("Hillside Road"), refused, true},
        {"past the limit", false, 5, QStringLiteral("Hillside Road"), refused, true},
        {"two lines", false, 0, QStringLiteral("12 Mill Lane\nNorthfield"), QStringLiteral("12 Mill Lane Northfield"),
         false},
        {"letters and marks, completing", true, 6, QStringLiteral("Mu\u0308ller"), QStringLiteral("M\u00fcller"),
         false},
        {"letters and marks", false, 6, QStringLiteral("Mu\u0308ller"), QStringLiteral("M\u00fcller"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QGuiApplication::clipboard()->setText(c.pasted);
        auto* box = MakeCombo({"Harbour Street", "Hill"});
        auto* next = new QLineEdit(&host);
        next->setGeometry(10, 40, 120, 22);
        next->show();
        box->SetMaxLength(c.maxLength);
        box->SetAutoComplete(c.autoComplete);
        box->SetBeepOnInvalidKey(false);
        FocusOn(box);
        hint::HideHint();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        const QString said = hint::HintText();
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(box->currentText().toStdString(), c.text.toStdString());
        const QString words = c.saidNoRoom ? QStringLiteral("This field holds at most %1 characters: what does not "
                                                            "fit was not taken")
                                                 .arg(c.maxLength)
                                           : QString();
        EXPECT_EQ(said.toStdString(), words.toStdString());
        delete next;
        delete box;
    }
}

TEST_F(ComboBehaviour, TheWheelStepsAndStaysAtBothEnds)
{
    auto* box = MakeCombo({"One", "Two", "Three"});
    box->SetStyle(csDropDownList);
    struct Step {
        int delta;
        int expected;
    } steps[] = {{-120, 1}, {-120, 2}, {-120, 2}, {120, 1}, {120, 0}, {120, 0}};
    box->setCurrentIndex(0);
    log.clear();
    for (const Step& s : steps) {
        Wheel(box, s.delta);
        EXPECT_EQ(box->currentIndex(), s.expected);
    }
    EXPECT_EQ(log, "CHCHCHCHCHCH");
}

TEST_F(ComboBehaviour, ClosingTheListReportsTheChoiceOrItsCancellation)
{
    auto* box = MakeCombo(kFruit);
    box->SetStyle(csDropDownList);
    FocusOn(box);

    box->showPopup();
    QApplication::processEvents();
    QAbstractItemView* list = box->view();
    list->setCurrentIndex(list->model()->index(4, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(box->currentIndex(), 4);
    EXPECT_EQ(log, "DOCHU");

    log.clear();
    box->showPopup();
    QApplication::processEvents();
    QTest::keyClick(box->view(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(log, "DXU");
    EXPECT_EQ(box->currentIndex(), 4);
}

TEST_F(ComboBehaviour, LeavingWithATextNoItemHasReportsNotInList)
{
    auto* box = MakeCombo(kFruit);
    auto* other = MakeCombo();
    other->move(10, 60);
    struct Case {
        const char* text;
        bool reported;
    } cases[] = {{"Kiwi", true}, {"Cherry", false}, {"", false}, {"cherry", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FocusOn(box);
        box->ForceText(c.text);
        log.clear();
        FocusOn(other);
        EXPECT_EQ(log.find('N') != std::string::npos, c.reported);
    }
}

TEST_F(ComboBehaviour, ItemsLeaveWithTheirDataSeenFirst)
{
    auto* box = MakeCombo();
    box->AddObject("one", 1);
    box->Add("plain");
    box->AddObject("two", 2);
    box->AddObject("three", 3);
    std::vector<int> seen;
    box->OnDeleteItem = [&](TFcCustomComboBox* b, const QVariant& data) {
        seen.push_back(data.toInt());
        EXPECT_EQ(b->IndexOf(QStringLiteral("two")) >= 0 || data.toInt() != 2, true);
    };
    box->Delete(2);
    EXPECT_EQ(seen, std::vector<int>({2}));
    box->ClearItems();
    EXPECT_EQ(seen, std::vector<int>({2, 1, 3})) << "the plain item has no data to report";
    EXPECT_EQ(box->Count(), 0);
}

TEST_F(ComboBehaviour, ReadOnlyOpensNothingAndTakesNoTyping)
{
    auto* box = MakeCombo(kFruit);
    box->setCurrentIndex(2);
    box->SetReadOnly(true);
    FocusOn(box);
    QTest::keyClick(box, Qt::Key_F4);
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 5, 10));
    QApplication::processEvents();
    EXPECT_FALSE(box->DroppedDown());
    EXPECT_FALSE(box->view()->isVisible());
    QTest::keyClicks(box, "x");
    QTest::keyClick(box, Qt::Key_Down);
    Wheel(box, -120);
    EXPECT_EQ(box->currentText(), "Banana");
    EXPECT_EQ(box->currentIndex(), 2);
}

TEST_F(ComboBehaviour, EnterMovesOnLikeTabWhileTheListIsClosed)
{
    auto* box = MakeCombo(kFruit);
    auto* next = MakeCombo();
    next->move(10, 60);
    box->SetTabOnEnter(true);
    FocusOn(box);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), next);
}

TEST_F(ComboBehaviour, TextFromTheProgramCompletesButForcedTextDoesNot)
{
    auto* box = MakeCombo(kFruit);
    box->setEditText("Ban");
    EXPECT_EQ(box->currentText(), "Banana");
    EXPECT_EQ(box->currentIndex(), 2);
    box->ForceText("Ch");
    EXPECT_EQ(box->currentText(), "Ch");
    EXPECT_EQ(log, "") << "the program's own changes fire no events";
}

TEST_F(ComboBehaviour, DropDownWidthWidensTheOpenList)
{
    auto* box = MakeCombo(kFruit);
    box->SetDropDownWidth(300);
    box->showPopup();
    QApplication::processEvents();
    EXPECT_GE(box->view()->width(), 300);
    box->hidePopup();
}

// The drop-down button of a 120 x 22 box with the framing's colours.
struct ComboButtonPaint : ComboBehaviour {};

TEST_F(ComboButtonPaint, FlatReadOnlyAndHotLooks)
{
    const TColor blue = RGB(0, 128, 255);
    auto* other = MakeCombo();
    other->move(10, 100);
    struct Case {
        const char* name;
        std::function<void(TFcCustomComboBox*)> setup;
        int arrowPixels;  // clBtnText inside the button
        TColor face;      // the rest of the button
    };
    const Case cases[] = {
        {"read-only: the control's colour only", [](auto* b) { b->SetReadOnly(true); }, 0, clWindow},
        {"flat, not hot: a bare arrow on the control's colour", [](auto* b) { b->SetFlatButtons(true); }, 12, clWindow},
        {"flat and hot: the button face", [this](auto* b) {
             b->SetFlatButtons(true);
             FocusOn(b);
         },
         12, clBtnFace},
        {"flat and hot in its own colour", [this, blue](auto* b) {
             b->SetFlatButtons(true);
             b->SetFlatButtonColor(blue);
             FocusOn(b);
         },
         12, blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = MakeCombo(kFruit);
        box->SetStyle(csDropDownList);
        c.setup(box);
        QApplication::processEvents();
        QStyleOptionComboBox option;
        option.initFrom(box);
        const QRect button =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
        const QImage image = Grab(box);
        const QRect inside = button.adjusted(2, 2, -2, -2);
        EXPECT_EQ(Count(image, clBtnText, inside), c.arrowPixels);
        const int area = inside.width() * inside.height();
        EXPECT_EQ(Count(image, c.face, inside), area - c.arrowPixels);
        FocusOn(other);
        delete box;
    }
}

TEST_F(ComboButtonPaint, TheLibraryFrameReplacesTheBoxOwn)
{
    auto* other = MakeCombo();
    other->move(10, 100);
    struct Case {
        const char* name;
        std::function<void(TFcCustomComboBox*)> setup;
        int width;  // of the shadow-coloured frame on each side
    } cases[] = {
        {"flat", [](auto*) {}, 1},
        {"flat bold", [](auto* b) { b->SetFrameStyle(fsFlatBold); }, 2},
        {"hot while focused", [this](auto* b) {
             b->SetFrameHotTrack(true);
             FocusOn(b);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = MakeCombo(kFruit);
        box->SetStyle(csDropDownList);
        box->SetFrameVisible(true);
        c.setup(box);
        QApplication::processEvents();
        const QImage image = Grab(box);
        const QRgb shadow = ToRgb32(clBtnShadow);
        const int w = image.width(), h = image.height();
        for (int i = 0; i < c.width; ++i) {
            EXPECT_EQ(image.pixel(i, h / 2), shadow) << "left " << i;
            EXPECT_EQ(image.pixel(w - 1 - i, h / 2), shadow) << "right " << i;
            EXPECT_EQ(image.pixel(w / 2, i), shadow) << "top " << i;
            EXPECT_EQ(image.pixel(w / 2, h - 1 - i), shadow) << "bottom " << i;
        }
        EXPECT_NE(image.pixel(c.width, h / 2), shadow) << "nothing of the box's own frame inside";
        FocusOn(other);
        delete box;
    }
}

}  // namespace
}  // namespace tw::controls::testing
