#pragma once
// Typing into a date or time picker as into a text field. Qt's pickers take
// typed text a section at a time and refuse anything that is not already a
// whole value, so "7:00 AM" typed over a selected "10:00 AM" would be lost
// key by key. The watcher takes the keys while the user types, shows the
// text as typed and reads it, as the program reads dates and times, when
// Enter is pressed or the picker loses the focus; text that is no date or
// time is refused: the picker keeps its value and nothing is taken, the
// text stays as typed, marked "Not saved" (with a beep) until the picker
// shows a value again (Escape, a step, a value set from code that differs,
// its window closed),
// and why is said to the window's refusal handler ("'15/1612/2026' is not a
// valid date"); the Tab that ended it leaves the picker as it leaves a text
// field, so that the next field's text lands in the next field. A window
// that writes what its pickers hold asks HeldRefusal first. Steps by the arrows and
// the keys Up and Down, and values set from code, are reported at once. Keys
// typed over the one section that the Tab or a click selected are that
// section's new value, unless they read alone as a whole date or time: then
// they are the value, and the next Tab leaves the picker as it leaves a
// text field. A text pasted with Ctrl+V (or Shift+Insert, or the Paste of
// the field's menu) is typed as one line and read as the keys are. The picker shows its value in the locale's
// short date or short time form, the form the user types it back in.
//
//   widgets::TypedPicker::Watch(ui->TaskStartTime, [this] { Run(&TaskEditor::TaskStartTimeChange); });

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QDateTimeEdit;
class QLineEdit;
class QValidator;

namespace tw::widgets {

class TypedPicker : public QObject {
    Q_OBJECT
public:
    // changed runs for every change of the picker's value once it is whole;
    // the watcher lives as the picker's child.
    static TypedPicker* Watch(QDateTimeEdit* picker, std::function<void()> changed);

    bool Typing() const { return typing_; }
    // Where a typed text the picker cannot take is said: refused is told
    // why, once the picker has its value back.
    TypedPicker* SayRefusals(std::function<void(const std::string& why)> refused);
    // The picker takes a task's date: a typed date no task can take
    // (data::IsTaskDate) is refused with a beep, the picker keeps its value
    // and refused is told why, as it is told of a text that is no date.
    // Dates set from code are left alone: a task read from the tables is
    // shown as it stands.
    TypedPicker* HoldTaskDates(std::function<void(const std::string& why)> refused);
    // Shows a date or a time in the locale's short date or short time form.
    static void FollowLocale(QDateTimeEdit* picker);
    // Whether the picker shows a typed text it refused: its value is still
    // the one it had before the typing.
    bool HoldsRefusal() const { return !held_.isEmpty(); }
    // A window's save asks before it writes: a picker under window that
    // shows a refused text gets the focus and says its refusal again, and
    // true is returned (nothing is to be written: what the user sees there
    // is not what the picker holds).
    static bool HeldRefusal(QWidget* window);
    // The pickers under window show another record's values now: the texts
    // they refused go with their marks. A picker whose window closes, or
    // whose page is turned away, lets its text go by itself.
    static void LetGo(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TypedPicker(QDateTimeEdit* picker, std::function<void()> changed);
    void Type(const QString& text, int key);
    // The clipboard's text typed as one line.
    void TypeClipboard();
    void Finish();
    void Refuse(const std::string& why, const QString& typed);
    void ShowHeld();
    void Release();
    void StopTyping();
    void Settle();
    void Announce();
    void TellSelectionTypedOver();
    void Show(const QDateTime& value);
    // The text the user has typed so far, and the caret in it, noted after
    // every key; put back over a value's text set from code meanwhile.
    void NoteTyped();
    void KeepTyped();

    QDateTimeEdit* picker_;
    QLineEdit* line_;
    std::function<void()> changed_;
    std::function<void(const std::string&)> refused_;
    bool taskDates_ = false;  // the picker takes a task's date
    bool typing_ = false;
    const QValidator* validator_ = nullptr;  // the spin box's, set aside while typing
    bool tracking_ = true;
    QDateTime untyped_;  // the value when the typing began
    int runStart_ = -1;  // where the keys typed over a section began, else -1
    bool leave_ = false;  // the last typing ended was a whole value, or refused: Tab leaves
    QString held_;        // the refused text shown, else empty
    std::string heldWhy_;
    QDateTime last_;     // the value last announced by the picker
    QString typed_;      // the text typed so far, while typing
    int typedCursor_ = 0;
    bool showingValue_ = false;  // the watcher itself shows a value (Show)
};

}  // namespace tw::widgets
