/*
 * Bitmap push button on top of TFcButton: it draws a caption plus either a stock glyph, a custom
 * glyph image or an image-list entry, and feeds that image's size into the base button's size hint
 * and caption growth. A stock kind sets default, cancel, modal result, caption and glyph together,
 * and CurrentKind falls back to bkCustom as soon as any of these departs from the kind. Face lays
 * out caption and image in one pass from layout_, margin_ and spacing_, so the caption rectangle,
 * the image rectangle and the extra size all follow those three settings.
 */
#include "controls/buttons/fcbitbtn.h"

#include "controls/base/fcaction.h"
#include "controls/buttons/fcbuttonglyph.h"
#include "controls/foundation/fcimagelist.h"
#include "controls/foundation/fcthemesrv.h"

#include <QFontMetrics>

namespace tw::controls {

TFcBitBtn::TFcBitBtn(QWidget* parent) : TFcButton(parent) {}

void TFcBitBtn::SetGlyph(const QImage& glyph)
{
    // A null glyph stays empty; any other is stored as RGB32 and marks the glyph as set by hand,
    // so a stock kind now reports bkCustom.
    glyph_ = glyph.isNull() ? QImage() : glyph.convertToFormat(QImage::Format_RGB32);
    glyphModified_ = true;
    GlyphChanged();
}

void TFcBitBtn::GlyphChanged()
{
    numGlyphs_ = GlyphCellCount(glyph_, numGlyphs_);
    updateGeometry();
    update();
    GrowToCaptionLines();
}

TBitBtnKind TFcBitBtn::CurrentKind() const
{
    // A stock kind stands only while default, cancel and modal result still equal the kind's and
    // the glyph is the stock one; any difference reports bkCustom without touching kind_.
    if (kind_ != bkCustom
        && (Default() != KindDefault(kind_) || Cancel() != KindCancel(kind_)
            || ModalResult() != KindModalResult(kind_) || glyphModified_))
        return bkCustom;
    return kind_;
}

TBitBtnKind TFcBitBtn::Kind()
{
    // Unlike CurrentKind this stores the answer, so after a departure has been read once,
    // restoring the kind's properties no longer brings the stock kind back.
    kind_ = CurrentKind();
    return kind_;
}

bool TFcBitBtn::DrawsListImage() const
{
    // The list image is drawn only for a custom kind; a stock kind keeps its glyph even when a
    // list and an index are set.
    return images_ && imageIndex_ != -1 && CurrentKind() == bkCustom;
}

void TFcBitBtn::SetKind(TBitBtnKind kind)
{
    // Choosing bkCustom, or the kind already held, only records it; every other property keeps its
    // value.
    if (kind != kind_ && kind != bkCustom) {
        SetDefault(KindDefault(kind));
        SetCancel(KindCancel(kind));
        // While loading, a caption already read in is kept over the stock one.
        if (!(loading_ && !Caption().isEmpty()))
            SetCaption(StockCaption(kind));
        SetModalResult(KindModalResult(kind));
        glyph_ = GetBitBtnGlyph(kind);
        // A stock glyph is taken as a strip of two cells.
        numGlyphs_ = 2;
        glyphModified_ = false;
    }
    kind_ = kind;
    updateGeometry();
    update();
}

void TFcBitBtn::SetKindOrdinal(int kind)
{
    // Ordinals outside bkCustom up to kBitBtnKindCount are ignored.
    if (kind >= bkCustom && kind < kBitBtnKindCount)
        SetKind(static_cast<TBitBtnKind>(kind));
}

void TFcBitBtn::SetLayout(TButtonLayout value)
{
    Store(layout_, value);
    GrowToCaptionLines();
}

void TFcBitBtn::SetMargin(int value)
{
    // -1 is the lowest margin taken: ExtraFaceSize counts it as 0, and CaptionHeight measures the
    // caption only at -1.
    if (value < -1)
        return;
    Store(margin_, value);
    GrowToCaptionLines();
}

void TFcBitBtn::SetNumGlyphs(int value)
{
    // Values outside 1 to 4 go to the nearer end, e.g. 6 becomes 4.
    Store(numGlyphs_, std::clamp(value, 1, 4));
}

void TFcBitBtn::SetSpacing(int value)
{
    Store(spacing_, value);
    GrowToCaptionLines();
}

void TFcBitBtn::SetImageIndex(int value)
{
    Store(imageIndex_, value);
    GrowToCaptionLines();
}

void TFcBitBtn::SetDisabledIndex(int value)
{
    Store(disabledIndex_, value);
}

void TFcBitBtn::SetImages(const TFcImageList* images)
{
    images_ = images;
    update();
    GrowToCaptionLines();
}

void TFcBitBtn::ImagesChanged()
{
    Repaint();
}

void TFcBitBtn::ActionChange(QAction* action)
{
    TFcButton::ActionChange(action);
    if (auto* fcAction = qobject_cast<TFcAction*>(action))
        SetImageIndex(fcAction->ImageIndex());
}

QSize TFcBitBtn::GetImageSize() const
{
    // The size of what is drawn: a stock kind draws its glyph even when a
    // list and an index are set, and must not squeeze it into the list's size.
    if (DrawsListImage())
        return {images_->Width(), images_->Height()};
    // One cell of the glyph strip: a 64-pixel strip of 4 cells gives 16 wide.
    if (!glyph_.isNull())
        return {glyph_.width() / numGlyphs_, glyph_.height()};
    return {0, 0};
}

QSize TFcBitBtn::ExtraFaceSize() const
{
    if (!HasImage())
        return {0, 0};
    const QSize image = GetImageSize();
    const int margin = std::max(margin_, 0);
    // Beside the caption: margin 4, a 16 by 16 image and spacing 4 add 24 to the width and need 16
    // of height.
    if (layout_ == blGlyphLeft || layout_ == blGlyphRight)
        return {margin + image.width() + spacing_, image.height()};
    // Above or below the caption the image adds to the height, together with one line of the font.
    return {image.width(), margin + image.height() + spacing_ + QFontMetrics(font()).height()};
}

bool TFcBitBtn::HasImage() const
{
    return DrawsListImage() || !glyph_.isNull();
}

int TFcBitBtn::CaptionHeight(const TRect& r) const
{
    // Only a margin of -1 needs the caption's height for the layout; every other margin gets 0.
    if (margin_ != -1)
        return 0;
    // The caption is measured by drawing it onto a one-pixel scratch bitmap in the button's font.
    QImage scratch = MakeBitmap(1, 1);
    TFcCanvas canvas(scratch);
    canvas.Font = font();
    TRect measured = r;
    return canvas.DrawText(Caption(), measured, 0x455);
}

TButtonFaceLayout TFcBitBtn::Face(bool pressedOffsets) const
{
    TRect r = TFcButton::GetCaptionRect();
    const QSize size = GetImageSize();
    const int h = CaptionHeight(r);
    // Unpressed, or when only the caption is wanted, the layout runs on the base caption rectangle
    // as it is.
    if (!pressedOffsets || !Pressed())
        return LayoutButtonFace(r, layout_, margin_, spacing_, size.width(), size.height(), HasImage(), h,
                                height());
    const bool themed = VisualStylesEnabled();
    // Pressed, the image is laid out from the rectangle moved back and then shifted: one pixel
    // right and down in the classic look, whose base caption rectangle already holds that offset,
    // and one pixel right in all in the styled look.
    TButtonFaceLayout face = LayoutButtonFace(themed ? r.Moved(-1, 0) : r.Moved(-1, -1), layout_, margin_,
                                              spacing_, size.width(), size.height(), HasImage(), h, height());
    face.Image = themed ? face.Image.Moved(2, 0) : face.Image.Moved(1, 1);
    return face;
}

TRect TFcBitBtn::GetCaptionRect() const
{
    return Face(false).Caption;
}

TRect TFcBitBtn::GetGlyphRect()
{
    return Face(true).Image;
}

void TFcBitBtn::DrawButtonFace(TFcCanvas& canvas)
{
    Draw3DText(canvas, GetCaptionRect(), DrawTextAlignments[Alignment()] | DT_EXPANDTABS | DT_WORDBREAK);
    // The image comes from the pressed layout, so it moves with a press; the caption takes the
    // unpressed layout of a base rectangle that already carries the classic offset.
    const TRect image = GetGlyphRect();
    if (DrawsListImage())
        DrawImage(canvas, image);
    else if (!glyph_.isNull())
        DrawGlyph(canvas, image);
}

void TFcBitBtn::DrawGlyph(TFcCanvas& canvas, const TRect& rect)
{
    DrawButtonGlyph(canvas, glyph_, numGlyphs_, isEnabled(), rect, Color());
}

void TFcBitBtn::DrawImage(TFcCanvas& canvas, const TRect& rect)
{
    if (!images_)
        return;
    int index = imageIndex_;
    bool greyed = false;
    // Without a disabled index a disabled button greys its normal image; with one, a disabled
    // button shows that entry as it is.
    if (disabledIndex_ == -1) {
        greyed = !isEnabled();
    } else if (!isEnabled()) {
        index = disabledIndex_;
    }
    // An index outside the list draws no image; the caption is already drawn.
    if (index < 0 || index >= images_->Count())
        return;
    QImage picture = images_->Image(index);
    if (greyed) {
        // The list's own disabled rendering: grey, lighter, its see-through kept.
        QImage grey = picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < grey.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
            for (int x = 0; x < grey.width(); ++x) {
                // Grey is squeezed into the upper half: black becomes 128, white 255.
                const int g = 128 + qGray(line[x]) / 2;
                line[x] = qRgba(g, g, g, qAlpha(line[x]));
            }
        }
        picture = grey;
    }
    QPainter& p = canvas.BeginPainter();
    p.drawImage(rect.Left, rect.Top, picture);
    canvas.EndPainter();
}

}  // namespace tw::controls
