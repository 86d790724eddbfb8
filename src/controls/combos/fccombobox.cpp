/*
 * Extends QComboBox into a box with named event hooks, owner-drawn items, typed-text completion
 * and list search, a typed-length limit, and flat or read-only button painting. SearchView adapts
 * the box for completion_ (editable box) and listSearch_ (list-only box). Its Editing guard raises
 * searchEditing_ so the edit's signal handlers do not echo the search's own text changes. Opening
 * and closing run as showPopup, then hidePopup, then an optional activated (SelEndOk), then a
 * queued FinishClosing (SelEndCancel if nothing was taken, then CloseUp). droppedDown_, closing_
 * and selEndOkSeen_ carry state between those steps.
 */
#include "controls/combos/fccombobox.h"

#include "controls/edits/fconeline.h"
#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fccommon.h"
#include "controls/foundation/fcthemedetails.h"
#include "controls/foundation/fcthemesrv.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTimer>
#include <QValidator>

namespace tw::controls {

// ---------------------------------------------------------------------------
// The search's view of the box

class TFcCustomComboBox::SearchView : public TFcComboSearchView {
public:
    explicit SearchView(TFcCustomComboBox* box) : box_(box) {}

    int Count() const override { return box_->count(); }
    QString ItemText(int index) const override { return box_->itemText(index); }
    int FindClosest(const QString& text) const override { return box_->FindClosest(text); }
    int ItemIndex() const override { return box_->currentIndex(); }
    // The guard stops the textChanged and textEdited handlers from reporting this text back to
    // completion_ or firing Change. An index of -1 empties the edit.
    void SetItemIndex(int index) override
    {
        Editing guard(box_);
        box_->setCurrentIndex(index);
        if (QLineEdit* edit = box_->lineEdit())
            edit->setText(index >= 0 ? box_->itemText(index) : QString());
    }
    // Clearing the current index also clears the edit's text, so text and caret are saved first
    // and put back afterwards; the typed text survives losing its list match.
    void ClearListSelection() override
    {
        if (box_->currentIndex() < 0)
            return;
        Editing guard(box_);
        QLineEdit* edit = box_->lineEdit();
        const QString text = edit ? edit->text() : QString();
        const int caret = edit ? edit->cursorPosition() : 0;
        box_->setCurrentIndex(-1);
        if (edit) {
            edit->setText(text);
            edit->setCursorPosition(caret);
        }
    }
    QString Text() const override { return box_->currentText(); }
    void SetText(const QString& text) override
    {
        if (QLineEdit* edit = box_->lineEdit()) {
            Editing guard(box_);
            edit->setText(text);
        }
    }
    // Without a selection the caret is reported as a zero-length selection at that position.
    int SelStart() const override
    {
        QLineEdit* edit = box_->lineEdit();
        if (!edit)
            return 0;
        return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    }
    int SelLength() const override
    {
        QLineEdit* edit = box_->lineEdit();
        return edit && edit->hasSelectedText() ? edit->selectionLength() : 0;
    }
    // For example, after typing "ab" into "abcde", start 2 and length 3 become setSelection(5,
    // -3). That selects "cde" and ends with the caret at 2.
    void SetSelection(int start, int length) override
    {
        QLineEdit* edit = box_->lineEdit();
        if (!edit)
            return;
        // The caret stays after the typed part, the rest selected behind it.
        if (length > 0)
            edit->setSelection(start + length, -length);
        else
            edit->setCursorPosition(start);
    }
    void NativePaste() override
    {
        if (QLineEdit* edit = box_->lineEdit()) {
            Editing guard(box_);
            InsertOneLine(edit, QApplication::clipboard()->text());
        }
    }
    void NativeCut() override
    {
        if (QLineEdit* edit = box_->lineEdit()) {
            Editing guard(box_);
            edit->cut();
        }
    }
    // Reports the box's own flag, set in showPopup and cleared in hidePopup, rather than asking
    // the view.
    bool DroppedDown() const override { return box_->droppedDown_; }
    void Beep() override { box_->InvalidKeyPressed(); }
    void Click() override { box_->Click(); }
    void Change() override { box_->Change(); }
    // The handler receives key by reference and may change it; the possibly changed key is
    // returned to the search.
    QChar KeyPress(QChar key) override
    {
        box_->KeyPress(key);
        return key;
    }
    void Match() override { box_->Match(); }

private:
    // A counter rather than a flag, so guarded calls may nest; the text handlers act only when it
    // is back at zero.
    struct Editing {
        explicit Editing(TFcCustomComboBox* box) : box(box) { ++box->searchEditing_; }
        ~Editing() { --box->searchEditing_; }
        TFcCustomComboBox* box;
    };
    TFcCustomComboBox* box_;
};

namespace {

// Paints the list's items through the box, so that owner-drawn items look
// the same in the list and in the edit part.
class ComboItemDelegate : public QStyledItemDelegate {
public:
    explicit ComboItemDelegate(TFcCustomComboBox* box) : QStyledItemDelegate(box), box_(box) {}

    // PaintItem changes the painter's brush and pen, so they are saved and restored around it for
    // the next row.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!box_->OwnerDrawn()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        box_->PaintItem(*painter, index.row(), option.rect, option.state, /*inEdit=*/false);
        painter->restore();
    }
    // Only the height is replaced, so every owner-drawn row is as high as ItemHeightFor says; the
    // width still comes from the base delegate.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (box_->OwnerDrawn())
            size.setHeight(box_->ItemHeightFor(index.row()));
        return size;
    }

private:
    TFcCustomComboBox* box_;
};

// The application's style, except that every list drops down below its box
// (some styles open a list-only box as a menu over it, measuring every item
// on the way).
class DropDownStyle : public QProxyStyle {
public:
    explicit DropDownStyle(QStyle* base) : QProxyStyle(base) {}
    // A SH_ComboBox_Popup of 0 makes the style open the list as a drop-down list instead of a menu
    // placed over the box.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One proxy is shared by every box. It is built on first use from the name of the application
// style at that moment and is parented to qApp. The QPointer lets it be rebuilt if it is deleted.
// When the factory cannot create the base style, boxes keep their default style.
QStyle* SharedDropDownStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        QStyle* base = QStyleFactory::create(QApplication::style()->name());
        if (!base)
            return nullptr;
        style = new DropDownStyle(base);
        style->setParent(qApp);
    }
    return style;
}

TFcComboKey ComboKeyOf(const QKeyEvent* event)
{
    // The keypad flag is dropped so keypad arrows and Home/End map like the main ones; other
    // modifiers still decide Shift+Insert, Shift+Delete and Alt+Down.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Insert:
        return mods & Qt::ShiftModifier ? TFcComboKey::ShiftInsert : TFcComboKey::Insert;
    case Qt::Key_Delete:
        return mods & Qt::ShiftModifier ? TFcComboKey::Other : TFcComboKey::Delete;
    case Qt::Key_Up:
        return TFcComboKey::Up;
    case Qt::Key_Down:
        return mods & Qt::AltModifier ? TFcComboKey::AltDown : TFcComboKey::Down;
    case Qt::Key_PageUp:
        return TFcComboKey::PageUp;
    case Qt::Key_PageDown:
        return TFcComboKey::PageDown;
    case Qt::Key_Home:
        return TFcComboKey::Home;
    case Qt::Key_End:
        return TFcComboKey::End;
    case Qt::Key_Left:
        return TFcComboKey::Left;
    case Qt::Key_Right:
        return TFcComboKey::Right;
    case Qt::Key_F4:
        return TFcComboKey::F4;
    default:
        return TFcComboKey::Other;
    }
}

// The character a key types, with the control characters the search knows;
// a null QChar for none.
QChar CharOf(const QKeyEvent* event)
{
    // Shortcut matches are tested before the key switch, so the platform's Paste, Cut and Copy
    // sequences reach the search as their control characters whatever key carries them.
    if (event->matches(QKeySequence::Paste))
        return QChar(22);
    if (event->matches(QKeySequence::Cut))
        return QChar(24);
    if (event->matches(QKeySequence::Copy))
        return QChar(3);
    switch (event->key()) {
    case Qt::Key_Backspace:
        return QChar(8);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Escape:
        return QChar(27);
    default:
        break;
    }
    // Any other combination with Ctrl, Alt or Meta types nothing, so shortcuts never insert their
    // letter.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString text = event->text();
    // Only a single printable unit is taken; DEL, other control codes and text of two units (such
    // as a surrogate pair) give a null QChar.
    if (text.size() == 1 && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127)
        return text.at(0);
    return {};
}

}  // namespace

// ---------------------------------------------------------------------------
// The typed length limit

// MaxLength as a limit on the edit part's text: a text an edit makes longer
// than MaxLength, and than the text shown before it, keeps of what the edit
// put in only what fits (a key is dropped, a paste cut), as the edit's own
// limit did; an item's text is taken whole, however long.
class TFcCustomComboBox::TypedLengthLimit : public QValidator {
public:
    explicit TypedLengthLimit(TFcCustomComboBox* box) : QValidator(box), box_(box) {}

    State validate(QString& input, int& pos) const override
    {
        const QString& before = box_->editShown_;
        // The limit is at least the text already shown, so an item longer than MaxLength can be
        // edited as long as it does not grow.
        const qsizetype limit = std::max<qsizetype>(box_->MaxLength(), before.size());
        // A text equal to an item, compared case-insensitively, is accepted at any length.
        if (box_->MaxLength() <= 0 || input.size() <= limit
            || box_->findText(input, Qt::MatchFixedString) >= 0)
            return Acceptable;
        // What the edit put in lies between what it kept of the text before.
        qsizetype head = 0;
        // head counts the common prefix of the old and new text.
        while (head < before.size() && head < input.size() && before[head] == input[head])
            ++head;
        qsizetype tail = 0;
        // tail counts the common suffix, bounded so that it never overlaps the prefix.
        while (tail < before.size() - head && tail < input.size() - head
               && before[before.size() - 1 - tail] == input[input.size() - 1 - tail])
            ++tail;
        // For example, with MaxLength 5, "abc" shown and "XYZW" pasted after "ab": input "abXYZWc"
        // gives limit 5, head 2, tail 1 and kept 2. The result is "abXYc" with the caret at 4.
        // head + tail never exceeds the old length, so kept is never negative.
        const qsizetype kept = limit - head - tail;
        input = input.left(head) + input.mid(head, kept) + input.right(tail);
        pos = static_cast<int>(head + kept);
        return Acceptable;
    }

private:
    TFcCustomComboBox* box_;
};

// ---------------------------------------------------------------------------
// The box

TFcCustomComboBox::TFcCustomComboBox(QWidget* parent, std::unique_ptr<TFcSearchTimer> searchTimer)
    : QComboBox(parent),
      TFcFramed(this),
      searchView_(std::make_unique<SearchView>(this)),
      completion_(*searchView_),
      listSearch_(*searchView_, std::move(searchTimer))
{
    // Without a shared style the box keeps whatever style it inherits.
    if (QStyle* dropDown = SharedDropDownStyle())
        setStyle(dropDown);
    setItemDelegate(new ComboItemDelegate(this));
    // Every item of a box is as high as the others.
    if (auto* list = qobject_cast<QListView*>(view()))
        list->setUniformItemSizes(true);
    // Any model change invalidates the case-folded copy of item texts that FindClosest keeps.
    const auto itemsChanged = [this] { foldedValid_ = false; };
    connect(model(), &QAbstractItemModel::rowsInserted, this, itemsChanged);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, itemsChanged);
    connect(model(), &QAbstractItemModel::rowsMoved, this, itemsChanged);
    connect(model(), &QAbstractItemModel::dataChanged, this, itemsChanged);
    connect(model(), &QAbstractItemModel::modelReset, this, itemsChanged);
    connect(model(), &QAbstractItemModel::layoutChanged, this, itemsChanged);
    setMouseTracking(true);
    // A custom frame mode turns Qt's frame off so that the two are not both drawn.
    Framing().ApplyFrameMode = [this](bool custom) { setFrame(!custom); };
    Framing().FrameUpdated = [this] { update(); };
    Framing().ApplyFraming();
    // A choice in the list or by Qt's own keys.
    connect(this, &QComboBox::activated, this, [this] {
        // A choice counts as SelEndOk only while the list is open or its close is still pending.
        // Setting selEndOkSeen_ keeps FinishClosing from also sending SelEndCancel.
        if (droppedDown_ || closing_) {
            selEndOkSeen_ = true;
            completion_.Suppress();
            SelEndOk();
        }
        // Click and Change fire for every activation, including items chosen with Qt's own keys
        // while the list is closed.
        Click();
        Change();
    });
    // A new box starts editable, which also runs SetUpEditPart.
    SetStyle(csDropDown);
}

TFcCustomComboBox::~TFcCustomComboBox()
{
    // The model is a child that Qt deletes after this part of the box is
    // gone: what it tells as it goes must not reach the handlers above.
    disconnect(model(), nullptr, this, nullptr);
}

void TFcCustomComboBox::SetStyle(TComboBoxStyle value)
{
    style_ = value;
    const bool editable = value == csDropDown;
    // setEditable runs only when the mode changes or the edit part is missing, since it can
    // replace the line edit.
    if (editable != isEditable() || (editable && !lineEdit()))
        setEditable(editable);
    // Runs on every call so read-only and the typed-width property follow the current settings.
    if (editable)
        SetUpEditPart();
    update();
}

void TFcCustomComboBox::SetUpEditPart()
{
    QLineEdit* edit = lineEdit();
    if (!edit)
        return;
    // Qt's completer and insert-on-Enter are turned off; completion_ and the box's list decide
    // what typing does.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    edit->setReadOnly(ReadOnly());
    // The edit's own limit would cut an item longer than MaxLength as the box
    // shows it: the box keeps the limit on what is typed instead.
    edit->setMaxLength(kUnlimitedEditLength);
    // editShown_ must hold the current text before the validator's first validate call, which
    // compares against it.
    editShown_ = edit->text();
    edit->setProperty(kTypedWidth, MaxLength() > 0 ? QVariant(MaxLength()) : QVariant());
    // Filter, validator and signal connections are attached once per line edit; later calls for
    // the same edit only refresh the settings above.
    if (edit == watchedEdit_)
        return;
    watchedEdit_ = edit;
    // A text pasted or dropped in is taken as one line, composed, and whole
    // or not at all: the limit below cut it without a word. The box's own
    // filter, installed after, sees Ctrl+V first.
    KeepOneLine(edit);
    edit->installEventFilter(this);
    edit->setValidator(new TypedLengthLimit(this));
    // textChanged fires for both code and user changes; editShown_ follows every one for the next
    // validation.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        editShown_ = text;
        if (searchEditing_ == 0)
            completion_.TextSetFromCode();
    });
    // textEdited comes only from user edits, so Change is not raised when code sets the text.
    connect(edit, &QLineEdit::textEdited, this, [this] {
        if (searchEditing_ == 0)
            Change();
    });
}

void TFcCustomComboBox::SetBeepOnInvalidKey(bool value)
{
    completion_.BeepOnInvalidKey = value;
    listSearch_.BeepOnInvalidKey = value;
}

void TFcCustomComboBox::SetReadOnly(bool value)
{
    completion_.ReadOnly = value;
    listSearch_.ReadOnly = value;
    if (QLineEdit* edit = lineEdit())
        edit->setReadOnly(value);
    update();
}

// The edit's own maxLength stays unlimited; the new value acts through TypedLengthLimit and the
// kTypedWidth property.
void TFcCustomComboBox::SetMaxLength(int value)
{
    completion_.MaxLength = value;
    if (QLineEdit* edit = lineEdit())
        edit->setProperty(kTypedWidth, value > 0 ? QVariant(value) : QVariant());
}

void TFcCustomComboBox::SetFlatButtons(bool value)
{
    if (flatButtons_ == value)
        return;
    flatButtons_ = value;
    update();
}

void TFcCustomComboBox::SetFlatButtonColor(TColor value)
{
    if (flatButtonColor_ == value)
        return;
    flatButtonColor_ = value;
    update();
}

// Ignored for boxes that are not owner-drawn, whose rows take their height from the base delegate.
void TFcCustomComboBox::SetItemHeight2(int value)
{
    if (!OwnerDrawn() || value == itemHeight_)
        return;
    itemHeight_ = value;
    // The list lays its rows out again with the new height.
    if (QAbstractItemView* list = view())
        list->doItemsLayout();
    updateGeometry();
    update();
}

int TFcCustomComboBox::ItemHeightFor(int) const
{
    return itemHeight_;
}

// ---------------------------------------------------------------------------
// The list

int TFcCustomComboBox::Add(const QString& text)
{
    // Returns the new item's index, which is always the last one.
    InsertObject(count(), text, QVariant());
    return count() - 1;
}

void TFcCustomComboBox::AddObject(const QString& text, const QVariant& data)
{
    InsertObject(count(), text, data);
}

void TFcCustomComboBox::InsertObject(int index, const QString& text, const QVariant& data)
{
    const bool first = count() == 0;
    insertItem(index, text, data);
    // Qt selects the first item of an empty list; the box does not.
    if (first && currentIndex() == 0) {
        // Undoing Qt's automatic selection is done with signals blocked, so no index-change signal
        // reports it.
        const QSignalBlocker quiet(this);
        setCurrentIndex(-1);
    }
}

// Out-of-range indexes are ignored. DeleteItem is raised before removal, and only for items that
// carry data.
void TFcCustomComboBox::Delete(int index)
{
    if (index < 0 || index >= count())
        return;
    const QVariant data = itemData(index);
    if (data.isValid() && !data.isNull())
        DeleteItem(data);
    removeItem(index);
}

void TFcCustomComboBox::ClearItems()
{
    for (int i = 0; i < count(); ++i) {
        const QVariant data = itemData(i);
        if (data.isValid() && !data.isNull())
            DeleteItem(data);
    }
    clear();
}

// An exact, case-sensitive match; the first of duplicate texts wins.
int TFcCustomComboBox::IndexOf(const QString& text) const
{
    const int n = count();
    for (int i = 0; i < n; ++i) {
        if (itemText(i) == text)
            return i;
    }
    return -1;
}

// Finds the first item whose text starts with text, ignoring case. The folded texts are rebuilt
// only after a model change. For example, with items "Apple" and "apricot", "AP" folds to "ap" and
// matches index 0.
int TFcCustomComboBox::FindClosest(const QString& text) const
{
    if (!foldedValid_) {
        const int n = count();
        folded_.clear();
        folded_.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            folded_.push_back(itemText(i).toCaseFolded());
        foldedValid_ = true;
    }
    // An empty search matches the first item, or gives -1 for an empty list.
    if (text.isEmpty())
        return folded_.empty() ? -1 : 0;
    const QString wanted = text.toCaseFolded();
    const QChar first = wanted.at(0);
    const qsizetype length = wanted.size();
    for (size_t i = 0; i < folded_.size(); ++i) {
        const QString& item = folded_[i];
        // Comparing the first character is a quick reject before the full startsWith test.
        if (item.size() >= length && item.at(0) == first && item.startsWith(wanted))
            return static_cast<int>(i);
    }
    return -1;
}

// The current index is left alone when nothing matches; the return value says whether anything
// did.
bool TFcCustomComboBox::FindItem(const QString& text)
{
    const int index = IndexOf(text);
    if (index >= 0)
        setCurrentIndex(index);
    return index >= 0;
}

bool TFcCustomComboBox::FindClosestItem(const QString& text)
{
    const int index = FindClosest(text);
    if (index >= 0)
        setCurrentIndex(index);
    return index >= 0;
}

void TFcCustomComboBox::ClearSearchString()
{
    completion_.Clear();
    listSearch_.Clear();
}

// The editable box searches through completion_, the list-only box through listSearch_.
const QString& TFcCustomComboBox::SearchText() const
{
    return isEditable() ? completion_.SearchText() : listSearch_.SearchText();
}

// Auto-completion is turned off while the text is set, so the text is taken exactly as given; an
// unchanged text does nothing.
void TFcCustomComboBox::ForceText(const QString& value)
{
    if (currentText() == value)
        return;
    const bool autoComplete = completion_.AutoComplete;
    completion_.AutoComplete = false;
    setEditText(value);
    completion_.AutoComplete = autoComplete;
}

// ---------------------------------------------------------------------------
// Events

void TFcCustomComboBox::Click()
{
    // Each event method here only calls its handler when one is set; subclasses override them to
    // act before or instead.
    if (OnClick)
        OnClick(this);
}

void TFcCustomComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}

void TFcCustomComboBox::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

// The repaint clears the pressed look of the flat or read-only button.
void TFcCustomComboBox::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(this);
    update();
}

void TFcCustomComboBox::SelEndOk()
{
    if (OnSelEndOk)
        OnSelEndOk(this);
}

void TFcCustomComboBox::SelEndCancel()
{
    if (OnSelEndCancel)
        OnSelEndCancel(this);
}

void TFcCustomComboBox::Match()
{
    if (OnMatch)
        OnMatch(this);
}

void TFcCustomComboBox::NotInList()
{
    if (OnNotInList)
        OnNotInList(this);
}

void TFcCustomComboBox::DeleteItem(const QVariant& data)
{
    if (OnDeleteItem)
        OnDeleteItem(this, data);
}

void TFcCustomComboBox::KeyPress(QChar& key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
}

void TFcCustomComboBox::InvalidKeyPressed()
{
    if (BeepOnInvalidKey())
        QApplication::beep();
}

// ---------------------------------------------------------------------------
// The list opening and closing

void TFcCustomComboBox::showPopup()
{
    // A read-only box never opens. DropDown runs before the list is shown, so a handler can still
    // change the items.
    if (ReadOnly())
        return;
    DropDown();
    if (QAbstractItemView* list = view())
        list->setMinimumWidth(dropDownWidth_);
    // A fresh open clears any close still pending from the previous one.
    droppedDown_ = true;
    closing_ = false;
    selEndOkSeen_ = false;
    QComboBox::showPopup();
    update();
}

void TFcCustomComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // A hide without a matching showPopup from this box does not start a close sequence.
    if (!droppedDown_)
        return;
    droppedDown_ = false;
    closing_ = true;
    // Qt reports the item taken after the list has closed.
    QTimer::singleShot(0, this, [this] { FinishClosing(); });
}

// closing_ makes this run once per close, and not at all once another showPopup has started.
void TFcCustomComboBox::FinishClosing()
{
    if (!closing_)
        return;
    closing_ = false;
    if (!selEndOkSeen_)
        SelEndCancel();
    selEndOkSeen_ = false;
    CloseUp();
}

QSize TFcCustomComboBox::sizeHint() const
{
    QSize size = QComboBox::sizeHint();
    // Six pixels are added to the item height for the frame. For example, an item height of 20
    // needs a box at least 26 high.
    if (OwnerDrawn())
        size.setHeight(std::max(size.height(), itemHeight_ + 6));
    return size;
}

QSize TFcCustomComboBox::minimumSizeHint() const
{
    QSize size = QComboBox::minimumSizeHint();
    if (OwnerDrawn())
        size.setHeight(std::max(size.height(), itemHeight_ + 6));
    return size;
}

// ---------------------------------------------------------------------------
// Keys, wheel and mouse

bool TFcCustomComboBox::EditKey(QKeyEvent* event)
{
    // Navigation keys go to completion_ first, typed characters after. SpecialKey may take any
    // character before Enter's tab-on-enter and the completion see it.
    if (completion_.KeyDown(ComboKeyOf(event)))
        return true;
    const QChar key = CharOf(event);
    if (key.isNull())
        return false;
    if (SpecialKey(key))
        return true;
    // With the list open, Enter is left to the list instead of moving focus.
    if (key.unicode() == 13 && tabOnEnter_ && !droppedDown_) {
        focusNextChild();
        return true;
    }
    return completion_.KeyChar(key);
}

bool TFcCustomComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // Only the edit part is watched; a left press tells completion_ that the caret may have moved.
    if (watched == lineEdit()) {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (EditKey(static_cast<QKeyEvent*>(event)))
                return true;
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                completion_.MousePressed();
            break;
        default:
            break;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void TFcCustomComboBox::keyPressEvent(QKeyEvent* event)
{
    if (isEditable()) {
        if (EditKey(event)) {
            event->accept();
            return;
        }
        // The box hands its keys to the edit part past the edit's filters:
        // Ctrl+V is taken here as the one-line rule takes it.
        if (QLineEdit* edit = lineEdit(); edit && event->matches(QKeySequence::Paste)) {
            if (!edit->isReadOnly())
                InsertOneLine(edit, QApplication::clipboard()->text());
            event->accept();
            return;
        }
        QComboBox::keyPressEvent(event);
        return;
    }

    // The list-only box: navigation keys end any list search first. In a read-only box they are
    // swallowed so the selection never moves.
    const TFcComboKey key = ComboKeyOf(event);
    switch (key) {
    case TFcComboKey::Up:
    case TFcComboKey::Down:
    case TFcComboKey::AltDown:
    case TFcComboKey::PageUp:
    case TFcComboKey::PageDown:
    case TFcComboKey::Home:
    case TFcComboKey::End:
    case TFcComboKey::Left:
    case TFcComboKey::Right:
    case TFcComboKey::F4:
        listSearch_.Clear();
        if (ReadOnly()) {
            event->accept();
            return;
        }
        QComboBox::keyPressEvent(event);
        return;
    default:
        break;
    }
    const QChar typed = CharOf(event);
    if (typed.unicode() == 13 && tabOnEnter_ && !droppedDown_) {
        focusNextChild();
        event->accept();
        return;
    }
    // Escape tells the search whether the list was open before the key is handled.
    if (typed.unicode() == 27)
        listSearch_.EscapeDown(droppedDown_);
    // Enter never feeds the list search.
    if (!typed.isNull() && typed.unicode() != 13 && listSearch_.KeyChar(typed)) {
        event->accept();
        return;
    }
    // Escape, and in a read-only box Insert, Shift+Insert or Delete, are ignored so that the
    // parent sees them.
    if (typed.unicode() == 27 || (ReadOnly() && key != TFcComboKey::Other)) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TFcCustomComboBox::wheelEvent(QWheelEvent* event)
{
    // The wheel is always accepted, so a parent does not scroll while the pointer is over the box.
    event->accept();
    if (ReadOnly() || droppedDown_)
        return;
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    // WheelStep picks the next index from the current one and the scroll direction; a negative
    // result leaves the selection alone.
    const int next = WheelStep(currentIndex(), count(), delta < 0);
    if (next < 0)
        return;
    completion_.Suppress();
    setCurrentIndex(next);
    // A wheel step raises Click and Change like a choice from the list.
    Click();
    Change();
}

void TFcCustomComboBox::mousePressEvent(QMouseEvent* event)
{
    // Swallowing presses keeps a read-only box from opening its list or taking a click.
    if (ReadOnly()) {
        event->accept();
        return;
    }
    QComboBox::mousePressEvent(event);
}

void TFcCustomComboBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (ReadOnly()) {
        event->accept();
        return;
    }
    QComboBox::mouseDoubleClickEvent(event);
}

void TFcCustomComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    listSearch_.Clear();
    // NotInList is raised only for the editable box, with its list closed and focus not going to
    // the popup. The text must be non-empty and not exactly an item.
    if (style_ == csDropDown && !droppedDown_ && event->reason() != Qt::PopupFocusReason) {
        const QString text = currentText();
        if (!text.isEmpty() && IndexOf(text) < 0)
            NotInList();
    }
}

// ---------------------------------------------------------------------------
// Painting

void TFcCustomComboBox::PaintItem(QPainter& painter, int index, const QRect& rect, QStyle::State state, bool inEdit)
{
    const bool selected = state & QStyle::State_Selected;
    const QPalette& pal = palette();
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    QColor back = pal.color(group, QPalette::Base);
    QColor text = pal.color(group, QPalette::Text);
    // Highlight colours apply only to a real item; an empty field keeps the base colours.
    if (selected && index >= 0) {
        back = pal.color(group, QPalette::Highlight);
        text = pal.color(group, QPalette::HighlightedText);
    }
    painter.setBrush(back);
    painter.setPen(text);
    // With no current item, only the background is filled and no drawing hook runs.
    if (index < 0) {
        painter.fillRect(rect, back);
        return;
    }
    // An OnDrawItem handler replaces DrawItem entirely, including the background fill.
    if (OnDrawItem) {
        OnDrawItem(this, painter, index, rect, state);
    } else {
        DrawItem(painter, index, rect, state, inEdit);
    }
    // Draws the dotted focus frame over the selected item when showFocus_ is set.
    if (selected && showFocus_) {
        painter.setPen(QPen(text, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

void TFcCustomComboBox::DrawItem(QPainter& painter, int index, const QRect& rect, QStyle::State, bool)
{
    // Fills with the brush PaintItem set and insets the text by 2 pixels.
    painter.fillRect(rect, painter.brush());
    painter.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, itemText(index));
}

QRect TFcCustomComboBox::ButtonRect() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
}

void TFcCustomComboBox::paintEvent(QPaintEvent* event)
{
    if (!OwnerDrawn()) {
        QComboBox::paintEvent(event);
    } else {
        // The frame and button as Qt draws them; the item as the list does.
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // Text and icon are cleared so the style draws only the frame and button; the item is
        // painted separately below.
        option.currentText.clear();
        option.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        QStyle::State state = QStyle::State_None;
        if (isEnabled())
            state |= QStyle::State_Enabled;
        // The edit field looks selected only while the box has focus and its list is closed.
        if (hasFocus() && !droppedDown_)
            state |= QStyle::State_Selected | QStyle::State_HasFocus;
        painter.save();
        PaintItem(painter, currentIndex(), field, state, /*inEdit=*/true);
        painter.restore();
    }
    // Read-only and flat boxes have their button painted over the one the style drew.
    if (ReadOnly() || flatButtons_) {
        QPainter painter(this);
        PaintButton(painter);
    }
}

void TFcCustomComboBox::PaintButton(QPainter& painter)
{
    const QRect button = ButtonRect();
    if (button.isEmpty())
        return;
    // The button is drawn on an image through TFcCanvas and then copied onto the box at the
    // button's position.
    QImage image(button.size(), QImage::Format_RGB32);
    TFcCanvas canvas(image);
    const TRect r{0, 0, button.width(), button.height()};
    const TFcFraming& framing = Framing();
    const auto fill = [&](const TRect& area, TColor colour) {
        canvas.Brush.Style = TBrushStyle::Solid;
        canvas.Brush.Color = colour;
        canvas.FillRect(area);
    };
    const bool enabled = isEnabled();
    // The button is hot when the framing or Qt reports focus or hover.
    const bool hot = framing.Focused() || framing.MouseOver() || hasFocus() || underMouse();
    const bool themes = ThemeServices()->GetThemesEnabled();
    // A read-only button is a plain fill with no arrow.
    if (ReadOnly()) {
        fill(r, framing.Color());
    } else if (!hot) {
        fill(r, framing.Color());
        DrawDropDownArrow(canvas, r, themes ? uiWindowsXP : uiWindows95, /*down=*/false, enabled);
    } else if (themes) {
        TThemedComboBox state = tcDropDownButtonHot;
        if (!enabled)
            state = tcDropDownButtonDisabled;
        else if (droppedDown_)
            state = tcDropDownButtonPressed;
        ThemeServices()->DrawElement(canvas, GetElementDetails(state), r);
    } else {
        TRect inner;
        // A button-face colour gets a bevel, sunken while the list is open; any other colour gets
        // a coloured border.
        if (flatButtonColor_ == clBtnFace) {
            inner = droppedDown_ ? DrawBevel(canvas, r, clBtnShadow, clBtnHighlight, 1, kAllSides)
                                 : DrawBevel(canvas, r, clBtnHighlight, clBtnShadow, 1, kAllSides);
        } else {
            inner = DrawColorBorder(canvas, r, flatButtonColor_, droppedDown_ ? fsPopup : fsStatus);
        }
        fill(inner, flatButtonColor_);
        DrawDropDownArrow(canvas, inner, uiWindows95, /*down=*/droppedDown_, enabled);
    }
    painter.drawImage(button.topLeft(), image);
    // The strip between the edit part and the button takes the control's
    // colour, so that no separator is left of a hidden or bare button.
    if (isEditable())
        painter.fillRect(QRect(button.left() - 3, button.top(), 3, button.height()), ToQColor(framing.Color()));
}

}  // namespace tw::controls
