// The help the program opens: every page named anywhere in its code ships
// with it and reaches the program folder, every link inside the pages leads
// somewhere, and the main window's help opens the page of the tab shown.
#include "session/appservices.h"
#include "app/mainpagecontrol.h"
#include "controls/buttons/fcbitbtn.h"
#include "samplewindow.h"
#include "support/fakeopener.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace tw::app {
namespace {

QString ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every quoted page name in the program's sources: a page a new call site
// names is found without anyone listing it here.
QSet<QString> PageNamesInTheCode()
{
    static const QRegularExpression quotedPage(QStringLiteral("\"([^\"\\\\\\n]+\\.htm)\""));
    QSet<QString> names;
    const QString src = QStringLiteral(TW_SOURCE_DIR "/src");
    QDirIterator it(src, {"*.cpp", "*.h", "*.ui"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        for (const QRegularExpressionMatch& m : quotedPage.globalMatch(ReadAll(path)))
            names << m.captured(1);
    }
    return names;
}

TEST(HelpPages, EveryPageTheCodeOpensShipsAndReachesTheProgramFolder)
{
    testing::ApplicationInUse application;
    testing::FreshUser user;
    const QSet<QString> names = PageNamesInTheCode();
    // The scan sees the main window's, the tabs' and the dialogs' pages.
    for (const char* known : {"Table_of_contents.htm", "TW_tutorial.htm", "Customer_details_tab.htm",
                              "Utilities_tab.htm", "Import photos.htm", "Finding_QM_database.htm"})
        ASSERT_TRUE(names.contains(known)) << known;

    ASSERT_TRUE(InstallHelpPages(user.ProgramFolder()).isEmpty());
    for (const QString& name : names) {
        EXPECT_TRUE(QFile::exists(":/help/" + name)) << "not bundled: " << name.toStdString();
        EXPECT_TRUE(QFileInfo(user.ProgramFolder() + "/" + name).isFile())
            << "not installed: " << name.toStdString();
    }
}

TEST(HelpPages, EveryLinkResolvesAndEveryPageIsInTheContents)
{
    testing::ApplicationInUse application;
    static const QRegularExpression link(QStringLiteral("\\b(?:href|src)\\s*=\\s*\"([^\"]*)\""));
    static const QRegularExpression anchor(QStringLiteral("\\b(?:id|name)\\s*=\\s*\"([^\"]*)\""));
    const QDir bundle(QStringLiteral(":/help"));
    const QStringList pages = bundle.entryList({"*.htm"}, QDir::Files);
    ASSERT_FALSE(pages.isEmpty());

    const auto anchorsOf = [&](const QString& page) {
        QSet<QString> ids;
        for (const QRegularExpressionMatch& m : anchor.globalMatch(ReadAll(bundle.filePath(page))))
            ids << m.captured(1);
        return ids;
    };
    QSet<QString> inContents;
    for (const QString& page : pages) {
        for (const QRegularExpressionMatch& m : link.globalMatch(ReadAll(bundle.filePath(page)))) {
            const QString target = m.captured(1);
            const std::string where = page.toStdString() + ": " + target.toStdString();
            // The pages are read where no network may be: nothing points outside them.
            ASSERT_TRUE(!target.isEmpty() && QUrl(target).isRelative()) << where;
            const qsizetype hash = target.indexOf('#');
            const QString file = QUrl::fromPercentEncoding(target.left(hash < 0 ? target.size() : hash).toUtf8());
            const QString targetPage = file.isEmpty() ? page : file;
            EXPECT_TRUE(QFileInfo(bundle.filePath(targetPage)).isFile()) << where;
            if (hash >= 0) {
                EXPECT_TRUE(anchorsOf(targetPage).contains(target.mid(hash + 1))) << where;
            }
            if (page == "Table_of_contents.htm")
                inContents << targetPage;
        }
    }
    for (const QString& page : pages)
        if (page != "Table_of_contents.htm") {
            EXPECT_TRUE(inContents.contains(page)) << "not in the contents: " << page.toStdString();
        }
}

class HelpPagesWindowTest : public testing::SampleWindowTest {
protected:
    controls::TFcBitBtn* Button(const char* name) { return window.findChild<controls::TFcBitBtn*>(name); }
};

// Help (the button or F1, wherever the focus is on the tab) opens the page
// written for the tab shown, and that page is in the program folder.
TEST_F(HelpPagesWindowTest, HelpAndF1OpenTheShownTabsOwnPage)
{
    ShowOn(TMainScreen::CustomerTabPage);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 500));
    testing::UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    const std::pair<const char*, const char*> tabs[] = {
        {"Customer details", "Customer_details_tab.htm"},
        {"Add / Edit / Query", "Add_select_tasks_tab.htm"},
        {"Visualize", "Show_tasks_and_schedule_tab.htm"},
        {"Work calendar", "Work_calendar_tab.htm"},
        {"My company", "My_company_tab.htm"},
        {"Utilities", "Utilities_tab.htm"},
    };
    TMainPageControl* strip = window.TabControl();
    ASSERT_EQ(strip->count(), static_cast<int>(std::size(tabs)));
    for (int page = 0; page < strip->count(); ++page) {
        const auto& [caption, file] = tabs[page];
        ASSERT_EQ(strip->Pages(page)->Caption(), caption);
        const QString expected = user.ProgramFolder() + "/" + file;
        catcher.Opened.clear();
        ClickTab(page);
        ASSERT_EQ(strip->currentIndex(), page);
        QTest::mouseClick(Button("AllHelp"), Qt::LeftButton);
        ClickTab(page);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        // Into the page, as a user who works there presses it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QStringList opened;
        for (const QUrl& url : catcher.Opened)
            opened << url.toLocalFile();
        EXPECT_EQ(opened, QStringList({expected, expected, expected})) << caption;
        EXPECT_TRUE(QFileInfo(expected).isFile()) << file;
    }
    catcher.Opened.clear();
    QTest::mouseClick(Button("Tutorial"), Qt::LeftButton);
    QTest::mouseClick(Button("Help"), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.Opened.size(), 2);
    for (const QUrl& url : catcher.Opened)
        EXPECT_TRUE(QFileInfo(url.toLocalFile()).isFile()) << url.toString().toStdString();
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// A desktop whose opener answers that it could not show the page (no
// browser): F1 on a tab and its Help button say where the page lies, once
// the opener has answered; the window works on meanwhile.
TEST_F(HelpPagesWindowTest, F1AndHelpSayWhereThePageLiesWhenTheOpenerFails)
{
    const QString folder = QString::fromStdString(window.Session().State.ProgramFolder);
    ASSERT_TRUE(InstallHelpPages(folder).isEmpty());
    ShowOn(TMainScreen::CalendarPage);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 10000)) << "the main window made active";
    ClickTab(TMainScreen::CalendarPage);
    const QString page = QDir(folder).absoluteFilePath("Work_calendar_tab.htm");
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"F1", [&] { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                                     Qt::Key_F1); }},
        {"Help", [&] { QTest::mouseClick(Button("AllHelp"), Qt::LeftButton); }},
    };
    for (const auto& [way, press] : ways) {
        SCOPED_TRACE(way);
        tw::testing::FakeOpener opener(3);
        recorder.Boxes.clear();
        press();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.Boxes.empty(); }, 10000))
            << "waited for the box saying the page could not be shown";
        EXPECT_EQ(opener.Asked().join(' ').toStdString(), QUrl::fromLocalFile(page).toString().toStdString());
        ASSERT_EQ(recorder.Boxes.size(), 1u);
        EXPECT_EQ(recorder.Boxes[0].Text.toStdString(),
                  ("No web browser was found to show the help page Work_calendar_tab.htm.\nThe page is the file\n"
                   + QDir::toNativeSeparators(page) + "\nOpen it in a web browser, or read it in any text viewer.")
                      .toStdString());
        EXPECT_EQ(recorder.Boxes[0].Caption, "Help");
    }
}

}  // namespace
}  // namespace tw::app
