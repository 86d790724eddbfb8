/*
 * Makes the chart's pictures: a back buffer in premultiplied ARGB whose pixels are not yet drawn,
 * and a paint device that reports a given widget's metrics while its engine drops every drawing
 * call. A QPainter opened on the device runs the chart's layout code with fonts measured as on the
 * widget, and nothing is drawn.
 */
#include "chart/chartpicture.h"

#include <QWidget>

#include "platform/memory/pictureimage.h"

namespace tw::chart {

QImage NewChartPicture(QSize Size)
{
    return memory::NewPictureImage(Size, QImage::Format_ARGB32_Premultiplied);
}

// Takes every drawing call and does nothing with it; claiming every feature
// keeps QPainter from breaking the calls down for it first.
class TChartLayoutDevice::Engine final : public QPaintEngine {
public:
    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    // Begin succeeds, so a QPainter opened on this device is active and its measuring calls work.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawRects(const QRect*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    // User is the type reported for an engine that is none of Qt's built-in ones.
    Type type() const override { return QPaintEngine::User; }
};

// The device owns its engine, made here and deleted in the destructor. The widget is only
// referenced, so it must outlive the device.
TChartLayoutDevice::TChartLayoutDevice(const QWidget& Like) : like_(Like), engine_(new Engine) {}

TChartLayoutDevice::~TChartLayoutDevice()
{
    delete engine_;
}

QPaintEngine* TChartLayoutDevice::paintEngine() const
{
    return engine_;
}

// Each metric is read from the widget at the moment it is asked for, so a painter opened after a
// resize lays out at the new size.
int TChartLayoutDevice::metric(PaintDeviceMetric Metric) const
{
    switch (Metric) {
    case PdmWidth: return like_.width();
    case PdmHeight: return like_.height();
    case PdmWidthMM: return like_.widthMM();
    case PdmHeightMM: return like_.heightMM();
    case PdmNumColors: return like_.colorCount();
    case PdmDepth: return like_.depth();
    case PdmDpiX: return like_.logicalDpiX();
    case PdmDpiY: return like_.logicalDpiY();
    case PdmPhysicalDpiX: return like_.physicalDpiX();
    case PdmPhysicalDpiY: return like_.physicalDpiY();
    // The ratio is cut to an int here, so a ratio of 1.5 reads as 1.
    case PdmDevicePixelRatio: return static_cast<int>(like_.devicePixelRatio());
    case PdmDevicePixelRatioScaled:
        // Multiplied by Qt's fixed scale before the cut, so a fractional ratio such as 1.5
        // survives in this metric.
        return static_cast<int>(like_.devicePixelRatio() * QPaintDevice::devicePixelRatioFScale());
    // Any other metric gets QPaintDevice's default answer.
    default: return QPaintDevice::metric(Metric);
    }
}

}  // namespace tw::chart
