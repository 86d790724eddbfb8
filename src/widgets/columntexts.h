#pragma once
// A list column laid out for the texts of one desktop can cut those of
// another: a German date "01.03.2027" in the room of a US "3/1/2027" showed as
// "01.03....". Such a column is widened to the texts its rows hold, and the
// room is taken from a wide column of free text beside it, so that the
// columns together keep the width the window laid out for them.

#include <initializer_list>

class QTableView;

namespace tw::widgets {

// Widens each of `columns` of `view` that is narrower than the texts of its
// rows need, and narrows `giver` by as much (never below half its width).
void WidenColumnsToTheirTexts(QTableView& view, std::initializer_list<int> columns, int giver);

}  // namespace tw::widgets
