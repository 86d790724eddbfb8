#pragma once
// Accessibility of the library's controls: one QAccessible factory that
// hands out the interface registered for a control's class (or its nearest
// registered base), so a control family registers its own once:
//
//   RegisterAccessible(&TFcBitBtn::staticMetaObject,
//                      [](QWidget* w) { return new TFcButtonAccessible(w); });
//
// Every TFcControl without an interface of its own gets TFcControlAccessible:
// its name is the caption without the accelerator marker (or the widget's
// accessibleName when one is set), its description the hint.
//
// Qt's own line edits, spin boxes, combo boxes, date and time edits, grids,
// lists and trees that the windows use get the factory's interfaces too: a
// text is read whole through TFcShownText; a combo box is named by its label
// with the current text as its value; a date or time edit's text is what it
// shows, its value a number that moves with it, and it is editable; in a view only the current cell of
// the view that has the focus says it is focused, a list offers one item per
// row, and the table interface reports the selection the user made.

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>

class QLineEdit;

#include <functional>

namespace tw::controls {

// The accessible class of a focusable widget: a reader's "move focus here"
// (the focus action, which the desktop's grabFocus asks for) comes with the
// actions the class adds through OwnActionNames and DoOwnAction, so no class
// can offer its own and lose that one. A widget that takes no focus, or is
// disabled, offers only its own.
template <class Base = QAccessibleWidget>
class TFcFocusable : public Base {
public:
    using Base::Base;

    QStringList actionNames() const final { return QAccessibleWidget::actionNames() + OwnActionNames(); }
    void doAction(const QString& name) final
    {
        if (name == QAccessibleActionInterface::setFocusAction())
            QAccessibleWidget::doAction(name);
        else
            DoOwnAction(name);
    }

protected:
    virtual QStringList OwnActionNames() const { return {}; }
    virtual void DoOwnAction(const QString&) {}
};

class TFcControlAccessible : public TFcFocusable<> {
public:
    explicit TFcControlAccessible(QWidget* widget, QAccessible::Role role = QAccessible::Client);
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
};

// A control that offers screen readers its value: the value interface, and
// the value as text (ValueText). Base is the accessible class the control
// has without it.
template <class Base = TFcControlAccessible>
class TFcValueAccessible : public Base, public QAccessibleValueInterface {
public:
    using Base::Base;

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return Base::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return ValueText();
        return Base::text(t);
    }

protected:
    virtual QString ValueText() const = 0;
};

// The text a control shows, as a reader reads text: Qt's bridge to the
// desktop offers an object's text only through this interface, whatever its
// text(Value) says. Over a line edit (the field the user types into) it
// follows the caret, the selection and the characters' places, and takes
// edits as typing would; without one it reads what shown() gives.
class TFcShownText : public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
public:
    // line gives the line edit when there is one (a combo box gets one when
    // it is made editable).
    explicit TFcShownText(std::function<QString()> shown, std::function<QLineEdit*()> line = {});

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

    // The interfaces a control's interface_cast hands out for it: text, and
    // editable text where the line takes typing; null for others.
    void* Cast(QAccessible::InterfaceType t);

private:
    QString Shown() const;
    QLineEdit* Line() const { return line_ ? line_() : nullptr; }
    bool Editable() const;

    std::function<QString()> shown_;
    std::function<QLineEdit*()> line_;
};

// A part of a control that is no widget of its own (a cell, a caption, a
// tab): no object, no children, the control's interface its parent; the part
// says what it is, where, and what it does. Gone with the control.
template <class Control>
class TFcPartAccessible : public QAccessibleInterface {
public:
    explicit TFcPartAccessible(Control* control) : control_(control) {}

    bool isValid() const override { return !control_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return control_ ? control_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(control_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QPointer<Control> control_;
};

using TFcAccessibleCreator = std::function<QAccessibleInterface*(QWidget*)>;

// Installs the factory on the first call. The class's own name is its key, so
// a registration for a base class serves subclasses that have none.
void RegisterAccessible(const QMetaObject* type, TFcAccessibleCreator creator);
// Installs the factory with the TFcControl default (every TFcControl does).
void EnsureAccessibleFactory();

// The name as a screen reader says it: no accelerator marker and no runs of
// blanks that only pad a caption on screen ("Add    recipient").
QString SpokenName(const QString& caption);

// Gives a field without a name of its own its caption owner's name, as Qt's
// group boxes and buddy labels do for their fields: the library's group box
// names the fields inside it, a label the field its accelerator focuses. A
// name the window set itself, or a caption of the field's own, is kept; a
// name given this way follows the owner's caption when that changes.
void NameField(QWidget* field, const QString& caption);
// The field has no name of its own (or only one NameField gave it).
bool NeedsName(QWidget* field);

// A field that is read-only on screen only until the user's first change
// puts its record in edit mode (a data-aware field): a reader is told it
// takes typing, and text put in through the reader opens it first. canType
// says whether a change would be taken now; open makes the field writable
// and says whether it is. Set once per field; gone with it.
void SetTypingOpener(QWidget* field, std::function<bool()> canType, std::function<bool()> open);
// Whether the user can type into the field now: it is not read-only, or its
// opener would take the change.
bool TakesTyping(const QWidget* field);
// Makes a field that takes typing writable (its opener's open); whether it is.
bool OpenForTyping(QWidget* field);

// Whether the program is answering the user's own input: a key (other than
// one that only moves about: Tab, the arrows, Home, End, the page keys), a
// mouse button, or a screen reader's press, that left the keyboard where it
// was (a reader hears where it went). It holds until the program waits for
// input again. What the program shows then (a status text) is the answer
// the user waits for, and a reader is to hear it.
bool AnsweringUser();
// Whether that answer follows a question or a message the user closed: the
// keys went back to the window under it, whose name a reader says as they
// come.
bool AnsweringAClosedQuestion();

// While one stands, what the program shows is an answer to the user even
// when the key only moved about: a text refused as the user tabs on is said
// to a reader in words, never kept silent because the focus went on.
class RefusalBeingSaid {
public:
    RefusalBeingSaid();
    ~RefusalBeingSaid();
    RefusalBeingSaid(const RefusalBeingSaid&) = delete;
    RefusalBeingSaid& operator=(const RefusalBeingSaid&) = delete;
};

// While one stands, field shows a text that is not the user's typing (another
// record's value, the saved text put back): when that answers the user's
// input (AnsweringUser), a reader is told nothing of the text's edits, which
// it took for the user's ("Selection deleted." after Ctrl+N added a record),
// and once the last one for the field ends, the field, when it has the keys,
// is told as the focus coming to it: its name, its new text and selection.
class FieldShownAnew {
public:
    explicit FieldShownAnew(QWidget* field);
    ~FieldShownAnew();
    FieldShownAnew(const FieldShownAnew&) = delete;
    FieldShownAnew& operator=(const FieldShownAnew&) = delete;

private:
    QPointer<QWidget> field_;
};

// Runs action once the program has told a screen reader nothing for a
// moment (at most a few seconds on): a reader that is still taking in a
// burst of changes (a whole window filled again) passes over what comes
// meanwhile, and a notice that sums the burst up was never heard. Nothing
// runs when target is gone by then.
void RunOnceReaderCaughtUp(QObject* target, std::function<void()> action);

// Runs turn, which shows page (a page of a tab control) and gives the keys
// to one of its controls, and tells a reader of that focus once the page
// change is over. A reader names the containers, the page among them,
// between the object it heard last and the new focus; when that object
// went with the page left (a bar of a chart emptied as its page is left)
// it names none, and the user heard a field without its page. Then the
// keys go on to fallback (the tab strip, which a reader hears as the
// page). Without a reader the keys stay in the page's control.
void FocusIntoPage(QWidget* page, QWidget* fallback, const std::function<void()>& turn);

// Runs an accessibility action once the call that asked for it has answered,
// as Qt's own buttons do: a press that opens a modal window would otherwise
// hold the screen reader until that window closes. Nothing runs when target
// is gone by then.
void RunAfterAnswer(QObject* target, std::function<void()> action);
// The same for an action on control, which runs only while control is
// still enabled by then.
void RunIfEnabledAfterAnswer(QWidget* control, std::function<void()> action);

}  // namespace tw::controls
