#pragma once
// A user answering the library's open window by typing: once the window is
// up and its list filled (unless its folder is empty), each key of the name goes to whatever has the
// focus, one at a time, then Return. The keys are never aimed at the name
// box, so a window that starts with the focus elsewhere takes the name
// wrongly, as it would from a user. A window still open afterwards is
// cancelled, so that a fault ends the test instead of hanging it.
//
//   TypedFileName typed(QStringLiteral("Pictures/house.jpg"));
//   button->click();              // runs the window modally
//   EXPECT_TRUE(typed.ClosedByReturn);

#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshellopensave.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <string>
#include <utility>

namespace tw::testing {

class TypedFileName {
public:
    explicit TypedFileName(QString name) : name_(std::move(name))
    {
        QTimer::singleShot(0, [this] { Poll(); });
    }

    // Whether Return closed the window.
    bool ClosedByReturn = false;
    // Whether the window became the active one, as a shown window does.
    bool Active = false;
    // Where the focus was when the window had come up.
    std::string FirstFocus;
    // The folder the list showed as the window came up.
    std::string StartFolder;
    // The messages the window showed, in place of its boxes.
    QStringList Warnings;
    bool Typed() const { return typed_; }

private:
    void Poll()
    {
        auto* form = qobject_cast<controls::shell::TFcShellOpenSaveForm*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible()) {
            if (!deadline_.hasExpired())
                QTimer::singleShot(10, [this] { Poll(); });
            return;
        }
        // A user reads the list before typing; an empty folder shows none.
        const QDir folder(form->ShellListView()->Folder()->GetPathName());
        if (!folder.isEmpty())
            (void)QTest::qWaitFor([form] { return form->ShellListView()->Items().Count() > 0; }, 3000);
        form->WarnBox = [this](const QString& text) { Warnings << text; };
        form->AskBox = [this](const QString& text, bool) {
            Warnings << text;
            return false;
        };
        // The desktop makes a new modal window the active one.
        form->activateWindow();
        Active = QTest::qWaitFor(
            [form] { return QGuiApplication::focusWindow() == form->windowHandle(); }, 2000);
        QWidget* focus = QApplication::focusWidget();
        FirstFocus = focus ? focus->objectName().toStdString() : std::string();
        StartFolder = form->ShellListView()->Folder()->GetPathName().toStdString();
        // Keys that would land in another window are not sent: there they
        // could press that window's buttons, and the test would not end.
        const auto target = [form]() -> QWidget* {
            QWidget* focus = QApplication::focusWidget();
            return focus && form->isAncestorOf(focus) ? focus : nullptr;
        };
        for (const QChar c : name_)
            if (QWidget* to = target())
                QTest::keyClick(to, c.toLatin1());
        if (QWidget* to = target())
            QTest::keyClick(to, Qt::Key_Return);
        typed_ = true;
        ClosedByReturn = !form->isVisible();
        if (form->isVisible())
            form->reject();
    }

    QString name_;
    bool typed_ = false;
    QDeadlineTimer deadline_{10000};
};

}  // namespace tw::testing
