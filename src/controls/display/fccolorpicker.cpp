/*
 * Draws and drives a colour picker: a grid of named colour cells, optionally the system colours,
 * and strips for no colour, the default colour and a custom colour. All geometry comes from the
 * picker geometry helpers, fed by Layout(), so painting, hit testing, hints and auto-sizing agree
 * on where each cell lies. Presses and drags select through SetSelColorIndex, which repaints and
 * then raises OnChange and colorChanged. Hovering sets the highlight index and, with hints on,
 * shows the cell's translated name. The custom button opens the dialog through the ColorDialog
 * function, reading and writing the custom colours kept in a TFcCustomColors.
 */
#include "controls/display/fccolorpicker.h"
#include "controls/display/fcdisplayaccessible.h"
#include "controls/foundation/fccommon.h"
#include "controls/foundation/fcthemesrv.h"
#include "controls/panels/fcframes.h"
#include "platform/hint/hint.h"
#include <QColorDialog>
#include <QMouseEvent>
#include <cmath>
namespace tw::controls {
namespace {

// Seeds the dialog's process-wide custom colours from the list, up to as many as the dialog holds,
// then runs it modally. On acceptance the list is replaced by the dialog's custom colours, so
// edits made there flow back. On cancel the list is left as it was and nothing is returned.
std::optional<QColor> RunColorDialog(QWidget* owner, QColor initial, QList<QColor>& customColors)
{
    for (int i = 0; i < customColors.size() && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, customColors[i]);
    QColorDialog dialog(initial, owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    customColors.clear();
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        customColors << QColorDialog::customColor(i);
    return dialog.selectedColor();
}
// The classic hot look: a raised one-pixel edge round a filled face; the soft
// variant keeps the face in the window colour.
void DrawHotFace(TFcCanvas& canvas, const TRect& r, bool soft)
{
    canvas.Brush = TFcBrush{soft ? clWindow : clBtnFace};
    canvas.FillRect(r);
    DrawBevel(canvas, r, clBtnHighlight, clBtnShadow, 1, kAllSides);
}
}  // namespace

TFcColorPicker::TFcColorPicker(QWidget* parent) : TFcBorder(parent)
{
    // Registration runs its body once per process, so every picker after the first costs only the
    // check.
    RegisterDisplayAccessibility();
    SetTransparent(false);
    SetColor(clWindow);
    SetBorderWidth(2);
    SetBorderColor(clWindow);
    SetFlatColorAdjustment(0);
    if (ThemeServices()->GetThemesEnabled()) {
        // The themed frame is one line in the palette's frame colour.
        SetBorderOuter(fsFlat);
        SetFlatColor(ThemeServices()->ColorToRGB(clBtnShadow));
    } else {
        SetBorderOuter(fsLowered);
    }
    setMouseTracking(true);
    // The default seam runs a QColorDialog parented to this picker; any function with the same
    // signature may replace it.
    ColorDialog = [this](QColor initial, QList<QColor>& custom) { return RunColorDialog(this, initial, custom); };
    // Runs last because the size depends on the border width and font set above; with AutoSize on,
    // the picker takes its computed size at once.
    UpdateBounds();
}

TFcPickerLayout TFcColorPicker::Layout() const
{
    TFcPickerLayout l = layout_;
    QFontInfo info(font());
    // The strip height is the font's pixel size plus 12, so a 13 px font gives 25 px strips. The
    // copy is returned and layout_ is left alone, so a font change needs no stored update.
    l.StripHeight = std::abs(info.pixelSize()) + 12;
    return l;
}

void TFcColorPicker::SetCustomColorCaption(const QString& value)
{
    if (StoreChanged(customCaption_, value))
        update();
}
void TFcColorPicker::SetCustomColor(TColor value)
{
    // The colour is stored whether or not its strip shows; a repaint is only needed when the strip
    // is visible.
    customColor_ = value;
    if (layout_.ShowCustomColor)
        repaint();
}
void TFcColorPicker::SetDefaultColor(TColor value)
{
    defaultColor_ = value;
    if (layout_.ShowDefaultColor)
        repaint();
}
void TFcColorPicker::SetDefaultColorCaption(const QString& value)
{
    if (StoreChanged(defaultCaption_, value))
        update();
}
void TFcColorPicker::SetNoColorCaption(const QString& value)
{
    if (StoreChanged(noCaption_, value))
        update();
}
void TFcColorPicker::SetShowNoColor(bool value)
{
    // Showing or hiding a strip changes the picker's height, so StripsChanged resizes before
    // repainting.
    if (StoreChanged(layout_.ShowNoColor, value))
        StripsChanged();
}
void TFcColorPicker::SetShowCustomColor(bool value)
{
    if (StoreChanged(layout_.ShowCustomColor, value))
        StripsChanged();
}
void TFcColorPicker::SetShowDefaultColor(bool value)
{
    if (StoreChanged(layout_.ShowDefaultColor, value))
        StripsChanged();
}
void TFcColorPicker::SetShowSystemColors(bool value)
{
    if (StoreChanged(layout_.ShowSystemColors, value))
        StripsChanged();
}
void TFcColorPicker::SetAutoSize(bool value)
{
    if (StoreChanged(autoSize_, value))
        UpdateBounds();
}

void TFcColorPicker::StripsChanged()
{
    UpdateBounds();
    update();
}

// With AutoSize off the widget keeps its size. Otherwise PickerAutoSize works out the full size
// from the layout and the client rect's left and top inset (the border), and the widget is resized
// to it.
void TFcColorPicker::UpdateBounds()
{
    if (!autoSize_)
        return;
    const TRect cr = ClientRect();
    int w = 0;
    int h = 0;
    PickerAutoSize(Layout(), cr.Left, cr.Top, w, h);
    resize(w, h);
}

void TFcColorPicker::FontChanged()
{
    // The strip height follows the font, so the size must be recomputed before the repaint.
    UpdateBounds();
    repaint();
}

TColor TFcColorPicker::SelectedColor() const
{
    // The default and custom indices resolve to the stored default and custom colours rather than
    // to a grid colour.
    return PickerColorOfIndex(selIndex_, defaultColor_, customColor_);
}

void TFcColorPicker::SetSelectedColor(TColor value)
{
    const int index = PickerIndexOfColor(Layout(), value, defaultColor_, customColor_);
    SetSelColorIndex(index);
}

// The order is store, repaint, notify. Selecting the custom swatch also fires Click, so a colour
// confirmed in the dialog counts as a click.
void TFcColorPicker::SetSelColorIndex(int index)
{
    // The custom swatch always goes on: the dialog may have changed its colour.
    if (index == selIndex_ && index != kPickCustomSwatch)
        return;
    selIndex_ = index;
    repaint();
    ColorChanged();
    if (index == kPickCustomSwatch)
        Click();
}

void TFcColorPicker::SetHighlightColorIndex(int index)
{
    if (StoreChanged(highlightIndex_, index))
        repaint();
}

void TFcColorPicker::ColorChanged()
{
    // The callback runs before the Qt signal.
    if (OnChange)
        OnChange(this);
    emit colorChanged();
}

int TFcColorPicker::HitTest(int x, int y) const
{
    const TRect cr = ClientRect();
    return PickerHitTest(Layout(), cr.Width(), cr.Height(), x, y);
}

TRect TFcColorPicker::GetCellRect(int index) const
{
    const TRect cr = ClientRect();
    return PickerCellRect(Layout(), cr.Width(), cr.Height(), index);
}

// Each stored line has the form name=value; the part after the first '=' is parsed as hexadecimal,
// and an unparsable value becomes white so the list stays aligned with the lines.
void TFcColorPicker::PickCustomColor()
{
    QList<QColor> custom;
    if (customColors_)
        for (const QString& line : customColors_->Colors()) {
            bool ok = false;
            const TColor c = static_cast<TColor>(line.section(u'=', 1).toUInt(&ok, 16));
            custom << (ok ? QColor::fromRgb(ToRgb32(c)) : QColor(Qt::white));
        }
    const std::optional<QColor> chosen = ColorDialog(QColor::fromRgb(ToRgb32(customColor_)), custom);
    if (!chosen)
        return;
    // Each line keeps the text before '=' and gets the returned colour as six zero-padded
    // upper-case hex digits; the 0xFFFFFF mask drops any bits above 24. Lines past the dialog's
    // count keep their old value.
    if (customColors_) {
        QStringList lines = customColors_->Colors();
        for (int i = 0; i < lines.size() && i < custom.size(); ++i)
            lines[i] = lines[i].section(u'=', 0, 0) + u'=' +
                       QStringLiteral("%1")
                           .arg(FromRgb32(custom[i].rgb()) & 0xFFFFFF, 6, 16, QChar(u'0'))
                           .toUpper();
        customColors_->SetColors(lines);
    }
    SetCustomColor(FromRgb32(chosen->rgb()));
    // This always notifies, even when the custom swatch was already selected.
    SetSelColorIndex(kPickCustomSwatch);
}

void TFcColorPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        const int index = HitTest(p.x(), p.y());
        // The highlight is cleared and painted before the modal dialog opens, so the button does
        // not stay drawn hot behind it.
        if (index == kPickCustomButton) {
            SetHighlightColorIndex(kPickNoHighlight);
            repaint();
            PickCustomColor();
        } else if (index != kPickNothing) {
            SetSelColorIndex(index);
        }
    }
    TFcBorder::mousePressEvent(event);
}

void TFcColorPicker::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (showColorHints_)
        DoHint(p.x(), p.y());
    const int index = HitTest(p.x(), p.y());
    // While the left button is held, dragging selects each cell passed over. The custom button is
    // skipped so a drag never opens the dialog; without a button held, the move only highlights.
    if (event->buttons() & Qt::LeftButton) {
        if (index != kPickCustomButton && index != kPickNothing)
            SetSelColorIndex(index);
    } else {
        SetHighlightColorIndex(index);
    }
    TFcBorder::mouseMoveEvent(event);
}

void TFcColorPicker::MouseEnter()
{
    TFcBorder::MouseEnter();
    // The hint shows at once for the point of entry instead of waiting for the first move.
    if (showColorHints_) {
        const QPoint p = mapFromGlobal(QCursor::pos());
        DoHint(p.x(), p.y());
    }
}

void TFcColorPicker::MouseLeave()
{
    TFcBorder::MouseLeave();
    SetHighlightColorIndex(kPickNoHighlight);
    // Clearing the text lets the same cell's hint show again on the next entry.
    hintText_.clear();
    hint::HideHint(this);
}

void TFcColorPicker::DoHint(int x, int y)
{
    const int index = HitTest(x, y);
    const TRect cr = ClientRect();
    const bool inClient = x >= cr.Left && x < cr.Right && y >= cr.Top && y < cr.Bottom;
    // Only grid cells inside the client rect get a hint; strips and buttons get none.
    if (index >= 0 && index < kPickerColorCount && inClient) {
        const QString text = QCoreApplication::translate("TFcColorPicker", PickerColor(index).Name);
        // Moving within one cell keeps the hint shown rather than re-showing it.
        if (text == hintText_)
            return;
        hintText_ = text;
        const TRect c = GetCellRect(index);
        // The hint is placed 4 px right of the cell's left edge and 12 px below its bottom.
        hint::ShowHint(this, mapToGlobal(QPoint(c.Left + 4, c.Bottom + 12)), text);
        return;
    }
    if (!hintText_.isEmpty()) {
        hintText_.clear();
        hint::HideHint(this);
        update();
    }
}

void TFcColorPicker::DrawSwatch(TFcCanvas& canvas, const TRect& square, TColor color, int index)
{
    DrawCell(canvas, square, color, index, false);
}

// Selection wins over highlight. A selected cell gets the themed checked button, or a one-pixel
// highlight frame when themes are off or the element cannot be drawn. The colour fills the cell
// inset by 4 px, inside a shadow frame one pixel larger: a 20×20 cell gets a 12×12 fill within a
// 14×14 frame.
void TFcColorPicker::DrawCell(TFcCanvas& canvas, const TRect& c, TColor color, int index, bool system)
{
    const bool themed = ThemeServices()->GetThemesEnabled();
    if (index == selIndex_) {
        canvas.Brush = TFcBrush{clWindow};
        canvas.FillRect(c);
        if (!themed || !ThemeServices()->DrawElement(canvas, GetElementDetails(ttbButtonChecked), c))
            DrawBevel(canvas, c, clHighlight, clHighlight, 1, kAllSides);
    } else if (index == highlightIndex_) {
        if (!themed || !ThemeServices()->DrawElement(canvas, GetElementDetails(ttbButtonHot), c))
            DrawHotFace(canvas, c, system);
    }
    TRect s = c.Inflated(-4, -4);
    canvas.Pen = TFcPen{clBtnShadow};
    canvas.Brush = TFcBrush{color};
    canvas.FillRect(s);
    s = s.Inflated(1, 1);
    canvas.Brush = TFcBrush{clBtnShadow};
    canvas.FrameRect(s);
}

// The caption box is inset 3 px. Its frame is skipped when the themed hot element was drawn. The
// caption is centred on one line, and DT_NOPREFIX shows '&' as written.
void TFcColorPicker::DrawStrip(TFcCanvas& canvas, const TRect& b, int index, const QString& caption)
{
    const bool themed = ThemeServices()->GetThemesEnabled();
    bool themedHot = false;
    if (index == selIndex_) {
        canvas.Brush = TFcBrush{clWindow};
        canvas.FillRect(b);
        if (!themed || !ThemeServices()->DrawElement(canvas, GetElementDetails(ttbButtonChecked), b))
            DrawBevel(canvas, b, clHighlight, clHighlight, 1, kAllSides);
    } else if (index == highlightIndex_) {
        themedHot = themed && ThemeServices()->DrawElement(canvas, GetElementDetails(ttbButtonHot), b);
        if (!themedHot)
            DrawHotFace(canvas, b, true);
    }
    const TRect t = b.Inflated(-3, -3);
    if (!themedHot) {
        canvas.Brush = TFcBrush{clBtnShadow};
        canvas.FrameRect(t);
    }
    canvas.BkMode = TBkMode::Transparent;
    canvas.FontColor = FontColor();
    TRect tr = t;
    canvas.DrawText(caption, tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Strips and cells are painted after the background in a fixed order: no colour, default, standard
// cells, separator and system cells, custom.
void TFcColorPicker::Paint(TFcCanvas& canvas)
{
    TFcBorder::Paint(canvas);
    canvas.Font = font();
    const TRect cr = ClientRect();
    canvas.Brush = TFcBrush{Color()};
    canvas.FillRect(cr);
    const TFcPickerLayout l = Layout();
    const int m = l.StripHeight;
    const TFcPickerPaintLayout p = PickerPaintLayout(l, cr);
    if (l.ShowNoColor)
        DrawStrip(canvas, p.NoColorStrip, kPickNoColor, noCaption_.isEmpty() ? NoColorCaptionText() : noCaption_);
    if (l.ShowDefaultColor) {
        const TRect& d = p.DefaultStrip;
        // The default and custom strips are split. The caption part ends m pixels (the strip
        // height) before the client's right edge, and the swatch takes the rest. For example, with
        // client left 2, width 150 and m 25, the caption ends and the swatch starts at x 127.
        DrawStrip(canvas, {d.Left, d.Top, cr.Left + cr.Width() - m, d.Bottom}, kPickDefault,
                  defaultCaption_.isEmpty() ? DefaultColorCaptionText() : defaultCaption_);
        DrawSwatch(canvas, {cr.Left + cr.Width() - m, d.Top, d.Right, d.Bottom}, defaultColor_, kPickDefault);
    }
    // Cells are drawn only when the layout leaves them a positive row height.
    if (p.RowHeight > 0)
        for (int i = 0; i < kStandardColorCount; ++i)
            DrawCell(canvas, p.Cell(i, cr), PickerColor(i).Color, i, false);
    if (l.ShowSystemColors && p.RowHeight > 0) {
        canvas.Pen = TFcPen{clBtnShadow};
        canvas.MoveTo(cr.Left + 3, p.SeparatorY);
        canvas.LineTo(cr.Width(), p.SeparatorY);
        for (int i = kStandardColorCount; i < kPickerColorCount; ++i)
            DrawCell(canvas, p.Cell(i, cr), PickerColor(i).Color, i, true);
    }
    if (l.ShowCustomColor) {
        const TRect& s = p.CustomStrip;
        DrawStrip(canvas, {s.Left, s.Top, cr.Left + cr.Width() - m, s.Bottom}, kPickCustomButton,
                  customCaption_.isEmpty() ? CustomColorCaptionText() : customCaption_);
        DrawSwatch(canvas, {cr.Left + cr.Width() - m, s.Top, s.Right, s.Bottom}, customColor_, kPickCustomSwatch);
    }
}
}  // namespace tw::controls
