#pragma once
// Letters typed one key each, as a keyboard of their language gives them:
// each key carries its letter as its text, whatever the letter
// (QTest::keyClicks gives a letter outside Latin-1 no text, and stops at a
// letter outside ASCII).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <QTest>
#include <QWidget>

namespace tw::testing {

inline void TypeLetters(QWidget* to, const QString& text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, to,
                            ch.isLetterOrNumber() && ch.unicode() < 0x80
                                ? static_cast<Qt::Key>(ch.toUpper().unicode())
                                : Qt::Key_unknown,
                            QString(ch), Qt::NoModifier);
}

// Each key to whatever has the focus at that moment, as a keyboard sends it:
// through the event loop, which runs what the last key left queued (a cell's
// editor hands its text over once its Return is done) and nothing more.
// "\r" is Return.
inline void TypeToFocus(const QString& keys)
{
    for (const QChar ch : keys) {
        QWidget* to = QApplication::focusWidget();
        ASSERT_NE(to, nullptr) << "a key with nowhere to go";
        if (ch == u'\r')
            QTest::keyClick(to, Qt::Key_Return);
        else
            TypeLetters(to, QString(ch));
        QCoreApplication::processEvents();
    }
}

}  // namespace tw::testing
