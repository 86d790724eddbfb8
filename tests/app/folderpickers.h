#pragma once
// The folder pickers of the database-name dialogs, the Utilities tab and the
// setup dialog as a user works them: a click on the chosen folder, a key and
// a click into the next field (which once renamed the folder on disk), and F2
// on a folder with a name typed key by key, the boxes answered as they come.

#include "controls/shellctrls/fcshelltree.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tw::app::testing {

// Answers every message box while it lives, whether or not its window was
// activated: Yes or No to a question (as yes says), OK to the others; keeps
// the texts.
class BoxAnswers {
public:
    explicit BoxAnswers(bool yes = false) : yes_(yes)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(top);
                if (!box || !box->isVisible() || answered_.contains(box))
                    continue;
                answered_ << box;
                Texts << box->text();
                QAbstractButton* button = box->button(yes_ ? QMessageBox::Yes : QMessageBox::No);
                if (!button)
                    button = box->button(QMessageBox::Ok);
                if (button)
                    button->click();
            }
        });
        timer_.start(10);
    }
    QStringList Texts;

private:
    bool yes_;
    QTimer timer_;
    QList<QMessageBox*> answered_;
};

// The node of the folder at path, when the tree shows it.
inline QTreeWidgetItem* FolderItem(controls::shell::TFcShellTree* tree, const QString& path)
{
    const QString wanted = QFileInfo(path).canonicalFilePath();
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (controls::shell::TFcShellTreeData* data = tree->GetDataFromNode(controls::TFcTreeNode(*it)))
            if (QFileInfo(data->GetPathName()).canonicalFilePath() == wanted)
                return *it;
    return nullptr;
}

// A click on the node's own rectangle.
inline void ClickNode(controls::shell::TFcShellTree* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    ASSERT_TRUE(tree->viewport()->rect().contains(rect.center())) << item->text(0).toStdString();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
}

// A click into a field, where the user moves on to.
inline void ClickInto(QWidget* field)
{
    ASSERT_TRUE(field->isVisible());
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    QCoreApplication::processEvents();
}

// The chosen folder clicked once more, then a key, then a click into next.
// A click on the chosen item opens its name for editing only after the
// double-click time; the user types after that.
inline void ClickChosenTypeAndMoveOn(controls::shell::TFcShellTree* tree, QWidget* next)
{
    QTreeWidgetItem* chosen = tree->currentItem();
    ASSERT_NE(chosen, nullptr);
    ASSERT_TRUE(chosen->isSelected());
    ClickNode(tree, chosen);
    // The editor may rightly never come: the wait ends at the deadline then.
    static_cast<void>(QTest::qWaitFor([&] { return tree->IsEditing(); }, 2 * QApplication::doubleClickInterval()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q);
    ClickInto(next);
}

// F2 on the folder at path, the name typed key by key over the old one and
// Return, the boxes answered as yes says. Whether a name editor opened.
inline bool RenameWithF2(controls::shell::TFcShellTree* tree, const QString& path, const QString& typed,
                         BoxAnswers& boxes)
{
    QTreeWidgetItem* item = FolderItem(tree, path);
    EXPECT_NE(item, nullptr) << path.toStdString();
    if (!item)
        return false;
    ClickNode(tree, item);
    if (tree->currentItem() != item) {
        ADD_FAILURE() << "the click did not choose " << path.toStdString();
        return false;
    }
    const qsizetype boxesBefore = boxes.Texts.size();
    QTest::keyClick(tree, Qt::Key_F2);
    // Either the editor opens or a box says why not.
    const bool answered = QTest::qWaitFor(
        [&] { return tree->IsEditing() || boxes.Texts.size() > boxesBefore; }, 5000);
    EXPECT_TRUE(answered) << "neither a name editor nor a box after F2 on " << path.toStdString();
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    if (!tree->IsEditing() || !editor)
        return false;
    QTest::keyClick(editor, Qt::Key_End);
    for (const QChar c : typed)
        QTest::keyClick(editor, c.toLatin1());
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tree->IsEditing(); }, 5000)) << "the name editor stayed open";
    QCoreApplication::processEvents();
    return true;
}

// One F2 on a folder with "2" typed after its name: whether the name editor
// opens, the box that comes (why not, or the question, answered as yes
// says) and the folders on disk after it, as folders() names them.
struct RenameCase {
    const char* name;
    QString folder;
    bool yes;
    bool editor;
    QString box;
    std::string after;
};

inline void RunRenameCases(controls::shell::TFcShellTree* tree, const std::vector<RenameCase>& cases,
                           const std::function<std::string()>& folders)
{
    for (const RenameCase& c : cases) {
        SCOPED_TRACE(c.name);
        BoxAnswers boxes(c.yes);
        EXPECT_EQ(RenameWithF2(tree, c.folder, "2", boxes), c.editor);
        EXPECT_EQ(boxes.Texts.join(" | ").toStdString(), c.box.toStdString());
        EXPECT_EQ(folders(), c.after);
    }
}

}  // namespace tw::app::testing
