/*
 * Draws a status pane with a picture beside its caption. The picture comes from an image list when
 * one is set with an index other than -1; otherwise it comes from a glyph strip of one to four
 * equal cells, where a second cell is the disabled look. The caption rectangle and minimum width
 * give up the picture's width plus the offset on the glyph's side. Paint finds the picture's place
 * from the frame style and border.
 */
#include "controls/status/fcglyphstatus.h"

#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fcgrafx.h"
#include "controls/foundation/fcimagelist.h"
#include "controls/status/fcstatusdraw.h"
#include "controls/status/fcstatusgeometry.h"

#include <algorithm>
#include <cstdlib>

namespace tw::controls {

namespace {

// The list's disabled look: the picture in grey, its transparent parts kept.
QImage Greyed(const QImage& image)
{
    // ARGB32 makes each scan line an array of QRgb and keeps alpha, so transparent pixels stay
    // transparent after greying.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int g = qGray(line[x]);
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    return out;
}

}  // namespace

TFcCustomGlyphStatus::TFcCustomGlyphStatus(QWidget* parent) : TFcCustomStatusPane(parent) {}

void TFcCustomGlyphStatus::SetGlyph(const QImage& glyph)
{
    glyph_ = glyph;
    // A strip whose width is a multiple of its height is split into square cells: 48 x 16 gives 3.
    // More than 4 cells counts as one picture. A width that is not a multiple keeps the previous
    // count.
    if (glyph_.height() != 0 && glyph_.width() % glyph_.height() == 0) {
        const int cells = glyph_.width() / glyph_.height();
        numGlyphs_ = cells > 4 ? 1 : std::max(cells, 1);
    }
    update();
    // The picture's width changes the minimum width, so the bounds are recomputed after the glyph
    // changes.
    AdjustBounds();
}

void TFcCustomGlyphStatus::SetNumGlyphs(int value)
{
    // Out-of-range counts are clamped: 0 becomes 1 and 7 becomes 4.
    if (StoreChanged(numGlyphs_, std::clamp(value, 1, 4)))
        update();
}
void TFcCustomGlyphStatus::SetGlyphAlignment(TGlyphAlignment value)
{
    if (StoreChanged(glyphAlignment_, value))
        update();
}
void TFcCustomGlyphStatus::SetGlyphOffset(int value)
{
    if (!StoreChanged(glyphOffset_, value))
        return;
    update();
    AdjustBounds();
}
void TFcCustomGlyphStatus::SetShowGlyph(bool value)
{
    if (!StoreChanged(showGlyph_, value))
        return;
    update();
    AdjustBounds();
}
void TFcCustomGlyphStatus::SetImages(const TFcImageList* images)
{
    if (StoreChanged(images_, images))
        update();
}
void TFcCustomGlyphStatus::SetImageIndex(int value)
{
    if (StoreChanged(imageIndex_, value))
        update();
}
void TFcCustomGlyphStatus::SetDisabledIndex(int value)
{
    if (StoreChanged(disabledIndex_, value))
        update();
}

bool TFcCustomGlyphStatus::UsesImages() const
{
    return images_ && imageIndex_ != -1;
}

int TFcCustomGlyphStatus::PictureWidth() const
{
    if (UsesImages())
        return images_->Width();
    // One cell's width: a 48-wide strip of 3 cells gives 16.
    return glyph_.isNull() ? 0 : glyph_.width() / numGlyphs_;
}

QSize TFcCustomGlyphStatus::GetImageSize() const
{
    if (UsesImages())
        return {images_->Width(), images_->Height()};
    if (!glyph_.isNull())
        return {glyph_.width() / numGlyphs_, glyph_.height()};
    return {0, 0};
}

TRect TFcCustomGlyphStatus::GetCaptionRect() const
{
    TRect r = TFcCustomStatusPane::GetCaptionRect();
    if (showGlyph_) {
        // Takes the picture and the offset off the side where the glyph sits, so text never runs
        // under it.
        const int d = PictureWidth() + glyphOffset_;
        if (glyphAlignment_ == gaLeft)
            r.Left += d;
        else
            r.Right -= d;
    }
    return r;
}

int TFcCustomGlyphStatus::GetMinWidth() const
{
    // The offset is added whether or not the glyph shows; the picture's width is added only when
    // it shows.
    return TFcCustomStatusPane::GetMinWidth() + glyphOffset_ + (showGlyph_ ? PictureWidth() : 0);
}

void TFcCustomGlyphStatus::Paint(TFcCanvas& canvas)
{
    TFcCustomStatusPane::Paint(canvas);
    if (!showGlyph_)
        return;
    const TRect cr = GetCaptionRect();
    const QSize size = GetImageSize();
    const int w = size.width();
    const int h = std::min(size.height(), cr.Height());
    const TFrameStyle style = FrameStyle();
    // On the right, the glyph is placed from the pane's right edge with 2 more pixels: width 100,
    // offset 2, picture 16 and border 1 give x = 79.
    int x = glyphAlignment_ == gaLeft ? glyphOffset_ + BorderWidth()
                                      : width() - (glyphOffset_ + w + BorderWidth() + 2);
    // Relies on the frame styles from fsGroove to fsButtonUp being contiguous in the enum; those
    // frames push the glyph 2 pixels in, and the flat-looking ones 1.
    if (style >= fsGroove && style <= fsButtonUp)
        x += 2;
    else if (style == fsFlat || style == fsStatus || style == fsPopup)
        x += 1;
    // Centres the picture vertically inside the border: height 19, picture 16 and border 1 give
    // 1/2 + 1 = 1.
    const int dy = std::abs(height() - h - BorderWidth() - 1) / 2 + BorderWidth();
    const TRect picture{x, dy, x + w, dy + h};
    if (!UseThemes()) {
        // The strip between the frame and the caption takes the fill colour.
        const TRect base = TFcCustomStatusPane::GetCaptionRect();
        canvas.Brush.Style = TBrushStyle::Solid;
        canvas.Brush.Color = FillColor();
        if (glyphAlignment_ == gaLeft)
            canvas.FillRect({base.Left, base.Top, cr.Left, base.Bottom});
        else
            canvas.FillRect({cr.Right, base.Top, base.Right, base.Bottom});
    }
    if (UsesImages())
        DrawImage(canvas, picture);
    else if (!glyph_.isNull())
        DrawGlyph(canvas, picture);
}

void TFcCustomGlyphStatus::DrawImage(TFcCanvas& canvas, const TRect& r)
{
    // The disabled index is used only while the pane is disabled and the index is set. An index
    // outside the list draws nothing.
    const int index = !isEnabled() && disabledIndex_ != -1 ? disabledIndex_ : imageIndex_;
    if (index < 0 || index >= images_->Count())
        return;
    const QImage& image = images_->Image(index);
    // When disabled with no disabled index, the normal image is drawn greyed.
    const bool listLook = disabledIndex_ == -1 && !isEnabled();
    QPainter& p = canvas.BeginPainter();
    p.drawImage(r.Left, r.Top, listLook ? Greyed(image) : image);
    canvas.EndPainter();
}

void TFcCustomGlyphStatus::DrawGlyph(TFcCanvas& canvas, const TRect& r)
{
    const int w = r.Width();
    const int h = r.Height();
    if (w <= 0 || h <= 0)
        return;
    // A strip of more than one cell shows its second cell while the pane is disabled; that cell
    // starts one picture width in.
    const int cellX = numGlyphs_ > 1 && !isEnabled() ? w : 0;
    const QImage source = glyph_.convertToFormat(QImage::Format_RGB32);
    // The bottom-left pixel of the picture's rows is taken as the transparent colour. Pixels of
    // that colour are replaced by the pane's fill colour before drawing.
    const QRgb transparent = source.pixel(0, h - 1);
    const QRgb fill = ToRgb32(FillColor());
    QImage cell = source.copy(cellX, 0, w, h);
    ReplacePixels(cell, transparent, fill);
    canvas.Draw(r.Left, r.Top, cell);
}

}  // namespace tw::controls
