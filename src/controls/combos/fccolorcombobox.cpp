/*
 * Shows a drop-down of colour entries, each drawn as a swatch with an optional name. Rebuild makes
 * the items from ColorEntries over names_, defaultColor_ and customColor_, storing each TColor as
 * the item's data. The default and custom entries are updated in place when their colours change.
 * When the drop-down closes on the custom entry without being cancelled, a colour dialog runs. The
 * custom colours it edits are kept as key=hex strings that can be loaded and saved through
 * regIniFile_.
 */
#include "controls/combos/fccolorcombobox.h"

#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fcreginifile.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QEvent>
#include <QPainter>

namespace tw::controls {

TFcColorComboBox::TFcColorComboBox(QWidget* parent) : TFcCustomComboBox(parent)
{
    SetStyle(csOwnerDrawFixed);
    // Rows are the font height plus 2, never below 16 pixels.
    SetItemHeight2(std::max(fontMetrics().height() + 2, 16));
    names_.Renamed = [this](int entry, const QString& name) {
        // A rename for an entry not in the list is ignored.
        if (entry >= 0 && entry < count())
            setItemText(entry, name);
    };
    Rebuild();
    setCurrentIndex(0);
}

TFcColorComboBox::~TFcColorComboBox() = default;

void TFcColorComboBox::Rebuild()
{
    const int saved = currentIndex();
    const std::vector<TFcColorEntry> entries = ColorEntries(names_, defaultColor_, customColor_);
    clear();
    for (const TFcColorEntry& entry : entries)
        addItem(entry.name, QVariant::fromValue<uint>(entry.color));
    // Keeps the old position, clamped to the new length. With no items it becomes -1.
    setCurrentIndex(std::min(saved, count() - 1));
}

TColor TFcColorComboBox::ColorOf(int index) const
{
    // An index with no item yields an invalid QVariant, which reads as 0.
    return itemData(index).toUInt();
}

void TFcColorComboBox::SetCustomColor(TColor value)
{
    // Stored even when no custom entry is shown, so a later Rebuild uses it.
    customColor_ = value;
    const int entry = names_.EntryOfCustom();
    if (entry >= 0 && entry < count()) {
        setItemData(entry, QVariant::fromValue<uint>(value));
        update();
    }
}

void TFcColorComboBox::SetDefaultColor(TColor value)
{
    defaultColor_ = value;
    const int entry = names_.EntryOfDefault();
    if (entry >= 0 && entry < count()) {
        setItemData(entry, QVariant::fromValue<uint>(value));
        update();
    }
}

void TFcColorComboBox::SetCustomColors(const QStringList& value)
{
    customColors_ = FixupCustomColors(value);
}

TColor TFcColorComboBox::SelectedColor() const
{
    const int index = currentIndex();
    // With nothing selected the default colour is reported.
    return index >= 0 ? ColorOf(index) : defaultColor_;
}

void TFcColorComboBox::SetSelectedColor(TColor value)
{
    const std::vector<TFcColorEntry> entries = ColorEntries(names_, defaultColor_, customColor_);
    int index = FindColorEntry(entries, value);
    // A colour not in the list becomes the custom colour, and the last item is selected. Change is
    // raised in both cases.
    if (index < 0) {
        SetCustomColor(value);
        index = count() - 1;
    }
    setCurrentIndex(index);
    Change();
}

void TFcColorComboBox::SetShowColorNames(bool value)
{
    showColorNames_ = value;
    update();
}

void TFcColorComboBox::SetShowCustomColor(bool value)
{
    // Each Show setter rebuilds only on an actual change.
    if (names_.HasCustom == value)
        return;
    names_.HasCustom = value;
    Rebuild();
}

void TFcColorComboBox::SetShowDefaultColor(bool value)
{
    if (names_.HasDefault == value)
        return;
    names_.HasDefault = value;
    Rebuild();
}

void TFcColorComboBox::SetShowSysColors(bool value)
{
    if (names_.HasSysColors == value)
        return;
    names_.HasSysColors = value;
    Rebuild();
}

void TFcColorComboBox::LoadCustomColors(const QString& section)
{
    customColors_ = tw::controls::LoadCustomColors(regIniFile_, section);
}

void TFcColorComboBox::SaveCustomColors(const QString& section)
{
    tw::controls::SaveCustomColors(regIniFile_, section, customColors_);
}

void TFcColorComboBox::SelEndOk()
{
    cancelled_ = false;
    TFcCustomComboBox::SelEndOk();
}

void TFcColorComboBox::SelEndCancel()
{
    cancelled_ = true;
    TFcCustomComboBox::SelEndCancel();
}

void TFcColorComboBox::CloseUp()
{
    TFcCustomComboBox::CloseUp();
    const int custom = names_.EntryOfCustom();
    // Runs only when the drop-down closed with an accepted selection that is the custom entry.
    if (cancelled_ || custom < 0 || currentIndex() != custom)
        return;
    QStringList colors = customColors_;
    // The ColorDialog hook replaces the built-in dialog when set. It works on a copy, so the
    // stored custom colours change only when a colour is chosen.
    const std::optional<TColor> chosen =
        ColorDialog ? ColorDialog(SelectedColor(), colors) : RunColorDialog(SelectedColor(), colors);
    if (!chosen)
        return;
    SetCustomColors(colors);
    SetCustomColor(*chosen);
}

std::optional<TColor> TFcColorComboBox::RunColorDialog(TColor initial, QStringList& customColors)
{
    // The dialog's own slots hold the custom colours while it is open.
    for (int i = 0; i < customColors.size() && i < QColorDialog::customCount(); ++i) {
        // Each entry's value after '=' is parsed as hex; an unparsable value reads as 0. Only as
        // many entries as the dialog has slots are used.
        const QString value = customColors.at(i).section('=', 1);
        const TColor c = value.toUInt(nullptr, 16);
        QColorDialog::setCustomColor(i, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
    QColorDialog dialog(ToQColor(initial), this);
    // On cancel, customColors is left untouched.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    for (int i = 0; i < customColors.size() && i < QColorDialog::customCount(); ++i) {
        const QColor c = QColorDialog::customColor(i);
        // Keeps each key and writes the slot's colour back as six upper-case hex digits of its
        // TColor.
        customColors[i] = customColors.at(i).section('=', 0, 0) + '=' +
                          QStringLiteral("%1").arg(RGB(c.red(), c.green(), c.blue()), 6, 16, QLatin1Char('0')).toUpper();
    }
    const QColor c = dialog.selectedColor();
    return RGB(c.red(), c.green(), c.blue());
}

void TFcColorComboBox::changeEvent(QEvent* event)
{
    TFcCustomComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        SetItemHeight2(std::max(fontMetrics().height() + 2, 16));
}

void TFcColorComboBox::DrawItem(QPainter& painter, int index, const QRect& rect, QStyle::State state, bool inEdit)
{
    const bool selected = state & QStyle::State_Selected;
    const bool custom = index == names_.EntryOfCustom();
    // Clears the row with the brush already on the painter.
    painter.fillRect(rect, painter.brush());
    const QColor textColour = !isEnabled() ? ToQColor(clBtnShadow)
                              : selected   ? ToQColor(clHighlightText)
                                           : ToQColor(clWindowText);

    QRect swatch;
    QRect textRect = rect;
    if (showColorNames_) {
        textRect.setLeft(rect.left() + 24);
        // With names, the swatch is 16 pixels wide at the left and the text starts 24 pixels in.
        swatch = QRect(rect.left() + 4, rect.top() + 2, 16, rect.height() - 4);
    } else {
        swatch = rect.adjusted(2, 2, -2, -2);
        // In the list, the name-less swatch is shifted 2 pixels right; the custom entry leaves 20
        // pixels free for its marks.
        if (!inEdit)
            swatch.translate(2, 0);
        if (custom)
            swatch.setRight(swatch.right() - 20);
    }
    // The swatch: a shadow ring, an inner ring dark or grey by the colour.
    const TColor rgb = ColorToRGB(ColorOf(index));
    painter.fillRect(swatch, ToQColor(clBtnShadow));
    // Dark only when every channel is 128 or less; (128,128,128) gets a black ring, (129,0,0) a
    // grey one.
    const bool dark = GetRValue(rgb) <= 128 && GetGValue(rgb) <= 128 && GetBValue(rgb) <= 128;
    const QRect ring = swatch.adjusted(1, 1, -1, -1);
    painter.fillRect(ring, dark ? QColor(0, 0, 0) : QColor(0x80, 0x80, 0x80));
    painter.fillRect(ring.adjusted(1, 1, -1, -1), ToQColor(rgb));

    if (custom) {
        // Three small marks near the right edge: more to choose.
        const int right = rect.left() + rect.width();
        const int bottom = rect.top() + rect.height();
        // Three 2 by 3 marks at 16, 12 and 8 pixels from the right, 7 above the bottom.
        for (int offset : {16, 12, 8})
            painter.fillRect(QRect(right - offset, bottom - 7, 2, 3), textColour);
    }
    if (!showColorNames_)
        return;
    painter.setPen(textColour);
    painter.setFont(font());
    const int textHeight = painter.fontMetrics().height();
    // The single text line is centred vertically within the row.
    const int top = textRect.top() + (textRect.height() - textHeight) / 2;
    painter.drawText(QRect(textRect.left() + 2, top, textRect.width() - 2, textHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, itemText(index));
}

}  // namespace tw::controls
