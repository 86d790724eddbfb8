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
// the source allows it); Escape shows the field's value again. The text is
// written into the field when the record is posted, or when the focus leaves
// the edit while the data set edits; a failure there keeps the focus in the
// edit with its text selected and goes to OnError, and the edit does not
// signal editingFinished (it was not left). editingFinished at focus exit
// follows the write, so a handler that posts the record finds it done.

#include "controls/data/fcdataset.h"
#include "controls/edits/fcedit.h"
#include "controls/edits/fcmemo.h"

#include <exception>
#include <functional>
#include <utility>

namespace tw::controls {

// What a data-aware control does with an error it cannot throw (a failing
// write at focus exit): the control's own handler, or else the one of the
// application set here, or else a warning box with the error's text.
using TDataErrorEvent = std::function<void(QWidget* sender, const std::exception& error)>;
void SetDataErrorHandler(TDataErrorEvent handler);
void ReportDataError(QWidget* sender, const std::exception& error, const TDataErrorEvent& own);
// The error's text for a box: a value the field refuses is named by its
// field, without the table file's path.
QString DataErrorText(const std::exception& error);

class TFcDBEdit : public TFcCustomEdit {
    Q_OBJECT
public:
    explicit TFcDBEdit(QWidget* parent = nullptr);
    ~TFcDBEdit() override;

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* value);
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

protected:
    virtual void ActiveChanged();
    virtual void DataChanged();
    virtual void EditingChanged();
    virtual void UpdateData();
    void SetFocused(bool value);
    void ResetMaxLength();
    // Sets the text as a showing of the field's value, which the link does
    // not take for a change by the user.
    void ShowText(const QString& text);
    bool Focused() const { return focused_; }

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TFieldDataLink link_;
    bool focused_ = false;
    TAlignment fieldAlignment_ = taLeftJustify;
    bool showing_ = false;
};

// What the data-aware memo and rich edit share: the link, the key rules and
// the focus exit, over a way to read and write the control's text.
class TDBTextBinding {
public:
    // onError: the control's own error handler.
    TDBTextBinding(QWidget* control, const TDataErrorEvent& onError, std::function<QString()> text,
                   std::function<void(const QString&)> setText, std::function<void(bool)> setReadOnly);

    TFieldDataLink Link;

    // For the control's handlers. KeyPress: false when the key is to be
    // dropped. FocusOut: false when the focus must come back.
    bool KeyPress(QKeyEvent* event);
    bool FocusOut();
    void Changed();

private:
    QWidget* control_;
    const TDataErrorEvent& onError_;
    std::function<QString()> text_;
    std::function<void(const QString&)> setText_;
    QString shown_;         // the field's text last shown
    bool changed_ = false;  // the control's text changed since
    bool showing_ = false;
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

    TDataErrorEvent OnError;

protected:
    TDBTextControl(QWidget* control, std::function<QString()> text, std::function<void(const QString&)> setText,
                   std::function<void(bool)> setReadOnly)
        : binding_(control, OnError, std::move(text), std::move(setText), std::move(setReadOnly))
    {
    }
    ~TDBTextControl()
    {
        binding_.Link.OnDataChange = nullptr;
        binding_.Link.OnEditingChange = nullptr;
    }

    TDBTextBinding binding_;
};

class TFcDBMemo : public TFcMemo, public TDBTextControl {
    Q_OBJECT
public:
    explicit TFcDBMemo(QWidget* parent = nullptr);
    ~TFcDBMemo() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// The rich edit keeps the field as rich text (a field of plain text reads as
// plain text).
class TFcDBRichEdit : public TFcRichEdit, public TDBTextControl {
    Q_OBJECT
public:
    explicit TFcDBRichEdit(QWidget* parent = nullptr);
    ~TFcDBRichEdit() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace tw::controls
