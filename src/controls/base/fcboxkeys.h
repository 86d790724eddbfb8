#pragma once
// The keys around a box. A box that comes up while the user types has its
// default button under the keys the user goes on typing (a typist does not
// look up between keys): it refuses, inside itself, every key typed before it
// appeared and, when the user was typing as it appeared, every key typed
// within kBoxGuardMs after, each judged by the time the key was typed (the
// event's timestamp from the display), not by when it was delivered; a key
// held from before repeats into nothing. A key typed after the guard answers
// it. Nothing waits: the box shows at once and runs no loop of its own.
// Once it closes, keys typed while it was open are dropped and the keys go
// back to the control the user was in. Every box of the program (the
// services' boxes, a window's own warning or question, a box made by hand)
// runs through AskInBox or ShowBox (tests/scripts/boxes.sh finds one that
// does not):
//
//   QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, this);
//   if (controls::AskInBox(box) == QMessageBox::Yes) ...
//   controls::ShowBox(this, QMessageBox::Warning, title, text);
//
// The watch behind it is installed once at the start
// (DropHeldRepeatsAsWindowsOpen) and guards every modal message box, run
// through the helper or not.

#include <QMessageBox>

class QDialog;
class QWidget;

namespace tw::controls {

// How long after a box came up under the user's typing the keys typed are
// still taken for typed on, unread. A typist's keys come a tenth to a third
// of a second apart; a user who reads a box first takes longer than this.
inline constexpr int kBoxGuardMs = 600;
// A key pressed this shortly before a box came up means the user was typing.
inline constexpr int kTypingBeforeBoxMs = 1000;

// Runs box modal as QDialog::exec does and gives exec's result; the keys as
// above. A dialog run through it is guarded as a message box is.
int AskInBox(QDialog& box);
// A QMessageBox of icon, with buttons (the default one as QMessageBox
// chooses it when defaultButton is NoButton), run through AskInBox: the
// button chosen, or NoButton when the box was closed without one.
QMessageBox::StandardButton ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// Whether box, shown, still refuses a key typed now: it came up under the
// user's typing and its guard has not run out. What a script or a test
// waits for before it answers the box by a key, as a reader would.
bool BoxRefusesKeysNow(const QWidget* box);

// Keys typed while a refusal was being said were meant for the fields the
// user thought they had reached: every key typed until now and still on its
// way is dropped as it comes (by when it was typed, as after a box), and so
// are the repeats of a key still held (DropRepeatsOfHeldKeys). Runs no event
// loop: nothing else that waits (the poll, a write) runs inside the refusal.
// Called once a refusal has been said on the status bar.
void DropKeysTypedMeanwhile();
// A key held down from before a box opened or a refusal was said repeats on
// into the box and the window after it: its repeats are dropped until a key
// is pressed afresh. Called where the keys change hands without a
// modal window (a refusal said on the status bar).
void DropRepeatsOfHeldKeys();
// The same, every time a window that takes the keys (a box, a question, a
// dialog, the task editor, whoever opens it) opens or closes, and the guard
// of every box; installed once at the start.
void DropHeldRepeatsAsWindowsOpen();

}  // namespace tw::controls
