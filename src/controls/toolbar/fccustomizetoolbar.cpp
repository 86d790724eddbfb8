/*
 * Builds and runs a dialog that edits a toolbar's controls in place: one checked line per control,
 * in the toolbar's own order. Ticking a line shows or hides its control, moving a line moves the
 * control, and the combo box sets the toolbar's text option. Up/down buttons and mouse drags both
 * end in DropOn, which moves the list item and the toolbar control together so row N stays control
 * N. An event filter on the list's viewport takes over drops and drives the timer that
 * auto-scrolls while a drag nears the list's edges.
 */
#include "controls/toolbar/fccustomizetoolbar.h"
#include "controls/panels/fcpanel.h"
#include "controls/toolbar/fcspeedbutton.h"
#include "controls/toolbar/fctoolbar.h"
#include "controls/toolbar/fctoolbutton.h"
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
namespace tw::controls {
// The offsets per side are taken before the shared (15, 25) shift, so the alClient case subtracts
// that shift first and ends up exactly centred. The result is then clamped into the work area.
// Example: with a work area of 0..1023 wide and a dialog 337 wide, x = 900 becomes min(900, 1024 -
// 337) = 687.
QPoint CustomizeDialogPosition(TAlign align, const QRect& t, QSize dialog, const QRect& workArea)
{
    QPoint p;
    switch (align) {
    case alBottom: p = {t.left(), t.top() - dialog.height() - 5}; break;
    case alLeft: p = {t.right() + 1, t.top()}; break;
    case alRight: p = {t.left() - dialog.width() - 5, t.top()}; break;
    case alClient:
        p = {t.center().x() - dialog.width() / 2 - 15, t.center().y() - dialog.height() / 2 - 25};
        break;
    default: p = {t.left(), t.bottom() + 1}; break;
    }
    int x = p.x() + 15;
    int y = p.y() + 25;
    x = std::max(workArea.left(), std::min(x, workArea.right() + 1 - dialog.width()));
    y = std::max(workArea.top(), std::min(y, workArea.bottom() + 1 - dialog.height()));
    return {std::max(x, 0), std::max(y, 0)};
}

TFcFrmCustomizeToolbar::TFcFrmCustomizeToolbar(TFcToolbar* toolbar, const TFcCustomizeCaptions& c, QWidget* parent)
    : QDialog(parent), toolbar_(toolbar)
{
    setWindowTitle(c.Title);
    setFixedSize(337, 280);
    hint_ = new QLabel(c.Hint, this);
    hint_->move(8, 8);
    list_ = new TFcCheckList(this);
    list_->setGeometry(8, 24, 225, 205);
    list_->SetItemHeight(20);
    // Each line shows the control's image before its name.
    list_->OnDrawItem = [this](QWidget*, QPainter& painter, int index, const QRect& rect, QStyle::State) {
        const QIcon icon = list_->item(index)->icon();
        if (!icon.isNull())
            icon.paint(&painter, QRect(rect.left() + 2, rect.top() + (rect.height() - 16) / 2, 16, 16));
        painter.drawText(rect.adjusted(22, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         list_->ItemCaption(index));
    };
    list_->setDragDropMode(QAbstractItemView::InternalMove);
    list_->viewport()->installEventFilter(this);
    close_ = new QPushButton(c.Close, this);
    close_->setGeometry(244, 24, 85, 25);
    up_ = new QPushButton(c.MoveUp, this);
    up_->setGeometry(244, 84, 85, 25);
    down_ = new QPushButton(c.MoveDown, this);
    down_->setGeometry(244, 116, 85, 25);
    optionsLabel_ = new QLabel(c.TextOptions, this);
    optionsLabel_->move(8, 236);
    options_ = new TFcComboBox(this);
    options_->SetStyle(csDropDownList);
    options_->setGeometry(8, 252, 225, 22);
    options_->addItems({c.NoTextLabels, c.ShowTextLabels, c.SelectiveTextOnRight});
    // The first three text-option values match combo indices 0..2, so they map straight across;
    // ttoCustom has no entry and leaves nothing selected.
    if (toolbar_->TextOptions() != ttoCustom)
        options_->setCurrentIndex(toolbar_->TextOptions());
    else
        options_->setCurrentIndex(-1);
    scrollTimer_.setInterval(100);
    connect(&scrollTimer_, &QTimer::timeout, this, &TFcFrmCustomizeToolbar::ScrollTick);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    connect(up_, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(list_, &QListWidget::currentRowChanged, this, &TFcFrmCustomizeToolbar::EnableMoveButtons);
    // The row is used as an index into Controls(), which holds only because Fill adds controls in
    // that order and DropOn moves both sides together.
    list_->OnChange = [this](QWidget*, int row, TCheckBoxState state) {
        const auto controls = toolbar_->Controls();
        if (row >= 0 && row < static_cast<int>(controls.size()))
            controls[static_cast<size_t>(row)]->setVisible(state == cbChecked);
        toolbar_->PositionControls();
    };
    options_->OnClick = [this](TFcCustomComboBox* box) {
        const int index = box->ItemIndex();
        // Only the three listed options are accepted, and this bound keeps the cast inside them.
        if (index >= 0 && index <= 2)
            toolbar_->SetTextOptions(static_cast<TFcToolbarTextOptions>(index));
    };
    Fill();
}

namespace {
// The 16 x 16 picture of a spacer line: an empty frame, or one with a groove.
QImage SpacerImage(bool grooved)
{
    QImage image = MakeBitmap(16, 16, clBtnFace);
    TFcCanvas canvas(image);
    canvas.Brush = TFcBrush{clBtnShadow};
    canvas.FrameRect({2, 2, 14, 14});
    if (grooved) {
        canvas.Pen = TFcPen{clBtnShadow};
        canvas.MoveTo(7, 4);
        canvas.LineTo(7, 12);
        canvas.Pen.Color = clBtnHighlight;
        canvas.MoveTo(8, 4);
        canvas.LineTo(8, 12);
    }
    return image;
}
}  // namespace

// The image beside a line: the tool button's image, a speed button's first
// glyph cell, or the spacer's picture.
QImage TFcFrmCustomizeToolbar::LineImage(const QWidget* w)
{
    if (const auto* tool = qobject_cast<const TFcToolButton*>(w)) {
        const TFcImageList* list = tool->ImageList();
        // An image index outside the list yields an empty image, so the line is drawn without an
        // icon.
        if (list && tool->ImageIndex() >= 0 && tool->ImageIndex() < list->Count())
            return list->Image(tool->ImageIndex());
    } else if (const auto* speed = qobject_cast<const TFcSpeedButton*>(w)) {
        // Only the first cell is taken, and its width is the glyph width over NumGlyphs. Example:
        // a 64 x 16 glyph with four glyphs gives the 16 x 16 cell at x 0.
        if (!speed->Glyph().isNull())
            return speed->Glyph().copy(0, 0, speed->Glyph().width() / speed->NumGlyphs(), speed->Glyph().height());
    } else if (const auto* spacer = qobject_cast<const TFcSpacer*>(w)) {
        return SpacerImage(spacer->Grooved());
    }
    return {};
}

void TFcFrmCustomizeToolbar::Fill()
{
    filling_ = true;
    list_->clear();
    for (QWidget* w : toolbar_->Controls()) {
        QString text;
        // Each caption fallback applies only when the previous one is empty: the caption without
        // its accelerator (for a toolbar button, the saved caption while its caption is hidden),
        // then "Spacer" or the tooltip, then the object name.
        if (auto* tool = qobject_cast<TFcToolButton*>(w))
            text = StripAccelerator(tool->Caption());
        else if (auto* speed = qobject_cast<TFcToolbarButton*>(w))
            text = StripAccelerator(speed->ShowCaption() ? speed->Caption() : speed->SavedCaption());
        if (text.isEmpty())
            text = qobject_cast<TFcSpacer*>(w) ? tr("Spacer") : w->toolTip();
        if (text.isEmpty())
            text = w->objectName();
        // isHidden reports an explicit hide even when the toolbar itself is not shown, so the tick
        // reflects the control's own setting.
        const int row = list_->AddEx(text, !w->isHidden(), true);
        QListWidgetItem* item = list_->item(row);
        item->setIcon(QIcon(QPixmap::fromImage(LineImage(w))));
        item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
    }
    filling_ = false;
    up_->setEnabled(list_->count() > 0);
    down_->setEnabled(list_->count() > 0);
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    // This overrides the blanket enabling above using the actual row, so row 0 starts with Move Up
    // disabled.
    EnableMoveButtons(list_->currentRow());
}

// Example with five lines: row 0 enables only Move Down, row 4 enables only Move Up, and row -1
// enables neither.
void TFcFrmCustomizeToolbar::EnableMoveButtons(int row)
{
    up_->setEnabled(row >= 1);
    down_->setEnabled(row >= 0 && row < list_->count() - 1);
}

void TFcFrmCustomizeToolbar::MoveSelected(int delta)
{
    const int row = list_->currentRow();
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= list_->count())
        return;
    // Setting dragSource_ makes DropOn move the current row, so the buttons and mouse drags share
    // one path.
    dragSource_ = row;
    DropOn(to);
}

void TFcFrmCustomizeToolbar::DropOn(int to)
{
    const int from = dragSource_ >= 0 ? dragSource_ : list_->currentRow();
    // Clearing the source first means a later drop without a recorded press falls back to the
    // current row.
    dragSource_ = -1;
    if (to < 0 || from < 0 || from == to || to >= list_->count())
        return;
    filling_ = true;
    // Taking the item out and reinserting it at `to` leaves it at index `to` either way. Example:
    // from 1 to 3 lands the item at row 3 after the rows behind it shift up. MoveControl(from, to)
    // then applies the same move to the toolbar.
    QListWidgetItem* item = list_->takeItem(from);
    list_->insertItem(to, item);
    filling_ = false;
    toolbar_->MoveControl(from, to);
    list_->setCurrentRow(to);
    EnableMoveButtons(to);
}

void TFcFrmCustomizeToolbar::DragOver(int y)
{
    // The edge band is one item high. Example: with a viewport 205 high, y > 185 scrolls down, y <
    // 20 scrolls up, and anything between stops scrolling.
    const int item = 20;
    if (y > list_->viewport()->height() - item)
        scrollDirection_ = 1;
    else if (y < item)
        scrollDirection_ = -1;
    else
        scrollDirection_ = 0;
    if (scrollDirection_ != 0)
        scrollTimer_.start();
    else
        scrollTimer_.stop();
    // The x of 5 samples the item under the pointer's row whatever the pointer's x, and selects it
    // as the drop target.
    if (QListWidgetItem* under = list_->itemAt(QPoint(5, y)))
        list_->setCurrentItem(under);
}

void TFcFrmCustomizeToolbar::ScrollTick()
{
    QScrollBar* bar = list_->verticalScrollBar();
    if (scrollDirection_ < 0) {
        // Each tick moves one scroll-bar step every 100 ms and stops the timer at either end
        // instead of moving past it.
        if (bar->value() < 1)
            scrollTimer_.stop();
        else
            bar->setValue(bar->value() - 1);
    } else if (scrollDirection_ > 0) {
        if (bar->value() < bar->maximum())
            bar->setValue(bar->value() + 1);
        else
            scrollTimer_.stop();
    }
}

bool TFcFrmCustomizeToolbar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_->viewport()) {
        switch (event->type()) {
        // This records the row that is current when the press arrives, before the list handles it,
        // as the drag's source.
        case QEvent::MouseButtonPress: dragSource_ = list_->currentRow(); break;
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            DragOver(e->position().toPoint().y());
            break;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            // Drops from other sources are consumed without moving anything.
            if (e->source() == list_) {
                dragSource_ = dragSource_ >= 0 ? dragSource_ : list_->currentRow();
                QListWidgetItem* target = list_->itemAt(e->position().toPoint());
                DropOn(target ? list_->row(target) : -1);
            }
            EndDrag();
            // Returning true keeps the list's own InternalMove from also moving the item, and
            // IgnoreAction tells the drag source that nothing was moved away.
            e->setDropAction(Qt::IgnoreAction);
            e->accept();
            return true;
        }
        case QEvent::DragLeave: EndDrag(); break;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFcFrmCustomizeToolbar::Reposition()
{
    // A toolbar with a parent maps its geometry from the parent's coordinates; a top-level toolbar
    // maps from its own, giving its rectangle in screen coordinates.
    QWidget* anchor = toolbar_->parentWidget() ? toolbar_->parentWidget() : toolbar_;
    const QRect t(anchor->mapToGlobal(toolbar_->geometry().topLeft() -
                                      (toolbar_->parentWidget() ? QPoint() : toolbar_->pos())),
                  toolbar_->size());
    const QScreen* s = toolbar_->screen();
    // Without a screen, a fixed 1024 x 768 area is assumed.
    const QRect work = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    move(CustomizeDialogPosition(TFcCustomPanel::Align(toolbar_), t, size(), work));
}
}  // namespace tw::controls
