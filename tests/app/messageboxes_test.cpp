// A message box opens over the window that shows it: the stay-on-top task
// editor's refusals are its own boxes, on top of it, and the typed task is
// still there when the box is closed.
#include "app/messagebox.h"
#include "app/features/allfeatures.h"
#include "controls/base/fcboxkeys.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/data/fcdbnav.h"
#include "controls/spin/fcspin.h"
#include "controls/status/fcstatusbar.h"
#include "tasks/addtaskform.h"
#include "pressbutton.h"
#include "querypagefixture.h"
#include "samplewindow.h"
#include "support/typedonbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tw::app {
namespace {

// The editor with its box drawn where the box stands, for the screenshot.
QImage EditorWithBox(QWidget* editor, QWidget* box)
{
    const QRect area = editor->frameGeometry().united(box->frameGeometry());
    QImage image(area.size(), QImage::Format_ARGB32);
    image.fill(Qt::darkGray);
    QPainter painter(&image);
    painter.drawPixmap(editor->geometry().topLeft() - area.topLeft(), editor->grab());
    painter.drawPixmap(box->geometry().topLeft() - area.topLeft(), box->grab());
    painter.setPen(Qt::black);
    painter.drawRect(QRect(box->geometry().topLeft() - area.topLeft(), box->size()).adjusted(-1, -1, 0, 0));
    return image;
}

// A box that comes while the task editor is up (another workstation's news,
// a failed write) opens on top of the editor, which stays on top of the main
// window; closed, it leaves the editor open with what was typed. (Done's own
// refusals are said in the editor's status bar, not in a box.)
TEST_F(QueryPageTest, ABoxWhileTheTaskEditorIsUpOpensOnTopOfTheEditor)
{
    Find<controls::TFcDBNavigator>("TasksNavigator")->Button(controls::nbInsert)->Click();
    tasks::TAddTask* editor = window.Features().Editor->Editor();
    ASSERT_TRUE(editor->isVisible());
    ASSERT_TRUE(editor->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor)) << "the editor made active";
    auto* length = editor->findChild<QLineEdit*>("TaskLength");
    ASSERT_NE(length, nullptr);
    QTest::mouseClick(length, Qt::LeftButton, {}, length->rect().center());
    QTest::keyClick(length, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(length, Qt::Key_3);
    ASSERT_EQ(length->text(), "3");

    std::unique_ptr<QMessageBox> shown;
    recorder.Boxes.clear();
    const MessageBoxHandler recording = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        recorder.Boxes.push_back(r);
        shown = MakeMessageBox(r);
        shown->show();
    });
    window.Session().Interface().ShowMessage("Another workstation changed the schedule", "Tarnwick",
                                             data::MessageIcon::Information);
    SetMessageBoxHandler(recording);

    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Parent, editor);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->parentWidget(), editor);
    EXPECT_TRUE(shown->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(editor->geometry().intersects(shown->geometry()));
    if (const char* dir = std::getenv("TARNWICK_SCREENSHOTS"))
        EditorWithBox(editor, shown.get()).save(QString::fromLocal8Bit(dir) + "/taskeditor-refusal.png");

    shown->accept();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(length->text(), "3");
    // Left as Escape leaves it: the typed length goes without a question.
    static_cast<QDialog*>(editor)->reject();
}

// Without any window of the program active, a box of the main window still
// opens over a stay-on-top window that shows.
TEST_F(QueryPageTest, ABoxOfTheMainWindowGoesOverAStayOnTopWindow)
{
    QWidget tool(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    tool.show();
    if (QApplication::activeWindow() != nullptr)
        GTEST_SKIP() << "a window is active";
    EXPECT_EQ(MessageBoxOwner(&window), &tool);
    tool.hide();
    EXPECT_EQ(MessageBoxOwner(&window), &window);
}

}  // namespace
}  // namespace tw::app

namespace tw::app {
namespace {

// While it lives, the schedule's folder is moved aside (the share gone) and
// every box is recorded ("caption: text") instead of shown.
struct ShareGone {
    explicit ShareGone(TMainScreen& window)
        : folder(window.Session().State.ScheduleFolder),
          aside(folder + "-aside")
    {
        window.Session().State.StartupDone = true;
        EXPECT_FALSE(folder.empty());
        previous = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
            shown.push_back(r.Caption.toStdString() + ": " + r.Text.toStdString());
        });
        std::filesystem::rename(folder, aside);
    }
    ~ShareGone()
    {
        SetMessageBoxHandler(previous);
        std::filesystem::rename(aside, folder);
    }
    std::string Told() const
    {
        std::string told;
        for (const std::string& s : shown)
            told += s + "\n";
        return told;
    }

    const std::string folder, aside;
    MessageBoxHandler previous;
    std::vector<std::string> shown;
};

// The shared folder goes from under a running session: each way it can go,
// the poll meets it, meets it again while its box waits for OK, and so does a
// user's page change. One box is open at a time, each text once; once the
// boxes are dismissed and the folder is back, the next tick shows none.
TEST_F(QueryPageTest, ALostShareShowsOneBoxAtATimeAndNoneOnceItIsBack)
{
    window.Session().State.StartupDone = true;
    const std::string folder = window.Session().State.ScheduleFolder;
    ASSERT_FALSE(folder.empty());
    const std::string aside = folder + "-aside";
    struct Case {
        const char* name;
        std::function<void()> lose, restore;
    };
    const Case cases[] = {
        {"renamed", [&] { std::filesystem::rename(folder, aside); },
         [&] { std::filesystem::rename(aside, folder); }},
        {"removed, an empty folder in its place",
         [&] {
             std::filesystem::rename(folder, aside);
             std::filesystem::create_directory(folder);
         },
         [&] {
             std::filesystem::remove(folder);
             std::filesystem::rename(aside, folder);
         }},
        // Unreadable for any user, root too, as a share whose server refuses it.
        {"unreadable, a file in its place",
         [&] {
             std::filesystem::rename(folder, aside);
             std::ofstream(folder) << "not a folder";
         },
         [&] {
             std::filesystem::remove(folder);
             std::filesystem::rename(aside, folder);
         }},
    };
    const auto tick = [&] { ASSERT_TRUE(QMetaObject::invokeMethod(window.PollClock(), "timeout")); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> shown;
        int open = 0, mostOpen = 0;
        bool metAgain = false;
        const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
            mostOpen = std::max(mostOpen, ++open);
            shown.push_back(r.Caption.toStdString() + ": " + r.Text.toStdString());
            if (!metAgain) {
                metAgain = true;
                tick();
                tick();
                testing::ClickTab(window, TMainScreen::SchedulePage);
                testing::ClickTab(window, TMainScreen::SelectPage);
            }
            --open;
        });
        c.lose();
        tick();
        // What met the share while the first box waited comes after it, once.
        std::vector<std::string> once = shown;
        std::sort(once.begin(), once.end());
        std::string told;
        for (const std::string& s : shown)
            told += s + "\n";
        EXPECT_EQ(std::unique(once.begin(), once.end()), once.end()) << "a text came twice:\n" << told;
        EXPECT_FALSE(shown.empty()) << "the lost share was not told";
        // Each later action that meets it says so in boxes of its own.
        testing::ClickTab(window, TMainScreen::SchedulePage);
        testing::ClickTab(window, TMainScreen::SelectPage);
        EXPECT_EQ(mostOpen, 1) << "boxes over each other";
        c.restore();
        shown.clear();
        tick();
        testing::ClickTab(window, TMainScreen::SchedulePage);
        testing::ClickTab(window, TMainScreen::SelectPage);
        tick();
        SetMessageBoxHandler(previous);
        std::string after;
        for (const std::string& s : shown)
            after += s + "\n";
        EXPECT_EQ(after, "") << "boxes once the folder was back";
        if (HasFailure())
            return;
    }
}

// A user's one visit to the Visualize page with the share gone says so in one
// box: the page change opens and refreshes the tables more than once, and
// each meets the loss; the second visit, a later action, says it again.
TEST_F(QueryPageTest, OneVisitToVisualizeTellsALostShareOnce)
{
    ShareGone gone(window);
    for (const char* visit : {"first visit", "second visit"}) {
        SCOPED_TRACE(visit);
        gone.shown.clear();
        testing::ClickTab(window, TMainScreen::SchedulePage);
        EXPECT_EQ(gone.shown.size(), 1u) << gone.Told();
        testing::ClickTab(window, TMainScreen::SelectPage);
    }
}

// The share stays gone over several ticks of the poll's own timer, no user
// action between them: one box, then the status bar says the update is
// still failing, where a screen reader hears it.
TEST_F(QueryPageTest, ALostShareOverSeveralTicksIsToldInOneBox)
{
    {
        ShareGone gone(window);
        for (int tick = 0; tick < 4; ++tick)
            ASSERT_TRUE(QMetaObject::invokeMethod(window.PollClock(), "timeout"));
        EXPECT_EQ(gone.shown.size(), 1u) << gone.Told();
    }
    EXPECT_TRUE(window.StatusBar()->PanelText(0).contains(QStringLiteral("tried again at the next update")))
        << window.StatusBar()->PanelText(0).toStdString();
}

// One repeat of a key the user holds down: the keyboard releases and presses
// it again, both marked as its repeat, to whatever has the focus.
void RepeatHeldKey(Qt::Key key, const QString& text)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text, true);
    QApplication::sendEvent(target, &release);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, true);
    QApplication::sendEvent(target, &press);
}

// A key held from before a box opened (Space on a nudge button, Return or
// Escape a typist leant on) repeats on into the box and, once it is closed,
// into the window: it neither answers the box, whose words the user never
// saw, nor lands after it (another nudge, another failed write, another box).
// A key pressed while the box is up answers it.
TEST(HeldKeys, AKeyHeldFromBeforeABoxNeitherAnswersItNorLandsAfterIt)
{
    testing::TestApplication();
    InstallMessageBoxes();
    const MessageBoxHandler recording = SetMessageBoxHandler({});
    const ChoiceHandler asking = SetChoiceHandler({});
    struct Held {
        Qt::Key Key;
        QString Text;
    };
    // The services' box and question, and a box a window shows of its own.
    for (const char* kind : {"box", "question", "window's own box"}) {
        for (const Held& held : {Held{Qt::Key_Return, "\r"}, Held{Qt::Key_Escape, "\x1b"}, Held{Qt::Key_Space, " "}}) {
            SCOPED_TRACE(std::string(kind) + " while holding " + held.Text.toStdString());
            QWidget page;
            auto* nudge = new controls::TFcRapidFireButton(&page);
            nudge->setFocusPolicy(Qt::StrongFocus);
            int nudges = 0;
            nudge->OnClick = [&](controls::TFcControl*) { ++nudges; };
            page.show();
            page.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&page)) << "the page made active";
            nudge->setFocus();
            QTest::keyPress(nudge, Qt::Key_Space);
            ASSERT_EQ(nudges, 1);

            bool repeatsAnswered = true;
            bool answeredByKey = false;
            bool boxUp = false;
            QTimer::singleShot(0, [&] {
                QWidget* box = nullptr;
                boxUp = QTest::qWaitFor(
                    [&] {
                        box = QApplication::activeModalWidget();
                        return box && box->isVisible() && QApplication::focusWidget()
                            && QApplication::focusWidget()->window() == box;
                    },
                    5000);
                if (boxUp) {
                    for (int i = 0; i < 3; ++i)
                        RepeatHeldKey(held.Key, held.Text);
                    repeatsAnswered = !box->isVisible();
                    // Read, the box takes a key pressed afresh as its answer.
                    const QPointer<QWidget> shown(box);
                    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown || !controls::BoxRefusesKeysNow(shown); }, 5000))
                        << "waited for the box to take a key";
                    if (shown && shown->isVisible())
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    answeredByKey = !shown || !shown->isVisible();
                }
                // Never left open to block the rest of the tests.
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (auto* open = qobject_cast<QMessageBox*>(window); open && open->isVisible())
                        open->done(0);
            });
            if (kind == std::string("question"))
                AskChoice(&page, "Nothing of the change was written.", "Error", "Yes", "No");
            else if (kind == std::string("window's own box"))
                QMessageBox::critical(&page, QStringLiteral("Error"), QStringLiteral("Nothing of the change was written."));
            else
                ShowMessageBox(&page, "Nothing of the change was written.", "Error", MessageIcon::Stop,
                               MessageModality::Window);
            ASSERT_TRUE(boxUp) << "waited for the box to come up with the focus";
            EXPECT_FALSE(repeatsAnswered) << "the held key's repeats closed the box";
            EXPECT_TRUE(answeredByKey) << "a key pressed afresh in the box did not answer it";
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a key pressed in the box closed it";

            QApplication::setActiveWindow(&page);
            nudge->setFocus();
            RepeatHeldKey(Qt::Key_Space, " ");
            EXPECT_EQ(nudges, 1) << "the held key landed after the box";
            const int afterBox = nudges;
            QTest::keyRelease(nudge, Qt::Key_Space);
            QTest::keyPress(nudge, Qt::Key_Space);
            QTest::keyRelease(nudge, Qt::Key_Space);
            EXPECT_EQ(nudges, afterBox + 1) << "a key pressed afresh after the box";
        }
    }
    SetChoiceHandler(asking);
    SetMessageBoxHandler(recording);
}

// The program's own boxes come up while the user types in a field: a failed
// write's box and the question of another desk's change. The letters, the
// blank and Return typed on straight through the box's coming answer
// nothing; a key after its guard does; the keys are back in the field, where
// the next letter lands.
TEST(TypedOn, KeysTypedOnIntoTheProgramsBoxesAnswerNothing)
{
    testing::TestApplication();
    InstallMessageBoxes();
    const MessageBoxHandler recording = SetMessageBoxHandler({});
    const ChoiceHandler asking = SetChoiceHandler({});
    const struct {
        const char* name;
        Qt::Key answer;
        bool firstChosen;  // what the answer chooses in the question
        std::function<bool(QWidget*)> show;
    } cases[] = {
        {"a failed write's box", Qt::Key_Return, true,
         [](QWidget* page) {
             ShowMessageBox(page, "Nothing of the change was written.", "Error", MessageIcon::Stop,
                            MessageModality::Window);
             return true;
         }},
        {"a question answered Yes", Qt::Key_Return, true,
         [](QWidget* page) { return AskChoice(page, "Keep your change?", "Tarnwick", "Keep mine", "Keep theirs"); }},
        {"a question answered No", Qt::Key_Escape, false,
         [](QWidget* page) { return AskChoice(page, "Keep your change?", "Tarnwick", "Keep mine", "Keep theirs"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget page;
        auto* field = new QLineEdit(&page);
        page.show();
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page)) << "the page made active";
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, 5000))
            << "waited for the field to have the keys";
        QTest::keyClick(field, Qt::Key_A);
        QTest::keyClick(field, Qt::Key_B);
        bool chosen = !c.firstChosen;
        QTimer::singleShot(0, &page, [&] { chosen = c.show(&page); });
        tw::testing::TypedOnIntoBox typed(c.name, {Qt::Key_C, Qt::Key_Space, Qt::Key_Return, Qt::Key_Y}, c.answer);
        ASSERT_TRUE(QTest::qWaitFor([&] { return typed.BoxCameUp && !QApplication::activeModalWidget(); }, 20000))
            << "waited for the box to come and go";
        EXPECT_FALSE(typed.ClosedByTypedOn) << "a key typed on answered the box";
        EXPECT_TRUE(typed.Answered) << "a key after the guard did not answer the box";
        EXPECT_EQ(chosen, c.firstChosen);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, 5000))
            << "the keys did not go back to the field";
        QTest::keyClick(field, Qt::Key_D);
        EXPECT_EQ(field->text(), QStringLiteral("abd"));
    }
    SetChoiceHandler(asking);
    SetMessageBoxHandler(recording);
}

}  // namespace
}  // namespace tw::app
