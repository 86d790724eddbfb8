/*
 * Puts the shared font chooser on a list box: each item stores its pitch-and-family value under
 * Qt::UserRole, and the draw rect is moved 24 pixels right so the glyph fits in the column to its
 * left. The preview panel appears on a mouse press and hides on release. The constructor passes
 * false for MRU upkeep, and the recent block changes only when AddFontToMRUList is called.
 */
#include "controls/combos/fcfontlistbox.h"

#include "controls/combos/fcrecentlists.h"
#include "controls/foundation/fccanvas.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace tw::controls {

namespace {

class ListRecentList : public TFcRecentBlockList {
public:
    explicit ListRecentList(QListWidget* list) : list_(list) {}
    QString Text(int index) const override { return list_->item(index)->text(); }
    // takeItem and insertItem move the same item object, so its data goes with it.
    void Move(int from, int to) override { list_->insertItem(to, list_->takeItem(from)); }
    // clone copies the text and the stored pitch-and-family value.
    void InsertCopy(int from, int to) override { list_->insertItem(to, list_->item(from)->clone()); }
    void Select(int index) override { list_->setCurrentRow(index); }

private:
    QListWidget* list_;
};

}  // namespace

TFcFontListBox::TFcFontListBox(QWidget* parent) : TFcCustomListBox(parent), TFcFontChooser(this, false)
{
    SetItemHeight(std::max(fontMetrics().height() + 4, 16));
    // LoadFonts is pure virtual in the chooser, so it is first called here, once the list box is
    // built.
    LoadFonts();
}

TFcFontListBox::~TFcFontListBox() = default;

void TFcFontListBox::LoadFonts()
{
    const QString saved = FontName();
    const bool blocked = blockSignals(true);
    clear();
    lastRecent_ = -1;
    for (const TFcFontFamily& family : ListedFamilies()) {
        auto* item = new QListWidgetItem(family.name, this);
        item->setData(Qt::UserRole, family.PitchAndFamily());
    }
    // Signals are unblocked before reselecting, so restoring the saved name can report a selection
    // change, unlike the combo box.
    blockSignals(blocked);
    if (!saved.isEmpty())
        SetFontName(saved);
}

QString TFcFontListBox::FontName() const
{
    const int index = ItemIndex();
    return index >= 0 ? item(index)->text() : QString();
}

void TFcFontListBox::SetFontName(const QString& value)
{
    SetItemIndex(IndexOf(value));
}

void TFcFontListBox::AddFontToMRUList()
{
    if (!maintainMru_)
        return;
    ListRecentList list(this);
    lastRecent_ = AddToRecentBlock(list, ItemIndex(), lastRecent_);
    // The viewport is repainted so the separator line moves to the new block end.
    viewport()->update();
}

void TFcFontListBox::mousePressEvent(QMouseEvent* event)
{
    UpdatePreviewText();
    TFcCustomListBox::mousePressEvent(event);
    // The preview text is refreshed before the base handler, and the panel is placed at the
    // viewport's top, one pixel in from the list's right edge.
    if (showStyle_ == ssFontPreview && Count() > 0) {
        preview_->SetFontName(FontName());
        preview_->move(viewport()->mapToGlobal(QPoint(width() - 1, 0)));
        preview_->show();
    }
}

void TFcFontListBox::mouseReleaseEvent(QMouseEvent* event)
{
    TFcCustomListBox::mouseReleaseEvent(event);
    // The panel is hidden on every release, whatever the show style.
    preview_->hide();
}

void TFcFontListBox::changeEvent(QEvent* event)
{
    TFcCustomListBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        SetItemHeight(std::max(fontMetrics().height() + 4, 16));
        LoadFonts();
    }
}

void TFcFontListBox::AdjustOwnerDrawRect(QRect& rect) const
{
    TFcCustomListBox::AdjustOwnerDrawRect(rect);
    // Moves the draw rect 24 pixels right, so DrawItem's rect starts after the glyph column.
    rect.setLeft(rect.left() + 24);
}

void TFcFontListBox::PaintItem(QPainter& painter, int index, QRect rect, QStyle::State state)
{
    // The glyph's column keeps the control's colour.
    QColor back, fore;
    // ItemColors with State_None yields the unselected colours.
    ItemColors(QStyle::State_None, back, fore);
    painter.fillRect(rect, back);
    TFcCustomListBox::PaintItem(painter, index, rect, state);
}

void TFcFontListBox::DrawItem(QPainter& painter, int index, const QRect& rect, QStyle::State state)
{
    QColor back, fore;
    ItemColors(state, back, fore);
    painter.fillRect(rect, back);
    // An index out of range gets only its background.
    if (index < 0 || index >= Count())
        return;
    const QString name = item(index)->text();
    const QColor text = isEnabled() ? fore : ToQColor(clBtnShadow);
    const QColor line = isEnabled() ? ToQColor(clWindowText) : ToQColor(clBtnShadow);
    DrawFontEntry(painter, rect, name, item(index)->data(Qt::UserRole).toInt(), device_, showStyle_, false, font(),
                  text, line);
    // The entry with focus, not the selected one, feeds the preview.
    if (showStyle_ == ssFontPreview && (state & QStyle::State_HasFocus)) {
        preview_->SetFontName(name);
        UpdatePreviewText();
    }
    if (maintainMru_ && index == lastRecent_) {
        painter.setPen(ToQColor(clBtnShadow));
        // The separator reaches 24 pixels further left so it spans the glyph column as well.
        painter.drawLine(rect.left() - 24, rect.bottom(), rect.right(), rect.bottom());
    }
}

}  // namespace tw::controls
