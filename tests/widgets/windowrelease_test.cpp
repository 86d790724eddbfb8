// A dialog closed by the user gives its window and picture back once the
// event loop has finished with the closing, and comes up whole when shown
// again; windows that come and go often, the main window and a dialog shown
// again at once keep theirs.
#include "widgets/windowrelease.h"

#include "../controls/testapplication.h"

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tw::widgets {
namespace {

class WindowReleaseTest : public ::testing::Test {
protected:
    WindowReleaseTest()
    {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(edit);
    }

    void ShowDialog()
    {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
    }

    controls::testing::ApplicationInUse app;
    HiddenWindowRelease release;
    QDialog dialog;
    QLineEdit* edit = new QLineEdit;
};

TEST_F(WindowReleaseTest, ClosedDialogGivesItsWindowBackAndComesUpWholeAgain)
{
    ShowDialog();
    QTest::keyClick(edit, Qt::Key_A);
    ASSERT_NE(dialog.backingStore(), nullptr);

    QTest::keyClick(edit, Qt::Key_Escape);  // the dialog's own way out
    ASSERT_FALSE(dialog.isVisible());
    // Still there while the closing's own handler runs on.
    EXPECT_NE(dialog.windowHandle(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.windowHandle(), nullptr);
    EXPECT_EQ(dialog.backingStore(), nullptr);
    // What the widgets hold stays.
    EXPECT_EQ(edit->text(), QStringLiteral("a"));

    ShowDialog();
    ASSERT_NE(dialog.windowHandle(), nullptr);
    QTest::keyClick(edit, Qt::Key_End);  // the text comes up selected, as on the first showing
    QTest::keyClick(edit, Qt::Key_B);
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    const QImage picture = dialog.grab().toImage();
    EXPECT_EQ(picture.size(), dialog.size() * dialog.devicePixelRatio());
}

TEST_F(WindowReleaseTest, DialogShownAgainAtOnceKeepsItsWindow)
{
    ShowDialog();
    dialog.hide();
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.windowHandle(), nullptr);
    EXPECT_NE(dialog.backingStore(), nullptr);
}

TEST_F(WindowReleaseTest, DialogGoneBeforeTheReleaseIsLeftAlone)
{
    QPointer<QDialog> gone = new QDialog;
    gone->setAttribute(Qt::WA_DeleteOnClose);
    gone->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gone.data()));
    gone->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(gone.isNull());
}

TEST_F(WindowReleaseTest, WhichWindowsGiveTheirWindowBack)
{
    QMainWindow main;
    QMenu menu;
    QWidget tool(nullptr, Qt::Tool);
    QWidget child(&dialog);
    struct Case {
        QWidget* window;
        bool releases;
    } cases[] = {{&dialog, true}, {&tool, true}, {&main, false}, {&menu, false}, {&child, false}};
    for (const Case& c : cases)
        EXPECT_EQ(HiddenWindowRelease::Releases(*c.window), c.releases) << c.window->metaObject()->className();

    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.hide();
    QCoreApplication::processEvents();
    EXPECT_NE(main.windowHandle(), nullptr);
}

}  // namespace
}  // namespace tw::widgets
