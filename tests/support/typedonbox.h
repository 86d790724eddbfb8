#pragma once
// A typist who goes on typing as a box comes up: the keys after the one that
// brought the box land in it one at a time, without pauses, before its words
// could be read. Then, once the box takes a key (its guard over, as a
// reader's pause ends it), the box is answered with a key.
//
//   tw::testing::TypedOnIntoBox typed("the delete question", {Qt::Key_Space, Qt::Key_Return});
//   QTest::keyClick(deleteButton, Qt::Key_Space);     // brings the box
//   EXPECT_FALSE(typed.ClosedByTypedOn);
//
// The box is the top of the application's modal stack once it holds the
// keys; waited for with a deadline, and never left open. Made before
// whatever brings the box is set going (the typing runs inside the box's own
// loop).

#include "controls/base/fcboxkeys.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tw::testing {

class TypedOnIntoBox {
public:
    // answer: the key the reader answers with once the box takes keys
    // (Qt::Key_unknown: none; the box is closed by done(0), left unanswered).
    TypedOnIntoBox(std::string awaited, std::vector<Qt::Key> typedOn, Qt::Key answer = Qt::Key_Escape)
        : awaited_(std::move(awaited)), typedOn_(std::move(typedOn)), answer_(answer)
    {
        QTimer::singleShot(0, [this] { Run(); });
    }

    bool BoxCameUp = false;
    bool ClosedByTypedOn = false;
    bool Answered = false;
    QString BoxText;

private:
    static QWidget* KeysOf(QWidget* modal)
    {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus->window() == modal ? focus : nullptr;
    }

    void Run()
    {
        QPointer<QWidget> box;
        BoxCameUp = QTest::qWaitFor(
            [&] {
                box = QApplication::activeModalWidget();
                return box && box->isVisible() && KeysOf(box);
            },
            10000);
        if (!BoxCameUp) {
            ADD_FAILURE() << "waited 10 s for " << awaited_ << " to come up with the keys";
            return;
        }
        if (auto* message = qobject_cast<QMessageBox*>(box.data()))
            BoxText = message->text();
        for (const Qt::Key key : typedOn_) {
            if (!box || !box->isVisible())
                break;
            if (QWidget* keys = KeysOf(box))
                QTest::keyClick(keys, key);
        }
        ClosedByTypedOn = !box || !box->isVisible();
        if (ClosedByTypedOn)
            return;
        if (answer_ != Qt::Key_unknown) {
            if (!QTest::qWaitFor([&] { return !box || !controls::BoxRefusesKeysNow(box); }, 5000))
                ADD_FAILURE() << "waited 5 s for " << awaited_ << " to take a key";
            if (box && box->isVisible())
                if (QWidget* keys = KeysOf(box))
                    QTest::keyClick(keys, answer_);
        }
        Answered = !box || !box->isVisible();
        if (box && box->isVisible()) {
            if (auto* dialog = qobject_cast<QDialog*>(box.data()))
                dialog->done(0);
        }
    }

    std::string awaited_;
    std::vector<Qt::Key> typedOn_;
    Qt::Key answer_;
};

}  // namespace tw::testing
