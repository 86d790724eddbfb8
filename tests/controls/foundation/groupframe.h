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

// The style's frame drawn taller than h off screen (from 64 rows more, up to
// 1024 more, until h rows of it show), and its first drawn row.
struct TallGroupFrame {
    QImage frame;
    int top = 0;
};

inline QStyleOptionFrame GroupFrameOption(QStyle::State state, const QRect& rect, const QPalette& palette,
                                          const QFontMetrics& metrics)
{
    QStyleOptionFrame o;
    o.rect = rect;
    o.state = state;
    o.lineWidth = 1;
    o.palette = palette;
    o.fontMetrics = metrics;
    return o;
}

inline TallGroupFrame DrawGroupFrameTall(QStyle& style, QStyle::State state, int width, int h,
                                         const QPalette& palette, const QFontMetrics& metrics,
                                         const QWidget* w = nullptr)
{
    TallGroupFrame tall;
    for (int extra = std::max(64, h); extra <= 1024; extra *= 4) {
        tall.frame = QImage(width, h + extra, QImage::Format_ARGB32_Premultiplied);
        tall.frame.fill(Qt::transparent);
        const QStyleOptionFrame o = GroupFrameOption(state, tall.frame.rect(), palette, metrics);
        QPainter fp(&tall.frame);
        style.drawPrimitive(QStyle::PE_FrameGroupBox, &o, &fp, w);
        fp.end();
        const auto rowIsEmpty = [&](int y) {
            for (int x = 0; x < tall.frame.width(); ++x)
                if (qAlpha(tall.frame.pixel(x, y)) != 0)
                    return false;
            return true;
        };
        tall.top = 0;
        while (tall.top < tall.frame.height() && rowIsEmpty(tall.top))
            ++tall.top;
        if (tall.frame.height() - tall.top >= h)
            break;
    }
    return tall;
}

// The group frame as the style draws it straight onto the painter: where
// the frame begins found off screen, then the style's frame drawn twice,
// once clipped to the rectangle's top half, once to its bottom half.
inline void DrawGroupFrameInHalves(QPainter& p, QStyle& style, QStyle::State state, const QRect& r,
                                   const QPalette& palette, const QFontMetrics& metrics, const QWidget* w = nullptr)
{
    const int h = r.height();
    const TallGroupFrame tall = DrawGroupFrameTall(style, state, r.width(), h, palette, metrics, w);
    const int top = tall.top;
    const int height = top < tall.frame.height() ? tall.frame.height() : 0;
    const int upper = std::min(h / 2, height - top);
    const int lower = std::min(h - upper, height - top - upper);
    const auto half = [&](int clipTop, int rows, int frameTop) {
        if (rows <= 0)
            return;
        p.save();
        p.setClipRect(QRect(r.left(), clipTop, r.width(), rows), Qt::IntersectClip);
        const QStyleOptionFrame o = GroupFrameOption(state, QRect(r.left(), frameTop, r.width(), height), palette, metrics);
        style.drawPrimitive(QStyle::PE_FrameGroupBox, &o, &p, w);
        p.restore();
    };
    half(r.top(), upper, r.top() - top);
    half(r.bottom() + 1 - lower, lower, r.bottom() + 1 - height);
}

}  // namespace tw::controls::testing
