#pragma once
// The width of the widest of many texts, as QFontMetrics::horizontalAdvance
// gives it, with few of them shaped whole: shaping a text costs far more than
// adding up widths, and the chart's name column asks for the widest of every
// row's name (tens of thousands with every task a row).
//
// Each text's width is first estimated from the widths of its letters and of
// each pair of letters that follow one another (a pair's width carries the
// font's kerning and ligatures); only the texts whose estimate comes near the
// widest one's (one of those with the same estimate), and those with letters
// outside the Latin, Greek and Cyrillic alphabets (whose shaping goes beyond
// pairs), are measured whole.

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <functional>

class QPaintDevice;

namespace tw::chart {

class WidestText {
public:
    WidestText(const QFont& font, QPaintDevice* device);

    // The widest of the count texts text(0) .. text(count - 1); 0 for none.
    // measure gives a text's whole width (horizontalAdvance, or a cache of it).
    int Widest(int count, const std::function<const QString&(int)>& text,
               const std::function<int(const QString&)>& measure);

private:
    // The estimate of one text, or a negative number when the text is always
    // measured whole.
    qreal Estimate(const QString& text);
    qreal Letter(char16_t c);
    qreal Pair(char16_t a, char16_t b);

    QFontMetricsF metrics_;
    QHash<char16_t, qreal> letters_;
    QHash<quint32, qreal> pairs_;
};

}  // namespace tw::chart
