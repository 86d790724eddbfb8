/*
 * Implements a checkable list box in which each item carries a check state and an enabled flag,
 * and group heading rows are marked by a "//" prefix on their text. TFcCheckListStrings keeps
 * these per-item packets in custom data roles on the QListWidgetItems and mirrors the state into
 * Qt::CheckStateRole. It also converts the packets to and from streams and streamed properties.
 * TFcCheckList reads the packets through strings_ to paint a glyph column beside each item and
 * draws group rows with their own colour, font and optional gradient. A check toggles only when
 * the press and the release (mouse or space) happen on the same selected item, and only after
 * OnChanging allows it; OnChange follows.
 */
#include "controls/lists/fcchecklist.h"

#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fccolor.h"
#include "controls/foundation/fccommon.h"
#include "controls/foundation/fcgrafx.h"
#include "controls/foundation/fctextmetrics.h"
#include "controls/foundation/fcwholefile.h"
#include "controls/lists/fclistaccessible.h"

#include <QBuffer>
#include <QFile>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionButton>

namespace tw::controls {

namespace {

// Packet fields live in roles past Qt::UserRole, so they never clash with the display text or the
// check role; kStateRole holds the TCheckBoxState as an int.
constexpr int kStateRole = Qt::UserRole + 1;
constexpr int kEnabledRole = Qt::UserRole + 2;

// Writes both custom roles and the matching Qt check state, so the two stay in step for every item
// made or updated here: cbChecked maps to Checked, cbGrayed to PartiallyChecked, and anything else
// to Unchecked.
void StorePacket(QListWidgetItem* item, const TPacket& packet)
{
    item->setData(kStateRole, int(packet.State));
    item->setData(kEnabledRole, packet.Enabled);
    // What screen readers read as the item's check state.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setData(Qt::CheckStateRole,
                  packet.State == cbChecked      ? Qt::Checked
                      : packet.State == cbGrayed ? Qt::PartiallyChecked
                                                 : Qt::Unchecked);
}

}  // namespace

// --- TFcCheckListStrings ---------------------------------------------------

int TFcCheckListStrings::Add(const QString& text)
{
    auto* item = new QListWidgetItem(text);
    StorePacket(item, TPacket{});
    owner_->addItem(item);
    // Asks the owner for the row instead of assuming Count()-1, which stays correct if the owner
    // places the item elsewhere.
    return owner_->row(item);
}

void TFcCheckListStrings::Insert(int index, const QString& text)
{
    // An index equal to Count() is allowed and appends; any index outside 0..Count() throws
    // EListError before an item is allocated.
    if (index < 0 || index > Count())
        throw EListError(FormatMessage(sListIndexError, {index}).toStdString());
    auto* item = new QListWidgetItem(text);
    StorePacket(item, TPacket{});
    owner_->insertItem(index, item);
}

TPacket TFcCheckListStrings::GetPacket(int index) const
{
    CheckIndex(index);
    const QListWidgetItem* item = Item(index);
    TPacket packet;
    packet.State = static_cast<TCheckBoxState>(item->data(kStateRole).toInt());
    const QVariant enabled = item->data(kEnabledRole);
    // An item with no enabled role counts as enabled; a missing state role reads as the state with
    // int value 0.
    packet.Enabled = !enabled.isValid() || enabled.toBool();
    return packet;
}

void TFcCheckListStrings::SetPacket(int index, const TPacket& packet)
{
    CheckIndex(index);
    StorePacket(Item(index), packet);
}

std::vector<TCheckListItem> TFcCheckListStrings::Contents() const
{
    std::vector<TCheckListItem> items;
    const int count = Count();
    items.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        items.push_back({Item(i)->text(), GetPacket(i)});
    return items;
}

void TFcCheckListStrings::AddItems(const std::vector<TCheckListItem>& items)
{
    // The appends run between BeginUpdate and EndUpdate, and each entry gets its text and full
    // packet before it joins the list.
    BeginUpdate();
    for (const TCheckListItem& item : items) {
        auto* entry = new QListWidgetItem(item.Text);
        StorePacket(entry, item.Packet);
        owner_->addItem(entry);
    }
    EndUpdate();
}

void TFcCheckListStrings::SetContents(const std::vector<TCheckListItem>& items)
{
    BeginUpdate();
    // Replaces all items: the old ones are cleared, then the new ones are appended in vector
    // order.
    Clear();
    AddItems(items);
    EndUpdate();
}

void TFcCheckListStrings::SaveToStream(QIODevice& stream) const
{
    // Writes the text and packet of every item, in row order, through SaveItemStates.
    stream.write(SaveItemStates(Contents()));
}

void TFcCheckListStrings::LoadFromStream(QIODevice& stream)
{
    // Read in full first: a bad line leaves the items as they were.
    SetContents(LoadItemStates(stream.readAll()));
}

TFcStreamedProperties TFcCheckListStrings::WriteProperties() const
{
    // Only the packets are written; item text is not part of these properties.
    std::vector<TPacket> packets;
    for (const TCheckListItem& item : Contents())
        packets.push_back(item.Packet);
    return WriteItemStates(packets);
}

bool TFcCheckListStrings::ReadProperty(const QString& name, const QVariant& value)
{
    // Snapshots the current packets so ReadItemStatesProperty can update them in place; if it
    // returns false, nothing is written back and false is passed on, otherwise every row is stored
    // again.
    std::vector<TPacket> packets;
    const int count = Count();
    for (int i = 0; i < count; ++i)
        packets.push_back(GetPacket(i));
    if (!ReadItemStatesProperty(packets, name, value))
        return false;
    for (int i = 0; i < count; ++i)
        SetPacket(i, packets[static_cast<size_t>(i)]);
    return true;
}

// --- TFcCheckList ----------------------------------------------------------

TFcCheckList::TFcCheckList(QWidget* parent, std::unique_ptr<TFcSearchTimer> searchTimer)
    : TFcTabbedListBox(parent, std::move(searchTimer)),
      transparentColor_(RGB(0x80, 0x80, 0)),
      highlightColor_(clHighlight),
      groupColor_(SystemColor(COLOR_INACTIVECAPTIONTEXT)),
      groupFont_(font())
{
    RegisterCheckListAccessible();
    groupFont_.setBold(true);
    // Row height depends on the glyph cell and the font, so it is set once glyphs_ and the font
    // are in place.
    UpdateItemHeight();
}

TFcCheckList::~TFcCheckList() = default;

void TFcCheckList::UpdateItemHeight()
{
    // Row height is the larger of the glyph cell height plus 4 pixels and the font's minimum
    // height; for example, a 13-pixel cell and a 16-pixel font minimum give max(17, 16) = 17.
    SetItemHeight(std::max(glyphs_.CellHeight() + 4, GetMinFontHeight(font())));
}

void TFcCheckList::SetItemState(int index, TCheckBoxState state)
{
    // SetPacketPart reports whether anything changed, so only a real change repaints, and only
    // that row's glyph area.
    if (strings_.SetPacketPart(index, &TPacket::State, state))
        viewport()->update(GlyphRect(index));
}

void TFcCheckList::SetItemEnabled(int index, bool value)
{
    // The whole viewport repaints because the enabled flag also changes the item's text colour in
    // DrawListItem.
    if (strings_.SetPacketPart(index, &TPacket::Enabled, value))
        viewport()->update();
}

bool TFcCheckList::ItemIsGroup(int index) const
{
    // An index out of range is never a group, so callers may probe any index.
    return index >= 0 && index < strings_.Count() && IsGroupText(strings_.Get(index));
}

int TFcCheckList::AddEx(const QString& text, bool checked, bool enabled)
{
    const int index = strings_.Add(text);
    // The item is first stored with a default packet; the check and enabled flags then go through
    // the normal setters, which repaint as needed.
    SetItemChecked(index, checked);
    SetItemEnabled(index, enabled);
    return index;
}

int TFcCheckList::AddGroup(const QString& text)
{
    // A group row is stored as the caption with the two-character "//" prefix, which ItemCaption
    // and DrawGroup strip with mid(2).
    return strings_.Add(QStringLiteral("//") + text);
}

void TFcCheckList::ItemToGroup(int index)
{
    if (index < 0 || index >= Count() || ItemIsGroup(index))
        return;
    // Rewriting the text through Put may disturb the current selection, so the selection is noted
    // first and restored after.
    const bool selected = ItemIndex() == index;
    strings_.Put(index, QStringLiteral("//") + strings_.Get(index));
    if (selected)
        SetItemIndex(index);
}

void TFcCheckList::GroupToItem(int index)
{
    if (!ItemIsGroup(index))
        return;
    const bool selected = ItemIndex() == index;
    // Drops the two-character prefix added by AddGroup or ItemToGroup.
    strings_.Put(index, strings_.Get(index).mid(2));
    if (selected)
        SetItemIndex(index);
}

QString TFcCheckList::ItemCaption(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    const QString text = strings_.Get(index);
    return IsGroupText(text) ? text.mid(2) : text;
}

void TFcCheckList::CheckAll()
{
    for (int i = 0; i < Count(); ++i)
        SetItemChecked(i, true);
}

void TFcCheckList::UncheckAll()
{
    for (int i = 0; i < Count(); ++i)
        SetItemChecked(i, false);
}

int TFcCheckList::ItemsChecked() const
{
    // Group rows are not counted even when their stored state is checked.
    int checked = 0;
    for (int i = 0; i < Count(); ++i)
        if (ItemChecked(i) && !ItemIsGroup(i))
            ++checked;
    return checked;
}

int TFcCheckList::ItemGroupIndex(int index) const
{
    if (index < 0)
        return -1;
    // Walks back from the item itself, clamped to the last row, so a group index returns itself;
    // -1 means the item lies above the first group or the list is empty.
    for (int i = std::min(index, Count() - 1); i >= 0; --i)
        if (ItemIsGroup(i))
            return i;
    return -1;
}

void TFcCheckList::ApplyToGroup(int groupIndex, const std::function<void(int)>& apply)
{
    // A group's members are the rows after it up to the next group or the end of the list; a
    // groupIndex of -1 covers the rows before the first group.
    for (int i = groupIndex + 1; i < Count() && !ItemIsGroup(i); ++i)
        apply(i);
}

void TFcCheckList::CheckGroup(int groupIndex)
{
    ApplyToGroup(groupIndex, [this](int i) { SetItemChecked(i, true); });
}

void TFcCheckList::UncheckGroup(int groupIndex)
{
    ApplyToGroup(groupIndex, [this](int i) { SetItemChecked(i, false); });
}

void TFcCheckList::EnableGroup(int groupIndex)
{
    ApplyToGroup(groupIndex, [this](int i) { SetItemEnabled(i, true); });
}

void TFcCheckList::DisableGroup(int groupIndex)
{
    ApplyToGroup(groupIndex, [this](int i) { SetItemEnabled(i, false); });
}

void TFcCheckList::SetGroupState(int groupIndex, TCheckBoxState state)
{
    ApplyToGroup(groupIndex, [this, state](int i) { SetItemState(i, state); });
}

void TFcCheckList::LoadFromFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened throws EFcError, and the items stay as they were.
    if (!file.open(QIODevice::ReadOnly))
        throw EFcError(QStringLiteral("Cannot open file \"%1\"").arg(path).toStdString());
    LoadFromStream(file);
}

void TFcCheckList::SaveToFile(const QString& path) const
{
    // The whole text is built in memory and handed to SaveFileWhole in one piece.
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    SaveToStream(text);
    SaveFileWhole(path, text.data());
}

void TFcCheckList::SetCustomGlyphs(const QImage& strip)
{
    // A new strip may have another cell size though its use stays on.
    glyphs_.SetImage(strip, kCustomGlyphCells);
    // With a 20-pixel cell, for example, rows become at least 24 pixels high.
    UpdateItemHeight();
    viewport()->update();
}

void TFcCheckList::SetUseCustomGlyphs(bool value)
{
    // Use reports whether the in-use setting changed; when it did not, no relayout or repaint
    // happens.
    if (!glyphs_.Use(value, kCustomGlyphCells))
        return;
    UpdateItemHeight();
    viewport()->update();
}

void TFcCheckList::SetTransparentColor(TColor value)
{
    transparentColor_ = value;
    viewport()->update();
}

void TFcCheckList::SetHighlightColor(TColor value)
{
    highlightColor_ = value;
    viewport()->update();
}

void TFcCheckList::SetGroupColor(TColor value)
{
    groupColor_ = value;
    viewport()->update();
}

void TFcCheckList::SetGroupFont(const QFont& value)
{
    groupFont_ = value;
    viewport()->update();
}

void TFcCheckList::SetUseGradients(bool value)
{
    useGradients_ = value;
    viewport()->update();
}

QRect TFcCheckList::GlyphRect(int index) const
{
    const QRect item = ItemRect(index);
    // Centres the glyph vertically: a 20-pixel row with 13-pixel cells gives an offset of
    // (20-13)/2 = 3 and a rect from top+3 with height 20-6 = 14, in a column CellWidth+4 wide.
    const int offset = (item.height() - glyphs_.CellHeight()) / 2;
    const int width = glyphs_.CellWidth() + 4;
    // In right-to-left layout the glyph column sits at the item's right edge.
    const int left = layoutDirection() == Qt::RightToLeft ? item.right() + 1 - width : item.left();
    return QRect(left, item.top() + offset, width, item.height() - 2 * offset);
}

bool TFcCheckList::GlyphAreaContains(int index, const QPoint& point) const
{
    const QRect item = ItemRect(index);
    const int width = glyphs_.CellWidth() + 4;
    // Only x is tested; mousePressEvent passes the index it found from the same point, so the row
    // already matches.
    return layoutDirection() == Qt::RightToLeft ? point.x() > item.right() - width
                                                : point.x() < item.left() + width;
}

bool TFcCheckList::CanChange(int index, TCheckBoxState newState)
{
    bool allow = true;
    // A handler vetoes the change by clearing allow; with no handler, every change is allowed.
    if (OnChanging)
        OnChanging(this, index, newState, allow);
    return allow;
}

void TFcCheckList::Change(int index, TCheckBoxState newState)
{
    if (OnChange)
        OnChange(this, index, newState);
}

void TFcCheckList::ToggleCheckState()
{
    // The flag is cleared first, so any early return below also ends the pending press.
    togglePending_ = false;
    const int index = ItemIndex();
    // Disabled items, group rows and a missing selection never toggle.
    if (index < 0 || index >= Count() || !ItemEnabled(index) || ItemIsGroup(index))
        return;
    // OnChanging sees the proposed next state before anything is stored, and OnChange fires only
    // after it is set.
    const TCheckBoxState next = NextCheckState(ItemState(index), allowGrayed_);
    if (!CanChange(index, next))
        return;
    SetItemState(index, next);
    Change(index, next);
}

void TFcCheckList::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int index = ItemAtPos(point);
    // A right click moves the selection to the clicked row and fires Click, but never arms a
    // toggle.
    if (event->button() == Qt::RightButton) {
        if (index >= 0 && index != ItemIndex()) {
            SetItemIndex(index);
            Click();
        }
        TFcTabbedListBox::mousePressEvent(event);
        return;
    }
    // The base handler runs first, so ItemIndex already reflects this click when pressedIndex_ is
    // recorded.
    TFcTabbedListBox::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && index >= 0
        && (toggleOnItemClick_ || GlyphAreaContains(index, point))) {
        togglePending_ = true;
        pressedIndex_ = ItemIndex();
    }
}

void TFcCheckList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && togglePending_) {
        // The toggle fires only if the selection did not move between press and release and the
        // release lands inside the viewport; releasing outside it cancels.
        if (ItemIndex() == pressedIndex_ && viewport()->rect().contains(event->position().toPoint()))
            ToggleCheckState();
        togglePending_ = false;
    }
    TFcTabbedListBox::mouseReleaseEvent(event);
}

void TFcCheckList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        // Auto-repeat does not re-arm, so holding space gives one toggle on release.
        if (!event->isAutoRepeat()) {
            togglePending_ = true;
            pressedIndex_ = ItemIndex();
        }
        // The blank itself is no search character here.
        event->accept();
        return;
    }
    TFcTabbedListBox::keyPressEvent(event);
}

void TFcCheckList::keyReleaseEvent(QKeyEvent* event)
{
    // A space release toggles only if a press was armed here; ToggleCheckState clears the flag.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && togglePending_) {
        ToggleCheckState();
        event->accept();
        return;
    }
    TFcTabbedListBox::keyReleaseEvent(event);
}

void TFcCheckList::changeEvent(QEvent* event)
{
    TFcTabbedListBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateItemHeight();
    // Disabling draws every item disabled; each item keeps its own flag.
    if (event->type() == QEvent::EnabledChange)
        viewport()->update();
}

void TFcCheckList::resizeEvent(QResizeEvent* event)
{
    TFcTabbedListBox::resizeEvent(event);
    if (useGradients_)
        viewport()->update();
}

QImage TFcCheckList::SelectGlyph(int index) const
{
    const TPacket packet = strings_.GetPacket(index);
    if (glyphs_.InUse())
        return glyphs_.Cell(int(packet.State) + (packet.Enabled ? 0 : 3));
    QImage glyph(glyphs_.CellWidth(), glyphs_.CellHeight(), QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    QStyleOptionButton option;
    option.rect = QRect(0, 0, glyphs_.CellWidth(), glyphs_.CellHeight());
    option.palette = palette();
    option.state = packet.State == cbChecked ? QStyle::State_On
        : packet.State == cbGrayed           ? QStyle::State_NoChange
                                             : QStyle::State_Off;
    // The box is drawn enabled only when both the item and the control are enabled.
    if (packet.Enabled && isEnabled())
        option.state |= QStyle::State_Enabled;
    // highlightColor_ is set as the palette's Text colour before the style draws the box.
    option.palette.setColor(QPalette::Text, ToQColor(highlightColor_));
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
    return glyph;
}

void TFcCheckList::PaintItem(QPainter& painter, int index, QRect rect, QStyle::State state)
{
    if (index < 0) {
        painter.fillRect(rect, palette().color(QPalette::Base));
        return;
    }
    if (ItemIsGroup(index)) {
        DrawGroup(painter, index, rect, state);
        return;
    }
    // Reserves a column of the cell width plus 8 pixels and narrows rect to the text area;
    // DrawListItem later draws the glyph in this column, at rect.left() - CellWidth - 4.
    const int narrow = glyphs_.CellWidth() + 8;
    if (layoutDirection() == Qt::RightToLeft)
        rect.setRight(rect.right() - narrow);
    else
        rect.setLeft(rect.left() + narrow);
    // The glyph column keeps the control's colour.
    painter.fillRect(layoutDirection() == Qt::RightToLeft
                         ? QRect(rect.right() + 1, rect.top(), narrow, rect.height())
                         : QRect(rect.left() - narrow, rect.top(), narrow, rect.height()),
                     palette().color(QPalette::Base));
    DrawItem(painter, index, rect, state);
}

QRect TFcCheckList::FocusRect(int index, const QRect& itemRect) const
{
    if (ItemIsGroup(index))
        return itemRect;
    const int narrow = glyphs_.CellWidth() + 8;
    // The focus frame covers only the text area, matching the rect narrowed in PaintItem; groups
    // have no glyph and get the full row.
    return layoutDirection() == Qt::RightToLeft ? itemRect.adjusted(0, 0, -narrow, 0)
                                                : itemRect.adjusted(narrow, 0, 0, 0);
}

void TFcCheckList::DrawListItem(QPainter& painter, int index, const QRect& rect, QStyle::State state)
{
    QColor back, fore;
    ItemColors(state, back, fore);
    painter.fillRect(rect, back);
    QImage glyph = SelectGlyph(index);
    if (glyphs_.InUse()) {
        // The transparent colour shows the background.
        glyph = glyph.convertToFormat(QImage::Format_ARGB32);
        ReplacePixels(glyph, ToRgb32(transparentColor_), 0);
    }
    const int x = layoutDirection() == Qt::RightToLeft ? rect.right() + 1 + 4 : rect.left() - glyphs_.CellWidth() - 4;
    const int y = rect.top() + (rect.height() - glyphs_.CellHeight()) / 2;
    painter.drawImage(x, y, glyph);
    if (!ItemEnabled(index) || !isEnabled()) {
        // When the control's colour equals the button shadow colour, shadow-coloured text would
        // not show, so button face is used instead.
        const bool shadowBack = ColorToRGB(Color()) == ColorToRGB(clBtnShadow);
        fore = ToQColor(shadowBack ? clBtnFace : clBtnShadow);
    }
    painter.save();
    painter.setClipRect(rect);
    painter.setPen(fore);
    painter.setFont(font());
    // An OnDrawItem handler replaces the text drawing entirely but still gets the pen, font and
    // clip set here.
    if (OnDrawItem)
        OnDrawItem(this, painter, index, rect, state);
    else
        DrawTabbedText(painter, index, strings_.Get(index), rect);
    painter.restore();
}

void TFcCheckList::DrawGroup(QPainter& painter, int index, const QRect& rect, QStyle::State state)
{
    QColor back, fore;
    ItemColors(state, back, fore);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Selected groups use the normal selection colours; other groups use the group colour with
    // clHighlight text.
    if (state & QStyle::State_Selected) {
        painter.fillRect(rect, back);
    } else if (useGradients_ && FullColorSupport()) {
        // The gradient runs across the row from the group colour at the leading edge to the base
        // colour, mirrored for right-to-left layout.
        QLinearGradient gradient(rect.topLeft(), rect.topRight());
        const QColor group = ToQColor(groupColor_);
        const QColor base = palette().color(QPalette::Base);
        gradient.setColorAt(0, rtl ? base : group);
        gradient.setColorAt(1, rtl ? group : base);
        painter.fillRect(rect, gradient);
        fore = ToQColor(clHighlight);
    } else {
        painter.fillRect(rect, ToQColor(groupColor_));
        fore = ToQColor(clHighlight);
    }
    painter.save();
    painter.setClipRect(rect);
    painter.setPen(fore);
    painter.setFont(groupFont_);
    // Group text is drawn in groupFont_ without its "//" prefix.
    DrawTabbedText(painter, index, strings_.Get(index).mid(2), rect);
    painter.restore();
}

}  // namespace tw::controls
