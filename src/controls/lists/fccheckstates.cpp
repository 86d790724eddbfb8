/*
 * Converts check-list item states between their in-memory records and two stored forms: the
 * one-line-per-item state text and the ItemEnabled/ItemState property pair. Saving and then
 * loading the text gives back items whose text holds no CR or LF, since the reader splits lines on
 * either. ReadItemStatesProperty applies one property per call to packets the caller has already
 * sized to the items.
 */
#include "controls/lists/fccheckstates.h"

#include <QList>
#include <QVariantList>

namespace tw::controls {

TCheckBoxState NextCheckState(TCheckBoxState state, bool allowGrayed)
{
    switch (state) {
    case cbUnchecked: return allowGrayed ? cbGrayed : cbChecked;
    case cbChecked: return cbUnchecked;
    case cbGrayed: return cbChecked;
    }
    // A value outside the enum restarts the cycle at unchecked.
    return cbUnchecked;
}

QByteArray SaveItemStates(const std::vector<TCheckListItem>& items)
{
    QByteArray out;
    for (const TCheckListItem& item : items) {
        out += '&';
        out += item.Packet.Enabled ? '1' : '0';
        out += ' ';
        // The enum's integer value is written as one digit, which LoadItemStates reads back only
        // for 0 to 2.
        out += char('0' + int(item.Packet.State));
        out += ' ';
        out += item.Text.toUtf8();
        out += "\r\n";
    }
    return out;
}

namespace {

// Lines as a string list reads them: CR LF, LF or CR end a line; a last line
// without an end counts, an empty text has no lines.
QList<QString> Lines(const QByteArray& bytes)
{
    QList<QString> lines;
    const QString text = QString::fromUtf8(bytes);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        // CR LF counts as one break, but a lone CR or LF each ends a line: "a\n\rb" gives "a", an
        // empty line and "b".
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

}  // namespace

std::vector<TCheckListItem> LoadItemStates(const QByteArray& text)
{
    std::vector<TCheckListItem> items;
    for (const QString& line : Lines(text)) {
        TCheckListItem item;
        if (!line.startsWith(u'&')) {
            item.Text = line;
            items.push_back(item);
            continue;
        }
        // A line too short to hold a state, or a state other than 0..2,
        // cannot be read back as one.
        const QChar state = line.size() >= 4 ? line[3] : QChar();
        if (line.size() < 5 || state < u'0' || state > u'2')
            throw EConvertError(
                FormatMessage(sInvalidInteger, {line.size() >= 4 ? QString(state) : QString()})
                    .toStdString());
        // Positions are fixed: flag at 1, state at 3, text from 5. The characters at 2 and 4 are
        // not checked, and any flag but '1' means disabled, so "&0 2 Fax" gives a disabled item
        // with state 2 and text "Fax".
        item.Packet.Enabled = line[1] == u'1';
        item.Packet.State = static_cast<TCheckBoxState>(state.unicode() - u'0');
        item.Text = line.mid(5);
        items.push_back(item);
    }
    return items;
}

TFcStreamedProperties WriteItemStates(const std::vector<TPacket>& packets)
{
    TFcStreamedProperties properties;
    if (packets.empty())
        return properties;
    QVariantList enabled, states;
    for (const TPacket& p : packets) {
        enabled << p.Enabled;
        states << int(p.State);
    }
    properties.emplace_back(QStringLiteral("ItemEnabled"), enabled);
    properties.emplace_back(QStringLiteral("ItemState"), states);
    return properties;
}

bool ReadItemStatesProperty(std::vector<TPacket>& packets, const QString& name, const QVariant& value)
{
    const bool enabled = name == QLatin1String("ItemEnabled");
    if (!enabled && name != QLatin1String("ItemState"))
        return false;
    const QVariantList values = value.toList();
    for (qsizetype i = 0; i < values.size() && i < qsizetype(packets.size()); ++i) {
        TPacket& p = packets[static_cast<size_t>(i)];
        if (enabled) {
            p.Enabled = values[i].toBool();
        } else {
            const int s = values[i].toInt();
            // Packets before a refused value keep the states this call already stored.
            if (s < 0 || s > 2)
                throw EConvertError(FormatMessage(sInvalidInteger, {QString::number(s)}).toStdString());
            p.State = static_cast<TCheckBoxState>(s);
        }
    }
    return true;
}

}  // namespace tw::controls
