/*
 * Translates the library's edit-mask notation into a Qt input mask, refusing the two features Qt
 * cannot express by throwing EFcMaskError. The mask is first split into its ';' fields, keeping
 * escaped characters paired with their backslash. The first field is then translated character by
 * character. The third field, if present, supplies Qt's blank character.
 */
#include "controls/entry/fceditmask.h"

#include <QStringList>

namespace tw::controls {

namespace {

// Characters Qt reads as mask characters: as literals they need a backslash.
bool QtSpecial(QChar c)
{
    // Any character listed here, when it has to appear as a literal, gets a backslash in front so
    // that Qt does not read it as a mask character.
    return QStringLiteral("AaNnXx90Dd#HhBb><!\\").contains(c);
}

void Literal(QString& out, QChar c)
{
    if (QtSpecial(c))
        out += u'\\';
    out += c;
}

}  // namespace

// For example "000-0000;1;_" splits into "000-0000", "1" and "_". The '0's become Qt's required
// digit '9', and '-' stays a bare literal, giving "999-9999;_".
QString TranslateEditMask(const QString& mask, QChar dateSeparator, QChar timeSeparator)
{
    if (mask.isEmpty())
        return {};
    // The fields after the characters; a ';' after a backslash is a literal.
    QString chars;
    QStringList fields;
    QString current;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        // The backslash and the character after it both go into the current field, so an escaped
        // ';' does not split the mask and the second pass still sees the escape. A lone backslash
        // at the very end is kept here, but the second pass drops it.
        if (mask[i] == u'\\' && i + 1 < mask.size()) {
            current += mask[i];
            current += mask[++i];
        } else if (mask[i] == u';') {
            fields.push_back(current);
            current.clear();
        } else {
            current += mask[i];
        }
    }
    fields.push_back(current);
    chars = fields[0];
    // Only an explicit "0" in the second field is refused. A missing, empty or "1" field is
    // accepted.
    if (fields.size() > 1 && fields[1] == u"0")
        throw EFcMaskError("Edit mask \"" + mask.toStdString()
            + "\": masks that leave their literals out of the text are not supported");
    QString out;
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const QChar c = chars[i];
        switch (c.unicode()) {
        case 'L': out += u'A'; break;
        case 'l': out += u'a'; break;
        case 'A': out += u'N'; break;
        case 'a': out += u'n'; break;
        case 'C': out += u'X'; break;
        case 'c': out += u'x'; break;
        // Digits are swapped because Qt's '9' is a required digit and its '0' an optional one, the
        // reverse of the library's meaning.
        case '0': out += u'9'; break;
        case '9': out += u'0'; break;
        case '#': out += u'#'; break;
        case '>': out += u'>'; break;
        case '<':
            if (i + 1 < chars.size() && chars[i + 1] == u'>') {
                out += u'!';  // "<>": no case conversion from here
                ++i;
            } else {
                out += u'<';
            }
            break;
        case '\\':
            if (i + 1 < chars.size())
                Literal(out, chars[++i]);
            break;
        case '_': out += u' '; break;
        case ':': Literal(out, timeSeparator); break;
        case '/': Literal(out, dateSeparator); break;
        case '!':
            throw EFcMaskError("Edit mask \"" + mask.toStdString()
                + "\": \"!\" (optional characters as leading blanks) is not supported");
        default: Literal(out, c); break;
        }
    }
    // Only the first character of the third field is used as Qt's blank character. An empty third
    // field adds nothing, so Qt keeps its default blank.
    if (fields.size() > 2 && !fields[2].isEmpty()) {
        out += u';';
        out += fields[2][0];
    }
    return out;
}

}  // namespace tw::controls
