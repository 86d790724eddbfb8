#include "controls/shellctrls/fcshellcommandui.h"
#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshelltree.h"

#include "shellctrlsfixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tw::controls::shell {
namespace {

using testing::ShellControls;

class RecordingTrash : public ShellTrash {
public:
    bool MoveToTrash(const QString& path, QString*) override
    {
        trashed << path;
        return QFile::remove(path) || QDir(path).removeRecursively();
    }
    QStringList trashed;
};

// The visible shape of a menu: "-" separators, "caption*" for the bold
// default, "(off)" for disabled, submenus in brackets.
QStringList MenuShape(const QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            out << QStringLiteral("-");
        else if (a->menu())
            out << a->text() + QStringLiteral(">[") + MenuShape(a->menu()).join(QLatin1Char(',')) + QLatin1Char(']');
        else
            out << a->text() + (a->font().bold() && menu->defaultAction() == a ? QStringLiteral("*") : QString()) +
                       (a->isEnabled() ? QString() : QStringLiteral("(off)"));
    }
    return out;
}

QAction* FindAction(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction* found = FindAction(a->menu(), text))
                return found;
    }
    return nullptr;
}

class ShellListCommands : public ShellControls {
protected:
    void SetUp() override
    {
        ShellControls::SetUp();
        Dir(QStringLiteral("base/sub"));
        File(QStringLiteral("base/orders.dbf"), "orders");
        File(QStringLiteral("base/notes.txt"), "notes");
        Dir(QStringLiteral("sendto"));
        QApplication::clipboard()->clear();
    }
    std::unique_ptr<TFcShellList> MakeList(const QString& folder)
    {
        auto list = std::make_unique<TFcShellList>();
        list->SetViewStyle(vsReport);
        list->SetMultiSelect(true);
        list->ShowError = [this](const QString& text) { errors_ << text; };
        list->Commands.ShowError = [this](const QString& text) { errors_ << text; };
        list->Commands.Trash = &trash_;
        list->Commands.SendToFolder = Dir(QStringLiteral("sendto"));
        list->Commands.Confirm = [this](const QString& q) {
            questions_ << q;
            return confirm_;
        };
        list->Commands.AskReplace = [this](const QString& q) {
            questions_ << q;
            return replace_;
        };
        list->Commands.TrackMenu = [this](QMenu* menu, QPoint) {
            shapes_ << MenuShape(menu).join(QLatin1Char('|'));
            QAction* a = choose_.isEmpty() ? nullptr : FindAction(menu, choose_);
            if (a)
                a->hover();
            return a ? a->data().toInt() : 0;
        };
        list->Folder()->SetPathName(folder);
        list->resize(500, 300);
        list->show();
        return list;
    }
    static TFcListItem* Find(const TFcShellList& list, const QString& caption)
    {
        for (int i = 0; i < list.Items().Count(); ++i)
            if (list.Items().Item(i)->Caption == caption)
                return list.Items().Item(i);
        return nullptr;
    }
    static QStringList Captions(const TFcShellList& list)
    {
        QStringList captions;
        for (int i = 0; i < list.Items().Count(); ++i)
            captions << list.Items().Item(i)->Caption;
        return captions;
    }
    void Select(TFcShellList& list, const QStringList& captions)
    {
        QItemSelectionModel* model = list.CurrentView()->selectionModel();
        model->clearSelection();
        for (const QString& c : captions) {
            TFcListItem* item = Find(list, c);
            ASSERT_TRUE(item) << c.toStdString();
            list.SetItemFocused(item);
            model->select(list.CurrentView()->model()->index(list.Items().IndexOf(item), 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    void RightClick(TFcShellList& list, TFcListItem* item)
    {
        QWidget* viewport = list.CurrentView()->viewport();
        const QPoint at = item ? list.DisplayRect(item, drLabel).center() : QPoint(250, 280);
        QTest::mousePress(viewport, Qt::RightButton, {}, at);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    }
    void Key(TFcShellList& list, int key, Qt::KeyboardModifiers mods = {})
    {
        QTest::keyClick(list.CurrentView(), static_cast<Qt::Key>(key), mods);
    }

    RecordingTrash trash_;
    QStringList errors_, questions_, shapes_;
    QString choose_;
    bool confirm_ = true;
    ConfirmAnswer replace_ = ConfirmAnswer::No;
};

TEST_F(ShellListCommands, RightClickMenusFollowTheSelection)
{
    File(QStringLiteral("sendto/Archive.desktop"), "[Desktop Entry]\nExec=archiver\n");
    auto list = MakeList(base_);
    QStringList hints;
    list->OnPopupHint = [&](QWidget*, const QString& hint) { hints << hint; };

    choose_ = QStringLiteral("&Copy");
    RightClick(*list, Find(*list, QStringLiteral("notes.txt")));
    ASSERT_EQ(shapes_.size(), 1);
    EXPECT_EQ(shapes_[0], "&Open*|-|Send To>[Archive]|-|Cu&t|&Copy|-|&Delete|Rena&me|-|P&roperties");
    EXPECT_EQ(hints, QStringList{"Copies the selected items to the Clipboard. Use Paste to put them in the new location."});

    // The folder's own menu, on empty space: paste (now on) and a new folder.
    list->CurrentView()->selectionModel()->clearSelection();
    choose_.clear();
    RightClick(*list, nullptr);
    ASSERT_EQ(shapes_.size(), 2);
    EXPECT_EQ(shapes_[1], "&Paste|-|Ne&w>[&Folder]|-|P&roperties");

    // A read-only list offers no rename.
    list->SetReadOnly(true);
    RightClick(*list, Find(*list, QStringLiteral("orders.dbf")));
    ASSERT_EQ(shapes_.size(), 3);
    EXPECT_FALSE(shapes_[2].contains("Rena&me"));

    // Without the option there is no shell menu.
    list->SetOptions(list->Options() & ~sloContextMenus);
    RightClick(*list, Find(*list, QStringLiteral("orders.dbf")));
    EXPECT_EQ(shapes_.size(), 3);
}

TEST_F(ShellListCommands, DeleteAsksThenTrashesAndRefreshes)
{
    auto list = MakeList(base_);
    Select(*list, {QStringLiteral("notes.txt")});
    confirm_ = false;
    Key(*list, Qt::Key_Delete);
    EXPECT_EQ(questions_.size(), 1);
    EXPECT_TRUE(questions_[0].contains("'notes.txt'"));
    EXPECT_TRUE(trash_.trashed.isEmpty());

    confirm_ = true;
    Select(*list, {QStringLiteral("notes.txt"), QStringLiteral("orders.dbf")});
    Key(*list, Qt::Key_Delete, Qt::ShiftModifier);  // Shift+Del is Del
    EXPECT_EQ(trash_.trashed.size(), 2);
    EXPECT_EQ(Captions(*list), QStringList{"sub"});

    // Through the menu too.
    choose_ = QStringLiteral("&Delete");
    RightClick(*list, Find(*list, QStringLiteral("sub")));
    EXPECT_EQ(trash_.trashed.size(), 3);
    EXPECT_TRUE(Captions(*list).isEmpty());
}

TEST_F(ShellListCommands, CopyCutAndPasteThroughTheClipboard)
{
    const QString other = Dir(QStringLiteral("other"));
    File(QStringLiteral("other/notes.txt"), "older notes");
    auto list = MakeList(base_);
    auto target = MakeList(other);

    Select(*list, {QStringLiteral("notes.txt"), QStringLiteral("orders.dbf")});
    Key(*list, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->urls().size(), 2);
    EXPECT_TRUE(data->data(kCopiedFilesMime).startsWith("copy\nfile://"));
    EXPECT_FALSE(data->data(kShellIdListMime).isEmpty());

    // The existing name is asked about and kept on No.
    replace_ = ConfirmAnswer::No;
    Key(*target, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(questions_, QStringList{"notes.txt already exists.\nDo you want to replace it?"});
    EXPECT_EQ(Captions(*target), (QStringList{"notes.txt", "orders.dbf"}));
    QFile kept(other + "/notes.txt");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "older notes");
    EXPECT_TRUE(QFileInfo::exists(base_ + "/orders.dbf"));

    // Cut moves, and the clipboard forgets what it moved.
    Select(*list, {QStringLiteral("sub")});
    Key(*list, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->data(kCopiedFilesMime).startsWith("cut\n"));
    Key(*target, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(QFileInfo(other + "/sub").isDir());
    EXPECT_FALSE(QFileInfo::exists(base_ + "/sub"));
    EXPECT_FALSE(ClipboardHasFiles());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(ShellListCommands, NewFolderTakesTheNextFreeNameAndOpensItsEditor)
{
    Dir(QStringLiteral("base/New Folder"));
    auto list = MakeList(base_);
    list->CurrentView()->selectionModel()->clearSelection();
    choose_ = QStringLiteral("&Folder");
    RightClick(*list, nullptr);
    EXPECT_TRUE(QFileInfo(base_ + "/New Folder (2)").isDir());
    ASSERT_TRUE(Find(*list, QStringLiteral("New Folder (2)")));
    EXPECT_TRUE(testing::SpinUntil([&] { return list->IsEditing(); }));
    EXPECT_EQ(list->ItemFocused()->Caption, QStringLiteral("New Folder (2)"));
}

TEST_F(ShellListCommands, VerbsRunTheCommands)
{
    auto list = MakeList(base_);
    QStringList shown;
    list->Commands.ShowProperties = [&](const QString& path) { shown << path; };
    Select(*list, {QStringLiteral("notes.txt")});
    EXPECT_TRUE(list->DoCommandForAllSelected(QStringLiteral("Properties")));
    EXPECT_EQ(shown, QStringList{base_ + "/notes.txt"});
    EXPECT_FALSE(list->DoCommandForAllSelected(QStringLiteral("explore")));
    EXPECT_TRUE(list->DoCommandForItem(Find(*list, QStringLiteral("orders.dbf")), QStringLiteral("rename")));
    EXPECT_TRUE(list->IsEditing());
}

TEST_F(ShellListCommands, KeysEditAndSelectAll)
{
    auto list = MakeList(base_);
    Select(*list, {QStringLiteral("notes.txt")});
    Key(*list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->SelectedItems().size(), 3u);
    Key(*list, Qt::Key_F2);
    EXPECT_TRUE(list->IsEditing());
}

class ShellTreeCommands : public ShellControls {
protected:
    void SetUp() override
    {
        ShellControls::SetUp();
        Dir(QStringLiteral("base/alpha/one"));
        Dir(QStringLiteral("base/beta"));
        Dir(QStringLiteral("sendto"));
        QApplication::clipboard()->clear();
    }
    std::unique_ptr<TFcShellTree> MakeTree()
    {
        auto tree = std::make_unique<TFcShellTree>();
        tree->ShowError = [this](const QString& text) { errors_ << text; };
        tree->Commands.ShowError = [this](const QString& text) { errors_ << text; };
        tree->Commands.Trash = &trash_;
        tree->Commands.SendToFolder = root_ + QStringLiteral("/sendto");
        tree->Commands.Confirm = [](const QString&) { return true; };
        tree->Commands.TrackMenu = [this](QMenu* menu, QPoint) {
            shapes_ << MenuShape(menu).join(QLatin1Char('|'));
            QAction* a = choose_.isEmpty() ? nullptr : FindAction(menu, choose_);
            return a ? a->data().toInt() : 0;
        };
        tree->BaseFolder()->SetPathName(base_);
        tree->resize(300, 400);
        tree->show();
        return tree;
    }
    static TFcTreeNode Child(TFcTreeNode node, const QString& text)
    {
        for (int i = 0; i < node.Count(); ++i)
            if (node.Child(i).Text() == text)
                return node.Child(i);
        return {};
    }
    void RightClick(TFcShellTree& tree, TFcTreeNode node)
    {
        const QPoint at = tree.visualItemRect(node.Item()).center();
        QTest::mousePress(tree.viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(tree.viewport(), Qt::RightButton, {}, at);
    }

    RecordingTrash trash_;
    QStringList errors_, shapes_;
    QString choose_;
};

TEST_F(ShellTreeCommands, MenusForTheRootAndAFolder)
{
    auto tree = MakeTree();
    const TFcTreeNode root = tree->FirstRoot();
    ASSERT_TRUE(root);
    RightClick(*tree, root);
    RightClick(*tree, Child(root, QStringLiteral("beta")));
    ASSERT_EQ(shapes_.size(), 2);
    // The root is neither cut, deleted nor renamed.
    EXPECT_EQ(shapes_[0], "&Open*|-|&Paste(off)|-|Ne&w>[&Folder]|-|P&roperties");
    EXPECT_EQ(shapes_[1], "&Open*|-|Cu&t|&Copy|&Paste(off)|-|&Delete|Rena&me|Ne&w>[&Folder]|-|P&roperties");
    tree->SetOptions(tree->Options() & ~stoContextMenus);
    RightClick(*tree, root);
    EXPECT_EQ(shapes_.size(), 2);
}

TEST_F(ShellTreeCommands, KeysRenameAndDelete)
{
    auto tree = MakeTree();
    const TFcTreeNode root = tree->FirstRoot();
    tree->setFocus();
    // F2 on the root opens no editor.
    tree->setCurrentItem(root.Item());
    QTest::keyClick(tree.get(), Qt::Key_F2);
    EXPECT_FALSE(tree->IsEditing());

    tree->setCurrentItem(Child(root, QStringLiteral("beta")).Item());
    QTest::keyClick(tree.get(), Qt::Key_F2);
    ASSERT_TRUE(tree->IsEditing());
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("gamma"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(testing::SpinUntil([&] { return !tree->IsEditing(); }));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo(base_ + "/gamma").isDir());
    EXPECT_FALSE(QFileInfo::exists(base_ + "/beta"));
    EXPECT_TRUE(Child(root, QStringLiteral("gamma")));

    // A refused name leaves the node as it was.
    tree->setCurrentItem(Child(root, QStringLiteral("gamma")).Item());
    QTest::keyClick(tree.get(), Qt::Key_F2);
    editor = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("alpha"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(testing::SpinUntil([&] { return !tree->IsEditing(); }));
    EXPECT_EQ(errors_.size(), 1);
    EXPECT_TRUE(Child(root, QStringLiteral("gamma")));

    tree->setCurrentItem(Child(root, QStringLiteral("gamma")).Item());
    QTest::keyClick(tree.get(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(trash_.trashed, QStringList{base_ + "/gamma"});
    EXPECT_FALSE(Child(tree->FirstRoot(), QStringLiteral("gamma")));
    tree->setCurrentItem(tree->FirstRoot().Item());
    QTest::keyClick(tree.get(), Qt::Key_Delete);
    EXPECT_EQ(trash_.trashed.size(), 1);  // never the root
}

TEST_F(ShellTreeCommands, NewFolderAndPasteFromTheMenu)
{
    auto tree = MakeTree();
    TFcTreeNode alpha = Child(tree->FirstRoot(), QStringLiteral("alpha"));
    choose_ = QStringLiteral("&Folder");
    RightClick(*tree, alpha);
    EXPECT_TRUE(QFileInfo(base_ + "/alpha/New Folder").isDir());
    EXPECT_TRUE(tree->IsEditing());
    tree->closePersistentEditor(tree->currentItem());
    QTest::keyClick(tree->viewport()->findChild<QLineEdit*>(), Qt::Key_Escape);

    // Copy a folder by key, paste it into another by the menu.
    tree->setCurrentItem(Child(tree->FirstRoot(), QStringLiteral("alpha")).Item());
    tree->setFocus();
    QTest::keyClick(tree.get(), Qt::Key_C, Qt::ControlModifier);
    choose_ = QStringLiteral("&Paste");
    RightClick(*tree, Child(tree->FirstRoot(), QStringLiteral("beta")));
    EXPECT_TRUE(QFileInfo(base_ + "/beta/alpha/one").isDir());
    EXPECT_TRUE(QFileInfo(base_ + "/alpha/one").isDir());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

}  // namespace
}  // namespace tw::controls::shell
