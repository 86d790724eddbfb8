#pragma once
// Answers the modal windows that a step of a test runs, as a user at the
// screen does, one answer at a time.
//
// The window answered is the top of the application's modal stack, whether
// or not it has been made the active window yet: on a busy machine that
// activation comes late or never, and a modal window that waits for it runs
// for ever. Keys go to the modal window's own focused control (KeyTarget),
// not to wherever the application's focus is. A box that came up under the
// test's typing is answered once it takes a key (controls::BoxRefusesKeysNow),
// as a user answers it after reading it.
//
// Every window has a deadline: one still open when it passes is closed, with
// a failure naming it and what the test waited for, so that the test ends.
//
//   tw::testing::ModalAnswers answers("the print dialog", [&](QWidget* modal) { ... });
//   button->click();  // runs the modal windows; each answer runs from the event loop

#include "controls/base/fcboxkeys.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace tw::testing {

class ModalAnswers {
public:
    using Answer = std::function<void(QWidget* modal)>;

    ModalAnswers(std::string awaited, Answer answer, int deadlineMs = 60000)
        : awaited_(std::move(awaited)), answer_(std::move(answer)), deadlineMs_(deadlineMs)
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        poll_.start(20);
    }
    ~ModalAnswers() { Stop(); }
    ModalAnswers(const ModalAnswers&) = delete;
    ModalAnswers& operator=(const ModalAnswers&) = delete;

    void Stop() { poll_.stop(); }
    int Answers() const { return answers_; }

    // Where a key typed into the modal window lands: its focused control, or
    // the window itself before any control has taken the focus.
    static QWidget* KeyTarget(QWidget* modal)
    {
        QWidget* focus = modal->focusWidget();
        return focus ? focus : modal;
    }

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || pending_)
            return;
        if (modal != seen_) {
            // The desktop would make it the active window; nothing here waits for that.
            seen_ = modal;
            modal->activateWindow();
            deadline_.setRemainingTime(deadlineMs_);
        }
        if (deadline_.hasExpired()) {
            const auto* box = qobject_cast<QMessageBox*>(modal);
            ADD_FAILURE() << "waited for " << awaited_ << "; " << modal->metaObject()->className() << " \""
                          << modal->windowTitle().toStdString() << "\" "
                          << (box ? box->text().toStdString() : std::string())
                          << " was still open when its time ran out";
            Stop();
            CloseModalWindows();
            return;
        }
        if (controls::BoxRefusesKeysNow(modal))
            return;
        // The answer runs once this call has returned: a key that opens the
        // next modal window then runs it from the event loop, where the
        // polling goes on.
        pending_ = true;
        QPointer<QWidget> target(modal);
        QTimer::singleShot(0, &poll_, [this, target] {
            pending_ = false;
            if (!target || !target->isVisible() || QApplication::activeModalWidget() != target)
                return;
            ++answers_;
            answer_(target);
        });
    }

    static void CloseModalWindows()
    {
        for (int i = 0; i < 20; ++i) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    }

    std::string awaited_;
    Answer answer_;
    int deadlineMs_;
    QTimer poll_;
    QPointer<QWidget> seen_;
    QDeadlineTimer deadline_;
    bool pending_ = false;
    int answers_ = 0;
};

}  // namespace tw::testing
