// The framed tree view and the check tree through real widgets: node menus
// from the mouse and the keyboard, the selection inside the menu notice, the
// wheel, selection on expand, the check boxes by mouse and Space, refused
// changes, the selection outline and the check glyphs as pixels, what screen
// readers read, and the text the check tree saves and loads.

#include "viewfixture.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QAccessible>
#include <QBuffer>
#include <QClipboard>
#include <QScrollBar>

namespace tw::controls {
namespace {

using namespace testing;

// Drives the framed tree view and the check tree as live widgets with simulated mouse, key and
// wheel input, then reads back what they report: node states, handler calls, screen pixels,
// accessibility data and saved text. TreeTest builds one shared four-node tree (Alpha with two
// children, and Beta), fully expanded and carrying the fixture's menu. Tests hold the nodes
// through the fields a, a1, a2 and b. CheckTreeTest reuses that builder for a check tree whose
// states all start unchecked. Most tests delete nothing and leave the widgets to the fixture. Some
// loops build a fresh tree on each pass and delete it at the end of that pass.
struct TreeTest : ViewFixture {
    template <typename Tree = TFcTreeView>
    Tree* MakeTree(int w = 200, int h = 120)
    {
        // The children are added before expandAll, so every node has a visible row and a text
        // rectangle that the click helpers can aim at.
        auto* t = Make<Tree>(w, h);
        a = t->AddChild({}, "Alpha");
        a1 = t->AddChild(a, "Alpha one");
        a2 = t->AddChild(a, "Alpha two");
        b = t->AddChild({}, "Beta");
        t->expandAll();
        t->SetPopupMenu(menu);
        return t;
    }
    // Returns the centre of the node's caption. A click there lands on the text rather than on the
    // expand button or the check box left of it.
    static QPoint On(TFcCustomTreeView* t, TFcTreeNode n) { return t->TextRect(n).center(); }
    TFcTreeNode a, a1, a2, b;
};

constexpr TColor kRed = RGB(255, 0, 0);

// Holds what the context-menu handler saw at the moment it ran. This lets a test compare the
// selection inside the notice with the selection after it.
struct MenuNotice {
    TFcTreeNode node;
    TFcTreeNode selected;
    QPoint pos;
};

// A node's caption (a folder's name in a folder tree) pasted into its editor
// is taken as one line with its letters composed, as a list's caption is.
TEST_F(TreeTest, APastedCaptionIsTakenAsOneComposedLine)
{
    const struct {
        const char* name;
        QString pasted;
        QString caption;
    } cases[] = {
        {"two lines", QStringLiteral("Invoices\n2027\n"), QStringLiteral("Invoices 2027")},
        {"letters and marks", QStringLiteral("Mu\u0308ller"), QStringLiteral("M\u00fcller")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tree on each pass, so a rename left over from the previous case cannot affect
        // this one.
        auto* t = MakeTree();
        ASSERT_NO_FATAL_FAILURE(RenameByF2(t, t, On(t, b)));
        PasteOverCaption(c.pasted);
        EXPECT_FALSE(t->IsEditing());
        EXPECT_EQ(b.Text().toStdString(), c.caption.toStdString());
        delete t;
    }
}

// A caption being typed (a folder renamed by F2) while the program marks its
// node afresh, as a refresh of the folders does (its image, its state): the view handed the editor
// the node's caption again over the keys typed so far, and the rename began
// anew. The caption taken at Return is the one typed.
TEST_F(TreeTest, ACaptionTypedWhileItsNodeIsMarkedAfreshIsTakenAsTyped)
{
    const struct {
        const char* name;
        void (*mark)(TFcTreeNode);
    } cases[] = {
        {"its image", [](TFcTreeNode n) { n.SetImageIndex(2); }},
        {"its state image", [](TFcTreeNode n) { n.SetStateIndex(1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* t = MakeTree();
        ASSERT_NO_FATAL_FAILURE(RenameByF2(t, t, On(t, b)));
        ASSERT_NO_FATAL_FAILURE(
            TypeAcrossAMark(QStringLiteral("Gam"), [&] { c.mark(b); }, QStringLiteral("ma")));
        EXPECT_FALSE(t->IsEditing());
        EXPECT_EQ(b.Text().toStdString(), "Gamma");
        delete t;
    }
}

TEST_F(TreeTest, RightClickGivesTheNodeUnderThePointerItsMenuWithoutMovingTheSelection)
{
    auto* t = MakeTree();
    // RightClickSelect is turned on so the first click can show the selection moving only while
    // the notice runs.
    t->SetRightClickSelect(true);
    t->SetSelected(a);
    std::vector<MenuNotice> notices;
    t->OnNodeContextMenu = [&](QWidget*, TFcTreeNode node, QPoint& pos, QMenu*&) {
        notices.push_back({node, t->GetSelected(), pos});
    };
    QTest::mouseClick(t->viewport(), Qt::RightButton, {}, On(t, b));
    ASSERT_EQ(notices.size(), 1u) << "one right click, one menu: the release and the context event add none";
    EXPECT_EQ(notices[0].node, b);
    EXPECT_EQ(notices[0].selected, b) << "with RightClickSelect, Selected is the clicked node inside the notice";
    EXPECT_EQ(notices[0].pos, On(t, b));
    EXPECT_EQ(TakeShownMenu(), menu);
    EXPECT_EQ(t->GetSelected(), a) << "outside the notice it is the current node again";
    // The Qt current item must agree with GetSelected once the notice is over.
    EXPECT_EQ(TFcTreeNode(t->currentItem()), a);

    // Without RightClickSelect the notice still names the clicked node, but Selected does not move.
    t->SetRightClickSelect(false);
    notices.clear();
    QTest::mouseClick(t->viewport(), Qt::RightButton, {}, On(t, a2));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].node, a2);
    EXPECT_EQ(notices[0].selected, a);
    TakeShownMenu();
}

TEST_F(TreeTest, RightClickOnEmptySpaceUsesTheSelectedNodeOrTheControlsMenu)
{
    auto* t = MakeTree(200, 200);
    t->SetSelected(a1);
    std::vector<MenuNotice> notices;
    t->OnNodeContextMenu = [&](QWidget*, TFcTreeNode node, QPoint& pos, QMenu*& m) {
        notices.push_back({node, t->GetSelected(), pos});
        // The menu pointer is passed by reference, so whatever the handler assigns is the menu
        // that gets shown.
        m = other;  // the handler may change the menu
    };
    // The point (100, 180) lies below the four rows of a 200-pixel-tall tree. The assert makes
    // sure it really hits no node.
    const QPoint empty(100, 180);
    ASSERT_FALSE(t->NodeAt(empty));
    QTest::mouseClick(t->viewport(), Qt::RightButton, {}, empty);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].node, a1);
    EXPECT_EQ(notices[0].pos, empty) << "at the pointer";
    EXPECT_EQ(TakeShownMenu(), other);

    // An empty tree: the control's own menu, once, with no node.
    t->Clear();
    notices.clear();
    QTest::mouseClick(t->viewport(), Qt::RightButton, {}, empty);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_FALSE(notices[0].node);
    EXPECT_EQ(TakeShownMenu(), other);
}

TEST_F(TreeTest, ApplicationsKeyAndShiftF10OpenTheMenuAtTheSelectedNodesText)
{
    auto* t = MakeTree();
    FocusOn(t);
    std::vector<MenuNotice> notices;
    t->OnNodeContextMenu = [&](QWidget*, TFcTreeNode node, QPoint& pos, QMenu*&) {
        notices.push_back({node, t->GetSelected(), pos});
    };
    t->SetSelected(a2);
    const QRect text = t->TextRect(a2);
    // Computed as left + width / 2, not with QRect::center, which averages left and right and can
    // land one pixel to the left. The menu position is expected exactly here.
    const QPoint centre(text.left() + text.width() / 2, text.top() + text.height() / 2);
    for (auto [key, mods] : {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        notices.clear();
        QTest::keyClick(t, key, mods);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].node, a2);
        EXPECT_EQ(notices[0].pos, centre);
        EXPECT_EQ(TakeShownMenu(), menu);
    }
    notices.clear();
    // Ctrl+Shift+F10 must produce no notice. Only Shift alone with F10 opens the menu.
    QTest::keyClick(t, Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(notices.empty()) << "F10 with Shift alone";

    // No node: the control's menu at its own origin, without a notice.
    t->Clear();
    QTest::keyClick(t, Qt::Key_Menu);
    EXPECT_TRUE(notices.empty());
    ASSERT_EQ(TakeShownMenu(), menu);
    // With no node, the menu is placed at the control's top-left corner in global coordinates.
    EXPECT_EQ(menu->pos(), t->mapToGlobal(QPoint(0, 0)));
}

TEST_F(TreeTest, WheelScrollsTheSystemsLinesAndDoesNothingWhenUpWouldPassTheTop)
{
    // Three lines per notch. The expected values below follow from this.
    QApplication::setWheelScrollLines(3);
    auto* t = Make<TFcTreeView>(150, 60);
    for (int i = 0; i < 40; ++i)
        t->AddChild({}, QString("Node %1").arg(i));
    QApplication::processEvents();
    QScrollBar* bar = t->verticalScrollBar();
    bool fired = false;
    // Start at 2. One notch up would go to 2 - 3 = -1, past the top.
    bar->setValue(2);
    Wheel(t->viewport(), 1);
    EXPECT_EQ(bar->value(), 2) << "2 - 3 would pass the top: nothing";
    // Start at 5. One notch up gives 5 - 3 = 2.
    bar->setValue(5);
    Wheel(t->viewport(), 1);
    EXPECT_EQ(bar->value(), 2);
    // Two notches down from 2 give 2 + 2 * 3 = 8.
    Wheel(t->viewport(), -2);
    EXPECT_EQ(bar->value(), 8) << "two notches down";
    EXPECT_FALSE(fired);
}

TEST_F(TreeTest, AutoSelectSelectsOnExpandAndCollapseButNotInFullExpand)
{
    auto* t = MakeTree();
    // Everything is collapsed first, so expanding Alpha is a real change that fires the expand
    // notice.
    t->collapseAll();
    t->SetSelected(b);
    t->SetAutoExpand(true);
    t->SetAutoSelect(true);
    // AutoExpand was switched on just before. Turning on AutoSelect switches it off again.
    EXPECT_FALSE(t->AutoExpand()) << "the two exclude each other";
    a.Item()->setExpanded(true);
    EXPECT_EQ(t->GetSelected(), a);
    t->SetSelected(b);
    a.Item()->setExpanded(false);
    EXPECT_EQ(t->GetSelected(), a) << "collapsing selects too";
    t->SetSelected(b);
    // FullExpand and FullCollapse expand and collapse many nodes at once, but they leave the
    // selection where it was.
    t->FullExpand();
    EXPECT_TRUE(a.Expanded());
    EXPECT_EQ(t->GetSelected(), b);
    t->FullCollapse();
    EXPECT_EQ(t->GetSelected(), b);
    t->SetAutoSelect(false);
    a.Item()->setExpanded(true);
    EXPECT_EQ(t->GetSelected(), b);
}

TEST_F(TreeTest, PathsNameNodesByTheirTextsFromTheRoot)
{
    auto* t = MakeTree();
    // Each text ends in a backslash, including the last one. A null node gives an empty path.
    EXPECT_EQ(t->PathFromNode(a2), "Alpha\\Alpha two\\");
    EXPECT_EQ(t->PathFromNode(b), "Beta\\");
    EXPECT_EQ(t->PathFromNode({}), "");
    // The lookup ignores case and does not need the trailing backslash.
    EXPECT_EQ(t->NodeFromPath("alpha\\ALPHA TWO"), a2);
    EXPECT_EQ(t->NodeFromPath(t->PathFromNode(a1)), a1);
    EXPECT_FALSE(t->NodeFromPath("Gamma\\Alpha one"));
    t->SelectByPath("beta\\");
    EXPECT_EQ(t->GetSelected(), b);
    // SelectByPath may show a wait cursor while it searches. The override stack must be empty once
    // it returns.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is gone again";
}

TEST_F(TreeTest, ImagesAreAskedOncePerPaintOfANode)
{
    auto* t = MakeTree();
    TFcImageList images(16, 16);
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    // A single solid red 16×16 image at index 0, so any pixel from it reads as pure red.
    images.AddMasked(red, clNone);
    t->SetImages(&images);
    std::map<QString, int> asked;
    t->OnGetImageIndex = [&](QWidget*, TFcTreeNode n) {
        ++asked[n.Text()];
        n.SetImageIndex(0);
    };
    t->OnGetSelectedIndex = [&](QWidget*, TFcTreeNode n) { n.SetSelectedIndex(0); };
    // repaint paints at once instead of queuing a paint, so the count below covers exactly one
    // paint.
    t->viewport()->repaint();
    EXPECT_EQ(asked["Beta"], 1);
    const QImage shot = Grab(t->viewport());
    const QRect text = t->TextRect(b);
    // Eight pixels left of the text falls inside the 16-pixel image drawn before the caption.
    EXPECT_EQ(shot.pixel(text.left() - 8, text.center().y()), qRgb(255, 0, 0)) << "drawn before the text";
}

// --- pixels ----------------------------------------------------------------------

TEST_F(TreeTest, TheSelectionNeverFillsTheIndentLeftOfANode)
{
    auto* t = MakeTree();
    // A second widget that can take the focus, placed beside the tree, so the tree can be painted
    // unfocused.
    auto* elsewhere = Make<TFcEdit>();
    elsewhere->move(250, 10);
    // HideSelection is switched off so the selection is still drawn after the focus leaves.
    t->SetHideSelection(false);
    t->SetSelected(a1);
    for (const bool focused : {true, false}) {
        FocusOn(focused ? static_cast<QWidget*>(t) : elsewhere);
        QApplication::processEvents();
        const QImage shot = Grab(t->viewport());
        const QRect text = t->TextRect(a1);
        const QColor highlight =
            t->palette().color(focused ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
        // The palette colour is converted to the TColor form that Count compares against.
        const TColor colour = RGB(highlight.red(), highlight.green(), highlight.blue());
        EXPECT_GT(Count(shot, colour, text), 0) << "focused " << focused << ": the text is highlighted";
        // Checks the strip from x = 0 up to the text's left edge, on the text's own rows. No
        // highlight pixel may fall in it.
        EXPECT_EQ(Count(shot, colour, QRect(0, text.top(), text.left(), text.height())), 0)
            << "focused " << focused;
    }
}

TEST_F(TreeTest, UnfocusedSelectionIsOutlinedInTheSelectionPenWhenNotHidden)
{
    auto* t = MakeTree();
    auto* elsewhere = Make<TFcEdit>();
    elsewhere->move(250, 10);
    t->SetSelected(a1);
    t->SetSelectionPen({kRed, 1, Qt::SolidLine});
    FocusOn(elsewhere);
    const QRect text = t->TextRect(a1);
    const auto ring = [&] {
        QApplication::processEvents();
        const QImage shot = Grab(t->viewport());
        // Counts red pixels only inside the text rectangle, so only the outline can contribute.
        return Count(shot, kRed, text) ;
    };
    EXPECT_EQ(ring(), 0) << "HideSelection is on by default";
    t->SetHideSelection(false);
    // The four sides of the rectangle, with each corner counted once. A 60×16 text gives 2 * 76 -
    // 4 = 148 pixels.
    const int perimeter = 2 * (text.width() + text.height()) - 4;
    EXPECT_EQ(ring(), perimeter) << "a one-pixel ring around the text";
    const QImage shot = Grab(t->viewport());
    EXPECT_EQ(shot.pixel(text.topLeft()), ToRgb32(kRed));
    EXPECT_EQ(shot.pixel(text.bottomRight()), ToRgb32(kRed));
    // Only the outline is red. The inside of the text rectangle is not.
    EXPECT_NE(shot.pixel(text.center()), ToRgb32(kRed));
    FocusOn(t);
    EXPECT_EQ(ring(), 0) << "no outline while focused";
}

TEST_F(TreeTest, CheckGlyphsInTheFrameAndHighlightColoursWithStylesOff)
{
    auto* t = Make<TFcCheckTree>(200, 100);
    const TFcTreeNode n0 = t->AddChild({}, "Unchecked");
    const TFcTreeNode n1 = t->AddChild({}, "Checked");
    const TFcTreeNode n2 = t->AddChild({}, "Partly");
    // Forcing a state skips the cascade, so the three nodes keep exactly these states.
    t->ForceCheckState(n1, csChecked);
    t->ForceCheckState(n2, csPartiallyChecked);
    t->SetFrameColor(clBtnText);  // the box border takes the frame colour
    // The state images are built after the frame colour is set, so the box border picks that
    // colour up.
    t->InitStateImages();
    QApplication::processEvents();
    const QImage shot = Grab(t->viewport());
    EXPECT_EQ(n0.StateIndex(), csUnchecked) << "painting turned the unknown state into unchecked";
    // In the art, G is a frame-coloured pixel, a dot is a window-coloured pixel and B is a
    // highlight pixel.
    const std::map<char, TColor> legend = {{'G', clBtnText}, {'.', clWindow}, {'B', clHighlight}};
    const auto box = [&](TFcTreeNode n) {
        const QRect text = t->TextRect(n);
        // The 16-pixel state image sits just left of the text. Insetting it by 2 gives the 13×13
        // box.
        const QRect glyph(text.left() - 16 + 2, text.center().y() - 8 + 2, 13, 13);
        return Art(shot, legend, glyph);
    };
    const Rows unchecked = {"GGGGGGGGGGGGG", "G...........G", "G...........G", "G...........G", "G...........G",
                            "G...........G", "G...........G", "G...........G", "G...........G", "G...........G",
                            "G...........G", "G...........G", "GGGGGGGGGGGGG"};
    const Rows checked = {"GGGGGGGGGGGGG", "G...........G", "G...........G", "G........B..G", "G.......BB..G",
                          "G..B...BBB..G", "G..BB.BBB...G", "G..BBBBB....G", "G...BBB.....G", "G....B......G",
                          "G...........G", "G...........G", "GGGGGGGGGGGGG"};
    EXPECT_EQ(box(n0), unchecked);
    EXPECT_EQ(box(n1), checked);
    const Rows partly = box(n2);
    // Only the middle row is compared. A filled square crosses row 5 from column 3 to column 9.
    EXPECT_EQ(partly[5], "G..BBBBBBB..G") << "a filled square for partially checked";
}

// --- check tree behaviour ----------------------------------------------------------

struct CheckTreeTest : TreeTest {
    TFcCheckTree* MakeChecks()
    {
        auto* t = MakeTree<TFcCheckTree>();
        // Every node starts from unchecked rather than the unknown state, so the first toggle is
        // predictable.
        t->SetAllNodes(csUnchecked);
        return t;
    }
    static QPoint Box(TFcCheckTree* t, TFcTreeNode n)
    {
        const QRect text = t->TextRect(n);
        // Eight pixels left of the text is the middle of the 16-pixel state image, which holds the
        // check box.
        return QPoint(text.left() - 8, text.center().y());
    }
};

TEST_F(CheckTreeTest, APressOnTheBoxTogglesOnlyWhenReleasedOnTheSameNodeInsideTheControl)
{
    auto* t = MakeChecks();
    QTest::mousePress(t->viewport(), Qt::LeftButton, {}, Box(t, a1));
    // Releasing at x = -5 is outside the viewport, so the press does not toggle.
    QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, QPoint(-5, Box(t, a1).y()));
    EXPECT_EQ(a1.StateIndex(), csUnchecked) << "released outside";
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, Box(t, a1));
    EXPECT_EQ(a1.StateIndex(), csChecked);
    EXPECT_EQ(a.StateIndex(), csPartiallyChecked) << "the parent follows";
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, On(t, a2));
    EXPECT_EQ(a2.StateIndex(), csUnchecked) << "a click on the text only selects";
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, Box(t, a));
    EXPECT_EQ(a.StateIndex(), csChecked) << "partially checked toggles to checked";
    EXPECT_EQ(a2.StateIndex(), csChecked) << "and checks every child";
}

TEST_F(CheckTreeTest, SpaceTogglesOnReleaseButNotWhileALabelIsEdited)
{
    auto* t = MakeChecks();
    FocusOn(t);
    t->SetSelected(b);
    QTest::keyPress(t, Qt::Key_Space);
    EXPECT_EQ(b.StateIndex(), csUnchecked) << "nothing on the way down";
    QTest::keyRelease(t, Qt::Key_Space);
    EXPECT_EQ(b.StateIndex(), csChecked);
    // ReadOnly is switched off so editItem can open a label editor.
    t->SetReadOnly(false);
    t->editItem(b.Item());
    ASSERT_TRUE(t->IsEditing());
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClick(editor, Qt::Key_Space);
    // After a Space typed into the editor, a Space release reaching the tree itself must not
    // toggle b.
    QTest::keyRelease(t, Qt::Key_Space);
    EXPECT_EQ(b.StateIndex(), csChecked) << "Space while editing is typing";
    t->Clear();
    QTest::keyClick(t, Qt::Key_Space);  // an empty tree: nothing, and no crash
}

TEST_F(CheckTreeTest, ARefusedChangeLeavesTheNodeAndParentsReadTheRealStates)
{
    auto* t = MakeChecks();
    std::vector<QString> told;
    // The handler refuses only a2. Every other change goes through.
    t->OnStateChanging = [&](QWidget*, TFcTreeNode n, TFcCheckState, bool& allow) {
        if (n == a2)
            allow = false;
    };
    t->OnStateChange = [&](QWidget*, TFcTreeNode n, TFcCheckState) { told.push_back(n.Text()); };
    int childrenUpdates = 0;
    t->OnUpdateChildren = [&](QWidget*) { ++childrenUpdates; };
    // Toggling the unchecked Alpha checks it and cascades to its children. a2 is refused along the
    // way, and a single children update is reported for the whole cascade.
    t->ToggleCheckState(a);
    EXPECT_EQ(a1.StateIndex(), csChecked);
    EXPECT_EQ(a2.StateIndex(), csUnchecked) << "refused";
    EXPECT_EQ(childrenUpdates, 1);
    // Only changes that were allowed are announced, in order: the parent first, then its one
    // accepted child.
    EXPECT_EQ(told, (std::vector<QString>{"Alpha", "Alpha one"}));
    // Recomputes Alpha from a1 checked and a2 unchecked.
    t->UpdateCascadingStates(a1);
    EXPECT_EQ(a.StateIndex(), csPartiallyChecked) << "computed from the children as they are";
    // Through the mouse the same handler refuses the node itself.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, Box(t, a2));
    EXPECT_EQ(a2.StateIndex(), csUnchecked);
    // Setting all nodes tells nobody.
    told.clear();
    // SetAllNodes does not ask OnStateChanging either, since the handler that refuses a2 does not
    // stop it here.
    t->SetAllNodes(csChecked);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(a2.StateIndex(), csChecked);
}

// A disk that fills while the tree is saved over an earlier file: the save
// says so, and the earlier file stays whole with nothing beside it.
TEST_F(CheckTreeTest, ATreeSavedOntoAFullDiskKeepsTheOldFileAndSaysSo)
{
    auto* t = MakeChecks();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tree.txt"));
    // The earlier file's content is 14 bytes, shorter than the 20-byte limit.
    const QByteArray before("1|-1|-1|Kept\r\n");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(before);
    }
    {
        // The limit lasts only for this inner block. The new text is longer than 20 bytes, so the
        // write runs into the limit.
        const tw::testing::FileSizeLimit full(20);  // shorter than the new text
        try {
            t->SaveToFile(path);
            ADD_FAILURE() << "the save said nothing";
        } catch (const std::runtime_error& e) {
            // The error message must name the file that could not be written.
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(path)) << e.what();
        }
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // Besides the old content, no other file (temporary or hidden) is left in the directory.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"tree.txt"});
}

TEST_F(CheckTreeTest, TextSavesAndLoadsTheTreeWithItsStatesAndImages)
{
    auto* t = MakeChecks();
    t->ForceCheckState(a1, csChecked);
    a1.SetImageIndex(3);
    // A negative selected index shows that signs are kept in the saved text.
    a1.SetSelectedIndex(-4);
    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    t->SaveToStream(saved);
    // One line per node: a tab for each level, then state, image and selected index joined by
    // bars, then the text, ending in CRLF. Checked is written as 2 and unchecked as 1. Alpha stays
    // at 1 because forcing a1's state does not cascade.
    EXPECT_EQ(saved.data(), QByteArray("1|-1|-1|Alpha\r\n\t2|3|-4|Alpha one\r\n\t1|-1|-1|Alpha two\r\n"
                                       "1|-1|-1|Beta\r\n"));
    auto* loaded = Make<TFcCheckTree>();
    QBuffer in(&saved.buffer());
    in.open(QIODevice::ReadOnly);
    loaded->LoadFromStream(in);
    QBuffer again;
    again.open(QIODevice::WriteOnly);
    loaded->SaveToStream(again);
    // Loading and saving again gives back the same bytes, so nothing is lost on the round trip.
    EXPECT_EQ(again.data(), saved.data());

    struct Case {
        const char* name;
        QByteArray text;
        const char* error;
    };
    const Case bad[] = {
        {"two levels below a root", "1|-1|-1|root\r\n\t\t2|-1|-1|x\r\n", "Invalid level (2) for item \"x\""},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.text;
        QBuffer b(&bytes);
        b.open(QIODevice::ReadOnly);
        try {
            loaded->LoadFromStream(b);
            ADD_FAILURE() << "loaded";
        } catch (const EInvalidLevel& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    // Only the first three bars separate numbers. Any bar after them stays part of the text.
    QByteArray odd = "2|3|4|a|b\r\n";
    QBuffer ob(&odd);
    ob.open(QIODevice::ReadOnly);
    loaded->LoadFromStream(ob);
    const TFcTreeNode root = loaded->FirstRoot();
    EXPECT_EQ(root.Text(), "a|b");
    EXPECT_EQ(root.StateIndex(), 2);
    EXPECT_EQ(root.ImageIndex(), 3);
    EXPECT_EQ(root.SelectedIndex(), 4);
}

TEST_F(CheckTreeTest, StringsAddByLevelAndRefuseAJump)
{
    auto* t = Make<TFcCheckTree>();
    TFcCheckTreeStrings strings(t);
    strings.Add("Jobs");
    // The leading tabs give each line's depth, so Kitchen goes under Jobs and Sink goes under
    // Kitchen.
    strings.Add("\tKitchen");
    strings.Add("\t\tSink");
    strings.Add("\tBath");
    // A line made of that single character adds no node: the count stays at 4.
    strings.Add(QString(QChar(26)));
    EXPECT_EQ(strings.Count(), 4);
    EXPECT_EQ(strings.Get(2), "\t\tSink");
    EXPECT_EQ(strings.Get(3), "\tBath");
    // Three tabs after Bath, which has one, is a jump of two levels.
    EXPECT_THROW(strings.Add("\t\t\tToo deep"), EInvalidLevel);
    strings.PutObject(1, 42);
    EXPECT_EQ(strings.GetObject(1).toInt(), 42);
    strings.Insert(1, "Attic");
    // The string read back carries the level of the node it was inserted at, here one tab.
    EXPECT_EQ(strings.Get(1), "\tAttic");
    strings.Delete(1);
    EXPECT_EQ(strings.Get(1), "\tKitchen");
}

// --- accessibility -------------------------------------------------------------------

TEST_F(CheckTreeTest, ScreenReadersReadExpandedSelectedCheckedAndMixedNodes)
{
    auto* t = MakeChecks();
    t->ForceCheckState(a1, csChecked);
    // The cascade makes Alpha partially checked, because a1 is checked and a2 is not.
    t->UpdateCascadingStates(a1);
    t->SetSelected(a1);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(t);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Tree);
    const auto itemNamed = [&](const QString& name) -> QAccessibleInterface* {
        // Searches only the direct children of the tree's interface. Alpha one is found among
        // them, so the items are exposed at one level rather than nested.
        for (int i = 0; i < face->childCount(); ++i)
            if (QAccessibleInterface* c = face->child(i); c && c->text(QAccessible::Name) == name)
                return c;
        return nullptr;
    };
    QAccessibleInterface* alpha = itemNamed("Alpha");
    QAccessibleInterface* one = itemNamed("Alpha one");
    QAccessibleInterface* beta = itemNamed("Beta");
    ASSERT_TRUE(alpha && one && beta);
    EXPECT_TRUE(alpha->state().expanded);
    EXPECT_FALSE(alpha->state().checked) << "partially checked reads as not checked";
    EXPECT_TRUE(one->state().checked);
    EXPECT_TRUE(one->state().selected);
    EXPECT_FALSE(beta->state().checked);
    EXPECT_TRUE(beta->state().checkable);
    ASSERT_NE(one->actionInterface(), nullptr);
    // Checked nodes offer the standard toggle action to screen readers.
    EXPECT_TRUE(one->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
}

}  // namespace
}  // namespace tw::controls
