#pragma once
// The link between data-aware controls and a data set, without windows.
//
// A TDataSet is a cursor on records with fields; TDataSource hands it to the
// controls; each control holds a TFieldDataLink to one field and reacts to
// four notices: the data set opened or closed (active change), the record or
// the field changed (data change), editing began or ended (editing change),
// and a post is about to write the record (update data: the control writes
// its text into the field).
//
//   TTableDataSet customers(table);          // tabledataset.h
//   TDataSource source;
//   source.SetDataSet(&customers);
//   TFieldDataLink link;
//   link.OnDataChange = [&] { edit.setText(link.Field() ? link.Field()->DisplayText() : QString()); };
//   link.OnUpdateData = [&] { link.Field()->SetText(edit.text()); };
//   link.SetDataSource(&source);
//   link.SetFieldName("LAST");
//   if (link.Edit()) { edit.type(); link.Modified(); }   // the data set edits
//   customers.Post();                        // the link writes its text first

#include "controls/foundation/fctypes.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tw::controls {

class TDataSet;
class TDataSource;
class TDataLink;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey };
enum TFieldType { ftUnknown, ftString, ftSmallint, ftFloat, ftBoolean, ftDate, ftMemo, ftBlob };
enum TDataEvent {
    deFieldChange,     // info: the field
    deRecordChange,    // the record's values changed (info: none)
    deDataSetChange,   // a new record set or a post or cancel
    deDataSetScroll,   // the current record moved
    deLayoutChange,    // the fields changed
    deUpdateRecord,    // the links write what they hold
    deUpdateState,     // the state changed
    deCheckBrowseMode  // the links finish what they do before a move
};

// A failure of the data set or its fields a user should see (a text that is
// no number, a change of a read-only field, no edit mode).
class EDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TField {
public:
    TField(TDataSet& dataSet, int index, QString fieldName, TFieldType type, int size);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TDataSet& DataSet() const { return dataSet_; }
    int Index() const { return index_; }
    const QString& FieldName() const { return name_; }
    TFieldType DataType() const { return type_; }
    // Characters of a string field; 0 for the others.
    int Size() const { return size_; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value) { alignment_ = value; }
    const QString& EditMask() const { return editMask_; }
    void SetEditMask(QString value) { editMask_ = std::move(value); }
    // The field's name unless a label is given.
    QString DisplayLabel() const { return displayLabel_.isEmpty() ? name_ : displayLabel_; }
    void SetDisplayLabel(QString value) { displayLabel_ = std::move(value); }
    // A float field that holds money: its display text carries the currency
    // sign and the thousands separators, its edit text neither.
    bool Currency() const { return currency_; }
    void SetCurrency(bool value) { currency_ = value; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }

    // The value as the control shows it while it has not the focus, and as
    // it is typed (Text; SetText parses it back).
    QString DisplayText() const;
    QString Text() const;
    void SetText(const QString& value);

    QString AsString() const;
    // The beginning of AsString, at most `most` characters, and the length
    // of the whole of it. A memo is read no further than that where the data
    // set can (the table engine's): a text of megabytes shown in part costs
    // what is shown.
    QString AsStringHead(qsizetype most, qsizetype& wholeLength) const;
    void SetAsString(const QString& value);
    double AsFloat() const;
    void SetAsFloat(double value);
    // Whole days since 30 December 1899, as dates are held; 0 when blank.
    double AsDateTime() const;
    void SetAsDateTime(double value);
    bool IsNull() const;
    void Clear();

    // The data set may change and the field is not read-only.
    bool CanModify() const;
    // Whether a typed character can belong to the field's text.
    bool IsValidChar(QChar c) const;

private:
    QVariant Value() const;
    void SetValue(const QVariant& value);
    QString Format(bool display) const;

    TDataSet& dataSet_;
    int index_;
    QString name_;
    TFieldType type_;
    int size_;
    TAlignment alignment_;
    QString editMask_, displayLabel_;
    bool currency_ = false;
    bool readOnly_ = false;
};

// A cursor on records. Descendants supply the records (the Internal...
// members) and tell the data set of moves and changes made behind it through
// DataEvent and StateChanged.
class TDataSet {
public:
    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    TDataSetState State() const { return state_; }
    bool Active() const { return state_ != dsInactive; }
    void Open();
    void Close();
    virtual bool Bof() const = 0;
    virtual bool Eof() const = 0;
    bool IsEmpty() const { return Bof() && Eof(); }
    // Whether Prior or Next would reach another record. Bof and Eof say only
    // that a move found nothing; a descendant that can look says more.
    virtual bool HasPrior() const { return !Bof(); }
    virtual bool HasNext() const { return !Eof(); }
    // The current record's number, to tell one record from another; -1
    // where the descendant keeps none.
    virtual std::int64_t RecNo() const { return -1; }
    // Records may be changed through it (open and not read-only).
    virtual bool CanModify() const = 0;

    void Edit();
    void Insert();
    void Append();
    // The links write their texts (UpdateRecord), then the record is written.
    void Post();
    void Cancel();
    void Delete();
    void First();
    void Prior();
    void Next();
    void Last();
    void Refresh();
    // Posts an edit or insert in progress.
    void CheckBrowseMode();
    // Every link writes what it holds into its field.
    void UpdateRecord();

    // Runs around every move of the navigator's buttons, as the data module's
    // scroll handlers; the moves of code that holds the table need none.
    std::function<void(TDataSet&)> BeforeScroll;
    std::function<void(TDataSet&)> AfterScroll;

    const std::vector<std::unique_ptr<TField>>& Fields() const { return fields_; }
    // Throws EDatabaseError naming the field when there is none of that name.
    TField& FieldByName(const QString& name) const;
    TField* FindField(const QString& name) const;

    // Tells every link of every data source.
    void DataEvent(TDataEvent event, const TField* info = nullptr);

protected:
    friend class TField;
    friend class TDataSource;

    // The value of a field of the current record (or of the record being
    // edited); an invalid QVariant when blank. Strings and memos are
    // QString, numbers double, dates QDate, logicals bool.
    virtual QVariant GetFieldValue(int index) const = 0;
    virtual void SetFieldValue(int index, const QVariant& value) = 0;
    // A memo field's first `most` characters and its whole length; by
    // default cut from the whole value.
    virtual QString GetMemoHead(int index, qsizetype most, qsizetype& wholeLength) const;

    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual void InternalEdit() = 0;
    virtual void InternalInsert(bool append) = 0;
    virtual void InternalPost() = 0;
    virtual void InternalCancel() = 0;
    virtual void InternalDelete() = 0;
    virtual void InternalFirst() = 0;
    virtual void InternalPrior() = 0;
    virtual void InternalNext() = 0;
    virtual void InternalLast() = 0;
    virtual void InternalRefresh() = 0;

    // The descendant's record source changed state: fields are made when it
    // opens and dropped when it closes, and the links are told.
    void SetState(TDataSetState value);
    // The fields of the open record source, in their order.
    virtual void CreateFields() = 0;
    void AddField(std::unique_ptr<TField> field) { fields_.push_back(std::move(field)); }

private:
    void CheckActive() const;
    void Scroll(const std::function<void()>& move);

    TDataSetState state_ = dsInactive;
    std::vector<std::unique_ptr<TField>> fields_;
    std::vector<TDataSource*> sources_;
    bool updating_ = false;
};

class TDataSource {
public:
    TDataSource() = default;
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Typing into a control puts the data set into edit mode (otherwise the
    // control stays read-only until something else does).
    bool AutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool value) { autoEdit_ = value; }
    TDataSetState State() const { return dataSet_ && enabled_ ? dataSet_->State() : dsInactive; }
    // Edit mode when the data set browses and AutoEdit is on.
    void Edit();

private:
    friend class TDataSet;
    friend class TDataLink;
    void Notify(TDataEvent event, const TField* info);
    void UpdateLinkStates();

    TDataSet* dataSet_ = nullptr;
    bool enabled_ = true;
    bool autoEdit_ = true;
    std::vector<TDataLink*> links_;
};

// A control's end of a data source.
class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* value);
    TDataSet* DataSet() const { return source_ ? source_->DataSet() : nullptr; }
    bool Active() const { return active_; }
    // The data set edits and this link may change it.
    bool Editing() const { return editing_; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    // Asks the data source for edit mode; true when the link edits then.
    virtual bool Edit();
    // The link writes what its control holds, as before a post.
    void UpdateRecord();

protected:
    friend class TDataSource;
    virtual void ActiveChanged() {}
    virtual void EditingChanged() {}
    virtual void RecordChanged(const TField* field) { (void)field; }
    virtual void LayoutChanged() { RecordChanged(nullptr); }
    virtual void UpdateData() {}
    virtual bool LinkCanModify() const { return !readOnly_; }
    void UpdateState();

private:
    void DataEvent(TDataEvent event, const TField* info);

    TDataSource* source_ = nullptr;
    bool active_ = false, editing_ = false, readOnly_ = false, updating_ = false;
};

// The link of a control bound to one field.
class TFieldDataLink : public TDataLink {
public:
    const QString& FieldName() const { return fieldName_; }
    void SetFieldName(const QString& value);
    // The bound field (nullptr while the data set is closed or has no such field).
    TField* Field() const { return field_; }
    // Not read-only and the field may change.
    bool CanModify() const { return LinkCanModify(); }
    bool Edit() override;
    // The control's text differs from the field's.
    void Modified() { modified_ = true; }
    bool IsModified() const { return modified_; }
    // Shows the field's value again, dropping what was typed.
    void Reset() { RecordChanged(nullptr); }

    std::function<void()> OnActiveChange;
    std::function<void()> OnDataChange;
    std::function<void()> OnEditingChange;
    std::function<void()> OnUpdateData;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void RecordChanged(const TField* field) override;
    void LayoutChanged() override;
    void UpdateData() override;
    bool LinkCanModify() const override;

private:
    void UpdateField();

    QString fieldName_;
    TField* field_ = nullptr;
    bool modified_ = false;
};

}  // namespace tw::controls
