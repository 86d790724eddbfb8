/*
 * Paints a ReportPage's items onto any QPainter, scaling design units to the device's resolution.
 * PaintingSink feeds pages in turn to a paged device: the first PageDone opens a painter on it,
 * and each later one first calls newPage. End, also run by the destructor, closes the painter and
 * reports whether painting started and nothing failed.
 */
#include "reports/pagerenderer.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QTextLayout>

namespace tw::reports {

void PaintPage(QPainter& painter, const ReportPage& page, int deviceDpi)
{
    // The save and restore around the loop return the caller's transform and pen unchanged.
    painter.save();
    // For example, a 300 dpi device gives 3.125, so 720 design units span 2250 dots.
    const double scale = deviceDpi / kDesignDpi;
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const PageItem& item : page.Items) {
        switch (item.Kind) {
        case ItemKind::Text: {
            if (item.Text.isEmpty())
                break;
            if (item.Opaque)
                painter.fillRect(item.Rect, Qt::white);
            const QFont font = TextMeasure::FontFor(item.Style, deviceDpi);
            painter.setFont(font);
            painter.setPen(Qt::black);
            if (!item.Wrap) {
                painter.drawText(item.Rect, item.Align, item.Text);
                break;
            }
            // Laid out in lines as the band writer measured them.
            QTextLayout layout(WrappedText(item.Text), font, painter.device());
            // The returned height is used below to place the block vertically within Rect.
            const double height =
                LayOutWrapped(layout, QFontMetricsF(font, painter.device()), item.Rect.width());
            for (int i = 0; i < layout.lineCount(); ++i) {
                QTextLine line = layout.lineAt(i);
                // room is the line's unused width: right alignment shifts by all of it, centring
                // by half.
                const double room = item.Rect.width() - line.naturalTextWidth();
                double x = 0;
                if (item.Align & Qt::AlignRight)
                    x = room;
                else if (item.Align & Qt::AlignHCenter)
                    x = room / 2;
                line.setPosition(QPointF(x, line.y()));
            }
            double top = item.Rect.top();
            // Bottom alignment ends the block at Rect's bottom; vertical centring splits the spare
            // height evenly.
            if (item.Align & Qt::AlignBottom)
                top = item.Rect.bottom() - height;
            else if (item.Align & Qt::AlignVCenter)
                top += (item.Rect.height() - height) / 2;
            layout.draw(&painter, QPointF(item.Rect.left(), top));
            break;
        }
        case ItemKind::Line:
            painter.setPen(QPen(item.Pen, item.PenWidth));
            // A Line item uses only its rect's top edge; the rect's height is ignored.
            painter.drawLine(item.Rect.topLeft(), item.Rect.topRight());
            break;
        case ItemKind::Rect:
            painter.setPen(QPen(item.Pen, item.PenWidth));
            painter.setBrush(item.Fill);
            painter.drawRect(item.Rect);
            // The brush is cleared so it does not stay set on the painter after this item.
            painter.setBrush(Qt::NoBrush);
            break;
        case ItemKind::Image: painter.drawImage(item.Rect, item.Image); break;
        case ItemKind::Drawing: {
            // An empty canvas is skipped, which also keeps the scale below from dividing by zero.
            if (!item.Draw || item.Canvas.isEmpty())
                break;
            painter.save();
            painter.setClipRect(item.Rect, Qt::IntersectClip);
            painter.translate(item.Rect.topLeft());
            // For example, a 200×100 canvas in a 400×100 rect scales x by 2 and y by 1.
            painter.scale(item.Rect.width() / item.Canvas.width(), item.Rect.height() / item.Canvas.height());
            item.Draw(painter);
            painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

PaintingSink::PaintingSink(QPagedPaintDevice& device) : device_(device) {}

PaintingSink::~PaintingSink()
{
    End();
}

void PaintingSink::PageDone(const ReportPage& page)
{
    // Once painting has failed, every later page is skipped.
    if (failed_)
        return;
    if (!started_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(&device_)) {
            failed_ = true;
            return;
        }
        started_ = true;
    } else if (!device_.newPage()) {
        failed_ = true;
        return;
    }
    PaintPage(*painter_, page, device_.logicalDpiY());
}

bool PaintingSink::End()
{
    if (painter_ && painter_->isActive())
        painter_->end();
    painter_.reset();
    // A sink that was never given a page returns false.
    return started_ && !failed_;
}

}  // namespace tw::reports
