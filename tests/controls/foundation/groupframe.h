#pragma once
// The group frame drawn as the style draws it, for comparing the themed
// group box's frame with: where the frame begins found off screen, then the
// style's frame drawn straight onto the painter in two halves.

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace tw::controls::testing {

// The group frame as the style draws it straight onto the painter: where
// the frame begins found off screen, then the style's frame drawn twice,
// once clipped to the rectangle's top half, once to its bottom half.
inline void DrawGroupFrameInHalves(QPainter& p, QStyle& style, QStyle::State state, const QRect& r,
                                   const QPalette& palette, const QFontMetrics& metrics, const QWidget* w = nullptr)
{
    const auto option = [&](const QRect& rect) {
        QStyleOptionFrame o;
        o.rect = rect;
        o.state = state;
        o.lineWidth = 1;
        o.palette = palette;
        o.fontMetrics = metrics;
        return o;
    };
    const int h = r.height();
    int top = 0, height = 0;
    for (int extra = std::max(64, h); extra <= 1024; extra *= 4) {
        QImage frame(r.width(), h + extra, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        const QStyleOptionFrame o = option(frame.rect());
        QPainter fp(&frame);
        style.drawPrimitive(QStyle::PE_FrameGroupBox, &o, &fp, w);
        fp.end();
        const auto rowIsEmpty = [&](int y) {
            for (int x = 0; x < frame.width(); ++x)
                if (qAlpha(frame.pixel(x, y)) != 0)
                    return false;
            return true;
        };
        top = 0;
        while (top < frame.height() && rowIsEmpty(top))
            ++top;
        height = top < frame.height() ? frame.height() : 0;
        if (frame.height() - top >= h)
            break;
    }
    const int upper = std::min(h / 2, height - top);
    const int lower = std::min(h - upper, height - top - upper);
    const auto half = [&](int clipTop, int rows, int frameTop) {
        if (rows <= 0)
            return;
        p.save();
        p.setClipRect(QRect(r.left(), clipTop, r.width(), rows), Qt::IntersectClip);
        const QStyleOptionFrame o = option(QRect(r.left(), frameTop, r.width(), height));
        style.drawPrimitive(QStyle::PE_FrameGroupBox, &o, &p, w);
        p.restore();
    };
    half(r.top(), upper, r.top() - top);
    half(r.bottom() + 1 - lower, lower, r.bottom() + 1 - height);
}

}  // namespace tw::controls::testing
