// Long work runs on the GUI thread with no event processing, so each status
// text must be on screen the moment it is set. The screen here is the
// window's backing store: what the platform was handed to show.
// And what the user's action changed on the bar is its notice, which a
// screen reader hears.

#include "controls/status/statusfixture.h"

#include "controls/status/fcprogressbar.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <vector>

namespace tw::controls {
namespace {

struct StatusOnScreen : testing::WidgetFixture {
    testing::StatusWindow w;
};

// What the window system shows of the window now, without processing events.
QImage OnScreen(QWidget* window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage().convertToFormat(
        QImage::Format_RGB32);
}

TEST_F(StatusOnScreen, TextSetDuringSynchronousWorkIsShownBeforeTheWorkReturns)
{
    w.bar->AddPane(150);
    w.bar->AddPane(0);
    auto* progress = new TFcProgressBar(w.bar->Pane(1));
    progress->setGeometry(4, 2, 100, 14);
    progress->SetTotalParts(3);
    w.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
    QCoreApplication::processEvents();

    TFcCustomStatusPane* pane = w.bar->Pane(0);
    // The pane overlaps the window's left edge by a pixel; compare what shows.
    const QRect placed(pane->mapTo(w.window.get(), QPoint(0, 0)), pane->size());
    const QRect at = placed.intersected(w.window->rect());
    const QRect inPane = at.translated(-placed.topLeft());
    const QRect progressAt(progress->mapTo(w.window.get(), QPoint(0, 0)), progress->size());
    std::vector<QImage> seen;
    std::vector<QImage> expected;
    std::vector<QImage> progressSeen;
    std::vector<QImage> progressExpected;
    // The work: three records restored without a turn of the event loop.
    for (int record = 1; record <= 3; ++record) {
        w.bar->SetPanelText(0, QStringLiteral("Record %1 of 3").arg(record));
        seen.push_back(OnScreen(w.window.get()).copy(at));
        expected.push_back(pane->RenderImage().convertToFormat(QImage::Format_RGB32).copy(inPane));
        progress->IncPartsByOne();
        progressSeen.push_back(OnScreen(w.window.get()).copy(progressAt));
        progressExpected.push_back(progress->RenderImage().convertToFormat(QImage::Format_RGB32));
    }
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], expected[i]) << "record " << i + 1;
        EXPECT_EQ(progressSeen[i], progressExpected[i]) << "record " << i + 1;
    }
    EXPECT_NE(seen[0], seen[1]);  // each text in its turn, not only the last one
}

// Runs the event loop as the program does between the user's actions: it
// waits for input (QTest::qWait only turns it).
void AwaitInput()
{
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
}

// What the user's action changed on the bar is its notice, which a reader
// hears as a notification: a click that moves a bar (panel 1 its new time),
// not a text the program sets on its own (a timer) nor one an arrow key's
// move about the window brings (the reader hears the focus move then).
TEST_F(StatusOnScreen, TheTextsTheUsersActionChangedAreTheNoticeAReaderHears)
{
    w.bar->AddPane(150);
    w.bar->AddPane(0);
    auto* button = new QPushButton(QStringLiteral("Move right"), w.window.get());
    button->setGeometry(10, 10, 100, 30);
    int moves = 0;
    QObject::connect(button, &QPushButton::clicked, [&] {
        ++moves;
        w.bar->SetPanelText(0, QStringLiteral("Ann's crew"));
        w.bar->SetPanelText(1, QStringLiteral("1/8/2027 4:15 PM  to  1/11/2027 1:15 PM"));
    });
    w.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(w.bar);
    ASSERT_NE(bar, nullptr);
    QAccessibleInterface* notice = bar->child(bar->childCount() - 1);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->role(), QAccessible::Notification);
    EXPECT_TRUE(notice->state().invisible) << "nothing to say yet";

    QTimer::singleShot(0, [&] { w.bar->SetPanelText(1, QStringLiteral("Schedule read")); });
    AwaitInput();
    EXPECT_EQ(w.bar->Notice().toStdString(), "");

    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_EQ(moves, 1);
    AwaitInput();
    EXPECT_EQ(w.bar->Notice().toStdString(), "Ann's crew, 1/8/2027 4:15 PM to 1/11/2027 1:15 PM");
    EXPECT_EQ(notice->text(QAccessible::Name), w.bar->Notice());
    EXPECT_FALSE(notice->state().invisible);

    // The second move changes the time only: that is what is said.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    AwaitInput();
    EXPECT_EQ(w.bar->Notice().toStdString(), "Ann's crew, 1/8/2027 4:15 PM to 1/11/2027 1:15 PM")
        << "the same texts again are no news";
    QObject::disconnect(button, nullptr, nullptr, nullptr);
    QObject::connect(button, &QPushButton::clicked,
                     [&] { w.bar->SetPanelText(1, QStringLiteral("1/8/2027 4:30 PM  to  1/11/2027 1:30 PM"));
                     });
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    AwaitInput();
    EXPECT_EQ(w.bar->Notice().toStdString(), "1/8/2027 4:30 PM to 1/11/2027 1:30 PM");

    button->setFocus();
    QObject::connect(button, &QPushButton::clicked, [] {});
    auto* field = new QLineEdit(w.window.get());
    field->setGeometry(10, 50, 100, 20);
    field->show();
    field->setFocus();
    QObject::connect(field, &QLineEdit::cursorPositionChanged,
                     [&] { w.bar->SetPanelText(0, QStringLiteral("Moved about")); });
    field->setText(QStringLiteral("abc"));
    AwaitInput();
    QTest::keyClick(field, Qt::Key_Left);
    AwaitInput();
    EXPECT_EQ(w.bar->Notice().toStdString(), "1/8/2027 4:30 PM to 1/11/2027 1:30 PM");
}

// A window's caption that the user's action changes ("Enter new customer
// info" as Ctrl+N adds a customer) is part of what the action says: a reader
// speaks no caption change of its own. One the program sets on its own (a
// timer) is no notice, nor one the action put back as it was.
TEST_F(StatusOnScreen, ACaptionTheUsersActionChangedIsInTheNotice)
{
    w.bar->AddPane(150);
    w.bar->AddPane(0);
    auto* button = new QPushButton(QStringLiteral("New"), w.window.get());
    button->setGeometry(10, 10, 100, 30);
    w.window->setWindowTitle(QStringLiteral("Customers"));
    w.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
    const struct {
        const char* what;
        bool clicked;
        std::vector<const char*> captions;  // set in turn
        const char* panel;
        const char* notice;
    } cases[] = {
        {"a caption a timer set", false, {"Customers: Ann Irwin"}, "", ""},
        {"a caption a click set", true, {"Enter new customer info"}, "", "Enter new customer info"},
        {"a caption and a panel a click set", true, {"Customers"}, "Customer added", "Customers, Customer added"},
        {"a caption a click changed and put back", true, {"Tarnwick", "Customers"}, "Database read",
         "Database read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto act = [&] {
            for (const char* caption : c.captions)
                w.window->setWindowTitle(QString::fromLatin1(caption));
            w.bar->SetPanelText(0, QString::fromLatin1(c.panel));
        };
        QObject::disconnect(button, nullptr, nullptr, nullptr);
        if (c.clicked) {
            QObject::connect(button, &QPushButton::clicked, act);
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        } else {
            QTimer::singleShot(0, act);
        }
        AwaitInput();
        EXPECT_EQ(w.bar->Notice().toStdString(), c.notice);
    }
}

// A window that closes hands the keys back, and a reader hears them come
// back where they were: what the window they return to shows again then
// (the chart's bar after its task editor closed) is no notice, or it was
// heard twice. A question's answer is: what it leaves on the bar is said
// wherever the keys go back to (Smart restore's result).
TEST_F(StatusOnScreen, AQuestionsAnswerIsANoticeAClosedEditorsReturnIsNot)
{
    w.bar->AddPane(0);
    auto* button = new QPushButton(QStringLiteral("Open"), w.window.get());
    button->setGeometry(10, 10, 100, 30);
    w.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
    const struct {
        const char* what;
        bool question;
        Qt::Key key;
        const char* shown;
        std::string notice;
    } cases[] = {
        {"an editor closed by Escape", false, Qt::Key_Escape, "Strip slates, 1/7/2027 4:30 PM to 1/8/2027 4:00 PM", ""},
        {"a question answered by Return", true, Qt::Key_Return, "Completed database update",
         "Completed database update"},
    };
    for (const auto& c : cases) {
        QObject::disconnect(button, nullptr, nullptr, nullptr);
        QObject::connect(button, &QPushButton::clicked, [&] {
            std::unique_ptr<QDialog> window;
            if (c.question) {
                window = std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Restore"),
                                                       QStringLiteral("Restore the backup?"),
                                                       QMessageBox::Yes | QMessageBox::No, w.window.get());
            } else {
                window = std::make_unique<QDialog>(w.window.get());
                (new QLineEdit(window.get()))->setFocus();
            }
            // The window it returns to is told as the closed window goes,
            // before the keys are back (a window manager activates it later).
            // The window's name, which a reader says as the keys come back
            // to it, is no part of the notice then.
            QObject::connect(window.get(), &QDialog::finished, [&] {
                w.window->setWindowTitle(QString::fromLatin1(c.what));
                w.bar->SetPanelText(0, QString::fromLatin1(c.shown));
            });
            window->exec();
        });
        // The key goes to the window once it is up and has the keys.
        bool typed = false;
        QTimer keys;
        QObject::connect(&keys, &QTimer::timeout, [&] {
            QWidget* up = QApplication::activeModalWidget();
            if (typed || !up || !up->isVisible() || !QApplication::focusWidget()
                || QApplication::focusWidget()->window() != up)
                return;
            typed = true;
            QTest::keyClick(QApplication::focusWidget(), c.key);
        });
        keys.start(10);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        ASSERT_TRUE(typed) << c.what << ": the window was never up with the keys";
        AwaitInput();
        EXPECT_EQ(w.bar->Notice().toStdString(), c.notice) << c.what;
    }
}

// A reader says a notice of a dialog with the dialog's name and each text
// of it that labels nothing: the pane that shows the notice's text is the
// notice's label while the notice says it, or the text was heard twice
// ("Edit task dialog '2/31/2027' is not a valid date", and again). A pane
// the notice does not say, and any pane before there is a notice (read with
// the window as it opens), labels nothing.
TEST_F(StatusOnScreen, APaneLabelsTheNoticeThatSaysItsText)
{
    w.bar->AddPane(150);
    w.bar->AddPane(0);
    w.bar->SetPanelText(1, QStringLiteral("Start date"));
    auto* button = new QPushButton(QStringLiteral("Tab"), w.window.get());
    button->setGeometry(10, 10, 100, 30);
    QObject::connect(button, &QPushButton::clicked,
                     [&] { w.bar->SetPanelText(0, QStringLiteral("'2/31/2027' is not a valid date")); });
    w.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(w.bar);
    QAccessibleInterface* notice = bar->child(bar->childCount() - 1);
    const auto labelled = [](TFcCustomStatusPane* pane) {
        QList<QAccessibleInterface*> found;
        for (const auto& relation : QAccessible::queryAccessibleInterface(pane)->relations())
            if (relation.second == QAccessible::Labelled)
                found.push_back(relation.first);
        return found;
    };
    EXPECT_TRUE(labelled(w.bar->Pane(1)).isEmpty()) << "no notice yet";
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    AwaitInput();
    ASSERT_EQ(w.bar->Notice().toStdString(), "'2/31/2027' is not a valid date");
    EXPECT_EQ(labelled(w.bar->Pane(0)), QList<QAccessibleInterface*>{notice});
    EXPECT_TRUE(labelled(w.bar->Pane(1)).isEmpty()) << "a text the notice does not say";
}

// What the user's key sets off through a queued call (a grid cell's Return
// commits its text so) is still the answer to the key: the desktop's event
// loop says it is about to wait at each turn, work still posted or not, and
// the save Return made in a grid was never said.
TEST_F(StatusOnScreen, WhatAKeySetsOffThroughAQueuedCallIsItsAnswer)
{
    w.bar->AddPane(0);
    auto* button = new QPushButton(QStringLiteral("Save"), w.window.get());
    button->setGeometry(10, 10, 100, 30);
    QObject::connect(button, &QPushButton::clicked, [&] {
        QMetaObject::invokeMethod(
            w.bar, [&] { w.bar->SetPanelText(0, QStringLiteral("O'Brien & Sons Crew saved")); },
            Qt::QueuedConnection);
    });
    w.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
    button->setFocus();
    AwaitInput();
    QTest::keyClick(button, Qt::Key_Space);
    AwaitInput();
    EXPECT_EQ(w.bar->PanelText(0).toStdString(), "O'Brien & Sons Crew saved");
    EXPECT_EQ(w.bar->Notice().toStdString(), "O'Brien & Sons Crew saved");
}

// A refusal that hands the keys to the field holding the refused text marks
// that field with the same words: a reader says them as the keys come to
// it, and the notice said them again. Said once: by the field the keys move
// to, else (the keys stay, or go on to another field) by the notice.
TEST_F(StatusOnScreen, ARefusalTheFieldTheKeysMoveToSaysIsNoNotice)
{
    w.bar->AddPane(0);
    const QString refusal = QStringLiteral("Not saved: The status name \"\u0142\" cannot be kept. Esc shows the saved text.");
    auto* refused = new QLineEdit(w.window.get());
    refused->setGeometry(10, 50, 100, 20);
    auto* next = new QLineEdit(w.window.get());
    next->setGeometry(10, 80, 100, 20);
    auto* button = new QPushButton(QStringLiteral("Save"), w.window.get());
    button->setGeometry(10, 10, 100, 30);
    // Each case starts from a notice of its own.
    auto* earlier = new QPushButton(QStringLiteral("Earlier"), w.window.get());
    earlier->setGeometry(120, 10, 100, 30);
    QObject::connect(earlier, &QPushButton::clicked, [&] { w.bar->SetPanelText(0, QStringLiteral("Ready")); });
    w.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
    const struct {
        const char* what;
        QWidget* marked;     // the field given the refusal's words
        QWidget* keysGoTo;   // where the refusal puts the keys
        QString notice;
    } cases[] = {
        {"the keys back in the refused field", refused, refused, QStringLiteral("Ready")},
        {"the keys on to another field", refused, next, refusal},
        {"the keys kept where they were", button, button, refusal},
        {"the keys in a field marked with other words", next, refused, refusal},
    };
    for (const auto& c : cases) {
        refused->setAccessibleDescription(QString());
        next->setAccessibleDescription(QString());
        button->setAccessibleDescription(QString());
        QObject::disconnect(button, nullptr, nullptr, nullptr);
        QObject::connect(button, &QPushButton::clicked, [&] {
            w.bar->SetPanelText(0, refusal);
            c.marked->setAccessibleDescription(c.marked == next ? QStringLiteral("Not saved: another text.")
                                                                : refusal);
            c.keysGoTo->setFocus(Qt::OtherFocusReason);
        });
        earlier->setFocus();
        QTest::keyClick(earlier, Qt::Key_Space);
        AwaitInput();
        ASSERT_EQ(w.bar->Notice().toStdString(), "Ready") << c.what;
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        AwaitInput();
        EXPECT_EQ(w.bar->Notice().toStdString(), c.notice.toStdString()) << c.what;
    }
}

}  // namespace
}  // namespace tw::controls
