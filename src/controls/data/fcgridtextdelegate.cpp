#include "controls/data/fcgridtextdelegate.h"

#include "controls/base/fcaccessible.h"
#include "controls/data/fcdbedit.h"
#include "controls/data/fcdbgridmodel.h"
#include "controls/edits/fconeline.h"
#include "controls/status/fcstatusbar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <utility>

namespace tw::controls {

namespace {

// A text the style would not draw as a single line: a break of any kind.
bool OneLine(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

}  // namespace

TFcGridTextDelegate::TFcGridTextDelegate(QWidget* grid) : QStyledItemDelegate(grid)
{
    if (grid)
        grid->installEventFilter(this);
    // A closed editor holds the rows no longer, though the view deletes it later.
    connect(this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget* editor) {
        const QPersistentModelIndex cell = editing_.value(editor);
        if (auto* rows = qobject_cast<TFcDBGridModel*>(const_cast<QAbstractItemModel*>(cell.model())))
            rows->EditorClosed(editor);
    });
}

TFcGridTextDelegate::~TFcGridTextDelegate() = default;

QWidget* TFcGridTextDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The grid's rows stay under the editor while it is open.
    if (auto* rows = qobject_cast<TFcDBGridModel*>(const_cast<QAbstractItemModel*>(index.model())); rows && editor)
        rows->KeepRowsWhileOpen(editor, index);
    if (editor) {
        editing_.insert(editor, QPersistentModelIndex(index));
        connect(editor, &QObject::destroyed, this, [this](QObject* gone) { editing_.remove(gone); });
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        const int most = index.data(kCellMaxLengthRole).toInt();
        if (most > 0)
            edit->setMaxLength(most);
        KeepOneLine(edit);
    }
    return editor;
}

void TFcGridTextDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // A cell painted again while it is typed in (the rows read afresh after
    // a poll took another workstation's change in) keeps what the user
    // typed: the record's text put back over it would be stored with the
    // keys typed after it.
    if (const auto* edit = qobject_cast<const QLineEdit*>(editor); edit && edit->isModified())
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        const qsizetype shown = index.data(Qt::EditRole).toString().size();
        if (shown > edit->maxLength()) {
            edit->setProperty(kHeldWidth, edit->maxLength());
            edit->setMaxLength(static_cast<int>(shown));
        }
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TFcGridTextDelegate::ShowRefused(QAbstractItemView* grid, const QModelIndex& cell, const QString& text,
                                      const QString& why)
{
    DropKeysTypedMeanwhile();
    if (!grid || !cell.isValid() || cell.model() != grid->model())
        return;
    if (auto* rows = qobject_cast<TFcDBGridModel*>(grid->model()))
        rows->KeepRefused(cell, text, why);
    if (grid->currentIndex() != cell)
        grid->setCurrentIndex(cell);
    if (!grid->indexWidget(cell))
        grid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    if (!editor)
        return;
    // An editor opened just now shows the kept text already: put in again,
    // a reader heard it as the user's typing ("Selection deleted.", the
    // text) after the editor itself.
    if (editor->text() != text || editor->selectedText() != text) {
        const FieldShownAnew shown(editor);
        editor->setText(text);
        editor->selectAll();
    }
    editor->setFocus(Qt::OtherFocusReason);
    MarkUnsaved(editor, why);
}

namespace {

bool IsEscape(const QEvent* event)
{
    return event->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape
        && !(static_cast<const QKeyEvent*>(event)->modifiers() & ~Qt::KeypadModifier);
}

// Escape on a cell whose text was refused shows the saved text: true then.
// The window's word of the refusal goes with it, as it goes with a field's
// mark: left standing, it told the user the cell was still not saved.
bool DropRefused(const QModelIndex& cell, const QWidget* in)
{
    if (!cell.isValid() || !cell.data(kCellUnsavedRole).toBool())
        return false;
    const QString said = cell.data(Qt::ToolTipRole).toString();
    if (auto* rows = qobject_cast<TFcDBGridModel*>(const_cast<QAbstractItemModel*>(cell.model())))
        rows->DropTyped(cell);
    const QWidget* window = in ? in->window() : nullptr;
    TFcStatusBar* bar = window ? window->findChild<TFcStatusBar*>() : nullptr;
    if (bar && !said.isEmpty() && bar->PanelText(0) == said) {
        // The bar holds a refusal while a control still shows the refused
        // text; the cell's editor, closing on this Escape, still does until
        // it is gone.
        const auto hold = std::exchange(bar->RefusalStillShown, nullptr);
        bar->SetPanelText(0, QString());
        bar->RefusalStillShown = hold;
    }
    return true;
}

}  // namespace

bool TFcGridTextDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // The base watches the cell editors (Return, Escape, Tab, leaving them):
    // the grid's own events are not an editor's.
    if (watched != parent()) {
        // The editor closes as on any Escape, over the saved text; a reader
        // hears the cell with it, not the refused text's selection going as
        // the editor closes ("Text unselected.").
        if (IsEscape(event) && editing_.value(watched).data(kCellUnsavedRole).toBool()) {
            const FieldShownAnew shown(qobject_cast<QWidget*>(watched));
            DropRefused(editing_.value(watched), qobject_cast<QWidget*>(watched));
            return QStyledItemDelegate::eventFilter(watched, event);
        }
        // The keyboard gone to another window (one the program showed for a
        // moment, a menu) is no user leaving the cell: the base would write
        // the half-typed text and close the editor, and the next key would
        // open a new one with that key alone in it. The editor stays, and
        // takes the keys again when its window does.
        if (event->type() == QEvent::FocusOut && editing_.contains(watched)) {
            const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
                || reason == Qt::MenuBarFocusReason)
                return false;
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }
    if (IsEscape(event)) {
        if (auto* grid = qobject_cast<QAbstractItemView*>(watched);
            grid && !grid->indexWidget(grid->currentIndex()) && DropRefused(grid->currentIndex(), grid))
            return true;
    }
    // A hidden grid keeps nothing it can lay out again; a new font or style
    // lays every text out anew.
    if (event->type() == QEvent::Hide || event->type() == QEvent::FontChange
        || event->type() == QEvent::StyleChange)
        lines_.clear();
    return false;
}

const TFcGridTextDelegate::Line& TFcGridTextDelegate::LineFor(const QStyleOptionViewItem& option,
                                                              int width) const
{
    Key key{option.text, option.font, width, static_cast<int>(option.displayAlignment),
            static_cast<int>(option.direction)};
    if (const auto found = lines_.constFind(key); found != lines_.cend())
        return *found;
    if (lines_.size() >= kKeptTexts)
        lines_.clear();

    // Laid out as the style lays it out: one line as wide as the text's
    // rectangle, aligned in it as the cell says.
    Line line;
    auto layout = std::make_shared<QTextLayout>(option.text, option.font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    layout->setTextOption(textOption);
    layout->setCacheEnabled(true);  // keeps the glyphs past endLayout
    layout->beginLayout();
    QTextLine first = layout->createLine();
    bool fits = first.isValid();
    if (fits) {
        first.setLineWidth(width);
        first.setPosition(QPointF(0, 0));
        fits = first.textLength() == option.text.size() && first.naturalTextWidth() <= width;
        line.Height = qCeil(first.height());
    }
    fits = fits && !layout->createLine().isValid();
    layout->endLayout();
    if (fits)
        line.Layout = std::move(layout);
    return *lines_.insert(key, std::move(line));
}

void TFcGridTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    // A refused text, not saved: the red band of a marked field inside the cell.
    if (index.data(kCellUnsavedRole).toBool()) {
        QStyledItemDelegate::paint(painter, option, index);
        const QRect r = option.rect;
        const int b = std::min({TFcUnsavedMark::kBand, r.width() / 2, r.height() / 2});
        const QColor red(0xC0, 0x00, 0x00);
        painter->fillRect(r.x(), r.y(), r.width(), b, red);
        painter->fillRect(r.x(), r.bottom() - b + 1, r.width(), b, red);
        painter->fillRect(r.x(), r.y() + b, b, r.height() - 2 * b, red);
        painter->fillRect(r.right() - b + 1, r.y() + b, b, r.height() - 2 * b, red);
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    constexpr auto kPlain =
        QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::WrapText | QStyleOptionViewItem::Alternate;
    const bool plain = (cell.features & ~kPlain) == 0 && (cell.features & QStyleOptionViewItem::HasDisplay)
        && !(cell.state & (QStyle::State_HasFocus | QStyle::State_Editing))
        && (cell.displayAlignment & Qt::AlignVertical_Mask) == Qt::AlignVCenter && !cell.text.isEmpty()
        && OneLine(cell.text);
    const QWidget* widget = cell.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = cell.rect.adjusted(margin, 0, -margin, 0);
    const Line* line = plain && textRect.width() > 0 ? &LineFor(cell, textRect.width()) : nullptr;
    if (!line || !line->Layout || line->Height > textRect.height()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    painter->save();
    painter->setClipRect(cell.rect, Qt::IntersectClip);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);
    QPalette::ColorGroup group = (cell.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(cell.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->setPen(cell.palette.color(
        group, (cell.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    line->Layout->draw(painter, QPointF(textRect.x(), textRect.y() + (textRect.height() - line->Height) / 2));
    painter->restore();
}

}  // namespace tw::controls
