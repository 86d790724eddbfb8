/*
 * Drives the shell list's and shell tree's commands over a temporary folder tree: context menus,
 * keys, delete through a recording trash, the clipboard, new folders, renames, and drag and drop
 * between the two controls. Every user-facing hook is replaced by a lambda that records into the
 * fixture. Errors go to errors_, and questions go to questions_ and get a fixed answer. Menu
 * tracking records the menu's shape and returns the command id of the entry whose caption the test
 * put in choose_, so a test picks an entry by setting choose_ before the click. ShellTreeCommands
 * builds trees the same way, and ShellDragDrop adds files and sends synthetic drag events through
 * DragOver.
 */
#include "controls/shellctrls/fcshellcommandui.h"
#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshelltree.h"

#include "shellctrlsfixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

#include "support/qstringprint.h"

namespace tw::controls::shell {
namespace {

using testing::ShellControls;

// Fake trash: records each path, then removes it. QFile::remove fails on a folder, so folders fall
// through to removeRecursively, and the result reports whether either removal worked.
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
    // Walks the menu's actions in order. For example, a bold default Open, a separator and a
    // disabled Paste give "&Open*", "-" and "&Paste(off)". The star needs both a bold font and the
    // menu's default action. A submenu's entries are joined with commas inside "caption>[...]",
    // and its own entries are flattened the same way.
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

// A depth-first search on the exact text, mnemonic ampersand included. A submenu is searched right
// after its own entry, so the first match in menu order wins. It returns nullptr when nothing
// matches.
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
    // base holds a folder and two files, and sendto is empty. The clipboard is cleared so files
    // left over from an earlier test cannot turn Paste on.
    void SetUp() override
    {
        ShellControls::SetUp();
        Dir(QStringLiteral("base/sub"));
        File(QStringLiteral("base/orders.dbf"), "orders");
        File(QStringLiteral("base/notes.txt"), "notes");
        Dir(QStringLiteral("sendto"));
        QApplication::clipboard()->clear();
    }
    // Builds a shown 500 by 300 list in report view with multi-select on. Dir returns the created
    // folder's path, which becomes the Send To folder. Confirmations return confirm_ and replace
    // questions return replace_; both record their text in questions_ first.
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
        // Records the menu's shape joined with "|". The entry named by choose_ is hovered, so the
        // list can report its hint. Its data is returned as the command id; 0 is returned when
        // nothing is chosen.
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
    // Clears the selection, then focuses and selects each caption's row in turn. The last caption
    // ends up focused. A missing caption stops the helper through ASSERT_TRUE, which fails the
    // test.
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
    // Press and release are sent separately, as a real right click arrives. Without an item, the
    // click lands at (250, 280), in the empty lower part of a 500 by 300 list.
    void RightClick(TFcShellList& list, TFcListItem* item)
    {
        QWidget* viewport = list.CurrentView()->viewport();
        const QPoint at = item ? list.DisplayRect(item, drLabel).center() : QPoint(250, 280);
        QTest::mousePress(viewport, Qt::RightButton, {}, at);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    }
    // Keys go to the current view, the widget that holds the focus for the shown style.
    void Key(TFcShellList& list, int key, Qt::KeyboardModifiers mods = {})
    {
        QTest::keyClick(list.CurrentView(), static_cast<Qt::Key>(key), mods);
    }

    RecordingTrash trash_;
    QStringList errors_, questions_, shapes_;
    QString choose_;
    bool confirm_ = true;
    // No is the default answer, so a paste over an existing name keeps the old file unless a test
    // changes it.
    ConfirmAnswer replace_ = ConfirmAnswer::No;
};

TEST_F(ShellListCommands, RightClickMenusFollowTheSelection)
{
    // A .desktop file in the Send To folder becomes the "Archive" entry in the submenu.
    File(QStringLiteral("sendto/Archive.desktop"), "[Desktop Entry]\nExec=archiver\n");
    auto list = MakeList(base_);
    QStringList hints;
    list->OnPopupHint = [&](QWidget*, const QString& hint) { hints << hint; };

    // Choosing Copy both checks the item menu's shape and puts notes.txt on the clipboard.
    // Hovering Copy sends its hint through OnPopupHint.
    choose_ = QStringLiteral("&Copy");
    RightClick(*list, Find(*list, QStringLiteral("notes.txt")));
    ASSERT_EQ(shapes_.size(), 1);
    EXPECT_EQ(shapes_[0], "&Open*|-|Send To>[Archive]|-|Cu&t|&Copy|-|&Delete|Rena&me|-|P&roperties");
    EXPECT_EQ(hints, QStringList{"Copies the selected items to the Clipboard. Use Paste to put them in the new location."});

    // The folder's own menu, on empty space: paste (now on) and a new folder.
    list->CurrentView()->selectionModel()->clearSelection();
    // With nothing chosen, the menu closes without running a command.
    choose_.clear();
    RightClick(*list, nullptr);
    ASSERT_EQ(shapes_.size(), 2);
    // Paste is enabled now because the Copy above left files on the clipboard.
    EXPECT_EQ(shapes_[1], "&Paste|-|Ne&w>[&Folder]|-|P&roperties");

    // A read-only list offers no rename.
    list->SetReadOnly(true);
    RightClick(*list, Find(*list, QStringLiteral("orders.dbf")));
    ASSERT_EQ(shapes_.size(), 3);
    // Read-only drops Rename from the item menu.
    EXPECT_FALSE(shapes_[2].contains("Rena&me"));

    // Without the option there is no shell menu.
    list->SetOptions(list->Options() & ~sloContextMenus);
    RightClick(*list, Find(*list, QStringLiteral("orders.dbf")));
    // The count stays at 3: without sloContextMenus no menu reaches TrackMenu.
    EXPECT_EQ(shapes_.size(), 3);
}

// With a file highlighted, a right click on empty space, in every view style,
// lets go of the file and offers the folder's menu at the pointer: Delete is
// not on it, and the file stays.
TEST_F(ShellListCommands, ARightClickOnEmptySpaceOffersTheFoldersMenuAtThePointer)
{
    // Each style builds its own list, so the selection and menus of one style cannot leak into the
    // next.
    const TFcViewStyle styles[] = {vsIcon, vsSmallIcon, vsList, vsReport};
    for (const TFcViewStyle style : styles) {
        SCOPED_TRACE(static_cast<int>(style));
        auto list = MakeList(base_);
        list->SetViewStyle(style);
        QPoint shownAt;
        // This hook returns Delete's command id whenever Delete is on the menu. If the folder menu
        // wrongly offered it, the highlighted file would be trashed and the checks below would
        // catch that.
        list->Commands.TrackMenu = [&](QMenu* menu, QPoint global) {
            shapes_ << MenuShape(menu).join(QLatin1Char('|'));
            shownAt = global;
            QAction* a = FindAction(menu, QStringLiteral("&Delete"));
            return a ? a->data().toInt() : 0;
        };
        shapes_.clear();
        QAbstractItemView* view = list->CurrentView();
        const QModelIndex notes = view->model()->index(list->Items().IndexOf(Find(*list, "notes.txt")), 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(notes).center());
        ASSERT_EQ(list->SelectedItems(), std::vector<TFcListItem*>{Find(*list, "notes.txt")});
        // A point 20 pixels inside the bottom-right corner, asserted to hit no item, stands for
        // empty space in every style.
        const QPoint empty = view->viewport()->rect().bottomRight() - QPoint(20, 20);
        ASSERT_FALSE(view->indexAt(empty).isValid());
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, empty);
        ASSERT_EQ(shapes_.size(), 1);
        EXPECT_TRUE(shapes_[0].startsWith("&Paste")) << shapes_[0].toStdString();
        EXPECT_FALSE(shapes_[0].contains("&Delete")) << shapes_[0].toStdString();
        // The menu opens at the pointer's global position, not at the highlighted file.
        EXPECT_EQ(shownAt, view->viewport()->mapToGlobal(empty));
        EXPECT_TRUE(list->SelectedItems().empty());
        EXPECT_TRUE(QFile::exists(base_ + QStringLiteral("/notes.txt")));
        EXPECT_TRUE(trash_.trashed.isEmpty());
    }
}

// What the user clicked is what the keys, the menu and a drag work on, in
// every view style: the Utilities tab shows its backups in the list style.
TEST_F(ShellListCommands, AClickedFileIsWhatTheCommandsWorkOnInEveryViewStyle)
{
    // The list runs in single-select mode here, so exactly one item is clicked in each style.
    const struct {
        const char* name;
        TFcViewStyle style;
    } styles[] = {{"icon", vsIcon}, {"small icon", vsSmallIcon}, {"list", vsList}, {"report", vsReport}};
    const QString notes = base_ + QStringLiteral("/notes.txt");
    for (const auto& c : styles) {
        SCOPED_TRACE(c.name);
        auto list = MakeList(base_);
        list->SetMultiSelect(false);
        list->SetViewStyle(c.style);
        QApplication::processEvents();
        QAbstractItemView* view = list->CurrentView();
        const QModelIndex index = view->model()->index(list->Items().IndexOf(Find(*list, "notes.txt")), 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());

        // A plain left click makes notes.txt the selected item, and the shell selection count is
        // 1.
        ASSERT_TRUE(list->GetSelectedItem());
        EXPECT_EQ(list->GetSelectedItem()->GetPathName(), notes);
        EXPECT_EQ(list->ShellSelCount(), 1);

        shapes_.clear();
        // The Menu key opens the item's own menu, with Open as the bold default.
        Key(*list, Qt::Key_Menu);
        ASSERT_EQ(shapes_.size(), 1);
        EXPECT_TRUE(shapes_[0].startsWith(QStringLiteral("&Open*"))) << shapes_[0].toStdString();

        QApplication::clipboard()->clear();
        // Ctrl+C and then Ctrl+X put the same file on the clipboard; only the cut sets the flag
        // that FilesOfMimeData reports.
        Key(*list, Qt::Key_C, Qt::ControlModifier);
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        ASSERT_TRUE(copied);
        EXPECT_EQ(FilesOfMimeData(copied), QStringList{notes});
        Key(*list, Qt::Key_X, Qt::ControlModifier);
        bool cut = false;
        EXPECT_EQ(FilesOfMimeData(QApplication::clipboard()->mimeData(), &cut), QStringList{notes});
        EXPECT_TRUE(cut);
        QApplication::clipboard()->clear();

        Qt::DropActions allowed;
        // A drag carries the same clicked file. The caller owns the returned data.
        std::unique_ptr<QMimeData> dragged(list->DragData(&allowed));
        ASSERT_TRUE(dragged);
        EXPECT_EQ(FilesOfMimeData(dragged.get()), QStringList{notes});

        questions_.clear();
        // The declined Delete asks one question naming 'notes.txt' and trashes nothing.
        confirm_ = false;
        Key(*list, Qt::Key_Delete);
        ASSERT_EQ(questions_.size(), 1);
        EXPECT_TRUE(questions_[0].contains("'notes.txt'")) << questions_[0].toStdString();
        EXPECT_TRUE(trash_.trashed.isEmpty());
    }
}

TEST_F(ShellListCommands, DeleteAsksThenTrashesAndRefreshes)
{
    auto list = MakeList(base_);
    int changes = 0;
    // Counts the notifications that files changed. The declined delete must not send one.
    list->Commands.FilesChanged = [&] { ++changes; };
    Select(*list, {QStringLiteral("notes.txt")});
    confirm_ = false;
    Key(*list, Qt::Key_Delete);
    EXPECT_EQ(questions_.size(), 1);
    EXPECT_TRUE(questions_[0].contains("'notes.txt'"));
    EXPECT_TRUE(trash_.trashed.isEmpty());

    confirm_ = true;
    Select(*list, {QStringLiteral("notes.txt"), QStringLiteral("orders.dbf")});
    // Shift+Del behaves exactly like Del: it asks, and with yes both selected files go to the
    // trash.
    Key(*list, Qt::Key_Delete, Qt::ShiftModifier);  // Shift+Del is Del
    EXPECT_EQ(trash_.trashed.size(), 2);
    EXPECT_EQ(Captions(*list), QStringList{"sub"});
    // A single notification covers the two-file delete.
    EXPECT_EQ(changes, 1);  // the declined delete changed nothing

    // Through the menu too.
    choose_ = QStringLiteral("&Delete");
    // Choosing Delete from the menu on "sub" trashes it too, leaving the list empty.
    RightClick(*list, Find(*list, QStringLiteral("sub")));
    EXPECT_EQ(trash_.trashed.size(), 3);
    EXPECT_TRUE(Captions(*list).isEmpty());
}

TEST_F(ShellListCommands, CopyCutAndPasteThroughTheClipboard)
{
    // "other" already holds a notes.txt with different content, so the paste must ask about it.
    const QString other = Dir(QStringLiteral("other"));
    File(QStringLiteral("other/notes.txt"), "older notes");
    auto list = MakeList(base_);
    auto target = MakeList(other);

    Select(*list, {QStringLiteral("notes.txt"), QStringLiteral("orders.dbf")});
    Key(*list, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->urls().size(), 2);
    // The copied-files data starts with "copy", then file URLs. The shell id list format is filled
    // in as well.
    EXPECT_TRUE(data->data(kCopiedFilesMime).startsWith("copy\nfile://"));
    EXPECT_FALSE(data->data(kShellIdListMime).isEmpty());

    // The existing name is asked about and kept on No.
    replace_ = ConfirmAnswer::No;
    // One replace question is asked, for notes.txt. With No, the old file is kept, orders.dbf is
    // still copied, and the sources stay where they were.
    Key(*target, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(questions_, QStringList{"notes.txt already exists.\nDo you want to replace it?"});
    EXPECT_EQ(Captions(*target), (QStringList{"notes.txt", "orders.dbf"}));
    QFile kept(other + "/notes.txt");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "older notes");
    EXPECT_TRUE(QFileInfo::exists(base_ + "/orders.dbf"));

    // Cut moves, and the clipboard forgets what it moved.
    Select(*list, {QStringLiteral("sub")});
    // Ctrl+X marks the data "cut", and the paste then moves sub rather than copying it.
    Key(*list, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->data(kCopiedFilesMime).startsWith("cut\n"));
    Key(*target, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(QFileInfo(other + "/sub").isDir());
    EXPECT_FALSE(QFileInfo::exists(base_ + "/sub"));
    // Once a cut has been pasted, the clipboard no longer offers files.
    EXPECT_FALSE(ClipboardHasFiles());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(ShellListCommands, NewFolderTakesTheNextFreeNameAndOpensItsEditor)
{
    // "New Folder" already exists, so the command must take "New Folder (2)".
    Dir(QStringLiteral("base/New Folder"));
    auto list = MakeList(base_);
    list->CurrentView()->selectionModel()->clearSelection();
    choose_ = QStringLiteral("&Folder");
    RightClick(*list, nullptr);
    EXPECT_TRUE(QFileInfo(base_ + "/New Folder (2)").isDir());
    ASSERT_TRUE(Find(*list, QStringLiteral("New Folder (2)")));
    // The label editor opens after the command returns, so the test spins until it is open.
    EXPECT_TRUE(testing::SpinUntil([&] { return list->IsEditing(); }));
    EXPECT_EQ(list->ItemFocused()->Caption, QStringLiteral("New Folder (2)"));
}

TEST_F(ShellListCommands, VerbsRunTheCommands)
{
    auto list = MakeList(base_);
    QStringList shown;
    // The Properties verb is routed to the ShowProperties hook with the item's full path.
    list->Commands.ShowProperties = [&](const QString& path) { shown << path; };
    Select(*list, {QStringLiteral("notes.txt")});
    EXPECT_TRUE(list->DoCommandForAllSelected(QStringLiteral("Properties")));
    EXPECT_EQ(shown, QStringList{base_ + "/notes.txt"});
    // "explore" returns false, while "rename" on an item opens its label editor.
    EXPECT_FALSE(list->DoCommandForAllSelected(QStringLiteral("explore")));
    EXPECT_TRUE(list->DoCommandForItem(Find(*list, QStringLiteral("orders.dbf")), QStringLiteral("rename")));
    EXPECT_TRUE(list->IsEditing());
}

TEST_F(ShellListCommands, KeysEditAndSelectAll)
{
    auto list = MakeList(base_);
    Select(*list, {QStringLiteral("notes.txt")});
    // Ctrl+A selects all three items, the folder included; F2 then edits the focused one.
    Key(*list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->SelectedItems().size(), 3u);
    Key(*list, Qt::Key_F2);
    EXPECT_TRUE(list->IsEditing());
}

// Each "Send To" entry carries a small icon: the theme's where one is
// installed, the style's own where none is.
TEST_F(ShellListCommands, SendToEntriesCarrySmallIconsWithOrWithoutAnIconTheme)
{
    File(QStringLiteral("sendto/Archive.desktop"), "[Desktop Entry]\nExec=archiver\n");
    File(QStringLiteral("sendto/notes.txt"), "n");
    const QString store = Dir(QStringLiteral("store"));
    // A link to a folder becomes the "Store" entry, next to a plain file and a .desktop file.
    ASSERT_TRUE(QFile::link(store, root_ + QStringLiteral("/sendto/Store")));
    auto list = MakeList(base_);
    QStringList seen;
    list->Commands.TrackMenu = [&](QMenu* menu, QPoint) {
        for (QAction* a : menu->actions()) {
            if (!a->menu() || a->text() != QStringLiteral("Send To"))
                continue;
            for (QAction* entry : a->menu()->actions())
                seen << entry->text()
                        + (entry->icon().pixmap(16, 16).isNull() ? QStringLiteral(":none")
                                                                 : QStringLiteral(":icon"));
        }
        return 0;
    };
    // Entries show without their extensions, and each has a 16 by 16 icon.
    const QStringList expected{"Archive:icon", "notes:icon", "Store:icon"};
    RightClick(*list, Find(*list, QStringLiteral("orders.dbf")));
    EXPECT_EQ(seen, expected);

    // The icon theme settings are global, so they are saved here and restored before the second
    // check. A failing expectation then cannot leave them changed for later tests.
    const QStringList paths = QIcon::themeSearchPaths();
    const QStringList fallbackPaths = QIcon::fallbackSearchPaths();
    const QString theme = QIcon::themeName();
    const QString fallbackTheme = QIcon::fallbackThemeName();
    QIcon::setThemeSearchPaths({Dir(QStringLiteral("no-icons"))});
    QIcon::setFallbackSearchPaths({});
    QIcon::setThemeName(QStringLiteral("none-installed"));
    QIcon::setFallbackThemeName(QStringLiteral("none-installed"));
    seen.clear();
    RightClick(*list, Find(*list, QStringLiteral("orders.dbf")));
    // Proves that no theme icon is found while the empty theme is in force, so the icons counted
    // in that pass come from elsewhere.
    EXPECT_TRUE(QIcon::fromTheme(QStringLiteral("text-plain")).isNull());
    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackSearchPaths(fallbackPaths);
    QIcon::setThemeName(theme);
    QIcon::setFallbackThemeName(fallbackTheme);
    EXPECT_EQ(seen, expected);
}

// A right press on an item waits for its release to open the menu, so that
// it may start a drag instead. The mark of a drag started in the list goes
// with the drag: the right clicks after it open their menus again.
TEST_F(ShellListCommands, ARightDragOpensNoMenuAndTheRightClicksAfterItDo)
{
    auto list = MakeList(base_);
    QWidget* viewport = list->CurrentView()->viewport();
    const QPoint at = list->DisplayRect(Find(*list, QStringLiteral("notes.txt")), drLabel).center();
    bool markedWhileDragging = false;
    bool ranDuringDrag = false;
    // Where the desktop's drag loop runs, it ends on Escape.
    QTimer::singleShot(0, list.get(), [&] {
        ranDuringDrag = list->DragActive();
        markedWhileDragging = list->DragMarker();
        if (QWindow* window = list->window()->windowHandle()) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(window, &escape);
        }
    });
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    EXPECT_TRUE(shapes_.isEmpty()) << "the press alone opens no menu";
    const QPoint away = at + QPoint(QApplication::startDragDistance() + 10, 0);
    // A move with the right button held, further than the start-drag distance, starts a drag from
    // the pressed item.
    QMouseEvent move(QEvent::MouseMove, away, viewport->mapToGlobal(away), Qt::NoButton, Qt::RightButton, {});
    QApplication::sendEvent(viewport, &move);
    // Once the move has returned, the drag is over and its mark is gone.
    EXPECT_FALSE(list->DragActive());
    EXPECT_FALSE(list->DragMarker());
    // The mark is checked only when the timer ran during a drag; otherwise there was no loop to
    // observe.
    if (ranDuringDrag)
        EXPECT_TRUE(markedWhileDragging);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, away);
    EXPECT_TRUE(shapes_.isEmpty()) << "the release that ends a drag is no click";

    // Right clicks after the drag open their menus again, one each.
    RightClick(*list, Find(*list, QStringLiteral("orders.dbf")));
    ASSERT_EQ(shapes_.size(), 1);
    EXPECT_TRUE(shapes_[0].startsWith(QStringLiteral("&Open*"))) << shapes_[0].toStdString();
    RightClick(*list, Find(*list, QStringLiteral("notes.txt")));
    EXPECT_EQ(shapes_.size(), 2);
}

// Builds alpha/one and beta under base plus an empty Send To folder, and clears the clipboard so
// Paste starts off.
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
    // Builds a shown 300 by 400 tree rooted at base_. Every confirmation returns yes. The menu
    // hook returns the id of the entry named by choose_, without hovering it.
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
    // Returns a null node when no child has the text. The tests use that null node as false to
    // show a folder is gone.
    static TFcTreeNode Child(TFcTreeNode node, const QString& text)
    {
        for (int i = 0; i < node.Count(); ++i)
            if (node.Child(i).Text() == text)
                return node.Child(i);
        return {};
    }
    void RightClick(TFcShellTree& tree, TFcTreeNode node)
    {
        // Clicks at the centre of the node's row in viewport coordinates.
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
    // Without stoContextMenus no third menu is tracked.
    EXPECT_EQ(shapes_.size(), 2);
}

TEST_F(ShellTreeCommands, KeysRenameAndDelete)
{
    auto tree = MakeTree();
    const TFcTreeNode root = tree->FirstRoot();
    tree->setFocus();
    // F2 on the root opens no editor.
    tree->setCurrentItem(root.Item());
    // F2 on the root opens no editor.
    QTest::keyClick(tree.get(), Qt::Key_F2);
    EXPECT_FALSE(tree->IsEditing());

    tree->setCurrentItem(Child(root, QStringLiteral("beta")).Item());
    QTest::keyClick(tree.get(), Qt::Key_F2);
    ASSERT_TRUE(tree->IsEditing());
    auto* editor = testing::OpenEditor(tree->viewport());
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("gamma"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The rename goes to the disk once the question after the editor said yes.
    EXPECT_TRUE(testing::SpinUntil([&] { return QFileInfo(base_ + "/gamma").isDir(); }));
    EXPECT_FALSE(tree->IsEditing());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(base_ + "/beta"));
    EXPECT_TRUE(Child(root, QStringLiteral("gamma")));

    // A refused name leaves the node as it was.
    tree->setCurrentItem(Child(root, QStringLiteral("gamma")).Item());
    QTest::keyClick(tree.get(), Qt::Key_F2);
    editor = testing::OpenEditor(tree->viewport());
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("alpha"));
    QTest::keyClick(editor, Qt::Key_Return);
    // "alpha" already exists, so the rename is refused with one error, and the node stays "gamma".
    EXPECT_TRUE(testing::SpinUntil([&] { return errors_.size() == 1; }));
    EXPECT_FALSE(tree->IsEditing());
    EXPECT_TRUE(Child(root, QStringLiteral("gamma")));

    tree->setCurrentItem(Child(root, QStringLiteral("gamma")).Item());
    QTest::keyClick(tree.get(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(trash_.trashed, QStringList{base_ + "/gamma"});
    EXPECT_FALSE(Child(tree->FirstRoot(), QStringLiteral("gamma")));
    tree->setCurrentItem(tree->FirstRoot().Item());
    // Delete on the root trashes nothing, so the trash still holds one path.
    QTest::keyClick(tree.get(), Qt::Key_Delete);
    EXPECT_EQ(trash_.trashed.size(), 1);  // never the root
}

// The program hears of every change the tree's commands make, after the
// tree shows it; a renamed folder takes the linked list along to its new path.
TEST_F(ShellTreeCommands, ChangesAreToldAndARenameMovesTheLinkedList)
{
    auto tree = MakeTree();
    TFcShellList list;
    // The list's dynamic refresh is off, so its folder changes in this test come through the tree.
    list.SetOptions(list.Options() & ~sloDynamicRefresh);
    tree->SetShellList(&list);
    QStringList told;
    // Records the root's child names each time the program is told of a change. This shows the
    // tree already displays the change by then.
    tree->Commands.FilesChanged = [&] {
        QStringList names;
        for (int i = 0; i < tree->FirstRoot().Count(); ++i)
            names << tree->FirstRoot().Child(i).Text();
        told << names.join(QLatin1Char(','));
    };
    tree->setFocus();
    tree->setCurrentItem(Child(tree->FirstRoot(), QStringLiteral("beta")).Item());
    tree->Synchronize(true);
    ASSERT_EQ(list.Folder()->GetPathName(), base_ + "/beta");

    QTest::keyClick(tree.get(), Qt::Key_F2);
    auto* editor = testing::OpenEditor(tree->viewport());
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("gamma"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(testing::SpinUntil([&] { return tree->SelectedPathName() == base_ + "/gamma"; }));
    EXPECT_EQ(list.Folder()->GetPathName(), base_ + "/gamma");

    choose_ = QStringLiteral("&Folder");
    RightClick(*tree, tree->FirstRoot());
    ASSERT_TRUE(testing::SpinUntil([&] { return tree->IsEditing(); }));
    QTest::keyClick(testing::OpenEditor(tree->viewport()), Qt::Key_Escape);

    tree->setCurrentItem(Child(tree->FirstRoot(), QStringLiteral("gamma")).Item());
    QTest::keyClick(tree.get(), Qt::Key_Delete);
    EXPECT_EQ(trash_.trashed, QStringList{base_ + "/gamma"});
    // The three notifications are the rename, the new folder and the delete. The escaped editor
    // leaves "New Folder" in place.
    EXPECT_EQ(told, (QStringList{"alpha,gamma", "alpha,gamma,New Folder", "alpha,New Folder"}));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

// A folder without folders of its own gains its new one under it, in the
// label editor.
TEST_F(ShellTreeCommands, ANewFolderInAFolderWithoutFoldersShowsUnderIt)
{
    auto tree = MakeTree();
    const TFcTreeNode beta = Child(tree->FirstRoot(), QStringLiteral("beta"));
    ASSERT_TRUE(beta);
    // beta has no child nodes before the command, so the new folder must add the first one.
    ASSERT_FALSE(beta.HasChildren());
    choose_ = QStringLiteral("&Folder");
    RightClick(*tree, beta);
    EXPECT_TRUE(QFileInfo(base_ + "/beta/New Folder").isDir());
    ASSERT_EQ(beta.Count(), 1);
    EXPECT_EQ(beta.Child(0).Text(), QStringLiteral("New Folder"));
    EXPECT_TRUE(testing::SpinUntil([&] { return tree->IsEditing(); }));
    EXPECT_EQ(TFcTreeNode(tree->currentItem()), beta.Child(0));
}

TEST_F(ShellTreeCommands, NewFolderAndPasteFromTheMenu)
{
    auto tree = MakeTree();
    TFcTreeNode alpha = Child(tree->FirstRoot(), QStringLiteral("alpha"));
    choose_ = QStringLiteral("&Folder");
    RightClick(*tree, alpha);
    EXPECT_TRUE(QFileInfo(base_ + "/alpha/New Folder").isDir());
    EXPECT_TRUE(tree->IsEditing());
    // Closes the editor left open by the new folder, then escapes any line edit still in the
    // viewport.
    tree->closePersistentEditor(tree->currentItem());
    QTest::keyClick(tree->viewport()->findChild<QLineEdit*>(), Qt::Key_Escape);

    // Copy a folder by key, paste it into another by the menu.
    tree->setCurrentItem(Child(tree->FirstRoot(), QStringLiteral("alpha")).Item());
    tree->setFocus();
    // Ctrl+C copies alpha by key, and Paste on beta's menu copies the whole tree. alpha/one stays
    // where it was.
    QTest::keyClick(tree.get(), Qt::Key_C, Qt::ControlModifier);
    choose_ = QStringLiteral("&Paste");
    RightClick(*tree, Child(tree->FirstRoot(), QStringLiteral("beta")));
    EXPECT_TRUE(QFileInfo(base_ + "/beta/alpha/one").isDir());
    EXPECT_TRUE(QFileInfo(base_ + "/alpha/one").isDir());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

// Sends a drag's move and, when asked, its drop at a viewport point; the
// action accepted, or IgnoreAction.
Qt::DropAction DragOver(QWidget* viewport, QPoint at, const QMimeData* data, Qt::KeyboardModifiers mods,
                        bool drop, Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
{
    // Enter, then move, at the same point. Without a drop, a leave follows and the move's action
    // is returned when accepted. With a drop, the drop's accepted action is returned. A refused
    // event gives IgnoreAction.
    QDragEnterEvent enter(at, possible, data, Qt::LeftButton, mods);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, possible, data, Qt::LeftButton, mods);
    QApplication::sendEvent(viewport, &move);
    if (!drop) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(viewport, &leave);
        return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    }
    QDropEvent dropEvent(QPointF(at), possible, data, Qt::LeftButton, mods);
    QApplication::sendEvent(viewport, &dropEvent);
    return dropEvent.isAccepted() ? dropEvent.dropAction() : Qt::IgnoreAction;
}

class ShellDragDrop : public ShellTreeCommands {
protected:
    void SetUp() override
    {
        // alpha gains two files, so a drag from the list carries a folder and two files.
        ShellTreeCommands::SetUp();
        File(QStringLiteral("base/alpha/a.txt"), "a");
        File(QStringLiteral("base/alpha/b.txt"), "b");
    }
};

TEST_F(ShellDragDrop, FromTheListOntoTreeNodesByModifiers)
{
    auto tree = MakeTree();
    auto list = std::make_unique<TFcShellList>();
    list->SetMultiSelect(true);
    list->Commands.ShowError = [this](const QString& text) { errors_ << text; };
    list->Commands.AskReplace = [](const QString&) { return ConfirmAnswer::Cancel; };
    list->Folder()->SetPathName(base_ + "/alpha");
    list->show();
    list->SelectAll();
    Qt::DropActions allowed;
    std::unique_ptr<QMimeData> data(list->DragData(&allowed));
    ASSERT_TRUE(data);
    // The list offers copy, move and link.
    EXPECT_EQ(allowed, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    EXPECT_EQ(FilesOfMimeData(data.get()).size(), 3);  // one, a.txt, b.txt

    const TFcTreeNode root = tree->FirstRoot();
    const QPoint onBeta = tree->visualItemRect(Child(root, "beta").Item()).center();
    const QPoint onAlpha = tree->visualItemRect(Child(root, "alpha").Item()).center();
    // A point 5 pixels above the viewport's bottom, below the few nodes, stands for empty space.
    const QPoint below(10, tree->viewport()->height() - 5);
    struct Case {
        const char* name;
        QPoint at;
        Qt::KeyboardModifiers mods;
        Qt::DropActions possible;
        Qt::DropAction action;
    };
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // No modifier or Shift moves, Ctrl copies, and Ctrl+Shift links. A default move that the
    // source does not allow is refused. Dropping into the files' own folder, or on empty space, is
    // refused as well.
    const Case cases[] = {
        {"plain moves", onBeta, {}, all, Qt::MoveAction},
        {"ctrl copies", onBeta, Qt::ControlModifier, all, Qt::CopyAction},
        {"ctrl+shift links", onBeta, Qt::ControlModifier | Qt::ShiftModifier, all, Qt::LinkAction},
        {"shift moves", onBeta, Qt::ShiftModifier, all, Qt::MoveAction},
        {"what the source allows", onBeta, {}, Qt::CopyAction, Qt::IgnoreAction},
        {"their own folder", onAlpha, Qt::ControlModifier, all, Qt::IgnoreAction},
        {"empty space", below, {}, all, Qt::IgnoreAction},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DragOver(tree->viewport(), c.at, data.get(), c.mods, false, c.possible), c.action) << c.name;

    // The real drop with Ctrl copies all three into beta. The sources stay in alpha, and the
    // Cancel answer to replace questions is never needed.
    EXPECT_EQ(DragOver(tree->viewport(), onBeta, data.get(), Qt::ControlModifier, true), Qt::CopyAction);
    EXPECT_EQ(QDir(base_ + "/beta").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"a.txt", "b.txt", "one"}));
    EXPECT_TRUE(QFileInfo::exists(base_ + "/alpha/a.txt"));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(ShellDragDrop, OntoListFoldersAndTheShownFolder)
{
    auto tree = MakeTree();
    auto list = std::make_unique<TFcShellList>();
    list->SetViewStyle(vsReport);
    list->Commands.ShowError = [this](const QString& text) { errors_ << text; };
    list->Commands.AskReplace = [](const QString&) { return ConfirmAnswer::Cancel; };
    list->Folder()->SetPathName(base_);
    list->resize(400, 300);
    list->show();
    // A folder node dragged from the tree; the root never.
    const TFcTreeNode root = tree->FirstRoot();
    // The root gives no drag data; beta does.
    EXPECT_EQ(tree->DragData(root, nullptr), nullptr);
    std::unique_ptr<QMimeData> beta(tree->DragData(Child(root, "beta"), nullptr));
    ASSERT_TRUE(beta);

    TFcListItem* alpha = nullptr;
    for (int i = 0; i < list->Items().Count(); ++i)
        if (list->Items().Item(i)->Caption == "alpha")
            alpha = list->Items().Item(i);
    ASSERT_TRUE(alpha);
    QWidget* viewport = list->CurrentView()->viewport();
    const QPoint onAlpha = list->DisplayRect(alpha, drLabel).center();
    // Over the shown folder it is its own folder: refused.
    EXPECT_EQ(DragOver(viewport, QPoint(200, 280), beta.get(), {}, false), Qt::IgnoreAction);
    // Dropped on alpha's row, beta moves into alpha.
    EXPECT_EQ(DragOver(viewport, onAlpha, beta.get(), {}, true), Qt::MoveAction);
    EXPECT_TRUE(QFileInfo(base_ + "/alpha/beta").isDir());
    EXPECT_FALSE(QFileInfo::exists(base_ + "/beta"));

    // A file from elsewhere lands in the shown folder.
    Dir(QStringLiteral("elsewhere"));
    File(QStringLiteral("elsewhere/c.txt"), "c");
    std::unique_ptr<QMimeData> c(CreateShellMimeData({root_ + "/elsewhere/c.txt"}, false));
    // A file from outside, dropped with Ctrl on empty space, is copied into the shown folder.
    EXPECT_EQ(DragOver(viewport, QPoint(200, 280), c.get(), Qt::ControlModifier, true), Qt::CopyAction);
    EXPECT_TRUE(QFileInfo::exists(base_ + "/c.txt"));
}

TEST_F(ShellDragDrop, HoverExpandsAndEdgesScroll)
{
    // 40 extra folders make the 150-pixel-high tree scroll.
    for (int i = 0; i < 40; ++i)
        Dir(QStringLiteral("base/many%1").arg(i, 2, 10, QLatin1Char('0')));
    auto tree = MakeTree();
    tree->resize(200, 150);
    QApplication::processEvents();
    // The timer intervals in milliseconds: 400 for expanding under a hovering drag, 100 for
    // autoscroll steps.
    EXPECT_EQ(tree->HoverTimer()->interval(), 400);
    EXPECT_EQ(tree->AutoscrollTimer()->interval(), 100);

    QScrollBar* bar = tree->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const int h = tree->viewport()->height();
    struct Case {
        int y;
        int change;  // -1 up, 0 none, +1 down
    };
    bar->setValue(bar->maximum() / 2);
    // Starting mid-way, the cases bracket the edge band. 5 and 19 pixels from the bottom scroll
    // down, 25 from the bottom and the middle do not, and 4 from the top scrolls up.
    for (const Case c : {Case{h - 5, 1}, Case{h - 19, 1}, Case{h - 25, 0}, Case{h / 2, 0}, Case{4, -1}}) {
        const int before = bar->value();
        tree->DoDropTargetAutoscroll(QPoint(60, c.y));
        // The comparison turns the change into -1, 0 or +1; for example, a rise from 40 to 41
        // gives 1 - 0 = 1.
        EXPECT_EQ((bar->value() > before) - (bar->value() < before), c.change) << c.y;
    }

    // A drag resting on a closed node opens it.
    bar->setValue(0);
    TFcTreeNode alpha = Child(tree->FirstRoot(), "alpha");
    ASSERT_FALSE(alpha.Item()->isExpanded());
    std::unique_ptr<QMimeData> data(CreateShellMimeData({base_ + "/beta"}, false));
    // Only an enter event is sent. The hover timer must then open alpha on its own, which
    // SpinUntil waits for.
    QDragEnterEvent enter(tree->visualItemRect(alpha.Item()).center(), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &enter);
    EXPECT_TRUE(testing::SpinUntil([&] { return alpha.Item()->isExpanded(); }));
    // Opening alpha reads its folders, so "one" appears under it.
    EXPECT_TRUE(Child(alpha, "one"));
}

}  // namespace
}  // namespace tw::controls::shell
