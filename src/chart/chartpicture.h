#pragma once
// The chart's pictures: the back buffer it keeps while a gesture moves an
// overlay over an unchanged chart, and the device it lays itself out on
// when no picture is kept.

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QSize>

class QWidget;

namespace tw::chart {

// A picture of Size in the chart's format, its pixels not yet drawn, in
// memory whose pages are put in place at once (memory/picturememory): the
// paint that follows covers every pixel anyway, and taking the pages one
// write fault at a time cost the first paint after a return to the page more
// than its drawing (on a virtual machine, several times as much). A null
// image when there is no memory for it, as QImage gives.
QImage NewChartPicture(QSize Size);

// A device of a widget's size and resolution that keeps nothing drawn on it:
// the chart draws itself here to place its rows and bars (what hit-testing
// reads) between paints, measuring its fonts as on the widget itself.
class TChartLayoutDevice final : public QPaintDevice {
public:
    explicit TChartLayoutDevice(const QWidget& Like);
    ~TChartLayoutDevice() override;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric Metric) const override;

private:
    class Engine;
    const QWidget& like_;
    Engine* engine_;
};

}  // namespace tw::chart
