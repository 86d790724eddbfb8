#include "controls/data/fcdbedit.h"

#include <QLocale>

#include <algorithm>
#include <optional>

#include "controls/base/fcaccessible.h"
#include "controls/data/fcdataaccessible.h"
#include "controls/edits/fcentrybeep.h"
#include "controls/entry/fceditmask.h"
#include "controls/status/fcstatusbar.h"
#include "platform/datetime/localetexts.h"
#include "platform/db/types.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextDocument>

namespace tw::controls {

namespace {

TDataErrorEvent& ApplicationHandler()
{
    static TDataErrorEvent handler;
    return handler;
}

// The keys that change the text: they put the data set into edit mode first.
bool Changes(const QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
        return true;
    const int key = event->key();
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
        return true;
    if (key == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier)
        return true;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0) >= QChar(32) && text.at(0) != QChar(127)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// A field's edit mask as the line edit takes it; none for a mask the line
// edit cannot keep (EFcMaskError says which).
QString LineEditMask(const QString& mask)
{
    const auto& f = tw::locale::Formats();
    try {
        return TranslateEditMask(mask, QChar::fromLatin1(f.dateSeparator), QChar::fromLatin1(f.timeSeparator));
    } catch (const EFcMaskError&) {
        return {};
    }
}

// Whether the edit shows text already. A masked edit's text has its
// literals and no blanks: an empty phone field holds "-", not "", and was
// given its text anew as the first key or paste began the edit, the caret
// thrown to the end past every slot.
bool ShowsText(const QLineEdit* edit, const QString& text)
{
    if (edit->inputMask().isEmpty())
        return edit->text() == text;
    QLineEdit probe;
    probe.setInputMask(edit->inputMask());
    probe.setText(text);
    return probe.text() == edit->text();
}

// A typed character, or none.
QChar Typed(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty() || text.at(0) < QChar(32) || text.at(0) == QChar(127)
        || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return {};
    return text.at(0);
}

// Escape takes back what the field holds and its field has not: with
// nothing to take back it is the window's (a dialog closes), as it is from
// any other field; a dialog of data-aware fields could not be left by it.
bool HoldsAChange(const TFieldDataLink& link, const QWidget* control)
{
    return link.IsModified() || MarkedUnsaved(control);
}

bool IsEscape(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier);
}

// A focus that leaves for another control (not for another window or a menu).
bool ToAnotherControl(const QFocusEvent* event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

// A refusal takes the focus back and says why while the focus is on its way
// elsewhere: the control it was passing to is told it lost a focus it never
// had, and a box that opens moves the focus again. Neither is the user
// leaving a control, and none of it may write or refuse once more (two
// controls holding refused texts would hand the focus back and forth until
// the stack ran out).
int refusing = 0;

class Refusing {
public:
    Refusing() { ++refusing; }
    ~Refusing() { --refusing; }
    Refusing(const Refusing&) = delete;
    Refusing& operator=(const Refusing&) = delete;
};

// The name of the control bound to a field in form as the user knows it: the
// label beside it, or else what a reader says for it (a group's caption).
QString FieldLabel(const QWidget* form, const QString& field)
{
    const auto spoken = [](QString name) {
        name = name.simplified();
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        return name;
    };
    const QList<QWidget*> controls = form->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const auto* edit = dynamic_cast<const TDBEditControl*>(control);
        const auto* text = dynamic_cast<const TDBTextControl*>(control);
        const QString bound = edit ? edit->DataField() : text ? text->DataField() : QString();
        if (bound.isEmpty() || bound.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        for (const QLabel* label : form->findChildren<QLabel*>())
            if (label->buddy() == control)
                if (const QString name = spoken(QString(label->text()).remove(QRegularExpression(QStringLiteral("&(?!&)"))));
                    !name.isEmpty())
                    return name;
        if (QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(control))
            if (const QString name = spoken(reader->text(QAccessible::Name)); !name.isEmpty())
                return name;
    }
    return {};
}

}  // namespace

void SetDataErrorHandler(TDataErrorEvent handler)
{
    ApplicationHandler() = std::move(handler);
}

bool RefusalBeingReported()
{
    return refusing > 0;
}

// A refused value is the user's to mend in the field in front of them: the
// box names the field and what it cannot keep; the file is no concern of theirs.
QString DataErrorText(const std::exception& error, const QWidget* form)
{
    std::string text = error.what();
    const auto* refused = dynamic_cast<const db::DbError*>(&error);
    if (!refused
        || (refused->code() != db::ErrorCode::ValueDoesNotFit && refused->code() != db::ErrorCode::NoCurrentRecord
            && refused->code() != db::ErrorCode::Locked))
        return QString::fromUtf8(text);
    if (!refused->file().empty()) {
        const std::string of = " of " + refused->file();
        if (const std::size_t at = text.find(of); at != std::string::npos)
            text.erase(at, of.size());
    }
    if (refused->code() != db::ErrorCode::ValueDoesNotFit)
        return QString::fromUtf8(text);
    QString shown = QString::fromUtf8(text);
    if (!form)
        return shown;
    // The field as the user knows it: by the label beside its control.
    static const QRegularExpression named(QStringLiteral("\\bfield ([A-Za-z_][A-Za-z0-9_]*)"));
    const QRegularExpressionMatch match = named.match(shown);
    if (!match.hasMatch())
        return shown;
    const QString label = FieldLabel(form, match.captured(1));
    if (!label.isEmpty())
        shown.replace(match.capturedStart(), match.capturedLength(), QLatin1Char('"') + label + QLatin1Char('"'));
    return shown;
}

void ReportDataError(QWidget* sender, const std::exception& error, const TDataErrorEvent& own)
{
    const RefusalBeingSaid said;
    if (own)
        own(sender, error);
    else if (ApplicationHandler())
        ApplicationHandler()(sender, error);
    else {
        // Said where the window says what it did, not in a box: the keys
        // typed on after a refused text would answer the box.
        QWidget* window = sender ? sender->window() : nullptr;
        TFcStatusBar* bar = window ? window->findChild<TFcStatusBar*>() : nullptr;
        if (bar)
            bar->SetPanelText(0, NotSavedText(DataErrorText(error, window)));
    }
}

namespace {

// The first changing key puts the record in edit mode. Deleted or locked on
// another workstation since it was shown, the record is refused: the key is
// taken, the window says why, and no key reaches the field (it would go into
// a record nobody sees again, or be kept back for whichever record is shown
// next). Editing: the key may go on to the field.
enum class EditBegun { Editing, NotEditing, Refused };

TFcStatusBar* BarOfWindow(const QWidget* control)
{
    const QWidget* window = control ? control->window() : nullptr;
    return window ? window->findChild<TFcStatusBar*>() : nullptr;
}

// What a text control shows, and where its caret and selection stand: the
// text the user's next key is meant for.
struct ShownText {
    QString Text;
    int Anchor = 0;
    int Position = 0;
};

std::optional<ShownText> ShownIn(const QWidget* control)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(control)) {
        const int position = line->cursorPosition();
        int anchor = position;
        if (line->hasSelectedText())
            anchor = position == line->selectionStart() ? line->selectionEnd() : line->selectionStart();
        return ShownText{line->text(), anchor, position};
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        return ShownText{plain->toPlainText(), plain->textCursor().anchor(), plain->textCursor().position()};
    if (const auto* rich = qobject_cast<const QTextEdit*>(control))
        return ShownText{rich->toPlainText(), rich->textCursor().anchor(), rich->textCursor().position()};
    return std::nullopt;
}

void PutBack(QWidget* control, const ShownText& shown)
{
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->setText(shown.Text);
        line->setSelection(shown.Anchor, shown.Position - shown.Anchor);
        return;
    }
    const auto putCursor = [&](auto* edit) {
        edit->setPlainText(shown.Text);
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(shown.Anchor);
        cursor.setPosition(shown.Position, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    };
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        putCursor(plain);
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        putCursor(rich);
}

void SelectWhole(QWidget* control)
{
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->selectAll();
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->selectAll();
    else if (auto* line = qobject_cast<QLineEdit*>(control))
        line->selectAll();
}

// The beginning of a field's text and its whole length: whether a text is
// short enough to be put back whole, without reading a long memo whole.
constexpr qsizetype kWholeHead = 4096;

struct FieldHead {
    QString Head;
    qsizetype Whole = 0;

    // upTo: the most characters read (0: the whole text).
    explicit FieldHead(const TField& field, qsizetype upTo = kWholeHead)
    {
        if (upTo > 0) {
            Head = field.AsStringHead(upTo, Whole);
        } else {
            Head = field.AsString();
            Whole = Head.size();
        }
    }
    bool IsWhole() const { return Head.size() == Whole; }
};

// How much of its field's text a control holds: whether the text the user
// sees there is the field's whole text, which a change made elsewhere may be
// put back over. An edit holds a text up to kWholeHead characters whole; a
// memo up to the length it shows in part beyond (0: any length), and its
// text is whole unless it is shown in part.
struct HeldText {
    qsizetype WholeUpTo = kWholeHead;
    bool ShownWhole = true;
};

// The other workstation's text as the bar quotes it: its first line, short.
QString Quoted(const QString& text)
{
    constexpr qsizetype kMost = 40;
    QString line = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (line.size() > kMost || line.size() < text.trimmed().size())
        line = line.left(kMost).trimmed() + QChar(0x2026);
    return QLatin1Char('"') + line + QLatin1Char('"');
}

// said: what the bar showed of the control's last refused key, kept until a
// key goes in. The refusal is of no text the control still holds: once the
// record takes keys again (the other workstation is done with it) the words
// would tell of a field now saved that it is not.
//
// refusedRun: a key of the run being typed was refused. Every later key of
// it is refused too, without asking the record again, until the user acts
// on the refusal (Escape, or leaving the field): a record let go in the
// middle of the run took the keys after the refused one, and the field was
// saved with a key missing ("17-555-0111" for "217-555-0111").
EditBegun BeginEdit(TFieldDataLink& link, QWidget* control, const TDataErrorEvent& onError, QString& said,
                    bool& refusedRun, std::int64_t& refusedOn, const HeldText& held = {})
{
    if (refusedRun) {
        EntryBeep();
        TFcStatusBar* bar = BarOfWindow(control);
        if (bar && !said.isEmpty() && bar->PanelText(0) != said)
            bar->SetPanelText(0, said);
        return EditBegun::Refused;
    }
    try {
        // The edit reads the record afresh under its lock. Written on
        // another workstation since it was shown here (no poll has shown it
        // yet), the field would show the other's text under the key the
        // user meant for theirs: typed over a selection, the keys went into
        // the other's text and were saved with it. The user's text, caret
        // and selection are put back, and the bar says what the other
        // wrote: leaving the field writes the user's over it, Escape shows
        // the other's.
        // A text the control does not hold whole (a memo shown in part, on
        // either side) keeps the other's text: put back, the part shown
        // would be written before the other's rest. The bar says so, and the
        // keys are refused until the user has seen it. A memo shown whole is
        // put back at any length: the keys typed at the end of a long one
        // went to the start of the other's.
        // What the control shows is the test, the field shown anew from
        // the record as the edit read it: the record's buffer may have held
        // the other's text already, unshown (this program's cursors share
        // what they read of a file). The same text again keeps the caret
        // and the selection.
        // A text of the user's not yet written (one its field refused) is
        // theirs already, and is not shown anew.
        const bool wasEditing = link.Editing() || link.IsModified();
        const std::optional<ShownText> shown = wasEditing ? std::nullopt : ShownIn(control);
        TDataSet* const data = link.DataSet();
        const bool recordWasEditing = data && (data->State() == dsEdit || data->State() == dsInsert);
        const EditBegun begun = link.Edit() ? EditBegun::Editing : EditBegun::NotEditing;
        if (begun == EditBegun::Editing && shown && link.Field()) {
            link.Reset();
            const std::optional<ShownText> showing = ShownIn(control);
            if (showing && showing->Text != shown->Text) {
                const FieldHead now(*link.Field(), held.WholeUpTo);
                const bool putBack = held.ShownWhole && now.IsWhole()
                    && (held.WholeUpTo <= 0 || shown->Text.size() <= held.WholeUpTo);
                if (putBack)
                    PutBack(control, *shown);
                TFcStatusBar* bar = BarOfWindow(control);
                if (bar)
                    bar->SetPanelText(0,
                                      QStringLiteral("Changed on another workstation since it was shown, to ")
                                          + Quoted(showing->Text)
                                          + (putBack ? QStringLiteral(": leaving the field writes yours over "
                                                                      "it; Esc shows theirs.")
                                                     : QStringLiteral(": it shows theirs now; Esc, then type "
                                                                      "where your keys are to go.")));
                if (!putBack) {
                    // The caret the user placed is gone with their text: the
                    // key, and the rest of its run, would go to the start of
                    // the other's. Refused as a record's refusal is, until
                    // Escape or a leave; the edit begun here is let go.
                    if (!recordWasEditing && data && data->State() == dsEdit)
                        data->Cancel();
                    EntryBeep();
                    said = bar ? bar->PanelText(0) : QString();
                    refusedRun = true;
                    refusedOn = data ? data->RecNo() : -1;
                    return EditBegun::Refused;
                }
            }
        }
        if (begun == EditBegun::Editing && !said.isEmpty()) {
            TFcStatusBar* bar = BarOfWindow(control);
            if (bar && bar->PanelText(0) == said)
                bar->SetPanelText(0, QString());
            said.clear();
        }
        return begun;
    } catch (const std::exception& e) {
        EntryBeep();
        const Refusing once;
        ReportDataError(control, e, onError);
        const TFcStatusBar* bar = BarOfWindow(control);
        said = bar ? bar->PanelText(0) : QString();
        refusedRun = true;
        const TDataSet* data = link.DataSet();
        refusedOn = data ? data->RecNo() : -1;
        return EditBegun::Refused;
    }
}

// Escape after a refused run: the field shows its saved text, so the bar's
// words of the refusal go, and the next key asks the record afresh.
void EndRefusedRun(QWidget* control, QString& said, bool& refusedRun)
{
    refusedRun = false;
    TFcStatusBar* bar = BarOfWindow(control);
    if (bar && !said.isEmpty() && bar->PanelText(0) == said)
        bar->SetPanelText(0, QString());
    said.clear();
}

// The record shown now is another than the one the run was refused on (a
// move while the keys stay in the field: Page Down, a navigator's Next): the
// run and its words were that record's, and the keys typed now ask this one.
// A record shown anew where it was (a refresh) keeps the run.
void EndRunOfAnotherRecord(const TFieldDataLink& link, QWidget* control, QString& said, bool& refusedRun,
                           std::int64_t refusedOn)
{
    const TDataSet* data = link.DataSet();
    if (refusedRun && data && data->RecNo() != refusedOn)
        EndRefusedRun(control, said, refusedRun);
}

}  // namespace

// ------------------------------------------------------------ the mark

TFcUnsavedMark::TFcUnsavedMark(QWidget* control) : QWidget(control)
{
    RegisterDataAccessibility();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(control->rect());
    control->installEventFilter(this);
}

bool TFcUnsavedMark::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    return false;
}

void TFcUnsavedMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor red(0xC0, 0x00, 0x00);
    const int w = width(), h = height(), b = std::min({kBand, w / 2, h / 2});
    painter.fillRect(0, 0, w, b, red);
    painter.fillRect(0, h - b, w, b, red);
    painter.fillRect(0, b, b, h - 2 * b, red);
    painter.fillRect(w - b, b, b, h - 2 * b, red);
}

namespace {

TFcUnsavedMark* MarkOf(const QWidget* control)
{
    return control->findChild<TFcUnsavedMark*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

void MarkUnsaved(QWidget* control, const QString& why)
{
    TFcUnsavedMark* mark = MarkOf(control);
    if (!mark) {
        const QString tip = control->toolTip();
        const QString description = control->accessibleDescription();
        mark = new TFcUnsavedMark(control);
        mark->KeptToolTip = tip;
        mark->KeptDescription = description;
    }
    const QString said = NotSavedText(why);
    control->setToolTip(said);
    control->setAccessibleDescription(said);
    mark->show();
    mark->raise();
    EntryBeep();
}

QString NotSavedText(const QString& why)
{
    QString said = QStringLiteral("Not saved: ") + why.trimmed();
    if (!said.endsWith(QLatin1Char('.')))
        said += QLatin1Char('.');
    return said + QStringLiteral(" Esc shows the saved text.");
}

void ClearUnsaved(QWidget* control)
{
    TFcUnsavedMark* mark = MarkOf(control);
    if (!mark)
        return;
    const QString said = control->toolTip();
    control->setToolTip(mark->KeptToolTip);
    control->setAccessibleDescription(mark->KeptDescription);
    delete mark;
    // The window's word of this refusal goes with the mark: left standing
    // after Escape or a move had shown the saved text, it told the user the
    // field was still not saved.
    QWidget* window = control->window();
    TFcStatusBar* bar = window ? window->findChild<TFcStatusBar*>() : nullptr;
    if (bar && !said.isEmpty() && bar->PanelText(0) == said)
        bar->SetPanelText(0, QString());
}

bool MarkedUnsaved(const QWidget* control)
{
    return MarkOf(control) != nullptr;
}

// ----------------------------------------------------------- TDBEditControl

TDBEditControl::TDBEditControl(TFcCustomEdit* edit) : edit_(edit)
{
    edit_->setReadOnly(true);
    // Read-only on screen until the first key puts the record in edit mode;
    // a reader is told the field takes typing wherever the field may change.
    SetTypingOpener(
        edit_, [this] { return link_.CanModify(); },
        [this] {
            const EditBegun begun = BeginEdit(link_, edit_, OnError, refusalSaid_, refusedRun_, refusedOn_);
            return begun == EditBegun::Editing;
        });
    link_.OnActiveChange = [this] { ActiveChanged(); };
    // Whatever shows the field's value again or writes the text takes the
    // mark of a refused text away; a refusal puts it on.
    link_.OnDataChange = [this] {
        EndRunOfAnotherRecord(link_, edit_, refusalSaid_, refusedRun_, refusedOn_);
        DataChanged();
        ClearUnsaved(edit_);
    };
    link_.OnEditingChange = [this] { EditingChanged(); };
    link_.OnUpdateData = [this] {
        try {
            UpdateData();
        } catch (const std::exception& e) {
            MarkUnsaved(edit_, DataErrorText(e, edit_->window()));
            throw;
        }
        ClearUnsaved(edit_);
    };
    QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this] {
        if (!showing_)
            link_.Modified();
    });
    QObject::connect(edit_, &QLineEdit::textEdited, edit_, [this] { editedSinceFinished_ = true; });
    QObject::connect(edit_, &QLineEdit::editingFinished, edit_, [this] {
        editedSinceFinished_ = false;
        finishOwed_ = false;
    });
}

TDBEditControl::~TDBEditControl()
{
    SetTypingOpener(edit_, {}, {});
    link_.OnActiveChange = nullptr;
    link_.OnDataChange = nullptr;
    link_.OnEditingChange = nullptr;
    link_.OnUpdateData = nullptr;
}

void TDBEditControl::SetDataField(const QString& value)
{
    ResetMaxLength();
    link_.SetFieldName(value);
}

int TDBEditControl::MaxLength() const
{
    return edit_->maxLength() >= 32767 ? 0 : edit_->maxLength();
}

void TDBEditControl::SetMaxLength(int value)
{
    // The line edit sets its text again for a new limit, the caret at the
    // end: a field the table was opened anew under (a restriction) showed
    // the end of a long address. A limit is no edit: caret and selection stay.
    const int caret = edit_->cursorPosition();
    const int selectionStart = edit_->selectionStart();
    const int selectionLength = edit_->selectionLength();
    edit_->setMaxLength(value <= 0 ? 32767 : value);
    const int length = static_cast<int>(edit_->text().size());
    if (selectionStart >= 0 && selectionStart + selectionLength <= length)
        edit_->setSelection(selectionStart, selectionLength);
    else
        edit_->setCursorPosition(std::min(caret, length));
}

void TDBEditControl::ResetMaxLength()
{
    if (MaxLength() <= 0 || !link_.DataSet())
        return;
    const TField* f = link_.DataSet()->FindField(link_.FieldName());
    if (f && f->DataType() == ftString && f->Size() == MaxLength())
        SetMaxLength(0);
}

void TDBEditControl::ActiveChanged()
{
    ResetMaxLength();
}

void TDBEditControl::DataChanged()
{
    showing_ = true;
    if (TField* f = link_.Field()) {
        if (f->Alignment() != fieldAlignment_) {
            edit_->clear();
            fieldAlignment_ = f->Alignment();
        }
        // The field's mask is in the library's notation ("(999) 000-0000;1;_"):
        // handed to the line edit as it stood, its digits' rules came out
        // swapped and its "1" stood in every empty slot.
        if (const QString mask = LineEditMask(f->EditMask()); edit_->inputMask() != mask)
            edit_->setInputMask(mask);
        if (f->DataType() == ftString && MaxLength() == 0)
            SetMaxLength(f->Size());
        // The same text again keeps the caret and the selection.
        const QString shown = focused_ && link_.CanModify() ? f->Text() : f->DisplayText();
        if (!ShowsText(edit_, shown)) {
            const FieldShownAnew anew(edit_);
            // A field the user is in with its whole text selected, to type
            // over it, stays so when another workstation's text comes in
            // under them (a poll between two keys): the next key replaces
            // the text, not joins it.
            const bool wholeSelected =
                focused_ && !edit_->text().isEmpty() && edit_->selectedText() == edit_->text();
            edit_->setText(shown);
            if (wholeSelected)
                edit_->selectAll();
            // A field the user is not in shows the start of a text too long
            // for it ("diane.hale@..."), not its end.
            if (!focused_)
                edit_->setCursorPosition(0);
        }
        if (!(focused_ && link_.CanModify())) {
            if (link_.Editing())
                edit_->setModified(true);
        }
    } else {
        fieldAlignment_ = taLeftJustify;
        if (!edit_->inputMask().isEmpty())
            edit_->setInputMask(QString());
        edit_->clear();
    }
    showing_ = false;
    edit_->update();
}

void TDBEditControl::EditingChanged()
{
    edit_->setReadOnly(!link_.Editing());
}

void TDBEditControl::UpdateData()
{
    if (!edit_->inputMask().isEmpty() && !edit_->hasAcceptableInput())
        ValidateEntry();
    link_.Field()->SetText(edit_->text());
}

void TDBEditControl::Reset()
{
    link_.Reset();
    edit_->selectAll();
}

void TDBEditControl::SetFocused(bool value)
{
    if (focused_ == value)
        return;
    focused_ = value;
    if (edit_->Alignment() != taLeftJustify && edit_->inputMask().isEmpty())
        edit_->update();
    // Entering or leaving shows the field's edit form or its display form.
    // Where the two are alike and the edit shows the field untouched, there
    // is nothing to show again: a click on a navigator's button, which takes
    // the focus and gives it back, would fill the edit twice more a move.
    if (const TField* f = link_.Field(); f && !link_.Editing() && !link_.IsModified()) {
        const QString shown = f->DisplayText();
        if (f->Text() == shown && edit_->text() == shown)
            return;
    }
    // A refused text is the user's to mend: coming back to it shows it still.
    if (link_.IsModified() && MarkedUnsaved(edit_))
        return;
    link_.Reset();
}

void TDBEditControl::ShowText(const QString& text)
{
    const bool was = showing_;
    showing_ = true;
    edit_->setText(text);
    showing_ = was;
}

bool TDBEditControl::BeginTyping()
{
    return BeginEdit(link_, edit_, OnError, refusalSaid_, refusedRun_, refusedOn_) == EditBegun::Editing;
}

bool TDBEditControl::TakesTypedChar(QChar c) const
{
    return link_.Field()->IsValidChar(c);
}

bool TDBEditControl::KeyPress(QKeyEvent* event)
{
    if (IsEscape(event) && refusedRun_) {
        EndRefusedRun(edit_, refusalSaid_, refusedRun_);
        event->accept();
        return false;
    }
    if (IsEscape(event) && HoldsAChange(link_, edit_)) {
        link_.Reset();
        edit_->selectAll();
        event->accept();
        return false;
    }
    const QChar c = Typed(event);
    if (!c.isNull() && link_.Field() && !TakesTypedChar(c)) {
        EntryBeep();
        event->accept();
        return false;
    }
    if (!Changes(event))
        return true;
    const EditBegun begun = BeginEdit(link_, edit_, OnError, refusalSaid_, refusedRun_, refusedOn_);
    if (begun == EditBegun::Refused) {
        event->accept();
        return false;
    }
    if (begun == EditBegun::NotEditing && OnTypedWhileReadOnly) {
        EntryBeep();
        OnTypedWhileReadOnly();
        event->accept();
        return false;
    }
    return true;
}

bool TakesClipboardText(TFcCustomEdit* edit)
{
    QString text = OneLineText(QApplication::clipboard()->text());
    QString why;
    if (edit->TakesPasted(text, why))
        return true;
    RefusePasted(edit, why);
    return false;
}

bool TDBEditControl::BeginForPaste(const QString& text)
{
    if (!link_.CanModify())
        return false;
    QString line = OneLineText(text);
    QString why;
    if (!edit_->TakesPasted(line, why)) {
        RefusePasted(edit_, why);
        return false;
    }
    return BeginTyping();
}

bool TDBEditControl::DragOver(QDragMoveEvent* event)
{
    if (!edit_->isReadOnly() || !link_.CanModify() || event->source() == edit_ || !event->mimeData()->hasText())
        return false;
    event->acceptProposedAction();
    return true;
}

bool TDBEditControl::Drop(QDropEvent* event)
{
    if (!edit_->isReadOnly() || event->source() == edit_ || !event->mimeData()->hasText())
        return false;
    if (BeginForPaste(event->mimeData()->text()))
        return false;
    event->ignore();
    return true;
}

bool TDBEditControl::MiddleRelease(QMouseEvent* event)
{
    QClipboard* clipboard = QApplication::clipboard();
    if (event->button() != Qt::MiddleButton || !clipboard->supportsSelection() || !edit_->isReadOnly())
        return false;
    if (BeginForPaste(clipboard->text(QClipboard::Selection)))
        return false;
    event->accept();
    return true;
}

bool TDBEditControl::PastedFits(QString& text, QString& why) const
{
    const TField* field = link_.Field();
    if (!field)
        return true;
    const bool number = field->DataType() == ftFloat || field->DataType() == ftSmallint;
    // A number copied with a blank around it: the blank is no part of it.
    const QString typed = number ? text.trimmed() : text;
    for (const QChar c : typed) {
        if (!field->IsValidChar(c)) {
            why = number ? QStringLiteral("\"%1\" is not a number").arg(typed)
                         : QStringLiteral("\"%1\" holds a character this field does not take").arg(typed);
            return false;
        }
    }
    text = typed;
    return true;
}

void TDBEditControl::FocusOut(QFocusEvent* event, const std::function<void()>& baseFocusOut)
{
    // Another window taking the focus for a while (a box the program opens,
    // another program) does not end the entry either: told that editing
    // finished, a listener would post the record behind the box, and a
    // refused text would open a second box behind the first.
    if (!ToAnotherControl(event)) {
        // The edit would say so only once for what was typed: it owes the
        // user's real leave the word it keeps back now.
        finishOwed_ = finishOwed_ || editedSinceFinished_;
        const QSignalBlocker notLeft(edit_);
        baseFocusOut();
        return;
    }
    // An edit never entered (the focus taken back from it on its way in) or
    // losing the focus to a refusal was not left: it writes nothing and tells
    // no one.
    if (!focused_ || refusing > 0) {
        const QSignalBlocker notLeft(edit_);
        baseFocusOut();
        return;
    }
    // Leaving the field ends a refused run: the keys typed next are a new one.
    refusedRun_ = false;
    // The field is written before the edit tells anyone it was left
    // (editingFinished): whoever posts the record then must not meet the
    // refused text again and report it a second time. A refused text stays
    // in the edit, marked, and the leave goes on: a typist who pressed Tab
    // types the next field's text straight after it, and a focus taken back
    // (or a box the next key answers) put that text into the refused field.
    // Nobody is told the edit was left: a post would only meet the refusal.
    if (link_.Editing()) {
        try {
            link_.UpdateRecord();
        } catch (const std::exception& e) {
            const Refusing once;
            {
                const QSignalBlocker notLeft(edit_);
                baseFocusOut();
            }
            editedSinceFinished_ = false;
            focused_ = false;
            edit_->setCursorPosition(0);
            ReportDataError(edit_, e, OnError);
            return;
        }
    }
    const bool owed = finishOwed_;
    baseFocusOut();
    if (owed && finishOwed_)
        emit edit_->editingFinished();
    SetFocused(false);
}

void TDBEditControl::Paint()
{
    if (const TField* f = link_.Field(); f && f->Alignment() != taCenter)
        edit_->SetAlignment(f->Alignment());
}

// ---------------------------------------------------------------- TFcDBEdit

TFcDBEdit::TFcDBEdit(QWidget* parent) : TFcDBEditOf<TFcCustomEdit>(parent) {}

TFcDBEdit::~TFcDBEdit() = default;

// ----------------------------------------------------------- TDBTextBinding

TDBTextBinding::TDBTextBinding(QWidget* control, const TDataErrorEvent& onError, std::function<QString()> text,
                               std::function<void(const QString&)> setText, std::function<void(bool)> setReadOnly,
                               qsizetype shownLength)
    : control_(control),
      onError_(onError),
      text_(std::move(text)),
      setText_(std::move(setText)),
      shownLength_(shownLength)
{
    setReadOnly(true);
    Link.OnDataChange = [this] {
        EndRunOfAnotherRecord(Link, control_, refusalSaid_, refusedRun_, refusedOn_);
        ClearUnsaved(control_);
        // Only the beginning of a long text is read: the same beginning of
        // a text as long again (untouched since) keeps the caret and the
        // selection.
        qsizetype whole = 0;
        QString head;
        if (TField* field = Link.Field()) {
            if (shownLength_ > 0) {
                head = field->AsStringHead(shownLength_, whole);
            } else {
                head = field->AsString();
                whole = head.size();
            }
        }
        if (head != shown_ || whole != wholeLength_ || changed_) {
            const bool wasPart = PartShown();
            qsizetype cut = head.size();
            if (shownLength_ > 0 && whole > shownLength_) {
                cut = std::min(cut, shownLength_);
                const qsizetype lineEnd = head.lastIndexOf(QLatin1Char('\n'), cut - 1);
                if (lineEnd >= shownLength_ / 2)
                    cut = lineEnd + 1;
                else if (cut > 0 && head.at(cut - 1).isHighSurrogate())
                    --cut;
            }
            cut_ = cut;
            wholeLength_ = whole;
            rest_.reset();
            // Its whole text selected by the user in it, to type over it,
            // the memo stays so when another workstation's text comes in
            // under them (a poll between two keys).
            const std::optional<ShownText> before = control_->hasFocus() ? ShownIn(control_) : std::nullopt;
            const bool wholeSelected = before && !before->Text.isEmpty()
                && std::min(before->Anchor, before->Position) == 0
                && std::max(before->Anchor, before->Position) == before->Text.size();
            showing_ = true;
            setText_(cut < head.size() ? head.left(cut) : head);
            if (wholeSelected)
                SelectWhole(control_);
            showing_ = false;
            shown_ = head;
            changed_ = false;
            if ((wasPart || PartShown()) && OnPartShown)
                OnPartShown();
        }
    };
    Link.OnEditingChange = [this, setReadOnly] { setReadOnly(!Link.Editing()); };
    Link.OnUpdateData = [this] {
        try {
            Link.Field()->SetAsString(PartShown() ? text_() + Rest() : text_());
        } catch (const std::exception& e) {
            MarkUnsaved(control_, DataErrorText(e, control_->window()));
            throw;
        }
        ClearUnsaved(control_);
    };
}

QString TDBTextBinding::Rest() const
{
    if (rest_)
        return *rest_;
    // The first write of this showing: the field still holds the text shown,
    // in the record locked since the edit began. Should it not begin with
    // what was shown, the rest would join another text: nothing is written.
    const QString whole = Link.Field()->AsString();
    if (whole.size() != wholeLength_ || !whole.startsWith(QStringView(shown_).left(cut_)))
        throw EDatabaseError("This text was changed elsewhere since it was shown; Escape shows it as it is now");
    rest_ = whole.mid(cut_);
    return *rest_;
}

void TDBTextBinding::Changed()
{
    if (showing_)
        return;
    changed_ = true;
    Link.Modified();
}

bool TDBTextBinding::KeyPress(QKeyEvent* event)
{
    if (IsEscape(event) && refusedRun_) {
        EndRefusedRun(control_, refusalSaid_, refusedRun_);
        event->accept();
        return false;
    }
    if (IsEscape(event) && HoldsAChange(Link, control_)) {
        Link.Reset();
        event->accept();
        return false;
    }
    const bool changes = Changes(event);
    if (changes || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const EditBegun begun = BeginEdit(Link, control_, onError_, refusalSaid_, refusedRun_, refusedOn_,
                                          HeldText{shownLength_, !PartShown()});
        if (begun == EditBegun::Refused) {
            event->accept();
            return false;
        }
        if (begun == EditBegun::NotEditing && changes && OnTypedWhileReadOnly) {
            EntryBeep();
            OnTypedWhileReadOnly();
            event->accept();
            return false;
        }
    }
    return true;
}

namespace {

// A drag that began in the control itself (its own text moved).
bool DraggedFromWithin(const QWidget* control, const QDropEvent* event)
{
    const auto* source = qobject_cast<const QWidget*>(event->source());
    return source && (source == control || control->isAncestorOf(source));
}

}  // namespace

bool TDBTextBinding::DragOver(bool readOnly, QDragMoveEvent* event) const
{
    if (!readOnly || !Link.CanModify() || DraggedFromWithin(control_, event) || !event->mimeData()->hasText())
        return false;
    event->acceptProposedAction();
    return true;
}

bool TDBTextBinding::Drop(bool readOnly, QDropEvent* event)
{
    if (!readOnly || !Link.CanModify() || DraggedFromWithin(control_, event) || !event->mimeData()->hasText())
        return false;
    if (BeginEdit(Link, control_, onError_, refusalSaid_, refusedRun_, refusedOn_,
                  HeldText{shownLength_, !PartShown()})
        == EditBegun::Editing)
        return false;
    event->ignore();
    return true;
}

bool TDBTextBinding::FocusOut()
{
    if (refusing > 0)
        return true;
    refusedRun_ = false;  // as an edit's
    if (!Link.Editing())
        return true;
    // As an edit's: the text stays, marked, and the leave goes on.
    try {
        Link.UpdateRecord();
    } catch (const std::exception& e) {
        const Refusing once;
        ReportDataError(control_, e, onError_);
    }
    return true;
}

// ---------------------------------------------------------------- TFcDBMemo

void TDBTextControl::FocusOut(const QFocusEvent* event)
{
    if (ToAnotherControl(event))
        binding_.FocusOut();
}

TFcDBMemo::TFcDBMemo(QWidget* parent)
    : TFcDBTextEditOf(parent, [this] { return toPlainText(); }, [this](const QString& t) { setPlainText(t); },
                      kShownLength)
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] { binding_.Changed(); });
    binding_.OnPartShown = [this] {
        const QString said =
            PartShown() ? QStringLiteral("Only the first %1 of the %2 characters of this text are shown; the "
                                         "rest is kept as it is when the text is saved.")
                              .arg(QLocale().toString(ShownLength()), QLocale().toString(WholeLength()))
                        : QString();
        setToolTip(said);
        setAccessibleDescription(said);
        if (partShown_)
            partShown_();
    };
}

void TFcDBMemo::SetOnPartShown(std::function<void()> told)
{
    partShown_ = std::move(told);
}

TFcDBMemo::~TFcDBMemo() = default;

// ------------------------------------------------------------ TFcDBRichEdit

TFcDBRichEdit::TFcDBRichEdit(QWidget* parent)
    : TFcDBTextEditOf(parent, [this] { return toHtml(); },
                      [this](const QString& t) {
                          if (Qt::mightBeRichText(t))
                              setHtml(t);
                          else
                              setPlainText(t);
                      })
{
    connect(this, &QTextEdit::textChanged, this, [this] { binding_.Changed(); });
}

TFcDBRichEdit::~TFcDBRichEdit() = default;

}  // namespace tw::controls
