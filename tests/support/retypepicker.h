#pragma once
// A user retyping a date or time picker: a click into its text, Ctrl+A, the
// keys one at a time to whatever has the focus (or the text pasted with
// Ctrl+V), then Tab to leave it. The text must read as typed until the field
// is left, as a user sees it.
//
//   RetypePicker(page->findChild<QDateEdit*>("TaskStartDate"), "5.1.2027");
//   if (::testing::Test::HasFatalFailure()) return;

#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace tw::testing {

enum class Entry { Typed, Pasted };

inline void RetypePicker(QDateTimeEdit* picker, const std::string& typed, Entry entry = Entry::Typed)
{
    ASSERT_NE(picker, nullptr);
    QLineEdit* line = picker->findChild<QLineEdit*>();
    QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), picker) << picker->objectName().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    if (entry == Entry::Pasted) {
        QApplication::clipboard()->setText(QString::fromStdString(typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    } else {
        for (const char key : typed)
            QTest::keyClick(QApplication::focusWidget(), key);
    }
    EXPECT_EQ(line->text().toStdString(), typed)
        << picker->objectName().toStdString() << " shown as typed";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

}  // namespace tw::testing
