// The classic pickers on temporary folders: the directory list, the file
// list and the directory tree, linked to each other and to the drive box.

#include "controls/shell/fcdevicechange.h"
#include "controls/shellctrls/fcdirlistbox.h"
#include "controls/shellctrls/fcdirtree.h"
#include "controls/shellctrls/fcdrivecombo.h"
#include "controls/shellctrls/fcfilelistbox.h"

#include "shellctrlsfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "support/qstringprint.h"

namespace tw::controls::shell {
namespace {

using testing::NoProbe;
using testing::ShellControls;

// "/" and a RAM drive at the temporary folder, so every path below it
// belongs to that drive; a second one can be mounted at root/usb.
class FilePickers : public ShellControls {
protected:
    void SetUp() override
    {
        ShellControls::SetUp();
        mounts_ = QStringLiteral("/dev/sda1 / ext4 rw 0 0\ntmpfs %1 tmpfs rw 0 0\n").arg(root_);
        // The source reads mounts_ on every call, so later edits to mounts_, as Mount makes, show
        // up in the next table read.
        SetDriveTableSource([this] { return DriveTable::Parse(mounts_, NoProbe()); });
        FlushDriveInfoCache();
    }
    void Mount(bool present)
    {
        // The whole table is rewritten rather than appended to, so repeated calls never stack usb
        // lines; root_/usb, when present, is the third mount.
        mounts_ = QStringLiteral("/dev/sda1 / ext4 rw 0 0\ntmpfs %1 tmpfs rw 0 0\n").arg(root_);
        if (present)
            mounts_ += QStringLiteral("tmpfs %1/usb tmpfs rw 0 0\n").arg(root_);
        FlushDriveInfoCache();
        // The message names letter E, the third mount in table order;
        // MountsComeAndGoWithTheirNodes finds the usb folder on drive E.
        DeviceChangeMessage message{present ? DeviceChangeMessage::DeviceArrival
                                            : DeviceChangeMessage::DeviceRemoveComplete,
                                    QLatin1Char('E'), root_ + QStringLiteral("/usb")};
        FcDeviceChangeHandler().BroadcastToList(message);
    }
    // Item texts in row order, so a whole list can be compared with an expected one in one
    // assertion.
    static QStringList Texts(const QListWidget& list)
    {
        QStringList texts;
        for (int i = 0; i < list.count(); ++i)
            texts << list.item(i)->text();
        return texts;
    }
    // Texts of a tree node's children; a folder not read yet has the single placeholder child ":".
    static QStringList ChildTexts(TFcTreeNode node)
    {
        QStringList texts;
        for (int i = 0; i < node.Count(); ++i)
            texts << node.Child(i).Text();
        return texts;
    }

    // Mount table text parsed by the installed source; SetUp and Mount both rebuild it from the
    // same two base lines, "/" first and the temporary folder second.
    QString mounts_;
};

TEST_F(FilePickers, DirectoryListShowsLevelsThenSubfoldersAndSurvivesADeletedFolder)
{
    Dir(QStringLiteral("a/b/c/d"));
    Dir(QStringLiteral("a/b/zed"));
    Dir(QStringLiteral("a/b/Mid"));
    // A hidden folder is made so the list can be shown to leave it out.
    Dir(QStringLiteral("a/b/.hidden"));
    TFcDirectoryListBox list;
    // Drive D is the temporary folder, the second mount, so the list's root is root_ instead of
    // "/".
    list.SetDrive(QLatin1Char('D'));
    list.SetDirectory(root_ + QStringLiteral("/a/b/c/d"));
    EXPECT_EQ(list.Root(), root_);
    // One row per level from the root down to the chosen folder; d has no subfolders, so no rows
    // follow it.
    EXPECT_EQ(Texts(list), QStringList({root_, "a", "b", "c", "d"}));

    // Two levels below a folder that is gone: the deepest survivor shows.
    ASSERT_TRUE(QDir(root_ + QStringLiteral("/a/b/c")).removeRecursively());
    int changes = 0;
    list.OnChange = [&](QWidget*) { ++changes; };
    list.SetDirectory(root_ + QStringLiteral("/a/b/c/d"));
    EXPECT_EQ(list.Directory(), root_ + QStringLiteral("/a/b"));
    // After the levels a and b come b's subfolders: Mid and zed are listed, .hidden is not.
    EXPECT_EQ(Texts(list), QStringList({root_, "a", "b", "Mid", "zed"}));
    // Row 2 is b, the current level; rows 3 and 4 are its subfolders, which IsSubfolderItem tells
    // apart.
    EXPECT_EQ(list.currentRow(), 2);
    // Falling back past two vanished levels is announced once.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(list.IsSubfolderItem(2));
    EXPECT_TRUE(list.IsSubfolderItem(3));
    EXPECT_EQ(list.GetItemPath(4), root_ + QStringLiteral("/a/b/zed"));

    // Opening a level goes up; opening a subfolder goes down, also by Enter.
    list.OpenItem(1);
    EXPECT_EQ(list.Directory(), root_ + QStringLiteral("/a"));
    // Now at a, the rows are root_, a and the subfolder b, so row 2 is b and Return enters it.
    list.setCurrentRow(2);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(list.Directory(), root_ + QStringLiteral("/a/b"));
}

TEST_F(FilePickers, LabelShowsThePathShortenedToItsWidth)
{
    const QString deep = Dir(QStringLiteral("first folder/second folder/third folder/last"));
    QWidget window;
    TFcDirectoryListBox list(&window);
    QLabel label(&window);
    // 2000 pixels is wide enough for the whole path to show unshortened.
    label.setGeometry(0, 0, 2000, 20);
    window.show();
    list.SetDirLabel(&label);
    list.SetDirectory(deep);
    EXPECT_EQ(label.text(), deep);

    const QFontMetrics metrics(label.font());
    // Two pixels more than the shortened text: it fits, while keeping "second folder" as well
    // would not, so the leading folders give way to "/.../".
    label.resize(metrics.horizontalAdvance(QStringLiteral("/.../third folder/last")) + 2, 20);
    // Called after the resize so the text is worked out for the new width.
    list.UpdateDirLabel();
    EXPECT_EQ(label.text(), QStringLiteral("/.../third folder/last"));
    EXPECT_LE(metrics.horizontalAdvance(label.text()), label.width());
}

TEST_F(FilePickers, DriveBoxShowsTheRootOfTheChosenDriveAndTheFileListFollows)
{
    Dir(QStringLiteral("usb/photos"));
    File(QStringLiteral("usb/readme.txt"));
    // Mounted before the widgets exist, so the usb drive is already in the table each of them
    // reads.
    Mount(true);
    TFcDriveComboBox drives;
    TFcDirectoryListBox dirs;
    TFcFileListBox files;
    dirs.SetFileList(&files);
    drives.SetDirList(&dirs);
    // Before any drive is chosen, the list sits on the first drive, "/".
    EXPECT_EQ(dirs.Root(), QStringLiteral("/"));

    // DriveOfMountPoint gives a null QChar when no drive is mounted at the path, hence the check
    // before it is used.
    const QChar usb = drives.DriveOfMountPoint(root_ + QStringLiteral("/usb"));
    ASSERT_FALSE(usb.isNull());
    // Choosing the drive moves the linked directory list to the drive's root, and that list moves
    // its linked file list.
    drives.SetDrive(usb);
    EXPECT_EQ(dirs.Root(), root_ + QStringLiteral("/usb"));
    EXPECT_EQ(dirs.Directory(), root_ + QStringLiteral("/usb"));
    EXPECT_EQ(Texts(dirs), QStringList({root_ + "/usb", "photos"}));
    EXPECT_EQ(files.Directory(), root_ + QStringLiteral("/usb"));
    EXPECT_EQ(Texts(files), QStringList({"readme.txt"}));
    EXPECT_EQ(dirs.Drive(), usb);

    // A folder typed into the file list moves the directory list too.
    files.ApplyFilePath(QStringLiteral("photos"));
    EXPECT_EQ(dirs.Directory(), root_ + QStringLiteral("/usb/photos"));
    EXPECT_EQ(files.Directory(), root_ + QStringLiteral("/usb/photos"));
    // Removes the usb mount again while the linked widgets still exist.
    Mount(false);
}

TEST_F(FilePickers, FileListTakesTypedPaths)
{
    Dir(QStringLiteral("w/sub"));
    File(QStringLiteral("w/Report.TXT"));
    File(QStringLiteral("w/notes.txt"));
    File(QStringLiteral("w/data.csv"));
    File(QStringLiteral("w/sub/inner.txt"));
    TFcFileListBox files;
    // Folders are listed as well as files, and ahead of them.
    files.SetFileType(FileTypeBit(ftNormal) | FileTypeBit(ftDirectory));
    files.SetDirectory(root_ + QStringLiteral("/w"));
    // Files sort ignoring case: Report.TXT comes after notes.txt although "R" precedes "d" and "n"
    // in character codes.
    EXPECT_EQ(Texts(files), QStringList({"sub", "data.csv", "notes.txt", "Report.TXT"}));

    // Text with wildcards becomes the mask; it is split at ";" and matched ignoring case, so *.TXT
    // also takes notes.txt while *.none adds nothing.
    files.ApplyFilePath(QStringLiteral("*.TXT;*.none"));
    EXPECT_EQ(files.Mask(), QStringLiteral("*.TXT;*.none"));
    EXPECT_EQ(Texts(files), QStringList({"notes.txt", "Report.TXT"}));

    // A name the current mask shows selects that file, and FileName gives it with its full path.
    files.ApplyFilePath(QStringLiteral("notes.txt"));
    EXPECT_EQ(files.FileName(), root_ + QStringLiteral("/w/notes.txt"));

    // A file the mask hides becomes the mask.
    files.ApplyFilePath(QStringLiteral("data.csv"));
    EXPECT_EQ(files.Mask(), QStringLiteral("data.csv"));
    EXPECT_EQ(files.FileName(), root_ + QStringLiteral("/w/data.csv"));

    // A folder name enters that folder instead of selecting it.
    files.ApplyFilePath(QStringLiteral("sub"));
    EXPECT_EQ(files.Directory(), root_ + QStringLiteral("/w/sub"));
    // With mask "*" the only entry is inner.txt, since sub holds no folders.
    files.SetMask(QStringLiteral("*"));
    EXPECT_EQ(Texts(files), QStringList({"inner.txt"}));
    files.UpOneLevel();
    EXPECT_EQ(files.Directory(), root_ + QStringLiteral("/w"));

    // A name matching no file and no folder throws with this message and leaves the directory
    // where it was.
    try {
        files.ApplyFilePath(QStringLiteral("missing.txt"));
        ADD_FAILURE() << "a missing file was taken";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "The missing.txt file does not exist");
    }
    EXPECT_EQ(files.Directory(), root_ + QStringLiteral("/w"));
}

TEST_F(FilePickers, OpeningEntersFoldersAndHandsFilesToTheDesktop)
{
    Dir(QStringLiteral("o/sub"));
    File(QStringLiteral("o/sub/x.txt"));
    File(QStringLiteral("o/plan.txt"));
    TFcFileListBox files;
    // With folders listed first, row 0 is sub and row 1 is plan.txt.
    files.SetFileType(FileTypeBit(ftNormal) | FileTypeBit(ftDirectory));
    files.SetDirectory(root_ + QStringLiteral("/o"));
    QStringList opened, messages;
    bool succeed = true;
    // The return value comes from succeed, so the test can drive both a successful and a failed
    // open.
    files.OpenDocument = [&](const QString& path) {
        opened << path;
        return succeed;
    };
    files.ShowMessage = [&](const QString& text) { messages << text; };

    files.setCurrentRow(1);  // plan.txt
    QTest::keyClick(&files, Qt::Key_Return);
    EXPECT_TRUE(opened.isEmpty()) << "opened without AllowOpen";

    // Return opens a file only once AllowOpen is set; the press above is expected to open nothing.
    files.SetAllowOpen(true);
    QTest::keyClick(&files, Qt::Key_Return);
    EXPECT_EQ(opened, QStringList({root_ + "/o/plan.txt"}));
    succeed = false;
    // A failed open shows one fixed message and still reaches OpenDocument, so opened grows to
    // two.
    files.OpenItem(1);
    EXPECT_EQ(messages, QStringList({"Could not open file."}));

    files.OpenItem(0);  // sub
    EXPECT_EQ(files.Directory(), root_ + QStringLiteral("/o/sub"));
    // Entering a folder does not go through OpenDocument, so the count stays at the two file
    // opens.
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(FilePickers, TreeReadsLazilyWithHonestExpandButtons)
{
    Dir(QStringLiteral("t/full/deeper"));
    Dir(QStringLiteral("t/empty"));
    // .secret holds a folder and file.txt sits beside the folders, so neither a hidden folder nor
    // a file may become a node.
    Dir(QStringLiteral("t/.secret/x"));
    File(QStringLiteral("t/file.txt"));
    TFcDirectoryTree tree;
    TFcTreeNode node = tree.GetNodeFromPath(root_ + QStringLiteral("/t"));
    ASSERT_TRUE(node);
    // Not read yet: one placeholder.
    EXPECT_FALSE(tree.HaveProcessedChildren(node));
    EXPECT_EQ(ChildTexts(node), QStringList({":"}));

    // Expanding reads the folder: empty gets no children, while full, which holds deeper, gets a
    // placeholder so its expand button shows.
    node.Item()->setExpanded(true);
    EXPECT_TRUE(tree.HaveProcessedChildren(node));
    EXPECT_EQ(ChildTexts(node), QStringList({"empty", "full"}));
    EXPECT_EQ(node.Child(0).Count(), 0);
    EXPECT_EQ(ChildTexts(node.Child(1)), QStringList({":"}));

    tree.SetShowHiddenDirs(true);
    node = tree.GetNodeFromPath(root_ + QStringLiteral("/t"));
    ASSERT_TRUE(node);
    node.Item()->setExpanded(true);
    // Once hidden folders are shown, .secret appears and sorts ahead of empty and full.
    EXPECT_EQ(ChildTexts(node), QStringList({".secret", "empty", "full"}));
}

TEST_F(FilePickers, TreeSelectsDeepPathsNearestAncestorsOrRefuses)
{
    const QString deep = Dir(QStringLiteral("s/one/two/three"));
    TFcDirectoryTree tree;
    TFcFileListBox files;
    QLabel label;
    tree.SetFileList(&files);
    tree.SetDirLabel(&label);
    // Selecting a folder on drive D is expected to raise OnDriveChange once.
    int driveChanges = 0;
    tree.OnDriveChange = [&](QWidget*) { ++driveChanges; };

    // The selection spreads: the linked file list takes the same folder and the label gets a path.
    tree.SetDirectory(deep);
    EXPECT_EQ(tree.GetDirectory(), deep);
    EXPECT_EQ(files.Directory(), deep);
    EXPECT_EQ(tree.Drive(), QLatin1Char('D'));
    EXPECT_EQ(driveChanges, 1);
    EXPECT_FALSE(label.text().isEmpty());

    // gone does not exist, so the nearest existing ancestor, s/one, is selected instead of
    // throwing.
    tree.SetDirectory(root_ + QStringLiteral("/s/one/gone/more"));
    EXPECT_EQ(tree.GetDirectory(), root_ + QStringLiteral("/s/one"));
    tree.UpOneLevel();
    EXPECT_EQ(tree.GetDirectory(), root_ + QStringLiteral("/s"));
    // The file list drives the tree back.
    files.ApplyFilePath(QStringLiteral("one/two"));
    EXPECT_EQ(tree.GetDirectory(), root_ + QStringLiteral("/s/one/two"));

    // Names differ by case.
    EXPECT_FALSE(tree.GetNodeFromPath(root_ + QStringLiteral("/S/ONE")));

    // Only RAM drives remain, so the tmpfs root stays and "/" goes; /usr then lies on no listed
    // drive and SetDirectory throws.
    tree.SetDriveTypes(DriveTypeBit(dtRAM));
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_THROW(tree.SetDirectory(QStringLiteral("/usr")), std::runtime_error);
    // Called again only to read the exception's message.
    try {
        tree.SetDirectory(QStringLiteral("/usr"));
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "The /usr directory does not exist");
    }
}

TEST_F(FilePickers, TreeRenamesAndMakesNewFolders)
{
    Dir(QStringLiteral("r/old/child"));
    Dir(QStringLiteral("r/taken"));
    TFcDirectoryTree tree;
    // Renaming and making folders need the tree out of read-only mode.
    tree.SetReadOnly(false);
    QStringList errors;
    tree.ShowError = [&](const QString& text) { errors << text; };
    tree.SetDirectory(root_ + QStringLiteral("/r/old"));
    // GetSelected gives the node SetDirectory chose, here old.
    TFcTreeNode node = tree.GetSelected();
    node.Item()->setExpanded(true);
    ASSERT_EQ(ChildTexts(node), QStringList({"child"}));

    // An existing name is refused with the system's reason, not the
    // character list; the folder and the node keep their names.
    EXPECT_FALSE(tree.RenameNode(node, QStringLiteral("taken")));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_FALSE(errors[0].startsWith(QStringLiteral("A directory name cannot contain")));
    EXPECT_TRUE(QFileInfo(root_ + QStringLiteral("/r/old")).isDir());
    EXPECT_EQ(node.Text(), QStringLiteral("old"));

    // A name holding "/" is refused with the character list rather than a system reason.
    EXPECT_FALSE(tree.RenameNode(node, QStringLiteral("a/b")));
    EXPECT_EQ(errors.value(1),
              QStringLiteral("A directory name cannot contain any of the following characters:\n/"));

    // Accepted: the children are read again under the new path.
    EXPECT_TRUE(tree.RenameNode(node, QStringLiteral("new")));
    EXPECT_TRUE(QFileInfo(root_ + QStringLiteral("/r/new/child")).isDir());
    EXPECT_EQ(tree.GetDirectory(), root_ + QStringLiteral("/r/new"));
    // The node keeps its one child, whose path now lies under r/new.
    ASSERT_EQ(node.Count(), 1);
    EXPECT_EQ(tree.GetPathFromNode(node.Child(0)), root_ + QStringLiteral("/r/new/child"));

    // Drives are never renamed.
    EXPECT_FALSE(tree.RenameNode(TFcTreeNode(tree.topLevelItem(0)), QStringLiteral("x")));

    // CreateNewDir works in the selected folder and selects what it made, so r is selected again
    // before the second call.
    tree.SetDirectory(root_ + QStringLiteral("/r"));
    ASSERT_TRUE(tree.CreateNewDir());
    EXPECT_EQ(tree.GetDirectory(), root_ + QStringLiteral("/r/New Folder"));
    tree.SetDirectory(root_ + QStringLiteral("/r"));
    ASSERT_TRUE(tree.CreateNewDir());
    // "New Folder" is taken, so the next name gets the suffix 1.
    EXPECT_EQ(tree.GetDirectory(), root_ + QStringLiteral("/r/New Folder1"));
    EXPECT_TRUE(QFileInfo(root_ + QStringLiteral("/r/New Folder1")).isDir());
}

// F2 keeps the rule of every shell view: the home folder is refused with
// its reason, a plain folder is renamed once the user said yes to the
// question asked after the editor closed; a click opens no name.
TEST_F(FilePickers, TreeF2RefusesTheHomeFolderAndAsksBeforeARename)
{
    Dir(QStringLiteral("r/plain"));
    const QString home = Dir(QStringLiteral("home"));
    TFcDirectoryTree tree;
    tree.SetReadOnly(false);
    QStringList errors, questions;
    bool yes = false;
    // Starts true, so a Confirm that never runs fails the editingAsked check instead of passing
    // it.
    bool editingAsked = true;
    tree.ShowError = [&](const QString& text) { errors << text; };
    tree.Confirm = [&](const QString& question) {
        questions << question;
        // Records whether the name editor was still open when the question came.
        editingAsked = tree.IsEditing();
        return yes;
    };
    tree.resize(300, 400);
    tree.show();
    tree.setFocus();
    tree.SetDirectory(home);
    QTest::keyClick(&tree, Qt::Key_F2);
    EXPECT_FALSE(tree.IsEditing());
    // Paths in messages use the platform's native separators.
    EXPECT_EQ(errors, QStringList{"\"" + QDir::toNativeSeparators(home) + "\" is or holds your home folder and keeps its name."});

    const QString plain = root_ + QStringLiteral("/r/plain");
    tree.SetDirectory(plain);
    const QRect chosen = tree.visualItemRect(tree.currentItem());
    // The pause makes the next click stand alone as a single click on the folder already chosen.
    QTest::qWait(3 * QApplication::doubleClickInterval());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, chosen.center());
    // Waits up to two double-click intervals for an editor that must not appear; the wait's result
    // is dropped because the next line checks it.
    static_cast<void>(QTest::qWaitFor([&] { return tree.IsEditing(); }, 2 * QApplication::doubleClickInterval()));
    EXPECT_FALSE(tree.IsEditing()) << "a click on the chosen folder opened its name";
    // First declined, then accepted: each pass appends 2 to the name with End and the 2 key, then
    // commits with Return.
    for (const bool answer : {false, true}) {
        yes = answer;
        QTest::keyClick(&tree, Qt::Key_F2);
        QLineEdit* editor = testing::OpenEditor(tree.viewport());
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_2);
        QTest::keyClick(editor, Qt::Key_Return);
        // The question count is 1 after the declined pass and 2 after the accepted one.
        EXPECT_TRUE(testing::SpinUntil([&] { return questions.size() == (answer ? 2 : 1); })) << "no question";
        EXPECT_FALSE(editingAsked) << "asked while the name editor was open";
        // Gives the tree one pass of the event loop before the file system is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(QFileInfo(plain + "2").isDir(), answer);
        EXPECT_EQ(QFileInfo(plain).isDir(), !answer);
    }
    EXPECT_EQ(questions.value(0), "Rename \"" + QDir::toNativeSeparators(plain) + "\" to \"plain2\"?");
    EXPECT_EQ(tree.GetDirectory(), plain + "2");
    // Only the home-folder refusal was reported; neither answer added an error.
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(FilePickers, MountsComeAndGoWithTheirNodes)
{
    Dir(QStringLiteral("usb/inside"));
    TFcDirectoryTree tree;
    // Paths of the top-level drive nodes, in order.
    const auto roots = [&] {
        QStringList list;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            list << tree.GetPathFromNode(TFcTreeNode(tree.topLevelItem(i)));
        return list;
    };
    // The usb folder is a plain folder until it is mounted, then it becomes a third drive node.
    EXPECT_EQ(roots(), QStringList({"/", root_}));
    Mount(true);
    EXPECT_EQ(roots(), QStringList({"/", root_, root_ + "/usb"}));
    tree.SetDirectory(root_ + QStringLiteral("/usb/inside"));
    EXPECT_EQ(tree.Drive(), QLatin1Char('E'));
    Mount(false);
    // The usb node goes with its mount.
    EXPECT_EQ(roots(), QStringList({"/", root_}));
    // The selection moved to a drive that is still there.
    EXPECT_FALSE(tree.GetDirectory().isEmpty());
    EXPECT_NE(tree.Drive(), QLatin1Char('E'));
}

// A probe whose disk can be swapped for another.
class SwappableDisk final : public DriveProbe {
public:
    // Only /dev/sdz1 has a label and a uuid; any other source gets empty strings.
    QString Label(const QString& source) const override { return source == "/dev/sdz1" ? label : QString(); }
    QString Uuid(const QString& source) const override { return source == "/dev/sdz1" ? uuid : QString(); }
    bool IsRemovable(const QString&) const override { return false; }
    // Public, so the test can change the disk in place; Label and Uuid return the current values
    // on each call.
    QString label = QStringLiteral("FIRST");
    QString uuid = QStringLiteral("11111111-0000");
};

TEST_F(FilePickers, ANewDiskInTheDriveResetsItsNode)
{
    Dir(QStringLiteral("x/inner"));
    Dir(QStringLiteral("y"));
    SwappableDisk disk;
    // The source captures disk by reference, so it must be replaced before disk goes out of scope,
    // as the test's last line does.
    SetDriveTableSource([&] {
        return DriveTable::Parse(
            QStringLiteral("/dev/sda1 / ext4 rw 0 0\n/dev/sdz1 %1 ext4 rw 0 0\n").arg(root_), disk);
    });
    FlushDriveInfoCache();
    TFcDirectoryTree tree;
    tree.SetDirectory(root_ + QStringLiteral("/x/inner"));
    // Top-level item 1 is the /dev/sdz1 mount at root_.
    TFcTreeNode top(tree.topLevelItem(1));
    // The label FIRST shows as First, followed by the letter.
    EXPECT_EQ(top.Text(), QStringLiteral("First (D:)"));
    ASSERT_TRUE(tree.HaveProcessedChildren(top));

    // The same disk: moving about reads nothing again.
    tree.SetDirectory(root_ + QStringLiteral("/y"));
    EXPECT_EQ(tree.GetDirectory(), root_ + QStringLiteral("/y"));
    EXPECT_TRUE(tree.HaveProcessedChildren(top));

    // A new label and uuid stand for another disk in the same drive.
    disk.label = QStringLiteral("SECOND");
    disk.uuid = QStringLiteral("22222222-0000");
    FlushDriveInfoCache();
    tree.SetDirectory(root_ + QStringLiteral("/x"));
    // The existing node is reset in place, not replaced by a new item.
    ASSERT_EQ(tree.topLevelItem(1), top.Item()) << "the drive's node was made again, not reset";
    EXPECT_EQ(top.Text(), QStringLiteral("Second (D:)"));
    // The selection falls back to the drive's root rather than x, and the drive's children are
    // unread again.
    EXPECT_EQ(tree.GetDirectory(), root_);
    EXPECT_FALSE(tree.HaveProcessedChildren(top));
    EXPECT_EQ(ChildTexts(top), QStringList({":"}));
    SetDriveTableSource([this] { return DriveTable::Parse(mounts_, NoProbe()); });
}

TEST_F(FilePickers, AssistiveTechnologySeesListsAndTree)
{
    Dir(QStringLiteral("acc/inner"));
    QWidget window;
    // Made with the window as parent, so the window deletes them.
    auto* dirs = new TFcDirectoryListBox(&window);
    auto* tree = new TFcDirectoryTree(&window);
    window.show();
    dirs->SetDrive(QLatin1Char('D'));
    dirs->SetDirectory(root_ + QStringLiteral("/acc"));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(dirs);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    const int count = list->childCount();
    ASSERT_EQ(count, dirs->count());
    QAccessibleInterface* current = list->child(dirs->currentRow());
    ASSERT_NE(current, nullptr);
    // The current row is acc, described as level 2 with root_ as level 1; its subfolder inner is
    // the last row, at level 3.
    EXPECT_EQ(current->text(QAccessible::Name), QStringLiteral("acc"));
    EXPECT_TRUE(current->state().selected);
    EXPECT_EQ(current->text(QAccessible::Description), QStringLiteral("Level 2"));
    QAccessibleInterface* inner = list->child(count - 1);
    EXPECT_EQ(inner->text(QAccessible::Name), QStringLiteral("inner"));
    EXPECT_EQ(inner->text(QAccessible::Description), QStringLiteral("Level 3"));

    tree->SetDirectory(root_ + QStringLiteral("/acc"));
    // Expanded so the accessible cell for acc reports expanded as well as selected.
    tree->currentItem()->setExpanded(true);
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(tree);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->role(), QAccessible::Tree);
    bool sawSelected = false;
    // The children are scanned for the acc cell; a null child is skipped.
    for (int i = 0; i < view->childCount(); ++i) {
        QAccessibleInterface* cell = view->child(i);
        if (cell && cell->text(QAccessible::Name) == QStringLiteral("acc")) {
            EXPECT_TRUE(cell->state().expanded);
            EXPECT_TRUE(cell->state().selected);
            sawSelected = true;
        }
    }
    EXPECT_TRUE(sawSelected);
}

}  // namespace
}  // namespace tw::controls::shell
