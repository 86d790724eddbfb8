// The README's steps for a second workstation, done as a user does them in
// the started program: the words the README puts in bold are the tab and
// button captions clicked, in the README's order, so the text and the
// windows cannot drift apart unnoticed. Afterwards a second workstation on
// the shared folder sees a task the first one adds, at its next poll.

#include "support/scopedhome.h"
#include "app/databaseselection.h"
#include "app/features/allfeatures.h"
#include "app/features/startupfeature.h"
#include "app/mainpagecontrol.h"
#include "session/windowlayout.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/shellctrls/fcshelltree.h"
#include "controls/tabs/fcpagecontrol.h"
#include "platform/registry/registry.h"
#include "pressbutton.h"
#include "samplewindow.h"
#include "workstation.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <memory>

namespace tw::app {
namespace {

class SecondWorkstationTest : public testing::SampleWindowTest {
protected:
    // The README's bold words in the steps of its "A second workstation" section.
    static QStringList ReadmeSteps()
    {
        QFile readme(QStringLiteral(TW_SOURCE_DIR "/README.md"));
        EXPECT_TRUE(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll());
        const qsizetype start = text.indexOf(QStringLiteral("## A second workstation"));
        EXPECT_GE(start, 0);
        const qsizetype end = text.indexOf(QStringLiteral("\n## "), start + 1);
        const QString section = text.mid(start, end < 0 ? -1 : end - start);
        const qsizetype steps = section.indexOf(QStringLiteral("\n3. "));
        EXPECT_GE(steps, 0);
        QStringList bold;
        static const QRegularExpression pattern(QStringLiteral("\\*\\*(.+?)\\*\\*"),
                                                QRegularExpression::DotMatchesEverythingOption);
        for (const QRegularExpressionMatch& m : pattern.globalMatch(section.mid(steps)))
            bold << m.captured(1).simplified();
        return bold;
    }

    static void Activate(QWidget* window)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 2000));
    }
    // A click on the tab that carries the caption.
    static void ClickTab(controls::TFcPageControl* tabs, const QString& caption)
    {
        for (int i = 0; i < tabs->PageCount(); ++i)
            if (tabs->Pages(i)->Caption() == caption) {
                const controls::TRect r = tabs->TabRect(i);
                QTest::mouseClick(tabs, Qt::LeftButton, {},
                                  QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
                ASSERT_EQ(tabs->ActivePageIndex(), i) << caption.toStdString();
                return;
            }
        FAIL() << "no tab " << caption.toStdString();
    }
    // A click on the shown button of the window that carries the caption.
    static void ClickButton(QWidget* window, const QString& caption)
    {
        for (auto* button : window->findChildren<controls::TFcBitBtn*>())
            if (button->isVisible() && button->Caption() == caption) {
                testing::PressButton(button);
                return;
            }
        FAIL() << "no button " << caption.toStdString();
    }
    static QTreeWidgetItem* ChildNamed(QTreeWidgetItem* parent, const QString& name)
    {
        for (int i = 0; parent && i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == name)
                return parent->child(i);
        return nullptr;
    }
    static void TypeInto(QWidget* field, const QString& text)
    {
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), field);
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
};

TEST_F(SecondWorkstationTest, TheReadmesStepsPointBothWorkstationsAtTheSharedFolder)
{
    const QStringList words = ReadmeSteps();
    ASSERT_EQ(words.size(), 6) << words.join(" | ").toStdString();
    const QString& utilities = words[0];
    const QString& findDatabase = words[1];
    const QString& createTab = words[2];
    const QString& createButton = words[3];
    const QString& selectTab = words[4];
    const QString& switchButton = words[5];

    // Step 1: the database folder copied to the share (here under home, where
    // the folder tree opens).
    const QString home = user.DataFolder() + "/home";
    const QString share = home + "/share";
    ASSERT_TRUE(QDir().mkpath(share));
    const QDir own(QString::fromStdString(window.Session().State.ScheduleFolder));
    for (const QString& name : own.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(own.filePath(name), share + "/" + name)) << name.toStdString();
    const tw::testing::ScopedHome ownHome(home);

    // The dialogs are made when first asked for, as the program makes them.
    std::unique_ptr<TTWDatabaseSelection> names;
    StartupFeature* startup = window.Features().Startup;
    startup->SetDatabaseDialogs(
        [&] {
            names = std::make_unique<TTWDatabaseSelection>(&window, *startup, window.Session().Data().Aliases,
                                                           window.Session().Data().SchedulerDatabase);
            return names.get();
        },
        [] { return nullptr; });

    ShowOn(TMainScreen::CustomerTabPage);
    Activate(&window);
    ClickTab(window.TabControl(), utilities);

    bool ran = false;
    QString createdStatus;
    QString switchedStatus;
    QTimer::singleShot(0, [&] {
        ran = true;
        ASSERT_NE(names, nullptr);
        DatabaseSelection& dialog = *names;
        ASSERT_TRUE(dialog.isVisible());
        Activate(&dialog);
        auto* pages = dialog.findChild<controls::TFcPageControl*>("PageControl");
        ClickTab(pages, createTab);

        // The folder tree opens at home: the user opens it and clicks the share.
        auto* folders = dialog.findChild<controls::shell::TFcShellTree*>("DirectoryListBox");
        QTreeWidgetItem* homeNode = folders->currentItem();
        ASSERT_NE(homeNode, nullptr);
        ASSERT_EQ(homeNode->text(0), "home");
        folders->scrollToItem(homeNode);
        const auto clickNode = [folders](QTreeWidgetItem* node) {
            QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, folders->visualItemRect(node).center());
        };
        clickNode(homeNode);
        // At the tree's top the home folder shows its folders already.
        if (!homeNode->isExpanded())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ChildNamed(homeNode, "share") != nullptr; }, 5000));
        QTreeWidgetItem* shareNode = ChildNamed(homeNode, "share");
        folders->scrollToItem(shareNode);
        clickNode(shareNode);
        ASSERT_EQ(folders->SelectedPathName(), share);

        TypeInto(dialog.findChild<QLineEdit*>("NewAliasName"), QStringLiteral("Shared"));
        ClickButton(&dialog, createButton);
        QTest::qWaitFor([&] { return !dialog.SavePending; }, 10000);
        createdStatus = dialog.StatusText();

        ClickTab(pages, selectTab);
        auto* combo = dialog.findChild<QComboBox*>("AliasCombo");
        QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }, 2000));
        const int row = combo->findText(QStringLiteral("Shared"));
        ASSERT_GE(row, 0);
        QAbstractItemView* list = combo->view();
        const QRect item = list->visualRect(list->model()->index(row, 0));
        // The popup takes no click in its first moments, which a user's hand never hits.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QTest::mouseMove(list->viewport(), item.center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        ASSERT_EQ(combo->currentText(), "Shared");
        ClickButton(&dialog, switchButton);
        switchedStatus = dialog.StatusText();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    ClickButton(&window, findDatabase);
    ASSERT_TRUE(ran);
    EXPECT_FALSE(names->isVisible());
    EXPECT_EQ(createdStatus, "Database name Shared created");
    EXPECT_EQ(switchedStatus, "Tarnwick db switched to " + share);
    EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes.front().Text.toStdString();
    EXPECT_EQ(QString::fromStdString(window.Session().State.ScheduleFolder), share);
    EXPECT_EQ(window.TWDatabaseInUse()->text(), "Shared: " + share);
    // The program starts with that name from then on.
    registry::TRegistry reg(user.RegistryFile());
    reg.SetRootKey(registry::RootKey::LocalMachine);
    ASSERT_TRUE(reg.OpenKey(kVersionKey, false));
    EXPECT_EQ(reg.ReadString("TW alias name"), "Shared");

    // A second workstation on the share sees what the first adds.
    schedule::test::TempFolder otherProgram;
    schedule::test::CreateProgramFolder(otherProgram.path());
    schedule::test::Workstation other(otherProgram.path(), share.toStdString());
    other.sync.PullChartUpdates(true);
    const std::int32_t crew = examples::AddSampleResource(window, "Ann");
    const std::int32_t task =
        examples::AddSampleTask(window, crew, {"Ames", "Kitchen", "Fit units", fixtures::Day(7, 10), 1});
    ASSERT_NE(task, 0);
    EXPECT_TRUE(other.sync.PullChartUpdates(false));
    other.ChartsTable.refresh();
    ASSERT_TRUE(other.ChartsTable.locate("CHARTSID", db::Value(double(task))));
    EXPECT_EQ(other.ChartsTable.fieldByName("DESC").asString(), "Fit units");
}

}  // namespace
}  // namespace tw::app
