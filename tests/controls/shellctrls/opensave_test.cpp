// The open and save window run through its dialog components on a temporary
// tree, the message boxes recorded instead of shown.

#include "shellctrlsfixture.h"

#include "support/typedfilename.h"

#include "controls/combos/fccombobox.h"
#include "controls/sizing/fcsplitter.h"
#include "controls/shellctrls/fcopendialogs.h"
#include "controls/shellctrls/fcshellcombo.h"
#include "controls/shellctrls/fcshellopensave.h"
#include "controls/toolbar/fcspeedbutton.h"

#include <QAbstractItemView>
#include <QAction>
#include <QAccessible>
#include <QImage>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace tw::controls::shell::testing {
namespace {

// Runs the file open and save window end to end over a small temporary tree, with its warning and
// question boxes recorded instead of shown. SetUp lays out two files and a folder under base_ and
// points an open dialog at them. Run swaps the dialog's modal step for a lambda that shows the
// form, waits for the list to fill, runs the caller's steps, and then cancels the window if it is
// still open. The cases then check the choices, messages, keys, saved state, accessibility and
// focus order of the window, or of the dialog once it has returned.
class OpenSaveWindow : public ShellControls {
protected:
    // Lays out the three entries most cases count on: notes.txt, data.dat and the folder sub.
    // Filter index 2 picks the "All files|*" pair, so the list starts with all three, which the
    // first case checks as {"data.dat", "notes.txt", "sub"}.
    void SetUp() override
    {
        ShellControls::SetUp();
        File(QStringLiteral("base/notes.txt"));
        File(QStringLiteral("base/data.dat"));
        Dir(QStringLiteral("base/sub"));
        open_.setObjectName(QStringLiteral("OpenDialog1"));
        open_.InitialDir = base_;
        // Adds osoNoChangeDir to whatever options the dialog already has, rather than replacing
        // them.
        open_.SetOptions(open_.Options() | osoNoChangeDir);
        open_.SetFilter(QStringLiteral("Text|*.txt|All files|*"));
        open_.SetFilterIndex(2);
    }

    // Runs the dialog; steps drive the shown window, then it is cancelled
    // when still open.
    bool Run(TFcFileDialog& dialog, const std::function<void(TFcShellOpenSaveForm&)>& steps)
    {
        // Runs in place of the modal loop. WarnBox and AskBox are rebound so that each message
        // lands in warnings_ or questions_, and every question is answered with answer_. The
        // lambda's return value becomes the dialog's result.
        dialog.ShowModal = [&](QDialog& window) {
            auto& form = static_cast<TFcShellOpenSaveForm&>(window);
            form.WarnBox = [this](const QString& text) { warnings_ << text; };
            form.AskBox = [this](const QString& text, bool) {
                questions_ << text;
                return answer_;
            };
            form.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
            // The list fills after the window is shown, and the steps may count its items at once,
            // so the lambda waits here first.
            Filled(form);
            steps(form);
            // A window that the steps closed keeps its own result. One still open is rejected, so
            // Execute reports false and the dialog chooses no file.
            if (form.isVisible())
                form.reject();
            return form.result();
        };
        return dialog.Execute();
    }
    static void Filled(TFcShellOpenSaveForm& form)
    {
        // Waits until the list has at least one item, with 3000 as the SpinUntil limit. The wait's
        // result is not checked here; later expectations on the list catch an empty one.
        SpinUntil([&] { return form.ShellListView()->Items().Count() > 0; }, 3000);
    }
    static QStringList Captions(TFcShellOpenSaveForm& form)
    {
        QStringList out;
        for (int i = 0; i < form.ShellListView()->Items().Count(); ++i)
            out << form.ShellListView()->Items().Item(i)->Caption;
        // Sorted so that comparisons do not depend on the order the list shows, whether that is
        // folders first or by date.
        out.sort();
        return out;
    }
    static void Ok(TFcShellOpenSaveForm& form, const QString& text)
    {
        // Sets the text and presses Return in the box itself, the way a user confirms a name, so
        // the form's own Return handling decides between filtering, entering a folder and
        // accepting.
        form.FileNameEdt()->setText(text);
        QTest::keyClick(form.FileNameEdt(), Qt::Key_Return);
    }
    // The centre of a list item, clicked with a button as the user does; the point.
    static QPoint ClickItem(TFcShellOpenSaveForm& form, const QString& caption, Qt::MouseButton button)
    {
        TFcShellList* list = form.ShellListView();
        // The row index in the model is taken to match the item index in the list. The containment
        // check makes sure the click lands on the item and not on scrolled-away space.
        QAbstractItemView* view = list->CurrentView();
        for (int i = 0; i < list->Items().Count(); ++i)
            if (list->Items().Item(i)->Caption == caption) {
                const QPoint at = view->visualRect(view->model()->index(i, 0)).center();
                EXPECT_TRUE(view->viewport()->rect().contains(at)) << caption.toStdString();
                QTest::mouseClick(view->viewport(), button, {}, at);
                return at;
            }
        // Fails the case but still returns a default point, so that the caller's lambda can go on.
        ADD_FAILURE() << "no item " << caption.toStdString();
        return {};
    }
    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    // open_ is set up in SetUp for every case. answer_ starts true, so each question is answered
    // Yes unless a case sets it to false first.
    TFcOpenDialog open_;
    QStringList warnings_;
    QStringList questions_;
    bool answer_ = true;
};

TEST_F(OpenSaveWindow, APatternFiltersTheListAndKeepsTheWindowOpen)
{
    // "*.txt" contains a wildcard, so Return filters the list instead of choosing a file. Two
    // entries remain: notes.txt and the folder sub.
    const bool accepted = Run(open_, [&](TFcShellOpenSaveForm& form) {
        EXPECT_EQ(Captions(form), QStringList({"data.dat", "notes.txt", "sub"}));
        Ok(form, QStringLiteral("*.txt"));
        EXPECT_TRUE(form.isVisible());
        SpinUntil([&] { return form.ShellListView()->Items().Count() == 2; });
        EXPECT_EQ(Captions(form), QStringList({"notes.txt", "sub"}));  // folders always stay
        EXPECT_EQ(form.FileNameEdt()->text(), "*.txt");
        EXPECT_EQ(form.FileNameEdt()->selectedText(), "*.txt");
        // Choosing a type again forgets the typed pattern.
        form.FileTypesCbx()->setCurrentIndex(1);
        // Only the programmatic index is set, so the combo's selection-end handler is called
        // directly, as if the user had picked the entry.
        form.FileTypesCbx()->OnSelEndOk(form.FileTypesCbx());
        EXPECT_TRUE(form.FileNameEdt()->text().isEmpty());
    });
    // The window was still open after the steps, so Run rejected it; no file is chosen and no
    // warning was raised.
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(open_.Files().isEmpty());
    EXPECT_TRUE(warnings_.isEmpty());
}

TEST_F(OpenSaveWindow, AFolderIsEnteredAndTwoQuotedNamesAreBothChosen)
{
    File(QStringLiteral("base/sub/inner.txt"));
    const bool accepted = Run(open_, [&](TFcShellOpenSaveForm& form) {
        // "sub" names a folder, so Return enters it and the window stays open. The look-in combo
        // follows and shows "sub".
        Ok(form, QStringLiteral("sub"));
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.ShellListView()->Folder()->GetPathName(), base_ + "/sub");
        EXPECT_EQ(form.ShellCombo()->SelectedFolder()->GetPathName(), base_ + "/sub");
        EXPECT_EQ(form.ShellCombo()->currentText(), "sub");
        SpinUntil([&] { return Captions(form) == QStringList{"inner.txt"}; });
        // Each quoted name is taken relative to the folder now shown. "../notes.txt" from
        // base_/sub resolves to base_/notes.txt. Files() keeps the typed order, and GetFilename
        // gives the first of them.
        Ok(form, QStringLiteral("\"inner.txt\" \"../notes.txt\""));
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(open_.Files(), QStringList({base_ + "/sub/inner.txt", base_ + "/notes.txt"}));
    EXPECT_EQ(open_.GetFilename(), base_ + "/sub/inner.txt");
}

// The window comes up with the focus in the name box: a name typed at once,
// relative to the folder shown or absolute, and Return choose that file.
TEST_F(OpenSaveWindow, ANameTypedAsTheWindowComesUpIsChosenByReturn)
{
    File(QStringLiteral("base/sub/inner.txt"));
    Dir(QStringLiteral("elsewhere"));
    File(QStringLiteral("elsewhere/far.txt"));
    const struct {
        const char* name;
        QString typed;
        QString chosen;
    } cases[] = {
        {"in the folder shown", QStringLiteral("notes.txt"), base_ + "/notes.txt"},
        {"relative", QStringLiteral("sub/inner.txt"), base_ + "/sub/inner.txt"},
        {"absolute", root_ + "/elsewhere/far.txt", root_ + "/elsewhere/far.txt"},
    };
    for (const auto& c : cases) {
        // No Run here. The TypedFileName helper answers the real Execute, and its fields record
        // the first focus, the starting folder, whether Return closed the window, and any
        // warnings.
        tw::testing::TypedFileName user(c.typed);
        const bool accepted = open_.Execute();
        EXPECT_TRUE(user.Typed()) << c.name;
        EXPECT_EQ(user.FirstFocus, "FileNameEdt") << c.name;
        // open_ is reused across the three cases, yet each pass must start in base_, whatever file
        // the previous pass chose.
        EXPECT_EQ(user.StartFolder, base_.toStdString()) << c.name;
        EXPECT_TRUE(user.ClosedByReturn) << c.name;
        EXPECT_TRUE(accepted) << c.name;
        EXPECT_EQ(open_.GetFilename().toStdString(), c.chosen.toStdString()) << c.name;
        EXPECT_TRUE(user.Warnings.isEmpty()) << c.name << ": " << user.Warnings.join(" | ").toStdString();
    }
}

TEST_F(OpenSaveWindow, AMissingFileIsRefusedWhenItMustExist)
{
    // With osoFileMustExist, a missing name is refused. The warning names the full path, base_ +
    // "/absent.txt", and the user's text stays in the box.
    open_.SetOptions(open_.Options() | osoFileMustExist);
    const bool accepted = Run(open_, [&](TFcShellOpenSaveForm& form) {
        Ok(form, QStringLiteral("absent.txt"));
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.FileNameEdt()->text(), "absent.txt");  // the user's text stays
    });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(
        warnings_,
        QStringList{base_ + "/absent.txt\nFile not found.\nPlease verify the correct file name was given."});
}

TEST_F(OpenSaveWindow, SavingOverAFileAnsweredNoKeepsTheWindowOpenAndLeavesNoFiles)
{
    TFcSaveDialog save;
    save.InitialDir = base_;
    save.SetOptions(save.Options() | osoOverwritePrompt | osoNoChangeDir);
    // The preset name is shown in the name box when the window opens. "Save As" and "&Save" show
    // that the form takes its title and button text from the save dialog.
    save.SetFilename(QStringLiteral("preset.txt"));
    // The overwrite question is answered No, so saving over notes.txt is refused and the window
    // stays open.
    answer_ = false;
    const bool accepted = Run(save, [&](TFcShellOpenSaveForm& form) {
        EXPECT_EQ(form.windowTitle(), "Save As");
        EXPECT_EQ(form.OpenBtn()->text(), "&Save");
        EXPECT_EQ(form.FileNameEdt()->text(), "preset.txt");
        Ok(form, QStringLiteral("notes.txt"));
        EXPECT_TRUE(form.isVisible());
    });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(questions_, QStringList{base_ + "/notes.txt already exists.\nDo you want to replace it?"});
    // Cancel empties the files, the preset name too.
    EXPECT_TRUE(save.Files().isEmpty());
    // Cancelling clears the files, the preset name included.
    EXPECT_TRUE(save.GetFilename().isEmpty());
}

TEST_F(OpenSaveWindow, AnExactNameWinsOverACaseVariantWhichOtherwiseMustBeChosen)
{
    // Two case variants of one name in base_. Together with the three entries from SetUp, the list
    // waits for five items.
    File(QStringLiteral("base/Plan.txt"));
    File(QStringLiteral("base/PLAN.txt"));
    const bool accepted = Run(open_, [&](TFcShellOpenSaveForm& form) {
        SpinUntil([&] { return form.ShellListView()->Items().Count() == 5; });
        // "plan.txt" equals neither name exactly but matches both without case, so the form warns,
        // highlights one of them and stays open. "Plan.txt" then equals one name exactly and is
        // accepted.
        Ok(form, QStringLiteral("plan.txt"));
        EXPECT_TRUE(form.isVisible());
        ASSERT_EQ(warnings_.size(), 1);
        EXPECT_EQ(warnings_.front(),
                  "More than one file has the name 'plan.txt'.\n\nChoose one from the list of files.");
        ASSERT_NE(form.ShellListView()->Selected(), nullptr);
        EXPECT_EQ(form.ShellListView()->Selected()->Caption.toLower(), "plan.txt");
        Ok(form, QStringLiteral("Plan.txt"));
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(open_.Files(), QStringList{base_ + "/Plan.txt"});
}

TEST_F(OpenSaveWindow, ASecondExecuteWhileOneRunsIsAnError)
{
    std::string message;
    // A second Execute from inside the running one throws. The outer run then ends through the
    // usual cancel, after which the dialog reports no run and holds no form.
    Run(open_, [&](TFcShellOpenSaveForm&) {
        try {
            open_.Execute();
        } catch (const std::exception& e) {
            message = e.what();
        }
    });
    EXPECT_EQ(message, "TFcOpenDialog already executing");
    EXPECT_FALSE(open_.Executing());
    EXPECT_EQ(open_.Form(), nullptr);
}

TEST_F(OpenSaveWindow, DoubleClickingAFileIsOk)
{
    const bool accepted = Run(open_, [&](TFcShellOpenSaveForm& form) {
        TFcShellList* list = form.ShellListView();
        for (int i = 0; i < list->Items().Count(); ++i)
            if (list->Items().Item(i)->Caption == "data.dat") {
                list->SetSelected(list->Items().Item(i));
                // Opening a highlighted file item has the same effect as a double click on it: it
                // accepts the window with that file.
                list->OpenItem(list->Items().Item(i));
            }
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(open_.Files(), QStringList{base_ + "/data.dat"});
}

// The name box follows the clicks in the list at once, in the list and the
// details style alike: the name shown is the file Open takes.
TEST_F(OpenSaveWindow, TheNameShownIsTheFileClickedLastAndTheOneOpenTakes)
{
    File(QStringLiteral("base/b.jpg"));
    File(QStringLiteral("base/d.jpg"));
    const struct {
        const char* style;
        // A pointer to one of the form's button getters, so one loop covers both view styles. Each
        // pass runs a new window.
        TFcSpeedButton* (TFcShellOpenSaveForm::*button)() const;
    } styles[] = {{"list", &TFcShellOpenSaveForm::ListBtn}, {"details", &TFcShellOpenSaveForm::DetailsBtn}};
    for (const auto& c : styles) {
        SCOPED_TRACE(c.style);
        const bool accepted = Run(open_, [&](TFcShellOpenSaveForm& form) {
            // Calls the getter through the member pointer, then clicks the returned view button to
            // switch the style.
            Click((form.*c.button)());
            ClickItem(form, QStringLiteral("b.jpg"), Qt::LeftButton);
            EXPECT_EQ(form.FileNameEdt()->text(), "b.jpg");
            ClickItem(form, QStringLiteral("d.jpg"), Qt::LeftButton);
            EXPECT_EQ(form.FileNameEdt()->text(), "d.jpg");
            ClickItem(form, QStringLiteral("b.jpg"), Qt::LeftButton);
            EXPECT_EQ(form.FileNameEdt()->text(), "b.jpg");
            Click(form.OpenBtn());
        });
        EXPECT_TRUE(accepted);
        EXPECT_EQ(open_.Files(), QStringList{base_ + "/b.jpg"});
    }
}

// With a file highlighted, a right click on the list's empty space lets go of
// the file and offers the list's own menu where the pointer is: no menu of
// the file (whose Delete would remove it) comes up.
TEST_F(OpenSaveWindow, ARightClickOnEmptySpaceOffersTheListsMenuAndNotTheHighlightedFiles)
{
    Run(open_, [&](TFcShellOpenSaveForm& form) {
        TFcShellList* list = form.ShellListView();
        QStringList fileMenus;
        // Any menu the list would show for the highlighted file is recorded here rather than
        // shown. Returning 0 runs no command, so notes.txt can never be deleted by it.
        list->Commands.TrackMenu = [&](QMenu* menu, QPoint) {
            for (QAction* a : menu->actions())
                fileMenus << a->text();
            return 0;
        };
        Click(form.DetailsBtn());
        ClickItem(form, QStringLiteral("notes.txt"), Qt::LeftButton);
        ASSERT_EQ(list->SelectedItems().size(), 1u);
        QWidget* viewport = list->CurrentView()->viewport();
        // A point 20 pixels inside the bottom-right corner. It is asserted to hold no item before
        // the right click, so the click really lands on empty space.
        const QPoint empty = viewport->rect().bottomRight() - QPoint(20, 20);
        ASSERT_FALSE(list->CurrentView()->indexAt(empty).isValid());
        QTest::mouseClick(viewport, Qt::RightButton, {}, empty);
        EXPECT_TRUE(fileMenus.isEmpty()) << fileMenus.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(list->SelectedItems().empty());
        QMenu* menu = form.LvPopup();
        EXPECT_TRUE(menu->isVisible());
        // The list's own menu opens where the pointer is, mapped from viewport coordinates to
        // global ones.
        EXPECT_EQ(menu->pos(), viewport->mapToGlobal(empty));
        menu->close();
        EXPECT_TRUE(QFile::exists(base_ + "/notes.txt"));
    });
}

TEST_F(OpenSaveWindow, TheFunctionKeysAndTheViewButtons)
{
    Run(open_, [&](TFcShellOpenSaveForm& form) {
        QWidget* name = form.FileNameEdt();
        name->setFocus();
        // F12 shows the tree beside the list at 200 pixels, and hides it again.
        QTest::keyClick(name, Qt::Key_F12);
        EXPECT_TRUE(form.Options() & osoShowTree);
        EXPECT_TRUE(form.ShowTreeBtn()->Down());
        EXPECT_TRUE(form.Splitter()->UpperLeft()->Visible());
        EXPECT_EQ(form.Splitter()->Position(), 200);
        EXPECT_EQ(form.ShellTreeView()->SelectedPathName(), base_);
        QTest::keyClick(name, Qt::Key_F12);
        EXPECT_FALSE(form.Options() & osoShowTree);
        EXPECT_FALSE(form.Splitter()->UpperLeft()->Visible());
        // F5 reads the list again while the name box has the focus.
        File(QStringLiteral("base/late.txt"));
        QTest::keyClick(name, Qt::Key_F5);
        SpinUntil([&] { return Captions(form).contains("late.txt"); }, 3000);
        EXPECT_TRUE(Captions(form).contains("late.txt"));
        // F4 opens the look-in box; F4 in it takes the highlighted folder (here the one above)
        // and gives the list the focus.
        QTest::keyClick(name, Qt::Key_F4);
        EXPECT_TRUE(form.ShellCombo()->view()->isVisible());
        QAbstractItemView* popup = form.ShellCombo()->view();
        // One row above the current entry in the look-in popup is the folder that holds base_.
        // Choosing it with F4 makes the list show root_.
        popup->setCurrentIndex(popup->model()->index(form.ShellCombo()->currentIndex() - 1, 0));
        QTest::keyClick(popup, Qt::Key_F4);
        EXPECT_EQ(form.ShellListView()->Folder()->GetPathName(), root_);
        EXPECT_FALSE(form.ShellCombo()->view()->isVisible());
        EXPECT_TRUE(form.ShellListView()->isAncestorOf(QApplication::focusWidget())
                    || form.ShellListView() == QApplication::focusWidget());
        // The details button and the view menu agree.
        form.DetailsBtn()->Click();
        EXPECT_EQ(form.ShellListView()->ViewStyle(), vsReport);
        EXPECT_FALSE(form.ListBtn()->Down());
        EXPECT_TRUE(form.DetailsBtn()->Down());
        // The first action of the list's popup holds the view submenu. With details on, entry 3 is
        // checked; triggering entry 2 switches to the list style and presses the List button.
        QMenu* view = form.LvPopup()->actions().front()->menu();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->actions().at(3)->isChecked());
        view->actions().at(2)->trigger();
        EXPECT_EQ(form.ShellListView()->ViewStyle(), vsList);
        EXPECT_TRUE(form.ListBtn()->Down());
        EXPECT_FALSE(view->actions().at(0)->isEnabled());
    });
}

TEST_F(OpenSaveWindow, TheRestoredSizeStateAndTreeComeBackAndTravelAsFourteenBytes)
{
    Run(open_, [&](TFcShellOpenSaveForm& form) {
        // With no stored size yet, the window opens at its designed size of 552 by 386.
        EXPECT_EQ(form.size(), QSize(552, 386));  // no stored size: the window's own
        form.ShowTree(true);
        form.resize(640, 480);
        form.showMaximized();
        // Gives the maximise time to take effect before the steps end, so that it is in place when
        // the window is cancelled.
        QTest::qWait(20);
    });
    // The stored width and height are the restored size, 640 by 480, while the window state is
    // kept apart as maximized.
    EXPECT_EQ(open_.FormWidth(), 640);
    EXPECT_EQ(open_.FormHeight(), 480);
    EXPECT_EQ(open_.FormWindowState(), wsMaximized);
    EXPECT_TRUE(open_.Options() & osoShowTree);
    QByteArray state;
    QBuffer buffer(&state);
    buffer.open(QIODevice::WriteOnly);
    open_.WriteStateToStream(buffer);
    // The written state is exactly fourteen bytes long.
    ASSERT_EQ(state.size(), 14);
    EXPECT_EQ(state[9], 1);

    QTemporaryDir dir;
    // A round trip through an INI file in a temporary folder. A new dialog that reads it back
    // comes up maximized, with the tree shown at 200.
    QSettings settings(dir.path() + "/dialogs.ini", QSettings::IniFormat);
    open_.WriteStateToRegistry(settings, "Setup", "OpenState");
    TFcOpenDialog again;
    again.InitialDir = base_;
    again.ReadStateFromRegistry(settings, "Setup", "OpenState");
    Run(again, [&](TFcShellOpenSaveForm& form) {
        EXPECT_TRUE(form.isMaximized());
        EXPECT_TRUE(form.Splitter()->UpperLeft()->Visible());
        EXPECT_EQ(form.Splitter()->Position(), 200);
    });
}

TEST_F(OpenSaveWindow, AStateStreamShorterThanFourteenBytesChangesNothing)
{
    open_.SetFormWidth(600);
    // Nine bytes, fewer than the fourteen a state needs. Reading them throws, and the width set
    // beforehand stays 600.
    QByteArray nine("\x20\x03\0\0\x58\x02\0\0\0", 9);
    QBuffer buffer(&nine);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_THROW(open_.ReadStateFromStream(buffer), std::runtime_error);
    EXPECT_EQ(open_.FormWidth(), 600);
}

TEST_F(OpenSaveWindow, EveryControlHasANameLabelsNameTheirFieldsAndTabReachesThemInOrder)
{
    Run(open_, [&](TFcShellOpenSaveForm& form) {
        form.ShowTree(true);
        EXPECT_EQ(form.LookInTxt()->buddy(), form.ShellCombo());
        // The view buttons say their names and which of them is down; the jump buttons their places.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form.ListBtn());
        QAccessibleInterface* details = QAccessible::queryAccessibleInterface(form.DetailsBtn());
        EXPECT_EQ(list->text(QAccessible::Name), "List");
        EXPECT_TRUE(list->state().checked);
        // Tag 3 selects the details style, so the accessible checked state moves from List to
        // Details.
        form.SetViewByTag(3);
        EXPECT_FALSE(list->state().checked);
        EXPECT_TRUE(details->state().checked);
        QAccessibleInterface* desktop =
            QAccessible::queryAccessibleInterface(form.findChild<QWidget*>(QStringLiteral("BtnJumpDesktop")));
        EXPECT_FALSE(desktop->text(QAccessible::Name).isEmpty());
        QAccessibleInterface* recent =
            QAccessible::queryAccessibleInterface(form.findChild<QWidget*>(QStringLiteral("BtnJumpRecent")));
        EXPECT_TRUE(recent->state().disabled);
        EXPECT_EQ(form.FilesOfTypeTxt()->buddy(), form.FileTypesCbx());
        // Every visible widget that takes focus itself, rather than through a focus proxy, must
        // carry an accessible name. The object name is printed on failure.
        for (QWidget* w : form.findChildren<QWidget*>()) {
            if (!w->isVisibleTo(&form) || w->focusPolicy() == Qt::NoFocus || w->focusProxy())
                continue;
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(face, nullptr);
            EXPECT_FALSE(face->text(QAccessible::Name).isEmpty()) << w->objectName().toStdString();
        }
        const QList<QWidget*> expected = {form.ShellCombo(),  form.ShellTreeView(), form.ShellListView(),
                                          form.FileNameEdt(), form.FileTypesCbx(),  form.OpenBtn(),
                                          form.CancelBtn()};
        QWidget* w = form.ShellCombo();
        QList<QWidget*> order = {w};
        // Walks the focus chain from the look-in combo and records each expected control the first
        // time it, or a child of it, is reached. The limit of 500 steps ends the walk if the chain
        // never reaches them all.
        for (int i = 0; i < 500 && order.size() < expected.size(); ++i) {
            w = w->nextInFocusChain();
            for (QWidget* candidate : expected)
                if ((candidate == w || candidate->isAncestorOf(w)) && !order.contains(candidate))
                    order << candidate;
        }
        EXPECT_EQ(order, expected);
    });
}

// The window as it first opens; saved for the documentation when
// TARNWICK_SCREENSHOTS names a folder. A folder of fixed name, so that the
// picture shows no folder of the machine it was taken on.
TEST_F(OpenSaveWindow, TheWindowAtItsDesignedSize)
{
    // A fixed folder under the temp path, removed first so that nothing left from an earlier run
    // adds entries to the list.
    const QString demo = QDir::tempPath() + QStringLiteral("/tarnwick-open");
    QDir(demo).removeRecursively();
    QDir().mkpath(demo + QStringLiteral("/Books/Old"));
    for (const char* name :
         {"Harbour Joinery.qbw", "Kestrel Roofing.qbw", "Sample company.qbw", "notes.txt"}) {
        QFile file(demo + QStringLiteral("/Books/") + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TFcOpenDialog dialog;
    dialog.InitialDir = demo + QStringLiteral("/Books");
    dialog.SetFilter(QStringLiteral("qbw|*.qbw|All files|*"));
    Run(dialog, [&](TFcShellOpenSaveForm& form) {
        // Four entries are the three .qbw files and the folder Old, with notes.txt left out by the
        // first filter.
        SpinUntil([&] { return form.ShellListView()->Items().Count() == 4; });
        EXPECT_EQ(form.ShellCombo()->currentText(), "Books");
        // A short pause so the window has painted before it is grabbed.
        QTest::qWait(50);
        const QImage image = form.grab().toImage();
        ASSERT_EQ(image.size(), QSize(552, 386));
        if (const QString folder = qEnvironmentVariable("TARNWICK_SCREENSHOTS"); !folder.isEmpty())
            image.save(folder + QStringLiteral("/open-dialog.png"));
    });
    // The folder is removed again, so the next run starts from an empty one.
    QDir(demo).removeRecursively();
}

}  // namespace
}  // namespace tw::controls::shell::testing
