// What screen readers learn of the framed edits: Qt's editable text with the
// buddy label's name, the drop button as an "Open" button that presses, and
// nothing of the frame overlay.

#include "editfixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <utility>

namespace tw::controls {
namespace {

using namespace testing;

struct EditAccessibility : EditFixture {
    void SetUp() override { ShowHost(); }
    static QAccessibleInterface* Face(QObject* o)
    {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(o);
        EXPECT_NE(face, nullptr);
        return face;
    }
};

TEST_F(EditAccessibility, EditIsEditableTextNamedByItsLabel)
{
    auto* label = new QLabel("&Job name:", &host);
    auto* e = Make(120, 21);
    label->setBuddy(e);
    label->show();
    e->SetFrameVisible(true);
    e->SetText("Kitchen");
    QAccessibleInterface* face = Face(e);
    EXPECT_EQ(face->role(), QAccessible::EditableText);
    EXPECT_EQ(face->text(QAccessible::Name), "Job name:");
    EXPECT_EQ(face->text(QAccessible::Value), "Kitchen");
    EXPECT_FALSE(face->state().readOnly);
    e->setReadOnly(true);
    EXPECT_TRUE(face->state().readOnly);
    FocusOn(e);
    EXPECT_TRUE(face->state().focused);
}

TEST_F(EditAccessibility, MemoKeepsItsInterface)
{
    auto* memo = Make<TFcMemo>(120, 60);
    memo->SetFrameVisible(true);
    memo->setPlainText("Notes");
    EXPECT_EQ(Face(memo)->role(), QAccessible::EditableText);
    EXPECT_EQ(Face(memo)->text(QAccessible::Value), "Notes");
}

TEST_F(EditAccessibility, DropButtonIsAnOpenButtonThatPresses)
{
    auto* e = Make(120, 21);
    e->SetFrameVisible(true);
    e->SetDropButtonVisible(true);
    int drops = 0;
    e->OnDropDown = [&](TFcCustomEdit*) { ++drops; };
    QAccessibleInterface* face = Face(e);
    QAccessibleInterface* button = nullptr;
    int shownChildren = 0;
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        if (!child || child->state().invisible)
            continue;
        ++shownChildren;
        if (child->object() == e->DropButton())
            button = child;
    }
    EXPECT_EQ(shownChildren, 1) << "the frame overlay is hidden";
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::PushButton);
    EXPECT_EQ(button->text(QAccessible::Name), "Open");
    QAccessibleActionInterface* actions = button->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    EXPECT_EQ(drops, 1);
    EXPECT_TRUE(e->hasFocus());
}

// A reader takes a line as far as the run of attributes around each offset
// reaches: a run that stopped at the offset cut the last character off
// every field ("Ames, Hele"). Every line edit of Qt's gets it, the
// library's, a plain one and a spin box's; a password is not read out.
TEST_F(EditAccessibility, TheRunOfAttributesCoversTheWholeText)
{
    auto* framed = Make(120, 21);
    framed->SetText("Ames, Helen");
    auto* plain = new QLineEdit("6,00", &host);
    for (QLineEdit* line : {static_cast<QLineEdit*>(framed), plain}) {
        QAccessibleTextInterface* text = Face(line)->textInterface();
        ASSERT_NE(text, nullptr);
        const int length = static_cast<int>(line->text().size());
        for (const int offset : {0, length / 2, length - 1}) {
            int start = -2, end = -2;
            text->attributes(offset, &start, &end);
            EXPECT_EQ(start, 0) << line->text().toStdString() << " at " << offset;
            EXPECT_EQ(end, length) << line->text().toStdString() << " at " << offset;
        }
        EXPECT_EQ(text->text(0, text->characterCount()), line->text());
    }
    // Qt's spin box reads its field through an interface of its own.
    auto* steps = new QSpinBox(&host);
    steps->setValue(12);
    QAccessibleInterface* box = Face(steps);
    ASSERT_NE(box->textInterface(), nullptr);
    int start = -2, end = -2;
    box->textInterface()->attributes(1, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(0, 2));
    ASSERT_NE(box->valueInterface(), nullptr);
    EXPECT_EQ(box->valueInterface()->currentValue().toInt(), 12);

    plain->setEchoMode(QLineEdit::Password);
    EXPECT_EQ(Face(plain)->textInterface()->text(0, -1), "");
    EXPECT_TRUE(Face(plain)->state().passwordEdit);
}

}  // namespace
}  // namespace tw::controls
