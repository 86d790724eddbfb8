#include "controls/edits/fconeline.h"

#include "controls/edits/fcentrybeep.h"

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

namespace tw::controls {

QString OneLineText(const QString& text)
{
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

bool InsertOneLine(QLineEdit* edit, const QString& text)
{
    const QString line = OneLineText(text);
    // A mask places each character itself and has room for what it takes.
    if (edit->inputMask().isEmpty()) {
        const qsizetype room = edit->maxLength() - (edit->text().size() - edit->selectedText().size());
        if (line.size() > room) {
            EntryBeep();
            return false;
        }
    }
    edit->insert(line);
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
        if (watched != edit_ || edit_->isReadOnly())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
                return false;
            event->accept();
            InsertOneLine(edit_, QApplication::clipboard()->text());
            return true;
        case QEvent::ContextMenu:
            ContextMenu(static_cast<QContextMenuEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease: {
            // The desktop's selection pasted with the middle button.
            QClipboard* clipboard = QApplication::clipboard();
            if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton
                || !clipboard->supportsSelection())
                return false;
            edit_->deselect();
            InsertOneLine(edit_, clipboard->text(QClipboard::Selection));
            event->accept();
            return true;
        }
        case QEvent::Drop:
            return Drop(static_cast<QDropEvent*>(event));
        default:
            return false;
        }
    }

private:
    // The menu's Paste goes the way Ctrl+V goes.
    void ContextMenu(QContextMenuEvent* event)
    {
        QPointer<QMenu> menu = edit_->createStandardContextMenu();
        if (!menu)
            return;
        // The line edit names its Paste by its own translated caption, the key after a tab.
        for (QAction* paste : menu->actions()) {
            if (paste->text().section(QLatin1Char('\t'), 0, 0) != QLineEdit::tr("&Paste"))
                continue;
            paste->disconnect(edit_);
            QLineEdit* edit = edit_;
            connect(paste, &QAction::triggered, edit,
                    [edit] { InsertOneLine(edit, QApplication::clipboard()->text()); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        event->accept();
    }

    // A text dragged in from elsewhere; a move within the edit is the line
    // edit's own.
    bool Drop(QDropEvent* event)
    {
        if (event->source() == edit_ || !event->mimeData()->hasText())
            return false;
        edit_->deselect();
        edit_->setCursorPosition(edit_->cursorPositionAt(event->position().toPoint()));
        if (InsertOneLine(edit_, event->mimeData()->text())) {
            event->acceptProposedAction();
            edit_->setFocus(Qt::MouseFocusReason);
        } else {
            event->ignore();
        }
        return true;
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
    // refused aloud.
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [] { EntryBeep(); });
}

void KeepOneLineEdits(QWidget* window)
{
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        if (!qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            KeepOneLine(edit);
    }
}

}  // namespace tw::controls
