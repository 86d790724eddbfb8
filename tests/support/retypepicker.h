#pragma once
// A user retyping a date or time picker: a click into its text, Ctrl+A, the
// keys one at a time to whatever has the focus, then Tab to leave it. The
// text must read as typed until the field is left, as a user sees it.
//
//   RetypePicker(page->findChild<QDateEdit*>("TaskStartDate"), "5.1.2027");
//   if (::testing::Test::HasFatalFailure()) return;

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace tw::testing {

inline void RetypePicker(QDateTimeEdit* picker, const std::string& typed)
{
    ASSERT_NE(picker, nullptr);
    QLineEdit* line = picker->findChild<QLineEdit*>();
    QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), picker) << picker->objectName().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    for (const char key : typed)
        QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(line->text().toStdString(), typed)
        << picker->objectName().toStdString() << " shown as typed";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

}  // namespace tw::testing
