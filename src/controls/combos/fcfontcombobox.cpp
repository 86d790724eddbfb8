/*
 * Builds the font family list from the system font database, draws each entry with a 12 by 12 kind
 * glyph and its name in the control font, its own face or both, and runs the large preview panel
 * and the block of recently chosen fonts. TFcFontChooser holds the settings the combo box and the
 * list box share; changing device, type or symbol setting calls LoadFonts, which refills the items
 * from ListedFamilies and reselects the saved name. DrawItem paints through DrawFontEntry and,
 * with the preview style, hands the highlighted entry's name to the panel. DropDown shows the
 * panel beside the open list, and CloseUp hides it and, with MRU upkeep on, moves the chosen font
 * into the recent block.
 */
#include "controls/combos/fcfontcombobox.h"

#include "controls/combos/fcrecentlists.h"
#include "controls/foundation/fccanvas.h"
#include "platform/hint/hint.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>

namespace tw::controls {

// Private families are skipped, so the reserved size is only an upper bound.
std::vector<TFcFontFamily> SystemFontFamilies()
{
    std::vector<TFcFontFamily> families;
    const QStringList names = QFontDatabase::families();
    families.reserve(static_cast<size_t>(names.size()));
    for (const QString& name : names) {
        if (QFontDatabase::isPrivateFamily(name))
            continue;
        TFcFontFamily family;
        family.name = name;
        family.scalable = QFontDatabase::isScalable(name);
        family.fixedPitch = QFontDatabase::isFixedPitch(name);
        const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(name);
        // A family counts as symbol-only when it lists the Symbol writing system and not Latin, so
        // a symbol font that also covers Latin is treated as a text font.
        family.symbol = systems.contains(QFontDatabase::Symbol) && !systems.contains(QFontDatabase::Latin);
        families.push_back(family);
    }
    return families;
}

QImage FontKindGlyph(TFcFontGlyph glyph)
{
    QImage image(12, 12, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const QColor navy(0, 0, 128);
    const QColor grey(128, 128, 128);
    const QColor black(0, 0, 0);
    // tee draws an 8 by 2 crossbar and a 2 by 9 stem 3 pixels in, a T shape; tee(4, 3) covers x 4
    // to 11 and y 3 to 11, which stays inside the 12 pixel image.
    const auto tee = [&](int x, int y, const QColor& colour) {
        p.fillRect(x, y, 8, 2, colour);
        p.fillRect(x + 3, y, 2, 9, colour);
    };
    // bars draws top and bottom rows of width w and a vertical stroke every 3 pixels; bars(1, 3,
    // 10, 6) puts strokes at x 1, 4, 7 and 10.
    const auto bars = [&](int x, int y, int w, int h) {
        p.fillRect(x, y, w, 1, black);
        p.fillRect(x, y + h - 1, w, 1, black);
        for (int bx = x; bx < x + w; bx += 3)
            p.fillRect(bx, y, 1, h, black);
    };
    switch (glyph) {
    case fgTrueType:
        tee(0, 0, grey);
        tee(4, 3, navy);
        break;
    case fgFixedPitch:
        bars(1, 3, 10, 6);
        break;
    case fgTrueTypeFixed:
        bars(0, 6, 7, 6);
        tee(4, 0, navy);
        break;
    case fgPrinter:
        p.fillRect(3, 0, 6, 4, QColor(255, 255, 255));
        p.setPen(black);
        p.drawRect(3, 0, 5, 3);
        p.fillRect(0, 4, 12, 6, grey);
        p.fillRect(2, 10, 8, 2, black);
        break;
    case fgDevice:
        p.setPen(black);
        p.drawRect(1, 1, 9, 9);
        p.fillRect(3, 3, 6, 6, navy);
        break;
    }
    return image;
}

void DrawFontEntry(QPainter& painter, const QRect& rect, const QString& name, int pitchAndFamily,
                   TFcFontDevice device, TFcShowStyle style, bool inEdit, const QFont& controlFont,
                   const QColor& text, const QColor& line)
{
    // The glyph sits 20 pixels left of rect and is centred vertically; in a rect 20 high its top
    // is rect.top() + 4. Callers pass a rect already moved 24 pixels right, so the glyph lands 4
    // pixels in from the entry's real left edge.
    painter.drawImage(QPoint(rect.left() - 20, rect.top() + (rect.height() - 12) / 2),
                      FontKindGlyph(FontGlyphFor(pitchAndFamily, device)));
    QFont own(controlFont);
    own.setFamily(name);
    painter.setPen(text);
    // The font is set before save, so it survives restore; only the clip is undone. The text is
    // inset 2 pixels from the area's left.
    const auto draw = [&](const QFont& font, const QRect& area) {
        painter.setFont(font);
        painter.save();
        painter.setClipRect(area);
        painter.drawText(area.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
        painter.restore();
    };
    if (style == ssFontSample) {
        draw(own, rect);
    } else if (style == ssFontNameAndSample && !inEdit) {
        // half is 4 pixels left of the midpoint: for left 24 and width 200, half is 120, the name
        // fills x 24 to 119, the separator is at x 122 and the sample runs from 124 to
        // rect.right() at 223.
        const int half = rect.left() + rect.width() / 2 - 4;
        draw(controlFont, QRect(rect.left(), rect.top(), half - rect.left(), rect.height()));
        painter.setPen(line);
        painter.drawLine(half + 2, rect.top(), half + 2, rect.bottom());
        painter.setPen(text);
        draw(own, QRect(half + 4, rect.top(), rect.right() - half - 3, rect.height()));
    } else {
        draw(controlFont, rect);
    }
}

// ---------------------------------------------------------------------------
// The preview panel

TFcPreviewFontPanel::TFcPreviewFontPanel(QWidget* owner)
    : QWidget(owner)
{
    hint::MakeHintWindow(*this);
    // The panel starts hidden at 260 by 65; DropDown or a mouse press in the list box shows it.
    resize(260, 65);
    hide();
}

void TFcPreviewFontPanel::SetFontSize(int value)
{
    // No equality check here, so every call repaints.
    fontSize_ = value;
    update();
}

void TFcPreviewFontPanel::SetFontName(const QString& family)
{
    // DrawItem calls this on each paint of the highlighted entry; the early return stops an
    // unchanged name from forcing another repaint.
    if (family_ == family)
        return;
    family_ = family;
    update();
}

void TFcPreviewFontPanel::SetPreview(const QString& text, bool fromEdit)
{
    text_ = text;
    fromEdit_ = fromEdit;
    update();
}

// The panel's own font with the family swapped in when one is set and the point size fontSize_, 36
// by default.
QFont TFcPreviewFontPanel::PreviewFont() const
{
    QFont f = font();
    if (!family_.isEmpty())
        f.setFamily(family_);
    f.setPointSize(fontSize_);
    return f;
}

QString TFcPreviewFontPanel::ShownText() const
{
    const QFontMetrics metrics(PreviewFont());
    // With no text, the longest sample narrower than the panel wins; when none fits, the shortest
    // is returned anyway and is clipped when drawn.
    if (text_.isEmpty()) {
        // The sample gives up its last letters until it fits.
        for (const char* sample : kPreviewSamples) {
            const QString s = QString::fromLatin1(sample);
            if (metrics.horizontalAdvance(s) < width())
                return s;
        }
        return QString::fromLatin1(kPreviewSamples[std::size(kPreviewSamples) - 1]);
    }
    // Width minus 4 matches the 2 pixel insets on each side used by paintEvent.
    return metrics.elidedText(text_, Qt::ElideRight, width() - 4);
}

void TFcPreviewFontPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(clWindow));
    painter.setPen(ToQColor(clWindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(PreviewFont());
    // Text taken from an edit is left-aligned; the sample is centred.
    const Qt::Alignment align = (fromEdit_ ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;
    painter.drawText(rect().adjusted(2, 0, -2, 0), align | Qt::TextSingleLine, ShownText());
}

QString PreviewTextFrom(const QLineEdit* edit, const QString& previewText, bool& fromEdit)
{
    // fromEdit is true whenever an edit is given, even when its text is empty; with no selection
    // only the first 10 characters are previewed.
    fromEdit = edit != nullptr;
    if (!edit)
        return previewText;
    return edit->hasSelectedText() ? edit->selectedText() : edit->text().left(10);
}

// ---------------------------------------------------------------------------
// The font combo box

namespace {

// Adapts the combo's items to the recent block interface; Move and InsertCopy carry the item data,
// the pitch-and-family value, so a moved or copied entry keeps its glyph.
class ComboRecentList : public TFcRecentBlockList {
public:
    explicit ComboRecentList(QComboBox* box) : box_(box) {}
    QString Text(int index) const override { return box_->itemText(index); }
    void Move(int from, int to) override
    {
        const QString text = box_->itemText(from);
        const QVariant data = box_->itemData(from);
        box_->removeItem(from);
        box_->insertItem(to, text, data);
    }
    void InsertCopy(int from, int to) override { box_->insertItem(to, box_->itemText(from), box_->itemData(from)); }
    void Select(int index) override { box_->setCurrentIndex(index); }

private:
    QComboBox* box_;
};

}  // namespace

// ------------------------------------------------------------ TFcFontChooser

TFcFontChooser::TFcFontChooser(QWidget* owner, bool maintainMru)
    : maintainMru_(maintainMru),
      preview_(new TFcPreviewFontPanel(owner))
{
}

std::vector<TFcFontFamily> TFcFontChooser::ListedFamilies() const
{
    // Queries the system families on every call; device_ plays no part in the filter and only
    // affects the glyph drawn.
    return FilterFontFamilies(SystemFontFamilies(), type_, showSymbolFonts_);
}

void TFcFontChooser::SetFontDevice(TFcFontDevice value)
{
    // The setters return early on an unchanged value so LoadFonts, which clears and refills the
    // list, runs only on a real change.
    if (device_ == value)
        return;
    device_ = value;
    LoadFonts();
}

void TFcFontChooser::SetFontType(TFcFontType value)
{
    if (type_ == value)
        return;
    type_ = value;
    LoadFonts();
}

void TFcFontChooser::SetShowSymbolFonts(bool value)
{
    if (showSymbolFonts_ == value)
        return;
    showSymbolFonts_ = value;
    LoadFonts();
}

void TFcFontChooser::SetShowStyle(TFcShowStyle value)
{
    // No early return: setting the same style still repaints.
    showStyle_ = value;
    RepaintEntries();
}

const QFont* TFcFontChooser::SelectedFont()
{
    // The font is rebuilt into a member on each call and its address returned, so a caller's
    // pointer sees the next call's result; for example fontStyle_ 5 gives bold and underline.
    const QString name = FontName();
    if (name.isEmpty())
        return nullptr;
    selectedFont_ = QFont(name, fontSize_);
    selectedFont_.setBold(fontStyle_ & fsBold);
    selectedFont_.setItalic(fontStyle_ & fsItalic);
    selectedFont_.setUnderline(fontStyle_ & fsUnderline);
    selectedFont_.setStrikeOut(fontStyle_ & fsStrikeOut);
    return &selectedFont_;
}

void TFcFontChooser::SetSelectedFont(const QFont& font)
{
    // Only the family is taken; the given font's size and style do not reach FontSize or
    // FontStyle.
    SetFontName(font.family());
}

void TFcFontChooser::UpdatePreviewText()
{
    bool fromEdit = false;
    const QString text = PreviewTextFrom(previewEdit_, previewText_, fromEdit);
    preview_->SetPreview(text, fromEdit);
}

// ----------------------------------------------------------- TFcFontComboBox

TFcFontComboBox::TFcFontComboBox(QWidget* parent) : TFcCustomComboBox(parent), TFcFontChooser(this, true)
{
    SetStyle(csOwnerDrawFixed);
    setMaxVisibleItems(14);
    // The line height plus 4, at least 16, so the 12 pixel glyph fits: line height 13 gives 17,
    // line height 10 gives 16.
    SetItemHeight2(std::max(fontMetrics().height() + 4, 16));
    // LoadFonts is pure virtual in the chooser, so it is first called here, once the combo box is
    // fully built.
    LoadFonts();
}

TFcFontComboBox::~TFcFontComboBox() = default;

void TFcFontComboBox::LoadFonts()
{
    // The name is read before clear; signals stay blocked through clearing, refilling and
    // reselecting, and the recent block is reset because the refill drops any reordered entries. A
    // name no longer listed yields -1, leaving nothing selected.
    const QString saved = FontName();
    const bool blocked = blockSignals(true);
    clear();
    lastRecent_ = -1;
    for (const TFcFontFamily& family : ListedFamilies())
        addItem(family.name, family.PitchAndFamily());
    setCurrentIndex(saved.isEmpty() ? -1 : findText(saved, Qt::MatchExactly));
    blockSignals(blocked);
}

QString TFcFontComboBox::FontName() const
{
    return currentIndex() >= 0 ? currentText() : QString();
}

void TFcFontComboBox::SetFontName(const QString& value)
{
    // An unlisted name finds -1 and clears the selection.
    setCurrentIndex(findText(value, Qt::MatchExactly));
}

void TFcFontComboBox::DropDown()
{
    UpdatePreviewText();
    TFcCustomComboBox::DropDown();
    if (showStyle_ == ssFontPreview && count() > 0) {
        // The panel goes to the combo's top edge, one pixel in from the right of the dropped list,
        // which uses DropDownWidth when positive and the combo's width otherwise: a 150 wide combo
        // puts it at x 149 in screen coordinates.
        const int across = (DropDownWidth() > 0 ? DropDownWidth() : width()) - 1;
        preview_->move(mapToGlobal(QPoint(across, 0)));
        preview_->SetFontName(currentText());
        preview_->show();
    }
}

void TFcFontComboBox::CloseUp()
{
    if (showStyle_ == ssFontPreview)
        preview_->hide();
    // The recent block is updated before the base close-up runs.
    if (maintainMru_)
        AddChosenToRecent();
    TFcCustomComboBox::CloseUp();
}

void TFcFontComboBox::AddChosenToRecent()
{
    ComboRecentList list(this);
    // Signals are blocked so moving items inside the recent block reports no index changes.
    const bool blocked = blockSignals(true);
    lastRecent_ = AddToRecentBlock(list, currentIndex(), lastRecent_);
    blockSignals(blocked);
}

void TFcFontComboBox::changeEvent(QEvent* event)
{
    TFcCustomComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The same height rule as the constructor, then a refill so the list matches the new font.
        SetItemHeight2(std::max(fontMetrics().height() + 4, 16));
        LoadFonts();
    }
}

void TFcFontComboBox::DrawItem(QPainter& painter, int index, const QRect& rect, QStyle::State state, bool inEdit)
{
    // The background uses whatever brush the painter arrives with.
    painter.fillRect(rect, painter.brush());
    const QColor text = isEnabled() ? painter.pen().color() : ToQColor(clBtnShadow);
    const QColor line = isEnabled() ? ToQColor(clWindowText) : ToQColor(clBtnShadow);
    // 24 pixels are kept on the left for the glyph, which DrawFontEntry places 20 pixels left of
    // this shifted rect.
    const QRect shifted = rect.adjusted(24, 0, 0, 0);
    const QString name = itemText(index);
    DrawFontEntry(painter, shifted, name, itemData(index).toInt(), device_, showStyle_, inEdit, font(), text, line);
    // Only the highlighted entry in the open list feeds the preview, so the panel follows the
    // mouse and keyboard.
    if (showStyle_ == ssFontPreview && !inEdit && (state & QStyle::State_Selected)) {
        preview_->SetFontName(name);
        UpdatePreviewText();
    }
    // The line under the last recent entry separates the recent block from the full list; the edit
    // part never shows it.
    if (maintainMru_ && !inEdit && index == lastRecent_) {
        painter.setPen(ToQColor(clBtnShadow));
        painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    }
}

}  // namespace tw::controls
