#include "widgets/typedpicker.h"

#include <QScopedValueRollback>

#include "controls/base/fcaccessible.h"
#include "controls/data/fcdbedit.h"
#include "controls/edits/fcentrybeep.h"
#include "controls/edits/fconeline.h"
#include "data/datetimetext.h"
#include "platform/datetime/datetime.h"
#include "platform/datetime/localetexts.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace tw::widgets {

namespace {

bool TimeOnly(const QDateTimeEdit* picker)
{
    return !(picker->displayedSections() & QDateTimeEdit::DateSections_Mask);
}

bool DateOnly(const QDateTimeEdit* picker)
{
    return !(picker->displayedSections() & QDateTimeEdit::TimeSections_Mask);
}

QDateTime ToQDateTime(TDateTime value)
{
    const DateFields d = DecodeDate(value);
    const int seconds = static_cast<int>(std::lround((value - std::floor(value)) * 86400.0)) % 86400;
    return QDateTime(QDate(d.year, d.month, d.day), QTime(0, 0).addSecs(seconds));
}

}  // namespace

// The picker shows its value as the program writes dates and times, so that
// what the user types back in the same form is read the same way; a form's
// designed "h:mm AP" would show 4:30 PM beside German dates.
void TypedPicker::FollowLocale(QDateTimeEdit* picker)
{
    const locale::LocaleFormats& formats = locale::Formats();
    const QDateTime value = picker->dateTime();
    picker->setLocale(QLocale(QString::fromStdString(formats.name)));
    if (TimeOnly(picker))
        picker->setDisplayFormat(QString::fromStdString(locale::QtPattern(formats.shortTimeFormat)));
    else if (DateOnly(picker))
        picker->setDisplayFormat(QString::fromStdString(locale::QtShortDatePattern()));
    picker->setDateTime(value);
}

TypedPicker* TypedPicker::Watch(QDateTimeEdit* picker, std::function<void()> changed)
{
    return new TypedPicker(picker, std::move(changed));
}

TypedPicker::TypedPicker(QDateTimeEdit* picker, std::function<void()> changed)
    : QObject(picker),
      picker_(picker),
      line_(picker->findChild<QLineEdit*>()),
      changed_(std::move(changed))
{
    FollowLocale(picker);
    picker->installEventFilter(this);
    if (line_)
        line_->installEventFilter(this);
    last_ = picker->dateTime();
    // Enter makes the picker announce its value again; a value once reported
    // is not reported twice.
    connect(picker, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& value) {
        const bool same = value == last_;
        last_ = value;
        if (typing_ && !showingValue_)
            KeepTyped();
        // A value shown anew (a step, one set from code) is what the
        // picker shows now, not the text it refused.
        if (!typing_ && !same)
            Release();
        if (!typing_ && !same && changed_)
            changed_();
    });
}

TypedPicker* TypedPicker::SayRefusals(std::function<void(const std::string& why)> refused)
{
    refused_ = std::move(refused);
    return this;
}

TypedPicker* TypedPicker::HoldTaskDates(std::function<void(const std::string& why)> refused)
{
    taskDates_ = true;
    return SayRefusals(std::move(refused));
}

void TypedPicker::Type(const QString& text, int key)
{
    KeepTyped();
    QString shown = line_->text();
    int cursor = line_->cursorPosition();
    const bool section = line_->hasSelectedText() && line_->selectedText().size() < shown.size();
    if (line_->hasSelectedText())
        TellSelectionTypedOver();
    if (line_->hasSelectedText()) {
        cursor = line_->selectionStart();
        shown.remove(cursor, line_->selectedText().size());
    } else if (key == Qt::Key_Backspace && cursor > 0) {
        shown.remove(--cursor, 1);
    } else if (key == Qt::Key_Delete && cursor < shown.size()) {
        shown.remove(cursor, 1);
    }
    shown.insert(cursor, text);
    if (!typing_) {
        untyped_ = picker_->dateTime();
        runStart_ = section ? cursor : -1;
        const bool held = HoldsRefusal();
        // The spin box checks its text at every change and puts back what
        // it can read as sections: "5.1.2" became "24.12.2026" again and
        // "2/31/2027" became 2/28. While the user types, the text is only
        // text; it is read once, when the typing ends.
        if (!held)
            validator_ = line_->validator();
        tracking_ = picker_->keyboardTracking();
        line_->setValidator(nullptr);
        picker_->setKeyboardTracking(false);
        // The picker also reads its text whenever the cursor moves into
        // another section: "0" typed over the hour of "10:00 AM" was read as
        // no hour and put back as "12:00 AM" before the "8" came. The text
        // field's signals are the picker's alone; they rest while the user types.
        line_->blockSignals(true);
    }
    if (cursor < runStart_)
        runStart_ = -1;
    typing_ = true;
    line_->setText(shown);
    line_->setCursorPosition(cursor + static_cast<int>(text.size()));
    NoteTyped();
}

void TypedPicker::NoteTyped()
{
    typed_ = line_->text();
    typedCursor_ = line_->cursorPosition();
}

// A value set from code while the user types (a page that shows its
// controls again as the poll takes another workstation's change in) writes
// the value's text over the keys typed so far, the same value too: the rest
// of the keys went in after it and made another date, or none. The typing
// is the user's, and goes on where it stood. Only the value's own text is
// put back: the line changed otherwise (a word deleted by Ctrl+Backspace, a
// text dropped on it) is the user's too, and noted so.
void TypedPicker::KeepTyped()
{
    if (!typing_ || line_->text() == typed_)
        return;
    if (line_->text() != picker_->locale().toString(picker_->dateTime(), picker_->displayFormat())) {
        NoteTyped();
        return;
    }
    const QSignalBlocker quiet(line_);
    line_->setText(typed_);
    line_->setCursorPosition(typedCursor_);
}

void TypedPicker::TypeClipboard()
{
    if (picker_->isReadOnly())
        return;
    const QString pasted = controls::OneLineText(QApplication::clipboard()->text());
    if (!pasted.isEmpty())
        Type(pasted, 0);
}

void TypedPicker::StopTyping()
{
    typing_ = false;
    Settle();
}

// The text field as the spin box has it, unless a refused text stands: the
// spin box checks its text at every change and reads it whenever the cursor
// moves into another section, and would take a day near the refused one
// ("2/31/2027" as 2/28). Its checks and signals rest while the text stands.
void TypedPicker::Settle()
{
    const bool held = HoldsRefusal();
    line_->blockSignals(held);
    line_->setValidator(held ? nullptr : validator_);
    picker_->setKeyboardTracking(tracking_);
}

// The typed text read as the program reads dates and times; the picker's own
// value when it is none.
void TypedPicker::Finish()
{
    if (!typing_)
        return;
    KeepTyped();
    const std::string text = line_->text().trimmed().toStdString();
    TDateTime value = 0;
    const auto readAs = [this, &value](const std::string& typed) {
        if (TimeOnly(picker_))
            return locale::TryStrToTime(typed, value);
        if (DateOnly(picker_))
            return locale::TryStrToDate(typed, value);
        return locale::TryStrToDateTime(typed, value);
    };
    // The Tab into the picker selects its first section only: a whole date
    // typed over it ("21/12/2026" over the day of "16/12/2026") is the date
    // typed, not "21/12/2026/12/2026", and a whole time over the hour is not
    // given the old minutes as its seconds. A run of digits alone is a
    // section's new value ("08" over the hour keeps the minutes).
    bool read = false;
    bool wholeRun = false;
    leave_ = false;
    // What the user typed, for a refusal to keep and name: a run that is no
    // section's digits ("7: AM" over the hour) is typed as a whole value,
    // and the old value's rest beside it is none of the user's.
    QString typedText = line_->text().trimmed();
    if (runStart_ >= 0 && line_->cursorPosition() > runStart_) {
        const QString run = line_->text().mid(runStart_, line_->cursorPosition() - runStart_).trimmed();
        const bool digits = std::all_of(run.begin(), run.end(), [](QChar c) { return c.isDigit(); });
        if (!digits) {
            read = wholeRun = readAs(run.toStdString());
            if (!read)
                read = readAs(text);
            if (wholeRun || !read)
                typedText = run;
        }
    }
    if (!read)
        read = readAs(text);
    if (read && taskDates_ && !TimeOnly(picker_) && !data::IsTaskDate(value)) {
        // Refused whole, as a day that does not exist is; said once the
        // typing has ended, so that the message finds the field as it was.
        Refuse(data::TaskDateRefusal(value), typedText);
        return;
    }
    if (!read) {
        // "2/31/2027" is refused as a whole, never moved to a day that
        // exists: the picker keeps its value and says so.
        const char* what = TimeOnly(picker_) ? "time" : DateOnly(picker_) ? "date" : "date and time";
        Refuse("'" + typedText.toStdString() + "' is not a valid " + what, typedText);
        return;
    }
    QDateTime typed = untyped_;
    const QDateTime parsed = ToQDateTime(value);
    if (TimeOnly(picker_))
        typed.setTime(parsed.time());
    else if (DateOnly(picker_))
        typed.setDate(parsed.date());
    else
        typed = parsed;
    leave_ = wholeRun;
    Show(typed);
    StopTyping();
    Release();
    Announce();
    if (picker_->dateTime() != untyped_ && changed_)
        changed_();
}

// The typed text is not taken: the picker keeps its value, the text stays as
// typed and marked, with a beep, and why goes to the window's handler (a
// beep alone is not heard by everyone, and tells nothing of what was
// wrong). Putting the old value back lost what the user typed while the
// keys went on to the next field.
void TypedPicker::Refuse(const std::string& why, const QString& typed)
{
    leave_ = true;
    held_ = typed.isEmpty() ? QStringLiteral(" ") : typed;
    heldWhy_ = why;
    StopTyping();
    ShowHeld();
    controls::MarkUnsaved(picker_, QString::fromStdString(why));
    if (refused_) {
        const controls::RefusalBeingSaid said;
        refused_(why);
    }
}

// The spin box writes its value's text over the field whenever it shows
// itself afresh (the focus coming back, the window showing, the same value
// set again from code); the refused text is what stays shown.
void TypedPicker::ShowHeld()
{
    if (held_.isEmpty() || typing_ || line_->text() == held_)
        return;
    const QSignalBlocker quiet(line_);
    line_->setText(held_);
    // A save that sent the user back here selected the text to mend.
    if (picker_->hasFocus())
        line_->selectAll();
}

// The picker shows its value again: the refused text and its mark go.
void TypedPicker::Release()
{
    if (held_.isEmpty())
        return;
    held_.clear();
    heldWhy_.clear();
    if (!typing_)
        Settle();
    controls::ClearUnsaved(picker_);
}

void TypedPicker::LetGo(QWidget* window)
{
    if (!window)
        return;
    for (TypedPicker* watcher : window->findChildren<TypedPicker*>()) {
        if (!watcher->HoldsRefusal())
            continue;
        watcher->Release();
        watcher->picker_->setDateTime(watcher->picker_->dateTime());
    }
}

bool TypedPicker::HeldRefusal(QWidget* window)
{
    if (!window)
        return false;
    for (TypedPicker* watcher : window->findChildren<TypedPicker*>()) {
        if (!watcher->HoldsRefusal() || !watcher->picker_->isVisibleTo(window))
            continue;
        // A picker turned off since (the editor's end, once it follows the
        // length again) takes nothing typed: its value is what stands.
        if (!watcher->picker_->isEnabled()) {
            watcher->Release();
            watcher->picker_->setDateTime(watcher->picker_->dateTime());
            continue;
        }
        watcher->picker_->setFocus(Qt::OtherFocusReason);
        watcher->line_->selectAll();
        controls::EntryBeep();
        if (watcher->refused_) {
            const controls::RefusalBeingSaid said;
            watcher->refused_(watcher->heldWhy_);
        }
        return true;
    }
    return false;
}

// The typed text is taken, as read or put back: a reader is told the
// picker's value changed, and says what the picker now shows ("08" typed
// into a year is heard as the 2008 it became).
void TypedPicker::Announce()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent event(picker_, picker_->dateTime());
    QAccessible::updateAccessibility(&event);
}

// A reader hears a text field's selection typed over as deleted, but takes
// no text change from a spin box, which is what the picker's text changes
// are told of: the selection going was all it heard ("Text unselected."),
// as if the key had only moved the caret. The line the keys type into is
// told that its selection is deleted before the line changes, so that it
// still holds the selection the reader knows of.
void TypedPicker::TellSelectionTypedOver()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextRemoveEvent removed(line_, line_->selectionStart(), line_->selectedText());
    QAccessible::updateAccessibility(&removed);
}

// The picker writes its text afresh only when its value changes: it is moved
// off the value and back while the typing still keeps the changes unreported.
void TypedPicker::Show(const QDateTime& value)
{
    line_->blockSignals(false);
    const QScopedValueRollback showing(showingValue_, true);
    picker_->setDateTime(value.addSecs(value.time().second() > 0 ? -1 : 1));
    picker_->setDateTime(value);
}

bool TypedPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == line_ && line_ && event->type() == QEvent::Paint) {
        KeepTyped();
        ShowHeld();
        return false;
    }
    // The spin box's menu is its text field's, shown as it is polished: its
    // Paste went straight into the text, as Ctrl+V did.
    if (watched == line_ && line_ && event->type() == QEvent::ChildPolished) {
        if (auto* menu = qobject_cast<QMenu*>(static_cast<QChildEvent*>(event)->child())) {
            for (QAction* paste : menu->actions()) {
                if (paste->text().section(QLatin1Char('\t'), 0, 0) != QLineEdit::tr("&Paste"))
                    continue;
                paste->disconnect(line_);
                connect(paste, &QAction::triggered, this, [this] { TypeClipboard(); });
            }
        }
        return false;
    }
    if (watched != picker_ || !line_ || picker_->isReadOnly())
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Hide && !event->spontaneous()) {
        // Turned away by a key while a value is typed (Ctrl+Tab to the next
        // page): the typed value is taken as leaving the field takes it, or
        // refused in words. Either way, what shows the next time is the
        // value, not a refused text.
        if (typing_)
            Finish();
        if (typing_) {
            Show(untyped_);
            StopTyping();
        }
        Release();
    } else if (event->type() == QEvent::FocusOut) {
        Finish();
        if (HoldsRefusal()) {
            // Left with its refused text, which the spin box would write
            // its value over as the focus goes.
            picker_->event(event);
            ShowHeld();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && HoldsRefusal()) {
        // Back to the refused text, to mend it: the Tab selects it whole
        // (the spin box would select a section of its value's text).
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        picker_->event(event);
        ShowHeld();
        if (reason != Qt::MouseFocusReason)
            line_->selectAll();
        return true;
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The spin box's own select-all leaves the text in a state where
        // the text typed next is put back at once.
        if (key->matches(QKeySequence::SelectAll)) {
            line_->selectAll();
            return true;
        }
        // A pasted text is typed, as one line: the spin box took it section
        // by section ("1/5/2027" over 12/24/2026 became 1/24/2027, and
        // "2/31/2027" 2/28/2027) without a word.
        if (key->matches(QKeySequence::Paste)) {
            TypeClipboard();
            return true;
        }
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            Finish();
            // The spin box would read the refused text at Enter and take a
            // day near it ("2/31/2027" as 2/28): the refusal is said, and
            // Enter does no more until the text is mended or let go.
            if (HoldsRefusal() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
                return true;
            // A whole value typed, or a refused text, is done with, as in a
            // text field: the Tab goes on to the next field, not into the
            // next section (the next field's text went into the minutes).
            if ((leave_ || HoldsRefusal()) && picker_->sectionCount() > 0) {
                leave_ = false;
                // The sections are the value's: its text stands while the
                // focus goes, the refused text again once it has gone.
                const bool held = HoldsRefusal();
                if (held) {
                    picker_->setDateTime(picker_->dateTime());
                    line_->blockSignals(false);
                }
                const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
                picker_->setCurrentSectionIndex(back ? 0 : picker_->sectionCount() - 1);
                line_->blockSignals(held);
                if (held) {
                    picker_->event(event);
                    ShowHeld();
                    return true;
                }
            }
            break;
        case Qt::Key_Escape:
            if (typing_) {
                Show(untyped_);
                StopTyping();
                Release();
                return true;
            }
            if (HoldsRefusal()) {
                // The value the picker holds, shown again as it stands.
                Release();
                picker_->setDateTime(picker_->dateTime());
                return true;
            }
            break;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            Type(QString(), key->key());
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            // While typing the cursor moves in the text, not between sections.
            if (typing_) {
                runStart_ = -1;  // no longer one run of keys
                KeepTyped();
                QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
                QCoreApplication::sendEvent(line_, &copy);
                NoteTyped();
                return true;
            }
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            Finish();
            // A step is from the value the picker holds, not from the text
            // it refused (which the spin box would read as a day near it).
            if (HoldsRefusal()) {
                Release();
                picker_->setDateTime(picker_->dateTime());
            }
            break;
        default:
            if (!key->text().isEmpty() && key->text().at(0).isPrint()
                && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
                Type(key->text(), key->key());
                return true;
            }
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tw::widgets
