/*
 * Derives the date, time and number conventions from a Qt locale, then formats and reads dates and
 * times with them. Build turns Qt's patterns and names into a LocaleFormats record; Formats()
 * builds that record from the system locale on first use, and PinLocale replaces it. Every
 * function below reads the record through Formats(). WalkPattern reads a pattern one specifier at
 * a time. Append, which writes a date as text, and AppendQt, which restates a pattern in Qt's
 * notation, both work from its output, so they agree on how a pattern reads. TryStrToDate orders
 * typed numbers by the short date format and recognises names through ReadDateWord, ReadTime reads
 * times, and TryStrToDateTime joins the two.
 */
#include "platform/datetime/localetexts.h"

#include <QDate>
#include <QRegularExpression>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <mutex>

namespace tw::locale {

namespace {

std::string ToStd(const QString& s)
{
    // UTF-8, as every name and pattern in LocaleFormats is held.
    return s.toStdString();
}

// Qt's format patterns use M for months, m for minutes, AP for the marker and
// t for the time zone; ours use m/n and AMPM, and carry no time zone.
std::string PatternFromQt(const QString& qt, bool fourDigitYear)
{
    // Works run by run, a run being repeated copies of one letter: with fourDigitYear set,
    // "M/d/yy" becomes "m/d/yyyy", and "h:mm AP" becomes "h:nn AMPM".
    std::string out;
    const std::string s = ToStd(qt);
    bool hasFullYear = false;
    for (size_t i = 0; i < s.size();) {
        const char c = s[i];
        size_t run = 1;
        while (i + run < s.size() && s[i + run] == c)
            ++run;
        switch (c) {
        case 'd': out.append(run, 'd'); break;
        case 'M': out.append(run, 'm'); break;
        case 'y':
            if (run >= 4)
                hasFullYear = true;
            // Date patterns get four-digit years even where the locale writes two; time patterns
            // keep two unless Qt asks for four or more.
            out.append(run >= 4 || fourDigitYear ? 4 : 2, 'y');
            break;
        case 'h':
        // Qt's 24-hour H also becomes h; the program's h is twelve-hour only when the pattern also
        // holds an AM/PM marker.
        case 'H': out.append(std::min<size_t>(run, 2), 'h'); break;
        case 'm': out.append(std::min<size_t>(run, 2), 'n'); break;
        case 's': out.append(std::min<size_t>(run, 2), 's'); break;
        case 'z': out.append(run >= 3 ? 3 : 1, 'z'); break;
        case 'A':
        case 'a':
            out += "AMPM";
            // Qt's marker is written "AP" or "ap", so its second letter is consumed with the
            // first.
            if (i + run < s.size() && (s[i + run] == 'P' || s[i + run] == 'p'))
                ++run;
            break;
        case 't':
            // Time zone: dropped together with the blank before it.
            while (!out.empty() && out.back() == ' ')
                out.pop_back();
            break;
        // A Qt single-quoted literal becomes a double-quoted one; an unterminated quote takes the
        // rest of the pattern and ends the loop.
        case '\'': {
            size_t end = s.find('\'', i + 1);
            if (end == std::string::npos)
                end = s.size();
            out += '"';
            out += s.substr(i + 1, end - i - 1);
            out += '"';
            run = end - i + 1;
            break;
        }
        default: out.append(run, c); break;
        }
        i += run;
    }
    (void)hasFullYear;
    // Removes trailing blanks, such as one left before a dropped time zone.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

char FirstSeparator(const std::string& pattern, char fallback)
{
    // Returns the first character that is not a letter, a double quote or a blank: "dd.mm.yyyy"
    // gives '.', and a pattern of letters alone gives the fallback.
    for (char c : pattern) {
        if (!std::isalpha(static_cast<unsigned char>(c)) && c != '"' && c != ' ')
            return c;
    }
    return fallback;
}

// A one-character separator; the no-break and narrow spaces some locales
// group digits with read as a plain blank.
char SingleChar(const QString& text, char fallback)
{
    // Text of several characters reads as one blank, and empty text as the fallback; a single
    // non-ASCII character that is not a space also gives the fallback, so every separator fits one
    // byte.
    if (text.size() != 1)
        return text.isEmpty() ? fallback : ' ';
    const QChar c = text.front();
    if (c.isSpace())
        return ' ';
    return c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : fallback;
}

std::unique_ptr<LocaleFormats> Build(const QLocale& loc)
{
    auto f = std::make_unique<LocaleFormats>();
    f->name = ToStd(loc.name());
    f->shortDateFormat = PatternFromQt(loc.dateFormat(QLocale::ShortFormat), true);
    f->longDateFormat = PatternFromQt(loc.dateFormat(QLocale::LongFormat), true);
    f->shortTimeFormat = PatternFromQt(loc.timeFormat(QLocale::ShortFormat), false);
    f->longTimeFormat = PatternFromQt(loc.timeFormat(QLocale::LongFormat), false);
    f->timeAMString = ToStd(loc.amText());
    f->timePMString = ToStd(loc.pmText());
    // Taken from the translated patterns: the date separator from the short date format, the time
    // separator from the long time format.
    f->dateSeparator = FirstSeparator(f->shortDateFormat, '/');
    f->timeSeparator = FirstSeparator(f->longTimeFormat, ':');
    for (int m = 1; m <= 12; ++m) {
        f->shortMonthNames.push_back(ToStd(loc.monthName(m, QLocale::ShortFormat)));
        f->longMonthNames.push_back(ToStd(loc.monthName(m, QLocale::LongFormat)));
    }
    // Qt numbers weekdays from Monday = 1; ours start on Sunday.
    for (int d : {7, 1, 2, 3, 4, 5, 6}) {
        f->shortDayNames.push_back(ToStd(loc.dayName(d, QLocale::ShortFormat)));
        f->longDayNames.push_back(ToStd(loc.dayName(d, QLocale::LongFormat)));
    }
    // Qt counts Monday 1 to Sunday 7, so this is 0 for Monday and 6 for Sunday.
    f->firstWeekday = static_cast<int>(loc.firstDayOfWeek()) - 1;
    f->decimalSeparator = SingleChar(loc.decimalPoint(), '.');
    f->thousandSeparator = SingleChar(loc.groupSeparator(), ',');
    // The month as the locale writes it after a day number: the first of each month is formatted
    // as "dd MMMM", and mid(3) drops the two-digit day and the blank.
    for (int m = 1; m <= 12; ++m)
        f->dayMonthNames.push_back(ToStd(loc.toString(QDate(2000, m, 1), QStringLiteral("dd MMMM")).mid(3)));
    static constexpr QLocale::Territory kLetterCountries[] = {
        QLocale::UnitedStates, QLocale::Canada,    QLocale::PuertoRico, QLocale::Mexico,   QLocale::Belize,
        QLocale::Guatemala,    QLocale::ElSalvador, QLocale::Nicaragua, QLocale::CostaRica, QLocale::Panama,
        QLocale::Colombia,     QLocale::Venezuela, QLocale::Chile,      QLocale::Philippines};
    // True only for the listed territories.
    f->letterPaper = std::find(std::begin(kLetterCountries), std::end(kLetterCountries), loc.territory())
        != std::end(kLetterCountries);
    return f;
}

// Guards gFormats, which Formats builds on first use and PinLocale replaces.
std::mutex gMutex;
std::unique_ptr<LocaleFormats> gFormats;

std::string Pad(int value, int width)
{
    char buf[16];
    // Zero-pads to width, so Pad(7, 2) is "07"; a wider value keeps all its digits.
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

bool StartsWithNoCase(std::string_view s, size_t pos, std::string_view what)
{
    // `what` must already be lower case, since only s is folded; false when `what` would run past
    // the end of s.
    if (pos + what.size() > s.size())
        return false;
    for (size_t i = 0; i < what.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[pos + i])) != what[i])
            return false;
    }
    return true;
}

bool HasAmPm(std::string_view pattern)
{
    // A marker anywhere outside quotes makes the pattern's hours twelve-hour; an unterminated
    // quote ends the search with false.
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '"' || c == '\'') {
            const size_t end = pattern.find(c, i + 1);
            if (end == std::string_view::npos)
                return false;
            i = end;
            continue;
        }
        if (StartsWithNoCase(pattern, i, "am/pm") || StartsWithNoCase(pattern, i, "a/p")
            || StartsWithNoCase(pattern, i, "ampm"))
            return true;
    }
    return false;
}

// One specifier of a pattern, as the formatter and the Qt translation read it.
struct Spec {
    char kind;              // the specifier's letter in lower case; 'n' also for m after an hour,
                            // 'a' for an AM/PM marker, '"' for literal text, '/' and ':'
    size_t run;             // how often the letter repeats
    bool upper;             // the marker's first letter is upper case
    std::string_view text;  // the literal text, or the marker's form ("am/pm", "a/p", "ampm")
};

// Walks a pattern specifier by specifier; both outputs read it the same way.
template <typename Take>
void WalkPattern(std::string_view p, Take&& take)
{
    // Whether the last letter seen was an hour, so that "h:mm" reads mm as minutes while "mm/dd"
    // reads it as a month.
    bool afterHour = false;
    for (size_t i = 0; i < p.size();) {
        const char raw = p[i];
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(raw)));
        size_t run = 1;
        // Runs are counted case-insensitively, so "Mm" is one two-letter run.
        while (i + run < p.size() && std::tolower(static_cast<unsigned char>(p[i + run])) == c)
            ++run;
        Spec spec{c, run, std::isupper(static_cast<unsigned char>(raw)) != 0, {}};
        switch (c) {
        case 'c':
        case '/':
        // These specifiers stand alone, each repetition read as its own specifier.
        case ':': spec.run = run = 1; break;
        case 'm':
            if (afterHour) {
                spec.kind = 'n';
                // Minutes take one or two letters; a third m starts a new run, read as a month
                // since afterHour is cleared by then.
                spec.run = run = std::min<size_t>(run, 2);
            }
            break;
        case 'd':
        case 'n':
        case 's':
        case 'z':
        case 'y':
        case 'h':
        case 't': break;
        case 'a': {
            bool marker = false;
            // The three forms are matched in any case; an 'a' that starts none of them is the
            // literal letter.
            for (std::string_view form : {"am/pm", "a/p", "ampm"}) {
                if (StartsWithNoCase(p, i, form)) {
                    spec.text = form;
                    run = form.size();
                    marker = true;
                    break;
                }
            }
            if (!marker) {
                spec = {'"', 1, false, p.substr(i, 1)};
                run = 1;
            }
            break;
        }
        case '"':
        case '\'': {
            size_t end = p.find(raw, i + 1);
            if (end == std::string_view::npos)
                end = p.size();
            // Either quote starts a literal that ends at the same quote or at the end of the
            // pattern.
            spec = {'"', 1, false, p.substr(i + 1, end - i - 1)};
            run = end - i + 1;
            break;
        }
        default:
            // Any other character, a digit included, is a one-character literal.
            spec = {'"', 1, false, p.substr(i, 1)};
            run = 1;
            break;
        }
        take(spec);
        // Blanks and punctuation between "h" and "m" keep m as minutes.
        if (c == 'h')
            afterHour = true;
        else if (std::isalpha(static_cast<unsigned char>(c)))
            afterHour = false;
        i += run;
    }
}

void Append(std::string& out, std::string_view p, TDateTime value, const LocaleFormats& f, int depth)
{
    // Expands a locale pattern in place of a specifier; depth stops after three levels, so a
    // locale pattern that names itself through "c", "ddddd" or "t" cannot recurse without end.
    auto nested = [&](const std::string& pattern) {
        if (depth < 3)
            Append(out, pattern, value, f, depth + 1);
    };
    const DateFields date = DecodeDate(value);
    const TimeFields time = DecodeTime(value);
    // Decided per pattern, so a nested time format settles its own twelve-hour clock.
    const bool twelveHour = HasAmPm(p);
    WalkPattern(p, [&](const Spec& s) {
        const size_t run = s.run;
        switch (s.kind) {
        case 'c':
            nested(f.shortDateFormat);
            // The time is left out at exactly midnight, so a whole number of days gives the date
            // alone.
            if (TimePart(value) != 0) {
                out += ' ';
                nested(f.longTimeFormat);
            }
            break;
        case 'd':
            // One d is the day unpadded and two padded; three and four are the short and long
            // weekday names, indexed from DayOfWeek's Sunday 1 as Build stores them; five is the
            // short date format and six or more the long one.
            if (run == 1)
                out += std::to_string(date.day);
            else if (run == 2)
                out += Pad(date.day, 2);
            else if (run == 3)
                out += f.shortDayNames[DayOfWeek(value) - 1];
            else if (run == 4)
                out += f.longDayNames[DayOfWeek(value) - 1];
            else
                nested(run == 5 ? f.shortDateFormat : f.longDateFormat);
            break;
        case 'm':
            // Four or more m give the long month name.
            if (run == 1)
                out += std::to_string(date.month);
            else if (run == 2)
                out += Pad(date.month, 2);
            else if (run == 3)
                out += f.shortMonthNames[date.month - 1];
            else
                out += f.longMonthNames[date.month - 1];
            break;
        case 'n': out += run == 1 ? std::to_string(time.minute) : Pad(time.minute, 2); break;
        case 's': out += run == 1 ? std::to_string(time.second) : Pad(time.second, 2); break;
        case 'z': out += run < 3 ? std::to_string(time.msec) : Pad(time.msec, 3); break;
        // Two or fewer y give the year modulo 100, e.g. 26 for 2026; more give four digits.
        case 'y': out += run <= 2 ? Pad(date.year % 100, 2) : Pad(date.year, 4); break;
        case 'h': {
            int h = time.hour;
            if (twelveHour) {
                // Twelve-hour hours run 12, 1..11: 0:30 shows 12, and 13:00 shows 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += run == 1 ? std::to_string(h) : Pad(h, 2);
            break;
        }
        case 't': nested(run == 1 ? f.shortTimeFormat : f.longTimeFormat); break;
        case 'a': {
            const bool am = time.hour < 12;
            // The upper flag follows the marker's first letter only, so "Am/pm" writes "AM".
            if (s.text == "ampm")
                out += am ? f.timeAMString : f.timePMString;
            else if (s.text == "a/p")
                out += am ? (s.upper ? "A" : "a") : (s.upper ? "P" : "p");
            else
                out += am ? (s.upper ? "AM" : "am") : (s.upper ? "PM" : "pm");
            break;
        }
        case '/': out += f.dateSeparator; break;
        case ':': out += f.timeSeparator; break;
        default: out.append(s.text); break;
        }
    });
}

// Text Qt shows as it stands: quoted when it holds a letter or a quote.
void AppendQtLiteral(std::string& out, std::string_view text)
{
    // Qt reads letters as format characters, so text holding a letter or a quote is quoted, and an
    // inner quote is doubled.
    bool plain = true;
    for (char c : text)
        plain = plain && !std::isalpha(static_cast<unsigned char>(c)) && c != '\'';
    if (plain) {
        out.append(text);
        return;
    }
    out += '\'';
    for (char c : text)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    out += '\'';
}

void AppendQt(std::string& out, std::string_view p, const LocaleFormats& f, int depth)
{
    // Unlike Append, 'c' always adds the long time here, since no value is known.
    auto nested = [&](const std::string& pattern) {
        if (depth < 3)
            AppendQt(out, pattern, f, depth + 1);
    };
    WalkPattern(p, [&](const Spec& s) {
        const size_t run = s.run;
        switch (s.kind) {
        case 'c':
            nested(f.shortDateFormat);
            out += ' ';
            nested(f.longTimeFormat);
            break;
        case 'd':
            if (run <= 4)
                out.append(run, 'd');
            else
                nested(run == 5 ? f.shortDateFormat : f.longDateFormat);
            break;
        // Qt's month specifier stops at four letters.
        case 'm': out.append(std::min<size_t>(run, 4), 'M'); break;
        case 'n': out.append(std::min<size_t>(run, 2), 'm'); break;
        case 's': out.append(std::min<size_t>(run, 2), 's'); break;
        case 'z': out += run < 3 ? "z" : "zzz"; break;
        case 'y': out += run <= 2 ? "yy" : "yyyy"; break;
        case 'h': out.append(std::min<size_t>(run, 2), 'h'); break;
        case 't': nested(run == 1 ? f.shortTimeFormat : f.longTimeFormat); break;
        // Qt's AP writes upper-case markers and ap lower-case ones; the locale's own "ampm" form
        // maps to upper case.
        case 'a': out += s.upper || s.text == "ampm" ? "AP" : "ap"; break;
        // The separators go through the literal rule, so a letter used as a separator is quoted.
        case '/': AppendQtLiteral(out, std::string(1, f.dateSeparator)); break;
        case ':': AppendQtLiteral(out, std::string(1, f.timeSeparator)); break;
        default: AppendQtLiteral(out, s.text); break;
        }
    });
}

}  // namespace

std::string QtPattern(std::string_view pattern)
{
    std::string out;
    // Restates a pattern in Qt's notation: with '/' and ':' as separators, "dd/mm/yyyy hh:nn"
    // becomes "dd/MM/yyyy hh:mm".
    AppendQt(out, pattern, Formats(), 0);
    return out;
}

std::string QtShortDatePattern()
{
    return QtPattern(Formats().shortDateFormat);
}

const LocaleFormats& Formats()
{
    std::lock_guard<std::mutex> lock(gMutex);
    // Built from the system locale on first use.
    if (!gFormats)
        gFormats = Build(QLocale::system());
    return *gFormats;
}

void PinLocale(std::string_view name)
{
    std::lock_guard<std::mutex> lock(gMutex);
    // An empty name returns to the system locale; any other name is handed to QLocale as it
    // stands.
    if (name.empty())
        gFormats = Build(QLocale::system());
    else
        gFormats = Build(QLocale(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
}

std::string FormatDateTime(std::string_view pattern, TDateTime value)
{
    std::string out;
    Append(out, pattern, value, Formats(), 0);
    return out;
}

std::string DateToStr(TDateTime value)
{
    return FormatDateTime(Formats().shortDateFormat, value);
}

std::string TimeToStr(TDateTime value)
{
    return FormatDateTime(Formats().longTimeFormat, value);
}

std::string DateTimeToStr(TDateTime value)
{
    // 'c' is the short date followed by the long time, unless the time is midnight.
    return FormatDateTime("c", value);
}

int ExpandTwoDigitYear(int year)
{
    // Only 0..99 are expanded: 0..49 into 2000..2049 and 50..99 into 1900..1999; other values,
    // negative ones included, are returned unchanged.
    if (year < 0 || year > 99)
        return year;
    return year + (year < 50 ? 2000 : 1900);
}

namespace {

// A name as it is compared: in one case, without the point some locales
// abbreviate with ("Sept.", "Mo."), since the point is a separator when read.
QString NameKey(std::string_view name)
{
    // Case folding also covers letters beyond ASCII.
    QString key = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toCaseFolded();
    while (!key.isEmpty() && (key.back() == u'.' || key.back().isSpace()))
        key.chop(1);
    return key;
}

// What a word of a typed date can be: a month by its name (1..12), a weekday
// by its name (1 = Sunday ... 7, as DayOfWeek counts), or literal text the
// locale writes around its dates.
struct DateWord {
    int month = 0;
    int weekday = 0;
    bool known = false;
};

DateWord ReadDateWord(const QString& word, const LocaleFormats& f)
{
    // The word holds only letters and marks, so case folding alone makes it comparable to a
    // NameKey.
    const QString key = word.toCaseFolded();
    DateWord read;
    // Month names are tried before weekday names and literal words, and the first match wins.
    for (int m = 0; m < 12; ++m) {
        for (const std::vector<std::string>* names :
             {&f.shortMonthNames, &f.longMonthNames, &f.dayMonthNames}) {
            if (m < static_cast<int>(names->size()) && NameKey((*names)[m]) == key) {
                read.month = m + 1;
                read.known = true;
                return read;
            }
        }
    }
    for (int d = 0; d < 7; ++d) {
        for (const std::vector<std::string>* names : {&f.shortDayNames, &f.longDayNames}) {
            if (d < static_cast<int>(names->size()) && NameKey((*names)[d]) == key) {
                read.weekday = d + 1;
                read.known = true;
                return read;
            }
        }
    }
    // Words the date formats hold as literal text.
    for (const std::string* pattern : {&f.shortDateFormat, &f.longDateFormat}) {
        // Literal text of the date formats is split into words at non-word characters; a typed
        // word equal to one of them is accepted and carries no month or weekday.
        WalkPattern(*pattern, [&](const Spec& spec) {
            if (spec.kind != '"' || read.known)
                return;
            const QString literal =
                QString::fromUtf8(spec.text.data(), static_cast<qsizetype>(spec.text.size()));
            for (const QString& part : literal.split(QRegularExpression(QStringLiteral("[^\\w]+")),
                                                     Qt::SkipEmptyParts))
                read.known = read.known || part.toCaseFolded() == key;
        });
    }
    return read;
}

bool IsDateLetter(QChar c)
{
    // Combining marks stay part of the word, so a name typed in decomposed form is not split.
    return c.isLetter() || c.isMark();
}

}  // namespace

bool TryStrToDate(std::string_view text, TDateTime& out)
{
    const LocaleFormats& formats = Formats();
    // Order of day, month and year as the short date format writes them.
    std::string order;
    // Each of d, m and y counts at its first appearance, so "dd.mm.yyyy" gives dmy.
    for (char ch : formats.shortDateFormat) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if ((c == 'd' || c == 'm' || c == 'y') && order.find(c) == std::string::npos)
            order += c;
    }
    // A format lacking one of the three falls back to month, day, year.
    if (order.size() != 3)
        order = "mdy";

    // Numbers; and the words a date is written with in the locale: the
    // month's and the weekday's names, in whatever case they are typed.
    std::vector<int> numbers;
    std::vector<int> digits;
    int namedMonth = 0;
    int namedWeekday = 0;
    const QString typed = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (qsizetype i = 0; i < typed.size();) {
        const QChar c = typed[i];
        if (c >= u'0' && c <= u'9') {
            int v = 0;
            int n = 0;
            while (i < typed.size() && typed[i] >= u'0' && typed[i] <= u'9') {
                // Only the first nine digits enter the value, which keeps it within an int; n
                // still counts every digit, so a long number is never taken for a two-digit year.
                if (n < 9)
                    v = v * 10 + (typed[i].unicode() - '0');
                ++n;
                ++i;
            }
            numbers.push_back(v);
            digits.push_back(n);
        } else if (IsDateLetter(c)) {
            qsizetype end = i;
            while (end < typed.size() && IsDateLetter(typed[end]))
                ++end;
            const DateWord word = ReadDateWord(typed.mid(i, end - i), formats);
            // An unknown word, a second month name or a second weekday name rejects the text.
            if (!word.known || (word.month && namedMonth) || (word.weekday && namedWeekday))
                return false;
            namedMonth = word.month ? word.month : namedMonth;
            namedWeekday = word.weekday ? word.weekday : namedWeekday;
            i = end;
        } else if (c.isSpace()
                   || (c.unicode() < 0x80 && std::ispunct(static_cast<unsigned char>(c.unicode())))) {
            // Blanks and ASCII punctuation only separate the parts; any other character rejects
            // the text.
            ++i;
        } else {
            return false;
        }
    }
    int day = 0;
    int month = 0;
    // The year defaults to this year and counts as four digits, so it is not expanded.
    int year = DecodeDate(Today()).year;
    int yearDigits = 4;
    if (namedMonth) {
        // The month by its name: the numbers are the day and the year, in the
        // format's order; the day alone is in this year.
        month = namedMonth;
        std::string dy = order;
        // With the month named, the remaining order says which number is the day: order "dmy"
        // reads "8 Dec 26" as day 8, year 26.
        dy.erase(dy.find('m'), 1);
        if (numbers.size() == 1) {
            day = numbers[0];
        } else if (numbers.size() == 2) {
            for (size_t k = 0; k < 2; ++k) {
                if (dy[k] == 'd') {
                    day = numbers[k];
                } else {
                    year = numbers[k];
                    yearDigits = digits[k];
                }
            }
        } else {
            return false;
        }
    } else if (numbers.size() == 3) {
        for (size_t k = 0; k < 3; ++k) {
            if (order[k] == 'd')
                day = numbers[k];
            else if (order[k] == 'm')
                month = numbers[k];
            else {
                year = numbers[k];
                yearDigits = digits[k];
            }
        }
    } else if (numbers.size() == 2) {
        // Day and month in the format's order, this year.
        const std::string dm = order.substr(0, order.find('y')) + order.substr(order.find('y') + 1);
        // Removing y from the order leaves day and month in format order, so "mdy" reads "12/8" as
        // 8 December of this year.
        for (size_t k = 0; k < 2; ++k) {
            if (dm[k] == 'd')
                day = numbers[k];
            else
                month = numbers[k];
        }
    } else {
        // A single number without a month name, or more than three numbers, is not a date.
        return false;
    }
    // Typed years of one or two digits are expanded: 26 gives 2026, 75 gives 1975 and 5 gives
    // 2005.
    if (yearDigits <= 2)
        year = ExpandTwoDigitYear(year);
    TDateTime date = 0;
    // TryEncodeDate rejects impossible dates, such as 31 April, and years outside 1..9999.
    if (!TryEncodeDate(year, month, day, date))
        return false;
    // A weekday that is not the date's says the date is not the one meant.
    if (namedWeekday && DayOfWeek(date) != namedWeekday)
        return false;
    out = date;
    return true;
}

namespace {

bool SameLetters(std::string_view a, std::string_view b)
{
    // Case-insensitive for ASCII letters only.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// "10:15", "10:15:30", "2:30 PM" (the marker as the locale writes it).
bool ReadTime(std::string_view text, double& out)
{
    // Hours, minutes and optional seconds; seconds left unread stay 0.
    int parts[3] = {0, 0, 0};
    int count = 0;
    size_t i = 0;
    while (count < 3 && i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        int v = 0;
        int n = 0;
        // Each part takes at most three digits; a fourth digit ends the number and, not being a
        // separator, ends the reading too.
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && n < 3) {
            v = v * 10 + (text[i] - '0');
            ++n;
            ++i;
        }
        parts[count++] = v;
        // Either a colon or the locale's time separator links two parts.
        if (i < text.size() && (text[i] == ':' || text[i] == Formats().timeSeparator))
            ++i;
        else
            break;
    }
    // Hours alone are not a time.
    if (count < 2)
        return false;
    while (i < text.size() && text[i] == ' ')
        ++i;
    // Everything after the blanks must be the marker, so any other trailing text fails below.
    std::string_view marker = text.substr(i);
    int hour = parts[0];
    if (!marker.empty()) {
        const bool am = SameLetters(marker, Formats().timeAMString) || SameLetters(marker, "AM");
        const bool pm = SameLetters(marker, Formats().timePMString) || SameLetters(marker, "PM");
        // With a marker the hour must be 1..12; 12 AM becomes 0 and 12 PM stays 12, so "2:30 PM"
        // gives 14.
        if ((!am && !pm) || hour < 1 || hour > 12)
            return false;
        hour = hour % 12 + (pm ? 12 : 0);
    }
    if (hour > 23 || parts[1] > 59 || parts[2] > 59)
        return false;
    // A fraction of a day: 10:15 is 36900 / 86400 = 0.4270833.
    out = (hour * 3600.0 + parts[1] * 60.0 + parts[2]) / kSecondsPerDay;
    return true;
}

}  // namespace

bool TryStrToTime(std::string_view text, TDateTime& out)
{
    // Only blanks are trimmed, not tabs.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    double time = 0;
    if (!ReadTime(text, time))
        return false;
    out = time;
    return true;
}

bool TryStrToDateTime(std::string_view text, TDateTime& out)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // A date written with blanks ("8 Dec 2026 10:15") ends at the blank
    // after which a time follows; the first such blank is taken, as a date
    // of numbers alone holds none.
    for (size_t blank = text.find(' '); blank != std::string_view::npos; blank = text.find(' ', blank + 1)) {
        TDateTime date = 0;
        double time = 0;
        // The time is tried first. For "8 Dec 2026 10:15" the blanks after "8" and "Dec" fail it
        // (no minutes follow), and the blank after "2026" yields both the date and the time.
        if (ReadTime(text.substr(blank + 1), time) && TryStrToDate(text.substr(0, blank), date)) {
            out = date + time;
            return true;
        }
    }
    TDateTime date = 0;
    // With no time, the whole text is read as a date at 0:00.
    if (!TryStrToDate(text, date))
        return false;
    out = date;
    return true;
}

}  // namespace tw::locale
