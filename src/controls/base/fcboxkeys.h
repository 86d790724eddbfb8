#pragma once
// The keys around a box: a box that comes up while the user types never
// takes the keys typed on as its answer, and once it closes the keys go back
// to the control the user was in, those typed meanwhile dropped. Every box
// of the program (the services' boxes, a window's own warning or question,
// a box made by hand) runs through AskInBox:
//
//   QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, this);
//   if (controls::AskInBox(box) == QMessageBox::Yes) ...
//   if (controls::ShowBox(this, QMessageBox::Warning, title, text) ...
//
// Held keys are dropped for every window that takes the keys, whoever runs
// it (DropHeldRepeatsAsWindowsOpen).

#include <QMessageBox>

class QDialog;
class QWidget;

namespace tw::controls {

// How long the keyboard rests between two keys before the next key is no
// longer typed on: a box that came up within it of the last key takes no
// key pressed within it of the key before as its answer. A typist's keys
// come a tenth to a third of a second apart; a user who reads a box first
// takes longer than this before answering it.
inline constexpr int kTypingPauseMs = 600;

// Runs box modal as QDialog::exec does and gives exec's result. While the
// box is up, keys typed on from before it came up are dropped (its words
// were never read); once it closes, keys still waiting are dropped and the
// keys go back to the control that had them when it opened.
int AskInBox(QDialog& box);
// A QMessageBox of icon, with buttons (the default one as QMessageBox
// chooses it when defaultButton is NoButton), run through AskInBox: the
// button chosen, or NoButton when the box was closed without one.
QMessageBox::StandardButton ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Keys typed while a refusal was being said or a box was open were meant for
// the fields the user thought they had reached: every key waiting to be
// delivered is dropped, and so are the repeats of a key still held
// (DropRepeatsOfHeldKeys). Called once the refusal has been said or the box
// has closed.
void DropKeysTypedMeanwhile();
// A key held down from before a box opened or a refusal was said repeats on
// into the box and the window after it: its repeats are dropped until a key
// is pressed afresh. Called where the keys change hands without a
// modal window (a refusal said on the status bar).
void DropRepeatsOfHeldKeys();
// The same, every time a window that takes the keys (a box, a question, a
// dialog, the task editor, whoever opens it) opens or closes; and the keys
// typed on into a box that came up while the user typed are dropped, for
// every box whoever opens it. Installed once at the start (AskInBox installs
// it too).
void DropHeldRepeatsAsWindowsOpen();
// Whether a box that came up while the user typed is dropping the keys typed
// on into it: the first key after a pause of kTypingPauseMs answers it.
bool DroppingKeysTypedOn();

}  // namespace tw::controls
