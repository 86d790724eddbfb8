#pragma once
// The chart's back buffer: a picture the size of the control, which the
// chart gives back whenever its page is turned away and draws anew when it
// shows again.

#include <QImage>
#include <QSize>

namespace tw::chart {

// A picture of Size in the chart's format, its pixels not yet drawn, in
// memory whose pages are put in place at once (memory/picturememory): the
// paint that follows covers every pixel anyway, and taking the pages one
// write fault at a time cost the first paint after a return to the page more
// than its drawing (on a virtual machine, several times as much). A null
// image when there is no memory for it, as QImage gives.
QImage NewChartPicture(QSize Size);

}  // namespace tw::chart
