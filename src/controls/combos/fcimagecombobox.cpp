/*
 * Runs an owner-drawn combo box whose entries are heap TFcImageComboBoxItem objects kept as void*
 * in the item data, each with a caption, image, overlay and indent level. An item's setters store
 * the field and call ItemChanged, which copies the caption into the combo's text and repaints both
 * the edit part and the open list. DrawItem first lets OnGetItemData fill the item, then draws its
 * image and overlay from the image list, blended with the highlight when selected, and the caption
 * beside them. DeleteItem hands the item to OnDeleteImageItem before deleting it.
 */
#include "controls/combos/fcimagecombobox.h"

#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fcimagelist.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>

namespace tw::controls {

namespace {

TFcImageComboBoxItem* ItemOf(const QVariant& data)
{
    // Only a void* payload is read as an item; any other data yields nullptr rather than a bad
    // cast.
    return data.metaType() == QMetaType::fromType<void*>() ? static_cast<TFcImageComboBoxItem*>(data.value<void*>())
                                                           : nullptr;
}

}  // namespace

void TFcImageComboBoxItem::SetIndentLevel(int value)
{
    indentLevel_ = value;
    // Every setter notifies the owner, so a caption change also reaches the combo's text.
    owner_->ItemChanged(this);
}

void TFcImageComboBoxItem::SetImageIndex(int value)
{
    imageIndex_ = value;
    owner_->ItemChanged(this);
}

void TFcImageComboBoxItem::SetOverlayIndex(int value)
{
    overlayIndex_ = value;
    owner_->ItemChanged(this);
}

void TFcImageComboBoxItem::SetCaption(const QString& value)
{
    caption_ = value;
    owner_->ItemChanged(this);
}

TFcCustomImageComboBox::TFcCustomImageComboBox(QWidget* parent) : TFcCustomComboBox(parent)
{
    showFocus_ = false;
    SetStyle(csOwnerDrawFixed);
    AutoSize();
}

TFcCustomImageComboBox::~TFcCustomImageComboBox()
{
    ClearItems();
}

void TFcCustomImageComboBox::SetImages(TFcImageList* value)
{
    // The item height follows the new image list when auto-sizing is on.
    images_ = value;
    AutoSize();
    update();
}

void TFcCustomImageComboBox::SetItemIndent(int value)
{
    itemIndent_ = value;
    update();
    // The open list's viewport is repainted too, when a view exists, so indents change there at
    // once.
    if (view())
        view()->viewport()->update();
}

void TFcCustomImageComboBox::SetAutoSizeHeight(bool value)
{
    autoSizeHeight_ = value;
    AutoSize();
}

TFcImageComboBoxItem* TFcCustomImageComboBox::AddItem(const QString& caption, int imageIndex, int indentLevel)
{
    // Fields are written directly, so ItemChanged is not called before the item is listed;
    // position_ is the last index just after adding.
    auto* item = new TFcImageComboBoxItem(this);
    item->caption_ = caption;
    item->imageIndex_ = imageIndex;
    item->indentLevel_ = indentLevel;
    AddObject(caption, QVariant::fromValue(static_cast<void*>(item)));
    item->position_ = count() - 1;
    return item;
}

TFcImageComboBoxItem* TFcCustomImageComboBox::GetImageComboBoxItem(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return ItemOf(itemData(index));
}

int TFcCustomImageComboBox::IndexOf(const QString& text) const
{
    const int n = count();
    for (int i = 0; i < n; ++i) {
        const TFcImageComboBoxItem* item = GetImageComboBoxItem(i);
        // Matches captions without regard to case; an entry with no item compares as an empty
        // string.
        const QString caption = item ? item->Caption() : QString();
        if (caption.compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TFcCustomImageComboBox::ItemsEndUpdate()
{
    // Re-enables updates and repaints once after a batch of changes.
    setUpdatesEnabled(true);
    update();
}

void TFcCustomImageComboBox::ItemChanged(TFcImageComboBoxItem* item)
{
    const int n = count();
    for (int i = 0; i < n; ++i) {
        // A linear search by pointer on each setter call; the text is rewritten only when it
        // differs from the caption.
        if (GetImageComboBoxItem(i) == item) {
            if (itemText(i) != item->Caption())
                setItemText(i, item->Caption());
            break;
        }
    }
    update();
    if (view())
        view()->viewport()->update();
}

void TFcCustomImageComboBox::GetItemData(TFcImageComboBoxItem* item)
{
    if (OnGetItemData)
        OnGetItemData(this, item);
}

void TFcCustomImageComboBox::DeleteItem(const QVariant& data)
{
    TFcImageComboBoxItem* item = ItemOf(data);
    if (!item)
        return;
    if (OnDeleteImageItem)
        OnDeleteImageItem(this, item);
    delete item;
}

void TFcCustomImageComboBox::AutoSize()
{
    if (!autoSizeHeight_)
        return;
    // The line height plus 4, raised to the image height: line height 13 with 16 pixel images
    // gives 17, with 24 pixel images 24.
    int height = fontMetrics().height() + 4;
    if (images_)
        height = std::max(height, images_->Height());
    SetItemHeight2(height);
}

void TFcCustomImageComboBox::changeEvent(QEvent* event)
{
    TFcCustomComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        AutoSize();
}

void TFcCustomImageComboBox::DrawItem(QPainter& painter, int index, const QRect& rect, QStyle::State state,
                                      bool inEdit)
{
    TFcImageComboBoxItem* item = GetImageComboBoxItem(index);
    if (!item)
        return;
    GetItemData(item);
    const bool selected = state & QStyle::State_Selected;
    // Indentation applies only in the open list; the edit part draws at indent 0.
    const int indent = inEdit ? 0 : item->IndentLevel();
    const QColor control = palette().color(QPalette::Base);
    painter.fillRect(rect, control);

    // x is the indent step times the level plus left plus 2: step 10, level 2 and left 0 give 22,
    // so the caption starts at 25 without images and at 41 with 16 pixel wide ones.
    const int x = itemIndent_ * indent + rect.left() + 2;
    int captionLeft = 4 + x - 1;
    if (images_) {
        // The image is centred vertically: top 20, height 20 and image height 16 give y = (20 + 20
        // + 20 - 16) / 2 = 22.
        const int y = (rect.top() + rect.top() + rect.height() - images_->Height()) / 2;
        const auto draw = [&](int imageIndex) {
            // Out-of-range indexes, -1 included, draw nothing.
            if (imageIndex < 0 || imageIndex >= images_->Count())
                return;
            QImage image = images_->Image(imageIndex).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            if (selected) {
                // Selected images are blended half with the highlight.
                QPainter blend(&image);
                // SourceAtop tints only the image's opaque pixels, at half strength from the alpha
                // of 128.
                blend.setCompositionMode(QPainter::CompositionMode_SourceAtop);
                QColor highlight = palette().color(QPalette::Highlight);
                highlight.setAlpha(128);
                blend.fillRect(image.rect(), highlight);
            }
            painter.drawImage(QPoint(x, y), image);
        };
        draw(item->ImageIndex());
        // The overlay is drawn at the same point, over the image.
        if (item->OverlayIndex() >= 0)
            draw(item->OverlayIndex());
        captionLeft = images_->Width() + 4 + x - 1;
    }
    if (item->Caption().isEmpty())
        return;
    const QFontMetrics metrics = fontMetrics();
    // The caption rect is the text width plus 3, so the highlight covers only the caption, not the
    // row.
    const QRect captionRect(captionLeft, rect.top(), metrics.horizontalAdvance(item->Caption()) + 3,
                            rect.height() - 1);
    QColor text = palette().color(QPalette::Text);
    if (selected) {
        painter.fillRect(captionRect, palette().color(QPalette::Highlight));
        text = palette().color(QPalette::HighlightedText);
    }
    // A disabled control overrides the selected text colour, though the highlight fill stays.
    if (!isEnabled())
        text = ToQColor(clBtnShadow);
    painter.setPen(text);
    painter.setFont(font());
    painter.setClipRect(captionRect);
    painter.drawText(captionRect.translated(1, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     item->Caption());
    // Clipping is turned off so later painting with this painter is not confined to the caption.
    painter.setClipping(false);
}

}  // namespace tw::controls
