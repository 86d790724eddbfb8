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

// ---------------------------------------------------------------- TFcDBEdit

TFcDBEdit::TFcDBEdit(QWidget* parent) : TFcCustomEdit(parent)
{
    setReadOnly(true);
    link_.OnActiveChange = [this] { ActiveChanged(); };
    link_.OnDataChange = [this] { DataChanged(); };
    link_.OnEditingChange = [this] { EditingChanged(); };
    link_.OnUpdateData = [this] { UpdateData(); };
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!showing_)
            link_.Modified();
    });
}

TFcDBEdit::~TFcDBEdit()
{
    link_.OnActiveChange = nullptr;
    link_.OnDataChange = nullptr;
    link_.OnEditingChange = nullptr;
    link_.OnUpdateData = nullptr;
}

void TFcDBEdit::SetDataSource(TDataSource* value)
{
    link_.SetDataSource(value);
}

void TFcDBEdit::SetDataField(const QString& value)
{
    ResetMaxLength();
    link_.SetFieldName(value);
}

int TFcDBEdit::MaxLength() const
{
    return maxLength() >= 32767 ? 0 : maxLength();
}

void TFcDBEdit::SetMaxLength(int value)
{
    setMaxLength(value <= 0 ? 32767 : value);
}

void TFcDBEdit::ResetMaxLength()
{
    if (MaxLength() <= 0 || !link_.DataSet())
        return;
    const TField* f = link_.DataSet()->FindField(link_.FieldName());
    if (f && f->DataType() == ftString && f->Size() == MaxLength())
        SetMaxLength(0);
}

void TFcDBEdit::ActiveChanged()
{
    ResetMaxLength();
}

void TFcDBEdit::DataChanged()
{
    showing_ = true;
    if (TField* f = link_.Field()) {
        if (f->Alignment() != fieldAlignment_) {
            clear();
            fieldAlignment_ = f->Alignment();
        }
        if (inputMask() != f->EditMask())
            setInputMask(f->EditMask());
        if (f->DataType() == ftString && MaxLength() == 0)
            SetMaxLength(f->Size());
        // The same text again keeps the caret and the selection.
        const QString shown = focused_ && link_.CanModify() ? f->Text() : f->DisplayText();
        if (shown != text())
            setText(shown);
        if (!(focused_ && link_.CanModify())) {
            if (link_.Editing())
                setModified(true);
        }
    } else {
        fieldAlignment_ = taLeftJustify;
        if (!inputMask().isEmpty())
            setInputMask(QString());
        clear();
    }
    showing_ = false;
    update();
}

void TFcDBEdit::EditingChanged()
{
    setReadOnly(!link_.Editing());
}

void TFcDBEdit::UpdateData()
{
    if (!inputMask().isEmpty() && !hasAcceptableInput())
        ValidateError();
    link_.Field()->SetText(text());
}

void TFcDBEdit::Reset()
{
    link_.Reset();
    selectAll();
}

void TFcDBEdit::SetFocused(bool value)
{
    if (focused_ == value)
        return;
    focused_ = value;
    if (Alignment() != taLeftJustify && inputMask().isEmpty())
        update();
    // Entering or leaving shows the field's edit form or its display form.
    // Where the two are alike and the edit shows the field untouched, there
    // is nothing to show again: a click on a navigator's button, which takes
    // the focus and gives it back, would fill the edit twice more a move.
    if (const TField* f = link_.Field(); f && !link_.Editing() && !link_.IsModified()) {
        const QString shown = f->DisplayText();
        if (f->Text() == shown && text() == shown)
            return;
    }
    link_.Reset();
}

void TFcDBEdit::ShowText(const QString& text)
{
    const bool was = showing_;
    showing_ = true;
    setText(text);
    showing_ = was;
}

void TFcDBEdit::keyPressEvent(QKeyEvent* event)
{
    if (IsEscape(event)) {
        link_.Reset();
        selectAll();
        event->accept();
        return;
    }
    const QChar c = Typed(event);
    if (!c.isNull() && link_.Field() && !link_.Field()->IsValidChar(c)) {
        QApplication::beep();
        event->accept();
        return;
    }
    if (Changes(event))
        link_.Edit();
    TFcCustomEdit::keyPressEvent(event);
}

void TFcDBEdit::focusInEvent(QFocusEvent* event)
{
    SetFocused(true);
    TFcCustomEdit::focusInEvent(event);
}

void TFcDBEdit::focusOutEvent(QFocusEvent* event)
{
    if (!ToAnotherControl(event)) {
        TFcCustomEdit::focusOutEvent(event);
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
                const QSignalBlocker notLeft(this);
                TFcCustomEdit::focusOutEvent(event);
            }
            selectAll();
            setFocus();
            ReportDataError(this, e, OnError);
            return;
        }
    }
    // Taking the focus back from the control it was passing to gives that
    // control a focus-out without a focus-in; an edit never entered was
    // not left either.
    const QSignalBlocker neverEntered(focused_ ? nullptr : this);
    TFcCustomEdit::focusOutEvent(event);
    SetFocused(false);
}

void TFcDBEdit::paintEvent(QPaintEvent* event)
{
    if (const TField* f = link_.Field(); f && f->Alignment() != taCenter)
        SetAlignment(f->Alignment());
    TFcCustomEdit::paintEvent(event);
}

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

TFcDBMemo::TFcDBMemo(QWidget* parent)
    : TFcMemo(parent),
      TDBTextControl(
          this, [this] { return toPlainText(); }, [this](const QString& t) { setPlainText(t); },
          [this](bool readOnly) { setReadOnly(readOnly); })
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] { binding_.Changed(); });
}

TFcDBMemo::~TFcDBMemo() = default;

void TFcDBMemo::keyPressEvent(QKeyEvent* event)
{
    if (binding_.KeyPress(event))
        TFcMemo::keyPressEvent(event);
}

void TFcDBMemo::focusOutEvent(QFocusEvent* event)
{
    TFcMemo::focusOutEvent(event);
    if (ToAnotherControl(event))
        binding_.FocusOut();
}

// ------------------------------------------------------------ TFcDBRichEdit

TFcDBRichEdit::TFcDBRichEdit(QWidget* parent)
    : TFcRichEdit(parent),
      TDBTextControl(
          this, [this] { return toHtml(); },
          [this](const QString& t) {
              if (Qt::mightBeRichText(t))
                  setHtml(t);
              else
                  setPlainText(t);
          },
          [this](bool readOnly) { setReadOnly(readOnly); })
{
    connect(this, &QTextEdit::textChanged, this, [this] { binding_.Changed(); });
}

TFcDBRichEdit::~TFcDBRichEdit() = default;

void TFcDBRichEdit::keyPressEvent(QKeyEvent* event)
{
    if (binding_.KeyPress(event))
        TFcRichEdit::keyPressEvent(event);
}

void TFcDBRichEdit::focusOutEvent(QFocusEvent* event)
{
    TFcRichEdit::focusOutEvent(event);
    if (ToAnotherControl(event))
        binding_.FocusOut();
}

}  // namespace tw::controls
