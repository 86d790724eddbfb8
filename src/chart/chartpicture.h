#pragma once
// The chart's back buffer: a picture the size of the control, which the
// chart gives back whenever its page is turned away and draws anew when it
// shows again.

#include <QImage>
#include <QSize>

namespace tw::chart {

// A picture of Size in the chart's format, its pixels not yet drawn. A
// picture of a megabyte or more is mapped with every page in place at once
// (a smaller one comes from the heap as any image): the paint that follows
// covers every pixel anyway, and taking the pages one write fault at a time
// cost the first paint after a return to the page more than its drawing (on
// a virtual machine, several times as much). Elsewhere than on Linux, or when
// the system refuses the mapping, an ordinary image.
QImage NewChartPicture(QSize Size);

}  // namespace tw::chart
