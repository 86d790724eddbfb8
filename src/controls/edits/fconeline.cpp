#include "controls/edits/fconeline.h"

#include "controls/edits/fcedit.h"
#include "controls/edits/fcentrybeep.h"
#include "controls/status/fcstatusbar.h"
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
#include <vector>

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

namespace {

// One place of a Qt input mask: a literal, or a slot and what it takes.
struct MaskPlace {
    QChar literal;  // null for a slot
    QChar kind;     // the mask character of a slot ('9', 'A', ...)
};

std::vector<MaskPlace> MaskPlaces(const QString& mask)
{
    std::vector<MaskPlace> places;
    const qsizetype end = mask.indexOf(u';') < 0 ? mask.size() : mask.indexOf(u';');
    bool escaped = false;
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = mask[i];
        if (escaped) {
            places.push_back({c, {}});
            escaped = false;
            continue;
        }
        if (c == u'\\') {
            escaped = true;
        } else if (c == u'>' || c == u'<' || c == u'!') {
            // case modes take no place
        } else if (QStringLiteral("AaNnXx90Dd#HhBb").contains(c)) {
            places.push_back({{}, c});
        } else {
            places.push_back({c, {}});
        }
    }
    return places;
}

QChar MaskBlank(const QString& mask)
{
    const qsizetype at = mask.indexOf(u';');
    return at >= 0 && at + 1 < mask.size() ? mask[at + 1] : QChar(u' ');
}

// Whether a slot of kind takes c, as Qt's mask does for a typed key.
bool SlotTakes(QChar kind, QChar c, QChar blank)
{
    if (c == blank)
        return false;
    switch (kind.toLatin1()) {
    case 'A': case 'a': return c.isLetter();
    case 'N': case 'n': return c.isLetterOrNumber();
    case 'X': case 'x': return c.isPrint();
    case '9': case '0': return c.isNumber();
    case 'D': case 'd': return c.isNumber() && c != u'0';
    case '#': return c.isNumber() || c == u'+' || c == u'-';
    case 'H': case 'h': return QStringLiteral("0123456789abcdefABCDEF").contains(c);
    case 'B': case 'b': return c == u'0' || c == u'1';
    default: return false;
    }
}

}  // namespace

QString MaskForm(const QLineEdit* edit)
{
    const QChar blank = MaskBlank(edit->inputMask());
    QString form;
    for (const MaskPlace& place : MaskPlaces(edit->inputMask()))
        form += place.literal.isNull() ? blank : place.literal;
    return form;
}

std::optional<QString> MaskedPaste(const QLineEdit* edit, const QString& line, QString& why)
{
    const std::vector<MaskPlace> places = MaskPlaces(edit->inputMask());
    const QChar blank = MaskBlank(edit->inputMask());
    const auto refuse = [&] {
        why = QStringLiteral("\"%1\" does not fit this field's form %2").arg(line, MaskForm(edit));
        return std::nullopt;
    };
    std::size_t at = static_cast<std::size_t>(edit->hasSelectedText() ? edit->selectionStart()
                                                                      : edit->cursorPosition());
    QString placed;
    for (const QChar c : line) {
        bool taken = false;
        while (!taken && at < places.size()) {
            const MaskPlace& place = places[at];
            if (!place.literal.isNull()) {
                // The mask's own literal: met by the same character, else
                // stepped over as a typed key steps over it.
                placed += place.literal;
                ++at;
                taken = c == place.literal;
                continue;
            }
            if (SlotTakes(place.kind, c, blank)) {
                placed += c;
                ++at;
                taken = true;
                continue;
            }
            // A blank or a mark between the copied text's groups has no slot
            // of its own; a letter or digit the slot does not take is the
            // user's and is refused, not dropped.
            if (c.isLetterOrNumber())
                return refuse();
            taken = true;
        }
        if (!taken && c.isLetterOrNumber())
            return refuse();
    }
    return placed;
}

QString NotPastedText(const QString& why)
{
    return QStringLiteral("Not pasted: %1").arg(why);
}

void RefusePasted(QLineEdit* edit, const QString& why)
{
    EntryBeep();
    const QString words = NotPastedText(why);
    QPoint caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().bottomLeft();
    caret.setX(std::clamp(caret.x(), 0, std::max(edit->width() - 1, 0)));
    caret.setY(std::clamp(caret.y(), 0, std::max(edit->height() - 1, 0)));
    hint::ShowHint(edit, edit->mapToGlobal(caret), words);
    // Said where the window says what it did: a box would take the next key.
    if (QWidget* window = edit->window())
        if (auto* bar = window->findChild<TFcStatusBar*>())
            bar->SetPanelText(0, words);
}

bool PasteInto(QLineEdit* edit, const QString& text)
{
    if (auto* framed = qobject_cast<TFcCustomEdit*>(edit))
        return framed->InsertText(text);
    return InsertOneLine(edit, text);
}

bool InsertOneLine(QLineEdit* edit, const QString& text)
{
    QString line = OneLineText(text);
    if (!edit->inputMask().isEmpty()) {
        QString why;
        const std::optional<QString> placed = MaskedPaste(edit, line, why);
        if (!placed) {
            RefusePasted(edit, why);
            return false;
        }
        line = *placed;
    } else {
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
                         [edit] { PasteInto(edit, QApplication::clipboard()->text()); });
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
    PasteInto(edit, clipboard->text(QClipboard::Selection));
    event->accept();
    return true;
}

bool DropOneLine(QLineEdit* edit, QDropEvent* event)
{
    if (edit->isReadOnly() || event->source() == edit || !event->mimeData()->hasText())
        return false;
    edit->deselect();
    edit->setCursorPosition(edit->cursorPositionAt(event->position().toPoint()));
    if (PasteInto(edit, event->mimeData()->text())) {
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
            PasteInto(edit_, QApplication::clipboard()->text());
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
