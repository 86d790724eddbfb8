#include "controls/edits/fconeline.h"

#include "controls/edits/fcedit.h"
#include "controls/edits/fcentrybeep.h"
#include "platform/hint/hint.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace tw::controls {

QString OneLineText(const QString& pasted)
{
    // Letters copied as a base and its marks ("u" and U+0308) are the
    // letters the tables keep ("ü"): the marks alone have no place there,
    // and each took a character of the field's room.
    const QString text = pasted.normalized(QString::NormalizationForm_C);
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}\\f\\v]"));
    if (!text.contains(breaks))
        return text;
    QStringList lines = text.split(breaks);
    QStringList kept;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Only the blanks at a break go: those the line starts or ends with
        // in the middle of the text are the user's.
        if (i > 0)
            while (!line.isEmpty() && line.front().isSpace())
                line.remove(0, 1);
        if (i + 1 < lines.size())
            while (!line.isEmpty() && line.back().isSpace())
                line.chop(1);
        if (!line.isEmpty())
            kept << line;
    }
    return kept.join(QLatin1Char(' '));
}

QString NoRoomText(const QLineEdit* edit)
{
    // A longer stored text shown whole raised the length; the field's own is said.
    const QVariant held = edit->property(kHeldWidth);
    const QVariant typed = edit->property(kTypedWidth);
    return QStringLiteral("This field holds at most %1 characters: what does not fit was not taken")
        .arg(held.isValid() ? held.toInt() : typed.toInt() > 0 ? typed.toInt() : edit->maxLength());
}

void RefuseForLength(QLineEdit* edit)
{
    EntryBeep();
    // The caret's rectangle counts from the text's start: a text scrolled
    // along a narrow field puts it past the field's right end.
    QPoint caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().bottomLeft();
    caret.setX(std::clamp(caret.x(), 0, std::max(edit->width() - 1, 0)));
    caret.setY(std::clamp(caret.y(), 0, std::max(edit->height() - 1, 0)));
    hint::ShowHint(edit, edit->mapToGlobal(caret), NoRoomText(edit));
}

void RefuseTyped(QLineEdit* edit)
{
    // A mask places each character itself; a validator's refusal is not the length's.
    const bool full = edit->inputMask().isEmpty() && edit->maxLength() < 32767
        && edit->text().size() - edit->selectedText().size() >= edit->maxLength();
    if (full)
        RefuseForLength(edit);
    else
        EntryBeep();
}

bool InsertOneLine(QLineEdit* edit, const QString& text)
{
    const QString line = OneLineText(text);
    // A mask places each character itself and has room for what it takes.
    if (edit->inputMask().isEmpty()) {
        const int typed = edit->property(kTypedWidth).toInt();
        const qsizetype most = typed > 0 ? std::max<qsizetype>(typed, edit->text().size()) : edit->maxLength();
        const qsizetype room = most - (edit->text().size() - edit->selectedText().size());
        if (line.size() > room) {
            RefuseForLength(edit);
            return false;
        }
    }
    edit->insert(line);
    return true;
}

void ShowOneLineMenu(QLineEdit* edit, QContextMenuEvent* event)
{
    QPointer<QMenu> menu = edit->createStandardContextMenu();
    if (!menu)
        return;
    // The line edit names its Paste by its own translated caption, the key after a tab.
    for (QAction* paste : menu->actions()) {
        if (paste->text().section(QLatin1Char('\t'), 0, 0) != QLineEdit::tr("&Paste"))
            continue;
        paste->disconnect(edit);
        QObject::connect(paste, &QAction::triggered, edit,
                         [edit] { InsertOneLine(edit, QApplication::clipboard()->text()); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

bool PasteSelectionOneLine(QLineEdit* edit, QMouseEvent* event)
{
    QClipboard* clipboard = QApplication::clipboard();
    if (event->button() != Qt::MiddleButton || !clipboard->supportsSelection() || edit->isReadOnly())
        return false;
    edit->deselect();
    InsertOneLine(edit, clipboard->text(QClipboard::Selection));
    event->accept();
    return true;
}

bool DropOneLine(QLineEdit* edit, QDropEvent* event)
{
    if (edit->isReadOnly() || event->source() == edit || !event->mimeData()->hasText())
        return false;
    edit->deselect();
    edit->setCursorPosition(edit->cursorPositionAt(event->position().toPoint()));
    if (InsertOneLine(edit, event->mimeData()->text())) {
        event->acceptProposedAction();
        edit->setFocus(Qt::MouseFocusReason);
    } else {
        event->ignore();
    }
    return true;
}

namespace {

const char* const kKept = "tw_keepsOneLine";

class OneLineFilter : public QObject {
public:
    explicit OneLineFilter(QLineEdit* edit) : QObject(edit), edit_(edit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the ways a text comes in are asked about: the edit is sent a
        // focus-out as it goes, when what is left of it is no line edit.
        if (watched != edit_ || !BringsText(event->type()) || edit_->isReadOnly())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
                return false;
            event->accept();
            InsertOneLine(edit_, QApplication::clipboard()->text());
            return true;
        case QEvent::ContextMenu:
            ShowOneLineMenu(edit_, static_cast<QContextMenuEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            return PasteSelectionOneLine(edit_, static_cast<QMouseEvent*>(event));
        case QEvent::Drop:
            return DropOneLine(edit_, static_cast<QDropEvent*>(event));
        default:
            return false;
        }
    }

private:
    static bool BringsText(QEvent::Type type)
    {
        return type == QEvent::KeyPress || type == QEvent::ContextMenu || type == QEvent::MouseButtonRelease
            || type == QEvent::Drop;
    }

    QLineEdit* edit_;
};

}  // namespace

void KeepOneLine(QLineEdit* edit)
{
    if (edit->property(kKept).toBool())
        return;
    edit->setProperty(kKept, true);
    edit->installEventFilter(new OneLineFilter(edit));
    // A key typed into a full edit (and a key a validator refuses) is
    // refused aloud, and the length's refusal in words.
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit] { RefuseTyped(edit); });
}

void HoldStoredWidth(QLineEdit* edit, int width)
{
    edit->setMaxLength(width > 0 ? width : 32767);
    if (!qobject_cast<TFcCustomEdit*>(edit))
        KeepOneLine(edit);
}

void KeepOneLineEdits(QWidget* window)
{
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        // A framed edit keeps the rule in its own handlers.
        if (!qobject_cast<TFcCustomEdit*>(edit) && !qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            KeepOneLine(edit);
    }
}

}  // namespace tw::controls
