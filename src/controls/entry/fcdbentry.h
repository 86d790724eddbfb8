#pragma once
// The data-aware entry edits, each bound to one field like TFcDBEdit:
//
// TFcDBNumericEdit edits a numeric field as a formatted number with the
// numeric edit's key rules and range; an empty text is null (AllowBlank, on
// by default).
// TFcDBExpandEdit widens itself while edited, as TFcExpandEdit.
// TFcDBDateTimeEdit edits the date part or the time part of a date-time
// field and keeps the other part; its steps and drop-downs put the data set
// into edit mode first and do nothing when it cannot edit. A date that reads
// as no date clears the field when the record is written.
//
//   auto* due = new TFcDBDateTimeEdit(form);
//   due->SetDataSource(&tasks);
//   due->SetDataField("DUE");

#include "controls/data/fcdbedit.h"
#include "controls/entry/fcdatetimeedit.h"

namespace tw::controls {

class TFcDBNumericEdit : public TFcDBEdit {
    Q_OBJECT
public:
    explicit TFcDBNumericEdit(QWidget* parent = nullptr);

    double Value();
    void SetValue(double value);
    int IntValue() { return static_cast<int>(std::lround(Value())); }
    void SetIntValue(int value) { SetValue(value); }
    double Min() const { return min_; }
    void SetMin(double value);
    double Max() const { return max_; }
    void SetMax(double value);
    bool CheckRange() const { return checkRange_; }
    void SetCheckRange(bool value) { checkRange_ = value; }
    bool IntegersOnly() const { return integersOnly_; }
    void SetIntegersOnly(bool value);
    bool AllowBlank() const { return allowBlank_; }
    void SetAllowBlank(bool value) { allowBlank_ = value; }
    double BlankValue() const { return blankValue_; }
    void SetBlankValue(double value) { blankValue_ = value; }
    QString DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& value);
    // The text with only digits, signs and decimal separators.
    QString CleanUpText() const;

protected:
    virtual bool IsValidChar(QChar key);
    virtual QString FormatText(double value) const;
    virtual double EvaluateText();
    virtual double CheckValue(double value);

    void DataChanged() override;
    void UpdateData() override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    double min_ = 0;
    double max_ = 0;
    bool checkRange_ = false;
    bool integersOnly_ = true;
    bool allowBlank_ = true;
    double blankValue_ = 0;
    QString displayFormat_ = QStringLiteral(",0;(,0)");
    double value_ = 0;
    bool valueChanged_ = false;
};

class TFcDBExpandEdit : public TFcDBEdit {
    Q_OBJECT
public:
    explicit TFcDBExpandEdit(QWidget* parent = nullptr);

    int ExpandedWidth() const { return expandedWidth_; }
    void SetExpandedWidth(int value);
    TExpandOnType ExpandOn() const { return expandOn_; }
    void SetExpandOn(TExpandOnType value);
    bool Expanded() const { return expanded_; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Expand();
    bool RightClickExpands() const { return expandOn_ == etMouseButton2Click && expandedWidth_ >= 1; }

    int expandedWidth_ = 0;
    TExpandOnType expandOn_ = etNone;
    bool expanded_ = false;
    int normalWidth_ = 0;
};

class TFcDBDateTimeEdit : public TFcDBEdit {
    Q_OBJECT
public:
    explicit TFcDBDateTimeEdit(QWidget* parent = nullptr);

    TFcDTEditType EditType() const { return core_.EditType(); }
    void SetEditType(TFcDTEditType value) { core_.SetEditType(value); }
    TDateTime Date() const { return core_.Date(); }
    void SetDate(TDateTime value) { core_.SetDate(value); }
    TDateTime Time() const { return core_.Time(); }
    void SetTime(TDateTime value) { core_.SetTime(value); }
    QString Format() const { return core_.Format(); }
    void SetFormat(const QString& value) { core_.SetFormat(value); }
    TFcDropDownSettings& Settings() { return core_.Settings; }
    TFcDateTimeCore& Core() { return core_; }
    // Empties the control and clears the field (when the data set can edit).
    void Clear();
    // The data set edits, or could be put into edit mode now.
    bool CanEditData();

    static std::uint32_t DaysToBitmask(std::span<const std::uint8_t> days)
    {
        return TFcCalendar::DaysToBitmask(days);
    }

    std::function<void(TFcDBDateTimeEdit*)> OnChange;

protected:
    void DataChanged() override;
    void UpdateData() override;
    void DropDown() override;
    void CloseUp() override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool MayDrop() const;

    TFcDateTimeCore core_;
    bool showingField_ = false;
};

}  // namespace tw::controls
