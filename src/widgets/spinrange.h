#pragma once
// A spin box's typed number held to its range, in words. Qt's spin box drops
// a key that takes its text past the range without a sound, and writes its
// last value over a number typed below the range as Return is pressed or the
// field is left: "1000" became "100", "1" became the count shown before, and
// OK took either without a word. Held, a key refused is said at the caret; a
// number out of range stays as typed, marked "Not saved", is said, and keeps
// the keys (Return does not reach the window's default button); the window
// asks RefuseTypedOutOfRange before it takes the value.
//
//   widgets::HoldTypedRange(ui->UpDown1);                      // once
//   if (widgets::RefuseTypedOutOfRange(ui->UpDown1)) return;   // in OK's handler

#include <QString>

class QSpinBox;

namespace tw::widgets {

// "This field takes a whole number from 2 to 999".
QString TypedRangeText(const QSpinBox* spin);

void HoldTypedRange(QSpinBox* spin);

// True when the spin box's text is not a number of its range: said at the
// caret, marked, the text selected and the keys given back to it.
bool RefuseTypedOutOfRange(QSpinBox* spin);

}  // namespace tw::widgets
