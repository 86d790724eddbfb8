#pragma once
// The rule every one-line field keeps, whatever line edit it is (the framed
// edits, a grid cell's editor, the plain line edits of a designed window):
// a pasted or dropped text is taken as one line, and a text longer than the
// room the field's length leaves is refused whole with the beep of a refused
// key, as a key typed into a full field is. A five-line address pasted into
// an address line was stored with its breaks, and a limit cut it without a
// word.
//
//   KeepOneLine(ui->Subject);        // one edit
//   KeepOneLineEdits(this);          // every plain line edit of a window
//
// Ctrl+V (and Shift+Insert), the edit menu's Paste, the desktop selection
// pasted with the middle button and a text dragged in from elsewhere go
// through PasteInto, and so meet the rules the edit's typed keys meet (a
// framed edit's TakesPasted, a mask's slots); what the line edit does with
// its own text (a move within it, typing, undo) stays its own.

#include <QString>

#include <optional>

class QContextMenuEvent;
class QDropEvent;
class QMouseEvent;
class QLineEdit;
class QWidget;

namespace tw::controls {

// A text of several lines as one line: each line break, with the blanks
// around it, becomes one blank; breaks at either end go. Its letters come
// composed (NFC): a letter copied as a base and its marks is one letter.
QString OneLineText(const QString& text);

// Puts text in place of the edit's selection as one line, or refuses it with
// the beep and the word of RefuseForLength when it does not fit; false when
// refused. In a masked edit the text goes into the mask's slots from the
// caret as typed keys would (MaskedPaste), or is refused whole.
bool InsertOneLine(QLineEdit* edit, const QString& text);

// Where a pasted or dropped text goes in: a framed edit's InsertText (its own
// typing rules first), any other edit's InsertOneLine. Ctrl+V, the menu's
// Paste, the middle button and a drop all come here.
bool PasteInto(QLineEdit* edit, const QString& text);

// A pasted text in a masked edit, as the keys typing it would place it from
// the caret: each letter or digit in the next slot that takes it, the mask's
// own literals ("(", "-") met where they stand, a blank or a mark between
// the copied text's groups ("555 123 4567") passed over. None, with the
// words why, when a letter or digit fits no slot (Qt's own insert dropped it
// without a word) or the slots run out before the text does.
std::optional<QString> MaskedPaste(const QLineEdit* edit, const QString& line, QString& why);
// The form a masked edit shows when empty, "(___) ___-____".
QString MaskForm(const QLineEdit* edit);

// A pasted or dropped text refused by the field's rules: the beep of a
// refused key, the words at the caret and on the window's status bar (a
// reader hears the bar's notice). The edit keeps what it held.
void RefusePasted(QLineEdit* edit, const QString& why);
// The words for a pasted text refused because why: "Not pasted: " and why.
QString NotPastedText(const QString& why);

// A text or key refused for the edit's length is refused with the beep and
// in words: "This field holds at most n characters: ...", shown at the caret
// (a phone number's last digit no longer goes missing without a word).
// A field that shows a stored text longer than its width (its length raised
// to show it whole) keeps its width under this property, for the words.
inline constexpr const char* kHeldWidth = "tw_heldWidth";
// An edit whose own length is raised to show the longer texts it is given (a
// combo box's items) holds a pasted text to this many characters under this
// property, or to the length of the text it shows when that is longer.
inline constexpr const char* kTypedWidth = "tw_typedWidth";
QString NoRoomText(const QLineEdit* edit);
void RefuseForLength(QLineEdit* edit);
// What inputRejected calls: the length's refusal when the edit is full, the
// beep alone for a key its validator refuses.
void RefuseTyped(QLineEdit* edit);

// The edit's menu, its Paste going the way Ctrl+V goes.
void ShowOneLineMenu(QLineEdit* edit, QContextMenuEvent* event);

// The desktop's selection pasted with the middle button; false for any
// other release.
bool PasteSelectionOneLine(QLineEdit* edit, QMouseEvent* event);

// A text dropped on the edit from elsewhere, as one line at the drop's place;
// false for a drop that is the edit's own (a move within it, no text).
bool DropOneLine(QLineEdit* edit, QDropEvent* event);

// Gives the edit the rule; a second call changes nothing.
void KeepOneLine(QLineEdit* edit);

// The edit takes at most width characters, the width of the field its text
// is stored in, and says so in words at the caret when a key or a paste
// reaches it (a framed edit says so by itself, a plain one is given the
// rule). A field that took more than it stored lost the rest at the write
// without a word; one that stopped taking keys at its width, silently, left
// the user typing on into nothing.
void HoldStoredWidth(QLineEdit* edit, int width);

// Gives the rule to every line edit under window that does not keep it
// already: not the framed edits (TFcCustomEdit keeps it in its own handlers,
// after a data-aware edit's key handler has put its record into edit mode)
// nor those of spin boxes and date-time edits (their own validator takes
// their text).
void KeepOneLineEdits(QWidget* window);

}  // namespace tw::controls
