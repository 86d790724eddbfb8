#pragma once
// The data-aware edits: TFcDBEdit (the framed single-line edit), TFcDBMemo
// and TFcDBRichEdit (the framed memo and rich edit), each bound to one field
// of a data source's data set:
//
//   edit->SetDataSource(&customers);
//   edit->SetDataField("LAST");
//
// The edit shows the field's display text, and its edit text while it has
// the focus. It is read-only until the data set edits; typing, deleting,
// pasting, cutting or undoing first puts the data set into edit mode (when
// the source allows it); Escape shows the field's value again. A key the
// record refuses (locked or deleted on another workstation) is said on the
// status bar, and so is every key typed after it, until Escape, a leave or a
// move to another record: a record let go meanwhile never takes the run with
// a key missing, and the next record's keys are its own. A record
// another workstation wrote since the field was shown is read by the edit
// the first key begins: the first key and those after it still go into the
// text the user saw, where their caret and selection stood, never into the
// other's text; the status bar quotes what the other wrote, and leaving the
// field writes the user's text over it, Escape shows the other's (a memo too
// long to be read whole here shows the other's, and the bar says so). The text is
// written into the field when the record is posted, or when the focus leaves
// the edit while the data set edits; a text the field refuses there stays
// in the edit marked "Not saved" (MarkUnsaved) and goes to OnError, the focus
// goes on where the user sent it (the keys typed next are for that field),
// and the edit does not signal editingFinished. editingFinished at focus exit
// follows the write, so a handler that posts the record finds it done; a
// focus that goes to another window or a menu neither writes nor signals it.

#include "controls/base/fcboxkeys.h"
#include "controls/data/fcdataset.h"
#include "controls/edits/fcedit.h"
#include "controls/edits/fcmemo.h"

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace tw::controls {

// What a data-aware control does with an error it cannot throw (a failing
// write at focus exit): the control's own handler, or else the one of the
// application set here, or else the error's text in the first pane of its
// window's status bar (a reader hears it as the bar's notice). Never a box:
// a refusal comes while the user types, and the next key would answer it.
using TDataErrorEvent = std::function<void(QWidget* sender, const std::exception& error)>;
void SetDataErrorHandler(TDataErrorEvent handler);
void ReportDataError(QWidget* sender, const std::exception& error, const TDataErrorEvent& own);
// The error's text for a box: a value the field refuses is named by its
// field, without the table file's path; by the label the user sees beside
// the field's control when form holds one.
QString DataErrorText(const std::exception& error, const QWidget* form = nullptr);
// Whether a data-aware control is reporting a refused value: the focus it
// takes back meanwhile is no user leaving a control, and nothing is to be
// posted for it.
bool RefusalBeingReported();
// A text its field refused stays in the control for the user to mend, and
// the control says it is not saved until the text is written or the field's
// value is shown again (Escape, Cancel, a move): a red band inside its frame,
// "Not saved: " and the reason in its tool tip and for a screen reader, and
// the beep of a refused key. A user who went on typing took the text for
// kept while the record held the old one. The data-aware edits, memo and
// rich edit mark themselves whenever their field refuses the text, at a
// leave as at a post, and keep the text when the focus comes back to them.
void MarkUnsaved(QWidget* control, const QString& why);
// What the mark says of a text refused for why ("Not saved: why. Esc shows
// the saved text."), for a status bar to say too.
QString NotSavedText(const QString& why);
void ClearUnsaved(QWidget* control);
bool MarkedUnsaved(const QWidget* control);

// What paints the mark over its control; invisible to the mouse and to a
// screen reader (the control itself says it).
class TFcUnsavedMark : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBand = 3;  // pixels, inside the control's edge
    explicit TFcUnsavedMark(QWidget* control);

    QString KeptToolTip;
    QString KeptDescription;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// What makes a framed line edit data-aware: the link and its settings, the
// key rules, the focus exit and the field's alignment, over the edit it is
// mixed into (TFcDBEditOf below puts it on any framed edit). A descendant
// shows the field its own way by overriding DataChanged and UpdateData.
class TDBEditControl {
public:
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* value) { link_.SetDataSource(value); }
    const QString& DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& value);
    // The binding's read-only flag (the edit itself is read-only whenever the
    // data set does not edit).
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool value) { link_.SetReadOnly(value); }
    TField* Field() const { return link_.Field(); }
    TFieldDataLink& DataLink() { return link_; }
    // 0: no limit (a string field then gives its size).
    int MaxLength() const;
    void SetMaxLength(int value);
    // The field's value again, all selected.
    void Reset();

    TDataErrorEvent OnError;
    // A key that would change the text came while the field takes no typing
    // (no record to edit, or the binding read-only): the owner says why. The
    // key goes nowhere either way; unset, nothing is said.
    std::function<void()> OnTypedWhileReadOnly;

protected:
    explicit TDBEditControl(TFcCustomEdit* edit);
    virtual ~TDBEditControl();

    virtual void ActiveChanged();
    virtual void DataChanged();
    virtual void EditingChanged();
    virtual void UpdateData();
    // The edit's own check of a masked entry (TFcCustomEdit::ValidateError).
    virtual void ValidateEntry() = 0;
    void SetFocused(bool value);
    void ResetMaxLength();
    // Sets the text as a showing of the field's value, which the link does
    // not take for a change by the user.
    void ShowText(const QString& text);
    bool Focused() const { return focused_; }

    // Puts the record in edit mode for a change that comes by a key of the
    // edit's own (a step): false when it does not edit, a refusal said as a
    // typed key's is.
    bool BeginTyping();
    // For the edit's handlers. KeyPress: false when the key is taken.
    // FocusOut runs the edit's own focus-out (baseFocusOut) where it belongs.
    bool KeyPress(QKeyEvent* event);
    void FocusOut(QFocusEvent* event, const std::function<void()>& baseFocusOut);
    void Paint();
    // A text dropped or pasted with the middle button into a record not
    // being edited: asked about first (TakesPasted, the refusal said), then
    // the record put into edit mode as a typed key puts it, so the text
    // goes in where the read-only edit took none without a word. True when
    // the event is taken here (refused, or the record does not edit).
    bool DragOver(QDragMoveEvent* event);
    bool Drop(QDropEvent* event);
    bool MiddleRelease(QMouseEvent* event);
    // A pasted text goes in as its keys would: each character one the field
    // takes (TField::IsValidChar), blanks around a number dropped; false,
    // with the words why, for a text a key of which would be refused.
    bool PastedFits(QString& text, QString& why) const;
    // Whether a typed character may go in: the field's rule
    // (TField::IsValidChar). An edit that reads its text otherwise than the
    // field does (a date kept in a number field) has rules of its own.
    virtual bool TakesTypedChar(QChar c) const;

private:
    // Whether a text from elsewhere may begin the edit: false, said or not,
    // when it is refused or the record does not edit.
    bool BeginForPaste(const QString& text);

    TFcCustomEdit* edit_;
    TFieldDataLink link_;
    bool focused_ = false;
    TAlignment fieldAlignment_ = taLeftJustify;
    bool showing_ = false;
    bool editedSinceFinished_ = false;  // typed into since the edit last said its editing finished
    bool finishOwed_ = false;           // it kept that back while another window had the focus
    QString refusalSaid_;               // the bar's words for the last key the record refused
    bool refusedRun_ = false;           // a key of the run being typed was refused
    std::int64_t refusedOn_ = -1;       // on this record (TDataSet::RecNo)
};

// Whether the edit takes the clipboard's text (TFcCustomEdit::TakesPasted);
// false with the refusal said.
bool TakesClipboardText(TFcCustomEdit* edit);

// A framed edit of any kind made data-aware: the plain edit's own behaviour
// with the binding's key rules and focus exit around it.
template <class Edit>
class TFcDBEditOf : public Edit, public TDBEditControl {
public:
    explicit TFcDBEditOf(QWidget* parent = nullptr) : Edit(parent), TDBEditControl(this) {}

protected:
    void ValidateEntry() override { this->ValidateError(); }
    bool TakesPasted(QString& text, QString& why) override
    {
        return PastedFits(text, why) && Edit::TakesPasted(text, why);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // A paste the field refuses is refused before it puts the record
        // into edit mode, as a refused typed key is.
        if (event->matches(QKeySequence::Paste) && !TakesClipboardText(this)) {
            event->accept();
            return;
        }
        if (KeyPress(event))
            Edit::keyPressEvent(event);
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (!DragOver(event))
            Edit::dragEnterEvent(event);
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (!DragOver(event))
            Edit::dragMoveEvent(event);
    }
    void dropEvent(QDropEvent* event) override
    {
        if (!Drop(event))
            Edit::dropEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!MiddleRelease(event))
            Edit::mouseReleaseEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        SetFocused(true);
        Edit::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        FocusOut(event, [this, event] { Edit::focusOutEvent(event); });
    }
    void paintEvent(QPaintEvent* event) override
    {
        Paint();
        Edit::paintEvent(event);
    }
};

class TFcDBEdit : public TFcDBEditOf<TFcCustomEdit> {
    Q_OBJECT
public:
    explicit TFcDBEdit(QWidget* parent = nullptr);
    ~TFcDBEdit() override;
};

// What the data-aware memo and rich edit share: the link, the key rules and
// the focus exit, over a way to read and write the control's text.
class TDBTextBinding {
public:
    // onError: the control's own error handler. shownLength: a field's text
    // longer than this is shown in part (0: always whole); see PartShown.
    TDBTextBinding(QWidget* control, const TDataErrorEvent& onError, std::function<QString()> text,
                   std::function<void(const QString&)> setText, std::function<void(bool)> setReadOnly,
                   qsizetype shownLength = 0);

    TFieldDataLink Link;
    // As the data-aware edit's (TDBEditControl::OnTypedWhileReadOnly).
    std::function<void()> OnTypedWhileReadOnly;

    // For the control's handlers. KeyPress: false when the key is to be
    // dropped. FocusOut: false when the focus must come back.
    bool KeyPress(QKeyEvent* event);
    bool FocusOut();
    void Changed();
    // A text from elsewhere dropped on a record not being edited (the
    // control read-only): taken over while dragged, and the drop begins the
    // edit as a typed key does, or is refused and said. True when the event
    // is taken here; false for the control's own handling.
    bool DragOver(bool readOnly, QDragMoveEvent* event) const;
    bool Drop(bool readOnly, QDropEvent* event);

    // A long text is shown in part: laying out megabytes of text would hold
    // the window up for seconds and take a hundred times the text's size.
    // The control holds the text's beginning, up to shownLength characters
    // (at a line end where one is near), and only that much of the field is
    // read as the record changes. Once the user changes the text, the rest
    // is read from the record being edited (locked since the edit began) and
    // written back after whatever the control holds: an edit never cuts the
    // text, and a record only moved over is never written.
    bool PartShown() const { return cut_ < wholeLength_; }
    qsizetype ShownLength() const { return cut_; }
    qsizetype WholeLength() const { return wholeLength_; }
    // Called whenever the text shown changes from whole to part or back.
    std::function<void()> OnPartShown;

private:
    QWidget* control_;
    const TDataErrorEvent& onError_;
    std::function<QString()> text_;
    std::function<void(const QString&)> setText_;
    // The rest of the field's text after what the control holds, read once
    // the text is to be written.
    QString Rest() const;

    qsizetype shownLength_ = 0;
    QString shown_;         // the beginning of the field's text last shown
    qsizetype cut_ = 0;     // how much of it the control holds
    qsizetype wholeLength_ = 0;
    mutable std::optional<QString> rest_;  // what the control does not hold, once read
    bool changed_ = false;  // the control's text changed since
    bool showing_ = false;
    QString refusalSaid_;   // the bar's words for the last key the record refused
    bool refusedRun_ = false;  // a key of the run being typed was refused
    std::int64_t refusedOn_ = -1;  // on this record (TDataSet::RecNo)
};

// The data-aware memo's and rich edit's link settings and error handler, over
// their binding. Derive from it after the Qt base.
class TDBTextControl {
public:
    TDataSource* DataSource() const { return binding_.Link.DataSource(); }
    void SetDataSource(TDataSource* value) { binding_.Link.SetDataSource(value); }
    const QString& DataField() const { return binding_.Link.FieldName(); }
    void SetDataField(const QString& value) { binding_.Link.SetFieldName(value); }
    bool ReadOnly() const { return binding_.Link.ReadOnly(); }
    void SetReadOnly(bool value) { binding_.Link.SetReadOnly(value); }
    TField* Field() const { return binding_.Link.Field(); }
    TFieldDataLink& DataLink() { return binding_.Link; }
    // As the data-aware edit's (TDBEditControl::OnTypedWhileReadOnly).
    void SetOnTypedWhileReadOnly(std::function<void()> said) { binding_.OnTypedWhileReadOnly = std::move(said); }
    // The field's text is shown in part (TDBTextBinding::PartShown).
    bool PartShown() const { return binding_.PartShown(); }
    qsizetype ShownLength() const { return binding_.ShownLength(); }
    qsizetype WholeLength() const { return binding_.WholeLength(); }

    TDataErrorEvent OnError;

protected:
    TDBTextControl(QWidget* control, std::function<QString()> text, std::function<void(const QString&)> setText,
                   std::function<void(bool)> setReadOnly, qsizetype shownLength = 0)
        : binding_(control, OnError, std::move(text), std::move(setText), std::move(setReadOnly), shownLength)
    {
    }
    ~TDBTextControl()
    {
        binding_.Link.OnDataChange = nullptr;
        binding_.Link.OnEditingChange = nullptr;
    }
    // For the control's focus-out, after its own: a focus that leaves for
    // another control ends the entry.
    void FocusOut(const QFocusEvent* event);

    TDBTextBinding binding_;
};

// A memo or rich edit made data-aware: its own behaviour with the binding's
// key rules and focus exit around it, read-only as the binding says.
template <class Edit>
class TFcDBTextEditOf : public Edit, public TDBTextControl {
protected:
    TFcDBTextEditOf(QWidget* parent, std::function<QString()> text, std::function<void(const QString&)> setText,
                    qsizetype shownLength = 0)
        : Edit(parent),
          TDBTextControl(this, std::move(text), std::move(setText), [this](bool readOnly) { this->setReadOnly(readOnly); },
                         shownLength)
    {
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (binding_.KeyPress(event))
            Edit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        Edit::focusOutEvent(event);
        FocusOut(event);
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (!binding_.DragOver(this->isReadOnly(), event))
            Edit::dragEnterEvent(event);
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (!binding_.DragOver(this->isReadOnly(), event))
            Edit::dragMoveEvent(event);
    }
    void dropEvent(QDropEvent* event) override
    {
        if (!binding_.Drop(this->isReadOnly(), event))
            Edit::dropEvent(event);
    }
};

// The memo shows a text of up to kShownLength characters whole, a longer one
// in part (PartShown), saying so in its tool tip and to a screen reader.
class TFcDBMemo : public TFcDBTextEditOf<TFcMemo> {
    Q_OBJECT
public:
    static constexpr qsizetype kShownLength = 100000;
    explicit TFcDBMemo(QWidget* parent = nullptr);
    ~TFcDBMemo() override;
    // Told after the text shown changed from whole to part or back: the
    // window may say so beside the memo too.
    void SetOnPartShown(std::function<void()> told);

private:
    std::function<void()> partShown_;
};

// The rich edit keeps the field as rich text (a field of plain text reads as
// plain text).
class TFcDBRichEdit : public TFcDBTextEditOf<TFcRichEdit> {
    Q_OBJECT
public:
    explicit TFcDBRichEdit(QWidget* parent = nullptr);
    ~TFcDBRichEdit() override;
};

}  // namespace tw::controls
