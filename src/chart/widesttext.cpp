#include "chart/widesttext.h"

#include <algorithm>
#include <vector>

namespace tw::chart {

namespace {

// Letters whose shaping the widths of single letters and of pairs tell:
// Latin (with its accented letters written as one), Greek and Cyrillic.
// Combining marks, other scripts and surrogates are shaped whole.
bool Simple(char16_t c)
{
    if (c < 0x20)
        return false;
    if (c < 0x300)
        return true;
    return c >= 0x370 && c < 0x530;
}

}  // namespace

WidestText::WidestText(const QFont& font, QPaintDevice* device) : metrics_(font, device) {}

qreal WidestText::Letter(char16_t c)
{
    auto at = letters_.constFind(c);
    if (at == letters_.constEnd())
        at = letters_.insert(c, metrics_.horizontalAdvance(QChar(c)));
    return *at;
}

qreal WidestText::Pair(char16_t a, char16_t b)
{
    const quint32 key = (quint32{a} << 16) | b;
    auto at = pairs_.constFind(key);
    if (at == pairs_.constEnd()) {
        const QChar both[2] = {QChar(a), QChar(b)};
        at = pairs_.insert(key, metrics_.horizontalAdvance(QString(both, 2)) - Letter(a) - Letter(b));
    }
    return *at;
}

qreal WidestText::Estimate(const QString& text)
{
    qreal width = 0;
    char16_t before = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!Simple(c))
            return -1;
        width += Letter(c);
        if (before != 0)
            width += Pair(before, c);
        before = c;
    }
    return width;
}

int WidestText::Widest(int count, const std::function<const QString&(int)>& text,
                       const std::function<int(const QString&)>& measure)
{
    struct Candidate {
        qreal estimate;
        int index;
    };
    std::vector<Candidate> texts;
    texts.reserve(static_cast<std::size_t>(std::max(count, 0)));
    qreal most = 0;
    for (int i = 0; i < count; ++i) {
        texts.push_back({Estimate(text(i)), i});
        most = std::max(most, texts.back().estimate);
    }
    // Those always measured whole first, then the widest estimates.
    std::sort(texts.begin(), texts.end(), [](const Candidate& a, const Candidate& b) {
        if ((a.estimate < 0) != (b.estimate < 0))
            return a.estimate < 0;
        return a.estimate > b.estimate;
    });
    // A pair's width leaves out what three letters in a row may change (a
    // ligature of three, the rounding of each part): far less than this.
    const qreal margin = 4 + most / 50;
    int widest = 0;
    qreal lastMeasured = -1;
    for (const Candidate& c : texts) {
        if (c.estimate >= 0) {
            if (c.estimate + margin < widest)
                break;  // neither this one nor any after it comes near
            // Texts of the same estimate are made of letters and pairs as
            // wide ("Crew 12 task 340", "Crew 12 task 341"): one of them tells.
            if (c.estimate == lastMeasured)
                continue;
            lastMeasured = c.estimate;
        }
        widest = std::max(widest, measure(text(c.index)));
    }
    return widest;
}

}  // namespace tw::chart
