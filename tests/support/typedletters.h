#pragma once
// Letters typed one key each, as a keyboard of their language gives them:
// each key carries its letter as its text, whatever the letter
// (QTest::keyClicks gives a letter outside Latin-1 no text, and stops at a
// letter outside ASCII).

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

}  // namespace tw::testing
