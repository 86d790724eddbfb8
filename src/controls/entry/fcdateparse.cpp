/*
 * Reads typed dates and times by cutting the text into runs of digits and of letters, and handing
 * each digit run to the next field still open in the order the locale's format names them. Letter
 * runs in between are checked for month names (dates) or AM/PM markers (times). Each reader keeps
 * a string of unfilled field letters from which its assign lambda takes one per number.
 * Out-of-range parts are then corrected and the result is encoded, giving 0 when no date or time
 * results.
 */
#include "controls/entry/fcdateparse.h"

#include "platform/datetime/localenumbers.h"

#include <QString>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace tw::controls {

namespace {

using tw::locale::LocaleFormats;

QString Upper(const std::string& s)
{
    return QString::fromStdString(s).toUpper();
}

// The letters of `letters` in the order the format first uses them, each
// once. AM/PM markers and quoted text are no fields and are skipped, so that
// the M of "AMPM" is never taken for the minutes.
QString FormatLetters(const std::string& format, const QString& letters)
{
    // Upper-casing lets the format's letters match the upper-case field letters; a short date
    // format such as "M/d/yyyy" gives "MDY".
    QString f = Upper(format);
    for (const char* marker : {"AM/PM", "A/P", "AMPM"})
        f.remove(QLatin1String(marker));
    QString out;
    QChar quote;
    for (const QChar c : f) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        if (letters.contains(c) && !out.contains(c))
            out += c;
    }
    return out;
}

// 1 digit, -1 letter, 0 anything else.
int CharKind(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return 1;
    return c.isLetter() ? -1 : 0;
}

// Cuts the next run of digits or of letters off the front of `work`.
int NextToken(QString& work, QString& token)
{
    // Example: "12dec2025" yields "12" (kind 1), then "DEC" (-1), then "2025" (1), and after that
    // 0 with both strings emptied.
    qsizetype i = 0;
    while (i < work.size() && CharKind(work[i]) == 0)
        ++i;
    if (i == work.size()) {
        work.clear();
        token.clear();
        return 0;
    }
    const int kind = CharKind(work[i]);
    qsizetype end = i;
    while (end < work.size() && CharKind(work[end]) == kind)
        ++end;
    token = work.mid(i, end - i);
    work = work.mid(end);
    return kind;
}

std::uint16_t Number(const QString& digits)
{
    // Parts are 16-bit, as the calendar fields they fill.
    return static_cast<std::uint16_t>(tw::locale::StrToInt(digits.toStdString()));
}

constexpr std::array<const char*, 12> kUsMonths = {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE",
    "JULY", "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr std::array<const char*, 12> kUsShortMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL",
    "AUG", "SEP", "OCT", "NOV", "DEC"};

int MonthFromName(const QString& name, const LocaleFormats& f)
{
    auto at = [](const std::vector<std::string>& names, int m) {
        return m < static_cast<int>(names.size()) ? Upper(names[static_cast<size_t>(m)]) : QString();
    };
    // The locale's three lists and the English names are tried month by month, so the lowest month
    // with a matching name wins; a list shorter than 12 offers no name for the months beyond it.
    for (int m = 0; m < 12; ++m) {
        if (name == at(f.shortMonthNames, m) || name == at(f.longMonthNames, m) || name == at(f.dayMonthNames, m)
            || name == QLatin1String(kUsMonths[static_cast<size_t>(m)])
            || name == QLatin1String(kUsShortMonths[static_cast<size_t>(m)]))
            return m + 1;
    }
    return -1;
}

int AmPmFromName(const QString& token, const LocaleFormats& f)
{
    if (token == Upper(f.timeAMString) || token == u"AM" || token == u"A")
        return -1;
    if (token == Upper(f.timePMString) || token == u"PM" || token == u"P")
        return 1;
    return 0;
}

}  // namespace

TDateTime StrToDateEx(std::string_view text, const LocaleFormats& f, TDateTime today)
{
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    if (s.isEmpty())
        return 0;
    const QString order = FormatLetters(f.shortDateFormat, QStringLiteral("DMY"));
    QString remaining = order;
    const DateFields now = DecodeDate(today);
    // Fields the text does not give keep today's values, so "Dec 5" takes this year.
    std::uint16_t year = static_cast<std::uint16_t>(now.year);
    std::uint16_t month = static_cast<std::uint16_t>(now.month);
    std::uint16_t day = static_cast<std::uint16_t>(now.day);
    // The number that took the month, while a month name may still follow.
    int monthFromNumber = -1;

    auto assign = [&](std::uint16_t n) {
        if (remaining.isEmpty())
            return;
        QChar field = remaining[0];
        // A number too large for its field is redirected: above 999 it can only be a year and
        // above 12 a day, and the field taken is removed wherever it stands in the order. In
        // month-day-year order, "25/12" sends 25 to the day and leaves "MY", so 12 becomes the
        // month.
        if (n > 999)
            field = u'Y';
        else if (n > 12 && field != u'Y')
            field = u'D';
        if (field == u'Y')
            year = n;
        else if (field == u'M') {
            month = n;
            monthFromNumber = n;
        } else
            day = n;
        remaining.remove(field);
    };

    QString work = s.toUpper();
    const bool hasSeparator = s.contains(QChar::fromLatin1(f.dateSeparator));
    QString token;
    // At most three digit runs are read; each pass first consumes the letter runs ahead of its
    // number, taking month names from them.
    for (int pass = 0; pass < 3; ++pass) {
        int kind = NextToken(work, token);
        while (kind == -1) {
            const int m = MonthFromName(token, f);
            if (m > 0) {
                // "5 Dec" in month-first order: the 5 took the month before
                // the name came; it was the day.
                if (monthFromNumber >= 0 && remaining.contains(u'D')) {
                    day = static_cast<std::uint16_t>(monthFromNumber);
                    remaining.remove(u'D');
                }
                monthFromNumber = -1;
                month = static_cast<std::uint16_t>(m);
                remaining.remove(u'M');
            }
            kind = NextToken(work, token);
        }
        if (kind != 1 || remaining.isEmpty())
            continue;
        const qsizetype len = token.size();
        // Without separators, a run of 3 to 6 digits is split: an odd length gives a one-digit
        // first field, then pairs. In month-day order "1225" gives 12 and 25, and "10525" gives 1,
        // 05 and 25. When only the year is left open, the run is taken whole.
        if (len >= 3 && len <= 6 && !hasSeparator && remaining != u"Y") {
            qsizetype at = 0;
            const qsizetype first = len % 2 == 1 ? 1 : 2;
            assign(Number(token.mid(at, first)));
            for (at = first; at < len; at += 2)
                assign(Number(token.mid(at, 2)));
        } else {
            assign(Number(token));
        }
    }

    if (month > 12) {
        if (day <= 12)
            std::swap(month, day);
        else
            month = 1;
    }
    // Years below 100, typed or split off, go through the locale's two-digit expansion; an
    // impossible date such as 31 February fails to encode and gives 0.
    const int fullYear = year < 100 ? tw::locale::ExpandTwoDigitYear(year) : year;
    TDateTime out = 0;
    if (!TryEncodeDate(fullYear, month, day, out))
        return 0;
    return out;
}

TDateTime StrToTimeEx(std::string_view text, const LocaleFormats& f)
{
    // For "h:mm:ss AMPM" the marker is removed first and the order becomes "HMS".
    const QString order = FormatLetters(f.longTimeFormat, QStringLiteral("HMNSZ"));
    QString remaining = order;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t msec = 0;
    int half = 0;  // -1 AM, +1 PM, 0 not given

    auto assign = [&](std::uint16_t n) {
        if (remaining.isEmpty())
            return;
        const QChar field = remaining[0];
        if (field == u'H')
            hour = n;
        else if (field == u'M' || field == u'N')
            minute = n;
        else if (field == u'S')
            second = n;
        else
            msec = n;
        // Unlike the date reader, fields fill strictly in format order: each number removes only
        // the first letter left.
        remaining.remove(0, 1);
    };

    QString work = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper();
    QString token;
    for (int pass = 0; pass < 4; ++pass) {
        int kind = NextToken(work, token);
        while (kind == -1) {
            // The first recognised marker wins; unknown letters leave half at 0, so a later run
            // can still set it.
            if (half == 0)
                half = AmPmFromName(token, f);
            kind = NextToken(work, token);
        }
        if (kind != 1 || remaining.isEmpty())
            continue;
        // A 3- or 4-digit run is split into hour and minute, the minute taking the last two
        // digits: "930" gives 9 and 30, "1230" gives 12 and 30.
        if (token.size() == 3) {
            assign(Number(token.left(1)));
            assign(Number(token.mid(1)));
        } else if (token.size() == 4) {
            assign(Number(token.left(2)));
            assign(Number(token.mid(2)));
        } else {
            assign(Number(token));
        }
    }

    // With "1230 a", hour 12 in the AM becomes 0, giving 0:30; "9 p" gives 21.
    if (half > 0 && hour < 12)
        hour = static_cast<std::uint16_t>(hour + 12);
    else if (half < 0 && hour == 12)
        hour = 0;
    hour %= 24;
    // Overflowing minutes and seconds drop to 0, and milliseconds lose trailing digits until they
    // fit, so 12345 becomes 123.
    if (minute >= 60)
        minute = 0;
    if (second >= 60)
        second = 0;
    while (msec > 999)
        msec = static_cast<std::uint16_t>(msec / 10);
    try {
        return EncodeTime(hour, minute, second, msec);
    } catch (const std::invalid_argument&) {
        return 0;
    }
}

TDateTime StrToDateEx(std::string_view text)
{
    return StrToDateEx(text, tw::locale::Formats(), Today());
}

TDateTime StrToTimeEx(std::string_view text)
{
    return StrToTimeEx(text, tw::locale::Formats());
}

}  // namespace tw::controls
