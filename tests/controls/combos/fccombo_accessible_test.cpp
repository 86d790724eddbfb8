// What screen readers learn of the combo boxes: Qt's combo box with its value,
// its expanded state and an action that opens the list; the list's entries by
// their names (colours by colour name, fonts by family); nothing of the frame.
#include "combofixture.h"

#include "controls/combos/fccolorcombobox.h"
#include "controls/combos/fcfontcombobox.h"
#include "controls/combos/fcimagecombobox.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

namespace tw::controls::testing {
namespace {

// Each test starts with the host already shown, so the combo boxes made later live on a visible,
// active window where their lists can open.
struct ComboAccessibility : ComboFixture {
    ComboAccessibility() { ShowHost(); }
    static QAccessibleInterface* Face(QObject* o)
    {
        // A control without an accessible interface records a non-fatal failure here, and the null
        // pointer is still returned.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(o);
        EXPECT_NE(face, nullptr);
        return face;
    }
    // The names of the list's entries, as the combo box's list child tells.
    static QStringList EntryNames(QAccessibleInterface* combo)
    {
        QStringList names;
        // Only children with the List role count; with more than one list child their entries
        // would be joined in child order.
        for (int i = 0; i < combo->childCount(); ++i) {
            QAccessibleInterface* child = combo->child(i);
            if (!child || child->role() != QAccessible::List)
                continue;
            for (int j = 0; j < child->childCount(); ++j)
                names << child->child(j)->text(QAccessible::Name);
        }
        return names;
    }
};

TEST_F(ComboAccessibility, TheBoxTellsItsValueAndOpensByItsAction)
{
    auto* box = MakeCombo({"Anna", "Ben", "Carla"});
    box->SetStyle(csDropDownList);
    box->SetFrameVisible(true);
    box->SetItemIndex(1);
    QAccessibleInterface* face = Face(box);
    EXPECT_EQ(face->role(), QAccessible::ComboBox);
    // The Value text is the selected item's caption (index 1 gives "Ben"), not its index.
    EXPECT_EQ(face->text(QAccessible::Value), "Ben");
    EXPECT_EQ(EntryNames(face), QStringList({"Anna", "Ben", "Carla"}));
    // The frame overlay must not appear among the accessible children, or screen readers would
    // announce it as part of the box.
    for (int i = 0; i < face->childCount(); ++i)
        EXPECT_NE(face->child(i)->object(), box->Framing().Overlay()) << "the frame is no part of it";

    QAccessibleActionInterface* actions = face->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    // The expanded state is checked before and after the action to show it tracks the popup.
    EXPECT_FALSE(face->state().expanded);
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    QApplication::processEvents();
    EXPECT_TRUE(box->DroppedDown());
    EXPECT_TRUE(face->state().expanded);
    box->hidePopup();
    QApplication::processEvents();
    // Per the fixture's legend, closing with no pick logs the drop-down, a sel-end-cancel, then
    // the close-up.
    EXPECT_EQ(log, "DXU") << "opened and closed as by the mouse";
}

TEST_F(ComboAccessibility, ReadOnlyBoxesDoNotOpenForScreenReadersEither)
{
    auto* box = MakeCombo({"Anna", "Ben"});
    box->SetReadOnly(true);
    QAccessibleInterface* face = Face(box);
    // The show-menu action is called directly, even though a read-only box might not offer it.
    face->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QApplication::processEvents();
    EXPECT_FALSE(box->DroppedDown());
}

TEST_F(ComboAccessibility, ColourAndFontEntriesAreNamedAsTheyRead)
{
    auto* colours = MakeCombo<TFcColorComboBox>();
    colours->SetSelectedColor(0x0000FF);
    QAccessibleInterface* face = Face(colours);
    // The colour box reports the colour's name as its value.
    EXPECT_EQ(face->text(QAccessible::Value), "Red");
    const QStringList names = EntryNames(face);
    // The list has a fixed 43 entries, from Default at the front to Custom at the back.
    ASSERT_EQ(names.size(), 43);
    EXPECT_EQ(names.front(), "Default");
    EXPECT_EQ(names.at(10), "Red");
    EXPECT_EQ(names.back(), "Custom");

    auto* fonts = MakeCombo<TFcFontComboBox>();
    fonts->SetFontName(QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(Face(fonts)->text(QAccessible::Value), "DejaVu Sans Mono");
    EXPECT_TRUE(EntryNames(Face(fonts)).contains("Liberation Serif"));

    auto* path = MakeCombo<TFcImageComboBox>();
    path->AddItem(QStringLiteral("C:"), 0, 0);
    // The caption is set after the item is added, so the list must read names when asked rather
    // than when the item is inserted.
    TFcImageComboBoxItem* lazy = path->AddItem(QString(), 0, 1);
    lazy->SetCaption(QStringLiteral("Projects"));
    EXPECT_EQ(EntryNames(Face(path)), QStringList({"C:", "Projects"}));
}

}  // namespace
}  // namespace tw::controls::testing
