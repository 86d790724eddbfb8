// Small things a new user meets on the main window's tab row: the hints of
// the Work calendar and Utilities tabs, and "Contents" on a machine without a browser.
#include "session/appservices.h"
#include "app/mainscreen.h"
#include "pressbutton.h"
#include "testapplication.h"
#include "support/nobrowser.h"

#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tw::app {
namespace {

TEST(MainScreenTabs, TheWorkCalendarAndUtilitiesTabsCarryTheirHints)
{
    testing::ApplicationInUse application;
    testing::FreshUser user;
    TMainScreen window;
    TMainPageControl* tabs = window.TabControl();
    const std::pair<const char*, const char*> hints[] = {
        {"Work calendar", "Set Work Schedules"},
        {"Utilities", "Backup, Restore and Setup"},
    };
    for (const auto& [caption, hint] : hints) {
        int index = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->Pages(i)->Caption() == caption)
                index = i;
        ASSERT_GE(index, 0) << caption;
        EXPECT_EQ(tabs->tabToolTip(index), hint) << caption;
        EXPECT_EQ(tabs->Tab(index).Hint, hint) << caption;
    }
}

using tw::testing::NoBrowser;

TEST(MainScreenTabs, ContentsWithoutABrowserSaysThatNoBrowserWasFound)
{
    testing::ApplicationInUse application;
    testing::FreshUser user;
    testing::Recorder recorder;
    TMainScreen window;
    const QString folder = QString::fromStdString(window.Session().State.ProgramFolder);
    const QString page = QDir(folder).filePath("Table_of_contents.htm");
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        bool pageThere;
        QString text;
        const char* caption;
        MessageIcon icon;
    };
    // The page that is there is named by its path, to be opened without the program.
    const Case cases[] = {
        {true,
         "No web browser was found to show the help page Table_of_contents.htm.\nThe page is the file\n"
             + QDir::toNativeSeparators(QDir(folder).absoluteFilePath("Table_of_contents.htm"))
             + "\nOpen it in a web browser, or read it in any text viewer.",
         "Help", MessageIcon::Information},
        {false, "The help page Table_of_contents.htm could not be opened", "Error", MessageIcon::Stop},
    };
    NoBrowser noBrowser;
    for (const Case& c : cases) {
        if (c.pageThere) {
            QFile file(page);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("<html></html>");
        } else {
            QFile::remove(page);
        }
        recorder.Boxes.clear();
        testing::PressButton(window.findChild<controls::TFcBitBtn*>("Help"));
        ASSERT_EQ(recorder.Boxes.size(), 1u) << c.text.toStdString();
        EXPECT_EQ(recorder.Boxes[0].Text, c.text);
        EXPECT_EQ(recorder.Boxes[0].Caption, c.caption);
        EXPECT_EQ(recorder.Boxes[0].Icon, c.icon);
    }
}

// The corner's help buttons fail as loudly as Contents does.
TEST(MainScreenTabs, TutorialAndHelpWithoutABrowserSayWhy)
{
    testing::ApplicationInUse application;
    testing::FreshUser user;
    testing::Recorder recorder;
    TMainScreen window;
    NoBrowser noBrowser;
    for (const char* button : {"Tutorial", "AllHelp"}) {
        recorder.Boxes.clear();
        testing::PressButton(window.findChild<controls::TFcBitBtn*>(button));
        ASSERT_EQ(recorder.Boxes.size(), 1u) << button;
        const MessageBoxRequest& box = recorder.Boxes[0];
        // A page that is there is named by its path; a missing one is an error.
        const QString folder = QDir(QString::fromStdString(window.Session().State.ProgramFolder)).absolutePath();
        if (box.Text.startsWith("No web browser")) {
            EXPECT_TRUE(box.Text.contains(folder)) << button << ": " << box.Text.toStdString();
            EXPECT_EQ(box.Caption, "Help") << button;
        } else {
            EXPECT_EQ(box.Caption, "Error") << button;
        }
    }
}

}  // namespace
}  // namespace tw::app
