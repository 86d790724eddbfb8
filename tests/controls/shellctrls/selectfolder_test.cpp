// The "Browse for Folder" window and its dialog over a temporary tree: the
// folder buttons' enabling, a new folder, a delete asked first and sent to a
// fake trash, the status path shortened as the window narrows, and the
// dialog's run: settings in and out, the restored size, re-entry and the
// window-only OK switch.

#include "controls/buttons/fcbutton.h"
#include "controls/shell/fcshellcommands.h"
#include "controls/shellctrls/fcselectfolder.h"
#include "controls/shellctrls/fcshelldialogs.h"
#include "controls/shellctrls/fcshelltree.h"
#include "controls/status/fcstatusbar.h"
#include "controls/toolbar/fctoolbutton.h"

#include "shellctrlsfixture.h"

#include <QAccessible>
#include <QBuffer>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include <stdexcept>

#include "support/qstringprint.h"

namespace tw::controls::shell {
namespace {

using testing::ShellControls;

// Fake trash for the delete tests: it records each path it is handed, then removes that folder
// tree itself so the test can check the disk. The error-text pointer is never written, and the
// result is whatever removeRecursively reports.
class RecordingTrash : public ShellTrash {
public:
    bool MoveToTrash(const QString& path, QString*) override
    {
        trashed << path;
        return QDir(path).removeRecursively();
    }
    QStringList trashed;
};

// The default options plus the create/delete buttons and virtual folders. MakeForm applies these
// to every form, so both folder buttons exist before each test changes anything.
constexpr TFcSelectFolderDialogOptions kWithButtons =
    kDefaultSelectFolderDialogOptions | sfdoCreateDeleteButtons | sfdoVirtualFolders;

class SelectFolderTest : public ShellControls {
protected:
    // Builds base/jobs/2024, a long-named folder with "inner" below it under jobs, and base/old.
    // "old" holds no folder of its own, which the create and delete tests depend on.
    void SetUp() override
    {
        ShellControls::SetUp();
        Dir(QStringLiteral("base/jobs/2024"));
        Dir(QStringLiteral("base/jobs/a rather long folder name for the status bar/inner"));
        Dir(QStringLiteral("base/old"));
    }
    // Builds a shown form whose tree reports errors into errors_, trashes through trash_, and
    // answers each confirmation with answer_ after recording the question in questions_. An empty
    // base clears the tree's base folder; the Desktop cases in the button test use this. Any other
    // value sets the base folder to that path.
    std::unique_ptr<TFcSelectFolderForm> MakeForm(const QString& base)
    {
        auto form = std::make_unique<TFcSelectFolderForm>();
        form->SetOptions(kWithButtons);
        TFcShellTree* tree = form->ShellTree();
        tree->ShowError = [this](const QString& text) { errors_ << text; };
        tree->Commands.Trash = &trash_;
        tree->Commands.Confirm = [this](const QString& question) {
            questions_ << question;
            return answer_;
        };
        tree->Commands.ShowError = [this](const QString& text) { errors_ << text; };
        if (base.isEmpty())
            tree->BaseFolder()->Clear();
        else
            tree->BaseFolder()->SetPathName(base);
        form->show();
        return form;
    }
    // Points the tree's selected folder at an absolute id list, then calls Synchronize(true) so
    // the tree has moved before the caller reads the buttons or the status.
    static void Select(TFcSelectFolderForm& form, const IdList* abs)
    {
        form.ShellTree()->SelectedFolder()->SetIdList(abs);
        form.ShellTree()->Synchronize(true);
    }

    // Records which paths were trashed; the tests compare this list with the disk.
    RecordingTrash trash_;
    // The answer every confirmation gets. Tests switch it between clicks to check both a refused
    // and an accepted delete.
    bool answer_ = true;
    QStringList questions_;
    QStringList errors_;
};

// Each row builds a fresh form, so no selection or button state carries from one case to the next.
TEST_F(SelectFolderTest, TheFolderButtonsAnswerForFileSystemFoldersButDeleteNeverForTheFirst)
{
    // desktopBase makes MakeForm clear the base folder. select builds the target id list from
    // base_. The three flags are the expected New Folder and Delete enabling and whether the
    // status shows anything.
    const struct {
        const char* what;
        bool desktopBase;
        std::function<IdListPtr(const QString&)> select;
        bool canCreate;
        bool canDelete;
        bool status;
    } cases[] = {
        {"the base folder", false, [](const QString& b) { return ListOf(b); }, true, false, true},
        {"a folder below", false, [](const QString& b) { return ListOf(b + "/jobs"); }, true, true, true},
        {"the Desktop", true, [](const QString&) { return IdListPtr(); }, false, false, false},
        {"Computer", true,
         [](const QString&) {
             // Computer is reached through the special folder list for csidlDrives; the Desktop
             // row uses an empty IdListPtr instead.
             IdListPtr list;
             ShellGetSpecialFolderIdList(csidlDrives, list);
             return list;
         },
         false, false, false},
        {"a folder under the Desktop", true, [](const QString& b) { return ListOf(b + "/old"); }, true, true,
         true},
    };
    for (const auto& c : cases) {
        auto form = MakeForm(c.desktopBase ? QString() : base_);
        const IdListPtr target = c.select(base_);
        Select(*form, target.get());
        // The selection must land exactly on the target: CompareAbsIdLists returns 0 for equal
        // lists.
        EXPECT_EQ(CompareAbsIdLists(form->ShellTree()->SelectedFolder()->GetIdList(), target.get()), 0)
            << c.what;
        EXPECT_EQ(form->BtnNewFolder()->isEnabled(), c.canCreate) << c.what;
        EXPECT_EQ(form->BtnDeleteFolder()->isEnabled(), c.canDelete) << c.what;
        // Only a non-empty status is checked; its text is printed when the expectation fails.
        EXPECT_EQ(!form->GetStatus().isEmpty(), c.status)
            << c.what << ": " << form->GetStatus().toStdString();
    }
    // Checked once after all cases, so an error raised in any row fails the test.
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

// Options are switched on a live form. With buttons off, the New Folder button hides and the tree
// moves up to y 8. With buttons, the folder icon and read-only set, the tree sits below the
// buttons. Only New Folder gets an image: index 0, while Delete has -1. Neither button is flat,
// the tree is read-only, hidden items are not shown, and the image list holds 4 images.
TEST_F(SelectFolderTest, TheButtonsAndTheirImagesFollowTheOptions)
{
    auto form = MakeForm(base_);
    form->SetOptions(kDefaultSelectFolderDialogOptions);
    EXPECT_TRUE(form->BtnNewFolder()->isHidden());
    EXPECT_EQ(form->ShellTree()->y(), 8) << "the tree takes the buttons' room";
    form->SetOptions(sfdoCreateDeleteButtons | sfdoCreateFolderIcon | sfdoReadOnly);
    EXPECT_FALSE(form->BtnNewFolder()->isHidden());
    EXPECT_GT(form->ShellTree()->y(), form->BtnNewFolder()->geometry().bottom());
    EXPECT_EQ(form->BtnNewFolder()->ImageIndex(), 0);
    EXPECT_EQ(form->BtnDeleteFolder()->ImageIndex(), -1);
    EXPECT_FALSE(form->BtnNewFolder()->Flat()) << "one image only: both keep their frames";
    EXPECT_TRUE(form->ShellTree()->ReadOnly());
    EXPECT_FALSE(form->ShellTree()->Options() & stoShowHidden);
    EXPECT_EQ(form->ImageList1().Count(), 4);
}

// "old" holds no folder, so the tree has never read it.
TEST_F(SelectFolderTest, CreateFolderMakesOneUnderTheSelectedFolder)
{
    // Creates a folder under "old", which the tree has never read, and checks that "New Folder" is
    // made on disk there and that its name opens for editing.
    auto form = MakeForm(base_);
    Select(*form, ListOf(base_ + QStringLiteral("/old")).get());
    QTest::mouseClick(form->BtnNewFolder(), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo(base_ + QStringLiteral("/old/New Folder")).isDir());
    EXPECT_TRUE(form->ShellTree()->IsEditing()) << "the new folder's name is open for editing";
}

TEST_F(SelectFolderTest, DeleteAsksFirstAndTrashesOnlyAfterYes)
{
    auto form = MakeForm(base_);
    const QString old = base_ + QStringLiteral("/old");
    Select(*form, ListOf(old).get());

    // A refused question asks exactly once and leaves both the trash and the folder untouched.
    answer_ = false;
    QTest::mouseClick(form->BtnDeleteFolder(), Qt::LeftButton);
    EXPECT_EQ(questions_.size(), 1);
    EXPECT_TRUE(trash_.trashed.isEmpty());
    EXPECT_TRUE(QFileInfo(old).isDir());

    // The same click answered yes hands "old" to the trash, and the folder is gone from disk.
    answer_ = true;
    QTest::mouseClick(form->BtnDeleteFolder(), Qt::LeftButton);
    EXPECT_EQ(trash_.trashed, QStringList({old}));
    EXPECT_FALSE(QFileInfo(old).exists());
    // After the delete, no child of the tree's root may still be called "old", which shows the
    // tree read its folders again.
    const TFcTreeNode root = form->ShellTree()->FirstRoot();
    for (int i = 0; i < root.Count(); ++i)
        EXPECT_NE(root.Item()->child(i)->text(0), QStringLiteral("old")) << "the tree was read again";
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(SelectFolderTest, NarrowingTheWindowShortensTheStatusPathStepByStep)
{
    auto form = MakeForm(base_);
    const QString deep = base_ + QStringLiteral("/jobs/a rather long folder name for the status bar/inner");
    Select(*form, ListOf(deep).get());
    // At 2000 pixels the whole deep path fits and is shown unchanged.
    form->resize(2000, form->height());
    EXPECT_EQ(form->GetStatus(), deep);

    // Measures the status text with the status bar's own font, so the width check compares real
    // pixels.
    const QFontMetrics metrics(form->StatusBar()->font());
    QString previous = deep;
    // Narrows in 40-pixel steps from 1000 down to the form's minimum width. Each step must keep
    // the "/inner" end and may never grow longer than the step before it.
    for (int width = 1000; width >= form->minimumWidth(); width -= 40) {
        form->resize(width, form->height());
        const QString status = form->GetStatus();
        EXPECT_TRUE(status.endsWith(QStringLiteral("/inner"))) << status.toStdString();
        EXPECT_LE(status.size(), previous.size()) << "narrower never shows more";
        // The width check is skipped once only the name "inner" is left, since the text cannot get
        // shorter than that.
        if (status != QStringLiteral("inner")) {
            // The text must fit the status bar's width less 20 pixels.
            EXPECT_LE(metrics.horizontalAdvance(status), form->StatusBar()->width() - 20)
                << status.toStdString();
        }
        previous = status;
    }
    // At the narrowest, leading folders have been replaced by "..." either after the root slash or
    // at the very start.
    EXPECT_TRUE(previous.startsWith(QStringLiteral("/.../")) || previous.startsWith(QStringLiteral(".../")))
        << previous.toStdString();
    // Widening recomputes the text from the full path rather than from the shortened one.
    form->resize(2000, form->height());
    EXPECT_EQ(form->GetStatus(), deep) << "widening brings the whole path back";
}

TEST_F(SelectFolderTest, TheWindowSaysItsButtonsTreeAndStatus)
{
    auto form = MakeForm(base_);
    Select(*form, ListOf(base_ + QStringLiteral("/jobs")).get());
    // Reads the accessible name through QAccessible, as assistive tools see it.
    const auto name = [](QObject* o) {
        return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name);
    };
    EXPECT_EQ(name(form->BtnNewFolder()), QStringLiteral("Create Folder"));
    EXPECT_EQ(name(form->BtnDeleteFolder()), QStringLiteral("Delete"));
    EXPECT_EQ(name(form->OkBtn()), QStringLiteral("OK"));
    EXPECT_EQ(name(form->CancelBtn()), QStringLiteral("Cancel"));
    EXPECT_FALSE(name(form->ShellTree()).isEmpty());
    // The status bar's accessible name is the selected folder's path, base_/jobs here.
    EXPECT_EQ(name(form->StatusBar()), base_ + QStringLiteral("/jobs"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Browse for Folder"));
}

// --- the dialog --------------------------------------------------------------------

class ExposedDialog : public TFcSelectFolderDialog {
public:
    using TFcSelectFolderDialog::DoExecute;
};

// The dialog starts at base_ with base_/jobs selected, so each run can check that folder coming in
// and going out.
class SelectFolderDialogTest : public SelectFolderTest {
protected:
    void SetUp() override
    {
        SelectFolderTest::SetUp();
        dialog_.BaseFolder()->SetPathName(base_);
        dialog_.SelectedFolder()->SetPathName(base_ + QStringLiteral("/jobs"));
    }
    ExposedDialog dialog_;
};

TEST_F(SelectFolderDialogTest, OkHandsBackTheFolderAndCancelKeepsTheOldOne)
{
    QStringList events;
    // Each hook appends to events. OnSelChange adds the selected path, so the target shows up
    // among the events.
    dialog_.OnInitialized = [&](QObject*) { events << QStringLiteral("initialized"); };
    dialog_.OnFormShow = [&](QObject*) { events << QStringLiteral("show"); };
    dialog_.OnFormClose = [&](QObject*) { events << QStringLiteral("close"); };
    dialog_.OnSelChange = [&](QObject*, const IdList* abs) { events << ShellGetPathFromIdList(abs); };
    const QString target = base_ + QStringLiteral("/jobs/2024");
    // Runs Cancel first, then OK, on the same dialog. This also shows that a cancelled run leaves
    // the dialog ready for another one.
    for (const bool ok : {false, true}) {
        events.clear();
        // Stands in for the modal loop. It shows the form, checks the incoming folder and title,
        // selects the target, waits until the window is active, clicks OK or Cancel, and returns
        // the dialog result.
        dialog_.ShowModal = [&](QDialog& window) {
            auto& form = static_cast<TFcSelectFolderForm&>(window);
            window.show();
            EXPECT_EQ(form.GetSelectedPathname(), base_ + QStringLiteral("/jobs"))
                << "the dialog's folder comes in";
            EXPECT_EQ(window.windowTitle(), QStringLiteral("Browse for Folder"));
            Select(form, ListOf(target).get());
            window.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
            QTest::mouseClick(ok ? static_cast<QWidget*>(form.OkBtn()) : form.CancelBtn(), Qt::LeftButton);
            return window.result();
        };
        // Execute returns true only when the run ended with OK.
        EXPECT_EQ(dialog_.Execute(), ok);
        // OK hands back the folder picked in the form. Cancel keeps base_/jobs even though the
        // form had moved to the target.
        EXPECT_EQ(dialog_.SelectedPathName(), ok ? target : base_ + QStringLiteral("/jobs"));
        EXPECT_EQ(dialog_.Form(), nullptr) << "the window is gone after the run";
        // At least four events: initialized, show, the target's path and close. The order is
        // checked only at the two ends.
        ASSERT_GE(events.size(), 4);
        EXPECT_EQ(events.front(), QStringLiteral("initialized"));
        EXPECT_TRUE(events.contains(QStringLiteral("show")));
        EXPECT_TRUE(events.contains(target));
        EXPECT_EQ(events.back(), QStringLiteral("close"));
    }
}

TEST_F(SelectFolderDialogTest, TheRestoredSizeComesBackFromAMaximisedWindow)
{
    // No width is stored before the first run; the value is -1.
    EXPECT_EQ(dialog_.FormWidth(), -1);
    int designed = 0;
    // The first run records the width the form opens at, maximizes it, and returns Rejected.
    dialog_.ShowModal = [&](QDialog& window) {
        designed = window.width();
        window.showMaximized();
        QApplication::processEvents();
        return static_cast<int>(QDialog::Rejected);
    };
    dialog_.Execute();
    // With no stored width the form keeps its own 358 pixels. After the run, that normal width and
    // the maximized state are what the dialog stores.
    EXPECT_EQ(designed, 358) << "no width stored keeps the window's own";
    EXPECT_EQ(dialog_.FormWidth(), 358);
    EXPECT_EQ(dialog_.FormWindowState(), wsMaximized);

    // A stored 500 by 400 in the normal state must be the size the next run shows.
    dialog_.SetFormWidth(500);
    dialog_.SetFormHeight(400);
    dialog_.SetFormWindowState(wsNormal);
    QSize shown;
    dialog_.ShowModal = [&](QDialog& window) {
        window.show();
        shown = window.size();
        return static_cast<int>(QDialog::Rejected);
    };
    dialog_.Execute();
    EXPECT_EQ(shown, QSize(500, 400));

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The state written to a stream takes 9 bytes.
    dialog_.WriteStateToStream(buffer);
    EXPECT_EQ(bytes.size(), 9);
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    TFcSelectFolderDialog other;
    // Reading from a section never written fails. After writing, another dialog reads back 500 by
    // 400.
    EXPECT_FALSE(
        other.ReadStateFromRegistry(settings, QStringLiteral("Dialogs/Folder"), QStringLiteral("State")));
    dialog_.WriteStateToRegistry(settings, QStringLiteral("Dialogs/Folder"), QStringLiteral("State"));
    EXPECT_TRUE(
        other.ReadStateFromRegistry(settings, QStringLiteral("Dialogs/Folder"), QStringLiteral("State")));
    EXPECT_EQ(other.FormWidth(), 500);
    EXPECT_EQ(other.FormHeight(), 400);
}

TEST_F(SelectFolderDialogTest, ASecondRunAndOkWithoutAWindowAreRefused)
{
    // Runs f and returns the text of the std::runtime_error it throws, or an empty string when
    // nothing is thrown.
    const auto message = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::runtime_error& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    // Outside a run there is no form, so both reading and setting the OK switch throw.
    EXPECT_EQ(message([&] { (void)dialog_.OkEnabled(); }),
              QStringLiteral("TFcSelectFolderDialog form not active"));
    EXPECT_EQ(message([&] { dialog_.SetOkEnabled(false); }),
              QStringLiteral("TFcSelectFolderDialog form not active"));

    QString again, active;
    // Inside a run, a second Execute and a direct DoExecute are both refused, each with its own
    // message. The OK switch and the status text go straight through to the live form.
    dialog_.ShowModal = [&](QDialog& window) {
        auto& form = static_cast<TFcSelectFolderForm&>(window);
        again = message([&] { dialog_.Execute(); });
        active = message([&] { dialog_.DoExecute(); });
        dialog_.SetOkEnabled(false);
        EXPECT_FALSE(form.OkBtn()->isEnabled());
        EXPECT_FALSE(dialog_.OkEnabled());
        dialog_.SetStatus(QStringLiteral("Pick the backup folder"));
        EXPECT_EQ(form.GetStatus(), QStringLiteral("Pick the backup folder"));
        return static_cast<int>(QDialog::Accepted);
    };
    EXPECT_TRUE(dialog_.Execute());
    EXPECT_EQ(again, QStringLiteral("TFcSelectFolderDialog already executing"));
    EXPECT_EQ(active, QStringLiteral("TFcSelectFolderDialog form already active"));
    // Executing is false again once the run has returned.
    EXPECT_FALSE(dialog_.Executing());

    // A run that throws leaves the dialog free for the next one.
    dialog_.ShowModal = [](QDialog&) -> int { throw std::runtime_error("gone"); };
    // The exception from the modal loop passes out of Execute. The dialog is then not executing
    // and holds no form.
    EXPECT_THROW(dialog_.Execute(), std::runtime_error);
    EXPECT_FALSE(dialog_.Executing());
    EXPECT_EQ(dialog_.Form(), nullptr);
}

}  // namespace
}  // namespace tw::controls::shell
