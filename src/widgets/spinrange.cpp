#include "widgets/spinrange.h"

#include "controls/data/fcdbedit.h"
#include "controls/edits/fcentrybeep.h"
#include "platform/hint/hint.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace tw::widgets {

namespace {

constexpr const char* kHeld = "tw_typedRangeHeld";

QLineEdit* LineOf(QSpinBox* spin)
{
    return spin->findChild<QLineEdit*>();
}

bool OutOfRange(const QSpinBox* spin)
{
    return !spin->hasAcceptableInput();
}

void SayAtCaret(QSpinBox* spin, const QString& text)
{
    QLineEdit* line = LineOf(spin);
    QWidget* owner = line ? static_cast<QWidget*>(line) : spin;
    QPoint caret = line ? line->inputMethodQuery(Qt::ImCursorRectangle).toRect().bottomLeft() : QPoint();
    caret.setX(std::clamp(caret.x(), 0, std::max(owner->width() - 1, 0)));
    caret.setY(std::clamp(caret.y(), 0, std::max(owner->height() - 1, 0)));
    hint::ShowHint(owner, owner->mapToGlobal(caret), text);
}

QString OutOfRangeText(const QSpinBox* spin)
{
    if (spin->text().trimmed().isEmpty())
        return TypedRangeText(spin);
    return QStringLiteral("'%1' cannot be taken: %2")
        .arg(spin->text().trimmed(), TypedRangeText(spin).replace(0, 1, QStringLiteral("t")));
}

void Refuse(QSpinBox* spin)
{
    controls::EntryBeep();
    const QString why = OutOfRangeText(spin);
    controls::MarkUnsaved(spin, why);
    SayAtCaret(spin, why);
}

class RangeHold : public QObject {
public:
    explicit RangeHold(QSpinBox* spin) : QObject(spin), spin_(spin) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A spin box being destroyed loses the focus as a plain widget: its
        // spin box part is gone already.
        if (watched != spin_ || !qobject_cast<QSpinBox*>(watched))
            return false;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && OutOfRange(spin_)) {
                Refuse(spin_);
                if (QLineEdit* line = LineOf(spin_))
                    line->selectAll();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && OutOfRange(spin_)) {
            // The spin box writes its value over the typed text as the focus
            // goes: the typed text stands, to be refused where it is taken.
            const QString typed = spin_->text();
            static_cast<QObject*>(spin_)->event(event);
            if (QLineEdit* line = LineOf(spin_)) {
                const QSignalBlocker quiet(line);
                line->setText(typed);
            }
            controls::MarkUnsaved(spin_, OutOfRangeText(spin_));
            return true;
        }
        return false;
    }

private:
    QSpinBox* spin_;
};

}  // namespace

QString TypedRangeText(const QSpinBox* spin)
{
    return QStringLiteral("This field takes a whole number from %1 to %2").arg(spin->minimum()).arg(spin->maximum());
}

void HoldTypedRange(QSpinBox* spin)
{
    if (spin->property(kHeld).toBool())
        return;
    spin->setProperty(kHeld, true);
    spin->installEventFilter(new RangeHold(spin));
    if (QLineEdit* line = LineOf(spin)) {
        QObject::connect(line, &QLineEdit::inputRejected, spin, [spin] {
            controls::EntryBeep();
            SayAtCaret(spin, TypedRangeText(spin));
        });
        QObject::connect(line, &QLineEdit::textEdited, spin, [spin] {
            controls::ClearUnsaved(spin);
            hint::HideHint(LineOf(spin));
        });
    }
}

bool RefuseTypedOutOfRange(QSpinBox* spin)
{
    if (!OutOfRange(spin))
        return false;
    Refuse(spin);
    spin->setFocus(Qt::OtherFocusReason);
    if (QLineEdit* line = LineOf(spin))
        line->selectAll();
    return true;
}

}  // namespace tw::widgets
