#include "controls/data/fcdbedit.h"

#include "platform/db/types.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSignalBlocker>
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

// A typed character, or none.
QChar Typed(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty() || text.at(0) < QChar(32) || text.at(0) == QChar(127)
        || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return {};
    return text.at(0);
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

}  // namespace

void SetDataErrorHandler(TDataErrorEvent handler)
{
    ApplicationHandler() = std::move(handler);
}

// A refused value is the user's to mend in the field in front of them: the
// box names the field and what it cannot keep; the file is no concern of theirs.
QString DataErrorText(const std::exception& error)
{
    std::string text = error.what();
    if (const auto* refused = dynamic_cast<const db::DbError*>(&error);
        refused && refused->code() == db::ErrorCode::ValueDoesNotFit && !refused->file().empty()) {
        const std::string of = " of " + refused->file();
        if (const std::size_t at = text.find(of); at != std::string::npos)
            text.erase(at, of.size());
    }
    return QString::fromUtf8(text);
}

void ReportDataError(QWidget* sender, const std::exception& error, const TDataErrorEvent& own)
{
    if (own)
        own(sender, error);
    else if (ApplicationHandler())
        ApplicationHandler()(sender, error);
    else {
        QWidget* window = sender ? sender->window() : nullptr;
        QMessageBox::warning(window, window ? window->windowTitle() : QString(), DataErrorText(error));
    }
}

// ----------------------------------------------------------- TDBEditControl

TDBEditControl::TDBEditControl(TFcCustomEdit* edit) : edit_(edit)
{
    edit_->setReadOnly(true);
    link_.OnActiveChange = [this] { ActiveChanged(); };
    link_.OnDataChange = [this] { DataChanged(); };
    link_.OnEditingChange = [this] { EditingChanged(); };
    link_.OnUpdateData = [this] { UpdateData(); };
    QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this] {
        if (!showing_)
            link_.Modified();
    });
}

TDBEditControl::~TDBEditControl()
{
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
    edit_->setMaxLength(value <= 0 ? 32767 : value);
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
        if (edit_->inputMask() != f->EditMask())
            edit_->setInputMask(f->EditMask());
        if (f->DataType() == ftString && MaxLength() == 0)
            SetMaxLength(f->Size());
        // The same text again keeps the caret and the selection.
        const QString shown = focused_ && link_.CanModify() ? f->Text() : f->DisplayText();
        if (shown != edit_->text()) {
            edit_->setText(shown);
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
    link_.Reset();
}

void TDBEditControl::ShowText(const QString& text)
{
    const bool was = showing_;
    showing_ = true;
    edit_->setText(text);
    showing_ = was;
}

bool TDBEditControl::KeyPress(QKeyEvent* event)
{
    if (IsEscape(event)) {
        link_.Reset();
        edit_->selectAll();
        event->accept();
        return false;
    }
    const QChar c = Typed(event);
    if (!c.isNull() && link_.Field() && !link_.Field()->IsValidChar(c)) {
        QApplication::beep();
        event->accept();
        return false;
    }
    if (Changes(event))
        link_.Edit();
    return true;
}

void TDBEditControl::FocusOut(QFocusEvent* event, const std::function<void()>& baseFocusOut)
{
    if (!ToAnotherControl(event)) {
        baseFocusOut();
        return;
    }
    // The field is written before the edit tells anyone it was left
    // (editingFinished): whoever posts the record then must not meet the
    // refused text again and report it a second time.
    if (link_.Editing()) {
        try {
            link_.UpdateRecord();
        } catch (const std::exception& e) {
            {
                const QSignalBlocker notLeft(edit_);
                baseFocusOut();
            }
            edit_->selectAll();
            edit_->setFocus();
            ReportDataError(edit_, e, OnError);
            return;
        }
    }
    // Taking the focus back from the control it was passing to gives that
    // control a focus-out without a focus-in; an edit never entered was
    // not left either.
    const QSignalBlocker neverEntered(focused_ ? nullptr : edit_);
    baseFocusOut();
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
                               std::function<void(const QString&)> setText, std::function<void(bool)> setReadOnly)
    : control_(control),
      onError_(onError),
      text_(std::move(text)),
      setText_(std::move(setText))
{
    setReadOnly(true);
    Link.OnDataChange = [this] {
        // The same text again (untouched since) keeps the caret and the selection.
        const QString shown = Link.Field() ? Link.Field()->AsString() : QString();
        if (shown != shown_ || changed_) {
            showing_ = true;
            setText_(shown);
            showing_ = false;
            shown_ = shown;
            changed_ = false;
        }
    };
    Link.OnEditingChange = [this, setReadOnly] { setReadOnly(!Link.Editing()); };
    Link.OnUpdateData = [this] { Link.Field()->SetAsString(text_()); };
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
    if (IsEscape(event)) {
        Link.Reset();
        event->accept();
        return false;
    }
    if (Changes(event) || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Link.Edit();
    return true;
}

bool TDBTextBinding::FocusOut()
{
    if (!Link.Editing())
        return true;
    try {
        Link.UpdateRecord();
    } catch (const std::exception& e) {
        control_->setFocus();
        ReportDataError(control_, e, onError_);
        return false;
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
    : TFcDBTextEditOf(parent, [this] { return toPlainText(); }, [this](const QString& t) { setPlainText(t); })
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] { binding_.Changed(); });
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
