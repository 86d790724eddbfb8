#include "reports/bandwriter.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QTextLayout>

namespace tw::reports {

namespace {
constexpr int kIdealDpi = 1200;
}

TextMeasure::TextMeasure(QPaintDevice* device) : device_(device)
{
    if (!device_) {
        ideal_ = QImage(1, 1, QImage::Format_RGB32);
        ideal_.setDotsPerMeterX(qRound(kIdealDpi / 0.0254));
        ideal_.setDotsPerMeterY(qRound(kIdealDpi / 0.0254));
        device_ = &ideal_;
    }
    dpi_ = device_->logicalDpiY();
}

QFont TextMeasure::FontFor(const TextStyle& style, int deviceDpi)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    // Unhinted outlines scale linearly, so a text measures the same at every
    // resolution and a page breaks alike on screen, paper and PDF.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    // Drawn under a painter scaled from design units to device pixels, a
    // font of p * 96 / dpi points comes out at p points on the paper.
    font.setPointSizeF(style.PointSize * kDesignDpi / deviceDpi);
    font.setBold(style.Bold);
    font.setItalic(style.Italic);
    return font;
}

double TextMeasure::Width(const QString& text, const TextStyle& style) const
{
    const QFont font = FontFor(style, dpi_);
    // Metrics of the font at the device's resolution, read in design units.
    const QFontMetricsF metrics(font, device_);
    return metrics.horizontalAdvance(text);
}

double TextMeasure::LineHeight(const TextStyle& style) const
{
    const QFontMetricsF metrics(FontFor(style, dpi_), device_);
    return metrics.height();
}

QString WrappedText(const QString& text)
{
    QString laid = text;
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return laid;
}

double LayOutWrapped(QTextLayout& layout, const QFontMetricsF& metrics, double width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // Lines stand as the painter's word wrap puts them: the font's leading
    // between them, each on a whole unit.
    const double leading = metrics.leading();
    double height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(0.0, width));
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
    }
    layout.endLayout();
    return std::max(0.0, height);
}

double TextMeasure::WrappedHeight(const QString& text, const TextStyle& style, double width) const
{
    if (text.isEmpty())
        return 0;
    const QFont font = FontFor(style, dpi_);
    QTextLayout layout(WrappedText(text), font, device_);
    return std::ceil(LayOutWrapped(layout, QFontMetricsF(font, device_), width));
}

int TextMeasure::WrappedFit(const QString& text, const TextStyle& style, double width, double height) const
{
    if (WrappedHeight(text, style, width) <= height)
        return static_cast<int>(text.size());
    const QFont font = FontFor(style, dpi_);
    QTextLayout layout(WrappedText(text), font, device_);
    LayOutWrapped(layout, QFontMetricsF(font, device_), width);
    int fit = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (std::ceil(line.y() + line.ascent() + line.descent()) > height)
            break;
        fit = line.textStart() + line.textLength();
    }
    return fit;
}

PageItem& Band::Add(PageItem item)
{
    if (item.Kind != ItemKind::Line)
        Height = std::max(Height, item.Rect.bottom());
    Items.push_back(std::move(item));
    return Items.back();
}

PageItem& Band::Label(const TextMeasure& measure, const QString& name, double left, double top, double width,
                      double height, const QString& text, TextStyle style, int align, bool wrap)
{
    if (wrap)
        height = std::max(height, measure.WrappedHeight(text, style, width));
    PageItem item{ItemKind::Text, name, QRectF(left, top, width, height), text, style, align, wrap};
    return Add(std::move(item));
}

PageItem& Band::AutoLabel(const TextMeasure& measure, const QString& name, double left, double top,
                          const QString& text, TextStyle style)
{
    return Label(measure, name, left, top, std::ceil(measure.Width(text, style)), measure.LineHeight(style),
                 text, style);
}

PageItem& Band::Line(const QString& name, double left, double top, double width, double penWidth)
{
    PageItem item{ItemKind::Line, name, QRectF(left, top, width, 0)};
    item.PenWidth = penWidth;
    return Add(std::move(item));
}

PageItem& Band::Rect(const QString& name, double left, double top, double width, double height, QColor fill)
{
    PageItem item{ItemKind::Rect, name, QRectF(left, top, width, height)};
    item.Fill = fill;
    return Add(std::move(item));
}

PageItem& Band::Image(const QString& name, double left, double top, double width, double height, QImage image)
{
    PageItem item{ItemKind::Image, name, QRectF(left, top, width, height)};
    item.Image = std::move(image);
    return Add(std::move(item));
}

PageItem& Band::Drawing(const QString& name, double left, double top, double width, double height,
                        QSize canvas, std::function<void(QPainter&)> draw)
{
    PageItem item{ItemKind::Drawing, name, QRectF(left, top, width, height)};
    item.Canvas = canvas;
    item.Draw = std::move(draw);
    return Add(std::move(item));
}

BandWriter::BandWriter(const PageSetup& setup, const TextMeasure& measure, PageSink& sink)
    : setup_(setup),
      measure_(measure),
      sink_(sink)
{}

void BandWriter::StartPage()
{
    page_ = ReportPage();
    page_.Number = pagesDone_ + 1;
    pageOpen_ = true;
    y_ = setup_.Margin;
    footerHeight_ = PageFooter ? PageFooter(page_.Number).Height : 0;
    bottom_ = setup_.Height() - setup_.Margin - footerHeight_;
    if (PageHeader) {
        const Band header = PageHeader(page_.Number);
        Place(header, y_);
        y_ += header.Height;
    }
    contentTop_ = y_;
}

void BandWriter::EndPage()
{
    if (PageFooter) {
        const Band footer = PageFooter(page_.Number);
        Place(footer, setup_.Height() - setup_.Margin - footer.Height);
    }
    pageOpen_ = false;
    ++pagesDone_;
    sink_.PageDone(page_);
    page_ = ReportPage();
    if (OnEndPage)
        OnEndPage();
}

void BandWriter::Place(const Band& band, double top)
{
    for (PageItem item : band.Items) {
        item.Rect.translate(setup_.Margin, top);
        page_.Items.push_back(std::move(item));
    }
}

namespace {

bool Breakable(const PageItem& item)
{
    return item.Kind == ItemKind::Text && item.Wrap && !item.Text.isEmpty()
        && (item.Align & Qt::AlignVertical_Mask & ~Qt::AlignTop) == 0;
}

// Cuts a band at a height: what lies above the cut stays in head, a wrapped
// text across it keeps there the lines that fit, and the rest goes to rest,
// moved up by the cut. An item that cannot be broken and lies across the
// cut moves the cut up to its top. False when head would be empty.
bool CutBand(const Band& band, double room, const TextMeasure& m, Band& head, Band& rest)
{
    double cut = room;
    for (bool moved = true; moved;) {
        moved = false;
        for (const PageItem& item : band.Items)
            if (item.Kind != ItemKind::Line && !Breakable(item) && item.Rect.top() < cut - 0.01
                && item.Rect.bottom() > cut + 0.01) {
                cut = item.Rect.top();
                moved = true;
            }
    }
    head = Band();
    rest = Band();
    for (const PageItem& item : band.Items) {
        const bool above =
            item.Kind == ItemKind::Line ? item.Rect.top() <= cut + 0.01 : item.Rect.bottom() <= cut + 0.01;
        if (above) {
            head.Items.push_back(item);
            continue;
        }
        PageItem below = item;
        below.Rect.translate(0, -cut);
        if (item.Rect.top() < cut - 0.01 && Breakable(item)) {
            const int fit = m.WrappedFit(item.Text, item.Style, item.Rect.width(), cut - item.Rect.top());
            if (fit > 0) {
                PageItem upper = item;
                upper.Text = item.Text.left(fit);
                while (!upper.Text.isEmpty() && upper.Text.back().isSpace())
                    upper.Text.chop(1);
                upper.Rect.setBottom(cut);
                head.Items.push_back(upper);
                below.Text = item.Text.mid(fit);
                while (below.Text.startsWith(QLatin1Char('\n')) || below.Text.startsWith(QLatin1Char('\r')))
                    below.Text.remove(0, 1);
            }
            below.Rect = QRectF(item.Rect.left(), 0, item.Rect.width(),
                                m.WrappedHeight(below.Text, below.Style, item.Rect.width()));
        }
        rest.Items.push_back(below);
    }
    if (head.Items.empty() || cut <= 0.01)
        return false;
    head.Height = cut;
    rest.Height = band.Height - cut;
    for (const PageItem& item : rest.Items)
        rest.Height = std::max(rest.Height, item.Rect.bottom());
    return true;
}

}  // namespace

void BandWriter::Print(const Band& band)
{
    if (band.KeepWithNext) {
        held_.push_back(band);
        return;
    }
    PlaceHeld(band.Height);
    Put(band);
}

void BandWriter::PlaceHeld(double following)
{
    if (held_.empty())
        return;
    if (!pageOpen_)
        StartPage();
    double height = following;
    for (const Band& band : held_)
        height += band.Height;
    // Headings and the band they lead go to the next page together when a
    // page has room for them; more than a page of them go on as they come.
    if (y_ + height > bottom_ + 0.01 && y_ > contentTop_ + 0.01 && height <= bottom_ - contentTop_ + 0.01) {
        EndPage();
        StartPage();
    }
    std::vector<Band> held;
    held.swap(held_);
    for (const Band& band : held)
        Put(band);
}

void BandWriter::Put(const Band& band)
{
    if (!pageOpen_)
        StartPage();
    if (y_ + band.Height <= bottom_ + 0.01) {
        Place(band, y_);
        y_ += band.Height;
        return;
    }
    // A band that does not fit goes to the next page whole when a page has
    // room for it. One taller than that begins here, where the room is, and
    // goes on over the next pages: a page end never runs over the footer
    // and off the paper with the lines below it.
    const bool pageHasContent = y_ > contentTop_ + 0.01;
    if (pageHasContent && band.Height <= bottom_ - contentTop_ + 0.01) {
        EndPage();
        StartPage();
        Place(band, y_);
        y_ += band.Height;
        return;
    }
    Band head, rest;
    if (CutBand(band, bottom_ - y_, measure_, head, rest)) {
        Place(head, y_);
        y_ += head.Height;
        EndPage();
        Put(rest);
        return;
    }
    if (pageHasContent) {
        EndPage();
        Put(band);
        return;
    }
    // Nothing of it fits even an empty page (a picture taller than the
    // page): it is placed whole and the paper's edge cuts it.
    Place(band, y_);
    y_ += band.Height;
}

void BandWriter::Finish()
{
    PlaceHeld(0);
    if (!pageOpen_ && pagesDone_ == 0)
        StartPage();
    if (pageOpen_)
        EndPage();
}

}  // namespace tw::reports
