#pragma once
// TFcCustomComboBox: the framed combo box every combo box of the library
// derives from (image, colour, font and history combo boxes), and TFcComboBox,
// the plain one the program's windows use.
//
// Besides the framing (fcframing.h) it draws its own drop-down button when
// FlatButtons or ReadOnly ask for it, completes typed text in the edit part
// (fccombosearch.h) instead of Qt's completer, searches by typed letters in
// the list-only styles, steps through the items with the wheel and reports
// the list's opening and closing:
//
//   combo->OnSelEndOk = [](auto*) { ... };    // an item was taken from the list
//   combo->OnSelEndCancel = [](auto*) { ... };  // the list closed without one
//   combo->OnCloseUp = [](auto*) { ... };     // after either of them
//
// The list closes before Qt reports the item taken, so the closing events
// come from the event loop right after the list closed.
//
// Owner-drawn descendants override DrawItem; it paints the list's items and
// the edit part (inEdit true) alike. Item data lives in Qt::UserRole; Delete
// and ClearItems hand it to DeleteItem before the item goes.

#include "controls/combos/fccombosearch.h"
#include "controls/edits/fcframing.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace tw::controls {

enum TComboBoxStyle { csDropDown, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TFcCustomComboBox : public QComboBox, public TFcFramed {
    Q_OBJECT
    TW_FRAMED_PROPERTIES
public:
    explicit TFcCustomComboBox(QWidget* parent = nullptr, std::unique_ptr<TFcSearchTimer> searchTimer = MakeSearchTimer());
    ~TFcCustomComboBox() override;

    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle value);
    bool AllowEdit() const { return completion_.AllowEdit; }
    void SetAllowEdit(bool value) { completion_.AllowEdit = value; }
    bool AutoComplete() const { return completion_.AutoComplete; }
    void SetAutoComplete(bool value) { completion_.AutoComplete = value; }
    bool BeepOnInvalidKey() const { return completion_.BeepOnInvalidKey; }
    void SetBeepOnInvalidKey(bool value);
    bool KeepSearchCase() const { return completion_.KeepSearchCase; }
    void SetKeepSearchCase(bool value) { completion_.KeepSearchCase = value; }
    bool ReadOnly() const { return completion_.ReadOnly; }
    void SetReadOnly(bool value);
    bool TabOnEnter() const { return tabOnEnter_; }
    void SetTabOnEnter(bool value) { tabOnEnter_ = value; }
    int MaxLength() const { return completion_.MaxLength; }
    void SetMaxLength(int value);
    // The open list's least width; 0 leaves it to the box.
    int DropDownWidth() const { return dropDownWidth_; }
    void SetDropDownWidth(int value) { dropDownWidth_ = value; }
    bool FlatButtons() const { return flatButtons_; }
    void SetFlatButtons(bool value);
    TColor FlatButtonColor() const { return flatButtonColor_; }
    void SetFlatButtonColor(TColor value);
    // The item height of the owner-drawn styles; other styles ignore it.
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight2(int value);

    // The list. A new item selects nothing, even in an empty list.
    int Add(const QString& text);
    void AddObject(const QString& text, const QVariant& data);
    void Insert(int index, const QString& text) { InsertObject(index, text, QVariant()); }
    void InsertObject(int index, const QString& text, const QVariant& data);
    // Removes an item; its data goes to DeleteItem first.
    void Delete(int index);
    void ClearItems();
    int Count() const { return count(); }
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index) { setCurrentIndex(index); }
    QString Text() const { return currentText(); }
    // Exact text, first item from the top; -1 when none has it.
    virtual int IndexOf(const QString& text) const;
    // The first item whose text begins with text in any letter case.
    virtual int FindClosest(const QString& text) const;
    bool FindItem(const QString& text);
    bool FindClosestItem(const QString& text);
    void ClearSearchString();
    const QString& SearchText() const;
    // Sets the edit part's text without completing it.
    virtual void ForceText(const QString& value);
    bool DroppedDown() const { return droppedDown_; }
    TFcSearchTimer& SearchTimer() { return listSearch_.Timer(); }

    // Events; OnChange and OnClick follow a user's choice (a pick in the
    // list, a key, the wheel, a completion), never the program's own.
    std::function<void(TFcCustomComboBox*)> OnChange;
    std::function<void(TFcCustomComboBox*)> OnClick;
    std::function<void(TFcCustomComboBox*)> OnDropDown;
    std::function<void(TFcCustomComboBox*)> OnCloseUp;
    std::function<void(TFcCustomComboBox*)> OnSelEndOk;
    std::function<void(TFcCustomComboBox*)> OnSelEndCancel;
    std::function<void(TFcCustomComboBox*)> OnMatch;
    std::function<void(TFcCustomComboBox*)> OnNotInList;
    std::function<void(TFcCustomComboBox*, const QVariant& data)> OnDeleteItem;
    // May change the key or clear it to drop it.
    std::function<void(TFcCustomComboBox*, QChar& key)> OnKeyPress;
    // Replaces DrawItem's painting when set.
    std::function<void(TFcCustomComboBox*, QPainter&, int index, const QRect&, QStyle::State)> OnDrawItem;

    void showPopup() override;
    void hidePopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Paints an item as the list and the edit part do (the highlight of a
    // selected item, then DrawItem, then the focus ring); the list's delegate
    // calls it.
    void PaintItem(QPainter& painter, int index, const QRect& rect, QStyle::State state, bool inEdit);
    bool OwnerDrawn() const { return style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable; }
    // The item height the delegate gives.
    virtual int ItemHeightFor(int index) const;

protected:
    class SearchView;
    friend class SearchView;
    class TypedLengthLimit;

    virtual void Click();
    virtual void Change();
    virtual void DropDown();
    virtual void CloseUp();
    virtual void SelEndOk();
    virtual void SelEndCancel();
    virtual void Match();
    virtual void NotInList();
    virtual void DeleteItem(const QVariant& data);
    virtual void KeyPress(QChar& key);
    virtual void InvalidKeyPressed();
    // A typed character before the box's own handling; true when taken.
    virtual bool SpecialKey(QChar) { return false; }
    // Owner-drawn items; the painter's pen and brush hold the item's text and
    // background colours.
    virtual void DrawItem(QPainter& painter, int index, const QRect& rect, QStyle::State state, bool inEdit);
    // Whether PaintItem rings a selected item with the focus border.
    bool showFocus_ = true;

    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    uint FlatButtonColorValue() const { return flatButtonColor_; }
    void SetFlatButtonColorValue(uint value) { SetFlatButtonColor(value); }

private:
    void SetUpEditPart();
    // The edit part's key; true when it is dealt with.
    bool EditKey(QKeyEvent* event);
    void PaintButton(QPainter& painter);
    void FinishClosing();
    QRect ButtonRect() const;

    TComboBoxStyle style_ = csDropDown;
    std::unique_ptr<SearchView> searchView_;
    TFcComboCompletion completion_;
    TFcComboListSearch listSearch_;
    bool tabOnEnter_ = false;
    int dropDownWidth_ = 0;
    bool flatButtons_ = false;
    TColor flatButtonColor_ = clBtnFace;
    int itemHeight_ = 16;
    bool droppedDown_ = false;
    bool closing_ = false;
    bool selEndOkSeen_ = false;
    // The item texts case-folded for the prefix search, built on demand and
    // dropped when the items change.
    mutable std::vector<QString> folded_;
    mutable bool foldedValid_ = false;
    // The edit part whose keys and text changes the box follows.
    QPointer<QLineEdit> watchedEdit_;
    // Set while the search itself changes the text.
    int searchEditing_ = 0;
    // The edit part's text as last shown, before an edit now under way.
    QString editShown_;
    static constexpr int kUnlimitedEditLength = 32767;
};

// The plain combo box: the properties published, nothing added.
class TFcComboBox : public TFcCustomComboBox {
    Q_OBJECT
public:
    explicit TFcComboBox(QWidget* parent = nullptr) : TFcCustomComboBox(parent) {}
};

}  // namespace tw::controls
