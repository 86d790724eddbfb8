#include "controls/foundation/fctextmetrics.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <QThread>

#include <cmath>

namespace tw::controls {

QString MapFontFamily(const QString& family)
{
    struct Mapping {
        const char* classic;
        const char* installed;
    };
    static const Mapping table[] = {
        {"MS Sans Serif", "DejaVu Sans"}, {"Microsoft Sans Serif", "DejaVu Sans"},
        {"Tahoma", "DejaVu Sans"},        {"Verdana", "DejaVu Sans"},
        {"Segoe UI", "DejaVu Sans"},      {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
        {"MS Serif", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"},
    };
    for (const Mapping& m : table) {
        if (family.compare(QLatin1String(m.classic), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(m.installed);
    }
    return family;
}

QFont MakeFont(const QString& family, int points, bool bold, bool italic, bool underline, bool strikeOut)
{
    QFont font(MapFontFamily(family));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0))));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QFont DefaultControlFont()
{
    // Every canvas starts with it, so every paint of every control asked
    // for it anew. Never freed: a font outliving the application at exit
    // would be released after the font cache it refers to.
    static const QFont* const font = new QFont(MakeFont(QStringLiteral("MS Sans Serif"), 8));
    return *font;
}

namespace {

// Widths measured before on the GUI thread. Measuring shapes the whole text
// again each time, and a paint measures the same captions over and over: a
// button's caption at every repaint, a label's for each line it lays out.
// A font sized in points is kept with the resolution it is measured at (the
// screen's, or a printer's for a font made for one), which decides its size
// in pixels; the fonts installed do not change while the program runs.
struct MeasuredText {
    QFont font;
    QString text;
    int dpi = 0;
    bool operator==(const MeasuredText& other) const
    {
        return dpi == other.dpi && text == other.text && font == other.font;
    }
};

size_t qHash(const MeasuredText& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.font, key.text, key.dpi);
}

// The resolution the font is made for: the screen's, or a printer's.
int DpiOf(const QFont& font)
{
    return QFontMetrics(font).fontDpi();
}

constexpr qsizetype kMostWidthsKept = 2048;

// The value kept for the key, made and kept first when missing; a store
// grown to its most is emptied before it keeps the next one.
template <typename Key, typename Value, typename Make>
const Value& Kept(QHash<Key, Value>& store, qsizetype most, Key key, const Make& make)
{
    auto found = store.constFind(key);
    if (found == store.constEnd()) {
        if (store.size() >= most)
            store.clear();
        found = store.insert(std::move(key), make());
    }
    return *found;
}

// Kept texts are measured and shaped on the GUI thread only.
bool KeepsTexts()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

// A line of text shaped: its glyphs placed from the line's top left corner.
struct ShapedLine {
    QList<QGlyphRun> runs;
    qreal ascent = 0;
};

struct ShapedText {
    MeasuredText text;
    Qt::LayoutDirection direction;
    bool operator==(const ShapedText& other) const { return direction == other.direction && text == other.text; }
};

size_t qHash(const ShapedText& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.text, key.direction);
}

constexpr qsizetype kMostLinesKept = 1024;

ShapedLine ShapeLine(const QFont& font, const QString& text, Qt::LayoutDirection direction)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    return {line.glyphRuns(), line.ascent()};
}

}  // namespace

int TFcFontMeasure::TextWidth(const QFont& font, const QString& text) const
{
    if (!KeepsTexts())
        return QFontMetrics(font).horizontalAdvance(text);
    // Never freed: its fonts would be released after the font cache at exit.
    static auto& widths = *new QHash<MeasuredText, int>;
    return Kept(widths, kMostWidthsKept, MeasuredText{font, text, DpiOf(font)},
                [&] { return QFontMetrics(font).horizontalAdvance(text); });
}
int TFcFontMeasure::TextHeight(const QFont& font) const
{
    return QFontMetrics(font).height();
}
int TFcFontMeasure::Ascent(const QFont& font) const
{
    return QFontMetrics(font).ascent();
}
bool TFcFontMeasure::IsFixedPitch(const QFont& font) const
{
    return QFontInfo(font).fixedPitch();
}

namespace {
const TFcTextMeasure* gMeasure = nullptr;
}

const TFcTextMeasure& TextMeasure()
{
    static const TFcFontMeasure fonts;
    return gMeasure ? *gMeasure : fonts;
}

void SetTextMeasure(const TFcTextMeasure* measure)
{
    gMeasure = measure;
}

int GetMinFontHeight(const QFont& font)
{
    return TextMeasure().TextHeight(font) + 2;
}

int GetAvgCharWidth(const QFont& font)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return static_cast<int>(std::nearbyint(TextMeasure().TextWidth(font, letters) / 52.0));
}

void DrawTextLine(QPainter& p, const QPointF& baseline, const QFont& font, const QString& text)
{
    // Lines under, over or through the text are drawn to another length from
    // glyphs than from text: those fonts draw their text straight.
    // Text turned or scaled by the painter is drawn straight too, and text on
    // a device of another resolution than the font's (a printer's), for which
    // drawText makes the font anew.
    const int dpi = DpiOf(font);
    if (!KeepsTexts() || font.underline() || font.strikeOut() || font.overline() || text.isEmpty()
        || p.worldTransform().type() > QTransform::TxTranslate || p.device()->logicalDpiX() != dpi
        || p.device()->logicalDpiY() != dpi) {
        p.setFont(font);
        p.drawText(baseline, text);
        return;
    }
    if (p.pen().style() == Qt::NoPen)
        return;
    // Never freed, as the widths above.
    static auto& lines = *new QHash<ShapedText, ShapedLine>;
    const Qt::LayoutDirection direction = p.layoutDirection();
    const ShapedLine& shaped = Kept(lines, kMostLinesKept, ShapedText{{font, text, dpi}, direction},
                                    [&] { return ShapeLine(font, text, direction); });
    const QPointF topLeft(baseline.x(), baseline.y() - shaped.ascent);
    for (const QGlyphRun& run : shaped.runs)
        p.drawGlyphRun(topLeft, run);
}

bool IsTrueTypeFont(const QFont&)
{
    return true;
}

TRotatedFont RotateFont(const QFont& font, int angle)
{
    return {font, angle};
}

}  // namespace tw::controls
