#pragma once
// A page of the main window built as it is first shown rather than with the
// window: a page the user never turns to holds no widgets, and those it
// holds once built are as they were (names, keys, what a screen reader
// reads). The page is built while its place is being shown, so that it shows
// with it, its own show (and whatever that reads) following at once.
//
//   widgets::BuildOnFirstShow(*area, [=] { return new TMyPage(..., area); });

#include <functional>

class QWidget;

namespace tw::widgets {

// build makes the page as a child of area (and lays it out there); it runs
// once, as area is first shown, or never. The page built is shown with area.
void BuildOnFirstShow(QWidget& area, std::function<QWidget*()> build);

}  // namespace tw::widgets
